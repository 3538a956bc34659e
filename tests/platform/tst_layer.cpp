// The layer's local services: number formats, the databases, the session's account
// data and its synchronisation, logging, downloads and the single-instance guard.

#include "AccountData.h"
#include "AppProperty.h"
#include "Common.h"
#include "FileDownlader.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Logger.h"
#include "LogicDataDBHelper.h"
#include "OfficeFixture.h"
#include "Rounding.h"
#include "Session.h"
#include "SyncProgress.h"
#include "SynchronousData.h"
#include "SysDataDBHelper.h"
#include "SysInitTask.h"
#include "os/SingleInstance.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

// Runs the layer's services against OfficeFixture, which supplies a home folder and a local server
// whose replies a test can replace, and checks what callers read back. The table-driven slots take
// their rows from the slot of the same name ending in _data. The sync and settings tests share one
// path: a reply or a save reaches AccountData, Common or ShopSettings reads it, and
// AccountData::clear() followed by loadForSession() then shows what the session can restore.
// AccountData, Session and SyncProgress are reached through static calls, so their state is shared
// between tests, and some tests put it back or clear it.
class TestLayer : public QObject
{
    Q_OBJECT

private slots:
    void formatNumber_data();
    void formatNumber();
    void formatNumberByDigit_data();
    void formatNumberByDigit();
    void complexRound_data();
    void complexRound();
    void jsonReaders_data();
    void jsonReaders();
    void priceReader_data();
    void priceReader();
    void successRules();

    void boundValuesRoundTrip();
    void failedStatementReportsFailure();

    void syncReachesHundredAndConfigReadsBack();
    void failedSyncChangesNothing();
    void savedSettingReadsBackAtOnce();
    void printSettingsChooseThePaper_data();
    void printSettingsChooseThePaper();
    void demoSessionKeepsNoDatabase();
    void savedSettingsAreTakenOver();
    void scaleConfigReachesAppProperty();

    void loggerWritesDateNamedFiles();

    void downloadStoresFileAndReportsProgress();
    void failedDownloadLeavesNoFile();
    void dataUrlDownload();

    void singleInstance();
};

// One JSON value per row with what the three readers make of it. The flag is not simply "number is
// not 0": the text True reads as number 0 and is still set, while abc is 0 and not set.
void TestLayer::jsonReaders_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("flag");
    QTest::newRow("whole number") << QJsonValue(12) << "12" << 12.0 << true;
    QTest::newRow("decimal") << QJsonValue(2.5) << "2.5" << 2.5 << true;
    // Large numbers must come out as plain digits. Six significant digits, Qt's default for a
    // double, would turn 1234567.89 into 1.23457e+06 and lose the cents.
    QTest::newRow("a million and cents")
        << QJsonValue(1234567.89) << "1234567.89" << 1234567.89 << true;
    QTest::newRow("ten billion") << QJsonValue(1e10) << "10000000000" << 1e10 << true;
    QTest::newRow("zero") << QJsonValue(0) << "0" << 0.0 << false;
    // Text is handed on untouched, blanks included, while the number reader ignores the blanks: "
    // 35.50 " gives 35.5.
    QTest::newRow("numeric text") << QJsonValue(QStringLiteral(" 35.50 ")) << " 35.50 " << 35.5
                                  << true;
    QTest::newRow("text true") << QJsonValue(QStringLiteral("True")) << "True" << 0.0 << true;
    QTest::newRow("text 0") << QJsonValue(QStringLiteral("0")) << "0" << 0.0 << false;
    QTest::newRow("words") << QJsonValue(QStringLiteral("abc")) << "abc" << 0.0 << false;
    QTest::newRow("boolean true") << QJsonValue(true) << "1" << 1.0 << true;
    QTest::newRow("boolean false") << QJsonValue(false) << "0" << 0.0 << false;
    QTest::newRow("null") << QJsonValue() << "" << 0.0 << false;
    // Objects have no text or number form, so they read the same as null and as a missing key.
    QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << "" << 0.0
                            << false;
}

