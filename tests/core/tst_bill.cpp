// The bill as data: a line reads each field into its type as it is written, and the bill
// keeps its sums as lines come, change and go, over the bill's lines only.

#include "sale/bill.h"
#include "sale/lineprice.h"

#include <QtTest>

namespace {

BillLine line(const QString &productId, const QString &count, const QString &amount,
              bool canPoint = true)
{
    BillLine l;
    l.set(BillField::ProductId, productId);
    l.set(BillField::Quantity, count);
    l.set(BillField::Amount, amount);
    l.set(BillField::CanPoint, canPoint ? QStringLiteral("1") : QStringLiteral("0"));
    return l;
}

} // namespace

class TestBill : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAreTyped();
    void aNewLineHasNoFields();
    void aRowWithoutALineTakesNoWrite();
    void fieldsShowTheirText_data();
    void fieldsShowTheirText();
    void aBlankNumberHoldsNothing();
    void exactPriceHoldsWhileThePriceShownStays();
    void sumsFollowTheLines();
    void mainUnitsPerProduct();
    void changedLinesUntilDone();
    void linePrice_data();
    void linePrice();
};

void TestBill::fieldsAreTyped()
{
    BillLine l;
    QVERIFY(l.set(BillField::Quantity, QStringLiteral("2.500")));
    QVERIFY(l.set(BillField::Price, QStringLiteral("9.99")));
    QVERIFY(l.set(BillField::DiscountRate, QStringLiteral("33.00")));
    QVERIFY(l.set(BillField::AfterDiscountPrice, QStringLiteral("3.30")));
    QVERIFY(l.set(BillField::Amount, QStringLiteral("8.24")));
    QVERIFY(l.set(BillField::CanPoint, QStringLiteral("true")));
    QVERIFY(l.set(BillField::IsAllowDiscount, QStringLiteral("0")));
    QVERIFY(l.set(BillField::FavType, QStringLiteral("5")));
    QVERIFY(l.set(BillField::Remark, QStringLiteral("【限时折扣】")));
    QCOMPARE(l.quantity, Quantity::fromMilli(2500));
    QCOMPARE(l.price, UnitPrice::of(Money::fromFen(999)));
    QCOMPARE(l.discountRate, Rate::fromBasisPoints(3300));
    QCOMPARE(l.afterDiscountPrice, Money::fromFen(330));
    QCOMPARE(l.amount, Money::fromFen(824));
    QVERIFY(l.canPoint);
    QVERIFY(!l.isAllowDiscount);
    QCOMPARE(l.favType, 5);
    QCOMPARE(l.remark, QStringLiteral("【限时折扣】"));
    // The count shows as written; writing it again changes nothing.
    QCOMPARE(l.text(BillField::Quantity), QStringLiteral("2.500"));
    QCOMPARE(l.quantity.toDouble(), 2.5);
    QVERIFY(!l.set(BillField::Quantity, QStringLiteral("2.500")));
    // Not a number reads 0.
    QVERIFY(l.set(BillField::Price, QStringLiteral("abc")));
    QCOMPARE(l.price, UnitPrice());
    QVERIFY(l.isWritten(BillField::Price));
}

void TestBill::aNewLineHasNoFields()
{
    BillLine l;
    for (int field = 0; field < BillField::Count; ++field)
        QVERIFY(!l.isWritten(field));
    // An empty text is still a field written.
    QVERIFY(l.set(BillField::Remark, QString()));
    QVERIFY(l.isWritten(BillField::Remark));
    QVERIFY(!l.set(BillField::Remark, QString()));
    QCOMPARE(l.text(BillField::Count), QString());
}

