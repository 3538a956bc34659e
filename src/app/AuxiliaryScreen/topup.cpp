/*
 * Builds the band that shows a customer one top-up, then reports once that its time is up. The
 * constructor makes the widgets and their style sheet, keeps pointers to the four value labels and
 * lets setInfo() fill them, so a later setInfo() changes the figures without rebuilding anything.
 * Its last step starts a five-second timer, whose slot stops it and emits signal_ok(). What
 * happens to the band after that is left to whoever receives the signal.
 */
#include "AuxiliaryScreen/topup.h"

#include "AuxiliaryScreen/displaysettings.h"

#include "Widgets/formparts.h"
#include "clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using formparts::named;

// One column of the card's lower half: the value at the top of its cell, the caption
// at the bottom of its cell.
QWidget *column(QWidget *parent, const char *name, const char *captionName, const QString &caption,
                QLabel *value)
{
    // The value label arrives as a child of another widget and is moved under the new column,
    // which then owns it. Caption and value get equal stretch, so each takes half the height. With
    // the caption at the bottom of its half and the value at the top of its own, the two texts
    // meet around the middle.
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(w);
    auto *c = named(w, captionName, caption);
    c->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    layout->addWidget(c, 1);
    value->setParent(w);
    layout->addWidget(value, 1);
    return w;
}

} // namespace

topup::topup(QWidget *parent, Money amount, Money gift, const QString &name, const QString &card)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("topup"));
    // The band never takes the keyboard by click or Tab, so typing stays with the window that had
    // it.
    setFocusPolicy(Qt::NoFocus);
    const QString sheet =
        QStringLiteral("*{font-family:\"微软雅黑\",\"宋体\";}"
                       "#BG{background:#EEEEEE;}"
                       "#constWidget01{background:#ffffff;border-radius:6px;}"
                       "#constWidget02{background:#ffffff;border-bottom:1px solid #eeeeee;}"
                       "#constWidget03,#giftColumn,#noColumn{background:#ffffff;}"
                       "#nameColumn{background:#ffffff;border-left:1px solid #eeeeee;"
                       "border-right:1px solid #eeeeee;}"
                       "#constLabel01,#constLabel02,#constLabel03,#constLabel04,#constLabel05"
                       "{font-size:20px;color:rgba(0,0,0,0.6);}"
                       "#cash{font-size:50px;font-weight:600;color:#23c499;}"
                       "#giftLabel{font-size:24px;color:#f97e5d;}"
                       "#nameLabel,#noLabel{font-size:24px;color:rgba(0,0,0,0.6);}");

    auto *BG = new QWidget(this);
    BG->setObjectName(QStringLiteral("BG"));
    BG->setAttribute(Qt::WA_StyledBackground, true);
    // Only this face's own widgets follow its sheet, never a payment overlay made over it.
    BG->setStyleSheet(sheet);
    auto *bgLayout = new QVBoxLayout(BG);
    bgLayout->setContentsMargins(20, 20, 20, 20);

    auto *cardWidget = new QWidget(BG);
    cardWidget->setObjectName(QStringLiteral("constWidget01"));
    cardWidget->setAttribute(Qt::WA_StyledBackground, true);
    bgLayout->addWidget(cardWidget, 1);
    auto *hint = named(BG, "constLabel01", QStringLiteral("提示：当前余额可咨询服务员"));
    hint->setMaximumHeight(45);
    bgLayout->addWidget(hint);

    auto *cardLayout = new QVBoxLayout(cardWidget);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    auto *upper = new QWidget(cardWidget);
    upper->setObjectName(QStringLiteral("constWidget02"));
    upper->setAttribute(Qt::WA_StyledBackground, true);
    // The upper part has no stretch while the lower one has 1, so spare height goes to the lower
    // columns. Of the band's 480 px the 20 px margins leave 440 for the card, the hint of at most
    // 45 and the gap between them.
    upper->setMinimumHeight(250);
    auto *upperLayout = new QVBoxLayout(upper);
    auto *caption = named(upper, "constLabel02", QStringLiteral("充值金额"));
    caption->setMaximumHeight(50);
    caption->setAlignment(Qt::AlignCenter);
    upperLayout->addWidget(caption);
    cash = named(upper, "cash");
    upperLayout->addWidget(cash);
    cardLayout->addWidget(upper);

    auto *lower = new QWidget(cardWidget);
    lower->setObjectName(QStringLiteral("constWidget03"));
    lower->setAttribute(Qt::WA_StyledBackground, true);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    giftLabel = named(lower, "giftLabel");
    nameLabel = named(lower, "nameLabel");
    noLabel = named(lower, "noLabel");
    lowerLayout->addWidget(
        column(lower, "giftColumn", "constLabel03", QStringLiteral("赠送"), giftLabel), 1);
    lowerLayout->addWidget(
        column(lower, "nameColumn", "constLabel04", QStringLiteral("会员名称"), nameLabel), 1);
    QWidget *cardColumn =
        column(lower, "noColumn", "constLabel05", QStringLiteral("卡号"), noLabel);
    cardColumn->setMinimumWidth(350);
    lowerLayout->addWidget(cardColumn, 1);
    cardLayout->addWidget(lower, 1);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BG, 0, 0);
    // The size is taken once from the parent and fixed, so a parent resized later does not widen
    // the band.
    if (parent)
        setFixedSize(parent->width(), 480);
    // Needs the four label pointers, so it comes after the layout above has made them.
    setInfo(amount, gift, name, card);

    timer = new ClockTimer(this);
    timer->setObjectName(QStringLiteral("topupTimer"));
    connect(timer, &ClockTimer::timeout, this, &topup::slot_timeout);
    timer->start(5000);
}

void topup::setInfo(Money amount, Money gift, const QString &name, const QString &card)
{
    nameLabel->setText(DisplayText::topUpMemberName(name));
    giftLabel->setText(QStringLiteral("￥") + gift.text());
    cash->setText(QStringLiteral("￥") + amount.text());
    noLabel->setText(DisplayText::topUpCardNumber(card));
    // All four are centred first and three are then moved to the top, which leaves just the
    // topped-up amount centred in both directions.
    for (QLabel *l : {nameLabel, giftLabel, cash, noLabel})
        l->setAlignment(Qt::AlignCenter);
    // The values stand at the top of their cells.
    for (QLabel *l : {nameLabel, giftLabel, noLabel})
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void topup::slot_timeout()
{
    // Stopped before the signal, so it goes out once per start of the timer. Nothing is touched
    // after the emit, because a receiver may remove the band there.
    timer->stop();
    emit signal_ok();
}
