// Editing a member from the sale screen against the local back office: the card's
// "编辑" opens the editor over the card, filled from the member (balance or debt, points
// and card number locked for a member in use), the level chosen in the level picker, the
// checks, the saved body and what the back office keeps, the bill re-priced for the new
// rate; and the level picker's widths, marks and hand-back on its own.

#include "Client/chooseclientrank.h"
#include "Client/clientinfo.h"
#include "Client/editclientinfo.h"
#include "memberwindow.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

using salewindow::child;

namespace {

// Resource prefix to which shows() appends a bare picture file name.
const QString kImages = QStringLiteral(":/images/resource/images/");

// Builds one level record as the back office lists it. The number in DiscountRate and the text in
// DiscountRateStr are separate, so a test can make them differ and see which one the picker uses.
QJsonObject rank(const QString &id, const QJsonValue &rate, const QString &shown)
{
    QJsonObject r{{QStringLiteral("RankId"), id},
                  {QStringLiteral("RankName"), QStringLiteral("等级") + id},
                  {QStringLiteral("DiscountRateStr"), shown}};
    // An undefined rate leaves the key out altogether, which gives a record without a rate rather
    // than one holding null. Text is stored as text, so a rate can also be sent as a string.
    if (!rate.isUndefined())
        r.insert(QStringLiteral("DiscountRate"), rate);
    return r;
}

// Full GetRankList reply with made-up levels: ranks(3) gives L1 at 99, L2 at 98 and L3 at 97.
// Their names are "等级L1" and so on, which match no level name carried by the members used here.
QJsonObject ranks(int count)
{
    QJsonArray list;
    // Counting from 1 means table row r holds level L(r+1); levelPickerMarks relies on this.
    for (int i = 1; i <= count; ++i)
        list.append(rank(QStringLiteral("L%1").arg(i), 100 - i, QString::number(100 - i)));
    return memberwindow::envelope(QJsonObject{{QStringLiteral("RankList"), list}});
}

// QIcon has no comparison of its own, so both icons are drawn at 28 by 28, the table's icon size,
// and their pixels are compared.
bool shows(const QIcon &icon, const QString &picture)
{
    return icon.pixmap(28, 28).toImage() == QIcon(kImages + picture).pixmap(28, 28).toImage();
}

// The level picker's hand-back, copied during the signal.
struct Chosen
{
    // Counts emissions, so a test can tell one hand-back of empty strings from none at all.
    int count = 0;
    // Id, name and rate of the latest emission, in that order.
    QStringList texts;
    // The lambda keeps this object's address, so a Chosen must still exist, unmoved, whenever the
    // watched picker emits. The connection ends when either the picker or the context is
    // destroyed.
    void watch(ChooseClientRank *picker, QObject *context)
    {
        QObject::connect(picker, &ChooseClientRank::chooseRank, context,
                         [this](QString *id, QString *name, QString *rate) {
                             ++count;
                             texts = QStringList{*id, *name, *rate};
                         });
    }
};

} // namespace

// Drives the real widgets with clicks and key presses, then checks three places: the request the
// back office received, the record it stores and what the screens show. Each test logs in before
// it opens the sale screen, because edition and shop configuration come from the log-in. Canned
// replies are set before the step that asks for them. Qt Test runs init() and cleanup() around
// every data row, so rows do not build on each other.
class TestMemberEditor : public QObject, private salewindow::Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memberInUse();
    void memberNeverUsedSavesCardAndPoints();
    void failedInUseQueryLocksBoth();
    void debtAndNoStoredValue();
    void levelChosenAndSaved();
    void levelOfTheRecordWhenNoNameMatches_data();
    void levelOfTheRecordWhenNoNameMatches();
    void levelWithoutARateIsRefused();
    void checksThroughTheWindow_data();
    void checksThroughTheWindow();
    void serverRefusesTheSave();
    void leavingWithoutSaving();
    void lunarBirthday();

    void levelPickerWidths_data();
    void levelPickerWidths();
    void levelPickerMarks_data();
    void levelPickerMarks();
    void levelPickerRates_data();
    void levelPickerRates();
    void levelPickerCloseAndFailure();

    void readOnlyFieldsLookReadOnly_data();
    void readOnlyFieldsLookReadOnly();
    void look_data();
    void look();

private:
    // Opens the sale screen and returns once start-up has been waited for, so the test's own steps
    // begin after it. Log in first.
    Sale *openSale()
    {
        Sale *w = open();
        memberwindow::waitForStartUp(w);
        return w;
    }
    ClientInfo *openCard(const QString &key);
    editclientinfo *openEditor(const QString &key);
    QLineEdit *field(editclientinfo *e, const char *name) { return child<QLineEdit>(e, name); }
    ChooseClientRank *openLevelPicker(editclientinfo *e);
    // Saves with the button. Return is the other way to save; memberInUse and
    // checksThroughTheWindow use that one.
    void save(editclientinfo *e)
    {
        QTest::mouseClick(child<QPushButton>(e, "save_btn"), Qt::LeftButton);
    }
    // Body of the most recent save request. It says nothing about whether a save was sent just
    // now, so tests of a refused save look for an empty request list instead.
    QJsonObject savedBody() const
    {
        return fx->office().lastRequest(QStringLiteral("ClientInfo/EditClientInfo")).json;
    }
    QJsonObject member(const QString &id) const;
};

void TestMemberEditor::init()
{
    setUp();
    // Set for every test and put back to 3 in cleanup(), because ShopSettings::current() outlives
    // a single test.
    ShopSettings::current().setCountPlaces(2);
}

