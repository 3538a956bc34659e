/*
 * Builds one wide strip of five help pages set side by side, 570 pixels each, which
 * QuickLearningForm slides behind its viewport. makePage places a page and its title, while
 * makeLabel and makePicture fill it at fixed positions. The constructor builds the common version
 * first and then, for a chain, finds four labels by name and swaps their picture or text. Apart
 * from one button that opens the back office, the strip does not react to the user.
 */
#include "qldetialform.h"

#include "ActionURL.h"
#include "Common.h"
#include "settings/shopsettings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

const QString titleColour = QStringLiteral("#8399ca");
const QString noteColour = QStringLiteral("#acb9c5");

// Makes a label at a fixed place, with word wrap on unless the caller turns it off afterwards. The
// object name matters where the constructor looks a label up again.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text,
                  int pixelSize, const QString &colour,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    // The number fills %1 and the colour %2, as in "font-size:13px;color:#8399ca;".
    label->setStyleSheet(QStringLiteral("font-size:%1px;color:%2;").arg(pixelSize).arg(colour));
    return label;
}

// The picture is the background of an empty label, so it is not scaled to `geometry`: what goes
// beyond the label is cut off.
QLabel *makePicture(QWidget *parent, const QString &name, const QRect &geometry,
                    const QString &picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setStyleSheet(
        QStringLiteral("background-image: url(:/images/resource/images/%1);").arg(picture));
    return label;
}

QWidget *makePage(QWidget *strip, int index, const QString &title)
{
    auto *page = new QWidget(strip);
    page->setObjectName(QStringLiteral("page_%1").arg(index));
    // Pages count from 1: page 1 lies at x 0, page 3 at 1140, and page 5 runs from 2280 to 2850.
    // The 570 must equal Carousel::PageWidth, or the carousel would stop between two pages.
    page->setGeometry((index - 1) * 570, 0, 570, 295);
    makeLabel(page, QStringLiteral("title_%1").arg(index), QRect(20, 12, 400, 28), title, 18,
              titleColour);
    return page;
}

} // namespace

QLDetialForm::QLDetialForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
    // The lookups below use their result without a null check, so buildForm must have run and must
    // keep the names help1, help2, help3 and label_26.
    if (ShopSettings::current().isChain()) {
        // A new style sheet replaces the label's old one completely, so the common picture does
        // not remain underneath.
        findChild<QLabel *>(QStringLiteral("help1"))
            ->setStyleSheet(
                QStringLiteral("background-image: url(:/images/resource/images/chain/help1.png);"));
        findChild<QLabel *>(QStringLiteral("help2"))
            ->setStyleSheet(
                QStringLiteral("background-image: url(:/images/resource/images/chain/help2.png);"));
        findChild<QLabel *>(QStringLiteral("help3"))
            ->setStyleSheet(
                QStringLiteral("background-image: url(:/images/resource/images/chain/help3.png);"));
        // The chain text has two lines instead of three and names fewer ways to pay.
        findChild<QLabel *>(QStringLiteral("label_26"))
            ->setText(QStringLiteral("首页点击“结算”或按“空格键”即进入结算;\n"
                                     "支持现金、银行卡等支付方式。"));
    }
}

