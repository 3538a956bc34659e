#pragma once

#include <QString>

class QKeyEvent;
class QWidget;

class Validator
{
public:
    // Whether the whole of `text` matches `pattern`; an invalid pattern matches nothing.
    static bool Validating(const QString &text, const QString &pattern);
    // A short tip beside `widget` about its wrong entry; returns at once.
    static void ShowTips(QWidget *widget, const QString &text);
    // Whether the key would change the text of a line input (a character, erasing,
    // pasting, cutting, undoing), as opposed to moving or confirming.
    static bool editsText(const QKeyEvent *key);
};
