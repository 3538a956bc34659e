/*
 * Runs the dialog that settles a refund. The amounts and chosen tenders live in m_tender; the
 * slots hand it the cashier's input, and syncView() then shows its pending prompt, rows, button
 * looks and focus request. Confirming asks m_tender for a settlement and emits it for the save,
 * which runs inside that emit, so the dialog may be closed or gone when control returns. A
 * stored-value refund can first detour through the member picker, whose answer refills the tender
 * from the return screen's figures.
 */
#include "SaleReturn/salereturncheckout.h"

#include "Checkout/checkout_form.h"
#include "Checkout/checkoutpad.h"
#include "Checkout/checkoutrulesapp.h"
#include "Widgets/scanscreen.h"

#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

using CheckoutPad::isChainEdition;

// ---------------------------------------------------------------- construction

SaleReturnCheckOut::SaleReturnCheckOut(const RefundInput &input, Party party, QWidget *parent)
    : CheckoutDialog(parent), m_party(std::move(party))
{
    // The widgets are deleted before connectForm() runs, and their pointers are nulled so that
    // nothing keeps a dangling address.
    setObjectName(QStringLiteral("SaleReturnCheckOut"));
    // The sale's coupon tab and online tenders have no place in a refund.
    delete ui->coupon;
    ui->coupon = nullptr;
    delete ui->pb_alipay;
    ui->pb_alipay = nullptr;
    delete ui->pb_wechatpay;
    ui->pb_wechatpay = nullptr;
    ui->TitleText->setText(QStringLiteral("退货结算"));
    ui->FAReceAmtTitle->setText(QStringLiteral("应退\n金额"));
    ui->ReceAmtTitle->setText(QStringLiteral("实退\n金额"));
    ui->pushButton_cash_checkout->setText(QStringLiteral("确认结算\n（空格键）"));
    connectForm();

    resizeToParent(parent);
    if (ShopSettings::current().isChain())
        ui->pb_ValueCard->hide();
    // The looks must exist before initKeyboard(), whose loadStyleSheet() reads them.
    initButtonStyles();

    m_tender.online = [] { return HttpClient::getNetIsConnection(); };
    m_tender.configure(ShopSettings::current().fractionMode(),
                       ShopSettings::current().configInt(QStringLiteral("IsMemberStore")),
                       ShopSettings::current().configInt(QStringLiteral("IsAllowMemberOW")));
    // isHidden() tells whether the button was hidden explicitly, as the chain setting does above.
    // isVisible() would be false for it in any case here, since the dialog itself is not shown
    // yet.
    m_tender.storedValueShown = !ui->pb_ValueCard->isHidden();

    // Replaces the size that resizeToParent() gave the dialog.
    if (TillPreferences::current().mainWindowMaximised() && parent)
        resize(parent->size());
    initKeyboard();

    initPageData(input);
    if (m_tender.memberStore != 1)
        ui->pb_ValueCard->setText(QStringLiteral("储值卡"));
    if (isChainEdition())
        rebuildChainColumn();
    syncView();
}

SaleReturnCheckOut::~SaleReturnCheckOut() = default;

void SaleReturnCheckOut::resizeToParent(QWidget *parent)
{
    CheckoutPad::fitToParent(ui, this, parent);
}

void SaleReturnCheckOut::initButtonStyles()
{
    looks = CheckoutPad::tenderLooks(ui);
}

void SaleReturnCheckOut::loadStyleSheet()
{
    CheckoutPad::styleForm(ui);
    ui->cashShortCut->setStyleSheet(looks.cash);
    ui->bankShortCut->setStyleSheet(looks.bank);
    ui->pb_ValueCard->setStyleSheet(looks.valueCard);
}

void SaleReturnCheckOut::initKeyboard()
{
    CheckoutPad::wireKeypad(ui, this);
    // The confirm key takes the focus; the other keys leave it in the amount.
    ui->pushButton_cash_checkout->setFocusPolicy(Qt::StrongFocus);

    loadStyleSheet();
    watchAmountRows();
    readPrintChoice();
}

