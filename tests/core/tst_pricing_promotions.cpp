// Promotions and member prices: each kind of promotion alone and with a member's rate,
// stacking allowed or not, as the line shows it; the promotion object as the server
// sends it; a member bound, edited and cleared on a bill.

#include "pricingbill.h"

#include <QtTest>

using namespace pricingtest;

// Most tests follow one of two paths: resolvePromotion turns a product and the bill's state into a
// line record that organizeData puts on the bill, or bill.add places the line and the member
// functions reprice it. Each test starts from a new TestBill. The two _data slots feed the tests
// of the same name.
class TestPricingPromotions : public QObject
{
    Q_OBJECT

private slots:
    void eachPromotion_data();
    void eachPromotion();
    void emptyPromotionKeepsTheProductsFlag();
    void wholeBillOfferKeptOnTheScreen();
    void chainEditionIsAlwaysInEffect();
    void couponBoundLineShowsMemberPrices_data();
    void couponBoundLineShowsMemberPrices();

    void memberBoundAndCleared();
    void memberOfRate100LeavesNoMemberPrice();
    void memberRateEditedInTheCard();
};

// Each row gives a promotion, a member and the fold flag, then the line expected for a product
// listed at 10. Values are streamed in column order and must have the column's exact type, which
// is why memberRate is written 0.0 and not 0.
void TestPricingPromotions::eachPromotion_data()
{
    QTest::addColumn<SalePricing::Promotion>("discountObj");
    // A negative value is a marker, not a rate: eachPromotion then lists the product at 0 and
    // binds no member.
    QTest::addColumn<double>("memberRate"); // 0: a guest
    QTest::addColumn<int>("fold");
    QTest::addColumn<int>("favType");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("remark");
    // The activity's own share of the discount, kept apart from the member's. It differs from rate
    // once the two are folded or when only the member's rate applies.
    QTest::addColumn<QString>("activityRate");

    const Promo special = promo(1).price(8);
    const Promo limited = promo(3).rate(80).activity("HD3").effect(1);
    const Promo gift = promo(4).activity("HD4").role(1).effect(1);
    const Promo full = offer(QStringLiteral("HD5"), 100, 10);
    const Promo memberPrice = promo(6).price(8);
    const Promo memberRate = promo(7).rate(90);
    const QString folded = QStringLiteral("【会员折扣90.00%】【限时折扣80.00%】");

    QTest::newRow("none") << promo(0) << 0.0 << 0 << 0 << "100.00"
                          << "10.00"
                          << ""
                          << "100.00";
    // The member's 90 does not reach this line even with folding on. Products made without a
    // promotion object do get the member's discount, as memberBoundAndCleared shows.
    QTest::newRow("none, member") << promo(0) << 90.0 << 1 << 0 << "100.00"
                                  << "10.00"
                                  << ""
                                  << "100.00";
    // An unknown type falls back to favType 0 instead of being carried onto the line.
    QTest::newRow("type 9 is none") << promo(9) << 0.0 << 0 << 0 << "100.00"
                                    << "10.00"
                                    << ""
                                    << "100.00";
    // The promotion gives a price and the rate is derived from it: 8 / 10 = 80.00.
    QTest::newRow("special price") << special << 0.0 << 0 << 1 << "80.00"
                                   << "8.00"
                                   << "【特价】"
                                   << "80.00";
    // A special price is final: the fold flag is set, yet the rate stays 80.00 and does not become
    // 0.90 × 0.80 = 72.00.
    QTest::newRow("special price, member, folding") << special << 90.0 << 1 << 1 << "80.00"
                                                    << "8.00"
                                                    << "【特价】"
                                                    << "80.00";
    // With a list price of 0 no rate can be derived from 8 / 0, so the rate stays 100.00 while the
    // price after discount is still 8.00. For such a line the price cannot be recomputed from the
    // rate.
    QTest::newRow("special price of a free product")
        << promo(1).price(8) << -1.0 << 0 << 1 << "100.00"
        << "8.00"
        << "【特价】"
        << "100.00";
    // Type 2 keeps its number in favType but changes neither price nor remark, and it also keeps
    // the member's 90 off the line.
    QTest::newRow("type 2") << promo(2) << 90.0 << 1 << 2 << "100.00"
                            << "10.00"
                            << ""
                            << "100.00";
    QTest::newRow("limited time") << limited << 0.0 << 0 << 3 << "80.00"
                                  << "8.00"
                                  << "【限时折扣】"
                                  << "80.00";
    // Without folding the activity's rate stands alone and the member's 90 is left out, in the
    // remark as well.
    QTest::newRow("limited time, member, no folding") << limited << 90.0 << 0 << 3 << "80.00"
                                                      << "8.00"
                                                      << "【限时折扣】"
                                                      << "80.00";
    // The folded rate is 0.90 × 0.80 = 72.00, so 10 becomes 7.20. activityRate stays 80.00, which
    // keeps the activity's part available when the member's rate changes.
    QTest::newRow("limited time, member, folding") << limited << 90.0 << 1 << 3 << "72.00"
                                                   << "7.20" << folded << "80.00";
    // A member rate of 100 has nothing to fold, so the remark keeps its short form instead of
    // listing both parts.
    QTest::newRow("limited time, member of 100, folding") << limited << 100.0 << 1 << 3 << "80.00"
                                                          << "8.00"
                                                          << "【限时折扣】"
                                                          << "80.00";
    QTest::newRow("gift activity") << gift << 0.0 << 0 << 4 << "100.00"
                                   << "10.00"
                                   << ""
                                   << "100.00";
    // The activity itself takes nothing off the price, so the whole 10.00 comes from the member:
    // rate 90.00 beside an activityRate of 100.00.
    QTest::newRow("gift activity, member, folding") << gift << 90.0 << 1 << 4 << "90.00"
                                                    << "9.00"
                                                    << "【会员折扣】"
                                                    << "100.00";
    // With folding off, the activity shuts out the member's rate although it gives no price
    // discount of its own. The line stays at 10.00.
    QTest::newRow("gift activity, member, no folding") << gift << 90.0 << 0 << 4 << "100.00"
                                                       << "10.00"
                                                       << ""
                                                       << "100.00";
    QTest::newRow("full reduction") << full << 0.0 << 0 << 5 << "100.00"
                                    << "10.00"
                                    << ""
                                    << "100.00";
    // Like the gift activity: the reduction does not show in the line's rate, and with folding on
    // the member's 90 applies alone.
    QTest::newRow("full reduction, member, folding") << full << 90.0 << 1 << 5 << "90.00"
                                                     << "9.00"
                                                     << "【会员折扣】"
                                                     << "100.00";
    QTest::newRow("member price, guest") << memberPrice << 0.0 << 0 << 6 << "100.00"
                                         << "10.00"
                                         << ""
                                         << "100.00";
    // The member price of 8 replaces the member's 90 percent, which would give 9.00. The two are
    // not multiplied to 7.20.
    QTest::newRow("member price, member") << memberPrice << 90.0 << 0 << 6 << "80.00"
                                          << "8.00"
                                          << "【会员价】"
                                          << "80.00";
    // The promotion's 90 and the member's 90 are not applied twice. Folding is on, yet the result
    // is 90.00 and not 81.00.
    QTest::newRow("member discount") << memberRate << 90.0 << 1 << 7 << "90.00"
                                     << "9.00"
                                     << "【会员折扣】"
                                     << "90.00";
}

