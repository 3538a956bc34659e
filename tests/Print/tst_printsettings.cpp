// The print settings page against the local back office: what a load shows, the first
// settings of an account without any, what a save posts and what the till reads after
// it, failed loads and saves; the printer chooser over the page with the queues of a
// private print server; and the test page, printed with what the page shows.

#include "CoveredWindowFixture.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Print/chooseprinterform.h"
#include "Print/print.h"
#include "Print/printsettingform.h"
#include "Print/printsettingrules.h"
#include "PrinterDevices.h"
#include "PrivateCups.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "checkout/checkoutrules.h"
#include "receiptsamples.h"
#include "settings/shopsettings.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The picture file names looked for in the page's style sheets, and the footer a new account
// starts with. The footer has two spaces in the middle and equals the one in the golden receipts,
// so testPageUnsaved can use it for a byte comparison.
const QString kGou = QStringLiteral("gou.png");
const QString kNoChoose = QStringLiteral("radionochoose.png");
const QString kFooter = QStringLiteral("多谢惠顾  欢迎下次再次光临");

// What the page would save under `key`.
QString saved(const PrintSettingForm *page, const char *key)
{
    // Reads the form's values without a click on save, so a test can follow a choice before
    // anything is sent. The values are texts ("1", "2"), and a key outside these four gives an
    // empty string.
    const PrintSettingForm::Values v = page->values();
    const QHash<QString, QString> byKey{{QStringLiteral("NowPrint"), v.nowPrint},
                                        {QStringLiteral("PrintName"), v.printName},
                                        {QStringLiteral("PrintIP"), v.printIp},
                                        {QStringLiteral("WidthType"), v.widthType}};
    return byKey.value(QLatin1String(key));
}

// Going through the "text" property lets one helper read labels, line edits and buttons alike.
QString textOf(QObject *w, const char *name)
{
    return child<QObject>(w, name)->property("text").toString();
}

// The picture a mark shows, from its style.
QString picture(QWidget *page, const char *name)
{
    // A style sheet can hold several rules, so the one for this widget is cut out first. The brace
    // belongs to the searched id: in "#radio80:hover{a}#radio80{b}" the search for "#radio80{"
    // skips the hover rule and finds position 17, and the cut up to the next closing brace is
    // "#radio80{b". Without such a rule the text from the start up to the first closing brace is
    // used.
    const QString style = child<QWidget>(page, name)->styleSheet();
    const QString id = QStringLiteral("#") + QLatin1String(name) + QLatin1Char('{');
    const int at = style.indexOf(id) >= 0 ? style.indexOf(id) : 0;
    const QString rule = style.mid(at, style.indexOf(QLatin1Char('}'), at) - at);
    if (rule.contains(kNoChoose))
        return kNoChoose;
    if (rule.contains(kGou))
        return kGou;
    // Neither picture is named in the rule. An empty string equals neither constant, so a
    // comparison with one of them fails visibly.
    return QString();
}

