/*
 * Lays out a package tree in a temporary folder, packs it with dpkg-deb and returns the bytes of
 * the result. A folder or file that cannot be made, or a failed tool run, gives an empty array.
 * The temporary folder goes when the function returns, so the bytes are all that remains.
 */
#include "DebPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QByteArray buildDebPackage(const QString &name, const QString &version, int payloadSize)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString root = dir.filePath(QStringLiteral("pkg"));
    if (!QDir().mkpath(root + QStringLiteral("/DEBIAN")) ||
        !QDir().mkpath(root + QStringLiteral("/opt/") + name))
        return {};
    QFile control(root + QStringLiteral("/DEBIAN/control"));
    if (!control.open(QIODevice::WriteOnly))
        return {};
    control.write(QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\n"
                                 "Maintainer: Till Tests <tests@localhost>\n"
                                 "Description: update test package\n")
                      .arg(name, version)
                      .toUtf8());
    // Closing flushes the buffered text to disk before dpkg-deb reads it.
    control.close();
    QFile data(root + QStringLiteral("/opt/") + name + QStringLiteral("/payload.bin"));
    if (!data.open(QIODevice::WriteOnly))
        return {};
    QByteArray bytes(payloadSize, '\0');
    // The product alone would repeat every 256 bytes; the shifted term changes every 512, so
    // neighbouring blocks differ. Byte 1 is 131, byte 2 is 262 cut to 6, and byte 512 is 0 ^ 1 =
    // 1.
    for (int i = 0; i < payloadSize; ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    data.write(bytes);
    data.close();

    const QString out = dir.filePath(QStringLiteral("out.deb"));
    QProcess p;
    // The tools dpkg-deb calls, whatever PATH the test set.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/dpkg-deb"),
            {QStringLiteral("-Znone"), QStringLiteral("--root-owner-group"),
             QStringLiteral("--build"), root, out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile deb(out);
    return deb.open(QIODevice::ReadOnly) ? deb.readAll() : QByteArray();
}
