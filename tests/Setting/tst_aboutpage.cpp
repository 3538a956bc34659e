// The about page of the settings window: what it shows in both editions, and the update
// check against the local back office: no update, a refused check, no answer or one
// without its success flag, an optional and a forced offer declined, one query for two
// quick presses, the question exactly the server's description, an accepted offer
// downloading the program's package, and a bill on the sale screen refusing the check.

#include "../Sale/salewindow.h"

#include "DebPackage.h"
#include "Setting/aboutusform.h"
#include "Setting/setupform.h"
#include "Shell/checkversionform.h"
#include "os/Installer.h"
#include "os/Restart.h"
#include "Shell/updateoffer.h"

#include <QtTest>

using namespace salewindow;

namespace {

// The banner expected when the shop's version record brings no update. answers() expects it for
// state 1 and for an empty record, and the double press test for the seeded record.
const QString kLatest = QStringLiteral("当前已是最新版本");

} // namespace

// Window brings the sale window, the prompter that records messages and the local back office.
// QObject stands first among the bases because moc requires it. Quitting, restarting and
// installing are replaced by hooks that only count or note the call, so a test can accept an
// update and still go on.
class TestAboutPage : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void looks_data();
    void looks();
    void answers_data();
    void answers();
    void twoQuickPressesSendOneQuery();
    void acceptedOfferDownloadsTheProgramsPackage();
    void billWithLinesRefusesTheCheck();

private:
    AboutUsForm *openAboutPage();
    void setVersion(const QJsonObject &version);

    int m_quits = 0;
    int m_restarts = 0;
    // The last argument of each installer start, in the order of the calls.
    QStringList m_installed;
};

// The hooks are set once for the whole run and write to this object's members; init() puts the
// members back before each test.
void TestAboutPage::initTestCase()
{
    setUpdateQuitHook([this] { ++m_quits; });
    Restart::setHandler([this](const QStringList &) { ++m_restarts; });
    // The starter reports success without running anything. It keeps the last argument, which
    // acceptedOfferDownloadsTheProgramsPackage() compares with the path of the downloaded file.
    Installer::setStarter([this](const QString &, const QStringList &args) {
        m_installed << args.last();
        return true;
    });
}

// Both hooks captured this object, so they are emptied before it goes away.
void TestAboutPage::cleanupTestCase()
{
    setUpdateQuitHook({});
    Installer::setStarter({});
}

void TestAboutPage::init()
{
    setUp();
    logIn();
    // Zeroed after setUp() and logIn(), so that a test counts just what it caused itself.
    m_quits = 0;
    m_restarts = 0;
    m_installed.clear();
}

void TestAboutPage::cleanup()
{
    tearDown();
    // looks() changes this static for its row. Without the reset the chain row's "1" would carry
    // over into the tests that run after it.
    AppProperty::IsManyStores = QStringLiteral("0");
}

// Goes the way a cashier does: the sale screen's settings button, then the about tab. The result
// is null when no settings window opened or another page is in front, so callers verify it first.
AboutUsForm *TestAboutPage::openAboutPage()
{
    // A test may have opened the sale window already to put lines on its bill; opening again here
    // would lose that state.
    if (!sale)
        open();
    sale->on_set_clicked();
    auto *settings = sale->findChild<SetUpForm *>();
    if (!settings)
        return nullptr;
    QTest::mouseClick(child<QPushButton>(settings, "pbAboutUs"), Qt::LeftButton);
    return qobject_cast<AboutUsForm *>(settings->currentPageWidget());
}

// Replaces the version record alone: the shop object is read, changed and written back whole, so
// its other entries stay as seeded.
void TestAboutPage::setVersion(const QJsonObject &version)
{
    fx->office().withStore([&version](backoffice::Store &s) {
        QJsonObject shop = s.object(QStringLiteral("shop"));
        shop.insert(QStringLiteral("AppVersion"), version);
        s.setObject(QStringLiteral("shop"), shop);
    });
}

void TestAboutPage::looks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

