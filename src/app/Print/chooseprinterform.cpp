/*
 * Shows the print queues in a two-column table, name and mark, and passes the clicked name on
 * through a signal. The constructor lays out the widgets, fills the table with no rows and starts
 * the query; setRows() runs again when the answer comes. Every cell carries its queue's name as
 * user data, so chooseItem() works the same from either column. A choice and the close button both
 * end in deleteLater(), so a form serves one opening and has to be created with new.
 */
#include "Print/chooseprinterform.h"

#include "PopupKit.h"
#include "PrinterDevices.h"
#include "Theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QtDebug>

#include <algorithm>

namespace {

const QSize kPanel(601, 281);
// The two column widths add up to 579, which is the table's 581 less its one-pixel border on the
// left and right.
const int kNameWidth = 526;
const int kMarkWidth = 53;
const int kRowHeight = 40;

// The mark alone in its column, centred in the row.
class MarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The style draws the cell without its icon first, which keeps the selection and
        // alternating row colours, and the icon is then painted over it in the middle. Left to the
        // style, the icon would stand at the side of the cell where decorations go.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Taken from the option before the next line clears it there.
        const QIcon mark = opt.icon;
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget *view = opt.widget;
        // An option may come without a widget; the application's style then draws the cell.
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        mark.paint(painter, opt.rect, Qt::AlignCenter);
    }
};

} // namespace

ChoosePrinterForm::ChoosePrinterForm(const QString &current, QWidget *parent) : QWidget(parent)
{
    buildForm();
    const QSize size = Popup::coveredArea(this, kPanel);
    resize(size);
    mainForm->resize(size);
    Theme::castPanelShadow(mainForm);
    content_area->move(Popup::centred(size, kPanel));
    initTable(current);
    connect(tbprinter, &QTableWidget::cellClicked, this, &ChoosePrinterForm::chooseItem);
    connect(pbclose, &QPushButton::clicked, this, &ChoosePrinterForm::on_pbclose_clicked);
}

