#pragma once

// The account page of the settings window: the shop's logo and name, the main account
// and the employee account that are logged in, and three actions: log out (the program
// starts again at the merchant login), change the employee's password, and the shift
// hand-over over the settings window.

#include "SysDataDBHelper.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class ClockTimer;

// The employee part of the login user name "main:employee" ("a:b:c" gives "b"). Our
// login window keeps the employee account as typed, without the main account: a name
// without ":" is the employee account itself.
QString employeeAccountOf(const QString &loginUserName);

class UserInfoForm : public QWidget
{
    Q_OBJECT

public:
    explicit UserInfoForm(QWidget *parent = nullptr);

    // The logout waits for the data synchronisation before it restarts.
    bool isWaitingToRestart() const { return m_restartPending; }

public slots:
    void on_pbLoginOut_clicked();
    void on_pbjiaoban_clicked();
    void shiftClose();
    void on_pb_updatepwd_clicked();
    void slot_dataSynchronousOver();

private:
    void buildForm();
    void restartOnce();

    SysDataDBHelper m_sysDb;
    ClockTimer *m_syncPoll = nullptr;
    bool m_restartPending = false;
    bool m_restarted = false;

    QWidget *AccountWidget = nullptr;
    QLabel *lbllogo = nullptr;
    QLabel *lblContactName = nullptr;
    QLabel *lblUserLoginName = nullptr;
    QLabel *lblgonghao = nullptr;
    QPushButton *pbLoginOut = nullptr;
    QPushButton *pbjiaoban = nullptr;
    QPushButton *pb_updatepwd = nullptr;
};
