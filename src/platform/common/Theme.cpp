/*
 * Turns the edition flag into a set of colour and picture names, and builds the style text of a
 * pop-up's close button from them. The look is worked out anew at each call from the current shop
 * settings, so nothing is cached here. Reading a sheet and casting a shadow do not depend on the
 * edition.
 */
#include "Theme.h"

#include "AppProperty.h"
#include "StringUtil.h"
#include "settings/shopsettings.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QFile>
#include <QWidget>

Theme Theme::forEdition(bool chain)
{
    Theme t;
    t.primary = chain ? QStringLiteral("#3e4852") : QStringLiteral("#337cc9");
    t.band = chain ? QStringLiteral("#23c499") : QStringLiteral("#337cc9");
    t.bar = chain ? QStringLiteral("#23c499") : QStringLiteral("#0087ef");
    t.head = chain ? QStringLiteral("#3e4852") : QStringLiteral("#0087ef");
    // The two editions' crosses are the same picture under two names.
    t.closePicture = chain ? QStringLiteral("Cexit1.png") : QStringLiteral("popCloseNormal.png");
    t.closeHoverPicture =
        chain ? QStringLiteral("Cexit2.png") : QStringLiteral("popCloseTouch.png");
    return t;
}

Theme Theme::current()
{
    return forEdition(ShopSettings::current().isChain());
}

QString Theme::closeButtonSheet(const QString &background) const
{
    // The trailing space keeps the colour apart from the picture: "#337cc9" gives
    // "background:#337cc9 url(...)", and no background gives "background:url(...)".
    const QString ground = background.isEmpty() ? QString() : background + QLatin1Char(' ');
    // %1 stands in both rules, so the ground stays the same under the pointer.
    return QStringLiteral("QPushButton{border:none;background:%1"
                          "url(:/images/resource/images/%2) center no-repeat;}"
                          "QPushButton:hover{background:%1"
                          "url(:/images/resource/images/%3) center no-repeat;}")
        .arg(ground, closePicture, closeHoverPicture);
}

QString Theme::readStyleSheet(const QString &path, bool *ok)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened) {
        qWarning().noquote() << "style sheet missing:" << path;
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

void Theme::castPanelShadow(QWidget *panel)
{
    // The panel takes ownership of the effect and deletes one set earlier.
    panel->setGraphicsEffect(StringUtil::createQGDSE(8, QStringLiteral("#7d7d7d"), 8));
}