// Restores shared state here and not at the end of each test, because a failed QVERIFY or QCOMPARE
// returns from the test at once while cleanup() still runs. The edition goes back to "0" since
// some rows log in with "1".
void TestMemberEditor::cleanup()
{
    tearDown();
    memberwindow::restoreScreen();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setCountPlaces(3);
}

// Puts a member on the sale by typing the key into the scan box and pressing Return, then clicks
// the member's name to open the card. Nothing waits in between, so the member must be on the sale
// when the key press returns. Gives null if no card appeared. An old card still under the sale
// window could be found instead of the new one, so it has to be gone before this is called again.
ClientInfo *TestMemberEditor::openCard(const QString &key)
{
    auto *scan = child<QLineEdit>(sale.get(), "scanClient");
    scan->setFocus();
    scan->setText(key);
    QTest::keyClick(scan, Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>(sale.get(), "clientName"), Qt::LeftButton);
    return sale->findChild<ClientInfo *>();
}

// Goes through the card, as a cashier would, and looks for the editor below it in the object tree.
// The editor therefore belongs to the card and goes away with it. Null means that no card opened,
// no editor was made, or the editor is hidden.
editclientinfo *TestMemberEditor::openEditor(const QString &key)
{
    ClientInfo *card = openCard(key);
    if (!card)
        return nullptr;
    QTest::mouseClick(child<QPushButton>(card, "btn_edit"), Qt::LeftButton);
    auto *editor = card->findChild<editclientinfo *>();
    // An editor that exists but is not on screen counts as not opened, so callers need only the
    // null check.
    if (editor && !editor->isVisible())
        return nullptr;
    return editor;
}

// Opens the picker from the editor and finds it among the editor's children. A picker that has
// handed back its level can linger until its deletion is processed, so wait for it to go before
// opening another.
ChooseClientRank *TestMemberEditor::openLevelPicker(editclientinfo *e)
{
    QTest::mouseClick(child<QPushButton>(e, "selectRank"), Qt::LeftButton);
    return e->findChild<ChooseClientRank *>();
}

// Reads what the back office stores, independently of any request or screen. The store's column
// names are lower case ("clientname"), unlike the keys of the save body ("ClientName").
QJsonObject TestMemberEditor::member(const QString &id) const
{
    QJsonObject found;
    // The row is copied out inside the callback, so the result does not depend on the store once
    // withStore() returns.
    fx->office().withStore([&](backoffice::Store &s) {
        found = s.find(QStringLiteral("members"), QStringLiteral("clientid"), id);
    });
    return found;
}

