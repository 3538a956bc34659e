/*
 * Tests the on-screen keyboard: its keys type into the focused input, its captions follow Caps
 * Lock, and its look, folding away and moves between windows keep to fixed rules. A typing test
 * puts a KeyBoard into a Host window, makes that window active, focuses the input and then clicks
 * keys by object name. Caps Lock is a fake held in KeyInjector and shared by the whole process, so
 * it is set again before each test and data row. The shadow tests compare KeyShadow with Qt's own
 * effect pixel by pixel, and the timing tests move a test clock instead of waiting.
 */
#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "Widgets/keyboard.h"
#include "Widgets/keyshadow.h"
#include "clock.h"
#include "os/KeyInjector.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window that offers the keyboard: an input and its own "showKeyBoard" button.
struct Host
{
    // Without the button `showButton` stays null, and adopt() then hands the keyboard a null
    // opener.
    explicit Host(bool withShowButton = true)
    {
        window.setObjectName(QStringLiteral("host"));
        window.resize(1100, 500);
        auto *layout = new QVBoxLayout(&window);
        input = new QLineEdit(&window);
        input->setObjectName(QStringLiteral("input"));
        layout->addWidget(input);
        if (withShowButton) {
            showButton = new QPushButton(&window);
            showButton->setObjectName(QStringLiteral("showKeyBoard"));
            layout->addWidget(showButton);
        }
        layout->addStretch();
    }

    // Adopts the keyboard the way the program's windows do, handing it their button.
    void adopt(KeyBoard *kb)
    {
        // Reparenting comes first: setParent() hides a widget, so show() has to follow it, and
        // move() counts from the new parent's corner.
        kb->setParent(&window);
        kb->setOpener(showButton);
        kb->move(3, 120);
        kb->show();
        // The button and the keyboard take turns: while the keyboard is open the button is hidden,
        // so a test that later finds it visible knows the hide key brought it back.
        if (showButton)
            showButton->hide();
    }

    // Owns everything put into it: the input, the button and whatever keyboard is its child when
    // the Host ends. That is why tests create the keyboard with new and mostly never delete it,
    // and why one that is to outlive its Host must be detached first.
    QWidget window;
    QLineEdit *input = nullptr;
    QPushButton *showButton = nullptr;
};

// Looks the key up by object name among all descendants of the keyboard. A name that is not there
// gives null, with a warning that puts the name in the log.
QPushButton *key(KeyBoard *kb, const QString &name)
{
    auto *b = kb->findChild<QPushButton *>(name);
    if (!b)
        qWarning() << "no key" << name;
    return b;
}

