// Sale lines and totals without a window: a product becoming and raising a line, the
// stock rule, the cashier's edits, the bill discount, points, the no-code line, removal,
// and the comma lists of ids.

#include "pricingbill.h"

#include "sale/billpoints.h"
#include "sale/commaids.h"

#include <QtTest>

using namespace pricingtest;

// Test columns keep their values in QVariant, so a list of doubles has to be known to the
// meta-type system before scaleLabels_data() can add it and scaleLabels() can fetch it.
Q_DECLARE_METATYPE(QList<double>)
using SalePricing::Notice;

// Qt Test runs the private slots as tests and finds a test's rows by name: points() gets them from
// points_data(). Rename one without the other and QFETCH finds no data. A test that needs a bill
// builds its own TestBill, so no test depends on the order of the slots or on what another one
// left behind.
class TestPricing : public QObject
{
    Q_OBJECT

private slots:
    void commaIds_data();
    void commaIds();

    void scanTwiceRaisesOneLine();
    void stockRefusalLeavesBillUnchanged_data();
    void stockRefusalLeavesBillUnchanged();
    void stockAllowedWhenNegativeStockIsOn();

    void countEditChecked_data();
    void countEditChecked();
    void priceEditsKeepTheChangeMark();
    void countEditBeyondStockWarns_data();
    void countEditBeyondStockWarns();

    void billDiscount_data();
    void billDiscount();
    void billDiscountToThePriceDigits_data();
    void billDiscountToThePriceDigits();
    void scaleLabels_data();
    void scaleLabels();
    void points_data();
    void points();
    void billDiscountAsTyped_data();
    void billDiscountAsTyped();
    void billDiscountOfARecord_data();
    void billDiscountOfARecord();
    void pointsCutOnEachRoad_data();
    void pointsCutOnEachRoad();

    void noCodeLineTakesMemberRate();
    void lineFormatsKeepEveryDigit();
    void removeLineRenumbersAndForgetsOffer();
    void clearLinesForgetsTheBill();
    void lineEditorMark();
};

// The "removed" column is also the normal form of a list: blanks trimmed, empty entries dropped, a
// comma after the last id. So a row can expect a changed text even where the id itself is not
// found.
void TestPricing::commaIds_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QString>("removed");

    // A plain text search would find 12 inside 123; only a whole entry between commas may match.
    // The next row checks the same from the other end, with 312.
    QTest::newRow("prefix of a longer id") << "123,"
                                           << "12" << false << "123,";
    QTest::newRow("suffix of a longer id") << "312,"
                                           << "12" << false << "312,";
    QTest::newRow("whole id among others") << "123,12,45,"
                                           << "12" << true << "123,45,";
    // Removal takes out every occurrence: if it stopped at the first one, "7,12," would be left
    // and the id would still count as present.
    QTest::newRow("twice") << "12,7,12,"
                           << "12" << true << "7,";
    QTest::newRow("leading commas") << ",12,123"
                                    << "123" << true << "12,";
    // An empty id is never contained, even where two commas meet. Removing it still tidies the
    // list, so "A,,B," comes back as "A,B,".
    QTest::newRow("empty id") << "A,,B,"
                              << "" << false << "A,B,";
    QTest::newRow("empty list") << ""
                                << "12" << false << "";
    QTest::newRow("blanks around ids") << " 12 , 3,"
                                       << "12" << true << "3,";
}

// Beyond the expected values, each row checks how the functions fit together: split() yields no
// empty entry, an id is gone after remove(), and append() brings it back.
void TestPricing::commaIds()
{
    QFETCH(QString, list);
    QFETCH(QString, id);
    QFETCH(bool, contains);
    QFETCH(QString, removed);
    QCOMPARE(CommaIds::contains(list, id), contains);
    QCOMPARE(CommaIds::remove(list, id), removed);
    QVERIFY(!CommaIds::split(list).contains(QString()));
    QVERIFY(!CommaIds::contains(removed, id));
    // For the row with the empty id this expects false: appending nothing must not create an entry
    // that contains() would then find.
    QCOMPARE(CommaIds::contains(CommaIds::append(removed, id), id), !id.isEmpty());
}

// A second scan of the same product and barcode raises the count of the line already there. The
// list price of 10 at a rate of 80 gives 8.00 a unit, so two units make 16.00 in the line and in
// the totals.
void TestPricing::scanTwiceRaisesOneLine()
{
    TestBill bill;
    const SalePricing::Product p =
        product(QStringLiteral("P1"), QStringLiteral("690001"), 10,
                promo(3).rate(80).activity(QStringLiteral("HD1")).effect(1));
    QVERIFY(bill.add(p).applied);
    const SalePricing::Outcome second = bill.add(p);
    QVERIFY(second.applied);
    QVERIFY(second.notices.isEmpty());
    // Row 0 is the line that was raised; a caller that selects currentRow lands on the changed
    // line although nothing was appended.
    QCOMPARE(second.currentRow, 0);

    QCOMPARE(bill.lines(), 1);
    // A count written by a scan carries three decimals. A count typed by the cashier stays as
    // typed, which is why other tests compare with "6" and not "6.000".
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("2.000"));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("16.00"));
    // A new count is no price changed by hand.
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(second.totals.total.text(), QStringLiteral("16.00"));
    QCOMPARE(second.totals.count.text(3), QStringLiteral("2.000"));
    QCOMPARE(second.totals.due.text(2), QStringLiteral("16.00"));

    // The same product under another barcode (another unit) is a line of its own.
    SalePricing::Product box = p;
    box.line.barCode = QStringLiteral("690002");
    bill.add(box);
    QCOMPARE(bill.lines(), 2);
}

