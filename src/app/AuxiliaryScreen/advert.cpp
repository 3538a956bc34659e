#include "AuxiliaryScreen/advert.h"

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"

#include "AppProperty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace Advert {

QString presetFolder()
{
    return AppProperty::HomeDir + QStringLiteral("/AD/pic");
}

void installPresets(const QString &from)
{
    const QString target = presetFolder();
    if (QFileInfo::exists(target))
        return;
    QString source = from;
    if (source.isEmpty() && QCoreApplication::instance())
        source = QCoreApplication::applicationDirPath() + QStringLiteral("/AD/pic");
    if (QDir(source) == QDir(target) || !QFileInfo(source).isDir())
        return;
    QDir().mkpath(target);
    const QFileInfoList presets = advertPictures(source);
    for (const QFileInfo &f : presets) {
        if (!QFile::copy(f.filePath(), QDir(target).filePath(f.fileName())))
            qWarning().noquote() << "预设广告图片复制失败：" << f.filePath();
    }
}

QWidget *make(QWidget *display)
{
    if (AppProperty::ADtype == 1)
        return new adpic(display, AppProperty::QStr_picURL);
    return new admov(display, AppProperty::QStr_movURL);
}

} // namespace Advert
