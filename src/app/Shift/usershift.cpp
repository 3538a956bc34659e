/*
 * Shows the figures of the shift that is ending, posts the hand-over, prints a slip if the switch
 * is ticked and restarts the program. The constructor builds the widgets, loads the totals, fills
 * the labels and the chart from them and then reshapes the page for the shop. The same totals feed
 * the screen, the posted hand-over and the slip; saves still waiting are listed beside them, not
 * added in. After a hand-over the restart must wait for message boxes and for the printing thread,
 * so those paths meet in restartWhenDone().
 */
#include "Shift/usershift.h"

#include "Common.h"
#include "HttpClient.h"
#include "Print/print.h"
#include "SaveJournal.h"
#include "ScanGuard.h"
#include "Session.h"
#include "Shift/shiftform.h"
#include "Shift/todaysale.h"
#include "Theme.h"
#include "Widgets/proportionring.h"
#include "api/ShiftApi.h"
#include "api/shiftrecords.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <exception>

using namespace ShiftFigures;
using ShiftForm::label;
using ShiftForm::styledBox;

// The longest time, in milliseconds, that the restart waits for a slip still printing. 10000 gives
// ten seconds, counted from the first restartWhenDone() call that has nothing else to wait for.
int UserShift::slipWaitMs = 10000;

