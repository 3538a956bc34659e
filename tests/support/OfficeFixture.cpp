/*
 * Runs a local back office for a test and points the process-wide client, session and browser
 * settings at it. The constructor starts the server first, because the addresses it hands to the
 * layer come from the running server, and then registers itself in s_running. The static session
 * helpers work on the one global Session; useDemoSession looks at s_running to tell whether a real
 * login can be made. The destructor ends the connections before the server, then empties the
 * account data and the session.
 */
#include "OfficeFixture.h"

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "Session.h"
#include "os/BrowserOpener.h"
#include "settings/shopsettings.h"

#include <QtTest>

namespace {
const QString kDemoContactId = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
// The fixture whose back office the layer talks to, if any.
OfficeFixture *s_running = nullptr;
} // namespace

OfficeFixture::OfficeFixture()
{
    if (!m_office.start())
        qFatal("the back office did not start");
    AppProperty::HomeDir = m_home.path();
    ActionURL::setApiHost(m_office.apiBase());
    ActionURL::EDITPWD_ACTION = m_office.editPasswordUrl();
    HttpClient::resetConnections();
    HttpClient::setForcedConnection(-1);
    // Five seconds while a fixture lives; the destructor sets 15000 ms again.
    HttpClient::setTimeoutMs(5000);
    Session::current().forgetCookies();
    BrowserOpener::setRecording(true);
    BrowserOpener::setFailing(false); // a test that took the browser away gives it back
    BrowserOpener::clear();
    s_running = this;
}

OfficeFixture::~OfficeFixture()
{
    // A fixture built later has taken the pointer over; destroying the earlier one must not
    // unregister it.
    if (s_running == this)
        s_running = nullptr;
    // Idle keep-alive connections would hold the server's stop for their time-out.
    HttpClient::resetConnections();
    m_office.stop();
    HttpClient::setForcedConnection(-1);
    HttpClient::setTimeoutMs(15000);
    AccountData::clear();
    Session::current().reset();
}

bool OfficeFixture::logIn(int loginType, const QString &account, const QString &password,
                          QString *message)
{
    const ServerReply r = HttpClient::post(
        QStringLiteral("Common/UserLogin"),
        QJsonObject{{QStringLiteral("Account"), account},
                    {QStringLiteral("Password"), password},
                    {QStringLiteral("LoginType"), loginType},
                    {QStringLiteral("ContactId"), loginType == 2 ? kDemoContactId : QString()},
                    {QStringLiteral("LoginName"),
                     loginType == 2 ? QStringLiteral("demo@shop.local") : QString()},
                    {QStringLiteral("IsManyStores"), ShopSettings::current().edition()}});
    // Copied before the check, so the caller gets the reply's text for a refused login too.
    if (message)
        *message = r.message;
    if (!r.ok)
        return false;
    // Reached only on success: a refused login leaves the record, status, type and pay key as they
    // were.
    Session::current().login().putData(r.dataObject());
    Session::current().login().setLoginStatus(true);
    Session::current().loginType = loginType;
    Session::current().payKey = r.dataObject().value(QStringLiteral("PayKey")).toString();
    return true;
}

void OfficeFixture::dropSession()
{
    // Only the cookies go; the login record and its status stay.
    Session::current().forgetCookies();
}

void OfficeFixture::useDemoSession(bool demoUser)
{
    if (demoUser) {
        Session::current().adoptToken(Session::demoToken());
    } else if (s_running) {
        // Without a running back office there is nobody to log in with, nor to ask.
        QString why;
        if (!logIn(2, QStringLiteral("1001"), QStringLiteral("907180"), &why))
            qFatal("the demo shop's employee 1001 could not log in: %s", qPrintable(why));
    }
    // Built after the login because Token and QRCodeUrl are read back from the login record,
    // before putData writes to it. With no fixture running they are whatever that record already
    // holds.
    QJsonObject record{
        {QStringLiteral("UserId"), QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488")},
        {QStringLiteral("SOBId"), QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F")},
        {QStringLiteral("ContactId"), kDemoContactId},
        {QStringLiteral("ContactName"), QStringLiteral("演示店铺")},
        {QStringLiteral("SOBState"), QStringLiteral("1")},
        {QStringLiteral("DeviceId"), QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095")},
        {QStringLiteral("UserName"), QStringLiteral("演示员工")},
        {QStringLiteral("Token"),
         demoUser ? Session::demoToken() : Session::current().login().getToken()},
        // the shop's fixed payment picture as the login named it
        {QStringLiteral("QRCodeUrl"),
         demoUser ? QString() : Session::current().login().getQRCodeUrl()}};
    Session::current().login().putData(record);
    Session::current().login().setLoginStatus(true);
    Session::current().isDemoUser = demoUser;
    Session::current().loginType = 2;
    // The real login has set the pay key from its reply, so only the demo user needs one here.
    if (demoUser)
        Session::current().payKey = Session::demoPayKey();
}
