#pragma once

// The messages of the customer display. Every event of the bill, the checkout, the
// online payment, the member top-up and the settings is handed to the sale screen as a
// type and the sender's data; these rules turn it into the one message the display's
// bill view reads, most of them carrying a summary of the bill as the screen shows it.

#include <QJsonObject>
#include <QString>

class Bill;

namespace DisplayMessage {

// What the sale screen shows at the moment of a request.
struct BillScreen
{
    const Bill *bill = nullptr; // the sale table's bill
    int rowCount = 0;           // its lines; the blank rows below are not read
    QString clientName;         // the bound member's name, "来宾" for a guest
    QString clientCode;         // the bound member's card number
    QString amountDue;          // the bill's amount due, with the shop's price decimals
    QString itemCount;          // the bill's count of items, with the count decimals
};

// Row, ClientName, ClientCode, TotalAmt, TotalCount, one `sale` object per line (Row,
// ProductName, UnitName, Count, Price, Discount, AfterPrice, Amt) and `mark`. The lines'
// figures are the bill's; the totals are the bill's figures as the screen writes them,
// where a text that is no number counts 0.
QJsonObject billSummary(const BillScreen &screen, const QString &mark);

// The message for a request of `type` with the sender's `data`.
QJsonObject build(int type, const QJsonObject &data, const BillScreen &screen);

// A guest, no bill discount and nothing due: the display may join the bill from here.
bool atRest(const QString &clientName, const QString &discountText, const QString &amountDueText);

// Whether the request may open a bill view that is closed: a change of the amount due,
// or of the bill discount to nothing, does not.
bool opensBillView(int type, const QJsonObject &data);

} // namespace DisplayMessage
