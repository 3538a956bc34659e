#pragma once

// The bill held on the server, without a window. The server keeps one held bill; its id
// stays with the user in the local system database, so that a restart still knows of it,
// with the bill's coupons as rows until the bill comes back, and a copy of a held bill
// the server gave out and could not take back.
//
// No step loses a bill: a swap whose fetch fails holds nothing, and one whose hold fails
// leaves the bill on screen and puts the held one back (or keeps it here).
//
// A held bill that comes back is priced again as a scan of its goods would be, for the
// member it names: the sale screen clears its bill, the order is rebuilt here, and the
// screen shows what came of it.

#include "HttpClient.h"
#include "SysDataDBHelper.h"
#include "api/salerecords.h"
#include "sale/billdiscount.h"
#include "sale/coupons.h"
#include "sale/salebill.h"
#include "sale/salepricing.h"

#include <QList>
#include <QString>

#include <functional>

class SaleController;

class HeldBill
{
public:
    explicit HeldBill(SaleController &sale);

    bool exists() const { return m_exists; }
    // The held bill's id on the server, which taking it back names.
    QString saleId() const { return m_saleId; }
    // Whether the held bill is the copy kept here.
    bool keptHere() const { return !m_kept.isEmpty(); }
    // A retrieval that holds the bill on screen in exchange is under way.
    bool isSwapping() const { return m_swapping; }
    void setSwapping(bool swapping) { m_swapping = swapping; }
    // Takes up the held bill an earlier run of this user left; false when there is none.
    bool restore();

    // What holding the bill on screen came to.
    struct HoldOutcome
    {
        bool held = false;
        QString message; // not held: what the cashier is told
    };
    // Holds `record` (the bill on screen) on the server in place of the held one, with the
    // order's coupons kept as rows. Not held: the held bill stays.
    HoldOutcome hold(const SaleBill::Record &record);

    // The held bill, as the server gives it out (taking it off the server) or as the copy
    // kept here after it could not go back.
    struct Fetched
    {
        bool ok = false;
        QString message; // not fetched: the server's reason
        SaleRecords::HeldRecord bill;
    };
    Fetched fetch();
    // A held bill fetched for a swap whose hold failed goes back to the server, or stays
    // here for the next retrieval (false).
    bool putBack(const SaleRecords::HeldRecord &bill);

    // What a swap came to: the held bill taken back for the bill on screen.
    struct Swap
    {
        enum Kind
        {
            FetchFailed, // nothing was held: both bills stay where they were
            HoldFailed,  // the bill on screen stays, the held one went back
            Swapped      // the bill on screen is held; `bill` comes back with `tickets`
        };
        Kind kind = FetchFailed;
        QString message;            // FetchFailed: the server's reason
        bool putBackFailed = false; // HoldFailed: the held bill is kept on this till
        SaleRecords::HeldRecord bill;
        QList<ChosenCoupon> tickets; // the coupons that were held with it
    };
    // Fetches the held bill and holds the bill on screen by `holdBillOnScreen` (the screen's
    // road, with its checks and messages; true when it was held).
    Swap swap(const std::function<bool()> &holdBillOnScreen);

    // What the rebuilt order came to, for the screen to show.
    struct Rebuilt
    {
        bool memberBound = false;      // the held bill's member is bound again
        bool memberDropped = false;    // the held bill named a member the server did not give
        bool memberUnanswered = false; // dropped because its question got no answer
        // Once a question about the goods got no answer the rest were not asked: those
        // lines earn no points and take no discount.
        bool lookupUnanswered = false;
        // The lines' pricing, as each line put on the bill left it.
        SalePricing::Outcome pricing;
        // The bill discount as it was held, in its mode.
        BillDiscount discount;
        // The sale on screen is locked (SaleController::rebuildHeldBill): nothing was
        // rebuilt.
        bool locked = false;
    };
    // Rebuilds the order (emptied by the screen) from `bill`: its member first, then its
    // lines priced for that member; `noCodeAllowDiscount` is the screen's rule for the
    // no-code product.
    Rebuilt rebuild(const SaleRecords::HeldRecord &bill, bool noCodeAllowDiscount);
    // The held bill is back on screen with its coupons (`tickets` after a swap, else the
    // rows kept with it); after a swap the bill just held is the held one, and the swap is
    // over.
    void cameBack(const QList<ChosenCoupon> *tickets);

    // The coupons kept with the held bill, taken out of the rows (numbered from 0).
    QList<ChosenCoupon> takeTicketRows();
    void storeTicketRows(const QList<ChosenCoupon> &tickets);

private:
    void remember(const QString &saleId);
    void keep(const SaleRecords::HeldRecord &bill);
    void retrieved();

    SaleController &m_sale;
    SysDataDBHelper m_sysDb;
    bool m_exists = false;
    QString m_saleId;
    SaleRecords::HeldRecord m_kept; // the held bill kept here, empty while the server has it
    bool m_swapping = false;
};
