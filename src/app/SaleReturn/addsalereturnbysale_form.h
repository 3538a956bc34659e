#pragma once

// The widget tree of the return screen, built by hand in the shape a form designer
// would give it: the object names are what the style sheets, the slots connected by
// name and the tests rely on.

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;
class ReturnLinesPanel;

namespace Ui {

class AddSaleReturnBySale
{
public:
    // Builds the tree on `screen` and sets the captions; the caller connects by name.
    void setupUi(QWidget *screen);

    QWidget *layoutWidget = nullptr;
    QVBoxLayout *mainLayout = nullptr;

    // title bar and mode switch
    QWidget *titleBar = nullptr;
    QHBoxLayout *titleLayout = nullptr;
    QLabel *title = nullptr;
    QPushButton *exit_checkout = nullptr;
    QWidget *modeBar = nullptr;
    QHBoxLayout *modeLayout = nullptr;
    QPushButton *relateBill = nullptr;
    QPushButton *noRelateBill = nullptr;

    // the lines
    QVBoxLayout *workLayout = nullptr;
    ReturnLinesPanel *lines = nullptr;
    // The panel's table: the screen's keys and keypad work on it.
    QTableView *selectedProduct = nullptr;

    // the three panels
    QHBoxLayout *panelLayout = nullptr;
    QWidget *checkOutBG1 = nullptr;
    QWidget *scanArea = nullptr;
    QLineEdit *scanBarcodeOrBillNo = nullptr;
    QPushButton *ScanProductOrBill_Key = nullptr;
    QWidget *noCodeArea = nullptr;
    QLineEdit *noCodeCash = nullptr;
    QPushButton *NoCodeCash_Key = nullptr;
    QWidget *widget_8 = nullptr;
    QPushButton *billDiscount = nullptr;
    QLineEdit *discountRateOrAmt = nullptr;
    QLabel *discountChar = nullptr;
    QPushButton *Discount_Key = nullptr;

    QWidget *checkOutBG2 = nullptr;
    QLineEdit *scanClient = nullptr;
    QPushButton *Client_Key = nullptr;
    QLabel *label = nullptr;
    QPushButton *clientName = nullptr;
    QLabel *clientWarn = nullptr;
    QFrame *line = nullptr;
    QFrame *line_2 = nullptr;
    QFrame *line_3 = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *allIntegral = nullptr;
    QLabel *label_27 = nullptr;
    QLabel *integral = nullptr;
    QLabel *lbl_balance_title = nullptr;
    QLabel *lbl_balance = nullptr;
    QLabel *lblBalanceType = nullptr;

    QWidget *checkOutBG3 = nullptr;
    QVBoxLayout *settleLayout = nullptr;
    QWidget *checkOutAmtArea = nullptr;
    QLabel *label_21 = nullptr;
    QLabel *label_23 = nullptr;
    QFrame *line_4 = nullptr;
    QLabel *label_24 = nullptr;
    QLabel *fareceAmt = nullptr;
    QLabel *lblfcrshow = nullptr;
    QPushButton *checkoutButton = nullptr;
};

} // namespace Ui
