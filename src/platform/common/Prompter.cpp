/*
 * Sends messages and questions to the installed prompter, or to a built-in one that shows real
 * dialogs. The modal calls make their dialog directly and block until it is answered, so they
 * belong on the GUI thread. Banners and tips may come from a worker: they are passed to the GUI
 * thread and do not wait for the user.
 */
#include "Prompter.h"

#include "BannerWidget.h"
#include "TamberlyAlert.h"
#include "TamberlyConfirm.h"
#include "clock.h"

#include <QApplication>
#include <QAtomicPointer>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QToolTip>

namespace {

QAtomicPointer<Prompter> installedPrompter;

constexpr int TipMs = 2000;

bool onGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

// Widgets may only be made on the GUI thread; a message from a worker is posted there.
template <typename F> void onGui(F f)
{
    // On the GUI thread `f` runs before the call returns; from a worker it is queued and runs
    // later, so it must capture by value and watch for widgets that have gone. Without an
    // application object nothing is shown.
    if (onGuiThread())
        f();
    else if (qApp)
        QMetaObject::invokeMethod(qApp, f, Qt::QueuedConnection);
}

void showTipLabel(const QString &text, QWidget *widget)
{
    QWidget *win = widget->window();
    // Only direct children of this window are searched, so a new tip replaces the old one in its
    // own window and leaves other windows alone.
    const auto old =
        win->findChildren<QLabel *>(QStringLiteral("TipLabel"), Qt::FindDirectChildrenOnly);
    for (QLabel *l : old)
        l->deleteLater();

    auto *tip = new QLabel(text, win);
    tip->setObjectName(QStringLiteral("TipLabel"));
    // Clicks pass through the tip to whatever lies beneath it.
    tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tip->setStyleSheet(
        QStringLiteral("QLabel#TipLabel{color:#ffffff;background:#e2463c;border-radius:3px;"
                       "padding:3px 8px;font-family:'微软雅黑';font-size:12px;}"));
    // The placing below uses the tip's width and height, so it must have its final size first.
    tip->adjustSize();

    // Beside the input when there is room, else under it.
    QPoint at = widget == win ? QPoint(4, 4)
                              : widget->mapTo(win, QPoint(widget->width() + 6,
                                                          (widget->height() - tip->height()) / 2));
    // In a window 400 wide, an input at x = 250 and 100 wide puts the tip at 356. A tip 80 wide
    // would end at 436, so it goes under the input at x = 250 instead.
    if (widget != win && at.x() + tip->width() > win->width())
        at = widget->mapTo(win, QPoint(0, widget->height() + 4));
    tip->move(at);
    tip->show();
    tip->raise();
    Clock::singleShot(TipMs, tip, [tip] { tip->deleteLater(); });
}

} // namespace

Prompter *Prompter::instance()
{
    static DialogPrompter dialogs;
    Prompter *p = installedPrompter.loadAcquire();
    return p ? p : &dialogs;
}

void Prompter::install(Prompter *p)
{
    // The release store pairs with the acquire load in `instance`, so a thread that sees the new
    // pointer also sees the object fully built. The object must outlive its installation.
    installedPrompter.storeRelease(p);
}

int DialogPrompter::alert(const QString &text, QWidget *parent)
{
    // Made with new: the dialog deletes itself when exec() returns.
    auto *dlg = new TamberlyAlert(text, parent ? parent : QApplication::activeWindow());
    return dlg->exec() == QDialog::Accepted ? 1 : 0;
}

int DialogPrompter::confirm(const QString &text, const QString &okText, const QString &cancelText,
                            QWidget *parent)
{
    auto *dlg = new TamberlyConfirm(text, okText, cancelText,
                                    parent ? parent : QApplication::activeWindow());
    return dlg->exec() == QDialog::Accepted ? 1 : 0;
}

int DialogPrompter::confirmSafe(const QString &text, const QString &okText,
                                const QString &cancelText, QWidget *parent)
{
    auto *dlg = new TamberlyConfirm(text, okText, cancelText,
                                    parent ? parent : QApplication::activeWindow());
    // Must come before exec(), which returns only after the question was answered.
    dlg->makeCancelDefault();
    return dlg->exec() == QDialog::Accepted ? 1 : 0;
}

void DialogPrompter::banner(int severity, const QString &text, QWidget *parent)
{
    // A QPointer alone cannot tell "no parent was given" from "the parent was destroyed". The flag
    // keeps them apart: the first still shows the banner, the second drops it.
    QPointer<QWidget> anchor(parent);
    const bool hadAnchor = parent != nullptr;
    onGui([severity, text, anchor, hadAnchor] {
        // The anchor may have gone while the message travelled from a worker thread.
        if (hadAnchor && !anchor)
            return;
        BannerWidget::popup(severity, text, anchor);
    });
}

QString DialogPrompter::openFileName(const QString &caption, const QString &dir,
                                     const QString &filter, QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString DialogPrompter::existingDirectory(const QString &caption, const QString &dir,
                                          QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString DialogPrompter::text(const QString &caption, const QString &label, const QString &value,
                             bool *ok, QWidget *parent)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(parent, caption, label, QLineEdit::Normal, value, &accepted);
    // Cancelling and accepting an empty text both return an empty string; only `ok` tells them
    // apart, and it may be null.
    if (ok)
        *ok = accepted;
    return accepted ? answer : QString();
}

void DialogPrompter::tip(const QString &text, QWidget *widget)
{
    // Unlike a banner, a tip whose widget has gone is still shown, at the mouse pointer.
    QPointer<QWidget> target(widget);
    onGui([text, target] {
        if (target)
            showTipLabel(text, target);
        else
            QToolTip::showText(QCursor::pos(), text);
    });
}
