/*
 * Covers its parent window with a translucent sheet and a password panel until the operator
 * unlocks it. Event filters on the parent and on the password box do most of the work: the first
 * keeps the cover as large as the window, the second turns Enter into an unlock and holds back
 * shortcuts. Keys and Tab are kept inside the cover while it is locked. A successful unlock goes
 * through finish, which releases the shared on-screen keyboard, hides the cover and schedules its
 * deletion.
 */
#include "LockScreen.h"

#include "Widgets/keyboard.h"

#include "Common.h"
#include "Session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// The size the form was drawn for; a cover without a window to cover takes it.
const QSize kDesignSize(1024, 768);

} // namespace

// The form is built first because fitToCovered moves and resizes its widgets. Filtering the
// parent's events is what lets the cover follow later size changes.
LockScreen::LockScreen(QWidget *parent) : QWidget(parent)
{
    buildForm();
    fitToCovered();
    if (parent)
        parent->installEventFilter(this);

    lockPassword->setFocus();
    lockPassword->installEventFilter(this);

    // A demo user unlocks without a password, so the box only shows a hint. Read-only still lets
    // it hold the focus, and Enter reaches the event filter.
    if (Session::current().isDemoUser) {
        lockPassword->setPlaceholderText(QStringLiteral("演示账号请直接点击解锁"));
        lockPassword->setReadOnly(true);
    }
    qDebug().noquote() << QStringLiteral("锁屏界面加载成功");
}

// This has to happen in the destructor body, since QWidget's own destructor then deletes all
// remaining children. After finish the keyboard is already detached and the call does nothing.
LockScreen::~LockScreen()
{
    // However the cover goes (unlocked, or destroyed with its window), the process's one
    // keyboard must not go with it.
    detachKeyboard();
}

// Centres the panel across and leaves a third of the free height above it: 1024 by 768 gives (332,
// 189). The 360 and 200 must match the panel's size set in buildForm.
QPoint LockScreen::panelPosition(const QSize &size)
{
    return QPoint((size.width() - 360) / 2, (size.height() - 200) / 3);
}

void LockScreen::focusPassword()
{
    lockPassword->setFocus(Qt::OtherFocusReason);
}

// sendEvent delivers at once and leaves the event with the caller. Delivery passes through this
// class's event filter, so a forwarded Enter also unlocks.
void LockScreen::typeIntoPassword(QEvent *key)
{
    focusPassword();
    QCoreApplication::sendEvent(lockPassword, key);
}

void LockScreen::buildForm()
{
    setObjectName(QStringLiteral("LockScreen"));
    resize(kDesignSize);

    // Created first so that it lies beneath its siblings, the panel and the keyboard button.
    coverBg = new QWidget(this);
    coverBg->setObjectName(QStringLiteral("coverBg"));
    coverBg->setGeometry(0, 0, 1024, 768);
    coverBg->setStyleSheet(QStringLiteral("background:rgba(71, 71, 71, 0.8);"));

    operatArea = new QWidget(this);
    operatArea->setObjectName(QStringLiteral("operatArea"));
    operatArea->setGeometry(332, 200, 360, 200);
    operatArea->setMinimumSize(353, 195);
    operatArea->setStyleSheet(QStringLiteral("background:#fff;\nborder-radius:6px;"));

    auto *box = new QWidget(operatArea);
    box->setObjectName(QStringLiteral("verticalLayoutWidget"));
    box->setGeometry(20, 30, 321, 141);
    auto *column = new QVBoxLayout(box);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    pwdicon = new QLabel(box);
    pwdicon->setObjectName(QStringLiteral("pwdicon"));
    pwdicon->setMinimumSize(23, 40);
    pwdicon->setMaximumHeight(40);
    pwdicon->setStyleSheet(QStringLiteral(
        "background: url(:/images/resource/images/loginpwdicon.png) center no-repeat;"));
    row->addWidget(pwdicon);

    lockPassword = new QLineEdit(box);
    lockPassword->setObjectName(QStringLiteral("lockPassword"));
    lockPassword->setFixedHeight(40);
    lockPassword->setMaxLength(20);
    lockPassword->setEchoMode(QLineEdit::Password);
    lockPassword->setCursorMoveStyle(Qt::LogicalMoveStyle);
    lockPassword->setPlaceholderText(QStringLiteral("请输入员工登录密码解锁"));
    // The panel's rounded corners would otherwise bend the underline.
    lockPassword->setStyleSheet(
        QStringLiteral("font-size:16px;background:transparent;border:none;border-radius:0px;"
                       "border-bottom:1px solid #d7d7d7;"));
    row->addWidget(lockPassword);
    column->addLayout(row);

    unlock = new QPushButton(QStringLiteral("解   锁"), box);
    unlock->setObjectName(QStringLiteral("unlock"));
    unlock->setFixedHeight(40);
    // Without focus on click, the caret stays in the password box; the keyboard button does the
    // same.
    unlock->setFocusPolicy(Qt::NoFocus);
    unlock->setCursor(Qt::PointingHandCursor);
    unlock->setStyleSheet(
        QStringLiteral("QPushButton{background:#54ACF0;color:#fff;font-size:18px;border:none;"
                       "border-radius:5px;}\nQPushButton:hover{background:#3885D4;}"));
    column->addWidget(unlock);

    showKeyBoard = new QPushButton(this);
    showKeyBoard->setObjectName(QStringLiteral("showKeyBoard"));
    showKeyBoard->setGeometry(20, 680, 65, 65);
    showKeyBoard->setMinimumSize(60, 60);
    showKeyBoard->setMaximumSize(80, 80);
    showKeyBoard->setFocusPolicy(Qt::NoFocus);
    showKeyBoard->setCursor(Qt::PointingHandCursor);
    showKeyBoard->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;"
                       "image:url(:/images/resource/images/retractNormal.png);}\n"
                       "QPushButton:hover{image:url(:/images/resource/images/retractTouch.png);}"));

    connect(unlock, &QPushButton::clicked, this, &LockScreen::on_unlock_clicked);
    connect(showKeyBoard, &QPushButton::clicked, this, &LockScreen::on_showKeyBoard_clicked);
}

