// The return table as a view of the typed lines: the headers, rows and cell texts the
// return table has always shown, cell for cell, and the cashier's edits going into the
// lines and their sums.

#include "AppProperty.h"
#include "SaleReturn/returnrules.h"
#include "SaleReturn/returntablemodel.h"
#include "Widgets/tablemodelfactory.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"
#include "soldline.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using C = TableModelFactory::ReturnCol;

namespace {

// A line of an original sale: 1.235 of 2.5 left, sold at 10.00 for 8.00, 2.5 a point.
QJsonObject soldLine()
{
    return saleLine(1.235, 2.5, 10, 8, 2.5);
}

// A product taken back without a sale: 2 at 10.00, 90 %.
QJsonObject freeLine(double ratio)
{
    QJsonObject p{{QStringLiteral("ProductId"), QStringLiteral("P2")},
                  {QStringLiteral("UnitId"), QStringLiteral("U2")},
                  {QStringLiteral("BarCode"), QStringLiteral("6900000000028")},
                  {QStringLiteral("ProductName"), QStringLiteral("商品二")},
                  {QStringLiteral("UnitName"), QStringLiteral("瓶")},
                  {QStringLiteral("ProductSalePrice"), 10},
                  {QStringLiteral("DiscountRate"), 90},
                  {QStringLiteral("Count"), 2},
                  {QStringLiteral("CanPoint"), true},
                  {QStringLiteral("IsAllowDiscount"), true}};
    if (ratio > 0) {
        p.insert(QStringLiteral("UnitRatio"), ratio);
        p.insert(QStringLiteral("UnitMainName"), QStringLiteral("箱"));
    }
    return p;
}

} // namespace

class TestReturnTableModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { ShopSettings::current().setCountPlaces(3); }
    void layout();
    void cellsOfALine_data();
    void cellsOfALine();
    void fillerRowsAndNumbers();
    void rowsGrowPastTheGrid();
    void rowsAroundTheGrid_data();
    void rowsAroundTheGrid();
    void theTableHearsTheLine();
    void ticks();
};

void TestReturnTableModel::layout()
{
    QObject owner;
    TableModelFactory factory;
    QStandardItemModel *old = factory.createSaleReturnModel(10, 8, &owner);
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    QCOMPARE(model.columnCount(), 27);
    QCOMPARE(model.rowCount(), 10);
    for (int c = 0; c < 27; ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(),
                 old->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(model.headerData(C::ReturnQuantity, Qt::Horizontal).toString(),
             QStringLiteral("退货数量"));
    QCOMPARE(model.headerData(C::UnitName, Qt::Horizontal).toString(), QStringLiteral("UnitName"));
    // The grid's rows are empty until a line comes.
    QCOMPARE(model.index(9, C::ProductName).data().toString(), QString());
}

void TestReturnTableModel::cellsOfALine_data()
{
    QTest::addColumn<bool>("ofSale");
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<QStringList>("texts"); // the 27 cells of the line on the second row
    const auto cells = [](const char *texts) {
        return QString::fromUtf8(texts).split(QLatin1Char('|'));
    };
    // 1.235 of 2.5 left of a line charged 8.00 x 2.5 = 20.00: 20.00 x 1.235 / 2.5 = 9.88;
    // 2.5 x (10.00 - 8.00) = 5.00 off when sold.
    QTest::newRow("sold line") << true << soldLine()
                               << cells("|6900000000011|商品一|个|1.235|10.00|80.00|8.00|9.88||"
                                        "P1|U1|L1|2.5|8.00|0|1.235|1||10.00|5.00|2.500||5|1||个");
    // 2 at 10.00, 90 %: 9.00 each, 18.00; no sale, so no limit (-1) and no sale columns.
    QTest::newRow("free line") << false << freeLine(0)
                               << cells("2|6900000000028|商品二|瓶|2.000|10.00|90.00|9.00|18.00||"
                                        "P2|U2||10|10.00|0|-1.000|1|1||0|2.000|||||");
    // The same with 12 to the case: the ratio and both unit names.
    QTest::newRow("free line of a second unit")
        << false << freeLine(12)
        << cells("2|6900000000028|商品二|瓶|2.000|10.00|90.00|9.00|18.00||"
                 "P2|U2||10|10.00|0|-1.000|1|1||0|2.000|||12|箱|瓶");
}

void TestReturnTableModel::cellsOfALine()
{
    QFETCH(bool, ofSale);
    QFETCH(QJsonObject, product);
    QFETCH(QStringList, texts);
    ReturnRules::ReturnState state;
    state.isRelate = ofSale;
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    // The line on the second row, where a free line's ordinal reads 2.
    for (int r = 0; r < 2; ++r)
        bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(product), false, 10,
                                 ShopSettings::current().countPlaces()));
    QCOMPARE(texts.size(), 27);
    for (int c = 0; c < 27; ++c)
        QCOMPARE(model.index(1, c).data().toString(), texts.at(c));
    // The ordinal is centred, the price and the amount right; a free line centres its rate.
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(model.index(1, C::Ordinal).data(Qt::TextAlignmentRole),
             QVariant(int(Qt::AlignCenter)));
    QCOMPARE(model.index(1, C::Price).data(Qt::TextAlignmentRole), QVariant(right));
    QCOMPARE(model.index(1, C::Amount).data(Qt::TextAlignmentRole), QVariant(right));
    QCOMPARE(model.index(1, C::DiscountRate).data(Qt::TextAlignmentRole),
             ofSale ? QVariant() : QVariant(int(Qt::AlignCenter)));
    QCOMPARE(model.index(1, C::ProductName).data(Qt::TextAlignmentRole), QVariant());
    // Only a sold line has a check box.
    QCOMPARE(model.index(1, C::Ordinal).data(Qt::DecorationRole).isValid(), ofSale);
    QVERIFY(!model.index(1, C::Amount).data(Qt::DecorationRole).isValid());
    if (ofSale) {
        // 2 x 9.88
        QCOMPARE(model.bill().total(), Money::fromFen(1976));
    } else {
        // 2 x 18.00
        QCOMPARE(model.bill().total(), Money::fromFen(3600));
        QCOMPARE(model.bill().freePointsBase(), Money::fromFen(3600));
    }
}

