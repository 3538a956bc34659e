// The screen's side of the keypad and the arrows over a bill's lines, with no sale or
// return screen: a plain window with three inputs and a table stands for either.

#include "Shell/AppResources.h"
#include "Widgets/keypadhost.h"
#include "Widgets/linenavigator.h"
#include "Widgets/numberkeyboard.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// Lets the enum travel through QVariant, which addColumn<Up> and QFETCH need. It has to stand at
// global scope, ahead of the namespace and of the first use as a column type.
Q_DECLARE_METATYPE(LineNavigator::UpFromNoLine)

namespace {

using Opening = KeypadHost::Opening;
using Up = LineNavigator::UpFromNoLine;

// Every widget is created with the window as parent, so Qt deletes them with it and the raw
// pointers below own nothing. It has no signals or slots of its own, hence no Q_OBJECT.
class Screen : public QWidget
{
public:
    Screen()
    {
        // freshOrAsLeft depends on this width: 1024 is what a keypad that keeps its first size
        // must still measure after the window grows.
        resize(1024, 768);
        scan = new QLineEdit(this);
        scan->setGeometry(10, 10, 200, 30);
        member = new QLineEdit(this);
        member->setGeometry(10, 50, 200, 30);
        reduction = new QLineEdit(this);
        reduction->setGeometry(10, 90, 200, 30);
        table = new QTableView(this);
        table->setGeometry(250, 10, 600, 400);
        // Three lines and two blank rows below them.
        model = new QStandardItemModel(5, 2, this);
        // Rows 3 and 4 get no items, yet they exist in the model, so index(4, 0) is valid and can
        // be made current. The count of lines therefore has to reach LineNavigator separately from
        // the model's row count.
        for (int row = 0; row < 3; ++row)
            model->setItem(row, 0, new QStandardItem(QStringLiteral("line %1").arg(row)));
        table->setModel(model);
        // Created last, so it stacks above its siblings when it is shown over them.
        keypad = new NumberKeyboard(this);
    }

    QLineEdit *scan;
    QLineEdit *member;
    QLineEdit *reduction;
    QTableView *table;
    QStandardItemModel *model;
    NumberKeyboard *keypad;
};

// Found by object name, since the keypad's entry is a child widget. If that name changes, this
// returns null and the callers that read or fill the entry dereference it.
QLineEdit *entry(NumberKeyboard *keypad)
{
    return keypad->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit"));
}

QString title(NumberKeyboard *keypad)
{
    return keypad->findChild<QLabel *>(QStringLiteral("numberKeyBoardTitle"))->text();
}

// setText replaces whatever the entry held and is not checked by a validator, so this tests where
// an entry goes, not what may be typed. The click is delivered at once, so callers can check the
// result on the next line.
void confirm(NumberKeyboard *keypad, const QString &typed)
{
    entry(keypad)->setText(typed);
    QTest::mouseClick(keypad->findChild<QPushButton *>(QStringLiteral("Number_confirm")),
                      Qt::LeftButton);
}

// The point is in the widget's own coordinates, near its top left corner; without it QTest would
// click the centre.
void press(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// Focus checks need an active window, so tests call this before relying on focusWidget() or
// hasFocus(). A QVERIFY failing here leaves only this helper: the failure is recorded, but the
// calling test runs on.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// QtTest runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. Each test builds its own Screen and then the host or
// navigator on it, so the latter is destroyed first, while the widgets still exist.
class TestKeypadHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initAppResources(); }
    // Runs before each test and again before each data row. The settings outlive a test, so the
    // switch that some rows turn off must be turned on again here, or later presses would open
    // nothing.
    void init()
    {
        ShopSettings::current().setEdition(QStringLiteral("0"));
        TillPreferences::current().setKeypadSwitch(1);
    }

    void aPressOpensForWhatTheScreenSaysThen();
    void theSwitchAndTheMayOpenCheck_data();
    void theSwitchAndTheMayOpenCheck();
    void theEntryGoesToItsTargetThenItsAction();
    void aGuardOrNoTargetDropsTheEntry();
    void freshOrAsLeft_data();
    void freshOrAsLeft();

