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
    void aBlankLineHasNoFields();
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
    QCOMPARE(l.price, Money::fromFen(999));
    QCOMPARE(l.discountRate, Rate::fromBasisPoints(3300));
    QCOMPARE(l.afterDiscountPrice, Money::fromFen(330));
    QCOMPARE(l.amount, Money::fromFen(824));
    QVERIFY(l.canPoint);
    QVERIFY(!l.isAllowDiscount);
    QCOMPARE(l.favType, 5);
    QCOMPARE(l.remark, QStringLiteral("【限时折扣】"));
    // The text stays as written; writing it again changes nothing.
    QCOMPARE(l.text(BillField::Quantity), QStringLiteral("2.500"));
    QCOMPARE(l.number(BillField::Quantity), 2.5);
    QVERIFY(!l.set(BillField::Quantity, QStringLiteral("2.500")));
    // Not a number reads 0.
    QVERIFY(l.set(BillField::Price, QStringLiteral("abc")));
    QCOMPARE(l.price, Money());
    QCOMPARE(l.number(BillField::Price), 0.0);
}

void TestBill::aBlankLineHasNoFields()
{
    BillLine l;
    QVERIFY(l.isBlank());
    QVERIFY(!l.isWritten(BillField::Remark));
    // An empty text is still a field written.
    QVERIFY(l.set(BillField::Remark, QString()));
    QVERIFY(!l.isBlank());
    QVERIFY(l.isWritten(BillField::Remark));
    QVERIFY(!l.set(BillField::Remark, QString()));
    QCOMPARE(l.text(BillField::Count), QString());
}

void TestBill::exactPriceHoldsWhileThePriceShownStays()
{
    BillLine l;
    l.set(BillField::Price, QStringLiteral("3.33"));
    l.keepExactPrice(3.3333);
    QCOMPARE(l.listPrice(), 3.3333);
    l.set(BillField::Price, QStringLiteral("4.00"));
    QCOMPARE(l.listPrice(), 4.0);
}

void TestBill::sumsFollowTheLines()
{
    Bill bill;
    bill.insertBlank(0, 5);
    QCOMPARE(bill.rows(), 5);
    bill.remove(0, 1);
    bill.insertLine(0, line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1.10")));
    bill.remove(1, 1);
    bill.insertLine(1,
                    line(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("4.40"), false));
    bill.remove(2, 1);
    bill.insertLine(2, line(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("9.90")));
    QCOMPARE(bill.rows(), 5);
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
    QCOMPARE(LinePrice::unitPrice(list, rate, after), unit);
    QCOMPARE(LinePrice::amount(count, list, rate, after), Money::fromFen(fen));
}

QTEST_GUILESS_MAIN(TestBill)
#include "tst_bill.moc"
