/*
 * Reads the layer's settings from environment variables, each through setting(), which supplies
 * the default. Nothing is cached here, so every call looks at the environment again.
 */
#include "LayerSettings.h"

#include <QByteArray>

namespace {

// Read each time: a value changed in the environment shows at the next opening.
QString setting(const char *name, const QString &fallback)
{
    // A variable that is unset, empty or only blanks gives the fallback, so a default cannot be
    // replaced by an empty value.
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

QString LayerSettings::deviceRoot()
{
    return setting("CASHIER_DEVICE_ROOT", QStringLiteral("/dev"));
}

QStringList LayerSettings::serialPrinters()
{
    QStringList ports;
    // "ttyS0, ,ttyS1" gives two ports: the blank piece passes the split and is dropped after
    // trimming.
    const QStringList names =
        setting("CASHIER_SERIAL_PRINTERS", QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        const QString port = name.trimmed();
        if (!port.isEmpty())
            ports << port;
    }
    return ports;
}
