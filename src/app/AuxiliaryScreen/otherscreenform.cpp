#include "AuxiliaryScreen/otherscreenform.h"

#include "AuxiliaryScreen/advert.h"

#include "TamberlyAlert.h"

#include <QTimer>
#include <QVBoxLayout>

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
    QWidget *advert = Advert::make(this);
    advert->move(0, 0);
    advert->lower(); // under a bill view that is open
    advert->show();
    m_advert = advert;
    isPlayingAD = true;
}

void OtherScreenForm::stopAD()
{
    delete m_advert.data();
}
