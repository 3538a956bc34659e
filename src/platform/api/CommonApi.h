#pragma once

// The account actions of the server that the windows ask (Common/...); the layer's own
// (login, version, sync data, operation log, push messages) stay with the layer.

#include "api/ApiCall.h"

namespace CommonApi {

// The account's state, polled by the sale screen from a worker: Data {SobState, ...}.
ApiCall sobState();

// The logged-in employee's password change, sent to its own address
// (ActionURL::EDITPWD_ACTION) with the login token in a header of its own: {"UserId",
// "UserPassword", "NewUserPassword"}, the passwords trimmed. Neither password nor the
// token is ever logged. `transport` says whether an answer arrived at all.
ServerReply changePassword(const QString &oldTyped, const QString &newTyped);

} // namespace CommonApi
