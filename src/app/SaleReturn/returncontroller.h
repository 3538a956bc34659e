#pragma once

// The return being made, without a window: the order (its lines and what the refund rules
// read beside them), the sale it is made against, the bound member and the save. It asks
// the server (the sale, the products, a line's promotion, the member) and hands back typed
// records: the lines go typed from the query to the save. The return screen keeps the
// form, the focus, the keys, the tips and the prompts; a suite can make and post a return
// through this with no screen at all.
//
// The save's id is made at the first settlement and kept while the same goods are settled
// again; while the outcome of the last send is unknown the return is locked as it was
// sent. Once the server has stored it, the return is done: nothing settles it again.

#include "HttpClient.h"
#include "Lines/editorline.h"
#include "api/MemberApi.h"
#include "api/ProductApi.h"
#include "api/returnrecords.h"
#include "returns/linechanges.h"
#include "returns/lineofrecord.h"
#include "returns/refundsettlement.h"
#include "returns/returnbill.h"
#include "returns/returnmember.h"
#include "returns/returnorder.h"
#include "returns/returnrecords.h"
#include "returns/returnsave.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <optional>

class ReturnController : public QObject
{
    Q_OBJECT

public:
    // A return against a sale, with nothing on it yet.
    explicit ReturnController(QObject *parent = nullptr);

    // The order as the windows and the table model read it: only the verbs below change
    // it, so that a road that forgets the lock has nothing to write to.
    const Returns::ReturnOrder &order() const { return m_order; }

    // ---- the lock: while the last send may be stored (saveUnsure) the return's lines, its
    // member, its reductions, its figures (refund, points) and what it keeps of the loaded
    // sale stay as they were sent. This is the one rule: every verb that changes them asks
    // it first and answers Locked (a LineChange of that kind, a member change, a removal or
    // a sale taken that says so, no row, false, no tip, the figures as they stand),
    // changing nothing; settling again is open.

    bool locked() const { return m_saveUnsure; }
    // Whether a change of the return may start: Locked while the save is unsure, else Go.
    // A road that asks the cashier or the server before its change asks this first.
    enum class Step;
    Step mayChange() const;

    // ---- the sale returned against

    // The sales a bill number (as typed) or a member's id finds that can still be
    // returned.
    struct SalesFound
    {
        bool ok = false;
        QString message; // not answered: what the server said
        QVector<Returns::ReturnableSale> sales;
        QJsonArray records; // the same sales as the bill picker lists them
    };
    SalesFound findSales(const QString &key);
    // What the sales found come to: the bill picker lists several; a single one is loaded
    // at once unless nothing of it is left to return.
    enum class SalesOutcome
    {
        Failed, // not answered
        None,
        AllReturned,
        One,
        Several
    };
    static SalesOutcome outcomeOf(const SalesFound &found);

    // A sale as the server gives it for a return.
    struct SaleLoad
    {
        bool ok = false;
        QString message; // not loaded: what the server said
        Returns::SaleDetail sale;
        QVector<Returns::LineRecord> lines; // its lines, in its order
    };
    // Reads the sale `saleId`; a success that carries no sale is no sale. The return is
    // not changed.
    SaleLoad fetchSale(const QString &saleId);

    // ---- the lines: what the cashier's changes of the lines come to. The controller is
    // the lines' one writer; the return table hears every change from the bill
    // (Returns::ReturnBillObserver). The screen sums the figures again when a verb says
    // the lines were priced.

    // Ticks the line at `row` (a line of the sale, to be taken out with the others
    // ticked), or clears its tick. False: locked, nothing changed.
    bool setTicked(int row, bool ticked);
    // Every line goes (a sale loaded afresh, another member, the clear key). False: locked,
    // nothing changed.
    bool clearLines();

