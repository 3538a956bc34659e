// Coupon-bound activities: binding swaps the parked discount onto the line, unbinding
// swaps it back; ids are whole ids; a later line of a bound activity is covered too.

#include "pricingbill.h"

#include <QtTest>

using namespace pricingtest;

namespace {

// Builds a product priced at 10 whose type 3 discount needs a coupon. With effect(0) the line
// starts at 100.00 and the discount, 80 unless given, waits in the hidden columns until
// bindCoupons brings it out.
SalePricing::Product couponLine(const QString &id, const QString &barCode, const QString &activity,
                                double rate = 80)
{
    return product(id, barCode, 10,
                   promo(3).rate(rate).activity(activity).couponBound(true).effect(0));
}

// The coupon dialog's change of one activity: type 1 binds it, any other unbinds it.
QList<SalePricing::CouponBinding> coupons(const QString &activity, int type)
{
    return {SalePricing::CouponBinding{activity, type == 1}};
}

} // namespace

// Qt Test runs the private slots one by one, and each test builds its own TestBill, so no bill
// state passes between them. wholeIdsOnly runs once per row of wholeIdsOnly_data, which it finds
// by the _data suffix.
class TestPricingCoupons : public QObject
{
    Q_OBJECT

private slots:
    void bindAndUnbindSwap();
    void memberFoldedOnBind();
    void wholeIdsOnly_data();
    void wholeIdsOnly();
    void emptyIdTouchesNothing();
    void laterLineOfBoundActivity();
    void unbindingDropsChosenTickets();
};

void TestPricingCoupons::bindAndUnbindSwap()
{
    TestBill bill;
    bill.add(couponLine("P1", "690001", "HD2"));
    // The same product again raises the count of row 0 instead of adding a row, so the totals
    // below are twice the unit price.
    bill.add(couponLine("P1", "690001", "HD2")); // count 2
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    // Taken before the first binding so that the end of the test can prove a bind followed by an
    // unbind restores the snapshot in full.
    const QStringList before = bill.snapshot();

    SalePricing::Outcome out = SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 1));
    // The swap goes both ways: the parked 80 becomes the visible rate and the former 100 moves to
    // the hidden column. The price follows as 10 × 0.80 = 8.00, and two pieces make 16.00.
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("16.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(bill.cell(0, Col::HideDiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(0, Col::HideRemark), QString());
    QCOMPARE(bill.cell(0, Col::ActivityIsEffect), QStringLiteral("1"));
    // Ids in effect are kept as one string with a comma after each id, the last one included.
    QCOMPARE(bill.state.couponEffectIds, QStringLiteral("HD2,"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("16.00"));

    // Binding again leaves an effective line alone.
    SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 1));
    // A second swap would put the parked 100.00 back on the line, so ActivityIsEffect has to guard
    // against binding twice.
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("80.00"));

    // Type 2 makes the binding false, so the two sets of columns change places again and the total
    // returns to 2 × 10 = 20.00.
    out = SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 2));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(bill.cell(0, Col::HideDiscountRate), QStringLiteral("80.00"));
    QCOMPARE(bill.cell(0, Col::HideRemark), QStringLiteral("【限时折扣】"));
    QCOMPARE(bill.state.couponEffectIds, QString());
    QCOMPARE(out.totals.total.text(), QStringLiteral("20.00"));
    QCOMPARE(bill.snapshot(), before);
}

void TestPricingCoupons::memberFoldedOnBind()
{
    TestBill bill;
    // The second argument is the fold flag: 1 lets the member's rate be multiplied with an
    // activity's rate.
    bill.bindMember(90, 1);
    bill.add(couponLine("P1", "690001", "HD2"));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("90.00"));

    SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 1));
    // Folding multiplies the two rates: 0.90 × 0.80 = 0.72, so 10 becomes 7.20. The remark then
    // names both parts with their own rates.
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("72.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【会员折扣90.00%】【限时折扣80.00%】"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("7.20"));

    // Unbinding under the member gives the member's own discount.
    SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 2));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【会员折扣】"));
}

// The first three columns describe the line present at binding time, the last two a line added
// afterwards. Column names must match the QFETCH names in wholeIdsOnly.
void TestPricingCoupons::wholeIdsOnly_data()
{
    QTest::addColumn<QString>("lineActivity");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("laterActivity");
    QTest::addColumn<QString>("laterRate");

    // 12 is a prefix of 123, so a substring match would wrongly bind the line. With no line of
    // activity 12 on the bill, the binding is not remembered either, and a later line of 12 stays
    // at 100.00.
    QTest::newRow("12 does not bind 123") << "123"
                                          << "12"
                                          << "100.00"
                                          << "12"
                                          << "100.00";
    QTest::newRow("123 does not bind 12") << "12"
                                          << "123"
                                          << "100.00"
                                          << "123"
                                          << "100.00";
    // The reverse lookup: the remembered string holds "123,", and searching it for 12 as plain
    // text would give a false hit.
    QTest::newRow("123 bound, a later 12 is not") << "123"
                                                  << "123"
                                                  << "80.00"
                                                  << "12"
                                                  << "100.00";
    // The positive case, showing that the later line does get its 80.00 when the ids are equal.
    QTest::newRow("12 bound, a later 12 is") << "12"
                                             << "12"
                                             << "80.00"
                                             << "12"
                                             << "80.00";
}

