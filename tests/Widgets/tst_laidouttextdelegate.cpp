// The delegate of the line tables fills a selected cell, or one with a background of its
// own, without asking the style, once it has seen that the fill draws what the style
// draws for a cell of that kind. Whatever the style and its sheet draw beneath the text,
// the table must look as with the style's own item delegate, pixel for pixel; and where
// the style only fills, it is not asked again for cells it was asked for before.

#include "Widgets/laidouttextdelegate.h"

#include "ImageDifference.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

namespace {

// The style of the tests' application, counting the cells it draws; framing, it also
// draws a frame round a selected cell, which no fill draws.
class CountingStyle : public QProxyStyle
{
public:
    explicit CountingStyle(bool framing)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_framing(framing)
    {
    }
    mutable int cells = 0;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        cells += element == CE_ItemViewItem;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (m_framing && element == PE_PanelItemViewItem && (option->state & State_Selected)) {
            painter->setPen(QColor(200, 0, 0));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    bool m_framing;
};

// A style asked where a cell's text goes, counting the times; moving, it puts the text
// further right the longer it is, as no fixed room would.
class RoomStyle : public QProxyStyle
{
public:
    explicit RoomStyle(bool moving)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_moving(moving)
    {
    }
    mutable int asked = 0;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (element == SE_ItemViewItemText) {
            ++asked;
            const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            if (m_moving && item)
                rect.adjust(qMin(3 * item->text.size(), 40), 0, 0, 0);
        }
        return rect;
    }

private:
    bool m_moving;
};

} // namespace

class TestLaidOutTextDelegate : public QObject
{
    Q_OBJECT

private slots:
    void cellsLookAsTheStyleDrawsThem_data();
    void cellsLookAsTheStyleDrawsThem();
    void textGoesWhereTheStylePutsIt_data();
    void textGoesWhereTheStylePutsIt();
};

void TestLaidOutTextDelegate::cellsLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("framing");
    // The kinds of cell with something beneath their text that were drawn both ways and
    // are left to the style, and the cells the style is asked for again.
    QTest::addColumn<int>("styleKinds");
    QTest::addColumn<int>("askedAgain");

    // The kinds: the two selected rows, one of them alternate, in three column widths (six,
    // one with a green ground of its own), a yellow ground and a blue one seen through.
    QTest::newRow("the style's own colours") << QString() << false << 0 << 0;
    QTest::newRow("a selection coloured by a sheet")
        << "QTableView{background:#ffffff;alternate-background-color:#eeeeee;"
           "selection-background-color:#FA7E5D;selection-color:#ffffff;}"
        << false << 0 << 0;
    // The style does not draw the green ground beneath a selection: that one cell stays
    // the style's.
    QTest::newRow("a selection seen through")
        << "QTableView{selection-background-color:rgba(250,126,93,120);}" << false << 1 << 1;
    // A gradient is drawn from where it starts: the six selected cells are the style's.
    QTest::newRow("a selection in a gradient")
        << "QTableView{selection-background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
           "stop:0 #ffffff,stop:1 #0000ff);}"
        << false << 0 << 6;
    QTest::newRow("a style that frames the selection") << QString() << true << 6 << 6;
}

