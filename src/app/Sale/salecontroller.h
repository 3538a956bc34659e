#pragma once

// The sale being rung up, without a window: the order (its bill, member, reductions and
// coupons) and its save. The sale screen keeps the form, the focus, the keys and the
// prompts; what becomes of the sale lives here, so that a suite can ring and save a sale
// with no screen at all.
//
// The save is the one part of a sale that outlives a failure: its save-once id is made at
// the first settlement and kept while the same goods are settled again, and while the
// outcome of the last send is unknown the bill is locked as it was sent. Only a stored
// sale, a cleared bill or other goods give the next settlement a new id.

#include "Client/clientpayrules.h"
#include "HttpClient.h"
#include "Lines/editorline.h"
#include "Sale/heldbill.h"
#include "api/MemberApi.h"
#include "api/clientrecord.h"
#include "api/productrecords.h"
#include "api/salerecords.h"
#include "checkout/settlement.h"
#include "money.h"
#include "returns/returnedstock.h"
#include "sale/salebill.h"
#include "sale/saleorder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Print;
struct CheckoutInput;
namespace CheckoutHandoff {
struct SaleScreenState;
struct Outcome;
} // namespace CheckoutHandoff

class SaleController : public QObject
{
    Q_OBJECT

public:
    explicit SaleController(QObject *parent = nullptr);
    ~SaleController() override;

    // The order as the windows and the table models read it: only the verbs below change
    // it, so that a road that forgets the lock has nothing to write to.
    const SaleOrder &order() const { return m_order; }

    // ---- the lock: while the last send may be stored (saveUnsure) the bill, its member,
    // its reductions, the points it earns and the held bill stay as they were sent. This is
    // the one rule: every verb below that changes them asks it first and answers Locked,
    // changing nothing; settling again is open (the checkout's coupons, the save), and so
    // is a top-up, which is the member's money on the server and not the bill's.

    bool locked() const { return m_saveUnsure; }
    // Whether a change of the sale may start: Locked, with what the cashier is told, while
    // the save is unsure; otherwise nothing. A road that asks the cashier or the server
    // before its change asks this first, so that nobody is asked for what cannot be done.
    SalePricing::Outcome mayChange() const;

    // ---- ringing the sale up

    // Completes a product's promotion from the server; false when it refused or did not
    // answer (promotionRefused tells why).
    bool fetchPromotion(SalePricing::Product &product);
    // Adds the product (or raises its line) at what its promotion gives, with whether
    // stock may go negative read afresh: the shop may have changed it.
    SalePricing::Outcome addProduct(const SalePricing::Product &product);
    // The bill's passes worked out again (promotions, full reduction, totals) over lines
    // that stay as they are.
    SalePricing::Outcome priceBill();
    // The bill discount the cashier typed, in the order's mode, over the bill. One the
    // bill may not hold (BillDiscount::allowed) is refused with its notice, changing
    // nothing.
    SalePricing::Outcome setBillDiscount(const BillDiscount &typed);
    // The bill discount's mode from now on: 0 a rate, 1 an amount.
    SalePricing::Outcome setBillDiscountType(int type);
    // The other mode: from a rate to an amount, or back.
    SalePricing::Outcome switchBillDiscountType();
    // The coupons the cashier bound to lines or unbound, priced over the bill.
    SalePricing::Outcome bindCoupons(const QList<SalePricing::CouponBinding> &coupons);
    // The coupons listed for the checkout of this bill (the checkout's own choice, which
    // settling again may change).
    void setChosenCoupons(const QList<ChosenCoupon> &listed) { m_order.chosenCoupons = listed; }
    // The points the sale earns the member as the screen shows them (a held bill brings
    // its own); 0 when none are shown. False (locked) keeps the points as they were sent.
    bool setPointsEarned(double points);

    // The shop's point rule read afresh (a sync may have changed it while the bill was
    // open); true when it changed, and with it the points the bill earns. A locked sale
    // keeps the rule it was sent with: false.
    bool refreshPointRule();

    // The sale's record as the server takes it: the lines with their shares of the
    // reductions, the order's figures, the member and the session; the point rule is read
    // afresh, unless the sale is locked.
    SaleBill::Record record();

