/*
 * Fills the shop's picture folder from the installed presets and builds the advert widget for the
 * chosen source. installPresets compares the preset pictures with a record file in the target
 * folder, copies those the record lacks and rewrites the record once it has gained a name. make
 * doesn't depend on that: it reads the stored setting and hands its folder or video path to the
 * new widget.
 */
#include "AuxiliaryScreen/advert.h"

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"

#include "AppProperty.h"
#include "settings/displayadvert.h"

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
    QString source = from;
    if (source.isEmpty() && QCoreApplication::instance())
        source = QCoreApplication::applicationDirPath() + QStringLiteral("/AD/pic");
    if (QDir(source) == QDir(target) || !QFileInfo(source).isDir())
        return;
    if (!QDir().mkpath(target))
        return;
    // The presets copied once, one name a line, in a hidden file of the folder. A folder
    // from before the record counts what it holds as copied.
    QFile record(QDir(target).filePath(QStringLiteral(".presets")));
    QStringList copied;
    if (record.open(QIODevice::ReadOnly))
        copied = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    record.close();
    bool changed = false;
    const QFileInfoList presets = advertPictures(source);
    for (const QFileInfo &f : presets) {
        if (copied.contains(f.fileName()))
            continue;
        const QString to = QDir(target).filePath(f.fileName());
        // A file already there under that name is kept and just recorded; QFile::copy never
        // overwrites, so trying it would count as a failure.
        if (!QFileInfo::exists(to) && !QFile::copy(f.filePath(), to)) {
            qWarning().noquote() << "预设广告图片复制失败：" << f.filePath();
            continue;
        }
        copied << f.fileName();
        changed = true;
    }
    // Truncate empties the file first, so the full list goes back in, old names included.
    if (changed && (!record.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    record.write(copied.join(QLatin1Char('\n')).toUtf8() + '\n') < 0))
        qWarning().noquote() << "预设广告图片记录无法保存：" << record.fileName();
}

QWidget *make(QWidget *display)
{
    const DisplayAdvert &advert = DisplayAdvert::current();
    if (advert.showsPictures())
        return new adpic(display, advert.pictureFolder);
    return new admov(display, advert.videoFile);
}

} // namespace Advert
