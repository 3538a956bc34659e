#pragma once

// The arithmetic of the sale screen, as plain functions over the bill (sale/bill.h: its
// lines, a field per column of the sale table, which is a view of it) and the bill state
// beside it. The window keeps the
// widgets, the server requests, the focus and the customer display; everything it shows
// about money comes from here: line prices and marks, promotions, member prices,
// full-reduction offers, gift lines, coupon-bound activities, stock tests, totals, the
// amount due and points.
//
// Each event of the screen has one entry point that changes the bill and the state and
// returns what the screen must show (totals, banners, the row to make current):
//
//   a product was chosen            addProduct
//   a no-code price was entered     addNoCodeLine
//   the cashier edited a cell       onCellEdited (from the table's change handler)
//   the line editor confirmed       applyLineEdit
//   a line is removed               removeLine
//   a member was bound / cleared    memberBound / memberCleared / memberRateChanged
//   the bill discount text changed  discountChange
//   coupons bound or unbound        bindCoupons
//   anything else changed the lines calTotalAmt
//
// While one of these writes the bill, Bill::isBusy is true: the screen's change
// handler must then return at once. Where the bill relies on a line being recalculated
// after a write (a count raised, a rate reset, a gift line priced at 0), the functions
// run that recalculation themselves, exactly as the handler would.

#include "money.h"
#include "sale/bill.h"
#include "sale/billdiscount.h"
#include "sale/coupons.h"
#include "sale/linerecord.h"
#include "sale/member.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace SalePricing {

namespace Col = BillField;

// The texts the pricing puts in a remark.
namespace Mark {
extern const QString SpecialPrice; // "【特价】"
extern const QString TimeDiscount; // "【限时折扣】"
extern const QString MemberPrice;  // "【会员价】"
extern const QString MemberRate;   // "【会员折扣】"
extern const QString Gift;         // "【赠品】"
extern const QString Changed;      // "【有改动】"
} // namespace Mark

extern const QString StockShortText;   // "库存不足，您可至后台开启负库存销售"
extern const QString DiscountOverText; // "优惠金额不能大于总计金额"
extern const QString RateFormatText;   // "折扣格式不合法"

// A rate the cashier types (the bill's, a line's) is a discount: above 100 it would
// raise the price. Judged as shown, to two decimals.
bool rateAllowed(double rate);
bool rateAllowed(Rate rate);

// A message for the cashier: severity 1 success, 2 refusal, 3 failed request.
struct Notice
{
    int severity = 2;
    QString text;
    bool operator==(const Notice &o) const { return severity == o.severity && text == o.text; }
};

// The bill state beside the lines that the rules read and write. The sale (SaleOrder,
// sale/saleorder.h) is one and is handed to every call; names are the screen's own.
struct SaleState
{
    // The shop's formats and edition as the screen hands them: the decimals of a count
    // and of the amount due, and whether this is the chain edition (whose activities
    // need no coupon).
    int countPlaces = 3;
    int priceDigits = 2;
    bool manyStores = false;
    QString clientId; // empty for a guest; the bound member's id
    Rate clientDiscountRate = Rate::full();
    // The bound member as the member query gave it (a guest's is empty): what the record,
    // the messages, the receipt and the display say about the member.
    BoundMember member;
    int isAllowMemberFold = 0;
    int isAllowNegativeInventory = 0;
    double pointRule = 0;

    int billDiscountType = 0; // 0 a rate in percent, 1 an amount
    // What the cashier typed into discountRateOrAmt: the screen reads the input into it
    // on every change, before anything is priced with it.
    BillDiscount billDiscount;
    // The typed discount in the mode the input is in now.
    BillDiscount discount() const;

    // The whole-bill offer (fullReduDisType 2) and the reduction now in force.
    int fullReduDisType = 0;
    Money fullReduFullAmt;
    Money fullReduDisAmt;
    int fullReduIsDouble = 0;
    Money fullReduAmt;

