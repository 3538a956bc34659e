/*
 * Covers its parent with the amount due, and the item count and saving beneath it. The constructor
 * builds the widgets, takes the parent's size and ends with setAmounts, which the bill view calls
 * again when it refreshes while this face is up. The face's own widgets sit under BG, which holds
 * the style sheet; a payment overlay given this widget as its parent becomes a sibling of BG and
 * so stays outside that sheet.
 */
#include "AuxiliaryScreen/settlement.h"

#include "AuxiliaryScreen/displaysettings.h"
#include "AuxiliaryScreen/paycard.h"

#include "Widgets/formparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

using formparts::named;

} // namespace

settlement::settlement(QWidget *parent, UnitPrice total, double count, Money discount)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settlement"));
    setFocusPolicy(Qt::NoFocus);
    const QString sheet =
        QStringLiteral("*{font-family:\"微软雅黑\",\"宋体\";}"
                       "#BG{background:#454545;}"
                       "#constWidget01{background:#ffffff;border-radius:6px;}"
                       "#constLabel02{font-size:28px;color:rgba(0,0,0,0.7);}"
                       "#totalLabel{font-size:50px;font-weight:600;color:#23c499;}"
                       "#constLabel03,#constLabel04{font-size:18px;color:rgba(0,0,0,0.6);}"
                       "#countLabel{font-size:18px;color:rgba(0,0,0,0.8);}"
                       "#discountLabel{font-size:18px;color:#f97e5d;}"
                       "#constLabel01{font-size:18px;font-weight:400;color:rgba(0,0,0,0.6);}"
                       "#LOGO{background-image:url(:/images/resource/images/free/rmb.png);"
                       "background-repeat:no-repeat;background-position:center;}");

    BG = new QWidget(this);
    BG->setObjectName(QStringLiteral("BG"));
    BG->setAttribute(Qt::WA_StyledBackground, true);
    // Only this face's own widgets follow its sheet, never a payment overlay made over it.
    BG->setStyleSheet(sheet);

    auto *card = new QWidget(BG);
    card->setObjectName(QStringLiteral("constWidget01"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    auto *bgGrid = new QGridLayout(BG);
    // This card grows with the screen, unlike the fixed payment card: a parent of 800 by 480
    // leaves it 680 by 380, and one of 860 by 520 leaves 740 by 420, the payment card's own size.
    bgGrid->setContentsMargins(60, 50, 60, 50);
    bgGrid->addWidget(card, 0, 0);

    auto *cardLayout = new QVBoxLayout(card);
    // The footer stands as far above the card's edge as on the payment overlays.
    cardLayout->setContentsMargins(0, 0, 0, PayCard::footerMargin);
    auto *upper = new QWidget(card);
    upper->setObjectName(QStringLiteral("widget"));
    cardLayout->addWidget(upper, 1);
    auto *footer =
        named(card, "constLabel01", QStringLiteral("本店支持支付宝、微信付款，欢迎体验"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setMaximumHeight(60);
    cardLayout->addWidget(footer);

    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one that ends the row share the spare width, so the icon and the texts
    // stay together in the middle.
    upperLayout->addStretch(1);
    auto *left = new QWidget(upper);
    left->setObjectName(QStringLiteral("widget_2"));
    left->setMaximumWidth(200);
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(50, 0, 50, 0);
    auto *logo = new QWidget(left);
    logo->setObjectName(QStringLiteral("LOGO"));
    logo->setAttribute(Qt::WA_StyledBackground, true);
    logo->setFixedSize(120, 120);
    leftLayout->addWidget(logo, 0, Qt::AlignHCenter);
    upperLayout->addWidget(left);

    auto *right = new QWidget(upper);
    right->setObjectName(QStringLiteral("widget_4"));
    // The limits keep the text block from spreading on a large screen.
    right->setMaximumSize(415, 200);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(10, 0, 10, 0);
    rightLayout->addWidget(named(right, "constLabel02", QStringLiteral("您好，本次购物共需支付")));
    totalLabel = named(right, "totalLabel", QStringLiteral("TextLabel"));
    rightLayout->addWidget(totalLabel);
    // Made without a parent: addLayout below hands the row to rightLayout, which then owns it.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(named(right, "constLabel03", QStringLiteral("商品数量：")));
    countLabel = named(right, "countLabel", QStringLiteral("TextLabel"));
    row->addWidget(countLabel);
    row->addWidget(named(right, "constLabel04", QStringLiteral("共计优惠：")));
    discountLabel = named(right, "discountLabel", QStringLiteral("TextLabel"));
    row->addWidget(discountLabel);
    rightLayout->addLayout(row);
    upperLayout->addWidget(right);
    upperLayout->addStretch(1);

    qDebug().noquote() << "副屏结算界面初始化：" << total.text(3) << count << discount.text();
    bglayout = new QGridLayout(this);
    bglayout->setObjectName(QStringLiteral("bglayout"));
    bglayout->setContentsMargins(0, 0, 0, 0);
    bglayout->addWidget(BG, 0, 0);
    // A pay-code overlay laid over this face copies its size once, when built, so the size has to
    // be set here and not left to a later layout pass.
    if (parent) {
        BG->setFixedSize(parent->width(), parent->height());
        resize(parent->size());
    }
    // The three labels must exist by now, as setAmounts writes to them without a check.
    setAmounts(total, count, discount);
}

// The rounding mode is asked for on each call and shapes only the text: total comes by value, so
// the bill view's own amount stays as it was. Setting the same alignment again has no effect,
// which lets this run any number of times.
void settlement::setAmounts(UnitPrice total, double count, Money discount)
{
    totalLabel->setText(DisplayText::settlementAmount(total, DisplayText::roundingMode()));
    countLabel->setText(DisplayText::countText(count) + QStringLiteral("件"));
    discountLabel->setText(QStringLiteral("￥") + discount.text());
    countLabel->setAlignment(Qt::AlignCenter);
    discountLabel->setAlignment(Qt::AlignCenter);
}
