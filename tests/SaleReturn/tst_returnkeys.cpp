// The return screen's keys and keypad: first on a bench (four inputs, their keypad
// buttons and a table of three lines over a return controller, no return screen), where
// every key's ask is seen as the one signal it gives; then on the return screen itself,
// opened from the sale screen, where the asks are done.

#include "ControllerProbe.h"
#include "returnwindow.h"

#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnkeys.h"
#include "SaleReturn/returntablemodel.h"
#include "Session.h"
#include "Widgets/keypadhost.h"
#include "Widgets/numberkeyboard.h"

#include <QApplication>
#include <QLabel>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

using namespace returnwindow;

namespace {

// Compared with what seen() counts, so it has to be the same text, character for character, as the
// refusal the keys show.
const QString kNoRight = QStringLiteral("对不起，您无权进行该操作");

// Makes a line that can be told apart by its id: "A" gives the bar code "69A" and a count of 1. No
// price is set, since the bench tests look at rows, keys and signals and not at sums.
Returns::ReturnLine productLine(const QString &id)
{
    Returns::ReturnLine l;
    l.productId = id;
    l.barCode = QStringLiteral("69") + id;
    l.productName = QStringLiteral("商品") + id;
    l.count = Quantity::fromText(QStringLiteral("1"));
    return l;
}

// A screen of the keys' own: the return screen's inputs and buttons by their names, and
// a table of three lines (rows 0 to 2) with seven blank rows below them.
class Bench : public QWidget
{
public:
    // The steps build on each other: the controller first, then its lines, then the table model
    // over its bill, and last the keys, which take pointers to widgets that must already exist.
    // `refuse` is the guard handed to the keys; when it returns true a change to the return is
    // turned down.
    explicit Bench(std::function<bool()> refuse)
    {
        resize(1024, 768);
        controller = new ReturnController(this);
        // The lines go straight into the bill through the probe, so no scan, server or price is
        // needed to get them there.
        for (const char *id : {"A", "B", "C"})
            ControllerProbe::order(*controller).bill().add(productLine(QLatin1String(id)));
        // Within the constructor `input` is this lambda and not the finder of the same name below.
        // The object name matters: the data rows name an input by it. The heights of 30 at steps
        // of 40 keep the inputs apart, so a mouse click lands on the one meant.
        auto input = [this](const char *name, int y) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QLatin1String(name));
            e->setGeometry(10, y, 200, 30);
            return e;
        };
        // Placed at x 215, just right of the inputs, which end at 210; a button given the same y
        // as its input stands beside it.
        auto button = [this](const char *name, int y) {
            auto *b = new QPushButton(this);
            b->setObjectName(QLatin1String(name));
            b->setGeometry(215, y, 35, 30);
            return b;
        };
        scan = input("scanBarcodeOrBillNo", 10);
        noCode = input("noCodeCash", 50);
        member = input("scanClient", 90);
        reduction = input("discountRateOrAmt", 130);
        table = new QTableView(this);
        table->setObjectName(QStringLiteral("selectedProduct"));
        table->setGeometry(300, 10, 600, 450);
        model = new ReturnTableModel(controller->order().bill(), this);
        // Ten rows in all, so rows 3 to 9 are blank. The tests that start from row 5 or 6 need
        // them to exist, or the index they ask for would be invalid.
        model->setFillerRows(10);
        table->setModel(model);
        // The braces are filled by position: four inputs, the table, then four buttons in the
        // order of their inputs. Two buttons swapped here would still compile and would open the
        // keypad for the wrong input.
        keys = new ReturnKeys(controller,
                              {scan, noCode, member, reduction, table,
                               button("ScanProductOrBill_Key", 10), button("NoCodeCash_Key", 50),
                               button("Client_Key", 90), button("Discount_Key", 130)},
                              std::move(refuse), this);
    }

    // Gives null for a name that is not a line edit's, such as the table's, so the data rows must
    // spell input names exactly.
    QLineEdit *input(const QString &name) const { return findChild<QLineEdit *>(name); }
    // Searched for at each call and not stored. It returns the first keypad found, so the tests
    // count on one keypad serving all four inputs.
    NumberKeyboard *keypad() const { return findChild<NumberKeyboard *>(); }

    // Plain pointers without ownership: the controller, widgets and model are children of the
    // bench and go with it, so nothing may keep them past the end of a test.
    ReturnController *controller;
    QLineEdit *scan;
    QLineEdit *noCode;
    QLineEdit *member;
    QLineEdit *reduction;
    QTableView *table;
    ReturnTableModel *model;
    ReturnKeys *keys;

