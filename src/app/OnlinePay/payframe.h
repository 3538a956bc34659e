#pragma once

// The frame the online-payment windows share, of the pop-up kit's parts: a translucent
// backdrop over the whole opener ("mainForm"), a white panel centred on it
// ("content_area", without a shadow) with the edition's title bar ("top_widget") and its
// close button ("pb_close"). The windows delete themselves when they are done; the frame
// is theirs alone and goes with them.

#include <QSize>
#include <QString>

class QLabel;
class QMovie;
class QObject;
class QPushButton;
class QWidget;

struct PayFrame
{
    QWidget *mainForm = nullptr;
    QWidget *content_area = nullptr;
    QWidget *top_widget = nullptr;
    QPushButton *pb_close = nullptr;

    // Builds the frame on `window` with a panel of `panel` size; the title bar spans the
    // panel's width.
    void build(QWidget *window, QSize panel);
    // The window and the backdrop take the opener's size (1024 x 768 without one); the
    // panel is centred (integer division drops the fraction).
    void fitTo(QWidget *window);
};

// The busy animation the windows run over their picture.
QMovie *payLoadingMovie(QObject *parent);
// A label showing a picture file as its whole face, on white; an empty path shows white.
void showPayPicture(QLabel *label, const QString &path);
