#include "AuxiliaryScreen/otherscreenform.h"

#include "AppProperty.h"
#include "TamberlyAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString firstPicture(const QString &folder)
{
    const QStringList pictures =
        QDir(folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")},
                               QDir::Files, QDir::Name);
    return pictures.isEmpty() ? QString() : QDir(folder).filePath(pictures.first());
}

} // namespace

OtherScreenForm::OtherScreenForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OtherScreenForm"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#OtherScreenForm{background:%1;}")
                      .arg(TamberlyDialog::editionColour().name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    adTimer = new QTimer(this);
    adTimer->setObjectName(QStringLiteral("adTimer"));
    adTimer->setSingleShot(true);
    connect(adTimer, &QTimer::timeout, this, &OtherScreenForm::startAD);
    // The adverts come up a moment after the display does.
    adTimer->start(1000);
}

void OtherScreenForm::startAD()
{
    stopAD();
    auto *advert = new QLabel(this);
    advert->setAlignment(Qt::AlignCenter);
    advert->setStyleSheet(QStringLiteral("color:#ffffff;font-size:48px;"));
    if (AppProperty::ADtype == 1) {
        advert->setObjectName(QStringLiteral("adpic"));
        const QPixmap picture(firstPicture(AppProperty::QStr_picURL));
        if (picture.isNull())
            advert->setText(QStringLiteral("欢迎光临"));
        else
            advert->setPixmap(
                picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        advert->setObjectName(QStringLiteral("admov"));
        const QFileInfo video(AppProperty::QStr_movURL);
        advert->setText(video.fileName().isEmpty() ? QStringLiteral("欢迎光临") : video.fileName());
    }
    layout()->addWidget(advert);
    advert->lower(); // under a bill view that is open
    advert->show();
    m_advert = advert;
    isPlayingAD = true;
}

void OtherScreenForm::stopAD()
{
    delete m_advert.data();
}
