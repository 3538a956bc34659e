/*
 * Gathers calls on number text, account settings, the scale, operation logs and web pages under
 * one class, and passes them on to the code that does the work. The setting writers hand a value
 * to AccountData first and ask for it to be persisted second, a step left out for the demo user.
 * Scale settings travel from the account's configuration into ShopSettings.
 */
#include "Common.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Session.h"
#include "money.h"
#include "os/BrowserOpener.h"
#include "settings/shopsettings.h"

#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <algorithm>
#include <cmath>

QString Common::formatNumber(double x) { return Decimal::round(x, 2); }

QString Common::formatNumberByDigit(double x, int digits) { return Decimal::round(x, digits); }

QString Common::complexRound(const QString &text) { return Decimal::trimZeros(text); }

QString Common::getSysConfigValueByCode(const QString &code) { return AccountData::config(code); }

QJsonObject Common::getPrintSet() { return AccountData::printSet(); }

QJsonObject Common::queryNoCodeProduct() { return AccountData::noCodeProduct(); }

void Common::updateScaleConfig()
{
    // One copy is read throughout, so all the scale settings come from the same configuration.
    const QJsonObject s = AccountData::scaleConfig();
    auto txt = [&s](const char *k) { return Json::text(s, QLatin1String(k)); };
    ShopSettings::current().setScaleFlags(txt("ScaleNO"));
    ShopSettings::current().setScaleRule(txt("RuleCode"));
    bool ok = false;
    // Empty or non-numeric text fails to convert and gives 2 places, while "0" converts and is
    // kept as 0.
    const int amt = txt("AmtPlace").toInt(&ok);
    ShopSettings::current().setScaleAmountPlaces(ok ? amt : 2);
    // The text tests cover "1" and "true"; toBool covers a JSON boolean and is false for a string
    // or a number.
    const QString open = txt("IsOpenScale");
    ShopSettings::current().setScaleOn(open == QLatin1String("1") ||
                                       open == QLatin1String("true") ||
                                       s.value(QStringLiteral("IsOpenScale")).toBool());
}

void Common::setSysConfigValue(const QString &code, const QString &value)
{
    AccountData::setConfig(code, value);
    if (!Session::current().isDemoUser)
        AccountData::persistConfig(code, value);
}

void Common::setPrintSet(const QJsonObject &printSet)
{
    AccountData::setPrintSet(printSet);
    if (!Session::current().isDemoUser)
        AccountData::persistObject(QStringLiteral("PrintSet"), printSet);
}

void Common::insertLogo(const QString &type, const QString &operation, const QString &contactId,
                        const QString &contactName, const QString &remark)
{
    QJsonObject own{{QStringLiteral("Type"), type},
                    {QStringLiteral("Operation"), operation},
                    {QStringLiteral("ContactName"), contactName},
                    {QStringLiteral("Remark"), remark}};
    QJsonObject req = ServerRequest::make(own);
    // Inserted after make, so the caller's contact is the one sent even if the request already
    // holds that key.
    req.insert(QStringLiteral("ContactId"), contactId);
    // The log must never hold up the till: it goes in the background and a failure is
    // only written to the log file.
    QtConcurrent::run([req] {
        // The request was captured by value, since the caller may have returned before this runs.
        const ServerReply r = HttpClient::post(QStringLiteral("Common/InsertOperateLog"), req);
        if (!r.ok)
            qWarning().noquote() << "operation log not stored:" << r.message;
    });
}

bool Common::OpenWeb(const QUrl &url)
{
    return BrowserOpener::open(url);
}
