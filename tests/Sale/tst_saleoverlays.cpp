// The windows laid over the sale screen, reached as the cashier reaches them: the lock
// (its key and the drop-down menu's "锁屏"), which keeps every key from the screen until
// the employee's password opens it again, and the beginner wizard of "新手帮助".

#include "salewindow.h"

#include "Checkout/checkout.h"
#include "Sale/LockScreen.h"
#include "ScriptedPrompter.h"
#include "Wizard/newwizardform.h"

#include "HttpClient.h"
#include "Session.h"
#include "os/Restart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace salewindow;

namespace {

const QString kPassword = QStringLiteral("Abc123");

const QList<Line> kOneLine{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                            QStringLiteral("乐事薯片原味70g"), 7.5, 1}};

} // namespace

class TestSaleOverlays : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lockAndUnlock_data();
    void lockAndUnlock();
    void noLockOffline();
    void wizardFromItsButton_data();
    void wizardFromItsButton();

private:
    void pressOn(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
};

void TestSaleOverlays::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

void TestSaleOverlays::init()
{
    setUp();
    logIn();
    Session::current().setPassword(kPassword);
}

void TestSaleOverlays::cleanup()
{
    tearDown();
}

void TestSaleOverlays::pressOn(QWidget *target, int key, Qt::KeyboardModifiers mods)
{
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), mods);
}

void TestSaleOverlays::lockAndUnlock_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Ctrl+L") << false;
    QTest::newRow("drop-down menu") << true;
}

void TestSaleOverlays::lockAndUnlock()
{
    QFETCH(bool, fromMenu);
    Sale *w = showActive();
    putLines(w, kOneLine);
    auto *scan = child<QLineEdit>(w, "scanBarcode");

    if (fromMenu) {
        QTest::mouseClick(child<QPushButton>(w, "pbDropDown"), Qt::LeftButton);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *lock = menu->actions().value(0);
        QCOMPARE(lock->text(), QStringLiteral("锁屏"));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(lock).center());
    } else {
        pressOn(scan, Qt::Key_L, Qt::ControlModifier);
    }

    QPointer<LockScreen> cover = w->findChild<LockScreen *>();
    QVERIFY(cover);
    QTRY_VERIFY(cover->isVisible());
    QVERIFY(SaleProbe::isLockScreen(w));
    QCOMPARE(cover->geometry(), w->rect());
    auto *password = child<QLineEdit>(cover, "lockPassword");
    QTRY_COMPARE(QApplication::focusWidget(), password);
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(w->grab().save(shots + QStringLiteral("/sale_locked.png")));

    // Locking again while locked opens no second cover.
    QTest::keyClick(password, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(w->findChildren<LockScreen *>().size(), 1);

    // The checkout and retrieve keys do nothing, typed in the password field or in an
    // input of the screen that got the focus back under the cover.
    QTest::keyClick(password, Qt::Key_Space);
    QTest::keyClick(password, Qt::Key_F9);
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    QTest::keyClick(scan, Qt::Key_F9);
    QVERIFY(!w->findChild<Checkout *>());
    QVERIFY(prompter->records().isEmpty());
    QVERIFY(scan->text().isEmpty());
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    QCOMPARE(QApplication::focusWidget(), password);

    // A wrong password keeps it locked.
    password->clear();
    QTest::keyClicks(password, QStringLiteral("abc123"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("密码错误")});
    QVERIFY(cover);
    QVERIFY(SaleProbe::isLockScreen(w));

    // The employee's password opens it; the screen is as it was and answers keys again.
    QTest::keyClicks(password, kPassword);
    QTest::keyClick(password, Qt::Key_Return);
    QTRY_VERIFY(cover.isNull());
    QVERIFY(!SaleProbe::isLockScreen(w));
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    QCOMPARE(w->focusWidget(), scan);
    pressOn(scan, Qt::Key_Space);
    QVERIFY(w->findChild<Checkout *>());
}

void TestSaleOverlays::noLockOffline()
{
    Sale *w = showActive();
    HttpClient::setForcedConnection(0);
    pressOn(child<QLineEdit>(w, "scanBarcode"), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!w->findChild<LockScreen *>());
    QVERIFY(!SaleProbe::isLockScreen(w));
    QVERIFY(prompter->records().isEmpty());
}

void TestSaleOverlays::wizardFromItsButton_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
}

void TestSaleOverlays::wizardFromItsButton()
{
    QFETCH(bool, online);
    Sale *w = showActive();
    putLines(w, kOneLine);
    HttpClient::setForcedConnection(online ? 1 : 0);
    QTest::mouseClick(child<QPushButton>(w, "pb_newwizard"), Qt::LeftButton);
    QPointer<NewWizardForm> wizard = w->findChild<NewWizardForm *>();
    if (!online) {
        QVERIFY(!wizard);
        QVERIFY(prompter->records().isEmpty());
        return;
    }
    QVERIFY(wizard);
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->geometry(), w->rect());
    // The account book is open: the wizard starts on "快速入门".
    QVERIFY(wizard->findChild<QWidget *>(QStringLiteral("QuickLearningForm")));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == wizard || wizard->isAncestorOf(focus));
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(w->grab().save(shots + QStringLiteral("/sale_wizard.png")));

    // Keys stay with the wizard; Escape closes it and the barcode input takes over.
    QTest::keyClick(focus, Qt::Key_Space);
    QVERIFY(!w->findChild<Checkout *>());
    QVERIFY(prompter->records().isEmpty());
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(wizard.isNull());
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "scanBarcode"));
}

QTEST_MAIN(TestSaleOverlays)
#include "tst_saleoverlays.moc"
