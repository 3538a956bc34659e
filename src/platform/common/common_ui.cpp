// Messages, input rules, text checks and display texts of Common.

#include "AppProperty.h"
#include "Common.h"
#include "LoadingForm.h"
#include "Prompter.h"
#include "TamberlyAlert.h"
#include "TamberlyConfirm.h"
#include "settings/shopsettings.h"

#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

// ---------------------------------------------------------------- messages

int Common::alert(const QString &text, QWidget *parent)
{
    return Prompter::instance()->alert(text, parent);
}

int Common::confirm(const QString &text, QWidget *parent)
{
    return confirm(text, QString(), QString(), parent);
}

int Common::confirm(const QString &text, const QString &okText, const QString &cancelText,
                    QWidget *parent)
{
    return Prompter::instance()->confirm(text, okText, cancelText, parent);
}

int Common::confirmSafe(const QString &text, const QString &okText, const QString &cancelText,
                        QWidget *parent)
{
    return Prompter::instance()->confirmSafe(text, okText, cancelText, parent);
}

TamberlyAlert *Common::alert4class(const QString &text, QWidget *parent)
{
    // The caller gets the dialog itself instead of an answer, so acting on it is the caller's
    // part.
    auto *dlg = new TamberlyAlert(text, parent);
    Prompter::instance()->nonModal(Prompter::Alert4Class, text, dlg);
    return dlg;
}

TamberlyConfirm *Common::confirm4class(const QString &text, const QString &okText,
                                       const QString &cancelText, QWidget *parent)
{
    auto *dlg = new TamberlyConfirm(text, okText, cancelText, parent);
    Prompter::instance()->nonModal(Prompter::Confirm4Class, text, dlg);
    return dlg;
}

void Common::banner(int severity, const QString &text, QWidget *parent)
{
    Prompter::instance()->banner(severity, text, parent);
}

QString Common::noBrowserText()
{
    return QStringLiteral("无法打开网页，请检查本机浏览器");
}

bool Common::OpenWebOrSay(const QUrl &url, QWidget *from)
{
    // The banner appears only when the browser could not be opened, so true means that nothing was
    // shown.
    if (OpenWeb(url))
        return true;
    banner(2, noBrowserText(), from);
    return false;
}

bool Common::OpenWebAside(const QUrl &url, QWidget *from)
{
    // Minimised with nothing in front, the cashier would be left on the desktop.
    if (!OpenWebOrSay(url, from))
        return false;
    // window() climbs from any child to its top-level window, so a button may be passed as from.
    // Without one the page still opens and nothing is minimised.
    if (from)
        from->window()->showMinimized();
    return true;
}

LoadingForm *Common::loadding(const QString &text, QWidget *parent)
{
    auto *form = new LoadingForm(text, parent);
    Prompter::instance()->loading(text);
    return form;
}

// ---------------------------------------------------------------- input rules

QPixmap Common::picture(const QString &path)
{
    // Kept by path, not in QPixmapCache, so nothing evicts a picture a window still uses.
    // The widgets live on the GUI thread only.
    static QHash<QString, QPixmap> decoded;
    const auto found = decoded.constFind(path);
    if (found != decoded.constEnd())
        return *found;
    QPixmap pixmap(path);
    // A picture that failed to load is not kept, so the next call tries the path again; the caller
    // gets the null pixmap.
    if (!pixmap.isNull())
        decoded.insert(path, pixmap);
    return pixmap;
}

