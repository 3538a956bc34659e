/*
 * Draws one row of fixed size out of labels placed by hand on a transparent frame. The constructor
 * makes the frame first, because label() looks it up by its object name and puts each label on it.
 */
#include "GoodsNotice/goodnoticeitemcontrol.h"

#include "GoodsNotice/goodsnoticerules.h"
#include "GoodsNotice/goodsnoticestyle.h"

#include "JsonRead.h"

#include <QLabel>

namespace {

const QString kGrey =
    QStringLiteral("font-size:12px;color:#7d7d7d;background:transparent;border:none;");

} // namespace

GoodNoticeItemControl::GoodNoticeItemControl(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodNoticeItemControl"));
    setFixedSize(285, 70);
    // A list that is too short gives empty texts instead of running past its end: with two texts,
    // at(2) is blank and the time stays empty.
    const auto at = [&texts](int i) { return i < texts.size() ? texts.at(i) : QString(); };

    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setGeometry(0, 0, 285, 70);
    frame->setAttribute(Qt::WA_StyledBackground, true);
    // The row lies on the list item: its ground shows through, selected or not.
    frame->setStyleSheet(QStringLiteral(
        "#widget{background:transparent;border:none;border-bottom:1px solid #fcfcfc;}"
        "QLabel{font-family:\"微软雅黑\",\"宋体\";}"));

    label("lblBusiName", QRect(16, 6, 121, 21), at(0))
        ->setStyleSheet(
            QStringLiteral("font-size:18px;color:#434350;background:transparent;border:none;"));
    label("lblcstitle", QRect(17, 30, 51, 16), QStringLiteral("供应商："))->setStyleSheet(kGrey);
    label("lblcsname", QRect(71, 30, 121, 16), at(1))->setStyleSheet(kGrey);
    label("lblbusitime", QRect(16, 48, 171, 16), at(2))->setStyleSheet(kGrey);

    const QString count = at(3);
    // The count arrives as text and is turned into a number just for the limit: "120" becomes
    // "99+", while "30.5" is shown as it came.
    QLabel *badge = label("lblbusicount", QRect(236, 30, 36, 14),
                          GoodsNoticeRules::countBadge(Json::number(QJsonValue(count)), count));
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(GoodsNoticeStyle::sheet(GoodsNoticeStyle::Row));
}

QLabel *GoodNoticeItemControl::label(const char *name, const QRect &place, const QString &text)
{
    // The frame must already exist under this name; otherwise findChild returns null and the label
    // has no parent.
    auto *l = new QLabel(text, findChild<QWidget *>(QStringLiteral("widget")));
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    return l;
}
