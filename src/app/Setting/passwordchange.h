#pragma once

// The rules of the employee's password change: the checks of the two entries in their
// order, and what the answer means (the request is the layer's: CommonApi).

#include <QString>

namespace PasswordChange {

// The first check that fails: its number (1 to 7, 0 when both entries pass), the text to
// show and whether the old entry (else the new one) takes the focus.
struct Problem
{
    int check = 0;
    QString text;
    bool onOldEntry = true;
};

// Checks the entries as typed; blanks around them do not count.
Problem check(const QString &oldTyped, const QString &newTyped);

struct Outcome
{
    bool transport = false; // an answer arrived
    bool ok = false;        // the server changed the password
    QString message;        // the server's Message
};

// Sends the change of the logged-in employee to ActionURL::EDITPWD_ACTION and waits for
// the answer. Neither password nor the token is ever logged.
Outcome send(const QString &oldTyped, const QString &newTyped);

} // namespace PasswordChange