void TestLayer::jsonReaders()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(bool, flag);
    const QJsonObject o{{QStringLiteral("k"), value}};
    QCOMPARE(Json::text(o, QStringLiteral("k")), text);
    QCOMPARE(Json::number(o, QStringLiteral("k")), number);
    QCOMPARE(Json::flag(o, QStringLiteral("k")), flag);
    // A missing key reads as nothing.
    QCOMPARE(Json::text(o, QStringLiteral("missing")), QString());
    QCOMPARE(Json::number(o, QStringLiteral("missing")), 0.0);
    QVERIFY(!Json::flag(o, QStringLiteral("missing")));
}

// The expected price is text with eight decimals, so the comparison itself never passes through a
// double and cannot hide a lost digit.
void TestLayer::priceReader_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("price"); // to 8 decimals
    QTest::newRow("three price digits") << QJsonValue(12.345) << "12.34500000";
    // 0.1 has no exact binary form, yet the price must be the decimal as written, with no binary
    // remainder in the last places.
    QTest::newRow("a number's shortest text") << QJsonValue(0.1) << "0.10000000";
    QTest::newRow("text with blanks") << QJsonValue(QStringLiteral(" 9.99 ")) << "9.99000000";
    // Past what a double keeps: 1234567890.12345678 would read 1234567890.1234568.
    QTest::newRow("text, every digit")
        << QJsonValue(QStringLiteral("1234567890.12345678")) << "1234567890.12345678";
    // A comma is not taken as a decimal point or as grouping: "12,80" gives zero, neither 12 nor
    // 1280.
    QTest::newRow("a comma") << QJsonValue(QStringLiteral("12,80")) << "0.00000000";
    QTest::newRow("words") << QJsonValue(QStringLiteral("NaN")) << "0.00000000";
    QTest::newRow("boolean true") << QJsonValue(true) << "1.00000000";
    QTest::newRow("null") << QJsonValue() << "0.00000000";
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << "0.00000000";
}

void TestLayer::priceReader()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, price);
    const QJsonObject o{{QStringLiteral("k"), value}};
    QCOMPARE(Json::unitPrice(o, QStringLiteral("k")).text(8), price);
    QVERIFY(Json::unitPrice(o, QStringLiteral("missing")).isZero());
}

// Checks the success rule first on Json::succeeded and then through ServerReply::from, where the
// request's own state has to hold as well.
void TestLayer::successRules()
{
    const auto reply = [](const QJsonValue &ok) {
        return QJsonObject{{QStringLiteral("IsSuccess"), ok}};
    };
    // The server's envelope: only the boolean true.
    QVERIFY(Json::succeeded(reply(true)));
    // This is stricter than Json::flag, which accepts the text True and the number 12 as set. Here
    // neither text nor a number counts as success.
    QVERIFY(!Json::succeeded(reply(QStringLiteral("true"))));
    QVERIFY(!Json::succeeded(reply(1)));
    QVERIFY(!Json::succeeded(QJsonObject()));
    // ServerReply keeps the envelope rule.
    HttpRequestResult r;
    r.state = true;
    r.message = QStringLiteral(R"({"IsSuccess":"true","Message":"x"})");
    QVERIFY(!ServerReply::from(r).ok);
    // The message is a number here and must still arrive as text, so 12 becomes "12" instead of an
    // empty message.
    r.message = QStringLiteral(R"({"IsSuccess":true,"Message":12})");
    QVERIFY(ServerReply::from(r).ok);
    QCOMPARE(ServerReply::from(r).message, QStringLiteral("12"));
    // The body still says IsSuccess true, so only the request state differs: a failed request is
    // not ok whatever its body says.
    r.state = false;
    QVERIFY(!ServerReply::from(r).ok);
}

