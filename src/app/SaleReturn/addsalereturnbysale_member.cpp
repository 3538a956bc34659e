// The member on the return screen: the member of a loaded sale, showing a member,
// letting the member go, and the member searches of both modes.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "clock.h"

#include "Client/clientinfo.h"
#include "Client/selectclient.h"
#include "Client/selectclientcheckout.h"
#include "members/birthday.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"
#include "api/MemberApi.h"
#include "api/clientrecord.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtDebug>

using Col = TableModelFactory::ReturnCol;

void AddSaleReturnBySale::showMember(const Returns::ReturnMember &member, bool birthday)
{
    ui->clientName->setText(member.name);
    ui->allIntegral->setText(Common::formatNumberByDigit(member.totalPoints, 0));
    ui->scanClient->setText(member.code);
    const Money pre = member.preAmt;
    if (pre.isNegative()) {
        ui->lbl_balance_title->setText(QStringLiteral("欠款"));
        ui->lbl_balance->setText((-pre).text());
        ui->lblBalanceType->setText(QStringLiteral("2"));
    } else {
        ui->lbl_balance_title->setText(QStringLiteral("余额"));
        ui->lbl_balance->setText(pre.text());
        ui->lblBalanceType->setText(QStringLiteral("1"));
    }
    if (birthday && Birthday::isToday(member.birth, member.birthType))
        ui->clientWarn->show();
    refreshMemberLayout();
}

void AddSaleReturnBySale::queryClientInfo()
{
    QString message;
    if (!controller->fetchMember(&message)) {
        Common::banner(3, message, this);
        // No record of the member: no other member's record may stand in for it.
        restoreBoundMember();
        return;
    }
    isOpenMicro = controller->member().openMicro;
    showMember(controller->member(), true);
}

// The member area shows the bound member again (the guest when none is bound, or when
// the bound member's record could not be read), after a member was only looked at.
void AddSaleReturnBySale::restoreBoundMember()
{
    ui->clientWarn->hide();
    if (!controller->memberBound()) {
        ui->clientName->setText(QStringLiteral("来宾"));
        ui->allIntegral->clear();
        ui->scanClient->clear();
        ui->lbl_balance->clear();
        ui->lbl_balance_title->setText(QStringLiteral("余额"));
        ui->lblBalanceType->setText(QStringLiteral("1"));
        refreshMemberLayout();
        return;
    }
    showMember(controller->member(), true);
}

void AddSaleReturnBySale::clearMember()
{
    ui->clientName->setText(QStringLiteral("来宾"));
    clientDiscountRate = Rate::full();
    showPoints(std::nullopt);
    ui->allIntegral->clear();
    controller->forgetMember(false);
    isOpenMicro = 0;
    ui->scanClient->clear();
    ui->clientWarn->hide();
    ui->lblBalanceType->setText(QStringLiteral("1"));
    ui->lbl_balance->clear();
    ui->lbl_balance_title->setText(QStringLiteral("余额"));
}

void AddSaleReturnBySale::on_scanClient_textEdited(const QString &text)
{
    if (!HttpClient::getNetIsConnection(1) || !text.trimmed().isEmpty())
        return;
    ui->scanBarcodeOrBillNo->clear();
    hideFullReductionBadge();
    order.fullReduAmt = Money();
    showRateEntry(true);
    if (order.isRelate)
        clearLines();
    controller->forgetMember(false);
    isOpenMicro = 0;
    ui->clientName->setText(QStringLiteral("来宾"));
    showPoints(std::nullopt);
    ui->allIntegral->clear();
    ui->clientWarn->hide();
    ui->lbl_balance->clear();
    ui->lbl_balance_title->setText(QStringLiteral("余额"));
    ui->lblBalanceType->setText(QStringLiteral("1"));
    refreshMemberLayout();
    // Every product line goes back to the guest's price, whatever rate the member had:
    // a member price may stand on a line even under a member rate of 100.
    for (int row = 0; row < lineCount(); ++row) {
        Returns::ReturnLine l = lines().line(row);
        if (l.productId.isEmpty())
            continue;
        l.discountRate = Rate::full();
        changeLine(row, Col::DiscountRate, l);
    }
    clientDiscountRate = Rate::full();
}

void AddSaleReturnBySale::noClientTip()
{
    ui->scanClient->clear();
    on_scanClient_textEdited(QString());
    // Offline the member stays bound: the input shows it again rather than stay empty.
    restoreBoundMember();
}

