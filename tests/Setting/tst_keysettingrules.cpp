// The rules of the shortcut-key page without the page: what a script of clicks and key
// strokes stores in the action rows, what it asks and says, and where it leaves the
// selection; a row that is not written never reads as a success.

#include "Setting/keysettingrules.h"

#include "ScriptedPrompter.h"
#include "settings/shortcuttable.h"

#include <QtTest>

using Key = Shortcut;

namespace {

// The text an action row holds: name, modifier and key code in that order, the codes in decimal.
// 67108864 is Qt::ControlModifier and 66 is Qt::Key_B. The tests compare this text character by
// character, so a changed field order or number base fails them.
const QString kCtrlB = QStringLiteral("name:Ctrl+B/modifier:67108864/key:66");
// An action without a key is still written as a full row. The name NULL is what the table holds,
// and the button shows 无 in its place.
const QString kCleared = QStringLiteral("name:NULL/modifier:0/key:0");
const QString kSaved = QStringLiteral("修改成功");
const QString kClash = QStringLiteral("当前快捷键与已有快捷键重复，是否重新输入？");
const QString kWarn = QStringLiteral("友情提示：修改该组合快捷键可能会导致操作体验性降低");
const QString kRefused = QStringLiteral("字母、数字和符号键请与Ctrl或Alt组合使用");
const QString kRestored = QStringLiteral("快捷键已还原为系统默认值");
const QString kFailed = QStringLiteral("快捷键保存失败，本次修改未生效");

// Turns a script word into a Qt key code. Words in the table are looked up first; the others, such
// as F1, B or 5, are parsed by QKeySequence. Failure is -1 and not 0, because the word Zero stands
// for a key event with code 0 that a script must be able to send.
int keyCode(const QString &name)
{
    static const QMap<QString, int> named{{QStringLiteral("Ctrl"), Qt::Key_Control},
                                          {QStringLiteral("Alt"), Qt::Key_Alt},
                                          {QStringLiteral("Shift"), Qt::Key_Shift},
                                          {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                          {QStringLiteral("Minus"), Qt::Key_Minus},
                                          {QStringLiteral("PageUp"), Qt::Key_PageUp},
                                          {QStringLiteral("Period"), Qt::Key_Period},
                                          {QStringLiteral("ScrollLock"), Qt::Key_ScrollLock},
                                          {QStringLiteral("Space"), Qt::Key_Space},
                                          {QStringLiteral("Zero"), 0}};
    if (named.contains(name))
        return named.value(name);
    const QKeySequence seq(name);
    return seq.isEmpty() ? -1 : int(seq[0]);
}

} // namespace

// Qt Test runs the slots in the order declared and feeds keyNames and scripts from the slot of the
// same name ending in _data. The tests that drive a page build their own prompter, table and
// rules, so no selection or stored key carries over from one to the next.
class TestKeySettingRules : public QObject
{
    Q_OBJECT

private slots:
    void keyNames_data();
    void keyNames();
    void scripts_data();
    void scripts();
    void modifierHeldBlocksClicks();
    void traceOnAltScrollLock();
    void restoreWritesOnlyWhatDiffers();
    void restoreDeclined();
};

void TestKeySettingRules::keyNames_data()
{
    // The name and the need for a modifier are separate answers. An empty name means the key
    // cannot be a shortcut, and such keys report no need for a modifier either: minus gives "" and
    // false, while backslash gives a name and true. Space has a name and may stand alone.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("needsModifier");
    QTest::newRow("F1") << int(Qt::Key_F1) << "F1" << false;
    QTest::newRow("F12") << int(Qt::Key_F12) << "F12" << false;
    QTest::newRow("F13") << int(Qt::Key_F13) << "" << false;
    QTest::newRow("A") << int(Qt::Key_A) << "A" << true;
    QTest::newRow("9") << int(Qt::Key_9) << "9" << true;
    QTest::newRow("space") << int(Qt::Key_Space) << "空格键" << false;
    QTest::newRow("escape") << int(Qt::Key_Escape) << "ESC" << false;
    QTest::newRow("delete") << int(Qt::Key_Delete) << "Delete" << false;
    QTest::newRow("down") << int(Qt::Key_Down) << "Down" << false;
    QTest::newRow("backslash") << int(Qt::Key_Backslash) << "\\" << true;
    QTest::newRow("grave") << int(Qt::Key_QuoteLeft) << "`" << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "" << false;
    QTest::newRow("enter") << int(Qt::Key_Return) << "" << false;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << "" << false;
}

void TestKeySettingRules::keyNames()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(bool, needsModifier);
    // Both functions are static and look at the key code alone, so no table or selection is needed
    // here.
    QCOMPARE(KeySettingRules::keyName(key), name);
    QCOMPARE(KeySettingRules::needsModifier(key), needsModifier);
}

