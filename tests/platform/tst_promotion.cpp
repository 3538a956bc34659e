// A product's promotion object as the server sends it, read into its types: numbers given
// as text, whole numbers cut toward zero, flags in every form the server uses, keys of
// the wrong kind, keys left out (which stay out), and the keys a found product keeps on
// the return screen and in the picker. A single barcode hit gets its promotion read; a
// list stays as it came.

#include "api/productrecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using SalePricing::Promotion;

namespace {

Promotion readObject(const QJsonObject &sent)
{
    return ProductRecords::promotion(sent);
}

QJsonObject written(const Promotion &p, Promotion::Keys keys = Promotion::AllKeys)
{
    return ProductRecords::promotionJson(p, keys);
}

} // namespace

namespace {

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

} // namespace

class TestPromotion : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void leftOutIsNotFalse();
    void fields();
    void objectAsSent();
    void singleHit_data();
    void singleHit();
};

void TestPromotion::read_data()
{
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<QJsonObject>("all");       // written with every key
    QTest::addColumn<QJsonObject>("forReturn"); // written with ReturnKeys

    QTest::newRow("empty object") << QJsonObject() << QJsonObject() << QJsonObject();

    QTest::newRow("numbers as text")
        << QJsonObject{{"Type", "3"},
                       {"DiscountRate", "85.5"},
                       {"ProductPrice", " 12.30 "},
                       {"IsDouble", "1"}}
        << QJsonObject{{"Type", 3}, {"DiscountRate", 85.5}, {"ProductPrice", 12.3}, {"IsDouble", 1}}
        << QJsonObject{{"Type", 3}, {"DiscountRate", 85.5}, {"ProductPrice", 12.3}};

    QTest::newRow("missing keys stay out") << QJsonObject{{"Type", 6}, {"ProductPrice", 8}}
                                           << QJsonObject{{"Type", 6}, {"ProductPrice", 8}}
                                           << QJsonObject{{"Type", 6}, {"ProductPrice", 8}};

    // An array or object where a number belongs is 0; a number where a text belongs is
    // its digits; "yes" is no flag, "1" is; null is a key given as 0.
    QTest::newRow("wrong types") << QJsonObject{{"Type", QJsonArray{1}},
                                                {"DiscountRate", QJsonObject{{"x", 1}}},
                                                {"ActivityId", 12},
                                                {"IsAllowDiscount", "yes"},
                                                {"isBindCoupon", "1"},
                                                {"FullAmt", "abc"},
                                                {"ProductPrice", QJsonValue::Null}}
                                 << QJsonObject{{"Type", 0},
                                                {"DiscountRate", 0},
                                                {"ActivityId", "12"},
                                                {"IsAllowDiscount", false},
                                                {"isBindCoupon", true},
                                                {"FullAmt", 0},
                                                {"ProductPrice", 0}}
                                 << QJsonObject{{"Type", 0},
                                                {"DiscountRate", 0},
                                                {"ActivityId", "12"},
                                                {"IsAllowDiscount", false},
                                                {"isBindCoupon", true},
                                                {"ProductPrice", 0}};

    QTest::newRow("flags as text and numbers")
        << QJsonObject{{"IsAllowDiscount", "TRUE"}, {"isBindCoupon", 0.0}}
        << QJsonObject{{"IsAllowDiscount", true}, {"isBindCoupon", false}}
        << QJsonObject{{"IsAllowDiscount", true}, {"isBindCoupon", false}};

    QTest::newRow("flags as text false")
        << QJsonObject{{"IsAllowDiscount", "0"}, {"isBindCoupon", "false"}}
        << QJsonObject{{"IsAllowDiscount", false}, {"isBindCoupon", false}}
        << QJsonObject{{"IsAllowDiscount", false}, {"isBindCoupon", false}};

    // Type, ProductType and DisType are whole numbers; the other numbers keep a fraction.
    QTest::newRow("whole numbers cut toward zero")
        << QJsonObject{{"Type", "6.9"},
                       {"ProductType", -2.5},
                       {"DisType", "2.0"},
                       {"ActivityIsEffect", "1.5"},
                       {"isHaveClientPrice", 0.5}}
        << QJsonObject{{"Type", 6},
                       {"ProductType", -2},
                       {"DisType", 2},
                       {"ActivityIsEffect", 1.5},
                       {"isHaveClientPrice", 0.5}}
        << QJsonObject{{"Type", 6}, {"ActivityIsEffect", 1.5}, {"isHaveClientPrice", 0.5}};

    QTest::newRow("unknown keys dropped")
        << QJsonObject{{"Surplus", "x"}, {"type", "3"}, {"clientprice", 2}} << QJsonObject()
        << QJsonObject();

    // A whole-bill offer as the back office sends it: every key as text but the flags.
    // The eight keys a return line keeps, read; the whole-bill offer and the member price
    // come on top of them for the sale screen.
    const QJsonObject offerForReturn{{"Type", 5},
                                     {"IsAllowDiscount", true},
                                     {"DiscountRate", 100},
                                     {"ProductPrice", 29.9},
                                     {"ActivityIsEffect", 1},
                                     {"ActivityId", "HD0501"},
                                     {"isHaveClientPrice", 1},
                                     {"isBindCoupon", false}};
    QJsonObject offerAll = offerForReturn;
    offerAll.insert("ClientPrice", 27.9);
    offerAll.insert("ProductType", 0);
    offerAll.insert("DisType", 2);
    offerAll.insert("FullAmt", 100);
    offerAll.insert("DisAmt", 10);
    offerAll.insert("IsDouble", 1);
    QTest::newRow("whole-bill offer as sent") << QJsonObject{{"Type", "5"},
                                                             {"IsAllowDiscount", true},
                                                             {"DiscountRate", "100"},
                                                             {"ProductPrice", "29.90"},
                                                             {"ActivityIsEffect", "1"},
                                                             {"ActivityId", "HD0501"},
                                                             {"isHaveClientPrice", "1"},
                                                             {"isBindCoupon", false},
                                                             {"ClientPrice", "27.90"},
                                                             {"ProductType", "0"},
                                                             {"DisType", "2"},
                                                             {"FullAmt", "100.00"},
                                                             {"DisAmt", "10.00"},
                                                             {"IsDouble", "1"}}
                                              << offerAll << offerForReturn;
}

