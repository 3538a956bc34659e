// The data loading window with a scripted synchronisation: the bar, the hand-over to the
// next login window on success, failure, offline and a copy that stands still, and the
// banner's dots and fade.

#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "ScriptedPrompter.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Shell/loaddataform.h"
#include "SyncProgress.h"
#include "SysDataDBHelper.h"
#include "Widgets/keyboard.h"
#include "clock.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString kContactId = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
const QString kSyncFailed =
    QStringLiteral("网络异常，数据同步失败，请于联网状态下重新登录同步数据。");
const QString kOffline = QStringLiteral("网络链接出现问题，系统将切换到离线状态。");

struct Step
{
    int afterMs;
    int percent;
    bool ok; // the state published with this step
};

// What the scripted copies did, readable after they deleted themselves.
struct SyncLog
{
    std::atomic<int> made{0};
    std::atomic<bool> interrupted{false};
    std::atomic<bool> ended{false};
};

// Publishes its steps in AppProperty as the real copy does (state before progress). With
// `hang` it then waits for an interruption; once interrupted it takes `lingerMs` to end,
// as a copy does that notices the request only after its current step.
class ScriptedSync : public QThread
{
public:
    ScriptedSync(QList<Step> steps, bool hang, int lingerMs, SyncLog *log)
        : m_steps(std::move(steps)), m_hang(hang), m_linger(lingerMs), m_log(log)
    {
    }

protected:
    void run() override
    {
        for (const Step &s : m_steps) {
            if (!pause(s.afterMs))
                return finish();
            SyncProgress::current().setSucceeded(s.ok);
            SyncProgress::current().setStepText(QStringLiteral("步骤 %1").arg(s.percent));
            SyncProgress::current().setPercent(s.percent);
        }
        if (m_hang) {
            while (!isInterruptionRequested())
                msleep(5);
        }
        finish();
    }

private:
    bool pause(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!t.hasExpired(ms)) {
            if (isInterruptionRequested())
                return false;
            msleep(5);
        }
        return true;
    }
    void finish()
    {
        if (isInterruptionRequested()) {
            m_log->interrupted = true;
            msleep(m_linger);
        }
        m_log->ended = true;
    }

    QList<Step> m_steps;
    bool m_hang;
    int m_linger;
    SyncLog *m_log;
};

void seedLastMerchant()
{
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values (?, ?, 1, 1)"),
                      {kContactId, QStringLiteral("demo@shop.local")}));
}

int lastLoginMarks()
{
    SysDataDBHelper db;
    const auto rows = db.query(
        QStringLiteral("select count(*) as n from sys_local_user where is_last_login = 1"));
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("n")).toInt();
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestLoadDataForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barWidth_data();
    void barWidth();
    void handOver_data();
    void handOver();
    void offline();
    void staleProgressOfEarlierCopy();
    void banner_data();
    void banner();
    void placement_data();
    void placement();

private:
    LoadDataForm *makeForm(QList<Step> steps, bool hang = false, int lingerMs = 0);

    std::unique_ptr<BackOfficeFixture> m_office;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // The window looks at the copy's progress every 20 ms instead of every 200.
    std::unique_ptr<Clock::Intervals> m_quickPolls;
    SyncLog m_log;
    QList<QPointer<QThread>> m_threads;
    QPointer<QWidget> m_oldLogin;
};

void TestLoadDataForm::initTestCase()
{
    Restart::setQuitHandler([] {});
}

void TestLoadDataForm::init()
{
    ShopSettings::current().setEdition(QStringLiteral("0"));
    m_office = std::make_unique<BackOfficeFixture>();
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_quickPolls = std::make_unique<Clock::Intervals>(20);
    HttpClient::setForcedConnection(1);
    m_log.made = 0;
    m_log.interrupted = false;
    m_log.ended = false;
    SyncProgress::current().setPercent(0);
    SyncProgress::current().setSucceeded(false);
    LogicDataDBHelper::hasOffLineData = false;
    seedLastMerchant();
    KeyBoard::setShared(new KeyBoard());
    // The login window that logged the merchant in.
    m_oldLogin = new QWidget();
    Windows::setLogin(m_oldLogin);
}