protected:
    // Stands in for the return screen's own key handler: a key sent to the bench itself, or left
    // over by a child and passed up to it, goes on to the keys.
    void keyPressEvent(QKeyEvent *event) override { keys->screenKey(event); }
};

// Every signal of the keys, by name, counted.
class Asks
{
public:
    // The signals are found through the meta-object, so one added to ReturnKeys later is watched
    // without a change here. A spy records from the moment it is made: build this after the bench
    // is set up and before the key or click under test.
    explicit Asks(ReturnKeys *keys)
    {
        const QMetaObject &mo = ReturnKeys::staticMetaObject;
        // Starting at methodOffset() leaves out the signals inherited from QObject, such as
        // destroyed().
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            const QMetaMethod m = mo.method(i);
            // The entry goes by name alone, so two signals sharing a name would share an entry and
            // the later spy would replace the earlier.
            if (m.methodType() == QMetaMethod::Signal)
                spies[QString::fromLatin1(m.name())] = std::make_unique<QSignalSpy>(keys, m);
        }
    }
    // The names of the signals given, each as often as it was given.
    QStringList given() const
    {
        // Comparing the list with a single name proves two things at once: that the signal came
        // exactly once, and that no other came with it. The names are in alphabetical order, not
        // in order of time.
        QStringList names;
        for (const auto &s : spies) {
            for (int n = 0; n < s.second->count(); ++n)
                names << s.first;
        }
        return names;
    }
    // at() throws on a name that is no signal of the keys, so a misspelt name stops the test
    // instead of reading an empty spy.
    QSignalSpy &of(const QString &name) { return *spies.at(name); }

private:
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
};

// Keyboard focus belongs to the active window, so the checks on focusWidget() mean nothing until
// the window is active. A failed check in this helper marks the test as failed but returns from
// the helper alone.
void activate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Waits for the focus instead of assuming it, as the window system may grant it a little later.
// The neutral reason keeps this from passing for a Tab or a mouse press.
void giveFocus(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->hasFocus());
}

QLineEdit *entry(NumberKeyboard *keypad)
{
    return keypad->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit"));
}

QString title(NumberKeyboard *keypad)
{
    return keypad->findChild<QLabel *>(QStringLiteral("numberKeyBoardTitle"))->text();
}

// Goes through the keypad's own button, so the entry reaches the input by the path a cashier's
// press takes.
void confirm(NumberKeyboard *keypad)
{
    QTest::mouseClick(keypad->findChild<QPushButton *>(QStringLiteral("Number_confirm")),
                      Qt::LeftButton);
}

} // namespace

// QObject has to stay the first base, as moc requires it; ReturnWindow adds the set-up and the
// helpers for the real screen.
class TestReturnKeys : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row as well as each test, so a row does
    // not start on the window of the row before.
    void init() { start(); }
    void cleanup() { finish(); }

    // on the bench
    void keypadButtonsOpenForTheirInput_data();
    void keypadButtonsOpenForTheirInput();
    void aPressOnTheReductionReadsItsMode_data();
    void aPressOnTheReductionReadsItsMode();
    void screenKeys_data();
    void screenKeys();
    void inputKeys_data();
    void inputKeys();
    void whileTheSaveIsUnsure_data();
    void whileTheSaveIsUnsure();
    void aKeypadEntryIsDroppedWhileTheSaveIsUnsure();
    void reductionRefusedOnceWithoutTheRight();

    // on the return screen
    void keysOnTheScreen();
    void keypadOnTheScreen();
};

