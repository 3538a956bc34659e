// Promotions of a product record and the member's prices and discounts on the lines.

#include "sale/promotion.h"
#include "sale/salecells.h"

#include <cmath>

namespace SalePricing {

using namespace detail;

namespace {

// The types on which the member's rate may be stacked. Types 1 and 6 set a fixed price, and types
// 0 and 7 take the member's rate in place of their own.
bool favIsActivity(int favType)
{
    return favType == 3 || favType == 4 || favType == 5;
}

// Flags the server sends as numbers go on the record as whole numbers.
int whole(double x)
{
    // Cuts toward zero, so 1.9 becomes 1 and does not round up to 2.
    return static_cast<int>(std::trunc(x));
}

} // namespace

// Works on its own copy of the product and returns it. The promotion is only read, while the line
// record beside it is written, so the reference to the promotion stays valid throughout. The state
// is written for type 5 alone.
Product resolvePromotion(Product product, SaleState &state)
{
    const Promotion &p = product.promotion;
    LineRecord &line = product.line;
    int type = p.type;
    // An unknown type is treated as no promotion: it reaches the default case and keeps the full
    // rate.
    if (type < 0 || type > 7)
        type = 0;
    // The record's list price as written: with three price digits it is finer than a fen.
    const UnitPrice salePrice = line.salePrice;
    const bool member = state.memberBound();

    const auto copyActivity = [&] {
        line.activityId = p.activityId;
        line.bindCoupon = p.bindCoupon;
        line.haveClientPrice = whole(p.haveClientPrice);
        line.clientPrice = p.clientPrice.rounded();
        line.activityIsEffect = whole(p.activityIsEffect);
    };
    // The fixed price (special or member price) to the fen, as the line shows it.
    const Money fixedPrice = p.productPrice.rounded();

    Rate rate = Rate::full();
    switch (type) {
    case 1:
        line.afterPrice = fixedPrice;
        line.remark = Mark::SpecialPrice;
        // The rate is derived from the fixed price, not the other way round: 15.00 on a list price
        // of 20.00 gives 75.
        rate = rateOf(fixedPrice, salePrice);
        break;
    case 3:
        copyActivity();
        rate = p.discountRate;
        line.remark = Mark::TimeDiscount;
        line.meetActivity = 1;
        break;
    case 4:
        copyActivity();
        line.productType = p.productType;
        line.meetActivity = 1;
        break;
    case 5: {
        copyActivity();
        // Types 3 and 4 count as met at once, but this offer depends on the bill, so it starts
        // unmet until judgeFullReduProduct decides. The rate stays full here.
        line.meetActivity = 0;
        state.fullReduDisType = p.disType;
        if (p.disType == 2) {
            state.fullReduFullAmt = p.fullAmt;
            state.fullReduDisAmt = p.disAmt;
            state.fullReduIsDouble = whole(p.isDouble);
        }
        line.fullAmt = p.fullAmt;
        line.disAmt = p.disAmt;
        line.isDouble = whole(p.isDouble);
        break;
    }
    case 6:
        // The member price is recorded for a guest too, so that memberBound can apply it if a
        // member is bound later; only the price, mark and rate wait for a member.
        line.haveClientPrice = 1;
        line.clientPrice = fixedPrice;
        if (member) {
            line.afterPrice = fixedPrice;
            line.remark = Mark::MemberPrice;
            rate = rateOf(fixedPrice, salePrice);
        }
        break;
    case 7:
        rate = p.discountRate;
        line.remark = Mark::MemberRate;
        break;
    default:
        break;
    }
    // A promotion object that does not say whether the product may be discounted leaves
    // the product's own answer standing.
    if (p.has(Promotion::IsAllowDiscountKey))
        line.allowDiscount = p.allowDiscount;
    line.favType = type;
    // Stored before the member's rate is folded in. memberCleared returns to this rate and
    // memberRateChanged folds anew from it, so it must stay the activity's own.
    line.activityDiscountRate = rate;

    // The member's own discount stacks on activity promotions when the shop allows it.
    double linePercent = rate.percent();
    if (state.isAllowMemberFold != 0 && member && favIsActivity(type) && line.allowDiscount) {
        // The rates multiply: 90 for the member and 80 for the activity give 72.
        linePercent = foldedPercent(state.clientDiscountRate, rate);
        // The length tells whether the remark already holds a mark such as the six-character one
        // of type 3, which becomes the folded mark. A short or empty remark gets the plain member
        // mark, and a member at the full rate changes no remark.
        if (state.clientDiscountRate != Rate::full())
            line.remark = line.remark.size() > 4 ? foldedMark(state.clientDiscountRate, rate)
                                                 : Mark::MemberRate;
    }
    line.discountRate = linePercent;

    // Has to follow the switch, since copyActivity would overwrite both fields with the
    // promotion's own values.
    if (state.manyStores) {
        line.activityIsEffect = 1;
        line.bindCoupon = false;
    }
    return product;
}

// ---- the member on the lines

Outcome memberBound(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    const Rate memberRate = state.clientDiscountRate;
    // The remark is written after the edit because recalcLine may have added the changed mark to
    // it; this write replaces the whole text. The same order matters in memberPrice and in the
    // other member functions.
    const auto memberDiscount = [&](int row) {
        editRate(bill, state, row, memberRate);
        bill.setString(row, Col::Remark, memberRate == Rate::full() ? QString() : Mark::MemberRate);
    };
    const auto memberPrice = [&](int row) {
        editAfterPrice(bill, state, row, bill.line(row).clientPrice);
        bill.setString(row, Col::Remark, Mark::MemberPrice);
    };

    bool giftLines = false;
    for (int row = 0; row < bill.rows(); ++row) {
        const bool hasClientPrice = bill.line(row).isHaveClientPrice;
        const bool effective = bill.line(row).activityIsEffect;
        // Stands before the test for discountable goods, so a member price on a line whose
        // activity is not in effect reaches goods that take no discount as well.
        if (hasClientPrice && !effective)
            memberPrice(row);
        if (!bill.line(row).isAllowDiscount)
            continue;
        const int fav = bill.line(row).favType;
        if (fav == 0 || fav == 7) {
            memberDiscount(row);
        } else if (fav == 6) {
            memberPrice(row);
        } else if (fav == 4) {
            // Gift sets depend on several lines together, so the line is only noted here and
            // judged once after the loop.
            giftLines = true;
        } else if (fav == 5) {
            if (hasClientPrice)
                memberPrice(row);
            else
                memberDiscount(row);
        } else if (fav == 3) {
            // An activity not in effect gives way to the member's price, or to the member's rate
            // if there is no such price. One in effect keeps its own rate without folding, where
            // only the remark is written; with folding, 80 and a member rate of 90 give 72.
            if (!effective && hasClientPrice) {
                memberPrice(row);
            } else if (!effective) {
                memberDiscount(row);
            } else if (state.isAllowMemberFold == 0) {
                bill.setString(row, Col::Remark, Mark::TimeDiscount);
            } else {
                const Rate activityRate = bill.line(row).activityDiscountRate;
                editRate(bill, state, row, folded(activityRate, memberRate));
                bill.setString(row, Col::Remark,
                               memberRate == Rate::full() ? Mark::TimeDiscount
                                                          : foldedMark(memberRate, activityRate));
            }
        }
    }
    // Runs after the loop because it may reset or restore the rates just written. The totals come
    // last, from the settled subtotals.
    judgeFullReduProduct(bill, state);
    if (giftLines)
        judgeGiftProduct(bill, state);
    Outcome out;
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

Outcome memberCleared(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    // Cleared first, so that memberBound() is already false for everything below, including
    // discountChange, which then works out no points for the remaining lines.
    state.clientId.clear();
    state.couponEffectIds.clear();
    // A member of rate 100 may still have left member prices on the lines.
    bool reprice = state.clientDiscountRate != Rate::full();
    // The word is common to the member price, member rate and folded marks, so one search finds
    // all three.
    for (int row = 0; row < bill.rows() && !reprice; ++row)
        reprice = bill.line(row).remark.contains(QStringLiteral("会员"));
    if (reprice) {
        for (int row = 0; row < bill.rows(); ++row) {
            if (bill.line(row).productId.isEmpty())
                continue;
            const QString remark = bill.line(row).remark;
            // Without brackets the text matches both the plain and the folded mark. Such a line
            // falls back to the activity's own rate, losing only the member's part: 72 folded from
            // 80 and 90 returns to 80.
            if (remark.contains(QStringLiteral("限时折扣"))) {
                editRate(bill, state, row, bill.line(row).activityDiscountRate);
                bill.setString(row, Col::Remark,
                               bill.line(row).discountRate != Rate::full() ? Mark::TimeDiscount
                                                                           : QString());
            } else if (!remark.contains(Mark::SpecialPrice) && !remark.contains(Mark::Gift)) {
                editRate(bill, state, row, Rate::full());
                bill.setString(row, Col::Remark, QString());
            }
        }
    }
    // Reset only after the old rate has decided whether to reprice, but before the gifts are
    // judged, which would otherwise still see the former member's rate.
    state.clientDiscountRate = Rate::full();
    judgeGiftProduct(bill, state);
    Outcome out;
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

Outcome memberRateChanged(Bill &bill, SaleState &state, Rate rate)
{
    BusyScope busy(bill);
    Outcome out;
    // An unchanged rate returns an outcome with applied false and empty totals, so the caller must
    // not show those figures.
    if (rate == state.clientDiscountRate)
        return out;
    state.clientDiscountRate = rate;
    for (int row = 0; row < bill.rows(); ++row) {
        // Goods that may not be discounted and gifts keep their prices.
        if (!bill.line(row).isAllowDiscount || bill.line(row).remark.contains(Mark::Gift))
            continue;
        const int fav = bill.line(row).favType;
        if (fav == 0 || fav == 7) {
            editRate(bill, state, row, rate);
            bill.setString(row, Col::Remark, rate != Rate::full() ? Mark::MemberRate : QString());
        } else if (state.isAllowMemberFold != 0 && favIsActivity(fav)) {
            // Folding starts from the activity's own rate and not from the line's current one, so
            // repeated changes do not pile up. With an activity rate of 80, going from 90 to 95
            // gives 76, not 95 percent of the earlier 72.
            const Rate activityRate = bill.line(row).activityDiscountRate;
            // Copied before the edit: recalcLine may append the five-character changed mark, and
            // the length test below would then take an empty remark for one that holds an activity
            // mark.
            const QString remark = bill.line(row).remark;
            editRate(bill, state, row, folded(activityRate, rate));
            if (activityRate != Rate::full())
                bill.setString(row, Col::Remark,
                               remark.size() > 4 ? foldedMark(rate, activityRate)
                                                 : Mark::MemberRate);
            else
                bill.setString(row, Col::Remark, QString());
        }
    }
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

} // namespace SalePricing
