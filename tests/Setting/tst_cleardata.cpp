// Clearing the local data from the settings window's clear-data page: the demo login and
// a bill on the screen are refused, a declined question changes nothing, a confirmed one
// backs the account database up as it was, marks it, restarts once, and the next start
// asks for the merchant login, which removes it before it loads the data again; a running
// synchronisation is waited for; a backup that cannot be made leaves everything alone.

#include "../Sale/salewindow.h"

#include "APPConstants.h"
#include "Checkout/savereplay.h"
#include "LoadingForm.h"
#include "LoginRoadFixture.h"
#include "OrderJournal.h"
#include "SaveJournal.h"
#include "Session.h"
#include "Setting/cleardataform.h"
#include "Setting/setupform.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Sqlite.h"
#include "SyncProgress.h"
#include "os/Restart.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace salewindow;

namespace {

const QString kQuestion = QStringLiteral(
    "清空缓存耗时可能较长，请勿在处理过程中关闭软件。清空缓存后，系统会要求您在联网状态下重新"
    "登录以初始化数据。确认清空缓存么？");
const QString kDone = QStringLiteral("数据已清空，请重新登录以同步数据。");

QString accountDb()
{
    return AppProperty::HomeDir + QStringLiteral("/assets/ALL_DB_") +
           Session::current().login().SOBId + APPConstants::DATA_BASE_VER + QStringLiteral(".db");
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList backups()
{
    return QDir(AppProperty::HomeDir + QStringLiteral("/dbBackup")).entryList(QDir::Files);
}

QList<Sqlite::Row> marks()
{
    SysDataDBHelper db;
    return db.query(QStringLiteral(
        "select contactid, value, remark from kzr_CacheTag where name='ISCLEARLOCALDATA'"));
}

int lastLoginRows()
{
    SysDataDBHelper db;
    return db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).size();
}

} // namespace

class TestClearData : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void demoIsRefused();
    void billWithLinesIsRefused();
    void declinedChangesNothing();
    void clearRestartsAndTheNextStartLoadsAgain();
    void waitsForTheSynchronisation();
    void failedBackupChangesNothing();
    void markNamesTheCurrentDatabase_data();
    void markNamesTheCurrentDatabase();
    void startUpKeepsAMarkWhoseFileStays();
    void unsettledBillsRefuseTheClear_data();
    void unsettledBillsRefuseTheClear();

private:
    SetUpForm *openClearPage();
    QPushButton *clearButton(SetUpForm *settings);
    void makeAccountDb();

    int m_restarts = 0;
};

void TestClearData::initTestCase()
{
    Restart::setHandler([this](const QStringList &) { ++m_restarts; });
    Restart::setQuitHandler([] {});
}

void TestClearData::init()
{
    setUp();
    logIn();
    m_restarts = 0;
    SyncProgress::current().setRunning(false);
    LoginRoadFixture::seedLastMerchant();
    makeAccountDb();
}

void TestClearData::cleanup()
{
    SyncProgress::current().setRunning(false);
    Session::current().isDemoUser = false;
    delete Windows::login();
    delete Windows::main();
    tearDown();
}

void TestClearData::makeAccountDb()
{
    const QString path = accountDb();
    QVERIFY(Sqlite::exec(path, QStringLiteral("create table if not exists marker (x)")));
    QVERIFY(Sqlite::exec(path, QStringLiteral("insert into marker values ('before the clear')")));
    Sqlite::close(path);
    QVERIFY(QFile::exists(path));
}

SetUpForm *TestClearData::openClearPage()
{
    if (!sale)
        open();
    QTest::mouseClick(child<QPushButton>(sale.get(), "pbCompanyName"), Qt::LeftButton);
    auto *settings = sale->findChild<SetUpForm *>();
    if (settings)
        QTest::mouseClick(child<QPushButton>(settings, "pbClearData"), Qt::LeftButton);
    return settings;
}

QPushButton *TestClearData::clearButton(SetUpForm *settings)
{
    auto *b = child<QPushButton>(child<QWidget>(settings, "widget_3"), "pushButton");
    if (b->text() != QLatin1String("清空"))
        qWarning("the bottom button does not read 清空");
    return b;
}

