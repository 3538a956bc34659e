// The new-member form over the sale screen, against the local back office: the default
// level, the level picker, the checks in their order, the saved member and its text
// message, the top-up question and the top-up it opens, whose display messages carry
// the new member's name and card to the sale screen.

#include "CustomerDisplayParts.h"
#include "memberwindow.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "Client/ClientPayForm.h"
#include "Client/addclient.h"
#include "Client/chooseclientrank.h"
#include "Print/print.h"
#include "Session.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace salewindow;

namespace {

// Drives the new-member form by simulated keys and clicks over a sale screen and checks it from
// outside: the requests the back office recorded, the alerts and questions the prompter recorded,
// and the messages sent by signal_launch. A test opens the form with openForm, puts a card and
// name in, and saves; the prompter answers the top-up question, by default so that the top-up form
// opens as a child of the member form, or with answer(0) so that it is declined. Closing is
// checked by polling, because the widgets go away only once the event loop runs.
const QString kAdd = QStringLiteral("ClientInfo/AddClientInfo");

} // namespace

// QObject has to come first in the list of bases, since moc takes the first base as the QObject
// one. Window stands beside it for the sale-screen fixture.
class TestNewMember : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checksInOrderThenTopUp();
    // Qt Test pairs a slot with its _data twin by name and runs it once for each row, with init
    // and cleanup around every row.
    void noQuestionOutsideStoredValue_data();
    void noQuestionOutsideStoredValue();
    void declinedQuestionCloses();
    void refusedSaveKeepsTheInput();
    void refusedTopUpKeepsBothForms();
    void savedWithoutIdOffersNoTopUp();
    void closedTopUpLeavesTheForm();
    void typingAndKeys();
    void discountWithAPoint_data();
    void discountWithAPoint();
    void placeholdersLighterThanTypedText_data();
    void placeholdersLighterThanTypedText();
    void escapeAndThePicker();
    void topUpCardOnTheCustomerDisplay();

private:
    // Gives null when the click brought up no form, so callers check the pointer before they use
    // it.
    AddClient *openForm();
    void fill(AddClient *form, const QString &card, const QString &name);
    void save(AddClient *form);
};

void TestNewMember::initTestCase()
{
    // The handler is put in once for the whole run and does nothing, so a restart asked for during
    // a test does not end the test program.
    Restart::setHandler([](const QStringList &) {});
}

void TestNewMember::init()
{
    setUp();
    logIn();
    Print::setPrinterPresent(true);
    Print::startHook = [](int, const QJsonArray &) {};
}

// Qt Test calls this after a failed test too. The hook and the edition outlive a single test, so
// resetting them here keeps a chain-edition row from changing the tests that follow it.
void TestNewMember::cleanup()
{
    Print::startHook = nullptr;
    memberwindow::restoreScreen();
    tearDown();
    ShopSettings::current().setEdition(QStringLiteral("0")); // the demo shop logs in single-store
}

AddClient *TestNewMember::openForm()
{
    // Tests that need a state of their own, such as fake screens or a changed session, open the
    // sale screen before calling this; it is not opened a second time then.
    if (!sale)
        memberwindow::waitForStartUp(open());
    // Alerts and requests from start-up are dropped before the click, so what a test counts later
    // comes from the form alone. Requests the form makes while opening are still recorded.
    prompter->clear();
    fx->office().clearLog();
    QTest::mouseClick(child<QPushButton>(sale.get(), "addClient"), Qt::LeftButton);
    return sale->findChild<AddClient *>();
}

void TestNewMember::fill(AddClient *form, const QString &card, const QString &name)
{
    // The card goes in as key presses and so passes the field's own filter, and it is added to
    // whatever the field holds already. The name is set directly and sends no key events.
    QTest::keyClicks(child<QLineEdit>(form, "cardNo"), card);
    child<QLineEdit>(form, "Name")->setText(name);
}

void TestNewMember::save(AddClient *form)
{
    QTest::mouseClick(child<QPushButton>(form, "save_btn"), Qt::LeftButton);
}

