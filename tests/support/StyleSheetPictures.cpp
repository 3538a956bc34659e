/*
 * Collects the url(...) targets of a style sheet by regular expression, keeping duplicates and any
 * quotes inside the parentheses.
 */
#include "StyleSheetPictures.h"

#include <QRegularExpression>

QStringList picturesOf(const QString &sheet)
{
    QStringList paths;
    static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    auto it = url.globalMatch(sheet);
    while (it.hasNext())
        paths << it.next().captured(1).trimmed();
    return paths;
}