void TestClearData::demoIsRefused()
{
    Session::current().isDemoUser = true;
    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    prompter->clear();
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().kind, Prompter::Banner);
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, QStringLiteral("当前为演示帐号，不能做此操作。"));
    QVERIFY(QFile::exists(accountDb()));
    QCOMPARE(m_restarts, 0);
}

void TestClearData::billWithLinesIsRefused()
{
    open();
    putLines(sale.get(),
             {{QStringLiteral("P1"), QStringLiteral("691"), QStringLiteral("可乐"), 3}});
    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    prompter->clear();
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().text, QStringLiteral("当前交易未结束，不能退出系统！"));
    QVERIFY(marks().isEmpty());
    QCOMPARE(lastLoginRows(), 1);
    QCOMPARE(m_restarts, 0);
}

void TestClearData::declinedChangesNothing()
{
    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    const QByteArray before = bytesOf(accountDb());
    prompter->answer(0);
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Confirm), QStringList{kQuestion});
    QVERIFY(!settings->loadingBox());
    QCOMPARE(bytesOf(accountDb()), before);
    QVERIFY(backups().isEmpty());
    QVERIFY(marks().isEmpty());
    QCOMPARE(lastLoginRows(), 1);
    QCOMPARE(m_restarts, 0);
    QVERIFY(prompter->texts(Prompter::Loading).isEmpty());
}

void TestClearData::clearRestartsAndTheNextStartLoadsAgain()
{
    // A mark left pending for another account book of this merchant.
    SysDataDBHelper db;
    const QString stale = AppProperty::HomeDir + QStringLiteral("/assets/ALL_DB_OLD") +
                          APPConstants::DATA_BASE_VER + QStringLiteral(".db");
    QVERIFY(db.exeSQL(QStringLiteral("insert into kzr_CacheTag (contactid, name, value, remark) "
                                     "values (?, 'ISCLEARLOCALDATA', 1, ?)"),
                      {Session::current().login().ContactId, stale}));

    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    QSignalSpy timersStopped(settings, &SetUpForm::signal_closeSaleTimer);
    const QByteArray before = bytesOf(accountDb());
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QVERIFY(settings->loadingBox());
    QCOMPARE(settings->loadingBox()->text(), QStringLiteral("正在清空缓存"));
    QVERIFY(settings->loadingBox()->isVisible());
    QCOMPARE(prompter->texts(Prompter::Loading), QStringList{QStringLiteral("正在清空缓存")});
    QTRY_COMPARE(m_restarts, 1);
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList{kDone});
    QCOMPARE(timersStopped.count(), 1);
    QVERIFY(!settings->loadingBox());

    // The backup holds the data as it was before the clear.
    const QStringList copies = backups();
    QCOMPARE(copies.size(), 1);
    const QRegularExpression name(
        QStringLiteral("^ALL_DB_%1%2_isclear_\\d{14}\\.db$")
            .arg(QRegularExpression::escape(Session::current().login().SOBId),
                 QRegularExpression::escape(APPConstants::DATA_BASE_VER)));
    QVERIFY2(name.match(copies.first()).hasMatch(), qPrintable(copies.first()));
    QCOMPARE(bytesOf(AppProperty::HomeDir + QStringLiteral("/dbBackup/") + copies.first()), before);

    // One mark, pending, naming the database of this account book.
    const auto rows = marks();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("value")), QStringLiteral("1"));
    QCOMPARE(rows.first().value(QStringLiteral("remark")), accountDb());
    QCOMPARE(lastLoginRows(), 0);

    // A second press once the clear is done starts nothing more.
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Confirm).size(), 1);
    QCOMPARE(m_restarts, 1);

    // The next start: the database goes before any login, and the merchant login comes
    // first and loads the data again.
    const QString database = accountDb();
    sale.reset();
    fx->office().clearLog();
    QPointer<LoginForm> login = new LoginForm(0);
    Windows::setLogin(login);
    login->show();
    QCOMPARE(login->loginType(), 1);
    LoginRoadFixture::fillIn(login, LoginRoadFixture::Merchant, QStringLiteral("123456"));
    login->login();
    // Gone before the login's answer could bring new data.
    QVERIFY(!QFile::exists(database));
    QVERIFY(marks().isEmpty());
    QVERIFY(LoginRoadFixture::loginReplacing(login, 2, 15000));
    QCOMPARE(fx->office().requests(QStringLiteral("Common/GetSyncData")).size(), 1);
    QVERIFY(QFile::exists(database));
}

