// The activity-coupon dialog built directly over a stand-in checkout, against the local
// back office: the code line and keypad, what a looked-up code gives, the card list with
// its order, scrolling and choosing, what closing stores, reopening for the same bill,
// and the coupon card itself.

#include "../Sale/salewindow.h"

#include "Checkout/coupon.h"
#include "Checkout/ticket.h"
#include "Session.h"
#include "api/couponrecords.h"

#include <QJsonArray>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace salewindow;

namespace {

// The rows and expectations below pair these codes with coupon numbers the local back office
// knows: 30000000001, for example, belongs to kOreo. Changing a code here means changing those
// pairs too.
const QString kNuts = QStringLiteral("HD0306");  // 每日坚果凭券八折
const QString kOreo = QStringLiteral("HD0302");  // 奥利奥凭券七折
const QString kOther = QStringLiteral("HD0301"); // not a coupon activity

// The bill's coupon list, as records: what the next dialog opens from and what the last
// one closed with.
QList<QJsonObject> billCoupons;

// One stored coupon as the dialog leaves it in the list.
QJsonObject entry(const QString &code, const QString &activity, int fromWay,
                  const QString &clientId, bool chose)
{
    // NO is 0 for each entry made here, whatever its place, so a test can tell that the dialog
    // writes the place itself. CouponId is made from the code, "10000000003" giving
    // "ID10000000003", so it cannot be mistaken for an id from the back office such as CP0013.
    return QJsonObject{{QStringLiteral("ActivityType"), QStringLiteral("3")},
                       {QStringLiteral("EndDate"), QStringLiteral("2099-12-31")},
                       {QStringLiteral("ActivityId"), activity},
                       {QStringLiteral("ActivityName"), QStringLiteral("活动") + activity},
                       {QStringLiteral("CouponCode"), code},
                       {QStringLiteral("CouponId"), QStringLiteral("ID") + code},
                       {QStringLiteral("NO"), 0},
                       {QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("FromWay"), fromWay},
                       {QStringLiteral("chose"), chose}};
}

// A change the dialog tells the checkout of: type 1 the activity is bound, 2 unbound.
QString change(const QString &activity, int type)
{
    // Whatever is not 1 reads as unbound, and changesOf() passes nothing but 1 or 2. Expected and
    // received changes both go through this text, so a failed comparison prints readable lines.
    return activity + (type == 1 ? QStringLiteral(" bound") : QStringLiteral(" unbound"));
}

// The changes of the dialog's `at`th signal_coupon2checkout, in its order.
QStringList changesOf(const QSignalSpy &spy, int at = 0)
{
    QStringList out;
    // An emission is kept by the spy as its list of arguments, and the bindings are the first one.
    // The emission must exist, as at() asserts on a bad index, so callers check the spy's size
    // first.
    const auto list = spy.at(at).first().value<QList<SalePricing::CouponBinding>>();
    for (const SalePricing::CouponBinding &b : list)
        out << change(b.activityId, b.bind ? 1 : 2);
    return out;
}

// The order is that of the cards on screen, top to bottom, so a comparison with this list checks
// sorting as well as content.
QStringList codesOf(const coupon *dlg)
{
    QStringList out;
    for (const Ticket *t : dlg->cards())
        out << t->couponCode;
    return out;
}

// The stored list as "code:chose" texts.
QStringList storedChoices()
{
    // A chosen coupon 10000000003 gives "10000000003:1", the same coupon not chosen
    // "10000000003:0". A missing chose also reads as 0, which is why some tests look at the field
    // itself. qAsConst keeps the loop from detaching the shared list.
    QStringList out;
    for (const QJsonObject &e : qAsConst(billCoupons))
        out << e.value(QStringLiteral("CouponCode")).toString() + QLatin1Char(':') +
                   (e.value(QStringLiteral("chose")).toBool() ? QLatin1Char('1')
                                                              : QLatin1Char('0'));
    return out;
}

QJsonObject storedEntry(const QString &code)
{
    // The first match wins. Codes that are not stored give an empty object, whose fields read as 0
    // or undefined, so the caller's comparison fails instead of the test crashing.
    for (const QJsonObject &e : qAsConst(billCoupons)) {
        if (e.value(QStringLiteral("CouponCode")).toString() == code)
            return e;
    }
    return QJsonObject();
}

QPushButton *useButton(Ticket *card)
{
    // The same child carries the card's state as its text, which is why the tests click it here
    // and read it through textOf() under the same name.
    return child<QPushButton>(card, "choseTicket");
}

// Eleven-digit codes for cards of one activity that a member was given.
QList<QJsonObject> memberCards(int n, const QString &clientId)
{
    QList<QJsonObject> out;
    // The number is padded to ten places behind the 4, so i = 1 gives 40000000001. The codes rise
    // with i while the dialog lists the greatest first: with two cards, the card at 0 is
    // 40000000001 and the card at 1 is 40000000000.
    for (int i = 0; i < n; ++i)
        out << entry(QStringLiteral("4%1").arg(i, 10, 10, QLatin1Char('0')), kNuts, 2, clientId,
                     false);
    return out;
}

} // namespace

// Qt Test runs the private slots in order and feeds each one from the slot of the same name ending
// in _data. init() and cleanup() go around each test and each data row, so every row starts with a
// new back office, a new prompter, a new host window and an empty bill.
class TestCoupon : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void codeLineKeepsElevenDigits_data();
    void codeLineKeepsElevenDigits();
    void keypadTypesAtTheCursor();
    void codeRefused_data();
    void codeRefused();
    void codeQueryWithoutAnAnswer();
    void usableCodeAddsAChosenCard();
    void secondCouponOfAChosenActivity();
    void codeOfAChosenCouponClosesWithoutQuery();
    void codeOfAListedMemberCoupon();
    void codeChoiceLeavesTheOtherCardsAsSaved();

    void memberCouponsMatchedGreatestFirst();
    void orderIsByNumericCode();
    void scrollingWithManyCards_data();
    void scrollingWithManyCards();
    void emptyListShowsTheTips();
    void failedMatchIsNotAnEmptyList_data();
    void failedMatchIsNotAnEmptyList();
    void keysAndWaysOut();
    void choosingASecondCouponOfAnActivity();
    void confirmingReportsChanges();
    void closingWithoutConfirmKeepsSavedChoices();

    void reopenAfterALineLeft();
    void reopenWithoutTheMember();
    void reopenWithAnotherMember();

    void cardKeepsItsData();
    void cardNameThatReadsAsMarkup();
    void cardClickedTwice();

    void lookOfThePages();

