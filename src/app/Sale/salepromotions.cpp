// Promotions of a product record and the member's prices and discounts on the lines.

#include "Sale/salecells.h"

#include "AppProperty.h"
#include "Common.h"

namespace SalePricing {

using namespace detail;

namespace {

// The same keys serve for reading the promotion and for writing the product record, so a copied
// field keeps its name.
const QString kType = QStringLiteral("Type");
const QString kIsAllowDiscount = QStringLiteral("IsAllowDiscount");
const QString kDiscountRate = QStringLiteral("DiscountRate");
const QString kProductPrice = QStringLiteral("ProductPrice");
const QString kActivityIsEffect = QStringLiteral("ActivityIsEffect");
const QString kActivityId = QStringLiteral("ActivityId");
const QString kIsHaveClientPrice = QStringLiteral("isHaveClientPrice");
const QString kIsBindCoupon = QStringLiteral("isBindCoupon");
const QString kClientPrice = QStringLiteral("ClientPrice");
const QString kProductType = QStringLiteral("ProductType");
const QString kDisType = QStringLiteral("DisType");
const QString kFullAmt = QStringLiteral("FullAmt");
const QString kDisAmt = QStringLiteral("DisAmt");
const QString kIsDouble = QStringLiteral("IsDouble");
const QString kRemark = QStringLiteral("ProductRemark");

// Chooses the reader that typed uses for a key, and with it the JSON type of the copied value.
enum Kind
{
    Integer,
    Number,
    Flag,
    Text
};

// Copies only the listed keys, each turned into its fixed type; other keys of the source are
// dropped.
QJsonObject typed(const QJsonObject &src)
{
    static const QList<QPair<QString, Kind>> keys = {
        {kType, Integer},
        {kIsAllowDiscount, Flag},
        {kDiscountRate, Number},
        {kProductPrice, Number},
        {kActivityIsEffect, Number},
        {kActivityId, Text},
        {kIsHaveClientPrice, Number},
        {kIsBindCoupon, Flag},
        {kClientPrice, Number},
        {kProductType, Integer},
        {kDisType, Integer},
        {kFullAmt, Number},
        {kDisAmt, Number},
        {kIsDouble, Number},
    };
    QJsonObject out;
    for (const auto &key : keys) {
        // A missing key stays missing instead of becoming 0 or false. resolvePromotion depends on
        // this when it asks whether the promotion says anything about IsAllowDiscount.
        if (!src.contains(key.first))
            continue;
        switch (key.second) {
        case Integer:
            out.insert(key.first, jInt(src, key.first));
            break;
        case Number:
            out.insert(key.first, Json::number(src, key.first));
            break;
        case Flag:
            out.insert(key.first, Json::flag(src, key.first));
            break;
        case Text:
            out.insert(key.first, Json::text(src, key.first));
            break;
        }
    }
    return out;
}

// These are the types whose fields resolvePromotion copies with copyActivity, and the ones on
// which the member's rate may be folded.
bool favIsActivity(int favType)
{
    return favType == 3 || favType == 4 || favType == 5;
}

} // namespace

QJsonObject typedDiscountObj(const QJsonObject &serverObj)
{
    return typed(serverObj);
}

QJsonObject discountObjFromListElement(const QJsonObject &element)
{
    return typed(element);
}

QJsonObject resolvePromotion(QJsonObject product, SaleState &state)
{
    // The product is a copy and is returned with the result written in, but the state is the
    // caller's own and type 5 changes it. A type outside 0 to 7 is handled as 0, which means no
    // promotion price and a rate of 100.
    const QJsonObject p = product.value(QStringLiteral("DiscountObj")).toObject();
    int type = jInt(p, kType);
    if (type < 0 || type > 7)
        type = 0;
    const double salePrice = Json::number(product, QStringLiteral("ProductSalePrice"));
    const bool member = state.memberBound();

    // A promotion object that does not say whether the product may be discounted leaves
    // the product's own answer standing.
    const auto copyAllow = [&] {
        const bool allow = p.contains(kIsAllowDiscount) ? Json::flag(p, kIsAllowDiscount)
                                                        : Json::flag(product, kIsAllowDiscount);
        product.insert(kIsAllowDiscount, allow);
    };
    const auto copyNumber = [&](const QString &key) { product.insert(key, Json::number(p, key)); };
    const auto copyInt = [&](const QString &key) { product.insert(key, jInt(p, key)); };
    const auto copyActivity = [&] {
        product.insert(kActivityId, Json::text(p, kActivityId));
        product.insert(kIsBindCoupon, Json::flag(p, kIsBindCoupon));
        copyInt(kIsHaveClientPrice);
        copyNumber(kClientPrice);
        copyInt(kActivityIsEffect);
    };
    // A fixed price of 8 on a sale price of 10 gives 80. Going through formatNumber rounds the
    // rate just as its displayed text would be; a sale price of 0 gives 100 instead of a division
    // by zero.
    const auto derivedRate = [&](double fixedPrice) {
        return salePrice != 0 ? Common::formatNumber(fixedPrice / salePrice * 100).toDouble()
                              : 100.0;
    };

    double rate = 100;
    switch (type) {
    case 1:
        product.insert(QStringLiteral("AfterDicountPrice"), Json::number(p, kProductPrice));
        product.insert(kRemark, Mark::SpecialPrice);
        rate = derivedRate(Json::number(p, kProductPrice));
        break;
    case 3:
        copyActivity();
        rate = Json::number(p, kDiscountRate);
        product.insert(kRemark, Mark::TimeDiscount);
        product.insert(QStringLiteral("isMeetActivity"), 1);
        break;
    case 4:
        copyActivity();
        copyInt(kProductType);
        product.insert(QStringLiteral("isMeetActivity"), 1);
        break;
    case 5: {
        copyActivity();
        // Types 3 and 4 start with this at 1, type 5 with 0.
        product.insert(QStringLiteral("isMeetActivity"), 0);
        const int disType = jInt(p, kDisType);
        // The state has room for one full reduction, so a later product of type 5 replaces the
        // values of an earlier one. The amounts reach the state only for disType 2, while the
        // product record gets them in either case.
        state.fullReduDisType = disType;
        if (disType == 2) {
            state.fullReduFullAmt = Json::number(p, kFullAmt);
            state.fullReduDisAmt = Json::number(p, kDisAmt);
            state.fullReduIsDouble = jInt(p, kIsDouble);
        }
        copyNumber(kFullAmt);
        copyNumber(kDisAmt);
        copyNumber(kIsDouble);
        break;
    }
    case 6:
        // The member price is recorded whether or not a member is bound; only with a member does
        // it become the price, mark and rate at once.
        product.insert(kIsHaveClientPrice, 1);
        product.insert(kClientPrice, Json::number(p, kProductPrice));
        if (member) {
            product.insert(QStringLiteral("AfterDicountPrice"), Json::number(p, kProductPrice));
            product.insert(kRemark, Mark::MemberPrice);
            rate = derivedRate(Json::number(p, kProductPrice));
        }
        break;
    case 7:
        // Unlike type 6, this rate and its mark apply without asking whether a member is bound.
        rate = Json::number(p, kDiscountRate);
        product.insert(kRemark, Mark::MemberRate);
        break;
    default:
        break;
    }
    // Has to run before the folding below, which reads IsAllowDiscount from the product and not
    // from the promotion.
    copyAllow();
    product.insert(QStringLiteral("FavType"), type);
    // Keeps the activity's rate before any folding, while DiscountRate later gets the folded one.
    // Clearing or changing the member needs this unfolded rate to start from.
    product.insert(QStringLiteral("ActivityDiscountRate"), rate);

    // The member's own discount stacks on activity promotions when the shop allows it.
    if (state.isAllowMemberFold != 0 && member && favIsActivity(type) &&
        Json::flag(product, kIsAllowDiscount)) {
        const double activityRate = rate;
        // A member rate of 90 on an activity rate of 80 gives 72.
        rate = state.clientDiscountRate * rate / 100;
        if (state.clientDiscountRate != 100) {
            const QString remark = Json::text(product, kRemark);
            // A remark of more than 4 characters is taken as a sign that an activity mark is
            // there, and both rates are then named. Types 4 and 5 write no mark in the switch
            // above, so with a short or empty remark they get the plain member mark.
            product.insert(kRemark, remark.size() > 4
                                        ? foldedMark(state.clientDiscountRate, activityRate)
                                        : Mark::MemberRate);
        }
    }
    product.insert(kDiscountRate, rate);

    // Comes last so that it overrides what copyActivity wrote, and it applies to all types.
    if (AppProperty::IsManyStores == QLatin1String("1")) {
        product.insert(kActivityIsEffect, 1);
        product.insert(kIsBindCoupon, false);
    }
    return product;
}

// ---- the member on the lines

Outcome memberBound(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    const double memberRate = state.clientDiscountRate;
    // The order inside both helpers matters: edit may make recalcLine append the change mark, and
    // setting the remark afterwards replaces it with the right one.
    const auto memberDiscount = [&](int row) {
        edit(bill, state, row, Col::DiscountRate, twoPlaces(memberRate));
        set(bill, row, Col::Remark, memberRate == 100 ? QString() : Mark::MemberRate);
    };
    const auto memberPrice = [&](int row) {
        // Only the price is written; recalcLine derives the rate from it when the text changes.
        edit(bill, state, row, Col::AfterDiscountPrice, text(bill, row, Col::ClientPrice));
        set(bill, row, Col::Remark, Mark::MemberPrice);
    };

    bool giftLines = false;
    for (int row = 0; row < state.saleRowCount; ++row) {
        const bool hasClientPrice =
            text(bill, row, Col::isHaveClientPrice).trimmed() == QLatin1String("1");
        const bool effective = num(bill, row, Col::ActivityIsEffect) != 0;
        // Stands before the IsAllowDiscount test, so goods that may not be discounted can still
        // get their member price. For the others, the branches below may replace it.
        if (hasClientPrice && !effective)
            memberPrice(row);
        if (!flag(bill, row, Col::IsAllowDiscount))
            continue;
        const QString fav = text(bill, row, Col::FavType).trimmed();
        // Types without a branch here, such as 1, keep the price they have at this point.
        if (fav == QLatin1String("0") || fav == QLatin1String("7")) {
            memberDiscount(row);
        } else if (fav == QLatin1String("6")) {
            memberPrice(row);
        } else if (fav == QLatin1String("4")) {
            // Only noted here, so that the gifts are judged once, after the loop, and not for each
            // such line.
            giftLines = true;
        } else if (fav == QLatin1String("5")) {
            if (hasClientPrice)
                memberPrice(row);
            else
                memberDiscount(row);
        } else if (fav == QLatin1String("3") || fav.isEmpty()) {
            // While the activity is not in effect the line is priced for the member alone. Once it
            // is, the member's rate counts only if folding is allowed; otherwise just the activity
            // mark is written.
            if (!effective && hasClientPrice) {
                memberPrice(row);
            } else if (!effective) {
                memberDiscount(row);
            } else if (state.isAllowMemberFold == 0) {
                set(bill, row, Col::Remark, Mark::TimeDiscount);
            } else {
                // Starts from the stored activity rate and not from the line's current
                // DiscountRate, so binding again does not fold the member's rate in twice: 80 and
                // 90 give 72 each time.
                const double activityRate = num(bill, row, Col::ActivityDiscountRate);
                edit(bill, state, row, Col::DiscountRate,
                     twoPlaces(activityRate * memberRate / 100));
                set(bill, row, Col::Remark,
                    memberRate == 100 ? Mark::TimeDiscount : foldedMark(memberRate, activityRate));
            }
        }
    }
    // The judging waits until the loop has priced the lines, and finish comes after it so that the
    // totals include what it changes.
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
    state.clientId.clear();
    state.couponEffectIds.clear();
    // A member of rate 100 may still have left member prices on the lines.
    bool reprice = state.clientDiscountRate != 100;
    for (int row = 0; row < state.saleRowCount && !reprice; ++row)
        reprice = text(bill, row, Col::Remark).contains(QStringLiteral("会员"));
    if (reprice) {
        for (int row = 0; row < state.saleRowCount; ++row) {
            if (text(bill, row, Col::ProductId).isEmpty())
                continue;
            // Read before any edit, since recalcLine may append the change mark to the cell.
            const QString remark = text(bill, row, Col::Remark);
            // Searching without the brackets finds both the plain activity mark and the folded
            // one. A line folded to 72 from an activity rate of 80 goes back to 80.
            if (remark.contains(QStringLiteral("限时折扣"))) {
                edit(bill, state, row, Col::DiscountRate,
                     twoPlaces(num(bill, row, Col::ActivityDiscountRate)));
                set(bill, row, Col::Remark,
                    num(bill, row, Col::DiscountRate) != 100 ? Mark::TimeDiscount : QString());
            } else if (!remark.contains(Mark::SpecialPrice) && !remark.contains(Mark::Gift)) {
                // All remaining lines go back to the full price, those changed by hand included;
                // only special prices and gifts are left alone.
                edit(bill, state, row, Col::DiscountRate, amount(100));
                set(bill, row, Col::Remark, QString());
            }
        }
    }
    // Changed only now because the reprice test above needs the member's old rate.
    state.clientDiscountRate = 100;
    judgeGiftProduct(bill, state);
    Outcome out;
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

Outcome memberRateChanged(Bill &bill, SaleState &state, double rate)
{
    BusyScope busy(bill);
    Outcome out;
    // The same rate returns before any cell is written or any total is worked out.
    if (rate == state.clientDiscountRate)
        return out;
    state.clientDiscountRate = rate;
    for (int row = 0; row < state.saleRowCount; ++row) {
        // Goods that may not be discounted and gifts keep their prices.
        if (!flag(bill, row, Col::IsAllowDiscount) ||
            text(bill, row, Col::Remark).contains(Mark::Gift))
            continue;
        const int fav = static_cast<int>(num(bill, row, Col::FavType));
        // Types 1, 2 and 6 have no branch, so a new rate leaves their lines as they are; 3, 4 and
        // 5 follow it only when folding is allowed.
        if (fav == 0 || fav == 7) {
            edit(bill, state, row, Col::DiscountRate, twoPlaces(rate));
            set(bill, row, Col::Remark, rate != 100 ? Mark::MemberRate : QString());
        } else if (state.isAllowMemberFold != 0 && favIsActivity(fav)) {
            const double activityRate = num(bill, row, Col::ActivityDiscountRate);
            // Has to be read before the edit: the change mark is 5 characters long, so if
            // recalcLine appended it to an empty remark, the length test below would wrongly
            // choose the folded mark.
            const QString remark = text(bill, row, Col::Remark);
            // An activity rate of 80 and a new member rate of 95 give 76. The activity rate itself
            // is not changed, so the next change of rate starts from 80 again.
            edit(bill, state, row, Col::DiscountRate, twoPlaces(activityRate * rate / 100));
            if (activityRate != 100)
                set(bill, row, Col::Remark,
                    remark.size() > 4 ? foldedMark(rate, activityRate) : Mark::MemberRate);
            else
                set(bill, row, Col::Remark, QString());
        }
    }
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

} // namespace SalePricing