// The bill holds its lines only: a write past them adds no line and changes nothing.
void TestBill::aRowWithoutALineTakesNoWrite()
{
    Bill bill;
    QVERIFY(!bill.set(0, BillField::Amount, QStringLiteral("3.30")));
    QVERIFY(!bill.setMoney(2, BillField::Amount, Money::fromFen(330)));
    QVERIFY(!bill.set(-1, BillField::Amount, QStringLiteral("3.30")));
    QCOMPARE(bill.rows(), 0);
    bill.insertLine(0, line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1.10")));
    QVERIFY(!bill.set(1, BillField::Amount, QStringLiteral("3.30")));
    QCOMPARE(bill.rows(), 1);
    QCOMPARE(bill.amountSum(1), Money::fromFen(110));
    // Past the lines reads as an empty line.
    QCOMPARE(bill.text(1, BillField::ProductId), QString());
    QVERIFY(!bill.line(1).isWritten(BillField::ProductId));
}

void TestBill::fieldsShowTheirText_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    // Amounts, prices and rates keep the decimals they were typed with, up to two.
    QTest::newRow("price") << int(BillField::Price) << "12.50"
                           << "12.50";
    QTest::newRow("price of one decimal") << int(BillField::Price) << "12.5"
                                          << "12.5";
    QTest::newRow("amount of a million") << int(BillField::Amount) << "2345678.50"
                                         << "2345678.50";
    QTest::newRow("whole after-discount price") << int(BillField::AfterDiscountPrice) << "8"
                                                << "8";
    QTest::newRow("share of a half cent") << int(BillField::FullProporAmt) << "0.305"
                                          << "0.31";
    QTest::newRow("whole rate") << int(BillField::DiscountRate) << "90"
                                << "90";
    QTest::newRow("rate") << int(BillField::DiscountRate) << "90.00"
                          << "90.00";
    QTest::newRow("rate of a thousandth") << int(BillField::HideDiscountRate) << "33.333"
                                          << "33.33";
    QTest::newRow("price that is no number") << int(BillField::Price) << "abc"
                                             << "0";
    // A count keeps the decimals it was typed with, up to three.
    QTest::newRow("whole count") << int(BillField::Quantity) << "2"
                                 << "2";
    QTest::newRow("half") << int(BillField::Quantity) << "0.5"
                          << "0.5";
    QTest::newRow("three places") << int(BillField::Quantity) << "2.500"
                                  << "2.500";
    QTest::newRow("count with blanks") << int(BillField::Quantity) << " 3 "
                                       << "3";
    // Flags read "1" or "true".
    QTest::newRow("flag true") << int(BillField::CanPoint) << "true"
                               << "1";
    QTest::newRow("flag 0") << int(BillField::IsMeetActivity) << "0"
                            << "0";
    QTest::newRow("flag 2") << int(BillField::ActivityIsEffect) << "2"
                            << "0";
    // Stock and unit ratio: the shortest text of the number.
    QTest::newRow("stock") << int(BillField::CurStoreCount) << "13.10"
                           << "13.1";
    QTest::newRow("stock of a million") << int(BillField::CurStoreCount) << "1000000"
                                        << "1000000";
    QTest::newRow("untracked stock") << int(BillField::CurStoreCount) << "-1"
                                     << "-1";
    QTest::newRow("unit ratio") << int(BillField::UnitRatio) << "12"
                                << "12";
    // Whole numbers and words as they are.
    QTest::newRow("ordinal") << int(BillField::Ordinal) << "7"
                             << "7";
    QTest::newRow("favourable type") << int(BillField::FavType) << "5"
                                     << "5";
    QTest::newRow("price type") << int(BillField::ActivityPriceType) << "03"
                                << "03";
    QTest::newRow("remark") << int(BillField::Remark) << "【赠品】"
                            << "【赠品】";
}

void TestBill::fieldsShowTheirText()
{
    QFETCH(int, field);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    Bill bill;
    bill.insertLine(0, BillLine());
    QVERIFY(bill.set(0, field, written));
    QCOMPARE(bill.text(0, field), shown);
    QVERIFY(bill.line(0).isWritten(field));
    // The pricing's typed write of an amount or a rate shows its two decimals.
    if (field == BillField::DiscountRate && written == QLatin1String("90")) {
        QVERIFY(bill.setRate(0, field, bill.line(0).discountRate));
        QCOMPARE(bill.text(0, field), QStringLiteral("90.00"));
    } else if (field == BillField::AfterDiscountPrice) {
        QVERIFY(bill.setMoney(0, field, bill.line(0).afterDiscountPrice));
        QCOMPARE(bill.text(0, field), QStringLiteral("8.00"));
    }
}

