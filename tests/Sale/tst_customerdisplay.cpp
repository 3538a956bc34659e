// The customer display on a second screen: where the display window comes and when it
// goes, the messages the bill sends it as the cashier works, when the bill view opens and
// closes, the adverts, and the message built for each kind of request.

#include "CustomerDisplayParts.h"
#include "JsonRead.h"
#include "LogLines.h"
#include "salewindow.h"

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/code2d.h"
#include "AuxiliaryScreen/goodbye.h"
#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/paycode.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "AuxiliaryScreen/settlement.h"
#include "AuxiliaryScreen/topup.h"
#include "AuxiliaryScreen/topupfailed.h"
#include "Checkout/checkout.h"
#include "Client/ClientPayForm.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/choosepaytypeform.h"
#include "Setting/setupform.h"

#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "settings/displayadvert.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace salewindow;

using customerdisplay::billView;
using customerdisplay::displayWindow;
using customerdisplay::kFirstScreen;
using customerdisplay::kSecondScreen;
using customerdisplay::tick;

namespace {

// Walks the whole message history of one view in the order told, and keeps the number under
// "type". A message without that key would give 0, as toInt() does for an undefined value. Callers
// look for one kind of message wherever it came, since others may have followed it.
QList<int> typesOf(const SaleInfo *view)
{
    QList<int> types;
    for (const QJsonObject &m : customerdisplay::toldJson(view))
        types << m.value(QStringLiteral("type")).toInt();
    return types;
}

// What the messages from the `from`th on told the view of the lines: the rows removed and
// inserted, the lines sent, and whether one of them carried the whole bill.
struct Told
{
    // Row changes from the messages' "ops" arrays, strung together in the order told, such as
    // {"At":1,"Insert":1} for one row put in at index 1.
    QJsonArray ops;
    // Line objects from the "sale" arrays, in the order told. A line sent in two messages is here
    // twice, so the size counts what was sent and not how many lines the bill has.
    QList<QJsonObject> lines;
    // Set by the first message that carries "sale" without "ops", and not taken back by later
    // ones.
    bool whole = false;
};

// The caller notes toldJson(view).size() before it acts, so that `from` is the index of the first
// message the action brings. With 0 the whole history is read; with nothing new the loop does not
// run and an empty Told comes back, which means no ops, no lines and whole false.
Told toldSince(const SaleInfo *view, int from)
{
    Told told;
    const QList<QJsonObject> &messages = customerdisplay::toldJson(view);
    for (int i = from; i < messages.size(); ++i) {
        const QJsonObject &m = messages.at(i);
        // Messages such as the checkout's {"type":7} say nothing of the lines. They have no "ops"
        // either, so without this skip the next test would take them for a whole bill.
        if (!m.contains(QStringLiteral("sale")))
            continue;
        // The missing key is the sign of a whole bill. An "ops" array that is there but empty
        // still means a change: a line was altered in place and no row came or went.
        if (!m.contains(QStringLiteral("ops")))
            told.whole = true;
        // A missing "ops" reads as an empty array, so a whole bill adds nothing here.
        for (const QJsonValue &op : m.value(QStringLiteral("ops")).toArray())
            told.ops.append(op);
        // The array may well be empty: after a removal the display is told {"At":0,"Remove":1} and
        // no line at all.
        for (const QJsonValue &line : m.value(QStringLiteral("sale")).toArray())
            told.lines << line.toObject();
    }
    return told;
}

// The row change a test expects, in the shape the messages use: the kind of change is itself the
// key and the count its value, so op(0, "Remove", 1) is {"At":0,"Remove":1}. `at` counts rows from
// 0.
QJsonObject op(int at, const char *what, int count)
{
    return QJsonObject{{QStringLiteral("At"), at}, {QLatin1String(what), count}};
}

// The bill as the display shows it: each row's name, count and subtotal.
QStringList shownLines(const SaleInfo *view)
{
    // Reads the cells of the view's own table instead of the messages, so it shows whether the
    // messages were applied as well as sent. An empty table gives an empty list, which is what a
    // cleared bill is compared with.
    QStringList rows;
    const auto *table = customerdisplay::billTable(view);
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        QStringList cells;
        // Columns 0, 2 and 4 are the name, the count and the subtotal; joined they read like
        // "name|2.00|25.60". The texts are compared as shown, two decimals included.
        for (int c : {0, 2, 4})
            cells << customerdisplay::cellText(table, r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The scan box of the sale screen holds the keyboard, whatever the display shows.
bool scansReachTheSaleScreen(Sale *w)
{
    // Both halves matter: the focus widget tells which box would get the scanner's keys, and the
    // active window tells that the display has not drawn the activation away from the sale screen.
    auto *box = w->findChild<QLineEdit *>(QStringLiteral("scanBarcode"));
    return QApplication::focusWidget() == box && QApplication::activeWindow() == w;
}

// The display window as the customer sees it, saved under `name` when pictures are asked.
void shoot(OtherScreenForm *display, const QString &name)
{
    // The window is painted into a picture in every run, so a face that gives no picture fails
    // even when nobody asked for files.
    const QPixmap picture = display->grab();
    QVERIFY(!picture.isNull());
    // The variable names the folder for the pictures. Saving does not create it, so it has to
    // exist. Unset or empty, the helper ends after the check above.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (shots.isEmpty())
        return;
    QVERIFY(picture.save(shots + QStringLiteral("/display_%1.png").arg(name)));
    // Under an X server (xvfb-run -s "-screen 0 2048x768x24") the second screen itself, as
    // the customer sees it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // What is read below are pixels of the X screen and not the widget itself, so the window
        // must be exposed, painted at once and handed to the server first. Otherwise the picture
        // could show what was there before.
        QVERIFY(QTest::qWaitForWindowExposed(display));
        display->repaint();
        QGuiApplication::sync();
        // One X screen wide enough for both: the display's part of it.
        const QRect r = display->geometry();
        // Window 0 stands for the whole X screen, and the rectangle cuts the display's part out of
        // it. A display at x = 1024 is taken from the right half of a screen 2048 wide.
        const QPixmap screen =
            QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
        QVERIFY(screen.save(shots + QStringLiteral("/screen1_%1.png").arg(name)));
    }
}

// Text that is no JSON, or JSON that is no object, gives an empty object and no error. A slip in
// an expected message therefore shows up later, as a comparison with {}.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Each test plays the cashier on the real sale window, which the Window base opens and holds in
// `sale`, and then looks at the other side: the messages told to the bill view, its labels and
// table, and whether the view and the display window still exist. QtTest calls init() and
// cleanup() around each test function and each data row, so every case starts with a window of its
// own. QObject stays the first base, as moc requires.
class TestCustomerDisplay : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noDisplayInTheChainOrOnOneScreen_data();
    void noDisplayInTheChainOrOnOneScreen();
    void theBillOnTheDisplayFromScanToSave();
    void theDisplayIsToldWhatChanged();
    void aClearedBillGoesWhole();
    void aViewThatJoinsMidBillShowsTheWholeBill();
    void monitorConnectedMidBill();
    void monitorWaitsOutABillDiscount();
    void monitorRemoved();
    void emptyGuestBillClosesTheView();
    void amountChangeOpensNoClosedView();
    void advertisingSourceChanged();
    void displayGoesWithTheSaleWindow();
    void everyFaceWhileTheCashierScans();
    void savingIsTheBillsSaving();
    void topUpBandOpensAtTheFormsAmount();
    void payPicturesShowWhatThePhoneIsCharged_data();
    void payPicturesShowWhatThePhoneIsCharged();
    void emptiedBillOfAMemberCountsNothing();
    void messages_data();
    void messages();
    void summaryReadsOnlyTheLines();
    void billAtRest_data();
    void billAtRest();

private:
    // Logs in and opens the sale window over the given pretended screens. The edition "0" is the
    // single store, the one in which a second screen brings a display; "1" is the chain.
    Sale *openWith(const QList<QRect> &screens, const QString &edition = QStringLiteral("0"));
    void scan(const QString &code);
    // The 5-second check, come by the held clock.
    void runScreenCheck(Clock::Timers &timers);
};

void TestCustomerDisplay::initTestCase()
{
    // Set once, before the first test: the handler takes the arguments and does nothing with them,
    // for the whole run.
    Restart::setHandler([](const QStringList &) {});
}

// Runs before each test function and each data row. It prepares the fixture but opens no window,
// because the tests first choose their screens and edition.
void TestCustomerDisplay::init()
{
    setUp();
}

// The display settings and the edition belong to the process and not to the window. They are put
// back here so that a test that logged in as a chain or turned the advert into a video leaves
// nothing to the next one. QtTest calls this after a failed test too.
void TestCustomerDisplay::cleanup()
{
    tearDown();
    customerdisplay::resetDisplaySettings();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

// The order counts: the screens are pretended first, then comes the login with its edition, then
// the window. The tests look for the display as soon as this returns, so both must be settled
// before the window opens.
Sale *TestCustomerDisplay::openWith(const QList<QRect> &screens, const QString &edition)
{
    ScreenInfo::setFake(screens);
    logIn(edition);
    Sale *w = open();
    return w;
}

// Enters a code the way a scanner does, as key strokes ended by Return in the scan box, so the
// line takes the cashier's path through the sale window. The box is given the focus first, since
// an earlier step may have left it elsewhere.
void TestCustomerDisplay::scan(const QString &code)
{
    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    QTest::keyClicks(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

// Moves the held clock on to the screen check, which comes every five seconds.
void TestCustomerDisplay::runScreenCheck(Clock::Timers &timers)
{
    // Found by its object name, so renaming the timer in the sale window breaks the tests that
    // plug monitors in and out. Those tests make `timers` before they open the window.
    ClockTimer *check = sale->findChild<ClockTimer *>(QStringLiteral("otherScreenTimer"));
    QVERIFY(check);
    QCOMPARE(check->interval(), 5000);
    QVERIFY(check->isActive());
    // The spy proves that the held clock brought exactly one check. What a caller then finds is
    // the work of that single check, and not of a second one.
    QSignalSpy ticks(check, &ClockTimer::timeout);
    timers.advance(5000);
    QCOMPARE(ticks.count(), 1);
}

// Either reason is enough by itself: the chain edition has no display even with two screens, and a
// single store has none with one screen.
void TestCustomerDisplay::noDisplayInTheChainOrOnOneScreen_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("screens");
    QTest::newRow("chain, two screens") << "1" << 2;
    QTest::newRow("single store, one screen") << "0" << 1;
}

void TestCustomerDisplay::noDisplayInTheChainOrOnOneScreen()
{
    QFETCH(QString, edition);
    QFETCH(int, screens);
    // mid(0, 1) leaves the first screen alone, mid(0, 2) keeps both.
    const QList<QRect> all{kFirstScreen, kSecondScreen};
    Sale *w = openWith(all.mid(0, screens), edition);
    QVERIFY(!displayWindow());
    QVERIFY(!SaleProbe::isOtherScreenShown(w));
    // The sale window stands in the middle of the first screen.
    QCOMPARE(w->pos(), QPoint((1024 - w->width()) / 2, (768 - w->height()) / 2));
    // Selling goes on without a display: the scan still puts its line on the bill. The checkout
    // message after it is sent straight to tellDisplay(), to show that a request does not bring a
    // display window either.
    scan(QStringLiteral("6901273020013"));
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    w->tellDisplay(DisplayEvent::CheckoutOpened());
    QVERIFY(!displayWindow());
}

// Follows one sale through one bill view: opened by the first scan, kept while a line, a member
// and a discount come, then closed by the farewell. Each step relies on the one before it, so the
// amounts build up: 12.80, then 17.70, then 15.00 due.
void TestCustomerDisplay::theBillOnTheDisplayFromScanToSave()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    OtherScreenForm *display = displayWindow();
    QVERIFY(display);
    QVERIFY(SaleProbe::isOtherScreenShown(w));
    QCOMPARE(display->geometry(), kSecondScreen);
    QVERIFY(display->isVisible());
    QVERIFY(display->windowFlags() & Qt::FramelessWindowHint);
    // The display lies above other windows yet must not take the keyboard; the flag that refuses
    // the focus, checked below, goes together with this one. Without it the next scan could miss
    // the scan box.
    QVERIFY(display->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w->pos(), QPoint((1024 - w->width()) / 2, (768 - w->height()) / 2));
    QVERIFY(display->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The welcome panel for 10 s, then adverts until a bill starts.
    QVERIFY(!display->isPlayingAD);
    QCOMPARE(display->adTimer->interval(), 10000);
    // Fires the timer at once instead of waiting its 10 seconds.
    tick(display->adTimer);
    QVERIFY(display->isPlayingAD);
    QVERIFY(!billView());
    QVERIFY(scansReachTheSaleScreen(w));

    // The first line opens the bill view with a summary of that one line.
    scan(QStringLiteral("6901273020013"));
    SaleInfo *view = billView();
    QVERIFY(view);
    QCOMPARE(view->size(), display->size());
    QVERIFY(scansReachTheSaleScreen(w));
    QVERIFY(display->isSaleInfoShown);
    QVERIFY(!display->isPlayingAD);
    // The advert timer rests while the bill view is up. It is started again, from its full 10
    // seconds, when the view goes, as the end of this test checks.
    QVERIFY(!display->adTimer->isActive());
    const QJsonObject first = customerdisplay::toldJson(view).first();
    QCOMPARE(first.value(QStringLiteral("type")).toInt(), 1);
    // "Row" has two meanings: beside the totals it is the number of lines, here 1, while inside a
    // line it is that line's index counted from 0.
    QCOMPARE(first.value(QStringLiteral("Row")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("ClientName")).toString(), QStringLiteral("来宾"));
    QCOMPARE(first.value(QStringLiteral("TotalAmt")).toDouble(), 12.8);
    QCOMPARE(first.value(QStringLiteral("TotalCount")).toDouble(), 1.0);
    const QJsonArray lines = first.value(QStringLiteral("sale")).toArray();
    QCOMPARE(lines.size(), 1);
    const QJsonObject line = lines.first().toObject();
    QCOMPARE(line.value(QStringLiteral("Row")).toInt(), 0);
    QCOMPARE(line.value(QStringLiteral("ProductName")).toString(),
             QStringLiteral("白猫洗洁精1.5kg"));
    QCOMPARE(line.value(QStringLiteral("UnitName")).toString(), QStringLiteral("瓶"));
    QCOMPARE(line.value(QStringLiteral("Count")).toDouble(), 1.0);
    QCOMPARE(line.value(QStringLiteral("Price")).toDouble(), 12.8);
    // The discount is the percentage still paid, so 100 means no discount and the price after it
    // is the listed 12.80.
    QCOMPARE(line.value(QStringLiteral("Discount")).toDouble(), 100.0);
    QCOMPARE(line.value(QStringLiteral("AfterPrice")).toDouble(), 12.8);
    QCOMPARE(line.value(QStringLiteral("Amt")).toDouble(), 12.8);

    // A second product, then a member: the view follows the bill with the member's name.
    scan(QStringLiteral("6901353600036"));
    QCOMPARE(billView(), view);
    QJsonObject last = customerdisplay::toldJson(view).last();
    QCOMPARE(last.value(QStringLiteral("Row")).toInt(), 2);
    // 12.80 + 4.90 = 17.70.
    QCOMPARE(last.value(QStringLiteral("TotalAmt")).toDouble(), 17.7);
    auto *member = child<QLineEdit>(w, "scanClient");
    // setText() presses no key, so the slot for Return is called by hand to bind the member.
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(w);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0002"));
    // The checks in the loop would pass if no message of type 3 had come at all; the flag makes
    // sure that at least one did. The whole history is read because binding a member may be
    // followed by other messages.
    bool sawMember = false;
    for (const QJsonObject &m : customerdisplay::toldJson(view)) {
        if (m.value(QStringLiteral("type")).toInt() != 3)
            continue;
        sawMember = true;
        QCOMPARE(m.value(QStringLiteral("ClientName")).toString(), QStringLiteral("李娜"));
        QCOMPARE(m.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8002"));
        QCOMPARE(m.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
        QCOMPARE(m.value(QStringLiteral("Row")).toInt(), 2);
    }
    QVERIFY(sawMember);
    // The bill stays on the display while the member is bound.
    QCOMPARE(shownLines(view), (QStringList{QStringLiteral("白猫洗洁精1.5kg|1.00|12.80"),
                                            QStringLiteral("舒肤佳香皂115g|1.00|4.90")}));
    // The member leaves again: the bill goes on as a guest's.
    member->clear();
    // Clearing a box from code emits no textEdited signal in Qt, which is kept for the user's own
    // typing. The slot is therefore called here, with the empty text the cashier would have left.
    SaleProbe::on_scanClient_textEdited(w, QString());
    QCOMPARE(customerdisplay::toldJson(view).last().value(QStringLiteral("ClientName")).toString(),
             QStringLiteral("来宾"));
    QVERIFY(typesOf(view).contains(8));

    // A bill discount: the amount due the display shows follows.
    giveDiscount(w, 1, QStringLiteral("2.7"), 15);
    // 17.70 less the 2.70 typed as an amount leaves 15.00. Type 12 is the message for a changed
    // discount or amount due.
    last = customerdisplay::toldJson(view).last();
    QCOMPARE(last.value(QStringLiteral("type")).toInt(), 12);
    QCOMPARE(last.value(QStringLiteral("TotalAmt")).toDouble(), 15.0);

    // Checkout and a cash settlement: the settlement view, then the goodbye, then the
    // bill view goes and the adverts come back 10 s later.
    const int before = customerdisplay::toldJson(view).size();
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    // Space in the scan box opens the checkout.
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = w->findChild<Checkout *>();
    QVERIFY(checkout);
    QCOMPARE(customerdisplay::toldJson(view).at(before).value(QStringLiteral("type")).toInt(), 7);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    // 20 covers the 15.00 due, so Return settles the sale in cash.
    tender->setText(QStringLiteral("20"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // Type -1 with the mark "checkout quit" is the saved sale. It has to be the last message,
    // since the farewell it brings is what takes the view away.
    QCOMPARE(customerdisplay::toldJson(view).last().value(QStringLiteral("type")).toInt(), -1);
    QCOMPARE(customerdisplay::toldJson(view).last().value(QStringLiteral("mark")).toString(),
             QStringLiteral("checkout quit"));
    QVERIFY(typesOf(view).contains(7));
    // The pointer turns null when the view is deleted, which makes its end something to wait for.
    // `view` itself would be left dangling and must not be used after that.
    QPointer<SaleInfo> closing = view;
    QVERIFY(view->isVisible()); // the goodbye shows for a second
    auto *farewell = view->findChild<goodbye *>();
    QVERIFY(farewell);
    ClockTimer *farewellTime = farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer"));
    QVERIFY(farewellTime);
    QCOMPARE(farewellTime->interval(), 1000);
    // Its second is up (told at once rather than waited for): the view goes.
    tick(farewellTime);
    // Retried and not checked once, since the view may be deleted only when the event loop runs
    // again.
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!display->isSaleInfoShown);
    QVERIFY(display->adTimer->isActive());
    QCOMPARE(display->adTimer->interval(), 10000);
    // The welcome panel for those 10 s, then the advert.
    QVERIFY(!display->isPlayingAD);
    tick(display->adTimer);
    QVERIFY(display->isPlayingAD);
    QVERIFY(display->findChild<adpic *>());
    QVERIFY(scansReachTheSaleScreen(w));

    // With pictures asked for, a new bill is scanned for its picture. This stands last because it
    // changes the bill and the display that the checks above rely on.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty()) {
        scan(QStringLiteral("6901273020013"));
        scan(QStringLiteral("6901353600036"));
        QVERIFY(billView()->grab().save(shots + QStringLiteral("/display_bill.png")));
    }
}

// Checks how little is sent. Before each action `from` is set to the number of messages so far, so
// toldSince() shows what that action alone told. Then the display's table is compared with the
// bill, to show that the small message was enough to keep both alike.
void TestCustomerDisplay::theDisplayIsToldWhatChanged()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    // Collects the log from before the first scan on. The last part of the test sets aside what
    // was logged up to then and reads the rest.
    LogLines log;
    scan(QStringLiteral("6901273020013"));
    SaleInfo *view = billView();
    QVERIFY(view);
    // The first line opens the view with the whole bill: that one line.
    Told told = toldSince(view, 0);
    QVERIFY(told.whole);
    QCOMPARE(told.lines.size(), 1);
    QCOMPARE(shownLines(view), QStringList{QStringLiteral("白猫洗洁精1.5kg|1.00|12.80")});

    // A line added: a row at the end, and that line alone.
    int from = customerdisplay::toldJson(view).size();
    scan(QStringLiteral("6901353600036"));
    told = toldSince(view, from);
    QVERIFY(!told.whole);
    // The bill had one line, at index 0, so the new row goes in at 1. The first line is neither
    // sent again nor touched.
    QCOMPARE(told.ops, QJsonArray{op(1, "Insert", 1)});
    QCOMPARE(told.lines.size(), 1);
    QCOMPARE(told.lines.first().value(QStringLiteral("Row")).toInt(), 1);
    QCOMPARE(told.lines.first().value(QStringLiteral("ProductName")).toString(),
             QStringLiteral("舒肤佳香皂115g"));
    QCOMPARE(shownLines(view), (QStringList{QStringLiteral("白猫洗洁精1.5kg|1.00|12.80"),
                                            QStringLiteral("舒肤佳香皂115g|1.00|4.90")}));
    QCOMPARE(customerdisplay::toldJson(view).last().value(QStringLiteral("TotalAmt")).toDouble(),
             17.7);

    // A line raised by scanning it again: no row comes or goes, that line alone.
    from = customerdisplay::toldJson(view).size();
    // The same code raises the line it is already on: the bill stays at two lines and the count
    // becomes 2.
    scan(QStringLiteral("6901273020013"));
    QCOMPARE(w->saleController().order().bill().rows(), 2);
    told = toldSince(view, from);
    QCOMPARE(told.ops, QJsonArray());
    QCOMPARE(told.lines.size(), 1);
    QCOMPARE(told.lines.first().value(QStringLiteral("Row")).toInt(), 0);
    QCOMPARE(told.lines.first().value(QStringLiteral("Count")).toDouble(), 2.0);
    QCOMPARE(shownLines(view), (QStringList{QStringLiteral("白猫洗洁精1.5kg|2.00|25.60"),
                                            QStringLiteral("舒肤佳香皂115g|1.00|4.90")}));
    // 2 x 12.80 + 4.90 = 30.50. The count label adds up the pieces, 2 + 1 = 3, and does not count
    // the two lines.
    QCOMPARE(textOf(view, "totalLabel"), QStringLiteral("￥30.50"));
    QCOMPARE(textOf(view, "countLabel"), QStringLiteral("3"));

    // A line changed by the cashier in the table: 3 bars of soap.
    from = customerdisplay::toldJson(view).size();
    // Goes through the controller, like an edit in the table: 3 x 4.90 = 14.70.
    w->saleController().editCell(1, Col::Quantity, QStringLiteral("3"));
    told = toldSince(view, from);
    QCOMPARE(told.ops, QJsonArray());
    QCOMPARE(told.lines.size(), 1);
    QCOMPARE(told.lines.first().value(QStringLiteral("Row")).toInt(), 1);
    QCOMPARE(shownLines(view), (QStringList{QStringLiteral("白猫洗洁精1.5kg|2.00|25.60"),
                                            QStringLiteral("舒肤佳香皂115g|3.00|14.70")}));

    // A line removed: its row goes, the soap moves up, nothing else is sent.
    from = customerdisplay::toldJson(view).size();
    // The delete button takes the table's current row, so the row has to be chosen first.
    child<QTableView>(w, "selectedProduct")->setCurrentIndex(SaleProbe::tableModel(w)->index(0, 0));
    SaleProbe::on_deleteSelectBtn_clicked(w);
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    told = toldSince(view, from);
    // The soap moves from row 1 to row 0, but its content is unchanged, so it is not sent. The
    // removal is enough for the display to move it up by itself.
    QCOMPARE(told.ops, QJsonArray{op(0, "Remove", 1)});
    QCOMPARE(told.lines.size(), 0);
    QCOMPARE(shownLines(view), QStringList{QStringLiteral("舒肤佳香皂115g|3.00|14.70")});
    QCOMPARE(textOf(view, "totalLabel"), QStringLiteral("￥14.70"));

    // No line is written to the log at a scan: the soap, on the bill since the second
    // scan, is named by no log line of a later scan.
    const int logged = log.all().size();
    // Scans the detergent again, which was removed above, and not the soap: a log line that names
    // the soap from here on could only come from writing out the whole bill.
    scan(QStringLiteral("6901273020013"));
    QCOMPARE(shownLines(view).size(), 2);
    for (const QString &line : log.all().mid(logged))
        QVERIFY2(!line.contains(QStringLiteral("舒肤佳")), qPrintable(line));
    // Nor is the scanned line's product handed to the display word for word.
    for (const QString &line : log.all().mid(logged)) {
        // The scanned product may be named elsewhere in the log. This rule holds for the lines of
        // DisplayFeed alone.
        if (line.contains(QStringLiteral("DisplayFeed")))
            QVERIFY2(!line.contains(QStringLiteral("白猫")), qPrintable(line));
    }
}

// A member is bound here because an emptied guest bill would close the view, as
// emptyGuestBillClosesTheView() shows. With the member staying, the same view has to empty its
// table and then take up the next bill.
void TestCustomerDisplay::aClearedBillGoesWhole()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    scan(QStringLiteral("6901273020013"));
    scan(QStringLiteral("6901353600036"));
    auto *member = child<QLineEdit>(w, "scanClient");
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(w);
    SaleInfo *view = billView();
    QVERIFY(view);
    QCOMPARE(shownLines(view).size(), 2);

    // Ctrl+Delete, the member stays: the display empties its table.
    prompter->answer(0);
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w->saleController().order().bill().rows(), 0);
    // The view is the same object as before, so an empty table here means that it was told of the
    // clearing, and not that a fresh view was opened.
    QCOMPARE(billView(), view);
    QCOMPARE(shownLines(view), QStringList());

    // The next line: the bill the display gets is that line, whole.
    const int from = customerdisplay::toldJson(view).size();
    scan(QStringLiteral("6901353600036"));
    const Told told = toldSince(view, from);
    // The first line after a clearing comes without "ops", like the line that opens a view.
    // Nothing the display held before takes part in the new bill.
    QVERIFY(told.whole);
    QCOMPARE(shownLines(view), QStringList{QStringLiteral("舒肤佳香皂115g|1.00|4.90")});
}

// Two lines are scanned while the farewell of the sale before still holds the display, and the
// view that would have been told of them goes. The view opened by the third line must therefore
// get all three, and not just the latest change.
void TestCustomerDisplay::aViewThatJoinsMidBillShowsTheWholeBill()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    scan(QStringLiteral("6901273020013"));
    QPointer<SaleInfo> first = billView();
    QVERIFY(first);
    // Settled in cash: the farewell stays on the display while the next customer's goods
    // are scanned.
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = w->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("20"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    auto *farewell = first->findChild<goodbye *>();
    QVERIFY(farewell);
    ClockTimer *timer = farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer"));
    QVERIFY(timer);
    // The farewell lasts one second. It is stopped so that both scans surely fall within it,
    // however slow the machine.
    timer->stop();
    scan(QStringLiteral("6901353600036"));
    scan(QStringLiteral("6970902010336"));
    QCOMPARE(w->saleController().order().bill().rows(), 2);

    // The farewell ends and its view goes; the next line opens a new view, which shows the
    // bill from its first line.
    QMetaObject::invokeMethod(timer, "timeout");
    QTRY_VERIFY(first.isNull());
    QVERIFY(!billView());
    scan(QStringLiteral("6901273020013"));
    SaleInfo *view = billView();
    QVERIFY(view);
    QCOMPARE(w->saleController().order().bill().rows(), 3);
    // The order of the bill is checked by the names alone; the bar after each name keeps a longer
    // name with the same beginning from passing.
    const QStringList shown = shownLines(view);
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown.at(0).startsWith(QStringLiteral("舒肤佳香皂115g|")));
    QVERIFY(shown.at(1).startsWith(QStringLiteral("乐事薯片原味70g|")));
    QVERIFY(shown.at(2).startsWith(QStringLiteral("白猫洗洁精1.5kg|")));
    QVERIFY(toldSince(view, 0).whole);
}

// A display that appears when a bill has already begun stays out of it: neither a further scan nor
// a removal opens the view. It falls in step once the bill is at rest, and the next bill is shown
// from its first line.
void TestCustomerDisplay::monitorConnectedMidBill()
{
    // Holds the clock from before the window is opened, so the five-second check comes when
    // runScreenCheck() moves the time on.
    Clock::Timers timers;
    Sale *w = openWith({kFirstScreen});
    QVERIFY(!SaleProbe::isDisplayInStep(w));
    putLines(w, {{QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                  QStringLiteral("白猫洗洁精1.5kg"), 12.8, 2}});

    // Connected in the middle of a bill: the display comes within the 5-second check ...
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    // Pretending a second screen changes nothing by itself; the display appears when the check
    // finds it.
    runScreenCheck(timers);
    OtherScreenForm *display = displayWindow();
    QVERIFY(display);
    QCOMPARE(display->geometry(), kSecondScreen);
    QVERIFY(SaleProbe::isOtherScreenShown(w));
    // ... but shows nothing of the bill it did not see from its start.
    scan(QStringLiteral("6901353600036"));
    QCOMPARE(w->saleController().order().bill().rows(), 2);
    QVERIFY(!billView());
    // After this scan the bill has two lines, after the removal below still one. Neither state is
    // a bill at rest, so the display keeps waiting.
    QVERIFY(!SaleProbe::isDisplayInStep(w));
    child<QTableView>(w, "selectedProduct")->setCurrentIndex(SaleProbe::tableModel(w)->index(0, 0));
    SaleProbe::on_deleteSelectBtn_clicked(w);
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    QVERIFY(!billView());

    // Once the bill is cleared, the display follows the next one.
    QTest::keyClick(child<QLineEdit>(w, "scanBarcode"), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w->saleController().order().bill().rows(), 0);
    QVERIFY(SaleProbe::isDisplayInStep(w));
    scan(QStringLiteral("6901353600036"));
    SaleInfo *view = billView();
    QVERIFY(view);
    // Type 1 with one line: the view was opened by the new bill's first line, and nothing of the
    // earlier bill came along.
    QCOMPARE(customerdisplay::toldJson(view).first().value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(customerdisplay::toldJson(view).first().value(QStringLiteral("Row")).toInt(), 1);
}

// A bill whose discount takes all it costs has nothing due, but it is no bill at rest: a
// display that came in the middle of it still waits.
void TestCustomerDisplay::monitorWaitsOutABillDiscount()
{
    Clock::Timers timers;
    Sale *w = openWith({kFirstScreen});
    putLines(w, {{QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                  QStringLiteral("白猫洗洁精1.5kg"), 12.8, 1}});
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    runScreenCheck(timers);
    QVERIFY(displayWindow());

    // The button switches the bill discount to mode 1, an amount of money, so the 12.80 typed
    // below is taken off as yuan and not read as a rate.
    QTest::mouseClick(child<QPushButton>(w, "billDiscount"), Qt::LeftButton);
    QCOMPARE(w->saleController().order().billDiscountType, 1);
    // Each key asks the display; the last one finds 0.00 due beside a discount of 12.80.
    QTest::keyClicks(child<QLineEdit>(w, "discountRateOrAmt"), QStringLiteral("12.80"));
    // 12.80 - 12.80 = 0.00. Judged by the amount due alone this bill would look finished; the
    // discount typed beside it is what keeps the display out of it.
    QCOMPARE(textOf(w, "fareceAmt"), QStringLiteral("0.00"));
    QVERIFY(!SaleProbe::isDisplayInStep(w));
    QVERIFY(!billView());

    // Once the bill is cleared, the display follows the next one.
    QTest::keyClick(child<QLineEdit>(w, "scanBarcode"), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w->saleController().order().bill().rows(), 0);
    QVERIFY(SaleProbe::isDisplayInStep(w));
}

// Unplugs the second screen in the middle of a bill and plugs it in again. The window and its view
// go with the screen, selling carries on, and the display that returns has to wait like one
// connected for the first time.
void TestCustomerDisplay::monitorRemoved()
{
    Clock::Timers timers;
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    scan(QStringLiteral("6901273020013"));
    QPointer<OtherScreenForm> display = displayWindow();
    QPointer<SaleInfo> view = billView();
    QVERIFY(display && view);

    ScreenInfo::setFake({kFirstScreen});
    runScreenCheck(timers);
    // Checked at once, without waiting: both windows are gone by the time the check has returned.
    QVERIFY(display.isNull());
    QVERIFY(view.isNull());
    QVERIFY(!SaleProbe::isOtherScreenShown(w));
    QVERIFY(!SaleProbe::isDisplayInStep(w));
    // The process-wide count of screens follows the check too.
    QCOMPARE(AppProperty::screenCount, 1);

    // Later requests send nothing, and another check changes nothing.
    scan(QStringLiteral("6901353600036"));
    QCOMPARE(w->saleController().order().bill().rows(), 2);
    QVERIFY(!displayWindow());
    // A second check with the screens unchanged must do nothing; in particular it must not bring
    // the window back.
    runScreenCheck(timers);
    QVERIFY(!displayWindow());

    // Connected again: the display window is back, and waits for a bill at rest.
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    runScreenCheck(timers);
    QVERIFY(displayWindow());
    scan(QStringLiteral("6901273020013"));
    // The bill has been running since before the screen was unplugged, so the window is back but
    // this scan opens no view.
    QVERIFY(!billView());
}

// With no member on the bill, taking out its last line ends it for the display: a last summary
// with 0 lines, then the view goes and the advert timer starts. An emptied bill that still has its
// member keeps the view, as emptiedBillOfAMemberCountsNothing() shows.
void TestCustomerDisplay::emptyGuestBillClosesTheView()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    scan(QStringLiteral("6901273020013"));
    QPointer<SaleInfo> view = billView();
    QVERIFY(view);
    auto *table = child<QTableView>(w, "selectedProduct");
    table->setCurrentIndex(SaleProbe::tableModel(w)->index(0, 0));
    SaleProbe::on_deleteSelectBtn_clicked(w);
    QCOMPARE(w->saleController().order().bill().rows(), 0);

    // The summary of the empty bill closes the view.
    const QJsonObject empty = customerdisplay::toldJson(view).last();
    QCOMPARE(empty.value(QStringLiteral("Row")).toInt(), 0);
    QCOMPARE(empty.value(QStringLiteral("sale")).toArray().size(), 0);
    QCOMPARE(empty.value(QStringLiteral("TotalAmt")).toDouble(), 0.0);
    QCOMPARE(empty.value(QStringLiteral("TotalCount")).toDouble(), 0.0);
    QCOMPARE(empty.value(QStringLiteral("ClientName")).toString(), QStringLiteral("来宾"));
    QTRY_VERIFY(view.isNull());
    QVERIFY(!displayWindow()->isSaleInfoShown);
    QCOMPARE(displayWindow()->adTimer->interval(), 10000);
    QVERIFY(displayWindow()->adTimer->isActive());
}

// Two causes lead to a message of type 12. A changed amount due, or a discount taken back to
// nothing, must not open a view by itself; a discount the cashier typed does. The bill is 2 x
// 12.80 = 25.60 throughout.
void TestCustomerDisplay::amountChangeOpensNoClosedView()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    // Lines put in without their display messages: only the amount due changed.
    putLines(w, {{QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                  QStringLiteral("白猫洗洁精1.5kg"), 12.8, 2}});
    QVERIFY(!billView());
    // A bill discount taken back to nothing opens nothing either.
    giveDiscount(w, 1, QString(), 25.6);
    QVERIFY(!billView());

