/*
 * Holds the state of a goods return apart from its screen and carries it to a stored bill. Lines
 * come from a loaded sale or a product search and enter through addLine; later edits pass through
 * changeLine, which checks and prices them. The figures build on each other: sumLines sets the
 * total, refigureRefund and refigurePoints read it, and record sends what they left. Settling ends
 * in settle and save. While a save's outcome is unknown the return is locked: changes are refused
 * and the figures stay as sent, so that the same return can go again under the same id.
 */
#include "SaleReturn/returncontroller.h"

#include "checkout/billid.h"

#include "APPConstants.h"
#include "Common.h"
#include "JsonRead.h"
#include "Product/productscan.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/MemberApi.h"
#include "api/ProductApi.h"
#include "api/SaleApi.h"
#include "api/clientrecord.h"
#include "api/productrecords.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"

#include <QtDebug>

ReturnController::ReturnController(QObject *parent) : QObject(parent)
{
    // A return starts against a sale, without reductions, under the shop's point rule.
    m_order.pointRule = ShopSettings::current().pointRule();
}

// The promise in this text holds only as long as save sends an unsure return again under the
// unchanged m_tillBillId.
QString ReturnController::unsureSaveText()
{
    return QStringLiteral("网络异常，退货可能已保存，再次结算不会重复保存");
}

ReturnController::SalesFound ReturnController::findSales(const QString &key)
{
    // The parsed sales and the raw records come from the same reply. A failed search leaves both
    // empty, so ok has to be asked before an empty list is read as no sale found.
    SalesFound found;
    // The key goes as typed: blanks are the server's to read.
    const ServerReply reply = SaleApi::forReturn(key);
    found.ok = reply.ok;
    found.message = reply.message;
    if (!reply.ok)
        return found;
    found.sales = ReturnRecords::returnableSales(reply.dataObject());
    found.records = reply.dataObject().value(QStringLiteral("SaleList")).toArray();
    return found;
}

ReturnController::SalesOutcome ReturnController::outcomeOf(const SalesFound &found)
{
    // Failure is tested before emptiness because a failed search has an empty list too. The order
    // of the tests also guarantees that first() below is reached with exactly one sale.
    if (!found.ok)
        return SalesOutcome::Failed;
    if (found.sales.isEmpty())
        return SalesOutcome::None;
    if (found.sales.size() > 1)
        return SalesOutcome::Several;
    // The state is looked at only for a single hit. Two sales that are both fully returned still
    // come out as Several.
    return found.sales.first().billState == QLatin1String("2") ? SalesOutcome::AllReturned
                                                               : SalesOutcome::One;
}

ReturnController::SaleLoad ReturnController::fetchSale(const QString &saleId)
{
    SaleLoad load;
    const ServerReply answer = SaleApi::detail(saleId);
    const QJsonValue detail = answer.dataObject().value(QStringLiteral("SaleDetail"));
    // An answer that is ok but carries no SaleDetail object counts as a failed load, with the
    // reply's message as it stands.
    if (!answer.ok || !detail.isObject()) {
        load.message = answer.message;
        return load;
    }
    load.ok = true;
    load.sale = ReturnRecords::saleDetail(detail.toObject());
    load.lines = ReturnRecords::saleLineRecords(detail.toObject());
    return load;
}

// ---- the lines

bool ReturnController::setTicked(int row, bool ticked)
{
    if (locked())
        return false;
    m_order.bill().setTicked(row, ticked);
    return true;
}

bool ReturnController::clearLines()
{
    if (locked())
        return false;
    m_order.bill().clear();
    return true;
}

ReturnController::ProductScan ReturnController::scanProduct(const QString &text)
{
    // The leading :: reaches the shared product search. Plain ProductScan inside this class is the
    // controller's own result type, into which the switch below translates what was found.
    const ::ProductScan::Found found =
        ::ProductScan::find(text, m_order.clientId, ::ProductScan::Screen::Return);
    ProductScan out;
    out.message = found.message;
    switch (found.kind) {
    case ::ProductScan::Found::Failed:
        out.kind = ProductScan::Failed;
        break;
    case ::ProductScan::Found::NotFound:
        out.kind = ProductScan::NotFound;
        break;
    case ::ProductScan::Found::One:
        out.kind = ProductScan::One;
        // Only a single hit becomes a line record here. Where a choice is left to make, the raw
        // records go on as they came.
        out.product = ReturnRecords::scannedProduct(found.products.first().toObject());
        break;
    case ::ProductScan::Found::Several:
        out.kind = ProductScan::Several;
        out.products = found.products;
        break;
    case ::ProductScan::Found::ChooseWeighed:
        out.kind = ProductScan::ChooseWeighed;
        out.products = found.products;
        out.weighed = found.weighed;
        break;
    }
    return out;
}

ReturnController::Step ReturnController::mayChange() const
{
    return locked() ? Step::Locked : Step::Go;
}

// Returns the row of the new line, or -1 when the return is locked. addNoCodeAmount and
// addSaleLines pass that -1 on, so their callers have to expect it as well.
int ReturnController::addLine(const Returns::LineRecord &record)
{
    if (locked())
        return -1;
    // Member prices go with a member whose record is bound to the return.
    return m_order.bill().add(lineOf(record, memberBound()));
}

// An empty text means no problem, but also that there is no such row; a caller that must tell the
// two apart has to check the row itself.
QString ReturnController::countProblem(int row) const
{
    if (row < 0 || row >= m_order.bill().size())
        return QString();
    return Returns::countProblem(m_order.bill().line(row), ShopSettings::current().countPlaces());
}