void TestPricingPromotions::eachPromotion()
{
    QFETCH(SalePricing::Promotion, discountObj);
    QFETCH(double, memberRate);
    QFETCH(int, fold);
    QFETCH(int, favType);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, remark);
    QFETCH(QString, activityRate);

    TestBill bill;
    double price = 10;
    if (memberRate < 0) {
        price = 0; // the special price of a product listed at 0
    } else if (memberRate > 0) {
        // The member has to be in bill.state before resolvePromotion is called, because the
        // promotion is resolved against that state.
        bill.bindMember(memberRate, fold);
    }
    const SalePricing::Product record = SalePricing::resolvePromotion(
        product(QStringLiteral("P1"), QStringLiteral("690001"), price, discountObj), bill.state);
    QCOMPARE(record.line.favType, favType);

    // The record does not touch the table until this call, so the favType check above tests the
    // resolving step alone and the cells below test what the line shows.
    SalePricing::organizeData(bill.bill, bill.state, record.line);
    QCOMPARE(bill.cell(0, Col::FavType), QString::number(favType));
    QCOMPARE(bill.cell(0, Col::DiscountRate), rate);
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), after);
    QCOMPARE(bill.cell(0, Col::Remark), remark);
    QCOMPARE(bill.cell(0, Col::ActivityDiscountRate), activityRate);
}

