#include "Client/selectclient.h"

#include "KeyBoard/tablemodelfactory.h"

#include "Common.h"
#include "JsonRead.h"
#include "popupframe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Col = TableModelFactory::ClientCol;

} // namespace

SelectClient::SelectClient(const QJsonArray &members, const QString &searchText, QWidget *parent)
    : QWidget(parent), m_members(members)
{
    setObjectName(QStringLiteral("SelectClient"));
    const PopupFrame frame = PopupFrame::build(
        this, QStringLiteral("clientBox"), QStringLiteral("clientTitle"),
        QStringLiteral("选择会员"), QSize(720, 460),
        QStringLiteral("QLabel#searchText{color:#898989;font-size:14px;}"
                       "QTableView{border:1px solid #d7d7d7;font-size:14px;"
                       "selection-background-color:%1;selection-color:#fff;}"
                       "QHeaderView::section{background:#f2f2f2;border:none;"
                       "border-bottom:1px solid #d7d7d7;height:34px;font-size:14px;}"
                       "QPushButton#pb_confirm{background:%1;color:#fff;border:none;"
                       "border-radius:4px;font-size:16px;}"
                       "QPushButton#pb_cancel{background:#fff;color:#434350;"
                       "border:1px solid #d7d7d7;border-radius:4px;font-size:16px;}"));
    QWidget *box = frame.box;
    QVBoxLayout *layout = frame.layout;
    QPushButton *close = frame.close;

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(10);
    auto *found =
        new QLabel(searchText.isEmpty()
                       ? QStringLiteral("全部会员：%1 位").arg(members.size())
                       : QStringLiteral("“%1”匹配到 %2 位会员").arg(searchText).arg(members.size()),
                   box);
    found->setObjectName(QStringLiteral("searchText"));
    body->addWidget(found);

    TableModelFactory factory;
    m_model = factory.createClientModel(0, Col::ColumnCount, this);
    for (const QJsonValue &v : members) {
        const QJsonObject m = v.toObject();
        const double preAmt = Json::number(m, QStringLiteral("PreAmt"));
        QList<QStandardItem *> row;
        for (int c = 0; c < Col::ColumnCount; ++c)
            row << new QStandardItem;
        row[Col::CardNumber]->setText(Json::text(m, QStringLiteral("ClientCode")));
        row[Col::Name]->setText(Json::text(m, QStringLiteral("ClientName")));
        row[Col::Tel]->setText(Json::text(m, QStringLiteral("ClientTel")));
        row[Col::Points]->setText(
            Common::formatNumberByDigit(Json::number(m, QStringLiteral("TotalPoints")), 0));
        row[Col::Balance]->setText(Common::formatNumber(preAmt > 0 ? preAmt : 0));
        row[Col::Arrears]->setText(Common::formatNumber(preAmt < 0 ? -preAmt : 0));
        row[Col::RankName]->setText(Json::text(m, QStringLiteral("RankName")));
        row[Col::ClientId]->setText(Json::text(m, QStringLiteral("ClientId")));
        row[Col::ClientCode]->setText(Json::text(m, QStringLiteral("ClientCode")));
        m_model->appendRow(row);
    }
    m_table = new QTableView(box);
    m_table->setObjectName(QStringLiteral("clientTableView"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(36);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int c = Col::FirstKeyColumn; c < Col::ColumnCount; ++c)
        m_table->setColumnHidden(c, true);
    const int widths[] = {100, 90, 120, 70, 80, 80};
    for (int c = 0; c < 6; ++c)
        m_table->setColumnWidth(c, widths[c]);
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, 0));
    body->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(QStringLiteral("取消"), box);
    cancelButton->setObjectName(QStringLiteral("pb_cancel"));
    cancelButton->setFixedSize(120, 40);
    cancelButton->setFocusPolicy(Qt::NoFocus);
    auto *confirm = new QPushButton(QStringLiteral("确定"), box);
    confirm->setObjectName(QStringLiteral("pb_confirm"));
    confirm->setFixedSize(120, 40);
    confirm->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirm);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { choose(index.row()); });
    connect(confirm, &QPushButton::clicked, this, &SelectClient::confirmChoice);
    connect(cancelButton, &QPushButton::clicked, this, &SelectClient::cancel);
    connect(close, &QPushButton::clicked, this, &SelectClient::cancel);
    setFocusProxy(m_table);
}

void SelectClient::confirmChoice()
{
    choose(m_table->currentIndex().row());
}

void SelectClient::choose(int row)
{
    if (row < 0 || row >= m_members.size()) {
        Common::banner(2, QStringLiteral("请选择会员"), this);
        return;
    }
    m_chosen = m_members.at(row).toObject();
    hide();
    emit sendClientInfo(&m_chosen);
    deleteLater();
}

void SelectClient::cancel()
{
    if (QWidget *opener = parentWidget()) {
        if (auto *scan = opener->findChild<QLineEdit *>(QStringLiteral("scanBarcode")))
            scan->setFocus(Qt::OtherFocusReason);
    }
    hide();
    deleteLater();
}

void SelectClient::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmChoice();
        break;
    default:
        break;
    }
    event->accept(); // the screen behind does not see the picker's keys
}
