/*
 * Runs the back office as a console program: it reads the port, starts the server, prints its
 * address and serves until the event loop ends. The exit code is 2 for a bad port, 1 when
 * listening fails, otherwise the event loop's own.
 */
#include "backoffice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

static void quitOnSignal(int) { QCoreApplication::quit(); }

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("backoffice-sandbox"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the local back office of the till on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringList{QStringLiteral("p"), QStringLiteral("port")},
                               QStringLiteral("Port to listen on (default 8765)."),
                               QStringLiteral("port"), QStringLiteral("8765"));
    parser.addOption(portOpt);
    // Ends the process here for --help or an unknown option, so nothing below runs then.
    parser.process(app);

    bool okPort = false;
    const int port = parser.value(portOpt).toInt(&okPort);
    // Text that is no number also converts to 0, which is an accepted port, so only okPort tells
    // them apart. The upper bound keeps the quint16 cast below from wrapping: 70000 would become
    // 4464.
    if (!okPort || port < 0 || port > 65535) {
        QTextStream(stderr) << "invalid port: " << parser.value(portOpt) << '\n';
        return 2;
    }

    backoffice::BackOffice office;
    if (!office.start(static_cast<quint16>(port))) {
        // A second back office on the same port would answer half of the till's requests
        // from its own data: refuse to start rather than share the port.
        QTextStream(stderr) << "backoffice-sandbox: cannot listen on 127.0.0.1:" << port << ": "
                            << office.errorString()
                            << "; stop the program that holds it or choose another port "
                               "(--port N)\n";
        return 1;
    }
    // Qt::endl flushes, so a reader on a pipe gets the address before the loop blocks.
    QTextStream(stdout) << "back office listening at " << office.apiBase() << Qt::endl;
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int rc = app.exec();
    office.stop();
    return rc;
}