void TestPricingPromotions::emptyPromotionKeepsTheProductsFlag()
{
    // An empty fetched list is no promotion; the product's own discount flag stands.
    TestBill bill;
    SalePricing::Product p = product(QStringLiteral("P1"), QStringLiteral("690001"), 10);
    // A default Promotion stands for the empty list. The line must then come out as type 0 at 100
    // with allowDiscount still true.
    p.promotion = SalePricing::Promotion();
    const SalePricing::Product record = SalePricing::resolvePromotion(p, bill.state);
    QCOMPARE(record.line.favType, 0);
    QCOMPARE(record.line.discountRate, 100.0);
    QCOMPARE(record.line.allowDiscount, true);
}

void TestPricingPromotions::wholeBillOfferKeptOnTheScreen()
{
    TestBill bill;
    // The returned record is dropped on purpose: resolving alone already writes the offer into
    // bill.state, before any line is added.
    SalePricing::resolvePromotion(product(QStringLiteral("P1"), QStringLiteral("690001"), 10,
                                          offer(QStringLiteral("HD1"), 100, 10, 1, 2)),
                                  bill.state);
    QCOMPARE(bill.state.fullReduDisType, 2);
    // Money counts in fen, so an offer of 100 is 10000 fen and its reduction of 10 is 1000 fen.
    QCOMPARE(bill.state.fullReduFullAmt, Money::fromFen(10000));
    QCOMPARE(bill.state.fullReduDisAmt, Money::fromFen(1000));
    QCOMPARE(bill.state.fullReduIsDouble, 1);

    // A later offer per activity changes the kind, not the amounts.
    const SalePricing::Product record =
        SalePricing::resolvePromotion(product(QStringLiteral("P2"), QStringLiteral("690002"), 10,
                                              offer(QStringLiteral("HD2"), 30, 5)),
                                      bill.state);
    // Only the kind follows the later offer, from 2 to 1. The amounts in the state still belong to
    // HD1 (10000 fen), while HD2's own threshold of 30 travels on the line record as 3000 fen.
    // Code that needs a per-activity amount must read it from the line.
    QCOMPARE(bill.state.fullReduDisType, 1);
    QCOMPARE(bill.state.fullReduFullAmt, Money::fromFen(10000));
    QCOMPARE(record.line.fullAmt, Money::fromFen(3000));
    QCOMPARE(record.line.meetActivity, 0);
}

