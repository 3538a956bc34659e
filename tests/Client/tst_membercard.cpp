// The member card on the sale screen against the local back office: opened by the
// member's name, filled fresh from the server (card number, name and phone cut to fit,
// stored value or debt, birthday with its calendar and the cake, the WeChat mark), closed
// by its cross or a key, "重新选择" and the refused "编辑".

#include "Client/clientinfo.h"
#include "Client/editclientinfo.h"
#include "Client/selectclient.h"
#include "Session.h"
#include "clock.h"
#include "memberwindow.h"
#include "settings/shopsettings.h"

#include <QDate>
#include <QJsonArray>
#include <QTableView>
#include <QtTest>

using salewindow::child;

namespace {

const QString kImages = QStringLiteral(":/images/resource/images/");

// Builds a complete record and lets a test name only the fields it cares about: insert() replaces
// a key that is already there, so {"preamt": -12.5} turns the default 0 into a debt and leaves the
// rest alone. The keys must be spelt in lower case like the defaults, or the override is added
// beside the old value instead of replacing it.
QJsonObject serverMember(const QJsonObject &over)
{
    QJsonObject m{{QStringLiteral("clientid"), QStringLiteral("T1")},
                  {QStringLiteral("clientcode"), QStringLiteral("9001")},
                  {QStringLiteral("clientname"), QStringLiteral("测试会员")},
                  {QStringLiteral("clienttel"), QStringLiteral("13900000000")},
                  {QStringLiteral("clientbirth"), QStringLiteral("1-1")},
                  {QStringLiteral("birthtype"), 0},
                  {QStringLiteral("clientstate"), 1},
                  {QStringLiteral("discountrate"), 95},
                  {QStringLiteral("preamt"), 0},
                  {QStringLiteral("totalpoints"), 42},
                  {QStringLiteral("isopenmicro"), 0},
                  {QStringLiteral("rankid"), QStringLiteral("R02")},
                  {QStringLiteral("rankname"), QStringLiteral("金卡会员")}};
    for (auto it = over.begin(); it != over.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// A label does not remember which file its picture came from, so the pixels are compared.
// Qt::ReturnByValue picks the overload that returns a pixmap and not a pointer.
bool showsPicture(QLabel *label, const QString &picture)
{
    return label->pixmap(Qt::ReturnByValue).toImage() == QPixmap(kImages + picture).toImage();
}

} // namespace

// Each test logs in by itself, because some need another edition or shop configuration at login.
// After that the order is fixed: openSale(), a prepared reply where the test needs one, then
// openCard(), which binds the member and opens the card that value() reads.
class TestMemberCard : public QObject, private salewindow::Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardOfAMemberInArrears();
    void cutToFit_data();
    void cutToFit();
    void storedValue_data();
    void storedValue();
    void birthdayCake_data();
    void birthdayCake();
    void weChatMark();
    void failedLoadKeepsTheDashes();
    void closing_data();
    void closing();
    void choosingAgainListsEveryMember();
    void editWithoutTheRight();
    void look_data();
    void look();

private:
    Sale *openSale()
    {
        Sale *w = open();
        memberwindow::waitForStartUp(w);
        return w;
    }
    ClientInfo *openCard(const QString &key);
    // Reads the text on the label, so cuts, currency signs and dashes are checked as the cashier
    // sees them; the uncut record is in card->member().
    QString value(ClientInfo *card, const char *name) { return child<QLabel>(card, name)->text(); }
};

void TestMemberCard::init()
{
    setUp();
    // These settings are shared by the whole process, so each test starts from known values
    // whatever ran before it.
    ShopSettings::current().setCountPlaces(2);
    ShopSettings::current().setMicroPayOn(false);
}

// Qt Test calls this after a failed test too, so one that stops halfway does not hand its settings
// to the next.
void TestMemberCard::cleanup()
{
    tearDown();
    // Undoes the fake 1600 x 900 display that maximise() sets up.
    memberwindow::restoreScreen();
    // Undoes the chain edition that look() logs in with.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setCountPlaces(3);
    ShopSettings::current().setMicroPayOn(false);
    // Undoes editWithoutTheRight(), which takes away the administrator's flag and leaves a short
    // list of rights.
    Session::current().isAdmin = true;
    Session::current().perms.clear();
}

// Binds the member found by `key` and clicks the name.
ClientInfo *TestMemberCard::openCard(const QString &key)
{
    // Only Return is typed; the key itself is set in one go. The order is read right after it, so
    // the member has to be bound by the time keyClick() returns.
    auto *scan = child<QLineEdit>(sale.get(), "scanClient");
    scan->setFocus();
    scan->setText(key);
    QTest::keyClick(scan, Qt::Key_Return);
    // nullptr stands for each way of failing, member not bound, no card or a hidden card, so a
    // single QVERIFY(card) in the caller covers them all.
    if (sale->saleController().order().clientId.isEmpty())
        return nullptr;
    QTest::mouseClick(child<QPushButton>(sale.get(), "clientName"), Qt::LeftButton);
    auto *card = sale->findChild<ClientInfo *>();
    if (card && !card->isVisible())
        return nullptr;
    return card;
}

void TestMemberCard::cardOfAMemberInArrears()
{
    salewindow::logIn();
    openSale();
    ClientInfo *card = openCard(QStringLiteral("8003"));
    QVERIFY(card);
    // Fresh from the server, by the member's id.
    const QJsonObject asked =
        fx->office().lastRequest(QStringLiteral("ClientInfo/QueryClientInfo")).json;
    // The member was typed in as 8003, but the card asks by the id of the bound member, C0003.
    QCOMPARE(asked.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0003"));
    QCOMPARE(asked.value(QStringLiteral("Sobstate")).toString(), QStringLiteral("1"));
    // Only the field's presence is checked, not its value.
    QVERIFY(asked.contains(QStringLiteral("APPid")));

    QCOMPARE(value(card, "clientNo"), QStringLiteral("8003"));
    QCOMPARE(value(card, "ClientName"), QStringLiteral("王芳"));
    QCOMPARE(value(card, "clientBirthday"), QStringLiteral("8月15日"));
    // nong.png marks a lunar birthday and gong.png a solar one.
    QVERIFY(showsPicture(child<QLabel>(card, "lbl_birthtype"), QStringLiteral("nong.png")));
    QCOMPARE(value(card, "clientTel"), QStringLiteral("13911112222"));
    QCOMPARE(value(card, "clientDiscount"), QStringLiteral("88%"));
    // A negative balance changes the title from 储值余额 to 欠款 and is shown without its sign: -50
    // becomes ￥50.00.
    QCOMPARE(value(card, "label_20"), QStringLiteral("欠款"));
    QCOMPARE(value(card, "preamt"), QStringLiteral("￥50.00"));
    QCOMPARE(value(card, "clientIntegral"), QStringLiteral("600"));
    QCOMPARE(value(card, "clientType"), QStringLiteral("钻石会员"));
    QCOMPARE(value(card, "clientRemark"), QStringLiteral("备注:有欠款，结清后恢复储值"));
    QVERIFY(child<QWidget>(card, "widget_7")->isVisible());
    // With the focus on the cross from the start, the card can be closed by key at once.
    QVERIFY(child<QPushButton>(card, "pushButton")->hasFocus());
    // The sign dropped on the label is kept in the record.
    QCOMPARE(card->member().balance, Money::fromText(QStringLiteral("-50")));
    QCOMPARE(card->member().rankId, QStringLiteral("R03"));
}

void TestMemberCard::cutToFit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("shownCode");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownTel");
    // The longest texts that still fit: 13 characters for the code and the phone, 9 for the name.
    QTest::newRow("13 and 9") << "ABCDEFGHIJ123"
                              << "一二三四五六七八九"
                              << "0551-12345678"
                              << "ABCDEFGHIJ123"
                              << "一二三四五六七八九"
                              << "0551-12345678";
    // One character more and the text is cut to make room for the dots: the code and the phone
    // keep their first 12 characters, the name its first 8, each followed by "...". So a text of
    // 14 loses two characters, not one.
    QTest::newRow("14 and 10") << "ABCDEFGHIJ1234"
                               << "一二三四五六七八九十"
                               << "0551-123456789"
                               << "ABCDEFGHIJ12..."
                               << "一二三四五六七八..."
                               << "0551-1234567...";
}

void TestMemberCard::cutToFit()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, tel);
    QFETCH(QString, shownCode);
    QFETCH(QString, shownName);
    QFETCH(QString, shownTel);
    salewindow::logIn();
    openSale();
    // The reply has to be in place before openCard() looks up 9001, the code of serverMember()'s
    // default record.
    fx->office().setReply(
        QStringLiteral("ClientInfo/QueryClientInfo"),
        memberwindow::listReply({serverMember({{QStringLiteral("clientcode"), code},
                                               {QStringLiteral("clientname"), name},
                                               {QStringLiteral("clienttel"), tel}})}));
    ClientInfo *card = openCard(QStringLiteral("9001"));
    QVERIFY(card);
    QCOMPARE(value(card, "clientNo"), shownCode);
    QCOMPARE(value(card, "ClientName"), shownName);
    QCOMPARE(value(card, "clientTel"), shownTel);
    // The record keeps them whole for the editor.
    QCOMPARE(card->member().code, code);
}

