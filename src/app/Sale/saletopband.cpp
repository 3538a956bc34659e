// The top band's widgets, the looks of its buttons in the two editions and the drop-down
// menu. The object names are what the sale screen's style sheets and the suites look for.

#include "Sale/saletopband.h"

#include "Widgets/formparts.h"

#include "Theme.h"
#include "settings/shopsettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using formparts::make;
using formparts::panel;
using formparts::placed;

// Ends in a slash, so the styles append a bare file name to it: with guaDan.png the url becomes
// :/images/resource/images/guaDan.png.
const QString kImages = QStringLiteral(":/images/resource/images/");

// Asked afresh at each call, so a style follows the edition only when it is built; a button
// already styled keeps its look until showBookOpen or showMaximised runs again.
bool isChain()
{
    return ShopSettings::current().isChain();
}

// A function button of the band: 62 x 75, the icon drawn by the style sheet above the
// caption, never taking the focus from the scan field.
QPushButton *functionButton(QWidget *parent, const char *name, int x)
{
    auto *b = make<QPushButton>(parent, name);
    // The buttons stand at fixed places because top3 has no layout: x is counted from the parent's
    // left edge, so a button inside a wrapper takes 0 and the wrapper carries the real place.
    b->setGeometry(x, 0, 62, 75);
    b->setFixedSize(62, 75);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(QFont(QStringLiteral("微软雅黑")));
    return b;
}

// Sets limits and no position: the grid of mainContrl places the button and picks a width between
// 33 and 45 pixels. Like the function buttons it refuses the focus, so a click leaves the keys
// with the scan field.
QPushButton *windowButton(QWidget *parent, const char *name)
{
    auto *b = make<QPushButton>(parent, name);
    b->setMinimumSize(33, 40);
    b->setMaximumWidth(45);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A thin upright line between the window buttons, at most 2 pixels wide; the label is given no
// text here.
QLabel *separator(QWidget *parent, const char *name)
{
    auto *l = make<QLabel>(parent, name);
    l->setMaximumWidth(2);
    l->setMinimumHeight(40);
    return l;
}

// A small round count on the corner of a function button.
QLabel *remindMark(QWidget *parent, const char *name, const QRect &r)
{
    // Create the mark after the button it lies on: both are children of the same wrapper, and Qt
    // stacks a later sibling above an earlier one. The rectangle is counted from the wrapper, not
    // from the band.
    QLabel *l = placed(parent, name, r);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background-image:url(:/images/resource/images/remind.png);"
                                    "background-repeat:no-repeat;color:#FFFFFF;font-size:12px;"));
    return l;
}

// A function button of the band: the picture above the caption, on the band colour.
QString functionButtonStyle(const QString &name, const QString &picture, const QString &ground,
                            const QString &text, const QString &hover)
{
    // One arg() call with all five values fills the places in a single pass, so a per cent sign
    // inside a value is not taken for a place. The #name selector ties the rule to the one button
    // with that object name. The picture is drawn at the top centre, and the caption gets below it
    // through the line breaks that retranslate puts before it.
    QString s = QStringLiteral("#%1{background-color:%2;background-image:url(%3%4);"
                               "background-repeat:no-repeat;background-position:center top;"
                               "background-origin:border;padding-top:0px;border:none;"
                               "color:%5;font-size:12px;font-family:'微软雅黑';}")
                    .arg(name, ground, kImages, picture, text);
    // Without a hover colour no hover rule is written, and the button looks the same under the
    // mouse. The hover rule replaces the ground only, so the picture and the text colour stay; the
    // ground may be a gradient as well as a plain colour.
    if (!hover.isEmpty())
        s += QStringLiteral("#%1:hover{background-color:%2;}").arg(name, hover);
    return s;
}

// What the two looks of one button are made from. The name serves twice, as the object name
// showBookOpen searches for and as the selector of the style sheet.
struct GatedButton
{
    // Must equal the name the constructor gives the button, because showBookOpen uses what it
    // finds under it straight away.
    const char *name;
    const char *picture;
    const char *grey; // the single-store edition's greyed picture
};

// The function buttons that need an open account book.
const GatedButton kGatedButtons[] = {
    {"saleReturn", "returnGoods.png", "saleReturnGray.png"},
    {"guaDan", "guaDan.png", "guaDanGray.png"},
    {"quDan", "quDan.png", "quDanGray.png"},
    {"userShift", "jiaoBan.png", "jiaoBanGray.png"},
};

