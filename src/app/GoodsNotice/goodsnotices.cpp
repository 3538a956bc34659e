/*
 * Shows the open goods notices page by page in a list, with the goods of the selected one beside
 * it, and confirms that one on request. getNoticeData fetches a page and has loadNoticeList write
 * the rows; making the first row current then fires getNoticeDetail, which loads the goods. That
 * connection is cut while the list is rebuilt, so rows that come and go request nothing. A
 * successful confirmation loads the same page again, or an earlier one if it has run empty. page,
 * pages and total describe the page loaded last.
 */
#include "GoodsNotice/goodsnotices.h"

#include "GoodsNotice/goodnoticeitemcontrol.h"
#include "GoodsNotice/goodsnoticerules.h"
#include "GoodsNotice/goodsnoticestyle.h"
#include "Widgets/nonoticedataform.h"

#include "Common.h"
#include "HttpClient.h"
#include "Widgets/formparts.h"
#include "api/GoodsNoticeApi.h"
#include "settings/tillpreferences.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

using formparts::button;
using formparts::named;

// %1 takes the image's name without folder or ending.
const QString kPageStyle =
    QStringLiteral("border:0px;background-image: url(:/images/resource/images/%1.png);");

QWidget *box(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    // Lets the widget paint the background and border its style sheet gives it.
    w->setAttribute(Qt::WA_StyledBackground, true);
    return w;
}

// A strip of the detail side, `height` high, ruled off from the products on its `edge`,
// its widgets in a row 20 px in from the sides.
QWidget *band(QWidget *parent, const char *name, int height, const QString &edge)
{
    QWidget *w = box(parent, name);
    w->setFixedHeight(height);
    // "widget_7" with "bottom" becomes #widget_7{border-bottom:...}. Selecting by name keeps the
    // line off the labels and buttons inside the band.
    w->setStyleSheet(
        QStringLiteral("#%1{border-%2:1px solid #e5e5e5;}").arg(QLatin1String(name), edge));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    return w;
}

