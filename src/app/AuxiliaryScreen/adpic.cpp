#include "AuxiliaryScreen/adpic.h"

#include "clock.h"
#include "os/IdleSync.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QtDebug>

#include <cstdlib>
#include <ctime>

namespace {

constexpr int kShowMs = 5000;
constexpr int kTransitionMs = 2000;
constexpr int kFadeStepMs = 200;
constexpr int kFadeSteps = 10;
// The backdrop: 80 % black over the display's grey.
constexpr QRgb kBackdrop = 0x303030;
// The squeeze redraws the whole picture, scaled anew, for each frame it shows: it shows
// one at most every 33 ms (30 a second), the slide and the fade as the animations come.
constexpr int kSqueezeFrameMs = 33;
// The fitted pictures kept, in KiB: seven 1024 × 576 pictures (the presets on a 1024 × 768
// display take four); beyond it the least recently shown are read again when they come.
constexpr int kFittedCacheKiB = 16 * 1024;

// The picture label. Its picture is held at the fitted size; while the squeeze narrows
// the label the painter draws it into the narrower rectangle, where a label with scaled
// contents would make a new smoothly scaled copy of the picture for every frame.
class PictureLabel : public QLabel
{
public:
    explicit PictureLabel(QWidget *parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QPixmap picture = pixmap(Qt::ReturnByValue);
        if (picture.isNull())
            return;
        // At rest the rectangle is the picture's size: drawn as it is. The narrowed frames
        // of the squeeze, two seconds in motion, are drawn without smoothing, which costs a
        // good deal less for each of them.
        painter.drawPixmap(contentsRect(), picture);
    }
};

// An animation that sets its property at most once every `frameMs` of its time, and always
// at its end: a frame the eye would hardly tell from the one before is not drawn.
class SparseAnimation : public QPropertyAnimation
{
public:
    SparseAnimation(QObject *target, const QByteArray &property, int frameMs, QObject *parent)
        : QPropertyAnimation(target, property, parent), m_frameMs(frameMs)
    {
    }

protected:
    void updateCurrentValue(const QVariant &value) override
    {
        const int now = currentTime();
        if (m_setAt >= 0 && now >= m_setAt && now - m_setAt < m_frameMs && now < duration())
            return;
        m_setAt = now;
        QPropertyAnimation::updateCurrentValue(value);
    }

private:
    int m_frameMs;
    int m_setAt = -1;
};

// The stage the picture sits on, in the backdrop's colour and opaque: a slide then moves
// what is drawn already and paints only the strip that comes into view, instead of
// drawing the whole display again for each frame.
class Stage : public QWidget
{
public:
    explicit Stage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("stage"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(kBackdrop));
    }
};

} // namespace

QRect fitPicture(const QSize &picture, const QSize &view)
{
    const qint64 pw = picture.width();
    const qint64 ph = picture.height();
    const qint64 w = view.width();
    const qint64 h = view.height();
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0)
        return QRect();
    // Whole numbers throughout, so that a length is the exact quotient cut to a pixel.
    qint64 fw, fh;
    if (pw * h >= ph * w) { // as wide as the view or wider in shape: the width meets it
        fw = w;
        fh = ph * w / pw;
    } else {
        fw = pw * h / ph;
        fh = h;
    }
    return QRect(int((w - fw) / 2), int((h - fh) / 2), int(fw), int(fh));
}

QRect slideStart(int side, const QSize &stage)
{
    const int w = stage.width();
    const int h = stage.height();
    switch (side) {
    case 0:
        return QRect(0, -h, w, h);
    case 1:
        return QRect(0, h, w, h);
    case 2:
        return QRect(-w, 0, w, h);
    default:
        return QRect(w, 0, w, h);
    }
}

