#pragma once

#include <QString>

class QWidget;

class Validator
{
public:
    // Whether the whole of `text` matches `pattern`; an invalid pattern matches nothing.
    static bool Validating(const QString &text, const QString &pattern);
    // A short tip beside `widget` about its wrong entry; returns at once.
    static void ShowTips(QWidget *widget, const QString &text);
};
