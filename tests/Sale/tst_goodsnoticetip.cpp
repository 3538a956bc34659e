// The goods-notice poll of the sale screen and the tip it shows, over the local back
// office: what the poll sends and keeps, the badge on "货流通知", the tip's sentence and
// corner, its three ways to go (each telling the server once), its replacement by the
// next poll, and a poll that never holds the screen up while the server is slow.

#include "salewindow.h"

#include "GoodsNotice/goodsnotices.h"
#include "GoodsNotice/goodsnoticetip.h"
#include "Sale/LockScreen.h"
#include "Session.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QSignalSpy>

using namespace salewindow;

namespace {

// Paths of the two calls watched here. They are the keys under which the tests set replies and
// delays and count requests, so they must match what the screen really asks for.
const QString kPoll = QStringLiteral("GoodsNotice/GetGoodsNoticeForTip");
const QString kSeen = QStringLiteral("GoodsNotice/EditNoticeState");

// Builds a successful poll answer. `tips` decides whether a tip appears and `total` feeds the
// badge, independently of each other. LastQueryDateTime is fixed, so that tests can compare the
// kept time with a known value.
QJsonObject pollReply(int tips, int total, int type = 1, const QString &billNo = QString(),
                      const QString &date = QString())
{
    return {{QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QString()},
            {QStringLiteral("Data"), QJsonObject{{QStringLiteral("TipCount"), tips},
                                                 {QStringLiteral("TotalNoticeCount"), total},
                                                 {QStringLiteral("LastQueryDateTime"),
                                                  QStringLiteral("2024-06-01 10:00:00")},
                                                 {QStringLiteral("BusiType"), type},
                                                 {QStringLiteral("BusiNo"), billNo},
                                                 {QStringLiteral("AuditDate"), date}}}};
}

// Deletes at once what was handed to deleteLater(). processEvents() does not reliably do that
// outside a running event loop, so without this call a replaced tip could still be found, or a
// QPointer to it still be set, when the test looks.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each private slot runs as a test between init() and cleanup(), once per row where a function of
// the same name ending in _data supplies rows. The sale window, the office and the prompter are
// reached through the fixture. QObject has to stay the first base class, as moc requires.
class TestGoodsNoticeTip : public QObject, public Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstPollOfTheScreen();
    void badge_data();
    void badge();
    void tipSentence_data();
    void tipSentence();
    void keepsTheLastQueryTime();
    void failedPollChangesNothing_data();
    void failedPollChangesNothing();
    void offline();
    void slowServerDoesNotHoldTheScreen();
    void nextPollReplacesTheTip();
    void dismissals_data();
    void dismissals();
    void viewWithAWindowOpen();
    void staysUnderTheLock();
    void newNoticesReloadTheOpenWindow();
    void followsMaximising();
    void roadFromTheBackOffice();

private:
    Sale *openActive();
    // Runs one poll and waits for its answer to be applied.
    void poll();
    GoodsNoticeTip *tip() const;
    // Number of times the server was told that a tip has gone. The request arrives some time after
    // the click, so callers retry until the count is right, or wait a little before claiming that
    // no further one came.
    int seenCount() const { return fx->office().requests(kSeen).size(); }
    void shot(const QString &name);
};

// Starts each test from the same state. With isSynced false, opening the screen sends no poll of
// its own, so the tests decide when one runs and can count requests exactly. The window starts
// unmaximised because several tests expect the tip at a fixed position.
void TestGoodsNoticeTip::init()
{
    setUp();
    logIn();
    Session::current().isSynced = false;
    TillPreferences::current().setMainWindowMaximised(false);
    TillPreferences::current().setGoodsNoticeTipShown(false);
}

// Several tests end with the tip still showing. Once the window is torn down and pending deletions
// have run, the shown flag must be down, or the next start would believe a tip is there. The
// remaining lines undo global settings that single tests change, such as the chain edition and the
// fake screens.
void TestGoodsNoticeTip::cleanup()
{
    tearDown();
    flushDeletes();
    QVERIFY(!TillPreferences::current().goodsNoticeTipShown());
    Session::current().isSynced = false;
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ScreenInfo::setFake({});
}

