#include "Sale/saletablemodel.h"
#include "Widgets/tablemodelfactory.h"
#include "sale/saleorder.h"
#include "sale/salepricing.h"

#include <QAbstractItemModelTester>
#include <QMetaEnum>
#include <QPointer>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

enum Kind
{
    Sale,
    Client,
    ClientCheckOut,
    Product,
    SaleReturn,
    SaleList
};

QAbstractItemModel *build(TableModelFactory &f, int kind, int rows, int columns, QObject *parent)
{
    switch (kind) {
    case Sale: { // made by the sale screen over its bill, with the factory's captions
        Q_UNUSED(columns)
        // The sale's bill outlives its model; here the bill goes once the model went.
        auto *bill = new Bill;
        auto *model = new SaleTableModel(TableModelFactory::saleHeaders(), *bill, rows, parent);
        QObject::connect(model, &QObject::destroyed, [bill] { delete bill; });
        return model;
    }
    case Client:
        return f.createClientModel(rows, columns, parent);
    case ClientCheckOut:
        return f.createClientCheckOutModel(rows, columns, parent);
    case Product:
        return f.createProductModel(rows, columns, parent);
    case SaleReturn:
        return f.createSaleReturnModel(rows, columns, parent);
    default:
        return f.createSaleListModel(rows, columns, parent);
    }
}

QAbstractItemModel *member(const TableModelFactory &f, int kind)
{
    switch (kind) {
    case Sale:
        return nullptr; // the factory keeps no sale model
    case Client:
    case ClientCheckOut:
        return f.clientModel;
    case Product:
        return f.productModel;
    case SaleReturn:
        return f.saleReturnModel;
    default:
        return f.saleListModel;
    }
}

// The column texts every window relies on, written out by hand,
// independently of the factory's own lists.
QStringList expectedHeaders(int kind)
{
    const QStringList client = {
        "卡号",        "姓名",     "电话",        "积分",        "余额",           "欠款",
        "卡类型",      "ClientId", "Discount",    "ClientRemak", "ClientBirth",    "BirthType",
        "ClientState", "PreAmt",   "IsOpenMicro", "ClientCode",  "hideClientName", "hideClientTel"};
    switch (kind) {
    case Sale:
        return {"序号",
                "条形码",
                "商品名称",
                "单位",
                "数量",
                "单价(元)",
                "折扣(%)",
                "折后单价(元)",
                "小计",
                "备注",
                "ProductId",
                "UnitId",
                "CanPoint",
                "CurStoreCount",
                "IsAllowDiscount",
                "InitDiscount",
                "ActivityGroup",
                "ActivityId",
                "ActivityPriceType",
                "hidePrice",
                "hideDiscountRate",
                "hideRemark",
                "fullamt",
                "disAmt",
                "FavType",
                "ActivityDiscountRate",
                "ClientPrice",
                "CouponId",
                "RelateActivityId",
                "fcrIsDouble",
                "isHaveClientPrice",
                "ActivityIsEffect",
                "isMeetActivity",
                "fullProporAmt",
                "MainUnitName",
                "UnitName",
                "UnitRatio"};
    case Client:
        return client;
    case ClientCheckOut:
        return client.mid(0, 15);
    case Product:
        return {"条形码",      "商品名称",    "单位",         "库存数量",      "零售价(元)",
                "折扣",        "ProductId",   "UnitId",       "ProductRemark", "CanPoint",
                "ProductCode", "ProductName", "CurStoreCount"};
    case SaleReturn:
        return {
            "序号",         "条形码",        "商品名称",        "单位",      "退货数量",
            "单价(元)",     "折扣(%)",       "折后单价(元)",    "小计(元)",  "备注",
            "ProductId",    "UnitId",        "SaleDetailId",    "PointRule", "OriginalSalePrice",
            "IsSelect",     "NoReturnCount", "IsAllowDiscount", "CanPoint",  "AfterPrice",
            "DiscountAmt",  "SaleCount",     "DistCountRate",   "FavType",   "UnitRatio",
            "MainUnitName", "UnitName"};
    default:
        return {"序号", "单据编号", "业务日期", "销售商品", "总计金额(元)", "SaleId", "BillState"};
    }
}

