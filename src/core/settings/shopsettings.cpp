/*
 * Answers questions about the shop from two halves: configuration codes and paper width go through
 * the source's callbacks on each call, with nothing cached here, while the edition comes from the
 * kept values. Most numeric getters fetch text with config() and convert it through a static rule,
 * so a missing code arrives as empty text and ends in that rule's fallback.
 */
#include "settings/shopsettings.h"

#include "checkout/checkoutrules.h"
#include "money.h"

#include <QDebug>

#include <utility>

ShopSettings::ShopSettings(Source source) : m_source(std::move(source)) {}

ShopSettings::ShopSettings(Source source, Kept kept)
    : m_source(std::move(source)), m_kept(std::move(kept))
{
}

ShopSettings &ShopSettings::current()
{
    static ShopSettings shop;
    return shop;
}

ShopSettings::Scope::Scope() : m_source(current().m_source), m_kept(current().m_kept) {}

ShopSettings::Scope::~Scope()
{
    // Nested guards must end in reverse order, or an inner guard's values would outlast the outer
    // one's.
    current().m_source = std::move(m_source);
    current().m_kept = std::move(m_kept);
}

void ShopSettings::setSource(Source source)
{
    m_source = std::move(source);
}

bool ShopSettings::chainEdition(const QString &edition)
{
    return edition.trimmed() == QLatin1String("1");
}

int ShopSettings::intValue(const QString &text, bool *present)
{
    // toInt() takes whole numbers only: " 2 " gives 2, while "2.0" gives 0 with `present` false.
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

bool ShopSettings::isChain() const
{
    return chainEdition(m_kept.edition);
}

QString ShopSettings::config(const QString &code) const
{
    // Calling an empty std::function throws, so without a source each code reads as missing.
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
    // A stored 0 is a valid choice, so `present` is needed to tell it from a missing code.
    const int digits = configInt(QStringLiteral("PriceDecimalDigits"), &present);
    if (!present)
        return 2;
    if (digits < 0 || digits > 6) {
        qWarning() << "price decimals out of range, 2 kept:" << digits;
        return 2;
    }
    return digits;
}

int ShopSettings::paperWidth() const
{
    return m_source.paperWidth ? m_source.paperWidth() : paperWidthOf(0);
}

int ShopSettings::alipay() const
{
    return configInt(QStringLiteral("IsAlipay"));
}

int ShopSettings::weChatPay() const
{
    return configInt(QStringLiteral("IsWXpay"));
}

int ShopSettings::alipayType() const
{
    return configInt(QStringLiteral("AlipayType"));
}