    // ---- the save

    // What a settlement of the bill came to.
    struct SaveOutcome
    {
        enum Kind
        {
            NoLines,  // nothing to save
            Mismatch, // the settlement is not of the amount the record carries
            Refused,  // not stored (or not known to be): the bill stays to settle again
            Stored
        };
        Kind kind = NoLines;
        // Refused: what the cashier is told.
        QString message;
        // Refused: the sale may be stored all the same (its outcome is unknown), and the
        // bill stays locked as it was sent.
        bool mayBeStored = false;
        // The record as it was sent, settled.
        SaleBill::Record record;
        // Stored: what the receipt and the messages tell beside the record.
        SaleRecords::Stored stored;
    };

    // Settles `record` (the bill as the screen shows it) with `result` and posts it under
    // the bill's save-once id; `paidOrder` is the online order that paid it, if any,
    // kept until the outcome is known. A stored sale forgets the id; a send whose outcome
    // is unknown leaves the bill unsure.
    SaveOutcome save(SaleBill::Record record, const CheckoutRules::Settlement &result,
                     const QString &paidOrder);

    // The last send of this bill may be stored: the goods, member and amounts stay as sent
    // until an answer about its id settles it.
    bool saveUnsure() const { return m_saveUnsure; }
    // The id the bill's record carries, empty until its first settlement.
    QString tillBillId() const { return m_tillBillId; }
    // The bill was emptied or its goods changed after a refused save: whatever is settled
    // next is another sale. False (locked): the id stays, so that settling again cannot
    // store the sale twice.
    bool forgetSaveId();
    // The whole-bill full reduction of a stored sale is over. False (locked) keeps it.
    bool endFullReduction();
    // The rounding of the last settlement, exactly (0.005 at three price digits).
    UnitPrice lastFraction() const { return m_lastFraction; }

    // What the cashier is told when a save's outcome is unknown.
    static QString unsureSaveText();

    // ---- after the save: the services a stored sale is followed by. The sale stays
    // stored whatever becomes of them; the screen tells the cashier what failed.

    // The coupons chosen at checkout are used up, now that their sale is stored; none asks
    // nothing. The answer comes later: a refusal is told by couponsUseFailed.
    void useChosenCoupons(const QStringList &couponIds);
    // The member's WeChat message (when the member follows the shop) and the sale's text
    // message, each sent and forgotten.
    void sendSaleMessages(const SaveOutcome &saved);

    // ---- receipts and the cash drawer, on the print thread (made on first use). A run that
    // found no printer is told by noPrinter; what was stored stays stored.

    // The receipts of a stored sale, or the drawer alone when the shop prints none.
    void printReceipts(const SaveOutcome &saved, const CheckoutRules::Settlement &result);
    // A receipt printed again (the last sale's).
    void printAgain(const QJsonObject &job);
    void openCashDrawer();
    // The print thread goes with the screen: it gets a few seconds to finish, then finishes
    // on its own, so that a printer that does not answer does not hold the closing till.
    void releasePrinter();

    // ---- the figures the checkout is handed: the order's own, so that nothing reads them
    // back from a label or from a copy of what one shows.

    UnitPrice amountDue() const { return m_order.due(); }
    // The bound member's balance, never below 0; memberOwes tells whether it is an arrears.
    Money memberBalance() const;
    bool memberOwes() const { return m_order.member.owes; }
    // The amount due and the member's balance, as the checkout refills itself from them.
    CheckoutInput checkoutFigures() const;
    // The bill, the member and the typed discount as the step to the checkout checks them.
    CheckoutHandoff::SaleScreenState handoffState() const;
    // The checks before the checkout opens over `state`; a stock check that read whether
    // stock may go below 0 leaves the order knowing it.
    CheckoutHandoff::Outcome checkForCheckout(const CheckoutHandoff::SaleScreenState &state);
    // What the checkout opens with: `state` as checked, at the amount due and the bill
    // discount the order has now, with the activities the bill met.
    CheckoutInput checkoutInput(CheckoutHandoff::SaleScreenState state,
                                const QString &activityIds) const;

    // ---- emptying the bill

