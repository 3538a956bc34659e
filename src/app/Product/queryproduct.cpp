/*
 * Shows the shop's products page by page, filtered by category, search text and whether disabled
 * products are listed. A category click, Return in the search box, the page buttons and the switch
 * each change the state kept in the members and then call queryProductData, which fills the fixed
 * rows of the table. m_currentPage is the page asked for and m_shownPage the one last shown, so a
 * failed query can go back. Choosing another unit in a row goes through the signal mapper to
 * slot_mapChage, which reads the stock and ids kept in hidden columns and rewrites that row alone.
 */
#include "Product/queryproduct.h"

#include "Widgets/noproductdataform.h"
#include "Widgets/scanscreen.h"
#include "Product/productrules.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "StringUtil.h"
#include "Theme.h"
#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"
#include "Widgets/keyboard.h"
#include "api/ProductApi.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalMapper>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <functional>

namespace {

const QString kImages = QStringLiteral(":/images/resource/images/");
// Names the row of z_ProductState that stores the switch; together with the user id it is the key
// for reading and saving.
const QString kSwitchRow = QStringLiteral("isrememberproductstate");
const QColor kGreen(90, 202, 164);
const QColor kGrey(178, 178, 178);

constexpr int kTreeWidth = 250;
constexpr int kRowHeight = 40;

bool isChain()
{
    return ShopSettings::current().isChain();
}

// An invalid colour leaves the table's own text colour, so callers can pass either grey or
// QColor() without a branch. The table takes ownership of the item in setItem.
QTableWidgetItem *cell(const QString &text, bool centred = true, const QColor &colour = QColor())
{
    auto *item = new QTableWidgetItem(text);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    if (colour.isValid())
        item->setForeground(colour);
    return item;
}

using formparts::make;

} // namespace

// The steps depend on each other: buildForm creates the widgets, loadProductState needs m_userId,
// setUpTable needs the final window width and m_pageSize, and queryProductData needs the
// placeholder, the table rows and the stored switch.
queryproduct::queryproduct(QWidget *parent) : QWidget(parent)
{
    buildForm();
    applyStyleSheets();

    m_rowCursor = 0;
    m_currentPage = 1;
    m_shownPage = 1;
    m_pageSize = ProductRules::PageSize;
    m_pageCount = 1;
    m_productState = QStringLiteral("0");
    m_userId = Session::current().login().UserId;
    m_classId.clear();

    // Has to run before updateSwitchLook and the first queryProductData, which both read
    // m_productState.
    loadProductState();

    connect(treeWidget, &QTreeWidget::itemClicked, this, &queryproduct::slotItemClicked);
    connect(treeWidget, &QTreeWidget::expanded, this, &queryproduct::slotExpanded);
    connect(backBtn, &QPushButton::clicked, this, &queryproduct::slotBackBtnClick);
    connect(nextBtn, &QPushButton::clicked, this, &queryproduct::slotNextBtnClick);
    scanBarcode->installEventFilter(this);
    connect(scanBarcode, &QLineEdit::returnPressed, this,
            &queryproduct::on_scanBarcode_returnPressed);
    connect(stopBtn, &QPushButton::clicked, this, &queryproduct::on_stop_btn_clicked);

    if (TillPreferences::current().mainWindowMaximised() && parent) {
        resize(parent->size());
        // The area sits in the bar right of the 250 px category column. In a window 1920 wide it
        // starts at 1460 in the bar, which is 1710 in the window, and ends at 1911, 9 px from the
        // edge.
        productStateArea->setGeometry(width() - 460, 0, 201, 41);
    }

    twproductList->horizontalHeader()->setStretchLastSection(true);
    placeholder = new noproductdataform(this);
    placeholder->hide();
    updateSwitchLook();

    loadCategories();
    setUpTable();
    queryProductData();
}

queryproduct::~queryproduct()
{
    // Also when the window goes with the sale screen: the one keyboard must outlive it.
    QWidget *keyboard = KeyBoard::shared();
    // Runs before the QWidget destructor, which deletes all children; a keyboard that still
    // belongs to this window would be deleted with them.
    if (keyboard && isAncestorOf(keyboard))
        keyboard->setParent(nullptr);
}

// ---- the form