void TestReturnTableModel::fillerRowsAndNumbers()
{
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    ReturnRules::ReturnState state;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A taller screen shows more empty rows.
    model.setFillerRows(14);
    QCOMPARE(model.rowCount(), 14);
    QCOMPARE(inserted.count(), 1);
    for (int i = 0; i < 3; ++i)
        bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(soldLine()), false, 0,
                                 ShopSettings::current().countPlaces()));
    QCOMPARE(model.rowCount(), 14);
    QCOMPARE(model.index(1, C::Ordinal).data().toString(), QString());
    // Once a line is taken out, the sale's lines show their numbers too.
    bill.remove(0);
    model.numberLines();
    QCOMPARE(model.rowCount(), 14);
    QCOMPARE(model.index(0, C::Ordinal).data().toString(), QStringLiteral("1"));
    QCOMPARE(model.index(1, C::Ordinal).data().toString(), QStringLiteral("2"));
    QCOMPARE(model.index(2, C::Ordinal).data().toString(), QString());
    // An emptied table starts unnumbered.
    bill.clear();
    bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(soldLine()), false, 0,
                             ShopSettings::current().countPlaces()));
    QCOMPARE(model.index(0, C::Ordinal).data().toString(), QString());
    QCOMPARE(model.rowCount(), 14);
}

void TestReturnTableModel::rowsGrowPastTheGrid()
{
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    ReturnRules::ReturnState state;
    state.isRelate = false;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    for (int i = 0; i < 11; ++i)
        bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(freeLine(0)), false, 0,
                                 ShopSettings::current().countPlaces()));
    QCOMPARE(model.rowCount(), 11);
    QCOMPARE(inserted.count(), 1); // the eleventh only
    bill.remove(0);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(removed.count(), 1);
    bill.remove(0);
    // The grid keeps ten rows; the last is empty now.
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.index(9, C::ProductId).data().toString(), QString());
    QCOMPARE(model.index(8, C::Ordinal).data().toString(), QStringLiteral("9"));
    QCOMPARE(model.bill().size(), 9);
    bill.clear();
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.bill().total(), Money());
}

// Lines come into the grid's empty rows and past them, go again and are cleared, under a
// model tester: the empty rows show nothing and take no edit, the bill holds the lines.
void TestReturnTableModel::rowsAroundTheGrid_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("told"); // row signals while the lines come and go
    // A grid of ten: a line that comes where an empty row was changes that row only; past
    // the grid it is inserted, and only a row past the grid is ever removed.
    QTest::newRow("9 lines") << 9 << 10 << QStringList{};
    QTest::newRow("10 lines") << 10 << 10 << QStringList{};
    QTest::newRow("11 lines") << 11 << 11 << QStringList{"+10:10", "-0:0"};
}

