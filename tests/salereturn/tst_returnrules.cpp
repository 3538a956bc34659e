// The return screen's rules without a window: the line writer's columns and formats, the
// count check, the refund and the points to take back.

#include "AppProperty.h"
#include "KeyBoard/tablemodelfactory.h"
#include "SaleReturn/returnrules.h"
#include "SaleReturn/returntablemodel.h"
#include "soldline.h"

#include <QIcon>
#include <QtTest>

using namespace ReturnRules;

namespace {

// Lines as the return screen shows them.
struct Lines
{
    // The state feeds lineOf on every add, so a field that shapes a line, such as isRelate, must
    // be set before the line is added. The rows then live in the model, and bill() reads them back
    // from there.
    ReturnTableModel model;
    ReturnState state;

    void add(const QJsonObject &product, bool member = false, double freeRule = 0)
    {
        model.addLine(lineOf(state, product, member, freeRule));
    }
    // Reads the display role as text. A cell with no value gives a null string, which compares
    // equal to an empty one, so a check against QString() means "shows nothing".
    QString at(int row, int column) const { return model.index(row, column).data().toString(); }
    const Returns::ReturnBill &bill() const { return model.bill(); }
};

} // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data, so
// the two must be renamed together.
class TestReturnRules : public QObject
{
    Q_OBJECT

private slots:
    // CountPlace is global and countCheck changes it, while other tests expect texts such as
    // "2.500". Qt Test calls cleanup after every data row, even when a failed QCOMPARE has left
    // the test early, so a value set for one row cannot leak into the next.
    void cleanup() { AppProperty::CountPlace = 3; }

    void aSaleLineTakesEveryColumn();
    void aFreeLineTakesItsPrice_data();
    void aFreeLineTakesItsPrice();
    void countCheck_data();
    void countCheck();
    void refund_data();
    void refund();
    void points_data();
    void points();
};

