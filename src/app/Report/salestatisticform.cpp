/*
 * Builds the statistics panel in code and fills it with one synchronous pass over the shift
 * totals. The constructor lays out the header, the two main figures, five tender boxes and the
 * ring area, then calls loadData, which writes the reply into those widgets and creates the ring
 * chart. The tender labels are not kept as members: loadData finds them by object name, so the
 * names given while building must match the ones used while loading. The total's labels start in
 * the plain ring widget and move onto the chart once it exists.
 */
#include "Report/salestatisticform.h"

#include "Report/salereportrules.h"
#include "Shift/shiftsettings.h"
#include "Widgets/proportionring.h"

#include "HttpClient.h"
#include "JsonRead.h"
#include "MainControl.h"
#include "api/ShiftApi.h"
#include "clock.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
// A label's style sheet is replaced as a whole, so colour and size are set together; changing only
// the size would drop the colour.
QString amountStyle(const QString &colour, int px)
{
    return QStringLiteral("color:%1;font-size:%2px;").arg(colour).arg(px);
}
// The parent owns the label. The object name matters, since the tender labels are later looked up
// by it.
QLabel *named(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

// Builds one tender's box: a coloured left edge, a small caption and a large amount. It starts as
// a child of the panel and is reparented when the caller adds it to the column's layout; findChild
// searches recursively, so loadData still reaches it.
QWidget *SaleStatisticForm::tenderBox(const QString &box, const QString &caption,
                                      const QString &captionText, const QString &amount,
                                      const QString &colour)
{
    auto *w = new QWidget(this);
    w->setObjectName(box);
    w->setMaximumHeight(50);
    // The selector names this box alone, so the border is not inherited by the two labels inside
    // it.
    w->setStyleSheet(QStringLiteral("#%1{border-left:5px solid %2;}").arg(box, colour));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(12, 0, 0, 0);
    v->setSpacing(0);
    QLabel *c = named(caption, captionText, w);
    c->setStyleSheet(amountStyle(colour, 12));
    QLabel *a = named(amount, QStringLiteral("￥0.00"), w);
    a->setStyleSheet(amountStyle(colour, 26));
    v->addWidget(c);
    v->addWidget(a);
    return w;
}

// All widgets must exist before loadData runs, because it writes through the label members and
// dereferences findChild results without a null check. Its result is not used here: if the load
// fails, the panel still opens with its initial zero figures.
SaleStatisticForm::SaleStatisticForm(int type, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SaleStatisticForm"));
    setAttribute(Qt::WA_StyledBackground);
    resize(730, 675);
    setStyleSheet(QStringLiteral("#SaleStatisticForm{background:#ffffff;}"
                                 "QWidget{font-family:'微软雅黑','宋体';}"));
    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("constWidget01"));
    header->setMaximumHeight(48);
    header->setMinimumHeight(48);
    header->setStyleSheet(
        QStringLiteral("#constWidget01{border-bottom:1px solid rgba(0,0,0,0.2);}"));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(20, 0, 20, 0);
    // setStyleSheet returns nothing, so the label cannot be kept from this chained call and is
    // fetched again by name for the layout.
    named(QStringLiteral("constLabel01"), QStringLiteral("销售统计"), header)
        ->setStyleSheet(QStringLiteral("font-size:18px;font-weight:400;"));
    h->addWidget(header->findChild<QLabel *>(QStringLiteral("constLabel01")));
    h->addStretch();
    time = named(QStringLiteral("time"), QString(), header);
    time->setStyleSheet(QStringLiteral("font-size:12px;"));
    h->addWidget(time);
    outer->addWidget(header);

    auto *figures = new QWidget(this);
    figures->setObjectName(QStringLiteral("constWidget02"));
    figures->setMaximumHeight(92);
    figures->setMinimumHeight(92);
    figures->setStyleSheet(
        QStringLiteral("#constWidget02{border-bottom:1px solid rgba(0,0,0,0.2);}"));
    auto *f = new QHBoxLayout(figures);
    const QString caption = QStringLiteral("font-size:17px;color:rgba(0,0,0,0.6);");
    const QString figure = QStringLiteral("font-size:30px;font-weight:500;color:rgba(0,0,0,0.9);");
    // Makes one captioned figure and hands its value label back through the pointer argument,
    // which is how lblsaleamt and lblsalecount get set.
    auto figureBlock = [&](const QString &name, const QString &capName, const QString &capText,
                           QLabel **value, const QString &valueName, int minWidth) {
        auto *w = new QWidget(figures);
        w->setObjectName(name);
        w->setMinimumWidth(minWidth);
        auto *v = new QVBoxLayout(w);
        named(capName, capText, w)->setStyleSheet(caption);
        v->addWidget(w->findChild<QLabel *>(capName));
        *value = named(valueName, QStringLiteral("￥0.00"), w);
        (*value)->setStyleSheet(figure);
        v->addWidget(*value);
        return w;
    };
    f->addWidget(figureBlock(QStringLiteral("constWidget04"), QStringLiteral("constLabel02"),
                             QStringLiteral("销售额"), &lblsaleamt, QStringLiteral("lblsaleamt"),
                             194),
                 2);
    f->addWidget(figureBlock(QStringLiteral("constWidget05"), QStringLiteral("constLabel03"),
                             QStringLiteral("销售笔数"), &lblsalecount,
                             QStringLiteral("lblsalecount"), 0),
                 1);
    // The shared builder starts each value as a money amount; a count needs a plain zero.
    lblsalecount->setText(QStringLiteral("0"));
    outer->addWidget(figures);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("constWidget03"));
    auto *b = new QHBoxLayout(body);
    b->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(body);
    column->setObjectName(QStringLiteral("widget_2"));
    auto *c = new QVBoxLayout(column);
    c->setContentsMargins(10, 10, 10, 10);
    QLabel *columnCaption =
        named(QStringLiteral("constLabel04"), QStringLiteral("收银帐户分布"), column);
    columnCaption->setStyleSheet(caption);
    columnCaption->setMaximumHeight(70);
    c->addWidget(columnCaption, 1);
    // The colour given here paints the box edge, the caption and the initial amount. loadData
    // restyles the amount with its own copy of the same colour, so a change must be made in both
    // places.
    c->addWidget(tenderBox(QStringLiteral("constWidget06"), QStringLiteral("constLabel05"),
                           QStringLiteral("现金收银"), QStringLiteral("lblcaseamt"),
                           QStringLiteral("#50a4ec")),
                 2);
    c->addWidget(tenderBox(QStringLiteral("constWidget07"), QStringLiteral("constLabel06"),
                           QStringLiteral("银联卡收银"), QStringLiteral("lblcardamt"),
                           QStringLiteral("#f5e0a7")),
                 2);
    c->addWidget(tenderBox(QStringLiteral("constWidget08"), QStringLiteral("constLabel07"),
                           QStringLiteral("储值卡收银"), QStringLiteral("lblvalueamt"),
                           QStringLiteral("#ff6666")),
                 2);
    c->addWidget(tenderBox(QStringLiteral("constWidget09"), QStringLiteral("constLabel08"),
                           QStringLiteral("支付宝收银"), QStringLiteral("lblalipayamt"),
                           QStringLiteral("#ec9950")),
                 2);
    c->addWidget(tenderBox(QStringLiteral("constWidget10"), QStringLiteral("constLabel09"),
                           QStringLiteral("微信收银"), QStringLiteral("lblwechatamt"),
                           QStringLiteral("#5acaa4")),
                 2);
    c->addStretch(1);
    auto *chartArea = new QWidget(body);
    chartArea->setObjectName(QStringLiteral("widget"));
    ring = new QWidget(chartArea);
    ring->setObjectName(QStringLiteral("ring"));
    ring->setGeometry(60, 40, 400, 400);
    ring->setMinimumSize(400, 400);
    // Placed by hand near the middle of the 400 by 400 ring area, so that the total is readable
    // even when no chart has been created.
    totalWidget = new QWidget(ring);
    totalWidget->setObjectName(QStringLiteral("totalWidget"));
    totalWidget->setGeometry(85, 160, 231, 71);
    constLabel10 = named(QStringLiteral("constLabel10"), QStringLiteral("收银合计"), totalWidget);
    constLabel10->setGeometry(20, 0, 191, 30);
    constLabel10->setAlignment(Qt::AlignCenter);
    constLabel10->setStyleSheet(QStringLiteral("font-size:20px;color:rgba(0,0,0,0.6);"));
    lbltotalamt = named(QStringLiteral("lbltotalamt"), QStringLiteral("￥0.00"), totalWidget);
    lbltotalamt->setGeometry(0, 30, 231, 41);
    lbltotalamt->setAlignment(Qt::AlignCenter);
    lbltotalamt->setStyleSheet(QStringLiteral("font-size:30px;color:rgba(0,0,0,0.6);"));
    b->addWidget(column, 2);
    b->addWidget(chartArea, 5);
    outer->addWidget(body, 1);

    setLayout(outer);
    setWindowsSize(parent);
    MainControl::current().initTask();
    loadData(type);
    // Done after loading. The hiding lasts because loadData changes the visibility of the Alipay
    // and WeChat boxes only.
    if (ShopSettings::current().configInt(QStringLiteral("IsMemberStore")) != 1)
        findChild<QWidget *>(QStringLiteral("constWidget08"))->hide();
}

