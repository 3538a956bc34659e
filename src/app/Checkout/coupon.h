#pragma once

// The activity-coupon dialog of the checkout: a child widget that dims the whole checkout
// and shows a panel with two pages, the coupon code with its keypad ("活动券码") and the
// coupons matched for the bill's member ("匹配到的活动券"). It tells the checkout which
// coupon activities start (type 1) or stop (type 2) applying to the bill. It opens from
// the bill's coupon list (empty the first time) and, when it closes, gives back the new
// list, one entry per listed coupon: the next opening for the same bill starts from it
// and the settlement reads the coupons used from it.

#include "api/couponrecords.h"
#include "sale/coupons.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class CouponOnline;
class QPushButton;
class QVBoxLayout;
class Ticket;

namespace Ui {
class coupon;
}

class coupon : public QWidget
{
    Q_OBJECT

public:
    // `activityIds` are the bill's coupon activities, `clientId` the bound member (empty
    // for a guest), `listed` the bill's coupon list as the last closing left it.
    coupon(const QList<QString> &activityIds, const QString &clientId,
           const QList<ChosenCoupon> &listed, QWidget *parent);
    ~coupon() override;

    // The page shown: 0 none yet, 1 the code page, 2 the card list.
    int page() const { return pageMode; }
    const QList<Ticket *> &cards() const { return tickets; }
    int scrollStep() const { return wheelStep; }

signals:
    // The bill's coupon list as the dialog leaves it; sent once, just before signal_close.
    void couponsListed(const QList<ChosenCoupon> &listed);
    void signal_close();
    void signal_coupon2checkout(const QList<SalePricing::CouponBinding> &changes);

public slots:
    void slot_code();
    void slot_ticket();
    void slot_Qconfirm();
    void slot_Mconfirm();
    void slot_KeyPress();
    void slot_checkCode();
    void slot_close();
    void slot_QUERY(const CouponRecords::Lookup &reply);
    void slot_MATE(const CouponRecords::Match &reply);
    void slot_CheckTicketState(int position);
    void slot_scroll(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void init();
    void AbsoluteInit();
    void RelativeInit();
    void reload();
    // A code looked up and found in `state` (0 usable): its card is chosen, or the cashier
    // hears why not.
    void CheckTicketNo(int state, const ChosenCoupon &ticket);

    Ticket *addCard(const ChosenCoupon &coupon, bool saved);
    void sendMate(const QList<QString> &activityIds);
    // After a code chose `card`, that choice is what closing stores for its activity.
    void keepCodeChoice(Ticket *card);
    void refuse(const QString &message);
    void setTabLooks();

    Ui::coupon *ui = nullptr;
    int pageMode = 0;
    QString clientId;
    QString enteredCode;
    QList<QPushButton *> keys;
    CouponOnline *queryLogic = nullptr;
    CouponOnline *mateLogic = nullptr;
    QList<Ticket *> tickets;
    QList<QString> billActivityIds;
    QList<ChosenCoupon> billCoupons; // the list the dialog opened from
    QVBoxLayout *listLayout = nullptr;
    int wheelStep = 0;
    bool choiceConfirmed = false;
    QSet<QString> chosenAtLoad;
    QSet<QString> chosenNow;
    bool closing = false;
};
