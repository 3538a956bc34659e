// The member on the return screen: the member of a loaded sale, showing a member,
// letting the member go, and the member searches of both modes.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnmemberpanel.h"
#include "Widgets/settlepanel.h"
#include "clock.h"

#include "Client/clientinfo.h"
#include "Client/selectclient.h"

#include "Common.h"
#include "HttpClient.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

using Col = TableModelFactory::ReturnCol;

// Display only: nothing is bound here, so it serves a member merely looked at as well as the bound
// one. Callers pass `birthday` true for the bound member and false for a preview.
void AddSaleReturnBySale::showMember(const Returns::ReturnMember &member, bool birthday)
{
    ui->memberPanel->showMember(member, birthday);
    refreshMemberLayout();
}

// Run once a loaded sale has brought a member id; the record itself is fetched here.
void AddSaleReturnBySale::queryClientInfo()
{
    QString message;
    if (!controller->fetchMember(&message)) {
        Common::banner(3, message, this);
        // No record of the member: no other member's record may stand in for it.
        restoreBoundMember();
        return;
    }
    showMember(controller->member(), true);
}

// The member area shows the bound member again (the guest when none is bound, or when
// the bound member's record could not be read), after a member was only looked at.
void AddSaleReturnBySale::restoreBoundMember()
{
    // Hidden first, as the guest branch below would otherwise leave a previewed member's mark to
    // chance.
    ui->memberPanel->hideBirthdayMark();
    if (!controller->memberBound()) {
        ui->memberPanel->showGuest();
        ui->scanClient->clear();
        refreshMemberLayout();
        return;
    }
    showMember(controller->member(), true);
}

// Drops the member without pricing any line again: the removals and the loading of a sale call it
// when the table has just been emptied. With lines still in the table, use the path through
// letMemberGo, which returns their new rates.
void AddSaleReturnBySale::clearMember()
{
    ui->memberPanel->showGuest();
    showPoints(std::nullopt);
    controller->forgetMember(false);
    ui->scanClient->clear();
}

// Acts only when the input has become blank: "13" changes nothing, while "" or a few spaces let
// the member go.
void AddSaleReturnBySale::on_scanClient_textEdited(const QString &text)
{
    if (!HttpClient::getNetIsConnection(1) || !text.trimmed().isEmpty())
        return;
    // The controller decides before any widget changes, so a locked return keeps its scan text,
    // reduction and member on the screen.
    const ReturnController::MemberChange change = controller->letMemberGo();
    if (change.locked) {
        tellLocked();
        return;
    }
    ui->scanBarcodeOrBillNo->clear();
    ui->settlePanel->hideFullReduction();
    showRateEntry(true);
    if (change.dropLines)
        clearLines();
    ui->memberPanel->showGuest();
    showPoints(std::nullopt);
    refreshMemberLayout();
    applyLineRates(change);
}

void AddSaleReturnBySale::applyLineRates(const ReturnController::MemberChange &change)
{
    // Each rate names its line by row number, so no line may be added, removed or moved between
    // the controller's answer and this loop.
    for (const ReturnController::LineRate &r : change.rates)
        changeLine(r.row, Col::DiscountRate, r.line);
}

void AddSaleReturnBySale::noClientTip()
{
    // QLineEdit::clear() does not emit textEdited, so the slot is called by hand, as if the
    // cashier had emptied the input.
    ui->scanClient->clear();
    on_scanClient_textEdited(QString());
    // Offline the member stays bound: the input shows it again rather than stay empty.
    restoreBoundMember();
}

void AddSaleReturnBySale::slot_CancelChooseClient()
{
    // Cancelling the bill picker ends like a member not found: online and unlocked, the member is
    // let go and the scan text and bill reduction are cleared too.
    noClientTip();
    focusScan();
}

void AddSaleReturnBySale::clientInfo_solt()
{
    focusScan();
}

void AddSaleReturnBySale::getClientKeyQuerySale(QJsonObject *member)
{
    if (!member)
        return;
    qDebug() << "根据客户id选择客户";
    QJsonObject record = *member;
    const Returns::ReturnMember m = ReturnController::memberOfRecord(record);
    // A preview: chooseMember is not called, so the bound member stays what it was and
    // restoreBoundMember can bring it back.
    showMember(m, false);
    // Kind 2 marks a search that began with a member: its "not found" text goes into the member
    // input, and a failure or a fully returned result shows the bound member again.
    fillDataBySale(controller->findSales(m.id), 2, &record);
}

