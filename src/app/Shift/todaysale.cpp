/*
 * Shows the day's sales of this till in a panel centred on a layer over the parent window. The
 * constructor does all the work in a fixed order: build the widgets, size and centre them, choose
 * the look, load the totals, then fit the fonts to the loaded texts. When the load fails the panel
 * still opens, with "--" in place of the figures. Both buttons and the closing keys end in
 * closePanel, which reports the closing once and deletes the widget.
 */
#include "Shift/todaysale.h"

#include "PopupKit.h"
#include "Session.h"
#include "Shift/shiftform.h"
#include "Shift/shiftsettings.h"
#include "Theme.h"
#include "settings/shopsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

using namespace ShiftFigures;
using ShiftForm::label;
using ShiftForm::styledBox;

namespace {

const QSize kPanel(500, 390);

} // namespace

TodaySale::TodaySale(QWidget *parent) : QWidget(parent)
{
    buildForm();
    connect(ok_btn, &QPushButton::clicked, this, &TodaySale::on_ok_btn_clicked);
    connect(pbclose, &QPushButton::clicked, this, &TodaySale::on_pbclose_clicked);
    // The parent's size is taken once, here; the panel does not follow a later resize.
    setFixedSize(parent ? parent->size() : QSize(1024, 768));
    // The layout below has not run yet, so the layer gets its size by hand; the centring needs it.
    // On 1024 x 768 the 500 x 390 panel lands at (262, 189). It is in no layout itself and stays
    // where it is put.
    BG->resize(size());
    auto *fill = new QGridLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(BG, 0, 0);
    content_area->move((BG->width() - content_area->width()) / 2,
                       (BG->height() - content_area->height()) / 2);

    const int memberStore = ShopSettings::current().configInt(QStringLiteral("IsMemberStore"));
    // Must be settled before applyLook, which picks the colours by it. A chain shop, or one whose
    // IsMemberStore is 0, also loses the two top-up cells.
    green = ShopSettings::current().isChain() || memberStore == 0;
    if (green) {
        findChild<QWidget *>(QStringLiteral("widget_11"))->hide();
        findChild<QWidget *>(QStringLiteral("widget_13"))->hide();
    }
    applyLook();

    userloginname->setText(Session::current().login().UserLoginName);
    if (load())
        qDebug().noquote() << QStringLiteral("今日销售加载成功");
    // The panel itself needs the focus for keyPressEvent to see Escape and Enter; both buttons
    // refuse focus for the same reason.
    setFocus(Qt::OtherFocusReason);
    // Comes after the load because the font sizes depend on the length of the final texts.
    fontCheck();
}