// The full path for a member already in use: fields filled and locked, three fields changed, the
// body sent, the card closed, the bill re-priced and the change stored.
void TestMemberEditor::memberInUse()
{
    salewindow::logIn();
    openSale();
    addLine(salewindow::product(QStringLiteral("01")));
    // The second product allows no discount. After the edit it must still stand at 100.00 while
    // the first line moves to the new rate.
    addLine(
        salewindow::product(QStringLiteral("02"), {{QStringLiteral("IsAllowDiscount"), false}}));
    editclientinfo *e = openEditor(QStringLiteral("8005")); // 张敏, 95 %, in use
    QVERIFY(e);
    // A guarded pointer, because a successful save destroys the card; it turns null by itself and
    // can be checked further down.
    QPointer<ClientInfo> card = sale->findChild<ClientInfo *>();
    QCOMPARE(e->size(), sale->size());
    QCOMPARE(field(e, "id")->text(), QStringLiteral("8005"));
    QVERIFY(!field(e, "id")->isEnabled());
    QCOMPARE(field(e, "name")->text(), QStringLiteral("张敏"));
    QCOMPARE(field(e, "telephone")->text(), QStringLiteral("13800138005"));
    QCOMPARE(field(e, "month")->text(), QStringLiteral("12"));
    QCOMPARE(field(e, "day")->text(), QStringLiteral("31"));
    QCOMPARE(child<QLabel>(e, "level")->text(), QStringLiteral("金卡会员"));
    QCOMPARE(field(e, "disRate")->text(), QStringLiteral("95.00"));
    QCOMPARE(field(e, "txbalance")->text(), QStringLiteral("88.50"));
    QCOMPARE(child<QLabel>(e, "constLabel01_7")->text(), QStringLiteral("余额"));
    QCOMPARE(field(e, "txpoint")->text(), QStringLiteral("210.00"));
    QVERIFY(!field(e, "txpoint")->isEnabled());
    QVERIFY(field(e, "txpoint")->styleSheet().contains(QStringLiteral("rgba(0,0,0,0.5)")));
    QVERIFY(child<QLabel>(e, "wechatLabel")->isVisible());
    const QJsonObject inUse =
        fx->office().lastRequest(QStringLiteral("ClientInfo/IsUseOfClientId")).json;
    // The question is asked with the internal id C0005, not with the card number 8005 that was
    // scanned.
    QCOMPARE(inUse.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0005"));
    QVERIFY(!field(e, "id")->isEnabled());

    // The spy must be in place before the save, since the card announces the change while it is
    // being saved.
    QSignalSpy updated(card.data(), &ClientInfo::signal_updateClientInfo);
    field(e, "name")->setText(QStringLiteral("张敏敏"));
    field(e, "disRate")->setText(QStringLiteral("80"));
    // The blanks around the number are deliberate: the body must carry it without them.
    field(e, "telephone")->setText(QStringLiteral(" 13800138099 "));
    // Return inside a field saves just as the button does.
    QTest::keyClick(field(e, "disRate"), Qt::Key_Return);

    const QJsonObject body = savedBody();
    // QJsonObject::keys() returns its keys sorted, so this list has to stay in alphabetical order.
    // Comparing the whole list also catches a key too many, not just a missing one.
    const QStringList keys{"APPid",      "BirthType", "ClientBirth", "ClientCode", "ClientId",
                           "ClientName", "ClientTel", "ClientType",  "ContactId",  "InitPoints",
                           "RankId",     "Rate",      "SOBId"};
    QCOMPARE(body.keys(), keys);
    QCOMPARE(body.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0005"));
    QCOMPARE(body.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8005"));
    // The comparison includes the JSON type: the field shows "210.00", but the body must hold the
    // number 210, and the text "210" would fail. The same goes for the rate below.
    QCOMPARE(body.value(QStringLiteral("InitPoints")), QJsonValue(210));
    QCOMPARE(body.value(QStringLiteral("Rate")), QJsonValue(80));
    // Typing another rate does not change the level: the id still belongs to 金卡会员.
    QCOMPARE(body.value(QStringLiteral("RankId")).toString(), QStringLiteral("R02"));
    QCOMPARE(body.value(QStringLiteral("ClientTel")).toString(), QStringLiteral("13800138099"));
    QCOMPARE(body.value(QStringLiteral("ClientBirth")).toString(), QStringLiteral("12-31"));
    QCOMPARE(body.value(QStringLiteral("ClientType")).toString(), QStringLiteral("2"));

    QVERIFY(prompter->saw(QStringLiteral("修改会员信息成功")));
    QCOMPARE(prompter->last().severity, 1);
    QCOMPARE(updated.count(), 1);
    // The card passes on exactly the body that was sent, so whoever listens works with the same
    // values as the back office.
    QCOMPARE(updated.first().first().toJsonObject(), body);
    // The card is destroyed by a later event, so the check polls. The editor is its descendant and
    // must be gone with it.
    QTRY_VERIFY(!card);
    QVERIFY(!sale->findChild<editclientinfo *>());

    // The sale screen follows the edit: name, and the lines at the new rate.
    QCOMPARE(child<QPushButton>(sale.get(), "clientName")->text(), QStringLiteral("张敏敏"));
    QCOMPARE(sale->saleController().order().clientDiscountRate, Rate::fromPercent(80.0));
    // The first line takes the new 80 %; the 8.00 below is 80 % of 10.00.
    QCOMPARE(cell(0, salewindow::Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(0, salewindow::Col::AfterDiscountPrice), QStringLiteral("8.00"));
    // The line that allows no discount is untouched by the member's rate.
    QCOMPARE(cell(1, salewindow::Col::DiscountRate), QStringLiteral("100.00"));

    // The back office keeps it: the card shows it next time.
    const QJsonObject kept = member(QStringLiteral("C0005"));
    QCOMPARE(kept.value(QStringLiteral("clientname")).toString(), QStringLiteral("张敏敏"));
    QCOMPARE(kept.value(QStringLiteral("discountrate")).toDouble(), 80.0);
    // Opens the card again from the name button, without a new scan, to see that it shows the
    // edited name and rate.
    QTest::mouseClick(child<QPushButton>(sale.get(), "clientName"), Qt::LeftButton);
    auto *again = sale->findChild<ClientInfo *>();
    QVERIFY(again);
    QCOMPARE(child<QLabel>(again, "clientDiscount")->text(), QStringLiteral("80%"));
    QCOMPARE(child<QLabel>(again, "ClientName")->text(), QStringLiteral("张敏敏"));
}

// A member without use may get a new card number and new points; both must reach the body, the
// store and the sale screen. The second half reopens the member under the new number and tries one
// with a hyphen.
void TestMemberEditor::memberNeverUsedSavesCardAndPoints()
{
    salewindow::logIn();
    openSale();
    editclientinfo *e = openEditor(QStringLiteral("8002")); // 李娜, never used, 3-15
    QVERIFY(e);
    QCOMPARE(field(e, "month")->text(), QStringLiteral("3"));
    QCOMPARE(field(e, "day")->text(), QStringLiteral("15"));
    QVERIFY(field(e, "txpoint")->isEnabled());
    QVERIFY(!child<QLabel>(e, "wechatLabel")->isVisible());
    // The points are unlocked as soon as the editor opens, the card number only later. Typing
    // before that would prove nothing, since failedInUseQueryLocksBoth shows that text put into a
    // locked number is not sent.
    QTRY_VERIFY(field(e, "id")->isEnabled()); // a moment later
    field(e, "id")->setText(QStringLiteral("A8002"));
    field(e, "txpoint")->setText(QStringLiteral("50"));
    save(e);
    const QJsonObject body = savedBody();
    QCOMPARE(body.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("A8002"));
    QCOMPARE(body.value(QStringLiteral("InitPoints")), QJsonValue(50));
    // The level was not touched, so the record's own level id goes out.
    QCOMPARE(body.value(QStringLiteral("RankId")).toString(), QStringLiteral("R01"));
    QTRY_VERIFY(!sale->findChild<ClientInfo *>());
    // The scan box must follow the change of number and not keep the 8002 that was typed.
    QCOMPARE(child<QLineEdit>(sale.get(), "scanClient")->text(), QStringLiteral("A8002"));
    const QJsonObject kept = member(QStringLiteral("C0002"));
    QCOMPARE(kept.value(QStringLiteral("clientcode")).toString(), QStringLiteral("A8002"));
    QCOMPARE(kept.value(QStringLiteral("totalpoints")).toDouble(), 50.0);

    // A card number that is not letters and digits is refused with the focus on it.
    e = openEditor(QStringLiteral("A8002"));
    // Reaching the editor through A8002 also shows that the member can now be found by the new
    // number.
    QVERIFY(e);
    QTRY_VERIFY(field(e, "id")->isEnabled());
    field(e, "id")->setText(QStringLiteral("A-8002"));
    // The successful save above is still in the log; without clearing it the check for no save
    // request would fail.
    fx->office().clearLog();
    save(e);
    QVERIFY(prompter->saw(QStringLiteral("请输入正确的会员卡号，正确的格式为字母数字组合")));
    QVERIFY(field(e, "id")->hasFocus());
    QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/EditClientInfo")).isEmpty());
}

// If the back office will not say whether the member is in use, the editor treats the member as in
// use: points and card number stay locked.
void TestMemberEditor::failedInUseQueryLocksBoth()
{
    salewindow::logIn();
    openSale();
    // Set after the sale screen is up and before the editor opens, because opening the editor asks
    // this question.
    fx->office().setRefusal(QStringLiteral("ClientInfo/IsUseOfClientId"));
    editclientinfo *e = openEditor(QStringLiteral("8002")); // never used, but who can say
    QVERIFY(e);
    QVERIFY(!field(e, "txpoint")->isEnabled());
    QVERIFY(!field(e, "id")->isEnabled());
    field(e, "id")->setText(QStringLiteral("X1")); // not the cashier's doing: never sent
    save(e);
    // The body carries the record's own 8002 and its 35 points; the X1 forced into the locked
    // field is left out.
    QCOMPARE(savedBody().value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8002"));
    QCOMPARE(savedBody().value(QStringLiteral("InitPoints")), QJsonValue(35));
}

// Runs twice, with stored value switched on and off in the shop configuration. A balance of -30
// must appear as a debt of 30.00: the label changes and the sign is dropped.
void TestMemberEditor::debtAndNoStoredValue()
{
    for (const QString &store : {QStringLiteral("1"), QStringLiteral("0")}) {
        salewindow::logInWith(QStringLiteral("0"),
                              salewindow::shopConfig({{QStringLiteral("IsMemberStore"), store}}));
        openSale();
        // The record carries no birthday, no level id and no WeChat data, so each of these takes
        // its empty path in the editor.
        const QJsonObject m{{QStringLiteral("clientid"), QStringLiteral("C0003")},
                            {QStringLiteral("clientcode"), QStringLiteral("8003")},
                            {QStringLiteral("clientname"), QStringLiteral("王芳")},
                            {QStringLiteral("clientstate"), 1},
                            {QStringLiteral("preamt"), -30},
                            {QStringLiteral("discountrate"), 88},
                            {QStringLiteral("rankname"), QStringLiteral("钻石会员")}};
        fx->office().setReply(
            QStringLiteral("ClientInfo/QueryClientInfo"),
            memberwindow::envelope(QJsonObject{{QStringLiteral("ClientInfoList"), QJsonArray{m}}}));
        editclientinfo *e = openEditor(QStringLiteral("8003"));
        QVERIFY(e);
        QCOMPARE(child<QLabel>(e, "constLabel01_7")->text(), QStringLiteral("欠款"));
        QCOMPARE(field(e, "txbalance")->text(), QStringLiteral("30.00"));
        // This part of the editor is visible only when the shop's IsMemberStore is "1"; label and
        // amount are filled in both rounds.
        QCOMPARE(child<QWidget>(e, "constWidget04_07")->isVisible(), store == QLatin1String("1"));
        // No birthday: both fields empty, saved as "".
        QCOMPARE(field(e, "month")->text(), QString());
        QVERIFY(!child<QLabel>(e, "wechatLabel")->isVisible());
        save(e);
        QCOMPARE(savedBody().value(QStringLiteral("ClientBirth")).toString(), QString());
        // The record named only the level 钻石会员, so R03 must have come from the level list, looked
        // up by name.
        QCOMPARE(savedBody().value(QStringLiteral("RankId")).toString(), QStringLiteral("R03"));
        // The window is closed so that the next round opens a new one under its own configuration,
        // and the canned member is removed from the back office.
        sale.reset();
        fx->office().clearOverrides();
    }
}

// A level picked in the picker replaces both level and rate in the editor, and the save carries
// them to the back office and the sale.
void TestMemberEditor::levelChosenAndSaved()
{
    salewindow::logIn();
    openSale();
    editclientinfo *e = openEditor(QStringLiteral("8001")); // 金卡会员
    QVERIFY(e);
    ChooseClientRank *picker = openLevelPicker(e);
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    auto *table = child<QTableWidget>(picker, "tbrank");
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->item(3, 0)->text(), QStringLiteral("员工卡"));
    QCOMPARE(table->item(4, 1)->text(), QStringLiteral("92.5"));
    // The editor opens it with no level: row 0 selected, nothing marked chosen.
    QCOMPARE(table->selectedItems().first()->row(), 0);
    // A click in any column of a row chooses it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(4, 2)).center());
    // The picker ends itself after handing back the level, but through a later event.
    QTRY_VERIFY(!e->findChild<ChooseClientRank *>());
    QCOMPARE(child<QLabel>(e, "level")->text(), QStringLiteral("白金会员"));
    // The editor shows the rate with two decimals, "92.50", while the body carries the number
    // 92.5.
    QCOMPARE(field(e, "disRate")->text(), QStringLiteral("92.50"));
    save(e);
    QCOMPARE(savedBody().value(QStringLiteral("RankId")).toString(), QStringLiteral("R05"));
    QCOMPARE(savedBody().value(QStringLiteral("Rate")), QJsonValue(92.5));
    QCOMPARE(member(QStringLiteral("C0001")).value(QStringLiteral("rankname")).toString(),
             QStringLiteral("白金会员"));
    QCOMPARE(sale->saleController().order().clientDiscountRate, Rate::fromPercent(92.5));
}

// Each row names how the level lookup fails, the level id that must still be sent, and the refusal
// expected. An empty refusal means that the save goes through.
void TestMemberEditor::levelOfTheRecordWhenNoNameMatches_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("rankId");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("list failed") << "refused"
                                 << "R02"
                                 << "";
    QTest::newRow("no name matches") << "renamed"
                                     << "R02"
                                     << "";
    QTest::newRow("no name matches, no id") << "no id"
                                            << ""
                                            << "请选择会员等级";
}

// The editor takes the level id by matching the member's level name against the list. If the list
// fails or has no such name, the id in the member's record is used, here R02. If the record has
// none either, the save is refused and the cashier is asked to choose a level.
void TestMemberEditor::levelOfTheRecordWhenNoNameMatches()
{
    QFETCH(QString, road);
    QFETCH(QString, rankId);
    QFETCH(QString, refusal);
    salewindow::logIn();
    openSale();
    if (road == QLatin1String("refused")) {
        fx->office().setRefusal(QStringLiteral("ClientInfo/GetRankList"));
    } else {
        // These levels are called 等级L1 to 等级L3, so 金卡会员 matches none of them.
        fx->office().setReply(QStringLiteral("ClientInfo/GetRankList"), ranks(3));
        if (road == QLatin1String("no id")) {
            // The same member, answered without a level id, which removes the last fallback.
            const QJsonObject m{{QStringLiteral("clientid"), QStringLiteral("C0001")},
                                {QStringLiteral("clientcode"), QStringLiteral("8001")},
                                {QStringLiteral("clientname"), QStringLiteral("张伟")},
                                {QStringLiteral("clientstate"), 1},
                                {QStringLiteral("discountrate"), 95},
                                {QStringLiteral("rankname"), QStringLiteral("金卡会员")}};
            fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                                  memberwindow::envelope(QJsonObject{
                                      {QStringLiteral("ClientInfoList"), QJsonArray{m}}}));
        }
    }
    editclientinfo *e = openEditor(QStringLiteral("8001"));
    QVERIFY(e);
    QCOMPARE(child<QLabel>(e, "level")->text(), QStringLiteral("金卡会员"));
    // Clears the log so that the check for no save request covers only the save that follows.
    fx->office().clearLog();
    save(e);
    if (refusal.isEmpty()) {
        QCOMPARE(savedBody().value(QStringLiteral("RankId")).toString(), rankId);
    } else {
        QVERIFY(prompter->saw(refusal));
        // Severity 2 goes with the editor's own refusals; in these tests a successful save reports
        // 1 and a failure from the back office 3.
        QCOMPARE(prompter->last().severity, 2);
        QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/EditClientInfo")).isEmpty());
        QVERIFY(e->isVisible());
    }
}

// A level without a rate can be chosen, but it empties the rate field, and the save is refused
// until there is a rate. A rate sent as text is accepted.
void TestMemberEditor::levelWithoutARateIsRefused()
{
    salewindow::logIn();
    openSale();
    // L1 has no DiscountRate key and only a dash to show; L2 has its rate as the string "90".
    QJsonArray list{rank(QStringLiteral("L1"), QJsonValue::Undefined, QStringLiteral("—")),
                    rank(QStringLiteral("L2"), QStringLiteral("90"), QStringLiteral("90"))};
    fx->office().setReply(QStringLiteral("ClientInfo/GetRankList"),
                          memberwindow::envelope(QJsonObject{{QStringLiteral("RankList"), list}}));
    editclientinfo *e = openEditor(QStringLiteral("8001"));
    QVERIFY(e);
    ChooseClientRank *picker = openLevelPicker(e);
    QVERIFY(picker);
    // Return hands back the selected row, and row 0 is selected when the picker is opened without
    // a level.
    QTest::keyClick(picker, Qt::Key_Return); // row 0, the level without a rate
    QCOMPARE(child<QLabel>(e, "level")->text(), QStringLiteral("等级L1"));
    QCOMPARE(field(e, "disRate")->text(), QString());
    fx->office().clearLog();
    save(e);
    QVERIFY(prompter->saw(QStringLiteral("折扣率不能为空")));
    QVERIFY(field(e, "disRate")->hasFocus());
    QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/EditClientInfo")).isEmpty());
    // The first picker has to be gone before the next is opened; otherwise the search in
    // openLevelPicker() could return the old one.
    QTRY_VERIFY(!e->findChild<ChooseClientRank *>());

    // The level sent its rate as text: taken as it is.
    picker = openLevelPicker(e);
    QVERIFY(picker);
    auto *table = child<QTableWidget>(picker, "tbrank");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(1, 0)).center());
    // The string "90" goes through the same two-decimal formatting as a numeric rate.
    QCOMPARE(field(e, "disRate")->text(), QStringLiteral("90.00"));
}