void TestLoadDataForm::cleanup()
{
    for (const QPointer<QThread> &t : qAsConst(m_threads)) {
        if (t) {
            t->requestInterruption();
            t->wait();
        }
    }
    m_threads.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete Windows::main();
    if (Windows::login() != m_oldLogin)
        delete Windows::login();
    delete m_oldLogin.data();
    delete KeyBoard::shared();
    LoadDataForm::setSyncFactory(nullptr);
    ScreenInfo::setFake({});
    m_prompter.reset();
    m_quickPolls.reset();
    m_office.reset();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

LoadDataForm *TestLoadDataForm::makeForm(QList<Step> steps, bool hang, int lingerMs)
{
    LoadDataForm::setSyncFactory([=]() -> QThread * {
        ++m_log.made;
        auto *t = new ScriptedSync(steps, hang, lingerMs, &m_log);
        m_threads << t;
        return t;
    });
    auto *form = new LoadDataForm(nullptr);
    // As the login flow does with it.
    Windows::setMain(form);
    form->show();
    return form;
}

void TestLoadDataForm::barWidth_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("width");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 6;
    QTest::newRow("25") << 25 << 173;
    QTest::newRow("50") << 50 << 346;
    QTest::newRow("99") << 99 << 685;
    QTest::newRow("100") << 100 << 692;
    QTest::newRow("above 100") << 130 << 692;
    QTest::newRow("negative") << -3 << 0;
}

void TestLoadDataForm::barWidth()
{
    QFETCH(int, progress);
    QFETCH(int, width);
    QCOMPARE(LoadDataForm::progressBarWidth(progress), width);
}

void TestLoadDataForm::handOver_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<int>("stallMs");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("interrupted");

    QTest::newRow("success") << QList<Step>{{50, 10, false}, {50, 60, false}, {50, 100, true}}
                             << false << 60000 << true << false;
    QTest::newRow("progress above 100 counts as finished")
        << QList<Step>{{50, 40, false}, {50, 120, true}} << false << 60000 << true << false;
    QTest::newRow("failure") << QList<Step>{{50, 10, false}, {50, 100, false}} << false << 60000
                             << false << false;
    QTest::newRow("slow but moving")
        << QList<Step>{{150, 10, false}, {150, 20, false}, {150, 30, false},
                       {150, 40, false}, {150, 60, false}, {150, 100, true}}
        << false << 450 << true << false;
    QTest::newRow("stands still") << QList<Step>{{20, 10, false}} << true << 400 << false << true;
    QTest::newRow("ends short of 100")
        << QList<Step>{{20, 10, false}, {20, 60, false}} << false << 60000 << false << false;
}

void TestLoadDataForm::handOver()
{
    QFETCH(QList<Step>, steps);
    QFETCH(bool, hang);
    QFETCH(int, stallMs);
    QFETCH(bool, ok);
    QFETCH(bool, interrupted);

    // The next login window's own steps wait for the test to move the clock.
    Clock::Timers timers;
    // Once interrupted, the copy takes a while to end; the next login must wait for it.
    QPointer<LoadDataForm> form = makeForm(steps, hang, 300);
    QCOMPARE(form->stallTimeout(), 60000);
    form->setStallTimeout(stallMs);
    QCOMPARE(m_log.made.load(), 1);
    QVERIFY(LogicDataDBHelper::hasOffLineData);

    // The copy runs on its thread in real time; the window looks at it each time the test
    // moves the held clock past its poll.
    QTRY_VERIFY_WITH_TIMEOUT((timers.advance(20), Windows::login() != m_oldLogin), 5000);
    QVERIFY(m_log.ended);
    QCOMPARE(m_log.interrupted.load(), interrupted);

    auto *next = qobject_cast<LoginForm *>(Windows::login());
    QVERIFY(next);
    QVERIFY(next->isVisible());
    QVERIFY(next->isWindow());
    QCOMPARE(KeyBoard::shared()->parentWidget(), next);
    QTRY_VERIFY(!form);
    QVERIFY(!Windows::main());

    // Success keeps the merchant: the next login is the employee login. A failure clears
    // the marks first, so the next login asks for the merchant again, with the message,
    // which it gives once it has been up a moment.
    QCOMPARE(lastLoginMarks(), ok ? 1 : 0);
    QCOMPARE(next->loginType(), ok ? 2 : 1);
    timers.advance(300);
    QCOMPARE(m_prompter->saw(kSyncFailed), !ok);
}

