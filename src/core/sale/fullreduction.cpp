// Full-reduction offers: a fixed amount off when the goods an offer covers reach its
// threshold, once or once for every multiple of it. A whole-bill offer (fullReduDisType
// 2) is tested against the bill total; any other offer per activity, against the amount
// of its own lines. Both the pass that decides which lines meet their offer and the pass
// that grants the reduction test the same amounts, so the prices on the lines and the
// reduction never disagree.

#include "sale/lineprice.h"
#include "sale/salecells.h"

#include <QHash>
#include <QSet>

namespace SalePricing {

using namespace detail;

namespace {

struct Group
{
    QString activityId;
    // What the lines count towards the offer: their subtotals before rounding, summed,
    // and rounded once for the group (saleAmt).
    UnitPrice counted;
    Money saleAmt;
    Money fullAmt;
    Money disAmt;
    int isDouble = 0;
    QList<int> rows;
};

Money billTotal(const Bill &bill)
{
    return bill.amountSum(bill.rows());
}

// What a line counts towards its offer: its discounted amount, except that with a member
// bound and stacking forbidden an unedited line counts at its list price.
UnitPrice countedAmount(const Bill &bill, const SaleState &state, int row)
{
    const BillLine &line = bill.line(row);
    const bool discounted = !state.memberBound() || state.isAllowMemberFold != 0 ||
                            line.remark.contains(QStringLiteral("有改动"));
    const UnitPrice price = line.listPrice();
    if (!discounted)
        return price.scaledBy(line.quantity);
    return LinePrice::unitPrice(price, line.discountRate, line.afterDiscountPrice)
        .scaledBy(line.quantity);
}

// Full-reduction lines grouped by activity, in order of first appearance. Lines without
// an activity id belong to no group.
QList<Group> buildGroups(const Bill &bill, const SaleState &state, bool effectiveOnly)
{
    QList<Group> groups;
    QHash<QString, int> grouped; // activity id -> its group
    for (int row = 0; row < bill.rows(); ++row) {
        const BillLine &line = bill.line(row);
        if (line.favType != 5)
            continue;
        if (effectiveOnly && !line.activityIsEffect)
            continue;
        const QString id = line.relateActivityId.trimmed();
        if (id.isEmpty())
            continue;
        const UnitPrice counted = countedAmount(bill, state, row);
        const auto found = grouped.constFind(id);
        if (found != grouped.constEnd()) {
            Group &g = groups[found.value()];
            g.counted += counted;
            g.rows.append(row);
            continue;
        }
        Group g;
        g.activityId = id;
        g.counted = counted;
        g.fullAmt = line.fullAmt;
        g.disAmt = line.disAmt;
        g.isDouble = line.fcrIsDouble;
        g.rows.append(row);
        grouped.insert(id, groups.size());
        groups.append(g);
    }
    for (Group &g : groups)
        g.saleAmt = g.counted.rounded();
    return groups;
}

// Whether any line takes part in an offer or keeps a share of a reduction: without, the
// passes over the offers have nothing to do.
bool offerOrShare(const Bill &bill)
{
    return bill.offerLines(bill.rows()) > 0 || bill.shareLines(bill.rows()) > 0;
}

// An offer without a threshold is no offer: it would grant its amount on any bill.
bool offerMet(Money fullAmt, Money amount)
{
    return fullAmt > Money() && fullAmt <= amount;
}

Money reduction(Money fullAmt, Money disAmt, int isDouble, Money amount)
{
    if (!offerMet(fullAmt, amount))
        return Money();
    if (isDouble == 1) {
        // Once for every whole multiple of the threshold reached.
        const qint64 times = amount.fen() / fullAmt.fen();
        return Money::fromFen(times * disAmt.fen());
    }
    return disAmt;
}

bool wholeBillMet(const SaleState &state, Money total)
{
    return state.fullReduDisType == 2 && offerMet(state.fullReduFullAmt, total);
}

// Each row's share of `granted`, in proportion to its subtotal over `base`; the last row
// takes what rounding left, so the shares add up to the reduction exactly.
void writeShares(Bill &bill, const QList<int> &rows, Money base, Money granted)
{
    Money given;
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        Money share;
        if (!base.isZero() && !granted.isZero()) {
            share = i + 1 < rows.size() ? granted.shareOf(bill.line(row).amount, base)
                                        : granted - given;
        }
        given += share;
        bill.setMoney(row, Col::FullProporAmt, share);
    }
}

void memberDiscount(Bill &bill, const SaleState &state, int row)
{
    editRate(bill, state, row, state.clientDiscountRate);
    bill.setString(row, Col::Remark, Mark::MemberRate);
}

void memberPrice(Bill &bill, const SaleState &state, int row)
{
    giveMemberPrice(bill, state, row);
    bill.setString(row, Col::Remark, Mark::MemberPrice);
}

bool hasClientPrice(const Bill &bill, int row)
{
    return bill.line(row).isHaveClientPrice;
}

// The prices of every line from its rate. A line whose after-discount price already goes
// with its rate (a member price, a special price) keeps it: deriving it back from a
// rounded rate would move it by a cent.
void repriceLines(Bill &bill)
{
    // The pass changes nothing on a line that it has already seen unchanged: with the
    // bill, only the lines changed since then are gone through.
    for (const int row : bill.changedLines(bill.rows())) {
        const UnitPrice price = listPrice(bill, row);
        const Rate rate = bill.line(row).discountRate;
        Money after = bill.line(row).afterDiscountPrice;
        if (LinePrice::unitPrice(price, rate, after) != UnitPrice::of(after)) {
            after = priceAt(price, rate);
            bill.setMoney(row, Col::AfterDiscountPrice, after);
        }
        bill.setMoney(row, Col::Amount,
                      LinePrice::amount(bill.line(row).quantity, price, rate, after));
        bill.markDone(row);
    }
}

} // namespace

