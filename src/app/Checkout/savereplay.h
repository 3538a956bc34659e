#pragma once

// The saves an earlier run of the till left without a known outcome (killed during a
// save, or closed while a save's answer was lost): once the session has begun and before
// its first scan, each is sent again under its own id, and the cashier is told what
// became of it, with its bill number and amount. The server answers a repeat with its
// first result, so a save stored before the till ended is found, not stored again.
//
// What cannot be settled yet (no connection, a session or a right refused) stays written
// down: the screen says that a save is waiting and the replay tries again in the
// background, off the window's thread, until an answer settles it.

#include "SaveJournal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

class SaveReplay : public QObject
{
    Q_OBJECT
public:
    // Tells the cashier over `screen`.
    explicit SaveReplay(QWidget *screen);

    // The first round: every save left over is sent once, in the order it was written;
    // the round stops at the first that finds no server (the rest waits with it).
    void start();
    // The saves still waiting.
    int waiting() const { return saves.size(); }
    // The first round is over.
    bool started() const { return firstRoundDone; }
    // How often the background tries again, in ms (tests shorten it).
    static void setRetryInterval(int ms);

    // What the cashier is told about a save the server turned out to hold, or not.
    static QString storedText(const SaveJournal::Entry &e, const QString &billNo);
    static QString unstoredText(const SaveJournal::Entry &e);
    static QString waitingText();

signals:
    // The notice the screen shows while saves wait; empty once none does.
    void waitingChanged(const QString &notice);

private:
    // Takes an answer about the waiting save `e` and tells the cashier what became of it;
    // false when it stays waiting.
    bool answered(const SaveJournal::Entry &e, const ServerReply &reply, bool modal);
    void tryInBackground();
    void noteWaiting();

    QPointer<QWidget> screen;
    QList<SaveJournal::Entry> saves;
    QTimer *retry = nullptr;
    bool inFlight = false;
    bool firstRoundDone = false;
};
