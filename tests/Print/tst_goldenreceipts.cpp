// The sample sale of the test page, printed on both papers from the built-in templates,
// byte for byte against receipts worked out by hand (golden/*.txt, GBK).

#include "Shell/AppResources.h"
#include "Print/receiptengine.h"
#include "receiptsamples.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

class TestGoldenReceipts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void receiptsBesideThePreparation();
    void sampleSale_data();
    void sampleSale();

private:
    QTemporaryDir home;
};

void TestGoldenReceipts::initTestCase()
{
    initAppResources();
    QVERIFY(home.isValid());
}

void TestGoldenReceipts::receiptsBesideThePreparation()
{
    // The first receipts of the process: one while the start-up preparation runs on a
    // worker thread, then both papers once it is done. Each is the one worked out by hand.
    QByteArray expected[2];
    const QString files[2] = {QStringLiteral("golden/sale_58.txt"),
                              QStringLiteral("golden/sale_80.txt")};
    for (int i = 0; i < 2; ++i) {
        QFile file(QFINDTESTDATA(files[i]));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(files[i]));
        expected[i] = file.readAll();
    }
    QCOMPARE(expected[0].size(), 607);
    QCOMPARE(expected[1].size(), 697);
    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home.path();

    ReceiptEngine::prepareInBackground();
    QCOMPARE(ReceiptEngine::renderJob(session, ReceiptSamples::sale(1)).bytes(), expected[0]);
    ReceiptEngine::prepare();
    QCOMPARE(ReceiptEngine::renderJob(session, ReceiptSamples::sale(2)).bytes(), expected[1]);
    QCOMPARE(ReceiptEngine::renderJob(session, ReceiptSamples::sale(1)).bytes(), expected[0]);
    // A second start-up call does nothing more.
    ReceiptEngine::prepareInBackground();
    ReceiptEngine::prepare();
}

void TestGoldenReceipts::sampleSale_data()
{
    QTest::addColumn<QJsonValue>("widthType");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("size");
    QTest::newRow("58 mm") << QJsonValue(1) << QStringLiteral("golden/sale_58.txt") << 607;
    QTest::newRow("80 mm") << QJsonValue(2) << QStringLiteral("golden/sale_80.txt") << 697;
    // The settings page saves the width as text: an 80 mm shop still gets 80 mm.
    QTest::newRow("80 mm saved as text")
        << QJsonValue(QStringLiteral("2")) << QStringLiteral("golden/sale_80.txt") << 697;
    QTest::newRow("width unset") << QJsonValue() << QStringLiteral("golden/sale_58.txt") << 607;
}

void TestGoldenReceipts::sampleSale()
{
    QFETCH(QJsonValue, widthType);
    QFETCH(QString, golden);
    QFETCH(int, size);

    QFile file(QFINDTESTDATA(golden));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden));
    const QByteArray expected = file.readAll();
    QCOMPARE(expected.size(), size);

    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home.path();
    QJsonObject job = ReceiptSamples::sale(1);
    QJsonObject set = job.value(QStringLiteral("PrintSet")).toObject();
    if (widthType.isUndefined())
        set.remove(QStringLiteral("WidthType"));
    else
        set.insert(QStringLiteral("WidthType"), widthType);
    job.insert(QStringLiteral("PrintSet"), set);

    const RenderedReceipt receipt = ReceiptEngine::renderJob(session, job);
    const QByteArray bytes = receipt.bytes();
    if (bytes != expected) {
        // Line by line, for a readable failure.
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        const QStringList got = gbk->toUnicode(bytes).split(QLatin1Char('\n'));
        const QStringList want = gbk->toUnicode(expected).split(QLatin1Char('\n'));
        for (int i = 0; i < qMax(got.size(), want.size()); ++i)
            QCOMPARE(got.value(i), want.value(i));
    }
    QCOMPARE(bytes, expected);
    QVERIFY(receipt.imageLines.isEmpty());
}

QTEST_GUILESS_MAIN(TestGoldenReceipts)
#include "tst_goldenreceipts.moc"
