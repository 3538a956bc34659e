// The login window's file jobs: old logs and barcode pictures are tidied away, and the
// downloaded merchant logo becomes the PNG the login window shows.

#include "Shell/AppResources.h"
#include "Shell/housekeeping.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Missing parent folders are made first, and opening for writing empties a file that is already
// there, so `bytes` is the whole content afterwards. A failed QVERIFY returns from this helper and
// marks the test as failed, but the calling test runs on.
void touch(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A folder that does not exist gives an empty list, so a row that puts nothing in temp can still
// be compared with an empty `tempLeft`. Subfolders are left out, which is why the archive folder
// needs a check of its own.
QStringList filesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    return names;
}

// Brings an expected list into the order filesIn() returns. The rows append names where it is
// convenient: "2023-01-01_ERROR.log" is written after the 2024 logs but sorts before them.
QStringList sortedIgnoringCase(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// The size matters: 24 x 16 differs from the 8 x 8 logo that convertLogo() puts in place
// beforehand, so the two can be told apart after the conversion.
QByteArray pictureBytes(const char *format)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x7c, 0xc9));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestHousekeeping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initAppResources(); }

    void cleanOldFiles_data();
    void cleanOldFiles();
    void cleanOldFilesWithoutFolders();

    void convertLogo_data();
    void convertLogo();
    void defaultLogoIsRestoredButNeverReplaced();
};

// `logs` and `temp` are the files before the clean-up, the two `Left` columns those expected after
// it. The number of deletions is not a column; the test works it out from the sizes of the four
// lists.
void TestHousekeeping::cleanOldFiles_data()
{
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<QStringList>("temp");
    QTest::addColumn<QStringList>("logsLeft");
    QTest::addColumn<QStringList>("tempLeft");

    // The day is padded to two digits so that name order is also date order; unpadded, day 10
    // would sort before day 2. Here mid(3) drops days 01 to 03 and leaves 04 to 10, the seven
    // newest.
    QStringList tenDays;
    for (int d = 1; d <= 10; ++d)
        tenDays << QStringLiteral("2024-03-%1.log").arg(d, 2, 10, QLatin1Char('0'));
    const QStringList lastSeven = tenDays.mid(3);

    QTest::newRow("ten dated logs keep the seven newest")
        << tenDays << QStringList() << lastSeven << QStringList();

    // Twelve files, nine left. The ERROR file of 2023 would be the first to go by its name, and
    // the one of 2024-03-11 would take one of the seven places and push out 2024-03-04 if such
    // files were counted.
    QTest::newRow("ERROR logs are never counted nor deleted")
        << (tenDays + QStringList{QStringLiteral("2023-01-01_ERROR.log"),
                                  QStringLiteral("2024-03-11_ERROR.log")})
        << QStringList()
        << (lastSeven + QStringList{QStringLiteral("2023-01-01_ERROR.log"),
                                    QStringLiteral("2024-03-11_ERROR.log")})
        << QStringList();

    // Only the exact upper-case word protects a file.
    QTest::newRow("a lower-case error log is an ordinary log")
        << (lastSeven + QStringList{QStringLiteral("2023-01-01_error.log")}) << QStringList()
        << lastSeven << QStringList();

    // Ordered without regard to case: a case-sensitive order would put "B2" first.
    const QStringList mixedCase{QStringLiteral("a1.log"), QStringLiteral("B2.log"),
                                QStringLiteral("c3.log"), QStringLiteral("D4.log"),
                                QStringLiteral("e5.log"), QStringLiteral("F6.log"),
                                QStringLiteral("g7.log"), QStringLiteral("H8.log")};
    // Eight files, so exactly one must go, and it is "a1.log".
    QTest::newRow("names compared without case")
        << mixedCase << QStringList() << QStringList(mixedCase.mid(1)) << QStringList();

    // The boundary: with exactly seven logs nothing is deleted.
    QTest::newRow("seven logs stay") << QStringList(tenDays.mid(0, 7)) << QStringList()
                                     << QStringList(tenDays.mid(0, 7)) << QStringList();

    // The barcode count is its own: ten logs before it do not use up its three.
    const QStringList barcodes{QStringLiteral("barcode_1.bmp"), QStringLiteral("barcode_2.bmp"),
                               QStringLiteral("barcode_3.bmp"), QStringLiteral("barcode_4.bmp"),
                               QStringLiteral("barcode_5.bmp")};
    // Each name misses part of what makes a barcode picture: the first has the prefix but another
    // extension, the second the extension but not the prefix, the third neither.
    const QStringList others{QStringLiteral("barcode_6.png"), QStringLiteral("receipt.bmp"),
                             QStringLiteral("notes.txt")};
    // mid(2) leaves barcodes 3, 4 and 5. With three of the ten logs gone as well, this row expects
    // five deletions.
    QTest::newRow("barcode pictures keep three, other files untouched")
        << tenDays << (barcodes + others) << lastSeven << (QStringList(barcodes.mid(2)) + others);
}