// Only the sheet and the panel follow the new size; the keyboard button keeps its fixed position.
// Without a parent the design size is used.
void LockScreen::fitToCovered()
{
    const QSize size = parentWidget() ? parentWidget()->size() : kDesignSize;
    resize(size);
    coverBg->resize(size);
    operatArea->move(panelPosition(size));
}

void LockScreen::on_unlock_clicked()
{
    // deleteLater leaves the object alive for a while, so a second Enter or click could still
    // arrive after unlocking.
    if (m_unlocked)
        return;
    if (Session::current().isDemoUser) {
        finish();
        return;
    }
    const QString typed = lockPassword->text();
    if (typed.isEmpty()) {
        Common::banner(2, QStringLiteral("请输入登录密码"), this);
    } else if (Session::current().checkPassword(typed)) {
        finish();
        return;
    } else {
        // A wrong password is wiped so that the next attempt starts from an empty box.
        lockPassword->clear();
        Common::banner(2, QStringLiteral("密码错误"), this);
    }
    lockPassword->setFocus();
}

void LockScreen::on_showKeyBoard_clicked()
{
    KeyBoard::showOver(this, showKeyBoard);
}

bool LockScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lockPassword) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                on_unlock_clicked();
        } else if (event->type() == QEvent::ShortcutOverride && !m_unlocked) {
            // Taken as a key press instead, so that no shortcut of the covered window
            // fires while the password is typed.
            event->accept();
        }
    } else if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // A resize event is sent after the geometry has changed, so the parent's size read there
        // is already the new one.
        fitToCovered();
    }
    // Nothing is swallowed: the password box still receives the keys seen here and the parent
    // still handles its resize.
    return false;
}

// Key events arrive accepted, so an empty body consumes them; QWidget's own handler would ignore
// them and let them travel on to the parent.
void LockScreen::keyPressEvent(QKeyEvent *event)
{
    // Taken here and never passed on to the covered window.
    Q_UNUSED(event)
}

bool LockScreen::focusNextPrevChild(bool next)
{
    // Once unlocked the focus goes back to the window as usual.
    if (m_unlocked)
        return QWidget::focusNextPrevChild(next);
    // Tab must not walk the focus out to the controls under the cover.
    lockPassword->setFocus(Qt::TabFocusReason);
    // Tells Qt that the focus move has been dealt with, so it looks no further for a next widget.
    return true;
}

// The flag comes first so that focusNextPrevChild lets the focus leave the cover from here on.
// Deletion is deferred because this runs inside a signal or event of a child widget, which must
// outlive the call.
void LockScreen::finish()
{
    m_unlocked = true;
    detachKeyboard();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
}

// Hides the shared keyboard and removes its parent, so that deleting the cover cannot delete it.
// Calling it again is harmless, as the ancestor test then fails.
void LockScreen::detachKeyboard()
{
    QWidget *kb = KeyBoard::shared();
    // Only when the cover holds it: a keyboard the covered window had adopted stays
    // where it is.
    if (!kb || !isAncestorOf(kb))
        return;
    kb->hide();
    kb->setParent(nullptr);
}
