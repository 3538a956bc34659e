#include "BackOfficeFixture.h"

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "AppResources.h"
#include "HttpClient.h"
#include "os/BrowserOpener.h"

#include <QtTest>

BackOfficeFixture::BackOfficeFixture()
{
    initAppResources();
    if (!m_office.start())
        qFatal("the back office did not start");
    AppProperty::HomeDir = m_home.path();
    ActionURL::setApiHost(m_office.apiBase());
    ActionURL::EDITPWD_ACTION = m_office.editPasswordUrl();
    HttpClient::resetConnections();
    HttpClient::setForcedConnection(-1);
    HttpClient::setTimeoutMs(5000);
    BrowserOpener::setRecording(true);
    BrowserOpener::clear();
}

BackOfficeFixture::~BackOfficeFixture()
{
    // Idle keep-alive connections would hold the server's stop for their time-out.
    HttpClient::resetConnections();
    m_office.stop();
    HttpClient::setForcedConnection(-1);
    HttpClient::setTimeoutMs(15000);
    AccountData::clear();
    AppProperty::clearSession();
}

void BackOfficeFixture::useDemoSession(bool demoUser)
{
    QJsonObject record{{QStringLiteral("UserId"), QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488")},
                       {QStringLiteral("SOBId"), QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F")},
                       {QStringLiteral("ContactId"), QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD")},
                       {QStringLiteral("ContactName"), QStringLiteral("演示店铺")},
                       {QStringLiteral("SOBState"), QStringLiteral("1")},
                       {QStringLiteral("DeviceId"), QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095")},
                       {QStringLiteral("UserName"), QStringLiteral("演示员工")}};
    AppProperty::userLoginInfo.putData(record);
    AppProperty::userLoginInfo.setLoginStatus(true);
    AppProperty::isDemoUser = demoUser;
    AppProperty::isLoginType = 2;
}
