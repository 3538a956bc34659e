/*
 * Shows a welcome panel and, when its timer runs out, lays an advert over it. The constructor
 * builds the panel and starts adTimer; slot_playAD stops the timer, sets isPlayingAD and calls
 * startAD. That goes through stopAD first, so the form holds at most one advert at a time. startAD
 * and stopAD themselves touch neither the flags nor the timer, so code that calls them directly
 * has to keep those in step.
 */
#include "AuxiliaryScreen/otherscreenform.h"

#include "AuxiliaryScreen/admov.h"
#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/advert.h"
#include "AuxiliaryScreen/saleinfo.h"

#include "AppProperty.h"
#include "Session.h"
#include "UserLoginInfo.h"
#include "clock.h"
#include "os/IdleSync.h"
#include "os/ScreenInfo.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtDebug>

namespace {

// `picture` stretched over `size` and cut to the circle inside it.
QPixmap circular(const QPixmap &picture, const QSize &size)
{
    QPixmap out(size);
    // A new pixmap's content is undefined; the fill makes the corners outside the circle
    // see-through.
    out.fill(Qt::transparent);
    // A picture that failed to load comes back as a fully transparent one of the asked size.
    if (picture.isNull())
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
    painter.setClipPath(circle);
    painter.drawPixmap(out.rect(), picture);
    return out;
}

} // namespace

OtherScreenForm::OtherScreenForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OtherScreenForm"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Shown beside the sale screen, never in front of its keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("#OtherScreenForm{background:#eeeeee;}"));
    setWindowTitle(AppProperty::AppTitle);
    IdleSync::keep(this);

    const QRect screen = ScreenInfo::availableGeometry(1);
    // Has to come before the panel is placed, which uses width() and height(). The size is taken
    // once, so a later change of the screen isn't followed.
    setFixedSize(screen.width(), screen.height());

    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    // The welcome's sheet stays on the welcome: the bill view and its overlays, children
    // of this window too, have widgets of the same names.
    panel->setStyleSheet(
        QStringLiteral("#panel{background:#eeeeee;}"
                       "#shopName{font-family:\"微软雅黑\",\"宋体\";font-size:20px;"
                       "color:rgba(0,0,0,0.6);}"
                       "#constWidget01{background-image:"
                       "url(:/images/resource/images/free/auxLOGO.png);"
                       "background-repeat:no-repeat;background-position:center;}"
                       "#constLabel01,#constLabel02{font-family:\"微软雅黑\",\"宋体\";}"));
    panel->setMinimumSize(600, 400);
    panel->setMaximumSize(600, 400);
    // Centres the panel: a window of 1920 by 1080 puts it at 660, 340.
    panel->move((width() - 600) / 2, (height() - 400) / 2);

    LOGO = new QLabel(panel);
    LOGO->setObjectName(QStringLiteral("LOGO"));
    // The children are placed by hand about the panel's middle, x = 300: here 250 + 100 / 2.
    LOGO->setGeometry(250, 20, 100, 100);
    shopName = new QLabel(QStringLiteral("店铺名"), panel);
    shopName->setObjectName(QStringLiteral("shopName"));
    shopName->setGeometry(100, 120, 400, 40);
    auto *welcome = new QLabel(panel);
    welcome->setObjectName(QStringLiteral("constLabel02"));
    welcome->setGeometry(0, 160, 600, 80);
    welcome->setTextFormat(Qt::RichText);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setText(QStringLiteral("<span style=\"font-size:45pt;color:rgba(255,127,95,0.9);\">"
                                    "欢迎您的光临!</span>"));
    auto *mark = new QWidget(panel);
    mark->setObjectName(QStringLiteral("constWidget01"));
    mark->setAttribute(Qt::WA_StyledBackground, true);
    mark->setGeometry(250, 300, 100, 50);
    auto *support = new QLabel(panel);
    support->setObjectName(QStringLiteral("constLabel01"));
    support->setGeometry(210, 360, 181, 20);
    support->setTextFormat(Qt::RichText);
    support->setAlignment(Qt::AlignCenter);
    support->setText(QStringLiteral("<span style=\"font-size:16px;color:rgba(0,0,0,0.5);\">"
                                    "技术支持 栎舟收银台</span>"));

    // Replaces the placeholder name. The login is read only while the form is built, so a later
    // change of it doesn't reach the name or the logo.
    shopName->setText(Session::current().login().ContactName);
    shopName->setAlignment(Qt::AlignCenter);

    const QString logo = logoPath();
    if (QFileInfo::exists(logo)) {
        qDebug().noquote() << "logo   " << logo;
        // A style sheet's corner radius does not clip its picture: the circle is cut here.
        LOGO->setStyleSheet(QStringLiteral("border-radius:50px;"));
        LOGO->setPixmap(circular(QPixmap(logo), LOGO->size()));
    } else {
        qDebug().noquote() << "logo pic no exist";
        LOGO->setStyleSheet(
            QStringLiteral("border-image: url(:/images/resource/images/default.png)"));
    }

    adTimer = new ClockTimer(this);
    adTimer->setObjectName(QStringLiteral("adTimer"));
    connect(adTimer, &ClockTimer::timeout, this, &OtherScreenForm::slot_playAD);
    // The 10 s run from construction, not from the moment the form is shown.
    adTimer->start(10000);
}

OtherScreenForm::~OtherScreenForm()
{
    // The advert is a child and would go with the form anyway; here it goes while the form's own
    // members still exist.
    stopAD();
}

QString OtherScreenForm::logoPath()
{
    // A ContactId of 42 gives HomeDir/assets/42_logo.png.
    return AppProperty::HomeDir + QStringLiteral("/assets/") +
           Session::current().login().ContactId + QStringLiteral("_logo.png");
}

void OtherScreenForm::slot_playAD()
{
    qDebug().noquote() << "欢迎界面，时钟槽进入";
    // The welcome's time counts once: a further time-out would replace the running advert with a
    // new one.
    adTimer->stop();
    isPlayingAD = true;
    startAD();
}

void OtherScreenForm::startAD()
{
    stopAD();
    QWidget *advert = Advert::make(this);
    // make returns one of the two kinds, so one pointer is set and the other stays empty after
    // stopAD.
    if (auto *pictures = qobject_cast<adpic *>(advert))
        picAD = pictures;
    else
        movAD = qobject_cast<admov *>(advert);
    advert->move(0, 0);
    // A child created after its parent was shown stays hidden until it is shown itself.
    advert->show();
    // Over the welcome, under a bill view that is in.
    for (SaleInfo *view : findChildren<SaleInfo *>(QString(), Qt::FindDirectChildrenOnly))
        view->raise();
}

// Deleting through an empty QPointer does nothing, so a call before the first advert, or a second
// one in a row, changes nothing.
void OtherScreenForm::stopAD()
{
    // The kind is the advert's own: the source may have changed since it was made.
    delete picAD.data();
    picAD.clear();
    delete movAD.data();
    movAD.clear();
}
