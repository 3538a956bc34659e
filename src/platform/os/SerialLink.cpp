#include "SerialLink.h"

#include "LazyModule.h"

namespace SerialLinkModule {

SerialLink *create(QString *why)
{
    static QString error;
    // Loaded once and kept for the rest of the run: the print thread opens ports too.
    static const Entry entry = [] {
        return reinterpret_cast<Entry>(LazyModule::entry(QStringLiteral("libcashier_serial.so"),
                                                         QStringLiteral(CASHIER_SERIAL_MODULE),
                                                         CASHIER_SERIAL_ENTRY, &error));
    }();
    if (why)
        *why = error;
    return entry ? entry() : nullptr;
}

} // namespace SerialLinkModule
