#pragma once

// Plain-socket HTTP/1.1 for the benchmarks: a kept-alive connection to the local back
// office and one request at a time on it, without any client library in the way.

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace rawhttp {

// A connection to 127.0.0.1:port without Nagle's delay; -1 when it cannot be made.
inline int connectLoopback(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A POST of a JSON body to /api/<action>, with extra header lines ("Name: value\r\n").
inline std::string post(const std::string &action, const std::string &body,
                        const std::string &headers = std::string())
{
    return "POST /api/" + action +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json; charset=utf-8\r\n" +
           headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One exchange on an open socket; false when the reply was not read whole or was no 200.
// The reply's body goes to `body` when given.
inline bool exchange(int fd, const std::string &request, std::string *body = nullptr)
{
    if (::send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return false;
    std::string buf;
    char chunk[16384];
    size_t headerEnd = std::string::npos;
    size_t need = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buf.append(chunk, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = buf.find("\r\n\r\n");
            if (headerEnd == std::string::npos)
                continue;
            std::string lower = buf.substr(0, headerEnd);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const size_t cl = lower.find("content-length:");
            need =
                headerEnd + 4 + (cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 15)));
        }
        if (buf.size() >= need) {
            if (body)
                *body = buf.substr(headerEnd + 4, need - headerEnd - 4);
            return buf.compare(0, 12, "HTTP/1.1 200") == 0;
        }
    }
}

} // namespace rawhttp