namespace {

// The value of `field` as the table shows it.
QString shownValue(const Returns::ReturnLine &l, ReturnController::Field field)
{
    switch (field) {
    case ReturnController::Field::Count:
        return l.count.text(ShopSettings::current().countPlaces());
    case ReturnController::Field::Price:
        return l.price.text(ShopSettings::current().priceDigits());
    case ReturnController::Field::Rate:
        return l.discountRate.text();
    case ReturnController::Field::Amount:
        return l.amount.text();
    }
    return QString();
}

} // namespace

ReturnController::LineChange
ReturnController::changeLine(int row, const Returns::ReturnLine &changed, Field field)
{
    // The kind tells how far the change got. Locked and an unchanged value leave the bill as it
    // was, Written has stored a line that cannot be priced, Refused has stored the new value
    // unpriced with the reason filled in, and Priced has stored the repriced line.
    LineChange out;
    out.row = row;
    if (locked()) {
        out.kind = LineChange::Locked;
        return out;
    }
    if (row < 0 || row >= m_order.bill().size())
        return out;
    // Shown texts are compared, not the values behind them: at two count places 1.001 and 1.004
    // both read 1.00 and are no change. For the same reason `changed` has to be a copy; a
    // reference to the bill's own line would equal itself and nothing would be done.
    if (shownValue(m_order.bill().line(row), field) == shownValue(changed, field))
        return out;
    // The change is written before it is checked because countProblem reads the line out of the
    // bill.
    m_order.bill().replace(row, changed);
    out.kind = LineChange::Written;
    // A line without a product (no no-code product in the shop) is not priced.
    if (changed.productId.isEmpty())
        return out;
    out.reason = countProblem(row);
    if (!out.reason.isEmpty()) {
        out.kind = LineChange::Refused;
        return out;
    }
    // This replaces the unpriced line written above. Repricing is told whether the rate itself was
    // the edited field, as the other fields are handled alike in that argument.
    m_order.bill().replace(row, Returns::repriced(changed, field == Field::Rate,
                                                  ShopSettings::current().countPlaces()));
    out.kind = LineChange::Priced;
    return out;
}

std::optional<EditorLine> ReturnController::lineToEdit(int row, int firstField) const
{
    // A line without a product is not offered for editing, in keeping with changeLine, which would
    // not price it.
    if (row < 0 || row >= m_order.bill().size() || m_order.bill().line(row).productId.isEmpty())
        return std::nullopt;
    const Returns::ReturnLine &l = m_order.bill().line(row);
    const int places = ShopSettings::current().countPlaces();
    // As the table shows the line: the counts at the shop's decimals.
    EditorLine e;
    e.row = row;
    e.billType = 2;
    e.firstField = firstField;
    e.productName = l.productName;
    e.unit = l.unit;
    e.unitRatio = l.unitRatio;
    // A box goes back whole, as it was sold.
    e.mainUnitName = l.mainUnitName;
    e.count = l.count.roundedTo(places);
    e.listPrice = l.price;
    e.rate = l.discountRate;
    e.afterPrice = l.afterDiscountPrice;
    e.amount = l.amount;
    e.againstSale = m_order.isRelate;
    e.originalSalePrice = l.originalSalePrice;
    // Rounded like the count above, so a line that returns all that is left shows the same figure
    // in both places.
    e.notReturned = l.left.roundedTo(places);
    return e;
}

ReturnController::LineChange ReturnController::applyEdit(const Returns::LineEdit &edit, Field field)
{
    // Only the edited field is taken from the editor. The rest of the line is read afresh from the
    // bill, so other values the editor holds do not overwrite it; Amount alone brings the
    // after-discount price with it.
    const int r = edit.row;
    if (locked()) {
        LineChange out;
        out.kind = LineChange::Locked;
        return out;
    }
    if (!edit.rowRead || r < 0 || r >= m_order.bill().size())
        return LineChange();
    Returns::ReturnLine l = m_order.bill().line(r);
    switch (field) {
    case Field::Count:
        l.count = edit.count;
        break;
    case Field::Price:
        l.price = edit.price;
        break;
    case Field::Rate:
        l.discountRate = edit.rate;
        break;
    case Field::Amount:
        // The editor's after-discount price goes in as it is; the amount is the change.
        l.afterDiscountPrice = edit.afterPrice;
        // Written ahead of changeLine because that compares the shown amount only. If the amount
        // reads the same it returns early, and the editor's after-discount price would be lost
        // without this step.
        m_order.bill().replace(r, l);
        l.amount = edit.amount;
        break;
    }
    return changeLine(r, l, field);
}

ReturnController::Departure ReturnController::departureOf(int row) const
{
    if (row < 0 || row >= m_order.bill().size())
        return Departure::None;
    const Returns::ReturnLine &l = m_order.bill().line(row);
    // The count is asked first, so a line that differs in both count and price is reported as
    // OtherCount.
    if (l.count != l.sold)
        return Departure::OtherCount;
    // The after-discount price is turned into a unit price first, so that both sides are compared
    // in the same form.
    if (UnitPrice::of(l.afterDiscountPrice) != l.afterPrice)
        return Departure::OtherPrice;
    return Departure::None;
}

bool ReturnController::carriesFullReduction(int row) const
{
    if (row < 0 || row >= m_order.bill().size())
        return false;
    const Returns::ReturnLine &l = m_order.bill().line(row);
    // takeSale tests the same favType value when it reports a line touched by the full reduction,
    // so the two places have to change together.
    return l.ofSale && l.favType == 5;
}

namespace {

// How a return departs from its sale, as the tips name it: `mode` 1, only a part of it is
// returned; 2, a price was changed.
QString departureWords(int mode)
{
    return mode == 1 ? QStringLiteral("部分退货时") : QStringLiteral("更改退货价格后");
}

} // namespace

