// Building the sale window and the start of business on it (the order's start, the shop's
// no-code product and the shift start are the controller's and the duties'), the screen's
// connections, the first-login windows and what the screen says of the no-code product.

#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salecontroller.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"
#include "Sale/saletopband.h"
#include "Sale/salewindows.h"

#include "Checkout/savereplay.h"
#include "OnlinePay/orderreplay.h"
#include "Print/receiptengine.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/keptbackground.h"
#include "Widgets/numberkeyboard.h"
#include "Widgets/settlepanel.h"
#include "Widgets/tablemodelfactory.h"
#include "Widgets/windowdrag.h"
#include "os/IdleSync.h"

#include "AppProperty.h"
#include "Common.h"
#include "MainControl.h"
#include "RealTimeUpdateSocket.h"
#include "Session.h"
#include "clock.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtDebug>

Sale::Sale(QWidget *parent)
    : QWidget(parent), ui(new Ui::Sale), controller(new SaleController(this)),
      order(controller->order()), duties(new SaleDuties(this))
{
    customerDisplay = new CustomerDisplay(order, this);
    connect(customerDisplay, &CustomerDisplay::secondScreenCame, this, &Sale::centreOnFirstScreen);
    // The frameless window moves by its top band, but not while it fills the screen.
    WindowDrag::install(this, 100,
                        [] { return !TillPreferences::current().mainWindowMaximised(); });
    ui->setupUi(this);
    windows = new SaleWindows(this, ui->scanBarcode, [this] { return order.bill().rows(); });
    connectForm();
    connectWindows();
    connectDuties();
    // A promotion the server did not give is told where the cashier scans.
    connect(controller, &SaleController::promotionRefused, this, [this](const QString &message) {
        Common::banner(3, message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    });
    setAttribute(Qt::WA_StyledBackground);
    // The rounded panel under the barcode field, new at every scan (the settle panel
    // keeps its own).
    KeptBackground::keep(ui->checkOutBG1);
    IdleSync::keep(this);

    loadStyleSheet();
    qDebug() << "版本: " << ShopSettings::current().edition();

    realTimeSocket = new RealTimeUpdateSocket(this);
    // The keypad exists before "OpenKeyboard" is read: its switch takes its first look
    // from the configuration a moment later.
    numberKeyboard = new NumberKeyboard(this);

    setWindowTitle(AppProperty::AppTitle);
    if (Session::current().login().SOBState.toInt() != 1)
        disableSaleFunctions();

    InitDevice();
    initSettings();
    ui->linesPanel->showBill(controller, width());
    customerDisplay->follow(lineModel());
    connectSignals();
    startTimers();
    placeDisplayWindow();
    const UserLoginInfo &user = Session::current().login();
    Common::insertLogo(QStringLiteral("1"), QStringLiteral("登录"), user.ContactId,
                       user.ContactName, QString());
    resetPanels();
    config();
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    // Before the first scan: the saves the till ended without an answer to.
    saveReplay = new SaveReplay(this);
    connect(saveReplay, &SaveReplay::waitingChanged, this, &Sale::showWaitingSave);
    connect(saveReplay, &SaveReplay::windowClosed, this, &Sale::focusScanUnlessCovered);
    QTimer::singleShot(0, saveReplay, &SaveReplay::start);
    // Beside them, after them: the online orders it ended without an outcome of.
    orderReplay = new OrderReplay(this);
    QTimer::singleShot(0, orderReplay, &OrderReplay::start);
    Clock::singleShot(Clock::delay(1000), this, [this] { slot_FunCheckNocash(); });
}

Sale::~Sale()
{
    // A printer or print system that does not answer must not hold the closing till: the
    // print thread gets a few seconds, then finishes on its own.
    controller->releasePrinter();
    // The customer display's window has no parent: it goes with the window that drives
    // it, before the window's children, which may still tell the display.
    delete customerDisplay;
    customerDisplay = nullptr;
    TillPreferences::current().setMainWindowMaximised(false);
    // The table's model observes the sale's bill, which goes before the window's children.
    delete lineModel();
    delete ui;
}

void Sale::InitDevice()
{
    // The first receipt of the day should cost what the others do.
    ReceiptEngine::prepareInBackground();
    MainControl::current().initTask();
    duties->startShift();
}

void Sale::initSettings()
{
    controller->startOfBusiness();
    noCodeAllowDiscount = true;
    desktop = QApplication::desktop();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    Common::setLineEditInputNumber(ui->noCodeCash, 6);
    Common::setCountLineEditNumber(ui->discountRateOrAmt, 4);

    ui->topBand->showCompanyName(Session::current().login().ContactName);

    for (QWidget *w :
         {static_cast<QWidget *>(ui->scanBarcode), static_cast<QWidget *>(ui->scanClient),
          static_cast<QWidget *>(ui->noCodeCash), static_cast<QWidget *>(ui->discountRateOrAmt),
          static_cast<QWidget *>(ui->selectedProduct)})
        w->installEventFilter(this);

    setWindowTitle(AppProperty::AppTitle);
    if (ShopSettings::current().isChain())
        ui->topBand->showEditionName(AppProperty::AppTitle);
    ui->linesPanel->setDeleteButtonEnabled(false);
    ui->topBand->showHeldBillMark(false);

    ui->settlePanel->showAmount(UnitPrice(), ShopSettings::current().priceDigits());
}

void Sale::connectSignals()
{
    setUpKeypad();
    connectLines();
    connect(ui->reductionRow, &BillReductionRow::reductionTyped, this, &Sale::discountChange);
    connect(ui->reductionRow, &BillReductionRow::reductionRefused, this,
            [this] { Common::banner(2, BillDiscount::refusalText(), this); });
    connect(ui->settlePanel, &SettlePanel::amountChanged, this, &Sale::slot_amtchange);
    connect(controller, &SaleController::noPrinter, this, &Sale::slot_noprint);
}

void Sale::connectForm()
{
    const auto clicked = [this](QPushButton *button, void (Sale::*slot)()) {
        connect(button, &QPushButton::clicked, this, slot);
    };
    connect(ui->reductionRow, &BillReductionRow::modeClicked, this, &Sale::on_billDiscount_clicked);
    clicked(ui->ScanProduct_Key, &Sale::on_ScanProduct_Key_clicked);
    clicked(ui->NoCodeCash_Key, &Sale::on_NoCodeCash_Key_clicked);
    connect(ui->reductionRow, &BillReductionRow::keypadClicked, this,
            &Sale::on_Discount_Key_clicked);
    clicked(ui->Client_Key, &Sale::on_Client_Key_clicked);
    connect(ui->settlePanel, &SettlePanel::settleClicked, this, &Sale::on_checkoutButton_clicked);
    clicked(ui->printLast, &Sale::on_printLast_clicked);
    connect(ui->memberPanel, &MemberPanel::topUpClicked, this, &Sale::on_pb_topup_clicked);
    connect(ui->memberPanel, &MemberPanel::nameClicked, this, &Sale::on_clientName_clicked);
    const auto band = [this](void (SaleTopBand::*signal)(), void (Sale::*slot)()) {
        connect(ui->topBand, signal, this, slot);
    };
    band(&SaleTopBand::closeClicked, &Sale::on_close_clicked);
    band(&SaleTopBand::maximiseClicked, &Sale::on_maximun_clicked);
    band(&SaleTopBand::minimiseClicked, &Sale::on_minimum_clicked);
    band(&SaleTopBand::dropDownClicked, &Sale::on_pbDropDown_clicked);
    band(&SaleTopBand::cashDrawerClicked, &Sale::openCash_slot);
    band(&SaleTopBand::holdClicked, &Sale::on_guaDan_clicked);
    band(&SaleTopBand::retrieveClicked, &Sale::on_quDan_clicked);
    connect(ui->scanBarcode, &QLineEdit::returnPressed, this, &Sale::on_scanBarcode_returnPressed);
    connect(ui->scanBarcode, &QLineEdit::textChanged, this, &Sale::on_scanBarcode_textChanged);
    connect(ui->noCodeCash, &QLineEdit::returnPressed, this, &Sale::on_noCodeCash_returnPressed);
    connect(ui->scanClient, &QLineEdit::returnPressed, this, &Sale::on_scanClient_returnPressed);
    connect(ui->scanClient, &QLineEdit::textEdited, this, &Sale::on_scanClient_textEdited);
}

void Sale::timerShowKeyForm()
{
    if (Session::current().isFirstLogin) {
        windows->openShortcutList();
        windows->openWizard();
        if (showKeyFormTimer)
            showKeyFormTimer->stop();
        return;
    }
    focusScanUnlessCovered();
}

void Sale::slot_FunCheckNocash()
{
    switch (controller->findNoCodeProduct()) {
    case SaleController::NoCodeProduct::Found:
        break;
    case SaleController::NoCodeProduct::DataUnreadable:
        Common::banner(3, QStringLiteral("账套数据读取失败，无码收银暂不可用"), this);
        break;
    case SaleController::NoCodeProduct::Missing:
        Common::alert(QStringLiteral("账套数据中缺少无码商品，系统将清除本地数据并重新登录。"),
                      this);
        controller->dropAccountDataAndRestart();
        break;
    }
}
