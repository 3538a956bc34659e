#pragma once

// The column layouts of the till's list tables. Every window that shows one of these
// tables asks this factory for its model and then addresses cells by the column
// constants below, never by bare numbers: the order is shared by every piece of code
// that reads or writes those tables.
//
// The first columns of a layout carry a Chinese title and are meant to be seen; from
// FirstKeyColumn on, a column's header is the record key whose value it keeps. Which
// columns are hidden is left to the window that shows the table (it depends on the
// edition and on the shop's configuration).

#include "sale/bill.h"

#include <QObject>
#include <QPointer>
#include <QStandardItemModel>


// The column numbers live in gadgets of their own so that tests can read the key names
// back; windows reach them as TableModelFactory::SaleCol and so on.
namespace tablecolumns {

// Sale lines of the sale screen: the fields of a bill line (BillField), by the names the
// windows know them by.
struct SaleCol
{
    Q_GADGET
public:
    enum Column : int
    {
        Ordinal = BillField::Ordinal,         // "序号": row number plus 1
        BarCode = BillField::BarCode,         // "条形码"
        ProductName = BillField::ProductName, // "商品名称"
        Unit = BillField::Unit, // "单位": the sale unit's name (hidden in the chain edition)
        Quantity = BillField::Quantity,                     // "数量"
        Price = BillField::Price,                           // "单价(元)"
        DiscountRate = BillField::DiscountRate,             // "折扣(%)"
        AfterDiscountPrice = BillField::AfterDiscountPrice, // "折后单价(元)"
        Amount = BillField::Amount,                         // "小计"
        Remark = BillField::Remark,                         // "备注"
        ProductId = BillField::ProductId,
        UnitId = BillField::UnitId,
        CanPoint = BillField::CanPoint,
        CurStoreCount = BillField::CurStoreCount,
        IsAllowDiscount = BillField::IsAllowDiscount,
        InitDiscount = BillField::InitDiscount,
        ActivityGroup = BillField::ActivityGroup,
        ActivityId = BillField::ActivityId,
        ActivityPriceType = BillField::ActivityPriceType,
        hidePrice = BillField::HidePrice,
        hideDiscountRate = BillField::HideDiscountRate,
        hideRemark = BillField::HideRemark,
        fullamt = BillField::FullAmt,
        disAmt = BillField::DisAmt,
        FavType = BillField::FavType,
        ActivityDiscountRate = BillField::ActivityDiscountRate,
        ClientPrice = BillField::ClientPrice,
        CouponId = BillField::CouponId,
        RelateActivityId = BillField::RelateActivityId,
        fcrIsDouble = BillField::FcrIsDouble,
        isHaveClientPrice = BillField::IsHaveClientPrice,
        ActivityIsEffect = BillField::ActivityIsEffect,
        isMeetActivity = BillField::IsMeetActivity,
        fullProporAmt = BillField::FullProporAmt,
        MainUnitName = BillField::MainUnitName,
        UnitName = BillField::UnitName,
        UnitRatio = BillField::UnitRatio,
    };
    Q_ENUM(Column)
    static constexpr int FirstKeyColumn = ProductId;
    static constexpr int ColumnCount = BillField::Count; // 37
};

// Members of the member picker; the checkout picker uses the first
// CheckOutColumnCount columns of the same layout.
struct ClientCol
{
    Q_GADGET
public:
    enum Column : int
    {
        CardNumber = 0, // "卡号"
        Name,           // "姓名"
        Tel,            // "电话"
        Points,         // "积分"
        Balance,        // "余额"
        Arrears,        // "欠款"
        RankName,       // "卡类型"
        ClientId,
        Discount,
        ClientRemak,
        ClientBirth,
        BirthType,
        ClientState,
        PreAmt,
        IsOpenMicro,
        ClientCode,
        hideClientName,
        hideClientTel,
    };
    Q_ENUM(Column)
    static constexpr int FirstKeyColumn = ClientId;
    static constexpr int ColumnCount = hideClientTel + 1;       // 18
    static constexpr int CheckOutColumnCount = IsOpenMicro + 1; // 15
};

// Products of the product picker (no ordinal column).
struct ProductCol
{
    Q_GADGET
public:
    enum Column : int
    {
        BarCode = 0, // "条形码"
        Name,        // "商品名称"
        Unit,        // "单位"
        Stock,       // "库存数量"
        Price,       // "零售价(元)"
        Discount,    // "折扣"
        ProductId,
        UnitId,
        ProductRemark,
        CanPoint,
        ProductCode,
        ProductName,
        CurStoreCount,
    };
    Q_ENUM(Column)
    static constexpr int FirstKeyColumn = ProductId;
    static constexpr int ColumnCount = CurStoreCount + 1; // 13
};

// Return lines of the return screen.
struct ReturnCol
{
    Q_GADGET
public:
    enum Column : int
    {
        Ordinal = 0,        // "序号" (or the check box when returning against a bill)
        BarCode,            // "条形码"
        ProductName,        // "商品名称"
        Unit,               // "单位"
        ReturnQuantity,     // "退货数量"
        Price,              // "单价(元)"
        DiscountRate,       // "折扣(%)"
        AfterDiscountPrice, // "折后单价(元)"
        Amount,             // "小计(元)"
        Remark,             // "备注"
        ProductId,
        UnitId,
        SaleDetailId,
        PointRule,
        OriginalSalePrice,
        IsSelect,
        NoReturnCount,
        IsAllowDiscount,
        CanPoint,
        AfterPrice,
        DiscountAmt,
        SaleCount,
        DistCountRate,
        FavType,
        UnitRatio,
        MainUnitName,
        UnitName,
    };
    Q_ENUM(Column)
    static constexpr int FirstKeyColumn = ProductId;
    static constexpr int ColumnCount = UnitName + 1; // 27
};

// Sale bills of the return screen's bill picker.
struct SaleListCol
{
    Q_GADGET
public:
    enum Column : int
    {
        Ordinal = 0,    // "序号"
        SaleNo,         // "单据编号"
        SaleDate,       // "业务日期"
        StrProductName, // "销售商品"
        FAReceAmt,      // "总计金额(元)"
        SaleId,
        BillState, // "1" returned in part, "2" returned in full
    };
    Q_ENUM(Column)
    static constexpr int FirstKeyColumn = SaleId;
    static constexpr int ColumnCount = BillState + 1; // 7
};

} // namespace tablecolumns

