/*
 * Turns the stored rows into JSON objects keyed by column name and posts them together as one
 * list; the outcome is told by a signal, not by a return value.
 */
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
        // Column values arrive as text, so numbers go out as JSON strings.
        for (auto it = row.begin(); it != row.end(); ++it)
            o.insert(it.key(), it.value());
        list.append(o);
    }
    // The signal is queued so that it comes after this method has returned; it is dropped if the
    // object is destroyed first.
    if (list.isEmpty()) {
        // Nothing stored: answer at once without a request.
        QMetaObject::invokeMethod(
            this, [this] { emit uploadDataStatisLogResult(true, QString()); },
            Qt::QueuedConnection);
        return;
    }
    postAsync(QStringLiteral("Common/UploadDataStatisLog"),
              QJsonObject{{QStringLiteral("List"), list}},
              [this](const ServerReply &r) {
                  // A refused or failed upload keeps the rows for the next start.
                  emit uploadDataStatisLogResult(
                      r.ok, r.ok ? r.raw.value(QStringLiteral("Message")).toString() : QString());
              });
}
