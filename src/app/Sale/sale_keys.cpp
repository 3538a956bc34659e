// Shortcut keys, the drop-down menu and the function buttons of the sale screen, and
// what the windows they open hand back (the stock after a return goes to the controller).

#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"
#include "Sale/saletopband.h"
#include "Widgets/settlepanel.h"

#include "Client/addclient.h"
#include "LockScreen.h"
#include "Print/print.h"
#include "Product/queryproduct.h"
#include "Report/salereportform.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "Setting/setupform.h"
#include "Setting/shortcutkeys.h"
#include "Setting/shortcutsform.h"
#include "Shift/usershift.h"
#include "Wizard/newwizardform.h"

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
        isLockScreen && isLocked()) {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept(); // no shortcut of the window fires either
        else if (lockScreen)
            lockScreen->typeIntoPassword(event);
        return true;
    }
    // The shortcut keys (the keypad on a click is its host's). Every event reaches the
    // watched widget too, but for a Tab with which the screen moved the focus itself.
    if (handleShortcutKey(watched, event))
        return true;
    // After a save of unknown outcome the bill's inputs take no typing either.
    if (typesIntoInput(watched, event) && refuseWhileSaveUnsure())
        return true;
    return QWidget::eventFilter(watched, event);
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
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (watched == ui->discountRateOrAmt)
            ui->checkoutButton->setFocus(Qt::OtherFocusReason);
        else if (watched == ui->noCodeCash && ui->noCodeCash->text().isEmpty())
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
        runShortcutAction(action);
    if (lineNavigator)
        lineNavigator->handleKey(key);
}

