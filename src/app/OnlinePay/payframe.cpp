/*
 * Creates the nested widgets a payment window is drawn on: the backdrop on the window, the panel
 * on the backdrop, the title bar on the panel and the close button on the bar. build() has to run
 * before fitTo(), which hands the pointers stored there to the pop-up kit.
 */
#include "payframe.h"

#include "PopupKit.h"
#include "Theme.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QWidget>

void PayFrame::build(QWidget *window, QSize panel)
{
    mainForm = Popup::layer(window, "mainForm", QStringLiteral("rgba(71, 71, 71, 0.8)"));

    content_area = new QWidget(mainForm);
    content_area->setObjectName(QStringLiteral("content_area"));
    content_area->setAttribute(Qt::WA_StyledBackground, true);
    content_area->setFixedSize(panel);
    content_area->setStyleSheet(
        QStringLiteral("#content_area{background:#ffffff;border-radius:6px;}"));

    const QString barColour = Theme::current().bar;
    top_widget =
        Popup::titleBand(content_area, "top_widget", QRect(0, 0, panel.width(), 45), barColour, 6);
    // The button keeps 10 pixels to the panel's right edge: on a panel 500 wide it spans 459 to
    // 490.
    pb_close =
        Popup::closeButton(top_widget, "pb_close", QRect(panel.width() - 41, 7, 31, 31), barColour);
}

void PayFrame::fitTo(QWidget *window)
{
    Popup::cover(window, mainForm, content_area, QSize(1024, 768));
}

QMovie *payLoadingMovie(QObject *parent)
{
    return new QMovie(QStringLiteral(":/images/resource/images/loading2.gif"), QByteArray(),
                      parent);
}

void showPayPicture(QLabel *label, const QString &path)
{
    // A label draws its text over the border image, so old text is cleared first.
    label->setText(QString());
    label->setStyleSheet(path.isEmpty() ? QStringLiteral("background-color:#fff;")
                                        : QStringLiteral("border-image: url(") + path +
                                              QStringLiteral(");background-color:#fff;"));
}