// Fills the parent only when the main window is maximised and a parent was given; otherwise the
// 730 by 675 size from the constructor stays. A fixed size also stops later resizing by the user
// or a layout.
void SaleStatisticForm::setWindowsSize(QWidget *parent)
{
    if (TillPreferences::current().mainWindowMaximised() && parent)
        setFixedSize(parent->size());
    qDebug() << "销售统计界面大小" << size();
}

// Fetches the totals for the period and rewrites the whole panel from the reply. On a failed reply
// it logs the message and returns before touching any widget, so the figures already on screen
// stay and no new ring is made.
bool SaleStatisticForm::loadData(int type)
{
    // The switches decide the boxes and the ring: read them before using them.
    const ShiftFigures::PaySwitches pay = ShiftFigures::refreshPaySwitches();
    const ShiftApi::TotalsReply reply = ShiftApi::totals(type);
    if (!reply.ok) {
        qDebug().noquote() << "Report\\salestatisticform loadData" << reply.message;
        return false;
    }
    const ShiftFigures::Totals &t = reply.figures;
    using ShiftFigures::money;
    lblsaleamt->setText(money(t.faReceAmt));
    lblsalecount->setText(SaleReport::countText(reply.saleCount));
    // The text is set before the style because the font size depends on its length: nine
    // characters keep 26 px, ten drop to 16 px.
    auto fill = [this](const QString &name, Money value, const QString &colour) {
        auto *l = findChild<QLabel *>(name);
        l->setText(money(value));
        l->setStyleSheet(amountStyle(colour, SaleReport::tenderFontPx(l->text())));
    };
    fill(QStringLiteral("lblcaseamt"), t.cashAmt, QStringLiteral("#50a4ec"));
    fill(QStringLiteral("lblcardamt"), t.bankAmt, QStringLiteral("#f5e0a7"));
    // With a total of zero or less the caption and the amount label carry a notice instead of a
    // figure, in a smaller font that suits the longer text.
    if (t.totalAmt > Money()) {
        lbltotalamt->setText(money(t.totalAmt));
        lbltotalamt->setStyleSheet(QStringLiteral("font-size:%1px;color:rgba(0,0,0,0.6);")
                                       .arg(SaleReport::totalFontPx(lbltotalamt->text())));
    } else {
        constLabel10->setText(QStringLiteral("统计值为0或负数"));
        lbltotalamt->setText(QStringLiteral("无法绘制图形"));
        lbltotalamt->setStyleSheet(
            QStringLiteral("font-size:20px;color:rgba(0,0,0,0.6);font-family:'微软雅黑','宋体';"));
    }
    fill(QStringLiteral("lblvalueamt"), t.preAmt, QStringLiteral("#ff6666"));
    fill(QStringLiteral("lblalipayamt"), t.alipayAmt, QStringLiteral("#ec9950"));
    fill(QStringLiteral("lblwechatamt"), t.weChatAmt, QStringLiteral("#5acaa4"));
    // A tender shows, in its box and in the ring, when switched on or when it took money.
    const bool alipay = pay.alipay || t.alipayAmt > Money();
    // With WeChat switched off, takings of 30.00 still show the box and a share of the ring, while
    // takings of zero hide the box and pass 0 to the ring.
    const bool weChat = pay.weChat || t.weChatAmt > Money();
    findChild<QWidget *>(QStringLiteral("constWidget09"))->setVisible(alipay);
    findChild<QWidget *>(QStringLiteral("constWidget10"))->setVisible(weChat);
    // This is the till's clock at loading, not a time taken from the reply.
    time->setText(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // The ring widget has no layout, so its size hint is invalid and the result is the 400 by 400
    // minimum.
    ring->resize(ring->sizeHint().expandedTo(QSize(400, 400)));
    qDebug() << "比例环托盘控件大小" << ring->size();
    delete ringChart;
    // The ring only draws the amounts' proportions.
    ringChart =
        new ProportionRing(ring, 1, t.cashAmt.yuan(), t.bankAmt.yuan(), t.preAmt.yuan(),
                           alipay ? t.alipayAmt.yuan() : 0, weChat ? t.weChatAmt.yuan() : 0);
    ringChart->setObjectName(QStringLiteral("proportionRing"));
    ringChart->show();
    // As a child of the chart the total is drawn on top of it. setParent hides a widget, which is
    // why show is called again below.
    totalWidget->setParent(ringChart);
    // Centres the total from the ring's size: (400 - 231) / 2 gives 84 across and (400 - 71) / 2
    // gives 164 down.
    totalWidget->move((ring->width() - totalWidget->width()) / 2,
                      (ring->height() - totalWidget->height()) / 2);
    totalWidget->show();
    return true;
}