QByteArray reply(const QJsonObject &envelope)
{
    // The back office fixture takes canned answers as raw bytes, hence the serialised form.
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QJsonObject loaded(const QJsonObject &settingData, bool hasData = true)
{
    // The envelope of a successful load. With hasData false it answers for an account that has no
    // settings yet, which is a success too and not a failed load.
    return QJsonObject{
        {QStringLiteral("IsSuccess"), true},
        {QStringLiteral("Message"), QString()},
        {QStringLiteral("Data"), QJsonObject{{QStringLiteral("HasData"), hasData},
                                             {QStringLiteral("SettingData"), settingData}}}};
}

QByteArray hex(const char *digits)
{
    // Spaces may group the digits: "0a 0a" and "0a0a" both give two bytes.
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

QByteArray golden80()
{
    // QVERIFY cannot be used in a function that returns a value, since it leaves with a plain
    // return. A missing file therefore aborts the run instead of handing out an empty receipt to
    // compare with.
    QFile f(QFINDTESTDATA("golden/sale_80.txt"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no golden receipt");
    return f.readAll();
}

QImage iconImage(const QIcon &icon)
{
    // Both sides of an icon comparison go through the same size and pixel format, so equal
    // pictures give equal images.
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The row of a queue: the print server decides the order.
int rowOf(QTableWidget *table, const QString &name)
{
    // Rows are looked up by exact text because a test cannot rely on their position. The result is
    // -1 when no row has the name, and a cell without an item is passed over.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

QImage resourceImage(const QString &name)
{
    // Loads from the compiled-in resources, which initTestCase() registers. Taking the same path
    // as the table's icons keeps the two comparable pixel by pixel.
    return iconImage(QIcon(QStringLiteral(":/images/resource/images/") + name));
}

} // namespace

// Drives the real settings page through mouse clicks and checks it from the outside: what its
// widgets show, which requests reached the local back office, what the prompter recorded and what
// the printers received. A test first scripts the back office, then opens the page, because the
// load is already over when openPage() returns. The fixtures are built anew for each test and data
// row; only the private print server lives for the whole run.
class TestPrintSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: initTestCase() and cleanupTestCase() run once around the
    // whole class, init() and cleanup() around each test and again for each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot whose name ends in _data fills a table first; the slot without the suffix then runs
    // once per row.
    void loadShowsTheRecord_data();
    void loadShowsTheRecord();
    void markClickAfterAZeroRecord();
    void failedLoadRefusesTheSave_data();
    void failedLoadRefusesTheSave();
    void accountWithoutSettings();
    void saveSendsTheChoices();
    void failedSave_data();
    void failedSave();
    void oneMarkAtATime();
    void hoverColours();
    void pageAlone();

    void chooserRows_data();
    void chooserRows();
    void chooserChoosesByEitherColumn_data();
    void chooserChoosesByEitherColumn();
    void chooserCloseKeepsTheField();
    void chooserWithoutQueues();
    void defaultQueueOfANewAccount();
    void windowsNeverWaitForASilentPrintServer_data();
    void windowsNeverWaitForASilentPrintServer();

    void testPageUnsaved();
    void testPageWithoutPrinter();
    void testPageJob_data();
    void testPageJob();

private:
    PrintSettingForm *openPage();
    // Scripts the answer to a page's load, so it has to be called before openPage().
    void loadWith(const QJsonObject &settingData);
    void withCupsQueues(const QStringList &names);
    // The page over the queues "RCPT" and "小票机", its field holding `field`, with the
    // chooser open.
    PrintSettingForm *pageWithChooser(const QString &field);
    // Opens the chooser over `page` and waits for the print server's answer.
    ChoosePrinterForm *openChooser(PrintSettingForm *page);

    // The local back office with its simulated USB printers. A test overrides single answers by
    // action name and reads back the requests received.
    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    // Owns the page under test, as its parent widget or, in pageAlone(), as the page itself.
    // Resetting it closes the page.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<PrivateCups> cups;
    // Receives the raw jobs of the queues that withCupsQueues() adds; they share this one
    // listener.
    std::unique_ptr<RawPrinterListener> listener;
    // Names added by the running test, kept so that cleanup() can take them off the shared print
    // server again.
    QStringList queues;
};

void TestPrintSettings::initTestCase()
{
    initAppResources();
    // Started once for the class. Tests that add queues call REQUIRE_PRIVATE_CUPS before doing so.
    cups = std::make_unique<PrivateCups>();
}

void TestPrintSettings::init()
{
    // The back office has to stand before fetchIntoMemory() reads the account, and the log is
    // cleared last so that request counts in a test start at zero. If fetching fails, Qt Test does
    // not run the test function.
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    BackOfficeFixture::useDemoSession(false);
    // Set each time because testPageJob switches the edition, and these settings are process-wide.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    QVERIFY(AccountData::fetchIntoMemory());
    Print::startHook = nullptr;
    fx->office().clearLog();
}

void TestPrintSettings::cleanup()
{
    // The page goes first, while the back office and the prompter it works with still exist.
    host.reset();
    // testPageJob installs a hook that refers to a local list of that test. It must not be called
    // once the test has returned.
    Print::startHook = nullptr;
    for (const QString &q : qAsConst(queues))
        cups->removeQueue(q);
    // The names are forgotten after the queues are removed, and the listener goes after the queues
    // that point to it. A queue left behind would turn up as an extra row in the next chooser.
    queues.clear();
    listener.reset();
    prompter.reset();
    fx.reset();
    // Undoes the 400 ms set by windowsNeverWaitForASilentPrintServer, which would otherwise also
    // apply to the tests after it.
    PrinterDevices::setTimeoutMs(3000);
}

void TestPrintSettings::cleanupTestCase()
{
    cups.reset();
}

// The page in a host of the settings window's page area, as the settings window shows it.
PrintSettingForm *TestPrintSettings::openPage()
{
    // The host gets the object name and size the page expects around it. Assigning a new host
    // destroys an earlier one together with its page.
    host = std::make_unique<QWidget>();
    host->setObjectName(QStringLiteral("wid_main"));
    host->resize(675, 350);
    auto *page = new PrintSettingForm(host.get());
    host->show();
    // Several tests ask which widget has the focus, and that is only meaningful in an active
    // window.
    host->activateWindow();
    // Only a warning, since QVERIFY cannot leave a function that returns a pointer; a focus check
    // that depends on it fails later in the test.
    if (!QTest::qWaitForWindowActive(host.get()))
        qWarning("the page's host did not become active");
    return page;
}

void TestPrintSettings::loadWith(const QJsonObject &settingData)
{
    // Stays in force for later loads in the same test as well, so a test that reloads after a save
    // changes the store instead.
    fx->office().setReply(QStringLiteral("Print/GetSettingByUserIdAndType"),
                          reply(loaded(settingData)));
}

void TestPrintSettings::withCupsQueues(const QStringList &names)
{
    // The listener must exist before the queues, which are set up to print to it.
    listener = std::make_unique<RawPrinterListener>();
    for (const QString &name : names) {
        // A failure leaves this helper only; the calling test carries on but is already marked as
        // failed. The name is noted after the queue was added, so cleanup() removes just what
        // exists.
        QVERIFY2(cups->addRawQueue(name, *listener), qPrintable(cups->error()));
        queues.append(name);
    }
}

PrintSettingForm *TestPrintSettings::pageWithChooser(const QString &field)
{
    // Queues and reply come first, because opening the page loads the record and opening the
    // chooser asks the print server.
    withCupsQueues({QStringLiteral("RCPT"), QStringLiteral("小票机")});
    loadWith({{QStringLiteral("nowprint"), 1},
              {QStringLiteral("widthtype"), 1},
              {QStringLiteral("printname"), field}});
    PrintSettingForm *page = openPage();
    openChooser(page);
    return page;
}

ChoosePrinterForm *TestPrintSettings::openChooser(PrintSettingForm *page)
{
    // The chooser appears at the click but fills its table when the print server answers.
    // isListed() turns true with an empty list too, so the wait also ends without any queue. The
    // result is null if no chooser opened.
    QTest::mouseClick(child<QPushButton>(page, "pbshowprinter"), Qt::LeftButton);
    auto *chooser = page->findChild<ChoosePrinterForm *>();
    if (!chooser || !QTest::qWaitFor([chooser] { return chooser->isListed(); }, 10000))
        qWarning("the chooser has no answer of the print server");
    return chooser;
}

// ---------------------------------------------------------------- load and save

void TestPrintSettings::loadShowsTheRecord_data()
{
    // Each row pairs a server record with the picture of the printing mark and the texts the page
    // would save as NowPrint and WidthType.
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("isPrint");
    QTest::addColumn<QString>("width");

    // The record uses the server's lower-case keys. An undefined argument leaves its key out,
    // which makes the "absent" rows.
    auto rec = [](const QJsonValue &nowPrint, const QJsonValue &width) {
        QJsonObject r{{QStringLiteral("printname"), QStringLiteral("RCPT")},
                      {QStringLiteral("printip"), QStringLiteral("10.0.0.9")},
                      {QStringLiteral("toptitle"), QStringLiteral("测试店")},
                      {QStringLiteral("bottomtitle"), QStringLiteral("再见")}};
        if (!nowPrint.isUndefined())
            r.insert(QStringLiteral("nowprint"), nowPrint);
        if (!width.isUndefined())
            r.insert(QStringLiteral("widthtype"), width);
        return r;
    };
    QTest::newRow("off") << rec(2, 1) << kNoChoose << "2"
                         << "1";
    QTest::newRow("on") << rec(1, 2) << kGou << "1"
                        << "2";
    // Only 2 switches printing off. A 0 looks the same as a 1 on the page but stays 0 in what
    // would be saved, until the mark is clicked.
    QTest::newRow("zero") << rec(0, 1) << kGou << "0"
                          << "1";
    QTest::newRow("absent") << rec(QJsonValue::Undefined, 1) << kGou << "0"
                            << "1";
    // Saved by the page as texts: they read as their numbers.
    QTest::newRow("texts") << rec(QStringLiteral("2"), QStringLiteral("1")) << kNoChoose << "2"
                           << "1";
    // "x" reads as 0, so the mark shows printing on and "0" would be saved.
    QTest::newRow("not a number") << rec(QStringLiteral("x"), 2) << kGou << "0"
                                  << "2";
    // Only 2 is 80 mm paper, as every receipt reads it: anything else prints 58 mm.
    QTest::newRow("width absent") << rec(1, QJsonValue::Undefined) << kGou << "1"
                                  << "1";
    QTest::newRow("width 0") << rec(1, 0) << kGou << "1"
                             << "1";
    QTest::newRow("width 3") << rec(1, 3) << kGou << "1"
                             << "1";
    QTest::newRow("width text 2") << rec(1, QStringLiteral("2")) << kGou << "1"
                                  << "2";
}

void TestPrintSettings::loadShowsTheRecord()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, mark);
    QFETCH(QString, isPrint);
    QFETCH(QString, width);
    loadWith(record);
    PrintSettingForm *page = openPage();
    QVERIFY(page->isLoaded());
    QCOMPARE(picture(page, "pbIsPrint"), mark);
    QCOMPARE(saved(page, "NowPrint"), isPrint);
    QCOMPARE(saved(page, "WidthType"), width);
    // Exactly one of the two papers is marked, whatever the record held.
    const bool narrow = width == QLatin1String("1");
    QCOMPARE(picture(page, "radio58"), narrow ? kGou : kNoChoose);
    QCOMPARE(picture(page, "radio80"), narrow ? kNoChoose : kGou);
    // A sale receipt of these settings prints on the paper the page marks: its rule is
    // 31 "=" on 58 mm, 48 on 80 mm.
    QJsonObject job = ReceiptSamples::sale();
    // The same record goes through PrintApi::printSetOf to the receipt renderer. This ties the
    // page's marks to the real paper width, also in the rows where the width is missing, 0, 3 or a
    // text.
    job.insert(QStringLiteral("PrintSet"), PrintApi::printSetOf(record));
    const QStringList lines =
        ReceiptEngine::renderJob(ReceiptSamples::session(), job).text.split(QLatin1Char('\n'));
    // Splitting at the line feed leaves the carriage return on each line, hence the extra
    // character. contains() compares whole lines, so a rule of 48 is not taken for one of 31.
    QVERIFY(lines.contains(QString(narrow ? 31 : 48, QLatin1Char('=')) + QLatin1Char('\r')));
    QCOMPARE(textOf(page, "txPrintName"), QStringLiteral("RCPT"));
    QCOMPARE(saved(page, "PrintIP"), QStringLiteral("10.0.0.9"));
    QCOMPARE(textOf(page, "letitle"), QStringLiteral("测试店"));
    QCOMPARE(textOf(page, "lewelcomeword"), QStringLiteral("再见"));
    // The boxes the page carries stay out of sight.
    for (const char *name : {"constWidget01", "constWidget02"})
        QVERIFY2(!child<QWidget>(page, name)->isVisible(), name);
    // Loading saves nothing.
    QCOMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 0);
    QVERIFY(prompter->records().isEmpty());
}

void TestPrintSettings::markClickAfterAZeroRecord()
{
    // A 0 is a third state beside 1 (on) and 2 (off). The clicks lead through 0, 1, 2 and 1: the
    // first one does not switch printing off, and from then on the mark toggles.
    loadWith({{QStringLiteral("nowprint"), 0}, {QStringLiteral("widthtype"), 1}});
    PrintSettingForm *page = openPage();
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("0"));
    auto *mark = child<QPushButton>(page, "pbIsPrint");
    // Printing was on already: the click makes it explicit, the picture stays.
    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("1"));
    QCOMPARE(picture(page, "pbIsPrint"), kGou);
    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("2"));
    QCOMPARE(picture(page, "pbIsPrint"), kNoChoose);
    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("1"));
    QCOMPARE(picture(page, "pbIsPrint"), kGou);
}