    // A discount opens it; from then on each change of the amount due reaches it.
    giveDiscount(w, 1, QStringLiteral("5"), 20.6);
    // 25.60 - 5 = 20.60. The first message in the new view is the discount's own, of type 12.
    SaleInfo *view = billView();
    QVERIFY(view);
    const QJsonObject opening = customerdisplay::toldJson(view).first();
    QCOMPARE(opening.value(QStringLiteral("type")).toInt(), 12);
    giveDiscount(w, 1, QStringLiteral("5.6"), 20.0);
    // 25.60 - 5.60 = 20.00. The mark tells the two causes apart: this last message reports the
    // changed amount due and not the typing.
    const QJsonObject last = customerdisplay::toldJson(view).last();
    QCOMPARE(last.value(QStringLiteral("type")).toInt(), 12);
    QCOMPARE(last.value(QStringLiteral("mark")).toString(), QStringLiteral("结算金额改变"));
    QCOMPARE(last.value(QStringLiteral("TotalAmt")).toDouble(), 20.0);
}

void TestCustomerDisplay::advertisingSourceChanged()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    OtherScreenForm *display = displayWindow();
    // Starts the adverts at once, so that there is a picture to be replaced.
    tick(display->adTimer);
    QVERIFY(display->isPlayingAD);
    QPointer<adpic> advert = display->findChild<adpic *>();
    QVERIFY(advert);
    QCOMPARE(advert->size(), display->size());

    // The display settings page reports a new source through the settings window.
    SaleProbe::on_set_clicked(w);
    auto *settings = w->findChild<SetUpForm *>();
    QVERIFY(settings);
    // The event carries no source with it, so the settings are written before the signal is sent.
    // Sent first, it would find the picture still set.
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    DisplayAdvert::current().videoFile = QStringLiteral("/shop/ad/spring.mp4");
    emit settings->signal_adchange2sale(DisplayEvent::AdvertChanged());
    // The picture is gone as soon as the signal returns, and the video has taken its place.
    QVERIFY(advert.isNull());
    auto *video = display->findChild<admov *>();
    QVERIFY(video);
    // The path alone is compared; the test makes no such file.
    QCOMPARE(video->path(), QStringLiteral("/shop/ad/spring.mp4"));
    QVERIFY(display->isPlayingAD);
    QVERIFY(!billView());

    // With the bill view up nothing happens, and nothing reaches the view.
    scan(QStringLiteral("6901273020013"));
    SaleInfo *view = billView();
    QVERIFY(view);
    // The count of messages before the signal: an advert change while a bill is shown must add
    // nothing to the view's history and put no advert over the bill.
    const int seen = customerdisplay::toldJson(view).size();
    QVERIFY(!display->findChild<admov *>());
    emit settings->signal_adchange2sale(DisplayEvent::AdvertChanged());
    QCOMPARE(customerdisplay::toldJson(view).size(), seen);
    QVERIFY(!display->isPlayingAD);
    QVERIFY(!display->findChild<admov *>());
    QVERIFY(!display->findChild<adpic *>());
}

