// Gift activities: buy the purchase items of a group in the required quantities and its
// gift items come free. The bill is evaluated from its lines alone after every change
// that can alter the answer: the parts of lines split by the previous evaluation are
// merged back, the complete sets of each group are counted, the gift quantities become
// gift lines at 0 (a line is split where only part of it is a gift), and the quantities
// outside the sets get the member's price or discount.

#include "sale/commaids.h"
#include "sale/salecells.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace SalePricing {

using namespace detail;

namespace {

// Both the starting value of a set count and the answer when nothing has limited it, so `run` must
// skip it rather than multiply by it. It also caps a quotient before the cast to int.
const int kNoSets = 100000;

struct Item
{
    QString barCode;
    double saleCount = 0;
    bool gift = false;
    // Set by `countSets` when the same barcode was already seen as a purchase item, and read by
    // `applyGroup`, so both must work on the same item list.
    bool ordinaryAndGift = false;
};

// A line's gift groups, as they were read with the group text the line keeps; a text no
// line was written with reads as no groups.
GiftGroups groupOf(const Bill &bill, const SaleState &state, int row)
{
    return state.giftGroups.value(bill.line(row).activityGroup);
}

QList<Item> groupItems(const Bill &bill, const SaleState &state, int row, const QString &groupId)
{
    QList<Item> items;
    for (const GiftGroups::Item &i : groupOf(bill, state, row).items.value(groupId)) {
        Item item;
        item.barCode = i.barCode;
        item.saleCount = i.saleCount;
        item.gift = i.gift;
        items.append(item);
    }
    return items;
}

// Whole numbers of a quotient, forgiving the last bits of floating arithmetic.
double floorOf(double x)
{
    // A quotient of 2.9999999999999996, as 0.3 / 0.1 gives, counts as 3 here; a bare floor would
    // lose a whole set.
    return std::floor(x + 1e-9);
}
double ceilOf(double x)
{
    // The mirror case: 3.0000000000000004 stays 3 instead of rising to 4.
    return std::ceil(x - 1e-9);
}

// One evaluation of the bill. `firstPass` restores unsplit lines and fills the maps, `run` then
// has each group counted and applied, and `memberRest` prices what is left over. The maps hold row
// numbers, so any step that inserts or removes a line must also call `shiftRows`, or later steps
// edit the wrong line.
class GiftEvaluation
{
public:
    GiftEvaluation(Bill &bill, SaleState &state) : m(bill), s(state) {}
    void run();

private:
    void firstPass();
    int countSets(QList<Item> &items);
    void applyGroup(const QString &activityId, QList<Item> &items, int sets);
    void memberRest(const QString &activityId);
    void shiftRows(int from, int delta);
    Money priceOf(const QString &barCode, int row) const;
    double countOf(int row) const { return m.line(row).quantity.toDouble(); }
    int rowOf(const QString &barCode) const { return rows.value(barCode, -1); }
    void renumber() { renumberRows(m); }

    Bill &m;
    SaleState &s;

    // After-discount prices of the member parts (type 2) split off by the last evaluation, saved
    // before the merge so that `memberRest` can give them to the new split line.
    QMap<QString, Money> memberSplitPrice;
    // The same for ordinary parts (type 1), used when `applyGroup` splits a gift line again.
    QMap<QString, Money> ordinarySplitPrice;
    // Once a product is split into an ordinary and a gift part, this points to the gift line and
    // the ordinary part stands directly above it.
    QMap<QString, int> rows;         // barcode -> its (first) line
    // `applyGroup` draws this down, so a later group or activity can only use what earlier ones
    // left.
    QMap<QString, double> quantity;  // barcode -> quantity not yet in a set
    QMap<QString, QString> couponOf; // activity -> coupon it needs
    QMap<QString, QList<int>> activityRows;
    int activityLines = 0;

    // Per activity.
    QSet<QString> firstBarCodes; // the first barcode of every group array
    // Quantity per set of the purchase items counted so far in this activity. A gift item found
    // here is a product both bought and given, which works only if its purchase entry comes first
    // in the group.
    QMap<QString, double> purchaseNeed;
    QStringList giftBarCodes;
    QStringList purchaseBarCodes;
};

// The after-discount price that `organizeData` stored for the barcode comes first; without one,
// the line's own price at its initial rate is used.
Money GiftEvaluation::priceOf(const QString &barCode, int row) const
{
    if (s.activityPriceMap.contains(barCode))
        return s.activityPriceMap.value(barCode);
    return priceAt(m.line(row).price, m.line(row).initDiscount);
}

// Moves each stored row at or below `from` on the bill, `from` included. With `from` 3 and `delta`
// 1, row 3 becomes 4 and row 2 stays.
void GiftEvaluation::shiftRows(int from, int delta)
{
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it.value() >= from)
            it.value() += delta;
    }
    for (auto it = activityRows.begin(); it != activityRows.end(); ++it) {
        for (int &r : it.value()) {
            if (r >= from)
                r += delta;
        }
    }
}

