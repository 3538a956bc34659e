#pragma once

// The messages of the customer display. Every event of the bill, the checkout, the
// online payment, the member top-up and the settings is handed to the sale screen as a
// type and the sender's data; these rules turn it into the one message the display's
// bill view reads, most of them carrying a summary of the bill as the screen shows it.

#include "money.h"

#include <QJsonObject>
#include <QString>

#include <vector>

class Bill;
class BillDiscount;
struct BoundMember;

namespace DisplayMessage {

// What the display was told of the bill's lines, kept in step with the sale table. Every
// row of the table gets an id of its own when it comes; a message then tells the display
// only the rows that went, came or changed since the message before, instead of the whole
// bill at every scan.
class LineFeed
{
public:
    // The table holds `rows` rows, none of them told.
    void reset(int rows);
    // The table's rows as its model reports them.
    void rowsInserted(int row, int count);
    void rowsRemoved(int row, int count);
    void rowsChanged(int first, int last);
    // The display knows nothing of the bill (a new bill view, or one that may have emptied
    // its table by itself): the next message carries every line.
    void restart() { m_known = false; }
    bool knowsBill() const { return m_known; }

    // Into `message`: what brings the display from the lines it was told to the first
    // `lines` lines of `bill`: `ops`, the rows removed and inserted, in order, each at its
    // place in the table as the ops before it left it ({"At", "Remove"} or {"At",
    // "Insert"}), and `sale`, the lines added or changed, at their rows. While the display
    // knows nothing, `sale` alone, with every line: the whole bill.
    void take(const Bill &bill, int lines, QJsonObject &message);

private:
    std::vector<unsigned> m_rows;  // the id of each row of the table
    std::vector<char> m_changed;   // each row of the table: changed since it was told
    std::vector<unsigned> m_shown; // the ids of the lines the display shows, in order
    unsigned m_next = 1;
    bool m_known = false;
};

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

// Row, ClientName, ClientCode, TotalAmt, TotalCount, the lines and `mark`. The lines are
// `sale` objects (Row, ProductName, UnitName, Count, Price, Discount, AfterPrice, Amt):
// every line, or with the screen's feed only those added or changed since the last message,
// with the `ops` that remove and insert rows (LineFeed::take). The lines' figures are the
// bill's; the totals are the screen's, as it shows them.
QJsonObject billSummary(const BillScreen &screen, const QString &mark);

// The message for a request of `type` with the sender's `data`.
QJsonObject build(int type, const QJsonObject &data, const BillScreen &screen);

// A guest, no bill discount typed (or a figure of 0) and nothing due to the fen: the
// display may join the bill from here. `amountDue` is the amount due as the screen last
// showed it.
bool atRest(const BoundMember &member, const BillDiscount &discount, UnitPrice amountDue);

// Whether the request may open a bill view that is closed: a change of the amount due,
// or of the bill discount to nothing, does not.
bool opensBillView(int type, const QJsonObject &data);

} // namespace DisplayMessage
