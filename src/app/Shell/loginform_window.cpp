// The login window itself: form, look by edition and login type, input checks, keys,
// dragging, the keyboard hooks, the remembered account name, demo login, logout, close.

#include "LoginForm.h"

#include "Widgets/formparts.h"
#include "Widgets/windowdrag.h"
#include "loginpictures.h"
#include "mainhandover.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Logics.h"
#include "Session.h"
#include "Sqlite.h"
#include "SyncProgress.h"
#include "Theme.h"
#include "Validator.h"
#include "Widgets/keyboard.h"
#include "clock.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTimer>
#include <QtDebug>

namespace {

// Each style replaces the field's whole own style sheet, so both strings must carry every property
// the field needs. The font names are not ASCII, so users of these strings go through
// QString::fromUtf8.
const char *const kNormalInputStyle =
    "font-size:14px;border:none;border-bottom:1px solid #d7d7d7;padding-left:5px;"
    "background:transparent;font-family:'微软雅黑','宋体';";
const char *const kWrongInputStyle =
    "font-size:14px;border:none;border-bottom:1px solid #F00;color:#F00;"
    "background:transparent;font-family:'微软雅黑','宋体';";

// The object name is what the "#name" selectors of the style sheets match, so renaming a button
// drops its look. The rectangle is in the parent's coordinates, and the parent owns the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &r)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// readStart() runs as an argument, before the QWidget base or any member exists, so it must not
// touch this object. Whatever it has to tell the user waits in Start until the window can be the
// parent of a message.
LoginForm::LoginForm(int syncFailed, QWidget *parent) : LoginForm(syncFailed, readStart(), parent)
{
}

LoginForm::LoginForm(int syncFailed, const Start &start, QWidget *parent) : QWidget(parent)
{
    // The widgets come first because the steps below write to them. The login type must be known
    // before setupWindow(), which chooses texts and visibility by it, and the remembered name must
    // be filled in before that too, since it decides the first focus.
    setupForm();
    m_isLogining = false;
    m_loginType = 1;

    // If this stayed set, openMainWindow() would take the next session for a demo one and skip
    // fetching the employee's print settings.
    Session::current().isDemoUser = false;
    m_syncFailed = syncFailed;

    m_versionLogic = new GetVersionLogic(this);

    m_loginType = login_type_detect(start);
    if (m_loginType == 1)
        userName->setText(readBossNameFromFile());

    setupWindow();
    connectSignals();
    // Nothing of the first picture of the window waits for these: old files are tidied
    // and the start is recorded once the window is up.
    afterFirstPicture([this] {
        cleanOldFiles();
        requestHostInfo();
    });
    // Fallback for a window that gets no paint event within two seconds. If the painting came
    // first, the list is already empty and this call does nothing.
    Clock::singleShot(2000, this, [this] { runAfterFirstPicture(); });

    Clock::singleShot(300, this, [this] { loadVersion(); });
    Clock::singleShot(300, this, [this] { loadLoginMsg(); });
    qDebug() << "登录界面加载成功";
}

// Qt deletes the children of a destroyed widget, so a keyboard still parented here would go with
// the window. The parent check leaves it alone when another window has already adopted it, or when
// closeForHandOver() has released it.
LoginForm::~LoginForm()
{
    // The keyboard outlives every window.
    KeyBoard *kb = KeyBoard::shared();
    if (kb && kb->parentWidget() == this) {
        kb->hide();
        kb->setParent(nullptr);
    }
}

// Before the first picture the work only waits in the list. Afterwards a zero timer drains the
// list, so the work runs from the event loop and not inside the caller.
void LoginForm::afterFirstPicture(std::function<void()> work)
{
    m_afterFirstPicture.push_back(std::move(work));
    if (m_pictureShown)
        QTimer::singleShot(0, this, &LoginForm::runAfterFirstPicture);
}

// The picture is painted on the form itself, scaled to the rectangle of switch_list, which is the
// area below the title band. Several paints before the timer fires queue several runs, and the
// later ones find an empty list.
void LoginForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.drawImage(switch_list->geometry(),
                m_chainBackground ? LoginPictures::chainBackground() : LoginPictures::background());
    // Queued: the work starts once this picture is on the screen.
    if (!m_pictureShown)
        QTimer::singleShot(0, this, &LoginForm::runAfterFirstPicture);
}