// Brings gift-activity lines back to their state before any set was applied: split parts merged,
// marks cleared, base or member's price restored. It also records the row, quantity, coupon and
// activity of each run of equal barcodes.
void GiftEvaluation::firstPass()
{
    QString previousBarCode;
    int previousRow = -1;
    for (int i = 0; i < m.rows(); ++i) {
        const QString b = m.line(i).barCode;
        if (b.isEmpty() || b == s.noCodeProductId || m.line(i).favType != 4)
            continue;
        const QString priceType = m.line(i).activityPriceType.trimmed();
        if (priceType == QLatin1String("2"))
            memberSplitPrice.insert(b, m.line(i).afterDiscountPrice);
        else if (priceType == QLatin1String("1"))
            ordinarySplitPrice.insert(b, m.line(i).afterDiscountPrice);
        const QString activityId = m.line(i).activityId.trimmed();
        // The type is read above before it is cleared. Clearing it lets `applyGroup` take a "3" as
        // a gift line made by this evaluation, not by the last one.
        m.setString(i, Col::ActivityPriceType, QString());

        int v = i;
        // A run is made of successive lines with one barcode among those that pass the filter
        // above; lines skipped there do not end it.
        const bool firstOfRun = b != previousBarCode || previousRow < 0;
        if (!firstOfRun) {
            // The parts of a line that the last evaluation split are one line again.
            v = previousRow;
            const double sum = countOf(v) + countOf(i);
            setCount(m, s, v, Quantity::fromDouble(sum));
            m.setMoney(v, Col::Amount, Money());
            m.setMoney(v, Col::AfterDiscountPrice, priceOf(b, v));
            recalcLine(m, s, v, Col::AfterDiscountPrice);
            removeLineRow(m, i);
            renumber();
            // The run's first line recorded only its own quantity, so the sum replaces it.
            quantity.insert(b, sum);
            // The next line has moved up into row `i`, and stepping back keeps the loop from
            // passing over it.
            --i;
        } else {
            m.setFlag(i, Col::ActivityIsEffect, false);
            m.setString(i, Col::RelateActivityId, QString());
            m.setFlag(i, Col::IsMeetActivity, false);
            if (!activityId.isEmpty()) {
                editAfterPrice(m, s, i, priceOf(b, i));
                m.setString(i, Col::Remark, QString());
            }
        }

        // Comes after the base price is restored, so the member's price or rate replaces it. `v`
        // is the merged line when two parts were joined.
        if (s.memberBound()) {
            const Money clientPrice = m.line(v).clientPrice;
            if (clientPrice > Money()) {
                editAfterPrice(m, s, v, clientPrice);
                m.setString(v, Col::Remark, Mark::MemberPrice);
            } else if (m.line(v).isAllowDiscount) {
                editRate(m, s, v, s.clientDiscountRate);
                if (s.clientDiscountRate != Rate::full())
                    m.setString(v, Col::Remark, Mark::MemberRate);
            }
        }

        if (firstOfRun) {
            if (!activityId.isEmpty()) {
                couponOf.insert(activityId, m.line(i).couponId.trimmed());
                ++activityLines;
                activityRows[activityId].append(i);
            }
            rows.insert(b, i);
            quantity.insert(b, countOf(i));
        }
        previousBarCode = b;
        previousRow = v;
    }
}

