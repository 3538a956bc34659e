#include "Product/SelectProduct.h"

#include "Common.h"
#include "JsonRead.h"
#include "popupframe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QStandardItem *cell(const QString &value, Qt::Alignment align = Qt::AlignCenter)
{
    auto *item = new QStandardItem(value);
    item->setTextAlignment(align);
    return item;
}

} // namespace

SelectProduct::SelectProduct(const QJsonArray &products, const QString &clientId,
                             const QString &searchText, const QString &kind, QWidget *parent)
    : QWidget(parent), m_products(products), m_clientId(clientId), m_kind(kind)
{
    setObjectName(QStringLiteral("SelectProduct"));
    const PopupFrame frame = PopupFrame::build(
        this, QStringLiteral("productBox"), QStringLiteral("productTitle"),
        QStringLiteral("选择商品"), QSize(760, 460),
        QStringLiteral("QLabel#searchText{color:#898989;font-size:14px;}"
                       "QTableView{border:1px solid #d7d7d7;font-size:14px;"
                       "selection-background-color:%1;selection-color:#fff;}"
                       "QHeaderView::section{background:#f2f2f2;border:none;"
                       "border-bottom:1px solid #d7d7d7;height:34px;font-size:14px;}"
                       "QPushButton#pb_confirm{background:%1;color:#fff;border:none;"
                       "border-radius:4px;font-size:16px;}"
                       "QPushButton#pb_cancel{background:#fff;color:#434350;"
                       "border:1px solid #d7d7d7;border-radius:4px;font-size:16px;}"));
    QWidget *box = frame.box;
    QVBoxLayout *layout = frame.layout;
    QPushButton *close = frame.close;

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(10);
    auto *found = new QLabel(
        QStringLiteral("“%1”匹配到 %2 件商品").arg(searchText).arg(products.size()), box);
    found->setObjectName(QStringLiteral("searchText"));
    body->addWidget(found);

    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("条形码"),
                                        QStringLiteral("单位"), QStringLiteral("单价(元)"),
                                        QStringLiteral("库存")});
    for (const QJsonValue &v : products) {
        const QJsonObject p = v.toObject();
        m_model->appendRow(
            {cell(Json::text(p, QStringLiteral("ProductName")), Qt::AlignLeft | Qt::AlignVCenter),
             cell(Json::text(p, QStringLiteral("BarCode"))),
             cell(Json::text(p, QStringLiteral("UnitName"))),
             cell(Common::formatNumber(Json::number(p, QStringLiteral("ProductSalePrice")))),
             cell(Json::text(p, QStringLiteral("CurStoreCount")))});
    }
    m_table = new QTableView(box);
    m_table->setObjectName(QStringLiteral("productTableView"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(36);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {260, 150, 70, 100};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, widths[c]);
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, 0));
    body->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(QStringLiteral("取消"), box);
    cancelButton->setObjectName(QStringLiteral("pb_cancel"));
    cancelButton->setFixedSize(120, 40);
    cancelButton->setFocusPolicy(Qt::NoFocus);
    auto *confirm = new QPushButton(QStringLiteral("确定"), box);
    confirm->setObjectName(QStringLiteral("pb_confirm"));
    confirm->setFixedSize(120, 40);
    confirm->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirm);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { choose(index.row()); });
    connect(confirm, &QPushButton::clicked, this, &SelectProduct::confirmChoice);
    connect(cancelButton, &QPushButton::clicked, this, &SelectProduct::cancel);
    connect(close, &QPushButton::clicked, this, &SelectProduct::cancel);
    setFocusProxy(m_table);
}

void SelectProduct::confirmChoice()
{
    choose(m_table->currentIndex().row());
}

void SelectProduct::choose(int row)
{
    if (row < 0 || row >= m_products.size()) {
        Common::banner(2, QStringLiteral("请选择商品"), this);
        return;
    }
    QJsonObject product = m_products.at(row).toObject();
    product.insert(QStringLiteral("QueryType"), 2);
    product.insert(QStringLiteral("ProductRemark"), QString());
    hide();
    emit sendProductInfo(product);
    deleteLater();
}

void SelectProduct::cancel()
{
    if (QWidget *opener = parentWidget()) {
        if (auto *scan = opener->findChild<QLineEdit *>(QStringLiteral("scanBarcode")))
            scan->setFocus(Qt::OtherFocusReason);
    }
    hide();
    deleteLater();
}

void SelectProduct::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmChoice();
        break;
    default:
        break;
    }
    event->accept(); // the screen behind does not see the picker's keys
}
