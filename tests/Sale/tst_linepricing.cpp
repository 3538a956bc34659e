// One line priced alike on every road: typed into the line editor, typed into the table's
// cell and confirmed from the editor into the bill, and through the passes that follow.

#include "../core/pricingbill.h"

#include "AppProperty.h"
#include "Lines/saleeditproduct.h"
#include "settings/shopsettings.h"

#include <QtTest>

using namespace pricingtest;

class TestLinePricing : public QObject
{
    Q_OBJECT

private slots:
    void init() { ShopSettings::current().setCountPlaces(3); }

    void linePricedAlikeOnEveryRoad_data();
    void linePricedAlikeOnEveryRoad();
};

void TestLinePricing::linePricedAlikeOnEveryRoad_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("count");
    QTest::addColumn<bool>("byRate"); // typed into the rate, else into the after price
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");  // the after-discount price shown
    QTest::addColumn<QString>("rate");   // the rate shown
    QTest::addColumn<QString>("amount"); // the subtotal charged

    // 9.99 x 0.33 = 3.2967 a piece, 9.8901 for three; the shown 3.30 x 3 would be 9.90.
    QTest::newRow("9.99 x 3 at 33%") << 9.99 << 3.0 << true << "33"
                                     << "3.30"
                                     << "33.00"
                                     << "9.89";
    // 19.99 x 0.85 = 16.9915 a piece, 118.9405 for seven (16.99 x 7 = 118.93).
    QTest::newRow("19.99 x 7 at 85%") << 19.99 << 7.0 << true << "85"
                                      << "16.99"
                                      << "85.00"
                                      << "118.94";
    QTest::newRow("12.50 x 4 at 90%") << 12.5 << 4.0 << true << "90"
                                      << "11.25"
                                      << "90.00"
                                      << "45.00";
    // A price typed by hand is charged as typed: 3.30 x 100; the rate only reports it.
    QTest::newRow("9.99 x 100 typed 3.30") << 9.99 << 100.0 << false << "3.30"
                                           << "3.30"
                                           << "33.03"
                                           << "330.00";
    QTest::newRow("10 x 3 typed 9") << 10.0 << 3.0 << false << "9"
                                    << "9.00"
                                    << "90.00"
                                    << "27.00";
}

// The line editor, a cell edit and the passes over the bill price one line alike.
void TestLinePricing::linePricedAlikeOnEveryRoad()
{
    QFETCH(double, price);
    QFETCH(double, count);
    QFETCH(bool, byRate);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    ShopSettings::current().setCountPlaces(2);
    const QString countText = Decimal::round(count, 2);
    using Field = SaleEditRules::Field;
    const Field field = byRate ? Field::Discount : Field::AfterDiscountPrice;
    const int column = byRate ? Col::DiscountRate : Col::AfterDiscountPrice;

    // The editor, opened on the line and typed into.
    EditorLine line;
    line.row = 0;
    line.billType = 1;
    line.listPrice = UnitPrice::fromYuan(price);
    line.rate = Rate::full();
    line.afterPrice = Money::fromYuan(price);
    line.count = Quantity::fromText(countText);
    line.stock = -1; // not tracked
    SaleEditRules editor(line);
    editor.setText(field, typed, field);
    // The field typed into keeps the cashier's text.
    QCOMPARE(editor.text(Field::AfterDiscountPrice).toDouble(), after.toDouble());
    QCOMPARE(editor.text(Field::Discount).toDouble(), rate.toDouble());
    QCOMPARE(editor.text(Field::TotalAmt), amount);

    // The same typed into the table's cell.
    TestBill cells;
    cells.state.countPlaces = 2;
    cells.add(product(QStringLiteral("P1"), QStringLiteral("691"), price));
    cells.type(0, Col::Quantity, countText);
    cells.type(0, column, typed);
    QCOMPARE(cells.bill.line(0).afterDiscountPrice.yuan(), after.toDouble());
    QCOMPARE(cells.cell(0, Col::Amount), amount);
    // Every later pass over the bill keeps it.
    SalePricing::judgeFullReduProduct(cells.bill, cells.state);
    const SalePricing::Outcome totals = SalePricing::calTotalAmt(cells.bill, cells.state);
    QCOMPARE(cells.cell(0, Col::Amount), amount);
    QCOMPARE(totals.totals.due.text(2), amount);

    // The editor's values confirmed into the line, then the passes the confirmation runs.
    TestBill edited;
    edited.state.countPlaces = 2;
    edited.add(product(QStringLiteral("P1"), QStringLiteral("691"), price));
    const SaleEditRules::Verdict confirmed = editor.confirm();
    QVERIFY2(confirmed.accepted, qPrintable(confirmed.message));
    SalePricing::LineEdit edit;
    edit.row = confirmed.answer.row;
    edit.count = confirmed.answer.count;
    edit.salePrice = confirmed.answer.salePrice;
    edit.discount = confirmed.answer.rate;
    edit.afterPrice = confirmed.answer.afterPrice;
    edit.amount = confirmed.answer.amount;
    const SalePricing::Outcome out = SalePricing::applyLineEdit(edited.bill, edited.state, edit);
    QCOMPARE(edited.cell(0, Col::Amount), amount);
    QCOMPARE(out.totals.total.text(), amount);
    QCOMPARE(out.totals.due.text(2), amount);
}

QTEST_MAIN(TestLinePricing)
#include "tst_linepricing.moc"
