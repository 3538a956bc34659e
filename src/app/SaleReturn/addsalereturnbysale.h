#pragma once

// The return screen, kept minimal until the sale returns are built: it stands over its
// opener with its scan field "scanBarcodeOrBillNo" (holding the bill number it was opened
// with) and says that the function is not open yet. signal_returnProInfo is there for the
// sale screen to connect: after a saved return it names every returned line's ProductId
// and ReturnCount.

#include "popupframe.h"

#include <QJsonArray>
#include <QString>

class AddSaleReturnBySale : public PendingPopup
{
    Q_OBJECT

public:
    AddSaleReturnBySale(const QString &billNo, QWidget *parent = nullptr);

signals:
    void signal_returnProInfo(QJsonArray returned);
};
