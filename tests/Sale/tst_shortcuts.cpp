// The shortcut keys of the sale screen: the table read from its CustomKey rows, the
// defaults written when the rows are missing or damaged, a key changed in the settings
// working at once, every one of the 22 keys reaching its action, the actions refused
// while the account book is closed, the fixed keys (Up and Down round the lines, Tab),
// the checkout key's caption and the drop-down menu.

#include "salewindow.h"

#include "Checkout/checkout.h"
#include "Lines/saleeditproduct.h"
#include "Print/print.h"
#include "Sale/LockScreen.h"
#include "ScriptedPrompter.h"
#include "Setting/shortcutkeys.h"
#include "Shift/usershift.h"
#include "Widgets/billreductionrow.h"

#include "HttpClient.h"
#include "Session.h"
#include "os/Restart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace salewindow;
using Key = Shortcut;

namespace {

// Rows 0, 1 and 2 give the tests a first, a middle and a last line: enough to see a wrap at either
// end and to tell the current line from its neighbours.
const QList<Line> kThreeLines{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                               QStringLiteral("乐事薯片原味70g"), 7.5, 1},
                              {QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                               QStringLiteral("白猫洗洁精1.5kg"), 12.8, 1},
                              {QStringLiteral("P0014"), QStringLiteral("6902018070409"),
                               QStringLiteral("康师傅矿物质水"), 5.5, 1}};

// Read from the session at each call, because init() logs in anew before each test. It gives the
// ID under which the CustomKey rows are kept, so it needs logIn() to have run.
QString contactId()
{
    return Session::current().login().ContactId;
}

// The value column is the action number and content the key's text. Sorting by value makes the
// list comparable with defaultRows() whatever order the rows were inserted in.
QList<QPair<int, QString>> customKeyRows()
{
    SysDataDBHelper db;
    QList<QPair<int, QString>> rows;
    for (const auto &r : db.query(QStringLiteral("select value, content from z_ProductState where "
                                                 "ID = ? and name = 'CustomKey' order by value"),
                                  {contactId()}))
        rows.append({r.value(QStringLiteral("value")).toInt(), r.value(QStringLiteral("content"))});
    return rows;
}

// Replaces the stored table as a whole: the old rows go first, so an empty list leaves none, as on
// a first start. The numbers are written as given, also doubled or out of range, which the damage
// cases rely on. A QVERIFY that fails in here returns from this helper only.
void writeRows(const QList<QPair<int, QString>> &rows)
{
    SysDataDBHelper db;
    db.exeSQL(QStringLiteral("delete from z_ProductState where ID = ? and name = 'CustomKey'"),
              {contactId()});
    for (const auto &r : rows)
        QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                         "values (?, 'CustomKey', ?, ?)"),
                          {contactId(), r.first, r.second}));
}

// The rows expected in the database for an untouched table. The action number is the key's
// position in defaults(), so the order of that list is part of the stored format: position 0 gives
// (0, "name:F2/modifier:0/key:16777265").
QList<QPair<int, QString>> defaultRows()
{
    QList<QPair<int, QString>> rows;
    const auto keys = ShortcutTable::defaults();
    for (int n = 0; n < keys.size(); ++n)
        rows.append({n, ShortcutKeys::content(keys.at(n))});
    return rows;
}

} // namespace

// QObject has to be the first base, as moc demands of a class with several. QtTest runs the
// private slots in order and pairs each test with the _data slot of the same name; init() and
// cleanup() run round every data row, so no row sees the window of the one before. press() is no
// slot, or it would be taken for a test.
class TestShortcuts : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedContent_data();
    void storedContent();
    void matching();
    void storedTableRead();
    void defaultsWhenRowsAreMissingOrDamaged_data();
    void defaultsWhenRowsAreMissingOrDamaged();
    void changedKeyWorksAtOnce();
    void everyKeyReachesItsAction_data();
    void everyKeyReachesItsAction();
    void refusedWhileTheBookIsClosed_data();
    void refusedWhileTheBookIsClosed();
    void deleteLeavesTheMemberField();
    void twoEntriesOnOneKeyBothRun();
    void upAndDownGoRoundTheLines_data();
    void upAndDownGoRoundTheLines();
    void tabBetweenTableAndInputs();
    void enterMovesOn();
    void checkoutKeyCaption_data();
    void checkoutKeyCaption();
    void dropDownMenu();