void AddSaleReturnBySale::slot_CancelChooseClient()
{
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
    const Returns::ReturnMember m = ReturnRecords::member(record);
    showMember(m, false);
    fillDataBySale(controller->findSales(m.id), 2, &record);
}

// ---- the member input, the member list and binding a member without a sale

void AddSaleReturnBySale::on_scanClient_returnPressed()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const QString typed = ui->scanClient->text();
    if (!order.isRelate && typed.isEmpty()) {
        on_scanClient_textEdited(QString());
        focusScan();
        return;
    }
    // Against a sale the key is trimmed; without one it goes as typed.
    const QString key = order.isRelate ? typed.trimmed() : typed;
    const MemberApi::Members result = MemberApi::query(key, QString());
    if (!result.ok) {
        const QString failure = order.isRelate ? QStringLiteral("获取会员信息失败")
                                               : QStringLiteral("获取客户信息失败");
        Common::banner(3, failure, this);
        qDebug() << failure << result.message;
        if (order.isRelate)
            focusScan();
        return;
    }
    const QJsonArray &members = result.records;
    if (members.isEmpty()) {
        ui->scanClient->setText(QStringLiteral("未找到匹配会员;"));
        Clock::singleShot(500, this, [this] { noClientTip(); });
        return;
    }
    if (members.size() == 1) {
        QJsonObject member = members.first().toObject();
        if (ClientRecord::isStopped(member)) {
            Common::banner(2,
                           QStringLiteral("会员") +
                               Json::text(member, QStringLiteral("ClientCode")) +
                               QStringLiteral("已停用"),
                           this);
            if (!order.isRelate)
                ui->scanClient->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (order.isRelate)
            getClientKeyQuerySale(&member);
        else
            fillClientInfo(&member);
        return;
    }
    openMemberPicker(members, ui->scanClient->text().trimmed(), order.isRelate);
}

void AddSaleReturnBySale::openMemberPicker(const QJsonArray &members, const QString &text,
                                           bool focusList)
{
    auto *picker = new SelectClient(members, text, this);
    if (order.isRelate)
        connect(picker, &SelectClient::sendClientInfo, this,
                &AddSaleReturnBySale::getClientKeyQuerySale);
    else
        connect(picker, &SelectClient::sendClientInfo, this, &AddSaleReturnBySale::fillClientInfo);
    if (focusList)
        picker->setFocus(Qt::OtherFocusReason);
    picker->show();
    picker->raise();
    if (focusList)
        picker->focusList();
}

void AddSaleReturnBySale::fillClientInfo(QJsonObject *member)
{
    if (refuseWhileSaveUnsure())
        return;
    if (!member)
        return;
    const Returns::ReturnMember m = ReturnRecords::member(*member);
    ui->clientWarn->hide();
    controller->bindMember(m);
    isOpenMicro = m.openMicro;
    showMember(m, true);
    clientDiscountRate = m.rate;
    qDebug().noquote() << "clientDiscountRate" << clientDiscountRate.text();
    order.pointRule = ShopSettings::current().pointRule();

    // Each line is priced for the member on its own: a product that allows no discount
    // keeps 100 without taking the member's rate from the lines after it.
    // Lines of an original sale keep the sale's own prices.
    for (int row = 0; !order.isRelate && row < lineCount(); ++row) {
        Returns::ReturnLine l = lines().line(row);
        l.discountRate = controller->memberLineRate(l, clientDiscountRate);
        changeLine(row, Col::DiscountRate, l);
    }
    calTotalAmt();
    focusScan();
}

void AddSaleReturnBySale::on_clientName_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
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
    if (refuseWhileSaveUnsure())
        return;
    const MemberApi::Members result = MemberApi::query(QString(), QString());
    if (!result.ok) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        if (order.isRelate)
            focusScan();
        qDebug() << (order.isRelate ? QStringLiteral("获取会员信息失败")
                                    : QStringLiteral("获取客户信息失败"))
                 << result.message;
        return;
    }
    const QJsonArray &members = result.records;
    if (members.isEmpty()) {
        ui->scanClient->setText(QStringLiteral("未找到会员;"));
        Clock::singleShot(500, this, [this] { noClientTip(); });
        return;
    }
    openMemberPicker(members, QString(), order.isRelate);
}