// memberStore goes into the shop configuration as IsMemberStore, and rowShown says whether the
// stored-value row is then visible.
void TestMemberCard::storedValue_data()
{
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<double>("preAmt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("rowShown");
    QTest::newRow("debt") << "1" << -12.5 << "欠款"
                          << "￥12.50" << true;
    // Zero is not a debt: the title stays 储值余额.
    QTest::newRow("nothing") << "1" << 0.0 << "储值余额"
                             << "￥0.00" << true;
    // A large amount is written out in full, with no grouping and no exponent.
    QTest::newRow("a million") << "1" << 1000000.0 << "储值余额"
                               << "￥1000000.00" << true;
    // Without stored value the row is hidden, yet its labels are filled just as in the first row
    // of this table.
    QTest::newRow("no stored value") << "0" << -12.5 << "欠款"
                                     << "￥12.50" << false;
}

void TestMemberCard::storedValue()
{
    QFETCH(QString, memberStore);
    QFETCH(double, preAmt);
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(bool, rowShown);
    // The configuration is part of the login, so this test cannot use the plain logIn().
    salewindow::logInWith(QStringLiteral("0"),
                          salewindow::shopConfig({{QStringLiteral("IsMemberStore"), memberStore}}));
    openSale();
    fx->office().setReply(
        QStringLiteral("ClientInfo/QueryClientInfo"),
        memberwindow::listReply({serverMember({{QStringLiteral("preamt"), preAmt}})}));
    ClientInfo *card = openCard(QStringLiteral("9001"));
    QVERIFY(card);
    QCOMPARE(value(card, "label_20"), title);
    QCOMPARE(value(card, "preamt"), amount);
    QCOMPARE(child<QWidget>(card, "widget_7")->isVisible(), rowShown);
}

void TestMemberCard::birthdayCake_data()
{
    // The 8001 and 8008 rows take the birthday from the back office's own members, so their birth
    // column stays empty and is never read; the 9001 rows put theirs into a prepared reply.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("birthType");
    QTest::addColumn<bool>("cake");
    QTest::addColumn<QString>("calendar");
    // The till and the server stand on 2024-09-17, the 15th of the 8th lunar month.
    // Seed members: 张伟 born today (solar, "9-17"), 孙丽 born on today's lunar date
    // ("8-15").
    QTest::newRow("solar, today") << "8001" << QString() << 0 << true << "gong.png";
    QTest::newRow("lunar, today") << "8008" << QString() << 1 << true << "nong.png";
    // Today's solar date read on the lunar calendar is someone else's birthday, and the
    // other way round.
    QTest::newRow("solar text on the lunar calendar") << "9001"
                                                      << "9-17" << 1 << false << "nong.png";
    QTest::newRow("lunar text on the solar calendar") << "9001"
                                                      << "8-15" << 0 << false << "gong.png";
    QTest::newRow("solar, today written by hand") << "9001"
                                                  << "9-17" << 0 << true << "gong.png";
    // Not today, so no cake; the row is here for the text, which keeps its zero as 03月15日.
    QTest::newRow("leading zero") << "9001"
                                  << "03-15" << 0 << false << "gong.png";
    // The birthday is matched as it is written: 09-17 gets no cake although the day is 9-17, the
    // form that does get one two rows above.
    QTest::newRow("today with a leading zero") << "9001"
                                               << "09-17" << 0 << false << "gong.png";
    QTest::newRow("3-15") << "9001"
                          << "3-15" << 0 << false << "gong.png";
}

void TestMemberCard::birthdayCake()
{
    QFETCH(QString, key);
    QFETCH(QString, birth);
    QFETCH(int, birthType);
    QFETCH(bool, cake);
    QFETCH(QString, calendar);
    const QDateTime noon(QDate(2024, 9, 17), QTime(12, 0));
    // A named local, so that it lasts to the end of the test; a temporary would be gone after this
    // statement.
    Clock::Set day(noon);
    // The till and the server are set to the same moment before the login, the server's given in
    // UTC.
    fx->office().setServerTime(noon.toUTC());
    salewindow::logIn();
    openSale();
    // The seed members must answer with their own birthdays, so the reply is replaced for 9001
    // alone.
    if (key == QLatin1String("9001"))
        fx->office().setReply(
            QStringLiteral("ClientInfo/QueryClientInfo"),
            memberwindow::listReply({serverMember({{QStringLiteral("clientbirth"), birth},
                                                   {QStringLiteral("birthtype"), birthType}})}));
    ClientInfo *card = openCard(key);
    QVERIFY(card);
    // isVisible() is true only when the parents are shown as well, so this also needs the card to
    // be on the screen.
    QCOMPARE(child<QLabel>(card, "lbl_shengri")->isVisible(), cake);
    QVERIFY(showsPicture(child<QLabel>(card, "lbl_birthtype"), calendar));
    // The calendar mark belongs to the birthday and shows on any day, with or without the cake.
    QVERIFY(child<QLabel>(card, "lbl_birthtype")->isVisible());
    // The sale screen's mark agrees with the card.
    QCOMPARE(child<QLabel>(sale.get(), "clientWarn")->isVisible(), cake);
    if (birth == QLatin1String("03-15"))
        QCOMPARE(value(card, "clientBirthday"), QStringLiteral("03月15日"));
}

// The mark needs both a WeChat member and the shop's setting. Without it the cake's label moves 18
// pixels left, from 129 to 111, into the space left free; the position is checked whether or not
// there is a cake.
void TestMemberCard::weChatMark()
{
    salewindow::logIn();
    openSale();
    for (bool shopOn : {true, false}) {
        ShopSettings::current().setMicroPayOn(shopOn);
        ClientInfo *card = openCard(QStringLiteral("8005")); // a WeChat member
        QVERIFY(card);
        QCOMPARE(child<QLabel>(card, "lbl_weixin")->isVisible(), shopOn);
        QCOMPARE(child<QLabel>(card, "lbl_shengri")->x(), shopOn ? 129 : 111);
        QTest::keyClick(card, Qt::Key_Escape);
        // The old card has to be gone before the next round, or openCard() could find it in place
        // of the new one.
        QTRY_VERIFY(!sale->findChild<ClientInfo *>());
    }
    // A member without a birthday keeps the dash and no calendar.
    ClientInfo *card = openCard(QStringLiteral("VIP0006"));
    QVERIFY(card);
    QCOMPARE(value(card, "clientBirthday"), QStringLiteral("-"));
    QVERIFY(!child<QLabel>(card, "lbl_birthtype")->isVisible());
    QVERIFY(!child<QLabel>(card, "lbl_shengri")->isVisible());
}

void TestMemberCard::failedLoadKeepsTheDashes()
{
    salewindow::logIn();
    openSale();
    auto *scan = child<QLineEdit>(sale.get(), "scanClient");
    scan->setText(QStringLiteral("8001"));
    QTest::keyClick(scan, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
    // Set after the member is bound, so the binding gets a real answer and the card's own query is
    // the one that fails.
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("账套已锁定")}});
    // Has to come before the click that causes the warning. Qt Test fails the test when an
    // announced message never appears, so this also proves that the failure is logged.
    QTest::ignoreMessage(QtWarningMsg, "会员查询失败: 账套已锁定");
    QTest::mouseClick(child<QPushButton>(sale.get(), "clientName"), Qt::LeftButton);
    auto *card = sale->findChild<ClientInfo *>();
    QVERIFY(card);
    QVERIFY(card->isVisible());
    QCOMPARE(value(card, "clientNo"), QStringLiteral("-"));
    QCOMPARE(value(card, "preamt"), QStringLiteral("-"));
    // The card opens all the same, but holds no record: loaded() is false and the member's id is
    // empty.
    QVERIFY(!card->loaded());
    QVERIFY(card->member().id.isEmpty());
    QVERIFY(prompter->records().isEmpty()); // logged only
    // Nothing to edit: "编辑" stays off, and no empty editor opens.
    auto *edit = child<QPushButton>(card, "btn_edit");
    QVERIFY(!edit->isEnabled());
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(!card->findChild<editclientinfo *>());
    QVERIFY(prompter->records().isEmpty());
    QVERIFY(memberwindow::shot(sale.get(), QStringLiteral("membercard_failed")));
    // A card without data still closes by its cross, and the member bound earlier stays on the
    // bill.
    QTest::mouseClick(child<QPushButton>(card, "pushButton"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<ClientInfo *>());
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
}

