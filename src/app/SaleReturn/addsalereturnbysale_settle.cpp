// Editing and removing lines, and the settlement of the return.

#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/addsalereturnbysale_form.h"

#include <QLineEdit>

void AddSaleReturnBySale::confirmEditProductSaleInfo(const QJsonObject &)
{
    focusScan();
}

void AddSaleReturnBySale::removeSelectedRow(const QString &) {}

void AddSaleReturnBySale::on_batchRemove_clicked() {}

void AddSaleReturnBySale::on_deleteSelectBtn_clicked() {}

void AddSaleReturnBySale::checkWholeBillReturn() {}

QJsonObject AddSaleReturnBySale::getNeedSaveData()
{
    return QJsonObject();
}

// The refund settlement opens from here once the return can be saved.
void AddSaleReturnBySale::on_checkoutButton_clicked() {}

void AddSaleReturnBySale::saveBill(const QJsonObject &) {}
