#pragma once

// The picture advert of the customer display: every 5 seconds a picture of one folder,
// drawn at random, fitted to the view and brought in by a slide from a side, a fade or a
// squeeze through a line. The settings page runs a small one as its preview.

#include <QCache>
#include <QFileInfoList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class ClockTimer;

// Where a picture of `picture` size sits in a view of `view` size: as large as fits,
// keeping its shape (small pictures grow too), centred. An empty rectangle for an empty
// picture or view.
QRect fitPicture(const QSize &picture, const QSize &view);

// Where a stage of `stage` size starts a slide that comes from `side` (0 above, 1 below,
// 2 left, 3 right): just outside the view, so that it shows from the first frame.
QRect slideStart(int side, const QSize &stage);

// The pictures of `folder` the advert shows (jpg, png, bmp in any case), sorted by name;
// empty when the folder is missing.
QFileInfoList advertPictures(const QString &folder);

class adpic : public QWidget
{
    Q_OBJECT

public:
    // Takes the size of `parent` (which must be given) and shows the first picture at once.
    adpic(QWidget *parent, const QString &folder);
    ~adpic() override;

    // The transitions, each making the picture label for `path` in the current stage.
    // `side` of the slide: 0 above, 1 below, 2 left, 3 right; -1 draws one.
    void animation01(const QString &path, int side = -1);
    void animation02(const QString &path);
    void animation03(const QString &path);
    // Loads the picture into `label` and gives the label its fitted place in the view.
    // Each picture is read and scaled to its place once; it is kept for the next time it
    // comes round.
    void fitPicture(QLabel *label, const QString &path);
    // Reads the folder's pictures, shows the first and starts the 5-second clock.
    void loadPictures(const QString &folder);

    const QFileInfoList &pictures() const { return picList; }

public slots:
    // The next picture.
    void slot_start();
    // One step of the fade.
    void slot_Opacity();

private:
    void buildForm();
    void newPicLabel();

    QWidget *BG = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
    QFileInfoList picList;
    ClockTimer *showTimer = nullptr;
    QPointer<QWidget> stage;
    QPointer<QLabel> picLabel;
    // The pictures at their fitted size and place, by file (path, time and size): the
    // view's size is fixed for the advert's life.
    struct Fitted
    {
        QPixmap picture;
        QRect place;
    };
    QCache<QString, Fitted> fitted;
    QPointer<QPropertyAnimation> slideAnimation;
    QPointer<QGraphicsOpacityEffect> opacityEffect;
    QPointer<ClockTimer> opacityTimer;
    int opacityStep = 0;
    QPointer<QPropertyAnimation> squeezeAnimation;
};