private:
    // The returned dialog is a child of the host and is not for the caller to delete. It may
    // delete itself after closing, so a test that looks at it afterwards has to hold a QPointer.
    coupon *open(const QList<QString> &activities, const QString &clientId);
    void typeCode(coupon *dlg, const QString &code);
    QLineEdit *codeLine(coupon *dlg) { return child<QLineEdit>(dlg, "CodeLine"); }
    // Counts the code lookups that reached the back office since init(), which is how a test tells
    // a refusal made by the dialog itself from one that needed an answer.
    int queries() const
    {
        return fx->office().requests(QStringLiteral("Coupon/TicketQuery")).size();
    }

    // Declared in the order in which init() builds them. Members are destroyed in reverse, so even
    // without cleanup() the host and its dialogs would go before the prompter and the back office.
    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<QWidget> host;
};

void TestCoupon::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    logIn();
    // The host takes the place of the checkout: the dialog's parent, and the size it has to cover.
    // lookOfThePages() works out the panel's place from these 1024 x 768.
    host = std::make_unique<QWidget>();
    host->setObjectName(QStringLiteral("Checkout"));
    host->resize(1024, 768);
    host->show();
    host->activateWindow();
    // A widget has the focus only while its window is the active one, so the hasFocus() checks
    // would fail without this wait. When it fails here, Qt Test skips the test itself.
    QVERIFY(QTest::qWaitForWindowActive(host.get()));
}

void TestCoupon::cleanup()
{
    // The host goes first because it owns any dialog still open, and a dialog must not outlive the
    // prompter and the back office it talks to. The bill is a global, so without the clear the
    // coupons of one test would open the dialog of the next.
    host.reset();
    prompter.reset();
    fx.reset();
    billCoupons.clear();
}

coupon *TestCoupon::open(const QList<QString> &activities, const QString &clientId)
{
    // The saved records are turned into coupons here and back into records in the slot below, so
    // each test also passes through both conversions.
    auto *dlg = new coupon(activities, clientId, CouponRecords::chosen(billCoupons), host.get());
    // The slot replaces the whole list, so a coupon the dialog no longer lists is gone from the
    // bill. It captures nothing and touches only the global, so it stays valid for as long as the
    // dialog lives. It is connected after construction: a list announced by the constructor would
    // not be heard.
    QObject::connect(dlg, &coupon::couponsListed, [](const QList<ChosenCoupon> &listed) {
        billCoupons.clear();
        for (const ChosenCoupon &c : listed)
            billCoupons << CouponRecords::record(c);
    });
    dlg->show();
    return dlg;
}

void TestCoupon::typeCode(coupon *dlg, const QString &code)
{
    // The line is not emptied first, so the code is added to whatever stands there. The click only
    // starts a lookup: when the back office has to answer, the caller must wait with a QTRY macro
    // before checking the outcome.
    codeLine(dlg)->setFocus();
    QTest::keyClicks(codeLine(dlg), code);
    QTest::mouseClick(child<QPushButton>(dlg, "NumConfirm"), Qt::LeftButton);
}

// ---------------------------------------------------------------- the code page

void TestCoupon::codeLineKeepsElevenDigits_data()
{
    // Typed input arrives one key at a time and pasted input in one piece, so the two could be
    // filtered along different paths. Both have to end with the same kind of text.
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    // Letters, blanks, signs and the point are dropped one by one and the digits around them close
    // up.
    QTest::newRow("typed letters, blanks, signs") << false << "1a2 3-4+5.6"
                                                  << "123456";
    // The first eleven digits stay and the keys after them are ignored; the line does not shift to
    // the last eleven.
    QTest::newRow("typed past eleven") << false << "123456789012345"
                                       << "12345678901";
    // The input has fifteen characters but eleven digits, and all eleven must survive. Cutting to
    // eleven characters before dropping the dashes would lose some of them.
    QTest::newRow("pasted with dashes") << true << " 100-0000-0003 "
                                        << "10000000003";
    // Fourteen digits follow the letter; the last three, 876, are cut.
    QTest::newRow("pasted past eleven") << true << "x98765432109876"
                                        << "98765432109";
    QTest::newRow("nothing but letters") << false << "abc"
                                         << "";
}

void TestCoupon::codeLineKeepsElevenDigits()
{
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    coupon *dlg = open({kOreo}, QString());
    // Without a member there is no list to show, so the dialog starts on page 1, the code page.
    QCOMPARE(dlg->page(), 1);
    QLineEdit *line = codeLine(dlg);
    if (paste) {
        // insert() puts the text in at the cursor as one edit, as a paste does, where setText()
        // would replace the line.
        line->insert(input);
    } else {
        line->setFocus();
        QTest::keyClicks(line, input);
    }
    QCOMPARE(line->text(), kept);
    // The hint "tips" shows just while the line is empty, so the letters-only row must leave it
    // visible. Object names are case-sensitive: "Tips", with a capital, is the notice on the list
    // page.
    QCOMPARE(child<QLabel>(dlg, "tips")->isVisible(), kept.isEmpty());
}

void TestCoupon::keypadTypesAtTheCursor()
{
    coupon *dlg = open({kOreo}, QString());
    QLineEdit *line = codeLine(dlg);
    // Num00 types two digits with one press, so 1, 0, 00 and 9 make 10009.
    for (const char *k : {"Num1", "Num0", "Num00", "Num9"})
        QTest::mouseClick(child<QPushButton>(dlg, k), Qt::LeftButton);
    QCOMPARE(line->text(), QStringLiteral("10009"));
    // With the cursor at the end the key takes the last digit, so 10009 becomes 1000.
    QTest::mouseClick(child<QPushButton>(dlg, "NumDel"), Qt::LeftButton);
    QCOMPARE(line->text(), QStringLiteral("1000"));
    // The keys leave the focus in the line, where a scanner goes on typing.
    QVERIFY(line->hasFocus());
    // Ten digits leave room for one more, so of the two zeros only the first goes in: 12345678900.
    // The key is neither refused as a whole nor allowed to make twelve.
    line->setText(QStringLiteral("1234567890"));
    QTest::mouseClick(child<QPushButton>(dlg, "Num00"), Qt::LeftButton);
    QCOMPARE(line->text(), QStringLiteral("12345678900"));
    line->setCursorPosition(2);
    line->setText(QStringLiteral("15"));
    // setText() leaves the cursor at the end, so it has to be moved after the text is set. Between
    // the 1 and the 5 the key gives 135; a key that always appended would give 153.
    line->setCursorPosition(1);
    QTest::mouseClick(child<QPushButton>(dlg, "Num3"), Qt::LeftButton);
    QCOMPARE(line->text(), QStringLiteral("135"));
}

