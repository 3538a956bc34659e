/*
 * Formats rules and ratios as short text: 12.50 becomes "12.5".
 */
#include "SaleReturn/returnrules.h"

namespace ReturnRules {

QString numberText(double x)
{
    return QString::number(x, 'g', 6);
}

} // namespace ReturnRules