QFileInfoList advertPictures(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")});
    return dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

adpic::adpic(QWidget *parent, const QString &folder) : QWidget(parent), fitted(kFittedCacheKiB)
{
    Q_ASSERT(parent);
    buildForm();
    std::srand(unsigned(std::time(nullptr)));
    viewWidth = parent ? parent->width() : 0;
    viewHeight = parent ? parent->height() : 0;
    setFixedSize(viewWidth, viewHeight);
    BG->setFixedSize(viewWidth, viewHeight);
    loadPictures(folder);
}

adpic::~adpic() = default;

void adpic::buildForm()
{
    setObjectName(QStringLiteral("adpic"));
    setWindowTitle(QStringLiteral("Form"));
    // A background that the host's style sheet gives every widget below it (the preview
    // box's grey) must not cover the backdrop and the picture.
    setStyleSheet(QStringLiteral("#stage{background:transparent;}"
                                 "#picLabel{background:transparent;border:none;}"));
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("gridLayoutWidget"));
    auto *bglayout = new QGridLayout(container);
    bglayout->setObjectName(QStringLiteral("bglayout"));
    bglayout->setContentsMargins(0, 0, 0, 0);
    BG = new QWidget(container);
    BG->setObjectName(QStringLiteral("BG"));
    BG->setAttribute(Qt::WA_StyledBackground);
    // Only the backdrop: the stage and the picture over it stay clear. It is opaque (the
    // dark of 80 % black over the display's grey), so that nothing of the welcome shows
    // through the margins of a picture or while a picture fades in.
    BG->setStyleSheet(QStringLiteral("#BG{background:%1;}").arg(QColor(kBackdrop).name()));
    // The backdrop covers all of the advert, which therefore counts as opaque: what lies
    // under it (the welcome panel) is not drawn again for each frame of a transition.
    setAttribute(Qt::WA_OpaquePaintEvent);
    bglayout->addWidget(BG, 0, 0);
}

void adpic::loadPictures(const QString &folder)
{
    picList = advertPictures(folder);
    if (picList.isEmpty())
        qDebug().noquote() << "广告图片文件夹没有图片：" << folder;
    slot_start();
    showTimer = new ClockTimer(this);
    showTimer->setObjectName(QStringLiteral("showTimer"));
    connect(showTimer, &ClockTimer::timeout, this, &adpic::slot_start);
    showTimer->start(kShowMs);
}

void adpic::slot_start()
{
    // The transitions of the last picture end with it.
    delete slideAnimation.data();
    delete squeezeAnimation.data();
    delete opacityTimer.data();
    delete picLabel.data();
    delete stage.data();
    // A folder without pictures shows the dark backdrop; the next tick looks again at
    // the same list, which a new advert reads afresh.
    if (picList.isEmpty())
        return;
    const int transition = std::rand() % 3;
    const int picture = std::rand() % picList.size();
    const QString path = picList.at(picture).filePath();
    stage = new Stage(BG);
    stage->setGeometry(0, 0, BG->width(), BG->height());
    switch (transition) {
    case 0:
        animation01(path);
        break;
    case 1:
        animation02(path);
        break;
    default:
        animation03(path);
        break;
    }
}

void adpic::newPicLabel()
{
    delete picLabel.data();
    if (!stage)
        stage = new Stage(BG);
    // Where the last slide left it is of no concern to the next transition.
    stage->setGeometry(0, 0, BG->width(), BG->height());
    picLabel = new PictureLabel(stage);
    picLabel->setObjectName(QStringLiteral("picLabel"));
    picLabel->show();
}