// The list is swapped out before the loop because a piece of work may call afterFirstPicture()
// itself, and adding to the vector being walked would invalidate the iterators. Work runs in the
// order it was added: the window icon from setupWindow() comes before the file tidying.
void LoginForm::runAfterFirstPicture()
{
    m_pictureShown = true;
    std::vector<std::function<void()>> work;
    work.swap(m_afterFirstPicture);
    for (const std::function<void()> &w : work)
        w();
}

// Builds all widgets at fixed places for a 1024x768 window, with the looks of the single-store
// account login; setupWindow() then changes what differs. Later siblings lie above earlier ones,
// so the background widgets must be made before the fields and buttons drawn over them.
void LoginForm::setupForm()
{
    setObjectName(QStringLiteral("LoginForm"));
    resize(1024, 768);
    setFont(QFont(QStringLiteral("微软雅黑")));

    // Covers everything below the title band (100 + 668 = 768). It takes no focus, so a click on
    // the background leaves the cursor in the input field, and the arrow undoes the hand set by
    // makeButton().
    switch_list = makeButton(this, "switch_list", QString(), QRect(0, 100, 1024, 668));
    switch_list->setCursor(Qt::ArrowCursor);
    switch_list->setFocusPolicy(Qt::NoFocus);

    topwidget = new QWidget(this);
    topwidget->setObjectName(QStringLiteral("topwidget"));
    topwidget->setGeometry(0, 0, 1024, 100);
    topwidget->setAttribute(Qt::WA_StyledBackground);
    titlelabel = formparts::placed(topwidget, "titlelabel", QRect(30, 20, 240, 60));
    titlelabel->setPixmap(
        Common::picture(QStringLiteral(":/images/resource/images/loginLOGO.png")));
    closebtn = makeButton(topwidget, "closebtn", QString(), QRect(973, 34, 31, 31));
    closebtn->setFocusPolicy(Qt::NoFocus);
    closebtn->setToolTip(QStringLiteral("关闭"));

    loginbgwidget = new QWidget(this);
    loginbgwidget->setObjectName(QStringLiteral("loginbgwidget"));
    loginbgwidget->setGeometry(292, 110, 440, 332);
    loginbgwidget->setAttribute(Qt::WA_StyledBackground);

    lbllogintitle = formparts::placed(this, "lbllogintitle", QRect(340, 128, 361, 30),
                                      QStringLiteral("帐号登录"));
    lblicon = formparts::placed(this, "lblicon", QRect(340, 168, 44, 44));
    lblcontactname = formparts::placed(this, "lblcontactname", QRect(394, 168, 240, 44),
                                       QStringLiteral("商户名称"));
    btnLoginOut = makeButton(this, "btnLoginOut", QStringLiteral("注销"), QRect(645, 176, 56, 28));

    usericon = formparts::placed(this, "usericon", QRect(340, 229, 22, 22));
    usericon->setPixmap(
        Common::picture(QStringLiteral(":/images/resource/images/loginusericon.png")));
    userName = new QLineEdit(this);
    userName->setObjectName(QStringLiteral("userName"));
    userName->setGeometry(370, 220, 331, 40);
    userName->setMaxLength(100);
    userName->setStyleSheet(QString::fromUtf8(kNormalInputStyle));

    pwdicon = formparts::placed(this, "pwdicon", QRect(340, 281, 22, 22));
    pwdicon->setPixmap(
        Common::picture(QStringLiteral(":/images/resource/images/loginpwdicon.png")));
    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("password"));
    password->setGeometry(370, 272, 331, 40);
    password->setMaxLength(100);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("填写密码"));
    password->setStyleSheet(QString::fromUtf8(kNormalInputStyle));

    resetPwd = makeButton(this, "resetPwd", QStringLiteral("忘记密码?"), QRect(340, 318, 90, 26));
    reg_btn =
        makeButton(this, "reg_btn", QStringLiteral("没有账号?立即注册"), QRect(561, 318, 140, 26));
    // Shares its rectangle with resetPwd, so only one of the two may be visible; setupWindow()
    // hides the other according to the login type.
    pbFirstLogin =
        makeButton(this, "pbFirstLogin", QStringLiteral("首次登录?"), QRect(340, 318, 90, 26));

    demo_btn = makeButton(this, "demo_btn", QStringLiteral("演示帐号"), QRect(340, 350, 100, 41));
    login_btn = makeButton(this, "login_btn", QStringLiteral("登   录"), QRect(460, 350, 241, 41));

    showKeyBoard = makeButton(this, "showKeyBoard", QString(), QRect(944, 688, 65, 65));
    showKeyBoard->setFocusPolicy(Qt::NoFocus);
    showKeyBoard->setToolTip(QStringLiteral("显示键盘"));

    setTabOrder(userName, password);
    setTabOrder(password, resetPwd);
    setTabOrder(resetPwd, reg_btn);
    setTabOrder(reg_btn, lblcontactname);
    setTabOrder(lblcontactname, btnLoginOut);
    setTabOrder(btnLoginOut, demo_btn);
    setTabOrder(demo_btn, login_btn);
}