void SaleReturnCheckOut::rebuildChainColumn()
{
    CheckoutPad::chainColumn(ui, QSize(229, 281), 9);
    ui->cashShortCut->setFixedHeight(75);
    ui->bankShortCut->setFixedSize(211, 75);
    ui->openGroupPay->setFixedSize(211, 75);
}

void SaleReturnCheckOut::initPageData(const RefundInput &input)
{
    m_tender.initPageData(input);
    readPrintChoice();
}

// ---------------------------------------------------------------- the view

void SaleReturnCheckOut::showPrompt()
{
    // The prompt is taken out of the tender before it is asked, so a syncView() reached while the
    // question stands does not ask it again.
    const RefundTender::Prompt prompt = m_tender.prompt;
    m_tender.prompt = RefundTender::Prompt();
    CheckoutRules::askCashier(prompt, this);
}

void SaleReturnCheckOut::syncView()
{
    // What the last operation has to tell comes before the view follows it.
    showPrompt();
    const RefundTender &t = m_tender;
    // The flag stands just while the rows are written, which marks these text changes as the
    // view's own and not the cashier's typing.
    m_syncing = true;
    CheckoutPad::showRows(ui, t.row1, t.row2, t.faReceAmt, t.receAmt, t.givechangeAmt);
    m_syncing = false;

    using CheckoutPad::applyLook;
    applyLook(ui->cashShortCut, t.cash ? looks.cashChosen : looks.cash);
    applyLook(ui->bankShortCut, t.bank ? looks.bankChosen : looks.bank);
    // A stored-value tender already chosen keeps its chosen look even where memberStore is not 1;
    // the closed look is left for the case where neither holds.
    if (t.memberStore == 1 || t.stored)
        applyLook(ui->pb_ValueCard, t.stored ? looks.valueCardChosen : looks.valueCard);
    else
        applyLook(ui->pb_ValueCard, CheckoutPad::closedValueCardLook());
    applyLook(ui->openGroupPay, t.group ? looks.groupChosen : looks.group);

    // A request serves once: it is cleared before the focus moves. 1 means the first row, any
    // other value but 0 the second.
    if (m_tender.focusRequest) {
        QLineEdit *e = m_tender.focusRequest == 1 ? ui->txPayType1 : ui->txPayType2;
        m_tender.focusRequest = 0;
        CheckoutPad::focusAmount(e);
    }
}

void SaleReturnCheckOut::rowEdited(int row, const QString &text)
{
    // The tender cannot see the widgets, so it is told which row has the focus before it works out
    // the edit.
    m_tender.focusedRow = CheckoutPad::focusedRow(ui);
    m_tender.rowEdited(row, text);
    syncView();
}

void SaleReturnCheckOut::calTotalAndChangeAmt(const QString &)
{
    // The text is ignored; the tender calculates from the figures it already holds.
    m_tender.calTotalAndChangeAmt();
    syncView();
}

// ---------------------------------------------------------------- tenders

void SaleReturnCheckOut::tenderChosen(Tender tender)
{
    m_tender.focusedRow = CheckoutPad::focusedRow(ui);
    switch (tender) {
    case Tender::Cash:
        m_tender.cashClicked();
        break;
    case Tender::BankCard:
        m_tender.bankClicked();
        break;
    case Tender::Combined:
        m_tender.groupClicked();
        break;
    case Tender::StoredValue:
        // Without a member the refund cannot go to a card yet, so the picker opens and this path
        // leaves early. syncView() would paint the button from the tender's stored flag, so the
        // prompt is shown and the chosen look set by hand; chooseClientSlot() or
        // chooseClientCancelSlot() brings the view back in step.
        if (m_tender.valueCardClicked() == RefundTender::ValueCard::PickMember) {
            showPrompt();
            ui->pb_ValueCard->setStyleSheet(looks.valueCardChosen);
            CheckoutPad::openMemberPicker(this);
            return;
        }
        break;
    }
    syncView();
}

