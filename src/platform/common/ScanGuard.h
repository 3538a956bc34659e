#pragma once

// A scanner types a code and then Return into whatever holds the keys. On a question or
// on a window that takes no text, that Return would answer for the cashier: hand the
// shift over, settle with a barcode's worth of change, save in another employee's name.
// The guard watches the keys that reach its window and takes a Return or Enter that ends
// a burst of characters, as a scanner types them, out of the window's hands: the window
// stays and says that a scan was ignored. A Return with no character before it, or after
// characters typed at a person's pace, is the cashier's own and reaches the window as
// ever.

#include <QObject>
#include <QPointer>

class QWidget;

class ScanGuard : public QObject
{
    Q_OBJECT
public:
    // Watches the keys of `window` and of the widgets in it, for as long as it lives.
    explicit ScanGuard(QWidget *window);
    ~ScanGuard() override;

    // A scanner types its characters well within this of each other (Clock::ticks()); a
    // person takes longer between two keys.
    static constexpr int BurstGapMs = 60;
    // The shortest code a scanner gives: fewer characters before a Return are a person's.
    static constexpr int ShortestScan = 3;

    static QString ignoredText();

signals:
    // A scan's Return was kept from the window (the window has said so already).
    void scanIgnored();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(QObject *receiver) const;

    QPointer<QWidget> m_window;
    int m_burst = 0;
    qint64 m_lastKeyAt = 0;
    // A key event goes up to the parents of the widget that ignored it: each one counts
    // once, at the first widget that sees it.
    const QEvent *m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};
