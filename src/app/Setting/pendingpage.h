#pragma once

// A settings page still to come stands in the page area under its own class name: a
// white page that says the function is not open yet.

#include <QWidget>

class PendingPage : public QWidget
{
    Q_OBJECT

public:
    PendingPage(const QString &name, QWidget *parent);
};