// Opens the sale window and tries to make it the active one, which checks on
// QApplication::focusWidget() depend on. Failing to become active only warns, so that tests which
// do not look at the focus can still run. The fixture keeps ownership of the returned window.
Sale *TestGoodsNoticeTip::openActive()
{
    open();
    sale->activateWindow();
    if (!QTest::qWaitForWindowActive(sale.get()))
        qWarning("the sale window did not become active");
    return sale.get();
}

void TestGoodsNoticeTip::poll()
{
    // A test may poll several times, so the wait is for one request more than before and not for a
    // fixed number.
    const int before = fx->office().requests(kPoll).size();
    sale->saleDuties().pollNotices();
    QTRY_COMPARE(fx->office().requests(kPoll).size(), before + 1);
    // The answer is applied as the watcher reports the end.
    auto *watcher = sale->findChild<QFutureWatcherBase *>(QStringLiteral("noticePoll"));
    // Looked up through the base class, which spares the test from knowing the result type of the
    // future. The object name must stay the one the screen gives its watcher.
    QVERIFY(watcher);
    QTRY_VERIFY(watcher->isFinished());
    // One more turn of the event loop lets whatever the answer has queued run before the test
    // looks at the screen.
    QCoreApplication::processEvents();
}

// Finds the tip on show, or returns nullptr. Hidden tips are passed over, so one that is only
// waiting for its deletion does not count.
GoodsNoticeTip *TestGoodsNoticeTip::tip() const
{
    for (GoodsNoticeTip *t : sale->findChildren<GoodsNoticeTip *>())
        if (t->isVisible())
            return t;
    return nullptr;
}