// Each row sets a mode, names a button and says what must come of it. The reduction rows expect no
// signal: their entry lands in the input and the keys ask for nothing more.
void TestReturnKeys::keypadButtonsOpenForTheirInput_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("relate");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept"); // of "1234567.125" typed on the keypad
    QTest::addColumn<QString>("ask");  // given once the entry is the input's; empty: none
    // Long on purpose: seven whole places and three decimals go over the limits of the number
    // inputs, while the scan and member inputs keep the text whole.
    const QString typed = QStringLiteral("1234567.125");
    QTest::newRow("scan, against a sale") << "ScanProductOrBill_Key" << true << 0 << "扫描销售单"
                                          << "scanBarcodeOrBillNo" << typed << "scanEntered";
    QTest::newRow("scan, without a sale") << "ScanProductOrBill_Key" << false << 0 << "扫描商品"
                                          << "scanBarcodeOrBillNo" << typed << "scanEntered";
    // Money: six whole places, two decimals.
    QTest::newRow("no-code price") << "NoCodeCash_Key" << false << 0 << "无码退货"
                                   << "noCodeCash"
                                   << "123456.12"
                                   << "noCodeEntered";
    QTest::newRow("member") << "Client_Key" << true << 0 << "扫描会员"
                            << "scanClient" << typed << "memberEntered";
    // A rate: four whole places and the shop's three count decimals.
    QTest::newRow("reduction by rate") << "Discount_Key" << true << 0 << "折扣"
                                       << "discountRateOrAmt"
                                       << "1234.125" << QString();
    // An amount of nine whole places; the button keeps its caption.
    QTest::newRow("reduction by amount") << "Discount_Key" << true << 1 << "折扣"
                                         << "discountRateOrAmt"
                                         << "1234567.12" << QString();
}

void TestReturnKeys::keypadButtonsOpenForTheirInput()
{
    QFETCH(QString, button);
    QFETCH(bool, relate);
    QFETCH(int, byAmount);
    QFETCH(QString, title);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(QString, ask);
    Bench bench([] { return false; });
    bench.controller->changeMode(relate);
    bench.controller->setReductionByAmount(byAmount);
    activate(&bench);
    // Made after the mode changes and the activation, so that what is counted comes from the click
    // and the confirm.
    Asks asks(bench.keys);

    QTest::mouseClick(bench.findChild<QPushButton *>(button), Qt::LeftButton);
    NumberKeyboard *keypad = bench.keypad();
    QVERIFY(keypad->isVisible());
    // The local `title` fetched above hides the helper, hence the leading colons.
    QCOMPARE(::title(keypad), title);
    // Typed key by key, so a digit over the limit is dropped and the next key is still tried. For
    // the no-code price: 123456 is taken, 7 is dropped, the point and 12 are taken, 5 is dropped,
    // which leaves 123456.12.
    QTest::keyClicks(entry(keypad), QStringLiteral("1234567.125"));
    QCOMPARE(entry(keypad)->text(), kept);
    confirm(keypad);
    QCOMPARE(bench.input(input)->text(), kept);
    QCOMPARE(asks.given(), ask.isEmpty() ? QStringList() : QStringList{ask});

    // Offline the button does nothing.
    HttpClient::setForcedConnection(0);
    QTest::mouseClick(bench.findChild<QPushButton *>(button), Qt::LeftButton);
    // Holds when the confirm has closed the keypad and this second click has not opened it again.
    QVERIFY(!keypad->isVisible());
}

