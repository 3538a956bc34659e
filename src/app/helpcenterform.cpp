/*
 * Builds a white 680 by 360 page with a picture, a line of text and a button drawn as a link,
 * which opens the help page in the browser. The constructor only calls buildForm(), which creates
 * the child widgets, names them and then has Qt connect the click slot by those names. A click
 * asks helpAddress() for the address again and then minimizes the top-level window.
 */
#include "helpcenterform.h"

#include "ActionURL.h"
#include "Common.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

HelpCenterForm::HelpCenterForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
}

QString HelpCenterForm::helpAddress()
{
    return ActionURL::PRODUCT_ACTION + QStringLiteral("help.html");
}

void HelpCenterForm::buildForm()
{
    setObjectName(QStringLiteral("HelpCenterForm"));
    resize(680, 360);
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet sets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    setFont(f);

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(40, 80, 640, 180);

    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(10, 0, 180, 180);
    label->setStyleSheet(
        QStringLiteral("background: url(:/images/resource/images/nw_bzzx_pic.png) no-repeat;"));

    label_2 =
        new QLabel(QStringLiteral("在这里，您可以查看更详尽的帮助文档，让您更快上手！"), widget);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(200, 20, 430, 22);
    label_2->setStyleSheet(QStringLiteral("font-size:14px;color:#8399ca;"));

    // The caption is the address itself, so what is shown is what opens.
    const QString address = helpAddress();
    pb_prouctweb = new QPushButton(address, widget);
    pb_prouctweb->setObjectName(QStringLiteral("pb_prouctweb"));
    QFont measure = f;
    // This must equal the font-size in the button's style sheet, because the width is measured
    // with this font and not with the styled button.
    measure.setPixelSize(13);
    // The text width plus 4 is held between 261 and 430: 200 gives 261, 300 gives 304, and 500
    // gives 430, which still ends at 630 inside the 640 wide parent.
    const int width =
        std::min(430, std::max(261, QFontMetrics(measure).horizontalAdvance(address) + 4));
    pb_prouctweb->setGeometry(200, 50, width, 16);
    pb_prouctweb->setCursor(Qt::PointingHandCursor);
    pb_prouctweb->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;color:#8399ca;"
                       "font-size:13px;text-align:left;text-decoration:underline;}"
                       "QPushButton:hover{color:#50a4ec;}"));

    QMetaObject::connectSlotsByName(this);
}

void HelpCenterForm::on_pb_prouctweb_clicked()
{
    Common::OpenWeb(QUrl(helpAddress()));
    // The browser comes to the front over the sale window; the wizard stays open on it.
    window()->showMinimized();
}
