#pragma once

#include <QString>
#include <QStringList>

// Every picture a style sheet names with url(...), as resource paths, in the order named.
QStringList picturesOf(const QString &sheet);
