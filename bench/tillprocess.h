#pragma once

// The start of a till process of a bench's own (the back office runs in the bench's
// first process): the program's resources, a home folder, the server at `apiBase` and
// employee 1001 logged in through the till's own client, the session kept as after the
// login window. False, with the reason on stderr, when the login failed.

#include "ActionURL.h"
#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"

#include <QNetworkCookieJar>
#include <QTemporaryDir>
#include <QTextStream>

inline bool startTillProcess(const QString &apiBase, const QTemporaryDir &home)
{
    initAppResources();
    AppProperty::HomeDir = home.path();
    AppProperty::CookieJar = new QNetworkCookieJar();
    ActionURL::setApiHost(apiBase);
    HttpClient::setForcedConnection(1);
    QString why;
    if (!BackOfficeFixture::logIn(2, QStringLiteral("1001"), QStringLiteral("907180"), &why)) {
        QTextStream(stderr) << "login failed: " << why << '\n';
        return false;
    }
    BackOfficeFixture::useDemoSession(false);
    return true;
}
