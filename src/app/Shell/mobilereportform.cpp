/*
 * Builds a static guidance page: the constructor passes the page's name to GuidancePage, then
 * buildForm() places a picture, a two-line text and a download picture at fixed positions. No
 * signals are connected here.
 */
#include "mobilereportform.h"

#include <QLabel>

MobileReportForm::MobileReportForm(QWidget *parent)
    : GuidancePage(QStringLiteral("MobileReportForm"), parent)
{
    buildForm();
}

void MobileReportForm::buildForm()
{
    label = addPicture(
        this, QStringLiteral("label"), QRect(50, 70, 180, 180),
        QStringLiteral("background: url(:/images/resource/images/nw_ydsx_pic.png) no-repeat;"));
    label_2 = addText(this, QStringLiteral("label_2"), QRect(260, 70, 400, 50),
                      QStringLiteral("手机端栎舟助手\n随时查询报表，店铺经营状态一手掌控！"));
    label_3 = addPicture(
        this, QStringLiteral("label_3"), QRect(260, 135, 120, 120),
        QStringLiteral("background-image: url(:/images/resource/images/zgbdownload.png);"));
}
