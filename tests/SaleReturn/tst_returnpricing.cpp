// The same lines priced by the sale screen and by the return screen, in both of its
// modes: a free line is priced as the sale prices it, and a line of an original sale
// refunds what that line was charged, all of it on a whole return and its share on a
// part, the last units taking what is left. Every figure is worked out by hand.

#include "AppProperty.h"
#include "SaleReturn/returnrules.h"
#include "SaleReturn/returntablemodel.h"
#include "Widgets/tablemodelfactory.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"

#include "returns/returnbill.h"
#include "sale/lineprice.h"

#include <QtTest>

using namespace ReturnRules;
using C = TableModelFactory::ReturnCol;

namespace {

struct Lines
{
    Returns::ReturnBill bill;
    ReturnTableModel model{bill};
    ReturnState state;

    void add(const QJsonObject &product, bool member)
    {
        bill.add(Returns::lineOf(state, ReturnRecords::lineRecord(product), member, 0,
                                 ShopSettings::current().countPlaces()));
    }
    QString at(int row, int column) const { return model.index(row, column).data().toString(); }
    // The cashier changes the count returned; the line is priced again.
    QString returning(int row, const QString &count)
    {
        Returns::ReturnLine l = model.bill().line(row);
        l.count = Quantity::fromText(count);
        bill.replace(row, l);
        return Returns::lineAmount(l, ShopSettings::current().countPlaces()).text();
    }
};

} // namespace

class TestReturnPricing : public QObject
{
    Q_OBJECT

private slots:
    void sameLineBothRoads_data();
    void sameLineBothRoads();
    void rateBesideFullReduction();
};

void TestReturnPricing::sameLineBothRoads_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("listPrice");
    QTest::addColumn<double>("rate");        // the line's rate (a member's, or the product's)
    QTest::addColumn<double>("memberPrice"); // 0: none
    QTest::addColumn<QString>("after");      // the after-discount price shown
    QTest::addColumn<QString>("amount");     // what the sale charges the whole line
    QTest::addColumn<QString>("part");       // a part returned first
    QTest::addColumn<QString>("partAmount");
    QTest::addColumn<QString>("restAmount"); // the rest, returned after it

    // 0.931 kg at 10.00: 9.31; half a kilo 5.00 (9.31 x 0.5 / 0.931), the rest 4.31.
    QTest::newRow("scale line") << 0.931 << 10.0 << 100.0 << 0.0 << "10.00"
                                << "9.31"
                                << "0.500"
                                << "5.00"
                                << "4.31";
    // 6.98 at 88 % is 6.1424 a unit (shown 6.14): three are 18.4272, 18.43; one is 6.14
    // (18.43 / 3 = 6.1433), the last two take the 12.29 left.
    QTest::newRow("6.98 x 3 at a member rate of 88") << 3.0 << 6.98 << 88.0 << 0.0 << "6.14"
                                                     << "18.43"
                                                     << "1.000"
                                                     << "6.14"
                                                     << "12.29";
    // 10.00 at 90 %: two are 18.00, one 9.00.
    QTest::newRow("rate 90") << 2.0 << 10.0 << 90.0 << 0.0 << "9.00"
                             << "18.00"
                             << "1.000"
                             << "9.00"
                             << "9.00";
    // 0.35 at 90 % is 0.315 a unit, shown 0.32; three are 0.945, 0.95; one 0.315, 0.32,
    // the last two take the 0.63 left. Binary arithmetic reads 0.31 and 0.94 here.
    QTest::newRow("half a fen at 90") << 3.0 << 0.35 << 90.0 << 0.0 << "0.32"
                                      << "0.95"
                                      << "1.000"
                                      << "0.32"
                                      << "0.63";
    // A member price of 6.50 on 6.98 (93.12 %): three are 19.50, two 13.00.
    QTest::newRow("member price") << 3.0 << 6.98 << 100.0 << 6.5 << "6.50"
                                  << "19.50"
                                  << "2.000"
                                  << "13.00"
                                  << "6.50";
}

