/*
 * Counts the characters that reach one window in quick succession and swallows a Return that
 * closes such a run. The filter sits on the whole application, so eventFilter() first discards
 * other windows' events and repeats of an event climbing to a parent. Count and last character
 * time persist between calls: characters extend the run, other keys clear it, and a Return judges
 * it and then clears it.
 */
#include "ScanGuard.h"

#include "Common.h"
#include "clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtDebug>

ScanGuard::ScanGuard(QWidget *window) : QObject(window), m_window(window)
{
    // Before the window's widgets: a default button with the focus clicks itself on Return
    // before its window could say no.
    qApp->installEventFilter(this);
}

ScanGuard::~ScanGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QString ScanGuard::ignoredText()
{
    return QStringLiteral("已忽略扫码输入，请手动选择");
}

bool ScanGuard::inWindow(QObject *receiver) const
{
    auto *w = qobject_cast<QWidget *>(receiver);
    // isAncestorOf() holds only within the same top-level window, so a dialog parented to this one
    // counts as outside.
    return w && m_window && (w == m_window || m_window->isAncestorOf(w));
}

bool ScanGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !inWindow(watched))
        return false;
    const bool passedUp = event == m_lastEvent && m_lastReceiver && watched != m_lastReceiver &&
                          qobject_cast<QWidget *>(watched)->isAncestorOf(
                              qobject_cast<QWidget *>(m_lastReceiver.data()));
    // Stored before the passedUp return, so that a grandparent is compared with the parent that
    // saw the event just before it.
    m_lastEvent = event;
    m_lastReceiver = watched;
    if (passedUp)
        return false;

    // An input inside the window (a search field) takes a scan as text, Return and all.
    if (static_cast<QWidget *>(watched)->testAttribute(Qt::WA_InputMethodEnabled)) {
        m_burst = 0;
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    const qint64 now = Clock::ticks();
    // Exactly 60 ms still counts. Three characters 10 ms apart make m_burst 3; a Return 60 ms
    // after the last is swallowed, one after 61 ms goes through.
    const bool inBurst = m_burst > 0 && now - m_lastKeyAt <= BurstGapMs;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const bool scanned = inBurst && m_burst >= ShortestScan;
        m_burst = 0;
        if (!scanned)
            return false;
        qWarning().noquote() << "a scan's Return kept from" << m_window->objectName();
        Common::banner(2, ignoredText(), m_window);
        emit scanIgnored();
        return true;
    }
    const QString text = key->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable) {
        m_burst = 0;
        return false;
    }
    m_burst = inBurst ? m_burst + 1 : 1;
    m_lastKeyAt = now;
    return false;
}
