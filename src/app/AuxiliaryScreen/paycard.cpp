/*
 * Builds a payment card from fixed coordinates inside a view the caller supplies, and later writes
 * the figures into it. build makes the widget tree and returns a plain struct of pointers into it;
 * setFigures goes through those pointers, so it needs a card that build has returned. The struct
 * owns nothing: the tree hangs under the view, and the pointers are good only while that lives.
 * The greeting is left without text for the caller to set.
 */
#include "AuxiliaryScreen/paycard.h"

#include "AuxiliaryScreen/displaysettings.h"

#include "Common.h"
#include "Widgets/formparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

using formparts::named;
using formparts::placed;

} // namespace

PayCard PayCard::build(QWidget *view, const char *pictureName)
{
    view->setFocusPolicy(Qt::NoFocus);
    // Both picture names have a rule here, and pictureName picks between them: constLabel05 brings
    // its icon with it, code gets only a border.
    const QString sheet = QStringLiteral(
        "*{font-family:\"微软雅黑\",\"宋体\";}"
        "#BG{background:rgba(0,0,0,0.6);}"
        "#content{background:#ffffff;border-radius:6px;}"
        "#panel{background:#ffffff;}"
        "#code{border:1px solid rgba(0,0,0,0.2);}"
        "#constLabel05{background-image:url(:/images/resource/images/pay_moneyicon.png);"
        "background-repeat:no-repeat;background-position:center;}"
        "#label{font-size:18px;color:rgba(0,0,0,0.6);}"
        "#constLabel01{font-size:34px;color:rgba(0,0,0,0.6);}"
        "#total{font-size:42px;font-weight:500;color:#23c499;}"
        "#constLabel02{font-size:24px;color:#23c499;}"
        "#constLabel03,#constLabel04{font-size:18px;color:rgba(0,0,0,0.5);}"
        "#count{font-size:18px;color:#000000;}"
        "#dis{font-size:18px;color:rgb(255,130,47);}");

    PayCard card;
    card.BG = new QWidget(view);
    card.BG->setObjectName(QStringLiteral("BG"));
    card.BG->setAttribute(Qt::WA_StyledBackground, true);
    // Only the card's own widgets follow its sheet.
    card.BG->setStyleSheet(sheet);
    auto *content = new QWidget(card.BG);
    content->setObjectName(QStringLiteral("content"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setFixedSize(740, 420);
    // The card keeps its size and stands in the middle of a screen of any size.
    auto *centre = new QGridLayout(card.BG);
    // With 30 on each side, the 740 by 420 card needs a screen of at least 800 by 480.
    centre->setContentsMargins(30, 30, 30, 30);
    centre->addWidget(content, 0, 0, Qt::AlignCenter);
    auto *panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    // footerMargin repeats this top of 60, the footer's 240 + 41 and the card's 420, which gives
    // 79. Change them together, or the amount-due overlay keeps a different room under its footer.
    panel->setGeometry(74, 60, 591, 291);

    card.picture = placed(panel, pictureName, QRect(0, 10, 150, 150));
    auto *footer = placed(panel, "label", QRect(0, 240, 591, 41),
                          QStringLiteral("本店支持支付宝、微信移动付款，欢迎体验"));
    footer->setAlignment(Qt::AlignCenter);

    auto *text = new QWidget(panel);
    text->setObjectName(QStringLiteral("constWidget01"));
    text->setGeometry(190, 10, 401, 151);
    card.greeting = placed(text, "constLabel01", QRect(0, 0, 401, 51));
    card.total = placed(text, "total", QRect(80, 50, 310, 50));
    placed(text, "constLabel02", QRect(0, 60, 71, 40), QStringLiteral("需支付"));
    auto *row = new QWidget(text);
    row->setGeometry(0, 100, 401, 51);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(named(row, "constLabel03", QStringLiteral("商品数量：")), 2);
    card.count = named(row, "count");
    rowLayout->addWidget(card.count, 3);
    rowLayout->addWidget(named(row, "constLabel04", QStringLiteral("共计优惠：")), 2);
    card.dis = named(row, "dis");
    rowLayout->addWidget(card.dis, 3);

    auto *bglayout = new QGridLayout(view);
    bglayout->setObjectName(QStringLiteral("bglayout"));
    bglayout->setContentsMargins(0, 0, 0, 0);
    bglayout->addWidget(card.BG, 0, 0);
    // The parent's size is read once, here; a later resize of the parent is not followed.
    if (QWidget *parent = view->parentWidget()) {
        card.BG->setFixedSize(parent->size());
        view->resize(parent->size());
    }
    return card;
}

void PayCard::setFigures(Money amountDue, double count, Money discount) const
{
    total->setText(DisplayText::payAmount(amountDue));
    // The parameter count hides the label of the same name, hence this->.
    this->count->setText(Common::formatNumber(count) + QStringLiteral("件"));
    dis->setText(QStringLiteral("￥") + discount.text());
}