void TestReturnKeys::aPressOnTheReductionReadsItsMode_data()
{
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<QString>("title");
    QTest::newRow("rate") << 0 << "折扣";
    // A press on the input names the amount mode in the title, while the button in the test above
    // shows 折扣 in both modes.
    QTest::newRow("amount") << 1 << "减退";
}

void TestReturnKeys::aPressOnTheReductionReadsItsMode()
{
    QFETCH(int, byAmount);
    QFETCH(QString, title);
    // Set before the press on the input itself; the tests that go through a keypad button do
    // without it.
    TillPreferences::current().setKeypadSwitch(1);
    Bench bench([] { return false; });
    bench.controller->setReductionByAmount(byAmount);
    activate(&bench);
    QTest::mouseClick(bench.reduction, Qt::LeftButton);
    QVERIFY(bench.keypad()->isVisible());
    QCOMPARE(::title(bench.keypad()), title);
    // The title alone would not show where the entry will go, so the keypad's target is checked
    // too.
    QCOMPARE(bench.keys->keypadHost()->target(), bench.reduction);
}

void TestReturnKeys::screenKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("relate");
    QTest::addColumn<QString>("focus"); // the input given the keys; empty: the table keeps them
    QTest::addColumn<QString>("ask");   // empty: none
    // The columns are int, and QFETCH needs exactly the type of the column, so keys and modifiers
    // are stored as numbers and turned back into Qt's types in the test.
    const int ctrl = Qt::ControlModifier;
    const int none = Qt::NoModifier;
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << true << "scanClient" << QString();
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << false << "noCodeCash" << QString();
    QTest::newRow("F2") << int(Qt::Key_F2) << none << true << "scanBarcodeOrBillNo" << QString();
    // The same letters as the shortcuts but without Ctrl: nothing may be asked and the focus may
    // not move.
    QTest::newRow("H alone") << int(Qt::Key_H) << none << true << QString() << QString();
    QTest::newRow("S alone") << int(Qt::Key_S) << none << true << QString() << QString();
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << true << QString() << "editLine";
    QTest::newRow("Space") << int(Qt::Key_Space) << none << true << QString() << "settle";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << true << QString() << "leave";
    QTest::newRow("F1 against a sale")
        << int(Qt::Key_F1) << none << true << QString() << "freeMode";
    // F1 asks for the mode the return is not in. The bench does not carry out the ask, so each
    // direction has a row of its own.
    QTest::newRow("F1 without a sale")
        << int(Qt::Key_F1) << none << false << QString() << "relateMode";
}

