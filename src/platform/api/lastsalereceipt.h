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

// The session of the employee logged in now: the till, the employee, the shop's print
// settings and its stored-value switch.
Session current();

// The receipt of the last sale of the employee on this till, asked of the server.
struct Reprint
{
    enum Kind
    {
        Failed, // the server refused or did not answer: `message` says why, when it does
        NoSale, // no sale since the login
        Ready   // `job` prints it
    };
    Kind kind = Failed;
    QString message;
    QJsonObject job;
};
// Asks for the last sale and writes its job under the current session.
Reprint fetch();

} // namespace LastSaleReceipt