namespace {

const QString kTicked = QStringLiteral(":/images/resource/images/checkout/chose.png");
const QString kUnticked = QStringLiteral(":/images/resource/images/checkout/nochose.png");

// A tender cell of the sales grid: a caption over the amount, the tender's colour down
// its left edge as in the chart.
QWidget *tenderCell(const char *name, const QString &caption, const QString &colour,
                    const char *amountName, QLabel **amountOut, QWidget *parent)
{
    QWidget *cell = styledBox(name, parent);
    cell->setMinimumSize(150, 45);
    // The #name selector keeps the coloured edge on the cell itself; a bare rule would also reach
    // the labels inside it.
    cell->setStyleSheet(QStringLiteral("#%1{border:none;border-left:5px solid %2;}")
                            .arg(QLatin1String(name), colour));
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(10, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label("", caption, cell, fontStyle(13, QStringLiteral("rgba(0,0,0,0.5)"))));
    *amountOut = label(amountName, QStringLiteral("￥0.0"), cell);
    column->addWidget(*amountOut);
    return cell;
}

// A top-up cell: the share badge beside the amount over its caption.
QWidget *topUpCell(const char *name, const QString &caption, const char *badgeName,
                   QLabel **badgeOut, const char *amountName, QLabel **amountOut, QWidget *parent)
{
    // The badge and the amount label go back through the out pointers, so the window's members are
    // set while the cell is being built. fill() and showShares() write to them later.
    QWidget *cell = styledBox(name, parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    *badgeOut = label(badgeName, QStringLiteral("占比"), cell);
    (*badgeOut)->setFixedSize(52, 22);
    (*badgeOut)->setAlignment(Qt::AlignCenter);
    row->addWidget(*badgeOut, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    *amountOut = label(amountName, QStringLiteral("￥0"), cell);
    column->addWidget(*amountOut);
    column->addWidget(label("", caption, cell, fontStyle(12, QStringLiteral("rgba(0,0,0,0.5)"))));
    row->addLayout(column, 1);
    return cell;
}

// Gives the grid place of a widget with the row in x and the column in y, so QPoint(1, 0) is the
// second row, first column. A widget that is not in the grid gives (-1, -1), which matches no real
// cell.
QPoint cellOf(QGridLayout *grid, QWidget *w)
{
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    const int index = grid->indexOf(w);
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QPoint(row, column);
}

} // namespace

// The order of the steps matters. The widgets must exist before the slots and texts are set, and
// the pay switches must be read before queryData(), because fill() uses them to place cells and
// draw the chart. showWaitingSaves() comes before arrangeMemberBlock(), which needs the height of
// the strip, and the fonts are fitted once the texts stand.
UserShift::UserShift(const QString &originText, QWidget *parent) : QWidget(parent)
{
    buildForm();
    connect(shift_btn, &QPushButton::clicked, this, &UserShift::on_shift_btn_clicked);
    connect(today_sale_btn, &QPushButton::clicked, this, &UserShift::on_today_sale_btn_clicked);
    connect(btnback, &QPushButton::clicked, this, &UserShift::on_btnback_clicked);

    // Without a parent the window falls back to 1024 x 768.
    const int w = parent ? parent->width() : 1024;
    const int h = parent ? parent->height() : 768;
    resize(w, h);
    move(0, 0);
    // Centres the panel in the area under the title bar: 700 is the 100 px title plus the panel's
    // greatest height of 600. At 1024 x 768 this gives x = 162 and y = 34, measured inside iteam,
    // not from the top of the window.
    center->move((w - 699) / 2, (h - 700) / 2);

    origin = originText;
    todaySaleOpen = false;

    userLoginName->setText(cashierText(Session::current().login().UserLoginName,
                                       Session::current().login().getUserName()));
    // Kept for the life of the window, so that the cells and the chart go by the same switches.
    // shiftPrint() asks for the switches again when it makes the slip.
    switches = refreshPaySwitches();

    totals = Totals();
    // A failed load does not stop the window from opening: the labels keep their placeholder
    // texts, loaded stays false, and on_shift_btn_clicked() tries again before it posts anything.
    queryData();
    showWaitingSaves();

    today_sale_btn->setFocus(Qt::OtherFocusReason);
    installEventFilter(this);
    // The window takes no text: a scan typed into it must not hand the shift over.
    new ScanGuard(this);
    qDebug().noquote() << QStringLiteral("交班界面加载成功");

    arrangeMemberBlock();
    fitFigureFonts();

    printAfter = printsAfterHandOver(PrintApi::current());
    showPrintSwitch();
    connect(print, &QPushButton::clicked, this, &UserShift::slot_print);

    loadStyleSheet();
}

UserShift::~UserShift() = default;

Print *UserShift::slipPrinter() const
{
    return slip;
}

TodaySale *UserShift::todaySalePanel() const
{
    return todaySale;
}

// ------------------------------------------------------------------------ form

void UserShift::buildForm()
{
    // iteam and center have to be made before the builders below them, which take center as their
    // parent. The order of the addWidget() calls is the order of the blocks from top to bottom.
    setObjectName(QStringLiteral("UserShift"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::StrongFocus);
    resize(1003, 805);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTitle());

    iteam = styledBox("iteam", this);
    iteam->setStyleSheet(QStringLiteral("#iteam{background:rgb(238,238,238);}"));
    outer->addWidget(iteam, 1);

    // No layout of iteam holds this panel, so its place and height are set by hand: the
    // constructor moves it and showWaitingSaves() makes it taller.
    center = styledBox("center", iteam);
    center->setFixedWidth(699);
    center->setMaximumHeight(600);
    center->resize(699, 540);
    item_layout = new QVBoxLayout(center);
    item_layout->setObjectName(QStringLiteral("item_layout"));
    item_layout->setContentsMargins(0, 0, 0, 0);
    item_layout->setSpacing(0);
    item_layout->addWidget(buildTimeAndUser());
    item_layout->addWidget(buildAmount());
    item_layout->addWidget(buildTenders());
    item_layout->addWidget(buildTopUps());
    item_layout->addWidget(buildWaitingSaves());
    item_layout->addWidget(buildButtons());
}

QWidget *UserShift::buildTitle()
{
    // The constructor counts this height of 100 when it centres the panel; change the two
    // together.
    top = styledBox("top", this);
    top->setFixedHeight(100);
    auto *fill = new QVBoxLayout(top);
    fill->setContentsMargins(0, 0, 0, 0);
    QWidget *bar = styledBox("TitleWidget5", top);
    fill->addWidget(bar);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    btnback = new QPushButton(bar);
    btnback->setObjectName(QStringLiteral("btnback"));
    btnback->setFixedSize(99, 99);
    btnback->setCursor(Qt::PointingHandCursor);
    btnback->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnback);

    QWidget *middle = styledBox("TitleWidget1", bar);
    auto *titleRow = new QHBoxLayout(middle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->addWidget(styledBox("TitleWidget2", middle), 1);
    TitleText = label("TitleText", QStringLiteral("交班"), middle);
    TitleText->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(TitleText);
    titleRow->addWidget(styledBox("TitleWidget3", middle), 1);
    row->addWidget(middle, 1);

    // As wide as the back button, so that the title sits in the middle of the bar.
    QWidget *balance = styledBox("TitleWidget4", bar);
    balance->setFixedWidth(99);
    row->addWidget(balance);
    return top;
}

QWidget *UserShift::buildTimeAndUser()
{
    timeANDuser = styledBox("timeANDuser", center);
    timeANDuser->setFixedSize(699, 50);
    // The row has 659 px for both labels (699 less two margins of 20). The time span takes the
    // spare width up to its limit, and the cashier's name is held against the right edge.
    auto *row = new QHBoxLayout(timeANDuser);
    row->setContentsMargins(20, 0, 20, 0);
    const QString white = fontStyle(14, QStringLiteral("#ffffff"));
    time = label("time", QStringLiteral("本次登录时段："), timeANDuser, white);
    time->setMaximumWidth(466);
    row->addWidget(time, 1);
    userLoginName = label("userLoginName", QStringLiteral("收银员："), timeANDuser, white);
    userLoginName->setMaximumWidth(290);
    userLoginName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(userLoginName);
    return timeANDuser;
}

QWidget *UserShift::buildAmount()
{
    amount = styledBox("amount", center);
    amount->setFixedWidth(699);
    amount->setMaximumHeight(150);
    amount->setMinimumHeight(149);
    auto *row = new QHBoxLayout(amount);
    row->setContentsMargins(0, 20, 0, 20);
    row->setSpacing(0);
    const QString caption = fontStyle(16, QStringLiteral("rgba(255,255,255,0.8)"));
    // Makes one column of the band and returns its figure label. The equal stretch of 1 shares the
    // width evenly among the columns.
    auto column = [&](const QString &title, const char *figureName) {
        auto *box = new QWidget(amount);
        row->addWidget(box, 1);
        return ShiftForm::figureColumn(box, "", title, caption, figureName);
    };
    lbl_totalamt = column(QStringLiteral("总现金"), "lbl_totalamt");
    lbl_saleamt = column(QStringLiteral("销售额"), "lbl_saleamt");
    totalCount = column(QStringLiteral("销售笔数"), "totalCount");
    return amount;
}

QWidget *UserShift::buildTenders()
{
    amt = styledBox("amt", center);
    amt->setFixedSize(699, 170);
    amt->setStyleSheet(QStringLiteral("#amt{background:#ffffff;border:none;"
                                      "border-top:1px solid rgba(158,158,158,0.5);"
                                      "border-bottom:1px solid rgba(158,158,158,0.5);}"));
    auto *row = new QHBoxLayout(amt);
    row->setContentsMargins(20, 10, 10, 10);
    row->setSpacing(10);

    auto *cells = new QWidget(amt);
    cells->setObjectName(QStringLiteral("amtCells"));
    // Kept as a member because cells change places after the totals are loaded:
    // arrangeTenderCells() and arrangeMemberBlock() move them within this grid. The places given
    // below are those of a shop that uses every tender.
    amtLayout = new QGridLayout(cells);
    amtLayout->setObjectName(QStringLiteral("amtLayout"));
    amtLayout->setContentsMargins(0, 0, 0, 0);
    amtLayout->setHorizontalSpacing(12);
    amtLayout->setVerticalSpacing(8);
    cashWidget = tenderCell("cashWidget", QStringLiteral("现金"), QStringLiteral("#50a4ec"),
                            "cashAmt", &cashAmt, cells);
    bankWidget = tenderCell("bankWidget", QStringLiteral("银联卡"), QStringLiteral("#f5e0a7"),
                            "bankAmt", &bankAmt, cells);
    cardWidget = tenderCell("cardWidget", QStringLiteral("储值卡"), QStringLiteral("#ff6666"),
                            "valuecardamt", &valuecardamt, cells);
    alipayWidget = tenderCell("alipayWidget", QStringLiteral("支付宝"), QStringLiteral("#ec9950"),
                              "alipayAmt", &alipayAmt, cells);
    wehcatWidget = tenderCell("wehcatWidget", QStringLiteral("微信"), QStringLiteral("#5acaa4"),
                              "wechatAmt", &wechatAmt, cells);
    amtLayout->addWidget(cashWidget, 0, 0);
    amtLayout->addWidget(bankWidget, 0, 1);
    amtLayout->addWidget(cardWidget, 1, 0);
    amtLayout->addWidget(alipayWidget, 1, 1);
    amtLayout->addWidget(wehcatWidget, 2, 0);
    row->addWidget(cells, 0, Qt::AlignVCenter);

    // An empty holder at first; drawChart() puts the chart into it once there are totals.
    ring = new QWidget(amt);
    ring->setObjectName(QStringLiteral("ring"));
    ring->setFixedSize(320, 150);
    row->addWidget(ring, 1, Qt::AlignCenter);

    totalWidget = new QWidget(ring);
    totalWidget->setObjectName(QStringLiteral("totalWidget"));
    totalWidget->resize(176, 80);
    auto *column = new QVBoxLayout(totalWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString small = fontStyle(12, QStringLiteral("rgba(0,0,0,0.6)"));
    label_6 = label("label_6", QStringLiteral("收银合计(减去退货金额)"), totalWidget, small);
    label_6->setAlignment(Qt::AlignCenter);
    column->addWidget(label_6);
    totalSaleAmt = label("totalSaleAmt", QStringLiteral("￥0.0"), totalWidget);
    column->addWidget(totalSaleAmt);
    return_count = label("return_count", QStringLiteral("退货笔数"), totalWidget, small);
    column->addWidget(return_count);
    return_money = label("return_money", QStringLiteral("退货金额"), totalWidget, small);
    column->addWidget(return_money);
    // Sets the text block at the bottom centre of the holder: (320 - 176) / 2 = 72 across and 150
    // - 80 = 70 down. drawChart() places it again by the size of the chart.
    totalWidget->move((ring->width() - totalWidget->width()) / 2,
                      ring->height() - totalWidget->height());
    return amt;
}

QWidget *UserShift::buildTopUps()
{
    VIP_Widget = styledBox("VIP_Widget", center);
    VIP_Widget->setFixedWidth(699);
    VIP_Widget->setMaximumHeight(120);
    VIP_Widget->setStyleSheet(QStringLiteral("#VIP_Widget{background:#ffffff;border:none;"
                                             "border-bottom:1px solid rgba(158,158,158,0.5);}"));
    auto *row = new QHBoxLayout(VIP_Widget);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(10);

    auto *left = new QWidget(VIP_Widget);
    left->setObjectName(QStringLiteral("card_left_6"));
    // The Alipay and WeChat Pay cells of this grid are kept in members since arrangeTenderCells()
    // may hide or move them. The cash and bank card cells stay where they are, so just their
    // labels are kept.
    gridLayout_2 = new QGridLayout(left);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    gridLayout_2->setHorizontalSpacing(16);
    gridLayout_2->setVerticalSpacing(6);
    gridLayout_2->addWidget(topUpCell("widget_7", QStringLiteral("现金(储值)"),
                                      "cashVIP_proportion", &cashVIP_proportion, "card_cash",
                                      &card_cash, left),
                            0, 0);
    gridLayout_2->addWidget(topUpCell("widget_8", QStringLiteral("银联卡(储值)"),
                                      "bankVIP_proportion", &bankVIP_proportion, "card_bank",
                                      &card_bank, left),
                            0, 1);
    widget_6 = topUpCell("widget_6", QStringLiteral("支付宝(储值)"), "alipayVIP_proportion",
                         &alipayVIP_proportion, "card_alipay", &card_alipay, left);
    gridLayout_2->addWidget(widget_6, 1, 0);
    widget_9 = topUpCell("widget_9", QStringLiteral("微信(储值)"), "wechatVIP_proportion",
                         &wechatVIP_proportion, "card_wechat", &card_wechat, left);
    gridLayout_2->addWidget(widget_9, 1, 1);
    row->addWidget(left, 3);

    auto *right = styledBox("card_right_6", VIP_Widget);
    right->setStyleSheet(
        QStringLiteral("#card_right_6{border:none;border-left:1px solid rgba(158,158,158,0.3);}"));
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(20, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(label("label_8", QStringLiteral("会员储值金额（不含赠送）"), right,
                            fontStyle(13, QStringLiteral("#999999"))));
    lbl_membertopupamt = label("lbl_membertopupamt", QStringLiteral("￥0.00"), right);
    column->addWidget(lbl_membertopupamt);
    lbl_membergivingamt = label("lbl_membergivingamt", QStringLiteral("会员储值赠送"), right,
                                fontStyle(13, QStringLiteral("rgba(0,0,0,0.6)")));
    column->addWidget(lbl_membergivingamt);
    row->addWidget(right, 2);
    return VIP_Widget;
}

QWidget *UserShift::buildWaitingSaves()
{
    waitingSaves = label("waitingSaves", QString(), center,
                         QStringLiteral("#waitingSaves{background:#fff7e6;color:#d46b08;"
                                        "font-size:14px;padding:6px 20px;border:none;"
                                        "border-bottom:1px solid rgba(158,158,158,0.5);}"));
    waitingSaves->setFixedWidth(699);
    waitingSaves->setWordWrap(true);
    // Hidden until showWaitingSaves() has something to list. A layout gives a hidden widget no
    // room, so the blocks around it close up.
    waitingSaves->hide();
    return waitingSaves;
}

QWidget *UserShift::buildButtons()
{
    button = styledBox("button", center);
    button->setFixedSize(699, 50);
    button->setStyleSheet(QStringLiteral("#button{background:#ffffff;"
                                         "border-bottom-left-radius:6px;"
                                         "border-bottom-right-radius:6px;}"));
    // The buttons are placed by hand in the 699 px strip, without a layout. Qt::NoFocus keeps a
    // click from taking the keyboard focus away from the window, whose keyPressEvent() handles
    // Enter, F8 and Esc.
    auto makeButton = [this](const char *name, const QString &text, const QRect &geometry) {
        auto *b = new QPushButton(text, button);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    shift_btn = makeButton("shift_btn", QStringLiteral("交班并退出"), QRect(559, 10, 121, 30));
    today_sale_btn =
        makeButton("today_sale_btn", QStringLiteral("今日销售统计"), QRect(420, 10, 120, 30));

    auto *printSwitch = new QWidget(button);
    printSwitch->setObjectName(QStringLiteral("printSwitch"));
    printSwitch->setGeometry(20, 10, 121, 30);
    printLogo = label("printLogo", QString(), printSwitch);
    printLogo->setGeometry(0, 4, 21, 21);
    QLabel *caption = label("label_7", QStringLiteral("交班后打印"), printSwitch,
                            fontStyle(16, QStringLiteral("rgb(153,153,153)")));
    caption->setGeometry(28, 0, 93, 30);
    // A see-through button over the whole switch. It is made after the tick and the caption and so
    // lies above them, which lets a click on either one toggle the switch.
    print = new QPushButton(printSwitch);
    print->setObjectName(QStringLiteral("print"));
    print->setGeometry(0, 0, 121, 30);
    print->setCursor(Qt::PointingHandCursor);
    print->setFocusPolicy(Qt::NoFocus);
    print->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    return button;
}

// ------------------------------------------------------------------------ figures

bool UserShift::queryData()
{
    // The reply goes into a local first, so a failed load leaves totals and loaded as they were.
    // The return value tells on_shift_btn_clicked() whether there are figures to post.
    ShiftApi::TotalsReply shift;
    if (!ShiftForm::loadTotals(QStringLiteral("2"), this, &shift))
        return false;
    loaded = true;
    totals = shift.figures;
    fill();
    return true;
}

// Copies the totals into the labels, then lets the totals decide which cells show, what the badges
// say and how the chart looks.
void UserShift::fill()
{
    const Totals &t = totals;
    cashAmt->setText(money(t.cashAmt));
    bankAmt->setText(money(t.bankAmt));
    alipayAmt->setText(money(t.alipayAmt));
    wechatAmt->setText(money(t.weChatAmt));
    valuecardamt->setText(money(t.preAmt));
    // A total of 0.00 or below, say -30.00 when returns outweigh sales, has no shares to draw. The
    // caption then says that the value is zero or negative, and the amount gives way to a note
    // that no chart can be drawn.
    if (t.totalAmt > Money()) {
        totalSaleAmt->setText(money(t.totalAmt));
    } else {
        label_6->setText(QStringLiteral("统计值为0或负数"));
        label_6->setStyleSheet(fontStyle(18, QStringLiteral("rgb(153,153,153)")));
        totalSaleAmt->setText(QStringLiteral("无法绘制图形"));
    }
    return_count->setText(QStringLiteral("退货笔数：%1笔").arg(t.returnCount));
    return_money->setText(QStringLiteral("退货金额：") + money(t.returnTotalAmt));
    for (QLabel *l : {totalSaleAmt, return_count, return_money})
        l->setAlignment(Qt::AlignCenter);
    totalCount->setText(QStringLiteral("%1笔").arg(t.saleCount));
    lbl_saleamt->setText(money(t.faReceAmt));
    card_cash->setText(money(t.preCashAmt));
    card_bank->setText(money(t.preBankAmt));
    card_alipay->setText(money(t.preAlipayAmt));
    card_wechat->setText(money(t.preWeChatAmt));
    arrangeTenderCells();
    lbl_totalamt->setText(money(t.totalCash()));
    lbl_totalamt->adjustSize();
    showShares();
    lbl_membertopupamt->setText(money(t.clientTopUpAmt));
    lbl_membergivingamt->setText(QStringLiteral("会员储值赠送：") + money(t.clientGivingAmt));
    time->setText(QStringLiteral("本次登录时段： ") + t.startDate + QLatin1Char('~') + t.endDate);
    drawChart();
}

// planTenderCells() decides from the totals and the switches; this method just carries the plan
// out on the two grids.
void UserShift::arrangeTenderCells()
{
    const CellPlan plan = planTenderCells(totals, switches);
    if (plan.hideAlipay)
        alipayWidget->hide();
    if (plan.hideAlipayTopUp)
        widget_6->hide();
    // WeChat Pay moves from the third row to the place of Alipay. removeWidget() takes the cell
    // out of the layout but keeps its parent and its visibility, so it can be put back at another
    // place straight away.
    if (plan.weChatToAlipayPlace) {
        amtLayout->removeWidget(wehcatWidget);
        amtLayout->addWidget(wehcatWidget, 1, 1);
    }
    if (plan.hideWeChat)
        wehcatWidget->hide();
    if (plan.hideWeChatTopUp)
        widget_9->hide();
    // Likewise among the top-ups: the WeChat Pay cell moves from the right of the second row to
    // its left, where the Alipay cell stood.
    if (plan.weChatTopUpUp) {
        gridLayout_2->removeWidget(widget_9);
        gridLayout_2->addWidget(widget_9, 1, 0);
    }
}

void UserShift::showShares()
{
    const TopUpShares shares = topUpShares(totals);
    const QList<QPair<QLabel *, double>> badges{{cashVIP_proportion, shares.cash},
                                                {bankVIP_proportion, shares.bank},
                                                {alipayVIP_proportion, shares.alipay},
                                                {wechatVIP_proportion, shares.weChat}};
    // The texts are set even when shares.shown is false; one flag shows or hides the four badges
    // together.
    for (const auto &badge : badges) {
        badge.first->setVisible(shares.shown);
        badge.first->setText(shareText(badge.second));
        badge.first->setAlignment(Qt::AlignCenter);
    }
}

void UserShift::drawChart()
{
    const Totals &t = totals;
    // The condition reads as (switch on or amount above zero) ? amount : zero. With the switch
    // off, 12.50 is still drawn because money was taken, while -5.00 counts as zero; with the
    // switch on the amount passes as it is.
    const Money alipay = switches.alipay || t.alipayAmt > Money() ? t.alipayAmt : Money();
    const Money weChat = switches.weChat || t.weChatAmt > Money() ? t.weChatAmt : Money();
    // The earlier chart goes first, or a second call would leave two of them in the holder. On the
    // first call there is none, and deleting a null pointer does nothing.
    delete chart;
    // The ring only draws the amounts' proportions.
    chart = new ProportionRing(ring, 2, t.cashAmt.yuan(), t.bankAmt.yuan(), t.preAmt.yuan(),
                               alipay.yuan(), weChat.yuan());
    chart->setObjectName(QStringLiteral("tenderChart"));
    totalWidget->move((chart->width() - totalWidget->width()) / 2,
                      chart->height() - totalWidget->height());
    // The new chart is younger than the text block and would lie over it, so the block is brought
    // to the front again.
    totalWidget->raise();
}

// For a shop without members, drops the top-up block and the stored-value cell and stacks the
// remaining blocks in a box of their own. It runs after showWaitingSaves() because the box must be
// high enough for the strip.
void UserShift::arrangeMemberBlock()
{
    if (isMemberStore())
        return;
    // Deleting a layout leaves its widgets alive as children of center, so they can go into the
    // new column below.
    delete item_layout;
    item_layout = nullptr;
    cashWidget->setFixedHeight(45);
    bankWidget->setFixedHeight(45);

    auto *box = new QWidget(center);
    box->setObjectName(QStringLiteral("noMemberBlock"));
    // isHidden() tells whether the strip was hidden on purpose. isVisible() would be false here in
    // either case, as the window itself is not yet on the screen.
    const int waitingHeight = waitingSaves->isHidden() ? 0 : waitingSaves->height();
    // With a panel 540 high and no strip, the box starts at (540 - 470) / 2 = 35 and is 440 high,
    // enough for the blocks' 50 + 149 + 190 + 50 = 439. A 36 px strip makes the panel 576 and the
    // box 476, and the top stays at 35.
    box->setGeometry(0, (center->height() - 470 - waitingHeight) / 2, 700, 440 + waitingHeight);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    timeANDuser->setFixedSize(690, 50);
    amount->setFixedSize(690, 149);
    amt->setFixedSize(690, 190);
    button->setFixedSize(690, 50);
    waitingSaves->setFixedWidth(690);
    for (QWidget *w :
         std::initializer_list<QWidget *>{timeANDuser, amount, amt, waitingSaves, button})
        column->addWidget(w);
    box->show();

    // The stored-value cell leaves the first place of the second row free, and Alipay takes it
    // over.
    cardWidget->hide();
    amtLayout->removeWidget(alipayWidget);
    amtLayout->addWidget(alipayWidget, 1, 0);
    // WeChat Pay took the place of a hidden Alipay cell: that place is now the first of
    // its row, or the row would start with a gap.
    if (alipayWidget->isHidden() && cellOf(amtLayout, wehcatWidget) == QPoint(1, 1)) {
        amtLayout->removeWidget(wehcatWidget);
        amtLayout->addWidget(wehcatWidget, 1, 0);
    }
    VIP_Widget->hide();
}

// The style of a figure is chosen from its present text, so the texts must be set before this is
// called. It replaces any style sheet the label had.
void UserShift::fitFigureFonts()
{
    for (QLabel *l : {lbl_totalamt, lbl_saleamt, totalCount})
        l->setStyleSheet(shiftFigureStyle(ShiftFigure::Band, l->text()));
    for (QLabel *l : {cashAmt, valuecardamt, bankAmt, alipayAmt, wechatAmt, card_cash, card_bank,
                      card_alipay, card_wechat, lbl_membertopupamt})
        l->setStyleSheet(shiftFigureStyle(ShiftFigure::Cell, l->text()));
    totalSaleAmt->setStyleSheet(shiftFigureStyle(ShiftFigure::ChartTotal, totalSaleAmt->text()));
}

void UserShift::loadStyleSheet()
{
    const QString path = ShopSettings::current().isChain()
                             ? QStringLiteral(":/chainres/resource/chainres/C_shiftStyle.qss")
                             : QStringLiteral(":/free/resource/freeres/F_shiftStyle.qss");
    // If the sheet cannot be read the method returns early, and the widgets keep the look they
    // were built with.
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(path, &ok);
    if (!ok)
        return;
    // These names must stay the same as in buildTitle(): findChild() gives null for a name it does
    // not find, and the result is used at once.
    const QStringList names{QStringLiteral("TitleWidget1"), QStringLiteral("TitleWidget2"),
                            QStringLiteral("TitleWidget3"), QStringLiteral("TitleWidget4"),
                            QStringLiteral("TitleWidget5")};
    for (const QString &name : names)
        findChild<QWidget *>(name)->setStyleSheet(sheet);
    // setStyleSheet() replaces a widget's own sheet, so the widgets styled in the builders or by
    // fitFigureFonts() are left out of this list.
    for (QWidget *w : std::initializer_list<QWidget *>{
             btnback, TitleText, timeANDuser, amount, cashVIP_proportion, bankVIP_proportion,
             alipayVIP_proportion, wechatVIP_proportion, today_sale_btn, shift_btn})
        w->setStyleSheet(sheet);
}

// ------------------------------------------------------------------------ navigation

void UserShift::on_today_sale_btn_clicked()
{
    // The panel is a child of this window. QOverload<>::of picks the closeEvent() without
    // arguments, not QWidget's handler of the same name that takes a QCloseEvent.
    auto *panel = new TodaySale(this);
    connect(panel, &TodaySale::closeChildEvent, this, QOverload<>::of(&UserShift::closeEvent));
    todaySaleOpen = true;
    todaySale = panel;
    panel->show();
    panel->setFocus(Qt::OtherFocusReason);
}

// Called when the panel reports that it has closed, and directly by the Esc key. Taking the focus
// back makes the keys reach this window's keyPressEvent() again.
void UserShift::closeEvent()
{
    todaySaleOpen = false;
    setFocus(Qt::OtherFocusReason);
}

void UserShift::on_btnback_clicked()
{
    // Handed over, the program is about to start again: there is nothing to go back to.
    if (handedOver)
        return;
    // Off the screen first, so that the window beneath takes the keys back when told.
    hide();
    emit sign_closeEvent();
    // Deleted later rather than at once, because this slot can be running inside the click of
    // btnback, a child that would be destroyed with the window.
    deleteLater();
}

// Enter hands the shift over and F8 opens today's sales. Esc goes back one step at a time: it
// first closes an open panel and otherwise leaves the window.
void UserShift::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_shift_btn_clicked();
        break;
    case Qt::Key_F8:
        on_today_sale_btn_clicked();
        break;
    case Qt::Key_Escape:
        if (todaySaleOpen && todaySale) {
            todaySale->hide();
            todaySale->deleteLater();
            // The panel is hidden here without its own closing steps, so its state and the focus
            // are put right by a direct call.
            closeEvent();
        } else {
            on_btnback_clicked();
        }
        break;
    default:
        break;
    }
    // Accepted for other keys as well, so that none travels on to the widget beneath.
    event->accept();
}

// The window filters its own events, which lets it catch Tab before QWidget turns it into a move
// to the next widget. Tab pressed on the window therefore leaves the focus where it is.
bool UserShift::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------------ hand-over

void UserShift::slot_print()
{
    // The choice lives in this member alone; a new window starts again from printsAfterHandOver().
    printAfter = !printAfter;
    showPrintSwitch();
}

void UserShift::showWaitingSaves()
{
    // The figures are the back office's and leave these out; the drawer holds their money:
    // what their sales and top-ups took in less what their returns paid out.
    QStringList parts;
    // Three results come from one pass: the strip on the screen, waitingText for the closing
    // message, and these lines for the slip. They are cleared first so that a repeated call does
    // not list anyone twice.
    waitingSlipLines.clear();
    for (const SaveJournal::WaitingOf &w : SaveJournal::waitingByEmployee()) {
        const QString net = w.saves.net().text();
        if (w.saves.onlySales()) {
            const QString count = QString::number(w.saves.count());
            // For three sales netting 45.00 the strip gets "name 3 笔，合计 45.00" and the slip
            // "name：3笔 45.00". Passing the texts to one arg() call fills the places in a single
            // pass, so a percent sign in a name cannot be taken for a place.
            parts.append(QStringLiteral("%1 %2 笔，合计 %3").arg(w.who, count, net));
            // Narrower, for the 58 mm paper.
            waitingSlipLines.append(QStringLiteral("%1：%2笔 %3").arg(w.who, count, net));
            continue;
        }
        // When there is more than sales, a count alone would say too little: the strip names the
        // kinds, and the slip gets a line with the total followed by the lines for the kinds.
        parts.append(QStringLiteral("%1 %2，合计 %3").arg(w.who, w.saves.kindsText(), net));
        waitingSlipLines.append(QStringLiteral("%1：合计 %2").arg(w.who, net));
        waitingSlipLines.append(w.saves.kindLines());
    }
    if (parts.isEmpty()) {
        // An empty waitingText also tells on_shift_btn_clicked() to leave the closing message as
        // it is.
        waitingText.clear();
        waitingSaves->hide();
        return;
    }
    waitingText = QStringLiteral("待保存单据：") + parts.join(QStringLiteral("；"));
    waitingSaves->setText(waitingText);
    // The text wraps, so the height is worked out for the strip's fixed width, with at least 36
    // px. The text has to be set before this.
    waitingSaves->setFixedHeight(qMax(36, waitingSaves->heightForWidth(waitingSaves->width())));
    waitingSaves->show();
    // The panel grows by the height of the strip, say from 540 to 576, up to its limit of 600, so
    // the other blocks need not shrink to make room.
    center->resize(center->width(), center->height() + waitingSaves->height());
}

void UserShift::showPrintSwitch()
{
    printLogo->setStyleSheet(
        QStringLiteral("border-image:url(%1);").arg(printAfter ? kTicked : kUnticked));
}

void UserShift::on_shift_btn_clicked()
{
    if (handedOver)
        return;
    // Without the shift's figures the hand-over would close the shift on zeros: load them
    // first, and while that fails post nothing (the load has said why).
    if (!loaded && !queryData())
        return;

    const ServerReply reply = ShiftApi::handOver(handOver(totals));
    qDebug().noquote() << "交班 reply:" << QJsonDocument(reply.raw).toJson(QJsonDocument::Compact);
    // On failure handedOver stays false and the button stays enabled, so the cashier can try again
    // with the same totals.
    if (!reply.ok) {
        qWarning().noquote() << QStringLiteral("交班:") + reply.message;
        Common::banner(
            3, reply.transport ? reply.message : QStringLiteral("交班失败,请检查您的网络"), this);
        return;
    }

    // Set before the signal and the message box below. Disabling the button is not enough, since
    // the Enter key calls this slot directly.
    handedOver = true;
    shift_btn->setEnabled(false);
    emit shiftSuccess();
    const UserLoginInfo &u = Session::current().login();
    Common::insertLogo(QStringLiteral("1"), QStringLiteral("交班"), u.getContactId(),
                       u.getContactName(), QString());
    // Printing is started before the message opens, so the slip can come out while the cashier is
    // still reading.
    if (printAfter)
        shiftPrint();
    QString done = reply.message.isEmpty() ? QStringLiteral("交班成功") : reply.message;
    if (!waitingText.isEmpty())
        done += QLatin1Char('\n') + waitingText;
    Common::alert(done, this);
    // Set once the message has been closed. A slip that ended earlier found this false and did not
    // restart, which is why restartWhenDone() is called here as well.
    alertDone = true;
    restartWhenDone();
}

void UserShift::shiftPrint()
{
    // The slip is built from the totals that were posted, not from the texts on the screen.
    QJsonObject job = ShiftRecords::slipJob(
        ShiftFigures::slip(totals, currentPaySwitches(), isMemberStore()), Common::getPrintSet());
    if (!waitingSlipLines.isEmpty())
        job.insert(QStringLiteral("WaitingSaves"), QJsonArray::fromStringList(waitingSlipLines));
    const QJsonArray jobs{job};
    qDebug().noquote() << "shift print=" << QJsonDocument(jobs).toJson(QJsonDocument::Compact);

    // The thread lives on its own: it goes when it has printed, whatever becomes of this
    // window.
    auto *p = new Print;
    slip = p;
    // Set before the thread starts, so that the restart is already held back; slipEnded() clears
    // it.
    slipRunning = true;
    connect(p, &Print::noPrinter, this, &UserShift::noPrinter);
    connect(p, &Print::finished, this, &UserShift::slipEnded);
    connect(p, &Print::finished, p, &QObject::deleteLater);
    QString failure;
    try {
        p->setPrintMode(1);
        p->setPrintJobs(jobs);
        p->start(QThread::InheritPriority);
        // From here on the signals take over. The lines after the catch run just when setting up
        // or starting the print has thrown.
        return;
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The shift is handed over whatever the printer does; only the slip is missing.
    qWarning().noquote() << "shift slip not printed:" << failure;
    Common::banner(3, QStringLiteral("交班已完成，交班小票打印失败：%1").arg(failure), this);
    // A thread that did not start sends no finished(), so the flag and the object are cleared up
    // by hand. The restart follows when on_shift_btn_clicked() has shown its message.
    slipRunning = false;
    p->deleteLater();
}

void UserShift::slipEnded()
{
    slipRunning = false;
    restartWhenDone();
}

void UserShift::noPrinter()
{
    // Holds the restart back while the message is open. The thread may finish in the meantime, and
    // slipEnded() then returns without restarting, so the check is made again once the message is
    // closed.
    noPrinterOpen = true;
    Common::alert(QStringLiteral("未找到打印机"), this);
    noPrinterOpen = false;
    restartWhenDone();
}

// May be called at any time and in any order by the closing message, the end of the slip, the
// printer message and the timer. It restarts when the closing message is done, no printer message
// is open and no slip is running.
void UserShift::restartWhenDone()
{
    if (!alertDone || restarted || noPrinterOpen)
        return;
    if (slipRunning) {
        // The timer is made once, so later calls do not lengthen the wait. If the message closes
        // at 3 s and the slip ends at 5 s, the restart comes at 5 s; if the slip is still printing
        // at 13 s, the timer gives it up and restarts.
        if (!slipWait) {
            slipWait = new ClockTimer(this);
            slipWait->setSingleShot(true);
            connect(slipWait, &ClockTimer::timeout, this, [this] {
                qWarning() << "the shift slip is still printing; restarting without it";
                slipRunning = false;
                restartWhenDone();
            });
            slipWait->start(slipWaitMs);
        }
        return;
    }
    // Set first, so that a signal arriving while the restart is under way cannot start a second
    // one.
    restarted = true;
    Restart::restart();
}
