// The sale window's look and shape: the edition style sheet, the sale table's view and
// column widths, blank rows, maximising and restoring, where the window stands, the
// resting state of the panels and the two states of the sale controls.

#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/saletablemodel.h"
#include "Sale/saletopband.h"
#include "Sale/salewindows.h"
#include "Widgets/formparts.h"
#include "clock.h"

#include "Widgets/keyboard.h"
#include "Widgets/laidouttextdelegate.h"
#include "Widgets/numberkeyboard.h"
#include "Widgets/tablemodelfactory.h"

#include "Theme.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

bool isChain()
{
    return ShopSettings::current().isChain();
}

// Row count of the blank rows: ceil(height / 41).
int rowsForHeight(double height)
{
    return static_cast<int>(std::ceil(height / 41.0));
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

void Sale::initSaleTable()
{
    QTableView *view = ui->selectedProduct;
    SaleTableModel *model =
        new SaleTableModel(TableModelFactory::saleHeaders(), order.bill(), 10, this);
    saleLines = model;
    customerDisplay->follow(model);
    view->setModel(model);
    LaidOutTextDelegate::install(view);
    for (int row = 0; row <= 10; ++row)
        view->setRowHeight(row, 41);
    view->verticalHeader()->setHidden(true);
    for (int col = TableModelFactory::SaleCol::FirstKeyColumn;
         col < TableModelFactory::SaleCol::ColumnCount; ++col)
        view->setColumnHidden(col, true);
    view->setAlternatingRowColors(true);
    view->setStyleSheet(
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}"));
    // The headers' smallest section is fixed at what the style gives now. Left to the
    // header, it is worked out again from the style and the font for every row each
    // time the rows are laid out (a stretched last row lays them all out): on a long
    // bill that was most of a scan.
    view->ensurePolished();
    for (QHeaderView *header : {view->horizontalHeader(), view->verticalHeader()})
        header->setMinimumSectionSize(header->minimumSectionSize());
    setColumnWidths(width());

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

void Sale::setColumnWidths(double width)
{
    using Col = TableModelFactory::SaleCol;
    // Hundredths, so that whole widths come out exact before they are cut.
    static const int singleStore[] = {4, 12, 18, 6, 6, 10, 6, 10, 12};
    static const int chain[] = {4, 12, 20, 0, 8, 10, 6, 10, 12};
    QTableView *view = ui->selectedProduct;
    const bool chainEdition = isChain();
    const int *share = chainEdition ? chain : singleStore;
    if (chainEdition)
        view->setColumnHidden(Col::Unit, true);
    // A 13-digit barcode is read whole: its column is never narrower than such a code in
    // the table's font with the cell's margins, a little air and the grid line. The width
    // comes out of the remark column, which stretches.
    view->ensurePolished();
    const QFontMetrics metrics(view->font());
    const int cellMargin =
        view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int barcodeWidth = metrics.horizontalAdvance(QStringLiteral("6921168509256")) +
                             metrics.horizontalAdvance(QLatin1Char('0')) + 2 * cellMargin + 1;
    for (int col = Col::Ordinal; col < Col::Remark; ++col) {
        if (chainEdition && col == Col::Unit)
            continue;
        int w = static_cast<int>(width * share[col] / 100.0);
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

void Sale::fitBlankRows()
{
    if (!saleLines)
        return;
    if (!TillPreferences::current().mainWindowMaximised()) {
        const double tableHeight =
            desktopSize().height() - height() + ui->selectedProduct->height();
        const int n = rowsForHeight(tableHeight);
        if (n > order.saleRowCount) {
            const int add = order.saleRowCount < 10 ? n - 9 : n - order.saleRowCount + 1;
            if (add > 0)
                saleLines->insertRows(saleLines->rowCount(), add);
        }
    } else if (order.saleRowCount < 10 && saleLines->rowCount() > 10) {
        saleLines->removeRows(10, saleLines->rowCount() - 10);
    }
}

void Sale::on_maximun_clicked()
{
    const int areaWidth = ui->checkOutAmtArea->width();
    fitBlankRows();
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
        setColumnWidths(desk.width());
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
        setColumnWidths(1024);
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

    if (ui->checkOutAmtArea->width() == areaWidth)
        Clock::singleShot(10, this, [this] { slot_setfcricon(); });
    else
        slot_setfcricon();
    windows->refitNoticeTip();
}

void Sale::on_minimum_clicked()
{
    showMinimized();
}

void Sale::slot_setfcricon()
{
    const QWidget *area = ui->checkOutAmtArea;
    ui->checkoutButton->setGeometry(0, -2, area->width() + 2, area->height() + 2);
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
         {static_cast<QWidget *>(ui->printLast), static_cast<QWidget *>(ui->checkoutButton),
          static_cast<QWidget *>(ui->scanBarcode), static_cast<QWidget *>(ui->ScanProduct_Key),
          static_cast<QWidget *>(ui->noCodeCash), static_cast<QWidget *>(ui->NoCodeCash_Key),
          static_cast<QWidget *>(ui->scanClient), static_cast<QWidget *>(ui->Client_Key),
          static_cast<QWidget *>(ui->discountRateOrAmt), static_cast<QWidget *>(ui->Discount_Key),
          static_cast<QWidget *>(ui->checkOutAmtArea)})
        w->setEnabled(false);
    ui->printLast->setStyleSheet(
        QStringLiteral("background: #eee;color:#fff;border-radius: 4px;padding-left: 10px;"
                       "padding-right: 10px;font-size:14px;font-family:'微软雅黑','宋体';"));
    ui->checkOutAmtArea->setStyleSheet(
        QStringLiteral("#checkOutAmtArea{background:#eee;border-radius:5px;}"));
    ui->selectedProduct->setEnabled(false);
}

void Sale::enableSaleFunctions()
{
    ui->topBand->showBookOpen(true);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->printLast), static_cast<QWidget *>(ui->checkoutButton),
          static_cast<QWidget *>(ui->scanBarcode), static_cast<QWidget *>(ui->ScanProduct_Key),
          static_cast<QWidget *>(ui->noCodeCash), static_cast<QWidget *>(ui->NoCodeCash_Key),
          static_cast<QWidget *>(ui->scanClient), static_cast<QWidget *>(ui->Client_Key),
          static_cast<QWidget *>(ui->discountRateOrAmt), static_cast<QWidget *>(ui->Discount_Key),
          static_cast<QWidget *>(ui->checkOutAmtArea)})
        w->setEnabled(true);
    ui->printLast->setStyleSheet(QStringLiteral(
        "#printLast{background:#23c499;border-radius:4px;padding-left:10px;padding-right:10px;"
        "padding-bottom:3px;color:#FFFFFF;font-size:14px;font-family:'微软雅黑','宋体';}"
        "#printLast:hover{background:#239499;color:#EEE;}"));
    ui->checkOutAmtArea->setStyleSheet(
        QStringLiteral("#checkOutAmtArea{background:#f1495b;border-radius:5px;}"));
    ui->selectedProduct->setEnabled(true);
}

void Sale::setDeleteButtonEnabled(bool enabled)
{
    QPushButton *b = ui->deleteSelectBtn;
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
