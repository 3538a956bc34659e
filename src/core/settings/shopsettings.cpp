#include "settings/shopsettings.h"

#include "checkout/checkoutrules.h"
#include "money.h"

#include <QDebug>
#include <QJsonValue>

#include <utility>

namespace {

int kept(const int *value, int fallback)
{
    return value ? *value : fallback;
}

} // namespace

ShopSettings::ShopSettings(Source source) : m_source(std::move(source)) {}

bool ShopSettings::chainEdition(const QString &edition)
{
    return edition.trimmed() == QLatin1String("1");
}

int ShopSettings::intValue(const QString &text, bool *present)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (present)
        *present = ok;
    return ok ? value : 0;
}

double ShopSettings::pointRuleValue(const QString &text)
{
    return Decimal::read(text);
}

int ShopSettings::paperWidthOf(const QJsonObject &printSet)
{
    const QJsonValue v = printSet.value(QStringLiteral("WidthType"));
    double n = 0;
    if (v.isDouble())
        n = v.toDouble();
    else if (v.isString())
        n = v.toString().trimmed().toDouble();
    return n == 2 ? 80 : 58;
}

bool ShopSettings::isChain() const
{
    return m_source.edition && chainEdition(m_source.edition());
}

QString ShopSettings::config(const QString &code) const
{
    return m_source.config ? m_source.config(code) : QString();
}

int ShopSettings::configInt(const QString &code, bool *present) const
{
    return intValue(config(code), present);
}

int ShopSettings::fractionMode() const
{
    return CheckoutRules::fractionMode(config(QStringLiteral("Fraction")));
}

double ShopSettings::pointRule() const
{
    return pointRuleValue(config(QStringLiteral("PointRule")));
}

bool ShopSettings::isMemberStore() const
{
    return configInt(QStringLiteral("IsMemberStore")) == 1;
}

int ShopSettings::configuredPriceDigits() const
{
    bool present = false;
    const int digits = configInt(QStringLiteral("PriceDecimalDigits"), &present);
    if (!present)
        return 2;
    if (digits < 0 || digits > 6) {
        qWarning() << "price decimals out of range, 2 kept:" << digits;
        return 2;
    }
    return digits;
}

int ShopSettings::priceDigits() const
{
    return kept(m_source.priceDigits, 2);
}

int ShopSettings::countPlaces() const
{
    return kept(m_source.countPlaces, 3);
}

int ShopSettings::paperWidth() const
{
    return paperWidthOf(m_source.printSet ? m_source.printSet() : QJsonObject());
}

void ShopSettings::readPaySwitches() const
{
    if (m_source.alipay)
        *m_source.alipay = configInt(QStringLiteral("IsAlipay"));
    if (m_source.weChatPay)
        *m_source.weChatPay = configInt(QStringLiteral("IsWXpay"));
    if (m_source.alipayType)
        *m_source.alipayType = configInt(QStringLiteral("AlipayType"));
}

int ShopSettings::alipay() const
{
    return kept(m_source.alipay, 0);
}

int ShopSettings::weChatPay() const
{
    return kept(m_source.weChatPay, 0);
}

int ShopSettings::alipayType() const
{
    return kept(m_source.alipayType, 0);
}