private:
    void press(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
};

void TestShortcuts::initTestCase()
{
    // The handler does nothing with its arguments. It is set once, ahead of the first init().
    Restart::setHandler([](const QStringList &) {});
}

// The sale window is not opened here: several tests must first write rows or change the key table,
// since openActive() is where the stored table is read.
void TestShortcuts::init()
{
    setUp();
    logIn();
}

// QtTest calls this after a failed test too, so the next row still starts afresh.
void TestShortcuts::cleanup()
{
    tearDown();
}

// Focus is set first because many checks ask where it went afterwards. keyClick() delivers the
// press and release before it returns, so the effects can be checked at once. The key is a plain
// int since stored keys are kept that way.
void TestShortcuts::press(QWidget *target, int key, Qt::KeyboardModifiers mods)
{
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), mods);
}

// In the unreadable rows the last three columns are fillers; the test returns before comparing
// them.
void TestShortcuts::storedContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("key");
    QTest::newRow("F2") << "name:F2/modifier:0/key:16777265" << true << "F2" << 0 << 16777265;
    QTest::newRow("Ctrl+L") << "name:Ctrl+L/modifier:67108864/key:76" << true << "Ctrl+L"
                            << 67108864 << 76;
    // A cleared key is a readable value of its own, not damage: it must parse, or one cleared
    // action would cost the user the whole table.
    QTest::newRow("cleared") << "name:NULL/modifier:0/key:0" << true << "NULL" << 0 << 0;
    // The slash is both the separator and part of this name. Cutting at the first slash would give
    // the name "Ctrl+"; the right cut is the one in front of "modifier:".
    QTest::newRow("a name with a slash")
        << "name:Ctrl+//modifier:67108864/key:47" << true << "Ctrl+/" << 67108864 << 47;
    QTest::newRow("no key") << "name:F2/modifier:0" << false << "" << 0 << 0;
    QTest::newRow("key not a number") << "name:F2/modifier:0/key:F2" << false << "" << 0 << 0;
    QTest::newRow("empty") << "" << false << "" << 0 << 0;
}

void TestShortcuts::storedContent()
{
    QFETCH(QString, content);
    QFETCH(bool, readable);
    QFETCH(QString, name);
    QFETCH(int, modifier);
    QFETCH(int, key);
    Key k;
    QCOMPARE(ShortcutKeys::parse(content, &k), readable);
    if (!readable)
        return;
    QCOMPARE(k.name, name);
    QCOMPARE(k.modifier, modifier);
    QCOMPARE(k.key, key);
    // Writing the parsed key must give back the very text it came from, so reading and saving
    // leaves a row unchanged.
    QCOMPARE(ShortcutKeys::content(k), content);
}

void TestShortcuts::matching()
{
    // A fresh table holds the defaults, where action 5 is Delete and action 6 is Ctrl+Delete. The
    // result is a list because several actions may share a key.
    ShortcutTable table;
    QCOMPARE(ShortcutKeys::matching(table, Qt::Key_Delete, Qt::NoModifier), QList<int>{5});
    QCOMPARE(ShortcutKeys::matching(table, Qt::Key_Delete, Qt::ControlModifier), QList<int>{6});
    // The Delete of the number block is Delete.
    QCOMPARE(ShortcutKeys::matching(table, Qt::Key_Delete, Qt::KeypadModifier), QList<int>{5});
    QCOMPARE(ShortcutKeys::matching(table, Qt::Key_L, Qt::NoModifier), QList<int>{});
    // Modifiers must agree exactly, the number block's aside: Ctrl+Shift+L is not the Ctrl+L of
    // action 20, and neither is L alone.
    QCOMPARE(ShortcutKeys::matching(table, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier),
             QList<int>{});
    // A cleared action holds key 0 and modifier 0, which compared plainly would equal an event
    // with key 0 and no modifier. It must match nothing.
    table.setKey(20, Key{0, 0, QStringLiteral("NULL")});
    QCOMPARE(ShortcutKeys::matching(table, 0, Qt::NoModifier), QList<int>{});
}

