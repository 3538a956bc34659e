// The return screen's member panel: on its own, its two layouts, what it shows of a member
// (name, card number, points, balance or arrears, the birthday mark) and of the guest, the
// points a return takes back and the click on the name; on the screen, a card number typed
// and confirmed shows its member and erasing it brings the guest back. The figures are the
// panel's texts worked out by hand from the members given; 张伟 (card 8001) of the seed has
// 1280 points, 500.00 paid in and his birthday today.

#include "returnwindow.h"

#include "SaleReturn/returnmemberpanel.h"

#include "clock.h"
#include "returns/returnmember.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace returnwindow;

namespace {

// Looks the child up by object name and type. A missing or renamed child ends the whole run
// through qFatal instead of failing one check, so callers may use the result without a null test.
template <class T> T *part(QWidget *panel, const char *name)
{
    T *w = panel->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Reads the text through the property system, so one helper serves both the labels and the name
// button. An object without a "text" property would read as an empty string.
QString shown(QWidget *panel, const char *name)
{
    return part<QObject>(panel, name)->property("text").toString();
}

// The balance is in fen, and a negative one is an arrears: -1250 is 12.50 owed. The birthday is
// month-day without a year or leading zeros, as "3-15", and an empty one means none is known. The
// id and the card number differ on purpose, so a check on the card input can tell them apart.
Returns::ReturnMember liNa(qint64 balanceFen, double points, const QString &birth)
{
    Returns::ReturnMember m;
    m.known = true;
    m.id = QStringLiteral("C0100");
    m.code = QStringLiteral("8100");
    m.name = QStringLiteral("李娜");
    m.preAmt = Money::fromFen(balanceFen);
    m.totalPoints = points;
    m.birth = birth;
    return m;
}

} // namespace

// Tests of the bare panel use the one made in init(); the last test works through the ReturnWindow
// base on a real screen. QObject has to stay the first base, as moc requires.
class TestReturnMemberPanel : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layouts_data();
    void layouts();
    void member_data();
    void member();
    void birthdayMark_data();
    void birthdayMark();
    void guestAfterAMember();
    void pointsBack_data();
    void pointsBack();
    void nameClick();
    void typedCardShowsItsMemberAndErasingItTheGuest();

private:
    std::unique_ptr<ReturnMemberPanel> panel;
    bool onScreen = false; // the road test started the back office and the sale window
};

// Qt Test runs this before each data row as well as each plain test, so a mode, member or mark set
// by one row can't reach the next.
void TestReturnMemberPanel::init()
{
    panel = std::make_unique<ReturnMemberPanel>();
}

// Runs after a failed check too, which returns from the test early. That is why the screen is
// finished here and not at the end of the test that opened it.
void TestReturnMemberPanel::cleanup()
{
    panel.reset();
    if (onScreen)
        finish();
    onScreen = false;
}

void TestReturnMemberPanel::layouts_data()
{
    QTest::addColumn<QList<bool>>("modes"); // set one after the other
    QTest::addColumn<bool>("changed");      // by the last
    QTest::addColumn<QRect>("card");
    QTest::addColumn<int>("keyX");
    QTest::addColumn<int>("nameX");
    QTest::addColumn<QRect>("points");
    QTest::addColumn<QRect>("back");
    QTest::addColumn<bool>("balanceShown");
    QTest::addColumn<int>("minWidth");
    // The two cards differ by 49 in width (204 - 155), and what stands to their right moves by the
    // same 49: the keypad button from 214 to 165, the name from 164 to 115.
    const QRect storeCard(10, 10, 204, 41);
    const QRect plainCard(10, 10, 155, 41);
    // Asking for the member store mode on a new panel reports no change, so this is the mode a
    // panel starts in.
    QTest::newRow("member store as built")
        << QList<bool>{true} << false << storeCard << 214 << 164 << QRect(95, 124, 71, 21)
        << QRect(175, 124, 71, 21) << true << 259;
    // The balance goes: 259 - 49 wide, the points pair spread over what is left.
    QTest::newRow("plain") << QList<bool>{false} << true << plainCard << 165 << 115
                           << QRect(15, 124, 85, 21) << QRect(115, 124, 85, 21) << false << 210;
    // The second call must leave the layout alone: the keypad button stays at 165 and isn't moved
    // by another 49 to 116.
    QTest::newRow("plain twice") << QList<bool>{false, false} << false << plainCard << 165 << 115
                                 << QRect(15, 124, 85, 21) << QRect(115, 124, 85, 21) << false
                                 << 210;
    // There and back again gives exactly the first row's figures, so switching doesn't drift.
    QTest::newRow("member store again")
        << QList<bool>{false, true} << true << storeCard << 214 << 164 << QRect(95, 124, 71, 21)
        << QRect(175, 124, 71, 21) << true << 259;
}

