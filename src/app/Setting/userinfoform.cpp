/*
 * An account page that fills its labels once, from the session login and the local user table, and
 * offers logout, shift hand-over and password change. The constructor builds the widgets first and
 * then sets their texts and decides which actions can be used. A confirmed logout ends in a
 * restart, at once or, while a synchronisation runs, after a timer has seen it end. Two flags
 * guard this: m_restartPending blocks the three actions during the wait, and m_restarted lets the
 * restart through only once.
 */
#include "Setting/userinfoform.h"

#include "Widgets/salescreen.h"
#include "Setting/settingpages.h"
#include "Setting/updatepasswordform.h"
#include "Shift/usershift.h"
#include "systemdatabase.h"

#include "AppProperty.h"
#include "Common.h"
#include "Session.h"
#include "SyncProgress.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

QString buttonLook(const QString &colour)
{
    return QStringLiteral("QPushButton{font:12px \"微软雅黑\";background:#ffffff;border:none;"
                          "border-radius:6px;color:%1;}")
        .arg(colour);
}

// A box with a caption above a value, both centred.
QLabel *addAccountBox(QWidget *parent, const char *box, const QRect &geometry, int radius,
                      const char *caption, const QString &captionText, const char *value)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(box));
    w->setGeometry(geometry);
    w->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the border to the box; without it the two labels
    // inside would be framed as well. Each arg call fills the lowest number still open, so the
    // name must come before the radius.
    w->setStyleSheet(QStringLiteral("#%1{border:1px solid rgba(158,158,158,0.3);"
                                    "border-radius:%2px;background:#ffffff;}")
                         .arg(QLatin1String(box))
                         .arg(radius));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    auto *top = new QLabel(captionText, w);
    top->setObjectName(QLatin1String(caption));
    top->setAlignment(Qt::AlignCenter);
    top->setStyleSheet(
        QStringLiteral("font:12px \"微软雅黑\";color:rgb(100,100,100);background:transparent;"));
    auto *bottom = new QLabel(QStringLiteral("text"), w);
    bottom->setObjectName(QLatin1String(value));
    bottom->setAlignment(Qt::AlignCenter);
    bottom->setStyleSheet(
        QStringLiteral("font:14px \"微软雅黑\";color:rgb(100,100,100);background:transparent;"));
    column->addWidget(top);
    column->addWidget(bottom);
    // Only the value label is handed back, because its text is set later. Box, caption and value
    // are all owned through their Qt parents.
    return bottom;
}

} // namespace

QString employeeAccountOf(const QString &loginUserName)
{
    // split keeps empty parts: "main:" gives two parts and so an empty result, while a name
    // without a colon is one part and comes back whole.
    const QStringList parts = loginUserName.split(QLatin1Char(':'));
    return parts.size() > 1 ? parts.at(1) : loginUserName;
}

UserInfoForm::UserInfoForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
    const UserLoginInfo &user = Session::current().login();

    // The picture is looked up by ContactId. If the file does not exist, the default picture set
    // in buildForm stays.
    const QString logo = AppProperty::HomeDir + QStringLiteral("/assets/") + user.ContactId +
                         QStringLiteral("_logo.png");
    if (QFileInfo::exists(logo))
        lbllogo->setStyleSheet(
            QStringLiteral("border-image:url(%1);border-radius:42px;").arg(logo));

    // The demo user gets fixed texts, and the local user table is not read.
    if (Session::current().isDemoUser) {
        lblUserLoginName->setText(QStringLiteral("演示帐号"));
        lblgonghao->setText(QStringLiteral("1001"));
    } else {
        const auto rows = m_sysDb.query(
            QStringLiteral("select * from  sys_local_user where isroot=1 and is_last_login=1"));
        // first() must not be called on an empty list, and the query finds no row when no root
        // user is marked as the last login.
        if (!rows.isEmpty())
            lblUserLoginName->setText(rows.first().value(QStringLiteral("login_name")));
        lblgonghao->setText(employeeAccountOf(user.UserLoginName));
    }
    lblContactName->setText(user.ContactName);

    const bool chain = ShopSettings::current().isChain();
    const QString colour = chain ? QStringLiteral("#5bd5f2") : QStringLiteral("#2d9aed");
    for (QPushButton *b : {pbLoginOut, pbjiaoban, pb_updatepwd})
        b->setStyleSheet(buttonLook(colour));
    // Has to follow the loop above, which would otherwise paint the grey over. toInt gives 0 for
    // text that is not a number, so an empty state disables the hand-over as well.
    if (user.SOBState.toInt() != 1) {
        pbjiaoban->setEnabled(false);
        pbjiaoban->setStyleSheet(buttonLook(QStringLiteral("#d7d7d7")));
    }
    if (Session::current().isDemoUser)
        pb_updatepwd->hide();
}

