#include "api/CommonApi.h"

namespace CommonApi {

ApiCall sobState()
{
    return {QStringLiteral("Common/GetSobState"),
            ServerRequest::make(QJsonObject(), ServerRequest::WithAppId)};
}

} // namespace CommonApi
