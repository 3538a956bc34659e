// The return screen's widget tree: object names, sizes, captions and the few looks that
// belong to single widgets rather than to the edition style sheet.

#include "SaleReturn/addsalereturnbysale_form.h"
#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"

#include "SaleReturn/returnlinespanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using formparts::make;
using formparts::panel;
using formparts::placed;
using formparts::rule;

QPushButton *button(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// An input with its keypad button on the right, 45 high.
QWidget *inputRow(QWidget *parent, const char *name, QLineEdit **edit, const char *editName,
                  QPushButton **key, const char *keyName)
{
    QWidget *row = make<QWidget>(parent, name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    *edit = make<QLineEdit>(row, editName);
    (*edit)->setFixedHeight(41);
    (*edit)->setMaxLength(100);
    layout->addWidget(*edit, 1);
    *key = button(row, keyName);
    (*key)->setFixedSize(35, 41);
    layout->addWidget(*key);
    return row;
}

} // namespace

void Ui::AddSaleReturnBySale::setupUi(QWidget *screen)
{
    if (screen->objectName().isEmpty())
        screen->setObjectName(QStringLiteral("AddSaleReturnBySale"));
    screen->resize(1024, 768);
    screen->setAttribute(Qt::WA_StyledBackground);

    layoutWidget = make<QWidget>(screen, "layoutWidget");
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

    modeBar = panel(layoutWidget, "modeBar");
    modeBar->setFixedHeight(50);
    modeLayout = new QHBoxLayout(modeBar);
    modeLayout->setContentsMargins(0, 9, 0, 9);
    modeLayout->setSpacing(0);
    modeLayout->addStretch();
    relateBill = button(modeBar, "relateBill", QStringLiteral("关联单据"));
    relateBill->setFixedSize(150, 32);
    modeLayout->addWidget(relateBill);
    noRelateBill = button(modeBar, "noRelateBill", QStringLiteral("不关联单据 F1"));
    noRelateBill->setFixedSize(150, 32);
    modeLayout->addWidget(noRelateBill);
    modeLayout->addStretch();
    mainLayout->addWidget(modeBar);

    // ---------------------------------------------------------------- the lines
    workLayout = new QVBoxLayout();
    workLayout->setObjectName(QStringLiteral("workLayout"));
    workLayout->setContentsMargins(8, 0, 8, 8);
    workLayout->setSpacing(6);

    lines = new ReturnLinesPanel(screen, layoutWidget);
    workLayout->addWidget(lines, 1);
    selectedProduct = lines->view();

    // ---------------------------------------------------------------- the panels
    panelLayout = new QHBoxLayout();
    panelLayout->setObjectName(QStringLiteral("panelLayout"));
    panelLayout->setSpacing(6);

    // scan, no-code price and bill reduction; the reduction row moves with the mode
    checkOutBG1 = panel(layoutWidget, "checkOutBG1");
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
    widget_8 = make<QWidget>(checkOutBG1, "widget_8");
    widget_8->setGeometry(10, 59, 351, 45);
    auto *reduction = new QHBoxLayout(widget_8);
    reduction->setContentsMargins(0, 0, 0, 0);
    reduction->setSpacing(0);
    billDiscount = button(widget_8, "billDiscount");
    billDiscount->setFixedSize(107, 41);
    reduction->addWidget(billDiscount);
    discountRateOrAmt = make<QLineEdit>(widget_8, "discountRateOrAmt");
    discountRateOrAmt->setFixedHeight(41);
    discountRateOrAmt->setPlaceholderText(QStringLiteral("100"));
    reduction->addWidget(discountRateOrAmt, 1);
    discountChar = make<QLabel>(widget_8, "discountChar");
    discountChar->setFixedSize(35, 41);
    discountChar->setAlignment(Qt::AlignCenter);
    reduction->addWidget(discountChar);
    Discount_Key = button(widget_8, "Discount_Key");
    Discount_Key->setFixedSize(35, 41);
    reduction->addWidget(Discount_Key);
    panelLayout->addWidget(checkOutBG1);

    // the member panel, in its member-store layout; the screen moves its fields
    checkOutBG2 = panel(layoutWidget, "checkOutBG2");
    checkOutBG2->setFixedHeight(168);
    checkOutBG2->setMinimumWidth(259);
    scanClient = make<QLineEdit>(checkOutBG2, "scanClient");
    scanClient->setGeometry(10, 10, 204, 41);
    scanClient->setMaxLength(100);
    scanClient->setPlaceholderText(QStringLiteral("会员号/手机号"));
    for (QLineEdit *typed : {scanBarcodeOrBillNo, noCodeCash, discountRateOrAmt, scanClient})
        InputColours::apply(typed, QColor(0x33, 0x33, 0x33));
    Client_Key = button(checkOutBG2, "Client_Key");
    Client_Key->setGeometry(214, 10, 35, 41);
    label = placed(checkOutBG2, "label", QRect(15, 62, 71, 21), QStringLiteral("会员姓名"));
    clientWarn = placed(checkOutBG2, "clientWarn", QRect(145, 64, 16, 16));
    clientWarn->setStyleSheet(
        QStringLiteral("background:url(:/images/resource/images/birthWarn.png) no-repeat center;"));
    clientName = button(checkOutBG2, "clientName", QStringLiteral("来宾"));
    clientName->setGeometry(164, 62, 85, 21);
    line_2 = rule(checkOutBG2, "line_2", QRect(10, 92, 239, 1), false);
    line = rule(checkOutBG2, "line", QRect(90, 92, 1, 66), true);
    line_3 = rule(checkOutBG2, "line_3", QRect(170, 92, 1, 66), true);
    lbl_balance_title =
        placed(checkOutBG2, "lbl_balance_title", QRect(15, 100, 71, 21), QStringLiteral("余额"));
    lbl_balance = placed(checkOutBG2, "lbl_balance", QRect(15, 124, 71, 21));
    lblBalanceType =
        placed(checkOutBG2, "lblBalanceType", QRect(15, 150, 20, 4), QStringLiteral("1"));
    label_2 = placed(checkOutBG2, "label_2", QRect(95, 100, 71, 21), QStringLiteral("剩余积分"));
    allIntegral = placed(checkOutBG2, "allIntegral", QRect(95, 124, 71, 21));
    label_27 = placed(checkOutBG2, "label_27", QRect(175, 100, 71, 21), QStringLiteral("扣除积分"));
    integral = placed(checkOutBG2, "integral", QRect(175, 124, 71, 21));
    panelLayout->addWidget(checkOutBG2, 1);

    // the settle area: a click anywhere on it settles
    checkOutBG3 = panel(layoutWidget, "checkOutBG3");
    checkOutBG3->setFixedHeight(168);
    checkOutBG3->setFixedWidth(365);
    settleLayout = new QVBoxLayout(checkOutBG3);
    settleLayout->setContentsMargins(0, 11, 0, 11);
    checkOutAmtArea = panel(checkOutBG3, "checkOutAmtArea");
    checkOutAmtArea->setFixedHeight(146);
    const QString onArea =
        QStringLiteral("color:#FFFFFF;background:transparent;font-family:'微软雅黑';");
    label_21 = placed(checkOutAmtArea, "label_21", QRect(30, 38, 61, 41), QStringLiteral("结算"));
    label_21->setStyleSheet(onArea + QStringLiteral("font-size:16pt;"));
    label_23 =
        placed(checkOutAmtArea, "label_23", QRect(20, 83, 81, 21), QStringLiteral("(空格键)"));
    label_23->setAlignment(Qt::AlignCenter);
    label_23->setStyleSheet(onArea + QStringLiteral("font-size:12pt;font-weight:bold;"));
    line_4 = rule(checkOutAmtArea, "line_4", QRect(110, 0, 1, 146), true);
    line_4->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);border:none;"));
    label_24 =
        placed(checkOutAmtArea, "label_24", QRect(135, 32, 71, 31), QStringLiteral("总金额"));
    label_24->setStyleSheet(onArea + QStringLiteral("font-size:14px;"));
    fareceAmt = placed(checkOutAmtArea, "fareceAmt", QRect(135, 70, 226, 46));
    fareceAmt->setStyleSheet(
        QStringLiteral("color:#FFFFFF;background:transparent;font-family:Arial;font-size:36px;"));
    lblfcrshow = placed(checkOutAmtArea, "lblfcrshow", QRect(215, 38, 61, 20));
    lblfcrshow->setAlignment(Qt::AlignCenter);
    lblfcrshow->setStyleSheet(QStringLiteral("font-size:13px;color:#FFFFFF;"
                                             "background:rgba(0,0,0,0.2);border-radius:3px;"
                                             "padding:0 4px;"));
    checkoutButton = button(checkOutAmtArea, "checkoutButton");
    checkoutButton->setGeometry(0, 0, 365, 146);
    checkoutButton->setFlat(true);
    checkoutButton->raise();
    settleLayout->addWidget(checkOutAmtArea);
    panelLayout->addWidget(checkOutBG3);

    workLayout->addLayout(panelLayout);
    mainLayout->addLayout(workLayout, 1);
}
