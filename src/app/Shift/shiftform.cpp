/*
 * Builds the named boxes, labels and caption-over-figure columns of the report windows, and
 * fetches the totals that fill them.
 */
#include "Shift/shiftform.h"

#include "Common.h"
#include "HttpClient.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

namespace ShiftForm {

// The object name matters twice: style sheets select the box by "#name" and the windows find it
// again by that name, so a rename has to be made in all those places.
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

// The box must not have a layout yet, since the column installs itself as its layout.
QLabel *figureColumn(QWidget *box, const char *captionName, const QString &caption,
                     const QString &captionStyle, const char *figureName)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *title = label(captionName, caption, box, captionStyle);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *figure = label(figureName, QStringLiteral("--"), box);
    figure->setAlignment(Qt::AlignCenter);
    column->addWidget(figure);
    return figure;
}

// Blocks until ShiftApi::totals has its reply. The target is written only on success, so after a
// failure the caller's object is as it was. A refusal's own message goes before the text for an
// unreadable reply.
bool loadTotals(const QString &type, QWidget *window, ShiftApi::TotalsReply *totals)
{
    const ShiftApi::TotalsReply reply = ShiftApi::totals(type);
    QString failure;
    if (!reply.ok)
        failure = reply.message;
    else if (!reply.readable)
        failure = QStringLiteral("服务器应答无法识别");
    if (!failure.isNull()) {
        qWarning().noquote() << QStringLiteral("今日销售加载失败:") + failure;
        Common::banner(3, failure, window);
        return false;
    }
    *totals = reply;
    return true;
}

} // namespace ShiftForm
