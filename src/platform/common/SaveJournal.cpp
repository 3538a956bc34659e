/*
 * Writes each bill to a local table before it is sent and deletes the row once an answer settles
 * it, so a till that stops in between still knows the bill. `post` runs that path: `keep`, the
 * request, then `settle`. A later run calls `takeOverEarlierRun` to read back what remained, split
 * by employee, with unusable rows set aside. The other functions count, total and describe waiting
 * rows for display. The database is chosen from the session at each call, so a bill must be
 * settled under the login that kept it.
 */
#include "SaveJournal.h"

#include "AppProperty.h"
#include "JsonRead.h"
#include "LogicDataDBHelper.h"
#include "OrderJournal.h"
#include "Session.h"
#include "Sqlite.h"
#include "StringUtil.h"
#include "checkout/billid.h"
#include "systemdatabase.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <QtDebug>

namespace SaveJournal {

namespace {

const QString kTable = QStringLiteral("till_save_journal");

// set_aside: empty while the row waits to be sent; otherwise why it never will be.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS till_save_journal ("
    "till_bill_id TEXT PRIMARY KEY, contact_id TEXT NOT NULL, action TEXT NOT NULL, "
    "record TEXT NOT NULL, may_be_stored INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL, "
    "user_id TEXT NOT NULL DEFAULT '', rung_by TEXT NOT NULL DEFAULT '', "
    "set_aside TEXT NOT NULL DEFAULT '')");

// The columns a journal written by an earlier version lacks. Its rows keep working: who
// rang them is read from the record itself.
const QList<QPair<QString, QString>> kAddedColumns = {
    {QStringLiteral("user_id"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("rung_by"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("set_aside"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
};

// These texts are stored in the rows and later decide a row's kind. Changing one would make rows
// already written count as unknown in `flawOf`.
const QString kSale = QStringLiteral("Sale/AddSale");
const QString kReturn = QStringLiteral("Sale/AddSaleReturn");
const QString kTopUp = QStringLiteral("ClientInfo/AddClientReceive");

// SQLite takes a null QString as NULL, which the journal's columns refuse.
QString notNull(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString idOf(const QJsonObject &record)
{
    return Json::text(record, QStringLiteral("TillBillId")).trimmed();
}

QString account()
{
    return Session::current().login().getContactId();
}

// The employee logged in now as the cashier knows them: number and name.
QString employeeLabel()
{
    // The number is the second part of the login name when split at ':'. Login "x:12" with the
    // name "Ann" gives "12 Ann", with the name "12" just "12"; a login without a colon gives the
    // name alone.
    const UserLoginInfo &u = Session::current().login();
    const QStringList parts = u.UserLoginName.split(QLatin1Char(':'));
    const QString number = (parts.size() > 1 ? parts.at(1) : QString()).trimmed();
    const QString name = u.getUserName().trimmed();
    if (number.isEmpty())
        return name;
    if (name.isEmpty() || name == number)
        return number;
    return number + QLatin1Char(' ') + name;
}

// Whether the journal's table is there to read, brought up to the columns this version
// writes: a database that never held a save is neither made nor complained about.
bool ready(const QString &path)
{
    if (!Sqlite::hasTable(path, kTable))
        return false;
    // The columns are read on each call, and whatever an older table lacks is added before a
    // statement names it.
    QSet<QString> have;
    for (const Sqlite::Row &c :
         Sqlite::query(path, QStringLiteral("PRAGMA table_info(till_save_journal)")))
        have.insert(c.value(QStringLiteral("name")));
    // An empty `have` means the column list could not be read, as a table has at least one column;
    // nothing is altered then. The added columns carry a default because SQLite refuses a new NOT
    // NULL column without one.
    for (const auto &column : kAddedColumns) {
        if (!have.isEmpty() && !have.contains(column.first))
            Sqlite::exec(path, QStringLiteral("ALTER TABLE till_save_journal ADD COLUMN ") +
                                   column.first + QLatin1Char(' ') + column.second);
    }
    return true;
}

// Why a row can never be sent; empty when it can.
QString flawOf(const QString &id, const QString &action, const QString &text,
               QJsonObject *record)
{
    // `record` is filled as soon as the text proves to be a JSON object, even if a later check
    // finds a flaw, so callers must look at the returned text first.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QStringLiteral("记录不是完整的JSON对象");
    *record = doc.object();
    if (record->isEmpty())
        return QStringLiteral("记录为空");
    if (action != kSale && action != kReturn && action != kTopUp)
        return QStringLiteral("未知的接口: ") + action;
    if (!SavedBill::isTillBillId(id))
        return QStringLiteral("单据编号不是本机生成的格式: ") + id;
    // `post` settles by the id inside the record. If that differed from the row's, the answer
    // would leave this row waiting and might settle another.
    if (idOf(*record) != id)
        return QStringLiteral("记录中的单据编号与行不符");
    return QString();
}

} // namespace

QString databasePath()
{
    // A demo session keeps its bills in the system database instead of an account's.
    if (Session::current().isDemoUser)
        return SystemDatabase::path();
    return LogicDataDBHelper::databasePath();
}

// Returns true when the row is written or when there is nothing to write, and false only when the
// write failed. On a repeated id just the action and the record are replaced; the account, the
// time, the employee and a set-aside mark stay as first written.
bool keep(const QString &action, const QJsonObject &record)
{
    const QString id = idOf(record);
    // Without an id there is no key to journal under. The bill may still be sent, and `settle`
    // ignores the empty id in turn.
    if (id.isEmpty())
        return true;
    const QString path = databasePath();
    // Called for its side effect: an older table gets the columns the INSERT names. A missing
    // table is no obstacle, since the transaction creates it.
    ready(path);
    // A save settled again keeps what an earlier send of it left: one that may be stored
    // stays so until an answer about its id says otherwise. It stays the save of the
    // employee who rang it first.
    const bool ok = Sqlite::transaction(
        path,
        {{kCreate, {}},
         {QStringLiteral("INSERT INTO till_save_journal (till_bill_id, contact_id, action, "
                         "record, may_be_stored, created, user_id, rung_by) VALUES (?, ?, ?, ?, "
                         "0, ?, ?, ?) ON CONFLICT(till_bill_id) DO UPDATE SET action = "
                         "excluded.action, record = excluded.record"),
          {id, notNull(account()), action, StringUtil::QJsonToQString(record),
           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
           notNull(Session::current().login().getUserId()), notNull(employeeLabel())}}});
    if (!ok)
        qCritical().noquote() << "未能在本地记下待确认的单据" << action << id << path;
    return ok;
}

// Does nothing for a bill that has no row, so settling the same bill twice is harmless.
void settle(const QString &tillBillId, const ServerReply &reply)
{
    if (tillBillId.isEmpty())
        return;
    const QString path = databasePath();
    if (!ready(path))
        return;
    const QList<Sqlite::Row> rows = Sqlite::query(
        path, QStringLiteral("SELECT may_be_stored FROM till_save_journal WHERE till_bill_id = ?"),
        {tillBillId});
    if (rows.isEmpty())
        return;
    // The mark left by earlier sends is part of the judgement: a reply may settle a bill sent
    // once, yet leave open one that an earlier request may have stored.
    const bool was = rows.first().value(QStringLiteral("may_be_stored")) == QLatin1String("1");
    // An unsure outcome keeps the row and sets its mark, which the next settlement then reads as
    // `was`. The orders that paid the bill stay tied to it.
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

QString notKeptText()
{
    return QStringLiteral("本机无法记下这张单据（磁盘已满或文件夹只读），单据未发送，"
                          "请处理后重新结算");
}

// Recognises the refusal made in `post` by its exact text, with neither failure flag set. Both
// places must go on using notKeptText(), or a bill that never left would look like one the server
// refused.
bool notKept(const ServerReply &reply)
{
    return !reply.transport && !reply.unanswered && reply.message == notKeptText();
}

ServerReply post(const QString &action, const QJsonObject &record)
{
    // A save that leaves without its row would be lost with the till: it does not leave.
    if (!keep(action, record)) {
        ServerReply refused;
        refused.message = notKeptText();
        return refused;
    }
    // If the till ends between the request and `settle`, the row remains, and the next run takes
    // it over as possibly stored.
    const ServerReply reply = HttpClient::post(action, record);
    settle(idOf(record), reply);
    return reply;
}

// Reads only this account's rows that are not set aside, oldest first. Each is either set aside
// with its flaw or returned in one of the two lists, and those returned are marked in the table as
// well.
Left takeOverEarlierRun()
{
    Left left;
    const QString path = databasePath();
    if (!ready(path))
        return left;
    const QList<Sqlite::Row> rows = Sqlite::query(
        path,
        QStringLiteral("SELECT till_bill_id, action, record, user_id, rung_by FROM "
                       "till_save_journal WHERE contact_id = ? AND set_aside = '' ORDER BY "
                       "created, rowid"),
        {account()});
    const QString me = Session::current().login().getUserId();
    QStringList taken;
    for (const Sqlite::Row &row : rows) {
        Entry e;
        e.tillBillId = row.value(QStringLiteral("till_bill_id"));
        e.action = row.value(QStringLiteral("action"));
        const QString flaw =
            flawOf(e.tillBillId, e.action, row.value(QStringLiteral("record")), &e.record);
        if (!flaw.isEmpty()) {
            // Changing the table inside the loop does not disturb it, as `rows` was fetched
            // beforehand. The mark keeps the row out of the next run's query.
            setAside(e.tillBillId, flaw);
            continue;
        }
        // Set whatever the column says: the earlier run may have ended after the request left and
        // before its answer was written down, so the server may hold the bill.
        e.mayBeStored = true;
        e.rungBy = row.value(QStringLiteral("rung_by"));
        // A row of an earlier version names its employee in the record only.
        e.userId = row.value(QStringLiteral("user_id"));
        // The column comes first, then the record's UserId, then its CreateUserId; the first one
        // that is not empty names the employee.
        if (e.userId.isEmpty())
            e.userId = Json::text(e.record, QStringLiteral("UserId")).trimmed();
        if (e.userId.isEmpty())
            e.userId = Json::text(e.record, QStringLiteral("CreateUserId")).trimmed();
        // Nobody is named: only a session with every right answers for it.
        const bool mine = e.userId.isEmpty() ? Session::current().isAdmin : e.userId == me;
        (mine ? left.mine : left.others).append(e);
        taken.append(e.tillBillId);
    }
    // The same doubt is written to the table, for the other employees' rows too, so that a later
    // `settle` finds `was` true. One transaction covers all the marks.
    QList<QPair<QString, Sqlite::Binds>> marks;
    for (const QString &id : qAsConst(taken))
        marks.append({QStringLiteral("UPDATE till_save_journal SET may_be_stored = 1 WHERE "
                                     "till_bill_id = ?"),
                      {id}});
    if (!marks.isEmpty())
        Sqlite::transaction(path, marks);
    return left;
}

// The row is kept, not deleted: it drops out of the waiting lists, yet `holds` still finds it.
void setAside(const QString &tillBillId, const QString &why)
{
    const QString path = databasePath();
    if (!ready(path))
        return;
    qCritical().noquote() << "未确认的单据无法再发送，已留存待核对" << tillBillId << why;
    // An empty set_aside means "waiting", so a missing reason is stored as "?"; otherwise the row
    // would be picked up again.
    Sqlite::exec(path,
                 QStringLiteral("UPDATE till_save_journal SET set_aside = ? WHERE till_bill_id = ?"),
                 {why.isEmpty() ? QStringLiteral("?") : why, tillBillId});
}

// Looks by id alone, so rows of another account and rows set aside count as held too.
bool holds(const QString &tillBillId)
{
    const QString path = databasePath();
    return ready(path) &&
           !Sqlite::query(path,
                          QStringLiteral("SELECT 1 AS one FROM till_save_journal WHERE "
                                         "till_bill_id = ?"),
                          {tillBillId})
                .isEmpty();
}

// Covers every account in the database and changes no row. Unlike `takeOverEarlierRun` it does not
// check for flaws, leaves mayBeStored at its default and takes the employee from the columns only.
QList<Entry> allWaiting()
{
    QList<Entry> out;
    const QString path = databasePath();
    if (!ready(path))
        return out;
    const QList<Sqlite::Row> rows =
        Sqlite::query(path, QStringLiteral("SELECT till_bill_id, action, record, user_id, rung_by "
                                           "FROM till_save_journal WHERE set_aside = '' ORDER BY "
                                           "created, rowid"));
    for (const Sqlite::Row &row : rows) {
        Entry e;
        e.tillBillId = row.value(QStringLiteral("till_bill_id"));
        e.action = row.value(QStringLiteral("action"));
        e.record = StringUtil::QStringToQJson(row.value(QStringLiteral("record")));
        e.rungBy = row.value(QStringLiteral("rung_by"));
        e.userId = row.value(QStringLiteral("user_id"));
        out.append(e);
    }
    return out;
}

// An action that is neither a return nor a top-up counts as a sale, in step with `kindText` and
// `amount`.
void Tally::add(const Entry &e)
{
    const Money m = amount(e);
    if (e.action == kReturn) {
        ++returns;
        returnsTotal += m;
    } else if (e.action == kTopUp) {
        ++topUps;
        topUpsTotal += m;
    } else {
        ++sales;
        salesTotal += m;
    }
}

// Gives one line of text such as "2 笔销售 …，1 笔退货 …", each count followed by its total. Kinds with
// no bills are left out, so an empty tally gives an empty text. Returns have their own total and
// are not taken off the sales.
QString Tally::kindsText() const
{
    QStringList parts;
    const auto part = [&parts](int n, const QString &kind, Money total) {
        if (n > 0)
            parts.append(QStringLiteral("%1 笔%2 %3").arg(QString::number(n), kind, total.text()));
    };
    part(sales, QStringLiteral("销售"), salesTotal);
    part(topUps, QStringLiteral("充值"), topUpsTotal);
    part(returns, QStringLiteral("退货"), returnsTotal);
    return parts.join(QStringLiteral("，"));
}

// The same figures as `kindsText`, but one entry for each kind and the kind first, as in "销售2笔 …".
QStringList Tally::kindLines() const
{
    QStringList lines;
    const auto line = [&lines](int n, const QString &kind, Money total) {
        if (n > 0)
            lines.append(QStringLiteral("%1%2笔 %3").arg(kind, QString::number(n), total.text()));
    };
    line(sales, QStringLiteral("销售"), salesTotal);
    line(topUps, QStringLiteral("充值"), topUpsTotal);
    line(returns, QStringLiteral("退货"), returnsTotal);
    return lines;
}

// Rows that name neither an id nor a label share the empty key and so form one group.
QString employeeKey(const Entry &e)
{
    return e.userId.isEmpty() ? e.rungBy : e.userId;
}

// Groups appear in the order of their oldest bill, because `allWaiting` is sorted by time. Bills
// of employees A, B, A give two groups: A with two bills, then B with one.
QList<WaitingOf> waitingByEmployee()
{
    QList<WaitingOf> out;
    // Holds positions rather than pointers, since appending to `out` may move its elements.
    QHash<QString, int> at; // employee (id, else label) -> place in out
    for (const Entry &e : allWaiting()) {
        const QString key = employeeKey(e);
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            WaitingOf w;
            w.who = whoText(e);
            // Both the label and the id are empty here; an id without a label already gets a text
            // from `whoText`.
            if (w.who.isEmpty())
                w.who = QStringLiteral("员工未知");
            found = at.insert(key, out.size());
            out.append(w);
        }
        out[found.value()].saves.add(e);
    }
    return out;
}

QString kindText(const QString &action)
{
    if (action == kReturn)
        return QStringLiteral("退货单");
    if (action == kTopUp)
        return QStringLiteral("充值单");
    return QStringLiteral("销售单");
}

// A top-up carries its amount in a field of its own; sales and returns share the other one.
Money amount(const Entry &e)
{
    return Json::money(e.record, e.action == kTopUp ? QStringLiteral("AmtCurReceive")
                                                    : QStringLiteral("FAReceAmt"));
}

QString amountText(const Entry &e)
{
    return amount(e).text();
}

// The label is shown when there is one. An id alone is not shown, only the fact that another
// employee rang the bill, and with neither the text is empty.
QString whoText(const Entry &e)
{
    if (!e.rungBy.isEmpty())
        return QStringLiteral("员工 ") + e.rungBy;
    if (!e.userId.isEmpty())
        return QStringLiteral("另一员工");
    return QString();
}

// The field that holds the bill's number depends on the kind, and an unknown action is read as a
// sale.
QString billNumber(const QString &action, const QJsonObject &data)
{
    if (action == kReturn)
        return Json::text(data, QStringLiteral("ReturnNo"));
    if (action == kTopUp)
        return Json::text(data, QStringLiteral("ReceiveNo"));
    return Json::text(data, QStringLiteral("SaleNo"));
}

} // namespace SaveJournal