QMetaEnum columnNames(int kind)
{
    using F = TableModelFactory;
    switch (kind) {
    case Sale:
        return QMetaEnum::fromType<F::SaleCol::Column>();
    case Client:
    case ClientCheckOut:
        return QMetaEnum::fromType<F::ClientCol::Column>();
    case Product:
        return QMetaEnum::fromType<F::ProductCol::Column>();
    case SaleReturn:
        return QMetaEnum::fromType<F::ReturnCol::Column>();
    default:
        return QMetaEnum::fromType<F::SaleListCol::Column>();
    }
}

QStringList headersOf(const QAbstractItemModel *m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace

class TestTableModels : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void widthWhateverTheCallerAsks_data();
    void widthWhateverTheCallerAsks();
    void columnConstants_data();
    void columnConstants();
    void membersShareTheClientModel();
    void rebuildingLeavesTheOldModelToItsOwner();
    void memberForgetsAModelItsOwnerDeleted();
    void saleRowsAroundTheGrid_data();
    void saleRowsAroundTheGrid();
    void saleLineAmongTheLines_data();
    void saleLineAmongTheLines();
    void saleTableTakesNoEdit();
};

// What each window asks of its builder, and what it gets back.
void TestTableModels::layout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("sale lines 10x8") << int(Sale) << 10 << 8;
    QTest::newRow("members 8x5") << int(Client) << 8 << 5;
    QTest::newRow("members at checkout 8x5") << int(ClientCheckOut) << 8 << 5;
    QTest::newRow("products 9x5") << int(Product) << 9 << 5;
    QTest::newRow("return lines 10x8") << int(SaleReturn) << 10 << 8;
    QTest::newRow("sale bills 9x7") << int(SaleList) << 9 << 7;
}

void TestTableModels::layout()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QObject owner;
    TableModelFactory factory;
    QAbstractItemModel *m = build(factory, kind, rows, columns, &owner);

    QVERIFY(m);
    QCOMPARE(m->parent(), &owner);
    if (kind != Sale)
        QCOMPARE(member(factory, kind), m);
    QCOMPARE(headersOf(m), expectedHeaders(kind));
    QCOMPARE(m->columnCount(), expectedHeaders(kind).size());
    QCOMPARE(m->rowCount(), rows);
    // The rows are there but empty: the windows fill them.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            QVERIFY2(!m->index(r, c).data().isValid(),
                     qPrintable(QStringLiteral("cell %1,%2").arg(r).arg(c)));
    // Headers are bare: no icon, alignment or extra flags for a view to pick up.
    for (int c = 0; c < m->columnCount(); ++c) {
        QVERIFY(!m->headerData(c, Qt::Horizontal, Qt::DecorationRole).isValid());
        QVERIFY(!m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
        if (auto *items = qobject_cast<QStandardItemModel *>(m)) {
            const QStandardItem *h = items->horizontalHeaderItem(c);
            QVERIFY(h);
            QCOMPARE(h->flags(), QStandardItem().flags());
        }
    }
}

// The finished model is as wide as its layout, not as the column count passed in.
void TestTableModels::widthWhateverTheCallerAsks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("wantRows");
    QTest::addColumn<int>("wantColumns");
    QTest::newRow("sale, no columns") << int(Sale) << 3 << 0 << 3 << 37;
    QTest::newRow("sale, exact width") << int(Sale) << 0 << 37 << 0 << 37;
    QTest::newRow("sale, wider than the layout") << int(Sale) << 1 << 40 << 1 << 37;
    QTest::newRow("sale bills, exact width") << int(SaleList) << 9 << 7 << 9 << 7;
    QTest::newRow("sale bills, wider") << int(SaleList) << 9 << 12 << 9 << 7;
    QTest::newRow("checkout, the members' width") << int(ClientCheckOut) << 2 << 18 << 2 << 15;
    QTest::newRow("products, negative counts") << int(Product) << -4 << -1 << 0 << 13;
}

