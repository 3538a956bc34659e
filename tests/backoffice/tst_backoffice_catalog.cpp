// The back office's products, members, goods notices, online payment and coupons,
// asked over real HTTP the way the till asks them.

#include "backoffice.h"
#include "backofficepost.h"

#include "solartolunar.h"

#include <QDate>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

using backoffice::BackOffice;

namespace {

// Sent with the requests that go through call() and data(). The payment requests and the raw
// malformed bodies leave these two fields out, and paySteering() reads the shop's ContactId from
// the store instead of relying on this constant.
const QString kContact = QStringLiteral("10000");
const QString kSob = QStringLiteral("20000");

// Takes the body by value, so the caller's object is left as it was. insert() replaces an existing
// value, which means a test that goes through call() cannot send a ContactId or SOBId of its own:
// whatever it puts there is overwritten here. A test that needs other values has to use post()
// directly.
QJsonObject session(QJsonObject body)
{
    body.insert(QStringLiteral("ContactId"), kContact);
    body.insert(QStringLiteral("SOBId"), kSob);
    return body;
}

using backofficetest::ids;

} // namespace

// Runs one real back office for the whole suite and puts two kinds of request to it: actions
// posted as JSON, and pictures fetched with a plain GET. initTestCase() starts the server and
// keeps the login's cookie, and init() resets the store before each test. The helpers build on
// each other: call() adds the session fields and returns the whole reply, data() unwraps its Data,
// and products(), members() and member() read lists out of that. Tests that need a state no action
// can produce change the store through m_bo.withStore().
class TstBackofficeCatalog : public QObject
{
    Q_OBJECT

public:
    // One blocking POST (backofficepost.h); the reply body parsed as an object.
    QJsonObject post(const QString &action, const QByteArray &body)
    {
        // The body goes out byte for byte, which is what lets malformedRequestsAreRefused() send
        // text that is not JSON. An answer other than 200 comes back as an empty object, whose
        // IsSuccess is undefined and equals neither true nor false. A test that expects IsSuccess
        // to be false therefore also demands that the refusal arrive as a 200 with a JSON body.
        return backofficetest::post(m_bo.port(), m_cookie, action, body);
    }

    // The body of one GET of `path` ("/pay/..."); empty unless it answered 200.
    QByteArray get(const QString &path)
    {
        // Unlike post(), this request carries no Cookie line, so what it fetches has to be served
        // without a session. That is how the tests read the payment pictures.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_bo.port());
        // No connection within five seconds gives the same empty array as an answer other than
        // 200.
        if (!socket.waitForConnected(5000))
            return QByteArray();
        // Connection: close asks the server to hang up after its answer, and that is what ends the
        // read loop below. On a connection kept open the loop would sit out its ten-second wait
        // after the last byte.
        socket.write("GET " + path.toUtf8() +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray reply;
        // Ends when the peer has closed or when ten seconds pass without new data. A picture may
        // arrive in several pieces, so one read is not enough.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
            reply += socket.readAll();
        // Bytes that arrived together with the close can still be in the socket's buffer when the
        // loop sees the changed state. Without this last read the end of the body could be lost.
        reply += socket.readAll();
        // indexOf() finds the first blank line, which is the end of the headers, even if the same
        // four bytes occur again inside a binary body. The body starts four bytes further on. With
        // no blank line at all split is -1, and the check below returns an empty array instead of
        // cutting at position 3.
        const int split = reply.indexOf("\r\n\r\n");
        return reply.startsWith("HTTP/1.1 200") && split >= 0 ? reply.mid(split + 4) : QByteArray();
    }

    // The shop's payment key, which every payment request must carry.
    QString payKey()
    {
        QString key;
        // The lambda writes into a local by reference, so the return below counts on withStore()
        // having run it before coming back. The key is read from the store at each request, so it
        // stays right after init() has reset the store.
        m_bo.withStore([&key](backoffice::Store &s) {
            key = backoffice::text(s.object(QStringLiteral("shop")), QStringLiteral("PayKey"));
        });
        return key;
    }

    // An online-payment request with the shop's key.
    QJsonObject pay(const QString &tran, QJsonObject body)
    {
        // A key already in the body is left alone. paymentRefusals() needs this: its rows with the
        // key "k" and the number 7 must reach the back office unchanged, while a row without a key
        // gets the shop's own and is refused for its other fault.
        if (!body.contains(QStringLiteral("key")))
            body.insert(QStringLiteral("key"), payKey());
        // Goes through post(), not call(), so ContactId and SOBId are not sent. The transaction
        // name is part of the action, and TranName is left to the caller. Requests that omit it
        // still expect it in the reply, so the back office has to take it from the path.
        return post(QStringLiteral("OnlinePay/") + tran,
                    QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // Each call is a real order query and has an effect: a QR order turns paid at its third query,
    // so one more call in a test shifts the result. In these tests "0" stands for waiting, "1" for
    // paid and "2" for failed. A reply without a paystatus gives an empty string.
    QString payStatus(const QString &tran, const QString &orderId)
    {
        return pay(tran, {{QStringLiteral("orderid"), orderId}})
            .value(QStringLiteral("Data"))
            .toObject()
            .value(QStringLiteral("paystatus"))
            .toString();
    }

    // Returns the reply with IsSuccess and Message still in it. Tests that expect a refusal use
    // this one, because data() would drop both fields and print a warning for an outcome that is
    // wanted.
    QJsonObject call(const QString &action, const QJsonObject &body = QJsonObject())
    {
        return post(action, QJsonDocument(session(body)).toJson(QJsonDocument::Compact));
    }

    // Returns just the Data part, for tests that expect success. A refusal is printed with its
    // Message but does not fail the test here: the QCOMPARE and QVERIFY macros return from the
    // function they stand in, so they belong in the void test slots. The caller's own comparisons
    // then fail on the missing fields, with the warning above them in the log.
    QJsonObject data(const QString &action, const QJsonObject &body = QJsonObject())
    {
        const QJsonObject r = call(action, body);
        // Compares the JSON values, not a converted bool, so the text "true" or the number 1
        // counts as a refusal. toBool() would hide a missing field by turning it into false.
        if (r.value(QStringLiteral("IsSuccess")) != QJsonValue(true))
            qWarning("%s refused: %s", qPrintable(action),
                     qPrintable(r.value(QStringLiteral("Message")).toString()));
        return r.value(QStringLiteral("Data")).toObject();
    }

    // The key goes out as both BarCode and SearchKey, so one helper serves scans, name parts and
    // prefixes. It asks for the first page of 30 rows, which caps the result: a search with more
    // hits would be cut off here without notice. An empty clientId asks as a guest.
    QJsonArray products(const QString &key, const QString &clientId = QString())
    {
        return data(QStringLiteral("Product/QueryProductByBarCode"),
                    {{QStringLiteral("BarCode"), key},
                     {QStringLiteral("SearchKey"), key},
                     {QStringLiteral("ClientId"), clientId},
                     {QStringLiteral("Type"), QStringLiteral("1")},
                     {QStringLiteral("PageSize"), 30},
                     {QStringLiteral("NowPage"), 1}})
            .value(QStringLiteral("ProductList"))
            .toArray();
    }

    // Two ways to search in one request: key is matched against card, phone and name, while
    // clientId names one member. memberQuery() uses the first with an empty clientId, and member()
    // uses the second with an empty key.
    QJsonArray members(const QString &key, const QString &clientId = QString())
    {
        return data(QStringLiteral("ClientInfo/QueryClientInfo"),
                    {{QStringLiteral("ClientKey"), key},
                     {QStringLiteral("ClientId"), clientId},
                     {QStringLiteral("APPid"), QStringLiteral("1")}})
            .value(QStringLiteral("ClientInfoList"))
            .toArray();
    }

    // An unknown id gives an empty object, not a crash: QJsonArray::first() on an empty array
    // yields an undefined value, and toObject() turns that into an empty object. The caller's
    // comparisons then fail on the missing fields. It reads the member anew at each call, so tests
    // use it to see the state before and after a change.
    QJsonObject member(const QString &clientId)
    {
        return members(QString(), clientId).first().toObject();
    }

private slots:
    // The order matters: the port is known once start() has succeeded, the login needs the port,
    // and the other requests need the cookie made from the login's Token. If a check fails here,
    // Qt Test runs none of the test functions, so they never run against a server that is not up
    // or without a session.
    void initTestCase()
    {
        QVERIFY(m_bo.start(0));
        // Every action but the login needs the session the login hands out.
        const QJsonObject in = backofficetest::demoLogin(m_bo.port());
        // A refused login comes back as an empty object, so its Token reads as an empty string.
        // Stopping here gives one clear failure in place of one for each test that follows.
        QVERIFY(!in.value(QStringLiteral("Token")).toString().isEmpty());
        m_cookie = backofficetest::cookieOf(in);
    }
    // Qt Test calls this before each test function and again before each data row, so rows may
    // change the store freely. Two top-up rows both start from member C0003 owing 50, although the
    // first of them already pays 30 of it. The login is not repeated, so the cookie from
    // initTestCase() has to stay valid across the reset.
    void init()
    {
        m_bo.clearOverrides();
        m_bo.withStore([](backoffice::Store &s) { s.reset(); });
    }
    void cleanupTestCase() { m_bo.stop(); }

    // Each row gives a search text, the product ids expected in order, and the unit name that
    // every hit must carry. Rows with several hits therefore need products sold in the same unit.
    // In the rows without hits the unit name is not looked at.
    void barcodeLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("productIds");
        QTest::addColumn<QString>("unitName");

        QTest::newRow("full barcode")
            << QStringLiteral("6921168509256") << QStringList{QStringLiteral("P0001")}
            << QStringLiteral("瓶");
        // The same product as the row above, found by the barcode of its second unit. The answer
        // has to name the unit that was scanned, the box, and not the product's main unit.
        QTest::newRow("second unit barcode")
            << QStringLiteral("6921168509263") << QStringList{QStringLiteral("P0001")}
            << QStringLiteral("箱");
        // The blanks are part of the key that is sent, so removing them is up to the back office:
        // products() passes the text on as it is.
        QTest::newRow("blanks around a scan")
            << QStringLiteral(" 6901939621271 ") << QStringList{QStringLiteral("P0002")}
            << QStringLiteral("罐");
        QTest::newRow("scale product code")
            << QStringLiteral("10003") << QStringList{QStringLiteral("P0024")}
            << QStringLiteral("kg");
        // The label's digits contain 10003, the code of P0024 in the row above, yet the expected
        // hit is P0026. The back office matches the whole text as it stands and does not take a
        // label apart to find a product code in it.
        QTest::newRow("scale label text")
            << QStringLiteral("2010003012805") << QStringList{QStringLiteral("P0026")}
            << QStringLiteral("盒");
        QTest::newRow("name part") << QStringLiteral("可乐")
                                   << QStringList{QStringLiteral("P0002"), QStringLiteral("P0003")}
                                   << QStringLiteral("罐");
        QTest::newRow("barcode prefix")
            << QStringLiteral("6902538")
            << QStringList{QStringLiteral("P0019"), QStringLiteral("P0020"),
                           QStringLiteral("P0021")}
            << QStringLiteral("瓶");
        QTest::newRow("miss") << QStringLiteral("6999999999999") << QStringList{}
                              << QStringLiteral("");
        QTest::newRow("disabled product")
            << QStringLiteral("6950760005507") << QStringList{} << QStringLiteral("");
        // Searched by its full name, this product still must not be found. Together with the
        // disabled product it explains why the empty search lists 30 of the 34 seeded products.
        QTest::newRow("no-code product is never found")
            << QStringLiteral("无码商品") << QStringList{} << QStringLiteral("");
    }
    void barcodeLookup()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, productIds);
        QFETCH(QString, unitName);
        const QJsonArray found = products(key);
        // Compares the whole list, so it checks the number of hits and their order as well as the
        // ids. A back office that returned the right products in another order would fail the rows
        // with two and three hits.
        QCOMPARE(ids(found, QStringLiteral("ProductId")), productIds);
        for (const QJsonValue &v : found) {
            const QJsonObject p = v.toObject();
            QCOMPARE(p.value(QStringLiteral("UnitName")).toString(), unitName);
            QVERIFY(p.value(QStringLiteral("ProductSalePrice")).isDouble());
            QVERIFY(p.value(QStringLiteral("CurStoreCount")).isDouble());
            QVERIFY(p.value(QStringLiteral("DiscountObj")).isObject());
        }
    }

