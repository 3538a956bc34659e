#pragma once

// The shop's settings as the till works with them, typed and read by one rule each: the
// edition, the rounding and point rules, the decimals, the scale rule, the stored-value
// and payment switches and the receipt paper. The account's configuration codes and
// print settings (the payment switches among them) are read where the account data keeps
// them, at the moment a caller asks, so that a value the till just saved is the one read;
// the edition, the formats and the scale rule are kept here.

#include <QString>

#include <functional>

class ShopSettings
{
public:
    // Where the account's data is read: a configuration code ("" when missing) and the
    // receipt paper's width in mm that the print settings choose.
    struct Source
    {
        std::function<QString(const QString &code)> config;
        std::function<int()> paperWidth;
    };

    // What the till keeps of the shop's settings itself: the installation's edition, and
    // the formats and switches taken from the account's data when it is loaded or the
    // sale screen starts (price and count decimals, the scale rule, the member payment
    // switch).
    struct Kept
    {
        QString edition = QStringLiteral("0"); // "1" chain, anything else single store
        int countPlaces = 3;                   // decimals of quantities
        int priceDigits = 2;                   // decimals of prices
        int scaleAmountPlaces = 2;             // scale labels: decimals of the amount
        QString scaleFlags;                    // scale labels: the flag digits
        QString scaleRule;                     // scale labels: the layout rule
        bool scaleOn = false;
        bool microPay = false; // the account lets members pay by the WeChat mini program
    };

    ShopSettings() = default;
    explicit ShopSettings(Source source);
    ShopSettings(Source source, Kept kept);

    // The shop the till works for: the one of the process, or the one a Scope set up.
    static ShopSettings &current();

    // For tests: the current settings (the source and what is kept) as they are when the
    // guard is made come back when it goes, whatever was set in between.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        ShopSettings *operator->() const { return &current(); }

    private:
        Source m_source;
        Kept m_kept;
    };

    void setSource(Source source);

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
    // The receipt paper in mm for the print settings' "WidthType": 80 for 2, else 58.
    static int paperWidthOf(double widthType) { return widthType == 2 ? 80 : 58; }

    // ---- the shop's values
    bool isChain() const;
    // The edition as it was set ("0", "1"), as the server is told it.
    QString edition() const { return m_kept.edition; }
    void setEdition(const QString &edition) { m_kept.edition = edition; }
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
    int paperWidth() const;

    // The decimals prices and counts are shown and entered with.
    int priceDigits() const { return m_kept.priceDigits; }
    void setPriceDigits(int digits) { m_kept.priceDigits = digits; }
    int countPlaces() const { return m_kept.countPlaces; }
    void setCountPlaces(int places) { m_kept.countPlaces = places; }

    // The scale's label rule: the flag digits, the layout, the decimals of the amount and
    // whether the shop weighs at all.
    QString scaleFlags() const { return m_kept.scaleFlags; }
    void setScaleFlags(const QString &flags) { m_kept.scaleFlags = flags; }
    QString scaleRule() const { return m_kept.scaleRule; }
    void setScaleRule(const QString &rule) { m_kept.scaleRule = rule; }
    int scaleAmountPlaces() const { return m_kept.scaleAmountPlaces; }
    void setScaleAmountPlaces(int places) { m_kept.scaleAmountPlaces = places; }
    bool isScaleOn() const { return m_kept.scaleOn; }
    void setScaleOn(bool on) { m_kept.scaleOn = on; }

    // The payment switches, read from the account's codes when asked: "IsAlipay",
    // "IsWXpay" (1 on) and the Alipay contract type "AlipayType" (0 when missing).
    int alipay() const;
    int weChatPay() const;
    int alipayType() const;
    bool isMicroPayOn() const { return m_kept.microPay; }
    void setMicroPayOn(bool on) { m_kept.microPay = on; }

private:
    Source m_source;
    Kept m_kept;
};
