#include "selectclientcheckout.h"
#include "clock.h"

#include "Client/clientpicker.h"
#include "Client/clientstyle.h"

#include "Common.h"
#include "api/MemberApi.h"
#include "api/clientrecord.h"

#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtDebug>

namespace {

using Col = TableModelFactory::ClientCol;

const QString kNoMatch = QStringLiteral("未找到匹配会员;");
constexpr int kLastBlankRow = 6;

} // namespace

SelectClientCheckOut::SelectClientCheckOut(QWidget *parent) : ListPicker(parent)
{
    setObjectName(QStringLiteral("SelectClientCheckOut"));
    takeParts(ClientPicker::build(this));
    coverOpener(true);
    castPanelShadow();

    // A sheet that cannot be read is logged and the picker goes on unstyled: a bill is
    // open behind it.
    setStyleSheet(ClientStyle::read(ClientStyle::Sheet::Popup));

    ClientPicker::setUpTable(m_table);
    // No row numbers here: the level column keeps room for its name.
    m_table->verticalHeader()->hide();
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            &SelectClientCheckOut::tableDoubleClick);
    watchKeys(DownFromSearch);
    m_search->setFocus(Qt::OtherFocusReason);

    m_model = m_factory.createClientCheckOutModel(8, 5, this);
    m_table->setModel(m_model);
    // The eight blank rows before the opening list is in reach just past the table: no
    // scroll bar for them, it would take the room of the last title.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setColumnHidden(Col::Points, true);
    for (int c = Col::ClientId; c < Col::CheckOutColumnCount; ++c)
        m_table->setColumnHidden(c, true);
    const int w = ClientPicker::kTableWidth;
    m_table->setColumnWidth(Col::CardNumber, static_cast<int>(w * 0.22));
    m_table->setColumnWidth(Col::Name, static_cast<int>(w * 0.14));
    m_table->setColumnWidth(Col::Tel, static_cast<int>(w * 0.21));
    m_table->setColumnWidth(Col::Balance, static_cast<int>(w * 0.12));
    m_table->setColumnWidth(Col::Arrears, static_cast<int>(w * 0.12));

    // Wired by hand: the picker has no close cross for on_close_clicked to find by name.
    wireButtons();
    queryClient(QString());
}

// ---- searching

void SelectClientCheckOut::queryClient(const QString &key)
{
    const MemberApi::Members result = MemberApi::query(key, QString());
    if (!result.ok) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        qWarning().noquote() << "获取会员信息失败" << result.message;
        return;
    }
    const QVector<ClientRecord::Listed> found = ClientRecord::listed(result.records);
    if (found.isEmpty()) {
        m_search->setText(kNoMatch);
        // Cleared a moment later, unless the cashier has begun the next search.
        Clock::singleShot(500, this, [this] {
            if (m_search->text() == kNoMatch)
                noClientTip();
        });
        return;
    }
    fillClientTable(found);
    m_table->setFocus(Qt::OtherFocusReason);
}

void SelectClientCheckOut::fillClientTable(const QVector<ClientRecord::Listed> &members)
{
    m_model->removeRows(0, m_model->rowCount());
    m_members.clear();
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const ClientRecord::Listed &m : members) {
        if (m.stopped)
            continue;
        const int row = m_members.size();
        m_model->insertRow(row);
        m_members.append(m);
        ClientPicker::writeMember(m_model, row, m, true);
    }
    m_count->setText(QString::number(m_members.size()));
    fillBlankRows(m_members.size());
    m_table->setCurrentIndex(m_model->index(0, 0));
}

void SelectClientCheckOut::fillBlankRows(int firstRow)
{
    for (int r = firstRow; r <= kLastBlankRow; ++r) {
        m_model->insertRow(r);
        for (int c = 0; c < Col::CheckOutColumnCount; ++c)
            m_model->setItem(r, c, new QStandardItem(QString()));
    }
}

void SelectClientCheckOut::noClientTip()
{
    m_search->clear();
}

void SelectClientCheckOut::on_pb_Search_clicked()
{
    queryClient(m_search->text());
}

// ---- choosing and cancelling

void SelectClientCheckOut::tableDoubleClick(QModelIndex index)
{
    const int r = index.row();
    if (m_done || r < 0 || r >= m_members.size())
        return;
    QJsonObject chosen = ClientRecord::picked(m_members.at(r));
    m_done = true;
    hide();
    emit sendClientInfo(&chosen);
    deleteLater();
}

void SelectClientCheckOut::on_addClient_clicked()
{
    tableDoubleClick(m_table->currentIndex());
}

void SelectClientCheckOut::on_cancle_btn_clicked()
{
    if (m_done)
        return;
    m_done = true;
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    hide();
    emit cancelSelectClient();
    deleteLater();
}

void SelectClientCheckOut::on_close_clicked()
{
    on_cancle_btn_clicked();
}