void Sale::runShortcutAction(int action)
{
    using Col = TableModelFactory::SaleCol;
    const bool bookOpen = Session::current().login().getSobState() == QLatin1String("1");
    QTableView *view = ui->selectedProduct;
    qDebug() << "shortcut" << action;
    switch (action) {
    case 0:
        ui->scanBarcode->setFocus(Qt::ShortcutFocusReason);
        break;
    case 1:
        ui->scanClient->setFocus(Qt::ShortcutFocusReason);
        break;
    case 2:
        ui->noCodeCash->setFocus(Qt::ShortcutFocusReason);
        break;
    case 3:
    case 4:
        ui->linesPanel->editCurrentLine(action == 3 ? SaleLinesPanel::CountField
                                                    : SaleLinesPanel::RateField);
        break;
    case 5: {
        const int row = view->currentIndex().row();
        if (ui->scanClient->hasFocus() || row < 0 ||
            lineModel()->index(row, Col::ProductId).data().toString().isEmpty())
            break;
        ui->linesPanel->removeLine(QString::number(row));
        break;
    }
    case 6:
        if (refuseWhileSaveUnsure())
            break;
        clearSaleBill();
        tellDisplay(DisplayEvent::BillCleared{true});
        if (!order.clientId.isEmpty())
            confirmEmptyClient();
        break;
    case 7:
    case 8:
        if (refuseWhileSaveUnsure())
            break;
        // The button switches the mode over: from amount to rate for 7, the other way
        // for 8.
        order.billDiscountType = action == 7 ? 1 : 0;
        on_billDiscount_clicked();
        break;
    case 9:
        if (bookOpen)
            on_checkoutButton_clicked();
        break;
    case 10:
        if (!isShortCutsFormOpen)
            showShortCutsForm();
        break;
    case 11:
        on_addClient_clicked();
        break;
    case 12:
        on_queryProduct_clicked();
        break;
    case 13:
        on_querySale_clicked();
        break;
    case 14:
        on_goodsNotice_clicked();
        break;
    case 15:
        if (bookOpen)
            on_saleReturn_clicked();
        break;
    case 16:
        if (bookOpen)
            on_guaDan_clicked();
        break;
    case 17:
        if (bookOpen)
            on_quDan_clicked();
        break;
    case 18:
        if (bookOpen)
            on_printLast_clicked();
        break;
    case 19:
        if (bookOpen)
            on_userShift_clicked();
        break;
    case 20:
        on_lockScreen_clicked();
        break;
    case 21:
        openCash_slot();
        break;
    default:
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

void Sale::showShortCutsForm()
{
    isShortCutsFormOpen = true;
    auto *list = new ShortCutsForm(this);
    shortCutsForm = list;
    connect(list, &ShortCutsForm::formIsClose, this, &Sale::shortCutsFormIsClose);
    list->show();
    list->raise();
    list->setFocus(Qt::OtherFocusReason);
}

void Sale::shortCutsFormIsClose()
{
    isShortCutsFormOpen = false;
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

bool Sale::mayOpen(const QString &permission)
{
    if (!HttpClient::getNetIsConnection(1))
        return false;
    if (!permission.isEmpty() && !Session::current().can(permission)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void Sale::on_addClient_clicked()
{
    if (!mayOpen(Session::Perm::AddClient))
        return;
    auto *form = new AddClient(this);
    connect(form, &AddClient::signal_launch, this, &Sale::tellDisplay);
    form->show();
    form->raise();
    form->setFocus(Qt::OtherFocusReason);
}

void Sale::on_queryProduct_clicked()
{
    if (!mayOpen(Session::Perm::QueryProduct))
        return;
    auto *window = new queryproduct(this);
    window->show();
    window->raise();
    window->setFocus(Qt::OtherFocusReason);
}

void Sale::on_querySale_clicked()
{
    if (!mayOpen(Session::Perm::QuerySale))
        return;
    auto *report = new SaleReportForm(this);
    connect(report, &SaleReportForm::closed, this, &Sale::focusScanUnlessCovered);
    report->setFocus(Qt::OtherFocusReason);
    report->show();
    report->raise();
}

void Sale::on_goodsNotice_clicked()
{
    if (mayOpen(Session::Perm::GoodsConfirm))
        openGoodsNotices();
}

void Sale::on_saleReturn_clicked()
{
    if (!mayOpen(Session::Perm::SaleReturn))
        return;
    auto *screen = new AddSaleReturnBySale(QString(), this);
    connect(screen, &AddSaleReturnBySale::signal_returnProInfo, controller,
            &SaleController::restock);
    connect(screen, &AddSaleReturnBySale::closed, this, &Sale::focusScanUnlessCovered);
    screen->setFocus(Qt::OtherFocusReason);
    screen->show();
    screen->raise();
    screen->focusScanInput();
}

bool Sale::mayHandOver()
{
    if (!HttpClient::getNetIsConnection(1))
        return false;
    if (order.saleRowCount > 0) {
        Common::banner(2, QStringLiteral("还有商品未结算，不能交班！"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return mayOpen(Session::Perm::Sale);
}

void Sale::focusScanInput()
{
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

bool Sale::refuseWhileBillOpen()
{
    if (order.saleRowCount <= 0)
        return false;
    Common::banner(2, QStringLiteral("当前交易未结束，不能退出系统！"), this);
    return true;
}

void Sale::on_userShift_clicked()
{
    if (!mayHandOver())
        return;
    // One hand-over window at a time: a second opener brings back the one that is open.
    UserShift *shift = findChild<UserShift *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shift) {
        shift = new UserShift(QStringLiteral("0"), this);
        connect(shift, &UserShift::shiftSuccess, this, &Sale::slot_ShiftSuccess);
        connect(shift, &UserShift::sign_closeEvent, this, &Sale::focusScanUnlessCovered);
    }
    shift->show();
    shift->raise();
    shift->setFocus(Qt::OtherFocusReason);
}

void Sale::on_pb_newwizard_clicked()
{
    if (!mayOpen(QString()))
        return;
    auto *wizard = new NewWizardForm(this);
    connect(wizard, &NewWizardForm::closed, this, &Sale::focusScanUnlessCovered);
    wizard->show();
    wizard->setFocus(Qt::OtherFocusReason);
}

void Sale::on_pbCompanyName_clicked()
{
    // The account tab keeps the focus the window gave it.
    if (mayOpen(QString()))
        openSettings(3);
}

void Sale::on_set_clicked()
{
    if (mayOpen(QString()))
        openSettings(1);
}

SetUpForm *Sale::openSettings(int page)
{
    auto *settings = new SetUpForm(page, this);
    connect(settings, &SetUpForm::signal_adchange2sale, this, &Sale::tellDisplay);
    connect(settings, &SetUpForm::signal_close, this, &Sale::slot_checkoutKeyChange);
    connect(settings, &SetUpForm::signal_close, this, &Sale::focusScanUnlessCovered);
    connect(settings, &SetUpForm::signal_closeSaleTimer, this, &Sale::slot_closeTimer);
    settings->setFocus(Qt::OtherFocusReason);
    settings->show();
    settings->raise();
    return settings;
}

void Sale::on_lockScreen_clicked()
{
    if (isLockScreen || !mayOpen(QString()))
        return;
    isLockScreen = true;
    auto *lock = new LockScreen(this);
    lockScreen = lock;
    connect(lock, &QObject::destroyed, this, &Sale::changeLockScreenState);
    lock->setFocus(Qt::OtherFocusReason);
    lock->show();
    lock->focusPassword();
}

bool Sale::isLocked() const
{
    return lockScreen && lockScreen->locks();
}

void Sale::changeLockScreenState()
{
    isLockScreen = false;
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}
