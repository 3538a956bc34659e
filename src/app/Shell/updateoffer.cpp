/*
 * Asks the user about a newer version and opens the download dialog, or ends the program when a
 * forced one is declined.
 */
#include "updateoffer.h"

#include "Common.h"
#include "checkversionform.h"

#include <QCoreApplication>
#include <QtDebug>

namespace {
// Built at first use; while it is empty, quitForUpdate really quits. Setting an empty function
// therefore takes a hook away.
std::function<void()> &quitHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void quitForUpdate()
{
    if (quitHook()) {
        quitHook()();
        return;
    }
    QCoreApplication::quit();
}

void setUpdateQuitHook(std::function<void()> hook)
{
    quitHook() = std::move(hook);
}

void offerUpdate(QWidget *parent, const AppVersion &version)
{
    if (!version.offersUpdate())
        return;
    const bool forced = version.forced();
    if (Common::confirm(version.description, parent) != 1) {
        if (forced)
            quitForUpdate();
        return;
    }
    auto *form = new CheckVersionForm(parent, version.url, version.version, forced);
    form->show();
}