// A script is a list of steps: "k3" clicks action 3's key button, "out" clicks the page,
// "+Ctrl" presses a key, "-Ctrl" releases it, "+A/shift" presses with Shift held.
// `missing` lists the actions whose row does not exist (the update writes nothing).
void TestKeySettingRules::scripts_data()
{
    QTest::addColumn<QString>("script");
    // For the clash question, 1 takes the key from the action that has it and 0 keeps that
    // action's key and lets the user type again.
    QTest::addColumn<int>("answer");          // the answer to a question, if one comes
    QTest::addColumn<QList<int>>("missing");  // actions without a row
    QTest::addColumn<QStringList>("stored");  // "action=content", in the order written
    QTest::addColumn<QStringList>("prompts"); // every text shown, in order
    QTest::addColumn<QStringList>("shown");   // "action=button text"
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("capturing");

    const QList<int> none;
    // The B step carries no modifier flag, so Ctrl+B has to come from the Ctrl press remembered
    // before it. Nothing is written when B goes down; the click on action 4 settles action 3, and
    // only then is action 4 selected and captured.
    QTest::newRow("Ctrl+B, then the next action")
        << "k3 +Ctrl +B -B -Ctrl k4" << 1 << none << QStringList{"3=" + kCtrlB}
        << QStringList{kSaved} << QStringList{"3=Ctrl+B", "4=Ctrl+E"} << 4 << true;
    // The old owner is cleared before the key is given to action 3, so two rows do not hold F1 at
    // once. The selection then moves to action 10, which is left capturing so that it can get a
    // new key.
    QTest::newRow("F1 taken from help, replaced")
        << "k3 +F1 -F1 out" << 1 << none
        << QStringList{"10=" + kCleared, "3=name:F1/modifier:0/key:16777264"}
        << QStringList{kClash, kSaved} << QStringList{"3=F1", "10=无"} << 10 << true;
    // With the answer 0 nothing is written, action 3 shows its stored Ctrl+S again and goes on
    // capturing, although the click was outside the buttons.
    QTest::newRow("F1 taken from help, enter again")
        << "k3 +F1 out" << 0 << none << QStringList() << QStringList{kClash}
        << QStringList{"3=Ctrl+S", "10=F1"} << 3 << true;
    // Backspace is itself the command to clear, not a key to assign. It ends the capture and shows
    // no success banner.
    QTest::newRow("backspace clears without a word")
        << "k5 +Backspace out" << 1 << none << QStringList{"5=" + kCleared} << QStringList()
        << QStringList{"5=无"} << 5 << false;
    // Action 1 warns only about a combination: the warning comes before the success text and does
    // not stop the write. The next row shows that a plain function key there passes without it.
    QTest::newRow("combination on member card warns")
        << "k1 +Ctrl +B -B -Ctrl out" << 1 << none << QStringList{"1=" + kCtrlB}
        << QStringList{kWarn, kSaved} << QStringList{"1=Ctrl+B"} << 1 << false;
    QTest::newRow("plain F11 on member card, no warning")
        << "k1 +F11 out" << 1 << none << QStringList{"1=name:F11/modifier:0/key:16777274"}
        << QStringList{kSaved} << QStringList{"1=F11"} << 1 << false;
    QTest::newRow("Ctrl released alone puts the key back")
        << "k3 +Ctrl -Ctrl out" << 1 << none << QStringList() << QStringList()
        << QStringList{"3=Ctrl+S"} << 3 << false;
    // Keys without a name are ignored silently and the capture goes on, unlike a plain letter,
    // digit or period, which brings up the refusal text.
    QTest::newRow("minus and page up are not keys")
        << "k3 +Minus +PageUp out" << 1 << none << QStringList() << QStringList()
        << QStringList{"3=Ctrl+S"} << 3 << false;
    QTest::newRow("plain letter refused")
        << "k3 +A out" << 1 << none << QStringList() << QStringList{kRefused}
        << QStringList{"3=Ctrl+S"} << 3 << false;
    // No click follows, so this row shows the state right after a refusal: action 3 is still
    // capturing and another key can be tried.
    QTest::newRow("plain digit refused")
        << "k3 +5" << 1 << none << QStringList() << QStringList{kRefused} << QStringList{"3=Ctrl+S"}
        << 3 << true;
    // A refused key does not discard an accepted one typed before it. F10 waits until the click
    // outside, which is why the refusal comes before the success text.
    QTest::newRow("plain period refused, F10 kept")
        << "k3 +F10 +Period out" << 1 << none << QStringList{"3=name:F10/modifier:0/key:16777273"}
        << QStringList{kRefused, kSaved} << QStringList{"3=F10"} << 3 << false;
    // Shift does not count as the modifier a letter needs, neither as a key pressed before nor as
    // a flag on the letter's own event.
    QTest::newRow("Shift+A is a plain A: refused")
        << "k3 +Shift +A/shift out" << 1 << none << QStringList() << QStringList{kRefused}
        << QStringList{"3=Ctrl+S"} << 3 << false;
    // Before the click a later key replaces an earlier one, so Ctrl+J is not written at all. The U
    // event carries the Ctrl flag, as it does when Ctrl is still down.
    QTest::newRow("Ctrl held over J and U gives Ctrl+U")
        << "k3 +Ctrl +J +U/ctrl -Ctrl out" << 1 << none
        << QStringList{"3=name:Ctrl+U/modifier:67108864/key:85"} << QStringList{kSaved}
        << QStringList{"3=Ctrl+U"} << 3 << false;
    // Once Ctrl is released, U arrives without a flag and is judged as a plain letter. The
    // finished Ctrl+J outlives both the release and the refusal.
    QTest::newRow("Ctrl let go over J, then a plain U refused")
        << "k3 +Ctrl +J -Ctrl +U out" << 1 << none
        << QStringList{"3=name:Ctrl+J/modifier:67108864/key:74"} << QStringList{kRefused, kSaved}
        << QStringList{"3=Ctrl+J"} << 3 << false;
    QTest::newRow("Ctrl+5 taken") << "k3 +Ctrl +5 -Ctrl out" << 1 << none
                                  << QStringList{"3=name:Ctrl+5/modifier:67108864/key:53"}
                                  << QStringList{kSaved} << QStringList{"3=Ctrl+5"} << 3 << false;
    // Modifiers do not add up: Alt pressed after Ctrl replaces it. The stored modifier is
    // 134217728, Qt::AltModifier alone, and not the sum with Ctrl.
    QTest::newRow("Alt last wins")
        << "k4 +Ctrl +Alt +Delete out" << 1 << none
        << QStringList{"4=name:Alt+Delete/modifier:134217728/key:16777223"} << QStringList{kSaved}
        << QStringList{"4=Alt+Delete"} << 4 << false;
    // Ctrl+S is what action 3 already holds, so it counts neither as a clash with itself nor as a
    // change, and no success is shown.
    QTest::newRow("the same key again stores nothing")
        << "k3 +Ctrl +S -Ctrl out" << 1 << none << QStringList() << QStringList()
        << QStringList{"3=Ctrl+S"} << 3 << false;
    QTest::newRow("key code 0 is no key")
        << "k3 +Zero +F10 out" << 1 << none << QStringList{"3=name:F10/modifier:0/key:16777273"}
        << QStringList{kSaved} << QStringList{"3=F10"} << 3 << false;
    // The selection leaves action 9 and returns to it, which starts a new capture after the clear.
    // Space is then stored with modifier 0, and the only success text belongs to that second
    // write.
    QTest::newRow("space may stay plain")
        << "k9 +Backspace k0 k9 +Space out" << 1 << none
        << QStringList{"9=" + kCleared, "9=name:空格键/modifier:0/key:32"} << QStringList{kSaved}
        << QStringList{"9=空格键", "0=F2"} << 9 << false;
    QTest::newRow("keys before a click do nothing")
        << "+F10 out" << 1 << none << QStringList() << QStringList() << QStringList{"3=Ctrl+S"}
        << -1 << false;
    QTest::newRow("missing row: no success, key put back")
        << "k3 +F10 out" << 1 << QList<int>{3} << QStringList() << QStringList{kFailed}
        << QStringList{"3=Ctrl+S"} << 3 << false;
    QTest::newRow("missing row on clear")
        << "k3 +Backspace out" << 1 << QList<int>{3} << QStringList() << QStringList{kFailed}
        << QStringList{"3=Ctrl+S"} << 3 << false;
    // Clearing action 10 fails first, so the new key is not tried on action 3. A write for action
    // 3 would appear in the stored column, since only action 10 lacks a row.
    QTest::newRow("missing row of the replaced key")
        << "k3 +F1 out" << 1 << QList<int>{10} << QStringList() << QStringList{kClash, kFailed}
        << QStringList{"3=Ctrl+S", "10=F1"} << 3 << false;
    // Action 10 has already lost F1 when the write for action 3 fails, so F1 is written back to
    // it. Without this second write a failed replacement would leave F1 on no action.
    QTest::newRow("missing row of the replacing key")
        << "k3 +F1 out" << 1 << QList<int>{3}
        << QStringList{"10=" + kCleared, "10=name:F1/modifier:0/key:16777264"}
        << QStringList{kClash, kFailed} << QStringList{"3=Ctrl+S", "10=F1"} << 3 << false;
}

