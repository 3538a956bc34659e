#pragma once

// Pieces that the hand-built forms share: a named child, a named or placed label, a rule, a
// button that takes no focus, a panel
// that paints its style sheet's background, the paint of that background for a widget that
// paints its own, and the look of a list table's vertical scroll bar.

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace formparts {

template <class T> T *make(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A label showing `text`, placed by a layout.
inline QLabel *named(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = make<QLabel>(parent, name);
    l->setText(text);
    return l;
}

// A label at a fixed place of a hand-placed form.
inline QLabel *placed(QWidget *parent, const char *name, const QRect &r,
                      const QString &text = QString())
{
    auto *l = make<QLabel>(parent, name);
    l->setGeometry(r);
    l->setText(text);
    return l;
}

// A one-pixel plain line between parts of a form.
inline QFrame *rule(QWidget *parent, const char *name, const QRect &r, bool vertical)
{
    auto *f = make<QFrame>(parent, name);
    f->setGeometry(r);
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    return f;
}

// A button a press works without taking the keys from the input that has them.
inline QPushButton *button(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

inline QWidget *panel(QWidget *parent, const char *name)
{
    auto *w = make<QWidget>(parent, name);
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

// The ground the style sheet gives `w`, over all of it: the paint of a widget that draws its
// sheet's background itself (an opaque one, whose background Qt leaves to it).
inline void paintSheetGround(QWidget *w)
{
    QStyleOption option;
    option.initFrom(w);
    QPainter painter(w);
    w->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, w);
}

// The slim scroll bar with arrow pictures of the sale and return tables.
inline QString verticalScrollBarStyle()
{
    return QStringLiteral(
        "QScrollBar:vertical{background:#FFFFFF;padding-top:20px;padding-bottom:20px;"
        "padding-left:3px;padding-right:3px;border-left:1px solid #d7d7d7;width:14px;}"
        "QScrollBar::handle:vertical{background:#dbdbdb;border-radius:6px;min-height:80px;}"
        "QScrollBar::handle:vertical:hover{background:#d0d0d0;}"
        "QScrollBar::add-line:vertical{subcontrol-origin:margin;subcontrol-position:bottom;"
        "height:20px;background:url(:/images/resource/images/checkout/down.png) no-repeat center;}"
        "QScrollBar::sub-line:vertical{subcontrol-origin:margin;subcontrol-position:top;"
        "height:20px;background:url(:/images/resource/images/checkout/up.png) no-repeat center;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}");
}

} // namespace formparts
