/*
 * Builds the page that describes the web back office: a picture, a paragraph and a bar with a
 * button. A click on the button goes straight to openBackOffice, and the page keeps no state
 * besides its widgets.
 */
#include "managewebform.h"

#include <QLabel>
#include <QPushButton>

ManageWebForm::ManageWebForm(QWidget *parent)
    : GuidancePage(QStringLiteral("ManageWebForm"), parent)
{
    buildForm();
}

void ManageWebForm::buildForm()
{
    label = addPicture(
        this, QStringLiteral("label"), QRect(50, 60, 180, 180),
        QStringLiteral("background: url(:/images/resource/images/nw_glht_pic.png)  no-repeat;"));
    label_2 = addParagraph(this, QStringLiteral("label_2"), QRect(260, 100, 400, 100),
                           QStringLiteral("您可以在网页端实现进货、库存、会员、促销等业务管理，\n"
                                          "还为您实时提供费用、利润、员工业绩等经营状况报表"));
    pb_toweb = addBackOfficeBar();
    // The bar is reached through its button, which must therefore stay a direct child of it.
    widget = pb_toweb->parentWidget();
    connect(pb_toweb, &QPushButton::clicked, this, &ManageWebForm::on_pb_toweb_clicked);
}

void ManageWebForm::on_pb_toweb_clicked()
{
    openBackOffice();
}
