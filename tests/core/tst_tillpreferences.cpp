/*
 * Exercises small settings classes through their public calls alone, with no window and no event
 * loop. Some cases build their own objects and need no clean-up. The others change the shared
 * object behind current(), and they open a Scope before the first change so that later cases find
 * it as it was. Checks against defaults() on the shared shortcut table hold only while no earlier
 * case has left it altered.
 */
#include "settings/displayadvert.h"
#include "settings/shortcuttable.h"
#include "settings/tillpreferences.h"

#include <QtTest>

// The till's own preferences: what a new till starts with, the keypad switch read as the
// screens read it, the advert's stored kind and choices, the shortcut table's bounds, and
// the scopes tests use putting back what they found.
class TstTillPreferences : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in the order declared; a slot ending in _data is no test itself but
    // supplies the rows for its namesake.
    void freshPreferences();
    void keypadOpensOnlyOnOne_data();
    void keypadOpensOnlyOnOne();
    void preferencesScopeNests();
    void storedAdvertKind_data();
    void storedAdvertKind();
    void advertChoiceForgetsTheOther();
    void advertScopePutsTheChoiceBack();
    void defaultShortcuts_data();
    void defaultShortcuts();
    void shortcutOutsideTheTable();
    void shortcutScopeAndReset();
};

void TstTillPreferences::freshPreferences()
{
    // A newly built object, not current(), so the result cannot depend on what other cases did to
    // the shared one.
    const TillPreferences fresh;
    QCOMPARE(fresh.keypadSwitch(), 0);
    QVERIFY(!fresh.keypadOpensOnClick());
    QVERIFY(fresh.keypadSwitchId().isEmpty());
    QVERIFY(!fresh.mainWindowMaximised());
    QVERIFY(!fresh.goodsNoticeTipShown());

    const DisplayAdvert advert;
    QCOMPARE(advert.kind, DisplayAdvert::Pictures);
    QVERIFY(advert.showsPictures());
    QVERIFY(advert.source().isEmpty());
}

void TstTillPreferences::keypadOpensOnlyOnOne_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("opens");
    QTest::newRow("off") << 0 << false;
    QTest::newRow("on") << 1 << true;
    // The switch opens the keypad on equality with 1, not on any non-zero value, so 2 must read as
    // off.
    QTest::newRow("a value the shop never sets") << 2 << false;
    QTest::newRow("negative") << -1 << false;
}

void TstTillPreferences::keypadOpensOnlyOnOne()
{
    QFETCH(int, value);
    QFETCH(bool, opens);
    TillPreferences p;
    p.setKeypadSwitch(value);
    // The odd value is kept as given and not clamped to 0 or 1; only the reading of it is strict.
    QCOMPARE(p.keypadSwitch(), value);
    QCOMPARE(p.keypadOpensOnClick(), opens);
}

void TstTillPreferences::preferencesScopeNests()
{
    TillPreferences &till = TillPreferences::current();
    // A copy, while till is a reference: the copy keeps the starting values for the comparison at
    // the end.
    const TillPreferences before = till;
    {
        TillPreferences::Scope scope;
        scope->setKeypadSwitch(1);
        scope->setKeypadSwitchId(QStringLiteral("CFG-7"));
        scope->setMainWindowMaximised(true);
        scope->setGoodsNoticeTipShown(true);
        // Set through scope, read through till: both reach the same shared object.
        QVERIFY(till.keypadOpensOnClick());
        {
            TillPreferences::Scope inner;
            // Changed through till and not through inner, since a scope has to undo changes
            // whichever way they were made.
            till.setMainWindowMaximised(false);
            till.setKeypadSwitchId(QString());
            QVERIFY(!till.mainWindowMaximised());
        }
        // The inner scope put back what the outer one set.
        QVERIFY(till.mainWindowMaximised());
        QCOMPARE(till.keypadSwitchId(), QStringLiteral("CFG-7"));
        QVERIFY(till.goodsNoticeTipShown());
    }
    QCOMPARE(till.keypadSwitch(), before.keypadSwitch());
    QCOMPARE(till.keypadSwitchId(), before.keypadSwitchId());
    QCOMPARE(till.mainWindowMaximised(), before.mainWindowMaximised());
    QCOMPARE(till.goodsNoticeTipShown(), before.goodsNoticeTipShown());
}

void TstTillPreferences::storedAdvertKind_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    // The kind travels as int, so the enum needs no metatype registration to be a column.
    QTest::newRow("1 pictures") << QStringLiteral("1") << int(DisplayAdvert::Pictures);
    QTest::newRow("2 video") << QStringLiteral("2") << int(DisplayAdvert::Video);
    QTest::newRow("0 video") << QStringLiteral("0") << int(DisplayAdvert::Video);
    QTest::newRow("empty video") << QString() << int(DisplayAdvert::Video);
    // The text is matched as it stands, without trimming: only exactly "1" gives pictures in these
    // rows, the rest fall to video.
    QTest::newRow("1 with a blank is a video") << QStringLiteral(" 1") << int(DisplayAdvert::Video);
}

void TstTillPreferences::storedAdvertKind()
{
    QFETCH(QString, value);
    QFETCH(int, kind);
    QCOMPARE(int(DisplayAdvert::storedKind(value)), kind);
}

