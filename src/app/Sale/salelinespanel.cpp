/*
 * Shows the controller's bill in a table and turns clicks, cell changes and the delete button into
 * calls on the controller, which does the pricing and hands back an outcome that is passed on as a
 * signal. The panel is of use only after showBill has set the controller and the model;
 * priceCellEdits comes after that, as it connects to the model. Two remembered row numbers tell a
 * first click from a repeated one, and a remembered field carries the clicked column to the line
 * editor. Edits and removals ask the guard before they start. Blank rows belong to the table model
 * alone, so a row counts as a line only below the bill's own row count.
 */
#include "Sale/salelinespanel.h"

#include "Lines/saleeditproduct.h"
#include "Sale/salecontroller.h"
#include "Sale/saletablemodel.h"
#include "Widgets/formparts.h"
#include "Widgets/laidouttextdelegate.h"
#include "Widgets/linetableview.h"
#include "Widgets/tablemodelfactory.h"

#include "HttpClient.h"
#include "Session.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

using Col = TableModelFactory::SaleCol;

bool isChain()
{
    return ShopSettings::current().isChain();
}

// Rows of 41 px that fill a table `height` high: ceil(height / 41).
int rowsForHeight(double height)
{
    // Rounded up, so a partly visible row counts as a row: 430 / 41 is 10.49 and gives 11.
    return static_cast<int>(std::ceil(height / 41.0));
}

} // namespace

SaleLinesPanel::SaleLinesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("linesPanel"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_table = formparts::make<LineTableView>(this, "selectedProduct");
    m_table->setMinimumSize(1000, 430);
    m_table->setMaximumWidth(1024);
    m_table->setFocusPolicy(Qt::WheelFocus);
    m_table->setAutoFillBackground(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_layout->addWidget(m_table);

    m_delete = formparts::make<QPushButton>(this, "deleteSelectBtn");
    m_delete->setMinimumHeight(30);
    // Pressing the button takes no keyboard focus, so the keys stay with the widget that had them.
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setFont(QFont(QStringLiteral("微软雅黑")));
    m_delete->setText(QStringLiteral("移除商品"));

    connect(m_table, &QAbstractItemView::clicked, this, &SaleLinesPanel::click);
    connect(m_delete, &QPushButton::clicked, this, &SaleLinesPanel::removeCurrentLine);
}

void SaleLinesPanel::showBill(SaleController *controller, double windowWidth)
{
    m_controller = controller;
    QTableView *view = m_table;
    view->verticalHeader()->setDefaultSectionSize(40);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);

    // The 10 is the row count that fillBlankRows and restBlankRows also reckon with, so the three
    // have to change together.
    m_model = new SaleTableModel(TableModelFactory::saleHeaders(),
                                 std::as_const(*controller).order().bill(), 10, this);
    view->setModel(m_model);
    LaidOutTextDelegate::install(view);
    for (int row = 0; row <= 10; ++row)
        view->setRowHeight(row, 41);
    view->verticalHeader()->setHidden(true);
    // Done after setModel, because the header has no sections to hide until it has a model. The
    // columns from FirstKeyColumn on are for the program and not for the cashier.
    for (int col = Col::FirstKeyColumn; col < Col::ColumnCount; ++col)
        view->setColumnHidden(col, true);
    view->setAlternatingRowColors(true);
    view->setStyleSheet(
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}"));
    // The headers' smallest section is fixed at what the style gives now. Left to the
    // header, it is worked out again from the style and the font for every row each
    // time the rows are laid out (a stretched last row lays them all out): on a long
    // bill that was most of a scan.
    view->ensurePolished();
    // The view is polished first, so that the size read here already follows the style sheet set
    // above. Setting the value the header has just reported turns a computed size into a fixed
    // one.
    for (QHeaderView *header : {view->horizontalHeader(), view->verticalHeader()})
        header->setMinimumSectionSize(header->minimumSectionSize());
    setColumnWidths(windowWidth);

    view->verticalScrollBar()->setStyleSheet(formparts::verticalScrollBarStyle());
    view->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal{background:#FFFFFF;padding-top:3px;padding-bottom:3px;"
        "padding-left:20px;padding-right:20px;border:none;height:14px;}"
        "QScrollBar::handle:horizontal{background:#dbdbdb;border-radius:6px;min-width:80px;}"
        "QScrollBar::handle:horizontal:hover{background:#d0d0d0;}"
        "QScrollBar::add-line:horizontal{subcontrol-origin:margin;subcontrol-position:right;"
        "width:20px;background:url(:/images/resource/images/checkout/right.png) no-repeat center;}"
        "QScrollBar::sub-line:horizontal{subcontrol-origin:margin;subcontrol-position:left;"
        "width:20px;background:url(:/images/resource/images/checkout/left.png) no-repeat center;}"
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}"));
}

// Calling this again does not price an edit twice, since a unique connection is made once per
// model. showBill makes a new model, which has to be connected again.
void SaleLinesPanel::priceCellEdits()
{
    connect(m_model.data(), &QAbstractItemModel::dataChanged, this,
            &SaleLinesPanel::tableDataChanged, Qt::UniqueConnection);
}

