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
