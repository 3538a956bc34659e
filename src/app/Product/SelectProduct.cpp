/*
 * Builds a product list over its opener and lets the cashier choose one row or search again. Rows
 * come from PickerRecords hits, first from the constructor and later from queryProduct, and both
 * go through fill, which replaces m_hits and the table model together so that row r of the table
 * shows m_hits.at(r). A choice is read back through that row number, checked for stock a second
 * time and sent with sendProductInfo. m_done closes both ways out, choosing and cancelling, as
 * soon as one has been taken, because deleteLater leaves the object alive for a while.
 */
#include "Product/SelectProduct.h"
#include "clock.h"

#include "Product/productlookup.h"
#include "Product/productrules.h"
#include "Widgets/scanscreen.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "PopupKit.h"
#include "Session.h"
#include "StringUtil.h"
#include "Theme.h"
#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"
#include "api/ProductApi.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtDebug>

namespace {

using Col = TableModelFactory::ProductCol;

// The same grey as QColor(178, 178, 178) in fill (0xb2 is 178): one colours the rich-text labels,
// the other the ordinary cells of a row.
const QString kGreyText = QStringLiteral("#b2b2b2");
// Doubles as a marker: queryProduct compares the search box with this exact text before clearing
// it.
const QString kNoMatch = QStringLiteral("未找到匹配商品;");
constexpr int kTableWidth = 550;

bool isChain()
{
    return ShopSettings::current().isChain();
}

// The item has no owner until setItem hands it to the model. The default alignment is zero and
// leaves the view's own alignment in place.
QStandardItem *item(const QString &text, Qt::Alignment align = Qt::Alignment())
{
    auto *i = new QStandardItem(text);
    if (align)
        i->setTextAlignment(align);
    return i;
}

using formparts::make;

QString popupSheetPath()
{
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_popup.qss")
                     : QStringLiteral(":/free/resource/freeres/F_popup.qss");
}

} // namespace

// Shared by every picker; while it is empty loadStyleSheet takes the sheet of the shop's edition.
QString SelectProduct::popupSheetOverride;

// The order matters: buildForm creates the widgets the later steps use, setUpTable creates the
// model, and fill needs that model as well as m_negativeAllowed to decide which rows are grey.
// m_searchText is set before all of them because fill highlights it.
SelectProduct::SelectProduct(const QJsonArray &products, const QString &clientId,
                             const QString &searchText, const QString &kind, QWidget *parent)
    : ListPicker(parent), m_clientId(clientId), m_searchText(searchText), m_mode(kind)
{
    buildForm();
    coverOpener(false);

    // Read once and kept, so the greying in fill and the refusal in tableDoubleClick follow the
    // same setting while the picker is open. Any value but 0 allows selling below zero.
    m_negativeAllowed =
        ShopSettings::current().configInt(QStringLiteral("IsAllowNegativeInventory"));
    loadStyleSheet();
    setUpTable();
    fill(PickerRecords::hits(products));
    m_search->setText(searchText);
}

SelectProduct::~SelectProduct() = default;

// ---- the form

