// The login itself: the request, the reply, and the start of the session.

#include "LoginForm.h"

#include "mainhandover.h"

#include "APPConstants.h"
#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Logics.h"
#include "Session.h"
#include "Sqlite.h"
#include "SysInitTask.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtDebug>

namespace {

const char *const kButtonStyle = "border:none;border-radius:5px;padding:2px 4px;"
                                 "background:%1;color:#fff;font-size:18px;";

} // namespace

QString LoginForm::serverSobVersion()
{
    return Session::current().login().getSobVersion().trimmed();
}

void LoginForm::setLoginButtonBusy(const QString &text)
{
    login_btn->setEnabled(false);
    login_btn->setText(text);
    login_btn->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(QStringLiteral("#8894c4")));
}

void LoginForm::resetLoginButton()
{
    login_btn->setEnabled(true);
    login_btn->setText(QStringLiteral("登录"));
    login_btn->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(QStringLiteral("#54ACF0")));
}

void LoginForm::login()
{
    if (m_isLogining || !validateInput())
        return;
    qDebug() << "开始登录";
    setLoginButtonBusy(QStringLiteral("正在登录..."));
    m_isLogining = true;

    if (m_loginType == 1)
        checkIsDeleteDataBase();

    auto *logic = new LoginLogic(this);
    connect(logic, &LoginLogic::loginHandler, this, &LoginForm::login_handler1);
    logic->userLogin(userName->text().trimmed(), password->text().trimmed(), m_loginType,
                     m_contactId, m_loginName);
    qDebug() << "正在登录";
}

void LoginForm::login_handler1(const LoginAnswer &answer)
{
    // The LoginLogic is of no further use.
    if (QObject *logic = sender())
        logic->deleteLater();

    Session::current().loginType = m_loginType;
    m_isLogining = false;

    if (answer.ok) {
        goMainWin(answer);
        return;
    }

    if (answer.appMismatch) {
        const int choice =
            Common::confirm(QStringLiteral("啊哦~您的账号与软件不匹配，请重新下载安装后登录。"),
                            QStringLiteral("下载"), QStringLiteral("取消"), this);
        if (choice == 1) {
            const QString page = !ShopSettings::current().isChain()
                                     ? QStringLiteral("download.html?ver=chain")
                                     : QStringLiteral("download.html?ver=free");
            Common::OpenWebOrSay(ActionURL::PRODUCT_ACTION + page, this);
        }
    } else {
        Common::banner(2,
                       answer.message.isEmpty() ? QStringLiteral("服务端未知异常！") : answer.message,
                       this);
    }
    resetLoginButton();
}

bool LoginForm::CheckDB() const
{
    const QString path = AppProperty::HomeDir + QStringLiteral("/assets/ALL_DB_") +
                         Session::current().login().getSobId() + APPConstants::DATA_BASE_VER +
                         QStringLiteral(".db");
    qDebug() << path;
    return QFileInfo::exists(path);
}