    void rowAfter_data();
    void rowAfter();
    void arrowsMoveTheLineWhileAnInputHasTheKeys();
    void tabBetweenTheTableAndTheInputs();
};

void TestKeypadHost::aPressOpensForWhatTheScreenSaysThen()
{
    Screen screen;
    showActive(&screen);
    KeypadHost host(screen.keypad, &screen, KeypadHost::Habit::Fresh);
    bool byAmount = false;
    // The function is kept and called at each press, not at attach. Capturing byAmount by
    // reference is what lets a later change of mode reach the next press.
    host.attach(screen.reduction, [&] {
        return byAmount
                   ? Opening{screen.reduction, QStringLiteral("减退"), KeypadHost::amountRule(6)}
                   : Opening{screen.reduction, QStringLiteral("折扣"), nullptr};
    });
    // A press on the table asks for the scan input.
    host.attach(screen.table, [&] { return Opening{screen.scan, QStringLiteral("扫描商品"), {}}; });

    press(screen.reduction);
    QVERIFY(screen.keypad->isVisible());
    QCOMPARE(title(screen.keypad), QStringLiteral("折扣"));
    QCOMPARE(host.target(), screen.reduction);
    // Opening moves the focus from the pressed input to the keypad's own entry.
    QCOMPARE(QApplication::focusWidget(), entry(screen.keypad));
    // With no rule given, nine whole digits and three decimals all pass. The same kind of typing
    // is cut short once amountRule(6) applies.
    QTest::keyClicks(entry(screen.keypad), QStringLiteral("123456789.123"));
    QCOMPARE(entry(screen.keypad)->text(), QStringLiteral("123456789.123"));

    // The mode changed: the next press reads it. Six whole places and two decimals:
    // the seventh digit and the third decimal are refused.
    screen.keypad->hide();
    byAmount = true;
    press(screen.reduction);
    QCOMPARE(title(screen.keypad), QStringLiteral("减退"));
    QCOMPARE(entry(screen.keypad)->text(), QString());
    // Keys are judged one at a time: 1 to 6 fit, 7 is refused, the point and then 8 and 9 fit, and
    // the last 1 is refused. A refused key doesn't stop the ones after it.
    QTest::keyClicks(entry(screen.keypad), QStringLiteral("1234567.891"));
    QCOMPARE(entry(screen.keypad)->text(), QStringLiteral("123456.89"));

    // The table's press fills another input, under no rule any more.
    screen.keypad->hide();
    press(screen.table);
    QVERIFY(screen.keypad->isVisible());
    QCOMPARE(title(screen.keypad), QStringLiteral("扫描商品"));
    QCOMPARE(host.target(), screen.scan);
    // The validator set by the previous opening has to be removed, or the amount rule would also
    // limit what can be entered for the scan input.
    QVERIFY(!entry(screen.keypad)->validator());

    // An input not attached opens nothing.
    screen.keypad->hide();
    press(screen.member);
    QVERIFY(!screen.keypad->isVisible());
}

// The keypad opens only when both the switch and the check agree, so a single row of the four
// expects true.
void TestKeypadHost::theSwitchAndTheMayOpenCheck_data()
{
    QTest::addColumn<int>("keypadSwitch");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("switch on, allowed") << 1 << true << true;
    QTest::newRow("switch on, refused") << 1 << false << false;
    QTest::newRow("switch off, allowed") << 0 << true << false;
    // Asked even with the switch off: the refusal locks the input all the same.
    QTest::newRow("switch off, refused") << 0 << false << false;
}

