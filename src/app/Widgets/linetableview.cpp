#include "Widgets/linetableview.h"

#include "os/IdleSync.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// A change of more cells than a screen shows is left to one repaint of the view.
constexpr int kMostCellsOneByOne = 400;

} // namespace

// While the scroll area lays out its children: the containers of the scroll bars that are
// shown are not repainted by their raise. Afterwards a container that moved, came or went
// has the view repaint where it was and where it is.
class LineTableView::BarsKept
{
public:
    explicit BarsKept(LineTableView *view) : m_view(view)
    {
        int i = 0;
        for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
            QWidget *box = bar ? bar->parentWidget() : nullptr;
            // A bar in no container of the view's own is left alone.
            if (!box || box == view || box->parentWidget() != view || !box->isVisible() ||
                !box->updatesEnabled())
                continue;
            m_kept[i++] = {box, box->geometry()};
            box->setAttribute(Qt::WA_UpdatesDisabled, true);
        }
    }
    ~BarsKept()
    {
        for (const Kept &k : m_kept) {
            if (!k.box)
                continue;
            k.box->setAttribute(Qt::WA_UpdatesDisabled, false);
            if (!k.box->isVisible() || k.box->geometry() != k.geometry) {
                m_view->update(k.geometry);
                m_view->update(k.box->geometry());
            }
        }
    }
    BarsKept(const BarsKept &) = delete;
    BarsKept &operator=(const BarsKept &) = delete;

private:
    struct Kept
    {
        QPointer<QWidget> box;
        QRect geometry;
    };
    LineTableView *m_view;
    Kept m_kept[2];
};

// The vertical bar of a long bill: one line more moves its handle by less than a pixel,
// most often by none. A plain bar repaints itself (and the view beneath it) at every
// change of its value or range; this one only when what it shows changed: the handle's
// place, or the value reaching or leaving an end (the arrows' look).
class LineTableView::SteadyBar : public QScrollBar
{
public:
    SteadyBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

    // While the view moves to a new current line it may change the bar's range and then
    // its value: what the bar shows is weighed once both are done.
    void hold() { ++m_held; }
    void release()
    {
        if (--m_held > 0 || !m_pending)
            return;
        m_pending = false;
        if (!m_painted || !(looks() == m_shown))
            update();
    }

protected:
    void sliderChange(SliderChange change) override
    {
        if ((change == SliderValueChange || change == SliderRangeChange) && m_painted) {
            if (m_held > 0) {
                m_pending = true;
                return;
            }
            if (looks() == m_shown)
                return;
        }
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QScrollBar::paintEvent(event);
        m_shown = looks();
        m_painted = true;
    }
    // Anything else a bar shows (a hover, a press, a new size or style) repaints it by
    // other roads, and the next paint keeps its look again.
    void changeEvent(QEvent *event) override
    {
        m_painted = false;
        QScrollBar::changeEvent(event);
    }

private:
    struct Look
    {
        QRect handle;
        QRect bar;
        bool atMinimum = false;
        bool atMaximum = false;
        int state = 0;
        int active = 0;
        bool operator==(const Look &o) const
        {
            return handle == o.handle && bar == o.bar && atMinimum == o.atMinimum &&
                   atMaximum == o.atMaximum && state == o.state && active == o.active;
        }
    };
    Look looks() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        Look look;
        look.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                              QStyle::SC_ScrollBarSlider, this);
        look.bar = option.rect;
        look.atMinimum = option.sliderValue == option.minimum;
        look.atMaximum = option.sliderValue == option.maximum;
        look.state = int(option.state);
        look.active = int(option.activeSubControls);
        return look;
    }

    Look m_shown;
    bool m_painted = false;
    int m_held = 0;
    bool m_pending = false;
};

