/*
 * Holds one sale in an order object and changes it on request, leaving the arithmetic to the
 * SalePricing functions, which get the bill and the order's state by reference and answer with an
 * Outcome for the caller to show. Settling runs in two calls: record() turns the order into a
 * record, and save() checks the settlement against it, posts it and decides whether the sale is
 * locked. That lock, m_saveUnsure, is shared state that the changing methods test before they
 * write. After a stored save the caller asks for coupons, messages and receipts separately, and
 * empties the lines with clearBill(). Shop settings are read again at the point of use, so a
 * change of them reaches an open bill.
 */
#include "Sale/salecontroller.h"

#include "Checkout/checkouthandoff.h"
#include "checkout/billid.h"
#include "checkout/checkoutinput.h"
#include "sale/salepricing.h"

#include "Print/print.h"
#include "Product/productscan.h"

#include "APPConstants.h"
#include "AccountData.h"
#include "ActionURL.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "LogicDataDBHelper.h"
#include "Logics.h"
#include "OrderJournal.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/MemberApi.h"
#include "api/ProductApi.h"
#include "api/SaleApi.h"
#include "api/couponrecords.h"
#include "api/productrecords.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"
#include "systemdatabase.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QtDebug>

SaleController::SaleController(QObject *parent) : QObject(parent) {}

SaleController::~SaleController()
{
    // The Print object is a child of this one, so the base destructor would delete it. Destroying
    // a QThread that still runs is fatal in Qt, which is why the release comes first, while this
    // object is still whole.
    releasePrinter();
}

// Returns a reference to the live order and not a copy, so what the pricing writes lands in
// m_order. Call it anew for each pricing call: a reference kept from earlier would carry the
// number formats and the chain setting of that moment.
SalePricing::SaleState &SaleController::pricingState()
{
    m_order.countPlaces = ShopSettings::current().countPlaces();
    m_order.priceDigits = ShopSettings::current().priceDigits();
    m_order.manyStores = ShopSettings::current().isChain();
    return m_order;
}

// The promotion is written into the caller's product. On failure product.promotion stays as it was
// and promotionUnanswered is set, so whoever holds the product can tell "no answer" from "no
// promotion"; the signal carries the reason to the screen.
bool SaleController::fetchPromotion(SalePricing::Product &product)
{
    const ServerReply reply = ProductApi::promotion(product.line, m_order.clientId);
    if (!reply.ok) {
        qWarning().noquote() << "查询商品折扣失败，原因：" + reply.message;
        product.promotionUnanswered = true;
        emit promotionRefused(reply.message);
        return false;
    }
    // An answer that lists no product still counts as an answer: an empty object is read in its
    // place and the method returns true. Only a reply that is not ok makes it false.
    const QJsonArray list = reply.dataObject().value(QStringLiteral("ProductList")).toArray();
    const QJsonObject first = list.isEmpty() ? QJsonObject() : list.first().toObject();
    product.promotion = ProductRecords::promotion(first);
    return true;
}

// Callers can tell a refusal by the locked flag alone. The notice is there so that a screen which
// only shows notices tells the cashier the reason as well.
SalePricing::Outcome SaleController::lockedOutcome()
{
    SalePricing::Outcome out;
    out.locked = true;
    out.notices.append({2, SavedBill::unsureLockText()});
    return out;
}

SalePricing::Outcome SaleController::mayChange() const
{
    return locked() ? lockedOutcome() : SalePricing::Outcome();
}

SalePricing::Outcome SaleController::priceBill()
{
    return SalePricing::calTotalAmt(m_order.bill(), pricingState());
}

SalePricing::Outcome SaleController::setBillDiscount(const BillDiscount &typed)
{
    // The discount the bill already has, written again, changes nothing: it is priced as
    // ever, locked or not.
    if (locked() && !(typed == m_order.billDiscount))
        return lockedOutcome();
    // This test stands before the first write, so a refused discount leaves both the bill's
    // discount and its mode as they were.
    if (!typed.allowed()) {
        SalePricing::Outcome refused;
        refused.notices.append({2, BillDiscount::refusalText()});
        return refused;
    }
    // The bill's mode is the mode of the reduction it takes: a field opened in the other
    // mode switches the bill only with what the cashier typed there.
    m_order.billDiscount = typed;
    m_order.billDiscountType = typed.mode();
    return SalePricing::discountChange(m_order.bill(), pricingState(), typed);
}

// Only the mode changes here. The discount already on the bill stays and no line is priced; that
// happens when setBillDiscount brings a value typed in the new mode.
SalePricing::Outcome SaleController::setBillDiscountType(int type)
{
    if (locked())
        return lockedOutcome();
    m_order.billDiscountType = type;
    return {};
}

