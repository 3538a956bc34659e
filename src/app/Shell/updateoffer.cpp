#include "updateoffer.h"

#include "Common.h"
#include "JsonRead.h"
#include "checkversionform.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QtDebug>

namespace {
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
    if (!Json::succeeded(versionReply))
        return;
    const QJsonObject data = versionReply.value(QStringLiteral("Data")).toObject();
    const int state = static_cast<int>(Json::number(data, QStringLiteral("AppState")));
    if (state != 3 && state != 2)
        return;
    const bool forced = state == 3;
    const auto text = [&data](const char *key) { return Json::text(data, QLatin1String(key)); };

    if (Common::confirm(text("AppDes"), parent) != 1) {
        if (forced)
            quitForUpdate();
        return;
    }
    auto *form = new CheckVersionForm(parent, text("AppUrl"), text("AppVers"), forced);
    form->show();
}