void TestClearData::waitsForTheSynchronisation()
{
    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    SyncProgress::current().setRunning(true);
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QPointer<LoadingForm> box = settings->loadingBox();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("正在同步数据"));
    auto *poll = settings->findChild<ClockTimer *>(QStringLiteral("syncPoll"));
    QVERIFY(poll && poll->isActive());
    QCOMPARE(poll->interval(), 500);
    // The poll runs every half second by itself; the test has it come now instead.
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QCOMPARE(m_restarts, 0);
    QVERIFY(marks().isEmpty());
    // There is no way back out of the clear: Escape leaves the window where it is.
    QSignalSpy closed(settings, &SetUpForm::signal_close);
    QTest::keyClick(child<QPushButton>(settings, "pbClearData"), Qt::Key_Escape);
    QTest::keyClick(settings, Qt::Key_Escape);
    QTest::mouseClick(child<QPushButton>(settings, "btnback"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(settings, "pbAccountMan"), Qt::LeftButton);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(settings->page(), int(SetUpForm::ClearDataPage));
    QCOMPARE(lastLoginRows(), 1);

    SyncProgress::current().setRunning(false);
    QVERIFY(poll->isActive());
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QTRY_VERIFY(settings->loadingBox() &&
                settings->loadingBox()->text() == QStringLiteral("正在清空缓存"));
    QVERIFY(!poll->isActive());
    QTRY_VERIFY(box.isNull());
    QTRY_COMPARE(m_restarts, 1);
    QCOMPARE(prompter->texts(Prompter::Loading),
             (QStringList{QStringLiteral("正在同步数据"), QStringLiteral("正在清空缓存")}));
    QCOMPARE(marks().size(), 1);
}

void TestClearData::failedBackupChangesNothing()
{
    // Where the backups go stands a file: no copy can be made.
    QFile blocker(AppProperty::HomeDir + QStringLiteral("/dbBackup"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    QSignalSpy timersStopped(settings, &SetUpForm::signal_closeSaleTimer);
    const QByteArray before = bytesOf(accountDb());
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QTRY_COMPARE(prompter->texts(Prompter::Alert).size(), 1);
    QVERIFY2(prompter->texts(Prompter::Alert).first().contains(QStringLiteral("本地数据未清空")),
             qPrintable(prompter->texts(Prompter::Alert).first()));
    QVERIFY(!settings->loadingBox());
    QCOMPARE(m_restarts, 0);
    QCOMPARE(timersStopped.count(), 0);
    QCOMPARE(bytesOf(accountDb()), before);
    QVERIFY(marks().isEmpty());
    QCOMPARE(lastLoginRows(), 1);
}

void TestClearData::markNamesTheCurrentDatabase_data()
{
    QTest::addColumn<QString>("earlier"); // the merchant's mark before; empty: none
    QTest::newRow("no mark") << "";
    QTest::newRow("done mark") << "0";
    QTest::newRow("pending mark of another book") << "1";
}

void TestClearData::markNamesTheCurrentDatabase()
{
    QFETCH(QString, earlier);
    const QString contact = Session::current().login().ContactId;
    SysDataDBHelper db;
    const QString old = AppProperty::HomeDir + QStringLiteral("/assets/ALL_DB_OLD.db");
    if (!earlier.isEmpty())
        QVERIFY(db.exeSQL(QStringLiteral("insert into kzr_CacheTag (contactid, name, value, "
                                         "remark) values (?, 'ISCLEARLOCALDATA', ?, ?)"),
                          {contact, earlier, old}));
    QVERIFY(SystemDatabase::markForDeletion(contact, accountDb()));
    const auto rows = marks();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("contactid")), contact);
    QCOMPARE(rows.first().value(QStringLiteral("value")), QStringLiteral("1"));
    QCOMPARE(rows.first().value(QStringLiteral("remark")), accountDb());
}

