#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Hands a downloaded Debian package of a new version to the system's package installer.
// The installer is started detached with an argument list (never through a shell), so it
// outlives the program, which ends right after. Tests record instead of starting.
class Installer
{
public:
    struct Command
    {
        QString program;
        QStringList arguments;
    };
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // Whether the file name is that of a Debian package (".deb").
    static bool isPackage(const QString &path);
    // The name of the program's own Debian package.
    static QString packageName();
    // Reads the package name and version out of the Debian package at `path` (with
    // dpkg-deb). False, with the reason in `error`, when the file is not a readable
    // package.
    static bool inspect(const QString &path, QString *name, QString *version, QString *error);
    // The first graphical installer found on PATH (gdebi-gtk, then qapt-deb-installer),
    // which asks for the administrator password itself; otherwise apt-get through pkexec.
    // The path is passed absolute, as one argument. Empty when `path` is not a package.
    static Command command(const QString &path);
    // Starts the installer for `path`; false when it is not a package or could not start.
    static bool start(const QString &path);
    // Tests: `s` receives the command instead of it being started; an empty function
    // restores the real start.
    static void setStarter(Starter s);
};
