/*
 * Answers the program's prompts from queues a test fills beforehand and keeps a record of what was
 * asked. It installs itself as the current Prompter and puts the previous one back at the end, so
 * instances must nest. A modal question is recorded first; then a queued on-screen script makes
 * the real dialog appear and types into it, and otherwise the next queued answer or a default is
 * returned at once. File, folder and text prompts draw on a queue of their own, and non-modal
 * dialogs are closed by a queued signal.
 */
#include "ScriptedPrompter.h"

#include "BannerWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <algorithm>

ScriptedPrompter::ScriptedPrompter() : m_previous(Prompter::instance())
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // The dialog prompter is the default, not an installed one.
    Prompter::install(dynamic_cast<DialogPrompter *>(m_previous) ? nullptr : m_previous);
}

// Compares whole texts and covers tips too, which texts(), textWith() and last() do not.
bool ScriptedPrompter::saw(const QString &text) const
{
    for (const Record &r : m_records) {
        if (r.text == text)
            return true;
    }
    for (const TipRecord &t : m_tips) {
        if (t.text == text)
            return true;
    }
    return false;
}

QStringList ScriptedPrompter::texts(Kind kind) const
{
    QStringList out;
    for (const Record &r : m_records) {
        if (r.kind == kind)
            out << r.text;
    }
    return out;
}

QString ScriptedPrompter::textWith(Kind kind, const QString &part) const
{
    for (const Record &r : m_records) {
        if (r.kind == kind && r.text.contains(part))
            return r.text;
    }
    return QString();
}

ScriptedPrompter::Record ScriptedPrompter::last() const
{
    // With nothing recorded the result is an Alert with an empty text.
    return m_records.isEmpty() ? Record{Alert, 0, QString()} : m_records.last();
}

void ScriptedPrompter::clear()
{
    // Forgets only what was seen; queued answers, texts and scripts stay for the next prompts.
    m_records.clear();
    m_tips.clear();
    m_safe.clear();
}

int ScriptedPrompter::shownAndAnswered(const std::function<int()> &show)
{
    // The callers have checked that a script is queued.
    const std::function<void(QDialog *)> keys = m_onScreen.dequeue();
    // The dialog runs its own loop: the keys are typed from within it, once it is up.
    QTimer poll;
    poll.setInterval(5);
    // Borrows poll and keys from this stack frame, which lasts until show() returns.
    QObject::connect(&poll, &QTimer::timeout, [&poll, &keys] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the keys run: they may spin the event loop, and another tick would type
        // them again.
        poll.stop();
        // The keys may close and delete the dialog, so it is looked at afterwards only through a
        // guarded pointer.
        QPointer<QDialog> shown(dialog);
        keys(dialog);
        if (shown && shown->isVisible()) {
            qWarning("ScriptedPrompter: the dialog was left open; closed");
            // A dialog left open would keep show() from ever returning.
            shown->reject();
        }
    });
    poll.start();
    return show();
}

int ScriptedPrompter::alert(const QString &text, QWidget *parent)
{
    m_records.append({Alert, 0, text});
    if (!m_onScreen.isEmpty())
        return shownAndAnswered([&] { return DialogPrompter().alert(text, parent); });
    // Alerts and confirms share one answer queue in call order: with 0 and 1 queued, an alert
    // takes 0 and the confirm after it 1. An on-screen script goes first and leaves the queue
    // untouched.
    return m_answers.isEmpty() ? 1 : m_answers.dequeue();
}

int ScriptedPrompter::confirm(const QString &text, const QString &okText, const QString &cancelText,
                              QWidget *parent)
{
    m_records.append({Confirm, 0, text});
    if (!m_onScreen.isEmpty())
        return shownAndAnswered(
            [&] { return DialogPrompter().confirm(text, okText, cancelText, parent); });
    return m_answers.isEmpty() ? m_defaultConfirm : m_answers.dequeue();
}

int ScriptedPrompter::confirmSafe(const QString &text, const QString &okText,
                                  const QString &cancelText, QWidget *parent)
{
    // Kept in a list of its own as well, since the record below looks like any other confirm.
    m_safe.append(text);
    m_records.append({Confirm, 0, text});
    if (!m_onScreen.isEmpty())
        return shownAndAnswered(
            [&] { return DialogPrompter().confirmSafe(text, okText, cancelText, parent); });
    return m_answers.isEmpty() ? m_defaultConfirm : m_answers.dequeue();
}

void ScriptedPrompter::banner(int severity, const QString &text, QWidget *parent)
{
    m_records.append({Banner, severity, text});
    // Widgets may be made only on the GUI thread; a banner from another thread is just recorded.
    if (m_showBanners && QThread::currentThread() == qApp->thread())
        BannerWidget::popup(severity, text, parent);
}

QStringList ScriptedPrompter::shownBanners(const QWidget &window)
{
    QList<BannerWidget *> shown;
    for (BannerWidget *b : window.findChildren<BannerWidget *>()) {
        // isHidden() looks at the banner's own state, so banners count even while the window
        // itself is not on screen.
        if (!b->isHidden())
            shown.append(b);
    }
    std::sort(shown.begin(), shown.end(),
              [](const BannerWidget *a, const BannerWidget *b) { return a->y() < b->y(); });
    QStringList texts;
    for (const BannerWidget *b : shown)
        texts << b->text();
    return texts;
}

void ScriptedPrompter::nonModal(Kind kind, const QString &text, QObject *dialog)
{
    m_records.append({kind, 0, text});
    // Without a queued signal the dialog stays open for the test to handle.
    if (m_nonModal.isEmpty() || !dialog)
        return;
    // Taken now, not in the timer, so signals match dialogs in the order they were handed over.
    const QByteArray signal = m_nonModal.dequeue();
    QPointer<QObject> target(dialog);
    // Deferred: the caller connects the dialog only after it was handed back.
    QTimer::singleShot(0, dialog, [target, signal] {
        if (!target)
            return;
        if (!QMetaObject::invokeMethod(target, signal.constData(), Qt::DirectConnection))
            qWarning() << "ScriptedPrompter: no signal" << signal << "on" << target;
        // Checked again, as a slot of the signal may have deleted the dialog; the cast of null
        // gives null.
        if (auto *w = qobject_cast<QWidget *>(target.data()))
            w->close();
    });
}

void ScriptedPrompter::loading(const QString &text)
{
    m_records.append({Loading, 0, text});
}

QString ScriptedPrompter::nextText()
{
    // An empty queue gives a null string, which reads as a cancelled prompt.
    return m_texts.isEmpty() ? QString() : m_texts.dequeue();
}

QString ScriptedPrompter::openFileName(const QString &caption, const QString &, const QString &,
                                       QWidget *)
{
    m_records.append({OpenFile, 0, caption});
    return nextText();
}

QString ScriptedPrompter::existingDirectory(const QString &caption, const QString &, QWidget *)
{
    m_records.append({Directory, 0, caption});
    return nextText();
}

QString ScriptedPrompter::text(const QString &caption, const QString &label, const QString &,
                               bool *ok, QWidget *)
{
    m_records.append({Text, 0, label.isEmpty() ? caption : label});
    const QString answer = nextText();
    // An empty answer counts as cancelled, so a test cannot script an accepted empty text.
    if (ok)
        *ok = !answer.isEmpty();
    return answer;
}

void ScriptedPrompter::tip(const QString &text, QWidget *widget)
{
    m_tips.append({text, widget ? widget->objectName() : QString()});
}