void TestClearData::startUpKeepsAMarkWhoseFileStays()
{
    // A "database" that cannot be removed (a folder of that name), and one that can.
    const QString stuck = AppProperty::HomeDir + QStringLiteral("/assets/ALL_DB_STUCK.db");
    QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into kzr_CacheTag (contactid, name, value, remark) "
                                     "values ('C9', 'ISCLEARLOCALDATA', 1, ?)"),
                      {stuck}));
    QVERIFY(SystemDatabase::markForDeletion(Session::current().login().ContactId, accountDb()));
    QCOMPARE(SystemDatabase::runScheduledDeletions(), 1);
    QVERIFY(!QFile::exists(accountDb()));
    const auto rows = marks();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("remark")), stuck);
    // Once it can go, the next start removes it and the mark.
    QVERIFY(QDir(stuck).removeRecursively());
    QVERIFY(QFile(stuck).open(QIODevice::WriteOnly));
    QCOMPARE(SystemDatabase::runScheduledDeletions(), 1);
    QVERIFY(marks().isEmpty());
}

void TestClearData::unsettledBillsRefuseTheClear_data()
{
    QTest::addColumn<bool>("save");  // cashier 0002's cash sale of 12.80 waits to be sent
    QTest::addColumn<bool>("order"); // an Alipay order of 12.99 is still followed
    QTest::addColumn<QString>("named");
    QTest::newRow("a save waits") << true << false << "销售单，金额 12.80（员工 0002）";
    QTest::newRow("an order is followed") << false << true << "移动支付订单 T-CLEAR-1，金额 12.99";
    QTest::newRow("both") << true << true
                          << "销售单，金额 12.80（员工 0002）；移动支付订单 T-CLEAR-1，金额 12.99";
}

void TestClearData::unsettledBillsRefuseTheClear()
{
    // Both journals live in the account database the clear deletes: while either holds a
    // row, the clear is refused naming it, before anything is asked or changed.
    QFETCH(bool, save);
    QFETCH(bool, order);
    QFETCH(QString, named);
    const QString id = QStringLiteral("0b9c1d2e-3f40-4a5b-8c6d-7e8f90a1b2c3");
    if (save) {
        QVERIFY(SaveJournal::keep(QStringLiteral("Sale/AddSale"),
                                  QJsonObject{{QStringLiteral("TillBillId"), id},
                                              {QStringLiteral("FAReceAmt"), 12.8}}));
        // Rung by the cashier 0002: it waits for 0002's login, not sent in this session.
        QVERIFY(Sqlite::exec(accountDb(),
                             QStringLiteral("UPDATE till_save_journal SET user_id = 'U-0002', "
                                            "rung_by = '0002' WHERE till_bill_id = ?"),
                             {id}));
    }
    if (order)
        QVERIFY(OrderJournal::open(QStringLiteral("T-CLEAR-1"), 1, Money::fromFen(1299)));
    // The employee logged in has every right and is asked about 0002's save: it is let
    // wait.
    prompter->setDefaultConfirm(0);
    SetUpForm *settings = openClearPage();
    QVERIFY(settings);
    if (save)
        QTRY_VERIFY(sale->saveReplay->started());
    prompter->clear();
    QTest::mouseClick(clearButton(settings), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Alert),
             QStringList{QStringLiteral("本地还有未了结的单据，清空会将其丢失，暂不能清空：%1。"
                                        "请联网并由收银的员工登录，待其保存或了结后再清空。")
                             .arg(named)});
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    QVERIFY(!settings->loadingBox());
    QVERIFY(QFile::exists(accountDb()));
    QVERIFY(backups().isEmpty());
    QVERIFY(marks().isEmpty());
    QCOMPARE(lastLoginRows(), 1);
    QCOMPARE(m_restarts, 0);
    QCOMPARE(SaveJournal::holds(id), save);
}

QTEST_MAIN(TestClearData)
#include "tst_cleardata.moc"