// Walks the refusals first, correcting one input at a time: card, name, characters of the name,
// birthday, discount. Each new message proves both that the former check now passes and that the
// checks run in this order. The same form is then saved and topped up.
void TestNewMember::checksInOrderThenTopUp()
{
    AddClient *form = openForm();
    QVERIFY(form);
    QVERIFY(memberwindow::shot(form, QStringLiteral("newmember")));
    // The shop's default level.
    QCOMPARE(textOf(form, "rankName"), QStringLiteral("普通会员"));
    QCOMPARE(form->rankId(), QStringLiteral("R01"));
    QCOMPARE(textOf(form, "discount"), QStringLiteral("100"));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "cardNo"));

    // Saves and expects a refusal of severity 2 with no request sent. A failed QCOMPARE in here
    // returns from the lambda only: the test is marked as failed but goes on to the next step.
    const auto refused = [&](const QString &text, const char *focus) {
        save(form);
        QCOMPARE(prompter->last().text, text);
        QCOMPARE(prompter->last().severity, 2);
        // Null leaves the focus unchecked, as in the step with the illegal character in the name.
        if (focus)
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(focus));
        // The log was last emptied in openForm, so this covers all the refusals up to now and not
        // just the latest one.
        QVERIFY(fx->office().requests(kAdd).isEmpty());
    };
    // Card and name are both empty at this point; the card is the one asked for.
    refused(QStringLiteral("请输入会员卡号"), "cardNo");
    QTest::keyClicks(child<QLineEdit>(form, "cardNo"), QStringLiteral("9001"));
    refused(QStringLiteral("请输入会员姓名"), "Name");
    child<QLineEdit>(form, "Name")->setText(QStringLiteral("赵 六"));
    refused(QStringLiteral("姓名不能含有非法字符"), nullptr);
    child<QLineEdit>(form, "Name")->setText(QStringLiteral("赵六"));
    // 30 February exists in no year. The focus goes to the month although the day is the part to
    // correct.
    QTest::keyClicks(child<QLineEdit>(form, "month"), QStringLiteral("02"));
    QTest::keyClicks(child<QLineEdit>(form, "day"), QStringLiteral("30"));
    refused(QStringLiteral("请输入正确的生日"), "month");
    // 29 February is accepted, as the form takes no year that could rule it out; it is posted
    // below as "02-29".
    child<QLineEdit>(form, "day")->setText(QStringLiteral("29"));
    auto *rate = child<QLineEdit>(form, "discount");
    // One above the upper end of the range. Card, name and birthday are valid by now, so only the
    // discount can be refused.
    rate->setText(QStringLiteral("101"));
    refused(QStringLiteral("请输入合法的会员折扣，0~100"), "discount");

    // Another level from the picker brings its discount.
    QTest::mouseClick(child<QPushButton>(form, "selectRank"), Qt::LeftButton);
    auto *picker = form->findChild<ChooseClientRank *>();
    QVERIFY(picker);
    QCOMPARE(QApplication::focusWidget(), child<QTableWidget>(picker, "tbrank"));
    // Row 1 is the second level in the list. Its 95 replaces the refused 101, which is why the
    // save below succeeds without another edit of the discount.
    picker->chooseItem(1, 0); // 金卡会员, 95
    QCOMPARE(textOf(form, "rankName"), QStringLiteral("金卡会员"));
    QCOMPARE(rate->text(), QStringLiteral("95"));
    QCOMPARE(QApplication::focusWidget(), rate);

    // The spy has to be in place before the save, because the first display message is sent when
    // the top-up opens, before any amount is typed.
    QSignalSpy launched(form, &AddClient::signal_launch);
    save(form);
    const QJsonObject posted = fx->office().lastRequest(kAdd).json;
    QCOMPARE(posted.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("9001"));
    QCOMPARE(posted.value(QStringLiteral("ClientBirth")).toString(), QStringLiteral("02-29"));
    QCOMPARE(posted.value(QStringLiteral("RankId")).toString(), QStringLiteral("R02"));
    // The rate is posted as text. toString() on a JSON number gives an empty string, so a number
    // here would fail the check.
    QCOMPARE(posted.value(QStringLiteral("DiscountRate")).toString(), QStringLiteral("95"));
    QVERIFY(prompter->saw(QStringLiteral("新增会员成功！")));
    QCOMPARE(prompter->last().text, QStringLiteral("会员 赵六 保存成功,是否进行充值?"));
    // The text message goes out through a sender of its own and may arrive after save() has
    // returned, so the request is waited for and not compared at once.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Common/SmsPushMessage"))
                 .json.value(QStringLiteral("Type"))
                 .toInt(),
             2);

    // "立即充值": the top-up over the form, and the display hears of the new member.
    auto *topUp = form->findChild<ClientPayForm *>();
    // The top-up is looked for under the member form, which is its parent: when the member form is
    // deleted, the top-up goes with it.
    QVERIFY(topUp);
    QCOMPARE(textOf(topUp, "lbl_membername"), QStringLiteral("赵六  "));
    QCOMPARE(textOf(topUp, "lbl_balance"), QStringLiteral("0.00元  "));
    QVERIFY(memberwindow::shot(form, QStringLiteral("newmember-topup")));
    // Just the opening message so far. The total is checked again after the top-up, so a message
    // sent twice shows up at either place.
    QCOMPARE(launched.size(), 1);
    QJsonObject first = customerdisplay::eventJson(launched.first().at(0));
    QCOMPARE(first.value(QStringLiteral("type")).toInt(), 5);
    QCOMPARE(first.value(QStringLiteral("ps")).toString(), QStringLiteral("newclient"));
    QCOMPARE(first.value(QStringLiteral("ClientName")).toString(), QStringLiteral("赵六"));
    QCOMPARE(first.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("9001"));
    // The band opens at the form's own amount, 100.00.
    QCOMPARE(first.value(QStringLiteral("save")).toDouble(), 100.0);
    QCOMPARE(first.value(QStringLiteral("gift")).toDouble(), 0.0);

    auto *amount = child<QLineEdit>(topUp, "tx_balance");
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    // The typed amount takes the place of the 100.00 already in the field; the request checked
    // below carries 300.0.
    QTest::keyClicks(amount, QStringLiteral("300"));
    QTest::keyClick(amount, Qt::Key_Return);
    // A saved top-up closes both forms, so topUp and amount must not be used after this line.
    QTRY_VERIFY(!sale->findChild<AddClient *>());
    QVERIFY(prompter->saw(QStringLiteral("充值成功!")));
    const QJsonObject topped = fx->office()
                                   .lastRequest(QStringLiteral("ClientInfo/"
                                                               "AddClientReceive"))
                                   .json;
    QCOMPARE(topped.value(QStringLiteral("AmtCurReceive")).toDouble(), 300.0);
    // The back office keeps the new member, with the top-up on the card.
    QJsonObject kept;
    // The record is copied out in the callback and compared afterwards, where a failed check ends
    // the test and not just the lambda.
    fx->office().withStore([&](backoffice::Store &s) {
        kept =
            s.find(QStringLiteral("members"), QStringLiteral("clientcode"), QStringLiteral("9001"));
    });
    QCOMPARE(kept.value(QStringLiteral("clientname")).toString(), QStringLiteral("赵六"));
    QCOMPARE(kept.value(QStringLiteral("rankid")).toString(), QStringLiteral("R02"));
    // The balance was shown as 0.00 when the top-up opened, and the 300 paid in makes 300.
    QCOMPARE(kept.value(QStringLiteral("preamt")).toDouble(), 300.0);
    // The top-up has to name the stored member by its id, which ties the money to the record just
    // created.
    QCOMPARE(topped.value(QStringLiteral("ClientId")), kept.value(QStringLiteral("clientid")));
    // The amounts before the question, then the saved top-up, all with the member.
    QCOMPARE(launched.size(), 3);
    // In order the three messages are the opening one with 100, the one with the typed 300 before
    // the question, and the one with state true after the save. None of them may lose the name or
    // the card number.
    for (const QList<QVariant> &m : launched) {
        const QJsonObject o = customerdisplay::eventJson(m.at(0));
        QCOMPARE(o.value(QStringLiteral("type")).toInt(), 5);
        QCOMPARE(o.value(QStringLiteral("ClientName")).toString(), QStringLiteral("赵六"));
        QCOMPARE(o.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("9001"));
    }
    QCOMPARE(
        customerdisplay::eventJson(launched.at(1).at(0)).value(QStringLiteral("save")).toDouble(),
        300.0);
    QCOMPARE(customerdisplay::eventJson(launched.at(2).at(0)).value(QStringLiteral("state")),
             QJsonValue(true));
    // With both forms gone the cashier can scan the next article without a click.
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
}