void TestReturnMemberPanel::layouts()
{
    QFETCH(QList<bool>, modes);
    QFETCH(bool, changed);
    QFETCH(QRect, card);
    QFETCH(int, keyX);
    QFETCH(int, nameX);
    QFETCH(QRect, points);
    QFETCH(QRect, back);
    QFETCH(bool, balanceShown);
    QFETCH(int, minWidth);
    // Overwritten by each call, so just the last call's answer is compared. A row needs at least
    // one mode, since modes.last() is read below.
    bool last = false;
    for (bool memberStore : modes)
        last = panel->setMemberStoreMode(memberStore);
    QCOMPARE(last, changed);
    QCOMPARE(panel->isMemberStoreMode(), modes.last());
    QCOMPARE(panel->cardInput()->geometry(), card);
    QCOMPARE(panel->keypadButton()->x(), keyX);
    QCOMPARE(part<QPushButton>(panel.get(), "clientName")->x(), nameX);
    QCOMPARE(part<QLabel>(panel.get(), "allIntegral")->geometry(), points);
    QCOMPARE(part<QLabel>(panel.get(), "integral")->geometry(), back);
    // isHidden() and not isVisible(): the panel is never shown in this test, so isVisible() would
    // be false for its children in both layouts.
    for (const char *name : {"lbl_balance_title", "lbl_balance", "line_3"})
        QCOMPARE(!part<QWidget>(panel.get(), name)->isHidden(), balanceShown);
    QCOMPARE(panel->minimumWidth(), minWidth);
    QCOMPARE(panel->height(), 168);
}

void TestReturnMemberPanel::member_data()
{
    QTest::addColumn<qint64>("balanceFen");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("pointsText");
    QTest::newRow("a balance") << qint64(50000) << 1280.0 << QStringLiteral("余额")
                               << QStringLiteral("500.00") << QStringLiteral("1")
                               << QStringLiteral("1280");
    // Zero counts as a balance, not an arrears: it keeps the first title and kind "1".
    QTest::newRow("nothing paid in")
        << qint64(0) << 35.0 << QStringLiteral("余额") << QStringLiteral("0.00")
        << QStringLiteral("1") << QStringLiteral("35");
    // An arrears of 12.50 shows without its sign.
    QTest::newRow("an arrears") << qint64(-1250) << 0.0 << QStringLiteral("欠款")
                                << QStringLiteral("12.50") << QStringLiteral("2")
                                << QStringLiteral("0");
}

void TestReturnMemberPanel::member()
{
    QFETCH(qint64, balanceFen);
    QFETCH(double, points);
    QFETCH(QString, title);
    QFETCH(QString, balance);
    QFETCH(QString, kind);
    QFETCH(QString, pointsText);
    panel->showMember(liNa(balanceFen, points, QString()), true);
    QCOMPARE(shown(panel.get(), "clientName"), QStringLiteral("李娜"));
    QCOMPARE(panel->cardInput()->text(), QStringLiteral("8100"));
    QCOMPARE(shown(panel.get(), "allIntegral"), pointsText);
    QCOMPARE(shown(panel.get(), "lbl_balance_title"), title);
    QCOMPARE(shown(panel.get(), "lbl_balance"), balance);
    QCOMPARE(shown(panel.get(), "lblBalanceType"), kind);
    // The kind of balance is kept, never shown.
    QVERIFY(part<QLabel>(panel.get(), "lblBalanceType")->isHidden());
}

void TestReturnMemberPanel::birthdayMark_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<bool>("markAsked");
    QTest::addColumn<bool>("markedBefore");
    QTest::addColumn<bool>("marked");
    // The business day is 15 March 2024.
    QTest::newRow("birthday today") << QStringLiteral("3-15") << true << false << true;
    QTest::newRow("birthday tomorrow") << QStringLiteral("3-16") << true << false << false;
    QTest::newRow("no birthday") << QString() << true << false << false;
    // The birthday matches the day, so the flag alone keeps the mark away.
    QTest::newRow("not asked") << QStringLiteral("3-15") << false << false << false;
    // Showing a member can set the mark but doesn't clear it: the 3-15 member shown first leaves
    // it on, and the 3-16 member after him doesn't take it off.
    QTest::newRow("not asked keeps a mark") << QStringLiteral("3-16") << false << true << true;
    QTest::newRow("asked keeps a mark") << QStringLiteral("3-16") << true << true << true;
}

