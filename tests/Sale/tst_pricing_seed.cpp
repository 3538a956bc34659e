// The pricing over the demo shop's own products, as the local back office sends them: a
// product of every promotion kind, a gift activity, offers per activity and for the
// whole bill, and a weighed product from a scale label whose promotion is fetched.

#include "../core/pricingbill.h"
#include "shopformats.h"

#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Lines/elescale_rules.h"
#include "Session.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace pricingtest;

namespace {

// Queries products by barcode over HTTP, turns the JSON into SalePricing products through
// ProductRecords, adds them to a TestBill and compares the bill's cells and totals. Both requests
// take their contact and SOB ids from the current Session, so initTestCase() starts the fixture
// and sets the demo session before a test runs. A scanned product brings its promotion along in
// its record, while the weighed one gets it through fetchPromotion(), handed to
// SalePricing::addProduct() as a callback. The expected figures rest on the prices and offers that
// the back office serves.
QJsonObject withSession(QJsonObject body)
{
    body.insert("ContactId", Session::current().login().getContactId());
    body.insert("SOBId", Session::current().login().getSobId());
    return body;
}

// The single hit of a barcode as the back office sends it; empty when there is none.
QJsonObject scannedRecord(const QString &barCode, const QString &clientId = QString())
{
    const ServerReply reply =
        HttpClient::post("Product/QueryProductByBarCode", withSession({{"BarCode", barCode},
                                                                       {"SearchKey", barCode},
                                                                       {"ClientId", clientId},
                                                                       {"Type", "1"},
                                                                       {"PageSize", 30},
                                                                       {"NowPage", 1}}));
    const QJsonArray list = reply.dataObject().value("ProductList").toArray();
    // No hit and several hits are treated alike: both give an empty object, so a caller tests for
    // emptiness and does not get an arbitrary first match.
    if (!reply.ok || list.size() != 1)
        return QJsonObject();
    QJsonObject p = list.first().toObject();
    p.insert("ProductRemark", QString());
    // A plain scan is marked 1 here; the label test overwrites this with 2.
    p.insert("QueryType", 1);
    return p;
}

// The single hit of a barcode, read as the screen reads it.
SalePricing::Product scanned(const QString &barCode, const QString &clientId = QString())
{
    // A miss passes an empty record on, which is why everyPromotionKind() checks the product id
    // before it adds the product.
    return ProductRecords::product(scannedRecord(barCode, clientId));
}

// The promotion fetch of a product taken from a scale label.
bool fetchPromotion(SalePricing::Product &product)
{
    // Has the signature that addProduct() takes for its fetch: the product is changed in place and
    // the result tells whether the request succeeded.
    const QString barCode = product.line.barCode;
    const QString productId = product.line.productId;
    const QString unitId = product.line.unitId;
    const ServerReply reply = HttpClient::post(
        "Product/QueryProductListDiscount",
        withSession({{"ProductId", productId},
                     {"BarCode", barCode},
                     {"UnitId", unitId},
                     {"ClientId", QString()},
                     {"Type", "1"},
                     {"ProductList",
                      QJsonArray{QJsonObject{
                          {"BarCode", barCode}, {"ProductId", productId}, {"UnitId", unitId}}}}}));
    // After a failed request the product keeps the promotion it came with.
    if (!reply.ok)
        return false;
    const QJsonArray list = reply.dataObject().value("ProductList").toArray();
    // A successful reply with an empty list still counts as success; the promotion is then read
    // from an empty object and replaces the old one.
    product.promotion =
        ProductRecords::promotion(list.isEmpty() ? QJsonObject() : list.first().toObject());
    return true;
}

} // namespace

// The tests share one back office from initTestCase() to cleanupTestCase(). They send it nothing
// but queries and build their own bills, so the order in which they run does not matter to the
// stored data.
class TestPricingSeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_office = std::make_unique<BackOfficeFixture>();
        BackOfficeFixture::useDemoSession();
    }
    void cleanupTestCase() { m_office.reset(); }
    // QtTest calls this before each test function and each data row, so the formats are set anew
    // before any cell text is compared.
    void init() { defaultFormats(); }

    void everyPromotionKind_data();
    void everyPromotionKind();
    void noodlesAndTea();
    void detergentsAndSoap();
    void weighedTomatoesFromALabel();

private:
    std::unique_ptr<BackOfficeFixture> m_office;
};

// Rates are percentages and "after" is the price of one unit, both as the text of a bill cell with
// two decimals. A row at 100.00 with an empty remark means that no promotion changed the unit
// price.
void TestPricingSeed::everyPromotionKind_data()
{
    QTest::addColumn<QString>("barCode");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("remark");

    QTest::newRow("none") << "6921168509256" << false << "100.00"
                          << "2.00"
                          << "";
    // 2.50 is 83.33 % of 3.00, rounded to two decimals.
    QTest::newRow("special price") << "6901939621271" << false << "83.33"
                                   << "2.50"
                                   << "【特价】";
    QTest::newRow("type 2") << "6923020233019" << false << "100.00"
                            << "6.00"
                            << "";
    QTest::newRow("limited time") << "6970902010336" << false << "80.00"
                                  << "6.00"
                                  << "【限时折扣】";
    QTest::newRow("limited time waiting for its coupon") << "6902000011168" << false << "100.00"
                                                         << "9.90"
                                                         << "";
    // One packet is scanned, short of the two that the activity asks for; noodlesAndTea() covers
    // the case where it is met.
    QTest::newRow("gift activity") << "6923452000098" << false << "100.00"
                                   << "4.50"
                                   << "";
    // 12.80 alone is below the 30 of the activity. Even when that is reached, the reduction shows
    // in the totals, as detergentsAndSoap() checks.
    QTest::newRow("full reduction") << "6901273020013" << false << "100.00"
                                    << "12.80"
                                    << "";
    QTest::newRow("member price, guest") << "6902888005006" << false << "100.00"
                                         << "39.90"
                                         << "";
    // The same barcode as the guest row; 35.00 of 39.90 is 87.72 %.
    QTest::newRow("member price, member") << "6902888005006" << true << "87.72"
                                          << "35.00"
                                          << "【会员价】";
    QTest::newRow("member discount") << "6902018070409" << true << "90.00"
                                     << "4.95"
                                     << "【会员折扣】";
    QTest::newRow("unknown type") << "6920000000128" << false << "100.00"
                                  << "4.00"
                                  << "";
    QTest::newRow("not discountable, member") << "6920273129014" << true << "100.00"
                                              << "45.00"
                                              << "";
}

