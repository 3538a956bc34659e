#pragma once

// The about box: the program's name and the version of the main program.

#include <QWidget>

class QLabel;
class QPushButton;

class AboutForm : public QWidget
{
    Q_OBJECT
public:
    explicit AboutForm(QWidget *parent = nullptr);

private:
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *label_5 = nullptr;
    QPushButton *btn = nullptr;
};