// Each row departs in one value from the combination edition 0, memberStore 1, sobState 1. A row
// that asks the question after all therefore points to the one condition that was missed.
void TestNewMember::noQuestionOutsideStoredValue_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<QString>("sobState");
    QTest::newRow("chain edition") << "1"
                                   << "1"
                                   << "1";
    QTest::newRow("no stored value") << "0"
                                     << "0"
                                     << "1";
    QTest::newRow("account book not open") << "0"
                                           << "1"
                                           << "0";
}

void TestNewMember::noQuestionOutsideStoredValue()
{
    QFETCH(QString, edition);
    QFETCH(QString, memberStore);
    QFETCH(QString, sobState);
    logIn(edition);
    // The two values below are changed after start-up has finished, so nothing loaded during
    // start-up can replace them, and before the form is opened. openForm finds the sale screen
    // there and keeps it.
    memberwindow::waitForStartUp(open());
    Common::setSysConfigValue(QStringLiteral("IsMemberStore"), memberStore);
    Session::current().login().SOBState = sobState;
    AddClient *form = openForm();
    QVERIFY(form);
    if (edition == QLatin1String("1"))
        QVERIFY(memberwindow::shot(form, QStringLiteral("newmember-chain")));
    // Hyphen, digit and underscore are allowed in a name, unlike the space refused in
    // checksInOrderThenTopUp.
    fill(form, QStringLiteral("9002"), QStringLiteral("zhao-liu_2"));
    QTest::keyClicks(child<QLineEdit>(form, "month"), QStringLiteral("7"));
    save(form);
    QVERIFY(prompter->saw(QStringLiteral("新增会员成功！")));
    // Only questions are looked at here, as the success message is expected to be recorded.
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    QTRY_VERIFY(!sale->findChild<AddClient *>());
    // A month without its day is no birthday.
    const QJsonObject posted = fx->office().lastRequest(kAdd).json;
    QVERIFY(!posted.contains(QStringLiteral("ClientBirth")));
    // The birthday is left out but its type is still posted as the number 0. A missing key would
    // read as undefined and fail this comparison.
    QCOMPARE(posted.value(QStringLiteral("BirthType")), QJsonValue(0));
}

