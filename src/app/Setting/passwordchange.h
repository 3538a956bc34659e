#pragma once

// The rules of the employee's password change: the checks of the two entries in their
// order, the request to the password action (its own address, with the login token in
// a header of its own), and what the answer means.

#include <QByteArray>
#include <QJsonObject>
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

// {"UserId", "UserPassword", "NewUserPassword"}, the passwords trimmed.
QJsonObject body(const QString &userId, const QString &oldTyped, const QString &newTyped);
// "Content-Length:<n>\r\ncontent-type:application/json\r\n<token name>:<token>\r\n".
QString headerLines(const QByteArray &body, const QString &tokenName, const QString &token);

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
