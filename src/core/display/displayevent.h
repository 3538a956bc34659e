#pragma once

// What the customer display is told, as events: every change of the bill, the checkout,
// the online payment, the member top-up and the settings that the customer sees. The
// windows that see them happen send these to the sale screen, whose feed
// (Sale/displayfeed.h) turns each into the one message the display's bill view reads.

#include "display/displayfeed.h"
#include "money.h"

#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

class Bill;
class BillDiscount;
struct BoundMember;

namespace DisplayEvent {

// A line came onto the bill: a product scanned or found, or a price without a code.
struct LineAdded
{
};
// The cashier edited a line (count, price, discount).
struct LineEdited
{
};
// The line at `row` went.
struct LineRemoved
{
    int row = 0;
};
// A member was bound: the display names the member before the panel does.
struct MemberBound
{
    QString name;
    QString code;
    Rate rate;
};
// The member was let go: the bill is a guest's again.
struct MemberCleared
{
};
// The bill was emptied; `force` when the cashier cleared it with the key.
struct BillCleared
{
    bool force = false;
};
// The bill discount was typed: `figure` as the cashier typed it, 0 when it went.
struct BillDiscountChanged
{
    double figure = 0;
};
// The amount due changed without a line of its own changing (a whole-bill offer).
struct AmountDueChanged
{
};
// The bill was held, or a held bill taken back onto the screen.
struct BillHeld
{
};
struct BillRetrieved
{
};
// The checkout opened over the bill; it was left without a sale.
struct CheckoutOpened
{
};
struct CheckoutLeft
{
};
// The sale was saved: the display says goodbye.
struct SaleSaved
{
};
// A member top-up: the amounts typed, then what became of it once known.
struct TopUp
{
    enum class Form
    {
        Open,      // the member's own top-up form
        NewMember, // the top-up of a member just added, who is named with it
        Closed,    // the form closed
    };
    Money save;
    Money gift;
    std::optional<bool> state; // saved or refused, once known
    Form form = Form::Open;
    QString clientName; // a new member's
    QString clientCode;
};
// An online payment starts: `payWay` 1 a QR code the customer scans, else a pay code
// the cashier scans; `payType` the payment's kind; `amount` what is paid. A top-up paid
// online also shows what is saved and given.
struct PayStarted
{
    int payType = 0;
    int payWay = 0;
    Money amount;
    Money save;
    Money gift;
};
// The QR picture of the payment, as a file.
struct PayPicture
{
    QString path;
};
// The payment's window closed.
struct PayClosed
{
};
// The adverts' source changed in the settings.
struct AdvertChanged
{
};

using Event =
    std::variant<LineAdded, LineEdited, LineRemoved, MemberBound, MemberCleared, BillCleared,
                 BillDiscountChanged, AmountDueChanged, BillHeld, BillRetrieved, CheckoutOpened,
                 CheckoutLeft, SaleSaved, TopUp, PayStarted, PayPicture, PayClosed, AdvertChanged>;

} // namespace DisplayEvent

Q_DECLARE_METATYPE(DisplayEvent::Event)

namespace DisplayMessage {

// What the sale screen shows at the moment of an event.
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

// The kind of message the display's bill view gets for `event`.
Kind typeOf(const DisplayEvent::Event &event);

// The message for `event`, most of them with the bill's summary.
Message build(const DisplayEvent::Event &event, const BillScreen &screen);

// A guest, no bill discount typed (or a figure of 0) and nothing due to the fen: the
// display may join the bill from here. `amountDue` is the amount due as the screen last
// showed it.
bool atRest(const BoundMember &member, const BillDiscount &discount, UnitPrice amountDue);

// Whether the event may open a bill view that is closed: a change of the amount due,
// or of the bill discount to nothing, does not.
bool opensBillView(const DisplayEvent::Event &event);

} // namespace DisplayMessage
