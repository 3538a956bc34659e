// The function buttons, menu items and keys of the sale screen: the checks before each
// window opens (connection, rights, lines on the bill), the windows opened over the
// screen and what they hand back (the display's requests, the settings closing, the
// stock after a return, the member's balance after a top-up), the shortcut list, the
// lock and the cash drawer.

#include "CustomerDisplayParts.h"
#include "salewindow.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "Client/ClientPayForm.h"
#include "Client/addclient.h"
#include "Print/print.h"
#include "PrinterDevices.h"
#include "PrinterSandbox.h"
#include "PrivateCups.h"
#include "Report/salereportform.h"
#include "Sale/LockScreen.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "Setting/setupform.h"
#include "Setting/shortcutsform.h"

#include "Session.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "settings/shortcuttable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace salewindow;
using customerdisplay::billView;

namespace {

// The rights tests compare the whole banner list with this text, so the wording must match the
// screen's character for character.
const QString kNoRight = QStringLiteral("对不起，您无权进行该操作");
// init() puts this in the session and the lock test types it into the lock screen; the two uses
// have to stay the same value or the lock would not open.
const QString kPassword = QStringLiteral("246810");

// The windows the buttons open, by object name.
const QStringList kWindows{QStringLiteral("AddClient"),     QStringLiteral("SaleReportForm"),
                           QStringLiteral("SetUpForm"),     QStringLiteral("AddSaleReturnBySale"),
                           QStringLiteral("ShortCutsForm"), QStringLiteral("NewWizardForm"),
                           QStringLiteral("ClientPayForm")};

// Names come back in the order of kWindows, with the lock screen last, not in the order of
// opening. findChild also sees hidden windows and those closed but not yet deleted, so a check
// right after closing has to wait with QTRY_COMPARE.
QStringList openWindows(QWidget *sale)
{
    QStringList out;
    for (const QString &name : kWindows) {
        if (sale->findChild<QWidget *>(name))
            out << name;
    }
    if (sale->findChild<LockScreen *>())
        out << QStringLiteral("LockScreen");
    return out;
}

// True when the focus is on the window itself or on a widget inside it. With no focused widget in
// the application the pointer is null and the answer is false.
bool focusIn(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus));
}

} // namespace

// QObject has to stay the first base, as moc requires. Window brings the sale screen, the back
// office fixture and the prompter. Qt Test runs the private slots in the order declared, with
// init() and cleanup() around each data row, and feeds a test from the slot of the same name
// ending in _data.
class TestFunctionButtons : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offlineOnlyTheListAndTheDrawer();
    void shiftRefusedWithLinesBeforeTheRight();
    void withoutTheRight_data();
    void withoutTheRight();
    void eachOpenerOpensItsWindow_data();
    void eachOpenerOpensItsWindow();
    void settingsWiredBack();
    void newMemberReachesTheDisplay();
    void shortcutListOnce();
    void lockOnlyOnceAtATime();
    void topUpUpdatesTheMemberPanel();
    void returnRaisesTheStock_data();
    void returnRaisesTheStock();
    void closingWhileThePrintSystemIsSilent();

private:
    void click(const char *button);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The drop-down menu's item, chosen with the mouse.
};

void TestFunctionButtons::initTestCase()
{
    // A restart asked for during a test ends in this empty handler instead of touching the test
    // process. It is set once and cleanup() leaves it in place.
    Restart::setHandler([](const QStringList &) {});
}

void TestFunctionButtons::init()
{
    setUpLoggedInWithPrinter();
    Session::current().setPassword(kPassword);
}

void TestFunctionButtons::cleanup()
{
    // The session and the screen list are shared by the whole process, so what a test narrowed or
    // faked is put back here: the rights tests switch isAdmin off and the display tests fake two
    // screens. Without this the next test would start with those values.
    tearDown();
    ScreenInfo::setFake({});
    Session::current().isAdmin = true;
    Session::current().perms.clear();
}

