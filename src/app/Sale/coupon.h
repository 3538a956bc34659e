#pragma once

// The activity-coupon dialog of the checkout: a child widget that dims the whole checkout
// and shows a panel with two pages, the coupon code with its keypad ("活动券码") and the
// coupons matched for the bill's member ("匹配到的活动券"). It tells the checkout which
// coupon activities start (type 1) or stop (type 2) applying to the bill, and when it
// closes it leaves one entry per listed coupon in AppProperty::TICKETLIST, from which the
// next opening for the same bill starts and the settlement reads the coupons used.

#include <QJsonArray>
#include <QJsonObject>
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
    // for a guest).
    coupon(const QList<QString> &activityIds, const QString &clientId, QWidget *parent);
    ~coupon() override;

    // The page shown: 0 none yet, 1 the code page, 2 the card list.
    int page() const { return pageMode; }
    const QList<Ticket *> &cards() const { return tickets; }
    int scrollStep() const { return wheelStep; }

signals:
    void signal_close();
    void signal_coupon2checkout(QJsonArray changes);

public slots:
    void slot_code();
    void slot_ticket();
    void slot_Qconfirm();
    void slot_Mconfirm();
    void slot_KeyPress();
    void slot_checkCode();
    void slot_close();
    void slot_QUERY(QJsonObject reply);
    void slot_MATE(QJsonObject reply);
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
    void CheckTicketNo(const QJsonObject &ticket);

    Ticket *addCard(const QJsonObject &data, bool saved);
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
    QVBoxLayout *listLayout = nullptr;
    int wheelStep = 0;
    bool choiceConfirmed = false;
    QSet<QString> chosenAtLoad;
    QSet<QString> chosenNow;
    bool closing = false;
};
