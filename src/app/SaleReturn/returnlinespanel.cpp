// The return lines panel: its widgets and looks, the clicks and ticks of the table, the
// line editor's road, and the products taken back without a sale.

#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/returntablemodel.h"

#include "Lines/elescale.h"
#include "Lines/saleeditproduct.h"
#include "Product/SelectProduct.h"
#include "Widgets/formparts.h"
#include "Widgets/laidouttextdelegate.h"
#include "Widgets/linetableview.h"
#include "Widgets/tablemodelfactory.h"

#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "Theme.h"
#include "api/productrecords.h"
#include "api/returnrecords.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

#include <utility>

using Col = TableModelFactory::ReturnCol;

namespace {

using formparts::make;

// The two looks a line button can have, held as whole sheets so that setLineButton can tell by
// comparing strings which one a button already carries.
const QString kButtonOn = QStringLiteral(
    "QPushButton {background: #4fa4ea;border-radius: 4px;padding-left: 10px;padding-right: "
    "10px;padding-bottom:3px;color:#FFFFFF;font-size:14px;}QPushButton:hover  { "
    "background-color: #327cc9;color: #EEE;color: #EEE; }");
const QString kButtonOff =
    QStringLiteral("background: #ccc;color:#fff;border-radius: "
                   "4px;padding-left: 10px;padding-right: 10px;font-size:14px;");

QPushButton *lineButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = formparts::button(parent, name, text);
    b->setMinimumHeight(30);
    b->setFont(QFont(QStringLiteral("微软雅黑")));
    return b;
}

} // namespace