void adpic::fitPicture(QLabel *label, const QString &path)
{
    const QSize view(viewWidth, viewHeight);
    // A picture replaced under the same name is read again.
    const QFileInfo file(path);
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(path, QString::number(file.lastModified().toMSecsSinceEpoch()),
                                 QString::number(file.size()));
    if (const Fitted *kept = fitted.object(key)) {
        label->setPixmap(kept->picture);
        label->setScaledContents(true);
        label->setGeometry(kept->place);
        return;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A large photo is decoded straight at the size it is shown: this runs on the
    // slideshow's clock, and a full-size decode of a camera picture would hold it up.
    const QSize natural = reader.size();
    QRect place = natural.isValid() ? ::fitPicture(natural, view) : QRect();
    if (!place.isEmpty() && place.width() < natural.width())
        reader.setScaledSize(place.size());
    const QImage image = reader.read();
    if (image.isNull()) {
        // The dark backdrop shows until the next picture.
        qDebug().noquote() << "广告图片无法读取：" << path << reader.errorString();
        label->clear();
        label->setGeometry(0, 0, 0, 0);
        return;
    }
    if (place.isEmpty())
        place = ::fitPicture(image.size(), view);
    // Scaled once here; the squeeze then only narrows the label.
    auto *kept =
        new Fitted{QPixmap::fromImage(image.size() == place.size()
                                          ? image
                                          : image.scaled(place.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation)),
                   place};
    label->setPixmap(kept->picture);
    label->setScaledContents(true);
    label->setGeometry(place);
    const qint64 kib = qint64(place.width()) * place.height() * 4 / 1024;
    fitted.insert(key, kept, int(qMax<qint64>(1, kib)));
}

void adpic::animation01(const QString &path, int side)
{
    delete slideAnimation.data();
    newPicLabel();
    fitPicture(picLabel, path);
    const QRect end(0, 0, stage->width(), stage->height());
    if (side < 0 || side > 3)
        side = std::rand() % 4;
    slideAnimation = new QPropertyAnimation(stage, "geometry", this);
    slideAnimation->setObjectName(QStringLiteral("slideAnimation"));
    slideAnimation->setDuration(kTransitionMs);
    slideAnimation->setStartValue(slideStart(side, end.size()));
    slideAnimation->setEndValue(end);
    stage->setGeometry(slideStart(side, end.size()));
    IdleSync::holdWhile(this, slideAnimation);
    slideAnimation->start();
    stage->show();
}

void adpic::animation02(const QString &path)
{
    delete opacityTimer.data();
    newPicLabel();
    fitPicture(picLabel, path);
    opacityEffect = new QGraphicsOpacityEffect(picLabel);
    opacityEffect->setObjectName(QStringLiteral("opacityEffect"));
    opacityEffect->setOpacity(0);
    picLabel->setGraphicsEffect(opacityEffect);
    opacityStep = 0;
    stage->show();
    opacityTimer = new ClockTimer(this);
    opacityTimer->setObjectName(QStringLiteral("opacityTimer"));
    connect(opacityTimer, &ClockTimer::timeout, this, &adpic::slot_Opacity);
    opacityTimer->start(kFadeStepMs);
}

void adpic::slot_Opacity()
{
    if (!opacityEffect) {
        if (opacityTimer)
            opacityTimer->stop();
        return;
    }
    // Counted in whole steps: ten tenths added up would stop just short of 1.
    opacityStep = qMin(opacityStep + 1, kFadeSteps);
    opacityEffect->setOpacity(qreal(opacityStep) / kFadeSteps);
    if (opacityStep == kFadeSteps && opacityTimer)
        opacityTimer->stop();
}

void adpic::animation03(const QString &path)
{
    delete squeezeAnimation.data();
    newPicLabel();
    fitPicture(picLabel, path);
    const QRect fitted = picLabel->geometry();
    const int w = stage->width();
    const int h = stage->height();
    squeezeAnimation = new SparseAnimation(picLabel, "geometry", kSqueezeFrameMs, this);
    squeezeAnimation->setObjectName(QStringLiteral("squeezeAnimation"));
    squeezeAnimation->setDuration(kTransitionMs);
    squeezeAnimation->setKeyValueAt(0, fitted);
    squeezeAnimation->setKeyValueAt(0.5, QRect(w / 2, 0, 1, h));
    squeezeAnimation->setKeyValueAt(1, fitted);
    IdleSync::holdWhile(this, squeezeAnimation);
    squeezeAnimation->start();
    stage->show();
}