// Saves a picture of the sale window when CASHIER_SHOTS names a directory, and does nothing
// otherwise. The directory must exist, since saving does not create it, and a failed save fails
// the check.
void TestGoodsNoticeTip::shot(const QString &name)
{
    const QString dir = qEnvironmentVariable("CASHIER_SHOTS");
    if (!dir.isEmpty())
        QVERIFY(sale->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestGoodsNoticeTip::firstPollOfTheScreen()
{
    // With the goods-confirm right and the data synchronised the screen asks at once.
    Session::current().isSynced = true;
    // The reply is set before the window opens, because opening it is what sends this poll.
    fx->office().setReply(kPoll, pollReply(0, 5));
    openActive();
    QTRY_COMPARE(fx->office().requests(kPoll).size(), 1);
    const QJsonObject body = fx->office().lastRequest(kPoll).json;
    // keys() comes back sorted, hence the alphabetical list. The comparison fails on a missing
    // field as well as on an extra one.
    QCOMPARE(body.keys(), (QStringList{QStringLiteral("ContactId"), QStringLiteral("LastDateTime"),
                                       QStringLiteral("SOBId")}));
    // Compared as a JSON value: the field has to be there as an empty string. toString() would
    // give the same empty text for a null or a missing field.
    QCOMPARE(body.value(QStringLiteral("LastDateTime")), QJsonValue(QString()));
    QCOMPARE(body.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(body.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);
    auto *badge = child<QLabel>(sale.get(), "lblnoticecount");
    QTRY_VERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("5"));
}

void TestGoodsNoticeTip::badge_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text"); // empty: hidden
    QTest::newRow("5") << 5 << "5";
    // 99 and 100 are the two sides of the limit: 99 is still written out, 100 becomes "99+".
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("0 hides") << 0 << "";
}

void TestGoodsNoticeTip::badge()
{
    QFETCH(int, total);
    QFETCH(QString, text);
    openActive();
    auto *badge = child<QLabel>(sale.get(), "lblnoticecount");
    // The badge starts visible with an old number, so the poll has to do the work: the row with 0
    // must really hide it, and the others must really replace the 7.
    badge->setText(QStringLiteral("7"));
    badge->show();
    QSignalSpy announced(sale.get(), &Sale::sig_SendGoodsNotice);
    fx->office().setReply(kPoll, pollReply(0, total));
    poll();
    QCOMPARE(badge->isVisible(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(badge->text(), text);
    // No new notice: no tip, no announcement, the time stays.
    QVERIFY(!tip());
    QCOMPARE(announced.count(), 0);
    // The reply did carry 2024-06-01 10:00:00, but with a TipCount of 0 it is not taken over.
    QCOMPARE(SaleProbe::noticeLastDateTime(sale), QString());
}

// The sentence names the kind of notice only when there is exactly one and its type is 1, 2, 71 or
// 72. Type 5 gets the general sentence but still shows its bill, while three notices of type 1 get
// the general sentence and no bill.
void TestGoodsNoticeTip::tipSentence_data()
{
    QTest::addColumn<int>("tips");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("withBill");
    QTest::addColumn<QString>("edition");
    QTest::newRow("3 purchases") << 3 << 1 << "3"
                                 << "条待处理的货流通知" << false << "0";
    QTest::newRow("1 purchase") << 1 << 1 << "1"
                                << "条货流通知来自进货" << true << "0";
    QTest::newRow("1 purchase return") << 1 << 2 << "1"
                                       << "条货流通知来自进货退货" << true << "0";
    QTest::newRow("1 transfer in") << 1 << 71 << "1"
                                   << "条货流通知来自调拨-调入" << true << "0";
    QTest::newRow("1 transfer out") << 1 << 72 << "1"
                                    << "条货流通知来自调拨-调出" << true << "0";
    QTest::newRow("1 of another kind") << 1 << 5 << "1"
                                       << "条待处理的货流通知" << true << "0";
    QTest::newRow("chain, 3 transfers in") << 3 << 71 << "3"
                                           << "条待处理的货流通知" << false << "1";
}

void TestGoodsNoticeTip::tipSentence()
{
    QFETCH(int, tips);
    QFETCH(int, type);
    QFETCH(QString, count);
    QFETCH(QString, sentence);
    QFETCH(bool, withBill);
    QFETCH(QString, edition);
    // Replaces the login made in init(), and has to come before the window opens so that the
    // screen is built for the row's edition.
    logIn(edition);
    openActive();
    QSignalSpy announced(sale.get(), &Sale::sig_SendGoodsNotice);
    // Bill number and date are sent in every row, so the rows with three notices prove that the
    // tip leaves them out by itself. The total of 12 differs from every tip count, which shows a
    // mix-up of the two numbers.
    fx->office().setReply(kPoll, pollReply(tips, 12, type, QStringLiteral("DC20240504001"),
                                           QStringLiteral("2024-05-04 16:45:00")));
    poll();
    GoodsNoticeTip *t = tip();
    QVERIFY(t);
    QVERIFY(TillPreferences::current().goodsNoticeTipShown());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(t->size(), QSize(270, 160));
    // The corner follows from the window's size less 280 and 170, as for the new tip in
    // followsMaximising(): a window of 1024 by 768 gives 744 and 598. With the tip's 270 by 160
    // that leaves 10 pixels on the right and below.
    QCOMPARE(t->pos(), QPoint(744, 598));
    QCOMPARE(textOf(t, "label_5"), QStringLiteral("您有"));
    QCOMPARE(textOf(t, "tip_count"), count);
    QCOMPARE(textOf(t, "tip_text"), sentence);
    QCOMPARE(textOf(t, "tip_bill_no"), withBill ? QStringLiteral("DC20240504001") : QString());
    QCOMPARE(textOf(t, "tip_time"), withBill ? QStringLiteral("2024-05-04 16:45:00") : QString());
    QCOMPARE(textOf(t, "tip_btn"), QStringLiteral("点击查看>"));
    QCOMPARE(textOf(sale.get(), "lblnoticecount"), QStringLiteral("12"));
    // The header and the close button in the edition's colour and pictures.
    const bool chain = edition == QLatin1String("1");
    QVERIFY(child<QWidget>(t, "widget")->styleSheet().contains(chain ? "#23c499" : "#0087ef"));
    QVERIFY(child<QWidget>(t, "pbclose")
                ->styleSheet()
                .contains(chain ? "Cexit1.png" : "popCloseNormal.png"));
    // Unlike the other pop-ups' close buttons, the tip's takes the focus like any button.
    QCOMPARE(child<QWidget>(t, "pbclose")->focusPolicy(), Qt::StrongFocus);
    if (chain || type == 72)
        shot(chain ? QStringLiteral("goodsnoticetip_chain")
                   : QStringLiteral("goodsnoticetip_single"));
}

void TestGoodsNoticeTip::keepsTheLastQueryTime()
{
    openActive();
    fx->office().setReply(kPoll, pollReply(2, 10));
    poll();
    QCOMPARE(SaleProbe::noticeLastDateTime(sale), QStringLiteral("2024-06-01 10:00:00"));
    // A poll without news keeps it, whatever time it carries.
    QJsonObject quiet = pollReply(0, 10);
    // QJsonObject hands out copies, so the changed Data object has to be put back into the reply.
    QJsonObject data = quiet.value(QStringLiteral("Data")).toObject();
    data.insert(QStringLiteral("LastQueryDateTime"), QStringLiteral("2024-06-01 10:00:10"));
    quiet.insert(QStringLiteral("Data"), data);
    fx->office().setReply(kPoll, quiet);
    poll();
    QCOMPARE(fx->office().lastRequest(kPoll).json.value(QStringLiteral("LastDateTime")).toString(),
             QStringLiteral("2024-06-01 10:00:00"));
    // The first quiet poll was sent before its own answer arrived, so its request cannot show
    // whether 10:00:10 was wrongly kept. Only the request of this further poll can.
    poll();
    QCOMPARE(fx->office().lastRequest(kPoll).json.value(QStringLiteral("LastDateTime")).toString(),
             QStringLiteral("2024-06-01 10:00:00"));
}

void TestGoodsNoticeTip::failedPollChangesNothing_data()
{
    QTest::addColumn<int>("kind"); // 0 refused, 1 no reply, 2 not JSON
    QTest::newRow("refused") << 0;
    QTest::newRow("no reply") << 1;
    QTest::newRow("garbage") << 2;
}

// A good poll first leaves a tip, a badge of 4 and a kept time. Each kind of failure must then
// leave all three as they were.
void TestGoodsNoticeTip::failedPollChangesNothing()
{
    QFETCH(int, kind);
    openActive();
    fx->office().setReply(kPoll, pollReply(1, 4, 1, QStringLiteral("JH1")));
    poll();
    GoodsNoticeTip *first = tip();
    QVERIFY(first);
    if (kind == 0)
        fx->office().setReply(kPoll,
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), QStringLiteral("忙")}});
    else if (kind == 1)
        fx->office().setRefusal(kPoll);
    else
        fx->office().setGarbage(kPoll);
    poll();
    // If the failed poll had dropped the first tip, it would be gone after this, and the
    // comparison below would notice.
    flushDeletes();
    QCOMPARE(tip(), first);
    QCOMPARE(textOf(sale.get(), "lblnoticecount"), QStringLiteral("4"));
    QVERIFY(child<QLabel>(sale.get(), "lblnoticecount")->isVisible());
    QCOMPARE(SaleProbe::noticeLastDateTime(sale), QStringLiteral("2024-06-01 10:00:00"));
    // A failed poll is silent, unlike the missing connection in offline(), which the cashier is
    // told about.
    QVERIFY(prompter->records().isEmpty());
}