void TestNewMember::declinedQuestionCloses()
{
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("9003"), QStringLiteral("钱七"));
    // The answer has to be ready before the save, because the question comes up and is answered
    // while the click is still being handled.
    prompter->answer(0);
    save(form);
    QCOMPARE(prompter->last().text, QStringLiteral("会员 钱七 保存成功,是否进行充值?"));
    QTRY_VERIFY(!sale->findChild<AddClient *>());
    QVERIFY(!sale->findChild<ClientPayForm *>());
}

// The back office refuses a card number it has already: its message, the input stays,
// and the corrected card saves.
void TestNewMember::refusedSaveKeepsTheInput()
{
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("8001"), QStringLiteral("郑十一"));
    save(form);
    QCOMPARE(prompter->last().text, QStringLiteral("会员卡号8001已存在"));
    // The back office's refusals come with severity 3, the form's own checks with 2.
    QCOMPARE(prompter->last().severity, 3);
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    // Comparing the pointer shows that it is the same form, and not a new one with the input
    // copied over.
    QCOMPARE(sale->findChild<AddClient *>(), form);
    QCOMPARE(textOf(form, "Name"), QStringLiteral("郑十一"));
    // Something that must not happen cannot be polled for, so the event loop runs for 50 ms to
    // give a stray message time to arrive.
    QTest::qWait(50); // no text message is on its way
    QVERIFY(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).isEmpty());

    // A refusal without a message still says what failed.
    prompter->clear();
    fx->office().setReply(kAdd, QJsonObject{{QStringLiteral("IsSuccess"), false}});
    save(form);
    QCOMPARE(prompter->last().text, QStringLiteral("新增会员失败"));
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(sale->findChild<AddClient *>(), form);
    // Without this the forced refusal would also answer the next save, and the corrected card
    // could not go through.
    fx->office().clearOverrides();

    auto *card = child<QLineEdit>(form, "cardNo");
    // setText replaces the whole number; typed keys would be added to the 8001 still in the field.
    card->setText(QStringLiteral("9011"));
    prompter->answer(0); // no top-up now
    save(form);
    QVERIFY(prompter->saw(QStringLiteral("新增会员成功！")));
    QTRY_VERIFY(!sale->findChild<AddClient *>());
}

