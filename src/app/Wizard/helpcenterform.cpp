/*
 * Builds the wizard's help page: a picture, a line of text and a flat button dressed as a link.
 * The constructor runs buildForm once, which takes the button's caption from helpAddress. A click
 * asks helpAddress again and hands the result to openInBrowser.
 */
#include "helpcenterform.h"

#include "ActionURL.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

HelpCenterForm::HelpCenterForm(QWidget *parent)
    : GuidancePage(QStringLiteral("HelpCenterForm"), parent)
{
    buildForm();
}

QString HelpCenterForm::helpAddress()
{
    return ActionURL::PRODUCT_ACTION + QStringLiteral("help.html");
}

void HelpCenterForm::buildForm()
{
    widget = addArea(this, QStringLiteral("widget"), QRect(40, 80, 640, 180));
    label = addPicture(
        widget, QStringLiteral("label"), QRect(10, 0, 180, 180),
        QStringLiteral("background: url(:/images/resource/images/nw_bzzx_pic.png) no-repeat;"));
    label_2 = addText(widget, QStringLiteral("label_2"), QRect(200, 20, 430, 22),
                      QStringLiteral("在这里，您可以查看更详尽的帮助文档，让您更快上手！"));

    // The caption is the address itself, so what is shown is what opens.
    const QString address = helpAddress();
    pb_prouctweb = new QPushButton(address, widget);
    pb_prouctweb->setObjectName(QStringLiteral("pb_prouctweb"));
    // The button's style sheet draws at 13px, so the text is measured at that size and not at the
    // form's own.
    QFont measure = font();
    measure.setPixelSize(13);
    // The width is the text plus 4 pixels, held between 261 and 430: a 300-pixel address gives
    // 304, a 200-pixel one 261, a 500-pixel one 430.
    const int width =
        std::min(430, std::max(261, QFontMetrics(measure).horizontalAdvance(address) + 4));
    pb_prouctweb->setGeometry(200, 50, width, 16);
    pb_prouctweb->setCursor(Qt::PointingHandCursor);
    pb_prouctweb->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;color:#8399ca;"
                       "font-size:13px;text-align:left;text-decoration:underline;}"
                       "QPushButton:hover{color:#50a4ec;}"));
    connect(pb_prouctweb, &QPushButton::clicked, this, &HelpCenterForm::on_pb_prouctweb_clicked);
}

void HelpCenterForm::on_pb_prouctweb_clicked()
{
    openInBrowser(QUrl(helpAddress()));
}
