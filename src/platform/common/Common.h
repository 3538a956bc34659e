#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

class QLineEdit;
class QPixmap;
class QWidget;
class TamberlyAlert;
class TamberlyConfirm;
class LoadingForm;

class Common
{
public:
    // ---- messages (all through the Prompter)
    // Modal; 1 when acknowledged.
    static int alert(const QString &text, QWidget *parent = nullptr);
    // Modal question; 1 when confirmed (the first answer).
    static int confirm(const QString &text, QWidget *parent = nullptr);
    static int confirm(const QString &text, const QString &okText, const QString &cancelText,
                       QWidget *parent = nullptr);
    // The same for a question whose first answer moves money, ends a shift or acts for
    // another employee: the safe second answer is the default (Prompter::confirmSafe).
    static int confirmSafe(const QString &text, const QString &okText, const QString &cancelText,
                           QWidget *parent = nullptr);
    // Non-modal dialogs the caller connects ("ok_sig()", "cancel_sig()", "close_sig()")
    // and shows; they delete themselves when closed.
    static TamberlyAlert *alert4class(const QString &text, QWidget *parent = nullptr);
    static TamberlyConfirm *confirm4class(const QString &text, const QString &okText = QString(),
                                          const QString &cancelText = QString(),
                                          QWidget *parent = nullptr);
    // Transient message over `parent`: 1 success, 2 refusal or input problem, 3 failed
    // request. Returns at once.
    static void banner(int severity, const QString &text, QWidget *parent = nullptr);
    // A busy overlay the caller shows and deletes.
    static LoadingForm *loadding(const QString &text, QWidget *parent = nullptr);
    // A picture from the resources or a file, decoded once per process and shared by
    // every window that shows it (the login window is rebuilt on each edition switch).
    // A null pixmap when the file is missing or unreadable.
    static QPixmap picture(const QString &path);

    // ---- numbers. Two decimals, "." separator, no grouping, half away from zero on
    // the decimal value: 1.005 -> "1.01", -0.004 -> "0.00". Money never goes through
    // six significant digits.
    static QString formatNumber(double x);
    static QString formatNumberByDigit(double x, int digits);
    // Drops trailing zeros and a trailing point: "2.50" -> "2.5", "3.00" -> "3".
    static QString complexRound(const QString &text);

    // ---- input rules
    // Amounts: up to `intDigits` whole digits and two decimals.
    static void setLineEditInputNumber(QLineEdit *edit, int intDigits);
    // Rates in percent: 0 to 100 with two decimals.
    static void setLineEditInputNumber2(QLineEdit *edit);
    // Counts: up to `intDigits` whole digits and the shop's count decimals.
    static void setCountLineEditNumber(QLineEdit *edit, int intDigits);
    static void clearLineEditValidator(QLineEdit *edit);

    static bool validatorChinese(const QString &text);     // contains a Chinese character
    static bool validatorMoney(const QString &text);       // 0 <= amount < 10亿, 2 decimals
    static bool validatorNum(const QString &text);         // digits only
    static bool validatorNum1(const QString &text);        // a non-negative number
    static bool validatorNumOrLetter(const QString &text); // letters and digits only

    // ---- the session's account data (fast, no connection needed)
    // A configuration code's value as text; "" when missing.
    static QString getSysConfigValueByCode(const QString &code);
    static QJsonObject getPrintSet();
    static QJsonObject queryNoCodeProduct();
    // Copies the scale rule into the shop's settings (flags, rule, amount decimals, on/off).
    static void updateScaleConfig();
    // After the till saved a setting on the server: the next read returns it.
    static void setSysConfigValue(const QString &code, const QString &value);
    static void setPrintSet(const QJsonObject &printSet);

    // ---- misc
    // An operation-log row, sent in the background; failures are only logged.
    static void insertLogo(const QString &type, const QString &operation, const QString &contactId,
                           const QString &contactName, const QString &remark);
    // True when the browser took the page.
    static bool OpenWeb(const QUrl &url);
    static bool OpenWeb(const QString &url) { return OpenWeb(QUrl(url)); }
    // Opens the page; when no browser took it the cashier is told so over `from` (the
    // active window without one), not only the log.
    static bool OpenWebOrSay(const QUrl &url, QWidget *from);
    static bool OpenWebOrSay(const QString &url, QWidget *from)
    {
        return OpenWebOrSay(QUrl(url), from);
    }
    // The words said when no browser took a page.
    static QString noBrowserText();
    // Opens the page and steps the till aside (minimises the window of `from`) for the
    // browser; when no browser took the page the till stays and says so over `from`.
    static bool OpenWebAside(const QUrl &url, QWidget *from);
    // Writes a barcode picture of `content` to `path`; `type` "128" is Code 128.
    static bool BarCodeBMP(const QString &content, const QString &path,
                           const QString &type = QStringLiteral("128"));
    // Rich text of `text` with every occurrence of `word` highlighted; `colour` is the
    // colour of the rest (out-of-stock rows are greyed).
    static QString HighLightWord(const QString &text, const QString &word,
                                 const QString &colour = QString());
    // A stock count told in main and small units: 25 with ratio 12, "个", "箱" -> "2箱1个".
    static QString UnitMod(double count, double ratio, const QString &unitName,
                           const QString &mainUnitName);
};