void TestPrintSettings::failedLoadRefusesTheSave_data()
{
    QTest::addColumn<int>("kind"); // 0 refused by the server, 1 HTTP 500, 2 not JSON
    QTest::newRow("IsSuccess false") << 0;
    QTest::newRow("HTTP 500") << 1;
    QTest::newRow("garbage") << 2;
}

void TestPrintSettings::failedLoadRefusesTheSave()
{
    // Three ways for a load to fail, with the same outcome: the page keeps its starting values,
    // refuses to save and can still print a test page.
    QFETCH(int, kind);
    const QString action = QStringLiteral("Print/GetSettingByUserIdAndType");
    if (kind == 0)
        fx->office().setReply(action, reply({{QStringLiteral("IsSuccess"), false},
                                             {QStringLiteral("Message"), QStringLiteral("忙")}}));
    else if (kind == 1)
        fx->office().setRefusal(action);
    else
        fx->office().setGarbage(action);
    PrintSettingForm *page = openPage();
    QVERIFY(!page->isLoaded());
    // The first values, and nothing told.
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("1"));
    QCOMPARE(saved(page, "WidthType"), QStringLiteral("1"));
    QCOMPARE(saved(page, "PrintIP"), QStringLiteral("1"));
    QCOMPARE(textOf(page, "txPrintName"), QString());
    QCOMPARE(picture(page, "pbIsPrint"), kGou);
    // Neither paper is marked although WidthType already reads "1". In accountWithoutSettings the
    // load succeeds and the 58 mm mark is set.
    QCOMPARE(picture(page, "radio58"), kNoChoose);
    QCOMPARE(picture(page, "radio80"), kNoChoose);
    QVERIFY(prompter->records().isEmpty());

    // Those values never go over the shop's settings.
    const QJsonObject before = AccountData::printSet();
    QTest::mouseClick(child<QPushButton>(page, "pbSave"), Qt::LeftButton);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    // In these tests severity 3 goes with failures, 1 with a successful save and 2 with the notice
    // of the test page.
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("获取打印设置失败"));
    QCOMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 0);
    QCOMPARE(AccountData::printSet(), before);

    // The test page still prints (on the USB printer of the sandbox).
    QTest::mouseClick(child<QPushButton>(page, "printTEST"), Qt::LeftButton);
    QCOMPARE(prompter->last().text, QStringLiteral("打印信息已提交，请保证打印机连接状态"));
    // A QPointer turns null when its object is destroyed. Waiting for that shows that the print
    // thread cleans up after itself.
    QPointer<Print> print = page->lastTestPrinter();
    // testPageUnsaved shows these bytes arriving as the last job of a test page. Once they are
    // here the receipt is too, so the sale number can be looked for without another wait.
    QTRY_VERIFY_WITH_TIMEOUT(fx->printers().usbBytes().contains(hex("1b70003cff")), 20000);
    QVERIFY(fx->printers().usbBytes().contains("XSD201506111031"));
    QTRY_VERIFY_WITH_TIMEOUT(print.isNull(), 20000);
}

