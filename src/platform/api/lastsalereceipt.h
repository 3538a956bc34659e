#pragma once

// The receipt of the last sale, printed again: the server's record of the sale turned
// into a sale print job of the same shape that saving a sale hands to the printer.

#include <QJsonObject>
#include <QString>

namespace LastSaleReceipt {

// What the job takes from the session rather than from the sale.
struct Session
{
    QString deviceId;
    QString userId;
    QJsonObject printSet;
    int isOpenClientPayVal = 0; // the stored-value switch; 0 in the chain edition
};

// The server's answer holds a sale only with three keys or more.
bool hasSale(const QJsonObject &data);

// The print job (BillType 1), its tenders as the sales query reads them
// (ReportRecords::payType). Amounts, points and counts go as the server sent them,
// the bill reduction and the whole-bill offer among them: the receipt again, as it was.
QJsonObject job(const QJsonObject &sale, const Session &session);

} // namespace LastSaleReceipt
