#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QGraphicsDropShadowEffect;

class StringUtil
{
public:
    // JSON text to object; an empty object when the text is not a JSON object.
    static QJsonObject QStringToQJson(const QString &text);
    // Compact JSON text.
    static QString QJsonToQString(const QJsonObject &o);
    // A drop shadow of `blur` pixels in `colour` ("#000000" or a name), offset by `offset`.
    static QGraphicsDropShadowEffect *createQGDSE(int blur, const QString &colour, int offset);
    // "yyyy-MM-dd HH:mm:ss" and the other forms the server and receipts use; invalid when
    // the text does not parse.
    static QDateTime str2DateTime(const QString &text);
};