// Needs m_loginType and, for an employee login, m_contactId and m_contactName from
// login_type_detect(). The edition's look is applied first, then the changes for the login type,
// which may replace an edition picture such as the user icon.
void LoginForm::setupWindow()
{
    const bool chain = ShopSettings::current().isChain();
    const QString img = QStringLiteral(":/images/resource/images/");
    if (chain) {
        topwidget->setStyleSheet(
            QStringLiteral("#topwidget{background:%1}").arg(Theme::current().primary));
        titlelabel->setPixmap(Common::picture(img + QStringLiteral("chain/chainLOGO.png")));
        m_chainBackground = true;
        pwdicon->setPixmap(Common::picture(img + QStringLiteral("chain/Cpwdico.png")));
        usericon->setPixmap(Common::picture(img + QStringLiteral("chain/Cuserico.png")));
        const QString link = QStringLiteral("color:#5bd5f2;border:none;background:transparent;");
        pbFirstLogin->setStyleSheet(link);
        resetPwd->setStyleSheet(link);
        reg_btn->setStyleSheet(link);
        btnLoginOut->setStyleSheet(
            QStringLiteral("#btnLoginOut{border:1px solid #5bd5f2;border-radius:6px;"
                           "color:#5bd5f2;background:transparent;}"
                           "#btnLoginOut:hover{border-color:#54bcd5;color:#54bcd5;}"));
    }

    setWindowTitle(AppProperty::AppTitle);
    // The frameless window moves by its top band.
    WindowDrag::install(this, 100);

    // The window starts fully transparent and becomes opaque in half a second. The animation frees
    // itself when it stops; the window as its parent covers the case of closing earlier.
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(500);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);

    // With a customer display attached the login belongs on the cashier's screen.
    const QRect screen = ScreenInfo::geometry(0);
    // Centres the window: on a 1920x1080 screen it goes to (448, 156). With no valid screen
    // rectangle the position is left to the window system.
    if (screen.isValid())
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

    // The icon is the window manager's, not part of the window's picture: making it
    // wakes the icon-engine and image-format plugins, which the first picture does not
    // wait for.
    afterFirstPicture([this] { setWindowIcon(QIcon(AppProperty::AppIcon)); });
    // Changing the window flags hides a widget in Qt, so this has to happen before the window is
    // shown, which openLoginWindow() does after construction.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    if (m_loginType == 2) {
        pbFirstLogin->show();
        lbllogintitle->setText(QStringLiteral("员工登录"));
        if (chain) {
            usericon->setPixmap(Common::picture(img + QStringLiteral("chain/Cworkerico.png")));
        } else {
            usericon->setPixmap(Common::picture(img + QStringLiteral("loginusericon.png")));
        }
        loginbgwidget->setStyleSheet(
            QStringLiteral("#loginbgwidget{border:none;border-image:url(") + img +
            QStringLiteral("userloginareabg.png);}"));
        demo_btn->hide();
        resetPwd->hide();
        reg_btn->hide();
        // With the demo button hidden, the login button takes over its place: 340 + 361 = 701, the
        // same right edge as before (460 + 241).
        login_btn->setGeometry(340, 350, 361, 41);
        lblcontactname->setText(m_contactName);
        userName->setPlaceholderText(QStringLiteral("填写工号"));
        userName->setMaxLength(4);
        const QString logo = AppProperty::HomeDir + QStringLiteral("/assets/") + m_contactId +
                             QStringLiteral("_logo.png");
        // The id becomes part of a file name, so it is checked before the disk is asked. An id
        // "1024" looks for assets/1024_logo.png; an empty id, or one with a slash or a dot, gets
        // the default logo.
        if (isSafeFileId(m_contactId) && QFileInfo::exists(logo))
            showMerchantLogo(logo);
        else
            showMerchantLogo(QStringLiteral(":/skin/login/default.png"));
    } else {
        pbFirstLogin->hide();
        lblicon->hide();
        lblcontactname->hide();
        btnLoginOut->hide();
        userName->setPlaceholderText(QStringLiteral("填写帐号"));
    }

    loadStyleSheet(styleSheetPath());

    // A remembered account name leaves only the password to type. An employee login starts with an
    // empty number, so the focus goes there.
    if (!userName->text().isEmpty())
        password->setFocus();
    else
        userName->setFocus();

    // openLoginWindow() shows the keyboard together with the window, so the button that brings it
    // back is not needed at first.
    showKeyBoard->hide();
}

