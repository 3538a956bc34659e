#pragma once

#include <QItemDelegate>
#include <QPixmap>

// Shows, in place of the ordinal of a sale bill already returned in part or in full, a
// small picture that says so. It reads the bill's return state from the hidden state
// column of the bill list's row; set it on the whole table view.
class BillStateIconDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit BillStateIconDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QPixmap partIcon; // "1": returned in part
    QPixmap allIcon;  // "2": returned in full
};
