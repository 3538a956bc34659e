#pragma once

// Saves that outlive the till. A sale, return or top-up record that carries its save-once
// id ("TillBillId") is written to a local database before its request leaves, and stays
// there until an answer settles what became of it: stored, or refused by the action in a
// way that names the id (nothing stored). A save whose answer was lost, or that was out
// when the till ended, is found again at the next start and sent again under the same id,
// which the server answers with its first result.
//
// A save belongs to the employee who rang it: the server books a record to the session
// that sends it, so a save left over is sent again only in that employee's session.
// A row that can never be sent (cut short, not a record, an action or an id the till
// never writes) is set aside: kept for the shop, never sent, never counted as waiting.
//
// The journal lives in the session's per-account database; the demo session, which keeps
// none, uses the system database. Rows name their account, so one database may hold
// several without mixing them.

#include "HttpClient.h"
#include "money.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace SaveJournal {

struct Entry
{
    QString tillBillId;
    QString action; // "Sale/AddSale", "Sale/AddSaleReturn", "ClientInfo/AddClientReceive"
    QJsonObject record;
    bool mayBeStored = false; // a send of it may have been carried out
    QString userId;           // the employee who rang it; empty: not known
    QString rungBy;           // that employee as the cashier knows them ("0002 王芳")
};

// What an earlier run left for this session's account.
struct Left
{
    QList<Entry> mine;   // rung by the employee logged in now: to be sent again
    QList<Entry> others; // rung by another employee: wait for that employee's session
};

// The database of this session's journal.
QString databasePath();

// Posts a save: written down first, settled by the answer. A record without an id is
// posted as it is. A save that cannot be written down is not sent: its reply says so
// (notKept()), and the bill stays to be settled again.
ServerReply post(const QString &action, const QJsonObject &record);
// Whether `reply` is post()'s refusal of a save it could not write down.
bool notKept(const ServerReply &reply);
QString notKeptText();

// The two halves of post() for a request that goes out from another thread: write before
// it leaves, settle once the answer is in (on the thread that wrote it).
bool keep(const QString &action, const QJsonObject &record);
void settle(const QString &tillBillId, const ServerReply &reply);

// The saves an earlier run left behind: each was out when that run ended, so each may be
// stored, whatever its last answer said. Sets aside the rows that can never be sent,
// marks the others so and returns them, oldest first.
Left takeOverEarlierRun();
// Sets a row aside for the shop (logged, never sent again); `why` says what is wrong.
void setAside(const QString &tillBillId, const QString &why);
// Whether the save under `tillBillId` is still written down (set aside included: what
// became of it is not known).
bool holds(const QString &tillBillId);
// Every save the journal's database holds that is not set aside, of every account and
// employee, oldest first.
QList<Entry> allWaiting();

// What some saves come to in the drawer beyond the back office's figures: sales and
// top-ups took money in, returns paid it out. A sum of their amounts as they stand would
// count a refund as takings.
struct Tally
{
    int sales = 0;
    int topUps = 0;
    int returns = 0;
    Money salesTotal;
    Money topUpsTotal;
    Money returnsTotal;

    void add(const Entry &e);
    int count() const { return sales + topUps + returns; }
    // Sales and top-ups less returns.
    Money net() const { return salesTotal + topUpsTotal - returnsTotal; }
    // Only sales: the wording that names no kind still says all.
    bool onlySales() const { return topUps == 0 && returns == 0; }
    // Each kind there is, in that order: "1 笔销售 12.80，1 笔退货 4.90".
    QString kindsText() const;
    // The same, one kind a line, for narrow paper: "销售1笔 12.80".
    QStringList kindLines() const;
};

// The saves of allWaiting() by the employee who rang them, in the order each employee's
// first save was written.
struct WaitingOf
{
    QString who; // whoText() of the saves; "员工未知" when none is named
    Tally saves;
};
QList<WaitingOf> waitingByEmployee();
// The same grouping for any saves: the key that puts two saves under one employee.
QString employeeKey(const Entry &e);

// What the cashier is told about a save: "销售单", "退货单" or "充值单", and its amount.
QString kindText(const QString &action);
QString amountText(const Entry &e);
Money amount(const Entry &e);
// Who rang it, as the cashier reads it: "员工 0002 王芳", "另一员工", or empty when not known.
QString whoText(const Entry &e);
// The bill number the server gave the stored save (SaleNo, ReturnNo or ReceiveNo).
QString billNumber(const QString &action, const QJsonObject &data);

} // namespace SaveJournal
