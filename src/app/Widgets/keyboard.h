#pragma once

#include <QList>
#include <QPointer>
#include <QSignalMapper>
#include <QWidget>

class QPushButton;
class ClockTimer;

// The one full on-screen keyboard of the process, for tills with a touch screen and no
// physical keyboard. Windows that offer typing adopt it with setParent and show it; its
// keys never take the focus, so every stroke reaches whatever input has it.
//
// Each key carries the dynamic property "keyboardCode": a Windows virtual-key code (the
// codes the shop's tills have always used), or a private code from 1000 up for the keys
// that do more than one stroke (shifted symbols, the hide key, the input-method key).
class KeyBoard : public QWidget
{
    Q_OBJECT

public:
    explicit KeyBoard(QWidget *parent = nullptr);

    // The look the sale screen gives the two key areas.
    void setAreaStyle();

    // Types the key of Windows virtual-key code `code` (or one of the shifted private
    // codes 1002-1014) into `target`, or into the focused widget. Letters follow Caps
    // Lock. False when the code types nothing or there is nowhere to type.
    static bool typeVirtualKey(int code, QWidget *target = nullptr);

    // The process's one keyboard, made at the start (tests make their own); null when
    // there is none or it went.
    static KeyBoard *shared();
    static void setShared(KeyBoard *keyboard);

    // Lays the process's keyboard over `host`, on top, and hides `opener` (the button that
    // asked for it). The keyboard, or nullptr when the process has none.
    static KeyBoard *showOver(QWidget *host, QWidget *opener);
    // The button that asked for the keyboard: the hide key shows it again while it lies in
    // the window that holds the keyboard.
    void setOpener(QWidget *opener) { m_opener = opener; }
    // The round "showKeyBoard" button, 65 x 65, that asks for the keyboard.
    static QPushButton *makeOpener(QWidget *parent);

signals:
    // The hide key folded the keyboard away.
    void packUpKeyBoard();

public slots:
    void buttonPressed(QWidget *key);
    void buttonReleased(QWidget *key);
    // Flips the captions without touching Caps Lock; the next poll corrects them when the
    // system state differs.
    void CaseSensitiveSwitch();
    // Brings the captions in step with a Caps Lock changed elsewhere.
    void slot_getCaseState();

private:
    void buildForm();
    QPushButton *makeKey(QWidget *area, const QString &name, const QString &caption, int code,
                         int width, int height = 60);
    void switchCaptionCase();
    void hideKeyBoard();

    QWidget *charArea = nullptr;
    QWidget *numberArea = nullptr;
    QList<QPushButton *> keyButtons;
    QSignalMapper pressedMapper;
    QSignalMapper releasedMapper;
    ClockTimer *caseTimer = nullptr;
    QPointer<QWidget> m_opener;
    bool capsOn = false;
};
