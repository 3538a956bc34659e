/*
 * A tip laid over its parent that shows a user number with its first password and offers the way
 * to the web back office. The constructor builds the panel, fits it to the parent and watches the
 * parent, so that a resize moves the panel along. Cancel, the cross and a web page that could be
 * opened all lead to finish, which acts once, gives the focus back and deletes the tip. Until then
 * mouse presses, keys and Tab that reach the tip itself stop there, so the widgets beneath do not
 * react.
 */
#include "FirstLoginTipForm.h"

#include "ActionURL.h"
#include "Common.h"
#include "LayerSettings.h"
#include "PopupKit.h"
#include "Theme.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The size the form was drawn for; a tip without a window to cover takes it.
const QSize kDesignSize(1024, 768);

} // namespace

FirstLoginTipForm::FirstLoginTipForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
    fitToCovered();
    // Without a parent there is no size to follow, and the tip keeps kDesignSize.
    if (parent)
        parent->installEventFilter(this);
    Theme::castPanelShadow(mainForm);
}

// Covers a tip that is destroyed without finish, for example along with its parent. After finish
// the focus is no longer inside, so the second call changes nothing.
FirstLoginTipForm::~FirstLoginTipForm()
{
    giveFocusBack();
}

// For 1024 by 768 this gives (423 / 2, 487 / 2), that is 211 and 243 in whole pixels. An area
// narrower than 601 gives a negative x, so the panel is cut on both sides.
QPoint FirstLoginTipForm::panelPosition(const QSize &size)
{
    return QPoint((size.width() - 601) / 2, (size.height() - 281) / 2);
}

QString FirstLoginTipForm::hintText(const QString &user, const QString &password)
{
    // Both values go in with one arg call: a "%2" inside the user number stays as it is, where
    // chained calls would replace it with the password.
    return QStringLiteral("员工工号:%1            初始密码:%2").arg(user, password);
}

void FirstLoginTipForm::buildForm()
{
    setObjectName(QStringLiteral("FirstLoginTipForm"));
    resize(kDesignSize);
    // Without a selector the transparent ground passes down to the children too; those that need a
    // colour set it in a style sheet of their own.
    setStyleSheet(QStringLiteral("background:rgba(0,0,0,0);"));

    mainForm = new QWidget(this);
    mainForm->setObjectName(QStringLiteral("mainForm"));
    mainForm->setGeometry(0, 0, 1024, 768);

    content_area = new QWidget(mainForm);
    content_area->setObjectName(QStringLiteral("content_area"));
    // The width less the margins, 611 - 4 - 5, leaves the 602 of both halves. The position is only
    // a start: fitToCovered moves the panel.
    content_area->setGeometry(300, 140, 611, 281);
    auto *column = new QVBoxLayout(content_area);
    column->setObjectName(QStringLiteral("verticalLayout"));
    // Both halves 602 wide, as the title bar is drawn.
    column->setContentsMargins(4, 0, 5, 0);
    column->setSpacing(0);

    const QString band = QStringLiteral("#0087ef");
    top_widget = Popup::titleBand(content_area, "top_widget", QRect(), band, 5,
                                  QStringLiteral("border:1px solid #d7d7d7;"));
    // The band was made with an empty rectangle, because the layout places it and this call gives
    // it its size.
    top_widget->setFixedSize(602, 45);
    column->addWidget(top_widget);

    label_7 = new QLabel(QStringLiteral("首次登录"), top_widget);
    label_7->setObjectName(QStringLiteral("label_7"));
    label_7->setGeometry(10, 10, 81, 21);
    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPointSize(14);
    label_7->setFont(titleFont);
    label_7->setStyleSheet(QStringLiteral("color:#fff;"));

    pushButton = Popup::closeButton(top_widget, "pushButton", QRect(560, 7, 31, 31), band);

    bottom_widget = new QWidget(content_area);
    bottom_widget->setObjectName(QStringLiteral("bottom_widget"));
    bottom_widget->setFixedWidth(602);
    bottom_widget->setStyleSheet(
        QStringLiteral("#bottom_widget{background:#fff;border:1px solid #d7d7d7;border-top:none;"
                       "border-bottom-left-radius:5px;border-bottom-right-radius:5px;}"));
    // Has no fixed height and takes what the band leaves: 281 - 45 = 236.
    column->addWidget(bottom_widget);

    // Read once, while the tip is built; a later change of these settings does not show in an open
    // tip.
    label_3 =
        new QLabel(hintText(LayerSettings::firstLoginUser(), LayerSettings::firstLoginPassword()),
                   bottom_widget);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setGeometry(20, 22, 561, 40);
    label_3->setAlignment(Qt::AlignCenter);
    QFont hintFont(QStringLiteral("微软雅黑"));
    hintFont.setPointSize(12);
    label_3->setFont(hintFont);
    label_3->setStyleSheet(QStringLiteral("color:#898989;"));

    curClientBirth = new QLabel(
        QStringLiteral("*您可登录网页端后台系统，创建或修改员工工号和初始密码。"), bottom_widget);
    curClientBirth->setObjectName(QStringLiteral("curClientBirth"));
    curClientBirth->setGeometry(20, 80, 561, 40);
    curClientBirth->setAlignment(Qt::AlignCenter);
    curClientBirth->setStyleSheet(QStringLiteral("font-size:16px;color:#FBA41F;background:#FFFBDE;"
                                                 "border:1px solid #F2DF9F;border-radius:5px;"));

    auto *buttons = new QWidget(bottom_widget);
    buttons->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    // Centred in the bottom half: (602 - 322) / 2 = 140.
    buttons->setGeometry(140, 150, 322, 40);
    auto *row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(30);

    pbGoWeb = new QPushButton(QStringLiteral("网页端后台"), buttons);
    pbGoWeb->setObjectName(QStringLiteral("pbGoWeb"));
    pbGoWeb->setMinimumHeight(40);
    pbGoWeb->setCursor(Qt::PointingHandCursor);
    pbGoWeb->setStyleSheet(
        QStringLiteral("QPushButton{background:#4fa4ea;color:#fff;font-size:16px;border:none;"
                       "border-radius:5px;}\nQPushButton:hover{background:#327cc9;}"));
    row->addWidget(pbGoWeb);

    pbCancel = new QPushButton(QStringLiteral("取消"), buttons);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setMinimumHeight(40);
    pbCancel->setCursor(Qt::PointingHandCursor);
    pbCancel->setStyleSheet(
        QStringLiteral("QPushButton{background:#eee;color:#333;font-size:16px;border:none;"
                       "border-radius:5px;}\nQPushButton:hover{background:#ddd;}"));
    row->addWidget(pbCancel);

    connect(pushButton, &QPushButton::clicked, this, &FirstLoginTipForm::on_pushButton_clicked);
    connect(pbCancel, &QPushButton::clicked, this, &FirstLoginTipForm::on_pbCancel_clicked);
    connect(pbGoWeb, &QPushButton::clicked, this, &FirstLoginTipForm::on_pbGoWeb_clicked);
}

