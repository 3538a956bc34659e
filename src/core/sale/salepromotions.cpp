// Promotions of a product record and the member's prices and discounts on the lines.

#include "sale/promotion.h"
#include "sale/salecells.h"

#include <cmath>

namespace SalePricing {

using namespace detail;

namespace {

const QString kIsAllowDiscount = QStringLiteral("IsAllowDiscount");
const QString kDiscountRate = QStringLiteral("DiscountRate");
const QString kActivityIsEffect = QStringLiteral("ActivityIsEffect");
const QString kActivityId = QStringLiteral("ActivityId");
const QString kIsHaveClientPrice = QStringLiteral("isHaveClientPrice");
const QString kIsBindCoupon = QStringLiteral("isBindCoupon");
const QString kClientPrice = QStringLiteral("ClientPrice");
const QString kProductType = QStringLiteral("ProductType");
const QString kFullAmt = QStringLiteral("FullAmt");
const QString kDisAmt = QStringLiteral("DisAmt");
const QString kIsDouble = QStringLiteral("IsDouble");
const QString kRemark = QStringLiteral("ProductRemark");

bool favIsActivity(int favType)
{
    return favType == 3 || favType == 4 || favType == 5;
}

} // namespace

QJsonObject resolvePromotion(QJsonObject product, SaleState &state)
{
    const Promotion p = Promotion::read(product.value(QStringLiteral("DiscountObj")).toObject());
    int type = p.type;
    if (type < 0 || type > 7)
        type = 0;
    // The record's list price as written: with three price digits it is finer than a fen.
    const UnitPrice salePrice =
        UnitPrice::fromYuan(Json::number(product, QStringLiteral("ProductSalePrice")));
    const bool member = state.memberBound();
    // Flags the server sends as numbers go on the record as whole numbers.
    const auto whole = [](double x) { return static_cast<int>(std::trunc(x)); };

    // A promotion object that does not say whether the product may be discounted leaves
    // the product's own answer standing.
    const auto copyAllow = [&] {
        const bool allow = p.has(Promotion::IsAllowDiscountKey)
                               ? p.allowDiscount
                               : Json::flag(product, kIsAllowDiscount);
        product.insert(kIsAllowDiscount, allow);
    };
    const auto copyActivity = [&] {
        product.insert(kActivityId, p.activityId);
        product.insert(kIsBindCoupon, p.bindCoupon);
        product.insert(kIsHaveClientPrice, whole(p.haveClientPrice));
        product.insert(kClientPrice, p.clientPrice);
        product.insert(kActivityIsEffect, whole(p.activityIsEffect));
    };
    // The rate a fixed price (special or member price) is of the list price.
    const auto derivedRate = [&] {
        return rateOf(Money::fromYuan(p.productPrice), salePrice).percent();
    };

    double rate = 100;
    switch (type) {
    case 1:
        product.insert(QStringLiteral("AfterDicountPrice"), p.productPrice);
        product.insert(kRemark, Mark::SpecialPrice);
        rate = derivedRate();
        break;
    case 3:
        copyActivity();
        rate = p.discountRate;
        product.insert(kRemark, Mark::TimeDiscount);
        product.insert(QStringLiteral("isMeetActivity"), 1);
        break;
    case 4:
        copyActivity();
        product.insert(kProductType, p.productType);
        product.insert(QStringLiteral("isMeetActivity"), 1);
        break;
    case 5: {
        copyActivity();
        product.insert(QStringLiteral("isMeetActivity"), 0);
        state.fullReduDisType = p.disType;
        if (p.disType == 2) {
            state.fullReduFullAmt = Money::fromYuan(p.fullAmt);
            state.fullReduDisAmt = Money::fromYuan(p.disAmt);
            state.fullReduIsDouble = whole(p.isDouble);
        }
        product.insert(kFullAmt, p.fullAmt);
        product.insert(kDisAmt, p.disAmt);
        product.insert(kIsDouble, p.isDouble);
        break;
    }
    case 6:
        product.insert(kIsHaveClientPrice, 1);
        product.insert(kClientPrice, p.productPrice);
        if (member) {
            product.insert(QStringLiteral("AfterDicountPrice"), p.productPrice);
            product.insert(kRemark, Mark::MemberPrice);
            rate = derivedRate();
        }
        break;
    case 7:
        rate = p.discountRate;
        product.insert(kRemark, Mark::MemberRate);
        break;
    default:
        break;
    }
    copyAllow();
    product.insert(QStringLiteral("FavType"), type);
    product.insert(QStringLiteral("ActivityDiscountRate"), rate);

    // The member's own discount stacks on activity promotions when the shop allows it.
    if (state.isAllowMemberFold != 0 && member && favIsActivity(type) &&
        Json::flag(product, kIsAllowDiscount)) {
        const double activityRate = rate;
        rate = foldedPercent(state.clientDiscountRate, rate);
        if (state.clientDiscountRate != Rate::full()) {
            const QString remark = Json::text(product, kRemark);
            product.insert(kRemark, remark.size() > 4 ? foldedMark(state.clientDiscountRate,
                                                                   Rate::fromPercent(activityRate))
                                                      : Mark::MemberRate);
        }
    }
    product.insert(kDiscountRate, rate);

    if (state.manyStores) {
        product.insert(kActivityIsEffect, 1);
        product.insert(kIsBindCoupon, false);
    }
    return product;
}

// ---- the member on the lines

Outcome memberBound(Bill &bill, SaleState &state)
{
    BusyScope busy(bill);
    const Rate memberRate = state.clientDiscountRate;
    const auto memberDiscount = [&](int row) {
        editRate(bill, state, row, memberRate);
        bill.setString(row, Col::Remark, memberRate == Rate::full() ? QString() : Mark::MemberRate);
    };
    const auto memberPrice = [&](int row) {
        editAfterPrice(bill, state, row, bill.line(row).clientPrice);
        bill.setString(row, Col::Remark, Mark::MemberPrice);
    };

    bool giftLines = false;
    for (int row = 0; row < state.saleRowCount; ++row) {
        const bool hasClientPrice = bill.line(row).isHaveClientPrice;
        const bool effective = bill.line(row).activityIsEffect;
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
            giftLines = true;
        } else if (fav == 5) {
            if (hasClientPrice)
                memberPrice(row);
            else
                memberDiscount(row);
        } else if (fav == 3) {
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
    bool reprice = state.clientDiscountRate != Rate::full();
    for (int row = 0; row < state.saleRowCount && !reprice; ++row)
        reprice = bill.line(row).remark.contains(QStringLiteral("会员"));
    if (reprice) {
        for (int row = 0; row < state.saleRowCount; ++row) {
            if (bill.line(row).productId.isEmpty())
                continue;
            const QString remark = bill.line(row).remark;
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
    if (rate == state.clientDiscountRate)
        return out;
    state.clientDiscountRate = rate;
    for (int row = 0; row < state.saleRowCount; ++row) {
        // Goods that may not be discounted and gifts keep their prices.
        if (!bill.line(row).isAllowDiscount || bill.line(row).remark.contains(Mark::Gift))
            continue;
        const int fav = bill.line(row).favType;
        if (fav == 0 || fav == 7) {
            editRate(bill, state, row, rate);
            bill.setString(row, Col::Remark, rate != Rate::full() ? Mark::MemberRate : QString());
        } else if (state.isAllowMemberFold != 0 && favIsActivity(fav)) {
            const Rate activityRate = bill.line(row).activityDiscountRate;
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