void TestCustomerDisplay::displayGoesWithTheSaleWindow()
{
    openWith({kFirstScreen, kSecondScreen});
    scan(QStringLiteral("6901273020013"));
    QPointer<OtherScreenForm> display = displayWindow();
    QPointer<SaleInfo> view = billView();
    QVERIFY(display && view);
    // Destroys the sale window. The two checks follow with no turn of the event loop between, so
    // the display and its view have to go together with the window and not some time later.
    sale.reset();
    QVERIFY(display.isNull());
    QVERIFY(view.isNull());
}

// Takes the display through each of its faces in one session and leaves a picture of each when
// asked. Between the faces it checks that the old part of the view has gone, the new one is there,
// and the keyboard is still with the sale screen.
void TestCustomerDisplay::everyFaceWhileTheCashierScans()
{
    // The second screen has a fixed size here, so that the place of the welcome panel can be
    // compared to the pixel.
    Sale *w = openWith({kFirstScreen, QRect(1024, 0, 1024, 768)});
    // An X server without a window manager activates nothing by itself.
    w->activateWindow();
    // scansReachTheSaleScreen() asks for the active window, so the test waits until the sale
    // window is that.
    QVERIFY(QTest::qWaitForWindowActive(w));
    OtherScreenForm *display = displayWindow();
    QVERIFY(display);
    QCOMPARE(display->findChild<QWidget *>(QStringLiteral("panel"))->pos(), QPoint(212, 184));
    shoot(display, QStringLiteral("welcome"));
    tick(display->adTimer);
    QVERIFY(display->findChild<adpic *>());
    shoot(display, QStringLiteral("advert"));

    // The bill, then the member.
    scan(QStringLiteral("6901273020013"));
    scan(QStringLiteral("6901353600036"));
    SaleInfo *view = billView();
    QVERIFY(view);
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("nameLabel"))->text(),
             QStringLiteral("来宾"));
    // One piece of each product: 1 + 1 = 2, and 12.80 + 4.90 = 17.70.
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("countLabel"))->text(), QStringLiteral("2"));
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("totalLabel"))->text(),
             QStringLiteral("￥17.70"));
    shoot(display, QStringLiteral("bill"));
    auto *member = child<QLineEdit>(w, "scanClient");
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(w);
    // The display hides the name behind three stars and keeps its last character. The message
    // brings the name in full, as theBillOnTheDisplayFromScanToSave() checks, so the hiding is
    // done by the view.
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("nameLabel"))->text(),
             QStringLiteral("***娜"));
    QCOMPARE(customerdisplay::billRows(view), 2);
    shoot(display, QStringLiteral("bill_member"));
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    QVERIFY(scansReachTheSaleScreen(w));

    // The checkout: the amount due.
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = w->findChild<Checkout *>();
    QVERIFY(checkout);
    // The amount due is a part inside the bill view and not a window of its own, so it is looked
    // for under `view`.
    auto *due = view->findChild<settlement *>();
    QVERIFY(due);
    QVERIFY(due->findChild<QLabel *>(QStringLiteral("totalLabel"))
                ->text()
                .startsWith(QStringLiteral("￥")));
    shoot(display, QStringLiteral("amount_due"));

    // The online payment as the checkout relays it: the code loading, then its picture,
    // then the pay code.
    w->tellDisplay(customerdisplay::payStarted(1, 2, 17.7));
    // payStarted(1, 2, ...) brings the QR code to be scanned by the customer, payStarted(2, 1,
    // ...) below the pay code. The second takes the place of the first.
    QVERIFY(view->findChild<Code2D *>());
    shoot(display, QStringLiteral("qr_loading"));
    const QString path = fx->home() + QStringLiteral("/qr.png");
    // A new QImage holds undefined pixels until it is filled, hence the white ground first.
    QImage code(200, 200, QImage::Format_RGB32);
    code.fill(Qt::white);
    // Draws a chessboard of 20-pixel squares in place of a real code. Row y = 0 starts its black
    // squares at x = 0, 40, 80; row y = 20 starts at (20 / 20) % 2 * 20 = 20, so at 20, 60, 100.
    for (int y = 0; y < 200; y += 20)
        for (int x = (y / 20) % 2 * 20; x < 200; x += 40)
            for (int dy = 0; dy < 20; ++dy)
                for (int dx = 0; dx < 20; ++dx)
                    code.setPixel(x + dx, y + dy, qRgb(0, 0, 0));
    // The message carries only the path, so the file must be written before it is sent.
    QVERIFY(code.save(path));
    w->tellDisplay(DisplayEvent::PayPicture{path});
    shoot(display, QStringLiteral("qr_picture"));
    w->tellDisplay(customerdisplay::payStarted(2, 1, 17.7));
    QVERIFY(!view->findChild<Code2D *>());
    QVERIFY(view->findChild<PayCode *>());
    shoot(display, QStringLiteral("pay_code"));
    w->tellDisplay(DisplayEvent::PayClosed());
    QVERIFY(!view->findChild<PayCode *>());

    // Settled: "支付成功".
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("20"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    auto *farewell = view->findChild<goodbye *>();
    QVERIFY(farewell);
    shoot(display, QStringLiteral("paid"));
    QPointer<SaleInfo> closing = view;
    // The farewell's time is up (told at once rather than waited for): the view goes.
    tick(farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer")));
    QTRY_VERIFY(closing.isNull());
    shoot(display, QStringLiteral("welcome_again"));
    QVERIFY(scansReachTheSaleScreen(w));

    // A top-up as the member's top-up form reports it.
    DisplayEvent::TopUp newMember = customerdisplay::topUp(100, 10);
    // A new member has no entry on the display yet, so the top-up message brings the name and the
    // code itself.
    newMember.form = DisplayEvent::TopUp::Form::NewMember;
    newMember.clientName = QStringLiteral("张三丰");
    newMember.clientCode = QStringLiteral("1234567890");
    w->tellDisplay(newMember);
    // No bill is open at this point: the top-up alone opens a view.
    view = billView();
    QVERIFY(view);
    QVERIFY(view->findChild<topup *>());
    shoot(display, QStringLiteral("topup"));
    // The third argument is the result: true brings the farewell and false the failure. Left out,
    // as in topUp(50) below, the top-up is still under way and there is no result to show.
    w->tellDisplay(customerdisplay::topUp(100, 10, true));
    QVERIFY(view->findChild<goodbye *>());
    QTRY_VERIFY(!view->findChild<topup *>());
    shoot(display, QStringLiteral("topup_done"));
    w->tellDisplay(customerdisplay::topUp(50));
    w->tellDisplay(customerdisplay::topUp(50, 0, false));
    auto *failed = view->findChild<topupfailed *>();
    QVERIFY(failed);
    shoot(display, QStringLiteral("topup_failed"));
    // The top-up form closes; with no bill behind it the welcome is back once the
    // customer has read the result.
    DisplayEvent::TopUp closed;
    closed.form = DisplayEvent::TopUp::Form::Closed;
    w->tellDisplay(closed);
    // A second, guarded pointer to the view, to watch its end. `view` may be used as long as this
    // one is not null.
    QPointer<SaleInfo> topUpView = view;
    QVERIFY(topUpView);
    tick(failed->findChild<ClockTimer *>(QStringLiteral("failedTimer")));
    // Waits for the failure notice to go. The view is still alive here, because the farewell
    // inside it has not ended.
    QTRY_VERIFY(!view->findChild<topupfailed *>());
    // The farewell of the top-up before it is still up, and holds the view until its time
    // is up (told at once rather than waited for).
    QVERIFY(topUpView);
    auto *farewellOfTopUp = view->findChild<goodbye *>();
    QVERIFY(farewellOfTopUp);
    tick(farewellOfTopUp->findChild<ClockTimer *>(QStringLiteral("farewellTimer")));
    // With both results read, the form closed and no bill behind it, nothing holds the view any
    // longer.
    QTRY_VERIFY(topUpView.isNull());
    QVERIFY(!display->isSaleInfoShown);
    QVERIFY(!billView());
    shoot(display, QStringLiteral("welcome_after_topup"));
    QVERIFY(scansReachTheSaleScreen(w));
}

// The saving on the display is the listed total less the amount due, so it holds the line
// discount, the reduction and the bill discount together. The same figure must stand on the
// settlement and on both payment pictures.
void TestCustomerDisplay::savingIsTheBillsSaving()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    // 白猫洗洁精 3 × 12.80 = 38.40 under 满30减5; 乐事薯片 7.50 at 80 % = 6.00.
    for (int i = 0; i < 3; ++i)
        scan(QStringLiteral("6901273020013"));
    // Listed: 3 x 12.80 + 7.50 = 45.90.
    scan(QStringLiteral("6970902010336"));
    // Listed 45.90; due 38.40 + 6.00 - 5 = 39.40.
    QCOMPARE(textOf(w, "fareceAmt").toDouble(), 39.4);
    SaleInfo *view = billView();
    QVERIFY(view);
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = w->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *due = view->findChild<settlement *>();
    QVERIFY(due);
    // 45.90 - 39.40: the line's 1.50 and the reduction's 5.
    QCOMPARE(textOf(due, "discountLabel"), QStringLiteral("￥6.50"));
    // The first checkout has to be gone before the next is opened. Otherwise findChild() below
    // could find the one that is leaving.
    QPointer<Checkout> leaving = checkout;
    QTest::mouseClick(child<QPushButton>(checkout, "exit_checkout"), Qt::LeftButton);
    QTRY_VERIFY(leaving.isNull());

    // A bill rate of 90 % on what the reduction leaves: 39.40 × 0.9 = 35.46 due.
    giveDiscount(w, 0, QStringLiteral("90"), 35.46);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(w->findChild<Checkout *>());
    // Looked up anew, since the settlement of the first checkout may have gone with it.
    due = view->findChild<settlement *>();
    QVERIFY(due);
    // 45.90 - 35.46.
    QCOMPARE(textOf(due, "discountLabel"), QStringLiteral("￥10.44"));
    w->tellDisplay(customerdisplay::payStarted(1, 2, 35.46));
    // The payment message is given the amount of 35.46 and no saving; the picture still shows
    // 45.90 - 35.46 = 10.44, the bill's own.
    QCOMPARE(textOf(view->findChild<Code2D *>(), "dis"), QStringLiteral("￥10.44"));
    w->tellDisplay(customerdisplay::payStarted(2, 1, 35.46));
    QCOMPARE(textOf(view->findChild<PayCode *>(), "dis"), QStringLiteral("￥10.44"));
}

