/*
 * Makes the font names used in the style sheets fall back to installed CJK fonts. The list of
 * families comes from the worker started by prepare, for which install blocks if need be, or is
 * read on the calling thread.
 */
#include "AppResources.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QtConcurrent>

FontSubstitutions::~FontSubstitutions()
{
    // Returns at once when prepare was never called.
    m_families.waitForFinished();
}

void FontSubstitutions::prepare()
{
    // The font database guards itself with a lock: listing it from another thread is safe.
    m_families = QtConcurrent::run([] { return QFontDatabase().families(); });
    m_prepared = true;
}

void FontSubstitutions::install()
{
    const QStringList installed = m_prepared ? m_families.result() : QFontDatabase().families();
    const QStringList cjk = cjkFamilies(installed);
    for (const QString &name :
         {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("宋体"),
          QStringLiteral("SimSun"), QStringLiteral("Arial")})
        QFont::insertSubstitutions(name, cjk);
}

QStringList FontSubstitutions::cjkFamilies(const QStringList &installed)
{
    QStringList cjk;
    // The order of this list is the order of preference; the order of the installed families plays
    // no part.
    for (const QString &f : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                             QStringLiteral("Noto Sans CJK"), QStringLiteral("Noto Sans")}) {
        if (installed.contains(f))
            cjk << f;
    }
    // Keeps the result from being empty, so install always has a name to register.
    if (cjk.isEmpty())
        cjk << QStringLiteral("Noto Sans CJK SC");
    return cjk;
}

void installFontSubstitutions()
{
    FontSubstitutions().install();
}