// Halves round away from zero on the decimal as written, not on its binary form. A double holds
// 1.005 as slightly less than that, so plain binary rounding would give 1.00 where 1.01 is
// expected; 2.675 is the same case.
void TestLayer::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.005") << 1.005 << "1.01";
    QTest::newRow("2.675") << 2.675 << "2.68";
    // A negative value that rounds to zero loses its sign, so no "-0.00" is shown. At -0.005 the
    // half rounds outwards and the sign stays: -0.01.
    QTest::newRow("-0.004") << -0.004 << "0.00";
    QTest::newRow("-0.005") << -0.005 << "-0.01";
    QTest::newRow("-1.005") << -1.005 << "-1.01";
    QTest::newRow("0") << 0.0 << "0.00";
    QTest::newRow("0.1+0.2") << (0.1 + 0.2) << "0.30";
    // The carry can add a digit in front: 9.995 becomes 10.00 and 999.999 becomes 1000.00.
    QTest::newRow("9.995") << 9.995 << "10.00";
    QTest::newRow("999.999") << 999.999 << "1000.00";
    // From here on the rows rule out exponent form and thousands separators, either of which would
    // also break the reading back in formatNumber().
    QTest::newRow("million") << 1000000.0 << "1000000.00";
    QTest::newRow("2345678.5") << 2345678.5 << "2345678.50";
    QTest::newRow("1000000000.5") << 1000000000.5 << "1000000000.50";
    QTest::newRow("123456.78") << 123456.78 << "123456.78";
    QTest::newRow("tiny") << 1e-9 << "0.00";
}

void TestLayer::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Common::formatNumber(value), text);
    // What is written must read back as the same rounded number.
    QCOMPARE(Common::formatNumber(value).toDouble(), testsupport::roundTo(value, 2));
}

void TestLayer::formatNumberByDigit_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    QTest::newRow("3 decimals") << 1.2345 << 3 << "1.235";
    // With no decimals the point goes too. Rounding halves to even would give 2 and -2 here; the
    // expected 3 and -3 are away from zero.
    QTest::newRow("0 decimals half") << 2.5 << 0 << "3";
    QTest::newRow("0 decimals negative") << -2.5 << 0 << "-3";
    QTest::newRow("4 decimals pad") << 1.5 << 4 << "1.5000";
    QTest::newRow("count 0.0005") << 0.0005 << 3 << "0.001";
    QTest::newRow("big") << 999999999.999 << 2 << "1000000000.00";
}

void TestLayer::formatNumberByDigit()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(Common::formatNumberByDigit(value, digits), text);
}

// Shortens a number's text by dropping the zeros at its end and a point left bare, as in 3.00 to
// 3. No digit other than zero is dropped in these rows.
void TestLayer::complexRound_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("2.50") << "2.50"
                          << "2.5";
    QTest::newRow("3.00") << "3.00"
                          << "3";
    // Zeros may go only after a decimal point. Stripping them from a whole number would turn 100
    // into 1.
    QTest::newRow("100") << "100"
                         << "100";
    QTest::newRow("10.0") << "10.0"
                          << "10";
    QTest::newRow("0.05") << "0.05"
                          << "0.05";
    // Once the decimals are gone "-0" would remain, so the sign has to go as well.
    QTest::newRow("-0.00") << "-0.00"
                           << "0";
}

void TestLayer::complexRound()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Common::complexRound(in), out);
}

