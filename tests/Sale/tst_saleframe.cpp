// The sale window's frame: its widgets at rest, the sale table's columns at both window
// widths in both editions, blank rows across maximising and restoring, dragging, the
// sale controls for a closed and an open account book, and the delete button's looks.

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Widgets/keyboard.h"
#include "Widgets/numberkeyboard.h"
#include "Widgets/tablemodelfactory.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "salewindow.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>

using salewindow::child;
using salewindow::shopConfig;
using Col = TableModelFactory::SaleCol;

namespace {

// An account book state of "1" is open, and only the closed-book test passes "0". The order here
// is edition, state, configuration, while logInWith() takes the configuration before the state.
// Tests log in before they open the window.
void logIn(const QString &edition, const QString &sobState = QStringLiteral("1"),
           const QJsonObject &config = salewindow::shopConfig())
{
    salewindow::logInWith(edition, config, sobState);
}

// Delivers the event directly, so the handler has run by the time this returns and the caller can
// check the window's position on the next line. The global point is mapped to the widget at each
// call, which keeps it right after a previous event has moved the window.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &global, Qt::MouseButton button)
{
    // Qt reports in the last button argument what is still held down, so a release carries
    // NoButton there while a press and a drag carry the button itself.
    QMouseEvent e(type, w->mapFromGlobal(global), global, button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus "_data", so the two
// must be renamed together. init() and cleanup() surround every row, not just every slot, and each
// row logs in and opens a window of its own.
class TestSaleFrame : public QObject, private salewindow::Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restingState_data();
    void restingState();
    void editionStyleSheet_data();
    void editionStyleSheet();
    void columnWidths_data();
    void columnWidths();
    void blankRowsAcrossMaximiseAndRestore_data();
    void blankRowsAcrossMaximiseAndRestore();
    void keypadAndKeyboardFollowTheWindow();
    void dragging_data();
    void dragging();
    void saleControlsByAccountBook_data();
    void saleControlsByAccountBook();
    void deleteButtonLooks_data();
    void deleteButtonLooks();
    void merchantName_data();
    void merchantName();
};

void TestSaleFrame::initTestCase()
{
    // The handler does nothing with the arguments it gets, so a restart requested through it
    // leaves the test process running. Set once, it serves all the tests.
    Restart::setHandler([](const QStringList &) {});
}

void TestSaleFrame::init()
{
    setUp();
}

// Runs even when a check has failed and left its test early, so shared state is put back here and
// not at the end of the tests. The keyboard is looked up after tearDown() and deleted only if it
// is still registered as shared.
void TestSaleFrame::cleanup()
{
    tearDown();
    if (KeyBoard::shared()) {
        delete KeyBoard::shared();
    }
    ScreenInfo::setFake({});
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setPriceDigits(2);
}

// The store layout needs both edition "0" and IsMemberStore "1". The chain row keeps stored value
// switched on to show that the edition alone is enough to turn the layout off.
void TestSaleFrame::restingState_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<bool>("storeLayout");
    QTest::newRow("single store, stored value") << "0"
                                                << "1" << true;
    QTest::newRow("single store, no stored value") << "0"
                                                   << "0" << false;
    QTest::newRow("chain, stored value set") << "1"
                                             << "1" << false;
}

// Checks the window straight after opening, before any input. What differs between the rows hangs
// on storeLayout, and the rest must hold in both layouts.
void TestSaleFrame::restingState()
{
    QFETCH(QString, edition);
    QFETCH(QString, memberStore);
    QFETCH(bool, storeLayout);
    logIn(edition, QStringLiteral("1"),
          shopConfig({{QStringLiteral("IsMemberStore"), memberStore}}));
    Sale *w = open();

    QCOMPARE(w->size(), QSize(1024, 768));
    QCOMPARE(w->windowTitle(), AppProperty::AppTitle);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    for (const char *name : {"lblnoticecount", "quDanRemind", "lblBalanceType", "clientWarn",
                             "lbl_weixin", "lblfcrshow"})
        QVERIFY2(child<QLabel>(w, name)->isHidden(), name);
    QVERIFY(w->findChild<NumberKeyboard *>()->isHidden());
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(w, "scanBarcode"));
    QCOMPARE(child<QLineEdit>(w, "fareceAmt")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QPushButton>(w, "clientName")->text(), QStringLiteral("来宾"));

