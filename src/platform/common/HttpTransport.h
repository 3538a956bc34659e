#pragma once

// The till's HTTP exchanges as the HTTP library makes them. The library lives in a module
// of its own (libcashier_http.so, beside the program) that is loaded at the first request:
// it and the TLS libraries it needs are not loaded, relocated and initialised by every
// start before the login window can show. Plain C++ types only, so that the module needs
// no Qt; HttpClient and FileDownlader are its only users.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace HttpTransport {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Why an exchange brought no reply; None when it did.
enum class Failure
{
    None,
    Connection,
    ConnectionTimeout,
    Read,
    Write,
    Canceled,
    Unknown,
    Other
};

struct Reply
{
    Failure failure = Failure::None;
    // The library's own words for the failure.
    std::string failureText;
    int status = 0;
    std::string body;
    bool hasDate = false;
    std::string date;
    std::vector<std::string> setCookies;
};

class Transport
{
public:
    virtual ~Transport() = default;

    // POST over a kept-alive connection to `origin` ("scheme://host:port"); a connection
    // goes back to the idle ones only after an exchange that went well.
    virtual Reply post(const std::string &origin, const std::string &pathAndQuery,
                       const Headers &headers, const char *body, size_t size,
                       const std::string &contentType, int timeoutMs) = 0;
    // Drops the idle connections.
    virtual void resetConnections() = 0;

    // GET on a connection of its own, following redirections; the body is handed over
    // piece by piece. Any of the three calls ends the exchange by returning false.
    virtual Reply get(const std::string &origin, const std::string &pathAndQuery, int timeoutMs,
                      const std::function<bool(int status)> &onStatus,
                      const std::function<bool(const char *data, size_t size)> &onData,
                      const std::function<bool(uint64_t done, uint64_t total)> &onProgress) = 0;
};

// The module's entry: the one transport of the process.
using Entry = Transport *(*)();
#define CASHIER_HTTP_ENTRY "cashierHttpTransport"

// The transport, its module loaded by whichever thread asks first; null when the module
// cannot be loaded, with the reason in `why`.
Transport *instance(std::string *why = nullptr);

} // namespace HttpTransport
