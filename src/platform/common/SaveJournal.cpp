#include "SaveJournal.h"

#include "AppProperty.h"
#include "JsonRead.h"
#include "LogicDataDBHelper.h"
#include "OrderJournal.h"
#include "Session.h"
#include "Sqlite.h"
#include "StringUtil.h"
#include "systemdatabase.h"

#include <QDateTime>
#include <QtDebug>

namespace SaveJournal {

namespace {

const QString kTable = QStringLiteral("till_save_journal");

const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS till_save_journal ("
    "till_bill_id TEXT PRIMARY KEY, contact_id TEXT NOT NULL, action TEXT NOT NULL, "
    "record TEXT NOT NULL, may_be_stored INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL)");

QString idOf(const QJsonObject &record)
{
    return Json::text(record, QStringLiteral("TillBillId")).trimmed();
}

QString account()
{
    return Session::current().login().getContactId();
}

// Whether the journal's table is there to read: a database that never held a save is
// neither made nor complained about.
bool hasTable(const QString &path)
{
    return Sqlite::hasTable(path, kTable);
}

QList<Entry> rowsOf(const QString &path)
{
    QList<Entry> out;
    if (!hasTable(path))
        return out;
    const QList<Sqlite::Row> rows = Sqlite::query(
        path,
        QStringLiteral("SELECT till_bill_id, action, record, may_be_stored FROM "
                       "till_save_journal WHERE contact_id = ? ORDER BY created, rowid"),
        {account()});
    for (const Sqlite::Row &row : rows) {
        Entry e;
        e.tillBillId = row.value(QStringLiteral("till_bill_id"));
        e.action = row.value(QStringLiteral("action"));
        e.record = StringUtil::QStringToQJson(row.value(QStringLiteral("record")));
        e.mayBeStored = row.value(QStringLiteral("may_be_stored")) == QLatin1String("1");
        out.append(e);
    }
    return out;
}

} // namespace

QString databasePath()
{
    if (Session::current().isDemoUser)
        return SystemDatabase::path();
    return LogicDataDBHelper::databasePath();
}

bool keep(const QString &action, const QJsonObject &record)
{
    const QString id = idOf(record);
    if (id.isEmpty())
        return true;
    // A save settled again keeps what an earlier send of it left: one that may be stored
    // stays so until an answer about its id says otherwise.
    const bool ok = Sqlite::transaction(
        databasePath(),
        {{kCreate, {}},
         {QStringLiteral("INSERT INTO till_save_journal (till_bill_id, contact_id, action, "
                         "record, may_be_stored, created) VALUES (?, ?, ?, ?, 0, ?) "
                         "ON CONFLICT(till_bill_id) DO UPDATE SET action = excluded.action, "
                         "record = excluded.record"),
          {id, account(), action, StringUtil::QJsonToQString(record),
           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}});
    if (!ok)
        qCritical().noquote() << "未能在本地记下待确认的单据" << action << id;
    return ok;
}

void settle(const QString &tillBillId, const ServerReply &reply)
{
    if (tillBillId.isEmpty())
        return;
    const QString path = databasePath();
    if (!hasTable(path))
        return;
    const QList<Sqlite::Row> rows = Sqlite::query(
        path, QStringLiteral("SELECT may_be_stored FROM till_save_journal WHERE till_bill_id = ?"),
        {tillBillId});
    if (rows.isEmpty())
        return;
    const bool was = rows.first().value(QStringLiteral("may_be_stored")) == QLatin1String("1");
    if (reply.leavesUnsure(was, tillBillId)) {
        Sqlite::exec(path,
                     QStringLiteral("UPDATE till_save_journal SET may_be_stored = 1 WHERE "
                                    "till_bill_id = ?"),
                     {tillBillId});
        return;
    }
    // The online order that paid it goes with a stored save, and is an open order again
    // when the save proves not stored: both at once, so that a till ended in between
    // neither refunds a stored sale's payment nor forgets an unused one.
    QList<QPair<QString, Sqlite::Binds>> statements =
        OrderJournal::saveSettled(tillBillId, reply.ok);
    statements.append(
        {QStringLiteral("DELETE FROM till_save_journal WHERE till_bill_id = ?"), {tillBillId}});
    Sqlite::transaction(path, statements);
}

ServerReply post(const QString &action, const QJsonObject &record)
{
    keep(action, record);
    const ServerReply reply = HttpClient::post(action, record);
    settle(idOf(record), reply);
    return reply;
}

QList<Entry> takeOverEarlierRun()
{
    const QString path = databasePath();
    QList<Entry> rows = rowsOf(path);
    if (rows.isEmpty())
        return rows;
    Sqlite::exec(path,
                 QStringLiteral("UPDATE till_save_journal SET may_be_stored = 1 WHERE "
                                "contact_id = ?"),
                 {account()});
    for (Entry &e : rows)
        e.mayBeStored = true;
    return rows;
}

bool holds(const QString &tillBillId)
{
    const QString path = databasePath();
    return hasTable(path) &&
           !Sqlite::query(path,
                          QStringLiteral("SELECT 1 AS one FROM till_save_journal WHERE "
                                         "till_bill_id = ?"),
                          {tillBillId})
                .isEmpty();
}

QString kindText(const QString &action)
{
    if (action == QLatin1String("Sale/AddSaleReturn"))
        return QStringLiteral("退货单");
    if (action == QLatin1String("ClientInfo/AddClientReceive"))
        return QStringLiteral("充值单");
    return QStringLiteral("销售单");
}

QString amountText(const Entry &e)
{
    const QString key = e.action == QLatin1String("ClientInfo/AddClientReceive")
                            ? QStringLiteral("AmtCurReceive")
                            : QStringLiteral("FAReceAmt");
    return Json::money(e.record, key).text();
}

QString billNumber(const QString &action, const QJsonObject &data)
{
    if (action == QLatin1String("Sale/AddSaleReturn"))
        return Json::text(data, QStringLiteral("ReturnNo"));
    if (action == QLatin1String("ClientInfo/AddClientReceive"))
        return Json::text(data, QStringLiteral("ReceiveNo"));
    return Json::text(data, QStringLiteral("SaleNo"));
}

} // namespace SaveJournal