void TestNewMember::refusedTopUpKeepsBothForms()
{
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("9004"), QStringLiteral("孙八"));
    save(form);
    auto *topUp = form->findChild<ClientPayForm *>();
    QVERIFY(topUp);
    // Set once the member has been saved, and for the top-up request alone, so only the money part
    // fails.
    fx->office().setReply(QStringLiteral("ClientInfo/AddClientReceive"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("系统繁忙")}});
    // No amount is typed, so Return submits the one the form opened with.
    QTest::keyClick(child<QLineEdit>(topUp, "tx_balance"), Qt::Key_Return);
    QVERIFY(prompter->saw(QStringLiteral("充值失败，请重试")));
    // Gives a delayed close the time to happen before both forms are checked for still being
    // there.
    QTest::qWait(50);
    QCOMPARE(sale->findChild<AddClient *>(), form);
    QCOMPARE(form->findChild<ClientPayForm *>(), topUp);

    fx->office().clearOverrides();
    // The same top-up form is used for the retry: a failed attempt must leave it ready to submit
    // again, without saving the member a second time.
    QTest::keyClick(child<QLineEdit>(topUp, "tx_balance"), Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<AddClient *>());
}

// A success that names no member: money put on a card of nobody would be lost, so no
// top-up is offered and the cashier is told why.
void TestNewMember::savedWithoutIdOffersNoTopUp()
{
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("9012"), QStringLiteral("冯十二"));
    // IsSuccess is true but Data is an empty object, so there is no id that a top-up could be
    // posted with.
    fx->office().setReply(kAdd, QJsonObject{{QStringLiteral("IsSuccess"), true},
                                            {QStringLiteral("Message"), QString()},
                                            {QStringLiteral("Data"), QJsonObject()}});
    save(form);
    QVERIFY(prompter->saw(QStringLiteral("新增会员成功！")));
    QVERIFY(prompter->saw(QStringLiteral("未取得新会员的编号，请稍后在会员中查找后再充值")));
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    // form can still be used here, as the checks up to this point do not run the event loop; the
    // next line waits for it to go.
    QVERIFY(!form->findChild<ClientPayForm *>());
    QTRY_VERIFY(!sale->findChild<AddClient *>());
}

void TestNewMember::closedTopUpLeavesTheForm()
{
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("9005"), QStringLiteral("周九"));
    save(form);
    auto *topUp = form->findChild<ClientPayForm *>();
    QVERIFY(topUp);
    // Both spies start after the top-up has opened. Its opening message is not counted, so the
    // single message expected below is the one for closing.
    QSignalSpy launched(form, &AddClient::signal_launch);
    QSignalSpy over(topUp, &ClientPayForm::SaveOver);
    QTest::keyClick(child<QLineEdit>(topUp, "tx_balance"), Qt::Key_Escape);
    // topUp points to a deleted object from here on. The spy on it stays usable, since it keeps
    // its own list of the recorded signals.
    QTRY_VERIFY(!form->findChild<ClientPayForm *>());
    // Closing without paying must not look like a finished top-up, so SaveOver stays silent.
    QVERIFY(over.isEmpty());
    // The whole object is compared below, so a name or card number left in the closing message
    // would fail as well.
    QCOMPARE(launched.size(), 1);
    // The form closed: the display is told so, with no amounts.
    QCOMPARE(customerdisplay::eventJson(launched.first().at(0)),
             (QJsonObject{{QStringLiteral("type"), 5},
                          {QStringLiteral("save"), 0.0},
                          {QStringLiteral("gift"), 0.0},
                          {QStringLiteral("ps"), "close"}}));
    // The member is saved already, yet the form stays until it is closed by hand.
    QCOMPARE(sale->findChild<AddClient *>(), form);
    // Back leaves it.
    QTest::keyClick(form, Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<AddClient *>());
}