// Without a connection the poll warns the cashier before pollNotices() returns and sends nothing.
// The short wait gives a request sent by mistake time to arrive before the list is checked.
void TestGoodsNoticeTip::offline()
{
    openActive();
    HttpClient::setForcedConnection(0);
    sale->saleDuties().pollNotices();
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("网络异常,请检查您的网络"));
    QTest::qWait(50);
    QVERIFY(fx->office().requests(kPoll).isEmpty());
}

void TestGoodsNoticeTip::slowServerDoesNotHoldTheScreen()
{
    openActive();
    // The seed's answer, late: two new notices of ten.
    fx->office().setDelay(kPoll, 60000);
    auto *badge = child<QLabel>(sale.get(), "lblnoticecount");
    sale->saleDuties().pollNotices();
    // Back before the server answered: the screen goes on meanwhile, and the timer's
    // next tick sends no second poll on top of the first.
    QVERIFY(!badge->isVisible());
    QVERIFY(!tip());
    SaleProbe::timerDown(sale);
    QVERIFY(!tip());
    // Waits until the poll has reached the server and is held there; releasing earlier would find
    // nothing to let go.
    QTRY_COMPARE(fx->office().held(), 1);
    fx->office().releaseHeld();
    QTRY_VERIFY(tip());
    QCOMPARE(badge->text(), QStringLiteral("10"));
    QCOMPARE(fx->office().requests(kPoll).size(), 1);
    QVERIFY(!SaleProbe::isQueryingNoticeTip(sale));
}

