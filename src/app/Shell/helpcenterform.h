#pragma once

#include "guidancepage.h"

class QLabel;
class QPushButton;

// Guidance page of the beginner wizard that leads to the help documents on the web.
class HelpCenterForm : public GuidancePage
{
    Q_OBJECT
public:
    explicit HelpCenterForm(QWidget *parent = nullptr);

    // The address of the help documents (the same in both editions).
    static QString helpAddress();

public slots:
    void on_pb_prouctweb_clicked();

private:
    void buildForm();

    QLabel *label = nullptr;
    QWidget *widget = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *pb_prouctweb = nullptr;
};
