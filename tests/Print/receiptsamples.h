/*
 * Builds sample print jobs as JSON objects, together with a cashier session to render them with.
 * The five job builders take the paper width as a raw QJsonValue and pass it to printSet(), whose
 * result goes into the job under "PrintSet"; a test can therefore feed in a number, a text or an
 * undefined value just as stored settings might hold it. The calls share no state and return fresh
 * values, so a caller may change its job freely. The golden receipt tests compare rendered bytes
 * of session() and sale(), so changing a printed value here also means changing the golden files.
 */
#pragma once

// Print jobs of every receipt kind, shaped as their producers hand them over, for the
// receipt tests, the print benchmark and the receipt preview.

#include "Print/receiptengine.h"
#include "UserLoginInfo.h"
#include "api/printrecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace ReceiptSamples {

// A single-store cashier "张三" (employee 0007) with two price decimals, no server.
inline ReceiptSession session()
{
    // homeDir is left at its default here. Tests that need a folder of their own for barcode
    // pictures set it on the returned copy before rendering.
    ReceiptSession s;
    s.userName = QStringLiteral("张三");
    s.loginName = QStringLiteral("demo@shop.local:0007");
    s.contactName = QStringLiteral("演示店铺");
    s.contactId = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
    s.userId = QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488");
    s.sobId = QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F");
    s.chainEdition = false;
    // The golden receipts are compared with output made under this cashier name and these two
    // decimals. testPageUnsaved in the print settings tests sets the same two values on the live
    // session to get the same bytes.
    s.priceDigits = 2;
    return s;
}

inline QJsonObject printSet(const QJsonValue &widthType)
{
    // An undefined widthType leaves the "WidthType" key out altogether, because QJsonObject drops
    // a key whose value is undefined. A 1 and a "1" stay different here, as number and text.
    return QJsonObject{
        {QStringLiteral("TopTitle"), QStringLiteral("测试店")},
        {QStringLiteral("BottomTitle"), QStringLiteral("多谢惠顾  欢迎下次再次光临")},
        {QStringLiteral("NowPrint"), 1},
        {QStringLiteral("PrintName"), QString()},
        {QStringLiteral("WidthType"), widthType}};
}

inline QJsonObject product(const QString &name, double price)
{
    // One unit at full price, so the amounts repeat the price: a price of 12.5 gives SaleAmt,
    // AfterPrice and AfterAmt 12.5, with DiscountRate 100 and DiscountAmt 0.
    return QJsonObject{
        {QStringLiteral("ProductName"), name},     {QStringLiteral("SalePrice"), price},
        {QStringLiteral("SaleCount"), 1},          {QStringLiteral("SaleAmt"), price},
        {QStringLiteral("DiscountRate"), 100},     {QStringLiteral("DiscountPrice"), price},
        {QStringLiteral("DiscountAmt"), 0},        {QStringLiteral("AfterPrice"), price},
        {QStringLiteral("AfterAmt"), price},       {QStringLiteral("PointRule"), 1},
        {QStringLiteral("SaleRemark"), QString()}, {QStringLiteral("UnitId"), QString()}};
}

// The test page's sample sale: two products paid in cash by member VIPCLIENT007, with
// the titles "测试店" and the default footer on `widthType` paper (left out when undefined).
inline QJsonObject sale(const QJsonValue &widthType = 1)
{
    QJsonObject job = PrintRecords::testPageJob({}, UserLoginInfo(), false, 0);
    // insert() replaces a "PrintSet" the job may already carry, so titles and paper come from
    // printSet() alone.
    job.insert(QStringLiteral("PrintSet"), printSet(widthType));
    return job;
}

