#pragma once

// The widget tree of the coupon dialog, built by hand in the shape a form designer would
// give it (a 1200 by 663 form): a dimmed overlay with a centred 380 by 540 panel holding a
// title bar, two tabs and two pages (the code page with its keypad, the card list).

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace Ui {

class coupon
{
public:
    void setupUi(QWidget *coupon);

    QWidget *gridLayoutWidget = nullptr;
    QGridLayout *bgLayout = nullptr;
    QWidget *BG = nullptr;
    QWidget *panel = nullptr;
    QWidget *couponTitle1 = nullptr;
    QLabel *label = nullptr;
    QPushButton *couponclose = nullptr;
    QWidget *couponTitle2 = nullptr;
    QPushButton *choseCode = nullptr;
    QPushButton *choseTicket = nullptr;
    QWidget *container = nullptr;

    // the card list page
    QWidget *TicketUI = nullptr;
    QWidget *ListContainer = nullptr;
    QWidget *CouponList = nullptr;
    QScrollBar *ScrollBar = nullptr;
    QWidget *Tips = nullptr;
    QPushButton *Mconfirm = nullptr;

    // the code page
    QWidget *CodeUI = nullptr;
    QWidget *lineBG = nullptr;
    QLabel *tips = nullptr;
    QLineEdit *CodeLine = nullptr;
    QWidget *KeyContainer = nullptr;
    QWidget *gridLayoutWidget_2 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *Num0 = nullptr;
    QPushButton *Num1 = nullptr;
    QPushButton *Num2 = nullptr;
    QPushButton *Num3 = nullptr;
    QPushButton *Num4 = nullptr;
    QPushButton *Num5 = nullptr;
    QPushButton *Num6 = nullptr;
    QPushButton *Num7 = nullptr;
    QPushButton *Num8 = nullptr;
    QPushButton *Num9 = nullptr;
    QPushButton *NumDel = nullptr;
    QPushButton *Num00 = nullptr;
    QPushButton *NumConfirm = nullptr;
};

} // namespace Ui