void TestGoodsNoticeTip::nextPollReplacesTheTip()
{
    openActive();
    fx->office().setReply(kPoll, pollReply(1, 3, 1, QStringLiteral("JH1")));
    poll();
    // A QPointer turns null when its object is destroyed, so it can show that the first tip was
    // deleted and not merely hidden.
    QPointer<GoodsNoticeTip> first = tip();
    QVERIFY(first);
    fx->office().setReply(kPoll, pollReply(2, 5));
    poll();
    flushDeletes();
    QVERIFY(!first);
    GoodsNoticeTip *second = tip();
    QVERIFY(second);
    QCOMPARE(sale->findChildren<GoodsNoticeTip *>().size(), 1);
    QCOMPARE(textOf(second, "tip_count"), QStringLiteral("2"));
    QCOMPARE(second->pos(), QPoint(744, 598));
    // The flag now stands for the second tip, so the end of the first one must not clear it.
    QVERIFY(TillPreferences::current().goodsNoticeTipShown());
    QTest::qWait(50);
    // Being replaced is not being seen: the server is told only when the cashier sends the tip
    // away.
    QCOMPARE(seenCount(), 0);
}

void TestGoodsNoticeTip::dismissals_data()
{
    QTest::addColumn<int>("way"); // 0 close button, 1 view button, 2 Escape
    QTest::newRow("close button") << 0;
    QTest::newRow("view button") << 1;
    QTest::newRow("Escape") << 2;
}

void TestGoodsNoticeTip::dismissals()
{
    QFETCH(int, way);
    openActive();
    fx->office().setReply(kPoll, pollReply(2, 10));
    poll();
    QPointer<GoodsNoticeTip> t = tip();
    QVERIFY(t);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    if (way == 0) {
        // The focus is put elsewhere first, so that finding it in the scan line afterwards is the
        // work of the close button.
        child<QLineEdit>(sale.get(), "scanClient")->setFocus();
        QTest::mouseClick(child<QPushButton>(t, "pbclose"), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(scan));
    } else if (way == 1) {
        QTest::mouseClick(child<QPushButton>(t, "tip_btn"), Qt::LeftButton);
        QVERIFY(SaleProbe::goodsNotices(sale));
        QCOMPARE(SaleProbe::goodsNotices(sale)->parentWidget(), sale.get());
    } else {
        QTest::keyClick(t, Qt::Key_Escape);
        QVERIFY(!SaleProbe::goodsNotices(sale));
    }
    QVERIFY(!TillPreferences::current().goodsNoticeTipShown());
    QTRY_VERIFY(!t);
    QTRY_COMPARE(seenCount(), 1);
    const QJsonObject body = fx->office().lastRequest(kSeen).json;
    QCOMPARE(body.keys(), (QStringList{QStringLiteral("APPid"), QStringLiteral("ContactId"),
                                       QStringLiteral("SOBId")}));
    QCOMPARE(body.value(QStringLiteral("APPid")).toString(), AppProperty::APPid);
    QTest::qWait(50);
    // After the wait the count is still 1, so neither the click nor the later destruction of the
    // tip sent a second message.
    QCOMPARE(seenCount(), 1);

    // Gone means gone: maximising afterwards finds no tip to move.
    ScreenInfo::setFake({QRect(0, 0, 1366, 768)});
    // Left out for the view button, which leaves the notices window open. The second click on the
    // same button returns the window to its normal size.
    if (way != 1) {
        SaleProbe::on_maximun_clicked(sale);
        QVERIFY(!tip());
        SaleProbe::on_maximun_clicked(sale);
    }
}

