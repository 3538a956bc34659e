#pragma once

#include <QList>
#include <QUrl>

// Opens web pages in the default browser. Tests record instead.
class BrowserOpener
{
public:
    static bool open(const QUrl &url);
    static void setRecording(bool on);
    static QList<QUrl> opened();
    static void clear();
};