// The click goes straight to the named button, even when another window lies over it; the offline
// test uses this to open the drawer under the shortcut list. Qt ignores the click if the button is
// disabled.
void TestFunctionButtons::click(const char *button)
{
    QTest::mouseClick(child<QPushButton>(sale.get(), button), Qt::LeftButton);
}

void TestFunctionButtons::press(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys are sent to the barcode input, where the cashier's focus normally is, and not to the
    // sale window. The focus is set first, so a key pressed while another window is open, such as
    // the second F1 in shortcutListOnce(), still comes from here.
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key(key), modifiers);
}

void TestFunctionButtons::offlineOnlyTheListAndTheDrawer()
{
    open();
    // The screen opens while connected and its own requests are then dropped from the log. Only
    // after that is the connection forced off, so the empty log checked below speaks for the
    // clicks and keys alone.
    fx->office().clearLog();
    HttpClient::setForcedConnection(0);
    // The openers are tried one after another without a check between them; the checks after the
    // keys judge them all together. One window opened by any of them would show in openWindows().
    for (const char *button :
         {"addClient", "queryProduct", "querySale", "goodsNotice", "saleReturn", "printLast",
          "userShift", "pb_newwizard", "pbCompanyName", "pbDropDown"})
        click(button);
    // F1 and Ctrl+Q are left out on purpose, because they work offline and are tested further
    // down.
    for (int key :
         {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F12, Qt::Key_Escape})
        press(key);
    press(Qt::Key_L, Qt::ControlModifier);
    // The drop-down button is among those clicked, so an opened menu would still be the active
    // popup here.
    QVERIFY(!QApplication::activePopupWidget());
    // Offline the screen does not explain itself: no banner and no question, unlike a refusal for
    // a missing right.
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(openWindows(sale.get()), QStringList());
    QVERIFY(fx->office().requests().isEmpty());
    // The Print object appears below once the drawer is used. Its absence here shows that nothing
    // was sent to the printer, by printLast either.
    QVERIFY(!sale->findChild<Print *>());

    // The shortcut list and the cash drawer need no connection.
    press(Qt::Key_F1);
    QCOMPARE(openWindows(sale.get()), QStringList{QStringLiteral("ShortCutsForm")});
    click("openCash");
    press(Qt::Key_Q, Qt::ControlModifier);
    auto *printer = sale->findChild<Print *>();
    QVERIFY(printer);
    // One run comes from the button and one from Ctrl+Q, both on the same Print object.
    QCOMPARE(printer->runs().size(), 2);
    for (const Print::Run &run : printer->runs()) {
        // Opening the drawer is a run with mode 2 and an empty job list, so no paper comes out.
        QCOMPARE(run.mode, 2);
        QVERIFY(run.jobs.isEmpty());
    }
}

void TestFunctionButtons::shiftRefusedWithLinesBeforeTheRight()
{
    // Both reasons to refuse are present: no rights at all and an unpaid line on the bill. Only
    // the banner about the line may come, which fixes the order of the two checks; the other order
    // would show kNoRight.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList();
    open();
    putLines(sale.get(), {{QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                           QStringLiteral("白猫洗洁精1.5kg"), 12.8, 1}});
    // The focus is moved to the member input first. Otherwise the last check could pass without
    // the refusal having brought the focus back to the barcode input.
    child<QLineEdit>(sale.get(), "scanClient")->setFocus();
    click("userShift");
    // The whole list of banners is compared, so a second banner for the missing right would fail
    // too.
    QCOMPARE(prompter->texts(Prompter::Banner),
             QStringList{QStringLiteral("还有商品未结算，不能交班！")});
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
}

// Each row pairs a button with the one right it needs. The names do not always match: goodsNotice
// needs GoodsConfirm and userShift needs Sale.
void TestFunctionButtons::withoutTheRight_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("right");
    QTest::newRow("新增会员") << "addClient"
                              << "AddClient";
    QTest::newRow("商品查询") << "queryProduct"
                              << "QueryProduct";
    QTest::newRow("销售查询") << "querySale"
                              << "QuerySale";
    QTest::newRow("货流通知") << "goodsNotice"
                              << "GoodsConfirm";
    QTest::newRow("退货") << "saleReturn"
                          << "SaleReturn";
    QTest::newRow("交班") << "userShift"
                          << "Sale";
}