void SaleReturnCheckOut::chooseClientSlot(QJsonObject *member)
{
    if (!member)
        return;
    // The return screen binds the member first; its refund and the member's purse then
    // come from the screen's figures.
    emit chooseClientSig(member);
    // Read after the signal, so the due and the balance are those with the member bound, provided
    // the receiver runs directly. Without a callback both come from a default RefundParty.
    const Returns::RefundParty party = m_party ? m_party() : Returns::RefundParty();
    RefundInput refill;
    refill.due = party.refundDue;
    refill.memberId = Json::text(*member, QStringLiteral("ClientId"));
    refill.wholeBill = true;
    refill.balance = party.purse.balance;
    m_tender.memberPicked(refill);
    readPrintChoice();
    syncView();
}

void SaleReturnCheckOut::chooseClientCancelSlot()
{
    // Undoes the chosen look that tenderChosen() set before the picker opened.
    ui->pb_ValueCard->setStyleSheet(m_tender.memberStore == 1 ? looks.valueCard
                                                              : CheckoutPad::closedValueCardLook());
    m_tender.focusRequest = m_tender.rowFor();
    syncView();
}

// ---------------------------------------------------------------- print, leaving, keys

void SaleReturnCheckOut::focusFirstTender()
{
    ui->txPayType1->setFocus(Qt::OtherFocusReason);
    ui->txPayType1->selectAll();
}

void SaleReturnCheckOut::focusScanInput()
{
    ScanScreen::focusUnder(this);
}

void SaleReturnCheckOut::on_exit_checkout_clicked()
{
    // The focus moves while the dialog still exists; deleteLater() removes it once control is back
    // in the event loop.
    focusScanInput();
    deleteLater();
}

// Settles in up to two passes. If the tender answers Ask, the cashier is asked, and the answer 1
// repeats the call with the consent flag set; any other answer is reported as declined and counts
// as refused. The view is synced before leaving, so a refusal can still show its prompt and
// corrected amounts.
void SaleReturnCheckOut::checkOut()
{
    Returns::RefundSettlement result;
    RefundTender::Settle s = m_tender.checkOut(isPrint, &result);
    if (s == RefundTender::Settle::Ask) {
        // Taken out here because the answer is needed; left in place, syncView() would ask the
        // same question a second time.
        const RefundTender::Prompt question = m_tender.prompt;
        m_tender.prompt = RefundTender::Prompt();
        if (CheckoutRules::askCashier(question, this) == 1) {
            s = m_tender.checkOut(isPrint, &result, true);
        } else {
            m_tender.overRefundDeclined();
            s = RefundTender::Settle::Refused;
        }
    }
    syncView();
    if (s != RefundTender::Settle::Go)
        return;
    // Noted before the save, which may move the focus.
    const int row = CheckoutPad::focusedRow(ui);
    // The save runs inside this emit; the dialog may then be on its way out.
    QPointer<SaleReturnCheckOut> self(this);
    emit checkoutAmt(result);
    // If the save destroyed the dialog, no member may be touched any more.
    if (!self)
        return;
    m_tender.settling = false;
    // A saved return takes the dialog and its screen off the screen, and the window beneath
    // takes the keys. A refused or unanswered save leaves the dialog open for another try:
    // its keys act on it again, never on the return screen hidden behind it.
    if (!isVisible())
        return;
    // Returns to the row the cashier was in; 0 means neither had the focus, and the tender then
    // names one.
    m_tender.focusRequest = row ? row : m_tender.rowFor();
    syncView();
}

bool SaleReturnCheckOut::settling() const
{
    return m_tender.settling;
}

// Space counts as handled even while a settlement is running, so pressing it again neither starts
// a second save nor goes on as an ordinary key.
bool SaleReturnCheckOut::settledByRowKey(const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Space)
        return false;
    if (!m_tender.settling)
        checkOut();
    return true;
}