// The gated button's look: greyed while the book is closed, with a hover while open.
QString gatedButtonStyle(const GatedButton &b, bool open)
{
    const QString name = QLatin1String(b.name);
    const QString primary = Theme::current().primary;
    // The chain edition shows a closed book through the ground: it turns #d7d7d7 with the caption
    // in the primary colour, and the picture stays. The single-store edition does the reverse,
    // keeping the primary ground and changing to the grey picture with a paler caption.
    if (isChain()) {
        if (!open)
            return functionButtonStyle(name, QLatin1String(b.picture), QStringLiteral("#d7d7d7"),
                                       primary, QString());
        // The hover gradient gets the primary colour before it is handed on. It reaches that
        // colour at half the height, and the lower half stays plain, since a gradient carries its
        // last stop on to the edge.
        return functionButtonStyle(name, QLatin1String(b.picture), primary,
                                   QStringLiteral("#FFFFFF"),
                                   QStringLiteral("qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                                  "stop:0 rgba(120,140,160,255),"
                                                  "stop:0.5 %1)")
                                       .arg(primary));
    }
    if (!open)
        return functionButtonStyle(name, QLatin1String(b.grey), primary, QStringLiteral("#73b1f3"),
                                   QString());
    // Both hover colours are fixed here, so unlike the chain edition's they do not follow the
    // theme's primary colour.
    return functionButtonStyle(name, QLatin1String(b.picture), primary, QStringLiteral("#FFFFFF"),
                               QStringLiteral("qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                              "stop:0 rgba(10,108,206,255),"
                                              "stop:1 rgba(0,135,239,255))"));
}

} // namespace