QString ReturnController::billReductionTip(int mode, bool amountShown)
{
    // An empty text means there is nothing to tell. The tip is due once per loaded sale: saleShown
    // arms it, and it lapses when it is told here or when the cashier types an amount of their
    // own, which reductionTyped notes.
    if (locked() || !m_order.isRelate || !m_loaded.billDiscountTipDue || !amountShown ||
        m_order.reductionByAmount != 1)
        return QString();
    m_loaded.billDiscountTipDue = false;
    return QStringLiteral("原单存在整单优惠 ") + m_loaded.saleReduction.text() +
           QStringLiteral(" 元，") + departureWords(mode) +
           QStringLiteral("系统无法自动分配，请手动修改整单减退金额。");
}

QString ReturnController::fullReductionTip(int mode)
{
    if (locked() || !m_order.isRelate || !m_loaded.fullReductionTipDue ||
        !(m_order.fullReduAmt > Money()))
        return QString();
    // settleShown reads this flag too: once the tip is told, no full reduction amount is handed to
    // settle.
    m_loaded.fullReductionTipDue = false;
    // The amount is turned into text before the next step sets it to zero, since the tip still has
    // to name it.
    const QString amount = m_order.fullReduAmt.text();
    // From here the cashier allows for the full reduction by hand. The refund kept in m_figures is
    // not touched, so it stays the old one until refigureRefund runs again.
    m_order.fullReduAmt = Money();
    return QStringLiteral("原单销售时触发满额减活动，并减免了 ") + amount +
           QStringLiteral(" 元，") + departureWords(mode) +
           QStringLiteral("，系统无法计入该部分金额，请退货时注意减退该部分金额。");
}

ReturnController::LineChange ReturnController::addProduct(const Returns::LineRecord &found,
                                                          Rate memberRate)
{
    if (locked()) {
        LineChange out;
        out.kind = LineChange::Locked;
        return out;
    }
    // The product id and the bar code together decide whether it is the same product; a match
    // under another bar code is not assumed.
    const int r = m_order.bill().find(found.productId, found.barCode);
    if (r >= 0) {
        // The same product again: its count grows and the line is priced again.
        const int places = ShopSettings::current().countPlaces();
        // A weighed product adds its weight, anything else adds one piece.
        const double count = found.scaleProduct ? found.weight : 1;
        Returns::ReturnLine l = m_order.bill().line(r);
        // The sum starts from the count as shown and is cut to the shop's places again: at two
        // places, 1.20 and a weight of 0.35 give 1.55. A weight of 0.004 would leave the text at
        // 1.20, which changeLine takes as no change.
        l.count = Quantity::fromText(
            Common::formatNumberByDigit(Decimal::read(l.count.text(places)) + count, places));
        LineChange out = changeLine(r, l, Field::Count);
        out.row = r;
        return out;
    }
    LineChange out;
    out.kind = LineChange::Priced;
    out.added = true;
    out.row = addLine(productForReturn(found, memberRate));
    return out;
}

int ReturnController::addNoCodeAmount(Money price, Rate memberRate, const QString &productId)
{
    return addLine(noCodeLine(price, memberRate, productId));
}

bool ReturnController::removeLine(int row)
{
    if (locked() || row < 0 || row >= m_order.bill().size())
        return false;
    m_order.bill().remove(row);
    return true;
}

// Reports the lock, the number of lines removed and whether the sale's full reduction was touched,
// so that the screen can choose its tips from one result.
ReturnController::TickedRemoval ReturnController::removeTicked()
{
    TickedRemoval out;
    if (locked()) {
        out.locked = true;
        return out;
    }
    const Returns::ReturnBill &bill = m_order.bill();
    // The index moves on only past lines that stay. A removal brings the next line into the same
    // row, so with rows 0 and 1 ticked both go while i is 0; stepping on would skip the second.
    for (int i = 0; i < bill.size();) {
        if (!bill.line(i).ticked) {
            ++i;
            continue;
        }
        // Asked before the removal, while row i still is this line. The line that is the only one
        // left does not raise the flag, because removing it empties the bill and leaves no partial
        // return.
        if (bill.size() > 1 && carriesFullReduction(i))
            out.fullReduction = true;
        m_order.bill().remove(i);
        ++out.removed;
    }
    return out;
}

Returns::LineRecord ReturnController::withReturnPromotion(Returns::LineRecord line, bool *ok)
{
    // One server request for each call: loading a sale of ten lines makes ten of them.
    const ServerReply reply =
        ProductApi::promotionForReturn(line.productId, line.barCode, line.unitId, m_order.clientId);
    if (ok)
        *ok = reply.ok;
    // A refusal hands the line back unchanged, with the signal sent and *ok false. Callers that
    // pass no ok pointer go on with the line as it was.
    if (!reply.ok) {
        qDebug() << "查询商品折扣失败" << reply.message;
        emit promotionRefused(reply.message);
        return line;
    }
    ReturnRecords::addReturnPromotion(line, reply.dataObject());
    // The rate as a line keeps it.
    line.discountRate = Rate::fromPercent(line.discountRate).percent();
    return line;
}