void TestTableModels::widthWhateverTheCallerAsks()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, wantRows);
    QFETCH(int, wantColumns);
    QObject owner;
    TableModelFactory factory;
    QAbstractItemModel *m = build(factory, kind, rows, columns, &owner);
    QCOMPARE(m->rowCount(), wantRows);
    QCOMPARE(m->columnCount(), wantColumns);
    QCOMPARE(headersOf(m), expectedHeaders(kind));
}

// Every named column points at the column whose header is its key, and each layout
// names exactly as many columns as the model has.
void TestTableModels::columnConstants_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("firstKey");
    QTest::addColumn<int>("count");
    using F = TableModelFactory;
    QTest::newRow("sale lines") << int(Sale) << F::SaleCol::FirstKeyColumn
                                << F::SaleCol::ColumnCount;
    QTest::newRow("members") << int(Client) << F::ClientCol::FirstKeyColumn
                             << F::ClientCol::ColumnCount;
    QTest::newRow("members at checkout")
        << int(ClientCheckOut) << F::ClientCol::FirstKeyColumn << F::ClientCol::CheckOutColumnCount;
    QTest::newRow("products") << int(Product) << F::ProductCol::FirstKeyColumn
                              << F::ProductCol::ColumnCount;
    QTest::newRow("return lines") << int(SaleReturn) << F::ReturnCol::FirstKeyColumn
                                  << F::ReturnCol::ColumnCount;
    QTest::newRow("sale bills") << int(SaleList) << F::SaleListCol::FirstKeyColumn
                                << F::SaleListCol::ColumnCount;
}

void TestTableModels::columnConstants()
{
    QFETCH(int, kind);
    QFETCH(int, firstKey);
    const QMetaEnum names = columnNames(kind);
    QFETCH(int, count);
    const QStringList headers = expectedHeaders(kind);
    QCOMPARE(count, headers.size());
    if (kind != ClientCheckOut)
        QCOMPARE(names.keyCount(), count);
    for (int c = 0; c < count; ++c)
        QCOMPARE(names.value(c), c); // numbered from 0 without gaps
    // Visible columns have Chinese titles, key columns the key.
    QVERIFY(headers.at(firstKey - 1).at(0).unicode() > 0x7f);
    for (int c = firstKey; c < count; ++c)
        QCOMPARE(QString::fromLatin1(names.valueToKey(c)), headers.at(c));
}

void TestTableModels::membersShareTheClientModel()
{
    QObject owner;
    TableModelFactory factory;
    QPointer<QStandardItemModel> picker = factory.createClientModel(8, 5, &owner);
    QStandardItemModel *checkout = factory.createClientCheckOutModel(8, 5, &owner);
    QCOMPARE(factory.clientModel.data(), checkout);
    QCOMPARE(factory.clientModel->columnCount(), 15);
    QVERIFY(picker); // still its owner's
    QCOMPARE(picker->columnCount(), 18);
    // Only the member slot changed.
    QVERIFY(!factory.productModel && !factory.saleReturnModel && !factory.saleListModel);
}

void TestTableModels::rebuildingLeavesTheOldModelToItsOwner()
{
    auto owner = std::make_unique<QObject>();
    TableModelFactory factory;
    QPointer<QStandardItemModel> first = factory.createProductModel(10, 8, owner.get());
    QStandardItemModel *second = factory.createProductModel(2, 8, owner.get());
    QVERIFY(first);
    QVERIFY(first != second);
    QCOMPARE(first->parent(), owner.get());
    QCOMPARE(factory.productModel.data(), second);
    owner.reset();
    QVERIFY(!first);
}

void TestTableModels::memberForgetsAModelItsOwnerDeleted()
{
    TableModelFactory factory;
    {
        QObject window;
        factory.createSaleListModel(9, 7, &window);
        factory.createSaleReturnModel(10, 8, &window);
        QVERIFY(factory.saleListModel && factory.saleReturnModel);
    }
    QVERIFY(!factory.saleListModel);
    QVERIFY(!factory.saleReturnModel);
}

// ---- the sale table over a bill of lines only

