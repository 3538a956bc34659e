// The HTTP library behind HttpTransport, built as the module libcashier_http.so: the
// kept-alive connections by origin and the two exchanges the till makes.

#include "HttpTransport.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace {

using HttpTransport::Failure;

// An idle connection is dropped well before a server's keep-alive time-out would close
// it under a request that is just being sent.
constexpr auto kMaxIdle = std::chrono::seconds(2);

// A client is held here only between exchanges. `since` is the moment it was given back, from
// which take() works out its age; the steady clock keeps that age right when the system time is
// changed.
struct Idle
{
    std::unique_ptr<httplib::Client> client;
    std::chrono::steady_clock::time_point since;
};

Failure failureOf(httplib::Error e)
{
    switch (e) {
    case httplib::Error::Success:
        return Failure::None;
    case httplib::Error::Connection:
        return Failure::Connection;
    case httplib::Error::ConnectionTimeout:
        return Failure::ConnectionTimeout;
    case httplib::Error::Read:
        return Failure::Read;
    case httplib::Error::Write:
        return Failure::Write;
    case httplib::Error::Canceled:
        return Failure::Canceled;
    case httplib::Error::Unknown:
        return Failure::Unknown;
    default:
        return Failure::Other;
    }
}

// Splits the milliseconds into the two parts the library takes: 2500 becomes 2 s and 500000 µs.
void setTimeouts(httplib::Client &c, int timeoutMs, bool write)
{
    const auto secs = static_cast<time_t>(timeoutMs / 1000);
    const auto usecs = static_cast<time_t>((timeoutMs % 1000) * 1000);
    c.set_connection_timeout(secs, usecs);
    c.set_read_timeout(secs, usecs);
    // get() passes false, which leaves the write time-out at the library's default.
    if (write)
        c.set_write_timeout(secs, usecs);
}

// One instance serves all threads. m_lock covers only the pool: take() moves a client out of it,
// so one exchange owns that client alone and the network wait runs without the lock.
class Transport final : public HttpTransport::Transport
{
public:
    HttpTransport::Reply post(const std::string &origin, const std::string &pathAndQuery,
                              const HttpTransport::Headers &headers, const char *body, size_t size,
                              const std::string &contentType, int timeoutMs) override
    {
        HttpTransport::Reply reply;
        // Owned by this call until giveBack(). The early return on failure destroys it, so a
        // connection in an unknown state never reaches the next request.
        auto client = take(origin);
        // Set on every call, because a pooled client still carries the time-outs of the request
        // before.
        setTimeouts(*client, timeoutMs, true);
        httplib::Headers sent;
        for (const auto &h : headers)
            sent.emplace(h.first, h.second);
        httplib::Result res =
            client->Post(pathAndQuery.c_str(), sent, body, size, contentType.c_str());
        // False only when no reply came. An HTTP 500 is a reply: it goes on below with its status,
        // and its connection is pooled like that of a 200.
        if (!res) {
            reply.failure = failureOf(res.error());
            reply.failureText = httplib::to_string(res.error());
            return reply;
        }
        reply.status = res->status;
        reply.body = std::move(res->body);
        reply.hasDate = res->has_header("Date");
        if (reply.hasDate)
            reply.date = res->get_header_value("Date");
        // The header may occur several times, one cookie in each, so every occurrence is read by
        // its index.
        const size_t cookies = res->get_header_value_count("Set-Cookie");
        for (size_t i = 0; i < cookies; ++i)
            reply.setCookies.push_back(res->get_header_value("Set-Cookie", i));
        giveBack(origin, std::move(client));
        return reply;
    }

    void resetConnections() override
    {
        // Clients out in an exchange are not in the map: they are untouched and still come back to
        // the pool afterwards.
        std::lock_guard<std::mutex> g(m_lock);
        m_idle.clear();
    }

    HttpTransport::Reply get(const std::string &origin, const std::string &pathAndQuery,
                             int timeoutMs, const std::function<bool(int)> &onStatus,
                             const std::function<bool(const char *, size_t)> &onData,
                             const std::function<bool(uint64_t, uint64_t)> &onProgress) override
    {
        HttpTransport::Reply reply;
        httplib::Client client(origin);
        setTimeouts(client, timeoutMs, false);
        client.set_follow_location(true);
        // The body goes to onData alone, so the reply's own body stays empty. A callback that
        // returns false makes the library end with Canceled, which comes back as the failure.
        auto res = client.Get(
            pathAndQuery.c_str(), httplib::Headers(),
            [&](const httplib::Response &r) { return onStatus(r.status); },
            [&](const char *data, size_t len) { return onData(data, len); },
            [&](uint64_t current, uint64_t total) { return onProgress(current, total); });
        if (!res) {
            reply.failure = failureOf(res.error());
            reply.failureText = httplib::to_string(res.error());
            return reply;
        }
        reply.status = res->status;
        return reply;
    }

private:
    std::unique_ptr<httplib::Client> take(const std::string &origin)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            const auto now = std::chrono::steady_clock::now();
            // Each entry looked at leaves the map, whether it is used or not. With idle ages of 3
            // s and 1 s, meeting the older first drops it and returns the other.
            for (auto it = m_idle.find(origin); it != m_idle.end() && it->first == origin;) {
                // Moved out before the erase, which destroys the map's entry. A client that is too
                // old is closed when `c` goes out of scope.
                auto c = std::move(it->second);
                it = m_idle.erase(it);
                if (now - c.since < kMaxIdle)
                    return std::move(c.client);
            }
        }
        // No connection is made yet; the client connects when its first request is sent.
        auto c = std::make_unique<httplib::Client>(origin);
        c->set_keep_alive(true);
        c->set_tcp_nodelay(true);
        return c;
    }

    void giveBack(const std::string &origin, std::unique_ptr<httplib::Client> c)
    {
        std::lock_guard<std::mutex> g(m_lock);
        // At most 8 idle clients are kept for one origin. A ninth is not stored and is destroyed
        // with the parameter.
        if (m_idle.count(origin) < 8)
            m_idle.emplace(origin, Idle{std::move(c), std::chrono::steady_clock::now()});
    }

    std::mutex m_lock;
    // Idle keep-alive connections by "scheme://host:port".
    std::multimap<std::string, Idle> m_idle;
};

} // namespace

// C linkage keeps the name unmangled, so that it matches the text in CASHIER_HTTP_ENTRY by which
// the loader looks it up.
extern "C" __attribute__((visibility("default"))) HttpTransport::Transport *cashierHttpTransport()
{
    // Built at the first call, once even when threads race for it. The module keeps ownership:
    // callers must not delete the pointer.
    static Transport transport;
    return &transport;
}
