/*
 * Checks the text of each payment and coupon request and the structs read back from answers, with
 * no service involved: requests are built from fixed arguments and answers are parsed from JSON
 * literals. The pay key and the login that go into some requests come from the shared Session,
 * which init() fills and cleanup() empties around each run. Qt Test calls a _data function before
 * init(), so whatever is built in a table is built without those values. The comparisons are on
 * whole texts or single fields, so a renamed, added or dropped request key fails.
 */
#include "Session.h"
#include "api/couponrecords.h"
#include "api/onlinepayrecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Test columns go through Qt's meta-type system; this lets addColumn and QFETCH carry a Request by
// value. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(OnlinePay::Request)

// The payment and coupon services' requests as the layer writes them, key for key, and
// their answers as it reads them, however loosely the service wrote them.
class TstPaymentRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void payBodies_data();
    void payBodies();
    void payReplies_data();
    void payReplies();
    void couponRequests();
    void couponLookups_data();
    void couponLookups();
    void couponMatch();
};

namespace {

// QJsonObject keeps its keys sorted, capitals before small letters, so the expected texts must
// list them in that order ("TranName" before "dynamic_id") whatever order the code under test
// inserts them in.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A text that is not valid JSON gives an empty object and no error, so a typing slip in a row
// shows up as empty or false fields in the comparison.
QJsonObject parsed(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// Runs before every row, not once per table. K1 is the "key" of each pay body; M7, S3 and U12 come
// back in the coupon print request.
void TstPaymentRecords::init()
{
    Session::current().payKey = QStringLiteral("K1");
    UserLoginInfo &login = Session::current().login();
    login.ContactId = QStringLiteral("M7");
    login.SOBId = QStringLiteral("S3");
    login.UserId = QStringLiteral("U12");
}

// The Session outlives a single test, so its values are cleared lest one test lean on what another
// left behind.
void TstPaymentRecords::cleanup()
{
    Session::current().payKey.clear();
    Session::current().login().clear();
}

void TstPaymentRecords::payBodies_data()
{
    QTest::addColumn<OnlinePay::Request>("request");
    QTest::addColumn<QString>("body");
    // TranName joins the channel and the operation, "alipay" and "Qrcode". Money goes out in yuan
    // as a JSON number, so 1280 fen is 12.8 with no trailing zero.
    QTest::newRow("QR order, Alipay")
        << OnlinePay::qrCodeRequest(OnlinePay::Alipay, Money::fromFen(1280), QStringLiteral("T1"))
        << QStringLiteral(R"({"TillOrderId":"T1","TranName":"alipayQrcode","key":"K1",)"
                          R"("money":12.8})");
    // The smallest sum, 1 fen, must come out as 0.01. The scanned code stays text: its 18 digits
    // are more than a double can hold exactly.
    QTest::newRow("pay code, WeChat Pay")
        << OnlinePay::payCodeRequest(OnlinePay::WeChatPay, Money::fromFen(1),
                                     QStringLiteral("134567890123456789"), QStringLiteral("T2"))
        << QStringLiteral(R"({"TillOrderId":"T2","TranName":"wxpayBarcode",)"
                          R"("dynamic_id":"134567890123456789","key":"K1","money":0.01})");
    // 100000099 fen is 1000000.99 yuan; writing the number with only six significant digits would
    // lose the 99 fen.
    QTest::newRow("a million, to the fen")
        << OnlinePay::qrCodeRequest(OnlinePay::WeChatPay, Money::fromFen(100000099),
                                    QStringLiteral("T3"))
        << QStringLiteral(R"({"TillOrderId":"T3","TranName":"wxpayQrcode","key":"K1",)"
                          R"("money":1000000.99})");
    // Query and cancel carry neither money nor TillOrderId; the order is named by orderid alone.
    QTest::newRow("query")
        << OnlinePay::orderRequest(OnlinePay::WeChatPay, OnlinePay::Operation::GetOrderDetails,
                                   QStringLiteral("W9"))
        << QStringLiteral(R"({"TranName":"wxpayGetOrderDetails","key":"K1","orderid":"W9"})");
    QTest::newRow("cancel") << OnlinePay::orderRequest(OnlinePay::Alipay,
                                                       OnlinePay::Operation::Cancel,
                                                       QStringLiteral("A7"))
                            << QStringLiteral(
                                   R"({"TranName":"alipayCancel","key":"K1","orderid":"A7"})");
}

// The rows were made before init() set the pay key, so "K1" can only appear if body() reads the
// Session when it is called, not when the request is built.
void TstPaymentRecords::payBodies()
{
    QFETCH(OnlinePay::Request, request);
    QFETCH(QString, body);
    QCOMPARE(compact(OnlinePay::body(request)), body);
}

void TstPaymentRecords::payReplies_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<QString>("orderId");
    QTest::addColumn<QString>("payStatus");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QString>("message");
    QTest::newRow("paid, status a number")
        << R"({"IsSuccess":true,"Message":"","state":true,"TranName":"alipayGetOrderDetails",)"
           R"("Data":{"orderid":"A1","paystatus":1}})"
        << true << true << "A1"
        << "1" << true << false << "";
    // Only a JSON true counts as success. paid() still holds here, because it follows paystatus
    // and not IsSuccess.
    QTest::newRow("a success given as text is none")
        << R"({"IsSuccess":"true","Message":"x","state":true,"Data":{"paystatus":"1"}})" << false
        << true << ""
        << "1" << true << false << "x";
    // A false "state" means the service was not reached; the message is kept all the same so there
    // is something to show.
    QTest::newRow("no answer")
        << R"({"IsSuccess":false,"Message":"连接超时","state":false,"TranName":"wxpayQrcode"})"
        << false << false << ""
        << "" << false << false << "连接超时";
    QTest::newRow("cancel gave the money back")
        << R"({"IsSuccess":true,"state":true,"Data":{"orderid":"W2","is_refund":"2"}})" << true
        << true << "W2"
        << "" << false << true << "";
    QTest::newRow("cancel stopped the order, as a number")
        << R"({"IsSuccess":true,"state":true,"Data":{"is_refund":1}})" << true << true << ""
        << "" << false << true << "";
    // cancelReturnedMoney() needs IsSuccess as well as is_refund: the same "1" that counts in a
    // successful answer counts for nothing here.
    QTest::newRow("cancel refused although it names a refund")
        << R"({"IsSuccess":false,"state":true,"Data":{"is_refund":"1"}})" << false << true << ""
        << "" << false << false << "";
    QTest::newRow("cancel that stopped nothing")
        << R"({"IsSuccess":true,"state":true,"Data":{"is_refund":"0","paystatus":"2"}})" << true
        << true << ""
        << "2" << false << false << "";
    // Unlike paystatus, where the number 1 is read as "1", a number in Message is not turned into
    // text.
    QTest::newRow("a message that is not text reads empty")
        << R"({"IsSuccess":false,"Message":5,"state":true})" << false << true << ""
        << "" << false << false << "";
}

void TstPaymentRecords::payReplies()
{
    QFETCH(QString, answer);
    QFETCH(bool, succeeded);
    QFETCH(bool, reached);
    QFETCH(QString, orderId);
    QFETCH(QString, payStatus);
    QFETCH(bool, paid);
    QFETCH(bool, returned);
    QFETCH(QString, message);
    const OnlinePay::Reply r = OnlinePay::reply(parsed(answer.toUtf8().constData()));
    QCOMPARE(r.succeeded, succeeded);
    QCOMPARE(r.reachedService, reached);
    QCOMPARE(r.orderId, orderId);
    QCOMPARE(r.payStatus, payStatus);
    QCOMPARE(r.paid(), paid);
    QCOMPARE(r.cancelReturnedMoney(), returned);
    QCOMPARE(r.message, message);
}

void TstPaymentRecords::couponRequests()
{
    QCOMPARE(compact(CouponRecords::queryRequest(QStringLiteral("10000000003"))),
             QStringLiteral(R"({"CouponNo":"10000000003"})"));
    // The ids become one object each under ActivityIdList, in the order given.
    QCOMPARE(compact(CouponRecords::mateRequest(QStringLiteral("C1"),
                                                {QStringLiteral("HD1"), QStringLiteral("HD2")})),
             QStringLiteral(R"({"ActivityIdList":[{"ActivityId":"HD1"},{"ActivityId":"HD2"}],)"
                            R"("ClientId":"C1"})"));
    // No member is written as an empty ClientId, not left out. The other three ids come from the
    // login that init() set, and 4550 fen is 45.5.
    QCOMPARE(compact(CouponRecords::printRequest(QString(), Money::fromFen(4550))),
             QStringLiteral(R"({"ClientId":"","ContactId":"M7","SOBId":"S3","SaleAmt":45.5,)"
                            R"("UserId":"U12"})"));
}

void TstPaymentRecords::couponLookups_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("judged");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    // A fragment without its outer braces: the rows splice it into Data after CouponState and
    // close both objects with "}}".
    const QString coupon = QStringLiteral(
        R"("ActivityId":"HD0306","CouponCode":"10000000010","Id":"CP0010",)"
        R"("ActivityName":"每日坚果凭券八折","EndDate":"2099-12-31 23:59:59","ActivityType":3)");
    QTest::newRow("usable") << R"({"IsSuccess":true,"Data":{"CouponState":0,)" + coupon + "}}"
                            << true << 0 << "";
    QTest::newRow("used, the state as text")
        << R"({"IsSuccess":true,"Data":{"CouponState":" 3 ",)" + coupon + "}}" << true << 3 << "";
    // A state of 2.5 is not cut to 2; the coupon counts as not judged. State 0 then means nothing,
    // as it is also the state of a usable coupon, so judged has to be looked at first.
    QTest::newRow("a state that is no whole number")
        << R"({"IsSuccess":true,"Data":{"CouponState":2.5}})" << false << 0 << "";
    QTest::newRow("no state") << R"({"IsSuccess":true,"Message":"ok","Data":{}})" << false << 0
                              << "ok";
    // A failed answer is not judged even though its Data holds a CouponState of 0.
    QTest::newRow("refused") << R"({"IsSuccess":false,"Message":"查无此活动券",)"
                                R"("Data":{"CouponState":0}})"
                             << false << 0 << "查无此活动券";
}