void TestPricingCoupons::wholeIdsOnly()
{
    QFETCH(QString, lineActivity);
    QFETCH(QString, bound);
    QFETCH(QString, rate);
    QFETCH(QString, laterActivity);
    QFETCH(QString, laterRate);
    TestBill bill;
    bill.add(couponLine("P1", "690001", lineActivity));
    SalePricing::bindCoupons(bill.bill, bill.state, coupons(bound, 1));
    QCOMPARE(bill.cell(0, Col::DiscountRate), rate);

    // A line added later is covered only by a coupon of its own activity.
    bill.add(couponLine("P2", "690002", laterActivity));
    QCOMPARE(bill.cell(1, Col::DiscountRate), laterRate);
}

void TestPricingCoupons::emptyIdTouchesNothing()
{
    TestBill bill;
    // A line without an activity whose hidden columns hold something.
    bill.add(product("P1", "690001", 10));
    // The 50.00 is a marker. If an empty id matched this line's empty activity, the swap would
    // bring 50.00 into the visible rate and the snapshot would differ.
    bill.bill.set(0, Col::HideDiscountRate, QStringLiteral("50.00"));
    const QStringList before = bill.snapshot();
    SalePricing::bindCoupons(
        bill.bill, bill.state,
        QList<SalePricing::CouponBinding>{{QString(), true}, {QStringLiteral("  "), true}});
    QCOMPARE(bill.snapshot(), before);
    QCOMPARE(bill.state.couponEffectIds, QString());

    // A product without an activity is not re-bound by the bill's coupons.
    bill.state.couponEffectIds = QStringLiteral("HD2,,");
    bill.add(product("P2", "690002", 10));
    QCOMPARE(bill.cell(1, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(bill.cell(1, Col::ActivityIsEffect), QStringLiteral("0"));
}

void TestPricingCoupons::laterLineOfBoundActivity()
{
    TestBill bill;
    bill.add(couponLine("P1", "690001", "HD2"));
    SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 1));
    // A different rate, 70, shows that the later line takes its own discount and not the 80 of the
    // first line.
    bill.add(couponLine("P2", "690002", "HD2", 70));
    QCOMPARE(bill.cell(1, Col::DiscountRate), QStringLiteral("70.00"));
    QCOMPARE(bill.cell(1, Col::ActivityIsEffect), QStringLiteral("1"));
    // The id is appended once more for the later line, so the string can hold duplicates.
    // Unbinding must therefore remove each copy; one left behind would keep the activity in effect
    // for lines added later.
    QCOMPARE(bill.state.couponEffectIds, QStringLiteral("HD2,HD2,"));

    // One unbind takes the id off for every line.
    SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 2));
    QCOMPARE(bill.column(Col::DiscountRate), (QStringList{"100.00", "100.00"}));
    QCOMPARE(bill.state.couponEffectIds, QString());
}

void TestPricingCoupons::unbindingDropsChosenTickets()
{
    TestBill bill;
    bill.add(couponLine("P1", "690001", "HD2"));
    SalePricing::bindCoupons(bill.bill, bill.state, coupons("HD2", 1));
    auto ticket = [](const char *activityId, bool chosen, int no) {
        ChosenCoupon c;
        c.activityId = QString::fromLatin1(activityId);
        c.chosen = chosen;
        c.no = no;
        return c;
    };
    // The HD2 tickets sit between two others, one chosen and one not, so the test covers removal
    // from the middle of the list and both values of chosen.
    bill.state.chosenCoupons = {ticket("HD7", true, 0), ticket("HD2", true, 1),
                                ticket("HD2", false, 2), ticket("HD8", false, 3)};
    // Removing the line of the activity drops its coupons and their effect.
    SalePricing::removeLine(bill.bill, bill.state, 0);
    QCOMPARE(bill.state.chosenCoupons.size(), 2);
    QCOMPARE(bill.state.chosenCoupons.at(0).activityId, QStringLiteral("HD7"));
    QCOMPARE(bill.state.chosenCoupons.at(1).activityId, QStringLiteral("HD8"));
    // HD8 had no 3 and now has 1: after the HD2 tickets go, the remaining ones are renumbered from
    // 0 to match their place in the list.
    QCOMPARE(bill.state.chosenCoupons.at(1).no, 1);
}

// Generates the main function that runs the class. The .moc include after it is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPricingCoupons)
#include "tst_pricing_coupons.moc"
