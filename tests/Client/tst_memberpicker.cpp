// The member picker on the sale screen against the local back office: a shared phone
// number typed into the member input lists the matches (the stopped member left out),
// the search inside the picker, its keys and focus moves, the record it hands to the
// sale screen, and a picker without its style sheet.

#include "Checkout/checkout.h"
#include "Client/clientstyle.h"
#include "Client/selectclient.h"
#include "Client/selectclientcheckout.h"
#include "LogLines.h"
#include "memberwindow.h"
#include "settings/shopsettings.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QPointer>
#include <QTableView>
#include <QtTest>

using salewindow::child;
using CCol = TableModelFactory::ClientCol;

namespace {

// Tests that search by this number count on exactly two rows, C0007 (赵敏) at row 0 and C0008 (孙丽)
// at row 1. Another member with the same phone, or another order, would break their row numbers.
const QString kSharedPhone = QStringLiteral("13700137000"); // 刘强 (stopped), 赵敏, 孙丽

// Builds one member record with the lower-case keys of a server reply. The card number and name
// are derived from the id, so "A1" becomes card 9A1 and 会员A1. The state is passed as a raw
// QJsonValue so that a test can send it as a number, as text or as null.
QJsonObject serverMember(const QString &id, const QJsonValue &state)
{
    return QJsonObject{{QStringLiteral("clientid"), id},
                       {QStringLiteral("clientcode"), QStringLiteral("9") + id},
                       {QStringLiteral("clientname"), QStringLiteral("会员") + id},
                       {QStringLiteral("clienttel"), QStringLiteral("13600000000")},
                       {QStringLiteral("clientstate"), state},
                       {QStringLiteral("discountrate"), 90},
                       {QStringLiteral("preamt"), 12.5},
                       {QStringLiteral("receivablesamt"), 0},
                       {QStringLiteral("totalpoints"), 7},
                       {QStringLiteral("rankname"), QStringLiteral("金卡会员")}};
}

} // namespace

// Qt Test calls init before and cleanup after each test, and runs a test once for each row of its
// _data partner. The tests log in first, then open the sale window, then type into its member
// input; the picker that opens is found as a child of that window. The sale window, the fake
// office and the recorded prompts are shared through the private base, so a test that needs a
// clean log or prompt list clears it before the step it checks.
class TestMemberPicker : public QObject, private salewindow::Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sharedPhoneListsTheActiveMembers();
    void stoppedMembersAreLeftOut_data();
    void stoppedMembersAreLeftOut();
    void oneStoppedRuleOnEveryRoad_data();
    void oneStoppedRuleOnEveryRoad();
    void pointsOrBalanceColumn_data();
    void pointsOrBalanceColumn();
    void chosenRecordHasTwelveKeys();
    void searchAgainInside();
    void failedSearchKeepsTheRows();
    void choosingByKeyAndMouse_data();
    void choosingByKeyAndMouse();
    void cancelGivesTheScanLineBack_data();
    void cancelGivesTheScanLineBack();
    void opensAndClosesQuietly();
    void focusMoves();
    void missingStyleSheet();
    void look_data();
    void look();

private:
    // Logging in has to come before this call. It returns only after the wait for start-up, so the
    // tests type into a window that has settled.
    Sale *openSale()
    {
        Sale *w = open();
        memberwindow::waitForStartUp(w);
        return w;
    }
    SelectClient *openBySharedPhone();
    void typeMember(const QString &key);
};

void TestMemberPicker::init()
{
    setUp();
    // The settings object is shared by the whole process; cleanup puts the count back to 3 places.
    ShopSettings::current().setCountPlaces(2);
}

// Qt Test runs this after a failed test too, so a maximised window, a style sheet override or a
// changed edition cannot leak into the next test. The window goes first, while the settings it ran
// with are still in place.
void TestMemberPicker::cleanup()
{
    tearDown();
    memberwindow::restoreScreen();
    ClientStyle::sheetOverride.clear();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setCountPlaces(3);
}

