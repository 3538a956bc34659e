// The settings window over the sale screen: its tabs in both editions and the walk with
// Up and Down, where the panel and the keyboard button sit, the bottom button, Escape;
// the cashier's road through the key page to a new settle key that works at once and
// back to the defaults; and the shortcut help with the keys as they are set.

#include "../Sale/salewindow.h"

#include "Setting/auxiliaryscreen.h"
#include "Widgets/keyboard.h"
#include "Print/printsettingform.h"
#include "Checkout/checkout.h"
#include "Setting/aboutusform.h"
#include "Setting/cleardataform.h"
#include "Setting/keysettingform.h"
#include "Setting/setupform.h"
#include "Setting/shortcutsform.h"
#include "Setting/userinfoform.h"

#include "ActionURL.h"
#include "Session.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "settings/shortcuttable.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace salewindow;

namespace {

// A missing row gives a null QString, which compares equal to an empty one, so a caller comparing
// with QString() cannot tell a missing row from a row with empty content.
QString rowContent(int action)
{
    SysDataDBHelper db;
    const auto rows = db.query(QStringLiteral("select content from z_ProductState where ID = ? "
                                              "and name = 'CustomKey' and value = ?"),
                               {Session::current().login().ContactId, action});
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("content"));
}

// The button names run one ahead of the action numbers, and the first has no number at all: action
// 0 is "pushButton", action 3 is "pushButton_4", action 9 is "pushButton_10". An action without a
// button gives null, which the callers here do not check for.
QPushButton *keyButton(QWidget *page, int action)
{
    return page->findChild<QPushButton *>(action == 0
                                              ? QStringLiteral("pushButton")
                                              : QStringLiteral("pushButton_%1").arg(action + 1));
}

} // namespace

// QObject has to stay the first base, since moc requires it. The other base brings the sale
// screen, the prompter and the steps to open and tear down, which the tests share through its
// members. Qt Test calls init() and cleanup() around each data row, so each row gets a new
// keyboard.
class TestSettingsWindow : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabsAndWalk_data();
    void tabsAndWalk();
    void placesAndKeyboardButton();
    void bottomButton();
    void escapeOnATabClosesOnce();
    void displayPreviewReachesTheSaleScreen();
    void newSettleKeyRoad();
    void missingRowSaysNoSuccess();
    void help_data();
    void help();

private:
    SetUpForm *openSettings(const char *opener = "menu");
    void scanPress(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Owned here, although the widget becomes a child of the sale screen while it is shown. Qt
    // deletes children with their parent, so it must be detached again before the sale screen
    // goes.
    std::unique_ptr<KeyBoard> keyboard;
};

// Both settings hold for the whole run. The restart handler does nothing, so a restart asked for
// by the program does not end the test process, and the browser opener records the URLs that
// bottomButton() reads back.
void TestSettingsWindow::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
    BrowserOpener::setRecording(true);
}

// The shared keyboard is set as a raw pointer before a test opens any window, so the settings
// window finds it when its keyboard button is clicked.
void TestSettingsWindow::init()
{
    setUp();
    logIn();
    keyboard = std::make_unique<KeyBoard>();
    KeyBoard::setShared(keyboard.get());
}

// Undoes what outlives a single test: the recorded URLs, because bottomButton() expects an empty
// list at first, and the edition, because the chain rows set "1" on the shared settings object and
// the other tests count on "0".
void TestSettingsWindow::cleanup()
{
    // The windows are torn down while the keyboard still exists, because they can reach it through
    // the shared pointer until then.
    tearDown();
    keyboard.reset();
    BrowserOpener::clear();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

// Opens the sale screen only if there is none yet, so a test can call this again after closing the
// settings. "menu" calls the slot of the settings entry through the probe; any other opener is
// taken as the object name of a button on the sale screen and clicked. The result is null if no
// settings window came up.
SetUpForm *TestSettingsWindow::openSettings(const char *opener)
{
    if (!sale)
        open();
    if (qstrcmp(opener, "menu") == 0)
        SaleProbe::on_set_clicked(sale);
    else
        QTest::mouseClick(child<QPushButton>(sale.get(), opener), Qt::LeftButton);
    auto *settings = sale->findChild<SetUpForm *>();
    // The focus arrives through the event loop, so it is waited for. The test for null comes first
    // because the lambda uses the pointer. A missing focus only warns here; the comparisons in the
    // tests decide whether it matters.
    const bool focused = settings && QTest::qWaitFor([settings] {
                             return settings->isAncestorOf(QApplication::focusWidget());
                         });
    if (!focused)
        qWarning("the settings window did not take the focus");
    return settings;
}

// Gives the scan field the focus and sends the key there, the way a shortcut arrives while the
// cashier is at the sale screen.
void TestSettingsWindow::scanPress(int key, Qt::KeyboardModifiers modifiers)
{
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key(key), modifiers);
}