void TestLaidOutTextDelegate::cellsLookAsTheStyleDrawsThem()
{
    QFETCH(QString, sheet);
    QFETCH(bool, framing);
    QFETCH(int, styleKinds);
    QFETCH(int, askedAgain);

    QStandardItemModel model(6, 3);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            model.setItem(row, column,
                          new QStandardItem(QStringLiteral("行%1 列%2").arg(row).arg(column)));
    }
    model.item(4, 2)->setText(QString()); // a blank cell in the selected row
    model.item(2, 0)->setBackground(QColor(255, 240, 0));
    model.item(3, 1)->setBackground(QColor(0, 128, 255, 90));
    model.item(4, 1)->setBackground(QColor(0, 160, 80)); // beneath the selection

    CountingStyle style(framing);
    QTableView view;
    view.setStyle(&style);
    view.setStyleSheet(sheet);
    view.setModel(&model);
    view.setAlternatingRowColors(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // The focused cell, framed, is always the style's: none here.
    view.setFocusPolicy(Qt::NoFocus);
    view.resize(360, 260);
    view.setColumnWidth(0, 90);
    view.setColumnWidth(1, 130);
    auto *kept = LaidOutTextDelegate::install(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectRow(4);
    view.selectionModel()->select(model.index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);

    const QImage first = view.grab().toImage();
    style.cells = 0;
    const QImage again = view.grab().toImage();
    const int cellsAskedAgain = style.cells;

    QStyledItemDelegate plain;
    view.setItemDelegate(&plain);
    const QImage byStyle = view.grab().toImage();
    view.setItemDelegate(kept);

    QCOMPARE(firstDifference(first, byStyle), QPoint(-1, -1));
    QCOMPARE(firstDifference(again, byStyle), QPoint(-1, -1));
    QVERIFY(kept->cellKindsFilled() > 0);
    QCOMPARE(kept->cellKindsTried() - kept->cellKindsFilled(), styleKinds);
    QCOMPARE(cellsAskedAgain, askedAgain);
}

void TestLaidOutTextDelegate::textGoesWhereTheStylePutsIt_data()
{
    QTest::addColumn<bool>("moving");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("a room that stays") << false << QString();
    QTest::newRow("a room that stays, under a sheet")
        << false << "QTableView{background:#ffffff;selection-background-color:#FA7E5D;}";
    QTest::newRow("a room that moves with the text") << true << QString();
}

void TestLaidOutTextDelegate::textGoesWhereTheStylePutsIt()
{
    QFETCH(bool, moving);
    QFETCH(QString, sheet);

    // 40 lines of texts of every length, in three columns: a long bill's.
    QStandardItemModel model(40, 3);
    for (int row = 0; row < model.rowCount(); ++row) {
        model.setItem(row, 0, new QStandardItem(QString::number(row + 1)));
        model.setItem(row, 1, new QStandardItem(QStringLiteral("69800000%1").arg(row * 37)));
        model.setItem(row, 2, new QStandardItem(QStringLiteral("测试商品").repeated(1 + row % 3)));
    }
    RoomStyle style(moving);
    QTableView view;
    view.setStyle(&style);
    view.setStyleSheet(sheet);
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setFocusPolicy(Qt::NoFocus);
    view.resize(420, 300);
    view.setColumnWidth(1, 150);
    view.setColumnWidth(2, 150);
    auto *kept = LaidOutTextDelegate::install(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectRow(2);

    // Every line shown once, a screen at a time, as raised lines of a long bill are.
    QImage byKept;
    QImage byStyle;
    QStyledItemDelegate plain;
    const int cellsShown = [&] {
        int cells = 0;
        for (int top = 0; top < model.rowCount(); top += 8) {
            view.scrollTo(model.index(top, 0), QAbstractItemView::PositionAtTop);
            view.setItemDelegate(kept);
            byKept = view.grab().toImage();
            view.setItemDelegate(&plain);
            byStyle = view.grab().toImage();
            if (firstDifference(byKept, byStyle) != QPoint(-1, -1))
                return -1;
            cells += 3 * (view.rowAt(view.viewport()->height() - 1) - view.rowAt(0) + 1);
        }
        view.setItemDelegate(kept);
        return cells;
    }();
    QVERIFY2(cellsShown > 0, "a screen differs from the style's own drawing");
    QCOMPARE(firstDifference(byKept, byStyle), QPoint(-1, -1));

    // A room seen to stay is not asked for again: the style is asked twice per kind of
    // cell, not once per text.
    QVERIFY(kept->roomKindsSeen() > 0);
    if (moving) {
        QCOMPARE(kept->roomKindsSteady(), 0);
    } else {
        QCOMPARE(kept->roomKindsSteady(), kept->roomKindsSeen());
        const int kindsBefore = kept->roomKindsSeen();
        style.asked = 0;
        QStandardItemModel fresh(40, 3);
        for (int row = 0; row < fresh.rowCount(); ++row) {
            for (int column = 0; column < 3; ++column)
                fresh.setItem(row, column,
                              new QStandardItem(QStringLiteral("新%1-%2").arg(row).arg(column)));
        }
        view.setModel(&fresh);
        view.selectRow(2);
        for (int top = 0; top < fresh.rowCount(); top += 8) {
            view.scrollTo(fresh.index(top, 0), QAbstractItemView::PositionAtTop);
            view.grab();
        }
        // 120 texts never seen: the style was asked for the kinds not seen before only.
        QCOMPARE(style.asked, 2 * (kept->roomKindsSeen() - kindsBefore));
        QVERIFY(style.asked <= 6);
    }
}

QTEST_MAIN(TestLaidOutTextDelegate)
#include "tst_laidouttextdelegate.moc"