Returns::LineRecord ReturnController::productForReturn(Returns::LineRecord product, Rate memberRate)
{
    product.count = product.scaleProduct ? product.weight : 1;
    bool promoted = true;
    // A refused promotion still makes the line, from what the product already says.
    if (product.asksPromotion)
        product = withReturnPromotion(product, &promoted);
    // A promotion that was answered, or none being needed, lets the product's discount object
    // decide. After a refusal the product keeps the allowDiscount it came with.
    if (promoted)
        product.allowDiscount = product.discountObjAllowsDiscount;
    // The full rate stays in three cases: the return is against a sale, the product allows no
    // discount, or it has a member price and no member is chosen.
    Rate rate = Rate::full();
    if (!m_order.isRelate && product.allowDiscount) {
        // A member price is turned into a rate of the product's own price, so 8 on a price of 10
        // is a rate of 80.
        if (product.offerType == 6) {
            // A member price is a member's: a guest gets the product's own price.
            if (!m_order.clientId.isEmpty())
                rate = Rate::fromPercent(
                    Returns::priceRate(product.offerPrice, product.productSalePrice));
        } else {
            rate = memberRate;
        }
    }
    product.discountRate = rate.percent();
    return product;
}

Rate ReturnController::memberLineRate(const Returns::ReturnLine &line, Rate memberRate)
{
    // A price without a product takes the member's rate as it is.
    if (line.productName == QStringLiteral("无码退货") ||
        line.productName == QStringLiteral("无码商品"))
        return Rate::fromText(memberRate.text());
    // Only what the promotion request needs is filled in, and the price, which the rate further
    // down is reckoned from.
    Returns::LineRecord product;
    product.productId = line.productId;
    product.barCode = line.barCode;
    product.unitId = line.unitId;
    // The line's present price is the base. On a line whose price was edited, the same member
    // price therefore gives another rate.
    product.productSalePrice = line.price;
    // Not answered: the product is taken to allow no discount.
    product = withReturnPromotion(product);
    // A member price goes before the permission to discount: it sets the rate even where the test
    // below would give the full one.
    if (product.discountType == 6)
        return Rate::fromText(Common::formatNumberByDigit(
            Returns::priceRate(product.discountObjPrice, product.productSalePrice),
            ShopSettings::current().priceDigits()));
    if (!product.discountObjAllowsDiscount)
        return Rate::full();
    return Rate::fromText(memberRate.text());
}

Returns::LineRecord ReturnController::noCodeLine(Money price, Rate memberRate,
                                                 const QString &productId)
{
    Returns::LineRecord r;
    r.productName = QStringLiteral("无码退货");
    r.count = 1;
    r.productSalePrice = UnitPrice::of(price);
    r.discountRate = memberRate.percent();
    // The id may be empty when the shop has no product for this purpose. changeLine then stores
    // later edits of the line without pricing them.
    r.productId = productId;
    r.unitId = QStringLiteral("00000000-0000-0000-0000-000000000000");
    r.allowDiscount = true;
    // Points are earned on such a line only when the shop's setting is exactly 1.
    r.canPoint = ShopSettings::current().configInt(QStringLiteral("IsAllowPointNoCode")) == 1;
    return r;
}

Returns::ReturnLine ReturnController::lineOf(const Returns::LineRecord &record, bool memberBound)
{
    // This flag is global to the program. settle, changeMode and abandon clear it, so another way
    // of ending a return has to do so too.
    APPConstants::isOrdering = true;
    // Without a sale, a line that earns points takes up the shop's current rule before it is made.
    // A line of a sale is made under the rule the order already has.
    if (!m_order.isRelate && record.canPoint && !locked())
        m_order.pointRule = ShopSettings::current().pointRule();
    return Returns::lineOf(m_order, record, memberBound, m_order.pointRule,
                           ShopSettings::current().countPlaces());
}

// No value means there is no member, which is not the same as a member with 0 points to give back.
std::optional<qint64> ReturnController::pointsBack(Money total, const BillDiscount &reduction,
                                                   bool lastReturn)
{
    if (m_order.clientId.isEmpty())
        return std::nullopt;
    if (!m_order.isRelate && !locked())
        m_order.pointRule = ShopSettings::current().pointRule();
    return Returns::points(m_order.bill(), m_order, total, reduction, lastReturn);
}

const Returns::ReturnFigures &ReturnController::sumLines()
{
    // A locked return keeps its total and count as sent, even if this is called again by a screen
    // that redraws.
    if (locked())
        return m_figures;
    m_figures.total = m_order.bill().total();
    m_figures.count = m_order.bill().count();
    return m_figures;
}

// Works from the total in m_figures and does not add up the lines itself. After a change to a line
// sumLines has to run first, or the refund is reckoned from the old total.
UnitPrice ReturnController::refigureRefund(const BillDiscount &typed)
{
    if (locked())
        return m_figures.refundDue;
    m_figures.refundDue =
        Returns::refund(m_figures.total, typed, m_order, ShopSettings::current().priceDigits());
    return m_figures.refundDue;
}

std::optional<qint64> ReturnController::refigurePoints(const BillDiscount &reduction,
                                                       bool lastReturn)
{
    // The guest is asked before the lock, so a locked return without a member gives no value
    // rather than a stale figure.
    if (m_order.clientId.isEmpty())
        return std::nullopt;
    if (locked())
        return m_figures.points;
    const std::optional<qint64> points = pointsBack(m_figures.total, reduction, lastReturn);
    // The stored figure falls back to 0 for the record, while the caller still gets the missing
    // value and can show it as such.
    m_figures.points = points.value_or(0);
    return points;
}

bool ReturnController::bindMember(const Returns::ReturnMember &member)
{
    if (locked())
        return false;
    // The record, the id and the messaging flag change together. Other methods ask only the id
    // whether there is a member, and then read the record for the details.
    m_member = member;
    m_order.clientId = member.id;
    m_openMicro = member.openMicro;
    return true;
}

Returns::ReturnMember ReturnController::memberOfRecord(const QJsonObject &record)
{
    return ReturnRecords::member(record);
}