void TestSettingsWindow::tabsAndWalk_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("order"); // the tab buttons from x = 20 on, 80 apart
    const QStringList single{"pbkeysetting", "pbPrinterSetting", "pbScreen",
                             "pbAccountMan", "pbClearData",      "pbAboutUs"};
    QStringList chain = single;
    // The chain edition has no display tab, and the tabs after it close the gap: pbAccountMan has
    // index 3 and x = 260 in the single store, but index 2 and x = 180 in the chain.
    chain.removeAll(QStringLiteral("pbScreen"));
    QTest::newRow("single store") << "0" << single;
    QTest::newRow("chain") << "1" << chain;
}

void TestSettingsWindow::tabsAndWalk()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, order);
    // Must come before the window opens, since the tab places checked below depend on the edition.
    ShopSettings::current().setEdition(edition);
    SetUpForm *settings = openSettings();
    QVERIFY(settings);
    QCOMPARE(settings->page(), int(SetUpForm::KeyPage));
    QVERIFY(settings->findChild<KeySettingForm *>()->isVisible());
    QTRY_COMPARE(focusedName(), QStringLiteral("pbkeysetting"));
    const QString underline = edition == QLatin1String("1")
                                  ? QStringLiteral("border-bottom:5px solid #5bd5f2;")
                                  : QStringLiteral("border-bottom:5px solid #ffffff;");
    for (int n = 0; n < order.size(); ++n) {
        auto *tab = child<QPushButton>(settings, qPrintable(order.at(n)));
        QVERIFY(tab->isVisibleTo(settings));
        // The place is that of the tab's parent, which also carries the underline; the button
        // itself sits inside it. For n = 2 the expected x is 20 + 160 = 180.
        QCOMPARE(tab->parentWidget()->geometry(), QRect(20 + 80 * n, 0, 80, 40));
    }
    QCOMPARE(settings->findChild<QWidget *>(QStringLiteral("ScreenBG"))->isVisibleTo(settings),
             edition == QLatin1String("0"));

    // Down walks the whole bar and comes back round; each step shows its page alone.
    QWidget *focus = QApplication::focusWidget();
    // Runs one step past the last tab to check the wrap: with six tabs, n = 6 gives 6 % 6 = 0, the
    // key tab again. All keys go to the button that had the focus at the start, so the walk has to
    // follow the current page and not the button that receives the key.
    for (int n = 1; n <= order.size(); ++n) {
        QTest::keyClick(focus, Qt::Key_Down);
        const QString expected = order.at(n % order.size());
        auto *tab = child<QPushButton>(settings, qPrintable(expected));
        QCOMPARE(tab->parentWidget()->styleSheet(), underline);
        // Exactly one direct child means that the former page has left the container by the time
        // the key press returns, not that it is merely hidden behind the new one.
        QCOMPARE(settings->findChild<QWidget *>(QStringLiteral("wid_main"))
                     ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
                 1);
        for (const QString &other : order) {
            if (other != expected)
                QCOMPARE(child<QWidget>(settings, qPrintable(other))->parentWidget()->styleSheet(),
                         QString());
        }
    }
    QCOMPARE(settings->page(), int(SetUpForm::KeyPage));
    // Up from the key tab goes round to the about page, Down from there back.
    QTest::keyClick(focus, Qt::Key_Up);
    QCOMPARE(settings->page(), int(SetUpForm::AboutPage));
    QVERIFY(settings->findChild<AboutUsForm *>());
    QTest::keyClick(focus, Qt::Key_Down);
    QCOMPARE(settings->page(), int(SetUpForm::KeyPage));
    // From print Down reaches the display page or, in the chain, the account page.
    QTest::keyClick(focus, Qt::Key_Down);
    QCOMPARE(settings->page(), int(SetUpForm::PrintPage));
    QTest::keyClick(focus, Qt::Key_Down);
    QCOMPARE(settings->page(), edition == QLatin1String("1") ? int(SetUpForm::AccountPage)
                                                             : int(SetUpForm::ScreenPage));
    QTest::keyClick(focus, Qt::Key_Up);
    QCOMPARE(settings->page(), int(SetUpForm::PrintPage));
}

