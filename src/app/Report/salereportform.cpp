/*
 * Lists the bills of one period page by page beside the lines, member data and payments of the
 * selected bill, which can be reprinted or returned. The constructor builds the widgets, connects
 * them and loads the total and the first page. A loaded page selects its first row, the selection
 * fetches that bill's detail into saleDetail, and showDetail puts it on screen. queryType holds
 * the period that the total, the list and the statistic panel ask for, so it has to be set before
 * they load. Detail labels are looked up by object name, so names given while building must match
 * those used later.
 */
#include "Report/salereportform.h"

#include "Print/print.h"
#include "Report/saledetailitemcontrol.h"
#include "Report/salelistitemcontrol.h"
#include "Report/salereportrules.h"
#include "Report/salestatisticform.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "Shift/shiftsettings.h"
#include "Widgets/nosaledataform.h"

#include "Common.h"
#include "HttpClient.h"
#include "MainControl.h"
#include "Session.h"
#include "Theme.h"
#include "api/reportrecords.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

using namespace SaleReport;

namespace {

bool isChain()
{
    return ShopSettings::current().isChain();
}

// A null rectangle leaves the place to the parent's layout. Labels in a box without a layout need
// a real one.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (!geometry.isNull())
        l->setGeometry(geometry);
    return l;
}

// With the default Qt::NoFocus a click leaves the keyboard focus where it was. The two period tabs
// ask for Qt::StrongFocus instead, because they must receive the Tab key.
QPushButton *button(QWidget *parent, const QString &name, const QString &text,
                    const QRect &geometry, Qt::FocusPolicy focus = Qt::NoFocus)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!geometry.isNull())
        b->setGeometry(geometry);
    b->setFocusPolicy(focus);
    return b;
}

// A width or height of 0 leaves that side free for the layout to decide.
QWidget *box(QWidget *parent, const QString &name, int w, int h)
{
    auto *b = new QWidget(parent);
    b->setObjectName(name);
    if (w > 0)
        b->setFixedWidth(w);
    if (h > 0)
        b->setFixedHeight(h);
    return b;
}

// A caption never narrower than its text: the form's widths cut the colon off at some
// font sizes.
void fitWidth(QLabel *l, int width)
{
    // Polishing applies the style sheet's font first; without it the text would be measured in the
    // wrong font. For a text 64 px wide and a width of 59, the limit becomes 66.
    l->ensurePolished();
    l->setMaximumWidth(qMax(width, l->fontMetrics().horizontalAdvance(l->text()) + 2));
}

QString pageStyle(const char *picture)
{
    return QStringLiteral("border:0px;background-image: url(:/images/resource/images/%1.png);")
        .arg(QLatin1String(picture));
}

const QString kStatisticInactive =
    QStringLiteral("#pbsalestatistic{background:#f8f8f8;border:0px;border-bottom:1px solid #d7d7d7;"
                   "border-right:1px solid #d7d7d7;}");
const QString kStatisticActive = QStringLiteral("#pbsalestatistic{background:#bed8ed;border:0px;}");

} // namespace

// buildForm comes first, because the event filters, connections and first load all use the
// pointers it sets.
SaleReportForm::SaleReportForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SaleReportForm"));
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    pbTodaySale->installEventFilter(this);
    pbThisWorkSale->installEventFilter(this);
    listwidSaleList->installEventFilter(this);
    pbsalelist->setFocus();
    // Without a parent, or when the main window is not maximised, the 1024 by 768 set in buildForm
    // stays.
    if (TillPreferences::current().mainWindowMaximised() && parent)
        resize(parent->size());

    // Set before the statistic panel is created and before the tabs, the total and the list are
    // filled, since they all read it.
    queryType = 1;
    noSaleDataForm = new nosaledataform(this);
    // Print gets no parent, so destroying the form does not destroy a thread that is still
    // running. The destructor arranges its deletion.
    print = new Print;
    noSaleDataForm->hide();
    isStatisticShown = false;
    saleStatisticForm = new SaleStatisticForm(queryType, this);
    saleStatisticForm->hide();

    // Kept for showDetail, which shows a balance that is not negative only when this is 1.
    isMemberStore = ShopSettings::current().configInt(QStringLiteral("IsMemberStore"));
    if (isMemberStore == 0) {
        detailLabel("label_14")->hide();
        detailLabel("lbbalance")->hide();
    }

    connect(pbsalestatistic, &QPushButton::clicked, this, &SaleReportForm::showSaleStatisticForm);
    connect(pbsalelist, &QPushButton::clicked, this, &SaleReportForm::hideSaleStatisticForm);
    connect(btnprevpage, &QPushButton::clicked, this, &SaleReportForm::getPrevPage);
    connect(btnnextpage, &QPushButton::clicked, this, &SaleReportForm::getNextPage);
    connect(pbPrint, &QPushButton::clicked, this, &SaleReportForm::toPrintBill);
    connect(pbSaleReturn, &QPushButton::clicked, this, &SaleReportForm::toSaleReturn);
    connect(print, &Print::noPrinter, this, &SaleReportForm::slot_noprint);
    connect(pbTodaySale, &QPushButton::clicked, this, &SaleReportForm::on_pbTodaySale_clicked);
    connect(pbThisWorkSale, &QPushButton::clicked, this,
            &SaleReportForm::on_pbThisWorkSale_clicked);
    connect(btnback, &QPushButton::clicked, this, &SaleReportForm::on_btnback_clicked);
    connect(lblsaleamount, &QPushButton::clicked, this, &SaleReportForm::on_lblsaleamount_clicked);
    connect(listwidSaleList, &QListWidget::clicked, this,
            &SaleReportForm::on_listwidSaleList_clicked);

    MainControl::current().initTask();
    styleTabs();
    getTotalSaleAmt();
    // Loading page one also selects its first bill, so that bill's detail is requested before the
    // constructor returns.
    getSaleList(1);
    // Runs after styleTabs because it appends the edition's rules to the sheet each widget has by
    // then.
    loadStyleSheet(styleSheetPath());
}

