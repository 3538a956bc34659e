/*
 * Drives a NumberKeyboard as a shop screen would and checks what its owner sees of it. Each test
 * builds an Owner window, puts a keypad over it, finds the keypad's parts by object name and sends
 * clicks or keys to them. Results are read from the entry's text, the inputMessage signal, the
 * owner's focus and the style sheets. The switch tests also read the request sent to the scripted
 * back office, the till preferences and the cached configuration. Edition, switch setting and
 * endCalls are shared by the whole process, so init() sets them back before each test and a test
 * changes them only afterwards.
 */
#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Common.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "Widgets/numberkeyboard.h"
#include "Widgets/scanscreen.h"
#include "clock.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The window a keypad covers: the scan fields the cancel path returns to (the sale
// screen's or the return screen's, as the owner stands for either), and a count of the
// mouse presses that reached it.
class Owner : public QWidget, public ScanScreen
{
public:
    // The keypad's close and cancel paths are checked through this override: isSaleScreen picks
    // which of the two scan fields must end up with the focus.
    void focusScanInput() override
    {
        (isSaleScreen ? scanBarcode : scanBarcodeOrBillNo)->setFocus(Qt::OtherFocusReason);
    }

    Owner()
    {
        // 1024 by 768 is the size the geometry test computes with, so a change here changes its
        // expected positions too.
        resize(1024, 768);
        scanBarcode = new QLineEdit(this);
        scanBarcode->setObjectName(QStringLiteral("scanBarcode"));
        scanBarcode->setGeometry(10, 10, 200, 30);
        scanBarcodeOrBillNo = new QLineEdit(this);
        scanBarcodeOrBillNo->setObjectName(QStringLiteral("scanBarcodeOrBillNo"));
        scanBarcodeOrBillNo->setGeometry(10, 50, 200, 30);
        other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(10, 90, 200, 30);
    }

    int presses = 0;
    // False by default, so a test that leaves it alone expects the focus in scanBarcodeOrBillNo.
    bool isSaleScreen = false;
    QLineEdit *scanBarcode;
    QLineEdit *scanBarcodeOrBillNo;
    // A field that is neither scan field; a test focuses it first, so that finding the focus in a
    // scan field afterwards proves that it was moved there.
    QLineEdit *other;

protected:
    // Counts a press that reaches the owner, whether sent to it directly or passed up by a child
    // that ignored it.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Gives null when no button has that name, and most callers use the result without a check, so
// renaming a button in the keypad crashes tests rather than failing them neatly.
QPushButton *button(QWidget *keypad, const char *name)
{
    return keypad->findChild<QPushButton *>(QLatin1String(name));
}

QLineEdit *entry(QWidget *keypad)
{
    return keypad->findChild<QLineEdit *>(QStringLiteral("NumberLineEdit"));
}

// The keypad as its owner opens it.
void open(NumberKeyboard *keypad)
{
    // Only shows, focuses and titles the keypad. It does not clear the entry, which lets a test
    // open the keypad a second time and see what text was kept.
    keypad->show();
    entry(keypad)->setFocus();
    keypad->setTitle(QStringLiteral("扫描商品"));
}

// The look is judged by the picture named in the button's own style sheet. On and off have a
// helper each instead of one being the negation of the other, so a sheet naming neither picture
// fails both.
bool switchShowsOn(QWidget *keypad)
{
    return button(keypad, "openBoard")->styleSheet().contains(QStringLiteral("open.png"));
}

bool switchShowsOff(QWidget *keypad)
{
    return button(keypad, "openBoard")->styleSheet().contains(QStringLiteral("close.png"));
}

// Raised by the hook set in initTestCase() and put back to 0 by init(), so a test sees just its
// own calls.
int endCalls = 0;

} // namespace

class TestNumberKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initAppResources();
        // Replaces the program's ending with a counter for the whole run; without it, the test of
        // a missing style sheet could not go on to check what happened.
        NumberKeyboard::endProgram = [] { ++endCalls; };
    }

    void init()
    {
        // Qt Test runs this before each test and each data row. Rows that set edition 1 or a
        // switch value of 1 or 2 would otherwise leak into the tests after them.
        ShopSettings::current().setEdition(QStringLiteral("0"));
        TillPreferences::current().setKeypadSwitch(0);
        endCalls = 0;
    }

    void builtHiddenCoveringItsOwner()
    {
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Qt shows child widgets along with their parent unless they were hidden explicitly, so
        // this check comes after the owner is shown; before that it would hold for any child.
        QVERIFY(!keypad->isVisible());
        QCOMPARE(keypad->geometry(), QRect(0, 0, 1024, 768));
        QWidget *panel = keypad->findChild<QWidget *>(QStringLiteral("mainWidget"));
        QCOMPARE(panel->size(), QSize(331, 471));
        // Integer division rounds down: (1024 - 331) / 2 is 346 and (768 - 471) / 2 is 148.
        QCOMPARE(panel->pos(), QPoint((1024 - 331) / 2, (768 - 471) / 2));

        // The owner grew (maximised): the keypad covers it again, panel in the middle.
        owner.resize(1366, 768);
        // Called by hand: the test does not rely on the keypad following its owner's resize by
        // itself.
        keypad->resizeToParent(&owner);
        QCOMPARE(keypad->size(), QSize(1366, 768));
        QCOMPARE(keypad->findChild<QWidget *>(QStringLiteral("mainForm"))->size(),
                 QSize(1366, 768));
        // Here the height counts as 470, not 471, so y is 149 where the freshly built keypad had
        // 148, though the owner's height is still 768. x is (1366 - 331) / 2 = 517.
        QCOMPARE(panel->pos(), QPoint((1366 - 331) / 2, (768 - 470) / 2));
    }

    void keysTypeAndConfirmHandsTheTextOver()
    {
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        open(keypad);
        // Prepares the entry as a number field, so that the check for a null validator after
        // confirming has something to show.
        Common::setLineEditInputNumber(entry(keypad), 6);
        QSignalSpy input(keypad, &NumberKeyboard::inputMessage);

        // The entry goes 1, 12, 129, then back to 12 by the delete key, then 12. and 12.5.
        for (const char *name :
             {"Number_1", "Number_2", "Number_9", "Number_del", "Number_point", "Number_5"})
            QTest::mouseClick(button(keypad, name), Qt::LeftButton);
        // Polled rather than compared at once, which leaves room for key input that arrives
        // through the event loop. Confirming before the text is complete would hand over a part of
        // it.
        QTRY_COMPARE(entry(keypad)->text(), QStringLiteral("12.5"));
        QTest::mouseClick(button(keypad, "Number_confirm"), Qt::LeftButton);

        QCOMPARE(input.count(), 1);
        QCOMPARE(input.at(0).at(0).toString(), QStringLiteral("12.5"));
        // The signal carried the text, yet the entry is already empty and without a validator, so
        // the next use starts with neither the old number nor its input rule.
        QCOMPARE(entry(keypad)->text(), QString());
        QVERIFY(!entry(keypad)->validator());
        QVERIFY(!keypad->isVisible());
    }

    void everyTypingKeyTypesItsCharacter()
    {
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        for (const char *name :
             {"Number_0", "Number_1", "Number_2", "Number_3", "Number_4", "Number_5", "Number_6",
              "Number_7", "Number_8", "Number_9", "Number_point"}) {
            QPushButton *b = button(keypad, name);
            // A key that took the focus on a click would pull it away from the entry. The null
            // check comes first, so a missing key fails by name instead of crashing.
            QVERIFY2(b && b->focusPolicy() == Qt::NoFocus, name);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        // The expected text follows the order of the names in the loop, so a key typing another
        // key's character shows up at its place.
        QTRY_COMPARE(entry(keypad)->text(), QStringLiteral("0123456789."));
    }

    void confirmWithAnEmptyEntry()
    {
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        open(keypad);
        QSignalSpy input(keypad, &NumberKeyboard::inputMessage);
        QTest::mouseClick(button(keypad, "Number_confirm"), Qt::LeftButton);
        // An empty entry is no reason to hold the signal back: receivers get it once, with an
        // empty string, and must cope with that.
        QCOMPARE(input.count(), 1);
        QCOMPARE(input.at(0).at(0).toString(), QString());
        QVERIFY(!keypad->isVisible());
    }

    void aHeldKeyTypesOnlyOnRelease()
    {
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        QPushButton *seven = button(keypad, "Number_7");
        QTest::mousePress(seven, Qt::LeftButton);
        // Long enough for a character typed on the press itself to show up, which would fail the
        // next check.
        QTest::qWait(50);
        QCOMPARE(entry(keypad)->text(), QString());
        QTest::mouseRelease(seven, Qt::LeftButton);
        QTRY_COMPARE(entry(keypad)->text(), QStringLiteral("7"));
        // A second wait after the character has come, to catch a release that types twice.
        QTest::qWait(50);
        QCOMPARE(entry(keypad)->text(), QStringLiteral("7"));
    }

    void physicalReturnAndEnterConfirm_data()
    {
        QTest::addColumn<int>("key");
        // Qt reports the main Return key and the numeric pad's Enter as different key codes, so
        // handling one does not cover the other.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void physicalReturnAndEnterConfirm()
    {
        QFETCH(int, key);
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        open(keypad);
        QSignalSpy input(keypad, &NumberKeyboard::inputMessage);
        QTest::keyClicks(entry(keypad), QStringLiteral("42"));
        QTest::keyClick(entry(keypad), Qt::Key(key));
        QCOMPARE(input.count(), 1);
        QCOMPARE(input.at(0).at(0).toString(), QStringLiteral("42"));
        QVERIFY(!keypad->isVisible());
    }

    void cancelReturnsTheFocusToTheScanField_data()
    {
        QTest::addColumn<bool>("ownerIsSaleScreen");
        QTest::addColumn<QString>("scanField");
        QTest::newRow("sale screen") << true << QStringLiteral("scanBarcode");
        QTest::newRow("return screen") << false << QStringLiteral("scanBarcodeOrBillNo");
    }

    void cancelReturnsTheFocusToTheScanField()
    {
        QFETCH(bool, ownerIsSaleScreen);
        QFETCH(QString, scanField);
        Owner owner;
        owner.isSaleScreen = ownerIsSaleScreen;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Puts the owner's focus outside both scan fields, so the last check cannot pass just
        // because the focus was there from the start.
        owner.other->setFocus();
        open(keypad);
        Common::setLineEditInputNumber(entry(keypad), 6);
        QTest::keyClicks(entry(keypad), QStringLiteral("12"));
        QSignalSpy input(keypad, &NumberKeyboard::inputMessage);

        // Escape drops the entry: no signal, text and validator cleared, keypad hidden. The close
        // and btn_cancel buttons hide the keypad too but leave the text in place.
        QTest::keyClick(entry(keypad), Qt::Key_Escape);
        QCOMPARE(input.count(), 0);
        QVERIFY(!keypad->isVisible());
        QCOMPARE(entry(keypad)->text(), QString());
        QVERIFY(!entry(keypad)->validator());
        // focusWidget() on a window gives the child that last had setFocus() called on it, so this
        // does not depend on the window being active.
        QCOMPARE(owner.focusWidget()->objectName(), scanField);
    }

    void closeAndCancelButtonsKeepTheEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("btn_cancel") << QStringLiteral("btn_cancel");
    }

    void closeAndCancelButtonsKeepTheEntry()
    {
        QFETCH(QString, name);
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        open(keypad);
        QTest::keyClicks(entry(keypad), QStringLiteral("88"));
        QTest::mouseClick(keypad->findChild<QPushButton *>(name), Qt::LeftButton);
        QVERIFY(!keypad->isVisible());
        QCOMPARE(entry(keypad)->text(), QStringLiteral("88"));
        // This owner keeps isSaleScreen at false, hence the return screen's field.
        QCOMPARE(owner.focusWidget()->objectName(), QStringLiteral("scanBarcodeOrBillNo"));
        // Opening again shows that the text was really kept, and not cleared on the next show.
        open(keypad);
        QCOMPARE(entry(keypad)->text(), QStringLiteral("88"));
    }

    void pressOnTheDimmedLayerDoesNothing()
    {
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        open(keypad);
        QWidget *layer = keypad->findChild<QWidget *>(QStringLiteral("mainForm"));
        // (5, 5) lies far outside the centred panel. Qt passes an ignored mouse press on to the
        // parent widget, so a layer that did not accept it would raise the owner's count.
        QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(keypad->isVisible());
        QCOMPARE(owner.presses, 0);
    }

    void switchFirstLookFollowsTheSetting_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("on");
        QTest::newRow("0: off") << 0 << false;
        QTest::newRow("1: on") << 1 << true;
        // Only 1 opens the keypad by itself, yet the switch shows on.
        QTest::newRow("2: on") << 2 << true;
    }

    void switchFirstLookFollowsTheSetting()
    {
        QFETCH(int, setting);
        QFETCH(bool, on);
        // Created before the keypad so that the keypad's delay runs on this clock; advance() then
        // steps through it exactly, with no real waiting.
        Clock::Timers timers;
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        // init() has set the switch to 0, yet a new keypad shows it on: the first look does not
        // come from the setting.
        QVERIFY(switchShowsOn(keypad));
        // The owner copies the shop's setting after making the keypad; the keypad reads it
        // a tenth of a second after it was made.
        TillPreferences::current().setKeypadSwitch(setting);
        // At 99 ms the setting has not been read, even for 0; the next millisecond makes it 100
        // and the look follows. The further second shows that nothing changes it again.
        timers.advance(99);
        QVERIFY(switchShowsOn(keypad));
        timers.advance(1);
        QVERIFY(on ? switchShowsOn(keypad) : switchShowsOff(keypad));
        timers.advance(1000);
        QVERIFY(on ? switchShowsOn(keypad) : switchShowsOff(keypad));
    }

    void savedSwitchReadsBackAtOnce()
    {
        BackOfficeFixture fx;
        BackOfficeFixture::useDemoSession(false);
        ScriptedPrompter prompter;
        TillPreferences::current().setKeypadSwitchId(QStringLiteral("CFG-0011"));
        AppProperty::APPid = QStringLiteral("1");
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        open(keypad);
        // Waits, in real time here, for the delayed first reading of the setting to turn the
        // switch off, so that the click starts from a settled state.
        QTRY_VERIFY(switchShowsOff(keypad));

        QTest::mouseClick(button(keypad, "openBoard"), Qt::LeftButton);
        const QJsonObject sent = fx->lastRequest(QStringLiteral("Common/SaveSysConfig")).json;
        // Compared as a JSON number: the text "1" would not be equal. The cached configuration
        // checked further down does hold text.
        QCOMPARE(sent.value(QStringLiteral("ConfigValue")), QJsonValue(1));
        QCOMPARE(sent.value(QStringLiteral("ConfigCode")).toString(),
                 QStringLiteral("OpenKeyboard"));
        QCOMPARE(sent.value(QStringLiteral("Id")).toString(), QStringLiteral("CFG-0011"));
        QCOMPARE(sent.value(QStringLiteral("APPid")).toString(), QStringLiteral("1"));
        QCOMPARE(sent.value(QStringLiteral("Sobstate")).toString(), QStringLiteral("1"));
        QCOMPARE(sent.value(QStringLiteral("ContactId")).toString(),
                 Session::current().login().ContactId);
        QCOMPARE(sent.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);

        QVERIFY(switchShowsOn(keypad));
        QCOMPARE(TillPreferences::current().keypadSwitch(), 1);
        QCOMPARE(AccountData::config(QStringLiteral("OpenKeyboard")), QStringLiteral("1"));
        QVERIFY(prompter.texts(Prompter::Banner).isEmpty());
        // The click on the switch must leave the focus in the entry, so that typing can go on.
        QCOMPARE(keypad->focusWidget(), entry(keypad));

        // And off again.
        QTest::mouseClick(button(keypad, "openBoard"), Qt::LeftButton);
        QCOMPARE(fx->lastRequest(QStringLiteral("Common/SaveSysConfig"))
                     .json.value(QStringLiteral("ConfigValue")),
                 QJsonValue(0));
        QVERIFY(switchShowsOff(keypad));
        QCOMPARE(TillPreferences::current().keypadSwitch(), 0);
        QCOMPARE(AccountData::config(QStringLiteral("OpenKeyboard")), QStringLiteral("0"));
    }

    void failedSaveLeavesTheSwitchAsItWas_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused by the server") << QStringLiteral("refused");
        QTest::newRow("HTTP error") << QStringLiteral("http");
        QTest::newRow("not JSON") << QStringLiteral("garbage");
        QTest::newRow("no IsSuccess") << QStringLiteral("missing");
        // IsSuccess is the string "true" here and still counts as a failure: just the JSON boolean
        // will do.
        QTest::newRow("IsSuccess as text") << QStringLiteral("text");
    }

    void failedSaveLeavesTheSwitchAsItWas()
    {
        QFETCH(QString, failure);
        BackOfficeFixture fx;
        BackOfficeFixture::useDemoSession(false);
        ScriptedPrompter prompter;
        const QString action = QStringLiteral("Common/SaveSysConfig");
        if (failure == QLatin1String("refused"))
            fx->setReply(action,
                         QJsonObject{{QStringLiteral("IsSuccess"), false},
                                     {QStringLiteral("Message"), QStringLiteral("无权限")}});
        else if (failure == QLatin1String("http"))
            fx->setRefusal(action);
        else if (failure == QLatin1String("garbage"))
            fx->setGarbage(action);
        else if (failure == QLatin1String("missing"))
            fx->setReply(action, QJsonObject{{QStringLiteral("Message"), QStringLiteral("ok")}});
        else
            fx->setReply(action,
                         QJsonObject{{QStringLiteral("IsSuccess"), QStringLiteral("true")}});
        // Gives the cached configuration a known "0", so the checks below can tell that a failed
        // save did not write "1" into it.
        Common::setSysConfigValue(QStringLiteral("OpenKeyboard"), QStringLiteral("0"));

        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        owner.show();
        open(keypad);
        QTRY_VERIFY(switchShowsOff(keypad));

        // Pressed twice while the server does not keep it: each press asks for the same
        // change again, and nothing moves.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(button(keypad, "openBoard"), Qt::LeftButton);
            QVERIFY(switchShowsOff(keypad));
            QCOMPARE(TillPreferences::current().keypadSwitch(), 0);
            QCOMPARE(AccountData::config(QStringLiteral("OpenKeyboard")), QStringLiteral("0"));
            QCOMPARE(keypad->focusWidget(), entry(keypad));
        }
        const auto sent = fx->requests(action);
        QCOMPARE(sent.size(), 2);
        // Both requests ask for 1. Had the first failed press flipped the state locally, the
        // second would have asked for 0.
        for (const auto &r : sent)
            QCOMPARE(r.json.value(QStringLiteral("ConfigValue")), QJsonValue(1));
        QCOMPARE(prompter.records().size(), 2);
        for (const auto &r : prompter.records()) {
            QCOMPARE(r.kind, Prompter::Banner);
            QCOMPARE(r.severity, 3);
            // One banner for each press, with the same text for every kind of failure; the message
            // in the server's refusal is not what is shown.
            QCOMPARE(r.text, QStringLiteral("设置系统配置失败"));
        }
    }

    void editionSheetStylesTheTitle_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("closePicture");
        QTest::newRow("single store") << QStringLiteral("0") << QStringLiteral("#337cc9")
                                      << QStringLiteral("popCloseNormal.png");
        QTest::newRow("chain") << QStringLiteral("1") << QStringLiteral("#23c499")
                               << QStringLiteral("Cexit1.png");
    }

    void editionSheetStylesTheTitle()
    {
        QFETCH(QString, edition);
        QFETCH(QString, colour);
        QFETCH(QString, closePicture);
        ScriptedPrompter prompter;
        // Must come before the keypad is built, since the sheets are read straight after
        // construction.
        ShopSettings::current().setEdition(edition);
        Owner owner;
        auto *keypad = new NumberKeyboard(&owner);
        for (const char *name :
             {"TitleWidget1", "TitleWidget2", "close", "NumberLineEdit", "btn_cancel"}) {
            // styleSheet() returns just what was set on that widget, not what it inherits, so each
            // of these parts must have been given the edition's sheet itself.
            const QString sheet = keypad->findChild<QWidget *>(QLatin1String(name))->styleSheet();
            QVERIFY2(sheet.contains(colour) && sheet.contains(closePicture), name);
        }
        QVERIFY(prompter.records().isEmpty());
        QCOMPARE(endCalls, 0);
    }

    void missingEditionSheetEndsTheProgram()
    {
        ScriptedPrompter prompter;
        // Called without a keypad, on a path with no sheet behind it: the result is empty, one
        // alert is shown and the end hook runs once. The call still returns because the hook here
        // only counts.
        QCOMPARE(NumberKeyboard::loadEditionStyleSheet(
                     QStringLiteral(":/free/resource/freeres/none.qss")),
                 QString());
        QCOMPARE(prompter.texts(Prompter::Alert),
                 QStringList{QStringLiteral("打开样式表失败，软件将关闭")});
        QCOMPARE(endCalls, 1);
    }
};

// Q_OBJECT is used in a class defined in this source file, so the moc output has to be included
// below the class for its meta-object code to be compiled.
QTEST_MAIN(TestNumberKeyboard)
#include "tst_numberkeyboard.moc"
