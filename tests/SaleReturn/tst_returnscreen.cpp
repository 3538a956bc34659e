// The return screen itself: opened from the sale screen's "退货" button, its first look
// in both editions, the two modes and the question before a switch with lines, leaving
// it, and the screen the sales query opens for one sale.

#include "returnwindow.h"

#include "APPConstants.h"
#include "Widgets/numberkeyboard.h"
#include "clock.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest>

using namespace returnwindow;

// QObject has to stay the first base, as moc requires. ReturnWindow brings the members and helpers
// the tests share, such as sale, screen, prompter, key() and enterBill().
class TestReturnScreen : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    // start() and finish() run around each test function and each data row, so no row sees the
    // windows or answers of the one before.
    void init() { start(); }
    void cleanup() { finish(); }

    void opensFromTheSaleScreen_data();
    void opensFromTheSaleScreen();
    void f1SwitchesModesWithoutAsking();
    void switchWithLinesAsksFirst();
    void modeButtonsShowTheActiveMode_data();
    void modeButtonsShowTheActiveMode();
    void escapeWithLinesAsks();
    void offlineEscapeDoesNothing();
    void openedForOneSaleLoadsItFirst();
    void fillerRowsWhenMaximised_data();
    void fillerRowsWhenMaximised();
    void lateStartUpLeavesTheFocus_data();
    void lateStartUpLeavesTheFocus();
};

void TestReturnScreen::opensFromTheSaleScreen_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QList<int>>("widths"); // columns 0..7; -1 hidden
    // Both rows add up to 896. Without column 3 its 61 pixels are shared out: 41 go to column 2
    // (204 to 245) and 20 to column 4 (102 to 122).
    QTest::newRow("single store") << "0" << QList<int>{40, 143, 204, 61, 102, 122, 122, 102};
    QTest::newRow("chain") << "1" << QList<int>{40, 143, 245, -1, 122, 122, 122, 102};
}

void TestReturnScreen::opensFromTheSaleScreen()
{
    QFETCH(QString, edition);
    QFETCH(QList<int>, widths);
    // The edition is chosen before the window opens, so that the screen is laid out for it.
    ShopSettings::current().setEdition(edition);
    openReturn();
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->size(), QSize(1024, 768));
    QVERIFY(screen->order.isRelate);
    QCOMPARE(screen->lineCount(), 0);
    // The model shows ten empty rows while the bill has no lines, so rowCount() says nothing about
    // the number of lines; lineCount() does.
    QCOMPARE(screen->lineModel()->rowCount(), 10);
    QCOMPARE(screen->lineModel()->columnCount(), 27);
    QVERIFY(!screen->findChild<NumberKeyboard *>()->isVisible());
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
    QCOMPARE(text("relateBill"), QStringLiteral("关联单据"));
    QCOMPARE(text("noRelateBill"), QStringLiteral("不关联单据 F1"));
    QCOMPARE(scan()->placeholderText(), QStringLiteral("输入销售单编号"));
    QCOMPARE(QApplication::focusWidget(), scan());
    // A return against a sale is the starting mode: the area for goods without a sale and the
    // delete button are hidden, and "select all" is there but disabled as long as there are no
    // lines.
    QVERIFY(!child<QWidget>(screen, "noCodeArea")->isVisible());
    QCOMPARE(child<QWidget>(screen, "widget_8")->pos(), QPoint(10, 59));
    QVERIFY(!child<QWidget>(screen, "deleteSelectBtn")->isVisible());
    QVERIFY(!child<QWidget>(screen, "allSelect")->isEnabled());
    for (int col = 0; col < 8; ++col) {
        if (widths.at(col) < 0) {
            QVERIFY(table()->isColumnHidden(col));
            // Qt reports a width of 0 for a hidden column, so there is no width to compare.
            continue;
        }
        QVERIFY(!table()->isColumnHidden(col));
        QCOMPARE(table()->columnWidth(col), widths.at(col));
    }
    // The columns from Remark on hold data of the line that the cashier does not see.
    for (int col = RCol::Remark; col < RCol::ColumnCount; ++col)
        QVERIFY(table()->isColumnHidden(col));
    // Opening the screen asked the cashier nothing.
    QVERIFY(prompter->records().isEmpty());
}