// Works on the member input of the open sale window. setText replaces what an earlier search left
// there, and the Return key starts the lookup. Callers look for the picker or the bound member
// straight afterwards, so the lookup has to finish within the key press.
void TestMemberPicker::typeMember(const QString &key)
{
    auto *scan = child<QLineEdit>(sale.get(), "scanClient");
    scan->setFocus();
    scan->setText(key);
    QTest::keyClick(scan, Qt::Key_Return);
}

// Gives null when no picker came up or it is hidden. The check is left to the caller because
// QVERIFY only leaves the function it stands in; inside this helper it could not end the test.
SelectClient *TestMemberPicker::openBySharedPhone()
{
    typeMember(kSharedPhone);
    auto *picker = sale->findChild<SelectClient *>();
    return picker && picker->isVisible() ? picker : nullptr;
}

void TestMemberPicker::sharedPhoneListsTheActiveMembers()
{
    salewindow::logIn();
    openSale();
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    // With the focus in the table, Enter can choose a member without a further click or Tab.
    QVERIFY(table->hasFocus());
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(child<QLabel>(picker, "clientNumber")->text(), QStringLiteral("2"));
    QCOMPARE(table->model()->index(0, CCol::ClientId).data().toString(), QStringLiteral("C0007"));
    QCOMPARE(table->model()->index(1, CCol::ClientId).data().toString(), QStringLiteral("C0008"));
    QCOMPARE(child<QLineEdit>(picker, "tx_search")->text(), kSharedPhone);
    // The search text is marked in the shown phone, and only there.
    auto *tel = qobject_cast<QLabel *>(table->indexWidget(table->model()->index(0, CCol::Tel)));
    // The marked cells are QLabel widgets laid over the model's cells, so the markup is read from
    // the widget and not from the model. The cast gives null when a cell has no label.
    QVERIFY(tel);
    QCOMPARE(tel->text(), QStringLiteral("<span style=\"color:#f39800;\">13700137000</span>"));
    auto *name = qobject_cast<QLabel *>(table->indexWidget(table->model()->index(0, CCol::Name)));
    // The phone number does not occur in the name, so this label holds the bare text without a
    // span.
    QCOMPARE(name->text(), QStringLiteral("赵敏"));
    QCOMPARE(table->model()->index(1, CCol::Balance).data().toString(), QStringLiteral("0.00"));
    QCOMPARE(table->model()->index(0, CCol::RankName).data().toString(),
             QStringLiteral("白金会员"));
    // Opening the list binds nobody; the order gets a client id only once a row is chosen.
    QVERIFY(sale->saleController().order().clientId.isEmpty());
}

// thirdState is given to A2, the middle one of three records. A1 has state 1 and A3 has state 2,
// and both stay listed, so the count is 2 when A2 is stopped and 3 otherwise. A null state counts
// as active.
void TestMemberPicker::stoppedMembersAreLeftOut_data()
{
    QTest::addColumn<QJsonValue>("thirdState");
    QTest::addColumn<int>("rows");
    QTest::newRow("stopped") << QJsonValue(0) << 2;
    QTest::newRow("stopped, as text") << QJsonValue(QStringLiteral("0")) << 2;
    QTest::newRow("active") << QJsonValue(1) << 3;
    QTest::newRow("active, as text") << QJsonValue(QStringLiteral("1")) << 3;
    QTest::newRow("no state given") << QJsonValue(QJsonValue::Null) << 3;
}

void TestMemberPicker::stoppedMembersAreLeftOut()
{
    QFETCH(QJsonValue, thirdState);
    QFETCH(int, rows);
    salewindow::logIn();
    openSale();
    // The prepared reply holds all three records, so leaving out the stopped one is up to the
    // client. The text typed below is part of all three names.
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          memberwindow::listReply({serverMember(QStringLiteral("A1"), 1),
                                                   serverMember(QStringLiteral("A2"), thirdState),
                                                   serverMember(QStringLiteral("A3"), 2)}));
    typeMember(QStringLiteral("会员"));
    auto *picker = sale->findChild<SelectClient *>();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    QCOMPARE(table->model()->rowCount(), rows);
    QCOMPARE(child<QLabel>(picker, "clientNumber")->text(), QString::number(rows));
    // The last row is index 1 of 2 or index 2 of 3. It must be A3 either way, which shows that
    // state 2 is not treated as stopped.
    QCOMPARE(table->model()->index(rows - 1, CCol::ClientId).data().toString(),
             QStringLiteral("A3"));
}