// Sends values as bound parameters, apart from the statement's text, and expects them back
// character for character.
void TestLayer::boundValuesRoundTrip()
{
    // The fixture is made first because the database file is expected under its home folder. Being
    // declared first, it is also destroyed after the helper.
    OfficeFixture fx;
    SysDataDBHelper db;
    QVERIFY(
        db.exeSQL(QStringLiteral("CREATE TABLE z_ProductState (ID varchar(50), name "
                                 "varchar(30), value INTEGER NOT NULL, content varchar(500))")));
    // Joined into the SQL text, the first quote would end the literal and the rest would run as a
    // statement. Bound, it is plain data; the Chinese characters also check the encoding.
    const QString nasty = QStringLiteral("a'b\"c\\d'); DROP TABLE z_ProductState; --收银");
    QVERIFY(db.exeSQL(QStringLiteral("INSERT INTO z_ProductState (ID, name, value, content) "
                                     "VALUES (?, ?, ?, ?)"),
                      {nasty, QStringLiteral("CustomKey"), 3, nasty}));
    const auto rows =
        db.query(QStringLiteral("SELECT * FROM z_ProductState WHERE ID = ?"), {nasty});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("content")), nasty);
    // The integer column comes back as text: rows hold strings whatever the column's type, so
    // callers convert for themselves.
    QCOMPARE(rows.first().value(QStringLiteral("value")), QStringLiteral("3"));
    QVERIFY(db.query(QStringLiteral("SELECT * FROM z_ProductState WHERE ID = ?"),
                     {QStringLiteral("other")})
                .isEmpty());
    QVERIFY(QFile::exists(fx.home() + QStringLiteral("/assets/tambe_login_user.db")));
}

// A statement that cannot be prepared gives false from exeSQL() and an empty list from query().
// The list alone does not tell a failure from a search without hits.
void TestLayer::failedStatementReportsFailure()
{
    OfficeFixture fx;
    SysDataDBHelper db;
    // This has to stand before the call. Each ignoreMessage() covers one message and fails the
    // test if it does not come, so each of the two statements must log its own warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sql prepare failed")));
    QVERIFY(!db.exeSQL(QStringLiteral("INSERT INTO no_such_table VALUES (?)"), {1}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sql prepare failed")));
    QVERIFY(db.query(QStringLiteral("SELECT * FROM no_such_table")).isEmpty());
}

// Runs one sync to its end. The spy exists before start(), so an early signal is recorded, and its
// wait runs the event loop, which lets the caller's timers fire. QVERIFY leaves only this
// function, so the callers check succeeded() themselves.
static void runSync(SynchronousData &sync)
{
    QSignalSpy done(&sync, &SynchronousData::finishedSync);
    sync.start();
    QVERIFY(done.wait(10000));
    // The signal may come before the worker has ended, and the callers keep the object on their
    // stack, so its end is waited for too.
    sync.wait();
}

void TestLayer::syncReachesHundredAndConfigReadsBack()
{
    OfficeFixture fx;
    // This takes a session that is not the demo one, since a demo session keeps no database file
    // and the reload at the end needs one.
    OfficeFixture::useDemoSession(false);
    SysInitTask init;
    QVERIFY(init.initEmptyDB());
    QVERIFY(QFile::exists(init.getDbFilePath()));

    // Watch the progress as a polling window would.
    QList<int> seen;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // Only changes are kept: readings of 0, 0, 40, 40, 100 are stored as 0, 40, 100.
        const int p = SyncProgress::current().percent();
        if (seen.isEmpty() || seen.last() != p)
            seen << p;
    });
    poll.start(1);
    SynchronousData sync;
    runSync(sync);
    poll.stop();
    // The timer may be stopped before it has seen the last step, so the final value is added by
    // hand. A repeated value does no harm, as the check below allows equal neighbours.
    seen << SyncProgress::current().percent();

    QVERIFY(sync.succeeded());
    QCOMPARE(SyncProgress::current().percent(), 100);
    QVERIFY(SyncProgress::current().succeeded());
    QVERIFY(!SyncProgress::current().isRunning());
    QVERIFY(Session::current().isSynced);
    QVERIFY(!SyncProgress::current().stepText().isEmpty());
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY2(seen.at(i) >= seen.at(i - 1), "progress went backwards");

    QString pointRule;
    // The expected value is taken from the server's own store, so the test follows its data. If
    // the store holds no PointRule, the layer is expected to answer 10.
    fx->withStore([&](backoffice::Store &s) {
        pointRule =
            s.object(QStringLiteral("sysconfig")).value(QStringLiteral("PointRule")).toString();
    });
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("PointRule")),
             pointRule.isEmpty() ? QStringLiteral("10") : pointRule);
    // An unknown code is no error and reads as an empty string.
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("NoSuchCode")), QString());
    QVERIFY(!Common::getPrintSet().isEmpty());
    QVERIFY(!Common::queryNoCodeProduct().value(QStringLiteral("ProductId")).toString().isEmpty());

    // A new session reads the same from the file, without the server.
    AccountData::clear();
    // With the memory cleared and the server stopped, the values checked below can come only from
    // what the sync stored.
    fx->stop();
    QVERIFY(AccountData::loadForSession());
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("PointRule")),
             pointRule.isEmpty() ? QStringLiteral("10") : pointRule);
}

