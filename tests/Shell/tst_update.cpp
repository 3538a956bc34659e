// The update offer on the server's version reply and the download dialog: where the
// package lands, how the system's installer is started, what is refused, and when the
// program ends.

#include "ActionURL.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "DebPackage.h"
#include "LogLines.h"
#include "ScriptedPrompter.h"
#include "Shell/checkversionform.h"
#include "Shell/updateoffer.h"
#include "os/Installer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

QJsonObject versionReply(const QJsonValue &state, const QString &url = QString(),
                         const QString &version = QStringLiteral("1.3.0"))
{
    QJsonObject data{{QStringLiteral("AppDes"), QStringLiteral("新版本：修正了若干问题。")},
                     {QStringLiteral("AppUrl"), url},
                     {QStringLiteral("AppVers"), version}};
    if (!state.isUndefined())
        data.insert(QStringLiteral("AppState"), state);
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), QString()},
                       {QStringLiteral("Data"), data}};
}

QByteArray payload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void packagePath_data();
    void packagePath();
    void installerCommand();

    void offer_data();
    void offer();

    void downloadAndInstall_data();
    void downloadAndInstall();
    void refusedOffer_data();
    void refusedOffer();
    void downloadFailure_data();
    void downloadFailure();
    void refusedPackage_data();
    void refusedPackage();
    void installerDidNotStart_data();
    void installerDidNotStart();
    void closing_data();
    void closing();
    void reopenedOfferDownloadsAgainCleanly();

private:
    CheckVersionForm *openForm(QWidget *opener, bool forced, const QString &url,
                               const QString &version = QStringLiteral("1.3.0"));

    int m_quits = 0;
    bool m_installerStarts = true;
    QList<QPair<QString, QStringList>> m_started;
    QTemporaryDir m_bin;
    QByteArray m_path;
};

void TestUpdate::initTestCase()
{
    // No graphical installer on the PATH: the installer command is the plain default.
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin.path()));
}

void TestUpdate::cleanupTestCase()
{
    qputenv("PATH", m_path);
}

void TestUpdate::init()
{
    m_quits = 0;
    m_installerStarts = true;
    m_started.clear();
    setUpdateQuitHook([this] { ++m_quits; });
    Installer::setStarter([this](const QString &program, const QStringList &args) {
        m_started.append({program, args});
        return m_installerStarts;
    });
}

void TestUpdate::cleanup()
{
    setUpdateQuitHook({});
    Installer::setStarter({});
}

CheckVersionForm *TestUpdate::openForm(QWidget *opener, bool forced, const QString &url,
                                       const QString &version)
{
    offerUpdate(opener, AppVersion::read(versionReply(forced ? 3 : 2, url, version)));
    return opener->findChild<CheckVersionForm *>();
}

void TestUpdate::packagePath_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path"); // under the home folder; empty when refused
    QTest::addColumn<QString>("reason");

    const QString deb = QStringLiteral("https://updates.example.com/till/cashier_1.3.0_amd64.deb");
    const QString badVersion = QStringLiteral("版本号");
    QTest::newRow("deb") << "1.3.0" << deb << "/version/1.3.0/setup.deb"
                         << "";
    QTest::newRow("query after the name")
        << "2.10"
        << "https://cdn.example.com/pkg/cashier.deb?sig=a.b.c&t=1.exe"
        << "/version/2.10/setup.deb"
        << "";
    QTest::newRow("one number") << "7" << deb << "/version/7/setup.deb"
                                << "";
    QTest::newRow("plain http from the back office's host")
        << "1.3.0"
        << QStringLiteral("http://%1:9/files/cashier.deb").arg(QUrl(ActionURL::URL_API_HOST).host())
        << "/version/1.3.0/setup.deb"
        << "";
    QTest::newRow("plain http from elsewhere")
        << "1.3.0"
        << "http://updates.example.com/till/cashier_1.3.0_amd64.deb"
        << ""
        << "https";

    for (const char *v : {"1.0/../../x", "abc", "", "..", ".", "1..2", "1.3.", ".1", "1.3.0 ",
                          "1.3.0\n", "1\\2", "１.２", "\u0663.1", "-1", "1.3.0-beta"})
        QTest::newRow(qPrintable(QStringLiteral("version \"%1\"").arg(QString::fromUtf8(v))))
            << QString::fromUtf8(v) << deb << "" << badVersion;

    QTest::newRow("windows installer") << "1.3.0"
                                       << "https://u.example.com/setup.msi"
                                       << ""
                                       << "deb";
    QTest::newRow("windows program") << "1.3.0"
                                     << "https://u.example.com/setup.exe"
                                     << ""
                                     << "deb";
    QTest::newRow("no suffix") << "1.3.0"
                               << "https://u.example.com/download"
                               << ""
                               << "deb";
    QTest::newRow("deb only in the query") << "1.3.0"
                                           << "https://u.example.com/get?f=a.deb"
                                           << ""
                                           << "deb";
    QTest::newRow("local file") << "1.3.0"
                                << "file:///tmp/cashier.deb"
                                << ""
                                << "地址";
    QTest::newRow("inline data") << "1.3.0"
                                 << "data:application/octet-stream;base64,AAAA.deb"
                                 << ""
                                 << "地址";
    QTest::newRow("no address") << "1.3.0"
                                << ""
                                << ""
                                << "地址";
}

