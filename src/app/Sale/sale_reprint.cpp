// The receipt of the cashier's last sale on this till, printed again from the server's
// record of it.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "Sale/salecontroller.h"
#include "api/lastsalereceipt.h"

#include "Common.h"
#include "HttpClient.h"

#include <QLineEdit>

// Each click fetches the sale afresh, and only a Ready answer falls out of the switch to the print
// call; Failed and NoSale return before a job is handed over.
void Sale::on_printLast_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    const LastSaleReceipt::Reprint last = LastSaleReceipt::fetch();
    switch (last.kind) {
    case LastSaleReceipt::Reprint::Failed:
        // The answer's own message wins; the general text stands in only when that message is
        // empty.
        Common::banner(2, last.message.isEmpty() ? QStringLiteral("获取上一单失败") : last.message,
                       this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    case LastSaleReceipt::Reprint::NoSale:
        Common::banner(2, QStringLiteral("登录后您还没有销售,无法打印"), this);
        return;
    case LastSaleReceipt::Reprint::Ready:
        break;
    }
    // The banner reports the job as submitted, not that a receipt came out.
    controller->printAgain(last.job);
    Common::banner(1, QStringLiteral("已提交打印"), this);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}