void TestKeypadHost::theSwitchAndTheMayOpenCheck()
{
    QFETCH(int, keypadSwitch);
    QFETCH(bool, allowed);
    QFETCH(bool, opens);
    TillPreferences::current().setKeypadSwitch(keypadSwitch);
    Screen screen;
    showActive(&screen);
    KeypadHost host(screen.keypad, &screen, KeypadHost::Habit::Fresh);
    int asked = 0;
    // The third argument is the may-open check. It counts its calls, so the test can tell a check
    // that was skipped from one that refused.
    host.attach(
        screen.reduction,
        [&] {
            return Opening{screen.reduction, QStringLiteral("折扣"), {}};
        },
        [&] {
            ++asked;
            return allowed;
        });
    press(screen.reduction);
    QCOMPARE(asked, 1);
    QCOMPARE(screen.keypad->isVisible(), opens);
    // The press still reaches the input.
    QCOMPARE(QApplication::focusWidget() == screen.reduction, !opens);

    // A keypad button opens as the press would, without the checks.
    screen.keypad->hide();
    // Takes the title from the function attached to this input, but consults neither the switch
    // nor the check. It opens even in the rows with the switch off, and asked stays at 1.
    host.openFor(screen.reduction);
    QVERIFY(screen.keypad->isVisible());
    QCOMPARE(title(screen.keypad), QStringLiteral("折扣"));
    QCOMPARE(asked, 1);
}

void TestKeypadHost::theEntryGoesToItsTargetThenItsAction()
{
    Screen screen;
    showActive(&screen);
    KeypadHost host(screen.keypad, &screen, KeypadHost::Habit::Fresh);
    QStringList done;
    // The action reads the input's text, not the keypad's, so the recorded string is right only if
    // the entry was written to the target before the action ran.
    host.onEntry(screen.scan, [&] { done << QStringLiteral("scan:") + screen.scan->text(); });
    host.onEntry(screen.member, [&] { done << QStringLiteral("member:") + screen.member->text(); });

    // open() takes an Opening directly, so the target needs no attach beforehand.
    host.open({screen.scan, QStringLiteral("扫描商品"), {}});
    confirm(screen.keypad, QStringLiteral("6903160001013"));
    QVERIFY(!screen.keypad->isVisible());
    QCOMPARE(done, QStringList{QStringLiteral("scan:6903160001013")});

    // An input with no action takes the text and nothing more.
    screen.reduction->setText(QStringLiteral("95"));
    // The old 95 is replaced, not appended to: confirming 80 leaves 80. The size of done stays 1,
    // so the scan action wasn't run for another input's entry.
    host.open({screen.reduction, QStringLiteral("折扣"), {}});
    confirm(screen.keypad, QStringLiteral("80"));
    QCOMPARE(screen.reduction->text(), QStringLiteral("80"));
    QCOMPARE(done.size(), 1);

    host.open({screen.member, QStringLiteral("扫描会员"), {}});
    confirm(screen.keypad, QStringLiteral("8002"));
    QCOMPARE(done,
             (QStringList{QStringLiteral("scan:6903160001013"), QStringLiteral("member:8002")}));
    // The later entries for the other two inputs must leave the first target's text alone.
    QCOMPARE(screen.scan->text(), QStringLiteral("6903160001013"));
}

void TestKeypadHost::aGuardOrNoTargetDropsTheEntry()
{
    Screen screen;
    showActive(&screen);
    KeypadHost host(screen.keypad, &screen, KeypadHost::Habit::AsLeft);
    int actions = 0;
    host.onEntry(screen.scan, [&] { ++actions; });
    bool accept = false;
    QList<QLineEdit *> asked;
    // The guard is asked on confirming, with the target of the moment, and its answer decides
    // whether the text is written and the action run. Recording each target shows that it is asked
    // even when there is none.
    host.setEntryGuard([&](QLineEdit *target) {
        asked << target;
        return accept;
    });

    host.open({screen.scan, QStringLiteral("扫描商品"), {}});
    confirm(screen.keypad, QStringLiteral("123"));
    QCOMPARE(screen.scan->text(), QString());
    QCOMPARE(actions, 0);

    // Opened for nothing (a press on the table): the title stays, the entry goes nowhere,
    // the guard is still asked.
    accept = true;
    // An Opening with no target and no title still opens the keypad. It clears the previous
    // target, so the 7 confirmed next can't land in the scan input that the title still names.
    host.attach(screen.table, [] { return Opening{}; });
    press(screen.table);
    QVERIFY(screen.keypad->isVisible());
    QCOMPARE(title(screen.keypad), QStringLiteral("扫描商品"));
    QVERIFY(!host.target());
    confirm(screen.keypad, QStringLiteral("7"));
    QCOMPARE(asked, (QList<QLineEdit *>{screen.scan, nullptr}));
    QCOMPARE(screen.scan->text(), QString());
    QCOMPARE(actions, 0);

    // A target that went away takes nothing either.
    auto *gone = new QLineEdit(&screen);
    host.open({gone, QStringLiteral("扫描会员"), {}});
    // Deleted between opening and confirming. The guard must then receive null, as the last check
    // shows, so the host has to notice the deletion instead of keeping a dangling pointer.
    delete gone;
    confirm(screen.keypad, QStringLiteral("8"));
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.last(), nullptr);
}