void TestReturnTableModel::rowsAroundTheGrid()
{
    QFETCH(int, lines);
    QFETCH(int, rows);
    QFETCH(QStringList, told);
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList seen;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&seen](const QModelIndex &, int first, int last) {
                seen << QStringLiteral("+%1:%2").arg(first).arg(last);
            });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&seen](const QModelIndex &, int first, int last) {
                seen << QStringLiteral("-%1:%2").arg(first).arg(last);
            });
    const auto emptyBelow = [&] {
        for (int r = bill.size(); r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                for (int role :
                     {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::TextAlignmentRole)})
                    if (model.index(r, c).data(role).isValid())
                        return false;
        return true;
    };

    ReturnRules::ReturnState state;
    state.isRelate = false;
    // Free lines of 2 at 10.00, 90 %: 18.00 each.
    for (int i = 0; i < lines; ++i)
        QCOMPARE(bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(freeLine(0)), false, 0,
                                          ShopSettings::current().countPlaces())),
                 i);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(bill.size(), lines);
    QCOMPARE(model.index(lines - 1, C::Ordinal).data().toString(), QString::number(lines));
    QCOMPARE(model.index(lines - 1, C::Amount).data().toString(), QStringLiteral("18.00"));
    QVERIFY(emptyBelow());
    // No row takes an edit, a line's or one past the lines.
    for (int row : {lines - 1, lines}) {
        QVERIFY(!(model.flags(model.index(row, C::ReturnQuantity)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(row, C::ReturnQuantity), QStringLiteral("1")));
    }
    QCOMPARE(bill.size(), lines);

    // The first line goes until none is left; the grid keeps its ten rows.
    for (int left = lines - 1; left >= 0; --left) {
        bill.remove(0);
        QCOMPARE(bill.size(), left);
        QCOMPARE(model.rowCount(), qMax(10, left));
        QVERIFY(emptyBelow());
    }
    QCOMPARE(bill.total(), Money());
    QCOMPARE(seen, told);

    // Lines again, then the table emptied.
    for (int i = 0; i < lines; ++i)
        bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(freeLine(0)), false, 0,
                                 ShopSettings::current().countPlaces()));
    // lines x 18.00
    QCOMPARE(bill.total(), Money::fromFen(1800 * lines));
    bill.clear();
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(bill.size(), 0);
    QVERIFY(emptyBelow());
}

void TestReturnTableModel::theTableHearsTheLine()
{
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    ReturnRules::ReturnState state;
    bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(soldLine()), false, 0,
                             ShopSettings::current().countPlaces()));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The table takes no edit: a value written at a cell changes nothing.
    const QString shown = model.index(0, C::ReturnQuantity).data().toString();
    QVERIFY(shown != QStringLiteral("1.000"));
    QVERIFY(!(model.flags(model.index(0, C::ReturnQuantity)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, C::ReturnQuantity), QStringLiteral("1")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.index(0, C::ReturnQuantity).data().toString(), shown);

    // The line changed in the bill: the table tells its views and shows it.
    Returns::ReturnLine l = bill.line(0);
    l.count = Quantity::units(1);
    l.discountRate = Rate::fromText(QStringLiteral("50"));
    l.price = UnitPrice::fromText(QStringLiteral("12.5"));
    bill.replace(0, l);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.index(0, C::ReturnQuantity).data().toString(), QStringLiteral("1.000"));
    QCOMPARE(model.index(0, C::DiscountRate).data().toString(), QStringLiteral("50.00"));
    QCOMPARE(model.index(0, C::Price).data().toString(), QStringLiteral("12.50"));
    QCOMPARE(model.bill().count(), Quantity::units(1));
    // A row past the lines: nothing changes, nothing is told.
    bill.replace(3, l);
    QCOMPARE(changed.count(), 1);
}

void TestReturnTableModel::ticks()
{
    Returns::ReturnBill bill;
    ReturnTableModel model(bill);
    ReturnRules::ReturnState state;
    bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(soldLine()), false, 0,
                             ShopSettings::current().countPlaces()));
    const QIcon box = model.index(0, C::Ordinal).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!box.isNull());
    QCOMPARE(model.index(0, C::IsSelect).data().toString(), QStringLiteral("0"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    bill.setTicked(0, true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.index(0, C::IsSelect).data().toString(), QStringLiteral("1"));
    QVERIFY(model.bill().allTicked());
    const QIcon ticked = model.index(0, C::Ordinal).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!ticked.isNull());
    QVERIFY(ReturnTableModel::checkBoxIcon(true) != ReturnTableModel::checkBoxIcon(false));
}

QTEST_MAIN(TestReturnTableModel)
#include "tst_returntablemodel.moc"