SaleTableModel *SaleLinesPanel::model() const
{
    return m_model.data();
}

void SaleLinesPanel::setColumnWidths(double windowWidth)
{
    // Hundredths, so that whole widths come out exact before they are cut.
    static const int singleStore[] = {4, 12, 18, 6, 6, 10, 6, 10, 12};
    static const int chain[] = {4, 12, 20, 0, 8, 10, 6, 10, 12};
    QTableView *view = m_table;
    const bool chainEdition = isChain();
    const int *share = chainEdition ? chain : singleStore;
    if (chainEdition)
        view->setColumnHidden(Col::Unit, true);
    // A 13-digit barcode is read whole: its column is never narrower than such a code in
    // the table's font with the cell's margins, a little air and the grid line. The width
    // comes out of the remark column, which stretches.
    view->ensurePolished();
    const QFontMetrics metrics(view->font());
    // Qt's item views leave this margin on each side of a cell's text, hence twice the value in
    // the sum below.
    const int cellMargin =
        view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int barcodeWidth = metrics.horizontalAdvance(QStringLiteral("6921168509256")) +
                             metrics.horizontalAdvance(QLatin1Char('0')) + 2 * cellMargin + 1;
    // The loop stops before the remark column, which is sized separately. In the chain edition the
    // hidden unit column is passed over too.
    for (int col = Col::Ordinal; col < Col::Remark; ++col) {
        if (chainEdition && col == Col::Unit)
            continue;
        // Cut and not rounded: a share of 12 in a window 1280 wide is 153.6 and gives 153, so
        // rounding never makes a column wider than its share.
        int w = static_cast<int>(windowWidth * share[col] / 100.0);
        if (col == Col::BarCode)
            w = std::max(w, barcodeWidth);
        view->setColumnWidth(col, w);
    }
    // The shares add up to the whole window while the table is narrower (margins,
    // frame, scroll bar): the remark column takes what is left instead of its share,
    // so that an empty bill never shows a horizontal scroll bar.
    view->setColumnWidth(Col::Remark, view->horizontalHeader()->minimumSectionSize());
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setStretchLastSection(true);
}

void SaleLinesPanel::fillBlankRows(double tableHeight)
{
    if (!m_model)
        return;
    // A table 820 high takes 20 rows. With 3 lines and a model of 10 rows, 20 - 9 = 11 are added;
    // with 12 lines in 12 rows, 20 - 12 + 1 = 9 are added. Both end at 21, one more than fits.
    const int lines = m_controller->order().bill().rows();
    const int n = rowsForHeight(tableHeight);
    if (n > lines) {
        const int add = lines < 10 ? n - 9 : n - lines + 1;
        // A short bill in a low table gives a negative number: 3 lines and 8 rows that fit make 8
        // - 9 = -1, and nothing is added.
        if (add > 0)
            m_model->insertRows(m_model->rowCount(), add);
    }
}

void SaleLinesPanel::restBlankRows()
{
    // With fewer than ten lines, row 10 and those after it are all blank, so no sale line is taken
    // out. A longer bill is left alone.
    if (m_model && m_controller->order().bill().rows() < 10 && m_model->rowCount() > 10)
        m_model->removeRows(10, m_model->rowCount() - 10);
}

void SaleLinesPanel::setDeleteButtonEnabled(bool enabled)
{
    QPushButton *b = m_delete;
    if (!enabled) {
        b->setEnabled(false);
        b->setStyleSheet(QStringLiteral("background: #ccc;color:#fff;border-radius: 3px;"
                                        "padding-left: 10px;padding-right: 10px;font-size:14px;"));
        return;
    }
    b->setEnabled(true);
    const QString ground = isChain() ? QStringLiteral("#23c499") : QStringLiteral("#4fa4ea");
    const QString hover = isChain() ? QStringLiteral("#239499") : QStringLiteral("#327cc9");
    b->setStyleSheet(QStringLiteral("#deleteSelectBtn{background:%1;border-radius:3px;"
                                    "padding-left:10px;padding-right:10px;padding-bottom:3px;"
                                    "color:#FFFFFF;font-size:14px;}"
                                    "#deleteSelectBtn:hover{background:%2;color:#EEE;}")
                         .arg(ground, hover));
}

void SaleLinesPanel::enableDelete()
{
    if (!m_delete->isEnabled())
        setDeleteButtonEnabled(true);
}

void SaleLinesPanel::setCurrentLine(int row)
{
    if (!m_model)
        return;
    if (row < 0) {
        // Both are needed: clearing the selection leaves the current index in place, and the
        // delete button and editCurrentLine go by the current index.
        m_table->clearSelection();
        m_table->setCurrentIndex(QModelIndex());
        return;
    }
    m_table->setCurrentIndex(m_model->index(row, 0));
}