// The two habits differ in two ways at reopening: Fresh empties the entry and fits the keypad to
// the window's present width, AsLeft keeps the typed 12 and the old 1024.
void TestKeypadHost::freshOrAsLeft_data()
{
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<QString>("entryAtReopening");
    QTest::addColumn<int>("widthAfterGrowing");
    QTest::newRow("fresh") << true << QString() << 1366;
    QTest::newRow("as left") << false << QStringLiteral("12") << 1024;
}

void TestKeypadHost::freshOrAsLeft()
{
    QFETCH(bool, fresh);
    QFETCH(QString, entryAtReopening);
    QFETCH(int, widthAfterGrowing);
    Screen screen;
    showActive(&screen);
    KeypadHost host(screen.keypad, &screen,
                    fresh ? KeypadHost::Habit::Fresh : KeypadHost::Habit::AsLeft);
    host.open({screen.scan, QStringLiteral("扫描商品"), {}});
    QTest::keyClicks(entry(screen.keypad), QStringLiteral("12"));
    // Left without confirming or cancelling (the screen hid it).
    screen.keypad->hide();
    // Resized while the keypad is hidden, so the new width can only show through what the second
    // open() does.
    screen.resize(1366, 768);
    host.open({screen.scan, QStringLiteral("扫描商品"), {}});
    QCOMPARE(entry(screen.keypad)->text(), entryAtReopening);
    QCOMPARE(screen.keypad->width(), widthAfterGrowing);
}

// With 4 lines the valid rows are 0 to 3. A current of -1 means no line, and 4 or more means a
// blank row; 4 itself tests the boundary. Up's last argument matters only from those places, while
// Down goes to row 0 from them under either value.
void TestKeypadHost::rowAfter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("lines");
    QTest::addColumn<Up>("up");
    QTest::addColumn<int>("expected");
    const int U = Qt::Key_Up;
    const int D = Qt::Key_Down;
    QTest::newRow("up from the middle") << U << 2 << 4 << Up::NoLine << 1;
    QTest::newRow("up from the first wraps") << U << 0 << 4 << Up::NoLine << 3;
    QTest::newRow("up from no line, to none") << U << -1 << 4 << Up::NoLine << -1;
    QTest::newRow("up from a blank row, to none") << U << 5 << 4 << Up::NoLine << -1;
    QTest::newRow("up from no line, to the last") << U << -1 << 4 << Up::LastLine << 3;
    QTest::newRow("up from a blank row, to the last") << U << 4 << 4 << Up::LastLine << 3;
    QTest::newRow("up on a single line") << U << 0 << 1 << Up::LastLine << 0;
    QTest::newRow("down from the middle") << D << 1 << 4 << Up::NoLine << 2;
    QTest::newRow("down from the last wraps") << D << 3 << 4 << Up::LastLine << 0;
    QTest::newRow("down from no line") << D << -1 << 4 << Up::NoLine << 0;
    QTest::newRow("down from a blank row") << D << 7 << 4 << Up::LastLine << 0;
    // With no lines the answer is -1 even though a current row of 2 is given and LastLine is asked
    // for.
    QTest::newRow("no lines") << D << 2 << 0 << Up::LastLine << -1;
}

