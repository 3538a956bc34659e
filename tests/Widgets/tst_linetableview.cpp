// The line table view repaints what a new or removed line changes and no more: a scroll
// bar that neither moved, came nor went is not painted again when a line comes, and a bar
// that goes leaves no trace on the screen. Its grid is the table view's, pixel for pixel.

#include "Widgets/linetableview.h"

#include "ImageDifference.h"
#include "NumberedRows.h"
#include "os/IdleSync.h"

#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QtTest>

namespace {

// Counts the paint events a widget receives, the most pieces of a region it was asked to
// paint at once, and all it was asked to paint.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;
    int mostPieces = 0;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            ++paints;
            mostPieces = qMax(mostPieces, region.rectCount());
            painted += region;
        }
        return false;
    }
};

// Counts what a view asks the style to draw beneath its cells; framing, it frames the
// ground of a selected row, which no fill of one colour draws.
class RowGroundStyle : public QProxyStyle
{
public:
    explicit RowGroundStyle(bool framing)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_framing(framing)
    {
    }
    mutable int asked = 0;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_PanelItemViewRow)
            return;
        ++asked;
        if (m_framing && (option->state & State_Selected)) {
            painter->setPen(QColor(0, 120, 0));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    bool m_framing;
};

// Counts how often the style is asked the size of a column title.
class TitleSizeStyle : public QProxyStyle
{
public:
    TitleSizeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    mutable int asked = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_HeaderSection)
            ++asked;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestLineTableView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aNewLineRepaintsOnlyTheBarThatChanged();
    void barsThatGoLeaveNoTrace_data();
    void barsThatGoLeaveNoTrace();
    void theDownBarRepaintsOnlyWhenItsLookChanges_data();
    void theDownBarRepaintsOnlyWhenItsLookChanges();
    void theHeaderRepaintsOnlyWhenItsLookChanges_data();
    void theHeaderRepaintsOnlyWhenItsLookChanges();
    void theHeaderMeasuresItsTitlesOnlyWhenTheyChange_data();
    void theHeaderMeasuresItsTitlesOnlyWhenTheyChange();
    void aFarMoveIsRepaintedWholeWhereTheServerMovesPixels_data();
    void aFarMoveIsRepaintedWholeWhereTheServerMovesPixels();
    void aNewLineRepaintsWithTheLineBeforeInOnePiece_data();
    void aNewLineRepaintsWithTheLineBeforeInOnePiece();
    void aLineAtTheEndOfAShortTableLeavesTheBlankBeneath_data();
    void aLineAtTheEndOfAShortTableLeavesTheBlankBeneath();
    void aNewLineWithAnotherMadeCurrent_data();
    void aNewLineWithAnotherMadeCurrent();
    void theGridIsTheTableViewsOwn_data();
    void theGridIsTheTableViewsOwn();
    void linesAddedOrRemovedScrollAsInAPlainTable_data();
    void linesAddedOrRemovedScrollAsInAPlainTable();
    void aLineInPlaceOfABlankRowLeavesTheRowsBeneath_data();
    void aLineInPlaceOfABlankRowLeavesTheRowsBeneath();
    void aStretchedLastRowIsAsHighAsInAPlainTable();
    void cellsAreTheTableViewsOwn_data();
    void cellsAreTheTableViewsOwn();

private:
    // A window of 400 x 300 whose table holds `rows` rows of 8 columns of 100 pixels: wider
    // than the table, and with 30 rows of 30 pixels taller, so both bars show.
    void show(int rows);
    void append();
    // What the screen shows of the window against the window drawn afresh.
    void compareScreenWithDrawing();
    // A plain table view in `window`, placed and sized as the line table, on its model.
    QTableView *plainTable(QWidget &window);
    // Rows of 30 and columns of 100 pixels, no row numbers, a whole line selected at a
    // time; no keyboard focus, so that the current line looks alike in both tables.
    static void setUpAlike(QTableView *v);

    QWidget *window = nullptr;
    LineTableView *view = nullptr;
    QStandardItemModel *model = nullptr;
};

void TestLineTableView::init()
{
    window = new QWidget;
    window->resize(400, 300);
    view = new LineTableView(window);
    view->setGeometry(0, 0, 400, 300);
    view->setAutoFillBackground(true);
    model = new QStandardItemModel(0, 8, view);
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(30);
    view->horizontalHeader()->setDefaultSectionSize(100);
}

void TestLineTableView::cleanup()
{
    IdleSync::setForced(false);
    delete window;
    window = nullptr;
}

void TestLineTableView::append()
{
    appendNumberedRow(model);
}

void TestLineTableView::compareScreenWithDrawing()
{
    QCOMPARE(shownAgainstDrawn(window), QPoint(-1, -1));
}