bool ReturnController::fetchMember(QString *message)
{
    if (locked()) {
        if (message)
            *message = SavedBill::unsureLockText();
        return false;
    }
    // Reads the member whose id the order already has, as takeSale leaves it. On failure the id
    // stays and m_member is not touched.
    const MemberApi::Members reply = MemberApi::byId(m_order.clientId);
    // A success without the member's record is no record either.
    const QJsonObject found = reply.records.at(0).toObject();
    if (!reply.transport || !reply.ok || found.isEmpty()) {
        qDebug() << "查询客户信息失败，原因：" << reply.message;
        // The server's words are used only for a failure that has some. A success without a record
        // would bring a message that does not explain the missing member.
        if (message)
            *message = reply.ok || reply.message.isEmpty() ? QStringLiteral("获取会员信息失败")
                                                           : reply.message;
        return false;
    }
    m_member = ReturnRecords::member(found);
    m_openMicro = m_member.openMicro;
    return true;
}

bool ReturnController::forgetMember(bool keepId)
{
    if (locked())
        return false;
    m_member = Returns::ReturnMember();
    // Keeping the id (a loaded sale's member, whose record is read next) keeps whether
    // the member is messaged on WeChat as it was, until that record is read.
    if (!keepId) {
        m_order.clientId.clear();
        m_openMicro = 0;
        // refigurePoints leaves the figure alone when there is no member, so it has to be zeroed
        // here. Otherwise the record of a guest's return would still carry the points of the
        // member who left.
        m_figures.points = 0;
    }
    return true;
}

Returns::MemberPurse ReturnController::purse() const
{
    Returns::MemberPurse p;
    // A guest's purse stays at its default; the balance is that of the record last read.
    if (!m_order.clientId.isEmpty())
        p.balance = m_member.preAmt;
    return p;
}

// ---- the member: searching, choosing and letting go

ReturnController::MemberLookup ReturnController::findMember(const QString &typed)
{
    // Against a sale the blanks around the text are cut off; otherwise it is searched as typed.
    MemberLookup out = MemberApi::lookup(m_order.isRelate ? typed.trimmed() : typed);
    if (out.kind == MemberLookup::Failed) {
        // The reason goes to the log only. The cashier gets a fixed text that depends on the kind
        // of return.
        const QString reason = out.message;
        out.message = m_order.isRelate ? QStringLiteral("获取会员信息失败")
                                       : QStringLiteral("获取客户信息失败");
        qDebug() << out.message << reason;
    }
    return out;
}

ReturnController::MemberChange ReturnController::chooseMember(const Returns::ReturnMember &member)
{
    MemberChange out;
    // The member is bound before the loop because memberLineRate asks for promotions under
    // m_order.clientId, which has to be the new member's by then.
    if (!bindMember(member)) {
        out.locked = true;
        return out;
    }
    qDebug().noquote() << "clientDiscountRate" << memberRate().text();
    m_order.pointRule = ShopSettings::current().pointRule();
    // A return against a sale skips the loop and keeps its lines' rates. Otherwise each line that
    // has a product costs a server request.
    for (int row = 0; !m_order.isRelate && row < m_order.bill().size(); ++row) {
        Returns::ReturnLine l = m_order.bill().line(row);
        l.discountRate = memberLineRate(l, member.rate);
        // The bill is not changed here: the list holds copies with the new rate, which the caller
        // still has to pass on, for instance to changeLine, to have them stored and priced.
        out.rates.append({row, l});
    }
    return out;
}

ReturnController::MemberChange ReturnController::letMemberGo()
{
    MemberChange out;
    if (locked()) {
        out.locked = true;
        return out;
    }
    m_order.fullReduAmt = Money();
    // Against a sale the lines belong to that sale's member, so the caller is told to drop them
    // and no rates are proposed.
    out.dropLines = m_order.isRelate;
    for (int row = 0; !m_order.isRelate && row < m_order.bill().size(); ++row) {
        Returns::ReturnLine l = m_order.bill().line(row);
        // A line without a product keeps its rate, as changeLine would not price it again anyway.
        if (l.productId.isEmpty())
            continue;
        l.discountRate = Rate::full();
        out.rates.append({row, l});
    }
    forgetMember(false);
    return out;
}

// ---- the mode, emptying, leaving and the bill reduction's right

ReturnController::Step ReturnController::modeSwitch(bool relate) const
{
    // Asked before the connection, so an unsure return answers Locked while offline too. After
    // that, Stay covers a missing connection and a mode that is already set, and Ask warns that
    // there are lines to lose.
    if (m_saveUnsure)
        return Step::Locked;
    if (!HttpClient::getNetIsConnection(1) || m_order.isRelate == relate)
        return Step::Stay;
    return m_order.bill().size() > 0 ? Step::Ask : Step::Go;
}

ReturnController::Step ReturnController::leaving() const
{
    // The same order as for the mode switch, with the cashier's right asked before the lines are
    // counted.
    if (m_saveUnsure)
        return Step::Locked;
    if (!HttpClient::getNetIsConnection(1))
        return Step::Stay;
    if (!Session::current().can(Session::Perm::SaleReturn))
        return Step::NoRight;
    return m_order.bill().size() > 0 ? Step::Ask : Step::Go;
}

// Changes the mode, member and full reduction but leaves the lines in the bill; emptying them is a
// separate call to clearLines.
void ReturnController::changeMode(bool relate)
{
    if (locked())
        return;
    m_order.isRelate = relate;
    // The full reduction goes with the sale, before the emptied lines' totals.
    m_order.fullReduAmt = Money();
    forgetMember(false);
    APPConstants::isOrdering = false;
}

ReturnController::MemberAfterEmptying ReturnController::memberAfterEmptying() const
{
    // Against a sale the member came with the sale and goes with it without a question.
    if (m_order.isRelate)
        return MemberAfterEmptying::Drop;
    return m_order.clientId.isEmpty() ? MemberAfterEmptying::None : MemberAfterEmptying::Ask;
}

