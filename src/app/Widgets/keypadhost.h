#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class NumberKeyboard;
class QEvent;
class QLineEdit;
class QWidget;

// The screen's side of the touch keypad: which input a press or a keypad button opens it
// for, under which title and entry rule, and where the confirmed entry goes (into that
// input's text, then whatever its Return would set off). The screen attaches its inputs
// once; titles and rules are asked for at each opening, since they follow the screen's
// modes. A press opens the keypad only while the keypad switch is on.
class KeypadHost : public QObject
{
    Q_OBJECT

public:
    // What the keypad's own entry accepts: it is given the target's rule.
    using Rule = std::function<void(QLineEdit *)>;

    // One opening: the input the entry is for (none: the entry is dropped), the caption
    // (empty: the last one stays) and the entry's rule (none: anything).
    struct Opening
    {
        QLineEdit *target = nullptr;
        QString title;
        Rule rule;
    };

    // Fresh: each opening starts from an empty entry and covers the screen anew (a
    // screen that changes size); AsLeft: the entry and the keypad's size stay as they
    // were (a screen of one size).
    enum class Habit
    {
        Fresh,
        AsLeft
    };

    // `keypad` is the screen's (a child of `screen`, which it covers); the host follows
    // its confirmed entries.
    KeypadHost(NumberKeyboard *keypad, QWidget *screen, Habit habit);

    // Money up to `digits` integer places; a rate or count up to `digits` places.
    static Rule amountRule(int digits);
    static Rule countRule(int digits);

    // A press on `pressed` opens the keypad as `opening` says at that moment. `mayOpen`,
    // when given, is asked first, whether the switch is on or not: false keeps it closed.
    void attach(QWidget *pressed, std::function<Opening()> opening,
                std::function<bool()> mayOpen = {});
    // What an entry confirmed for `target` sets off once it is the target's text.
    void onEntry(QLineEdit *target, std::function<void()> then);
    // Asked before a confirmed entry goes anywhere, with its target (maybe none): false
    // drops the entry.
    void setEntryGuard(std::function<bool(QLineEdit *target)> accept);

    void open(const Opening &opening);
    // Opens as a press on `pressed` would once its checks passed.
    void openFor(QWidget *pressed);

    // The input the keypad was last opened for; none after an opening for nothing.
    QLineEdit *target() const;
    NumberKeyboard *keypad() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Attached
    {
        QPointer<QWidget> pressed;
        std::function<Opening()> opening;
        std::function<bool()> mayOpen;
    };
    struct Entry
    {
        QPointer<QLineEdit> target;
        std::function<void()> then;
    };

    const Attached *attachedTo(const QObject *pressed) const;
    void takeEntry(const QString &text);

    QPointer<NumberKeyboard> board;
    QPointer<QWidget> screen;
    Habit habit;
    QPointer<QLineEdit> current;
    std::vector<Attached> attached;
    std::vector<Entry> entries;
    std::function<bool(QLineEdit *)> guard;
};
