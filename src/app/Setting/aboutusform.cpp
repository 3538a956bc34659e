/*
 * Shows the program's title and version and runs a check for a newer one on request. A click
 * disables the button and starts GetVersionLogic, whose checkVersionResult signal comes back to
 * the slot of the same name; that slot reports the outcome or offers the update, then enables the
 * button again. The disabled button is thus the mark of a running check.
 */
#include "Setting/aboutusform.h"

#include "Widgets/salescreen.h"
#include "Setting/settingpages.h"
#include "Shell/updateoffer.h"

#include "AppProperty.h"
#include "Common.h"
#include "GetVersionLogic.h"

#include <QLabel>
#include <QPushButton>
#include <QtDebug>

AboutUsForm::AboutUsForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
    m_versionLogic = new GetVersionLogic;
    connect(m_versionLogic, &GetVersionLogic::checkVersionResult, this,
            &AboutUsForm::checkVersionResult);
}

// The logic object has no parent, so it is freed here; its connection to this page goes with it.
AboutUsForm::~AboutUsForm()
{
    delete m_versionLogic;
}

void AboutUsForm::buildForm()
{
    setObjectName(QStringLiteral("AboutUsForm"));
    QWidget *back = settingsInfoGround(this, QRect(284, 30, 107, 107),
                                       QStringLiteral(":/images/resource/images/default.png"),
                                       AppProperty::AppTitle, QRect(92, 140, 491, 40), 30);

    auto *current = new QLabel(back);
    current->setObjectName(QStringLiteral("label_3"));
    // Wide enough for the colon with our fonts, ending where the version begins.
    current->setGeometry(210, 280, 76, 21);
    current->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    current->setTextFormat(Qt::RichText);
    current->setText(
        QStringLiteral("<span style=\"font-size:10pt;font-family:'微软雅黑';font-weight:400;"
                       "color:rgb(150,150,150);\">当前版本：</span>"));

    // The version shown is a literal and is not taken from GetVersionLogic, so a new version
    // number has to be entered here too.
    auto *version = new QLabel(QStringLiteral("栎舟收银台V1.2.0"), back);
    version->setObjectName(QStringLiteral("lblversion"));
    version->setGeometry(290, 280, 121, 21);
    version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    version->setStyleSheet(
        QStringLiteral("font-size:15px;font-family:\"Arial\",\"微软雅黑\",\"宋体\";"
                       "color:rgb(150,150,150);"));

    pbVersionUpdate = new QPushButton(QStringLiteral("更新版本"), back);
    pbVersionUpdate->setObjectName(QStringLiteral("pbVersionUpdate"));
    pbVersionUpdate->setGeometry(420, 280, 61, 21);
    pbVersionUpdate->setMaximumSize(120, 21);
    pbVersionUpdate->setCursor(Qt::PointingHandCursor);
    pbVersionUpdate->setStyleSheet(QStringLiteral(
        "#pbVersionUpdate{background:#ffffff;border:none;border-radius:6px;color:#2D9AED;"
        "font-size:14px;font-family:\"微软雅黑\";}"
        "#pbVersionUpdate:disabled{color:#b0b0b0;}"));
    connect(pbVersionUpdate, &QPushButton::clicked, this, &AboutUsForm::on_pbVersionUpdate_clicked);

    auto *service = new QLabel(QStringLiteral("如需帮助，请联系为您安装本系统的服务商"), back);
    service->setObjectName(QStringLiteral("label_5"));
    service->setGeometry(92, 310, 491, 21);
    service->setAlignment(Qt::AlignCenter);
    service->setStyleSheet(QStringLiteral("font-size:14px;color:rgb(158,158,158);"));
}

// The test of the button matters for callers other than the button itself, as the slot is public.
// A refusal because of an open bill returns before the button is disabled, so the user can try
// again. Disabling comes before getVersion, so that the enabling in checkVersionResult is sure to
// come later.
void AboutUsForm::on_pbVersionUpdate_clicked()
{
    if (!pbVersionUpdate->isEnabled())
        return;
    // A forced update ends the program: not while the sale screen holds a bill.
    if (SaleScreen::refuseWhileBillOpenBelow(this))
        return;
    pbVersionUpdate->setEnabled(false);
    m_versionLogic->getVersion();
}

// Tests `answered` first, then `ok`, and looks at the offer only when both hold, so a failed check
// is not reported as being up to date. All branches run on to the end, where the button is enabled
// again.
void AboutUsForm::checkVersionResult(const AppVersion &version)
{
    QWidget *backdrop = settingsAncestor(this, 3);
    if (!version.answered) {
        Common::alert(QStringLiteral("连接服务器出现问题,暂时无法获取版本信息,请稍候再试。"), this);
    } else if (!version.ok) {
        // A refused or failed check tells nothing about the version.
        Common::banner(2, QStringLiteral("检查更新失败，请稍后再试"), backdrop);
    } else {
        qDebug() << "appstate:" << version.state;
        if (version.offersUpdate())
            offerUpdate(this, version);
        else
            Common::banner(1, QStringLiteral("当前已是最新版本"), backdrop);
    }
    // The button could not keep the focus while it was disabled, so the parent gets it. The page
    // can be built without a parent, hence the test.
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    pbVersionUpdate->setEnabled(true);
}