namespace {

void setPattern(QLineEdit *edit, const QString &pattern)
{
    if (!edit)
        return;
    // setValidator does not delete the validator it replaces, so without this each new rule would
    // leave one more child on the input.
    Common::clearLineEditValidator(edit);
    // Making the edit the parent frees the validator with it, and is also how
    // clearLineEditValidator knows it as ours.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

// Builds the rule for a number as it is typed: 6 and 2 give ^[0-9]{1,6}(\.[0-9]{0,2})?$, while 6
// and 0 give ^[0-9]{1,6}$, which takes no point at all.
QString numberPattern(int intDigits, int decimals)
{
    // Raised to at least 1, since {1,0} is not a valid repeat.
    const QString whole = QStringLiteral("[0-9]{1,%1}").arg(qMax(1, intDigits));
    if (decimals <= 0)
        return QStringLiteral("^%1$").arg(whole);
    // A trailing point is accepted so that "12." can be typed on the way to "12.5".
    return QStringLiteral("^%1(\\.[0-9]{0,%2})?$").arg(whole).arg(decimals);
}

} // namespace

void Common::setLineEditInputNumber(QLineEdit *edit, int intDigits)
{
    setPattern(edit, numberPattern(intDigits, 2));
}

void Common::setLineEditInputNumber2(QLineEdit *edit)
{
    // Holds a value from 0 to 100 with up to two decimals. After 100 only zeros may follow the
    // point, so 99.99 and 100.00 pass but 100.01 does not.
    setPattern(edit, QStringLiteral("^(100(\\.0{0,2})?|[0-9]{1,2}(\\.[0-9]{0,2})?)$"));
}

void Common::setCountLineEditNumber(QLineEdit *edit, int intDigits)
{
    // The number of places is read when the rule is set, so an input keeps its old rule until this
    // is called again.
    setPattern(edit, numberPattern(intDigits, ShopSettings::current().countPlaces()));
}

void Common::clearLineEditValidator(QLineEdit *edit)
{
    if (!edit)
        return;
    // Fetched before the edit lets go of it and deleted only afterwards, so the edit never points
    // to a deleted validator.
    const QValidator *old = edit->validator();
    edit->setValidator(nullptr);
    // Only ours (owned by the edit) or orphans; a validator shared by several inputs
    // belongs to whoever made it.
    if (old && (old->parent() == edit || !old->parent()))
        delete old;
}

// ---------------------------------------------------------------- text checks

namespace {

// Looks for the pattern anywhere in the text, so a check meant for the whole text must bring its
// own ^ and $.
bool matches(const QString &text, const QString &pattern)
{
    const QRegularExpression re(pattern);
    return re.match(text).hasMatch();
}

} // namespace

bool Common::validatorChinese(const QString &text)
{
    // Left without anchors on purpose of the search: a single character in the range is enough, so
    // "A中" passes.
    return matches(text, QStringLiteral("[\\x{4e00}-\\x{9fa5}]"));
}

bool Common::validatorMoney(const QString &text)
{
    if (!matches(text, QStringLiteral("^[0-9]+(\\.[0-9]{1,2})?$")))
        return false;
    // The limit itself is excluded: 999999999.99 passes and 1000000000 does not.
    return text.toDouble() < 1000000000.0;
}

bool Common::validatorNum(const QString &text)
{
    return matches(text, QStringLiteral("^[0-9]+$"));
}

bool Common::validatorNum1(const QString &text)
{
    // A point needs digits on both sides: "1.50" passes, "1." and ".5" do not.
    return matches(text, QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
}

bool Common::validatorNumOrLetter(const QString &text)
{
    return matches(text, QStringLiteral("^[A-Za-z0-9]+$"));
}

// ---------------------------------------------------------------- display texts

QString Common::HighLightWord(const QString &text, const QString &word, const QString &colour)
{
    // Search the raw text and escape piece by piece, so that a word such as "amp" never
    // matches inside an entity the escaping introduced.
    QString out;
    // Marks the end of what has been written. With text "a<b" and word "B", "a&lt;" is written
    // first, then the span around "b", in the text's own letter case, and from ends at 3.
    int from = 0;
    // An empty word would be found at from again and again without moving it on, and the loop
    // would not end.
    if (!word.isEmpty()) {
        int at;
        while ((at = text.indexOf(word, from, Qt::CaseInsensitive)) >= 0) {
            out += text.mid(from, at - from).toHtmlEscaped();
            out += QStringLiteral("<span style=\"color:#f39800;\">");
            out += text.mid(at, word.size()).toHtmlEscaped();
            out += QStringLiteral("</span>");
            from = at + word.size();
        }
    }
    out += text.mid(from).toHtmlEscaped();
    if (colour.isEmpty())
        return out;
    // Both values go in with one arg call, so a "%1" within the text itself is left alone.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.toHtmlEscaped(), out);
}

QString Common::UnitMod(double count, double ratio, const QString &unitName,
                        const QString &mainUnitName)
{
    const auto plain = [](double x) { return complexRound(formatNumber(x)); };
    // With no larger unit there is nothing to split. This also keeps a ratio of 0 from becoming
    // the divisor below.
    if (ratio <= 1 || mainUnitName.isEmpty())
        return plain(count) + unitName;

    // Whole hundredths, so that 24 / 12 is exactly 2 and never 1 with 11.999... left.
    const qint64 total = std::llround(std::fabs(count) * 100.0);
    const qint64 per = std::llround(ratio * 100.0);
    // A count that rounds to no hundredths is shown without a sign: -0.004 reads as 0, not -0.
    if (total == 0)
        return plain(0) + unitName;
    // A count of 30 at a ratio of 12 gives total 3000 and per 1200, so 2 main units and 600
    // hundredths, shown as 6 units.
    const qint64 mains = total / per;
    const qint64 rest = total % per;

    // The amounts come from the absolute count, so the sign is written once in front and covers
    // both parts.
    QString out = count < 0 ? QStringLiteral("-") : QString();
    if (mains > 0)
        out += QString::number(mains) + mainUnitName;
    // A zero rest is dropped: 24 at a ratio of 12 shows only the 2 main units.
    if (rest > 0 || mains == 0)
        out += plain(rest / 100.0) + unitName;
    return out;
}
