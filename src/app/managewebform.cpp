/*
 * Builds a page that describes the web back end and offers a button to open it. The constructor
 * calls buildForm(), which places the picture, the text and a bottom bar holding the button, and
 * finally connects the button by its object name. A click passes the back end's address to the
 * browser and minimizes the top-level window that contains this page.
 */
#include "managewebform.h"

#include "ActionURL.h"
#include "Common.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

ManageWebForm::ManageWebForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
}

void ManageWebForm::buildForm()
{
    setObjectName(QStringLiteral("ManageWebForm"));
    resize(680, 360);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    setFont(f);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(50, 60, 180, 180);
    label->setStyleSheet(
        QStringLiteral("background: url(:/images/resource/images/nw_glht_pic.png)  no-repeat;"));

    label_2 = new QLabel(QStringLiteral("您可以在网页端实现进货、库存、会员、促销等业务管理，\n"
                                        "还为您实时提供费用、利润、员工业绩等经营状况报表"),
                         this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(260, 100, 400, 100);
    label_2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text has its own line break, and wrapping also splits a line wider than 400. With top
    // alignment the text starts at y 100 however many lines result.
    label_2->setWordWrap(true);
    label_2->setStyleSheet(QStringLiteral("font-size:14px;color:#8399ca;"));

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    // The bar covers y 300 to 360, the full width at the bottom of the page.
    widget->setGeometry(0, 300, 680, 60);
    widget->setStyleSheet(
        QStringLiteral("background-color: rgb(248, 248, 248);\nborder-top:1px solid #dee6ee;"));

    pb_toweb = new QPushButton(QStringLiteral("进入管理后台"), widget);
    pb_toweb->setObjectName(QStringLiteral("pb_toweb"));
    // Counted from the bar's corner: 20 stay free on the right (680 - 660), and 13 both above and
    // below the button.
    pb_toweb->setGeometry(530, 13, 130, 34);
    pb_toweb->setCursor(Qt::PointingHandCursor);
    pb_toweb->setStyleSheet(
        QStringLiteral("QPushButton{color:rgb(255, 255, 255);font-size:14px;"
                       "background-color:#50a4ec;border:none;border-radius:6px;}"
                       "QPushButton:hover{background-color:#3b8fd8;}"));

    QMetaObject::connectSlotsByName(this);
}

void ManageWebForm::on_pb_toweb_clicked()
{
    Common::OpenWeb(QUrl(ActionURL::BS_URL));
    // The browser comes to the front over the sale window; the wizard stays open on it.
    window()->showMinimized();
}
