#pragma once

// The table of a bill's lines on the sale and the return screens and on the customer
// display. A plain table view repaints its whole viewport when rows come or go, and when
// several cells change at once: on a long bill every scan repainted every row in view.
// This one repaints what moved or changed: after rows were added or removed, the rows
// from the first of them to the bottom of the view (rows only added at the end, without a
// stretched last row: those rows alone, as the blank beneath stays as it was; rows put
// in place of as many rows as high, as a line takes a blank row of the sale table: those
// rows alone, as the rows beneath stay where they are) and the rows whose cells changed
// meanwhile; after a change of several cells, those cells. Any other change of the
// table's layout (another model, a reset, a layout change, columns added or removed)
// still repaints the whole view.
//
// A style sheet that gives the table a background takes the viewport's own background
// fill away, and a viewport without it cannot be scrolled by moving what it shows: the
// view repainted all of itself at every scroll, that is at every scan of a long bill.
// The viewport fills its background again with the palette's colour (the one the style
// sheet sets), under the style sheet's own background.
//
// At every layout of its children (each row added or removed) the scroll area raises
// both its scroll bars again, and a raise repaints a bar even where nothing moved: the
// horizontal bar, drawn by the style at a cost of its own, was painted again at every
// scan. The view keeps a bar that neither moved, came nor went from being repainted by
// that; a bar whose range or position changed repaints itself as before.
//
// On a long bill a line more moves the vertical bar's handle by less than a pixel: the
// view's vertical bar repaints itself only when its handle moved or its value reached
// or left an end.
//
// A scan moves the selection to the new line. A plain header repaints every column title
// at each such move, though the titles show the same (bold while a line is selected): the
// view's header repaints only when what a title shows of the selection changed. The line
// that was current is repainted with the rows that moved beneath it, in one piece, and
// the rows move once per scan: the change of the range and the scroll to the new line are
// one scroll of the viewport.
//
// A plain header forgets the size it measured its titles at whenever a cell changes, and
// the table view measures them all again at its next layout: a scan changes cells, so
// every scan measured every title. The view's header forgets it only where a column is
// sized to its cells; the titles' own changes reach it apart.
//
// After a line is added or removed the table view lays out all of the scroll area again
// (its margins, its headers, both bars, and once more when the vertical bar's range has
// changed), though on a long bill only that bar's range moved. Where nothing else changed
// since the table view last laid the view out and the vertical bar neither comes nor goes,
// the view sets that bar's range and the rows' offset itself, as the table view would.
//
// On X11 the X server moves what a scroll keeps in view: Qt first sends it all it painted
// there and not sent to its copy yet, and the paint of the rest waits for the server to be
// done with both. The view tells the idle wait what it painted, which hands it over once
// the program is idle (see IdleSync): a scan a while after the last finds nothing to send.
// A scan that raises a line far up the bill keeps a row or so: the view repaints all of
// itself instead, where less than half of it would stay (scans that come before the
// program was idle would send and wait).
//
// A header that stretches its last row to the bottom of the view sizes all of its rows
// again after each row added, though once the rows above the last fill the view the last
// keeps its own height: on a long sale bill that was a sixth of a scan. The view holds the
// stretch off while they do, and gives it back once there is room again; every row is as
// high as the header would have made it.
//
// The table view asks the style to draw beneath every cell before its delegate draws it,
// though the common styles draw nothing there but the selection's or the alternate row's
// colour, and the asking cost as much as a line's text on a full repaint. The view paints
// its cells as the table view does, and asks the style only for a kind of cell not seen
// to draw nothing or one of those fills.
//
// The table view draws its grid as lines, which the raster engine plots pixel by pixel:
// on the sale table the grid cost more than all the cells of a full repaint. The view
// draws the same lines, at the same places and in the same colour, as one-pixel fills.

#include <QHash>
#include <QPersistentModelIndex>
#include <QTableView>

class QItemSelectionModel;