QString LoginForm::styleSheetPath()
{
    return ShopSettings::current().isChain()
               ? QStringLiteral(":/chainres/resource/chainres/C_login.qss")
               : QStringLiteral(":/free/resource/freeres/F_login.qss");
}

// A missing style sheet is treated as fatal: the user is told and the program quits. The return
// after that keeps an unread sheet from being applied.
bool LoginForm::loadStyleSheet(const QString &resourcePath)
{
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(resourcePath, &ok);
    if (!ok) {
        Common::alert(QStringLiteral("登录界面样式表载入失败，软件关闭"), this);
        Restart::quit();
        return false;
    }
    setStyleSheet(sheet);
    return true;
}

// Called after the remembered name is filled in, so that filling it does not run the text
// handlers. The on_..._clicked slots are connected by hand; adding
// QMetaObject::connectSlotsByName() would make them run twice for each click.
void LoginForm::connectSignals()
{
    connect(login_btn, &QPushButton::clicked, this, &LoginForm::login);
    connect(resetPwd, &QPushButton::clicked, this, &LoginForm::openGetPwd);
    connect(reg_btn, &QPushButton::clicked, this, &LoginForm::openReg);
    connect(userName, &QLineEdit::textChanged, this, &LoginForm::userNameTextChanged);
    connect(password, &QLineEdit::textChanged, this, &LoginForm::passwordTextChanged);
    // Connected by signature text, which is resolved only at run time: renaming the slot still
    // compiles and leaves a dead button with a warning in the log.
    connect(closebtn, SIGNAL(clicked()), this, SLOT(closeEvent()));
    connect(m_versionLogic, &GetVersionLogic::checkVersionResult, this,
            &LoginForm::checkVersionResult1);
    userName->installEventFilter(this);
    password->installEventFilter(this);
    connect(showKeyBoard, &QPushButton::clicked, this, &LoginForm::on_showKeyBoard_clicked);
    connect(btnLoginOut, &QPushButton::clicked, this, &LoginForm::on_btnLoginOut_clicked);
    connect(demo_btn, &QPushButton::clicked, this, &LoginForm::on_demo_btn_clicked);
    connect(pbFirstLogin, &QPushButton::clicked, this, &LoginForm::on_pbFirstLogin_clicked);
}

