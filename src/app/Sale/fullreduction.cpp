// Full-reduction offers: a fixed amount off when the goods an offer covers reach its
// threshold, once or once for every multiple of it. A whole-bill offer (fullReduDisType
// 2) is tested against the bill total; any other offer per activity, against the amount
// of its own lines. Both the pass that decides which lines meet their offer and the pass
// that grants the reduction test the same amounts, so the prices on the lines and the
// reduction never disagree.

#include "Sale/salecells.h"

#include "Common.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace SalePricing {

using namespace detail;

namespace {

struct Group
{
    QString activityId;
    double saleAmt = 0;
    double fullAmt = 0;
    double disAmt = 0;
    int isDouble = 0;
    QList<int> rows;
};

double billTotal(const Bill &bill, const SaleState &state)
{
    return Common::roundTo(bill.amountSum(state.saleRowCount).yuan(), 2);
}

// What a line counts towards its offer: its discounted amount, except that with a member
// bound and stacking forbidden an unedited line counts at its list price.
double countedAmount(const Bill &bill, const SaleState &state, int row)
{
    const bool discounted = !state.memberBound() || state.isAllowMemberFold != 0 ||
                            text(bill, row, Col::Remark).contains(QStringLiteral("有改动"));
    const double price = listPrice(bill, row);
    if (!discounted)
        return num(bill, row, Col::Quantity) * price;
    return num(bill, row, Col::Quantity) * lineUnitPrice(price, num(bill, row, Col::DiscountRate),
                                                         num(bill, row, Col::AfterDiscountPrice));
}

// Full-reduction lines grouped by activity, in order of first appearance. Lines without
// an activity id belong to no group.
QList<Group> buildGroups(const Bill &bill, const SaleState &state, bool effectiveOnly)
{
    QList<Group> groups;
    QHash<QString, int> grouped; // activity id -> its group
    for (int row = 0; row < state.saleRowCount; ++row) {
        if (static_cast<int>(num(bill, row, Col::FavType)) != 5)
            continue;
        if (effectiveOnly && static_cast<int>(num(bill, row, Col::ActivityIsEffect)) != 1)
            continue;
        const QString id = text(bill, row, Col::RelateActivityId).trimmed();
        if (id.isEmpty())
            continue;
        const double counted = countedAmount(bill, state, row);
        const auto found = grouped.constFind(id);
        if (found != grouped.constEnd()) {
            Group &g = groups[found.value()];
            g.saleAmt += counted;
            g.rows.append(row);
            continue;
        }
        Group g;
        g.activityId = id;
        g.saleAmt = counted;
        g.fullAmt = num(bill, row, Col::fullamt);
        g.disAmt = num(bill, row, Col::disAmt);
        g.isDouble = static_cast<int>(num(bill, row, Col::fcrIsDouble));
        g.rows.append(row);
        grouped.insert(id, groups.size());
        groups.append(g);
    }
    for (Group &g : groups)
        g.saleAmt = Common::roundTo(g.saleAmt, 2);
    return groups;
}

// Whether any line takes part in an offer or keeps a share of a reduction: without, the
// passes over the offers have nothing to do.
bool offerOrShare(const Bill &bill, const SaleState &state)
{
    return bill.offerLines(state.saleRowCount) > 0 || bill.shareLines(state.saleRowCount) > 0;
}

// An offer without a threshold is no offer: it would grant its amount on any bill.
bool offerMet(double fullAmt, double amount)
{
    return fullAmt > 0 && fullAmt <= amount;
}

double reduction(double fullAmt, double disAmt, int isDouble, double amount)
{
    if (!offerMet(fullAmt, amount))
        return 0;
    if (isDouble == 1)
        return std::trunc(Common::roundTo(amount / fullAmt, 6)) * disAmt;
    return disAmt;
}

bool wholeBillMet(const SaleState &state, double total)
{
    return state.fullReduDisType == 2 && offerMet(state.fullReduFullAmt, total);
}

// Each row's share of `granted`, in proportion to its subtotal over `base`; the last row
// takes what rounding left, so the shares add up to the reduction exactly.
void writeShares(Bill &bill, const QList<int> &rows, double base, double granted)
{
    double given = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        double share = 0;
        if (base != 0 && granted != 0) {
            share = i + 1 < rows.size()
                        ? Common::roundTo(num(bill, row, Col::Amount) / base * granted, 2)
                        : Common::roundTo(granted - given, 2);
        }
        given += share;
        set(bill, row, Col::fullProporAmt, amount(share));
    }
}

void memberDiscount(Bill &bill, const SaleState &state, int row)
{
    edit(bill, state, row, Col::DiscountRate, twoPlaces(state.clientDiscountRate));
    set(bill, row, Col::Remark, Mark::MemberRate);
}

void memberPrice(Bill &bill, const SaleState &state, int row)
{
    giveMemberPrice(bill, state, row);
    set(bill, row, Col::Remark, Mark::MemberPrice);
}

bool hasClientPrice(const Bill &bill, int row)
{
    return text(bill, row, Col::isHaveClientPrice).trimmed() == QLatin1String("1");
}

