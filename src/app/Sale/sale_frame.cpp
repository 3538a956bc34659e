// The sale window's look and shape: the edition style sheet, maximising and restoring
// (the sale table's column widths and blank rows following), where the window stands, the
// resting state of the panels and the two states of the sale controls.

#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletopband.h"
#include "Sale/salewindows.h"
#include "Widgets/formparts.h"
#include "Widgets/settlepanel.h"
#include "clock.h"

#include "Widgets/keyboard.h"
#include "Widgets/numberkeyboard.h"

#include "Theme.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

bool isChain()
{
    return ShopSettings::current().isChain();
}

} // namespace

QSize Sale::desktopSize() const
{
    // The primary screen: on a till with a customer display the desktop spans both
    // screens, and the sale window belongs on the first.
    const QRect r = ScreenInfo::geometry(0);
    return r.isValid() ? r.size() : QSize(1024, 768);
}

void Sale::centreOnFirstScreen()
{
    const QRect screen = ScreenInfo::geometry(0);
    move(screen.x() + (screen.width() - width()) / 2,
         screen.y() + (screen.height() - height()) / 2);
}

void Sale::loadStyleSheet()
{
    const QString path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_saleStyle.qss")
                                   : QStringLiteral(":/free/resource/freeres/F_saleStyle.qss");
    // A bill may be open later on this window: without its sheet it stays usable, only
    // unstyled.
    setStyleSheet(Theme::readStyleSheet(path));
}

void Sale::on_maximun_clicked()
{
    const int settleWidth = ui->settlePanel->width();
    // The table keeps its blank rows to the bottom of the screen while maximised.
    if (!TillPreferences::current().mainWindowMaximised())
        ui->linesPanel->fillBlankRows(desktopSize().height() - height() +
                                      ui->selectedProduct->height());
    else
        ui->linesPanel->restBlankRows();
    const bool keypadShown = numberKeyboard && numberKeyboard->isVisible();
    const QSize desk = desktopSize();
    auto *keyboard = KeyBoard::shared();

    if (!TillPreferences::current().mainWindowMaximised()) {
        move(0, 0);
        // The window is fixed to the screen itself rather than left to a window manager:
        // tills run without one as often as with one.
        const QSize target = screenSize.isValid() ? screenSize : desk;
        setFixedSize(target);
        ui->selectedProduct->setFixedWidth(desk.width() - 20);
        setLayout(ui->mainLayout);
        TillPreferences::current().setMainWindowMaximised(true);
        ui->linesPanel->setColumnWidths(desk.width());
        ui->topBand->showMaximised(true);
        if (keyboard)
            keyboard->move((desk.width() - keyboard->width()) / 2,
                           desk.height() - keyboard->height() - 15);
    } else {
        // The maximised size is read before the window is fixed back to 1024 x 768.
        screenSize = size();
        setFixedSize(1024, 768);
        TillPreferences::current().setMainWindowMaximised(false);
        centreOnFirstScreen();
        ui->selectedProduct->setFixedWidth(1010);
        ui->linesPanel->setColumnWidths(1024);
        ui->topBand->showMaximised(false);
        if (keyboard)
            keyboard->move(3, 440);
    }

    if (numberKeyboard) {
        // Taken off and put back on, so that it lies above everything at the new size.
        numberKeyboard->setParent(nullptr);
        numberKeyboard->setParent(this);
        numberKeyboard->resizeToParent(this);
    }
    resetPanels();
    // The panels' resting state closes the keypad; one that was open stays open.
    if (numberKeyboard && keypadShown)
        numberKeyboard->show();

    // The settle button covers its panel again once the panel has its new size.
    if (ui->settlePanel->width() == settleWidth)
        Clock::singleShot(10, this, [this] { ui->settlePanel->fitButton(); });
    else
        ui->settlePanel->fitButton();
    windows->refitNoticeTip();
}

void Sale::on_minimum_clicked()
{
    showMinimized();
}

void Sale::resetPanels()
{
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    if (auto *keyboard = KeyBoard::shared())
        keyboard->setAreaStyle();
    ui->topBand->showNoticeBadge(QString());
    if (numberKeyboard)
        numberKeyboard->hide();
    applyMemberStoreLayout();
    ui->memberPanel->restTopUp();
}

void Sale::disableSaleFunctions()
{
    ui->topBand->showBookOpen(false);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->printLast), static_cast<QWidget *>(ui->scanBarcode),
          static_cast<QWidget *>(ui->ScanProduct_Key), static_cast<QWidget *>(ui->noCodeCash),
          static_cast<QWidget *>(ui->NoCodeCash_Key), static_cast<QWidget *>(ui->scanClient),
          static_cast<QWidget *>(ui->Client_Key), static_cast<QWidget *>(ui->discountRateOrAmt),
          static_cast<QWidget *>(ui->Discount_Key)})
        w->setEnabled(false);
    ui->settlePanel->showBookOpen(false);
    ui->printLast->setStyleSheet(
        QStringLiteral("background: #eee;color:#fff;border-radius: 4px;padding-left: 10px;"
                       "padding-right: 10px;font-size:14px;font-family:'微软雅黑','宋体';"));
    ui->selectedProduct->setEnabled(false);
}

void Sale::enableSaleFunctions()
{
    ui->topBand->showBookOpen(true);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->printLast), static_cast<QWidget *>(ui->scanBarcode),
          static_cast<QWidget *>(ui->ScanProduct_Key), static_cast<QWidget *>(ui->noCodeCash),
          static_cast<QWidget *>(ui->NoCodeCash_Key), static_cast<QWidget *>(ui->scanClient),
          static_cast<QWidget *>(ui->Client_Key), static_cast<QWidget *>(ui->discountRateOrAmt),
          static_cast<QWidget *>(ui->Discount_Key)})
        w->setEnabled(true);
    ui->settlePanel->showBookOpen(true);
    ui->printLast->setStyleSheet(QStringLiteral(
        "#printLast{background:#23c499;border-radius:4px;padding-left:10px;padding-right:10px;"
        "padding-bottom:3px;color:#FFFFFF;font-size:14px;font-family:'微软雅黑','宋体';}"
        "#printLast:hover{background:#239499;color:#EEE;}"));
    ui->selectedProduct->setEnabled(true);
}
