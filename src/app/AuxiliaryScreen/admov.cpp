#include "AuxiliaryScreen/admov.h"
#include "clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QtDebug>

namespace {

constexpr int kPollMs = 3000;

// The module's entry, loaded once and kept for the rest of the run (its players may live
// as long); null when it cannot be loaded, with the reason in `why`.
MakeAdvertVideoPlayer videoModule(QString *why)
{
    static QString error;
    static const MakeAdvertVideoPlayer entry = [] {
        QStringList tried;
        for (const QString &file : admov::moduleCandidates()) {
            auto *lib = new QLibrary(file);
            if (lib->load()) {
                if (auto f = reinterpret_cast<MakeAdvertVideoPlayer>(
                        lib->resolve(CASHIER_ADVERT_VIDEO_ENTRY)))
                    return f;
            }
            tried << lib->errorString();
            delete lib;
        }
        error = tried.join(QStringLiteral("; "));
        return MakeAdvertVideoPlayer(nullptr);
    }();
    if (why)
        *why = error;
    return entry;
}

} // namespace

QStringList admov::moduleCandidates()
{
    const QString name = QStringLiteral("libcashier_advertvideo.so");
    QStringList files;
    if (QCoreApplication::instance())
        files << QDir(QCoreApplication::applicationDirPath()).filePath(name);
#ifdef CASHIER_ADVERT_VIDEO_MODULE
    files << QStringLiteral(CASHIER_ADVERT_VIDEO_MODULE);
#endif
    files.removeDuplicates();
    return files;
}

admov::admov(QWidget *parent, const QString &path) : QWidget(parent), m_path(path)
{
    Q_ASSERT(parent);
    setObjectName(QStringLiteral("admov"));
    if (parent)
        resize(parent->width(), parent->height());
    initPlayer();
    pollTimer = new ClockTimer(this);
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    connect(pollTimer, &ClockTimer::timeout, this, &admov::slot_timeout);
    pollTimer->start(kPollMs);
}

admov::~admov()
{
    // The sound stops with the advert, not when the event loop gets round to it.
    if (player)
        player->stop();
}

void admov::initPlayer()
{
    QString why;
    if (MakeAdvertVideoPlayer make = videoModule(&why))
        player.reset(make(this, m_path));
    else
        qDebug().noquote() << "广告视频无法播放：" << m_path << why;
}

void admov::play()
{
    if (player)
        player->play();
}

int admov::playState() const
{
    return player ? player->playState() : 1;
}

void admov::slot_timeout()
{
    const int state = playState();
    qDebug().noquote() << "Advertisiment Movie State:" << state;
    if (state == 1)
        play();
}