void TestFunctionButtons::withoutTheRight()
{
    QFETCH(QString, button);
    QFETCH(QString, right);
    Session::current().isAdmin = false;
    // The cashier gets every right in this list except the one under test. For addClient six
    // remain, so the refusal can only come from AddClient; if the button asked for a different
    // right, its window would open and the test would fail.
    QStringList rights{QStringLiteral("Sale"),        QStringLiteral("SaleReturn"),
                       QStringLiteral("QuerySale"),   QStringLiteral("QueryProduct"),
                       QStringLiteral("AddClient"),   QStringLiteral("GoodsConfirm"),
                       QStringLiteral("BillDiscount")};
    rights.removeAll(right);
    Session::current().perms = rights;
    open();
    // As in the shift test, the focus starts somewhere else so that its return to the barcode
    // input can be seen.
    child<QLineEdit>(sale.get(), "scanClient")->setFocus();
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid for the whole call to click().
    click(button.toLatin1().constData());
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{kNoRight});
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
    QCOMPARE(openWindows(sale.get()), QStringList());
}

// The text of the opener column decides how it is triggered: "key ..." goes through press(), "menu
// ..." through the drop-down menu, and anything else is the object name of a button.
void TestFunctionButtons::eachOpenerOpensItsWindow_data()
{
    QTest::addColumn<QString>("opener"); // a button, a key or a menu item
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focus"); // the input that has the focus, "" the window
    QTest::newRow("新增会员") << "addClient"
                              << "AddClient"
                              << "";
    QTest::newRow("F3") << "key F3"
                        << "AddClient"
                        << "";
    QTest::newRow("销售查询") << "querySale"
                              << "SaleReportForm"
                              << "";
    QTest::newRow("退货") << "saleReturn"
                          << "AddSaleReturnBySale"
                          << "scanBarcodeOrBillNo";
    // The shop name and the menu item open the same settings window but on different pages, which
    // is why only this row names a focused input.
    QTest::newRow("shop name") << "pbCompanyName"
                               << "SetUpForm"
                               << "pbAccountMan";
    QTest::newRow("设置") << "menu 设置"
                          << "SetUpForm"
                          << "";
    QTest::newRow("F1") << "key F1"
                        << "ShortCutsForm"
                        << "";
}

