// The return screen's frame: building it, its looks by edition, the two modes and the
// switch between them, emptying the table, the member-panel layouts and leaving.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnlinespanel.h"
#include "Widgets/formparts.h"

#include "Print/print.h"

#include "APPConstants.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Session.h"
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

const QString kTransparent = QStringLiteral("background-color:transparent;");

bool isChain()
{
    return ShopSettings::current().isChain();
}

QString editionSheetPath()
{
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_AddSaleReturnBySale.qss")
                     : QStringLiteral(":/free/resource/freeres/F_AddSaleReturnBySale.qss");
}

// The look of a mode button, by edition and by whether its mode is the active one.
QString modeButtonStyle(bool active, bool isRelateButton)
{
    QString s = isRelateButton ? QStringLiteral("border-top-left-radius:16px;"
                                                "border-bottom-left-radius:16px;")
                               : QStringLiteral("border-top-right-radius:16px;"
                                                "border-bottom-right-radius:16px;");
    s += QStringLiteral("font-size:14px;");
    if (isChain()) {
        s += active ? QStringLiteral("border:1px solid #456f7e;background:#4a99ab;color:#ffffff;")
                    : QStringLiteral("border:1px solid #456f7e;color:#d7d7d7;");
        if (!active && isRelateButton)
            s += QStringLiteral("background:%1;").arg(Theme::current().primary);
    } else {
        s += active ? QStringLiteral("border:1px solid #279AF2;background:#BBE0FD;color:black;")
                    : QStringLiteral("border:1px solid #279AF2;color:#85BAF5;");
        if (!active && isRelateButton)
            s += QStringLiteral("background:%1;").arg(Theme::current().primary);
    }
    return s;
}

} // namespace

AddSaleReturnBySale::AddSaleReturnBySale(const QString &saleId, QWidget *parent)
    : QWidget(parent), controller(new ReturnController(this)), order(controller->order()),
      wholeBillReturn(controller->loaded().wholeBill), figures(controller->figures()),
      isShowAllBillDiscountTip(controller->loaded().billDiscountTipDue),
      isShowFullReductionTip(controller->loaded().fullReductionTipDue),
      originalReductionText(controller->loaded().saleReductionText), ui(new Ui::AddSaleReturnBySale)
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
    clicked(ui->relateBill, &AddSaleReturnBySale::on_relateBill_clicked);
    clicked(ui->noRelateBill, &AddSaleReturnBySale::on_noRelateBill_clicked);
    clicked(ui->exit_checkout, &AddSaleReturnBySale::on_exit_checkout_clicked);
    clicked(ui->clientName, &AddSaleReturnBySale::on_clientName_clicked);
    clicked(ui->billDiscount, &AddSaleReturnBySale::on_billDiscount_clicked);
    clicked(ui->checkoutButton, &AddSaleReturnBySale::on_checkoutButton_clicked);
    connect(ui->scanBarcodeOrBillNo, &QLineEdit::returnPressed, this,
            &AddSaleReturnBySale::on_scanBarcodeOrBillNo_returnPressed);
    connect(ui->noCodeCash, &QLineEdit::returnPressed, this,
            &AddSaleReturnBySale::on_noCodeCash_returnPressed);
    connect(ui->scanClient, &QLineEdit::returnPressed, this,
            &AddSaleReturnBySale::on_scanClient_returnPressed);
    connect(ui->scanClient, &QLineEdit::textEdited, this,
            &AddSaleReturnBySale::on_scanClient_textEdited);
    memberStoreLayout = true;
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
    ui->checkoutButton->setStyleSheet(kTransparent);
    ui->lblfcrshow->hide();
    ui->lblBalanceType->hide();
    isShowAllBillDiscountTip = true;
    isShowFullReductionTip = true;
    originalReductionText = QStringLiteral("0");

    printer = new Print();
    connect(printer, &Print::noPrinter, this, &AddSaleReturnBySale::slot_noprint);

    if (TillPreferences::current().mainWindowMaximised() && parentWidget()) {
        resize(parentWidget()->size());
        ui->layoutWidget->setGeometry(rect());
    } else if (parentWidget()) {
        resize(1024, 768);
    }

    setUpTable();

    lastLineLoaded = true;
    ui->noCodeArea->hide();

    setUpKeys();
    connect(ui->discountRateOrAmt, &QLineEdit::textChanged, this,
            &AddSaleReturnBySale::discountChange);

    noCodeProductId = Json::text(Common::queryNoCodeProduct(), QStringLiteral("ProductId"));
    Common::setLineEditInputNumber(ui->noCodeCash, 6);
    Common::setCountLineEditNumber(ui->discountRateOrAmt, 4);

    ui->clientWarn->hide();
    wholeBillReturn = true;
    showRefund(UnitPrice());

    styleModeButtons();
    ui->billDiscount->setStyleSheet(currentEditionRateStyle());
    refreshMemberLayout();
    placeReductionRow();
}