void TestPrintSettings::accountWithoutSettings()
{
    // An answer without data is a successful load: the page fills in first settings and saves them
    // by itself, with no click and no banner.
    fx->office().setReply(QStringLiteral("Print/GetSettingByUserIdAndType"),
                          reply(loaded(QJsonObject(), false)));
    PrintSettingForm *page = openPage();
    QVERIFY(page->isLoaded());
    QCOMPARE(picture(page, "radio58"), kGou);
    QCOMPARE(picture(page, "radio80"), kNoChoose);
    QCOMPARE(saved(page, "WidthType"), QStringLiteral("1"));
    QCOMPARE(picture(page, "pbIsPrint"), kGou);
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("1"));
    const QString shop = Session::current().login().ContactName;
    // With an empty shop name the title check below would pass without proving anything.
    QVERIFY(!shop.isEmpty());
    QCOMPARE(textOf(page, "letitle"), shop);
    QCOMPARE(textOf(page, "lewelcomeword"), kFooter);
    // No print server here: no default queue. Saved once that is known, with exactly
    // these keys.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 1);
    QCOMPARE(textOf(page, "txPrintName"), QString());
    const QList<backoffice::RecordedRequest> saves =
        fx->office().requests(QStringLiteral("Print/SavePrintSetting"));
    const QJsonObject body = saves.first().json;
    const UserLoginInfo &u = Session::current().login();
    // The whole body is compared, so an extra key fails the test as well. Unlike a save by click,
    // this first one carries no NowPrint and no PrintIP, although the page already shows printing
    // as on.
    const QJsonObject expected{{QStringLiteral("WidthType"), QStringLiteral("1")},
                               {QStringLiteral("PrintName"), QString()},
                               {QStringLiteral("TopTitle"), shop},
                               {QStringLiteral("BottomTitle"), kFooter},
                               {QStringLiteral("ContactId"), u.ContactId},
                               {QStringLiteral("SOBId"), u.SOBId},
                               {QStringLiteral("UserId"), u.UserId},
                               {QStringLiteral("ClientType"), QStringLiteral("1")}};
    QCOMPARE(body, expected);
    QVERIFY(prompter->records().isEmpty());
    // The till prints on 58 mm paper from now on.
    QCOMPARE(AccountData::printSet().value(QStringLiteral("WidthType")), QJsonValue(1));
}

void TestPrintSettings::saveSendsTheChoices()
{
    // The server holds another title: every save writes the account's name.
    fx->office().withStore([](backoffice::Store &s) {
        // The record is changed in the store instead of being scripted with loadWith(), because
        // the page opened at the end must read back what the save wrote. The array and the row are
        // copies, so the row is put back into the array and the array into the store.
        QJsonArray rows = s.list(QStringLiteral("printsettings"));
        QJsonObject row = rows.first().toObject();
        row.insert(QStringLiteral("toptitle"), QStringLiteral("旧店名"));
        row.insert(QStringLiteral("printip"), QStringLiteral("192.168.1.5"));
        rows.replace(0, row);
        s.setList(QStringLiteral("printsettings"), rows);
    });
    PrintSettingForm *page = openPage();
    QCOMPARE(textOf(page, "letitle"), QStringLiteral("旧店名"));
    QCOMPARE(saved(page, "NowPrint"), QStringLiteral("1"));
    // One click takes NowPrint from "1" to "2"; the next one takes the paper from 58 to 80 mm.
    QTest::mouseClick(child<QPushButton>(page, "pbIsPrint"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(page, "chose80"), Qt::LeftButton);
    // The name is handed to the page directly, so this test needs neither a print server nor the
    // chooser.
    QString name = QStringLiteral("小票机");
    page->choosePrinterName(&name);
    QTest::mouseClick(child<QPushButton>(page, "pbSave"), Qt::LeftButton);

    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 1);
    QCOMPARE(prompter->last().text, QStringLiteral("打印设置保存成功"));
    const UserLoginInfo &u = Session::current().login();
    // The printer address comes back unchanged from the loaded record although the page was not
    // asked to alter it, while the title is the account's name and not the old one shown on the
    // page.
    const QJsonObject expected{{QStringLiteral("NowPrint"), QStringLiteral("2")},
                               {QStringLiteral("PrintName"), QStringLiteral("小票机")},
                               {QStringLiteral("PrintIP"), QStringLiteral("192.168.1.5")},
                               {QStringLiteral("WidthType"), QStringLiteral("2")},
                               {QStringLiteral("TopTitle"), u.ContactName},
                               {QStringLiteral("BottomTitle"), kFooter},
                               {QStringLiteral("ContactId"), u.ContactId},
                               {QStringLiteral("SOBId"), u.SOBId},
                               {QStringLiteral("UserId"), u.UserId},
                               {QStringLiteral("ClientType"), QStringLiteral("1")}};
    QCOMPARE(fx->office().lastRequest(QStringLiteral("Print/SavePrintSetting")).json, expected);
    // The focus goes back to the page's host.
    QTRY_COMPARE(QApplication::focusWidget(), host.get());

    // The till reads numbers at once: the next checkout starts with printing off, and its
    // receipts are 80 mm wide.
    const QJsonObject set = Common::getPrintSet();
    QCOMPARE(set.value(QStringLiteral("NowPrint")), QJsonValue(2));
    QCOMPARE(set.value(QStringLiteral("WidthType")), QJsonValue(2));
    QCOMPARE(set.value(QStringLiteral("PrintName")), QJsonValue(QStringLiteral("小票机")));
    // The checkout rule gets two things: whether there are settings at all, and NowPrint as text.
    // Here these are true and "2", which means no printing.
    QVERIFY(!CheckoutRules::initialPrintChoice(!set.isEmpty(),
                                               Json::text(set.value(QStringLiteral("NowPrint")))));
    QCOMPARE(ReceiptEngine::paperWidth(set), 80);

    // The next page loads what was saved.
    host.reset();
    // A fresh page, after the first one was destroyed, can only show what the back office stored.
    // Its title is now the account's name, since the save replaced the old one.
    PrintSettingForm *again = openPage();
    QCOMPARE(saved(again, "NowPrint"), QStringLiteral("2"));
    QCOMPARE(picture(again, "pbIsPrint"), kNoChoose);
    QCOMPARE(saved(again, "WidthType"), QStringLiteral("2"));
    QCOMPARE(textOf(again, "txPrintName"), QStringLiteral("小票机"));
    QCOMPARE(textOf(again, "letitle"), u.ContactName);
}

