#pragma once

// A server action with its request built and not yet posted. The polls and the shift's
// start build it on the window's thread, which owns the session, and post it from a
// worker: `QtConcurrent::run(GoodsNoticeApi::tips(since))`.

#include "HttpClient.h"

#include <QJsonObject>
#include <QString>

struct ApiCall
{
    QString action;
    QJsonObject request;

    ServerReply operator()() const { return HttpClient::post(action, request); }
};
