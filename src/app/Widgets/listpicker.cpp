/*
 * Gives a picker with a search field, a table and buttons its look, its size over the parent
 * widget and its handling of keys. takeParts has to run first, since the other methods, setUpTable
 * apart, work on the widgets it stores. Key presses on the widgets named in watchKeys pass
 * eventFilter first, which moves the focus; those it and the widgets leave come to keyPressEvent.
 * Buttons and keys end in the same three calls: chooseCurrent, giveUp and searchAgain.
 */
#include "listpicker.h"

#include "Theme.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

// Works on the table it is given and on none of the stored parts, so it does not depend on
// takeParts.
void ListPicker::setUpTable(QTableView *t, int rowHeight)
{
    t->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->setDefaultSectionSize(rowHeight);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setHighlightSections(false);
    t->setStyleSheet(
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}"));
    // The padding of 20px at both ends equals the height of the arrow buttons, so the handle does
    // not run beneath them. Its least height keeps it easy to grab in a long list.
    t->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:#ffffff;width:12px;padding-top:20px;"
        "padding-bottom:20px;border:none;}"
        "QScrollBar::handle:vertical{background:#c8c8c8;border-radius:6px;min-height:80px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"
        "QScrollBar::sub-line:vertical{height:20px;subcontrol-position:top;"
        "subcontrol-origin:margin;image:url(:/images/resource/images/arrowUp.png);}"
        "QScrollBar::add-line:vertical{height:20px;subcontrol-position:bottom;"
        "subcontrol-origin:margin;image:url(:/images/resource/images/arrowDown.png);}"));
}

void ListPicker::takeParts(const Parts &p)
{
    m_mainForm = p.mainForm;
    m_content = p.content;
    m_search = p.search;
    m_searchButton = p.searchButton;
    m_table = p.table;
    m_count = p.count;
    m_add = p.add;
    m_cancel = p.cancel;
}

// The size is read at the call, so a parent resized later needs another call. The panel is centred
// as 602 by 421 but not resized here: over 1024 by 768 it goes to 211, 173.
void ListPicker::coverOpener(bool fixed)
{
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1024, 768);
    if (fixed)
        setFixedSize(area);
    else
        resize(area);
    m_mainForm->resize(area);
    m_content->move((area.width() - 602) / 2, (area.height() - 421) / 2);
}

void ListPicker::castPanelShadow()
{
    Theme::castPanelShadow(m_content);
}

// The rules are read at each key press, by eventFilter and keyPressEvent. The search button is not
// watched, so its keys skip the filter.
void ListPicker::watchKeys(int rules)
{
    m_keyRules = rules;
    for (QWidget *w : {static_cast<QWidget *>(m_table), static_cast<QWidget *>(m_add),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_search)})
        w->installEventFilter(this);
}

// To be called once: a second call would connect each button again, and one click would then act
// twice.
void ListPicker::wireButtons()
{
    connect(m_add, &QPushButton::clicked, this, [this] { chooseCurrent(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { giveUp(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { searchAgain(); });
}

// Return goes by the focus: it gives up on the cancel button, searches in the search field and
// chooses the current line anywhere else.
void ListPicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        giveUp();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_cancel->hasFocus())
            giveUp();
        else if (m_search->hasFocus())
            searchAgain();
        else
            chooseCurrent();
    } else if (key == Qt::Key_Down && (m_keyRules & DownFromSearch) && m_search->hasFocus()) {
        m_table->setFocus(Qt::TabFocusReason);
    }
    // The window below never sees the picker's keys.
    event->accept();
}

bool ListPicker::eventFilter(QObject *watched, QEvent *event)
{
    // The moves below lead to the table or start from it, so without one the event takes its usual
    // way.
    if (event->type() != QEvent::KeyPress || !m_table)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Each move is complete here: passed on, the key would move the focus a second time
    // (or the table's cursor with it).
    if (key == Qt::Key_Tab) {
        if (watched == m_cancel) {
            m_table->setFocus(Qt::TabFocusReason);
            return true;
        }
        // With TabStopsAtAdd, Tab from the search field goes to the add button and stays there;
        // without it, Tab from either follows the usual focus order.
        if (watched == m_table ||
            ((m_keyRules & TabStopsAtAdd) && (watched == m_add || watched == m_search))) {
            m_add->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (key == Qt::Key_Up && watched == m_cancel) {
        m_table->setFocus(Qt::TabFocusReason);
        return true;
    } else if (key == Qt::Key_Down && (watched == m_add || watched == m_cancel)) {
        m_table->setFocus(Qt::TabFocusReason);
        const QAbstractItemModel *model = m_table->model();
        // With no current line the row is -1, so the first line is taken. On the last line, say
        // row 4 of 5, next is 5 and the line stays, though the focus still moves to the table.
        const int next = m_table->currentIndex().row() + 1;
        if (model && next < model->rowCount())
            m_table->setCurrentIndex(model->index(next, 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListPicker::mousePressEvent(QMouseEvent *)
{
    // Clicks on the dark layer stay here.
}