void QLDetialForm::buildForm()
{
    setObjectName(QStringLiteral("QLDetialForm"));
    // Five pages of 570 make 2850. A sixth page would need a wider strip here and a higher
    // Carousel::PageCount.
    resize(2850, 295);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#QLDetialForm{background-color: rgb(255, 255, 255);}"));
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    // The child labels inherit this family; their own style sheets set only size and colour.
    setFont(f);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;

    // 1: three ways to put a product on the bill
    QWidget *sale = makePage(this, 1, QStringLiteral("销售商品"));
    const QString ways[3] = {QStringLiteral("方式一"), QStringLiteral("方式二"),
                             QStringLiteral("方式三")};
    const QString howTo[3] = {QStringLiteral("扫描条形码"),
                              QStringLiteral("键盘输入条形码\n按Enter键添加商品"),
                              QStringLiteral("触屏用户\n点击“添加商品”")};
    for (int i = 0; i < 3; ++i) {
        // The columns start at 30, 210 and 390. Each is 150 wide, so the last ends at 540, inside
        // the 570-pixel page.
        const int x = 30 + i * 180;
        makeLabel(sale, QStringLiteral("lbl_way%1").arg(i + 1), QRect(x, 52, 150, 22), ways[i], 14,
                  titleColour, centred);
        // The file name follows the column: ql_sale_type1.png to ql_sale_type3.png.
        makePicture(sale, QStringLiteral("lbl_waypic%1").arg(i + 1), QRect(x, 80, 150, 100),
                    QStringLiteral("ql_sale_type%1.png").arg(i + 1));
        makeLabel(sale, QStringLiteral("lbl_waytext%1").arg(i + 1), QRect(x, 190, 150, 60),
                  howTo[i], 13, noteColour, centred);
    }

    // 2: quantity and discount of a line
    QWidget *update = makePage(this, 2, QStringLiteral("更改数量、折扣"));
    makePicture(update, QStringLiteral("help1"), QRect(20, 55, 300, 180),
                QStringLiteral("ql_update_pic.png"));
    makeLabel(update, QStringLiteral("label_21"), QRect(340, 70, 215, 60),
              QStringLiteral("点击商品行，左侧弹出编辑面板，即可修改数量、折扣；"), 13,
              titleColour);
    makeLabel(update, QStringLiteral("label_22"), QRect(340, 140, 215, 60),
              QStringLiteral("也可选中商品行后，按Ctrl+S修改数量，按Ctrl+E修改折扣。"), 13,
              noteColour);

    // 3: checkout
    QWidget *checkout = makePage(this, 3, QStringLiteral("结算"));
    makePicture(checkout, QStringLiteral("help2"), QRect(20, 55, 300, 180),
                QStringLiteral("ql_jiesuan_pic.png"));
    // This label reaches the page's right edge, 330 + 240 = 570, to make room for its long lines.
    QLabel *label26 = makeLabel(checkout, QStringLiteral("label_26"), QRect(330, 70, 240, 80),
                                QStringLiteral("首页点击“结算”或按“空格键”即进入结算；\n"
                                               "支持现金、银行卡、储值卡、支付宝及微信多\n"
                                               "种组合支付方式。"),
                                12, titleColour);
    // The lines are broken by hand.
    label26->setWordWrap(false);

    // 4: shift hand-over
    QWidget *shift = makePage(this, 4, QStringLiteral("交班"));
    makePicture(shift, QStringLiteral("help3"), QRect(20, 55, 300, 180),
                QStringLiteral("ql_jiaoban.png"));
    makeLabel(shift, QStringLiteral("label_41"), QRect(340, 70, 215, 40),
              QStringLiteral("当前无销售状态，可进行交班操作"), 13, titleColour);
    makeLabel(shift, QStringLiteral("label_42"), QRect(340, 110, 215, 60),
              QStringLiteral("点击菜单中的“交班”或按Esc键开始交班。"), 13, noteColour);

    // 5: common questions
    QWidget *faq = makePage(this, 5, QStringLiteral("常见问题"));
    // Questions and answers are paired by index, so the two arrays must keep the same order and
    // length.
    const QString questions[3] = {QStringLiteral("在哪里可以管理商品（如添加商品、进货等）？"),
                                  QStringLiteral("系统支持哪些快捷键？"),
                                  QStringLiteral("无码收银有什么用？")};
    const QString answers[3] = {
        QStringLiteral("您需要去网页版后台管理商品。"),
        QStringLiteral("在首页按下F1键即可查看所有快捷键。"),
        QStringLiteral("如果商品没有条形码，您可以在无码收银输入框直接输入价格进行销售。")};
    for (int i = 0; i < 3; ++i) {
        // The pairs start at 55, 130 and 205, with each answer 30 lower. The last answer ends at
        // 257; a fourth pair would start at 280 and not fit the 295-pixel page.
        const int y = 55 + i * 75;
        makePicture(faq, QStringLiteral("lbl_problem%1").arg(i + 1), QRect(20, y, 20, 20),
                    QStringLiteral("ql_FAQ_problem.png"));
        makeLabel(faq, QStringLiteral("lbl_question%1").arg(i + 1), QRect(50, y, 500, 22),
                  questions[i], 14, titleColour, Qt::AlignLeft | Qt::AlignVCenter);
        makePicture(faq, QStringLiteral("lbl_answer%1").arg(i + 1), QRect(20, y + 30, 20, 20),
                    QStringLiteral("ql_FAQ_answer.png"));
        QLabel *answer = makeLabel(faq, QStringLiteral("lbl_answertext%1").arg(i + 1),
                                   QRect(50, y + 30, 500, 22), answers[i], 13, noteColour,
                                   Qt::AlignLeft | Qt::AlignVCenter);
        // Only the first answer sends the reader to the back office, so only it gets a button.
        if (i == 0) {
            // The button follows the answer's text, measured in the label's own font size.
            QFont measure = font();
            measure.setPixelSize(13);
            // The label shrinks from 500 pixels to its text, and the 8 spare pixels help keep the
            // wrapping label on one line.
            answer->resize(QFontMetrics(measure).horizontalAdvance(answers[i]) + 8, 22);
            auto *toWeb = new QPushButton(QStringLiteral("去后台"), faq);
            toWeb->setObjectName(QStringLiteral("pb_toWeb"));
            // QRect::right is the last pixel inside the rectangle. With a 200-pixel text the label
            // is 208 wide and starts at 50, so right is 257 and the button goes to 267. It is 24
            // high against the label's 22, hence one pixel higher.
            toWeb->setGeometry(answer->geometry().right() + 10, y + 29, 64, 24);
            toWeb->setCursor(Qt::PointingHandCursor);
            toWeb->setStyleSheet(
                QStringLiteral("QPushButton{color:#ffffff;font-size:12px;background-color:#50a4ec;"
                               "border:none;border-radius:4px;}"
                               "QPushButton:hover{background-color:#3b8fd8;}"));
            connect(toWeb, &QPushButton::clicked, this, &QLDetialForm::on_pb_toWeb_clicked);
        }
    }
}

// Reached from the button beside the first answer on page 5.
void QLDetialForm::on_pb_toWeb_clicked()
{
    // The browser comes to the front over the sale window; the wizard stays open on it.
    Common::OpenWebAside(QUrl(ActionURL::BS_URL), this);
}
