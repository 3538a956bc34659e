#pragma once

// The video advert of the customer display: one file played stretched over the view,
// without controls, and started again from its beginning after each end.

#include <QMediaPlayer>
#include <QWidget>

class QTimer;
class QVideoWidget;

class admov : public QWidget
{
    Q_OBJECT

public:
    // Takes the size of `parent` (which must be given) and starts playing at once.
    admov(QWidget *parent, const QString &path);
    ~admov() override;

    const QString &path() const { return m_path; }
    // The player's state in the numbers the advert was written for: 1 stopped (also after
    // the end of the file, or when it could not be played), 2 paused, 3 playing.
    int playState() const;
    // The same number for a state of the player.
    static int playStateOf(QMediaPlayer::State state);

public slots:
    // The play-state poll: a stopped video starts again from its beginning.
    void slot_timeout();

private:
    void initPlayer();
    void play();

    QString m_path;
    QMediaPlayer *player = nullptr;
    QVideoWidget *videoWidget = nullptr;
    QTimer *pollTimer = nullptr;
};
