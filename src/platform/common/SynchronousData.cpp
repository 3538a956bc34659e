/*
 * Downloads the account's data on a worker thread, saves it to the local database and then loads
 * it into memory. A demo session skips the save. Each stage is published through SyncProgress, and
 * the outcome goes out both there and as finishedSync().
 */
#include "SynchronousData.h"

#include "AccountData.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "Session.h"
#include "Sqlite.h"
#include "SyncProgress.h"

#include <QDir>
#include <QtDebug>

SynchronousData::SynchronousData(QObject *parent)
    : QThread(parent), m_progress(SyncProgress::current())
{
}

// Blocks until run() returns. The request to stop is looked at only after the download and at the
// end, so a download under way is waited out.
SynchronousData::~SynchronousData()
{
    requestInterruption();
    wait();
}

void SynchronousData::step(int percent, const QString &text)
{
    m_progress.step(percent, text);
}

void SynchronousData::run()
{
    m_ok = false;
    m_progress.setRunning(true);
    m_progress.setSucceeded(false);
    m_progress.setLocalFailure(QString());
    step(0, QStringLiteral("正在连接服务器…"));

    const QJsonObject request = ServerRequest::make(QJsonObject(), ServerRequest::WithUser);
    const bool demo = Session::current().isDemoUser;
    const QString path = LogicDataDBHelper::databasePath();

    step(10, QStringLiteral("正在下载店铺数据…"));
    const ServerReply reply = HttpClient::post(QStringLiteral("Common/GetSyncData"), request);
    bool ok = reply.ok && reply.data.isObject();
    if (!ok)
        qWarning().noquote() << "account data synchronisation failed:" << reply.message;

    if (ok && !isInterruptionRequested()) {
        step(60, QStringLiteral("正在保存店铺数据…"));
        const QJsonObject data = reply.dataObject();
        if (!demo) {
            ok = AccountData::writeDatabase(path, data);
            Sqlite::close(path); // this thread's connection ends with the thread
            if (!ok) {
                // The data came: what failed is this till, not the network.
                QString why = Sqlite::writeProblem(path);
                if (why.isEmpty())
                    why = QStringLiteral("无法保存账套数据文件“%1”")
                              .arg(QDir::toNativeSeparators(path));
                qWarning().noquote() << "account data not saved:" << why;
                m_progress.setLocalFailure(why);
            }
        }
        // Memory follows the database: when the save failed, AccountData is not given the new
        // data.
        if (ok)
            AccountData::setFromSyncData(data);
    }
    if (isInterruptionRequested())
        ok = false;

    m_ok = ok;
    if (ok) {
        Session::current().isSynced = true;
        LogicDataDBHelper::hasOffLineData = false;
    }
    // Set before the figure reaches 100, so a poller that sees 100 already finds the right result.
    m_progress.setSucceeded(ok);
    step(100, ok ? QStringLiteral("数据同步完成") : QStringLiteral("数据同步失败"));
    m_progress.setRunning(false);
    emit finishedSync(ok);
}
