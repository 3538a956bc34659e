#pragma once

// What the customer display is told, as data: the bill's summary with its lines, the
// rows that come and go, the top-up and online-payment figures. The sale screen builds a
// message for every event of the bill (display/displayevent.h) and the display's bill view
// shows it; the figures stay money from the bill to the view, which only formats them.

#include "money.h"

#include <QString>

#include <optional>
#include <vector>

class Bill;

namespace DisplayMessage {

// One line of the bill as the display shows it.
struct Line
{
    int row = 0; // its row in the display's table
    QString productName;
    QString unitName;
    Quantity count;
    UnitPrice price; // the list price, at the shop's price digits
    Rate discount;
    Money afterPrice;
    Money amount;
};

// Rows that go (`remove`) or come (`insert`) at `at`, where the ops before left the table.
struct RowOp
{
    int at = 0;
    int remove = 0;
    int insert = 0;
};
bool operator==(const RowOp &a, const RowOp &b);

// The bill as the sale screen shows it: its lines, the member, the amount due and the
// item count. `lines` are every line, or with `changesOnly` those added or changed since
// the message before, after the `ops`.
struct Summary
{
    int rows = 0;
    QString clientName;
    QString clientCode;
    UnitPrice totalAmt; // at the shop's price digits
    Quantity totalCount;
    bool changesOnly = false;
    std::vector<RowOp> ops;
    std::vector<Line> lines;
};

// What a message asks of the display's bill view. The numbers are the ones its log names
// them by.
enum class Kind : int
{
    Saved = -1, // the sale was saved: the farewell
    Bill = 0,   // the bill as it stands, for no event of its own
    LineAdded = 1,
    LineRemoved = 2,
    MemberBound = 3,
    Cleared = 4, // the bill was emptied
    TopUp = 5,   // a member top-up's figures or outcome
    LineEdited = 6,
    Checkout = 7, // the checkout opened
    MemberCleared = 8,
    Pay = 9,           // an online payment started
    PayPicture = 10,   // its QR picture
    PayClosed = 11,    // its window closed
    BillChanged = 12,  // the bill discount or the amount due changed
    CheckoutLeft = 13, // the checkout closed without a sale
    Advert = 14,       // the adverts' source changed
    Held = 15,         // the bill was held or taken back
};

struct Message
{
    Kind type = Kind::Bill;
    QString mark;
    std::optional<Summary> bill;
    // A member bound (3): the member's rate.
    std::optional<Rate> discountRate;
    // A cleared bill (4): cleared by force.
    bool force = false;
    // A top-up (5) and a top-up paid online (9): what is saved and given. `state` is the
    // top-up's outcome once known; `ps` "close" when its form closed, "newclient" for a
    // new member's, whose name and card come with it.
    bool hasTopUp = false;
    Money save;
    Money gift;
    std::optional<bool> state;
    std::optional<QString> ps;
    QString clientName;
    QString clientCode;
    // An online payment (9): 1 a QR code, else a pay code; the pay type; the amount.
    int payway = 0;
    int paytype = 0;
    Money amt;
    // The QR picture of the payment (10).
    QString path;
};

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

    // Into `summary`: what brings the display from the lines it was told to the first
    // `lines` lines of `bill`: the ops that remove and insert rows, in order, each at its
    // place in the table as the ops before it left it, and the lines added or changed, at
    // their rows. While the display knows nothing, every line: the whole bill.
    void take(const Bill &bill, int lines, Summary &summary);

private:
    std::vector<unsigned> m_rows;  // the id of each row of the table
    std::vector<char> m_changed;   // each row of the table: changed since it was told
    std::vector<unsigned> m_shown; // the ids of the lines the display shows, in order
    unsigned m_next = 1;
    bool m_known = false;
};

// The display's lines at their list prices (each price times its count, as on the
// receipt), kept row by row as its table changes, and what the customer saves: that less
// the amount due. Line discounts, member prices, a full reduction and the bill discount
// all count.
class ListTotals
{
public:
    void clear();
    // `rows` rows; rows that come list nothing until they are set.
    void resize(int rows);
    // `count` rows that list nothing come at `at`; `count` rows go from `at`. Rows out of
    // range are left alone.
    void insert(int at, int count);
    void remove(int at, int count);
    // The line of `line.row` lists its price times its count.
    void set(const Line &line);
    Money total() const { return m_total; }
    // The listed total less the amount due, rounded to the fen.
    Money saving(UnitPrice due) const { return m_total - due.rounded(); }

private:
    std::vector<Money> m_rows;
    Money m_total;
};

// The line of `bill` at `row`, as the display shows it.
Line lineOf(const Bill &bill, int row);

} // namespace DisplayMessage
