// Checkout, saving the sale, the reprint of the last sale and the cash drawer. The
// bodies come with the checkout; until then settling does nothing.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "Common.h"

void Sale::on_checkoutButton_clicked() {}

void Sale::saveBill(QJsonObject) {}

QJsonObject Sale::getNeedSaveData()
{
    return {};
}

void Sale::clearSaleBill() {}

void Sale::on_printLast_clicked() {}

void Sale::openCash_slot() {}

void Sale::slot_noprint()
{
    Common::alert(QStringLiteral("未找到打印机"), this);
}
