// Shortcut keys, the drop-down menu and the function buttons of the sale screen. The
// windows these buttons open belong to other parts of the program; until they exist
// their openers only say which window was asked for.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"

#include <QLineEdit>
#include <QPushButton>

bool Sale::eventFilter(QObject *watched, QEvent *event)
{
    // The keypad on a click and the shortcut keys come with the key handling; every
    // event always reaches the watched widget.
    return QWidget::eventFilter(watched, event);
}

void Sale::dealShortCutKey(QKeyEvent *) {}

void Sale::on_pbDropDown_clicked()
{
    QWidget *menu = ui->dropDownMenu;
    menu->adjustSize();
    const QPoint below = ui->pbDropDown->mapToGlobal(QPoint(0, ui->pbDropDown->height()));
    menu->move(below.x() + ui->pbDropDown->width() - menu->width(), below.y());
    menu->show();
}

void Sale::slot_checkoutKeyChange() {}

void Sale::showShortCutsForm()
{
    openWindow(QStringLiteral("ShortCutsForm"));
}

void Sale::shortCutsFormIsClose()
{
    isShortCutsFormOpen = false;
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::on_addClient_clicked()
{
    openWindow(QStringLiteral("AddClient"));
}

void Sale::on_queryProduct_clicked()
{
    openWindow(QStringLiteral("queryproduct"));
}

void Sale::on_querySale_clicked()
{
    openWindow(QStringLiteral("SaleReportForm"));
}

void Sale::on_goodsNotice_clicked()
{
    openWindow(QStringLiteral("GoodsNotices"));
}

void Sale::on_saleReturn_clicked()
{
    openWindow(QStringLiteral("AddSaleReturnBySale"));
}

void Sale::on_userShift_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (saleRowCount > 0) {
        Common::banner(2, QStringLiteral("还有商品未结算，不能交班！"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!Common::isPermByCode(AppProperty::Sale)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    openWindow(QStringLiteral("UserShift"));
}

void Sale::on_pb_newwizard_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    openWindow(QStringLiteral("NewWizardForm"));
}

void Sale::on_pbCompanyName_clicked()
{
    openWindow(QStringLiteral("SetUpForm"));
}

void Sale::on_set_clicked()
{
    openWindow(QStringLiteral("SetUpForm"));
}

void Sale::on_lockScreen_clicked()
{
    openWindow(QStringLiteral("LockScreen"));
}

void Sale::changeLockScreenState()
{
    isLockScreen = false;
}

void Sale::on_ScanProduct_Key_clicked() {}

void Sale::on_NoCodeCash_Key_clicked() {}

void Sale::on_Discount_Key_clicked() {}

void Sale::on_Client_Key_clicked() {}
