/*
 * A password dialog laid over its parent: the constructor builds the panel, centres it in the
 * covered area and watches the keys of its entries and buttons. OK or Enter runs both entries
 * through PasswordChange::check; a problem shows a banner and sends the focus to the entry at
 * fault, otherwise the trimmed values go to PasswordChange::send. Only an accepted change is
 * copied into the session and closes the dialog; after a failure it stays open with the input
 * kept. Each way of closing hides the widget and leaves its deletion to the event loop, so the
 * opener frees nothing.
 */
#include "Setting/updatepasswordform.h"

#include "Setting/passwordchange.h"
#include "Setting/settingpages.h"

#include "Common.h"
#include "HttpClient.h"
#include "PopupKit.h"
#include "Session.h"
#include "Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

namespace {

QString eyeLook(bool hidden)
{
    return QStringLiteral("QPushButton{border:none;background:transparent;"
                          "image:url(:/images/resource/images/%1);"
                          "image-position:center;}")
        .arg(hidden ? QStringLiteral("view.png") : QStringLiteral("view2.png"));
}

} // namespace

// buildForm has to come first: the members are null until it has run, and the lines after it size,
// move and watch them.
UpdatePasswordForm::UpdatePasswordForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
    const QSize area = Popup::coveredArea(this, QSize(675, 500));
    resize(area);
    mainForm->resize(area);
    Theme::castPanelShadow(content_area);
    content_area->move(Popup::centred(area, content_area->size()));
    // The casts give the braced list one element type; entries and buttons mixed would not
    // compile.
    for (QWidget *watched :
         {static_cast<QWidget *>(lineE_oldpwd), static_cast<QWidget *>(lineE_newpwd),
          static_cast<QWidget *>(pb_OK), static_cast<QWidget *>(pb_Cancel)})
        watched->installEventFilter(this);
}