void TestReturnScreen::f1SwitchesModesWithoutAsking()
{
    openReturn();
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    // The "F1" in the caption moves to the button of the mode that is not active, since that is
    // where the key leads.
    QCOMPARE(text("relateBill"), QStringLiteral("关联单据 F1"));
    QCOMPARE(text("noRelateBill"), QStringLiteral("不关联单据"));
    QCOMPARE(scan()->placeholderText(), QStringLiteral("扫描条形码"));
    QVERIFY(child<QWidget>(screen, "noCodeArea")->isVisible());
    QVERIFY(child<QWidget>(screen, "deleteSelectBtn")->isVisible());
    QVERIFY(!child<QWidget>(screen, "allSelect")->isVisible());
    // 56 pixels lower than in the other mode (115 - 59), while noCodeArea is shown.
    QCOMPARE(child<QWidget>(screen, "widget_8")->pos(), QPoint(10, 115));

    // The button of the active mode does nothing.
    QTest::mouseClick(child<QPushButton>(screen, "noRelateBill"), Qt::LeftButton);
    QVERIFY(!screen->order.isRelate);

    key(Qt::Key_F1);
    QVERIFY(screen->order.isRelate);
    QCOMPARE(text("relateBill"), QStringLiteral("关联单据"));
    QCOMPARE(text("noRelateBill"), QStringLiteral("不关联单据 F1"));
    QCOMPARE(child<QWidget>(screen, "widget_8")->pos(), QPoint(10, 59));
    // Without lines there is nothing to lose, so neither of the two switches asked.
    QVERIFY(prompter->records().isEmpty());
}

void TestReturnScreen::switchWithLinesAsksFirst()
{
    openReturn();
    enterBill(kFullReduction);
    QCOMPARE(screen->lineCount(), 2);
    // A reduction typed by the cashier, to see that it survives a "no" and goes with a "yes".
    reduction()->setText(QStringLiteral("80"));

    // The answer is laid ready before the key, because the question comes up while the key is
    // being handled. 0 stays in the mode, 1 switches.
    prompter->answer(0);
    key(Qt::Key_F1);
    QCOMPARE(prompter->last().text, QStringLiteral("当前交易未结束，是否切换为不关联单据退货？"));
    // After a "no" everything is as before: the mode, the lines, the client and the typed
    // reduction, with the focus back in the scan input.
    QVERIFY(screen->order.isRelate);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(reduction()->text(), QStringLiteral("80"));
    QCOMPARE(QApplication::focusWidget(), scan());

    // No reduction typed: the refund is the lines less the sale's full reduction.
    reduction()->clear();
    // Clearing the input is enough to bring the new refund; no other step is needed.
    QCOMPARE(text("fareceAmt"), QStringLiteral("47.00"));
    prompter->answer(1);
    // By the button this time. It asks just as F1 does.
    QTest::mouseClick(child<QPushButton>(screen, "noRelateBill"), Qt::LeftButton);
    QVERIFY(!screen->order.isRelate);
    // A "yes" drops all that came with the sale. The table goes back to its ten empty rows and the
    // client to the guest name.
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(screen->lineModel()->rowCount(), 10);
    QCOMPARE(cell(0, RCol::ProductId), QString());
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    QCOMPARE(reduction()->text(), QString());
    QVERIFY(!child<QWidget>(screen, "lblfcrshow")->isVisible());
    // The refund is the lines less this amount, so one left over from the old sale would lower the
    // next refund.
    QCOMPARE(screen->order.fullReduAmt, Money());
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
}

