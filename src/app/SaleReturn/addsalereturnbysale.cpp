#include "SaleReturn/addsalereturnbysale.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

AddSaleReturnBySale::AddSaleReturnBySale(const QString &billNo, QWidget *parent)
    : PendingPopup(QStringLiteral("AddSaleReturnBySale"), QStringLiteral("退货"), parent,
                   QSize(460, 300))
{
    auto *scan = new QLineEdit(billNo, frame.box);
    scan->setObjectName(QStringLiteral("scanBarcodeOrBillNo"));
    scan->setPlaceholderText(QStringLiteral("扫描销售单"));
    scan->setFixedHeight(40);
    scan->setStyleSheet(QStringLiteral("border:1px solid #d7d7d7;font-size:18px;padding:0 8px;"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 16, 24, 0);
    row->addWidget(scan);
    frame.layout->insertLayout(1, row);
}