void TestNewMember::typingAndKeys()
{
    AddClient *form = openForm();
    QVERIFY(form);
    auto *card = child<QLineEdit>(form, "cardNo");
    QTest::keyClicks(card, QStringLiteral("A1-"));
    QCOMPARE(card->text(), QStringLiteral("A1")); // letters and digits only
    // Tab goes round the seven inputs.
    QStringList ring;
    // Each Tab goes to the widget that has the focus at that moment. The round starts at cardNo,
    // so after seven steps cardNo has to be the last name in the list.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ring << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(ring, (QStringList{"Name", "Tel", "month", "day", "discount", "initCount", "cardNo"}));
    // Two characters in the month go on to the day, also when the second is cut off.
    auto *month = child<QLineEdit>(form, "month");
    month->setFocus();
    QTest::keyClicks(month, QStringLiteral("1x"));
    QCOMPARE(month->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "day"));
    // The calendar button switches solar and lunar.
    QTest::mouseClick(child<QPushButton>(form, "birthType"), Qt::LeftButton);
    // One click turns 0 into 1, and 1 is lunar, as the picture on the button confirms.
    QCOMPARE(form->birthType(), 1);
    QVERIFY(child<QPushButton>(form, "birthType")->styleSheet().contains("lunarCalendar.png"));
    // Enter saves.
    QTest::keyClick(child<QLineEdit>(form, "day"), Qt::Key_Return);
    // The card holds "A1" and passes, so the empty name is what stops the save. The month without
    // a day is not mentioned.
    QCOMPARE(prompter->last().text, QStringLiteral("请输入会员姓名"));
}

// shown is what the field keeps after typing, and refusal what the save says. "9..5" loses its
// second point and saves as 9.5, while "92." and "100.5" can be typed but are turned down on
// saving.
void TestNewMember::discountWithAPoint_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal"); // empty: saved with the rate shown
    const QString notARate = QStringLiteral("请输入合法的会员折扣，0~100");
    QTest::newRow("92.5") << "92.5"
                          << "92.5" << QString();
    QTest::newRow("9.5") << "9.5"
                         << "9.5" << QString();
    QTest::newRow("a second point is not taken") << "9..5"
                                                 << "9.5" << QString();
    QTest::newRow("a letter is not taken") << "8a"
                                           << "8" << QString();
    QTest::newRow("a point with nothing after it") << "92."
                                                   << "92." << notARate;
    QTest::newRow("above 100") << "100.5"
                               << "100.5" << notARate;
}

// Typed as the level picker hands it back (白金会员 92.5).
void TestNewMember::discountWithAPoint()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("9021"), QStringLiteral("陈二十一"));
    auto *rate = child<QLineEdit>(form, "discount");
    rate->setFocus();
    // The field opens with the level's 100. Without the selection "92.5" would be added to it
    // instead of replacing it.
    rate->selectAll();
    QTest::keyClicks(rate, typed);
    QCOMPARE(rate->text(), shown);
    // Set for every row, though the question comes up only in the rows that save.
    prompter->answer(0); // no top-up now
    save(form);
    if (refusal.isEmpty()) {
        // Compared as a JSON string, so "92.5" has to be posted exactly as it is shown, without
        // rounding or reformatting.
        QCOMPARE(fx->office().lastRequest(kAdd).json.value(QStringLiteral("DiscountRate")),
                 QJsonValue(shown));
        QTRY_VERIFY(!sale->findChild<AddClient *>());
    } else {
        QCOMPARE(prompter->last().text, refusal);
        QCOMPARE(QApplication::focusWidget(), rate);
        QVERIFY(fx->office().requests(kAdd).isEmpty());
    }
}

void TestNewMember::placeholdersLighterThanTypedText_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

// A hint never reads as a value typed in: the darkest dot of a placeholder is far lighter
// than the darkest dot of typed text (80 % black, about 51 of 255).
void TestNewMember::placeholdersLighterThanTypedText()
{
    QFETCH(QString, edition);
    logIn(edition);
    AddClient *form = openForm();
    QVERIFY(form);
    // Gives the lowest grey value in a picture of the field, where 0 is black and 255 white. The
    // outer 4 pixels are left out, since a dark border would hide the difference in the text.
    const auto darkest = [form](const char *name) {
        const QImage shot = child<QLineEdit>(form, name)->grab().toImage();
        int least = 255;
        // Inside the border.
        for (int y = 4; y < shot.height() - 4; ++y) {
            for (int x = 4; x < shot.width() - 4; ++x)
                least = qMin(least, qGray(shot.pixel(x, y)));
        }
        return least;
    };
    // Both fields then show the same characters, so a difference in darkness comes from the text
    // colour and not from the shapes.
    child<QLineEdit>(form, "Name")->setText(QStringLiteral("请输入电话"));
    QVERIFY(child<QLineEdit>(form, "Tel")->text().isEmpty()); // its placeholder, the same words
    // Typed text should come to about 255 × 0.2 = 51, and 90 leaves room for smoothed edges. The
    // gap up to 140 keeps the two kinds of text clearly apart.
    QVERIFY2(darkest("Name") < 90, qPrintable(QString::number(darkest("Name"))));
    QVERIFY2(darkest("Tel") > 140, qPrintable(QString::number(darkest("Tel"))));
}

