// The shift hand-over window against the local back office: the figures it shows, the
// cells and badges it hides or moves, its keys, and the hand-over itself (refused,
// failed, accepted; with and without the slip; with the totals missing; without a
// printer).

#include "../Sale/salewindow.h"
#include "shiftwindow.h"

#include "Common.h"
#include "HttpClient.h"
#include "Widgets/proportionring.h"
#include "Print/print.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shift/todaysale.h"
#include "Shift/usershift.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace shiftwindow;
using salewindow::child;
using salewindow::textOf;

namespace {

// Row and column of a widget in a grid layout; (-1, -1) when it is not there.
QPoint cellOf(QGridLayout *grid, QWidget *w)
{
    const int index = grid->indexOf(w);
    if (index < 0)
        return QPoint(-1, -1);
    // The spans are of no interest here, but getItemPosition() fills all four values.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QPoint(row, column);
}

} // namespace

// The hand-over is watched from outside: the local back office records the requests, the prompter
// the messages, starts the print jobs and restarts the restarts. One object serves all the tests,
// so init() empties the two lists. The tests set replies and settings before open(), which loads
// the totals, and then drive the window with keys and clicks.
class TestUserShift : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void figuresOfTheShift();
    void tenderCells_data();
    void tenderCells();
    void nothingTakenCannotBeDrawn();
    void negativeTopUpHidesTheBadges();
    void longFiguresGetSmallerFonts();
    void failedLoadKeepsTheWindowUsable();
    void escapeClosesTodaysSalesThenGoesBack_data();
    void escapeClosesTodaysSalesThenGoesBack();
    void tabKeepsTheFocusOnTheWindow();

    void refusedHandOverCanBeTriedAgain();
    void failedTransportPostsNoSlip();
    void acceptedHandOverPrintsOnceAndRestarts_data();
    void acceptedHandOverPrintsOnceAndRestarts();
    void switchedOffPrintsNothing();
    void totalsAreLoadedBeforeTheHandOver();
    void noPrinterIsTold();
    void failingPrintLibraryStillRestarts();
    void restartGivesUpOnASlowSlip();

private:
    UserShift *open();
    void setTotals(const QJsonObject &data);
    QList<QJsonObject> slips() const;

    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<Host> host;
    // Turns null when the window deletes itself after going back, which the Esc test waits for.
    QPointer<UserShift> shift;
    QList<QPair<int, QJsonArray>> starts; // every print start: mode and jobs
    QStringList restarts;
};

// Takes the place of a real restart for the whole run. Each restart adds one entry, its arguments
// joined by spaces, so a restart without arguments appears as one empty string.
void TestUserShift::initTestCase()
{
    Restart::setHandler([this](const QStringList &args) { restarts << args.join(' '); });
}

void TestUserShift::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    QVERIFY(logIn());
    // Alipay is off by default here, unlike in the tests of today's sales; WeChat Pay and the
    // stored value are on.
    configure(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    setTotals(sampleTotals());
    starts.clear();
    restarts.clear();
    Print::setPrinterPresent(true);
    // The hook stands at the print start and notes the mode and the jobs, so the tests can read
    // the slip itself.
    Print::startHook = [this](int mode, const QJsonArray &jobs) { starts.append({mode, jobs}); };
    // Static, and shortened by the slow slip test, so it is set again for every test.
    UserShift::slipWaitMs = 10000;
}

void TestUserShift::cleanup()
{
    // A slip still printing finishes before the back office goes.
    if (shift)
        QTRY_VERIFY_WITH_TIMEOUT(!shift->slipPrinter(), 10000);
    // The window is a child of the host's window and must go first. After it has gone back the
    // pointer is null and the delete does nothing.
    delete shift;
    host.reset();
    // The hook holds a pointer to this object and is static, so it is not left set between tests.
    Print::startHook = nullptr;
    Print::setPrinterPresent(true);
    prompter.reset();
    fx.reset();
}