void queryproduct::buildForm()
{
    setObjectName(QStringLiteral("queryproduct"));
    setAttribute(Qt::WA_StyledBackground, true);
    resize(1024, 768);
    // Typing goes to the search box from the moment the window opens.
    setFocusPolicy(Qt::StrongFocus);

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // Title bar: back, title, search.
    auto *titleBar = make<QWidget>(this, "widget");
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setFixedHeight(99);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    auto *btnback = make<QPushButton>(titleBar, "btnback");
    btnback->setFixedSize(99, 99);
    btnback->setFocusPolicy(Qt::NoFocus);
    btnback->setCursor(Qt::PointingHandCursor);
    connect(btnback, &QPushButton::clicked, this, &queryproduct::on_btnback_clicked);
    auto *title = make<QLabel>(titleBar, "title");
    title->setText(QStringLiteral("商品查询"));
    title->setAlignment(Qt::AlignCenter);
    auto *searchArea = make<QWidget>(titleBar, "widget_2");
    searchArea->setAttribute(Qt::WA_StyledBackground, true);
    searchArea->setFixedSize(275, 99);
    scanBarcode = make<QLineEdit>(searchArea, "scanBarcode");
    scanBarcode->setGeometry(10, 30, 201, 41);
    scanBarcode->setMaximumWidth(365);
    scanBarcode->setMaxLength(100);
    scanBarcode->setPlaceholderText(QStringLiteral("搜索条形码、名称"));
    InputColours::apply(scanBarcode, QColor(0x43, 0x43, 0x50));
    auto *keyButton = make<QPushButton>(searchArea, "ScanProduct_Key");
    keyButton->setGeometry(210, 30, 35, 41);
    keyButton->setCursor(Qt::PointingHandCursor);
    keyButton->setFocusPolicy(Qt::NoFocus);
    connect(keyButton, &QPushButton::clicked, this, &queryproduct::on_ScanProduct_Key_clicked);
    // A spacer as wide as the search keeps the title in the middle of the bar.
    auto *balance = new QWidget(titleBar);
    // 99 for the back button plus 176 here makes 275, the width of the search area on the other
    // side.
    balance->setFixedWidth(275 - 99);
    titleLayout->addWidget(btnback);
    titleLayout->addWidget(balance);
    titleLayout->addWidget(title, 1);
    titleLayout->addWidget(searchArea);
    mainLayout->addWidget(titleBar);

    auto *body = make<QWidget>(this, "widget_3");
    body->setAttribute(Qt::WA_StyledBackground, true);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    // Category column.
    auto *categories = new QWidget(body);
    categories->setFixedWidth(kTreeWidth);
    auto *categoryLayout = new QVBoxLayout(categories);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    categoryLayout->setSpacing(0);
    auto *classLabel = make<QWidget>(categories, "class_label");
    classLabel->setAttribute(Qt::WA_StyledBackground, true);
    classLabel->setFixedSize(kTreeWidth, 45);
    auto *classIcon = make<QLabel>(classLabel, "label_2");
    classIcon->setGeometry(20, 12, 21, 21);
    classIcon->setPixmap(Common::picture(kImages + QStringLiteral("class_label_icon.png")));
    auto *classCaption = make<QLabel>(classLabel, "label");
    classCaption->setText(QStringLiteral("选择分类"));
    classCaption->setGeometry(50, 0, 150, 45);
    treeWidget = make<QTreeWidget>(categories, "treeWidget");
    treeWidget->setFixedWidth(kTreeWidth);
    treeWidget->setMinimumHeight(609);
    treeWidget->setColumnCount(2);
    // The hidden second column carries the category id, which slotItemClicked reads; the first
    // holds the name.
    treeWidget->setColumnHidden(1, true);
    treeWidget->setHeaderHidden(true);
    treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    treeWidget->setStyleSheet(
        QStringLiteral(
            "QTreeWidget{border:none;background-color:#eeeeee;font-size:20px;"
            "font-family:\"微软雅黑\",\"宋体\";border-right:1px solid #d7d7d7;padding-top:10px;"
            "outline:0px;}"
            "QTreeWidget::item{height:40px;color:#434350;}"
            "QTreeWidget::item:selected{background-color:#ffffff;color:%1;}")
            .arg(Theme::current().primary));
    treeWidget->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:#eeeeee;width:8px;border:none;}"
        "QScrollBar::handle:vertical{background:#c8c8c8;border-radius:4px;min-height:60px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    categoryLayout->addWidget(classLabel);
    categoryLayout->addWidget(treeWidget, 1);
    bodyLayout->addWidget(categories);

    // Product column: category bar, table, page bar.
    auto *products = make<QWidget>(body, "widget_4");
    products->setAttribute(Qt::WA_StyledBackground, true);
    auto *productLayout = new QVBoxLayout(products);
    productLayout->setContentsMargins(0, 0, 0, 0);
    productLayout->setSpacing(0);

    auto *classBar = make<QWidget>(products, "widget_5");
    classBar->setAttribute(Qt::WA_StyledBackground, true);
    classBar->setStyleSheet(QStringLiteral("#widget_5{background-color:#ffffff;}"));
    // 774 is the 1024 px window less the 250 px category column.
    classBar->setMinimumSize(774, 45);
    classBar->setFixedHeight(45);
    auto *topLabel = make<QLabel>(classBar, "top_label");
    topLabel->setText(QStringLiteral("当前分类："));
    topLabel->setGeometry(3, 12, 77, 21);
    topLabel->setStyleSheet(QStringLiteral("font-size:14px;color:#434350;"));
    classLocation = make<QLabel>(classBar, "class_location");
    // The category name comes from the server; as plain text, any markup characters in it are
    // shown as they are.
    classLocation->setTextFormat(Qt::PlainText);
    classLocation->setText(QStringLiteral("全部分类"));
    classLocation->setGeometry(80, 0, 481, 45);
    classLocation->setStyleSheet(QStringLiteral("font-size:14px;font-weight:bold;color:#5acaa4;"));
    auto *line = make<QFrame>(classBar, "line");
    line->setFrameShape(QFrame::HLine);
    // Far longer than the bar, which clips it, so the line reaches the right edge in a maximised
    // window without being resized.
    line->setGeometry(0, 44, 4000, 1);
    line->setStyleSheet(QStringLiteral("background-color:#d7d7d7;border:none;"));
    productStateArea = make<QWidget>(classBar, "productStateArea");
    productStateArea->setGeometry(560, 0, 201, 41);
    auto *stateLabel = make<QLabel>(productStateArea, "label_3");
    stateLabel->setText(QStringLiteral("停用商品"));
    stateLabel->setGeometry(0, 0, 122, 45);
    stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stateLabel->setStyleSheet(QStringLiteral("font-size:14px;color:#434350;"));
    stopBtn = make<QPushButton>(productStateArea, "stop_btn");
    stopBtn->setGeometry(130, 11, 71, 25);
    stopBtn->setFocusPolicy(Qt::NoFocus);
    stopBtn->setCursor(Qt::PointingHandCursor);
    productLayout->addWidget(classBar);

    twproductList = make<QTableWidget>(products, "twproductList");
    twproductList->setMinimumSize(740, 200);
    productLayout->addWidget(twproductList, 1);

    auto *pageBar = new QWidget(products);
    pageBar->setFixedHeight(60);
    auto *pageLayout = new QHBoxLayout(pageBar);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    const QString white = QStringLiteral("background-color:#ffffff;");
    auto *leftFill = make<QWidget>(pageBar, "widget_7");
    auto *rightFill = make<QWidget>(pageBar, "widget_8");
    auto *pager = make<QWidget>(pageBar, "widget_6");
    for (QWidget *w : {leftFill, rightFill, pager}) {
        w->setAttribute(Qt::WA_StyledBackground, true);
        w->setStyleSheet(white);
    }
    pager->setFixedSize(274, 60);
    backBtn = make<QPushButton>(pager, "back_btn");
    backBtn->setGeometry(50, 10, 36, 36);
    backBtn->setFocusPolicy(Qt::NoFocus);
    backBtn->setCursor(Qt::PointingHandCursor);
    pageLabel = make<QLabel>(pager, "page_label");
    // Right-aligned and ending at x = 130, where the total begins, so that "3" and "/12" read
    // together as "3/12".
    pageLabel->setGeometry(90, 20, 40, 18);
    pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pageLabel->setStyleSheet(QStringLiteral("font-size:16px;color:#4fa4ea;"));
    pageLabel->setText(QStringLiteral("1"));
    totalPageLabel = make<QLabel>(pager, "total_page_label");
    totalPageLabel->setGeometry(130, 20, 55, 18);
    totalPageLabel->setStyleSheet(QStringLiteral("font-size:16px;color:#434350;"));
    totalPageLabel->setText(QStringLiteral("/1"));
    nextBtn = make<QPushButton>(pager, "next_btn");
    nextBtn->setGeometry(190, 10, 36, 36);
    nextBtn->setFocusPolicy(Qt::NoFocus);
    nextBtn->setCursor(Qt::PointingHandCursor);
    // Equal stretch on both sides keeps the pager in the middle at any width.
    pageLayout->addWidget(leftFill, 1);
    pageLayout->addWidget(pager);
    pageLayout->addWidget(rightFill, 1);
    productLayout->addWidget(pageBar);

    bodyLayout->addWidget(products, 1);
    mainLayout->addWidget(body, 1);
    // Focus given to the window goes on to the search box. The buttons around it take no focus, so
    // a click on them leaves the typing there.
    setFocusProxy(scanBarcode);
}

