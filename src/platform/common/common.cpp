#include "Common.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "os/BrowserOpener.h"

#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// Rounds the decimal text of |x| (its shortest round-trip form, so 1.005 is "1.005"
// and not 1.00499999...) half away from zero at `digits` decimals.
QString roundDecimal(double x, int digits)
{
    if (digits < 0)
        digits = 0;
    if (!std::isfinite(x))
        x = 0;
    const bool negative = x < 0;
    QString s = QString::number(std::fabs(x), 'f', QLocale::FloatingPointShortest);
    int dot = s.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    bool roundUp = frac.size() > digits && frac.at(digits) >= QLatin1Char('5');
    frac = frac.left(digits).leftJustified(digits, QLatin1Char('0'));
    QString digitsAll = intPart + frac;
    if (roundUp) {
        int i = digitsAll.size() - 1;
        for (; i >= 0; --i) {
            if (digitsAll[i] == QLatin1Char('9')) {
                digitsAll[i] = QLatin1Char('0');
            } else {
                digitsAll[i] = QChar(digitsAll[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitsAll.prepend(QLatin1Char('1'));
    }
    intPart = digitsAll.left(digitsAll.size() - digits);
    frac = digitsAll.right(digits);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString out = digits > 0 ? intPart + QLatin1Char('.') + frac : intPart;
    const bool zero = std::none_of(out.begin(), out.end(),
                                   [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString Common::formatNumber(double x) { return roundDecimal(x, 2); }

QString Common::formatNumberByDigit(double x, int digits) { return roundDecimal(x, digits); }

double Common::roundTo(double x, int digits) { return roundDecimal(x, digits).toDouble(); }

QString Common::complexRound(const QString &text)
{
    QString s = text.trimmed();
    if (!s.contains(QLatin1Char('.')))
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString Common::getSysConfigValueByCode(const QString &code) { return AccountData::config(code); }

bool Common::isPermByCode(const QString &code)
{
    return AppProperty::IsAdmin || AppProperty::UserPerm.contains(code);
}

QJsonObject Common::getPrintSet() { return AccountData::printSet(); }

QJsonObject Common::queryNoCodeProduct() { return AccountData::noCodeProduct(); }

void Common::updateScaleConfig()
{
    const QJsonObject s = AccountData::scaleConfig();
    auto txt = [&s](const char *k) { return Json::text(s, QLatin1String(k)); };
    AppProperty::ScaleNO = txt("ScaleNO");
    AppProperty::RuleCode = txt("RuleCode");
    bool ok = false;
    const int amt = txt("AmtPlace").toInt(&ok);
    AppProperty::AmtPlace = ok ? amt : 2;
    const QString open = txt("IsOpenScale");
    AppProperty::isOpenScale = open == QLatin1String("1") || open == QLatin1String("true") ||
                               s.value(QStringLiteral("IsOpenScale")).toBool();
}

void Common::setSysConfigValue(const QString &code, const QString &value)
{
    AccountData::setConfig(code, value);
    if (!AppProperty::isDemoUser)
        AccountData::persistConfig(code, value);
}

void Common::setPrintSet(const QJsonObject &printSet)
{
    AccountData::setPrintSet(printSet);
    if (!AppProperty::isDemoUser)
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
    req.insert(QStringLiteral("ContactId"), contactId);
    // The log must never hold up the till: it goes in the background and a failure is
    // only written to the log file.
    QtConcurrent::run([req] {
        const ServerReply r = HttpClient::post(QStringLiteral("Common/InsertOperateLog"), req);
        if (!r.ok)
            qWarning().noquote() << "operation log not stored:" << r.message;
    });
}

bool Common::OpenWeb(const QUrl &url)
{
    return BrowserOpener::open(url);
}