bool LoginForm::isSafeFileId(const QString &id)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return re.match(id).hasMatch();
}

// ------------------------------------------------------------------ input

void LoginForm::setInputWrong(QLineEdit *edit)
{
    edit->setStyleSheet(QString::fromUtf8(kWrongInputStyle));
}

void LoginForm::setInputNormal(QLineEdit *edit)
{
    edit->setStyleSheet(QString::fromUtf8(kNormalInputStyle));
}

// Checks the account first, then the password, and stops at the first failure, so one tip shows at
// a time. The field marked red returns to normal when its text is changed.
bool LoginForm::validateInput()
{
    const QString label = m_loginType == 2 ? QStringLiteral("员工工号") : QStringLiteral("帐号");
    const QString account = userName->text().trimmed();
    if (account.isEmpty()) {
        Validator::ShowTips(userName, label + QStringLiteral("不允许为空"));
        setInputWrong(userName);
        return false;
    }
    // Both the ASCII colon and the full-width colon U+FF1A, which Chinese input methods produce,
    // are refused, so "12:34" fails in either spelling.
    if (account.contains(QLatin1Char(':')) || account.contains(QChar(0xFF1A))) {
        Validator::ShowTips(userName, label + QStringLiteral("格式不正确"));
        setInputWrong(userName);
        return false;
    }
    if (password->text().trimmed().isEmpty()) {
        Validator::ShowTips(password, QStringLiteral("密码不允许为空！"));
        setInputWrong(password);
        return false;
    }
    // The emptiness test above trims, but this one takes the password as typed: "ab" with four
    // spaces after it has six characters and fits the pattern, while six spaces alone were already
    // refused as empty.
    if (!Validator::Validating(password->text(), QStringLiteral("^.{6,20}$"))) {
        Validator::ShowTips(password, QStringLiteral("密码必须为6-20位字符！"));
        setInputWrong(password);
        return false;
    }
    return true;
}

// A password belongs to the name it was typed for, so any edit of the name clears it. Emptying the
// name does not remove a red mark; typing something does.
void LoginForm::userNameTextChanged(const QString &text)
{
    if (!text.isEmpty())
        setInputNormal(userName);
    password->clear();
}

void LoginForm::passwordTextChanged(const QString &)
{
    setInputNormal(password);
}

// ------------------------------------------------------------------ keys and mouse

void LoginForm::keyPressEvent(QKeyEvent *event)
{
    // Input fields, and push buttons outside a dialog, pass Return and keypad Enter up to the
    // form, so one handler decides by focus. With the focus in an input field or on the login
    // button, the key logs in.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget *focus = focusWidget();
    if (focus == btnLoginOut)
        on_btnLoginOut_clicked();
    else if (focus == resetPwd)
        openGetPwd();
    else if (focus == reg_btn)
        openReg();
    else if (focus == demo_btn)
        on_demo_btn_clicked();
    else
        login();
}

bool LoginForm::eventFilter(QObject *watched, QEvent *event)
{
    // A click into either field brings up the on-screen keyboard. The event is passed on rather
    // than swallowed, so the click still places the cursor.
    if ((watched == userName || watched == password) && event->type() == QEvent::MouseButtonPress)
        showKeyboard();
    return QWidget::eventFilter(watched, event);
}

void LoginForm::showKeyboard()
{
    if (KeyBoard *kb = KeyBoard::shared()) {
        // The one keyboard is shared between windows and may still belong to another, so it is
        // taken over first. Reparenting hides a widget, hence show() afterwards; raise() puts it
        // above the form's other children.
        if (kb->parentWidget() != this)
            adoptKeyboard(kb);
        kb->show();
        kb->raise();
    }
    showKeyBoard->hide();
}

