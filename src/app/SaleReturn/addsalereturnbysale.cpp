// The return screen's frame: building it, its looks by edition, the two modes and the
// switch between them, emptying the table, fitting the inputs to the member panel and leaving.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnkeys.h"
#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/returnmemberpanel.h"
#include "SaleReturn/returnmodebar.h"
#include "SaleReturn/returntips.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/formparts.h"
#include "Widgets/settlepanel.h"

#include "Print/print.h"

#include "APPConstants.h"
#include "Common.h"
#include "JsonRead.h"
#include "Theme.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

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
    tips = new ReturnTips(
        controller, ui->discountRateOrAmt, ui->settlePanel, [this] { focusScan(); }, this);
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
    ui->lines->fillHeight();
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
    // The keys watch the inputs and the table: they stop before any of them goes.
    delete keys;
    keys = nullptr;
    // The table shows the return's lines: it goes before them.
    delete ui->lines;
    delete ui;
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
    connect(ui->reductionRow, &BillReductionRow::reductionTyped, this,
            &AddSaleReturnBySale::discountChange);

    noCodeProductId = Json::text(Common::queryNoCodeProduct(), QStringLiteral("ProductId"));
    Common::setLineEditInputNumber(ui->noCodeCash, 6);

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
    ui->lines->setLook(edition);
}

void AddSaleReturnBySale::setUpTable()
{
    ui->scanBarcodeOrBillNo->setFocus(Qt::OtherFocusReason);
    ui->lines->showLinesOf(controller);
    ui->lines->fitColumns(width());
    ui->lines->setScanInput(ui->scanBarcodeOrBillNo);
    ui->lines->setGuard([this] { return refusedByLock(controller->mayChange()); });
    connect(ui->lines, &ReturnLinesPanel::linesPriced, this, &AddSaleReturnBySale::calTotalAmt);
    connect(ui->lines, &ReturnLinesPanel::lineEdited, this, [this](int row) {
        if (tips->afterEdit(row))
            calTotalAmt();
    });
    connect(ui->lines, &ReturnLinesPanel::removeAsked, this,
            &AddSaleReturnBySale::removeSelectedRow);
    connect(ui->lines, &ReturnLinesPanel::batchRemoveClicked, this,
            &AddSaleReturnBySale::removeTicked);
}

void AddSaleReturnBySale::placeReductionRow()
{
    const int width = ui->memberPanel->isMemberStoreMode() ? 351 : 400;
    ui->reductionRow->setGeometry(10, order.isRelate ? 59 : 115, width, 45);
}

// The reduction input back to a rate; `emptyText` also empties it (which recomputes the
// refund).
void AddSaleReturnBySale::showRateEntry(bool emptyText)
{
    controller->setReductionByAmount(0);
    ui->reductionRow->showMode(BillReductionRow::Mode::Rate);
    if (emptyText)
        ui->discountRateOrAmt->clear();
}

void AddSaleReturnBySale::showAmountEntry()
{
    controller->setReductionByAmount(1);
    ui->reductionRow->showMode(BillReductionRow::Mode::Amount);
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
        tellLocked();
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
        ui->settlePanel->hideFullReduction();
    clearLines();
    // Against a sale its lines are ticked and removed together; without one a price may
    // be typed and a line is removed on its own.
    ui->noCodeArea->setVisible(!relate);
    placeReductionRow();
    ui->lines->setRelate(relate);
    clearMember();
    refreshMemberLayout();
    focusScan();
    showRateEntry(true);
}

void AddSaleReturnBySale::clearLines()
{
    ui->lines->clearLines();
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
        tellLocked();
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