    QString couponEffectIds;   // activities made effective by a coupon, "id," per line
    QString couponActivityIds; // gift activities whose coupon is bound, "id," per line
    QString giftActivityIds;   // coupon-bound gift activities met at the last evaluation

    QString noCodeProductId;
    QMap<QString, Money> activityPriceMap; // after-discount price per barcode
    QMap<QString, LineRecord> giftLineMap; // what the line was written from, per barcode
    // The gift groups of the lines, per the group text a line keeps (BillLine::activityGroup).
    QHash<QString, GiftGroups> giftGroups;
    // The coupons the coupon dialog listed for the bill, chosen or not.
    QList<ChosenCoupon> chosenCoupons;

    bool memberBound() const { return !clientId.isEmpty(); }
    // Forgets the bill (a sale saved, a bill held or cleared); the member stays.
    void clearBill();
};

// What the screen shows after a change; the screen formats it (the count with
// SaleState::countPlaces decimals, the amount due with SaleState::priceDigits).
struct BillTotals
{
    Money total;    // "totalAmt": the sum of the subtotals
    Quantity count; // "totalCount": the sum of the quantities, at SaleState::countPlaces
    // "fareceAmt": the amount due, the total less the reduction and the bill discount
    // (amountDue)
    UnitPrice due;
    bool pointsChanged = false; // false: leave the points shown as they are (a guest's lines)
    // "integral": the points the bill earns; none shown for an empty bill
    std::optional<qint64> points;
    Money fullReduAmt;
    QString reductionBadge; // "已减20.00元" while a reduction is in force, else empty
};

struct Outcome
{
    bool applied = false; // the bill changed
    QList<Notice> notices;
    BillTotals totals;
    int currentRow = -1; // the line to make current, -1 to leave the cursor alone
    bool focusScan = false;
    bool billEmptied = false; // the last line went (removeLine)
    // Refused whole by the sale's lock (its last save may be stored): nothing changed, and
    // the notices say why.
    bool locked = false;
};

// ---- one line's price: the one rule the lines, the cell edits, every pass and the line
// editor price a line by, so that they agree to the cent.

// A line's subtotal in the amount format: the line-price rule of the core
// (sale/lineprice.h) at a rate as typed, which may be finer than a Rate keeps.
QString lineAmount(Quantity count, UnitPrice listPrice, double ratePercent, Money afterPrice);

// ---- the bill

// Rewrites the "序号" column: 1 .. the number of lines.
void renumberRows(Bill &bill);

// Empties the bill (a sale saved, a bill held, the clear key): every line goes, and the
// state forgets the bill (SaleState::clearBill).
void clearLines(Bill &bill, SaleState &state);

// ---- stock: one rule everywhere. A line counts its quantity in main units (the count
// times UnitRatio when the line names a main unit, the count alone otherwise); the bill
// holds the sum over all lines of the product; a product is short when that sum plus the
// quantity being added exceeds its stock. Stock -1 is not tracked.
double mainUnits(double count, double unitRatio, const QString &mainUnitName);
double getProductCountInBill(const Bill &bill, const QString &productId);
bool isStockShort(const Bill &bill, const QString &productId, double stock, double addingMainUnits);

// ---- promotions of a product record

// Writes the product's promotion (Product::promotion) into its line record (favType,
// discountRate, activityDiscountRate, afterPrice, remark, the activity's fields) and, for
// a whole-bill offer, the offer into the state.
Product resolvePromotion(Product product, SaleState &state);

// ---- lines

// Puts one line from a product record at its insertRow (the lines from there move down)
// or after the last line; returns the row. Keeps activityPriceMap and giftLineMap and counts the
// line.
int organizeData(Bill &bill, SaleState &state, LineRecord product);

// Completes a product's promotion from the server when the product asks for it
// (queryType 2). Returns false when that failed; the screen has then said why.
using PromotionFetch = std::function<bool(Product &product)>;

// A product chosen from a query or a picker: the stock test, then either the count of
// the line with the same product and barcode is raised, or the product is priced and
// becomes a new line (coupons already bound to its activity cover it); offers and gifts
// follow. `fetch` may be empty when no record needs fetching.
Outcome addProduct(Bill &bill, SaleState &state, Product product,
                   const PromotionFetch &fetch = PromotionFetch());

