// The account-book state alert over a sale window and the first-login tip over a login
// window, each on a plain window of its own: placement, texts, the look of each edition,
// what the buttons do, and that nothing behind them can be reached.

#include "ActionURL.h"
#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "CoveredWindowFixture.h"
#include "Shell/FirstLoginTipForm.h"
#include "Sale/SobStateAlert.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

namespace {

// Every resource a style sheet names with url(...).
QStringList urls(const QString &styleSheet)
{
    // A capture runs up to the first closing bracket, so "url(:/a.png)" gives ":/a.png"; quotes
    // inside the brackets would stay part of the path.
    static const QRegularExpression re(QStringLiteral("url\\(([^)]+)\\)"));
    QStringList found;
    auto it = re.globalMatch(styleSheet);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

} // namespace

// The fixture base supplies the covered window, the prompter and the child() lookup. Every test
// function, and every row of its data, runs between init() and cleanup(), so a test may leave an
// overlay open or the edition changed.
class TestOverlays : public QObject, private CoveredWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // account-book state alert
    void alertPlacement_data();
    void alertPlacement();
    void alertTextsAndLook_data();
    void alertTextsAndLook();
    void alertButtonsRestart_data();
    void alertButtonsRestart();
    void alertCannotBeLeft();
    void alertFollowsTheWindow();

    // first-login tip
    void tipTexts_data();
    void tipTexts();
    void tipButtons_data();
    void tipButtons();
    void tipBlocksTheLoginWindow();

private:
    // The argument list of each restart asked for, in order. The handler set in initTestCase()
    // fills it and init() empties it, so its size is the number of restarts in the current row.
    QList<QStringList> restarts;
};

// Runs once before all tests. The restart handler only notes the arguments, so a pressed button
// leaves the test process running; it captures this, which lives as long as the tests run.
void TestOverlays::initTestCase()
{
    initAppResources();
    BrowserOpener::setRecording(true);
    Restart::setHandler([this](const QStringList &args) { restarts << args; });
}

void TestOverlays::init()
{
    // The edition is shared by the whole process, so it is set back before the window is built and
    // no row inherits the chain edition from the one before.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    restarts.clear();
    BrowserOpener::clear();
    // A failure here makes Qt Test skip the test function, so the tests use window without
    // checking it.
    QVERIFY(setUpCoveredWindow());
}

// Qt Test calls this even when a QVERIFY has left the test early, so clearing up belongs here and
// not at the end of a test.
void TestOverlays::cleanup()
{
    tearDownCoveredWindow();
    // Environment variables outlive a test; left set, they would change the numbers that the
    // "defaults" row expects.
    qunsetenv("CASHIER_FIRST_LOGIN_USER");
    qunsetenv("CASHIER_FIRST_LOGIN_PASSWORD");
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

// ------------------------------------------------------------ account-book state alert

void TestOverlays::alertPlacement_data()
{
    // The figures fit a centred panel of 396x272: (1024 - 396) / 2 = 314 and (768 - 272) / 2 =
    // 248. In the last row (301 - 396) / 2 is -47.5, cut towards zero to -47, so a small window
    // gets a negative position, not one held at 0.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("panel");
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(314, 248);
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QPoint(442, 376);
    QTest::newRow("smaller than the panel") << QSize(301, 201) << QPoint(-47, -35);
}

void TestOverlays::alertPlacement()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, panel);
    // The sum is checked by itself first, so a wrong formula can be told from a panel that was not
    // moved to the result.
    QCOMPARE(SobStateAlert::panelPosition(size), panel);

    // Resized before opening: the alert has to take the size it finds. Later changes are the
    // matter of alertFollowsTheWindow().
    window->resize(size);
    SobStateAlert *alert = SobStateAlert::open(window.get());
    // The alert must be a child widget inside the window, not a top-level window of its own; its
    // geometry is therefore in the window's coordinates and starts at (0, 0).
    QVERIFY(!alert->isWindow());
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(child<QWidget>(alert, "shade")->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(child<QWidget>(alert, "tipArea")->pos(), panel);
}