SalePricing::Outcome SaleController::switchBillDiscountType()
{
    // Type 1 becomes 0, and whatever else is stored becomes 1. The lock needs no test here because
    // setBillDiscountType makes it.
    return setBillDiscountType(m_order.billDiscountType == 1 ? 0 : 1);
}

SalePricing::Outcome SaleController::bindCoupons(const QList<SalePricing::CouponBinding> &coupons)
{
    if (locked())
        return lockedOutcome();
    return SalePricing::bindCoupons(m_order.bill(), pricingState(), coupons);
}

bool SaleController::setPointsEarned(double points)
{
    if (locked())
        return false;
    // The points are kept beside the order and not in it: record() copies them into the record,
    // and the pricing functions are not given them.
    m_pointsEarned = points;
    return true;
}

bool SaleController::refreshPointRule()
{
    const double rule = ShopSettings::current().pointRule();
    // False covers two cases, a locked sale and an unchanged rule, and both mean that the caller
    // has nothing to work out again. A true answer has stored the rule but priced nothing.
    if (locked() || rule == m_order.pointRule)
        return false;
    m_order.pointRule = rule;
    return true;
}

// Collects the order's figures and the login's ids in a Screen and lets SaleBill::build spread
// them over the lines. Nothing is sent here; the result is meant for save(), which checks the
// settlement against it, or for hold().
SaleBill::Record SaleController::record()
{
    // A locked sale goes again as it was sent.
    if (!locked())
        m_order.pointRule = ShopSettings::current().pointRule();
    const UserLoginInfo &user = Session::current().login();
    SaleBill::Screen s;
    s.total = m_order.total();
    s.points = m_pointsEarned;
    s.receivable = m_order.due();
    s.billDiscountType = m_order.billDiscountType;
    // Only the reduction of the mode in force is filled in; the other field keeps its default, so
    // the record never carries a rate and an amount together.
    if (m_order.billDiscountType == 0)
        s.discountRate = m_order.discount().rate();
    else
        s.discountAmount = m_order.discount().amount();
    s.fullReduAmt = m_order.fullReduAmt;
    s.pointRule = m_order.pointRule;
    s.clientId = m_order.clientId;
    s.clientName = m_order.member.caption();
    s.contactId = user.getContactId();
    s.sobId = user.getSobId();
    s.userId = user.getUserId();
    s.deviceId = user.getDeviceId();

    SaleBill::Balance balance;
    SaleBill::Record bill = SaleBill::build(&m_order.bill(), m_order.bill().rows(), s, &balance);
    // The balance serves the log alone. Its line is an index into bill.lines, and a negative one
    // means there is no such line, so it must be tested before at() is called.
    if (balance.line >= 0)
        qDebug().noquote()
            << "distributObj"
            << QJsonDocument(QJsonObject{{QStringLiteral("line"),
                                          SaleRecords::line(bill.lines.at(balance.line))},
                                         {QStringLiteral("remainder"), balance.remainder.yuan()}})
                   .toJson(QJsonDocument::Compact);
    return bill;
}

// The pricing receives fetchPromotion as a callback, so it decides whether and when the server is
// asked. The negative stock setting has to be in the order before the call, since the pricing sees
// it only there.
SalePricing::Outcome SaleController::addProduct(const SalePricing::Product &product)
{
    if (locked())
        return lockedOutcome();
    m_order.isAllowNegativeInventory =
        ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));
    // The shop's formats as they stand: the line takes its price at the price digits.
    return SalePricing::addProduct(m_order.bill(), pricingState(), product,
                                   [this](SalePricing::Product &p) { return fetchPromotion(p); });
}

QString SaleController::unsureSaveText()
{
    return QStringLiteral("网络异常，销售可能已保存，再次结算不会重复保存");
}

// Emits only when the value really changes, so a second unanswered send raises no second signal.
// The member is written before the signal, so that a slot asking locked() already gets the new
// state.
void SaleController::setSaveUnsure(bool unsure)
{
    if (unsure == m_saveUnsure)
        return;
    m_saveUnsure = unsure;
    emit saveUnsureChanged(unsure);
}