// Number and text forms of the same state must give the same answer, and a record without the key
// counts as active.
void TestMemberPicker::oneStoppedRuleOnEveryRoad_data()
{
    QTest::addColumn<QJsonValue>("state"); // undefined: the server leaves the key out
    QTest::addColumn<bool>("stopped");
    QTest::newRow("the number 1") << QJsonValue(1) << false;
    QTest::newRow("the text \"1\"") << QJsonValue(QStringLiteral("1")) << false;
    QTest::newRow("no state") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("the number 0") << QJsonValue(0) << true;
    QTest::newRow("the text \"0\"") << QJsonValue(QStringLiteral("0")) << true;
}

// One member, whatever form the server gives its state in, is stopped or active alike on
// the three roads to a member: the sale screen's member picker, the checkout's member
// picker and the member scan field.
void TestMemberPicker::oneStoppedRuleOnEveryRoad()
{
    QFETCH(QJsonValue, state);
    QFETCH(bool, stopped);
    salewindow::logIn();
    openSale();
    QJsonObject member = serverMember(QStringLiteral("S7"), state);
    if (state.isUndefined())
        member.remove(QStringLiteral("clientstate"));
    const QString query = QStringLiteral("ClientInfo/QueryClientInfo");
    const QJsonObject both =
        memberwindow::listReply({serverMember(QStringLiteral("A1"), 1), member});
    // A1 is active in each case. A stopped S7 leaves one row, A1; an active S7 makes two, with S7
    // last. The id in row rows - 1 therefore tells the two cases apart in both pickers.
    const int rows = stopped ? 1 : 2;

    // The sale screen's picker, for a name that finds both.
    fx->office().setReply(query, both);
    typeMember(QStringLiteral("会员"));
    auto *picker = sale->findChild<SelectClient *>();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    QCOMPARE(table->model()->rowCount(), rows);
    QCOMPARE(child<QLabel>(picker, "clientNumber")->text(), QString::number(rows));
    QCOMPARE(table->model()->index(rows - 1, CCol::ClientId).data().toString(),
             stopped ? QStringLiteral("A1") : QStringLiteral("S7"));
    QTest::mouseClick(child<QPushButton>(picker, "cancle_btn"), Qt::LeftButton);
    // The closed picker is destroyed a little later, from the event loop, so the test waits for it
    // before going on to the checkout.
    QTRY_VERIFY(!sale->findChild<SelectClient *>());

    // The checkout's picker: stored value asked for without a member lists every member.
    salewindow::putLines(sale.get(), {{QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                                       QStringLiteral("白猫洗洁精1.5kg"), 10.5, 1}});
    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    // Space in the barcode input opens the checkout for the line just put on the sale.
    QTest::keyClick(box, Qt::Key_Space);
    // QPointer turns null when the checkout is destroyed, which is what the wait further down
    // relies on. A plain pointer would be left dangling.
    QPointer<Checkout> checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::mouseClick(child<QPushButton>(checkout, "pb_ValueCard"), Qt::LeftButton);
    // This picker is a different class from the sale screen's and is a child of the checkout, so
    // it is searched for there.
    auto *inCheckout = checkout->findChild<SelectClientCheckOut *>();
    QVERIFY(inCheckout);
    QCOMPARE(child<QLabel>(inCheckout, "clientNumber")->text(), QString::number(rows));
    auto *list = child<QTableView>(inCheckout, "clientTableView");
    QCOMPARE(list->model()->index(rows - 1, CCol::ClientId).data().toString(),
             stopped ? QStringLiteral("A1") : QStringLiteral("S7"));
    // The windows are closed from the inside out, the picker before its parent checkout, and each
    // is waited for, so that the scan below goes to the sale screen.
    QTest::mouseClick(child<QPushButton>(inCheckout, "cancle_btn"), Qt::LeftButton);
    QTRY_VERIFY(!checkout->findChild<SelectClientCheckOut *>());
    QTest::mouseClick(child<QPushButton>(checkout, "exit_checkout"), Qt::LeftButton);
    QTRY_VERIFY(checkout.isNull());

    // The scan field, for the member's card alone.
    prompter->clear();
    // The reply now holds this one member only. A single active match is bound directly, without a
    // list to choose from.
    fx->office().setReply(query, memberwindow::listReply({member}));
    typeMember(QStringLiteral("9S7"));
    // Both pickers were cancelled, so the order still has no member here. A stopped one must leave
    // it so, with 来宾 on the button and a prompt that names the card number, 9S7 for the id S7.
    if (stopped) {
        QVERIFY(prompter->saw(QStringLiteral("会员9S7已停用")));
        QVERIFY(sale->saleController().order().clientId.isEmpty());
        QCOMPARE(child<QPushButton>(sale.get(), "clientName")->text(), QStringLiteral("来宾"));
    } else {
        QVERIFY(!prompter->saw(QStringLiteral("会员9S7已停用")));
        QCOMPARE(sale->saleController().order().clientId, QStringLiteral("S7"));
        QCOMPARE(child<QPushButton>(sale.get(), "clientName")->text(), QStringLiteral("会员S7"));
    }
}

