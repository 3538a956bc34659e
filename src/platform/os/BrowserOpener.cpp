/*
 * Hands web addresses to the desktop and logs the accepted ones; two process-wide switches replace
 * the desktop call with a fixed outcome.
 */
#include "BrowserOpener.h"

#include <QDesktopServices>
#include <QtDebug>

namespace {
bool recording = false;
bool failing = false;
QList<QUrl> &log()
{
    static QList<QUrl> l;
    return l;
}
} // namespace

bool BrowserOpener::open(const QUrl &url)
{
    // Only web pages: an address from the server must never run a local program.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qWarning().noquote() << "not a web address, not opened:" << url.toString();
        return false;
    }
    // Logged before the switches are read, so opened() also lists pages whose opening then fails,
    // but no refused address.
    log().append(url);
    // Tested before recording: with both switches on, the result is false.
    if (failing) {
        qWarning().noquote() << "no browser took the page:" << url.toString();
        return false;
    }
    if (recording)
        return true;
    if (!QDesktopServices::openUrl(url)) {
        qWarning().noquote() << "no browser took the page:" << url.toString();
        return false;
    }
    return true;
}

void BrowserOpener::setRecording(bool on) { recording = on; }

void BrowserOpener::setFailing(bool on)
{
    failing = on;
}

QList<QUrl> BrowserOpener::opened() { return log(); }

// Empties the log only; both switches keep their setting.
void BrowserOpener::clear() { log().clear(); }
