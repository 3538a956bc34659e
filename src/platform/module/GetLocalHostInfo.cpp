/*
 * Reads address, hardware address, user, screen and system name from Qt and the environment,
 * without asking a server. The two requests fill their values before they return and then share
 * one queued ipResult(), so a receiver may connect right after calling them. The static getters
 * work without an object and depend on no earlier call.
 */
#include "GetLocalHostInfo.h"

#include "AppProperty.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>

GetLocalHostInfo::GetLocalHostInfo(QObject *parent) : BaseLogic(parent) {}

static QNetworkInterface firstUsableInterface()
{
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : all) {
        const auto f = i.flags();
        // Up, running, not loopback and with a hardware address; the first match in Qt's order
        // wins, so the MAC and the IP come from the same interface.
        if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) &&
            !(f & QNetworkInterface::IsLoopBack) && !i.hardwareAddress().isEmpty())
            return i;
    }
    return QNetworkInterface();
}

void GetLocalHostInfo::getIpAdress()
{
    // The till has no public-address service to ask: the local address stands for both,
    // and the operator is unknown.
    QString ip;
    const auto entries = firstUsableInterface().addressEntries();
    for (const QNetworkAddressEntry &e : entries) {
        if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            ip = e.ip().toString();
            break;
        }
    }
    // No usable interface, or one without an IPv4 address.
    if (ip.isEmpty())
        ip = QStringLiteral("127.0.0.1");
    AppProperty::LocalHostIP = ip;
    AppProperty::LocalHostIPAddress = ip;
    AppProperty::localHostOperator = QString();
    announce();
}

void GetLocalHostInfo::getUserName()
{
    // LOGNAME is the fallback when USER is not set; with neither the name is empty.
    m_userName = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    announce();
}

void GetLocalHostInfo::announce()
{
    // Both requests are usually made together: they answer with one signal.
    if (m_announcing)
        return;
    m_announcing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a request made by a receiver gets an answer of
            // its own.
            m_announcing = false;
            emit ipResult();
        },
        Qt::QueuedConnection);
}

QString GetLocalHostInfo::getMACAdress()
{
    const QString mac = firstUsableInterface().hardwareAddress();
    return mac.isEmpty() ? QStringLiteral("00:00:00:00:00:00") : mac;
}

QString GetLocalHostInfo::getResolution()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // Without a screen the text is empty; otherwise it reads like "1920*1080".
    if (!s)
        return QString();
    return QStringLiteral("%1*%2").arg(s->size().width()).arg(s->size().height());
}

QString GetLocalHostInfo::getSystemName() { return QSysInfo::prettyProductName(); }