void TestReturnScreen::modeButtonsShowTheActiveMode_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QColor>("active");   // the fill of the active mode's button
    QTest::addColumn<QColor>("inactive"); // the other button shows the bar's ground
    QTest::newRow("single store") << "0" << QColor(0xBB, 0xE0, 0xFD) << QColor(0x33, 0x7c, 0xc9);
    QTest::newRow("chain") << "1" << QColor(0x4a, 0x99, 0xab) << QColor(0x3e, 0x48, 0x52);
}

void TestReturnScreen::modeButtonsShowTheActiveMode()
{
    QFETCH(QString, edition);
    QFETCH(QColor, active);
    QFETCH(QColor, inactive);
    ShopSettings::current().setEdition(edition);
    openReturn();
    auto *relate = child<QPushButton>(screen, "relateBill");
    auto *noRelate = child<QPushButton>(screen, "noRelateBill");
    // A point of each button above its caption, as the bar is drawn.
    const auto fill = [](QPushButton *button) {
        QWidget *bar = button->parentWidget();
        const QImage look = bar->grab().toImage();
        return look.pixelColor(button->mapTo(bar, QPoint(button->width() / 2, 4)));
    };
    QCOMPARE(fill(relate), active);
    QCOMPARE(fill(noRelate), inactive);

    // No lines yet, so this click switches at once and needs no answer laid ready.
    QTest::mouseClick(noRelate, Qt::LeftButton);
    QVERIFY(!screen->order.isRelate);
    QCOMPARE(fill(relate), inactive);
    QCOMPARE(fill(noRelate), active);
    QCOMPARE(QApplication::focusWidget(), scan());

    // Goods rung without a sale: the way back asks first, and a no keeps them.
    enterBill(QStringLiteral("6921168509256")); // a water at 2.00
    QCOMPARE(screen->lineCount(), 1);
    prompter->answer(0);
    QTest::mouseClick(relate, Qt::LeftButton);
    QCOMPARE(prompter->last().text, QStringLiteral("当前交易未结束，是否切换为关联单据退货？"));
    QVERIFY(!screen->order.isRelate);
    QCOMPARE(screen->lineCount(), 1);
    // The mode stayed, so the fill and the "F1" in the captions have to stay with it.
    QCOMPARE(fill(noRelate), active);
    QCOMPARE(text("relateBill"), QStringLiteral("关联单据 F1"));
    QCOMPARE(QApplication::focusWidget(), scan());

    prompter->answer(1);
    QTest::mouseClick(relate, Qt::LeftButton);
    QVERIFY(screen->order.isRelate);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(fill(relate), active);
    QCOMPARE(fill(noRelate), inactive);
    QCOMPARE(text("relateBill"), QStringLiteral("关联单据"));
    QCOMPARE(text("noRelateBill"), QStringLiteral("不关联单据 F1"));
    QCOMPARE(scan()->placeholderText(), QStringLiteral("输入销售单编号"));
    // The widgets of the two modes change places: "select all" comes back, while the delete button
    // and the area for goods without a sale go.
    QVERIFY(!child<QWidget>(screen, "noCodeArea")->isVisible());
    QVERIFY(child<QWidget>(screen, "allSelect")->isVisible());
    QVERIFY(!child<QWidget>(screen, "deleteSelectBtn")->isVisible());
    QCOMPARE(QApplication::focusWidget(), scan());
}

void TestReturnScreen::escapeWithLinesAsks()
{
    openReturn();
    enterBill(kOnlineGuestSale);
    QCOMPARE(screen->lineCount(), 2);
    prompter->answer(0);
    key(Qt::Key_Escape);
    QCOMPARE(prompter->last().text, QStringLiteral("当前交易未结束，是否退出当前页面？"));
    // A window closed with deleteLater() is still found as a child until its deferred delete has
    // run. Running those now makes the next check prove that the screen was really kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(QApplication::focusWidget(), scan());

    prompter->answer(1);
    // The spy is set up before the click, since it counts only the signals sent after it was made.
    QSignalSpy over(screen, &AddSaleReturnBySale::addSaleReturnOver);
    QTest::mouseClick(child<QPushButton>(screen, "exit_checkout"), Qt::LeftButton);
    QCOMPARE(over.count(), 1);
    // The screen is deleted through the event loop, not within the click, so the test waits for it
    // to go.
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    // Leaving the screen also has to leave this global flag cleared.
    QVERIFY(!APPConstants::isOrdering);
}

