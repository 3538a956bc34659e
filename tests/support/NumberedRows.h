#pragma once

// Rows for the table suites' plain item models: each cell reads "row/column".

#include <QStandardItemModel>

inline void appendNumberedRow(QStandardItemModel *model)
{
    const int row = model->rowCount();
    QList<QStandardItem *> items;
    for (int c = 0; c < model->columnCount(); ++c)
        items << new QStandardItem(QStringLiteral("%1/%2").arg(row).arg(c));
    model->appendRow(items);
}