// Works on its own copy of the record. The returns for an empty bill and for a mismatch come
// before anything is sent, so they leave the save id and the lock untouched; from SaleApi::add on,
// the reply decides both.
SaleController::SaveOutcome SaleController::save(SaleBill::Record record,
                                                 const CheckoutRules::Settlement &result,
                                                 const QString &paidOrder)
{
    SaveOutcome out;
    // The count and the rounding are taken before the early returns, so lastFraction() tells of
    // the latest settlement tried, even one that was refused as a mismatch.
    record.productCount = m_order.count();
    // The exact rounding: 0.005 at three price digits is no whole fen.
    m_lastFraction = result.fraction;
    if (record.lines.isEmpty())
        return out;
    // What was collected is what the record says is due (before the checkout's rounding):
    // a settlement of another amount is never saved.
    if (!SaleBill::settlementMatches(record, result)) {
        qWarning().noquote() << "结算金额与单据不符" << result.due.text()
                             << result.fraction.text(3);
        out.kind = SaveOutcome::Mismatch;
        out.message = QStringLiteral("结算金额与单据不符，请重新结算");
        return out;
    }
    // Settling comes after the comparison on purpose: settlementMatches needs the record's figures
    // as they were before the settlement is written into them.
    SaleBill::settle(&record, result);
    record.fullReduAmt = m_order.fullReduAmt;
    // A bill whose last save may be stored goes again under the same id, whatever the
    // settlement: the server answers a repeat with the first result. Otherwise goods
    // changed since a refused save make another sale.
    if (!m_saveUnsure)
        SavedBill::tillBillIdFor(m_tillBillId, m_tillBillGoods, SaleBill::sameSaleKey(record));
    record.tillBillId = m_tillBillId;
    // The online order that paid it is kept until this save's outcome is known.
    OrderJournal::useFor(paidOrder, m_tillBillId);
    out.record = record;

    const ServerReply reply = SaleApi::add(record);
    if (!reply.ok) {
        // Sent without an answer, or answered with something that is not the server's,
        // the sale may be stored already: the bill stays as it was sent until it is
        // settled again. Only a refusal that names this bill's id proves it unstored; the
        // session's, a right's or the connection's proves nothing.
        setSaveUnsure(reply.leavesUnsure(m_saveUnsure, m_tillBillId));
        out.kind = SaveOutcome::Refused;
        // Read after setSaveUnsure, so the outcome reports the lock as this reply left it and not
        // as it was before the send.
        out.mayBeStored = m_saveUnsure;
        out.message = reply.outcomeUnknown() ? unsureSaveText() : reply.message;
        // A refusal may come without a text; the cashier then gets a general message instead of an
        // empty one.
        if (out.message.isEmpty())
            out.message = QStringLiteral("保存销售单失败");
        qWarning().noquote() << "新增销售单失败" << reply.status << reply.message;
        return out;
    }
    // The sale is stored from here on. The lines, the member and the bill discount remain in the
    // order, so a caller can still show them until it calls clearBill().
    out.kind = SaveOutcome::Stored;
    SaleRecords::readSaved(reply.dataObject(), &out.stored);
    out.stored.clientCode = m_order.member.code;
    out.stored.wechat = m_order.member.wechat;
    out.stored.points = record.totalPoints;
    // The new total is worked out here from the balance the order holds: a member with 120 points
    // who earns 15 is shown 135. The member in the order keeps the old 120.
    out.stored.pointsAfter = m_order.member.totalPoints + record.totalPoints;
    out.stored.remainingStoredValue = result.remainingStoredValue;
    // With change given the settlement's arrears are negative: a receipt and a message
    // show no arrears then, never a negative debt.
    out.stored.arrears = qMax(Money(), result.remainingArrears);
    out.stored.due = result.due;
    // The lock goes before the id is cleared. Slots connected directly to saveUnsureChanged run
    // inside this call and still find the id and the activities of the sale just stored.
    setSaveUnsure(false);
    m_tillBillId.clear(); // stored: whatever is settled next is another sale
    // The activities and coupons in force were this sale's.
    m_order.activityPriceMap.clear();
    m_order.giftLineMap.clear();
    m_order.couponActivityIds.clear();
    m_order.couponEffectIds.clear();
    m_order.giftActivityIds.clear();
    return out;
}

// ---- after the save

void SaleController::useChosenCoupons(const QStringList &couponIds)
{
    if (couponIds.isEmpty())
        return;
    // One helper serves one request. As a child of the controller it goes with it if no answer
    // comes; once answered it removes itself with deleteLater, because deleting it at once would
    // destroy the sender in the middle of its own signal.
    auto *used = new CouponOnline(this);
    connect(used, &CouponOnline::usedAnswered, this,
            [this, used](bool succeeded, const QString &message) {
                used->deleteLater();
                if (succeeded)
                    return;
                qWarning().noquote() << "活动券核销失败" << message;
                emit couponsUseFailed(message);
            });
    used->use(couponIds);
}

void SaleController::sendSaleMessages(const SaveOutcome &saved)
{
    // An empty object means that there is no WeChat message for this sale, and that send is
    // skipped. The text message is handed on without such a test.
    const QJsonObject wechat = SaleRecords::pushMessage(saved.record, saved.stored);
    if (!wechat.isEmpty()) {
        qDebug() << "send wechat message";
        MemberNotices::send(ActionURL::PUSHMESSAGE_ACTION, wechat);
    }
    MemberNotices::send(ActionURL::SMSPUSHMESSAGE_ACTION,
                        SaleRecords::smsPushMessage(saved.record, saved.stored));
}

