// Today's sales over the shift hand-over: the till's figures of the day with the cash
// top-ups in the total cash, the cells the shop does not use closed up, the look of each
// edition, the fonts by length, the keys that close it and a failed load.

#include "shiftwindow.h"

#include "HttpClient.h"
#include "ScriptedPrompter.h"
#include "Shift/shiftsettings.h"
#include "Shift/todaysale.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace shiftwindow;

namespace {

// A missing label comes back as a text such as <no cashAmt>, so the comparison fails with the name
// in its message instead of crashing the run.
QString textOf(QObject *w, const char *name)
{
    auto *l = w->findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The widget has to exist: the found pointer is used without a check.
QString styleOf(QObject *w, const char *name)
{
    return w->findChild<QWidget *>(QLatin1String(name))->styleSheet();
}

// One line of PreDetail. Only AccountType 1 counts as cash in the expected total; init() mixes in
// a type 3 line to show that.
QJsonObject entry(int type, double amount)
{
    return QJsonObject{{QStringLiteral("AccountType"), type},
                       {QStringLiteral("AmtCurReceive"), amount}};
}

} // namespace

// QtTest runs init() and cleanup() around each test function and each data row, so a test starts
// from a fresh back office, prompter and login. A test changes the settings or the reply first and
// calls open() last, because the panel loads its figures while it opens and the checks follow
// without waiting.
class TestTodaySale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void figuresOfTheDay();
    void grid_data();
    void grid();
    void looks_data();
    void looks();
    void fontsByLength_data();
    void fontsByLength();
    void keysThatClose_data();
    void keysThatClose();
    void failedLoadStaysOpen();

private:
    TodaySale *open();

    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<Host> host;
    // A QPointer, because the panel deletes itself after closing; the tests read that from the
    // pointer turning null.
    QPointer<TodaySale> panel;
};

void TestTodaySale::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    // A failed login returns from init() here, and QtTest then skips the test function.
    QVERIFY(logIn());
    // The first argument switches Alipay and the third the stored value, as grid() passes them;
    // tests that need another shop call configure() again before open().
    configure(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    AppProperty::isOpenAlipay = 1;
    AppProperty::isOpenWeChatPay = 1;
    AppProperty::PriceDecimalDigits = 0; // the figures are money whatever the price digits
    // The figures are chosen so that a wrong sum shows: cash 100 plus the type 1 top-ups 50 and 20
    // gives 170, while adding the type 3 line would give 200.
    fx->office().setReply(
        QStringLiteral("Sale/QueryTotalSaleDetail"),
        success(with(sampleTotals(), {{QStringLiteral("CashAmt"), 100},
                                      {QStringLiteral("BankAmt"), 12.5},
                                      {QStringLiteral("PreDetail"),
                                       QJsonArray{entry(1, 50), entry(1, 20), entry(3, 30)}}})));
}

void TestTodaySale::cleanup()
{
    // The panel is a child of the host's window, so it goes before the host. If it has already
    // closed itself the pointer is null and the delete does nothing.
    delete panel;
    host.reset();
    // These settings are static and outlive the test, so the changed values are put back for the
    // next one.
    AppProperty::PriceDecimalDigits = 2;
    AppProperty::IsManyStores = QStringLiteral("0");
    prompter.reset();
    fx.reset();
}

// Shows the panel over a new host window. The returned pointer dangles once the panel has closed;
// from then on only the panel member may be asked.
TodaySale *TestTodaySale::open()
{
    host = std::make_unique<Host>();
    panel = new TodaySale(&host->window);
    panel->show();
    panel->setFocus(Qt::OtherFocusReason);
    return panel;
}