// How many times the group fits into the quantities not yet used. Purchase A needing 2 with 5 on
// hand allows 2 sets; gift B needing 1 with 3 on hand allows 3; the answer is 2.
int GiftEvaluation::countSets(QList<Item> &items)
{
    int sets = kNoSets;
    double largest = 0;
    int giftsSeen = 0;
    bool inGroup = false;
    for (Item &item : items) {
        double last = 0;
        const double have = quantity.contains(item.barCode) ? quantity.value(item.barCode) : -1;
        const double need = item.saleCount;
        if (item.gift) {
            if (!purchaseNeed.contains(item.barCode)) {
                // A gift product that is not on the bill does not limit the sets.
                if (have <= 0 || !(need > 0))
                    continue;
                // Rounded up, so a gift only partly on the bill still counts: 1 on hand where a
                // set gives 2 makes one set, and `applyGroup` then takes just the 1.
                last = ceilOf(have / need);
            } else {
                // One product bought and given: a set takes both quantities.
                item.ordinaryAndGift = true;
                // With 2 bought and 1 given per set, 7 on hand make floor(7 / 3) = 2 sets, where
                // the purchase entry alone would have allowed 3.
                const double per = purchaseNeed.value(item.barCode);
                if (have == per && giftsSeen == 0)
                    last = 0;
                else
                    last = per + need > 0 ? floorOf(have / (per + need)) : 0;
            }
            ++giftsSeen;
        } else {
            purchaseNeed.insert(item.barCode, need);
            if (have <= 0) {
                sets = kNoSets;
                break;
            }
            if (firstBarCodes.contains(item.barCode))
                inGroup = true;
            const double whole = need > 0 ? floorOf(have / need) : 0;
            if (inGroup)
                last = whole;
            else
                sets = static_cast<int>(qMin<double>(whole, kNoSets));
        }
        // Until a purchase item that is a first barcode has been met, gifts do not lower `sets`
        // inside the loop; the cap after it does. Purchases good for 5 sets with gifts for 2 give
        // 2.
        largest = qMax(largest, last);
        if (inGroup && last < sets)
            sets = static_cast<int>(last);
    }
    if (largest != 0 && sets > largest)
        sets = static_cast<int>(largest);
    return sets;
}

// Takes `sets` sets out of the quantities left, puts purchase items at the full rate and turns
// gift quantities into lines at 0. `sets` must be a real count, neither 0 nor `kNoSets`.
void GiftEvaluation::applyGroup(const QString &activityId, QList<Item> &items, int sets)
{
    const int first = items.isEmpty() ? -1 : rowOf(items.first().barCode);
    if (first >= 0)
        m.setString(first, Col::RelateActivityId, activityId);
    if (!couponOf.value(activityId).isEmpty()) {
        // The activity is recorded as met even while its coupon is unbound. `applyLineEdit` and
        // `removeLine` look here to decide whether its coupons must be released.
        if (!CommaIds::contains(s.giftActivityIds, activityId))
            s.giftActivityIds = CommaIds::append(s.giftActivityIds, activityId);
        if (first >= 0)
            m.setFlag(first, Col::IsMeetActivity, true);
        if (!CommaIds::contains(s.couponActivityIds, activityId))
            return; // met, but its coupon is not bound yet
    }
    if (first >= 0)
        m.setFlag(first, Col::IsHaveClientPrice, true);

    for (const Item &item : items) {
        const QString d = item.barCode;
        int row = rowOf(d);
        if (row < 0)
            continue; // a barcode the bill does not hold
        m.setString(row, Col::RelateActivityId, activityId);
        m.setFlag(row, Col::IsMeetActivity, true);
        const double q = quantity.value(d);
        if (!(q > 0))
            continue;
        double take = sets * item.saleCount;
        double rest = q - take;
        // A gift rounded up in `countSets` can ask for more than is left, so the take is limited
        // to `q`.
        if (rest < 0) {
            rest = 0;
            take = q;
        }
        quantity.insert(d, rest);

        if (!item.gift) {
            if (!purchaseBarCodes.contains(d))
                purchaseBarCodes.append(d);
            // Undoes the member's price given in `firstPass`, since goods inside a set are paid in
            // full; `memberRest` prices the remainder later. A line that is already a gift keeps
            // its 0.
            if (!m.line(row).remark.contains(QStringLiteral("赠品"))) {
                editRate(m, s, row, Rate::full());
                m.setString(row, Col::Remark, QString());
            }
            m.setFlag(row, Col::ActivityIsEffect, true);
            continue;
        }

        if (m.line(row).activityPriceType.trimmed() == QLatin1String("3")) {
            // Already a gift line of this evaluation: it grows, the ordinary part above
            // it shrinks or goes.
            editCount(m, s, row, Quantity::fromDouble(countOf(row) + take));
            m.setFlag(row, Col::ActivityIsEffect, true);
            const int above = row - 1;
            if (above < 0 || m.line(above).barCode != d)
                continue;
            // With nothing left over, the ordinary part has become a gift entirely and its line
            // goes. A product also bought keeps that line, because the paid quantity stands on it.
            if (rest > 0 || item.ordinaryAndGift) {
                editCount(m, s, above, Quantity::fromDouble(countOf(above) - take));
            } else {
                removeLineRow(m, above);
                renumber();
                shiftRows(above, -1);
            }
            continue;
        }

        bool keepOrdinary = false;
        if (item.ordinaryAndGift && rest + take > 0) {
            // `rest` leaves out the quantity paid within the sets, which must stay on the ordinary
            // line. With 7 on hand and 2 sets of 2 bought and 1 given, `rest` was 1, but the
            // ordinary part is 7 - 2 = 5.
            rest = countOf(row) - take;
            keepOrdinary = true;
        }
        if (rest > 0 && !s.giftLineMap.contains(d))
            continue; // no record to make the ordinary part from: no gift either
        m.setFlag(row, Col::ActivityIsEffect, true);
        editAfterPrice(m, s, row, Money());
        m.setMoney(row, Col::Amount, Money());
        m.setString(row, Col::Remark, Mark::Gift);
        m.setString(row, Col::ActivityPriceType, QStringLiteral("3"));
        if (rest > 0) {
            editCount(m, s, row, Quantity::fromDouble(take));
            // The ordinary part comes in above the gift: the lines from `row` move down.
            shiftRows(row, 1);
            LineRecord ordinary = s.giftLineMap.value(d);
            ordinary.count = rest;
            ordinary.insertRow = row;
            ordinary.activityPriceType = 1;
            ordinary.activityIsEffect = 1;
            if (ordinarySplitPrice.contains(d))
                ordinary.afterPrice = ordinarySplitPrice.value(d);
            organizeData(m, s, ordinary);
            if (keepOrdinary) {
                // `row` now holds the new ordinary part, the gift having moved to `row + 1`.
                editRate(m, s, row, Rate::full());
                m.setString(row, Col::Remark, QString());
            }
            renumber();
        }
        if (!giftBarCodes.contains(d))
            giftBarCodes.append(d);
    }
}

