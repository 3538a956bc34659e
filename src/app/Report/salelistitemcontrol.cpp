/*
 * Lays out one 285 by 75 row of the bill list, with the number, customer, amounts, time and badges
 * at fixed places. The constructor works in two passes. It first creates the labels through
 * label() with default texts and colours, then reads the codes among the caller's texts to hide,
 * reword, recolour or move some of them. The width of the bill number is settled near the end,
 * because it depends on which badges are left showing and where they stand.
 */
#include "Report/salelistitemcontrol.h"

#include "settings/shopsettings.h"

#include <QLabel>
#include <QtDebug>

namespace {
const QString kFont = QStringLiteral("font-family:'微软雅黑','宋体';");
QString badge(const QString &background)
{
    return QStringLiteral("color:#ffffff;font-size:12px;background-color:%1;border-radius:3px;")
        .arg(background);
}
const QString kGrey = QStringLiteral("color:#7d7d7d;font-size:12px;");
} // namespace

QLabel *SaleListItemControl::label(const QString &name, const QRect &geometry, const QString &style,
                                   QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setStyleSheet(style);
    return l;
}

SaleListItemControl::SaleListItemControl(const QStringList *texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SaleListItemControl"));
    resize(285, 75);
    setStyleSheet(QStringLiteral("QWidget{font-family:'微软雅黑','宋体';}"));
    // A null list or one that is too short reads as empty texts: with six texts, at(7) is an empty
    // string and the returned-state badge stays hidden.
    auto at = [texts](int i) { return texts && i < texts->size() ? texts->at(i) : QString(); };

    // Made before the labels, so that it lies beneath them: later siblings are stacked on top.
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget"));
    back->setGeometry(0, 0, 285, 75);
    back->setStyleSheet(QStringLiteral("#widget{border-bottom:1px solid #d7d7d7;}"));

    QLabel *busiType = label(QStringLiteral("lblBusiType"), QRect(4, 10, 15, 15),
                             badge(QStringLiteral("#ff6368")), this, QStringLiteral("退"));
    busiType->setAlignment(Qt::AlignCenter);
    QLabel *busiNo = label(QStringLiteral("lblBusiNo"), QRect(20, 9, 181, 16),
                           QStringLiteral("color:#434350;font-size:14px;"), this, at(0));
    QLabel *billState = label(QStringLiteral("lblBillState"), QRect(210, 8, 61, 20),
                              badge(QStringLiteral("#ff6368")), this, QStringLiteral("全部退货"));
    billState->setAlignment(Qt::AlignCenter);

    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("widget_2"));
    lower->setGeometry(10, 30, 271, 41);
    label(QStringLiteral("label_2"), QRect(9, 4, 31, 16), kGrey, lower, QStringLiteral("客户："));
    // Places inside lower count from its corner at 10, 30. The name therefore runs from 55 to 111
    // in the row, and the VIP badge at 112 starts right behind it.
    QLabel *csName = label(QStringLiteral("lblCSName"), QRect(45, 4, 56, 16), kGrey, lower,
                           QStringLiteral("来宾"));
    QLabel *due = label(QStringLiteral("label_4"), QRect(9, 20, 31, 16), kGrey, lower,
                        QStringLiteral("应收："));
    label(QStringLiteral("lblyingshou"), QRect(45, 20, 91, 16), kGrey, lower,
          at(4) + QStringLiteral("元"));
    QLabel *got = label(QStringLiteral("label_6"), QRect(140, 20, 31, 16), kGrey, lower,
                        QStringLiteral("收银："));
    label(QStringLiteral("lblshouyin"), QRect(180, 20, 91, 16), kGrey, lower,
          at(5) + QStringLiteral("元"));

    QLabel *csType = label(QStringLiteral("lblCSType"), QRect(112, 36, 28, 16),
                           badge(QStringLiteral("#52c9a1")), this, QStringLiteral("VIP"));
    csType->setAlignment(Qt::AlignCenter);
    // The whole time the back office sends ("yyyy-MM-dd hh:mm:ss") needs far more than
    // 31 px: the label takes the rest of the customer line, the VIP badge follows the name.
    QLabel *time = label(QStringLiteral("lblBusiTime"), QRect(141, 35, 127, 16),
                         QStringLiteral("color:#0588e2;font-size:12px;"), this, at(2));
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(QStringLiteral("label_11"), QRect(272, 36, 12, 16),
          QStringLiteral("color:#7d7d7d;font-size:18px;"), this, QStringLiteral(">"));
    QLabel *writeBack =
        label(QStringLiteral("lblWriteback"), QRect(220, 10, 41, 15),
              badge(QStringLiteral("rgb(178,178,178)")), this, QStringLiteral("作废"));
    writeBack->setAlignment(Qt::AlignCenter);

    // Code "2" marks a return: the 退 badge shows and both amount captions change to their refund
    // wording. With another code the captions keep their sale wording.
    if (at(1) == QLatin1String("2")) {
        busiType->show();
        due->setText(QStringLiteral("应退："));
        got->setText(QStringLiteral("实退："));
    } else {
        busiType->hide();
    }
    // An empty name leaves the default 来宾 in place and drops the VIP badge.
    if (!at(3).isEmpty()) {
        // A long name ends in "…" before the VIP badge.
        csName->ensurePolished();
        csName->setText(csName->fontMetrics().elidedText(at(3), Qt::ElideRight, csName->width()));
        csName->setToolTip(at(3));
        csType->show();
    } else {
        csType->hide();
    }
    if (at(6) == QLatin1String("1")) {
        writeBack->show();
        writeBack->raise();
        busiNo->setStyleSheet(QStringLiteral("color:#b2b2b2;font-size:14px;") + kFont);
        time->setStyleSheet(QStringLiteral("color:#b2b2b2;font-size:12px;") + kFont);
        // Only the labels inside lower turn grey here. The VIP and state badges are children of
        // the row itself, so they keep their colours on a void bill.
        for (QLabel *l : lower->findChildren<QLabel *>())
            l->setStyleSheet(QStringLiteral("color:#b2b2b2;font-size:12px;") + kFont);
        qDebug() << "作废单据" << lower->children();
    } else {
        writeBack->hide();
    }
    // "1" rewords the badge to a partial return and turns it orange, "2" keeps the text and red it
    // was built with, and anything else hides it.
    if (at(7) == QLatin1String("1")) {
        billState->setText(QStringLiteral("部分退货"));
        billState->setStyleSheet(badge(QStringLiteral("#FF9933")));
        billState->show();
    } else if (at(7) == QLatin1String("2")) {
        billState->show();
    } else {
        billState->hide();
    }
    // Both badges share the top right corner: with both shown they move to the row's
    // right edge, the state badge left of the void badge and no wider than its text needs,
    // so the bill number keeps the most room. A number that still does not fit ends in
    // "…" rather than being cut off where it would read as another bill's number.
    int firstBadge = 285;
    // The row is not on screen yet, so isVisible() would be false for each badge.
    // isVisibleTo(this) tells whether the badge will show once the row does.
    const bool voided = writeBack->isVisibleTo(this);
    if (voided)
        firstBadge = writeBack->x();
    if (billState->isVisibleTo(this)) {
        if (voided) {
            writeBack->move(285 - 4 - writeBack->width(), writeBack->y());
            billState->ensurePolished();
            // With a 48 px text the badge becomes 56 wide. The void badge has moved to 285 - 4 -
            // 41 = 240, so the state badge starts at 240 - 3 - 56 = 181.
            const int w = qMin(billState->width(),
                               billState->fontMetrics().horizontalAdvance(billState->text()) + 8);
            billState->setGeometry(writeBack->x() - 3 - w, 8, w, billState->height());
        }
        firstBadge = billState->x();
    }
    // With the state badge at 181 the number gets 181 - 4 - 20 = 157 px. With one badge or none
    // there is room for the full 181.
    busiNo->resize(qMin(181, firstBadge - 4 - busiNo->x()), busiNo->height());
    busiNo->ensurePolished();
    // The label needs its final width and polished font before this step, since the cut is
    // measured with both. The tooltip keeps the whole number.
    busiNo->setText(
        busiNo->fontMetrics().elidedText(busiNo->text(), Qt::ElideRight, busiNo->width()));
    busiNo->setToolTip(at(0));
    // Comes last, so this colour replaces whichever one the time label was given above.
    if (ShopSettings::current().isChain())
        time->setStyleSheet(QStringLiteral("color:#6ed9f4;font-size:12px;") + kFont);
}