void TestReturnKeys::screenKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, relate);
    QFETCH(QString, focus);
    QFETCH(QString, ask);
    Bench bench([] { return false; });
    bench.controller->changeMode(relate);
    activate(&bench);
    // The table starts with the focus, so a key that moves it to an input can be told from one
    // that leaves it alone.
    giveFocus(bench.table);
    Asks asks(bench.keys);

    // Sent to the bench and not to the focused table, so it arrives at screenKey() directly.
    QTest::keyClick(&bench, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(asks.given(), ask.isEmpty() ? QStringList() : QStringList{ask});
    // The cast gives both branches one pointer type; a table pointer and a line edit pointer have
    // none in common by themselves.
    QWidget *expected = focus.isEmpty() ? static_cast<QWidget *>(bench.table) : bench.input(focus);
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestReturnKeys::inputKeys_data()
{
    QTest::addColumn<QString>("at"); // the widget with the keys
    QTest::addColumn<int>("row");    // the current row before; -1: none
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // in the widget with the keys, when an input
    QTest::addColumn<QString>("ask");  // empty: none
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<QString>("focusAfter");
    const int ctrl = Qt::ControlModifier;
    const int none = Qt::NoModifier;
    const QString scan = QStringLiteral("scanBarcodeOrBillNo");
    const QString table = QStringLiteral("selectedProduct");
    // The row after is still 1, because the bench only hears the ask and removes nothing.
    QTest::newRow("Delete on a line")
        << scan << 1 << int(Qt::Key_Delete) << none << QString() << "removeLine" << 1 << scan;
    QTest::newRow("Delete on a blank row")
        << scan << 5 << int(Qt::Key_Delete) << none << QString() << QString() << 5 << scan;
    QTest::newRow("Delete on no line")
        << scan << -1 << int(Qt::Key_Delete) << none << QString() << QString() << -1 << scan;
    QTest::newRow("Ctrl+Delete") << scan << 0 << int(Qt::Key_Delete) << ctrl << QString()
                                 << "emptyLines" << 0 << scan;
    // Three lines: the arrows go round them.
    QTest::newRow("Up from the first line")
        << scan << 0 << int(Qt::Key_Up) << none << QString() << QString() << 2 << scan;
    // Row 3 is there but blank, so Down from row 2 goes to row 0 and not on to row 3.
    QTest::newRow("Down from the last line")
        << scan << 2 << int(Qt::Key_Down) << none << QString() << QString() << 0 << scan;
    QTest::newRow("Down from the first line")
        << scan << 0 << int(Qt::Key_Down) << none << QString() << QString() << 1 << scan;
    // From a blank row Up goes to the last real line: from row 6 straight to row 2, not to row 5.
    QTest::newRow("Up from a blank row")
        << scan << 6 << int(Qt::Key_Up) << none << QString() << QString() << 2 << scan;
    QTest::newRow("Down from no line")
        << scan << -1 << int(Qt::Key_Down) << none << QString() << QString() << 0 << scan;
    QTest::newRow("Tab from the lines")
        << table << 1 << int(Qt::Key_Tab) << none << QString() << QString() << 1 << scan;
    QTest::newRow("Enter on an empty no-code price")
        << "noCodeCash" << 0 << int(Qt::Key_Return) << none << QString() << QString() << 0 << scan;
    // With a price typed, the keys ask nothing and the focus stays, unlike the empty price above.
    // On the return screen the same Enter adds a line, which keysOnTheScreen() checks.
    QTest::newRow("Enter on a no-code price typed")
        << "noCodeCash" << 0 << int(Qt::Key_Enter) << none << "5" << QString() << 0 << "noCodeCash";
    // The space is typed nowhere.
    QTest::newRow("Space in the scan input") << scan << 0 << int(Qt::Key_Space) << none << "XS1"
                                             << "settle" << 0 << scan;
    QTest::newRow("Space in the member input")
        << "scanClient" << 0 << int(Qt::Key_Space) << none << "8001"
        << "settle" << 0 << "scanClient";
}

void TestReturnKeys::inputKeys()
{
    QFETCH(QString, at);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, ask);
    QFETCH(int, rowAfter);
    QFETCH(QString, focusAfter);
    Bench bench([] { return false; });
    activate(&bench);
    QWidget *w = bench.findChild<QWidget *>(at);
    // The lines table is one of the widgets tried here and has no text to set.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    giveFocus(w);
    // Set after the focus, because an item view may pick a current row of its own when it receives
    // the focus. For -1 the invalid index clears the current row, and its row() is -1 again in the
    // check below.
    bench.table->setCurrentIndex(row < 0 ? QModelIndex() : bench.model->index(row, 0));
    Asks asks(bench.keys);

    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(asks.given(), ask.isEmpty() ? QStringList() : QStringList{ask});
    // The removal has to name its line: the first argument of the first signal is the row that was
    // current.
    if (ask == QLatin1String("removeLine"))
        QCOMPARE(asks.of(ask).at(0).at(0).toInt(), row);
    QCOMPARE(bench.table->currentIndex().row(), rowAfter);
    QCOMPARE(focusedName(), focusAfter);
    // The text must be unchanged in each row, which shows that neither the space nor Delete got
    // through to the input.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        QCOMPARE(edit->text(), text);
}

