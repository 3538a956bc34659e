#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// A shaded cover over the sale window that only the logged-in employee's password (or,
// for the demo user, a click) removes. It takes every key press, so the sale screen's
// shortcut keys do nothing while it is shown, and it deletes itself when unlocked: its
// destroyed() signal is the opener's notice.
class LockScreen : public QWidget
{
    Q_OBJECT

public:
    // Builds the cover over `parent` (the window to lock); the caller shows it.
    explicit LockScreen(QWidget *parent);
    ~LockScreen() override;

    // Top left of the password panel over a window of `size`: centred across, a third
    // of the way down.
    static QPoint panelPosition(const QSize &size);
    // Whether the cover still locks its window: false from the unlock on, while it waits
    // to be deleted. The window that opened it asks this before acting on a key.
    bool locks() const { return !m_unlocked; }
    // The password input takes the keys; `key` (a key event that reached the covered
    // window all the same) is then typed into it.
    void focusPassword();
    void typeIntoPassword(QEvent *key);

public slots:
    void on_unlock_clicked();
    void on_showKeyBoard_clicked();
    // Return or Enter in the password field unlocks; the covered window's resizes are
    // followed, so that a window maximised while locked stays covered.
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildForm();
    void fitToCovered();
    void finish();
    void detachKeyboard();

    QWidget *coverBg = nullptr;
    QWidget *operatArea = nullptr;
    QLabel *pwdicon = nullptr;
    QLineEdit *lockPassword = nullptr;
    QPushButton *unlock = nullptr;
    QPushButton *showKeyBoard = nullptr;
    bool m_unlocked = false;
};
