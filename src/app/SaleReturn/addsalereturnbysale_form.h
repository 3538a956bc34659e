#pragma once

// The widget tree of the return screen, built by hand in the shape a form designer
// would give it: the object names are what the style sheets, the slots connected by
// name and the tests rely on.

class BillReductionRow;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ReturnMemberPanel;
class QTableView;
class QVBoxLayout;
class QWidget;
class SettlePanel;
class ReturnModeBar;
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
    ReturnModeBar *modeBar = nullptr;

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
    // the reduction row; its input and keypad button are the screen's like its others
    BillReductionRow *reductionRow = nullptr;
    QLineEdit *discountRateOrAmt = nullptr;
    QPushButton *Discount_Key = nullptr;

    // the member panel; its input and keypad button as the keys and keypad reach them
    ReturnMemberPanel *memberPanel = nullptr;
    QLineEdit *scanClient = nullptr;
    QPushButton *Client_Key = nullptr;

    SettlePanel *settlePanel = nullptr;
};

} // namespace Ui
