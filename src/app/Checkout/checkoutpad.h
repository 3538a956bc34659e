#pragma once

// What the sale checkout and the refund settlement of the return screen share of their
// window: both are built on the same form (two tender rows, the tender buttons, the print
// switch and the keypad). Here live its placement over the opener, its looks, the keypad's
// wiring and keys, the chain edition's tender column and the mirroring of the two rows;
// each dialog keeps only what is its own.

#include "checkout/checkoutrules.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;
class SelectClientCheckOut;

namespace Ui {
class Checkout;
}

namespace CheckoutPad {

bool isChainEdition();
// The edition's accent colour of a chosen tender, or of one under the mouse.
QString accent(bool hover = false);
// A picture of the checkout's folder.
QString picture(const char *name);

// A tender button's look. `position` places the picture; the captions carry leading
// blanks that leave room for it.
QString tenderLook(const QString &bg, const QString &colour, const QString &pic,
                   const QString &hoverBg, const QString &hoverColour, const QString &hoverPic,
                   const QString &position, int paddingLeft = 10, int paddingRight = 10);

// The unchosen and chosen looks of the tender buttons and of the combined-payment switch,
// in the edition's accent colour.
struct TenderLooks
{
    QString cash, cashChosen;
    QString bank, bankChosen;
    QString valueCard, valueCardChosen;
    QString group, groupChosen;
};
TenderLooks tenderLooks(const Ui::Checkout *ui);
// The stored-value button of a shop that keeps no stored value.
QString closedValueCardLook();
// The print switch, with its mark on or off.
QString printLook(bool printing);

// The dialog covers its opener: the title band 100 pixels high, the panel below, the
// amount block centred in it and the combined-payment tab against its right side. Gives
// where the block stands.
QPoint fitToParent(Ui::Checkout *ui, QWidget *dialog, QWidget *parent);

// The edition's style sheet on the title, the amounts and the rows (a missing one is
// logged and the dialog stays usable, unstyled: a bill is open behind it), and the looks
// of the page, the row titles and the keypad.
void styleForm(Ui::Checkout *ui);
// Tests: a path read instead of the edition's style sheet.
extern QString sheetOverride;

// The 18 keypad keys, in the order 0 … 9, point, 00, 50, 100, 200, 300, delete, confirm:
// each key's press and release go through two signal mappers to the dialog's slots
// buttonPressed(QWidget*) and buttonReleased(QWidget*).
QList<QWidget *> wireKeypad(Ui::Checkout *ui, QWidget *dialog);
// A released keypad key, by its `keyboardCode`: 32 settles, 1001 types "00", 1002 to
// 1005 add 50, 100, 200 or 300 to the focused amount, every other code is typed.
void releaseKey(QWidget *button, const std::function<void()> &settle,
                const std::function<void(int)> &quickAmount);
// A quick amount on the focused line edit (a whole amount raised, see quickAmount); the
// edit, or null when no line edit has the focus.
QLineEdit *addQuickAmount(int amount);

// The chain edition's column of tender buttons (cash, bank card, combined payment and the
// hidden stored value) at (0, 15) of the pay-way area, in place of the form's block, which
// goes with the buttons it still holds.
QWidget *chainColumn(Ui::Checkout *ui, const QSize &size, int margin);

// What a row's entry shows: the cashier's own text while it stands, else the amount.
QString entryText(const CheckoutRules::TenderRow &row);
// The two rows and the three amounts as the dialog's state has them.
void showRows(Ui::Checkout *ui, const CheckoutRules::TenderRow &row1,
              const CheckoutRules::TenderRow &row2, Money due, Money received, Money change);
void applyLook(QPushButton *button, const QString &style);
// The button's icon: the picture `normal`, and `hover` while the mouse is over it (as a
// style sheet's ":hover" would), at `size`. Each picture is loaded once for the whole run:
// the pixmap cache keeps every icon's drawings under the icon's own key, so a picture
// loaded anew for every dialog (as a style sheet's icon is) piles up copies all day.
void showIcon(QPushButton *button, const QString &normal, const QString &hover, const QSize &size);
// An amount row takes the focus with its text selected.
void focusAmount(QLineEdit *edit);
// A key pressed in an amount row, for the dialog's event filter: `settles` is asked first
// and answers whether the key was the settle key it handled (such a key goes no further:
// passed on to the row it would reach the dialog's own keys and settle a second time);
// Tab moves to the other row, when shown, with its text selected. True when the key was
// taken; false for every other event.
bool amountRowKey(Ui::Checkout *ui, QObject *watched, QEvent *event,
                  const std::function<bool(const QKeyEvent &)> &settles);
// The row (1 or 2) that has the keyboard focus, 0 for none.
int focusedRow(const Ui::Checkout *ui);
// The member picker for a stored-value payment, over the dialog: its answer goes to the
// dialog's slots chooseClientSlot(QJsonObject*) and chooseClientCancelSlot(); the search
// input takes the focus, for the card number.
SelectClientCheckOut *openMemberPicker(QWidget *dialog);

} // namespace CheckoutPad
