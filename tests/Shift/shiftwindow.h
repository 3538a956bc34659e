#pragma once

// Helpers of the shift suites: the totals the back office answers with, the shop's
// payment and stored-value switches, and a window for the hand-over to cover, with the
// barcode input that gets the focus back.

#include "shifttotals.h"
#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Session.h"
#include "settings/shopsettings.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace shiftwindow {

using shifttotals::sampleTotals;

inline QJsonObject with(QJsonObject o, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject success(const QJsonValue &data, const QString &message = QString())
{
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), message},
                       {QStringLiteral("Data"), data}};
}

inline QJsonObject refusal(const QString &message)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), false},
                       {QStringLiteral("Message"), message},
                       {QStringLiteral("Data"), QJsonValue()}};
}

// The shop's switches as the account data holds them.
inline void configure(const QString &alipay, const QString &weChat, const QString &memberStore)
{
    AccountData::setConfig(QStringLiteral("IsAlipay"), alipay);
    AccountData::setConfig(QStringLiteral("IsWXpay"), weChat);
    AccountData::setConfig(QStringLiteral("IsMemberStore"), memberStore);
}

// A logged-in employee of the demo shop with the shop's data from the back office.
inline bool logIn(const QString &edition = QStringLiteral("0"))
{
    BackOfficeFixture::useDemoSession(false);
    ShopSettings::current().setEdition(edition);
    Session::current().login().SOBState = QStringLiteral("1");
    Session::current().login().UserLoginName = QStringLiteral("13800000000:0001");
    Session::current().isAdmin = true;
    return AccountData::fetchIntoMemory();
}

// The window the hand-over covers: 1024 by 768 with a barcode input.
struct Host
{
    QWidget window;
    QLineEdit *scan = nullptr;
    Host()
    {
        window.resize(1024, 768);
        scan = new QLineEdit(&window);
        scan->setObjectName(QStringLiteral("scanBarcode"));
        scan->setGeometry(20, 20, 200, 30);
        window.show();
        window.activateWindow();
    }
};

} // namespace shiftwindow
