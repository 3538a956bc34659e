/*
 * Checks text against patterns, passes tips on to the Prompter and tells editing keys from the
 * rest.
 */
#include "Validator.h"

#include "Prompter.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QtDebug>

bool Validator::Validating(const QString &text, const QString &pattern)
{
    // Anchoring makes the pattern cover the whole text: "[0-9]{2}" accepts "12" but not "123".
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    if (!re.isValid()) {
        qWarning() << "Validator: invalid pattern" << pattern << re.errorString();
        return false;
    }
    return re.match(text).hasMatch();
}

void Validator::ShowTips(QWidget *widget, const QString &text)
{
    Prompter::instance()->tip(text, widget);
}

bool Validator::editsText(const QKeyEvent *key)
{
    const QString text = key->text();
    // Shortcuts are asked for by key sequence, because their text can be a control character,
    // which isPrint refuses.
    return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
           key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
           key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           (!text.isEmpty() && text.at(0).isPrint());
}
