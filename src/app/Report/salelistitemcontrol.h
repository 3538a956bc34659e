#pragma once

// One bill of the sales query's bill list: number, type badge, customer, amounts, time,
// void and returned-state badges. Built once from the caller's eight texts.

#include <QWidget>

class QLabel;

class SaleListItemControl : public QWidget
{
    Q_OBJECT

public:
    SaleListItemControl(const QStringList *texts, QWidget *parent = nullptr);

private:
    QLabel *label(const QString &name, const QRect &geometry, const QString &style, QWidget *parent,
                  const QString &text = QString());
};
