// Gift activities over bills: the sets of a group counted from the lines, gift lines at
// 0 split off and merged back as the counts change, members' prices for the rest, a
// coupon-bound activity, and barcodes the bill does not hold.

#include "pricingbill.h"

#include "sale/commaids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace pricingtest;

namespace {

struct GroupItem
{
    QString barCode;
    int saleCount;
    int productType; // 2 a gift item
};

// A product record's gift groups: the text the line keeps (the record's compact JSON) and
// the groups read from it.
struct Group
{
    QString text;
    SalePricing::GiftGroups groups;
};

Group activityGroup(const QString &groupId, const QList<GroupItem> &items)
{
    QStringList barCodes;
    QJsonArray list;
    Group g;
    for (const GroupItem &i : items) {
        if (!barCodes.contains(i.barCode))
            barCodes.append(i.barCode);
        list.append(QJsonObject{
            {"BarCode", i.barCode}, {"SaleCount", i.saleCount}, {"ProductType", i.productType}});
        g.groups.items[groupId].append({i.barCode, double(i.saleCount), i.productType == 2});
    }
    const QString members = barCodes.join(QLatin1Char(','));
    const QJsonObject group{
        {"GiftList", QJsonArray{QJsonObject{{"GroupId", groupId}, {"ProductList", members}}}},
        {"ProductList", QJsonObject{{groupId, list}}}};
    g.text = QString::fromUtf8(QJsonDocument(group).toJson(QJsonDocument::Compact));
    g.groups.entries.append({groupId, members});
    return g;
}

// The promotion of a product of gift activity `activity`; `role` 2 marks it as taking
// part as a gift.
Promo giftPromo(const QString &activity, int role)
{
    return promo(4).activity(activity).role(role).effect(1);
}

SalePricing::Product giftProduct(const QString &id, const QString &barCode, double price,
                                 const Group &group, const SalePricing::Promotion &promotion)
{
    SalePricing::Product p = product(id, barCode, price, promotion, 1000000);
    p.line.activityGroup = group.text;
    p.line.giftGroups = group.groups;
    return p;
}

SalePricing::Product giftProduct(const QString &id, const QString &barCode, double price,
                                 const QString &activity, const Group &group, int role)
{
    return giftProduct(id, barCode, price, group, giftPromo(activity, role));
}

// Buy two, get one of the same product, 5.00 each.
const Group kSameProductGroup = activityGroup("G1", {{"6900B", 2, 1}, {"6900B", 1, 2}});

SalePricing::Product sameProductDeal(const SalePricing::Promotion &promotion = giftPromo("HD4", 2))
{
    return giftProduct("PB", "6900B", 5, kSameProductGroup, promotion);
}

void scan(TestBill &bill, const SalePricing::Product &p, int times)
{
    for (int i = 0; i < times; ++i)
        QVERIFY(bill.add(p).applied);
}

} // namespace

class TestGifts : public QObject
{
    Q_OBJECT

private slots:
    void buyTwoGetOne_data();
    void buyTwoGetOne();
    void removingTheBoughtPartEndsTheGift();
    void separateGiftProduct();
    void unknownBarcodeTouchesNoOtherLine();
    void restAtMemberDiscount();
    void memberPriceWithEveryDigit();
    void couponBoundActivity();
    void billWithoutGifts();
};

void TestGifts::buyTwoGetOne_data()
{
    QTest::addColumn<int>("scans");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("total");

    QTest::newRow("1") << 1 << QStringList{"1.000"} << "5.00";
    QTest::newRow("2 yields no gift") << 2 << QStringList{"2.000"} << "10.00";
    QTest::newRow("3") << 3 << QStringList{"2.000", "1.000"} << "10.00";
    QTest::newRow("6") << 6 << QStringList{"4.000", "2.000"} << "20.00";
    QTest::newRow("7") << 7 << QStringList{"5.000", "2.000"} << "25.00";
    QTest::newRow("9") << 9 << QStringList{"6.000", "3.000"} << "30.00";
}

void TestGifts::buyTwoGetOne()
{
    QFETCH(int, scans);
    QFETCH(QStringList, counts);
    QFETCH(QString, total);
    TestBill bill;
    scan(bill, sameProductDeal(), scans);

    QCOMPARE(bill.column(Col::Quantity), counts);
    QCOMPARE(bill.column(Col::Ordinal).size(), counts.size());
    const SalePricing::Outcome out = SalePricing::calTotalAmt(bill.bill, bill.state);
    QCOMPARE(out.totals.total.text(), total);
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("5.00"));
    if (counts.size() == 2) {
        QCOMPARE(bill.cell(1, Col::Remark), QStringLiteral("【赠品】"));
        QCOMPARE(bill.cell(1, Col::AfterDiscountPrice), QStringLiteral("0.00"));
        QCOMPARE(bill.cell(1, Col::Amount), QStringLiteral("0.00"));
        QCOMPARE(bill.cell(1, Col::DiscountRate), QStringLiteral("0.00"));
        QCOMPARE(bill.cell(1, Col::ActivityPriceType), QStringLiteral("3"));
        QCOMPARE(bill.column(Col::Ordinal), (QStringList{"1", "2"}));
        QCOMPARE(bill.column(Col::IsMeetActivity), (QStringList{"1", "1"}));
    }
}

void TestGifts::removingTheBoughtPartEndsTheGift()
{
    TestBill bill;
    scan(bill, sameProductDeal(), 7);
    const SalePricing::Outcome out = SalePricing::removeLine(bill.bill, bill.state, 0);
    // Two left: no set, so no gift; the line is an ordinary line again.
    QCOMPARE(bill.column(Col::Quantity), QStringList{"2.000"});
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("10.00"));
}