// ---- receipts and the cash drawer

Print *SaleController::printer()
{
    // Making the thread and connecting its signal happen together, once per Print object.
    // Connecting at each run instead would repeat noPrinter as many times as something had been
    // printed.
    if (!m_print) {
        m_print = new Print(this);
        connect(m_print, &Print::noPrinter, this, &SaleController::noPrinter);
    }
    return m_print;
}

// The mode and the jobs are set before start(), so that the thread finds them when it begins.
// Without jobs the run is still started, since the drawer has to open for a sale that prints no
// receipt.
void SaleController::printReceipts(const SaveOutcome &saved,
                                   const CheckoutRules::Settlement &result)
{
    const QJsonArray jobs = SaleRecords::printJobs(saved.record, saved.stored, result);
    Print *p = printer();
    if (jobs.isEmpty()) {
        p->setPrintMode(2); // the drawer alone
    } else {
        p->setPrintMode(1);
        p->setPrintJobs(jobs);
    }
    p->start(QThread::InheritPriority);
}

void SaleController::printAgain(const QJsonObject &job)
{
    Print *p = printer();
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{job});
    p->start(QThread::InheritPriority);
}

void SaleController::openCashDrawer()
{
    Print *p = printer();
    p->setPrintMode(2);
    p->start(QThread::InheritPriority);
}

void SaleController::releasePrinter()
{
    // May run more than once, since the destructor calls it as well; Print::release is then handed
    // a null pointer. Clearing the member lets a later printer() make a new thread object instead
    // of using the released one.
    Print::release(m_print);
    m_print = nullptr;
}

// ---- the figures the checkout is handed

Money SaleController::memberBalance() const
{
    // Gives the size of the balance without its sign: -30.00 and 30.00 both come out as 30.00.
    // Whoever uses it must therefore look at memberOwes() too, or a debt reads as money to spend.
    const Money balance = m_order.member.balance;
    return balance.isNegative() ? -balance : balance;
}

CheckoutInput SaleController::checkoutFigures() const
{
    CheckoutInput figures;
    figures.amountDue = amountDue();
    figures.memberBalance = memberBalance();
    figures.memberOwes = memberOwes();
    return figures;
}

CheckoutHandoff::SaleScreenState SaleController::handoffState() const
{
    CheckoutHandoff::SaleScreenState s;
    // The bill goes in as a pointer to the order's own lines, while the totals beside it are taken
    // at this moment. The state must not outlive the controller, and a line changed afterwards
    // shows through the pointer but not in those totals.
    s.bill = &m_order.bill();
    s.noCodeProductId = m_order.noCodeProductId;
    s.total = m_order.total();
    s.fullReduAmt = m_order.fullReduAmt;
    // What the cashier typed as the bill's discount, as it was taken from the input.
    s.discount = m_order.discount();
    s.amountDue = amountDue();
    s.clientId = m_order.clientId;
    s.clientCode = m_order.member.code;
    s.clientName = m_order.member.caption();
    s.memberBalance = memberBalance();
    s.memberOwes = memberOwes();
    s.weChatMarkShown = m_order.member.wechat;
    return s;
}

CheckoutHandoff::Outcome
SaleController::checkForCheckout(const CheckoutHandoff::SaleScreenState &state)
{
    const CheckoutHandoff::Outcome outcome = CheckoutHandoff::check(state);
    // A negative value means that the check did not read the setting, so the order keeps what it
    // knows. A 0 or a 1 was read and replaces it.
    if (outcome.isAllowNegativeInventory >= 0)
        m_order.isAllowNegativeInventory = outcome.isAllowNegativeInventory;
    return outcome;
}

CheckoutInput SaleController::checkoutInput(CheckoutHandoff::SaleScreenState state,
                                            const QString &activityIds) const
{
    // The state was filled before the checks, and the order may have been priced again since, so
    // these two figures are taken anew. They are written to this method's own copy; the caller's
    // state keeps its values.
    state.amountDue = amountDue();
    state.discount = m_order.discount();
    return CheckoutHandoff::buildInput(state, activityIds);
}

// ---- emptying the bill

bool SaleController::clearBill()
{
    if (locked())
        return false;
    // Cannot be refused here: the lock was tested just above, and forgetSaveId tests the same
    // flag.
    forgetSaveId();
    m_order.chosenCoupons.clear();
    Bill &bill = m_order.bill();
    if (bill.rows() > 0) {
        // Marks the bill busy for the length of this block. cellEdited gives no answer for a busy
        // bill, so table changes raised while the lines go do not start a pricing of a
        // half-emptied bill.
        const Bill::BusyScope busy(bill);
        bill.clear();
    }
    m_order.activityPriceMap.clear();
    m_order.giftLineMap.clear();
    m_order.couponActivityIds.clear();
    m_order.couponEffectIds.clear();
    m_order.giftActivityIds.clear();
    // This flag is shared by the whole program and lies outside the order, so emptying the order
    // does not reset it. removeLine does the same when the last line goes.
    APPConstants::isOrdering = false;
    return true;
}