void UpdatePasswordForm::buildForm()
{
    setObjectName(QStringLiteral("UpdatePasswordForm"));
    setFocusPolicy(Qt::StrongFocus);
    mainForm = Popup::layer(this, "mainForm", QString());

    content_area = new QWidget(mainForm);
    content_area->setObjectName(QStringLiteral("content_area"));
    content_area->setFixedSize(371, 251);

    const QString band = QStringLiteral("#0087ef");
    QWidget *title = Popup::titleBand(content_area, "widget", QRect(0, 0, 371, 45), band, 6);
    Popup::title(title, "label", QStringLiteral("更改密码"))->setGeometry(15, 13, 91, 16);
    pbclose = Popup::closeButton(title, "pbclose", QRect(332, 7, 31, 31), band);
    connect(pbclose, &QPushButton::clicked, this, &UpdatePasswordForm::on_pbclose_clicked);

    auto *body = new QWidget(content_area);
    body->setObjectName(QStringLiteral("widget_2"));
    // The 45 pixels of the title band and these 206 fill the 251 pixels of content_area exactly.
    body->setGeometry(0, 45, 371, 206);
    body->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white ground and the round corners to this widget. The QLabel and
    // QLineEdit rules have no id, so they reach the labels and entries created under it further
    // down.
    body->setStyleSheet(QStringLiteral(
        "#widget_2{background:#ffffff;border-bottom-left-radius:6px;"
        "border-bottom-right-radius:6px;}"
        "QLabel{font:14px \"微软雅黑\";color:rgb(100,100,100);}"
        "QLineEdit{min-width:200px;height:22px;border:1px solid #d7d7d7;border-radius:4px;"
        "padding:2px 4px;font:14px \"微软雅黑\";}"));

    auto *grid = new QWidget(body);
    grid->setObjectName(QStringLiteral("gridLayoutWidget"));
    grid->setGeometry(10, 10, 351, 181);
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(10, 16, 10, 16);
    gridLayout->setVerticalSpacing(14);

    // Builds one row: label, entry and eye in columns 0 to 2. The new widgets go back through the
    // double pointers straight into the members, where the slots find them. An entry takes at most
    // 20 characters. The eye takes no focus, so a click on it leaves the cursor in the entry and
    // Tab passes it by.
    const auto entryRow = [this, grid, gridLayout](int row, const QString &label,
                                                   const char *entryName, const char *eyeName,
                                                   QLineEdit **entry, QPushButton **eye) {
        auto *l = new QLabel(label, grid);
        l->setMinimumWidth(60);
        gridLayout->addWidget(l, row, 0);
        *entry = new QLineEdit(grid);
        (*entry)->setObjectName(QLatin1String(entryName));
        (*entry)->setMaxLength(20);
        (*entry)->setMinimumWidth(200);
        gridLayout->addWidget(*entry, row, 1);
        *eye = new QPushButton(grid);
        (*eye)->setObjectName(QLatin1String(eyeName));
        (*eye)->setMinimumSize(30, 30);
        (*eye)->setFocusPolicy(Qt::NoFocus);
        (*eye)->setCursor(Qt::PointingHandCursor);
        gridLayout->addWidget(*eye, row, 2);
        // Must agree with the starting values of m_oldHidden and m_newHidden, both true; otherwise
        // the first click on an eye would change nothing on the screen.
        setHidden(*entry, *eye, true);
    };
    entryRow(0, QStringLiteral("原密码"), "lineE_oldpwd", "pb_hideoldpwd", &lineE_oldpwd,
             &pb_hideoldpwd);
    entryRow(1, QStringLiteral("新密码"), "lineE_newpwd", "pb_hidenewpwd", &lineE_newpwd,
             &pb_hidenewpwd);
    connect(pb_hideoldpwd, &QPushButton::clicked, this,
            &UpdatePasswordForm::on_pb_hideoldpwd_clicked);
    connect(pb_hidenewpwd, &QPushButton::clicked, this,
            &UpdatePasswordForm::on_pb_hidenewpwd_clicked);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(20);
    pb_OK = new QPushButton(QStringLiteral("确定"), grid);
    pb_OK->setObjectName(QStringLiteral("pb_OK"));
    pb_Cancel = new QPushButton(QStringLiteral("取消"), grid);
    pb_Cancel->setObjectName(QStringLiteral("pb_Cancel"));
    for (QPushButton *b : {pb_OK, pb_Cancel}) {
        b->setFixedSize(90, 32);
        b->setCursor(Qt::PointingHandCursor);
    }
    pb_OK->setStyleSheet(
        QStringLiteral("#pb_OK{background:#4fa4ea;color:#ffffff;border:none;border-radius:4px;"
                       "font:14px \"微软雅黑\";}#pb_OK:hover{background:#327cc9;}"
                       "#pb_OK:focus{border:1px solid #327cc9;}"));
    pb_Cancel->setStyleSheet(QStringLiteral(
        "#pb_Cancel{background:#eee;color:rgb(100,100,100);border:none;border-radius:4px;"
        "font:14px \"微软雅黑\";}#pb_Cancel:hover{background:#ddd;}"
        "#pb_Cancel:focus{border:1px solid #b0b0b0;}"));
    connect(pb_OK, &QPushButton::clicked, this, &UpdatePasswordForm::on_pb_OK_clicked);
    connect(pb_Cancel, &QPushButton::clicked, this, &UpdatePasswordForm::on_pb_Cancel_clicked);
    row->addStretch();
    row->addWidget(pb_OK);
    row->addWidget(pb_Cancel);
    row->addStretch();
    // Row 2 spans all three columns, and the stretches at both ends of the row then hold the two
    // fixed-size buttons in the middle of the form.
    gridLayout->addLayout(row, 2, 0, 1, 3);

    // Tab goes old password, new password, OK, Cancel. The step from Cancel back to the old
    // password is made in eventFilter.
    setTabOrder(lineE_oldpwd, lineE_newpwd);
    setTabOrder(lineE_newpwd, pb_OK);
    setTabOrder(pb_OK, pb_Cancel);
}

// Changes echo mode and picture together, so that the eye cannot disagree with the entry. The
// flags are left alone: a slot flips its flag first and passes the new value.
void UpdatePasswordForm::setHidden(QLineEdit *entry, QPushButton *eye, bool hidden)
{
    entry->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye->setStyleSheet(eyeLook(hidden));
}