void TestGoodsNoticeTip::viewWithAWindowOpen()
{
    openActive();
    QTest::mouseClick(child<QPushButton>(sale.get(), "goodsNotice"), Qt::LeftButton);
    QPointer<QWidget> window = SaleProbe::goodsNotices(sale).data();
    QVERIFY(window);
    fx->office().setReply(kPoll, pollReply(1, 10, 2, QStringLiteral("JT1")));
    poll();
    GoodsNoticeTip *t = tip();
    QVERIFY(t);
    // The tip lies over the open window, which it does not open a second time.
    QTest::mouseClick(child<QPushButton>(t, "tip_btn"), Qt::LeftButton);
    // The two checks belong together: the count rules out a second window, the pointer rules out
    // that the first was closed and replaced by a new one.
    QCOMPARE(sale->findChildren<GoodsNotices *>().size(), 1);
    QCOMPARE(SaleProbe::goodsNotices(sale).data(), window.data());
    QVERIFY(!TillPreferences::current().goodsNoticeTipShown());
    QTRY_COMPARE(seenCount(), 1);
}

void TestGoodsNoticeTip::staysUnderTheLock()
{
    openActive();
    SaleProbe::on_lockScreen_clicked(sale);
    auto *lock = sale->findChild<LockScreen *>();
    QVERIFY(lock);
    fx->office().setReply(kPoll, pollReply(1, 10, 1, QStringLiteral("JH1")));
    poll();
    GoodsNoticeTip *t = tip();
    QVERIFY(t);
    // Drawn under the cover, and nothing opens from it while the screen is locked.
    const QObjectList order = sale->children();
    // Sibling widgets are drawn in the order of the parent's list of children, later ones on top,
    // so the tip must come before the lock.
    QVERIFY(order.indexOf(t) < order.indexOf(lock));
    QVERIFY(lock->geometry().contains(t->geometry()));
    // The signal is emitted directly instead of clicking the button, so it is the receiving side
    // that has to refuse while the screen is locked.
    emit t->createGoodsNoticesWig();
    QVERIFY(!SaleProbe::goodsNotices(sale));
    QVERIFY(sale->findChildren<GoodsNotices *>().isEmpty());
}

void TestGoodsNoticeTip::newNoticesReloadTheOpenWindow()
{
    openActive();
    QTest::mouseClick(child<QPushButton>(sale.get(), "goodsNotice"), Qt::LeftButton);
    auto *window = SaleProbe::goodsNotices(sale).data();
    QVERIFY(window);
    // Moving to page 2 makes a reload visible, since it goes back to page 1.
    QTest::mouseClick(child<QPushButton>(window, "btnnextpage"), Qt::LeftButton);
    QCOMPARE(window->currentPage(), 2);

    // Nothing new: the window stays where the cashier is.
    fx->office().setReply(kPoll, pollReply(0, 10));
    poll();
    QCOMPARE(window->currentPage(), 2);

    // Without the override the office answers from its seed again, which has new notices, so this
    // poll reloads the window.
    fx->office().clearOverride(kPoll);
    poll();
    QCOMPARE(window->currentPage(), 1);
    QCOMPARE(textOf(window, "lblpagenum"), QStringLiteral("1/2"));
}