void ReturnController::abandon()
{
    APPConstants::isOrdering = false;
}

ReturnController::ReductionRight ReturnController::mayChangeReduction()
{
    // The first refusal is RefusedNow and later ones are Refused, so that a caller can tell the
    // cashier once. After a refusal the right is not asked again for the life of this object.
    if (m_reductionRefused)
        return ReductionRight::Refused;
    if (Session::current().can(Session::Perm::BillDiscount))
        return ReductionRight::Allowed;
    m_reductionRefused = true;
    return ReductionRight::RefusedNow;
}

ReturnController::SettleCheck ReturnController::checkSettling() const
{
    SettleCheck out;
    // Quiet needs no message: the return is already stored, or there is no connection.
    if (m_saved || !HttpClient::getNetIsConnection(1)) {
        out.kind = SettleCheck::Quiet;
        return out;
    }
    const int book = Session::current().login().SOBState.toInt();
    // Only state 1 lets a return through. A state that is not a number reads as 0 and so counts as
    // closed.
    if (book != 1) {
        out.kind = SettleCheck::BookClosed;
        out.message = book == 3 ? QStringLiteral("当前后台正在盘点，不能开单。")
                                : QStringLiteral("当前账套不是开账状态，不能开单");
        return out;
    }
    if (m_order.bill().size() == 0) {
        out.kind = SettleCheck::NoLines;
        out.message = QStringLiteral("请选择商品");
        return out;
    }
    for (int row = 0; row < m_order.bill().size(); ++row) {
        // The message is set anew for each row and the first bad count ends the check. When all
        // rows pass, it is left empty.
        out.message = countProblem(row);
        if (!out.message.isEmpty()) {
            out.kind = SettleCheck::BadCount;
            return out;
        }
    }
    return out;
}

ReturnController::SettleCheck ReturnController::checkRefund(const BillDiscount &reduction) const
{
    // A thousand million yuan.
    constexpr Money kMaxRefund = Money::fromFen(100000000000);
    SettleCheck out;
    const Money refund = m_figures.refund();
    // The limit itself passes: a refund of 1000000000.00 yuan is accepted and one fen more is not.
    if (refund > kMaxRefund) {
        out.kind = SettleCheck::TooLarge;
        out.message = QStringLiteral("金额超出系统支持最大值10亿");
        return out;
    }
    // A rate above 100, an amount above the lines or a full reduction above what is left
    // would pay out more than the goods are worth.
    out.message = Returns::reductionProblem(m_figures.total, reduction, refund);
    if (!out.message.isEmpty())
        out.kind = SettleCheck::BadReduction;
    return out;
}

ReturnController::SaveOutcome
ReturnController::settle(const ReturnSave::Record &record, const Returns::RefundSettlement &refund,
                         UnitPrice refundDue, const Money *fullReduAmt, const QString &saleId)
{
    SaveOutcome out;
    // Without lines the outcome carries no message, so the screen shows no banner for it.
    if (record.lines.isEmpty()) {
        qDebug() << "no product";
        return out;
    }
    // What is paid out is what the bill says is refunded.
    if (!Returns::settlementMatches(refundDue, refund)) {
        qWarning().noquote() << "结算金额与单据不符" << refund.due.text() << refund.fraction.yuan()
                             << refundDue.yuan();
        out.kind = SaveOutcome::Mismatch;
        out.message = QStringLiteral("结算金额与单据不符，请重新结算");
        return out;
    }
    // Money that goes back to a stored value card needs a member to be credited. Without one the
    // return is stopped before anything is sent.
    if (Returns::storedValueWithoutMember(refund, m_order.clientId)) {
        qWarning().noquote() << "储值卡退款没有会员" << refund.storedValue.text();
        out.kind = SaveOutcome::NoMember;
        out.message = QStringLiteral("退款到储值卡须先选择会员");
        return out;
    }
    QJsonObject body = SaleApi::returnRequest(record);
    ReturnRecords::addRefund(body, refund, fullReduAmt, saleId);
    APPConstants::isOrdering = false;
    // save returns a new outcome that replaces this one, so the settled part can be filled in only
    // afterwards. It is filled for a refused save as well.
    out = save(body);
    out.settled.record = record;
    out.settled.refund = refund;
    if (fullReduAmt)
        out.settled.fullReduAmt = *fullReduAmt;
    out.settled.saleId = saleId;
    out.settled.tillBillId = out.tillBillId;
    return out;
}

ReturnController::SaveOutcome ReturnController::save(QJsonObject record)
{
    SaveOutcome out;
    out.kind = SaveOutcome::Refused;
    // Changed goods make another return: under the old id the server would answer with
    // the first one and store nothing. A return that may be stored goes again under its
    // id, whatever the settlement.
    if (!m_saveUnsure)
        SavedBill::tillBillIdFor(m_tillBillId, m_tillBillGoods,
                                 ReturnRecords::sameReturnKey(record));
    // The id goes in after the key of the goods was taken from the record, so the comparison with
    // the goods sent before does not depend on it.
    record.insert(QStringLiteral("TillBillId"), m_tillBillId);
    qDebug().noquote() << "productInfo" << StringUtil::QJsonToQString(record);
    // Copied now because a stored return clears m_tillBillId below, while settle still needs the
    // id for the settled part.
    out.tillBillId = m_tillBillId;

    const ServerReply r = SaleApi::addReturn(record);
    if (!r.ok) {
        // Sent without an answer, or answered with an error page or an HTTP 5xx, the
        // return may be stored: the screen stays as it was sent. Only a refusal naming
        // its id proves it unstored; the session's, a right's or the connection's does not.
        m_saveUnsure = r.leavesUnsure(m_saveUnsure, m_tillBillId);
        qWarning().noquote() << "新增销售退货失败" << r.status << r.message;
        // An unknown outcome gets the text that invites settling again. A clear refusal gets the
        // server's words, or the fixed text below if there are none.
        out.message = r.outcomeUnknown() ? unsureSaveText() : r.message;
        if (out.message.isEmpty())
            out.message = QStringLiteral("保存退货单失败");
        return out;
    }
    // Once this is set checkSettling answers Quiet, which keeps the settle button from starting a
    // second refund. Clearing the id ends its use with this return.
    m_saved = true;
    m_saveUnsure = false;
    m_tillBillId.clear();
    out.kind = SaveOutcome::Stored;
    out.stored = true;
    out.saved = ReturnRecords::saved(r.raw.value(QStringLiteral("Data")).toObject());
    return out;
}

