// The video advert of the customer display: a short film made here with GStreamer plays
// stretched over the view, ends and starts again from its beginning on the next poll; a
// missing file does no harm. Skipped, and says why, only where GStreamer itself or Qt's
// media service for it is not installed (scripts/deps.sh installs both).

#include "AuxiliaryScreen/admov.h"
#include "clock.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoWidget>
#include <QtTest>

#include <memory>

namespace {

// Generous for a loaded build machine: nothing here waits this long when things work.
constexpr int kPatience = 20000;

// Whether the picture of `w` reaches both its side edges: the test film is coloured bars
// in 4:3, so a view of another shape shows black at its sides unless it is stretched.
bool filledEdgeToEdge(QWidget *w)
{
    const QImage shot = w->grab().toImage();
    if (shot.width() < 10 || shot.height() < 10)
        return false;
    auto lit = [&shot](int x) {
        const QColor c = shot.pixelColor(x, shot.height() / 8);
        return qMax(c.red(), qMax(c.green(), c.blue())) > 60;
    };
    return lit(2) && lit(shot.width() - 3);
}

} // namespace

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
        QSKIP("GStreamer is not installed: gst-launch-1.0 (gstreamer1.0-tools) is missing; "
              "scripts/deps.sh installs it");
    if (QMediaPlayer::hasSupport(QStringLiteral("video/x-msvideo")) == QMultimedia::NotSupported)
        QSKIP("Qt's GStreamer media service or the AVI demuxer is not installed "
              "(libqt5multimedia5-plugins, gstreamer1.0-plugins-good); scripts/deps.sh "
              "installs them");
    // One second of coloured bars, 10 frames, in an AVI of JPEG pictures: the plugins of
    // gstreamer1.0-plugins-base and -good make and play it.
    film = dir.filePath(QStringLiteral("advert.avi"));
    QProcess make;
    make.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"),
                     QStringLiteral("num-buffers=10"), QStringLiteral("!"),
                     QStringLiteral("video/x-raw,width=160,height=120,framerate=10/1"),
                     QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
                     QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
                     QStringLiteral("location=") + film});
    QVERIFY2(make.waitForFinished(120000), "gst-launch-1.0 did not finish");
    if (make.exitCode() != 0) {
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
    // Nothing of the player's own: no child but the picture itself.
    QCOMPARE(ad->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    auto *player = ad->findChild<QMediaPlayer *>();
    QVERIFY(player);
    auto *poll = ad->findChild<ClockTimer *>(QStringLiteral("pollTimer"));
    QVERIFY(poll);
    QCOMPARE(poll->interval(), 3000);
    QVERIFY(poll->isActive());

    // Each end and each new start, as they happen.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> ends;
    QList<int> endStates;
    QList<qint64> starts;
    QList<qint64> startPositions;
    connect(player, &QMediaPlayer::mediaStatusChanged, ad, [&](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia) {
            ends << clock.elapsed();
            endStates << ad->playState();
        }
    });
    connect(player, &QMediaPlayer::stateChanged, ad, [&](QMediaPlayer::State s) {
        if (s == QMediaPlayer::PlayingState) {
            starts << clock.elapsed();
            startPositions << player->position();
        }
    });

    QTRY_COMPARE_WITH_TIMEOUT(ad->playState(), 3, kPatience);
    // The bars reach the view, stretched over all of it.
    QTRY_VERIFY_WITH_TIMEOUT(filledEdgeToEdge(view), kPatience);
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(display->grab().save(shots + QStringLiteral("/advert_video.png")));

    // The film ends: the player stops, which counts as state 1; the advert's own poll
    // plays it again from its beginning. The poll runs every 3 seconds, so it comes within
    // 3 seconds of the end: the test lets it come now, unless its time came already.
    QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), kPatience);
    QCOMPARE(endStates.first(), 1);
    QVERIFY(poll->isActive());
    QCOMPARE(poll->interval(), 3000);
    const auto restarted = [&] { return !starts.isEmpty() && starts.last() > ends.first(); };
    if (!restarted())
        QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QTRY_VERIFY_WITH_TIMEOUT(restarted(), kPatience);
    int restartAt = 0;
    while (starts.at(restartAt) <= ends.first())
        ++restartAt;
    QVERIFY(startPositions.at(restartAt) < 500);
    // And on to its end again.
    QTRY_VERIFY_WITH_TIMEOUT(ends.size() >= 2, kPatience);

    // Gone with its advert: no sound or picture left behind.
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
    QSignalSpy errors(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error));
    QTRY_VERIFY_WITH_TIMEOUT(player->error() != QMediaPlayer::NoError, kPatience);
    QCOMPARE(ad->playState(), 1);
    // The poll tries the file again, and again it fails quietly.
    auto *poll = ad->findChild<ClockTimer *>(QStringLiteral("pollTimer"));
    const int before = errors.count();
    clock.restart();
    QVERIFY(QMetaObject::invokeMethod(poll, "timeout"));
    QVERIFY(clock.elapsed() < 5000);
    QTRY_VERIFY_WITH_TIMEOUT(errors.count() > before, kPatience);
    QCOMPARE(ad->playState(), 1);
    QVERIFY(poll->isActive());
    delete ad;
}

QTEST_MAIN(TestAdVideo)
#include "tst_advideo.moc"