void TestReturnRules::aSaleLineTakesEveryColumn()
{
    Lines l;
    // The first two numbers come back as the count still returnable and the count sold, then the
    // price, the price after discount and the point rule. All differ enough that swapped columns
    // would show, save that 2.5 is both the sold count and the rule.
    l.add(saleLine(1.235, 2.5, 10, 8, 2.5));
    using C = TableModelFactory::ReturnCol;
    QCOMPARE(l.at(0, C::ReturnQuantity), QStringLiteral("1.235"));
    QCOMPARE(l.at(0, C::Price), QStringLiteral("10.00"));
    // The rate is a percentage of the price: 8 of 10 is 80.00.
    QCOMPARE(l.at(0, C::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(l.at(0, C::AfterDiscountPrice), QStringLiteral("8.00"));
    // 8 x 1.235 = 9.88
    QCOMPARE(l.at(0, C::Amount), QStringLiteral("9.88"));
    QCOMPARE(l.at(0, C::PointRule), QStringLiteral("2.5"));
    QCOMPARE(l.at(0, C::OriginalSalePrice), QStringLiteral("8.00"));
    // Counts keep the count decimals, not the two of an amount.
    QCOMPARE(l.at(0, C::NoReturnCount), QStringLiteral("1.235"));
    QCOMPARE(l.at(0, C::SaleCount), QStringLiteral("2.500"));
    QCOMPARE(l.at(0, C::AfterPrice), QStringLiteral("10.00"));
    // 5.00 matches 2.00 off each of the 2.5 sold; on the 1.235 left it would be 2.47.
    QCOMPARE(l.at(0, C::DiscountAmt), QStringLiteral("5.00"));
    QCOMPARE(l.at(0, C::FavType), QStringLiteral("5"));
    QCOMPARE(l.at(0, C::Unit), QStringLiteral("个"));
    QCOMPARE(l.at(0, C::UnitRatio), QStringLiteral("1"));
    QCOMPARE(l.at(0, C::ProductId), QStringLiteral("P1"));
    QCOMPARE(l.at(0, C::SaleDetailId), QStringLiteral("L1"));
    QCOMPARE(l.at(0, C::IsSelect), QStringLiteral("0"));
    QCOMPARE(l.at(0, C::IsAllowDiscount), QStringLiteral("1"));
    QCOMPARE(l.at(0, C::CanPoint), QString());
    QCOMPARE(l.at(0, C::Ordinal), QString());
    // A line from a sale has an icon in the ordinal column and no text, whereas a free line has
    // its number there.
    QVERIFY(!l.model.index(0, C::Ordinal).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The eleventh line widens the model.
    for (int i = 1; i <= 10; ++i)
        l.add(saleLine(1, 1, 2, 2));
    QCOMPARE(l.model.rowCount(), 11);
}

void TestReturnRules::aFreeLineTakesItsPrice_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    // At this rate 10 becomes 9.00, and a count of 2 makes the amount 18.00. The other rows start
    // from copies, so their inserts leave this object as it is.
    const QJsonObject base{{QStringLiteral("ProductId"), QStringLiteral("P2")},
                           {QStringLiteral("BarCode"), QStringLiteral("6900000000028")},
                           {QStringLiteral("ProductName"), QStringLiteral("商品二")},
                           {QStringLiteral("ProductSalePrice"), 10},
                           {QStringLiteral("DiscountRate"), 90},
                           {QStringLiteral("Count"), 2},
                           {QStringLiteral("CanPoint"), true}};
    QTest::newRow("the product's rate") << base << false << "9.00"
                                        << "90.00"
                                        << "18.00";
    // The price of 8 is for members, and the rate shown follows from it: 8 of 10 is 80.00. A guest
    // falls back to the product's own 90.
    QJsonObject memberPrice = base;
    memberPrice.insert(
        QStringLiteral("DiscountObj"),
        QJsonObject{{QStringLiteral("Type"), 6}, {QStringLiteral("ProductPrice"), 8}});
    QTest::newRow("member price, a member") << memberPrice << true << "8.00"
                                            << "80.00"
                                            << "16.00";
    QTest::newRow("member price, a guest") << memberPrice << false << "9.00"
                                           << "90.00"
                                           << "18.00";
    QJsonObject memberRate = base;
    memberRate.insert(QStringLiteral("DiscountObj"),
                      QJsonObject{{QStringLiteral("Type"), 7},
                                  {QStringLiteral("DiscountRate"), 75},
                                  {QStringLiteral("IsAllowDiscount"), true}});
    // Both prices are present, so the member flag decides: 75 % gives 7.50, and a guest gets the
    // fixed 7.00 instead of the 9.00 from the product's rate. The guest row depends on this key
    // exactly as spelled.
    memberRate.insert(QStringLiteral("AfterDicountPrice"), 7);
    QTest::newRow("member rate beats a fixed price") << memberRate << true << "7.50"
                                                     << "75.00"
                                                     << "15.00";
    QTest::newRow("a fixed price, a guest") << memberRate << false << "7.00"
                                            << "70.00"
                                            << "14.00";
    QJsonObject free = base;
    // The insert replaces the price of 10. A rate worked out from the prices would be 0 over 0
    // here, so the row pins 100.00, not the product's 90.
    free.insert(QStringLiteral("ProductSalePrice"), 0);
    QTest::newRow("priced 0") << free << false << "0.00"
                              << "100.00"
                              << "0.00";
}

void TestReturnRules::aFreeLineTakesItsPrice()
{
    QFETCH(QJsonObject, product);
    QFETCH(bool, member);
    QFETCH(QString, after);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    Lines l;
    // Must come before the add, because lineOf reads the state while it builds the line.
    l.state.isRelate = false;
    l.add(product, member, 10);
    using C = TableModelFactory::ReturnCol;
    QCOMPARE(l.at(0, C::AfterDiscountPrice), after);
    QCOMPARE(l.at(0, C::DiscountRate), rate);
    QCOMPARE(l.at(0, C::Amount), amount);
    QCOMPARE(l.at(0, C::Ordinal), QStringLiteral("1"));
    // -1 stands for a line with no sale behind it and so no count left to check against;
    // countCheck relies on the same mark.
    QCOMPARE(l.at(0, C::NoReturnCount), QStringLiteral("-1.000"));
    QCOMPARE(l.at(0, C::SaleCount), QStringLiteral("2.000"));
    QCOMPARE(l.at(0, C::CanPoint), QStringLiteral("1"));
    QCOMPARE(l.at(0, C::PointRule), QStringLiteral("10"));
    QCOMPARE(l.at(0, C::DiscountAmt), QStringLiteral("0"));
    // No unit ratio: no unit columns.
    QCOMPARE(l.at(0, C::UnitRatio), QString());
    QCOMPARE(l.at(0, C::MainUnitName), QString());
}

void TestReturnRules::countCheck_data()
{
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<double>("left"); // -1: a line without a sale
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("failure");
    // The texts are compared whole, so a changed wording in the rules must be changed here too.
    const QString over = QStringLiteral("退货数量大于未退货数量");
    const QString range = QStringLiteral("数量必须大于0小于10亿");
    QTest::newRow("all that is left") << 3 << 3.0 << "3"
                                      << "";
    QTest::newRow("one more") << 3 << 3.0 << "4" << over;
    QTest::newRow("zero") << 3 << 3.0 << "0" << range;
    // Both ends of the range are excluded: 1000000000 is refused and 999999999 passes. With no
    // sale behind the line, the range is the sole limit tested.
    QTest::newRow("a thousand million") << 3 << -1.0 << "1000000000" << range;
    QTest::newRow("no limit") << 3 << -1.0 << "999999999"
                              << "";
    // A count that is no number reads 0: a line's count cannot be empty.
    QTest::newRow("empty") << 3 << 3.0 << "" << range;
    // Three decimals: 1.235 left lets 1.235 through and refuses 1.236.
    QTest::newRow("1.235 of 1.235") << 3 << 1.235 << "1.235"
                                    << "";
    QTest::newRow("1.236 of 1.235") << 3 << 1.235 << "1.236" << over;
    QTest::newRow("two decimals") << 2 << 1.5 << "1.50"
                                  << "";
}

void TestReturnRules::countCheck()
{
    QFETCH(int, countPlace);
    QFETCH(double, left);
    QFETCH(QString, count);
    QFETCH(QString, failure);
    // Set before the line is built and the text is read, so that both happen under the row's
    // number of decimals.
    AppProperty::CountPlace = countPlace;
    Lines l;
    if (left < 0) {
        l.state.isRelate = false;
        l.add({{QStringLiteral("ProductId"), QStringLiteral("P2")},
               {QStringLiteral("ProductSalePrice"), 1},
               {QStringLiteral("DiscountRate"), 100},
               {QStringLiteral("Count"), 1}});
    } else {
        l.add(saleLine(left, left, 2, 2));
    }
    // The typed count goes onto a local line and straight to the check, without passing through an
    // edit of the model.
    Returns::ReturnLine line = l.bill().line(0);
    line.count = Quantity::fromText(count);
    QString why;
    // A passing count must also leave the reason empty, which the next comparison checks.
    QCOMPARE(validateNumber(line, &why), failure.isEmpty());
    QCOMPARE(why, failure);
}

void TestReturnRules::refund_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<double>("fullReduction");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<bool>("tooLarge");
    // With byAmount 0 the text is the percentage still refunded, so 80 gives 40.00 of 50.00. With
    // 1 it is an amount taken off.
    QTest::newRow("rate 80") << 50.0 << "80" << 0 << 0.0 << "40.00" << false;
    QTest::newRow("amount 5") << 50.0 << "5" << 1 << 0.0 << "45.00" << false;
    // The rate is taken of what the full reduction leaves: 47 x 80 %.
    QTest::newRow("rate 80, full 3") << 50.0 << "80" << 0 << 3.0 << "37.60" << false;
    QTest::newRow("amount 5, full 3") << 50.0 << "5" << 1 << 3.0 << "42.00" << false;
    // An empty rate means no reduction, not 0 %: just the full reduction comes off, 50 - 3 = 47.
    QTest::newRow("empty rate") << 50.0 << "" << 0 << 3.0 << "47.00" << false;
    QTest::newRow("empty amount") << 50.0 << "" << 1 << 0.0 << "50.00" << false;
    QTest::newRow("the whole total") << 50.0 << "50" << 1 << 0.0 << "0.00" << false;
    // The refund is not held at zero; the separate check flags it. A reduction equal to the total,
    // as in the row before, is still allowed.
    QTest::newRow("a cent more") << 50.0 << "50.01" << 1 << 0.0 << "-0.01" << true;
    // 33.33 x 33 % = 10.9989
    QTest::newRow("rounded") << 33.33 << "33" << 0 << 0.0 << "11.00" << false;
}

void TestReturnRules::refund()
{
    QFETCH(double, total);
    QFETCH(QString, text);
    QFETCH(int, byAmount);
    QFETCH(double, fullReduction);
    QFETCH(QString, refund);
    QFETCH(bool, tooLarge);
    ReturnState s;
    s.reductionByAmount = byAmount;
    s.fullReduAmt = fullReduction;
    QCOMPARE(refundText(total, text, s), refund);
    // This check gets no state, so the full reduction plays no part in it.
    QCOMPARE(reductionTooLarge(total, text, byAmount), tooLarge);
}

void TestReturnRules::points_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<double>("fullReduction");
    QTest::addColumn<QString>("points");
    // Lines 2 x 10.00 (a point per yuan) and 1 x 15.00 (per 2 yuan): the last line's rule
    // divides the whole base. 35 - 5 = 30, at 80 %: 24, per 2: 12.
    QTest::newRow("rate 80, full 5") << true << "80" << 0 << 5.0 << "12";
    // 35 at a point per 2 yuan is 17.5, and the part point is dropped.
    QTest::newRow("no reduction") << true << "" << 0 << 0.0 << "17";
    // 35 less its share of 7 over a total of 35: 28, per 2: 14.
    QTest::newRow("amount 7") << true << "7" << 1 << 0.0 << "14";
    // 35 - 40 falls below zero, and the points stop at 0.
    QTest::newRow("full reduction beyond the base") << true << "" << 0 << 40.0 << "0";
    QTest::newRow("guest") << false << "80" << 0 << 5.0 << QString();
}