// Each row gives two scans: the first fits into the stock, the second would take the bill past it.
// What is compared with the stock is the sum over the product's lines, in main units.
void TestPricing::stockRefusalLeavesBillUnchanged_data()
{
    QTest::addColumn<SalePricing::Product>("first");
    QTest::addColumn<SalePricing::Product>("second");

    // Stock of 1: the first scan uses it up, and the second would need 2.
    SalePricing::Product one = product(QStringLiteral("P1"), QStringLiteral("690001"), 10, {}, 1);
    QTest::newRow("second scan past a stock of 1") << one << one;

    // Stock in main units: 10 bottles on the bill and a box of 24 make 34 of 30.
    SalePricing::Product bottle =
        product(QStringLiteral("P2"), QStringLiteral("690010"), 2, {}, 30);
    bottle.line.mainUnitName = QStringLiteral("瓶");
    SalePricing::Product box = bottle;
    box.line.barCode = QStringLiteral("690011");
    box.line.unitRatio = 24;
    SalePricing::Product tenBottles = bottle;
    tenBottles.scale = true; // a quantity of 10 at once
    tenBottles.weight = 10;
    QTest::newRow("a box beside loose bottles") << tenBottles << box;

    // A weighed product adds its weight, not 1: 1.0 kg on the bill and 0.8 kg of 1.5 kg.
    SalePricing::Product apples =
        product(QStringLiteral("P3"), QStringLiteral("10001"), 12.8, {}, 1.5);
    apples.scale = true;
    apples.weight = 1.0;
    SalePricing::Product more = apples;
    more.weight = 0.8;
    QTest::newRow("weighed goods") << apples << more;
}

// A scan past the stock must be refused before anything is written. If the count were raised first
// and checked afterwards, the snapshot taken between the two scans would no longer match.
void TestPricing::stockRefusalLeavesBillUnchanged()
{
    QFETCH(SalePricing::Product, first);
    QFETCH(SalePricing::Product, second);
    TestBill bill;
    QVERIFY(bill.add(first).applied);
    // Taken after the first scan, so the later comparison shows only what the refused one did.
    const QStringList before = bill.snapshot();
    const int lines = bill.lines();

    const SalePricing::Outcome refused = bill.add(second);
    QVERIFY(!refused.applied);
    const QList<Notice> expected{Notice{2, QStringLiteral("库存不足，您可至后台开启负库存销售")}};
    QCOMPARE(refused.notices, expected);
    QCOMPARE(bill.snapshot(), before);
    QCOMPARE(bill.lines(), lines);
}

// The same two scans as in the first row of the refusal test, a stock of 1 and a count of 2. With
// the switch on, the second goes through, and without a warning.
void TestPricing::stockAllowedWhenNegativeStockIsOn()
{
    TestBill bill;
    bill.state.isAllowNegativeInventory = 1;
    const SalePricing::Product one =
        product(QStringLiteral("P1"), QStringLiteral("690001"), 10, {}, 1);
    bill.add(one);
    const SalePricing::Outcome second = bill.add(one);
    QVERIFY(second.applied);
    QVERIFY(second.notices.isEmpty());
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("2.000"));
}

// A typed count must lie strictly between 0 and 1000000000. The amount column is the line's amount
// after the edit: 8.00 a unit (10 at a rate of 80), so a refused count leaves the 8.00 of the
// single unit scanned.
void TestPricing::countEditChecked_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("amount");

    QTest::newRow("zero") << "0"
                          << "数量必须大于0小于10亿"
                          << "8.00";
    QTest::newRow("negative") << "-2"
                              << "数量必须大于0小于10亿"
                              << "8.00";
    // The upper limit itself is already refused; 999999999 further down is the largest whole count
    // that passes.
    QTest::newRow("ten hundred million") << "1000000000"
                                         << "数量必须大于0小于10亿"
                                         << "8.00";
    // An empty cell has a message of its own, so it must be told apart from a zero before the
    // range is checked.
    QTest::newRow("empty") << ""
                           << "数量不能为空"
                           << "8.00";
    // 999999999 x 8.00 is 799999999200 fen, far beyond a 32-bit integer, and the amount must still
    // come out exact to the last digit.
    QTest::newRow("just below the limit") << "999999999"
                                          << ""
                                          << "7999999992.00";
    QTest::newRow("three") << "3"
                           << ""
                           << "24.00";
}