// The company name button opens the window on the account page instead of the key page. From there
// the test follows the keyboard through its whole round: shown, packed up, put away by a page
// change, and detached on leaving.
void TestSettingsWindow::placesAndKeyboardButton()
{
    SetUpForm *settings = openSettings("pbCompanyName");
    QVERIFY(settings);
    QCOMPARE(settings->geometry(), QRect(0, 0, 1024, 768));
    // The panel is centred in the 1024 x 768 window: (1024 - 675) / 2 is 174 in whole pixels and
    // (768 - 500) / 2 is 134.
    QCOMPARE(child<QWidget>(settings, "UI")->geometry(), QRect(174, 134, 675, 500));
    QTRY_COMPARE(focusedName(), QStringLiteral("pbAccountMan"));
    QCOMPARE(settings->page(), int(SetUpForm::AccountPage));
    QVERIFY(settings->findChild<UserInfoForm *>());
    QCOMPARE(child<QWidget>(settings, "AccountBG")->styleSheet(),
             QStringLiteral("border-bottom:5px solid #ffffff;"));
    QCOMPARE(child<QWidget>(settings, "keyBG")->styleSheet(), QString());

    auto *button = child<QPushButton>(settings, "showKeyBoard");
    // The account page does not offer the keyboard button; the print page, chosen next, does.
    QVERIFY(!button->isVisible());
    QTest::mouseClick(child<QPushButton>(settings, "pbPrinterSetting"), Qt::LeftButton);
    QVERIFY(button->isVisible());
    QCOMPARE(button->geometry(), QRect(50, 668, 65, 65));

    QSignalSpy shown(settings, &SetUpForm::keyBoardIsShow);
    QSignalSpy packed(settings, &SetUpForm::keyBoardIsHide);
    QTest::mouseClick(button, Qt::LeftButton);
    // Showing the keyboard makes it a child of the sale screen, not of the settings window.
    QCOMPARE(keyboard->parentWidget(), sale.get());
    QVERIFY(keyboard->isVisible());
    QVERIFY(!button->isVisible());
    QCOMPARE(shown.count(), 1);
    // The keyboard's pack-up key: the button comes back.
    const auto hideKey = keyboard->findChildren<QPushButton *>();
    QPushButton *packUp = nullptr;
    for (QPushButton *k : hideKey) {
        // The pack-up key is known by its code property. A button without that property yields 0
        // from toInt() and is passed over.
        if (k->property("keyboardCode").toInt() == 1001)
            packUp = k;
    }
    QVERIFY(packUp);
    QTest::mouseClick(packUp, Qt::LeftButton);
    QTRY_VERIFY(!keyboard->isVisible());
    QVERIFY(button->isVisible());
    QCOMPARE(packed.count(), 1);

    // Another page puts both away; back detaches the keyboard.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(settings, "pbAboutUs"), Qt::LeftButton);
    QVERIFY(!button->isVisible());
    QVERIFY(!keyboard->isVisible());
    QTest::mouseClick(child<QPushButton>(settings, "btnback"), Qt::LeftButton);
    // Without a parent the keyboard no longer dies with the sale screen, and the test's own
    // pointer stays its one owner.
    QCOMPARE(keyboard->parentWidget(), nullptr);
}

void TestSettingsWindow::bottomButton()
{
    SetUpForm *settings = openSettings();
    // Looked up inside widget_3 because the name "pushButton" is not unique in the window: the
    // first key button of the key page has it too, as keyButton() shows for action 0.
    auto *bottom = child<QPushButton>(child<QWidget>(settings, "widget_3"), "pushButton");
    QTest::mouseClick(child<QPushButton>(settings, "pbClearData"), Qt::LeftButton);
    QCOMPARE(bottom->text(), QStringLiteral("清空"));
    QVERIFY(bottom->styleSheet().contains(QStringLiteral("color:#FF0000;")));
    // On this page it starts the clear, which asks first.
    prompter->answer(0);
    QTest::mouseClick(bottom, Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Confirm).size(), 1);
    // The same button opens the browser and minimizes the sale screen on other pages; on the clear
    // page neither may happen, and the page stays after the answer.
    QVERIFY(BrowserOpener::opened().isEmpty());
    QVERIFY(!sale->isMinimized());
    QVERIFY(sale->findChild<ClearDataForm *>());

    QTest::mouseClick(child<QPushButton>(settings, "pbAboutUs"), Qt::LeftButton);
    QCOMPARE(bottom->text(), QStringLiteral("网页端后台"));
    QVERIFY(bottom->styleSheet().contains(QStringLiteral("color:#2d9aed;")));
    QTest::mouseClick(bottom, Qt::LeftButton);
    QCOMPARE(BrowserOpener::opened(), QList<QUrl>{QUrl(ActionURL::BS_URL)});
    QTRY_VERIFY(sale->isMinimized());
}