void SelectProduct::buildForm()
{
    setObjectName(QStringLiteral("SelectProduct"));
    resize(1024, 768);

    m_mainForm = Popup::layer(this, "mainForm");
    m_mainForm->resize(1024, 768);

    m_content = make<QWidget>(m_mainForm, "content_area");
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setStyleSheet(QStringLiteral("#content_area\n{\nborder-radius:6px;\n}"));
    // The height is the title bar and the body together: 45 + 376 = 421. The two are placed by
    // fixed geometry, so a change to one must be carried into the others.
    m_content->setFixedSize(595, 421);

    auto *titleBar = make<QWidget>(m_content, "widget");
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setGeometry(0, 0, 595, 45);
    auto *title = make<QLabel>(titleBar, "label_7");
    title->setText(QStringLiteral("选择商品"));
    title->setStyleSheet(QStringLiteral("color:#fff;\nfont-size:16px;\nfont-family:'微软雅黑';"));
    title->setGeometry(20, 0, 300, 45);
    auto *close = make<QPushButton>(titleBar, "close");
    close->setGeometry(595 - 45, 0, 45, 45);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &SelectProduct::on_close_clicked);

    auto *body = make<QWidget>(m_content, "widget_2");
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setGeometry(0, 45, 595, 376);
    body->setStyleSheet(QStringLiteral("#widget_2{background-color:#eeeeee;"
                                       "border-bottom-left-radius:6px;"
                                       "border-bottom-right-radius:6px;}"));

    m_search = make<QLineEdit>(body, "tx_search");
    m_search->setGeometry(22, 15, 550, 36);
    m_search->setMaxLength(100);
    m_search->setPlaceholderText(QStringLiteral("请输入条形码、商品名称"));
    InputColours::apply(m_search, QColor(0x43, 0x43, 0x50));
    // The right margin equals the width of the search button, which lies on top of the box, so
    // typed text does not run under it.
    m_search->setTextMargins(0, 0, 64, 0);
    auto *searchButton = make<QPushButton>(body, "pb_Search");
    searchButton->setText(QStringLiteral("搜索"));
    // Starts at x = 508 and ends at 572, the right edge of the search box. The button is created
    // after the box and so is stacked above it.
    searchButton->setGeometry(22 + 550 - 64, 15, 64, 36);
    searchButton->setFocusPolicy(Qt::NoFocus);
    connect(searchButton, &QPushButton::clicked, this, &SelectProduct::on_pb_Search_clicked);
    searchButton->setCursor(Qt::PointingHandCursor);

    m_table = make<QTableView>(body, "productTableView");
    m_table->setGeometry(22, 62, kTableWidth, 252);

    auto *footer = make<QWidget>(body, "widget_22");
    footer->setGeometry(22, 322, 550, 40);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(4);
    auto *found = make<QLabel>(footer, "label");
    found->setText(QStringLiteral("匹配到"));
    m_count = make<QLabel>(footer, "productNumber");
    m_count->setStyleSheet(QStringLiteral("color:#f1495b;font-size:14px;"));
    auto *products = make<QLabel>(footer, "label_3");
    products->setText(QStringLiteral("个商品"));
    for (QLabel *l : {found, products})
        l->setStyleSheet(QStringLiteral("color:#7d7d7d;font-size:14px;"));
    m_add = make<QPushButton>(footer, "addProduct");
    m_add->setText(QStringLiteral("加入"));
    m_cancel = make<QPushButton>(footer, "cancle_btn");
    m_cancel->setText(QStringLiteral("取消"));
    connect(m_add, &QPushButton::clicked, this, &SelectProduct::on_addProduct_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &SelectProduct::on_cancle_btn_clicked);
    // setFixedWidth replaces the 80 to 120 width range with 100; the height of 30 comes from the
    // equal minimum and maximum.
    for (QPushButton *b : {m_add, m_cancel}) {
        b->setMinimumSize(80, 30);
        b->setMaximumSize(120, 30);
        b->setFixedWidth(100);
        b->setCursor(Qt::PointingHandCursor);
    }
    footerLayout->addWidget(found);
    footerLayout->addWidget(m_count);
    footerLayout->addWidget(products);
    // The stretch keeps the count at the left edge and pushes the two buttons to the right.
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_add);
    footerLayout->addSpacing(10);
    footerLayout->addWidget(m_cancel);
}

void SelectProduct::loadStyleSheet()
{
    const QString path = popupSheetOverride.isEmpty() ? popupSheetPath() : popupSheetOverride;
    // A bill may be open under the picker: without its sheet it goes on unstyled rather
    // than end the till.
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(path, &ok);
    if (ok)
        setStyleSheet(sheet);
}