void TestShortcuts::storedTableRead()
{
    // Two of the rows are changed and the others stay at their defaults, so the test sees both
    // that stored keys are taken over and that they land on the right action.
    auto rows = defaultRows();
    rows[16].second = QStringLiteral("name:Ctrl+G/modifier:67108864/key:71");
    rows[9].second = QStringLiteral("name:F10/modifier:0/key:16777273");
    writeRows(rows);
    openActive();
    QCOMPARE(ShortcutTable::current().key(16),
             (Key{int(Qt::ControlModifier), Qt::Key_G, QStringLiteral("Ctrl+G")}));
    QCOMPARE(ShortcutTable::current().key(9), (Key{0, Qt::Key_F10, QStringLiteral("F10")}));
    QCOMPARE(ShortcutTable::current().key(0), ShortcutTable::defaults().at(0));
    // Action 9 is the checkout key, so its caption must show the stored F10 as soon as the window
    // is open.
    QCOMPARE(textOf(sale.get(), "checkoutKey"), QStringLiteral("(F10)"));
    // A complete, readable table is only read: opening the window must not write the defaults over
    // it.
    QCOMPARE(customKeyRows(), rows);
}

void TestShortcuts::defaultsWhenRowsAreMissingOrDamaged_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("first start") << 0;
    QTest::newRow("one row short") << 1;
    QTest::newRow("an unreadable row") << 2;
    QTest::newRow("one action twice") << 3;
    QTest::newRow("an action out of range") << 4;
}

void TestShortcuts::defaultsWhenRowsAreMissingOrDamaged()
{
    // The number picks a case of the switch below; each breaks the stored table in one way only.
    QFETCH(int, damage);
    auto rows = defaultRows();
    // A good key that differs from the default, in a row that cases 1 to 4 leave intact. When
    // action 3 still comes out as the default, the whole table was dropped and not just the bad
    // row.
    rows[3].second = QStringLiteral("name:Ctrl+G/modifier:67108864/key:71");
    switch (damage) {
    case 0:
        rows.clear();
        break;
    case 1:
        rows.removeLast();
        break;
    case 2:
        // The text stops after the name, so it has neither modifier nor key and cannot be parsed.
        rows[7].second = QStringLiteral("name:Ctrl+K");
        break;
    case 3:
        // There are still 22 rows, but action 7 comes twice and action 8 is missing; counting the
        // rows would not notice.
        rows[8].first = 7;
        break;
    case 4:
        // Actions run from 0 to 21, so 22 is the first number past the end. The row count is right
        // here too.
        rows[8].first = 22;
        break;
    }
    writeRows(rows);
    // The table in memory is moved off its defaults before the window opens. Without this, a start
    // that ignored the bad rows and left the table alone would pass as well.
    ShortcutTable::current().setKey(3, Key{0, Qt::Key_F11, QStringLiteral("F11")});
    openActive();
    QCOMPARE(ShortcutTable::current().keys(), ShortcutTable::defaults());
    QCOMPARE(customKeyRows(), defaultRows());
    // defaultRows() builds its text with content(), so it would follow a change of format. This
    // literal pins the stored text itself.
    QCOMPARE(customKeyRows().first().second, QStringLiteral("name:F2/modifier:0/key:16777265"));
}

void TestShortcuts::changedKeyWorksAtOnce()
{
    openActive();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    // Set after the window is open, so the new key can work only if the window looks the table up
    // at each key press. F9 is the default of action 17.
    ShortcutTable::current().setKey(17, Key{0, Qt::Key_F10, QStringLiteral("F10")});
    press(scan, Qt::Key_F9);
    // The old key must be dead before the new one is tried, or the prompt found below could have
    // come from F9.
    QVERIFY(prompter->records().isEmpty());
    press(scan, Qt::Key_F10);
    QCOMPARE(prompter->last().text, QStringLiteral("您还没有挂单"));
}

