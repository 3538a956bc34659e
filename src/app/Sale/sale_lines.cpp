// Product lookup and the lines of the bill: barcode and no-code entry, the keypad's
// hand-over, line building, recalculation after edits, removal, the bill discount and
// the totals. The bodies come with the line handling; until then the screen takes no
// product and its totals stay at zero.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include <QLineEdit>

void Sale::fillData(const QString &) {}

void Sale::organizeData(QJsonObject) {}

QMap<QString, double> Sale::getUnitCount()
{
    return {};
}

QString Sale::queryProductByObj(QJsonObject)
{
    return QStringLiteral("{\"IsSuccess\":\"false\",\"Message\":\"\"}");
}

QString Sale::preciseSearch(const QString &answer, const QJsonObject &)
{
    return answer;
}

bool Sale::queryProductCanPoint(const QString &, const QString &)
{
    return false;
}

bool Sale::queryProductIsAllowDisocunt(const QJsonObject &)
{
    return false;
}

QJsonObject Sale::queryDicountObj(QJsonObject product)
{
    return product;
}

double Sale::getProductCountInBill(const QString &)
{
    return 0;
}

void Sale::renumberRows() {}

void Sale::moveCurrentRow(int, int, int) {}

void Sale::calTotalAmt() {}

void Sale::calFullReduAmt() {}

void Sale::judgeFullReduProduct() {}

void Sale::judgeGiftProduct() {}

void Sale::unbindActivityCoupons(const QString &) {}

void Sale::calBillPoints() {}

bool Sale::checkLineData(int)
{
    return true;
}

void Sale::on_scanBarcode_returnPressed() {}

void Sale::noProductTip()
{
    ui->scanBarcode->clear();
}

void Sale::on_noCodeCash_returnPressed() {}

void Sale::on_billDiscount_clicked() {}

void Sale::dealNumberBoardInput(QString) {}

void Sale::confirmSelectProduct(QJsonObject) {}

void Sale::confirmEditProductSaleInfo(QJsonObject) {}

void Sale::tableDoubleClick(QModelIndex) {}

void Sale::tableDataChanged(QModelIndex, QModelIndex) {}

void Sale::removeSelectedRow(QString) {}

void Sale::discountChange(QString) {}

void Sale::tableClick(QModelIndex) {}

void Sale::on_deleteSelectBtn_clicked() {}

void Sale::on_scanBarcode_textChanged(QString) {}

void Sale::slot_bindCoupon(QJsonArray) {}

void Sale::slot_amtchange() {}

void Sale::slot_ProFromScaleWin(QString) {}

void Sale::slot_update_return(QJsonArray) {}
