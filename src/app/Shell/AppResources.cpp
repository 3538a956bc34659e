#include "AppResources.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void initAppResources()
{
    Q_INIT_RESOURCE(cashier_resources);
}

void installFontSubstitutions()
{
    QStringList cjk;
    const QStringList families = QFontDatabase().families();
    for (const QString &f : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                             QStringLiteral("Noto Sans CJK"), QStringLiteral("Noto Sans")}) {
        if (families.contains(f))
            cjk << f;
    }
    if (cjk.isEmpty())
        cjk << QStringLiteral("Noto Sans CJK SC");
    for (const QString &name : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                QStringLiteral("Arial")})
        QFont::insertSubstitutions(name, cjk);
}