// Builds the band as three parts side by side: the fixed shortcutArea, top1, which stretches, and
// the fixed top5. Their least widths add up to 661 + 118 + 245 = 1024 pixels. The widgets hang
// under the band in Qt's parent tree and go with it. The button signals are wired last and the
// captions set after that, when the widgets they touch exist. The state of the book, the window
// and the marks comes later through the show methods.
SaleTopBand::SaleTopBand(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBand"));
    horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Laid into the screen as its first row had been: no margins of its own.
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2->setSpacing(0);

    shortcutArea = panel(this, "shortcutArea");
    // The height is the sum of the two rows, 24 for top2 and 75 for top3, which fits only while
    // the layout has no margins and no spacing.
    shortcutArea->setFixedSize(661, 99);
    shortcutLayout = new QVBoxLayout(shortcutArea);
    shortcutLayout->setObjectName(QStringLiteral("shortcutLayout"));
    shortcutLayout->setContentsMargins(0, 0, 0, 0);
    shortcutLayout->setSpacing(0);

    top2 = panel(shortcutArea, "top2");
    top2->setMaximumHeight(24);
    top2->setMinimumHeight(24);
    vertionName = placed(top2, "vertionName", QRect(5, 2, 191, 21));
    vertionName->setStyleSheet(QStringLiteral("color:#FFFFFF;font-size:14px;"));
    shortcutLayout->addWidget(top2);

    top3 = panel(shortcutArea, "top3");
    top3->setMaximumHeight(75);
    top3->setMinimumHeight(75);
    // The places run in steps of 72 up to the goods notices (23, 95, 167, 239) and of 69 from
    // there on (308, 377, 446, 515, 584). With buttons 62 wide that leaves gaps of 10 and 7
    // pixels; the last one ends at 646, inside the 661 of the area.
    addClient = functionButton(top3, "addClient", 23);
    queryProduct = functionButton(top3, "queryProduct", 95);
    querySale = functionButton(top3, "querySale", 167);
    // The wrapper takes the button's place in the row, so that the button and its count share one
    // set of coordinates. The count ends at 40 + 22 = 62, level with the button's right edge.
    huoliuWidget = make<QWidget>(top3, "huoliuWidget");
    huoliuWidget->setGeometry(239, 0, 62, 75);
    goodsNotice = functionButton(huoliuWidget, "goodsNotice", 0);
    lblnoticecount = remindMark(huoliuWidget, "lblnoticecount", QRect(40, 10, 22, 22));
    saleReturn = functionButton(top3, "saleReturn", 308);
    guaDan = functionButton(top3, "guaDan", 377);
    // The same wrapping for the held-bill mark, which ends at 33 + 22 = 55, 7 pixels short of the
    // button's edge.
    qudanWidget = make<QWidget>(top3, "qudanWidget");
    qudanWidget->setGeometry(446, 0, 62, 75);
    quDan = functionButton(qudanWidget, "quDan", 0);
    quDanRemind = remindMark(qudanWidget, "quDanRemind", QRect(33, 10, 22, 22));
    userShift = functionButton(top3, "userShift", 515);
    pb_newwizard = functionButton(top3, "pb_newwizard", 584);
    pb_newwizard->setCursor(Qt::PointingHandCursor);
    shortcutLayout->addWidget(top3);
    horizontalLayout_2->addWidget(shortcutArea);

    top1 = panel(this, "top1");
    top1->setMinimumSize(118, 99);
    top1->setMaximumHeight(99);
    // The only part without a fixed width, so it takes up what a wider window adds and keeps top5
    // at the right edge.
    top1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout_2->addWidget(top1);

    top5 = panel(this, "top5");
    top5->setFixedSize(245, 99);
    mainContrl = panel(top5, "mainContrl");
    // 53 + 192 = 245, so the window buttons end flush with the right edge of top5.
    mainContrl->setGeometry(53, 0, 192, 46);
    gridLayout_5 = new QGridLayout(mainContrl);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setContentsMargins(0, 0, 0, 0);
    gridLayout_5->setSpacing(0);
    label_28 = separator(mainContrl, "label_28");
    pbDropDown = windowButton(mainContrl, "pbDropDown");
    label_29 = separator(mainContrl, "label_29");
    minimum = windowButton(mainContrl, "minimum");
    label_30 = separator(mainContrl, "label_30");
    maximun = windowButton(mainContrl, "maximun");
    label_31 = separator(mainContrl, "label_31");
    // This member hides QWidget::close() inside the class: code here that means to close the band
    // must write QWidget::close().
    close = windowButton(mainContrl, "close");
    int column = 0;
    // The order of this list is the order on the screen, columns 0 to 7. The casts are needed
    // because a braced list must have one element type, and labels and buttons mixed do not give
    // one.
    for (QWidget *w : {static_cast<QWidget *>(label_28), static_cast<QWidget *>(pbDropDown),
                       static_cast<QWidget *>(label_29), static_cast<QWidget *>(minimum),
                       static_cast<QWidget *>(label_30), static_cast<QWidget *>(maximun),
                       static_cast<QWidget *>(label_31), static_cast<QWidget *>(close)})
        gridLayout_5->addWidget(w, 0, column++);

    dropDownMenu = make<QWidget>(this, "dropDownMenu");
    // The popup flag makes this a window of its own that is not clipped to the band, while the
    // band still owns it. The menu popUpMenu shows is a separate QMenu; the items of both raise
    // the same three signals.
    dropDownMenu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A plain QWidget paints the background of a style sheet only with this attribute.
    dropDownMenu->setAttribute(Qt::WA_StyledBackground);
    dropDownMenu->hide();
    dropDownLayout = new QVBoxLayout(dropDownMenu);
    dropDownLayout->setObjectName(QStringLiteral("dropDownLayout"));
    dropDownLayout->setContentsMargins(1, 4, 1, 4);
    dropDownLayout->setSpacing(0);
    lockScreen = make<QPushButton>(dropDownMenu, "lockScreen");
    openCash = make<QPushButton>(dropDownMenu, "openCash");
    set = make<QPushButton>(dropDownMenu, "set");
    lockScreen->setIcon(QIcon(QStringLiteral(":/images/resource/images/dm_lock.png")));
    openCash->setIcon(QIcon(QStringLiteral(":/images/resource/images/dm_qx.png")));
    set->setIcon(QIcon(QStringLiteral(":/images/resource/images/dm_setting.png")));
    for (QPushButton *item : {lockScreen, openCash, set}) {
        item->setIconSize(QSize(18, 18));
        item->setFixedSize(118, 36);
        item->setFocusPolicy(Qt::NoFocus);
        item->setCursor(Qt::PointingHandCursor);
        dropDownLayout->addWidget(item);
        // Connected before the forwarding below, and Qt calls slots in the order they were
        // connected: the popup is hidden before the screen hears of the click.
        connect(item, &QPushButton::clicked, dropDownMenu, &QWidget::hide);
    }

    horizontalLayoutWidget = make<QWidget>(top5, "horizontalLayoutWidget");
    horizontalLayoutWidget->setGeometry(0, 50, 231, 51);
    horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    widget_2 = make<QWidget>(horizontalLayoutWidget, "widget_2");
    // The empty widget takes the spare width and so pushes the shop's name to the right.
    widget_2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    horizontalLayout->addWidget(widget_2);
    pbCompanyName = make<QPushButton>(horizontalLayoutWidget, "pbCompanyName");
    pbCompanyName->setCursor(Qt::PointingHandCursor);
    pbCompanyName->setFocusPolicy(Qt::NoFocus);
    pbCompanyName->setFlat(true);
    pbCompanyName->setStyleSheet(
        QStringLiteral("border:none;color:#FFFFFF;font-size:16px;background:transparent;"));
    horizontalLayout->addWidget(pbCompanyName);
    horizontalLayout_2->addWidget(top5);

    // Joins a click directly to a signal of the band. The checked flag that clicked carries is
    // dropped, since the band's signals take no argument.
    const auto forward = [this](QPushButton *button, void (SaleTopBand::*signal)()) {
        connect(button, &QPushButton::clicked, this, signal);
    };
    forward(addClient, &SaleTopBand::addClientClicked);
    forward(queryProduct, &SaleTopBand::queryProductClicked);
    forward(querySale, &SaleTopBand::querySaleClicked);
    forward(goodsNotice, &SaleTopBand::goodsNoticeClicked);
    forward(saleReturn, &SaleTopBand::saleReturnClicked);
    forward(guaDan, &SaleTopBand::holdClicked);
    forward(quDan, &SaleTopBand::retrieveClicked);
    forward(userShift, &SaleTopBand::shiftClicked);
    forward(pb_newwizard, &SaleTopBand::helpClicked);
    forward(pbCompanyName, &SaleTopBand::companyNameClicked);
    forward(pbDropDown, &SaleTopBand::dropDownClicked);
    forward(minimum, &SaleTopBand::minimiseClicked);
    forward(maximun, &SaleTopBand::maximiseClicked);
    forward(close, &SaleTopBand::closeClicked);
    forward(lockScreen, &SaleTopBand::lockClicked);
    forward(openCash, &SaleTopBand::cashDrawerClicked);
    forward(set, &SaleTopBand::settingsClicked);

    retranslate();
}

