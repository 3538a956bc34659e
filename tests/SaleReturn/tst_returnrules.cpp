// The return screen's lines without a window: the columns and formats of a line made from
// a line of the original sale or from a product. (The count check, the refund and the
// points are the core's: tests/core/tst_returnfigures.cpp.)

#include "AppProperty.h"
#include "SaleReturn/returnrules.h"
#include "SaleReturn/returntablemodel.h"
#include "Widgets/tablemodelfactory.h"
#include "api/returnrecords.h"
#include "settings/shopsettings.h"
#include "soldline.h"

#include <QIcon>
#include <QtTest>

using namespace ReturnRules;

namespace {

// Lines as the return screen shows them.
struct Lines
{
    // The model is built over this bill and shows whatever is added to it later, so the bill has
    // to be declared first: members are built in declaration order and destroyed in reverse.
    Returns::ReturnBill lines;
    ReturnTableModel model{lines};
    ReturnState state;

    // Takes the product through the record and line steps of ReturnRecords and Returns, then only
    // adds to the bill; the row in the model follows from that. The defaults give a line of a
    // guest with no point rule of its own.
    void add(const QJsonObject &product, bool member = false, double freeRule = 0)
    {
        // The state is read here, so a test that wants another mode has to change it before the
        // call.
        lines.add(Returns::lineOf(state, ReturnRecords::lineRecord(product), member, freeRule,
                                  ShopSettings::current().countPlaces()));
    }
    // The cell's display text. A cell without data gives an empty string, so comparing with
    // QString() checks that the cell shows nothing.
    QString at(int row, int column) const { return model.index(row, column).data().toString(); }
    const Returns::ReturnBill &bill() const { return model.bill(); }
};

} // namespace

class TestReturnRules : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. The setting is shared by the process, and
    // expected texts such as "2.500" and "-1.000" are written for three decimals.
    void cleanup() { ShopSettings::current().setCountPlaces(3); }

    void aSaleLineTakesEveryColumn();
    void aFreeLineTakesItsPrice_data();
    void aFreeLineTakesItsPrice();
};