void TestTodaySale::figuresOfTheDay()
{
    TodaySale *w = open();
    const auto sent = fx->office().requests(QStringLiteral("Sale/QueryTotalSaleDetail"));
    // Exactly one request: opening loads the figures once. Type 1 asks for the day, where the
    // hand-over window sends 2.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().json.value(QStringLiteral("Type")), QJsonValue(QStringLiteral("1")));

    QCOMPARE(w->size(), host->window.size());
    auto *panelArea = w->findChild<QWidget *>(QStringLiteral("content_area"));
    // A 500 by 390 area centred in 1024 by 768 starts at (1024 - 500) / 2 = 262 and (768 - 390) /
    // 2 = 189, so these numbers depend on the size of the host's window.
    QCOMPARE(panelArea->geometry(), QRect(262, 189, 500, 390));
    QCOMPARE(textOf(w, "userloginname"), QStringLiteral("13800000000:0001"));
    // 100 + 50 + 20; the cash line below stays at the plain 100.
    QCOMPARE(textOf(w, "alltotalamt"), QStringLiteral("￥170.00"));
    QCOMPARE(textOf(w, "cashAmt"), QStringLiteral("￥100.00"));
    // With no price decimals a 12.50 is still 12.50.
    QCOMPARE(textOf(w, "bankAmt"), QStringLiteral("￥12.50"));
    QCOMPARE(textOf(w, "totalCount"), QStringLiteral("12"));
    QCOMPARE(textOf(w, "totalSaleAmt"), QStringLiteral("￥200.00"));
    QCOMPARE(textOf(w, "totalAmt"), QStringLiteral("￥190.00"));
    QCOMPARE(textOf(w, "membertopupamt"), QStringLiteral("￥300.00"));
    QCOMPARE(textOf(w, "membergivingamt"), QStringLiteral("￥15.00"));
    QCOMPARE(textOf(w, "label"), QStringLiteral("今日销售统计（本机）"));
}

void TestTodaySale::grid_data()
{
    QTest::addColumn<QString>("alipayOn");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<double>("alipayAmt");
    QTest::addColumn<QStringList>("shown"); // the visible cells, row by row
    QTest::newRow("all") << "1"
                         << "1" << 0.0
                         << QStringList{"widget_6",  "widget_8",  "widget_7",  "widget_9",
                                        "widget_10", "widget_12", "widget_11", "widget_13"};
    // Alipay off and no Alipay takings: WeChat Pay next to the stored value, the total
    // at 2, 0.
    QTest::newRow("no Alipay") << "0"
                               << "1" << 0.0
                               << QStringList{"widget_6",  "widget_8",  "widget_7", "widget_10",
                                              "widget_12", "widget_11", "widget_13"};
    // Takings keep the Alipay cell even with the setting off, so that the 8.00 is not lost from
    // view.
    QTest::newRow("Alipay off with takings")
        << "0"
        << "1" << 8.0 << QStringList{"widget_6",  "widget_8",  "widget_7",  "widget_9",
                                     "widget_10", "widget_12", "widget_11", "widget_13"};
    // Without the stored value its own cell widget_7 goes, and so do the member cells widget_11
    // and widget_13.
    QTest::newRow("no stored value")
        << "1"
        << "0" << 0.0 << QStringList{"widget_6", "widget_8", "widget_9", "widget_10", "widget_12"};
}

void TestTodaySale::grid()
{
    QFETCH(QString, alipayOn);
    QFETCH(QString, memberStore);
    QFETCH(double, alipayAmt);
    QFETCH(QStringList, shown);
    // The settings and the reply must be in place before open(); afterwards they would no longer
    // shape this panel.
    configure(alipayOn, QStringLiteral("1"), memberStore);
    AppProperty::isOpenAlipay = alipayOn.toInt();
    fx->office().setReply(
        QStringLiteral("Sale/QueryTotalSaleDetail"),
        success(with(sampleTotals(), {{QStringLiteral("AlipayAmt"), alipayAmt}})));
    TodaySale *w = open();
    auto *grid = w->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    // The map sorts by row and then column, so its values come out in reading order whatever order
    // the layout holds its items in.
    QMap<QPair<int, int>, QString> places;
    for (int i = 0; i < grid->count(); ++i) {
        QWidget *cell = grid->itemAt(i)->widget();
        // An item without a widget is a spacer or a nested layout. Hidden cells may keep a place
        // in the layout and are not counted.
        if (!cell || !cell->isVisible())
            continue;
        int row = 0, column = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &row, &column, &rs, &cs);
        // Two visible cells in one place would overwrite each other in the map and hide the
        // overlap.
        QVERIFY2(!places.contains({row, column}), qPrintable(cell->objectName()));
        places.insert({row, column}, cell->objectName());
    }
    QCOMPARE(places.values(), shown);
    // Every visible cell of the first rows follows on from the one before.
    const QList<QPair<int, int>> keys = places.keys();
    // Two cells to a row: the fourth visible cell, i = 3, must stand at (1, 1). Row 3 and below
    // are exempt, since a gap may come before them and the index no longer gives the place.
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i).first < 3)
            QCOMPARE(keys.at(i), qMakePair(i / 2, i % 2));
    }
}

// The look is green for a chain or for a shop without the stored value; only the single store with
// it stays blue. The stored-value cell depends on the member store setting alone, which the chain
// row shows.
void TestTodaySale::looks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("storedValueCell");
    QTest::newRow("single store, member store") << "0"
                                                << "1" << false << true;
    QTest::newRow("single store, no stored value") << "0"
                                                   << "0" << true << false;
    QTest::newRow("chain, member store") << "1"
                                         << "1" << true << true;
}

