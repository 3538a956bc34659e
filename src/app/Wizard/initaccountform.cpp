/*
 * Builds the page that asks the user to open the book, with a button to the back office. If the
 * session says the book is already open, the constructor rewrites the two texts and takes the
 * button away. buildForm has to run before that check, since it creates the widgets the check
 * changes.
 */
#include "initaccountform.h"

#include "Session.h"

#include <QLabel>
#include <QPushButton>

InitAccountForm::InitAccountForm(QWidget *parent)
    : GuidancePage(QStringLiteral("InitAccountForm"), parent)
{
    buildForm();
    // Any state but 0 means the book has been opened (3, stock-taking, included).
    if (Session::current().login().getSobState().toInt() != 0) {
        label_2->setText(QStringLiteral("您已完成了期初建账"));
        label_3->setText(
            QStringLiteral("如果您希望查看期初信息，请至网页端后台“基础资料-期初查询”查看"));
        // This is the bar that holds pb_toweb, so hiding it takes the button off the page as well.
        widget->hide();
        pb_toweb->hide();
    }
}

void InitAccountForm::buildForm()
{
    label = addPicture(
        this, QStringLiteral("label"), QRect(50, 60, 180, 180),
        QStringLiteral("background: url(:/images/resource/images/nw_qcjz_pic.png) no-repeat;"));
    label_2 = addText(this, QStringLiteral("label_2"), QRect(260, 85, 400, 30),
                      QStringLiteral("您只有开账后才能进行前台销售哦~"),
                      QStringLiteral("font-size:16px;color:#8399ca;"));
    label_3 = addParagraph(
        this, QStringLiteral("label_3"), QRect(260, 125, 400, 100),
        QStringLiteral("期初开账是把当前的商品库存、未结清的应收应付款项、\n"
                       "账面（现金或银联卡）余额整理后录入软件。这个过程在网页版后台操作完成。"));
    pb_toweb = addBackOfficeBar();
    // addBackOfficeBar hands back only the button, so the bar around it is reached as its parent.
    widget = pb_toweb->parentWidget();
    connect(pb_toweb, &QPushButton::clicked, this, &InitAccountForm::on_pb_toweb_clicked);
}

void InitAccountForm::on_pb_toweb_clicked()
{
    openBackOffice();
}
