// Product records read for the pricing as the server or a held bill gives them: numbers
// given as text, whole numbers cut toward zero, a row or an after-discount price that is
// there or not, the activity group kept as its JSON text, a missing key or a value of
// another kind read as 0, false or "", and how the scan found the product.

#include "api/couponrecords.h"
#include "api/productrecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using ProductRecords::lineRecord;
using SalePricing::LineRecord;

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row;
// textsAndGroup() and couponBindings() have no table and run once.
class TestProductRecords : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void rowAndAfterPrice_data();
    void rowAndAfterPrice();
    void textsAndGroup();
    void giftGroups_data();
    void giftGroups();
    void howTheScanFoundIt_data();
    void howTheScanFoundIt();
    void promotionOfTheProduct_data();
    void promotionOfTheProduct();
    void couponBindings();
};

// Each row gives one price and one FavType as the record might hold them. The price keeps its
// fraction, while FavType is an integer and loses it.
void TestProductRecords::numbers_data()
{
    QTest::addColumn<QJsonValue>("price");
    QTest::addColumn<QJsonValue>("favType");
    QTest::addColumn<double>("expectedPrice");
    QTest::addColumn<int>("expectedFavType");

    QTest::newRow("numbers") << QJsonValue(12.5) << QJsonValue(4) << 12.5 << 4;
    // Spaces around a number given as text do not stop it from being read.
    QTest::newRow("texts") << QJsonValue(QStringLiteral(" 12.5 "))
                           << QJsonValue(QStringLiteral("4")) << 12.5 << 4;
    QTest::newRow("a fraction is cut") << QJsonValue(3) << QJsonValue(4.9) << 3.0 << 4;
    // -1.7 becomes -1; rounding down would give -2.
    QTest::newRow("a negative fraction is cut toward zero")
        << QJsonValue(3) << QJsonValue(-1.7) << 3.0 << -1;
    // QJsonValue() is null, not undefined, so the FavType key is in the record with a null value
    // and still reads as 0.
    QTest::newRow("no number") << QJsonValue(QStringLiteral("abc")) << QJsonValue() << 0.0 << 0;
}

void TestProductRecords::numbers()
{
    QFETCH(QJsonValue, price);
    QFETCH(QJsonValue, favType);
    QFETCH(double, expectedPrice);
    QFETCH(int, expectedFavType);
    // Count and ClientPrice are the same in every row, both as text, so each run also checks that
    // a count keeps its fraction while a price is rounded to the fen.
    QJsonObject product{{QStringLiteral("ProductSalePrice"), price},
                        {QStringLiteral("Count"), QStringLiteral("2.5")},
                        {QStringLiteral("ClientPrice"), QStringLiteral("9.875")}};
    if (!favType.isUndefined())
        product.insert(QStringLiteral("FavType"), favType);
    const LineRecord r = lineRecord(product);
    QCOMPARE(r.salePrice.yuan(), expectedPrice);
    QCOMPARE(r.favType, expectedFavType);
    QCOMPARE(r.count, 2.5);
    // 9.875 yuan to the fen, half up: 9.88.
    QCOMPARE(r.clientPrice.text(), QStringLiteral("9.88"));
}

// The columns are plain types, so -1 and the empty text stand for an optional without a value; no
// row may use them as real results.
void TestProductRecords::rowAndAfterPrice_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<int>("row");       // -1: none
    QTest::addColumn<QString>("after"); // empty: none

    QTest::newRow("neither") << QJsonObject() << -1 << QString();
    // The price is read under the key exactly as spelt here; under any other spelling it would
    // count as missing, and a missing price is no price.
    QTest::newRow("row 3, price 7.5")
        << QJsonObject{{QStringLiteral("InsertRow"), 3}, {QStringLiteral("AfterDicountPrice"), 7.5}}
        << 3 << QStringLiteral("7.50");
    // A row that is there but empty is row 0; an empty price is no price.
    QTest::newRow("both null") << QJsonObject{{QStringLiteral("InsertRow"), QJsonValue()},
                                              {QStringLiteral("AfterDicountPrice"), QJsonValue()}}
                               << 0 << QString();
    // Text that cannot be read as a number is not treated like null: the price is there and is
    // 0.00, whereas a null one is absent.
    QTest::newRow("a price that is no number is 0.00")
        << QJsonObject{{QStringLiteral("AfterDicountPrice"), QStringLiteral("x")}} << -1
        << QStringLiteral("0.00");
}

