// Coupons bound to the bill. A line whose activity needs a coupon is made with the
// activity's discount and remark parked in its hidden columns; binding the activity swaps
// them with the shown ones, unbinding swaps them back.

#include "sale/commaids.h"
#include "sale/lineprice.h"
#include "sale/salecells.h"

namespace SalePricing {

using namespace detail;

// For each coupon, goes through the lines of its activity, works out the rate and remark to show,
// and parks the ones shown until now in the hidden columns. The offers are judged once, after the
// last coupon.
Outcome bindCoupons(Bill &bill, SaleState &state, const QList<CouponBinding> &coupons)
{
    BusyScope busy(bill);
    const bool member = state.memberBound();
    bool giftTouched = false;

    for (const CouponBinding &coupon : coupons) {
        const QString id = coupon.activityId.trimmed();
        if (id.isEmpty())
            continue; // it would touch every line without an activity
        const bool bind = coupon.bind;
        for (int row = 0; row < bill.rows(); ++row) {
            // A line already in effect has had its swap; a second one would bring the parked
            // discount back out and add the id to the lists again.
            if (bind && bill.line(row).activityIsEffect)
                continue;
            if (bill.line(row).relateActivityId.trimmed() != id)
                continue;
            const int favType = bill.line(row).favType;
            if (favType == 4) {
                giftTouched = true;
                // Append runs for each matching line, so an id may stand in the list several
                // times; remove takes out all its occurrences at once.
                state.couponActivityIds = bind ? CommaIds::append(state.couponActivityIds, id)
                                               : CommaIds::remove(state.couponActivityIds, id);
            }
            const UnitPrice price = bill.line(row).price;
            // The shown rate and remark are read before the writes below replace them, because
            // they are what gets parked at the end.
            const Rate shownRate = bill.line(row).discountRate;
            const QString shownRemark = bill.line(row).remark;

            // The rate as worked out (a folded rate runs to more decimals than the line
            // shows): the after-discount price is taken at it.
            double rate = 0;
            QString remark;
            if (member && state.clientDiscountRate < Rate::full() && state.isAllowMemberFold != 0 &&
                bill.line(row).isAllowDiscount && (favType == 3 || favType == 4 || favType == 5)) {
                // Only binding favType 3 folds the member's rate with the activity's. Unbinding
                // it, and either direction for 4 and 5, gives the member's rate alone, whatever
                // was parked.
                if (favType == 3 && bind) {
                    const Rate activityRate = bill.line(row).activityDiscountRate;
                    rate = foldedPercent(state.clientDiscountRate, activityRate);
                    remark = foldedMark(state.clientDiscountRate, activityRate);
                } else {
                    rate = state.clientDiscountRate.percent();
                    remark = Mark::MemberRate;
                }
            } else {
                rate = bill.line(row).hideDiscountRate.percent();
                remark = bill.line(row).hideRemark;
                // Rate 0 together with an empty remark means nothing was parked, so the line keeps
                // what it shows. A parked rate of 0 with a remark is still taken.
                if (rate == 0 && remark.isEmpty()) {
                    rate = shownRate.percent();
                    remark = shownRemark;
                }
                // A member discount parked earlier may not come back once no member is bound: the
                // line returns to 100 % without a remark.
                if (remark.contains(QStringLiteral("会员")) && !member) {
                    remark.clear();
                    rate = 100;
                }
            }
            const Money after = price.atPercent(rate).rounded();
            bill.setString(row, Col::Remark, remark);
            bill.setPrice(row, price, bill.line(row).places(Col::Price));
            bill.setRate(row, Col::DiscountRate, Rate::fromPercent(rate));
            bill.setMoney(row, Col::AfterDiscountPrice, after);
            // The rate is read back from the line, so it must be stored first. At 9.99 and 33 %,
            // after is 3.30, but three pieces come to 3 x 3.2967 = 9.89, not 9.90.
            bill.setMoney(row, Col::Amount,
                          LinePrice::amount(bill.line(row).quantity, price,
                                            bill.line(row).discountRate, after));
            bill.setMoney(row, Col::HidePrice, price.rounded());
            bill.setRate(row, Col::HideDiscountRate, shownRate);
            bill.setString(row, Col::HideRemark, shownRemark);
            if (bind) {
                bill.setFlag(row, Col::ActivityIsEffect, true);
                state.couponEffectIds = CommaIds::append(state.couponEffectIds, id);
            } else {
                bill.setFlag(row, Col::ActivityIsEffect, false);
                state.couponEffectIds = CommaIds::remove(state.couponEffectIds, id);
            }
        }
    }

    // Runs after all the swaps, since an offer is tested on the amounts of several lines together
    // and half-swapped lines would give a wrong sum.
    judgeFullReduProduct(bill, state);
    if (giftTouched)
        judgeGiftProduct(bill, state);
    Outcome out;
    out.applied = true;
    finish(bill, state, &out);
    return out;
}

} // namespace SalePricing
