#pragma once

// The peak resident memory of this process (VmHWM), in KiB; -1 when it cannot be read.

#include <QByteArray>
#include <QFile>

// One figure of /proc/self/status ("VmHWM:", "VmRSS:"), in KiB; -1 when it cannot be read.
inline long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const int length = int(qstrlen(key));
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(length).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long peakKiB()
{
    return statusKiB("VmHWM:");
}

// The resident memory of this process now (VmRSS), in KiB.
inline long residentKiB()
{
    return statusKiB("VmRSS:");
}