// `parent` holds the panel in its layout, while `screen` is what the banners, the line editor and
// the product pickers are given. The table has no model and the panel no controller until
// showLinesOf runs, so clicks, scans and line changes have to wait for it.
ReturnLinesPanel::ReturnLinesPanel(QWidget *screen, QWidget *parent)
    : QWidget(parent), m_screen(screen)
{
    setObjectName(QStringLiteral("linesPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    selectedProduct = make<LineTableView>(this, "selectedProduct");
    selectedProduct->setMinimumHeight(430);
    // The table fills its own background (white, as the screen's sheet beneath it): a
    // scan repaints the scroll bars, and a table that let the screen show through would
    // have the screen paint itself again beneath them at every scan.
    selectedProduct->setAutoFillBackground(true);
    selectedProduct->setSelectionBehavior(QAbstractItemView::SelectRows);
    selectedProduct->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(selectedProduct, 1);

    totalBar = formparts::panel(this, "totalBar");
    totalBar->setFixedHeight(36);
    totalLayout = new QHBoxLayout(totalBar);
    totalLayout->setContentsMargins(0, 3, 12, 0);
    totalLayout->setSpacing(8);
    deleteSelectBtn = lineButton(totalBar, "deleteSelectBtn", QStringLiteral("移除商品"));
    allSelect = lineButton(totalBar, "allSelect", QStringLiteral("全选"));
    batchRemove = lineButton(totalBar, "batchRemove", QStringLiteral("批量移除"));
    for (QPushButton *b : {deleteSelectBtn, allSelect, batchRemove})
        totalLayout->addWidget(b);
    tipMessage = make<QLabel>(totalBar, "tipMessage");
    tipMessage->setText(QStringLiteral("(请将无需退货的商品移除)"));
    totalLayout->addWidget(tipMessage);
    totalLayout->addStretch();
    count = make<QLabel>(totalBar, "count");
    count->setText(QStringLiteral("数量(件)："));
    totalLayout->addWidget(count);
    totalCount = make<QLabel>(totalBar, "totalCount");
    totalCount->setMinimumWidth(150);
    totalLayout->addWidget(totalCount);
    total = make<QLabel>(totalBar, "total");
    total->setText(QStringLiteral("合计(元)："));
    totalLayout->addWidget(total);
    totalAmt = make<QLabel>(totalBar, "totalAmt");
    totalAmt->setMinimumWidth(150);
    totalLayout->addWidget(totalAmt);
    layout->addWidget(totalBar);

    // A return starts against a sale, with no line to act on.
    deleteSelectBtn->hide();
    for (QPushButton *b : {deleteSelectBtn, allSelect, batchRemove})
        setLineButton(b, false);
    connect(allSelect, &QPushButton::clicked, this, &ReturnLinesPanel::selectAll);
    connect(deleteSelectBtn, &QPushButton::clicked, this, &ReturnLinesPanel::removeCurrent);
    // Only asks for the removal, and the listener to the signal carries it out. The guard comes
    // first, so the connection is not checked for a press that is refused anyway.
    connect(batchRemove, &QPushButton::clicked, this, [this] {
        if (refused() || !HttpClient::getNetIsConnection(1))
            return;
        emit batchRemoveClicked();
    });
}

// Ties the table to the controller's bill. To be called once: a second call would connect
// `clicked` again, and one click on the ordinal column would then tick a line and untick it.
void ReturnLinesPanel::showLinesOf(ReturnController *controller)
{
    m_controller = controller;
    QTableView *view = selectedProduct;
    view->verticalHeader()->setHidden(true);
    view->verticalHeader()->setDefaultSectionSize(41);
    m_model = new ReturnTableModel(std::as_const(*controller).order().bill(), this);
    view->setModel(m_model);
    LaidOutTextDelegate::install(view);
    // Row heights can be set only for rows the model already has, so this follows setModel. These
    // ten are 39 high; rows added later get the default of 41.
    for (int row = 0; row < 10; ++row)
        view->setRowHeight(row, 39);
    // Every column from Remark on stays in the model but is not shown.
    for (int col = Col::Remark; col < Col::ColumnCount; ++col)
        view->setColumnHidden(col, true);
    view->setColumnHidden(Col::Unit, ShopSettings::current().isChain());
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setStretchLastSection(false);
    view->verticalScrollBar()->setStyleSheet(formparts::verticalScrollBarStyle());
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(view, &QTableView::clicked, this, &ReturnLinesPanel::click);
}

void ReturnLinesPanel::setScanInput(QLineEdit *scanInput)
{
    m_scanInput = scanInput;
}

// `refused` returning true drops the action asked for. It is asked at the start of each action
// that changes the return, and again when an editor or picker answers, as the state may have
// changed while that was open.
void ReturnLinesPanel::setGuard(std::function<bool()> refused)
{
    m_refused = std::move(refused);
}

// Keeps the sheet as the base to which click() adds one highlight rule at a time. Because the rule
// is added to this base and not to the table's present sheet, rules do not pile up. Call it before
// the first click, or the table loses its look at the first tick.
void ReturnLinesPanel::setLook(const QString &editionSheet)
{
    m_tableSheet =
        Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/style.qss")) + editionSheet +
        QStringLiteral(" QTableView{background-color: #fff;alternate-background-color: #eee;}");
    selectedProduct->setStyleSheet(m_tableSheet);
}

// With a width of 1366, column 0 gets int(54.64) = 54 and column 2 gets 273, or 327 in a chain. A
// chain widens columns 2 and 4 by 0.04 and 0.02, together the 0.06 of column 3, so the shares come
// to 0.88 either way.
void ReturnLinesPanel::fitColumns(int screenWidth)
{
    const bool chain = ShopSettings::current().isChain();
    // Fractions of the screen's width, rounded toward zero; the last column takes the rest.
    const double fractions[] = {0.04, 0.14, chain ? 0.24 : 0.2, 0.06, chain ? 0.12 : 0.1, 0.12,
                                0.12, 0.1};
    for (int col = 0; col < 8; ++col) {
        // showLinesOf has hidden this column in a chain, so it needs no width.
        if (chain && col == Col::Unit)
            continue;
        selectedProduct->setColumnWidth(col, int(fractions[col] * screenWidth));
    }
}

// Gives a maximised window enough rows to fill the table. Needs the model, so showLinesOf comes
// first.
void ReturnLinesPanel::fillHeight()
{
    if (!TillPreferences::current().mainWindowMaximised())
        return;
    // The table's height as the stretched layouts give it, before the screen first shows:
    // the screen's layout sizes the panel, the panel's its table.
    if (QLayout *outer = parentWidget() ? parentWidget()->layout() : nullptr)
        outer->activate();
    layout()->activate();
    const QRect desktop = ScreenInfo::geometry(0);
    const QRect table = selectedProduct->geometry();
    // bottom() - top() of a QRect is its height less one. A desktop 1080 high and a table 600 high
    // give (1079 + 599 - 766) / 41 = 22 rows. At 768 and 430 it is (767 + 429 - 766) / 41 = 10,
    // and the model is left as it is.
    const int n = (desktop.bottom() - desktop.top() + table.bottom() - table.top() - 766) / 41;
    if (n - 10 > 0)
        m_model->setFillerRows(n);
}

// Against a sale, lines are ticked and removed together; without one, the current line is removed
// by itself. Only visibility changes here: whether a button can be pressed is set by
// setLineButton.
void ReturnLinesPanel::setRelate(bool relate)
{
    batchRemove->setVisible(relate);
    allSelect->setVisible(relate);
    tipMessage->setVisible(relate);
    deleteSelectBtn->setVisible(!relate);
}

void ReturnLinesPanel::setLineButton(QWidget *button, bool enabled)
{
    button->setEnabled(enabled);
    // Setting a sheet parses it and polishes and repaints the button again even when the
    // button holds that sheet already, and every scan sets the line buttons.
    const QString &sheet = enabled ? kButtonOn : kButtonOff;
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

void ReturnLinesPanel::focusScan()
{
    if (m_scanInput)
        m_scanInput->setFocus(Qt::OtherFocusReason);
}

// ---- the lines shown

void ReturnLinesPanel::showNewLine(int row)
{
    // Only the button of the present mode wakes up. batchRemove is left alone, since it depends on
    // ticks and is set by click() and selectAll().
    setLineButton(m_controller->order().isRelate ? allSelect : deleteSelectBtn, true);
    selectedProduct->setCurrentIndex(m_model->index(row, 0));
    emit linesPriced();
}

// The one place where a change's outcome reaches the cashier: a refusal shows the controller's
// reason, a new price has the sums shown again, and any other kind shows nothing.
void ReturnLinesPanel::showLineChange(const ReturnController::LineChange &change)
{
    if (change.kind == ReturnController::LineChange::Refused)
        Common::banner(2, change.reason, m_screen);
    else if (change.kind == ReturnController::LineChange::Priced)
        emit linesPriced();
}

// `changed` carries the whole line, and the column tells the controller which of its values the
// cashier set.
void ReturnLinesPanel::changeColumn(int row, int column, const Returns::ReturnLine &changed)
{
    if (refused())
        return;
    using Field = ReturnController::Field;
    // Amount is the starting value, so its case below has nothing to assign.
    Field field = Field::Amount;
    switch (column) {
    case Col::ReturnQuantity:
        field = Field::Count;
        break;
    case Col::Price:
        field = Field::Price;
        break;
    case Col::DiscountRate:
        field = Field::Rate;
        break;
    case Col::Amount:
        break;
    default:
        // The cashier changes no other column.
        return;
    }
    showLineChange(m_controller->changeLine(row, changed, field));
}

void ReturnLinesPanel::showSums(const QString &countText, const QString &totalText)
{
    totalAmt->setText(totalText);
    totalCount->setText(countText);
}

void ReturnLinesPanel::clearLines()
{
    // The controller is emptied before the signal, so that whoever answers linesPriced reads a
    // return without lines.
    m_controller->clearLines();
    emit linesPriced();
    showNoLines();
    selectedProduct->setCurrentIndex(m_model->index(0, 0));
}

void ReturnLinesPanel::showNoLines()
{
    for (QPushButton *b : {deleteSelectBtn, allSelect, batchRemove})
        setLineButton(b, false);
}

// Moves to the line below, or from the last line to the one above. `lines` counts `row` itself:
// with 3 lines, row 0 goes to 1 and row 2 goes to 1.
void ReturnLinesPanel::stepOffLine(int row, int lines)
{
    selectedProduct->setCurrentIndex(m_model->index(row == lines - 1 ? lines - 2 : row + 1, 0));
}

// ---- clicks and ticks

void ReturnLinesPanel::click(const QModelIndex &index)
{
    const int row = index.row();
    const int column = index.column();
    const bool relate = m_controller->order().isRelate;
    const Returns::ReturnBill &lines = m_controller->order().bill();
    QTableView *view = selectedProduct;
    // The last click ticked a line and replaced the blue highlight. It is put back before anything
    // else, so that a tick in this click can replace it again.
    if (m_restoreHighlight) {
        view->setStyleSheet(m_tableSheet +
                            QStringLiteral(" QTableView::item:selected:active "
                                           "{background-color:#0086EF; border:none;}"));
        m_restoreHighlight = false;
    }
    // Against a sale, a click on the ordinal column turns the row's tick over. The current cell
    // moves to the tick column of the same row.
    if (relate && row < lines.size() && column == Col::Ordinal) {
        view->setCurrentIndex(m_model->index(row, Col::IsSelect));
        m_controller->setTicked(row, !lines.line(row).ticked);
        // A ticked row keeps its own colour rather than the selection's.
        view->setStyleSheet(
            m_tableSheet +
            (row % 2 == 0
                 ? QStringLiteral(" QTableView::item:selected:active {background-color:#fff; "
                                  "border:none;color:#000}")
                 : QStringLiteral(" QTableView::item:selected:active {background-color:#eee; "
                                  "border:none;color:#000}")));
        // Holds until the next click on the table. The colours set above are those of the plain
        // and the alternate rows in m_tableSheet, so the row looks unselected.
        m_restoreHighlight = true;
        // Asked after the tick is set, so that unticking the last ticked line turns the button
        // off.
        setLineButton(batchRemove, lines.anyTicked());
    }
    if (!relate)
        setLineButton(deleteSelectBtn, row < lines.size());

    // The rows of the last two clicks: the very first click only starts the memory, so a
    // single click never opens the editor.
    if (m_prevClickedRow == -1) {
        m_prevClickedRow = row;
    } else {
        // Clicks on rows 2, 5, 5: the first sets prev = 2, the second last = 5, and the third prev
        // = 5 and last = 5, which opens the editor. No time limit applies between the two clicks.
        if (m_lastClickedRow != -1)
            m_prevClickedRow = m_lastClickedRow;
        m_lastClickedRow = row;
    }

    const bool mayChangePrice = Session::current().can(Session::Perm::ModProductPrice) &&
                                row >= 0 && row < lines.size() && lines.line(row).allowDiscount;
    if (mayChangePrice) {
        // A tick does not open the editor here, but its row has already entered the click memory
        // above.
        if (relate && column == Col::Ordinal)
            return;
        // The number openLine hands to lineToEdit. Without the right to change the price, or on a
        // line that allows no discount, it is 1 whichever column was clicked.
        m_editField = column == Col::DiscountRate ? 2 : column == Col::AfterDiscountPrice ? 3 : 1;
    } else {
        m_editField = 1;
    }
    // Rows below the last line are left out, so two clicks on an empty row open nothing.
    if (row < lines.size() && m_lastClickedRow != -1 && m_prevClickedRow == m_lastClickedRow)
        openLine(index);
}

void ReturnLinesPanel::selectAll()
{
    if (refused())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const Returns::ReturnBill &lines = m_controller->order().bill();
    // Decided once before the loop, because each tick may change the answer. With 2 of 3 lines
    // ticked, the first press ticks all three and the next unticks them all.
    const bool tickAll = !lines.allTicked();
    for (int row = 0; row < lines.size(); ++row)
        m_controller->setTicked(row, tickAll);
    // The size is checked too, so an empty bill leaves the button off whatever allTicked() says of
    // it.
    setLineButton(batchRemove, tickAll && lines.size() > 0);
}

void ReturnLinesPanel::removeCurrent()
{
    if (refused())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    const Returns::ReturnBill &lines = m_controller->order().bill();
    const int row = selectedProduct->currentIndex().row();
    // The current row may be an empty one below the lines, or a line without a product; neither is
    // asked about. The row goes out as text, through the same signal the editor's own removal
    // uses.
    if (row >= 0 && row < lines.size() && !lines.line(row).productId.isEmpty())
        emit removeAsked(QString::number(row));
}

// ---- the line editor

void ReturnLinesPanel::openCurrentLine()
{
    // Set anew, since an earlier click may have left 2 or 3 here.
    m_editField = 1;
    openLine(selectedProduct->currentIndex());
}

void ReturnLinesPanel::openLine(const QModelIndex &index)
{
    if (refused())
        return;
    // The controller decides whether the row can be edited; without a line from it no editor
    // opens.
    const std::optional<EditorLine> line = m_controller->lineToEdit(index.row(), m_editField);
    if (!line)
        return;
    auto *editor = new SaleEditProduct(*line, m_screen);
    connect(editor, &SaleEditProduct::sendEditProductInfo, this, &ReturnLinesPanel::takeEdit);
    connect(editor, &SaleEditProduct::removeProductRow, this, &ReturnLinesPanel::removeAsked);
    editor->show();
    editor->raise();
}

void ReturnLinesPanel::takeEdit(const EditedLine &edit)
{
    if (refused())
        return;
    Returns::LineEdit e;
    e.rowRead = edit.rowRead;
    e.row = edit.row;
    e.count = edit.count;
    e.price = edit.salePrice;
    e.rate = edit.rate;
    e.afterPrice = edit.afterPrice;
    e.amount = edit.amount;
    // An answer for a row that is no line any more changes nothing.
    if (!e.rowRead || e.row < 0 || e.row >= m_controller->order().bill().size()) {
        focusScan();
        return;
    }
    // Column by column, as the cashier's changes: each one that changes what the line
    // shows prices the line again.
    using Field = ReturnController::Field;
    // All four go to the controller, changed or not, and a refusal of one does not stop those
    // after it. The amount comes last, after the values for count, price and rate.
    for (const Field field : {Field::Count, Field::Price, Field::Rate, Field::Amount})
        showLineChange(m_controller->applyEdit(e, field));
    // Sent once after all four fields, even when some were refused.
    emit lineEdited(e.row);
}

// ---- lines without a sale

void ReturnLinesPanel::scanProduct(const QString &text)
{
    showScan(m_controller->scanProduct(text));
}

void ReturnLinesPanel::showScan(const ReturnController::ProductScan &scan)
{
    using Scan = ReturnController::ProductScan;
    switch (scan.kind) {
    // Returns before the timer below, so the input keeps its text while the cashier chooses. The
    // choice then runs through showScan again as One, and the input is cleared after that.
    case Scan::ChooseWeighed:
        // The cashier's choice comes back as the one product a scan found.
        EleScale::choose(scan.products, scan.weighed, m_scanInput, m_screen,
                         [this](const QJsonObject &chosen) {
                             Scan one;
                             one.kind = Scan::One;
                             one.product = ReturnRecords::scannedProduct(chosen);
                             showScan(one);
                         });
        return;
    case Scan::Failed:
        Common::banner(3, QStringLiteral("获取商品信息失败"), m_screen);
        qDebug() << "获取商品信息失败" << scan.message;
        break;
    case Scan::NotFound:
        // The input itself serves as the message, and the timer below clears it half a second
        // later.
        m_scanInput->setText(QStringLiteral("未找到匹配商品;"));
        focusScan();
        break;
    case Scan::One:
        takeProduct(scan.product);
        break;
    case Scan::Several: {
        // The picker gets the scanned text now, before the timer below empties the input. Its
        // answer arrives later and goes straight to takeProduct.
        auto *picker =
            new SelectProduct(scan.products, m_controller->order().clientId, m_scanInput->text(),
                              QStringLiteral("salereturn"), m_screen);
        connect(picker, &SelectProduct::sendProductInfo, this,
                [this](QJsonObject product) { takeProduct(ReturnRecords::lineRecord(product)); });
        picker->show();
        picker->raise();
        picker->focusList();
        break;
    }
    }
    // What was scanned goes from the input a moment later, found or not.
    Clock::singleShot(500, this, [this] {
        if (m_scanInput)
            m_scanInput->clear();
    });
}

// Where a single find, a weighed choice and a picker's choice all end, so the guard is asked here
// and not at the scan. The member's rate is likewise read at this moment, not when the scan was
// made.
void ReturnLinesPanel::takeProduct(const Returns::LineRecord &found)
{
    if (refused())
        return;
    const ReturnController::LineChange change =
        m_controller->addProduct(found, m_controller->memberRate());
    // A new line wakes its button and has the sums shown at once. Otherwise the controller's
    // outcome decides what is shown, and the table moves to the row it names.
    if (change.added) {
        showNewLine(change.row);
    } else {
        showLineChange(change);
        selectedProduct->setCurrentIndex(m_model->index(change.row, 0));
    }
    // Back to the scan input whether the product was added or refused, ready for the next scan.
    focusScan();
}