void queryproduct::applyStyleSheets()
{
    // A sheet that cannot be read (it is logged) leaves that look plain and is no reason
    // to trouble the cashier.
    setStyleSheet(Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/style.qss")));
    const QString edition = Theme::readStyleSheet(
        isChain() ? QStringLiteral(":/chainres/resource/chainres/C_queryproduct.qss")
                  : QStringLiteral(":/free/resource/freeres/F_queryproduct.qss"));
    // Each listed widget gets the complete edition sheet. Widgets that receive their own sheet in
    // buildForm, such as treeWidget, are not in the list, because setStyleSheet would replace it.
    for (const char *name : {"btnback", "widget", "widget_2", "widget_3", "widget_4", "title",
                             "scanBarcode", "ScanProduct_Key", "class_label", "twproductList"}) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setStyleSheet(edition);
    }
}

void queryproduct::setUpTable()
{
    QTableWidget *t = twproductList;
    t->setColumnCount(ColumnCount);
    // The row count stays at one page for the life of the window. queryProductData fills or blanks
    // each row instead of adding or removing any, and setItem outside this range would have no
    // effect.
    t->setRowCount(m_pageSize);
    t->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("条形码"), QStringLiteral("商品名称"),
         QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("零售价(元)"),
         QStringLiteral("是否打折"), QStringLiteral("是否积分"), QStringLiteral("基本库存"),
         QStringLiteral("商品ID"), QStringLiteral("主单位id"), QStringLiteral("副单位id")});
    t->verticalHeader()->hide();
    t->setAlternatingRowColors(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bar is needed: 12 rows of 40 px and a header of 50 px take 530 px, and a window
    // 768 high leaves 564 between the category bar and the page bar.
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = t->horizontalHeader();
    header->setFixedHeight(50);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // Small enough for the stretched last column to shrink to what is left of the width.
    header->setDefaultSectionSize(40);
    // These columns hold the main stock and the ids; slot_mapChage reads them when another unit is
    // chosen.
    for (int c = MainStockCol; c < ColumnCount; ++c)
        t->setColumnHidden(c, true);
    t->setColumnHidden(UnitCol, isChain());

    // The table takes what the category column leaves of the window.
    const int width = this->width() - kTreeWidth;
    // Indexed by column, from the sequence number up to the discount mark. At a width of 774 they
    // give 46 + 139 + 170 + 92 + 92 + 85 + 85 = 709, which leaves about 65 for the points column,
    // or about 157 in a chain, where the unit column is hidden.
    const double shares[] = {0.06, 0.18, 0.22, 0.12, 0.12, 0.11, 0.11};
    // The last column takes what the others leave: the shares add up to more than the
    // whole width.
    for (int c = SeqCol; c < PointsCol; ++c)
        t->setColumnWidth(c, static_cast<int>(width * shares[c]));
    for (int r = 0; r < m_pageSize; ++r)
        t->setRowHeight(r, kRowHeight);
}