void TestReturnRules::aSaleLineTakesEveryColumn()
{
    Lines l;
    // 1.235 can still be returned of 2.5 sold, at a price of 10.00 charged as 8.00, with a point
    // rule of 2.5.
    l.add(saleLine(1.235, 2.5, 10, 8, 2.5));
    using C = TableModelFactory::ReturnCol;
    QCOMPARE(l.at(0, C::ReturnQuantity), QStringLiteral("1.235"));
    QCOMPARE(l.at(0, C::Price), QStringLiteral("10.00"));
    // 8.00 of 10.00 is 80 %.
    QCOMPARE(l.at(0, C::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(l.at(0, C::AfterDiscountPrice), QStringLiteral("8.00"));
    // 8 x 1.235 = 9.88
    QCOMPARE(l.at(0, C::Amount), QStringLiteral("9.88"));
    QCOMPARE(l.at(0, C::PointRule), QStringLiteral("2.5"));
    QCOMPARE(l.at(0, C::OriginalSalePrice), QStringLiteral("8.00"));
    // Counts keep the count decimals, not the two of an amount.
    QCOMPARE(l.at(0, C::NoReturnCount), QStringLiteral("1.235"));
    QCOMPARE(l.at(0, C::SaleCount), QStringLiteral("2.500"));
    QCOMPARE(l.at(0, C::AfterPrice), QStringLiteral("10.00"));
    // The discount of the whole quantity sold, 2.5 x (10.00 - 8.00), not of the 1.235 that can
    // still come back.
    QCOMPARE(l.at(0, C::DiscountAmt), QStringLiteral("5.00"));
    QCOMPARE(l.at(0, C::FavType), QStringLiteral("5"));
    QCOMPARE(l.at(0, C::Unit), QStringLiteral("个"));
    QCOMPARE(l.at(0, C::UnitRatio), QStringLiteral("1"));
    QCOMPARE(l.at(0, C::ProductId), QStringLiteral("P1"));
    QCOMPARE(l.at(0, C::SaleDetailId), QStringLiteral("L1"));
    QCOMPARE(l.at(0, C::IsSelect), QStringLiteral("0"));
    QCOMPARE(l.at(0, C::IsAllowDiscount), QStringLiteral("1"));
    QCOMPARE(l.at(0, C::CanPoint), QString());
    // A line of a sale shows a check box in this column instead of its number.
    QCOMPARE(l.at(0, C::Ordinal), QString());
    QVERIFY(!l.model.index(0, C::Ordinal).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The eleventh line widens the model.
    for (int i = 1; i <= 10; ++i)
        l.add(saleLine(1, 1, 2, 2));
    // One line and ten more: one past the ten rows an empty table shows.
    QCOMPARE(l.model.rowCount(), 11);
}

void TestReturnRules::aFreeLineTakesItsPrice_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<bool>("member");
    // The expected values are cell texts, so the rows check the rounding and decimals as well as
    // the price rule.
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    // 10.00 at 90 % is 9.00, and two of them are 18.00. The later rows change a copy, so this
    // object stays as it is.
    const QJsonObject base{{QStringLiteral("ProductId"), QStringLiteral("P2")},
                           {QStringLiteral("BarCode"), QStringLiteral("6900000000028")},
                           {QStringLiteral("ProductName"), QStringLiteral("商品二")},
                           {QStringLiteral("ProductSalePrice"), 10},
                           {QStringLiteral("DiscountRate"), 90},
                           {QStringLiteral("Count"), 2},
                           {QStringLiteral("CanPoint"), true}};
    QTest::newRow("the product's rate") << base << false << "9.00"
                                        << "90.00"
                                        << "18.00";
    QJsonObject memberPrice = base;
    memberPrice.insert(
        QStringLiteral("DiscountObj"),
        QJsonObject{{QStringLiteral("Type"), 6}, {QStringLiteral("ProductPrice"), 8}});
    // The price of 8 replaces the product's 90 %, and the rate shown is worked back from it: 8 /
    // 10 = 80 %.
    QTest::newRow("member price, a member") << memberPrice << true << "8.00"
                                            << "80.00"
                                            << "16.00";
    // The same product without the member flag: DiscountObj has no effect and the 90 % applies
    // again.
    QTest::newRow("member price, a guest") << memberPrice << false << "9.00"
                                           << "90.00"
                                           << "18.00";
    QJsonObject memberRate = base;
    memberRate.insert(QStringLiteral("DiscountObj"),
                      QJsonObject{{QStringLiteral("Type"), 7},
                                  {QStringLiteral("DiscountRate"), 75},
                                  {QStringLiteral("IsAllowDiscount"), true}});
    // Both a rate of 75 and a price of 7 are on the product now, so the result tells which one
    // won: 7.50 or 7.00.
    memberRate.insert(QStringLiteral("AfterDicountPrice"), 7);
    QTest::newRow("member rate beats a fixed price") << memberRate << true << "7.50"
                                                     << "75.00"
                                                     << "15.00";
    // The guest does not get the 75 %, but the fixed price still goes before the product's own 90
    // %: 7.00, not 9.00.
    QTest::newRow("a fixed price, a guest") << memberRate << false << "7.00"
                                            << "70.00"
                                            << "14.00";
    QJsonObject free = base;
    free.insert(QStringLiteral("ProductSalePrice"), 0);
    // With a price of 0 no rate can be worked back by division; the line shows 100.00, not the
    // product's 90.
    QTest::newRow("priced 0") << free << false << "0.00"
                              << "100.00"
                              << "0.00";
}

void TestReturnRules::aFreeLineTakesItsPrice()
{
    QFETCH(QJsonObject, product);
    QFETCH(bool, member);
    QFETCH(QString, after);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    Lines l;
    // Set before the line is made, because lineOf() reads the mode from the state.
    l.state.isRelate = false;
    // The 10 is the free rule and comes back below as the line's PointRule.
    l.add(product, member, 10);
    using C = TableModelFactory::ReturnCol;
    QCOMPARE(l.at(0, C::AfterDiscountPrice), after);
    QCOMPARE(l.at(0, C::DiscountRate), rate);
    QCOMPARE(l.at(0, C::Amount), amount);
    QCOMPARE(l.at(0, C::Ordinal), QStringLiteral("1"));
    // -1 means no limit: there is no sale that could cap the count. SaleCount below holds the
    // product's own Count instead.
    QCOMPARE(l.at(0, C::NoReturnCount), QStringLiteral("-1.000"));
    QCOMPARE(l.at(0, C::SaleCount), QStringLiteral("2.000"));
    QCOMPARE(l.at(0, C::CanPoint), QStringLiteral("1"));
    QCOMPARE(l.at(0, C::PointRule), QStringLiteral("10"));
    QCOMPARE(l.at(0, C::DiscountAmt), QStringLiteral("0"));
    // No unit ratio: no unit columns.
    QCOMPARE(l.at(0, C::UnitRatio), QString());
    QCOMPARE(l.at(0, C::MainUnitName), QString());
}

QTEST_MAIN(TestReturnRules)
#include "tst_returnrules.moc"