    // the member panel: balance and top-up only for a single store with stored value
    QCOMPARE(SaleProbe::isMemberStoreMode(w), storeLayout);
    QCOMPARE(child<QPushButton>(w, "pb_topup")->isVisible(), storeLayout);
    QCOMPARE(child<QWidget>(w, "line_3")->isVisible(), storeLayout);
    if (storeLayout)
        QVERIFY(!child<QPushButton>(w, "pb_topup")->isEnabled());
    // With the top-up button shown, the customer's name starts 59 px further right and the scan
    // field is 40 px narrower. These are fixed positions, so a change to the form's geometry must
    // be repeated here.
    QCOMPARE(child<QPushButton>(w, "clientName")->pos(),
             storeLayout ? QPoint(159, 10) : QPoint(100, 10));
    QCOMPARE(child<QLineEdit>(w, "scanBarcode")->width(), storeLayout ? 325 : 365);

    // function buttons: captions under the icon, never taking the focus
    for (const char *name : {"addClient", "queryProduct", "querySale", "goodsNotice", "saleReturn",
                             "guaDan", "quDan", "userShift", "pb_newwizard"}) {
        auto *b = child<QPushButton>(w, name);
        QCOMPARE(b->size(), QSize(62, 75));
        // With NoFocus a click on one of these buttons leaves the keyboard focus where it was, for
        // example in the scan field.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(b->text().startsWith(QStringLiteral("\n\n\n")));
    }
    QCOMPARE(SaleProbe::heldSaleId(w), QString());
    QCOMPARE(child<QPushButton>(w, "checkoutButton")->styleSheet(),
             QStringLiteral("background-color:transparent;"));
}

void TestSaleFrame::editionStyleSheet_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("band");
    QTest::newRow("single store") << "0"
                                  << ":/free/resource/freeres/F_saleStyle.qss"
                                  << "#337cc9";
    QTest::newRow("chain") << "1"
                           << ":/chainres/resource/chainres/C_saleStyle.qss"
                           << "#3e4852";
}

void TestSaleFrame::editionStyleSheet()
{
    QFETCH(QString, edition);
    QFETCH(QString, path);
    QFETCH(QString, band);
    logIn(edition);
    Sale *w = open();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole sheet is compared with the resource, so the window may not add rules of its own to
    // it. The band colour is then looked up separately, which ties the expected colour to the
    // sheet's text.
    QCOMPARE(w->styleSheet(), QString::fromUtf8(file.readAll()));
    QVERIFY(w->styleSheet().contains(band));
    QVERIFY(child<QLabel>(w, "integral")->styleSheet().contains(QStringLiteral("#f1495b")));
    // the band's colour reaches the screen
    const QImage shot = w->grab().toImage();
    // QColor::name() returns lower-case "#rrggbb", so the band values in the data must be lower
    // case too. The point is in image pixels, which equal window coordinates only at a scale
    // factor of 1.
    QCOMPARE(shot.pixelColor(700, 60).name(), band);
}

