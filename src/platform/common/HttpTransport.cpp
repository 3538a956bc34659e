#include "HttpTransport.h"

#include "LazyModule.h"

namespace HttpTransport {

Transport *instance(std::string *why)
{
    static std::string error;
    // Loaded once and kept for the rest of the run: any thread may send a request.
    static Transport *const transport = [] {
        QString why;
        auto entry = reinterpret_cast<Entry>(LazyModule::entry(QStringLiteral("libcashier_http.so"),
                                                               QStringLiteral(CASHIER_HTTP_MODULE),
                                                               CASHIER_HTTP_ENTRY, &why));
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
