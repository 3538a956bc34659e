/*
 * Covers its parent with a dimmed backdrop and a white card saying that the top-up failed, and
 * asks to be closed at a steady interval. Everything shown is fixed when the view is made;
 * afterwards just the timer works, and its slot passes each tick on as signal_timeout(). The view
 * does not hide or delete itself, so the receiver has to do that.
 */
#include "AuxiliaryScreen/topupfailed.h"
#include "clock.h"

#include <QGridLayout>
#include <QLabel>

topupfailed::topupfailed(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topupfailed"));
    setFocusPolicy(Qt::NoFocus);
    const QString sheet = QStringLiteral(
        "*{font-family:\"微软雅黑\",\"宋体\";}"
        "#BG{background:rgba(0,0,0,0.6);}"
        "#constWidget01{background:#ffffff;border-radius:6px;}"
        "#constWidget02{background:#ffffff;}"
        "#constLabel01{background-image:url(:/images/resource/images/free/error.png);"
        "background-repeat:no-repeat;background-position:center;}"
        "#constLabel02{font-size:56px;color:rgba(0,0,0,0.7);}"
        "#constLabel03{font-size:23px;color:rgba(0,0,0,0.5);}");

    auto *BG = new QWidget(this);
    BG->setObjectName(QStringLiteral("BG"));
    BG->setAttribute(Qt::WA_StyledBackground, true);
    // Only this face's own widgets follow its sheet.
    BG->setStyleSheet(sheet);
    auto *card = new QWidget(BG);
    card->setObjectName(QStringLiteral("constWidget01"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    auto *bgLayout = new QGridLayout(BG);
    bgLayout->setContentsMargins(30, 30, 30, 30);
    bgLayout->addWidget(card, 0, 0);

    auto *area = new QWidget(card);
    area->setObjectName(QStringLiteral("constWidget02"));
    area->setAttribute(Qt::WA_StyledBackground, true);
    // The children are placed by hand inside these 531 x 201 px. The picture ends at x = 160, the
    // texts start at 170 and end at 521, which leaves 10 px on the right. A longer text needs new
    // numbers here.
    area->setFixedSize(531, 201);
    // The message keeps its size and stands in the middle of a card of any size.
    auto *centre = new QGridLayout(card);
    centre->addWidget(area, 0, 0, Qt::AlignCenter);
    auto *picture = new QLabel(area);
    picture->setObjectName(QStringLiteral("constLabel01"));
    picture->setGeometry(10, 10, 150, 150);
    auto *headline = new QLabel(QStringLiteral("未能成功充值"), area);
    headline->setObjectName(QStringLiteral("constLabel02"));
    headline->setGeometry(170, 20, 351, 61);
    auto *message = new QLabel(QStringLiteral("充值遇到问题，收银员正在处理，期待您的理解"), area);
    message->setObjectName(QStringLiteral("constLabel03"));
    message->setWordWrap(true);
    message->setGeometry(170, 90, 351, 71);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BG, 0, 0);
    // The size is the parent's at this moment and the backdrop is fixed to it, so a later resize
    // of the parent is not followed.
    if (parent) {
        BG->setFixedSize(parent->size());
        resize(parent->size());
    }

    timer = new ClockTimer(this);
    timer->setObjectName(QStringLiteral("failedTimer"));
    connect(timer, &ClockTimer::timeout, this, &topupfailed::slot_timeout);
    timer->start(3000);
}

// The timer keeps running, unlike the one of the top-up band, so the signal repeats while the view
// exists and a receiver must bear more than one.
void topupfailed::slot_timeout()
{
    emit signal_timeout();
}