void SelectProduct::setUpTable()
{
    QTableView *t = m_table;
    ListPicker::setUpTable(t, 34);
    connect(t, &QAbstractItemView::doubleClicked, this, &SelectProduct::tableDoubleClick);
    watchKeys();
    t->setFocus(Qt::OtherFocusReason);

    // The model has to be on the view before columns are hidden or sized, because a table view
    // without a model has no columns and ignores both calls.
    m_model = m_factory.createProductModel(9, 5, this);
    t->setModel(m_model);
    for (int c = Col::Discount; c <= Col::CurStoreCount; ++c)
        t->setColumnHidden(c, true);
    t->setColumnHidden(Col::Unit, isChain());
    t->verticalHeader()->hide();
    // The visible shares add up to the whole width in both editions. With the unit column: 0.2 +
    // 0.25 + 0.15 + 0.2 + 0.2, which gives 110 + 137 + 82 + 110 + 110 = 549 after truncation. In a
    // chain that column is hidden and name and price take 0.3 each: 110 + 165 + 110 + 165 = 550.
    const int w = kTableWidth;
    t->setColumnWidth(Col::BarCode, static_cast<int>(w * 0.2));
    t->setColumnWidth(Col::Name, static_cast<int>(w * (isChain() ? 0.3 : 0.25)));
    t->setColumnWidth(Col::Unit, static_cast<int>(w * 0.15));
    t->setColumnWidth(Col::Stock, static_cast<int>(w * 0.2));
    t->setColumnWidth(Col::Price, static_cast<int>(w * (isChain() ? 0.3 : 0.2)));
}

// ---- the list

void SelectProduct::fill(const QVector<PickerRecords::Hit> &products)
{
    using namespace ProductRules;
    // Replaced together with the rows below, since tableDoubleClick uses a table row as an index
    // into m_hits.
    m_hits = products;
    m_model->removeRows(0, m_model->rowCount());
    m_count->setText(matchCountText(products.size()));
    const bool negativeAllowed = m_negativeAllowed != 0;
    for (int r = 0; r < products.size(); ++r) {
        const PickerRecords::Hit &hit = products.at(r);
        const double stock = hit.stock;
        // With stock 0 and negative stock not allowed, a "sale" picker greys the row, while a
        // "salereturn" picker shows it as usual. Greying is only a hint; the refusal itself is in
        // tableDoubleClick.
        const bool out = outOfStock(m_mode, stock, negativeAllowed);
        const QString &barCode = hit.barCode;
        const QString &name = hit.productName;
        m_model->insertRow(r);
        // Bar code and name stay empty here because a label laid over each cell shows them; the
        // plain texts go into the ProductCode and ProductName columns.
        m_model->setItem(r, Col::BarCode, item(QString()));
        m_model->setItem(r, Col::Name, item(QString()));
        m_model->setItem(r, Col::Unit, item(hit.unitName, Qt::AlignCenter));
        m_model->setItem(r, Col::Stock, item(pickerStockText(hit)));
        m_model->setItem(r, Col::Price,
                         item(hit.price.text(), Qt::AlignRight | Qt::AlignVCenter));
        m_model->setItem(r, Col::ProductId, item(hit.productId));
        m_model->setItem(r, Col::UnitId, item(hit.unitId));
        m_model->setItem(r, Col::CanPoint,
                         item(hit.canPoint ? QStringLiteral("1") : QStringLiteral("0")));
        m_model->setItem(r, Col::ProductCode, item(barCode));
        m_model->setItem(r, Col::ProductName, item(name));
        m_model->setItem(r, Col::CurStoreCount,
                         item(Common::complexRound(Common::formatNumberByDigit(stock, 6))));
        if (out) {
            // Needs an item in each of these columns, so it must come after the setItem calls
            // above; item() returns null for a cell that was not set.
            for (int c = Col::BarCode; c <= Col::Price; ++c)
                m_model->item(r, c)->setForeground(QColor(178, 178, 178));
        }
        // Names and codes are shown as rich text for the highlight; what they hold is
        // escaped on the way, so a "<" or "&" reads as itself.
        int column = Col::BarCode;
        for (const QString &shown : {barCode, name}) {
            // setIndexWidget gives the label to the view. The foreground of the item beneath does
            // not reach it, which is why the grey is passed to the highlighter separately.
            auto *label = new QLabel;
            label->setTextFormat(Qt::RichText);
            label->setStyleSheet(QStringLiteral("QLabel {background: transparent;}"));
            label->setText(Common::HighLightWord(shown, m_searchText, out ? kGreyText : QString()));
            label->setContentsMargins(2, 0, 0, 0);
            // Bar code first, then name in the next column: this relies on the two columns being
            // neighbours in that order.
            m_table->setIndexWidget(m_model->index(r, column++), label);
        }
    }
    // Selects the first match so that it can be added at once. With no rows the index is invalid
    // and nothing is current.
    m_table->setCurrentIndex(m_model->index(0, 0));
}