// The keyboard sits below the login panel, which ends at 110 + 332 = 442, and reaches down to 450
// + 315 = 765 of the 768 pixels. It is hidden after the change of parent, so the caller must show
// it.
void LoginForm::adoptKeyboard(KeyBoard *kb)
{
    kb->setParent(this);
    kb->setGeometry(3, 450, 1024, 315);
    kb->setOpener(showKeyBoard);
}

// ------------------------------------------------------------------ buttons

void LoginForm::on_showKeyBoard_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    showKeyboard();
}

void LoginForm::openGetPwd()
{
    // The port and path are appended directly, so BS_URL must hold no port and no trailing slash.
    Common::OpenWebOrSay(ActionURL::BS_URL +
                             QStringLiteral(":201/UCenter-webapp/userbehavior/forgotPassword.htm"),
                         this);
}

void LoginForm::openReg()
{
    Common::OpenWebOrSay(
        ActionURL::BS_URL + QStringLiteral(":201/UCenter-webapp/Register/Init.htm"), this);
}

void LoginForm::on_pbFirstLogin_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    openFirstLoginTip(this);
}

// Only a m_syncFailed of 1 leads to a message. A failure to save on this machine is told apart
// from a network failure, because the user has to check the folder and disk space instead of the
// connection.
void LoginForm::loadLoginMsg()
{
    if (m_syncFailed != 1)
        return;
    // A load that failed on this till (the data could not be saved) is no network failure.
    const QString local = SyncProgress::current().localFailure();
    if (!local.isEmpty())
        Common::alert(QStringLiteral("数据同步失败：%1。请检查该文件夹的权限和磁盘空间后重新登录。")
                          .arg(local),
                      this);
    else
        Common::alert(QStringLiteral("网络异常，数据同步失败，请于联网状态下重新登录同步数据。"),
                      this);
}

void LoginForm::on_demo_btn_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    // The session must be a demo one before openMainWindow() reads its ids and loads its data. The
    // new window opens before this one closes, since Qt by default ends the program when the last
    // window closes.
    Session::current().startDemo();

    openMainWindow();
    closeForHandOver();
    qDebug() << "登录演示帐号成功";
}

void LoginForm::on_btnLoginOut_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    if (Common::confirm(QStringLiteral("您确认要注销当前账户吗?"), this) != 1)
        return;
    // The stored login is cleared before the restart, because the new start reads it in
    // readStart() to choose between account and employee login.
    SystemDatabase::clearLastLogin();
    forgetSessionForCrashes();
    qDebug() << "注销登录";
    Restart::restart();
}

// Takes no argument, so it does not override QWidget::closeEvent(QCloseEvent *). It is the close
// button's slot, and the close() in closeForHandOver() does not ask this question.
void LoginForm::closeEvent()
{
    if (Common::confirm(QStringLiteral("确定要退出系统吗？"), this) != 1)
        return;
    qDebug() << "程序退出";
    Restart::quit();
}

// Lets go of the keyboard before the window is destroyed. deleteLater() is needed because the call
// can come from a slot of this window's own button, whose click is still being handled.
void LoginForm::closeForHandOver()
{
    KeyBoard *kb = KeyBoard::shared();
    if (kb && kb->parentWidget() == this) {
        kb->hide();
        kb->setParent(nullptr);
    }
    close();
    deleteLater();
}

// ------------------------------------------------------------------ remembered name

QString LoginForm::bossNameFile()
{
    return AppProperty::HomeDir + QStringLiteral("/rememberlastname.kzr");
}

// Replaces the whole file with one line. A file that cannot be opened is only logged, because
// losing the remembered name costs the user no more than typing it again. readBossNameFromFile()
// trims off the newline.
void LoginForm::writeBossNameToFile(const QString &name)
{
    QFile file(bossNameFile());
    if (!file.open(QFile::WriteOnly | QFile::Truncate)) {
        qDebug() << "file faild";
        return;
    }
    // The file has always been in GBK; the process itself stays UTF-8.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    file.write(gbk->fromUnicode(name + QLatin1Char('\n')));
    file.flush();
    file.close();
}

