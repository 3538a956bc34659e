#pragma once

#include "guidancepage.h"

class QLabel;
class QPushButton;

// Guidance page of the beginner wizard on the web back office, with a button that opens it.
class ManageWebForm : public GuidancePage
{
    Q_OBJECT
public:
    explicit ManageWebForm(QWidget *parent = nullptr);

public slots:
    void on_pb_toweb_clicked();

private:
    void buildForm();

    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QWidget *widget = nullptr;
    QPushButton *pb_toweb = nullptr;
};