void TestCoupon::codeRefused_data()
{
    // Every row ends with an empty line and the dialog still open. The column asked parts the
    // refusals the dialog makes by itself from those that need the back office.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("override"); // 0 none, 1 refused, 2 no state, 3 state 1.5, 4 no reply
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("lineAfter");

    // Used where the test sets the reply itself. It only has to pass the eleven-digit check, so
    // that the request is sent.
    const QString stop = QStringLiteral("10000000003");
    QTest::newRow("empty") << "" << 0 << "请输入活动券码" << false << "";
    // One digit short is refused before any request goes out, and the line is emptied here too.
    QTest::newRow("ten digits") << "1000000000" << 0 << "格式有误，活动券码由11位数字组成" << false
                                << "";
    // From here to the row for an activity not on the bill, nothing is overridden: the local back
    // office answers for these codes from its own data.
    QTest::newRow("expired") << "10000000004" << 0 << "该活动券已过期，请检查" << true << "";
    QTest::newRow("disabled") << "10000000005" << 0 << "该活动券已停用，请检查" << true << "";
    QTest::newRow("used") << "10000000006" << 0 << "该活动券已被使用，请检查" << true << "";
    QTest::newRow("unknown") << "19999999999" << 0 << "查无此活动券" << true << "";
    QTest::newRow("not started") << "10000000007" << 0 << "活动尚未开始" << true << "";
    QTest::newRow("activity deleted") << "10000000008" << 0 << "活动已被删除" << true << "";
    QTest::newRow("activity not on the bill")
        << "10000000009" << 0 << "所购商品未参加该活动或未达到使用条件" << true << "";
    // The text of this row is put into the reply and must come back in the alert unchanged.
    QTest::newRow("refused query") << stop << 1 << "活动券服务暂停" << true << "";
    // The reply succeeds and carries an empty message, so the expected text has to come from the
    // dialog.
    QTest::newRow("state missing") << stop << 2 << "活动券查询失败，请重试" << true << "";
    // A state of 1.5 must not be rounded or cut to a whole one. The reply brings a message, which
    // is shown, unlike in the row above.
    QTest::newRow("state not whole") << stop << 3 << "状态有误" << true << "";
}

void TestCoupon::codeRefused()
{
    QFETCH(QString, code);
    QFETCH(int, override);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    QFETCH(QString, lineAfter);
    // Nothing is wrong with this coupon but the state: its activity is on the bill and its code is
    // the typed one. The two overrides that use it can therefore be refused for their state alone.
    const QJsonObject usableData{{QStringLiteral("ActivityId"), kNuts},
                                 {QStringLiteral("CouponCode"), code},
                                 {QStringLiteral("Id"), QStringLiteral("X1")}};
    // The data is filled in although the query failed, so the row shows that IsSuccess decides and
    // that Data is not read as a coupon.
    if (override == 1) {
        fx->office().setReply(QStringLiteral("Coupon/TicketQuery"),
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), message},
                                          {QStringLiteral("Data"),
                                           QJsonObject{{QStringLiteral("CouponState"), 0},
                                                       {QStringLiteral("ActivityId"), kNuts}}}});
    } else if (override == 2) {
        // CouponState is left out on purpose. QJsonValue::toInt() gives 0 for a missing value, so
        // the dialog has to tell "missing" from 0.
        fx->office().setReply(QStringLiteral("Coupon/TicketQuery"),
                              QJsonObject{{QStringLiteral("IsSuccess"), true},
                                          {QStringLiteral("Message"), QString()},
                                          {QStringLiteral("Data"), usableData}});
    } else if (override == 3) {
        QJsonObject d = usableData;
        // toInt() falls back to its default for 1.5 as well, so a plain conversion would pass the
        // broken state off as an ordinary number.
        d.insert(QStringLiteral("CouponState"), 1.5);
        fx->office().setReply(QStringLiteral("Coupon/TicketQuery"),
                              QJsonObject{{QStringLiteral("IsSuccess"), true},
                                          {QStringLiteral("Message"), message},
                                          {QStringLiteral("Data"), d}});
    }
    // The bill holds the nuts only (HD0306).
    coupon *dlg = open({kNuts}, QString());
    // A refusal must leave the dialog open; the QPointer turns null if it deletes itself, where
    // the raw pointer would dangle.
    QPointer<coupon> alive(dlg);
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    typeCode(dlg, code);
    QTRY_VERIFY(prompter->saw(message));
    // The wait above only proves that the message came. This also proves that it was the only
    // alert.
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList{message});
    QCOMPARE(queries(), asked ? 1 : 0);
    QVERIFY(alive);
    QCOMPARE(dlg->cards().size(), 0);
    QCOMPARE(changes.size(), 0);
    // The line is empty and has the focus again, so the next code can be typed or scanned without
    // touching the screen.
    QCOMPARE(codeLine(dlg)->text(), lineAfter);
    QVERIFY(codeLine(dlg)->hasFocus());
    QCOMPARE(dlg->page(), 1);
}

void TestCoupon::codeQueryWithoutAnAnswer()
{
    // The code is one that usableCodeAddsAChosenCard() accepts, so the missing answer is the only
    // reason for it to fail.
    fx->office().setRefusal(QStringLiteral("Coupon/TicketQuery"));
    coupon *dlg = open({kOreo}, QString());
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    typeCode(dlg, QStringLiteral("30000000001"));
    // The layer's own error text; the coupon is not taken for a usable one.
    QTRY_COMPARE(prompter->texts(Prompter::Alert).size(), 1);
    QVERIFY(!prompter->texts(Prompter::Alert).first().isEmpty());
    // The banner is what announces a coupon in force, so none may appear when no answer came.
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
    QCOMPARE(dlg->cards().size(), 0);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(dlg->page(), 1);
}