// A refused count leaves the line half edited on purpose: the quantity cell keeps the typed text
// while the amount still belongs to the old count. The two agree again only once a valid count is
// entered.
void TestPricing::countEditChecked()
{
    QFETCH(QString, count);
    QFETCH(QString, refusal);
    QFETCH(QString, amount);
    TestBill bill;
    // With negative stock allowed the stock rule adds no notice of its own, so the whole notice
    // list can be compared with the one refusal.
    bill.state.isAllowNegativeInventory = 1;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 10, promo(7).rate(80)));

    const SalePricing::Outcome out = bill.type(0, Col::Quantity, count);
    QCOMPARE(bill.cell(0, Col::Amount), amount);
    if (refusal.isEmpty()) {
        QVERIFY(out.applied);
        QCOMPARE(out.totals.total.text(), amount);
    } else {
        QVERIFY(!out.applied); // nothing recalculated, not even the totals
        const QList<Notice> expected{Notice{2, refusal}};
        QCOMPARE(out.notices, expected);
        // The totals of a refused edit are blank, not those of the bill. A caller has to look at
        // applied before showing them, or the screen would drop to zero.
        QVERIFY(out.totals.total.isZero());
        QCOMPARE(bill.cell(0, Col::Quantity), count); // left for the cashier to correct
    }
}

// Price and rate are two views of one figure: typing either works out the other and the amount.
// The remark is decided afresh after each edit, by whether the line now differs from what the
// customer would pay anyway. The steps build on one another, so their order matters.
void TestPricing::priceEditsKeepTheChangeMark()
{
    TestBill bill;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 10));

    // The rate follows from the typed price: 9 / 10 = 90.00.
    bill.type(0, Col::AfterDiscountPrice, QStringLiteral("9"));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("9.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【有改动】"));

    // The other way round: 50 % of 10 is 5.00. The remark already holds the mark and must not get
    // a second one.
    bill.type(0, Col::DiscountRate, QStringLiteral("50"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("5.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【有改动】")); // one mark

    // Back at the list price nothing is changed any more, so the mark is taken off again.
    bill.type(0, Col::AfterDiscountPrice, QStringLiteral("10"));
    QCOMPARE(bill.cell(0, Col::Remark), QString());

    // A member of 90 %: the member's rate written into the line is no hand change.
    bill.bindMember(90);
    // This gives the same 9.00 that was marked above for a guest; here it equals the member's own
    // rate, so the remark stays empty.
    bill.type(0, Col::DiscountRate, QStringLiteral("90"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("9.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QString());

    // A gift line is never marked.
    bill.bill.set(0, Col::Remark, QStringLiteral("【赠品】"));
    // The price edit itself is allowed on a gift line; only the remark is protected, since
    // overwriting it would lose the line's gift label.
    bill.type(0, Col::AfterDiscountPrice, QStringLiteral("7"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【赠品】"));

    // A price typed on a line whose list price is 0 leaves the rate alone.
    bill.add(product(QStringLiteral("P2"), QStringLiteral("690002"), 0));
    // 3 / 0 has no rate to give, so the rate stays at 100.00 and the amount comes from the typed
    // price alone.
    bill.type(1, Col::AfterDiscountPrice, QStringLiteral("3"));
    QCOMPARE(bill.cell(1, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(1, Col::Amount), QStringLiteral("3.00"));
}

// The product in these rows has a stock of 5 and the count typed is 6. The no-code row keeps
// negative stock forbidden, so the missing warning can only come from the kind of line.
void TestPricing::countEditBeyondStockWarns_data()
{
    QTest::addColumn<int>("allowNegative");
    QTest::addColumn<bool>("noCode");
    QTest::addColumn<bool>("warned");

    QTest::newRow("negative stock forbidden") << 0 << false << true;
    QTest::newRow("negative stock allowed") << 1 << false << false;
    QTest::newRow("no-code line, stock not tracked") << 0 << true << false;
}

// A typed count is treated more gently than a scan. A scan past the stock is refused, while an
// edit past it is applied, recalculated and at most warned about.
void TestPricing::countEditBeyondStockWarns()
{
    QFETCH(int, allowNegative);
    QFETCH(bool, noCode);
    QFETCH(bool, warned);
    TestBill bill;
    bill.state.isAllowNegativeInventory = allowNegative;
    if (noCode)
        SalePricing::addNoCodeLine(bill.bill, bill.state, Money::fromFen(500), false);
    else
        bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 10, {}, 5));

    // One more than the stock of 5. The amounts follow from 6 x 10.00 for the product and 6 x 5.00
    // for the no-code line.
    const SalePricing::Outcome out = bill.type(0, Col::Quantity, QStringLiteral("6"));
    QVERIFY(out.applied);
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("6"));
    QCOMPARE(bill.cell(0, Col::Amount), noCode ? QStringLiteral("30.00") : QStringLiteral("60.00"));
    QCOMPARE(out.notices.contains(Notice{2, QStringLiteral("库存不足，您可至后台开启负库存销售")}),
             warned);
    // After a count edit the focus goes back to the scan field for a product line, but not for a
    // no-code line.
    QCOMPARE(out.focusScan, !noCode);
}

// Mode 0 reads the input as the percentage still to be paid, mode 1 as yuan taken off. The bill is
// 60 + 50 = 110.00, so a rate of 80 leaves 88.00 and an amount of 10 leaves 100.00.
void TestPricing::billDiscount_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("tooMuch");

    // Empty and "0" are different inputs: an empty rate means no discount, a typed rate of 0 means
    // nothing is left to pay.
    QTest::newRow("rate empty") << 0 << ""
                                << "110.00" << false;
    QTest::newRow("rate 80") << 0 << "80"
                             << "88.00" << false;
    QTest::newRow("rate 0") << 0 << "0"
                            << "0.00" << false;
    QTest::newRow("amount 10") << 1 << "10"
                               << "100.00" << false;
    // Taking off exactly the total is still allowed; the notice comes only above it.
    QTest::newRow("amount equal to the total") << 1 << "110"
                                               << "0.00" << false;
    // A discount that is too large is neither cut down nor dropped: the amount due goes to 110 -
    // 120 = -10.00 and the notice tells the cashier why.
    QTest::newRow("amount above the total") << 1 << "120"
                                            << "-10.00" << true;
}

void TestPricing::billDiscount()
{
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(QString, due);
    QFETCH(bool, tooMuch);
    TestBill bill;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 60));
    bill.add(product(QStringLiteral("P2"), QStringLiteral("690002"), 50));
    // The mode is held in the state as well as in the discount that is read, so the test sets both
    // from the same column to keep them in step.
    bill.state.billDiscountType = mode;

    // The discount is passed in just this once. calTotalAmt() further down gets only the bill and
    // the state, so it can reach the same amount due only if discountChange() has stored the
    // discount there.
    const SalePricing::Outcome out =
        SalePricing::discountChange(bill.bill, bill.state, BillDiscount::read(mode, input));
    QCOMPARE(out.totals.total.text(), QStringLiteral("110.00"));
    QCOMPARE(out.totals.due.text(2), due);
    // The total stays at 110.00 in every row: the bill discount shows in the amount due and never
    // in the total.
    QCOMPARE(out.notices.contains(Notice{2, QStringLiteral("优惠金额不能大于总计金额")}), tooMuch);
    // Every later total keeps applying it.
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.due.text(2), due);
}