void calFullReduAmt(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    Money granted;
    if (state.fullReduDisType == 2) {
        const Money total = billTotal(bill);
        bool inEffect = false;
        for (int row = 0; row < bill.rows() && !inEffect; ++row)
            inEffect = !bill.line(row).barCode.isEmpty() && bill.line(row).activityIsEffect;
        if (inEffect)
            granted = reduction(state.fullReduFullAmt, state.fullReduDisAmt, state.fullReduIsDouble,
                                total);
        QList<int> rows;
        for (int row = 0; row < bill.rows(); ++row)
            rows.append(row);
        writeShares(bill, rows, total, granted);
    } else if (offerOrShare(bill)) {
        QList<bool> inGroup;
        for (int row = 0; row < bill.rows(); ++row)
            inGroup.append(false);
        for (const Group &g : buildGroups(bill, state, true)) {
            const Money e = reduction(g.fullAmt, g.disAmt, g.isDouble, g.saleAmt);
            granted += e;
            writeShares(bill, g.rows, g.saleAmt, e);
            for (int row : g.rows)
                inGroup[row] = true;
        }
        // A line that left its offer keeps no share of it.
        for (int row = 0; row < bill.rows(); ++row) {
            if (!inGroup.at(row))
                bill.clear(row, Col::FullProporAmt);
        }
    }
    state.fullReduAmt = granted > Money() ? granted : Money();
}

void judgeFullReduProduct(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    const bool member = state.memberBound();
    const bool fold = state.isAllowMemberFold != 0;

    if (state.fullReduDisType == 2) {
        const Money total = billTotal(bill);
        if (wholeBillMet(state, total)) {
            for (int row = 0; row < bill.rows(); ++row)
                bill.setFlag(row, Col::IsMeetActivity, true);
            for (int row = 0; row < bill.rows(); ++row) {
                if (!bill.line(row).barCode.isEmpty() && !bill.line(row).activityIsEffect)
                    return; // a line outside the offer: nothing is repriced
            }
            for (int row = 0; row < bill.rows(); ++row) {
                if (bill.line(row).remark.contains(Mark::Gift))
                    continue; // a gift stays a gift
                if (fold) {
                    if (member && hasClientPrice(bill, row) && bill.line(row).isAllowDiscount)
                        memberDiscount(bill, state, row);
                } else {
                    editRate(bill, state, row, Rate::full());
                    bill.setString(row, Col::Remark, QString());
                }
            }
        } else if (member) {
            for (int row = 0; row < bill.rows(); ++row) {
                if (!bill.line(row).remark.trimmed().isEmpty())
                    continue;
                if (hasClientPrice(bill, row))
                    memberPrice(bill, state, row);
                else if (bill.line(row).isAllowDiscount && state.clientDiscountRate != Rate::full())
                    memberDiscount(bill, state, row);
            }
        }
    } else if (offerOrShare(bill)) {
        QSet<QString> met;
        for (const Group &g : buildGroups(bill, state, false)) {
            if (offerMet(g.fullAmt, g.saleAmt)) {
                met.insert(g.activityId);
                continue;
            }
            for (int row : g.rows) {
                // The checkout lists the activities of the lines marked as meeting.
                bill.setFlag(row, Col::IsMeetActivity, false);
                if (!member || bill.line(row).remark.contains(QStringLiteral("有改动")))
                    continue;
                if (hasClientPrice(bill, row))
                    memberPrice(bill, state, row);
                else if (state.clientDiscountRate != Rate::full() && bill.line(row).isAllowDiscount)
                    memberDiscount(bill, state, row);
            }
        }
        for (int row = 0; row < bill.rows(); ++row) {
            const QString id = bill.line(row).relateActivityId.trimmed();
            if (id.isEmpty() || !met.contains(id))
                continue;
            bill.setFlag(row, Col::IsMeetActivity, true);
            if (!bill.line(row).activityIsEffect)
                continue;
            const QString remark = bill.line(row).remark;
            if (!fold) {
                if (!remark.contains(QStringLiteral("有改动"))) {
                    editRate(bill, state, row, Rate::full());
                    bill.setString(row, Col::Remark, QString());
                }
            } else if (member && bill.line(row).isAllowDiscount &&
                       state.clientDiscountRate != Rate::full() && hasClientPrice(bill, row) &&
                       remark.contains(Mark::MemberPrice)) {
                memberDiscount(bill, state, row);
            }
        }
    }
    repriceLines(bill);
}

} // namespace SalePricing