// The column titles of a table whose selection moves from line to line. A plain header
// repaints every title the selection spans at every change of it: a line's selection spans
// all columns, so each scan painted the whole header again. What a title shows of the
// selection is whether its column intersects the selection and whether it, or a title
// beside it, is selected whole; this header keeps what each title showed of that when it
// was painted, and repaints after a change of the selection only if one of them differs.
class LineTableView::SteadyHeader : public QHeaderView
{
public:
    SteadyHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
    {
        // As the table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int section) const override
    {
        QHeaderView::paintSection(painter, rect, section);
        m_shown.insert(section, marks(section));
    }
    // A plain header forgets its size hint at every change of a cell, and the table view
    // asks for it again at its next layout: each scan measured every title anew. A title's
    // size comes from the header's own data, which tells of its changes apart; a cell's
    // change reaches the header only where a column is sized to its cells.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles) override
    {
        const bool across = orientation() == Qt::Horizontal;
        const int first = across ? topLeft.column() : topLeft.row();
        const int last = across ? bottomRight.column() : bottomRight.row();
        for (int i = qMax(0, first); i <= last && i < count(); ++i) {
            if (sectionResizeMode(i) == ResizeToContents) {
                QHeaderView::dataChanged(topLeft, bottomRight, roles);
                return;
            }
        }
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
            if (!(marks(it.key()) == it.value())) {
                QHeaderView::selectionChanged(selected, deselected);
                return;
            }
        }
    }

private:
    // What a title shows of the selection: its section intersects it, and the sections
    // before it, itself and after it (in the order shown) are selected whole.
    struct Marks
    {
        bool intersects = false;
        bool before = false;
        bool whole = false;
        bool after = false;
        bool operator==(const Marks &o) const
        {
            return intersects == o.intersects && before == o.before && whole == o.whole &&
                   after == o.after;
        }
    };
    Marks marks(int section) const
    {
        Marks m;
        const QItemSelectionModel *selection = selectionModel();
        if (!selection)
            return m;
        const bool across = orientation() == Qt::Horizontal;
        const auto wholeSection = [&](int logical) {
            if (logical < 0)
                return false;
            return across ? selection->isColumnSelected(logical, rootIndex())
                          : selection->isRowSelected(logical, rootIndex());
        };
        m.intersects = across ? selection->columnIntersectsSelection(section, rootIndex())
                              : selection->rowIntersectsSelection(section, rootIndex());
        const int visual = visualIndex(section);
        m.before = wholeSection(logicalIndex(visual - 1));
        m.whole = wholeSection(section);
        m.after = wholeSection(logicalIndex(visual + 1));
        return m;
    }

    mutable QHash<int, Marks> m_shown;
};

LineTableView::LineTableView(QWidget *parent) : QTableView(parent)
{
    setVerticalScrollBar(new SteadyBar(Qt::Vertical, this));
    setHorizontalHeader(new SteadyHeader(Qt::Horizontal, this));
}

void LineTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    layoutAll();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::columnsInserted, this, &LineTableView::layoutAll);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &LineTableView::layoutAll);
    connect(model, &QAbstractItemModel::columnsMoved, this, &LineTableView::layoutAll);
    connect(model, &QAbstractItemModel::rowsMoved, this, &LineTableView::layoutAll);
    connect(model, &QAbstractItemModel::layoutChanged, this, &LineTableView::layoutAll);
    connect(model, &QAbstractItemModel::modelReset, this, &LineTableView::layoutAll);
}

void LineTableView::layoutAll()
{
    m_whole = true;
}

bool LineTableView::event(QEvent *event)
{
    // A new font, style, palette or direction lays every row out again.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        layoutAll();
        m_rowGrounds.clear();
        break;
    // A layout of the children, and the queued check of whether the bars are still wanted
    // that follows a change of their range.
    case QEvent::LayoutRequest:
    case QEvent::MetaCall: {
        const BarsKept kept(this);
        return QTableView::event(event);
    }
    default:
        break;
    }
    return QTableView::event(event);
}

void LineTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    auto *bar = dynamic_cast<SteadyBar *>(verticalScrollBar());
    if (!bar) {
        QTableView::currentChanged(current, previous);
        return;
    }
    bar->hold();
    // The table view lays the rows out before it scrolls to the new current line: a
    // change of the range that moves the rows (see updateGeometries) and the scroll to the
    // line would move what the viewport shows twice. The rows are kept where they are
    // shown until the scroll, which moves them once by both.
    m_mayKeepRows = current.isValid() && hasAutoScroll() && verticalScrollMode() == ScrollPerItem;
    QTableView::currentChanged(current, previous);
    m_mayKeepRows = false;
    showSetOffset();
    bar->release();
}

void LineTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!m_rowsKept) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The table view weighs where the line lies against the offset it set, as it does
    // when the rows are not kept.
    verticalHeader()->setOffset(m_setOffset);
    QTableView::scrollTo(index, hint);
    if (!m_rowsKept)
        return;
    // It did not scroll down or up: the rows go where it set them.
    m_setOffset = verticalHeader()->offset();
    verticalHeader()->setOffset(m_keptOffset);
    showSetOffset();
}

void LineTableView::scrollContentsBy(int dx, int dy)
{
    // The table view moves the rows from the offset it finds to the one the bar sets:
    // kept rows move from where they are shown.
    if (m_rowsKept && dy != 0) {
        verticalHeader()->setOffset(m_keptOffset);
        m_rowsKept = false;
    }
    if (dx == 0 && farMove(dy)) {
        // Repainted whole: nothing of what it showed is moved (see the class comment).
        viewport()->setUpdatesEnabled(false);
        QTableView::scrollContentsBy(dx, dy);
        viewport()->setUpdatesEnabled(true);
    } else {
        QTableView::scrollContentsBy(dx, dy);
        if (dy != 0)
            IdleSync::sendNow();
    }
    // The rows moved to the offset the bar set while the geometries were laid out: they
    // are not to move by it once more.
    if (m_shownOffset && dy != 0)
        *m_shownOffset = verticalHeader()->offset();
}

bool LineTableView::farMove(int dy) const
{
    if (dy == 0 || !IdleSync::movesOnServer() || !viewport()->children().isEmpty())
        return false;
    // By rows: the rows moved over are as high as the header makes them, the stretched
    // last one aside (a guess either way draws the same).
    const int pixels =
        qAbs(dy) *
        (verticalScrollMode() == ScrollPerItem ? verticalHeader()->defaultSectionSize() : 1);
    return 2 * pixels > viewport()->height();
}

void LineTableView::showSetOffset()
{
    if (!m_rowsKept)
        return;
    m_rowsKept = false;
    verticalHeader()->setOffset(m_setOffset);
    if (m_setOffset != m_keptOffset && isVisible()) {
        viewport()->scroll(0, m_keptOffset - m_setOffset);
        IdleSync::sendNow();
    }
}

void LineTableView::updateGeometries()
{
    const BarsKept kept(this);
    // The offset the viewport shows: a range cut back below the bar's value scrolls the
    // view on the way (see scrollContentsBy).
    int offset = verticalHeader()->offset();
    int *const outerShown = m_shownOffset;
    m_shownOffset = &offset;
    const bool rowsOnly = m_rowsOnly && m_geometriesDepth == 0;
    m_rowsOnly = false;
    if (!rowsOnly || !layRowsOnly()) {
        ++m_geometriesDepth;
        QTableView::updateGeometries();
        --m_geometriesDepth;
        if (m_geometriesDepth == 0) {
            m_frame = frame();
            m_framed = true;
        }
    }
    m_shownOffset = outerShown;
    // Scrolled by whole rows, the table view sets its rows afresh after a change of the
    // range: a view whose last row sat at its bottom has the top row whole again, without
    // moving what the viewport shows (a plain view repaints all of it next). The rows
    // shown move with them, or are kept where they are shown until the scroll to a new
    // current line.
    const int set = verticalHeader()->offset();
    if (m_rowsKept || (m_mayKeepRows && set != offset && isVisible())) {
        if (!m_rowsKept)
            m_keptOffset = offset;
        m_rowsKept = true;
        m_setOffset = set;
        verticalHeader()->setOffset(m_keptOffset);
        return;
    }
    if (set != offset && isVisible())
        viewport()->scroll(0, offset - set);
}

