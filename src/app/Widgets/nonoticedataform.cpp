/*
 * Fills a Look with a 747 x 675 panel, its picture and its message, then leaves the creation of
 * the child widgets to nodataform::build().
 */
#include "nonoticedataform.h"

#include "nodataform.h"

NoNoticeDataForm::NoNoticeDataForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoNoticeDataForm"));
    nodataform::Look look;
    look.size = QSize(747, 675);
    look.layoutGeometry = QRect(0, 0, 741, 671);
    look.pictureStyle = QStringLiteral(
        "background: url(:/images/resource/images/nonoticedata.png) no-repeat center center;");
    look.message = QStringLiteral("暂无待处理货流");
    nodataform::build(this, look);
}
