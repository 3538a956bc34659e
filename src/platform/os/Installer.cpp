#include "Installer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtDebug>

namespace {
Installer::Starter &starter()
{
    static Installer::Starter s;
    return s;
}
} // namespace

bool Installer::isPackage(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("deb"), Qt::CaseInsensitive) == 0;
}

Installer::Command Installer::command(const QString &path)
{
    if (path.isEmpty() || !isPackage(path))
        return {};
    // apt-get takes a local file only when the name holds a slash; absolute is safest.
    const QString file = QFileInfo(path).absoluteFilePath();
    for (const QString &gui : {QStringLiteral("gdebi-gtk"), QStringLiteral("qapt-deb-installer")}) {
        const QString found = QStandardPaths::findExecutable(gui);
        if (!found.isEmpty())
            return {found, {file}};
    }
    // Without a terminal apt-get cannot ask, hence -y; --no-remove keeps it from taking
    // other software away to make room for the new version.
    return {QStringLiteral("pkexec"),
            {QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"),
             QStringLiteral("--no-remove"), file}};
}

bool Installer::start(const QString &path)
{
    const Command c = command(path);
    if (c.program.isEmpty()) {
        qWarning().noquote() << "not a Debian package, not installed:" << path;
        return false;
    }
    if (starter())
        return starter()(c.program, c.arguments);
    const bool ok = QProcess::startDetached(c.program, c.arguments);
    if (!ok)
        qWarning().noquote() << "the package installer did not start:" << c.program << c.arguments;
    return ok;
}

void Installer::setStarter(Starter s)
{
    starter() = std::move(s);
}
