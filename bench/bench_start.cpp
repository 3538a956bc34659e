// Start-up of the till: the real program, started again and again, timed from its start
// to the end of the login window's first paint, beside a bare Qt program that shows one
// window of the same size (bare_window, built in the same tree). Both run with the same
// first-paint probe preloaded (firstpaint.cpp), which also reports their peak memory.
// The till talks to a local back office started here. Medians, and the ratio of the
// till's to the bare window's beside the aim; not a test: the figures depend on the machine.
// Offscreen unless QT_QPA_PLATFORM says otherwise; under `xvfb-run -a` with
// QT_QPA_PLATFORM=xcb for X11.
//
//   bench_start [runs]

#include "backoffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// The till may take this many times the bare window's start.
constexpr double kAimRatio = 1.3;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Run
{
    double ms = -1;
    double peakMiB = -1;
};

// One start of `program` until the probe reports the first paint of a `windowClass`.
Run startOnce(const QString &program, const QString &windowClass, QProcessEnvironment env,
              const QStringList &arguments = QStringList())
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FIRST_PAINT_PROBE));
    env.insert(QStringLiteral("BENCH_FIRST_PAINT_CLASS"), windowClass);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    Run run;
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    // The till writes a greeting of its own first: the probe's line is the one wanted.
    QByteArray output;
    while (p.waitForReadyRead(20000)) {
        output += p.readAllStandardOutput();
        const int at = output.indexOf("painted ");
        const int end = at >= 0 ? output.indexOf('\n', at) : -1;
        if (end > at) {
            run.ms = t.nsecsElapsed() / 1e6;
            run.peakMiB = output.mid(at + 8, end - at - 8).trimmed().toDouble() / 1024.0;
            break;
        }
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    QTextStream out(stdout);

    backoffice::BackOffice office;
    if (!office.start(0)) {
        out << "the back office did not start: " << office.errorString() << Qt::endl;
        return 1;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CASHIER_HOME"), home.path());
    env.insert(QStringLiteral("CASHIER_API_HOST"), office.apiBase());

    const QString till = QStringLiteral(CASHIER_EXE);
    const QString bare = QStringLiteral(BARE_WINDOW_EXE);
    const QString bareLibs = QStringLiteral(BARE_TILLLIBS_EXE);
    // One start of each first: the files come into the page cache, the home is made.
    startOnce(till, QStringLiteral("LoginForm"), env);
    startOnce(bare, QStringLiteral("QWidget"), env);
    startOnce(bareLibs, QStringLiteral("QWidget"), env);
    const QStringList withText{QStringLiteral("--text")};
    startOnce(bare, QStringLiteral("QWidget"), env, withText);

    std::vector<double> tillMs, bareMs, libsMs, textMs, tillMiB, bareMiB;
    for (int i = 0; i < runs; ++i) {
        // Alternated, so that a change of load hits both alike.
        const Run a = startOnce(till, QStringLiteral("LoginForm"), env);
        const Run b = startOnce(bare, QStringLiteral("QWidget"), env);
        const Run c = startOnce(bareLibs, QStringLiteral("QWidget"), env);
        const Run d = startOnce(bare, QStringLiteral("QWidget"), env, withText);
        if (a.ms < 0 || b.ms < 0 || c.ms < 0 || d.ms < 0) {
            out << "a start did not reach its first paint" << Qt::endl;
            return 1;
        }
        tillMs.push_back(a.ms);
        bareMs.push_back(b.ms);
        libsMs.push_back(c.ms);
        textMs.push_back(d.ms);
        tillMiB.push_back(a.peakMiB);
        bareMiB.push_back(b.peakMiB);
    }
    const double t = median(tillMs);
    const double b = median(bareMs);
    const double l = median(libsMs);
    const double x = median(textMs);
    const double ratio = b > 0 ? t / b : 0;
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    out << "start to the first paint, " << runs << " runs each (median), platform "
        << (platform.isEmpty() ? QStringLiteral("(default)") : platform) << "\n"
        << QStringLiteral("  till, login window:  %1 ms   peak %2 MiB\n")
               .arg(t, 7, 'f', 1)
               .arg(median(tillMiB), 6, 'f', 1)
        << QStringLiteral("  bare window:         %1 ms   peak %2 MiB\n")
               .arg(b, 7, 'f', 1)
               .arg(median(bareMiB), 6, 'f', 1)
        << QStringLiteral("  bare, till's libs:   %1 ms\n").arg(l, 7, 'f', 1)
        << QStringLiteral("  bare, one CJK line:  %1 ms\n").arg(x, 7, 'f', 1)
        << QStringLiteral("  till / bare:         %1 x   aim <= %2 x: %3\n")
               .arg(ratio, 7, 'f', 2)
               .arg(kAimRatio, 0, 'f', 2)
               .arg(ratio > 0 && ratio <= kAimRatio ? QStringLiteral("met")
                                                    : QStringLiteral("NOT met"))
        << QStringLiteral("  till / bare-with-the-till's-libraries: %1 x\n")
               .arg(l > 0 ? t / l : 0, 7, 'f', 2)
        << QStringLiteral(
               "  bare with one CJK line / bare: %1 x (the font system's share of the start)\n")
               .arg(b > 0 ? x / b : 0, 7, 'f', 2);
    return 0;
}
