#pragma once

// The keys of the return screen: the screen's own keys (Space settles, Esc leaves, F1
// switches the mode, F2 and Ctrl+H / Ctrl+W move to an input, Ctrl+S edits the current
// line), the keys of its inputs and lines (Delete and Ctrl+Delete, Enter on an empty
// no-code price, the arrows and Tab over the lines), the touch keypad with its four
// buttons, and the gate of the bill reduction for a cashier without the right. It moves
// the keys between the inputs itself and says through its signals what the cashier asked
// of the return; the screen does it. While the last save's outcome is unknown, no input
// takes typing and no line goes.

#include <QObject>
#include <QPointer>

#include <functional>

class KeypadHost;
class LineNavigator;
class NumberKeyboard;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class ReturnController;

class ReturnKeys : public QObject
{
    Q_OBJECT

public:
    // The screen's widgets the keys work on: its four inputs, the lines and the keypad
    // buttons beside the inputs.
    struct Inputs
    {
        QLineEdit *scan = nullptr;
        QLineEdit *noCode = nullptr;
        QLineEdit *member = nullptr;
        QLineEdit *reduction = nullptr;
        QTableView *lines = nullptr;
        QPushButton *scanKey = nullptr;
        QPushButton *noCodeKey = nullptr;
        QPushButton *memberKey = nullptr;
        QPushButton *reductionKey = nullptr;
    };

    // `refuseWhileSaveUnsure` is the screen's: it tells the cashier and returns true
    // while the last save's outcome is unknown. The keypad is a child of `screen`.
    ReturnKeys(ReturnController *controller, const Inputs &inputs,
               std::function<bool()> refuseWhileSaveUnsure, QWidget *screen);

    // A key that reached the screen itself, no input having taken it.
    void screenKey(QKeyEvent *event);

    // The keypad buttons: each opens the keypad for its input, online only.
    void openScanKeypad();
    void openNoCodeKeypad();
    void openMemberKeypad();
    // The reduction's button, which also asks for the right to change the reduction.
    void openReductionKeypad();

    // Whether the bill reduction may be changed. The first attempt without the right is
    // refused once; the input then stays read-only for the life of the screen.
    bool mayChangeReduction();

    KeypadHost *keypadHost() const { return host; }

signals:
    void settle();
    void leave();
    // F1: to the mode the screen is not in.
    void relateMode();
    void freeMode();
    // Ctrl+S: the current line into the line editor.
    void editLine();
    // Delete on line `row`, a line with a product.
    void removeLine(int row);
    // Ctrl+Delete: every line goes.
    void emptyLines();
    // An entry of the keypad became the input's text: the screen takes it as the input's
    // Return.
    void scanEntered();
    void noCodeEntered();
    void memberEntered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpKeypad();
    bool inputKey(QObject *watched, QKeyEvent *key);
    void focusScan();

    QPointer<ReturnController> controller;
    std::function<bool()> refuseWhileSaveUnsure;
    QPointer<QWidget> screen;
    QPointer<QLineEdit> scan;
    QPointer<QLineEdit> noCode;
    QPointer<QLineEdit> member;
    QPointer<QLineEdit> reduction;
    QPointer<QTableView> lines;
    QPointer<QPushButton> reductionKey;
    NumberKeyboard *keypad = nullptr;
    KeypadHost *host = nullptr;
    LineNavigator *navigator = nullptr;
};