void TestCoupon::usableCodeAddsAChosenCard()
{
    coupon *dlg = open({kNuts, kOreo}, QString());
    // Set before the code is typed, because the dialog closes and deletes itself once the coupon
    // is accepted.
    QPointer<coupon> alive(dlg);
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    QSignalSpy closed(dlg, &coupon::signal_close);
    typeCode(dlg, QStringLiteral("30000000001"));
    // The close comes last, so once it is seen the report, the banner and the stored list can be
    // checked without further waiting.
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changesOf(changes), QStringList{change(kOreo, 1)});
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("活动券已生效")});
    QCOMPARE(prompter->last().severity, 1);
    // The request must carry the typed code along with the contact and SOBId of the current login.
    const QJsonObject request = fx->office().lastRequest(QStringLiteral("Coupon/TicketQuery")).json;
    QCOMPARE(request.value(QStringLiteral("CouponNo")).toString(), QStringLiteral("30000000001"));
    QCOMPARE(request.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(request.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);

    QCOMPARE(billCoupons.size(), 1);
    const QJsonObject e = billCoupons.first();
    // CP0013 comes from the back office's reply. The dialog opened with an empty bill, so nothing
    // else could have supplied it.
    QCOMPARE(e.value(QStringLiteral("CouponId")).toString(), QStringLiteral("CP0013"));
    QCOMPARE(e.value(QStringLiteral("ActivityId")).toString(), kOreo);
    QCOMPARE(e.value(QStringLiteral("ActivityName")).toString(), QStringLiteral("奥利奥凭券七折"));
    QCOMPARE(e.value(QStringLiteral("ActivityType")).toString(), QStringLiteral("3"));
    QCOMPARE(e.value(QStringLiteral("EndDate")).toString(), QStringLiteral("2099-12-31"));
    // FromWay 1 marks a coupon that came in by its code, and such a coupon carries no member; 2
    // marks one matched for a member.
    QCOMPARE(e.value(QStringLiteral("FromWay")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("ClientId")).toString(), QString());
    QCOMPARE(e.value(QStringLiteral("NO")).toInt(), 0);
    QCOMPARE(e.value(QStringLiteral("chose")), QJsonValue(true));
    // The deletion may come a turn of the event loop after the close signal, so it is waited for.
    QTRY_VERIFY(!alive);
}

void TestCoupon::secondCouponOfAChosenActivity()
{
    // Another coupon of the same activity is already chosen. The typed code is not in the list, so
    // its activity is learnt from the back office and the refusal has to be waited for.
    billCoupons = {entry(QStringLiteral("10000000003"), kOreo, 1, QString(), true)};
    coupon *dlg = open({kOreo}, QString());
    QCOMPARE(dlg->page(), 1);
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    typeCode(dlg, QStringLiteral("30000000001"));
    QTRY_VERIFY(
        prompter->saw(QStringLiteral("您已录入相同活动的活动券，同一活动活动券只可使用一张")));
    // The card already there stays and the refused one is not added, not even unchosen.
    QCOMPARE(dlg->cards().size(), 1);
    QCOMPARE(changes.size(), 0);
    QVERIFY(codeLine(dlg)->hasFocus());
}

void TestCoupon::codeOfAChosenCouponClosesWithoutQuery()
{
    billCoupons = {entry(QStringLiteral("10000000003"), kOreo, 1, QString(), true)};
    coupon *dlg = open({kOreo}, QString());
    QSignalSpy closed(dlg, &coupon::signal_close);
    typeCode(dlg, QStringLiteral("10000000003"));
    // Checked without waiting: the code is found among the chosen coupons, so the dialog closes
    // within the click itself. The stored list must come out as it went in.
    QCOMPARE(closed.size(), 1);
    QCOMPARE(queries(), 0);
    QCOMPARE(storedChoices(), QStringList{QStringLiteral("10000000003:1")});
}

void TestCoupon::codeOfAListedMemberCoupon()
{
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    // The match has to be complete before the code is typed; the test is about a coupon that is
    // already a card, though not a chosen one.
    QTRY_COMPARE(dlg->cards().size(), 3);
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    QSignalSpy closed(dlg, &coupon::signal_close);
    // With a member the dialog opens on the list, so the code page has to be called up first.
    QTest::mouseClick(child<QPushButton>(dlg, "choseCode"), Qt::LeftButton);
    QCOMPARE(dlg->page(), 1);
    typeCode(dlg, QStringLiteral("10000000010"));
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changesOf(changes), QStringList{change(kNuts, 1)});
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("活动券已生效")});
    const QJsonObject e = storedEntry(QStringLiteral("10000000010"));
    // The coupon was matched for the member with FromWay 2. Giving its code turns that into 1 on
    // the same entry instead of adding a second one.
    QCOMPARE(e.value(QStringLiteral("FromWay")).toInt(), 1);
    QCOMPARE(e.value(QStringLiteral("chose")), QJsonValue(true));
    QCOMPARE(storedChoices(),
             (QStringList{QStringLiteral("10000000012:0"), QStringLiteral("10000000011:0"),
                          QStringLiteral("10000000010:1")}));
}

void TestCoupon::codeChoiceLeavesTheOtherCardsAsSaved()
{
    // Saved: the nuts coupon ...10 in use; ...11 and the Oreo coupon ...12 listed.
    billCoupons = {entry(QStringLiteral("10000000012"), kOreo, 2, QStringLiteral("C0002"), false),
                   entry(QStringLiteral("10000000011"), kNuts, 2, QStringLiteral("C0002"), false),
                   entry(QStringLiteral("10000000010"), kNuts, 2, QStringLiteral("C0002"), true),
                   entry(QStringLiteral("10000000099"), kOther, 2, QStringLiteral("C0002"), true)};
    // Each activity of the bill already has a saved coupon, so the cards come from the bill and
    // are there at once. Greatest code first puts 10000000099 at 0 and 10000000012 at 1.
    coupon *dlg = open({kNuts, kOreo, kOther}, QStringLiteral("C0002"));
    QCOMPARE(dlg->page(), 2);
    QCOMPARE(dlg->cards().size(), 4);
    // Clicked on the list, never confirmed: the Oreo coupon on, the other activity off.
    Ticket *oreo = dlg->cards().at(1);
    QCOMPARE(oreo->couponCode, QStringLiteral("10000000012"));
    QTest::mouseClick(useButton(oreo), Qt::LeftButton);
    QVERIFY(oreo->chose);
    Ticket *other = dlg->cards().at(0);
    QCOMPARE(other->couponCode, QStringLiteral("10000000099"));
    QTest::mouseClick(useButton(other), Qt::LeftButton);
    QVERIFY(!other->chose);

    // The code of the nuts coupon not in use takes the choice from its sibling.
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    QTest::mouseClick(child<QPushButton>(dlg, "choseCode"), Qt::LeftButton);
    typeCode(dlg, QStringLiteral("10000000011"));
    QTRY_COMPARE(changes.size(), 1);
    // A single binding is reported although coupon ...10 lost the choice: the nuts activity was
    // bound before and still is, only through another coupon, so nothing is unbound.
    QCOMPARE(changesOf(changes), QStringList{change(kNuts, 1)});
    // Only the nuts choice moved; the unconfirmed clicks are not stored.
    QCOMPARE(storedChoices(),
             (QStringList{QStringLiteral("10000000099:1"), QStringLiteral("10000000012:0"),
                          QStringLiteral("10000000011:1"), QStringLiteral("10000000010:0")}));
}

// ---------------------------------------------------------------- the list page