void TestFunctionButtons::eachOpenerOpensItsWindow()
{
    QFETCH(QString, opener);
    QFETCH(QString, window);
    QFETCH(QString, focus);
    open();
    // Keys are matched by their full text, so a new key row needs a branch of its own here or it
    // would be taken for a button name. For a menu row, mid(5) cuts off "menu " and leaves the
    // caption: "menu 设置" gives "设置".
    if (opener == QLatin1String("key F1"))
        press(Qt::Key_F1);
    else if (opener == QLatin1String("key F3"))
        press(Qt::Key_F3);
    else if (opener.startsWith(QLatin1String("menu ")))
        chooseMenuItem(sale.get(), opener.mid(5));
    else
        click(opener.toLatin1().constData());

    // The comparison is with a list of exactly one name, so it also fails if a second window
    // opened along with the expected one.
    QCOMPARE(openWindows(sale.get()), QStringList{window});
    QVERIFY(prompter->records().isEmpty());
    auto *w = sale->findChild<QWidget *>(window);
    QVERIFY(w->isVisible());
    QCOMPARE(w->parentWidget(), sale.get());
    // The window is a child laid over the sale screen. Its geometry is in the parent's
    // coordinates, so equality with rect() means it starts at 0,0 and covers the screen fully.
    QCOMPARE(w->geometry(), sale->rect());
    // The focus may arrive only once the event loop runs, so this waits. The exact input is
    // compared afterwards, and only for rows that name one.
    QTRY_VERIFY(focusIn(w));
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // From the shop name the settings open on page 3, from the menu on page 1.
    if (window == QLatin1String("SetUpForm"))
        QCOMPARE(static_cast<SetUpForm *>(w)->page(),
                 opener == QLatin1String("pbCompanyName") ? 3 : 1);
    // The scan field must start empty, with nothing carried over from the sale screen.
    if (window == QLatin1String("AddSaleReturnBySale"))
        QCOMPARE(child<QLineEdit>(w, "scanBarcodeOrBillNo")->text(), QString());

    // Escape closes it and the barcode input has the focus again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The closed window counts as open until it is deleted, which needs the event loop.
    QTRY_COMPARE(openWindows(sale.get()), QStringList());
    // sale->focusWidget() is the sale window's own record of its focused child, and it holds even
    // while the window is not the active one.
    QCOMPARE(sale->focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
}

void TestFunctionButtons::settingsWiredBack()
{
    open();
    click("pbCompanyName");
    auto *settings = sale->findChild<SetUpForm *>();
    QVERIFY(settings);
    // The checkout key was changed in the settings: the caption follows on closing.
    ShortcutTable::current().setKey(9, Shortcut{0, Qt::Key_F10, QStringLiteral("F10")});
    // The new key was put into the shortcut table behind the window's back. The caption on the
    // sale screen is read only after the settings close, since closing is what refreshes it.
    QTest::mouseClick(child<QPushButton>(settings, "btnback"), Qt::LeftButton);
    QCOMPARE(textOf(sale.get(), "checkoutKey"), QStringLiteral("(F10)"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
    // The first settings window has to be really gone before the next is opened; otherwise
    // findChild below could return the old one, still waiting for deletion.
    QTRY_VERIFY(!sale->findChild<SetUpForm *>());

    // Clearing the local data stops the screen's timers.
    chooseMenuItem(sale.get(), QStringLiteral("设置"));
    settings = sale->findChild<SetUpForm *>();
    QVERIFY(settings);
    // At least one timer must be seen running first, or the check that all are stopped would prove
    // nothing.
    QVERIFY(sale->findChild<ClockTimer *>(QStringLiteral("sobStateTimer"))->isActive());
    // The test emits the signal itself in place of the settings window, so only the connection to
    // the sale screen is under test and no local data is cleared.
    emit settings->signal_closeSaleTimer();
    // The timers are looked up by object name, and the name is passed as the failure message to
    // tell which one kept running.
    for (const char *name : {"sobStateTimer", "updateDateTimer", "resetCheckTimer",
                             "otherScreenTimer", "noticeTipTimer"})
        QVERIFY2(!sale->findChild<ClockTimer *>(QLatin1String(name))->isActive(), name);
}

void TestFunctionButtons::newMemberReachesTheDisplay()
{
    // Two screens of 1024 by 768 side by side; the second begins at x = 1024. They are faked
    // before open(), so the sale screen already finds a second screen for the customer display.
    ScreenInfo::setFake({QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)});
    open();
    click("addClient");
    auto *form = sale->findChild<AddClient *>();
    QVERIFY(form);
    // The top-up form of the new member speaks to the display through it.
    DisplayEvent::TopUp topUp;
    // Amounts are given in fen while the display's JSON has yuan: 10000 fen becomes the 100.0
    // checked below.
    topUp.save = Money::fromFen(10000);
    topUp.gift = Money::fromFen(1000);
    topUp.form = DisplayEvent::TopUp::Form::NewMember;
    topUp.clientName = QStringLiteral("赵六");
    topUp.clientCode = QStringLiteral("9001");
    emit form->signal_launch(topUp);
    SaleInfo *view = billView();
    QVERIFY(view);
    // The display keeps what it was told in order, so the last entry is the answer to the signal
    // just emitted.
    const QJsonObject m = customerdisplay::toldJson(view).last();
    // The top-up card travels as type 5; topUpUpdatesTheMemberPanel() picks its messages by the
    // same number.
    QCOMPARE(m.value(QStringLiteral("type")).toInt(), 5);
    QCOMPARE(m.value(QStringLiteral("save")).toDouble(), 100.0);
    QCOMPARE(m.value(QStringLiteral("ClientName")).toString(), QStringLiteral("赵六"));
    QCOMPARE(m.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("9001"));
}

void TestFunctionButtons::shortcutListOnce()
{
    open();
    press(Qt::Key_F1);
    // The guarded pointer turns null when the form is deleted, which is what the wait further down
    // relies on. A plain pointer would dangle.
    QPointer<ShortCutsForm> list = sale->findChild<ShortCutsForm *>();
    QVERIFY(list);
    QVERIFY(SaleProbe::isShortCutsFormOpen(sale));
    // The list shows the keys as they are set.
    QCOMPARE(child<QTableView>(list, "tbkey1")->model()->index(10, 1).data().toString(),
             QStringLiteral("空格键"));
    QCOMPARE(child<QTableView>(list, "tbkey2")->model()->index(8, 1).data().toString(),
             QStringLiteral("F12"));
    // The first list is still open; the second F1 must leave that one alone and not stack another
    // on top.
    press(Qt::Key_F1);
    QCOMPARE(sale->findChildren<ShortCutsForm *>().size(), 1);

    QTest::mouseClick(child<QPushButton>(list, "pbclose"), Qt::LeftButton);
    // The open flag falls during the click itself, while the form is deleted later from the event
    // loop. That is why this line checks at once and the pointer is waited for.
    QVERIFY(!SaleProbe::isShortCutsFormOpen(sale));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("scanBarcode"));
    QTRY_VERIFY(list.isNull());
    // A flag left set after closing would block this second opening.
    press(Qt::Key_F1);
    QVERIFY(sale->findChild<ShortCutsForm *>());
}

void TestFunctionButtons::lockOnlyOnceAtATime()
{
    open();
    // The lock is reached through the menu here; the second attempt calls the slot directly,
    // because the screen is already covered.
    chooseMenuItem(sale.get(), QStringLiteral("锁屏"));
    QPointer<LockScreen> lock = sale->findChild<LockScreen *>();
    QVERIFY(lock);
    // The lock item while locked does nothing.
    SaleProbe::on_lockScreen_clicked(sale);
    QCOMPARE(sale->findChildren<LockScreen *>().size(), 1);
    QVERIFY(prompter->records().isEmpty());

    // The right password and Return take the lock away. The lock screen is deleted from the event
    // loop, so its pointer is waited for.
    auto *password = child<QLineEdit>(lock, "lockPassword");
    QTest::keyClicks(password, kPassword);
    QTest::keyClick(password, Qt::Key_Return);
    QTRY_VERIFY(lock.isNull());
    QVERIFY(!SaleProbe::isLockScreen(sale));
    // Locking again after an unlock shows that the flag was reset and does not block the lock for
    // the rest of the session.
    chooseMenuItem(sale.get(), QStringLiteral("锁屏"));
    QVERIFY(sale->findChild<LockScreen *>());
    QVERIFY(SaleProbe::isLockScreen(sale));
}

void TestFunctionButtons::topUpUpdatesTheMemberPanel()
{
    ScreenInfo::setFake({QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)});
    open();
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8003")); // 王芳, 50 owed
    // The slot is called directly instead of sending Return to the input. The member's data is in
    // the panel when it returns, so the next checks need no wait.
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(SaleProbe::balanceType(sale), 2);
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("50.00"));
    SaleInfo *view = billView();
    QVERIFY(view); // the member's message opened the bill view

    // One round through the top-up form: open it, type the amount, confirm, and wait until it is
    // deleted, so that the next round finds its own form and not the old one. A check that fails
    // in here leaves only the lambda, not the test.
    auto topUp = [this](const QString &amount) {
        click("pb_topup");
        auto *form = sale->findChild<ClientPayForm *>();
        QVERIFY(form);
        auto *field = child<QLineEdit>(form, "tx_balance");
        // Typing waits for the field to get the focus. The form opens with 100.00 filled in and
        // the typed digits replace it; typing 30 reaches the display as 30.0.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, amount);
        QTest::mouseClick(child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
        QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    };

    // 30 paid: 20 still owed.
    topUp(QStringLiteral("30"));
    const QJsonObject request =
        fx->office().lastRequest(QStringLiteral("ClientInfo/AddClientReceive")).json;
    QCOMPARE(request.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0003"));
    // 50 owed less 30 paid leaves 20 owed, so title and type stay as they were and only the amount
    // changes.
    QCOMPARE(textOf(sale.get(), "lbl_balance_title"), QStringLiteral("欠款"));
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("20.00"));
    QCOMPARE(textOf(sale.get(), "lblBalanceType"), QStringLiteral("2"));
    QCOMPARE(SaleProbe::balanceType(sale), 2);
    // The display showed the card at the form's opening 100.00, then the amount typed,
    // then the result.
    QList<QJsonObject> cards;
    // The display was also told about the member and the bill, so only messages of type 5 are
    // kept.
    for (const QJsonObject &m : customerdisplay::toldJson(view)) {
        if (m.value(QStringLiteral("type")).toInt() == 5)
            cards << m;
    }
    // Three cards, although two digits were typed: the display is not told about the 3 before the
    // 30 is complete.
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards.at(0).value(QStringLiteral("save")).toDouble(), 100.0);
    // A card still waiting for payment has no state entry at all; only the last one, after the
    // payment, carries state true.
    QVERIFY(!cards.at(0).contains(QStringLiteral("state")));
    QCOMPARE(cards.at(1).value(QStringLiteral("save")).toDouble(), 30.0);
    QCOMPARE(cards.at(2).value(QStringLiteral("state")), QJsonValue(true));

    // 50 more: 30 to spend.
    topUp(QStringLiteral("50"));
    // 20 owed and 50 paid gives 30 in the member's favour. The amount is shown without a sign in
    // both cases; the title and type 2 or 1 tell debt from credit.
    QCOMPARE(textOf(sale.get(), "lbl_balance_title"), QStringLiteral("余额"));
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("30.00"));
    QCOMPARE(textOf(sale.get(), "lblBalanceType"), QStringLiteral("1"));
    QCOMPARE(SaleProbe::balanceType(sale), 1);
}

