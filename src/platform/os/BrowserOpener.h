#pragma once

#include <QList>
#include <QUrl>

// Opens web pages in the default browser. Tests record instead, and can make every
// opening fail as on a machine without a browser.
class BrowserOpener
{
public:
    // True when the page opened.
    static bool open(const QUrl &url);
    static void setRecording(bool on);
    static void setFailing(bool on);
    static QList<QUrl> opened();
    static void clear();
};