void TestAboutPage::looks()
{
    QFETCH(QString, edition);
    // Set before the windows are built, so that they come up in the row's edition.
    AppProperty::IsManyStores = edition;
    AboutUsForm *page = openAboutPage();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(textOf(page, "lbl1"), AppProperty::AppTitle);
    QCOMPARE(textOf(page, "lblversion"), QStringLiteral("栎舟收银台V1.2.0"));
    QCOMPARE(textOf(page, "pbVersionUpdate"), QStringLiteral("更新版本"));
    QVERIFY(textOf(page, "label_3").contains(QStringLiteral("当前版本：")));
    // Our own service line: no telephone number or address of anybody.
    const QString service = textOf(page, "label_5");
    QVERIFY(!service.isEmpty());
    // Five digits in a row, an @ or "www" fail the check. A shorter number, such as a year with
    // its four digits, passes.
    QVERIFY2(!service.contains(QRegularExpression(QStringLiteral("\\d{5,}|@|www"))),
             qPrintable(service));

    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty()) {
        // The folder must exist already: saving a picture does not create it, and a failed save
        // fails the test.
        QVERIFY(sale->grab().save(shots + QStringLiteral("/about_%1.png").arg(edition)));
        auto *settings = sale->findChild<SetUpForm *>();
        QTest::mouseClick(child<QPushButton>(settings, "pbClearData"), Qt::LeftButton);
        QVERIFY(sale->grab().save(shots + QStringLiteral("/clear_%1.png").arg(edition)));
    }
}

// Each row gives the server's behaviour and the cashier's answer, then what must be seen. Severity
// is compared just where a banner is expected, so the 0 in the rows without one has no meaning.
void TestAboutPage::answers_data()
{
    QTest::addColumn<QJsonObject>("version"); // the shop's version record; empty: refused
    // 0 answered, 1 refused, 2 no answer at all, 3 an answer without "IsSuccess"
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("alert");    // empty: none
    QTest::addColumn<int>("answer");       // to the question
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<int>("quits");

    const QString des = QStringLiteral("新版本1.3.0：\n修正了若干问题。");
    // Builds a complete version record that differs in its state alone: 1 no update, 2 optional, 3
    // forced.
    const auto offer = [&des](int state) {
        return QJsonObject{{QStringLiteral("AppState"), state},
                           {QStringLiteral("AppDes"), des},
                           {QStringLiteral("AppUrl"), QStringLiteral("https://example.com/c.deb")},
                           {QStringLiteral("AppVers"), QStringLiteral("1.3.0")}};
    };
    const QString failed = QStringLiteral("检查更新失败，请稍后再试");
    const QString noContact =
        QStringLiteral("连接服务器出现问题,暂时无法获取版本信息,请稍候再试。");
    QTest::newRow("no update") << offer(1) << 0 << "" << 1 << "" << 1 << kLatest << 0;
    // A record without a state must be taken like state 1, not as an offer or a failure.
    QTest::newRow("state missing") << QJsonObject{} << 0 << "" << 1 << "" << 1 << kLatest << 0;
    QTest::newRow("optional declined") << offer(2) << 0 << "" << 0 << des << 0 << "" << 0;
    // The one difference from the optional offer is the last column: declining a forced update
    // asks the program to quit once.
    QTest::newRow("forced declined") << offer(3) << 0 << "" << 0 << des << 0 << "" << 1;
    // The stored offer is a forced one, yet a refusal must neither ask nor quit. The banner is the
    // fixed text, not the message the server sent.
    QTest::newRow("refused") << offer(3) << 1 << "" << 1 << "" << 2 << failed << 0;
    QTest::newRow("no answer") << offer(3) << 2 << noContact << 1 << "" << 0 << "" << 0;
    QTest::newRow("no success flag") << offer(3) << 3 << noContact << 1 << "" << 0 << "" << 0;
}

