// The sale screen's member: the member query, binding a member to the bill and letting it
// go, the member card and the member's top-up, and the layout of the member panel
// (memberpanel.h, which draws what it is told) that the shop's stored value asks for.
// What the member does to the lines' prices is the pricing's (salepricing.h).

#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "clock.h"
#include "members/birthday.h"
#include "sale/salepricing.h"

#include "Client/ClientPayForm.h"
#include "Client/clientinfo.h"
#include "Client/selectclient.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"
#include "api/clientrecord.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

void Sale::applyMemberStoreLayout()
{
    // Stored value is a single-store feature, switched on by the shop.
    const bool memberStore =
        !ShopSettings::current().isChain() &&
        ShopSettings::current().configInt(QStringLiteral("IsMemberStore")) == 1;
    if (ui->memberPanel->setMemberStoreMode(memberStore))
        fitInputsToMemberPanel(memberStore);
}

void Sale::fitInputsToMemberPanel(bool memberStore)
{
    // Without the balance column the panel is narrower, and the inputs on its left take
    // the room at their plain widths; beside the balance column each may shrink, up to a
    // narrower width.
    struct Fit
    {
        QWidget *input;
        int plain;
        int besideBalance;
    };
    for (const Fit &fit : {Fit{ui->scanBarcode, 365, 325}, Fit{ui->noCodeCash, 365, 325},
                           Fit{ui->discountRateOrAmt, 250, 218}, Fit{ui->checkOutBG1, 420, 372}}) {
        fit.input->setMinimumWidth(memberStore ? 0 : fit.plain);
        fit.input->setMaximumWidth(memberStore ? fit.besideBalance : fit.plain);
    }
    ui->verticalLayout_2->setSpacing(memberStore ? 6 : 10);
    ui->verticalLayout_2->setContentsMargins(memberStore ? QMargins(0, 10, 1, 7)
                                                         : QMargins(12, 12, 12, 12));
    ui->inputRows->setContentsMargins(memberStore ? 8 : 0, 0, 0, 0);
    ui->inputRows->setSpacing(memberStore ? 14 : 10);
}

// ---- binding

void Sale::on_scanClient_returnPressed()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const QString key = ui->scanClient->text().trimmed();
    if (key.isEmpty()) {
        on_scanClient_textEdited(QString());
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }

    const SaleController::MemberLookup found = controller->findMember(key);
    using Found = SaleController::MemberLookup;
    switch (found.kind) {
    case Found::Failed:
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    case Found::NotFound:
        ui->scanClient->setText(QStringLiteral("未找到匹配会员;"));
        Clock::singleShot(500, this, [this] { noClientTip(); });
        return;
    case Found::Stopped:
        Common::banner(2, found.message, this);
        return;
    case Found::One: {
        QJsonObject member = found.records.first().toObject();
        fillClientInfo(&member);
        return;
    }
    case Found::Several:
        break;
    }
    auto *picker = new SelectClient(found.records, key, this);
    connect(picker, &SelectClient::sendClientInfo, this, &Sale::fillClientInfo);
    picker->setFocus(Qt::OtherFocusReason);
    picker->show();
    picker->raise();
    picker->focusList();
}