// The form opens with 100.00 already filled in. The cashier types nothing, so the band must take
// that amount from the opening itself and not wait for the first key.
void TestCustomerDisplay::topUpBandOpensAtTheFormsAmount()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    auto *member = child<QLineEdit>(w, "scanClient");
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(w);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0002"));
    QTest::mouseClick(child<QPushButton>(w, "pb_topup"), Qt::LeftButton);
    auto *form = w->findChild<ClientPayForm *>();
    QVERIFY(form);
    QCOMPARE(textOf(form, "tx_balance"), QStringLiteral("100.00"));
    SaleInfo *view = billView();
    QVERIFY(view);
    auto *band = view->findChild<topup *>();
    QVERIFY(band);
    QCOMPARE(textOf(band, "cash"), QStringLiteral("￥100.00"));
    QCOMPARE(textOf(band, "giftLabel"), QStringLiteral("￥0.00"));
    // The band hides the name behind one star, the bill view behind three.
    QCOMPARE(textOf(band, "nameLabel"), QStringLiteral("*娜"));
}

void TestCustomerDisplay::payPicturesShowWhatThePhoneIsCharged_data()
{
    // The cash in each row is the rounded amount less 3.45: 35.00 - 3.45 = 31.55 and 36.00 - 3.45
    // = 32.55. The 3.45 is chosen to show a wrong rounding, since either rule would make 3.00 of
    // it.
    QTest::addColumn<QString>("rule");  // the shop's "Fraction"
    QTest::addColumn<QString>("asked"); // the checkout's amount for the bill of 35.50
    QTest::addColumn<QString>("cash");  // the cash beside 3.45 paid by phone
    QTest::newRow("whole yuan, cut") << "2"
                                     << "35.00"
                                     << "31.55";
    QTest::newRow("whole yuan, halves up") << "4"
                                           << "36.00"
                                           << "32.55";
}

