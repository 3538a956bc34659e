#pragma once

// One product line of the selected bill: barcode, name, count, prices, discount, remark
// and line amount. Built once from the caller's ten texts.

#include <QWidget>

class saleDetailItemControl : public QWidget
{
    Q_OBJECT

public:
    saleDetailItemControl(const QStringList *texts, QWidget *parent = nullptr);
};