QTableView *TestLineTableView::plainTable(QWidget &window)
{
    window.resize(400, 300);
    auto *plain = new QTableView(&window);
    plain->setGeometry(0, 0, 400, 300);
    plain->setAutoFillBackground(true);
    plain->setModel(model);
    return plain;
}

void TestLineTableView::setUpAlike(QTableView *v)
{
    v->verticalHeader()->setDefaultSectionSize(30);
    v->horizontalHeader()->setDefaultSectionSize(100);
    v->verticalHeader()->setHidden(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setFocusPolicy(Qt::NoFocus);
}

void TestLineTableView::show(int rows)
{
    for (int i = 0; i < rows; ++i)
        append();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    settle();
}

void TestLineTableView::aNewLineRepaintsOnlyTheBarThatChanged()
{
    show(30);
    QVERIFY(view->horizontalScrollBar()->isVisible());
    QVERIFY(view->verticalScrollBar()->isVisible());
    view->setCurrentIndex(model->index(29, 0));
    settle();

    PaintCount across(view->horizontalScrollBar());
    PaintCount down(view->verticalScrollBar());
    const int maximum = view->verticalScrollBar()->maximum();
    append();
    view->setCurrentIndex(model->index(30, 0));
    settle();
    // One row more: the vertical bar reaches one step further and shows it; the
    // horizontal bar is as it was.
    QCOMPARE(view->verticalScrollBar()->maximum(), maximum + 1);
    QVERIFY(down.paints > 0);
    QCOMPARE(across.paints, 0);
}

void TestLineTableView::barsThatGoLeaveNoTrace_data()
{
    QTest::addColumn<int>("rowsLeft");    // the rows left of 30
    QTest::addColumn<int>("columnWidth"); // the width the columns get; 0: as they are
    QTest::addColumn<bool>("downBar");    // the vertical bar still shows
    QTest::addColumn<bool>("acrossBar");  // the horizontal bar still shows

    QTest::newRow("the vertical bar goes") << 3 << 0 << false << true;
    QTest::newRow("the horizontal bar goes") << 30 << 40 << true << false;
    QTest::newRow("both go") << 3 << 40 << false << false;
}

void TestLineTableView::barsThatGoLeaveNoTrace()
{
    QFETCH(int, rowsLeft);
    QFETCH(int, columnWidth);
    QFETCH(bool, downBar);
    QFETCH(bool, acrossBar);
    show(30);
    model->removeRows(rowsLeft, 30 - rowsLeft);
    if (columnWidth > 0) {
        for (int c = 0; c < model->columnCount(); ++c)
            view->setColumnWidth(c, columnWidth);
    }
    settle();
    QCOMPARE(view->verticalScrollBar()->isVisible(), downBar);
    QCOMPARE(view->horizontalScrollBar()->isVisible(), acrossBar);
    // What the screen shows against the window drawn afresh.
    compareScreenWithDrawing();
}

void TestLineTableView::theDownBarRepaintsOnlyWhenItsLookChanges_data()
{
    QTest::addColumn<int>("rows");       // the rows shown, the last one current
    QTest::addColumn<bool>("addLine");   // a line comes and is made current
    QTest::addColumn<int>("current");    // else the row made current
    QTest::addColumn<int>("maximum");    // the bar's maximum afterwards
    QTest::addColumn<bool>("repainted"); // the vertical bar is painted again

    // The viewport is 300 less the header (about 30) and the horizontal bar: 8 whole
    // rows of 30 pixels. At the end of 2000 rows the bar's handle, at its shortest, sits
    // at the bottom before and after a line more; at the top of them it has to move.
    QTest::newRow("a line at the end of a long bill") << 2000 << true << -1 << 1993 << false;
    QTest::newRow("a long bill's first line made current") << 2000 << false << 0 << 1992 << true;
    QTest::newRow("a line at the end of a short bill") << 30 << true << -1 << 23 << true;
}

void TestLineTableView::theDownBarRepaintsOnlyWhenItsLookChanges()
{
    QFETCH(int, rows);
    QFETCH(bool, addLine);
    QFETCH(int, current);
    QFETCH(int, maximum);
    QFETCH(bool, repainted);
    // As on the bill tables: no row numbers.
    view->verticalHeader()->setHidden(true);
    show(rows);
    view->setCurrentIndex(model->index(rows - 1, 0));
    settle();
    QVERIFY(view->verticalScrollBar()->isVisible());

    PaintCount down(view->verticalScrollBar());
    if (addLine) {
        append();
        view->setCurrentIndex(model->index(rows, 0));
    } else {
        view->setCurrentIndex(model->index(current, 0));
    }
    settle();
    QCOMPARE(view->verticalScrollBar()->maximum(), maximum);
    QCOMPARE(down.paints > 0, repainted);
    // What the screen shows against the window drawn afresh: a bar left alone looks
    // as it should.
    compareScreenWithDrawing();
}

void TestLineTableView::theHeaderRepaintsOnlyWhenItsLookChanges_data()
{
    QTest::addColumn<int>("before");     // the line selected before; -1: none
    QTest::addColumn<int>("after");      // the line selected afterwards; -1: none
    QTest::addColumn<bool>("repainted"); // the column titles are painted again

    // The style writes the titles of the columns a selection intersects in bold: a
    // selected line intersects every column. Another line selected leaves them as
    // they are; the first selection and its end change all of them.
    QTest::newRow("another line") << 3 << 4 << false;
    QTest::newRow("a line far away") << 20 << 2 << false;
    QTest::newRow("the first selection") << -1 << 3 << true;
    QTest::newRow("the selection ends") << 3 << -1 << true;
}

void TestLineTableView::theHeaderRepaintsOnlyWhenItsLookChanges()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, repainted);
    // As on the bill tables: a line is selected whole.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    show(30);
    if (before >= 0)
        view->selectRow(before);
    settle();
    QVERIFY(view->horizontalHeader()->isVisible());

    PaintCount titles(view->horizontalHeader()->viewport());
    if (after >= 0)
        view->selectRow(after);
    else
        view->clearSelection();
    settle();
    QCOMPARE(titles.paints > 0, repainted);
    // What the screen shows against the window drawn afresh: titles left alone look as
    // they should.
    compareScreenWithDrawing();
}