void TestAboutPage::answers()
{
    QFETCH(QJsonObject, version);
    QFETCH(int, how);
    QFETCH(QString, alert);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, severity);
    QFETCH(QString, banner);
    QFETCH(int, quits);

    setVersion(version);
    // With 0 nothing is overridden and the office answers from the record stored above. The other
    // values replace the answer of this one call before the page is opened.
    if (how == 1)
        fx->office().setReply(QStringLiteral("Common/GetVersion"),
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), QStringLiteral("维护中")}});
    else if (how == 2)
        fx->office().setRefusal(QStringLiteral("Common/GetVersion"));
    else if (how == 3)
        fx->office().setReply(QStringLiteral("Common/GetVersion"),
                              QJsonObject{{QStringLiteral("Message"), QStringLiteral("x")},
                                          {QStringLiteral("Data"), version}});
    AboutUsForm *page = openAboutPage();
    QVERIFY(page);
    // Cleared after the page has opened, so that the lists below hold the messages of the check
    // alone. The answer has to be ready before the press, as the question comes up while the test
    // waits.
    prompter->clear();
    prompter->answer(answer);
    auto *button = child<QPushButton>(page, "pbVersionUpdate");
    QTest::mouseClick(button, Qt::LeftButton);
    // The button is off from the press until the check has ended, so its coming back on marks the
    // moment when the results can be compared.
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY(button->isEnabled());

    QCOMPARE(prompter->texts(Prompter::Alert),
             alert.isEmpty() ? QStringList() : QStringList{alert});
    QCOMPARE(prompter->texts(Prompter::Confirm),
             question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(prompter->texts(Prompter::Banner),
             banner.isEmpty() ? QStringList() : QStringList{banner});
    // Without a banner the last record may be an alert or a question, or there may be none.
    if (!banner.isEmpty())
        QCOMPARE(prompter->last().severity, severity);
    QCOMPARE(m_quits, quits);
    QCOMPARE(m_restarts, 0);
    // No row accepts an offer, so the download window must not appear in any of them.
    QVERIFY(!page->findChild<CheckVersionForm *>());
    // One query in every row: a refused or unanswered check is not repeated by itself.
    QCOMPARE(fx->office().requests(QStringLiteral("Common/GetVersion")).size(), 1);
}

void TestAboutPage::twoQuickPressesSendOneQuery()
{
    // The delayed answer keeps the first query open while the further presses arrive.
    fx->office().setDelay(QStringLiteral("Common/GetVersion"), 300);
    AboutUsForm *page = openAboutPage();
    QVERIFY(page);
    auto *button = child<QPushButton>(page, "pbVersionUpdate");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // A disabled button swallows mouse clicks, so the slot is also called directly to show that it
    // refuses a second query itself.
    page->on_pbVersionUpdate_clicked();
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(fx->office().requests(QStringLiteral("Common/GetVersion")).size(), 1);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{kLatest});
}

void TestAboutPage::acceptedOfferDownloadsTheProgramsPackage()
{
    // A real package is built and served by the local office, so the download runs in full and
    // only the installer is replaced.
    const QByteArray package = buildDebPackage(QStringLiteral("cashier"), QStringLiteral("1.3.0"));
    QVERIFY(!package.isEmpty());
    fx->office().setFile(QStringLiteral("cashier_1.3.0.deb"), package);
    setVersion(QJsonObject{
        {QStringLiteral("AppState"), 2},
        {QStringLiteral("AppDes"), QStringLiteral("新版本")},
        {QStringLiteral("AppUrl"), fx->office().fileUrl(QStringLiteral("cashier_1.3.0.deb"))},
        {QStringLiteral("AppVers"), QStringLiteral("1.3.0")}});
    AboutUsForm *page = openAboutPage();
    QVERIFY(page);
    QTest::mouseClick(child<QPushButton>(page, "pbVersionUpdate"), Qt::LeftButton);
    // The window appears only after the query has been answered and the question accepted, hence
    // the wait.
    QTRY_VERIFY(page->findChild<CheckVersionForm *>());
    auto *form = page->findChild<CheckVersionForm *>();
    QVERIFY(!form->isForced());
    auto *install = child<QPushButton>(form, "btnInstall");
    // The install button stays off until the package is there; the longer limit leaves time for
    // the download.
    QTRY_VERIFY_WITH_TIMEOUT(install->isEnabled(), 15000);
    QTest::mouseClick(install, Qt::LeftButton);
    QCOMPARE(m_installed, QStringList{form->localPath()});
    QCOMPARE(m_quits, 1);
}

void TestAboutPage::billWithLinesRefusesTheCheck()
{
    // The window is opened first because the lines go onto its bill; openAboutPage() then uses the
    // same window.
    open();
    putLines(sale.get(),
             {{QStringLiteral("P1"), QStringLiteral("691"), QStringLiteral("可乐"), 3}});
    AboutUsForm *page = openAboutPage();
    QVERIFY(page);
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(page, "pbVersionUpdate"), Qt::LeftButton);
    // Compared without waiting: the refusal comes within the press itself, before any query, which
    // the button still being on and the empty request list confirm.
    QCOMPARE(prompter->texts(Prompter::Banner),
             QStringList{QStringLiteral("当前交易未结束，不能退出系统！")});
    QVERIFY(child<QPushButton>(page, "pbVersionUpdate")->isEnabled());
    QVERIFY(fx->office().requests(QStringLiteral("Common/GetVersion")).isEmpty());
}

QTEST_MAIN(TestAboutPage)
#include "tst_aboutpage.moc"
