#pragma once

// The account actions of the server that the windows ask (Common/...); the layer's own
// (login, version, sync data, operation log, push messages) stay with the layer.

#include "HttpClient.h"
#include "api/ApiCall.h"

#include <QJsonObject>

namespace CommonApi {

// The account's state, polled by the sale screen from a worker: Data {SobState, ...}.
ApiCall sobState();
// Its answer: the account book's version ("Ext1") and state ("SOBState": 1 open, 3 locked
// for stock-taking), each a whole number as a number or its text; 0 when missing.
struct SobState
{
    int version = 0;
    int state = 0;
};
SobState readSobState(const ServerReply &reply);

// What the layer's real-time update object answered (RealTimeUpdateSocket): whether it
// succeeded (IsSuccess true or "true"), and whether it announces a reset of the account
// (Message "4") rather than data to synchronise.
struct UpdateNotice
{
    bool ok = false;
    bool reset = false;
};
UpdateNotice readUpdateNotice(const QJsonObject &reply);

// The logged-in employee's password change, sent to its own address
// (ActionURL::EDITPWD_ACTION) with the login token in a header of its own: {"UserId",
// "UserPassword", "NewUserPassword"}, the passwords trimmed. Neither password nor the
// token is ever logged. `transport` says whether an answer arrived at all.
ServerReply changePassword(const QString &oldTyped, const QString &newTyped);

} // namespace CommonApi