// The key goes to the tab button, from where it could be handled both by the button and by the
// window around it; the spy makes sure the close is signalled a single time. The count is read at
// once, while the window itself may go a little later.
void TestSettingsWindow::escapeOnATabClosesOnce()
{
    SetUpForm *settings = openSettings();
    QSignalSpy closed(settings, &SetUpForm::signal_close);
    QTest::mouseClick(child<QPushButton>(settings, "pbAccountMan"), Qt::LeftButton);
    auto *tab = child<QPushButton>(settings, "pbAccountMan");
    tab->setFocus();
    QTest::keyClick(tab, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!sale->findChild<SetUpForm *>());
    QTRY_COMPARE(focusedName(), QStringLiteral("scanBarcode"));
}

void TestSettingsWindow::displayPreviewReachesTheSaleScreen()
{
    SetUpForm *settings = openSettings();
    QSignalSpy toSale(settings, &SetUpForm::signal_adchange2sale);
    QTest::mouseClick(child<QPushButton>(settings, "pbScreen"), Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, so the check after the second click
    // proves that the old page is deleted and not just hidden.
    QPointer<auxiliaryscreen> first = settings->findChild<auxiliaryscreen *>();
    QVERIFY(first);
    // Choosing the tab again replaces the page instead of stacking one more.
    QTest::mouseClick(child<QPushButton>(settings, "pbScreen"), Qt::LeftButton);
    QVERIFY(first.isNull());
    QCOMPARE(settings->findChildren<auxiliaryscreen *>().size(), 1);
    QTest::mouseClick(child<QPushButton>(settings->findChild<auxiliaryscreen *>(), "B_preview"),
                      Qt::LeftButton);
    QCOMPARE(toSale.count(), 1);
    // The signal carries the event as a variant inside a QVariant, so it is unpacked twice:
    // value() gets the event, holds_alternative() its kind.
    QVERIFY(std::holds_alternative<DisplayEvent::AdvertChanged>(
        toSale.first().at(0).value<DisplayEvent::Event>()));
}

void TestSettingsWindow::newSettleKeyRoad()
{
    open();
    // Drops the messages gathered while the screen opened, because the banner list is later
    // compared as a whole.
    prompter->clear();
    SetUpForm *settings = openSettings("menu");
    QVERIFY(settings);
    auto *page = settings->findChild<KeySettingForm *>();
    QVERIFY(page);
    QCOMPARE(keyButton(page, 9)->text(), QStringLiteral("空格键"));

    QTest::mouseClick(keyButton(page, 9), Qt::LeftButton);
    // During the capture the page itself has the focus, not the clicked button, so the following
    // keys are sent to the page.
    QCOMPARE(QApplication::focusWidget(), page);
    // A modifier alone shows as an unfinished "Ctrl+"; the letter completes it, and releasing both
    // keys must leave the finished name standing.
    QTest::keyPress(page, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(keyButton(page, 9)->text(), QStringLiteral("Ctrl+"));
    QTest::keyPress(page, Qt::Key_B, Qt::ControlModifier);
    QTest::keyRelease(page, Qt::Key_B, Qt::ControlModifier);
    QTest::keyRelease(page, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(keyButton(page, 9)->text(), QStringLiteral("Ctrl+B"));
    // A click elsewhere on the page ends the capture and saves the key; until then nothing has
    // been reported.
    QTest::mouseClick(child<QLabel>(page, "label_20"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("修改成功")});
    // The row holds the numbers of Qt: 67108864 is 0x04000000, Qt::ControlModifier, and 66 is
    // Qt::Key_B. The default restored at the end has no modifier and key 32, Qt::Key_Space.
    QCOMPARE(rowContent(9), QStringLiteral("name:Ctrl+B/modifier:67108864/key:66"));

    // Back: the key stays, the label under the settle button follows.
    QTest::mouseClick(child<QPushButton>(settings, "btnback"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<SetUpForm *>());
    QCOMPARE(ShortcutTable::current().key(9).name, QStringLiteral("Ctrl+B"));
    QCOMPARE(textOf(sale.get(), "checkoutKey"), QStringLiteral("(Ctrl+B)"));
    putLines(sale.get(), {{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                           QStringLiteral("乐事薯片原味70g"), 7.5, 1}});
    // The former key is tried first and must do nothing; otherwise an open checkout could not be
    // credited to the new key.
    scanPress(Qt::Key_Space);
    QVERIFY(!sale->findChild<Checkout *>());
    scanPress(Qt::Key_B, Qt::ControlModifier);
    QTRY_VERIFY(sale->findChild<Checkout *>());
    delete sale->findChild<Checkout *>();

    // The help lists it; any key closes it.
    scanPress(Qt::Key_F1);
    auto *help = sale->findChild<ShortCutsForm *>();
    QVERIFY(help);
    // Row 0 of the list is its heading, so action 9 stands in row 10.
    QCOMPARE(child<QTableView>(help, "tbkey1")->model()->index(10, 1).data().toString(),
             QStringLiteral("Ctrl+B"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTRY_VERIFY(!sale->findChild<ShortCutsForm *>());

    // Restore: the defaults again, in the table and in the row.
    prompter->clear();
    settings = openSettings("menu");
    page = settings->findChild<KeySettingForm *>();
    QCOMPARE(keyButton(page, 9)->text(), QStringLiteral("Ctrl+B"));
    QTest::mouseClick(child<QPushButton>(page, "DefaultSet"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Banner),
             QStringList{QStringLiteral("快捷键已还原为系统默认值")});
    QCOMPARE(keyButton(page, 9)->text(), QStringLiteral("空格键"));
    // Compares the whole table, so a restore that reset only the changed key's neighbours or left
    // another key altered would show.
    QCOMPARE(ShortcutTable::current().keys(), ShortcutTable::defaults());
    QCOMPARE(rowContent(9), QStringLiteral("name:空格键/modifier:0/key:32"));
}

void TestSettingsWindow::missingRowSaysNoSuccess()
{
    open();
    // Deleted only after the screen is open, so the key table in memory still knows "Ctrl+S" for
    // action 3 and just the saving finds no row.
    SysDataDBHelper().exeSQL(
        QStringLiteral("delete from z_ProductState where ID = ? and name = 'CustomKey' and "
                       "value = 3"),
        {Session::current().login().ContactId});
    prompter->clear();
    SetUpForm *settings = openSettings("menu");
    auto *page = settings->findChild<KeySettingForm *>();
    QTest::mouseClick(keyButton(page, 3), Qt::LeftButton);
    QTest::keyClick(page, Qt::Key_F10);
    // Escape on the page is a key like any other while it captures.
    QTest::keyClick(page, Qt::Key_Escape);
    QCOMPARE(keyButton(page, 3)->text(), QStringLiteral("ESC"));
    QVERIFY(sale->findChild<SetUpForm *>());
    // Each further key replaces the one captured before, so F10 is what the page tries to save.
    QTest::keyClick(page, Qt::Key_F10);
    // Choosing another key button ends the capture of action 3, just as the click on the label
    // does in newSettleKeyRoad().
    QTest::mouseClick(keyButton(page, 4), Qt::LeftButton);
    QVERIFY(!prompter->saw(QStringLiteral("修改成功")));
    QCOMPARE(prompter->texts(Prompter::Banner).size(), 1);
    // A failed save leaves no trace: the table keeps the old key, the button shows it again, and
    // no row is created in place of the missing one.
    QCOMPARE(ShortcutTable::current().key(3).name, QStringLiteral("Ctrl+S"));
    QCOMPARE(keyButton(page, 3)->text(), QStringLiteral("Ctrl+S"));
    QCOMPARE(rowContent(3), QString());
}

void TestSettingsWindow::help_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("helpKey"); // "" cleared
    QTest::addColumn<QString>("tip");
    QTest::newRow("defaults") << "0"
                              << "F1" << QStringLiteral("按任意键退出,按F1键重新打开");
    QTest::newRow("Ctrl+H, chain") << "1"
                                   << "Ctrl+H" << QStringLiteral("按任意键退出,按Ctrl+H键重新打开");
    // With no key to open the list again there is nothing to announce, so the tip is empty.
    QTest::newRow("cleared") << "0"
                             << "" << QString();
}

void TestSettingsWindow::help()
{
    QFETCH(QString, edition);
    QFETCH(QString, helpKey);
    QFETCH(QString, tip);
    ShopSettings::current().setEdition(edition);
    // The screen's own steps (the start-up step that puts the focus in place, the checks
    // every few seconds) run when the test says, not whenever a busy machine gets to them.
    Clock::Timers timers;
    showActive();
    // Action 10 is the help key. The row with "F1" sets nothing, as that is the default.
    if (helpKey == QLatin1String("Ctrl+H"))
        ShortcutTable::current().setKey(10, Shortcut{Qt::ControlModifier, Qt::Key_H, helpKey});
    else if (helpKey.isEmpty())
        ShortcutTable::current().setKey(10, Shortcut{0, 0, QStringLiteral("NULL")});
    // A cleared key is stored as zeros with the name "NULL", and the list shows it as "无". Action
    // 20 is the lock screen, in row 10 of the right table.
    ShortcutTable::current().setKey(20, Shortcut{0, 0, QStringLiteral("NULL")});
    // Opened by a direct call, because in the cleared row no key would open it.
    sale->saleWindows().openShortcutList();
    auto *help = sale->findChild<ShortCutsForm *>();
    QVERIFY(help);
    QCOMPARE(help->objectName(), QStringLiteral("ShortCutsForm"));
    QCOMPARE(help->geometry(), sale->rect());
    QCOMPARE(textOf(help, "SCF_tips"), tip);
    QCOMPARE(child<QWidget>(help, "TitleWidget1")
                 ->styleSheet()
                 .contains(edition == QLatin1String("1") ? QStringLiteral("#23c499")
                                                         : QStringLiteral("#337cc9")),
             true);
    QAbstractItemModel *left = child<QTableView>(help, "tbkey1")->model();
    QAbstractItemModel *right = child<QTableView>(help, "tbkey2")->model();
    // One heading row and eleven actions, 0 to 10, which puts the help key in row 11.
    QCOMPARE(left->rowCount(), 12);
    QCOMPARE(left->index(0, 0).data().toString(), QStringLiteral("功能"));
    QCOMPARE(left->index(0, 1).data().toString(), QStringLiteral("快捷键"));
    QCOMPARE(left->index(1, 0).data().toString(), QStringLiteral("条码扫描"));
    QCOMPARE(left->index(1, 1).data().toString(), QStringLiteral("F2"));
    QCOMPARE(left->index(11, 0).data().toString(), QStringLiteral("快捷键帮助"));
    QCOMPARE(left->index(11, 1).data().toString(),
             helpKey.isEmpty() ? QStringLiteral("无") : helpKey);
    QCOMPARE(right->index(1, 0).data().toString(), QStringLiteral("新增会员"));
    QCOMPARE(right->index(10, 0).data().toString(), QStringLiteral("锁屏"));
    QCOMPARE(right->index(10, 1).data().toString(), QStringLiteral("无"));
    QCOMPARE(right->index(11, 1).data().toString(), QStringLiteral("Ctrl+Q"));
    QCOMPARE(right->index(11, 1).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    // F1 closes it and does not open it again.
    QSignalSpy closed(help, &ShortCutsForm::formIsClose);
    QCOMPARE(QApplication::focusWidget(), help);
    // F1 counts here as the any key that closes the list, yet by default it is also the key that
    // opens it; the single close and the returned focus show that it was used up by the closing.
    QTest::keyClick(help, Qt::Key_F1);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(focusedName(), QStringLiteral("scanBarcode"));
    // The closed list goes at the next turn of the event loop. A step of the screen due
    // before then (the start-up step) must not hand the focus back to the going list,
    // which would take it away with it.
    QPointer<ShortCutsForm> going(help);
    timers.advance(1000);
    QCOMPARE(focusedName(), QStringLiteral("scanBarcode"));
    // Proves that the list still existed while the timers ran, so the focus check before it really
    // covered the critical moment.
    QVERIFY(going);
    // Waiting here turns the event loop, and only then is the closed list deleted; the open flag
    // must be down and the focus unmoved afterwards.
    QTRY_VERIFY(!sale->findChild<ShortCutsForm *>());
    QVERIFY(!SaleProbe::isShortCutsFormOpen(sale));
    QCOMPARE(focusedName(), QStringLiteral("scanBarcode"));
}

// Supplies main() with a QApplication. The moc file is included after it because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
