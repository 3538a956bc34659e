#include "Client/clientstyle.h"

#include "AppProperty.h"

#include <QFile>
#include <QtDebug>

namespace ClientStyle {

QString sheetOverride;

bool isChain()
{
    return AppProperty::IsManyStores == QLatin1String("1");
}

QString barColour()
{
    return isChain() ? QStringLiteral("#23c499") : QStringLiteral("#0087ef");
}

QString read(Sheet sheet)
{
    QString path = sheetOverride;
    if (path.isEmpty() && sheet == Sheet::Popup)
        path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_popup.qss")
                         : QStringLiteral(":/free/resource/freeres/F_popup.qss");
    else if (path.isEmpty())
        path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_addClient.qss")
                         : QStringLiteral(":/free/resource/freeres/F_addClient.qss");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "打开样式表失败:" << path;
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace ClientStyle