// The digits column sets how many decimals the amount due is shown with; the total keeps two
// throughout. Each row sells a single unit, so the total is the price rounded to the fen and the
// due is what the discount leaves of it.
void TestPricing::billDiscountToThePriceDigits_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("due");

    // 90 % of 0.35 is 0.315: half a fen, up (binary arithmetic read 0.31499... and gave 0.31).
    QTest::newRow("90 % of 0.35") << 0.35 << 2 << 0 << "90"
                                  << "0.35"
                                  << "0.32";
    QTest::newRow("85 % of 1.10 is 0.935") << 1.10 << 2 << 0 << "85"
                                           << "1.10"
                                           << "0.94";
    // Three price digits: 90 % of 12.35 is 11.115, shown as it is.
    QTest::newRow("three digits, 90 % of 12.35") << 12.35 << 3 << 0 << "90"
                                                 << "12.35"
                                                 << "11.115";
    // A price of 12.345 charges 12.35 a unit; the amount due shows three digits of it.
    QTest::newRow("a price of 12.345, no discount") << 12.345 << 3 << 0 << ""
                                                    << "12.35"
                                                    << "12.350";
    // The rate works on the 12.35 that is charged, not on the list price: 90 % of 12.345 would be
    // 11.1105, which three digits could not show as 11.115.
    QTest::newRow("a price of 12.345 at 90 %") << 12.345 << 3 << 0 << "90"
                                               << "12.35"
                                               << "11.115";
    // 12.35 less 0.005 typed is 12.345: three digits show it, two round it up.
    QTest::newRow("three digits, 0.005 off") << 12.35 << 3 << 1 << "0.005"
                                             << "12.35"
                                             << "12.345";
    QTest::newRow("two digits, 0.005 off") << 12.35 << 2 << 1 << "0.005"
                                           << "12.35"
                                           << "12.35";
}

// The due is read with the same number of digits that the state holds, because the value behind it
// can be finer than a fen and is rounded only when turned into text.
void TestPricing::billDiscountToThePriceDigits()
{
    QFETCH(double, price);
    QFETCH(int, digits);
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(QString, total);
    QFETCH(QString, due);
    TestBill bill;
    bill.state.priceDigits = digits;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), price));
    bill.state.billDiscountType = mode;

    const SalePricing::Outcome out =
        SalePricing::discountChange(bill.bill, bill.state, BillDiscount::read(mode, input));
    QCOMPARE(out.totals.total.text(), total);
    QCOMPARE(out.totals.due.text(digits), due);
    // The sale's own figures are the ones the screen was given.
    QCOMPARE(bill.order.total().text(), total);
    QCOMPARE(bill.order.count(), Quantity::units(1));
    QCOMPARE(bill.order.due().text(digits), due);
}

