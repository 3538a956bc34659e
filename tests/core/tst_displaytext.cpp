// What the customer display writes: the bill's column widths, the masked member and card,
// the item count at three decimals, the amount due under each of the shop's rounding
// rules on the amount-due overlay, and the money a payment overlay asks of the phone.

#include "display/displaytext.h"

#include <QtTest>

// Each test feeds plain values to a DisplayText function and compares the result, with no window
// involved. The slot ending in _data fills the table for the test of the same name.
class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void columnWidths_data();
    void columnWidths();
    void masking_data();
    void masking();
    void countText_data();
    void countText();
    void amountDue_data();
    void amountDue();
    void payAmount_data();
    void payAmount();
};

// The first two columns share half of the width less 20, the second taking a quarter of that half.
// Whole-number division drops the fractions (780 / 8 is 97.5, taken as 97), so in these rows the
// five widths add up to one less than the width less 20: 293 + 97 + 97 + 146 + 146 = 779 of 780.
void TestDisplayText::columnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("columns");
    // (800 - 20) / 2 = 390: 390 - 97, 780 / 8 = 97, 1170 / 8 = 146.
    QTest::newRow("800") << 800 << QVector<int>{293, 97, 97, 146, 146};
    // (1920 - 20) / 2 = 950: 950 - 237, 1900 / 8 = 237, 2850 / 8 = 356.
    QTest::newRow("1920") << 1920 << QVector<int>{713, 237, 237, 356, 356};
    // (1024 - 20) / 2 = 502: 1004 / 8 = 125, 1506 / 8 = 188.
    QTest::newRow("1024") << 1024 << QVector<int>{377, 125, 125, 188, 188};
}

void TestDisplayText::columnWidths()
{
    QFETCH(int, width);
    QFETCH(QVector<int>, columns);
    QCOMPARE(DisplayText::columnWidths(width), columns);
}

// `kind` picks the function under test. "bill" puts three stars before the last character whatever
// the length, "name" one star for each character hidden, and "card" one star for each digit before
// the last four. The plain literals are turned into QString from UTF-8 by QTest.
void TestDisplayText::masking_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The one name in the table that the bill shows unmasked although it has two characters, like
    // the member in the next row.
    QTest::newRow("bill: guest") << "bill"
                                 << "来宾"
                                 << "来宾";
    QTest::newRow("bill: member") << "bill"
                                  << "李娜"
                                  << "***娜";
    QTest::newRow("bill: long name") << "bill"
                                     << "欧阳小明"
                                     << "***明";
    // An empty name still gives the three stars here, while the band leaves it empty.
    QTest::newRow("bill: no name") << "bill"
                                   << ""
                                   << "***";
    QTest::newRow("band: three characters") << "name"
                                            << "张三丰"
                                            << "**丰";
    // The same name as in the bill's member row, but with one star, since only one character is
    // hidden.
    QTest::newRow("band: two characters") << "name"
                                          << "李娜"
                                          << "*娜";
    QTest::newRow("band: four characters") << "name"
                                           << "欧阳小明"
                                           << "***明";
    // The last character is the one that stays visible, so a single one is shown whole.
    QTest::newRow("band: one character") << "name"
                                         << "王"
                                         << "王";
    QTest::newRow("band: no name") << "name"
                                   << ""
                                   << "";
    QTest::newRow("card: ten digits") << "card"
                                      << "1234567890"
                                      << "******7890";
    QTest::newRow("card: five digits") << "card"
                                       << "80021"
                                       << "*0021";
    // The edge of the rule: with four digits or fewer there is nothing before the last four to
    // hide.
    QTest::newRow("card: four digits") << "card"
                                       << "8002"
                                       << "8002";
    QTest::newRow("card: three digits") << "card"
                                        << "802"
                                        << "802";
    QTest::newRow("card: none") << "card"
                                << ""
                                << "";
}

// Any kind other than "bill" and "name" falls to the card number, so a new kind needs its own
// branch.
void TestDisplayText::masking()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    if (kind == QLatin1String("bill"))
        QCOMPARE(DisplayText::billMemberName(text), shown);
    else if (kind == QLatin1String("name"))
        QCOMPARE(DisplayText::topUpMemberName(text), shown);
    else
        QCOMPARE(DisplayText::topUpCardNumber(text), shown);
}