void TestShortcuts::everyKeyReachesItsAction_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("start"); // the input the key is pressed in
    // True where the action needs lines on the bill; the test then also makes row 1 the current
    // line.
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<QString>("outcome"); // what the test looks for
    // Pressed in the member field, because starting in scanBarcode would find the focus there even
    // if the key did nothing.
    QTest::newRow("0 F2") << 0 << "scanClient" << false << "focus scanBarcode";
    QTest::newRow("1 Ctrl+H") << 1 << "scanBarcode" << false << "focus scanClient";
    QTest::newRow("2 Ctrl+W") << 2 << "scanBarcode" << false << "focus noCodeCash";
    QTest::newRow("3 Ctrl+S") << 3 << "scanBarcode" << true << "edit 1";
    QTest::newRow("4 Ctrl+E") << 4 << "scanBarcode" << true << "edit 2";
    QTest::newRow("5 Delete") << 5 << "scanBarcode" << true << "lines 2";
    QTest::newRow("6 Ctrl+Delete") << 6 << "scanBarcode" << true << "lines 0";
    QTest::newRow("7 Ctrl+K") << 7 << "scanBarcode" << false << "discount 0";
    QTest::newRow("8 Ctrl+Y") << 8 << "scanBarcode" << false << "discount 1";
    QTest::newRow("9 Space") << 9 << "scanBarcode" << true << "checkout";
    QTest::newRow("10 F1") << 10 << "scanBarcode" << false << "window ShortCutsForm";
    QTest::newRow("11 F3") << 11 << "scanBarcode" << false << "window AddClient";
    QTest::newRow("12 F4") << 12 << "scanBarcode" << false << "child queryproduct";
    QTest::newRow("13 F5") << 13 << "scanBarcode" << false << "window SaleReportForm";
    QTest::newRow("14 F6") << 14 << "scanBarcode" << false << "window GoodsNotices";
    QTest::newRow("15 F7") << 15 << "scanBarcode" << false << "window AddSaleReturnBySale";
    QTest::newRow("16 F8") << 16 << "scanBarcode" << true << "prompt 确定进行挂单操作吗？";
    QTest::newRow("17 F9") << 17 << "scanBarcode" << false << "prompt 您还没有挂单";
    // 18 (F12) reaches on_printLast_clicked, the reprint of the last sale, which comes with
    // its own part; it is among the keys refused while the account book is closed below.
    QTest::newRow("19 ESC") << 19 << "scanBarcode" << false << "handover";
    QTest::newRow("20 Ctrl+L") << 20 << "scanBarcode" << false << "locked";
    QTest::newRow("21 Ctrl+Q") << 21 << "scanBarcode" << false << "drawer";
}

