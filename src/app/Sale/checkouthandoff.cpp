/*
 * Decides whether the sale on screen may go on to checkout and packs its values for that step.
 * check() runs its tests in a fixed order and returns at the first failure with a message and the
 * input to focus. When all pass, its outcome carries the activity ids that buildInput() takes as
 * an argument. buildInput() copies without checking anything, so check() belongs before it.
 */
#include "checkouthandoff.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "KeyBoard/tablemodelfactory.h"
#include "checkoutrulesapp.h"

#include <QAbstractItemModel>

namespace CheckoutHandoff {

namespace {

using Col = TableModelFactory::SaleCol;

QString cell(const QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// `negative` passes on the stock setting as far as it is known; -1 means it has not been read.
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

// An empty result means the row passes, and a null model gives the same. Blank cells are tested
// first so that each gets its own message.
QString checkRowInput(const QAbstractItemModel *model, int row)
{
    if (!model)
        return QString();
    const QString count = cell(model, row, Col::Quantity).trimmed();
    if (count.isEmpty())
        return QStringLiteral("数量不能为空");
    if (cell(model, row, Col::DiscountRate).trimmed().isEmpty())
        return QStringLiteral("折扣不能为空");
    if (cell(model, row, Col::AfterDiscountPrice).trimmed().isEmpty())
        return QStringLiteral("折后单价不能为空");
    const double quantity = Decimal::read(count);
    // Written as !(quantity > 0) so that NaN is refused too. The upper bound is exclusive:
    // 999999999 passes and 1000000000 does not.
    if (!(quantity > 0) || quantity >= 1000000000.0)
        return QStringLiteral("数量必须大于0小于10亿");
    return QString();
}

Outcome check(const SaleScreenState &s)
{
    // Refused without a message or a field to focus.
    if (!HttpClient::getNetIsConnection(1))
        return refuse(QString(), QString(), -1);
    if (AppProperty::userLoginInfo.SOBState.trimmed().toInt() != 1)
        return refuse(QStringLiteral("当前账套不是开账状态，不能开单"), kScan, -1);
    if (!Common::isPermByCode(AppProperty::Sale))
        return refuse(QStringLiteral("对不起，您无权进行该操作"), kScan, -1);
    // Has to come before the loop, which uses the model without testing it again.
    if (s.saleRowCount == 0 || !s.model)
        return refuse(QStringLiteral("请选择商品"), kScan, -1);

    int negative = -1;
    QStringList met;
    // The screen's count and the model's may differ; the smaller one keeps the loop on rows that
    // exist.
    const int rows = std::min(s.saleRowCount, s.model->rowCount());
    for (int row = 0; row < rows; ++row) {
        const QString lineError = checkRowInput(s.model, row);
        if (!lineError.isEmpty())
            return refuse(lineError, kScan, negative);
        const double stock = Decimal::read(cell(s.model, row, Col::CurStoreCount));
        const double quantity = Decimal::read(cell(s.model, row, Col::Quantity));
        // With 3 in stock and 5 on the line the setting is looked up: 0 refuses the sale, any
        // other value lets the line through. Lines of noCodeProductId skip this test. If no line
        // is short, `negative` stays -1.
        if (stock < quantity && cell(s.model, row, Col::ProductId) != s.noCodeProductId) {
            negative = CheckoutRules::configInt(QStringLiteral("IsAllowNegativeInventory"));
            if (negative == 0)
                return refuse(QStringLiteral("商品【") + cell(s.model, row, Col::ProductName) +
                                  QStringLiteral("】库存不足无法继续销售"),
                              kScan, negative);
        }
        const QString activity = cell(s.model, row, Col::RelateActivityId);
        if (!activity.trimmed().isEmpty() &&
            cell(s.model, row, Col::isMeetActivity).trimmed().toInt() == 1)
            met << activity;
    }
    // Each activity once; ids are compared whole, so "1" is not taken for part of "11".
    QString activityIds;
    // Keeps the order of first appearance: "7", "7" and "12" become "7,12,", with a comma after
    // the last id as well.
    QStringList listed;
    for (const QString &id : qAsConst(met)) {
        if (!listed.contains(id)) {
            listed << id;
            activityIds += id + QLatin1Char(',');
        }
    }

    // The limit of 100000000000 fen is 1000000000.00 yuan; a total of exactly that amount still
    // passes.
    const Money total = Money::fromText(s.totalAmtText);
    if (total > Money::fromFen(100000000000))
        return refuse(QStringLiteral("金额超出系统支持最大值10亿"), kScan, negative);
    // A discount equal to the total after the full reduction passes.
    if (s.billDiscountType == 1 &&
        (total - Money::fromYuan(s.fullReduAmt) - Money::fromText(s.discountText)).isNegative())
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