// Builds the window over a fresh host and gives it the focus. The totals have been asked for by
// the time it returns, so replies must be set beforehand.
UserShift *TestUserShift::open()
{
    host = std::make_unique<Host>();
    // Qt reports a widget as focused only in an active window. A failure is only a warning,
    // because the tests that do not look at the focus can still run.
    if (!QTest::qWaitForWindowActive(&host->window))
        qWarning("the covered window did not become active");
    shift = new UserShift(QStringLiteral("0"), &host->window);
    // The window beneath takes the keys back when the hand-over window says it went, as the
    // sale screen does.
    QLineEdit *scan = host->scan;
    // The scan field is also the context object, so the connection ends with it.
    connect(shift, &UserShift::sign_closeEvent, scan,
            [scan] { scan->setFocus(Qt::OtherFocusReason); });
    shift->show();
    shift->setFocus(Qt::OtherFocusReason);
    return shift;
}

// Replaces the reply for later loads; figures already shown do not change until the window loads
// again.
void TestUserShift::setTotals(const QJsonObject &data)
{
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"), success(data));
}

// Flattens the recorded starts into single slips in printing order, so a test can count slips
// however many jobs one start carries.
QList<QJsonObject> TestUserShift::slips() const
{
    QList<QJsonObject> out;
    for (const auto &start : starts) {
        for (const QJsonValue &job : start.second)
            out.append(job.toObject());
    }
    return out;
}

void TestUserShift::figuresOfTheShift()
{
    // Set before open(), since the window reads the shop's settings as it opens; the ShopSettings
    // checks below rely on it.
    AccountData::setConfig(QStringLiteral("AlipayType"), QStringLiteral("2"));
    UserShift *w = open();

    const auto sent = fx->office().requests(QStringLiteral("Sale/QueryTotalSaleDetail"));
    QCOMPARE(sent.size(), 1);
    // Type 2 asks for the shift of this user on this device, where today's sales send 1.
    QCOMPARE(sent.first().json.value(QStringLiteral("Type")), QJsonValue(QStringLiteral("2")));
    QCOMPARE(sent.first().json.value(QStringLiteral("UserId")).toString(),
             Session::current().login().UserId);
    QCOMPARE(sent.first().json.value(QStringLiteral("DeviceId")).toString(),
             Session::current().login().DeviceId);
    // Alipay is 0 and WeChat Pay 1 as init() configured them, which shows that the settings were
    // read afresh.
    QCOMPARE(ShopSettings::current().alipay(), 0);
    QCOMPARE(ShopSettings::current().weChatPay(), 1);
    QCOMPARE(ShopSettings::current().alipayType(), 2);

    QCOMPARE(w->geometry(), host->window.rect());
    QCOMPARE(child<QWidget>(w, "center")->pos(), QPoint(162, 34));
    QCOMPARE(textOf(w, "userLoginName"), QStringLiteral("收银员：0001(演示员工)"));
    QCOMPARE(textOf(w, "time"),
             QStringLiteral("本次登录时段： 2024-05-20 08:00:00~2024-05-20 17:30:00"));
    // The total cash is the cash of the sales plus the cash top-ups: 120 + 100 = 220. The sales
    // add up as 120 + 50 + 30 = 200.
    QCOMPARE(textOf(w, "lbl_totalamt"), QStringLiteral("￥220.00"));
    QCOMPARE(textOf(w, "lbl_saleamt"), QStringLiteral("￥200.00"));
    QCOMPARE(textOf(w, "totalCount"), QStringLiteral("12笔"));
    QCOMPARE(textOf(w, "cashAmt"), QStringLiteral("￥120.00"));
    QCOMPARE(textOf(w, "bankAmt"), QStringLiteral("￥50.00"));
    QCOMPARE(textOf(w, "wechatAmt"), QStringLiteral("￥30.00"));
    QCOMPARE(textOf(w, "totalSaleAmt"), QStringLiteral("￥190.00"));
    QCOMPARE(textOf(w, "return_count"), QStringLiteral("退货笔数：1笔"));
    QCOMPARE(textOf(w, "return_money"), QStringLiteral("退货金额：￥10.00"));
    QCOMPARE(textOf(w, "card_alipay"), QStringLiteral("￥100.00"));
    QCOMPARE(textOf(w, "lbl_membertopupamt"), QStringLiteral("￥300.00"));
    QCOMPARE(textOf(w, "lbl_membergivingamt"), QStringLiteral("会员储值赠送：￥15.00"));
    // Three tenders took 100 of the 300 topped up, which is 33.3% each. A tender without top-ups
    // shows a bare 0%, with no decimal.
    QCOMPARE((QStringList{textOf(w, "cashVIP_proportion"), textOf(w, "bankVIP_proportion"),
                          textOf(w, "alipayVIP_proportion"), textOf(w, "wechatVIP_proportion")}),
             (QStringList{"33.3%", "33.3%", "33.3%", "0%"}));
    QVERIFY(w->shiftTotals());
    QCOMPARE(w->shiftTotals()->clientTopUpAmt.yuan(), 300.0);

    // The chart has the five tenders, the total sits at its bottom, in the middle.
    auto *chart = child<ProportionRing>(w, "tenderChart");
    QCOMPARE(chart->layout().type, 2);
    // The ring is drawn from the tenders, 120 + 50 + 30, and not from the 190 shown after the
    // return of 10.
    QCOMPARE(chart->layout().total, 200.0);
    QWidget *total = child<QWidget>(w, "totalWidget");
    // QRect::bottom() is the last row inside the rectangle, hence the height less one.
    QCOMPARE(total->geometry().bottom(), chart->height() - 1);
    // The same integer division as for a centred child; an odd remainder goes to the right.
    QCOMPARE(total->x(), (chart->width() - total->width()) / 2);
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("today_sale_btn"))->isVisible());
}

