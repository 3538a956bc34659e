#pragma once

// The sales query's statistics panel: sales amount and count of the period, the takings
// per tender as boxes and as a ring, and the total. Loaded once when it is made.

#include <QPointer>
#include <QWidget>

#include "Widgets/proportionring.h"
class QLabel;

class SaleStatisticForm : public QWidget
{
    Q_OBJECT

public:
    SaleStatisticForm(int type, QWidget *parent = nullptr);

    void setWindowsSize(QWidget *parent);
    // Whether the last load succeeded.
    bool loadData(int type);

    ProportionRing *chart() const { return ringChart; }

private:
    QWidget *tenderBox(const QString &box, const QString &caption, const QString &captionText,
                       const QString &amount, const QString &colour);

    QLabel *lblsaleamt = nullptr;
    QLabel *lblsalecount = nullptr;
    QLabel *time = nullptr;
    QLabel *constLabel10 = nullptr;
    QLabel *lbltotalamt = nullptr;
    QWidget *ring = nullptr;
    QWidget *totalWidget = nullptr;
    QPointer<ProportionRing> ringChart;
};
