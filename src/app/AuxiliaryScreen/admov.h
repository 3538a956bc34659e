#pragma once

// The video advert of the customer display: one file played stretched over the view,
// without controls, and started again from its beginning after each end.
//
// The player itself lives in a module of its own (admov_module.cpp, built as
// libcashier_advertvideo.so), loaded when the first video advert is made: the media
// libraries cost every start of the till, and most shops show pictures.

#include <QWidget>

#include <memory>

class ClockTimer;

// What the module makes for an advert: the media player and its picture, both children
// of the advert, the picture its only child widget.
class AdvertVideoPlayer
{
public:
    virtual ~AdvertVideoPlayer() = default;
    // Sets the media again (a file put in place later is found too) and plays it.
    virtual void play() = 0;
    virtual void stop() = 0;
    // 1 stopped (also after the end of the file, or when it could not be played),
    // 2 paused, 3 playing.
    virtual int playState() const = 0;
};

// The module's one entry point, resolved by name.
using MakeAdvertVideoPlayer = AdvertVideoPlayer *(*)(QWidget *advert, const QString &path);
#define CASHIER_ADVERT_VIDEO_ENTRY "cashierMakeAdvertVideoPlayer"

class admov : public QWidget
{
    Q_OBJECT

public:
    // Takes the size of `parent` (which must be given) and starts playing at once.
    admov(QWidget *parent, const QString &path);
    ~admov() override;

    const QString &path() const { return m_path; }
    // The player's state in the numbers the advert was written for: 1 stopped (also after
    // the end of the file, or when it could not be played, or without the video module),
    // 2 paused, 3 playing.
    int playState() const;

    // The video module's file as it is looked for: beside the program, then where the
    // build put it.
    static QStringList moduleCandidates();

public slots:
    // The play-state poll: a stopped video starts again from its beginning.
    void slot_timeout();

private:
    void initPlayer();
    void play();

    QString m_path;
    std::unique_ptr<AdvertVideoPlayer> player;
    ClockTimer *pollTimer = nullptr;
};
