#pragma once

#include "guidancepage.h"

class QLabel;
class QPushButton;

// Guidance page of the beginner wizard on opening the account book, which is done in the
// web back office; once the book is open it only says so.
class InitAccountForm : public GuidancePage
{
    Q_OBJECT
public:
    explicit InitAccountForm(QWidget *parent = nullptr);

public slots:
    void on_pb_toweb_clicked();

private:
    void buildForm();

    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QWidget *widget = nullptr;
    QPushButton *pb_toweb = nullptr;
};
