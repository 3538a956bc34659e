// The lock screen over a window of its own: where the panel sits, unlocking with the
// employee's password and as the demo user, the on-screen keyboard's survival, keys that
// must not reach the covered window, and a window resized while locked.

#include "AppProperty.h"
#include "CoveredWindowFixture.h"
#include "Sale/LockScreen.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "Widgets/keyboard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Mixes upper and lower case, so the data row that differs in letter case alone can show that the
// comparison is exact.
const QString kPassword = QStringLiteral("Abc123");

} // namespace

// Puts a lock screen over the fixture's window and works it by mouse and keyboard, checking its
// geometry, the recorded banners, the focus and its deletion. Each test calls lock(), which makes
// the cover a child of the covered window, and unlocking schedules the cover's deletion, so the
// tests hold it in a QPointer and call deleteLaterNow() before checking that it is gone. The
// on-screen keyboard is one shared object owned by the fixture; it may become a child of the cover
// or the window but has to outlive both. Session supplies the password and the demo flag, and both
// must be set before lock().
class TestLockScreen : public QObject, private CoveredWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelPlacement_data();
    void panelPlacement();
    void unlocking_data();
    void unlocking();
    void demoUserUnlocksDirectly();
    void passwordFieldTakesTwentyCharacters();
    void keyboardSurvivesTheCover_data();
    void keyboardSurvivesTheCover();
    void keyboardOfTheWindowStaysWithIt();
    void keysDoNotReachTheCoveredWindow();
    void resizedWindowStaysCovered_data();
    void resizedWindowStaysCovered();

private:
    // A plain helper, kept out of the slots so that Qt Test does not run it as a test.
    LockScreen *lock();
};

void TestLockScreen::initTestCase()
{
    initAppResources();
}

void TestLockScreen::init()
{
    // Reset first, then the password, so a demo flag left by another test cannot decide how this
    // one unlocks.
    Session::current().reset();
    Session::current().setPassword(kPassword);
    // If this fails in init(), Qt Test does not run the test function, so no test works on a
    // window that was not set up.
    QVERIFY(setUpCoveredWindow());
    setUpKeyboard();
}

void TestLockScreen::cleanup()
{
    tearDownCoveredWindow();
    Session::current().reset();
}

LockScreen *TestLockScreen::lock()
{
    // As the sale screen opens it: shown, then the password field takes the focus.
    auto *cover = new LockScreen(window.get());
    // The cover takes the focus away from the covered window before the password field gets it.
    cover->setFocus();
    cover->show();
    child<QLineEdit>(cover, "lockPassword")->setFocus();
    return cover;
}

void TestLockScreen::panelPlacement_data()
{
    // The x values fit (width - 360) / 2, for example (1024 - 360) / 2 = 332. Vertically the panel
    // sits above the middle: 256 more pixels of height, from 768 to 1024, move it down by 85, a
    // third and not a half.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("panel");
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(332, 189);
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QPoint(460, 274);
    QTest::newRow("1366x768") << QSize(1366, 768) << QPoint(503, 189);
    // Smaller than the panel: truncated toward zero, not floored.
    QTest::newRow("300x170") << QSize(300, 170) << QPoint(-30, -10);
}

void TestLockScreen::panelPlacement()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, panel);
    // The calculation is checked on its own first, so a failure below points to the layout and not
    // to the formula.
    QCOMPARE(LockScreen::panelPosition(size), panel);

    // Resized before locking, so this covers the size taken at creation; resizedWindowStaysCovered
    // covers later changes.
    window->resize(size);
    LockScreen *cover = lock();
    QCOMPARE(cover->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(child<QWidget>(cover, "coverBg")->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(child<QWidget>(cover, "operatArea")->pos(), panel);
}

void TestLockScreen::unlocking_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how"); // 0 click, 1 Return, 2 keypad Enter
    QTest::addColumn<bool>("unlocks");
    QTest::addColumn<QString>("banner");

    QTest::newRow("right, clicked") << kPassword << 0 << true << QString();
    QTest::newRow("right, Return") << kPassword << 1 << true << QString();
    QTest::newRow("right, keypad Enter") << kPassword << 2 << true << QString();
    QTest::newRow("wrong") << QStringLiteral("123456") << 0 << false << QStringLiteral("密码错误");
    QTest::newRow("wrong, Return")
        << QStringLiteral("x") << 1 << false << QStringLiteral("密码错误");
    QTest::newRow("other letter case")
        << QStringLiteral("abc123") << 0 << false << QStringLiteral("密码错误");
    // The blank at the end must count, so the input is not trimmed before it is compared.
    QTest::newRow("extra blank") << kPassword + QLatin1Char(' ') << 0 << false
                                 << QStringLiteral("密码错误");
    // An empty field gets its own message, not the one for a wrong password.
    QTest::newRow("empty") << QString() << 0 << false << QStringLiteral("请输入登录密码");
    QTest::newRow("empty, Return") << QString() << 1 << false << QStringLiteral("请输入登录密码");
}

