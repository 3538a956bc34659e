/*
 * Pins the JSON form of a ChosenCoupon by sending it through CouponRecords::record and back
 * through CouponRecords::chosen. One test compares the compact text with a literal, one writes,
 * reads and writes again, and one reads records with loosely typed or absent values. The tests
 * share no state, so their order does not matter.
 */
#include "api/couponrecords.h"

#include <QJsonDocument>
#include <QtTest>

// The bill's coupon list: the record a held bill stores and the dialog lists, byte for
// byte as the program has always written it.
class TstChosenCoupon : public QObject
{
    Q_OBJECT

private slots:
    void storedRecord();
    void readsWhatItWrote();
    void readsLooseRecords();
};

void TstChosenCoupon::storedRecord()
{
    ChosenCoupon c;
    c.activityType = QStringLiteral("3");
    c.endDate = QStringLiteral("2099-12-31");
    c.activityId = QStringLiteral("HD0306");
    c.activityName = QStringLiteral("每日坚果凭券八折");
    c.couponCode = QStringLiteral("10000000011");
    c.couponId = QStringLiteral("CP0011");
    c.no = 2;
    c.clientId = QStringLiteral("C0002");
    c.fromWay = 2;
    c.chosen = true;
    // QJsonObject keeps its keys sorted, so the expected text does not depend on the order of
    // insertion; chose comes last because capitals sort before small letters.
    QCOMPARE(
        QString::fromUtf8(QJsonDocument(CouponRecords::record(c)).toJson(QJsonDocument::Compact)),
        QStringLiteral("{\"ActivityId\":\"HD0306\",\"ActivityName\":\"每日坚果凭券八折\","
                       "\"ActivityType\":\"3\",\"ClientId\":\"C0002\","
                       "\"CouponCode\":\"10000000011\",\"CouponId\":\"CP0011\","
                       "\"EndDate\":\"2099-12-31\",\"FromWay\":2,\"NO\":2,\"chose\":true}"));
}

void TstChosenCoupon::readsWhatItWrote()
{
    ChosenCoupon c;
    c.activityId = QStringLiteral("HD2");
    c.couponId = QStringLiteral("CP1");
    c.couponCode = QStringLiteral("30000000001");
    c.no = 1;
    c.fromWay = 1;
    const ChosenCoupon back = CouponRecords::chosen(CouponRecords::record(c));
    // Comparing the two written objects covers all the keys record() writes, also those left at
    // their defaults here.
    QCOMPARE(CouponRecords::record(back), CouponRecords::record(c));
    QCOMPARE(back.activityId, QStringLiteral("HD2"));
    QCOMPARE(back.no, 1);
    QVERIFY(!back.chosen);
}

void TstChosenCoupon::readsLooseRecords()
{
    // The text 1 must read as true, the text 4 as the number 4, and the numeric CouponId 8 as
    // text. An empty object still yields an entry, so list positions match the input.
    const QList<ChosenCoupon> list = CouponRecords::chosen(QList<QJsonObject>{
        QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CPN7")},
                    {QStringLiteral("chose"), QStringLiteral("1")},
                    {QStringLiteral("NO"), QStringLiteral("4")}},
        QJsonObject{{QStringLiteral("CouponId"), 8}, {QStringLiteral("chose"), false}},
        QJsonObject()});
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).couponId, QStringLiteral("CPN7"));
    QVERIFY(list.at(0).chosen);
    QCOMPARE(list.at(0).no, 4);
    QCOMPARE(list.at(1).couponId, QStringLiteral("8"));
    QVERIFY(!list.at(1).chosen);
    QCOMPARE(list.at(2).activityId, QString());
    QCOMPARE(list.at(2).fromWay, 0);
    QVERIFY(!list.at(2).chosen);
}

QTEST_APPLESS_MAIN(TstChosenCoupon)
#include "tst_chosencoupon.moc"
