// The return screen's frame: building it, its looks by edition, the two modes and the
// switch between them, emptying the table, fitting the inputs to the member panel and leaving.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "Widgets/billreductionrow.h"
#include "SaleReturn/returnmemberpanel.h"
#include "SaleReturn/returnmodebar.h"
#include "Widgets/formparts.h"
#include "Widgets/settlepanel.h"

#include "Print/print.h"
#include "Widgets/laidouttextdelegate.h"
#include "Widgets/tablemodelfactory.h"

#include "APPConstants.h"
#include "Common.h"
#include "JsonRead.h"
#include "Theme.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

using Col = TableModelFactory::ReturnCol;

namespace {

const QString kButtonOn = QStringLiteral(
    "QPushButton {background: #4fa4ea;border-radius: 4px;padding-left: 10px;padding-right: "
    "10px;padding-bottom:3px;color:#FFFFFF;font-size:14px;}QPushButton:hover  { "
    "background-color: #327cc9;color: #EEE;color: #EEE; }");
const QString kButtonOff =
    QStringLiteral("background: #ccc;color:#fff;border-radius: "
                   "4px;padding-left: 10px;padding-right: 10px;font-size:14px;");

bool isChain()
{
    return ShopSettings::current().isChain();
}

QString editionSheetPath()
{
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_AddSaleReturnBySale.qss")
                     : QStringLiteral(":/free/resource/freeres/F_AddSaleReturnBySale.qss");
}

} // namespace

AddSaleReturnBySale::AddSaleReturnBySale(const QString &saleId, QWidget *parent)
    : QWidget(parent), controller(new ReturnController(this)), order(controller->order()),
      figures(controller->figures()), ui(new Ui::AddSaleReturnBySale)
{
    ui->setupUi(this);
    // A line whose promotion the server would not give is still made: the cashier is told.
    connect(controller, &ReturnController::promotionRefused, this, [this](const QString &message) {
        Common::banner(3, message, this);
        focusScan();
    });
    const auto clicked = [this](QPushButton *button, void (AddSaleReturnBySale::*slot)()) {
        connect(button, &QPushButton::clicked, this, slot);
    };
    connect(ui->modeBar, &ReturnModeBar::relateClicked, this,
            &AddSaleReturnBySale::on_relateBill_clicked);
    connect(ui->modeBar, &ReturnModeBar::noRelateClicked, this,
            &AddSaleReturnBySale::on_noRelateBill_clicked);
    clicked(ui->exit_checkout, &AddSaleReturnBySale::on_exit_checkout_clicked);
    clicked(ui->allSelect, &AddSaleReturnBySale::on_allSelect_clicked);
    clicked(ui->batchRemove, &AddSaleReturnBySale::on_batchRemove_clicked);
    clicked(ui->deleteSelectBtn, &AddSaleReturnBySale::on_deleteSelectBtn_clicked);
    connect(ui->reductionRow, &BillReductionRow::modeClicked, this,
            &AddSaleReturnBySale::on_billDiscount_clicked);
    connect(ui->settlePanel, &SettlePanel::settleClicked, this,
            &AddSaleReturnBySale::on_checkoutButton_clicked);
    connect(ui->scanBarcodeOrBillNo, &QLineEdit::returnPressed, this,
            &AddSaleReturnBySale::on_scanBarcodeOrBillNo_returnPressed);
    connect(ui->noCodeCash, &QLineEdit::returnPressed, this,
            &AddSaleReturnBySale::on_noCodeCash_returnPressed);
    connect(ui->scanClient, &QLineEdit::returnPressed, this,
            &AddSaleReturnBySale::on_scanClient_returnPressed);
    connect(ui->scanClient, &QLineEdit::textEdited, this,
            &AddSaleReturnBySale::on_scanClient_textEdited);
    connect(ui->memberPanel, &ReturnMemberPanel::nameClicked, this,
            &AddSaleReturnBySale::on_clientName_clicked);
    initWindow();
    addFillerRows();
    openedSaleId = saleId;
    if (!openedSaleId.isEmpty())
        confirmSelectSaleBill(openedSaleId);
}

AddSaleReturnBySale::~AddSaleReturnBySale()
{
    // A receipt started just before the screen went still prints: the thread goes once
    // its runs are done.
    if (printer) {
        if (printer->isRunning()) {
            connect(printer, &QThread::finished, printer, &QObject::deleteLater);
        } else {
            delete printer;
        }
    }
    delete ui;
    // The table shows the return's lines: it goes before them.
    delete returnModel;
}

void AddSaleReturnBySale::focusScanInput()
{
    ui->scanBarcodeOrBillNo->setFocus(Qt::OtherFocusReason);
}

