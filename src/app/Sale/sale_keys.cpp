// Shortcut keys, the drop-down menu and the function buttons of the sale screen: the keys
// are routed here, the windows the buttons and keys open are the screen's SaleWindows, and
// what those hand back goes where it belongs (the stock after a return to the controller).

#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"
#include "Sale/saletopband.h"
#include "Widgets/settlepanel.h"
#include "Sale/salewindows.h"

#include "Setting/shortcutkeys.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "Validator.h"
#include "Widgets/linenavigator.h"
#include "Widgets/tablemodelfactory.h"
#include "screenchoices.h"
#include "settings/displayadvert.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtDebug>

namespace {

// A key that would change the text of one of the screen's inputs (a shortcut key does
// its own action instead).
bool typesIntoInput(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit *>(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!ShortcutKeys::matching(ShortcutTable::current(), key->key(), key->modifiers()).isEmpty())
        return false;
    return Validator::editsText(key);
}

} // namespace

bool Sale::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing of a locked screen answers keys. A key that reached one of its inputs
    // all the same (the focus moved under the cover) goes to the password instead.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        windows->isLockScreen() && windows->isScreenLocked()) {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept(); // no shortcut of the window fires either
        else
            windows->typeIntoLock(event);
        return true;
    }
    // While a window is modal over the screen, the bill is what that window asks about. A
    // key that reached one of the screen's inputs all the same (typed before the window
    // system gave the keys to the question) is the question's: there a scan's Return
    // answers nothing (ScanGuard), and no scan or shortcut changes the bill under it.
    if (event->type() == QEvent::KeyPress) {
        if (QWidget *modal = modalOverScreen()) {
            QWidget *keys = modal->focusWidget();
            QCoreApplication::sendEvent(keys ? keys : modal, event);
            return true;
        }
    }
    // The shortcut keys (the keypad on a click is its host's). Every event reaches the
    // watched widget too, but for a Tab with which the screen moved the focus itself.
    if (handleShortcutKey(watched, event))
        return true;
    // After a save of unknown outcome the bill's inputs take no typing either.
    if (typesIntoInput(watched, event) && refusedByLock(controller->mayChange()))
        return true;
    return QWidget::eventFilter(watched, event);
}

QWidget *Sale::modalOverScreen() const
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window() || !modal->isVisible())
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    // Window-modal: it blocks the windows it stands over, its parents'.
    for (const QWidget *w = modal->parentWidget(); w; w = w->parentWidget()) {
        if (w->window() == window())
            return modal;
    }
    return nullptr;
}

bool Sale::handleShortcutKey(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    // Tab between the table and the inputs is the screen's own; the widget's Tab would
    // move the focus once more, away from where it was put.
    const bool ownTab = key == Qt::Key_Tab && keyEvent->modifiers() == Qt::NoModifier &&
                        (ui->selectedProduct->hasFocus() || ui->discountRateOrAmt->hasFocus());
    dealShortCutKey(keyEvent);
    // A reduction confirmed with Return is done with: the next scan belongs in the bill
    // (the settle button takes no keys, and the settle key works from the scan line).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (watched == ui->discountRateOrAmt ||
            (watched == ui->noCodeCash && ui->noCodeCash->text().isEmpty()))
            ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    }
    return ownTab;
}

void Sale::dealShortCutKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == 0)
        return;
    // The table is read anew for every key: a key changed in the settings works at once.
    const ShortcutTable table = ShortcutTable::current();
    for (int action : ShortcutKeys::matching(table, key, event->modifiers()))
        runShortcutAction(ShortcutAction(action));
    if (lineNavigator)
        lineNavigator->handleKey(key);
}

void Sale::runShortcutAction(ShortcutAction action)
{
    using Col = TableModelFactory::SaleCol;
    using A = ShortcutAction;
    const bool bookOpen = Session::current().login().getSobState() == QLatin1String("1");
    QTableView *view = ui->selectedProduct;
    qDebug() << "shortcut" << int(action);
    switch (action) {
    case A::ScanInput:
        ui->scanBarcode->setFocus(Qt::ShortcutFocusReason);
        break;
    case A::MemberInput:
        ui->scanClient->setFocus(Qt::ShortcutFocusReason);
        break;
    case A::NoCodeInput:
        ui->noCodeCash->setFocus(Qt::ShortcutFocusReason);
        break;
    case A::LineQuantity:
    case A::LineDiscount:
        ui->linesPanel->editCurrentLine(action == A::LineQuantity ? SaleLinesPanel::CountField
                                                                  : SaleLinesPanel::RateField);
        break;
    case A::DeleteLine: {
        const int row = view->currentIndex().row();
        if (ui->scanClient->hasFocus() || row < 0 ||
            lineModel()->index(row, Col::ProductId).data().toString().isEmpty())
            break;
        ui->linesPanel->removeLine(QString::number(row));
        break;
    }
    case A::ClearBill:
        if (refusedByLock(controller->mayChange()))
            break;
        clearSaleBill();
        tellDisplay(DisplayEvent::BillCleared{true});
        if (!order.clientId.isEmpty())
            confirmEmptyClient();
        break;
    case A::BillDiscountRate:
    case A::BillDiscountAmount:
        openBillReduction(action == A::BillDiscountRate ? BillReductionRow::Mode::Rate
                                                        : BillReductionRow::Mode::Amount);
        break;
    case A::Settle:
        if (bookOpen)
            on_checkoutButton_clicked();
        break;
    case A::ShortcutList:
        windows->openShortcutList();
        break;
    case A::AddMember:
        windows->openAddMember();
        break;
    case A::QueryProduct:
        windows->openQueryProduct();
        break;
    case A::QuerySale:
        windows->openQuerySale();
        break;
    case A::GoodsNotices:
        windows->openGoodsNotices();
        break;
    case A::SaleReturn:
        if (bookOpen)
            windows->openSaleReturn();
        break;
    case A::HoldBill:
        if (bookOpen)
            on_guaDan_clicked();
        break;
    case A::RetrieveBill:
        if (bookOpen)
            on_quDan_clicked();
        break;
    case A::PrintLast:
        if (bookOpen)
            on_printLast_clicked();
        break;
    case A::HandOver:
        if (bookOpen)
            windows->openHandOver();
        break;
    case A::Lock:
        windows->openLock();
        break;
    case A::CashDrawer:
        openCash_slot();
        break;
    }
}

