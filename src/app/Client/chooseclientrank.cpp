/*
 * Lays a dark layer over the opener and lists the server's levels in a table, loaded once while
 * the picker is constructed. Table row and index in m_levels are the same number, and that is how
 * a clicked or selected row becomes a level again. A click and Return both end in chooseItem,
 * which sends the level at most once and then lets the picker go. Escape leaves without a signal,
 * so the opener keeps the level it had.
 */
#include "Client/chooseclientrank.h"

#include "Client/clientrules.h"
#include "Client/clientstyle.h"

#include "HttpClient.h"
#include "PopupKit.h"
#include "Theme.h"
#include "api/MemberApi.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtDebug>

namespace {

using formparts::make;

const QString kImages = QStringLiteral(":/images/resource/images/");
constexpr int kTableWidth = 600;

} // namespace

// The table needs its columns before loadLevels fills it, and the layer is sized before the panel
// is centred. The query runs here, so the levels are in place before the opener shows the picker.
ChooseClientRank::ChooseClientRank(QWidget *parent, const QString &rankId)
    : QWidget(parent), m_rankId(rankId)
{
    buildForm();
    const QSize area = parent ? parent->size() : QSize(1024, 768);
    resize(area);
    m_mainForm->resize(area);
    // Centres the fixed panel: on 1024 x 768 it lands at (211, 208). The halves are rounded down.
    m_content->move((area.width() - 601) / 2, (area.height() - 351) / 2);
    setUpTable();
    connect(m_table, &QTableWidget::cellClicked, this, &ChooseClientRank::chooseItem);
    loadLevels();
}

void ChooseClientRank::focusList()
{
    // Works although the table's policy is NoFocus: that policy bars focus by click and Tab, not a
    // direct setFocus.
    m_table->setFocus(Qt::OtherFocusReason);
}

