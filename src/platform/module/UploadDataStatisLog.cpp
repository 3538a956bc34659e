#include "UploadDataStatisLog.h"

#include "SysDataDBHelper.h"

#include <QJsonArray>

UploadDataStatisLog::UploadDataStatisLog(QObject *parent) : BaseLogic(parent) {}

void UploadDataStatisLog::uploadDataStatisLogExc()
{
    SysDataDBHelper db;
    const auto rows = db.query(QStringLiteral("SELECT * FROM DataStatisticsLog"));
    QJsonArray list;
    for (const auto &row : rows) {
        QJsonObject o;
        for (auto it = row.begin(); it != row.end(); ++it)
            o.insert(it.key(), it.value());
        list.append(o);
    }
    if (list.isEmpty()) {
        // Nothing stored: answer at once without a request.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit uploadDataStatisLogResult(QJsonObject{{QStringLiteral("IsSuccess"), true},
                                                           {QStringLiteral("Message"), QString()},
                                                           {QStringLiteral("Data"), QJsonValue()}});
            },
            Qt::QueuedConnection);
        return;
    }
    postAsync(QStringLiteral("Common/UploadDataStatisLog"),
              QJsonObject{{QStringLiteral("List"), list}},
              [this](const ServerReply &r) { emit uploadDataStatisLogResult(replyObject(r)); });
}