void TestBill::aBlankNumberHoldsNothing()
{
    // A number field typed blank holds no value: it shows nothing and counts nothing.
    Bill bill;
    bill.insertLine(0, line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("4.40")));
    QVERIFY(bill.set(0, BillField::Amount, QStringLiteral("  ")));
    QVERIFY(!bill.line(0).isWritten(BillField::Amount));
    QCOMPARE(bill.text(0, BillField::Amount), QString());
    QCOMPARE(bill.amountSum(1), Money());
    QVERIFY(!bill.set(0, BillField::Amount, QString()));
    // A share cleared: the line holds none any more.
    QVERIFY(bill.setMoney(0, BillField::FullProporAmt, Money::fromFen(30)));
    QCOMPARE(bill.shareLines(1), 1);
    QVERIFY(bill.clear(0, BillField::FullProporAmt));
    QCOMPARE(bill.shareLines(1), 0);
    QVERIFY(!bill.clear(0, BillField::FullProporAmt));
    // A count typed again with other places is a change; the same text is none.
    QVERIFY(bill.set(0, BillField::Quantity, QStringLiteral("2.0")));
    QCOMPARE(bill.text(0, BillField::Quantity), QStringLiteral("2.0"));
    QVERIFY(!bill.set(0, BillField::Quantity, QStringLiteral("2.0")));
}

void TestBill::exactPriceHoldsWhileThePriceShownStays()
{
    BillLine l;
    l.set(BillField::Price, QStringLiteral("3.33"));
    l.keepExactPrice(UnitPrice::fromYuan(3.3333));
    QCOMPARE(l.listPrice().text(4), QStringLiteral("3.3333"));
    l.set(BillField::Price, QStringLiteral("4.00"));
    QCOMPARE(l.listPrice(), UnitPrice::of(Money::fromFen(400)));
}

void TestBill::sumsFollowTheLines()
{
    Bill bill;
    bill.insertLine(0, line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1.10")));
    bill.insertLine(1,
                    line(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("4.40"), false));
    // Past the end: after the last line.
    bill.insertLine(7, line(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("9.90")));
    QCOMPARE(bill.rows(), 3);
    QCOMPARE(bill.line(2).productId, QStringLiteral("C"));
    QCOMPARE(bill.amountSum(3), Money::fromFen(1540));
    QCOMPARE(bill.amountSum(2), Money::fromFen(550));
    QCOMPARE(bill.quantitySum(3), Quantity::units(6));
    QCOMPARE(bill.pointAmountSum(3), Money::fromFen(1100)); // B earns none
    // A field written: the sums follow.
    QVERIFY(bill.set(1, BillField::Amount, QStringLiteral("5.00")));
    QCOMPARE(bill.amountSum(3), Money::fromFen(1600));
    QVERIFY(bill.set(2, BillField::FullProporAmt, QStringLiteral("0.90")));
    QCOMPARE(bill.pointShareSum(3), Money::fromFen(90));
    QCOMPARE(bill.shareLines(3), 1);
    QVERIFY(bill.set(0, BillField::FavType, QStringLiteral("5")));
    QCOMPARE(bill.offerLines(3), 1);
    // A line removed: what it added goes with it.
    bill.remove(1, 1);
    QCOMPARE(bill.amountSum(2), Money::fromFen(1100));
    QCOMPARE(bill.quantitySum(2), Quantity::units(4));
    bill.remove(0, bill.rows());
    QCOMPARE(bill.amountSum(0), Money());
    QCOMPARE(bill.offerLines(0), 0);
    QCOMPARE(bill.shareLines(0), 0);
}

void TestBill::mainUnitsPerProduct()
{
    Bill bill;
    BillLine box = line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("48.00"));
    box.set(BillField::MainUnitName, QStringLiteral("个"));
    box.set(BillField::UnitRatio, QStringLiteral("12"));
    bill.insertLine(0, box);
    bill.insertLine(1, line(QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("7.50")));
    bill.insertLine(2, line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("1.00")));
    QCOMPARE(bill.mainUnitsOf(QStringLiteral("A"), 3), 27.0); // 2 x 12 + 3
    QCOMPARE(bill.linesOf(QStringLiteral("A"), 3), 2);
    QCOMPARE(bill.mainUnitsOf(QStringLiteral("A"), 1), 24.0);
    QCOMPARE(bill.mainUnitsOf(QStringLiteral("Z"), 3), 0.0);
    // The count of the case changes: 5 x 12 + 3.
    bill.set(0, BillField::Quantity, QStringLiteral("5"));
    QCOMPARE(bill.mainUnitsOf(QStringLiteral("A"), 3), 63.0);
    // A line moved to another product.
    bill.set(1, BillField::ProductId, QStringLiteral("B"));
    QCOMPARE(bill.linesOf(QStringLiteral("A"), 3), 1);
    QCOMPARE(bill.mainUnitsOf(QStringLiteral("B"), 3), 4.0);
}

