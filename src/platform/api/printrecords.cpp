/*
 * Writes print jobs as plain JSON records: a fixed sample sale for the test page and the slip of
 * an earned coupon, told apart by BillType 1 and 4. Each job carries its print settings in
 * PrintSet, which the test page builds from the page's state and the coupon takes from the caller.
 * The sample's two lines come from a shared helper, while its totals are constants that have to
 * agree with them. The stored-value switch is also worked out here, for receipts of real sales.
 */
#include "api/printrecords.h"

#include "UserLoginInfo.h"
#include "settings/shopsettings.h"

#include <QJsonArray>

namespace PrintRecords {

namespace {

// One piece at the full rate of 100 with nothing taken off, so the unit prices and the line
// amounts are all the same figure, 1999 for the first product. With another SaleCount, SaleAmt and
// AfterAmt would have to be the price times the count.
QJsonObject sampleLine(const QString &name, int price, const QString &productId)
{
    return QJsonObject{
        {QStringLiteral("ProductName"), name},    {QStringLiteral("SalePrice"), price},
        {QStringLiteral("SaleCount"), 1},         {QStringLiteral("SaleAmt"), price},
        {QStringLiteral("DiscountRate"), 100},    {QStringLiteral("DiscountPrice"), price},
        {QStringLiteral("DiscountAmt"), 0},       {QStringLiteral("AfterPrice"), price},
        {QStringLiteral("AfterAmt"), price},      {QStringLiteral("PointRule"), 1},
        {QStringLiteral("ProductId"), productId}, {QStringLiteral("SaleRemark"), QString()},
        {QStringLiteral("UnitId"), QString()}};
}

} // namespace

QJsonObject testPageJob(const TestPage &page, const UserLoginInfo &session, bool chainEdition,
                        int isMemberStore)
{
    // The titles, the printer name and the width come from the page, the contact and the user from
    // the session, the rest is fixed. A width text other than "1", an empty one included, gives
    // WidthType 2.
    QJsonObject set{
        {QStringLiteral("BottomTitle"), page.bottomTitle},
        {QStringLiteral("BusiType"), 1},
        {QStringLiteral("ContactId"), session.ContactId},
        {QStringLiteral("CreateDate"), QStringLiteral("2015-06-11 10:32:06")},
        {QStringLiteral("CreateSource"), 0},
        {QStringLiteral("CreateUserId"), session.UserId},
        {QStringLiteral("Id"), QStringLiteral("5F3A2C71-0B8E-4D6A-9C14-7E2B90D4A6F3")},
        {QStringLiteral("IsDel"), 0},
        {QStringLiteral("IsEdit"), 1},
        {QStringLiteral("NowPrint"), 1},
        {QStringLiteral("PrintIP"), QString()},
        {QStringLiteral("PrintName"), page.printName},
        {QStringLiteral("SOBId"), QStringLiteral("A7C4E0B2-3D19-4F58-8B6E-21D0F9C73E45")},
        {QStringLiteral("TopTitle"), page.topTitle},
        {QStringLiteral("UpdateDate"), QStringLiteral("2015-06-10 13:41:18")},
        {QStringLiteral("UpdateSource"), 0},
        {QStringLiteral("UploadDate"), QStringLiteral("2015-06-10 13:42:55")},
        {QStringLiteral("UserId"), session.UserId},
        {QStringLiteral("WidthType"), page.widthText == QLatin1String("1") ? 1 : 2},
    };
    // Adds Field1 to Field12, each set to 1, to the print settings. It has to run before the job
    // is built, since the job takes a copy of the set as it then stands.
    for (int i = 1; i <= 12; ++i)
        set.insert(QStringLiteral("Field%1").arg(i), 1);

    // The totals are not summed from ProductList: 1999 + 5299 = 7298 stands by hand in SaleAmt,
    // DiscountAmt, FAReceAmt, ReceAmt and CashAmt, and ProductCount is 2 for two single pieces. A
    // change to a sample line has to be carried into these figures, or the printed page no longer
    // adds up.
    return QJsonObject{
        {QStringLiteral("AllIntegral"), 2000},
        {QStringLiteral("BankAmt"), 0},
        {QStringLiteral("BillType"), 1},
        {QStringLiteral("CashAmt"), 7298},
        {QStringLiteral("ClientBalance"), 200},
        {QStringLiteral("ClientCode"), QStringLiteral("VIPCLIENT007")},
        {QStringLiteral("ClientId"), QString()},
        {QStringLiteral("ContactId"), session.ContactId},
        {QStringLiteral("CreateDate"), QStringLiteral("2015-06-11 00:00:00")},
        {QStringLiteral("CreateUserId"), session.UserId},
        {QStringLiteral("DeviceId"), session.DeviceId},
        {QStringLiteral("DisAmt"), 0},
        {QStringLiteral("DiscountAmt"), 7298},
        {QStringLiteral("DiscountRate"), 100},
        {QStringLiteral("FAReceAmt"), 7298},
        {QStringLiteral("FractionAmt"), 0},
        {QStringLiteral("GivechangeAmt"), 0},
        {QStringLiteral("isOpenClientPayVal"), chainEdition ? 0 : isMemberStore},
        {QStringLiteral("OtherFee"), 0},
        {QStringLiteral("payType"), QStringLiteral("1")},
        {QStringLiteral("PreAmt"), 0},
        {QStringLiteral("ProductCount"), 2},
        {QStringLiteral("RavAmt"), 100},
        {QStringLiteral("ReceAmt"), 7298},
        {QStringLiteral("RemainPreAmt"), 0},
        {QStringLiteral("SaleAmt"), 7298},
        {QStringLiteral("SaleNo"), QStringLiteral("XSD201506111031")},
        {QStringLiteral("SaleRemark"), QString()},
        {QStringLiteral("SOBId"), session.SOBId},
        {QStringLiteral("TotalPoints"), 200},
        {QStringLiteral("Type"), 2},
        {QStringLiteral("UserId"), session.UserId},
        {QStringLiteral("PrintSet"), set},
        {QStringLiteral("ProductList"),
         QJsonArray{sampleLine(QStringLiteral("小米"), 1999,
                               QStringLiteral("0E6B3F92-4C1D-4A87-B5E0-93F2D61C8A04")),
                    sampleLine(QStringLiteral("苹果"), 5299,
                               QStringLiteral("D2819C5E-7F40-4B3A-A6D1-58E0C4B97F21"))}},
    };
}

QJsonObject couponJob(const CheckoutRules::EarnedCoupon &coupon, const QJsonObject &printSet)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    // The settings go in as the caller gave them. A date that is not valid formats to an empty
    // text, so BeginDate and EndDate are present in the job either way.
    return QJsonObject{
        {QStringLiteral("BillType"), 4},
        {QStringLiteral("ActivityName"), coupon.activityName},
        {QStringLiteral("BeginDate"), coupon.beginDate.toString(day)},
        {QStringLiteral("EndDate"), coupon.endDate.toString(day)},
        {QStringLiteral("CouponCode"), coupon.couponCode},
        {QStringLiteral("CouponDesc"), coupon.couponDesc},
        {QStringLiteral("PrintSet"), printSet},
    };
}

int storedValueSwitch()
{
    // The same rule as testPageJob() applies to its arguments, here with the current shop's own
    // values. In the chain edition the code is not even read.
    const ShopSettings &shop = ShopSettings::current();
    return shop.isChain() ? 0 : shop.configInt(QStringLiteral("IsMemberStore"));
}

} // namespace PrintRecords