void TestCoupon::memberCouponsMatchedGreatestFirst()
{
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    // The member decides the page, not the result of the match: the list page is up before any
    // coupon has arrived.
    QCOMPARE(dlg->page(), 2);
    QTRY_COMPARE(dlg->cards().size(), 3);
    QCOMPARE(codesOf(dlg),
             (QStringList{QStringLiteral("10000000012"), QStringLiteral("10000000011"),
                          QStringLiteral("10000000010")}));
    const QJsonObject request = fx->office().lastRequest(QStringLiteral("Coupon/TicketMate")).json;
    // The request names the member, and the activities follow in the order in which the dialog was
    // given them, each in an object of its own.
    QCOMPARE(request.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0002"));
    QCOMPARE(request.value(QStringLiteral("ActivityIdList")).toArray(),
             (QJsonArray{QJsonObject{{QStringLiteral("ActivityId"), kNuts}},
                         QJsonObject{{QStringLiteral("ActivityId"), kOreo}}}));
    for (int i = 0; i < 3; ++i) {
        const Ticket *t = dlg->cards().at(i);
        // A card's index is its place after sorting, counted from 0. The card sends it with its
        // click, so it has to stay in step with the list.
        QCOMPARE(t->index, i);
        QCOMPARE(t->fromWay, 2);
        QCOMPARE(t->clientId, QStringLiteral("C0002"));
        QVERIFY(!t->chose);
        // The const_cast is only there because textOf() takes a non-const widget; the card is not
        // changed.
        QCOMPARE(textOf(const_cast<Ticket *>(t), "choseTicket"), QStringLiteral("使用"));
    }
    QCOMPARE(dlg->cards().first()->endDate, QStringLiteral("2099-06-30"));
    QVERIFY(!child<QWidget>(dlg, "Tips")->isVisible());
    QVERIFY(!child<QScrollBar>(dlg, "ScrollBar")->isVisible());
}

void TestCoupon::orderIsByNumericCode()
{
    // The first code is 1234567890 as a number, and the only one of the three that fits in 32
    // bits. Read with a 32-bit conversion, the other two would fail and sort below it, which is
    // the reverse of the expected order.
    billCoupons = {entry(QStringLiteral("01234567890"), kNuts, 2, QStringLiteral("C0002"), false),
                   entry(QStringLiteral("91234567890"), kNuts, 2, QStringLiteral("C0002"), false),
                   entry(QStringLiteral("10000000000"), kOreo, 1, QString(), true)};
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    QCOMPARE(dlg->page(), 2);
    QCOMPARE(codesOf(dlg),
             (QStringList{QStringLiteral("91234567890"), QStringLiteral("10000000000"),
                          QStringLiteral("01234567890")}));
    // Nothing new on the bill: nothing is asked.
    QCOMPARE(fx->office().requests(QStringLiteral("Coupon/TicketMate")).size(), 0);
}

void TestCoupon::scrollingWithManyCards_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("bar");
    // The step shrinks as the list grows, from 16 to 12, and is 5 for both 11 and 20 cards.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("yAfterANotch"); // step / 99 of (350 - 125 x cards), truncated
    QTest::newRow("3") << 3 << false << 16 << 0;
    // Four cards are 500 high, so the full travel is 350 - 500 = -150. A notch of 12 out of 99
    // gives -18.18, cut to -18.
    QTest::newRow("4") << 4 << true << 12 << -18;
    // Here 350 - 1375 = -1025, and 5 / 99 of that is -51.77. Rounding instead of cutting would
    // give -52.
    QTest::newRow("11") << 11 << true << 5 << -51;
    // Here 350 - 2500 = -2150, and 5 / 99 of that is -108.58, cut to -108.
    QTest::newRow("20") << 20 << true << 5 << -108;
}

