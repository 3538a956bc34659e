// Sale lines: writing a line from a product record, the stock rule, a chosen product
// becoming or raising a line, the no-code line, the cashier's edits and the removal of a
// line.

#include "Sale/commaids.h"
#include "Sale/salecells.h"

#include "AppProperty.h"
#include "Common.h"

#include <QJsonDocument>

namespace SalePricing {

using namespace detail;

namespace {

// A key holding JSON null counts as missing. organizeData relies on this: an after-discount price
// sent as null is worked out from the rate instead of being read as a price of 0.
bool hasKey(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// The group can come as a JSON object or as ready text, and the line keeps it in a text cell. An
// object is written as compact JSON; anything else that is not a string, such as an array or a
// number, gives empty text.
QString groupText(const QJsonObject &product)
{
    const QJsonValue v = product.value(QStringLiteral("ActivityGroup"));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.isString() ? v.toString() : QString();
}

} // namespace

// ---- stock

double mainUnits(double count, double unitRatio, const QString &mainUnitName)
{
    return BillLine::mainUnits(count, unitRatio, mainUnitName);
}

double getProductCountInBill(const Bill &bill, const SaleState &state, const QString &productId)
{
    return bill.mainUnitsOf(productId, state.saleRowCount);
}

// The first row of a product fetches the product's total over the whole bill, so its later rows
// are skipped and not added again. Rows without a product id are left out.
QMap<QString, double> getUnitCount(const Bill &bill, const SaleState &state)
{
    QMap<QString, double> counts;
    for (int row = 0; row < state.saleRowCount; ++row) {
        const QString id = text(bill, row, Col::ProductId);
        if (!id.isEmpty() && !counts.contains(id))
            counts.insert(id, getProductCountInBill(bill, state, id));
    }
    return counts;
}

// Compares what the bill already holds plus what is about to be added with the stock, all in main
// units. Pass 0 as the addition when the count is already written to the line, as onCellEdited
// does.
bool isStockShort(const Bill &bill, const SaleState &state, const QString &productId, double stock,
                  double addingMainUnits)
{
    if (stock == -1)
        return false; // not tracked
    const double wanted = getProductCountInBill(bill, state, productId) + addingMainUnits;
    // Rounding keeps floating-point noise from refusing a sale: 0.1 + 0.2 against a stock of 0.3
    // leaves about 5.6e-17, which rounds to 0. Using up the stock exactly is not short: 4 on the
    // bill, 1 added and 5 in stock gives 0.
    return Common::roundTo(wanted - stock, 6) > 0;
}

// ---- lines

int organizeData(Bill &bill, SaleState &state, QJsonObject product)
{
    // The product is a private copy, so the changes made to it below do not reach the caller, but
    // they do go into giftLineMap at the end. The cells are all worked out first and placed on the
    // bill together.
    BusyScope busy(bill);
    // Without InsertRow the line goes right behind the last sale line, at the index saleRowCount
    // has before it is raised below.
    const int row = product.contains(QStringLiteral("InsertRow"))
                        ? jInt(product, QStringLiteral("InsertRow"))
                        : state.saleRowCount;

    const double price = Json::number(product, QStringLiteral("ProductSalePrice"));
    const bool bindCoupon = Json::flag(product, QStringLiteral("isBindCoupon"));
    double rate = Json::number(product, QStringLiteral("DiscountRate"));
    QString remark = Json::text(product, QStringLiteral("ProductRemark"));
    QString hidePrice;
    QString hideRate;
    QString hideRemark;
    if (bindCoupon) {
        // The activity waits for its coupon: park it and show the plain price, or the
        // member's price or discount.
        hidePrice = amount(price);
        hideRate = amount(rate);
        hideRemark = remark;
        // The parked rate is replaced by 100, so with no after-discount price in the record a
        // price of 20 at 80 percent shows 20 until the coupon comes. The member's price is tried
        // before the member's rate, and only one of them can apply.
        rate = 100;
        remark.clear();
        if (state.memberBound()) {
            if (jInt(product, QStringLiteral("isHaveClientPrice")) == 1) {
                const double clientPrice = Json::number(product, QStringLiteral("ClientPrice"));
                // Stored as the after-discount price so that it is taken as it stands and not
                // worked back from a rounded rate: 200 out of 300 is 66.67 percent, and 66.67
                // percent of 300 would be 200.01.
                product.insert(QStringLiteral("AfterDicountPrice"), clientPrice);
                remark = Mark::MemberPrice;
                // A list price of 0 would divide by zero, so such a line keeps the rate 100.
                rate = price != 0 ? amount(clientPrice / price * 100).toDouble() : 100;
            } else if (state.clientDiscountRate != 100 &&
                       Json::flag(product, QStringLiteral("IsAllowDiscount"))) {
                remark = Mark::MemberRate;
                rate = state.clientDiscountRate;
            }
        }
    }
    // An after-discount price in the record wins over the rate, even when it is 0. Otherwise it is
    // price times rate: 50 at 90 percent gives 45.
    const QString afterText =
        hasKey(product, QStringLiteral("AfterDicountPrice"))
            ? amount(Json::number(product, QStringLiteral("AfterDicountPrice")))
            : amount(price * rate / 100);
    // Read back from the formatted text, so the line amount and activityPriceMap use the same
    // figure the cell shows.
    const double after = afterText.toDouble();
    const double count = Json::number(product, QStringLiteral("Count"));
    // A scale label's line charges the label's amount: its list price runs to fractions
    // of a cent behind the one shown.
    const double scaleAmt = Json::number(product, QStringLiteral("ScaleAmt"));
    // A label of 10 for a count of 3 gives a list price of 3.3333..., which multiplies back to 10,
    // while a shown price of 3.33 would charge 9.99. The check on the count also avoids a division
    // by zero.
    const double list = scaleAmt > 0 && count > 0 ? scaleAmt / count : price;
    const QString barCode = Json::text(product, QStringLiteral("BarCode"));
    const int favType = jInt(product, QStringLiteral("FavType"));
    const QString activityId = Json::text(product, QStringLiteral("ActivityId"));

    NewLine cells;
    cells.put(Col::MainUnitName, Json::text(product, QStringLiteral("MainUnitName")));
    cells.put(Col::UnitName, Json::text(product, QStringLiteral("UnitName")));
    cells.put(Col::UnitRatio, general(Json::number(product, QStringLiteral("UnitRatio"))));
    cells.put(Col::Ordinal, QString::number(row + 1));
    cells.put(Col::BarCode, barCode);
    cells.put(Col::ProductName, Json::text(product, QStringLiteral("ProductName")));
    cells.put(Col::Unit, Json::text(product, QStringLiteral("UnitName")));
    cells.put(Col::Quantity, countText(count));
    cells.put(Col::Price, amount(price));
    // The exact price is kept only when it differs from the shown one. The price cell goes on
    // showing the record's price.
    if (list != price)
        cells.setExact(list);
    cells.put(Col::hidePrice, hidePrice);
    cells.put(Col::hideDiscountRate, hideRate);
    cells.put(Col::hideRemark, hideRemark);
    cells.put(Col::DiscountRate, twoPlaces(rate));
    cells.put(Col::AfterDiscountPrice, afterText);
    // The rate is read back from its cell and not taken from the variable, so the amount agrees
    // with the two-place rate on the line: 66.666 is charged as 66.67.
    cells.put(Col::Amount, lineAmount(count, list, number(cells.text(Col::DiscountRate)), after));
    cells.put(Col::Remark, remark);
    cells.put(Col::ProductId, Json::text(product, QStringLiteral("ProductId")));
    cells.put(Col::UnitId, Json::text(product, QStringLiteral("UnitId")));
    cells.put(Col::CanPoint, flagText(Json::flag(product, QStringLiteral("CanPoint"))));
    cells.put(Col::CurStoreCount, general(Json::number(product, QStringLiteral("CurStoreCount"))));
    cells.put(Col::IsAllowDiscount,
              flagText(Json::flag(product, QStringLiteral("IsAllowDiscount"))));
    // Taken from the record and not from the local rate, so the line still knows its first
    // discount after a coupon activity has been parked or a member's rate put in its place.
    cells.put(Col::InitDiscount, twoPlaces(Json::number(product, QStringLiteral("DiscountRate"))));
    cells.put(Col::ActivityGroup, groupText(product));
    // The activity id can land in two cells under different conditions: here only for ProductType
    // 2, and in RelateActivityId for every FavType but 4. The coupon steps of the edit and removal
    // below read RelateActivityId.
    cells.put(Col::ActivityId,
              jInt(product, QStringLiteral("ProductType")) == 2 ? activityId : QString());
    cells.put(Col::ActivityPriceType,
              QString::number(jInt(product, QStringLiteral("ActivityPriceType"))));
    cells.put(Col::fullamt, amount(Json::number(product, QStringLiteral("FullAmt"))));
    cells.put(Col::disAmt, amount(Json::number(product, QStringLiteral("DisAmt"))));
    cells.put(Col::FavType, QString::number(favType));
    cells.put(Col::ActivityDiscountRate,
              twoPlaces(Json::number(product, QStringLiteral("ActivityDiscountRate"))));
    cells.put(Col::ClientPrice, amount(Json::number(product, QStringLiteral("ClientPrice"))));
    cells.put(Col::CouponId, Json::text(product, QStringLiteral("CouponId")));
    cells.put(Col::RelateActivityId, favType == 4 ? QString() : activityId);
    cells.put(Col::fcrIsDouble, QString::number(jInt(product, QStringLiteral("IsDouble"))));
    cells.put(Col::isHaveClientPrice,
              QString::number(jInt(product, QStringLiteral("isHaveClientPrice"))));
    cells.put(Col::ActivityIsEffect,
              QString::number(jInt(product, QStringLiteral("ActivityIsEffect"))));
    cells.put(Col::isMeetActivity,
              QString::number(jInt(product, QStringLiteral("isMeetActivity"))));
    cells.put(Col::fullProporAmt, QString());

    cells.place(bill, row);

    // Both maps are keyed by bar code and not by row. No-code lines have an empty bar code and so
    // share one key.
    state.activityPriceMap.insert(barCode, after);
    state.giftLineMap.insert(barCode, product);
    // Raised only after the line is placed, because the loops over the bill take every row below
    // saleRowCount as a sale line.
    ++state.saleRowCount;
    return row;
}

Outcome addProduct(Bill &bill, SaleState &state, QJsonObject product, const PromotionFetch &fetch)
{
    BusyScope busy(bill);
    Outcome out;
    // Set before the first check, so that a refused product also sends the keys back to the scan
    // field.
    out.focusScan = true;

    const bool scale = Json::flag(product, QStringLiteral("isScaleProduct"));
    // A scale product is added by its weight, any other one piece at a time. The same figure
    // serves the stock check, the raised count and the count of a new line.
    const double adding = scale ? Json::number(product, QStringLiteral("ProductWeight")) : 1;
    const QString productId = Json::text(product, QStringLiteral("ProductId"));
    const QString barCode = Json::text(product, QStringLiteral("BarCode"));
    const double addingMain = mainUnits(adding, Json::number(product, QStringLiteral("UnitRatio")),
                                        Json::text(product, QStringLiteral("MainUnitName")));
    // The stock rule applies only while isAllowNegativeInventory is 0. It runs before anything is
    // written, so a refusal leaves the bill as it was.
    if (state.isAllowNegativeInventory == 0 &&
        isStockShort(bill, state, productId, Json::number(product, QStringLiteral("CurStoreCount")),
                     addingMain)) {
        out.notices.append(Notice{2, StockShortText});
        return out;
    }

    int row = -1;
    // A product not on the bill has no line to raise: a long bill is not searched.
    const int searched = bill.linesOf(productId, state.saleRowCount) == 0 ? 0 : state.saleRowCount;
    // Product id and bar code must both match, so the same product scanned under another bar code
    // gets a line of its own. The first match is the one raised.
    for (int r = 0; r < searched; ++r) {
        if (text(bill, r, Col::ProductId) == productId && text(bill, r, Col::BarCode) == barCode) {
            row = r;
            break;
        }
    }

    if (row >= 0) {
        // The line's own FavType replaces the record's, because the gift check at the end must go
        // by the activity the line was sold under and not by what this scan brought.
        product.insert(QStringLiteral("FavType"), static_cast<int>(num(bill, row, Col::FavType)));
        const double before = num(bill, row, Col::Quantity);
        // The new list price is the average that keeps both labels' money: 1 at a list price of 10
        // plus a label of 0.5 for 4.98 gives 14.98 / 1.5 = 9.98667, and 1.5 times that is 14.98
        // again. It must be worked out while the line still has its old count.
        const double scaleAmt = Json::number(product, QStringLiteral("ScaleAmt"));
        // Another label of the product: the line charges what the labels say together.
        if (scaleAmt > 0 && before + adding > 0)
            setExactPrice(bill, row, num(bill, row, Col::Price),
                          (before * listPrice(bill, row) + scaleAmt) / (before + adding));
        edit(bill, state, row, Col::Quantity, countText(before + adding));
        judgeFullReduProduct(bill, state);
        out.currentRow = row;
    } else {
        // Only a new line needs its promotion fetched; a raised line keeps the terms it has. When
        // the fetch fails nothing has been written and the outcome stays unapplied, without a
        // notice of its own.
        if (jInt(product, QStringLiteral("QueryType")) == 2 && fetch && !fetch(product))
            return out; // the screen has said why
        product = resolvePromotion(product, state);
        // Leaves with no line written and applied still false, so the caller must not take a
        // return without notices as a sale.
        if (jInt(product, QStringLiteral("QueryClientIsSuccess")) == 1)
            return out;
        // Written to the resolved record, since organizeData takes the quantity from Count and not
        // from a parameter.
        product.insert(QStringLiteral("Count"), adding);
        row = organizeData(bill, state, product);
        out.currentRow = row;
        // Coupons already bound to the bill cover a new line of their activity too.
        if (CommaIds::contains(state.couponEffectIds,
                               Json::text(product, QStringLiteral("ActivityId")))) {
            // All the activity ids in force are bound again, not only the new line's, so
            // bindCoupons gets the bill's full set.
            QJsonArray coupons;
            for (const QString &id : CommaIds::split(state.couponEffectIds))
                coupons.append(
                    QJsonObject{{QStringLiteral("activityId"), id}, {QStringLiteral("type"), 1}});
            bindCoupons(bill, state, coupons);
        }
        judgeFullReduProduct(bill, state);
    }
    // Gifts are judged after the line and the full-reduction rule have settled. On a raised line
    // this tests the FavType copied from the line above.
    if (jInt(product, QStringLiteral("FavType")) == 4)
        judgeGiftProduct(bill, state);
    out.applied = true;
    finish(bill, state, &out);
    return out;
}

// Builds a record that organizeData can write like any other. It carries no after-discount price,
// so that is worked out from the rate: 50 at a member rate of 90 gives 45. The stock of -1 means
// not tracked, so isStockShort never reports it.
QJsonObject noCodeProduct(const SaleState &state, double price, bool canPoint, bool allowDiscount)
{
    // allowDiscount decides only whether the member's rate is applied now. The line itself is
    // marked as discountable either way.
    const double rate = allowDiscount ? state.clientDiscountRate : 100;
    return QJsonObject{
        {QStringLiteral("BarCode"), QString()},
        {QStringLiteral("ProductName"), QStringLiteral("无码收银")},
        {QStringLiteral("Count"), 1},
        {QStringLiteral("ProductSalePrice"), price},
        {QStringLiteral("ProductRemark"), rate != 100 ? Mark::MemberRate : QString()},
        {QStringLiteral("DiscountRate"), rate},
        {QStringLiteral("ProductId"), state.noCodeProductId},
        {QStringLiteral("UnitId"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
        {QStringLiteral("CanPoint"), canPoint},
        {QStringLiteral("PointRule"), canPoint ? state.pointRule : 0},
        {QStringLiteral("IsAllowDiscount"), true},
        {QStringLiteral("CurStoreCount"), -1},
    };
}

// Goes straight to organizeData, past the stock check and the search for an equal line in
// addProduct, so each call adds a line and two no-code sales are never merged into one.
Outcome addNoCodeLine(Bill &bill, SaleState &state, double price, bool canPoint, bool allowDiscount)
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
    if (row < state.saleRowCount &&
        (column == Col::DiscountRate || column == Col::AfterDiscountPrice)) {
        // The edited cell already holds the new value here, while the other one still holds the
        // old. That is why either can be restored from the other, and why this must run before
        // recalcLine.
        const double price = listPrice(bill, row);
        const double rate = num(bill, row, Col::DiscountRate);
        const double after = num(bill, row, Col::AfterDiscountPrice);
        bool refused = false;
        // With a list price of 20 and an after-discount price of 16, a typed rate of 120 goes back
        // to 16 / 20 * 100 = 80. The other way round, a typed price of 25 would be 125 percent and
        // goes back to 20 * 80 / 100 = 16. A list price of 0 gives the rate 100.
        if (column == Col::DiscountRate && !rateAllowed(rate)) {
            set(bill, row, Col::DiscountRate, amount(price != 0 ? after / price * 100 : 100));
            refused = true;
        } else if (column == Col::AfterDiscountPrice && price > 0 &&
                   !rateAllowed(after / price * 100)) {
            set(bill, row, Col::AfterDiscountPrice, amount(price * rate / 100));
            refused = true;
        }
        if (refused) {
            out.notices.append(Notice{2, RateFormatText});
            out.focusScan = true;
            return out;
        }
    }
    Notice failure;
    // A failure with text is shown to the cashier. One without text passes silently, and in both
    // cases applied stays false.
    if (!recalcLine(bill, state, row, column, &failure)) {
        if (!failure.text.isEmpty()) {
            out.notices.append(failure);
            out.focusScan = true;
        }
        return out;
    }
    out.applied = true;
    finish(bill, state, &out);
    // The count is already on the bill, so nothing is added in the check. A short stock does not
    // undo the edit here: it gives a notice when negative stock is not allowed, and moves the
    // focus in either case.
    if (column == Col::Quantity && row != state.saleRowCount) {
        const double stock = num(bill, row, Col::CurStoreCount);
        if (isStockShort(bill, state, text(bill, row, Col::ProductId), stock, 0)) {
            if (state.isAllowNegativeInventory == 0)
                out.notices.append(Notice{2, StockShortText});
            out.focusScan = true;
        }
    }
    return out;
}

Outcome applyLineEdit(Bill &bill, SaleState &state, const QJsonObject &edit)
{
    BusyScope busy(bill);
    Outcome out;
    const int row = jInt(edit, QStringLiteral("SelectRow"));
    if (row < 0 || row >= state.saleRowCount)
        return out;

    // The old count and rate are read before the writes below, because the mark and the gift check
    // compare the line with what it was.
    const double oldCount = num(bill, row, Col::Quantity);
    const double oldRate = num(bill, row, Col::DiscountRate);
    const double newCount = edit.contains(QStringLiteral("Count"))
                                ? Json::number(edit, QStringLiteral("Count"))
                                : oldCount;
    // A value the editor did not send stays as the line has it.
    const auto write = [&](int column, const QString &key, const QString &value) {
        // Presence of the key decides, not the value, so a 0 from the editor is written. The
        // values are taken as sent and are not worked out from one another here, so the editor
        // must send figures that agree.
        if (edit.contains(key))
            set(bill, row, column, value);
    };
    write(Col::Quantity, QStringLiteral("Count"), countText(newCount));
    write(Col::Price, QStringLiteral("ProductSalePrice"),
          amount(Json::number(edit, QStringLiteral("ProductSalePrice"))));
    write(Col::DiscountRate, QStringLiteral("Discount"),
          amount(Json::number(edit, QStringLiteral("Discount"))));
    write(Col::AfterDiscountPrice, QStringLiteral("AfterDiscountAmt"),
          amount(Json::number(edit, QStringLiteral("AfterDiscountAmt"))));
    write(Col::Amount, QStringLiteral("TotalAmt"),
          amount(Json::number(edit, QStringLiteral("TotalAmt"))));

    // The mark tells that the last edit changed the line's discount.
    QString remark = text(bill, row, Col::Remark);
    // Going from 100 to 90 adds the mark. A following edit that changes only the count finds 90 on
    // both sides and takes it off again. The check for an existing mark keeps it from being added
    // twice.
    if (sameAmount(num(bill, row, Col::DiscountRate), oldRate))
        remark.remove(Mark::Changed);
    else if (!remark.contains(Mark::Changed))
        remark += Mark::Changed;
    set(bill, row, Col::Remark, remark);

    // A line of FavType 5 starts again as not met, so that the judging that follows decides afresh
    // with the new figures. The activity cells are read only after that, since judging may change
    // them.
    if (static_cast<int>(num(bill, row, Col::FavType)) == 5)
        set(bill, row, Col::isMeetActivity, QStringLiteral("0"));
    judgeFullReduProduct(bill, state);

    const QString activityId = text(bill, row, Col::RelateActivityId).trimmed();
    const int favType = static_cast<int>(num(bill, row, Col::FavType));
    const bool met = static_cast<int>(num(bill, row, Col::isMeetActivity)) != 0;
    // Gifts are judged again only when the count changed. It has to come before the coupon step,
    // which looks the activity up in giftActivityIds.
    if (favType == 4 && !sameAmount(newCount, oldCount))
        judgeGiftProduct(bill, state);

    // Coupons follow the activity's state. For FavType 4 they stay while the activity is still
    // listed in giftActivityIds; for any other line they stay while isMeetActivity is not 0.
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
    if (row < 0 || row >= state.saleRowCount)
        return out;

    // Read before the row is removed, because afterwards the same index holds the next line or
    // none.
    const int favType = static_cast<int>(num(bill, row, Col::FavType));
    const QString activityId = text(bill, row, Col::RelateActivityId).trimmed();
    // The selection stays at the same index, which then holds the following line, and moves up
    // only when the last line goes. With three lines, removing row 1 selects row 1 and removing
    // row 2 also selects row 1.
    if (state.saleRowCount > 1)
        out.currentRow = row == state.saleRowCount - 1 ? row - 1 : row;

    removeLineRow(bill, state, row);
    // An empty bill drops its bill discount and full-reduction terms, so that they cannot carry
    // over to the next goods scanned.
    if (state.saleRowCount == 0) {
        state.billDiscountText.clear();
        state.fullReduDisType = 0;
        state.fullReduFullAmt = 0;
        state.fullReduDisAmt = 0;
        out.billEmptied = true;
    }
    // Judged on the bill without the line, and before the check below that asks whether the
    // activity is still in giftActivityIds.
    if (favType == 4)
        judgeGiftProduct(bill, state);
    if (!activityId.isEmpty()) {
        if (favType != 4 || !CommaIds::contains(state.giftActivityIds, activityId)) {
            if (favType == 4)
                state.couponActivityIds = CommaIds::remove(state.couponActivityIds, activityId);
            unbindActivityCoupons(bill, state, activityId);
        }
    }
    // The lines below have moved up, so their ordinals are written anew before the full-reduction
    // rule looks at what is left.
    renumberRows(bill, state);
    judgeFullReduProduct(bill, state);
    out.applied = true;
    out.focusScan = true;
    finish(bill, state, &out);
    return out;
}

} // namespace SalePricing