void TestKeypadHost::rowAfter()
{
    QFETCH(int, key);
    QFETCH(int, current);
    QFETCH(int, lines);
    QFETCH(Up, up);
    QFETCH(int, expected);
    QCOMPARE(LineNavigator::rowAfter(key, current, lines, up), expected);
}

void TestKeypadHost::arrowsMoveTheLineWhileAnInputHasTheKeys()
{
    Screen screen;
    showActive(&screen);
    int lines = 3;
    // The count is a function asked again at each key, so changing lines later in the test takes
    // effect without a new navigator.
    LineNavigator nav(
        screen.table, [&] { return lines; }, Up::NoLine);
    screen.scan->setFocus();
    QTRY_VERIFY(screen.scan->hasFocus());

    // No line is current at first, so Down gives row 0. Up then wraps to 2, the last line and not
    // the model's last row 4, and Up again gives 1.
    QVERIFY(nav.handleKey(Qt::Key_Down));
    QCOMPARE(screen.table->currentIndex().row(), 0);
    QVERIFY(nav.handleKey(Qt::Key_Up));
    QCOMPARE(screen.table->currentIndex().row(), 2);
    QVERIFY(nav.handleKey(Qt::Key_Up));
    QCOMPARE(screen.table->currentIndex().row(), 1);
    // A blank row below the lines: Up leaves no line current.
    screen.table->setCurrentIndex(screen.model->index(4, 0));
    // The key counts as handled even though it ends on no line. Left is not one of the navigator's
    // keys, so it is returned as unhandled.
    QVERIFY(nav.handleKey(Qt::Key_Up));
    QVERIFY(!screen.table->currentIndex().isValid());
    QVERIFY(!nav.handleKey(Qt::Key_Left));

    // The table with the keys moves its own line.
    screen.table->setCurrentIndex(screen.model->index(1, 0));
    screen.table->setFocus();
    QTRY_VERIFY(screen.table->hasFocus());
    // False leaves the key to the table. The row stays 1 here because handleKey is called directly
    // and no key event is sent to the table, so a change would mean the navigator had moved it as
    // well.
    QVERIFY(!nav.handleKey(Qt::Key_Down));
    QCOMPARE(screen.table->currentIndex().row(), 1);

    // No lines: nothing moves.
    screen.scan->setFocus();
    QTRY_VERIFY(screen.scan->hasFocus());
    lines = 0;
    QVERIFY(!nav.handleKey(Qt::Key_Down));
    QCOMPARE(screen.table->currentIndex().row(), 1);
}

void TestKeypadHost::tabBetweenTheTableAndTheInputs()
{
    Screen screen;
    showActive(&screen);
    LineNavigator nav(
        screen.table, [] { return 3; }, Up::LastLine);
    // The first input is the one Tab leaves for the table, the second the one Tab goes to from the
    // table.
    nav.setTabbing(screen.reduction, screen.scan, Qt::OtherFocusReason);

    screen.reduction->setFocus();
    QTRY_VERIFY(screen.reduction->hasFocus());
    // Tab goes from reduction to the table and then to scan. Each step starts from the focus the
    // previous one left, so their order matters.
    QVERIFY(nav.handleKey(Qt::Key_Tab));
    QVERIFY(screen.table->hasFocus());
    QVERIFY(nav.handleKey(Qt::Key_Tab));
    QVERIFY(screen.scan->hasFocus());
    // From any other input Tab is left to the screen.
    screen.member->setFocus();
    QTRY_VERIFY(screen.member->hasFocus());
    QVERIFY(!nav.handleKey(Qt::Key_Tab));
    QVERIFY(screen.member->hasFocus());
}

// Supplies main() with the QApplication these widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestKeypadHost)
#include "tst_keypadhost.moc"
