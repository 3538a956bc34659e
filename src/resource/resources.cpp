/*
 * Registers the compiled-in resources, which a static library does not do by itself.
 */
#include "resources.h"

#include <QtGlobal>

void initAppResources()
{
    Q_INIT_RESOURCE(cashier_resources);
}
