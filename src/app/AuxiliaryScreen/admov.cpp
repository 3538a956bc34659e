#include "AuxiliaryScreen/admov.h"

#include <QMediaContent>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>
#include <QtDebug>

namespace {

constexpr int kPollMs = 3000;

} // namespace

admov::admov(QWidget *parent, const QString &path) : QWidget(parent), m_path(path)
{
    Q_ASSERT(parent);
    setObjectName(QStringLiteral("admov"));
    if (parent)
        resize(parent->width(), parent->height());
    initPlayer();
    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    connect(pollTimer, &QTimer::timeout, this, &admov::slot_timeout);
    pollTimer->start(kPollMs);
}

admov::~admov()
{
    // The sound stops with the advert, not when the event loop gets round to it.
    player->stop();
}

void admov::initPlayer()
{
    videoWidget = new QVideoWidget(this);
    videoWidget->setObjectName(QStringLiteral("player"));
    videoWidget->resize(size());
    videoWidget->setAspectRatioMode(Qt::IgnoreAspectRatio);
    videoWidget->setStyleSheet(QStringLiteral("background:#000000;"));
    player = new QMediaPlayer(this, QMediaPlayer::VideoSurface);
    player->setObjectName(QStringLiteral("mediaPlayer"));
    player->setVideoOutput(videoWidget);
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
            [this](QMediaPlayer::Error) {
                qDebug().noquote() << "广告视频无法播放：" << m_path << player->errorString();
            });
    play();
    videoWidget->show();
}

void admov::play()
{
    // The media is set again each time, so a file put in place later is found too.
    player->setMedia(QMediaContent());
    player->setMedia(QUrl::fromLocalFile(m_path));
    player->play();
}

int admov::playStateOf(QMediaPlayer::State state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return 3;
    case QMediaPlayer::PausedState:
        return 2;
    case QMediaPlayer::StoppedState:
    default:
        return 1;
    }
}

int admov::playState() const
{
    return playStateOf(player->state());
}

void admov::slot_timeout()
{
    const int state = playState();
    qDebug().noquote() << "Advertisiment Movie State:" << state;
    if (state == 1)
        play();
}
