/*
 * Converts text to and from JSON objects, parses dates and builds a shadow effect. The functions
 * are independent of one another, and text that cannot be read gives an empty object or an invalid
 * date, not an error.
 */
#include "StringUtil.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QJsonDocument>

QJsonObject StringUtil::QStringToQJson(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString StringUtil::QJsonToQString(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The effect has no parent: the caller owns it until a widget's setGraphicsEffect() takes it over.
QGraphicsDropShadowEffect *StringUtil::createQGDSE(int blur, const QString &colour, int offset)
{
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(blur);
    effect->setColor(QColor(colour));
    effect->setOffset(offset, offset);
    return effect;
}

QDateTime StringUtil::str2DateTime(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QDateTime();

    // The server writes "yyyy-MM-dd HH:mm:ss"; the top-up form writes its date without
    // leading zeros; web services send ISO 8601 with a zone.
    static const char *const forms[] = {
        "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-dd HH:mm:ss.zzz",
        "yyyy-M-d HH:mm:ss",
        "yyyy-M-d H:mm:ss",
        "yyyy/MM/dd HH:mm:ss",
        "yyyy/M/d H:mm:ss",
        "yyyy-MM-dd HH:mm",
        "yyyy-M-d H:mm",
        "yyyy/M/d H:mm",
        "yyyy-MM-dd",
        "yyyy-M-d",
        "yyyy/M/d",
    };
    // A form must match the whole text, and the first match wins. A date alone, such as
    // "2024-3-5", gives midnight.
    for (const char *form : forms) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(form));
        if (dt.isValid())
            return dt;
    }
    // Zoned times become local: "2024-03-05T01:00:00Z" reads as 09:00 at UTC+8.
    if (s.contains(QLatin1Char('T'))) {
        const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (iso.isValid())
            return iso.timeSpec() == Qt::LocalTime ? iso : iso.toLocalTime();
    }
    return QDateTime();
}
