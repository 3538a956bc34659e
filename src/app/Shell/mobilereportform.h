#pragma once

#include "guidancepage.h"

class QLabel;

// Guidance page of the beginner wizard on the mobile app, with its download picture.
class MobileReportForm : public GuidancePage
{
    Q_OBJECT
public:
    explicit MobileReportForm(QWidget *parent = nullptr);

private:
    void buildForm();

    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
};