// With the stored value the cells fill two columns, without it one. Alipay is hidden only when it
// is both off and without takings, and WeChat Pay then moves up into its place: (1, 1) in two
// columns, (1, 0) in one.
void TestUserShift::tenderCells_data()
{
    QTest::addColumn<QString>("alipayOn");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<double>("alipayAmt");
    QTest::addColumn<QPoint>("alipayCell"); // (-1, -1): hidden
    QTest::addColumn<QPoint>("weChatCell");
    QTest::addColumn<bool>("storedValue"); // cardWidget and the top-up block shown
    QTest::addColumn<double>("chartAlipay");
    QTest::newRow("Alipay off, nothing taken")
        << "0"
        << "1" << 0.0 << QPoint(-1, -1) << QPoint(1, 1) << true << 0.0;
    // Takings of 12.5 keep the cell although Alipay is off, so WeChat Pay stays at (2, 0) and the
    // ring gets an Alipay part.
    QTest::newRow("Alipay off, 12.5 taken")
        << "0"
        << "1" << 12.5 << QPoint(1, 1) << QPoint(2, 0) << true << 12.5;
    QTest::newRow("Alipay on") << "1"
                               << "1" << 0.0 << QPoint(1, 1) << QPoint(2, 0) << true << 0.0;
    QTest::newRow("no stored value") << "1"
                                     << "0" << 0.0 << QPoint(1, 0) << QPoint(2, 0) << false << 0.0;
    QTest::newRow("no stored value, Alipay off")
        << "0"
        << "0" << 0.0 << QPoint(-1, -1) << QPoint(1, 0) << false << 0.0;
}

