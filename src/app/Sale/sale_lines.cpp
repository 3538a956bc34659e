// Product lookup and the lines of the bill: barcode, scale-label and no-code entry, the
// keypad's inputs and where its entry goes, a chosen product becoming or raising a line,
// what the sale table (salelinespanel.h) says of its edited and removed lines, the bill
// discount, the totals and the points. What a code finds is the controller's
// (salecontroller.h), the arithmetic the pricing's (salepricing.h); this file reads the
// fields, opens the pickers, shows what they decided and keeps the focus where the cashier
// expects it.

#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/salecontroller.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"
#include "clock.h"

#include "Lines/elescale.h"
#include "Product/SelectProduct.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/keypadhost.h"
#include "Widgets/linenavigator.h"
#include "Widgets/settlepanel.h"
#include "Widgets/tablemodelfactory.h"
#include "sale/salepricing.h"

#include "APPConstants.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/productrecords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QtDebug>

#include <cmath>

namespace {

const QString kNoRight = QStringLiteral("对不起，您无权进行该操作");

} // namespace

// ---- the barcode field

void Sale::on_scanBarcode_textChanged(QString text)
{
    // A scanner that ends its code with a blank leaves no blank behind.
    if (text.endsWith(QLatin1Char(' ')))
        ui->scanBarcode->setText(text.trimmed());
}

void Sale::noProductTip()
{
    ui->scanBarcode->clear();
}