// Gives the member's price or discount to quantities the activity's sets did not use. It relies on
// the barcode lists and remaining quantities that `applyGroup` left behind.
void GiftEvaluation::memberRest(const QString &activityId)
{
    if (!s.memberBound())
        return;
    if (!couponOf.value(activityId).isEmpty() &&
        !CommaIds::contains(s.couponActivityIds, activityId))
        return;
    const bool fold = s.isAllowMemberFold != 0;
    QStringList barCodes = giftBarCodes + purchaseBarCodes;
    barCodes.removeDuplicates();
    std::sort(barCodes.begin(), barCodes.end());
    for (const QString &r : barCodes) {
        const int w = rowOf(r);
        if (w < 0)
            continue;
        const bool inGift = giftBarCodes.contains(r);
        const bool inPurchase = purchaseBarCodes.contains(r);
        const double rest = quantity.value(r);
        const bool allow = m.line(w).isAllowDiscount;
        const Money clientPrice = m.line(w).clientPrice;
        const bool hasClientPrice = clientPrice > Money();

        if (rest > 0 && (hasClientPrice || (allow && !fold && inPurchase))) {
            // For a product only given, `applyGroup` has already put the leftover on its own line
            // above the gift, so repricing that line is enough.
            if (inGift && !inPurchase && hasClientPrice) {
                if (w > 0 && m.line(w - 1).barCode == r) {
                    editAfterPrice(m, s, w - 1, clientPrice);
                    m.setString(w - 1, Col::Remark, Mark::MemberPrice);
                }
                continue;
            }
            // The quantity outside the sets leaves the line that holds it for a line of
            // its own at the member's price.
            const int holder = inGift && inPurchase ? w - 1 : w;
            if (holder < 0 || m.line(holder).barCode != r || !s.giftLineMap.contains(r))
                continue;
            // The split line comes in at `w`: the lines from there move down.
            shiftRows(w, 1);
            LineRecord split = s.giftLineMap.value(r);
            split.count = rest;
            split.insertRow = w;
            if (hasClientPrice)
                split.remark = Mark::MemberPrice;
            split.activityPriceType = 2;
            if (memberSplitPrice.contains(r))
                split.afterPrice = memberSplitPrice.value(r);
            split.activityIsEffect = 1;
            organizeData(m, s, split);
            if (hasClientPrice) {
                editAfterPrice(m, s, w, clientPrice);
                m.setString(w, Col::Remark, Mark::MemberPrice);
            } else {
                editRate(m, s, w, s.clientDiscountRate);
                m.setString(w, Col::Remark, Mark::MemberRate);
            }
            // The holder gives up what the new line took. Bought only, it has moved down to `w +
            // 1`: 5 with 1 left over becomes 1 and 4. Bought and given, it stays at `w - 1`, and
            // the new line lies between it and the gift.
            const int neighbour = inGift && inPurchase ? w - 1 : w + 1;
            editCount(m, s, neighbour, Quantity::fromDouble(countOf(neighbour) - rest));
            renumber();
        } else if (allow) {
            // The upper of two lines with this barcode is the ordinary part; a gift standing alone
            // is caught by the remark check and stays at 0.
            const int b = w > 0 && m.line(w - 1).barCode == r ? w - 1 : w;
            if (!m.line(b).remark.contains(QStringLiteral("赠品")) &&
                (fold || (inGift && !inPurchase))) {
                editRate(m, s, b, s.clientDiscountRate);
                m.setString(b, Col::Remark, Mark::MemberRate);
            }
        }
    }
}

