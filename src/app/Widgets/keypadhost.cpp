/*
 * Links the inputs of a screen to one keypad and carries the confirmed text back. An attached
 * widget is watched through an event filter; a mouse press that passes the checks runs its opening
 * function, and open() stores the resulting target in `current` before showing the keypad. When
 * the keypad later reports text, takeEntry() reads `current`, so the latest opening decides where
 * the text lands.
 */
#include "Widgets/keypadhost.h"

#include "Widgets/numberkeyboard.h"

#include "Common.h"
#include "settings/tillpreferences.h"

#include <QEvent>
#include <QLineEdit>
#include <QWidget>

KeypadHost::KeypadHost(NumberKeyboard *keypad, QWidget *screen, Habit habit)
    : QObject(screen), board(keypad), screen(screen), habit(habit)
{
    // With a null keypad, open() returns early and `current` stays null.
    if (keypad)
        connect(keypad, &NumberKeyboard::inputMessage, this, &KeypadHost::takeEntry);
}

KeypadHost::Rule KeypadHost::amountRule(int digits)
{
    return [digits](QLineEdit *edit) { Common::setLineEditInputNumber(edit, digits); };
}

KeypadHost::Rule KeypadHost::countRule(int digits)
{
    return [digits](QLineEdit *edit) { Common::setCountLineEditNumber(edit, digits); };
}

void KeypadHost::attach(QWidget *pressed, std::function<Opening()> opening,
                        std::function<bool()> mayOpen)
{
    if (!pressed)
        return;
    attached.push_back({pressed, std::move(opening), std::move(mayOpen)});
    pressed->installEventFilter(this);
}

void KeypadHost::onEntry(QLineEdit *target, std::function<void()> then)
{
    entries.push_back({target, std::move(then)});
}

void KeypadHost::setEntryGuard(std::function<bool(QLineEdit *)> accept)
{
    guard = std::move(accept);
}

void KeypadHost::open(const Opening &opening)
{
    if (!board)
        return;
    // Stored even when null, so a later entry cannot land in the previous input.
    current = opening.target;
    // A fresh opening starts from an empty entry; the rule is set at every opening, since
    // a rule left from the last target would refuse a barcode or a member's number.
    if (habit == Habit::Fresh)
        board->clearEntry();
    board->setEntryRule(opening.rule);
    if (!opening.title.isEmpty())
        board->setTitle(opening.title);
    if (habit == Habit::Fresh)
        board->resizeToParent(screen);
    board->show();
    board->raise();
    board->focusEntry();
}

QLineEdit *KeypadHost::target() const
{
    return current;
}

NumberKeyboard *KeypadHost::keypad() const
{
    return board;
}

void KeypadHost::openFor(QWidget *pressed)
{
    if (const Attached *a = attachedTo(pressed))
        open(a->opening());
}

const KeypadHost::Attached *KeypadHost::attachedTo(const QObject *pressed) const
{
    for (const Attached &a : attached) {
        // The first match wins: attaching a widget twice leaves the second opening unused. A
        // destroyed widget's QPointer reads null and matches no live one.
        if (a.pressed == pressed)
            return &a;
    }
    return nullptr;
}

bool KeypadHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const Attached *a = attachedTo(watched);
    if (!a)
        return false;
    // No keypad for an input the cashier may not use: its text would bypass the lock.
    if (a->mayOpen && !a->mayOpen())
        return false;
    if (!TillPreferences::current().keypadOpensOnClick())
        return false;
    open(a->opening());
    // The press goes on to the input as well.
    return false;
}

void KeypadHost::takeEntry(const QString &text)
{
    QLineEdit *target = current;
    // The guard runs before the null check, so it must cope with a null target.
    if (guard && !guard(target))
        return;
    if (!target)
        return;
    // setText() emits textChanged but neither textEdited nor returnPressed, so follow-up work has
    // to come from the callbacks below.
    target->setText(text);
    // Only the first callback registered for a target runs.
    for (const Entry &e : entries) {
        if (e.target == target) {
            if (e.then)
                e.then();
            return;
        }
    }
}
