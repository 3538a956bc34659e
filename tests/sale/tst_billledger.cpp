// The bill's numbers kept beside the sale table: they follow every write to the table,
// whoever makes it, and a new line enters the table in one insert.

#include "pricingbill.h"

#include "Sale/billledger.h"

#include <QSignalSpy>
#include <QStandardItem>
#include <QtTest>

using namespace pricingtest;
using SalePricing::BillLedger;

class TestBillLedger : public QObject
{
    Q_OBJECT

private slots:
    void init() { defaultFormats(); }

    void sumsFollowEveryWrite();
    void stockCountsMainUnitsPerProduct();
    void aNewLineIsOneInsert_data();
    void aNewLineIsOneInsert();
};

void TestBillLedger::sumsFollowEveryWrite()
{
    Bill bill;
    const BillLedger *ledger = BillLedger::of(bill.model);
    QVERIFY(ledger);
    bill.add(product(QStringLiteral("A"), QStringLiteral("690001"), 1.10));
    bill.add(product(QStringLiteral("B"), QStringLiteral("690002"), 2.20));
    bill.add(product(QStringLiteral("C"), QStringLiteral("690003"), 3.30));
    QCOMPARE(bill.lines(), 3);
    QCOMPARE(ledger->amountSum(3), 6.60);
    QCOMPARE(ledger->quantitySum(3), 3.0);
    // Only the lines count: the first two lines alone.
    QCOMPARE(ledger->amountSum(2), 3.30);

    // A count typed into the cell: the quantity follows at once, the subtotal once the
    // line is recalculated (4 x 2.20 = 8.80).
    bill.model->item(1, Col::Quantity)->setText(QStringLiteral("4"));
    QCOMPARE(ledger->quantitySum(3), 6.0);
    QCOMPARE(ledger->amountSum(3), 6.60);
    SalePricing::onCellEdited(bill.model, bill.state, 1, Col::Quantity);
    QCOMPARE(bill.cell(1, Col::Amount), QStringLiteral("8.80"));
    QCOMPARE(ledger->amountSum(3), 13.20);

    // A cell replaced by a new item (the model lays itself out again): 5.00 + 8.80 + 3.30.
    bill.model->setItem(0, Col::Amount, new QStandardItem(QStringLiteral("5.00")));
    QCOMPARE(ledger->amountSum(3), 17.10);
    QCOMPARE(ledger->text(0, Col::Amount), QStringLiteral("5.00"));

    // A line removed by the pricing: the subtotal written by hand is brought back in
    // step with the line's count and price on the way (1.10 + 3.30), the table as high.
    const int rows = bill.model->rowCount();
    SalePricing::removeLine(bill.model, bill.state, 1);
    QCOMPARE(bill.lines(), 2);
    QCOMPARE(bill.model->rowCount(), rows);
    QCOMPARE(bill.cell(0, Col::Amount), QStringLiteral("1.10"));
    QCOMPARE(ledger->amountSum(2), 4.40);
    QCOMPARE(ledger->quantitySum(2), 2.0);
    QCOMPARE(ledger->text(1, Col::ProductId), QStringLiteral("C"));

    // Points: only lines that earn them; line C stops earning.
    bill.model->item(1, Col::CanPoint)->setText(QStringLiteral("0"));
    QCOMPARE(ledger->pointAmountSum(2), 1.10);

    // The bill emptied.
    SalePricing::clearLines(bill.model, bill.state);
    QCOMPARE(ledger->amountSum(0), 0.0);
    QCOMPARE(ledger->amountSum(bill.model->rowCount()), 0.0);
    QCOMPARE(ledger->linesOf(QStringLiteral("A"), bill.model->rowCount()), 0);
}

void TestBillLedger::stockCountsMainUnitsPerProduct()
{
    Bill bill;
    // A case of 12 and a single piece of the same product, and another product.
    QJsonObject box = product(QStringLiteral("A"), QStringLiteral("690001"), 24.00);
    box.insert(QStringLiteral("MainUnitName"), QStringLiteral("个"));
    box.insert(QStringLiteral("UnitName"), QStringLiteral("箱"));
    box.insert(QStringLiteral("UnitRatio"), 12);
    bill.add(box);
    bill.add(product(QStringLiteral("A"), QStringLiteral("690011"), 2.50));
    bill.add(product(QStringLiteral("B"), QStringLiteral("690002"), 1.00));
    bill.add(product(QStringLiteral("A"), QStringLiteral("690011"), 2.50)); // raises line 2
    QCOMPARE(bill.lines(), 3);
    const BillLedger *ledger = BillLedger::of(bill.model);
    QCOMPARE(ledger->mainUnitsOf(QStringLiteral("A"), 3), 14.0); // 12 + 2
    QCOMPARE(ledger->linesOf(QStringLiteral("A"), 3), 2);
    QCOMPARE(SalePricing::getProductCountInBill(bill.model, bill.state, QStringLiteral("A")), 14.0);
    QCOMPARE(ledger->mainUnitsOf(QStringLiteral("B"), 3), 1.0);
    QCOMPARE(ledger->mainUnitsOf(QStringLiteral("Z"), 3), 0.0);
    // Stock 14 holds the bill; one more piece is short.
    QVERIFY(!SalePricing::isStockShort(bill.model, bill.state, QStringLiteral("A"), 14, 0));
    QVERIFY(SalePricing::isStockShort(bill.model, bill.state, QStringLiteral("A"), 14, 1));
}

void TestBillLedger::aNewLineIsOneInsert_data()
{
    QTest::addColumn<int>("blankRows");
    QTest::addColumn<int>("removed");
    // A short bill fills a blank row (it goes, the line comes); a long one has none.
    QTest::newRow("blank rows below") << 30 << 1;
    QTest::newRow("no blank rows") << 0 << 0;
}

void TestBillLedger::aNewLineIsOneInsert()
{
    QFETCH(int, blankRows);
    QFETCH(int, removed);
    Bill bill(blankRows);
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
    QCOMPARE(bill.model->item(20, Col::Amount)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(out.totals.totalAmt, QStringLiteral("39.99")); // 20 x 1.50 + 9.99
}

QTEST_MAIN(TestBillLedger)
#include "tst_billledger.moc"