void TestFunctionButtons::returnRaisesTheStock_data()
{
    using Back = Returns::ReturnedStock;
    QTest::addColumn<QStringList>("stocks"); // of the lines P1, P2, P1
    QTest::addColumn<QVector<Back>>("returned");
    QTest::addColumn<QStringList>("expected");
    // Stock belongs to the product, not to the line. Both P1 lines go from 5 to 7; the 2 are not
    // shared out between them.
    QTest::newRow("2 of a product on two lines")
        << QStringList{"5", "9", "5"} << QVector<Back>{{QStringLiteral("P1"), Quantity::units(2)}}
        << QStringList{"7", "9", "7"};
    // The returned products come in another order than the lines, so they must be matched by id.
    // 1500 thousandths is 1.5, and 9 becomes 10.5.
    QTest::newRow("two products") << QStringList{"5", "9", "5"}
                                  << QVector<Back>{{QStringLiteral("P2"),
                                                    Quantity::fromMilli(1500)},
                                                   {QStringLiteral("P1"), Quantity::units(1)}}
                                  << QStringList{"6", "10.5", "6"};
    // Guards the text form: a number printed with Qt's default six digits would read 1.23457e+06
    // here.
    QTest::newRow("a stock of a million")
        << QStringList{"1234567", "9", "1234567"}
        << QVector<Back>{{QStringLiteral("P1"), Quantity::units(1)}}
        << QStringList{"1234568", "9", "1234568"};
    // Stock may be below zero: -0.35 plus 0.1 is -0.25, with no rounding and no stop at zero.
    QTest::newRow("negative stock, weighed goods")
        << QStringList{"-0.35", "9", "-0.35"}
        << QVector<Back>{{QStringLiteral("P1"), Quantity::fromMilli(100)}}
        << QStringList{"-0.25", "9", "-0.25"};
    // A return for a product that is not on the bill changes no line and adds none.
    QTest::newRow("a product not on the bill")
        << QStringList{"5", "9", "5"} << QVector<Back>{{QStringLiteral("P7"), Quantity::units(3)}}
        << QStringList{"5", "9", "5"};
}

