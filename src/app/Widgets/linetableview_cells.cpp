// The cells of a line table, painted as the table view paints them, less the style's pass
// beneath each cell where it is known to draw nothing or a fill of one colour.

#include "Widgets/drawnalike.h"
#include "Widgets/linetableview.h"

#include <QBitArray>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace {

// The colour group the common styles fill a row's ground in.
QPalette::ColorGroup rowGroup(const QStyleOptionViewItem &opt, const QWidget *view)
{
    // Whether the ground is disabled is asked of the view and not of the option: paintCell takes
    // State_Enabled away for an item disabled on its own, and in an enabled view such a cell still
    // gets the Normal or Inactive group here.
    if (!view->isEnabled())
        return QPalette::Disabled;
    return (opt.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

// Leaves out decorationSelected, enabled and focus: keys that differ in these alone share a hash,
// and operator== tells them apart.
uint qHash(const LineTableView::RowGroundKey &k, uint seed)
{
    return qHash(k.palette, seed) ^ uint(k.size.width() * 31 + k.size.height()) ^
           uint(k.state << 4) ^ uint(k.features << 16) ^ uint(k.group << 28);
}

// Has to compare whatever rowGround puts in the key: with a field missing here, a cell could take
// the ground found for another kind and get the wrong fill.
bool LineTableView::RowGroundKey::operator==(const RowGroundKey &o) const
{
    return size == o.size && state == o.state && features == o.features &&
           decorationSelected == o.decorationSelected && palette == o.palette && group == o.group &&
           enabled == o.enabled && focus == o.focus;
}

// Finds the ground by comparing the style's own drawing with an empty one, then with two plain
// fills, and remembers the outcome in m_rowGrounds. The size is part of the key, so a column made
// wider brings new trials.
LineTableView::RowGround LineTableView::rowGround(const QStyleOptionViewItem &opt) const
{
    // The common styles fill a selected row in the selection's colour (where they show a
    // selected row's decoration so), a row of the alternate colour in that, and draw
    // nothing beneath any other; a style of its own may draw what it likes. Seen once for
    // a kind of cell to draw what one of these draws, a cell of that kind is drawn so.
    const RowGroundKey key{opt.rect.size(),
                           int(opt.state),
                           int(opt.features),
                           opt.showDecorationSelected,
                           opt.palette.cacheKey(),
                           int(opt.palette.currentColorGroup()),
                           isEnabled(),
                           hasFocus()};
    const auto known = m_rowGrounds.constFind(key);
    if (known != m_rowGrounds.constEnd())
        return *known;

    QStyleOptionViewItem cell = opt;
    // drawnAlike is told a size and no place, so the cell is tried at the origin. The key holds no
    // place either: one answer serves cells of that kind anywhere in the view.
    cell.rect.moveTopLeft(QPoint(0, 0));
    const QPalette::ColorGroup group = rowGroup(cell, this);
    const auto byStyle = [&](QPainter *p) {
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, p, this);
    };
    // Stands when no trial matches: paintCell then goes on asking the style, which costs more but
    // draws whatever the style wants.
    RowGround ground = RowGround::Style;
    if (drawnAlike(cell.rect.size(), byStyle, [](QPainter *) {})) {
        ground = RowGround::Nothing;
    } else {
        for (const auto role : {QPalette::Highlight, QPalette::AlternateBase}) {
            // The group must be found as paintCell finds it, through rowGroup, or the fill painted
            // later would not be the one compared here.
            const QBrush brush = cell.palette.brush(group, role);
            if (!oneColour(brush))
                continue;
            if (drawnAlike(cell.rect.size(), byStyle,
                           [&](QPainter *p) { p->fillRect(cell.rect, brush); })) {
                ground =
                    role == QPalette::Highlight ? RowGround::Highlight : RowGround::AlternateBase;
                break;
            }
        }
    }
    // The answers are dropped all together once 256 are held, so those for sizes and palettes no
    // longer in use do not pile up. The price is a new trial for each kind still shown.
    if (m_rowGrounds.size() >= kMostRowGrounds)
        m_rowGrounds.clear();
    m_rowGrounds.insert(key, ground);
    return ground;
}

// Each return of false comes before the painter is opened, so the table view can still paint the
// whole event with nothing drawn twice. True can also mean that there was no cell to paint.
bool LineTableView::paintCells(QPaintEvent *event, bool *spans)
{
    *spans = false;
    QHeaderView *rows = verticalHeader();
    QHeaderView *columns = horizontalHeader();
    // What the table view paints otherwise: cells across rows or columns, rows hidden
    // (their alternating colours), right to left, a grid of dashes or dots, a drag under
    // way (the item under it, the drop indicator).
    if (isRightToLeft() || rows->sectionsHidden() || (showGrid() && gridStyle() != Qt::SolidLine) ||
        acceptDrops() || viewport()->acceptDrops() || state() == DraggingState)
        return false;

    QStyleOptionViewItem option = viewOptions();
    const int gridSize = showGrid() ? 1 : 0;
    const bool alternate = alternatingRowColors();
    QAbstractItemModel *items = model();
    if (!items || columns->count() == 0 || rows->count() == 0 || !itemDelegate())
        return true;

    // The last pixel of the last column and row in the viewport's coordinates, where cellsUnder
    // cuts each piece: columns 600 wide in all, scrolled by 100, end at 499.
    const int x = columns->length() - columns->offset() - 1;
    const int y = rows->length() - rows->offset() - 1;
    const int firstVisualRow = qMax(rows->visualIndexAt(0), 0);
    // No row lies at the bottom edge when the rows end above it; the -1 then stands for the last
    // row of the model.
    int lastVisualRow = rows->visualIndexAt(rows->height());
    if (lastVisualRow == -1)
        lastVisualRow = items->rowCount(rootIndex()) - 1;
    int firstVisualColumn = columns->visualIndexAt(0);
    int lastVisualColumn = columns->visualIndexAt(columns->width());
    if (firstVisualColumn == -1)
        firstVisualColumn = 0;
    if (lastVisualColumn == -1)
        lastVisualColumn = columns->count() - 1;

    // All cells in view are looked at for spans before the first is painted, since a span found
    // halfway would leave cells drawn that the table view then draws again.
    for (int r = firstVisualRow; r <= lastVisualRow; ++r) {
        const int row = rows->logicalIndex(r);
        for (int c = firstVisualColumn; c <= lastVisualColumn; ++c) {
            const int column = columns->logicalIndex(c);
            if (rowSpan(row, column) != 1 || columnSpan(row, column) != 1) {
                *spans = true;
                return false;
            }
        }
    }

    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QItemSelectionModel *selection = selectionModel();
    QPainter painter(viewport());
    // One bit for each cell in view, as two pieces of the region may touch the same cell and its
    // text would be drawn twice. With rows from 10 and four columns from 0 in view, the cell at
    // row 11, column 2 has bit 1 * 4 + 2 = 6.
    QBitArray drawn((lastVisualRow - firstVisualRow + 1) *
                    (lastVisualColumn - firstVisualColumn + 1));
    for (const QRect &piece : event->region()) {
        CellsUnder cells;
        if (!cellsUnder(piece, x, y, &cells))
            continue;
        const int top = cells.top;
        const int bottom = cells.bottom;
        const int left = cells.left;
        const int right = cells.right;
        // Taken from the visual row at the start of each piece, so a row keeps its colour
        // whichever piece it is painted in: row 3 is odd and alternate, row 4 is not.
        bool alternateBase = (top & 1) && alternate;

        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = rows->logicalIndex(visualRow);
            const int rowY = rowViewportPosition(row);
            const int rowH = rowHeight(row) - gridSize;
            for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
                const int bit =
                    (visualRow - firstVisualRow) * (lastVisualColumn - firstVisualColumn + 1) +
                    visualColumn - firstVisualColumn;
                if (bit < 0 || bit >= drawn.size() || drawn.testBit(bit))
                    continue;
                drawn.setBit(bit);
                const int column = columns->logicalIndex(visualColumn);
                if (columns->isSectionHidden(column))
                    continue;
                const QModelIndex index = items->index(row, column, rootIndex());
                if (!index.isValid())
                    continue;
                // With a grid, a cell 80 wide is painted 79 wide and one pixel less high, which
                // leaves its right and bottom edges to the grid's lines.
                option.rect = QRect(columnViewportPosition(column), rowY,
                                    columnWidth(column) - gridSize, rowH);
                // The one option serves all cells, so the flag has to be cleared as well as set,
                // or it would stay on from the row before.
                if (alternate) {
                    if (alternateBase)
                        option.features |= QStyleOptionViewItem::Alternate;
                    else
                        option.features &= ~QStyleOptionViewItem::Alternate;
                }
                paintCell(&painter, option, index, current, focused, selection);
            }
            alternateBase = !alternateBase && alternate;
        }
    }
    return true;
}