// Each row breaks one field and leaves the others valid, so the refusal can be traced to that
// field. The day stays at the member's 31, which is legal in month 3. The rate 100.01 lies just
// above the full price of 100.
void TestMemberEditor::checksThroughTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("month 13") << "张伟"
                              << "13"
                              << "95"
                              << "请输入合法的生日日期";
    QTest::newRow("discount 0") << "张伟"
                                << "3"
                                << "0"
                                << "折扣率不能为0";
    QTest::newRow("discount 100.01") << "张伟"
                                     << "3"
                                     << "100.01"
                                     << "折扣格式不合法";
    QTest::newRow("name with a blank") << "张 伟"
                                       << "3"
                                       << "95"
                                       << "姓名不能含有非法字符";
    QTest::newRow("empty name") << ""
                                << "3"
                                << "95"
                                << "必填项不能为空";
}

void TestMemberEditor::checksThroughTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, month);
    QFETCH(QString, discount);
    QFETCH(QString, refusal);
    salewindow::logIn();
    openSale();
    editclientinfo *e = openEditor(QStringLiteral("8005"));
    QVERIFY(e);
    field(e, "name")->setText(name);
    field(e, "month")->setText(month);
    field(e, "disRate")->setText(discount);
    fx->office().clearLog();
    // The key goes to the editor itself, not to a field, so Return must save from there too.
    QTest::keyClick(e, Qt::Key_Return);
    // Compares the complete list of banners: one refusal is shown for the attempt, with no second
    // message beside it.
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{refusal});
    QCOMPARE(prompter->last().severity, 2);
    QVERIFY(e->isVisible());
    QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/EditClientInfo")).isEmpty());
    QVERIFY(sale->findChild<ClientInfo *>()->isVisible());
}

