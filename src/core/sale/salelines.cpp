// Sale lines: writing a line from a product record, the stock rule, a chosen product
// becoming or raising a line, the no-code line, the cashier's edits and the removal of a
// line.

#include "sale/commaids.h"
#include "sale/lineprice.h"
#include "sale/lineunits.h"
#include "sale/salecells.h"

namespace SalePricing {

using namespace detail;

// ---- stock

double mainUnits(double count, double unitRatio, const QString &mainUnitName)
{
    return BillLine::mainUnits(count, unitRatio, mainUnitName);
}

double getProductCountInBill(const Bill &bill, const QString &productId)
{
    return bill.mainUnitsOf(productId, bill.rows());
}

bool isStockShort(const Bill &bill, const QString &productId, double stock, double addingMainUnits)
{
    if (stock == -1)
        return false; // not tracked
    const double wanted = getProductCountInBill(bill, productId) + addingMainUnits;
    return Decimal::round(wanted - stock, 6).toDouble() > 0;
}

// ---- lines

int organizeData(Bill &bill, SaleState &state, LineRecord product)
{
    BusyScope busy(bill);
    const int row = product.insertRow ? *product.insertRow : bill.rows();

    // The record's list price at the shop's price digits: with three it is finer than a
    // fen, and it stays so on the line.
    const UnitPrice price = product.salePrice.roundedTo(state.priceDigits);
    // The record's rate as it came (a folded rate runs to more decimals than the line
    // shows): the after-discount price is taken at it.
    double rate = product.discountRate;
    QString remark = product.remark;
    NewLine cells;
    // The parked activity's fields are empty unless a coupon is awaited.
    if (product.bindCoupon) {
        // The activity waits for its coupon: park it and show the plain price, or the
        // member's price or discount.
        cells.put(Col::HidePrice, price.rounded());
        cells.put(Col::HideDiscountRate, Rate::fromPercent(rate));
        cells.put(Col::HideRemark, remark);
        rate = 100;
        remark.clear();
        if (state.memberBound()) {
            if (product.haveClientPrice == 1) {
                product.afterPrice = product.clientPrice;
                remark = Mark::MemberPrice;
                rate = rateOf(product.clientPrice, price).percent();
            } else if (state.clientDiscountRate != Rate::full() && product.allowDiscount) {
                remark = Mark::MemberRate;
                rate = state.clientDiscountRate.percent();
            }
        }
    }
    const Money after = product.afterPrice ? *product.afterPrice : price.atPercent(rate).rounded();
    const Quantity count = Quantity::fromDouble(product.count);
    // A scale label's line charges the label's amount: its list price runs to fractions
    // of a cent behind the one shown.
    const UnitPrice list = product.scaleAmt > Money() && count > Quantity()
                               ? UnitPrice::per(product.scaleAmt, count)
                               : price;
    const int favType = product.favType;

    cells.put(Col::MainUnitName, product.mainUnitName);
    cells.put(Col::UnitName, product.unitName);
    cells.putNumber(Col::UnitRatio, product.unitRatio);
    cells.putInt(Col::Ordinal, row + 1);
    cells.put(Col::BarCode, product.barCode);
    cells.put(Col::ProductName, product.productName);
    cells.put(Col::Unit, product.unitName);
    cells.putCount(count, state.countPlaces);
    cells.putPrice(price, state.priceDigits);
    if (list != price)
        cells.setExact(list);
    cells.put(Col::DiscountRate, Rate::fromPercent(rate));
    cells.put(Col::AfterDiscountPrice, after);
    cells.put(Col::Amount, LinePrice::amount(count, list, cells.line().discountRate, after));
    cells.put(Col::Remark, remark);
    cells.put(Col::ProductId, product.productId);
    cells.put(Col::UnitId, product.unitId);
    cells.putFlag(Col::CanPoint, product.canPoint);
    cells.putNumber(Col::CurStoreCount, product.curStoreCount);
    cells.putFlag(Col::IsAllowDiscount, product.allowDiscount);
    cells.put(Col::InitDiscount, Rate::fromPercent(product.discountRate));
    cells.put(Col::ActivityGroup, product.activityGroup);
    cells.put(Col::ActivityId, product.productType == 2 ? product.activityId : QString());
    cells.put(Col::ActivityPriceType, QString::number(product.activityPriceType));
    cells.put(Col::FullAmt, product.fullAmt);
    cells.put(Col::DisAmt, product.disAmt);
    cells.putInt(Col::FavType, favType);
    cells.put(Col::ActivityDiscountRate, product.activityDiscountRate);
    cells.put(Col::ClientPrice, product.clientPrice);
    cells.put(Col::CouponId, product.couponId);
    cells.put(Col::RelateActivityId, favType == 4 ? QString() : product.activityId);
    cells.putInt(Col::FcrIsDouble, product.isDouble);
    // A flag of the record holds when it is 1.
    cells.putFlag(Col::IsHaveClientPrice, product.haveClientPrice == 1);
    cells.putFlag(Col::ActivityIsEffect, product.activityIsEffect == 1);
    cells.putFlag(Col::IsMeetActivity, product.meetActivity == 1);

    cells.place(bill, row);

    state.activityPriceMap.insert(product.barCode, after);
    if (!product.activityGroup.isEmpty())
        state.giftGroups.insert(product.activityGroup, product.giftGroups);
    state.giftLineMap.insert(product.barCode, product);
    return row;
}

Outcome addProduct(Bill &bill, SaleState &state, Product product, const PromotionFetch &fetch)
{
    BusyScope busy(bill);
    Outcome out;
    out.focusScan = true;

    const double adding = product.scale ? product.weight : 1;
    const QString productId = product.line.productId;
    const QString barCode = product.line.barCode;
    const double addingMain = mainUnits(adding, product.line.unitRatio, product.line.mainUnitName);
    if (state.isAllowNegativeInventory == 0 &&
        isStockShort(bill, productId, product.line.curStoreCount, addingMain)) {
        out.notices.append(Notice{2, StockShortText});
        return out;
    }

    int row = -1;
    // A product not on the bill has no line to raise: a long bill is not searched.
    const int searched = bill.linesOf(productId, bill.rows()) == 0 ? 0 : bill.rows();
    for (int r = 0; r < searched; ++r) {
        if (bill.line(r).productId == productId && bill.line(r).barCode == barCode) {
            row = r;
            break;
        }
    }

    if (row >= 0) {
        const BillLine &line = bill.line(row);
        product.line.favType = line.favType;
        const Quantity before = line.quantity;
        const Quantity after = Quantity::fromDouble(before.toDouble() + adding);
        const Money scaleAmt = product.line.scaleAmt;
        // Another label of the product: the line charges what the labels say together.
        if (scaleAmt > Money() && after > Quantity())
            setExactPrice(
                bill, row, line.price,
                (line.listPrice().scaledBy(before) + UnitPrice::of(scaleAmt)).over(after));
        editCount(bill, state, row, after);
        judgeFullReduProduct(bill, state);
        out.currentRow = row;
    } else {
        if (product.queryType == 2 && fetch && !fetch(product))
            return out; // the screen has said why
        product = resolvePromotion(product, state);
        if (product.promotionUnanswered)
            return out;
        product.line.count = adding;
        row = organizeData(bill, state, product.line);
        out.currentRow = row;
        // Coupons already bound to the bill cover a new line of their activity too.
        if (CommaIds::contains(state.couponEffectIds, product.line.activityId)) {
            QList<CouponBinding> coupons;
            for (const QString &id : CommaIds::split(state.couponEffectIds))
                coupons.append(CouponBinding{id, true});
            bindCoupons(bill, state, coupons);
        }
        judgeFullReduProduct(bill, state);
    }
    if (product.line.favType == 4)
        judgeGiftProduct(bill, state);
    out.applied = true;
    finish(bill, state, &out);
    return out;
}

bool heldLineTakesPromotion(const LineRecord &heldLine)
{
    // A gift activity's lines are split and joined by the activity's sets: they come
    // back as they were held rather than twice.
    return !heldLine.remark.contains(Mark::Changed) && !heldLine.remark.contains(Mark::Gift) &&
           heldLine.favType != 4;
}

Product heldLineAsProduct(Product heldLine)
{
    LineRecord &line = heldLine.line;
    line.discountRate = 0;
    line.afterPrice.reset();
    line.favType = 0;
    line.activityDiscountRate = Rate();
    line.remark.clear();
    heldLine.promotion = Promotion();
    heldLine.promotionUnanswered = false;
    return heldLine;
}

LineRecord noCodeProduct(const SaleState &state, Money price, bool canPoint, bool allowDiscount)
{
    const Rate rate = allowDiscount ? state.clientDiscountRate : Rate::full();
    LineRecord r;
    r.productName = QStringLiteral("无码收银");
    r.count = 1;
    r.salePrice = UnitPrice::of(price);
    r.remark = rate != Rate::full() ? Mark::MemberRate : QString();
    r.discountRate = rate.percent();
    r.productId = state.noCodeProductId;
    r.unitId = QStringLiteral("00000000-0000-0000-0000-000000000000");
    r.canPoint = canPoint;
    r.allowDiscount = true;
    r.curStoreCount = -1;
    return r;
}

Outcome addNoCodeLine(Bill &bill, SaleState &state, Money price, bool canPoint, bool allowDiscount)
{
    BusyScope busy(bill);
    Outcome out;
    out.currentRow =
        organizeData(bill, state, noCodeProduct(state, price, canPoint, allowDiscount));
    out.applied = true;
    finish(bill, state, &out);
    return out;
}

// ---- edits

Outcome onCellEdited(Bill &bill, SaleState &state, int row, int column)
{
    BusyScope busy(bill);
    Outcome out;
    // A rate above 100, typed or given by an after-discount price above the list price,
    // would raise the price: the cell goes back to what the other one still says.
    if (row < bill.rows() && (column == Col::DiscountRate || column == Col::AfterDiscountPrice)) {
        const UnitPrice price = listPrice(bill, row);
        const Rate rate = bill.line(row).discountRate;
        const Money after = bill.line(row).afterDiscountPrice;
        bool refused = false;
        if (column == Col::DiscountRate && !rateAllowed(rate)) {
            bill.setRate(row, Col::DiscountRate, rateOf(after, price));
            refused = true;
        } else if (column == Col::AfterDiscountPrice && UnitPrice() < price &&
                   !rateAllowed(rateOf(after, price))) {
            bill.setMoney(row, Col::AfterDiscountPrice, priceAt(price, rate));
            refused = true;
        }
        if (refused) {
            out.notices.append(Notice{2, RateFormatText});
            out.focusScan = true;
            return out;
        }
    }
    Notice failure;
    if (!recalcLine(bill, state, row, column, &failure)) {
        if (!failure.text.isEmpty()) {
            out.notices.append(failure);
            out.focusScan = true;
        }
        return out;
    }
    out.applied = true;
    finish(bill, state, &out);
    if (column == Col::Quantity) {
        const double stock = bill.line(row).curStoreCount;
        if (isStockShort(bill, bill.line(row).productId, stock, 0)) {
            if (state.isAllowNegativeInventory == 0)
                out.notices.append(Notice{2, StockShortText});
            out.focusScan = true;
        }
    }
    return out;
}

Outcome applyLineEdit(Bill &bill, SaleState &state, const LineEdit &edit)
{
    BusyScope busy(bill);
    Outcome out;
    const int row = edit.row;
    if (row < 0 || row >= bill.rows())
        return out;

    // Whoever answers for the editor, a box is not sold in parts.
    const BillLine &line = bill.line(row);
    if (edit.count && !LineUnits::countAllowed(*edit.count, line.unitRatio, line.mainUnitName)) {
        out.notices.append(Notice{2, LineUnits::WholeCountText});
        out.focusScan = true;
        return out;
    }

    const Quantity oldCount = bill.line(row).quantity;
    const Rate oldRate = bill.line(row).discountRate;
    const Quantity newCount = edit.count ? *edit.count : oldCount;
    if (edit.count)
        setCount(bill, state, row, newCount);
    // The editor answers the line's own list price when it was left as shown: a scale
    // label's price behind the one shown stays.
    if (edit.salePrice && *edit.salePrice != bill.line(row).listPrice())
        bill.setPrice(row, *edit.salePrice, state.priceDigits);
    if (edit.discount)
        bill.setRate(row, Col::DiscountRate, *edit.discount);
    if (edit.afterPrice)
        bill.setMoney(row, Col::AfterDiscountPrice, *edit.afterPrice);
    if (edit.amount)
        bill.setMoney(row, Col::Amount, *edit.amount);

    // The mark tells that the last edit changed the line's discount.
    QString remark = bill.line(row).remark;
    if (bill.line(row).discountRate == oldRate)
        remark.remove(Mark::Changed);
    else if (!remark.contains(Mark::Changed))
        remark += Mark::Changed;
    bill.setString(row, Col::Remark, remark);

    if (bill.line(row).favType == 5)
        bill.setFlag(row, Col::IsMeetActivity, false);
    judgeFullReduProduct(bill, state);

    const QString activityId = bill.line(row).relateActivityId.trimmed();
    const int favType = bill.line(row).favType;
    const bool met = bill.line(row).isMeetActivity;
    if (favType == 4 && newCount != oldCount)
        judgeGiftProduct(bill, state);

    if (!activityId.isEmpty()) {
        if (favType == 4) {
            if (!CommaIds::contains(state.giftActivityIds, activityId)) {
                state.couponActivityIds = CommaIds::remove(state.couponActivityIds, activityId);
                unbindActivityCoupons(bill, state, activityId);
            }
        } else if (!met) {
            unbindActivityCoupons(bill, state, activityId);
        }
    }
    out.applied = true;
    out.currentRow = row;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

Outcome removeLine(Bill &bill, SaleState &state, int row)
{
    BusyScope busy(bill);
    Outcome out;
    if (row < 0 || row >= bill.rows())
        return out;

    const int favType = bill.line(row).favType;
    const QString activityId = bill.line(row).relateActivityId.trimmed();
    if (bill.rows() > 1)
        out.currentRow = row == bill.rows() - 1 ? row - 1 : row;

    removeLineRow(bill, row);
    if (bill.rows() == 0) {
        state.billDiscount = BillDiscount();
        state.fullReduDisType = 0;
        state.fullReduFullAmt = Money();
        state.fullReduDisAmt = Money();
        out.billEmptied = true;
    }
    if (favType == 4)
        judgeGiftProduct(bill, state);
    if (!activityId.isEmpty()) {
        if (favType != 4 || !CommaIds::contains(state.giftActivityIds, activityId)) {
            if (favType == 4)
                state.couponActivityIds = CommaIds::remove(state.couponActivityIds, activityId);
            unbindActivityCoupons(bill, state, activityId);
        }
    }
    renumberRows(bill);
    judgeFullReduProduct(bill, state);
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

} // namespace SalePricing