void TestFunctionButtons::returnRaisesTheStock()
{
    QFETCH(QStringList, stocks);
    QFETCH(QVector<Returns::ReturnedStock>, returned);
    QFETCH(QStringList, expected);
    open();
    putLines(
        sale.get(),
        {{QStringLiteral("P1"), QStringLiteral("6900000000011"), QStringLiteral("商品一"), 5, 1},
         {QStringLiteral("P2"), QStringLiteral("6900000000028"), QStringLiteral("商品二"), 6, 1},
         {QStringLiteral("P1"), QStringLiteral("6900000000035"), QStringLiteral("商品一"), 5, 2}});
    // The stock column is filled through the controller after the lines are there, row by row, so
    // that each case starts from known values.
    for (int row = 0; row < 3; ++row)
        sale->saleController().editCell(row, Col::CurStoreCount, stocks.at(row));
    click("saleReturn");
    auto *screen = sale->findChild<AddSaleReturnBySale *>();
    QVERIFY(screen);
    // The return screen reports what it saved.
    emit screen->signal_returnProInfo(returned);
    // All three rows are collected before comparing, so a failure shows the whole column and not
    // just the first wrong cell.
    QStringList after;
    for (int row = 0; row < 3; ++row)
        after << cell(row, Col::CurStoreCount);
    QCOMPARE(after, expected);
    // The blank rows below the lines stay blank.
    QCOMPARE(cell(3, Col::CurStoreCount), QString());
}