// Member store "0" shows the points column and hides the balance; "1" and "2" do the reverse.
void TestMemberPicker::pointsOrBalanceColumn_data()
{
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<bool>("points");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("2") << "2" << false;
}

void TestMemberPicker::pointsOrBalanceColumn()
{
    QFETCH(QString, memberStore);
    QFETCH(bool, points);
    // The setting is part of the shop configuration handed over at login, so it has to be given
    // here, before the sale window opens.
    salewindow::logInWith(QStringLiteral("0"),
                          salewindow::shopConfig({{QStringLiteral("IsMemberStore"), memberStore}}));
    openSale();
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    // Exactly one of these two columns is visible in each case, while the arrears column is shown
    // in all of them.
    QCOMPARE(table->isColumnHidden(CCol::Points), !points);
    QCOMPARE(table->isColumnHidden(CCol::Balance), points);
    QVERIFY(!table->isColumnHidden(CCol::Arrears));
    // The columns from ClientId to the end only carry data for the chosen record and must stay
    // hidden. A new visible column therefore belongs before ClientId in the enum.
    for (int c = CCol::ClientId; c < CCol::ColumnCount; ++c)
        QVERIFY(table->isColumnHidden(c));
    // A hidden column still has its data in the model, so this holds in the rows that show the
    // balance too.
    QCOMPARE(table->model()->index(0, CCol::Points).data().toString(), QStringLiteral("455"));
    // Widths of a 552-pixel table: 0.22, 0.14 and 0.21 of it.
    QCOMPARE(table->columnWidth(CCol::CardNumber), 121);
    QCOMPARE(table->columnWidth(CCol::Name), 77);
    // Widths are cut to whole pixels, not rounded: 0.21 of 552 is 115.92 and gives 115, just as
    // 121.44 gives 121 and 77.28 gives 77.
    QCOMPARE(table->columnWidth(CCol::Tel), 115);
}