// No layout ties mainForm to the tip or the panel to mainForm, so all three are set by hand, at
// the start and after each resize of the parent.
void FirstLoginTipForm::fitToCovered()
{
    const QSize size = parentWidget() ? parentWidget()->size() : kDesignSize;
    resize(size);
    mainForm->resize(size);
    content_area->move(panelPosition(size));
}

void FirstLoginTipForm::on_pushButton_clicked()
{
    finish();
}

void FirstLoginTipForm::on_pbCancel_clicked()
{
    finish();
}

void FirstLoginTipForm::on_pbGoWeb_clicked()
{
    // After finish the widget lives on until the event loop deletes it. finish has its own guard,
    // but a click in that time would already have opened the page.
    if (m_closing)
        return;
    // Without a browser the tip stays, under the word of it, with the numbers to log in.
    if (Common::OpenWebOrSay(QUrl(ActionURL::BS_URL), this))
        finish();
}

// Left empty in place of the base version, which would ignore the press and let it travel to the
// parent.
void FirstLoginTipForm::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

// Holds back the keys in the same way; Escape does not close the tip either.
void FirstLoginTipForm::keyPressEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
}

void FirstLoginTipForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Must be read before setFocus below changes it. A widget inside the tip is not taken, since
    // it could not receive the focus after closing, and a value once found is kept when the tip is
    // shown again.
    if (!m_previousFocus) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && !isAncestorOf(focus))
            m_previousFocus = focus;
    }
    setFocus(Qt::OtherFocusReason);
}

bool FirstLoginTipForm::focusNextPrevChild(bool next)
{
    // While the tip is being hidden, Qt itself calls this to move the focus off it, so the normal
    // behaviour has to be back by then.
    if (m_closing)
        return QWidget::focusNextPrevChild(next);
    // Tab must not walk the focus out to the login window's inputs.
    return true;
}

bool FirstLoginTipForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToCovered();
    // The resize is only observed: the base filter lets the event through, and the parent handles
    // it as usual.
    return QWidget::eventFilter(watched, event);
}

void FirstLoginTipForm::finish()
{
    if (m_closing)
        return;
    m_closing = true;
    // Comes before hide: once the tip is hidden Qt has moved the focus elsewhere, and
    // giveFocusBack acts only while it is still inside.
    giveFocusBack();
    hide();
    deleteLater();
}

// If the focus has already gone to a widget outside the tip, it stays there and is not pulled
// back.
void FirstLoginTipForm::giveFocusBack()
{
    QWidget *focus = QApplication::focusWidget();
    if (m_previousFocus && focus && (focus == this || isAncestorOf(focus)))
        m_previousFocus->setFocus(Qt::OtherFocusReason);
}