SalePricing::Outcome SaleController::removeLine(int row)
{
    if (locked())
        return lockedOutcome();
    const SalePricing::Outcome out = SalePricing::removeLine(m_order.bill(), pricingState(), row);
    // While lines remain the id is left alone: save() compares the goods and makes a new one if
    // they differ. An emptied bill must drop it here, because the next goods could happen to be
    // the same ones.
    if (out.billEmptied) {
        forgetSaveId(); // the next goods make a new bill
        APPConstants::isOrdering = false;
    }
    return out;
}

HeldBill::HoldOutcome SaleController::hold(const SaleBill::Record &record)
{
    if (locked())
        return {false, SavedBill::unsureLockText()};
    return m_held.hold(record);
}

HeldBill::Rebuilt SaleController::rebuildHeldBill(const SaleRecords::HeldRecord &bill,
                                                  bool noCodeAllowDiscount)
{
    if (locked()) {
        HeldBill::Rebuilt refused;
        refused.locked = true;
        // The refusal is put into the pricing part as well as the flag, so a caller that only
        // shows the pricing's notices still tells the cashier why nothing came back.
        refused.pricing = lockedOutcome();
        return refused;
    }
    return m_held.rebuild(bill, noCodeAllowDiscount);
}

bool SaleController::heldBillBack(const QList<ChosenCoupon> *tickets)
{
    if (locked())
        return false;
    m_held.cameBack(tickets);
    return true;
}

HeldBill::Fetched SaleController::retrieveHeldBill()
{
    if (locked()) {
        HeldBill::Fetched refused;
        refused.message = SavedBill::unsureLockText();
        return refused;
    }
    return m_held.fetch();
}

HeldBill::Swap SaleController::swapHeldBill(const std::function<bool()> &holdBillOnScreen)
{
    // Tested before the held bill is touched, so on a locked sale holdBillOnScreen is never called
    // and the screen is not asked to put its bill away.
    if (locked()) {
        HeldBill::Swap refused;
        refused.message = SavedBill::unsureLockText();
        return refused;
    }
    return m_held.swap(holdBillOnScreen);
}

// Stops at the first line that fails, so the cashier hears of one fault at a time, from the top
// down. An empty bill has no faulty line and gives none.
std::optional<SalePricing::Notice> SaleController::lineFault() const
{
    for (int row = 0; row < m_order.bill().rows(); ++row) {
        SalePricing::Notice failure;
        if (!SalePricing::checkLineData(m_order.bill(), row, &failure))
            return failure;
    }
    return std::nullopt;
}

std::optional<SaleController::LineToEdit> SaleController::lineToEdit(int row)
{
    // The order of the tests matters: the row is checked against both ends before line(row) is
    // read, and the empty product id catches a row that exists but has no goods yet.
    if (row < 0 || row >= m_order.bill().rows() || m_order.bill().line(row).productId.isEmpty())
        return std::nullopt;
    m_order.isAllowNegativeInventory =
        ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));
    LineToEdit edit;
    // The same rule as every other stock test of the bill.
    edit.billed =
        SalePricing::getProductCountInBill(m_order.bill(), m_order.bill().line(row).productId);
    edit.negativeStock = m_order.isAllowNegativeInventory;
    return edit;
}

std::optional<EditorLine> SaleController::editorLine(int row, int firstField)
{
    // Goes through lineToEdit first, which checks the row and refreshes the stock setting, so
    // line(row) below is only reached for a row that exists and has a product.
    const std::optional<LineToEdit> toEdit = lineToEdit(row);
    if (!toEdit)
        return std::nullopt;
    const BillLine &line = m_order.bill().line(row);
    EditorLine e;
    e.row = row;
    e.billType = 1;
    e.firstField = firstField;
    e.productName = line.productName;
    e.unit = line.unit;
    e.unitRatio = line.unitRatio;
    e.mainUnitName = line.mainUnitName;
    // A quantity that was never written opens as zero. A written one is rounded to the decimals
    // its field shows: with two places 1.234 opens as 1.23, the same figure the cashier sees in
    // the table.
    e.count = line.isWritten(BillField::Quantity)
                  ? line.quantity.roundedTo(line.places(BillField::Quantity))
                  : Quantity();
    e.listPrice = line.listPrice();
    e.rate = line.discountRate;
    e.afterPrice = line.afterDiscountPrice;
    e.amount = line.amount;
    e.stock = line.curStoreCount;
    e.billed = toEdit->billed;
    e.negativeStockAllowed = toEdit->negativeStock != 0;
    e.noCodeProduct = line.productId == m_order.noCodeProductId;
    return e;
}