// The prices of every line from its rate. A line whose after-discount price already goes
// with its rate (a member price, a special price) keeps it: deriving it back from a
// rounded rate would move it by a cent.
void repriceLines(Bill &bill, const SaleState &state)
{
    // The pass changes nothing on a line that it has already seen unchanged: with the
    // bill, only the lines changed since then are gone through.
    for (const int row : bill.changedLines(state.saleRowCount)) {
        const double price = listPrice(bill, row);
        const double rate = num(bill, row, Col::DiscountRate);
        double after = num(bill, row, Col::AfterDiscountPrice);
        if (lineUnitPrice(price, rate, after) != after) {
            after = Common::roundTo(rate * price / 100, 2);
            set(bill, row, Col::AfterDiscountPrice, amount(after));
        }
        const double subtotal = lineUnitPrice(price, rate, after) * num(bill, row, Col::Quantity);
        // An amount of two decimals within half a cent of the subtotal is its rounding:
        // most lines are unchanged, and formatting is the dearest step of a long bill.
        const QString shown = text(bill, row, Col::Amount);
        const bool twoDecimals = shown.size() > 3 && shown.at(shown.size() - 3) == QLatin1Char('.');
        if (!twoDecimals || std::fabs(shown.toDouble() - subtotal) >= 0.005 - 1e-9)
            set(bill, row, Col::Amount, amount(subtotal));
        bill.markDone(row);
    }
}

} // namespace

void calFullReduAmt(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    double granted = 0;
    if (state.fullReduDisType == 2) {
        const double total = billTotal(bill, state);
        bool inEffect = false;
        for (int row = 0; row < state.saleRowCount && !inEffect; ++row)
            inEffect = !text(bill, row, Col::BarCode).isEmpty() &&
                       static_cast<int>(num(bill, row, Col::ActivityIsEffect)) == 1;
        if (inEffect)
            granted = reduction(state.fullReduFullAmt, state.fullReduDisAmt,
                                static_cast<int>(state.fullReduIsDouble), total);
        QList<int> rows;
        for (int row = 0; row < state.saleRowCount; ++row)
            rows.append(row);
        writeShares(bill, rows, total, granted);
    } else if (offerOrShare(bill, state)) {
        QList<bool> inGroup;
        for (int row = 0; row < state.saleRowCount; ++row)
            inGroup.append(false);
        for (const Group &g : buildGroups(bill, state, true)) {
            const double e = reduction(g.fullAmt, g.disAmt, g.isDouble, g.saleAmt);
            granted += e;
            writeShares(bill, g.rows, g.saleAmt, e);
            for (int row : g.rows)
                inGroup[row] = true;
        }
        // A line that left its offer keeps no share of it.
        for (int row = 0; row < state.saleRowCount; ++row) {
            if (!inGroup.at(row))
                set(bill, row, Col::fullProporAmt, QString());
        }
    }
    state.fullReduAmt = granted > 0 ? Common::roundTo(granted, 2) : 0;
}

void judgeFullReduProduct(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    const bool member = state.memberBound();
    const bool fold = state.isAllowMemberFold != 0;

    if (state.fullReduDisType == 2) {
        const double total = billTotal(bill, state);
        if (wholeBillMet(state, total)) {
            for (int row = 0; row < state.saleRowCount; ++row)
                set(bill, row, Col::isMeetActivity, QStringLiteral("1"));
            for (int row = 0; row < state.saleRowCount; ++row) {
                if (!text(bill, row, Col::BarCode).isEmpty() &&
                    static_cast<int>(num(bill, row, Col::ActivityIsEffect)) == 0)
                    return; // a line outside the offer: nothing is repriced
            }
            for (int row = 0; row < state.saleRowCount; ++row) {
                if (text(bill, row, Col::Remark).contains(Mark::Gift))
                    continue; // a gift stays a gift
                if (fold) {
                    if (member && hasClientPrice(bill, row) &&
                        flag(bill, row, Col::IsAllowDiscount))
                        memberDiscount(bill, state, row);
                } else {
                    edit(bill, state, row, Col::DiscountRate, twoPlaces(100));
                    set(bill, row, Col::Remark, QString());
                }
            }
        } else if (member) {
            for (int row = 0; row < state.saleRowCount; ++row) {
                if (!text(bill, row, Col::Remark).trimmed().isEmpty())
                    continue;
                if (hasClientPrice(bill, row))
                    memberPrice(bill, state, row);
                else if (flag(bill, row, Col::IsAllowDiscount) && state.clientDiscountRate != 100)
                    memberDiscount(bill, state, row);
            }
        }
    } else if (offerOrShare(bill, state)) {
        QSet<QString> met;
        for (const Group &g : buildGroups(bill, state, false)) {
            if (offerMet(g.fullAmt, g.saleAmt)) {
                met.insert(g.activityId);
                continue;
            }
            for (int row : g.rows) {
                // The checkout lists the activities of the lines marked as meeting.
                set(bill, row, Col::isMeetActivity, QStringLiteral("0"));
                if (!member || text(bill, row, Col::Remark).contains(QStringLiteral("有改动")))
                    continue;
                if (hasClientPrice(bill, row))
                    memberPrice(bill, state, row);
                else if (state.clientDiscountRate != 100 && flag(bill, row, Col::IsAllowDiscount))
                    memberDiscount(bill, state, row);
            }
        }
        for (int row = 0; row < state.saleRowCount; ++row) {
            const QString id = text(bill, row, Col::RelateActivityId).trimmed();
            if (id.isEmpty() || !met.contains(id))
                continue;
            set(bill, row, Col::isMeetActivity, QStringLiteral("1"));
            if (static_cast<int>(num(bill, row, Col::ActivityIsEffect)) != 1)
                continue;
            const QString remark = text(bill, row, Col::Remark);
            if (!fold) {
                if (!remark.contains(QStringLiteral("有改动"))) {
                    edit(bill, state, row, Col::DiscountRate, twoPlaces(100));
                    set(bill, row, Col::Remark, QString());
                }
            } else if (member && flag(bill, row, Col::IsAllowDiscount) &&
                       state.clientDiscountRate != 100 && hasClientPrice(bill, row) &&
                       remark.contains(Mark::MemberPrice)) {
                memberDiscount(bill, state, row);
            }
        }
    }
    repriceLines(bill, state);
}

} // namespace SalePricing
