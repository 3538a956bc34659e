#pragma once

// The account actions of the server that the windows ask (Common/...); the layer's own
// (login, version, sync data, operation log, push messages) stay with the layer.

#include "api/ApiCall.h"

namespace CommonApi {

// The account's state, polled by the sale screen from a worker: Data {SobState, ...}.
ApiCall sobState();

} // namespace CommonApi
