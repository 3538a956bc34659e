#pragma once

#include <QStringList>
#include <functional>

// Quitting and starting the program's own executable again (logout, shift hand-over,
// resets). Tests install a recorder instead.
class Restart
{
public:
    using Handler = std::function<void(const QStringList &args)>;

    // Releases the single-instance lock, starts a new process with `args`, quits.
    static void restart(const QStringList &args = QStringList());
    // Installs a stand-in (tests); an empty handler restores the real one.
    static void setHandler(Handler h);
    // Called before the new process starts (the single-instance guard lets go here).
    static void setBeforeStart(std::function<void()> f);
    static int count();

    // Ends the program (the login window's close, a missing style sheet or system
    // database, the sale screen's close).
    static void quit();
    // How the program ends: tests install their own; an empty handler restores the real
    // quit.
    static void setQuitHandler(std::function<void()> handler);
};