// Puts PointRule 7 in memory, then breaks the sync reply in four ways. After each one the 7 must
// still be there and no database file may exist.
void TestLayer::failedSyncChangesNothing()
{
    OfficeFixture fx;
    OfficeFixture::useDemoSession(false);
    AccountData::setFromSyncData(
        QJsonObject{{QStringLiteral("SysConfig"),
                     QJsonObject{{QStringLiteral("PointRule"), QStringLiteral("7")}}}});
    // The breakages range from an unreadable reply to one that claims success but whose Data is an
    // array where an object is needed.
    const QList<std::function<void()>> breakages = {
        [&] { fx->setGarbage(QStringLiteral("Common/GetSyncData")); },
        [&] { fx->setRefusal(QStringLiteral("Common/GetSyncData")); },
        [&] {
            fx->setReply(QStringLiteral("Common/GetSyncData"),
                         QByteArray(R"({"IsSuccess":false,"Message":"no"})"));
        },
        [&] {
            fx->setReply(QStringLiteral("Common/GetSyncData"),
                         QByteArray(R"({"IsSuccess":true,"Data":[1,2]})"));
        },
    };
    for (const auto &breakIt : breakages) {
        breakIt();
        SynchronousData sync;
        runSync(sync);
        QVERIFY(!sync.succeeded());
        // 100 means that the sync has ended, not that it went well. A window that waits for 100 is
        // released after a failure too and has to ask succeeded().
        QCOMPARE(SyncProgress::current().percent(), 100);
        QVERIFY(!SyncProgress::current().succeeded());
        QVERIFY(!SyncProgress::current().isRunning());
        QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("PointRule")), QStringLiteral("7"));
        QVERIFY(!QFile::exists(LogicDataDBHelper::databasePath()));
        // Drops the replaced reply, so that the next round fails through its own breakage and not
        // through the last one.
        fx->clearOverrides();
    }
}

// Checks each setter twice: at once, from the session's copy, and again after clear() and
// loadForSession(), from what was stored.
void TestLayer::savedSettingReadsBackAtOnce()
{
    OfficeFixture fx;
    OfficeFixture::useDemoSession(false);
    SynchronousData sync;
    runSync(sync);
    QVERIFY(sync.succeeded());
    Common::setSysConfigValue(QStringLiteral("OpenKeyboard"), QStringLiteral("1"));
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("OpenKeyboard")), QStringLiteral("1"));
    // Reads the set, changes one key and hands the whole object back, so the other print settings
    // are kept along with the new title.
    QJsonObject ps = Common::getPrintSet();
    ps.insert(QStringLiteral("TopTitle"), QStringLiteral("欢迎光临"));
    Common::setPrintSet(ps);
    QCOMPARE(Common::getPrintSet().value(QStringLiteral("TopTitle")).toString(),
             QStringLiteral("欢迎光临"));
    // The next session starts with what was saved.
    AccountData::clear();
    QVERIFY(AccountData::loadForSession());
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("OpenKeyboard")), QStringLiteral("1"));
    QCOMPARE(Common::getPrintSet().value(QStringLiteral("TopTitle")).toString(),
             QStringLiteral("欢迎光临"));
}

