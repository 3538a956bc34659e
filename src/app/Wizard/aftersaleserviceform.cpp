/*
 * Builds the page of support contacts: a picture on the left, an introduction and a grid of
 * caption and value pairs on the right. The whole grid is built first and the edition then decides
 * whether the telephone row stays, so the labels it hides must already exist.
 */
#include "aftersaleserviceform.h"

#include "settings/shopsettings.h"

#include <QGridLayout>
#include <QLabel>

#include <utility>

namespace {

// The service's support contacts.
const char *const supportMail = "kefu@lizhoupos.cn";
const char *const supportQQ = "800018866";
const char *const supportTel = "400-618-6688";
const char *const supportSite = "www.lizhoupos.cn";

} // namespace

AfterSaleServiceForm::AfterSaleServiceForm(QWidget *parent)
    : GuidancePage(QStringLiteral("AfterSaleServiceForm"), parent)
{
    buildForm();
    // The single-store edition offers no telephone line.
    if (!ShopSettings::current().isChain()) {
        lbl_tel_name->hide();
        lbl_tel->hide();
        // Hidden widgets take no room in the grid, so the rows below move up. Three rows of 30
        // need 90 instead of 120, hence a height of 91 in place of 121.
        widget_2->setGeometry(20, 150, 221, 91);
    }
}

void AfterSaleServiceForm::buildForm()
{
    label = addPicture(
        this, QStringLiteral("label"), QRect(50, 70, 180, 180),
        QStringLiteral("background-image: url(:/images/resource/images/nw_shfw_pic.png);"));
    widget = addArea(this, QStringLiteral("widget"), QRect(240, 0, 440, 360));
    label_10 = addText(widget, QStringLiteral("label_10"), QRect(20, 90, 371, 65),
                       QStringLiteral("我们为您提供贴心的售后服务。\n"
                                      "您有任何疑问，都可以通过以下方式联系我们。"));
    widget_2 = addArea(widget, QStringLiteral("widget_2"), QRect(20, 150, 221, 121));
    auto *rows = new QGridLayout(widget_2);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(0);

    // Makes one row and returns its two labels, so that the caller can keep those it must hide
    // later. Both belong to widget_2, which deletes them.
    const auto addRow = [&](int row, const QString &name, const QString &caption,
                            const QString &valueName, const QString &value) {
        auto *c = new QLabel(caption, widget_2);
        c->setObjectName(name);
        c->setStyleSheet(textLook());
        c->setFixedHeight(30);
        auto *v = new QLabel(value, widget_2);
        v->setObjectName(valueName);
        v->setStyleSheet(textLook());
        v->setFixedHeight(30);
        // Lets the cashier mark a contact with the mouse and copy it.
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(c, row, 0);
        rows->addWidget(v, row, 1);
        return std::make_pair(c, v);
    };
    addRow(0, QStringLiteral("lbl_mail_name"), QStringLiteral("邮箱："), QStringLiteral("lbl_mail"),
           QLatin1String(supportMail));
    addRow(1, QStringLiteral("lbl_qq_name"), QStringLiteral("QQ ："), QStringLiteral("lbl_qq"),
           QLatin1String(supportQQ));
    const auto tel = addRow(2, QStringLiteral("lbl_tel_name"), QStringLiteral("电话："),
                            QStringLiteral("lbl_tel"), QLatin1String(supportTel));
    lbl_tel_name = tel.first;
    lbl_tel = tel.second;
    addRow(3, QStringLiteral("lbl_site_name"), QStringLiteral("网站："), QStringLiteral("lbl_site"),
           QLatin1String(supportSite));
    // The value column takes the spare width, and the empty row 4 the spare height, which keeps
    // the contacts together at the top.
    rows->setColumnStretch(1, 1);
    rows->setRowStretch(4, 1);
}