// Follows one record from the server's lower-case keys to the signal and on into the order. The
// values are picked so that rounding, a negative balance and markup in the remark would show up if
// they were handled differently.
void TestMemberPicker::chosenRecordHasTwelveKeys()
{
    salewindow::logIn();
    openSale();
    QJsonObject member = serverMember(QStringLiteral("B1"), 1);
    member.insert(QStringLiteral("discountrate"), 92.5);
    member.insert(QStringLiteral("preamt"), -30.456);
    member.insert(QStringLiteral("receivablesamt"), 30.46);
    member.insert(QStringLiteral("totalpoints"), 1280.4);
    member.insert(QStringLiteral("birthtype"), 1);
    member.insert(QStringLiteral("clientbirth"), QStringLiteral("8-15"));
    member.insert(QStringLiteral("isopenmicro"), 1);
    member.insert(QStringLiteral("clientremark"), QStringLiteral("<b>老顾客</b>"));
    member.insert(QStringLiteral("rankid"), QStringLiteral("R03"));
    // B0 comes first so that the wanted member is not the row the picker starts on; a picker that
    // ignored the current row would hand over B0.
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          memberwindow::listReply({serverMember(QStringLiteral("B0"), 1), member}));
    typeMember(QStringLiteral("会员"));
    auto *picker = sale->findChild<SelectClient *>();
    QVERIFY(picker);
    QJsonObject chosen;
    int emitted = 0;
    connect(picker, &SelectClient::sendClientInfo, this, [&](QJsonObject *m) {
        // The record is copied inside the slot, so the checks below do not depend on how long the
        // pointer stays valid after the signal.
        chosen = *m;
        ++emitted;
    });
    auto *table = child<QTableView>(picker, "clientTableView");
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::mouseClick(child<QPushButton>(picker, "addClient"), Qt::LeftButton);
    QCOMPARE(emitted, 1);

    // QJsonObject::keys returns the keys sorted, so this list has to be kept in alphabetical
    // order. The rank id, the arrears and the state are in the server record but are not handed
    // on.
    const QStringList keys{"BirthType",   "ClientBirth",  "ClientCode", "ClientId",
                           "ClientName",  "ClientRemark", "ClientTel",  "DiscountRate",
                           "IsOpenMicro", "PreAmt",       "RankName",   "TotalPoints"};
    QCOMPARE(chosen.keys(), keys);
    QCOMPARE(chosen.value(QStringLiteral("BirthType")), QJsonValue(1));
    // Points go out whole, 1280.4 as 1280, while the rate keeps its fraction at 92.5. The balance
    // is rounded to two places with its sign kept, -30.456 as -30.46.
    QCOMPARE(chosen.value(QStringLiteral("TotalPoints")), QJsonValue(1280));
    QCOMPARE(chosen.value(QStringLiteral("DiscountRate")), QJsonValue(92.5));
    QCOMPARE(chosen.value(QStringLiteral("PreAmt")), QJsonValue(-30.46));
    QCOMPARE(chosen.value(QStringLiteral("IsOpenMicro")), QJsonValue(1));
    QVERIFY(chosen.value(QStringLiteral("IsOpenMicro")).isDouble());
    QCOMPARE(chosen.value(QStringLiteral("ClientCode")), QJsonValue(QStringLiteral("9B1")));
    QCOMPARE(chosen.value(QStringLiteral("ClientName")), QJsonValue(QStringLiteral("会员B1")));
    // The remark is handed over with its tags untouched, neither escaped nor stripped.
    QCOMPARE(chosen.value(QStringLiteral("ClientRemark")),
             QJsonValue(QStringLiteral("<b>老顾客</b>")));
    QCOMPARE(chosen.value(QStringLiteral("ClientBirth")), QJsonValue(QStringLiteral("8-15")));

    // The sale screen bound that member at its rate, and the picker is gone.
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("B1"));
    QCOMPARE(sale->saleController().order().clientDiscountRate, Rate::fromPercent(92.5));
    QTRY_VERIFY(!sale->findChild<SelectClient *>());
    // After a choice the focus is on the barcode input, ready for the next product.
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());
}