// ---- categories

void queryproduct::loadCategories()
{
    // If the answer holds no classes, the tree still gets its root, so the unfiltered list stays
    // reachable.
    const ProductApi::Classes reply = ProductApi::classes();

    QFont font(QStringLiteral("宋体"), 14);
    font.setBold(false);
    // The root's id is empty, which slotItemClicked and the product query take as no category
    // filter.
    auto *root = new QTreeWidgetItem(QStringList{QStringLiteral("全部分类"), QString()});
    root->setFont(0, font);
    // Depth first, to any depth.
    std::function<void(QTreeWidgetItem *, const QVector<ProductApi::ProductClass> &)> add =
        [&](QTreeWidgetItem *parent, const QVector<ProductApi::ProductClass> &classes) {
            for (const ProductApi::ProductClass &c : classes) {
                auto *item = new QTreeWidgetItem(QStringList{c.name, c.id});
                item->setFont(0, font);
                parent->addChild(item);
                if (!c.children.isEmpty())
                    add(item, c.children);
            }
        };
    // The whole tree is built before the old one is cleared. addTopLevelItem then gives the root,
    // and with it each child, to the widget.
    add(root, reply.classes);
    treeWidget->clear();
    treeWidget->addTopLevelItem(root);
    // Depth 0 opens the root alone: the first level of categories is visible and deeper levels
    // stay folded.
    treeWidget->expandToDepth(0);
}