void GiftEvaluation::run()
{
    // Cleared before the early return below, so an activity that is no longer met, or whose lines
    // are gone, drops out.
    s.giftActivityIds.clear();
    firstPass();
    if (activityLines == 0)
        return;

    // The group arrays of each activity: a group id, then the activity's barcodes that
    // the group names, in row order.
    QMap<QString, QList<QStringList>> arrays;
    for (auto it = activityRows.cbegin(); it != activityRows.cend(); ++it) {
        // The activity's first line supplies the group text for all its lines.
        const GiftGroups group = groupOf(m, s, it.value().first());
        for (const GiftGroups::Entry &entry : group.entries) {
            const QString &members = entry.barCodes;
            QStringList array;
            for (int row : it.value()) {
                const QString b = m.line(row).barCode;
                if (CommaIds::contains(members, b) && !array.contains(b))
                    array.append(b);
            }
            if (array.isEmpty())
                continue;
            array.prepend(entry.groupId);
            arrays[it.key()].append(array);
            // Index 0 is the group id, so 1 is the first barcode. The set must be complete for all
            // activities before `countSets` first reads it.
            firstBarCodes.insert(array.at(1));
        }
    }

    // Activities are taken in order of their id and share the remaining quantities, so an earlier
    // one has first claim on a product.
    for (auto it = arrays.cbegin(); it != arrays.cend(); ++it) {
        const QString activityId = it.key();
        purchaseNeed.clear();
        giftBarCodes.clear();
        purchaseBarCodes.clear();
        for (const QStringList &array : it.value()) {
            const QString groupId = array.first();
            for (int i = 1; i < array.size(); ++i) {
                const int row = rowOf(array.at(i));
                if (row < 0)
                    continue;
                // The group is counted again for each of its barcodes, against what the previous
                // round left. After 4 of 5 are used at 2 per set, the next count is floor(1 / 2) =
                // 0 and nothing is applied twice.
                QList<Item> items = groupItems(m, s, row, groupId);
                const int sets = countSets(items);
                if (sets == kNoSets || sets == 0)
                    continue;
                applyGroup(activityId, items, sets);
            }
        }
        // Runs after all groups of the activity, because a later group could still use quantities
        // that look left over.
        memberRest(activityId);
    }
}

} // namespace

void judgeGiftProduct(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    GiftEvaluation(bill, state).run();
}

// Drops the activity's coupons from the chosen list, asks `bindCoupons` to unbind those actually
// chosen, and clears the effect flag on the lines concerned. Coupons of other activities keep
// their order.
void unbindActivityCoupons(Bill &bill, SaleState &state, const QString &activityId)
{
    BusyScope busy(bill);
    QList<CouponBinding> unbind;
    QList<ChosenCoupon> kept;
    for (const ChosenCoupon &ticket : qAsConst(state.chosenCoupons)) {
        if (ticket.activityId != activityId) {
            kept.append(ticket);
            continue;
        }
        if (ticket.chosen)
            unbind.append(CouponBinding{activityId, false});
    }
    state.chosenCoupons = kept;
    bindCoupons(bill, state, unbind);
    // Keeps `no` equal to the list position: removing the middle one of 0, 1, 2 leaves 0 and 1.
    for (int i = 0; i < state.chosenCoupons.size(); ++i)
        state.chosenCoupons[i].no = i;
    for (int row = 0; row < bill.rows(); ++row) {
        // Without the check for an empty id, an empty `activityId` would match each line that has
        // no coupon.
        if (bill.line(row).couponId == activityId && !activityId.isEmpty())
            bill.setFlag(row, Col::ActivityIsEffect, false);
    }
}

} // namespace SalePricing
