#include "Client/clientinfo.h"

#include "Common.h"
#include "HttpClient.h"
#include "TamberlyAlert.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return QString();
}

} // namespace

ClientInfo::ClientInfo(const QString &clientId, QWidget *parent)
    : QWidget(parent), m_clientId(clientId)
{
    setObjectName(QStringLiteral("ClientInfo"));
    setAttribute(Qt::WA_StyledBackground, true);
    const QString colour = TamberlyDialog::editionColour().name();
    setStyleSheet(QStringLiteral("#ClientInfo{background-color:rgba(0,0,0,0.6);}"));
    if (parent)
        setGeometry(parent->rect());

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("cardBox"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(
        QStringLiteral("#cardBox{background:#ffffff;border-radius:6px;}"
                       "QLabel#cardTitle{background:%1;color:#ffffff;font-size:18px;"
                       "padding-left:16px;border-top-left-radius:6px;}"
                       "QPushButton#pb_close{border:none;color:#ffffff;font-size:22px;"
                       "background:%1;border-top-right-radius:6px;}"
                       "QLabel#cardDetails{color:#434350;font-size:16px;}"
                       "QPushButton#pb_rechose{background:%1;color:#fff;border:none;"
                       "border-radius:4px;font-size:16px;}")
            .arg(colour));
    box->setFixedSize(460, 360);
    box->move(std::max((width() - box->width()) / 2, 0),
              std::max((height() - box->height()) / 2, 0));

    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 16);
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("会员信息"), box);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setFixedHeight(44);
    auto *close = new QPushButton(QStringLiteral("×"), box);
    close->setObjectName(QStringLiteral("pb_close"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setFixedSize(44, 44);
    head->addWidget(title, 1);
    head->addWidget(close);
    layout->addLayout(head);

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
        const double preAmt = m.value(QStringLiteral("preamt")).toVariant().toDouble();
        m_details->setText(
            QStringLiteral("姓名：%1\n卡号：%2\n电话：%3\n等级：%4（折扣 %5%）\n积分：%6\n%7：%8")
                .arg(text(m, "clientname"), text(m, "clientcode"), text(m, "clienttel"),
                     text(m, "rankname"), text(m, "discountrate"), text(m, "totalpoints"),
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