void AddSaleReturnBySale::loadStyleSheets()
{
    // A return may be open on this screen: without its sheets it stays usable, only unstyled.
    const QString edition = Theme::readStyleSheet(editionSheetPath());
    setStyleSheet(edition);
    ui->lines->setLook(edition);
    ui->integral->setStyleSheet(QStringLiteral("color:#f1495b;"));
}

void AddSaleReturnBySale::setUpTable()
{
    ui->scanBarcodeOrBillNo->setFocus(Qt::OtherFocusReason);
    ui->lines->showLinesOf(controller);
    ui->lines->fitColumns(width());
    ui->lines->setScanInput(ui->scanBarcodeOrBillNo);
    ui->lines->setGuard([this] { return refuseWhileSaveUnsure(); });
    connect(ui->lines, &ReturnLinesPanel::linesPriced, this, &AddSaleReturnBySale::calTotalAmt);
    connect(ui->lines, &ReturnLinesPanel::lineEdited, this, &AddSaleReturnBySale::showEditTips);
    connect(ui->lines, &ReturnLinesPanel::removeAsked, this,
            &AddSaleReturnBySale::removeSelectedRow);
    connect(ui->lines, &ReturnLinesPanel::batchRemoveClicked, this,
            &AddSaleReturnBySale::removeTicked);
}

void AddSaleReturnBySale::styleModeButtons()
{
    ui->relateBill->setStyleSheet(modeButtonStyle(order.isRelate, true));
    ui->noRelateBill->setStyleSheet(modeButtonStyle(!order.isRelate, false));
}

void AddSaleReturnBySale::placeReductionRow()
{
    const int width = memberStoreLayout ? 351 : 400;
    ui->widget_8->setGeometry(10, order.isRelate ? 59 : 115, width, 45);
}

QString AddSaleReturnBySale::currentEditionRateStyle() const
{
    return isChain() ? QStringLiteral(
                           "border: 1px solid #bdbdbd;border-right:0px;border-top-left-radius: "
                           "5px; border-bottom-left-radius: 5px; background: "
                           "url(:/images/resource/images/chain/CdiscountRATE.png) center "
                           "no-repeat #FFF;")
                     : QStringLiteral(
                           "border: 1px solid #d7d7d7;border-right:0px;border-top-left-radius: "
                           "5px; border-bottom-left-radius: 5px; background: "
                           "url(:/images/resource/images/billDiscount.png) center no-repeat "
                           "#FFF;");
}

QString AddSaleReturnBySale::currentEditionAmountStyle() const
{
    return isChain() ? QStringLiteral(
                           "border: 1px solid #bdbdbd;border-right:0px;border-top-left-radius: "
                           "5px; border-bottom-left-radius: 5px; background: "
                           "url(:/images/resource/images/chain/c_zdjt.png) center no-repeat "
                           "#FFF;")
                     : QStringLiteral(
                           "border: 1px solid #d7d7d7;border-right:0px;border-top-left-radius: "
                           "5px; border-bottom-left-radius: 5px; background: "
                           "url(:/images/resource/images/zdjt.png) center no-repeat #FFF;");
}

// The reduction input back to a rate: the rate look, counts of up to four digits, the
// placeholder "100"; `emptyText` also empties it (which recomputes the refund).
void AddSaleReturnBySale::showRateEntry(bool emptyText)
{
    order.reductionByAmount = 0;
    ui->billDiscount->setStyleSheet(currentEditionRateStyle());
    Common::setCountLineEditNumber(ui->discountRateOrAmt, 4);
    ui->discountChar->clear();
    ui->discountRateOrAmt->setPlaceholderText(QStringLiteral("100"));
    if (emptyText)
        ui->discountRateOrAmt->clear();
}

void AddSaleReturnBySale::showAmountEntry()
{
    order.reductionByAmount = 1;
    ui->billDiscount->setStyleSheet(currentEditionAmountStyle());
    Common::setLineEditInputNumber(ui->discountRateOrAmt, 9);
    ui->discountChar->setText(QStringLiteral("元"));
    ui->discountRateOrAmt->setPlaceholderText(QStringLiteral("输入整单优惠"));
}

void AddSaleReturnBySale::hideFullReductionBadge()
{
    ui->checkoutButton->setStyleSheet(kTransparent);
    ui->lblfcrshow->hide();
}

void AddSaleReturnBySale::showFullReductionBadge(Money amount)
{
    ui->checkoutButton->setGeometry(0, -2, ui->checkOutAmtArea->width() + 2, 145);
    ui->checkoutButton->setStyleSheet(
        QStringLiteral("background:transparent url(:/images/resource/images/fullreduamticon.png) "
                       "no-repeat right right;"));
    ui->lblfcrshow->setText(QStringLiteral("已减") + amount.text() + QStringLiteral("元"));
    ui->lblfcrshow->adjustSize();
    ui->lblfcrshow->show();
}

void AddSaleReturnBySale::focusScan()
{
    ui->scanBarcodeOrBillNo->setFocus(Qt::OtherFocusReason);
}