void TestMemberPicker::searchAgainInside()
{
    salewindow::logIn();
    openSale();
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    auto *search = child<QLineEdit>(picker, "tx_search");

    // Blanks around the text go to the server as typed.
    fx->office().clearLog();
    search->setFocus();
    search->setText(QStringLiteral(" 张 "));
    QTest::keyClick(search, Qt::Key_Return);
    // The log was cleared just before, so the last request can only be the search made from inside
    // the picker.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("ClientInfo/QueryClientInfo"))
                 .json.value(QStringLiteral("ClientKey"))
                 .toString(),
             QStringLiteral(" 张 "));

    search->setText(QStringLiteral("张"));
    QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
    // The new result replaces the old rows: C0001 and C0005 stand where C0007 and C0008 were.
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->index(0, CCol::ClientId).data().toString(), QStringLiteral("C0001"));
    QCOMPARE(table->model()->index(1, CCol::ClientId).data().toString(), QStringLiteral("C0005"));
    QCOMPARE(child<QLabel>(picker, "clientNumber")->text(), QStringLiteral("2"));
    QVERIFY(table->hasFocus());
    auto *name = qobject_cast<QLabel *>(table->indexWidget(table->model()->index(1, CCol::Name)));
    // Only the matching part is wrapped, so 张 is coloured and 敏 stays outside the span.
    QCOMPARE(name->text(), QStringLiteral("<span style=\"color:#f39800;\">张</span>敏"));

    // Nothing found: the tip for half a second, the rows stay.
    search->setFocus();
    search->setText(QStringLiteral("nobody"));
    QTest::keyClick(search, Qt::Key_Return);
    // The tip is written into the search field itself and takes the place of the typed text.
    QCOMPARE(search->text(), QStringLiteral("未找到匹配会员;"));
    QCOMPARE(table->model()->rowCount(), 2);
    // The limit of 2000 ms is well above the half second the tip stays, which leaves room for a
    // slow machine. The field ends up empty; the typed text does not come back.
    QTRY_COMPARE_WITH_TIMEOUT(search->text(), QString(), 2000);
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(child<QLabel>(picker, "clientNumber")->text(), QStringLiteral("2"));
    QVERIFY(prompter->records().isEmpty());
}

// The first round has the office refuse the query, the second has it send garbage. Both must end
// alike: an alert of severity 3, the picker still open, the two rows of the first search kept.
void TestMemberPicker::failedSearchKeepsTheRows()
{
    salewindow::logIn();
    openSale();
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    auto *search = child<QLineEdit>(picker, "tx_search");
    for (int road = 0; road < 2; ++road) {
        // Without this the second round could pass on the alert left by the first.
        prompter->clear();
        if (road == 0)
            fx->office().setRefusal(QStringLiteral("ClientInfo/QueryClientInfo"));
        else
            fx->office().setGarbage(QStringLiteral("ClientInfo/QueryClientInfo"));
        search->setText(QStringLiteral("张"));
        QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
        QVERIFY(prompter->saw(QStringLiteral("获取会员信息失败")));
        QCOMPARE(prompter->last().severity, 3);
        QCOMPARE(child<QTableView>(picker, "clientTableView")->model()->rowCount(), 2);
        // Unlike a search without a match, a failed one leaves the typed text in place, so it can
        // be tried again.
        QCOMPARE(search->text(), QStringLiteral("张"));
        QVERIFY(picker->isVisible());
    }
}

void TestMemberPicker::choosingByKeyAndMouse_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("加入") << "button";
    QTest::newRow("Enter on the table") << "enter";
    QTest::newRow("keypad Enter") << "keypad";
    QTest::newRow("double click") << "double";
}

void TestMemberPicker::choosingByKeyAndMouse()
{
    QFETCH(QString, how);
    salewindow::logIn();
    openSale();
    // The product is on the sale before the member is chosen, so the test sees an existing line
    // being repriced and not just a new one.
    addLine(salewindow::product(QStringLiteral("01")));
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    // The index is in the rank column on purpose: a choice goes by the row, whichever column the
    // cursor is in.
    const QModelIndex second = table->model()->index(1, CCol::RankName);
    table->setCurrentIndex(second);
    if (how == QLatin1String("button")) {
        QTest::mouseClick(child<QPushButton>(picker, "addClient"), Qt::LeftButton);
    } else if (how == QLatin1String("enter")) {
        QTest::keyClick(table, Qt::Key_Return);
    } else if (how == QLatin1String("keypad")) {
        // The keypad's Enter arrives as Key_Enter and not as Key_Return, so it needs a case of its
        // own.
        QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        // An item view takes its mouse events through its viewport, and visualRect gives viewport
        // coordinates, so the clicks below are sent there and not to the table.
        const QPoint at = table->visualRect(second).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0008"));
    QCOMPARE(child<QPushButton>(sale.get(), "clientName")->text(), QStringLiteral("孙丽"));
    // 孙丽 has 88 %: the line follows.
    QCOMPARE(cell(0, salewindow::Col::DiscountRate), QStringLiteral("88.00"));
    QTRY_VERIFY(!sale->findChild<SelectClient *>());
}

void TestMemberPicker::cancelGivesTheScanLineBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter on 取消") << "enter on cancel";
}