bool LineTableView::Frame::operator==(const Frame &o) const
{
    return size == o.size && viewport == o.viewport && margins == o.margins &&
           frameWidth == o.frameWidth && direction == o.direction &&
           columnsLength == o.columnsLength && columns == o.columns &&
           hiddenColumns == o.hiddenColumns && columnsOffset == o.columnsOffset &&
           acrossMinimum == o.acrossMinimum && acrossMaximum == o.acrossMaximum &&
           acrossPage == o.acrossPage && rowHeaderHidden == o.rowHeaderHidden;
}

LineTableView::Frame LineTableView::frame() const
{
    Frame f;
    f.size = size();
    f.viewport = viewport()->geometry();
    f.margins = viewportMargins();
    f.frameWidth = frameWidth();
    f.direction = layoutDirection();
    const QHeaderView *columns = horizontalHeader();
    f.columnsLength = columns->length();
    f.columns = columns->count();
    f.hiddenColumns = columns->hiddenSectionCount();
    f.columnsOffset = columns->offset();
    const QScrollBar *across = horizontalScrollBar();
    f.acrossMinimum = across->minimum();
    f.acrossMaximum = across->maximum();
    f.acrossPage = across->pageStep();
    f.rowHeaderHidden = verticalHeader()->isHidden();
    return f;
}

bool LineTableView::layRowsOnly()
{
    QHeaderView *rows = verticalHeader();
    QScrollBar *bar = verticalScrollBar();
    // A header of row numbers widens with them, and one that sizes its rows itself sizes
    // them at a layout: both are the table view's to lay out.
    if (!m_framed || !bar || !rows->isHidden() || verticalScrollMode() != ScrollPerItem ||
        rows->stretchLastSection() || rows->stretchSectionCount() > 0)
        return false;
    const int count = rows->count();
    if (count == 0)
        return false;
    const QHeaderView::ResizeMode mode = rows->sectionResizeMode(rows->logicalIndex(count - 1));
    if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed)
        return false;
    // The margins the table view would give the headers: the column titles' height.
    // A header of a fixed height needs no size hint, which the header works out again from
    // every title after each row added to some models (the customer display's): that was
    // more than the rest of this layout.
    int top = 0;
    const QHeaderView *columns = horizontalHeader();
    if (!columns->isHidden()) {
        top = columns->minimumHeight();
        if (columns->maximumHeight() > top)
            top = qMin(qMax(top, columns->sizeHint().height()), columns->maximumHeight());
    }
    if (viewportMargins() != QMargins(0, top, 0, 0) || !(frame() == m_frame))
        return false;
    // Rows that would fit the viewport without the horizontal bar are weighed against
    // that; longer ones against the viewport as it is.
    const int length = rows->length();
    if (length <= height() - 2 * frameWidth() - top)
        return false;
    const int viewportHeight = viewport()->height();
    int inView = 0;
    for (int shown = 0, visual = count - 1; visual >= 0; --visual) {
        const int logical = rows->logicalIndex(visual);
        if (rows->isSectionHidden(logical))
            continue;
        shown += rows->sectionSize(logical);
        if (shown > viewportHeight)
            break;
        ++inView;
    }
    inView = qMax(inView, 1);
    const int visible = count - rows->hiddenSectionCount();
    const int maximum = visible - inView;
    // A bar that comes or goes lays the view out; a value cut back to the range scrolls.
    if (bar->minimum() != 0 || (bar->maximum() > 0) != (maximum > 0) || bar->value() > maximum)
        return false;
    {
        // The scroll area lays itself out again after any change of the range; this one
        // leaves the bar as it is shown.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, maximum);
    }
    bar->setPageStep(inView);
    if (inView >= visible)
        rows->setOffset(0);
    bar->setSingleStep(1);
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        rows->setOffsetToLastSection();
    else
        rows->setOffsetToSectionPosition(bar->value());
    QAbstractItemView::updateGeometries();
    return true;
}