void TestKeySettingRules::scripts()
{
    QFETCH(QString, script);
    QFETCH(int, answer);
    QFETCH(QList<int>, missing);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, shown);
    QFETCH(int, selected);
    QFETCH(bool, capturing);

    // The prompter is not handed to the rules, yet it collects what they say, so it has to live
    // for the whole script.
    ScriptedPrompter prompter;
    prompter.setDefaultConfirm(answer);
    ShortcutTable table;
    QStringList writes;
    // Each attempt is recorded, also one that finds no row. The returned bool is all the rules
    // learn about the outcome: false stands for an update that changed nothing.
    KeySettingRules rules(table, [&](int action, const QString &content) {
        writes << QStringLiteral("%1=%2").arg(action).arg(content);
        return !missing.contains(action);
    });

    for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("out")) {
            rules.clickElsewhere();
        } else if (step.startsWith(QLatin1Char('k'))) {
            rules.clickKey(step.mid(1).toInt());
        } else {
            // "A/shift" splits into the key and the flag its event carries. Without a slash
            // value(1) is an empty string and the event has no modifier, even if a "+Ctrl" step
            // came before.
            const QStringList parts = step.mid(1).split(QLatin1Char('/'));
            const int key = keyCode(parts.first());
            // Stops at a word that gives no key code, so that a mistyped script is not taken for a
            // key the rules ignored. Code 0 must pass.
            QVERIFY2(key >= 0, qPrintable(step));
            Qt::KeyboardModifiers mods;
            if (parts.value(1) == QLatin1String("shift"))
                mods = Qt::ShiftModifier;
            else if (parts.value(1) == QLatin1String("ctrl"))
                mods = Qt::ControlModifier;
            if (step.startsWith(QLatin1Char('+')))
                rules.keyPress(key, mods);
            else
                rules.keyRelease(key);
        }
    }

    // Writes of rows that exist, and those that found no row.
    QStringList written;
    // Attempts on missing rows are dropped here, so the stored column lists only writes that took
    // effect, in their order.
    for (const QString &w : writes) {
        if (!missing.contains(w.section(QLatin1Char('='), 0, 0).toInt()))
            written << w;
    }
    QCOMPARE(written, stored);
    QStringList texts;
    for (const auto &r : prompter.records())
        texts << r.text;
    QCOMPARE(texts, prompts);
    for (const QString &s : shown) {
        const int action = s.section(QLatin1Char('='), 0, 0).toInt();
        QCOMPARE(rules.shown(action), s.section(QLatin1Char('='), 1));
        // What a button shows once nothing is being captured is what the table holds.
        if (!rules.capturing() || action != rules.selected())
            QCOMPARE(rules.shown(action), table.key(action).name == QLatin1String("NULL")
                                              ? QStringLiteral("无")
                                              : table.key(action).name);
    }
    QCOMPARE(rules.selected(), selected);
    QCOMPARE(rules.capturing(), capturing);
    // A selection of -1 means that no button was clicked, so there is no look to ask for.
    // Otherwise the mark follows the capture: an action stays selected after it ends but is drawn
    // plain.
    if (selected >= 0)
        QCOMPARE(rules.look(selected),
                 capturing ? KeySettingRules::Marked : KeySettingRules::Plain);
    // A banner of success only ever follows a row that was written.
    if (prompter.saw(kSaved))
        QVERIFY(!written.isEmpty());
}

