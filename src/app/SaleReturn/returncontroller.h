#pragma once

// The return being made, without a window: the order (its lines and what the refund rules
// read beside them) and its save. The return screen keeps the form, the focus, the keys
// and the prompts; a suite can post a return through this with no screen at all.
//
// The save's id is made at the first settlement and kept while the same goods are settled
// again; while the outcome of the last send is unknown the return is locked as it was
// sent. Once the server has stored it, the return is done: nothing settles it again.

#include "HttpClient.h"
#include "returns/returnorder.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class ReturnController : public QObject
{
    Q_OBJECT

public:
    explicit ReturnController(QObject *parent = nullptr);

    Returns::ReturnOrder &order() { return m_order; }
    const Returns::ReturnOrder &order() const { return m_order; }

    // What a settlement of the return came to.
    struct SaveOutcome
    {
        bool stored = false;
        // Not stored: what the cashier is told.
        QString message;
        // The record as it was sent, with its save-once id.
        QJsonObject record;
        // Stored: the server's Data (ReturnId, ReturnNo, CreateDate).
        QJsonObject saved;
    };
    // Posts `record` (the return settled) under the return's save-once id. A send whose
    // outcome is unknown leaves the return unsure; a stored one ends it.
    SaveOutcome save(QJsonObject record);

    bool saveUnsure() const { return m_saveUnsure; }
    // The server has stored this return.
    bool saved() const { return m_saved; }
    QString tillBillId() const { return m_tillBillId; }

    // What the cashier is told when a return's save has no known outcome.
    static QString unsureSaveText();

private:
    Returns::ReturnOrder m_order;
    QString m_tillBillId;
    QString m_tillBillGoods; // ReturnRecords::sameReturnKey of the record sent under the id
    bool m_saveUnsure = false;
    bool m_saved = false;
};