void queryproduct::slotItemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    // Taken over before the location is asked for, so the filter works even when that question
    // fails; the caption then keeps its previous text.
    m_classId = item->text(1);
    if (m_classId.isEmpty()) {
        classLocation->setText(QStringLiteral("全部分类"));
    } else {
        const ProductApi::ClassLocation reply = ProductApi::classLocation(m_classId);
        if (reply.ok)
            classLocation->setText(reply.name);
        else
            qDebug().noquote() << __FILE__ << Q_FUNC_INFO << "获取当前分类失败" << reply.message;
    }
    // Another category has its own number of pages, so the old page number may not exist in it.
    m_currentPage = 1;
    m_rowCursor = 0;
    queryProductData();
}

void queryproduct::slotExpanded(QModelIndex) {}

// ---- the list

void queryproduct::queryProductData()
{
    ProductApi::ListQuery query;
    query.searchKey = scanBarcode->text();
    query.classId = m_classId;
    query.page = m_currentPage;
    query.pageSize = m_pageSize;
    query.productState = m_productState;
    const ProductApi::ProductPage reply = ProductApi::list(query);
    if (!reply.ok) {
        qDebug().noquote() << __FILE__ << Q_FUNC_INFO << "获取商品信息失败" << reply.message;
        // The table still holds the page it showed: paging goes on from there.
        m_currentPage = m_shownPage;
        updatePageButtons();
        return;
    }
    const QVector<ProductApi::ListedProduct> &list = reply.products;
    if (list.isEmpty()) {
        // The rows of the previous result stay in the table under the placeholder, which therefore
        // has to be raised above them.
        placePlaceholder();
        placeholder->show();
        placeholder->raise();
    } else {
        placeholder->hide();
        if (mapper)
            mapper->deleteLater();
        // A new mapper for each page drops the mappings of the previous page's unit selectors. It
        // must exist before buildRow, because setUnitCell connects each selector to it.
        mapper = new QSignalMapper(this);
        m_rowCursor = 0;
        // The table has m_pageSize rows, so any products beyond that number are not shown.
        const int shown = std::min<int>(list.size(), m_pageSize);
        // The sequence number runs on across pages: the first row of page 3 gets (3 - 1) * 12 + 0
        // + 1 = 25.
        for (int i = 0; i < shown; ++i)
            buildRow((m_currentPage - 1) * m_pageSize + i + 1, list.at(i));
        connect(mapper, &QSignalMapper::mappedString, this, &queryproduct::slot_mapChage);
        // Overwrites what the last page left. With 25 products, page 3 has one product row and
        // eleven blank ones.
        while (m_rowCursor < m_pageSize)
            blankRow();
        m_pageCount = ProductRules::pageCount(reply.count, m_pageSize);
    }
    // Reached after an answered query only, an empty one included; this is the page a later
    // failure falls back to.
    m_shownPage = m_currentPage;
    showPage();
}

void queryproduct::showPage()
{
    pageLabel->setText(QString::number(m_currentPage));
    totalPageLabel->setText(QStringLiteral("/") + QString::number(m_pageCount));
    updatePageButtons();
}

void queryproduct::placePlaceholder()
{
    const QWidget *area = parentWidget() ? parentWidget() : this;
    // Over the whole product area, so that no edge of the rows under it shows.
    placeholder->setGeometry(kTreeWidth, 145, area->width() - kTreeWidth, area->height() - 145);
}

