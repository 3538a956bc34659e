/*
 * Describes the empty sales list as a Look, whose picture style and text nodataform::build() turns
 * into a picture label above a line of text.
 */
#include "nosaledataform.h"

#include "nodataform.h"

nosaledataform::nosaledataform(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nosaledataform"));
    nodataform::Look look;
    look.size = QSize(747, 675);
    look.layoutGeometry = QRect(0, 0, 741, 671);
    look.pictureStyle = QStringLiteral("background: url(:/images/resource/images/nosaledata.png) "
                                       "no-repeat center center #FFF;");
    look.message = QStringLiteral("暂无销售记录");
    nodataform::build(this, look);
}