// WidthType 2, as a number or as text with blanks, means 80 mm. The other rows, with 1, no value
// or an unreadable one, fall back to 58 mm.
void TestLayer::printSettingsChooseThePaper_data()
{
    QTest::addColumn<QJsonObject>("printSet");
    QTest::addColumn<int>("mm");
    QTest::newRow("2 is the wide paper") << QJsonObject{{"WidthType", 2}} << 80;
    QTest::newRow("as text") << QJsonObject{{"WidthType", " 2 "}} << 80;
    QTest::newRow("1 is the narrow paper") << QJsonObject{{"WidthType", 1}} << 58;
    QTest::newRow("no print settings") << QJsonObject() << 58;
    QTest::newRow("a word") << QJsonObject{{"WidthType", "wide"}} << 58;
}

// The shop's paper is the one the print settings the layer holds choose, read anew when
// asked.
void TestLayer::printSettingsChooseThePaper()
{
    QFETCH(QJsonObject, printSet);
    QFETCH(int, mm);
    // paperWidthOf() judges the set it is given, without storing it; the check through
    // ShopSettings below goes by the set the layer holds.
    QCOMPARE(AccountData::paperWidthOf(printSet), mm);
    // The print settings are shared state, so the earlier set is kept and put back for the tests
    // that follow.
    const QJsonObject before = AccountData::printSet();
    AccountData::setPrintSet(printSet);
    QCOMPARE(ShopSettings::current().paperWidth(), mm);
    AccountData::setPrintSet(before);
}

void TestLayer::savedSettingsAreTakenOver()
{
    OfficeFixture fx;
    OfficeFixture::useDemoSession(false);
    SynchronousData sync;
    runSync(sync);
    QVERIFY(sync.succeeded());
    // The save below names its setting by this Id, which has to be known after the sync.
    QVERIFY(!TillPreferences::current().keypadSwitchId().isEmpty());

    // The layer's copy follows only a save the server stored.
    const QJsonObject save = ServerRequest::make(
        QJsonObject{{QStringLiteral("ConfigCode"), QStringLiteral("OpenKeyboard")},
                    {QStringLiteral("ConfigValue"), QStringLiteral("1")},
                    {QStringLiteral("Id"), TillPreferences::current().keypadSwitchId()}});
    // The refused save comes first, while the setting is still 0. If the copy were changed before
    // the answer came, the check for 0 below would fail.
    fx->setReply(QStringLiteral("Common/SaveSysConfig"),
                 QByteArray(R"({"IsSuccess":false,"Message":"no"})"));
    QVERIFY(!AccountData::saveConfig(save).ok);
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("OpenKeyboard")), QStringLiteral("0"));
    fx->clearOverrides();
    // The same request goes out again, now to the server's normal answer, so the answer alone
    // makes the difference.
    QVERIFY(AccountData::saveConfig(save).ok);
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("OpenKeyboard")), QStringLiteral("1"));
    QCOMPARE(TillPreferences::current().keypadSwitch(), 1);

    // Print settings: the page's switch texts become the numbers the receipts read.
    QVERIFY(AccountData::savePrintSet(ServerRequest::make(QJsonObject{
                                          {QStringLiteral("WidthType"), QStringLiteral("2")},
                                          {QStringLiteral("NowPrint"), QStringLiteral("1")},
                                          {QStringLiteral("TopTitle"), QStringLiteral("新店名")}}))
                .ok);
    const QJsonObject ps = Common::getPrintSet();
    // Qt keeps JSON numbers as doubles, so isDouble() shows that the text "2" was converted. It
    // matters because QJsonValue::toInt() gives 0 for a text, and readers would miss the paper
    // width.
    QVERIFY(ps.value(QStringLiteral("WidthType")).isDouble());
    QCOMPARE(ps.value(QStringLiteral("WidthType")).toInt(), 2);
    QCOMPARE(ps.value(QStringLiteral("TopTitle")).toString(), QStringLiteral("新店名"));
    AccountData::clear();
    QVERIFY(AccountData::loadForSession());
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("OpenKeyboard")), QStringLiteral("1"));
    QCOMPARE(Common::getPrintSet().value(QStringLiteral("WidthType")).toInt(), 2);
}

