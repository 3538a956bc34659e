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
class QFrame;
class MemberPanel;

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

    // top band
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *shortcutArea = nullptr;
    QVBoxLayout *shortcutLayout = nullptr;
    QWidget *top2 = nullptr;
    QLabel *vertionName = nullptr;
    QWidget *top3 = nullptr;
    QPushButton *addClient = nullptr;
    QPushButton *queryProduct = nullptr;
    QPushButton *querySale = nullptr;
    QWidget *huoliuWidget = nullptr;
    QPushButton *goodsNotice = nullptr;
    QLabel *lblnoticecount = nullptr;
    QPushButton *saleReturn = nullptr;
    QPushButton *guaDan = nullptr;
    QWidget *qudanWidget = nullptr;
    QPushButton *quDan = nullptr;
    QLabel *quDanRemind = nullptr;
    QPushButton *userShift = nullptr;
    QPushButton *pb_newwizard = nullptr;
    QWidget *top1 = nullptr;
    QWidget *top5 = nullptr;
    QWidget *mainContrl = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QLabel *label_28 = nullptr;
    QPushButton *pbDropDown = nullptr;
    QLabel *label_29 = nullptr;
    QPushButton *minimum = nullptr;
    QLabel *label_30 = nullptr;
    QPushButton *maximun = nullptr;
    QLabel *label_31 = nullptr;
    QPushButton *close = nullptr;
    // the drop-down menu of pbDropDown: a popup whose items are connected by name
    QWidget *dropDownMenu = nullptr;
    QVBoxLayout *dropDownLayout = nullptr;
    QPushButton *lockScreen = nullptr;
    QPushButton *openCash = nullptr;
    QPushButton *set = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QWidget *widget_2 = nullptr;
    QPushButton *pbCompanyName = nullptr;

    // work area
    QVBoxLayout *verticalLayout = nullptr;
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
    QHBoxLayout *change = nullptr;
    QPushButton *billDiscount = nullptr;
    QLineEdit *discountRateOrAmt = nullptr;
    QLabel *discountChar = nullptr;
    QPushButton *Discount_Key = nullptr;

    // bottom middle: the member panel, a component of its own; its card-number input and
    // that input's keypad button are the window's to focus, key and fill like its others
    MemberPanel *memberPanel = nullptr;
    QLineEdit *scanClient = nullptr;
    QPushButton *Client_Key = nullptr;

    // bottom right: the settlement area
    QWidget *checkOutBG3 = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QWidget *checkOutAmtArea = nullptr;
    QLabel *label_21 = nullptr;
    QLabel *checkoutKey = nullptr;
    QFrame *line_4 = nullptr;
    QLabel *label_24 = nullptr;
    QLineEdit *fareceAmt = nullptr;
    QLabel *lblfcrshow = nullptr;
    QPushButton *checkoutButton = nullptr;
};

} // namespace Ui