SalePricing::Outcome SaleController::editLine(const SalePricing::LineEdit &edit)
{
    if (locked())
        return lockedOutcome();
    return SalePricing::applyLineEdit(m_order.bill(), pricingState(), edit);
}

// The order of the tests decides the answer. The pricing's own writes and columns without
// influence on the amounts give none, even on a locked sale; only an edit that would have priced
// the bill gets the lock's notice.
std::optional<SalePricing::Outcome> SaleController::cellEdited(int row, int column)
{
    // The pricing's own writes recalculate as they go.
    if (m_order.bill().isBusy())
        return std::nullopt;
    if (column != BillField::Quantity && column != BillField::DiscountRate &&
        column != BillField::AfterDiscountPrice)
        return std::nullopt;
    if (locked())
        return lockedOutcome();
    qDebug() << "into 数据变化时计算金额";
    return SalePricing::onCellEdited(m_order.bill(), pricingState(), row, column);
}

SalePricing::Outcome SaleController::editCell(int row, int column, const QString &text)
{
    if (locked())
        return lockedOutcome();
    SalePricing::Outcome out;
    // A row outside the bill answers with a plain outcome, neither locked nor applied and without
    // a notice, so the caller learns of it only from applied being false.
    if (row < 0 || row >= m_order.bill().rows())
        return out;
    out.applied = m_order.bill().set(row, column, text);
    return out;
}

bool SaleController::forgetSaveId()
{
    if (locked())
        return false;
    m_tillBillId.clear();
    return true;
}

bool SaleController::endFullReduction()
{
    if (locked())
        return false;
    // Resets the offer's figures and stops there; no line is priced again by this call.
    m_order.fullReduFullAmt = Money();
    m_order.fullReduDisAmt = Money();
    m_order.fullReduAmt = Money();
    m_order.fullReduDisType = 0;
    return true;
}

// ---- the scan and the member

SaleController::ScanOutcome SaleController::scan(const QString &typed)
{
    if (locked()) {
        ScanOutcome out;
        out.kind = ScanOutcome::Locked;
        out.message = SavedBill::unsureLockText();
        return out;
    }
    const ProductScan::Found found =
        ProductScan::find(typed, m_order.clientId, ProductScan::Screen::Sale);
    // Weighed goods earn points by the shop's rule as it stands now.
    if (found.labelAsked)
        m_order.pointRule = ShopSettings::current().pointRule();
    ScanOutcome out;
    out.message = found.message;
    // The stock test applies only to an answered lookup in which a label was asked about. Other
    // codes go straight on to the switch below.
    if (found.labelAsked && !found.unanswered) {
        m_order.isAllowNegativeInventory =
            ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));
        // Needed only when stock may not go below 0 and something was found; with both lists empty
        // there is no stock to judge, and the switch reports the result instead.
        if (m_order.isAllowNegativeInventory == 0 &&
            !(found.products.isEmpty() && found.weighed.isEmpty())) {
            bool inStock = false;
            // One row with stock in either list is enough to go on. Stocks of 0, -2 and 5 pass
            // because of the 5, while 0 and -2 alone end as StockShort, whatever kind the lookup
            // had given.
            for (const QJsonArray *rows : {&found.products, &found.weighed}) {
                for (const QJsonValue &row : *rows)
                    inStock = inStock ||
                              Json::number(row.toObject(), QStringLiteral("CurStoreCount")) > 0;
            }
            if (!inStock) {
                out.kind = ScanOutcome::StockShort;
                out.message = SalePricing::StockShortText;
                return out;
            }
        }
    }
    switch (found.kind) {
    case ProductScan::Found::Failed:
        out.kind = ScanOutcome::Failed;
        break;
    case ProductScan::Found::NotFound:
        out.kind = ScanOutcome::NotFound;
        break;
    case ProductScan::Found::One:
        // The one product read once, as a scan adds it.
        out.kind = ScanOutcome::Found;
        // Reads the first row without a test of its own: it relies on the kind One coming with at
        // least one product in the list.
        out.product =
            ProductRecords::scanned(ProductRecords::found(found.products.first().toObject()));
        break;
    case ProductScan::Found::Several:
        out.kind = ScanOutcome::Several;
        out.products = found.products;
        break;
    case ProductScan::Found::ChooseWeighed:
        out.kind = ScanOutcome::ChooseWeighed;
        out.products = found.products;
        out.weighed = found.weighed;
        break;
    }
    return out;
}