// A demo session has its settings without a sync, and a changed setting reads back from memory.
// Even after that save no database file may appear.
void TestLayer::demoSessionKeepsNoDatabase()
{
    OfficeFixture fx;
    OfficeFixture::useDemoSession(true);
    QVERIFY(AccountData::loadForSession());
    QVERIFY(!Common::getSysConfigValueByCode(QStringLiteral("PointRule")).isEmpty());
    Common::setSysConfigValue(QStringLiteral("OpenKeyboard"), QStringLiteral("1"));
    QCOMPARE(Common::getSysConfigValueByCode(QStringLiteral("OpenKeyboard")), QStringLiteral("1"));
    QVERIFY(!QFile::exists(LogicDataDBHelper::databasePath()));
}

// Follows the scale settings from the sync data through AccountData and
// Common::updateScaleConfig() to ShopSettings. The numbers arrive as text: AmtPlace "2" is read as
// 2, and IsOpenScale "1" as on.
void TestLayer::scaleConfigReachesAppProperty()
{
    AccountData::setFromSyncData(
        QJsonObject{{QStringLiteral("ScaleConfig"),
                     QJsonObject{{QStringLiteral("ScaleNO"), QStringLiteral("20")},
                                 {QStringLiteral("RuleCode"), QStringLiteral("EEEEE")},
                                 {QStringLiteral("AmtPlace"), QStringLiteral("2")},
                                 {QStringLiteral("IsOpenScale"), QStringLiteral("1")}}}});
    Common::updateScaleConfig();
    QCOMPARE(ShopSettings::current().scaleFlags(), QStringLiteral("20"));
    QCOMPARE(ShopSettings::current().scaleRule(), QStringLiteral("EEEEE"));
    QCOMPARE(ShopSettings::current().scaleAmountPlaces(), 2);
    QVERIFY(ShopSettings::current().isScaleOn());
    AccountData::clear();
    // The update runs again on emptied account data and must switch the scale off, so that one
    // account's scale does not stay on for the next.
    Common::updateScaleConfig();
    QVERIFY(!ShopSettings::current().isScaleOn());
}

// Each line goes to the day's log, and the critical one also to a separate error file, which must
// hold nothing of the plain line.
void TestLayer::loggerWritesDateNamedFiles()
{
    QTemporaryDir dir;
    Logger::setLogDir(dir.path());
    // The handler is swapped for just two lines and then put back, so the test's own output takes
    // its usual way and nothing logs into the folder once it is removed.
    const QtMessageHandler previous = qInstallMessageHandler(Logger::outputMessage);
    qDebug("plain line %d", 1);
    qCritical("broken line %d", 2);
    qInstallMessageHandler(previous);
    Logger::setLogDir(QString());

    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QFile log(dir.path() + QLatin1Char('/') + day + QStringLiteral(".log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray all = log.readAll();
    QVERIFY(all.contains("plain line 1"));
    QVERIFY(all.contains("broken line 2"));
    // Each entry names its source file. Qt leaves that out of release builds unless
    // QT_MESSAGELOGCONTEXT is defined.
    QVERIFY(all.contains("tst_layer.cpp"));
    const QStringList errorFiles = QDir(dir.path()).entryList({QStringLiteral("*ERROR*")});
    QCOMPARE(errorFiles.size(), 1);
    QFile err(dir.path() + QLatin1Char('/') + errorFiles.first());
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QByteArray errors = err.readAll();
    QVERIFY(errors.contains("broken line 2"));
    QVERIFY(!errors.contains("plain line 1"));
}

void TestLayer::downloadStoresFileAndReportsProgress()
{
    OfficeFixture fx;
    // 307200 bytes. As 31 is odd, i * 31 cut to one byte runs through all 256 values before it
    // repeats, so zeros and line ends are included and a shifted or missing block would show.
    QByteArray payload(300 * 1024, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 31);
    fx->setFile(QStringLiteral("package.bin"), payload);
    // The test does not create these folders itself; storing the file must not depend on the
    // caller having done so.
    const QString target = fx.home() + QStringLiteral("/version/2.0/package.bin");

    FileDownlader dl;
    dl.setUrl(fx->fileUrl(QStringLiteral("package.bin")));
    dl.setLocalPath(target);
    QSignalSpy done(&dl, SIGNAL(Completed(QString)));
    QSignalSpy progress(&dl, SIGNAL(downloadProgressing(ulong, ulong)));
    QSignalSpy failed(&dl, SIGNAL(downLoadError(QString)));
    dl.start();
    // QSignalSpy::wait() sees only signals sent while it waits, so Completed has to come after
    // start() has returned.
    QVERIFY(done.wait(10000));
    QCOMPARE(failed.size(), 0);
    QCOMPARE(done.first().first().toString(), target);
    QVERIFY(!progress.isEmpty());
    // The first argument is the number of bytes received, so the last report must equal the full
    // size.
    QCOMPARE(progress.last().at(0).value<ulong>(), static_cast<ulong>(payload.size()));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), payload);
}