void TestPricingSeed::everyPromotionKind()
{
    QFETCH(QString, barCode);
    QFETCH(bool, member);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, remark);
    TestBill bill;
    if (member)
        bill.bindMember(90);
    // The member has to be bound before this line, because the query carries the bill's client id.
    const SalePricing::Product p = scanned(barCode, bill.state.clientId);
    QVERIFY2(!p.line.productId.isEmpty(), qPrintable(barCode));
    QVERIFY(bill.add(p).applied);
    QCOMPARE(bill.cell(0, Col::DiscountRate), rate);
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), after);
    QCOMPARE(bill.cell(0, Col::Remark), remark);
}

void TestPricingSeed::noodlesAndTea()
{
    // "买2袋红烧牛肉面送1瓶冰红茶": the tea on the bill becomes a gift once two noodles are.
    TestBill bill;
    const SalePricing::Product noodles = scanned("6923452000098");
    const SalePricing::Product tea = scanned("6901817000426");
    bill.add(noodles);
    bill.add(noodles);
    const SalePricing::Outcome out = bill.add(tea);
    // Three additions leave two rows: the second packet joined the first one's row.
    QCOMPARE(bill.column(Col::BarCode), (QStringList{"6923452000098", "6901817000426"}));
    QCOMPARE(bill.column(Col::Remark), (QStringList{"", "【赠品】"}));
    // Two packets at 4.50 make 9.00, so the tea adds nothing.
    QCOMPARE(out.totals.total.text(), QStringLiteral("9.00"));
}

void TestPricingSeed::detergentsAndSoap()
{
    // "洗护用品满30减5" per activity, "全场满100减10" on the whole bill.
    TestBill bill;
    const SalePricing::Product detergent = scanned("6901273020013");
    SalePricing::Outcome out = bill.add(detergent);
    out = bill.add(detergent);
    out = bill.add(detergent); // 38.40 of 30
    // Three at 12.80 make 38.40, which passes 30 and loses 5.00. Two would make 25.60 and miss the
    // threshold.
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(500));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("33.40"));

    TestBill whole;
    const SalePricing::Product soap = scanned("6901353600036");
    const SalePricing::Product rice = scanned("6902888005006");
    whole.add(soap);
    out = whole.add(rice);
    out = whole.add(rice);
    // With two bags the bill stands at 84.70; the third takes it to 124.60, past 100, and the
    // reduction of 10.00 leaves 114.60.
    out = whole.add(rice); // 4.90 + 119.70 of 100
    QCOMPARE(whole.state.fullReduDisType, 2);
    QCOMPARE(out.totals.fullReduAmt, Money::fromFen(1000));
    QCOMPARE(out.totals.due.text(2), QStringLiteral("114.60"));
    QCOMPARE(out.totals.reductionBadge, QStringLiteral("已减10.00元"));
}

void TestPricingSeed::weighedTomatoesFromALabel()
{
    // The parser is given nothing but the label's text, so the flag, the rule and the decimal
    // places must be in the settings before it runs.
    ShopSettings::current().setScaleFlags(QStringLiteral("20"));
    ShopSettings::current().setScaleRule(QStringLiteral("EEEEE"));
    ShopSettings::current().setScaleAmountPlaces(2);
    // 11.20 of tomatoes at 5.60 a kilogram, 85 % for a limited time.
    const ScaleLabel label = ScaleLabels::parse(QStringLiteral("2010004011203"));
    QVERIFY(label.isScaleProduct);
    // The query uses the product code taken out of the label, not the label's full number, which
    // also holds the amount.
    QJsonObject tomatoes = scannedRecord(label.productCode);
    QVERIFY(!tomatoes.isEmpty());
    tomatoes.remove("DiscountObj"); // a label's product carries no promotion yet
    tomatoes = ScaleLabels::completeProduct(tomatoes, label);
    tomatoes.insert("QueryType", 2);

    TestBill bill;
    // With DiscountObj gone, the 85 % can reach the bill only through fetchPromotion().
    const SalePricing::Outcome out = SalePricing::addProduct(
        bill.bill, bill.state, ProductRecords::product(tomatoes), fetchPromotion);
    QVERIFY(out.applied);
    // The weight is worked out from the amount: 11.20 / 5.60 = 2.000. The discounted price is 5.60
    // x 0.85 = 4.76, and two kilograms of it cost 9.52.
    QCOMPARE(bill.cell(0, Col::Quantity), QStringLiteral("2.000"));
    QCOMPARE(bill.cell(0, Col::DiscountRate), QStringLiteral("85.00"));
    QCOMPARE(bill.cell(0, Col::AfterDiscountPrice), QStringLiteral("4.76"));
    QCOMPARE(out.totals.total.text(), QStringLiteral("9.52"));
}

QTEST_MAIN(TestPricingSeed)
#include "tst_pricing_seed.moc"
