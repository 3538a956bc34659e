// The sale and return tables draw their cells with a delegate that keeps each cell's
// laid-out text (LaidOutTextDelegate). Their look must be the style's own: every table
// here is grabbed with it, grabbed again once the kept texts are used, and grabbed with
// the style's plain item delegate, and the pictures are compared pixel by pixel. Lines
// of the seeded shop are scanned in (a gift line, discounted lines, a line of the sale
// against which goods are returned with its check box), with a selected row, the table
// focused, a column too narrow for its text and a ticked line whose colours come from
// item rules of the screen's style sheet. The return screen, opaque so that the sale
// screen beneath it is not painted again, looks as it did when that showed through.
//
// With TABLE_LOOK_DIR set, the pictures are also written there as PNG files.

#include "returnwindow.h"

#include "ImageDifference.h"

#include "Widgets/laidouttextdelegate.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace returnwindow;

namespace {

const QString kNoodles = QStringLiteral("6923452000098"); // buy 2, a tea goes free
const QString kTea = QStringLiteral("6901817000426");
const QString kLimited = QStringLiteral("6970902010336"); // 7.50 at 80 %
const QString kSpecial = QStringLiteral("6901939621271"); // 3.00, special price 2.50
const QString kBeer = QStringLiteral("6903160001013");

} // namespace

class TestTableLook : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void saleTable_data();
    void saleTable();
    void returnTable_data();
    void returnTable();
    void returnScreenCoversTheSaleScreen();
    void longReturnTableCoversTheScreen();
    void aShortSaleBillShowsWhatItDraws();

private:
    void scanSale(const QString &code)
    {
        auto *field = child<QLineEdit>(sale.get(), "scanBarcode");
        field->setText(code);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void scanReturn(const QString &code)
    {
        scan()->setText(code);
        QTest::keyClick(scan(), Qt::Key_Return);
    }
    // The view as its delegate draws it, twice, against the style's own item delegate.
    // `kept`: the delegate draws the texts itself (no item rules of a style sheet).
    void compareWithTheStyle(QTableView *view, const QString &name, bool kept = true);
};

void TestTableLook::compareWithTheStyle(QTableView *view, const QString &name, bool keeps)
{
    auto *kept = qobject_cast<LaidOutTextDelegate *>(view->itemDelegate());
    QVERIFY2(kept, "the table draws with the delegate that keeps laid-out texts");
    QTRY_VERIFY(view->isVisible());
    const QImage first = view->grab().toImage();
    QCOMPARE(kept->keptTexts() > 0, keeps);
    const QImage again = view->grab().toImage();

    QStyledItemDelegate plain;
    view->setItemDelegate(&plain);
    const QImage style = view->grab().toImage();
    view->setItemDelegate(kept);

    const QString dir = qEnvironmentVariable("TABLE_LOOK_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        first.save(dir + QLatin1Char('/') + name + QStringLiteral("-kept.png"));
        style.save(dir + QLatin1Char('/') + name + QStringLiteral("-style.png"));
    }
    QCOMPARE(first.size(), style.size());
    QCOMPARE(firstDifference(first, style), QPoint(-1, -1));
    QCOMPARE(firstDifference(again, style), QPoint(-1, -1));
}

void TestTableLook::saleTable_data()
{
    QTest::addColumn<int>("selectedRow");  // -1: none
    QTest::addColumn<bool>("focused");     // the table has the keyboard's focus
    QTest::addColumn<int>("narrowColumn"); // a column made 30 pixels wide; -1: none

    QTest::newRow("lines") << -1 << false << -1;
    QTest::newRow("a selected line") << 1 << false << -1;
    QTest::newRow("a selected line, table focused") << 2 << true << -1;
    QTest::newRow("names cut short") << 0 << false << int(Col::ProductName);
    QTest::newRow("remarks cut short") << 3 << true << int(Col::Remark);
}

