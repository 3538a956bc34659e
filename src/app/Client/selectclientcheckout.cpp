#include "selectclientcheckout.h"

#include "Client/clientrecord.h"

#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "TamberlyAlert.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SelectClientCheckOut::SelectClientCheckOut(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectClientCheckOut"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#SelectClientCheckOut{background-color:rgba(0,0,0,90);}"));
    if (parent)
        setGeometry(parent->rect());

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("clientBox"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(
        QStringLiteral(
            "#clientBox{background:#ffffff;border-radius:6px;}"
            "QLabel#clientTitle{background:%1;color:#ffffff;font-size:18px;padding-left:16px;"
            "border-top-left-radius:6px;border-top-right-radius:6px;}"
            "QLineEdit{border:1px solid #d7d7d7;font-size:16px;padding:4px;}"
            "QListWidget{border:1px solid #d7d7d7;font-size:15px;}")
            .arg(TamberlyDialog::editionColour().name()));
    box->setFixedSize(520, 420);
    box->move(std::max((width() - box->width()) / 2, 0),
              std::max((height() - box->height()) / 2, 0));

    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 16);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("选择会员"), box);
    title->setObjectName(QStringLiteral("clientTitle"));
    title->setFixedHeight(44);
    auto *close = new QPushButton(QStringLiteral("×"), box);
    close->setObjectName(QStringLiteral("pb_close"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setFixedSize(44, 44);
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;color:#ffffff;font-size:22px;background:%1;"
                       "border-top-right-radius:6px;}")
            .arg(TamberlyDialog::editionColour().name()));
    head->setSpacing(0);
    head->addWidget(title, 1);
    head->addWidget(close);
    layout->addLayout(head);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("tx_search"));
    m_search->setPlaceholderText(QStringLiteral("卡号/手机号/姓名"));
    m_list = new QListWidget(box);
    m_list->setObjectName(QStringLiteral("clientList"));
    body->addWidget(m_search);
    body->addWidget(m_list, 1);
    layout->addLayout(body, 1);

    connect(m_search, &QLineEdit::returnPressed, this, &SelectClientCheckOut::search);
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(close, &QPushButton::clicked, this, &SelectClientCheckOut::cancel);
}

QJsonObject SelectClientCheckOut::clientRecord(const QJsonObject &m)
{
    return ClientRecord::fromServer(m);
}

void SelectClientCheckOut::search()
{
    const QJsonObject request =
        ServerRequest::make({{QStringLiteral("ClientKey"), m_search->text().trimmed()},
                             {QStringLiteral("ClientId"), QString()}},
                            ServerRequest::WithAppId);
    const ServerReply reply =
        HttpClient::post(QStringLiteral("ClientInfo/QueryClientInfo"), request);
    if (!reply.ok) {
        Common::banner(3, reply.message, this);
        return;
    }
    m_found = reply.dataObject().value(QStringLiteral("ClientInfoList")).toArray();
    m_list->clear();
    for (const QJsonValue &v : m_found) {
        const QJsonObject m = v.toObject();
        m_list->addItem(QStringLiteral("%1  %2  %3  余额 %4")
                            .arg(Json::text(m, QStringLiteral("clientcode")),
                                 Json::text(m, QStringLiteral("clientname")),
                                 Json::text(m, QStringLiteral("clienttel")),
                                 Common::formatNumber(Json::number(m, QStringLiteral("preamt")))));
    }
    if (m_found.size() == 1)
        choose(0);
    else if (m_found.isEmpty())
        Common::banner(2, QStringLiteral("未找到会员"), this);
    else
        m_list->setCurrentRow(0);
}

void SelectClientCheckOut::choose(int index)
{
    if (index < 0 || index >= m_found.size())
        return;
    m_chosen = clientRecord(m_found.at(index).toObject());
    emit sendClientInfo(&m_chosen);
    deleteLater();
}

void SelectClientCheckOut::cancel()
{
    if (parentWidget())
        parentWidget()->setFocus();
    emit cancelSelectClient();
    deleteLater();
}

void SelectClientCheckOut::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_list->hasFocus()) {
        choose(m_list->currentRow());
        return;
    }
    event->accept(); // the dialog behind does not see the picker's keys
}