void AddSaleReturnBySale::initWindow()
{
    loadStyleSheets();
    // The screen lies over the sale screen and its sheet paints all of it white: it is
    // opaque, so that a change on it does not paint the sale screen's widgets beneath it
    // again (their table with them). Its background is then its own to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);

    printer = new Print();
    connect(printer, &Print::noPrinter, this, &AddSaleReturnBySale::slot_noprint);

    if (TillPreferences::current().mainWindowMaximised() && parentWidget()) {
        resize(parentWidget()->size());
        ui->layoutWidget->setGeometry(rect());
    } else if (parentWidget()) {
        resize(1024, 768);
    }

    setUpTable();

    ui->noCodeArea->hide();

    setUpKeys();
    connect(ui->selectedProduct, &QTableView::clicked, this, &AddSaleReturnBySale::tableClick);
    connect(ui->discountRateOrAmt, &QLineEdit::textChanged, this,
            &AddSaleReturnBySale::discountChange);

    lastClickedRow = prevClickedRow = -1;
    ui->selectedProduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    noCodeProductId = Json::text(Common::queryNoCodeProduct(), QStringLiteral("ProductId"));
    Common::setLineEditInputNumber(ui->noCodeCash, 6);

    editSelect = 0;
    ui->deleteSelectBtn->hide();
    for (QPushButton *b : {ui->deleteSelectBtn, ui->allSelect, ui->batchRemove})
        setLineButton(b, false);
    restoreHighlight = false;
    ui->selectedProduct->setSelectionMode(QAbstractItemView::SingleSelection);
    showRefund(UnitPrice());

    ui->reductionRow->showMode(BillReductionRow::Mode::Rate);
    refreshMemberLayout();
    placeReductionRow();
}

void AddSaleReturnBySale::loadStyleSheets()
{
    // A return may be open on this screen: without its sheets it stays usable, only unstyled.
    const QString edition = Theme::readStyleSheet(editionSheetPath());
    setStyleSheet(edition);
    tableSheet =
        Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/style.qss")) + edition +
        QStringLiteral(" QTableView{background-color: #fff;alternate-background-color: #eee;}");
    ui->selectedProduct->setStyleSheet(tableSheet);
}

void AddSaleReturnBySale::setUpTable()
{
    QTableView *view = ui->selectedProduct;
    view->verticalHeader()->setHidden(true);
    view->verticalHeader()->setDefaultSectionSize(41);
    ui->scanBarcodeOrBillNo->setFocus(Qt::OtherFocusReason);
    returnModel = new ReturnTableModel(order.bill(), this);
    controller->setLineWriter(returnModel);
    view->setModel(returnModel);
    LaidOutTextDelegate::install(view);
    for (int row = 0; row < 10; ++row)
        view->setRowHeight(row, 39);
    for (int col = Col::Remark; col < Col::ColumnCount; ++col)
        view->setColumnHidden(col, true);
    view->setColumnHidden(Col::Unit, isChain());
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setStretchLastSection(false);
    setColumnWidths(width());
    view->verticalScrollBar()->setStyleSheet(formparts::verticalScrollBarStyle());
}

void AddSaleReturnBySale::setColumnWidths(int w)
{
    QTableView *view = ui->selectedProduct;
    const bool chain = isChain();
    // Fractions of the screen's width, rounded toward zero; the last column takes the rest.
    const double fractions[] = {0.04, 0.14, chain ? 0.24 : 0.2, 0.06, chain ? 0.12 : 0.1, 0.12,
                                0.12, 0.1};
    for (int col = 0; col < 8; ++col) {
        if (chain && col == Col::Unit)
            continue;
        view->setColumnWidth(col, int(fractions[col] * w));
    }
}

void AddSaleReturnBySale::addFillerRows()
{
    if (!TillPreferences::current().mainWindowMaximised())
        return;
    // The table's height as the stretched layout gives it, before the screen first shows.
    ui->mainLayout->activate();
    const QRect desktop = ScreenInfo::geometry(0);
    const QRect table = ui->selectedProduct->geometry();
    const int n = (desktop.bottom() - desktop.top() + table.bottom() - table.top() - 766) / 41;
    if (n - 10 > 0)
        returnModel->setFillerRows(n);
}

void AddSaleReturnBySale::placeReductionRow()
{
    const int width = ui->memberPanel->isMemberStoreMode() ? 351 : 400;
    ui->reductionRow->setGeometry(10, order.isRelate ? 59 : 115, width, 45);
}