// The state and the palette's group are settled before rowGround is asked, because both are part
// of its key. They are set on a copy, so that one cell's selection or hover does not pass to the
// next.
void LineTableView::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index, const QModelIndex &current, bool focused,
                              const QItemSelectionModel *selection)
{
    QStyleOptionViewItem opt = option;
    if (selection && selection->isSelected(index))
        opt.state |= QStyle::State_Selected;
    if (index == m_hover)
        opt.state |= QStyle::State_MouseOver;
    // In an enabled view the item's own flags decide: an item that is not enabled loses the state
    // and gets the Disabled colours. In a disabled view the palette's group stays as the option
    // brought it.
    if (option.state & QStyle::State_Enabled) {
        QPalette::ColorGroup group = QPalette::Normal;
        if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
            opt.state &= ~QStyle::State_Enabled;
            group = QPalette::Disabled;
        }
        opt.palette.setCurrentColorGroup(group);
    }
    if (focused && index == current)
        opt.state |= QStyle::State_HasFocus;

    switch (rowGround(opt)) {
    case RowGround::Nothing:
        break;
    case RowGround::Highlight:
        // The palette's current group may be Normal even in an inactive window, as set above, so
        // the group is asked of rowGroup, as it was for the trial.
        painter->fillRect(opt.rect, opt.palette.brush(rowGroup(opt, this), QPalette::Highlight));
        break;
    case RowGround::AlternateBase:
        painter->fillRect(opt.rect,
                          opt.palette.brush(rowGroup(opt, this), QPalette::AlternateBase));
        break;
    case RowGround::Style:
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, painter, this);
        break;
    }
    // Comes after the ground, which would otherwise cover the delegate's drawing.
    itemDelegate(index)->paint(painter, opt, index);
}
