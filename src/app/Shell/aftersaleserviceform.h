#pragma once

#include "guidancepage.h"

class QLabel;

// Guidance page of the beginner wizard with the support contacts of the service.
class AfterSaleServiceForm : public GuidancePage
{
    Q_OBJECT
public:
    explicit AfterSaleServiceForm(QWidget *parent = nullptr);

private:
    void buildForm();

    QLabel *label = nullptr;
    QWidget *widget = nullptr;
    QLabel *label_10 = nullptr;
    QWidget *widget_2 = nullptr;
    QLabel *lbl_tel_name = nullptr;
    QLabel *lbl_tel = nullptr;
};