void TestReturnRules::points()
{
    QFETCH(bool, member);
    QFETCH(QString, text);
    QFETCH(int, byAmount);
    QFETCH(double, fullReduction);
    QFETCH(QString, points);
    Lines l;
    l.add(saleLine(2, 2, 10, 10, 1));
    // This line must stay last, since its rule divides the whole base. Swapped with the line
    // above, the row without a reduction would give 35 points instead of 17.
    l.add(saleLine(1, 1, 15, 15, 2));
    // An empty client id makes the customer a guest, for whom no points text is made.
    l.state.clientId = member ? QStringLiteral("C1") : QString();
    l.state.reductionByAmount = byAmount;
    l.state.fullReduAmt = fullReduction;
    // Pins the 35.00 that every expected value in the table is worked out from.
    QCOMPARE(l.bill().total(), Money::fromFen(3500));
    QCOMPARE(l.bill().count(), Quantity::units(3));
    const QString got = pointsText(l.bill(), l.state, l.bill().total().yuan(), text);
    // QCOMPARE takes a null and an empty string as equal, so nullness is compared on its own: a
    // guest must get a null text, not an empty one.
    QCOMPARE(got.isNull(), points.isNull());
    QCOMPARE(got, points);
}

// Supplies main with the application object that the icon check needs. The moc include has to
// follow, because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestReturnRules)
#include "tst_returnrules.moc"