void TestReturnScreen::offlineEscapeDoesNothing()
{
    openReturn();
    // The connection goes only after the screen has opened, so just the ways out are tried without
    // it.
    HttpClient::setForcedConnection(0);
    key(Qt::Key_Escape);
    QTest::mouseClick(child<QPushButton>(screen, "exit_checkout"), Qt::LeftButton);
    // F1 is ignored too, although the bill is empty and a switch would need no question.
    key(Qt::Key_F1);
    // Runs pending deletes first, so that a screen on its way out is not taken for one that
    // stayed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(sale->findChild<AddSaleReturnBySale *>());
    QVERIFY(screen->order.isRelate);
    // The keys and the click are dropped silently, without even a message.
    QVERIFY(prompter->records().isEmpty());
}

void TestReturnScreen::openedForOneSaleLoadsItFirst()
{
    // Opens the sale screen only. The return screen is made by hand below, with a sale's id, and
    // not by the button.
    open();
    const QString saleId = QStringLiteral("5E3A9B20-1C4D-4F6E-8A7B-9C0D1E2F3B03");
    // The constructor loads the sale, and the sale screen is the parent that owns the new one.
    auto *opened = new AddSaleReturnBySale(saleId, sale.get());
    // openReturn() is not used here, so the shared pointer is set by hand.
    screen = opened;
    // Loaded before it is shown.
    QVERIFY(!opened->isVisible());
    QCOMPARE(opened->lineCount(), 2);
    QCOMPARE(opened->openedSaleId, saleId);
    // The scan input shows the bill's number, although the screen was opened with the sale's id.
    QCOMPARE(scan()->text(), kFullReduction);
    QCOMPARE(opened->controller->loaded().saleId, saleId);
    QSignalSpy over(opened, &AddSaleReturnBySale::addSaleReturnOver);
    opened->show();
    // The loaded lines make leaving ask, just as after a bill typed in.
    prompter->answer(1);
    QTest::mouseClick(child<QPushButton>(opened, "exit_checkout"), Qt::LeftButton);
    QCOMPARE(over.count(), 1);
}

void TestReturnScreen::fillerRowsWhenMaximised_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<bool>("more");
    QTest::addColumn<int>("rows");
    // The table takes the screen's height less the title (44), the mode bar (50), the
    // bar under the table (36), the panels (168), the bottom margin (8) and two gaps of
    // 6. 1000: 682 high, (999 + 681 - 766) / 41 = 22 rows. 768: 450 high,
    // (767 + 449 - 766) / 41 = 10, no more than the ten.
    QTest::newRow("tall desktop") << QSize(1600, 1000) << true << 22;
    // 450 / 41 is just under 11, cut down to 10.
    QTest::newRow("short desktop") << QSize(1024, 768) << false << 10;
}