void TestReturnMemberPanel::birthdayMark()
{
    QFETCH(QString, birth);
    QFETCH(bool, markAsked);
    QFETCH(bool, markedBefore);
    QFETCH(bool, marked);
    // The day is set before the first showMember(), because the mark is decided when a member is
    // shown.
    const Clock::Set day(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    if (markedBefore)
        panel->showMember(liNa(0, 0, QStringLiteral("3-15")), true);
    panel->showMember(liNa(0, 0, birth), markAsked);
    QCOMPARE(!part<QLabel>(panel.get(), "clientWarn")->isHidden(), marked);
    // Called for unmarked rows too, where it must change nothing.
    panel->hideBirthdayMark();
    QVERIFY(part<QLabel>(panel.get(), "clientWarn")->isHidden());
}

void TestReturnMemberPanel::guestAfterAMember()
{
    const Clock::Set day(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // An arrears, points and a birthday, so that the title, the kind "2", the figures and the mark
    // each have something for showGuest() to undo.
    panel->showMember(liNa(-1250, 210, QStringLiteral("3-15")), true);
    panel->showPointsBack(4);
    panel->showGuest();
    QCOMPARE(shown(panel.get(), "clientName"), QStringLiteral("来宾"));
    QCOMPARE(shown(panel.get(), "allIntegral"), QString());
    QCOMPARE(shown(panel.get(), "lbl_balance_title"), QStringLiteral("余额"));
    // Empty, not "0.00": a guest has no balance, unlike a member with nothing paid in.
    QCOMPARE(shown(panel.get(), "lbl_balance"), QString());
    QCOMPARE(shown(panel.get(), "lblBalanceType"), QStringLiteral("1"));
    QVERIFY(part<QLabel>(panel.get(), "clientWarn")->isHidden());
    // The input keeps what is in it, and the points back are the totals' to change.
    QCOMPARE(panel->cardInput()->text(), QStringLiteral("8100"));
    QCOMPARE(shown(panel.get(), "integral"), QStringLiteral("4"));
}

void TestReturnMemberPanel::pointsBack_data()
{
    QTest::addColumn<bool>("some");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four") << true << qint64(4) << QStringLiteral("4");
    QTest::newRow("none to take back") << true << qint64(0) << QStringLiteral("0");
    // Without a member the points column is ignored and no value is passed, which must read
    // differently from a zero.
    QTest::newRow("no member") << false << qint64(0) << QString();
}

void TestReturnMemberPanel::pointsBack()
{
    QFETCH(bool, some);
    QFETCH(qint64, points);
    QFETCH(QString, expected);
    // Puts a text there first, so each row has to replace it, the empty one included.
    panel->showPointsBack(12);
    panel->showPointsBack(some ? std::optional<qint64>(points) : std::nullopt);
    QCOMPARE(shown(panel.get(), "integral"), expected);
}

void TestReturnMemberPanel::nameClick()
{
    panel->show();
    // The click is sent to a window that is really up; the spy is connected before it so that the
    // signal is counted.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QSignalSpy clicked(panel.get(), &ReturnMemberPanel::nameClicked);
    QTest::mouseClick(part<QPushButton>(panel.get(), "clientName"), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The name button takes no focus from the inputs.
    QCOMPARE(part<QPushButton>(panel.get(), "clientName")->focusPolicy(), Qt::NoFocus);
}

void TestReturnMemberPanel::typedCardShowsItsMemberAndErasingItTheGuest()
{
    // Set before start(), so cleanup() closes the screen even if a check below fails.
    onScreen = true;
    start();
    openReturn();
    key(Qt::Key_F1); // without a sale
    QVERIFY(!screen->order.isRelate);
    // The screen's own panel, not the one init() made, which stays unused here.
    auto *onIt = screen->findChild<ReturnMemberPanel *>();
    QVERIFY(onIt);
    QLineEdit *card = onIt->cardInput();
    card->setFocus();
    QTest::keyClicks(card, QStringLiteral("8001"));
    QTest::keyClick(card, Qt::Key_Return);
    // The order holds the member's id, not the card number typed.
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(shown(onIt, "clientName"), QStringLiteral("张伟"));
    QCOMPARE(shown(onIt, "allIntegral"), QStringLiteral("1280"));
    QCOMPARE(shown(onIt, "lbl_balance_title"), QStringLiteral("余额"));
    QCOMPARE(shown(onIt, "lbl_balance"), QStringLiteral("500.00"));
    // The screen is open, so isVisible() can be asked here. No day is set in this test; the mark
    // relies on the seed's birthday being today.
    QVERIFY(part<QLabel>(onIt, "clientWarn")->isVisible());

    // Erasing the card number lets the member go.
    card->setFocus();
    // With all of it selected one Backspace empties the input; otherwise it would leave "800". No
    // Return follows, so emptying the input is enough to let the member go.
    card->selectAll();
    QTest::keyClick(card, Qt::Key_Backspace);
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(shown(onIt, "clientName"), QStringLiteral("来宾"));
    QCOMPARE(shown(onIt, "allIntegral"), QString());
    QCOMPARE(shown(onIt, "lbl_balance"), QString());
    QVERIFY(!part<QLabel>(onIt, "clientWarn")->isVisible());
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestReturnMemberPanel)
#include "tst_returnmemberpanel.moc"