// The widths agree with whole percentages of the window's width, fractions dropped: 12% of 1024 is
// 122.88, giving 122, and 12% of 1366 is 163.92, giving 163. The chain hides column 3 and its 6%
// is partly shared out: column 2 goes from 18% to 20% and column 4 from 6% to 8%.
void TestSaleFrame::columnWidths_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("maximise");
    // columns 0..8; -1 hidden. At 1024 the barcode's share (122) may be too narrow for a
    // whole 13-digit code: the column is then as wide as the code needs.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("codeDecides");
    QTest::newRow("single store, 1024")
        << "0" << false << QList<int>{40, 122, 184, 61, 61, 102, 61, 102, 122} << true;
    QTest::newRow("chain, 1024") << "1" << false
                                 << QList<int>{40, 122, 204, -1, 81, 102, 61, 102, 122} << true;
    QTest::newRow("single store, 1366")
        << "0" << true << QList<int>{54, 163, 245, 81, 81, 136, 81, 136, 163} << false;
    QTest::newRow("chain, 1366") << "1" << true
                                 << QList<int>{54, 163, 273, -1, 109, 136, 81, 136, 163} << false;
}

void TestSaleFrame::columnWidths()
{
    QFETCH(QString, edition);
    QFETCH(bool, maximise);
    QFETCH(QList<int>, widths);
    QFETCH(bool, codeDecides);
    // The screen is faked before the window opens, so maximising gives a width of 1366 whatever
    // the real display is.
    ScreenInfo::setFake({QRect(0, 0, 1366, 768)});
    logIn(edition);
    Sale *w = open();
    if (maximise)
        SaleProbe::on_maximun_clicked(w);
    auto *table = child<QTableView>(w, "selectedProduct");
    const QString code = QStringLiteral("6921168509256");
    SalePricing::Product product;
    // The no-code line serves as a ready-made line, and only its bar code is replaced. The bill
    // needs a real code in the cell, because the size hint further down is measured from the
    // cell's content.
    product.line = w->saleController().noCodeLine(Money::fromFen(100), false);
    product.line.barCode = code;
    QVERIFY(w->saleController().addProduct(product).applied);
    for (int col = 0; col < widths.size(); ++col) {
        if (widths[col] < 0) {
            QVERIFY(table->isColumnHidden(col));
            continue;
        }
        QVERIFY(!table->isColumnHidden(col));
        // Where the code decides, the exact width depends on the machine's font, so only the lower
        // bound of 122 can be checked. At 1366 the share of 163 must be met exactly.
        if (col == Col::BarCode && codeDecides)
            QVERIFY(table->columnWidth(col) >= widths[col]);
        else
            QCOMPARE(table->columnWidth(col), widths[col]);
    }
    // a whole 13-digit code fits its cell, measured as the table draws it (the cell is the
    // column less its grid line)
    const int barcode = table->columnWidth(Col::BarCode);
    // The size hint includes the delegate's margins, so it asks for more than the bare text width.
    // The added 1 is the grid line, which is why the grid must be showing for this sum to hold.
    const int needed =
        table->sizeHintForIndex(SaleProbe::tableModel(w)->index(0, Col::BarCode)).width() + 1;
    QVERIFY(table->showGrid());
    QVERIFY2(barcode >= table->fontMetrics().horizontalAdvance(code),
             qPrintable(QString::number(barcode)));
    QVERIFY2(barcode >= needed, qPrintable(QStringLiteral("%1 < %2").arg(barcode).arg(needed)));
    // the remark column takes the rest: an empty bill needs no horizontal scroll bar
    QVERIFY(!table->isColumnHidden(Col::Remark));
    // The stretched width may arrive only with a later layout pass, so this check keeps processing
    // events until it holds or times out.
    QTRY_VERIFY(table->columnWidth(Col::Remark) > 100);
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    // The key columns stay in the model and are merely hidden. The header stretches its last
    // visible section, so showing one of them would take the spare width away from the remark
    // column.
    for (int col = Col::FirstKeyColumn; col < Col::ColumnCount; ++col)
        QVERIFY(table->isColumnHidden(col));
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->model()->columnCount(), int(Col::ColumnCount));
}

