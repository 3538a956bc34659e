#include "LayerSettings.h"

#include <QByteArray>

namespace {

// Read each time: a value changed in the environment shows at the next opening.
QString setting(const char *name, const QString &fallback)
{
    const QByteArray value = qgetenv(name).trimmed();
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

} // namespace

QString LayerSettings::firstLoginUser()
{
    return setting("CASHIER_FIRST_LOGIN_USER", QStringLiteral("1001"));
}

QString LayerSettings::firstLoginPassword()
{
    return setting("CASHIER_FIRST_LOGIN_PASSWORD", QStringLiteral("907180"));
}