// Three outcomes: matches replace the list and take the focus, no match writes a notice into the
// search box, and a failed query shows a banner. In the last two cases the rows already listed
// stay and can still be chosen.
void SelectProduct::queryProduct(const QString &key)
{
    // Must be set before fill, which marks this text in the new rows.
    m_searchText = key;
    QJsonObject request = ProductRules::searchRequest(key, m_clientId);
    request.insert(QStringLiteral("ContactId"), Session::current().login().ContactId);
    const ProductApi::Products result = queryProductByObj(request);
    if (result.ok) {
        const QVector<PickerRecords::Hit> found = PickerRecords::hits(result.products);
        if (found.isEmpty()) {
            m_search->setText(kNoMatch);
            // Cleared a moment later, unless the cashier has begun the next search.
            Clock::singleShot(800, this, [this] {
                if (m_search->text() == kNoMatch)
                    noProductTip();
            });
            return;
        }
        fill(found);
        m_table->setFocus(Qt::OtherFocusReason);
        return;
    }
    Common::banner(3, QStringLiteral("获取商品信息失败"), this);
    qWarning().noquote() << "获取商品信息失败" << result.message;
}

// Hands back the answer with its ok flag untouched, so the caller decides what the cashier sees; a
// failure is logged here with the message.
ProductApi::Products SelectProduct::queryProductByObj(QJsonObject request)
{
    ProductApi::Products found = ProductApi::byBarcode(request);
    if (!found.ok)
        qWarning().noquote() << "查询商品失败:" << found.message;
    ProductRecords::readSingleHitPromotion(found.products, SalePricing::Promotion::ReturnKeys);
    return found;
}

// ---- choosing

void SelectProduct::tableDoubleClick(QModelIndex index)
{
    // With no current row the index is invalid and its row is -1. The model then yields an empty
    // product id, so the check below returns before m_hits is read.
    const int r = index.row();
    if (m_done || m_model->index(r, Col::ProductId).data().toString().isEmpty() ||
        r >= m_hits.size())
        return;
    const PickerRecords::Hit hit = m_hits.at(r);
    // The stock as the server gave it, not as the list shows it.
    if (ProductRules::outOfStock(m_mode, hit.stock, m_negativeAllowed != 0)) {
        // A refusal leaves m_done false and the picker open, so another row can be chosen straight
        // away.
        Common::banner(2, QStringLiteral("库存不足，您可至后台开启负库存销售"), this);
        m_table->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Asked only for a row that passed the stock check. A failed question does not stop the
    // choice.
    const bool canPoint =
        ProductLookup::canPoint(m_model->index(r, Col::ProductId).data().toString(),
                                m_model->index(r, Col::UnitId).data().toString());

    // Set before the signal goes out, so a second double click or a cancel during the opener's
    // slot does nothing.
    m_done = true;
    hide();
    emit sendProductInfo(PickerRecords::chosen(hit, canPoint));
    // Deletion waits for the event loop, so the slots called by the signal and this method finish
    // on a living object.
    deleteLater();
}

void SelectProduct::on_addProduct_clicked()
{
    tableDoubleClick(m_table->currentIndex());
}

// Leaves without sendProductInfo, so the opener receives no product. m_done also turns away a
// choice that arrives before the deletion.
void SelectProduct::on_cancle_btn_clicked()
{
    if (m_done)
        return;
    m_done = true;
    ScanScreen::focusUnder(this);
    hide();
    deleteLater();
}

void SelectProduct::on_close_clicked()
{
    on_cancle_btn_clicked();
}

void SelectProduct::on_pb_Search_clicked()
{
    // Trimmed because searchRequest expects a trimmed key. An empty box still runs a search, with
    // an empty key.
    queryProduct(m_search->text().trimmed());
}

void SelectProduct::noProductTip()
{
    m_search->clear();
}