void LoginForm::goMainWin(const LoginAnswer &answer)
{
    qDebug() << "login loading MainForm";

    // The account book's and the merchant's ids name local files: anything but a plain
    // id would reach outside the folders they belong to.
    const QString sobId = Session::current().login().getSobId();
    const QString contactId = Session::current().login().getContactId();
    if (!isSafeFileId(sobId) || !isSafeFileId(contactId)) {
        qCritical().noquote() << "login refused: unusable ids from the server" << sobId
                              << contactId;
        Session::current().login().clear();
        // Forget the merchant just remembered, so that the next start does not build an
        // employee login on that id.
        if (m_loginType == 1)
            SystemDatabase::clearLastLogin();
        Common::alert(QStringLiteral("服务器返回的帐号信息有误，无法登录，请联系客服。"), this);
        resetLoginButton();
        return;
    }

    qDebug() << Session::current().login().getAllDbName();

    SysInitTask pathTask;
    const QString dbPath = pathTask.getDbFilePath();
    qDebug() << "db_path" << dbPath;
    // A till that cannot keep its own files must say so: the data load would fail and
    // look like a network failure.
    const QString writeProblem = Sqlite::writeProblem(dbPath);
    if (!writeProblem.isEmpty()) {
        qCritical().noquote() << "account data cannot be kept:" << writeProblem;
        Common::alert(
            QStringLiteral("本地数据无法保存：%1。请检查该文件夹的权限和磁盘空间后重新登录。")
                .arg(writeProblem),
            this);
        resetLoginButton();
        return;
    }
    // Account data that no longer read, or that were never written whole, would leave
    // the session without the shop's settings: they are kept aside and loaded again,
    // as at a first login.
    QString damagedKeptAs;
    const Sqlite::Health health =
        QFileInfo::exists(dbPath) ? Sqlite::health(dbPath) : Sqlite::Health::Unreadable;
    if (health == Sqlite::Health::Damaged ||
        (health == Sqlite::Health::Sound && !AccountData::holdsData(dbPath))) {
        damagedKeptAs =
            Sqlite::setAside(dbPath, AppProperty::HomeDir + QStringLiteral("/dbBackup"));
        if (damagedKeptAs.isEmpty()) {
            Common::alert(
                QStringLiteral(
                    "本地账套数据“%1”已损坏，且无法移开。请检查该文件夹的权限后重新登录。")
                    .arg(QDir::toNativeSeparators(dbPath)),
                this);
            resetLoginButton();
            return;
        }
    }
    const bool reload = !damagedKeptAs.isEmpty();
    if (QFileInfo::exists(dbPath)) {
        Session::current().isFirstUser = false;
    } else {
        Session::current().isFirstUser = true;
        if (!HttpClient::getNetIsConnection()) {
            Common::alert(
                reload ? QStringLiteral(
                             "本地账套数据已损坏，已另存为“%1”。需要从服务器重新加载账套数据，"
                             "请于联网状态下登录。")
                             .arg(QDir::toNativeSeparators(damagedKeptAs))
                       : QStringLiteral("您的账户当前没有数据，请于联网状态下登录。"),
                this);
            resetLoginButton();
            return;
        }
    }
    if (reload)
        Common::alert(
            QStringLiteral("本地账套数据已损坏，已另存为“%1”。现在从服务器重新加载账套数据。")
                .arg(QDir::toNativeSeparators(damagedKeptAs)),
            this);

    SysInitTask initTask;
    initTask.initEmptyDB();

    Session::current().isAdmin = answer.isAdmin;
    if (!Session::current().isAdmin)
        Session::current().perms = answer.perms;

    readSobVersion();
    const QString server = serverSobVersion();
    qDebug() << "server sobVersion" << server << "local sobVersion"
             << Session::current().sobVersion;

    bool wasReset = false;
    if (Session::current().sobVersion < server.toInt()) {
        // The account book was reset on the server: the local copy is stale. Keep it
        // aside and record the new version only once it is out of the way; a failure
        // leaves everything as it was, so the reset is seen again next time.
        bool moved = true;
        if (QFileInfo::exists(dbPath)) {
            // An open connection would keep reading the old file after the move.
            Sqlite::close(dbPath);
            const QString backupDir = AppProperty::HomeDir + QStringLiteral("/dbBackup");
            const QString stamp =
                QLocale::system().toString(Clock::now(), QStringLiteral("yyyyMMddhhmmssddd"));
            const QString backup = backupDir + QStringLiteral("/ALL_DB_") + sobId +
                                   APPConstants::DATA_BASE_VER + QStringLiteral("_isreset_") +
                                   stamp + QStringLiteral(".db");
            moved = QDir().mkpath(backupDir) && QFile::copy(dbPath, backup);
            if (moved && !QFile::remove(dbPath)) {
                QFile::remove(backup);
                moved = false;
            }
            if (moved)
                qDebug() << "reset data success";
        }
        if (!moved) {
            qCritical().noquote() << "reset backup failed for" << dbPath;
            Common::alert(QStringLiteral("账套已在服务器端重置，但本地数据备份失败，无法登录。"
                                         "请检查磁盘空间和目录权限后重试。"),
                          this);
            resetLoginButton();
            return;
        }
        updateSobVersion();
        wasReset = true;
    }

    QWidget *next = nullptr;
    if (m_loginType == 1) {
        next = startAccountDataLoad(this);
        if (!Session::current().isDemoUser)
            writeBossNameToFile(userName->text());
    } else if (reload && !wasReset) {
        // The employee logs in again once the data is back.
        next = startAccountDataLoad(this);
    } else {
        if (wasReset) {
            SystemDatabase::clearLastLogin();
            Common::alert(QStringLiteral("当前系统已重置，请重新登录"), this);
            Restart::restart();
            return;
        }
        const int sobState = Session::current().login().getSobState().toInt();
        if (sobState == 3) {
            Common::alert(QStringLiteral("您当前账套状态为盘点状态,不能进行开单操作"), this);
        } else if (sobState == 0) {
            if (Common::confirm(
                    QStringLiteral("您尚未开账，无法进行销售操作，请前往栎舟收银台Web后台开账。"),
                    QStringLiteral("去开账"), QStringLiteral("先看看"), this) == 1 &&
                !Common::OpenWeb(ActionURL::BS_URL)) {
                // The login window goes at once: a strip over it would not be read.
                Common::alert(Common::noBrowserText(), this);
            }
        }
        qDebug() << "当前帐户信息";
        qDebug() << "ContactID: " << Session::current().login().getContactId();
        qDebug() << "UserID: " << Session::current().login().getUserId();
        if (!CheckDB()) {
            SystemDatabase::clearLastLogin();
            Common::alert(QStringLiteral("同步数据出现异常，请重新登录系统"), this);
            Restart::restart();
            return;
        }
    }

    downloadContactLogo();
    Session::current().setPassword(password->text());

    if (m_loginType == 2 && !next) {
        openMainWindow();
        closeForHandOver();
    } else if (next) {
        showAsMainWindow(next);
        closeForHandOver();
    } else {
        // The login window stays while the account data loads; the hand-over closes it.
        setLoginButtonBusy(QStringLiteral("数据加载中..."));
        m_isLogining = true;
    }
}