void TestPricing::scaleLabels_data()
{
    // Weighed lines of one product: each label's weight and amount (0 for a weight on
    // the till's own scale, priced at the list price); the line's amount after them, and
    // after its count is typed as 2 kg.
    QTest::addColumn<double>("price");
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("twoKilos");

    // 12.345 x 0.456 = 5.62932. A count typed later is priced at the price the line
    // shows, as ever: only a label's unit price is kept behind it. 2 x 12.35 = 24.70.
    QTest::newRow("12.345 a kilo, 0.456 kg")
        << 12.345 << QList<double>{0.456} << QList<double>{0} << "12.35"
        << "5.63"
        << "24.70";
    // The label says 5.63: the unit price is 5.63 / 0.456 = 12.3464912..., 2 kg 24.692982.
    QTest::newRow("a label of 5.63 for 0.456 kg")
        << 12.35 << QList<double>{0.456} << QList<double>{5.63} << "12.35"
        << "5.63"
        << "24.69";
    // Two labels charge 5.63 + 2.47 = 8.10 for 0.656 kg: 12.3475609... a kilo, 2 kg
    // 24.695121..., so 24.70.
    QTest::newRow("two labels") << 12.35 << QList<double>{0.456, 0.2} << QList<double>{5.63, 2.47}
                                << "12.35"
                                << "8.10"
                                << "24.70";
    // 10.00 for 3 kg: 3.3333... a kilo, 2 kg 6.6666..., so 6.67.
    QTest::newRow("a label of 10.00 for 3 kg")
        << 3.33 << QList<double>{3} << QList<double>{10} << "3.33"
        << "10.00"
        << "6.67";
}

// A line built from labels must charge exactly what the labels say, and a later count must follow
// the labels' unit price. For 10.00 on 3 kg, working from the shown 3.33 would give 6.66 for 2 kg
// instead of 6.67.
void TestPricing::scaleLabels()
{
    QFETCH(double, price);
    QFETCH(QList<double>, weights);
    QFETCH(QList<double>, amounts);
    QFETCH(QString, shown);
    QFETCH(QString, amount);
    QFETCH(QString, twoKilos);
    TestBill bill;
    for (int i = 0; i < weights.size(); ++i) {
        SalePricing::Product label = product(QStringLiteral("P1"), QStringLiteral("690001"), price);
        label.scale = true;
        label.weight = weights.at(i);
        // Without a label amount scaleAmt is left as product() made it, and the line is priced by
        // weight x list price instead.
        if (amounts.at(i) > 0)
            label.line.scaleAmt = Money::fromYuan(amounts.at(i));
        bill.add(label);
    }
    // The labels share product and barcode, so they gather in one line whose weight and amount are
    // sums, for example 0.456 + 0.2 = 0.656 kg.
    QCOMPARE(bill.lines(), 1);
    QCOMPARE(bill.cell(0, Col::Price), shown);
    QCOMPARE(bill.cell(0, Col::Amount), amount);
    bill.type(0, Col::Quantity, QStringLiteral("2"));
    QCOMPARE(bill.cell(0, Col::Amount), twoKilos);
}

// Points are whole numbers cut downwards: 99.9 / 10 = 9.99 gives 9. Only the earning line counts,
// after its share of the bill discount; the other line matters just for the bill total over which
// an amount is shared.
void TestPricing::points_data()
{
    QTest::addColumn<double>("pointRule");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("earning"); // a line that earns points
    QTest::addColumn<double>("other");   // a line that does not
    QTest::addColumn<QString>("points");

    QTest::newRow("99.9 at 10 a point") << 10.0 << 0 << "" << 99.9 << 500.0 << "9";
    QTest::newRow("rate 50") << 10.0 << 0 << "50" << 100.0 << 500.0 << "5";
    // 20 off a bill of 600 is shared in proportion: 100 - 100 * 20 / 600 = 96.67.
    QTest::newRow("amount 20 off 600") << 10.0 << 1 << "20" << 100.0 << 500.0 << "9";
    // A rule of 0 would be a division by zero and a negative one would turn the points around, so
    // either earns nothing.
    QTest::newRow("no rule") << 0.0 << 0 << "" << 100.0 << 0.0 << "0";
    QTest::newRow("negative rule") << -5.0 << 0 << "" << 100.0 << 0.0 << "0";
    // An amount is shared in proportion to the bill total, which is 0 here. The result must be 0
    // points and not the outcome of 0 / 0.
    QTest::newRow("amount mode on a bill of 0") << 10.0 << 1 << "5" << 0.0 << 0.0 << "0";
}

// Member, rule and discount are in the state before the first product is added, so the outcome of
// the second add already holds the final points. No separate recalculation is needed.
void TestPricing::points()
{
    QFETCH(double, pointRule);
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(double, earning);
    QFETCH(double, other);
    QFETCH(QString, points);
    TestBill bill;
    // A member at 100 % has no discount of their own, so only the bill discount can lower the
    // amount that earns points.
    bill.bindMember(100);
    bill.state.pointRule = pointRule;
    bill.state.billDiscountType = mode;
    bill.state.billDiscount = BillDiscount::read(mode, input);
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), earning));
    SalePricing::Product noPoints = product(QStringLiteral("P2"), QStringLiteral("690002"), other);
    noPoints.line.canPoint = false;
    const SalePricing::Outcome out = bill.add(noPoints);
    QVERIFY(out.totals.pointsChanged);
    // Points are optional in the totals, so their presence is checked before the value is read
    // below.
    QVERIFY(out.totals.points.has_value());
    QCOMPARE(QString::number(*out.totals.points), points);
    QCOMPARE(QString::number(bill.order.points()), points);

    // A guest's bill leaves the points alone.
    bill.state.clientId.clear();
    // For a guest the totals say that the points did not change, so a caller must test this flag
    // before it touches the points shown.
    QVERIFY(!SalePricing::calTotalAmt(bill.bill, bill.state).totals.pointsChanged);
}