void TestLineTableView::theHeaderMeasuresItsTitlesOnlyWhenTheyChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<bool>("taller");  // the header after the change
    QTest::addColumn<bool>("widened"); // the first column after the change

    // A cell's text says nothing of the titles' size: a line added after it finds the
    // header as it was measured.
    QTest::newRow("a cell's text") << QStringLiteral("cell") << false << false << false;
    QTest::newRow("a title of two lines") << QStringLiteral("title") << true << true << false;
    // A column sized to its cells still follows them.
    QTest::newRow("a cell of a column sized to its cells")
        << QStringLiteral("sized cell") << true << false << true;
}

void TestLineTableView::theHeaderMeasuresItsTitlesOnlyWhenTheyChange()
{
    QFETCH(QString, change);
    QFETCH(bool, measured);
    QFETCH(bool, taller);
    QFETCH(bool, widened);
    TitleSizeStyle style;
    QHeaderView *titles = view->horizontalHeader();
    titles->setStyle(&style);
    if (change == QLatin1String("sized cell"))
        titles->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    show(3);
    const int height = titles->height();
    const int width = view->columnWidth(0);
    style.asked = 0;

    if (change == QLatin1String("title"))
        model->setHeaderData(0, Qt::Horizontal, QStringLiteral("two\nlines"));
    else
        model->item(1, 0)->setText(QStringLiteral("a cell far wider than its column"));
    // The table lays itself out again at the next line.
    append();
    settle();
    QCOMPARE(style.asked > 0, measured);
    QCOMPARE(titles->height() > height, taller);
    QCOMPARE(view->columnWidth(0) > width, widened);
    compareScreenWithDrawing();
}

void TestLineTableView::aFarMoveIsRepaintedWholeWhereTheServerMovesPixels_data()
{
    QTest::addColumn<bool>("onServer"); // the window system moves a window's pixels
    QTest::addColumn<int>("rowsUp");    // from the last line, the line made current
    QTest::addColumn<bool>("whole");    // the viewport repainted whole

    // A line far up the bill, as a scan of a product already on it raises: of what was
    // shown a row stays in view, and moving it would cost the window system more than
    // the paint it saves.
    QTest::newRow("far, moved by the window system") << true << 14 << true;
    // Most rows stay in view: they are moved, the row that comes is painted.
    QTest::newRow("near, moved by the window system") << true << 10 << false;
    // Where the program moves the pixels itself, moving them is cheap, however far.
    QTest::newRow("far, moved here") << false << 14 << false;
}

void TestLineTableView::aFarMoveIsRepaintedWholeWhereTheServerMovesPixels()
{
    QFETCH(bool, onServer);
    QFETCH(int, rowsUp);
    QFETCH(bool, whole);
    IdleSync::setForced(onServer);
    setUpAlike(view);
    show(60);
    view->setCurrentIndex(model->index(59, 0));
    settle();
    const int before = view->verticalScrollBar()->value();

    PaintCount paints(view->viewport());
    view->setCurrentIndex(model->index(59 - rowsUp, 0));
    settle();
    QVERIFY(view->verticalScrollBar()->value() < before);
    const QRegion all(view->viewport()->rect());
    QCOMPARE(paints.painted == all, whole);
    // Either way, what the screen shows is the table drawn afresh.
    compareScreenWithDrawing();
}