// Writes one product into the row at m_rowCursor and moves the cursor on; the caller resets the
// cursor and keeps it below m_pageSize. A disabled product is grey throughout and shows "停用" in
// place of its number.
void queryproduct::buildRow(int seq, const ProductApi::ListedProduct &product)
{
    QTableWidget *t = twproductList;
    const int row = m_rowCursor;
    const bool active = product.active;
    const QColor grey = active ? QColor() : kGrey;
    const double stock = product.stock;
    // Active products show the shop's number of decimal places; disabled ones drop trailing zeros,
    // so 12.50 reads 12.5.
    const QString stockText =
        active ? Common::formatNumberByDigit(stock, ShopSettings::current().countPlaces())
               : ProductRules::trimmedStock(stock);
    const QColor markColour = active ? kGreen : kGrey;

    t->setItem(row, SeqCol,
               active ? cell(QString::number(seq)) : cell(QStringLiteral("停用"), true, kGrey));
    t->setItem(row, BarCodeCol, cell(product.barCode, true, grey));
    t->setItem(row, NameCol, cell(product.name, true, grey));
    setUnitCell(row, product, active);
    t->setItem(row, StockCol, cell(stockText, true, grey));
    t->setItem(row, PriceCol, cell(ProductRules::listPriceText(product.price), true, grey));
    t->setItem(row, DiscountCol, cell(product.discountMark, true, markColour));
    t->setItem(row, PointsCol, cell(product.pointsMark, true, markColour));
    // Keeps the main-unit stock after StockCol has been rewritten for another unit. It is the
    // displayed text, so a later conversion starts from the stock as rounded here.
    t->setItem(row, MainStockCol, cell(stockText, false));
    t->setItem(row, ProductIdCol, cell(product.productId, false));
    t->setItem(row, UnitIdCol, cell(product.unitId, false));
    t->setItem(row, UnitId1Col, cell(product.unitId1, false));
    t->setRowHeight(row, kRowHeight);
    ++m_rowCursor;
}

void queryproduct::setUnitCell(int row, const ProductApi::ListedProduct &product, bool active)
{
    QTableWidget *t = twproductList;
    // A selector from the previous page would otherwise stay on top of the cell, since setItem
    // does not remove a cell widget.
    t->removeCellWidget(row, UnitCol);
    t->setItem(row, UnitCol, cell(QString()));
    const QString &mainUnit = product.unitName;
    const QString &secondUnit = product.unitName1;
    // Without a second unit there is nothing to choose, so the unit is plain text and the row gets
    // no selector.
    if (secondUnit.trimmed().isEmpty()) {
        t->setItem(row, UnitCol, cell(mainUnit, true, active ? QColor() : kGrey));
        return;
    }
    auto *selector = new QComboBox;
    selector->setObjectName(QStringLiteral("unitSelector"));
    // The item height in the style sheet takes effect with a QListView as the drop-down, not with
    // the combo box's default view.
    selector->setView(new QListView(selector));
    // Each entry carries its ratio as data. The main unit's 0 makes unitStockText return the bare
    // number, as any ratio up to 1 does.
    selector->addItem(mainUnit, 0);
    selector->addItem(secondUnit, product.unitRatio);
    selector->setCurrentIndex(0);
    QString look =
        QStringLiteral("QComboBox{background:transparent;border:none;padding-left:20px;"
                       "font-size:14px;color:%1;}"
                       "QComboBox::drop-down{border-left:none;width:24px;}"
                       "QComboBox::down-arrow{image:url(%2arrowDown.png);}")
            .arg(active ? QStringLiteral("#434350") : QStringLiteral("#b2b2b2"), kImages);
    if (active) {
        // Only a click gives the selector the focus, so neither Tab nor the mouse wheel moves it
        // there.
        selector->setFocusPolicy(Qt::ClickFocus);
        look += QStringLiteral("QComboBox QAbstractItemView::item{height:30px;}");
    }
    selector->setStyleSheet(look);
    t->setCellWidget(row, UnitCol, selector);
    // Connected after the entries are in and the index is set, since adding the first entry
    // already changes the index and would start a lookup for each row.
    connect(selector, qOverload<int>(&QComboBox::currentIndexChanged), mapper,
            qOverload<>(&QSignalMapper::map));
    // The text begins with the row number, which is the part slot_mapChage reads back.
    mapper->setMapping(selector, QStringLiteral("%1-%2").arg(row).arg(UnitCol));
}

// Empties the visible cells and moves the cursor on. The hidden columns may keep old values, but
// slot_mapChage reads them only for a row with a selector, and that is removed here.
void queryproduct::blankRow()
{
    QTableWidget *t = twproductList;
    const int row = m_rowCursor;
    t->removeCellWidget(row, UnitCol);
    for (int c = SeqCol; c <= PointsCol; ++c)
        t->setItem(row, c, cell(QString(), c != SeqCol));
    t->setRowHeight(row, kRowHeight);
    ++m_rowCursor;
}

// ---- a row's unit