namespace {

using Col = TableModelFactory::SaleCol;

// The sale as the sale screen holds it, its table showing a grid of `grid` rows, and a
// model tester watching every change the table tells its views.
struct SaleTable
{
    explicit SaleTable(int grid)
        : model(TableModelFactory::saleHeaders(), order.bill(), grid),
          tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        order.noCodeProductId = QStringLiteral("P0000");
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int last) {
                             told << QStringLiteral("+%1:%2").arg(first).arg(last);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) {
                             told << QStringLiteral("-%1:%2").arg(first).arg(last);
                         });
    }

    // A no-code line of `yuan` at the end, as the cashier types its price.
    void ring(int yuan)
    {
        SalePricing::addNoCodeLine(order.bill(), order, Money::fromFen(100 * yuan), false, false);
    }
    QString cell(int row, int column) const { return model.index(row, column).data().toString(); }
    QStringList take()
    {
        const QStringList t = told;
        told.clear();
        return t;
    }
    // Every row past the lines shows nothing, in any role.
    bool restEmpty() const
    {
        for (int r = order.bill().rows(); r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                for (int role :
                     {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::TextAlignmentRole)}) {
                    if (model.index(r, c).data(role).isValid())
                        return false;
                }
            }
        }
        return true;
    }

    SaleOrder order; // outlives the model, as the sale's bill outlives the sale table
    SaleTableModel model;
    QAbstractItemModelTester tester;
    QStringList told;
};

} // namespace

// Lines come into the grid's empty rows and past them, go again and are cleared: the
// table keeps its rows, tells its views each change, and the bill holds the lines alone.
void TestTableModels::saleRowsAroundTheGrid_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("told"); // while the lines come
    // A grid of 4 rows. A line that comes where an empty row was takes its place: the
    // empty row goes, the line comes.
    const QStringList three{"-0:0", "+0:0", "-1:1", "+1:1", "-2:2", "+2:2"};
    QTest::newRow("3 lines, a row left empty") << 3 << 4 << three;
    QTest::newRow("4 lines fill the grid") << 4 << 4 << three + QStringList{"-3:3", "+3:3"};
    QTest::newRow("5 lines, a row past the grid")
        << 5 << 5 << three + QStringList{"-3:3", "+3:3", "+4:4"};
}

void TestTableModels::saleRowsAroundTheGrid()
{
    QFETCH(int, lines);
    QFETCH(int, rows);
    QFETCH(QStringList, told);
    SaleTable t(4);
    QCOMPARE(t.model.rowCount(), 4);
    QVERIFY(t.restEmpty());

    // Lines of 1.00, 2.00, ... yuan.
    for (int k = 1; k <= lines; ++k)
        t.ring(k);
    QCOMPARE(t.take(), told);
    QCOMPARE(t.order.bill().rows(), lines);
    QCOMPARE(t.model.rowCount(), rows);
    for (int row = 0; row < lines; ++row) {
        QCOMPARE(t.cell(row, Col::Ordinal), QString::number(row + 1));
        QCOMPARE(t.cell(row, Col::Amount), QStringLiteral("%1.00").arg(row + 1));
    }
    QVERIFY(t.restEmpty());

    // The first line goes, again and again: the lines move up, the table keeps its rows
    // (an empty one comes at the end each time).
    const QString last = QString::number(rows - 1);
    for (int left = lines - 1; left >= 0; --left) {
        SalePricing::removeLine(t.order.bill(), t.order, 0);
        QCOMPARE(t.take(), (QStringList{"-0:0", "+" + last + ":" + last}));
        QCOMPARE(t.order.bill().rows(), left);
        QCOMPARE(t.model.rowCount(), rows);
        if (left > 0) {
            QCOMPARE(t.cell(0, Col::Ordinal), QStringLiteral("1"));
            QCOMPARE(t.cell(0, Col::Amount), QStringLiteral("%1.00").arg(lines - left + 1));
        }
        QVERIFY(t.restEmpty());
    }

    // Two lines and the bill cleared as the sale screen clears it. The lines are the
    // bill's: the view removes none of them. Once the bill lets them go they give way to
    // as many empty rows in their place.
    t.ring(7);
    t.ring(8);
    t.take();
    QVERIFY(!t.model.removeRows(0, 2));
    QCOMPARE(t.take(), QStringList());
    QCOMPARE(t.order.bill().rows(), 2);
    SalePricing::clearLines(t.order.bill(), t.order);
    QCOMPARE(t.take(), (QStringList{"-0:1", "+0:1"}));
    QCOMPARE(t.order.bill().rows(), 0);
    QCOMPARE(t.model.rowCount(), rows);
    QVERIFY(t.restEmpty());
}