    // What a scanned code (or a scale label's product code) came to, for the return's
    // member.
    struct ProductScan
    {
        enum Kind
        {
            Failed,       // the server refused or did not answer: `message` says why
            NotFound,     // no product has the code
            One,          // one product: `product`, as a scan adds it
            Several,      // `products` to pick from
            ChooseWeighed // a label that names a weighed product beside the whole code's
                          // products: `products`, then `weighed`, to choose from
        };
        Kind kind = NotFound;
        QString message;
        Returns::LineRecord product;
        // The rows as the server sent them, as the pickers list them.
        QJsonArray products;
        QJsonArray weighed;
    };
    // Looks up `text` as scanned for the return's member, through the product scan both
    // screens share (Product/productscan.h): the one product found is read once into a
    // return line's record.
    ProductScan scanProduct(const QString &text);

    // Adds the line `record` makes (lineOf); its row.
    int addLine(const Returns::LineRecord &record);

    // The column of a line a change is made in.
    enum class Field
    {
        Count,
        Price,
        Rate,
        Amount
    };
    // What a change of a line came to.
    struct LineChange
    {
        enum Kind
        {
            Unchanged, // the line already shows the value, or there is no such line
            Written,   // a line without a product: written, not priced
            Refused,   // the count fails its check: the value is written, the amount stays
            Priced,    // written and priced again: the figures follow
            Locked     // the return is locked: nothing written
        };
        Kind kind = Unchanged;
        int row = -1;
        QString reason;     // Refused: what the cashier is told
        bool added = false; // a new line was made at `row`
    };
    // Why the count of line `row` cannot be returned, or an empty text.
    QString countProblem(int row) const;
    // Line `row` becomes `changed`, a change of `field`. A value the line already shows
    // changes nothing; a new rate sets the after-discount price before the line is priced.
    LineChange changeLine(int row, const Returns::ReturnLine &changed, Field field);
    // Line `row` as the line editor opens on it, starting in `firstField`; none for a row
    // past the lines or a line without a product.
    std::optional<EditorLine> lineToEdit(int row, int firstField) const;
    // One value of the line editor's answer `edit` put into its line, as the cashier's
    // change of that column: the after-discount price goes in with the amount.
    LineChange applyEdit(const Returns::LineEdit &edit, Field field);
    // The line editor changed line `row`'s count away from the sold one, or its price:
    // the loaded sale's reductions can no longer be shared out by the return.
    enum class Departure
    {
        None,
        OtherCount,
        OtherPrice
    };
    Departure departureOf(int row) const;
    // Line `row` is a line of the loaded sale that took part in the sale's full reduction.
    bool carriesFullReduction(int row) const;
    // The one-time tips of a return that departs from the loaded sale (`mode` 1: a part
    // of it is returned, 2: a price was changed): its reductions can no longer be shared
    // out by the return and the cashier must see to them. Each is given once, and only
    // while it is due: an empty text otherwise.
    // The sale's bill amount, while it still stands by amount in the reduction input
    // (`amountShown`: the input is not empty); the cashier types it again.
    QString billReductionTip(int mode, bool amountShown);
    // The sale's full reduction, which then goes from the return. Locked: no tip, and the
    // full reduction stays.
    QString fullReductionTip(int mode);

    // A product taken back without a sale (found, picked or weighed) for the member of
    // `memberRate`: a product already on the return raises its line's count by its weight
    // or one (a change of the count), any other becomes a line (productForReturn). Its row
    // is -1 when none was added (locked).
    LineChange addProduct(const Returns::LineRecord &found, Rate memberRate);
    // A price taken back without a product, a line of the shop's no-code product
    // `productId` at the member's rate; its row.
    int addNoCodeAmount(Money price, Rate memberRate, const QString &productId);

    // Takes line `row` out; false when there is no such line.
    bool removeLine(int row);
    // The ticked lines taken out, in order.
    struct TickedRemoval
    {
        int removed = 0;
        // One of them carried the sale's full reduction while other lines stayed.
        bool fullReduction = false;
        bool locked = false; // nothing was removed
    };
    TickedRemoval removeTicked();

