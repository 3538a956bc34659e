#include "HttpTransport.h"

#include "LazyModule.h"

namespace HttpTransport {

Transport *instance(std::string *why)
{
    static std::string error;
    // Loaded once and kept for the rest of the run: any thread may send a request.
    static Transport *const transport = [] {
#ifdef CASHIER_HTTP_MODULE
        const QString builtAt = QStringLiteral(CASHIER_HTTP_MODULE);
#else
        const QString builtAt;
#endif
        QString why;
        auto entry = reinterpret_cast<Entry>(LazyModule::entry(
            QStringLiteral("libcashier_http.so"), builtAt, CASHIER_HTTP_ENTRY, &why));
        if (!entry) {
            error = why.toStdString();
            return static_cast<Transport *>(nullptr);
        }
        return entry();
    }();
    if (why)
        *why = error;
    return transport;
}

} // namespace HttpTransport