void TestBill::changedLinesUntilDone()
{
    Bill bill;
    bill.insertLine(0, line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1.00")));
    bill.insertLine(1, line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2.00")));
    QCOMPARE(bill.changedLines(2), (std::vector<int>{0, 1}));
    bill.markDone(0);
    bill.markDone(1);
    QVERIFY(bill.changedLines(2).empty());
    // A remark is no price: the line stays done.
    bill.set(1, BillField::Remark, QStringLiteral("x"));
    QVERIFY(bill.changedLines(2).empty());
    bill.set(1, BillField::DiscountRate, QStringLiteral("90.00"));
    QCOMPARE(bill.changedLines(2), (std::vector<int>{1}));
    QVERIFY(bill.changedLines(1).empty());
}

// The one line-price rule, worked out by hand.
void TestBill::linePrice_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("list");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("unit");
    QTest::addColumn<qint64>("fen");
    // 9.99 at 33 % is 3.2967 (shown 3.30): the rate sets the price; 3 x 3.2967 = 9.8901.
    QTest::newRow("rate sets it") << 3.0 << 9.99 << 33.0 << 3.30 << 9.99 * 33 / 100 << qint64(989);
    // 5.00 typed on 9.99: the rate shown (50.05) is the one it gives, the price stands.
    QTest::newRow("price typed") << 2.0 << 9.99 << 50.05 << 5.00 << 5.00 << qint64(1000);
    // A gift: rate 0, price 0.
    QTest::newRow("gift") << 4.0 << 2.50 << 0.0 << 0.0 << 0.0 << qint64(0);
    // No list price: the after-discount price is the price.
    QTest::newRow("no list price") << 1.5 << 0.0 << 100.0 << 3.00 << 3.00 << qint64(450);
    // Half a cent rounds away from zero: 3 x 0.335 = 1.005 gives 1.01.
    QTest::newRow("half a cent") << 3.0 << 0.335 << 100.0 << 0.34 << 0.335 << qint64(101);
}

void TestBill::linePrice()
{
    QFETCH(double, count);
    QFETCH(double, list);
    QFETCH(double, rate);
    QFETCH(double, after);
    QFETCH(double, unit);
    QFETCH(qint64, fen);
    const UnitPrice listPrice = UnitPrice::fromYuan(list);
    const Money afterPrice = Money::fromYuan(after);
    QCOMPARE(LinePrice::unitPrice(listPrice, Rate::fromPercent(rate), afterPrice),
             UnitPrice::fromYuan(unit));
    QCOMPARE(LinePrice::amount(Quantity::fromDouble(count), listPrice, Rate::fromPercent(rate),
                               afterPrice),
             Money::fromFen(fen));
    QCOMPARE(LinePrice::amount(Quantity::fromDouble(count), listPrice, rate, afterPrice),
             Money::fromFen(fen));
}

QTEST_GUILESS_MAIN(TestBill)
#include "tst_bill.moc"