// Sets the captions that do not depend on the shop. It also puts the till's own name back in
// vertionName, so a run after showEditionName has to be followed by showEditionName again.
void SaleTopBand::retranslate()
{
    // The texts are looked up under the context "Sale", not under the class name that the
    // inherited tr() would use; a translation must be filed there to be found.
    auto tr = [](const char *text) { return QCoreApplication::translate("Sale", text); };
    vertionName->setText(tr("栎舟收银台"));
    // Three line breaks before the caption make it the fourth line of a centred text, which moves
    // it down below the picture drawn at the top of the button.
    const QString lift = QStringLiteral("\n\n\n");
    addClient->setText(lift + tr("新增会员"));
    queryProduct->setText(lift + tr("商品查询"));
    querySale->setText(lift + tr("销售查询"));
    goodsNotice->setText(lift + tr("货流通知"));
    saleReturn->setText(lift + tr("退货"));
    guaDan->setText(lift + tr("挂单"));
    quDan->setText(lift + tr("取单"));
    userShift->setText(lift + tr("交班"));
    pb_newwizard->setText(lift + tr("新手帮助"));
    lockScreen->setText(tr("锁屏"));
    openCash->setText(tr("开钱箱"));
    set->setText(tr("设置"));
}

void SaleTopBand::showEditionName(const QString &name)
{
    vertionName->setText(name);
}

// Breaks a long name once, after its 14th character, and only above 20: a name of 20 stays on one
// line, one of 21 becomes 14 and 7. The second line takes all the rest, however long.
void SaleTopBand::showCompanyName(const QString &name)
{
    QString shown = name;
    if (shown.length() > 20)
        shown.insert(14, QLatin1Char('\n'));
    pbCompanyName->setText(shown);
    pbCompanyName->adjustSize();
}

// Gives the gated buttons their state and their look together. The theme and the edition are read
// on the way, so calling it again with the same value also brings the colours up to date.
void SaleTopBand::showBookOpen(bool open)
{
    for (const GatedButton &b : kGatedButtons) {
        // The search goes down through the children's children, which quDan needs: it sits inside
        // qudanWidget and not directly in top3.
        auto *button = findChild<QPushButton *>(QLatin1String(b.name));
        // A disabled button sends no click, so the four signals behind these buttons stay silent
        // while the book is closed.
        button->setEnabled(open);
        button->setStyleSheet(gatedButtonStyle(b, open));
    }
}

