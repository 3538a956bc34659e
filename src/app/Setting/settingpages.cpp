/*
 * Builds the white ground with a picture and a centred title that settings pages such as the
 * clear-data page share, and returns it so that the page can place its own labels on it.
 */
#include "Setting/settingpages.h"

#include <QLabel>

// The page owns the ground and the ground owns both labels, so the caller deletes nothing.
QWidget *settingsInfoGround(QWidget *page, const QRect &logo, const QString &picture,
                            const QString &title, const QRect &titleAt, int titlePx)
{
    auto *back = new QWidget(page);
    back->setObjectName(QStringLiteral("aboutWidget"));
    back->setGeometry(0, 0, 675, 350);
    back->setAttribute(Qt::WA_StyledBackground);
    back->setStyleSheet(QStringLiteral("#aboutWidget{background:#ffffff;}"));

    auto *picLabel = new QLabel(back);
    picLabel->setObjectName(QStringLiteral("lbllogo"));
    picLabel->setGeometry(logo);
    // A border image is stretched to fill the label, so the logo rectangle sets the picture's size
    // and proportions.
    picLabel->setStyleSheet(QStringLiteral("border-image:url(%1);").arg(picture));

    auto *titleLabel = new QLabel(title, back);
    titleLabel->setObjectName(QStringLiteral("lbl1"));
    titleLabel->setGeometry(titleAt);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size:%1px;font-family:\"微软雅黑\";color:rgb(100,100,100);")
            .arg(titlePx));
    return back;
}
