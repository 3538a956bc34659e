// The sale window's widget tree: object names, sizes, captions and the few looks that
// belong to single widgets rather than to the edition style sheet.

#include "Sale/sale_form.h"
#include "Sale/memberpanel.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletopband.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"
#include "Widgets/settlepanel.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using formparts::make;
using formparts::panel;

// At 41 px the button is as high as the inputs from inputLine, and in a row without spacing the
// two meet edge to edge. With Qt::NoFocus a press leaves the keyboard focus in the input that has
// it.
QPushButton *keypadButton(QWidget *parent, const char *name)
{
    auto *b = make<QPushButton>(parent, name);
    b->setFixedSize(35, 41);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Minimum and maximum together fix the height at 41, while the width may still shrink below
// maxWidth when the row is narrow.
QLineEdit *inputLine(QWidget *parent, const char *name, int maxWidth)
{
    auto *e = make<QLineEdit>(parent, name);
    e->setMaximumSize(maxWidth, 41);
    e->setMinimumHeight(41);
    return e;
}

} // namespace

// Runs once per window and from the outside in: a parent or layout has to exist before what goes
// into it, and the member pointers stay null until their line here has run.
void Ui::Sale::setupUi(QWidget *Sale)
{
    // The #Sale rule below matches by object name, so a window that already has another name keeps
    // it and goes without the white background.
    if (Sale->objectName().isEmpty())
        Sale->setObjectName(QStringLiteral("Sale"));
    Sale->resize(1024, 768);
    Sale->setAcceptDrops(false);
    // A later setStyleSheet on the same window, as in Sale::loadStyleSheet, replaces this sheet
    // instead of adding to it.
    Sale->setStyleSheet(
        QStringLiteral("#Sale{background-color:#FFFFFF;}\nQPushButton:focus{padding: -3;}"));

    layoutWidget = make<QWidget>(Sale, "layoutWidget");
    // This rectangle does not follow the window's size. Sale::on_maximun_clicked hands mainLayout
    // to the window itself, and from then on the children are laid out by the window.
    layoutWidget->setGeometry(0, 0, 1028, 763);
    mainLayout = new QVBoxLayout(layoutWidget);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // ---------------------------------------------------------------- top band
    topBand = new SaleTopBand(layoutWidget);
    mainLayout->addWidget(topBand);

    // ---------------------------------------------------------------- work area
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // The table keeps 430 px in the 1024 x 768 window: 99 top, 40 totals, 168 panels.
    verticalLayout->setContentsMargins(8, 0, 8, 10);
    // The two gaps and the bottom margin take 26 px of the 763 px high layoutWidget: 763 - 99 - 40
    // - 168 - 26 = 430. A wider gap here comes out of the table's height.
    verticalLayout->setSpacing(8);

    linesPanel = new SaleLinesPanel(layoutWidget);
    selectedProduct = linesPanel->table();
    verticalLayout->addWidget(linesPanel);

    totalBar = panel(layoutWidget, "totalBar");
    totalBar->setFixedHeight(40);
    horizontalLayout_9 = new QHBoxLayout(totalBar);
    horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
    horizontalLayout_9->setContentsMargins(0, 6, 12, 0);
    const QString totalsLabelStyle =
        QStringLiteral("font-size:14px;color:#7F7F7F;font-family:'微软雅黑','宋体';");
    count = make<QLabel>(totalBar, "count");
    count->setMaximumWidth(85);
    count->setStyleSheet(totalsLabelStyle);
    horizontalLayout_9->addWidget(count);
    totalCount = make<QLabel>(totalBar, "totalCount");
    // The two figures change at every scan. Of a fixed size (the 34 the bar leaves under its
    // top margin), a new text repaints them without laying the bar out again.
    totalCount->setFixedSize(170, 34);
    horizontalLayout_9->addWidget(totalCount);
    total = make<QLabel>(totalBar, "total");
    total->setMaximumWidth(110);
    total->setStyleSheet(totalsLabelStyle);
    horizontalLayout_9->addWidget(total);
    totalAmt = make<QLabel>(totalBar, "totalAmt");
    // The price of the fixed size is that an amount wider than 170 px is cut off; the label does
    // not grow for it.
    totalAmt->setFixedSize(170, 34);
    horizontalLayout_9->addWidget(totalAmt);
    // Takes up the free width, which keeps the figures at the left and the two buttons at the
    // right end of the bar.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_9->addItem(horizontalSpacer);
    printLast = make<QPushButton>(totalBar, "printLast");
    printLast->setMinimumHeight(30);
    printLast->setFocusPolicy(Qt::NoFocus);
    printLast->setFont(QFont(QStringLiteral("微软雅黑")));
    horizontalLayout_9->addWidget(printLast);
    // Adding the button to this layout makes totalBar its parent, though the screen goes on
    // enabling and disabling it through linesPanel.
    deleteSelectBtn = linesPanel->deleteButton();
    horizontalLayout_9->addWidget(deleteSelectBtn);
    verticalLayout->addWidget(totalBar);

    horizontalLayout_8 = new QHBoxLayout();
    horizontalLayout_8->setObjectName(QStringLiteral("horizontalLayout_8"));
    horizontalLayout_8->setSpacing(6);

    // barcode, no-code amount and bill discount
    checkOutBG1 = panel(layoutWidget, "checkOutBG1");
    checkOutBG1->setFixedHeight(168);
    checkOutBG1->setMaximumWidth(372);
    verticalLayout_2 = new QVBoxLayout(checkOutBG1);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // These margins leave 371 x 151 of the 372 x 168 panel, the same rectangle that layoutWidget_2
    // is given below.
    verticalLayout_2->setContentsMargins(0, 10, 1, 7);
    layoutWidget_2 = make<QWidget>(checkOutBG1, "layoutWidget_2");
    layoutWidget_2->setGeometry(0, 10, 371, 151);
    inputRows = new QVBoxLayout(layoutWidget_2);
    inputRows->setObjectName(QStringLiteral("inputRows"));
    inputRows->setContentsMargins(8, 0, 0, 0);
    // Two gaps of 14 and two input rows of 41 leave 151 - 28 - 82 = 41 px for the reduction row.
    inputRows->setSpacing(14);

    scanRow = new QHBoxLayout();
    scanRow->setObjectName(QStringLiteral("scanRow"));
    scanRow->setSpacing(0);
    scanBarcode = inputLine(layoutWidget_2, "scanBarcode", 325);
    // Input beyond 100 characters is cut off by the line edit.
    scanBarcode->setMaxLength(100);
    // The input's stretch factor lets it grow to its full 325 px first. Of the 363 px inside the
    // margin, 325 + 35 are used and the trailing stretch takes the last 3, so the button stays
    // against the input.
    scanRow->addWidget(scanBarcode, 1);
    ScanProduct_Key = keypadButton(layoutWidget_2, "ScanProduct_Key");
    scanRow->addWidget(ScanProduct_Key);
    scanRow->addStretch();
    inputRows->addLayout(scanRow);

    noCodeRow = new QHBoxLayout();
    noCodeRow->setObjectName(QStringLiteral("noCodeRow"));
    noCodeRow->setSpacing(0);
    noCodeCash = inputLine(layoutWidget_2, "noCodeCash", 325);
    noCodeRow->addWidget(noCodeCash, 1);
    NoCodeCash_Key = keypadButton(layoutWidget_2, "NoCodeCash_Key");
    noCodeRow->addWidget(NoCodeCash_Key);
    noCodeRow->addStretch();
    inputRows->addLayout(noCodeRow);

    reductionRow = new BillReductionRow(BillReductionRow::Kind::Sale, layoutWidget_2);
    // The row component owns both widgets; these pointers only let the window reach them like its
    // own inputs.
    discountRateOrAmt = reductionRow->input();
    Discount_Key = reductionRow->keypadButton();
    inputRows->addWidget(reductionRow);
    verticalLayout_2->addWidget(layoutWidget_2);
    horizontalLayout_8->addWidget(checkOutBG1);

    // the member panel, built in its member-store layout
    memberPanel = new MemberPanel(layoutWidget);
    scanClient = memberPanel->cardInput();
    Client_Key = memberPanel->keypadButton();
    horizontalLayout_8->addWidget(memberPanel);

    // the settle panel: a click anywhere on it settles
    settlePanel = new SettlePanel(SettlePanel::Kind::Sale, layoutWidget);
    checkoutButton = settlePanel->button();
    horizontalLayout_8->addWidget(settlePanel);
    verticalLayout->addLayout(horizontalLayout_8);
    mainLayout->addLayout(verticalLayout);

    // Tab goes from the barcode to the member card and then to the no-code amount, although that
    // input stands directly below the barcode. All three must exist by now.
    QWidget::setTabOrder(scanBarcode, scanClient);
    QWidget::setTabOrder(scanClient, noCodeCash);

    retranslateUi(Sale);
}

// Can run again on a built window: it sets captions and placeholders and leaves typed text and the
// two total figures alone.
void Ui::Sale::retranslateUi(QWidget *Sale)
{
    // Where no translation is installed, translate() returns the source text, so the captions
    // below are also the fallback.
    auto tr = [](const char *text) { return QCoreApplication::translate("Sale", text); };
    Sale->setWindowTitle(tr("栎舟收银台"));
    count->setText(tr("数量(件)："));
    total->setText(tr("合计(元)："));
    printLast->setText(tr("打印上一单"));
    scanBarcode->setPlaceholderText(tr("扫描条形码"));
    noCodeCash->setPlaceholderText(tr("输入价格无码收银"));
    // Covers the two inputs built in setupUi; the card and discount inputs come from their own
    // components and are not touched here.
    for (QLineEdit *typed : {scanBarcode, noCodeCash})
        InputColours::apply(typed, QColor(0x33, 0x33, 0x33));
}