class TableModelFactory
{
public:
    using SaleCol = tablecolumns::SaleCol;
    using ClientCol = tablecolumns::ClientCol;
    using ProductCol = tablecolumns::ProductCol;
    using ReturnCol = tablecolumns::ReturnCol;
    using SaleListCol = tablecolumns::SaleListCol;

    TableModelFactory() = default;

    // Each builder makes a new model with `rows` empty rows, owned by `parent`, whose
    // horizontal header is the layout's; the model is exactly as wide as the layout
    // whatever `columns` says. The new model replaces the one the factory pointed to
    // before (which stays with its own parent). The pointers below turn null when
    // their model's owner deletes it.
    // The sale table is a view of its bill that the sale screen makes itself; these are
    // its captions.
    static const QStringList &saleHeaders();
    QStandardItemModel *createClientModel(int rows, int columns, QObject *parent);
    QStandardItemModel *createClientCheckOutModel(int rows, int columns, QObject *parent);
    QStandardItemModel *createProductModel(int rows, int columns, QObject *parent);
    QStandardItemModel *createSaleReturnModel(int rows, int columns, QObject *parent);
    QStandardItemModel *createSaleListModel(int rows, int columns, QObject *parent);

    QPointer<QStandardItemModel> clientModel; // the member picker's or the checkout one's
    QPointer<QStandardItemModel> productModel;
    QPointer<QStandardItemModel> saleReturnModel;
    QPointer<QStandardItemModel> saleListModel;
};