void TestUserShift::tenderCells()
{
    QFETCH(QString, alipayOn);
    QFETCH(QString, memberStore);
    QFETCH(double, alipayAmt);
    QFETCH(QPoint, alipayCell);
    QFETCH(QPoint, weChatCell);
    QFETCH(bool, storedValue);
    QFETCH(double, chartAlipay);
    // Both calls come before open(), because the cells are arranged while the window opens.
    configure(alipayOn, QStringLiteral("1"), memberStore);
    setTotals(with(sampleTotals(), {{QStringLiteral("AlipayAmt"), alipayAmt}}));
    UserShift *w = open();
    auto *grid = child<QGridLayout>(w, "amtLayout");
    auto *alipay = child<QWidget>(w, "alipayWidget");
    auto *weChat = child<QWidget>(w, "wehcatWidget");
    // A hidden cell counts as (-1, -1) whether or not the layout still holds it.
    QCOMPARE(alipay->isVisible() ? cellOf(grid, alipay) : QPoint(-1, -1), alipayCell);
    QCOMPARE(weChat->isVisible() ? cellOf(grid, weChat) : QPoint(-1, -1), weChatCell);
    QCOMPARE(child<QWidget>(w, "cardWidget")->isVisible(), storedValue);
    QCOMPARE(child<QWidget>(w, "VIP_Widget")->isVisible(), storedValue);
    // The Alipay top-up cell stays while there are Alipay top-ups.
    QCOMPARE(child<QWidget>(w, "widget_6")->isVisible(), storedValue);
    // Entry 3 of the spans belongs to Alipay; with no takings it has no width in the ring.
    QCOMPARE(child<ProportionRing>(w, "tenderChart")->layout().spans[3] > 0, chartAlipay > 0);
    if (!storedValue) {
        // The blocks without the stored value stand in one column, narrower than before.
        auto *block = child<QWidget>(w, "noMemberBlock");
        QCOMPARE(block->geometry(), QRect(0, 35, 700, 440));
        QCOMPARE(child<QWidget>(w, "amt")->size(), QSize(690, 190));
        QCOMPARE(child<QWidget>(w, "cashWidget")->height(), 45);
    }
}

// Only TotalAmt is set to 0 while the tenders keep their amounts. The labels inside the ring then
// carry the notice instead of a figure, although the ring itself still adds up to 200.
void TestUserShift::nothingTakenCannotBeDrawn()
{
    setTotals(with(sampleTotals(), {{QStringLiteral("TotalAmt"), 0}}));
    UserShift *w = open();
    QCOMPARE(textOf(w, "label_6"), QStringLiteral("统计值为0或负数"));
    QVERIFY(child<QLabel>(w, "label_6")->styleSheet().contains(QStringLiteral("18px")));
    QCOMPARE(textOf(w, "totalSaleAmt"), QStringLiteral("无法绘制图形"));
    // The chart still gets the five tenders.
    QCOMPARE(child<ProportionRing>(w, "tenderChart")->layout().total, 200.0);
}

void TestUserShift::negativeTopUpHidesTheBadges()
{
    // The top-ups stay consistent: -20 cash, 100 bank and 100 Alipay make 180.
    setTotals(with(sampleTotals(),
                   {{QStringLiteral("PreCashAmt"), -20}, {QStringLiteral("ClientTopUpAmt"), 180}}));
    UserShift *w = open();
    // One negative tender hides all four badges, not just its own, because shares of such a sum
    // would mislead.
    for (const char *badge : {"cashVIP_proportion", "bankVIP_proportion", "alipayVIP_proportion",
                              "wechatVIP_proportion"})
        QVERIFY2(!child<QWidget>(w, badge)->isVisible(), badge);
    // The amount itself is still shown, with the minus sign after the currency mark.
    QCOMPARE(textOf(w, "card_cash"), QStringLiteral("￥-20.00"));
    QVERIFY(child<QWidget>(w, "card_cash")->isVisible());
}