void UpdatePasswordForm::on_pb_hideoldpwd_clicked()
{
    // From the starting value true, the first click stores false: the text becomes readable and
    // the eye changes to view2.png. The next click turns both back.
    m_oldHidden = !m_oldHidden;
    setHidden(lineE_oldpwd, pb_hideoldpwd, m_oldHidden);
}

void UpdatePasswordForm::on_pb_hidenewpwd_clicked()
{
    m_newHidden = !m_newHidden;
    setHidden(lineE_newpwd, pb_hidenewpwd, m_newHidden);
}

// The opener calls this after its setFocus on the dialog itself; the later call decides where the
// typed keys go.
void UpdatePasswordForm::focusOldPassword()
{
    lineE_oldpwd->setFocus(Qt::OtherFocusReason);
}

// The parent for the banners, looked up at each call instead of being kept in a member.
QWidget *UpdatePasswordForm::saleScreen()
{
    return settingsAncestor(this, 4);
}

void UpdatePasswordForm::on_pb_OK_clicked()
{
    const PasswordChange::Problem problem =
        PasswordChange::check(lineE_oldpwd->text(), lineE_newpwd->text());
    // A check value of 0 means no problem. Otherwise nothing is sent, and onOldEntry tells which
    // of the two entries has to be corrected.
    if (problem.check != 0) {
        Common::banner(2, problem.text, saleScreen());
        (problem.onOldEntry ? lineE_oldpwd : lineE_newpwd)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Blanks at both ends are cut here, so " abc1 " is sent, and later kept in the session, as
    // "abc1".
    UpdatePassword(lineE_oldpwd->text().trimmed(), lineE_newpwd->text().trimmed());
}

void UpdatePasswordForm::UpdatePassword(const QString &oldPwd, const QString &newPwd)
{
    const PasswordChange::Outcome outcome = PasswordChange::send(oldPwd, newPwd);
    // Asked before ok, because the two failures are reported differently: a failed connection
    // gives an alert with a fixed text and a line in the log, a refusal gives a banner with the
    // message of the outcome.
    if (!outcome.transport) {
        Common::alert(QStringLiteral("网络异常！无法执行密码修改操作，请确认联网状态稍后重试！"),
                      this);
        qDebug().noquote() << "密码修改中网络异常 原因 " << HttpClient::strErrors();
        return;
    }
    if (!outcome.ok) {
        Common::banner(3, outcome.message, saleScreen());
        return;
    }
    // Stored only after the change went through. Done earlier, a refused change would leave the
    // session with a password that is not valid.
    Session::current().setPassword(newPwd);
    Common::banner(1, QStringLiteral("密码更改成功"), saleScreen());
    hide();
    // This can run inside the clicked signal of a child button. Deleting at once would destroy the
    // button while it is still emitting.
    deleteLater();
}

// Closes without closedWithCross, so the opener's focus handler does not run on this path.
void UpdatePasswordForm::on_pb_Cancel_clicked()
{
    hide();
    deleteLater();
}

// Also reached by Escape, and by Enter while Cancel has the focus. The signal goes out first, so
// the opener can take the focus before the dialog is hidden.
void UpdatePasswordForm::on_pbclose_clicked()
{
    emit closedWithCross();
    hide();
    deleteLater();
}

bool UpdatePasswordForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pb_Cancel && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // The focus goes round inside the dialog, never out to the settings window.
        lineE_oldpwd->setFocus(Qt::TabFocusReason);
        // Swallows the key; passed on, the same Tab would move the focus a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused child leaves over, such as Enter from an entry. The base class is
// not called, since it would ignore the event and so let it travel on to the parent.
void UpdatePasswordForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        on_pbclose_clicked();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (pb_Cancel->hasFocus())
            on_pbclose_clicked();
        else
            on_pb_OK_clicked();
        break;
    default:
        // Keys stay with the dialog: Up and Down would change the settings page below.
        break;
    }
}