void TestLineTableView::aNewLineRepaintsWithTheLineBeforeInOnePiece_data()
{
    QTest::addColumn<int>("rows"); // the rows shown, the last one current

    // The line that was current and the new one beneath it are repainted in one piece,
    // wherever the view scrolls to.
    QTest::newRow("a line at the end of a long bill") << 2000;
    QTest::newRow("a line at the end of a short bill") << 30;
    QTest::newRow("a line on a bill without a bar") << 3;
}

void TestLineTableView::aNewLineRepaintsWithTheLineBeforeInOnePiece()
{
    QFETCH(int, rows);
    // As on the bill tables: lines selected whole, no row numbers.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setHidden(true);
    show(rows);
    view->setCurrentIndex(model->index(rows - 1, 0));
    settle();

    PaintCount pieces(view->viewport());
    append();
    view->setCurrentIndex(model->index(rows, 0));
    settle();
    QCOMPARE(pieces.mostPieces, 1);
    // What the screen shows against the window drawn afresh: the grid lines repainted
    // with the lines look as they should.
    compareScreenWithDrawing();
}

void TestLineTableView::aLineAtTheEndOfAShortTableLeavesTheBlankBeneath_data()
{
    QTest::addColumn<bool>("stretched"); // the last row stretches to the bottom
    QTest::addColumn<QRect>("painted");  // the viewport's part painted, at most

    // 3 rows of 30 pixels under a header of (here) 30: the 4th row lies at 90..119 of the
    // viewport, the 3rd, current before, at 60..89. The viewport is 400 wide less the
    // vertical bar's room: the rows reach across all of it.
    QTest::newRow("a plain table: the new line and the one before")
        << false << QRect(0, 60, 400, 60);
    // A stretched last row shrinks back once a row follows it, and the new last row
    // reaches the bottom: the header sizes its rows again and the table view repaints
    // them all.
    QTest::newRow("a stretched last row: all of the view") << true << QRect(0, 0, 400, 300);
}

void TestLineTableView::aLineAtTheEndOfAShortTableLeavesTheBlankBeneath()
{
    QFETCH(bool, stretched);
    QFETCH(QRect, painted);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setHidden(true);
    view->verticalHeader()->setStretchLastSection(stretched);
    show(3);
    view->setCurrentIndex(model->index(2, 0));
    settle();

    PaintCount paints(view->viewport());
    append();
    view->setCurrentIndex(model->index(3, 0));
    settle();

    const QRect newRow = view->visualRect(model->index(3, 0));
    QCOMPARE(newRow.top(), 90);
    QVERIFY(!paints.painted.isEmpty());
    QCOMPARE(paints.painted.subtracted(painted), QRegion());
    // The new line is painted whole; what the screen shows is the table drawn afresh.
    QCOMPARE(QRegion(0, 90, view->viewport()->width(), 30).subtracted(paints.painted), QRegion());
    compareScreenWithDrawing();
}

void TestLineTableView::aNewLineWithAnotherMadeCurrent_data()
{
    QTest::addColumn<int>("current"); // the line made current once a 31st line came
    QTest::addColumn<int>("value");   // the vertical bar's value afterwards

    // 8 whole rows of 30 pixels show (see above): the 30 lines end at the bottom with the
    // bar at 22. A line more lets the bar reach 23, and the rows are set from the 22nd
    // line on, whole; a line among them stays where it is, the first line scrolls up.
    QTest::newRow("a line in view") << 25 << 22;
    QTest::newRow("the first line") << 0 << 0;
}

void TestLineTableView::aNewLineWithAnotherMadeCurrent()
{
    QFETCH(int, current);
    QFETCH(int, value);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setHidden(true);
    show(30);
    view->setCurrentIndex(model->index(29, 0));
    settle();
    QCOMPARE(view->verticalScrollBar()->value(), 22);

    append();
    view->setCurrentIndex(model->index(current, 0));
    settle();
    QCOMPARE(view->verticalScrollBar()->maximum(), 23);
    QCOMPARE(view->verticalScrollBar()->value(), value);
    // The rows stand where the table view set them: what the screen shows against the
    // window drawn afresh.
    compareScreenWithDrawing();
}