void TestSaleFrame::blankRowsAcrossMaximiseAndRestore_data()
{
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rowsMaximised");
    QTest::addColumn<int>("rowsRestored");
    // ceil((screen height - 768 + 430) / 41) rows fit the maximised table
    QTest::newRow("1366 x 768, empty bill") << 768 << 0 << 12 << 10;
    // The table is 1080 - 768 + 430 = 742 px high. Divided by 41 that is 18.1, rounded up 19, and
    // the table shows one row beyond that: 20. In the same way 430 px give 10.5, then 11, then 12
    // rows.
    QTest::newRow("1080 high, empty bill") << 1080 << 0 << 20 << 10;
    QTest::newRow("1080 high, 3 lines") << 1080 << 3 << 20 << 10;
    // After restoring, 3 lines go back to the resting ten rows, but a bill of 12 lines does not
    // fit in ten and keeps all 20.
    QTest::newRow("1080 high, 12 lines") << 1080 << 12 << 20 << 20;
}

void TestSaleFrame::blankRowsAcrossMaximiseAndRestore()
{
    QFETCH(int, screenHeight);
    QFETCH(int, lines);
    QFETCH(int, rowsMaximised);
    QFETCH(int, rowsRestored);
    ScreenInfo::setFake({QRect(0, 0, 1366, screenHeight)});
    logIn(QStringLiteral("0"));
    Sale *w = open();
    auto *table = child<QTableView>(w, "selectedProduct");
    QCOMPARE(table->height(), 430);
    QCOMPARE(SaleProbe::tableModel(w)->rowCount(), 10);
    // Lines of the no-code product, rung through the sale's controller: past the grid's
    // ten rows the table grows with them.
    for (int k = 0; k < lines; ++k)
        w->saleController().addNoCodeAmount(Money::fromFen(100), false);
    // Equal amounts are not merged: 12 calls give 12 separate lines. The table then has 12 rows,
    // while 3 lines still leave it at ten.
    QCOMPARE(w->saleController().order().bill().rows(), lines);
    QCOMPARE(SaleProbe::tableModel(w)->rowCount(), qMax(10, lines));

    SaleProbe::on_maximun_clicked(w);
    QVERIFY(TillPreferences::current().mainWindowMaximised());
    QCOMPARE(SaleProbe::tableModel(w)->rowCount(), rowsMaximised);
    QCOMPARE(w->size(), QSize(1366, screenHeight));
    QCOMPARE(w->pos(), QPoint(0, 0));
    // The table is 20 px narrower than the maximised window, but 14 px narrower than the restored
    // one (1010 of 1024), so the two widths cannot be derived from one margin.
    QCOMPARE(table->width(), 1346);

    SaleProbe::on_maximun_clicked(w);
    QVERIFY(!TillPreferences::current().mainWindowMaximised());
    QCOMPARE(SaleProbe::tableModel(w)->rowCount(), rowsRestored);
    QCOMPARE(w->size(), QSize(1024, 768));
    // The restored window is centred on the screen: x is 342 / 2 = 171, and y is 312 / 2 = 156 on
    // a 1080 screen or 0 on a 768 one.
    QCOMPARE(w->pos(), QPoint((1366 - 1024) / 2, (screenHeight - 768) / 2));
    QCOMPARE(table->width(), 1010);

    // the next maximise takes the size remembered at the restore
    SaleProbe::on_maximun_clicked(w);
    QCOMPARE(w->size(), QSize(1366, screenHeight));
}