// A member's return of one line, refunded in cash.
inline QJsonObject saleReturn(const QJsonValue &widthType = 1)
{
    // The line adds up: 4 returned at 2.5 each make the ReturnAmt of 10.
    const QJsonObject line{{QStringLiteral("ProductName"), QStringLiteral("矿泉水550ml")},
                           {QStringLiteral("UnitName1"), QStringLiteral("瓶")},
                           {QStringLiteral("BarCode"), QStringLiteral("6901234567892")},
                           {QStringLiteral("ReturnPrice"), 2.5},
                           {QStringLiteral("DiscountRate"), 100},
                           {QStringLiteral("ReturnCount"), 4},
                           {QStringLiteral("ReturnAmt"), 10},
                           {QStringLiteral("DiscountPrice"), 2.5},
                           {QStringLiteral("SaleRemark"), QString()}};
    // Nothing is computed here, so the totals must be kept in step with the line by hand:
    // ProductCount 4 is its count, and ReturnAmt, FAReceAmt and CashAmt are its 10, with no change
    // given.
    return QJsonObject{{QStringLiteral("BillType"), 2},
                       {QStringLiteral("ReturnNo"), QStringLiteral("XTD201506110002")},
                       {QStringLiteral("CreateDate"), QStringLiteral("2015-06-11 15:20:31")},
                       {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                       {QStringLiteral("ClientName"), QStringLiteral("李四")},
                       {QStringLiteral("TotalPoints"), 10},
                       {QStringLiteral("AllIntegral"), 120},
                       {QStringLiteral("ClientBalance"), 350.5},
                       {QStringLiteral("ClientArrears"), 0},
                       {QStringLiteral("ProductCount"), 4},
                       {QStringLiteral("ReturnAmt"), 10},
                       {QStringLiteral("DiscountRate"), 100},
                       {QStringLiteral("FAReceAmt"), 10},
                       {QStringLiteral("GivechangeAmt"), 0},
                       {QStringLiteral("payType"), QStringLiteral("1")},
                       {QStringLiteral("CashAmt"), 10},
                       {QStringLiteral("IsFraction"), 1},
                       {QStringLiteral("PrintSet"), printSet(widthType)},
                       {QStringLiteral("ProductList"), QJsonArray{line}}};
}

// A top-up as the top-up form writes it (its date without leading zeros).
inline QJsonObject topUp(const QJsonValue &widthType = 1)
{
    // Only the date part lacks its leading zeros ("2015-6-1"); the time keeps them ("09:05:07"). A
    // reader of CreateDate has to accept this form besides the padded one in saleReturn().
    return QJsonObject{{QStringLiteral("BillType"), 3},
                       {QStringLiteral("ReceiveNo"), QStringLiteral("CZD201506110001")},
                       {QStringLiteral("CreateDate"), QStringLiteral("2015-6-1 09:05:07")},
                       {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                       {QStringLiteral("ClientName"), QStringLiteral("李四")},
                       {QStringLiteral("AmtCurReceive"), 500},
                       {QStringLiteral("FavAmt"), 50},
                       {QStringLiteral("AccountName"), QStringLiteral("现金")},
                       {QStringLiteral("RemainAmt"), 900.5},
                       {QStringLiteral("RemainArrears"), 0},
                       {QStringLiteral("PrintSet"), printSet(widthType)}};
}

// An activity coupon as the checkout makes it.
inline QJsonObject coupon(const QJsonValue &widthType = 1,
                          const QString &code = QStringLiteral("CP20150611001"))
{
    // The code is a parameter so that a caller can make several coupons that differ in it. The two
    // dates carry no time.
    return QJsonObject{{QStringLiteral("BillType"), 4},
                       {QStringLiteral("ActivityName"), QStringLiteral("夏日满100减20")},
                       {QStringLiteral("BeginDate"), QStringLiteral("2015-06-11")},
                       {QStringLiteral("EndDate"), QStringLiteral("2015-07-11")},
                       {QStringLiteral("CouponCode"), code},
                       {QStringLiteral("CouponDesc"), QStringLiteral("单笔满100元可用")},
                       {QStringLiteral("PrintSet"), printSet(widthType)}};
}

// A shift with every figure: a member store with Alipay and WeChat Pay on.
inline QJsonObject shift(const QJsonValue &widthType = 1)
{
    // The figures are texts with two decimals, unlike the numbers in the other jobs, and they
    // agree with each other. Cash 800, Bank 300, Value 120.50, Alipay 200 and Wechat 100 make
    // TotalAmt 1520.50; the four "Save" parts 600, 200, 100 and 100 make Save 1000; Cash 800 and
    // CashSave 600 make TotalCash 1400.
    return QJsonObject{{QStringLiteral("BillType"), 5},
                       {QStringLiteral("Begin"), QStringLiteral("2016-11-21 08:05:00")},
                       {QStringLiteral("End"), QStringLiteral("2016-11-21 17:30:00")},
                       {QStringLiteral("TotalAmt"), QStringLiteral("1520.50")},
                       {QStringLiteral("Cash"), QStringLiteral("800.00")},
                       {QStringLiteral("Bank"), QStringLiteral("300.00")},
                       {QStringLiteral("Value"), QStringLiteral("120.50")},
                       {QStringLiteral("Alipay"), QStringLiteral("200.00")},
                       {QStringLiteral("Wechat"), QStringLiteral("100.00")},
                       {QStringLiteral("Save"), QStringLiteral("1000.00")},
                       {QStringLiteral("Gift"), QStringLiteral("100.00")},
                       {QStringLiteral("CashSave"), QStringLiteral("600.00")},
                       {QStringLiteral("BankSave"), QStringLiteral("200.00")},
                       {QStringLiteral("AlipaySave"), QStringLiteral("100.00")},
                       {QStringLiteral("WechatSave"), QStringLiteral("100.00")},
                       {QStringLiteral("TotalCash"), QStringLiteral("1400.00")},
                       {QStringLiteral("PrintSet"), printSet(widthType)}};
}

} // namespace ReceiptSamples
