/*
 * Fills a payment card with a greeting, the figures and either a code picture or a loading
 * animation. The constructor builds the card and runs init, which can run again for another
 * payment, while codePath changes only the picture. Both ways to a picture end in showPicture,
 * which also disposes of the animation.
 */
#include "AuxiliaryScreen/code2d.h"

#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QtDebug>

Code2D::Code2D(QWidget *parent, const QString &path, int payKind, double count, Money amountDue,
               Money discount)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Code2D"));
    card = PayCard::build(this, "code");
    init(path, payKind, count, amountDue, discount);
}

QString Code2D::greetingFor(int payKind)
{
    return payKind == 1 ? QStringLiteral("您好，请使用支付宝扫描")
                        : QStringLiteral("您好，请使用微信扫描");
}

void Code2D::init(const QString &path, int payKind, double count, Money amountDue, Money discount)
{
    qDebug().noquote() << "副屏二维码初始化" << payKind;
    card.greeting->setText(greetingFor(payKind));
    card.setFigures(amountDue, count, discount);
    if (path.isEmpty()) {
        // A second init without a path reuses the movie; after showPicture has deleted it the
        // QPointer is null and a new one is made.
        if (!loading) {
            loading = new QMovie(QStringLiteral(":/images/resource/images/loading2.gif"),
                                 QByteArray(), this);
            loading->setObjectName(QStringLiteral("loading"));
        }
        card.picture->setMovie(loading);
        card.picture->setAlignment(Qt::AlignCenter);
        loading->start();
        return;
    }
    showPicture(QPixmap(path));
}

void Code2D::codePath(const QString &path)
{
    const QPixmap picture(path);
    qDebug().noquote() << "二维码大小" << picture.size();
    showPicture(picture);
}

void Code2D::showPicture(const QPixmap &picture)
{
    if (loading) {
        loading->stop();
        card.picture->setMovie(nullptr);
        delete loading.data();
    }
    // A file that can't be read gives a null picture, which clears the label.
    card.picture->setPixmap(
        picture.isNull() ? QPixmap()
                         : picture.scaled(150, 150, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
