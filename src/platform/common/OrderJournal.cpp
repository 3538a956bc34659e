/*
 * Keeps a table of payment orders whose outcome is still open. `open` inserts a row, `named` adds
 * the service's id, `useFor` ties the order to a save, and `close` or the settlement of a stored
 * save removes it. The numbers opened by this process are also held in memory, which is how
 * `leftByEarlierRun` tells leftovers from orders still in hand. Reads and later changes first
 * check that the table exists; only `open` and the statements from `saveSettled` create it.
 */
#include "OrderJournal.h"

#include "SaveJournal.h"
#include "Session.h"
#include "Sqlite.h"

#include <QDateTime>
#include <QSet>
#include <QtDebug>

namespace OrderJournal {

namespace {

const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS till_open_orders ("
    "till_order_id TEXT PRIMARY KEY, contact_id TEXT NOT NULL, order_id TEXT NOT NULL "
    "DEFAULT '', pay_type INTEGER NOT NULL, amount_fen INTEGER NOT NULL, used_by TEXT NOT NULL "
    "DEFAULT '', created TEXT NOT NULL)");

// The orders this run asked for: the window, the checkout or a follower of this run has
// each of them in hand.
QSet<QString> &askedThisRun()
{
    static QSet<QString> ids;
    return ids;
}

QString account()
{
    return Session::current().login().getContactId();
}

bool hasTable(const QString &path)
{
    return Sqlite::hasTable(path, QStringLiteral("till_open_orders"));
}

Entry entryOf(const Sqlite::Row &row)
{
    Entry e;
    e.tillOrderId = row.value(QStringLiteral("till_order_id"));
    e.orderId = row.value(QStringLiteral("order_id"));
    e.payType = row.value(QStringLiteral("pay_type")).toInt();
    e.amount = Money::fromFen(row.value(QStringLiteral("amount_fen")).toLongLong());
    e.usedBy = row.value(QStringLiteral("used_by"));
    return e;
}

const QString kColumns =
    QStringLiteral("till_order_id, order_id, pay_type, amount_fen, used_by FROM till_open_orders");

// Statements that change rows already written: nothing to do where none was ever written.
void change(const QString &sql, const QVariantList &binds)
{
    const QString path = SaveJournal::databasePath();
    if (hasTable(path))
        Sqlite::exec(path, sql, binds);
}

} // namespace

bool open(const QString &tillOrderId, int payType, Money amount)
{
    // An order without a number cannot be followed; that counts as success, so the caller is not
    // held up.
    if (tillOrderId.isEmpty())
        return true;
    // Noted even if the write below fails, and not taken out by `close`, so an order of this run
    // is not mistaken for a leftover.
    askedThisRun().insert(tillOrderId);
    // INSERT OR IGNORE leaves an existing row as it is, with its service id and the save it paid,
    // when the same number is opened twice.
    const bool ok = Sqlite::transaction(
        SaveJournal::databasePath(),
        {{kCreate, {}},
         {QStringLiteral("INSERT OR IGNORE INTO till_open_orders (till_order_id, contact_id, "
                         "pay_type, amount_fen, created) VALUES (?, ?, ?, ?, ?)"),
          {tillOrderId, account(), payType, amount.fen(),
           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}});
    if (!ok)
        qCritical().noquote() << "未能在本地记下移动支付订单" << tillOrderId << amount.text();
    return ok;
}

void named(const QString &tillOrderId, const QString &orderId)
{
    if (tillOrderId.isEmpty() || orderId.isEmpty())
        return;
    change(QStringLiteral("UPDATE till_open_orders SET order_id = ? WHERE till_order_id = ?"),
           {orderId, tillOrderId});
}

// The id is matched against both columns. The check for an empty id matters: order_id is '' until
// the service's id is known, so an empty id would delete every order still waiting for one.
void close(const QString &id)
{
    if (id.isEmpty())
        return;
    change(QStringLiteral("DELETE FROM till_open_orders WHERE till_order_id = ? OR order_id = ?"),
           {id, id});
}

// An empty id is turned away for the same reason as in `close`: it would tie every order without a
// service id to this save.
void useFor(const QString &id, const QString &tillBillId)
{
    if (id.isEmpty())
        return;
    change(QStringLiteral("UPDATE till_open_orders SET used_by = ? WHERE till_order_id = ? OR "
                          "order_id = ?"),
           {tillBillId, id, id});
}

// Hands back statements instead of running them, so that the save's row and its orders change in
// one transaction. The CREATE leads because the table may not exist on a till that never opened an
// order, and the statement after it would then fail. `tillBillId` must not be empty, since ''
// matches every order that paid no save.
QList<QPair<QString, QVariantList>> saveSettled(const QString &tillBillId, bool stored)
{
    if (stored)
        return {{kCreate, {}},
                {QStringLiteral("DELETE FROM till_open_orders WHERE used_by = ?"), {tillBillId}}};
    return {{kCreate, {}},
            {QStringLiteral("UPDATE till_open_orders SET used_by = '' WHERE used_by = ?"),
             {tillBillId}}};
}

// `created` is UTC text in ISO form, so sorting it as text sorts by time; rowid decides between
// orders of the same millisecond.
QList<Entry> leftByEarlierRun()
{
    QList<Entry> out;
    const QString path = SaveJournal::databasePath();
    if (!hasTable(path))
        return out;
    const QList<Sqlite::Row> rows =
        Sqlite::query(path,
                      QStringLiteral("SELECT ") + kColumns +
                          QStringLiteral(" WHERE contact_id = ? ORDER BY created, rowid"),
                      {account()});
    for (const Sqlite::Row &row : rows) {
        const Entry e = entryOf(row);
        if (!askedThisRun().contains(e.tillOrderId))
            out.append(e);
    }
    return out;
}

QList<Entry> allFollowed()
{
    QList<Entry> out;
    const QString path = SaveJournal::databasePath();
    if (!hasTable(path))
        return out;
    for (const Sqlite::Row &row :
         Sqlite::query(path, QStringLiteral("SELECT ") + kColumns +
                                 QStringLiteral(" ORDER BY created, rowid")))
        out.append(entryOf(row));
    return out;
}

// `out` is written only when a row was found; on false the caller's entry is unchanged.
bool find(const QString &id, Entry *out)
{
    const QString path = SaveJournal::databasePath();
    if (id.isEmpty() || !hasTable(path))
        return false;
    const QList<Sqlite::Row> rows =
        Sqlite::query(path,
                      QStringLiteral("SELECT ") + kColumns +
                          QStringLiteral(" WHERE till_order_id = ? OR order_id = ? LIMIT 1"),
                      {id, id});
    if (rows.isEmpty())
        return false;
    *out = entryOf(rows.first());
    return true;
}

} // namespace OrderJournal