    // Follows the box of 24 whose single bottle sells at 2.0 in unitFlags_data(). The box is
    // expected at 45.0, not at 24 x 2.0 = 48.0, so its price has to come from the unit's own
    // record and not from the ratio.
    void secondUnitCarriesItsRatioAndPrice()
    {
        const QJsonObject box = products(QStringLiteral("6921168509263")).first().toObject();
        QCOMPARE(box.value(QStringLiteral("UnitRatio")).toDouble(), 24.0);
        QCOMPARE(box.value(QStringLiteral("ProductSalePrice")).toDouble(), 45.0);
        QCOMPARE(box.value(QStringLiteral("MainUnitName")).toString(), QStringLiteral("瓶"));
        QCOMPARE(box.value(QStringLiteral("CurStoreCount")).toDouble(), 200.0);
        // A product whose record names no main unit. MainUnitName is filled for the box above,
        // where the scanned unit is not the main one, and is expected empty here.
        const QJsonObject single = products(QStringLiteral("6903160001013")).first().toObject();
        QCOMPARE(single.value(QStringLiteral("MainUnitName")).toString(), QString());
        QCOMPARE(single.value(QStringLiteral("CurStoreCount")).toDouble(), 0.0);
    }

    void emptySearchListsEverySellableProductPageByPage()
    {
        // products() asks for 30 rows, which is exactly the number of sellable products, so the
        // full list fits on one page. A further seeded product would not change this count,
        // because the page would cut it off; productBrowser() checks the total through CountObj.
        const QJsonArray firstPage = products(QString());
        QCOMPARE(firstPage.size(), 30); // 34 seeded, less the three disabled and the no-code one
        // Pages count from 1: page 3 with 10 rows a page holds rows 21 to 30 and is full. Counting
        // from 0 it would ask for rows 31 to 40 and come back empty. The request also leaves out
        // SearchKey, ClientId and Type, which products() sends, so the query has to work without
        // them.
        const QJsonArray second = data(QStringLiteral("Product/QueryProductByBarCode"),
                                       {{QStringLiteral("BarCode"), QString()},
                                        {QStringLiteral("PageSize"), 10},
                                        {QStringLiteral("NowPage"), 3}})
                                      .value(QStringLiteral("ProductList"))
                                      .toArray();
        QCOMPARE(second.size(), 10);
    }

    // A row lists just the DiscountObj fields that matter for its case; promotionKeys() checks
    // those and ignores the values of the others. The row names start with the kind of promotion
    // stored for the product, which is not always the Type expected in the answer: some kinds are
    // changed for a guest or for a member.
    void promotionKeys_data()
    {
        QTest::addColumn<QString>("barCode");
        QTest::addColumn<QJsonObject>("expected");
        QTest::addColumn<QString>("clientId"); // the bound member, empty for a guest

        // Builds the expected object from short pairs. The values keep their JSON type, so "0" is
        // text while false is a boolean, and the later comparison is strict about the difference:
        // an answer with the number 0 would not match "0".
        const auto o = [](std::initializer_list<QPair<QString, QJsonValue>> l) {
            QJsonObject r;
            for (const auto &p : l)
                r.insert(p.first, p.second);
            return r;
        };
        // The neutral answer: Type "0" with a rate of "100". The rate is thus the share of the
        // price still to be paid, not the share taken off, and 80 in a row below means the line
        // costs 80 % of its price.
        QTest::newRow("0 none") << QStringLiteral("6901939621288")
                                << o({{"Type", "0"}, {"DiscountRate", "100"}, {"ActivityId", ""}})
                                << QString();
        QTest::newRow("1 special price")
            << QStringLiteral("6901939621271") << o({{"Type", "1"}, {"ProductPrice", "2.50"}})
            << QString();
        QTest::newRow("2 no effect")
            << QStringLiteral("6923020233019") << o({{"Type", "2"}}) << QString();
        QTest::newRow("3 limited-time discount") << QStringLiteral("6970902010336")
                                                 << o({{"Type", "3"},
                                                       {"DiscountRate", "80"},
                                                       {"ActivityId", "HD0301"},
                                                       {"ActivityIsEffect", "1"},
                                                       {"isBindCoupon", false}})
                                                 << QString();
        // An activity that waits for a coupon is reported but not yet in effect: ActivityIsEffect
        // is "0" and isBindCoupon is true. This is the row that exercises the coupon check in
        // promotionKeys(), where CouponId on the product must then equal HD0302.
        QTest::newRow("3 waiting for a coupon") << QStringLiteral("6902000011168")
                                                << o({{"Type", "3"},
                                                      {"DiscountRate", "70"},
                                                      {"ActivityId", "HD0302"},
                                                      {"ActivityIsEffect", "0"},
                                                      {"isBindCoupon", true}})
                                                << QString();
        // This row and the next belong to one activity, HD0401, and are told apart by ProductType:
        // "1" for the item to buy, "2" for the gift.
        QTest::newRow("4 gift purchase item") << QStringLiteral("6923452000098")
                                              << o({{"Type", "4"},
                                                    {"ActivityId", "HD0401"},
                                                    {"ProductType", "1"},
                                                    {"ActivityIsEffect", "1"}})
                                              << QString();
        QTest::newRow("4 gift item")
            << QStringLiteral("6901817000426")
            << o({{"Type", "4"}, {"ActivityId", "HD0401"}, {"ProductType", "2"}}) << QString();
        // A member price does not change the kind of the line: Type stays "4", and the price
        // travels beside it in ClientPrice with isHaveClientPrice set to "1".
        QTest::newRow("4 with member price")
            << QStringLiteral("6902044000012")
            << o({{"Type", "4"}, {"isHaveClientPrice", "1"}, {"ClientPrice", "2.80"}}) << QString();
        // The three rows of kind 5 cover its two switches. IsDouble is "0" here and "1" in the
        // repeating row, and DisType is "1" here and "2" for the whole bill. The amounts are
        // passed on as text with two decimals; nothing is calculated from them in this suite.
        QTest::newRow("5 per activity, single") << QStringLiteral("6901273020013")
                                                << o({{"Type", "5"},
                                                      {"DisType", "1"},
                                                      {"FullAmt", "30.00"},
                                                      {"DisAmt", "5.00"},
                                                      {"IsDouble", "0"},
                                                      {"ActivityId", "HD0501"}})
                                                << QString();
        QTest::newRow("5 per activity, repeating")
            << QStringLiteral("6901759111006")
            << o({{"Type", "5"}, {"FullAmt", "50.00"}, {"DisAmt", "10.00"}, {"IsDouble", "1"}})
            << QString();
        QTest::newRow("5 whole bill")
            << QStringLiteral("6901353600036")
            << o({{"Type", "5"}, {"DisType", "2"}, {"FullAmt", "100.00"}, {"DisAmt", "10.00"}})
            << QString();
        // Kind 6 gives the member price in both ProductPrice and ClientPrice, even to a guest. The
        // later row with member C0002 expects the same Type and ProductPrice, so binding a member
        // does not alter this answer.
        QTest::newRow("6 member price") << QStringLiteral("6902888005006")
                                        << o({{"Type", "6"},
                                              {"ProductPrice", "35.00"},
                                              {"ClientPrice", "35.00"},
                                              {"isHaveClientPrice", "1"}})
                                        << QString();
        // A discount reserved for members must not reach a guest, so the stored kind 7 is answered
        // as "0" with a rate of "100", the same as a product with no promotion.
        QTest::newRow("7 member discount, guest")
            << QStringLiteral("6902018070409") << o({{"Type", "0"}, {"DiscountRate", "100"}})
            << QString();
        // For a member of the shop the discount is the member's own rate (8001: 95 %),
        // the rate the till gives the line when the member is bound after the scan.
        QTest::newRow("7 member discount, member")
            << QStringLiteral("6902018070409") << o({{"Type", "7"}, {"DiscountRate", "95"}})
            << QStringLiteral("C0001");
        // With an id the shop does not hold there is no member's rate to use. The answer is still
        // a member discount, but at 90, neither the 95 of the row above nor the guest's 100.
        QTest::newRow("7 member discount, a member the shop does not know")
            << QStringLiteral("6902018070409") << o({{"Type", "7"}, {"DiscountRate", "90"}})
            << QStringLiteral("M-UNKNOWN");
        // The product has no promotion of its own, as the first row shows, yet for this member it
        // is answered as Type "7" at the member's rate. A member's discount thus applies to
        // ordinary goods too and not just to products marked with kind 7.
        QTest::newRow("0 none, member 8005 at 95 %")
            << QStringLiteral("6901939621288") << o({{"Type", "7"}, {"DiscountRate", "95"}})
            << QStringLiteral("C0005");
        // The rate is text and keeps its decimal. Rounding it to a whole number on the way would
        // fail this row.
        QTest::newRow("0 none, member 8007 at 92.5 %")
            << QStringLiteral("6902538004045") << o({{"Type", "7"}, {"DiscountRate", "92.5"}})
            << QStringLiteral("C0007");
        // A member whose rate is 100 gains nothing, so the line stays Type "0" and is not turned
        // into a member discount of 100 %.
        QTest::newRow("0 none, member at 100 %")
            << QStringLiteral("6901939621288") << o({{"Type", "0"}, {"DiscountRate", "100"}})
            << QStringLiteral("C0002");
        // The same product is answered with its stored kind "9" for a guest, in the last row. For
        // a member with a rate the unknown kind gives way to the member's discount.
        QTest::newRow("unknown kind, member 8005")
            << QStringLiteral("6920000000128") << o({{"Type", "7"}, {"DiscountRate", "95"}})
            << QStringLiteral("C0005");
        // Kind 2 stays in place for a member and keeps the rate at 100. It is the counterpart to
        // the unknown kind above, which does give way to the member's rate.
        QTest::newRow("2 no effect, member 8005")
            << QStringLiteral("6923020233019") << o({{"Type", "2"}, {"DiscountRate", "100"}})
            << QStringLiteral("C0005");
        // The activity's rate wins over the member's and the two are not combined: the answer is
        // 80, not 95 and not 76, which is 80 % of 95.
        QTest::newRow("3 limited-time discount, member 8005")
            << QStringLiteral("6970902010336") << o({{"Type", "3"}, {"DiscountRate", "80"}})
            << QStringLiteral("C0005");
        // The ban on discounts goes before the member's rate, so member 8005 pays the full price
        // here although ordinary goods are answered at 95.
        QTest::newRow("not discountable, member 8005")
            << QStringLiteral("6920273129014") << o({{"Type", "0"}, {"DiscountRate", "100"}})
            << QStringLiteral("C0005");
        QTest::newRow("6 member price, member")
            << QStringLiteral("6902888005006") << o({{"Type", "6"}, {"ProductPrice", "35.00"}})
            << QStringLiteral("C0002");
        QTest::newRow("not discountable")
            << QStringLiteral("6920273129014") << o({{"Type", "0"}, {"IsAllowDiscount", false}})
            << QString();
        QTest::newRow("unknown kind passes through")
            << QStringLiteral("6920000000128") << o({{"Type", "9"}}) << QString();
    }
    // Checks a promotion answer at two levels: the fields the row names, and then the shape that
    // holds for every kind, meaning the number of keys, their types, and the coupon and gift data
    // kept beside DiscountObj on the product.
    void promotionKeys()
    {
        QFETCH(QString, barCode);
        QFETCH(QJsonObject, expected);
        QFETCH(QString, clientId);
        const QJsonArray found = products(barCode, clientId);
        // Comes before first(), so that a search with no hit or several hits fails with the count
        // and not with a confusing difference in the fields below.
        QCOMPARE(found.size(), 1);
        const QJsonObject p = found.first().toObject();
        const QJsonObject d = p.value(QStringLiteral("DiscountObj")).toObject();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(d.value(it.key()), it.value());
        // Numbers travel as text, the two flags as booleans: the till converts them so.
        QCOMPARE(d.size(), 14);
        // Goes over what was answered, not what the row expected, so a field no row mentions is
        // also checked for its type. The exact count above works with it: a field added to or
        // dropped from DiscountObj fails there, and the number has to be changed on purpose.
        for (auto it = d.begin(); it != d.end(); ++it) {
            const bool flag = it.key() == QLatin1String("IsAllowDiscount") ||
                              it.key() == QLatin1String("isBindCoupon");
            QVERIFY2(flag ? it.value().isBool() : it.value().isString(), qPrintable(it.key()));
        }
        // The line builder takes the coupon and the gift groups from the record itself.
        const bool bound = d.value(QStringLiteral("isBindCoupon")).toBool();
        // For the product waiting for a coupon this demands CouponId "HD0302", the id of its
        // activity. For a product without a bound coupon the field has to be empty, even when an
        // ActivityId is set, as with HD0301.
        QCOMPARE(p.value(QStringLiteral("CouponId")).toString(),
                 bound ? d.value(QStringLiteral("ActivityId")).toString() : QString());
        const QString group = p.value(QStringLiteral("ActivityGroup")).toString();
        // States both directions at once: a line of kind 4 must bring its gift groups, and a line
        // of another kind must not.
        QCOMPARE(group.isEmpty(), d.value(QStringLiteral("Type")).toString() != QLatin1String("4"));
        // ActivityGroup is JSON packed into a string, so it has to be parsed a second time. Inside
        // it GiftList is a real array, but ProductList is a string once more and is searched as
        // text. The barcode must be in the first gift entry for the item to buy as well as for the
        // gift, since both rows of HD0401 run through here.
        if (!group.isEmpty()) {
            const QJsonObject g = QJsonDocument::fromJson(group.toUtf8()).object();
            QVERIFY(g.value(QStringLiteral("GiftList"))
                        .toArray()
                        .first()
                        .toObject()
                        .value(QStringLiteral("ProductList"))
                        .toString()
                        .contains(barCode));
        }
    }

