#pragma once

// Online orders that outlive the till. An order the till asks the payment service for
// (a QR order, a pay code) is written down under the till's own number for it
// ("TillOrderId") before its request leaves, and stays written down until its outcome is
// known: the service confirmed it cancelled (or its money returned), the service made no
// order of it, it paid a sale or top-up the server stored, or the cashier was told to
// refund it. An order still written down when the till ended, however it ended, is
// followed again at the next start.
//
// The rows live in the same database as the save journal (SaveJournal::databasePath()),
// each naming its account. An order that paid a save names that save ("used by"): the
// save's settlement takes the order with it when the save is stored, and lets it go back
// to being an open order when the save proves not stored.

#include "money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace OrderJournal {

struct Entry
{
    QString tillOrderId;
    QString orderId; // the service's id; empty until its answer was read
    int payType = 0; // 1 Alipay, 2 WeChat Pay
    Money amount;
    QString usedBy; // the TillBillId of the save it paid; empty: none
    // The id to name it by: the service's when known, else the till's number, which the
    // service also answers to.
    QString id() const { return orderId.isEmpty() ? tillOrderId : orderId; }
};

// Written down before the order's request leaves; false when it could not be (logged).
bool open(const QString &tillOrderId, int payType, Money amount);
// The service answered with its id for the order.
void named(const QString &tillOrderId, const QString &orderId);
// The outcome is known: the row goes. `id` is the service's id or the till's number.
void close(const QString &id);
// The order paid the save `tillBillId`, which is about to be sent.
void useFor(const QString &id, const QString &tillBillId);

// The statements that settle the orders a save used, to run in the save's own
// settlement transaction: stored, they go; otherwise they are open orders again.
QList<QPair<QString, QVariantList>> saveSettled(const QString &tillBillId, bool stored);

// The orders of this session's account written down by an earlier run of the program
// (none asked for in this one), oldest first.
QList<Entry> leftByEarlierRun();
// Every order the journal's database follows, of every account, oldest first.
QList<Entry> allFollowed();
// The order as written down now; false when it is not (any more).
bool find(const QString &id, Entry *out);

} // namespace OrderJournal
