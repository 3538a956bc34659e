/*
 * Shows one reusable label over a widget's bottom edge: tell() finds it among the direct children
 * or makes it there, and an empty text only hides it.
 */
#include "Sale/waitingsavenotice.h"

WaitingSaveNotice::WaitingSaveNotice(QWidget *lines) : QLabel(lines)
{
    setObjectName(QStringLiteral("lblWaitingSave"));
    setStyleSheet(QStringLiteral("background:#fff3cd;color:#8a5300;border:1px solid "
                                 "#f0c36d;padding:6px 12px;font-size:14px;"));
}

void WaitingSaveNotice::tell(QWidget *lines, const QString &notice)
{
    auto *shown = lines->findChild<WaitingSaveNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (notice.isEmpty()) {
        if (shown)
            shown->hide();
        return;
    }
    if (!shown)
        shown = new WaitingSaveNotice(lines);
    shown->setText(notice);
    shown->adjustSize();
    // After adjustSize(), because place() centres by the label's new size.
    shown->place();
    shown->show();
    shown->raise();
}

void WaitingSaveNotice::place()
{
    const QWidget *lines = parentWidget();
    move(qMax(0, (lines->width() - width()) / 2), qMax(0, lines->height() - height() - 8));
}
