#pragma once

// The login window's start-up jobs that need no window: tidying old files and turning
// the downloaded merchant logo into the picture the login window shows.

#include <QString>

class Housekeeping
{
public:
    // Keeps the seven newest log files (those whose names contain "ERROR" are never
    // touched) and the three newest barcode pictures in temp/. Returns files deleted.
    static int cleanOldFiles(const QString &homeDir);
    // Converts the downloaded logo at `downloaded` to "<downloaded>.png"; returns the
    // picture to show ("HomeDir/assets/default_logo.png" when the conversion failed).
    static QString convertLogo(const QString &downloaded, const QString &homeDir);
    // "HomeDir/assets/default_logo.png", copied from the resources first when missing.
    static QString defaultLogo(const QString &homeDir);
};