void TestProductRecords::rowAndAfterPrice()
{
    QFETCH(QJsonObject, product);
    QFETCH(int, row);
    QFETCH(QString, after);
    const LineRecord r = lineRecord(product);
    // Whether there is a value is compared first. A mismatch ends the test, so the dereference
    // below is never done on an empty optional.
    QCOMPARE(r.insertRow.has_value(), row >= 0);
    if (row >= 0)
        QCOMPARE(*r.insertRow, row);
    QCOMPARE(r.afterPrice.has_value(), !after.isEmpty());
    if (!after.isEmpty())
        QCOMPARE(r.afterPrice->text(), after);
}

// A numeric BarCode becomes its digits, and the flags are accepted both as a JSON true and as the
// text "1".
void TestProductRecords::textsAndGroup()
{
    const QJsonObject group{{QStringLiteral("ActivityId"), QStringLiteral("A1")},
                            {QStringLiteral("List"), QJsonArray{QStringLiteral("690001")}}};
    const LineRecord r = lineRecord({{QStringLiteral("BarCode"), 690001},
                                     {QStringLiteral("ProductName"), QStringLiteral("矿泉水")},
                                     {QStringLiteral("ProductRemark"), QStringLiteral("【特价】")},
                                     {QStringLiteral("IsAllowDiscount"), true},
                                     {QStringLiteral("CanPoint"), QStringLiteral("1")},
                                     {QStringLiteral("ActivityGroup"), group}});
    QCOMPARE(r.barCode, QStringLiteral("690001"));
    QCOMPARE(r.productName, QStringLiteral("矿泉水"));
    QCOMPARE(r.remark, QStringLiteral("【特价】"));
    QVERIFY(r.allowDiscount);
    QVERIFY(r.canPoint);
    // The group object is written as compact JSON with its keys sorted, so the comparison does not
    // hang on the order they were inserted in.
    QCOMPARE(r.activityGroup, QStringLiteral("{\"ActivityId\":\"A1\",\"List\":[\"690001\"]}"));
    // A group that is already text is kept as it stands, with no JSON quotes put round it.
    QCOMPARE(lineRecord({{QStringLiteral("ActivityGroup"), QStringLiteral("G")}}).activityGroup,
             QStringLiteral("G"));
}

// The expected lists are flattened into single strings, which makes a whole nested structure
// comparable in one step and readable when it fails.
void TestProductRecords::giftGroups_data()
{
    QTest::addColumn<QJsonValue>("group");
    QTest::addColumn<QString>("entries"); // groupId:barCodes, ...
    QTest::addColumn<QString>("items");   // groupId/barCode x saleCount (g for a gift), ...

    // One value with both good and bad parts. The GiftList element that is not an object still
    // takes a place as an empty entry, printed as ":", while G2, whose value is no array, adds no
    // items. ProductType 2, here as text, marks a gift and 1 does not; the numeric BarCode 6900
    // becomes text.
    const QJsonObject sent{
        {QStringLiteral("GiftList"),
         QJsonArray{QJsonObject{{QStringLiteral("GroupId"), QStringLiteral("G1")},
                                {QStringLiteral("ProductList"), QStringLiteral("6900A,6900G")}},
                    QStringLiteral("not an entry")}},
        {QStringLiteral("ProductList"),
         QJsonObject{
             {QStringLiteral("G1"),
              QJsonArray{QJsonObject{{QStringLiteral("BarCode"), QStringLiteral("6900A")},
                                     {QStringLiteral("SaleCount"), QStringLiteral("2")},
                                     {QStringLiteral("ProductType"), 1}},
                         QJsonObject{{QStringLiteral("BarCode"), 6900},
                                     {QStringLiteral("SaleCount"), 1.5},
                                     {QStringLiteral("ProductType"), QStringLiteral("2")}}}},
             {QStringLiteral("G2"), QStringLiteral("no list")}}}};
    const QString entries = QStringLiteral("G1:6900A,6900G, :");
    const QString items = QStringLiteral("G1/6900 x 1.5 g, G1/6900A x 2");
    QTest::newRow("an object") << QJsonValue(sent) << entries << items;
    // toJson() without an argument gives indented text, so line breaks and spaces in a stored
    // group must not change what is read from it.
    QTest::newRow("its text") << QJsonValue(QString::fromUtf8(QJsonDocument(sent).toJson()))
                              << entries << items;
    QTest::newRow("text that is no object")
        << QJsonValue(QStringLiteral("G")) << QString() << QString();
    QTest::newRow("none") << QJsonValue() << QString() << QString();
    QTest::newRow("a number") << QJsonValue(7) << QString() << QString();
}