// A line put in among the lines (a gift's ordinary part) pushes an empty row off the
// end while there is one; the table grows only when the grid is full.
void TestTableModels::saleLineAmongTheLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("rows");
    QTest::newRow("an empty row below") << 2 << QStringList{"+1:1", "-4:4"} << 4;
    QTest::newRow("the grid full") << 4 << QStringList{"+1:1"} << 5;
}

void TestTableModels::saleLineAmongTheLines()
{
    QFETCH(int, lines);
    QFETCH(QStringList, told);
    QFETCH(int, rows);
    SaleTable t(4);
    for (int k = 1; k <= lines; ++k)
        t.ring(k);
    t.take();
    SalePricing::LineRecord r =
        SalePricing::noCodeProduct(t.order, Money::fromFen(950), false, false);
    r.insertRow = 1;
    QCOMPARE(SalePricing::organizeData(t.order.bill(), t.order, r), 1);
    QCOMPARE(t.take(), told);
    QCOMPARE(t.model.rowCount(), rows);
    QCOMPARE(t.order.bill().rows(), lines + 1);
    QCOMPARE(t.cell(0, Col::Amount), QStringLiteral("1.00"));
    QCOMPARE(t.cell(1, Col::Amount), QStringLiteral("9.50"));
    QCOMPARE(t.cell(2, Col::Amount), QStringLiteral("2.00"));
    QCOMPARE(t.cell(lines, Col::Amount), QStringLiteral("%1.00").arg(lines));
    QVERIFY(t.restEmpty());
}

// The table is a view: no cell takes an edit, on a line or on an empty row, and nothing
// written at it reaches the bill; rows are added and taken away only below the lines.
void TestTableModels::saleTableTakesNoEdit()
{
    SaleTable t(4);
    t.ring(3);
    t.ring(4);
    t.take();
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);

    // A line, the first empty row below it and the next one.
    for (int row : {0, 2, 3}) {
        QVERIFY(!(t.model.flags(t.model.index(row, Col::ProductName)) & Qt::ItemIsEditable));
        QVERIFY(!t.model.setData(t.model.index(row, Col::ProductName), QStringLiteral("手写")));
    }
    QCOMPARE(t.order.bill().rows(), 2);
    QCOMPARE(t.cell(0, Col::ProductName), QStringLiteral("无码收银"));
    QCOMPARE(t.cell(2, Col::ProductName), QString());
    QCOMPARE(t.order.bill().amountSum(2), Money::fromFen(700)); // 3.00 + 4.00
    QCOMPARE(changed.count(), 0);
    QCOMPARE(t.take(), QStringList());

    // Empty rows are added below the lines only, and taken away there: a row holding a
    // line leaves through the bill alone.
    QVERIFY(!t.model.insertRows(1, 1));
    QVERIFY(!t.model.insertRows(5, 1));
    QVERIFY(t.model.insertRows(4, 3));
    QCOMPARE(t.model.rowCount(), 7);
    QVERIFY(t.model.removeRows(5, 2));
    QCOMPARE(t.model.rowCount(), 5);
    QVERIFY(!t.model.removeRows(4, 2));
    QVERIFY(!t.model.removeRows(1, 2));
    QVERIFY(!t.model.removeRows(0, 1));
    QCOMPARE(t.take(), (QStringList{"+4:6", "-5:6"}));
    QCOMPARE(t.order.bill().rows(), 2);
    QCOMPARE(t.model.rowCount(), 5);
}

QTEST_GUILESS_MAIN(TestTableModels)
#include "tst_tablemodels.moc"