void TestUpdate::packagePath()
{
    QFETCH(QString, version);
    QFETCH(QString, url);
    QFETCH(QString, path);
    QFETCH(QString, reason);

    QString error;
    const QString got =
        CheckVersionForm::packagePath(QStringLiteral("/home/till"), url, version, &error);
    if (path.isEmpty()) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        QVERIFY2(error.contains(reason), qPrintable(error));
    } else {
        QCOMPARE(got, QStringLiteral("/home/till") + path);
    }
}

void TestUpdate::installerCommand()
{
    // A home folder with blanks and quotes stays one argument: nothing goes through a shell.
    QTemporaryDir home;
    const QString dir = home.filePath(QStringLiteral("my \"till\" it's/version/1.3.0"));
    const QString package = dir + QStringLiteral("/setup.deb");

    Installer::Command c = Installer::command(package);
    QCOMPARE(c.program, QStringLiteral("pkexec"));
    QCOMPARE(c.arguments,
             (QStringList{QStringLiteral("apt-get"), QStringLiteral("install"),
                          QStringLiteral("-y"), QStringLiteral("--no-remove"), package}));

    // apt-get reads a bare name as a package name: a relative path is made absolute.
    QVERIFY(QDir::setCurrent(home.path()));
    c = Installer::command(QStringLiteral("setup.deb"));
    QCOMPARE(c.arguments.last(), home.filePath(QStringLiteral("setup.deb")));

    // A graphical installer, when there is one, asks for the password itself.
    const QString gdebi = m_bin.filePath(QStringLiteral("gdebi-gtk"));
    {
        QFile f(gdebi);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    c = Installer::command(package);
    QFile::remove(gdebi);
    QCOMPARE(c.program, gdebi);
    QCOMPARE(c.arguments, QStringList{package});

    // Anything but a Debian package is not handed to the installer at all.
    QVERIFY(Installer::command(dir + QStringLiteral("/setup.msi")).program.isEmpty());
    QVERIFY(!Installer::start(dir + QStringLiteral("/setup.exe")));
    QVERIFY(m_started.isEmpty());
    QVERIFY(Installer::start(package));
    QCOMPARE(m_started.size(), 1);
}

void TestUpdate::offer_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("quits");

    QTest::newRow("optional, declined") << versionReply(2) << 0 << true << 0;
    QTest::newRow("forced, declined") << versionReply(3) << 0 << true << 1;
    QTest::newRow("forced as text, declined")
        << versionReply(QStringLiteral("3")) << 0 << true << 1;
    QTest::newRow("state 1") << versionReply(1) << 1 << false << 0;
    QTest::newRow("state 0") << versionReply(0) << 1 << false << 0;
    QTest::newRow("state missing") << versionReply(QJsonValue::Undefined) << 1 << false << 0;

    QJsonObject failed = versionReply(3);
    failed.insert(QStringLiteral("IsSuccess"), false);
    QTest::newRow("IsSuccess false") << failed << 1 << false << 0;
    QJsonObject text = versionReply(3);
    text.insert(QStringLiteral("IsSuccess"), QStringLiteral("true"));
    QTest::newRow("IsSuccess as text") << text << 1 << false << 0;
    QJsonObject none = versionReply(3);
    none.remove(QStringLiteral("IsSuccess"));
    QTest::newRow("IsSuccess missing") << none << 1 << false << 0;
}

