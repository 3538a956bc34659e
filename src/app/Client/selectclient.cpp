/*
 * Lists the members a search has matched in a table over the opener and hands the chosen one back.
 * The constructor builds the form, sets up the table and fills it with the records it was given; a
 * later search goes through queryClient, which refills the same table when the answer holds
 * members. m_members grows in step with the model's rows, so a row number is all that choosing
 * needs. Choosing and cancelling share m_done: whichever comes first sets it, and the other then
 * does nothing.
 */
#include "Client/selectclient.h"
#include "clock.h"

#include "Client/clientpicker.h"
#include "Client/clientrules.h"
#include "Client/clientstyle.h"
#include "Widgets/scanscreen.h"

#include "Common.h"
#include "api/MemberApi.h"
#include "api/clientrecord.h"
#include "settings/shopsettings.h"

#include <QGraphicsDropShadowEffect>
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
using ClientPicker::kTableWidth;

QStandardItem *item(const QString &text)
{
    return new QStandardItem(text);
}

} // namespace

SelectClient::SelectClient(const QJsonArray &members, const QString &text, QWidget *parent)
    : ListPicker(parent), m_searchText(text)
{
    // Comes first, because the table and the search box used below exist only after it.
    buildForm();
    coverOpener(true);
    setStyleSheet(ClientStyle::read(ClientStyle::Sheet::Popup));
    castPanelShadow();

    // Read before setUpTable, which hides either the points or the balance column by it.
    m_memberStore = ShopSettings::current().configInt(QStringLiteral("IsMemberStore"));
    setUpTable();
    // Needs the model that setUpTable has just created, and m_searchText for the marks.
    fill(ClientRecord::listed(members));
    m_search->setText(text);
    // Wired by hand: the picker has no close cross for on_close_clicked to find by name.
    wireButtons();
}

// ---- the form

void SelectClient::buildForm()
{
    setObjectName(QStringLiteral("SelectClient"));
    takeParts(ClientPicker::build(this));
}

void SelectClient::setUpTable()
{
    QTableView *t = m_table;
    ClientPicker::setUpTable(t);
    connect(t, &QAbstractItemView::doubleClicked, this, &SelectClient::tableDoubleClick);
    watchKeys(TabStopsAtAdd);
    t->setFocus(Qt::OtherFocusReason);

    m_model = m_factory.createClientModel(8, 5, this);
    t->setModel(m_model);
    for (int c = Col::FirstKeyColumn; c < Col::ColumnCount; ++c)
        t->setColumnHidden(c, true);
    t->setColumnHidden(m_memberStore != 0 ? Col::Points : Col::Balance, true);
    // The shares set below add up to 0.81 of the table's width, or 0.69 when the balance is
    // hidden; the casts drop fractions of a pixel.
    const int w = kTableWidth;
    t->setColumnWidth(Col::CardNumber, static_cast<int>(w * 0.22));
    t->setColumnWidth(Col::Name, static_cast<int>(w * 0.14));
    t->setColumnWidth(Col::Tel, static_cast<int>(w * 0.21));
    t->setColumnWidth(Col::Balance, static_cast<int>(w * 0.12));
    t->setColumnWidth(Col::Arrears, static_cast<int>(w * 0.12));
}

// ---- the list

void SelectClient::fill(const QVector<ClientRecord::Listed> &members)
{
    // Rows and m_members are emptied together and refilled together; tableDoubleClick relies on
    // row r of the one being entry r of the other.
    m_model->removeRows(0, m_model->rowCount());
    m_members.clear();
    int r = 0;
    for (const ClientRecord::Listed &m : members) {
        // Skipped before r moves on, so no gap is left: of three members with the second stopped,
        // the third gets row 1 and the count reads 2.
        if (m.stopped)
            continue;
        const QString &code = m.code;
        const QString &name = m.name;
        const QString &tel = m.tel;
        m_model->insertRow(r);
        m_members.append(m);
        ClientPicker::writeMember(m_model, r, m, false);
        m_model->setItem(r, Col::ClientCode, item(code));
        m_model->setItem(r, Col::hideClientName, item(name));
        m_model->setItem(r, Col::hideClientTel, item(tel));
        // Shown as rich text for the mark; what they hold is escaped on the way.
        int column = Col::CardNumber;
        // The labels go into consecutive columns from CardNumber on, so the order of this list
        // must match the order of the columns.
        for (const QString &shown : {code, name, tel}) {
            auto *label = new QLabel;
            // The table's own size: made without a parent, the label would keep the larger
            // default font under the picker's sheet, and a phone number outgrew its column.
            label->setFont(m_table->font());
            label->setTextFormat(Qt::RichText);
            label->setStyleSheet(QStringLiteral("QLabel {background: transparent;}"));
            label->setText(Common::HighLightWord(shown, m_searchText));
            label->setContentsMargins(2, 0, 0, 0);
            // The table takes ownership of the label.
            m_table->setIndexWidget(m_model->index(r, column++), label);
        }
        ++r;
    }
    m_count->setText(QString::number(r));
    m_table->setCurrentIndex(m_model->index(0, 0));
}

void SelectClient::queryClient(const QString &key)
{
    // Set before the rows are refilled, because fill marks the hits by it.
    m_searchText = key;
    const MemberApi::Members result = MemberApi::search(key);
    if (!result.ok) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        qWarning().noquote() << "获取会员信息失败" << result.message;
        return;
    }
    const QVector<ClientRecord::Listed> found = ClientRecord::listed(result.records);
    if (found.isEmpty()) {
        // The message stands in the search box itself; the table keeps the rows of the search
        // before.
        m_search->setText(kNoMatch);
        // Cleared a moment later, unless the cashier has begun the next search.
        Clock::singleShot(500, this, [this] {
            if (m_search->text() == kNoMatch)
                noClientTip();
        });
        return;
    }
    fill(found);
    m_table->setFocus(Qt::OtherFocusReason);
}

// ---- choosing

void SelectClient::tableDoubleClick(QModelIndex index)
{
    const int r = index.row();
    // Row -1 comes from on_addClient_clicked when the table has no current cell. m_done stops a
    // second double-click from sending another member while the deletion is still pending.
    if (m_done || r < 0 || r >= m_members.size() || m_members.at(r).id.isEmpty())
        return;
    QJsonObject chosen = ClientRecord::picked(m_members.at(r));
    // Set before the signal goes out, so that a cancel set off by the receiver finds the picker
    // already done.
    m_done = true;
    hide();
    emit sendClientInfo(&chosen);
    deleteLater();
}

void SelectClient::on_addClient_clicked()
{
    tableDoubleClick(m_table->currentIndex());
}

void SelectClient::on_cancle_btn_clicked()
{
    if (m_done)
        return;
    m_done = true;
    ScanScreen::focusUnder(this);
    hide();
    deleteLater();
}

void SelectClient::on_close_clicked()
{
    on_cancle_btn_clicked();
}

void SelectClient::on_pb_Search_clicked()
{
    queryClient(m_search->text());
}

void SelectClient::noClientTip()
{
    m_search->clear();
}