void TestReturnKeys::whileTheSaveIsUnsure_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // How often the guard is to be asked for this one key; more than once would mean repeated
    // refusals for a single press.
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("textAfter"); // of the input, typed into from "12"
    QTest::addColumn<int>("rowAfter");      // from line 1
    QTest::addColumn<QString>("ask");
    const int none = Qt::NoModifier;
    QTest::newRow("a digit") << "scanClient" << int(Qt::Key_8) << none << 1 << "12" << 1
                             << QString();
    QTest::newRow("Backspace") << "discountRateOrAmt" << int(Qt::Key_Backspace) << none << 1 << "12"
                               << 1 << QString();
    QTest::newRow("Delete on a line")
        << "scanBarcodeOrBillNo" << int(Qt::Key_Delete) << none << 1 << "12" << 1 << QString();
    QTest::newRow("Ctrl+Delete") << "scanBarcodeOrBillNo" << int(Qt::Key_Delete)
                                 << int(Qt::ControlModifier) << 1 << "12" << 1 << QString();
    // A blank is typing too: the settlement does not start from an input.
    QTest::newRow("Space") << "scanBarcodeOrBillNo" << int(Qt::Key_Space) << none << 1 << "12" << 1
                           << QString();
    // A key that changes nothing of the return goes on.
    QTest::newRow("Up") << "scanBarcodeOrBillNo" << int(Qt::Key_Up) << none << 0 << "12" << 0
                        << QString();
}

void TestReturnKeys::whileTheSaveIsUnsure()
{
    QFETCH(QString, at);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, refusals);
    QFETCH(QString, textAfter);
    QFETCH(int, rowAfter);
    QFETCH(QString, ask);
    int refused = 0;
    // A guard that turns everything down and counts. The counter is declared before the bench, so
    // it outlives the lambda that refers to it.
    Bench bench([&refused] {
        ++refused;
        return true;
    });
    activate(&bench);
    QLineEdit *edit = bench.input(at);
    edit->setText(QStringLiteral("12"));
    giveFocus(edit);
    // With the cursor after "12" and nothing selected, a digit let through would give "128" and a
    // Backspace "1". Delete has nothing to take there, so for it the count of refusals is what
    // tells.
    edit->end(false);
    bench.table->setCurrentIndex(bench.model->index(1, 0));
    Asks asks(bench.keys);

    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(refused, refusals);
    QCOMPARE(edit->text(), textAfter);
    QCOMPARE(bench.table->currentIndex().row(), rowAfter);
    QCOMPARE(asks.given(), ask.isEmpty() ? QStringList() : QStringList{ask});
}

void TestReturnKeys::aKeypadEntryIsDroppedWhileTheSaveIsUnsure()
{
    int refused = 0;
    Bench bench([&refused] {
        ++refused;
        return true;
    });
    activate(&bench);
    Asks asks(bench.keys);
    QTest::mouseClick(bench.findChild<QPushButton *>(QStringLiteral("Client_Key")), Qt::LeftButton);
    QVERIFY(bench.keypad()->isVisible());
    // Put in directly and not typed, so no key presses are involved and the count below covers
    // just the opening and the confirm.
    entry(bench.keypad())->setText(QStringLiteral("8001"));
    confirm(bench.keypad());
    // The keypad still opens while the save is unsure; the entry is dropped when it is confirmed,
    // with one refusal for the whole course.
    QCOMPARE(refused, 1);
    QCOMPARE(bench.member->text(), QString());
    QCOMPARE(asks.given(), QStringList());
}