void AddSaleReturnBySale::setLineButton(QWidget *button, bool enabled)
{
    button->setEnabled(enabled);
    // Setting a sheet parses it and polishes and repaints the button again even when the
    // button holds that sheet already, and every scan sets the line buttons.
    const QString &sheet = enabled ? kButtonOn : kButtonOff;
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

// The reduction input back to a rate; `emptyText` also empties it (which recomputes the
// refund).
void AddSaleReturnBySale::showRateEntry(bool emptyText)
{
    order.reductionByAmount = 0;
    ui->reductionRow->showMode(BillReductionRow::Mode::Rate);
    if (emptyText)
        ui->discountRateOrAmt->clear();
}

void AddSaleReturnBySale::showAmountEntry()
{
    order.reductionByAmount = 1;
    ui->reductionRow->showMode(BillReductionRow::Mode::Amount);
}

void AddSaleReturnBySale::hideFullReductionBadge()
{
    ui->settlePanel->hideFullReduction();
}

void AddSaleReturnBySale::showFullReductionBadge(Money amount)
{
    ui->settlePanel->showFullReduction(amount);
}

void AddSaleReturnBySale::focusScan()
{
    ui->scanBarcodeOrBillNo->setFocus(Qt::OtherFocusReason);
}

void AddSaleReturnBySale::on_relateBill_clicked()
{
    switchMode(true);
}

void AddSaleReturnBySale::on_noRelateBill_clicked()
{
    switchMode(false);
}

void AddSaleReturnBySale::switchMode(bool relate)
{
    switch (controller->modeSwitch(relate)) {
    case ReturnController::Step::Locked:
        refuseWhileSaveUnsure();
        return;
    case ReturnController::Step::Ask:
        if (Common::confirm(relate ? QStringLiteral("当前交易未结束，是否切换为关联单据退货？")
                                   : QStringLiteral("当前交易未结束，是否切换为不关联单据退货？"),
                            this) != 1) {
            focusScan();
            return;
        }
        break;
    case ReturnController::Step::Go:
        break;
    default:
        return;
    }
    controller->changeMode(relate);
    ui->modeBar->showMode(relate);
    ui->scanBarcodeOrBillNo->clear();
    ui->scanBarcodeOrBillNo->setPlaceholderText(relate ? QStringLiteral("输入销售单编号")
                                                       : QStringLiteral("扫描条形码"));
    // The loaded sale's full reduction went with the mode.
    if (!relate)
        hideFullReductionBadge();
    clearLines();
    // Against a sale its lines are ticked and removed together; without one a price may
    // be typed and a line is removed on its own.
    ui->noCodeArea->setVisible(!relate);
    placeReductionRow();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->batchRemove), static_cast<QWidget *>(ui->allSelect),
          static_cast<QWidget *>(ui->tipMessage)})
        w->setVisible(relate);
    ui->deleteSelectBtn->setVisible(!relate);
    clearMember();
    refreshMemberLayout();
    focusScan();
    showRateEntry(true);
}

void AddSaleReturnBySale::clearLines()
{
    returnModel->clearLines();
    calTotalAmt();
    for (QPushButton *b : {ui->deleteSelectBtn, ui->allSelect, ui->batchRemove})
        setLineButton(b, false);
    ui->selectedProduct->setCurrentIndex(returnModel->index(0, 0));
    APPConstants::isOrdering = false;
}

void AddSaleReturnBySale::paintEvent(QPaintEvent *)
{
    // What the widget would paint under a style sheet: the sheet's background.
    formparts::paintSheetGround(this);
}

void AddSaleReturnBySale::noProductTip()
{
    ui->scanBarcodeOrBillNo->clear();
}

void AddSaleReturnBySale::slot_noprint()
{
    Common::alert(QStringLiteral("未找到打印机"), this);
}

void AddSaleReturnBySale::on_exit_checkout_clicked()
{
    switch (controller->leaving()) {
    case ReturnController::Step::Locked:
        refuseWhileSaveUnsure();
        return;
    case ReturnController::Step::NoRight:
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        return;
    case ReturnController::Step::Ask:
        if (Common::confirm(QStringLiteral("当前交易未结束，是否退出当前页面？"), this) != 1) {
            setFocus(Qt::OtherFocusReason);
            focusScan();
            return;
        }
        break;
    case ReturnController::Step::Go:
        break;
    default:
        return;
    }
    emit addSaleReturnOver();
    controller->abandon();
    hide();
    emit closed();
    deleteLater();
}

void AddSaleReturnBySale::refreshMemberLayout()
{
    if (ui->memberPanel->setMemberStoreMode(ShopSettings::current().isMemberStore()))
        fitInputsToMemberPanel();
}

void AddSaleReturnBySale::fitInputsToMemberPanel()
{
    // Without stored value the member panel is narrower: the inputs beside it widen.
    const bool memberStore = ui->memberPanel->isMemberStoreMode();
    const int width = memberStore ? 351 : 400;
    ui->checkOutBG1->setFixedWidth(memberStore ? 372 : 421);
    ui->scanArea->setGeometry(10, 3, width, 45);
    ui->noCodeArea->setGeometry(10, 59, width, 45);
    placeReductionRow();
}
