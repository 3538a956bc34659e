#pragma once

// The online orders an earlier run of the till left without a known outcome (killed while
// a customer could still pay, closed while a cancel failed): once the session has begun
// and before its first scan, beside the saves sent again, each is asked after once more.
// One that turns out paid is taken back as a checkout left after a payment does, and the
// cashier hears how that ended with its amount; one still open is cancelled in silence;
// one the service no longer holds is dropped. An order that paid a save still unsettled
// waits for that save: stored, the order goes with it.
//
// Without a connection nothing is dropped: the orders stay written down and are asked
// after again in the background until the service answers.

#include "OrderJournal.h"
#include "api/onlinepayrecords.h"

#include <QList>
#include <QObject>
#include <QPointer>

class OnlinePayLogic;
class ClockTimer;
class QWidget;

class OrderReplay : public QObject
{
    Q_OBJECT
public:
    // Tells the cashier over `screen`.
    explicit OrderReplay(QWidget *screen);

    void start();
    // The orders of the earlier run not yet handed on (asked, or waiting to be).
    int waiting() const { return orders.size(); }
    bool started() const { return isStarted; }
    // How often the orders still waiting are asked after again, in ms (tests shorten it).
    static void setRetryInterval(int ms);

private:
    void askNext();
    void answered(const OrderJournal::Entry &e, const OnlinePay::Reply &reply);
    void handOn(const OrderJournal::Entry &e, bool paid);
    int indexOf(const QString &tillOrderId) const;
    void forget(const QString &tillOrderId);
    void waitAgain();

    QPointer<QWidget> screen;
    QList<OrderJournal::Entry> orders;
    OnlinePayLogic *logic = nullptr;
    ClockTimer *retry = nullptr;
    QString asking; // the till's number of the order asked after now
    bool isStarted = false;
};