void TestShortcuts::everyKeyReachesItsAction()
{
    QFETCH(int, action);
    QFETCH(QString, start);
    QFETCH(bool, withLines);
    QFETCH(QString, outcome);
    openActive();
    if (withLines) {
        putLines(sale.get(), kThreeLines);
        // The middle line is made current, so that an editor opened on the first or last line
        // would show up as row 0 or 2.
        sale->findChild<QTableView *>(QStringLiteral("selectedProduct"))
            ->setCurrentIndex(SaleProbe::tableModel(sale)->index(1, 0));
    }
    // The answer must be ready before the key is pressed, since press() returns only once the key
    // has been handled. Keys that ask nothing leave it unused.
    prompter->answer(0);
    // Taken from the live table and not from the row's name, so the test follows the defaults if a
    // key moves; the names in the data are labels only.
    const Key key = ShortcutTable::current().key(action);
    // The reduction field shows the other mode first, so that the key's mode is seen.
    if (action == 7)
        QTest::mouseClick(child<QPushButton>(sale.get(), "billDiscount"), Qt::LeftButton);
    // The temporary from toLatin1() lives until the whole call ends, so the pointer is good for as
    // long as child() uses it.
    press(child<QWidget>(sale.get(), start.toLatin1().constData()), key.key,
          Qt::KeyboardModifiers(key.modifier));

    // The second section call has no end, so the argument keeps any further spaces: "window
    // AddClient" gives "window" and "AddClient".
    const QString what = outcome.section(QLatin1Char(' '), 0, 0);
    const QString arg = outcome.section(QLatin1Char(' '), 1);
    if (what == QLatin1String("focus")) {
        QCOMPARE(QApplication::focusWidget()->objectName(), arg);
    } else if (what == QLatin1String("edit")) {
        // The line editor opens on the current line with the field the key asks for.
        auto *editor = sale->findChild<SaleEditProduct *>();
        QVERIFY(editor);
        QCOMPARE(editor->rules().line().row, 1);
        QCOMPARE(editor->rules().line().firstField, arg.toInt());
    } else if (what == QLatin1String("lines")) {
        QCOMPARE(sale->saleController().order().bill().rows(), arg.toInt());
    } else if (what == QLatin1String("discount")) {
        // The field opens in the key's mode; the bill takes that mode with what is typed.
        auto *row = sale->findChild<BillReductionRow *>();
        QVERIFY(row);
        // Read before anything is typed: this is the field's mode, while the order's
        // billDiscountType is looked at after the 5 goes in.
        QCOMPARE(int(row->mode()), arg.toInt());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("discountRateOrAmt"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QCOMPARE(sale->saleController().order().billDiscountType, arg.toInt());
    } else if (what == QLatin1String("checkout")) {
        QVERIFY(sale->findChild<Checkout *>());
    } else if (what == QLatin1String("window")) {
        // Over the sale window, shown, with nothing said.
        auto *window = sale->findChild<QWidget *>(arg);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), sale.get());
        QVERIFY(prompter->records().isEmpty());
    } else if (what == QLatin1String("locked")) {
        auto *lock = sale->findChild<LockScreen *>();
        QVERIFY(lock && lock->isVisible());
        QVERIFY(SaleProbe::isLockScreen(sale));
        // This asks the sale window for its own focus child, which does not depend on the window
        // being the active one, unlike QApplication::focusWidget().
        QCOMPARE(sale->focusWidget()->objectName(), QStringLiteral("lockPassword"));
    } else if (what == QLatin1String("child")) {
        QVERIFY(sale->findChild<QWidget *>(arg));
    } else if (what == QLatin1String("prompt")) {
        QVERIFY(prompter->saw(arg));
    } else if (what == QLatin1String("handover")) {
        auto *shift = sale->findChild<UserShift *>();
        QVERIFY(shift);
        QVERIFY(shift->isVisible());
        // The focus must be on the shift window itself and not on an input inside it.
        QCOMPARE(QApplication::focusWidget(), shift);
    } else if (what == QLatin1String("drawer")) {
        auto *print = sale->findChild<Print *>();
        QVERIFY(print);
        // Exactly one run: a key handled twice would fail here.
        QCOMPARE(print->runs().size(), 1);
        QCOMPARE(print->runs().first().mode, 2);
    }
}

void TestShortcuts::refusedWhileTheBookIsClosed_data()
{
    QTest::addColumn<int>("action");
    // The six actions of the default table that need an open account book. Each row is named after
    // its key.
    for (int action : {9, 15, 16, 17, 18, 19})
        QTest::newRow(qPrintable(ShortcutTable::defaults().at(action).name)) << action;
}

void TestShortcuts::refusedWhileTheBookIsClosed()
{
    QFETCH(int, action);
    openActive();
    // With lines on the bill, checkout and F8 have something to act on, so that an empty bill
    // cannot be the reason nothing happens.
    putLines(sale.get(), kThreeLines);
    // Changed after the window has opened, so the state has to be looked at when the key comes and
    // not once at the start.
    Session::current().login().SOBState = QStringLiteral("0");
    const Key key = ShortcutTable::current().key(action);
    press(child<QLineEdit>(sale.get(), "scanBarcode"), key.key,
          Qt::KeyboardModifiers(key.modifier));
    QVERIFY(prompter->records().isEmpty());
    QVERIFY(!sale->findChild<Checkout *>());
    // The requests cover the whole test, so opening the window and putting the lines must send
    // none either.
    QVERIFY(fx->office().requests().isEmpty());
}