// Follows one keypad and one shared keyboard through maximise, restore and maximise again. The
// keypad is hidden at rest, so it is shown by hand first to see that its state survives the
// changes.
void TestSaleFrame::keypadAndKeyboardFollowTheWindow()
{
    ScreenInfo::setFake({QRect(0, 0, 1366, 768)});
    logIn(QStringLiteral("0"));
    auto *keyboard = new KeyBoard();
    keyboard->resize(1024, 315);
    KeyBoard::setShared(keyboard);
    Sale *w = open();
    // As a child of the window the keyboard has its position in window coordinates, which the
    // checks below rely on. The window also becomes its owner and deletes it along with itself.
    keyboard->setParent(w);
    auto *keypad = w->findChild<NumberKeyboard *>();
    keypad->show();

    SaleProbe::on_maximun_clicked(w);
    QVERIFY(keypad->isVisible());
    QCOMPARE(keypad->parentWidget(), w);
    // Maximised, the keyboard is centred with 15 px left below it, at (171, 438). Restored, it
    // goes to the fixed point (3, 440).
    QCOMPARE(keyboard->pos(), QPoint((1366 - 1024) / 2, 768 - 315 - 15));
    QVERIFY(child<QPushButton>(w, "maximun")
                ->styleSheet()
                .contains(QStringLiteral("reductNormal.png")));

    SaleProbe::on_maximun_clicked(w);
    QVERIFY(keypad->isVisible());
    QCOMPARE(keyboard->pos(), QPoint(3, 440));
    QVERIFY(child<QPushButton>(w, "maximun")->styleSheet().contains(QStringLiteral("maximum.png")));

    // a keypad that was closed stays closed
    keypad->hide();
    SaleProbe::on_maximun_clicked(w);
    QVERIFY(keypad->isHidden());
}

// Each row after the first changes one condition of the drag that works: the height of the press,
// the button, or the window's state. A drag needs all three to be right.
void TestSaleFrame::dragging_data()
{
    QTest::addColumn<int>("pressY"); // below the window's top
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left press in the top band") << 50 << int(Qt::LeftButton) << false << true;
    QTest::newRow("press at 100 px") << 100 << int(Qt::LeftButton) << false << false;
    QTest::newRow("right press in the band") << 50 << int(Qt::RightButton) << false << false;
    QTest::newRow("maximised") << 50 << int(Qt::LeftButton) << true << false;
}

void TestSaleFrame::dragging()
{
    QFETCH(int, pressY);
    QFETCH(int, button);
    QFETCH(bool, maximised);
    QFETCH(bool, moves);
    ScreenInfo::setFake({QRect(0, 0, 1366, 768)});
    logIn(QStringLiteral("0"));
    Sale *w = open();
    if (maximised)
        SaleProbe::on_maximun_clicked(w);
    // The maximised window is moved as well, so its row shows that the drag is refused from any
    // position. With the window at (100, 0), a press at (800, 50) let go at (830, 70) should leave
    // it at (130, 20).
    w->move(100, 0);
    const QPoint start = w->pos();
    const QPoint press = start + QPoint(700, pressY);
    const auto b = Qt::MouseButton(button);
    sendMouse(w, QEvent::MouseButtonPress, press, b);
    sendMouse(w, QEvent::MouseMove, press + QPoint(30, 20), b);
    sendMouse(w, QEvent::MouseButtonRelease, press + QPoint(30, 20), b);
    QCOMPARE(w->pos(), moves ? start + QPoint(30, 20) : start);
    // after the release the window stays where it was let go
    sendMouse(w, QEvent::MouseMove, press + QPoint(90, 90), Qt::NoButton);
    QCOMPARE(w->pos(), moves ? start + QPoint(30, 20) : start);
}

// For the chain the greyed return button has the same picture as the enabled one, so only the
// ground colour tells the two looks apart there.
void TestSaleFrame::saleControlsByAccountBook_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("greyPicture");
    QTest::addColumn<QString>("greyGround");
    QTest::newRow("single store") << "0"
                                  << "saleReturnGray.png"
                                  << "#337cc9";
    QTest::newRow("chain") << "1"
                           << "returnGoods.png"
                           << "#d7d7d7";
}

