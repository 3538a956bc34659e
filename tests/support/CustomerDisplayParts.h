#pragma once

// What the customer-display tests share: the two screens they lay out, the display
// window among the top-level windows, a timer's time-out fired at once, and the screens
// put back after a test (the back-office fixture puts the advert back).

#include "clock.h"
#include "display/displayevent.h"

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class OtherScreenForm;
class SaleInfo;
class QTableView;
namespace DisplayMessage {
struct Message;
}

namespace customerdisplay {

// The cashier's screen and the customer's, side by side.
const QRect kFirstScreen(0, 0, 1024, 768);
const QRect kSecondScreen(1024, 0, 800, 600);

// The customer display window, or nullptr while there is none.
OtherScreenForm *displayWindow();

// The display's open bill view: the one not on its way out; nullptr while there is none.
SaleInfo *billView();

// The table of the bill's lines in the display's bill view `view`, and what it holds: its
// rows, the text of a cell ("<none>" for a cell never written) and a cell's alignment.
QTableView *billTable(const QWidget *view);
int billRows(const QWidget *view);
QString cellText(const QTableView *table, int row, int column);
int cellAlignment(const QTableView *table, int row, int column);

// Fires `timer`'s time-out now (a failed check when there is no timer).
void tick(ClockTimer *timer);

// A message in the notation the expectations are written in: the keys and numbers the
// display's messages carried when they travelled between the windows as JSON (Row,
// ClientName, ClientCode, TotalAmt, TotalCount, mark, sale, ops, DiscountRate, force,
// save, gift, state, ps, Payway, Paytype, amt, Path).
QJsonObject asJson(const DisplayMessage::Message &message);
// The messages `view` keeps, in that notation.
QList<QJsonObject> toldJson(const SaleInfo *view);
// An event a window sends towards the display (or a spied signal's argument holding one),
// as the message it makes with no bill on the screen, in that notation.
QJsonObject eventJson(const DisplayEvent::Event &event);
QJsonObject eventJson(const QVariant &argument);
// The message an event makes with no bill on the screen, as the display's view reads it.
DisplayMessage::Message messageOf(const DisplayEvent::Event &event);
// A member top-up's figures as its form tells them, in yuan; `state` once it is known.
DisplayEvent::TopUp topUp(double save, double gift = 0, std::optional<bool> state = std::nullopt);
// An online payment as its window tells it: `payway` 1 a QR code, 2 a pay code, the
// `paytype`, the amount and, for a top-up, what is saved and given (in yuan).
DisplayEvent::PayStarted payStarted(int payway, int paytype, double amt, double save = 0,
                                    double gift = 0);

// Back to one real screen.
void resetDisplaySettings();

} // namespace customerdisplay