void TestLoadDataForm::offline()
{
    Clock::Timers timers;
    HttpClient::setForcedConnection(0);
    QPointer<LoadDataForm> form = makeForm({{10, 100, true}});

    QCOMPARE(m_prompter->texts(Prompter::Alert), QStringList{kOffline});
    QCOMPARE(m_log.made.load(), 0);
    QVERIFY(!LogicDataDBHelper::hasOffLineData);
    auto *next = qobject_cast<LoginForm *>(Windows::login());
    QVERIFY(next);
    QVERIFY(next != m_oldLogin);
    QVERIFY(next->isVisible());
    QCOMPARE(KeyBoard::shared()->parentWidget(), next);
    QCOMPARE(next->loginType(), 2);
    QTRY_VERIFY(!form);
    QVERIFY(!Windows::main());
    // Past the moment the login window gives a failed load's message: none.
    timers.advance(300);
    QVERIFY(!m_prompter->saw(kSyncFailed));
    QCOMPARE(lastLoginMarks(), 1);
}

void TestLoadDataForm::staleProgressOfEarlierCopy()
{
    // An earlier copy of this process ended at 100; the new one has not said anything yet
    // (its first step comes 700 ms after it starts).
    Clock::Timers timers;
    SyncProgress::current().setPercent(100);
    SyncProgress::current().setSucceeded(true);
    QPointer<LoadDataForm> form = makeForm({{700, 50, false}, {100, 100, true}});

    // Twenty-five looks at the progress.
    timers.advance(500);
    QVERIFY(form);
    QCOMPARE(Windows::login(), m_oldLogin.data());
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lbl_pro_jd"))->width(), 0);
    QTRY_VERIFY_WITH_TIMEOUT((timers.advance(20), Windows::login() != m_oldLogin), 3000);
    QCOMPARE(lastLoginMarks(), 1);
}

void TestLoadDataForm::banner_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("picture");
    QTest::newRow("single store")
        << QStringLiteral("0")
        << QStringLiteral("background-image: url(:/images/resource/images/banner/loadbg1.jpg);");
    QTest::newRow("chain") << QStringLiteral("1")
                           << QStringLiteral(
                                  "background-image: "
                                  "url(:/images/resource/images/banner/chain_loadbg3.png);");
}

void TestLoadDataForm::banner()
{
    QFETCH(QString, edition);
    QFETCH(QString, picture);
    ShopSettings::current().setEdition(edition);
    LoadDataForm *form = makeForm({}, true);
    auto *pic = form->findChild<QWidget *>(QStringLiteral("widget_pic"));
    const QList<QLabel *> dots{form->findChild<QLabel *>(QStringLiteral("lbl_pic1")),
                               form->findChild<QLabel *>(QStringLiteral("lbl_pic2")),
                               form->findChild<QLabel *>(QStringLiteral("lbl_pic3"))};
    auto activeDots = [&] {
        QList<int> active;
        for (int i = 0; i < dots.size(); ++i) {
            if (dots[i]->styleSheet().contains(QLatin1String("load1.png")))
                active << i + 1;
        }
        return active;
    };
    QCOMPARE(form->windowTitle(), AppProperty::AppTitle);
    QCOMPARE(pic->styleSheet(), picture);
    QCOMPARE(activeDots(), QList<int>{1});
    QVERIFY(!pic->graphicsEffect());

    for (int expected : {2, 3, 1, 2}) {
        form->timerUpPic();
        QCOMPARE(activeDots(), QList<int>{expected});
        QCOMPARE(form->activeDot(), expected);
        QCOMPARE(pic->styleSheet(), picture);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(pic->graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->opacity(), 0.5);
        for (int step = 1; step <= 4; ++step) {
            form->timerPicFade();
            QVERIFY(effect->opacity() < 1.0);
        }
        form->timerPicFade();
        QCOMPARE(effect->opacity(), 1.0);
    }
}

void TestLoadDataForm::placement_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("one screen") << QList<QRect>{{0, 0, 1366, 768}} << QPoint(171, 0);
    QTest::newRow("customer display beside")
        << QList<QRect>{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}} << QPoint(128, 128);
}

void TestLoadDataForm::placement()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, pos);
    ScreenInfo::setFake(screens);
    auto *form = makeForm({}, true);
    QCOMPARE(form->size(), QSize(1024, 768));
    QCOMPARE(form->pos(), pos);
}

QTEST_MAIN(TestLoadDataForm)
#include "tst_loaddataform.moc"
