#pragma once

// Helpers of the member-window suites: the sale screen once its start-up is over, the
// screen maximised on a larger display, a back-office envelope of the test's own, and
// pictures for a person.

#include "../Sale/salewindow.h"
#include "os/ScreenInfo.h"

#include <QDir>
#include <QJsonArray>
#include <QTimer>

namespace memberwindow {

// A back-office answer: {IsSuccess, Message, Data}.
inline QJsonObject envelope(const QJsonValue &data, bool ok = true,
                            const QString &message = QString())
{
    return QJsonObject{{QStringLiteral("IsSuccess"), ok},
                       {QStringLiteral("Message"), message},
                       {QStringLiteral("Data"), data}};
}

// The member query's answer with these members (lower-case keys).
inline QJsonObject listReply(const QJsonArray &members)
{
    return envelope(QJsonObject{{QStringLiteral("ClientInfoList"), members}});
}

// The sale screen puts the keys in its scan line half a second after it opens: a window
// opened over it before then would lose them.
inline void waitForStartUp(Sale *w)
{
    auto *startUp = w->findChild<ClockTimer *>(QStringLiteral("showKeyFormTimer"));
    const bool started = QTest::qWaitFor([startUp] { return !startUp || !startUp->isActive(); });
    if (!started)
        qWarning("the sale screen never finished starting up");
}

// The sale screen's maximise button on a display of 1600 x 900; true when it filled it.
inline bool maximise(Sale *w)
{
    ScreenInfo::setFake({QRect(0, 0, 1600, 900)});
    QTest::mouseClick(salewindow::child<QPushButton>(w, "maximun"), Qt::LeftButton);
    QCoreApplication::processEvents(); // the screen lays itself out anew
    return w->size() == QSize(1600, 900);
}

inline void restoreScreen()
{
    ScreenInfo::setFake({});
}

// Saves the window as <name>.png in the folder CASHIER_SHOTS names, when it names one;
// false only when the picture could not be saved.
inline bool shot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (shots.isEmpty())
        return true;
    QDir().mkpath(shots);
    return w->grab().save(QStringLiteral("%1/%2.png").arg(shots, name));
}

} // namespace memberwindow