void SaleLinesPanel::click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    setDeleteButtonEnabled(true);

    // A click repeats when it hits the row of the click before it; the very first
    // click after the window opened never does.
    if (prevClickedRow == -1) {
        // Clicks on rows 2, 2: the first sets only prevClickedRow, the second sets clickedRow to 2
        // as well and counts as repeated. Clicks on 2, 3, 2: the last finds 3 as the row before it
        // and is not repeated.
        prevClickedRow = row;
    } else {
        if (clickedRow != -1)
            prevClickedRow = clickedRow;
        clickedRow = row;
    }
    const bool repeated = clickedRow != -1 && clickedRow == prevClickedRow;

    const bool allowDiscount = m_controller->order().bill().line(row).isAllowDiscount;
    // The rate and price fields open only if the user may change prices and the line allows a
    // discount. Otherwise the editor starts on the count, whichever column was clicked.
    if (Session::current().can(Session::Perm::ModProductPrice) && allowDiscount) {
        if (index.column() == Col::DiscountRate)
            editSelectMode = RateField;
        else if (index.column() == Col::AfterDiscountPrice)
            editSelectMode = PriceField;
        else
            editSelectMode = CountField;
    } else {
        editSelectMode = CountField;
    }

    // A first click only selects the line and remembers the field; the editor waits for the
    // repeated click.
    if (!repeated)
        return;
    // Rows at or past the bill's count are blank ones, so the button enabled above goes grey again
    // after the request for a product.
    if (row < m_controller->order().bill().rows()) {
        editLine(index);
    } else {
        emit blankRowClicked();
        setDeleteButtonEnabled(false);
    }
}

void SaleLinesPanel::editLine(const QModelIndex &index)
{
    if (refused())
        return;
    // An invalid index or a row the controller has no editor line for ends here. The chosen field
    // is used up only once an editor is really opened, so a refused attempt keeps it.
    const std::optional<EditorLine> edited =
        index.isValid() ? m_controller->editorLine(index.row(), editSelectMode) : std::nullopt;
    if (!edited)
        return;
    editSelectMode = DefaultField;

    // The editor covers the whole screen.
    auto *editor = new SaleEditProduct(*edited, window());
    connect(editor, &SaleEditProduct::sendEditProductInfo, this, &SaleLinesPanel::applyEdit);
    connect(editor, &SaleEditProduct::removeProductRow, this, &SaleLinesPanel::removeLine);
    editor->show();
    editor->raise();
}

void SaleLinesPanel::editCurrentLine(EditField field)
{
    editSelectMode = field;
    editLine(m_table->currentIndex());
}

void SaleLinesPanel::applyEdit(const EditedLine &edit)
{
    // Sent before the pricing, so that listeners can act while the bill still has its old figures.
    emit lineEditConfirmed();
    // The editor confirms every value.
    SalePricing::LineEdit e;
    e.row = edit.rowRead ? edit.row : 0;
    e.count = edit.count;
    e.salePrice = edit.salePrice;
    e.discount = edit.rate;
    e.afterPrice = edit.afterPrice;
    e.amount = edit.amount;
    const SalePricing::Outcome out = m_controller->editLine(e);
    // An edit that was not applied is logged and still announced, so receivers of lineEdited have
    // to look at the outcome's applied flag.
    if (!out.applied)
        qWarning().noquote() << "line edit not applied, row:" << edit.row;
    emit lineEdited(out);
}

void SaleLinesPanel::tableDataChanged(const QModelIndex &topLeft, const QModelIndex &)
{
    if (!topLeft.isValid())
        return;
    // Only the top left cell of the changed range is priced. When the controller returns no
    // outcome, no signal is sent.
    const std::optional<SalePricing::Outcome> out =
        m_controller->cellEdited(topLeft.row(), topLeft.column());
    if (out)
        emit cellPriced(*out);
}

void SaleLinesPanel::removeLine(const QString &row)
{
    if (refused())
        return;
    bool ok = false;
    // The row comes as text because the editor's signal delivers it so. Text that is no number, a
    // negative row or one past the last line is logged and removes nothing.
    const int r = row.trimmed().toInt(&ok);
    if (!ok || r < 0 || r >= m_controller->order().bill().rows()) {
        qWarning().noquote() << "no line to remove at" << row;
        return;
    }
    const SalePricing::Outcome out = m_controller->removeLine(r);
    if (out.billEmptied)
        setDeleteButtonEnabled(false);
    // The row number is the one the line had before it went; by now another line may stand there.
    emit lineRemoved(r, out);
}

void SaleLinesPanel::removeCurrentLine()
{
    // Without a network connection the button does nothing at all, and the chosen coupons are not
    // touched either.
    if (!HttpClient::getNetIsConnection(1))
        return;
    const SaleOrder &order = std::as_const(*m_controller).order();
    // With no current line this is -1, which the check below turns away. A line without a product
    // id is not removed from here either.
    const int row = m_table->currentIndex().row();
    if (row >= 0 && row < order.bill().rows() && !order.bill().line(row).productId.isEmpty())
        removeLine(QString::number(row));
    // A bill without goods keeps no coupons.
    if (order.count().isZero())
        m_controller->setChosenCoupons({});
}