// Without a file the name is empty, and setupWindow() then puts the focus in the account field.
QString LoginForm::readBossNameFromFile()
{
    QFile file(bossNameFile());
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        qDebug() << "can not find file!";
        return QString();
    }
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    return gbk->toUnicode(file.readAll()).trimmed();
}

// ------------------------------------------------------------------ system database

bool LoginForm::judgeUserDbIsExist(const Start &start)
{
    // Reports what readStart() found before there was a window. A damaged database that was
    // replaced is only announced and the login goes on; a database that could not be made ends the
    // program.
    if (start.databaseReady) {
        if (!start.keptAside.isEmpty())
            Common::alert(QStringLiteral("系统数据库已损坏，已另存为“%1”，并重新建立了系统数据库。"
                                         "请重新登录。")
                              .arg(QDir::toNativeSeparators(start.keptAside)),
                          this);
        return true;
    }
    qCritical() << "拷贝tambe_login_user.db异常！请联系管理员！";
    const QString problem = Sqlite::writeProblem(SystemDatabase::path());
    Common::alert(
        problem.isEmpty()
            ? QStringLiteral("系统数据库创建失败，请检查安装目录的权限后重新启动，软件关闭")
            : QStringLiteral("系统数据库创建失败：%1。请检查该文件夹的权限和磁盘空间后"
                             "重新启动，软件关闭")
                  .arg(problem),
        this);
    Restart::quit();
    return false;
}

void LoginForm::updateDatabaseVertion()
{
    SystemDatabase::upgradeSchema();
}

// The schema upgrade must come before lastLogin() reads from the database. When the file is not
// ready, nothing is read and start.last keeps its default values.
LoginForm::Start LoginForm::readStart()
{
    Start start;
    start.databaseReady = SystemDatabase::ensureFile(&start.keptAside);
    if (start.databaseReady) {
        updateDatabaseVertion();
        // Checked and upgraded just above: the file is not checked a second time.
        start.last = SystemDatabase::lastLogin();
    }
    return start;
}

// Returns 2 only for a stored employee login, and only then fills the merchant fields that
// setupWindow() shows. Any other stored type, or an unusable database, gives the account login, 1.
int LoginForm::login_type_detect(const Start &start)
{
    if (!judgeUserDbIsExist(start))
        return 1;
    if (start.last.loginType != 2)
        return 1;
    m_contactId = start.last.contactId;
    m_loginName = start.last.loginName;
    m_contactName = start.last.contactName;
    return 2;
}

// The stored version wins over the server's: with "3" stored and "4" on the server, the session
// gets 3. Only a merchant with nothing stored takes the server's number, which is then stored.
// With no server answer either, the session's value stays as it was.
void LoginForm::readSobVersion()
{
    const QString contactId = Session::current().login().getContactId();
    const QString server = serverSobVersion();
    const QString stored = SystemDatabase::storedSobVersion(contactId);
    if (!stored.isEmpty()) {
        Session::current().sobVersion = stored.toInt();
        return;
    }
    // A merchant seen for the first time: the data about to be loaded is the server's
    // current account book, so it is not a reset.
    if (!contactId.isEmpty() && !server.isEmpty()) {
        SystemDatabase::storeSobVersion(contactId, server);
        Session::current().sobVersion = server.toInt();
    }
}

// Overwrites the stored version with the server's. The session's own number does not change here;
// readSobVersion() picks up the new one when it next runs.
void LoginForm::updateSobVersion()
{
    SystemDatabase::storeSobVersion(Session::current().login().getContactId(), serverSobVersion());
}

void LoginForm::checkIsDeleteDataBase()
{
    SystemDatabase::runScheduledDeletions();
}
