#pragma once

// Saves that outlive the till. A sale, return or top-up record that carries its save-once
// id ("TillBillId") is written to a local database before its request leaves, and stays
// there until an answer settles what became of it: stored, or refused by the action in a
// way that names the id (nothing stored). A save whose answer was lost, or that was out
// when the till ended, is found again at the next start and sent again under the same id,
// which the server answers with its first result.
//
// The journal lives in the session's per-account database; the demo session, which keeps
// none, uses the system database. Rows name their account, so one database may hold
// several without mixing them.

#include "HttpClient.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace SaveJournal {

struct Entry
{
    QString tillBillId;
    QString action; // "Sale/AddSale", "Sale/AddSaleReturn", "ClientInfo/AddClientReceive"
    QJsonObject record;
    bool mayBeStored = false; // a send of it may have been carried out
};

// The database of this session's journal.
QString databasePath();

// Posts a save: written down first, settled by the answer. A record without an id is
// posted as it is.
ServerReply post(const QString &action, const QJsonObject &record);

// The two halves of post() for a request that goes out from another thread: write before
// it leaves, settle once the answer is in (on the thread that wrote it).
bool keep(const QString &action, const QJsonObject &record);
void settle(const QString &tillBillId, const ServerReply &reply);

// The saves an earlier run left behind: each was out when that run ended, so each may be
// stored, whatever its last answer said. Marks them so and returns them, oldest first.
QList<Entry> takeOverEarlierRun();
// Whether the save under `tillBillId` is still written down.
bool holds(const QString &tillBillId);

// What the cashier is told about a save: "销售单", "退货单" or "充值单", and its amount.
QString kindText(const QString &action);
QString amountText(const Entry &e);
// The bill number the server gave the stored save (SaleNo, ReturnNo or ReceiveNo).
QString billNumber(const QString &action, const QJsonObject &data);

} // namespace SaveJournal
