#pragma once

// The messages of the customer display. Every event of the bill, the checkout, the
// online payment, the member top-up and the settings is handed to the sale screen as a
// type and the sender's data; these rules turn it into the one typed message the
// display's bill view reads, most of them carrying a summary of the bill as the screen
// shows it.

#include "display/displayfeed.h"
#include "money.h"

#include <QJsonObject>
#include <QString>

#include <vector>

class Bill;
class BillDiscount;
struct BoundMember;

namespace DisplayMessage {

// What the sale screen shows at the moment of a request.
struct BillScreen
{
    const Bill *bill = nullptr; // the sale table's bill
    int rowCount = 0;           // its lines; the blank rows below are not read
    QString clientName;         // the bound member's name, "来宾" for a guest
    QString clientCode;         // the bound member's card number
    UnitPrice amountDue;        // the bill's amount due, at the shop's price digits
    Quantity itemCount;         // the bill's count of items, at the shop's count decimals
    // What the display was told of the lines: a summary then carries only what changed
    // since. None: every line.
    LineFeed *feed = nullptr;
};

// The bill's summary and `mark`: every line, or with the screen's feed only those added
// or changed since the last message, with the ops that remove and insert rows
// (LineFeed::take). The lines' figures are the bill's; the totals are the screen's, as it
// shows them.
Message billSummary(const BillScreen &screen, const QString &mark);

// The message for a request of `type` with the sender's `data`: the sender's figures read
// by the layer's lenient readers, a text that is no number counting 0.
Message build(int type, const QJsonObject &data, const BillScreen &screen);

// A guest, no bill discount typed (or a figure of 0) and nothing due to the fen: the
// display may join the bill from here. `amountDue` is the amount due as the screen last
// showed it.
bool atRest(const BoundMember &member, const BillDiscount &discount, UnitPrice amountDue);

// Whether the request may open a bill view that is closed: a change of the amount due,
// or of the bill discount to nothing, does not.
bool opensBillView(int type, const QJsonObject &data);

} // namespace DisplayMessage
