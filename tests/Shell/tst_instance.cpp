// One till per user: a second copy started while one runs ends quietly with exit code 0,
// and the restart road's new process gets past the lock of the one that is ending.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyEndsQuietly();
    void copyStartsOnceTheFirstHasEnded();

private:
    static qint64 logBytes(const QString &home)
    {
        qint64 bytes = 0;
        const QDir logs(home + QStringLiteral("/logs"));
        for (const QFileInfo &file : logs.entryInfoList(QDir::Files))
            bytes += file.size();
        return bytes;
    }

    QProcessEnvironment env(const QString &home, const QString &key) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("CASHIER_HOME"), home);
        // Nothing listens here: the login window starts offline.
        e.insert(QStringLiteral("CASHIER_API_HOST"), QStringLiteral("http://127.0.0.1:9/api/"));
        e.insert(QStringLiteral("CASHIER_INSTANCE_KEY"), key);
        return e;
    }
};

void TestInstance::secondCopyEndsQuietly()
{
    QTemporaryDir home;
    const QString key = QStringLiteral("instance-test-%1").arg(QCoreApplication::applicationPid());
    QProcess first;
    first.setProcessEnvironment(env(home.path(), key));
    first.start(QStringLiteral(CASHIER_EXE), QStringList());
    QVERIFY(first.waitForStarted());
    // Up once it has written its first log line.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(home.path() + QStringLiteral("/logs")).entryList(QDir::Files).isEmpty(), 15000);

    QProcess second;
    // It need not wait the usual while for a lock that is not given up.
    QProcessEnvironment secondEnv = env(home.path(), key);
    secondEnv.insert(QStringLiteral("CASHIER_INSTANCE_WAIT_MS"), QStringLiteral("300"));
    second.setProcessEnvironment(secondEnv);
    second.start(QStringLiteral(CASHIER_EXE), QStringList());
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(first.state() == QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

void TestInstance::copyStartsOnceTheFirstHasEnded()
{
    QTemporaryDir home;
    const QString key = QStringLiteral("instance-test-b-%1").arg(QCoreApplication::applicationPid());
    QProcess first;
    first.setProcessEnvironment(env(home.path(), key));
    first.start(QStringLiteral(CASHIER_EXE), QStringList());
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(home.path() + QStringLiteral("/logs")).entryList(QDir::Files).isEmpty(), 15000);

    // The next one waits for the lock; the first ends meanwhile, as on the restart road.
    QProcess next;
    next.setProcessEnvironment(env(home.path(), key));
    next.start(QStringLiteral(CASHIER_EXE), QStringList());
    QVERIFY(next.waitForStarted());
    first.kill();
    first.waitForFinished(5000);
    // The next copy logs only once it holds the lock: new log lines mean it got past it.
    const qint64 logged = logBytes(home.path());
    QTRY_VERIFY_WITH_TIMEOUT(logBytes(home.path()) > logged, 15000);
    QCOMPARE(next.state(), QProcess::Running);
    next.kill();
    next.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
