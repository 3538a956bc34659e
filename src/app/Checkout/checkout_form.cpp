/*
 * Builds the widget tree of the settlement dialog in one pass: a title bar, then a panel holding
 * the amounts, the tender column and the keypad. Small helpers produce the repeated parts (keys,
 * titles, entries, amounts), and setupUi places them in nested layouts and keeps most of them in
 * members for the dialog to use. No signal is connected and no amount is calculated here; the
 * amounts start at the text 0.00. Sizes are mostly fixed pixels that add up to the size of the
 * central block, so changing one of them usually means changing its neighbours.
 */
#include "checkout_form.h"

#include "checkout/checkoutrules.h"
#include "Widgets/formparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using formparts::make;

// A key of the keypad: takes no focus, so that the focus stays in the tender entry
// that the key types into.
QPushButton *key(QWidget *parent, const char *name, const QString &text, int code, int width)
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(width, 60);
    // The code travels with the button as a dynamic property, so one handler can serve the whole
    // keypad by reading it from whichever key was pressed. The property name is a plain string: a
    // misspelt reader gets an invalid QVariant, not a compile error.
    b->setProperty("keyboardCode", code);
    return b;
}

QLabel *title(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *l = make<QLabel>(parent, name);
    l->setText(text);
    // The fixed width keeps the titles of stacked rows in one column, and the right alignment sets
    // each text against the value beside it.
    l->setFixedWidth(width);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Unlike the buttons of this form, an entry keeps the focus policy of QLineEdit, so it can hold
// the focus while keys are clicked.
QLineEdit *entry(QWidget *parent, const char *name)
{
    auto *e = make<QLineEdit>(parent, name);
    e->setText(QStringLiteral("0.00"));
    e->setFixedSize(170, 56);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QLabel *amount(QWidget *parent, const char *name)
{
    auto *l = make<QLabel>(parent, name);
    l->setText(QStringLiteral("0.00"));
    // As high as an entry (56), so a row of plain amounts matches the row of entries above it. The
    // width is left to the caller.
    l->setMinimumHeight(56);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

} // namespace

// The parameter hides the class name inside this function: `Checkout` here means the widget being
// filled. Run it once per widget, since Qt refuses a second layout on a widget that already has
// one.
void Ui::Checkout::setupUi(QWidget *Checkout)
{
    Checkout->setObjectName(QStringLiteral("Checkout"));
    Checkout->resize(1024, 768);

    // Created without a parent, as is rootLayout, so no widget owns either until the setLayout
    // calls at the end of the function. An early return added in between would leak them and leave
    // the form without its layout.
    MainLayout = new QVBoxLayout;
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    MainLayout->setContentsMargins(0, 0, 0, 0);
    MainLayout->setSpacing(0);
    MainWidget = make<QWidget>(Checkout, "MainWidget");
    MainWidget->setAttribute(Qt::WA_StyledBackground, true);
    MainLayout->addWidget(MainWidget);
    rootLayout = new QVBoxLayout;
    rootLayout->setObjectName(QStringLiteral("rootLayout"));
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);

    // ---- title bar
    TitleWidget = make<QWidget>(MainWidget, "TitleWidget");
    TitleWidget->setAttribute(Qt::WA_StyledBackground, true);
    TitleWidget->setFixedHeight(100);
    TitleLayout = new QHBoxLayout;
    TitleLayout->setObjectName(QStringLiteral("TitleLayout"));
    TitleLayout->setContentsMargins(40, 0, 30, 0);
    TitleText = make<QLabel>(TitleWidget, "TitleText");
    TitleText->setText(QStringLiteral("结算"));
    exit_checkout = make<QPushButton>(TitleWidget, "exit_checkout");
    exit_checkout->setFocusPolicy(Qt::NoFocus);
    exit_checkout->setFixedSize(60, 60);
    exit_checkout->setCursor(Qt::PointingHandCursor);
    TitleLayout->addWidget(TitleText);
    TitleLayout->addStretch(1);
    TitleLayout->addWidget(exit_checkout);
    TitleWidget->setLayout(TitleLayout);
    rootLayout->addWidget(TitleWidget);

    // ---- the area below it; the block is centred by the dialog
    panel = make<QWidget>(MainWidget, "panel");
    panel->setAttribute(Qt::WA_StyledBackground, true);
    // The stretch of 1 gives the panel all height below the title bar: at the starting size 768 -
    // 100 = 668, of which the block takes 590.
    rootLayout->addWidget(panel, 1);

    constWidget01 = make<QWidget>(panel, "constWidget01");
    // The height is the sum of the parts: 300 for the amounts, a gap of 20 and 270 for the keypad
    // (four rows of 60 and three gaps of 10). The width is the keypad's: 120 + 4 x 100 + 200 plus
    // five gaps of 10 makes 770.
    constWidget01->setFixedSize(770, 590);
    auto *blockLayout = new QVBoxLayout(constWidget01);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(20);

    // The panel has no layout, so this button, groupWidget and the block stay at its origin until
    // they are moved explicitly. With the block centred in a width of 1024, each side has (1024 -
    // 770) / 2 = 127 pixels, enough for these 120 wide widgets.
    coupon = make<QPushButton>(panel, "coupon");
    coupon->setText(QStringLiteral("活动券"));
    // Starts disabled; it has to be enabled explicitly before a click has any effect.
    coupon->setEnabled(false);
    coupon->setFocusPolicy(Qt::NoFocus);
    coupon->resize(120, 100);

    groupWidget = make<QWidget>(panel, "groupWidget");
    groupWidget->resize(120, 100);
    openGroupPay = make<QPushButton>(groupWidget, "openGroupPay");
    // The two line breaks push the caption to the third line of the button and are part of its
    // text().
    openGroupPay->setText(QStringLiteral("\n\n组合支付"));
    openGroupPay->setFocusPolicy(Qt::NoFocus);
    openGroupPay->setGeometry(0, 0, 110, 100);

    // ---- upper part: the amounts and the tender column
    NumShowWidget = make<QWidget>(constWidget01, "NumShowWidget");
    NumShowWidget->setFixedHeight(300);
    auto *numLayout = new QHBoxLayout(NumShowWidget);
    numLayout->setContentsMargins(0, 0, 0, 0);
    numLayout->setSpacing(19);

    auto *amounts = make<QWidget>(NumShowWidget, "AmountWidget");
    amounts->setAttribute(Qt::WA_StyledBackground, true);
    auto *amountLayout = new QVBoxLayout(amounts);
    amountLayout->setContentsMargins(10, 16, 10, 16);
    amountLayout->setSpacing(12);

    auto *dueLine = new QHBoxLayout;
    FAReceAmtTitle = title(amounts, "FAReceAmtTitle", QStringLiteral("总额"), 64);
    FAReceAmt = make<QLabel>(amounts, "FAReceAmt");
    FAReceAmt->setText(QStringLiteral("0.00"));
    FAReceAmt->setMinimumHeight(70);
    dueLine->addWidget(FAReceAmtTitle);
    dueLine->addSpacing(10);
    dueLine->addWidget(FAReceAmt, 1);
    amountLayout->addLayout(dueLine);

    // The row just fits: the amount area is 770 - 231 - 19 = 520 wide, 500 inside its margins, and
    // the row needs 2 x 64 + 2 x 170 plus gaps of 10, 16 and 10, which is 494. Wider titles or
    // entries would overrun it.
    auto *payLine = new QHBoxLayout;
    payLine->setSpacing(10);
    txPayType1Title = title(amounts, "txPayType1Title", QStringLiteral("现金"), 64);
    txPayType1 = entry(amounts, "txPayType1");
    txPayType2Title = title(amounts, "txPayType2Title", QStringLiteral("银联卡"), 64);
    txPayType2 = entry(amounts, "txPayType2");
    payLine->addWidget(txPayType1Title);
    payLine->addWidget(txPayType1);
    payLine->addSpacing(6);
    payLine->addWidget(txPayType2Title);
    payLine->addWidget(txPayType2);
    payLine->addStretch(1);
    amountLayout->addLayout(payLine);

    auto *receLine = new QHBoxLayout;
    receLine->setSpacing(10);
    ReceAmtTitle = title(amounts, "ReceAmtTitle", QStringLiteral("合计"), 64);
    ReceAmt = amount(amounts, "ReceAmt");
    // Same width as an entry, and the row repeats the gaps of the row above, so the change title
    // and amount stand exactly under the second tender.
    ReceAmt->setFixedWidth(170);
    GivechangeAmtTitle = title(amounts, "GivechangeAmtTitle", QStringLiteral("找零"), 64);
    GivechangeAmt = amount(amounts, "GivechangeAmt");
    receLine->addWidget(ReceAmtTitle);
    receLine->addWidget(ReceAmt);
    receLine->addSpacing(6);
    receLine->addWidget(GivechangeAmtTitle);
    receLine->addWidget(GivechangeAmt, 1);
    amountLayout->addLayout(receLine);
    numLayout->addWidget(amounts, 1);

    PayWayWidget = make<QWidget>(NumShowWidget, "PayWayWidget");
    PayWayWidget->setFixedSize(231, 300);
    numLayout->addWidget(PayWayWidget);
    constWidget07 = make<QWidget>(PayWayWidget, "constWidget07");
    // Placed by hand inside PayWayWidget, which has no layout: 8 pixels above and below leave 284
    // of the 300. Four tender rows of 60 with three gaps of 12 take 276, and the stretch at the
    // end absorbs the rest.
    constWidget07->setGeometry(0, 8, 231, 284);
    PayLayout = new QVBoxLayout(constWidget07);
    PayLayout->setObjectName(QStringLiteral("PayLayout"));
    PayLayout->setContentsMargins(0, 0, 0, 0);
    PayLayout->setSpacing(12);
    // Only the height is fixed; the width comes from the layout, so a button alone in its row
    // fills the column while the two online tenders share 231 - 11 = 220 pixels.
    auto tender = [](QWidget *parent, const char *name, const QString &text) {
        auto *b = make<QPushButton>(parent, name);
        b->setText(text);
        b->setFixedHeight(60);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The leading spaces shift the caption to the right and belong to text(), so a comparison with
    // the bare tender name would fail.
    cashShortCut = tender(constWidget07, "cashShortCut",
                          QString(13, QLatin1Char(' ')) + QStringLiteral("现金"));
    bankShortCut = tender(constWidget07, "bankShortCut",
                          QString(3, QLatin1Char(' ')) + QStringLiteral("银联卡"));
    // The two online tenders share one code glyph: their names tell them apart.
    pb_alipay =
        tender(constWidget07, "pb_alipay", CheckoutRules::tenderName(CheckoutRules::Alipay));
    pb_wechatpay =
        tender(constWidget07, "pb_wechatpay", CheckoutRules::tenderName(CheckoutRules::WeChatPay));
    pb_ValueCard = tender(constWidget07, "pb_ValueCard",
                          QString(3, QLatin1Char(' ')) + QStringLiteral("储值卡"));
    auto *mobileRow = new QHBoxLayout;
    mobileRow->setSpacing(11);
    mobileRow->addWidget(pb_alipay);
    mobileRow->addWidget(pb_wechatpay);
    PayLayout->addWidget(cashShortCut);
    PayLayout->addWidget(bankShortCut);
    PayLayout->addLayout(mobileRow);
    PayLayout->addWidget(pb_ValueCard);
    PayLayout->addStretch(1);
    blockLayout->addWidget(NumShowWidget);

    // ---- lower part: the keypad
    KeyWidget = make<QWidget>(constWidget01, "KeyWidget");
    gridLayout_3 = new QGridLayout(KeyWidget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    gridLayout_3->setHorizontalSpacing(10);
    gridLayout_3->setVerticalSpacing(10);
    pushButton_cash_50 = key(KeyWidget, "pushButton_cash_50", QStringLiteral("￥50"), 1002, 120);
    pushButton_cash_100 = key(KeyWidget, "pushButton_cash_100", QStringLiteral("￥100"), 1003, 120);
    pushButton_cash_200 = key(KeyWidget, "pushButton_cash_200", QStringLiteral("￥200"), 1004, 120);
    pushButton_cash_300 = key(KeyWidget, "pushButton_cash_300", QStringLiteral("￥300"), 1005, 120);
    // A digit key carries 96 plus its digit, so 7 carries 103. The double zero and the four fixed
    // amounts use codes from 1001 up, outside that range, so a handler can tell them from single
    // digits.
    pushButton_cash_0 = key(KeyWidget, "pushButton_cash_0", QStringLiteral("0"), 96, 100);
    pushButton_cash_1 = key(KeyWidget, "pushButton_cash_1", QStringLiteral("1"), 97, 100);
    pushButton_cash_2 = key(KeyWidget, "pushButton_cash_2", QStringLiteral("2"), 98, 100);
    pushButton_cash_3 = key(KeyWidget, "pushButton_cash_3", QStringLiteral("3"), 99, 100);
    pushButton_cash_4 = key(KeyWidget, "pushButton_cash_4", QStringLiteral("4"), 100, 100);
    pushButton_cash_5 = key(KeyWidget, "pushButton_cash_5", QStringLiteral("5"), 101, 100);
    pushButton_cash_6 = key(KeyWidget, "pushButton_cash_6", QStringLiteral("6"), 102, 100);
    pushButton_cash_7 = key(KeyWidget, "pushButton_cash_7", QStringLiteral("7"), 103, 100);
    pushButton_cash_8 = key(KeyWidget, "pushButton_cash_8", QStringLiteral("8"), 104, 100);
    pushButton_cash_9 = key(KeyWidget, "pushButton_cash_9", QStringLiteral("9"), 105, 100);
    pushButton_cash_00 = key(KeyWidget, "pushButton_cash_00", QStringLiteral("00"), 1001, 100);
    pushButton_cash_point = key(KeyWidget, "pushButton_cash_point", QStringLiteral("."), 110, 100);
    pushButton_cash_delete = key(KeyWidget, "pushButton_cash_delete", QString(), 8, 100);
    pushButton_cash_checkout = key(KeyWidget, "pushButton_cash_checkout", QString(), 32, 310);
    openPrint = make<QPushButton>(KeyWidget, "openPrint");
    openPrint->setText(QString(23, QLatin1Char(' ')) + QStringLiteral("结算后打印"));
    openPrint->setFocusPolicy(Qt::NoFocus);
    openPrint->setFixedSize(200, 60);

    gridLayout_3->addWidget(pushButton_cash_50, 0, 0);
    gridLayout_3->addWidget(pushButton_cash_1, 0, 1);
    gridLayout_3->addWidget(pushButton_cash_2, 0, 2);
    gridLayout_3->addWidget(pushButton_cash_3, 0, 3);
    gridLayout_3->addWidget(pushButton_cash_delete, 0, 4);
    gridLayout_3->addWidget(openPrint, 0, 5);
    gridLayout_3->addWidget(pushButton_cash_100, 1, 0);
    gridLayout_3->addWidget(pushButton_cash_4, 1, 1);
    gridLayout_3->addWidget(pushButton_cash_5, 1, 2);
    gridLayout_3->addWidget(pushButton_cash_6, 1, 3);
    gridLayout_3->addWidget(pushButton_cash_200, 2, 0);
    gridLayout_3->addWidget(pushButton_cash_7, 2, 1);
    gridLayout_3->addWidget(pushButton_cash_8, 2, 2);
    gridLayout_3->addWidget(pushButton_cash_9, 2, 3);
    gridLayout_3->addWidget(pushButton_cash_300, 3, 0);
    gridLayout_3->addWidget(pushButton_cash_0, 3, 1);
    gridLayout_3->addWidget(pushButton_cash_00, 3, 2);
    gridLayout_3->addWidget(pushButton_cash_point, 3, 3);
    // The settle key spans the delete column and the print column of rows 2 to 4.
    auto *settleHolder = new QHBoxLayout;
    settleHolder->setContentsMargins(0, 0, 0, 0);
    settleHolder->addWidget(pushButton_cash_checkout);
    gridLayout_3->addLayout(settleHolder, 1, 4, 3, 2);
    // Replaces the height of 60 that key() set. The new size covers the spanned cells with their
    // gaps: 100 + 10 + 200 = 310 wide and 3 x 60 + 2 x 10 = 200 high.
    pushButton_cash_checkout->setFixedSize(310, 200);
    blockLayout->addWidget(KeyWidget);

    // From here the two widgets own their layouts, and resizing the dialog resizes the title bar
    // and the panel with it.
    MainWidget->setLayout(rootLayout);
    Checkout->setLayout(MainLayout);
}