void TestPricingPromotions::chainEditionIsAlwaysInEffect()
{
    TestBill bill;
    // With manyStores set, the coupon condition is dropped: the promotion comes in as coupon-bound
    // and not in effect, and the record leaves as not bound and in effect.
    bill.state.manyStores = true;
    const SalePricing::Product record = SalePricing::resolvePromotion(
        product(QStringLiteral("P1"), QStringLiteral("690001"), 10,
                promo(3).rate(70).activity("HD2").couponBound(true).effect(0)),
        bill.state);
    QCOMPARE(record.line.activityIsEffect, 1);
    QCOMPARE(record.line.bindCoupon, false);
    SalePricing::organizeData(bill.bill, bill.state, record.line);
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("70.00"));
    // Nothing is parked, because the 70.00 is already visible. A value here could be swapped onto
    // the line by a later binding.
    QCOMPARE(bill.cell(0, Col::HideDiscountRate), QString());
}

// While the coupon is not bound, the visible columns show what the customer gets without the
// activity. The rows go through the order of choice: member price first, then the member's rate,
// then the list price.
void TestPricingPromotions::couponBoundLineShowsMemberPrices_data()
{
    QTest::addColumn<double>("memberRate"); // 0: a guest
    QTest::addColumn<bool>("clientPrice");
    QTest::addColumn<bool>("allowDiscount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("remark");

    // The promotion carries a member price of 8, but a guest still pays 10.00.
    QTest::newRow("guest") << 0.0 << true << true << "100.00"
                           << "10.00"
                           << "";
    // Both member benefits are possible here, and the price of 8 wins over 10 × 0.90 = 9.00.
    QTest::newRow("member price") << 90.0 << true << true << "80.00"
                                  << "8.00"
                                  << "【会员价】";
    QTest::newRow("member discount") << 90.0 << false << true << "90.00"
                                     << "9.00"
                                     << "【会员折扣】";
    // allowDiscount false keeps the member's 90 off the visible line. The activity's 70.00 is
    // still parked, as the checks on the hidden columns show.
    QTest::newRow("not discountable") << 90.0 << false << false << "100.00"
                                      << "10.00"
                                      << "";
}

void TestPricingPromotions::couponBoundLineShowsMemberPrices()
{
    QFETCH(double, memberRate);
    QFETCH(bool, clientPrice);
    QFETCH(bool, allowDiscount);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, remark);
    TestBill bill;
    if (memberRate > 0)
        bill.bindMember(memberRate);
    Promo d = promo(3).rate(70).activity("HD2").couponBound(true).allow(allowDiscount);
    if (clientPrice)
        d.memberPrice(8);
    bill.add(product(QStringLiteral("P1"), QStringLiteral("690001"), 10, d));
    QCOMPARE(bill.cell(0, Col::DiscountRate), rate);
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), after);
    QCOMPARE(bill.cell(0, Col::Remark), remark);
    // The activity waits in the hidden columns for its coupon.
    QCOMPARE(bill.cell(0, Col::HidePrice), QStringLiteral("10.00"));
    QCOMPARE(bill.cell(0, Col::HideDiscountRate), QStringLiteral("70.00"));
    QCOMPARE(bill.cell(0, Col::HideRemark), QStringLiteral("【限时折扣】"));
}

