// The sale window's widget tree: object names, sizes, captions and the few looks that
// belong to single widgets rather than to the edition style sheet.

#include "Sale/sale_form.h"
#include "Sale/memberpanel.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletopband.h"
#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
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
using formparts::placed;
using formparts::rule;

QPushButton *keypadButton(QWidget *parent, const char *name)
{
    auto *b = make<QPushButton>(parent, name);
    b->setFixedSize(35, 41);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit *inputLine(QWidget *parent, const char *name, int maxWidth)
{
    auto *e = make<QLineEdit>(parent, name);
    e->setMaximumSize(maxWidth, 41);
    e->setMinimumHeight(41);
    return e;
}

} // namespace

void Ui::Sale::setupUi(QWidget *Sale)
{
    if (Sale->objectName().isEmpty())
        Sale->setObjectName(QStringLiteral("Sale"));
    Sale->resize(1024, 768);
    Sale->setAcceptDrops(false);
    Sale->setStyleSheet(
        QStringLiteral("#Sale{background-color:#FFFFFF;}\nQPushButton:focus{padding: -3;}"));

    layoutWidget = make<QWidget>(Sale, "layoutWidget");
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
    totalAmt->setFixedSize(170, 34);
    horizontalLayout_9->addWidget(totalAmt);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_9->addItem(horizontalSpacer);
    printLast = make<QPushButton>(totalBar, "printLast");
    printLast->setMinimumHeight(30);
    printLast->setFocusPolicy(Qt::NoFocus);
    printLast->setFont(QFont(QStringLiteral("微软雅黑")));
    horizontalLayout_9->addWidget(printLast);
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
    verticalLayout_2->setContentsMargins(0, 10, 1, 7);
    layoutWidget_2 = make<QWidget>(checkOutBG1, "layoutWidget_2");
    layoutWidget_2->setGeometry(0, 10, 371, 151);
    inputRows = new QVBoxLayout(layoutWidget_2);
    inputRows->setObjectName(QStringLiteral("inputRows"));
    inputRows->setContentsMargins(8, 0, 0, 0);
    inputRows->setSpacing(14);

    scanRow = new QHBoxLayout();
    scanRow->setObjectName(QStringLiteral("scanRow"));
    scanRow->setSpacing(0);
    scanBarcode = inputLine(layoutWidget_2, "scanBarcode", 325);
    scanBarcode->setMaxLength(100);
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

    change = new QHBoxLayout();
    change->setObjectName(QStringLiteral("change"));
    change->setSpacing(0);
    billDiscount = make<QPushButton>(layoutWidget_2, "billDiscount");
    billDiscount->setFixedWidth(107);
    billDiscount->setMinimumHeight(41);
    billDiscount->setFocusPolicy(Qt::NoFocus);
    change->addWidget(billDiscount);
    discountRateOrAmt = inputLine(layoutWidget_2, "discountRateOrAmt", 218);
    change->addWidget(discountRateOrAmt, 1);
    discountChar = make<QLabel>(layoutWidget_2, "discountChar");
    discountChar->setMaximumSize(35, 41);
    discountChar->setMinimumHeight(41);
    discountChar->setAlignment(Qt::AlignCenter);
    change->addWidget(discountChar);
    Discount_Key = keypadButton(layoutWidget_2, "Discount_Key");
    change->addWidget(Discount_Key);
    change->addStretch();
    inputRows->addLayout(change);
    verticalLayout_2->addWidget(layoutWidget_2);
    horizontalLayout_8->addWidget(checkOutBG1);

    // the member panel, built in its member-store layout
    memberPanel = new MemberPanel(layoutWidget);
    scanClient = memberPanel->cardInput();
    Client_Key = memberPanel->keypadButton();
    horizontalLayout_8->addWidget(memberPanel);

    // the settlement area: a click anywhere on it settles
    checkOutBG3 = panel(layoutWidget, "checkOutBG3");
    checkOutBG3->setFixedHeight(168);
    verticalLayout_6 = new QVBoxLayout(checkOutBG3);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout_6->setContentsMargins(0, 12, 10, 9);
    checkOutAmtArea = panel(checkOutBG3, "checkOutAmtArea");
    checkOutAmtArea->setMinimumWidth(360);
    checkOutAmtArea->setMaximumHeight(146);
    const QString onArea =
        QStringLiteral("color:#FFFFFF;background:transparent;font-family:'微软雅黑';");
    label_21 = placed(checkOutAmtArea, "label_21", QRect(30, 38, 61, 41));
    label_21->setStyleSheet(onArea + QStringLiteral("font-size:16pt;"));
    checkoutKey = placed(checkOutAmtArea, "checkoutKey", QRect(23, 83, 71, 21));
    checkoutKey->setAlignment(Qt::AlignCenter);
    checkoutKey->setStyleSheet(onArea + QStringLiteral("font-size:12pt;font-weight:bold;"));
    line_4 = rule(checkOutAmtArea, "line_4", QRect(102, 0, 1, 144), true);
    line_4->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);border:none;"));
    label_24 = placed(checkOutAmtArea, "label_24", QRect(130, 32, 71, 31));
    label_24->setStyleSheet(onArea + QStringLiteral("font-size:14px;"));
    fareceAmt = make<QLineEdit>(checkOutAmtArea, "fareceAmt");
    fareceAmt->setGeometry(130, 70, 251, 41);
    fareceAmt->setFocusPolicy(Qt::NoFocus);
    fareceAmt->setStyleSheet(QStringLiteral("color:#FFFFFF;background:transparent;border:none;"
                                            "font-family:Arial;font-size:36px;"));
    lblfcrshow = placed(checkOutAmtArea, "lblfcrshow", QRect(210, 40, 61, 18));
    lblfcrshow->setAlignment(Qt::AlignCenter);
    lblfcrshow->setStyleSheet(QStringLiteral("font-size:13px;color:rgba(0,0,0,0.2);"
                                             "background:rgba(0,0,0,0.2);border-radius:3px;"));
    checkoutButton = make<QPushButton>(checkOutAmtArea, "checkoutButton");
    checkoutButton->setGeometry(0, 0, 371, 146);
    checkoutButton->setFocusPolicy(Qt::NoFocus);
    checkoutButton->setFlat(true);
    checkoutButton->setStyleSheet(QStringLiteral("background-color:transparent;"));
    checkoutButton->raise();
    verticalLayout_6->addWidget(checkOutAmtArea);
    horizontalLayout_8->addWidget(checkOutBG3);
    verticalLayout->addLayout(horizontalLayout_8);
    mainLayout->addLayout(verticalLayout);

    QWidget::setTabOrder(scanBarcode, scanClient);
    QWidget::setTabOrder(scanClient, noCodeCash);

    retranslateUi(Sale);
}

void Ui::Sale::retranslateUi(QWidget *Sale)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("Sale", text); };
    Sale->setWindowTitle(tr("栎舟收银台"));
    count->setText(tr("数量(件)："));
    total->setText(tr("合计(元)："));
    printLast->setText(tr("打印上一单"));
    scanBarcode->setPlaceholderText(tr("扫描条形码"));
    noCodeCash->setPlaceholderText(tr("输入价格无码收银"));
    discountRateOrAmt->setPlaceholderText(tr("100"));
    for (QLineEdit *typed : {scanBarcode, noCodeCash, discountRateOrAmt})
        InputColours::apply(typed, QColor(0x33, 0x33, 0x33));
    label_21->setText(tr("结算"));
    checkoutKey->setText(tr("(空格键)"));
    label_24->setText(tr("总金额"));
    fareceAmt->setText(tr("0.00"));
}