void TestUpdate::offer()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, quits);

    ScriptedPrompter prompter;
    prompter.answer(answer);
    QWidget opener;
    offerUpdate(&opener, AppVersion::read(reply));

    if (asked)
        QCOMPARE(prompter.texts(Prompter::Confirm),
                 QStringList{QStringLiteral("新版本：修正了若干问题。")});
    else
        QVERIFY(prompter.records().isEmpty());
    QCOMPARE(m_quits, quits);
    QVERIFY(!opener.findChild<CheckVersionForm *>());
}

void TestUpdate::downloadAndInstall_data()
{
    QTest::addColumn<bool>("forced");
    QTest::newRow("optional") << false;
    QTest::newRow("forced") << true;
}

void TestUpdate::downloadAndInstall()
{
    QFETCH(bool, forced);
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    const QByteArray package =
        buildDebPackage(QStringLiteral("cashier"), QStringLiteral("1.3.0"), 3 * 1024 * 1024 + 17);
    QVERIFY(!package.isEmpty());
    fx->setFile(QStringLiteral("cashier_1.3.0_amd64.deb"), package);
    const QString target = fx.home() + QStringLiteral("/version/1.3.0/setup.deb");
    // A package of an earlier, broken attempt.
    QDir().mkpath(QFileInfo(target).absolutePath());
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }

    QWidget opener;
    QPointer<CheckVersionForm> form =
        openForm(&opener, forced, fx->fileUrl(QStringLiteral("cashier_1.3.0_amd64.deb")));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("新版本下载"));
    QCOMPARE(form->localPath(), target);
    QCOMPARE(form->isForced(), forced);
    auto *bar = form->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    auto *install = form->findChild<QPushButton *>(QStringLiteral("btnInstall"));
    QVERIFY(bar && install);
    QVERIFY(!install->isEnabled());
    // The stale package went at once; a fast download may already have put the new one in
    // its place, but never part of it.
    if (QFileInfo::exists(target))
        QCOMPARE(readAll(target), package);
    QSignalSpy values(bar, &QProgressBar::valueChanged);

    QTRY_VERIFY_WITH_TIMEOUT(install->isEnabled(), 15000);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 100);
    // On the way the bar counted bytes (far more than 100 of them) before reading 100 %.
    bool countedBytes = false;
    for (const QList<QVariant> &v : values)
        countedBytes = countedBytes || v.first().toInt() > 100;
    QVERIFY(countedBytes);
    QCOMPARE(readAll(target), package);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
    QCOMPARE(m_quits, 0);

    QTest::mouseClick(install, Qt::LeftButton);
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().first, QStringLiteral("pkexec"));
    QCOMPARE(m_started.first().second,
             (QStringList{QStringLiteral("apt-get"), QStringLiteral("install"),
                          QStringLiteral("-y"), QStringLiteral("--no-remove"), target}));
    QCOMPARE(m_quits, 1);
    QVERIFY(prompter.texts(Prompter::Alert).isEmpty());
}

void TestUpdate::refusedOffer_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("message");

    QTest::newRow("climbing out, optional")
        << "1.0/../../x"
        << "cashier.deb" << false << "新版本号“1.0/../../x”无效，无法下载更新。";
    QTest::newRow("climbing out, forced")
        << "1.0/../../x"
        << "cashier.deb" << true << "新版本号“1.0/../../x”无效，无法下载更新。程序将退出。";
    QTest::newRow("letters") << "abc"
                             << "cashier.deb" << false << "新版本号“abc”无效，无法下载更新。";
    QTest::newRow("empty") << ""
                           << "cashier.deb" << true << "新版本号“”无效，无法下载更新。程序将退出。";
    QTest::newRow("windows package")
        << "1.3.0"
        << "setup.exe" << false << "更新包不是本系统可以安装的软件包（.deb），无法更新。";
    // A whole address: a package fetched in the clear from a foreign host.
    QTest::newRow("plain http from elsewhere, forced")
        << "1.3.0"
        << "http://updates.example.com/till/cashier_1.3.0.deb" << true
        << "更新包的下载地址不安全（须为 https），无法下载更新。程序将退出。";
}