// The shop's rounding rule makes the bill's amount due; the payment pictures show money
// the customer's phone is asked for, every fen of it: the online part of a sale paid with
// cash and Alipay together, and a member's top-up by QR code.
void TestCustomerDisplay::payPicturesShowWhatThePhoneIsCharged()
{
    QFETCH(QString, rule);
    QFETCH(QString, asked);
    QFETCH(QString, cash);
    const QString paidAtOnce = QStringLiteral("134567890123456789");
    // Set in the office before the login. This test logs in by itself instead of through
    // openWith(), so that the rule, the home folder and its "temp" folder are ready before the
    // window opens.
    fx->office().setShopConfig(QStringLiteral("Fraction"), rule);
    ScreenInfo::setFake({kFirstScreen, kSecondScreen});
    logIn();
    AppProperty::HomeDir = fx->home();
    QVERIFY(QDir(fx->home()).mkpath(QStringLiteral("temp")));
    // The window has to be active, because the focus widget is compared further down.
    Sale *w = openActive();

    // 2 × 12.50 + 10.50 = 35.50, asked as the rule rounds it.
    putLines(w, {{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                  QStringLiteral("乐事薯片原味70g"), 12.5, 2},
                 {QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                  QStringLiteral("白猫洗洁精1.5kg"), 10.5, 1}});
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = w->findChild<Checkout *>();
    QVERIFY(checkout);
    // The rule applies here, to the bill as a whole: 35.50 becomes 35.00 or 36.00, and the display
    // shows the same amount.
    QCOMPARE(textOf(checkout, "FAReceAmt"), asked);
    SaleInfo *view = billView();
    QVERIFY(view);
    auto *due = view->findChild<settlement *>();
    QVERIFY(due);
    QCOMPARE(textOf(due, "totalLabel"), QStringLiteral("￥") + asked);

    // Cash and Alipay together: the customer's cash, the rest, 3.45, by phone.
    QTest::mouseClick(child<QPushButton>(checkout, "openGroupPay"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(checkout, "pb_alipay"), Qt::LeftButton);
    QCOMPARE(textOf(checkout, "txPayType2Title"), QStringLiteral("支付宝"));
    auto *given = child<QLineEdit>(checkout, "txPayType1");
    given->setFocus();
    given->selectAll();
    // The field's text is selected first, so that the typed cash replaces it and is not added to
    // it. The second field then takes what is left, 3.45.
    QTest::keyClicks(given, cash);
    QCOMPARE(textOf(checkout, "txPayType2"), QStringLiteral("3.45"));
    // Space in the cash field goes on to the payment, where the cashier chooses how the customer
    // pays by phone.
    QTest::keyClick(given, Qt::Key_Space);
    auto *chooser = checkout->findChild<ChoosePayTypeForm *>();
    QVERIFY(chooser);
    QTest::mouseClick(child<QPushButton>(chooser, "pb_barcodepay"), Qt::LeftButton);
    auto *pay = checkout->findChild<ScanCodePayForm *>();
    QVERIFY(pay);
    // The cashier's window and the customer's picture are checked side by side, and neither may be
    // rounded to whole yuan.
    QCOMPARE(textOf(pay, "lblPayAmt"), QStringLiteral("￥3.45"));
    auto *payCode = view->findChild<PayCode *>();
    QVERIFY(payCode);
    QCOMPARE(textOf(payCode, "total"), QStringLiteral("￥3.45"));
    // The cashier turns to the shop's QR code and back: the same 3.45 each time.
    QTest::mouseClick(child<QPushButton>(pay, "pb_qrcode"), Qt::LeftButton);
    auto *qr = view->findChild<Code2D *>();
    QVERIFY(qr);
    QCOMPARE(textOf(qr, "total"), QStringLiteral("￥3.45"));
    QTest::mouseClick(child<QPushButton>(pay, "pb_barcode"), Qt::LeftButton);
    // Looked up again: turning to the QR code and back puts another picture in place, so the
    // earlier pointer must not be used.
    payCode = view->findChild<PayCode *>();
    QVERIFY(payCode);
    QCOMPARE(textOf(payCode, "total"), QStringLiteral("￥3.45"));
    // The customer's code pays it; the sale keeps both parts.
    auto *input = child<QLineEdit>(pay, "le_scanbarcode");
    QTest::keyClicks(input, paidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // The request that saved the sale. Its two parts add up to the rounded amount: 3.45 + 31.55 =
    // 35.00, or 3.45 + 32.55 = 36.00.
    const QJsonObject saved = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    QCOMPARE(Json::money(saved, QStringLiteral("AlipayAmt")).text(), QStringLiteral("3.45"));
    QCOMPARE(Json::money(saved, QStringLiteral("CashAmt")).text(), cash);
    // The money asked from the payment service agrees, to the fen, with what the customer was
    // shown.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("OnlinePay/alipayBarcode"))
                 .json.value(QStringLiteral("money"))
                 .toDouble(),
             3.45);
    auto *farewell = view->findChild<goodbye *>();
    QVERIFY(farewell);
    QPointer<SaleInfo> closing = view;
    tick(farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer")));
    // The view of this sale must be gone before the top-up, so that billView() below gives the new
    // one.
    QTRY_VERIFY(closing.isNull());

    // A top-up of 100.50 by Alipay; the payment window opens at the pay code the cashier
    // used last, and the cashier turns to the QR code.
    auto *member = child<QLineEdit>(w, "scanClient");
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(w);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0002"));
    QTest::mouseClick(child<QPushButton>(w, "pb_topup"), Qt::LeftButton);
    auto *form = w->findChild<ClientPayForm *>();
    QVERIFY(form);
    auto *amount = child<QLineEdit>(form, "tx_balance");
    // The form may give its amount field the focus a little after opening; keys sent earlier would
    // miss it.
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    QTest::keyClick(amount, Qt::Key_F3);
    // 100.50 has the half yuan that the rules would change, to 100.00 or to 101.00. The payment
    // window and the QR picture must both keep it.
    QTest::keyClicks(amount, QStringLiteral("100.50"));
    QTest::keyClick(amount, Qt::Key_Return);
    pay = form->findChild<ScanCodePayForm *>();
    QVERIFY(pay);
    QCOMPARE(textOf(pay, "lblPayAmt"), QStringLiteral("￥100.50"));
    view = billView();
    QVERIFY(view);
    auto *band = view->findChild<topup *>();
    QVERIFY(band);
    QTest::mouseClick(child<QPushButton>(pay, "pb_qrcode"), Qt::LeftButton);
    qr = view->findChild<Code2D *>();
    QVERIFY(qr);
    QCOMPARE(textOf(qr, "total"), QStringLiteral("￥100.50"));
    QCOMPARE(textOf(qr, "constLabel01"), QStringLiteral("您好，请使用支付宝扫描"));
}

// Clearing a member's bill leaves the view open, so its labels have to be set back. Without that
// the count of 2 and the total of the earlier lines would stay beside an empty table.
void TestCustomerDisplay::emptiedBillOfAMemberCountsNothing()
{
    Sale *w = openWith({kFirstScreen, kSecondScreen});
    scan(QStringLiteral("6901273020013"));
    scan(QStringLiteral("6901353600036"));
    auto *member = child<QLineEdit>(w, "scanClient");
    member->setText(QStringLiteral("8002"));
    SaleProbe::on_scanClient_returnPressed(w);
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0002"));
    SaleInfo *view = billView();
    QVERIFY(view);
    QCOMPARE(textOf(view, "countLabel"), QStringLiteral("2"));

    // Ctrl+Delete, and the member stays for more shopping.
    prompter->answer(0);
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(prompter->saw(QStringLiteral("您清空了商品列表，是否退出会员")));
    QCOMPARE(w->saleController().order().bill().rows(), 0);
    // The answer kept the member, which is why the view is still there and still shows the name.
    QCOMPARE(w->saleController().order().clientId, QStringLiteral("C0002"));
    QCOMPARE(billView(), view);
    QCOMPARE(customerdisplay::billRows(view), 0);
    QCOMPARE(textOf(view, "countLabel"), QStringLiteral("0"));
    QCOMPARE(textOf(view, "totalLabel"), QStringLiteral("￥0.00"));
    QCOMPARE(textOf(view, "nameLabel"), QStringLiteral("***娜"));
}

// The name of a row starts with the message's "type". The expected text is the complete message,
// so a key too many fails as well as one missing; messages() replaces SUMMARY by the keys of its
// fixed bill.
void TestCustomerDisplay::messages_data()
{
    QTest::addColumn<DisplayEvent::Event>("event");
    QTest::addColumn<bool>("opens");       // may open a bill view that is closed
    QTest::addColumn<QString>("expected"); // the whole message; "SUMMARY" adds the bill's keys
    // Left as made: 0 saved, 0 given, and no result yet. The result has three states, not set,
    // true and false, and the key "state" is left out in the first.
    DisplayEvent::TopUp amounts;
    DisplayEvent::TopUp saved;
    saved.save = Money::fromFen(20000);
    saved.gift = Money::fromFen(2000);
    saved.state = true;
    DisplayEvent::TopUp refused;
    refused.state = false;
    DisplayEvent::TopUp closed;
    // A closed form is told as "ps":"close". The form for a new member is told as "newclient", and
    // it brings the member's name and code as well.
    closed.form = DisplayEvent::TopUp::Form::Closed;
    DisplayEvent::TopUp newMember;
    newMember.save = Money::fromFen(10000);
    newMember.gift = Money::fromFen(1000);
    newMember.form = DisplayEvent::TopUp::Form::NewMember;
    newMember.clientName = QStringLiteral("赵六");
    newMember.clientCode = QStringLiteral("9001");
    // No saved or given amounts are set here, so the message has neither key; the top-up below
    // sets both and carries them. The amounts are kept in fen and told in yuan: 3550 becomes 35.5.
    DisplayEvent::PayStarted salePaid;
    salePaid.payType = 2;
    salePaid.payWay = 1;
    salePaid.amount = Money::fromFen(3550);
    DisplayEvent::PayStarted topUpPaid;
    topUpPaid.payType = 1;
    topUpPaid.payWay = 2;
    topUpPaid.amount = Money::fromFen(10000);
    topUpPaid.save = Money::fromFen(10000);
    topUpPaid.gift = Money::fromFen(2000);
    const DisplayEvent::MemberBound member{QStringLiteral("王芳"), QStringLiteral("8003"),
                                           Rate::fromPercent(88)};

    QTest::newRow("-1 saved") << DisplayEvent::Event(DisplayEvent::SaleSaved()) << true
                              << R"({"type":-1,"mark":"checkout quit"})";
    // "force" is told when the cashier's key cleared the bill; in the row below the key is left
    // out and not sent as false.
    QTest::newRow("4 cleared by the key") << DisplayEvent::Event(DisplayEvent::BillCleared{true})
                                          << true << R"({"type":4,"force":true})";
    QTest::newRow("4 cleared") << DisplayEvent::Event(DisplayEvent::BillCleared()) << true
                               << R"({"type":4})";
    QTest::newRow("5 amounts, no state")
        << DisplayEvent::Event(amounts) << true << R"({"type":5,"save":0,"gift":0})";
    QTest::newRow("5 saved") << DisplayEvent::Event(saved) << true
                             << R"({"type":5,"save":200,"gift":20,"state":true})";
    QTest::newRow("5 refused") << DisplayEvent::Event(refused) << true
                               << R"({"type":5,"save":0,"gift":0,"state":false})";
    QTest::newRow("5 closed") << DisplayEvent::Event(closed) << true
                              << R"({"type":5,"save":0,"gift":0,"ps":"close"})";
    QTest::newRow("5 new member")
        << DisplayEvent::Event(newMember) << true
        << R"({"type":5,"save":100,"gift":10,"ps":"newclient","ClientName":"赵六","ClientCode":"9001"})";
    QTest::newRow("7") << DisplayEvent::Event(DisplayEvent::CheckoutOpened()) << true
                       << R"({"type":7})";
    QTest::newRow("9 sale paid online") << DisplayEvent::Event(salePaid) << true
                                        << R"({"type":9,"Payway":1,"Paytype":2,"amt":35.5})";
    QTest::newRow("9 top-up paid online")
        << DisplayEvent::Event(topUpPaid) << true
        << R"({"type":9,"Payway":2,"Paytype":1,"amt":100,"save":100,"gift":20})";
    QTest::newRow("10") << DisplayEvent::Event(
                               DisplayEvent::PayPicture{QStringLiteral("/home/temp/qr.png")})
                        << true << R"({"type":10,"Path":"/home/temp/qr.png"})";
    QTest::newRow("11") << DisplayEvent::Event(DisplayEvent::PayClosed()) << true
                        << R"({"type":11})";
    QTest::newRow("13") << DisplayEvent::Event(DisplayEvent::CheckoutLeft()) << true
                        << R"({"type":13})";
    QTest::newRow("1 line added") << DisplayEvent::Event(DisplayEvent::LineAdded()) << true
                                  << R"({"type":1,"mark":"","SUMMARY":1})";
    // The number of the removed line does not appear in the message, which has the same form as
    // that of an added line.
    QTest::newRow("2 line removed") << DisplayEvent::Event(DisplayEvent::LineRemoved{1}) << true
                                    << R"({"type":2,"mark":"","SUMMARY":1})";
    QTest::newRow("6 line edited") << DisplayEvent::Event(DisplayEvent::LineEdited()) << true
                                   << R"({"type":6,"mark":"","SUMMARY":1})";
    QTest::newRow("8 member cleared") << DisplayEvent::Event(DisplayEvent::MemberCleared()) << true
                                      << R"({"type":8,"mark":"","SUMMARY":1})";
    QTest::newRow("12 bill discount typed")
        << DisplayEvent::Event(DisplayEvent::BillDiscountChanged{90}) << true
        << R"({"type":12,"mark":"","SUMMARY":1})";
    // The message is the same as with 90 typed; only the leave to open a closed view differs. A
    // discount that is gone must not bring up a display that shows nothing.
    QTest::newRow("12 bill discount gone")
        << DisplayEvent::Event(DisplayEvent::BillDiscountChanged{0}) << false
        << R"({"type":12,"mark":"","SUMMARY":1})";
    QTest::newRow("12 amount due") << DisplayEvent::Event(DisplayEvent::AmountDueChanged()) << false
                                   << R"({"type":12,"mark":"结算金额改变","SUMMARY":1})";
    QTest::newRow("15 held") << DisplayEvent::Event(DisplayEvent::BillHeld()) << true
                             << R"({"type":15,"mark":"","SUMMARY":1})";
    QTest::newRow("15 retrieved") << DisplayEvent::Event(DisplayEvent::BillRetrieved()) << true
                                  << R"({"type":15,"mark":"","SUMMARY":1})";
    // The member's name and code stand here although the bill's keys are added too. The ones
    // written in the row win, so the member is expected and not the guest of the fixed bill.
    QTest::newRow("3 member") << DisplayEvent::Event(member) << true
                              << R"({"type":3,"mark":"","SUMMARY":1,"ClientName":"王芳",)"
                                 R"("ClientCode":"8003","DiscountRate":88})";
}

void TestCustomerDisplay::messages()
{
    // Builds the message for one event over a fixed bill and compares the complete JSON. No window
    // takes part.
    QFETCH(DisplayEvent::Event, event);
    QFETCH(bool, opens);
    QFETCH(QString, expected);
    // A bill of two lines, 2 × 7.50 at 90 % and 1 × 4.90, a guest, 18.40 due.
    Bill lines;
    const QStringList rows[] = {
        {"1", "6970902010336", "乐事薯片原味70g", "袋", "2", "7.50", "90.00", "6.75", "13.50"},
        {"2", "6901353600036", "舒肤佳香皂115g", "块", "1", "4.90", "100.00", "4.90", "4.90"}};
    // Each text goes to the column of its place in the row. The figures agree with each other:
    // 7.50 at 90 % is 6.75, twice is 13.50, and 4.90 more makes the 18.40 due.
    for (int r = 0; r < 2; ++r) {
        BillLine line;
        for (int c = 0; c < rows[r].size(); ++c)
            line.set(c, rows[r].at(c));
        lines.insertLine(r, line);
    }
    // The screen holds a pointer to the bill and not a copy, so `lines` must outlive the call of
    // build().
    DisplayMessage::BillScreen screen;
    screen.bill = &lines;
    screen.rowCount = 2;
    screen.clientName = QStringLiteral("来宾");
    screen.clientCode = QString();
    screen.amountDue = UnitPrice::fromYuan(18.4);
    screen.itemCount = Quantity::fromDouble(3);

    // take() reads the SUMMARY marker and removes it in one step, so it does not end up in the
    // comparison. Rows without it give 0 and get no keys of the bill.
    QJsonObject want = parse(expected.toUtf8().constData());
    if (want.take(QStringLiteral("SUMMARY")).toInt() == 1) {
        const QJsonObject bill{
            {QStringLiteral("Row"), 2},
            {QStringLiteral("ClientName"), QStringLiteral("来宾")},
            {QStringLiteral("ClientCode"), QString()},
            {QStringLiteral("TotalAmt"), 18.4},
            {QStringLiteral("TotalCount"), 3},
            {QStringLiteral("sale"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("Row"), 0},
                             {QStringLiteral("ProductName"), QStringLiteral("乐事薯片原味70g")},
                             {QStringLiteral("UnitName"), QStringLiteral("袋")},
                             {QStringLiteral("Count"), 2},
                             {QStringLiteral("Price"), 7.5},
                             {QStringLiteral("Discount"), 90},
                             {QStringLiteral("AfterPrice"), 6.75},
                             {QStringLiteral("Amt"), 13.5}},
                 QJsonObject{{QStringLiteral("Row"), 1},
                             {QStringLiteral("ProductName"), QStringLiteral("舒肤佳香皂115g")},
                             {QStringLiteral("UnitName"), QStringLiteral("块")},
                             {QStringLiteral("Count"), 1},
                             {QStringLiteral("Price"), 4.9},
                             {QStringLiteral("Discount"), 100},
                             {QStringLiteral("AfterPrice"), 4.9},
                             {QStringLiteral("Amt"), 4.9}}}}};
        for (auto it = bill.begin(); it != bill.end(); ++it) {
            // A key already written in the row is kept. This lets the member row state its own
            // ClientName and ClientCode while the rest comes from the bill.
            if (!want.contains(it.key()))
                want.insert(it.key(), it.value());
        }
    }
    QCOMPARE(DisplayMessage::opensBillView(event), opens);
    const QJsonObject got = customerdisplay::asJson(DisplayMessage::build(event, screen));
    // Compared as text, so that a failure prints both messages. QJsonObject keeps its keys sorted,
    // so the order in which they were put in does not matter.
    QCOMPARE(QString::fromUtf8(QJsonDocument(got).toJson(QJsonDocument::Compact)),
             QString::fromUtf8(QJsonDocument(want).toJson(QJsonDocument::Compact)));
}