    // `line` (a line of the loaded sale, or a product) with what the server gives it for a
    // return now: its discount object and whether it takes a discount; its rate stays. A
    // refusal leaves the line as it was, and is told (promotionRefused); `ok` says which.
    Returns::LineRecord withReturnPromotion(Returns::LineRecord line, bool *ok = nullptr);
    // A product taken back without a sale, priced for the return: one that asks its
    // promotion again has it (a refusal is told and the product stays as found);
    // its rate is the member's `memberRate`, or its member price with a member bound, the
    // full rate for a guest or a product that takes no discount; its count is its weight
    // or one.
    Returns::LineRecord productForReturn(Returns::LineRecord product, Rate memberRate);
    // The rate of the product line `line` once the member of `memberRate` is bound: the
    // member's rate, the member price where the product has one, the full rate where the
    // product takes no discount (asked of the server again); a price without a product
    // takes the member's rate.
    Rate memberLineRate(const Returns::ReturnLine &line, Rate memberRate);
    // A price taken back without a product: the shop's no-code product `productId` at the
    // member's rate.
    static Returns::LineRecord noCodeLine(Money price, Rate memberRate, const QString &productId);
    // The return line `record` makes in the return's mode; member prices go with a member
    // whose record is bound (`memberBound`). A line that earns points on a return without
    // a sale takes the shop's point rule.
    Returns::ReturnLine lineOf(const Returns::LineRecord &record, bool memberBound);

    // The points to take back from the bound member for the line total `total` under the
    // bill reduction `reduction`, none without a member; a return without a sale counts by
    // the shop's point rule. `lastReturn`: the return takes the last of the loaded sale's
    // goods at what they were charged, and with them what is left of its points.
    std::optional<qint64> pointsBack(Money total, const BillDiscount &reduction, bool lastReturn);

    // ---- the figures

    // The return's figures as the last change left them: the settlement and the record
    // read them here, the screen's labels show them. Only the verbs below write them.
    const Returns::ReturnFigures &figures() const { return m_figures; }
    // The line total and count, summed again after the lines changed.
    const Returns::ReturnFigures &sumLines();
    // The refund of the line total under the bill reduction `typed`, at the shop's price
    // decimals, kept in the figures. Locked: the refund as it was sent.
    UnitPrice refigureRefund(const BillDiscount &typed);
    // The points to take back of the bound member under the bill reduction `reduction`,
    // kept in the figures (0 where none are); a guest takes none back and leaves the
    // figures as they were. Locked: the points as they were sent.
    std::optional<qint64> refigurePoints(const BillDiscount &reduction, bool lastReturn);

    // ---- the member

    // The record of the member bound to the return; not known for a guest, or while the
    // record of the loaded sale's member could not be read.
    const Returns::ReturnMember &member() const { return m_member; }
    // Member prices go with a member whose record is bound.
    bool memberBound() const { return !m_order.clientId.isEmpty() && m_member.known; }
    // Binds `member`: the return is made for it; false (locked) binds nothing.
    bool bindMember(const Returns::ReturnMember &member);
    // The member a record of the member search or the member picker names; nothing is
    // bound.
    static Returns::ReturnMember memberOfRecord(const QJsonObject &record);
    // Reads the record of the return's member (the loaded sale's) by its id and binds it;
    // false, with what the cashier is told, when it could not be read (or the return is
    // locked): no other member's record stands in for it.
    bool fetchMember(QString *message);
    // The record goes; the member's id stays or goes with `keepId`, and with the id the
    // points to take back. False (locked) forgets nothing.
    bool forgetMember(bool keepId);
    // The bound member's purse, none for a guest.
    Returns::MemberPurse purse() const;

    // ---- the member: searching, choosing and letting go

    // The rate a line taken back without a sale gets from the member: the bound member's
    // own, the full rate for a guest. Against a sale the lines keep the sale's prices and
    // no member's rate is given.
    Rate memberRate() const { return m_order.isRelate ? Rate::full() : m_member.rate; }