void UserInfoForm::buildForm()
{
    setObjectName(QStringLiteral("UserInfoForm"));
    AccountWidget = new QWidget(this);
    AccountWidget->setObjectName(QStringLiteral("AccountWidget"));
    AccountWidget->setGeometry(0, 0, 675, 350);
    AccountWidget->setAttribute(Qt::WA_StyledBackground);
    AccountWidget->setStyleSheet(QStringLiteral("#AccountWidget{background:#ffffff;}"));

    lbllogo = new QLabel(AccountWidget);
    lbllogo->setObjectName(QStringLiteral("lbllogo"));
    // Centred in the 675 pixels of the panel: (675 - 107) / 2 = 284. The name below leaves 144 on
    // each side: 144 + 387 + 144 = 675.
    lbllogo->setGeometry(284, 30, 107, 107);
    lbllogo->setStyleSheet(
        QStringLiteral("border-image:url(:/images/resource/images/default.png);"));

    lblContactName = new QLabel(AccountWidget);
    lblContactName->setObjectName(QStringLiteral("lblContactName"));
    lblContactName->setGeometry(144, 150, 387, 30);
    lblContactName->setFixedHeight(30);
    lblContactName->setAlignment(Qt::AlignCenter);
    lblContactName->setStyleSheet(QStringLiteral(
        "font-size:24px;font-family:\"微软雅黑\";font-weight:400;color:rgb(100,100,100);"));

    lblUserLoginName = addAccountBox(AccountWidget, "widget_3", QRect(110, 200, 211, 60), 5,
                                     "label", QStringLiteral("主帐号"), "lblUserLoginName");
    lblgonghao = addAccountBox(AccountWidget, "widget_4", QRect(350, 200, 211, 61), 6, "label_2",
                               QStringLiteral("员工帐号"), "lblgonghao");
    lblgonghao->clear();

    // The slot comes as a member function pointer, so a slot that does not exist or does not fit
    // fails to compile instead of failing at run time.
    const auto button = [this](const char *name, const QString &text, const QRect &geometry,
                               void (UserInfoForm::*slot)()) {
        auto *b = new QPushButton(text, AccountWidget);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    pbLoginOut = button("pbLoginOut", QStringLiteral("注销帐号"), QRect(185, 270, 60, 20),
                        &UserInfoForm::on_pbLoginOut_clicked);
    pbjiaoban = button("pbjiaoban", QStringLiteral("交班"), QRect(390, 270, 41, 20),
                       &UserInfoForm::on_pbjiaoban_clicked);
    pb_updatepwd = button("pb_updatepwd", QStringLiteral("更改员工密码"), QRect(440, 270, 101, 20),
                          &UserInfoForm::on_pb_updatepwd_clicked);
}

void UserInfoForm::on_pbjiaoban_clicked()
{
    // A logout is waiting for its restart, and the hand-over would bring a second one.
    if (m_restartPending)
        return;
    // The hand-over ends in a restart: it takes the sale screen's checks, so a bill
    // with lines is never lost to it.
    QWidget *backdrop = settingsAncestor(this, 3);
    // Where a sale screen is found, mayHandOver alone decides and the permission is not asked
    // here. Without one, the Sale permission decides, and a refusal is shown as a banner.
    if (SaleScreen *sale = SaleScreen::of(this)) {
        if (!sale->mayHandOver())
            return;
    } else if (!Session::current().can(Session::Perm::Sale)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), backdrop);
        return;
    }
    auto *shift = new UserShift(QStringLiteral("1"), backdrop);
    // The page keeps no pointer to the hand-over; this signal is how it learns of the end. Qt
    // drops the connection by itself if either side is destroyed first.
    connect(shift, &UserShift::sign_closeEvent, this, &UserInfoForm::shiftClose);
    shift->show();
    shift->raise();
    shift->setFocus(Qt::OtherFocusReason);
}