void TestGoodsNoticeTip::followsMaximising()
{
    ScreenInfo::setFake({QRect(0, 0, 1366, 768), QRect(1366, 0, 800, 600)});
    openActive();
    fx->office().setReply(
        kPoll, pollReply(1, 1, 71, QStringLiteral("DR1"), QStringLiteral("2024-05-03 14:00:00")));
    poll();
    GoodsNoticeTip *t = tip();
    QVERIFY(t);
    QCOMPARE(t->pos(), QPoint(744, 598));
    SaleProbe::on_maximun_clicked(sale);
    QVERIFY(TillPreferences::current().mainWindowMaximised());
    QCOMPARE(t->parentWidget(), sale.get());
    QVERIFY(t->isVisible());
    // A tip already on show moves to 1086, 558 on the first screen; the second, smaller screen
    // must not count. Its vertical offset is 210, while a tip created in the maximised window,
    // checked below, uses 170.
    QCOMPARE(t->pos(), QPoint(1366 - 280, 768 - 210));
    QCoreApplication::processEvents();
    shot(QStringLiteral("goodsnoticetip_max"));
    SaleProbe::on_maximun_clicked(sale);
    QVERIFY(!TillPreferences::current().mainWindowMaximised());
    QCOMPARE(t->pos(), QPoint(744, 598));

    // A tip that comes while the window is maximised sits in its lower right corner.
    SaleProbe::on_maximun_clicked(sale);
    // Called directly, without a poll, since only the place of a newly made tip matters here. The
    // deletions that follow clear away the earlier tip before tip() looks for the new one.
    sale->saleWindows().showGoodsNoticeTip(2, QString(), QString(), 1);
    flushDeletes();
    QCOMPARE(tip()->pos(), QPoint(sale->width() - 280, sale->height() - 170));
    SaleProbe::on_maximun_clicked(sale);
}

void TestGoodsNoticeTip::roadFromTheBackOffice()
{
    // The seed holds ten waiting notices of which two were never announced.
    Session::current().isSynced = true;
    // No reply is overridden in this test, so the office answers from its own store. With isSynced
    // true, opening the window sends the first poll.
    openActive();
    QTRY_VERIFY(tip());
    GoodsNoticeTip *t = tip();
    QCOMPARE(textOf(t, "tip_count"), QStringLiteral("2"));
    QCOMPARE(textOf(t, "tip_text"), QStringLiteral("条待处理的货流通知"));
    QCOMPARE(textOf(sale.get(), "lblnoticecount"), QStringLiteral("10"));
    shot(QStringLiteral("goodsnoticetip_road"));

    QTest::mouseClick(child<QPushButton>(t, "tip_btn"), Qt::LeftButton);
    auto *window = SaleProbe::goodsNotices(sale).data();
    QVERIFY(window);
    QCOMPARE(textOf(window, "noticecountlbl"), QStringLiteral("10"));
    QTRY_COMPARE(seenCount(), 1);

    // A notice audited later comes with the next poll, with its bill number.
    fx->office().withStore([](backoffice::Store &s) {
        // The audit date in 2099 lies after the time kept from the first poll, whatever day the
        // test runs. This makes it the only new notice, so the tip can name its kind, 72, and its
        // bill.
        s.append(QStringLiteral("goodsnotices"),
                 QJsonObject{{QStringLiteral("busiId"), QStringLiteral("GN0100")},
                             {QStringLiteral("busiNo"), QStringLiteral("DC20991231001")},
                             {QStringLiteral("busiType"), QStringLiteral("72")},
                             {QStringLiteral("csName"), QStringLiteral("城西店")},
                             {QStringLiteral("auditDate"), QStringLiteral("2099-12-31 08:00:00")},
                             {QStringLiteral("State"), 0},
                             {QStringLiteral("IsRead"), false},
                             {QStringLiteral("Details"), QJsonArray()}});
    });
    poll();
    // Only checked for not being empty, because this time the kept time came from the office and
    // not from a fixed reply.
    QVERIFY(!fx->office()
                 .lastRequest(kPoll)
                 .json.value(QStringLiteral("LastDateTime"))
                 .toString()
                 .isEmpty());
    t = tip();
    QVERIFY(t);
    QCOMPARE(textOf(t, "tip_text"), QStringLiteral("条货流通知来自调拨-调出"));
    QCOMPARE(textOf(t, "tip_bill_no"), QStringLiteral("DC20991231001"));
    // The ten seeded notices and the added one make 11. The window was open all along, so the poll
    // itself must have reloaded it.
    QCOMPARE(textOf(window, "noticecountlbl"), QStringLiteral("11"));
    QCOMPARE(textOf(window, "lblpagenum"), QStringLiteral("1/2"));

    // Back on the sale screen, the scan line has the focus.
    QTest::keyClick(child<QWidget>(window, "noticelist"), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(child<QLineEdit>(sale.get(), "scanBarcode")));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestGoodsNoticeTip)
#include "tst_goodsnoticetip.moc"