void TestUserShift::longFiguresGetSmallerFonts()
{
    // A total cash of 15 characters and a cash amount of 12.
    setTotals(with(sampleTotals(), {{QStringLiteral("CashAmt"), 12345678.9},
                                    {QStringLiteral("PreCashAmt"), 12333333222.1}}));
    UserShift *w = open();
    // 12345678.90 + 12333333222.10 = 12345678901.00, which with the currency mark, the point and
    // the decimals makes 15 characters.
    QCOMPARE(textOf(w, "lbl_totalamt"), QStringLiteral("￥12345678901.00"));
    QVERIFY(child<QLabel>(w, "lbl_totalamt")->styleSheet().contains(QStringLiteral("22px")));
    QCOMPARE(textOf(w, "cashAmt"), QStringLiteral("￥12345678.90"));
    QVERIFY(child<QLabel>(w, "cashAmt")->styleSheet().contains(QStringLiteral("14px")));
    // The size is chosen for each label by its own text: the short bank amount keeps the large
    // font beside the shrunken cash amount.
    QVERIFY(child<QLabel>(w, "bankAmt")->styleSheet().contains(QStringLiteral("20px")));
    QVERIFY(child<QLabel>(w, "totalCount")->styleSheet().contains(QStringLiteral("26px")));
}

void TestUserShift::failedLoadKeepsTheWindowUsable()
{
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"),
                          refusal(QStringLiteral("统计服务暂停")));
    UserShift *w = open();
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("统计服务暂停")});
    QCOMPARE(prompter->last().severity, 3);
    QVERIFY(!w->shiftTotals());
    // One decimal, unlike the two of a loaded amount: no figure has been written to the label.
    QCOMPARE(textOf(w, "cashAmt"), QStringLiteral("￥0.0"));
    // The ring is absent after a failed load, so code that looks for it must expect null.
    QVERIFY(!w->findChild<ProportionRing *>());
    // The member block and the buttons are there all the same.
    QVERIFY(child<QWidget>(w, "VIP_Widget")->isVisible());
    // Today's sales can be opened without the shift's totals.
    QTest::keyClick(w, Qt::Key_F8);
    QVERIFY(w->isTodaySaleOpen());
}

void TestUserShift::escapeClosesTodaysSalesThenGoesBack_data()
{
    QTest::addColumn<bool>("focusOnShift"); // the first Esc reaches the hand-over window
    QTest::newRow("Esc in today's sales") << false;
    QTest::newRow("Esc in the hand-over window") << true;
}

// Esc goes back one step at a time: the first closes today's sales wherever the focus is, and only
// the second leaves the hand-over.
void TestUserShift::escapeClosesTodaysSalesThenGoesBack()
{
    QFETCH(bool, focusOnShift);
    UserShift *w = open();
    QSignalSpy back(w, &UserShift::sign_closeEvent);
    QTest::keyClick(w, Qt::Key_F8);
    // Held in a QPointer because the panel is deleted after it closes.
    QPointer<TodaySale> panel = w->todaySalePanel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QVERIFY(w->isTodaySaleOpen());
    QCOMPARE(panel->size(), w->size());

    QWidget *target = panel.data();
    // Moves the focus to the window beneath the open panel, so the window itself has to close the
    // panel first.
    if (focusOnShift) {
        w->setFocus(Qt::OtherFocusReason);
        target = w;
    }
    QTest::keyClick(target, Qt::Key_Escape);
    QTRY_VERIFY(!panel);
    QVERIFY(!w->isTodaySaleOpen());
    // The window below must not hear of the first Esc, or it would take the keys back while the
    // hand-over is still open.
    QCOMPARE(back.count(), 0);
    // The focus has to return here, otherwise the next key would miss the window.
    QVERIFY(w->hasFocus());

    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(back.count(), 1);
    // The window deletes itself through the event loop, hence the polling.
    QTRY_VERIFY(!shift);
    // The connection made in open() moved the focus when the signal came.
    QVERIFY(host->scan->hasFocus());
    // Leaving by Esc must never post a hand-over.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/UserShift")).size(), 0);
}