void TestLineTableView::theGridIsTheTableViewsOwn_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<QRegion>("painted");
    const QString sale =
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}");
    const QString returns =
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;"
                       "gridline-color: #e4e4e4;selection-background-color:#bed8ed;}");
    const QRegion whole(0, 0, 400, 300);
    QRegion pieces(10, 20, 150, 70);
    pieces += QRect(120, 140, 200, 95);
    QTest::newRow("sale sheet, whole") << sale << false << whole;
    QTest::newRow("sale sheet, scrolled, in two pieces") << sale << true << pieces;
    QTest::newRow("grid colour of the sheet, whole") << returns << false << whole;
    QTest::newRow("grid colour of the sheet, scrolled") << returns << true << whole;
    QTest::newRow("grid colour of the sheet, in two pieces") << returns << false << pieces;
    QTest::newRow("no sheet, scrolled, a line at the edge")
        << QString() << true << QRegion(99, 0, 3, 300);
}

void TestLineTableView::theGridIsTheTableViewsOwn()
{
    QFETCH(QString, sheet);
    QFETCH(bool, scrolled);
    QFETCH(QRegion, painted);
    for (int i = 0; i < 40; ++i)
        append();
    // The same lines in a plain table view: its own grid is the look to keep.
    QTableView plain;
    QTableView *views[] = {view, &plain};
    QImage drawn[2];
    for (int i = 0; i < 2; ++i) {
        QTableView *v = views[i];
        v->setModel(model);
        v->resize(400, 300);
        v->setStyleSheet(sheet);
        v->setAlternatingRowColors(true);
        // Neither has the keyboard: the current line looks alike in both.
        v->setFocusPolicy(Qt::NoFocus);
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(30);
        v->horizontalHeader()->setDefaultSectionSize(90);
        v->setColumnHidden(2, true);
        v->selectRow(scrolled ? 25 : 3);
        if (scrolled)
            v->verticalScrollBar()->setValue(18);
        v->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(v->window()));
        settle();
        QImage image(v->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        v->viewport()->render(&image, QPoint(), painted,
                              QWidget::DrawWindowBackground | QWidget::DrawChildren);
        drawn[i] = image;
    }
    QCOMPARE(view->verticalHeader()->offset(), plain.verticalHeader()->offset());
    QCOMPARE(firstDifference(drawn[0], drawn[1]), QPoint(-1, -1));
    // There is a grid to compare: the line at the first column's right edge.
    const QRect box = painted.boundingRect();
    const int x = view->columnViewportPosition(0) + view->columnWidth(0) - 1;
    if (x >= box.left() && x <= box.right()) {
        const int y = box.top();
        QVERIFY(drawn[0].pixel(x, y) != drawn[0].pixel(x - 1, y));
    }
}

void TestLineTableView::linesAddedOrRemovedScrollAsInAPlainTable_data()
{
    QTest::addColumn<int>("rows");    // the rows shown at first
    QTest::addColumn<int>("before");  // the line current at first
    QTest::addColumn<bool>("tall");   // rows 26 to 29 are 60 pixels high
    QTest::addColumn<bool>("hidden"); // rows 10 and 11 are hidden
    QTest::addColumn<int>("at");      // where lines come or go
    QTest::addColumn<int>("count");   // lines added; negative: removed
    QTest::addColumn<int>("after");   // the line made current afterwards
    QTest::addColumn<int>("maximum"); // the vertical bar's range, page and value
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("header"); // the column titles' fixed height; 0: the style's

    // 8 whole rows of 30 pixels show (see above): the bar's page is the rows that fit
    // from the last one up, its maximum the rows shown less those, and a current line
    // below the rows in view brings the last ones in.
    QTest::newRow("a line at the end")
        << 30 << 29 << false << false << 30 << 1 << 30 << 23 << 8 << 23 << 0;
    QTest::newRow("three lines at the end")
        << 30 << 29 << false << false << 30 << 3 << 32 << 25 << 8 << 25 << 0;
    QTest::newRow("a line at the end of a long bill")
        << 2000 << 1999 << false << false << 2000 << 1 << 2000 << 1993 << 8 << 1993 << 0;
    // The line lies above the rows in view: it goes to the top.
    QTest::newRow("a line above the rows in view")
        << 30 << 29 << false << false << 10 << 1 << 10 << 23 << 8 << 10 << 0;
    QTest::newRow("a line removed above the rows in view")
        << 31 << 0 << false << false << 5 << -1 << 0 << 22 << 8 << 0 << 0;
    QTest::newRow("the last line removed")
        << 31 << 30 << false << false << 30 << -1 << 29 << 22 << 8 << 22 << 0;
    // The rows end one row below the view: a line less brings the end in, the top row
    // shown in part.
    QTest::newRow("a line removed above the rows in view, the end a row away")
        << 32 << 30 << false << false << 5 << -1 << 29 << 23 << 8 << 23 << 0;
    QTest::newRow("the bar comes") << 8 << 7 << false << false << 8 << 1 << 8 << 1 << 8 << 1 << 0;
    QTest::newRow("the bar comes with two lines")
        << 8 << 7 << false << false << 8 << 2 << 9 << 2 << 8 << 2 << 0;
    QTest::newRow("the bar goes") << 9 << 8 << false << false << 8 << -1 << 7 << 0 << 8 << 0 << 0;
    // 30 + 3 x 60 fit the viewport, a fourth row of 60 does not: 4 rows in the page.
    QTest::newRow("taller rows at the bottom")
        << 30 << 29 << true << false << 30 << 1 << 30 << 27 << 4 << 27 << 0;
    QTest::newRow("taller rows at the bottom, the first line current")
        << 30 << 0 << true << false << 30 << 1 << 0 << 27 << 4 << 0 << 0;
    // Titles 50 pixels high, as on the customer display: the viewport of 300 less the
    // frame (2), the titles and the horizontal bar (14) is 234 high, 7 rows of 30.
    QTest::newRow("a line at the end, titles of a fixed height")
        << 30 << 29 << false << false << 30 << 1 << 30 << 24 << 7 << 24 << 50;
    // 29 rows shown of 31.
    QTest::newRow("hidden rows") << 30 << 29 << false << true << 30 << 1 << 30 << 21 << 8 << 21
                                 << 0;
}

