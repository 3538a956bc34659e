#pragma once

#include <QString>

class APPConstants
{
public:
    static const QString Version;       // the program's version
    static const QString DATA_BASE_VER; // suffix of the per-account database name
    static bool isOrdering;             // a bill with lines is open
};
