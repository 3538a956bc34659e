#pragma once

// The frame the online-payment windows share: a translucent backdrop over the whole
// opener ("mainForm"), a white panel centred on it ("content_area") with the edition's
// title bar ("top_widget") and its close button ("pb_close").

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
    QSize panel;

    // Builds the frame on `window` with a panel of `panel` size; the title bar spans the
    // panel's width.
    void build(QWidget *window, QSize panelSize);
    // The window and the backdrop take the opener's size; the panel is centred (integer
    // division drops the fraction).
    void fitTo(QWidget *window, const QWidget *opener);
};

// The busy animation the windows run over their picture.
QMovie *payLoadingMovie(QObject *parent);
// A label showing a picture file as its whole face, on white; an empty path shows white.
void showPayPicture(QLabel *label, const QString &path);
