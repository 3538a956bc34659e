/*
 * Shows one of two versions of a page about opening the books: an explanation with a button to the
 * web back end, or a notice that the opening is done. buildForm() lays out the first version in
 * full, and the constructor then rewrites the two labels and hides the button bar if the login
 * data says so. That state is read once, so a page already built does not follow later changes to
 * it. The button is connected by name and leads to on_pb_toweb_clicked().
 */
#include "initaccountform.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

InitAccountForm::InitAccountForm(QWidget *parent) : QWidget(parent)
{
    // This has to run first, since it creates the labels and the bar that the branch below
    // changes.
    buildForm();
    // Any state but 0 means the book has been opened (3, stock-taking, included).
    if (AppProperty::userLoginInfo.getSobState().toInt() != 0) {
        label_2->setText(QStringLiteral("您已完成了期初建账"));
        label_3->setText(
            QStringLiteral("如果您希望查看期初信息，请至网页端后台“基础资料-期初查询”查看"));
        // The button is a child of this bar and disappears with it; hiding it as well means that
        // showing the bar again would not bring the button back.
        widget->hide();
        pb_toweb->hide();
    }
}

void InitAccountForm::buildForm()
{
    setObjectName(QStringLiteral("InitAccountForm"));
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
        QStringLiteral("background: url(:/images/resource/images/nw_qcjz_pic.png) no-repeat;"));

    label_2 = new QLabel(QStringLiteral("您只有开账后才能进行前台销售哦~"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(260, 85, 400, 30);
    label_2->setStyleSheet(QStringLiteral("font-size:16px;color:#8399ca;"));

    label_3 = new QLabel(
        QStringLiteral("期初开账是把当前的商品库存、未结清的应收应付款项、\n"
                       "账面（现金或银联卡）余额整理后录入软件。这个过程在网页版后台操作完成。"),
        this);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setGeometry(260, 125, 400, 100);
    label_3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_3->setWordWrap(true);
    label_3->setStyleSheet(QStringLiteral("font-size:14px;color:#8399ca;"));

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 300, 680, 60);
    // Rules without a selector also reach the children, so the button's own sheet has to set its
    // background and border again.
    widget->setStyleSheet(
        QStringLiteral("background-color: rgb(248, 248, 248);\nborder-top:1px solid #dee6ee;"));

    pb_toweb = new QPushButton(QStringLiteral("进入管理后台"), widget);
    pb_toweb->setObjectName(QStringLiteral("pb_toweb"));
    pb_toweb->setGeometry(530, 13, 130, 34);
    pb_toweb->setCursor(Qt::PointingHandCursor);
    pb_toweb->setStyleSheet(
        QStringLiteral("QPushButton{color:rgb(255, 255, 255);font-size:14px;"
                       "background-color:#50a4ec;border:none;border-radius:6px;}"
                       "QPushButton:hover{background-color:#3b8fd8;}"));

    // Qt looks the children up by object name, so this call comes after the names are set.
    QMetaObject::connectSlotsByName(this);
}

void InitAccountForm::on_pb_toweb_clicked()
{
    Common::OpenWeb(QUrl(ActionURL::BS_URL));
    // The browser comes to the front over the sale window; the wizard stays open on it.
    window()->showMinimized();
}
