// The member on the return screen: the member of a loaded sale, showing a member,
// letting the member go, and the member searches of both modes.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include "Client/selectclientcheckout.h"
#include "KeyBoard/solartolunar.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtDebug>

using Col = TableModelFactory::ReturnCol;

void AddSaleReturnBySale::showMember(const QJsonObject &member, bool birthday)
{
    boundClient = member;
    ui->clientName->setText(Json::text(member, QStringLiteral("ClientName")));
    ui->allIntegral->setText(
        Common::formatNumberByDigit(member.value(QStringLiteral("TotalPoints")).toDouble(), 0));
    ui->scanClient->setText(Json::text(member, QStringLiteral("ClientCode")));
    const double pre = Json::number(member, QStringLiteral("PreAmt"));
    if (pre < 0) {
        ui->lbl_balance_title->setText(QStringLiteral("欠款"));
        ui->lbl_balance->setText(Common::formatNumber(-pre));
        ui->lblBalanceType->setText(QStringLiteral("2"));
    } else {
        ui->lbl_balance_title->setText(QStringLiteral("余额"));
        ui->lbl_balance->setText(Common::formatNumber(pre));
        ui->lblBalanceType->setText(QStringLiteral("1"));
    }
    if (birthday) {
        QString today;
        if (Json::number(member, QStringLiteral("BirthType")) == 0) {
            today = QDate::currentDate().toString(QStringLiteral("M-d"));
        } else {
            auto *lunar = new SolarToLunar(this);
            today = lunar->todayLunarText();
            lunar->deleteLater();
        }
        if (Json::text(member, QStringLiteral("ClientBirth")) == today)
            ui->clientWarn->show();
    }
    refreshMemberLayout();
}

void AddSaleReturnBySale::queryClientInfo()
{
    const QJsonObject request =
        ServerRequest::make({{QStringLiteral("ClientId"), clientId}},
                            ServerRequest::WithAppId | ServerRequest::WithSobState);
    const ServerReply reply =
        HttpClient::post(QStringLiteral("ClientInfo/QueryClientInfo"), request);
    if (!reply.transport || !reply.ok) {
        qDebug() << "查询客户信息失败，原因：" << reply.message;
        Common::banner(3, reply.message, this);
        return;
    }
    QJsonObject record = SelectClientCheckOut::clientRecord(
        reply.dataObject().value(QStringLiteral("ClientInfoList")).toArray().at(0).toObject());
    record.remove(QStringLiteral("BalanceAmt"));
    isOpenMicro = int(Json::number(record, QStringLiteral("IsOpenMicro")));
    showMember(record, true);
}

void AddSaleReturnBySale::clearMember()
{
    ui->clientName->setText(QStringLiteral("来宾"));
    clientDiscountRate = 100;
    ui->integral->clear();
    ui->allIntegral->clear();
    clientId.clear();
    boundClient = QJsonObject();
    isOpenMicro = 0;
    ui->scanClient->clear();
    ui->clientWarn->hide();
    ui->lblBalanceType->setText(QStringLiteral("1"));
    ui->lbl_balance->clear();
    ui->lbl_balance_title->setText(QStringLiteral("余额"));
}

QJsonObject AddSaleReturnBySale::queryClientByKey(const QString &clientKey, const QString &id)
{
    const ServerReply reply =
        HttpClient::post(QStringLiteral("ClientInfo/QueryClientInfo"),
                         ServerRequest::make({{QStringLiteral("ClientKey"), clientKey},
                                              {QStringLiteral("ClientId"), id}},
                                             ServerRequest::WithAppId));
    if (!reply.ok) {
        qDebug() << "会员查询失败:" << reply.message;
        return Json::answer(false, reply.message);
    }
    QJsonArray members;
    for (const QJsonValue &v : reply.dataObject().value(QStringLiteral("ClientInfoList")).toArray())
        members.append(SelectClientCheckOut::clientRecord(v.toObject()));
    QJsonObject result = Json::answer(true, reply.message);
    result.insert(QStringLiteral("Data"), members);
    return result;
}

void AddSaleReturnBySale::on_scanClient_textEdited(const QString &text)
{
    if (!HttpClient::getNetIsConnection(1) || !text.trimmed().isEmpty())
        return;
    ui->scanBarcodeOrBillNo->clear();
    hideFullReductionBadge();
    fullReduAmt = 0;
    showRateEntry(true);
    if (isRelate)
        clearLines();
    clientId.clear();
    boundClient = QJsonObject();
    isOpenMicro = 0;
    ui->clientName->setText(QStringLiteral("来宾"));
    ui->integral->clear();
    ui->allIntegral->clear();
    ui->clientWarn->hide();
    ui->lbl_balance->clear();
    ui->lbl_balance_title->setText(QStringLiteral("余额"));
    ui->lblBalanceType->setText(QStringLiteral("1"));
    refreshMemberLayout();
    if (clientDiscountRate != 100) {
        for (int row = 0; row < lineCount; ++row) {
            if (!ReturnRules::cellText(returnModel, row, Col::ProductId).isEmpty())
                ReturnRules::setCell(returnModel, row, Col::DiscountRate,
                                     Common::formatNumber(100));
        }
    }
    clientDiscountRate = 100;
}

void AddSaleReturnBySale::noClientTip()
{
    ui->scanClient->clear();
    on_scanClient_textEdited(QString());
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
    const QJsonObject m = *member;
    showMember(m, false);
    const QJsonObject request = ServerRequest::make(
        {{QStringLiteral("SearchKey"), Json::text(m, QStringLiteral("ClientId"))}},
        ServerRequest::WithUser | ServerRequest::WithDevice);
    QJsonObject record = m;
    fillDataBySale(
        HttpClient::HttpRequest(ActionURL::api(QStringLiteral("Sale/QuerySaleListForMobileReturn")),
                                QString(), ServerRequest::body(request))
            .message,
        2, &record);
}

// ---- the member input, the member list and binding a member without a sale

void AddSaleReturnBySale::on_scanClient_returnPressed() {}

void AddSaleReturnBySale::fillClientInfo(QJsonObject *) {}

void AddSaleReturnBySale::on_clientName_clicked() {}

void AddSaleReturnBySale::slot_rechoseclient() {}
