// The record a sale line is written from, read from a product record as the server or a
// split line gives it: numbers given as text, whole numbers cut toward zero, a row or an
// after-discount price that is there or not, the activity group kept as its JSON text.

#include "sale/linerecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using SalePricing::LineRecord;

// The two table-driven tests run once for each row of their _data slot, which fills the columns by
// name and type. Each case goes through LineRecord::fromJson on a product built in the test, so
// the tests share no state and can run alone.
class TestLineRecord : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void rowAndAfterPrice_data();
    void rowAndAfterPrice();
    void textsAndGroup();
};

void TestLineRecord::numbers_data()
{
    // Both inputs travel as QJsonValue so that one column can hold a number, a text or a null. The
    // expected columns carry the plain C++ types the record keeps.
    QTest::addColumn<QJsonValue>("price");
    QTest::addColumn<QJsonValue>("favType");
    QTest::addColumn<double>("expectedPrice");
    QTest::addColumn<int>("expectedFavType");

    QTest::newRow("numbers") << QJsonValue(12.5) << QJsonValue(4) << 12.5 << 4;
    QTest::newRow("texts") << QJsonValue(QStringLiteral(" 12.5 "))
                           << QJsonValue(QStringLiteral("4")) << 12.5 << 4;
    QTest::newRow("a fraction is cut") << QJsonValue(3) << QJsonValue(4.9) << 3.0 << 4;
    // Tells a cut from the other ways to a whole number: -1.7 becomes -1, while rounding down or
    // to the nearest would give -2.
    QTest::newRow("a negative fraction is cut toward zero")
        << QJsonValue(3) << QJsonValue(-1.7) << 3.0 << -1;
    // QJsonValue() is a JSON null, not an undefined value, so FavType is still put into the
    // product and must read as 0. The text abc gives a price of 0.0 in the same way.
    QTest::newRow("no number") << QJsonValue(QStringLiteral("abc")) << QJsonValue() << 0.0 << 0;
}

void TestLineRecord::numbers()
{
    QFETCH(QJsonValue, price);
    QFETCH(QJsonValue, favType);
    QFETCH(double, expectedPrice);
    QFETCH(int, expectedFavType);
    // Count and ClientPrice are the same texts in each row, so reading them is checked whatever
    // the price and FavType are.
    QJsonObject product{{QStringLiteral("ProductSalePrice"), price},
                        {QStringLiteral("Count"), QStringLiteral("2.5")},
                        {QStringLiteral("ClientPrice"), QStringLiteral("9.875")}};
    if (!favType.isUndefined())
        product.insert(QStringLiteral("FavType"), favType);
    const LineRecord r = LineRecord::fromJson(product);
    QCOMPARE(r.salePrice, expectedPrice);
    QCOMPARE(r.favType, expectedFavType);
    QCOMPARE(r.count, 2.5);
    // 9.875 yuan to the fen, half up: 9.88.
    QCOMPARE(r.clientPrice.text(), QStringLiteral("9.88"));
}

void TestLineRecord::rowAndAfterPrice_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<int>("row");       // -1: none
    QTest::addColumn<QString>("after"); // empty: none

    QTest::newRow("neither") << QJsonObject() << -1 << QString();
    QTest::newRow("row 3, price 7.5")
        << QJsonObject{{QStringLiteral("InsertRow"), 3}, {QStringLiteral("AfterDicountPrice"), 7.5}}
        << 3 << QStringLiteral("7.50");
    // A row that is there but empty is row 0; an empty price is no price.
    QTest::newRow("both null") << QJsonObject{{QStringLiteral("InsertRow"), QJsonValue()},
                                              {QStringLiteral("AfterDicountPrice"), QJsonValue()}}
                               << 0 << QString();
    // Differs from the null above: a text that is there but holds no number still counts as a
    // price, of 0.00.
    QTest::newRow("a price that is no number is 0.00")
        << QJsonObject{{QStringLiteral("AfterDicountPrice"), QStringLiteral("x")}} << -1
        << QStringLiteral("0.00");
}

void TestLineRecord::rowAndAfterPrice()
{
    QFETCH(QJsonObject, product);
    QFETCH(int, row);
    QFETCH(QString, after);
    const LineRecord r = LineRecord::fromJson(product);
    // Presence is compared before the value is taken. A failed QCOMPARE leaves the test at once,
    // so an empty optional is never dereferenced below.
    QCOMPARE(r.insertRow.has_value(), row >= 0);
    if (row >= 0)
        QCOMPARE(*r.insertRow, row);
    QCOMPARE(r.afterPrice.has_value(), !after.isEmpty());
    if (!after.isEmpty())
        QCOMPARE(r.afterPrice->text(), after);
}

void TestLineRecord::textsAndGroup()
{
    // The group is given as a JSON object, and the record must keep it as compact text, without
    // blanks and with its keys in order. A group given as text, as in the last check, stays as it
    // is, without added quotes.
    const QJsonObject group{{QStringLiteral("ActivityId"), QStringLiteral("A1")},
                            {QStringLiteral("List"), QJsonArray{QStringLiteral("690001")}}};
    const LineRecord r =
        LineRecord::fromJson({{QStringLiteral("BarCode"), 690001},
                              {QStringLiteral("ProductName"), QStringLiteral("矿泉水")},
                              {QStringLiteral("ProductRemark"), QStringLiteral("【特价】")},
                              {QStringLiteral("IsAllowDiscount"), true},
                              {QStringLiteral("CanPoint"), QStringLiteral("1")},
                              {QStringLiteral("ActivityGroup"), group}});
    // The bar code went in as the number 690001 and must come out as digits only, with no point or
    // exponent. The two flags below likewise come from different forms, a JSON true and the text
    // 1.
    QCOMPARE(r.barCode, QStringLiteral("690001"));
    QCOMPARE(r.productName, QStringLiteral("矿泉水"));
    QCOMPARE(r.remark, QStringLiteral("【特价】"));
    QVERIFY(r.allowDiscount);
    QVERIFY(r.canPoint);
    QCOMPARE(r.activityGroup, QStringLiteral("{\"ActivityId\":\"A1\",\"List\":[\"690001\"]}"));
    QCOMPARE(LineRecord::fromJson({{QStringLiteral("ActivityGroup"), QStringLiteral("G")}})
                 .activityGroup,
             QStringLiteral("G"));
}

QTEST_GUILESS_MAIN(TestLineRecord)
#include "tst_linerecord.moc"
