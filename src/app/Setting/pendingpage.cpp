#include "Setting/pendingpage.h"

#include <QLabel>

PendingPage::PendingPage(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1{background:#ffffff;}").arg(name));
    // The settings window may make the page larger than its page area: the note stays
    // in the part that shows.
    auto *note = new QLabel(QStringLiteral("功能暂未开放"), this);
    note->setObjectName(QStringLiteral("pendingNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\",\"宋体\";color:#7d7d7d;"));
    note->setGeometry(0, 0, 675, 350);
}