// ---- the loaded sale

ReturnController::SaleTaken ReturnController::takeSale(const QString &saleId)
{
    // The lines and the reduction are handed back, not applied. The caller passes them on to
    // addSaleLines and keepLoadedReduction, and saleShown then arms the tips.
    SaleTaken taken;
    if (locked()) {
        taken.message = SavedBill::unsureLockText();
        return taken;
    }
    m_loaded.saleId = saleId;
    const SaleLoad load = fetchSale(saleId);
    if (!load.ok) {
        taken.message = load.message;
        return taken;
    }
    taken.ok = true;
    const Returns::SaleDetail &sale = load.sale;
    // Starts as true and in this code only ever turns false until another sale is loaded: below,
    // in notWholeBill, in checkWholeBill and in refundInput.
    m_loaded.wholeBill = true;
    m_loaded.saleNo = sale.saleNo;
    taken.saleNo = sale.saleNo;
    // The sale's member is bound from its own record; a sale without one is the guest's,
    // whatever member was looked at to find it.
    m_order.clientId = sale.clientId;
    m_order.pointsLeft = sale.pointsLeft;
    // The id just set stays and the record of the member shown before is emptied. fetchMember has
    // to run next, or the purse and the name on the bill are blank.
    forgetMember(true);

    // A record whose lines hold what each was charged carries the sale's reductions in
    // them: the refund takes none off again, and the reduction input is the cashier's.
    m_order.linesHoldCharges = sale.linesHoldCharges();
    m_order.fullReduAmt = m_order.linesHoldCharges ? Money() : sale.fullReduAmt;
    // A sale with 5.00 off, whose lines do not hold their charges, gives a reduction of 5.00 by
    // amount. Without such an amount the sale's rate is taken, and lines that hold their charges
    // give the full rate.
    if (!m_order.linesHoldCharges && sale.favAmt > Money()) {
        m_loaded.saleReduction = sale.favAmt;
        taken.reduction = BillDiscount::ofAmount(sale.favAmt);
    } else {
        taken.reduction =
            BillDiscount::ofRate(m_order.linesHoldCharges ? Rate::full() : sale.discountRate);
    }

    // The lines: all that is still returnable of each line of the sale.
    m_loaded.linesLeft = 0;
    for (const Returns::LineRecord &line : load.lines) {
        const double left = line.noReturnCount;
        // With 3 sold, 3 left keeps the bill whole, 2 left makes it a part and returns the line,
        // and 0 left makes it a part and drops the line.
        if (left != line.saleCount || left == 0) {
            m_loaded.wholeBill = false;
            if (line.favType == 5)
                taken.fullReductionLineTaken = true;
        }
        if (left == 0)
            continue;
        // Counts lines, not goods. takesAllLeft compares against it, so a line of the sale that
        // was later removed from the return is noticed.
        ++m_loaded.linesLeft;
        taken.lines.append(line);
    }
    m_loaded.tenders = Returns::foldTenders(sale);
    return taken;
}

int ReturnController::addSaleLines(const SaleTaken &sale)
{
    // Stays -1 for a locked return and for a sale without returnable lines; otherwise it ends as
    // the row of the last line added.
    int last = -1;
    if (locked())
        return last;
    // A line whose promotion is refused is still added, as the sale's record describes it.
    for (const Returns::LineRecord &line : sale.lines)
        last = addLine(withReturnPromotion(line));
    return last;
}

bool ReturnController::keepLoadedReduction(const BillDiscount &shown)
{
    if (locked())
        return false;
    // Two copies with different uses: m_loaded.reduction stays as the measure for takesAllLeft,
    // while m_reduction follows what the cashier types.
    m_loaded.reduction = shown;
    m_reduction = shown;
    return true;
}

bool ReturnController::setReductionByAmount(int byAmount)
{
    if (locked())
        return false;
    m_order.reductionByAmount = byAmount;
    // The mode is changed in both places so that the order and the reduction agree on whether the
    // figure is a rate or an amount.
    m_reduction = m_reduction.inMode(byAmount);
    return true;
}

bool ReturnController::dropFullReduction()
{
    if (locked())
        return false;
    m_order.fullReduAmt = Money();
    return true;
}

bool ReturnController::notWholeBill()
{
    if (locked())
        return false;
    m_loaded.wholeBill = false;
    return true;
}

bool ReturnController::saleShown()
{
    if (locked())
        return false;
    // This belongs after the loaded reduction has been shown: an amount that arrives through
    // reductionTyped against a sale would clear the first flag again. The second one also decides
    // whether settleShown sends the full reduction.
    m_loaded.billDiscountTipDue = true;
    m_loaded.fullReductionTipDue = true;
    return true;
}