void TestShortcuts::deleteLeavesTheMemberField()
{
    openActive();
    putLines(sale.get(), kThreeLines);
    sale->findChild<QTableView *>(QStringLiteral("selectedProduct"))
        ->setCurrentIndex(SaleProbe::tableModel(sale)->index(0, 0));
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8001"));
    // setText() leaves the cursor at the end, where Delete has nothing to remove. From position 0
    // it takes the 8 and leaves "001", which shows that the field and not the bill got the key.
    member->setCursorPosition(0);
    press(member, Qt::Key_Delete);
    QCOMPARE(sale->saleController().order().bill().rows(), 3);
    QCOMPARE(member->text(), QStringLiteral("001"));

    // An empty row below the lines is no line either.
    sale->findChild<QTableView *>(QStringLiteral("selectedProduct"))
        ->setCurrentIndex(SaleProbe::tableModel(sale)->index(5, 0));
    // The current row is 5 while the lines end at row 2. The key is pressed in the scan line,
    // where Delete does remove a real line, so only the blank row can hold it back.
    press(child<QLineEdit>(sale.get(), "scanBarcode"), Qt::Key_Delete);
    QCOMPARE(sale->saleController().order().bill().rows(), 3);
}

void TestShortcuts::twoEntriesOnOneKeyBothRun()
{
    openActive();
    // Action 20 gives up Ctrl+L and shares F3 with action 11. Setting a key that is already taken
    // is allowed, and neither action loses it.
    ShortcutTable::current().setKey(20, ShortcutTable::current().key(11));
    press(child<QLineEdit>(sale.get(), "scanBarcode"), Qt::Key_F3);
    // The new-member window, then the lock over it.
    QVERIFY(sale->findChild<QWidget *>(QStringLiteral("AddClient")));
    QVERIFY(sale->findChild<LockScreen *>());
}

void TestShortcuts::upAndDownGoRoundTheLines_data()
{
    // The lines are rows 0 to 2, and the wrap turns at the last line, not at the table's last row.
    // Without a current line Down enters at the first line while Up stays out.
    QTest::addColumn<int>("from"); // -1: no current line
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("tableFocused");
    QTest::addColumn<int>("to");
    QTest::newRow("up from the first") << 0 << int(Qt::Key_Up) << false << 2;
    QTest::newRow("up") << 2 << int(Qt::Key_Up) << false << 1;
    QTest::newRow("up without a line") << -1 << int(Qt::Key_Up) << false << -1;
    QTest::newRow("down from the last") << 2 << int(Qt::Key_Down) << false << 0;
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << false << 1;
    QTest::newRow("down without a line") << -1 << int(Qt::Key_Down) << false << 0;
    // Row 6 lies below the lines. Down goes to the first line from there and not on to row 7.
    QTest::newRow("down from a blank row") << 6 << int(Qt::Key_Down) << false << 0;
    // The table moves its own cursor: the screen leaves it alone.
    QTest::newRow("down in the table") << 2 << int(Qt::Key_Down) << true << 3;
}

void TestShortcuts::upAndDownGoRoundTheLines()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(bool, tableFocused);
    QFETCH(int, to);
    openActive();
    putLines(sale.get(), kThreeLines);
    auto *view = sale->findChild<QTableView *>(QStringLiteral("selectedProduct"));
    // An invalid index clears the current line, and its row() is -1, so the same comparison below
    // serves the case without a line.
    view->setCurrentIndex(from < 0 ? QModelIndex() : SaleProbe::tableModel(sale)->index(from, 0));
    // The cast gives the conditional one type; a QTableView pointer and a QLineEdit pointer have
    // none in common.
    QWidget *target =
        tableFocused ? static_cast<QWidget *>(view) : child<QLineEdit>(sale.get(), "scanBarcode");
    press(target, key);
    QCOMPARE(view->currentIndex().row(), to);
    if (to >= 0)
        QCOMPARE(view->currentIndex().column(), 0);
}