    // The members a key the cashier typed finds. Against a sale the key is trimmed;
    // without one it goes as typed. An empty key lists every member.
    using MemberLookup = MemberApi::Lookup;
    MemberLookup findMember(const QString &typed);

    // A member change asks the lines for new rates: each line, its new rate set, is priced
    // again as the cashier's change of its rate prices it (the screen's table carries it
    // out and tells its views).
    struct LineRate
    {
        int row = -1;
        Returns::ReturnLine line; // the line as it stands, with its new rate
    };
    struct MemberChange
    {
        // Every line goes: against a sale the lines are those of the member's sale.
        bool dropLines = false;
        QVector<LineRate> rates;
        bool locked = false; // the member stays as it was
    };
    // Binds the member the cashier chose: the return is made for it. Without a sale each
    // line is priced for the member on its own (memberLineRate: a product that allows no
    // discount keeps 100 without taking the member's rate from the lines after it); the
    // lines of a sale keep the sale's own prices.
    MemberChange chooseMember(const Returns::ReturnMember &member);
    // The cashier lets the member go: the loaded sale's full reduction goes, and the
    // member's record and id. Against a sale the lines go with the member; without one
    // every product line goes back to the guest's price, whatever rate the member had (a
    // member price may stand on a line even under a member rate of 100).
    MemberChange letMemberGo();

    // ---- the mode, emptying, leaving and the bill reduction's right

    // Whether a step of the cashier that drops the return's goods (a change of mode,
    // leaving the screen) goes ahead.
    enum class Step
    {
        Locked,  // the last save's outcome is unknown: the return stays as it was sent
        Stay,    // nothing happens: the till is offline, or the mode is already the one asked
        NoRight, // the cashier may not do it
        Ask,     // goods are on the return: the cashier is asked first
        Go
    };
    // The cashier asks for the return against a sale (`relate`) or without one.
    Step modeSwitch(bool relate) const;
    // The cashier asks to leave the return unsaved.
    Step leaving() const;
    // The return is made against a sale (`relate`) or without one from now on: the
    // loaded sale's full reduction and the member go, and no goods are being rung. The
    // screen empties its table.
    void changeMode(bool relate);
    // What becomes of the member once the cashier emptied the lines: against a sale the
    // member goes with them (one only looked at leaves the panel too); without one a bound
    // member may stay for the next goods, as the cashier says.
    enum class MemberAfterEmptying
    {
        None, // no sale and no member bound: nothing
        Drop,
        Ask
    };
    MemberAfterEmptying memberAfterEmptying() const;
    // The cashier leaves the return unsaved: no goods are being rung.
    void abandon();
    // Whether the cashier may change the bill reduction. The first attempt without the
    // right is refused (RefusedNow: the cashier is told once); every later one is
    // Refused without a word, for the life of the return.
    enum class ReductionRight
    {
        Allowed,
        RefusedNow,
        Refused
    };
    ReductionRight mayChangeReduction();

    // ---- the save

