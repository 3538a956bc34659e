/*
 * Turns the server's version reply into a question to the user and, on consent, into the update
 * form. A forced update that is declined ends the program through quitForUpdate(), which runs the
 * hook if one is set and otherwise quits the application.
 */
#include "updateoffer.h"

#include "Common.h"
#include "checkversionform.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QtDebug>

namespace {
// A static inside the function is built at its first use, so the hook can be set or read at any
// time.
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

void offerUpdate(QWidget *parent, const QJsonObject &versionReply)
{
    // Only the boolean true counts: a text "true" is a malformed reply, not an offer.
    if (versionReply.value(QStringLiteral("IsSuccess")) != QJsonValue(true))
        return;
    const QJsonObject data = versionReply.value(QStringLiteral("Data")).toObject();
    // Going through QVariant accepts 3 as well as "3"; a missing or unreadable value becomes 0 and
    // offers nothing.
    const int state = data.value(QStringLiteral("AppState")).toVariant().toInt();
    if (state != 3 && state != 2)
        return;
    const bool forced = state == 3;
    const auto text = [&data](const char *key) {
        return data.value(QLatin1String(key)).toVariant().toString();
    };

    if (Common::confirm(text("AppDes"), parent) != 1) {
        if (forced)
            quitForUpdate();
        return;
    }
    auto *form = new CheckVersionForm(parent, text("AppUrl"), text("AppVers"), forced);
    form->show();
}
