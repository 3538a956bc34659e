// The windows over the sale screen: the gate each opener passes (online first, then the
// lines on the bill for a hand-over, then the right), and every button, menu item and key
// that opens a window opening it once: a second press brings back the one that is open.

#include "salewindow.h"

#include "Sale/salewindows.h"
#include "ScriptedPrompter.h"

#include "HttpClient.h"
#include "Session.h"
#include "os/Restart.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace salewindow;

namespace {

const QString kNoRight = QStringLiteral("对不起，您无权进行该操作");
const QString kLinesLeft = QStringLiteral("还有商品未结算，不能交班！");

// The screen's direct children of the class `name`.
QList<QWidget *> windowsOf(QWidget *sale, const QString &name)
{
    QList<QWidget *> out;
    for (QWidget *w : sale->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QLatin1String(w->metaObject()->className()) == name)
            out << w;
    }
    return out;
}

bool focusIn(const QWidget *window)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus));
}

} // namespace

class TestSaleWindows : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gate_data();
    void gate();
    void eachRoadOpensOnce_data();
    void eachRoadOpensOnce();
    void closedShortcutListCoversNothing();

private:
    void take(const QString &road);
};

void TestSaleWindows::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

void TestSaleWindows::init()
{
    setUpLoggedInWithPrinter();
}

void TestSaleWindows::cleanup()
{
    tearDown();
    Session::current().isAdmin = true;
    Session::current().perms.clear();
    HttpClient::setForcedConnection(1);
}

void TestSaleWindows::gate_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("asked"); // a right, or "hand-over"
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("told"); // the banner, "" none

    const QStringList all{QStringLiteral("Sale"), QStringLiteral("AddClient")};
    QTest::newRow("offline: nothing said") << false << all << 0 << "AddClient" << false << "";
    QTest::newRow("without the right")
        << true << QStringList{QStringLiteral("Sale")} << 0 << "AddClient" << false << kNoRight;
    QTest::newRow("with the right") << true << all << 0 << "AddClient" << true << "";
    QTest::newRow("no right asked") << true << QStringList() << 0 << "" << true << "";
    QTest::newRow("no right asked, offline") << false << all << 0 << "" << false << "";
    QTest::newRow("hand-over offline with lines")
        << false << all << 2 << "hand-over" << false << "";
    QTest::newRow("hand-over: the lines before the right")
        << true << QStringList() << 1 << "hand-over" << false << kLinesLeft;
    QTest::newRow("hand-over without the right") << true << QStringList{QStringLiteral("AddClient")}
                                                 << 0 << "hand-over" << false << kNoRight;
    QTest::newRow("hand-over") << true << all << 0 << "hand-over" << true << "";
}