void ChooseClientRank::buildForm()
{
    setObjectName(QStringLiteral("ChooseClientRank"));
    resize(1024, 768);
    m_mainForm = Popup::layer(this, "mainForm");
    m_content = make<QWidget>(m_mainForm, "content_area");
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setFixedSize(601, 351);

    auto *title = make<QWidget>(m_content, "widget");
    title->setAttribute(Qt::WA_StyledBackground, true);
    title->setGeometry(0, 0, 601, 45);
    auto *label = make<QLabel>(title, "label");
    label->setText(QStringLiteral("选择会员等级"));
    label->setGeometry(15, 0, 300, 45);
    auto *close = make<QPushButton>(title, "pbclose");
    close->setGeometry(560, 7, 31, 31);
    close->setFlat(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    // The cross only hides the picker; its opener decides what becomes of it.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto *header = make<QWidget>(m_content, "widget_4");
    header->setAttribute(Qt::WA_StyledBackground, true);
    header->setGeometry(0, 45, 601, 40);
    // The headings are plain labels above the table, whose own header is hidden. Each starts where
    // the one before ends (0, 229, 498) and together they span 229 + 269 + 102 = 600, the table's
    // width.
    const struct
    {
        const char *name;
        const char *text;
        QRect at;
    } columns[] = {{"label_2", "会员等级", QRect(0, 0, 229, 40)},
                   {"label_3", "折扣(%）", QRect(229, 0, 269, 40)},
                   {"label_4", "选择", QRect(498, 0, 102, 40)}};
    for (const auto &c : columns) {
        auto *l = make<QLabel>(header, c.name);
        l->setText(QString::fromUtf8(c.text));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(c.at);
    }

    m_table = make<QTableWidget>(m_content, "tbrank");
    m_table->setGeometry(0, 85, kTableWidth, 265);

    // The rules select by object name, so renaming a widget above silently drops its look. Colour
    // and picture are filled in by one arg call with several values, so a percent sign inside one
    // value is not taken for a placeholder.
    m_content->setStyleSheet(
        QStringLiteral("#content_area{background:#fff;border-radius:6px;}"
                       "#widget{background:%1;border-top-left-radius:6px;"
                       "border-top-right-radius:6px;}"
                       "#widget_4{background:%1;border-top:1px solid rgba(255,255,255,0.3);}"
                       "#label,#label_2,#label_3,#label_4{color:#fff;font:16px \"微软雅黑\";}"
                       "#pbclose{border:0px;background:url(%2%3) center no-repeat;}")
            .arg(ClientStyle::barColour(), kImages, Theme::current().closePicture));
}

void ChooseClientRank::setUpTable()
{
    QTableWidget *t = m_table;
    t->setFont(QFont(QStringLiteral("微软雅黑")));
    t->setColumnCount(3);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    // With rows of 40 and a table height of 265, six levels show in full and a seventh in part;
    // longer lists scroll.
    t->verticalHeader()->setDefaultSectionSize(40);
    // Whole rows are selected, one at a time, so the first selected item is enough to tell the row
    // when Return is pressed.
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->setIconSize(QSize(28, 28));
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chosen level is written in the single store's blue in both editions.
    t->setStyleSheet(
        QStringLiteral(
            "QTableWidget{font:14px \"微软雅黑\";color:#7d7d7d;background:#fff;border:0px;}"
            "QTableWidget::item{border-bottom:1px solid #d7d7d7;}"
            "QTableWidget::item:selected{color:%1;background:#D5E5F4;}")
            .arg(Theme::forEdition(false).primary));
    t->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:#ffffff;width:8px;border:none;}"
        "QScrollBar::handle:vertical{background:#c8c8c8;border-radius:4px;min-height:40px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
}

void ChooseClientRank::loadLevels()
{
    const MemberApi::Ranks reply = MemberApi::ranks();
    // A failed query leaves the list empty, and the picker still opens and can be closed.
    if (!reply.ok) {
        qWarning().noquote() << "获取会员等级信息失败" << reply.message;
        return;
    }
    // The order must stay as received: chooseItem looks a level up by its row, so sorting the
    // table alone would hand back the wrong one.
    m_levels = reply.ranks;
    if (m_levels.isEmpty())
        return;

    QTableWidget *t = m_table;
    t->setFocus(Qt::OtherFocusReason);
    t->setRowCount(m_levels.size());
    // The widths depend on the number of levels, so they are worked out only now. The loop below
    // reads three of them with at(), which requires that many.
    const QVector<int> widths = ClientRules::rankColumnWidths(m_levels.size(), t->width());
    for (int c = 0; c < 3; ++c)
        t->setColumnWidth(c, widths.at(c));
    for (int r = 0; r < m_levels.size(); ++r) {
        const MemberApi::Rank &level = m_levels.at(r);
        auto *name = new QTableWidgetItem(level.name);
        name->setTextAlignment(Qt::AlignCenter);
        t->setItem(r, 0, name);
        // The table shows rateShown, while chooseItem hands back rate; the two texts need not be
        // equal. The items belong to the table once they are set.
        auto *rate = new QTableWidgetItem(level.rateShown);
        rate->setTextAlignment(Qt::AlignCenter);
        t->setItem(r, 1, rate);
        // An empty m_rankId means no level is chosen, so it must not match a level whose own id is
        // empty.
        const bool chosen = !m_rankId.isEmpty() && level.id == m_rankId;
        auto *mark = new QTableWidgetItem(
            QIcon(kImages + (chosen ? QStringLiteral("clientrankchoose.png")
                                    : QStringLiteral("clientranknochoose.png"))),
            QString());
        t->setItem(r, 2, mark);
        if (chosen)
            t->selectRow(r);
    }
    // With no level chosen yet, the first row is selected so that Return has something to take.
    // Its mark stays the unchosen one, since the opener holds no level.
    if (m_rankId.isEmpty())
        t->selectRow(0);
}

void ChooseClientRank::chooseItem(int row, int)
{
    // The picker lives on until the event loop deletes it, so the second click of a double click
    // can still arrive here. The flag makes sure the opener hears one choice only.
    if (m_done)
        return;
    m_done = true;
    // Outside the list: no level.
    const MemberApi::Rank level =
        row >= 0 && row < m_levels.size() ? m_levels.at(row) : MemberApi::Rank();
    // Local copies, because the signal passes pointers to changeable strings: a receiver that
    // writes to them does not alter m_levels.
    QString id = level.id;
    QString name = level.name;
    QString rate = level.rate;
    hide();
    // Only scheduled, so the emit below still runs on a living object. The picker is already
    // hidden when the opener takes the level and moves the focus.
    deleteLater();
    emit chooseRank(&id, &name, &rate);
}

void ChooseClientRank::mousePressEvent(QMouseEvent *)
{
    // A press on the dark layer goes no further.
}

void ChooseClientRank::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // From now on a late click chooses nothing, as chooseItem returns at once.
        m_done = true;
        // The form below takes the keys back; they must not pass to the window under it.
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        hide();
        deleteLater();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The row that is marked; the view's cursor alone (set when it takes the focus)
        // is no choice.
        const QList<QTableWidgetItem *> selected = m_table->selectedItems();
        chooseItem(selected.isEmpty() ? -1 : selected.first()->row(), 0);
    }
    // Each key stops here. Passed on, Return would reach the opener, and the new-member form would
    // save on it.
    event->accept();
}
