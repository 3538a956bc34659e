#include "sale/salebill.h"

#include "sale/bill.h"

#include "JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>
#include <vector>

namespace SaleBill {

namespace Col = BillField;

QJsonObject build(const Bill *saleLines, int rowCount, const Screen &s, QJsonObject *balance)
{
    static const BillLine kBlank;
    auto lineAt = [saleLines](int row) -> const BillLine & {
        return saleLines ? saleLines->line(row) : kBlank;
    };
    const bool rateMode = s.billDiscountType == 0;
    const Money total = s.total;
    // An empty or zero rate is no discount.
    const Rate rate = s.discountRate.basisPoints() == 0 ? Rate::full() : s.discountRate;

    QJsonObject bill;
    bill.insert(QStringLiteral("Type"), 2);
    bill.insert(QStringLiteral("ClientType"), 2);
    bill.insert(QStringLiteral("ContactId"), s.contactId);
    bill.insert(QStringLiteral("SOBId"), s.sobId);
    bill.insert(QStringLiteral("ClientId"), s.clientId);
    bill.insert(QStringLiteral("ClientName"), s.clientName);

    // The bill discount is what it took off the amount due the screen showed: the lines
    // come to that amount, taken to the fen as the money is, so that the record, the
    // checkout and the screen never part. Whatever the shop's rule then takes off or adds
    // is the settlement's rounding (FractionAmt).
    const Money afterReduction = total - s.fullReduAmt;
    const Money due = s.receivable.rounded();
    const Money favAmt = afterReduction - due;
    const Money discountAmt = total - favAmt;
    if (rateMode)
        bill.insert(QStringLiteral("DiscountRate"), rate.percent());
    else if (!favAmt.isZero())
        bill.insert(QStringLiteral("FavAmt"), favAmt.text());
    else
        bill.insert(QStringLiteral("DiscountRate"), 100);
    bill.insert(QStringLiteral("DiscountAmt"), discountAmt.yuan());

    bill.insert(QStringLiteral("OtherFee"), 0);
    bill.insert(QStringLiteral("SaleRemark"), QString());
    bill.insert(QStringLiteral("CreateUserId"), s.userId);
    bill.insert(QStringLiteral("RavAmt"), rateMode ? rate.percent() : s.discountAmount.yuan());
    bill.insert(QStringLiteral("SaleAmt"), total.yuan());
    bill.insert(QStringLiteral("TotalPoints"), s.points);
    bill.insert(QStringLiteral("DeviceId"), s.deviceId);
    bill.insert(QStringLiteral("UserId"), s.userId);

    // What each line's share of the bill discount is taken in proportion to: in rate
    // mode the line's amount after its share of the full reduction, so that every line
    // is charged exactly the rate of what it costs after the reduction.
    const Money shareBase = rateMode ? afterReduction : total;

    // The list prices times the counts, unrounded.
    UnitPrice listSum;
    Money afterSum;
    int largest = 0;
    std::vector<Money> afterAmts;
    QStringList activityIds;
    QJsonArray lines;
    for (int row = 0; row < rowCount; ++row) {
        const BillLine &l = lineAt(row);
        QJsonObject line;
        if (l.activityIsEffect && !l.relateActivityId.isEmpty())
            activityIds.append(l.relateActivityId);

        const Quantity count = l.quantity;
        line.insert(QStringLiteral("UnitName1"), l.unitRatio > 0 ? l.unitName : QString());
        line.insert(QStringLiteral("ProductId"), l.productId);
        line.insert(QStringLiteral("UnitId"), l.unitId);
        line.insert(QStringLiteral("SalePrice"), l.price.yuan());
        line.insert(QStringLiteral("SaleCount"), count.toDouble());
        line.insert(QStringLiteral("DiscountPrice"), l.afterDiscountPrice.yuan());
        line.insert(QStringLiteral("DiscountRate"), l.discountRate.percent());
        line.insert(QStringLiteral("SaleAmt"), l.amount.yuan());
        line.insert(QStringLiteral("SaleRemark"), l.remark);
        line.insert(QStringLiteral("FavType"), l.text(Col::FavType));
        listSum += UnitPrice::of(l.price).scaledBy(count);
        line.insert(QStringLiteral("PointRule"), l.canPoint ? s.pointRule : 0);

        // What the line costs after its shares of the reduction and of the bill discount,
        // exactly, to the fraction of a fen; a line without a share base takes none.
        const Money left = l.amount - l.fullProporAmt;
        const Money lineBase = rateMode ? left : l.amount;
        const UnitPrice leftExact =
            UnitPrice::of(left) - UnitPrice::of(favAmt).shareOf(lineBase, shareBase);

        // A line without a count never reaches a record (the line checks refuse it);
        // should one slip through it is charged nothing rather than a division by 0.
        const Money afterPrice = count.isZero() ? Money() : leftExact.over(count).rounded();
        // Units are charged a whole-fen price each, so that a return of some of them
        // refunds that price times the units and the last one takes no odd fen. A weighed
        // line is charged its amount rounded once: a scale label's amount stays the
        // label's, where its price after the discount times its weight would not.
        const bool units = count.milli() % 1000 == 0;
        const Money afterAmt = count.isZero() ? Money()
                               : units        ? Money::fromFen(afterPrice.fen() * (count.milli() / 1000))
                                              : leftExact.rounded();
        line.insert(QStringLiteral("AfterPrice"), afterPrice.yuan());
        line.insert(QStringLiteral("AfterAmt"), afterAmt.yuan());
        afterSum += afterAmt;
        if (row > 0 && afterAmt > afterAmts.at(static_cast<size_t>(largest)))
            largest = row;
        afterAmts.push_back(afterAmt);
        line.insert(QStringLiteral("DiscountAmt"),
                    UnitPrice::of(l.price - afterPrice).times(count).yuan());
        line.insert(QStringLiteral("ProductName"), l.productName);
        line.insert(QStringLiteral("BarCode"),
                    l.barCode.trimmed().isEmpty() ? QStringLiteral("无码收银") : l.barCode);
        lines.append(line);
    }

    // Each activity once; whole ids are compared, so that "12" is not taken for a part
    // of "123".
    QString effectIds;
    QStringList listed;
    for (const QString &id : activityIds) {
        if (id.trimmed().isEmpty() || listed.contains(id))
            continue;
        listed.append(id);
        effectIds += id + QLatin1Char(',');
    }
    bill.insert(QStringLiteral("EffectActivityIdList"), effectIds);
    // The list prices less the amount due, rounded once.
    bill.insert(QStringLiteral("DisAmt"), (listSum - UnitPrice::of(due)).rounded().yuan());

    if (!lines.isEmpty()) {
        const Money remainder = discountAmt - (afterSum + s.fullReduAmt);
        const BillLine &l = lineAt(largest);
        const Quantity count = l.quantity;
        const Money afterAmt = afterAmts.at(static_cast<size_t>(largest)) + remainder;
        const Money afterPrice =
            count.isZero() ? Money() : UnitPrice::of(afterAmt).over(count).rounded();
        QJsonObject line = lines.at(largest).toObject();
        line.insert(QStringLiteral("AfterAmt"), afterAmt.yuan());
        line.insert(QStringLiteral("AfterPrice"), afterPrice.yuan());
        line.insert(QStringLiteral("DiscountAmt"),
                    UnitPrice::of(l.price - afterPrice).times(count).yuan());
        lines.replace(largest, line);
        if (balance)
            *balance = QJsonObject{{QStringLiteral("line"), line},
                                   {QStringLiteral("remainder"), remainder.yuan()}};
    }
    bill.insert(QStringLiteral("ProductList"), lines);
    return bill;
}

bool settlementMatches(const QJsonObject &bill, const CheckoutRules::Settlement &settlement)
{
    Money lines;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray())
        lines += Json::money(v.toObject(), QStringLiteral("AfterAmt"));
    return lines == (UnitPrice::of(settlement.due) - settlement.fraction).rounded();
}

