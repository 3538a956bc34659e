#pragma once

// The first window of every run and the window a finished data load returns to: the
// merchant login (the shop's account), the employee login (an employee number of the
// merchant whose data is on this till), the demo login, the merchant logout, and the
// start of the session once the server said yes.

#include "systemdatabase.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class GetVersionLogic;
struct AppVersion;
struct LoginAnswer;
class KeyBoard;
class QLabel;
class QLineEdit;
class QPushButton;

class LoginForm : public QWidget
{
    Q_OBJECT
public:
    // What the system database says of the window's first picture: whether the file is
    // usable (and where a damaged one was kept aside) and who is still logged in. The
    // start reads it before the window is made, while the fonts are still being listed.
    struct Start
    {
        bool databaseReady = false;
        QString keptAside;
        SystemDatabase::LastLogin last;
    };
    // Checks (and makes or upgrades) the system database and reads the last login; shows
    // nothing, the window reports what went wrong.
    static Start readStart();

    // `syncFailed` is 1 when the window opens after a failed data synchronisation.
    explicit LoginForm(int syncFailed, QWidget *parent = nullptr);
    LoginForm(int syncFailed, const Start &start, QWidget *parent = nullptr);
    ~LoginForm() override;

    int loginType() const { return m_loginType; }
    QString rememberedContactId() const { return m_contactId; }
    QString rememberedLoginName() const { return m_loginName; }
    bool isLoginPending() const { return m_isLogining; }

    bool validateInput();
    // The remembered merchant account name, "HomeDir/rememberlastname.kzr", kept in GBK.
    static void writeBossNameToFile(const QString &name);
    static QString readBossNameFromFile();
    static QString bossNameFile();

    // Loads the edition's style sheet; a missing one ends the program (nothing can be
    // shown properly without it, and no bill is open yet).
    bool loadStyleSheet(const QString &resourcePath);
    static QString styleSheetPath();

    // Whether an id from the server may become part of a file name.
    static bool isSafeFileId(const QString &id);

    // Closes the window on its way to the next one, keeping the one on-screen keyboard
    // alive, and lets it go.
    void closeForHandOver();
    // Takes the process's keyboard into the window's lower part; its hide key brings the
    // window's keyboard button back.
    void adoptKeyboard(KeyBoard *kb);

    // The server's account-book version delivered with the login.
    static QString serverSobVersion();

    // Runs `work` once the window's first picture is painted (or, should it never be,
    // two seconds after the window was made): what the start does beside showing the
    // window waits for that picture instead of delaying it.
    void afterFirstPicture(std::function<void()> work);

public slots:
    void login();
    void openGetPwd();
    void openReg();
    void userNameTextChanged(const QString &text);
    void passwordTextChanged(const QString &text);
    // The close button's slot: it asks before the program ends.
    void closeEvent();
    void on_showKeyBoard_clicked();
    void on_btnLoginOut_clicked();
    void on_demo_btn_clicked();
    void on_pbFirstLogin_clicked();
    void loadLoginMsg();

    void login_handler1(const LoginAnswer &answer);
    void checkVersionResult1(const AppVersion &version);
    void resetHeadImage(QString path);
    void slot_ipResult();
    void slot_uploadDataStatisLog(bool ok, const QString &takenIds);
    void loadVersion();

public:
    // Session start and the system-database steps of the login, named as the program
    // names them.
    void goMainWin(const LoginAnswer &answer);
    bool CheckDB() const;
    // The login type (1 merchant, 2 employee) from what the start read, a database fault
    // reported first.
    int login_type_detect(const Start &start);
    // Tells the user of a damaged file kept aside, or of no usable file (the program then
    // ends); true when the file is usable.
    bool judgeUserDbIsExist(const Start &start);
    static void updateDatabaseVertion();
    void readSobVersion();
    void updateSobVersion();
    void checkIsDeleteDataBase();
    void cleanOldFiles();
    void downloadContactLogo();

protected:
    using QWidget::closeEvent;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setupForm();
    void setupWindow();
    void connectSignals();
    void requestHostInfo();
    void setInputWrong(QLineEdit *edit);
    void setInputNormal(QLineEdit *edit);
    void setLoginButtonBusy(const QString &text);
    void resetLoginButton();
    void showKeyboard();
    void showMerchantLogo(const QString &picture);
    void runAfterFirstPicture();

    // Form, as the style sheets and the keyboard address it. The window draws the
    // edition's background picture under `switch_list` itself (paintEvent).
    QPushButton *switch_list = nullptr;
    QWidget *topwidget = nullptr;
    QLabel *titlelabel = nullptr;
    QPushButton *closebtn = nullptr;
    QWidget *loginbgwidget = nullptr;
    QLabel *lbllogintitle = nullptr;
    QLabel *lblicon = nullptr;
    QLabel *lblcontactname = nullptr;
    QPushButton *btnLoginOut = nullptr;
    QLabel *usericon = nullptr;
    QLabel *pwdicon = nullptr;
    QLineEdit *userName = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *resetPwd = nullptr;
    QPushButton *reg_btn = nullptr;
    QPushButton *pbFirstLogin = nullptr;
    QPushButton *login_btn = nullptr;
    QPushButton *demo_btn = nullptr;
    QPushButton *showKeyBoard = nullptr;

    bool m_isLogining = false;
    int m_syncFailed = 0;
    int m_loginType = 1;
    QString m_contactId;
    QString m_loginName;
    QString m_contactName;
    GetVersionLogic *m_versionLogic = nullptr;
    // Work waiting for the first picture; once it has run, later work runs at once.
    std::vector<std::function<void()>> m_afterFirstPicture;
    bool m_pictureShown = false;
    // Which background picture the window draws: the chain edition's or the other.
    bool m_chainBackground = false;
};