    // The bill is done with (a sale stored, a bill held, the clear key): its lines, its
    // save-once id, its coupons and the activities in force go. The member, the bill
    // discount and the full-reduction offer are the screen's to take back.
    // False, changing nothing, while the sale is locked.
    bool clearBill();
    // Removes the line at `row` and prices the bill again. When the last line went
    // (billEmptied) whatever is settled next is another sale.
    SalePricing::Outcome removeLine(int row);

    // ---- the held bill (heldbill.h): holding the bill on screen, and taking the held one
    // back, directly or in exchange for the bill on screen.

    // The first line that may not be settled, with what the cashier is told; none when every
    // line may. A bill that could not be settled is not held either.
    std::optional<SalePricing::Notice> lineFault() const;
    const HeldBill &heldBill() const { return m_held; }

    bool hasHeldBill() const { return m_held.exists(); }
    QString heldSaleId() const { return m_held.saleId(); }
    bool isSwapping() const { return m_held.isSwapping(); }
    // Takes up the held bill an earlier run of this user left; false when there is none.
    bool restoreHeldBill() { return m_held.restore(); }
    // Holding the bill on screen and taking the held one back both change the bill: the
    // lock refuses them with its text.
    HeldBill::HoldOutcome hold(const SaleBill::Record &record);
    HeldBill::Fetched retrieveHeldBill();
    HeldBill::Swap swapHeldBill(const std::function<bool()> &holdBillOnScreen);
    // The held bill that came back (`bill`) becomes the order (emptied by the screen):
    // HeldBill::rebuild. Locked, nothing is rebuilt (Rebuilt::locked).
    HeldBill::Rebuilt rebuildHeldBill(const SaleRecords::HeldRecord &bill,
                                      bool noCodeAllowDiscount);
    // The held bill is back on screen with its coupons: HeldBill::cameBack. False (locked)
    // changes nothing.
    bool heldBillBack(const QList<ChosenCoupon> *tickets);

    // ---- the scan and the member: what a code finds and what becomes of the bill. The
    // screen reads the field, asks the questions and shows what these answer.

    // What a scanned code came to.
    struct ScanOutcome
    {
        enum Kind
        {
            Failed,        // the server refused or did not answer: `message` says why
            NotFound,      // no product has the code
            Found,         // one product: `product`, as a scan adds it
            Several,       // `products` to choose from
            ChooseWeighed, // a label that names a weighed product beside the whole code's
                           // products: `products`, then `weighed`, to choose from
            StockShort,    // none of what was found is in stock, and stock may not go below 0
            Locked         // the sale is locked: `message` says so
        };
        Kind kind = NotFound;
        QString message;
        ProductRecords::Found product;
        // The rows as the server sent them, as the pickers list them.
        QJsonArray products;
        QJsonArray weighed;
    };
    // Looks up `typed` as the cashier scanned it (blanks around it are not the code's)
    // through the product scan both screens share (Product/productscan.h), then tells
    // goods the shop may not sell for want of stock.
    // A scan adds to the bill: while the sale is locked it asks nothing (Locked).
    ScanOutcome scan(const QString &typed);
    // Adds a product found or chosen (or raises its line). A price that is no number is
    // refused with a notice and adds nothing.
    SalePricing::Outcome addFound(const ProductRecords::Found &found);
    // The shop's no-code product at `price` as a line of it reads, and adding it: whether
    // it earns points and may be discounted are the shop's.
    SalePricing::LineRecord noCodeLine(Money price, bool allowDiscount);
    SalePricing::Outcome addNoCodeAmount(Money price, bool allowDiscount);

    // ---- the lines the cashier changes on the table