void TestPrintSettings::failedSave_data()
{
    QTest::addColumn<bool>("refused"); // by the server with a message, else HTTP 500
    QTest::addColumn<QString>("banner");
    QTest::newRow("server's message") << true << QStringLiteral("保存失败，请稍后再试");
    QTest::newRow("no answer") << false << QStringLiteral("设置打印设置失败");
}

void TestPrintSettings::failedSave()
{
    QFETCH(bool, refused);
    QFETCH(QString, banner);
    PrintSettingForm *page = openPage();
    // Kept for comparison: after a failed save the till must go on with the settings the server
    // still has.
    const QJsonObject before = AccountData::printSet();
    const QString action = QStringLiteral("Print/SavePrintSetting");
    // A refusal with a message shows that message word for word; without a usable answer the page
    // falls back to a text of its own.
    if (refused)
        fx->office().setReply(action, reply({{QStringLiteral("IsSuccess"), false},
                                             {QStringLiteral("Message"), banner}}));
    else
        fx->office().setRefusal(action);
    // The click makes the page differ from the stored settings. If the failed save reached the
    // memory copy all the same, the comparison at the end would notice.
    QTest::mouseClick(child<QPushButton>(page, "pbIsPrint"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(page, "pbSave"), Qt::LeftButton);
    // One request means the page does not try again by itself.
    QCOMPARE(fx->office().requests(action).size(), 1);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, banner);
    QVERIFY(!prompter->saw(QStringLiteral("打印设置保存成功")));
    QCOMPARE(AccountData::printSet(), before);
}

void TestPrintSettings::oneMarkAtATime()
{
    PrintSettingForm *page = openPage();
    QCOMPARE(saved(page, "WidthType"), QStringLiteral("1"));
    // The first step clicks the paper already chosen, which has to keep it; the others switch back
    // and forth, so leftovers of an earlier choice would show.
    const struct
    {
        const char *button;
        const char *width;
    } steps[] = {{"chose58", "1"}, {"chose80", "2"}, {"chose58", "1"}, {"chose80", "2"}};
    for (const auto &step : steps) {
        QTest::mouseClick(child<QPushButton>(page, step.button), Qt::LeftButton);
        const bool narrow = qstrcmp(step.width, "1") == 0;
        // The value, both pictures and both hover styles are checked after each click, because
        // they have to change together.
        QCOMPARE(saved(page, "WidthType"), QLatin1String(step.width));
        QCOMPARE(picture(page, "radio58"), narrow ? kGou : kNoChoose);
        QCOMPARE(picture(page, "radio80"), narrow ? kNoChoose : kGou);
        // Only the choice not taken lights up under the mouse.
        QCOMPARE(child<QWidget>(page, "chose58")->styleSheet().contains(QLatin1String(":hover")),
                 !narrow);
        QCOMPARE(child<QWidget>(page, "chose80")->styleSheet().contains(QLatin1String(":hover")),
                 narrow);
    }
    // A choice sends nothing.
    QCOMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 0);
}

void TestPrintSettings::hoverColours()
{
    PrintSettingForm *page = openPage();
    auto *bg1 = child<QWidget>(page, "BG1");
    auto *bg4 = child<QWidget>(page, "BG4");
    // The events are sent straight to the widgets, which makes the test independent of the real
    // mouse pointer. sendEvent() returns after they are handled, so the style can be read at once.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bg1, &enter);
    QVERIFY(bg1->styleSheet().contains(QLatin1String("#d6e5f4")));
    QApplication::sendEvent(bg1, &leave);
    QVERIFY(bg1->styleSheet().contains(QLatin1String("rgb(230,230,230)")));

    // The printer row consists of three widgets. Entering the background has to colour them
    // together, and leaving it has to reset them together.
    QApplication::sendEvent(bg4, &enter);
    for (const char *name : {"BG4", "txPrintName", "pbshowprinter"})
        QVERIFY2(child<QWidget>(page, name)->styleSheet().contains(QLatin1String("#d6e5f4")), name);
    // The hover style replaces the whole style sheet text, so the pen picture has to be part of
    // it.
    QVERIFY(child<QWidget>(page, "pbshowprinter")->styleSheet().contains(QLatin1String("pen.png")));
    QApplication::sendEvent(bg4, &leave);
    for (const char *name : {"BG4", "txPrintName", "pbshowprinter"})
        QVERIFY2(
            child<QWidget>(page, name)->styleSheet().contains(QLatin1String("rgb(230,230,230)")),
            name);
}

void TestPrintSettings::pageAlone()
{
    // Without the settings window around it: banners and the focus stay on the page.
    auto *page = new PrintSettingForm;
    // The page takes the place of the host, so cleanup() destroys it like the others.
    host.reset(page);
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    // The same size as the host in openPage(), here set by the page itself.
    QCOMPARE(page->size(), QSize(675, 350));
    QVERIFY(page->windowFlags() & Qt::FramelessWindowHint);
    QTest::mouseClick(child<QPushButton>(page, "pbSave"), Qt::LeftButton);
    QCOMPARE(prompter->last().text, QStringLiteral("打印设置保存成功"));
    QTest::mouseClick(child<QPushButton>(page, "pbshowprinter"), Qt::LeftButton);
    auto *chooser = page->findChild<ChoosePrinterForm *>();
    QVERIFY(chooser);
    QTest::mouseClick(child<QPushButton>(chooser, "pbclose"), Qt::LeftButton);
    // Polled, since the chooser need not be gone by the time the click returns.
    QTRY_VERIFY(!page->findChild<ChoosePrinterForm *>());
}

