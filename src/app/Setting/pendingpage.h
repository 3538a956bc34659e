#pragma once

// The settings pages still to come (account, clear data, about) stand in the page area
// under their own class names: a white page that says the function is not open yet.

#include <QWidget>

class PendingPage : public QWidget
{
    Q_OBJECT

public:
    PendingPage(const QString &name, QWidget *parent);
};

class UserInfoForm : public PendingPage
{
    Q_OBJECT

public:
    explicit UserInfoForm(QWidget *parent = nullptr)
        : PendingPage(QStringLiteral("UserInfoForm"), parent)
    {
    }
};

class ClearDataForm : public PendingPage
{
    Q_OBJECT

public:
    explicit ClearDataForm(QWidget *parent = nullptr)
        : PendingPage(QStringLiteral("ClearDataForm"), parent)
    {
    }
};

class AboutUsForm : public PendingPage
{
    Q_OBJECT

public:
    explicit AboutUsForm(QWidget *parent = nullptr)
        : PendingPage(QStringLiteral("AboutUsForm"), parent)
    {
    }
};
