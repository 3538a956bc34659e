#pragma once

// The widget tree of the checkout dialog, built by hand in the shape a form designer
// would give it (a 1024 by 768 form): the object names are what the style sheets, the
// slots connected by name and the sale screen (which looks for "txPayType1") rely on.

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Ui {

class Checkout
{
public:
    // Builds the tree on `Checkout` and sets the captions and keypad codes; the caller
    // connects its slots by name afterwards.
    void setupUi(QWidget *Checkout);

    QVBoxLayout *MainLayout = nullptr;
    QWidget *MainWidget = nullptr;
    QVBoxLayout *rootLayout = nullptr;

    QWidget *TitleWidget = nullptr;
    QHBoxLayout *TitleLayout = nullptr;
    QLabel *TitleText = nullptr;
    QPushButton *exit_checkout = nullptr;

    QWidget *panel = nullptr;
    QWidget *constWidget01 = nullptr;
    QPushButton *coupon = nullptr;
    QWidget *groupWidget = nullptr;
    QPushButton *openGroupPay = nullptr;

    // the amounts and the tender column
    QWidget *NumShowWidget = nullptr;
    QLabel *FAReceAmtTitle = nullptr;
    QLabel *FAReceAmt = nullptr;
    QLabel *txPayType1Title = nullptr;
    QLineEdit *txPayType1 = nullptr;
    QLabel *txPayType2Title = nullptr;
    QLineEdit *txPayType2 = nullptr;
    QLabel *ReceAmtTitle = nullptr;
    QLabel *ReceAmt = nullptr;
    QLabel *GivechangeAmtTitle = nullptr;
    QLabel *GivechangeAmt = nullptr;
    QWidget *PayWayWidget = nullptr;
    QWidget *constWidget07 = nullptr;
    QVBoxLayout *PayLayout = nullptr;
    QPushButton *cashShortCut = nullptr;
    QPushButton *bankShortCut = nullptr;
    QPushButton *pb_alipay = nullptr;
    QPushButton *pb_wechatpay = nullptr;
    QPushButton *pb_ValueCard = nullptr;

    // the keypad
    QWidget *KeyWidget = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QPushButton *pushButton_cash_0 = nullptr;
    QPushButton *pushButton_cash_1 = nullptr;
    QPushButton *pushButton_cash_2 = nullptr;
    QPushButton *pushButton_cash_3 = nullptr;
    QPushButton *pushButton_cash_4 = nullptr;
    QPushButton *pushButton_cash_5 = nullptr;
    QPushButton *pushButton_cash_6 = nullptr;
    QPushButton *pushButton_cash_7 = nullptr;
    QPushButton *pushButton_cash_8 = nullptr;
    QPushButton *pushButton_cash_9 = nullptr;
    QPushButton *pushButton_cash_00 = nullptr;
    QPushButton *pushButton_cash_point = nullptr;
    QPushButton *pushButton_cash_50 = nullptr;
    QPushButton *pushButton_cash_100 = nullptr;
    QPushButton *pushButton_cash_200 = nullptr;
    QPushButton *pushButton_cash_300 = nullptr;
    QPushButton *pushButton_cash_delete = nullptr;
    QPushButton *pushButton_cash_checkout = nullptr;
    QPushButton *openPrint = nullptr;
};

} // namespace Ui