void queryproduct::slot_mapChage(const QString &mapping)
{
    QTableWidget *t = twproductList;
    const int row = mapping.split(QLatin1Char('-')).value(0).toInt();
    // The selector is looked up by row instead of being passed along; a row without one is left
    // alone.
    auto *selector = qobject_cast<QComboBox *>(t->cellWidget(row, UnitCol));
    if (!selector)
        return;
    const double ratio = selector->currentData().toDouble();
    const QString mainStockText =
        t->item(row, MainStockCol) ? t->item(row, MainStockCol)->text() : QString();
    const double mainStock = mainStockText.toDouble(); // not a number: 0
    // With a ratio of 12, main unit 个 and second unit 箱, a stock of 24 becomes "2箱" and a stock of
    // 5 becomes "5个". Going back to the main unit shows the stored number again.
    t->setItem(row, StockCol,
               cell(ProductRules::unitStockText(mainStock, ratio, selector->itemText(0),
                                                selector->currentText())));

    const auto textAt = [t, row](int column) {
        return t->item(row, column) ? t->item(row, column)->text() : QString();
    };
    // The unit chosen, whatever its ratio says: a second unit without a usable ratio is
    // still the second unit.
    const QString unitId = textAt(selector->currentIndex() == 1 ? UnitId1Col : UnitIdCol);
    const ProductApi::UnitMarks record = ProductApi::pointAndDiscount(textAt(ProductIdCol), unitId);
    // A failure is only logged here; whether the cells are filled or emptied depends on
    // record.found.
    if (!record.ok)
        qDebug().noquote() << __FILE__ << Q_FUNC_INFO
                           << "获取商品是否允许打折积分信息失败:" + record.message;
    if (!record.found) {
        // Nothing of the other unit may stay beside the new stock.
        for (int c : {BarCodeCol, PriceCol, DiscountCol, PointsCol})
            t->setItem(row, c, new QTableWidgetItem);
        return;
    }
    // The colours follow the state in the new answer: 0 greys the texts, and the marks are green
    // at state 1 alone.
    const QColor grey = record.state == 0 ? kGrey : QColor();
    t->setItem(row, BarCodeCol, cell(record.barCode, true, grey));
    t->setItem(row, PriceCol, cell(record.price.text(), true, grey));
    const QColor markColour = record.state == 1 ? kGreen : kGrey;
    // Writes an empty item when the mark is not allowed, so the other unit's tick does not stay.
    const auto mark = [&](int column, bool allowed) {
        if (allowed)
            t->setItem(row, column, cell(QStringLiteral("√"), true, markColour));
        else
            t->setItem(row, column, new QTableWidgetItem);
    };
    mark(DiscountCol, record.allowDiscount);
    mark(PointsCol, record.allowPoints);
}

// ---- search, paging, the switch

void queryproduct::on_scanBarcode_returnPressed()
{
    // A new search text may match fewer pages than the one before, so the list starts again at its
    // first page.
    m_currentPage = 1;
    m_rowCursor = 0;
    if (KeyBoard *kb = KeyBoard::shared())
        kb->hide();
    queryProductData();
}

// Borrows the shared keyboard for this window. The destructor and on_btnback_clicked release it
// again before the window is deleted.
void queryproduct::on_ScanProduct_Key_clicked()
{
    QWidget *keyboard = KeyBoard::shared();
    if (!keyboard)
        return;
    // Changing the parent hides a widget, so show and raise must follow, and the position set
    // below is relative to this window.
    keyboard->setParent(this);
    // Maximised, the keyboard is centred 15 px above the bottom edge; otherwise it gets a fixed
    // place that suits the 1024 by 768 window.
    if (TillPreferences::current().mainWindowMaximised())
        keyboard->move((width() - keyboard->width()) / 2, height() - keyboard->height() - 15);
    else
        keyboard->move(3, 440);
    keyboard->show();
    keyboard->raise();
    scanBarcode->setFocus(Qt::OtherFocusReason);
}

void queryproduct::slotBackBtnClick()
{
    // The button stays enabled on the first page and merely looks inactive, so this check is what
    // keeps the page number from falling below 1.
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    m_rowCursor = 0;
    // Draws the buttons for the page asked for before the query runs; if the query fails,
    // queryProductData puts both the number and the look back.
    updatePageButtons();
    queryProductData();
}

