#pragma once

// What a table model shows below its lines: the empty rows of the grid hold no data.

#include <QAbstractItemModel>

// Whether every cell from row `from` down is empty.
inline bool rowsEmptyFrom(const QAbstractItemModel &model, int from)
{
    for (int r = from; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.index(r, c).data().isValid())
                return false;
    return true;
}