void Sale::on_scanBarcode_returnPressed()
{
    if (refusedByLock(controller->mayChange())) {
        ui->scanBarcode->clear();
        return;
    }
    const QString typed = ui->scanBarcode->text();
    const QString code = typed.trimmed();
    if (!HttpClient::getNetIsConnection(1)) {
        // The code cannot be looked up; left in the field, the next scan would be
        // appended to it.
        if (!code.isEmpty()) {
            ui->scanBarcode->clear();
            Common::banner(3, QStringLiteral("网络异常，无法查询商品，请联网后重新扫描"), this);
        }
        return;
    }
    // A Return with nothing scanned (a cashier's habit after a window or a question) keeps
    // the keys here: the next code belongs in the bill, never in the reduction or the
    // member field. Those have their own keys.
    if (code.isEmpty()) {
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    showScan(controller->scan(typed));
}

void Sale::slot_ProFromScaleWin(const QJsonObject &product)
{
    qDebug().noquote() << "标准查询商品数据" << StringUtil::QJsonToQString(product);
    SaleController::ScanOutcome chosen;
    chosen.kind = SaleController::ScanOutcome::Found;
    chosen.product = ProductRecords::scanned(ProductRecords::found(product));
    showScan(chosen);
}

void Sale::showScan(const SaleController::ScanOutcome &scanned)
{
    using Scan = SaleController::ScanOutcome;
    if (scanned.kind == Scan::StockShort) {
        Common::banner(2, scanned.message, this);
        ui->scanBarcode->clear();
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (scanned.kind == Scan::ChooseWeighed) {
        EleScale::choose(scanned.products, scanned.weighed, ui->scanBarcode, this,
                         [this](const QJsonObject &chosen) { slot_ProFromScaleWin(chosen); });
        return;
    }
    if (scanned.kind == Scan::Locked) {
        Common::banner(2, scanned.message, this);
        ui->scanBarcode->clear();
        return;
    }
    const QString searched = ui->scanBarcode->text();
    switch (scanned.kind) {
    case Scan::Failed:
        Common::banner(3, QStringLiteral("获取商品信息失败"), this);
        qWarning().noquote() << "获取商品信息失败" << scanned.message;
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        break;
    case Scan::Found:
        // The scan is used up: the next code, which a scanner may already be typing,
        // starts in an empty field.
        ui->scanBarcode->clear();
        addFound(scanned.product);
        break;
    case Scan::Several: {
        auto *picker = new SelectProduct(scanned.products, order.clientId, searched,
                                         QStringLiteral("sale"), this);
        connect(picker, &SelectProduct::sendProductInfo, this, &Sale::confirmSelectProduct);
        picker->show();
        picker->raise();
        picker->setFocus(Qt::OtherFocusReason);
        picker->focusList();
        break;
    }
    default:
        ui->scanBarcode->clear();
        Common::alert(QStringLiteral("未找到匹配商品"), this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        break;
    }
    // The field is emptied a moment later, unless the cashier has started the next code.
    Clock::singleShot(500, this, [this, searched] {
        if (ui->scanBarcode->text() == searched)
            noProductTip();
    });
}

// ---- lines

SaleTableModel *Sale::lineModel() const
{
    return ui->linesPanel->model();
}

void Sale::confirmSelectProduct(QJsonObject product)
{
    addFound(ProductRecords::found(product));
}

void Sale::addFound(const ProductRecords::Found &found)
{
    SaleTableModel *model = lineModel();
    if (!model)
        return;
    const SalePricing::Outcome outcome = controller->addFound(found);
    if (refusedByLock(outcome))
        return;
    showPricingOutcome(outcome);
    if (outcome.applied) {
        ui->linesPanel->enableDelete();
        tellDisplay(DisplayEvent::LineAdded());
        APPConstants::isOrdering = true;
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

void Sale::on_noCodeCash_returnPressed()
{
    if (refusedByLock(controller->mayChange())) {
        ui->noCodeCash->clear();
        return;
    }
    if (!HttpClient::getNetIsConnection(1))
        return;
    const QString typed = ui->noCodeCash->text();
    if (typed.isEmpty())
        return;
    SaleTableModel *model = lineModel();
    if (!model)
        return;
    const Money price = Money::fromText(typed);
    tellDisplay(DisplayEvent::LineAdded());
    const SalePricing::Outcome outcome = controller->addNoCodeAmount(price, noCodeAllowDiscount);
    showPricingOutcome(outcome);
    ui->linesPanel->enableDelete();
    ui->noCodeCash->clear();
    APPConstants::isOrdering = true;
}

bool Sale::checkLineData(int row)
{
    SalePricing::Notice failure;
    if (SalePricing::checkLineData(order.bill(), row, &failure))
        return true;
    Common::banner(failure.severity, failure.text, this);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    return false;
}

void Sale::connectLines()
{
    SaleLinesPanel *lines = ui->linesPanel;
    lines->setGuard([this] { return refusedByLock(controller->mayChange()); });
    lines->priceCellEdits();
    // Two clicks on a blank row ask for a product: the barcode keypad.
    connect(lines, &SaleLinesPanel::blankRowClicked, this, &Sale::on_ScanProduct_Key_clicked);
    // The display is told of an edit before it is priced.
    connect(lines, &SaleLinesPanel::lineEditConfirmed, this,
            [this] { tellDisplay(DisplayEvent::LineEdited()); });
    connect(lines, &SaleLinesPanel::lineEdited, this, [this](const SalePricing::Outcome &out) {
        showPricingOutcome(out);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    });
    connect(lines, &SaleLinesPanel::cellPriced, this, &Sale::showPricingOutcome);
    connect(lines, &SaleLinesPanel::lineRemoved, this, &Sale::showLineRemoved);
}

void Sale::showLineRemoved(int row, const SalePricing::Outcome &out)
{
    showPricingOutcome(out);
    if (out.billEmptied) {
        // The emptied bill has no discount nor offer left to show.
        ui->discountRateOrAmt->clear();
        ui->settlePanel->hideFullReduction();
    }
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    if (out.billEmptied && !order.clientId.isEmpty())
        confirmEmptyClient();
    tellDisplay(DisplayEvent::LineRemoved{row});
}

// ---- promotions over the bill

void Sale::slot_bindCoupon(const QList<SalePricing::CouponBinding> &coupons)
{
    if (!lineModel())
        return;
    showPricingOutcome(controller->bindCoupons(coupons));
}

// ---- totals, bill discount, points

void Sale::calTotalAmt()
{
    SaleTableModel *model = lineModel();
    if (!model)
        return;
    qDebug() << "into 计算总金额/总数量";
    const SalePricing::Outcome outcome = controller->priceBill();
    showPricingOutcome(outcome);
}

void Sale::discountChange(const BillDiscount &typed, const QString &text)
{
    // The reduction stays the one the unsure save carried.
    // (A bill the pricing emptied has no discount left to keep.)
    const bool kept = !order.billDiscount.isEmpty();
    if (!ui->reductionRow->isTaken(text, kept) && refusedByLock(controller->mayChange())) {
        ui->reductionRow->putBack(kept);
        return;
    }
    // The reduction row read the input, once; the pricing, the checks and the record take
    // the typed discount. (A rate above 100 never comes here: the row refuses it.)
    // The bill discount the pricing reads, from this change on.
    ui->reductionRow->take(text);
    SaleTableModel *model = lineModel();
    if (!model) {
        controller->setBillDiscount(typed);
        return;
    }
    qDebug().noquote() << "into 折扣改变时的处理" << text;
    const SalePricing::Outcome outcome = controller->setBillDiscount(typed);
    if (refusedByLock(outcome))
        return;
    for (const SalePricing::Notice &n : outcome.notices)
        Common::banner(n.severity, n.text, this);
    if (!outcome.notices.isEmpty())
        ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
    tellDisplay(DisplayEvent::BillDiscountChanged{typed.figure()});
    showTotals(outcome.totals);
}

void Sale::calBillPoints()
{
    if (order.clientId.isEmpty() || !lineModel())
        return;
    showBillPoints(double(order.points()));
}

void Sale::showBillPoints(std::optional<double> points)
{
    // Whole points, half away from zero, every digit; a zero has no sign.
    controller->setPointsEarned(points ? std::round(*points) + 0.0 : 0.0);
    ui->memberPanel->showPointsEarned(points);
}

void Sale::on_billDiscount_clicked()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    controller->switchBillDiscountType();
    ui->reductionRow->showMode(order.billDiscountType == 1 ? BillReductionRow::Mode::Amount
                                                           : BillReductionRow::Mode::Rate);
    ui->discountRateOrAmt->clear();
    ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
}

void Sale::openBillReduction(BillReductionRow::Mode mode)
{
    // Unlike the mode button, the key only opens the field: the bill keeps the reduction
    // in force until the cashier types one it may take.
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    ui->reductionRow->openIn(mode);
}

void Sale::slot_amtchange()
{
    tellDisplay(DisplayEvent::AmountDueChanged());
}

void Sale::showTotals(const SalePricing::BillTotals &totals)
{
    ui->totalAmt->setText(totals.total.text());
    ui->totalCount->setText(totals.count.text(order.countPlaces));
    ui->settlePanel->showAmount(totals.due, order.priceDigits);
    if (totals.pointsChanged)
        showBillPoints(totals.points ? std::optional<double>(double(*totals.points))
                                     : std::nullopt);
    // The full-reduction badge over the amount due, while a reduction is in force.
    ui->settlePanel->showFullReduction(totals.fullReduAmt);
}

void Sale::showPricingOutcome(const SalePricing::Outcome &outcome)
{
    bool discountOver = false;
    for (const SalePricing::Notice &n : outcome.notices) {
        Common::banner(n.severity, n.text, this);
        discountOver = discountOver || n.text == SalePricing::DiscountOverText;
    }
    if (outcome.applied)
        showTotals(outcome.totals);
    if (outcome.currentRow >= 0)
        ui->linesPanel->setCurrentLine(outcome.currentRow);
    if (discountOver)
        ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
    if (outcome.focusScan)
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}

// ---- the numeric keypad

void Sale::setUpKeypad()
{
    using Opening = KeypadHost::Opening;
    keypadHost = new KeypadHost(numberKeyboard, this, KeypadHost::Habit::Fresh);
    const Opening scan{ui->scanBarcode, QStringLiteral("扫描商品"), nullptr};
    keypadHost->attach(ui->scanBarcode, [scan] { return scan; });
    keypadHost->attach(ui->scanClient, [this] {
        return Opening{ui->scanClient, QStringLiteral("扫描会员"), nullptr};
    });
    keypadHost->attach(ui->noCodeCash, [this] {
        return Opening{ui->noCodeCash, QStringLiteral("无码收银"), KeypadHost::amountRule(6)};
    });
    keypadHost->attach(
        ui->discountRateOrAmt,
        [this] {
            if (ui->reductionRow->mode() == BillReductionRow::Mode::Amount)
                return Opening{ui->discountRateOrAmt, QStringLiteral("优惠"),
                               KeypadHost::amountRule(9)};
            return Opening{ui->discountRateOrAmt, QStringLiteral("折扣"), KeypadHost::countRule(4)};
        },
        [this] { return billDiscountAllowed(); });
    // A press on the table asks for a product: the keypad fills the barcode field.
    keypadHost->attach(ui->selectedProduct, [scan] { return scan; });

    keypadHost->setEntryGuard([this](QLineEdit *target) {
        if (!target || refusedByLock(controller->mayChange()))
            return false;
        return !(target == ui->discountRateOrAmt && target->isReadOnly());
    });
    keypadHost->onEntry(ui->scanBarcode, [this] { on_scanBarcode_returnPressed(); });
    keypadHost->onEntry(ui->noCodeCash, [this] { on_noCodeCash_returnPressed(); });
    keypadHost->onEntry(ui->scanClient, [this] { on_scanClient_returnPressed(); });

    // Up from no line leaves the table with none.
    lineNavigator = new LineNavigator(
        ui->selectedProduct, [this] { return order.bill().rows(); },
        LineNavigator::UpFromNoLine::NoLine);
    lineNavigator->setTabbing(ui->discountRateOrAmt, ui->scanBarcode, Qt::TabFocusReason);
}

bool Sale::billDiscountAllowed()
{
    if (Session::current().can(Session::Perm::BillDiscount))
        return true;
    ui->discountRateOrAmt->setReadOnly(true);
    Common::banner(2, kNoRight, this);
    ui->Discount_Key->setEnabled(false);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
    return false;
}

void Sale::on_ScanProduct_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadHost->openFor(ui->scanBarcode);
}

void Sale::on_NoCodeCash_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadHost->openFor(ui->noCodeCash);
}

void Sale::on_Discount_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1) || !billDiscountAllowed())
        return;
    // The button's caption is "折扣" in either mode.
    keypadHost->open({ui->discountRateOrAmt, QStringLiteral("折扣"),
                      ui->reductionRow->mode() == BillReductionRow::Mode::Rate
                          ? KeypadHost::countRule(4)
                          : KeypadHost::amountRule(9)});
}

void Sale::on_Client_Key_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    keypadHost->openFor(ui->scanClient);
}