void TestHousekeeping::cleanOldFiles()
{
    QFETCH(QStringList, logs);
    QFETCH(QStringList, temp);
    QFETCH(QStringList, logsLeft);
    QFETCH(QStringList, tempLeft);

    QTemporaryDir home;
    for (const QString &n : logs)
        touch(home.filePath(QStringLiteral("logs/") + n));
    for (const QString &n : temp)
        touch(home.filePath(QStringLiteral("temp/") + n));
    // A folder among the logs is not a log file.
    QDir().mkpath(home.filePath(QStringLiteral("logs/zz_archive")));

    // The archive folder already exists at this point. Its name sorts after the log names, so if
    // it were counted it would take one of the seven places.
    const int deleted = Housekeeping::cleanOldFiles(home.path());

    QCOMPARE(filesIn(home.filePath(QStringLiteral("logs"))), sortedIgnoringCase(logsLeft));
    QCOMPARE(filesIn(home.filePath(QStringLiteral("temp"))), sortedIgnoringCase(tempLeft));
    // For the barcode row this is 10 + 8 - 7 - 6 = 5.
    QCOMPARE(deleted, logs.size() + temp.size() - logsLeft.size() - tempLeft.size());
    QVERIFY(QFileInfo(home.filePath(QStringLiteral("logs/zz_archive"))).isDir());
}

// On a fresh home the clean-up reports 0 and must not create the logs folder as a side effect.
void TestHousekeeping::cleanOldFilesWithoutFolders()
{
    QTemporaryDir home;
    QCOMPARE(Housekeeping::cleanOldFiles(home.path()), 0);
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("logs"))));
}

void TestHousekeeping::convertLogo_data()
{
    QTest::addColumn<QByteArray>("download");
    QTest::addColumn<bool>("converts");

    // The download has no extension: the format must come from the bytes.
    QTest::newRow("jpeg") << pictureBytes("JPG") << true;
    QTest::newRow("png") << pictureBytes("PNG") << true;
    QTest::newRow("bmp") << pictureBytes("BMP") << true;
    QTest::newRow("html error page") << QByteArray("<html><body>404</body></html>") << false;
    // Forty bytes still hold the PNG signature and the header chunk (8 + 25 bytes), so the format
    // is recognised while the pixels are missing. Recognising the format is therefore not enough
    // to count as converted.
    QTest::newRow("truncated png") << pictureBytes("PNG").left(40) << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestHousekeeping::convertLogo()
{
    QFETCH(QByteArray, download);
    QFETCH(bool, converts);

    QTemporaryDir home;
    const QString downloaded = home.filePath(QStringLiteral("assets/C0FFEE_logo"));
    touch(downloaded, download);
    // The logo of an earlier login: replaced by a good download, but never shown in
    // place of one that failed.
    QImage(8, 8, QImage::Format_RGB32).save(downloaded + QStringLiteral(".png"), "PNG");

    const QString shown = Housekeeping::convertLogo(downloaded, home.path());

    // On success the download is gone and the PNG lies beside its old name. Loading with the
    // format named rules out a JPEG or BMP that was merely renamed, and the size of 24 x 16 shows
    // that the earlier 8 x 8 logo was overwritten.
    if (converts) {
        QCOMPARE(shown, downloaded + QStringLiteral(".png"));
        QVERIFY(!QFileInfo::exists(downloaded));
        QImage image;
        QVERIFY(image.load(shown, "PNG"));
        QCOMPARE(image.size(), QSize(24, 16));
    } else {
        // The home held no default logo before the call, so convertLogo() must also have put it
        // there. The failed download stays byte for byte as it was.
        QCOMPARE(shown, home.filePath(QStringLiteral("assets/default_logo.png")));
        QFile kept(downloaded);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), download);
        QVERIFY(!QImage(shown).isNull());
    }
}

void TestHousekeeping::defaultLogoIsRestoredButNeverReplaced()
{
    QTemporaryDir home;
    // Neither the logo nor its assets folder exists yet; the call has to make both.
    const QString path = Housekeeping::defaultLogo(home.path());
    QCOMPARE(path, home.filePath(QStringLiteral("assets/default_logo.png")));
    QVERIFY(!QImage(path).isNull());
    // Replaceable by a later version of the program.
    QVERIFY(QFileInfo(path).isWritable());

    // Second half: a picture of the shop's own under the default name. The comparison is by bytes,
    // so even rewriting it as an equal-looking image would fail.
    const QByteArray own = pictureBytes("PNG");
    QFile::remove(path);
    touch(path, own);
    Housekeeping::defaultLogo(home.path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), own);
}

QTEST_MAIN(TestHousekeeping)
#include "tst_housekeeping.moc"
