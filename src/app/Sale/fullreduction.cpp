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

double billTotal(const QAbstractItemModel *model, const SaleState &state)
{
    double total = 0;
    if (const Bill *bill = billOf(model)) {
        total = bill->amountSum(state.saleRowCount).yuan();
    } else {
        for (int row = 0; row < state.saleRowCount; ++row)
            total += num(model, row, Col::Amount);
    }
    return Common::roundTo(total, 2);
}

// What a line counts towards its offer: its discounted amount, except that with a member
// bound and stacking forbidden an unedited line counts at its list price.
double countedAmount(const QAbstractItemModel *model, const SaleState &state, int row)
{
    const bool discounted = !state.memberBound() || state.isAllowMemberFold != 0 ||
                            text(model, row, Col::Remark).contains(QStringLiteral("有改动"));
    const double price = listPrice(model, row);
    if (!discounted)
        return num(model, row, Col::Quantity) * price;
    return num(model, row, Col::Quantity) * lineUnitPrice(price, num(model, row, Col::DiscountRate),
                                                          num(model, row, Col::AfterDiscountPrice));
}

// Full-reduction lines grouped by activity, in order of first appearance. Lines without
// an activity id belong to no group.
QList<Group> buildGroups(const QAbstractItemModel *model, const SaleState &state,
                         bool effectiveOnly)
{
    QList<Group> groups;
    QHash<QString, int> grouped; // activity id -> its group
    for (int row = 0; row < state.saleRowCount; ++row) {
        if (static_cast<int>(num(model, row, Col::FavType)) != 5)
            continue;
        if (effectiveOnly && static_cast<int>(num(model, row, Col::ActivityIsEffect)) != 1)
            continue;
        const QString id = text(model, row, Col::RelateActivityId).trimmed();
        if (id.isEmpty())
            continue;
        const double counted = countedAmount(model, state, row);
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
        g.fullAmt = num(model, row, Col::fullamt);
        g.disAmt = num(model, row, Col::disAmt);
        g.isDouble = static_cast<int>(num(model, row, Col::fcrIsDouble));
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
bool offerOrShare(const QAbstractItemModel *model, const SaleState &state)
{
    const Bill *bill = billOf(model);
    return !bill || bill->offerLines(state.saleRowCount) > 0 ||
           bill->shareLines(state.saleRowCount) > 0;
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
void writeShares(SaleTableModel *model, const QList<int> &rows, double base, double granted)
{
    double given = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        double share = 0;
        if (base != 0 && granted != 0) {
            share = i + 1 < rows.size()
                        ? Common::roundTo(num(model, row, Col::Amount) / base * granted, 2)
                        : Common::roundTo(granted - given, 2);
        }
        given += share;
        set(model, row, Col::fullProporAmt, amount(share));
    }
}

void memberDiscount(SaleTableModel *model, const SaleState &state, int row)
{
    edit(model, state, row, Col::DiscountRate, twoPlaces(state.clientDiscountRate));
    set(model, row, Col::Remark, Mark::MemberRate);
}

void memberPrice(SaleTableModel *model, const SaleState &state, int row)
{
    giveMemberPrice(model, state, row);
    set(model, row, Col::Remark, Mark::MemberPrice);
}

bool hasClientPrice(const QAbstractItemModel *model, int row)
{
    return text(model, row, Col::isHaveClientPrice).trimmed() == QLatin1String("1");
}

// The prices of every line from its rate. A line whose after-discount price already goes
// with its rate (a member price, a special price) keeps it: deriving it back from a
// rounded rate would move it by a cent.
void repriceLines(SaleTableModel *model, const SaleState &state)
{
    // The pass changes nothing on a line that it has already seen unchanged: with the
    // bill, only the lines changed since then are gone through.
    const Bill *bill = billOf(model);
    std::vector<int> rows;
    if (bill) {
        rows = bill->changedLines(state.saleRowCount);
    } else {
        for (int row = 0; row < state.saleRowCount; ++row)
            rows.push_back(row);
    }
    for (const int row : rows) {
        const double price = listPrice(model, row);
        const double rate = num(model, row, Col::DiscountRate);
        double after = num(model, row, Col::AfterDiscountPrice);
        if (lineUnitPrice(price, rate, after) != after) {
            after = Common::roundTo(rate * price / 100, 2);
            set(model, row, Col::AfterDiscountPrice, amount(after));
        }
        const double subtotal = lineUnitPrice(price, rate, after) * num(model, row, Col::Quantity);
        // An amount of two decimals within half a cent of the subtotal is its rounding:
        // most lines are unchanged, and formatting is the dearest step of a long bill.
        const QString shown = text(model, row, Col::Amount);
        const bool twoDecimals = shown.size() > 3 && shown.at(shown.size() - 3) == QLatin1Char('.');
        if (!twoDecimals || std::fabs(shown.toDouble() - subtotal) >= 0.005 - 1e-9)
            set(model, row, Col::Amount, amount(subtotal));
        if (model)
            model->markDone(row);
    }
}

} // namespace

void calFullReduAmt(SaleTableModel *model, SaleState &state)
{
    BusyScope busy(model);
    double granted = 0;
    if (state.fullReduDisType == 2) {
        const double total = billTotal(model, state);
        bool inEffect = false;
        for (int row = 0; row < state.saleRowCount && !inEffect; ++row)
            inEffect = !text(model, row, Col::BarCode).isEmpty() &&
                       static_cast<int>(num(model, row, Col::ActivityIsEffect)) == 1;
        if (inEffect)
            granted = reduction(state.fullReduFullAmt, state.fullReduDisAmt,
                                static_cast<int>(state.fullReduIsDouble), total);
        QList<int> rows;
        for (int row = 0; row < state.saleRowCount; ++row)
            rows.append(row);
        writeShares(model, rows, total, granted);
    } else if (offerOrShare(model, state)) {
        QList<bool> inGroup;
        for (int row = 0; row < state.saleRowCount; ++row)
            inGroup.append(false);
        for (const Group &g : buildGroups(model, state, true)) {
            const double e = reduction(g.fullAmt, g.disAmt, g.isDouble, g.saleAmt);
            granted += e;
            writeShares(model, g.rows, g.saleAmt, e);
            for (int row : g.rows)
                inGroup[row] = true;
        }
        // A line that left its offer keeps no share of it.
        for (int row = 0; row < state.saleRowCount; ++row) {
            if (!inGroup.at(row))
                set(model, row, Col::fullProporAmt, QString());
        }
    }
    state.fullReduAmt = granted > 0 ? Common::roundTo(granted, 2) : 0;
}

void judgeFullReduProduct(SaleTableModel *model, SaleState &state)
{
    BusyScope busy(model);
    const bool member = state.memberBound();
    const bool fold = state.isAllowMemberFold != 0;

    if (state.fullReduDisType == 2) {
        const double total = billTotal(model, state);
        if (wholeBillMet(state, total)) {
            for (int row = 0; row < state.saleRowCount; ++row)
                set(model, row, Col::isMeetActivity, QStringLiteral("1"));
            for (int row = 0; row < state.saleRowCount; ++row) {
                if (!text(model, row, Col::BarCode).isEmpty() &&
                    static_cast<int>(num(model, row, Col::ActivityIsEffect)) == 0)
                    return; // a line outside the offer: nothing is repriced
            }
            for (int row = 0; row < state.saleRowCount; ++row) {
                if (text(model, row, Col::Remark).contains(Mark::Gift))
                    continue; // a gift stays a gift
                if (fold) {
                    if (member && hasClientPrice(model, row) &&
                        flag(model, row, Col::IsAllowDiscount))
                        memberDiscount(model, state, row);
                } else {
                    edit(model, state, row, Col::DiscountRate, twoPlaces(100));
                    set(model, row, Col::Remark, QString());
                }
            }
        } else if (member) {
            for (int row = 0; row < state.saleRowCount; ++row) {
                if (!text(model, row, Col::Remark).trimmed().isEmpty())
                    continue;
                if (hasClientPrice(model, row))
                    memberPrice(model, state, row);
                else if (flag(model, row, Col::IsAllowDiscount) && state.clientDiscountRate != 100)
                    memberDiscount(model, state, row);
            }
        }
    } else if (offerOrShare(model, state)) {
        QSet<QString> met;
        for (const Group &g : buildGroups(model, state, false)) {
            if (offerMet(g.fullAmt, g.saleAmt)) {
                met.insert(g.activityId);
                continue;
            }
            for (int row : g.rows) {
                // The checkout lists the activities of the lines marked as meeting.
                set(model, row, Col::isMeetActivity, QStringLiteral("0"));
                if (!member || text(model, row, Col::Remark).contains(QStringLiteral("有改动")))
                    continue;
                if (hasClientPrice(model, row))
                    memberPrice(model, state, row);
                else if (state.clientDiscountRate != 100 && flag(model, row, Col::IsAllowDiscount))
                    memberDiscount(model, state, row);
            }
        }
        for (int row = 0; row < state.saleRowCount; ++row) {
            const QString id = text(model, row, Col::RelateActivityId).trimmed();
            if (id.isEmpty() || !met.contains(id))
                continue;
            set(model, row, Col::isMeetActivity, QStringLiteral("1"));
            if (static_cast<int>(num(model, row, Col::ActivityIsEffect)) != 1)
                continue;
            const QString remark = text(model, row, Col::Remark);
            if (!fold) {
                if (!remark.contains(QStringLiteral("有改动"))) {
                    edit(model, state, row, Col::DiscountRate, twoPlaces(100));
                    set(model, row, Col::Remark, QString());
                }
            } else if (member && flag(model, row, Col::IsAllowDiscount) &&
                       state.clientDiscountRate != 100 && hasClientPrice(model, row) &&
                       remark.contains(Mark::MemberPrice)) {
                memberDiscount(model, state, row);
            }
        }
    }
    repriceLines(model, state);
}

} // namespace SalePricing
