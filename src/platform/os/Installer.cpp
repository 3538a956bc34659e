/*
 * Launches a system installer for a .deb file. command() only picks the program and its arguments;
 * start() takes that choice and either passes it to the function kept by setStarter() or launches
 * it as a separate process. inspect() stands apart: start() does not call it, so a caller that
 * cares which package the file holds must ask first.
 */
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
    // Only the name counts, from its last dot on: "till.DEB" passes, "till.deb.part" does not.
    return QFileInfo(path).suffix().compare(QLatin1String("deb"), Qt::CaseInsensitive) == 0;
}

QString Installer::packageName()
{
    return QStringLiteral("cashier");
}

// All three output pointers must be valid. The calling thread is blocked while dpkg-deb runs.
bool Installer::inspect(const QString &path, QString *name, QString *version, QString *error)
{
    QString tool = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"),
                                              {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (tool.isEmpty()) {
        *error = QStringLiteral("找不到 dpkg-deb，无法检查更新包");
        return false;
    }
    QProcess p;
    // dpkg-deb runs the decompressors it needs from the system's folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    p.setProcessEnvironment(env);
    p.start(tool, {QStringLiteral("--field"), QFileInfo(path).absoluteFilePath(),
                   QStringLiteral("Package"), QStringLiteral("Version")});
    // A tool that could not be started ends up here too, as waitForFinished() returns false for
    // it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        *error = QStringLiteral("更新包已损坏或不是软件包");
        return false;
    }
    // Cleared so that a value left by the caller cannot pass for a field missing from the output.
    name->clear();
    version->clear();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Asked for several fields, dpkg-deb labels each line: "Version: 2.1" loses its first 8
    // characters, then the space, leaving "2.1". "Package:" is 8 long as well.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Package:")))
            *name = line.mid(8).trimmed();
        else if (line.startsWith(QLatin1String("Version:")))
            *version = line.mid(8).trimmed();
    }
    if (name->isEmpty() || version->isEmpty()) {
        *error = QStringLiteral("更新包已损坏或不是软件包");
        return false;
    }
    return true;
}

Installer::Command Installer::command(const QString &path)
{
    // The empty program is how start() learns that there is nothing to run.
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
    // True means only that the process began: a refused password or a failed installation is not
    // seen here.
    const bool ok = QProcess::startDetached(c.program, c.arguments);
    if (!ok)
        qWarning().noquote() << "the package installer did not start:" << c.program << c.arguments;
    return ok;
}

void Installer::setStarter(Starter s)
{
    starter() = std::move(s);
}