void Sale::config()
{
    // The merchant's advert and keys, read once: a missing advert shows the preset
    // pictures, a damaged key set the default keys.
    const ScreenChoices::Choices choices =
        ScreenChoices::load(Session::current().login().getContactId(),
                            AppProperty::HomeDir + QStringLiteral("/AD/pic"));
    DisplayAdvert &advert = DisplayAdvert::current();
    advert = choices.advert;
    qDebug().noquote() << "广告文件路径：" << advert.kind << advert.pictureFolder
                       << advert.videoFile;
    ShortcutTable::current() = choices.shortcuts;
    slot_checkoutKeyChange();

    // A bill held before the program last ended is still held.
    restoreHeldBillMark();
}

void Sale::on_pbDropDown_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    auto shortcutOf = [](int action) {
        const Shortcut key = ShortcutTable::current().key(action);
        return key.isCleared() ? QKeySequence() : QKeySequence(key.name);
    };
    ui->topBand->popUpMenu(shortcutOf(ShortcutKeys::LockAction),
                           shortcutOf(ShortcutKeys::CashDrawerAction));
}

void Sale::slot_checkoutKeyChange()
{
    ui->settlePanel->showSettleKey(
        ShortcutKeys::caption(ShortcutTable::current().key(ShortcutKeys::SettleAction)));
}

void Sale::connectWindows()
{
    const auto band = [this](void (SaleTopBand::*signal)(), void (SaleWindows::*open)()) {
        connect(ui->topBand, signal, windows, open);
    };
    band(&SaleTopBand::addClientClicked, &SaleWindows::openAddMember);
    band(&SaleTopBand::queryProductClicked, &SaleWindows::openQueryProduct);
    band(&SaleTopBand::querySaleClicked, &SaleWindows::openQuerySale);
    band(&SaleTopBand::goodsNoticeClicked, &SaleWindows::openGoodsNotices);
    band(&SaleTopBand::saleReturnClicked, &SaleWindows::openSaleReturn);
    band(&SaleTopBand::shiftClicked, &SaleWindows::openHandOver);
    band(&SaleTopBand::helpClicked, &SaleWindows::openWizard);
    band(&SaleTopBand::companyNameClicked, &SaleWindows::openAccountSettings);
    band(&SaleTopBand::lockClicked, &SaleWindows::openLock);
    band(&SaleTopBand::settingsClicked, &SaleWindows::openSettings);

    connect(windows, &SaleWindows::windowClosed, this, &Sale::focusScanUnlessCovered);
    connect(windows, &SaleWindows::displayEvent, this, &Sale::tellDisplay);
    connect(windows, &SaleWindows::stockReturned, controller, &SaleController::restock);
    connect(windows, &SaleWindows::handedOver, this, &Sale::slot_ShiftSuccess);
    connect(windows, &SaleWindows::settingsClosed, this, &Sale::slot_checkoutKeyChange);
    connect(windows, &SaleWindows::timersStopAsked, this, &Sale::slot_closeTimer);
    connect(windows, &SaleWindows::noticesOpened, ui->topBand,
            [topBand = ui->topBand] { topBand->showNoticeBadge(QString()); });
    connect(windows, &SaleWindows::noticesRead, ui->topBand, &SaleTopBand::clearNoticeBadge);
    connect(this, &Sale::sig_SendGoodsNotice, windows, &SaleWindows::noticesArrived);
}

bool Sale::mayHandOver()
{
    return windows->mayHandOver();
}

void Sale::focusScanInput()
{
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

bool Sale::refuseWhileBillOpen()
{
    if (order.bill().rows() <= 0)
        return false;
    Common::banner(2, QStringLiteral("当前交易未结束，不能退出系统！"), this);
    return true;
}
