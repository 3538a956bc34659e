// The return screen's widget tree: object names, sizes, captions and the few looks that
// belong to single widgets rather than to the edition style sheet.

#include "SaleReturn/addsalereturnbysale_form.h"
#include "SaleReturn/returnmemberpanel.h"
#include "SaleReturn/returnmodebar.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"
#include "Widgets/settlepanel.h"

#include "SaleReturn/returnlinespanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using formparts::button;
using formparts::make;
using formparts::panel;
using formparts::placed;
using formparts::rule;

// An input with its keypad button on the right, 45 high.
QWidget *inputRow(QWidget *parent, const char *name, QLineEdit **edit, const char *editName,
                  QPushButton **key, const char *keyName)
{
    // The row sets no height of its own: the 45 comes from the geometry its caller gives it, and
    // the 41-high input and button leave 4 to spare. Both children go back through `edit` and
    // `key`, which are written without a check and must not be null.
    QWidget *row = make<QWidget>(parent, name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    *edit = make<QLineEdit>(row, editName);
    (*edit)->setFixedHeight(41);
    (*edit)->setMaxLength(100);
    // The stretch gives the input what the button leaves: in a row 351 wide, 351 - 35 = 316.
    layout->addWidget(*edit, 1);
    *key = button(row, keyName);
    (*key)->setFixedSize(35, 41);
    layout->addWidget(*key);
    return row;
}

} // namespace

// Works from the top down, each part on a parent made before it. The pointers of this struct are
// null until it has run, so the screen must call it before it touches any of them or connects a
// signal.
void Ui::AddSaleReturnBySale::setupUi(QWidget *screen)
{
    // A screen that already has a name keeps it.
    if (screen->objectName().isEmpty())
        screen->setObjectName(QStringLiteral("AddSaleReturnBySale"));
    screen->resize(1024, 768);
    // Without this attribute a QWidget subclass does not paint the background a style sheet gives
    // it.
    screen->setAttribute(Qt::WA_StyledBackground);

    layoutWidget = make<QWidget>(screen, "layoutWidget");
    // A fixed rectangle, not a layout on the screen: resizing the screen does not stretch the tree
    // along with it.
    layoutWidget->setGeometry(0, 0, 1024, 768);
    mainLayout = new QVBoxLayout(layoutWidget);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // ---------------------------------------------------------------- title bar
    titleBar = panel(layoutWidget, "titleBar");
    titleBar->setFixedHeight(44);
    titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(16, 0, 8, 0);
    title = make<QLabel>(titleBar, "title");
    title->setText(QStringLiteral("退货"));
    titleLayout->addWidget(title);
    titleLayout->addStretch();
    exit_checkout = button(titleBar, "exit_checkout");
    exit_checkout->setFixedSize(40, 40);
    exit_checkout->setToolTip(QStringLiteral("退出 (Esc)"));
    titleLayout->addWidget(exit_checkout);
    mainLayout->addWidget(titleBar);

    modeBar = new ReturnModeBar(layoutWidget);
    mainLayout->addWidget(modeBar);

    // ---------------------------------------------------------------- the lines
    workLayout = new QVBoxLayout();
    // Made without a parent; it joins mainLayout only at the end. The widgets put into it are
    // therefore created on layoutWidget.
    workLayout->setObjectName(QStringLiteral("workLayout"));
    workLayout->setContentsMargins(8, 0, 8, 8);
    workLayout->setSpacing(6);

    lines = new ReturnLinesPanel(screen, layoutWidget);
    workLayout->addWidget(lines, 1);
    // The panel's own table under a second name, not another widget.
    selectedProduct = lines->view();

    // ---------------------------------------------------------------- the panels
    panelLayout = new QHBoxLayout();
    panelLayout->setObjectName(QStringLiteral("panelLayout"));
    panelLayout->setSpacing(6);

    // scan, no-code price and bill reduction; the reduction row moves with the mode
    checkOutBG1 = panel(layoutWidget, "checkOutBG1");
    // No layout in here: the rows are placed by hand, 56 apart (3 to 48, then 59 to 104), so a
    // change of the row height means working out these positions again.
    checkOutBG1->setFixedHeight(168);
    checkOutBG1->setFixedWidth(372);
    scanArea = inputRow(checkOutBG1, "scanArea", &scanBarcodeOrBillNo, "scanBarcodeOrBillNo",
                        &ScanProductOrBill_Key, "ScanProductOrBill_Key");
    scanArea->setGeometry(10, 3, 351, 45);
    scanBarcodeOrBillNo->setPlaceholderText(QStringLiteral("输入销售单编号"));
    noCodeArea = inputRow(checkOutBG1, "noCodeArea", &noCodeCash, "noCodeCash", &NoCodeCash_Key,
                          "NoCodeCash_Key");
    noCodeArea->setGeometry(10, 59, 351, 45);
    noCodeCash->setPlaceholderText(QStringLiteral("输入价格无码退货"));
    // the reduction row, placed by the screen as the mode and the member panel ask
    reductionRow = new BillReductionRow(BillReductionRow::Kind::Return, checkOutBG1);
    reductionRow->setObjectName(QStringLiteral("widget_8"));
    // The same rectangle as noCodeArea: the two cover each other if both are visible before the
    // screen has placed them.
    reductionRow->setGeometry(10, 59, 351, 45);
    discountRateOrAmt = reductionRow->input();
    Discount_Key = reductionRow->keypadButton();
    panelLayout->addWidget(checkOutBG1);

    // Only the two inputs made here; those of the reduction row and the member panel belong to
    // their widgets.
    for (QLineEdit *typed : {scanBarcodeOrBillNo, noCodeCash})
        InputColours::apply(typed, QColor(0x33, 0x33, 0x33));

    // the member panel, built in its member-store layout
    memberPanel = new ReturnMemberPanel(layoutWidget);
    scanClient = memberPanel->cardInput();
    Client_Key = memberPanel->keypadButton();
    // Takes the spare width: 1024 less margins of 16, the 372 of checkOutBG1 and two gaps of 6
    // leaves 624 for this panel and the settle panel.
    panelLayout->addWidget(memberPanel, 1);

    // the settle panel: a click anywhere on it settles
    settlePanel = new SettlePanel(SettlePanel::Kind::Return, layoutWidget);
    panelLayout->addWidget(settlePanel);

    workLayout->addLayout(panelLayout);
    // The stretch hands the work area all the height below the two bars; within it the lines panel
    // grows and the panels stay at the bottom.
    mainLayout->addLayout(workLayout, 1);
}
