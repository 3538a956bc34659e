/*
 * Covers the sale window with a shaded panel saying that stock-taking is under way, and leaves a
 * restart of the program as the way out. open() builds and shows the alert, and both of its
 * buttons lead to closeAll(). The close, reject and key handlers swallow the other ways of
 * dismissing the alert or of typing into the window behind it. fitToCovered() sets the size and
 * the panel's place, once during construction and again whenever the event filter sees the parent
 * resize.
 */
#include "SobStateAlert.h"

#include "Theme.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// The size the form was drawn for; an alert without a window to cover takes it.
const QSize kDesignSize(843, 552);

} // namespace

SobStateAlert::SobStateAlert(QWidget *parent) : QDialog(parent)
{
    // The children must exist first: fitToCovered() moves tipArea, and the connections and
    // applyEditionLook() below use the buttons and widget_2.
    buildForm();
    fitToCovered();
    if (parent)
        parent->installEventFilter(this);

    connect(confirm_btn, &QPushButton::clicked, this, &SobStateAlert::closeAll);
    connect(close_dialog, &QPushButton::clicked, this, &SobStateAlert::closeAll);

    applyEditionLook();
}

// Halves the space left around a 395 by 271 box, in whole pixels. At the design size of 843 by 552
// that gives (224, 140), the odd pixel of 281 being dropped.
QPoint SobStateAlert::panelPosition(const QSize &size)
{
    return QPoint((size.width() - 395) / 2, (size.height() - 271) / 2);
}

// With a sale window given, that window is the QObject parent and deletes the alert along with
// itself.
SobStateAlert *SobStateAlert::open(QWidget *saleWindow)
{
    auto *alert = new SobStateAlert(saleWindow);
    alert->setWindowModality(Qt::WindowModal);
    // These flags replace the dialog's own window type, so an alert with a parent becomes a child
    // widget inside it, and move(0, 0) in fitToCovered() means the parent's top left corner.
    // Changing the flags also hides a widget, which is why show() comes last.
    alert->setWindowFlags(Qt::FramelessWindowHint);
    alert->show();
    return alert;
}

void SobStateAlert::buildForm()
{
    setObjectName(QStringLiteral("SobStateAlert"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(kDesignSize);

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("layout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    shade = new QWidget(this);
    shade->setObjectName(QStringLiteral("shade"));
    // The #shade selector keeps the translucent background on this widget alone; a bare rule would
    // be inherited by the panel and its children.
    shade->setStyleSheet(QStringLiteral("#shade\n{\nbackground-color:rgba(71,71,71,0.8);\n}"));
    column->addWidget(shade);

    tipArea = new QWidget(shade);
    tipArea->setObjectName(QStringLiteral("tipArea"));
    // Only the size lasts: fitToCovered() moves the panel before the alert is first shown.
    tipArea->setGeometry(260, 140, 395, 230);

    alertMsg = new QLabel(tipArea);
    alertMsg->setObjectName(QStringLiteral("alertMsg"));
    alertMsg->setGeometry(60, 50, 291, 71);
    alertMsg->setTextFormat(Qt::RichText);
    alertMsg->setStyleSheet(QStringLiteral(
        "font-family:\"微软雅黑\";font-size:16px;font-weight:500;color:rgb(245, 245, 245);"));
    alertMsg->setText(QStringLiteral("<html><head/><body>"
                                     "<p align=\"center\">后台正在盘点库存</p>"
                                     "<p align=\"center\">请在盘点结束后重新登录</p>"
                                     "</body></html>"));

    widget = new QWidget(tipArea);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 160, 395, 70);
    widget->setFixedSize(395, 70);
    widget->setStyleSheet(QStringLiteral("#widget{background-color:rgb(215, 215, 215);"
                                         "border-bottom-left-radius:6px;"
                                         "border-bottom-right-radius:6px;}"));

    confirm_btn = new QPushButton(QStringLiteral("退出"), widget);
    confirm_btn->setObjectName(QStringLiteral("confirm_btn"));
    confirm_btn->setGeometry(0, 0, 395, 70);
    confirm_btn->setMinimumHeight(70);
    confirm_btn->setMaximumHeight(80);
    confirm_btn->setCursor(Qt::PointingHandCursor);
    // A scanner's Enter must not end the program by accident.
    confirm_btn->setAutoDefault(false);
    confirm_btn->setStyleSheet(
        QStringLiteral("QPushButton{background-color:#f5f5f5;color:#888888;font-size:16px;"
                       "border:none;border-top:1px solid rgb(215, 215, 215);"
                       "border-bottom-left-radius:6px;border-bottom-right-radius:6px;}"));

    close_dialog = new QPushButton(tipArea);
    close_dialog->setObjectName(QStringLiteral("close_dialog"));
    close_dialog->setGeometry(360, 5, 31, 31);
    // A click here leaves the keyboard focus where it was.
    close_dialog->setFocusPolicy(Qt::NoFocus);
    close_dialog->setCursor(Qt::PointingHandCursor);
    close_dialog->setAutoDefault(false);

    widget_2 = new QWidget(tipArea);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setGeometry(8, 8, 48, 48);
}

// The band colour goes both to the panel and to the close button's sheet, so the two match. Only
// the logo depends on whether the shop is a chain.
void SobStateAlert::applyEditionLook()
{
    const bool chain = ShopSettings::current().isChain();
    const QString colour = Theme::current().band;
    const QString logo = chain ? QStringLiteral(":/Tamberly/resource/images/chain/LOGOI.png")
                               : QStringLiteral(":/Tamberly/resource/images/LOGOI.png");

    tipArea->setStyleSheet(
        QStringLiteral("#tipArea{background-color:%1;border-radius:5px;}").arg(colour));
    close_dialog->setStyleSheet(Theme::current().closeButtonSheet(colour));
    widget_2->setStyleSheet(
        QStringLiteral("#widget_2{background:url(%1) center no-repeat;}").arg(logo));
}

// Without a parent the design size is used and the position is left alone. The fixed size also
// stops a layout or the user from shrinking the cover.
void SobStateAlert::fitToCovered()
{
    const QSize size = parentWidget() ? parentWidget()->size() : kDesignSize;
    setFixedSize(size);
    if (parentWidget())
        move(0, 0);
    tipArea->move(panelPosition(size));
}

void SobStateAlert::closeAll()
{
    // The first press restarts; a second one before the process ends must not start
    // another program.
    if (m_restarting)
        return;
    // Set before the call, so that a press handled while restart() is still running already finds
    // it.
    m_restarting = true;
    qInfo().noquote() << "stock-taking: restarting to the login window";
    Restart::restart();
}

// QDialog turns Escape and a close request into reject(); with an empty body neither hides the
// alert.
void SobStateAlert::reject() {}

void SobStateAlert::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// The key is not handed to QDialog, whose handling of Enter and Escape would press a button or
// reject. Accepting it stops it from travelling up to the parent window.
void SobStateAlert::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

bool SobStateAlert::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a key press, which stops here: no shortcut of the sale window fires.
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void SobStateAlert::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Keys typed meanwhile must not land in the sale screen's inputs behind.
    setFocus(Qt::OtherFocusReason);
}

bool SobStateAlert::focusNextPrevChild(bool next)
{
    Q_UNUSED(next)
    // Tab must not walk the focus out to the controls under the alert.
    return true;
}

// By the time the resize event arrives the parent's size() is already the new one. The event is
// only observed, so the parent still handles it itself.
bool SobStateAlert::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToCovered();
    return QDialog::eventFilter(watched, event);
}