    // The scale road asks the discount query: it answers a member as the barcode query does.
    void discountQueryGivesTheMembersRate()
    {
        // The product and the member are those of the promotion row "0 none, member 8005 at 95 %",
        // so the two queries must give the same Type "7" and rate "95".
        const QJsonObject item{{QStringLiteral("BarCode"), QStringLiteral("6901939621288")},
                               {QStringLiteral("ProductId"), QStringLiteral("P0003")},
                               {QStringLiteral("UnitId"), QStringLiteral("U0003")}};
        // The request names the product twice: its fields stand at the top level and once more as
        // the single entry of ProductList. Copying the item first keeps the two in step.
        QJsonObject req = item;
        req.insert(QStringLiteral("ClientId"), QStringLiteral("C0005"));
        req.insert(QStringLiteral("ProductList"), QJsonArray{item});
        const QJsonObject row = data(QStringLiteral("Product/QueryProductListDiscount"), req)
                                    .value(QStringLiteral("ProductList"))
                                    .toArray()
                                    .first()
                                    .toObject();
        QCOMPARE(row.value(QStringLiteral("Type")).toString(), QStringLiteral("7"));
        QCOMPARE(row.value(QStringLiteral("DiscountRate")).toString(), QStringLiteral("95"));
    }

    // A stored price that is no number is answered as it is stored, never as 0.
    void priceThatIsNoNumberIsAnsweredAsStored_data()
    {
        // Both columns hold QJsonValue, so a row fixes the type as well as the value. The text
        // "3.5" is expected back as the number 3.5, while "abc" stays text. JSON has no number for
        // NaN, so that value can travel in no other form than text.
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QJsonValue>("answered");
        QTest::newRow("NaN") << QJsonValue(QStringLiteral("NaN"))
                             << QJsonValue(QStringLiteral("NaN"));
        QTest::newRow("abc") << QJsonValue(QStringLiteral("abc"))
                             << QJsonValue(QStringLiteral("abc"));
        QTest::newRow("a number as text") << QJsonValue(QStringLiteral("3.5")) << QJsonValue(3.5);
    }
    void priceThatIsNoNumberIsAnsweredAsStored()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QJsonValue, answered);
        // Writes the raw value straight into the store. Going through the store is what makes a
        // price of "abc" possible here, and the reset in init() removes it before the next row.
        m_bo.withStore([&](backoffice::Store &s) {
            s.setField(QStringLiteral("products"), QStringLiteral("ProductId"),
                       QStringLiteral("P0003"), QStringLiteral("ProductSalePrice"), stored);
        });
        const QJsonObject p = products(QStringLiteral("6901939621288")).first().toObject();
        QCOMPARE(p.value(QStringLiteral("ProductSalePrice")), answered);
        // The product list is a second way to the same price and spells its key in lower case,
        // "productsaleprice". Both queries have to treat a price that is no number alike, or the
        // till would show different prices depending on where the product was picked.
        const QJsonObject listed =
            data(QStringLiteral("Product/QueryProductList"),
                 {{QStringLiteral("SearchKey"), QStringLiteral("6901939621288")},
                  {QStringLiteral("NowPage"), 1},
                  {QStringLiteral("PageSize"), 10}})
                .value(QStringLiteral("ProductList"))
                .toArray()
                .first()
                .toObject();
        QCOMPARE(listed.value(QStringLiteral("productsaleprice")), answered);
    }

    // One product for each of several different kinds of answer: a weighed one, a special price,
    // an offer on the whole bill, and a member discount that a guest must not get. A row needs
    // just the barcode, because the test takes the ids from the first query's reply.
    void discountQueryAgreesWithBarcodeQuery_data()
    {
        QTest::addColumn<QString>("barCode");
        QTest::newRow("weighed, limited-time") << QStringLiteral("10004");
        QTest::newRow("special price") << QStringLiteral("6901939621271");
        QTest::newRow("whole-bill offer") << QStringLiteral("6901353600036");
        QTest::newRow("member discount, for a guest") << QStringLiteral("6902018070409");
    }
    // Asks for a product by barcode and then for its discount by the ids in that reply, both as a
    // guest. The two answers must agree, because a line can get its promotion from either of them.
    void discountQueryAgreesWithBarcodeQuery()
    {
        QFETCH(QString, barCode);
        const QJsonObject p = products(barCode).first().toObject();
        const QJsonObject item{{QStringLiteral("BarCode"), barCode},
                               {QStringLiteral("ProductId"), p.value(QStringLiteral("ProductId"))},
                               {QStringLiteral("UnitId"), p.value(QStringLiteral("UnitId"))}};
        QJsonObject req = item;
        req.insert(QStringLiteral("ClientId"), QString());
        req.insert(QStringLiteral("Type"), QStringLiteral("1"));
        req.insert(QStringLiteral("ProductList"), QJsonArray{item});
        const QJsonArray list = data(QStringLiteral("Product/QueryProductListDiscount"), req)
                                    .value(QStringLiteral("ProductList"))
                                    .toArray();
        // Guards the first() below: one product asked for must give one row.
        QCOMPARE(list.size(), 1);
        const QJsonObject fetched = list.first().toObject();
        const QJsonObject carried = p.value(QStringLiteral("DiscountObj")).toObject();
        // The comparison runs one way: each field the barcode query carried must come back with
        // the same value and type, while the discount query may add fields of its own, such as
        // those naming the product.
        for (auto it = carried.begin(); it != carried.end(); ++it)
            QCOMPARE(fetched.value(it.key()), it.value());
    }

    // The two units of P0001 share their flags but differ in barcode and price, 2.0 against 45.0,
    // so the answer must depend on UnitId and not just on ProductId. In the cigarettes row both
    // flags are off. The last row has no barcode and a price of 0.0 and must still be answered as
    // a normal record.
    void unitFlags_data()
    {
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<bool>("points");
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("barCode");
        QTest::addColumn<double>("price");

        QTest::newRow("main unit") << QStringLiteral("P0001") << QStringLiteral("U0001") << true
                                   << true << QStringLiteral("6921168509256") << 2.0;
        QTest::newRow("second unit") << QStringLiteral("P0001") << QStringLiteral("U0001B") << true
                                     << true << QStringLiteral("6921168509263") << 45.0;
        QTest::newRow("cigarettes") << QStringLiteral("P0016") << QStringLiteral("U0016") << false
                                    << false << QStringLiteral("6920273129014") << 45.0;
        QTest::newRow("no-code line")
            << QStringLiteral("P0000") << QStringLiteral("00000000-0000-0000-0000-000000000000")
            << true << true << QStringLiteral("") << 0.0;
    }
    // Three actions report overlapping facts about one unit, and the test holds them together: the
    // points flag must match between the first and the second, the discount flag between the
    // second and the third.
    void unitFlags()
    {
        QFETCH(QString, productId);
        QFETCH(QString, unitId);
        QFETCH(bool, points);
        QFETCH(bool, discount);
        QFETCH(QString, barCode);
        QFETCH(double, price);
        const QJsonObject unit{{QStringLiteral("ProductId"), productId},
                               {QStringLiteral("UnitId"), unitId}};
        // Compared as JSON values, so a missing IsSupport does not pass for false in the
        // cigarettes row, as it would through toBool().
        QCOMPARE(data(QStringLiteral("Product/QueryProductCanPointMain"), unit)
                     .value(QStringLiteral("IsSupport")),
                 QJsonValue(points));
        const QJsonObject rec =
            data(QStringLiteral("Product/QueryProductCanPointAndDiscount"), unit);
        QCOMPARE(rec.value(QStringLiteral("BarCode")).toString(), barCode);
        QCOMPARE(rec.value(QStringLiteral("ProductSalePrice")).toDouble(), price);
        QCOMPARE(rec.value(QStringLiteral("IsAllowPoints")), QJsonValue(points));
        QCOMPARE(rec.value(QStringLiteral("IsAllowDiscount")), QJsonValue(discount));
        QCOMPARE(rec.value(QStringLiteral("ProductState")), QJsonValue(1));
        QCOMPARE(data(QStringLiteral("Product/QueryProductDiscount"),
                      {{QStringLiteral("ProductId"), productId},
                       {QStringLiteral("BarCode"), barCode},
                       {QStringLiteral("ClientId"), QString()}})
                     .value(QStringLiteral("IsAllowDiscount")),
                 QJsonValue(discount));
    }

    // Walks the product browser as a user would: the class tree, the path of one class, then
    // product lists by class, by state and by page.
    void productBrowser()
    {
        const QJsonArray classes = data(QStringLiteral("Product/QueryProductClassList"))
                                       .value(QStringLiteral("List"))
                                       .toArray();
        QCOMPARE(ids(classes, QStringLiteral("ClassId")).first(), QStringLiteral("CL01"));
        // The answer is the full path from the parent class down, joined by " > ", although the
        // request names just the sub-class.
        QCOMPARE(data(QStringLiteral("Product/GetClassLocation"),
                      {{QStringLiteral("ClassId"), QStringLiteral("CL0202")}})
                     .value(QStringLiteral("LocationName"))
                     .toString(),
                 QStringLiteral("日用百货 > 纸品"));

        // Sends the page and its size under two pairs of names, Page with rp and NowPage with
        // PageSize, with equal values, so the result does not depend on which pair the back office
        // reads.
        const auto list = [this](const QString &classId, const QString &state, int page) {
            return data(QStringLiteral("Product/QueryProductList"),
                        {{QStringLiteral("SearchKey"), QString()},
                         {QStringLiteral("ClassId"), classId},
                         {QStringLiteral("Page"), page},
                         {QStringLiteral("rp"), 12},
                         {QStringLiteral("NowPage"), page},
                         {QStringLiteral("PageSize"), 12},
                         {QStringLiteral("ProductState"), state}});
        };
        // A parent category lists its sub-categories' products; "1" adds the disabled ones.
        QCOMPARE(
            ids(list(QStringLiteral("CL02"), QStringLiteral("0"), 1)
                    .value(QStringLiteral("ProductList"))
                    .toArray(),
                QStringLiteral("productid")),
            (QStringList{QStringLiteral("P0009"), QStringLiteral("P0010"), QStringLiteral("P0011"),
                         QStringLiteral("P0012"), QStringLiteral("P0028")}));
        // The same sub-class with the disabled products included. P0018 appears here with
        // productstate 0, but it is missing from the list of the parent class above, where the
        // state asked for was "0".
        const QJsonObject withDisabled = list(QStringLiteral("CL0202"), QStringLiteral("1"), 1);
        const QJsonArray rows = withDisabled.value(QStringLiteral("ProductList")).toArray();
        QCOMPARE(ids(rows, QStringLiteral("productid")),
                 (QStringList{QStringLiteral("P0011"), QStringLiteral("P0018")}));
        QCOMPARE(rows.at(1).toObject().value(QStringLiteral("productstate")), QJsonValue(0));

        // 30 products at 12 a page make pages of 12, 12 and 6, so the third holds the last 6.
        // CountObj gives the total over all pages, not the rows of this one.
        const QJsonObject all = list(QString(), QStringLiteral("0"), 3);
        QCOMPARE(all.value(QStringLiteral("CountObj")).toInt(), 30);
        QCOMPARE(all.value(QStringLiteral("ProductList")).toArray().size(), 6);
        // In this list the second unit travels on the row of the main one, in unitname1 and
        // unitratio. isAllowDiscount is a tick mark for display here, while the unit queries above
        // answer it as a boolean.
        const QJsonObject water = list(QStringLiteral("CL0101"), QStringLiteral("0"), 1)
                                      .value(QStringLiteral("ProductList"))
                                      .toArray()
                                      .first()
                                      .toObject();
        QCOMPARE(water.value(QStringLiteral("unitname1")).toString(), QStringLiteral("箱"));
        QCOMPARE(water.value(QStringLiteral("unitratio")).toDouble(), 24.0);
        QCOMPARE(water.value(QStringLiteral("isAllowDiscount")).toString(), QStringLiteral("√"));
    }

    // Covers the ways a cashier may look for a member: card, phone, part of a name, or the start
    // of a phone number. The expected ids are in order, and several hits are normal: three members
    // share one phone number, so a phone does not identify a member by itself.
    void memberQuery_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("clientIds");

        QTest::newRow("card number")
            << QStringLiteral("8001") << QStringList{QStringLiteral("C0001")};
        QTest::newRow("phone number")
            << QStringLiteral("13911112222") << QStringList{QStringLiteral("C0003")};
        QTest::newRow("letters in the card")
            << QStringLiteral("vip0006") << QStringList{QStringLiteral("C0006")};
        QTest::newRow("name part") << QStringLiteral("张")
                                   << QStringList{QStringLiteral("C0001"), QStringLiteral("C0005")};
        QTest::newRow("phone prefix")
            << QStringLiteral("13800138")
            << QStringList{QStringLiteral("C0001"), QStringLiteral("C0002"),
                           QStringLiteral("C0005")};
        QTest::newRow("shared phone number")
            << QStringLiteral("13700137000")
            << QStringList{QStringLiteral("C0004"), QStringLiteral("C0007"),
                           QStringLiteral("C0008")};
        // The search does not hide a stopped member. Refusing to do business with it is left to
        // the actions, as the top-up test with C0004 shows.
        QTest::newRow("stopped member is still found")
            << QStringLiteral("8004") << QStringList{QStringLiteral("C0004")};
        QTest::newRow("miss") << QStringLiteral("nobody") << QStringList{};
        QTest::newRow("empty key lists all")
            << QStringLiteral("") << QStringList{QStringLiteral("C0001"), QStringLiteral("C0002"),
                                                 QStringLiteral("C0003"), QStringLiteral("C0004"),
                                                 QStringLiteral("C0005"), QStringLiteral("C0006"),
                                                 QStringLiteral("C0007"), QStringLiteral("C0008")};
    }
    // An empty expected list also fixes that a miss is an empty ClientInfoList. The member rows
    // use lower-case keys such as "clientid", unlike the "ClientId" of the requests.
    void memberQuery()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, clientIds);
        QCOMPARE(ids(members(key), QStringLiteral("clientid")), clientIds);
    }

    // Reads four seeded members, each for what it stands for: a normal one, a stopped one, one in
    // debt, and one with a lunar birthday.
    void memberRecordCarriesWhatTheTillReads()
    {
        const QJsonObject zhang = member(QStringLiteral("C0001"));
        QCOMPARE(zhang.value(QStringLiteral("clientcode")).toString(), QStringLiteral("8001"));
        QCOMPARE(zhang.value(QStringLiteral("preamt")).toDouble(), 500.0);
        QCOMPARE(zhang.value(QStringLiteral("discountrate")).toDouble(), 95.0);
        QCOMPARE(zhang.value(QStringLiteral("isopenmicro")), QJsonValue(1));
        // The seeded birthday moves with the calendar, so the expected text is built from today's
        // date. Month and day carry no leading zeros: on 5 March it is "3-5", not "03-05".
        const QDate today = QDate::currentDate();
        QCOMPARE(zhang.value(QStringLiteral("clientbirth")).toString(),
                 QStringLiteral("%1-%2").arg(today.month()).arg(today.day()));
        // Fields whose name starts with an underscore must not leave the back office. Checking the
        // names and not a fixed list also catches such a field added later.
        for (const QString &own : zhang.keys())
            QVERIFY2(!own.startsWith(QLatin1Char('_')), qPrintable(own));

        const QJsonObject stopped = member(QStringLiteral("C0004"));
        QCOMPARE(stopped.value(QStringLiteral("clientstate")), QJsonValue(0));
        // A debt shows in two fields at once: preamt is negative and receivablesamt holds the same
        // amount as a positive number. topUpRaisesBalance() relies on both moving together.
        const QJsonObject owing = member(QStringLiteral("C0003"));
        QCOMPARE(owing.value(QStringLiteral("preamt")).toDouble(), -50.0);
        QCOMPARE(owing.value(QStringLiteral("receivablesamt")).toDouble(), 50.0);
        QCOMPARE(owing.value(QStringLiteral("birthtype")), QJsonValue(1));

        // Born on today's lunar date, as the till's own calendar reckons it.
        const QJsonObject lunar = member(QStringLiteral("C0008"));
        QCOMPARE(lunar.value(QStringLiteral("birthtype")), QJsonValue(1));
        // The lunar date of today differs from one day to the next, so no fixed text could be
        // expected here; it is worked out at run time.
        SolarToLunar calendar;
        QCOMPARE(lunar.value(QStringLiteral("clientbirth")).toString(),
                 calendar.lunarText(QDate::currentDate()));
    }

    // Besides the order of the levels, this fixes a difference in type between two actions: the
    // list gives DiscountRate as a number, the default level gives it as the text "100".
    void ranks()
    {
        const QJsonArray list = data(QStringLiteral("ClientInfo/GetRankList"))
                                    .value(QStringLiteral("RankList"))
                                    .toArray();
        QCOMPARE(ids(list, QStringLiteral("RankId")),
                 (QStringList{QStringLiteral("R01"), QStringLiteral("R02"), QStringLiteral("R03"),
                              QStringLiteral("R04"), QStringLiteral("R05")}));
        QVERIFY(list.at(1).toObject().value(QStringLiteral("DiscountRate")).isDouble());
        const QJsonObject def = data(QStringLiteral("ClientInfo/QueryDefaultRank"));
        QCOMPARE(def.value(QStringLiteral("RankId")).toString(), QStringLiteral("R01"));
        QCOMPARE(def.value(QStringLiteral("DiscountRate")), QJsonValue(QStringLiteral("100")));
    }

    // Adds a member and follows it through the search, then tries to add it again. IsUseOfClientId
    // is asked before and after, and it takes two kinds of value in the same field: a card number,
    // where it tells whether the card is taken, and a member's id, where it tells whether the
    // member has done business.
    void addedMemberIsFoundAndItsCodeIsTaken()
    {
        // The rate and the points go in as text and must come back as numbers, 88.0 and 20.0. The
        // birthday "2-29" has no year and has to be accepted, while malformedRequestsAreRefused()
        // expects "2-30" and "4-31" to be turned down.
        const QJsonObject body{{QStringLiteral("Type"), QStringLiteral("2")},
                               {QStringLiteral("ClientType"), QStringLiteral("2")},
                               {QStringLiteral("ClientCode"), QStringLiteral("8100")},
                               {QStringLiteral("ClientName"), QStringLiteral("赵六")},
                               {QStringLiteral("ClientTel"), QStringLiteral("13700000000")},
                               {QStringLiteral("ClientBirth"), QStringLiteral("2-29")},
                               {QStringLiteral("BirthType"), 0},
                               {QStringLiteral("RankId"), QStringLiteral("R03")},
                               {QStringLiteral("DiscountRate"), QStringLiteral("88")},
                               {QStringLiteral("InitPoints"), QStringLiteral("20")},
                               {QStringLiteral("CreateUserId"), QStringLiteral("U1")}};
        QCOMPARE(call(QStringLiteral("ClientInfo/IsUseOfClientId"),
                      {{QStringLiteral("ClientId"), QStringLiteral("8100")}})
                     .value(QStringLiteral("Data"))
                     .toObject()
                     .value(QStringLiteral("IsUse")),
                 QJsonValue(false));
        const QString id = data(QStringLiteral("ClientInfo/AddClientInfo"), body)
                               .value(QStringLiteral("ClientId"))
                               .toString();
        QVERIFY(!id.isEmpty());
        const QStringList everyone = ids(members(QString()), QStringLiteral("clientid"));
        // Eight seeded members and the new one.
        QCOMPARE(everyone.size(), 9);
        QCOMPARE(everyone.count(id), 1); // a fresh id, not one of the seeded members'

        const QJsonArray found = members(QStringLiteral("8100"));
        // Finds the member by its card and compares with the id the add action returned, so that
        // id must be the one the member was stored under.
        QCOMPARE(ids(found, QStringLiteral("clientid")), QStringList{id});
        const QJsonObject m = found.first().toObject();
        // The request gave just the RankId "R03", so the name of the level has to be looked up by
        // the back office.
        QCOMPARE(m.value(QStringLiteral("rankname")).toString(), QStringLiteral("钻石会员"));
        QCOMPARE(m.value(QStringLiteral("discountrate")).toDouble(), 88.0);
        QCOMPARE(m.value(QStringLiteral("totalpoints")).toDouble(), 20.0);
        QCOMPARE(m.value(QStringLiteral("preamt")).toDouble(), 0.0);
        QCOMPARE(m.value(QStringLiteral("clientstate")), QJsonValue(1));

        // The very same body is sent again, so the card number 8100 is now taken and the message
        // must say that it already exists (已存在).
        const QJsonObject again = call(QStringLiteral("ClientInfo/AddClientInfo"), body);
        QCOMPARE(again.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QVERIFY(
            again.value(QStringLiteral("Message")).toString().contains(QStringLiteral("已存在")));
        QCOMPARE(call(QStringLiteral("ClientInfo/IsUseOfClientId"),
                      {{QStringLiteral("ClientId"), QStringLiteral("8100")}})
                     .value(QStringLiteral("Data"))
                     .toObject()
                     .value(QStringLiteral("IsUse")),
                 QJsonValue(true));
        // A new member has done no business yet.
        QCOMPARE(
            data(QStringLiteral("ClientInfo/IsUseOfClientId"), {{QStringLiteral("ClientId"), id}})
                .value(QStringLiteral("IsUse")),
            QJsonValue(false));
    }

    // Shows when a card number may change. C0002 has no business on record and may take a new,
    // free number; C0001 is in use and must keep its own; and a number held by another member is
    // refused even for C0002.
    void editChangesTheMemberButNotTheCardOfOneInUse()
    {
        // The edit action names the rate Rate and takes it as a number, where the add action takes
        // DiscountRate as text. The other fields are the same at each call, so the three edits
        // differ in member and card number.
        const auto edit = [this](const QString &id, const QString &code) {
            return call(QStringLiteral("ClientInfo/EditClientInfo"),
                        {{QStringLiteral("ClientId"), id},
                         {QStringLiteral("ClientName"), QStringLiteral("李娜娜")},
                         {QStringLiteral("APPid"), QStringLiteral("1")},
                         {QStringLiteral("ClientType"), QStringLiteral("2")},
                         {QStringLiteral("ClientCode"), code},
                         {QStringLiteral("ClientBirth"), QStringLiteral("4-1")},
                         {QStringLiteral("BirthType"), 1},
                         {QStringLiteral("ClientTel"), QStringLiteral("13600000000")},
                         {QStringLiteral("RankId"), QStringLiteral("R02")},
                         {QStringLiteral("Rate"), 92.5},
                         {QStringLiteral("InitPoints"), 50}});
        };
        QCOMPARE(edit(QStringLiteral("C0002"), QStringLiteral("8222"))
                     .value(QStringLiteral("IsSuccess")),
                 QJsonValue(true));
        // Reads the member back through the query, so the test sees what was stored and not just
        // what the edit action replied.
        const QJsonObject m = member(QStringLiteral("C0002"));
        QCOMPARE(m.value(QStringLiteral("clientname")).toString(), QStringLiteral("李娜娜"));
        QCOMPARE(m.value(QStringLiteral("clientcode")).toString(), QStringLiteral("8222"));
        QCOMPARE(m.value(QStringLiteral("discountrate")).toDouble(), 92.5);
        QCOMPARE(m.value(QStringLiteral("rankname")).toString(), QStringLiteral("金卡会员"));
        QCOMPARE(m.value(QStringLiteral("clientbirth")).toString(), QStringLiteral("4-1"));
        QCOMPARE(m.value(QStringLiteral("birthtype")), QJsonValue(1));
        QCOMPARE(m.value(QStringLiteral("totalpoints")).toDouble(), 50.0);

        // Every other field in this edit would be acceptable for C0002, so the refusal comes down
        // to the new card number. Reading the member afterwards makes sure the old number 8001 is
        // still there.
        const QJsonObject refused = edit(QStringLiteral("C0001"), QStringLiteral("8999"));
        QCOMPARE(refused.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QCOMPARE(member(QStringLiteral("C0001")).value(QStringLiteral("clientcode")).toString(),
                 QStringLiteral("8001"));
        QCOMPARE(edit(QStringLiteral("C0002"), QStringLiteral("8005"))
                     .value(QStringLiteral("IsSuccess")),
                 QJsonValue(false)); // another member's card
    }

    // The expected balance is the old one plus the amount and the gift, and owed is what remains
    // below zero. C0003 starts at -50: 30 paid gives -20 with 20 owed, while 60 paid and a gift of
    // 10 give 20 with nothing owed. The cents row adds 0.2 and 0.1 to 88.5.
    void topUpRaisesBalance_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("gift");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("owed");

        QTest::newRow("plain") << QStringLiteral("C0002") << 100.0 << 20.0 << 120.0 << 0.0;
        QTest::newRow("pays part of a debt")
            << QStringLiteral("C0003") << 30.0 << 0.0 << -20.0 << 20.0;
        QTest::newRow("clears a debt") << QStringLiteral("C0003") << 60.0 << 10.0 << 20.0 << 0.0;
        QTest::newRow("cents") << QStringLiteral("C0005") << 0.2 << 0.1 << 88.8 << 0.0;
    }
    void topUpRaisesBalance()
    {
        QFETCH(QString, clientId);
        QFETCH(double, amount);
        QFETCH(double, gift);
        QFETCH(double, balance);
        QFETCH(double, owed);
        // The gift is sent apart from the money paid, and both raise the balance. The reply has to
        // bring a receipt number and id.
        const QJsonObject saved = data(QStringLiteral("ClientInfo/AddClientReceive"),
                                       {{QStringLiteral("Type"), QStringLiteral("2")},
                                        {QStringLiteral("ClientId"), clientId},
                                        {QStringLiteral("AmtCurReceive"), amount},
                                        {QStringLiteral("FavAmt"), gift},
                                        {QStringLiteral("TopUpType"), 1},
                                        // the merchant logged in
                                        {QStringLiteral("CreateUserId"),
                                         QStringLiteral("3C2B7E51-6A0D-4F8E-9B1C-2D4E5F607181")},
                                        {QStringLiteral("DeviceId"), QStringLiteral("D1")}});
        QVERIFY(!saved.value(QStringLiteral("ReceiveNo")).toString().isEmpty());
        QVERIFY(!saved.value(QStringLiteral("ReceiveId")).toString().isEmpty());
        const QJsonObject m = member(clientId);
        // QCOMPARE allows doubles a tiny relative difference, so the rounding of 0.1 and 0.2 does
        // not matter. Against 0.0 that margin vanishes: where nothing is owed, the next line needs
        // an exact zero and not a tiny remainder.
        QCOMPARE(m.value(QStringLiteral("preamt")).toDouble(), balance);
        QCOMPARE(m.value(QStringLiteral("receivablesamt")).toDouble(), owed);
        // A top-up counts as business, so the member is now in use. For a member like C0002 this
        // is what would stop a later change of its card number.
        QCOMPARE(data(QStringLiteral("ClientInfo/IsUseOfClientId"),
                      {{QStringLiteral("ClientId"), clientId}})
                     .value(QStringLiteral("IsUse")),
                 QJsonValue(true));
    }

    // The first two rows fail because of the member, the others because of the amount: zero,
    // negative, not a number, or missing. The last two also leave out FavAmt.
    void topUpRefusals_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("stopped member") << QJsonObject{
            {"ClientId", "C0004"}, {"AmtCurReceive", 10}, {"FavAmt", 0}, {"TopUpType", 1}};
        QTest::newRow("unknown member") << QJsonObject{
            {"ClientId", "C9999"}, {"AmtCurReceive", 10}, {"FavAmt", 0}, {"TopUpType", 1}};
        QTest::newRow("nothing paid") << QJsonObject{
            {"ClientId", "C0002"}, {"AmtCurReceive", 0}, {"FavAmt", 0}, {"TopUpType", 1}};
        QTest::newRow("negative") << QJsonObject{
            {"ClientId", "C0002"}, {"AmtCurReceive", -5}, {"FavAmt", 0}, {"TopUpType", 1}};
        QTest::newRow("amount as words")
            << QJsonObject{{"ClientId", "C0002"}, {"AmtCurReceive", "ten"}, {"TopUpType", 1}};
        QTest::newRow("no amount") << QJsonObject{{"ClientId", "C0002"}, {"TopUpType", 1}};
    }
    // A refusal must come with a message and must not have moved money.
    void topUpRefusals()
    {
        QFETCH(QJsonObject, body);
        const double before =
            member(QStringLiteral("C0002")).value(QStringLiteral("preamt")).toDouble();
        const QJsonObject r = call(QStringLiteral("ClientInfo/AddClientReceive"), body);
        QCOMPARE(r.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QVERIFY(!r.value(QStringLiteral("Message")).toString().isEmpty());
        // Both balances are read whatever member the row names, so a refused top-up booked to the
        // wrong one of the two would show as well. C0004 is the stopped member, seeded with 120.
        QCOMPARE(member(QStringLiteral("C0002")).value(QStringLiteral("preamt")).toDouble(),
                 before);
        QCOMPARE(member(QStringLiteral("C0004")).value(QStringLiteral("preamt")).toDouble(), 120.0);
    }

    // One coupon for each state the lookup can report, numbered 0 to 6 in the order of these rows,
    // with two for the usable state. The states 5 and 6 come from the activity and not from the
    // coupon itself.
    void couponLookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("activityId");

        QTest::newRow("usable") << QStringLiteral("10000000003") << 0 << QStringLiteral("HD0302");
        QTest::newRow("usable, a member's")
            << QStringLiteral("10000000010") << 0 << QStringLiteral("HD0306");
        QTest::newRow("expired") << QStringLiteral("10000000004") << 1 << QStringLiteral("HD0302");
        QTest::newRow("disabled") << QStringLiteral("10000000005") << 2 << QStringLiteral("HD0302");
        QTest::newRow("used") << QStringLiteral("10000000006") << 3 << QStringLiteral("HD0302");
        QTest::newRow("unknown") << QStringLiteral("19999999999") << 4 << QStringLiteral("");
        QTest::newRow("activity not started")
            << QStringLiteral("10000000007") << 5 << QStringLiteral("HD0304");
        QTest::newRow("activity deleted")
            << QStringLiteral("10000000008") << 6 << QStringLiteral("HD0305");
    }
    // An unusable coupon is still a successful answer: CouponState gives the reason, and the till
    // can show which activity it belongs to.
    void couponLookup()
    {
        QFETCH(QString, code);
        QFETCH(int, state);
        QFETCH(QString, activityId);
        const QJsonObject d =
            data(QStringLiteral("Coupon/TicketQuery"), {{QStringLiteral("CouponNo"), code}});
        QCOMPARE(d.value(QStringLiteral("CouponState")), QJsonValue(state));
        QCOMPARE(d.value(QStringLiteral("ActivityId")).toString(), activityId);
        // State 4 means no such coupon, so there is no record to describe. In the other states,
        // even for a deleted activity, the id, the name and the end date must be there. The 19
        // characters are those of a date and time like "2099-12-31 08:00:00".
        if (state != 4) {
            QVERIFY(!d.value(QStringLiteral("Id")).toString().isEmpty());
            QVERIFY(!d.value(QStringLiteral("ActivityName")).toString().isEmpty());
            QCOMPARE(d.value(QStringLiteral("EndDate")).toString().size(), 19);
        }
    }

    // Matches coupons to a member and a set of activities, then spends one and looks at the
    // effects: it is no longer offered, the lookup reports it as used, and it cannot be spent
    // again.
    void usedCouponIsNotOfferedAgain()
    {
        // The request wants a list of objects, so each activity id is wrapped in one of its own.
        // Returns the ids of the coupons offered, in the order given.
        const auto mate = [this](const QString &clientId, const QStringList &activities) {
            QJsonArray list;
            for (const QString &a : activities)
                list.append(QJsonObject{{QStringLiteral("ActivityId"), a}});
            return ids(data(QStringLiteral("Coupon/TicketMate"),
                            {{QStringLiteral("ClientId"), clientId},
                             {QStringLiteral("ActivityIdList"), list}})
                           .value(QStringLiteral("CouponList"))
                           .toArray(),
                       QStringLiteral("Id"));
        };
        // The expired coupon of the same member is not offered.
        QCOMPARE(mate(QStringLiteral("C0001"), {QStringLiteral("HD0302")}),
                 (QStringList{QStringLiteral("CP0001"), QStringLiteral("CP0002")}));
        // The member has coupons, but none for this activity. In the next line the activity has
        // coupons but there is no member, and a guest is offered none of them.
        QCOMPARE(mate(QStringLiteral("C0001"), {QStringLiteral("HD0301")}), QStringList{});
        QCOMPARE(mate(QString(), {QStringLiteral("HD0302")}), QStringList{});
        // A member's coupons of two activities, each of its own activity only.
        QCOMPARE(
            mate(QStringLiteral("C0002"), {QStringLiteral("HD0306"), QStringLiteral("HD0302")}),
            (QStringList{QStringLiteral("CP0010"), QStringLiteral("CP0011"),
                         QStringLiteral("CP0012")}));
        QCOMPARE(mate(QStringLiteral("C0002"), {QStringLiteral("HD0302")}),
                 QStringList{QStringLiteral("CP0012")});

        // Coupons are spent by their id, CP0001, while the lookup below takes the code printed on
        // the coupon.
        const QJsonArray used{QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CP0001")}}};
        QCOMPARE(call(QStringLiteral("Coupon/TicketUsed"), {{QStringLiteral("CouponIdList"), used}})
                     .value(QStringLiteral("IsSuccess")),
                 QJsonValue(true));
        QCOMPARE(mate(QStringLiteral("C0001"), {QStringLiteral("HD0302")}),
                 QStringList{QStringLiteral("CP0002")});
        QCOMPARE(data(QStringLiteral("Coupon/TicketQuery"),
                      {{QStringLiteral("CouponNo"), QStringLiteral("10000000001")}})
                     .value(QStringLiteral("CouponState")),
                 QJsonValue(3));

        // Spending it twice, or together with a good one, marks nothing.
        const QJsonArray again{QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CP0002")}},
                               QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CP0001")}}};
        QCOMPARE(
            call(QStringLiteral("Coupon/TicketUsed"), {{QStringLiteral("CouponIdList"), again}})
                .value(QStringLiteral("IsSuccess")),
            QJsonValue(false));
        QCOMPARE(mate(QStringLiteral("C0001"), {QStringLiteral("HD0302")}),
                 QStringList{QStringLiteral("CP0002")});
        // An empty list is accepted, as for a sale paid without coupons. A request with no list at
        // all is refused; malformedRequestsAreRefused() has that case.
        QCOMPARE(call(QStringLiteral("Coupon/TicketUsed"),
                      {{QStringLiteral("CouponIdList"), QJsonArray()}})
                     .value(QStringLiteral("IsSuccess")),
                 QJsonValue(true));
    }

    // A sale of 50 or more earns a coupon, and the limit itself counts: 49.99 brings none and 50
    // brings one. The coupon must then be known to the lookup as usable.
    void saleEarnsACouponThatCanBeLookedUp()
    {
        const auto print = [this](double amount) {
            return data(QStringLiteral("Coupon/TicketPrint"),
                        {{QStringLiteral("UserId"), QStringLiteral("U1")},
                         {QStringLiteral("ClientId"), QStringLiteral("C0002")},
                         {QStringLiteral("SaleAmt"), amount}})
                .value(QStringLiteral("cpCouponRecords"))
                .toArray();
        };
        QCOMPARE(print(49.99).size(), 0);
        const QJsonArray records = print(50);
        QCOMPARE(records.size(), 1);
        const QJsonObject rec = records.first().toObject();
        // The dates are numbers here, milliseconds since 1970, unlike the text dates of the coupon
        // lookup. Such values are far below 2^53, so a double holds them exactly and the
        // conversion to qint64 below loses nothing.
        QVERIFY(rec.value(QStringLiteral("startdate")).isDouble());
        QVERIFY(rec.value(QStringLiteral("enddate")).toDouble() >
                rec.value(QStringLiteral("startdate")).toDouble());
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(
                     qint64(rec.value(QStringLiteral("startdate")).toDouble()))
                     .date(),
                 QDate::currentDate());
        const QString code = rec.value(QStringLiteral("couponcode")).toString();
        // The same length as the seeded coupon codes.
        QCOMPARE(code.size(), 11);
        QVERIFY(!rec.value(QStringLiteral("activityname")).toString().isEmpty());

        const QJsonObject looked =
            data(QStringLiteral("Coupon/TicketQuery"), {{QStringLiteral("CouponNo"), code}});
        QCOMPARE(looked.value(QStringLiteral("CouponState")), QJsonValue(0));
        QCOMPARE(looked.value(QStringLiteral("ActivityId")).toString(), QStringLiteral("HD0302"));
        // Another sale must get a coupon with a code of its own. It also shows that the higher
        // amount of 80 earns one too.
        QVERIFY(print(80).first().toObject().value(QStringLiteral("couponcode")).toString() !=
                code);
    }

    // status is what the payment answers at once and queryStatus what the first query afterwards
    // says, so a pair tells the course of an order: "0" then "1" is a customer who confirms late,
    // "0" then "2" a payment that fails, "0" then "0" one still open. In refused rows both stay
    // empty and are not compared.
    void payCode_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("status");      // the pay-code reply's paystatus
        QTest::addColumn<QString>("queryStatus"); // what the next order query says

        QTest::newRow("alipay paid at once")
            << QStringLiteral("alipay") << QStringLiteral("284567890123456789") << true
            << QStringLiteral("1") << QStringLiteral("1");
        QTest::newRow("wechat paid at once")
            << QStringLiteral("wxpay") << QStringLiteral("134567890123456789") << true
            << QStringLiteral("1") << QStringLiteral("1");
        QTest::newRow("customer confirms later")
            << QStringLiteral("wxpay") << QStringLiteral("300000000000000001") << true
            << QStringLiteral("0") << QStringLiteral("1");
        QTest::newRow("payment fails")
            << QStringLiteral("alipay") << QStringLiteral("400000000000000001") << true
            << QStringLiteral("0") << QStringLiteral("2");
        QTest::newRow("customer never confirms")
            << QStringLiteral("alipay") << QStringLiteral("500000000000000001") << true
            << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("invalid code")
            << QStringLiteral("wxpay") << QStringLiteral("900000000000000001") << false
            << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("letters") << QStringLiteral("alipay") << QStringLiteral("28abc") << false
                                 << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("empty") << QStringLiteral("wxpay") << QStringLiteral("") << false
                               << QStringLiteral("") << QStringLiteral("");
    }
    // Runs one payment by the customer's code for either brand. The names of the transactions are
    // put together from the brand, for example "alipayBarcode" to pay and "alipayGetOrderDetails"
    // to ask about the order.
    void payCode()
    {
        QFETCH(QString, brand);
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        QFETCH(QString, status);
        QFETCH(QString, queryStatus);
        const QString tran = brand + QStringLiteral("Barcode");
        const QJsonObject r = pay(tran, {{QStringLiteral("TranName"), tran},
                                         {QStringLiteral("money"), 12.5},
                                         {QStringLiteral("dynamic_id"), code}});
        // Checked before the branch on accepted, so a refusal has to name its transaction too.
        QCOMPARE(r.value(QStringLiteral("TranName")).toString(), tran);
        QCOMPARE(r.value(QStringLiteral("IsSuccess")), QJsonValue(accepted));
        // A refused code leaves no order to ask about, so the test ends here after checking that a
        // reason was given.
        if (!accepted) {
            QVERIFY(!r.value(QStringLiteral("Message")).toString().isEmpty());
            return;
        }
        const QJsonObject d = r.value(QStringLiteral("Data")).toObject();
        QCOMPARE(d.value(QStringLiteral("paystatus")), QJsonValue(status));
        const QString orderId = d.value(QStringLiteral("orderid")).toString();
        QVERIFY(!orderId.isEmpty());
        const QString query = brand + QStringLiteral("GetOrderDetails");
        // Asked once: the rows that start at "0" and end at "1" or "2" expect the change to show
        // at the very first query, unlike the QR orders, which need three.
        const QJsonObject q =
            pay(query, {{QStringLiteral("TranName"), query}, {QStringLiteral("orderid"), orderId}});
        QCOMPARE(q.value(QStringLiteral("TranName")).toString(), query);
        QCOMPARE(q.value(QStringLiteral("Data")).toObject().value(QStringLiteral("paystatus")),
                 QJsonValue(queryStatus));
        // An order of one brand is unknown to the other.
        const QString other = (brand == QLatin1String("alipay") ? QStringLiteral("wxpay")
                                                                : QStringLiteral("alipay")) +
                              QStringLiteral("GetOrderDetails");
        // The order id is genuine and was answered a moment ago, so the refusal can come from the
        // brand alone. The message says that the order does not exist.
        const QJsonObject unknown = pay(other, {{QStringLiteral("orderid"), orderId}});
        QCOMPARE(unknown.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QCOMPARE(unknown.value(QStringLiteral("Message")).toString(), QStringLiteral("订单不存在"));
    }

    // The amount decides how the order goes. At 12.99 it is not paid by the third query, and the
    // empty queryStatus stands for "neither paid nor failed". The cancel that follows tells the
    // two cases apart: "2" for a paid order that is refunded, "1" for an unpaid one that is just
    // cancelled.
    void qrOrder_data()
    {
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("queryStatus");
        QTest::addColumn<QString>("refund"); // is_refund of the cancel that follows

        QTest::newRow("paid at the third query, then refunded")
            << 30.0 << QStringLiteral("1") << QStringLiteral("2");
        QTest::newRow("99 fen: never paid, cancelled")
            << 12.99 << QStringLiteral("") << QStringLiteral("1");
    }
    // Follows one QR order from its creation through the picture and three queries to the cancel.
    // The picture checks come before the queries and do not go through payStatus(), so they are
    // not order queries themselves.
    void qrOrder()
    {
        QFETCH(double, money);
        QFETCH(QString, queryStatus);
        QFETCH(QString, refund);
        const QJsonObject r =
            pay(QStringLiteral("alipayQrcode"), {{QStringLiteral("money"), money}});
        QCOMPARE(r.value(QStringLiteral("IsSuccess")), QJsonValue(true));
        const QJsonObject d = r.value(QStringLiteral("Data")).toObject();
        const QString orderId = d.value(QStringLiteral("orderid")).toString();
        QVERIFY(!orderId.isEmpty());
        // The picture is served by the back office itself.
        const QString url = d.value(QStringLiteral("pic_url")).toString();
        QCOMPARE(url,
                 QStringLiteral("http://127.0.0.1/pay/qr-") + orderId + QStringLiteral(".png"));
        const QByteArray png = get(QStringLiteral("/pay/qr-") + orderId + QStringLiteral(".png"));
        // Looks at the PNG signature. The hex escape ends at the P, which is no hex digit, so the
        // literal is the byte 0x89 followed by the three letters.
        QVERIFY(png.startsWith("\x89PNG"));
        // A PNG file closes with a fixed ending, so a picture cut off on the way fails here even
        // though its start is right.
        QVERIFY(png.endsWith(QByteArray::fromHex("49454e44ae426082"))); // a whole picture
        QVERIFY(get(QStringLiteral("/pay/qr-ALI-nothing.png")).isEmpty());

        // The customer pays at the third query.
        QCOMPARE(payStatus(QStringLiteral("alipayGetOrderDetails"), orderId), QStringLiteral("0"));
        QCOMPARE(payStatus(QStringLiteral("alipayGetOrderDetails"), orderId), QStringLiteral("0"));
        // This is the third query of the order, counting the two above. It is kept in a variable
        // because asking again would be a fourth query.
        const QString status = payStatus(QStringLiteral("alipayGetOrderDetails"), orderId);
        // The unpaid row does not insist on a particular text for an open order; it just rules out
        // paid and failed.
        if (queryStatus.isEmpty())
            QVERIFY(status != QLatin1String("1") && status != QLatin1String("2"));
        else
            QCOMPARE(status, queryStatus);

        // The reply must bring is_refund as text. The order is queried once more afterwards, so a
        // paid order that was refunded has to stop reporting "1".
        const QJsonObject cancel =
            pay(QStringLiteral("alipayCancel"), {{QStringLiteral("orderid"), orderId}});
        QCOMPARE(cancel.value(QStringLiteral("TranName")).toString(),
                 QStringLiteral("alipayCancel"));
        QCOMPARE(cancel.value(QStringLiteral("Data")).toObject().value(QStringLiteral("is_refund")),
                 QJsonValue(refund));
        // A cancelled order never turns paid afterwards.
        QVERIFY(payStatus(QStringLiteral("alipayGetOrderDetails"), orderId) != QLatin1String("1"));
    }

    // Tests steer orders: paid or failed at once, and a cancel that fails on a paid order.
    void paySteering()
    {
        // Opens a WeChat QR order and returns its id, so the tests below can steer it by that id.
        const auto order = [this](double money) {
            return pay(QStringLiteral("wxpayQrcode"), {{QStringLiteral("money"), money}})
                .value(QStringLiteral("Data"))
                .toObject()
                .value(QStringLiteral("orderid"))
                .toString();
        };
        // 12.99 is the amount that is not paid by itself in qrOrder(), so a status of "1" or "2"
        // here can come from the steering and not from counting queries.
        const QString paid = order(12.99);
        const QString failed = order(12.99);
        m_bo.withStore([&](backoffice::Store &s) {
            QVERIFY(backoffice::payOnlineOrder(s, paid));
            QVERIFY(backoffice::failOnlineOrder(s, failed));
            // An unknown id is reported as false; steering does not create an order.
            QVERIFY(!backoffice::payOnlineOrder(s, QStringLiteral("WX-none")));
            backoffice::setCancelFailsWhenPaid(s, true);
        });
        QCOMPARE(payStatus(QStringLiteral("wxpayGetOrderDetails"), paid), QStringLiteral("1"));
        QCOMPARE(payStatus(QStringLiteral("wxpayGetOrderDetails"), failed), QStringLiteral("2"));
        const QJsonObject cancel =
            pay(QStringLiteral("wxpayCancel"), {{QStringLiteral("orderid"), paid}});
        QCOMPARE(cancel.value(QStringLiteral("IsSuccess")), QJsonValue(true));
        // Compares the whole object: the failed cancel answers IsSuccess true and paystatus "2",
        // but no is_refund. A caller that looked at IsSuccess alone would take it for a completed
        // refund.
        QCOMPARE(cancel.value(QStringLiteral("Data")).toObject(),
                 (QJsonObject{{QStringLiteral("orderid"), paid},
                              {QStringLiteral("paystatus"), QStringLiteral("2")}}));
        // The failed cancel must leave the order paid, so the money is still accounted for and the
        // cancel can be tried again.
        QCOMPARE(payStatus(QStringLiteral("wxpayGetOrderDetails"), paid), QStringLiteral("1"));
        // With the switch off again the same cancel of the same order goes through and reports the
        // refund as "2".
        m_bo.withStore([](backoffice::Store &s) { backoffice::setCancelFailsWhenPaid(s, false); });
        const QJsonObject refund =
            pay(QStringLiteral("wxpayCancel"), {{QStringLiteral("orderid"), paid}});
        QCOMPARE(refund.value(QStringLiteral("Data")).toObject().value(QStringLiteral("is_refund")),
                 QJsonValue(QStringLiteral("2")));

        // The shop's fixed picture, named at login.
        QByteArray shop;
        QString contact;
        // The picture's name contains the shop's ContactId, read here from the store so that the
        // test follows the stored shop record. The last line shows that another number in the name
        // gets no picture.
        m_bo.withStore([&contact](backoffice::Store &s) {
            contact =
                backoffice::text(s.object(QStringLiteral("shop")), QStringLiteral("ContactId"));
        });
        shop = get(QStringLiteral("/pay/shop-") + contact + QStringLiteral(".png"));
        QVERIFY(shop.startsWith("\x89PNG"));
        QVERIFY(get(QStringLiteral("/pay/shop-0.png")).isEmpty());
    }

    // Each row should fail for one reason. A key is named just in the last two rows; the others
    // get the shop's key from pay(), so they cannot be refused for lacking it. The rows with a
    // number for dynamic_id or key check that a number is not quietly taken as text.
    void paymentRefusals_data()
    {
        QTest::addColumn<QString>("tran");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("no amount") << QStringLiteral("wxpayQrcode") << QJsonObject{};
        QTest::newRow("zero amount") << QStringLiteral("alipayQrcode") << QJsonObject{{"money", 0}};
        QTest::newRow("over the limit")
            << QStringLiteral("alipayQrcode") << QJsonObject{{"money", 100000}};
        QTest::newRow("amount as words") << QStringLiteral("wxpayBarcode")
                                         << QJsonObject{{"money", "lots"}, {"dynamic_id", "134"}};
        QTest::newRow("pay code as a number")
            << QStringLiteral("wxpayBarcode") << QJsonObject{{"money", 1}, {"dynamic_id", 134}};
        QTest::newRow("query without order")
            << QStringLiteral("alipayGetOrderDetails") << QJsonObject{};
        QTest::newRow("cancel of an unknown order")
            << QStringLiteral("wxpayCancel") << QJsonObject{{"orderid", "WX000"}};
        QTest::newRow("another key")
            << QStringLiteral("alipayQrcode") << QJsonObject{{"money", 5}, {"key", "k"}};
        QTest::newRow("key as a number")
            << QStringLiteral("alipayQrcode") << QJsonObject{{"money", 5}, {"key", 7}};
    }
    // No row sends a TranName, yet the refusal must carry it, so the back office has to fill it in
    // from the action even when it turns the request down.
    void paymentRefusals()
    {
        QFETCH(QString, tran);
        QFETCH(QJsonObject, body);
        const QJsonObject r = pay(tran, body); // with the shop's key unless the row names one
        QCOMPARE(r.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QCOMPARE(r.value(QStringLiteral("TranName")).toString(), tran);
        QVERIFY(!r.value(QStringLiteral("Message")).toString().isEmpty());
    }

    // Lists the notices, opens one, and then confirms some, watching the stock and the number of
    // open notices change.
    void goodsNotices()
    {
        const auto page = [this](int n) {
            return data(QStringLiteral("GoodsNotice/QueryGoodsNoticeList"),
                        {{QStringLiteral("Page"), n}, {QStringLiteral("rp"), 8}});
        };
        const QJsonObject first = page(1);
        // The total over all pages, as a number: 10 notices at 8 a page give the 8 rows below and
        // 2 on the second page.
        QCOMPARE(first.value(QStringLiteral("resultJson")), QJsonValue(10));
        const QJsonArray rows = first.value(QStringLiteral("GoodsNoticeList")).toArray();
        QCOMPARE(rows.size(), 8);
        QCOMPARE(page(2).value(QStringLiteral("GoodsNoticeList")).toArray().size(), 2);
        const QJsonObject latest = rows.first().toObject();
        // The newest notice comes first. Its kind and its count are text in this list, while the
        // tip query in goodsNoticeTip() gives the kind as a number.
        QCOMPARE(latest.value(QStringLiteral("busiId")).toString(), QStringLiteral("GN0010"));
        QCOMPARE(latest.value(QStringLiteral("busiType")), QJsonValue(QStringLiteral("2")));
        QVERIFY(latest.value(QStringLiteral("busiCount")).isString());

        // Detail of the transfer in: weighed goods keep their decimals.
        const QJsonArray detail = data(QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail"),
                                       {{QStringLiteral("BusiId"), QStringLiteral("GN0003")},
                                        {QStringLiteral("BusiType"), QStringLiteral("71")}})
                                      .value(QStringLiteral("NoticeList"))
                                      .toArray();
        QCOMPARE(detail.size(), 2);
        QCOMPARE(detail.first().toObject().value(QStringLiteral("ProductName")).toString(),
                 QStringLiteral("富士苹果"));
        QCOMPARE(detail.first().toObject().value(QStringLiteral("BusiCount")).toDouble(), 20.5);

        // Receiving adds to the stock, sending takes from it; a notice is confirmed once.
        const auto stock = [this](const QString &barCode) {
            // Reads the stock through the barcode query, so the test sees the figure the till
            // would show after a confirmation.
            return products(barCode)
                .first()
                .toObject()
                .value(QStringLiteral("CurStoreCount"))
                .toDouble();
        };
        // Returns the raw IsSuccess value, so a reply without it equals neither true nor false.
        // The kind has to be given with the id, and a kind that does not fit the notice is
        // refused.
        const auto confirm = [this](const QString &id, const QString &type) {
            return call(QStringLiteral("GoodsNotice/ConfirmGoods"),
                        {{QStringLiteral("BusiId"), id}, {QStringLiteral("BusiType"), type}})
                .value(QStringLiteral("IsSuccess"));
        };
        QCOMPARE(confirm(QStringLiteral("GN0003"), QStringLiteral("71")), QJsonValue(true));
        QCOMPARE(stock(QStringLiteral("10001")), 106.0);
        QCOMPARE(confirm(QStringLiteral("GN0004"), QStringLiteral("72")), QJsonValue(true));
        QCOMPARE(stock(QStringLiteral("6901759111006")), 44.0);
        // The second confirmation of the same notice must be refused, or the goods would be added
        // to the stock twice.
        QCOMPARE(confirm(QStringLiteral("GN0003"), QStringLiteral("71")), QJsonValue(false));
        QCOMPARE(confirm(QStringLiteral("GN0005"), QStringLiteral("2")),
                 QJsonValue(false)); // wrong kind
        // Two notices were confirmed, GN0003 and GN0004, so 10 becomes 8. The two refused attempts
        // have not reduced the count.
        QCOMPARE(page(1).value(QStringLiteral("resultJson")), QJsonValue(8));
    }

    // Polls as the till does, handing the time of one answer back with the next question. An empty
    // time asks from the beginning.
    void goodsNoticeTip()
    {
        const auto poll = [this](const QString &since) {
            return data(QStringLiteral("GoodsNotice/GetGoodsNoticeForTip"),
                        {{QStringLiteral("LastDateTime"), since}});
        };
        const QJsonObject firstPoll = poll(QString());
        // The two counts differ: TipCount is what there is to announce, 2, and TotalNoticeCount is
        // the number of open notices, 10.
        QCOMPARE(firstPoll.value(QStringLiteral("TipCount")), QJsonValue(2));
        QCOMPARE(firstPoll.value(QStringLiteral("TotalNoticeCount")), QJsonValue(10));
        QCOMPARE(firstPoll.value(QStringLiteral("BusiType")), QJsonValue(2));
        // Becomes the starting point of later polls. It is kept for the rest of the test, so the
        // notice added below has to be dated after it.
        const QString since = firstPoll.value(QStringLiteral("LastQueryDateTime")).toString();
        QCOMPARE(since.size(), 19);
        QCOMPARE(poll(since).value(QStringLiteral("TipCount")), QJsonValue(0));

        QCOMPARE(call(QStringLiteral("GoodsNotice/EditNoticeState"),
                      {{QStringLiteral("APPid"), QStringLiteral("1")}})
                     .value(QStringLiteral("IsSuccess")),
                 QJsonValue(true));
        // Asks with an empty time once more. The first poll found 2 this way, so the 0 here is due
        // to EditNoticeState having marked them read and not to the time limit.
        QCOMPARE(poll(QString()).value(QStringLiteral("TipCount")), QJsonValue(0));

        // One notice arriving later is announced with its bill number.
        m_bo.withStore([](backoffice::Store &s) {
            // The notice is open and unread, and its date lies far in the future so that it counts
            // as later than the saved poll time on whatever day the suite runs.
            s.append(
                QStringLiteral("goodsnotices"),
                QJsonObject{{QStringLiteral("busiId"), QStringLiteral("GN0100")},
                            {QStringLiteral("busiNo"), QStringLiteral("DR20991231001")},
                            {QStringLiteral("busiType"), QStringLiteral("71")},
                            {QStringLiteral("csName"), QStringLiteral("城东店")},
                            {QStringLiteral("auditDate"), QStringLiteral("2099-12-31 08:00:00")},
                            {QStringLiteral("State"), 0},
                            {QStringLiteral("IsRead"), false},
                            {QStringLiteral("Details"), QJsonArray()}});
        });
        const QJsonObject one = poll(since);
        QCOMPARE(one.value(QStringLiteral("TipCount")), QJsonValue(1));
        QCOMPARE(one.value(QStringLiteral("BusiNo")).toString(), QStringLiteral("DR20991231001"));
        // Stored as the text "71" and answered as a number.
        QCOMPARE(one.value(QStringLiteral("BusiType")), QJsonValue(71));
        // The 10 notices from before are still in the total, so marking them read took them out of
        // the announcements but did not confirm them.
        QCOMPARE(one.value(QStringLiteral("TotalNoticeCount")), QJsonValue(11));
    }

    // The bodies are raw bytes because some could not be built as a JSON object: "BarCode=1" is
    // not JSON, and "[]" is an array. Most rows break a single field by leaving it out, giving it
    // the wrong type or naming something unknown, and keep the others valid so that the refusal
    // has one cause.
    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("barcode query, no code")
            << QStringLiteral("Product/QueryProductByBarCode") << QByteArray("{}");
        QTest::newRow("barcode query, code as number")
            << QStringLiteral("Product/QueryProductByBarCode")
            << QByteArray(R"({"BarCode":6921168509256})");
        QTest::newRow("barcode query, not JSON")
            << QStringLiteral("Product/QueryProductByBarCode") << QByteArray("BarCode=1");
        QTest::newRow("discount list not an array")
            << QStringLiteral("Product/QueryProductListDiscount")
            << QByteArray(R"({"ProductList":"P0001"})");
        QTest::newRow("points, unknown product")
            << QStringLiteral("Product/QueryProductCanPointMain")
            << QByteArray(R"({"ProductId":"P9999","UnitId":""})");
        QTest::newRow("points, no product")
            << QStringLiteral("Product/QueryProductCanPointMain") << QByteArray("{}");
        QTest::newRow("discount flag, no product")
            << QStringLiteral("Product/QueryProductDiscount") << QByteArray("[]");
        QTest::newRow("unit price, no product")
            << QStringLiteral("Product/QueryProductCanPointAndDiscount") << QByteArray("{}");
        QTest::newRow("location, unknown class")
            << QStringLiteral("Product/GetClassLocation") << QByteArray(R"({"ClassId":"CL77"})");
        QTest::newRow("product list, page as words")
            << QStringLiteral("Product/QueryProductList")
            << QByteArray(R"({"NowPage":"two","PageSize":12})");
        QTest::newRow("member query, key as number")
            << QStringLiteral("ClientInfo/QueryClientInfo") << QByteArray(R"({"ClientKey":8001})");
        QTest::newRow("add member, no name")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(R"({"ClientCode":"8200","RankId":"R01","DiscountRate":"100"})");
        // The blank inside the card number is the fault; the other fields are the ones a valid
        // request would have.
        QTest::newRow("add member, bad card")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(
                   R"({"ClientCode":"82 00","ClientName":"a","RankId":"R01","DiscountRate":"100"})");
        QTest::newRow("add member, unknown level")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(
                   R"({"ClientCode":"8200","ClientName":"a","RankId":"R77","DiscountRate":"100"})");
        QTest::newRow("add member, rate above 100")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(
                   R"({"ClientCode":"8200","ClientName":"a","RankId":"R01","DiscountRate":"101"})");
        QTest::newRow("add member, impossible birthday")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(
                   R"({"ClientCode":"8200","ClientName":"a","RankId":"R01","DiscountRate":"100","ClientBirth":"13-1"})");
        // The day has to be checked against its month: 30 is a valid day in itself, but not in
        // February. "2-29" is accepted in addedMemberIsFoundAndItsCodeIsTaken(), so the limit for
        // February is 29.
        QTest::newRow("add member, 30 February")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(
                   R"({"ClientCode":"8200","ClientName":"a","RankId":"R01","DiscountRate":"100","ClientBirth":"2-30"})");
        QTest::newRow("add member, 31 April")
            << QStringLiteral("ClientInfo/AddClientInfo")
            << QByteArray(
                   R"({"ClientCode":"8200","ClientName":"a","RankId":"R01","DiscountRate":"100","ClientBirth":"4-31"})");
        QTest::newRow("edit, unknown member")
            << QStringLiteral("ClientInfo/EditClientInfo")
            << QByteArray(R"({"ClientId":"C9999","ClientName":"a","Rate":90})");
        // Rates have a lower bound as well: 0 is refused here, as 101 is when a member is added.
        QTest::newRow("edit, zero rate")
            << QStringLiteral("ClientInfo/EditClientInfo")
            << QByteArray(R"({"ClientId":"C0002","ClientName":"a","Rate":0})");
        QTest::newRow("in use, no id")
            << QStringLiteral("ClientInfo/IsUseOfClientId") << QByteArray("{}");
        QTest::newRow("notice detail, unknown")
            << QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail")
            << QByteArray(R"({"BusiId":"GN9999","BusiType":"1"})");
        QTest::newRow("notice list, page as words")
            << QStringLiteral("GoodsNotice/QueryGoodsNoticeList")
            << QByteArray(R"({"Page":"x","rp":8})");
        QTest::newRow("confirm, no id")
            << QStringLiteral("GoodsNotice/ConfirmGoods") << QByteArray(R"({"BusiType":"1"})");
        QTest::newRow("tip, time as number") << QStringLiteral("GoodsNotice/GetGoodsNoticeForTip")
                                             << QByteArray(R"({"LastDateTime":5})");
        QTest::newRow("coupon lookup, no code")
            << QStringLiteral("Coupon/TicketQuery") << QByteArray("{}");
        QTest::newRow("coupon match, no activities")
            << QStringLiteral("Coupon/TicketMate") << QByteArray(R"({"ClientId":"C0001"})");
        QTest::newRow("coupon used, unknown")
            << QStringLiteral("Coupon/TicketUsed")
            << QByteArray(R"({"CouponIdList":[{"CouponId":"CP9999"}]})");
        QTest::newRow("coupon used, no list")
            << QStringLiteral("Coupon/TicketUsed") << QByteArray("{}");
        QTest::newRow("coupon print, no amount")
            << QStringLiteral("Coupon/TicketPrint") << QByteArray(R"({"ClientId":""})");
    }
    // Sends the body through post() untouched, without the session fields that call() would add,
    // since adding them would mean parsing it first. The refusal must still be a proper reply with
    // IsSuccess false and a message, not an HTTP error.
    void malformedRequestsAreRefused()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        const QJsonObject r = post(action, body);
        QCOMPARE(r.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QVERIFY(!r.value(QStringLiteral("Message")).toString().isEmpty());
    }

private:
    // Lives as long as the suite and is shared by all tests. The test thread blocks in its socket
    // waits while a request is under way, so the back office has to answer without the help of
    // this thread's event loop. Tests reach its data through withStore().
    BackOffice m_bo;
    QByteArray m_cookie; // "Cookie: Token=<the login's token>\r\n"
};

// Supplies main() with a QCoreApplication and no GUI, so the suite runs on a machine without a
// display. The .moc include below is needed because the class with Q_OBJECT is declared in this
// .cpp and not in a header.
QTEST_GUILESS_MAIN(TstBackofficeCatalog)
#include "tst_backoffice_catalog.moc"
