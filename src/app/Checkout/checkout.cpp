/*
 * Runs the checkout dialog: it turns clicks, keys and answers of other windows into calls on
 * m_tender, which holds the tenders and amounts, and hands the finished settlement to the sale
 * window. A call on m_tender returns requests, carryOut() performs them, and syncView() redraws
 * the dialog from the state. Settling goes either straight to a result, through an online payment
 * window first, or through a wait for the coupons the sale earns. The flag m_tender.isChecking
 * spans that work and keeps a second settlement from starting. Once an online payment is taken the
 * tenders are locked, and the same result is handed on until the sale is saved. The saving itself
 * happens in the receiver of settled(), which may remove this dialog during the emit.
 */
#include "checkout.h"
#include "clock.h"

#include "ActionURL.h"
#include "Client/ClientPayForm.h"
#include "Common.h"
#include "CouponOnline.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "OnlinePay/NoBindScanCodePayForm.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/choosepaytypeform.h"
#include "OnlinePay/onlinepayrules.h"
#include "Session.h"
#include "SysDataDBHelper.h"
#include "TamberlyConfirm.h"
#include "Widgets/scanscreen.h"
#include "api/clientrecord.h"
#include "billcoupons.h"
#include "checkout_form.h"
#include "checkoutpad.h"
#include "checkoutrulesapp.h"
#include "coupon.h"
#include "savedbill.h"
#include "settings/shopsettings.h"
#include "settings/shortcuttable.h"
#include "settings/tillpreferences.h"

#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

using namespace CheckoutRules;
using CheckoutPad::isChainEdition;
using CheckoutPad::picture;

