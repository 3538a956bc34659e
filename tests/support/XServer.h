#pragma once

// An X server of a suite's own: Xvfb with the screens asked for, each one an X screen of
// its own (":N.0", ":N.1", ...), as a till with a second monitor set up as a second X
// screen has them. Started before the suite's application, since Qt reads the display
// once, and ended with this object (or with the suite's process, should it die).

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

class XServer
{
public:
    // `screens` in Xvfb's notation, e.g. "1280x800x24". Waits for the server to take
    // connections, at most 20 s.
    explicit XServer(const QStringList &screens);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // ":N", or empty when no server runs (why: error()).
    QByteArray display() const { return m_display; }
    QString error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
    QString m_error;
};