// Two failures in a row: the back office answers with a reason, then refuses the request. Both
// times the editor stays open, reports severity 3 and does not announce that it has finished, so
// the cashier can correct the input and try again.
void TestMemberEditor::serverRefusesTheSave()
{
    salewindow::logIn();
    openSale();
    editclientinfo *e = openEditor(QStringLiteral("8005"));
    QVERIFY(e);
    QSignalSpy finished(e, &editclientinfo::signal_updateFinished);
    // An unsuccessful answer with a message; that text must reach the cashier unchanged.
    fx->office().setReply(
        QStringLiteral("ClientInfo/EditClientInfo"),
        memberwindow::envelope(QJsonValue(), false, QStringLiteral("会员卡号已存在")));
    save(e);
    QVERIFY(prompter->saw(QStringLiteral("会员卡号已存在")));
    QCOMPARE(prompter->last().severity, 3);
    fx->office().setRefusal(QStringLiteral("ClientInfo/EditClientInfo"));
    save(e);
    QCOMPARE(prompter->last().severity, 3);
    QVERIFY(e->isVisible());
    QCOMPARE(finished.count(), 0);
    // The stored name is read directly, to show that neither attempt changed the record.
    QCOMPARE(member(QStringLiteral("C0005")).value(QStringLiteral("clientname")).toString(),
             QStringLiteral("张敏"));
}

