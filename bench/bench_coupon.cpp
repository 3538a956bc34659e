// What an open coupon dialog costs the processor while the cashier only looks at it: the
// dialog with 0 and with 20 cards, left open for a few seconds over an idle event loop,
// and the processor time the process spent meanwhile. An open dialog should cost about as
// much as none. No server: the cards come from the bill's stored coupon list. Not a
// test: numbers vary by machine.
//
//   QT_QPA_PLATFORM=offscreen bench_coupon [seconds]

#include "Sale/coupon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

namespace {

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
    QList<QJsonObject> listed;
    for (int i = 0; i < cards; ++i)
        listed << QJsonObject{
            {QStringLiteral("ActivityId"), QStringLiteral("A1")},
            {QStringLiteral("ActivityName"), QStringLiteral("活动")},
            {QStringLiteral("CouponCode"), QStringLiteral("4%1").arg(i, 10, 10, QLatin1Char('0'))},
            {QStringLiteral("CouponId"), QStringLiteral("C%1").arg(i)},
            {QStringLiteral("EndDate"), QStringLiteral("2099-12-31")},
            {QStringLiteral("FromWay"), 2},
            {QStringLiteral("ClientId"), QStringLiteral("M1")},
            {QStringLiteral("chose"), false}};
    coupon *dlg = nullptr;
    if (cards > 0) {
        dlg = new coupon({QStringLiteral("A1")}, QStringLiteral("M1"),
                         ChosenCoupon::fromJson(listed), host);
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
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QWidget host;
    host.resize(1024, 768);
    host.show();
    QTextStream out(stdout);
    const double none = idleCost(&host, 0, seconds);
    const double twenty = idleCost(&host, 20, seconds);
    out << "idle event loop, no dialog:        " << QString::number(none, 'f', 2)
        << " ms of processor time per second\n";
    out << "idle event loop, dialog, 20 cards: " << QString::number(twenty, 'f', 2)
        << " ms of processor time per second\n";
    return 0;
}
