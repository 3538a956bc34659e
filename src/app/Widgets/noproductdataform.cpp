/*
 * Fills a Look for the empty product list and hands it to nodataform::build(), asking for rows
 * without spacing and a top row at least 774 wide, the panel's own width.
 */
#include "noproductdataform.h"

#include "nodataform.h"

noproductdataform::noproductdataform(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noproductdataform"));
    nodataform::Look look;
    look.size = QSize(774, 675);
    look.layoutGeometry = QRect(0, 0, 776, 671);
    look.pictureStyle = QStringLiteral(
        "background-image: url(:/images/resource/images/no_product_data.png);"
        "background-repeat: no-repeat; background-position: center; background-color: #FFF;");
    look.message = QStringLiteral("查询无结果");
    look.tight = true;
    look.topMinimumWidth = 774;
    nodataform::build(this, look);
}