void TestCustomerDisplay::summaryReadsOnlyTheLines()
{
    // A line past the ones counted is never read; a cell that is no number counts 0;
    // nothing due shows 0.
    Bill bill;
    // Two lines are put in while the screen below counts one. The second line stands for what may
    // lie under the bill's last line.
    bill.insertLine(0, BillLine());
    bill.insertLine(1, BillLine());
    bill.set(0, BillField::ProductName, QStringLiteral("无码收银"));
    bill.set(0, BillField::Quantity, QStringLiteral("1"));
    bill.set(0, BillField::Price, QStringLiteral("abc"));
    // A subtotal with nine digits: written with the usual six significant digits it would lose its
    // end, so the exact 2345678.5 is expected back.
    bill.set(0, BillField::Amount, QStringLiteral("2345678.50"));
    bill.set(1, BillField::ProductName, QStringLiteral("left over"));
    DisplayMessage::BillScreen screen;
    screen.bill = &bill;
    // This count, and not the number of lines in the bill, sets how many are read. The amount due
    // is left unset on purpose, and the summary must then give 0 as TotalAmt.
    screen.rowCount = 1;
    screen.clientName = QStringLiteral("张伟");
    screen.clientCode = QStringLiteral("8001");
    screen.itemCount = Quantity::fromDouble(1);
    const QJsonObject s =
        customerdisplay::asJson(DisplayMessage::billSummary(screen, QStringLiteral("m")));
    const QJsonArray lines = s.value(QStringLiteral("sale")).toArray();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).toObject().value(QStringLiteral("Price")).toDouble(), 0.0);
    QCOMPARE(lines.at(0).toObject().value(QStringLiteral("Amt")).toDouble(), 2345678.5);
    QCOMPARE(s.value(QStringLiteral("TotalAmt")).toDouble(), 0.0);
    QCOMPARE(s.value(QStringLiteral("mark")).toString(), QStringLiteral("m"));
}