void TestPricing::billDiscountAsTyped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<qint64>("rateBp");
    QTest::addColumn<qint64>("amountFen");
    QTest::addColumn<QString>("dueOf100"); // what is left of 100.00, at three decimals

    QTest::newRow("nothing, a rate") << 0 << "" << true << qint64(0) << qint64(0) << "100.000";
    // Blanks alone count as nothing typed.
    QTest::newRow("blanks, an amount") << 1 << "  " << true << qint64(0) << qint64(0) << "100.000";
    // A rate with the count's three decimals is worked out as typed; the record keeps
    // the hundredth.
    QTest::newRow("rate 33.335") << 0 << " 33.335 " << false << qint64(3334) << qint64(3334)
                                 << "33.335";
    // Typed, so not empty, and everything is taken off; the empty rate above leaves the full
    // 100.000 although both hold a figure of 0.
    QTest::newRow("rate 0") << 0 << "0" << false << qint64(0) << qint64(0) << "0.000";
    QTest::newRow("amount 12.5") << 1 << "12.5" << false << qint64(1250) << qint64(1250)
                                 << "87.500";
    // 1e400 is beyond the range of a double. The input still counts as typed, but its figure is 0,
    // and an amount of 0 takes nothing off.
    QTest::newRow("no number") << 1 << "1e400" << false << qint64(0) << qint64(0) << "100.000";
}

void TestPricing::billDiscountAsTyped()
{
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(bool, empty);
    QFETCH(qint64, rateBp);
    QFETCH(qint64, amountFen);
    QFETCH(QString, dueOf100);
    const BillDiscount d = BillDiscount::read(mode, input);
    QCOMPARE(d.isEmpty(), empty);
    QCOMPARE(d.byAmount(), mode == 1);
    QCOMPARE(d.rate(), Rate::fromBasisPoints(rateBp));
    QCOMPARE(d.amount(), Money::fromFen(amountFen));
    QCOMPARE(d.applyTo(UnitPrice::of(Money::fromFen(10000))).text(3), dueOf100);
}

// These discounts start from a stored figure in hundredths instead of typed text. A rate of 0 and
// an amount of 0 look alike as "0.00" but mean opposite things: nothing to pay against nothing
// taken off.
void TestPricing::billDiscountOfARecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("held"); // basis points of a rate, fen of an amount
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");    // the same figure as the cashier would type it
    QTest::addColumn<QString>("dueOf100"); // what is left of 100.00, at two decimals

    QTest::newRow("rate 95") << 0 << qint64(9500) << "95.00"
                             << "95"
                             << "95.00";
    QTest::newRow("rate 87.65") << 0 << qint64(8765) << "87.65"
                                << "87.65"
                                << "87.65";
    QTest::newRow("full rate") << 0 << qint64(10000) << "100.00"
                               << "100"
                               << "100.00";
    QTest::newRow("rate 0") << 0 << qint64(0) << "0.00"
                            << "0"
                            << "0.00";
    QTest::newRow("5.00 off") << 1 << qint64(500) << "5.00"
                              << "5.00"
                              << "95.00";
    // A figure typed without its leading zero reads the same as 0.35.
    QTest::newRow("0.35 off") << 1 << qint64(35) << "0.35"
                              << ".35"
                              << "99.65";
    QTest::newRow("nothing off") << 1 << qint64(0) << "0.00"
                                 << "0"
                                 << "100.00";
}

// A discount loaded from a record has to behave exactly like one typed at the till, in what it
// shows, what it takes off and what it gives back to be stored.
void TestPricing::billDiscountOfARecord()
{
    QFETCH(int, mode);
    QFETCH(qint64, held);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, dueOf100);
    const BillDiscount d = mode == 1 ? BillDiscount::ofAmount(Money::fromFen(held))
                                     : BillDiscount::ofRate(Rate::fromBasisPoints(held));
    // A figure held is typed, even a zero one: the input shows it.
    QVERIFY(!d.isEmpty());
    QCOMPARE(d.mode(), mode);
    QCOMPARE(d.exactFigure().text(2), shown);
    // Equality goes by mode and value, not by the text: "95" typed equals 9500 basis points held,
    // though the held one is shown as "95.00".
    QCOMPARE(d, BillDiscount::read(mode, typed));
    QCOMPARE(d.applyTo(UnitPrice::of(Money::fromFen(10000))).text(2), dueOf100);
    if (mode == 1)
        QCOMPARE(d.amount(), Money::fromFen(held));
    else
        QCOMPARE(d.rate(), Rate::fromBasisPoints(held));
}

