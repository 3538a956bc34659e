#include "ClientPayForm.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "popupframe.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

ClientPayForm::ClientPayForm(const QJsonObject &request, QWidget *parent)
    : QWidget(parent), m_request(request)
{
    setObjectName(QStringLiteral("ClientPayForm"));
    const PopupFrame frame = PopupFrame::build(
        this, QStringLiteral("payBox"), QStringLiteral("payTitle"), QStringLiteral("会员充值"),
        QSize(420, 280),
        QStringLiteral("QLabel{font-size:16px;color:#42434e;}"
                       "QLineEdit{border:1px solid #d7d7d7;font-size:18px;padding:4px;}"
                       "QPushButton#Number_confirm{background:%1;color:#ffffff;border:none;"
                       "border-radius:4px;font-size:16px;}"),
        QStringLiteral("rgba(0,0,0,90)"), 20);
    QWidget *box = frame.box;
    QVBoxLayout *layout = frame.layout;

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 12, 24, 0);
    grid->setVerticalSpacing(12);
    auto *name = new QLabel(Json::text(request, QStringLiteral("ClientName")), box);
    name->setObjectName(QStringLiteral("lbl_membername"));
    grid->addWidget(new QLabel(QStringLiteral("会员"), box), 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("余额"), box), 1, 0);
    grid->addWidget(
        new QLabel(Common::formatNumber(Json::number(request, QStringLiteral("Balance"))), box), 1,
        1);
    grid->addWidget(new QLabel(QStringLiteral("充值金额"), box), 2, 0);
    m_amount = new QLineEdit(box);
    m_amount->setObjectName(QStringLiteral("tx_balance"));
    Common::setLineEditInputNumber(m_amount, 9);
    grid->addWidget(m_amount, 2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto *confirm = new QPushButton(QStringLiteral("确定"), box);
    confirm->setObjectName(QStringLiteral("Number_confirm"));
    confirm->setFixedSize(140, 40);
    layout->addWidget(confirm, 0, Qt::AlignHCenter);

    QMetaObject::connectSlotsByName(this);
}

void ClientPayForm::on_Number_confirm_clicked()
{
    if (!HttpClient::getNetIsConnection()) {
        Common::banner(
            2, QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。"),
            this);
        return;
    }
    const double amount = m_amount->text().toDouble();
    if (!(amount > 0)) {
        Common::banner(2, QStringLiteral("请输入充值金额"), this);
        m_amount->setFocus();
        return;
    }
    emit signal_send(5, QJsonObject{{QStringLiteral("save"), amount}, {QStringLiteral("gift"), 0}});
    // Another amount is another top-up.
    if (m_tillBillId.isEmpty() || amount != m_sentAmount) {
        m_tillBillId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_sentAmount = amount;
    }
    const QJsonObject request = ServerRequest::make(
        {{QStringLiteral("ClientId"), m_request.value(QStringLiteral("ClientId")).toString()},
         {QStringLiteral("AmtCurReceive"), amount},
         {QStringLiteral("FavAmt"), 0},
         {QStringLiteral("TopUpType"), 1},
         {QStringLiteral("CreateUserId"), AppProperty::userLoginInfo.UserId},
         {QStringLiteral("TillBillId"), m_tillBillId}});
    const ServerReply reply =
        HttpClient::post(QStringLiteral("ClientInfo/AddClientReceive"), request);
    if (!reply.ok) {
        Common::banner(3,
                       reply.unanswered
                           ? QStringLiteral("网络异常，充值可能已成功，再次充值不会重复充值")
                           : reply.message,
                       this);
        return;
    }
    const QJsonObject data = reply.dataObject();
    emit SaveOver(
        QJsonObject{{QStringLiteral("save"), amount},
                    {QStringLiteral("gift"), 0},
                    {QStringLiteral("id"), data.value(QStringLiteral("ReceiveId"))},
                    {QStringLiteral("state"), 1},
                    {QStringLiteral("Balance"), data.value(QStringLiteral("Balance")).toDouble()}});
    deleteLater();
}

void ClientPayForm::on_pb_close_clicked()
{
    deleteLater();
}

void ClientPayForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        on_pb_close_clicked();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_Number_confirm_clicked();
        break;
    default:
        break;
    }
    event->accept(); // the dialog behind does not see the form's keys
}
