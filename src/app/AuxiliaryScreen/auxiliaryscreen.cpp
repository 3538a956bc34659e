/*
 * Adds a flat text button to the page; a click runs slot_preview, which only emits
 * signal_ADchange, so the effect on the customer display is up to whatever is connected to that
 * signal.
 */
#include "AuxiliaryScreen/auxiliaryscreen.h"

#include <QPushButton>

auxiliaryscreen::auxiliaryscreen(QWidget *parent)
    : PendingPage(QStringLiteral("auxiliaryscreen"), parent)
{
    auto *preview = new QPushButton(QStringLiteral("在副屏上预览"), this);
    preview->setObjectName(QStringLiteral("B_preview"));
    preview->setGeometry(150, 290, 91, 25);
    preview->setCursor(Qt::PointingHandCursor);
    preview->setStyleSheet(QStringLiteral("#B_preview{background:#ffffff;border:none;"
                                          "font:14px \"微软雅黑\",\"宋体\";color:#0087ef;}"));
    connect(preview, &QPushButton::clicked, this, &auxiliaryscreen::slot_preview);
}

void auxiliaryscreen::slot_preview()
{
    emit signal_ADchange();
}