// Entries are compared in the order they were read, so GiftList's order matters.
void TestProductRecords::giftGroups()
{
    QFETCH(QJsonValue, group);
    QFETCH(QString, entries);
    QFETCH(QString, items);
    QJsonObject product;
    if (!group.isUndefined())
        product.insert(QStringLiteral("ActivityGroup"), group);
    const SalePricing::GiftGroups g = lineRecord(product).giftGroups;
    QStringList seen;
    for (const SalePricing::GiftGroups::Entry &e : g.entries)
        seen.append(e.groupId + QLatin1Char(':') + e.barCodes);
    QCOMPARE(seen.join(QStringLiteral(", ")), entries);
    seen.clear();
    for (auto it = g.items.cbegin(); it != g.items.cend(); ++it) {
        for (const SalePricing::GiftGroups::Item &i : it.value())
            seen.append(it.key() + QLatin1Char('/') + i.barCode + QStringLiteral(" x ") +
                        QString::number(i.saleCount) + (i.gift ? QStringLiteral(" g") : QString()));
    }
    // Items are sorted as text before comparing, so the test does not depend on how the container
    // orders its groups or the items in them. The space after 6900 sorts before the A of 6900A,
    // which puts the gift first in the expected text.
    seen.sort();
    QCOMPARE(seen.join(QStringLiteral(", ")), items);
}

void TestProductRecords::howTheScanFoundIt_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<double>("weight");
    QTest::addColumn<int>("queryType");
    QTest::addColumn<bool>("unanswered");

    QTest::newRow("a plain scan") << QJsonObject{{QStringLiteral("QueryType"), 1}} << false << 0.0
                                  << 1 << false;
    // Booleans arrive as "true" or as "1", and both are read as true. A true QueryClientIsSuccess
    // sets promotionUnanswered; the field does not negate it.
    QTest::newRow("a label, every value as text")
        << QJsonObject{{QStringLiteral("isScaleProduct"), QStringLiteral("true")},
                       {QStringLiteral("ProductWeight"), QStringLiteral("0.716")},
                       {QStringLiteral("QueryType"), QStringLiteral("2")},
                       {QStringLiteral("QueryClientIsSuccess"), QStringLiteral("1")}}
        << true << 0.716 << 2 << true;
    // The number 1 is true and 0 is false, and a QueryType of 2.9 is cut to 2.
    QTest::newRow("a label, flags as numbers")
        << QJsonObject{{QStringLiteral("isScaleProduct"), 1},
                       {QStringLiteral("ProductWeight"), 1.25},
                       {QStringLiteral("QueryType"), 2.9},
                       {QStringLiteral("QueryClientIsSuccess"), 0}}
        << true << 1.25 << 2 << false;
    QTest::newRow("nothing said") << QJsonObject() << false << 0.0 << 0 << false;
    // An array is not true even though it holds a 1, and neither unreadable text nor an object is
    // a number. The last key has a proper value, which shows that its bad neighbours do not spoil
    // it.
    QTest::newRow("values of another kind")
        << QJsonObject{{QStringLiteral("isScaleProduct"), QJsonArray{1}},
                       {QStringLiteral("ProductWeight"), QStringLiteral("heavy")},
                       {QStringLiteral("QueryType"), QJsonObject()},
                       {QStringLiteral("QueryClientIsSuccess"), true}}
        << false << 0.0 << 0 << true;
}

// These fields belong to the scanned product and not to its bill line, so the record goes through
// product() here and not through lineRecord().
void TestProductRecords::howTheScanFoundIt()
{
    QFETCH(QJsonObject, product);
    QFETCH(bool, scale);
    QFETCH(double, weight);
    QFETCH(int, queryType);
    QFETCH(bool, unanswered);
    const SalePricing::Product p = ProductRecords::product(product);
    QCOMPARE(p.scale, scale);
    QCOMPARE(p.weight, weight);
    QCOMPARE(p.queryType, queryType);
    QCOMPARE(p.promotionUnanswered, unanswered);
}