// A line of a held bill (its record as the server gives it back, with its count, list
// price and remark) is priced again as a scan of it would be, unless the cashier changed
// its price by hand or it is a gift: those keep what was held.
bool heldLineTakesPromotion(const LineRecord &heldLine);
// The held line as the product of a scan, before its promotion is fetched: what the held
// record says about the discount it had is dropped.
Product heldLineAsProduct(Product heldLine);

// The no-code product's line record for a typed price.
LineRecord noCodeProduct(const SaleState &state, Money price, bool canPoint, bool allowDiscount);
Outcome addNoCodeLine(Bill &bill, SaleState &state, Money price, bool canPoint,
                      bool allowDiscount = true);

// The line check before a line is recalculated or settled; `failure` gets the reason.
bool checkLineData(const Bill &bill, int row, Notice *failure = nullptr);

// The cashier changed cell (row, column): the line follows (rate from the after-discount
// price, or the other way round, the subtotal, the "【有改动】" mark), the totals follow,
// and a count beyond the stock is warned about.
Outcome onCellEdited(Bill &bill, SaleState &state, int row, int column);

// The line editor's confirmed values; a value the editor did not send stays as the line
// has it.
struct LineEdit
{
    int row = 0;
    std::optional<Quantity> count;
    std::optional<UnitPrice> salePrice; // the list price, as exact as the line holds it
    std::optional<Rate> discount;
    std::optional<Money> afterPrice;
    std::optional<Money> amount;
};
Outcome applyLineEdit(Bill &bill, SaleState &state, const LineEdit &edit);

// Removes line `row`; the table keeps its number of rows.
Outcome removeLine(Bill &bill, SaleState &state, int row);

// ---- member

// A member was bound: call with clientId, clientDiscountRate, isAllowMemberFold and
// pointRule already set. The lines take the member's prices and discount.
Outcome memberBound(Bill &bill, SaleState &state);
// The member was cleared: the lines lose the member's prices and discount.
Outcome memberCleared(Bill &bill, SaleState &state);
// The bound member's rate was edited in the member card.
Outcome memberRateChanged(Bill &bill, SaleState &state, Rate rate);

// ---- totals

// The amount due: the total less the full reduction, less the bill discount typed (a
// rate of what the reduction leaves, or an amount), worked out exactly and kept at the
// shop's price digits (11.115 with three). The one figure of the bill: the screen shows
// it, the checkout and the display ask it by the shop's rule, the record stores it.
UnitPrice amountDue(Money total, Money fullReduAmt, const BillDiscount &discount, int priceDigits);

Outcome calTotalAmt(Bill &bill, SaleState &state);
// The bill discount typed changed (also run by calTotalAmt with the one in force).
Outcome discountChange(Bill &bill, SaleState &state, const BillDiscount &discount);
// Points of the bill for the bound member.
qint64 calBillPoints(const Bill &bill, const SaleState &state);

// ---- full-reduction offers

// Decides which lines meet their offer, resets or restores their rates and marks, and
// recomputes every line's prices.
void judgeFullReduProduct(Bill &bill, SaleState &state);
// The bill's reduction (state.fullReduAmt) and each line's share of it (fullProporAmt).
void calFullReduAmt(Bill &bill, SaleState &state);

// ---- gift activities

// Works out the complete sets of every gift activity on the bill, turns the gift
// quantities into gift lines at 0 and gives the rest the member's price or discount.
void judgeGiftProduct(Bill &bill, SaleState &state);
// Drops the chosen coupons of an activity (state.chosenCoupons) and their effect.
void unbindActivityCoupons(Bill &bill, SaleState &state, const QString &activityId);

// ---- coupons

// An activity whose coupon was bound or unbound.
struct CouponBinding
{
    QString activityId;
    bool bind = false;
};
Outcome bindCoupons(Bill &bill, SaleState &state, const QList<CouponBinding> &coupons);

} // namespace SalePricing