void TestMemberCard::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cross") << "cross";
    QTest::newRow("Escape") << "escape";
    // Return is the key of the main keyboard and Enter that of the keypad; Qt reports them as
    // different keys, so each has a row.
    QTest::newRow("Return") << "return";
    QTest::newRow("Enter") << "enter";
}

void TestMemberCard::closing()
{
    QFETCH(QString, how);
    salewindow::logIn();
    openSale();
    ClientInfo *card = openCard(QStringLiteral("8001"));
    QVERIFY(card);
    // The spy is set up before anything closes the card, and its count can still be read once the
    // card is gone. Exactly one signal is expected for each way of closing.
    QSignalSpy closed(card, &ClientInfo::confirmClientInfo);
    auto *cross = child<QPushButton>(card, "pushButton");
    // Tab and the arrows keep the focus on the cross.
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(cross, k);
        QVERIFY(cross->hasFocus());
    }
    if (how == QLatin1String("cross"))
        QTest::mouseClick(cross, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(cross, Qt::Key_Escape);
    else if (how == QLatin1String("return"))
        QTest::keyClick(cross, Qt::Key_Return);
    else
        QTest::keyClick(cross, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!sale->findChild<ClientInfo *>());
    // The focus returns to the barcode line, so the next article can be scanned without a click.
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());
    QCOMPARE(sale->saleController().order().clientId,
             QStringLiteral("C0001")); // the member stays bound
}