void queryproduct::slotNextBtnClick()
{
    // m_pageCount comes from the last answer that had products. On the last page a click does
    // nothing, although the button stays enabled.
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    m_rowCursor = 0;
    updatePageButtons();
    queryProductData();
}

// Changes the pictures alone. At either end the button gets the inactive picture and loses its
// hover look; on page 1 of 1 this applies to both buttons.
void queryproduct::updatePageButtons()
{
    const auto look = [](const QString &normal, const QString &touch, const QString &end,
                         bool atEnd) {
        if (atEnd)
            return QStringLiteral("QPushButton{border:none;background:url(%1%2) no-repeat "
                                  "center;}")
                .arg(kImages, end);
        return QStringLiteral("QPushButton{border:none;background:url(%1%2) no-repeat center;}"
                              "QPushButton:hover{background:url(%1%3) no-repeat center;}")
            .arg(kImages, normal, touch);
    };
    backBtn->setStyleSheet(look(QStringLiteral("left_bg.png"), QStringLiteral("left_touch_bg.png"),
                                QStringLiteral("left_dis_bg.png"), m_currentPage <= 1));
    nextBtn->setStyleSheet(look(QStringLiteral("right_bg.png"),
                                QStringLiteral("right_touch_bg.png"),
                                QStringLiteral("right_dis_bg.png"), m_currentPage >= m_pageCount));
}

// Reads the switch saved for this user. The first time there is no row, so one is inserted with 0;
// on_stop_btn_clicked saves with an update, which needs an existing row.
void queryproduct::loadProductState()
{
    const QString select =
        QStringLiteral("select value from z_ProductState where ID = ? and name = ?");
    const QList<Sqlite::Row> rows = m_sysDb.query(select, {m_userId, kSwitchRow});
    if (rows.isEmpty()) {
        m_sysDb.exeSQL(
            QStringLiteral(
                "insert into z_ProductState (ID, name, value, content) values (?, ?, 0, '')"),
            {m_userId, kSwitchRow});
        m_productState = QStringLiteral("0");
    } else {
        m_productState = rows.first().value(QStringLiteral("value"));
    }
}

void queryproduct::on_stop_btn_clicked()
{
    // Any stored value other than "1" counts as off, so the first press always leads to "1".
    m_productState =
        m_productState != QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    updateSwitchLook();
    m_sysDb.exeSQL(QStringLiteral("update z_ProductState set value = ? where ID = ? and name = ?"),
                   {m_productState, m_userId, kSwitchRow});
    // The switch changes which products are listed and so the number of pages; the query below
    // reads the new m_productState.
    m_currentPage = 1;
    m_rowCursor = 0;
    queryProductData();
}

void queryproduct::updateSwitchLook()
{
    // The switch tells what the list holds: "显示" while the disabled products are listed
    // (value "1"), "不显示" otherwise.
    const bool listed = m_productState == QLatin1String("1");
    // A chain has its own pictures in a subfolder, drawn centred on the button.
    if (isChain())
        stopBtn->setStyleSheet(QStringLiteral("border:0px;background:url(%1chain/%2) center "
                                              "no-repeat;")
                                   .arg(kImages, listed ? QStringLiteral("Cplay.png")
                                                        : QStringLiteral("Cdisplay.png")));
    else
        stopBtn->setStyleSheet(QStringLiteral("border:0px;background:url(%1%2) no-repeat;")
                                   .arg(kImages, listed ? QStringLiteral("show.png")
                                                        : QStringLiteral("dis_show.png")));
    stopBtn->setToolTip(listed ? QStringLiteral("显示") : QStringLiteral("不显示"));
}

// ---- closing and keys

void queryproduct::on_btnback_clicked()
{
    ScanScreen::focusUnder(this);
    QWidget *keyboard = KeyBoard::shared();
    // Releasing the keyboard here takes it off the window at once, while deletion comes later. The
    // destructor repeats the check for when the window is deleted without this button.
    if (keyboard && isAncestorOf(keyboard))
        keyboard->setParent(nullptr);
    hide();
    deleteLater();
}

bool queryproduct::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the event, so Tab cannot carry the focus out of the search box to
    // another widget.
    if (watched == scanBarcode && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab)
        return true;
    return QWidget::eventFilter(watched, event);
}

void queryproduct::keyPressEvent(QKeyEvent *event)
{
    // Closing ends in deleteLater, so the window still exists when the event is accepted below.
    if (event->key() == Qt::Key_Escape)
        on_btnback_clicked();
    // No key reaches the sale screen below.
    event->accept();
}
