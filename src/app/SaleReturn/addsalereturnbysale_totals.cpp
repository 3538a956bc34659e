// The figures that follow every change of the return: count, line total, the refund
// after the bill reduction and the full reduction, and the points to take back.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/returnmemberpanel.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/settlepanel.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

void AddSaleReturnBySale::calTotalAmt()
{
    controller->sumLines();
    ui->lines->showSums(figures.count.text(ShopSettings::current().countPlaces()),
                        figures.total.text());
    qDebug() << "fullreduamt" << order.fullReduAmt.text() << "productTotalAmt"
             << figures.total.text();
    calPoint();
    refigureReduction();
}

void AddSaleReturnBySale::discountChange(const BillDiscount &typed, const QString &text)
{
    // A paste or an input method's text reaches the input past its keys: the lock is asked
    // here, for whatever changed the text.
    const bool kept = !controller->reduction().isEmpty();
    if (!ui->reductionRow->isTaken(text, kept) && refusedByLock(controller->mayChange())) {
        ui->reductionRow->putBack(kept);
        return;
    }
    ui->reductionRow->take(text);
    controller->reductionTyped(typed);
    refigureReduction();
}

void AddSaleReturnBySale::refigureReduction()
{
    if (Returns::reductionTooLarge(figures.total, reduction())) {
        Common::banner(2, QStringLiteral("折扣金额不能大于总计金额"), this);
        ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
    }
    showRefund(controller->refigureRefund(reduction()));
    if (lineCount() > 0)
        calPoint();
}

void AddSaleReturnBySale::on_billDiscount_clicked()
{
    if (refusedByLock(controller->mayChange()))
        return;
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (order.reductionByAmount == 1)
        showRateEntry(false);
    else
        showAmountEntry();
    ui->discountRateOrAmt->clear();
    ui->discountRateOrAmt->setFocus(Qt::OtherFocusReason);
}

void AddSaleReturnBySale::calPoint()
{
    qDebug() << "计算扣除积分" << order.clientId;
    if (order.clientId.isEmpty())
        return;
    showPoints(controller->refigurePoints(reduction(), controller->takesAllLeft(reduction())));
}

BillDiscount AddSaleReturnBySale::reduction() const
{
    return controller->reduction();
}

void AddSaleReturnBySale::showRefund(UnitPrice refund)
{
    ui->settlePanel->showAmount(refund, ShopSettings::current().priceDigits());
}

void AddSaleReturnBySale::showPoints(std::optional<qint64> points)
{
    ui->memberPanel->showPointsBack(points);
}