void TestMemberCard::choosingAgainListsEveryMember()
{
    salewindow::logIn();
    openSale();
    // The line is added before the member, so its rate shows each change: 95.00 with the member,
    // 100.00 once nobody is bound, 92.50 with the one picked at the end.
    addLine(salewindow::product(QStringLiteral("01")));
    ClientInfo *card = openCard(QStringLiteral("8005")); // 95 %
    QVERIFY(card);
    QCOMPARE(cell(0, salewindow::Col::DiscountRate), QStringLiteral("95.00"));
    QTest::mouseClick(child<QPushButton>(card, "btn_rechose"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<ClientInfo *>());
    // The old member is taken off the bill before a new one is chosen, which leaves it with the
    // guest's name and full prices.
    QVERIFY(sale->saleController().order().clientId.isEmpty());
    QCOMPARE(child<QPushButton>(sale.get(), "clientName")->text(), QStringLiteral("来宾"));
    QCOMPARE(cell(0, salewindow::Col::DiscountRate), QStringLiteral("100.00"));

    auto *picker = sale->findChild<SelectClient *>();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "clientTableView");
    QCOMPARE(table->model()->rowCount(), 7); // eight members, one stopped
    // The search box is empty, so the rows are not narrowed down to the member who was just
    // removed.
    QCOMPARE(child<QLineEdit>(picker, "tx_search")->text(), QString());
    // Index 5 is the sixth row, C0007; Return in the table then picks it.
    table->setCurrentIndex(table->model()->index(5, 0));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0007"));
    QCOMPARE(cell(0, salewindow::Col::DiscountRate), QStringLiteral("92.50"));
}

