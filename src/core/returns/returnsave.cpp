#include "returns/returnsave.h"

#include <QVector>

namespace ReturnSave {

namespace {

// What one line of the record says about its price after the bill reduction.
struct LineAfter
{
    Money afterPrice, afterAmt, discountAmt;
};

// A line at `afterPrice`.
LineAfter atPrice(UnitPrice price, Quantity count, Money afterPrice)
{
    LineAfter a;
    a.afterPrice = afterPrice;
    a.afterAmt = UnitPrice::of(afterPrice).times(count);
    a.discountAmt = (price - UnitPrice::of(afterPrice)).times(count);
    return a;
}

// A line that comes to `afterAmt`: its price is what that gives a unit.
LineAfter atAmount(UnitPrice price, Quantity count, Money afterAmt)
{
    LineAfter a =
        atPrice(price, count, count.isZero() ? Money() : UnitPrice::per(afterAmt, count).rounded());
    a.afterAmt = afterAmt;
    return a;
}

} // namespace

bool linesUnchanged(const Returns::ReturnBill &lines)
{
    for (const Returns::ReturnLine &l : lines.lines()) {
        if (l.count != l.sold || l.afterPrice != l.price)
            return false;
    }
    return true;
}

bool linesTakeAllLeft(const Returns::ReturnBill &lines, int linesLeft)
{
    if (lines.size() != linesLeft)
        return false;
    for (const Returns::ReturnLine &l : lines.lines()) {
        if (!l.ofSale || l.count != l.left || l.afterPrice != l.price ||
            l.afterDiscountPrice != l.originalSalePrice)
            return false;
    }
    return true;
}

RefundInput refundInput(const Returns::RefundParty &party, const QString &clientId, bool wholeBill,
                        bool isRelate, const Returns::OriginalTenders &o, bool lastReturn)
{
    RefundInput in;
    in.billType = 2;
    in.due = party.refundDue;
    in.memberId = clientId;
    in.wholeBill = wholeBill;
    in.related = isRelate;
    in.balance = party.purse.balance;
    if (wholeBill) {
        in.bankAmt = o.bank;
        in.bankAccountId = o.bankAccountId;
        in.cashAccountId = o.cashAccountId;
        in.preAmt = o.pre;
        in.preAccountId = o.preAccountId;
    }
    if (isRelate && o.leftKnown) {
        in.leftKnown = true;
        in.left = o.left;
        in.lastReturn = lastReturn;
    }
    return in;
}

Record buildBill(const Returns::ReturnBill &lines, const Screen &s)
{
    Record r;
    r.contactId = s.contactId;
    r.sobId = s.sobId;
    r.clientId = s.clientId;
    r.clientName = s.clientName;
    r.userId = s.userId;
    r.deviceId = s.deviceId;
    r.returnAmt = s.total;
    r.totalPoints = s.points;
    const double value = s.reduction.figure();
    r.ravAmt = value;
    Money favAmt;
    Money discountAmt;
    if (s.reduction.mode() == BillDiscount::ByRate) {
        // An empty or zero rate is no reduction. The rate is taken of what the full
        // reduction leaves, as the refund is, and as typed (it may carry the count's
        // decimals, finer than a Rate keeps): worked out exactly and rounded once, so
        // that the record says what is refunded (2.05 at 90 is 1.845: 1.85, where binary
        // arithmetic gave 1.84).
        const double rate = value == 0 ? 100.0 : value;
        const Money left = s.total - s.fullReduAmt;
        const Money afterRate = UnitPrice::of(left).atPercent(rate).rounded();
        r.discountRate = rate;
        favAmt = left - afterRate;
        discountAmt = afterRate + s.fullReduAmt;
    } else {
        favAmt = s.reduction.amount();
        discountAmt = s.total - favAmt;
    }
    r.discountAmt = discountAmt;

    // Each line's share of the reduction, in proportion to its amount.
    QVector<LineAfter> afters;
    UnitPrice sold; // price times count, exactly
    Quantity count;
    Money afterSum;
    int smallest = -1;
    for (int row = 0; row < lines.size(); ++row) {
        const Returns::ReturnLine &l = lines.line(row);
        // What the line comes to after its share of the reduction, exactly, divided once.
        const UnitPrice afterExact =
            s.total.isZero() ? UnitPrice::of(l.amount)
                             : UnitPrice::of(l.amount).shareOf(s.total - favAmt, s.total);
        const Money afterPrice = l.count.isZero() ? Money() : afterExact.over(l.count).rounded();
        afters.append(atPrice(l.price, l.count, afterPrice));
        if (smallest < 0 || afters.last().afterAmt < afters.at(smallest).afterAmt)
            smallest = row;
        sold += l.price.scaledBy(l.count);
        count += l.count;
        afterSum += afters.last().afterAmt;
    }
    r.disAmt = (sold - s.refundDue).rounded();
    // What the rounding of the shares left over goes to the smallest line.
    if (smallest >= 0) {
        const Returns::ReturnLine &l = lines.line(smallest);
        afters[smallest] =
            atAmount(l.price, l.count, afters.at(smallest).afterAmt + discountAmt - afterSum);
    }

    for (int row = 0; row < lines.size(); ++row) {
        const Returns::ReturnLine &l = lines.line(row);
        const LineAfter &a = afters.at(row);
        const QString detailId = l.saleDetailId.trimmed();
        const bool fromSale = !detailId.isEmpty() && detailId != QLatin1String("0") &&
                              detailId != QLatin1String("false");
        RecordLine line;
        line.productId = l.productId;
        line.unitId = l.unitId;
        line.returnPrice = l.price;
        line.count = l.count;
        line.discountPrice = l.afterDiscountPrice;
        line.discountRate = l.discountRate;
        line.amount = l.amount;
        line.saleDetailId = l.saleDetailId;
        line.unitName1 = l.unitRatio > 0 ? l.unitName : QString();
        line.unitRatio = l.unitRatio;
        line.mainUnitName = l.mainUnitName;
        line.pointRule = fromSale ? s.pointRule : 0;
        line.afterPrice = a.afterPrice;
        line.afterAmt = a.afterAmt;
        line.discountAmt = a.discountAmt;
        line.productName = l.productName;
        line.barCode = l.barCode.trimmed().isEmpty() ? QStringLiteral("无码收银") : l.barCode;
        r.lines.append(line);
    }

    if (s.reduction.byAmount()) {
        if (favAmt.isZero())
            r.discountRate = 100;
        else
            r.favAmt = favAmt;
    }
    r.count = count;
    return r;
}

Money purseAfter(const Returns::RefundSettlement &refund)
{
    return refund.memberPurse + refund.storedValue + qMax(Money(), -refund.change);
}

Money storedValueAfter(const Returns::RefundSettlement &refund)
{
    const Money remain = refund.onStoredValue() ? refund.memberPurse : Money();
    return remain > Money() ? refund.storedValue + remain : refund.storedValue;
}

} // namespace ReturnSave