bool LineTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->pos());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QModelIndex();
        break;
    default:
        break;
    }
    const bool handled = QTableView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        fillViewport();
        break;
    default:
        break;
    }
    return handled;
}

void LineTableView::fillViewport()
{
    QWidget *view = viewport();
    if (!view || view->autoFillBackground() || !view->testAttribute(Qt::WA_StyledBackground))
        return;
    if (view->palette().brush(view->backgroundRole()).isOpaque())
        view->setAutoFillBackground(true);
}

void LineTableView::reset()
{
    layoutAll();
    QTableView::reset();
}

void LineTableView::rowsMoved(int first)
{
    m_firstMoved = m_firstMoved < 0 ? first : qMin(m_firstMoved, first);
}

void LineTableView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    if (!parent.isValid()) {
        // Rows added after the last move nothing that was shown.
        const bool atEnd = model() && end == model()->rowCount(rootIndex()) - 1;
        m_onlyAppended = (m_firstMoved < 0 || m_onlyAppended) && atEnd;
        // As many rows as just went, where they were: the rows beneath stay where they are
        // but for the difference of the heights.
        m_replaced = !m_replaced && m_removed.count > 0 && m_firstMoved == m_removed.first &&
                     start == m_removed.first && end - start + 1 == m_removed.count;
        if (!m_replaced)
            m_removed.count = 0;
        rowsMoved(start);
    }
    QTableView::rowsInserted(parent, start, end);
}

void LineTableView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (!parent.isValid()) {
        m_onlyAppended = false;
        m_replaced = false;
        m_removed.count = 0;
        // The first move since the last layout, of rows in view as laid out: where they
        // stood and how high they were.
        if (m_firstMoved < 0 && !m_whole && isVisible() && start <= end) {
            int height = 0;
            for (int row = start; row <= end; ++row)
                height += rowHeight(row);
            m_removed = {start, end - start + 1, rowViewportPosition(start), height,
                         verticalHeader()->offset()};
        }
        rowsMoved(start);
    }
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void LineTableView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                const QVector<int> &roles)
{
    // While a layout is to come, the view leaves changed cells to its repaint: the rows
    // are kept to be repainted with the rows that moved.
    if (m_firstMoved >= 0 && topLeft.isValid() && bottomRight.isValid()) {
        m_changedTop = m_changedTop < 0 ? topLeft.row() : qMin(m_changedTop, topLeft.row());
        m_changedBottom = qMax(m_changedBottom, bottomRight.row());
    }
    // The view repaints a single changed cell alone, but all of itself for a range: a
    // range of a few cells goes cell by cell.
    const int cells =
        (bottomRight.row() - topLeft.row() + 1) * (bottomRight.column() - topLeft.column() + 1);
    if (topLeft == bottomRight || !topLeft.isValid() || !bottomRight.isValid() ||
        topLeft.parent() != bottomRight.parent() || cells <= 0 || cells > kMostCellsOneByOne) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QAbstractItemModel *m = topLeft.model();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const QModelIndex cell = m->index(row, column, topLeft.parent());
            QTableView::dataChanged(cell, cell, roles);
        }
    }
}

void LineTableView::selectionChanged(const QItemSelection &selected,
                                     const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // While a layout is to come, the rows whose selection changed are kept: the row right
    // above the first row that moved is then repainted with the rows beneath it.
    if (m_firstMoved < 0)
        return;
    for (const QItemSelection *changed : {&selected, &deselected}) {
        for (const QItemSelectionRange &range : *changed) {
            if (range.parent() != rootIndex() || !range.isValid())
                continue;
            m_selectedTop = m_selectedTop < 0 ? range.top() : qMin(m_selectedTop, range.top());
            m_selectedBottom = qMax(m_selectedBottom, range.bottom());
        }
    }
}

