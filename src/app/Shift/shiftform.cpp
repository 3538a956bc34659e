#include "Shift/shiftform.h"

#include <QLabel>
#include <QWidget>

namespace ShiftForm {

QWidget *styledBox(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAttribute(Qt::WA_StyledBackground, true);
    return w;
}

QLabel *label(const char *name, const QString &text, QWidget *parent, const QString &style)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

} // namespace ShiftForm
