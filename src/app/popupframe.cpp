/*
 * Draws small modal-looking pop-ups as child widgets that cover their opener, not as separate
 * windows. build() dims the cover, centres a box on it and adds the title bar; pending() adds an
 * optional note to that frame. PendingPopup uses the frame for itself and sends both its close
 * button and Escape through on_btnback_clicked() to closeOver(). The cover needs its object name
 * before build() runs, because the style rules are tied to it.
 */
#include "popupframe.h"

#include "TamberlyAlert.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

PopupFrame PopupFrame::build(QWidget *cover, const QString &boxName, const QString &titleName,
                             const QString &title, const QSize &size, const QString &boxStyle,
                             const QString &dim, int bottomMargin)
{
    cover->setAttribute(Qt::WA_StyledBackground, true);
    cover->setStyleSheet(QStringLiteral("#%1{background-color:%2;}").arg(cover->objectName(), dim));
    // The parent's size is taken once, at this point. A cover without a parent keeps the size it
    // has.
    if (QWidget *parent = cover->parentWidget())
        cover->setGeometry(parent->rect());

    PopupFrame f;
    f.box = new QWidget(cover);
    f.box->setObjectName(boxName);
    f.box->setAttribute(Qt::WA_StyledBackground, true);
    const QString frameStyle =
        QStringLiteral("#%1{background:#ffffff;border-radius:6px;}"
                       "QLabel#%2{background:%3;color:#ffffff;font-size:18px;"
                       "padding-left:16px;border-top-left-radius:6px;}"
                       "QPushButton#pb_close{border:none;color:#ffffff;font-size:22px;"
                       "background:%3;border-top-right-radius:6px;}")
            .arg(boxName, titleName, TamberlyDialog::editionColour().name());
    // arg() logs a warning when a text has no place marker, so a style without "%1" is added
    // unchanged.
    f.box->setStyleSheet(frameStyle + (boxStyle.contains(QLatin1String("%1"))
                                           ? boxStyle.arg(TamberlyDialog::editionColour().name())
                                           : boxStyle));
    f.box->setFixedSize(size);
    // A 460 by 260 box on a 1024 by 768 cover goes to (282, 254). On a smaller cover the position
    // stops at 0, so the box does not start outside the top left corner.
    f.box->move(std::max((cover->width() - size.width()) / 2, 0),
                std::max((cover->height() - size.height()) / 2, 0));

    f.layout = new QVBoxLayout(f.box);
    f.layout->setContentsMargins(0, 0, 0, bottomMargin);
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    auto *caption = new QLabel(title, f.box);
    caption->setObjectName(titleName);
    caption->setFixedHeight(44);
    f.close = new QPushButton(QStringLiteral("×"), f.box);
    f.close->setObjectName(QStringLiteral("pb_close"));
    // Clicking the button does not take the keyboard focus away from the pop-up.
    f.close->setFocusPolicy(Qt::NoFocus);
    f.close->setFixedSize(44, 44);
    head->addWidget(caption, 1);
    head->addWidget(f.close);
    f.layout->addLayout(head);
    return f;
}

PopupFrame PopupFrame::pending(QWidget *cover, const QString &title, const QSize &size,
                               bool withNote, const QString &boxStyle)
{
    // The caller's rules come last, so they win over the note's rule where both are equally
    // specific, and build() fills in their "%1" too.
    PopupFrame f =
        build(cover, QStringLiteral("pendingBox"), QStringLiteral("pendingTitle"), title, size,
              QStringLiteral("QLabel#pendingNote{color:#66656d;font-size:18px;}") + boxStyle);
    if (!withNote)
        return f;
    auto *note = new QLabel(QStringLiteral("功能暂未开放"), f.box);
    note->setObjectName(QStringLiteral("pendingNote"));
    note->setAlignment(Qt::AlignCenter);
    f.layout->addWidget(note, 1);
    return f;
}

void PopupFrame::closeOver(QWidget *popup)
{
    if (QWidget *opener = popup->parentWidget()) {
        if (auto *scan = opener->findChild<QLineEdit *>(QStringLiteral("scanBarcode")))
            scan->setFocus(Qt::OtherFocusReason);
    }
    // The pop-up vanishes at once but is deleted only from the event loop, because this call can
    // come from a signal of its own close button.
    popup->hide();
    popup->deleteLater();
}

PendingPopup::PendingPopup(const QString &name, const QString &title, QWidget *parent,
                           const QSize &size, bool withNote, const QString &boxStyle)
    : QWidget(parent)
{
    setObjectName(name);
    frame = PopupFrame::pending(this, title, size, withNote, boxStyle);
    connect(frame.close, &QPushButton::clicked, this, &PendingPopup::on_btnback_clicked);
    // The pop-up must be able to hold the focus itself, or Escape would not reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
}

void PendingPopup::on_btnback_clicked()
{
    PopupFrame::closeOver(this);
}

void PendingPopup::keyPressEvent(QKeyEvent *event)
{
    // The slot is virtual, so a subclass that overrides it changes what Escape does as well as the
    // button.
    if (event->key() == Qt::Key_Escape)
        on_btnback_clicked();
    // An ignored key event would travel on to the parent, so the opener would react to keys typed
    // over the pop-up.
    event->accept();
}