class LineTableView : public QTableView
{
    Q_OBJECT

public:
    explicit LineTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;
    void reset() override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    bool event(QEvent *event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    class BarsKept;
    class SteadyBar;
    class SteadyHeader;

    // What the table view's layout of the view depends on, less the rows.
    struct Frame
    {
        QSize size;
        QRect viewport;
        QMargins margins;
        int frameWidth = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int columnsLength = 0;
        int columns = 0;
        int hiddenColumns = 0;
        int columnsOffset = 0;
        int acrossMinimum = 0;
        int acrossMaximum = 0;
        int acrossPage = 0;
        bool rowHeaderHidden = true;
        bool operator==(const Frame &o) const;
    };
    Frame frame() const;
    // The table view's layout of the rows after they alone changed; false where it takes
    // the whole layout.
    bool layRowsOnly();

    // Rows that went since the last layout, as they were laid out: the first of them, how
    // many, the first's place in the viewport, their height and the rows' offset.
    struct Removed
    {
        int first = -1;
        int count = 0;
        int top = 0;
        int height = 0;
        int offset = 0;
    };
    // After rows went and as many came in their place: what the view repaints, the rows
    // beneath left as they are shown; false where they moved.
    bool replacedRows(const Removed &removed, QRegion *dirty) const;

    // A stretched last row as the header stretches it, the stretch held off while the rows
    // above it fill the view (see above).
    void fitStretch();

    // Whether scrolling by `dy` keeps less than half of what the viewport shows, where
    // the window system moves the pixels kept.
    bool farMove(int dy) const;
    void rowsMoved(int first);
    void showSetOffset();
    void layoutAll();
    void fillViewport();
    // The cells in `event`'s region as the table view paints them; false where the table
    // view is to paint them itself, with `spans` where a cell in view spans others (the
    // table view leaves its grid out of them).
    bool paintCells(QPaintEvent *event, bool *spans);
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const QModelIndex &current, bool focused, const QItemSelectionModel *selection);
    // What the style draws beneath a cell before its delegate, as far as seen.
    enum class RowGround
    {
        Nothing,
        Highlight,
        AlternateBase,
        Style
    };
    struct RowGroundKey
    {
        QSize size;
        int state = 0;
        int features = 0;
        bool decorationSelected = false;
        qint64 palette = 0;
        int group = 0;
        bool enabled = true;
        bool focus = false;
        bool operator==(const RowGroundKey &o) const;
    };
    friend uint qHash(const RowGroundKey &k, uint seed);
    RowGround rowGround(const QStyleOptionViewItem &opt) const;
    static constexpr int kMostRowGrounds = 256;
    // A piece of a paint cut to the cells, which end at `x` and `y`, and the visual rows and
    // columns it covers, as the table view finds them; false where it covers none.
    struct CellsUnder
    {
        QRect dirty;
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
    };
    bool cellsUnder(QRect dirty, int x, int y, CellsUnder *cells) const;
    // The grid over the cells painted for `event`, as the table view places it.
    void paintGrid(QPaintEvent *event);
    // The viewport's band from row `first` to the bottom, and rows top .. bottom.
    QRect bandFrom(int first) const;
    QRect rowsBand(int top, int bottom) const;

    // Since the last layout: the first row added or removed (-1 none), the rows whose
    // cells changed meanwhile, and whether something else asked for a whole layout.
    int m_firstMoved = -1;
    // Whether every row added or removed since was added at the end.
    bool m_onlyAppended = false;
    // The rows removed first since (none: count 0), and whether as many came in their place
    // and nothing else moved.
    Removed m_removed;
    bool m_replaced = false;
    // Whether the view holds the header's stretch of its last row off, and is doing so.
    bool m_stretchHeld = false;
    bool m_fitting = false;
    int m_changedTop = -1;
    int m_changedBottom = -1;
    // Meanwhile, the rows whose selection changed.
    int m_selectedTop = -1;
    int m_selectedBottom = -1;
    bool m_whole = false;
    bool m_laying = false;
    // While the layout after added or removed rows sets the geometries; the frame of the
    // table view's last layout of the view, and how deep in it the view is.
    bool m_rowsOnly = false;
    bool m_framed = false;
    Frame m_frame;
    int m_geometriesDepth = 0;
    // While the geometries are laid out: the offset the viewport shows.
    int *m_shownOffset = nullptr;

    // While the view moves to a new current line: whether the rows may be kept where they
    // are shown after a change of the range, whether they are, the offset they are shown
    // at and the offset the table view set meanwhile.
    bool m_mayKeepRows = false;
    bool m_rowsKept = false;
    int m_keptOffset = 0;
    int m_setOffset = 0;

    // The item under the mouse, as the table view follows it.
    QPersistentModelIndex m_hover;
    mutable QHash<RowGroundKey, RowGround> m_rowGrounds;
};