// ---------------------------------------------------------------- the chooser

void TestPrintSettings::chooserRows_data()
{
    // "field" is the printer name in the loaded record. An empty "marked" equals no queue name, so
    // both rows are then expected to show the unchosen picture.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("marked"); // the queue marked, "" none
    QTest::newRow("exact") << QStringLiteral("RCPT") << QStringLiteral("RCPT");
    QTest::newRow("Chinese name") << QStringLiteral("小票机") << QStringLiteral("小票机");
    // Queue names ignore case, so two cannot differ in case alone; the mark still needs
    // the exact name.
    QTest::newRow("other case") << QStringLiteral("rcpt") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPrintSettings::chooserRows()
{
    QFETCH(QString, field);
    QFETCH(QString, marked);
    REQUIRE_PRIVATE_CUPS(*cups);
    PrintSettingForm *page = pageWithChooser(field);
    auto *chooser = page->findChild<ChoosePrinterForm *>();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    // The chooser lies over the whole page, with its content area placed inside.
    QCOMPARE(chooser->geometry(), page->rect());
    QCOMPARE(child<QWidget>(chooser, "content_area")->pos(), QPoint(37, 34));
    QCOMPARE(child<QWidget>(chooser, "content_area")->size(), QSize(601, 281));
    QCOMPARE(textOf(chooser, "label"), QStringLiteral("选择打印机"));

    auto *table = child<QTableWidget>(chooser, "tbprinter");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 2);
    // Two 40-pixel rows under a 1-pixel border: both whole, nothing to scroll.
    QCOMPARE(table->geometry(), QRect(10, 5, 581, 81));
    QCOMPARE(table->verticalScrollBar()->maximum(), 0);
    // As the print server lists them, the Chinese name intact.
    const QStringList listed = PrintQueue::printers();
    QCOMPARE(listed.size(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(table->item(row, 0)->text(), listed.at(row));
    QVERIFY(rowOf(table, QStringLiteral("RCPT")) >= 0);
    QVERIFY(rowOf(table, QStringLiteral("小票机")) >= 0);
    for (int row = 0; row < 2; ++row) {
        // Both cells carry the queue name as a one-element list under Qt::UserRole. A click in
        // either column can therefore tell which queue was meant.
        const QStringList data{table->item(row, 0)->text()};
        QCOMPARE(table->item(row, 0)->data(Qt::UserRole).toStringList(), data);
        QCOMPARE(table->item(row, 1)->data(Qt::UserRole).toStringList(), data);
        // Compared by pixels, because an icon does not tell which file it came from.
        QCOMPARE(iconImage(table->item(row, 1)->icon()),
                 resourceImage(table->item(row, 0)->text() == marked
                                   ? QStringLiteral("radiochoose.png")
                                   : kNoChoose));
    }
    // 526 and 53 make 579, which leaves 2 of the table's 581 pixels.
    QCOMPARE(table->columnWidth(0), 526);
    QCOMPARE(table->columnWidth(1), 53);
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table->horizontalHeader()->isHidden());
    QVERIFY(table->verticalHeader()->isHidden());
}

void TestPrintSettings::chooserChoosesByEitherColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("on the name") << 0;
    QTest::newRow("on the mark") << 1;
}

void TestPrintSettings::chooserChoosesByEitherColumn()
{
    QFETCH(int, column);
    REQUIRE_PRIVATE_CUPS(*cups);
    PrintSettingForm *page = pageWithChooser(QStringLiteral("RCPT"));
    auto *chooser = page->findChild<ChoosePrinterForm *>();
    auto *table = child<QTableWidget>(chooser, "tbprinter");
    // The record holds "RCPT", so choosing the other queue makes a visible change in the field.
    const int row = rowOf(table, QStringLiteral("小票机"));
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the table around it.
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(textOf(page, "txPrintName"), QStringLiteral("小票机"));
    // The focus and the end of the chooser are polled, as either may follow the click through the
    // event loop.
    QTRY_COMPARE(QApplication::focusWidget(), host.get());
    QTRY_VERIFY(!page->findChild<ChoosePrinterForm *>());
    // Chosen, not saved.
    QCOMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 0);
}

void TestPrintSettings::chooserCloseKeepsTheField()
{
    REQUIRE_PRIVATE_CUPS(*cups);
    PrintSettingForm *page = pageWithChooser(QStringLiteral("RCPT"));
    auto *chooser = page->findChild<ChoosePrinterForm *>();
    // Counts the chooser's signal. Closing must not emit it, not even with the name already in the
    // field.
    int chosen = 0;
    connect(chooser, &ChoosePrinterForm::choosePrinter, this, [&chosen] { ++chosen; });
    QTest::mouseClick(child<QPushButton>(chooser, "pbclose"), Qt::LeftButton);
    QTRY_VERIFY(!page->findChild<ChoosePrinterForm *>());
    QCOMPARE(chosen, 0);
    QCOMPARE(textOf(page, "txPrintName"), QStringLiteral("RCPT"));
}

void TestPrintSettings::chooserWithoutQueues()
{
    // The sandbox's print server is not there: no queue at all.
    PrintSettingForm *page = openPage();
    auto *chooser = openChooser(page);
    QVERIFY(chooser);
    // An empty answer counts as an answer, so the chooser does not stay waiting.
    QVERIFY(chooser->isListed());
    auto *table = child<QTableWidget>(chooser, "tbprinter");
    QCOMPARE(table->rowCount(), 0);
    // Without rows the table shrinks to nothing, so not even a border remains.
    QCOMPARE(table->height(), 0);
}

void TestPrintSettings::defaultQueueOfANewAccount()
{
    REQUIRE_PRIVATE_CUPS(*cups);
    withCupsQueues({QStringLiteral("RCPT"), QStringLiteral("小票机")});
    // The default has to be set before the page opens, because the page of an account without
    // settings asks for it right away.
    QVERIFY2(cups->setDefault(QStringLiteral("小票机")), qPrintable(cups->error()));
    fx->office().setReply(QStringLiteral("Print/GetSettingByUserIdAndType"),
                          reply(loaded(QJsonObject(), false)));
    PrintSettingForm *page = openPage();
    // Saved once the print server has named its default queue.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 1);
    // The default queue, not just the first one listed, must be both shown in the field and
    // posted.
    QCOMPARE(textOf(page, "txPrintName"), QStringLiteral("小票机"));
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Print/SavePrintSetting"))
                 .json.value(QStringLiteral("PrintName")),
             QJsonValue(QStringLiteral("小票机")));
}