void TestLockScreen::unlocking()
{
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(bool, unlocks);
    QFETCH(QString, banner);

    QPointer<LockScreen> cover = lock();
    // Counts the deletions: one unlock must destroy the cover exactly once.
    QSignalSpy destroyed(cover.data(), &QObject::destroyed);
    auto *field = child<QLineEdit>(cover, "lockPassword");
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);

    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
    if (how == 0)
        QTest::mouseClick(child<QPushButton>(cover, "unlock"), Qt::LeftButton);
    else
        QTest::keyClick(field, how == 1 ? Qt::Key_Return : Qt::Key_Enter);

    if (unlocks) {
        QVERIFY(prompter->records().isEmpty());
        // The cover is hidden and no longer locks as soon as the unlock returns; the object itself
        // goes with the deferred deletion that deleteLaterNow() carries out.
        QVERIFY(!cover->isVisible());
        QVERIFY(!cover->locks());
        deleteLaterNow();
        QVERIFY(cover.isNull());
        QCOMPARE(destroyed.count(), 1);
        // The field was deleted together with the cover, so nothing below may touch it.
        return;
    }
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, banner);
    // The field is emptied and keeps the focus, so the next attempt can be typed straight away, as
    // happens below.
    QVERIFY(field->text().isEmpty());
    QVERIFY(field->hasFocus());
    // Runs pending deletions, to show that a refused attempt did not schedule one.
    deleteLaterNow();
    QVERIFY(!cover.isNull());
    QVERIFY(cover->isVisible());
    QVERIFY(cover->locks());

    // No limit on attempts: the right password still opens it.
    QTest::keyClicks(field, kPassword);
    QTest::keyClick(field, Qt::Key_Return);
    deleteLaterNow();
    QVERIFY(cover.isNull());
}

void TestLockScreen::demoUserUnlocksDirectly()
{
    // Set before lock(), because the read-only field and its placeholder are expected as soon as
    // the cover is shown.
    Session::current().isDemoUser = true;
    Session::current().setPassword(QString());
    QPointer<LockScreen> cover = lock();
    auto *field = child<QLineEdit>(cover, "lockPassword");
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->placeholderText(), QStringLiteral("演示账号请直接点击解锁"));
    // A read-only field ignores typed keys, so it is still empty when the button is clicked.
    QTest::keyClicks(field, QStringLiteral("abc"));
    QVERIFY(field->text().isEmpty());

    QTest::mouseClick(child<QPushButton>(cover, "unlock"), Qt::LeftButton);
    QVERIFY(prompter->records().isEmpty());
    deleteLaterNow();
    QVERIFY(cover.isNull());
}

void TestLockScreen::passwordFieldTakesTwentyCharacters()
{
    LockScreen *cover = lock();
    auto *field = child<QLineEdit>(cover, "lockPassword");
    QCOMPARE(field->placeholderText(), QStringLiteral("请输入员工登录密码解锁"));
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    // 21 letters are typed and the last one, u, is dropped. text() returns the real characters
    // although the field displays them masked.
    QTest::keyClicks(field, QStringLiteral("abcdefghijklmnopqrstu"));
    QCOMPARE(field->text(), QStringLiteral("abcdefghijklmnopqrst"));
}

void TestLockScreen::keyboardSurvivesTheCover_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("windowGoes"); // the covered window is deleted while locked
    QTest::newRow("unlocked with the password") << false << false;
    QTest::newRow("unlocked by the demo user") << true << false;
    QTest::newRow("window deleted while locked") << false << true;
}

void TestLockScreen::keyboardSurvivesTheCover()
{
    QFETCH(bool, demo);
    QFETCH(bool, windowGoes);
    Session::current().isDemoUser = demo;

    QPointer<LockScreen> cover = lock();
    auto *showButton = child<QPushButton>(cover, "showKeyBoard");
    QTest::mouseClick(showButton, Qt::LeftButton);
    // The cover has become the keyboard's parent. Qt deletes children with their parent, so the
    // cover has to let go of the keyboard before it is destroyed.
    QCOMPARE(keyboard->parentWidget(), cover.data());
    QVERIFY(keyboard->isVisible());
    QVERIFY(!showButton->isVisible());

    if (windowGoes) {
        // Deleting the window takes the cover along as its child, without any unlocking. The
        // keyboard has to be released on this path too.
        window.reset();
    } else {
        if (!demo)
            QTest::keyClicks(child<QLineEdit>(cover, "lockPassword"), kPassword);
        QTest::mouseClick(child<QPushButton>(cover, "unlock"), Qt::LeftButton);
    }
    deleteLaterNow();
    QVERIFY(cover.isNull());
    QCOMPARE(KeyBoard::shared(), keyboard.get());
    // Released means without a parent and hidden, ready for the next window.
    QVERIFY(!keyboard->parentWidget());
    QVERIFY(!keyboard->isVisible());

    // Another window can adopt it again.
    QWidget other;
    keyboard->setParent(&other);
    other.show();
    keyboard->show();
    QVERIFY(keyboard->isVisible());
    // The widget lives on the stack and would delete the keyboard as its child at the end of the
    // scope, although the fixture owns it.
    keyboard->setParent(nullptr);
}