void TestUserShift::tabKeepsTheFocusOnTheWindow()
{
    UserShift *w = open();
    QVERIFY(w->hasFocus());
    // Return, F8 and Esc are handled by the window, so Tab must not carry the focus off to a
    // button or to the scan field below.
    QTest::keyClick(w, Qt::Key_Tab);
    QVERIFY(w->hasFocus());
    // Other keys stay here too: nothing reaches the window below.
    QTest::keyClick(w, Qt::Key_A);
    QVERIFY(w->hasFocus());
    QVERIFY(host->scan->text().isEmpty());
}

void TestUserShift::refusedHandOverCanBeTriedAgain()
{
    UserShift *w = open();
    // Printing is on from the start; without this the empty slip list below would prove nothing.
    QVERIFY(w->printAfterHandOver());
    fx->office().setReply(QStringLiteral("Sale/UserShift"),
                          refusal(QStringLiteral("当前不能交班")));
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("当前不能交班")});
    QCOMPARE(prompter->last().severity, 3);
    // The slip depends on the server's acceptance: a refusal leaves no print job, no printing
    // thread and no restart, and the window stays open for another try.
    QVERIFY(slips().isEmpty());
    QVERIFY(!w->slipPrinter());
    QVERIFY(!w->isHandedOver());
    QVERIFY(restarts.isEmpty());

    // Tried again, it posts again; accepted, the one slip prints.
    fx->office().clearOverride(QStringLiteral("Sale/UserShift"));
    QTest::mouseClick(child<QPushButton>(w, "shift_btn"), Qt::LeftButton);
    // Counts the refused post and the accepted one. The click takes the same way as the key.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/UserShift")).size(), 2);
    QVERIFY(w->isHandedOver());
    QCOMPARE(slips().size(), 1);
    // The restart waits for the slip, so it is polled for.
    QTRY_COMPARE(restarts.size(), 1);
}

void TestUserShift::failedTransportPostsNoSlip()
{
    UserShift *w = open();
    // An HTTP status of 502 carries no message to pass on, so the window shows its own text about
    // the network, unlike the refusal above with the server's words.
    fx->office().setRefusal(QStringLiteral("Sale/UserShift"), 502);
    QTest::keyClick(w, Qt::Key_Enter);
    QCOMPARE(prompter->texts(Prompter::Banner),
             QStringList{QStringLiteral("交班失败,请检查您的网络")});
    QVERIFY(slips().isEmpty());
    QVERIFY(restarts.isEmpty());
    QVERIFY(w->isVisible());
    QVERIFY(!w->isHandedOver());
}

// However the success alert is dismissed, the hand-over is already done, so both answers must lead
// to the same outcome.
void TestUserShift::acceptedHandOverPrintsOnceAndRestarts_data()
{
    QTest::addColumn<int>("alertAnswer");
    QTest::newRow("alert confirmed") << 1;
    QTest::newRow("alert closed otherwise") << 0;
}