void TestReturnKeys::reductionRefusedOnceWithoutTheRight()
{
    // An administrator would not be refused, so the flag is taken away and two rights are left,
    // neither of them for reductions. This is done before the bench is built, so its keys never
    // see the fuller rights.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{Session::Perm::Sale, Session::Perm::SaleReturn};
    TillPreferences::current().setKeypadSwitch(1);
    Bench bench([] { return false; });
    activate(&bench);
    auto *button = bench.findChild<QPushButton *>(QStringLiteral("Discount_Key"));

    // The first try is refused with a word; the reduction is closed for good.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seen(kNoRight), 1);
    QVERIFY(!bench.keypad()->isVisible());
    // Read-only and not disabled: the input can still be pressed and take the focus, which the
    // second half of the test depends on.
    QVERIFY(bench.reduction->isReadOnly());
    QVERIFY(!button->isEnabled());
    QCOMPARE(QApplication::focusWidget(), bench.scan);

    // Then a press, the focus or the button's own action: refused without a word.
    QTest::mouseClick(bench.reduction, Qt::LeftButton);
    giveFocus(bench.reduction);
    // Called directly, since the disabled button no longer reacts to clicks.
    bench.keys->openReductionKeypad();
    // The count runs over the whole test, so 1 means that none of the three later tries added a
    // message.
    QCOMPARE(seen(kNoRight), 1);
    QVERIFY(!bench.keypad()->isVisible());
}

void TestReturnKeys::keysOnTheScreen()
{
    // Comes before the lookups, which search the screen it opens.
    openReturn();
    QLineEdit *member = child<QLineEdit>(screen, "scanClient");
    QLineEdit *noCode = child<QLineEdit>(screen, "noCodeCash");

    // Ctrl+H to the member, F2 back to the scan input.
    key(Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), member);
    // Sent to the member input, to show that a screen key also works while an input has the focus.
    QTest::keyClick(member, Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), scan());

    // F1: without a sale; Ctrl+W to the no-code price, whose empty Enter goes back.
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    key(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), noCode);
    QTest::keyClick(noCode, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), scan());

    // A no-code price of 3.50 and Enter: a line of 3.50.
    noCode->setText(QStringLiteral("3.5"));
    // The key goes to the input directly, although the focus went back to the scan input a few
    // lines up.
    QTest::keyClick(noCode, Qt::Key_Return);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("3.50"));

    // Delete removes it; F1 goes back to a return against a sale.
    table()->setCurrentIndex(screen->lineModel()->index(0, 0));
    key(Qt::Key_Delete);
    QCOMPARE(screen->lineCount(), 0);
    key(Qt::Key_F1);
    QVERIFY(screen->order.isRelate);

    // Esc leaves the screen.
    key(Qt::Key_Escape);
    // Polled, because the screen may be deleted only once control is back in the event loop; until
    // then the sale screen would still find it as a child.
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
}

void TestReturnKeys::keypadOnTheScreen()
{
    // Member 张伟's sale of 2 x 2.00 and 3 x 4.90: its number entered on the keypad loads
    // its two lines, 4.00 + 14.70 = 18.70.
    openReturn();
    // One keypad serves both halves of the test; its title shows which input it was opened for.
    auto *keypad = screen->findChild<NumberKeyboard *>();
    QTest::mouseClick(child<QPushButton>(screen, "ScanProductOrBill_Key"), Qt::LeftButton);
    QVERIFY(keypad->isVisible());
    QCOMPARE(title(keypad), QStringLiteral("扫描销售单"));
    entry(keypad)->setText(kMemberCashSale);
    confirm(keypad);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(text("totalAmt"), QStringLiteral("18.70"));

    // A rate of 90 on the keypad: 18.70 x 90 % = 16.83.
    QTest::mouseClick(child<QPushButton>(screen, "Discount_Key"), Qt::LeftButton);
    QCOMPARE(title(keypad), QStringLiteral("折扣"));
    entry(keypad)->setText(QStringLiteral("90"));
    confirm(keypad);
    QCOMPARE(reduction()->text(), QStringLiteral("90"));
    // No Enter follows the confirm, and the bench shows that a reduction entry gives no signal of
    // the keys, yet the figure has to follow the new rate at once.
    QCOMPARE(text("fareceAmt"), QStringLiteral("16.83"));
}

// Makes the QApplication the widgets need and runs the tests. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestReturnKeys)
#include "tst_returnkeys.moc"
