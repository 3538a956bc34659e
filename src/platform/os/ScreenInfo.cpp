#include "ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QList<QRect> &fake()
{
    static QList<QRect> f;
    return f;
}
} // namespace

int ScreenInfo::count()
{
    if (!fake().isEmpty())
        return fake().size();
    return QGuiApplication::screens().size();
}

QRect ScreenInfo::geometry(int index)
{
    // value() gives a null QRect for a negative index or one past the end, just as the branch for
    // real screens does.
    if (!fake().isEmpty())
        return fake().value(index);
    const auto screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens.at(index)->geometry() : QRect();
}

QRect ScreenInfo::availableGeometry(int index)
{
    if (!fake().isEmpty())
        return fake().value(index);
    const auto screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens.at(index)->availableGeometry() : QRect();
}

QScreen *ScreenInfo::screen(int index)
{
    if (!fake().isEmpty())
        return nullptr;
    const auto screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

void ScreenInfo::setFake(const QList<QRect> &screens) { fake() = screens; }