void TestPrintSettings::windowsNeverWaitForASilentPrintServer_data()
{
    QTest::addColumn<bool>("newAccount"); // the page asks for the default queue
    QTest::newRow("the printer chooser") << false;
    QTest::newRow("the page of an account without settings") << true;
}

void TestPrintSettings::windowsNeverWaitForASilentPrintServer()
{
    // The print server takes connections and never answers; its calls give up after
    // 400 ms. Meanwhile the window's thread keeps turning: its timer fires while the
    // server holds the window's question open.
    QFETCH(bool, newAccount);
    SilentPrintSystem silent;
    // A short limit keeps the test quick; cleanup() puts the usual one back.
    PrinterDevices::setTimeoutMs(400);
    int turnsWhileAsked = 0;
    QTimer turns;
    // The timer lives on the window's thread, so it can only fire while that thread runs its event
    // loop. Ticks count only while a connection is open, which leaves out the time before the
    // question and after the server is given up.
    connect(&turns, &QTimer::timeout, this, [&] {
        if (silent.openConnections() > 0)
            ++turnsWhileAsked;
    });
    turns.start(10);
    if (newAccount) {
        fx->office().setReply(QStringLiteral("Print/GetSettingByUserIdAndType"),
                              reply(loaded(QJsonObject(), false)));
        PrintSettingForm *page = openPage();
        // The first settings are saved when the server is given up, without a queue.
        QTRY_COMPARE_WITH_TIMEOUT(
            fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 1, 10000);
        // An unanswered question must not hold the save back for good: it goes out with an empty
        // printer name.
        QCOMPARE(fx->office()
                     .lastRequest(QStringLiteral("Print/SavePrintSetting"))
                     .json.value(QStringLiteral("PrintName")),
                 QJsonValue(QString()));
        QCOMPARE(textOf(page, "txPrintName"), QString());
    } else {
        loadWith({{QStringLiteral("nowprint"), 1}, {QStringLiteral("widthtype"), 1}});
        PrintSettingForm *page = openPage();
        QTest::mouseClick(child<QPushButton>(page, "pbshowprinter"), Qt::LeftButton);
        auto *chooser = page->findChild<ChoosePrinterForm *>();
        QVERIFY(chooser);
        // The chooser is already on screen at this point, before the print server has been given
        // up.
        QVERIFY(chooser->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(chooser->isListed(), 10000);
        QCOMPARE(child<QTableWidget>(chooser, "tbprinter")->rowCount(), 0);
    }
    // Tells two failures apart: a server that was never asked, and a thread that stood still while
    // asking.
    QVERIFY2(silent.connections() >= 1, "the print server was never asked");
    // At one tick every 10 ms, the 400 ms limit leaves room for about 40, so 3 still holds on a
    // slow machine.
    QVERIFY2(turnsWhileAsked >= 3, qPrintable(QString::number(turnsWhileAsked)));
}

// ---------------------------------------------------------------- the test page

void TestPrintSettings::testPageUnsaved()
{
    REQUIRE_PRIVATE_CUPS(*cups);
    withCupsQueues({QStringLiteral("RCPT"), QStringLiteral("小票机")});
    // With the USB printers gone, the sample has to come out through a queue.
    fx->printers().removeAll();
    // The titles of the golden receipt, the cashier of it, no template of the shop's.
    loadWith({{QStringLiteral("nowprint"), 1},
              {QStringLiteral("widthtype"), 1},
              {QStringLiteral("printname"), QStringLiteral("RCPT")},
              {QStringLiteral("toptitle"), QStringLiteral("测试店")},
              {QStringLiteral("bottomtitle"), kFooter}});
    // Without a shop template the built-in one is used, which is what the golden receipts are made
    // from.
    fx->office().setReply(QStringLiteral("Print/GetPrintTemplate"),
                          reply(loaded(QJsonObject(), false)));
    // The page prints with the live session, so the cashier and the decimals are set to those of
    // ReceiptSamples::session(). Otherwise the bytes would differ from the golden file.
    Session::current().login().UserName = QStringLiteral("张三");
    ShopSettings::current().setPriceDigits(2);

    PrintSettingForm *page = openPage();
    // The record says 58 mm and "RCPT". Paper and queue are both changed on the page without
    // saving, so a print from the stored settings would fail the comparison.
    QTest::mouseClick(child<QPushButton>(page, "chose80"), Qt::LeftButton);
    auto *table = child<QTableWidget>(openChooser(page), "tbprinter");
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, Qt::NoModifier,
        table->visualRect(table->model()->index(rowOf(table, QStringLiteral("小票机")), 0))
            .center());
    QCOMPARE(textOf(page, "txPrintName"), QStringLiteral("小票机"));

    // Collects the print objects of the four clicks, to check at the end that none of them stays
    // alive.
    QList<QPointer<Print>> prints;
    auto *test = child<QPushButton>(page, "printTEST");
    QTest::mouseClick(test, Qt::LeftButton);
    prints.append(page->lastTestPrinter());
    // The banner comes at once, before anything is printed.
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, QStringLiteral("打印信息已提交，请保证打印机连接状态"));
    // One click gives three separate jobs in a fixed order: the receipt with two more bytes behind
    // it, 697 + 2 = 699 in total, and then two short command jobs.
    QTRY_COMPARE_WITH_TIMEOUT(listener->jobs().size(), 3, 20000);
    const QList<QByteArray> jobs = listener->jobs();
    const QByteArray receipt = golden80();
    QCOMPARE(receipt.size(), 697);
    QCOMPARE(jobs.at(0), receipt + hex("0a0a"));
    QCOMPARE(jobs.at(1), hex("1d564100"));
    QCOMPARE(jobs.at(2), hex("1b70003cff"));

    // Three quick clicks: three samples, and no print thread stays.
    for (int i = 0; i < 3; ++i) {
        // The clicks do not wait for one another, so several prints can be under way together.
        QTest::mouseClick(test, Qt::LeftButton);
        prints.append(page->lastTestPrinter());
    }
    // Four clicks of three jobs each make 12.
    QTRY_COMPARE_WITH_TIMEOUT(listener->jobs().size(), 12, 30000);
    // Samples are counted instead of looked up by position, because jobs of different print
    // threads may arrive mixed.
    int samples = 0;
    for (const QByteArray &job : listener->jobs())
        samples += job == receipt + hex("0a0a") ? 1 : 0;
    QCOMPARE(samples, 4);
    for (const QPointer<Print> &p : qAsConst(prints))
        QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 10000);
    QVERIFY(!prompter->saw(QStringLiteral("未找到打印机")));
    // Printed unsaved: the shop's settings did not change.
    QCOMPARE(fx->office().requests(QStringLiteral("Print/SavePrintSetting")).size(), 0);
}