    // What the line editor is opened with beside the line itself.
    struct LineToEdit
    {
        // The product's count over the whole bill in main units, every line of it.
        double billed = 0;
        // Whether stock may go below 0: the shop's setting, read afresh into the order.
        int negativeStock = 0;
    };
    // The line at `row` as the line editor opens on it; none for a row past the lines or
    // a line without a product.
    std::optional<LineToEdit> lineToEdit(int row);
    // The line at `row` as the line editor shows it, starting in `firstField`: the count,
    // the rate and the prices as the table shows them. None where lineToEdit gives none.
    std::optional<EditorLine> editorLine(int row, int firstField);
    // The line editor's change, priced.
    SalePricing::Outcome editLine(const SalePricing::LineEdit &edit);
    // A cell of a line was written: a count, a rate or a price after the discount prices
    // the bill again; another column, or a write of the pricing's own, prices nothing.
    // Locked, nothing is priced.
    std::optional<SalePricing::Outcome> cellEdited(int row, int column);
    // The cashier's text for one field of the line at `row`, read as typing reads it
    // (BillLine::set). The table hears the write, and its change handler prices it
    // (cellEdited): `applied` tells whether the field changed. A row past the lines
    // takes no text; Locked changes nothing.
    SalePricing::Outcome editCell(int row, int column, const QString &text);

    // What a member's number came to.
    using MemberLookup = MemberApi::Lookup;
    MemberLookup findMember(const QString &key);
    // The members `clientKey` or `clientId` names, every member when both are empty, as the
    // pickers list them.
    MemberApi::Members queryClient(const QString &clientKey, const QString &clientId) const;
    // Binds the member to the bill: the lines take the member's prices and rate.
    SalePricing::Outcome bindMember(const ClientRecord::Binding &member);
    // The bill goes back to a guest's: member prices and member discounts go. With
    // `evenWithoutLines` false an empty bill is not priced again (nothing is applied).
    SalePricing::Outcome clearMember(bool evenWithoutLines = true);
    // The bound member was edited: the name and card number change; a new rate prices the
    // lines again (none when the rate stayed as it was; Locked changes nothing).
    std::optional<SalePricing::Outcome> memberEdited(const ClientRecord::Edited &edit);
    // The bound member as the top-up form takes it.
    ClientPayRules::TopUpMember topUpMember() const;
    // A top-up form closed: the balance it reports is the member's from now on. False when
    // it reports none: a form closed without a top-up says nothing about the member's money.
    bool toppedUp(const ClientPayRules::TopUpOutcome &result);

    // ---- the start of business

    // The order as a day's business starts it: no lines, no member, no reductions, with
    // the shop's point rule and its settings of member folds and negative stock; the till
    // takes up the shop's price decimals, keypad switch and scale rule. False (locked)
    // changes nothing.
    bool startOfBusiness();
    // What the look for the shop's no-code product found.
    enum class NoCodeProduct
    {
        Found,          // the order sells it under its id
        DataUnreadable, // the account data could not be read: nothing is said about it
        Missing         // the account data lack it: the till cannot sell without it
    };
    NoCodeProduct findNoCodeProduct();
    // The account data that lack the no-code product are given up, and the till starts
    // again for a fresh login that synchronises them.
    void dropAccountDataAndRestart();

    // ---- what other screens hand back

    // A return was stored: its goods are in stock again on every line of their products,
    // in main units (a box of 24 raises a bottle line's stock by 24).
    void restock(const QVector<Returns::ReturnedStock> &returned);

signals:
    void saveUnsureChanged(bool unsure);
    // The server refused to use the coupons of a stored sale (useChosenCoupons).
    void couponsUseFailed(const QString &message);
    // The server refused a product's promotion or did not answer; the product is not
    // added.
    void promotionRefused(const QString &message);
    // No printer took a run of the print thread.
    void noPrinter();

private:
    // The order as its writers reach it: the verbs above and the held bill they rebuild.
    // The suites set a sale up by hand through ControllerProbe (tests/support).
    friend class HeldBill;
    friend struct ControllerProbe;
    SaleOrder &changeableOrder() { return m_order; }
    // The order as the pricing takes it, with the shop's formats and edition as they are
    // now (a login or a sync of the settings changes them).
    SalePricing::SaleState &pricingState();

    void setSaveUnsure(bool unsure);
    // What a verb the lock refused answers.
    static SalePricing::Outcome lockedOutcome();
    Print *printer();

    SaleOrder m_order;
    QString m_tillBillId;
    QString m_tillBillGoods; // SaleBill::sameSaleKey of the record sent under m_tillBillId
    bool m_saveUnsure = false;
    UnitPrice m_lastFraction;
    double m_pointsEarned = 0;
    Print *m_print = nullptr;

    HeldBill m_held{*this};
};