// Each way of cancelling must close the picker without a signal, leave the order without a member
// and put the focus on the barcode input.
void TestMemberPicker::cancelGivesTheScanLineBack()
{
    QFETCH(QString, how);
    salewindow::logIn();
    openSale();
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    int emitted = 0;
    connect(picker, &SelectClient::sendClientInfo, this, [&emitted] { ++emitted; });
    auto *cancel = child<QPushButton>(picker, "cancle_btn");
    if (how == QLatin1String("button")) {
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else if (how == QLatin1String("escape")) {
        // The key is sent to the table, where the focus is after opening, so Escape has to work
        // from there as well.
        QTest::keyClick(child<QTableView>(picker, "clientTableView"), Qt::Key_Escape);
    } else {
        // Enter chooses a row when the table has the focus; on 取消 it must cancel instead.
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
    }
    QTRY_VERIFY(!sale->findChild<SelectClient *>());
    QCOMPARE(emitted, 0);
    QVERIFY(sale->saleController().order().clientId.isEmpty());
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());
}

void TestMemberPicker::opensAndClosesQuietly()
{
    salewindow::logIn();
    openSale();
    // The log starts after the sale window is up, so only messages from opening, searching and
    // closing the picker count.
    LogLines log;
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(picker, "cancle_btn"), Qt::LeftButton);
    // Waiting for the destruction keeps warnings given during the teardown inside the checked
    // span.
    QTRY_VERIFY(!sale->findChild<SelectClient *>());
    QVERIFY2(log.warnings().isEmpty(), qPrintable(log.warnings().join(QLatin1Char('\n'))));
}

void TestMemberPicker::focusMoves()
{
    salewindow::logIn();
    openSale();
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    auto *add = child<QPushButton>(picker, "addClient");
    auto *cancel = child<QPushButton>(picker, "cancle_btn");
    auto *search = child<QLineEdit>(picker, "tx_search");

    search->setFocus();
    QTest::keyClick(search, Qt::Key_Tab);
    QVERIFY(add->hasFocus());
    QTest::keyClick(add, Qt::Key_Down);
    QVERIFY(table->hasFocus());
    // Down on 加入 moves the row cursor as well as the focus. The picker opens on row 0, so one
    // press gives row 1, the last of the two, in the card number column.
    QCOMPARE(table->currentIndex().row(), 1);
    QCOMPARE(table->currentIndex().column(), int(CCol::CardNumber));
    // Tab leaves the table for 加入 instead of stepping to the next cell, which is what an item view
    // does by default.
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(add->hasFocus());
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Tab);
    QVERIFY(table->hasFocus());
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Up);
    QVERIFY(table->hasFocus());
    // Down on the last row leaves the cursor there.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    QVERIFY(picker->isVisible());
}

void TestMemberPicker::missingStyleSheet()
{
    salewindow::logIn();
    openSale();
    addLine(salewindow::product(QStringLiteral("01")));
    // Set before the picker opens, since that is when the sheet is loaded. cleanup clears it
    // again.
    ClientStyle::sheetOverride = QStringLiteral(":/no/such/sheet.qss");
    // This has to be registered before the warning is issued. It also makes the warning a
    // requirement, because Qt Test fails a test whose expected message never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("打开样式表失败.*no/such/sheet")));
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    QVERIFY(picker->styleSheet().isEmpty());
    QVERIFY(prompter->records().isEmpty()); // no alert, the till goes on
    QTest::mouseClick(child<QPushButton>(picker, "addClient"), Qt::LeftButton);
    // No row was selected here, so 加入 takes the first one, C0007.
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0007"));
    // The line added before the picker opened is still the only one on the bill.
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
}