QRect LineTableView::bandFrom(int first) const
{
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    int top = 0;
    if (first < rows)
        top = rowViewportPosition(first);
    else if (rows > 0)
        top = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    // A row above the view moves every row in view.
    top = qMax(0, top);
    const QRect view = viewport()->rect();
    return QRect(view.left(), top, view.width(), qMax(0, view.bottom() + 1 - top));
}

QRect LineTableView::rowsBand(int top, int bottom) const
{
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    top = qMax(0, top);
    bottom = qMin(bottom, rows - 1);
    if (top > bottom)
        return QRect();
    const int y = rowViewportPosition(top);
    const int last = rowViewportPosition(bottom);
    const QRect view = viewport()->rect();
    if (y < 0 || last < 0)
        return view;
    return QRect(view.left(), y, view.width(), last + rowHeight(bottom) - y) & view;
}

void LineTableView::doItemsLayout()
{
    if (m_laying)
        return;
    const bool whole = m_whole || m_firstMoved < 0 || !isVisible();
    const int first = m_firstMoved;
    const int changedTop = m_changedTop;
    const int changedBottom = m_changedBottom;
    const bool aboveSelected =
        m_selectedTop >= 0 && m_selectedTop <= first - 1 && first - 1 <= m_selectedBottom;
    const bool onlyAppended = m_onlyAppended;
    const bool replaced = m_replaced;
    const Removed removed = m_removed;
    m_onlyAppended = m_replaced = false;
    m_removed.count = 0;
    m_firstMoved = m_changedTop = m_changedBottom = -1;
    m_selectedTop = m_selectedBottom = -1;
    m_whole = false;
    if (whole) {
        QTableView::doItemsLayout();
        fitStretch();
        return;
    }
    // What the table view's layout does, less the repaint of the whole view: a layout
    // still to come is done now (it comes back here and is let go), the geometries follow
    // the rows.
    m_laying = true;
    executeDelayedItemsLayout();
    m_laying = false;
    m_rowsOnly = true;
    updateGeometries();
    m_rowsOnly = false;
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
    // Rows added at the end leave what lies beneath them as it was, blank; a stretched
    // last row is not the same size once another row follows it.
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    QRegion dirty;
    if (replaced && !replacedRows(removed, &dirty))
        dirty = bandFrom(first);
    else if (!replaced)
        dirty = onlyAppended && !verticalHeader()->stretchLastSection() ? rowsBand(first, rows - 1)
                                                                        : bandFrom(first);
    if (changedTop >= 0)
        dirty += rowsBand(changedTop, changedBottom);
    // The row above, whose selection changed (the line that was current before a new one
    // came), is repainted by the table view less its grid line: whole, grid line and all,
    // it and the rows beneath make one piece, and the grid is drawn once.
    if (aboveSelected && !isRowHidden(first - 1)) {
        const int top = rowViewportPosition(first - 1);
        dirty += QRect(0, top, viewport()->width(), rowHeight(first - 1)) & viewport()->rect();
    }
    viewport()->update(dirty);
    fitStretch();
}

void LineTableView::fitStretch()
{
    QHeaderView *rows = verticalHeader();
    if (m_fitting || !model() || (!rows->stretchLastSection() && !m_stretchHeld))
        return;
    const int count = rows->count();
    const int last = count > 0 ? rows->logicalIndex(count - 1) : -1;
    // Only while the rows above the last leave room beneath them does the header stretch
    // it; once they fill the view it keeps its own height, and the stretch is let go.
    const bool room = last < 0 || rows->isSectionHidden(last) ||
                      rows->length() - rows->sectionSize(last) < viewport()->height();
    if (room != m_stretchHeld)
        return;
    m_fitting = true;
    m_stretchHeld = !room;
    rows->setStretchLastSection(room);
    m_fitting = false;
}

void LineTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitStretch();
}

bool LineTableView::replacedRows(const Removed &removed, QRegion *dirty) const
{
    const int last = removed.first + removed.count - 1;
    const QAbstractItemModel *m = model();
    if (!m || last >= m->rowCount(rootIndex()) || verticalHeader()->offset() != removed.offset ||
        rowViewportPosition(removed.first) != removed.top)
        return false;
    // Rows as high as those they replaced leave the rows beneath where they were. (Rows of
    // another height move those: a stretched last row then makes the table view repaint
    // all of the view anyway.)
    int height = 0;
    for (int row = removed.first; row <= last; ++row)
        height += rowHeight(row);
    if (height != removed.height)
        return false;
    *dirty = rowsBand(removed.first, last);
    return true;
}

void LineTableView::paintEvent(QPaintEvent *event)
{
    IdleSync::painted(viewport(), event->region());
    bool spans = false;
    if (paintCells(event, &spans)) {
        if (showGrid())
            paintGrid(event);
        return;
    }
    // A solid grid is drawn here; any other (dashes, dots), and one around cells that span
    // others, is left to the table view.
    if (!showGrid() || gridStyle() != Qt::SolidLine || spans) {
        QTableView::paintEvent(event);
        return;
    }
    // The cells as the table view paints them, with its grid's room kept and no line in
    // it; a change of the grid's style would repaint the view, which is no change here.
    QWidget *view = viewport();
    const bool updatesWereDisabled = view->testAttribute(Qt::WA_UpdatesDisabled);
    view->setAttribute(Qt::WA_UpdatesDisabled, true);
    setGridStyle(Qt::NoPen);
    QTableView::paintEvent(event);
    setGridStyle(Qt::SolidLine);
    view->setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
    paintGrid(event);
}

bool LineTableView::cellsUnder(QRect dirty, int x, int y, CellsUnder *cells) const
{
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *columns = horizontalHeader();
    const bool rightToLeft = isRightToLeft();
    dirty.setBottom(qMin(dirty.bottom(), y));
    if (rightToLeft)
        dirty.setLeft(qMax(dirty.left(), viewport()->width() - x));
    else
        dirty.setRight(qMin(dirty.right(), x));
    if (!dirty.isValid())
        return false;
    int left = columns->visualIndexAt(dirty.left());
    int right = columns->visualIndexAt(dirty.right());
    if (rightToLeft)
        qSwap(left, right);
    if (left == -1)
        left = 0;
    if (right == -1)
        right = columns->count() - 1;
    int bottom = rows->visualIndexAt(dirty.bottom());
    if (bottom == -1)
        bottom = rows->count() - 1;
    const int top = rows->visualIndexAt(dirty.top());
    if (top == -1 || top > bottom)
        return false;
    *cells = {dirty, top, bottom, left, right};
    return true;
}

void LineTableView::paintGrid(QPaintEvent *event)
{
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *columns = horizontalHeader();
    if (!model() || rows->count() == 0 || columns->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option = viewOptions();
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool rightToLeft = isRightToLeft();
    // The cells end at the last column's and the last row's far edge.
    const int x = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
    const int y = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (const QRect &piece : event->region()) {
        CellsUnder cells;
        if (!cellsUnder(piece, x, y, &cells))
            continue;
        const QRect &dirty = cells.dirty;
        const int top = cells.top;
        const int left = cells.left;
        const int right = cells.right;
        int bottom = cells.bottom;
        while (bottom > 0 && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        // A line under each row and one at the far edge of each column, across what is
        // painted.
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row))
                continue;
            const int lineY = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), lineY, dirty.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column))
                continue;
            int lineX = columnViewportPosition(column);
            if (!rightToLeft)
                lineX += columnWidth(column) - 1;
            painter.fillRect(QRect(lineX, dirty.top(), 1, dirty.height()), color);
        }
    }
}