void TestProductRecords::promotionOfTheProduct_data()
{
    QTest::addColumn<QJsonValue>("discountObj");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("activityId");
    QTest::addColumn<bool>("saysAllow");

    QTest::newRow("none") << QJsonValue() << 0 << 0.0 << QString() << false;
    // DiscountObj must be a real object: JSON given as text is not parsed, unlike an
    // ActivityGroup, whose text is.
    QTest::newRow("not an object")
        << QJsonValue(QStringLiteral("{\"Type\":3}")) << 0 << 0.0 << QString() << false;
    // The text "0" makes allowDiscount false, but the key is there, so has() must answer true.
    // That tells an explicit no from a promotion that says nothing.
    QTest::newRow("numbers as text")
        << QJsonValue(QJsonObject{{QStringLiteral("Type"), QStringLiteral("3")},
                                  {QStringLiteral("DiscountRate"), QStringLiteral("85")},
                                  {QStringLiteral("ActivityId"), 303},
                                  {QStringLiteral("IsAllowDiscount"), QStringLiteral("0")}})
        << 3 << 85.0 << QStringLiteral("303") << true;
}

void TestProductRecords::promotionOfTheProduct()
{
    QFETCH(QJsonValue, discountObj);
    QFETCH(int, type);
    QFETCH(double, rate);
    QFETCH(QString, activityId);
    QFETCH(bool, saysAllow);
    // The product itself allows a discount in every row, so that the last check can show the
    // promotion's answer does not overwrite it.
    QJsonObject product{{QStringLiteral("IsAllowDiscount"), true}};
    if (!discountObj.isUndefined())
        product.insert(QStringLiteral("DiscountObj"), discountObj);
    const SalePricing::Product p = ProductRecords::product(product);
    QCOMPARE(p.promotion.type, type);
    QCOMPARE(p.promotion.discountRate.percent(), rate);
    QCOMPARE(p.promotion.activityId, activityId);
    // A promotion that says nothing about the discount leaves the product's answer.
    QCOMPARE(p.promotion.has(SalePricing::Promotion::IsAllowDiscountKey), saysAllow);
    // False in every row, whether the promotion says "0" or is silent; only has() tells the two
    // apart.
    QCOMPARE(p.promotion.allowDiscount, false);
    // Holds even for the row whose promotion says "0": the line and the promotion keep separate
    // answers, and reading the record does not merge them.
    QVERIFY(p.line.allowDiscount);
}

void TestProductRecords::couponBindings()
{
    // A type of 1 binds, as a number or as text, and 2 does not. 1.5 is cut to 1 and therefore
    // binds too, even with no activityId.
    const QList<SalePricing::CouponBinding> b = CouponRecords::bindings(QJsonArray{
        QJsonObject{{QStringLiteral("activityId"), QStringLiteral("HD2")},
                    {QStringLiteral("type"), 1}},
        QJsonObject{{QStringLiteral("activityId"), QStringLiteral("HD3")},
                    {QStringLiteral("type"), QStringLiteral("1")}},
        QJsonObject{{QStringLiteral("activityId"), 7}, {QStringLiteral("type"), 2}},
        QJsonObject{{QStringLiteral("type"), 1.5}},
        QJsonValue(QStringLiteral("HD9")),
    });
    // The element that is not an object is kept as an empty binding that does not bind, so the
    // result has one item per array element at the same index. A wrong size ends the test before
    // b[4] is touched.
    QCOMPARE(b.size(), 5);
    const QStringList ids{b[0].activityId, b[1].activityId, b[2].activityId, b[3].activityId,
                          b[4].activityId};
    QCOMPARE(ids, (QStringList{"HD2", "HD3", "7", "", ""}));
    const QList<bool> binds{b[0].bind, b[1].bind, b[2].bind, b[3].bind, b[4].bind};
    QCOMPARE(binds, (QList<bool>{true, true, false, true, false}));
}

// Runs with a QCoreApplication, enough for reading records and usable without a display.
QTEST_GUILESS_MAIN(TestProductRecords)
#include "tst_productrecords.moc"