void TestUserShift::acceptedHandOverPrintsOnceAndRestarts()
{
    QFETCH(int, alertAnswer);
    UserShift *w = open();
    // Starting at -1 tells a signal that never came from one that came before the alert, which
    // records 0.
    int alertsAtSuccess = -1;
    connect(w, &UserShift::shiftSuccess, this,
            [&] { alertsAtSuccess = prompter->texts(Prompter::Alert).size(); });
    // Set before the key, because the alert is raised while the key is still being handled.
    prompter->answer(alertAnswer);
    QTest::keyClick(w, Qt::Key_Return);

    const auto posted = fx->office().requests(QStringLiteral("Sale/UserShift"));
    QCOMPARE(posted.size(), 1);
    const QJsonObject body = posted.first().json;
    // The same 220 as the label shows, sent as a number and not as formatted text.
    QCOMPARE(body.value(QStringLiteral("TotalCashAmt")), QJsonValue(220));
    QCOMPARE(body.value(QStringLiteral("RechargeAmt")), QJsonValue(300));
    QCOMPARE(body.value(QStringLiteral("Type")), QJsonValue(QStringLiteral("2")));
    QCOMPARE(body.value(QStringLiteral("ClientType")), QJsonValue(QStringLiteral("2")));
    QVERIFY(!body.contains(QStringLiteral("ContactId")));
    QCOMPARE(alertsAtSuccess, 0); // told before the alert
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList{QStringLiteral("交班成功")});

    // One slip, printed after the post.
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().first, 1);
    const QList<QJsonObject> printed = slips();
    QCOMPARE(printed.size(), 1);
    const QJsonObject slip = printed.first();
    QCOMPARE(slip.value(QStringLiteral("BillType")), QJsonValue(5));
    // Alipay is switched off in init(), and both Alipay fields stay blank although the sample
    // holds 100.00 of Alipay top-ups.
    QCOMPARE(slip.value(QStringLiteral("Alipay")).toString(), QString());
    QCOMPARE(slip.value(QStringLiteral("AlipaySave")).toString(), QString());
    QCOMPARE(slip.value(QStringLiteral("Wechat")).toString(), QStringLiteral("30.00"));
    QCOMPARE(slip.value(QStringLiteral("TotalCash")).toString(), QStringLiteral("220.00"));
    QCOMPARE(slip.value(QStringLiteral("Begin")).toString(), QStringLiteral("2024-05-20 08:00:00"));
    QVERIFY(slip.value(QStringLiteral("PrintSet")).isObject());
    QVERIFY(!slip.value(QStringLiteral("PrintSet")).toObject().isEmpty());

    // The restart waits for the slip's thread, which is released when it ends.
    QVERIFY(restarts.isEmpty());
    QVERIFY(w->slipPrinter());
    // One empty string: a single restart without arguments.
    QTRY_COMPARE(restarts, QStringList{QString()});
    QTRY_VERIFY(!w->slipPrinter());

    // The log row of the hand-over.
    QTRY_VERIFY(!fx->office().requests(QStringLiteral("Common/InsertOperateLog")).isEmpty());
    const QJsonObject row =
        fx->office().lastRequest(QStringLiteral("Common/InsertOperateLog")).json;
    QCOMPARE(row.value(QStringLiteral("Type")).toString(), QStringLiteral("1"));
    QCOMPARE(row.value(QStringLiteral("Operation")).toString(), QStringLiteral("交班"));
    QCOMPARE(row.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(row.value(QStringLiteral("ContactName")).toString(), QStringLiteral("演示店铺"));

    // Handed over: nothing posts again, nothing goes back.
    QTest::keyClick(w, Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>(w, "shift_btn"), Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/UserShift")).size(), 1);
    QCOMPARE(slips().size(), 1);
    QCOMPARE(restarts.size(), 1);
    QVERIFY(shift);
    QCOMPARE(fx->office().requests(QStringLiteral("Common/InsertOperateLog")).size(), 1);
}

void TestUserShift::switchedOffPrintsNothing()
{
    UserShift *w = open();
    // The slash matters: nochose.png also ends in chose.png, and only with the slash does the
    // check tell the two pictures apart.
    QVERIFY(child<QLabel>(w, "printLogo")->styleSheet().contains(QStringLiteral("/chose.png")));
    QTest::mouseClick(child<QPushButton>(w, "print"), Qt::LeftButton);
    QVERIFY(!w->printAfterHandOver());
    QVERIFY(child<QLabel>(w, "printLogo")->styleSheet().contains(QStringLiteral("nochose.png")));

    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(w->isHandedOver());
    QVERIFY(starts.isEmpty());
    QVERIFY(!w->slipPrinter());
    // Not even the print object is created when the slip is switched off.
    QVERIFY(!w->findChild<Print *>());
    // No slip to wait for: the restart follows the alert.
    QCOMPARE(restarts.size(), 1);
}

void TestUserShift::totalsAreLoadedBeforeTheHandOver()
{
    fx->office().setRefusal(QStringLiteral("Sale/QueryTotalSaleDetail"), 503);
    UserShift *w = open();
    QVERIFY(!w->shiftTotals());
    // Drops the banner of the load at opening, so the count below covers the key press alone.
    prompter->clear();

    // Still failing: the load says why and nothing is posted.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(prompter->texts(Prompter::Banner).size(), 1);
    QCOMPARE(prompter->last().severity, 3);
    // One load at opening and one for the key press. The failed second load ends the hand-over
    // before anything is posted.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QueryTotalSaleDetail")).size(), 2);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/UserShift")).size(), 0);
    QVERIFY(!w->isHandedOver());

    // Back: loaded first, then handed over with the shift's own figures.
    setTotals(sampleTotals());
    // A single press both loads the totals and posts them, so the figures sent are the ones now
    // shown.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(textOf(w, "lbl_totalamt"), QStringLiteral("￥220.00"));
    const auto posted = fx->office().requests(QStringLiteral("Sale/UserShift"));
    QCOMPARE(posted.size(), 1);
    QCOMPARE(posted.first().json.value(QStringLiteral("TotalCashAmt")), QJsonValue(220));
    QCOMPARE(posted.first().json.value(QStringLiteral("RechargeAmt")), QJsonValue(300));
    QCOMPARE(slips().first().value(QStringLiteral("Begin")).toString(),
             QStringLiteral("2024-05-20 08:00:00"));
}

void TestUserShift::noPrinterIsTold()
{
    Print::setPrinterPresent(false);
    UserShift *w = open();
    QTest::keyClick(w, Qt::Key_Return);
    // The notice comes from the printing and may follow the key press, so it is polled for.
    QTRY_VERIFY(prompter->saw(QStringLiteral("未找到打印机")));
    QTRY_COMPARE(restarts.size(), 1);
    // The order counts: the hand-over is confirmed first and the missing printer told after it,
    // since it does not undo the hand-over.
    QCOMPARE(prompter->texts(Prompter::Alert),
             (QStringList{QStringLiteral("交班成功"), QStringLiteral("未找到打印机")}));
}

void TestUserShift::failingPrintLibraryStillRestarts()
{
    // The hook runs at the print start, so throwing from it acts as a print library that fails.
    Print::startHook = [](int, const QJsonArray &) { throw std::runtime_error("打印机故障"); };
    UserShift *w = open();
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(w->isHandedOver());
    // The message says that the hand-over is complete before it gives the exception's text, so the
    // cashier does not try again.
    QVERIFY(prompter->saw(QStringLiteral("交班已完成，交班小票打印失败：打印机故障")));
    QVERIFY(prompter->saw(QStringLiteral("交班成功")));
    // No slip is left to wait for, so the restart has already happened when the key press returns.
    QCOMPARE(restarts.size(), 1);
    QTRY_VERIFY(!w->slipPrinter());
}

void TestUserShift::restartGivesUpOnASlowSlip()
{
    // The wait of 200 ms runs out long before the template's answer, which is delayed by 2000 ms.
    UserShift::slipWaitMs = 200;
    fx->office().setDelay(QStringLiteral("Print/GetPrintTemplate"), 2000);
    UserShift *w = open();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(w, Qt::Key_Return);
    QTRY_COMPARE(restarts.size(), 1);
    // Below the 2000 ms delay, so the restart cannot have waited for the slip, with room left for
    // a slow machine.
    QVERIFY(clock.elapsed() < 1800);
    // The slip goes on printing on its own and is released when done.
    QVERIFY(w->slipPrinter());
    // The back office is now holding the template request; releasing it lets the slip finish
    // without the full delay.
    QTRY_COMPARE(fx->office().held(), 1);
    fx->office().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!w->slipPrinter(), 8000);
    // The slip ending late must not cause a second restart.
    QCOMPARE(restarts.size(), 1);
}

QTEST_MAIN(TestUserShift)
#include "tst_usershift.moc"