void TestLineTableView::linesAddedOrRemovedScrollAsInAPlainTable()
{
    QFETCH(int, rows);
    QFETCH(int, before);
    QFETCH(bool, tall);
    QFETCH(bool, hidden);
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(int, after);
    QFETCH(int, maximum);
    QFETCH(int, page);
    QFETCH(int, value);
    QFETCH(int, header);
    for (int i = 0; i < rows; ++i)
        append();
    // The same lines in a plain table view, set up alike: where it scrolls to and what
    // it shows is what the line table is to do.
    QWidget plainWindow;
    QTableView *plain = plainTable(plainWindow);
    QTableView *views[] = {view, plain};
    for (QTableView *v : views) {
        setUpAlike(v);
        if (header > 0)
            v->horizontalHeader()->setFixedHeight(header);
        for (int row = 26; tall && row < 30; ++row)
            v->setRowHeight(row, 60);
        for (int row = 10; hidden && row < 12; ++row)
            v->setRowHidden(row, true);
        v->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(v->window()));
        v->setCurrentIndex(model->index(before, 0));
    }
    settle();

    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            QList<QStandardItem *> items;
            for (int c = 0; c < model->columnCount(); ++c)
                items << new QStandardItem(QStringLiteral("new %1/%2").arg(i).arg(c));
            model->insertRow(at + i, items);
        }
    } else {
        model->removeRows(at, -count);
    }
    for (QTableView *v : views)
        v->setCurrentIndex(model->index(after, 0));
    settle();

    for (QTableView *v : views) {
        const QScrollBar *bar = v->verticalScrollBar();
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->pageStep(), page);
        QCOMPARE(bar->value(), value);
        QCOMPARE(bar->isVisible(), maximum > 0);
    }
    QCOMPARE(view->verticalHeader()->offset(), plain->verticalHeader()->offset());
    QCOMPARE(view->viewport()->geometry(), plain->viewport()->geometry());
    const QImage drawn[] = {view->grab().toImage().convertToFormat(QImage::Format_RGB32),
                            plain->grab().toImage().convertToFormat(QImage::Format_RGB32)};
    QCOMPARE(firstDifference(drawn[0], drawn[1]), QPoint(-1, -1));
    // What the screen shows of the line table against it drawn afresh.
    compareScreenWithDrawing();
}

void TestLineTableView::aLineInPlaceOfABlankRowLeavesTheRowsBeneath_data()
{
    QTest::addColumn<bool>("stretched"); // the last row stretches to the bottom
    QTest::addColumn<int>("blank");      // the height of the 7 rows at first; a line is 30
    QTest::addColumn<QRect>("beneath");  // the viewport's part left unpainted

    // Rows 0 to 2 are lines, 3 to 6 blank; line 2 is current, and a line takes the place
    // of row 3. As high as the blank row, it leaves rows 4 and 5 (120..179) as they were
    // shown, and row 6 when not stretched (..209).
    QTest::newRow("as high") << false << 30 << QRect(0, 120, 400, 90);
    QTest::newRow("as high, the last row stretched") << true << 30 << QRect(0, 120, 400, 60);
    // A pixel lower than the rows of 31 it follows, the new line moves the rows beneath
    // up a pixel: they are painted again.
    QTest::newRow("a pixel lower") << false << 31 << QRect();
    QTest::newRow("a pixel lower, the last row stretched") << true << 31 << QRect();
}