void TestShortcuts::tabBetweenTableAndInputs()
{
    openActive();
    auto *view = sale->findChild<QTableView *>(QStringLiteral("selectedProduct"));
    // Tab from the table goes to the scan line, and from the reduction field back to the table.
    press(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
    press(child<QLineEdit>(sale.get(), "discountRateOrAmt"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
}

// A reduction confirmed with Return hands the keys to the scan line (the settle button
// takes none), as an empty no-code field does.
void TestShortcuts::enterMovesOn()
{
    openActive();
    press(child<QLineEdit>(sale.get(), "discountRateOrAmt"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
    // Key_Enter is the number block's key and Key_Return the main one; both must move on. press()
    // takes the focus off the scan line first, so this check does not live on the one before.
    press(child<QLineEdit>(sale.get(), "noCodeCash"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
}

void TestShortcuts::checkoutKeyCaption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The caption is the key's name in brackets, except for the stored "NULL", which is shown as a
    // word for none.
    QTest::newRow("default") << "空格键"
                             << "(空格键)";
    QTest::newRow("cleared") << "NULL"
                             << "(无)";
    QTest::newRow("changed") << "Ctrl+Enter"
                             << "(Ctrl+Enter)";
}

void TestShortcuts::checkoutKeyCaption()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    openActive();
    // Only the name is replaced; modifier and key stay, since the caption depends on the name
    // alone.
    Shortcut settle = ShortcutTable::current().key(9);
    settle.name = name;
    ShortcutTable::current().setKey(9, settle);
    // Called directly, so the test does not depend on whether setKey() itself leads to the slot.
    SaleProbe::slot_checkoutKeyChange(sale);
    auto *label = child<QLabel>(sale.get(), "checkoutKey");
    QCOMPARE(label->text(), caption);
    // The label is kept centred on x = 50 whatever its width: at a width of 60 it starts at 20.
    // Integer division rounds, so 61 also gives 20.
    QCOMPARE(label->x(), 50 - label->width() / 2);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
}

void TestShortcuts::dropDownMenu()
{
    // The key goes into the table and then into the rows as well. Opening the window reads the
    // rows, so a key set only in memory would be replaced by the stored one.
    ShortcutTable::current().setKey(
        21, Key{int(Qt::ControlModifier), Qt::Key_J, QStringLiteral("Ctrl+J")});
    auto rows = defaultRows();
    rows[21].second = ShortcutKeys::content(ShortcutTable::current().key(21));
    writeRows(rows);
    openActive();
    QTest::mouseClick(child<QPushButton>(sale.get(), "pbDropDown"), Qt::LeftButton);
    QMenu *menu = nullptr;
    // The popup is polled for while events run. The assignment inside the condition keeps the
    // pointer from the try that succeeded.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    const QList<QAction *> actions = menu->actions();
    // The separator counts as an action, so three entries and one separator make 4, and the
    // indexes below include it.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("锁屏"));
    QCOMPARE(actions.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("开钱箱"));
    QCOMPARE(actions.at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3)->text(), QStringLiteral("设置"));
    QCOMPARE(menu->width(), 170);

    const QString shots = QStringLiteral("/tmp/shots");
    // The picture is saved only where the directory already exists; the outcome of the test does
    // not depend on it.
    if (QDir(shots).exists())
        menu->grab().save(shots + QStringLiteral("/sale_menu.png"));

    // The entries are triggered directly, without a mouse. The drawer comes first, while the
    // window is not yet locked.
    actions.at(1)->trigger();
    actions.at(0)->trigger();
    // The QPointer turns null when the menu is destroyed. Closing must delete the menu and not
    // just hide it, or each click on the button would leave one behind; the wait allows for a
    // deletion put off to the event loop. The plain pointer must not be used after this.
    QPointer<QMenu> gone(menu);
    menu->close();
    QTRY_VERIFY(!gone);
    auto *print = sale->findChild<Print *>();
    QVERIFY(print);
    // One run in mode 2, the same outcome the drawer key has in everyKeyReachesItsAction().
    QCOMPARE(print->runs().size(), 1);
    QCOMPARE(print->runs().first().mode, 2);
    QVERIFY(sale->findChild<LockScreen *>());
    QVERIFY(SaleProbe::isLockScreen(sale));
}

// Supplies main() with the application object the widgets need. The .moc include must follow the
// class, because Q_OBJECT is used in a .cpp and its generated code needs the full definition.
QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
