#include "billstateicondelegate.h"

#include "tablemodelfactory.h"

#include <QPainter>

BillStateIconDelegate::BillStateIconDelegate(QObject *parent)
    : QItemDelegate(parent),
      partIcon(QStringLiteral(":/images/resource/images/returnPartIcon.png")),
      allIcon(QStringLiteral(":/images/resource/images/returnAllIcon.png"))
{
}

void BillStateIconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    using Col = TableModelFactory::SaleListCol;
    if (index.column() != Col::Ordinal) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QString state = index.sibling(index.row(), Col::BillState).data().toString();
    const QPixmap *icon = nullptr;
    if (state == QLatin1String("1"))
        icon = &partIcon;
    else if (state == QLatin1String("2"))
        icon = &allIcon;
    // Without its picture the cell keeps its ordinal rather than going blank.
    if (!icon || icon->isNull()) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    // The picture stands alone in the cell: no ordinal, no selection or focus marks. Some
    // styles lay the selection colour under the whole row before the delegate paints;
    // the picture's cell gets its plain row ground back.
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected) {
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Active
                                                    : QPalette::Inactive;
        const bool alternate = option.features & QStyleOptionViewItem::Alternate;
        painter->fillRect(cell, option.palette.brush(group, alternate ? QPalette::AlternateBase
                                                                      : QPalette::Base));
    }
    const int left = cell.left() + cell.width() / 2 - icon->width() / 2;
    const int top = cell.top() + cell.height() / 2 - icon->height() / 2;
    painter->drawPixmap(left, top, *icon);
}