void TestOverlays::alertTextsAndLook_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("closePicture");
    QTest::addColumn<QString>("logo");
    QTest::newRow("single store") << QStringLiteral("0") << QColor(51, 124, 201)
                                  << QStringLiteral(":/images/resource/images/popCloseNormal.png")
                                  << QStringLiteral(":/Tamberly/resource/images/LOGOI.png");
    QTest::newRow("chain") << QStringLiteral("1") << QColor(0x23, 0xc4, 0x99)
                           << QStringLiteral(":/images/resource/images/Cexit1.png")
                           << QStringLiteral(":/Tamberly/resource/images/chain/LOGOI.png");
}

void TestOverlays::alertTextsAndLook()
{
    QFETCH(QString, edition);
    QFETCH(QColor, colour);
    QFETCH(QString, closePicture);
    QFETCH(QString, logo);
    // Set before open(), so that the alert is built under the row's edition.
    ShopSettings::current().setEdition(edition);

    SobStateAlert *alert = SobStateAlert::open(window.get());
    QCOMPARE(alert->windowTitle(), QStringLiteral("Dialog"));
    auto *msg = child<QLabel>(alert, "alertMsg");
    // The label holds rich text. Passing it through a document compares the words and the line
    // break, whatever markup surrounds them.
    QTextDocument doc;
    doc.setHtml(msg->text());
    QCOMPARE(doc.toPlainText(), QStringLiteral("后台正在盘点库存\n请在盘点结束后重新登录"));
    QCOMPARE(child<QPushButton>(alert, "confirm_btn")->text(), QStringLiteral("退出"));
    QVERIFY(child<QPushButton>(alert, "close_dialog")->text().isEmpty());

    // The band and the close button's ground are painted in the edition's colour; a
    // point clear of the rounded corners, the logo and the close picture shows it.
    auto *tip = child<QWidget>(alert, "tipArea");
    // grab() paints the widget into a picture, so the colour is what appears on screen and not
    // just what the style sheet says. The middle is taken from the picture's own height, which may
    // differ from the widget's on a scaled display.
    const QImage band = tip->grab().toImage();
    QCOMPARE(band.pixelColor(3, band.height() / 2), colour);
    auto *close = child<QPushButton>(alert, "close_dialog");
    const QImage ground = close->grab().toImage();
    QCOMPARE(ground.pixelColor(1, 1), colour);
    const QString closeStyle = close->styleSheet();
    // value(0) gives an empty string when the style names no picture, so the comparison fails
    // instead of the list access aborting the run.
    QCOMPARE(urls(closeStyle).value(0), closePicture);
    // The logo may be named in either style sheet, so both are searched together.
    const QStringList pictures =
        urls(closeStyle) + urls(child<QWidget>(alert, "widget_2")->styleSheet());
    QVERIFY(pictures.contains(logo));
    // A style sheet with a wrong path still loads and merely shows no picture, so each path is
    // looked up among the built-in resources.
    for (const QString &p : pictures)
        QVERIFY2(QFile::exists(p), qPrintable(p));
}

void TestOverlays::alertButtonsRestart_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("退出") << QStringLiteral("confirm_btn");
    QTest::newRow("close picture") << QStringLiteral("close_dialog");
}

