// The video advert of the customer display: a short film made here with GStreamer plays
// stretched over the view, ends and starts again on the next poll; a missing file does
// no harm. Skipped, and says why, only where GStreamer itself is not installed.

#include "AuxiliaryScreen/admov.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoWidget>
#include <QtTest>

#include <memory>

class TestAdVideo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsStretchedAndStartsAgainAfterItsEnd();
    void missingFileNeitherCrashesNorBlocks();

private:
    QTemporaryDir dir;
    QString film;
    std::unique_ptr<QWidget> display;
};

void TestAdVideo::initTestCase()
{
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (gst.isEmpty())
        QSKIP("GStreamer is not installed (gst-launch-1.0 of gstreamer1.0-tools is missing)");
    if (QMediaPlayer::hasSupport(QStringLiteral("video/x-msvideo")) == QMultimedia::NotSupported)
        QSKIP("Qt's GStreamer media service is not installed (libqt5multimedia5-plugins)");
    // One second of test picture, 10 frames.
    film = dir.filePath(QStringLiteral("advert.avi"));
    QProcess make;
    make.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"),
                     QStringLiteral("num-buffers=10"), QStringLiteral("!"),
                     QStringLiteral("video/x-raw,width=160,height=120,framerate=10/1"),
                     QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
                     QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
                     QStringLiteral("location=") + film});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        const QByteArray why = make.readAllStandardError();
        QSKIP(qPrintable(QStringLiteral("GStreamer could not make the test film (plugins of "
                                        "gstreamer1.0-plugins-base/-good missing?): ") +
                         QString::fromLocal8Bit(why)));
    }
    QVERIFY(QFileInfo(film).size() > 0);
}

void TestAdVideo::init()
{
    display = std::make_unique<QWidget>();
    display->resize(640, 360);
    display->show();
}

void TestAdVideo::cleanup()
{
    display.reset();
}

void TestAdVideo::playsStretchedAndStartsAgainAfterItsEnd()
{
    auto *ad = new admov(display.get(), film);
    ad->show();
    QCOMPARE(ad->size(), QSize(640, 360));
    auto *view = ad->findChild<QVideoWidget *>();
    QVERIFY(view);
    QCOMPARE(view->size(), QSize(640, 360));
    QCOMPARE(view->aspectRatioMode(), Qt::IgnoreAspectRatio);
    auto *player = ad->findChild<QMediaPlayer *>();
    QVERIFY(player);
    auto *poll = ad->findChild<QTimer *>(QStringLiteral("pollTimer"));
    QVERIFY(poll);
    QCOMPARE(poll->interval(), 3000);
    QVERIFY(poll->isActive());

    QTRY_COMPARE_WITH_TIMEOUT(ad->playState(), 3, 10000);
    // While it plays, the poll leaves it alone.
    QSignalSpy states(player, &QMediaPlayer::stateChanged);
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QCOMPARE(ad->playState(), 3);
    QVERIFY(states.isEmpty());

    // The film ends: the player stops, which counts as state 1...
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    QCOMPARE(ad->playState(), 1);
    // ...and the next poll, at most 3 seconds on, plays it from its beginning.
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QTRY_COMPARE_WITH_TIMEOUT(ad->playState(), 3, 10000);
    QVERIFY(player->position() < 900);
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);

    // Gone with its advert: no sound left behind.
    QPointer<QMediaPlayer> gone = player;
    delete ad;
    QVERIFY(gone.isNull());
}

void TestAdVideo::missingFileNeitherCrashesNorBlocks()
{
    QElapsedTimer clock;
    clock.start();
    auto *ad = new admov(display.get(), dir.filePath(QStringLiteral("gone.mp4")));
    QVERIFY(clock.elapsed() < 5000);
    auto *player = ad->findChild<QMediaPlayer *>();
    QTRY_VERIFY_WITH_TIMEOUT(player->error() != QMediaPlayer::NoError, 10000);
    QCOMPARE(ad->playState(), 1);
    auto *poll = ad->findChild<QTimer *>(QStringLiteral("pollTimer"));
    clock.restart();
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QVERIFY(clock.elapsed() < 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player->error() != QMediaPlayer::NoError, 10000);
    QVERIFY(poll->isActive());
    delete ad;
}

QTEST_MAIN(TestAdVideo)
#include "tst_advideo.moc"