void TestGifts::separateGiftProduct()
{
    // Buy 2 noodles, get 1 tea: 5 noodles and 3 teas give 2 sets.
    const Group group = activityGroup("G1", {{"6900A", 2, 1}, {"6900G", 1, 2}});
    TestBill bill;
    scan(bill, giftProduct("PA", "6900A", 4.5, "HD1", group, 1), 5);
    scan(bill, giftProduct("PG", "6900G", 3.5, "HD1", group, 2), 3);

    QCOMPARE(bill.column(Col::BarCode), (QStringList{"6900A", "6900G", "6900G"}));
    QCOMPARE(bill.column(Col::Quantity), (QStringList{"5.000", "1.000", "2.000"}));
    QCOMPARE(bill.column(Col::Remark), (QStringList{"", "", "【赠品】"}));
    QCOMPARE(bill.column(Col::Amount), (QStringList{"22.50", "3.50", "0.00"}));
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.total.text(),
             QStringLiteral("26.00"));

    // One tea less: 2 teas, still 2 sets, no ordinary tea left.
    SalePricing::removeLine(bill.bill, bill.state, 1);
    QCOMPARE(bill.column(Col::Quantity), (QStringList{"5.000", "2.000"}));
    QCOMPARE(bill.column(Col::Remark), (QStringList{"", "【赠品】"}));
}

void TestGifts::unknownBarcodeTouchesNoOtherLine()
{
    // The group's first item is a gift the bill does not hold.
    const Group group = activityGroup("G1", {{"6900X", 1, 2}, {"6900A", 2, 1}, {"6900G", 1, 2}});
    TestBill bill;
    bill.add(product("P0", "690000", 10)); // row 0, no activity
    scan(bill, giftProduct("PA", "6900A", 4.5, "HD1", group, 1), 2);
    scan(bill, giftProduct("PG", "6900G", 3.5, "HD1", group, 2), 1);

    QCOMPARE(bill.cell(0, Col::RelateActivityId), QString());
    QCOMPARE(bill.cell(0, Col::IsHaveClientPrice), QStringLiteral("0"));
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("10.00"));
    QCOMPARE(bill.column(Col::Remark), (QStringList{"", "", "【赠品】"}));
}

void TestGifts::restAtMemberDiscount()
{
    // Member 90, stacking forbidden: 7 make 2 sets of 3; the one left over gets the
    // member's discount on a line of its own, the sets stay at the list price.
    TestBill bill;
    bill.bindMember(90);
    scan(bill, sameProductDeal(), 7);
    QCOMPARE(bill.column(Col::Quantity), (QStringList{"4.000", "1.000", "2.000"}));
    QCOMPARE(bill.column(Col::DiscountRate), (QStringList{"100.00", "90.00", "0.00"}));
    QCOMPARE(bill.column(Col::Remark), (QStringList{"", "【会员折扣】", "【赠品】"}));
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.total.text(),
             QStringLiteral("24.50"));

    // One more: 8 is still 2 sets, now with 2 at the member's discount.
    scan(bill, sameProductDeal(), 1);
    QCOMPARE(bill.column(Col::Quantity), (QStringList{"4.000", "2.000", "2.000"}));
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.total.text(),
             QStringLiteral("29.00"));
}

void TestGifts::memberPriceWithEveryDigit()
{
    TestBill bill;
    bill.bindMember(100);
    const Group group = activityGroup("G1", {{"6900M", 3, 1}, {"6900M", 1, 2}});
    scan(bill,
         giftProduct("PM", "6900M", 1300000, group, giftPromo("HD2", 2).memberPrice(1234567.5)), 1);
    SalePricing::judgeGiftProduct(bill.bill, bill.state);
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("1234567.50"));
    QCOMPARE(bill.cell(0, Col::Remark), QStringLiteral("【会员价】"));
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.total.text(),
             QStringLiteral("1234567.50"));
}

void TestGifts::couponBoundActivity()
{
    SalePricing::Product p = sameProductDeal(giftPromo("HD4", 2).couponBound(true).effect(0));
    p.line.couponId = QStringLiteral("HD4");
    TestBill bill;
    scan(bill, p, 3);
    // Met, but its coupon is not bound: no gift yet.
    QCOMPARE(bill.column(Col::Quantity), QStringList{"3.000"});
    QVERIFY(CommaIds::contains(bill.state.giftActivityIds, "HD4"));
    QCOMPARE(bill.cell(0, Col::IsMeetActivity), QStringLiteral("1"));

    SalePricing::bindCoupons(bill.bill, bill.state, {{QStringLiteral("HD4"), true}});
    QCOMPARE(bill.column(Col::Quantity), (QStringList{"2.000", "1.000"}));
    QCOMPARE(bill.cell(1, Col::Remark), QStringLiteral("【赠品】"));
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.total.text(),
             QStringLiteral("10.00"));

    SalePricing::bindCoupons(bill.bill, bill.state, {{QStringLiteral("HD4"), false}});
    QCOMPARE(bill.column(Col::Quantity), QStringList{"3.000"});
    QCOMPARE(bill.cell(0, Col::Remark), QString());
    QCOMPARE(SalePricing::calTotalAmt(bill.bill, bill.state).totals.total.text(),
             QStringLiteral("15.00"));
}

void TestGifts::billWithoutGifts()
{
    TestBill bill;
    bill.add(product("P0", "690000", 10));
    bill.state.giftActivityIds = QStringLiteral("HD4,");
    const QStringList before = bill.snapshot();
    SalePricing::judgeGiftProduct(bill.bill, bill.state);
    QCOMPARE(bill.snapshot(), before);
    QVERIFY(bill.state.giftActivityIds.isEmpty());
}

QTEST_MAIN(TestGifts)
#include "tst_gifts.moc"
