/*
 * Builds the widgets of the coupon dialog by hand: the dimming layer, the panel with its title and
 * two tab buttons, the card-list page and the code page with its keypad. Only looks, geometry and
 * focus rules are set here; signals, page switching and the final size come from the coupon class.
 * Both pages are created directly under the dialog, and the coupon constructor moves them into
 * container afterwards. Object names matter as well as pointers, because several style sheets
 * select a widget by its name.
 */
#include "coupon_form.h"

#include "PopupKit.h"
#include "Widgets/formparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

using formparts::make;

namespace {

const QString kFont = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";");

// Makes one typing key. The text on it and the text it types are separate, so the delete key can
// show a picture and carry "backspace", which slot_KeyPress treats as a command.
QPushButton *key(QWidget *parent, const char *name, const QString &text, const QString &typed)
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(text);
    if (!typed.isEmpty())
        b->setProperty("Num", typed);
    // The focus stays in the code line, where a scanner types.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton{background:#ffffff;color:#434350;font-size:30px;font-family:\"arial\";"
        "border:none;border-radius:6px;border-bottom:2px solid rgb(183,183,183);}"
        "QPushButton:hover{background:rgba(0,0,0,0.2);}"));
    return b;
}

} // namespace

namespace Ui {

void coupon::setupUi(QWidget *c)
{
    c->setObjectName(QStringLiteral("coupon"));
    c->setWindowTitle(QStringLiteral("Form"));
    c->resize(1200, 663);
    c->setStyleSheet(QStringLiteral("background:none;"));

    gridLayoutWidget = make<QWidget>(c, "gridLayoutWidget");
    gridLayoutWidget->setGeometry(0, 0, 1200, 663);
    bgLayout = new QGridLayout(gridLayoutWidget);
    bgLayout->setObjectName(QStringLiteral("bgLayout"));
    bgLayout->setContentsMargins(0, 0, 0, 0);
    BG = Popup::layer(gridLayoutWidget, "BG");
    bgLayout->addWidget(BG, 0, 0);

    this->panel = formparts::panel(BG, "panel");
    // The position centres the panel in the default 1200 by 663; the coupon constructor computes
    // it again for the real opener. The height of 540 is made up of 45 and 40 for the two title
    // bars and 455 for the pages.
    this->panel->setGeometry(410, 61, 380, 540);
    this->panel->setStyleSheet(QStringLiteral("#panel{background:#eeeeee;border-radius:7px;}"));

    couponTitle1 = formparts::panel(this->panel, "couponTitle1");
    couponTitle1->setGeometry(0, 0, 380, 45);
    couponTitle1->setStyleSheet(QStringLiteral(
        "#couponTitle1{background:#337cc9;border-top-left-radius:6px;border-top-right-radius:6px;"
        "border-bottom:1px solid rgba(255,255,255,0.1);}"));
    label = make<QLabel>(couponTitle1, "label");
    label->setGeometry(20, 10, 81, 31);
    label->setText(QStringLiteral("活动券"));
    label->setStyleSheet(QStringLiteral("color:#ffffff;font-size:16px;background:transparent;") +
                         kFont);
    couponclose = Popup::closeButton(couponTitle1, "couponclose", QRect(330, 2, 40, 40),
                                     QStringLiteral("transparent"));

    couponTitle2 = formparts::panel(this->panel, "couponTitle2");
    couponTitle2->setGeometry(0, 45, 380, 40);
    couponTitle2->setStyleSheet(QStringLiteral("#couponTitle2{background:#337cc9;}"));
    choseCode = make<QPushButton>(couponTitle2, "choseCode");
    choseCode->setGeometry(10, 5, 75, 35);
    choseCode->setText(QStringLiteral("活动券码"));
    choseCode->setFocusPolicy(Qt::NoFocus);
    choseTicket = make<QPushButton>(couponTitle2, "choseTicket");
    choseTicket->setGeometry(100, 5, 101, 35);
    choseTicket->setText(QStringLiteral("匹配到的活动券"));
    choseTicket->setFocusPolicy(Qt::NoFocus);

    container = make<QWidget>(this->panel, "container");
    container->setGeometry(0, 85, 380, 455);

    // The argument is the page's object name, so the background applies to the page alone and not
    // to its children. The lower corners are rounded to follow the panel.
    const QString pageLook = QStringLiteral(
        "#%1{background:#EEEEEE;border-bottom-left-radius:6px;border-bottom-right-radius:6px;}");

    // ---- the card list
    TicketUI = formparts::panel(c, "TicketUI");
    TicketUI->resize(380, 455);
    TicketUI->setStyleSheet(pageLook.arg(QStringLiteral("TicketUI")));
    // slot_ticket moves the focus here, so typed keys no longer go to the code line. Those the
    // page does not use rise to the dialog's keyPressEvent.
    TicketUI->setFocusPolicy(Qt::StrongFocus);
    ListContainer = make<QWidget>(TicketUI, "ListContainer");
    // This is the window onto the cards: a child is clipped to its parent, so moving CouponList to
    // a negative y scrolls it. At 361 high it shows not quite three cards of 125.
    ListContainer->setGeometry(20, 20, 325, 361);
    // It gets no layout or size here; coupon::init adds the layout and reload sets the height from
    // the number of cards.
    CouponList = make<QWidget>(ListContainer, "CouponList");
    CouponList->move(0, 0);
    ScrollBar = make<QScrollBar>(TicketUI, "ScrollBar");
    ScrollBar->setOrientation(Qt::Vertical);
    ScrollBar->setGeometry(360, 0, 20, 395);
    // The range is fixed and does not follow the number of cards; slot_scroll turns the value into
    // a share of the way.
    ScrollBar->setRange(0, 99);
    ScrollBar->setFocusPolicy(Qt::NoFocus);
    ScrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:#FFFFFF;border:none;border-left:1px solid #d7d7d7;"
        "padding-top:20px;padding-bottom:20px;padding-left:4px;padding-right:4px;width:20px;}"
        "QScrollBar::handle:vertical{background:#dbdbdb;border-radius:6px;min-height:80px;}"
        "QScrollBar::handle:vertical:hover{background:#d0d0d0;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;"
        "background:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    Tips = formparts::panel(TicketUI, "Tips");
    Tips->setGeometry(70, 60, 237, 181);
    Tips->setStyleSheet(
        QStringLiteral("#Tips{border-image:url(:/images/resource/images/checkout/noCoupon.png);}"));
    Mconfirm = make<QPushButton>(TicketUI, "Mconfirm");
    // Starts where the scroll bar ends, and 395 + 60 fills the page height of 455.
    Mconfirm->setGeometry(0, 395, 381, 60);
    Mconfirm->setText(QStringLiteral("确定"));
    Mconfirm->setFocusPolicy(Qt::NoFocus);
    Mconfirm->setCursor(Qt::PointingHandCursor);
    Mconfirm->setStyleSheet(
        QStringLiteral("QPushButton{color:#238ee0;font-size:20px;background:#ffffff;border:none;"
                       "border-top:1px solid #d7d7d7;border-bottom-left-radius:6px;"
                       "border-bottom-right-radius:6px;%1}"
                       "QPushButton:hover{background:#D7D7D7;}")
            .arg(kFont));

    // ---- the code page
    CodeUI = formparts::panel(c, "CodeUI");
    CodeUI->resize(380, 455);
    CodeUI->setStyleSheet(pageLook.arg(QStringLiteral("CodeUI")));
    lineBG = formparts::panel(CodeUI, "lineBG");
    lineBG->setGeometry(30, 29, 321, 50);
    lineBG->setStyleSheet(QStringLiteral(
        "#lineBG{background:#ffffff;border-radius:6px;border-bottom:2px solid rgb(183,183,183);}"));
    // Created before CodeLine, so the line lies on top and takes the clicks, while its transparent
    // background lets this hint show through. slot_checkCode hides the hint once a digit is
    // entered.
    tips = make<QLabel>(lineBG, "tips");
    tips->setGeometry(10, 10, 231, 31);
    tips->setText(QStringLiteral("请扫描或输入活动券码"));
    tips->setStyleSheet(
        QStringLiteral("color:rgba(0,0,0,0.6);font-size:18px;background:transparent;") + kFont);
    CodeLine = make<QLineEdit>(lineBG, "CodeLine");
    CodeLine->setGeometry(0, 0, 321, 50);
    CodeLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CodeLine->setStyleSheet(
        QStringLiteral("QLineEdit{background:transparent;border:none;color:rgba(0,0,0,0.6);"
                       "font-size:18px;padding-left:10px;padding-right:5px;%1}")
            .arg(kFont));

    KeyContainer = make<QWidget>(CodeUI, "KeyContainer");
    KeyContainer->setGeometry(20, 100, 340, 331);
    gridLayoutWidget_2 = make<QWidget>(KeyContainer, "gridLayoutWidget_2");
    gridLayoutWidget_2->setGeometry(0, 0, 341, 331);
    gridLayout = new QGridLayout(gridLayoutWidget_2);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(10);

    // Returning the button lets a key be created, sized and stored in one statement.
    auto fixed = [](QPushButton *b) {
        b->setFixedSize(70, 70);
        return b;
    };
    Num1 = fixed(key(gridLayoutWidget_2, "Num1", QStringLiteral("1"), QStringLiteral("1")));
    Num2 = fixed(key(gridLayoutWidget_2, "Num2", QStringLiteral("2"), QStringLiteral("2")));
    Num3 = fixed(key(gridLayoutWidget_2, "Num3", QStringLiteral("3"), QStringLiteral("3")));
    NumDel = fixed(key(gridLayoutWidget_2, "NumDel", QString(), QStringLiteral("backspace")));
    // Appended rather than set anew, since setStyleSheet replaces the whole sheet and would lose
    // the look given by key().
    NumDel->setStyleSheet(NumDel->styleSheet() +
                          QStringLiteral("QPushButton{image:url(:/images/resource/images/"
                                         "checkout/delete.png);padding:21px 15px;}"));
    Num4 = fixed(key(gridLayoutWidget_2, "Num4", QStringLiteral("4"), QStringLiteral("4")));
    Num5 = fixed(key(gridLayoutWidget_2, "Num5", QStringLiteral("5"), QStringLiteral("5")));
    Num6 = fixed(key(gridLayoutWidget_2, "Num6", QStringLiteral("6"), QStringLiteral("6")));
    Num7 = fixed(key(gridLayoutWidget_2, "Num7", QStringLiteral("7"), QStringLiteral("7")));
    Num8 = fixed(key(gridLayoutWidget_2, "Num8", QStringLiteral("8"), QStringLiteral("8")));
    Num9 = fixed(key(gridLayoutWidget_2, "Num9", QStringLiteral("9"), QStringLiteral("9")));
    // Unlike the digits above, this key has a fixed height but may grow in width with its column.
    Num0 = key(gridLayoutWidget_2, "Num0", QStringLiteral("0"), QStringLiteral("0"));
    Num0->setMinimumSize(70, 70);
    Num0->setMaximumHeight(70);
    Num00 = key(gridLayoutWidget_2, "Num00", QStringLiteral("00"), QStringLiteral("00"));
    // Only a minimum width, so the key can fill the two columns it spans in the grid.
    Num00->setMinimumWidth(70);
    Num00->setFixedHeight(70);
    NumConfirm = make<QPushButton>(gridLayoutWidget_2, "NumConfirm");
    // The line break stacks the two characters to suit the tall, narrow button.
    NumConfirm->setText(QStringLiteral("确\n认"));
    // As high as the three rows it spans: 3 * 70 plus 2 gaps of 10 makes 230. A change to the key
    // size or the spacing has to be carried over here.
    NumConfirm->setFixedSize(70, 230);
    NumConfirm->setFocusPolicy(Qt::NoFocus);
    NumConfirm->setCursor(Qt::PointingHandCursor);
    NumConfirm->setStyleSheet(
        QStringLiteral("QPushButton{background:#238EE0;color:#ffffff;font-size:28px;border:none;"
                       "border-radius:8px;%1}QPushButton:hover{background:#1e79bf;}")
            .arg(kFont));

    gridLayout->addWidget(Num1, 0, 0);
    gridLayout->addWidget(Num2, 0, 1);
    gridLayout->addWidget(Num3, 0, 2);
    gridLayout->addWidget(NumDel, 0, 3);
    gridLayout->addWidget(Num4, 1, 0);
    gridLayout->addWidget(Num5, 1, 1);
    gridLayout->addWidget(Num6, 1, 2);
    gridLayout->addWidget(NumConfirm, 1, 3, 3, 1);
    gridLayout->addWidget(Num7, 2, 0);
    gridLayout->addWidget(Num8, 2, 1);
    gridLayout->addWidget(Num9, 2, 2);
    gridLayout->addWidget(Num0, 3, 0);
    // Takes columns 1 and 2 of the last row; column 3 is already covered by NumConfirm.
    gridLayout->addWidget(Num00, 3, 1, 1, 2);
    // Equal stretch shares the spare room evenly. Four keys and three gaps need 4 * 70 + 3 * 10 =
    // 310, while the grid is 341 wide and 331 high.
    for (int i = 0; i < 4; ++i) {
        gridLayout->setRowStretch(i, 1);
        gridLayout->setColumnStretch(i, 1);
    }
}

} // namespace Ui
