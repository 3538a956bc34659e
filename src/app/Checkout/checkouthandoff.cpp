/*
 * Decides whether the bill on the sale screen may go to payment and copies the screen's figures
 * into the dialog's input. The check returns at the first gate that fails, so one refusal is
 * reported at a time. A pass carries the activity ids, which buildInput takes as its second
 * argument. Neither function keeps state between calls.
 */
#include "checkouthandoff.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "sale/salepricing.h"
#include "sale/bill.h"
#include "Session.h"
#include "checkoutrulesapp.h"

#include "settings/shopsettings.h"

#include <algorithm>

namespace CheckoutHandoff {

namespace {

Outcome refuse(const QString &message, const QString &focus, int negative)
{
    Outcome o;
    o.message = message;
    o.focus = focus;
    o.isAllowNegativeInventory = negative;
    return o;
}

const QString kScan = QStringLiteral("scanBarcode");

} // namespace

Outcome check(const SaleScreenState &s)
{
    if (!HttpClient::getNetIsConnection(1))
        return refuse(QString(), QString(), -1);
    // toInt gives 0 for an empty or non-numeric state, so such a state is refused as well.
    if (Session::current().login().SOBState.trimmed().toInt() != 1)
        return refuse(QStringLiteral("当前账套不是开账状态，不能开单"), kScan, -1);
    if (!Session::current().can(Session::Perm::Sale))
        return refuse(QStringLiteral("对不起，您无权进行该操作"), kScan, -1);
    if (!s.bill || s.bill->rows() == 0)
        return refuse(QStringLiteral("请选择商品"), kScan, -1);

    int negative = -1;
    QStringList met;
    const Bill &bill = *s.bill;
    const int rows = bill.rows();
    for (int row = 0; row < rows; ++row) {
        // The same line check as on every edit of a line.
        SalePricing::Notice lineError;
        if (!SalePricing::checkLineData(bill, row, &lineError))
            return refuse(lineError.text, kScan, negative);
        const BillLine &line = bill.line(row);
        // A shortfall alone does not refuse: the setting is read then, 0 stops the bill and
        // another value lets the line through. With 3 in stock and 5 sold, a setting of 1 goes on
        // and is reported in the outcome.
        if (line.curStoreCount < line.quantity.toDouble() && line.productId != s.noCodeProductId) {
            negative =
                ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));
            if (negative == 0)
                return refuse(QStringLiteral("商品【") + line.productName +
                                  QStringLiteral("】库存不足无法继续销售"),
                              kScan, negative);
        }
        if (!line.relateActivityId.trimmed().isEmpty() && line.isMeetActivity)
            met << line.relateActivityId;
    }
    // Each activity once; ids are compared whole, so "1" is not taken for part of "11".
    QString activityIds;
    // Lines that met 11, 1 and 11 give "11,1,", in the order of first appearance.
    QStringList listed;
    for (const QString &id : qAsConst(met)) {
        if (!listed.contains(id)) {
            listed << id;
            activityIds += id + QLatin1Char(',');
        }
    }

    // Two limits follow. 100000000000 fen is 1000000000 yuan, the 10亿 of the message, and exactly
    // that still passes. With a total of 100 and a full reduction of 20, a discount of 80 leaves 0
    // and passes, while 80.01 is refused.
    const Money total = s.total;
    if (total > Money::fromFen(100000000000))
        return refuse(QStringLiteral("金额超出系统支持最大值10亿"), kScan, negative);
    // A discount equal to the total after the full reduction passes.
    if (s.discount.byAmount() && (total - s.fullReduAmt - s.discount.amount()).isNegative())
        return refuse(QStringLiteral("优惠金额不能大于总计金额"),
                      QStringLiteral("discountRateOrAmt"), negative);

    Outcome o;
    o.passed = true;
    o.focus = kScan;
    o.activityIds = activityIds;
    o.isAllowNegativeInventory = negative;
    return o;
}

CheckoutInput buildInput(const SaleScreenState &s, const QString &activityIds)
{
    CheckoutInput in;
    in.billType = 1;
    in.amountDue = s.amountDue;
    in.memberId = s.clientId;
    in.memberCode = s.clientCode;
    in.memberName = s.clientName;
    in.memberBalance = s.memberBalance;
    in.memberOwes = s.memberOwes;
    in.activityIds = activityIds;
    in.weChatOpen = s.weChatMarkShown;
    return in;
}

} // namespace CheckoutHandoff
