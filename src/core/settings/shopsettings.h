#pragma once

// The shop's settings as the till works with them, typed and read by one rule each: the
// edition, the rounding and point rules, the decimals, the stored-value and payment
// switches and the receipt paper. The values stay where they are kept today (the
// installation's edition, the account's configuration codes and print settings, and the
// formats the session keeps), and are read from there at the moment a caller asks, so
// that a value the till just saved or a test just set is the one read.

#include <QJsonObject>
#include <QString>

#include <functional>

class ShopSettings
{
public:
    // Where the values are kept: the edition text ("0" single store, "1" chain), a
    // configuration code of the account ("" when missing), the print settings, and the
    // formats and switches the session holds (count and price decimals, the Alipay and
    // WeChat Pay switches and the Alipay contract type).
    struct Source
    {
        std::function<QString()> edition;
        std::function<QString(const QString &code)> config;
        std::function<QJsonObject()> printSet;
        int *countPlaces = nullptr;
        int *priceDigits = nullptr;
        int *alipay = nullptr;
        int *weChatPay = nullptr;
        int *alipayType = nullptr;
    };

    explicit ShopSettings(Source source);

    // ---- the rules, on values as they are kept
    // The chain edition is "1" (blanks around it allowed); "0", "" and any other text are
    // the single-store edition, as the start-up reads CASHIER_EDITION.
    static bool chainEdition(const QString &edition);
    // A configuration code read as an integer (blanks around it allowed); a missing code
    // or text that is no integer gives 0, and `present` false.
    static int intValue(const QString &text, bool *present = nullptr);
    // The shop's point rule (points per yuan) read from its text: blanks around it
    // allowed; a missing or unreadable rule earns nothing (0).
    static double pointRuleValue(const QString &text);
    // The receipt paper in mm: 80 when the print settings' "WidthType" is 2 (a number or
    // a text), else 58.
    static int paperWidthOf(const QJsonObject &printSet);

    // ---- the shop's values
    bool isChain() const;
    // A configuration code as the account data gives it ("" when missing).
    QString config(const QString &code) const;
    int configInt(const QString &code, bool *present = nullptr) const;
    // The shop's rounding of the amount due ("Fraction") as the checkout keeps it
    // (CheckoutRules::fractionMode).
    int fractionMode() const;
    // "PointRule" by pointRuleValue().
    double pointRule() const;
    // Whether the shop keeps stored value on members ("IsMemberStore" is 1).
    bool isMemberStore() const;
    // "PriceDecimalDigits" as the shop set it: 2 when it is not set or lies outside 0..6.
    int configuredPriceDigits() const;
    int priceDigits() const;
    int countPlaces() const;
    int paperWidth() const;

    // The payment switches as last read; readPaySwitches() reads "IsAlipay", "IsWXpay"
    // and "AlipayType" anew into the session's copies.
    void readPaySwitches() const;
    int alipay() const;
    int weChatPay() const;
    int alipayType() const;

private:
    Source m_source;
};