void TestUpdate::refusedOffer()
{
    QFETCH(QString, version);
    QFETCH(QString, file);
    QFETCH(bool, forced);
    QFETCH(QString, message);

    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    fx->setFile(file, payload(4096));
    QWidget opener;
    const QString url = file.startsWith(QLatin1String("http")) ? file : fx->fileUrl(file);
    QPointer<CheckVersionForm> form = openForm(&opener, forced, url, version);

    QTRY_VERIFY(!form);
    QCOMPARE(prompter.texts(Prompter::Alert), QStringList{message});
    QCOMPARE(m_quits, forced ? 1 : 0);
    // Nothing was downloaded, inside the home folder or beside it.
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(fx.home() + QStringLiteral("/version")));
    QVERIFY(!QFileInfo::exists(fx.home() + QStringLiteral("/x")));
    QVERIFY(QDir(fx.home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(m_started.isEmpty());
}

void TestUpdate::downloadFailure_data()
{
    QTest::addColumn<bool>("forced");
    QTest::newRow("optional") << false;
    QTest::newRow("forced") << true;
}

void TestUpdate::downloadFailure()
{
    QFETCH(bool, forced);
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    QWidget opener;
    QPointer<CheckVersionForm> form =
        openForm(&opener, forced, fx->fileUrl(QStringLiteral("missing.deb")));
    QVERIFY(form);
    const QString target = form->localPath();

    QTRY_VERIFY_WITH_TIMEOUT(!form, 15000);
    const QStringList alerts = prompter.texts(Prompter::Alert);
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().startsWith(QStringLiteral("更新包下载失败：")),
             qPrintable(alerts.first()));
    QCOMPARE(alerts.first().endsWith(QStringLiteral("程序将退出。")), forced);
    QCOMPARE(m_quits, forced ? 1 : 0);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(m_started.isEmpty());
}

void TestUpdate::refusedPackage_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("reason");
    const QByteArray other = buildDebPackage(QStringLiteral("othertill"), QStringLiteral("1.3.0"));
    const QByteArray older = buildDebPackage(QStringLiteral("cashier"), QStringLiteral("1.2.9"));
    QTest::newRow("another program") << other << false << "不是本系统的软件包（othertill）";
    QTest::newRow("another program, forced") << other << true << "不是本系统的软件包（othertill）";
    QTest::newRow("another version") << older << false << "版本（1.2.9）与新版本号（1.3.0）不符";
    QTest::newRow("corrupt") << payload(64 * 1024) << false << "已损坏";
    QTest::newRow("corrupt, forced") << payload(64 * 1024) << true << "已损坏";
}

void TestUpdate::refusedPackage()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, forced);
    QFETCH(QString, reason);
    QVERIFY(!package.isEmpty());
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    fx->setFile(QStringLiteral("cashier.deb"), package);
    QWidget opener;
    QPointer<CheckVersionForm> form =
        openForm(&opener, forced, fx->fileUrl(QStringLiteral("cashier.deb")));
    QVERIFY(form);
    const QString target = form->localPath();
    QTRY_VERIFY_WITH_TIMEOUT(!form, 15000);
    const QStringList alerts = prompter.texts(Prompter::Alert);
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().contains(reason), qPrintable(alerts.first()));
    QVERIFY2(alerts.first().contains(QStringLiteral("已删除，未安装。")),
             qPrintable(alerts.first()));
    QCOMPARE(alerts.first().endsWith(QStringLiteral("程序将退出。")), forced);
    QCOMPARE(m_quits, forced ? 1 : 0);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(m_started.isEmpty());
}

void TestUpdate::installerDidNotStart_data()
{
    QTest::addColumn<bool>("forced");
    QTest::newRow("optional") << false;
    QTest::newRow("forced") << true;
}