void TestMemberCard::editWithoutTheRight()
{
    salewindow::logIn();
    openSale();
    // Changed after the login, so that these rights are the ones in force when the button is
    // clicked.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{Session::Perm::Sale};
    ClientInfo *card = openCard(QStringLiteral("8001"));
    QVERIFY(card);
    // The button stays enabled without the right, and the refusal comes as a message on the click.
    // This differs from a failed load, where the button is off.
    QVERIFY(child<QPushButton>(card, "btn_edit")->isEnabled());
    QTest::mouseClick(child<QPushButton>(card, "btn_edit"), Qt::LeftButton);
    QVERIFY(prompter->saw(QStringLiteral("对不起，您无权进行该操作")));
    QCOMPARE(prompter->last().severity, 2);
    QVERIFY(!card->findChild<editclientinfo *>());

    // The same open card now lets the editor through, so the right is looked up at each click and
    // not once when the card opens.
    Session::current().perms << Session::Perm::AddClient;
    QTest::mouseClick(child<QPushButton>(card, "btn_edit"), Qt::LeftButton);
    QVERIFY(card->findChild<editclientinfo *>());
}

// The members are chosen for what their cards show: 8001 a solar birthday, 8008 a lunar one and
// 8003 a debt.
void TestMemberCard::look_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("single store, solar") << "0"
                                         << "8001" << false;
    QTest::newRow("single store, lunar") << "0"
                                         << "8008" << false;
    QTest::newRow("chain, arrears") << "1"
                                    << "8003" << false;
    QTest::newRow("single store, arrears, maximised") << "0"
                                                      << "8003" << true;
}