SaleReportForm::~SaleReportForm()
{
    // A reprint still running ends first; then its thread object goes.
    Print *p = print;
    print = nullptr;
    // Drops the connection to slot_noprint, so a job that outlives the form cannot call into it.
    p->disconnect(this);
    // Connected before the running check, so a job that ends between the two is still deleted. A
    // second deleteLater on the same object does no harm.
    connect(p, &QThread::finished, p, &QObject::deleteLater);
    if (!p->isRunning())
        p->deleteLater();
}

// ------------------------------------------------------------------------ the form

void SaleReportForm::buildForm()
{
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    resize(1024, 768);
    // These rules find their widgets by object name, so renaming one in the build methods silently
    // drops its style. The rule for label_4 and label_6 also names widget_11, as rows of the bill
    // list contain labels with the same names.
    setStyleSheet(QStringLiteral(
        "#SaleReportForm{background:#ffffff;}"
        "QWidget{font-family:'微软雅黑','宋体';}"
        "#widget_12,#widget_5,#widget_9,#widget_11{background:#fff8db;}"
        "#widget_11{border-top:1px solid #e4b943;}"
        "QWidget#widget_11 QLabel#label_4,QWidget#widget_11 QLabel#label_6{background:#e4b943;}"
        "#widget_7{background:#dfdfdf;}"
        "#widget_13 QLabel{font-size:14px;color:#434350;}"
        "#lblSaleCount{color:#ffffff;background:#53a1e9;border-radius:6px;}"
        "#lblpagenum{font-size:20px;color:#5ACAA4;}"
        "#pbSaleReturn{background:#5acaa4;color:#ffffff;border:0px;border-radius:3px;"
        "font-size:14px;}"
        "#pbPrint{background:#50a4ec;color:#ffffff;border:0px;border-radius:3px;font-size:14px;}"
        "#widget_9 #lbltotalamt{font-size:14px;color:#ff6666;}"
        "#widget_14 #lblSaleAmt{color:#0087ef;}"
        "#pbsalelist,#pbsaletotal1,#pbsaletotal2,#lblsaleamount{border:0px;background:"
        "transparent;text-align:left;}"
        "#widsalelist{border-bottom:1px solid #d7d7d7;border-right:1px solid #d7d7d7;}"
        "#listwidSaleList{border:0px;border-right:1px solid #d7d7d7;}"
        "#listwidSaleList::item:selected{background:#e8f3fd;}"
        "#listwidSaleDetail{border:0px;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // The left column is fixed at 285 px and the right part has the stretch, so a wider window
    // widens only the detail side.
    body->addWidget(buildLeftColumn());
    body->addWidget(buildRightPart(), 1);
    outer->addLayout(body, 1);
}

QWidget *SaleReportForm::buildTopBar()
{
    auto *bar = box(this, QStringLiteral("widget_2"), 0, 98);
    topBar = bar;
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    btnback = button(bar, QStringLiteral("btnback"), QString(), QRect());
    btnback->setFixedSize(100, 98);
    btnback->setFlat(true);
    btnback->setStyleSheet(QStringLiteral(
        "border:0px;background:transparent url(:/images/resource/images/back.png) center "
        "no-repeat;"));
    titlelbl = label(bar, QStringLiteral("titlelbl"), QStringLiteral("销售查询"), QRect());
    titlelbl->setMaximumWidth(120);
    titlelbl->setStyleSheet(QStringLiteral("font-size:24px;color:#ffffff;"));
    h->addWidget(btnback);
    h->addWidget(box(bar, QStringLiteral("widget_15"), 0, 98), 1);
    h->addWidget(titlelbl);
    h->addWidget(box(bar, QStringLiteral("widget_3x"), 0, 98), 1);
    // This empty 100 px box balances the back button at the other end. The two stretching boxes
    // share what is left, which keeps the title in the middle of the bar.
    auto *right = box(bar, QStringLiteral("widget_16"), 100, 98);
    h->addWidget(right);
    return bar;
}

QWidget *SaleReportForm::buildLeftColumn()
{
    // The 285 px here are also the width of the list rows and the left edge in panelGeometry.
    // Change them together, or rows are cut off and the panels no longer line up with the list.
    auto *col = box(this, QStringLiteral("leftColumn"), 285, 0);
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *tabs = box(col, QStringLiteral("widget_3"), 285, 48);
    pbTodaySale = button(tabs, QStringLiteral("pbTodaySale"), QStringLiteral("今日本机销售"),
                         QRect(0, 0, 144, 48), Qt::StrongFocus);
    // Starts at 142 while the first tab ends at 144, so the two overlap by 2 px with this one on
    // top. It ends at 142 + 143 = 285, the column's edge.
    pbThisWorkSale = button(tabs, QStringLiteral("pbThisWorkSale"), QStringLiteral("本次当班销售"),
                            QRect(142, 0, 143, 48), Qt::StrongFocus);
    v->addWidget(tabs);

    auto *stat = box(col, QStringLiteral("widsalestatistic"), 285, 46);
    // Covers the whole strip and is made first, so the three small buttons lie on top of it. They
    // take the clicks that land on them, which is why each is connected on its own.
    pbsalestatistic =
        button(stat, QStringLiteral("pbsalestatistic"), QString(), QRect(0, 0, 285, 46));
    pbsalestatistic->setFlat(true);
    pbsalestatistic->setStyleSheet(kStatisticInactive);
    auto *t1 = button(stat, QStringLiteral("pbsaletotal1"), QStringLiteral("销售统计"),
                      QRect(10, 12, 71, 23));
    t1->setStyleSheet(QStringLiteral("font-size:14px;color:#434350;"));
    auto *t2 = button(stat, QStringLiteral("pbsaletotal2"), QStringLiteral("销售额"),
                      QRect(215, 7, 41, 16));
    t2->setStyleSheet(QStringLiteral("font-size:11px;color:#7d7d7d;"));
    lblsaleamount = button(stat, QStringLiteral("lblsaleamount"), QStringLiteral("￥ 0.00"),
                           QRect(204, 24, 51, 20));
    lblsaleamount->setStyleSheet(QStringLiteral("font-size:12px;color:#ff6666;"));
    label(stat, QStringLiteral("label_5"), QStringLiteral(">"), QRect(260, 16, 16, 16));
    for (QPushButton *b : {t1, t2, lblsaleamount})
        b->setCursor(Qt::PointingHandCursor);
    connect(t1, &QPushButton::clicked, this, &SaleReportForm::on_pbsaletotal1_clicked);
    connect(t2, &QPushButton::clicked, this, &SaleReportForm::on_pbsaletotal2_clicked);
    pbsalestatistic->setCursor(Qt::PointingHandCursor);
    v->addWidget(stat);

    auto *listHead = box(col, QStringLiteral("widsalelist"), 285, 46);
    pbsalelist = button(listHead, QStringLiteral("pbsalelist"), QString(), QRect(0, 0, 285, 46));
    pbsalelist->setFlat(true);
    label(listHead, QStringLiteral("label_2"), QStringLiteral("销售单据列表"),
          QRect(10, 16, 81, 16));
    lblSaleCount = label(listHead, QStringLiteral("lblSaleCount"), QStringLiteral("0"),
                         QRect(220, 16, 54, 16));
    lblSaleCount->setAlignment(Qt::AlignCenter);
    v->addWidget(listHead);

    listwidSaleList = new QListWidget(col);
    listwidSaleList->setObjectName(QStringLiteral("listwidSaleList"));
    listwidSaleList->setMaximumWidth(285);
    listwidSaleList->setFocusPolicy(Qt::StrongFocus);
    listwidSaleList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(listwidSaleList, 1);

    auto *pager = box(col, QStringLiteral("widget_6"), 285, 80);
    btnprevpage = button(pager, QStringLiteral("btnprevpage"), QString(), QRect(49, 30, 36, 36));
    lblpagenum =
        label(pager, QStringLiteral("lblpagenum"), QStringLiteral("0/0"), QRect(92, 38, 101, 21));
    lblpagenum->setAlignment(Qt::AlignCenter);
    btnnextpage = button(pager, QStringLiteral("btnnextpage"), QString(), QRect(200, 30, 36, 36));
    // Needs both buttons to exist. Paging stays off until a loaded page says which directions are
    // possible.
    setPager(false, false);
    v->addWidget(pager);
    return col;
}

QWidget *SaleReportForm::buildRightPart()
{
    // Stacks the bill heading, the line list, the strip of figures and the band with member,
    // tenders and total. Only the line list stretches in height. The three areas around it are
    // kept in detailHead, detailStrip and detailBand, which is where detailLabel looks for names.
    auto *part = new QWidget(this);
    part->setObjectName(QStringLiteral("rightPart"));
    auto *v = new QVBoxLayout(part);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *head = box(part, QStringLiteral("widget_13"), 0, 52);
    detailHead = head;
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(12, 0, 0, 0);
    lblBusiName = label(head, QStringLiteral("lblBusiName"), QStringLiteral("销售单："), QRect());
    lblBusiName->setMaximumWidth(59);
    lblSaleNo = label(head, QStringLiteral("lblSaleNo"), QString(), QRect());
    lblReturnBusiName =
        label(head, QStringLiteral("lblReturnBusiName"), QStringLiteral("关联销售单："), QRect());
    // This caption does not change, so it is measured once here. The sale caption is fitted again
    // in getSaleDetailList whenever its wording is set.
    fitWidth(lblReturnBusiName, 70);
    lblReturnBillNo = label(head, QStringLiteral("lblReturnBillNo"), QString(), QRect());
    // Long bill numbers give way before the buttons do.
    lblSaleNo->setMinimumWidth(40);
    lblReturnBillNo->setMinimumWidth(40);
    auto *buttons = box(head, QStringLiteral("widget_10"), 200, 52);
    pbSaleReturn = button(buttons, QStringLiteral("pbSaleReturn"), QStringLiteral("退货(F7)"),
                          QRect(18, 10, 78, 32));
    pbPrint = button(buttons, QStringLiteral("pbPrint"), QStringLiteral("打印(F12)"),
                     QRect(107, 10, 78, 32));
    h->addWidget(lblBusiName);
    h->addWidget(lblSaleNo);
    h->addSpacing(20);
    h->addWidget(lblReturnBusiName);
    h->addWidget(lblReturnBillNo);
    h->addStretch(1);
    h->addWidget(buttons);
    v->addWidget(head);
    auto *line = box(part, QStringLiteral("widget_7"), 0, 1);
    line->setAttribute(Qt::WA_StyledBackground);
    v->addWidget(line);

    listwidSaleDetail = new QListWidget(part);
    listwidSaleDetail->setObjectName(QStringLiteral("listwidSaleDetail"));
    listwidSaleDetail->setMinimumWidth(732);
    // Without focus the line list cannot take the keyboard away from the bill list or the form.
    listwidSaleDetail->setFocusPolicy(Qt::NoFocus);
    listwidSaleDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(listwidSaleDetail, 1);

    auto *strip = box(part, QStringLiteral("widget_14"), 0, 56);
    detailStrip = strip;
    // The figures keep their places within a block of the form's width, held at the right
    // edge, so that on a wide screen they stay under the line amounts.
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addStretch(1);
    // At a window width of 1024 the right part is 1024 - 285 = 739 px and the block fills it. At
    // 1440 it is 1155 px, so the block starts 416 px in.
    QWidget *figures = box(strip, QStringLiteral("widget_14a"), 739, 56);
    stripLayout->addWidget(figures);
    const QString caption = QStringLiteral("color:#7d7d7d;font-size:12px;");
    // Creates a caption and its value label from two names, texts and places. showDetail later
    // finds both by these names, so they must stay unique within the three detail areas.
    auto pair = [&](const char *t, const QString &tt, const QRect &tg, const char *val,
                    const QString &vt, const QRect &vg) {
        label(figures, QLatin1String(t), tt, tg)->setStyleSheet(caption);
        label(figures, QLatin1String(val), vt, vg)->setStyleSheet(caption);
    };
    pair("label_10", QStringLiteral("数      量："), QRect(400, 4, 59, 21), "lblCount", QString(),
         QRect(459, 4, 71, 21));
    pair("label_9", QStringLiteral("合      计："), QRect(540, 4, 59, 21), "lblAmount",
         QStringLiteral("￥0.00"), QRect(600, 4, 121, 21));
    pair("lblmejtitle", QStringLiteral("满额减："), QRect(9, 28, 59, 21), "lblmej", QString(),
         QRect(70, 28, 71, 21));
    pair("label_11", QStringLiteral("整单折扣："), QRect(260, 28, 59, 21), "lblDisCount", QString(),
         QRect(321, 28, 71, 21));
    pair("lbllt", QStringLiteral("零头处理："), QRect(400, 28, 59, 21), "lbllt_2", QString(),
         QRect(459, 28, 71, 21));
    pair("label_16", QStringLiteral("总计金额："), QRect(540, 28, 59, 21), "lblSaleAmt",
         QStringLiteral("￥0.00"), QRect(600, 28, 121, 21));
    v->addWidget(strip);

    auto *band = box(part, QStringLiteral("widget_11"), 0, 85);
    detailBand = band;
    band->setAttribute(Qt::WA_StyledBackground);
    auto *b = new QHBoxLayout(band);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(0);
    auto *member = box(band, QStringLiteral("widget_12"), 0, 85);
    member->setMinimumWidth(320);
    member->setAttribute(Qt::WA_StyledBackground);
    const QString mc = QStringLiteral("color:#878784;font-size:13px;");
    auto ml = [&](const char *n, const QString &t, const QRect &g) {
        label(member, QLatin1String(n), t, g)->setStyleSheet(mc);
    };
    ml("label_8", QStringLiteral("会员卡号："), QRect(12, 21, 71, 21));
    ml("lblcardno", QString(), QRect(83, 21, 84, 21));
    ml("label_13", QStringLiteral("本次积分："), QRect(167, 21, 68, 21));
    ml("lblintegral", QString(), QRect(235, 21, 80, 21));
    ml("label_17", QStringLiteral("会员姓名："), QRect(12, 47, 71, 21));
    ml("lblmembername", QString(), QRect(82, 48, 84, 21));
    ml("label_14", QStringLiteral("实时余额："), QRect(167, 47, 68, 21));
    ml("lbbalance", QString(), QRect(235, 47, 80, 21));
    auto *bar1 = label(band, QStringLiteral("label_4"), QString(), QRect());
    bar1->setFixedWidth(1);
    auto *tenders = box(band, QStringLiteral("widget_5"), 0, 85);
    tenders->setMinimumWidth(182);
    tenders->setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QWidget(tenders);
    grid->setObjectName(QStringLiteral("widget_8"));
    grid->setGeometry(12, 4, 161, 77);
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    // Each row holds the caption's name, its text and the name of the value label. The rows stand
    // in the order of the pay type digits 1 to 5 used in showDetail, and hideAccountRows lists the
    // same ten names.
    const char *rows[][3] = {{"label_19", "现金：", "lblcashamt"},
                             {"label_20", "银联卡：", "lblcardamt"},
                             {"label_21", "储值卡：", "lblpreamt"},
                             {"label", "支付宝：", "lblalipayamt"},
                             {"label_3", "微信：", "lblwechatamt"}};
    for (int r = 0; r < 5; ++r) {
        // The captions are not ASCII and must be decoded as UTF-8, while the plain object names
        // can go through QLatin1String.
        QLabel *t = label(grid, QLatin1String(rows[r][0]), QString::fromUtf8(rows[r][1]), QRect());
        QLabel *a = label(grid, QLatin1String(rows[r][2]), QString(), QRect());
        t->setStyleSheet(QStringLiteral("color:#878784;font-size:12px;"));
        a->setStyleSheet(QStringLiteral("color:#878784;font-size:12px;"));
        g->addWidget(t, r, 0);
        g->addWidget(a, r, 1);
    }
    auto *bar2 = label(band, QStringLiteral("label_6"), QString(), QRect());
    bar2->setFixedWidth(1);
    auto *total = box(band, QStringLiteral("widget_9"), 0, 85);
    total->setMinimumWidth(204);
    total->setMaximumWidth(705);
    total->setAttribute(Qt::WA_StyledBackground);
    label(total, QStringLiteral("label_23"), QStringLiteral("合计收银"), QRect(50, 21, 111, 21))
        ->setStyleSheet(QStringLiteral("color:#878784;font-size:13px;"));
    label(total, QStringLiteral("lbltotalamt"), QString(), QRect(36, 40, 143, 31));
    // The minimum widths add up to 320 + 1 + 182 + 1 + 204 = 708, which fits the 739 px available
    // at a window width of 1024. Wider windows are dealt out by the stretch factors, with the
    // total box held to 705.
    b->addWidget(member, 3);
    b->addWidget(bar1);
    b->addWidget(tenders, 2);
    b->addWidget(bar2);
    b->addWidget(total, 2);
    v->addWidget(band);
    return part;
}

QString SaleReportForm::styleSheetPath()
{
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_salereportform.qss")
                     : QStringLiteral(":/free/resource/freeres/F_salereportform.qss");
}

// Appends the edition's sheet to a chosen set of widgets. If it cannot be read, only the top bar
// gets a colour and the result is false; the form stays usable.
bool SaleReportForm::loadStyleSheet(const QString &path)
{
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(path, &ok);
    if (!ok) {
        // A bill may be open under this window: go on unstyled rather than end, with the
        // top bar in the edition's colour so that its white title stays readable.
        topBar->setStyleSheet(
            QStringLiteral("#widget_2{background:%1;}").arg(Theme::current().head));
        return false;
    }
    // The window's own widgets by pointer: the row widgets inside the lists reuse some of
    // these names.
    const QList<QWidget *> styled{btnback,
                                  titlelbl,
                                  topBar,
                                  topBar->findChild<QWidget *>(QStringLiteral("widget_15")),
                                  topBar->findChild<QWidget *>(QStringLiteral("widget_16")),
                                  pbTodaySale,
                                  pbThisWorkSale,
                                  lblSaleCount,
                                  pbSaleReturn,
                                  pbPrint,
                                  detailLabel("lblSaleAmt"),
                                  detailLabel("lbltotalamt")};
    for (QWidget *w : styled) {
        // A widget's own declarations become a rule of its name so that the edition's
        // rules can follow them in one sheet.
        QString own = w->styleSheet();
        // The title's "font-size:24px;color:#ffffff;" becomes
        // "#titlelbl{font-size:24px;color:#ffffff;}". A sheet that already has a brace is taken to
        // hold full rules and is kept as it is, and an empty one adds nothing.
        if (!own.isEmpty() && !own.contains(QLatin1Char('{')))
            own = QStringLiteral("#%1{%2}").arg(w->objectName(), own);
        w->setStyleSheet(own + QLatin1Char('\n') + sheet);
    }
    return true;
}

void SaleReportForm::styleTabs()
{
    const QString active = isChain() ? QStringLiteral("#5bd5f2") : QStringLiteral("#0087ef");
    // The marker %1 stands here twice, and the one arg() call fills both, so the underline and the
    // text share the active colour.
    const QString on = QStringLiteral("border:0px;border-bottom:1px solid %1;color:%1;"
                                      "font-size:14px;font-family:'微软雅黑','宋体';"
                                      "background:#ffffff;")
                           .arg(active);
    const QString off = QStringLiteral("border:0px;border-bottom:1px solid #dfdfdf;color:#434350;"
                                       "font-size:14px;font-family:'微软雅黑','宋体';"
                                       "background:#ffffff;");
    // setStyleSheet replaces the tab's former sheet, so the look depends only on queryType, which
    // must already hold the new period.
    pbTodaySale->setStyleSheet(queryType == 1 ? on : off);
    pbThisWorkSale->setStyleSheet(queryType == 2 ? on : off);
}

// Switches the enabled state and the picture together, so a button that looks greyed out also
// takes no clicks.
void SaleReportForm::setPager(bool prevEnabled, bool nextEnabled)
{
    btnprevpage->setEnabled(prevEnabled);
    btnprevpage->setStyleSheet(pageStyle(prevEnabled ? "pageprev" : "pageprevlose"));
    btnnextpage->setEnabled(nextEnabled);
    btnnextpage->setStyleSheet(pageStyle(nextEnabled ? "pagenext" : "pagenextlose"));
}

// Gives the area right of the bill list and below the top bar, in this form's coordinates. The
// size is taken from the parent when there is one; for a width of 1024 the area is 739 wide.
QRect SaleReportForm::panelGeometry() const
{
    const QSize s = parentWidget() ? parentWidget()->size() : size();
    return QRect(285, 98, s.width() - 285, s.height() - 90);
}

void SaleReportForm::setStatisticButtonActive(bool active)
{
    pbsalestatistic->setStyleSheet(active ? kStatisticActive : kStatisticInactive);
}

// ------------------------------------------------------------------------ the list

void SaleReportForm::getTotalSaleAmt()
{
    // Asks for the period in queryType. A failed request is only logged, and the amount shown
    // before stays.
    const ReportRecords::TotalReply reply = ReportRecords::totalAmount(queryType);
    if (!reply.ok) {
        qDebug().noquote() << "获取销售统计总额失败" << reply.message;
        return;
    }
    const QString text = totalText(reply.faReceAmt);
    lblsaleamount->setText(text);
    // The button was built for a short amount. From six characters on, its place and size are
    // worked out from the text.
    if (text.size() > 5)
        lblsaleamount->setGeometry(totalGeometry(text));
}

// Connects or disconnects the detail loading at most once, with listConnected as the memory. A
// second connection would fetch every selected bill twice.
void SaleReportForm::connectList(bool on)
{
    if (on && !listConnected)
        connect(listwidSaleList, &QListWidget::currentItemChanged, this,
                &SaleReportForm::getSaleDetailList);
    if (!on && listConnected)
        disconnect(listwidSaleList, &QListWidget::currentItemChanged, this,
                   &SaleReportForm::getSaleDetailList);
    listConnected = on;
}

void SaleReportForm::getSaleList(int page)
{
    // Clearing and filling the list can change its current row. With the signal off, that does not
    // fetch details for rows that are going away or not complete yet.
    connectList(false);
    listwidSaleList->clear();
    const ReportRecords::BillList reply = ReportRecords::bills(billPage(queryType, page));
    if (!reply.ok) {
        qDebug().noquote() << "获取销售查询单据列表失败" << reply.message;
        return;
    }
    // An empty period is not an error: a notice is laid over the detail side, the count and page
    // texts come from Pager::empty() and both page buttons go off.
    if (reply.bills.isEmpty()) {
        noSaleDataForm->setGeometry(panelGeometry());
        noSaleDataForm->show();
        noSaleDataForm->raise();
        const Pager p = Pager::empty();
        lblSaleCount->setText(p.countText());
        lblpagenum->setText(p.pageText());
        setPager(false, false);
        return;
    }
    noSaleDataForm->hide();
    fillSaleList(reply, page);
    // The signal has to be back before the first row is chosen, because that choice is what loads
    // the first bill's detail. In the other order the list would have a selected bill without its
    // detail.
    connectList(true);
    listwidSaleList->setCurrentRow(0);
}

void SaleReportForm::fillSaleList(const ReportRecords::BillList &bills, int page)
{
    listwidSaleList->clear();
    listwidSaleList->setAutoScroll(true);
    for (const ReportRecords::BillRow &bill : bills.bills) {
        // The row reads the texts only inside its constructor, so a pointer to this loop's local
        // list is enough.
        const QStringList texts = rowTexts(bill);
        auto *row = new SaleListItemControl(&texts, listwidSaleList);
        auto *item = new QListWidgetItem(listwidSaleList);
        // The keys travel with the item; getSaleDetailList rebuilds them with RowKeys::from to
        // know which bill to fetch and how to treat it.
        item->setData(Qt::UserRole, rowKeys(bill));
        // The same size the row gives itself. The list lays a row widget out in its item's space,
        // so a smaller hint would cut it off.
        item->setSizeHint(QSize(285, 75));
        listwidSaleList->setItemWidget(item, row);
    }
    const Pager p = Pager::of(bills.count, page);
    // nowPage is the base from which getPrevPage and getNextPage count.
    billCount = p.billCount;
    pageCount = p.pageCount;
    nowPage = p.nowPage;
    lblSaleCount->setText(p.countText());
    lblpagenum->setText(p.pageText());
    setPager(p.prevEnabled, p.nextEnabled);
}

void SaleReportForm::getPrevPage()
{
    // No range check is made here. The page stays in range because setPager disables the button
    // when Pager allows no step back; getNextPage relies on the same rule.
    getSaleList(nowPage - 1);
}

void SaleReportForm::getNextPage()
{
    getSaleList(nowPage + 1);
}

void SaleReportForm::on_pbTodaySale_clicked()
{
    switchPeriod(1);
}

void SaleReportForm::on_pbThisWorkSale_clicked()
{
    switchPeriod(2);
}

void SaleReportForm::switchPeriod(int type)
{
    saleDetail = ReportRecords::BillDetail();
    if (queryType == type)
        return;
    // The old panel belongs to the former period. isStatisticShown is left alone, so the end of
    // this method still knows whether to open a new one.
    if (saleStatisticForm)
        saleStatisticForm->hide();
    setStatisticButtonActive(false);
    // Must change before the calls below, because the tabs, the total and the list read the period
    // from here.
    queryType = type;
    styleTabs();
    getTotalSaleAmt();
    getSaleList(1);
    // Has to come after the list: selecting its first bill turns the statistic button inactive,
    // and this call turns it active again for the new panel.
    if (isStatisticShown)
        showSaleStatisticForm();
}

void SaleReportForm::showSaleStatisticForm()
{
    // The panel receives its period when it is constructed, so each opening builds a new one and
    // lets the old one go once control returns to the event loop.
    if (saleStatisticForm)
        saleStatisticForm->deleteLater();
    saleStatisticForm = new SaleStatisticForm(queryType, this);
    setStatisticButtonActive(true);
    // The panel takes the whole window's size when maximised; it belongs over the right
    // part only, beside the list.
    const QRect area = panelGeometry();
    saleStatisticForm->setFixedSize(area.size());
    saleStatisticForm->move(area.topLeft());
    saleStatisticForm->show();
    saleStatisticForm->raise();
    isStatisticShown = true;
    // Only the highlight goes; the current item stays, so no detail is fetched again. With the
    // focus on the form, key presses arrive directly in keyPressEvent.
    listwidSaleList->clearSelection();
    listwidSaleList->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

void SaleReportForm::hideSaleStatisticForm()
{
    // The panel is only hidden here and is deleted at the next opening. Clearing isStatisticShown
    // keeps switchPeriod from bringing it back.
    if (saleStatisticForm)
        saleStatisticForm->hide();
    isStatisticShown = false;
    setStatisticButtonActive(false);
}

// A click also counts on the row that is already current, where currentItemChanged stays silent.
// That is how the panel can be closed by clicking the same bill again.
void SaleReportForm::on_listwidSaleList_clicked(const QModelIndex &)
{
    hideSaleStatisticForm();
}

void SaleReportForm::on_btnback_clicked()
{
    hide();
    emit closed();
    // Deletion waits for the event loop, since this runs inside a signal of the form's own button
    // or inside its keyPressEvent.
    deleteLater();
}

bool SaleReportForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt would use Tab to move the focus, so the key is caught before the tabs or the list see it.
    // Returning true ends its handling there; other events go on as usual.
    if (event->type() == QEvent::KeyPress &&
        (watched == pbTodaySale || watched == pbThisWorkSale || watched == listwidSaleList) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        switchPeriod(otherPeriod(queryType));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SaleReportForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        on_btnback_clicked();
        break;
    case Qt::Key_F7:
        // getSaleDetailList hides the button for returns and void bills, and F7 follows that.
        // isHidden() asks for this explicit state, not for whether the button can be seen at the
        // moment.
        if (!pbSaleReturn->isHidden())
            toSaleReturn();
        break;
    case Qt::Key_F12:
        toPrintBill();
        break;
    default:
        break;
    }
    // Unknown keys are accepted too, so no key press travels on to the parent window while this
    // form is open.
    event->accept();
}

// Goes back to page one, whichever page was open, and reloads the total, because a saved return
// can change both.
void SaleReportForm::refreshSaleList()
{
    setFocus(Qt::OtherFocusReason);
    getSaleList(1);
    getTotalSaleAmt();
}

// ------------------------------------------------------------------------ the detail

void SaleReportForm::getSaleDetailList(QListWidgetItem *current, QListWidgetItem *)
{
    auto L = [this](const char *name) { return detailLabel(name); };
    // These rows apply to some bills only. They start hidden for each bill, and showDetail brings
    // back the ones its data calls for.
    for (const char *n :
         {"label_14", "lbbalance", "lblReturnBusiName", "lblReturnBillNo", "lblmejtitle", "lblmej"})
        L(n)->hide();
    // showDetail moves this pair to the place of the rounding row when a bill has none. Without
    // the reset, the next bill that has rounding would show both on the same spot.
    L("label_11")->setGeometry(260, 30, 59, 21);
    L("lblDisCount")->setGeometry(321, 32, 71, 21);
    setStatisticButtonActive(false);
    // Whatever was loaded before belongs to another bill now.
    saleDetail = ReportRecords::BillDetail();
    // The signal passes a null item when no row is current.
    if (!current)
        return;

    const RowKeys keys = RowKeys::from(current->data(Qt::UserRole).toStringList());
    if (keys.isReturn()) {
        lblBusiName->setText(QStringLiteral("销售退货单："));
        fitWidth(lblBusiName, 84);
        pbSaleReturn->hide();
    } else {
        lblBusiName->setText(QStringLiteral("销售单："));
        fitWidth(lblBusiName, 59);
        // Set for sales only. A return hides the button that leads to toSaleReturn, so the id is
        // not used while a return is shown.
        shownSaleId = keys.billId;
        // A void sale, with writeBack "1", cannot be returned.
        pbSaleReturn->setVisible(keys.writeBack != QLatin1String("1"));
    }
    lblSaleNo->setText(keys.billNo);
    // Kept for toSaleReturn, which refuses a bill whose state is "2".
    shownBillState = keys.billState;

    const bool isReturn = keys.isReturn();
    const ReportRecords::DetailReply reply = ReportRecords::detail(keys.billId, isReturn);
    if (!reply.ok) {
        qDebug().noquote() << "查询销售/退货明细" << reply.message;
        return;
    }
    saleDetail = reply.detail;
    showDetail(saleDetail, keys.isReturn(), keys.billType);
}

void SaleReportForm::showDetail(const ReportRecords::BillDetail &d, bool isReturn,
                                const QString &billType)
{
    // Relies on getSaleDetailList having hidden the optional rows and reset the discount's place,
    // since several rows are only ever shown here and not hidden again.
    auto L = [this](const char *name) { return detailLabel(name); };
    auto money = [](Money amount) { return QStringLiteral("￥") + amount.text(); };
    L("lblAmount")->setText(money(d.amount));
    if (isReturn) {
        L("label_13")->setText(QStringLiteral("扣除积分："));
        L("label_23")->setText(QStringLiteral("实退金额："));
        // The related bill's caption and number stay hidden when a return names no bill.
        const QString &related = d.relateBillNo;
        if (!related.isEmpty()) {
            lblReturnBusiName->show();
            lblReturnBillNo->show();
            lblReturnBillNo->setText(related);
        }
    } else {
        L("label_13")->setText(QStringLiteral("本次积分："));
        L("label_23")->setText(QStringLiteral("合计收银："));
    }
    const bool fraction = d.hasFraction;
    L("lbllt_2")->setText(money(d.fractionAmt));
    L("lbllt")->setVisible(fraction);
    L("lbllt_2")->setVisible(fraction);
    if (d.hasFullReduction) {
        L("lblmejtitle")->show();
        L("lblmej")->show();
        L("lblmej")->setText(money(d.fullReduAmt));
    }
    const Discount disc = discount(d, isReturn);
    L("label_11")->setText(disc.title);
    L("lblDisCount")->setText(disc.text);
    // Without rounding the discount takes over that free place, moving its caption from x 260 to
    // 400 and its value from 321 to 459, so that no gap is left before the total.
    if (!fraction) {
        L("label_11")->setGeometry(L("lbllt")->geometry());
        L("lblDisCount")->setGeometry(L("lbllt_2")->geometry());
    }
    L("lblSaleAmt")->setText(money(d.faReceAmt));
    L("lblCount")
        ->setText(
            Common::formatNumberByDigit(d.productCount, ShopSettings::current().countPlaces()));

    // A code made only of spaces counts as none. The bill then shows 来宾 in place of a card number,
    // without points or balance.
    const QString code = d.clientCode.trimmed();
    QLabel *balanceTitle = L("label_14");
    QLabel *balance = L("lbbalance");
    if (code.isEmpty()) {
        balanceTitle->hide();
        balance->hide();
        L("lblcardno")->setText(QStringLiteral("来宾"));
        L("label_13")->hide();
        L("lblintegral")->hide();
        L("label_17")->hide();
    } else {
        L("lblcardno")->setText(cardNoText(d.clientCode));
        L("label_13")->show();
        L("lblintegral")->show();
        L("label_17")->show();
        balanceTitle->setVisible(isMemberStore == 1);
        balance->setVisible(isMemberStore == 1);
    }
    L("lblintegral")->setText(Common::formatNumberByDigit(d.totalPoints, 0));
    L("lblmembername")->setText(d.clientName);
    if (!code.isEmpty()) {
        const Money b = d.balance;
        bool shown = true;
        // A debt is shown without its sign under its own caption, so a balance of -12.5 reads as
        // 12.5 owed. This holds for either edition; a balance of zero or more needs the next
        // condition.
        if (b.isNegative()) {
            balanceTitle->setText(QStringLiteral("实时欠款："));
            balance->setText(QStringLiteral("￥") + (-b).text());
        } else if (!isChain() && isMemberStore == 1) {
            balanceTitle->setText(QStringLiteral("实时余额"));
            balance->setText(QStringLiteral("￥") + b.text());
        } else {
            // Nothing of this bill to show there: the row stays hidden rather than
            // showing an earlier bill's balance.
            shown = false;
        }
        balanceTitle->setVisible(shown);
        balance->setVisible(shown);
        // More than eight characters get the smaller font: "1234567.89" has ten and is set in 13
        // px, "1234.56" has seven and keeps 14.
        balance->setStyleSheet(QStringLiteral("border:0px;font-size:%1px;color:#878784;")
                                   .arg(b.text().size() > 8 ? 13 : 14));
        balance->setAlignment(Qt::AlignCenter);
    }

    L("lblcashamt")->setText(money(d.cashAmt));
    L("lblcardamt")->setText(money(d.bankAmt));
    L("lblpreamt")->setText(money(d.preAmt));
    L("lblalipayamt")->setText(money(d.alipayAmt));
    L("lblwechatamt")->setText(money(d.weChatAmt));
    // Needed before the rows are picked, or a tender of the bill shown before would remain.
    hideAccountRows();
    payType = d.payType;
    const QHash<QChar, QPair<const char *, const char *>> rows{
        {QLatin1Char('1'), {"label_19", "lblcashamt"}},
        {QLatin1Char('2'), {"label_20", "lblcardamt"}},
        {QLatin1Char('3'), {"label_21", "lblpreamt"}},
        {QLatin1Char('4'), {"label", "lblalipayamt"}},
        {QLatin1Char('5'), {"label_3", "lblwechatamt"}}};
    // Each character stands for one tender, so "14" shows the rows of lblcashamt and lblalipayamt
    // and leaves the other three hidden.
    for (const QChar c : payType) {
        L(rows.value(c).first)->show();
        L(rows.value(c).second)->show();
    }
    L("lbltotalamt")->setText(d.totalAmt.text());
    fillSaleDetailList(d.lines, billType);
}

QLabel *SaleReportForm::detailLabel(const char *name) const
{
    // Searches only these three areas, not the whole form. The rows of the bill list have a
    // label_11 too, so a search from the form could return a row's ">" in place of the discount
    // caption.
    for (QWidget *area : {detailHead, detailStrip, detailBand}) {
        if (auto *l = area->findChild<QLabel *>(QLatin1String(name)))
            return l;
    }
    // Ends the program, so a name that matches no label shows up at the first use and callers need
    // no null check.
    qFatal("no detail label %s", name);
}

void SaleReportForm::hideAccountRows()
{
    // Captions and values of all five tenders; a row added to the table in buildRightPart has to
    // be added here as well.
    for (const char *n : {"label_19", "lblcashamt", "label_20", "lblcardamt", "label_21",
                          "lblpreamt", "label", "lblalipayamt", "label_3", "lblwechatamt"})
        detailLabel(n)->hide();
}

void SaleReportForm::fillSaleDetailList(const QList<ReportRecords::DetailLine> &products,
                                        const QString &billType)
{
    listwidSaleDetail->clear();
    listwidSaleDetail->setFocusPolicy(Qt::NoFocus);
    listwidSaleDetail->setAutoScroll(true);
    for (const ReportRecords::DetailLine &product : products) {
        const QStringList texts =
            productTexts(product, billType, ShopSettings::current().countPlaces());
        auto *row = new saleDetailItemControl(&texts, listwidSaleDetail);
        auto *item = new QListWidgetItem(listwidSaleDetail);
        // A row fills the visible width but never gets narrower than 739: a viewport of 1155 gives
        // 1155, one of 720 gives 739.
        item->setSizeHint(QSize(qMax(739, listwidSaleDetail->viewport()->width()), 80));
        listwidSaleDetail->setItemWidget(item, row);
    }
}

// ------------------------------------------------------------------------ reprint, return

void SaleReportForm::toPrintBill()
{
    // With no detail loaded, F12 and the button do nothing and no banner appears.
    if (saleDetail.isEmpty())
        return;
    Common::banner(1, QStringLiteral("已提交打印"), this);
    // A chain shop passes 0 whatever its configuration says.
    const int clientPayVal =
        isChain() ? 0 : ShopSettings::current().configInt(QStringLiteral("IsMemberStore"));
    print->setPrintMode(1);
    // The job is built here, before the thread starts, so choosing another bill afterwards does
    // not change what is printed.
    print->setPrintJobs(
        QJsonArray{ReportRecords::reprintJob(saleDetail, Common::getPrintSet(), clientPayVal)});
    print->start(QThread::InheritPriority);
    setFocus(Qt::OtherFocusReason);
}

void SaleReportForm::slot_noprint()
{
    // Print is a thread of its own. A signal raised while it runs is queued to the form's thread,
    // so the alert is opened where widgets may be used. It can follow the banner that reported the
    // job as submitted.
    Common::alert(QStringLiteral("未找到打印机"), this);
}

void SaleReportForm::toSaleReturn()
{
    // Three checks come before the return screen: the login state must be "1", the user needs the
    // SaleReturn permission and the bill must not be fully returned. The first one that fails
    // shows its banner and ends the attempt.
    if (Session::current().login().getSobState() != QLatin1String("1")) {
        Common::banner(2, QStringLiteral("后台正在盘点，暂时无法执行退货操作。"), this);
        return;
    }
    if (!Session::current().can(Session::Perm::SaleReturn)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        return;
    }
    if (shownBillState == QLatin1String("2")) {
        Common::banner(2, QStringLiteral("该单据已全部退货，不能继续退货。"), this);
        return;
    }
    // A child of this form, so it opens above the list and is destroyed with the form at the
    // latest.
    auto *screen = new AddSaleReturnBySale(shownSaleId, this);
    // The return screen says when it is left, and when it has saved a return of this bill.
    connect(screen, &AddSaleReturnBySale::addSaleReturnOver, this,
            &SaleReportForm::refreshSaleList);
    screen->show();
    screen->raise();
    screen->setFocus(Qt::OtherFocusReason);
}
