#pragma once

// The saves an earlier run of the till left without a known outcome (killed during a
// save, or closed while a save's answer was lost): once the session has begun, each save
// of the employee logged in is sent again under its own id, off the window's thread (the
// first scan never waits for it), and the cashier is told what became of them: one alert
// for the round, with the bill number and amount of a single save, or how many and their
// total. The server answers a repeat with its first result, so a save stored before the
// till ended is found, not stored again.
//
// A save rung by another employee is not sent in this session (the server would book it
// to the one asking): the screen says which bill waits, whose it is, and that it waits for
// that employee. An employee who has left can never log in again, so an employee with
// every right is asked, once for each other employee, whether to send all that employee's
// saves in the name of the one who rang them (the server keeps a record's own employee
// only from such a session); saves taken so are sent and told as this employee's own
// are, those declined keep waiting.
//
// What cannot be settled yet (no connection, a session or a right refused) stays written
// down: the screen says that a save is waiting and the replay tries again in the
// background until an answer about the record settles it.

#include "SaveJournal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class ClockTimer;
class QWidget;

class SaveReplay : public QObject
{
    Q_OBJECT
public:
    // Tells the cashier over `screen`.
    explicit SaveReplay(QWidget *screen);

    // Takes over what the earlier run left and starts the first round: every save of this
    // employee is sent once, in the order it was written; the round stops at the first
    // that finds no server (the rest waits with it). Returns at once.
    void start();
    // This employee's saves still waiting.
    int waiting() const { return saves.size(); }
    // Other employees' saves, waiting for their own sessions.
    int othersWaiting() const { return others.size(); }
    // The first round is over (and what it settled was told).
    bool started() const { return firstRoundDone; }
    // A round is out.
    bool sending() const { return inFlight; }
    // How often the background tries again, in ms (tests shorten it).
    static void setRetryInterval(int ms);

    // What the cashier is told about a save the server turned out to hold, or not.
    // `own`: rung by the employee logged in; otherwise the text names whose it is.
    static QString storedText(const SaveJournal::Entry &e, const QString &billNo, bool own = true);
    static QString unstoredText(const SaveJournal::Entry &e);
    static QString waitingText();
    // Another employee's save, waiting for that employee.
    static QString othersText(const SaveJournal::Entry &e);
    // The question put to an employee with every right about another employee's save,
    // and about all the saves `of` one other employee: one question holds for them all.
    static QString takeOverQuestion(const SaveJournal::Entry &e);
    static QString takeOverQuestion(const QList<SaveJournal::Entry> &of);

signals:
    // The notice the screen shows while saves wait; empty once none does.
    void waitingChanged(const QString &notice);
    // A question or message of the replay was answered and has gone: the keys it had
    // belong to the screen again.
    void windowClosed();

private:
    struct Settled
    {
        SaveJournal::Entry entry;
        QString billNo; // empty: proved not stored
    };

    // Asks about each of the other employees' saves; those taken join this session's.
    void offerOthers();
    void round();
    void sendNext();
    // Takes an answer about the waiting save `e`; false when the round cannot go on (no
    // server).
    bool answered(const SaveJournal::Entry &e, const ServerReply &reply);
    void endRound();
    void tell();
    void forget(const QString &tillBillId);
    void noteWaiting();

    QPointer<QWidget> screen;
    QList<SaveJournal::Entry> saves;
    QList<SaveJournal::Entry> others;
    QSet<QString> takenOver;         // ids of other employees' saves sent in this session
    QList<SaveJournal::Entry> queue; // the round's saves not sent yet
    QList<Settled> settled;          // what the round settled, told at its end
    ClockTimer *retry = nullptr;
    bool inFlight = false;
    bool firstRoundDone = false;
};