namespace {

// The half-width online tenders: the code glyph at the left edge as the other tenders'
// marks, the name right after it (the button is too narrow to centre the name beside it).
// The glyph is the button's icon (CheckoutPad::showIcon), not the style sheet's: a style
// sheet loads its icon anew for every dialog, and every copy drawn stays in the pixmap cache.
QString onlineTenderLook(const QString &bg, const QString &colour, const QString &hoverBg,
                         const QString &hoverColour)
{
    // All four values go into one arg() call, so they are filled in a single pass. The first pair
    // is the button at rest, the second the button under the mouse.
    return QStringLiteral(
               "QPushButton{background-color:%1;color:%2;font-family:\"微软雅黑\",\"宋体\";"
               "font-size:16px;border:none;border-radius:6px;"
               "border-bottom:2px solid rgb(183,183,183);"
               "text-align:left;padding-left:10px;padding-right:10px;}"
               "QPushButton:hover{background-color:%3;color:%4;}")
        .arg(bg, colour, hoverBg, hoverColour);
}

// The glyph of an online tender in its look, and under the mouse.
QPair<QString, QString> onlineTenderGlyphs(int code, TenderState::Look look)
{
    // Every code other than Alipay gets the WeChat pictures, so callers pass just these two codes.
    const bool alipay = code == Alipay;
    switch (look) {
    case TenderState::Look::Closed: {
        // The same picture twice: a closed or chosen tender does not change its glyph under the
        // mouse. An open one shows its chosen picture there.
        const QString closed = picture(alipay ? "closeAlipay.png" : "closeWechat.png");
        return {closed, closed};
    }
    case TenderState::Look::Chosen: {
        const QString chosen = picture(alipay ? "choseAlipay.png" : "choseWechat.png");
        return {chosen, chosen};
    }
    default:
        return {picture(alipay ? "openAlipay.png" : "openWechat.png"),
                picture(alipay ? "choseAlipay.png" : "choseWechat.png")};
    }
}

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// ---------------------------------------------------------------- construction

Checkout::Checkout(const CheckoutInput &input, QWidget *parent, SaleFigures saleFigures)
    : CheckoutDialog(parent), m_input(input), m_saleFigures(std::move(saleFigures))
{
    connectForm();
    connect(ui->pb_alipay, &QPushButton::clicked, this, &Checkout::on_pb_alipay_clicked);
    connect(ui->pb_wechatpay, &QPushButton::clicked, this, &Checkout::on_pb_wechatpay_clicked);
    connect(ui->coupon, &QPushButton::clicked, this, &Checkout::on_coupon_clicked);

    // The caption names the key from the same table entry that settledByRowKey() compares with, so
    // the button shows the key that works.
    ui->pushButton_cash_checkout->setText(
        settleKeyCaption(ShortcutTable::current().key(ShortcutTable::SettleAction).name));
    activityIdList = splitActivityIds(input.activityIds);

    couponForm = nullptr;
    fitToParent(parent);
    // The styles must exist before loadCheckoutInput() below, because that already calls
    // syncView(), which puts them on the buttons.
    initButtonStyles();
    loadStyleSheets();

    isOpenWeChat = input.weChatOpen ? QStringLiteral("1") : QStringLiteral("0");
    sysDb = new SysDataDBHelper(this);
    // Given as a function, so the connection is asked about whenever the tender state calls it,
    // not fixed at the moment the dialog opens.
    m_tender.online = [] { return HttpClient::getNetIsConnection(); };
    m_tender.configure(isChainEdition(),
                       ShopSettings::current().configInt(QStringLiteral("IsMemberStore")),
                       ShopSettings::current().configInt(QStringLiteral("IsAllowMemberOW")),
                       ShopSettings::current().fractionMode());

    InitValuePb();
    initOnlinePayButtons();
    initCouponAndKeypad();

    loadCheckoutInput(input);
    // Set after the opening figures are loaded, so the tender state can tell that first fill from
    // later changes.
    m_tender.isInitialised = true;

    if (TillPreferences::current().mainWindowMaximised() && parent)
        resize(parent->size());
    if (isChainEdition())
        rebuildChainTenderColumn();
    syncView();
}

Checkout::~Checkout()
{
    m_destroying = true; // children that go with the dialog report to nobody
    // Made without a parent in initCouponAndKeypad(), so no parent deletes it and it has to go
    // here.
    delete couponPrintLogic;
}

Checkout *Checkout::openOver(const CheckoutInput &input, QWidget *saleWindow,
                             SaleFigures saleFigures)
{
    // The sale window is known here just as a QWidget, so its slots are connected by name. The
    // compiler does not check these names: if a slot or its parameter types are renamed on one
    // side, Qt only warns at run time and the signal is lost. Signals emitted inside the
    // constructor come before these connections and do not reach the sale window.
    auto *dlg = new Checkout(input, saleWindow, std::move(saleFigures));
    if (saleWindow) {
        connect(dlg, SIGNAL(settled(CheckoutRules::Settlement)), saleWindow,
                SLOT(saveBill(CheckoutRules::Settlement)));
        connect(dlg, SIGNAL(chooseClientSig(QJsonObject *)), saleWindow,
                SLOT(fillClientInfo(QJsonObject *)));
        connect(dlg, SIGNAL(topUpSig(ClientPayRules::TopUpOutcome)), saleWindow,
                SLOT(slot_PayOver(ClientPayRules::TopUpOutcome)));
        connect(dlg, SIGNAL(signal_toSale(DisplayEvent::Event)), saleWindow,
                SLOT(tellDisplay(DisplayEvent::Event)));
        connect(dlg, SIGNAL(signal_bindCoupon(QList<SalePricing::CouponBinding>)), saleWindow,
                SLOT(slot_bindCoupon(QList<SalePricing::CouponBinding>)));
    }
    dlg->show();
    dlg->raise();
    dlg->setFocus();
    dlg->ui->txPayType1->setFocus();
    // With the amount selected, the first digit typed replaces it.
    dlg->ui->txPayType1->selectAll();
    return dlg;
}

void Checkout::fitToParent(QWidget *parent)
{
    const QPoint block = CheckoutPad::fitToParent(ui, this, parent);
    // The coupon tab mirrors the combined-payment tab: as wide, against the block's other
    // side, rather than stretched out to the window's edge.
    const int couponWidth = std::min(ui->openGroupPay->width(), block.x());
    // The tab's right edge touches the block. With the block at x = 200 and a combined tab 120
    // wide, it runs from 80 to 200; with a combined tab 230 wide it is cut to 200 and starts at 0.
    ui->coupon->setGeometry(block.x() - couponWidth, block.y() + 10, couponWidth,
                            ui->coupon->height());
}

void Checkout::initButtonStyles()
{
    const QString accent = CheckoutPad::accent();
    const QString accentHover = CheckoutPad::accent(true);
    const QString white = QStringLiteral("#ffffff");
    const QString dark = QStringLiteral("#42434e");
    // The four tenders other than the online ones take their looks from CheckoutPad. The online
    // looks are put together here, and all are kept as strings so that tenderStyle() just picks
    // one at each redraw.
    const CheckoutPad::TenderLooks looks = CheckoutPad::tenderLooks(ui);
    cashStyle = looks.cash;
    cashChosenStyle = looks.cashChosen;
    bankStyle = looks.bank;
    bankChosenStyle = looks.bankChosen;
    valueCardStyle = looks.valueCard;
    valueCardChosenStyle = looks.valueCardChosen;
    groupStyle = looks.group;
    groupChosenStyle = looks.groupChosen;
    alipayStyle = onlineTenderLook(white, dark, QStringLiteral("#238EE0"), white);
    alipayChosenStyle = onlineTenderLook(accent, white, accentHover, white);
    wechatStyle = onlineTenderLook(white, dark, QStringLiteral("#1BB987"), white);
    wechatChosenStyle = onlineTenderLook(QStringLiteral("#1BB987"), white,
                                         QStringLiteral("rgba(27,185,135,0.8)"), white);
}

void Checkout::loadStyleSheets()
{
    CheckoutPad::styleForm(ui);
    if (isChainEdition())
        ui->coupon->hide();
    ui->coupon->setStyleSheet(
        QStringLiteral("QPushButton{background-color:#C4DBEC;color:#42434e;font-size:16px;font-"
                       "family:\"微软雅黑\",\"宋体\";"
                       "border:none;border-top-right-radius:6px;border-bottom-right-radius:6px;}"
                       "QPushButton:disabled{background-color:#d7d7d7;color:#ffffff;}"));

    // Starting looks only; the first syncView() replaces them with the look each tender's state
    // calls for.
    ui->cashShortCut->setStyleSheet(cashStyle);
    ui->bankShortCut->setStyleSheet(bankStyle);
    ui->pb_ValueCard->setStyleSheet(valueCardStyle);
    ui->pb_alipay->setStyleSheet(alipayStyle);
    ui->pb_wechatpay->setStyleSheet(wechatStyle);
}

void Checkout::InitValuePb()
{
    // The same chain test as in storedValueKey(), so the hidden button and the answer about its
    // key agree.
    if (ShopSettings::current().isChain()) {
        ui->pb_ValueCard->hide();
        qInfo().noquote() << "连锁版，支付按钮布局重制";
    }
}

void Checkout::initOnlinePayButtons()
{
    if (isChainEdition()) {
        ui->pb_alipay->hide();
        ui->pb_wechatpay->hide();
        ui->constWidget07->setGeometry(0, 23, 231, 180);
    }
    // The closed looks of the payments the shop has not opened follow the tender state.
}

void Checkout::initCouponAndKeypad()
{
    couponPrintLogic = new CouponOnline;
    connect(couponPrintLogic, &CouponOnline::earned, this, &Checkout::slot_print);
    couponPrintTimer = new ClockTimer(this);
    // One timeout for each start. It is the fallback for an earned-coupons answer that does not
    // come, and waitingCouponPrint decides which of the two settles the sale.
    couponPrintTimer->setSingleShot(true);
    connect(couponPrintTimer, &ClockTimer::timeout, this, &Checkout::couponPrintTimedOut);

    keypadButtons = CheckoutPad::wireKeypad(ui, this);
    watchAmountRows();
    readPrintChoice();
}

void Checkout::rebuildChainTenderColumn()
{
    CheckoutPad::chainColumn(ui, QSize(230, 267), 10);
}

// ---------------------------------------------------------------- the view

void Checkout::requestFocus(int entry)
{
    // Only notes the entry, 1 or 2; the focus moves at the next syncView(). Of several requests
    // before that, the last one wins, and 0 means none.
    m_pendingFocus = entry;
}

// Works through the requests in order. An Ask leaves the cashier's answer behind, which goes back
// to m_tender and may bring a new batch: Show and Ask, answer 1, then whatever answer(1) returns.
// A batch without an Ask ends the loop.
void Checkout::carryOut(TenderState::Requests requests)
{
    using Request = TenderState::Request;
    // A question may keep the event loop running, and the dialog can be deleted meanwhile. The
    // guarded pointer turns null then, and it is checked after each request before any member is
    // used again.
    QPointer<Checkout> self(this);
    while (!requests.isEmpty()) {
        // Fresh for each batch, so an old answer is not given twice. If a batch held two
        // questions, the later answer would count.
        std::optional<int> answer;
        for (const Request &r : qAsConst(requests)) {
            switch (r.kind) {
            case Request::Show:
                syncView();
                break;
            case Request::Focus:
                requestFocus(r.entry);
                break;
            case Request::Tell:
                askCashier(r.question, this);
                break;
            case Request::Ask:
                answer = askCashier(r.question, this);
                break;
            case Request::TopUp:
                openTopUp(r.flag);
                break;
            case Request::ShortfallQuestion:
                // Returns at once with the question still open. Its answer comes later through the
                // slot_choose slots, not through the answer variable of this loop.
                askShortfall(r.flag);
                break;
            case Request::MemberPicker:
                openMemberPicker();
                break;
            case Request::BackOffice:
                Common::OpenWebAside(QUrl(ActionURL::BS_URL), this);
                break;
            }
            if (!self)
                return; // the dialog went while the cashier was asked
        }
        requests = answer ? m_tender.answer(*answer) : TenderState::Requests();
    }
}

void Checkout::applyStyle(QPushButton *button, const QString &style)
{
    CheckoutPad::applyLook(button, style);
}

QString Checkout::tenderStyle(int code) const
{
    const TenderState::Look look = m_tender.look(code);
    const bool chosen = look == TenderState::Look::Chosen;
    // Cash and bank card have no closed look: whatever is not Chosen shows their plain style. An
    // unknown code gives an empty style.
    switch (code) {
    case Cash:
        return chosen ? cashChosenStyle : cashStyle;
    case BankCard:
        return chosen ? bankChosenStyle : bankStyle;
    case StoredValue:
        if (look == TenderState::Look::Closed)
            return CheckoutPad::closedValueCardLook();
        return chosen ? valueCardChosenStyle : valueCardStyle;
    case Alipay:
    case WeChatPay: {
        if (look == TenderState::Look::Closed)
            return onlineTenderLook(QStringLiteral("#ffffff"), QStringLiteral("#929CB4"),
                                    QStringLiteral("#ffffff"), QStringLiteral("#929CB4"));
        if (code == Alipay)
            return chosen ? alipayChosenStyle : alipayStyle;
        return chosen ? wechatChosenStyle : wechatStyle;
    }
    default:
        return QString();
    }
}

void Checkout::syncView()
{
    const TenderState &t = m_tender;
    // Up just while the entries and the received row are written from the state, which sets these
    // writes apart from the cashier's typing. It must be down again before the function ends.
    m_syncing = true;
    CheckoutPad::showRows(ui, t.row1, t.row2, t.faReceAmt, t.receAmt, t.givechangeAmt);
    ui->txPayType1->setReadOnly(t.locked);
    ui->txPayType2->setReadOnly(t.locked);
    ui->ReceAmtTitle->setHidden(!t.receRowShown);
    ui->ReceAmt->setHidden(!t.receRowShown);
    m_syncing = false;

    applyStyle(ui->cashShortCut, tenderStyle(Cash));
    applyStyle(ui->bankShortCut, tenderStyle(BankCard));
    applyStyle(ui->pb_ValueCard, tenderStyle(StoredValue));
    if (t.look(StoredValue) == TenderState::Look::Closed)
        ui->pb_ValueCard->setText(QStringLiteral("储值卡"));
    else
        ui->pb_ValueCard->setText(QString(3, QLatin1Char(' ')) + QStringLiteral("储值卡"));
    applyStyle(ui->pb_alipay, tenderStyle(Alipay));
    applyStyle(ui->pb_wechatpay, tenderStyle(WeChatPay));
    for (const auto &online :
         {qMakePair(ui->pb_alipay, int(Alipay)), qMakePair(ui->pb_wechatpay, int(WeChatPay))}) {
        // The first glyph is the one at rest and the second the one under the mouse. They are set
        // here because the button's style sheet carries no picture.
        const QPair<QString, QString> glyphs =
            onlineTenderGlyphs(online.second, t.look(online.second));
        CheckoutPad::showIcon(online.first, glyphs.first, glyphs.second, QSize(32, 32));
    }
    applyStyle(ui->openGroupPay,
               t.groupLook == TenderState::Look::Chosen ? groupChosenStyle : groupStyle);

    if (m_pendingFocus) {
        QLineEdit *e = m_pendingFocus == 1 ? ui->txPayType1 : ui->txPayType2;
        // Cleared before the focus moves, so a redraw set off by that move does not ask for the
        // focus again.
        m_pendingFocus = 0;
        CheckoutPad::focusAmount(e);
    }
}

// The new text is ignored: the totals are worked out from what m_tender already holds.
void Checkout::calTotalAndChangeAmt(const QString &)
{
    m_tender.calTotalAndChangeAmt();
    syncView();
}

void Checkout::rowEdited(int row, const QString &text)
{
    carryOut(m_tender.entryEdited(row, text));
}

// ---------------------------------------------------------------- keys and keypad

bool Checkout::settling() const
{
    return m_tender.isChecking;
}

bool Checkout::storedValueKey() const
{
    // Both must hold: the member-store setting is on and the shop is not a chain.
    return m_tender.isMemberStore != 0 && !ShopSettings::current().isChain();
}

// Returns true when the key was the settle key and has been used up by a settlement attempt, and
// false when the caller still has to treat it as an ordinary key. While a settlement is running
// the key is not taken.
bool Checkout::settledByRowKey(const QKeyEvent &key)
{
    if (m_tender.isChecking)
        return false;
    const Shortcut settle = ShortcutTable::current().key(ShortcutTable::SettleAction);
    // Qt marks keys of the number pad with an extra modifier, which is taken out before comparing.
    // Enter on the pad arrives as Key_Enter with KeypadModifier and so matches a settle key stored
    // as Key_Enter with modifier 0. Ctrl, Shift and Alt still have to match exactly.
    const int mods = static_cast<int>(key.modifiers() & ~Qt::KeypadModifier);
    if (settle.key == 0 || mods != settle.modifier || key.key() != settle.key)
        return false;
    checkOut();
    return true;
}

void Checkout::keyBoardAmt(int amount)
{
    // After an online payment the amounts must stay what was paid, so the quick amounts do
    // nothing.
    if (onlinePaid)
        return;
    // A null result leaves the remembered entry as it was.
    if (QLineEdit *edit = CheckoutPad::addQuickAmount(amount))
        lastAmountEdit = edit;
}

void Checkout::on_openPrint_clicked()
{
    qInfo().noquote() << "default print:" << isPrint;
    CheckoutDialog::on_openPrint_clicked();
}

void Checkout::focusSaleScanBarcode()
{
    ScanScreen::focusUnder(this);
}

void Checkout::on_exit_checkout_clicked()
{
    leaveCheckout();
}

// Decides first whether leaving is possible at all, then asks the cashier if an online payment
// would be given up, and only then starts the refund and closes. Without an online payment it
// closes without a question.
void Checkout::leaveCheckout()
{
    // Leaving would either refund a sale that may be stored or drop a payment whose sale
    // may not be: only settling again tells which.
    if (onlinePaid && saleMayBeStored) {
        // The only way on from here is to settle again with the payment already taken.
        Common::banner(2, SavedBill::unsureLockText(), this);
        return;
    }
    if (onlinePaid &&
        Common::confirmSafe(QStringLiteral("移动支付已收款￥") + onlinePaidAmount.text() +
                                QStringLiteral("，退出将不保存本单，确定退出吗？"),
                            QStringLiteral("退出"), QStringLiteral("继续结算"), this) != 1)
        return;
    if (onlinePaid) {
        // Logged with amount and order number before the refund starts, so the payment can be
        // traced if the refund has to be made by hand.
        qWarning().noquote() << "Checkout left after an online payment of"
                             << onlinePaidAmount.text() << "order" << paidOrderId;
        // The money goes back: the order is cancelled and followed until the cashier
        // knows it was returned or has to refund it by hand.
        OrderFollower::follow(paidPayType, paidOrderId, onlinePaidAmount, parentWidget(),
                              OrderFollower::Tell::Outcome);
    }
    focusSaleScanBarcode();
    // The deletion is only queued until the event loop runs again, so the signal on the next line
    // still goes out from a living dialog.
    deleteLater();
    emit signal_toSale(DisplayEvent::CheckoutLeft());
}

// ---------------------------------------------------------------- tenders

void Checkout::tenderChosen(Tender tender)
{
    switch (tender) {
    case Tender::Cash:
        carryOut(m_tender.cashClicked());
        break;
    case Tender::BankCard:
        carryOut(m_tender.bankClicked());
        break;
    case Tender::StoredValue:
        carryOut(m_tender.valueCardClicked());
        break;
    case Tender::Combined:
        carryOut(m_tender.groupPayClicked());
        break;
    }
    // Needed even when no Show was among the requests: a Focus request is carried out only by this
    // redraw.
    syncView();
}

void Checkout::on_pb_alipay_clicked()
{
    carryOut(m_tender.onlineClicked(Alipay));
    syncView();
}

void Checkout::on_pb_wechatpay_clicked()
{
    carryOut(m_tender.onlineClicked(WeChatPay));
    syncView();
}

// ---------------------------------------------------------------- member and stored value

void Checkout::loadCheckoutInput(const CheckoutInput &input)
{
    carryOut(m_tender.loadCheckoutInput(input));
    syncView();
}

// Gathers the figures for filling the tenders again after the member or the coupons changed. With
// m_saleFigures the amount and balance are read from the sale at this moment. Without it, the
// amount due is the one the dialog opened with and the balance is the one passed in.
CheckoutInput Checkout::refillInput(const QString &id, const QString &code, const QString &name,
                                    Money fallbackBalance) const
{
    CheckoutInput in;
    in.memberId = id;
    in.memberCode = code;
    in.memberName = name;
    if (m_saleFigures) {
        const CheckoutInput now = m_saleFigures();
        in.amountDue = now.amountDue;
        in.memberBalance = now.memberBalance;
        in.memberOwes = now.memberOwes;
    } else {
        in.amountDue = m_input.amountDue;
        // The balance is split into a sign and an amount: a fallback of -12.50 becomes memberOwes
        // true with memberBalance 12.50, and 12.50 becomes memberOwes false with the same amount.
        in.memberOwes = fallbackBalance.isNegative();
        in.memberBalance = in.memberOwes ? -fallbackBalance : fallbackBalance;
    }
    return in;
}

void Checkout::openMemberPicker()
{
    CheckoutPad::openMemberPicker(this);
}

void Checkout::chooseClientSlot(QJsonObject *member)
{
    if (!member)
        return;
    // Read before the signal: the picker goes away after this call.
    const ClientRecord::CheckoutMember chosen = ClientRecord::checkoutMember(*member);
    // The signal comes before the refill, so the sale window has taken over the member by the time
    // refillInput() asks for the sale's figures. The other way round, the tenders would be filled
    // with the figures from before the change.
    emit chooseClientSig(member);
    carryOut(
        m_tender.refillForMember(refillInput(chosen.id, chosen.code, chosen.name, chosen.balance)));
    syncView();
}

void Checkout::chooseClientCancelSlot()
{
    // Nothing about the tenders changes when the picker is cancelled; the cashier is just put back
    // into the first entry.
    requestFocus(1);
    syncView();
}

void Checkout::openTopUp(bool relayDisplay)
{
    ClientPayRules::TopUpMember member;
    member.clientId = m_tender.clientId;
    member.clientCode = m_tender.clientCode;
    member.clientName = m_tender.clientName;
    member.balance = m_tender.clientBalanceRaw;
    member.weChatOpen = isOpenWeChat == QLatin1String("1");
    auto *form = new ClientPayForm(member, this);
    if (relayDisplay) {
        // The band shows what the form opens with.
        slot_recieve(form->displayAmounts());
    }
    // Cleared for this form and set by slot_PayOver() once a top-up is saved. The destroyed
    // handler below reads it to tell a form closed without a result from one that has done its
    // work.
    topUpSaved = false;
    connect(form, &ClientPayForm::signal_send, this, &Checkout::slot_recieve);
    connect(form, &ClientPayForm::SaveOver, this, &Checkout::slot_PayOver);
    // Closed without a top-up: a split still waiting for a tender goes back to cash.
    connect(form, &QObject::destroyed, this, [this] {
        if (!m_destroying && !topUpSaved) {
            carryOut(m_tender.topUpGone());
            syncView();
        }
    });
    form->show();
    form->raise();
    form->setFocus();
    form->focusAmount();
}

void Checkout::slot_PayOver(const ClientPayRules::TopUpOutcome &result)
{
    qInfo().noquote() << "Checkout top-up:" << compact(ClientPayRules::displayRecord(result));
    // A refused top-up leaves its form open for another try: nothing changed yet.
    if (result.kind == ClientPayRules::TopUpOutcome::Kind::Refused) {
        emit topUpSig(result);
        return;
    }
    // Set before anything else runs, so the form's end, whenever it comes, no longer takes the
    // split back to cash.
    topUpSaved = true;
    emit topUpSig(result);
    carryOut(m_tender.topUpSaved(result.balance));
    setFocus();
    requestFocus(1);
    syncView();
    // Once the new balance is in the tender state and the form has had 100 ms, the stored-value
    // button's handler is run as if clicked, so the top-up is put to use without another click.
    Clock::singleShot(100, this, [this] { on_pb_ValueCard_clicked(); });
}

// Passes each display event on to the sale window unchanged. The log gets the details of a started
// payment and of a picture; any other event is logged by its type number alone.
void Checkout::slot_recieve(const DisplayEvent::Event &event)
{
    const int type = int(DisplayMessage::typeOf(event));
    if (const auto *pay = std::get_if<DisplayEvent::PayStarted>(&event))
        qInfo().noquote() << "Checkout payment display message:" << type << "Paytype"
                          << pay->payType << "Payway" << pay->payWay;
    else if (const auto *picture = std::get_if<DisplayEvent::PayPicture>(&event))
        qInfo().noquote() << "Checkout payment display message:" << type << "Path" << picture->path;
    else
        qInfo().noquote() << "Checkout display message:" << type;
    emit signal_toSale(event);
}

void Checkout::askShortfall(bool fromValueButton)
{
    // Kept because the question's close signal carries no argument, and slot_chooseClose() needs
    // to know where the question came from.
    shortfallFromValueButton = fromValueButton;
    syncView();
    TamberlyConfirm *question =
        Common::confirm4class(QStringLiteral("当前会员余额不足"), QStringLiteral("储值"),
                              QStringLiteral("组合支付"), this);
    // OK leads to a top-up, cancel to a combined payment and close to neither. The cancel signal
    // has no argument, so the origin is carried by the choice of slot: slot_chooseCancel2() stands
    // for the stored-value button.
    connect(question, SIGNAL(ok_sig()), this, SLOT(slot_chooseOk()));
    connect(question, SIGNAL(cancel_sig()), this,
            fromValueButton ? SLOT(slot_chooseCancel2()) : SLOT(slot_chooseCancel()));
    connect(question, SIGNAL(close_sig()), this, SLOT(slot_chooseClose()));
    // The answer settles the tenders as they stand when asked: until it is given, no scan
    // or click reaches the checkout beneath.
    question->setWindowModality(Qt::WindowModal);
    question->show();
    question->focusConfirm();
}

void Checkout::slot_chooseOk()
{
    carryOut(m_tender.shortfallTopUp());
}

void Checkout::slot_chooseCancel()
{
    carryOut(m_tender.shortfallCombine(false));
    syncView();
}

void Checkout::slot_chooseCancel2()
{
    carryOut(m_tender.shortfallCombine(true));
    syncView();
}

void Checkout::slot_chooseClose()
{
    carryOut(m_tender.shortfallClosed(shortfallFromValueButton));
    syncView();
}

// ---------------------------------------------------------------- coupons

void Checkout::on_coupon_clicked()
{
    // The button itself stays disabled; the dialog opens over the checkout for the bill's
    // coupon activities and its member, once.
    if (couponForm && couponForm->isVisible()) {
        couponForm->raise();
        return;
    }
    // The dialog opens from the bill's coupon list and gives the new one back to the bill.
    auto *bill = dynamic_cast<BillCoupons *>(parentWidget());
    // If the parent does not keep a coupon list, the cast gives null: the dialog then opens with
    // an empty list and gives none back.
    auto *dlg = new coupon(activityIdList, m_tender.clientId,
                           bill ? bill->billCoupons() : QList<ChosenCoupon>(), this);
    couponForm = dlg;
    // The lambda keeps a plain pointer to the bill. The connection ends with this dialog, which is
    // a child of the bill's window.
    if (bill)
        connect(dlg, &coupon::couponsListed, this,
                [bill](const QList<ChosenCoupon> &listed) { bill->setBillCoupons(listed); });
    connect(dlg, SIGNAL(signal_close()), this, SLOT(setFocus()));
    connect(dlg, SIGNAL(signal_close()), dlg, SLOT(deleteLater()));
    connect(dlg, &coupon::signal_coupon2checkout, this, &Checkout::slot_coupon2checkout);
    dlg->show();
    dlg->raise();
}

void Checkout::slot_coupon2checkout(const QList<SalePricing::CouponBinding> &changes)
{
    emit signal_bindCoupon(changes); // the sale screen prices the bill again meanwhile
    // The due amount must be read after the signal above, as the new coupons may have changed the
    // price. The member stays the same, and the raw balance counts only when m_saleFigures is not
    // set.
    const CheckoutInput refill = refillInput(m_tender.clientId, m_tender.clientCode,
                                             m_tender.clientName, m_tender.clientBalanceRaw);
    carryOut(m_tender.refillAfterCoupons(refill));
    syncView();
}

// Ids of the ticked coupons in the order of the bill's list, read afresh for each result. Without
// a coupon list at the parent the result is empty.
QStringList Checkout::getChosenCouponList() const
{
    QStringList list;
    const auto *bill = dynamic_cast<const BillCoupons *>(parentWidget());
    for (const ChosenCoupon &ticket : bill ? bill->billCoupons() : QList<ChosenCoupon>()) {
        if (ticket.chosen)
            list << ticket.couponId;
    }
    return list;
}

void Checkout::slot_print(const QList<CheckoutRules::EarnedCoupon> &coupons)
{
    // The flag lets exactly one of answer and timeout settle the sale. If the time ran out first,
    // couponPrintTimedOut() has cleared it, and an answer arriving later ends here instead of
    // settling a second time.
    if (!waitingCouponPrint) {
        qInfo().noquote() << "Checkout coupon print: late answer ignored," << coupons.size()
                          << "coupons";
        return;
    }
    waitingCouponPrint = false;
    couponPrintTimer->stop();
    qInfo().noquote() << "Checkout coupon print:" << coupons.size() << "coupons";
    settleAfterCoupons(coupons);
}

void Checkout::couponPrintTimedOut()
{
    if (!waitingCouponPrint)
        return;
    // No answer in the layer's time: settle as after a failed answer, without coupons.
    qWarning().noquote() << "Checkout coupon print: no answer, settling without coupons";
    // Cleared before settling, because the settlement may run long enough for the late answer to
    // arrive.
    waitingCouponPrint = false;
    settleAfterCoupons({});
}

// Ends the wait that CheckOutByNet() began. The method it calls is therefore not just for a
// missing connection: it also builds the result of a sale settled online, with the earned coupons
// or with none.
void Checkout::settleAfterCoupons(const QList<CheckoutRules::EarnedCoupon> &coupons)
{
    // The settlement can delete the dialog, so the flag is released only if the dialog is still
    // there.
    QPointer<Checkout> self(this);
    CheckOutByNoNet(coupons);
    if (self)
        m_tender.isChecking = false;
}

// ---------------------------------------------------------------- settlement

void Checkout::checkOut()
{
    if (onlinePaid) {
        // The money is taken: settling again only hands the same payment on to be saved.
        if (m_tender.isChecking || !paidResult) {
            // Without a stored result the payment is taken but its settlement is still being put
            // together, for example while waiting for the earned coupons.
            Common::banner(2, QStringLiteral("正在结算..."), this);
            return;
        }
        qInfo().noquote() << "Checkout result again (paid online):"
                          << CheckoutRules::payTypeDigits(paidResult->tenders)
                          << paidResult->due.text();
        // The stored result is used as it is. Building it again could give a sale that differs
        // from what the customer paid.
        handOn(*paidResult);
        return;
    }
    QPointer<Checkout> self(this);
    carryOut(m_tender.checkOut());
    if (!self)
        return;
    // The requests have been carried out by now, questions to the cashier included, so this is the
    // verdict after the answers.
    const TenderState::Settle step = m_tender.settled();
    syncView();
    if (step == TenderState::Settle::Refused)
        return;
    // isChecking is not released here; the slots that hear from the payment windows do that.
    if (step == TenderState::Settle::OnlinePayment) {
        showOnlinePayForm();
        return;
    }
    if (HttpClient::getNetIsConnection())
        CheckOutByNet();
    else
        CheckOutByNoNet({});
    // While the earned coupons are awaited the flag stays up, so the settle key cannot start a
    // second settlement. settleAfterCoupons() releases it then.
    if (self && !waitingCouponPrint)
        m_tender.isChecking = false;
}

// Turns the tender's code into the code the payment windows use. Anything but WeChat counts as
// Alipay, so it is meaningful only while an online tender is chosen.
int Checkout::onlinePayType() const
{
    return m_tender.chosen(WeChatPay) ? OnlinePay::WeChatPay : OnlinePay::Alipay;
}

// For a bill of 100 with 30 in cash and 70 by Alipay, entry 2 is shown and the result is 70. With
// Alipay alone entry 2 is hidden, and the 100 of entry 1 is taken.
Money Checkout::onlinePayAmount() const
{
    // With two tenders the online one stands in entry 2.
    return m_tender.row2.shown ? m_tender.row2.amount : m_tender.row1.amount;
}

void Checkout::showOnlinePayForm()
{
    const Money amount = onlinePayAmount();
    const int payType = onlinePayType();
    // Only Alipay has this route. It needs no payment way, so the remembered one is not looked up,
    // and no display events are relayed from its window.
    if (payType == OnlinePay::Alipay && ShopSettings::current().alipayType() == 3) {
        auto *form = new NoBindScanCodePayForm(amount, this);
        connect(form, &NoBindScanCodePayForm::payOver, this, &Checkout::slot_OnlinePayOver);
        form->show();
        form->setFocus();
        qInfo().noquote() << "Checkout fixed QR payment, settling:" << m_tender.isChecking;
        return;
    }
    // A result of 0 means that no way is remembered, and the cashier chooses one. Any other value
    // goes straight to the scan window.
    const int way = OnlinePay::rememberedPayWay(*sysDb, Session::current().login().getUserId());
    if (way == 0) {
        auto *chooser = new ChoosePayTypeForm(payType, amount, this);
        connect(chooser, SIGNAL(choosePayOver(int)), this, SLOT(slot_ChooseOnlinePayOver(int)));
        connect(chooser, &ChoosePayTypeForm::signal_send, this, &Checkout::slot_recieve);
        chooser->show();
        chooser->setFocus();
        return;
    }
    openScanCodePayForm(way, true);
}

void Checkout::openScanCodePayForm(int payWay, bool tellDisplay)
{
    const int payType = onlinePayType();
    const Money amount = onlinePayAmount();
    auto *form = new ScanCodePayForm(payType, amount, payWay, this);
    connect(form, &ScanCodePayForm::payOver, this, &Checkout::slot_OnlinePayOver);
    // The window's first display message went out before it was connected: sent here.
    if (tellDisplay)
        slot_recieve(OnlinePay::payStarted(payType, payWay, amount));
    connect(form, &ScanCodePayForm::signal_send, this, &Checkout::slot_recieve);
    form->show();
    form->setFocus();
    form->focusCodeInput();
}

void Checkout::slot_ChooseOnlinePayOver(int way)
{
    // The chooser reports 0 when it was cancelled. Any other value is the chosen way.
    if (way != 0) {
        openScanCodePayForm(way, false); // the chooser told the customer display itself
    } else {
        Common::banner(1, QStringLiteral("取消移动支付"), this);
        requestFocus(m_tender.row2.shown ? 2 : 1);
        syncView();
    }
    // Released on both paths. If the scan window then reports a payment, slot_OnlinePayOver()
    // raises the flag again.
    m_tender.isChecking = false;
}

// Takes the outcome from either payment window. Without a payment it shows the message, if there
// is one, and releases the dialog with its tenders open for change. With a payment it records what
// was taken, locks the tenders and settles at once, without asking m_tender to check them again.
void Checkout::slot_OnlinePayOver(const OnlinePay::PayOutcome &result)
{
    qInfo().noquote() << "Checkout online payment:" << OnlinePay::logText(result);
    const int code = m_tender.chosen(Alipay) ? Alipay : WeChatPay;
    requestFocus(m_tender.entryOf(code));
    if (!result.paid) {
        const QString message = result.message;
        if (!message.isEmpty())
            Common::banner(2, message, this);
        m_tender.isChecking = false;
        syncView();
        return;
    }
    // From here on the money is taken: the tenders stay as they are until the sale is
    // saved, and settling again never takes it a second time.
    onlinePaid = true;
    // Amount, order number and payment type are kept together because leaveCheckout() needs all
    // three to send the money back.
    onlinePaidAmount = onlinePayAmount();
    paidOrderId = result.orderId;
    paidPayType = onlinePayType();
    m_tender.locked = true;
    m_tender.isChecking = true; // until the result is built (after the chooser it was clear)
    syncView();
    QPointer<Checkout> self(this);
    CheckOutByNet();
    // The same rule as in checkOut(): a pending coupon wait keeps the flag, and a deleted dialog
    // is not touched.
    if (self && !waitingCouponPrint)
        m_tender.isChecking = false;
}

// After an online payment the result is kept, so that checkOut() can hand on the very same one if
// the save does not succeed. For other tenders it is not kept, and the next attempt builds a new
// one from the entries as they then stand.
void Checkout::emitResult(const CheckoutRules::Settlement &result)
{
    if (onlinePaid)
        paidResult = result;
    qInfo().noquote() << "Checkout result:" << CheckoutRules::payTypeDigits(result.tenders)
                      << result.due.text() << result.received.text() << result.change.text();
    handOn(result);
}

void Checkout::handOn(const CheckoutRules::Settlement &result)
{
    // Read before the focus goes to the sale screen, since afterwards no entry here would have it.
    const int row = CheckoutPad::focusedRow(ui);
    focusSaleScanBarcode();
    // The save runs inside this emit; a saved sale takes the dialog off the screen.
    QPointer<Checkout> self(this);
    emit settled(result);
    if (!self || m_destroying || !isVisible())
        return;
    // A refused or unanswered save leaves the dialog open for another try: its keys act on
    // it again, never on the sale screen hidden behind it.
    requestFocus(row ? row : m_tender.entryOf());
    syncView();
}

CheckoutRules::Settlement
Checkout::buildResult(Builder builder, const QList<CheckoutRules::EarnedCoupon> &coupons) const
{
    // A copy of the tender state, completed with the two things m_tender does not hold: the print
    // choice and the ids of the chosen coupons.
    SettlementState s = m_tender.settlementState();
    s.isPrint = isPrint;
    s.chosenCouponIds = getChosenCouponList();
    return CheckoutRules::buildResult(s, builder, coupons);
}

void Checkout::CheckOutByNet()
{
    if (!isChainEdition()) {
        // The chosen coupons travel in the result and are reported used once the sale is
        // saved; here only the coupons this sale earns are asked for.
        waitingCouponPrint = true;
        // The timer runs before the question goes out, and the flag is already up, so an answer
        // given during the call is accepted. A timeout setting of 0 or less becomes 1 ms, which
        // still ends the wait.
        couponPrintTimer->start(std::max(HttpClient::timeoutMs(), 1));
        couponPrintLogic->askEarned(m_tender.clientId, m_tender.totalAmt);
        return;
    }
    // A chain shop asks for no earned coupons, so its result is complete at once and nothing is
    // waited for.
    emitResult(buildResult(Builder::Online, {}));
}

void Checkout::CheckOutByNoNet(const QList<CheckoutRules::EarnedCoupon> &coupons)
{
    // Used without a connection, where the list is empty, and after the coupon wait, where it
    // holds what the answer brought.
    emitResult(buildResult(Builder::Offline, coupons));
}
