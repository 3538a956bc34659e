#include "OnlinePay/orderreplay.h"

#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/onlinepayrules.h"

#include "HttpClient.h"
#include "Logics.h"
#include "SaveJournal.h"
#include "clock.h"

#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <atomic>

using OnlinePay::Operation;

namespace {

std::atomic<int> retryMs{5000};

} // namespace

OrderReplay::OrderReplay(QWidget *screen_) : QObject(screen_), screen(screen_)
{
    logic = new OnlinePayLogic(this);
    connect(logic, &OnlinePayLogic::answered, this, [this](const OnlinePay::Reply &reply) {
        const int at = indexOf(asking);
        asking.clear();
        if (at >= 0) {
            const OrderJournal::Entry e = orders.at(at); // answered() changes the list
            answered(e, reply);
        }
        QTimer::singleShot(0, this, &OrderReplay::askNext);
    });
    // The wait before the orders are asked after again is a timer of the program's own: a
    // suite that holds the clock moves it on.
    retry = new ClockTimer(this);
    retry->setSingleShot(true);
    connect(retry, &ClockTimer::timeout, this, &OrderReplay::askNext);
}

void OrderReplay::setRetryInterval(int ms)
{
    retryMs = ms;
}

void OrderReplay::start()
{
    orders = OrderJournal::leftByEarlierRun();
    for (const OrderJournal::Entry &e : qAsConst(orders))
        qWarning().noquote() << "上次未了结的移动支付订单" << e.id() << e.amount.text();
    isStarted = true;
    askNext();
}

void OrderReplay::askNext()
{
    if (!asking.isEmpty() || orders.isEmpty())
        return;
    if (!HttpClient::getNetIsConnection()) {
        waitAgain();
        return;
    }
    // As written down now: a save settled meanwhile may have taken its order along, or
    // let it go.
    for (int i = 0; i < orders.size();) {
        OrderJournal::Entry now;
        if (!OrderJournal::find(orders.at(i).tillOrderId, &now)) {
            orders.removeAt(i);
            continue;
        }
        orders[i] = now;
        if (!now.usedBy.isEmpty() && SaveJournal::holds(now.usedBy)) {
            ++i; // its sale or top-up is still being sent again
            continue;
        }
        asking = now.tillOrderId;
        logic->ask(OnlinePay::orderRequest(now.payType, Operation::GetOrderDetails, now.id()));
        return;
    }
    waitAgain();
}

void OrderReplay::answered(const OrderJournal::Entry &e, const OnlinePay::Reply &reply)
{
    if (reply.succeeded) {
        handOn(e, reply.paid());
        return;
    }
    if (!reply.reachedService) {
        // Asked again later, after the others.
        qWarning().noquote() << "上次未了结的移动支付订单暂无法查询" << e.id();
        const int at = indexOf(e.tillOrderId);
        if (at >= 0)
            orders.append(orders.takeAt(at));
        return;
    }
    if (e.orderId.isEmpty()) {
        // The service knows no order under the till's number: the number is closed, so
        // that a request of the earlier run still on its way makes none.
        handOn(e, false);
        return;
    }
    qWarning().noquote() << "移动支付订单已不在支付服务中，不再跟进" << e.id() << reply.message;
    OrderJournal::close(e.id());
    forget(e.tillOrderId);
}

void OrderReplay::handOn(const OrderJournal::Entry &e, bool paid)
{
    // Paid: its money goes back as after a checkout left with a payment, and the cashier
    // hears how that ended. Open: it is cancelled, and only a payment found on the way is
    // told.
    OrderFollower::follow(e.payType, e.id(), e.amount, screen,
                          paid ? OrderFollower::Tell::Outcome : OrderFollower::Tell::OnlyRefunds);
    forget(e.tillOrderId);
}

int OrderReplay::indexOf(const QString &tillOrderId) const
{
    for (int i = 0; i < orders.size(); ++i) {
        if (orders.at(i).tillOrderId == tillOrderId)
            return i;
    }
    return -1;
}

void OrderReplay::forget(const QString &tillOrderId)
{
    const int at = indexOf(tillOrderId);
    if (at >= 0)
        orders.removeAt(at);
}

void OrderReplay::waitAgain()
{
    if (!orders.isEmpty() && !retry->isActive())
        retry->start(retryMs);
}