UnitPrice ReturnController::reductionTyped(const BillDiscount &typed)
{
    if (locked())
        return m_figures.refundDue;
    m_reduction = typed;
    // The load shows the sale's amount without handing it over: whatever comes from the
    // input after it is the cashier's own.
    if (m_order.isRelate && m_order.reductionByAmount == 1)
        m_loaded.billDiscountTipDue = false;
    return refigureRefund(typed);
}

bool ReturnController::checkWholeBill()
{
    if (locked())
        return m_loaded.wholeBill;
    // The result only goes from true to false: putting a changed line back as it was does not make
    // the bill whole again.
    if (!m_order.isRelate || !ReturnSave::linesUnchanged(m_order.bill()))
        m_loaded.wholeBill = false;
    return m_loaded.wholeBill;
}

bool ReturnController::takesAllLeft(const BillDiscount &reduction) const
{
    if (!m_order.isRelate || !ReturnSave::linesTakeAllLeft(m_order.bill(), m_loaded.linesLeft))
        return false;
    // The reduction as loaded: an empty rate or one of 0 is the full rate, an empty amount
    // none.
    auto value = [](const BillDiscount &typed) {
        const double v = typed.figure();
        // A rate left empty reads 0 and counts as 100, so it equals a typed 100. An amount of 0
        // stays 0.
        return typed.mode() == 0 && v == 0 ? 100.0 : v;
    };
    // The modes are compared as well, because 100 as a rate and 100 as an amount are the same
    // figure with different meanings.
    return m_order.reductionByAmount == m_loaded.reduction.mode() &&
           value(reduction) == value(m_loaded.reduction);
}

Returns::RefundParty ReturnController::refundParty() const
{
    // The refund dialog gets this through a callback and not as a finished value, so a member
    // chosen while it is open is found the next time it asks. A guest leaves the purse unset.
    Returns::RefundParty party;
    party.refundDue = m_figures.refundDue;
    if (!m_order.clientId.isEmpty())
        party.purse = purse();
    return party;
}

RefundInput ReturnController::refundInput(Money refund, const BillDiscount &reduction)
{
    // If the tenders of the sale cannot refund the whole sum, the return is no longer the whole
    // bill. This has to be settled before the flag is passed on below.
    if (m_order.isRelate && !m_loaded.tenders.refundsAll(refund))
        m_loaded.wholeBill = false;
    return ReturnSave::refundInput(refundParty(), m_order.clientId, m_loaded.wholeBill,
                                   m_order.isRelate, m_loaded.tenders, takesAllLeft(reduction));
}

ReturnSave::Record ReturnController::record(const BillDiscount &reduction)
{
    // A locked return goes again as it was sent.
    if (!locked())
        m_order.pointRule = ShopSettings::current().pointRule();
    const UserLoginInfo &user = Session::current().login();
    ReturnSave::Screen s;
    // The figures are taken as they stand and nothing is refigured here, so the total, the refund
    // and the points have to be up to date before this is called.
    s.total = m_figures.total;
    s.reduction = reduction;
    s.refundDue = m_figures.refundDue;
    s.fullReduAmt = m_order.fullReduAmt;
    s.points = double(m_figures.points);
    s.pointRule = m_order.pointRule;
    s.clientId = m_order.clientId;
    // The member's own record, not what a widget happens to show.
    s.clientName = m_order.clientId.isEmpty() ? QStringLiteral("来宾") : m_member.name;
    s.contactId = user.getContactId();
    s.sobId = user.getSobId();
    s.userId = user.getUserId();
    s.deviceId = user.getDeviceId();
    const ReturnSave::Record record = ReturnSave::buildBill(m_order.bill(), s);
    qDebug() << "discountType:" << m_order.reductionByAmount;
    qDebug() << "productInfo['FavAmt']:" << (record.favAmt ? record.favAmt->text() : QString());
    return record;
}

bool ReturnController::takeShopPointRule()
{
    // Has to run before record, which takes up the shop's rule without refiguring the points and
    // would then send the new rule with points of the old one. A true result tells the caller to
    // refigure them.
    const double rule = ShopSettings::current().pointRule();
    if (locked() || rule == m_order.pointRule)
        return false;
    m_order.pointRule = rule;
    return true;
}

ReturnController::SaveOutcome ReturnController::settleShown(const BillDiscount &reduction,
                                                            const Returns::RefundSettlement &refund)
{
    // The full reduction goes along only while its tip is still due, since telling the tip has set
    // it to zero. The pointer leads into m_order and settle copies the value. A return without a
    // sale sends an empty sale id.
    return settle(record(reduction), refund, m_figures.refundDue,
                  m_loaded.fullReductionTipDue ? &m_order.fullReduAmt : nullptr,
                  m_order.isRelate ? m_loaded.saleId : QString());
}

// ---- after the save

ReturnSave::Member ReturnController::memberTold() const
{
    // Read after the save for both the messages and the receipt, so the member and the points must
    // not be forgotten before those two are made. The total points are those of the record last
    // read and are not fetched again.
    ReturnSave::Member member;
    member.clientId = m_order.clientId;
    member.clientCode = m_member.code;
    member.allPoints = m_member.totalPoints;
    member.points = double(m_figures.points);
    return member;
}

QVector<ReturnRecords::Message> ReturnController::messages(const SaveOutcome &outcome) const
{
    return ReturnRecords::memberMessages(outcome.settled, outcome.saved, m_loaded.saleNo,
                                         memberTold(), m_openMicro == 1);
}

QJsonArray ReturnController::receiptJobs(const SaveOutcome &outcome, bool print) const
{
    // The empty list has a meaning for the screen: it sets the printer to its other mode and
    // starts it all the same.
    if (!print)
        return {};
    return ReturnRecords::receiptJobs(outcome.settled, outcome.saved, memberTold());
}