void Sale::fillClientInfo(QJsonObject *record)
{
    if (!record || refusedByLock(controller->mayChange()))
        return;
    tellDisplay(ClientRecord::shownMember(*record));
    const ClientRecord::Binding member = ClientRecord::binding(*record);
    const SalePricing::Outcome out = controller->bindMember(member);
    applyMemberStoreLayout();
    ui->memberPanel->showMember(order.member, member.totalPoints,
                                Birthday::isToday(member.birth, member.birthType));
    showPricingOutcome(out);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

// ---- letting the member go

void Sale::on_scanClient_textEdited(QString text)
{
    if (!HttpClient::getNetIsConnection(1) || !text.trimmed().isEmpty())
        return;
    SalePricing::Outcome out = controller->clearMember();
    if (refusedByLock(out))
        return;
    applyMemberStoreLayout();
    ui->memberPanel->showGuest();
    showBillPoints(std::nullopt);
    out.focusScan = false; // the cashier may be typing the next member's number
    showPricingOutcome(out);
    // The display shows the bill as the guest's it now is.
    tellDisplay(DisplayEvent::MemberCleared());
}

void Sale::resetClientInfo()
{
    // Lines left on the bill lose the member's prices with the member.
    const SalePricing::Outcome out = controller->clearMember(false);
    if (refusedByLock(out))
        return;
    if (out.applied)
        showPricingOutcome(out);
    applyMemberStoreLayout();
    ui->memberPanel->showGuest();
    ui->scanClient->clear();
}

void Sale::confirmEmptyClient()
{
    if (Common::confirm(QStringLiteral("您清空了商品列表，是否退出会员"),
                        QStringLiteral("退出会员"), QStringLiteral("继续消费"), this) == 1) {
        resetClientInfo();
        tellDisplay(DisplayEvent::MemberCleared());
    } else {
        qDebug() << "继续消费，保留会员";
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    showBillPoints(std::nullopt);
}

void Sale::noClientTip()
{
    ui->scanClient->clear();
}

// ---- the member card and the picker over all members

void Sale::on_clientName_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    qDebug() << "会员信息展示UI";
    if (!order.clientId.isEmpty()) {
        auto *card = new ClientInfo(order.clientId, this);
        connect(card, &ClientInfo::signal_rechose, this, &Sale::slot_choseClientFromClientinfo);
        connect(card, &ClientInfo::signal_rechose, card, &QObject::deleteLater);
        connect(card, &ClientInfo::signal_updateClientInfo, this, &Sale::slot_editClient);
        card->show();
        card->raise();
        return;
    }

    const MemberApi::Members answer = controller->queryClient(QString(), QString());
    if (!answer.ok) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto *picker = new SelectClient(answer.records, QString(), this);
    connect(picker, &SelectClient::sendClientInfo, this, &Sale::fillClientInfo);
    picker->show();
    picker->raise();
    picker->focusList();
}

void Sale::slot_choseClientFromClientinfo()
{
    if (refusedByLock(controller->mayChange()))
        return;
    on_scanClient_textEdited(QString());
    ui->scanClient->clear();
    const MemberApi::Members answer =
        controller->queryClient(ui->scanClient->text().trimmed(), QString());
    if (!answer.ok) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto *picker = new SelectClient(answer.records, QString(), this);
    connect(picker, &SelectClient::sendClientInfo, this, &Sale::fillClientInfo);
    connect(picker, &SelectClient::sendClientInfo, picker, &QObject::deleteLater);
    picker->show();
    picker->raise();
    picker->focusList();
}

void Sale::slot_editClient(QJsonObject edited)
{
    qDebug() << "into 重新遍历商品，查询折扣";
    const std::optional<SalePricing::Outcome> out =
        controller->memberEdited(ClientRecord::edited(edited));
    ui->memberPanel->showNameAndCode(order.member);
    // The card is done with: the keys go back to the scan line, whether or not the edit
    // repriced the bill.
    if (out)
        showPricingOutcome(*out);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

// ---- top-up

void Sale::on_pb_topup_clicked()
{
    if (!HttpClient::getNetIsConnection(1) || order.clientId.isEmpty())
        return;
    qDebug() << "Client save";
    auto *form = new ClientPayForm(controller->topUpMember(), this);
    connect(form, &ClientPayForm::signal_send, this, &Sale::tellDisplay);
    connect(form, &ClientPayForm::SaveOver, this, &Sale::slot_PayOver);
    // The band shows what the form opens with.
    tellDisplay(form->displayAmounts());
    form->showOnTop();
}

void Sale::slot_PayOver(const ClientPayRules::TopUpOutcome &result)
{
    tellDisplay(ClientPayRules::displayEvent(result));
    if (controller->toppedUp(result))
        ui->memberPanel->showBalance(order.member);
}