// Presses and releases the left button at the middle of the key. It returns false for an unknown
// key, so callers wrap it in QVERIFY and stop there.
bool click(KeyBoard *kb, const QString &name)
{
    QPushButton *b = key(kb, name);
    if (!b)
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// Makes `w` the active window, also on a display without a window manager.
bool activate(QWidget *w)
{
    // The window has to be exposed before it can be activated. setActiveWindow() then tells Qt
    // directly, for displays where nothing answers the request of activateWindow(). Without an
    // active window the input would not get hasFocus().
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

// True only if all 26 letters and the case key agree. The case key names the case it switches to,
// not the one in force: with small letters showing it reads "大写" (upper case), with capitals "小写"
// (lower case).
bool captionsAre(KeyBoard *kb, bool upper)
{
    for (char c = 'a'; c <= 'z'; ++c) {
        QPushButton *b = key(kb, QStringLiteral("pushButton_") + QLatin1Char(c));
        const QString want = upper ? QString(QLatin1Char(c)).toUpper() : QString(QLatin1Char(c));
        if (!b || b->text() != want)
            return false;
    }
    return key(kb, QStringLiteral("pushButton_upper"))->text() ==
           (upper ? QStringLiteral("小写") : QStringLiteral("大写"));
}

} // namespace

class TestKeyBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initAppResources(); }

    // QtTest runs this before every test function and every data row, so a row that ends with Caps
    // Lock on does not pass it to the next.
    void init()
    {
        // Never touch the real Caps Lock of the machine that runs the tests.
        KeyInjector::setCapsLockFake(0);
    }

    void cleanupTestCase() { KeyInjector::setCapsLockFake(-1); }

    void keysTypeIntoTheFocusedInput_data()
    {
        QTest::addColumn<bool>("capsAtStart");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("typed");

        // Puts the common prefix before the short names: "a" becomes "pushButton_a".
        auto names = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *n : list)
                out << QStringLiteral("pushButton_") + QLatin1String(n);
            return out;
        };
        // Traced: "!" and "a" are typed with Caps Lock off, "upper" types nothing but turns it on,
        // the same letter key now gives "A", and "-" is not touched by the case.
        QTest::newRow("symbol, letter, caps, letter, minus")
            << false << names({"exclamate", "a", "upper", "a", "minus"}) << QStringLiteral("!aA-");
        // Thirteen keys for thirteen characters, in the same order; the key named "stop" types the
        // colon.
        QTest::newRow("symbol row")
            << false
            << names({"backslash", "exclamate", "at", "wellno", "dollar", "percent", "asterisk",
                      "left_k", "right_k", "minus", "plus", "stop", "semicolon"})
            << QStringLiteral("\\!@#$%*()-+:;");
        QTest::newRow("letters") << false
                                 << names({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "z",
                                           "m"})
                                 << QStringLiteral("qwertyuiopzm");
        // The case typed comes from Caps Lock, not from the captions, which may still be small
        // until the first poll. "HI" is typed with it on, then the case key turns it off and the
        // same two keys give "hi".
        QTest::newRow("caps lock already on")
            << true << names({"h", "i", "upper", "h", "i"}) << QStringLiteral("HIhi");
        QTest::newRow("number area")
            << false << names({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "point"})
            << QStringLiteral("1234567890.");
        QTest::newRow("punctuation") << false << names({"quotation", "comma", "slash", "question"})
                                     << QStringLiteral("\",/?");
        // The key named "delete" removes the character before the cursor: "ab" becomes "a".
        QTest::newRow("backspace") << false << names({"a", "b", "delete"}) << QStringLiteral("a");
        // There is no input-method stroke to send on Linux.
        QTest::newRow("input method key")
            << false << names({"a", "zh_cn", "b"}) << QStringLiteral("ab");
    }

    void keysTypeIntoTheFocusedInput()
    {
        QFETCH(bool, capsAtStart);
        QFETCH(QStringList, keys);
        QFETCH(QString, typed);

        // Set before the keyboard is built, replacing the 0 from init(), so the keyboard meets
        // this state from its start.
        KeyInjector::setCapsLockFake(capsAtStart ? 1 : 0);
        Host host;
        auto *kb = new KeyBoard;
        host.adopt(kb);
        QVERIFY(activate(&host.window));
        host.input->setFocus();
        QTRY_VERIFY(host.input->hasFocus());

        // All keys are clicked before the text is read. The comparison after the loop keeps trying
        // while events run, so strokes that arrive late still count.
        for (const QString &name : qAsConst(keys))
            QVERIFY(click(kb, name));
        QTRY_COMPARE(host.input->text(), typed);
        // The keys never took the focus from the input.
        QVERIFY(host.input->hasFocus());
    }

    void confirmKeyIsReturn()
    {
        Host host;
        auto *kb = new KeyBoard;
        host.adopt(kb);
        QVERIFY(activate(&host.window));
        host.input->setFocus();
        // The spy has to exist before the click, as it records only signals sent after its
        // creation. Exactly one is expected: a confirm key that sent Return twice would fail.
        QSignalSpy returned(host.input, &QLineEdit::returnPressed);
        QVERIFY(click(kb, QStringLiteral("pushButton_confirm")));
        QTRY_COMPARE(returned.count(), 1);
    }

    // Guards the layout as a whole: adding or removing a key means changing the count here. A key
    // that accepted focus would take it from the input when clicked, and the typing would miss its
    // target.
    void everyKeyIsThereAndNoneTakesTheFocus()
    {
        KeyBoard kb;
        const QList<QPushButton *> keys = kb.findChildren<QPushButton *>();
        QCOMPARE(keys.size(), 60);
        for (QPushButton *b : keys) {
            QVERIFY2(b->focusPolicy() == Qt::NoFocus, qPrintable(b->objectName()));
            QVERIFY2(b->property("keyboardCode").isValid(), qPrintable(b->objectName()));
        }
        // The letter codes are those of the capitals whatever the captions show: "a" carries 65,
        // "b" 66 and "z" 90.
        for (char c = 'a'; c <= 'z'; ++c)
            QCOMPARE(key(&kb, QStringLiteral("pushButton_") + QLatin1Char(c))
                         ->property("keyboardCode")
                         .toInt(),
                     65 + (c - 'a'));
        // The property is 1 while the captions are small and 0 once they are capitals; a new
        // keyboard starts with small ones.
        QCOMPARE(key(&kb, QStringLiteral("pushButton_upper"))->property("upperOrLower").toInt(), 1);
    }

    // The keys' shadow looks as Qt's drop shadow with the same radius, colour and offset,
    // and is blurred once per key shape, not at every paint.
    void keyShadowLooksAsTheDropShadowAndIsMadeOncePerShape()
    {
        // Two equal keys stand in one window, ours at x = 20 and the one with Qt's effect at x =
        // 160, so each pixel of ours has its counterpart 140 to the right.
        QWidget w;
        w.resize(300, 120);
        w.setStyleSheet(QStringLiteral("QWidget{background:white;}"));
        const auto makeKey = [&w](int x) {
            auto *b = new QPushButton(QStringLiteral("A"), &w);
            b->setGeometry(x, 20, 80, 60);
            b->setStyleSheet(QStringLiteral("QPushButton{background-color:#647bae;border:0px;"
                                            "border-radius:6px;color:#EEE;}"));
            return b;
        };
        makeKey(20)->setGraphicsEffect(
            new KeyShadow(3, QColor(QStringLiteral("#6775a7")), QPoint(8, 8)));
        auto *qtShadow = new QGraphicsDropShadowEffect;
        qtShadow->setBlurRadius(3);
        qtShadow->setColor(QColor(QStringLiteral("#6775a7")));
        qtShadow->setOffset(8, 8);
        makeKey(160)->setGraphicsEffect(qtShadow);
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        int shaded = 0;
        // The area takes in the whole key and its shadow: the key ends at 100 by 80, and offset 8
        // plus radius 3 carries the shadow to about 111 by 91. The counterpart columns end at 259,
        // inside the window's 300.
        for (int y = 10; y < 100; ++y) {
            for (int x = 10; x < 120; ++x) {
                const QRgb mine = shot.pixel(x, y);
                const QRgb qt = shot.pixel(x + 140, y);
                worst = std::max({worst, std::abs(qRed(mine) - qRed(qt)),
                                  std::abs(qGreen(mine) - qGreen(qt)),
                                  std::abs(qBlue(mine) - qBlue(qt))});
                // Below and right of the key, where only the shadow falls.
                if (x >= 100 && y >= 80 && mine != qRgb(255, 255, 255))
                    ++shaded;
            }
        }
        // Each colour channel may be off by 2 of 255, which leaves room for rounding in the blur.
        // The count of shaded pixels rules out a match between two shadows that were both missing.
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        QVERIFY(shaded > 0);

        // The second half counts instead of comparing: a first drawing of a full keyboard fills
        // the store of shadows, and a second one must add none. The counter is static, so shadows
        // from earlier drawings in this process can be part of it; only its not growing shows the
        // reuse.
        Host host;
        KeyBoard *kb = new KeyBoard;
        host.adopt(kb);
        host.window.grab();
        const int made = KeyShadow::cachedShadows();
        QVERIFY(made > 0);
        QVERIFY2(made <= 12, qPrintable(QString::number(made))); // 60 keys, a few shapes
        host.window.grab();
        QCOMPARE(KeyShadow::cachedShadows(), made);
    }

    // Keys of one size share a kept shadow and then paint straight onto the window; every
    // one still looks as Qt's drop shadow, also where the window's edge cuts it: two
    // windows of 300 x 140, one with the keys' shadows, one with Qt's, compared pixel by
    // pixel.
    void keyShadowOfEveryKeyLooksAsTheDropShadow_data()
    {
        // Each rectangle is x, y, width, height. The size 70 x 50 comes back in several rows, so
        // in a full run the later ones can start with its shadow already kept; a row run alone
        // starts without it.
        QTest::addColumn<QList<QRect>>("keys");
        QTest::newRow("one key") << QList<QRect>{{20, 20, 70, 50}};
        QTest::newRow("three keys of one size")
            << QList<QRect>{{20, 20, 70, 50}, {110, 20, 70, 50}, {200, 20, 70, 50}};
        QTest::newRow("keys of two sizes")
            << QList<QRect>{{20, 20, 52, 50}, {90, 20, 70, 50}, {20, 80, 52, 50}};
        // A size first met on a key the window's edge cuts, then on whole keys:
        // 236 + 64 + 8 + 3 passes the right edge at 300, 90 + 44 + 11 the bottom at 140.
        // The suite's kept shadows outlive a row: these rows have sizes of their own.
        QTest::newRow("cut by the right edge") << QList<QRect>{{236, 20, 64, 50}, {20, 20, 64, 50}};
        QTest::newRow("cut by the bottom edge")
            << QList<QRect>{{110, 90, 70, 44}, {20, 20, 70, 44}, {200, 20, 70, 44}};
    }

    void keyShadowOfEveryKeyLooksAsTheDropShadow()
    {
        QFETCH(QList<QRect>, keys);
        // Builds the same window anew for either effect, so that the effect is the only
        // difference. If the window never shows it returns a null image, which the size checks
        // below turn into a failure.
        const auto shoot = [&keys](bool qtShadow) {
            QWidget w;
            w.resize(300, 140);
            w.setStyleSheet(QStringLiteral("QWidget{background:white;}"));
            for (const QRect &r : keys) {
                auto *b = new QPushButton(QStringLiteral("K"), &w);
                b->setGeometry(r);
                b->setStyleSheet(QStringLiteral("QPushButton{background-color:#647bae;border:0px;"
                                                "border-radius:6px;color:#EEE;}"));
                if (qtShadow) {
                    auto *shadow = new QGraphicsDropShadowEffect;
                    shadow->setBlurRadius(3);
                    shadow->setColor(QColor(QStringLiteral("#6775a7")));
                    shadow->setOffset(8, 8);
                    b->setGraphicsEffect(shadow);
                } else {
                    b->setGraphicsEffect(
                        new KeyShadow(3, QColor(QStringLiteral("#6775a7")), QPoint(8, 8)));
                }
            }
            // Painted on the window as shown (a picture of the widget is not cut at its
            // edges), the second time with the shadows kept by the first.
            w.setWindowFlags(Qt::FramelessWindowHint);
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return QImage();
            // repaint() paints before it returns, where update() would only ask for it, so the
            // screen is read after the second painting.
            w.repaint();
            return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
        };
        const QImage mine = shoot(false);
        const QImage qt = shoot(true);
        // The pixels are compared by coordinate, so both pictures must be exactly the window's
        // size; a display that scales windows would fail here rather than compare the wrong
        // places.
        QCOMPARE(mine.size(), QSize(300, 140));
        QCOMPARE(qt.size(), QSize(300, 140));
        int worst = 0;
        int shaded = 0;
        for (int y = 0; y < mine.height(); ++y) {
            for (int x = 0; x < mine.width(); ++x) {
                const QRgb a = mine.pixel(x, y);
                const QRgb b = qt.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Under the lower right corner of each key, where only its shadow falls.
        for (const QRect &r : keys) {
            // For the key {20, 20, 70, 50} bottomRight() is (89, 69), so the point is (93, 73):
            // outside the key, but inside its shadow, which is the key's shape moved by 8 and
            // reaches (97, 77). For the key at x = 236 the point has x = 303, past the window's
            // 300, and is left out.
            const QPoint p = r.bottomRight() + QPoint(4, 4);
            if (p.x() < mine.width() && p.y() < mine.height() &&
                mine.pixel(p) != qRgb(255, 255, 255))
                ++shaded;
        }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        // One shaded point is enough, since a key cut by the edge may have none to offer; the
        // pixel comparison covers the rest.
        QVERIFY(shaded > 0);
    }

    // The colours of the keys, as the login window and (with its area look) the sale
    // screen show them: read inside each key, left of its caption and clear of its
    // rounded corners, and between the keys.
    void keysAndAreasKeepTheirColours_data()
    {
        QTest::addColumn<bool>("saleLook");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QColor>("colour");
        const QColor white(QStringLiteral("#ffffff"));
        const QColor dark(QStringLiteral("#647bae"));
        // Both looks expect the same colours on the keys. What the area look changes lies between
        // them, and the test reads that separately.
        for (bool sale : {false, true}) {
            const QByteArray look = sale ? "sale look, " : "login look, ";
            QTest::newRow(look + "letter")
                << sale << QStringLiteral("pushButton_q") << false << white;
            QTest::newRow(look + "symbol")
                << sale << QStringLiteral("pushButton_at") << false << white;
            QTest::newRow(look + "digit")
                << sale << QStringLiteral("pushButton_7") << false << white;
            QTest::newRow(look + "held letter") << sale << QStringLiteral("pushButton_q") << true
                                                << QColor(QStringLiteral("#3d8fd6"));
            QTest::newRow(look + "tab")
                << sale << QStringLiteral("pushButton_tab") << false << dark;
            QTest::newRow(look + "held tab") << sale << QStringLiteral("pushButton_tab") << true
                                             << QColor(QStringLiteral("#4fa4ea"));
            QTest::newRow(look + "confirm")
                << sale << QStringLiteral("pushButton_confirm") << false << dark;
            QTest::newRow(look + "backspace")
                << sale << QStringLiteral("pushButton_delete") << false << dark;
            QTest::newRow(look + "input method")
                << sale << QStringLiteral("pushButton_zh_cn") << false << white;
        }
    }

    // The host window is never shown: grab() draws the keyboard without a screen, so neither focus
    // nor activation matters here.
    void keysAndAreasKeepTheirColours()
    {
        QFETCH(bool, saleLook);
        QFETCH(QString, keyName);
        QFETCH(bool, held);
        QFETCH(QColor, colour);
        Host host;
        auto *kb = new KeyBoard;
        host.adopt(kb);
        if (saleLook)
            kb->setAreaStyle();
        QPushButton *b = key(kb, keyName);
        QVERIFY(b);
        // setDown() gives the pressed look without sending pressed() or clicked(), so the key is
        // drawn as held and nothing is typed.
        if (held)
            b->setDown(true);
        const QImage shot = kb->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Four pixels in from the left edge at half height: beside the centred caption, and away
        // from the corners because it is halfway down.
        const QPoint inKey = b->mapTo(kb, QPoint(4, b->height() / 2));
        QCOMPARE(QColor(shot.pixel(inKey)), colour);
        if (saleLook) {
            // The area between the number keys 1 and 2.
            QPushButton *one = key(kb, QStringLiteral("pushButton_1"));
            const QPoint between = one->mapTo(kb, QPoint(one->width() + 2, 2));
            QCOMPARE(QColor(shot.pixel(between)), QColor(QStringLiteral("#bed8ed")));
        }
    }

    // Pressing only switches the key's shadow off; the stroke and the shadow's return come with
    // the release.
    void aHeldKeyTypesOnlyOnRelease()
    {
        Host host;
        auto *kb = new KeyBoard;
        host.adopt(kb);
        QVERIFY(activate(&host.window));
        host.input->setFocus();

        QPushButton *a = key(kb, QStringLiteral("pushButton_a"));
        QVERIFY(a->graphicsEffect() && a->graphicsEffect()->isEnabled());
        QTest::mousePress(a, Qt::LeftButton);
        // Lets events run for a moment, so that a stroke wrongly sent on the press would have
        // reached the input before it is found empty.
        QTest::qWait(50);
        QCOMPARE(host.input->text(), QString());
        QVERIFY(!a->graphicsEffect()->isEnabled());

        QTest::mouseRelease(a, Qt::LeftButton);
        QTRY_COMPARE(host.input->text(), QStringLiteral("a"));
        QVERIFY(a->graphicsEffect()->isEnabled());
    }

    // A click on the case key has to change three things together: the captions, Caps Lock itself
    // and the property. They are checked right after the click, with no waiting, so the poll
    // cannot be what changed them.
    void capsKeySwitchesCaptionsAtOnce()
    {
        KeyBoard kb;
        QVERIFY(captionsAre(&kb, false));
        QVERIFY(click(&kb, QStringLiteral("pushButton_upper")));
        QVERIFY(captionsAre(&kb, true));
        QVERIFY(KeyInjector::capsLockOn());
        QCOMPARE(key(&kb, QStringLiteral("pushButton_upper"))->property("upperOrLower").toInt(), 0);
        // The poll finds the state it expects and leaves the captions alone.
        kb.slot_getCaseState();
        QVERIFY(captionsAre(&kb, true));

        // A second click must undo the first completely, which shows the key toggles rather than
        // only switching on.
        QVERIFY(click(&kb, QStringLiteral("pushButton_upper")));
        QVERIFY(captionsAre(&kb, false));
        QVERIFY(!KeyInjector::capsLockOn());
    }

    void captionsFollowCapsLockChangedElsewhere()
    {
        // The keyboard asks after Caps Lock once a second.
        Clock::Timers timers;
        // Built after `timers`, so that its poll runs on the clock the test moves.
        KeyBoard kb;
        KeyInjector::setCapsLockFake(1);
        // The limits of the period are tested on both sides: at 999 ms the captions are still the
        // old ones, at 1000 they have changed. The second round does the same at 1999 and 2000, so
        // the poll is shown to repeat and to work in both directions.
        timers.advance(999);
        QVERIFY(captionsAre(&kb, false));
        timers.advance(1);
        QVERIFY(captionsAre(&kb, true));
        KeyInjector::setCapsLockFake(0);
        timers.advance(999);
        QVERIFY(captionsAre(&kb, true));
        timers.advance(1);
        QVERIFY(captionsAre(&kb, false));
    }

    void startingWithCapsLockOnShowsUpperCase()
    {
        Clock::Timers timers;
        KeyInjector::setCapsLockFake(1);
        KeyBoard kb;
        // A new keyboard does not ask for the state while it is being built: it shows small
        // letters even with Caps Lock on, until the first poll one second later.
        QVERIFY(captionsAre(&kb, false));
        timers.advance(1000);
        QVERIFY(captionsAre(&kb, true));
    }

    void caseSwitchWithoutStrokeIsCorrectedByThePoll()
    {
        KeyBoard kb;
        // Called directly, this turns the captions over but leaves Caps Lock as it was, so the two
        // disagree. The poll settles it in favour of the real state, here off, and the captions go
        // back to small letters.
        kb.CaseSensitiveSwitch();
        QVERIFY(captionsAre(&kb, true));
        QVERIFY(!KeyInjector::capsLockOn());
        kb.slot_getCaseState();
        QVERIFY(captionsAre(&kb, false));
    }

    void hideKeyFoldsTheKeyboardAway_data()
    {
        QTest::addColumn<bool>("withShowButton");
        QTest::newRow("window with a show button") << true;
        QTest::newRow("window without one") << false;
    }

    void hideKeyFoldsTheKeyboardAway()
    {
        QFETCH(bool, withShowButton);
        Host host(withShowButton);
        auto *kb = new KeyBoard;
        host.adopt(kb);
        // The window must be on screen, since isVisible() is false for any child of a hidden
        // window: the keyboard would count as hidden before the key was pressed, and the button
        // could never count as visible.
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QSignalSpy packedUp(kb, &KeyBoard::packUpKeyBoard);

        QVERIFY(click(kb, QStringLiteral("pushButton_hide")));
        QVERIFY(!kb->isVisible());
        // The window learns of the folding through this signal, and once per press. It is sent
        // whether or not an opener was handed over.
        QCOMPARE(packedUp.count(), 1);
        if (withShowButton)
            QVERIFY(host.showButton->isVisible());
    }

    void keyboardMovesBetweenWindows()
    {
        // On the heap, so that the test can destroy this window while the keyboard lives on in the
        // other.
        auto *first = new Host;
        Host second;
        // A QPointer turns null when its object is destroyed, so the check after the first window
        // is deleted shows whether the keyboard went with it.
        QPointer<KeyBoard> kb = new KeyBoard;
        KeyBoard::setShared(kb.data());

        first->adopt(kb);
        QVERIFY(activate(&first->window));
        first->input->setFocus();
        QVERIFY(click(kb, QStringLiteral("pushButton_x")));
        QTRY_COMPARE(first->input->text(), QStringLiteral("x"));

        // The first window goes away: it lets the keyboard go first.
        kb->setParent(nullptr);
        // Detaching hides the keyboard as well; adopt() has to show it again in the next window.
        QVERIFY(!kb->isVisible());
        delete first;
        QVERIFY(kb);

        second.adopt(kb);
        QVERIFY(activate(&second.window));
        second.input->setFocus();
        // The whole hand-over is checked, not just the parent: the keyboard is visible and its
        // strokes now reach the second window's input.
        QCOMPARE(kb->parentWidget(), &second.window);
        QVERIFY(kb->isVisible());
        QVERIFY(click(kb, QStringLiteral("pushButton_y")));
        QTRY_COMPARE(second.input->text(), QStringLiteral("y"));

        // The hide key gives the new owner its button back.
        QVERIFY(click(kb, QStringLiteral("pushButton_hide")));
        QVERIFY(second.showButton->isVisible());

        // Detached again and deleted by hand, to show that the shared pointer is cleared when the
        // keyboard ends and does not dangle.
        kb->setParent(nullptr);
        delete kb.data();
        QVERIFY(!KeyBoard::shared());
    }

    void hideKeyLeavesTheButtonOfAWindowLeftBehind()
    {
        Host first;
        Host second(false);
        auto *kb = new KeyBoard;
        first.adopt(kb);
        // Taken over by a window without a button of its own (no opener handed).
        kb->setParent(&second.window);
        // The change of parent hid the keyboard, and without this the hide key would have nothing
        // to fold away.
        kb->show();
        second.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second.window));

        QVERIFY(click(kb, QStringLiteral("pushButton_hide")));
        QVERIFY(!kb->isVisible());
        // isHidden() rather than !isVisible(): the first window is never shown, so its button
        // would be invisible in any case. isHidden() tells whether the button itself is still
        // hidden, as adopt() left it, and so fails if the hide key shows the former owner's
        // button.
        QVERIFY(first.showButton->isHidden());
    }
};

// The generated moc source is included after this because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestKeyBoard)
#include "tst_keyboard.moc"