void TestKeySettingRules::modifierHeldBlocksClicks()
{
    ScriptedPrompter prompter;
    ShortcutTable table;
    int writes = 0;
    // Counts the attempts and reports success for each, so a count of 0 at the end proves that the
    // rules did not even try to write.
    KeySettingRules rules(table, [&](int, const QString &) { return ++writes > 0; });
    rules.clickKey(3);
    rules.keyPress(Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(rules.shown(3), QStringLiteral("Ctrl+"));
    QVERIFY(rules.modifierPending());
    // With Ctrl held, neither click may settle action 3 or move the selection. The check that the
    // selection is still 3 after the restore would fail if the click on action 4 had got through.
    rules.clickKey(4);
    rules.clickElsewhere();
    rules.restoreDefaults(); // not blocked, but nothing differs
    QCOMPARE(writes, 0);
    // The restore dropped the combination being made.
    QVERIFY(!rules.modifierPending());
    QCOMPARE(rules.shown(3), QStringLiteral("Ctrl+S"));
    QCOMPARE(rules.selected(), 3);
    QVERIFY(!rules.capturing());

    rules.clickKey(4);
    rules.keyPress(Qt::Key_Alt, Qt::AltModifier);
    // The same block with Alt, this time checked while the modifier is still held: action 4 stays
    // selected, capturing and showing "Alt+".
    rules.clickKey(5);
    rules.clickElsewhere();
    QCOMPARE(rules.selected(), 4);
    QVERIFY(rules.capturing());
    QCOMPARE(rules.shown(4), QStringLiteral("Alt+"));
    // Releasing the modifier before any other key undoes the unfinished text and lifts the block,
    // so the following click on action 5 is obeyed.
    rules.keyRelease(Qt::Key_Alt);
    QCOMPARE(rules.shown(4), QStringLiteral("Ctrl+E"));
    rules.clickKey(5);
    QCOMPARE(rules.selected(), 5);
    QCOMPARE(writes, 0);
}

void TestKeySettingRules::traceOnAltScrollLock()
{
    ScriptedPrompter prompter;
    ShortcutTable table;
    KeySettingRules rules(table, [](int, const QString &) { return true; });
    rules.keyPress(Qt::Key_ScrollLock, Qt::AltModifier);
    QVERIFY(!rules.traceShown()); // nothing is being captured
    rules.clickKey(3);
    rules.clickKey(4);
    rules.keyPress(Qt::Key_ScrollLock, Qt::AltModifier);
    QVERIFY(rules.traceShown());
    // Each entry is followed by an empty line, so three entries make six strings. The number in a
    // slot_press entry is the selection before the click: -1 for the click on action 3, then 3 for
    // the click on action 4. KeyName is NULL because no key was typed.
    QCOMPARE(rules.trace(),
             (QStringList{"slot_press NO=-1 KeyName=NULL", "", "CheckClash NO=3 KeyName=NULL", "",
                          "slot_press NO=3 KeyName=NULL", ""}));
    rules.clickElsewhere();
    QVERIFY(rules.traceShown());
    // Skips the six strings already checked. The trace goes on growing after it was shown, and a
    // click outside logs its own entry before the clash check.
    QCOMPARE(rules.trace().mid(6), (QStringList{"out pushbutton NO=4 KeyName=NULL", "",
                                                "CheckClash NO=4 KeyName=NULL", ""}));
}

void TestKeySettingRules::restoreWritesOnlyWhatDiffers()
{
    ScriptedPrompter prompter;
    ShortcutTable table;
    // Two actions are moved off their defaults, one to another key and one to none, so the restore
    // has exactly two rows to write.
    table.setKey(3, Key{Qt::ControlModifier, Qt::Key_B, QStringLiteral("Ctrl+B")});
    table.setKey(10, Key{0, 0, QStringLiteral("NULL")});
    QStringList writes;
    KeySettingRules rules(table, [&](int action, const QString &content) {
        writes << QStringLiteral("%1=%2").arg(action).arg(content);
        return true;
    });
    QCOMPARE(rules.shown(10), QStringLiteral("无"));
    rules.clickKey(5);
    // F10 is typed for action 5 but not settled by a click. The restore must drop it: no write for
    // action 5 may appear below.
    rules.keyPress(Qt::Key_F10, Qt::NoModifier);
    rules.restoreDefaults();
    QCOMPARE(writes, (QStringList{"3=name:Ctrl+S/modifier:67108864/key:83",
                                  "10=name:F1/modifier:0/key:16777264"}));
    QCOMPARE(table.keys(), ShortcutTable::defaults());
    QCOMPARE(rules.shown(5), QStringLiteral("Delete")); // the capture was dropped
    QVERIFY(!rules.capturing());
    QCOMPARE(prompter.texts(Prompter::Confirm),
             QStringList{QStringLiteral("您是否要将所有快捷键恢复成系统默认值？")});
    QCOMPARE(prompter.texts(Prompter::Banner), QStringList{kRestored});

    // Nothing to restore: nothing written, the same message.
    writes.clear();
    prompter.clear();
    rules.restoreDefaults();
    QVERIFY(writes.isEmpty());
    QCOMPARE(prompter.texts(Prompter::Banner), QStringList{kRestored});

    // A row that is not written keeps its key, and the restore is not reported done.
    table.setKey(3, Key{Qt::ControlModifier, Qt::Key_B, QStringLiteral("Ctrl+B")});
    // Actions 3 and 4 both differ now, but the writer below fails for 4. The restore still keeps
    // action 3's default, so it is not all or nothing; one failed row is enough to replace the
    // success banner with the failure text.
    table.setKey(4, Key{0, Qt::Key_F11, QStringLiteral("F11")});
    prompter.clear();
    // A second set of rules over the same table, needed because the writer is given at
    // construction.
    KeySettingRules failing(table, [](int action, const QString &) { return action != 4; });
    failing.restoreDefaults();
    QCOMPARE(table.key(3).name, QStringLiteral("Ctrl+S"));
    QCOMPARE(table.key(4).name, QStringLiteral("F11"));
    QCOMPARE(failing.shown(4), QStringLiteral("F11"));
    QCOMPARE(prompter.texts(Prompter::Banner), QStringList{kFailed});
}

void TestKeySettingRules::restoreDeclined()
{
    ScriptedPrompter prompter;
    // Queues a refusal for the restore question. Action 3 is changed below so that a restore
    // ignoring the answer would have something to write and be noticed.
    prompter.answer(0);
    ShortcutTable table;
    table.setKey(3, Key{Qt::ControlModifier, Qt::Key_B, QStringLiteral("Ctrl+B")});
    int writes = 0;
    KeySettingRules rules(table, [&](int, const QString &) { return ++writes > 0; });
    rules.restoreDefaults();
    QCOMPARE(writes, 0);
    QCOMPARE(table.key(3).name, QStringLiteral("Ctrl+B"));
    QVERIFY(prompter.texts(Prompter::Banner).isEmpty());
}

// The moc output is included after this because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(TestKeySettingRules)
#include "tst_keysettingrules.moc"