void TestCoupon::scrollingWithManyCards()
{
    QFETCH(int, cards);
    QFETCH(bool, bar);
    QFETCH(int, step);
    QFETCH(int, yAfterANotch);
    billCoupons = memberCards(cards, QStringLiteral("C0002"));
    coupon *dlg = open({kNuts}, QStringLiteral("C0002"));
    // The cards are saved and belong to the same member, so they are there without waiting for a
    // match.
    QCOMPARE(dlg->cards().size(), cards);
    auto *scroll = child<QScrollBar>(dlg, "ScrollBar");
    auto *list = child<QWidget>(dlg, "CouponList");
    QCOMPARE(scroll->isVisible(), bar);
    // The bar runs from 0 to 99 whatever the number of cards. The list's position is worked out
    // from that share of the travel, not from pixels.
    QCOMPARE(scroll->maximum(), 99);
    QCOMPARE(dlg->scrollStep(), step);
    QCOMPARE(list->size(), QSize(320, 125 * cards));

    // A notch toward the user moves down by a step, the other way back up. (A wheel turn
    // over the list reaches the dialog; an event sent by hand is not passed up.)
    QWidget *over = dlg;
    const QPoint middle = child<QWidget>(dlg, "ListContainer")->mapTo(dlg, QPoint(100, 100));
    // An angle delta of 120 is one notch of a usual wheel, and a negative y turns toward the user.
    QWheelEvent down(middle, over->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &down);
    // Without a bar the wheel must do nothing, so the value stays 0 although a step of 16 is
    // reported.
    QCOMPARE(scroll->value(), bar ? step : 0);
    QCOMPARE(list->y(), yAfterANotch);
    QWheelEvent up(middle, over->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    // The first notch brings the list back to the top. The second would go past it and must be
    // held at 0.
    QApplication::sendEvent(over, &up);
    QApplication::sendEvent(over, &up);
    QCOMPARE(scroll->value(), 0);
    QCOMPARE(list->y(), 0);
    if (cards == 4) {
        // At the end of the bar the list stands at the full travel, 350 - 4 x 125 = -150, with
        // nothing lost to the cutting.
        scroll->setValue(99);
        QCOMPARE(list->y(), -150);
        // The last card's foot stands 350 below the top of the viewport.
        QCOMPARE(list->geometry().bottom() + 1, 350);
    }
    // The code page takes no wheel.
    QTest::mouseClick(child<QPushButton>(dlg, "choseCode"), Qt::LeftButton);
    // The value is taken after the page change. In the rows with 11 and 20 cards the bar stands at
    // 0 here, so a notch that got through would move it.
    const int before = scroll->value();
    QApplication::sendEvent(dlg, &down);
    QCOMPARE(scroll->value(), before);
}

void TestCoupon::emptyListShowsTheTips()
{
    // A member without coupons for the bill.
    coupon *dlg = open({kNuts}, QStringLiteral("C0005"));
    // The request is waited for first, so the notice is known to belong to a match that was really
    // asked for.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Coupon/TicketMate")).size(), 1);
    QTRY_VERIFY(child<QWidget>(dlg, "Tips")->isVisible());
    QCOMPARE(dlg->page(), 2);
    QVERIFY(!child<QScrollBar>(dlg, "ScrollBar")->isVisible());
    // The two pages take turns: an empty list stays on the list page and does not fall back to the
    // code page.
    QVERIFY(child<QWidget>(dlg, "TicketUI")->isVisible());
    QVERIFY(!child<QWidget>(dlg, "CodeUI")->isVisible());
}

void TestCoupon::failedMatchIsNotAnEmptyList_data()
{
    QTest::addColumn<int>("how"); // 0 no answer, 1 not JSON, 2 refused with a message
    QTest::newRow("no answer") << 0;
    QTest::newRow("not json") << 1;
    QTest::newRow("refused") << 2;
}

void TestCoupon::failedMatchIsNotAnEmptyList()
{
    // The member has coupons: a match that failed must not read as "none".
    QFETCH(int, how);
    const QString mate = QStringLiteral("Coupon/TicketMate");
    // Three different failures that must end alike: one alert, no cards, and the list page still
    // open.
    if (how == 0)
        fx->office().setRefusal(mate);
    else if (how == 1)
        fx->office().setGarbage(mate);
    else
        fx->office().setReply(
            mate, QJsonObject{{QStringLiteral("IsSuccess"), false},
                              {QStringLiteral("Message"), QStringLiteral("会员不存在")}});
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    QTRY_COMPARE(prompter->texts(Prompter::Alert).size(), 1);
    const QString text = prompter->texts(Prompter::Alert).first();
    // The opening words are the dialog's own and the same for all three cases; what follows
    // depends on the failure.
    QVERIFY2(text.startsWith(QStringLiteral("会员活动券查询失败")), qPrintable(text));
    // When the back office gave a reason, it has to reach the cashier inside the same alert.
    if (how == 2)
        QVERIFY2(text.contains(QStringLiteral("会员不存在")), qPrintable(text));
    QCOMPARE(dlg->cards().size(), 0);
    QCOMPARE(dlg->page(), 2);
}

void TestCoupon::keysAndWaysOut()
{
    // Each dialog below opens from what the one before it stored on closing, so these two cards
    // carry through the blocks with a member.
    billCoupons = memberCards(2, QStringLiteral("C0002"));
    // Return on the list page does nothing; Escape closes.
    {
        coupon *dlg = open({kNuts}, QStringLiteral("C0002"));
        QSignalSpy closed(dlg, &coupon::signal_close);
        QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
        // Neither a close nor a report may follow: on this page the choice is confirmed by the
        // Mconfirm button, not by Return.
        QTest::keyClick(child<QWidget>(dlg, "TicketUI"), Qt::Key_Return);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(changes.size(), 0);
        QTest::keyClick(child<QWidget>(dlg, "TicketUI"), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
    }
    // The close button; a press outside the panel; not a press on it.
    {
        coupon *dlg = open({kNuts}, QStringLiteral("C0002"));
        QSignalSpy closed(dlg, &coupon::signal_close);
        // The point (200, 300) lies inside the panel of 380 x 540, on the panel itself.
        QTest::mouseClick(child<QWidget>(dlg, "panel"), Qt::LeftButton, Qt::NoModifier,
                          QPoint(200, 300));
        QCOMPARE(closed.size(), 0);
        // The panel begins at (322, 114) in this window, so (5, 5) is well outside it.
        QTest::mouseClick(child<QWidget>(dlg, "BG"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(closed.size(), 1);
    }
    {
        coupon *dlg = open({kNuts}, QStringLiteral("C0002"));
        QSignalSpy closed(dlg, &coupon::signal_close);
        QTest::mouseClick(child<QPushButton>(dlg, "couponclose"), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
    }
    // Return typed in the code line confirms the code there.
    {
        // Without a member the unchosen cards of C0002 are not taken over, and the code page comes
        // up.
        coupon *dlg = open({kNuts}, QString());
        QCOMPARE(dlg->page(), 1);
        codeLine(dlg)->setFocus();
        // With the line empty, the alert for an empty code proves that Return took the same way as
        // the confirm key.
        QTest::keyClick(codeLine(dlg), Qt::Key_Return);
        QCOMPARE(prompter->texts(Prompter::Alert), QStringList{QStringLiteral("请输入活动券码")});
        QSignalSpy closed(dlg, &coupon::signal_close);
        QTest::keyClick(codeLine(dlg), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
    }
}

void TestCoupon::choosingASecondCouponOfAnActivity()
{
    billCoupons = memberCards(2, QStringLiteral("C0002"));
    coupon *dlg = open({kNuts}, QStringLiteral("C0002"));
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    // The pointers are taken once and used after both clicks, which relies on a click neither
    // rebuilding nor reordering the cards.
    Ticket *first = dlg->cards().at(0);
    Ticket *second = dlg->cards().at(1);
    QTest::mouseClick(useButton(first), Qt::LeftButton);
    QTest::mouseClick(useButton(second), Qt::LeftButton);
    // Choosing the second card takes the choice from the first, as an activity can have one chosen
    // coupon at most.
    QVERIFY(!first->chose);
    QVERIFY(second->chose);
    QCOMPARE(textOf(first, "choseTicket"), QStringLiteral("使用"));
    QCOMPARE(textOf(second, "choseTicket"), QStringLiteral("已选定"));
    // Clicks only change the cards. The checkout hears nothing until the choice is confirmed.
    QCOMPARE(changes.size(), 0);
    QTest::mouseClick(child<QPushButton>(dlg, "Mconfirm"), Qt::LeftButton);
    QCOMPARE(changes.size(), 1);
    // The first card was chosen for a moment but never saved, so its loss is no unbinding: the
    // report compares with the saved state, not with the clicks.
    QCOMPARE(changesOf(changes), QStringList{change(kNuts, 1)});
    QCOMPARE(storedChoices(),
             (QStringList{QStringLiteral("40000000001:0"), QStringLiteral("40000000000:1")}));
}

void TestCoupon::confirmingReportsChanges()
{
    // Nothing changed: an empty report and no banner.
    billCoupons = {entry(QStringLiteral("10000000011"), kNuts, 2, QStringLiteral("C0002"), true),
                   entry(QStringLiteral("10000000012"), kOreo, 2, QStringLiteral("C0002"), false)};
    {
        coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
        QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
        QTest::mouseClick(child<QPushButton>(dlg, "Mconfirm"), Qt::LeftButton);
        // The signal is sent even when nothing changed, with an empty list, so each confirmation
        // gives exactly one report.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changesOf(changes), QStringList());
        QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
    }
    // One dropped, one of another activity added: the drop comes first.
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    QSignalSpy changes(dlg, &coupon::signal_coupon2checkout);
    QCOMPARE(codesOf(dlg),
             (QStringList{QStringLiteral("10000000012"), QStringLiteral("10000000011")}));
    // The card at 1 is the saved nuts coupon, which this click drops; the card at 0 is the Oreo
    // coupon, which the next click adds.
    QTest::mouseClick(useButton(dlg->cards().at(1)), Qt::LeftButton);
    QTest::mouseClick(useButton(dlg->cards().at(0)), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dlg, "Mconfirm"), Qt::LeftButton);
    QCOMPARE(changes.size(), 1);
    // The activities differ, so both a drop and an addition are reported. This differs from a
    // change within one activity, where the binding alone is sent.
    QCOMPARE(changesOf(changes), (QStringList{change(kNuts, 2), change(kOreo, 1)}));
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("活动券已生效")});
    QCOMPARE(storedChoices(),
             (QStringList{QStringLiteral("10000000012:1"), QStringLiteral("10000000011:0")}));
}

void TestCoupon::closingWithoutConfirmKeepsSavedChoices()
{
    billCoupons = {entry(QStringLiteral("10000000011"), kNuts, 2, QStringLiteral("C0002"), true),
                   entry(QStringLiteral("10000000012"), kOreo, 2, QStringLiteral("C0002"), false)};
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    // The two clicks swap the choices on screen, Oreo on and nuts off, and Escape must throw both
    // away.
    QTest::mouseClick(useButton(dlg->cards().at(0)), Qt::LeftButton);
    QTest::mouseClick(useButton(dlg->cards().at(1)), Qt::LeftButton);
    QTest::keyClick(child<QWidget>(dlg, "TicketUI"), Qt::Key_Escape);
    QCOMPARE(storedChoices(),
             (QStringList{QStringLiteral("10000000012:0"), QStringLiteral("10000000011:1")}));
    // Both entries went in with NO 0. The second one coming back as 1 shows that the dialog
    // numbers the entries by their place in its list.
    QCOMPARE(billCoupons.at(1).value(QStringLiteral("NO")).toInt(), 1);
}

// ---------------------------------------------------------------- reopening

void TestCoupon::reopenAfterALineLeft()
{
    billCoupons = {entry(QStringLiteral("10000000011"), kNuts, 2, QStringLiteral("C0002"), true),
                   entry(QStringLiteral("10000000012"), kOreo, 2, QStringLiteral("C0002"), false)};
    // The nuts activity is no longer on the bill, so its coupon is left out although it was the
    // chosen one.
    coupon *dlg = open({kOreo}, QStringLiteral("C0002"));
    QCOMPARE(codesOf(dlg), QStringList{QStringLiteral("10000000012")});
    QTest::keyClick(child<QWidget>(dlg, "TicketUI"), Qt::Key_Escape);
    // Closing without confirming still stores the list, and it now lacks the dropped coupon.
    QCOMPARE(storedChoices(), QStringList{QStringLiteral("10000000012:0")});
}

void TestCoupon::reopenWithoutTheMember()
{
    // The three entries cover the cases: a member's coupon in use, one merely listed, and one
    // given by code. Only the two chosen ones outlast the member; the listed one goes.
    billCoupons = {entry(QStringLiteral("10000000011"), kNuts, 2, QStringLiteral("C0002"), true),
                   entry(QStringLiteral("10000000010"), kNuts, 2, QStringLiteral("C0002"), false),
                   entry(QStringLiteral("30000000001"), kOreo, 1, QString(), true)};
    // The Oreo line came meanwhile too: without a member nothing is matched.
    coupon *dlg = open({kNuts, kOreo, kOther}, QString());
    QCOMPARE(dlg->page(), 1);
    QVERIFY(child<QWidget>(dlg, "CodeUI")->isVisible());
    QCOMPARE(codesOf(dlg),
             (QStringList{QStringLiteral("30000000001"), QStringLiteral("10000000011")}));
    // The coupon matched for C0002 stays in use but loses its member, so all cards now look like
    // those of a bill without one.
    for (const Ticket *t : dlg->cards())
        QCOMPARE(t->clientId, QString());
    // That no request comes cannot be waited for with a QTRY macro, so a late one gets a short
    // while to show itself before the count.
    QTest::qWait(50);
    QCOMPARE(fx->office().requests(QStringLiteral("Coupon/TicketMate")).size(), 0);
    QCOMPARE(dlg->page(), 1);
}

void TestCoupon::reopenWithAnotherMember()
{
    // Of the former member's coupons only the chosen one stays; 10000000001 was merely listed and
    // goes.
    billCoupons = {entry(QStringLiteral("10000000001"), kOreo, 2, QStringLiteral("C0001"), false),
                   entry(QStringLiteral("10000000002"), kOreo, 2, QStringLiteral("C0001"), true)};
    coupon *dlg = open({kNuts, kOreo}, QStringLiteral("C0002"));
    // Three cards are matched for C0002 and one is left from C0001, which makes four.
    QTRY_COMPARE(dlg->cards().size(), 4);
    QCOMPARE(dlg->page(), 2);
    QCOMPARE(codesOf(dlg),
             (QStringList{QStringLiteral("10000000012"), QStringLiteral("10000000011"),
                          QStringLiteral("10000000010"), QStringLiteral("10000000002")}));
    // The chosen coupon keeps its own member.
    QCOMPARE(dlg->cards().last()->clientId, QStringLiteral("C0001"));
    QVERIFY(dlg->cards().last()->chose);
    // Both activities are asked for, although a coupon of the Oreo activity is already on the
    // bill: that one belongs to another member and says nothing about what C0002 holds.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Coupon/TicketMate"))
                 .json.value(QStringLiteral("ActivityIdList"))
                 .toArray()
                 .size(),
             2);
}

// ---------------------------------------------------------------- the card

void TestCoupon::cardKeepsItsData()
{
    ChosenCoupon data;
    data.activityId = kNuts;
    data.couponCode = QStringLiteral("10000000010");
    data.activityName = QStringLiteral("每日坚果凭券八折");
    // The time is there to be cut off; the card keeps only the date.
    data.endDate = QStringLiteral("2099-12-31 23:59:59");
    data.couponId = QStringLiteral("CP0010");
    data.fromWay = 1;
    data.clientId = QStringLiteral("C0002");
    Ticket byCode(data);
    // A coupon that came by its code has no member, so the card empties the clientId it was given.
    // The same data with fromWay 2 keeps it, as the second half shows.
    QCOMPARE(byCode.clientId, QString());
    QCOMPARE(byCode.endDate, QStringLiteral("2099-12-31"));
    QCOMPARE(byCode.couponCode, QStringLiteral("10000000010"));
    QCOMPARE(byCode.activityName, QStringLiteral("每日坚果凭券八折"));
    QVERIFY(!byCode.chose);
    QVERIFY(!byCode.savedChose);
    // The detail is not shown until asked for.
    const QTextBrowser *box = byCode.findChild<QTextBrowser *>(QStringLiteral("TestShow"));
    QVERIFY(!box || box->isHidden());

    ChosenCoupon matched = data;
    matched.fromWay = 2;
    matched.chosen = true;
    Ticket forMember(matched);
    QCOMPARE(forMember.clientId, QStringLiteral("C0002"));
    QVERIFY(forMember.chose);
    QCOMPARE(textOf(&forMember, "choseTicket"), QStringLiteral("已选定"));
    // The detail follows the card's place, shown or not.
    forMember.setIndex(7);
    QVERIFY(forMember.detail().contains(QStringLiteral("NO:7")));
    forMember.showDetail(true);
    auto *shown = child<QTextBrowser>(&forMember, "TestShow");
    QVERIFY(!shown->isHidden());
    QVERIFY(shown->toPlainText().contains(QStringLiteral("NO:7")));
    QVERIFY(shown->toPlainText().contains(QStringLiteral("ClientId:C0002")));
    // The box is open now, and a new place has to change the text already on screen.
    forMember.setIndex(8);
    QVERIFY(shown->toPlainText().contains(QStringLiteral("NO:8")));
    forMember.showDetail(false);
    QVERIFY(shown->isHidden());
}

void TestCoupon::cardNameThatReadsAsMarkup()
{
    // The card paints plain names itself; a name a label would read as markup keeps a
    // label that shows it as before.
    const auto named = [](const QString &name) {
        ChosenCoupon c;
        c.activityName = name;
        return c;
    };
    // Angle brackets alone are not markup: "7折" names no HTML element, while the b in the next
    // name does.
    Ticket plain(named(QStringLiteral("奥利奥 <7折>")));
    QVERIFY(!plain.findChild<QLabel *>(QStringLiteral("DisName")));
    Ticket marked(named(QStringLiteral("<b>坚果</b>八折")));
    // The label hands back the raw text, tags included; they only vanish in how it is drawn.
    QCOMPARE(textOf(&marked, "DisName"), QStringLiteral("<b>坚果</b>八折"));
    QCOMPARE(child<QLabel>(&marked, "DisName")->geometry(), QRect(90, 30, 221, 41));
}

void TestCoupon::cardClickedTwice()
{
    ChosenCoupon matched;
    matched.couponCode = QStringLiteral("10000000010");
    matched.fromWay = 2;
    Ticket card(matched);
    card.setIndex(3);
    card.show();
    QSignalSpy clicked(&card, &Ticket::signal_clicked);
    // The card turns its own choice over with each click. Taking the choice from another card of
    // the activity is the dialog's part, so a single card can go on and off freely.
    QTest::mouseClick(useButton(&card), Qt::LeftButton);
    QVERIFY(card.chose);
    QCOMPARE(textOf(&card, "choseTicket"), QStringLiteral("已选定"));
    QTest::mouseClick(useButton(&card), Qt::LeftButton);
    QCOMPARE(clicked.size(), 2);
    // Both signals carry the place set above, whether the click turned the choice on or off.
    QCOMPARE(clicked.at(0).first().toInt(), 3);
    QCOMPARE(clicked.at(1).first().toInt(), 3);
    QVERIFY(!card.chose);
    QCOMPARE(textOf(&card, "choseTicket"), QStringLiteral("使用"));
}

// ---------------------------------------------------------------- look

void TestCoupon::lookOfThePages()
{
    // Pictures are saved only when SHOTS_DIR is set. The checks run either way and do not depend
    // on it.
    const QString shots = qEnvironmentVariable("SHOTS_DIR");
    coupon *dlg = open({kNuts}, QString());
    auto *panel = child<QWidget>(dlg, "panel");
    QCOMPARE(dlg->size(), host->size());
    // The panel is centred in the host: (1024 - 380) / 2 = 322 from the left and (768 - 540) / 2 =
    // 114 from the top.
    QCOMPARE(panel->geometry(), QRect((1024 - 380) / 2, (768 - 540) / 2, 380, 540));
    QVERIFY(child<QPushButton>(dlg, "choseCode")->styleSheet().contains(QLatin1String("#429eff")));
    QVERIFY(child<QWidget>(dlg, "NumDel")
                ->styleSheet()
                .contains(QLatin1String(":/images/resource/images/checkout/delete.png")));
    QCOMPARE(textOf(dlg, "NumConfirm"), QStringLiteral("确\n认"));
    codeLine(dlg)->setText(QStringLiteral("3000000"));
    if (!shots.isEmpty())
        dlg->grab().save(shots + QStringLiteral("/coupon_code.png"));
    // The first dialog is closed before the next one opens over the same host. dlg is then pointed
    // at the new one, as the old one may be gone.
    QTest::keyClick(codeLine(dlg), Qt::Key_Escape);

    // Four is the smallest number of cards in the scrolling rows that brings up the bar.
    billCoupons = memberCards(4, QStringLiteral("C0002"));
    // Entry 1 is coupon 40000000001. With the greatest code first it becomes the third of the four
    // cards, so the picture shows a chosen card among unchosen ones.
    billCoupons[1].insert(QStringLiteral("chose"), true);
    dlg = open({kNuts}, QStringLiteral("C0002"));
    QVERIFY(child<QWidget>(dlg, "ScrollBar")->isVisible());
    QVERIFY(dlg->cards().first()->styleSheet().contains(QLatin1String("background:none")));
    if (!shots.isEmpty())
        dlg->grab().save(shots + QStringLiteral("/coupon_cards.png"));
    QTest::keyClick(child<QWidget>(dlg, "TicketUI"), Qt::Key_Escape);

    // Cleared after the dialog has closed, because closing writes its list back to the bill.
    billCoupons.clear();
    dlg = open({kNuts}, QStringLiteral("C0005"));
    // The notice comes only once the match has been answered, so the picture has to wait for it.
    QTRY_VERIFY(child<QWidget>(dlg, "Tips")->isVisible());
    if (!shots.isEmpty())
        dlg->grab().save(shots + QStringLiteral("/coupon_empty.png"));
}

// Provides main() with a QApplication, which the widgets need, and runs the slots of the class.
QTEST_MAIN(TestCoupon)
#include "tst_coupon.moc"