// The count is written with as many decimals as it needs, up to three, and without trailing zeros:
// 3.0 is "3" and 2.5 is "2.5".
void TestDisplayText::countText_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("none") << 0.0 << "0";
    QTest::newRow("weighed") << 1.236 << "1.236";
    // Qt's default of six significant digits would turn this into 1.23457e+06.
    QTest::newRow("seven digits stay whole") << 1234567.0 << "1234567";
    // Past six digits in all, every decimal of the count still shows.
    QTest::newRow("weighed, thousands") << 1000.125 << "1000.125";
    // Seven digits in all, so six significant ones would lose the half.
    QTest::newRow("half, six whole digits") << 123456.5 << "123456.5";
    // A total added up from lines keeps no binary noise.
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
}

void TestDisplayText::countText()
{
    QFETCH(double, count);
    QFETCH(QString, text);
    QCOMPARE(DisplayText::countText(count, 3), text);
}

// Modes as the rows show them: 1 keeps the fen, 2 cuts to whole yuan, 3 cuts to a tenth, 4 rounds
// to the yuan and 5 rounds to a tenth. The text keeps two decimals in every mode.
void TestDisplayText::amountDue_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("settlement"); // the amount-due overlay
    QTest::newRow("8.46 as it is") << 1 << 8.46 << "￥8.46";
    QTest::newRow("8.46 whole yuan") << 2 << 8.46 << "￥8.00";
    QTest::newRow("8.46 one decimal cut") << 3 << 8.46 << "￥8.40";
    QTest::newRow("8.46 to the yuan") << 4 << 8.46 << "￥8.00";
    QTest::newRow("8.46 to one decimal") << 5 << 8.46 << "￥8.50";
    QTest::newRow("12.50 to the yuan, half up") << 4 << 12.5 << "￥13.00";
    // A half goes up towards the larger number, not away from zero, so -12.50 becomes -12 and not
    // -13.
    QTest::newRow("-12.50 to the yuan, half up") << 4 << -12.5 << "￥-12.00";
    QTest::newRow("7 whole yuan") << 2 << 7.0 << "￥7.00";
    QTest::newRow("7 one decimal cut") << 3 << 7.0 << "￥7.00";
    QTest::newRow("7 to one decimal") << 5 << 7.0 << "￥7.00";
    // A rule the checkout does not know rounds nothing, and drops no digit.
    QTest::newRow("unknown rule") << 0 << 8.46 << "￥8.46";
    // Written with six significant digits, this amount would lose its final 1.
    QTest::newRow("a million and one") << 0 << 1000001.0 << "￥1000001.00";
    QTest::newRow("two and a half million") << 9 << 2500000.0 << "￥2500000.00";
    QTest::newRow("nothing due") << 4 << 0.0 << "￥0.00";
    // Three price digits: the rule is taken once, on the amount due as it is.
    QTest::newRow("11.115 to the fen") << 1 << 11.115 << "￥11.12";
    QTest::newRow("12.415 dropped to the yuan") << 2 << 12.415 << "￥12.00";
}

void TestDisplayText::amountDue()
{
    QFETCH(int, mode);
    QFETCH(double, amount);
    QFETCH(QString, settlement);
    // The amount passes through UnitPrice, so its third decimal is still there when the rule is
    // applied: 11.115 gives 11.12 under mode 1.
    QCOMPARE(DisplayText::settlementAmount(UnitPrice::fromYuan(amount), mode), settlement);
}

// The payment overlays show money already: the online part of a payment, a top-up. Every
// fen of it, as the customer's phone is charged, whatever the shop's rounding rule.
void TestDisplayText::payAmount_data()
{
    // The values are wrapped in qint64(...) because QTest requires a value's type to match its
    // column exactly; a bare int would be refused.
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a top-up of 100.50") << qint64(10050) << "￥100.50";
    QTest::newRow("an online part of 3.45") << qint64(345) << "￥3.45";
    // The amount used for the rounding rules above, here without a mode, so the 6 fen stay.
    QTest::newRow("8.46") << qint64(846) << "￥8.46";
    QTest::newRow("whole yuan") << qint64(3000) << "￥30.00";
    // Below one yuan the zeros before the fen have to be filled in.
    QTest::newRow("a fen") << qint64(1) << "￥0.01";
    QTest::newRow("two and a half million") << qint64(250000000) << "￥2500000.00";
}

void TestDisplayText::payAmount()
{
    QFETCH(qint64, fen);
    QFETCH(QString, shown);
    // Money is built from whole fen, so no fraction can be lost on the way to the text.
    QCOMPARE(DisplayText::payAmount(Money::fromFen(fen)), shown);
}

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