void TestReturnPricing::sameLineBothRoads()
{
    QFETCH(double, count);
    QFETCH(double, listPrice);
    QFETCH(double, rate);
    QFETCH(double, memberPrice);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(QString, part);
    QFETCH(QString, partAmount);
    QFETCH(QString, restAmount);
    const double shownRate = memberPrice > 0 ? 93.12 : rate;

    // The sale road.
    QCOMPARE(LinePrice::amount(Quantity::fromDouble(count), UnitPrice::fromYuan(listPrice),
                               Rate::fromPercent(shownRate), Money::fromText(after))
                 .text(),
             amount);
    QCOMPARE(LinePrice::amount(Quantity::fromText(part), UnitPrice::fromYuan(listPrice),
                               Rate::fromPercent(shownRate), Money::fromText(after))
                 .text(),
             partAmount);

    // A free line of the return: the product at its rate, or the member's price.
    {
        Lines l;
        l.state.isRelate = false;
        QJsonObject product{{QStringLiteral("ProductId"), QStringLiteral("P1")},
                            {QStringLiteral("ProductSalePrice"), listPrice},
                            {QStringLiteral("DiscountRate"), rate},
                            {QStringLiteral("Count"), count}};
        if (memberPrice > 0)
            product.insert(QStringLiteral("DiscountObj"),
                           QJsonObject{{QStringLiteral("Type"), 6},
                                       {QStringLiteral("ProductPrice"), memberPrice}});
        l.add(product, true);
        QCOMPARE(l.at(0, C::AfterDiscountPrice), after);
        QCOMPARE(l.at(0, C::Amount), amount);
        QCOMPARE(l.returning(0, part), partAmount);
    }

    // A line of the original sale, charged what the sale road gave: a whole return
    // refunds all of it, a part its share.
    const auto saleLine = [&](double left, const QString &unrefunded) {
        return QJsonObject{{QStringLiteral("Id"), QStringLiteral("L1")},
                           {QStringLiteral("ProductId"), QStringLiteral("P1")},
                           {QStringLiteral("SaleCount"), count},
                           {QStringLiteral("NoReturnCount"), left},
                           {QStringLiteral("SalePrice"), listPrice},
                           {QStringLiteral("DiscountPrice"), after.toDouble()},
                           {QStringLiteral("DiscountRate"), shownRate},
                           {QStringLiteral("SaleAmt"), amount.toDouble()},
                           {QStringLiteral("NoReturnAmt"), unrefunded.toDouble()}};
    };
    {
        Lines l;
        l.add(saleLine(count, amount), false);
        QCOMPARE(l.at(0, C::Amount), amount);
        QCOMPARE(l.returning(0, part), partAmount);
    }
    // The part is refunded; the rest of the line returned later takes what is left.
    {
        Lines l;
        l.add(saleLine(count - part.toDouble(), restAmount), false);
        QCOMPARE(l.at(0, C::Amount), restAmount);
    }
}

void TestReturnPricing::rateBesideFullReduction()
{
    // Three lines of 10.00; the sale took 5.00 off as a full reduction and then 90 % of
    // the 25.00 left: 22.50, and a whole return refunds exactly that.
    Lines l;
    for (int i = 0; i < 3; ++i)
        l.add(QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P%1").arg(i)},
                          {QStringLiteral("SaleCount"), 1},
                          {QStringLiteral("NoReturnCount"), 1},
                          {QStringLiteral("SalePrice"), 10},
                          {QStringLiteral("DiscountPrice"), 10},
                          {QStringLiteral("DiscountRate"), 100},
                          {QStringLiteral("SaleAmt"), 10}},
              false);
    l.state.fullReduAmt = Money::fromFen(500);
    QCOMPARE(l.model.bill().total(), Money::fromFen(3000));
    const UnitPrice refund = Returns::refund(
        l.model.bill().total(), BillDiscount::read(0, QStringLiteral("90")), l.state, 2);
    QCOMPARE(refund.text(2), QStringLiteral("22.50"));
    Returns::OriginalTenders sale;
    sale.cash = Money::fromFen(2250);
    QVERIFY(sale.refundsAll(refund.rounded()));
}

QTEST_MAIN(TestReturnPricing)
#include "tst_returnpricing.moc"