void TestNewMember::escapeAndThePicker()
{
    AddClient *form = openForm();
    QVERIFY(form);
    // The picker hidden by its cross: the first Escape takes it away, the second the form.
    QTest::mouseClick(child<QPushButton>(form, "selectRank"), Qt::LeftButton);
    // A QPointer turns null when the picker is deleted, which is what the waits below look for. A
    // plain pointer would keep its old value.
    QPointer<ChooseClientRank> picker = form->findChild<ChooseClientRank *>();
    QVERIFY(picker);
    QTest::mouseClick(child<QPushButton>(picker, "pbclose"), Qt::LeftButton);
    // Hidden but not deleted: the picker still exists as a child of the form, and so it still
    // takes the first Escape.
    QVERIFY(picker->isHidden());
    QTest::keyClick(form, Qt::Key_Escape);
    QTRY_VERIFY(!picker);
    QCOMPARE(sale->findChild<AddClient *>(), form);
    // Ended by its own Escape: the next Escape closes the form.
    QTest::mouseClick(child<QPushButton>(form, "selectRank"), Qt::LeftButton);
    // A second picker, made by the second click; the QPointer became null when the first one was
    // deleted.
    picker = form->findChild<ChooseClientRank *>();
    QVERIFY(picker);
    QTest::keyClick(picker, Qt::Key_Escape);
    QTRY_VERIFY(!picker);
    QTest::keyClick(form, Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<AddClient *>());
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
}

// With a second screen the top-up card of the new member reaches the customer display
// through the sale screen, with the member's name and card number.
void TestNewMember::topUpCardOnTheCustomerDisplay()
{
    // The second screen starts at x = 1024, right at the edge of the first. It has to be in place
    // before the sale screen is opened in the next line.
    ScreenInfo::setFake({QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)});
    memberwindow::waitForStartUp(open());
    AddClient *form = openForm();
    QVERIFY(form);
    fill(form, QStringLiteral("9006"), QStringLiteral("吴十"));
    save(form);
    auto *topUp = form->findChild<ClientPayForm *>();
    QVERIFY(topUp);
    OtherScreenForm *display = nullptr;
    // The customer display is a window of its own and not a child of the sale screen, so it is
    // searched for among all top-level windows and the first match is kept.
    for (QWidget *w : QApplication::topLevelWidgets())
        display = display ? display : qobject_cast<OtherScreenForm *>(w);
    QVERIFY(display);
    // Collects the type 5 messages told to the display's views. It reads them afresh on each call,
    // so the waits below can poll it.
    const auto cards = [display] {
        QList<QJsonObject> found;
        for (SaleInfo *view : display->findChildren<SaleInfo *>()) {
            for (const QJsonObject &m : customerdisplay::toldJson(view)) {
                if (m.value(QStringLiteral("type")).toInt() == 5)
                    found << m;
            }
        }
        return found;
    };
    QTRY_VERIFY(!cards().isEmpty());
    const QJsonObject card = cards().first();
    QCOMPARE(card.value(QStringLiteral("ps")).toString(), QStringLiteral("newclient"));
    QCOMPARE(card.value(QStringLiteral("ClientName")).toString(), QStringLiteral("吴十"));
    QCOMPARE(card.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("9006"));

    auto *amount = child<QLineEdit>(topUp, "tx_balance");
    // Selecting first makes the typed 60 replace the amount the form opened with.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("60"));
    QTest::keyClick(amount, Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<AddClient *>());
    // The amounts before the question and the saved top-up followed, still with the member.
    QTRY_VERIFY(cards().size() >= 3);
    // The last message belongs to the saved top-up, so it has to carry the 60 typed and not the
    // opening amount.
    const QJsonObject saved = cards().last();
    QCOMPARE(saved.value(QStringLiteral("save")).toDouble(), 60.0);
    QCOMPARE(saved.value(QStringLiteral("ClientName")).toString(), QStringLiteral("吴十"));
}

// Builds the main function with a QApplication, which the widgets need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestNewMember)
#include "tst_newmember.moc"