// The back button and Escape must do the same: announce it once, drop the editor, return to the
// card and send nothing.
void TestMemberEditor::leavingWithoutSaving()
{
    salewindow::logIn();
    openSale();
    for (const QString &how : {QStringLiteral("back"), QStringLiteral("escape")}) {
        editclientinfo *e = openEditor(QStringLiteral("8005"));
        QVERIFY(e);
        ClientInfo *card = sale->findChild<ClientInfo *>();
        QSignalSpy back(e, &editclientinfo::signal_back);
        // A changed name gives the editor something to lose, so the check for no save request
        // means something.
        field(e, "name")->setText(QStringLiteral("不要保存"));
        if (how == QLatin1String("back"))
            QTest::mouseClick(child<QPushButton>(e, "btnback"), Qt::LeftButton);
        else
            QTest::keyClick(field(e, "name"), Qt::Key_Escape);
        QCOMPARE(back.count(), 1);
        // Only the editor is destroyed; the card pointer stays valid and is used below.
        QTRY_VERIFY(!card->findChild<editclientinfo *>());
        QVERIFY(card->isVisible()); // the card stays, with the focus
        QVERIFY(card->hasFocus());
        QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/EditClientInfo")).isEmpty());
        // Closes the card as well, so that the second round opens a new one and does not find this
        // one.
        QTest::keyClick(card, Qt::Key_Escape);
        QTRY_VERIFY(!sale->findChild<ClientInfo *>());
    }
}

// One click on the calendar button turns the lunar birthday into a solar one; the picture changes
// at once and the save sends 0 as BirthType.
void TestMemberEditor::lunarBirthday()
{
    salewindow::logIn();
    openSale();
    editclientinfo *e = openEditor(QStringLiteral("8003")); // lunar 8-15
    QVERIFY(e);
    auto *calendar = child<QPushButton>(e, "birthType");
    QVERIFY(calendar->styleSheet().contains(QStringLiteral("lunarCalendar.png")));
    QTest::mouseClick(calendar, Qt::LeftButton);
    QVERIFY(calendar->styleSheet().contains(QStringLiteral("solarCalendar.png")));
    save(e);
    QCOMPARE(savedBody().value(QStringLiteral("BirthType")), QJsonValue(0));
    QCOMPARE(member(QStringLiteral("C0003")).value(QStringLiteral("birthtype")).toInt(), 0);
}

// ---- the level picker on its own

void TestMemberEditor::levelPickerWidths_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<QList<int>>("widths");
    // Column widths depend on the number of levels. With six, 229 + 269 + 102 fill all 600 pixels;
    // with seven, 246 + 246 + 90 make 582 and leave 18 free.
    QTest::newRow("seven") << 7 << QList<int>{246, 246, 90};
    QTest::newRow("six") << 6 << QList<int>{229, 269, 102};
}