// Both buttons must ask for the same thing: one restart with an empty argument list.
void TestOverlays::alertButtonsRestart()
{
    QFETCH(QString, button);
    SobStateAlert *alert = SobStateAlert::open(window.get());
    QTest::mouseClick(child<QPushButton>(alert, button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(restarts.size(), 1);
    QVERIFY(restarts.first().isEmpty());

    // A second press before the process ends starts no second program.
    QTest::mouseClick(child<QPushButton>(alert, "confirm_btn"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(alert, "close_dialog"), Qt::LeftButton);
    QCOMPARE(restarts.size(), 1);
}

// Tries keys, a scanned code and close() in turn; the alert must survive them all, and neither the
// window behind nor the restart handler may notice anything.
void TestOverlays::alertCannotBeLeft()
{
    // The input starts with the focus, so the next check proves that opening the alert takes it
    // away.
    window->input->setFocus();
    // A QPointer turns null when its object is deleted, which lets the test ask afterwards whether
    // the alert still exists.
    QPointer<SobStateAlert> alert = SobStateAlert::open(window.get());
    QVERIFY(alert->hasFocus());

    // Keys go to whatever has the focus at that moment, as real ones would. If Tab moved the focus
    // behind the alert, the digits after it would land in the input and be found there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6901234567892"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    alert->close();
    // Carries out deletions that are still queued, so that an alert which close() had marked for
    // deletion would show up as null below.
    deleteLaterNow();
    QVERIFY(!alert.isNull());
    QVERIFY(alert->isVisible());
    QCOMPARE(window->shortcuts, 0);
    QCOMPARE(window->keys, 0);
    QVERIFY(window->input->text().isEmpty());
    QVERIFY(restarts.isEmpty());

    // A click anywhere on the shade lands on the alert, not on the controls behind.
    QWidget *hit = window->childAt(window->input->geometry().center());
    QVERIFY(hit == alert || alert->isAncestorOf(hit));
}

// The alert stays open while the window grows; shade and panel must end where a fresh alert would
// put them, at the figures of the 1280x1024 placement row.
void TestOverlays::alertFollowsTheWindow()
{
    SobStateAlert *alert = SobStateAlert::open(window.get());
    window->resize(1280, 1024);
    QCOMPARE(alert->geometry(), QRect(0, 0, 1280, 1024));
    QCOMPARE(child<QWidget>(alert, "tipArea")->pos(), QPoint(442, 376));
}

// ------------------------------------------------------------ first-login tip

void TestOverlays::tipTexts_data()
{
    // A null array leaves the variable unset, while one made of blanks sets it. Both must give the
    // default, and each number falls back by itself, as "password only" shows.
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("hint");
    const QString blanks = QStringLiteral("            ");
    QTest::newRow("defaults") << QByteArray() << QByteArray()
                              << QStringLiteral("员工工号:1001") + blanks +
                                     QStringLiteral("初始密码:907180");
    QTest::newRow("settings") << QByteArray("2001") << QByteArray("abc123")
                              << QStringLiteral("员工工号:2001") + blanks +
                                     QStringLiteral("初始密码:abc123");
    QTest::newRow("password only")
        << QByteArray() << QByteArray("888888")
        << QStringLiteral("员工工号:1001") + blanks + QStringLiteral("初始密码:888888");
    QTest::newRow("blank settings")
        << QByteArray("  ") << QByteArray(" ")
        << QStringLiteral("员工工号:1001") + blanks + QStringLiteral("初始密码:907180");
}

void TestOverlays::tipTexts()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(QString, hint);
    // isNull() and not isEmpty() decides here, so that a row can tell an unset variable from one
    // that is set. Both are set before the form is built.
    if (!user.isNull())
        qputenv("CASHIER_FIRST_LOGIN_USER", user);
    if (!password.isNull())
        qputenv("CASHIER_FIRST_LOGIN_PASSWORD", password);

    auto *tip = new FirstLoginTipForm(window.get());
    tip->show();
    QCOMPARE(child<QLabel>(tip, "label_3")->text(), hint);
    QCOMPARE(child<QLabel>(tip, "label_7")->text(), QStringLiteral("首次登录"));
    QCOMPARE(child<QLabel>(tip, "curClientBirth")->text(),
             QStringLiteral("*您可登录网页端后台系统，创建或修改员工工号和初始密码。"));
    QCOMPARE(child<QPushButton>(tip, "pbGoWeb")->text(), QStringLiteral("网页端后台"));
    QCOMPARE(child<QPushButton>(tip, "pbCancel")->text(), QStringLiteral("取消"));

    // The tip covers the fixture's 1024x768 window completely. Its panel fits a centred 602x282:
    // (1024 - 602) / 2 = 211, (768 - 282) / 2 = 243, and at 1280x1024 the same sum gives (339,
    // 371).
    QCOMPARE(tip->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(child<QWidget>(tip, "mainForm")->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(child<QWidget>(tip, "content_area")->pos(), QPoint(211, 243));
    QCOMPARE(FirstLoginTipForm::panelPosition(QSize(1280, 1024)), QPoint(339, 371));
    for (const QString &p : urls(child<QPushButton>(tip, "pushButton")->styleSheet()))
        QVERIFY2(QFile::exists(p), qPrintable(p));
}

void TestOverlays::tipButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opensWeb");
    // False makes the opener fail. The address is still noted, so the "no browser" row expects one
    // opening as well as the message.
    QTest::addColumn<bool>("browser");
    QTest::newRow("网页端后台") << QStringLiteral("pbGoWeb") << true << true;
    QTest::newRow("网页端后台, no browser") << QStringLiteral("pbGoWeb") << true << false;
    QTest::newRow("取消") << QStringLiteral("pbCancel") << false << true;
    QTest::newRow("close picture") << QStringLiteral("pushButton") << false << true;
}

void TestOverlays::tipButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, opensWeb);
    QFETCH(bool, browser);
    BrowserOpener::setFailing(!browser);
    // The QPointer shows below that a closed tip is deleted and not merely hidden.
    QPointer<FirstLoginTipForm> tip = new FirstLoginTipForm(window.get());
    tip->show();
    QTest::mouseClick(child<QPushButton>(tip, button.toLatin1().constData()), Qt::LeftButton);
    // Switched back before any check: a failing QCOMPARE returns at once and would leave the
    // opener failing for later tests.
    BrowserOpener::setFailing(false);
    const QString noBrowser = QStringLiteral("无法打开网页，请检查本机浏览器");
    QCOMPARE(prompter->saw(noBrowser), !browser);
    if (!browser) {
        // Told why, with the numbers to log in still in sight; 取消 closes it.
        QVERIFY(tip->isVisible());
        QTest::mouseClick(child<QPushButton>(tip, "pbCancel"), Qt::LeftButton);
    }
    QVERIFY(!tip->isVisible());
    deleteLaterNow();
    QVERIFY(tip.isNull());
    const QList<QUrl> opened = BrowserOpener::opened();
    QCOMPARE(opened.size(), opensWeb ? 1 : 0);
    if (opensWeb)
        QCOMPARE(opened.first(), QUrl(ActionURL::BS_URL));
    // Unlike the alert's buttons, none of the tip's may restart the program.
    QVERIFY(restarts.isEmpty());

    // Each press of "首次登录?" opens a new tip.
    QPointer<FirstLoginTipForm> again = new FirstLoginTipForm(window.get());
    again->show();
    QVERIFY(again->isVisible());
}

void TestOverlays::tipBlocksTheLoginWindow()
{
    // Gives the input the focus that the tip must first take and, once closed, hand back.
    window->input->setFocus();
    QPointer<FirstLoginTipForm> tip = new FirstLoginTipForm(window.get());
    tip->show();

    // Outside the panel the login window shows through, but the click stops at the tip.
    QTest::mouseClick(tip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The tip starts at the window's (0, 0), so a point in window coordinates is the same point in
    // the tip. The first click at (20, 20) lies clear of the panel, which begins at (211, 243).
    QTest::mouseClick(tip, Qt::LeftButton, Qt::NoModifier, window->input->geometry().center());
    QCOMPARE(window->mouse, 0);
    QVERIFY(!tip.isNull());
    QVERIFY(tip->isVisible());

    // Sent to the focus widget, so the digits would reach the input if the tip had left the focus
    // there; Tab and Return test the same for moving on and confirming.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(window->input->text().isEmpty());
    QCOMPARE(window->keys, 0);

    // Closed, the login window has its input back.
    QTest::mouseClick(child<QPushButton>(tip, "pbCancel"), Qt::LeftButton);
    // The tip has to be gone, not just hidden, before the focus is checked.
    deleteLaterNow();
    QVERIFY(tip.isNull());
    QVERIFY(window->input->hasFocus());
    QTest::keyClicks(window->input, QStringLiteral("0001"));
    QCOMPARE(window->input->text(), QStringLiteral("0001"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
