// The video advert's player, built as a module of its own so that the till loads the
// media libraries only when a video advert is shown (see admov.h).

#include "AuxiliaryScreen/admov.h"

#include <QMediaContent>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#include <QtDebug>

namespace {

// Plays one video file stretched over the advert widget and reports its state as the numbers admov
// polls. Construction starts playback; after an end or a failure the state reads 1, and admov's
// next poll calls play() again.
class Player final : public AdvertVideoPlayer
{
public:
    Player(QWidget *advert, const QString &path) : m_path(path)
    {
        m_view = new QVideoWidget(advert);
        m_view->setObjectName(QStringLiteral("player"));
        m_view->resize(advert->size());
        m_view->setAspectRatioMode(Qt::IgnoreAspectRatio);
        m_view->setStyleSheet(QStringLiteral("background:#000000;"));
        m_player = new QMediaPlayer(advert, QMediaPlayer::VideoSurface);
        m_player->setObjectName(QStringLiteral("mediaPlayer"));
        m_player->setVideoOutput(m_view);
        QMediaPlayer *player = m_player;
        // Captures copies, not this: admov's unique_ptr destroys this object before QWidget
        // deletes the child media player. Connected ahead of play() so that a failure of the first
        // start is logged too.
        QObject::connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), advert,
                         [player, path](QMediaPlayer::Error) {
                             qDebug().noquote()
                                 << "广告视频无法播放：" << path << player->errorString();
                         });
        play();
        m_view->show();
    }

    void play() override
    {
        // Clearing the media first makes the player drop the old source, so the same path is
        // opened afresh.
        m_player->setMedia(QMediaContent());
        m_player->setMedia(QUrl::fromLocalFile(m_path));
        m_player->play();
    }

    void stop() override { m_player->stop(); }

    int playState() const override
    {
        switch (m_player->state()) {
        case QMediaPlayer::PlayingState:
            return 3;
        case QMediaPlayer::PausedState:
            return 2;
        case QMediaPlayer::StoppedState:
        default:
            return 1;
        }
    }

private:
    QString m_path;
    // Children of the advert: they go with it.
    QMediaPlayer *m_player = nullptr;
    QVideoWidget *m_view = nullptr;
};

} // namespace

// C linkage keeps the name unmangled; it must match CASHIER_ADVERT_VIDEO_ENTRY, which QLibrary
// resolves. The caller owns the result.
extern "C" Q_DECL_EXPORT AdvertVideoPlayer *cashierMakeAdvertVideoPlayer(QWidget *advert,
                                                                         const QString &path)
{
    return new Player(advert, path);
}