// ---- the member input, the member list and binding a member without a sale

void AddSaleReturnBySale::on_scanClient_returnPressed()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const QString typed = ui->scanClient->text();
    // Without a sale, Enter on an empty input lets the member go; against a sale the empty text
    // goes on to findMember.
    if (!order.isRelate && typed.isEmpty()) {
        on_scanClient_textEdited(QString());
        focusScan();
        return;
    }
    const ReturnController::MemberLookup found = controller->findMember(typed);
    using Found = ReturnController::MemberLookup;
    switch (found.kind) {
    case Found::Failed:
        Common::banner(3, found.message, this);
        if (order.isRelate)
            focusScan();
        return;
    case Found::NotFound:
        // The message stands in the input itself for 500 ms, then noClientTip clears it.
        ui->scanClient->setText(QStringLiteral("未找到匹配会员;"));
        Clock::singleShot(500, this, [this] { noClientTip(); });
        return;
    case Found::Stopped:
        Common::banner(2, found.message, this);
        if (!order.isRelate)
            ui->scanClient->setFocus(Qt::OtherFocusReason);
        return;
    case Found::One: {
        // Kind One must come with at least one record, since first() needs a non-empty array.
        QJsonObject member = found.records.first().toObject();
        if (order.isRelate)
            getClientKeyQuerySale(&member);
        else
            fillClientInfo(&member);
        return;
    }
    case Found::Several:
        break;
    }
    openMemberPicker(found.records, ui->scanClient->text().trimmed(), order.isRelate);
}

void AddSaleReturnBySale::openMemberPicker(const QJsonArray &members, const QString &text,
                                           bool focusList)
{
    // The mode is read once, when the picker opens: its answer goes to the slot chosen then.
    auto *picker = new SelectClient(members, text, this);
    // Against a sale the member picked is looked at for its sales; without one it is bound.
    connect(picker, &SelectClient::sendClientInfo, this,
            order.isRelate ? &AddSaleReturnBySale::getClientKeyQuerySale
                           : &AddSaleReturnBySale::fillClientInfo);
    if (focusList)
        picker->setFocus(Qt::OtherFocusReason);
    // focusList has to wait until the picker is shown.
    picker->show();
    picker->raise();
    if (focusList)
        picker->focusList();
}

void AddSaleReturnBySale::fillClientInfo(QJsonObject *member)
{
    // Asked again although the opening of the picker asked already: the answer comes later, and
    // the return may have been locked meanwhile.
    if (refusedByLock(controller->mayChange()))
        return;
    if (!member)
        return;
    ui->memberPanel->hideBirthdayMark();
    const ReturnController::MemberChange change =
        controller->chooseMember(ReturnController::memberOfRecord(*member));
    // Shows the controller's member rather than the record passed in, so the panel matches what is
    // bound. The line rates follow, and the totals come last so that they count the new prices.
    showMember(controller->member(), true);
    applyLineRates(change);
    calTotalAmt();
    focusScan();
}

void AddSaleReturnBySale::on_clientName_clicked()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    // A bound member opens its card, from which another can be chosen; with none bound the list
    // opens directly.
    if (!order.clientId.isEmpty()) {
        auto *card = new ClientInfo(order.clientId, parentWidget() ? parentWidget() : this);
        connect(card, &ClientInfo::confirmClientInfo, this, &AddSaleReturnBySale::clientInfo_solt);
        connect(card, &ClientInfo::signal_rechose, this, &AddSaleReturnBySale::slot_rechoseclient);
        card->show();
        card->raise();
        return;
    }
    slot_rechoseclient();
}

void AddSaleReturnBySale::slot_rechoseclient()
{
    // Also reached from the member card's signal, long after on_clientName_clicked made its own
    // check.
    if (refusedByLock(controller->mayChange()))
        return;
    // Every member, to pick from.
    const ReturnController::MemberLookup found = controller->findMember(QString());
    if (found.kind == ReturnController::MemberLookup::Failed) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        if (order.isRelate)
            focusScan();
        return;
    }
    // Apart from a failure the kind is not looked at: a single member found still opens the
    // picker, with one row, instead of being taken at once.
    if (found.records.isEmpty()) {
        ui->scanClient->setText(QStringLiteral("未找到会员;"));
        Clock::singleShot(500, this, [this] { noClientTip(); });
        return;
    }
    openMemberPicker(found.records, QString(), order.isRelate);
}