SalePricing::Outcome SaleController::addFound(const ProductRecords::Found &found)
{
    if (locked())
        return lockedOutcome();
    // Stops before addProduct, so a product without a readable price causes no promotion request
    // and leaves the bill as it was. The whole row is logged because the notice names only the
    // product.
    if (!found.priceReadable) {
        qWarning().noquote() << "商品售价无法识别" << StringUtil::QJsonToQString(found.row);
        SalePricing::Outcome refused;
        refused.notices.append(
            {3, QStringLiteral("商品“%1”的售价有误，无法销售，请在后台检查该商品的售价")
                    .arg(found.product.line.productName)});
        refused.focusScan = true;
        return refused;
    }
    return addProduct(found.product);
}

SalePricing::LineRecord SaleController::noCodeLine(Money price, bool allowDiscount)
{
    // The product's id comes a moment after the screen opened; a price typed before that
    // still names the shop's no-code product.
    if (m_order.noCodeProductId.isEmpty())
        m_order.noCodeProductId =
            Json::text(Common::queryNoCodeProduct(), QStringLiteral("ProductId"));
    const bool canPoint =
        ShopSettings::current().configInt(QStringLiteral("IsAllowPointNoCode")) == 1;
    // A locked sale can still have such a line worked out, since nothing is added to the bill;
    // only the point rule must stay the one the sale was sent with.
    if (canPoint && !locked())
        m_order.pointRule = ShopSettings::current().pointRule();
    return SalePricing::noCodeProduct(pricingState(), price, canPoint, allowDiscount);
}

SalePricing::Outcome SaleController::addNoCodeAmount(Money price, bool allowDiscount)
{
    if (locked())
        return lockedOutcome();
    // Called for more than its answer: it also fills in a missing no-code product id and refreshes
    // the point rule in the order, which have to be there before the line is added.
    const bool canPoint = noCodeLine(price, allowDiscount).canPoint;
    return SalePricing::addNoCodeLine(m_order.bill(), pricingState(), price, canPoint,
                                      allowDiscount);
}

SaleController::MemberLookup SaleController::findMember(const QString &key)
{
    const MemberLookup out = MemberApi::lookup(key);
    if (out.kind == MemberLookup::Failed)
        qWarning().noquote() << "获取会员信息失败" << out.message;
    return out;
}

MemberApi::Members SaleController::queryClient(const QString &clientKey,
                                               const QString &clientId) const
{
    return MemberApi::query(clientKey, clientId);
}

SalePricing::Outcome SaleController::bindMember(const ClientRecord::Binding &member)
{
    if (locked())
        return lockedOutcome();
    m_order.isAllowMemberFold =
        ShopSettings::current().configInt(QStringLiteral("IsAllowMemberFold"));
    const QString previousMember = m_order.clientId;
    m_order.member = member.member;
    // Overrides the flag that came with the member's data: the mark needs both the shop's switch
    // and the member's own, so one alone gives false.
    m_order.member.wechat = ShopSettings::current().isMicroPayOn() && member.microOpen;
    m_order.clientId = member.member.id;
    // A record without a rate gives no discount rather than everything for nothing.
    m_order.clientDiscountRate = m_order.member.rate;
    m_order.pointRule = ShopSettings::current().pointRule();
    qDebug().noquote() << "bind member" << m_order.clientId << "rate"
                       << m_order.clientDiscountRate.text()
                       << (previousMember.isEmpty()
                               ? QString()
                               : QStringLiteral("replacing ") + previousMember);
    // Comes last, because the pricing takes the member and the rate from the order: called
    // earlier, it would price the lines for the previous member.
    return SalePricing::memberBound(m_order.bill(), pricingState());
}

SalePricing::Outcome SaleController::clearMember(bool evenWithoutLines)
{
    if (locked())
        return lockedOutcome();
    SalePricing::Outcome out;
    // The guest pays guest prices whatever the member's rate was: member prices and
    // member discounts go, limited-time lines take their own rate back.
    if (evenWithoutLines || m_order.bill().rows() > 0)
        out = SalePricing::memberCleared(m_order.bill(), pricingState());
    // The pricing above ran while the order still held the departing member and rate. Only now are
    // they replaced by an empty member and the full rate, and this happens for a bill without
    // lines too.
    m_order.clientId.clear();
    m_order.member = BoundMember();
    m_order.clientDiscountRate = Rate::full();
    m_order.couponEffectIds.clear();
    return out;
}

std::optional<SalePricing::Outcome> SaleController::memberEdited(const ClientRecord::Edited &edit)
{
    if (locked())
        return lockedOutcome();
    m_order.member.name = edit.name;
    m_order.member.code = edit.code;
    // The name and the card number are already stored at this point. No rate, or the same rate,
    // means there is nothing to price, which the caller sees as an empty optional and not as a
    // refusal.
    if (!edit.rate || *edit.rate == m_order.clientDiscountRate)
        return std::nullopt;
    m_order.pointRule = ShopSettings::current().pointRule();
    // Goods that may not be discounted keep their prices under the new rate too.
    const SalePricing::Outcome out =
        SalePricing::memberRateChanged(m_order.bill(), pricingState(), *edit.rate);
    // Written after the pricing, which is given the new rate as an argument while the order still
    // holds the old one. Going from 90% to 80%, it can see both; the two copies of the rate are
    // then brought into step.
    m_order.clientDiscountRate = *edit.rate;
    m_order.member.rate = *edit.rate;
    return out;
}

