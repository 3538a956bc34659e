#pragma once

// The widget tree of the sale window, built by hand in the shape a form designer would
// give it: the object names are what the style sheets, the slots connected by name and
// other windows (which look for "scanBarcode") rely on.

#include <QtGlobal>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QTableView;
class QVBoxLayout;
class QWidget;
class BillReductionRow;
class MemberPanel;
class SettlePanel;
class SaleLinesPanel;
class SaleTopBand;

namespace Ui {

class Sale
{
public:
    // Builds the tree on `Sale`, sets the captions and connects the window's slots by
    // their names (on_<object>_<signal>).
    void setupUi(QWidget *Sale);
    void retranslateUi(QWidget *Sale);

    QWidget *layoutWidget = nullptr;
    QVBoxLayout *mainLayout = nullptr;

    // top band: a component of its own; the screen decides what its buttons do
    SaleTopBand *topBand = nullptr;

    // work area
    QVBoxLayout *verticalLayout = nullptr;
    // the sale table and its delete button: a component of its own, whose button stands
    // in the totals bar; the screen keys and focuses the table like its inputs
    SaleLinesPanel *linesPanel = nullptr;
    QTableView *selectedProduct = nullptr;
    QWidget *totalBar = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QLabel *count = nullptr;
    QLabel *totalCount = nullptr;
    QLabel *total = nullptr;
    QLabel *totalAmt = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *printLast = nullptr;
    QPushButton *deleteSelectBtn = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;

    // bottom left: barcode, no-code amount, bill discount
    QWidget *checkOutBG1 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *layoutWidget_2 = nullptr;
    QVBoxLayout *inputRows = nullptr;
    QHBoxLayout *scanRow = nullptr;
    QLineEdit *scanBarcode = nullptr;
    QPushButton *ScanProduct_Key = nullptr;
    QHBoxLayout *noCodeRow = nullptr;
    QLineEdit *noCodeCash = nullptr;
    QPushButton *NoCodeCash_Key = nullptr;
    // the bill-reduction row, a component of its own; its input and that input's keypad
    // button are the window's to focus, key and fill like its others
    BillReductionRow *reductionRow = nullptr;
    QLineEdit *discountRateOrAmt = nullptr;
    QPushButton *Discount_Key = nullptr;

    // bottom middle: the member panel, a component of its own; its card-number input and
    // that input's keypad button are the window's to focus, key and fill like its others
    MemberPanel *memberPanel = nullptr;
    QLineEdit *scanClient = nullptr;
    QPushButton *Client_Key = nullptr;

    // bottom right: the settle panel, a component of its own; its button is where the
    // keys put the focus before they settle
    SettlePanel *settlePanel = nullptr;
    QPushButton *checkoutButton = nullptr;
};

} // namespace Ui