// Three kinds of failure: a file the server does not have, a scheme that is not served and a text
// that is no URL. Each must give exactly one error and no Completed.
void TestLayer::failedDownloadLeavesNoFile()
{
    OfficeFixture fx;
    const QString target = fx.home() + QStringLiteral("/assets/logo");
    for (const QString &url : {fx->fileUrl(QStringLiteral("missing.png")),
                               QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("not a url")}) {
        FileDownlader dl;
        dl.setUrl(url);
        dl.setLocalPath(target);
        QSignalSpy done(&dl, SIGNAL(Completed(QString)));
        QSignalSpy failed(&dl, SIGNAL(downLoadError(QString)));
        dl.start();
        // The refusal may come before start() returns (a URL no scheme serves), so the
        // spy's count is waited on rather than a signal still to come.
        QTRY_VERIFY2_WITH_TIMEOUT(failed.size() == 1, qPrintable(url), 30000);
        QCOMPARE(done.size(), 0);
        QVERIFY(!QFile::exists(target));
        // The .part name is checked as well, so nothing half written stays beside the target.
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }
}

// The content is inside the URL itself, so no server is needed. The seven bytes are no real image,
// which shows that the data is stored as it comes, and the temp folder does not exist beforehand.
void TestLayer::dataUrlDownload()
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/temp/qr.png");
    FileDownlader dl;
    dl.setUrl(QStringLiteral("data:image/png;base64,") +
              QString::fromLatin1(QByteArray("PNGDATA").toBase64()));
    dl.setLocalPath(target);
    QSignalSpy done(&dl, SIGNAL(Completed(QString)));
    dl.start();
    QVERIFY(done.wait(5000));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("PNGDATA"));
}

void TestLayer::singleInstance()
{
    // The process id in the key keeps two test runs at the same time from blocking each other.
    const QString key = QStringLiteral("test-instance-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(key);
    QVERIFY(first.acquire(0));
    SingleInstance second(key);
    QElapsedTimer t;
    t.start();
    // The argument is how long to keep trying, in milliseconds. The guard is held, so the call
    // must use up its 300 ms before it gives up; the check asks for 250 to leave room for coarse
    // timers.
    QVERIFY(!second.acquire(300));
    QVERIFY(t.elapsed() >= 250);
    first.release();
    QVERIFY(second.acquire(0));
    // A lock file left by a dead process is taken over.
    second.release();
    // The path is taken from an instance with the same key, so the file written here is the very
    // one the third instance meets.
    QFile stale(second.lockPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("999999\ncashier\nnohost\n");
    stale.close();
    SingleInstance third(key);
    QVERIFY(third.acquire(500));
}

QTEST_MAIN(TestLayer)
#include "tst_layer.moc"