void TstTillPreferences::advertChoiceForgetsTheOther()
{
    DisplayAdvert advert;
    advert.choosePictures(QStringLiteral("/shop/AD/pic"));
    QVERIFY(advert.showsPictures());
    QCOMPARE(advert.source(), QStringLiteral("/shop/AD/pic"));

    advert.chooseVideo(QStringLiteral("/shop/ad/spring.mp4"));
    QCOMPARE(advert.kind, DisplayAdvert::Video);
    QCOMPARE(advert.source(), QStringLiteral("/shop/ad/spring.mp4"));
    // source() follows the current kind and would hide a leftover path, so the field of the other
    // kind is read directly.
    QVERIFY(advert.pictureFolder.isEmpty());

    advert.choosePictures(QStringLiteral("/shop/AD/other"));
    QCOMPARE(advert.source(), QStringLiteral("/shop/AD/other"));
    QVERIFY(advert.videoFile.isEmpty());
}

void TstTillPreferences::advertScopePutsTheChoiceBack()
{
    // The case itself changes the shared advert two lines down, so it needs this scope besides the
    // one under test.
    DisplayAdvert::Scope outer;
    DisplayAdvert &advert = DisplayAdvert::current();
    advert.choosePictures(QStringLiteral("/shop/AD/pic"));
    {
        DisplayAdvert::Scope scope;
        scope->chooseVideo(QStringLiteral("/shop/ad/spring.mp4"));
        QVERIFY(!advert.showsPictures());
    }
    QVERIFY(advert.showsPictures());
    QCOMPARE(advert.pictureFolder, QStringLiteral("/shop/AD/pic"));
    // The video path set in the inner scope must go too: the whole choice is put back, not just
    // the kind.
    QVERIFY(advert.videoFile.isEmpty());
}

void TstTillPreferences::defaultShortcuts_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    // The value of Qt::ControlModifier. Modifier and key are separate columns, so Ctrl+H is this
    // value with 0x48, not their sum.
    const int ctrl = 0x04000000;
    QTest::newRow("0 product search") << 0 << 0 << 0x01000031 << QStringLiteral("F2");
    QTest::newRow("1") << 1 << ctrl << 0x48 << QStringLiteral("Ctrl+H");
    QTest::newRow("5 delete") << 5 << 0 << 0x01000007 << QStringLiteral("Delete");
    QTest::newRow("6") << 6 << ctrl << 0x01000007 << QStringLiteral("Ctrl+Delete");
    // The expected name is Chinese for the space bar, key 0x20.
    QTest::newRow("9 settle") << 9 << 0 << 0x20 << QStringLiteral("空格键");
    QTest::newRow("18") << 18 << 0 << 0x0100003b << QStringLiteral("F12");
    QTest::newRow("19") << 19 << 0 << 0x01000000 << QStringLiteral("ESC");
    QTest::newRow("20 lock") << 20 << ctrl << 0x4c << QStringLiteral("Ctrl+L");
    QTest::newRow("21 cash drawer") << 21 << ctrl << 0x51 << QStringLiteral("Ctrl+Q");
}

void TstTillPreferences::defaultShortcuts()
{
    QFETCH(int, action);
    QFETCH(int, modifier);
    QFETCH(int, key);
    QFETCH(QString, name);
    const ShortcutTable table;
    // Actions run from 0 to 21, hence 22 entries; the rows sample nine of them.
    QCOMPARE(table.keys().size(), 22);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(table.key(action), (Shortcut{modifier, key, name}));
    QVERIFY(!table.key(action).isCleared());
}

void TstTillPreferences::shortcutOutsideTheTable()
{
    ShortcutTable table;
    // -1 and 22 are the nearest indexes outside the table; reading there gives an empty Shortcut.
    QCOMPARE(table.key(-1), Shortcut());
    QCOMPARE(table.key(22), Shortcut());
    // Writes outside the table are dropped: comparing the full list shows that it neither grew nor
    // had another entry changed.
    table.setKey(22, Shortcut{0, 0x01000039, QStringLiteral("F10")});
    table.setKey(-1, Shortcut{0, 0x01000039, QStringLiteral("F10")});
    QCOMPARE(table.keys(), ShortcutTable::defaults());
    // Clearing a shortcut keeps its entry, with key 0 and the name "NULL", so the table still has
    // 22.
    table.setKey(21, Shortcut{0, 0, QStringLiteral("NULL")});
    QVERIFY(table.key(21).isCleared());
    QCOMPARE(table.keys().size(), 22);
}

void TstTillPreferences::shortcutScopeAndReset()
{
    ShortcutTable &table = ShortcutTable::current();
    const Shortcut f10{0, 0x01000039, QStringLiteral("F10")};
    {
        ShortcutTable::Scope scope;
        scope->setKey(9, f10);
        QCOMPARE(table.key(9), f10);
        {
            ShortcutTable::Scope inner;
            // Resets the shared table inside the inner scope: action 9 reads as the space bar
            // again, then F10 returns when that scope ends.
            table.reset();
            QCOMPARE(table.key(9).name, QStringLiteral("空格键"));
        }
        QCOMPARE(table.key(9), f10);
    }
    QCOMPARE(table.keys(), ShortcutTable::defaults());
}

// Makes no application object; a case that needs widgets or an event loop would need another main
// macro.
QTEST_APPLESS_MAIN(TstTillPreferences)
#include "tst_tillpreferences.moc"