void TestReturnScreen::fillerRowsWhenMaximised()
{
    QFETCH(QSize, desktop);
    QFETCH(bool, more);
    QFETCH(int, rows);
    // The made-up desktop and the maximised setting are in place before the first window opens.
    ScreenInfo::setFake({QRect(QPoint(0, 0), desktop)});
    TillPreferences::current().setMainWindowMaximised(true);
    open();
    // The sale screen gets its size between its opening and the click, which is why the steps are
    // written out here. The return screen then takes the same size.
    sale->resize(desktop);
    QTest::mouseClick(child<QPushButton>(sale.get(), "saleReturn"), Qt::LeftButton);
    screen = sale->findChild<AddSaleReturnBySale *>();
    QVERIFY(screen);
    QCOMPARE(screen->size(), desktop);
    QCOMPARE(screen->lineModel()->rowCount(), rows);
    // On the tall desktop the last row has to end no more than 41 pixels above the foot of the
    // table.
    if (more) {
        QVERIFY(screen->lineModel()->rowCount() > 10);
        // Every row of the view is a row of the model: no grey below the last one.
        QVERIFY(table()->rowViewportPosition(screen->lineModel()->rowCount() - 1) +
                    table()->rowHeight(0) >=
                table()->viewport()->height() - 41);
    } else {
        QCOMPARE(screen->lineModel()->rowCount(), 10);
    }
    // Lines are still written from the top.
    enterBill(kFullReduction);
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("P0002"));
    // The sale has two lines, so the third row is the first empty one.
    QCOMPARE(cell(2, RCol::ProductId), QString());
}

// The macro only defines main(), so a test function can still be defined below it; its slot is
// declared in the class above.
QTEST_MAIN(TestReturnScreen)
#include "tst_returnscreen.moc"

void TestReturnScreen::lateStartUpLeavesTheFocus_data()
{
    // Whether the return screen lies over the sale screen when the late answers come.
    QTest::addColumn<bool>("returnOpen");
    QTest::newRow("return screen open over the sale") << true;
    QTest::newRow("nothing over the sale") << false;
}

// The shift start and the first key check answer after the cashier has moved on: the sale
// screen takes the focus back into its scan input only when nothing lies over it.
void TestReturnScreen::lateStartUpLeavesTheFocus()
{
    QFETCH(bool, returnOpen);
    // A minute is far longer than the test waits for anything, so the answer comes when
    // releaseHeld() lets it go and not by itself.
    fx->office().setDelay(QStringLiteral("Sale/StartUserShiftInfo"), 60000);
    // The opening's focus step comes half a second late, over what was opened meanwhile.
    Clock::Delays real(Clock::Delays::Real);
    open();
    // As long as this timer is active, the late focus step is still to come.
    auto *keyForm = child<ClockTimer>(sale.get(), "showKeyFormTimer");
    auto *saleScan = child<QLineEdit>(sale.get(), "scanBarcode");
    // Another input of the sale screen. It gets the focus when nothing is open, so that a move to
    // the scan input can be seen.
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    if (returnOpen) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "saleReturn"), Qt::LeftButton);
        screen = sale->findChild<AddSaleReturnBySale *>();
        QVERIFY(screen);
        QTRY_COMPARE(QApplication::focusWidget(), scan());
    } else {
        member->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), member);
    }
    // The shift start has not answered yet, not even once the focus step has come.
    QVERIFY(SaleProbe::isShiftStarting(sale));
    // Waits until the timer has run out; the shift start has to be still open after it, or the
    // order this test is about would not have happened.
    QTRY_VERIFY(!keyForm->isActive());
    QVERIFY(SaleProbe::isShiftStarting(sale));
    // The request has arrived and is being held. Releasing before that would let nothing go.
    QTRY_COMPARE(fx->office().held(), 1);
    fx->office().releaseHeld();
    // Waits longer than the five seconds QTRY_VERIFY allows.
    QTRY_VERIFY_WITH_TIMEOUT(!SaleProbe::isShiftStarting(sale), 10000);
    // Lets events posted by the answer run, so that a late grab at the focus happens before the
    // check and not after it.
    QCoreApplication::processEvents();
    if (!returnOpen) {
        // Nothing lies over the sale screen, so the focus has moved from the client input to its
        // scan input. The rest concerns the return screen only.
        QCOMPARE(QApplication::focusWidget(), saleScan);
        return;
    }
    QCOMPARE(QApplication::focusWidget(), scan());
    // A bill number scanned now reaches the return screen, not the sale.
    QTest::keyClicks(QApplication::focusWidget(), kAmountOff);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(screen->lineCount(), 1);
    // None of the typed number ended up in the sale screen's input.
    QCOMPARE(saleScan->text(), QString());
}