void TestMemberPicker::look_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("single store") << "0" << false;
    QTest::newRow("chain") << "1" << false;
    QTest::newRow("single store, maximised") << "0" << true;
}

// The picker's own sheet for the edition, centred over the sale screen whatever its size;
// pictures for a person when CASHIER_SHOTS names a folder.
void TestMemberPicker::look()
{
    QFETCH(QString, edition);
    QFETCH(bool, maximised);
    salewindow::logIn(edition);
    Sale *w = openSale();
    // The window gets its final size before the picker opens, so the checks below measure the
    // picker against that size.
    if (maximised)
        QVERIFY(memberwindow::maximise(w));
    SelectClient *picker = openBySharedPhone();
    QVERIFY(picker);
    // The picker covers the whole sale window; the visible dialog is the content area inside it.
    QCOMPARE(picker->size(), w->size());
    auto *content = child<QWidget>(picker, "content_area");
    // The content area is 602 by 421 and the halves are integer divisions. In a window of 1024 by
    // 768 it would sit at 211, 173, the odd pixel of height going below.
    QCOMPARE(content->pos(), QPoint((w->width() - 602) / 2, (w->height() - 421) / 2));
    // The text is matched with its line break and four-space indent, so reformatting the sheet
    // fails this check even when the colour is right. Only upper and lower case are ignored.
    QVERIFY(picker->styleSheet().contains(
        edition == QLatin1String("1")
            ? QStringLiteral("SelectClient #TitleWidget3\n{\n    background-color: #3e4852")
            : QStringLiteral("SelectClient #TitleWidget3\n{\n    background-color: #337cc9"),
        Qt::CaseInsensitive));
    // The dark layer is one shade up to the opener's edges: no band along the top or left.
    const QImage seen = picker->grab().toImage();
    const int middle = picker->height() / 2;
    // Points 2 and 40 pixels from the edge must both lie in the dark margin, so the window has to
    // be more than 80 pixels wider and higher than the content area.
    QCOMPARE(seen.pixelColor(2, middle), seen.pixelColor(40, middle));
    QCOMPARE(seen.pixelColor(picker->width() / 2, 2), seen.pixelColor(picker->width() / 2, 40));
    // The marked card number, name and phone are written in the table's size and fit
    // their columns whole.
    auto *table = child<QTableView>(picker, "clientTableView");
    for (int row = 0; row < 2; ++row) {
        for (int column : {int(CCol::CardNumber), int(CCol::Name), int(CCol::Tel)}) {
            auto *cell =
                qobject_cast<QLabel *>(table->indexWidget(table->model()->index(row, column)));
            QVERIFY(cell);
            QCOMPARE(cell->font().pointSizeF(), table->font().pointSizeF());
            // sizeHint is the width the label's text needs in its own font. If it exceeds the
            // column, part of the text would be cut off, and the message then gives both widths.
            QVERIFY2(cell->sizeHint().width() <= table->columnWidth(column),
                     qPrintable(QStringLiteral("%1 needs %2 px of %3")
                                    .arg(cell->text())
                                    .arg(cell->sizeHint().width())
                                    .arg(table->columnWidth(column))));
        }
    }
    // The sale window is pictured with the picker over it. Edition and size go into the name, as
    // in memberpicker_single_max or memberpicker_chain, so the three rows do not overwrite each
    // other.
    QVERIFY(memberwindow::shot(
        w, QStringLiteral("memberpicker_%1%2")
               .arg(edition == QLatin1String("1") ? "chain" : "single", maximised ? "_max" : "")));
}

// Supplies main with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMemberPicker)
#include "tst_memberpicker.moc"