void TestPromotion::read()
{
    QFETCH(QJsonObject, sent);
    QFETCH(QJsonObject, all);
    QFETCH(QJsonObject, forReturn);

    const Promotion p = readObject(sent);
    QCOMPARE(compact(written(p)), compact(all));
    QCOMPARE(compact(written(p, Promotion::ReturnKeys)), compact(forReturn));
    // What was read once reads the same again: the sale screen reads a promotion it
    // already typed when the line is priced.
    QCOMPARE(compact(written(readObject(written(p)))), compact(all));
}

void TestPromotion::leftOutIsNotFalse()
{
    // Not saying whether the product may be discounted is not saying no.
    const Promotion silent = readObject({{"Type", "3"}});
    QVERIFY(!silent.has(Promotion::IsAllowDiscountKey));
    QVERIFY(silent.has(Promotion::TypeKey));
    const Promotion no = readObject({{"IsAllowDiscount", false}});
    QVERIFY(no.has(Promotion::IsAllowDiscountKey));
    QCOMPARE(no.allowDiscount, false);
    QVERIFY(!readObject({}).has(Promotion::TypeKey));
}

void TestPromotion::fields()
{
    const Promotion p = readObject({{"Type", "5"},
                                    {"DisType", "2"},
                                    {"FullAmt", "100.00"},
                                    {"DisAmt", "10.50"},
                                    {"IsDouble", "1"},
                                    {"ActivityId", "HD0501"},
                                    {"isBindCoupon", "true"},
                                    {"ClientPrice", "27.90"}});
    QCOMPARE(p.type, 5);
    QCOMPARE(p.disType, 2);
    QCOMPARE(p.fullAmt, Money::fromFen(10000));
    QCOMPARE(p.disAmt, Money::fromFen(1050));
    QCOMPARE(p.isDouble, 1.0);
    QCOMPARE(p.activityId, QStringLiteral("HD0501"));
    QCOMPARE(p.bindCoupon, true);
    QCOMPARE(p.clientPrice, UnitPrice::of(Money::fromFen(2790)));
    // What the server left out reads as nothing.
    QCOMPARE(p.discountRate, Rate());
    QCOMPARE(p.productPrice, UnitPrice());
    QCOMPARE(p.allowDiscount, false);
    QCOMPARE(p.productType, 0);
}

