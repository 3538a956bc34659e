// Times HttpClient::HttpRequest against a bare keep-alive socket exchange with the same
// local back office, and prints both medians. Not a test: numbers vary by machine.

#include "ActionURL.h"
#include "HttpClient.h"
#include "backoffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One HTTP/1.1 exchange on an open socket; false when the reply was not read whole.
static bool exchange(int fd, const std::string &request)
{
    if (::send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return false;
    std::string buf;
    char chunk[8192];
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
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            const size_t cl = lower.find("content-length:");
            need = headerEnd + 4 + (cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 15)));
        }
        if (buf.size() >= need)
            return true;
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    backoffice::BackOffice office;
    if (!office.start()) {
        QTextStream(stderr) << "cannot start the back office\n";
        return 1;
    }
    ActionURL::setApiHost(office.apiBase());
    const QString action = QStringLiteral("Common/GetSobState");
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("ContactId"), QStringLiteral("10000")},
                                                      {QStringLiteral("SOBId"), QStringLiteral("20000")}})
                                .toJson(QJsonDocument::Compact);

    std::vector<double> viaClient;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const HttpRequestResult r = HttpClient::HttpRequest(ActionURL::api(action), QString(), body);
        viaClient.push_back(t.nsecsElapsed() / 1000.0);
        if (!r.state) {
            QTextStream(stderr) << "request failed: " << r.message << '\n';
            return 1;
        }
    }

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(office.port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        QTextStream(stderr) << "cannot connect\n";
        return 1;
    }
    const std::string request = "POST /api/" + action.toStdString() +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n"
                                "Content-Type: application/json; charset=utf-8\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body.toStdString();
    std::vector<double> bare;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        if (!exchange(fd, request)) {
            QTextStream(stderr) << "bare exchange failed\n";
            return 1;
        }
        bare.push_back(t.nsecsElapsed() / 1000.0);
    }
    ::close(fd);
    office.stop();

    QTextStream out(stdout);
    out << "rounds: " << rounds << '\n'
        << "HttpClient::HttpRequest median: " << median(viaClient) << " us\n"
        << "bare socket exchange median:    " << median(bare) << " us\n";
    return 0;
}