void TestPricingPromotions::memberBoundAndCleared()
{
    TestBill bill;
    // The five lines are chosen so that a member affects only the first two. The special price,
    // the limited-time discount and the line that allows no discount must come through both steps
    // unchanged.
    bill.add(product("P0", "690000", 10));                    // plain
    bill.add(product("P1", "690001", 10, promo(6).price(8))); // member price
    bill.add(product("P2", "690002", 10, promo(1).price(7))); // special price
    bill.add(product("P3", "690003", 10, promo(3).rate(80).activity("HD3").effect(1)));
    bill.add(product("P4", "690004", 10, promo(0).allow(false))); // cigarettes
    QCOMPARE(bill.column(Col::AfterDiscountPrice),
             (QStringList{"10.00", "10.00", "7.00", "8.00", "10.00"}));

    bill.bindMember(90);
    // memberBound takes no rate of its own and reads the member from bill.state, so the member
    // must be set there first. It then reprices the lines already on the bill.
    SalePricing::Outcome out = SalePricing::memberBound(bill.bill, bill.state);
    QCOMPARE(bill.column(Col::DiscountRate),
             (QStringList{"90.00", "80.00", "70.00", "80.00", "100.00"}));
    // P0 takes the member's 90 percent and P1 its member price of 8. P3 stays at 80 percent
    // because no folding was asked for. The sum is 9 + 8 + 7 + 8 + 10 = 42.00.
    QCOMPARE(bill.column(Col::AfterDiscountPrice),
             (QStringList{"9.00", "8.00", "7.00", "8.00", "10.00"}));
    QCOMPARE(bill.column(Col::Remark),
             (QStringList{"【会员折扣】", "【会员价】", "【特价】", "【限时折扣】", ""}));
    QCOMPARE(out.totals.total.text(), QStringLiteral("42.00"));

    // Clearing also resets the member in bill.state, with the rate back at 100, so lines added
    // afterwards are priced for a guest. The total returns to 10 + 10 + 7 + 8 + 10 = 45.00.
    out = SalePricing::memberCleared(bill.bill, bill.state);
    QVERIFY(!bill.state.memberBound());
    QCOMPARE(bill.state.clientDiscountRate, Rate::fromPercent(100.0));
    QCOMPARE(bill.column(Col::DiscountRate),
             (QStringList{"100.00", "100.00", "70.00", "80.00", "100.00"}));
    QCOMPARE(bill.column(Col::Remark), (QStringList{"", "", "【特价】", "【限时折扣】", ""}));
    QCOMPARE(out.totals.total.text(), QStringLiteral("45.00"));
}

void TestPricingPromotions::memberOfRate100LeavesNoMemberPrice()
{
    TestBill bill;
    // A member at 100 percent is still a member and gets the member price of 8. Being bound
    // therefore cannot be judged by the rate alone.
    bill.bindMember(100);
    bill.add(product("P1", "690001", 10, promo(6).price(8)));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    // Clearing changes the rate from 100 to 100, so a shortcut for an unchanged rate would leave
    // the 8.00 on a guest's bill. The line has to be repriced all the same.
    const SalePricing::Outcome out = SalePricing::memberCleared(bill.bill, bill.state);
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("10.00"));
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(out.totals.total.text(), QStringLiteral("10.00"));
}

void TestPricingPromotions::memberRateEditedInTheCard()
{
    TestBill bill;
    bill.bindMember(90, 1);
    bill.add(product("P0", "690000", 10));
    // An activity rate of 90, equal to the member's, folds to 81.00 at first, so a rate edit has
    // to work from the stored parts of the discount.
    bill.add(product("P3", "690003", 10, promo(3).rate(90).activity("HD3").effect(1)));
    bill.add(product("P4", "690004", 10, promo(0).allow(false)));
    SalePricing::memberBound(bill.bill, bill.state);

    // The same rate changes nothing.
    QVERIFY(!SalePricing::memberRateChanged(bill.bill, bill.state, Rate::fromPercent(90)).applied);

    const SalePricing::Outcome out =
        SalePricing::memberRateChanged(bill.bill, bill.state, Rate::fromPercent(80));
    // P3 is refolded from the activity's own 90: 0.80 × 0.90 = 72.00. Multiplying the already
    // folded 81.00 by 0.80 would give 64.80. P4 allows no discount and stays at 100.00.
    QCOMPARE(bill.column(Col::DiscountRate), (QStringList{"80.00", "72.00", "100.00"}));
    QCOMPARE(bill.column(Col::Remark),
             (QStringList{"【会员折扣】", "【会员折扣80.00%】【限时折扣90.00%】", ""}));
    // The total is 8.00 + 7.20 + 10.00 = 25.20.
    QCOMPARE(out.totals.total.text(), QStringLiteral("25.20"));
}

QTEST_MAIN(TestPricingPromotions)
#include "tst_pricing_promotions.moc"