void TstPaymentRecords::couponLookups()
{
    QFETCH(QString, answer);
    QFETCH(bool, judged);
    QFETCH(int, state);
    QFETCH(QString, message);
    const CouponRecords::Lookup l = CouponRecords::lookup(parsed(answer.toUtf8().constData()));
    QCOMPARE(l.judged, judged);
    QCOMPARE(l.state, state);
    QCOMPARE(l.message, message);
    if (!judged) {
        QCOMPARE(l.coupon.couponCode, QString());
        return;
    }
    // The judged rows all carry the same coupon fragment, so fixed values serve for each; its
    // numeric ActivityType 3 is read as text.
    QCOMPARE(l.coupon.activityId, QStringLiteral("HD0306"));
    QCOMPARE(l.coupon.couponCode, QStringLiteral("10000000010"));
    QCOMPARE(l.coupon.couponId, QStringLiteral("CP0010"));
    QCOMPARE(l.coupon.activityName, QStringLiteral("每日坚果凭券八折"));
    QCOMPARE(l.coupon.endDate, QStringLiteral("2099-12-31 23:59:59"));
    QCOMPARE(l.coupon.activityType, QStringLiteral("3"));
}

void TstPaymentRecords::couponMatch()
{
    // A failed answer still gives its coupons. Of the four entries two are dropped, the one that
    // is not an object and the one with an empty CouponCode; the numeric code and Id of the last
    // become plain digits.
    const CouponRecords::Match m = CouponRecords::match(
        parsed(R"({"IsSuccess":false,"Message":"  部分活动已结束 ","Data":{"CouponList":[)"
               R"({"CouponCode":"10000000012","Id":"CP12","ActivityId":"HD1","ActivityName":"甲",)"
               R"("EndDate":"2099-01-31"},)"
               R"("not a coupon",)"
               R"({"CouponCode":"","Id":"CP13","ActivityId":"HD1"},)"
               R"({"CouponCode":10000000011,"Id":11,"ActivityId":"HD2"}]}})"));
    QVERIFY(!m.succeeded);
    QCOMPARE(m.message, QStringLiteral("部分活动已结束"));
    // QCOMPARE leaves the function on a mismatch, so the at() calls below never run past the end
    // of a short list.
    QCOMPARE(m.coupons.size(), 2);
    QCOMPARE(m.coupons.at(0).couponCode, QStringLiteral("10000000012"));
    QCOMPARE(m.coupons.at(0).couponId, QStringLiteral("CP12"));
    QCOMPARE(m.coupons.at(0).activityId, QStringLiteral("HD1"));
    QCOMPARE(m.coupons.at(0).activityName, QStringLiteral("甲"));
    QCOMPARE(m.coupons.at(0).endDate, QStringLiteral("2099-01-31"));
    QCOMPARE(m.coupons.at(1).couponCode, QStringLiteral("10000000011"));
    QCOMPARE(m.coupons.at(1).couponId, QStringLiteral("11"));
    QCOMPARE(m.coupons.at(1).activityId, QStringLiteral("HD2"));
    // Nothing of the member or the choice: the dialog says how it came and for whom.
    QCOMPARE(m.coupons.at(1).fromWay, 0);
    QCOMPARE(m.coupons.at(1).clientId, QString());
    QVERIFY(!m.coupons.at(1).chosen);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included at the
// end.
QTEST_MAIN(TstPaymentRecords)
#include "tst_paymentrecords.moc"
