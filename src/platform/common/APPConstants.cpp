/*
 * Gives the shared constants their values; isOrdering starts out false.
 */
#include "APPConstants.h"

const QString APPConstants::Version = QStringLiteral(CASHIER_VERSION);
const QString APPConstants::DATA_BASE_VER = QStringLiteral("_v1");
bool APPConstants::isOrdering = false;