void TestPromotion::objectAsSent()
{
    // The barcode query sends numbers as texts; unknown keys are dropped.
    const QJsonObject sent{{"Type", "3"},
                           {"IsAllowDiscount", true},
                           {"DiscountRate", "85"},
                           {"ActivityId", "HD0303"},
                           {"ActivityIsEffect", "1"},
                           {"isBindCoupon", false},
                           {"FullAmt", "0.00"},
                           {"Unknown", "x"}};
    const QJsonObject typed = written(readObject(sent));
    QCOMPARE(typed.value("Type"), QJsonValue(3));
    QCOMPARE(typed.value("DiscountRate"), QJsonValue(85.0));
    QCOMPARE(typed.value("ActivityIsEffect"), QJsonValue(1.0));
    QCOMPARE(typed.value("ActivityId"), QJsonValue("HD0303"));
    QVERIFY(!typed.contains("Unknown"));
    QVERIFY(!typed.contains("ClientPrice")); // only what was sent
    QCOMPARE(written(readObject({})), QJsonObject());
}

void TestPromotion::singleHit_data()
{
    QTest::addColumn<QJsonArray>("hits");
    QTest::addColumn<uint>("keys");
    QTest::addColumn<QJsonArray>("expected");

    const QJsonObject sent{{"Type", "3"}, {"DiscountRate", "80"}, {"FullAmt", "0.00"}};
    const QJsonObject hit{{"BarCode", "690001"}, {"DiscountObj", sent}};

    QTest::newRow("one hit, every key")
        << QJsonArray{hit} << uint(Promotion::AllKeys)
        << QJsonArray{QJsonObject{
               {"BarCode", "690001"},
               {"DiscountObj", QJsonObject{{"Type", 3}, {"DiscountRate", 80}, {"FullAmt", 0}}}}};
    QTest::newRow("one hit, the return screen's keys")
        << QJsonArray{hit} << uint(Promotion::ReturnKeys)
        << QJsonArray{QJsonObject{{"BarCode", "690001"},
                                  {"DiscountObj", QJsonObject{{"Type", 3}, {"DiscountRate", 80}}}}};
    QTest::newRow("one hit without a promotion gets an empty one")
        << QJsonArray{QJsonObject{{"BarCode", "690001"}}} << uint(Promotion::AllKeys)
        << QJsonArray{QJsonObject{{"BarCode", "690001"}, {"DiscountObj", QJsonObject()}}};
    QTest::newRow("a list stays as sent")
        << QJsonArray{hit, hit} << uint(Promotion::AllKeys) << QJsonArray{hit, hit};
    QTest::newRow("nothing found") << QJsonArray() << uint(Promotion::AllKeys) << QJsonArray();
}

void TestPromotion::singleHit()
{
    QFETCH(QJsonArray, hits);
    QFETCH(uint, keys);
    QFETCH(QJsonArray, expected);

    ProductRecords::readSingleHitPromotion(hits, keys);
    QCOMPARE(compact(hits), compact(expected));
}

QTEST_GUILESS_MAIN(TestPromotion)
#include "tst_promotion.moc"
