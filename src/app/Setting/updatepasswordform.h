#pragma once

// The small dialog over the settings panel in which the logged-in employee changes the
// password: the old and the new password, each with an eye button that shows or hides
// it (both start hidden: the counter screen faces the shop), OK and cancel. A change
// the server takes is kept for the lock screen at once.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class UpdatePasswordForm : public QWidget
{
    Q_OBJECT

public:
    explicit UpdatePasswordForm(QWidget *parent = nullptr);

    // Once shown: the old password takes the keys.
    void focusOldPassword();

signals:
    // The close cross was clicked: the opener takes the focus back.
    void closedWithCross();

public slots:
    void on_pb_OK_clicked();
    void on_pb_Cancel_clicked();
    void on_pb_hideoldpwd_clicked();
    void on_pb_hidenewpwd_clicked();
    void on_pbclose_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void UpdatePassword(const QString &oldPwd, const QString &newPwd);
    // Shows or hides one entry, with the matching eye.
    static void setHidden(QLineEdit *entry, QPushButton *eye, bool hidden);
    QWidget *saleScreen();

    bool m_oldHidden = true;
    bool m_newHidden = true;

    QWidget *mainForm = nullptr;
    QWidget *content_area = nullptr;
    QPushButton *pbclose = nullptr;
    QLineEdit *lineE_oldpwd = nullptr;
    QLineEdit *lineE_newpwd = nullptr;
    QPushButton *pb_hideoldpwd = nullptr;
    QPushButton *pb_hidenewpwd = nullptr;
    QPushButton *pb_OK = nullptr;
    QPushButton *pb_Cancel = nullptr;
};