// Whether a display that came in the middle of a bill may join it: a guest, no bill
// discount and nothing due to the fen.
void TestCustomerDisplay::billAtRest_data()
{
    // Each row but the plain guest changes one thing about a bill at rest, so a failing row names
    // the condition that went wrong. Discount mode 0 is a rate and 1 an amount.
    QTest::addColumn<QString>("memberId");
    QTest::addColumn<QString>("memberName");
    QTest::addColumn<int>("discountMode");
    QTest::addColumn<QString>("discountTyped");
    QTest::addColumn<double>("due");
    QTest::addColumn<bool>("atRest");

    QTest::newRow("guest, nothing typed, nothing due") << ""
                                                       << "" << 0 << "" << 0.0 << true;
    // A typed zero counts as no discount, as a rate and as an amount alike.
    QTest::newRow("a rate of 0 typed") << ""
                                       << "" << 0 << "0" << 0.0 << true;
    QTest::newRow("an amount of 0.00 typed") << ""
                                             << "" << 1 << "0.00" << 0.0 << true;
    QTest::newRow("a rate of 5") << ""
                                 << "" << 0 << "5" << 0.0 << false;
    // A rate of 100 takes nothing off the price, yet it is a discount typed by the cashier, and
    // the bill is not at rest.
    QTest::newRow("a rate of 100") << ""
                                   << "" << 0 << "100" << 0.0 << false;
    QTest::newRow("an amount of 0.01") << ""
                                       << "" << 1 << "0.01" << 0.0 << false;
    QTest::newRow("3.50 due") << ""
                              << "" << 0 << "" << 3.5 << false;
    // The amount is judged as shown, rounded to the fen: 0.004 gives 0.00 and is nothing due,
    // 0.005 gives 0.01 and is something.
    QTest::newRow("0.004 due shows 0.00") << ""
                                          << "" << 0 << "" << 0.004 << true;
    QTest::newRow("0.005 due shows 0.01") << ""
                                          << "" << 0 << "" << 0.005 << false;
    QTest::newRow("a member") << "C1"
                              << "张伟" << 0 << "" << 0.0 << false;
    // The guest is told by the name and not by the id: with the guest's name the bill is at rest
    // although "C1" is set.
    QTest::newRow("a member named as the guest") << "C1"
                                                 << "来宾" << 0 << "" << 0.0 << true;
}

void TestCustomerDisplay::billAtRest()
{
    QFETCH(QString, memberId);
    QFETCH(QString, memberName);
    QFETCH(int, discountMode);
    QFETCH(QString, discountTyped);
    QFETCH(double, due);
    QFETCH(bool, atRest);
    // The three conditions are put together by hand and judged directly, without a sale window.
    // The typed discount goes through BillDiscount::read(), so an empty text is covered like a
    // number.
    BoundMember member;
    member.id = memberId;
    member.name = memberName;
    QCOMPARE(DisplayMessage::atRest(member, BillDiscount::read(discountMode, discountTyped),
                                    UnitPrice::fromYuan(due)),
             atRest);
}

// Makes the QApplication that the windows need and runs the test slots. The moc file has to be
// included below, because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestCustomerDisplay)
#include "tst_customerdisplay.moc"