void TestMemberEditor::levelPickerWidths()
{
    QFETCH(int, levels);
    QFETCH(QList<int>, widths);
    salewindow::logIn();
    Sale *w = openSale();
    // The reply must be in place before the picker is created, as the picker asks for the list
    // itself.
    fx->office().setReply(QStringLiteral("ClientInfo/GetRankList"), ranks(levels));
    auto *picker = new ChooseClientRank(w, QString());
    picker->show();
    auto *table = child<QTableWidget>(picker, "tbrank");
    QCOMPARE(table->width(), 600);
    QCOMPARE(table->rowCount(), levels);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(table->columnWidth(c), widths.at(c));
    QCOMPARE(table->rowHeight(0), 40);
    QCOMPARE(table->iconSize(), QSize(28, 28));
    // No level is chosen and Escape is not pressed, so the picker would not end by itself.
    delete picker;
}

// Selection and mark are separate. A known level gets both on its row, L3 on row 2. An unknown one
// gets neither. No level at all selects row 0 but marks nothing. The value -1 stands for no row.
void TestMemberEditor::levelPickerMarks_data()
{
    QTest::addColumn<QString>("rankId");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<int>("chosenRow");
    QTest::newRow("known level") << "L3" << 2 << 2;
    QTest::newRow("unknown level") << "L9" << -1 << -1;
    QTest::newRow("no level") << "" << 0 << -1;
}

void TestMemberEditor::levelPickerMarks()
{
    QFETCH(QString, rankId);
    QFETCH(int, selectedRow);
    QFETCH(int, chosenRow);
    salewindow::logIn();
    Sale *w = openSale();
    fx->office().setReply(QStringLiteral("ClientInfo/GetRankList"), ranks(4));
    auto *picker = new ChooseClientRank(w, rankId);
    picker->show();
    auto *table = child<QTableWidget>(picker, "tbrank");
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    // An empty selection is turned into -1 so that it can be compared with the expected row.
    QCOMPARE(selected.isEmpty() ? -1 : selected.first()->row(), selectedRow);
    // Checks the icon on every row, so a second chosen mark on a wrong row would be noticed too.
    for (int r = 0; r < 4; ++r)
        QVERIFY2(shows(table->item(r, 2)->icon(), r == chosenRow
                                                      ? QStringLiteral("clientrankchoose.png")
                                                      : QStringLiteral("clientranknochoose.png")),
                 qPrintable(QString::number(r)));
    Chosen chosen;
    chosen.watch(picker, this);
    QPointer<ChooseClientRank> alive(picker);
    // Return also hands back when no row is selected: one signal with three empty strings. With a
    // selection the id follows from the row, so row 2 gives L3.
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(chosen.count, 1);
    if (selectedRow < 0)
        QCOMPARE(chosen.texts, (QStringList{QString(), QString(), QString()}));
    else
        QCOMPARE(chosen.texts.first(), QStringLiteral("L%1").arg(selectedRow + 1));
    QTRY_VERIFY(!alive);
}

// The rate is handed back as text without added decimals: 95 gives "95", 95.5 gives "95.5", a
// string passes unchanged and a missing rate becomes empty.
void TestMemberEditor::levelPickerRates_data()
{
    QTest::addColumn<QJsonValue>("rate");
    QTest::addColumn<QString>("handedBack");
    QTest::newRow("95") << QJsonValue(95) << "95";
    QTest::newRow("95.5") << QJsonValue(95.5) << "95.5";
    QTest::newRow("text 90") << QJsonValue(QStringLiteral("90")) << "90";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
}

void TestMemberEditor::levelPickerRates()
{
    QFETCH(QJsonValue, rate);
    QFETCH(QString, handedBack);
    salewindow::logIn();
    Sale *w = openSale();
    // The text to show is 九五折 in every row and differs from each rate, so the test can tell that
    // the column shows the text while the hand-back carries the rate.
    fx->office().setReply(
        QStringLiteral("ClientInfo/GetRankList"),
        memberwindow::envelope(
            QJsonObject{{QStringLiteral("RankList"),
                         QJsonArray{rank(QStringLiteral("L1"), rate, QStringLiteral("九五折"))}}}));
    auto *picker = new ChooseClientRank(w, QStringLiteral("L1"));
    picker->show();
    auto *table = child<QTableWidget>(picker, "tbrank");
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("九五折"));
    Chosen chosen;
    chosen.watch(picker, this);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 1)).center());
    QCOMPARE(chosen.texts,
             (QStringList{QStringLiteral("L1"), QStringLiteral("等级L1"), handedBack}));
}

