#include "housekeeping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtDebug>

#include <functional>

namespace {

// Walks the files of `dir` from the last name to the first (names compared without
// case, so date-named files go newest first) and deletes every file that `counts`
// accepts once `keep` of them have been passed.
int keepNewest(const QString &dir, int keep, const std::function<bool(const QString &)> &counts)
{
    const QDir d(dir);
    if (!d.exists())
        return 0;
    const QStringList names = d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    int seen = 0;
    int deleted = 0;
    for (int i = names.size() - 1; i >= 0; --i) {
        if (!counts(names.at(i)))
            continue;
        if (++seen <= keep)
            continue;
        // A file that is still open elsewhere simply stays until the next start.
        if (QFile::remove(d.filePath(names.at(i))))
            ++deleted;
    }
    return deleted;
}

} // namespace

int Housekeeping::cleanOldFiles(const QString &homeDir)
{
    int deleted = keepNewest(homeDir + QStringLiteral("/logs"), 7, [](const QString &name) {
        return !name.contains(QLatin1String("ERROR"));
    });
    deleted += keepNewest(homeDir + QStringLiteral("/temp"), 3, [](const QString &name) {
        return name.contains(QLatin1String("barcode_")) && name.contains(QLatin1String(".bmp"));
    });
    return deleted;
}

QString Housekeeping::convertLogo(const QString &downloaded, const QString &homeDir)
{
    if (downloaded.isEmpty())
        return defaultLogo(homeDir);

    // The server's address says nothing reliable about the format: trust the bytes.
    QImageReader reader(downloaded);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();

    const QString png = downloaded + QStringLiteral(".png");
    bool saved = false;
    if (!image.isNull()) {
        // Written aside and renamed, so a failed save never leaves a broken logo that the
        // employee login would show later.
        QSaveFile out(png);
        saved = out.open(QIODevice::WriteOnly) && image.save(&out, "PNG") && out.commit();
    }
    if (!saved) {
        qDebug().noquote() << QStringLiteral("图片保存为png格式时异常") << downloaded
                           << reader.errorString();
        return defaultLogo(homeDir);
    }
    QFile::remove(downloaded);
    return png;
}

QString Housekeeping::defaultLogo(const QString &homeDir)
{
    const QString assets = homeDir + QStringLiteral("/assets");
    const QString path = assets + QStringLiteral("/default_logo.png");
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(assets);
    if (QFile::copy(QStringLiteral(":/images/resource/images/default_logo.png"), path)) {
        // Copies out of the resources are read-only; a later update must be able to
        // replace the file.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    } else {
        qWarning().noquote() << "could not write the default logo" << path;
    }
    return path;
}
