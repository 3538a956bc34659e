#pragma once

// What the sale screen keeps an eye on while it is open, without a window: the account
// book's state and the server's reset, the goods-notice poll with the price precision's
// refresh, and the date check between synchronisations. Each runs on a ClockTimer (a
// suite moves time instead of waiting) and asks the server off the GUI thread, so that a
// stalled server never freezes the screen; a tick while an answer is still awaited is
// skipped. What comes of it is signalled: the screen shows the banners, asks the
// questions and locks or opens the sale.
//
// The demo user's session has no account book to watch: none of its checks run.
//
// The shift of an employee's login starts on the server here too, off the GUI thread:
// a stalled server must not hold the screen up, and a refused or unanswered start
// changes nothing on the screen.

#include "HttpClient.h"
#include "api/CommonApi.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

class ClockTimer;
class SynchronousData;

class SaleDuties : public QObject
{
    Q_OBJECT

public:
    explicit SaleDuties(QObject *parent = nullptr);
    // A synchronisation under way finishes on its own and takes its thread along.
    ~SaleDuties() override;

    // Starts the shift of an employee's login (none for a merchant's); shiftStartAnswered
    // tells when the server answered or gave up.
    void startShift();
    bool isShiftStarting() const { return m_shiftStarting; }

    // The account book's checks (not for the demo user): its state every 10 s, a reset the
    // layer announced every 2 s, the date every 10 s.
    void startChecks();
    // The goods-notice poll every 10 s, with a first poll at once, when the employee may
    // confirm goods notices and the shop's data is in place.
    void startNoticePoll();
    // Every check and the poll stop (the screen goes, or the settings asked).
    void stop();
    // The shift was handed over: the poll and the date check stop; the account book is
    // still watched until the screen goes.
    void shiftHandedOver();

    // Whether the machine's date is too far from the server's (the server's clock of its
    // last reply): ahead by more than a day, or behind by more than 30. Without a reply
    // there is nothing to compare with.
    static bool machineDateOff();

    // One tick of each duty, as its timer gives it.
    void checkSobState();
    void checkReset();
    void noticeTick();
    // One goods-notice poll; a poll still under way answers for this one.
    void pollNotices();
    // The layer's real-time update answered: a reset of the account is asked about at the
    // next reset tick; true when the shop's data is to be synchronised.
    bool updateAnnounced(const CommonApi::UpdateNotice &notice);
    // The cashier declined to log in again after a reset: a later tick asks again.
    void resetQuestionDeclined() { m_resetQuestionOpen = false; }
    // The cashier agreed: nobody stays logged in, the operation log says so, every duty
    // stops and the till starts again for a fresh login.
    void restartAfterReset();
    // The shop's data are synchronised again, on a thread of their own; the local copy
    // may lag behind the server meanwhile.
    void startSync();

    bool resetPending() const { return m_resetPending; }
    bool isCheckingSobState() const { return m_checkingSobState; }
    bool isInNoticeTick() const { return m_inNoticeTick; }
    // "LastDateTime" of the goods-notice poll: the notices announced up to then.
    QString noticeLastDateTime() const { return m_noticeLastDateTime; }

signals:
    // The shift start is over, answered or not: its answer brought the server's clock, for
    // the machine date's check.
    void shiftStartAnswered();
    // The server cannot be reached: "网络异常,请检查您的网络".
    void networkDown();
    // The account was reset on the server: the screen asks `question` once (until it is
    // declined) and restarts when confirmed.
    void resetAsked(const QString &question);
    // The account book is locked for stock-taking: the sale stops.
    void stockTakingStarted();
    // The account book is open again (`message` tells why): the sale goes on.
    void saleOpened(const QString &message);
    // The shop's price decimals changed: inputs of amounts follow.
    void priceDigitsChanged();
    // The goods-notice button's badge; empty hides it.
    void noticeBadge(const QString &badge);
    // New goods notices to announce: one (its bill number and audit date) or several.
    void noticeTip(int count, const QString &billNo, const QString &auditDate, int busiType);
    // New goods notices arrived: an open goods-notice window reads its list again.
    void noticesArrived();

private:
    ClockTimer *makeTimer(const char *name);
    void askReset(const QString &question);
    void applySobState(const ServerReply &reply);
    void applyNoticePoll(const ServerReply &reply);

    ClockTimer *m_resetCheckTimer = nullptr;
    ClockTimer *m_updateDateTimer = nullptr;
    ClockTimer *m_sobStateTimer = nullptr;
    ClockTimer *m_spareTimer = nullptr; // kept with the date check, never started
    ClockTimer *m_noticeTipTimer = nullptr;
    QFutureWatcher<ServerReply> *m_noticePoll = nullptr;
    SynchronousData *m_sync; // no parent: it may outlive the duties

    bool m_shiftStarting = false;      // the shift start waits for the server
    bool m_resetPending = false;       // the server announced a reset of the account
    bool m_resetQuestionOpen = false;  // stays set once a restart is on its way
    bool m_checkingUpdateDate = false; // re-entry guard of the date check
    bool m_checkingSobState = false;   // an account-book check waits for the server
    bool m_inNoticeTick = false;       // re-entry guard of the poll's tick
    QString m_noticeLastDateTime;
};
