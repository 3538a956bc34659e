/*
 * Holds the server addresses the program uses, starting with ones on the local machine.
 * setApiHost() moves those built from the API base to another server together; the relative action
 * paths and DEV_IPHOST stay as they are.
 */
#include "ActionURL.h"

#include <QUrl>

QString ActionURL::URL_API_HOST = QStringLiteral("http://127.0.0.1:8765/api/");
QString ActionURL::BS_URL = QStringLiteral("http://127.0.0.1");
QString ActionURL::PRODUCT_ACTION = QStringLiteral("http://127.0.0.1:8765/web/");
QString ActionURL::HOST = QStringLiteral("http://127.0.0.1:8765");
QString ActionURL::IPHOST = QStringLiteral("127.0.0.1");
QString ActionURL::DEV_IPHOST = QStringLiteral("dev.invalid");
QString ActionURL::EDITPWD_ACTION = QStringLiteral("http://127.0.0.1:8765/api/Common/EditPassword");
QString ActionURL::PUSHMESSAGE_ACTION = QStringLiteral("Common/PushMessage");
QString ActionURL::SMSPUSHMESSAGE_ACTION = QStringLiteral("Common/SmsPushMessage");
QString ActionURL::UPDATESTOCK_ACTION = QStringLiteral("Common/UpdateStock");

// Whether the password address follows has to be decided before the base changes, since the
// comparison needs the old base. The defaults match, so it follows from the start.
void ActionURL::setApiHost(const QString &base)
{
    // The password address follows the API base unless it was set on its own.
    const bool pwdFollows = EDITPWD_ACTION == URL_API_HOST + QStringLiteral("Common/EditPassword");
    URL_API_HOST = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    const QUrl u(URL_API_HOST);
    IPHOST = u.host();
    // QUrl gives -1 when the address names no port, and then none is written. A base on port 8080
    // gives HOST with ":8080" and BS_URL without it.
    HOST = u.scheme() + QStringLiteral("://") + u.host() +
           (u.port() > 0 ? QStringLiteral(":%1").arg(u.port()) : QString());
    BS_URL = u.scheme() + QStringLiteral("://") + u.host();
    PRODUCT_ACTION = HOST + QStringLiteral("/web/");
    if (pwdFollows)
        EDITPWD_ACTION = URL_API_HOST + QStringLiteral("Common/EditPassword");
}