void TestLineTableView::aLineInPlaceOfABlankRowLeavesTheRowsBeneath()
{
    QFETCH(bool, stretched);
    QFETCH(int, blank);
    QFETCH(QRect, beneath);
    for (int i = 0; i < 3; ++i)
        append();
    model->insertRows(3, 4);
    QWidget plainWindow;
    QTableView *plain = plainTable(plainWindow);
    QTableView *views[] = {view, plain};
    for (QTableView *v : views) {
        setUpAlike(v);
        v->verticalHeader()->setStretchLastSection(stretched);
        v->setAlternatingRowColors(true);
        for (int row = 0; row < 7; ++row)
            v->setRowHeight(row, blank);
        v->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(v->window()));
        v->setCurrentIndex(model->index(2, 0));
    }
    settle();
    QVERIFY(!view->verticalScrollBar()->isVisible());

    PaintCount paints(view->viewport());
    model->removeRow(3);
    QList<QStandardItem *> items;
    for (int c = 0; c < model->columnCount(); ++c)
        items << new QStandardItem(QStringLiteral("new/%1").arg(c));
    model->insertRow(3, items);
    for (QTableView *v : views)
        v->setCurrentIndex(model->index(3, 0));
    settle();

    QCOMPARE(view->rowViewportPosition(4), 3 * blank + 30);
    // The new line is painted whole, and the line current before; not the rows beneath.
    const QRegion lines(0, 2 * blank, view->viewport()->width(), blank + 30);
    QCOMPARE(lines.subtracted(paints.painted), QRegion());
    QCOMPARE(paints.painted.intersected(beneath), QRegion());
    // What the screen shows is the table drawn afresh, and that is the plain table's.
    compareScreenWithDrawing();
    const QImage drawn[] = {view->grab().toImage().convertToFormat(QImage::Format_RGB32),
                            plain->grab().toImage().convertToFormat(QImage::Format_RGB32)};
    QCOMPARE(firstDifference(drawn[0], drawn[1]), QPoint(-1, -1));
}

void TestLineTableView::aStretchedLastRowIsAsHighAsInAPlainTable()
{
    // Lines come and go across the point where the rows above the last fill the viewport
    // (259 high: 8 rows of 30 leave room, 9 do not); after each change every row is as
    // high, the bar where it is and the picture the same as in a plain table that
    // stretches its last row, and the screen shows the line table as it is drawn.
    for (int i = 0; i < 6; ++i)
        append();
    QWidget plainWindow;
    QTableView *plain = plainTable(plainWindow);
    QTableView *views[] = {view, plain};
    for (QTableView *v : views) {
        setUpAlike(v);
        v->verticalHeader()->setStretchLastSection(true);
        v->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(v->window()));
    }
    settle();
    QCOMPARE(view->viewport()->height(), 259);

    const auto line = [this](const QString &text) {
        QList<QStandardItem *> items;
        for (int c = 0; c < model->columnCount(); ++c)
            items << new QStandardItem(QStringLiteral("%1/%2").arg(text).arg(c));
        return items;
    };
    const auto compareWithPlain = [&](const char *step) {
        for (QTableView *v : views)
            v->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        settle();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (view->rowHeight(row) != plain->rowHeight(row))
                QFAIL(qPrintable(QStringLiteral("%1: row %2 is %3 high, not %4")
                                     .arg(QLatin1String(step))
                                     .arg(row)
                                     .arg(view->rowHeight(row))
                                     .arg(plain->rowHeight(row))));
        }
        QCOMPARE(view->verticalScrollBar()->isVisible(), plain->verticalScrollBar()->isVisible());
        QCOMPARE(view->verticalScrollBar()->maximum(), plain->verticalScrollBar()->maximum());
        QCOMPARE(view->verticalScrollBar()->value(), plain->verticalScrollBar()->value());
        const QImage drawn[] = {view->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                plain->grab().toImage().convertToFormat(QImage::Format_RGB32)};
        if (firstDifference(drawn[0], drawn[1]) != QPoint(-1, -1))
            QFAIL(step);
        compareScreenWithDrawing();
    };
    compareWithPlain("6 rows");
    // 7 and 8 rows leave room for the last; with 9 it is stretched to the least a row may
    // be; with 10 the rows above it fill the view.
    for (int rows = 7; rows <= 11; ++rows) {
        append();
        compareWithPlain(qPrintable(QStringLiteral("%1 rows").arg(rows)));
    }
    model->removeRow(0);
    compareWithPlain("the first of 11 rows removed");
    model->removeRow(0);
    compareWithPlain("the first of 10 rows removed");
    model->insertRow(2, line(QStringLiteral("in")));
    compareWithPlain("a row put in at 2 of 9");
    model->removeRow(3);
    model->insertRow(3, line(QStringLiteral("re")));
    compareWithPlain("row 3 of 10 replaced");
    model->removeRow(model->rowCount() - 1);
    compareWithPlain("the last of 10 rows removed");
    for (int i = 0; i < 25; ++i)
        append();
    compareWithPlain("25 rows added");
    model->removeRows(0, 26);
    compareWithPlain("26 of 34 rows removed");
    window->resize(400, 500);
    plainWindow.resize(400, 500);
    view->resize(400, 500);
    plain->resize(400, 500);
    for (int i = 0; i < 8; ++i)
        append();
    compareWithPlain("a taller view, 16 rows");
    window->resize(400, 300);
    plainWindow.resize(400, 300);
    view->resize(400, 300);
    plain->resize(400, 300);
    compareWithPlain("the view as high as at first again");
}

