// Coupons bound to the bill. A line whose activity needs a coupon is made with the
// activity's discount and remark parked in its hidden columns; binding the activity swaps
// them with the shown ones, unbinding swaps them back.

#include "Sale/commaids.h"
#include "Sale/salecells.h"

#include "Common.h"

namespace SalePricing {

using namespace detail;

// Goes through the coupons in order and, for each, through the sale lines of its activity. The
// bill-wide judgements wait until every line has its new discount, and finish() then completes the
// outcome.
Outcome bindCoupons(Bill &bill, SaleState &state, const QJsonArray &coupons)
{
    BusyScope busy(bill);
    const bool member = state.memberBound();
    bool giftTouched = false;

    for (const QJsonValue &v : coupons) {
        const QJsonObject coupon = v.toObject();
        const QString id = Json::text(coupon, QStringLiteral("activityId")).trimmed();
        if (id.isEmpty())
            continue; // it would touch every line without an activity
        // Type 1 binds; any other value unbinds.
        const bool bind = jInt(coupon, QStringLiteral("type")) == 1;
        for (int row = 0; row < state.saleRowCount; ++row) {
            // A line already in effect is left alone, because a second swap would bring the parked
            // discount back.
            if (bind && static_cast<int>(num(bill, row, Col::ActivityIsEffect)) == 1)
                continue;
            if (text(bill, row, Col::RelateActivityId).trimmed() != id)
                continue;
            const int favType = static_cast<int>(num(bill, row, Col::FavType));
            // Lines of this kind also keep the id in couponActivityIds, and the flag makes the
            // gift judgement run once after the loops.
            if (favType == 4) {
                giftTouched = true;
                state.couponActivityIds = bind ? CommaIds::append(state.couponActivityIds, id)
                                               : CommaIds::remove(state.couponActivityIds, id);
            }
            // Read before the first set(): the shown cells are overwritten below, and their old
            // rate and remark must still go into the hidden columns.
            const double price = num(bill, row, Col::Price);
            const double shownRate = num(bill, row, Col::DiscountRate);
            const QString shownRemark = text(bill, row, Col::Remark);

            double rate = 0;
            QString remark;
            // For a member whose discount may be combined, the rate is worked out afresh instead
            // of taken from the hidden columns, which may have been filled under another member
            // rate.
            if (member && state.clientDiscountRate < 100 && state.isAllowMemberFold != 0 &&
                flag(bill, row, Col::IsAllowDiscount) &&
                (favType == 3 || favType == 4 || favType == 5)) {
                if (favType == 3 && bind) {
                    const double activityRate = num(bill, row, Col::ActivityDiscountRate);
                    // Both rates are percentages: an activity rate of 80 and a member rate of 90
                    // give 72.
                    rate = activityRate * state.clientDiscountRate / 100;
                    remark = foldedMark(state.clientDiscountRate, activityRate);
                } else {
                    rate = state.clientDiscountRate;
                    remark = Mark::MemberRate;
                }
            } else {
                rate = num(bill, row, Col::hideDiscountRate);
                remark = text(bill, row, Col::hideRemark);
                // Rate 0 without a remark means nothing was parked; without this step the line's
                // price would drop to 0.
                if (rate == 0 && remark.isEmpty()) {
                    rate = shownRate;
                    remark = shownRemark;
                }
                // A parked member discount no longer holds once no member is bound, so the line
                // returns to full price without a remark.
                if (remark.contains(QStringLiteral("会员")) && !member) {
                    remark.clear();
                    rate = 100;
                }
            }
            // The unit price is rounded before the line amount is formed: 9.99 at 85 is 8.4915 and
            // becomes 8.49.
            const double after = Common::roundTo(price * rate / 100, 2);
            set(bill, row, Col::Remark, remark);
            set(bill, row, Col::Price, amount(price));
            set(bill, row, Col::DiscountRate, twoPlaces(rate));
            set(bill, row, Col::AfterDiscountPrice, amount(after));
            set(bill, row, Col::Amount,
                lineAmount(num(bill, row, Col::Quantity), price, num(bill, row, Col::DiscountRate),
                           after));
            set(bill, row, Col::hidePrice, amount(price));
            set(bill, row, Col::hideDiscountRate, amount(shownRate));
            set(bill, row, Col::hideRemark, shownRemark);
            if (bind) {
                set(bill, row, Col::ActivityIsEffect, QStringLiteral("1"));
                state.couponEffectIds = CommaIds::append(state.couponEffectIds, id);
            } else {
                set(bill, row, Col::ActivityIsEffect, QStringLiteral("0"));
                state.couponEffectIds = CommaIds::remove(state.couponEffectIds, id);
            }
        }
    }

    // Runs even when no line matched, so the full-reduction state is judged again on each call.
    judgeFullReduProduct(bill, state);
    if (giftTouched)
        judgeGiftProduct(bill, state);
    Outcome out;
    out.applied = true;
    finish(bill, state, &out);
    return out;
}

} // namespace SalePricing
