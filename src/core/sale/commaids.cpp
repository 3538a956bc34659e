/*
 * Answers questions about a comma-separated list by splitting it into trimmed, non-empty ids and
 * comparing those whole. Only append works on the raw text, so it keeps blanks and repeats as they
 * stand.
 */
#include "sale/commaids.h"

namespace CommaIds {

QStringList split(const QString &list)
{
    QStringList ids;
    const QStringList parts = list.split(QLatin1Char(','));
    for (const QString &part : parts) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

bool contains(const QString &list, const QString &id)
{
    const QString wanted = id.trimmed();
    return !wanted.isEmpty() && split(list).contains(wanted);
}

int count(const QString &list, const QString &id)
{
    const QString wanted = id.trimmed();
    return wanted.isEmpty() ? 0 : split(list).count(wanted);
}

QString append(const QString &list, const QString &id)
{
    const QString added = id.trimmed();
    if (added.isEmpty())
        return list;
    QString out = list;
    // A list such as "6901,6902" ends without a comma; joined directly, 6903 would run into the
    // last id as "69026903".
    if (!out.isEmpty() && !out.endsWith(QLatin1Char(',')))
        out += QLatin1Char(',');
    return out + added + QLatin1Char(',');
}

QString remove(const QString &list, const QString &id)
{
    const QString gone = id.trimmed();
    QString out;
    for (const QString &kept : split(list)) {
        // The result is rebuilt from the split ids, so even when nothing matches, ",HD01,HD02"
        // comes back as "HD01,HD02,".
        if (kept != gone)
            out += kept + QLatin1Char(',');
    }
    return out;
}

} // namespace CommaIds