void TestSaleWindows::gate()
{
    QFETCH(bool, online);
    QFETCH(QStringList, rights);
    QFETCH(int, lines);
    QFETCH(QString, asked);
    QFETCH(bool, passes);
    QFETCH(QString, told);
    Session::current().isAdmin = false;
    Session::current().perms = rights;
    HttpClient::setForcedConnection(online ? 1 : 0);

    // The windows over a screen of their own: a scan input and another input that has the
    // keys when the gate is asked.
    QWidget screen;
    auto *scan = new QLineEdit(&screen);
    auto *other = new QLineEdit(&screen);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    other->setFocus();
    SaleWindows windows(&screen, scan, [lines] { return lines; });

    const bool passed =
        asked == QLatin1String("hand-over") ? windows.mayHandOver() : windows.mayOpen(asked);
    QCOMPARE(passed, passes);
    QCOMPARE(prompter->texts(Prompter::Banner), told.isEmpty() ? QStringList() : QStringList{told});
    if (!told.isEmpty())
        QCOMPARE(prompter->last().severity, 2);
    // A refusal told hands the keys to the scan input; otherwise they stay.
    QCOMPARE(QApplication::focusWidget(), told.isEmpty() ? other : scan);
    // Asking opens nothing.
    QCOMPARE(screen.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
}

void TestSaleWindows::take(const QString &road)
{
    if (road.startsWith(QLatin1String("menu "))) {
        chooseMenuItem(sale.get(), road.mid(5));
        return;
    }
    if (road.startsWith(QLatin1String("key "))) {
        const QKeySequence seq(road.mid(4));
        auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
        scan->setFocus();
        QTest::keyClick(scan, Qt::Key(seq[0] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(seq[0] & Qt::KeyboardModifierMask));
        return;
    }
    QTest::mouseClick(child<QPushButton>(sale.get(), road.toLatin1().constData()), Qt::LeftButton);
}

void TestSaleWindows::eachRoadOpensOnce_data()
{
    QTest::addColumn<QString>("road"); // a button, "key <key>" or "menu <item>"
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("broughtBack"); // the second press gives the open window the keys

    QTest::newRow("新增会员") << "addClient"
                              << "AddClient" << true;
    QTest::newRow("F3") << "key F3"
                        << "AddClient" << true;
    QTest::newRow("商品查询") << "queryProduct"
                              << "queryproduct" << true;
    QTest::newRow("F4") << "key F4"
                        << "queryproduct" << true;
    QTest::newRow("销售查询") << "querySale"
                              << "SaleReportForm" << true;
    QTest::newRow("F5") << "key F5"
                        << "SaleReportForm" << true;
    QTest::newRow("货流通知") << "goodsNotice"
                              << "GoodsNotices" << true;
    QTest::newRow("F6") << "key F6"
                        << "GoodsNotices" << true;
    QTest::newRow("退货") << "saleReturn"
                          << "AddSaleReturnBySale" << true;
    QTest::newRow("F7") << "key F7"
                        << "AddSaleReturnBySale" << true;
    QTest::newRow("交班") << "userShift"
                          << "UserShift" << true;
    QTest::newRow("Esc") << "key Esc"
                         << "UserShift" << true;
    QTest::newRow("guide") << "pb_newwizard"
                           << "NewWizardForm" << true;
    QTest::newRow("shop name") << "pbCompanyName"
                               << "SetUpForm" << true;
    QTest::newRow("设置") << "menu 设置"
                          << "SetUpForm" << true;
    // The list keeps the keys it has; a key that reaches the screen all the same leaves
    // it as it is.
    QTest::newRow("F1") << "key F1"
                        << "ShortCutsForm" << false;
    // Under the lock the key goes to the password.
    QTest::newRow("锁屏") << "menu 锁屏"
                          << "LockScreen" << false;
    QTest::newRow("Ctrl+L") << "key Ctrl+L"
                            << "LockScreen" << false;
}

void TestSaleWindows::eachRoadOpensOnce()
{
    QFETCH(QString, road);
    QFETCH(QString, window);
    QFETCH(bool, broughtBack);
    open();

    take(road);
    QList<QWidget *> opened = windowsOf(sale.get(), window);
    QCOMPARE(opened.size(), 1);
    QPointer<QWidget> first = opened.first();
    QVERIFY(first->isVisible());
    QTRY_VERIFY(focusIn(first));
    QVERIFY(prompter->records().isEmpty());

    // The keys somewhere else on the screen, then the same road again.
    child<QLineEdit>(sale.get(), "scanClient")->setFocus();
    take(road);
    opened = windowsOf(sale.get(), window);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first(), first.data());
    QVERIFY(first->isVisible());
    if (broughtBack)
        QTRY_VERIFY(focusIn(first));
    QVERIFY(prompter->records().isEmpty());
}

void TestSaleWindows::closedShortcutListCoversNothing()
{
    open();
    take(QStringLiteral("key F1"));
    QPointer<QWidget> list = windowsOf(sale.get(), QStringLiteral("ShortCutsForm")).value(0);
    QVERIFY(list);
    SaleWindows &windows = sale->saleWindows();
    QVERIFY(windows.isShortCutsFormOpen());
    QVERIFY(windows.isShortcutList(list));
    QVERIFY(!windows.coversNothing(list));
    QVERIFY(sale->isCovered());

    // Any key closes it; until it goes it is there, covering nothing, and F1 opens a new one.
    QTest::keyClick(list, Qt::Key_A);
    QVERIFY(!windows.isShortCutsFormOpen());
    QCOMPARE(focusedName(), QStringLiteral("scanBarcode"));
    if (list) {
        QVERIFY(windows.coversNothing(list));
        QVERIFY(!sale->isCovered());
    }
    take(QStringLiteral("key F1"));
    QVERIFY(windows.isShortCutsFormOpen());
    QTRY_VERIFY(list.isNull());
    QCOMPARE(windowsOf(sale.get(), QStringLiteral("ShortCutsForm")).size(), 1);
}

QTEST_MAIN(TestSaleWindows)
#include "tst_salewindows.moc"
