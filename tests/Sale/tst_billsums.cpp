// The bill's sums kept by the bill under the sale table: they follow every write to the
// table, whoever makes it, and a new line enters the table in one insert.

#include "../core/pricingbill.h"
#include "shopformats.h"

#include "Sale/saletablemodel.h"
#include "Widgets/tablemodelfactory.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pricingtest;

namespace {

// The sale table's model over its bill, with the state beside it, as the sale screen has
// them.
struct TableBill
{
    explicit TableBill(int blankRows = 12)
        : model(new SaleTableModel(TableModelFactory::saleHeaders(), bill, blankRows, &owner))
    {
        state.noCodeProductId = QStringLiteral("P0000");
    }

    QString cell(int row, int column) const { return bill.text(row, column); }
    int lines() const { return bill.rows(); }
    SalePricing::Outcome add(const SalePricing::Product &product)
    {
        return SalePricing::addProduct(bill, state, product);
    }

    Bill bill; // outlives the model, as the sale's bill outlives the sale table's
    QObject owner;
    SaleTableModel *model = nullptr;
    SalePricing::SaleState state;
};

} // namespace

class TestBillSums : public QObject
{
    Q_OBJECT

private slots:
    void init() { defaultFormats(); }

    void sumsFollowEveryWrite();
    void stockCountsMainUnitsPerProduct();
    void aNewLineIsOneInsert_data();
    void aNewLineIsOneInsert();
};

void TestBillSums::sumsFollowEveryWrite()
{
    TableBill bill;
    const Bill *sums = &bill.model->bill();
    bill.add(product(QStringLiteral("A"), QStringLiteral("690001"), 1.10));
    bill.add(product(QStringLiteral("B"), QStringLiteral("690002"), 2.20));
    bill.add(product(QStringLiteral("C"), QStringLiteral("690003"), 3.30));
    QCOMPARE(bill.lines(), 3);
    QCOMPARE(sums->amountSum(3), Money::fromFen(660));
    QCOMPARE(sums->quantitySum(3), Quantity::units(3));
    // Only the lines count: the first two lines alone.
    QCOMPARE(sums->amountSum(2), Money::fromFen(330));

    // A count typed into the cell: the quantity follows at once, the subtotal once the
    // line is recalculated (4 x 2.20 = 8.80).
    bill.bill.set(1, Col::Quantity, QStringLiteral("4"));
    QCOMPARE(sums->quantitySum(3), Quantity::units(6));
    QCOMPARE(sums->amountSum(3), Money::fromFen(660));
    SalePricing::onCellEdited(bill.bill, bill.state, 1, Col::Quantity);
    QCOMPARE(bill.cell(1, Col::Amount), QStringLiteral("8.80"));
    QCOMPARE(sums->amountSum(3), Money::fromFen(1320));

    // A subtotal written over by hand: 5.00 + 8.80 + 3.30.
    bill.bill.set(0, Col::Amount, QStringLiteral("5.00"));
    QCOMPARE(sums->amountSum(3), Money::fromFen(1710));
    QCOMPARE(sums->text(0, Col::Amount), QStringLiteral("5.00"));

    // A line removed by the pricing: the subtotal written by hand is brought back in
    // step with the line's count and price on the way (1.10 + 3.30), the table as high.
    const int rows = bill.model->rowCount();
    SalePricing::removeLine(bill.bill, bill.state, 1);
    QCOMPARE(bill.lines(), 2);
    QCOMPARE(bill.model->rowCount(), rows);
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("1.10"));
    QCOMPARE(sums->amountSum(2), Money::fromFen(440));
    QCOMPARE(sums->quantitySum(2), Quantity::units(2));
    QCOMPARE(sums->text(1, Col::ProductId), QStringLiteral("C"));

    // Points: only lines that earn them; line C stops earning.
    bill.bill.set(1, Col::CanPoint, QStringLiteral("0"));
    QCOMPARE(sums->pointAmountSum(2), Money::fromFen(110));

    // The bill emptied.
    SalePricing::clearLines(bill.bill, bill.state);
    QCOMPARE(sums->amountSum(0), Money::fromFen(0));
    QCOMPARE(sums->amountSum(bill.model->rowCount()), Money());
    QCOMPARE(sums->linesOf(QStringLiteral("A"), bill.model->rowCount()), 0);
}