void TestTodaySale::looks()
{
    QFETCH(QString, edition);
    QFETCH(QString, memberStore);
    QFETCH(bool, green);
    QFETCH(bool, storedValueCell);
    AppProperty::IsManyStores = edition;
    configure(QStringLiteral("1"), QStringLiteral("1"), memberStore);
    TodaySale *w = open();
    QCOMPARE(w->isGreen(), green);
    const QString band = green ? QStringLiteral("#23c499") : QStringLiteral("#337cc9");
    for (const char *name : {"TitleWidget01", "TitleWidget02", "TitleWidget03"})
        QVERIFY2(styleOf(w, name).contains(band), name);
    QVERIFY(
        styleOf(w, "pbclose")
            .contains(green ? QStringLiteral("Cexit1.png") : QStringLiteral("popCloseNormal.png")));
    // The member cells go with the green look; the stored-value cell with the setting.
    for (const char *name : {"widget_11", "widget_13"})
        QCOMPARE(w->findChild<QWidget *>(QLatin1String(name))->isVisible(), !green);
    QCOMPARE(w->findChild<QWidget *>(QStringLiteral("widget_7"))->isVisible(), storedValueCell);
}

// The two amounts lie on either side of the limit: ￥999.00 has 7 characters and keeps the large
// fonts, ￥1000.00 has 8 and gets the small ones.
void TestTodaySale::fontsByLength_data()
{
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("headSize");
    QTest::addColumn<QString>("cellSize");
    QTest::newRow("1000") << 1000.0 << "￥1000.00"
                          << "font-size:14px"
                          << "font-size:12px";
    QTest::newRow("999") << 999.0 << "￥999.00"
                         << "font-size:18px"
                         << "font-size:16px";
}

void TestTodaySale::fontsByLength()
{
    QFETCH(double, cash);
    QFETCH(QString, text);
    QFETCH(QString, headSize);
    QFETCH(QString, cellSize);
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"),
                          success(with(sampleTotals(), {{QStringLiteral("CashAmt"), cash}})));
    TodaySale *w = open();
    // No cash top-up is added in this reply, so both labels show the same text, yet each has its
    // own pair of sizes.
    QCOMPARE(textOf(w, "alltotalamt"), text);
    QVERIFY(styleOf(w, "alltotalamt").contains(headSize));
    QCOMPARE(textOf(w, "cashAmt"), text);
    QVERIFY(styleOf(w, "cashAmt").contains(cellSize));
}

void TestTodaySale::keysThatClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");
    // The value is cast because QtTest requires the streamed type to match the column's type
    // exactly.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    // The keypad's Enter is a key code of its own, apart from Return, and arrives with the keypad
    // modifier.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
    QTest::newRow("F8") << int(Qt::Key_F8) << Qt::KeyboardModifiers() << false;
}

void TestTodaySale::keysThatClose()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);
    TodaySale *w = open();
    QSignalSpy closed(w, &TodaySale::closeChildEvent);
    QTest::keyClick(w, Qt::Key(key), modifiers);
    // The signal is sent while the key is handled, so it can be counted at once; the deletion
    // comes later from the event loop and is polled for.
    QCOMPARE(closed.count(), closes ? 1 : 0);
    if (closes) {
        QTRY_VERIFY(!panel);
        return;
    }
    // Gives a pending deletion time to run, otherwise a panel about to go would still pass the
    // next check.
    QTest::qWait(20);
    QVERIFY(panel);
    // The buttons close it the same way.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("ok_btn")), Qt::LeftButton);
    // The spy has been counting since before the key, so one signal in all means that the key sent
    // none.
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!panel);
}

void TestTodaySale::failedLoadStaysOpen()
{
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"),
                          refusal(QStringLiteral("统计服务暂停")));
    TodaySale *w = open();
    // The server's own words reach the cashier as a banner.
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("统计服务暂停")});
    QCOMPARE(prompter->last().severity, 3);
    QVERIFY(w->isVisible());
    // The placeholder stays, so a failed load cannot be mistaken for a day without sales.
    QCOMPARE(textOf(w, "alltotalamt"), QStringLiteral("--"));
    // The form's arrangement stays.
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("widget_9"))->isVisible());
    QSignalSpy closed(w, &TodaySale::closeChildEvent);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pbclose")), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

// The moc file is included below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestTodaySale)
#include "tst_todaysale.moc"
