/*
 * Builds the farewell: a logo beside a headline and a wish, on a white card framed by a dark
 * background. Both constructors run build, which sets the wording for a sale; the top-up one then
 * finds the headline by its object name and replaces the text. The style sheet selects by the same
 * object names, so a renamed widget loses its look. The parent's size is read once, while
 * building, and later changes of it aren't followed.
 */
#include "AuxiliaryScreen/goodbye.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

goodbye::goodbye(QWidget *parent) : QWidget(parent)
{
    build();
}

goodbye::goodbye(QWidget *parent, const QString &) : QWidget(parent)
{
    build();
    findChild<QLabel *>(QStringLiteral("constLabel01"))->setText(QStringLiteral("充值成功"));
}

void goodbye::build()
{
    setObjectName(QStringLiteral("goodbye"));
    setFocusPolicy(Qt::NoFocus);
    const QString sheet =
        QStringLiteral("*{font-family:\"微软雅黑\",\"宋体\";}"
                       "#BG{background:#454545;}"
                       "#constWidget{background:#ffffff;border-radius:6px;}"
                       "#widget,#constWidget02{background:#ffffff;}"
                       "#LOGO{background-image:url(:/images/resource/images/free/pay.png);"
                       "background-repeat:no-repeat;background-position:center;}"
                       "#constLabel01{font-size:45px;color:rgba(0,0,0,0.6);}"
                       "#constLabel02{font-size:20px;color:rgba(0,0,0,0.6);}");

    auto *BG = new QWidget(this);
    BG->setObjectName(QStringLiteral("BG"));
    BG->setAttribute(Qt::WA_StyledBackground, true);
    // Only this face's own widgets follow its sheet.
    BG->setStyleSheet(sheet);
    auto *card = new QWidget(BG);
    card->setObjectName(QStringLiteral("constWidget"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    auto *bgLayout = new QGridLayout(BG);
    // These margins are the part of the dark background that stays visible round the card.
    bgLayout->setContentsMargins(60, 50, 60, 50);
    bgLayout->addWidget(card, 0, 0);

    auto *block = new QWidget(card);
    block->setObjectName(QStringLiteral("widget"));
    block->setAttribute(Qt::WA_StyledBackground, true);
    // The width is the sum of the row below: 140 for the logo, 10 of spacing and 190 for the text,
    // which is also the width of both labels.
    block->setFixedSize(340, 140);
    auto *cardLayout = new QGridLayout(card);
    cardLayout->addWidget(block, 0, 0, Qt::AlignCenter);

    auto *blockLayout = new QHBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(10);
    auto *logo = new QWidget(block);
    logo->setObjectName(QStringLiteral("LOGO"));
    logo->setAttribute(Qt::WA_StyledBackground, true);
    logo->setFixedSize(140, 140);
    blockLayout->addWidget(logo);
    auto *text = new QWidget(block);
    text->setObjectName(QStringLiteral("constWidget02"));
    text->setAttribute(Qt::WA_StyledBackground, true);
    blockLayout->addWidget(text, 1);
    auto *headline = new QLabel(QStringLiteral("支付成功"), text);
    headline->setObjectName(QStringLiteral("constLabel01"));
    headline->setGeometry(0, 10, 190, 81);
    auto *wish = new QLabel(QStringLiteral("祝您生活愉快！"), text);
    wish->setObjectName(QStringLiteral("constLabel02"));
    // The headline's box ends at 10 + 81 = 91, so the two boxes overlap by 11 pixels; the wish,
    // created later, lies on top.
    wish->setGeometry(0, 80, 190, 41);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BG, 0, 0);
    // Fixing BG to the parent's size makes the card fill the display; without a parent the layout
    // alone decides.
    if (QWidget *p = parentWidget()) {
        BG->setFixedSize(p->size());
        resize(p->size());
    }
}