    // What a settlement of the return came to.
    struct SaveOutcome
    {
        enum Kind
        {
            NoLines,  // nothing to return
            Mismatch, // the settlement pays out another amount than the record refunds
            NoMember, // stored value refunded without a member
            Refused,  // not stored (or not known to be): the return stays to settle again
            Stored
        };
        Kind kind = NoLines;
        bool stored = false;
        // Not stored: what the cashier is told.
        QString message;
        // The save-once id the record went under.
        QString tillBillId;
        // Settled (settle): the return as it was sent, which its receipt and messages tell.
        ReturnRecords::Settled settled;
        // Stored: the server's answer.
        ReturnRecords::Saved saved;
    };
    // Whether the return may go to its refund settlement now.
    struct SettleCheck
    {
        enum Kind
        {
            Ready,
            Quiet,       // stored already, or the till is offline: nothing happens
            BookClosed,  // the account book is not open, or is being counted
            NoLines,     // nothing to return
            BadCount,    // a line's count cannot be returned
            TooLarge,    // the refund passes what the till supports
            BadReduction // the reduction would pay out more than the goods are worth
        };
        Kind kind = Ready;
        QString message; // not ready: what the cashier is told
    };
    // The return as it stands: stored, the connection, the account book, its lines and
    // their counts, in that order.
    SettleCheck checkSettling() const;
    // The refund as last figured, under the bill reduction `reduction` as the input reads.
    SettleCheck checkRefund(const BillDiscount &reduction) const;
    // Posts `record` (the return settled) under the return's save-once id. A send whose
    // outcome is unknown leaves the return unsure; a stored one ends it.
    SaveOutcome save(QJsonObject record);
    // Settles `record` (the return as the screen shows it, refunding `refundDue`) with
    // `refund` and posts it: the full reduction of the loaded sale goes with it when given,
    // and the sale returned against by its id. A settlement of another amount, or stored
    // value without a member, posts nothing.
    SaveOutcome settle(const ReturnSave::Record &record, const Returns::RefundSettlement &refund,
                       UnitPrice refundDue, const Money *fullReduAmt, const QString &saleId);

    bool saveUnsure() const { return m_saveUnsure; }
    // The server has stored this return.
    bool saved() const { return m_saved; }
    QString tillBillId() const { return m_tillBillId; }

    // What the cashier is told when a return's save has no known outcome.
    static QString unsureSaveText();

    // ---- the loaded sale

    // The sale the return is made against, as it was loaded, and what the return still
    // reads of it: the settle button, the points and the record.
    struct LoadedSale
    {
        QString saleId; // the sale last picked: a related return's record names it
        QString saleNo; // its bill number, which the member's message names
        // Every line of the sale is on the return as it was sold, none returned before.
        bool wholeBill = true;
        // How many of its lines had units left to return when it was loaded.
        int linesLeft = 0;
        // The bill reduction as the load put it into the input, so that a return that
        // takes all that is left at what it was charged is known.
        BillDiscount reduction;
        // The sale's own bill amount, shown in the input by amount (0 when it had none).
        Money saleReduction;
        Returns::OriginalTenders tenders; // what the sale took
        // The one-time tips about a reduction of the sale that a partial return cannot
        // share out are still due. While the full-reduction one is, that reduction goes
        // with the record.
        bool billDiscountTipDue = true;
        bool fullReductionTipDue = true;
    };
    const LoadedSale &loaded() const { return m_loaded; }

