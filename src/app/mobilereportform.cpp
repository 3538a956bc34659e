/*
 * Builds a purely visual page about the phone app, with a picture, two lines of text and a
 * download image. There is nothing to click, so unlike the sibling pages it connects no slots.
 */
#include "mobilereportform.h"

#include <QLabel>

MobileReportForm::MobileReportForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
}

void MobileReportForm::buildForm()
{
    setObjectName(QStringLiteral("MobileReportForm"));
    resize(680, 360);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    setFont(f);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(50, 70, 180, 180);
    label->setStyleSheet(
        QStringLiteral("background: url(:/images/resource/images/nw_ydsx_pic.png) no-repeat;"));

    label_2 =
        new QLabel(QStringLiteral("手机端栎舟助手\n随时查询报表，店铺经营状态一手掌控！"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(260, 70, 400, 50);
    label_2->setStyleSheet(QStringLiteral("font-size:14px;color:#8399ca;"));

    // This label has no text; its image is only a style sheet background and gives the label no
    // size, so the 120 by 120 geometry decides how much of it is seen.
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setGeometry(260, 135, 120, 120);
    label_3->setStyleSheet(
        QStringLiteral("background-image: url(:/images/resource/images/zgbdownload.png);"));
}
