// What the customer display's picture advert costs the processor: the display window
// with its welcome panel, left alone for a few seconds, then the picture advert of the
// preset pictures (1920 × 1080 photos on a 1024 × 768 display) for a while, and the
// processor time the process spent per second of each. Every 5 seconds the advert brings
// in a picture with one of its transitions, drawn at random; the time of each picture is
// also counted under its transition. Not a test: numbers vary by machine.
//
//   bench_advert [seconds of the advert, default 30] [slide|fade|squeeze]
//   bench_advert --grab DIR
//   bench_advert --frames [rounds]
//   (QT_QPA_PLATFORM=offscreen unless set; run it under xvfb-run for X11)
// With a transition named, every picture comes in with that one. --grab saves pictures of
// the display into DIR instead, halfway through each transition and at its end, for
// comparing by eye what the advert shows. --frames steps each transition through its two
// seconds frame by frame (60 a second, as the animations run) and prints the processor
// time of one transition's frames: the same work at every run, for comparing two builds
// on a busy machine (or under valgrind --tool=callgrind).

#include "AppProperty.h"
#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "Shell/AppResources.h"
#include "Shell/startup.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "settings/displayadvert.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

namespace {

constexpr double kAimMsPerSecond = 30;
// How long the advert shows each picture, its transition included.
constexpr int kPictureMs = 5000;

QString metOrNot(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("NOT met");
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the event loop for `ms` and returns the processor milliseconds per second spent.
double costOf(int ms)
{
    const double before = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(ms, qApp, &QApplication::quit);
    QApplication::exec();
    return (cpuMs() - before) / (wall.nsecsElapsed() / 1e9);
}

// The transition the advert is running now, by the objects it made for it.
QString transitionOf(const adpic *advert)
{
    if (advert->findChild<QObject *>(QStringLiteral("slideAnimation")))
        return QStringLiteral("slide");
    if (advert->findChild<QObject *>(QStringLiteral("opacityTimer")))
        return QStringLiteral("fade");
    if (advert->findChild<QObject *>(QStringLiteral("squeezeAnimation")))
        return QStringLiteral("squeeze");
    return QStringLiteral("none");
}

// Pictures of `display` while `advert` brings in its first picture with each transition:
// halfway and at the end.
int grab(QWidget *display, adpic *advert, const QString &dir)
{
    QDir().mkpath(dir);
    const QString path = advert->pictures().first().filePath();
    auto save = [&](const QString &name) {
        QApplication::processEvents();
        return display->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    };
    bool saved = true;
    advert->animation01(path, 2);
    auto *slide = advert->findChild<QPropertyAnimation *>(QStringLiteral("slideAnimation"));
    slide->pause();
    slide->setCurrentTime(1000);
    saved &= save(QStringLiteral("slide_half"));
    slide->setCurrentTime(2000);
    saved &= save(QStringLiteral("slide_end"));
    advert->animation02(path);
    auto *fade = advert->findChild<ClockTimer *>(QStringLiteral("opacityTimer"));
    fade->stop();
    for (int i = 0; i < 5; ++i)
        QMetaObject::invokeMethod(fade, "timeout");
    saved &= save(QStringLiteral("fade_half"));
    for (int i = 0; i < 5; ++i)
        QMetaObject::invokeMethod(fade, "timeout");
    saved &= save(QStringLiteral("fade_end"));
    advert->animation03(path);
    auto *squeeze = advert->findChild<QPropertyAnimation *>(QStringLiteral("squeezeAnimation"));
    squeeze->pause();
    squeeze->setCurrentTime(500);
    saved &= save(QStringLiteral("squeeze_quarter"));
    squeeze->setCurrentTime(2000);
    saved &= save(QStringLiteral("squeeze_end"));
    return saved ? 0 : 1;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every frame of each transition of the first picture, painted; the processor time of a
// transition's frames, the median of `rounds`.
int frames(adpic *advert, int rounds, QTextStream &out)
{
    const QString path = advert->pictures().first().filePath();
    constexpr int kFrameMs = 16;
    const QStringList kinds{QStringLiteral("slide"), QStringLiteral("fade"),
                            QStringLiteral("squeeze")};
    out << "one transition's frames, processor time (median of " << rounds << ")\n";
    for (const QString &kind : kinds) {
        std::vector<double> costs;
        for (int round = 0; round < rounds + 1; ++round) {
            const double before = threadCpuMs();
            if (kind == QLatin1String("slide")) {
                advert->animation01(path, 2);
                auto *a = advert->findChild<QPropertyAnimation *>(QStringLiteral("slideAnimation"));
                a->pause();
                for (int t = 0; t <= 2000; t += kFrameMs) {
                    a->setCurrentTime(t);
                    QApplication::processEvents();
                }
            } else if (kind == QLatin1String("fade")) {
                advert->animation02(path);
                auto *fade = advert->findChild<ClockTimer *>(QStringLiteral("opacityTimer"));
                fade->stop();
                for (int t = 0; t <= 2000; t += kFrameMs) {
                    if (t > 0 && t % 200 < kFrameMs)
                        QMetaObject::invokeMethod(fade, "timeout");
                    QApplication::processEvents();
                }
            } else {
                advert->animation03(path);
                auto *a =
                    advert->findChild<QPropertyAnimation *>(QStringLiteral("squeezeAnimation"));
                a->pause();
                for (int t = 0; t <= 2000; t += kFrameMs) {
                    a->setCurrentTime(t);
                    QApplication::processEvents();
                }
            }
            // The first round reads the picture: not a frame's work.
            if (round > 0)
                costs.push_back(threadCpuMs() - before);
        }
        std::sort(costs.begin(), costs.end());
        // A picture shows for 5 seconds, its transition included: what its frames cost
        // per second of it, the still picture after them costing next to nothing.
        const double cost = costs[costs.size() / 2];
        const double perSecond = cost / (kPictureMs / 1000.0);
        out << QStringLiteral("  %1: %2 ms for %3 frames, %4 ms per second of its picture   "
                              "aim <= %5 ms/s: %6\n")
                   .arg(kind, -8)
                   .arg(cost, 7, 'f', 1)
                   .arg(2000 / kFrameMs + 1)
                   .arg(perSecond, 5, 'f', 1)
                   .arg(kAimMsPerSecond, 0, 'f', 0)
                   .arg(metOrNot(perSecond <= kAimMsPerSecond));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The graphics integration as the till chooses it for a shop that shows pictures.
    Startup::turnOffGlIntegration();
    QApplication app(argc, argv);
    const bool grabbing = argc > 2 && qstrcmp(argv[1], "--grab") == 0;
    const bool stepping = argc > 1 && qstrcmp(argv[1], "--frames") == 0;
    const int seconds = argc > 1 && !grabbing && !stepping ? qMax(5, atoi(argv[1])) : 30;
    const QString only =
        argc > 2 && !grabbing && !stepping ? QString::fromLocal8Bit(argv[2]) : QString();
    QTextStream out(stdout);
    if (!only.isEmpty() && only != QLatin1String("slide") && only != QLatin1String("fade") &&
        only != QLatin1String("squeeze")) {
        out << "no transition " << only << Qt::endl;
        return 1;
    }
    initAppResources();
    // The display writes a diagnostic line at every picture.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    QTemporaryDir home;
    AppProperty::HomeDir = home.path();
    // The till's screen and the customer display beside it.
    ScreenInfo::setFake({QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)});
    OtherScreenForm display;
    display.adTimer->stop();
    display.show();
    // Shown and painted before anything is counted.
    costOf(500);
    const double welcome = grabbing || stepping ? 0 : costOf(5000);

    DisplayAdvert::current().choosePictures(QStringLiteral(AD_PRESETS_DIR));
    display.slot_playAD();
    auto *advert = display.findChild<adpic *>();
    auto *clock = advert ? advert->findChild<ClockTimer *>(QStringLiteral("showTimer")) : nullptr;
    if (!clock || advert->pictures().isEmpty()) {
        out << "no picture advert came up from " << AD_PRESETS_DIR << Qt::endl;
        return 1;
    }
    if (grabbing) {
        clock->stop();
        return grab(&display, advert, QString::fromLocal8Bit(argv[2]));
    }
    if (stepping) {
        clock->stop();
        return frames(advert, argc > 2 ? qMax(1, atoi(argv[2])) : 5, out);
    }
    // Each picture's time, under the transition it came in with.
    struct Tally
    {
        int pictures = 0;
        double cpu = 0;
        double wall = 0;
    };
    std::map<QString, Tally> byTransition;
    QString current = transitionOf(advert);
    double cpuAt = cpuMs();
    QElapsedTimer wall;
    wall.start();
    qint64 wallAt = 0;
    auto close = [&] {
        Tally &t = byTransition[current];
        ++t.pictures;
        t.cpu += cpuMs() - cpuAt;
        t.wall += (wall.nsecsElapsed() - wallAt) / 1e6;
        cpuAt = cpuMs();
        wallAt = wall.nsecsElapsed();
    };
    // With one transition the bench brings each picture in itself, in their order.
    int next = 0;
    auto bringIn = [&] {
        const QString path = advert->pictures().at(next).filePath();
        next = (next + 1) % advert->pictures().size();
        if (only == QLatin1String("slide"))
            advert->animation01(path);
        else if (only == QLatin1String("fade"))
            advert->animation02(path);
        else
            advert->animation03(path);
    };
    if (!only.isEmpty()) {
        QObject::disconnect(clock, &ClockTimer::timeout, advert, &adpic::slot_start);
        bringIn();
        current = only;
    }
    // Connected after the advert's own slot: the new picture is on its way here.
    QObject::connect(clock, &ClockTimer::timeout, advert, [&] {
        close();
        if (only.isEmpty()) {
            current = transitionOf(advert);
        } else {
            bringIn();
        }
    });
    const double before = cpuMs();
    QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
    QApplication::exec();
    const double pictures = (cpuMs() - before) / (wall.nsecsElapsed() / 1e9);
    close();

    out << "customer display 1024 x 768, processor time per second (" << seconds
        << " s of the advert)\n"
        << QStringLiteral("  welcome panel:    %1 ms/s\n").arg(welcome, 7, 'f', 1)
        << QStringLiteral("  picture advert:   %1 ms/s   aim <= %2 ms/s: %3\n")
               .arg(pictures, 7, 'f', 1)
               .arg(kAimMsPerSecond, 0, 'f', 0)
               .arg(metOrNot(pictures <= kAimMsPerSecond));
    for (const auto &kind : byTransition) {
        if (kind.second.wall <= 0)
            continue;
        const double perSecond = kind.second.cpu / (kind.second.wall / 1000);
        out << QStringLiteral("    pictures with a %1: %2, %3 ms/s   aim <= %4 ms/s: %5\n")
                   .arg(kind.first, -8)
                   .arg(kind.second.pictures)
                   .arg(perSecond, 7, 'f', 1)
                   .arg(kAimMsPerSecond, 0, 'f', 0)
                   .arg(metOrNot(perSecond <= kAimMsPerSecond));
    }
    out.flush();
    return 0;
}
