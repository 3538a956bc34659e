// The modules loaded on first use: the database and serial-port modules are found where
// the build put them and give their entry; a module that is not there, or has no such
// entry, gives none and says why.

#include "LazyModule.h"
#include "SerialLink.h"
#include "SqliteEngine.h"

#include <QtTest>

// Asks LazyModule for entries by file name, build path and symbol, in rows that must succeed and
// rows that must fail, and then uses the serial-port module through SerialLinkModule. A failure is
// told by a null result and a reason text, so callers have to check the pointer first.
class TestLazyModule : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void aSerialLinkOpensNoMissingDevice();
};

void TestLazyModule::entry_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("builtAt");
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("reasonNames");

    QTest::newRow("database module")
        << QStringLiteral("libcashier_sql.so") << QStringLiteral(CASHIER_SQL_MODULE)
        << QByteArray(CASHIER_SQL_ENTRY) << true << QString();
    QTest::newRow("serial-port module")
        << QStringLiteral("libcashier_serial.so") << QStringLiteral(CASHIER_SERIAL_MODULE)
        << QByteArray(CASHIER_SERIAL_ENTRY) << true << QString();
    // The symbol is a real one, so only the file can be at fault and the reason must name the
    // file.
    QTest::newRow("no such module")
        << QStringLiteral("libcashier_nosuchmodule.so") << QString()
        << QByteArray(CASHIER_SQL_ENTRY) << false << QStringLiteral("libcashier_nosuchmodule.so");
    // Here the file loads but lacks the symbol, so the reason must name the symbol instead.
    QTest::newRow("another module's entry")
        << QStringLiteral("libcashier_sql.so") << QStringLiteral(CASHIER_SQL_MODULE)
        << QByteArray(CASHIER_SERIAL_ENTRY) << false << QStringLiteral(CASHIER_SERIAL_ENTRY);
}

void TestLazyModule::entry()
{
    QFETCH(QString, fileName);
    QFETCH(QString, builtAt);
    QFETCH(QByteArray, symbol);
    QFETCH(bool, found);
    QFETCH(QString, reasonNames);

    QString why;
    void *address = LazyModule::entry(fileName, builtAt, symbol.constData(), &why);
    QCOMPARE(address != nullptr, found);
    // The reason is checked only for failures; nothing is asked of it when an entry was found.
    if (!found)
        QVERIFY2(why.contains(reasonNames), qPrintable(why));
}

void TestLazyModule::aSerialLinkOpensNoMissingDevice()
{
    QString why;
    std::unique_ptr<SerialLink> link(SerialLinkModule::create(&why));
    QVERIFY2(link, qPrintable(why));
    // The link was created, so the module is loaded and this failure concerns the device alone.
    QVERIFY(!link->open(QStringLiteral("/nonexistent/ttyS99"), 2400));
    QVERIFY(!link->isOpen());
    QVERIFY(!link->errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestLazyModule)
#include "tst_lazymodule.moc"
