/*
 * Holds the header texts of the till's tables and builds empty item models from them. Each list of
 * texts stands in the order of its column enum, and a create method hands its list and the enum's
 * width to buildModel, then keeps a guarded pointer to the result. The sale table has only its
 * captions here, since its model is made elsewhere. The texts and the enums are tied together by
 * position alone, so a column added, removed or moved must change in both.
 */
#include "tablemodelfactory.h"

#include <QStandardItem>
#include <QStringList>

// The list is built at the first call and lives until the program ends, so the reference may be
// kept. A text's index is its SaleCol number: the ten captions take 0 to 9 and the keys start with
// ProductId at 10.
const QStringList &TableModelFactory::saleHeaders()
{
    static const QStringList headers = {
        QStringLiteral("序号"),
        QStringLiteral("条形码"),
        QStringLiteral("商品名称"),
        QStringLiteral("单位"),
        QStringLiteral("数量"),
        QStringLiteral("单价(元)"),
        QStringLiteral("折扣(%)"),
        QStringLiteral("折后单价(元)"),
        QStringLiteral("小计"),
        QStringLiteral("备注"),
        QStringLiteral("ProductId"),
        QStringLiteral("UnitId"),
        QStringLiteral("CanPoint"),
        QStringLiteral("CurStoreCount"),
        QStringLiteral("IsAllowDiscount"),
        QStringLiteral("InitDiscount"),
        QStringLiteral("ActivityGroup"),
        QStringLiteral("ActivityId"),
        QStringLiteral("ActivityPriceType"),
        QStringLiteral("hidePrice"),
        QStringLiteral("hideDiscountRate"),
        QStringLiteral("hideRemark"),
        QStringLiteral("fullamt"),
        QStringLiteral("disAmt"),
        QStringLiteral("FavType"),
        QStringLiteral("ActivityDiscountRate"),
        QStringLiteral("ClientPrice"),
        QStringLiteral("CouponId"),
        QStringLiteral("RelateActivityId"),
        QStringLiteral("fcrIsDouble"),
        QStringLiteral("isHaveClientPrice"),
        QStringLiteral("ActivityIsEffect"),
        QStringLiteral("isMeetActivity"),
        QStringLiteral("fullProporAmt"),
        QStringLiteral("MainUnitName"),
        QStringLiteral("UnitName"),
        QStringLiteral("UnitRatio"),
    };
    return headers;
}