// The base is the amount of the lines that earn points, the total that of the whole bill. With an
// amount off, the base loses base x off / total: 10 - 10 x 30 / 10 = -20 in the row where the
// discount is above the total. A sale reports that figure, a return stops at 0.
void TestPricing::pointsCutOnEachRoad_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<qint64>("totalFen");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("rule");
    QTest::addColumn<qint64>("sale");
    QTest::addColumn<qint64>("refund");

    QTest::newRow("no discount") << 99.9 << qint64(9990) << 0 << "" << 10.0 << qint64(9)
                                 << qint64(9);
    // 21.51 at 4.649 % is 0.9999999: the sale reads it to six decimals and earns a point,
    // the return takes none back.
    QTest::newRow("a hair under a point")
        << 21.51 << qint64(2151) << 0 << "4.649" << 1.0 << qint64(1) << qint64(0);
    // 24 at 50 % is 12, per 2: 6 on either road.
    QTest::newRow("rate 50") << 24.0 << qint64(2400) << 0 << "50" << 2.0 << qint64(6) << qint64(6);
    // 100 less its share of 20 over 600: 96.67, per 10: 9.
    QTest::newRow("amount 20 off 600")
        << 100.0 << qint64(60000) << 1 << "20" << 10.0 << qint64(9) << qint64(9);
    // An amount above the total: the sale shows the points it would lose, the return
    // takes nothing back.
    QTest::newRow("amount above the total")
        << 10.0 << qint64(1000) << 1 << "30" << 1.0 << qint64(-20) << qint64(0);
    // With a total of 0 the share cannot be worked out, and the answer is 0 points rather than the
    // full base of 10.
    QTest::newRow("nothing to share over")
        << 10.0 << qint64(0) << 1 << "5" << 1.0 << qint64(0) << qint64(0);
    QTest::newRow("no rule") << 10.0 << qint64(1000) << 0 << "" << 0.0 << qint64(0) << qint64(0);
}

// The same figures go through both cuts side by side, since a sale and its return differ only in
// rounding and in how they treat a negative result. A change to one cut must not shift the other
// unnoticed.
void TestPricing::pointsCutOnEachRoad()
{
    QFETCH(double, base);
    QFETCH(qint64, totalFen);
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(double, rule);
    QFETCH(qint64, sale);
    QFETCH(qint64, refund);
    const BillDiscount d = BillDiscount::read(mode, input);
    const Money total = Money::fromFen(totalFen);
    QCOMPARE(BillPoints::earned(base, total, d, rule, BillPoints::Cut::Sale), sale);
    QCOMPARE(BillPoints::earned(base, total, d, rule, BillPoints::Cut::Return), refund);
}

