// What the coupon dialog costs. First the opening: from the dialog's construction to its
// first paint with 20 and 200 cards, median and worst of several openings, beside the aim
// (200 cards within 100 ms) and beside the dialog without cards (its code page), measured
// in the same run. Then what an open dialog costs the processor while the cashier only
// looks at it: the dialog with 0 and with 20 cards, left open for a few seconds over an
// idle event loop, and the processor time the process spent meanwhile. An open dialog
// should cost about as much as none. No server: the cards come from the bill's stored
// coupon list. Not a test: numbers vary by machine.
//
//   QT_QPA_PLATFORM=offscreen bench_coupon [seconds]
//   xvfb-run -a bench_coupon --grab DIR   (the dialog with 3, 20 and 200 cards as PNG files,
//                                          to compare its look before and after a change)

#include "Checkout/coupon.h"
#include "Shell/AppResources.h"
#include "api/couponrecords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

// The bill's stored list of `cards` coupons of member M1 for activity A1; `names` gives
// every other card a long name that wraps and one with Latin letters.
QList<ChosenCoupon> storedList(int cards, bool names = false)
{
    const QString variedNames[] = {QStringLiteral("活动"),
                                   QStringLiteral("每日坚果凭券八折，满一百元再减十元，会员专享，"
                                                  "每单限用一张"),
                                   QStringLiteral("Oreo 7折 & 2nd half price")};
    QList<QJsonObject> listed;
    for (int i = 0; i < cards; ++i)
        listed << QJsonObject{
            {QStringLiteral("ActivityId"), QStringLiteral("A1")},
            {QStringLiteral("ActivityName"), names ? variedNames[i % 3] : variedNames[0]},
            {QStringLiteral("CouponCode"), QStringLiteral("4%1").arg(i, 10, 10, QLatin1Char('0'))},
            {QStringLiteral("CouponId"), QStringLiteral("C%1").arg(i)},
            {QStringLiteral("EndDate"), QStringLiteral("2099-12-31")},
            {QStringLiteral("FromWay"), 2},
            {QStringLiteral("ClientId"), QStringLiteral("M1")},
            {QStringLiteral("chose"), false}};
    return CouponRecords::chosen(listed);
}

struct Opening
{
    double median = 0;
    double worst = 0;
};

// Milliseconds from the construction of the dialog over `host` to its first paint:
// shown, its posted events (polish, layouts) handled and painted once.
Opening openingTime(QWidget *host, int cards, int rounds)
{
    const QList<ChosenCoupon> listed = storedList(cards);
    // A guest without stored coupons opens on the code page and asks the server nothing.
    const QString member = cards > 0 ? QStringLiteral("M1") : QString();
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        auto *dlg = new coupon({QStringLiteral("A1")}, member, listed, host);
        dlg->show();
        QApplication::processEvents();
        dlg->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        delete dlg;
        QApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Processor milliseconds per second of an idle event loop with `cards` cards open.
double idleCost(QWidget *host, int cards, int seconds)
{
    coupon *dlg = nullptr;
    if (cards > 0) {
        dlg = new coupon({QStringLiteral("A1")}, QStringLiteral("M1"), storedList(cards), host);
        dlg->show();
    }
    // Laid out and painted once before the clock starts: only the idle time is measured.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double before = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
    QApplication::exec();
    const double spent = cpuMs() - before;
    delete dlg;
    return spent / (wall.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The pictures and the font substitutions of the till, as the program has them.
    initAppResources();
    installFontSubstitutions();
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QWidget host;
    host.resize(1024, 768);
    host.show();
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--grab")) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        for (int cards : {3, 20, 200}) {
            QList<ChosenCoupon> listed = storedList(cards, true);
            // One chosen card shows the other look of the button.
            listed[1].chosen = true;
            auto *dlg = new coupon({QStringLiteral("A1")}, QStringLiteral("M1"), listed, &host);
            dlg->show();
            QApplication::processEvents();
            host.grab().save(dir + QStringLiteral("/coupon_%1.png").arg(cards));
            // Scrolled half way: cards cut by the viewport's edges.
            if (auto *bar = dlg->findChild<QScrollBar *>(QStringLiteral("ScrollBar"))) {
                bar->setValue(bar->maximum() / 2);
                QApplication::processEvents();
                host.grab().save(dir + QStringLiteral("/coupon_%1_scrolled.png").arg(cards));
            }
            delete dlg;
        }
        return 0;
    }
    QTextStream out(stdout);
    // The first opening of the process loads fonts and pictures once: not counted.
    openingTime(&host, 20, 1);
    const int rounds = 11;
    const double aim = 100;
    const Opening bare = openingTime(&host, 0, rounds);
    const Opening twenty = openingTime(&host, 20, rounds);
    const Opening many = openingTime(&host, 200, rounds);
    auto line = [&out](const char *what, const Opening &o) {
        out << what << QString::number(o.median, 'f', 1) << " ms median, "
            << QString::number(o.worst, 'f', 1) << " ms worst\n";
    };
    out << "opening the dialog to its first paint, " << rounds << " openings each\n";
    line("  no cards (code page):        ", bare);
    line("  20 cards:                    ", twenty);
    line("  200 cards:                   ", many);
    out << "  aim: 200 cards within " << aim << " ms: " << (many.median <= aim ? "met" : "MISSED")
        << "\n";
    out.flush();
    const double none = idleCost(&host, 0, seconds);
    const double idleTwenty = idleCost(&host, 20, seconds);
    out << "idle event loop, no dialog:        " << QString::number(none, 'f', 2)
        << " ms of processor time per second\n";
    out << "idle event loop, dialog, 20 cards: " << QString::number(idleTwenty, 'f', 2)
        << " ms of processor time per second\n";
    return 0;
}