void AddSaleReturnBySale::on_relateBill_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1) || order.isRelate)
        return;
    if (lineCount() > 0 &&
        Common::confirm(QStringLiteral("当前交易未结束，是否切换为关联单据退货？"), this) != 1) {
        focusScan();
        return;
    }
    controller->changeMode(true);
    styleModeButtons();
    ui->relateBill->setText(QStringLiteral("关联单据"));
    ui->noRelateBill->setText(QStringLiteral("不关联单据 F1"));
    ui->scanBarcodeOrBillNo->setPlaceholderText(QStringLiteral("输入销售单编号"));
    clearLines();
    ui->noCodeArea->hide();
    placeReductionRow();
    ui->lines->setRelate(true);
    clearMember();
    ui->clientName->setText(QStringLiteral("来宾"));
    refreshMemberLayout();
    focusScan();
    ui->scanBarcodeOrBillNo->clear();
    showRateEntry(true);
}

void AddSaleReturnBySale::on_noRelateBill_clicked()
{
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1) || !order.isRelate)
        return;
    if (lineCount() > 0 &&
        Common::confirm(QStringLiteral("当前交易未结束，是否切换为不关联单据退货？"), this) != 1) {
        focusScan();
        return;
    }
    controller->changeMode(false);
    styleModeButtons();
    ui->relateBill->setText(QStringLiteral("关联单据 F1"));
    ui->noRelateBill->setText(QStringLiteral("不关联单据"));
    ui->scanBarcodeOrBillNo->clear();
    ui->scanBarcodeOrBillNo->setPlaceholderText(QStringLiteral("扫描条形码"));
    focusScan();
    hideFullReductionBadge();
    clearLines();
    ui->noCodeArea->show();
    placeReductionRow();
    ui->lines->setRelate(false);
    clearMember();
    ui->clientName->setText(QStringLiteral("来宾"));
    ui->lbl_balance->clear();
    ui->lbl_balance_title->setText(QStringLiteral("余额"));
    ui->lblBalanceType->setText(QStringLiteral("1"));
    refreshMemberLayout();
    focusScan();
    ui->scanClient->setFocusPolicy(Qt::StrongFocus);
    ui->scanBarcodeOrBillNo->clear();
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
    if (refuseWhileSaveUnsure())
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (!Session::current().can(Session::Perm::SaleReturn)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        return;
    }
    if (lineCount() > 0 &&
        Common::confirm(QStringLiteral("当前交易未结束，是否退出当前页面？"), this) != 1) {
        setFocus(Qt::OtherFocusReason);
        focusScan();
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
    const bool wanted = ShopSettings::current().isMemberStore();
    if (wanted != memberStoreLayout)
        applyMemberLayout(wanted ? 1 : 2);
}

void AddSaleReturnBySale::applyMemberLayout(int layout)
{
    memberStoreLayout = layout == 1;
    if (memberStoreLayout) {
        ui->checkOutBG1->setFixedWidth(372);
        ui->scanArea->setGeometry(10, 3, 351, 45);
        ui->noCodeArea->setGeometry(10, 59, 351, 45);
        ui->checkOutBG2->setMinimumWidth(259);
        ui->scanClient->setGeometry(10, 10, 204, 41);
        ui->Client_Key->setGeometry(214, 10, 35, 41);
        ui->clientWarn->setGeometry(145, 64, 16, 16);
        ui->clientName->setGeometry(164, 62, 85, 21);
        ui->line_2->setGeometry(10, 92, 239, 1);
        ui->line->setGeometry(90, 92, 1, 66);
        ui->lbl_balance_title->show();
        ui->lbl_balance->show();
        ui->line_3->show();
        ui->label_2->setGeometry(95, 100, 71, 21);
        ui->allIntegral->setGeometry(95, 124, 71, 21);
        ui->label_27->setGeometry(175, 100, 71, 21);
        ui->integral->setGeometry(175, 124, 71, 21);
    } else {
        // Without stored value the balance goes and the points pair takes its width.
        ui->checkOutBG1->setFixedWidth(421);
        ui->scanArea->setGeometry(10, 3, 400, 45);
        ui->noCodeArea->setGeometry(10, 59, 400, 45);
        ui->checkOutBG2->setMinimumWidth(210);
        ui->scanClient->setGeometry(10, 10, 155, 41);
        ui->Client_Key->setGeometry(165, 10, 35, 41);
        ui->clientWarn->setGeometry(96, 64, 16, 16);
        ui->clientName->setGeometry(115, 62, 85, 21);
        ui->line_2->setGeometry(10, 92, 190, 1);
        ui->line->setGeometry(105, 92, 1, 66);
        ui->lbl_balance_title->hide();
        ui->lbl_balance->hide();
        ui->line_3->hide();
        ui->label_2->setGeometry(15, 100, 85, 21);
        ui->allIntegral->setGeometry(15, 124, 85, 21);
        ui->label_27->setGeometry(115, 100, 85, 21);
        ui->integral->setGeometry(115, 124, 85, 21);
    }
    placeReductionRow();
}