void TestBillSums::stockCountsMainUnitsPerProduct()
{
    TableBill bill;
    // A case of 12 and a single piece of the same product, and another product.
    SalePricing::Product box = product(QStringLiteral("A"), QStringLiteral("690001"), 24.00);
    box.line.mainUnitName = QStringLiteral("个");
    box.line.unitName = QStringLiteral("箱");
    box.line.unitRatio = 12;
    bill.add(box);
    bill.add(product(QStringLiteral("A"), QStringLiteral("690011"), 2.50));
    bill.add(product(QStringLiteral("B"), QStringLiteral("690002"), 1.00));
    bill.add(product(QStringLiteral("A"), QStringLiteral("690011"), 2.50)); // raises line 2
    QCOMPARE(bill.lines(), 3);
    const Bill *sums = &bill.model->bill();
    QCOMPARE(sums->mainUnitsOf(QStringLiteral("A"), 3), 14.0); // 12 + 2
    QCOMPARE(sums->linesOf(QStringLiteral("A"), 3), 2);
    QCOMPARE(SalePricing::getProductCountInBill(bill.bill, QStringLiteral("A")), 14.0);
    QCOMPARE(sums->mainUnitsOf(QStringLiteral("B"), 3), 1.0);
    QCOMPARE(sums->mainUnitsOf(QStringLiteral("Z"), 3), 0.0);
    // Stock 14 holds the bill; one more piece is short.
    QVERIFY(!SalePricing::isStockShort(bill.bill, QStringLiteral("A"), 14, 0));
    QVERIFY(SalePricing::isStockShort(bill.bill, QStringLiteral("A"), 14, 1));
}

void TestBillSums::aNewLineIsOneInsert_data()
{
    QTest::addColumn<int>("blankRows");
    QTest::addColumn<int>("removed");
    // A short bill fills a blank row (it goes, the line comes); a long one has none.
    QTest::newRow("blank rows below") << 30 << 1;
    QTest::newRow("no blank rows") << 0 << 0;
}

void TestBillSums::aNewLineIsOneInsert()
{
    QFETCH(int, blankRows);
    QFETCH(int, removed);
    TableBill bill(blankRows);
    for (int i = 0; i < 20; ++i)
        bill.add(product(QStringLiteral("P%1").arg(i),
                         QStringLiteral("6900%1").arg(i, 2, 10, QLatin1Char('0')), 1.50));
    QCOMPARE(bill.lines(), 20);
    const int rows = bill.model->rowCount();
    QSignalSpy inserted(bill.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy gone(bill.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layout(bill.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(bill.model, &QAbstractItemModel::dataChanged);
    const SalePricing::Outcome out =
        bill.add(product(QStringLiteral("N"), QStringLiteral("690099"), 9.99));
    QVERIFY(out.applied);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(gone.count(), removed);
    QCOMPARE(layout.count(), 0);
    QCOMPARE(changed.count(), 0); // no other line touched
    QCOMPARE(bill.model->rowCount(), std::max(rows, 21));
    QCOMPARE(bill.cell(20, Col::Ordinal), QStringLiteral("21"));
    QCOMPARE(bill.cell(20, Col::Amount), QStringLiteral("9.99"));
    QCOMPARE(bill.model->index(20, Col::Amount).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignCenter));
    QCOMPARE(out.totals.total.text(), QStringLiteral("39.99")); // 20 x 1.50 + 9.99
}

QTEST_MAIN(TestBillSums)
#include "tst_billsums.moc"