// Logs in with a closed book, checks that the controls are off, then switches them on in the same
// window without a second login. One list serves both loops, so a control added to it is checked
// in both states.
void TestSaleFrame::saleControlsByAccountBook()
{
    QFETCH(QString, edition);
    QFETCH(QString, greyPicture);
    QFETCH(QString, greyGround);
    logIn(edition, QStringLiteral("0"));
    Sale *w = open();
    const char *const controls[] = {
        "saleReturn",        "guaDan",         "quDan",           "userShift",
        "printLast",         "checkoutButton", "scanBarcode",     "ScanProduct_Key",
        "noCodeCash",        "NoCodeCash_Key", "scanClient",      "Client_Key",
        "discountRateOrAmt", "Discount_Key",   "checkOutAmtArea", "selectedProduct"};
    // isEnabled() is also false when a parent widget is disabled, so this holds whether a control
    // was switched off itself or through its container.
    for (const char *name : controls)
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
    const QString grey = child<QPushButton>(w, "saleReturn")->styleSheet();
    QVERIFY(grey.contains(greyPicture));
    QVERIFY(grey.contains(greyGround));
    QVERIFY(child<QWidget>(w, "checkOutAmtArea")->styleSheet().contains(QStringLiteral("#eee")));
    // the buttons that need no account book stay usable
    QVERIFY(child<QPushButton>(w, "addClient")->isEnabled());

    w->enableSaleFunctions();
    for (const char *name : controls)
        QVERIFY2(child<QWidget>(w, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(w, "saleReturn")
                ->styleSheet()
                .contains(QStringLiteral("returnGoods.png")));
    QVERIFY(child<QPushButton>(w, "printLast")->styleSheet().contains(QStringLiteral("#23c499")));
    QVERIFY(child<QWidget>(w, "checkOutAmtArea")->styleSheet().contains(QStringLiteral("#f1495b")));
}

void TestSaleFrame::deleteButtonLooks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("ground");
    QTest::addColumn<QString>("hover");
    QTest::newRow("single store") << "0"
                                  << "#4fa4ea"
                                  << "#327cc9";
    QTest::newRow("chain") << "1"
                           << "#23c499"
                           << "#239499";
}

// The grey look is the same in both editions and is compared as a whole, before enabling and again
// after disabling, so nothing of the coloured look may remain. The hover colour is only searched
// for in the style sheet's text.
void TestSaleFrame::deleteButtonLooks()
{
    QFETCH(QString, edition);
    QFETCH(QString, ground);
    QFETCH(QString, hover);
    logIn(edition);
    Sale *w = open();
    auto *b = child<QPushButton>(w, "deleteSelectBtn");
    QVERIFY(!b->isEnabled());
    const QString greyed = QStringLiteral("background: #ccc;color:#fff;border-radius: 3px;"
                                          "padding-left: 10px;padding-right: 10px;font-size:14px;");
    QCOMPARE(b->styleSheet(), greyed);
    SaleProbe::linesPanel(w)->setDeleteButtonEnabled(true);
    QVERIFY(b->isEnabled());
    QVERIFY(b->styleSheet().contains(ground));
    QVERIFY(b->styleSheet().contains(hover));
    SaleProbe::linesPanel(w)->setDeleteButtonEnabled(false);
    QVERIFY(!b->isEnabled());
    QCOMPARE(b->styleSheet(), greyed);
}

// The longer name breaks after 14 characters, leaving 11 on the second line, while 20 characters
// stay on one line. The rows do not fix where between 20 and 25 the break begins.
void TestSaleFrame::merchantName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString twenty = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    const QString twentyFive = twenty + QStringLiteral("甲乙丙丁戊");
    QTest::newRow("20 characters") << twenty << twenty;
    QTest::newRow("25 characters")
        << twentyFive << twentyFive.left(14) + QLatin1Char('\n') + twentyFive.mid(14);
}

void TestSaleFrame::merchantName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    logIn(QStringLiteral("0"));
    // The name goes into the session after the login and before the window opens, since the
    // caption is checked with no refresh in between.
    Session::current().login().ContactName = name;
    Sale *w = open();
    QCOMPARE(child<QPushButton>(w, "pbCompanyName")->text(), shown);
}

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestSaleFrame)
#include "tst_saleframe.moc"