void ChoosePrinterForm::buildForm()
{
    setObjectName(QStringLiteral("ChoosePrinterForm"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The rule names this object, so the transparent background does not spread to the child
    // widgets.
    setStyleSheet(QStringLiteral("#ChoosePrinterForm{background:transparent;}"));

    mainForm = Popup::layer(this, "mainForm", QStringLiteral("transparent"));

    content_area = new QWidget(mainForm);
    content_area->setObjectName(QStringLiteral("content_area"));
    content_area->setFixedSize(kPanel);

    widget = Popup::titleBand(content_area, "widget", QRect(0, 0, 600, 45),
                              QStringLiteral("#0087ef"), 6);
    label = Popup::title(widget, "label", QStringLiteral("选择打印机"));
    label->move(15, 13);
    label->adjustSize();
    pbclose =
        Popup::closeButton(widget, "pbclose", QRect(559, 7, 31, 31), QStringLiteral("transparent"));

    widget_2 = new QWidget(content_area);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setAttribute(Qt::WA_StyledBackground, true);
    // Fills the panel below the 45-pixel title bar: 281 - 45 leaves 236. The table starts at 5 and
    // is at most 211 high, so at least 20 pixels stay free beneath it.
    widget_2->setGeometry(1, 45, 598, kPanel.height() - 45);
    widget_2->setStyleSheet(QStringLiteral("#widget_2{background:#ffffff;"
                                           "border-bottom-left-radius:6px;"
                                           "border-bottom-right-radius:6px;}"));

    tbprinter = new QTableWidget(widget_2);
    tbprinter->setObjectName(QStringLiteral("tbprinter"));
}

void ChoosePrinterForm::initTable(const QString &current)
{
    tbprinter->setColumnCount(2);
    tbprinter->horizontalHeader()->hide();
    tbprinter->verticalHeader()->hide();
    tbprinter->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tbprinter->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tbprinter->setColumnWidth(0, kNameWidth);
    tbprinter->setColumnWidth(1, kMarkWidth);
    tbprinter->setAlternatingRowColors(true);
    tbprinter->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbprinter->setSelectionMode(QAbstractItemView::SingleSelection);
    tbprinter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table never takes the keyboard focus, so rows are picked by clicking and not with the
    // arrow keys.
    tbprinter->setFocusPolicy(Qt::NoFocus);
    tbprinter->setShowGrid(false);
    tbprinter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tbprinter->setIconSize(QSize(24, 24));
    // The view does not take ownership of a delegate; having the table as its parent is what gets
    // it deleted.
    tbprinter->setItemDelegateForColumn(1, new MarkDelegate(tbprinter));
    tbprinter->setStyleSheet(QStringLiteral(
        "QTableWidget{border:1px solid #d7d7d7;border-bottom:none;background:#ffffff;"
        "alternate-background-color:rgb(238,238,238);color:#7d7d7d;font-size:14px;"
        "font-family:'微软雅黑','宋体';outline:none;"
        "selection-background-color:#d6e5f4;selection-color:#7d7d7d;}"
        "QTableWidget::item{border-bottom:1px solid #d7d7d7;padding-left:10px;}"));
    // With no names the table has height 0, so nothing of it shows until the answer arrives.
    setRows(QStringList(), current);

    // The print server is asked on a thread of its own: one that does not answer must
    // not hold the window. The rows come with its answer.
    PrintQueue::askPrinters(this, [this, current](const QStringList &names, const QString &why) {
        // The lambda holds its own copy of `current`, because the constructor's argument may be
        // gone by the time the answer comes.
        qDebug().noquote() << "printers" << names.join(QStringLiteral(", ")) << "current" << current
                           << why;
        setRows(names, current);
        // Set before the signal, so a slot that asks isListed() already gets true.
        m_listed = true;
        emit printersListed();
    });
}

void ChoosePrinterForm::setRows(const QStringList &printers, const QString &current)
{
    tbprinter->setRowCount(printers.size());
    // The rows and the table's top border, no bottom border: every row whole and no
    // scroll bar until more rows come than the panel holds; no rows, no table.
    const int rows = int(printers.size());
    // Three rows give 3 * 40 + 1 = 121 and five give 201. Six would need 241 and are held to 211,
    // from where the table scrolls.
    tbprinter->setGeometry(10, 5, 581, rows == 0 ? 0 : std::min(kRowHeight * rows + 1, 211));
    const QIcon marked(QStringLiteral(":/images/resource/images/radiochoose.png"));
    const QIcon unmarked(QStringLiteral(":/images/resource/images/radionochoose.png"));
    for (int i = 0; i < printers.size(); ++i) {
        const QString &name = printers.at(i);
        const QStringList data{name};
        auto *nameItem = new QTableWidgetItem(name);
        nameItem->setData(Qt::UserRole, data);
        tbprinter->setItem(i, 0, nameItem);
        // The queue the page names exactly: a name in another case is another queue.
        auto *markItem = new QTableWidgetItem(name == current ? marked : unmarked, QString());
        markItem->setData(Qt::UserRole, data);
        // setItem() hands the item to the table, which also deletes any item that stood in the
        // cell before.
        tbprinter->setItem(i, 1, markItem);
    }
}

void ChoosePrinterForm::chooseItem(int row, int column)
{
    const QTableWidgetItem *item = tbprinter->item(row, column);
    if (!item)
        return;
    // A local copy, since the signal below passes its address: a receiver has to copy the text
    // during the call and must not be connected through a queue.
    QString name = item->data(Qt::UserRole).toStringList().value(0);
    // The page's parent takes the focus back; a page shown alone keeps it itself.
    QWidget *page = parentWidget();
    QWidget *focus = page && page->parentWidget() ? page->parentWidget() : window();
    focus->setFocus(Qt::OtherFocusReason);
    close();
    // Deletion waits for the event loop, so the form is still alive while the signal on the next
    // line runs. Deleting it directly here would emit from a dead object.
    deleteLater();
    emit choosePrinter(&name);
}

void ChoosePrinterForm::on_pbclose_clicked()
{
    // Leaves without emitting choosePrinter, so the opener is handed no name.
    hide();
    deleteLater();
}

void ChoosePrinterForm::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler ignores a press, and an ignored press travels on to the parent widget.
    event->accept();
}