void UserInfoForm::shiftClose()
{
    qDebug() << "交班页面关闭";
    // The hand-over had taken the focus, so the page takes it back for the keyboard.
    setFocus(Qt::OtherFocusReason);
}

void UserInfoForm::on_pb_updatepwd_clicked()
{
    if (m_restartPending)
        return;
    auto *dialog = new UpdatePasswordForm(settingsAncestor(this, 2));
    // The button is also the context object: if it is destroyed before the dialog, the connection
    // goes with it and the captured pointer is never used.
    connect(dialog, &UpdatePasswordForm::closedWithCross, pb_updatepwd,
            [button = pb_updatepwd] { button->setFocus(Qt::OtherFocusReason); });
    // The focus comes after show, since a hidden widget cannot take it yet. focusOldPassword is
    // last, so the cursor ends in the entry and not on the dialog.
    dialog->show();
    dialog->raise();
    dialog->setFocus(Qt::OtherFocusReason);
    dialog->focusOldPassword();
}

void UserInfoForm::on_pbLoginOut_clicked()
{
    // restartOnce sets m_restartPending back to false, so m_restarted must be asked too, or a late
    // click could run the logout again.
    if (m_restartPending || m_restarted)
        return;
    if (SaleScreen::refuseWhileBillOpenBelow(this))
        return;
    // Only 1 counts as a yes. Any other answer leaves the login as it is and gives the focus to
    // the parent.
    if (Common::confirm(QStringLiteral("您确认要注销当前账户吗?"), this) != 1) {
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stands before the branch on the synchronisation, so that the immediate and the delayed
    // restart both find it done.
    SystemDatabase::clearLastLogin();
    const UserLoginInfo &user = Session::current().login();
    Common::insertLogo(QStringLiteral("1"), QStringLiteral("注销退出"), user.ContactId,
                       user.ContactName, QString());
    if (SyncProgress::current().isRunning()) {
        // One restart, after the synchronisation: nothing on the page starts another.
        m_restartPending = true;
        for (QPushButton *b : {pbLoginOut, pbjiaoban, pb_updatepwd})
            b->setEnabled(false);
        m_syncPoll = new ClockTimer(this);
        // Created only here, and the guard at the top keeps a second click from making another.
        // The page owns the timer.
        m_syncPoll->setObjectName(QStringLiteral("syncPoll"));
        connect(m_syncPoll, &ClockTimer::timeout, this, &UserInfoForm::slot_dataSynchronousOver);
        m_syncPoll->start(500);
        return;
    }
    restartOnce();
}

void UserInfoForm::slot_dataSynchronousOver()
{
    if (SyncProgress::current().isRunning())
        return;
    m_syncPoll->stop();
    restartOnce();
}

void UserInfoForm::restartOnce()
{
    if (m_restarted)
        return;
    // Set before the restart is asked for, so that a call arriving in the meantime is turned away.
    m_restarted = true;
    m_restartPending = false;
    Restart::restart();
    qDebug() << "注销成功";
}