// A line without a product takes its discount from the member: 2000 fen are 20.00, and 85 % of
// that is 17.00. The remark names the member discount, so the lower price does not read as a
// change by hand.
void TestPricing::noCodeLineTakesMemberRate()
{
    TestBill bill;
    bill.bindMember(85);
    SalePricing::Outcome out =
        SalePricing::addNoCodeLine(bill.bill, bill.state, Money::fromFen(2000), true);
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("85.00"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("17.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【会员折扣】"));
    // A no-code line has no stock to count. It shows -1 here, and typing a larger count on such a
    // line gives no stock warning.
    QCOMPARE(bill.cell(0, Col::CurStoreCount), QStringLiteral("-1"));
    QCOMPARE(bill.cell(0, Col::ProductName), QStringLiteral("无码收银"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("17.00"));

    // The same price again is a second line; a guest's line has no discount.
    bill.state.clientId.clear();
    // Clearing the client id is not enough to make the bill a guest's: the rate is held separately
    // in the state and has to go back to 100 as well.
    bill.state.clientDiscountRate = Rate::fromPercent(100);
    // Unlike two scans of one barcode, equal no-code prices are not gathered in one line. The
    // first line keeps the member's price, so the total is 17.00 + 20.00 = 37.00.
    out = SalePricing::addNoCodeLine(bill.bill, bill.state, Money::fromFen(2000), true);
    QCOMPARE(bill.lines(), 2);
    QCOMPARE(bill.cell(1, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(1, Col::Remark), QString());
    QCOMPARE(out.totals.total.text(), QStringLiteral("37.00"));
}

// Large figures must be written out in full. Qt's default number format keeps six significant
// digits and would turn 1000000 into 1e+06 and the stock of 2345678 into 2.34568e+06.
void TestPricing::lineFormatsKeepEveryDigit()
{
    TestBill bill;
    const SalePricing::Product p =
        product(QStringLiteral("P1"), QStringLiteral("690001"), 1000000, {}, 2345678);
    bill.state.isAllowNegativeInventory = 1;
    const SalePricing::Outcome out = bill.add(p);
    QCOMPARE(bill.cell(0, Col::Price), QStringLiteral("1000000.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("1000000.00"));
    QCOMPARE(bill.cell(0, Col::CurStoreCount), QStringLiteral("2345678"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("1000000.00"));
    QCOMPARE(bill.cell(0, Col::Ordinal), QStringLiteral("1"));
    QCOMPARE(bill.cell(0, Col::CanPoint), QStringLiteral("1"));
    QCOMPARE(bill.cell(0, Col::FullProporAmt), QString());
}

// Removing lines covers three cases in turn: one from the middle, the last of several, and the
// only one left. Just the third empties the bill and so resets the offer that the first product
// brought in.
void TestPricing::removeLineRenumbersAndForgetsOffer()
{
    TestBill bill;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 60,
                     offer(QStringLiteral("HD9"), 100, 20, 0, 2)));
    bill.add(product(QStringLiteral("P2"), QStringLiteral("690002"), 50));
    bill.add(product(QStringLiteral("P3"), QStringLiteral("690003"), 5));
    QCOMPARE(bill.state.fullReduDisType, 2);

    // The bill holds its lines only (the table keeps its empty rows by itself).
    SalePricing::Outcome out = SalePricing::removeLine(bill.bill, bill.state, 1);
    QCOMPARE(bill.bill.rows(), 2);
    QCOMPARE(bill.lines(), 2);
    // Ordinals are numbered again from 1 without a gap, while the barcodes show that the right
    // line went.
    QCOMPARE(bill.column(Col::Ordinal), (QStringList{"1", "2"}));
    QCOMPARE(bill.column(Col::BarCode), (QStringList{"690001", "690003"}));
    QCOMPARE(out.currentRow, 1); // the former third line
    QCOMPARE(out.totals.total.text(), QStringLiteral("65.00"));

    out = SalePricing::removeLine(bill.bill, bill.state, 1);
    QCOMPARE(out.currentRow, 0); // the last line went: the one above
    out = SalePricing::removeLine(bill.bill, bill.state, 0);
    // With the last line gone the offer's type and threshold must go too, or the next customer's
    // bill would start with them.
    QVERIFY(out.billEmptied);
    QCOMPARE(bill.bill.rows(), 0);
    QCOMPARE(bill.state.fullReduDisType, 0);
    QCOMPARE(bill.state.fullReduFullAmt, Money::fromFen(0));
    QCOMPARE(out.totals.total.text(), QStringLiteral("0.00"));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("0.00"));
    QVERIFY(out.totals.reductionBadge.isEmpty());
}

// Clearing has to reset more than the rows: the offer, the coupon ids and the gift map live in the
// state and would otherwise reach into the next sale.
void TestPricing::clearLinesForgetsTheBill()
{
    TestBill bill;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 60,
                     offer(QStringLiteral("HD9"), 50, 10, 0, 2)));
    bill.add(product(QStringLiteral("P2"), QStringLiteral("690002"), 50));
    // Set by hand, so that the later check for an empty list has something to prove.
    bill.state.couponEffectIds = QStringLiteral("HD2,");

    SalePricing::clearLines(bill.bill, bill.state);
    QCOMPARE(bill.bill.rows(), 0);
    QCOMPARE(bill.lines(), 0);
    QCOMPARE(bill.cell(0, Col::ProductId), QString());
    QCOMPARE(bill.state.fullReduDisType, 0);
    QVERIFY(bill.state.couponEffectIds.isEmpty());
    QVERIFY(bill.state.giftLineMap.isEmpty());

    // A sale after the clearing shows what is really forgotten: numbering starts at 1 again, the
    // total is that of the new product alone, and no reduction is taken off.
    const SalePricing::Outcome out =
        bill.add(product(QStringLiteral("P3"), QStringLiteral("690003"), 7));
    QCOMPARE(bill.column(Col::Ordinal), QStringList{"1"});
    QCOMPARE(out.totals.total.text(), QStringLiteral("7.00"));
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(0));
}

// The line editor sends a whole line at once, and the mark depends on whether this edit changed
// the discount. That differs from typing into a cell, where a return to the usual price is what
// removes the mark.
void TestPricing::lineEditorMark()
{
    TestBill bill;
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 10));
    // Stands in for the editor: from a count and a rate it fills in a consistent edit for row 0.
    // The divisions by 10 hold only for the list price of 10: a rate of 80 gives 8 a unit, and
    // with a count of 3 an amount of 24.
    const auto editorSends = [&](double count, double discount) {
        SalePricing::LineEdit edit;
        edit.row = 0;
        edit.count = Quantity::fromDouble(count);
        edit.salePrice = UnitPrice::of(Money::fromYuan(10));
        edit.discount = Rate::fromPercent(discount);
        edit.afterPrice = Money::fromYuan(discount / 10);
        edit.amount = Money::fromYuan(count * discount / 10);
        return SalePricing::applyLineEdit(bill.bill, bill.state, edit);
    };
    SalePricing::Outcome out = editorSends(1, 90);
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【有改动】"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("9.00"));
    editorSends(1, 80);
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【有改动】"));
    // The rate was already 80 before this edit. The line still sells at 8.00 against a list price
    // of 10, yet the mark goes, because only the count is new.
    out = editorSends(3, 80); // only the count: the mark goes
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("3.000"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("24.00"));
}

// Supplies main() for the test program. The class with Q_OBJECT is declared in a .cpp file, so the
// moc output has to be included after it, or its meta-object code would be missing when linking.
QTEST_MAIN(TestPricing)
#include "tst_pricing.moc"