// Changes the look only. The button sends maximiseClicked in either state, so the screen must know
// which way to go and tell the band the outcome here.
void SaleTopBand::showMaximised(bool maximised)
{
    // Maximised, the button shows the restore pictures; restored, the maximise ones.
    const QString primary = Theme::current().primary;
    if (isChain()) {
        const char *normal = maximised ? "Cnormal1.png" : "Cmax1.png";
        const char *touch = maximised ? "Cnormal2.png" : "Cmax2.png";
        // %3 is the picture at rest and %4 the one under the mouse: maximised, these are
        // Cnormal1.png and Cnormal2.png. The hover rule names its picture after the background
        // shorthand, which has just set the gradient.
        maximun->setStyleSheet(
            QStringLiteral("#maximun{border:none;background:%2 url(%1%3) no-repeat center;}"
                           "#maximun:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                           "stop:0 rgba(52,62,72,255),stop:1 rgba(120,140,160,255));"
                           "background-image:url(%1%4);background-repeat:no-repeat;"
                           "background-position:center;}")
                .arg(kImages, primary, QLatin1String(normal), QLatin1String(touch)));
    } else if (maximised) {
        // In the single-store edition the hover gradient starts from the theme's primary colour
        // when maximised; the restored look below uses two fixed colours.
        maximun->setStyleSheet(
            QStringLiteral("#maximun{border:none;background:%2 url(%1reductNormal.png) no-repeat "
                           "center;}"
                           "#maximun:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                           "stop:0 %2,stop:1 rgba(10,108,206,255));"
                           "background-image:url(%1reductTouch.png);background-repeat:no-repeat;"
                           "background-position:center;}")
                .arg(kImages, primary));
    } else {
        maximun->setStyleSheet(
            QStringLiteral(
                "#maximun{border:none;background:%2 url(%1maximum.png) no-repeat center;}"
                "#maximun:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                "stop:0 rgba(0,135,239,255),stop:1 rgba(10,108,206,255));"
                "background-image:url(%1maximumTouch.png);background-repeat:no-repeat;"
                "background-position:center;}")
                .arg(kImages, primary));
    }
}

void SaleTopBand::showNoticeBadge(const QString &badge)
{
    // Hiding leaves the label's text alone: after "5" and then an empty badge, the hidden label
    // still holds "5" until the next badge or clearNoticeBadge.
    if (badge.isEmpty()) {
        lblnoticecount->hide();
    } else {
        lblnoticecount->setText(badge);
        lblnoticecount->show();
    }
}

void SaleTopBand::clearNoticeBadge()
{
    lblnoticecount->clear();
    lblnoticecount->hide();
}

void SaleTopBand::showHeldBillMark(bool held)
{
    // The mark is the picture alone; no count is written on it.
    quDanRemind->setVisible(held);
}

void SaleTopBand::popUpMenu(const QKeySequence &lockKey, const QKeySequence &drawerKey)
{
    // The menu pops up and goes away by itself; nothing waits for it.
    auto *menu = new QMenu();
    // The menu has no parent, so this attribute is what frees it. Each call makes a new menu, and
    // no pointer to it may be kept past its closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("saleDropDownMenu"));
    QAction *lock = menu->addAction(QIcon(QStringLiteral(":/images/resource/images/dm_lock.png")),
                                    QStringLiteral("锁屏"));
    lock->setShortcut(lockKey);
    // The band is the receiver, so Qt drops the connection if the band goes while the menu is
    // still open.
    connect(lock, &QAction::triggered, this, &SaleTopBand::lockClicked);
    QAction *drawer = menu->addAction(QIcon(QStringLiteral(":/images/resource/images/dm_qx.png")),
                                      QStringLiteral("开钱箱"));
    drawer->setShortcut(drawerKey);
    connect(drawer, &QAction::triggered, this, &SaleTopBand::cashDrawerClicked);
    menu->addSeparator();
    QAction *settings = menu->addAction(
        QIcon(QStringLiteral(":/images/resource/images/dm_setting.png")), QStringLiteral("设置"));
    connect(settings, &QAction::triggered, this, &SaleTopBand::settingsClicked);
    // With the popup's offset of 68 this ends at 238, still within the 245 of top5.
    menu->setFixedWidth(170);
    menu->setStyleSheet(QStringLiteral(
        "QMenu{background-color:#FFFFFF;height:122px;padding-top:5px;color:#66656D;"
        "border-radius:6px;}"
        "QMenu::item{font-size:14px;font-family:'微软雅黑';padding:10px 10px 10px 35px;}"
        "QMenu::item:selected{background-color:#CCDAE7;}"
        "QMenu::separator{height:1px;background:#d7d7d7;}"
        "QMenu::icon{margin-left:15px;}"));
    // popup() takes screen coordinates, hence the mapping, and returns at once where exec() would
    // wait. The point lies 15 pixels into mainContrl, which starts at 53, and 10 above its lower
    // edge at 46.
    menu->popup(top5->mapToGlobal(QPoint(68, 36)));
}