ClientPayRules::TopUpMember SaleController::topUpMember() const
{
    ClientPayRules::TopUpMember member;
    member.clientCode = m_order.member.code;
    member.clientName = m_order.member.name;
    member.clientId = m_order.clientId;
    member.totalPoints = m_order.member.totalPoints;
    member.weChatOpen = m_order.member.wechat;
    member.balance = m_order.member.balance;
    return member;
}

bool SaleController::toppedUp(const ClientPayRules::TopUpOutcome &result)
{
    qDebug().noquote() << "save data"
                       << StringUtil::QJsonToQString(ClientPayRules::displayRecord(result));
    // Without a balance in the result the member's money is left as it is; writing a default here
    // would show the member as having nothing.
    if (!result.balance)
        return false;
    m_order.member.setBalance(*result.balance);
    return true;
}

// ---- the start of business

bool SaleController::startOfBusiness()
{
    if (locked())
        return false;
    m_order.clientId.clear();
    m_order.clientDiscountRate = Rate::full();
    m_order.billDiscountType = 0;
    m_order.fullReduDisType = 0;
    m_order.fullReduFullAmt = Money();
    m_order.fullReduDisAmt = Money();
    m_order.fullReduIsDouble = 0;
    m_order.fullReduAmt = Money();

    ShopSettings &shop = ShopSettings::current();
    m_order.pointRule = shop.pointRule();
    m_order.isAllowMemberFold = shop.configInt(QStringLiteral("IsAllowMemberFold"));
    m_order.isAllowNegativeInventory = shop.configInt(QStringLiteral("IsAllowNegativeInventory"));
    // A shop that never set the price decimals keeps two; an explicit 0 is taken.
    shop.setPriceDigits(shop.configuredPriceDigits());
    // The keypad switch as the shop set it, 0 included; a missing code leaves it alone.
    bool keypadSet = false;
    // The second argument tells a code that is missing from one that is set to 0; the returned
    // number alone could not show the difference.
    const int openKeyboard = shop.configInt(QStringLiteral("OpenKeyboard"), &keypadSet);
    if (keypadSet)
        TillPreferences::current().setKeypadSwitch(openKeyboard);
    Common::updateScaleConfig();
    return true;
}

SaleController::NoCodeProduct SaleController::findNoCodeProduct()
{
    // Only account data that were read and lack the no-code product justify giving the
    // local data up; data that could not be read say nothing about the product.
    if (!AccountData::isLoaded()) {
        qWarning() << "account data not loaded: the no-code product cannot be checked";
        return NoCodeProduct::DataUnreadable;
    }
    const std::optional<QString> id = AccountData::noCodeProductId();
    if (!id)
        return NoCodeProduct::Missing;
    // Puts the id into the order ahead of the first no-code sale, so noCodeLine need not look it
    // up.
    m_order.noCodeProductId = *id;
    return NoCodeProduct::Found;
}

void SaleController::dropAccountDataAndRestart()
{
    // Must come before the restart: the new run has to start without these data, and nothing after
    // Restart::restart() should be relied on.
    SystemDatabase::giveUpAccountData(Session::current().login().ContactId,
                                      LogicDataDBHelper::databasePath());
    qDebug() << "注销登录";
    Restart::restart();
}

// ---- what other screens hand back

void SaleController::restock(const QVector<Returns::ReturnedStock> &returned)
{
    Bill &bill = m_order.bill();
    // Goes through all rows for each returned product without stopping at the first match, since a
    // product can stand on several lines. With a stock of 10, a return of 24 main units puts 34 on
    // each of them.
    for (const Returns::ReturnedStock &back : returned) {
        for (int row = 0; row < m_order.bill().rows(); ++row) {
            const BillLine &line = bill.line(row);
            if (line.productId != back.productId)
                continue;
            // Written whole, as its shortest text at six decimals at most: a stock of a
            // million and more keeps every digit.
            const double before = line.isWritten(BillField::CurStoreCount) ? line.curStoreCount : 0;
            // Set as text through the bill, like typed input. Rounding removes the noise of binary
            // fractions: 0.1 + 0.2 is written as 0.3. The stock column is not one that cellEdited
            // prices, so no amount changes.
            bill.set(row, BillField::CurStoreCount,
                     Decimal::trimZeros(Decimal::round(before + back.mainUnits(), 6)));
        }
    }
}