void TestLineTableView::cellsAreTheTableViewsOwn_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("framing");   // the style frames a selected row's ground
    QTest::addColumn<bool>("spans");     // a cell spans two columns
    QTest::addColumn<bool>("hiddenRow"); // the second row is hidden
    // What the view asks the style beneath its cells at a second full repaint: 0 none, a
    // count that many, -1 some.
    QTest::addColumn<int>("askedAgain");

    const QString sale =
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}");
    const QString hover = sale + QStringLiteral("QTableView::item:hover{background:#ffd000;}");
    const QString gradient =
        QStringLiteral("QTableView{alternate-background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
                       "stop:0 #ffffff,stop:1 #88aaff);}");
    QTest::newRow("the style's own colours") << QString() << false << false << false << 0;
    QTest::newRow("colours of a sheet") << sale << false << false << false << 0;
    QTest::newRow("a cell under the mouse") << hover << false << false << false << 0;
    // The selected row's four cells in view (columns of 100 in a viewport under 400).
    QTest::newRow("a framed selected row") << sale << true << false << false << 4;
    QTest::newRow("alternate rows in a gradient") << gradient << false << false << false << -1;
    // The table view's own painting: every cell asked.
    QTest::newRow("cells across columns") << sale << false << true << false << -1;
    QTest::newRow("a hidden row") << sale << false << false << true << -1;
}

void TestLineTableView::cellsAreTheTableViewsOwn()
{
    QFETCH(QString, sheet);
    QFETCH(bool, framing);
    QFETCH(bool, spans);
    QFETCH(bool, hiddenRow);
    QFETCH(int, askedAgain);
    for (int i = 0; i < 40; ++i)
        append();
    // A line the cashier cannot pick: drawn in the disabled colours.
    for (int c = 0; c < model->columnCount(); ++c)
        model->item(5, c)->setEnabled(false);

    // The line table's style goes with its window, after it; the plain table's after it.
    auto *viewStyle = new RowGroundStyle(framing);
    viewStyle->setParent(window);
    RowGroundStyle plainStyle(framing);
    RowGroundStyle *styles[] = {viewStyle, &plainStyle};
    QTableView plain;
    QTableView *views[] = {view, &plain};
    QImage drawn[2];
    for (int i = 0; i < 2; ++i) {
        QTableView *v = views[i];
        v->setModel(model);
        v->resize(400, 300);
        v->setStyle(styles[i]);
        v->setStyleSheet(sheet);
        v->setAlternatingRowColors(true);
        setUpAlike(v);
        if (spans)
            v->setSpan(2, 0, 1, 2);
        if (hiddenRow)
            v->setRowHidden(1, true);
        v->selectRow(3);
        v->viewport()->setAttribute(Qt::WA_Hover);
        v->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(v->window()));
        settle();
        // The mouse over the second cell of the fifth row shown.
        const QPoint at(150, 4 * 30 + 10);
        QHoverEvent enter(QEvent::HoverEnter, at, QPoint(-1, -1));
        QCoreApplication::sendEvent(v->viewport(), &enter);
        QHoverEvent move(QEvent::HoverMove, at, at);
        QCoreApplication::sendEvent(v->viewport(), &move);
        settle();
        drawn[i] = v->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(firstDifference(drawn[0], drawn[1]), QPoint(-1, -1));

    viewStyle->asked = 0;
    view->viewport()->repaint();
    if (askedAgain < 0)
        QVERIFY(viewStyle->asked > 0);
    else
        QCOMPARE(viewStyle->asked, askedAgain);
    QCOMPARE(
        firstDifference(view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                        drawn[1]),
        QPoint(-1, -1));
}

QTEST_MAIN(TestLineTableView)
#include "tst_linetableview.moc"