void TestTableLook::saleTable()
{
    QFETCH(int, selectedRow);
    QFETCH(bool, focused);
    QFETCH(int, narrowColumn);
    open();
    for (const QString &code : {kNoodles, kNoodles, kTea, kLimited, kSpecial})
        scanSale(code);
    QCOMPARE(sale->saleController().order().bill().rows(), 4);
    // The tea went free with the two noodles; the limited offer and the special price are
    // discounted lines.
    const Bill &bill = sale->saleController().order().bill();
    QCOMPARE(bill.text(1, Col::Remark), QStringLiteral("【赠品】"));
    QCOMPARE(bill.text(2, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(bill.text(3, Col::AfterDiscountPrice), QStringLiteral("2.50"));

    auto *view = child<QTableView>(sale.get(), "selectedProduct");
    if (selectedRow >= 0)
        view->selectRow(selectedRow);
    if (focused) {
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
    }
    if (narrowColumn >= 0) {
        view->horizontalHeader()->setStretchLastSection(false);
        view->setColumnWidth(narrowColumn, 30);
    }
    compareWithTheStyle(view, QStringLiteral("sale-") + QTest::currentDataTag());
}

void TestTableLook::returnTable_data()
{
    QTest::addColumn<bool>("ofSale");    // the lines of a loaded sale, else scanned ones
    QTest::addColumn<int>("clickedRow"); // its ordinal clicked (a sale's line ticked); -1: none
    QTest::addColumn<int>("selectedRow");

    QTest::newRow("scanned lines") << false << -1 << -1;
    QTest::newRow("scanned lines, one selected") << false << -1 << 1;
    QTest::newRow("a sale's lines") << true << -1 << 0;
    QTest::newRow("a sale's line ticked") << true << 1 << -1;
}

void TestTableLook::returnTable()
{
    QFETCH(bool, ofSale);
    QFETCH(int, clickedRow);
    QFETCH(int, selectedRow);
    openReturn();
    if (ofSale) {
        enterBill(kMemberCashSale);
        QTRY_COMPARE(screen->lineCount(), 2);
    } else {
        key(Qt::Key_F1);
        QVERIFY(!screen->order.isRelate);
        for (const QString &code : {kBeer, kLimited, kSpecial, kBeer})
            scanReturn(code);
        QCOMPARE(screen->lineCount(), 3);
        QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    }
    if (clickedRow >= 0)
        clickCell(clickedRow, RCol::Ordinal);
    if (selectedRow >= 0)
        table()->selectRow(selectedRow);
    // A ticked line is coloured by item rules of the table's style sheet: the style draws.
    compareWithTheStyle(table(), QStringLiteral("return-") + QTest::currentDataTag(),
                        clickedRow < 0);
}

void TestTableLook::returnScreenCoversTheSaleScreen()
{
    // The return screen is opaque, so that the sale screen beneath is not painted again
    // with it: the window must look the same as when the sale screen showed through.
    openReturn();
    key(Qt::Key_F1);
    for (const QString &code : {kBeer, kLimited})
        scanReturn(code);
    QCOMPARE(screen->lineCount(), 2);
    QVERIFY(screen->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage filled = sale->grab().toImage();
    screen->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage through = sale->grab().toImage();
    screen->setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QString dir = qEnvironmentVariable("TABLE_LOOK_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        filled.save(dir + QStringLiteral("/return-screen-filled.png"));
    }
    QCOMPARE(filled.size(), through.size());
    QCOMPARE(firstDifference(filled, through), QPoint(-1, -1));
}

void TestTableLook::longReturnTableCoversTheScreen()
{
    // A bill longer than the table shows its scroll bars. The table fills its own
    // background, so that a scan, which repaints the scroll bars, does not paint the
    // screen beneath them again: the window must look as when the screen showed through.
    openReturn();
    key(Qt::Key_F1);
    auto *noCode = child<QLineEdit>(screen, "noCodeCash");
    for (int i = 1; i <= 16; ++i) {
        noCode->setFocus();
        noCode->setText(QString::number(i));
        QTest::keyClick(noCode, Qt::Key_Return);
    }
    QCOMPARE(screen->lineCount(), 16);
    QTRY_VERIFY(table()->verticalScrollBar()->isVisible());
    QVERIFY(table()->autoFillBackground());
    const QImage filled = sale->grab().toImage();
    table()->setAutoFillBackground(false);
    const QImage through = sale->grab().toImage();
    table()->setAutoFillBackground(true);
    const QString dir = qEnvironmentVariable("TABLE_LOOK_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        filled.save(dir + QStringLiteral("/return-long-filled.png"));
        through.save(dir + QStringLiteral("/return-long-through.png"));
    }
    QCOMPARE(filled.size(), through.size());
    QCOMPARE(firstDifference(filled, through), QPoint(-1, -1));
}

void TestTableLook::aShortSaleBillShowsWhatItDraws()
{
    // A scan on a bill shorter than the table puts its line in place of a blank row and
    // repaints what that changed. The blank rows the window came with are a pixel higher
    // than a line (the rows beneath move up); those a cleared bill leaves in place of its
    // lines are as high (they stay). After scans of either kind, the screen shows the
    // table as it is drawn afresh.
    open();
    auto *view = child<QTableView>(sale.get(), "selectedProduct");
    const auto compareShownWithDrawn = [view](const char *what) {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QWidget *window = view->window();
        const QRect at(view->mapTo(window, QPoint(0, 0)), view->size());
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId())
                                 .toImage()
                                 .copy(at)
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), drawn.size());
        if (firstDifference(shown, drawn) != QPoint(-1, -1))
            QFAIL(what);
    };
    for (const QString &code : {kTea, kLimited})
        scanSale(code);
    QCOMPARE(sale->saleController().order().bill().rows(), 2);
    compareShownWithDrawn("lines in place of the window's blank rows");

    const int line = view->rowHeight(0);
    QCOMPARE(view->rowHeight(2), line + 1);
    // Ctrl+Delete empties the bill: two blank rows as high as a line come in place.
    auto *field = child<QLineEdit>(sale.get(), "scanBarcode");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    QCOMPARE(view->rowHeight(1), line);
    for (const QString &code : {kLimited, kTea})
        scanSale(code);
    QCOMPARE(sale->saleController().order().bill().rows(), 2);
    compareShownWithDrawn("lines in place of the blank rows a cleared bill left");
}

QTEST_MAIN(TestTableLook)
#include "tst_tablelook.moc"