void TestUpdate::installerDidNotStart()
{
    QFETCH(bool, forced);
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    fx->setFile(QStringLiteral("cashier.deb"),
                buildDebPackage(QStringLiteral("cashier"), QStringLiteral("1.3.0"), 64 * 1024));
    QWidget opener;
    QPointer<CheckVersionForm> form =
        openForm(&opener, forced, fx->fileUrl(QStringLiteral("cashier.deb")));
    auto *install = form->findChild<QPushButton *>(QStringLiteral("btnInstall"));
    QTRY_VERIFY_WITH_TIMEOUT(install->isEnabled(), 15000);
    const QString target = form->localPath();

    m_installerStarts = false;
    QTest::mouseClick(install, Qt::LeftButton);
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(prompter.texts(Prompter::Alert),
             QStringList{QStringLiteral("无法启动安装程序，请手动安装更新包：") +
                         QDir::toNativeSeparators(target) +
                         (forced ? QStringLiteral("程序将退出。") : QString())});
    // A working program is not ended for an installation that never began.
    QCOMPARE(m_quits, forced ? 1 : 0);
    QTRY_VERIFY(!form);
    QVERIFY(QFileInfo::exists(target));
}

void TestUpdate::closing_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("how");
    for (const bool forced : {false, true}) {
        for (const char *how : {"cancel", "escape", "close", "cancel once downloaded"}) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2")
                               .arg(forced ? QStringLiteral("forced") : QStringLiteral("optional"))
                               .arg(QLatin1String(how))))
                << forced << QString::fromLatin1(how);
        }
    }
}

void TestUpdate::closing()
{
    QFETCH(bool, forced);
    QFETCH(QString, how);
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    LogLines log;
    fx->setFile(QStringLiteral("cashier.deb"), payload(8 * 1024 * 1024));
    QWidget opener;
    QPointer<CheckVersionForm> form =
        openForm(&opener, forced, fx->fileUrl(QStringLiteral("cashier.deb")));
    QVERIFY(form);
    const QString target = form->localPath();

    if (how == QLatin1String("cancel once downloaded")) {
        // The package lands while the dialog hears nothing yet (no event is processed):
        // the report of the finished download is queued when the cashier cancels.
        QDeadlineTimer deadline(15000);
        while (!QFileInfo::exists(target) && !deadline.hasExpired())
            QThread::msleep(5);
        QVERIFY(QFileInfo::exists(target));
    }
    if (how.startsWith(QLatin1String("cancel")))
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnCancel")),
                          Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(form.data(), Qt::Key_Escape);
    else
        form->close();

    QCOMPARE(m_quits, forced ? 1 : 0);
    QTRY_VERIFY(!form);
    // The stopped download does not come back as an error message: its thread ends, having
    // said in the log that it was cancelled (or having finished before the cancel), and
    // what it reported then has had its moment to arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!log.warnings().filter(QStringLiteral("下载已取消")).isEmpty() ||
                                 QFileInfo::exists(target),
                             15000);
    QTest::qWait(50);
    QVERIFY(prompter.records().size() == 1); // the offer's question only
    QCOMPARE(m_quits, forced ? 1 : 0);
    QVERIFY(m_started.isEmpty());
}

void TestUpdate::reopenedOfferDownloadsAgainCleanly()
{
    // The about page may offer the same version again while the first download is still
    // winding down: the two must not write the same file.
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    const QByteArray package =
        buildDebPackage(QStringLiteral("cashier"), QStringLiteral("1.3.0"), 16 * 1024 * 1024);
    QVERIFY(!package.isEmpty());
    fx->setFile(QStringLiteral("cashier.deb"), package);
    const QString url = fx->fileUrl(QStringLiteral("cashier.deb"));
    QWidget opener;

    for (int round = 0; round < 3; ++round) {
        QPointer<CheckVersionForm> first = openForm(&opener, false, url);
        QTest::qWait(round * 20);
        first->close();
        QTRY_VERIFY(!first);
        QPointer<CheckVersionForm> second = openForm(&opener, false, url);
        auto *install = second->findChild<QPushButton *>(QStringLiteral("btnInstall"));
        QTRY_VERIFY_WITH_TIMEOUT(install->isEnabled() || !second, 20000);
        QVERIFY2(second, qPrintable(prompter.texts(Prompter::Alert).join(QLatin1Char('|'))));
        QCOMPARE(readAll(second->localPath()), package);
        QVERIFY(!QFileInfo::exists(second->localPath() + QStringLiteral(".part")));
        second->close();
        QTRY_VERIFY(!second);
    }
    QVERIFY(prompter.texts(Prompter::Alert).isEmpty());
    QCOMPARE(m_quits, 0);
}

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