void TodaySale::buildForm()
{
    setObjectName(QStringLiteral("TodaySale"));
    setFocusPolicy(Qt::StrongFocus);
    BG = Popup::layer(this, "BG");

    content_area = styledBox("content_area", BG);
    content_area->setFixedSize(kPanel);
    content_area->setStyleSheet(
        QStringLiteral("#content_area{background:#ffffff;border-radius:6px;}"));
    auto *column = new QVBoxLayout(content_area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitle());
    column->addWidget(buildHead());
    // The only part that stretches: of the 390 pixels the title strips take 45 + 40, the head 100
    // and the bottom bar 50, which leaves 155 for the grid.
    column->addWidget(buildGrid(), 1);

    QWidget *bottom = styledBox("widget_5", content_area);
    bottom->setFixedHeight(50);
    bottom->setStyleSheet(
        QStringLiteral("#widget_5{border:none;border-top:1px solid rgba(0,0,0,0.2);}"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    ok_btn = new QPushButton(QStringLiteral("确认"), bottom);
    ok_btn->setObjectName(QStringLiteral("ok_btn"));
    ok_btn->setCursor(Qt::PointingHandCursor);
    ok_btn->setFocusPolicy(Qt::NoFocus);
    ok_btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The lower corners repeat the panel's radius of 6, or the hover colour would stick out of its
    // rounded edge. The text colour is that of edition false whatever the band wears.
    ok_btn->setStyleSheet(
        QStringLiteral(
            "QPushButton{border:none;background:transparent;color:%1;font-size:14px;"
            "font-family:\"微软雅黑\",\"宋体\";border-bottom-left-radius:6px;"
            "border-bottom-right-radius:6px;}QPushButton:hover{background:rgba(0,0,0,0.2);}")
            .arg(Theme::forEdition(false).primary));
    row->addWidget(ok_btn);
    column->addWidget(bottom);
}

// Stacks two strips in one box: the title with the close button, and the cashier's name. Their
// colours come later from applyLook, and the name is filled in by the constructor.
QWidget *TodaySale::buildTitle()
{
    const QString white = fontStyle(16, QStringLiteral("#ffffff"), 500);
    TitleWidget01 = styledBox("TitleWidget01", content_area);
    TitleWidget01->setFixedHeight(45);
    label("label", QStringLiteral("今日销售统计（本机）"), TitleWidget01, white)
        ->setGeometry(15, 10, 300, 25);
    pbclose = new QPushButton(TitleWidget01);
    pbclose->setObjectName(QStringLiteral("pbclose"));
    // Placed by hand for a panel 500 wide: 460 + 30 leaves 10 pixels to the right edge. A change
    // of kPanel has to be carried over here.
    pbclose->setGeometry(460, 5, 30, 30);
    pbclose->setCursor(Qt::PointingHandCursor);
    pbclose->setFocusPolicy(Qt::NoFocus);

    const QString cashier = fontStyle(15, QStringLiteral("#ffffff"), 500);
    TitleWidget02 = styledBox("TitleWidget02", content_area);
    TitleWidget02->setFixedHeight(40);
    label("label_2", QStringLiteral("收银员"), TitleWidget02, cashier)
        ->setGeometry(20, 10, 140, 20);
    userloginname = label("userloginname", QString(), TitleWidget02, cashier);
    userloginname->setGeometry(170, 10, 310, 20);
    auto *box = new QWidget(content_area);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TitleWidget01);
    column->addWidget(TitleWidget02);
    return box;
}

QWidget *TodaySale::buildHead()
{
    TitleWidget03 = styledBox("TitleWidget03", content_area);
    TitleWidget03->setFixedHeight(100);
    auto *row = new QHBoxLayout(TitleWidget03);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(0);
    const QString caption = fontStyle(14, QStringLiteral("#ffffff"), 500);
    // Makes one head column and returns its figure label for load to fill. The equal stretch gives
    // the three columns the same width.
    auto column = [&](const char *boxName, const char *captionName, const QString &text,
                      const char *figureName) {
        QWidget *box = styledBox(boxName, TitleWidget03);
        row->addWidget(box, 1);
        return ShiftForm::figureColumn(box, captionName, text, caption, figureName);
    };
    alltotalamt = column("cashWidget", "constLabel01", QStringLiteral("总现金"), "alltotalamt");
    totalSaleAmt = column("saleWidget", "constLabel02", QStringLiteral("销售额"), "totalSaleAmt");
    totalCount = column("countWidget", "constLabel03", QStringLiteral("销售笔数"), "totalCount");
    // Only the middle column draws borders, which gives one dividing line on either side of it.
    // The "#saleWidget" selector keeps the labels inside from drawing them as well.
    findChild<QWidget *>(QStringLiteral("saleWidget"))
        ->setStyleSheet(QStringLiteral("#saleWidget{border:none;"
                                       "border-left:1px solid rgba(255,255,255,0.2);"
                                       "border-right:1px solid rgba(255,255,255,0.2);}"));
    return TitleWidget03;
}

QWidget *TodaySale::buildGrid()
{
    auto *area = new QWidget(content_area);
    area->setObjectName(QStringLiteral("widget"));
    gridLayout = new QGridLayout(area);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(10);
    gridLayout->setVerticalSpacing(5);
    gridLayout->setContentsMargins(20, 5, 20, 5);
    const QString caption = fontStyle(16, QStringLiteral("rgba(0,0,0,0.6)"));
    // Makes a box with caption and amount at a first place in the grid and returns the amount
    // label. The box names have to match those in todayGrid, by which arrangeGrid finds the boxes
    // again.
    auto cell = [&](const char *boxName, const QString &text, const char *amountName, int row,
                    int column) {
        QWidget *box = styledBox(boxName, area);
        box->setMinimumHeight(32);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(label("", text, box, caption));
        QLabel *value = label(amountName, QStringLiteral("--"), box);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->addWidget(value);
        h->addStretch(1);
        gridLayout->addWidget(box, row, column);
        return value;
    };
    cashAmt = cell("widget_6", QStringLiteral("现金收银："), "cashAmt", 0, 0);
    bankAmt = cell("widget_8", QStringLiteral("银联卡收银："), "bankAmt", 0, 1);
    valuecardamt = cell("widget_7", QStringLiteral("储值卡收银："), "valuecardamt", 1, 0);
    alipayAmt = cell("widget_9", QStringLiteral("支付宝收银："), "alipayAmt", 1, 1);
    wechatAmt = cell("widget_10", QStringLiteral("微信收银:"), "wechatAmt", 2, 0);
    totalAmt = cell("widget_12", QStringLiteral("合计收银："), "totalAmt", 2, 1);
    // The two top-up cells are not part of todayGrid: they keep row 3 and are shown or hidden by
    // the constructor alone.
    membertopupamt = cell("widget_11", QStringLiteral("会员储值金额："), "membertopupamt", 3, 0);
    membergivingamt = cell("widget_13", QStringLiteral("储值赠送："), "membergivingamt", 3, 1);
    // Fewer cells close up at the top rather than spreading over the panel.
    gridLayout->setRowStretch(4, 1);
    return area;
}

void TodaySale::applyLook()
{
    // Without stored value the single store wears the chain's band too.
    const QString band = Theme::forEdition(green).band;
    TitleWidget01->setStyleSheet(QStringLiteral("#TitleWidget01{background:%1;"
                                                "border-top-left-radius:6px;"
                                                "border-top-right-radius:6px;}")
                                     .arg(band));
    TitleWidget02->setStyleSheet(QStringLiteral("#TitleWidget02{background:%1;border:none;"
                                                "border-top:1px solid rgba(255,255,255,0.2);"
                                                "border-bottom:1px solid rgba(255,255,255,0.2);}")
                                     .arg(band));
    TitleWidget03->setStyleSheet(QStringLiteral("#TitleWidget03{background:%1;}").arg(band));
    pbclose->setStyleSheet(Theme::forEdition(green).closeButtonSheet(band));
}

// Returns before touching a label when the totals cannot be had; loadTotals has then already told
// the user.
bool TodaySale::load()
{
    ShiftApi::TotalsReply day;
    if (!ShiftForm::loadTotals(QStringLiteral("1"), this, &day))
        return false;
    const Totals &t = day.figures;
    // Total cash is worked out from the cash sales and the list of top-ups, so it can be higher
    // than the cash cell below it.
    alltotalamt->setText(money(todayTotalCash(t.cashAmt, day.topUps)));
    totalCount->setText(QString::number(t.saleCount));
    totalSaleAmt->setText(money(t.faReceAmt));
    const QList<QPair<QLabel *, Money>> cells{{cashAmt, t.cashAmt},
                                              {bankAmt, t.bankAmt},
                                              {valuecardamt, t.preAmt},
                                              {alipayAmt, t.alipayAmt},
                                              {wechatAmt, t.weChatAmt},
                                              {totalAmt, t.totalAmt},
                                              {membertopupamt, t.clientTopUpAmt},
                                              {membergivingamt, t.clientGivingAmt}};
    // Hidden cells are filled as well, which does no harm and spares a second set of conditions
    // here.
    for (const auto &c : cells)
        c.first->setText(money(c.second));
    arrangeGrid(t.alipayAmt, t.weChatAmt);
    return true;
}

// A wallet's cell is shown when its switch is on or the day has an amount for it. With no wallet
// and no stored value, widget_6 and widget_8 stay in row 0 and widget_12 moves up to the start of
// row 1.
void TodaySale::arrangeGrid(Money alipay, Money weChat)
{
    const bool alipayShown = ShopSettings::current().alipay() == 1 || alipay > Money();
    const bool weChatShown = ShopSettings::current().weChatPay() == 1 || weChat > Money();
    for (const GridPlace &place : todayGrid(alipayShown, weChatShown, isMemberStore())) {
        auto *box = findChild<QWidget *>(place.box);
        // Takes the box out of the layout only; it stays a child of the grid area. The boxes come
        // in the order they were first placed and can only move forward, so the new place has
        // already been vacated by the time a box is put there.
        gridLayout->removeWidget(box);
        if (place.row < 0) {
            box->hide();
            continue;
        }
        gridLayout->addWidget(box, place.row, place.column);
    }
}

// Sets each figure's whole style sheet by the length of its text, so it has to run again whenever
// the texts change. The "--" of a failed load counts as short and gets the larger size.
void TodaySale::fontCheck()
{
    qDebug() << "font size check";
    for (QLabel *l : {alltotalamt, totalCount, totalSaleAmt})
        l->setStyleSheet(todayFigureStyle(TodayFigure::Head, l->text()));
    for (QLabel *l :
         {cashAmt, bankAmt, valuecardamt, alipayAmt, wechatAmt, membertopupamt, membergivingamt})
        l->setStyleSheet(todayFigureStyle(TodayFigure::Cell, l->text()));
    totalAmt->setStyleSheet(todayFigureStyle(TodayFigure::Total, totalAmt->text()));
}

void TodaySale::on_ok_btn_clicked()
{
    closePanel();
}

void TodaySale::on_pbclose_clicked()
{
    closePanel();
}

void TodaySale::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closePanel();
        break;
    default:
        break;
    }
    // No key goes on to the hand-over window below.
    event->accept();
}

void TodaySale::closePanel()
{
    // The widget lives on until the event loop deletes it, so a second click or key press can
    // still arrive; the flag keeps closeChildEvent from being sent twice.
    if (closing)
        return;
    // Set before the signal, so a receiver that leads back here finds the panel already closing.
    closing = true;
    emit closeChildEvent();
    // Deferred because the call may come from a click on one of the panel's own buttons, which
    // must not be destroyed while its signal is still being handled.
    deleteLater();
}
