#include "Client/clientinfo.h"

#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "popupframe.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClientInfo::ClientInfo(const QString &clientId, QWidget *parent)
    : QWidget(parent), m_clientId(clientId)
{
    setObjectName(QStringLiteral("ClientInfo"));
    const PopupFrame frame = PopupFrame::build(
        this, QStringLiteral("cardBox"), QStringLiteral("cardTitle"), QStringLiteral("会员信息"),
        QSize(460, 360),
        QStringLiteral("QLabel#cardDetails{color:#434350;font-size:16px;}"
                       "QPushButton#pb_rechose{background:%1;color:#fff;border:none;"
                       "border-radius:4px;font-size:16px;}"));
    QWidget *box = frame.box;
    QVBoxLayout *layout = frame.layout;

    m_details = new QLabel(box);
    m_details->setObjectName(QStringLiteral("cardDetails"));
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_details->setContentsMargins(24, 16, 24, 0);
    layout->addWidget(m_details, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    auto *rechose = new QPushButton(QStringLiteral("重新选择"), box);
    rechose->setObjectName(QStringLiteral("pb_rechose"));
    rechose->setFixedSize(140, 40);
    rechose->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(rechose);
    layout->addLayout(buttons);

    const ServerReply reply =
        HttpClient::post(QStringLiteral("ClientInfo/QueryClientInfo"),
                         ServerRequest::make({{QStringLiteral("ClientKey"), QString()},
                                              {QStringLiteral("ClientId"), clientId}},
                                             ServerRequest::WithAppId));
    const QJsonArray found = reply.dataObject().value(QStringLiteral("ClientInfoList")).toArray();
    if (!reply.ok || found.isEmpty()) {
        m_details->setText(QStringLiteral("获取会员信息失败"));
    } else {
        const QJsonObject m = found.first().toObject();
        const double preAmt = Json::number(m, QStringLiteral("preamt"));
        m_details->setText(
            QStringLiteral("姓名：%1\n卡号：%2\n电话：%3\n等级：%4（折扣 %5%）\n积分：%6\n%7：%8")
                .arg(Json::text(m, QStringLiteral("clientname")),
                     Json::text(m, QStringLiteral("clientcode")),
                     Json::text(m, QStringLiteral("clienttel")),
                     Json::text(m, QStringLiteral("rankname")),
                     Json::text(m, QStringLiteral("discountrate")),
                     Json::text(m, QStringLiteral("totalpoints")),
                     preAmt < 0 ? QStringLiteral("欠款") : QStringLiteral("余额"),
                     Common::formatNumber(preAmt < 0 ? -preAmt : preAmt)));
    }
    QMetaObject::connectSlotsByName(this);
    setFocusPolicy(Qt::StrongFocus);
}

void ClientInfo::on_pb_rechose_clicked()
{
    hide();
    emit signal_rechose();
}

void ClientInfo::on_pb_close_clicked()
{
    if (QWidget *opener = parentWidget()) {
        if (auto *scan = opener->findChild<QLineEdit *>(QStringLiteral("scanBarcode")))
            scan->setFocus(Qt::OtherFocusReason);
    }
    hide();
    deleteLater();
}

void ClientInfo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        on_pb_close_clicked();
    event->accept();
}
