#pragma once

// The rules of the member windows that need no screen: what the member card shows, the
// member editor's checks and the record it saves, and what the level picker hands back.

#include "api/MemberApi.h"
#include "money.h"

#include <QString>
#include <QVector>

namespace ClientRules {

// ---- the member card

// `text` whole when it has at most `longest` characters, else its first longest - 1
// followed by "...": card numbers and phones keep 13, names 9.
QString shortened(const QString &text, int longest);
// A birthday as the card shows it: "3-15" reads "3月15日".
QString birthdayShown(const QString &birth);
// The stored-value row: "储值余额" and "￥500.00", or for a debt "欠款" and "￥12.50".
struct BalanceText
{
    QString title;
    QString amount;
};
BalanceText balanceText(Money preAmt);

// ---- the member picker

// The discount kept in the picker's hidden column: the member's rate, or "100" (no
// discount) when the server sent none that reads as a number, so that a member without
// a rate is never bound at 0 %, which would give the goods away. `rateText` is the rate
// as the member list read it (ClientRecord::rateText), "" for none.
QString rateCellText(const QString &rateText);

// ---- the member editor

// What the editor's inputs hold when the cashier saves.
struct EditInput
{
    QString code;     // the card number field, as typed
    QString name;     // as typed
    QString tel;      // trimmed
    QString month;    // trimmed
    QString day;      // trimmed
    QString discount; // trimmed
    QString rankId;
    bool inUse = true; // the card number cannot be edited
};

// The input a refusal sends the cashier back to.
enum class EditField
{
    None,
    Code,
    Discount
};

struct Refusal
{
    QString message; // empty: the input may be saved
    EditField focus = EditField::None;
    bool selectAll = false; // the discount's text is selected for typing over
};

// The editor's checks in their order; the first that fails is the answer. The level
// id is checked last, after the name: a member whose level was not found and who was
// given none cannot be saved.
Refusal checkEdit(const EditInput &in);

// "3" and "15" give "3-15" (a leading zero dropped, since the birthday is compared with
// today's "M-d"); both empty give "".
QString birthText(const QString &month, const QString &day);

// The member edit (MemberApi::edit) of a checked input. `storedCode` goes as the card
// number of a member in use; `points` is the points field's text; the birthday is
// birthText's.
MemberApi::MemberEdit editRecord(const EditInput &in, const QString &clientId,
                                 const QString &storedCode, int birthType, const QString &points);

// ---- the new-member form

// What the new-member form's inputs hold when the cashier saves, as typed.
struct NewMemberInput
{
    QString code;
    QString name;
    QString tel;
    QString month;
    QString day;
    QString discount;
    QString points;
    QString rankId; // the level chosen
};

enum class NewMemberField
{
    None, // the focus stays where it is
    Code,
    Name,
    Month,
    Discount,
    Points
};

struct NewMemberRefusal
{
    QString message; // empty: the member may be saved
    NewMemberField focus = NewMemberField::None;
};

// The form's checks in their order; the first that fails is the answer. A birthday is
// checked only when month and day are both given; February has 29 days in every year.
NewMemberRefusal checkNewMember(const NewMemberInput &in);

// The new member (MemberApi::add) of a checked input: a birthday, month and day as typed,
// only when both are given.
MemberApi::NewMember newMember(const NewMemberInput &in, int birthType);


// Whether a saved new member is offered a top-up at once: the single-store edition of
// a shop with stored value, its account book open.
bool offersTopUp();

// ---- the level picker
// Widths of the level table's three columns for `levels` levels in a table `width`
// pixels wide.
QVector<int> rankColumnWidths(int levels, int width);

} // namespace ClientRules
