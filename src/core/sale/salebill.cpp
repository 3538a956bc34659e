#include "sale/salebill.h"

#include "sale/bill.h"

#include <QStringList>

namespace SaleBill {

namespace Col = BillField;

Record build(const Bill *saleLines, int rowCount, const Screen &s, Balance *balance)
{
    static const BillLine kBlank;
    auto lineAt = [saleLines](int row) -> const BillLine & {
        return saleLines ? saleLines->line(row) : kBlank;
    };
    const bool rateMode = s.billDiscountType == 0;
    const Money total = s.total;
    // An empty or zero rate is no discount.
    const Rate rate = s.discountRate.basisPoints() == 0 ? Rate::full() : s.discountRate;

    Record bill;
    bill.contactId = s.contactId;
    bill.sobId = s.sobId;
    bill.clientId = s.clientId;
    bill.clientName = s.clientName;

    // The bill discount is what it took off the amount due the screen showed: the lines
    // come to that amount, taken to the fen as the money is, so that the record, the
    // checkout and the screen never part. Whatever the shop's rule then takes off or adds
    // is the settlement's rounding (FractionAmt).
    const Money afterReduction = total - s.fullReduAmt;
    const Money due = s.receivable.rounded();
    const Money favAmt = afterReduction - due;
    const Money discountAmt = total - favAmt;
    if (rateMode)
        bill.discountRate = rate;
    else if (!favAmt.isZero())
        bill.favAmt = favAmt;
    else
        bill.discountRate = Rate::full();
    bill.discountAmt = discountAmt;

    bill.userId = s.userId;
    bill.ravAmt = rateMode ? rate.percent() : s.discountAmount.yuan();
    bill.saleAmt = total;
    bill.totalPoints = s.points;
    bill.deviceId = s.deviceId;

    // What each line's share of the bill discount is taken in proportion to: in rate
    // mode the line's amount after its share of the full reduction, so that every line
    // is charged exactly the rate of what it costs after the reduction.
    const Money shareBase = rateMode ? afterReduction : total;

    // The list prices times the counts, unrounded.
    UnitPrice listSum;
    Money afterSum;
    int largest = 0;
    QStringList activityIds;
    for (int row = 0; row < rowCount; ++row) {
        const BillLine &l = lineAt(row);
        Line line;
        if (l.activityIsEffect && !l.relateActivityId.isEmpty())
            activityIds.append(l.relateActivityId);

        const Quantity count = l.quantity;
        line.unitName1 = l.unitRatio > 0 ? l.unitName : QString();
        line.productId = l.productId;
        line.unitId = l.unitId;
        line.salePrice = l.price;
        line.saleCount = count;
        line.discountPrice = l.afterDiscountPrice;
        line.discountRate = l.discountRate;
        line.saleAmt = l.amount;
        line.saleRemark = l.remark;
        line.favType = l.text(Col::FavType);
        listSum += l.price.scaledBy(count);
        const UnitPrice listAmount = l.listPrice().scaledBy(count);
        if (l.listPrice() != l.price && listAmount.isWholeFen())
            line.labelAmount = listAmount.rounded();
        line.pointRule = l.canPoint ? s.pointRule : 0;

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
                               : units ? Money::fromFen(afterPrice.fen() * (count.milli() / 1000))
                                       : leftExact.rounded();
        line.afterPrice = afterPrice;
        line.afterAmt = afterAmt;
        afterSum += afterAmt;
        if (row > 0 && afterAmt > bill.lines.at(largest).afterAmt)
            largest = row;
        line.discountAmt = (l.price - UnitPrice::of(afterPrice)).times(count);
        line.productName = l.productName;
        line.barCode = l.barCode.trimmed().isEmpty() ? QStringLiteral("无码收银") : l.barCode;
        bill.lines.append(line);
    }

    // Each activity once; whole ids are compared, so that "12" is not taken for a part
    // of "123".
    QStringList listed;
    for (const QString &id : activityIds) {
        if (id.trimmed().isEmpty() || listed.contains(id))
            continue;
        listed.append(id);
        bill.effectActivityIds += id + QLatin1Char(',');
    }
    // The list prices less the amount due, rounded once.
    bill.disAmt = (listSum - UnitPrice::of(due)).rounded();

    if (!bill.lines.isEmpty()) {
        const Money remainder = discountAmt - (afterSum + s.fullReduAmt);
        const Quantity count = lineAt(largest).quantity;
        Line &line = bill.lines[largest];
        line.afterAmt += remainder;
        line.afterPrice =
            count.isZero() ? Money() : UnitPrice::of(line.afterAmt).over(count).rounded();
        line.discountAmt = (line.salePrice - UnitPrice::of(line.afterPrice)).times(count);
        if (balance)
            *balance = Balance{largest, remainder};
    }
    return bill;
}

bool settlementMatches(const Record &bill, const CheckoutRules::Settlement &settlement)
{
    Money lines;
    for (const Line &line : bill.lines)
        lines += line.afterAmt;
    return lines == (UnitPrice::of(settlement.due) - settlement.fraction).rounded();
}

void settle(Record *bill, const CheckoutRules::Settlement &s)
{
    Payment p;
    p.due = s.due;
    p.received = s.received;
    p.cash = s.cash;
    p.bankCard = s.bankCard;
    p.storedValue = s.storedValue;
    p.alipay = s.alipay;
    p.weChatPay = s.weChatPay;
    p.remainingStoredValue = s.remainingStoredValue;
    p.change = s.change;
    p.fraction = s.fraction;
    p.payType = CheckoutRules::payTypeDigits(s.tenders);
    bill->payment = p;
}

QString sameSaleKey(const Record &bill)
{
    // Each part with its length before it, so that no id can pass for a part of another.
    QString key;
    auto add = [&key](const QString &part) {
        key += QString::number(part.size()) + QLatin1Char(':') + part;
    };
    add(bill.clientId);
    for (const Line &line : bill.lines) {
        add(line.productId);
        add(line.unitId);
        add(QString::number(line.saleCount.milli()));
        add(QString::number(line.afterAmt.fen()));
    }
    return key;
}

} // namespace SaleBill
