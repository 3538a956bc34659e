// The back office's sale, common and print actions, spoken to over real HTTP as the
// till speaks to them.

#include "backoffice.h"

#include "backofficepost.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QtTest>

using backoffice::BackOffice;

namespace {

// The merchant, account book, till and manager that the back office's seed must hold under exactly
// these ids. The login test expects the first three back in a successful reply, and the sync test
// gets its data only when merchant and book both match, so a changed seed needs the same change
// here.
const QString kContact = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
const QString kSob = QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F");
const QString kDevice = QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095");
const QString kManager = QStringLiteral("A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A51"); // employee 0001

// Builds one line at full price: discount price and after price equal the sale price, and both
// amounts are price times count, so 2.00 x 2 gives 4.00. The bar code is the same for whatever
// product is passed, so tests must tell lines apart by ProductId and UnitId.
QJsonObject saleLine(const QString &productId, const QString &unitId, const QString &name,
                     double price, double count)
{
    // Nothing checks the line here. A test that needs a bad line passes an unknown product id or
    // replaces the finished bill's keys afterwards.
    return QJsonObject{{QStringLiteral("UnitName1"), QString()},
                       {QStringLiteral("ProductId"), productId},
                       {QStringLiteral("UnitId"), unitId},
                       {QStringLiteral("SalePrice"), price},
                       {QStringLiteral("SaleCount"), count},
                       {QStringLiteral("DiscountPrice"), price},
                       {QStringLiteral("DiscountRate"), 100},
                       {QStringLiteral("SaleAmt"), price * count},
                       {QStringLiteral("SaleRemark"), QString()},
                       {QStringLiteral("FavType"), QStringLiteral("0")},
                       {QStringLiteral("PointRule"), 10},
                       {QStringLiteral("AfterPrice"), price},
                       {QStringLiteral("AfterAmt"), price * count},
                       {QStringLiteral("DiscountAmt"), 0},
                       {QStringLiteral("ProductName"), name},
                       {QStringLiteral("BarCode"), QStringLiteral("690000000001")}};
}

// A settled bill as the sale screen posts it, paid in full by one tender.
QJsonObject saleBill(const QJsonArray &lines, const QString &clientId, const QString &payType,
                     const QString &tenderKey)
{
    // The total is summed from the lines' SaleAmt, so a bill starts out consistent: lines of 2.00
    // x 2 and 3.00 x 1 give 7.00 as sale amount, amount due and amount received. Tests of
    // mismatched figures must overwrite keys after this returns.
    double total = 0;
    for (const QJsonValue &l : lines)
        total += l.toObject().value(QStringLiteral("SaleAmt")).toDouble();
    // The tenders start at 0 so that the bill names them even when unused. An empty clientId makes
    // the bill a guest's. The user and till are fixed to the manager and kDevice, and a test for
    // another cashier or till replaces those keys.
    QJsonObject bill{{QStringLiteral("Type"), 2},
                     {QStringLiteral("ClientType"), 2},
                     {QStringLiteral("ContactId"), kContact},
                     {QStringLiteral("SOBId"), kSob},
                     {QStringLiteral("ClientId"), clientId},
                     {QStringLiteral("ClientName"),
                      clientId.isEmpty() ? QStringLiteral("来宾") : QStringLiteral("张伟")},
                     {QStringLiteral("DiscountRate"), 100},
                     {QStringLiteral("DiscountAmt"), total},
                     {QStringLiteral("CreateUserId"), kManager},
                     {QStringLiteral("SaleAmt"), total},
                     {QStringLiteral("TotalPoints"), 0},
                     {QStringLiteral("DeviceId"), kDevice},
                     {QStringLiteral("UserId"), kManager},
                     {QStringLiteral("ProductList"), lines},
                     {QStringLiteral("FAReceAmt"), total},
                     {QStringLiteral("ReceAmt"), total},
                     {QStringLiteral("CashAmt"), 0},
                     {QStringLiteral("BankAmt"), 0},
                     {QStringLiteral("PreAmt"), 0},
                     {QStringLiteral("AlipayAmt"), 0},
                     {QStringLiteral("WeChatAmt"), 0},
                     {QStringLiteral("GivechangeAmt"), 0},
                     {QStringLiteral("FractionAmt"), 0},
                     {QStringLiteral("payType"), payType}};
    // insert replaces the zero already stored under that key, so the chosen tender carries the
    // whole total and the others stay 0. payType is passed separately and is not derived from
    // tenderKey, so the caller must keep the two in step.
    bill.insert(tenderKey, total);
    return bill;
}

// The four ids that identify merchant, book, employee and till in a query. Tests merge the keys of
// one action into them through with(). The employee the back office acts for comes from the login
// session, so a different userId here does not by itself switch cashier.
QJsonObject session(const QString &userId = kManager)
{
    return QJsonObject{{QStringLiteral("ContactId"), kContact},
                       {QStringLiteral("SOBId"), kSob},
                       {QStringLiteral("UserId"), userId},
                       {QStringLiteral("DeviceId"), kDevice}};
}

// Merges two objects, with the keys of more winning. The base is taken by value, so the caller's
// object stays as it was and can be reused, as the hand-over test does with one request in three
// variants.
QJsonObject with(QJsonObject o, const QJsonObject &more)
{
    // The merge is shallow: a ProductList in more replaces the whole list and does not add lines
    // to it. The 40 bottle rows of saleMustAddUp rely on this to swap out the default line.
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// Runs one BackOffice inside the test process and talks to it through call(), which posts JSON to
// its port and unwraps the reply. Where a reply would prove too little, or a setting has to be
// prepared, the tests reach into the store with withStore. The office lives for the whole run,
// while init() resets its store and logs the manager in before each test and data row. State that
// init() does not restore, such as the server clock, must be put back by the test that changes it.
class TestBackOfficeSale : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and started once. Its store is rebuilt by init(), so ids and balances
    // quoted in the tests are those of a fresh seed.
    BackOffice m_office;
    // The session cookie the last login set, as a client's cookie jar keeps it.
    QByteArray m_cookie;
    // HTTP status of the latest call(). It is kept apart from the reply because a refusal also
    // arrives with status 200, and some tests check both facts. A further call overwrites it, so
    // read it straight after the request it belongs to.
    int m_lastStatus = 0;

    // One blocking POST; the reply body parsed as the envelope. A session cookie the
    // reply sets replaces the one kept.
    QJsonObject call(const QString &action, const QByteArray &body,
                     const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        // Extra header lines for the raw request. Every one ends in CR LF, because the block is
        // handed to exchange() as text and placed among the headers there.
        QByteArray lines;
        // Without a kept cookie the header is left out entirely, which is how a client with no
        // session looks. The password test depends on this after forgetCookies().
        if (!m_cookie.isEmpty())
            lines += "Cookie: " + m_cookie + "\r\n";
        for (const auto &h : headers)
            lines += h.first + ": " + h.second + "\r\n";
        // The port is asked of the running office at each call, so no fixed number has to be free
        // on the machine.
        const backofficetest::Exchange reply =
            backofficetest::exchange(m_office.port(), lines, action, body);
        m_lastStatus = reply.status;
        // Splitting at the line feed leaves a carriage return at the end of each header line, and
        // trimmed() takes it off. The comparison is made in lower case because HTTP header names
        // are case-insensitive, while the cookie is cut from the untouched line, since its value
        // is case-sensitive.
        for (const QByteArray &line : reply.head.split('\n')) {
            const QByteArray header = line.trimmed();
            if (!header.toLower().startsWith("set-cookie:"))
                continue;
            const QByteArray cookie = header.mid(header.indexOf(':') + 1).trimmed();
            // Keeps name=value and drops the attributes after the first semicolon, which a client
            // does not send back. There is room for one cookie: if a reply sets several, the last
            // one stays.
            m_cookie = cookie.left(cookie.indexOf(';'));
        }
        // A body that is not JSON gives an empty object here and not an error. Such a reply reads
        // as not succeeded, so a test that expects a refusal and wants to rule out a broken reply
        // has to check IsSuccess for an explicit false.
        return QJsonDocument::fromJson(reply.body).object();
    }

    // The usual form, for a well-formed JSON object. The overload taking bytes exists beside it so
    // that malformedRequestsAreRefused can send bodies no QJsonObject could produce, such as three
    // opening braces.
    QJsonObject call(const QString &action, const QJsonObject &body,
                     const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        return call(action, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    }

    // Makes the next call() go out without a session. The server is not told, so tokens and
    // sessions it has issued are unaffected by this.
    void forgetCookies() { m_cookie.clear(); }

    // Demands the JSON value true itself. A missing IsSuccess, the text "true" or the number 1
    // does not count, so an empty or garbled reply is a failure too.
    static bool succeeded(const QJsonObject &reply)
    {
        return reply.value(QStringLiteral("IsSuccess")) == QJsonValue(true);
    }

    // A reply whose Data is missing or is not an object yields an empty object. Later lookups then
    // give empty texts and zeros, so the comparison after them fails with a readable message.
    static QJsonObject data(const QJsonObject &reply)
    {
        return reply.value(QStringLiteral("Data")).toObject();
    }

    // Fetches a stored sale anew on each call, so tests use it before and after a return to see
    // NoReturnCount and BillState move. On a refused query it returns an empty object.
    QJsonObject saleDetail(const QString &saleId)
    {
        return data(call(QStringLiteral("Sale/QuerySaleDetail"),
                         QJsonObject{{QStringLiteral("SaleId"), saleId},
                                     {QStringLiteral("ContactId"), kContact},
                                     {QStringLiteral("SOBId"), kSob}}))
            .value(QStringLiteral("SaleDetail"))
            .toObject();
    }

    // Reads the stored value straight from the store and not through an action, so that a balance
    // check does not depend on the queries under test. The store's member rows use lower-case
    // field names, unlike the keys sent over HTTP.
    double memberBalance(const QString &clientId)
    {
        double balance = 0;
        // The callback writes to a local through a reference, so the result relies on withStore
        // running it before it returns.
        m_office.withStore([&](backoffice::Store &s) {
            balance = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                          .value(QStringLiteral("preamt"))
                          .toDouble();
        });
        return balance;
    }

    // An employee's login; its session cookie replaces the one in the client's jar. The
    // back office takes the employee of a record from the session.
    bool logInAs(const QString &account)
    {
        // The old session is dropped first, so the login request itself carries no cookie and a
        // refused login cannot leave the previous employee's session in use.
        forgetCookies();
        // LoginType 2 is the employee login and needs the merchant's id beside the account,
        // because an employee number such as 0001 is looked up within one merchant.
        return succeeded(call(QStringLiteral("Common/UserLogin"),
                              QJsonObject{{QStringLiteral("Account"), account},
                                          {QStringLiteral("Password"), QStringLiteral("123456")},
                                          {QStringLiteral("LoginType"), 2},
                                          {QStringLiteral("ContactId"), kContact}}));
    }

private slots:
    // Runs once before the first test. If the office cannot start, Qt Test skips the test
    // functions, so they do not fail one by one on a dead port.
    void initTestCase() { QVERIFY(m_office.start(0)); }

    void init()
    {
        // Qt Test calls init() before each test function and each data row. The reset undoes
        // stock, balances, settings and passwords changed by the previous one, and that is why
        // logInAs("0002") still works after the test that changes this employee's password.
        m_office.withStore([](backoffice::Store &s) { s.reset(); });
        m_office.clearOverrides();
        // The shop manager's login: its session cookie stays in the client's jar.
        QVERIFY(logInAs(QStringLiteral("0001")));
    }

    void cleanupTestCase() { m_office.stop(); }

    // Posts one sale of 7.00 paid from stored value and looks for it through the bill list, the
    // detail, the last sale, both totals and the search for returns. The figures in each answer
    // must agree with the one posted bill.
    void postedSaleIsFoundByEveryQuery()
    {
        // The shift is opened before the sale, so that the queries with Type 2, which look at the
        // running shift, start from nothing and find just this sale.
        QVERIFY(succeeded(call(
            QStringLiteral("Sale/StartUserShiftInfo"),
            with(session(), {{QStringLiteral("Type"), 2}, {QStringLiteral("ClientType"), 2}}))));
        const double balanceBefore = memberBalance(QStringLiteral("C0001"));
        // Two lines of different products: 2.00 x 2 = 4.00 and 3.00 x 1 = 3.00, together 7.00.
        // That figure is what the checks below expect.
        const QJsonArray lines{saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"),
                                        QStringLiteral("农夫山泉"), 2.0, 2),
                               saleLine(QStringLiteral("P0002"), QStringLiteral("U0002"),
                                        QStringLiteral("可口可乐"), 3.0, 1)};
        // payType "3" goes with the tender PreAmt: the whole 7.00 comes out of the member's stored
        // value, which is why the bill needs the client C0001 and not a guest.
        const QJsonObject saved = call(QStringLiteral("Sale/AddSale"),
                                       saleBill(lines, QStringLiteral("C0001"), QStringLiteral("3"),
                                                QStringLiteral("PreAmt")));
        // The server's message is printed on failure, since a refused sale would otherwise show up
        // later as an empty SaleId with no hint of the cause.
        QVERIFY2(succeeded(saved), qPrintable(saved.value(QStringLiteral("Message")).toString()));
        const QString saleId = data(saved).value(QStringLiteral("SaleId")).toString();
        const QString saleNo = data(saved).value(QStringLiteral("SaleNo")).toString();
        QVERIFY(!saleId.isEmpty());
        QVERIFY(saleNo.startsWith(QStringLiteral("XS")));
        QVERIFY(QDateTime::fromString(data(saved).value(QStringLiteral("CreateDate")).toString(),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
        // Paid from stored value: the member's balance goes down by the amount.
        QCOMPARE(memberBalance(QStringLiteral("C0001")), balanceBefore - 7.0);

        // The list must give the same bill for both types. Page number and page size are each sent
        // under two names. A count of 1 also shows that the older sales in the seed stay out of
        // both lists.
        for (int type : {1, 2}) {
            const QJsonObject page = data(call(QStringLiteral("Sale/QueryBillList"),
                                               with(session(), {{QStringLiteral("Type"), type},
                                                                {QStringLiteral("Page"), 1},
                                                                {QStringLiteral("NowPage"), 1},
                                                                {QStringLiteral("rp"), 6},
                                                                {QStringLiteral("PageSize"), 6}})));
            QCOMPARE(page.value(QStringLiteral("CountObj")).toInt(), 1);
            const QJsonObject bill =
                page.value(QStringLiteral("SaleList")).toArray().at(0).toObject();
            QCOMPARE(bill.value(QStringLiteral("BillId")).toString(), saleId);
            QCOMPARE(bill.value(QStringLiteral("BillNo")).toString(), saleNo);
            // BillType 1 marks a sale, and a return carries 2. BillState is a text that follows
            // the returns: "0" while nothing came back, "1" after a part and "2" once the whole
            // bill is returned.
            QCOMPARE(bill.value(QStringLiteral("BillType")).toInt(), 1);
            QCOMPARE(bill.value(QStringLiteral("BillState")).toString(), QStringLiteral("0"));
            QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 7.0);
        }

        const QJsonObject detail = saleDetail(saleId);
        QCOMPARE(detail.value(QStringLiteral("SaleNo")).toString(), saleNo);
        QCOMPARE(detail.value(QStringLiteral("BillType")).toInt(), 1);
        // The bill was posted with the client's id C0001. The detail adds the member's code, which
        // the back office has to look up itself.
        QCOMPARE(detail.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8001"));
        // The account ids show which tender was used: the stored value account is filled and the
        // cash account stays empty, because CashAmt was 0.
        QVERIFY(!detail.value(QStringLiteral("PreAccountId")).toString().isEmpty());
        QVERIFY(detail.value(QStringLiteral("CashAccountId")).toString().isEmpty());
        QCOMPARE(detail.value(QStringLiteral("FavAmt")).toDouble(), 0.0);
        const QJsonArray detailLines = detail.value(QStringLiteral("ProductList")).toArray();
        QCOMPARE(detailLines.size(), 2);
        for (const QJsonValue &v : detailLines) {
            const QJsonObject l = v.toObject();
            QVERIFY(!l.value(QStringLiteral("Id")).toString().isEmpty());
            // Nothing has been returned yet, so the count still open for return equals the count
            // sold on each line.
            QCOMPARE(l.value(QStringLiteral("NoReturnCount")).toDouble(),
                     l.value(QStringLiteral("SaleCount")).toDouble());
            // The line was posted with FavType as the text "0" and must come back as a number. The
            // key _returned belongs to the stored line and must not reach the client.
            QVERIFY(l.value(QStringLiteral("FavType")).isDouble());
            QVERIFY(!l.contains(QStringLiteral("_returned")));
        }

        const QJsonObject last = data(call(QStringLiteral("Sale/QueryLastSaleDetail"), session()));
        QCOMPARE(last.value(QStringLiteral("SaleNo")).toString(), saleNo);
        QCOMPARE(last.value(QStringLiteral("PreAmt")).toDouble(), 7.0);

        // Type is sent here as the text "1" and as a number in other queries; the back office
        // takes both. The whole amount stands under PreAmt, and CashAmt stays 0.0.
        const QJsonObject totals =
            data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                      with(session(), {{QStringLiteral("Type"), QStringLiteral("1")}})));
        QCOMPARE(totals.value(QStringLiteral("SaleCount")).toInt(), 1);
        QCOMPARE(totals.value(QStringLiteral("FAReceAmt")).toDouble(), 7.0);
        QCOMPARE(totals.value(QStringLiteral("PreAmt")).toDouble(), 7.0);
        QCOMPARE(totals.value(QStringLiteral("CashAmt")).toDouble(), 0.0);
        const QJsonObject amount = data(call(QStringLiteral("Sale/QueryTotalSaleAmt"),
                                             with(session(), {{QStringLiteral("Type"), 2}})));
        QCOMPARE(amount.value(QStringLiteral("FAReceAmt")).toDouble(), 7.0);

        // Found for a return by its number and by its member.
        for (const QString &key : {saleNo, QStringLiteral("C0001")}) {
            const QJsonArray found =
                data(call(QStringLiteral("Sale/QuerySaleListForMobileReturn"),
                          with(session(), {{QStringLiteral("SearchKey"), key}})))
                    .value(QStringLiteral("SaleList"))
                    .toArray();
            QVERIFY2(!found.isEmpty(), qPrintable(key));
            // The seed may hold further sales that match the member, so the check asks for the new
            // sale in first place and not for a list of one.
            QCOMPARE(found.at(0).toObject().value(QStringLiteral("SaleId")).toString(), saleId);
        }
    }

    void lastSaleIsEmptyUntilTheCashierSells()
    {
        // The seed holds older sales of the same cashier on this till; they belong to
        // earlier shifts and must not be reprinted as "the last sale".
        QVERIFY(succeeded(call(QStringLiteral("Sale/StartUserShiftInfo"), session())));
        // Having no last sale is not an error: the call succeeds, and emptiness shows in Data
        // having fewer than three fields. A reprint must therefore look at the content and not at
        // IsSuccess.
        const QJsonObject reply = call(QStringLiteral("Sale/QueryLastSaleDetail"), session());
        QVERIFY(succeeded(reply));
        QVERIFY(data(reply).size() < 3);
    }

    // Covers the two rules of a held bill: a till keeps one at a time, so holding again discards
    // the earlier one, and fetching it takes it out of the store. Whatever the test wants to know
    // must be read from the first successful fetch.
    void heldBillComesBackOnceAndHoldingAgainReplacesIt()
    {
        const QJsonObject holdKeys{{QStringLiteral("ContactId"), kContact},
                                   {QStringLiteral("DeviceId"), kDevice}};
        const QJsonArray first{saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"),
                                        QStringLiteral("农夫山泉"), 2.0, 1)};
        // The reply names the id saleId with a small s, unlike the SaleId of AddSale. Lookup in a
        // QJsonObject is case-sensitive, so the wrong spelling would give an empty id.
        const QString firstId = data(call(QStringLiteral("Sale/AddSaleHangUp"),
                                          with(saleBill(first, QString(), QStringLiteral("1"),
                                                        QStringLiteral("CashAmt")),
                                               holdKeys)))
                                    .value(QStringLiteral("saleId"))
                                    .toString();
        QVERIFY(!firstId.isEmpty());

        // Bends the second bill away from the usual form on purpose: no DiscountRate, and FavAmt
        // as a text. It must come back with a rate of 100 and with 5.0 as a number, so the back
        // office has to fill in and convert.
        QJsonObject second =
            saleBill({saleLine(QStringLiteral("P0005"), QStringLiteral("U0005"),
                               QStringLiteral("奥利奥"), 9.9, 2)},
                     QStringLiteral("C0001"), QStringLiteral("1"), QStringLiteral("CashAmt"));
        second.remove(QStringLiteral("DiscountRate"));
        second.insert(QStringLiteral("FavAmt"), QStringLiteral("5.00"));
        second.insert(QStringLiteral("TotalPoints"), 1);
        const QString secondId =
            data(call(QStringLiteral("Sale/AddSaleHangUp"), with(second, holdKeys)))
                .value(QStringLiteral("saleId"))
                .toString();
        QVERIFY(!secondId.isEmpty());
        QVERIFY(secondId != firstId);

        // Reads a held bill by its id. A success removes it, so calling this twice with the same
        // id is itself a test step and not a harmless repeat.
        const auto fetch = [&](const QString &id) {
            return call(QStringLiteral("Sale/QuerySaleHangUpDetail"),
                        QJsonObject{{QStringLiteral("SaleId"), id},
                                    {QStringLiteral("ContactId"), kContact},
                                    {QStringLiteral("SOBId"), kSob}});
        };
        // The first bill was never fetched, so its absence can come just from the second hold on
        // the same till.
        QVERIFY(!succeeded(fetch(firstId)));

        const QJsonObject back = fetch(secondId);
        QVERIFY(succeeded(back));
        const QJsonObject held = data(back);
        QCOMPARE(held.value(QStringLiteral("FavAmt")).toDouble(), 5.0);
        QVERIFY(held.value(QStringLiteral("FavAmt")).isDouble());
        QCOMPARE(held.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
        QCOMPARE(held.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
        QCOMPARE(held.value(QStringLiteral("TotalPoints")).toDouble(), 1.0);
        const QJsonArray lines = held.value(QStringLiteral("SaleDetails")).toArray();
        QCOMPARE(lines.size(), 1);
        const QJsonObject line = lines.at(0).toObject();
        QCOMPARE(line.value(QStringLiteral("ProductId")).toString(), QStringLiteral("P0005"));
        QCOMPARE(line.value(QStringLiteral("SaleCount")).toDouble(), 2.0);
        QCOMPARE(line.value(QStringLiteral("SalePrice")).toDouble(), 9.9);
        // The posted line held neither UnitName nor CurStoreCount. Both must be added from the
        // product data, so that the sale screen can show the line again without another query.
        QCOMPARE(line.value(QStringLiteral("UnitName")).toString(), QStringLiteral("盒"));
        QVERIFY(line.value(QStringLiteral("CurStoreCount")).isDouble());

        // The successful fetch above has used up the bill, so the same id must now be refused.
        // Otherwise one held bill could be settled twice.
        QVERIFY(!succeeded(fetch(secondId)));
    }

    // Follows one sale of 3 bottles through a return of 2, a refused return of 2 and a return of
    // the last one. After each step the count left on the line is read back from the server.
    void returnReducesWhatCanStillBeReturned()
    {
        const QJsonObject saved =
            call(QStringLiteral("Sale/AddSale"),
                 saleBill({saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"),
                                    QStringLiteral("农夫山泉"), 2.0, 3)},
                          QString(), QStringLiteral("1"), QStringLiteral("CashAmt")));
        QVERIFY(succeeded(saved));
        const QString saleId = data(saved).value(QStringLiteral("SaleId")).toString();
        const QString saleNo = data(saved).value(QStringLiteral("SaleNo")).toString();
        // The line's Id is given out by the back office when the sale is stored, so it has to be
        // read from the detail before a return can name the line.
        const QString lineId = saleDetail(saleId)
                                   .value(QStringLiteral("ProductList"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QStringLiteral("Id"))
                                   .toString();

        // Posts a return of count bottles at 2.00, with line amount, amount due and cash refund
        // all worked out from the count: 2 bottles give 4.00 and 1 bottle gives 2.00. The amounts
        // agree in each call, so the count alone decides between acceptance and refusal.
        const auto giveBack = [&](double count) {
            const QJsonObject line{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                                   {QStringLiteral("UnitId"), QStringLiteral("U0001")},
                                   {QStringLiteral("ReturnPrice"), 2.0},
                                   {QStringLiteral("ReturnCount"), count},
                                   {QStringLiteral("DiscountPrice"), 2.0},
                                   {QStringLiteral("DiscountRate"), 100},
                                   {QStringLiteral("ReturnAmt"), 2.0 * count},
                                   {QStringLiteral("Id"), lineId},
                                   {QStringLiteral("ProductName"), QStringLiteral("农夫山泉")},
                                   {QStringLiteral("BarCode"), QStringLiteral("6921168509256")}};
            return call(QStringLiteral("Sale/AddSaleReturn"),
                        with(session(), {{QStringLiteral("SaleId"), saleId},
                                         {QStringLiteral("ClientId"), QString()},
                                         {QStringLiteral("ReturnAmt"), 2.0 * count},
                                         {QStringLiteral("FAReceAmt"), 2.0 * count},
                                         {QStringLiteral("CashAmt"), 2.0 * count},
                                         {QStringLiteral("payType"), QStringLiteral("1")},
                                         {QStringLiteral("ProductList"), QJsonArray{line}}}));
        };
        // Asks the server again at each call, so the value reflects the returns stored up to that
        // moment.
        const auto returnable = [&] {
            return saleDetail(saleId)
                .value(QStringLiteral("ProductList"))
                .toArray()
                .at(0)
                .toObject()
                .value(QStringLiteral("NoReturnCount"))
                .toDouble();
        };

        // Two of the three go back, which leaves 3 - 2 = 1 and puts the sale in state "1",
        // returned in part.
        const QJsonObject returned = giveBack(2);
        QVERIFY2(succeeded(returned),
                 qPrintable(returned.value(QStringLiteral("Message")).toString()));
        QCOMPARE(returnable(), 1.0);
        QCOMPARE(saleDetail(saleId).value(QStringLiteral("BillState")).toString(),
                 QStringLiteral("1"));

        // The return gets its own id, number and date. Its detail points back to the sale through
        // RelateBillNo, which holds the sale's number and not its id.
        const QString returnId = data(returned).value(QStringLiteral("ReturnId")).toString();
        QVERIFY(!data(returned).value(QStringLiteral("ReturnNo")).toString().isEmpty());
        QVERIFY(!data(returned).value(QStringLiteral("ReturnDate")).toString().isEmpty());
        const QJsonObject ret = data(call(QStringLiteral("Sale/QuerySaleReturnDetail"),
                                          QJsonObject{{QStringLiteral("ReturnId"), returnId},
                                                      {QStringLiteral("ContactId"), kContact},
                                                      {QStringLiteral("SOBId"), kSob}}))
                                    .value(QStringLiteral("SaleReturnDetail"))
                                    .toObject();
        QCOMPARE(ret.value(QStringLiteral("RelateBillNo")).toString(), saleNo);
        QCOMPARE(ret.value(QStringLiteral("BillType")).toInt(), 2);
        QCOMPARE(ret.value(QStringLiteral("ProductList"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("ReturnCount"))
                     .toDouble(),
                 2.0);

        // More than is left is refused and takes nothing.
        QVERIFY(!succeeded(giveBack(2)));
        // The count must still be 1 after the refusal. Returning the one bottle that is left, in
        // place of the two asked for, would be wrong as well.
        QCOMPARE(returnable(), 1.0);

        // The last bottle closes the bill: 1 - 1 = 0. The sale can still be found by its number
        // afterwards, now in state "2", so a client has to go by the state and not by its absence.
        QVERIFY(succeeded(giveBack(1)));
        QCOMPARE(returnable(), 0.0);
        const QJsonArray found =
            data(call(QStringLiteral("Sale/QuerySaleListForMobileReturn"),
                      with(session(), {{QStringLiteral("SearchKey"), saleNo}})))
                .value(QStringLiteral("SaleList"))
                .toArray();
        QCOMPARE(found.at(0).toObject().value(QStringLiteral("BillState")).toString(),
                 QStringLiteral("2"));

        // The shift's takings are net of the refunds.
        const QJsonObject totals = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                             with(session(), {{QStringLiteral("Type"), 1}})));
        // In the totals ReturnCount counts return bills and not bottles: two accepted returns,
        // though three bottles came back. The refunds are 4.00 + 2.00 = 6.00, and cash is 6.00
        // taken less 6.00 paid out. The refused return appears nowhere.
        QCOMPARE(totals.value(QStringLiteral("ReturnCount")).toInt(), 2);
        QCOMPARE(totals.value(QStringLiteral("ReturnTotalAmt")).toDouble(), 6.0);
        QCOMPARE(totals.value(QStringLiteral("CashAmt")).toDouble(), 0.0);
        QCOMPARE(totals.value(QStringLiteral("TotalAmt")).toDouble(), 0.0);
    }

    // Stock in main units: 百事可乐 starts at 80; two sold leave 78, one brought back 79; a
    // box of 24 农夫山泉 (200 bottles) leaves 176. A goods notice moves it as before.
    void stockFollowsSalesAndReturns()
    {
        // Reads the stock from the store, while queried() below asks for it through the product
        // query. Using both shows that the stored figure moves and that the client gets to see it.
        const auto stock = [&](const QString &productId) {
            double n = 0;
            m_office.withStore([&](backoffice::Store &s) {
                n = s.find(QStringLiteral("products"), QStringLiteral("ProductId"), productId)
                        .value(QStringLiteral("CurStoreCount"))
                        .toDouble();
            });
            return n;
        };
        const auto queried = [&](const QString &barCode) {
            return data(call(QStringLiteral("Product/QueryProductByBarCode"),
                             with(session(), {{QStringLiteral("BarCode"), barCode}})))
                .value(QStringLiteral("ProductList"))
                .toArray()
                .first()
                .toObject()
                .value(QStringLiteral("CurStoreCount"))
                .toDouble();
        };
        // Confirms the starting stock first, so that a changed seed fails here and is not mistaken
        // for a wrong movement later.
        QCOMPARE(queried(QStringLiteral("6901939621288")), 80.0);
        // The second line sells one unit U0001B, a box, of the product P0001. The count on the
        // line is 1, but stock is kept in bottles, so the back office must multiply by the unit's
        // 24: 200 - 24 = 176.
        const QJsonObject saved =
            call(QStringLiteral("Sale/AddSale"),
                 saleBill({saleLine(QStringLiteral("P0003"), QStringLiteral("U0003"),
                                    QStringLiteral("百事可乐"), 3.0, 2),
                           saleLine(QStringLiteral("P0001"), QStringLiteral("U0001B"),
                                    QStringLiteral("农夫山泉(箱)"), 45.0, 1)},
                          QString(), QStringLiteral("1"), QStringLiteral("CashAmt")));
        QVERIFY2(succeeded(saved), qPrintable(saved.value(QStringLiteral("Message")).toString()));
        QCOMPARE(queried(QStringLiteral("6901939621288")), 78.0);
        QCOMPARE(stock(QStringLiteral("P0001")), 176.0);

        const QString saleId = data(saved).value(QStringLiteral("SaleId")).toString();
        // Takes the first line of the detail as the line of P0003, so the test relies on the lines
        // coming back in the order in which they were posted.
        const QJsonObject soldLine =
            saleDetail(saleId).value(QStringLiteral("ProductList")).toArray().at(0).toObject();
        const QJsonObject line{{QStringLiteral("ProductId"), QStringLiteral("P0003")},
                               {QStringLiteral("UnitId"), QStringLiteral("U0003")},
                               {QStringLiteral("ReturnPrice"), 3.0},
                               {QStringLiteral("ReturnCount"), 1},
                               {QStringLiteral("ReturnAmt"), 3.0},
                               {QStringLiteral("Id"), soldLine.value(QStringLiteral("Id"))},
                               {QStringLiteral("ProductName"), QStringLiteral("百事可乐")}};
        // One of the two comes back, so 78 + 1 = 79. Nothing is returned for the other line, whose
        // product is not touched by this step.
        QVERIFY(
            succeeded(call(QStringLiteral("Sale/AddSaleReturn"),
                           with(session(), {{QStringLiteral("SaleId"), saleId},
                                            {QStringLiteral("ReturnAmt"), 3.0},
                                            {QStringLiteral("FAReceAmt"), 3.0},
                                            {QStringLiteral("CashAmt"), 3.0},
                                            {QStringLiteral("payType"), QStringLiteral("1")},
                                            {QStringLiteral("ProductList"), QJsonArray{line}}}))));
        QCOMPARE(queried(QStringLiteral("6901939621288")), 79.0);

        // A refused sale takes nothing.
        QJsonObject refused = saleBill({saleLine(QStringLiteral("P0003"), QStringLiteral("U0003"),
                                                 QStringLiteral("百事可乐"), 3.0, 5)},
                                       QString(), QStringLiteral("1"), QStringLiteral("CashAmt"));
        // The bill is 3.00 x 5 = 15.00, and the cash is cut to 1.00 for a guest who cannot owe the
        // rest. The stock must stay at 79, so the check of the money has to come before goods are
        // taken off, or be undone.
        refused.insert(QStringLiteral("CashAmt"), 1.0);
        QVERIFY(!succeeded(call(QStringLiteral("Sale/AddSale"), refused)));
        QCOMPARE(stock(QStringLiteral("P0003")), 79.0);
    }

    // What a sale collects must add up. Figures by hand: 百事可乐 3.00 x 2 = 6.00.
    void saleMustAddUp_data()
    {
        QTest::addColumn<QJsonObject>("change"); // keys replaced in the bill of 6.00 cash
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("config");      // IsAllowMemberOW
        QTest::addColumn<QString>("message");     // empty: stored
        QTest::addColumn<double>("balanceAfter"); // of member C0005 (88.50), when it pays
        // Repeats the value the bill already has, for rows in which something other than the money
        // is under test.
        const QJsonObject cash{{QStringLiteral("CashAmt"), 6.0}};
        QTest::newRow("paid in full") << cash << "P0003"
                                      << "1"
                                      << "" << 88.5;
        // The setting allows members to owe, yet a guest's bill that is 1.00 short is refused,
        // because there is no member to carry the debt. The row "short, the rest owed" is the
        // counterpart with a member.
        QTest::newRow("tenders short, a guest")
            << QJsonObject{{QStringLiteral("CashAmt"), 5.0},
                           {QStringLiteral("ClientId"), QString()}}
            << "P0003"
            << "1"
            << "收款金额5.00不足应收金额6.00" << 88.5;
        // 4.00 in cash and 4.00 by bank make 8.00 for a bill of 6.00. Too much is refused as well
        // as too little, and the tenders are judged by their sum.
        QTest::newRow("tenders over")
            << QJsonObject{{QStringLiteral("CashAmt"), 4.0}, {QStringLiteral("BankAmt"), 4.0}}
            << "P0003"
            << "1"
            << "收款金额8.00超过应收金额6.00" << 88.5;
        // Tender and amount due agree at 0.01, so comparing these two would find nothing wrong.
        // The refusal has to come from setting the amount due against the lines' 6.00.
        QTest::newRow("due below the lines")
            << QJsonObject{{QStringLiteral("CashAmt"), 0.01}, {QStringLiteral("FAReceAmt"), 0.01}}
            << "P0003"
            << "1"
            << "应收金额0.01与商品金额6.00不符" << 88.5;
        // FractionAmt is signed and explains the gap between lines and amount due: 6.00 + (-0.50)
        // = 5.50, which the cash then covers in full.
        QTest::newRow("rounding makes up the difference")
            << QJsonObject{{QStringLiteral("CashAmt"), 5.5},
                           {QStringLiteral("FAReceAmt"), 5.5},
                           {QStringLiteral("FractionAmt"), -0.5}}
            << "P0003"
            << "1"
            << "" << 88.5;
        // The message quotes the product's name from the posted line, since an id that is not in
        // the store has no name there.
        QTest::newRow("unknown product") << cash << "P9999"
                                         << "1"
                                         << "商品【百事可乐】不存在" << 88.5;
        QTest::newRow("stored value of no member")
            << QJsonObject{{QStringLiteral("ClientId"), QString()},
                           {QStringLiteral("CashAmt"), 0.0},
                           {QStringLiteral("PreAmt"), 6.0}}
            << "P0003"
            << "1"
            << "储值卡支付必须选择会员" << 88.5;
        // 40 bottles, 120.00 from a balance of 88.50 where members may not owe.
        const QJsonObject forty{
            {QStringLiteral("ProductList"),
             QJsonArray{saleLine(QStringLiteral("P0003"), QStringLiteral("U0003"),
                                 QStringLiteral("百事可乐"), 3.0, 40)}},
            {QStringLiteral("SaleAmt"), 120.0},
            {QStringLiteral("CashAmt"), 0.0},
            {QStringLiteral("PreAmt"), 120.0},
            {QStringLiteral("FAReceAmt"), 120.0}};
        QTest::newRow("beyond the balance, no debts")
            << forty << "P0003"
            << "0"
            << "会员储值余额88.50不足，不允许欠款" << 88.5;
        // The member has 88.50 and could pay the bill, but just 5.00 was tendered. The refusal
        // therefore speaks of the amount collected and not of the balance.
        QTest::newRow("short, no debts")
            << QJsonObject{{QStringLiteral("CashAmt"), 0.0}, {QStringLiteral("PreAmt"), 5.0}}
            << "P0003"
            << "0"
            << "收款金额5.00不足应收金额6.00" << 88.5;
        // 88.50 - 6.00 = 82.50: with debts forbidden, a stored value payment that the balance
        // covers still goes through.
        QTest::newRow("within the balance, no debts")
            << QJsonObject{{QStringLiteral("CashAmt"), 0.0}, {QStringLiteral("PreAmt"), 6.0}}
            << "P0003"
            << "0"
            << "" << 82.5;
        // Debts allowed: 88.50 from stored value, 0.00 more; 6.00 - 88.50 is no shortfall,
        // so take a dearer bill: 40 bottles, due 120.00, stored 88.50, owed 31.50.
        QTest::newRow("short, the rest owed")
            << with(forty, {{QStringLiteral("PreAmt"), 88.5}}) << "P0003"
            << "1"
            << "" << -31.5;
    }
    // Posts the altered bill and checks three things together: the reply, the number of stored
    // sales and the member's balance. A refusal that still stored the sale or took the money would
    // be caught by the last two.
    void saleMustAddUp()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, productId);
        QFETCH(QString, config);
        QFETCH(QString, message);
        QFETCH(double, balanceAfter);
        // The setting goes straight into the store and must be there before the sale is posted. It
        // needs no restoring, since init() resets the store before the next row.
        m_office.withStore([&](backoffice::Store &s) {
            s.setField(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"),
                       QStringLiteral("IsAllowMemberOW"), QStringLiteral("ConfigValue"), config);
        });
        QJsonObject bill = saleBill(
            {saleLine(productId, QStringLiteral("U0003"), QStringLiteral("百事可乐"), 3.0, 2)},
            QStringLiteral("C0005"), QStringLiteral("1"), QStringLiteral("CashAmt"));
        // The row's keys are laid over the finished bill, after the total has been worked out.
        // This is how the figures come to disagree.
        bill = with(bill, change);
        // The seed already holds sales, so the test compares the count before and after and does
        // not expect a fixed number.
        int before = 0;
        m_office.withStore(
            [&](backoffice::Store &s) { before = s.list(QStringLiteral("sales")).size(); });
        const QJsonObject reply = call(QStringLiteral("Sale/AddSale"), bill);
        int after = 0;
        m_office.withStore(
            [&](backoffice::Store &s) { after = s.list(QStringLiteral("sales")).size(); });
        if (message.isEmpty()) {
            QVERIFY2(succeeded(reply),
                     qPrintable(reply.value(QStringLiteral("Message")).toString()));
            QCOMPARE(after, before + 1);
        } else {
            QVERIFY(!succeeded(reply));
            QCOMPARE(reply.value(QStringLiteral("Message")).toString(), message);
            QCOMPARE(after, before);
        }
        // Checked for accepted and refused rows alike. Rows paid in cash expect the untouched
        // 88.50, because the sale must not draw on stored value that was not tendered.
        QCOMPARE(memberBalance(QStringLiteral("C0005")), balanceAfter);
    }

    // A top-up is paid: by the till's bounds, and online by an order the service reports
    // paid. Member C0001 holds 500.00.
    void topUpNeedsItsPayment()
    {
        // The payment actions identify the shop by a key in the request, not by the ids the other
        // actions use, so the test reads it from the store first.
        QString key;
        m_office.withStore([&](backoffice::Store &s) {
            key = backoffice::text(s.object(QStringLiteral("shop")), QStringLiteral("PayKey"));
        });
        // Starts an online payment and returns its order id. An id is also given for a payment
        // that has not gone through, so a non-empty result does not mean that money has arrived.
        const auto order = [&](const QString &action, double money, const QString &code) {
            return data(call(QStringLiteral("OnlinePay/") + action,
                             QJsonObject{{QStringLiteral("key"), key},
                                         {QStringLiteral("money"), money},
                                         {QStringLiteral("dynamic_id"), code}}))
                .value(QStringLiteral("orderid"))
                .toString();
        };
        // This code and the next differ in their first digit alone. The cases below expect the
        // order of the first to count as paid and that of the second to be still waiting.
        const QString paid =
            order(QStringLiteral("wxpayBarcode"), 80, QStringLiteral("134567890123456789"));
        const QString waiting =
            order(QStringLiteral("wxpayBarcode"), 80, QStringLiteral("534567890123456789"));
        // Uses the same code as the paid WeChat order but the other service, to show that an order
        // is tied to the service it was made with.
        const QString alipay =
            order(QStringLiteral("alipayBarcode"), 80, QStringLiteral("134567890123456789"));
        QVERIFY(!paid.isEmpty() && !waiting.isEmpty() && !alipay.isEmpty());

        // Posts a top-up for C0001. PayOrderId is left out altogether when there is no order, so
        // the case without one tests a missing key and not an empty text.
        const auto topUp = [&](double amount, double gift, int way, const QString &orderId) {
            QJsonObject r{{QStringLiteral("ContactId"), kContact},
                          {QStringLiteral("ClientId"), QStringLiteral("C0001")},
                          {QStringLiteral("AmtCurReceive"), amount},
                          {QStringLiteral("FavAmt"), gift},
                          {QStringLiteral("TopUpType"), way}};
            if (!orderId.isEmpty())
                r.insert(QStringLiteral("PayOrderId"), orderId);
            return call(QStringLiteral("ClientInfo/AddClientReceive"), r);
        };
        // The cases run in order on one store with no reset between them, so each balance builds
        // on the rows above it. Inserting, removing or moving a row shifts the figures after it
        // and may use up an order earlier.
        const struct
        {
            // The money the member pays. For an online payment it must equal the amount of the
            // order: 50 against the order of 80 is refused.
            double amount;
            // Credited on top of the amount without being paid for. It may equal the amount but
            // not exceed it: 100 with a gift of 100 is taken, 100 with 999999.99 is not.
            double gift;
            // Ways 1 and 2 appear without an order, and the cash row with way 1 is accepted so.
            // Way 4 asks for a paid WeChat order and way 3 for an Alipay one.
            int way;
            QString orderId;
            QString message; // empty: taken
            // The balance expected after the row: 500 + 80 + 20 = 600, then 600 + 80 = 680, then
            // 680 + 100 + 100 = 880. Refused rows repeat the figure before them.
            double balance;
        } cases[] = {
            {0, 999999999, 1, {}, QStringLiteral("充值金额必须大于0"), 500},
            {100, 1000000, 1, {}, QStringLiteral("赠送金额必须小于1000000"), 500},
            {1000000, 0, 2, {}, QStringLiteral("充值金额必须小于1000000"), 500},
            {80, 0, 4, {}, QStringLiteral("充值未收到微信付款，请先完成支付"), 500},
            {80, 0, 4, waiting, QStringLiteral("充值未收到微信付款，请先完成支付"), 500},
            {50, 0, 4, paid, QStringLiteral("充值未收到微信付款，请先完成支付"), 500},
            {80, 0, 4, alipay, QStringLiteral("充值未收到微信付款，请先完成支付"), 500},
            {80, 20, 4, paid, {}, 600},
            {80, 0, 4, paid, QStringLiteral("该支付订单已用于充值"), 600},
            {80, 0, 3, alipay, {}, 680},
            {100, 999999.99, 1, {}, QStringLiteral("赠送金额不能超过充值金额100.00"), 680},
            {100, 100, 1, {}, {}, 880},
        };
        // A refused attempt must not use up its order. The order paid is turned down for 50 and
        // then accepted for 80, and the one for Alipay fails as WeChat before it serves as Alipay.
        // After a success the same order is refused as already used.
        for (const auto &c : cases) {
            const QJsonObject reply = topUp(c.amount, c.gift, c.way, c.orderId);
            if (c.message.isEmpty())
                QVERIFY2(succeeded(reply),
                         qPrintable(reply.value(QStringLiteral("Message")).toString()));
            else
                QCOMPARE(reply.value(QStringLiteral("Message")).toString(), c.message);
            // Checked after refusals too, because the right message alone would not show that
            // nothing was credited.
            QCOMPARE(memberBalance(QStringLiteral("C0001")), c.balance);
        }
    }

    // Saves a shop setting and the print settings, then reads them back through the sync and the
    // print page. It also settles whose they are: print settings belong to the employee of the
    // session, so another cashier does not see the manager's.
    void savedSettingsAreWhatTheNextSyncReturns()
    {
        const QJsonObject account{{QStringLiteral("ContactId"), kContact},
                                  {QStringLiteral("SOBId"), kSob},
                                  {QStringLiteral("UserId"), kManager}};
        QJsonObject sync = data(call(QStringLiteral("Common/GetSyncData"), account));
        // Comparing with a QJsonValue checks the type along with the value: the sync delivers
        // settings as texts, so the number 0 would fail here.
        QCOMPARE(sync.value(QStringLiteral("SysConfig"))
                     .toObject()
                     .value(QStringLiteral("OpenKeyboard")),
                 QJsonValue(QStringLiteral("0")));
        // The sync gives the settings' row ids in a second object under the same codes. The save
        // has to name that id beside the code.
        const QString configId = sync.value(QStringLiteral("SysConfigId"))
                                     .toObject()
                                     .value(QStringLiteral("OpenKeyboard"))
                                     .toString();

        // The value is sent as the number 1 and must be returned by the next sync as the text "1",
        // the form in which the other settings are read.
        QVERIFY(succeeded(
            call(QStringLiteral("Common/SaveSysConfig"),
                 with(account, {{QStringLiteral("APPid"), QStringLiteral("1")},
                                {QStringLiteral("ConfigValue"), 1},
                                {QStringLiteral("ConfigCode"), QStringLiteral("OpenKeyboard")},
                                {QStringLiteral("Id"), configId}}))));
        // The print page saves its switches as texts; readers take them as numbers.
        QVERIFY(
            succeeded(call(QStringLiteral("Print/SavePrintSetting"),
                           with(account, {{QStringLiteral("NowPrint"), QStringLiteral("2")},
                                          {QStringLiteral("WidthType"), QStringLiteral("2")},
                                          {QStringLiteral("PrintName"), QStringLiteral("POS80")},
                                          {QStringLiteral("PrintIP"), QStringLiteral("1")},
                                          {QStringLiteral("ClientType"), QStringLiteral("1")}}))));

        sync = data(call(QStringLiteral("Common/GetSyncData"), account));
        QCOMPARE(sync.value(QStringLiteral("SysConfig"))
                     .toObject()
                     .value(QStringLiteral("OpenKeyboard")),
                 QJsonValue(QStringLiteral("1")));
        // The width and print switches were posted as texts and must arrive as the number 2.
        // TopTitle was not part of the request, so its presence shows that saving leaves the other
        // fields of the settings alone.
        const QJsonObject printSet = sync.value(QStringLiteral("PrintSet")).toObject();
        QCOMPARE(printSet.value(QStringLiteral("WidthType")), QJsonValue(2));
        QCOMPARE(printSet.value(QStringLiteral("NowPrint")), QJsonValue(2));
        QCOMPARE(printSet.value(QStringLiteral("PrintName")).toString(), QStringLiteral("POS80"));
        QCOMPARE(printSet.value(QStringLiteral("TopTitle")).toString(), QStringLiteral("云杉数码"));

        // The print page reads the same settings under lower-case keys, so widthtype here is the
        // WidthType of the sync.
        const QJsonObject page =
            data(call(QStringLiteral("Print/GetSettingByUserIdAndType"),
                      with(account, {{QStringLiteral("ClientType"), QStringLiteral("1")}})));
        // Tells the page whether there are settings to show. It is checked before the field, since
        // an absent SettingData would also read as a missing value.
        QVERIFY(page.value(QStringLiteral("HasData")).toBool());
        QCOMPARE(
            page.value(QStringLiteral("SettingData")).toObject().value(QStringLiteral("widthtype")),
            QJsonValue(2));

        // Another cashier of the shop keeps the shop's settings.
        QVERIFY(logInAs(QStringLiteral("0002")));
        // The body names a user that is not the one logged in. The answer has width 1 and not the
        // manager's 2, so neither the manager's settings nor the posted id decide it.
        const QJsonObject other =
            data(call(QStringLiteral("Common/GetSyncData"),
                      with(account, {{QStringLiteral("UserId"), QStringLiteral("someone-else")}})));
        QCOMPARE(
            other.value(QStringLiteral("PrintSet")).toObject().value(QStringLiteral("WidthType")),
            QJsonValue(1));
        // The manager must be logged in again before the next save, or it would change the
        // settings of cashier 0002.
        QVERIFY(logInAs(QStringLiteral("0001")));

        // What the page sends is kept and loaded again under lower-case keys; a switch
        // read as 0 (printing on) is taken, the row's own id is not replaced.
        const QString rowId = page.value(QStringLiteral("SettingData"))
                                  .toObject()
                                  .value(QStringLiteral("id"))
                                  .toString();
        // Sends four keys and leaves out width and printer name. The save must merge: "0" is a
        // real value and not a missing one, unknown fields are kept, and the posted Id must not
        // displace the row's own.
        QVERIFY(succeeded(call(QStringLiteral("Print/SavePrintSetting"),
                               with(account, {{QStringLiteral("NowPrint"), QStringLiteral("0")},
                                              {QStringLiteral("Field3"), QStringLiteral("x")},
                                              {QStringLiteral("BusiType"), 1},
                                              {QStringLiteral("Id"), QStringLiteral("mine")}}))));
        const QJsonObject again =
            data(call(QStringLiteral("Print/GetSettingByUserIdAndType"),
                      with(account, {{QStringLiteral("ClientType"), QStringLiteral("1")}})))
                .value(QStringLiteral("SettingData"))
                .toObject();
        QCOMPARE(again.value(QStringLiteral("nowprint")), QJsonValue(0));
        // Neither the width nor the printer name was in the second request, so these values must
        // have survived from the first one.
        QCOMPARE(again.value(QStringLiteral("widthtype")), QJsonValue(2));
        QCOMPARE(again.value(QStringLiteral("field3")), QJsonValue(QStringLiteral("x")));
        QCOMPARE(again.value(QStringLiteral("busitype")), QJsonValue(1));
        QCOMPARE(again.value(QStringLiteral("printname")), QJsonValue(QStringLiteral("POS80")));
        QCOMPARE(again.value(QStringLiteral("id")).toString(), rowId);
    }

    // The till needs both parts of the sync to work without asking again: the rule for reading
    // scale bar codes and the product booked when goods have no code.
    void syncDataCarriesTheScaleRuleAndNoCodeProduct()
    {
        const QJsonObject sync = data(call(QStringLiteral("Common/GetSyncData"), session()));
        const QJsonObject scale = sync.value(QStringLiteral("ScaleConfig")).toObject();
        // The scale prefix is compared by length alone, so the test does not tie itself to one
        // value.
        QCOMPARE(scale.value(QStringLiteral("ScaleNO")).toString().size(), 2);
        QVERIFY(!scale.value(QStringLiteral("RuleCode")).toString().isEmpty());
        const QJsonObject noCode = sync.value(QStringLiteral("NoCodeProduct")).toObject();
        // Checks that the keys exist and names the missing one on failure. Their values may be
        // empty, except for ProductId, which is checked separately because a sale line cannot do
        // without it.
        for (const char *key :
             {"ProductId", "ProductName", "BarCode", "UnitId", "UnitName", "ProductPrice"})
            QVERIFY2(noCode.contains(QLatin1String(key)), key);
        QVERIFY(!noCode.value(QStringLiteral("ProductId")).toString().isEmpty());
    }

    void accountActionsAnswerOnlyTheirAccountBook_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<QString>("sobId");
        QTest::addColumn<bool>("served");
        // Four rows for each of the two actions, eight in all. One id at a time is wrong before
        // both are missing, so a check that looked at just the merchant or just the book would be
        // found out.
        for (const char *action : {"Common/GetSobState", "Common/GetSyncData"}) {
            const QString a = QString::fromLatin1(action);
            QTest::addRow("%s demo book", action) << a << kContact << kSob << true;
            QTest::addRow("%s foreign merchant", action)
                << a << QStringLiteral("10000") << kSob << false;
            QTest::addRow("%s foreign book", action)
                << a << kContact << QStringLiteral("20000") << false;
            QTest::addRow("%s no ids", action) << a << QString() << QString() << false;
        }
    }

    void accountActionsAnswerOnlyTheirAccountBook()
    {
        QFETCH(QString, action);
        QFETCH(QString, contactId);
        QFETCH(QString, sobId);
        QFETCH(bool, served);
        // The manager's session from init() is in force in each row, so a refusal here comes from
        // the ids in the body and not from a missing login.
        const QJsonObject reply =
            call(action, QJsonObject{{QStringLiteral("ContactId"), contactId},
                                     {QStringLiteral("SOBId"), sobId},
                                     {QStringLiteral("APPid"), QStringLiteral("1")}});
        QCOMPARE(succeeded(reply), served);
        // These fields are specific to GetSobState. The state is compared as the number 1, and
        // Ext1 must be a number of whatever value, so a text would fail in both places.
        if (served && action == QLatin1String("Common/GetSobState")) {
            QCOMPARE(data(reply).value(QStringLiteral("SOBState")), QJsonValue(1));
            QVERIFY(data(reply).value(QStringLiteral("Ext1")).isDouble());
        }
    }

    // LoginType 1 is the merchant's own login, sent without a merchant id, and 2 is an employee's,
    // which needs one. The rows also try each account through the other kind of login, where the
    // right password must not help.
    void login_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("loginType");
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QStringList>("perms");

        // The order matters, because the test compares whole lists: the back office must return
        // the permissions in this sequence.
        const QStringList all{QStringLiteral("Sale"),         QStringLiteral("SaleReturn"),
                              QStringLiteral("QuerySale"),    QStringLiteral("QueryProduct"),
                              QStringLiteral("AddClient"),    QStringLiteral("ModProductPrice"),
                              QStringLiteral("BillDiscount"), QStringLiteral("GoodsConfirm")};
        const QString demo = QStringLiteral("demo@shop.local");
        QTest::newRow("merchant") << demo << "123456" << 1 << QString() << "0" << true << true
                                  << all;
        // The merchant's account is matched without regard to case, so the capitals must lead to
        // the same result as the row above.
        QTest::newRow("merchant, account in capitals")
            << QStringLiteral("Demo@Shop.Local") << "123456" << 1 << QString() << "0" << true
            << true << all;
        QTest::newRow("merchant, wrong password")
            << demo << "654321" << 1 << QString() << "0" << false << false << QStringList();
        QTest::newRow("merchant account as employee")
            << demo << "123456" << 2 << kContact << "0" << false << false << QStringList();
        QTest::newRow("admin employee") << "0001"
                                        << "123456" << 2 << kContact << "0" << true << true << all;
        // The counterpart of the administrator: the login is accepted, but IsAdmin is false and
        // two permissions remain out of the eight.
        QTest::newRow("cashier") << "0002"
                                 << "123456" << 2 << kContact << "0" << true << false
                                 << QStringList{QStringLiteral("Sale"),
                                                QStringLiteral("QuerySale")};
        QTest::newRow("cashier, wrong password")
            << "0002"
            << "1234567" << 2 << kContact << "0" << false << false << QStringList();
        QTest::newRow("employee as merchant")
            << "0001"
            << "123456" << 1 << QString() << "0" << false << false << QStringList();
        // Account and password are right, but the merchant id is not. Employee numbers count
        // within one merchant, so this must be refused like an unknown employee.
        QTest::newRow("employee of another merchant") << "0001"
                                                      << "123456" << 2 << "10000"
                                                      << "0" << false << false << QStringList();
        QTest::newRow("unknown employee")
            << "0099"
            << "123456" << 2 << kContact << "0" << false << false << QStringList();
    }

    void login()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, loginType);
        QFETCH(QString, contactId);
        QFETCH(QString, edition);
        QFETCH(bool, accepted);
        QFETCH(bool, isAdmin);
        QFETCH(QStringList, perms);

        const QJsonObject reply = call(QStringLiteral("Common/UserLogin"),
                                       QJsonObject{{QStringLiteral("Account"), account},
                                                   {QStringLiteral("Password"), password},
                                                   {QStringLiteral("LoginType"), loginType},
                                                   {QStringLiteral("ContactId"), contactId},
                                                   {QStringLiteral("LoginName"), QString()},
                                                   {QStringLiteral("IsManyStores"), edition}});
        // A refused login also answers with status 200. The outcome is in IsSuccess, so a client
        // must not judge by the HTTP status.
        QCOMPARE(m_lastStatus, 200);
        QCOMPARE(succeeded(reply), accepted);
        const QJsonObject d = data(reply);
        // A refusal has to explain itself and must not hand out a token. The checks after the
        // return apply to accepted logins, since a refused reply does not carry these fields.
        if (!accepted) {
            QVERIFY(!reply.value(QStringLiteral("Message")).toString().isEmpty());
            QVERIFY(!d.contains(QStringLiteral("Token")));
            return;
        }
        // The merchant rows sent an empty ContactId and must still get it back here, together with
        // book and till. These are the ids the later requests are built from.
        QCOMPARE(d.value(QStringLiteral("ContactId")).toString(), kContact);
        QCOMPARE(d.value(QStringLiteral("SOBId")).toString(), kSob);
        QCOMPARE(d.value(QStringLiteral("DeviceId")).toString(), kDevice);
        QVERIFY(!d.value(QStringLiteral("UserId")).toString().isEmpty());
        QVERIFY(!d.value(QStringLiteral("Token")).toString().isEmpty());
        QCOMPARE(d.value(QStringLiteral("SOBState")), QJsonValue(1));
        QVERIFY(d.value(QStringLiteral("Ext1")).isDouble());
        QCOMPARE(d.value(QStringLiteral("Ext2")), QJsonValue(0));
        QCOMPARE(d.value(QStringLiteral("IsAdmin")).toBool(), isAdmin);
        // IsRoot depends on the kind of login and not on the rights: the admin employee has
        // IsAdmin true but IsRoot "0". It is a text, while IsAdmin is a boolean.
        QCOMPARE(d.value(QStringLiteral("IsRoot")).toString(),
                 loginType == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        QStringList got;
        for (const QJsonValue &p : d.value(QStringLiteral("UserPerm")).toArray())
            got.append(p.toString());
        QCOMPARE(got, perms);
    }

    void loginOfTheOtherEditionIsMarked()
    {
        const QJsonObject reply =
            call(QStringLiteral("Common/UserLogin"),
                 QJsonObject{{QStringLiteral("Account"), QStringLiteral("demo@shop.local")},
                             {QStringLiteral("Password"), QStringLiteral("123456")},
                             {QStringLiteral("LoginType"), 1},
                             {QStringLiteral("IsManyStores"), QStringLiteral("1")}});
        // The account and password are the valid ones, so the edition flag "1" alone causes the
        // refusal. Ext2 = -1 tells the client so, where an accepted login has 0, and it means that
        // Data must be read even though the login failed.
        QVERIFY(!succeeded(reply));
        QCOMPARE(data(reply).value(QStringLiteral("Ext2")), QJsonValue(-1));
    }

    // Pins down what a password change asks for: the session's own token in a header, the
    // employee's own id and the right old password. Each refusal breaks one or more of these, and
    // the accepted change comes last because it alters the password the others use.
    void passwordChangeNeedsTheEmployeesOwnSession()
    {
        // Does not clear the cookie first, unlike logInAs(). The reply's cookie replaces the kept
        // one, so a session is in place after each success.
        const auto login = [&](const QString &password) {
            return call(QStringLiteral("Common/UserLogin"),
                        QJsonObject{{QStringLiteral("Account"), QStringLiteral("0002")},
                                    {QStringLiteral("Password"), password},
                                    {QStringLiteral("LoginType"), 2},
                                    {QStringLiteral("ContactId"), kContact}});
        };
        const QJsonObject in = data(login(QStringLiteral("123456")));
        const QString userId = in.value(QStringLiteral("UserId")).toString();
        const QByteArray token = in.value(QStringLiteral("Token")).toString().toUtf8();
        // The name of the token header comes from the login reply too, so the client does not have
        // to know it in advance.
        const QByteArray header = in.value(QStringLiteral("TokenName")).toString().toUtf8();
        QVERIFY(!token.isEmpty());
        QVERIFY(!header.isEmpty());

        // The new password is the same in each attempt. If a refused attempt had changed it after
        // all, the later login with the old one would fail.
        const auto change = [&](const QString &userIdToChange, const QString &oldPw,
                                const QList<QPair<QByteArray, QByteArray>> &headers) {
            return call(
                QStringLiteral("Common/EditPassword"),
                QJsonObject{{QStringLiteral("UserId"), userIdToChange},
                            {QStringLiteral("UserPassword"), oldPw},
                            {QStringLiteral("NewUserPassword"), QStringLiteral("abc12345")}},
                headers);
        };
        // The login's cookie is the session; without it (and without the token header)
        // the change is refused.
        forgetCookies();
        QVERIFY(!succeeded(change(userId, QStringLiteral("123456"), {})));
        // A valid token, but for someone else's account: the session of 0002 must not change the
        // manager's password.
        QVERIFY(!succeeded(change(kManager, QStringLiteral("123456"), {{header, token}})));
        // The session and the id are right and the old password is not, so having the token does
        // not make up for it.
        QVERIFY(!succeeded(change(userId, QStringLiteral("000000"), {{header, token}})));
        // Logging in again with the old password shows that the refused attempts left it
        // unchanged, and it puts a cookie back for the cases that follow.
        QVERIFY(succeeded(login(QStringLiteral("123456"))));
        QVERIFY(!succeeded(change(kManager, QStringLiteral("123456"), {})));
        // The session cookie alone does not change a password: the token header must
        // come with it, and be the session's.
        QVERIFY(!succeeded(change(userId, QStringLiteral("123456"), {})));
        // The cookie is valid here, so this shows that the header's value is compared with the
        // session and that its mere presence is not enough.
        QVERIFY(!succeeded(change(userId, QStringLiteral("123456"), {{header, "not-the-token"}})));

        forgetCookies();
        // Without a cookie, the token in the header is enough to carry the session. It is the one
        // from the first login, so the second login must not have ended it.
        QVERIFY(succeeded(change(userId, QStringLiteral("123456"), {{header, token}})));
        // Checks the effect and not just the reply: the old password no longer opens a session and
        // the new one does.
        QVERIFY(!succeeded(login(QStringLiteral("123456"))));
        QVERIFY(succeeded(login(QStringLiteral("abc12345"))));
    }

    void uploadedStatisticsNameTheRowsTaken()
    {
        // The middle row has no ID. It must be passed over without failing the upload, so that one
        // bad row does not hold back the others.
        const QJsonArray rows{QJsonObject{{QStringLiteral("ID"), QStringLiteral("a-1")},
                                          {QStringLiteral("BehaviorType"), 1}},
                              QJsonObject{{QStringLiteral("BehaviorType"), 3}},
                              QJsonObject{{QStringLiteral("ID"), QStringLiteral("b-2")},
                                          {QStringLiteral("BehaviorType"), 3}}};
        const QJsonObject reply = call(QStringLiteral("Common/UploadDataStatisLog"),
                                       QJsonObject{{QStringLiteral("List"), rows}});
        QVERIFY(succeeded(reply));
        // Message carries data here and not a text for the user: the ids taken, in quotes and
        // joined by commas. The sender can tell from it which rows were accepted, and the row
        // without an ID is missing.
        QCOMPARE(reply.value(QStringLiteral("Message")).toString(), QStringLiteral("'a-1','b-2'"));
    }

    // Business types 1 and 2, sale and return, have a template for both paper widths, where width
    // type 2 is 58 mm and 1 is 80 mm. Types 3 and 4 have none, and the client then uses its
    // built-in layout.
    void receiptTemplates_data()
    {
        QTest::addColumn<int>("busiType");
        QTest::addColumn<int>("widthType");
        QTest::addColumn<bool>("hasTemplate");
        QTest::addColumn<QString>("mustHold");
        // The placeholder sought is the amount line that belongs to the kind of receipt, so a sale
        // template served for a return would be noticed.
        QTest::newRow("sale 58 mm") << 1 << 2 << true << QStringLiteral("#{应收}");
        QTest::newRow("sale 80 mm") << 1 << 1 << true << QStringLiteral("#{应收}");
        QTest::newRow("return 58 mm") << 2 << 2 << true << QStringLiteral("#{应退}");
        QTest::newRow("return 80 mm") << 2 << 1 << true << QStringLiteral("#{应退}");
        QTest::newRow("shift: built-in") << 3 << 2 << false << QString();
        QTest::newRow("top-up: built-in") << 4 << 1 << false << QString();
    }

    void receiptTemplates()
    {
        QFETCH(int, busiType);
        QFETCH(int, widthType);
        QFETCH(bool, hasTemplate);
        QFETCH(QString, mustHold);
        const QJsonObject reply = call(QStringLiteral("Print/GetPrintTemplate"),
                                       with(session(), {{QStringLiteral("BusiType"), busiType},
                                                        {QStringLiteral("WidthType"), widthType}}));
        QVERIFY(succeeded(reply));
        // Having no template is a valid answer: the call succeeds and HasData says false. The
        // client must look at that flag before using SettingData.
        QCOMPARE(data(reply).value(QStringLiteral("HasData")).toBool(), hasTemplate);
        if (!hasTemplate)
            return;
        const QJsonObject t = data(reply).value(QStringLiteral("SettingData")).toObject();
        const QString content = t.value(QStringLiteral("tempcontent")).toString();
        QVERIFY(content.contains(mustHold));
        // The item tag marks the part of the template that is repeated for the goods, so a receipt
        // without it would list none.
        QVERIFY(content.contains(QStringLiteral("<item>")));
        // The receipt code collapses empty lines by "\r\n\r\n": templates use CR LF only.
        QCOMPARE(content.count(QLatin1Char('\n')), content.count(QStringLiteral("\r\n")));
        QCOMPARE(t.value(QStringLiteral("toptitle")).toString(), QStringLiteral("云杉数码"));
    }

    // The bodies are raw bytes so that broken JSON can be sent as well. They cover wrong types,
    // missing fields and values out of range, one action after the other, and the row name is what
    // identifies the case in the output.
    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("sale, not JSON") << "Sale/AddSale" << QByteArray("{{{");
        QTest::newRow("sale, no lines") << "Sale/AddSale" << QByteArray(R"({"FAReceAmt":1})");
        QTest::newRow("sale, lines not a list")
            << "Sale/AddSale" << QByteArray(R"({"ProductList":"P0001"})");
        // The product exists, so the zero count is the reason under test. A line that sells
        // nothing must not reach the store.
        QTest::newRow("sale, zero count")
            << "Sale/AddSale"
            << QByteArray(R"({"ProductList":[{"ProductId":"P0001","SaleCount":0}]})");
        // The amount due is 1000000001, one more than a thousand million, with an otherwise
        // ordinary line.
        QTest::newRow("sale, beyond the ceiling")
            << "Sale/AddSale"
            << QByteArray(
                   R"({"FAReceAmt":1000000001,"ProductList":[{"ProductId":"P0001","SaleCount":1}]})");
        QTest::newRow("return of an unknown sale")
            << "Sale/AddSaleReturn"
            << QByteArray(
                   R"({"SaleId":"nope","ProductList":[{"ProductId":"P0001","ReturnCount":1}]})");
        QTest::newRow("hold, empty bill")
            << "Sale/AddSaleHangUp" << QByteArray(R"({"ProductList":[]})");
        QTest::newRow("detail, no id")
            << "Sale/QuerySaleDetail" << QByteArray(R"({"ContactId":"x"})");
        // The id is there but is a list. It has to be refused as a bad value and not quietly
        // turned into an empty or partial id.
        QTest::newRow("detail, id of a list")
            << "Sale/QuerySaleDetail" << QByteArray(R"({"SaleId":[1]})");
        QTest::newRow("bill list, bad type")
            << "Sale/QueryBillList" << QByteArray(R"({"Type":"x"})");
        QTest::newRow("totals, no type")
            << "Sale/QueryTotalSaleDetail" << QByteArray(R"({"UserId":"u"})");
        QTest::newRow("shift, no cash total")
            << "Sale/UserShift" << QByteArray(R"({"UserId":"u"})");
        QTest::newRow("login, empty") << "Common/UserLogin" << QByteArray("{}");
        QTest::newRow("login, bad type")
            << "Common/UserLogin"
            << QByteArray(R"({"Account":"0001","Password":"123456","LoginType":"x"})");
        QTest::newRow("config, no value")
            << "Common/SaveSysConfig" << QByteArray(R"({"ConfigCode":"OpenKeyboard"})");
        // The settings test uses widths 1 and 2. Here 3 is sent as a text, so the value has to be
        // converted before its range can be judged.
        QTest::newRow("print setting, width 3")
            << "Print/SavePrintSetting" << QByteArray(R"({"ContactId":"C","WidthType":"3"})");
        // A fraction is a number, so checking the type is not enough: the switch must be a whole
        // number, and 1.5 may not be cut down to 1.
        QTest::newRow("print setting, printing 1.5")
            << "Print/SavePrintSetting" << QByteArray(R"({"ContactId":"C","NowPrint":1.5})");
        QTest::newRow("statistics, no rows")
            << "Common/UploadDataStatisLog" << QByteArray(R"({"List":5})");
    }

    void malformedRequestsAreRefused()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        const QJsonObject reply = call(action, body);
        QCOMPARE(m_lastStatus, 200);
        // Asks for an explicit false. With !succeeded() a reply that could not be parsed would
        // pass too, since it has no IsSuccess at all. The message must not be empty, but its
        // wording is left open here.
        QCOMPARE(reply.value(QStringLiteral("IsSuccess")), QJsonValue(false));
        QVERIFY(!reply.value(QStringLiteral("Message")).toString().isEmpty());
    }

    // Sets up sales that differ in one respect each, in time, cashier or till, and checks which of
    // them the shift and the day take in. The amounts are equal, so the counts and sums show
    // directly how many sales were included.
    void shiftTotalsCoverThisCashierOnThisTillSinceTheShiftBegan()
    {
        const QString other = QStringLiteral("A1B2C3D4-0002-4E5F-8A9B-0C1D2E3F4A52");
        // Five bottles at 2.00, so each sale is 10.00 and a total can be read as a number of
        // sales.
        const QJsonArray water{saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"),
                                        QStringLiteral("农夫山泉"), 2.0, 5)};
        // Sells the same goods under a given user, till and tender. The ids in the bill do not
        // switch the session, so selling for another cashier also needs a logInAs() before the
        // call.
        auto sell = [&](const QString &userId, const QString &deviceId, const QString &tender) {
            QJsonObject bill = saleBill(water, QString(), QStringLiteral("1"), tender);
            bill.insert(QStringLiteral("UserId"), userId);
            bill.insert(QStringLiteral("CreateUserId"), userId);
            bill.insert(QStringLiteral("DeviceId"), deviceId);
            const QJsonObject reply = call(QStringLiteral("Sale/AddSale"), bill);
            // A warning and no QVERIFY: that macro leaves the function with a plain return, which
            // a lambda returning a string does not allow. A refused sale gives an empty id here,
            // and the totals below would then miss it.
            if (!succeeded(reply))
                qWarning() << "sale refused" << reply;
            return data(reply).value(QStringLiteral("SaleId")).toString();
        };
        // The shift starts at noon, whenever the suite runs: a minute before it is still
        // the same day (a minute before the real clock's moment was yesterday in the first
        // minute after midnight).
        const QDateTime noon = QDateTime(QDate::currentDate(), QTime(12, 0));
        // Passing an empty time gives the office its real clock back. The guard does this on
        // leaving the test, also when a failed check returns early. init() does not touch the
        // clock, so without it the later tests would run at a fixed noon.
        const auto realClock = qScopeGuard([this] { m_office.setServerTime(QDateTime()); });
        // A minute before the shift: this cashier's sale belongs to the day, not the shift.
        m_office.setServerTime(noon.addSecs(-60).toUTC());
        sell(kManager, kDevice, QStringLiteral("CashAmt"));
        m_office.setServerTime(noon.toUTC());

        const QJsonObject started = call(QStringLiteral("Sale/StartUserShiftInfo"), session());
        QVERIFY(succeeded(started));
        // The sale that is partly returned below. Its id is checked at once, because an empty one
        // would make the return fail for a misleading reason.
        const QString saleId = sell(kManager, kDevice, QStringLiteral("CashAmt"));
        QVERIFY(!saleId.isEmpty());
        sell(kManager, kDevice, QStringLiteral("BankAmt"));
        QVERIFY(logInAs(QStringLiteral("0002"))); // another cashier
        sell(other, kDevice, QStringLiteral("CashAmt"));
        // The manager's session must be back before the sale at the other till and the return, or
        // these would be booked to cashier 0002.
        QVERIFY(logInAs(QStringLiteral("0001")));
        sell(kManager, QStringLiteral("DEVICE-2"), QStringLiteral("CashAmt")); // another till
        // Starts from a whole bill and swaps in the figures of the return: 2 bottles at 2.00 make
        // 4.00. The bill's SaleAmt is still 10.00, yet the refund expected below is 4.00. The line
        // names the product without a line Id, and that must be enough.
        QJsonObject ret =
            saleBill(water, QString(), QStringLiteral("1"), QStringLiteral("CashAmt"));
        ret.insert(QStringLiteral("SaleId"), saleId);
        ret.insert(QStringLiteral("CashAmt"), 4.0);
        ret.insert(QStringLiteral("FAReceAmt"), 4.0);
        ret.insert(QStringLiteral("ProductList"),
                   QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                                          {QStringLiteral("ReturnCount"), 2}}});
        QVERIFY(succeeded(call(QStringLiteral("Sale/AddSaleReturn"), ret)));
        // A top-up of 30 with type "2", sent as a text. It goes by bank, so it has to show under
        // PreBankAmt and must leave the BankAmt of the sales alone.
        QVERIFY(
            succeeded(call(QStringLiteral("ClientInfo/AddClientReceive"),
                           with(session(), {{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                                            {QStringLiteral("AmtCurReceive"), 30},
                                            {QStringLiteral("TopUpType"), QStringLiteral("2")},
                                            {QStringLiteral("CreateUserId"), kManager}}))));

        // Type as a number and as a text must give the same totals, since clients send both.
        for (const QJsonValue &type : {QJsonValue(2), QJsonValue(QStringLiteral("2"))}) {
            const QJsonObject shift = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                                with(session(), {{QStringLiteral("Type"), type}})));
            // Two sales count, one in cash and one by bank: 10.00 + 10.00 = 20.00. The sale before
            // noon, the other cashier's and the one on DEVICE-2 are left out.
            QCOMPARE(shift.value(QStringLiteral("SaleCount")).toInt(), 2);
            QCOMPARE(shift.value(QStringLiteral("FAReceAmt")).toDouble(), 20.0);
            QCOMPARE(shift.value(QStringLiteral("CashAmt")).toDouble(), 6.0); // 10 less 4
            QCOMPARE(shift.value(QStringLiteral("BankAmt")).toDouble(), 10.0);
            QCOMPARE(shift.value(QStringLiteral("ReturnCount")).toInt(), 1);
            QCOMPARE(shift.value(QStringLiteral("ReturnTotalAmt")).toDouble(), 4.0);
            // The total is the takings less the refund, 20.00 - 4.00 = 16.00. The top-up of 30 is
            // not part of it, because it is reported in fields of its own.
            QCOMPARE(shift.value(QStringLiteral("TotalAmt")).toDouble(), 16.0);
            QCOMPARE(shift.value(QStringLiteral("PreBankAmt")).toDouble(), 30.0);
            QCOMPARE(shift.value(QStringLiteral("ClientTopUpAmt")).toDouble(), 30.0);
            // The top-ups grouped by the way they were paid. The type was posted as the text "2"
            // and has to appear as a number.
            QCOMPARE(shift.value(QStringLiteral("PreDetail")).toArray(),
                     (QJsonArray{QJsonObject{{QStringLiteral("AccountType"), 2},
                                             {QStringLiteral("AmtCurReceive"), 30}}}));
            // The start date in the totals must be the one the opening of the shift returned, so
            // that the screen and the printed report name the same moment.
            QCOMPARE(shift.value(QStringLiteral("StartDate")),
                     data(started).value(QStringLiteral("StartDate")));
        }
        // The till's day: every cashier on this till, from midnight.
        const QJsonObject day = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                          with(session(), {{QStringLiteral("Type"), 1}})));
        // Four sales: the one before the shift, the manager's two and the other cashier's. The
        // other till stays out. Cash is 10 + 10 + 10 - 4 = 26.
        QCOMPARE(day.value(QStringLiteral("SaleCount")).toInt(), 4);
        QCOMPARE(day.value(QStringLiteral("CashAmt")).toDouble(), 26.0);
    }

    void handOverIsKeptAndNotCountedAgain()
    {
        // No shift was started (a merchant login): the period runs from midnight.
        QVERIFY(
            succeeded(call(QStringLiteral("Sale/AddSale"),
                           saleBill({saleLine(QStringLiteral("P0002"), QStringLiteral("U0002"),
                                              QStringLiteral("可口可乐"), 3.0, 4)},
                                    QString(), QStringLiteral("1"), QStringLiteral("CashAmt")))));
        // Taken before the hand-over as the point of comparison: 3.00 x 4 = 12.00. Without it, the
        // zero expected afterwards could also mean that the sale was never counted.
        const QJsonObject before = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                             with(session(), {{QStringLiteral("Type"), 2}})));
        QCOMPARE(before.value(QStringLiteral("CashAmt")).toDouble(), 12.0);

        // Has no TotalCashAmt on purpose, so the first attempt must be refused. The later ones add
        // keys through with(), which leaves this object as it is.
        QJsonObject handOver{{QStringLiteral("DeviceId"), kDevice},
                             {QStringLiteral("Type"), QStringLiteral("2")},
                             {QStringLiteral("ClientType"), QStringLiteral("2")},
                             {QStringLiteral("UserId"), kManager},
                             {QStringLiteral("SOBId"), kSob}};
        QVERIFY(!succeeded(call(QStringLiteral("Sale/UserShift"), handOver)));
        // The required cash total is present now, and RechargeAmt is not a number. It has to be
        // refused and not taken as 0, or the cash left in the drawer would be recorded wrongly.
        QVERIFY(!succeeded(
            call(QStringLiteral("Sale/UserShift"),
                 with(handOver, {{QStringLiteral("TotalCashAmt"), 12},
                                 {QStringLiteral("RechargeAmt"), QStringLiteral("x")}}))));
        QVERIFY(succeeded(
            call(QStringLiteral("Sale/UserShift"),
                 with(handOver, {{QStringLiteral("TotalCashAmt"), 12},
                                 {QStringLiteral("RechargeAmt"), QStringLiteral("0")}}))));
        QJsonArray shifts;
        m_office.withStore(
            [&](backoffice::Store &s) { shifts = s.list(QStringLiteral("shifts")); });
        // Exactly one row: the two refused requests must not have left a shift behind.
        QCOMPARE(shifts.size(), 1);
        const QJsonObject kept = shifts.at(0).toObject();
        QCOMPARE(kept.value(QStringLiteral("TotalCashAmt")).toDouble(), 12.0);
        QCOMPARE(kept.value(QStringLiteral("RechargeAmt")).toDouble(), 0.0);
        // The request carries no end time, so the back office has to set it. It is what separates
        // the finished period from the next one.
        QVERIFY(!kept.value(QStringLiteral("EndDate")).toString().isEmpty());

        // Handed over, the cashier's next period starts empty; the till's day keeps it.
        const QJsonObject after = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                            with(session(), {{QStringLiteral("Type"), 2}})));
        // No new shift was started, so the hand-over itself must have moved the beginning of the
        // period. If it went back to midnight, the 12.00 would be handed over twice.
        QCOMPARE(after.value(QStringLiteral("SaleCount")).toInt(), 0);
        QCOMPARE(after.value(QStringLiteral("CashAmt")).toDouble(), 0.0);
        const QJsonObject day = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                          with(session(), {{QStringLiteral("Type"), 1}})));
        QCOMPARE(day.value(QStringLiteral("CashAmt")).toDouble(), 12.0);
    }

    // The same hand-over, this time with a shift that was opened, and with a top-up beside the
    // sale. It checks that the summary keeps the two kinds of money apart and that the next shift
    // begins at zero.
    void handOverClosesTheShift()
    {
        QVERIFY(succeeded(call(QStringLiteral("Sale/StartUserShiftInfo"), session())));
        QVERIFY(
            succeeded(call(QStringLiteral("Sale/AddSale"),
                           saleBill({saleLine(QStringLiteral("P0002"), QStringLiteral("U0002"),
                                              QStringLiteral("可口可乐"), 3.0, 2)},
                                    QString(), QStringLiteral("1"), QStringLiteral("CashAmt")))));
        // The member pays 50 in cash and gets 5 as a gift, so the balance grows by more than the
        // drawer does.
        QVERIFY(
            succeeded(call(QStringLiteral("ClientInfo/AddClientReceive"),
                           with(session(), {{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                                            {QStringLiteral("AmtCurReceive"), 50},
                                            {QStringLiteral("FavAmt"), 5},
                                            {QStringLiteral("TopUpType"), 1},
                                            {QStringLiteral("CreateUserId"), kManager}}))));
        const QJsonObject summary =
            data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                      with(session(), {{QStringLiteral("Type"), QStringLiteral("2")}})));
        // The cash from the sale, 3.00 x 2 = 6.00, and the cash from the top-up, 50.00, are
        // separate fields. Whoever counts the drawer has to add them. The gift of 5.00 stands
        // alone, because no money was taken for it.
        QCOMPARE(summary.value(QStringLiteral("CashAmt")).toDouble(), 6.0);
        QCOMPARE(summary.value(QStringLiteral("ClientTopUpAmt")).toDouble(), 50.0);
        QCOMPARE(summary.value(QStringLiteral("ClientGivingAmt")).toDouble(), 5.0);
        QCOMPARE(summary.value(QStringLiteral("PreCashAmt")).toDouble(), 50.0);
        QCOMPARE(summary.value(QStringLiteral("PreDetail")).toArray(),
                 (QJsonArray{QJsonObject{{QStringLiteral("AccountType"), 1},
                                         {QStringLiteral("AmtCurReceive"), 50}}}));
        QVERIFY(!summary.value(QStringLiteral("StartDate")).toString().isEmpty());

        const QJsonObject done =
            call(QStringLiteral("Sale/UserShift"),
                 QJsonObject{{QStringLiteral("DeviceId"), kDevice},
                             {QStringLiteral("Type"), QStringLiteral("2")},
                             {QStringLiteral("ClientType"), QStringLiteral("2")},
                             {QStringLiteral("UserId"), kManager},
                             {QStringLiteral("TotalCashAmt"), 6.0},
                             {QStringLiteral("RechargeAmt"), 0},
                             {QStringLiteral("SOBId"), kSob}});
        QVERIFY(succeeded(done));
        // On success the message is filled as well, so a client cannot take a non-empty Message as
        // the sign of an error.
        QVERIFY(!done.value(QStringLiteral("Message")).toString().isEmpty());

        // The next shift starts empty.
        QVERIFY(succeeded(call(QStringLiteral("Sale/StartUserShiftInfo"), session())));
        // Asked after the new start, so all three figures are 0 although the earlier sale was made
        // at the same till by the same cashier on the same day.
        const QJsonObject next = data(call(QStringLiteral("Sale/QueryTotalSaleDetail"),
                                           with(session(), {{QStringLiteral("Type"), 2}})));
        QCOMPARE(next.value(QStringLiteral("SaleCount")).toInt(), 0);
        QCOMPARE(next.value(QStringLiteral("CashAmt")).toDouble(), 0.0);
        QCOMPARE(next.value(QStringLiteral("FAReceAmt")).toDouble(), 0.0);
    }
};

// Supplies main() with a QCoreApplication, which gives the event loop the networking needs without
// asking for a display. The class is defined in this source file and not in a header, so its moc
// output has to be included after it.
QTEST_GUILESS_MAIN(TestBackOfficeSale)
#include "tst_backoffice_sale.moc"
