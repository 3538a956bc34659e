// Times HttpClient::HttpRequest against a bare keep-alive socket exchange with the same
// local back office, and prints both medians. Not a test: numbers vary by machine.

#include "ActionURL.h"
#include "HttpClient.h"
#include "backoffice.h"
#include "rawhttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <string>
#include <vector>

// Two loops of equal length run one after the other in this process, and each one's samples are
// reduced to a median in microseconds. The back office has to start first, because its address and
// port feed the loops. Both send the same action and JSON body, so the gap between the medians
// reflects what the client adds. A failed round ends the run with exit code 1 and no figures.
static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper middle value: 2000 samples give v[1000], not an
    // average.
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and so runs 10 rounds, as does 5.
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    backoffice::BackOffice office;
    if (!office.start()) {
        QTextStream(stderr) << "cannot start the back office\n";
        return 1;
    }
    ActionURL::setApiHost(office.apiBase());
    // The version check: an action answered without a login.
    const QString action = QStringLiteral("Common/GetVersion");
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("ContactId"), QStringLiteral("10000")},
                                                      {QStringLiteral("SOBId"), QStringLiteral("20000")}})
                                .toJson(QJsonDocument::Compact);

    std::vector<double> viaClient;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const HttpRequestResult r = HttpClient::HttpRequest(ActionURL::api(action), QString(), body);
        // Read before the result is checked, so the check is not timed.
        viaClient.push_back(t.nsecsElapsed() / 1000.0);
        if (!r.state) {
            QTextStream(stderr) << "request failed: " << r.message << '\n';
            return 1;
        }
    }

    const int fd = rawhttp::connectLoopback(office.port());
    if (fd < 0) {
        QTextStream(stderr) << "cannot connect\n";
        return 1;
    }
    // Built once, outside the clock, whereas the client's timing includes building its URL.
    const std::string request = rawhttp::post(action.toStdString(), body.toStdString());
    std::vector<double> bare;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        if (!rawhttp::exchange(fd, request)) {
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