void TestPrintSettings::testPageWithoutPrinter()
{
    // No USB printer, no print server, an empty field: the alert follows the banner.
    fx->printers().removeAll();
    // The record has no printer name, which leaves the field empty.
    loadWith({{QStringLiteral("nowprint"), 1}, {QStringLiteral("widthtype"), 1}});
    PrintSettingForm *page = openPage();
    QCOMPARE(textOf(page, "txPrintName"), QString());
    QTest::mouseClick(child<QPushButton>(page, "printTEST"), Qt::LeftButton);
    QPointer<Print> print = page->lastTestPrinter();
    // The alert comes after the print attempt and not at the click, so it is waited for. The
    // records are copied afterwards, and exactly two are expected: the notice first, then the
    // alert.
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("未找到打印机")), 20000);
    const QList<ScriptedPrompter::Record> records = prompter->records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).text, QStringLiteral("打印信息已提交，请保证打印机连接状态"));
    QCOMPARE(records.at(1).kind, Prompter::Alert);
    QCOMPARE(records.at(1).text, QStringLiteral("未找到打印机"));
    QTRY_VERIFY(print.isNull());
}

void TestPrintSettings::testPageJob_data()
{
    // "clientPay" is the expected isOpenClientPayVal. It is 1 just for edition "0" with
    // IsMemberStore "1"; a setting that is not a number gives 0, and so does the chain edition
    // even with "1".
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<int>("clientPay");
    QTest::newRow("single store, stored value") << "0"
                                                << "1" << 1;
    QTest::newRow("single store, no stored value") << "0"
                                                   << "0" << 0;
    QTest::newRow("single store, not a number") << "0"
                                                << "x" << 0;
    QTest::newRow("chain") << "1"
                           << "1" << 0;
}

void TestPrintSettings::testPageJob()
{
    QFETCH(QString, edition);
    QFETCH(QString, memberStore);
    QFETCH(int, clientPay);
    ShopSettings::current().setEdition(edition);
    AccountData::setConfig(QStringLiteral("IsMemberStore"), memberStore);
    // The stored record has printing off and 80 mm paper, the opposite of what the job must carry,
    // so values taken from the record would stand out.
    loadWith({{QStringLiteral("nowprint"), 2},
              {QStringLiteral("widthtype"), 2},
              {QStringLiteral("printname"), QStringLiteral("RCPT")},
              {QStringLiteral("toptitle"), QStringLiteral("测试店")},
              {QStringLiteral("bottomtitle"), QStringLiteral("再见")}});
    QList<QPair<int, QJsonArray>> started;
    // Receives the mode and the jobs as a print starts. The list is read right after the click
    // with no wait in between, so the hook has to run within the click.
    Print::startHook = [&started](int mode, const QJsonArray &jobs) {
        started.append({mode, jobs});
    };
    PrintSettingForm *page = openPage();
    QTest::mouseClick(child<QPushButton>(page, "chose58"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(page, "printTEST"), Qt::LeftButton);
    QPointer<Print> print = page->lastTestPrinter();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().first, 1);
    QCOMPARE(started.first().second.size(), 1);
    const QJsonObject job = started.first().second.first().toObject();
    // A number and not a text, since the comparison includes the JSON type.
    QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")), QJsonValue(clientPay));
    QCOMPARE(job.value(QStringLiteral("BillType")), QJsonValue(1));
    QCOMPARE(job.value(QStringLiteral("SaleNo")), QJsonValue(QStringLiteral("XSD201506111031")));
    const UserLoginInfo &u = Session::current().login();
    QCOMPARE(job.value(QStringLiteral("UserId")).toString(), u.UserId);
    QCOMPARE(job.value(QStringLiteral("DeviceId")).toString(), u.DeviceId);
    const QJsonObject set = job.value(QStringLiteral("PrintSet")).toObject();
    // What the page shows at the click, saved or not; the switch is always on.
    QCOMPARE(set.value(QStringLiteral("WidthType")), QJsonValue(1));
    // The page itself has printing off (2 in the record), yet the job says 1: a test page prints
    // regardless of the switch.
    QCOMPARE(set.value(QStringLiteral("NowPrint")), QJsonValue(1));
    QCOMPARE(set.value(QStringLiteral("PrintName")), QJsonValue(QStringLiteral("RCPT")));
    QCOMPARE(set.value(QStringLiteral("TopTitle")), QJsonValue(QStringLiteral("测试店")));
    QCOMPARE(set.value(QStringLiteral("BottomTitle")), QJsonValue(QStringLiteral("再见")));
    // The job's own SOBId has 36 characters and must differ from the account's.
    QCOMPARE(set.value(QStringLiteral("SOBId")).toString().size(), 36);
    QVERIFY(set.value(QStringLiteral("SOBId")).toString() != u.SOBId);
    QCOMPARE(set.value(QStringLiteral("Field12")), QJsonValue(1));
    const QJsonArray lines = job.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).toObject().value(QStringLiteral("ProductName")).toString(),
             QStringLiteral("小米"));
    QCOMPARE(lines.at(1).toObject().value(QStringLiteral("SalePrice")), QJsonValue(5299));
    // Two products paid in cash: 1999 + 5299.
    QCOMPARE(job.value(QStringLiteral("SaleAmt")), QJsonValue(7298));
    QCOMPARE(job.value(QStringLiteral("CashAmt")), QJsonValue(7298));
    QCOMPARE(job.value(QStringLiteral("payType")), QJsonValue(QStringLiteral("1")));
    QCOMPARE(job.value(QStringLiteral("ClientCode")), QJsonValue(QStringLiteral("VIPCLIENT007")));
    // Waits for the print object to go, so that cleanup() does not take the fixtures away while it
    // still runs.
    QTRY_VERIFY_WITH_TIMEOUT(print.isNull(), 20000);
}

// Widgets need a full QApplication, which this macro creates, unlike the QTEST_GUILESS_MAIN of the
// golden receipt test.
QTEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