// The close button leaves the picker alive and able to take Escape, which then destroys it. The
// second half shows that a failed level list still gives a working, empty picker.
void TestMemberEditor::levelPickerCloseAndFailure()
{
    salewindow::logIn();
    Sale *w = openSale();
    // The cross only hides it; Escape ends it.
    auto *picker = new ChooseClientRank(w, QString());
    picker->show();
    QPointer<ChooseClientRank> alive(picker);
    QTest::mouseClick(child<QPushButton>(picker, "pbclose"), Qt::LeftButton);
    QVERIFY(!picker->isVisible());
    // Carries out any deletion already scheduled. If the close button had asked for one, the
    // pointer would be null on the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QTest::keyClick(picker, Qt::Key_Escape);
    QTRY_VERIFY(!alive);

    // A failed list: logged, an empty table, nothing shown.
    fx->office().setReply(QStringLiteral("ClientInfo/GetRankList"),
                          memberwindow::envelope(QJsonValue(), false, QStringLiteral("无权限")));
    // Must be announced before the picker is made. It also works as a check, because Qt Test fails
    // the test if the expected warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "获取会员等级信息失败 无权限");
    picker = new ChooseClientRank(w, QString());
    picker->show();
    QCOMPARE(child<QTableWidget>(picker, "tbrank")->rowCount(), 0);
    // The failure goes to the log only; the cashier gets no message.
    QVERIFY(prompter->records().isEmpty());
    Chosen chosen;
    chosen.watch(picker, this);
    // With no rows there is nothing to select, so Return hands back three empty strings, as it
    // does for an unknown level.
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(chosen.texts, (QStringList{QString(), QString(), QString()}));
}

void TestMemberEditor::readOnlyFieldsLookReadOnly_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("single store, in use") << "0"
                                          << "8005" << true;
    QTest::newRow("chain, in use") << "1"
                                   << "8005" << true;
    QTest::newRow("single store, never used") << "0"
                                              << "8002" << false;
}

// A field the cashier cannot change is grey (#f2f2f2) where an input is white.
void TestMemberEditor::readOnlyFieldsLookReadOnly()
{
    QFETCH(QString, edition);
    QFETCH(QString, key);
    QFETCH(bool, inUse);
    salewindow::logIn(edition);
    // Set before the editor is opened, because without it part of the editor is hidden, as
    // debtAndNoStoredValue shows.
    Common::setSysConfigValue(QStringLiteral("IsMemberStore"), QStringLiteral("1"));
    openSale();
    editclientinfo *e = openEditor(key);
    QVERIFY(e);
    if (!inUse)
        QTRY_VERIFY(field(e, "id")->isEnabled()); // a moment later
    // Draws the field and takes one pixel 12 in from the right edge at half height, where short
    // left-aligned text does not reach, so the result is the background colour.
    const auto ground = [e, this](const char *name) {
        QLineEdit *f = field(e, name);
        return f->grab().toImage().pixelColor(f->width() - 12, f->height() / 2);
    };
    const QColor editable(255, 255, 255);
    const QColor readOnly(0xf2, 0xf2, 0xf2);
    QCOMPARE(ground("name"), editable);
    QCOMPARE(ground("disRate"), editable);
    // The balance is locked and grey for every member, in use or not; card number and points
    // depend on use.
    QVERIFY(!field(e, "txbalance")->isEnabled());
    QCOMPARE(ground("txbalance"), readOnly);
    QCOMPARE(field(e, "id")->isEnabled(), !inUse);
    // Colour and enabled state are checked together, so a field that is locked but still looks
    // like an input fails.
    QCOMPARE(ground("id"), inUse ? readOnly : editable);
    QCOMPARE(field(e, "txpoint")->isEnabled(), !inUse);
    QCOMPARE(ground("txpoint"), inUse ? readOnly : editable);
}

void TestMemberEditor::look_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("single store") << "0" << false;
    QTest::newRow("chain") << "1" << false;
    QTest::newRow("chain, maximised") << "1" << true;
}

// The editor covers the card, the level picker lies centred over the editor; the
// edition's sheets. Pictures for a person when CASHIER_SHOTS names a folder.
void TestMemberEditor::look()
{
    QFETCH(QString, edition);
    QFETCH(bool, maximised);
    salewindow::logIn(edition);
    ShopSettings::current().setMicroPayOn(true);
    Sale *w = openSale();
    if (maximised)
        QVERIFY(memberwindow::maximise(w));
    editclientinfo *e = openEditor(QStringLiteral("8003"));
    QVERIFY(e);
    QCOMPARE(e->size(), w->size());
    // Edition "1" has its own colours and pictures; the checks below expect a different sheet for
    // each edition.
    const bool chain = edition == QLatin1String("1");
    QVERIFY(child<QPushButton>(e, "save_btn")
                ->styleSheet()
                .contains(chain ? QStringLiteral("#3e4852") : QStringLiteral("#337cc9"),
                          Qt::CaseInsensitive));
    QVERIFY(child<QPushButton>(e, "birthType")
                ->styleSheet()
                .contains(chain ? QStringLiteral("chain/CLunarCalendar.png")
                                : QStringLiteral("images/lunarCalendar.png")));
    // Gives each row its own picture name, for example "chain_max" or "single", so the shots do
    // not overwrite each other.
    const QString tag =
        QStringLiteral("%1%2").arg(chain ? "chain" : "single", maximised ? "_max" : "");
    QVERIFY(memberwindow::shot(w, QStringLiteral("membereditor_") + tag));
    ChooseClientRank *picker = openLevelPicker(e);
    QVERIFY(picker);
    // The panel measures 601 by 351 and is centred with whole-number division: in a window 1024
    // wide its left edge is at (1024 - 601) / 2 = 211.
    QCOMPARE(child<QWidget>(picker, "content_area")->pos(),
             QPoint((w->width() - 601) / 2, (w->height() - 351) / 2));
    QVERIFY(child<QWidget>(picker, "content_area")
                ->styleSheet()
                .contains(chain ? QStringLiteral("#23c499") : QStringLiteral("#0087ef")));
    QVERIFY(memberwindow::shot(w, QStringLiteral("memberlevels_") + tag));
}

QTEST_MAIN(TestMemberEditor)
#include "tst_membereditor.moc"