// A layout whose widgets touch each other and its edges.
template <class Layout> Layout *tight(Layout *layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

bool isEnter(int key)
{
    // Return is the key of the main keyboard, Enter the one of the number pad.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

GoodsNotices::GoodsNotices(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodsNotices"));
    buildForm();
    // Without a parent there is no size to take over, so the fixed one is used even when the main
    // window is maximised.
    if (TillPreferences::current().mainWindowMaximised() && parentWidget())
        resize(parentWidget()->size());
    else
        resize(1024, 768);
    applyStyleSheet();
    setUpProductTable();

    // Has to exist before the first load, because getNoticeData shows or hides it.
    placeholder = new NoNoticeDataForm(this);
    placeholder->hide();

    connect(confirmGoodsBtn, &QPushButton::clicked, this, &GoodsNotices::confirmGoods);
    followCurrentItem(true);
    connect(btnprevpage, &QPushButton::clicked, this, &GoodsNotices::getNoticePrevPage);
    connect(btnnextpage, &QPushButton::clicked, this, &GoodsNotices::getNoticeNextPage);
    connect(btnback, &QPushButton::clicked, this, &GoodsNotices::btnback_clicked);

    // Fills the list, the labels and the product table, so it has to follow all of the setup
    // above.
    getNoticeData(1);

    noticelist->setFocus(Qt::OtherFocusReason);
    // Lets eventFilter see Enter before the list acts on it.
    noticelist->installEventFilter(this);
    qDebug().noquote() << "货流通知界面加载成功";
}

GoodsNotices::~GoodsNotices() = default;

void GoodsNotices::buildForm()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#GoodsNotices{background:#ffffff;}"));
    mainvLayout = tight(new QVBoxLayout(this));
    mainvLayout->setObjectName(QStringLiteral("mainvLayout"));

    // ---- title bar
    titleBar = box(this, "widget");
    titleBar->setFixedHeight(95);
    auto *titleLayout = tight(new QHBoxLayout(titleBar));
    widget_8 = box(titleBar, "widget_8");
    widget_8->setFixedSize(100, 95);
    btnback = button(widget_8, "btnback");
    btnback->setGeometry(0, 0, 100, 95);
    btnback->setIcon(QIcon(QStringLiteral(":/images/resource/images/back.png")));
    btnback->setIconSize(QSize(36, 36));
    widget_2 = box(titleBar, "widget_2");
    auto *titleTextLayout = new QHBoxLayout(widget_2);
    titleTextLayout->setContentsMargins(0, 0, 0, 0);
    titlelbl = named(widget_2, "titlelbl", QStringLiteral("货流通知"));
    titlelbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleTextLayout->addWidget(titlelbl);
    // An empty box as wide as the back button's, which keeps the title's box in the middle between
    // the two.
    widget_14 = box(titleBar, "widget_14");
    widget_14->setFixedWidth(100);
    titleLayout->addWidget(widget_8);
    titleLayout->addWidget(widget_2, 1);
    titleLayout->addWidget(widget_14);
    mainvLayout->addWidget(titleBar);

    // ---- body: the list on the left, the selected notice on the right
    auto *body = tight(new QHBoxLayout);
    body->setObjectName(QStringLiteral("bodyLayout"));
    mainvLayout->addLayout(body, 1);

    auto *listSide = box(this, "widget_5");
    listSide->setFixedWidth(285);
    listSide->setStyleSheet(QStringLiteral("#widget_5{background:#EEEEEE;}"));
    auto *listLayout = tight(new QVBoxLayout(listSide));
    widget_3 = box(listSide, "widget_3");
    widget_3->setFixedSize(285, 45);
    named(widget_3, "label_10", QStringLiteral("待处理货流通知"))->setGeometry(15, 0, 200, 45);
    noticecountlbl = named(widget_3, "noticecountlbl", QStringLiteral("0"));
    noticecountlbl->setGeometry(236, 14, 36, 14);
    noticecountlbl->setAlignment(Qt::AlignCenter);
    listLayout->addWidget(widget_3);

    noticelist = new QListWidget(listSide);
    noticelist->setObjectName(QStringLiteral("noticelist"));
    noticelist->setMaximumWidth(285);
    noticelist->setFrameShape(QFrame::NoFrame);
    noticelist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    noticelist->setSelectionMode(QAbstractItemView::SingleSelection);
    noticelist->setDragDropMode(QAbstractItemView::InternalMove);
    noticelist->setStyleSheet(QStringLiteral(
        "QListWidget{background:#EEEEEE;border:none;outline:0px;}"
        "QListWidget::item{background:#EEEEEE;border:none;}"
        "QListWidget::item:selected{background:#bed8ed;}"
        "QScrollBar:vertical{background:#EEEEEE;width:6px;margin:0;}"
        "QScrollBar::handle:vertical{background:#c8c8c8;border-radius:3px;min-height:40px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    listLayout->addWidget(noticelist, 1);

    auto *pageBar = box(listSide, "widget_4");
    pageBar->setFixedSize(285, 64);
    btnprevpage = button(pageBar, "btnprevpage");
    btnprevpage->setGeometry(39, 16, 36, 36);
    lblpagenum = named(pageBar, "lblpagenum", QStringLiteral("0/0"));
    lblpagenum->setGeometry(82, 25, 101, 21);
    lblpagenum->setAlignment(Qt::AlignCenter);
    lblpagenum->setStyleSheet(QStringLiteral(
        "font-size:20px;color:#5ACAA4;font-family:\"微软雅黑\",\"宋体\";background:transparent;"));
    btnnextpage = button(pageBar, "btnnextpage");
    btnnextpage->setGeometry(190, 16, 36, 36);
    // Nothing to page through until a page with notices has come.
    setPageButtons(false, false);
    listLayout->addWidget(pageBar);
    body->addWidget(listSide);

    auto *detailSide = box(this, "widget_6");
    // 739 and the 285 of the list side make 1024, the width the window takes when it is not
    // maximised.
    detailSide->setMinimumWidth(739);
    detailSide->setStyleSheet(
        QStringLiteral("#widget_6{background:#ffffff;}"
                       "QLabel{font-family:\"微软雅黑\",\"宋体\";font-size:14px;color:#434350;}"));
    auto *detailLayout = tight(new QVBoxLayout(detailSide));

    QWidget *head = band(detailSide, "widget_7", 45, QStringLiteral("bottom"));
    // The cast holds because band gives its widget a QHBoxLayout; a change of layout there has to
    // be followed here and at the foot.
    auto *headLayout = static_cast<QHBoxLayout *>(head->layout());
    headLayout->setSpacing(4);
    // Stands until a notice is selected; getNoticeDetail then sets the title and its maximum width
    // by the notice's kind.
    businamelbl = named(head, "businamelbl", QStringLiteral("进货单："));
    businamelbl->setMaximumWidth(56);
    businolbl = named(head, "businolbl");
    businolbl->setMinimumWidth(140);
    businolbl->setMaximumWidth(180);
    busidatelbl = named(head, "busidatelbl");
    busidatelbl->setFixedWidth(170);
    busidatelbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    busidatelbl->setStyleSheet(QStringLiteral("color:#7d7d7d;"));
    headLayout->addWidget(businamelbl);
    headLayout->addWidget(businolbl);
    headLayout->addStretch(1);
    headLayout->addWidget(busidatelbl);
    detailLayout->addWidget(head);

    producttable = new QTableView(detailSide);
    producttable->setObjectName(QStringLiteral("producttable"));
    producttable->setMinimumWidth(739);
    producttable->setFrameShape(QFrame::NoFrame);
    detailLayout->addWidget(producttable, 1);

    QWidget *foot = band(detailSide, "widget_9", 60, QStringLiteral("top"));
    auto *footLayout = static_cast<QHBoxLayout *>(foot->layout());
    footLayout->addWidget(named(foot, "label_8", QStringLiteral("商品数量合计：")));
    lblbillproductcount = named(foot, "lblbillproductcount", QStringLiteral("0"));
    lblbillproductcount->setFixedSize(50, 60);
    lblbillproductcount->setStyleSheet(QStringLiteral("color:#f1495b;font-size:16px;"));
    footLayout->addWidget(lblbillproductcount);
    footLayout->addStretch(1);
    // The text is more than a caption: getNoticeDetail changes it with the kind, and confirmGoods
    // picks its question by it. A new wording has to be carried into confirmQuestion too.
    confirmGoodsBtn = button(foot, "confirmGoodsBtn", QStringLiteral("确认收货"));
    confirmGoodsBtn->setFixedSize(155, 40);
    footLayout->addWidget(confirmGoodsBtn);
    detailLayout->addWidget(foot);
    body->addWidget(detailSide, 1);

    // Keys go to the list; the window handles what the list passes on.
    setFocusProxy(noticelist);
}

void GoodsNotices::applyStyleSheet()
{
    // The sheet is set on each of these widgets and not on the window, so its rules reach just
    // them and their children. The casts bring the list to the single element type that the loop
    // needs.
    const QString sheet = GoodsNoticeStyle::sheet(GoodsNoticeStyle::Window);
    for (QWidget *w : {static_cast<QWidget *>(btnback), static_cast<QWidget *>(titlelbl), titleBar,
                       widget_8, widget_2, widget_14, widget_3, static_cast<QWidget *>(businolbl),
                       static_cast<QWidget *>(confirmGoodsBtn)})
        w->setStyleSheet(sheet);
}

void GoodsNotices::setUpProductTable()
{
    productModel = new QStandardItemModel(0, 5, this);
    productModel->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("条形码"),
                                             QStringLiteral("商品名称"), QStringLiteral("单位"),
                                             QStringLiteral("数量")});
    producttable->setModel(productModel);
    // Column 3 is the unit. It is hidden and not removed, so getNoticeDetail can append the same
    // five items to a row in either case.
    if (GoodsNoticeStyle::isChain())
        producttable->setColumnHidden(3, true);
    producttable->setAlternatingRowColors(true);
    producttable->horizontalHeader()->setStretchLastSection(true);
    producttable->verticalHeader()->setHidden(true);
    producttable->verticalHeader()->setDefaultSectionSize(40);
    producttable->setSelectionBehavior(QAbstractItemView::SelectRows);
    producttable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table never takes the focus, so a click on a product leaves the keys with the list,
    // where Enter confirms.
    producttable->setFocusPolicy(Qt::NoFocus);
    producttable->setColumnWidth(0, 100);
    producttable->setStyleSheet(QStringLiteral(
        "QTableView{background-color:#ffffff;alternate-background-color:#f5f5f5;border:none;"
        "font-size:14px;color:#434350;font-family:\"微软雅黑\",\"宋体\";"
        "selection-background-color:#bed8ed;selection-color:#434350;gridline-color:#e5e5e5;}"
        "QHeaderView::section{background:#f7f7f7;color:#7d7d7d;font-size:14px;height:40px;"
        "border:none;border-bottom:1px solid #e5e5e5;font-family:\"微软雅黑\",\"宋体\";}"));
}

void GoodsNotices::setPageButtons(bool prevEnabled, bool nextEnabled)
{
    // State and picture change together: the style sheet names one fixed image, so a disabled
    // button needs the "lose" image set by hand.
    btnprevpage->setEnabled(prevEnabled);
    btnprevpage->setStyleSheet(
        kPageStyle.arg(prevEnabled ? QStringLiteral("pageprev") : QStringLiteral("pageprevlose")));
    btnnextpage->setEnabled(nextEnabled);
    btnnextpage->setStyleSheet(
        kPageStyle.arg(nextEnabled ? QStringLiteral("pagenext") : QStringLiteral("pagenextlose")));
}

// Joins or cuts the connection that loads the detail of the list's current row. Joining is skipped
// while the connection stands, so two calls with true in a row do not make each selection load its
// goods twice. After disconnect the stored handle tests as false, and the next call with true
// connects again.
void GoodsNotices::followCurrentItem(bool follow)
{
    if (!follow) {
        disconnect(currentItemFollower);
        return;
    }
    if (!currentItemFollower)
        currentItemFollower = connect(noticelist, &QListWidget::currentItemChanged, this,
                                      &GoodsNotices::getNoticeDetail);
}

void GoodsNotices::getNoticeData(int pageNo)
{
    // The rows go and come without each of them asking for its detail.
    followCurrentItem(false);
    // Deletes the items, so no pointer to one may be kept across a load.
    noticelist->clear();

    const GoodsNoticeApi::NoticePage reply =
        GoodsNoticeApi::list(pageNo, GoodsNoticeRules::kPageSize);
    // After a failure the list stays empty and the follower cut; the next load that brings rows
    // joins it again.
    if (!reply.ok) {
        qDebug().noquote() << "货流通知单列表失败:" << reply.message;
        return;
    }
    const int all = reply.total;
    // With nothing open the placeholder is laid over the detail side, starting right of the 285 px
    // list, and raised above the widgets there. The follower stays cut, as there is no row to
    // follow.
    if (all < 1) {
        noticecountlbl->setText(QStringLiteral("0"));
        const QWidget *area = parentWidget() ? parentWidget() : this;
        placeholder->setGeometry(285, 98, area->width() - 285, area->height() - 90);
        placeholder->show();
        placeholder->raise();
        emit overBuyNotice();
        return;
    }
    if (reply.notices.isEmpty()) {
        // The page's last notice was confirmed while others wait on earlier pages.
        const int before = GoodsNoticeRules::pageBefore(pageNo, all);
        // Leaving page 3 with 16 notices open gives 2, and that page is fetched instead.
        // pageBefore answers with a lower page each time, so the calls come to an end. It gives 0
        // when page 1 itself came back empty, and the page is then shown without rows.
        if (before > 0) {
            getNoticeData(before);
            return;
        }
    }
    placeholder->hide();
    loadNoticeList(reply, pageNo);
    // Joined after the rows are in but before one becomes current, so that selecting the first row
    // brings up its goods with a single request.
    followCurrentItem(true);
    if (noticelist->count() > 0)
        noticelist->setCurrentRow(0);
}

void GoodsNotices::loadNoticeList(const GoodsNoticeApi::NoticePage &notices, int pageNo)
{
    for (const GoodsNoticeApi::Notice &notice : notices.notices) {
        auto *row = new GoodNoticeItemControl(GoodsNoticeRules::rowTexts(notice), noticelist);
        // Made with the list as its parent, the item is appended at once, in the order of the
        // reply, and belongs to the list.
        auto *item = new QListWidgetItem(noticelist);
        // The keys travel with the item, so getNoticeDetail and confirmGoods need no list of
        // notices beside it.
        item->setData(Qt::UserRole, GoodsNoticeRules::rowKeys(notice));
        // A widget set on an item does not size it; without the hint the item would be only as
        // high as its own empty text needs.
        item->setSizeHint(QSize(row->width(), 70));
        noticelist->setItemWidget(item, row);
    }
    total = notices.total;
    confirmGoodsBtn->show();
    noticecountlbl->setText(GoodsNoticeRules::countBadge(total, QString::number(total)));
    pages = GoodsNoticeRules::pageCount(total);
    page = pageNo;
    lblpagenum->setText(QStringLiteral("%1/%2").arg(page).arg(pages));
    // On page 1 of 3 just the next button is open, on page 3 of 3 just the previous one; a single
    // page closes both.
    setPageButtons(page > 1, page < pages);
}

void GoodsNotices::getNoticeDetail(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    productModel->removeRows(0, productModel->rowCount());
    // The list reports null when no item is current any more; the product table, emptied just
    // before, then stays empty.
    if (!current)
        return;
    // Called through the signal, the item is current already, so this changes nothing and does not
    // fire the slot again.
    noticelist->setCurrentItem(current);
    const QStringList keys = current->data(Qt::UserRole).toStringList();
    // Positions up to 4 are read below, so an item without its full set of keys is left alone.
    if (keys.size() < 5)
        return;

    const GoodsNoticeRules::DetailHead head = GoodsNoticeRules::detailHead(keys.at(1));
    businamelbl->setText(head.title);
    businamelbl->setMaximumWidth(head.titleWidth);
    confirmGoodsBtn->setText(head.button);
    businolbl->setText(keys.at(2));
    busidatelbl->setText(keys.at(3));
    // The total is the count the notice itself carries; it is not added up from the goods loaded
    // below.
    lblbillproductcount->setText(keys.at(4));

    qDebug().noquote() << "货流通知明细请求:" << keys.at(0) << keys.at(1);
    const GoodsNoticeApi::NoticeDetail reply = GoodsNoticeApi::detail(keys.at(0), keys.at(1));
    // The header already names the new notice at this point; after a failure it stands over an
    // empty table.
    if (!reply.ok) {
        qDebug().noquote() << "获取货流通知明细异常:" << reply.message;
        return;
    }
    int number = 0;
    for (const GoodsNoticeApi::NoticeGoods &p : reply.goods) {
        auto *ordinal = new QStandardItem(QString::number(++number));
        ordinal->setTextAlignment(Qt::AlignCenter);
        // The items follow the order of the headers in setUpProductTable. The unit is written even
        // where its column is hidden, or the count would slip into column 3.
        productModel->appendRow(
            {ordinal, new QStandardItem(p.barCode), new QStandardItem(p.productName),
             new QStandardItem(p.unitName),
             new QStandardItem(Common::complexRound(Common::formatNumberByDigit(p.count, 2)))});
    }
    // Together 697 px, less than the table's minimum of 739; the count column is the last section
    // and stretches over what is left.
    const int widths[] = {47, 140, 310, 100, 100};
    for (int c = 0; c < 5; ++c)
        producttable->setColumnWidth(c, widths[c]);
}

void GoodsNotices::confirmGoods()
{
    // Nothing selected (no notice waits): there is nothing to ask about.
    const QList<QListWidgetItem *> selected = noticelist->selectedItems();
    if (selected.isEmpty())
        return;
    // Any answer but 1 counts as a no. The focus goes back to the list, so that the arrow keys and
    // Enter work on.
    if (Common::confirm(GoodsNoticeRules::confirmQuestion(confirmGoodsBtn->text()), this) != 1) {
        noticelist->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QStringList keys = selected.first()->data(Qt::UserRole).toStringList();
    if (keys.size() < 2)
        return;
    // Sends the id and the kind, the same two keys that the detail was asked for with.
    const ServerReply reply = GoodsNoticeApi::confirm(keys.at(0), keys.at(1));
    if (reply.ok) {
        // Cleared here because the reload may end without calling getNoticeDetail, when no notice
        // is left or the list cannot be fetched; the confirmed goods would otherwise stay on show.
        productModel->removeRows(0, productModel->rowCount());
        // The same page is asked for again: the notices behind the confirmed one move up, and an
        // emptied page leads back to an earlier one.
        getNoticeData(page);
    } else {
        qDebug().noquote() << "确认货流通知单失败:" << reply.message;
        Common::banner(3, QStringLiteral("确认货流通知单失败"), this);
    }
    noticelist->setFocus(Qt::OtherFocusReason);
}

void GoodsNotices::getNoticePrevPage()
{
    if (page > 1)
        getNoticeData(page - 1);
}

void GoodsNotices::getNoticeNextPage()
{
    // On page 2 of 3 this loads page 3; on page 3 it does nothing, even if called by something
    // other than the button.
    if (page >= 1 && page < pages)
        getNoticeData(page + 1);
}

void GoodsNotices::updataNoticeList()
{
    // Starts over at page 1 whatever page was open, which also moves the selection to the first
    // notice there.
    getNoticeData(1);
}

void GoodsNotices::btnback_clicked()
{
    hide();
    emit closed();
    // Deleted later and not at once, because this runs inside the click or key handling of the
    // window's own widgets.
    deleteLater();
}

bool GoodsNotices::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here. The list does not act on Enter itself, and the key does
    // not travel on to keyPressEvent, which would ask the question a second time.
    if (watched == noticelist && event->type() == QEvent::KeyPress &&
        isEnter(static_cast<QKeyEvent *>(event)->key())) {
        confirmGoods();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GoodsNotices::keyPressEvent(QKeyEvent *event)
{
    // Escape is not caught by the filter and comes here when the focused child passes it on.
    if (event->key() == Qt::Key_Escape) {
        btnback_clicked();
        return;
    }
    // Serves Enter when it does not come through the list, whose own Enter is used up in
    // eventFilter.
    if (isEnter(event->key())) {
        confirmGoods();
        return;
    }
    QWidget::keyPressEvent(event);
}