void TestLockScreen::keyboardOfTheWindowStaysWithIt()
{
    // The covered window had adopted the keyboard before it was locked.
    keyboard->setParent(window.get());
    keyboard->show();
    QPointer<LockScreen> cover = lock();
    QTest::keyClicks(child<QLineEdit>(cover, "lockPassword"), kPassword);
    QTest::mouseClick(child<QPushButton>(cover, "unlock"), Qt::LeftButton);
    deleteLaterNow();
    QVERIFY(cover.isNull());
    // The keyboard was not opened from the cover, so unlocking must neither take it from the
    // window nor hide it.
    QCOMPARE(keyboard->parentWidget(), window.get());
    QVERIFY(keyboard->isVisible());
    // Detached before cleanup destroys the window, which would otherwise delete the keyboard with
    // it.
    keyboard->setParent(nullptr);
}

void TestLockScreen::keysDoNotReachTheCoveredWindow()
{
    // The fixture sees a shortcut and a key that reach the window.
    window->input->setFocus();
    // Shows that both counters work without a cover. Otherwise the zeros expected later could
    // simply mean that nothing is ever counted.
    QTest::keyClick(window->input, Qt::Key_F2);
    QCOMPARE(window->shortcuts, 1);
    QTest::keyClick(window->input, Qt::Key_F5);
    QCOMPARE(window->keys, 1);
    window->shortcuts = window->keys = 0;

    QPointer<LockScreen> cover = lock();
    auto *field = child<QLineEdit>(cover, "lockPassword");
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_F2);
    QTest::keyClick(field, Qt::Key_F5);
    // Qt passes a key that a widget does not accept on to its parent, and the cover's parent is
    // the locked window, so the cover has to stop it.
    QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(window->shortcuts, 0);
    QCOMPARE(window->keys, 0);

    // Tab does not walk out to the controls under the cover.
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(field->hasFocus());
    // Typed into whatever has the focus, so a focus that had slipped out would leave the x in the
    // covered input.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QVERIFY(window->input->text().isEmpty());
    QVERIFY(cover->locks());

    // The x went into the password field and would spoil the password.
    field->clear();
    QTest::keyClicks(field, kPassword);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!cover->locks());
    deleteLaterNow();
    QVERIFY(cover.isNull());
    window->input->setFocus();
    QTest::keyClick(window->input, Qt::Key_F2);
    // The counter was set back to 0 above, so 1 means that shortcuts reach the window again after
    // unlocking.
    QCOMPARE(window->shortcuts, 1);
}

void TestLockScreen::resizedWindowStaysCovered_data()
{
    QTest::addColumn<bool>("maximise");
    QTest::addColumn<QSize>("size");
    QTest::newRow("resized larger") << false << QSize(1280, 1024);
    QTest::newRow("resized smaller") << false << QSize(800, 600);
    // The maximised size depends on the screen, so it is left open here and read from the window
    // during the test.
    QTest::newRow("maximised") << true << QSize();
}

void TestLockScreen::resizedWindowStaysCovered()
{
    QFETCH(bool, maximise);
    QFETCH(QSize, size);

    LockScreen *cover = lock();
    if (maximise) {
        window->showMaximized();
        // Maximising may take effect late or not at all, so the size is watched for up to two
        // seconds and the row is skipped if it stays at 1024x768.
        if (!QTest::qWaitFor([this] { return window->size() != QSize(1024, 768); }, 2000))
            QSKIP("windows are not maximised here (no window manager)");
        size = window->size();
    } else {
        window->resize(size);
    }
    QCOMPARE(cover->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(child<QWidget>(cover, "coverBg")->geometry(), QRect(QPoint(0, 0), size));
    // The expected place comes from panelPosition(), which panelPlacement checks against fixed
    // numbers.
    QCOMPARE(child<QWidget>(cover, "operatArea")->pos(), LockScreen::panelPosition(size));
}

QTEST_MAIN(TestLockScreen)
#include "tst_lockscreen.moc"