void settle(QJsonObject *bill, const CheckoutRules::Settlement &s)
{
    bill->insert(QStringLiteral("FAReceAmt"), s.due.yuan());
    bill->insert(QStringLiteral("ReceAmt"), s.received.yuan());
    bill->insert(QStringLiteral("CashAmt"), s.cash.yuan());
    bill->insert(QStringLiteral("BankAmt"), s.bankCard.yuan());
    bill->insert(QStringLiteral("PreAmt"), s.storedValue.yuan());
    bill->insert(QStringLiteral("AlipayAmt"), s.alipay.yuan());
    bill->insert(QStringLiteral("WeChatAmt"), s.weChatPay.yuan());
    bill->insert(QStringLiteral("RemainPreAmt"), s.remainingStoredValue.yuan());
    bill->insert(QStringLiteral("GivechangeAmt"), s.change.yuan());
    // The exact difference (0.005 at three price digits), not one in whole fen.
    bill->insert(QStringLiteral("FractionAmt"), s.fraction.yuan());
    bill->insert(QStringLiteral("payType"), CheckoutRules::payTypeDigits(s.tenders));
}

QString sameSaleKey(const QJsonObject &bill)
{
    QJsonArray goods;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray()) {
        const QJsonObject line = v.toObject();
        goods.append(QJsonArray{Json::text(line, QStringLiteral("ProductId")),
                                Json::text(line, QStringLiteral("UnitId")),
                                Json::text(line, QStringLiteral("SaleCount")),
                                Json::money(line, QStringLiteral("AfterAmt")).text()});
    }
    goods.prepend(Json::text(bill, QStringLiteral("ClientId")));
    return QString::fromUtf8(QJsonDocument(goods).toJson(QJsonDocument::Compact));
}

} // namespace SaleBill
