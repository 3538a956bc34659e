#include "AuxiliaryScreen/adpic.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <QtDebug>

#include <cstdlib>
#include <ctime>

namespace {

constexpr int kShowMs = 5000;
constexpr int kTransitionMs = 2000;
constexpr int kFadeStepMs = 200;
constexpr int kFadeSteps = 10;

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

adpic::adpic(QWidget *parent, const QString &folder) : QWidget(parent)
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
    BG->setStyleSheet(QStringLiteral("#BG{background:#303030;}"));
    bglayout->addWidget(BG, 0, 0);
}

void adpic::loadPictures(const QString &folder)
{
    picList = advertPictures(folder);
    if (picList.isEmpty())
        qDebug().noquote() << "广告图片文件夹没有图片：" << folder;
    slot_start();
    showTimer = new QTimer(this);
    showTimer->setObjectName(QStringLiteral("showTimer"));
    connect(showTimer, &QTimer::timeout, this, &adpic::slot_start);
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
    stage = new QWidget(BG);
    stage->setObjectName(QStringLiteral("stage"));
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
    if (!stage) {
        stage = new QWidget(BG);
        stage->setObjectName(QStringLiteral("stage"));
    }
    // Where the last slide left it is of no concern to the next transition.
    stage->setGeometry(0, 0, BG->width(), BG->height());
    picLabel = new QLabel(stage);
    picLabel->setObjectName(QStringLiteral("picLabel"));
    picLabel->show();
}

void adpic::fitPicture(QLabel *label, const QString &path)
{
    const QSize view(viewWidth, viewHeight);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A large photo is decoded straight at the size it is shown: this runs on the
    // slideshow's clock, and a full-size decode of a camera picture would hold it up.
    const QSize natural = reader.size();
    QRect place = natural.isValid() ? ::fitPicture(natural, view) : QRect();
    if (!place.isEmpty() && place.width() < natural.width())
        reader.setScaledSize(place.size());
    image = reader.read();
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
    label->setPixmap(QPixmap::fromImage(
        image.size() == place.size()
            ? image
            : image.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    label->setScaledContents(true);
    label->setGeometry(place);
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
    opacityTimer = new QTimer(this);
    opacityTimer->setObjectName(QStringLiteral("opacityTimer"));
    connect(opacityTimer, &QTimer::timeout, this, &adpic::slot_Opacity);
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
    squeezeAnimation = new QPropertyAnimation(picLabel, "geometry", this);
    squeezeAnimation->setObjectName(QStringLiteral("squeezeAnimation"));
    squeezeAnimation->setDuration(kTransitionMs);
    squeezeAnimation->setKeyValueAt(0, fitted);
    squeezeAnimation->setKeyValueAt(0.5, QRect(w / 2, 0, 1, h));
    squeezeAnimation->setKeyValueAt(1, fitted);
    squeezeAnimation->start();
    stage->show();
}