void TestFunctionButtons::closingWhileThePrintSystemIsSilent()
{
    // No printer device; the print system takes the drawer pulse's connection and never
    // answers. Its calls give up after 1 s; the closing screen waits 100 ms for them.
    PrinterSandbox printers(false);
    SilentPrintSystem silent;
    // Both limits are static and outlive this test, so they are put back to 3000 at the end. They
    // have to be set before the drawer is opened for the call to use them.
    PrinterDevices::setTimeoutMs(1000);
    Print::setCloseWaitMs(100);
    open();
    click("openCash");
    QPointer<Print> printer = sale->findChild<Print *>();
    QVERIFY(printer);
    // The printer thread must be caught in its call at this point. Had it already finished, the
    // screen would close quickly anyway and the time measured would mean nothing.
    QVERIFY(printer->isRunning());

    QElapsedTimer closing;
    closing.start();
    // Only the destruction of the sale screen lies between the two readings of the clock, not the
    // thread's later end.
    sale.reset();
    const qint64 took = closing.elapsed();
    // The thread finishes on its own and goes.
    QTRY_VERIFY_WITH_TIMEOUT(printer.isNull(), 20000);
    // The limits are restored before the time is judged, because a failing QVERIFY2 leaves the
    // test at once.
    PrinterDevices::setTimeoutMs(3000);
    Print::setCloseWaitMs(3000);
    // 700 ms lies between the 100 ms the screen may wait and the 1000 ms the call needs to give
    // up. A screen that waited for the call to end would go over it, while a slow machine still
    // has some room.
    QVERIFY2(took < 700, qPrintable(QString::number(took)));
}

// QTEST_MAIN creates the QApplication the widgets need. The moc file is included because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFunctionButtons)
#include "tst_functionbuttons.moc"
