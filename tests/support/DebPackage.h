#pragma once

#include <QByteArray>
#include <QString>

// A real Debian package for the update tests, built with dpkg-deb: the control fields
// given and a data file of `payloadSize` bytes (not compressed, so its size shows in
// the download). Empty when it could not be built.
QByteArray buildDebPackage(const QString &name, const QString &version, int payloadSize = 1024);