    // What taking a sale over came to, for the screen to show.
    struct SaleTaken
    {
        bool ok = false;
        QString message; // not loaded: what the server said
        QString saleNo;
        // The lines with units left, in the sale's order, each to be asked its promotion
        // for the return as it is added.
        QVector<Returns::LineRecord> lines;
        // The reduction to show: the sale's bill amount, else its rate (the full rate for
        // a record whose lines hold what each was charged).
        BillDiscount reduction;
        // A line of the sale's full reduction was returned before or is not all left: the
        // reduction cannot go with this return (its tip is due).
        bool fullReductionLineTaken = false;
    };
    // Loads the sale `saleId` and takes it over: its member (by id; the record is the
    // caller's to fetch), its points left, its reductions and tenders, and which of its
    // lines come. Not loaded, the return keeps what it had but the sale's id.
    SaleTaken takeSale(const QString &saleId);
    // The lines of the sale taken over (`sale`), each with what the server gives it for a
    // return now, made in the sale's order: the row of the last, -1 when none came.
    int addSaleLines(const SaleTaken &sale);
    // The reduction input as the load left it (the sale's, shown): the return's reduction
    // from now on. False (locked) keeps the reduction as it was sent.
    bool keepLoadedReduction(const BillDiscount &shown);
    // The bill reduction is typed as an amount (1) or a rate (0) from now on: the figure
    // typed reads in that mode until the input changes. False (locked) changes nothing.
    bool setReductionByAmount(int byAmount);
    // The loaded sale's full reduction goes from the return (its lines went, or the return
    // was stored); false (locked) keeps it.
    bool dropFullReduction();
    // The return takes every line of the loaded sale as it was sold.
    bool wholeBill() const { return m_loaded.wholeBill; }
    // A line of the loaded sale was changed or taken off: the return is no longer the
    // whole sale. False (locked) changes nothing.
    bool notWholeBill();
    // The sale's lines are on the return: the tips about its reductions are due again.
    // False (locked) changes nothing.
    bool saleShown();
    // The bill reduction as the reduction input read what the cashier typed: once an
    // amount is typed over the sale's own, no tip about that is due. The refund is
    // figured again. Locked, the reduction and the refund stay as they were sent: the
    // refund as it stands.
    UnitPrice reductionTyped(const BillDiscount &typed);
    // The bill reduction, in the mode the return takes it (setReductionByAmount).
    const BillDiscount &reduction() const { return m_reduction; }
    // Whether the return still takes the whole loaded sale: false once a line changed,
    // and always for a return without a sale. Locked, it stays as it was sent.
    bool checkWholeBill();
    // The return takes every unit the loaded sale still has, at what it was charged, with
    // the reduction (`reduction`, as the input reads now) as the load left it.
    bool takesAllLeft(const BillDiscount &reduction) const;
    // What the refund settlement is told: the refund and the bound member's purse.
    Returns::RefundParty refundParty() const;
    // What the refund settlement opens with for the refund `refund` under `reduction`;
    // a refund other than all the sale took is no whole return.
    RefundInput refundInput(Money refund, const BillDiscount &reduction);
    // The return's record as the screen shows it (its reduction `reduction`), without its
    // settlement, under the session's ids and the shop's point rule (the one it was sent
    // with, while locked).
    ReturnSave::Record record(const BillDiscount &reduction);
    // The return takes the shop's point rule as it stands now; true when it changed since
    // the points were figured. Locked, it keeps the rule it was sent with: false.
    bool takeShopPointRule();
    // Settles the return as the screen shows it with `refund` and posts it: the full
    // reduction of the loaded sale goes with it while its tip is due, and the sale by
    // its id on a related return.
    SaveOutcome settleShown(const BillDiscount &reduction, const Returns::RefundSettlement &refund);

    // ---- after the save

    // What the member is told of the stored return `outcome`: the WeChat message when the
    // member follows the shop, then the text message.
    QVector<ReturnRecords::Message> messages(const SaveOutcome &outcome) const;
    // The receipt of the stored return `outcome` under the session's print settings; none
    // without print settings or when the cashier chose no receipt (`print`).
    QJsonArray receiptJobs(const SaveOutcome &outcome, bool print) const;
    // The bound member follows the shop on WeChat: the stored return is told there.
    bool memberFollowsWechat() const { return m_openMicro == 1; }

signals:
    // The server refused a line's promotion or did not answer: the line is made of what it
    // already says.
    void promotionRefused(const QString &message);

private:
    // The suites set a return up by hand through ControllerProbe (tests/support).
    friend struct ControllerProbe;

    Returns::ReturnOrder m_order;
    Returns::ReturnMember m_member;
    Returns::ReturnFigures m_figures;
    QString m_tillBillId;
    QString m_tillBillGoods; // ReturnRecords::sameReturnKey of the record sent under the id
    bool m_saveUnsure = false;
    bool m_saved = false;
    // ---- the loaded sale
    LoadedSale m_loaded;
    // ---- after the save
    int m_openMicro = 0;
    // The member the stored return tells of, with the points it takes back.
    ReturnSave::Member memberTold() const;
    bool m_reductionRefused = false; // the bill reduction's right was refused once
    BillDiscount m_reduction;        // the bill reduction the input last handed over
};
