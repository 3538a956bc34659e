#include "SynchronousData.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "Session.h"
#include "Sqlite.h"

#include <QDir>
#include <QtDebug>

SynchronousData::SynchronousData(QObject *parent) : QThread(parent) {}

SynchronousData::~SynchronousData()
{
    requestInterruption();
    wait();
}

void SynchronousData::step(int percent, const QString &text)
{
    AppProperty::setSyschDataProcessStr(text);
    AppProperty::synchDataProcess = percent;
}

void SynchronousData::run()
{
    m_ok = false;
    AppProperty::syschDataProcess = true;
    AppProperty::syschDataProcessState = false;
    AppProperty::setSyncLocalFailure(QString());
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
                AppProperty::setSyncLocalFailure(why);
            }
        }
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
    AppProperty::syschDataProcessState = ok;
    step(100, ok ? QStringLiteral("数据同步完成") : QStringLiteral("数据同步失败"));
    AppProperty::syschDataProcess = false;
    emit finishedSync(ok);
}