// The edition's colours, the card centred over the sale screen at any size; pictures for a
// person when CASHIER_SHOTS names a folder.
void TestMemberCard::look()
{
    QFETCH(QString, edition);
    QFETCH(QString, key);
    QFETCH(bool, maximised);
    salewindow::logIn(edition);
    // Switched on so that the WeChat mark can appear in the pictures; cleanup() switches it off
    // again.
    ShopSettings::current().setMicroPayOn(true);
    Sale *w = openSale();
    // Maximised before the card opens, so the card has to take its size from the enlarged screen.
    if (maximised)
        QVERIFY(memberwindow::maximise(w));
    ClientInfo *card = openCard(key);
    QVERIFY(card);
    // The card covers the whole sale screen, and its 602 x 401 content sits in the middle. The
    // halves are whole numbers: at 1600 x 900 the corner is at (499, 249), the 249.5 rounded down.
    QCOMPARE(card->size(), w->size());
    QCOMPARE(child<QWidget>(card, "content_area")->pos(),
             QPoint((w->width() - 602) / 2, (w->height() - 401) / 2));
    const bool chain = edition == QLatin1String("1");
    // The style sheet's text is searched, not the painted colour, so the rule must be spelt
    // exactly like this, without a space before the brace. Edition "1" is the chain; the others
    // here expect the single store's blue.
    QVERIFY(child<QWidget>(card, "content_area")
                ->styleSheet()
                .contains(QStringLiteral("#top_widget{background:%1")
                              .arg(chain ? QStringLiteral("#23c499") : QStringLiteral("#0087ef"))));
    QVERIFY(
        child<QPushButton>(card, "pushButton")
            ->styleSheet()
            .contains(chain ? QStringLiteral("Cexit1.png") : QStringLiteral("popCloseNormal.png")));
    // The name is built from the edition, the member's key and the size, for example
    // membercard_single_8003_max, so no two rows write to the same picture.
    QVERIFY(
        memberwindow::shot(w, QStringLiteral("membercard_%1_%2%3")
                                  .arg(chain ? "chain" : "single", key, maximised ? "_max" : "")));
}

QTEST_MAIN(TestMemberCard)
#include "tst_membercard.moc"