namespace {

// The checkout list takes only the first 15 of these 18, ending with IsOpenMicro. A column put in
// before that one therefore appears in both lists, one put in after it only in the member picker.
const QStringList &clientHeaders()
{
    static const QStringList headers = {
        QStringLiteral("卡号"),           QStringLiteral("姓名"),
        QStringLiteral("电话"),           QStringLiteral("积分"),
        QStringLiteral("余额"),           QStringLiteral("欠款"),
        QStringLiteral("卡类型"),         QStringLiteral("ClientId"),
        QStringLiteral("Discount"),       QStringLiteral("ClientRemak"),
        QStringLiteral("ClientBirth"),    QStringLiteral("BirthType"),
        QStringLiteral("ClientState"),    QStringLiteral("PreAmt"),
        QStringLiteral("IsOpenMicro"),    QStringLiteral("ClientCode"),
        QStringLiteral("hideClientName"), QStringLiteral("hideClientTel"),
    };
    return headers;
}

// Six captions, then the keys from index 6. The name and the stock each have two columns, one with
// a caption (1 and 3) and one with a key (ProductName at 11, CurStoreCount at 12); filling one
// does not fill the other.
const QStringList &productHeaders()
{
    static const QStringList headers = {
        QStringLiteral("条形码"),        QStringLiteral("商品名称"),
        QStringLiteral("单位"),          QStringLiteral("库存数量"),
        QStringLiteral("零售价(元)"),    QStringLiteral("折扣"),
        QStringLiteral("ProductId"),     QStringLiteral("UnitId"),
        QStringLiteral("ProductRemark"), QStringLiteral("CanPoint"),
        QStringLiteral("ProductCode"),   QStringLiteral("ProductName"),
        QStringLiteral("CurStoreCount"),
    };
    return headers;
}

// Ten captions, then the keys from index 10. The order after UnitId differs from the sale line's:
// CanPoint is 18 here and 12 there, so a SaleCol number must not be used on this table.
const QStringList &saleReturnHeaders()
{
    static const QStringList headers = {
        QStringLiteral("序号"),
        QStringLiteral("条形码"),
        QStringLiteral("商品名称"),
        QStringLiteral("单位"),
        QStringLiteral("退货数量"),
        QStringLiteral("单价(元)"),
        QStringLiteral("折扣(%)"),
        QStringLiteral("折后单价(元)"),
        QStringLiteral("小计(元)"),
        QStringLiteral("备注"),
        QStringLiteral("ProductId"),
        QStringLiteral("UnitId"),
        QStringLiteral("SaleDetailId"),
        QStringLiteral("PointRule"),
        QStringLiteral("OriginalSalePrice"),
        QStringLiteral("IsSelect"),
        QStringLiteral("NoReturnCount"),
        QStringLiteral("IsAllowDiscount"),
        QStringLiteral("CanPoint"),
        QStringLiteral("AfterPrice"),
        QStringLiteral("DiscountAmt"),
        QStringLiteral("SaleCount"),
        QStringLiteral("DistCountRate"),
        QStringLiteral("FavType"),
        QStringLiteral("UnitRatio"),
        QStringLiteral("MainUnitName"),
        QStringLiteral("UnitName"),
    };
    return headers;
}

// Five captions, then SaleId at 5 and BillState at 6.
const QStringList &saleListHeaders()
{
    static const QStringList headers = {
        QStringLiteral("序号"),      QStringLiteral("单据编号"),     QStringLiteral("业务日期"),
        QStringLiteral("销售商品"),  QStringLiteral("总计金额(元)"), QStringLiteral("SaleId"),
        QStringLiteral("BillState"),
    };
    return headers;
}

// `width` header items of `headers`, in order; the model ends exactly that wide. A caller
// asking for more columns would otherwise get untitled columns that no layout knows of.
QStandardItemModel *buildModel(const QStringList &headers, int width, int rows, int columns,
                               QObject *parent)
{
    // Negative counts become 0 and a surplus of columns is cut to `width`. Too few are made up by
    // the loop below, as setting a header item past the last column widens the model: with a width
    // of 13, asking for 5 or for 20 both end at 13. `headers` must hold at least `width` texts.
    // The cells have no items yet, so item() gives null until a row is filled.
    auto *model = new QStandardItemModel(qMax(0, rows), qBound(0, columns, width), parent);
    for (int c = 0; c < width; ++c)
        model->setHorizontalHeaderItem(c, new QStandardItem(headers.at(c)));
    return model;
}

} // namespace

// These stop the build when an enum changes its length. They do not count the header texts, which
// have to be kept in step by hand.
static_assert(TableModelFactory::SaleCol::ColumnCount == 37, "the sale line has 37 columns");
static_assert(TableModelFactory::ClientCol::ColumnCount == 18, "the member list has 18 columns");
static_assert(TableModelFactory::ClientCol::CheckOutColumnCount == 15,
              "the checkout member list has 15 columns");
static_assert(TableModelFactory::ProductCol::ColumnCount == 13, "the product list has 13 columns");
static_assert(TableModelFactory::ReturnCol::ColumnCount == 27, "the return line has 27 columns");
static_assert(TableModelFactory::SaleListCol::ColumnCount == 7, "the bill list has 7 columns");

// Shares clientModel with createClientCheckOutModel, so the pointer names whichever of the two was
// made last; a window needing its own model later should keep the returned pointer.
QStandardItemModel *TableModelFactory::createClientModel(int rows, int columns, QObject *parent)
{
    clientModel = buildModel(clientHeaders(), ClientCol::ColumnCount, rows, columns, parent);
    return clientModel;
}

QStandardItemModel *TableModelFactory::createClientCheckOutModel(int rows, int columns,
                                                                 QObject *parent)
{
    clientModel =
        buildModel(clientHeaders(), ClientCol::CheckOutColumnCount, rows, columns, parent);
    return clientModel;
}

QStandardItemModel *TableModelFactory::createProductModel(int rows, int columns, QObject *parent)
{
    productModel = buildModel(productHeaders(), ProductCol::ColumnCount, rows, columns, parent);
    return productModel;
}

QStandardItemModel *TableModelFactory::createSaleReturnModel(int rows, int columns, QObject *parent)
{
    saleReturnModel =
        buildModel(saleReturnHeaders(), ReturnCol::ColumnCount, rows, columns, parent);
    return saleReturnModel;
}

QStandardItemModel *TableModelFactory::createSaleListModel(int rows, int columns, QObject *parent)
{
    saleListModel = buildModel(saleListHeaders(), SaleListCol::ColumnCount, rows, columns, parent);
    return saleListModel;
}
