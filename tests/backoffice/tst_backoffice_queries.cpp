// The sales query and the product query of the back office on stores set up for them:
// which bills and products a page holds, in which order, with which total, at the edges
// of a period and of the pages, and after records are added or changed. The answers are
// worked out by hand from the fixtures.

#include "backoffice.h"
#include "backofficepost.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using backoffice::BackOffice;
using backoffice::Store;

namespace {

// The shop's clock in every case: the afternoon of 14 March.
const QDate kDay(2026, 3, 14);
// This is local time. init() hands it to the server as UTC, the same instant, so a bill the server
// dates itself falls at 15:00 of kDay: after the noon bill of the fixtures and before S5 at
// 23:59:59.999.
const QDateTime kNow(kDay, QTime(15, 0));
const QString kTill = QStringLiteral("T1");
const QString kShift = QStringLiteral("SH1");

// A QDateTime built from a date and a time alone is in the machine's local zone. bill() turns the
// ms back into text in that zone too, so "_ms" and "CreateDate" agree wherever the tests run.
qint64 msAt(const QDate &day, const QTime &time)
{
    return QDateTime(day, time).toMSecsSinceEpoch();
}

// A bill of this till at `ms`, as the till posts it (with "_ms"), for `amount`.
QJsonObject bill(const QString &idKey, const QString &id, qint64 ms, double amount,
                 const QString &userId)
{
    // Sales and returns keep their number under different keys. An idKey other than "SaleId" is
    // taken for a return, so R1 gets a "ReturnNo" of "NO-R1", which the day's list must show as
    // its "BillNo".
    const QString noKey =
        idKey == QLatin1String("SaleId") ? QStringLiteral("SaleNo") : QStringLiteral("ReturnNo");
    // "CreateDate" keeps whole seconds, "_ms" the exact moment: S5 at 23:59:59.999 reads
    // "23:59:59" as text. A JSON number is a double, which holds a present-day ms count exactly.
    // The shift is left blank here, and shiftPage() puts one in where a bill belongs to a shift.
    return QJsonObject{{idKey, id},
                       {noKey, QStringLiteral("NO-") + id},
                       {QStringLiteral("CreateDate"), QDateTime::fromMSecsSinceEpoch(ms).toString(
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                       {QStringLiteral("_ms"), double(ms)},
                       {QStringLiteral("_shift"), QString()},
                       {QStringLiteral("DeviceId"), kTill},
                       {QStringLiteral("UserId"), userId},
                       {QStringLiteral("ClientId"), QString()},
                       {QStringLiteral("FAReceAmt"), amount},
                       {QStringLiteral("ReceAmt"), amount},
                       {QStringLiteral("ProductList"), QJsonArray()}};
}

QJsonObject sale(const QString &id, qint64 ms, double amount, const QString &userId)
{
    return bill(QStringLiteral("SaleId"), id, ms, amount, userId);
}

// A bill that came with the seed: dated to the second by its "CreateDate" alone.
QJsonObject seededSale(const QString &id, const QString &createDate, double amount,
                       const QString &userId)
{
    // The 0 is a filler that would date the bill to 1970. Both traces of it have to go: "_ms" is
    // removed and "CreateDate" overwritten, which leaves a time known to the second and no finer.
    QJsonObject b = sale(id, 0, amount, userId);
    b.remove(QStringLiteral("_ms"));
    b.insert(QStringLiteral("CreateDate"), createDate);
    return b;
}

using backofficetest::ids;

// A product of the fixtures: active, in category CL0101, one unit.
QJsonObject product(const QString &id, const QString &name, const QString &barCode,
                    const QString &code)
{
    // The unit id is made from the product id, so a case can name it without looking it up: P7 has
    // the unit "U-P7". Inserting a key again replaces its value, which is how the fixtures below
    // vary this base product.
    return QJsonObject{{QStringLiteral("ProductId"), id},
                       {QStringLiteral("ProductCode"), code},
                       {QStringLiteral("ProductName"), name},
                       {QStringLiteral("ClassId"), QStringLiteral("CL0101")},
                       {QStringLiteral("BarCode"), barCode},
                       {QStringLiteral("UnitId"), QStringLiteral("U-") + id},
                       {QStringLiteral("UnitName"), QStringLiteral("瓶")},
                       {QStringLiteral("ProductSalePrice"), 2.5},
                       {QStringLiteral("CurStoreCount"), 10},
                       {QStringLiteral("ProductState"), 1},
                       {QStringLiteral("IsAllowDiscount"), true},
                       {QStringLiteral("IsAllowPoints"), true}};
}

// The small shop of the product cases. P1 has a box of its own barcode; P3's product
// code is P1's barcode; P4 is disabled; P5 is the no-code product; P6 is in CL0102.
QJsonArray productFixture()
{
    QJsonObject p1 = product(QStringLiteral("P1"), QStringLiteral("Cola Classic"),
                             QStringLiteral("111"), QStringLiteral("C1"));
    // The box's barcode 112 shares the start "11" with the bottle's 111 but is no product code. A
    // key can thus hit the bottle alone (111), the box alone (112) or both units (11), and the
    // unit name in the answer tells which it was.
    p1.insert(QStringLiteral("SecondUnit"),
              QJsonObject{{QStringLiteral("UnitId"), QStringLiteral("U-P1-BOX")},
                          {QStringLiteral("UnitName"), QStringLiteral("箱")},
                          {QStringLiteral("BarCode"), QStringLiteral("112")},
                          {QStringLiteral("UnitRatio"), 12},
                          {QStringLiteral("ProductSalePrice"), 28}});
    QJsonObject p4 = product(QStringLiteral("P4"), QStringLiteral("Cola Old"),
                             QStringLiteral("441"), QStringLiteral("C4"));
    // Apart from its state P4 is an ordinary cola in CL0101, so it would turn up in the name,
    // barcode and category cases if the state were not looked at.
    p4.insert(QStringLiteral("ProductState"), 0);
    QJsonObject p5 = product(QStringLiteral("P5"), QStringLiteral("Cola Loose"), QString(),
                             QStringLiteral("C5"));
    // P5 is active and named like the colas, yet the expected lists leave it out, even for an
    // empty key. With P4 disabled as well, four of the six products can be sold: P1, P2, P3 and
    // P6.
    p5.insert(QStringLiteral("IsNoCode"), true);
    QJsonObject p6 = product(QStringLiteral("P6"), QStringLiteral("Juice"), QStringLiteral("661"),
                             QStringLiteral("C6"));
    p6.insert(QStringLiteral("ClassId"), QStringLiteral("CL0102"));
    // The order of this array matters: the expected lists name the products in the order they are
    // kept here, so moving an entry changes the answers.
    return QJsonArray{p1,
                      product(QStringLiteral("P2"), QStringLiteral("cola zero"),
                              QStringLiteral("221"), QStringLiteral("C2")),
                      product(QStringLiteral("P3"), QStringLiteral("Water"), QStringLiteral("331"),
                              QStringLiteral("111")),
                      p4,
                      p5,
                      p6};
}

} // namespace

// The cases share one running server, one login and one store. Qt Test calls init() before each
// test function and again before each row of its data, so a case starts from a reset store and the
// clock at kNow, and must set up what it asks about. The login is made once and has to outlast
// those resets.
class TstBackofficeQueries : public QObject
{
    Q_OBJECT

    BackOffice m_bo;
    // Filled once in initTestCase() from the login's reply and sent with every request that goes
    // through post().
    QByteArray m_cookie;
    QString m_userId; // the employee of the login, whom the queries of a shift ask about

    // Gives the whole reply, refusals included. Cases that expect a refusal call this and read
    // "Message"; the others go through data().
    QJsonObject post(const QString &action, const QJsonObject &body)
    {
        return backofficetest::post(m_bo.port(), m_cookie, action,
                                    QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    QJsonObject data(const QString &action, const QJsonObject &body)
    {
        // A refusal does not fail the case at this point. It is logged, and the missing "Data"
        // becomes an empty object, so a caller that expects a count of 6 then compares with 0. The
        // warning above the failure tells the reason.
        const QJsonObject reply = post(action, body);
        // Comparing with a QJsonValue, not with toBool(), also counts a reply without "IsSuccess"
        // as refused, since a missing key gives an undefined value.
        if (reply.value(QStringLiteral("IsSuccess")) != QJsonValue(true))
            qWarning("%s refused: %s", qPrintable(action),
                     qPrintable(reply.value(QStringLiteral("Message")).toString()));
        return reply.value(QStringLiteral("Data")).toObject();
    }

    // A page of the sales window: Type 1 the till's day, 2 the cashier's shift.
    QJsonObject billPage(int type, int page, int size)
    {
        // The page and the size each go under two names, and both names must carry the same value.
        // The till and the user are sent for both types, so switching between day and shift
        // changes "Type" alone.
        return data(QStringLiteral("Sale/QueryBillList"),
                    QJsonObject{{QStringLiteral("Type"), type},
                                {QStringLiteral("DeviceId"), kTill},
                                {QStringLiteral("UserId"), m_userId},
                                {QStringLiteral("Page"), page},
                                {QStringLiteral("NowPage"), page},
                                {QStringLiteral("rp"), size},
                                {QStringLiteral("PageSize"), size}});
    }

    // The key is sent as barcode and as search key alike. The default size of 30 holds any answer
    // of the small fixture on one page, so productScan() need not think of pages.
    QJsonObject scan(const QString &key, int page = 1, int size = 30)
    {
        return data(QStringLiteral("Product/QueryProductByBarCode"),
                    QJsonObject{{QStringLiteral("BarCode"), key},
                                {QStringLiteral("SearchKey"), key},
                                {QStringLiteral("ClientId"), QString()},
                                {QStringLiteral("NowPage"), page},
                                {QStringLiteral("PageSize"), size}});
    }

    // The state is text: "0" lists the active products, "1" the disabled ones along with them. An
    // empty classId takes in all categories. Rows of this query carry their id as "productid", in
    // lower case, unlike those of scan().
    QJsonObject browse(const QString &key, const QString &classId, const QString &state, int page,
                       int size)
    {
        return data(QStringLiteral("Product/QueryProductList"),
                    QJsonObject{{QStringLiteral("SearchKey"), key},
                                {QStringLiteral("ClassId"), classId},
                                {QStringLiteral("ProductState"), state},
                                {QStringLiteral("NowPage"), page},
                                {QStringLiteral("PageSize"), size}});
    }

    // The day of the till: bills at the edges of the day, three of one ms, a bill of
    // another till and bills of the days around it.
    void seedDay()
    {
        const QString me = m_userId;
        // With the clock on kDay the till's day is S5, S6, S7, R1, S2, S3, latest first. S1, S4,
        // R0 (the day before) and S8 (till T2) stay out. Their amounts are large beside the
        // others, so one let in by mistake shows: S1 would turn a total of 23.1 into 123.1.
        m_bo.withStore([me](Store &s) {
            QJsonObject otherTill = sale(QStringLiteral("S8"), msAt(kDay, QTime(12, 0)), 800, me);
            otherTill.insert(QStringLiteral("DeviceId"), QStringLiteral("T2"));
            // The list is replaced whole, and its order decides ties: S6 stands before S7 at
            // 10:00, and S2 before S3 at midnight, so the pages must show them that way round.
            s.setList(QStringLiteral("sales"),
                      QJsonArray{
                          sale(QStringLiteral("S1"), msAt(kDay, QTime(0, 0)) - 1, 100, me),
                          sale(QStringLiteral("S2"), msAt(kDay, QTime(0, 0)), 1.1, me),
                          seededSale(QStringLiteral("S3"), QStringLiteral("2026-03-14 00:00:00"),
                                     2.2, me),
                          seededSale(QStringLiteral("S4"), QStringLiteral("2026-03-13 23:59:59"),
                                     400, me),
                          sale(QStringLiteral("S5"), msAt(kDay, QTime(23, 59, 59, 999)), 5.5, me),
                          sale(QStringLiteral("S6"), msAt(kDay, QTime(10, 0)), 6.6, me),
                          sale(QStringLiteral("S7"), msAt(kDay, QTime(10, 0)), 7.7, me),
                          otherTill,
                      });
            // R1 has the same ms as S6 and S7 but lives in another list, so its place after them
            // tests the rule for ties between sales and returns.
            s.setList(QStringLiteral("salereturns"),
                      QJsonArray{bill(QStringLiteral("ReturnId"), QStringLiteral("R1"),
                                      msAt(kDay, QTime(10, 0)), 3, me),
                                 bill(QStringLiteral("ReturnId"), QStringLiteral("R0"),
                                      msAt(kDay.addDays(-1), QTime(10, 0)), 9, me)});
            s.setList(QStringLiteral("shifts"), QJsonArray());
        });
    }

private slots:
    void initTestCase()
    {
        // The port is not fixed: the login and post() ask m_bo.port() for it, so the server must
        // be started before either is used.
        QVERIFY(m_bo.start(0));
        const QJsonObject in = backofficetest::demoLogin(m_bo.port());
        m_cookie = backofficetest::cookieOf(in);
        m_userId = in.value(QStringLiteral("UserId")).toString();
        // A failure here makes Qt Test skip the test functions, which could not ask about a
        // cashier without this id.
        QVERIFY(!m_userId.isEmpty());
    }

    void init()
    {
        // This runs per data row too, so changes made by one row or case (moved bills, replaced
        // lists) do not reach the next.
        m_bo.withStore([](Store &s) { s.reset(); });
        // Some cases move the clock, to 30 seconds before midnight or to 21:00. Setting it here
        // again keeps the cases independent of their order.
        m_bo.setServerTime(kNow.toUTC());
    }

    void cleanupTestCase() { m_bo.stop(); }

    // The day runs from midnight to the next: a bill at 00:00:00.000 and one dated
    // "00:00:00" by the seed are in it, the last ms of the day before is not, nor is
    // another till. The latest comes first; of one ms the sales come before the returns,
    // each in the order they were kept.
    void dayPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("billIds");

        // Four of the six bills fit, so the page ends on the tie at 10:00 with R1 last. The two
        // midnight bills are left for page 2.
        QTest::newRow("first page") << 1 << 4
                                    << QStringList{QStringLiteral("S5"), QStringLiteral("S6"),
                                                   QStringLiteral("S7"), QStringLiteral("R1")};
        QTest::newRow("last page, part full")
            << 2 << 4 << QStringList{QStringLiteral("S2"), QStringLiteral("S3")};
        QTest::newRow("past the end") << 3 << 4 << QStringList{};
        QTest::newRow("far past the end") << 1000 << 4 << QStringList{};
        // Taken literally, page 0 would begin two rows before the list. It has to give the same
        // rows as page 1.
        QTest::newRow("page 0 is the first")
            << 0 << 2 << QStringList{QStringLiteral("S5"), QStringLiteral("S6")};
        QTest::newRow("one page holds all")
            << 1 << 50
            << QStringList{QStringLiteral("S5"), QStringLiteral("S6"), QStringLiteral("S7"),
                           QStringLiteral("R1"), QStringLiteral("S2"), QStringLiteral("S3")};
    }
    void dayPages()
    {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(QStringList, billIds);
        seedDay();
        const QJsonObject reply = billPage(1, page, size);
        QCOMPARE(ids(reply.value(QStringLiteral("SaleList")).toArray(), QStringLiteral("BillId")),
                 billIds);
        // The count is of the whole day, 5 sales and 1 return, not of the page. It stays 6 on the
        // part-full page and on those past the end, where the list is empty.
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 6);
    }

    void dayRowsCarryTheirKindAndAmount()
    {
        seedDay();
        const QJsonArray rows = billPage(1, 1, 4).value(QStringLiteral("SaleList")).toArray();
        // Row 3 is R1, behind S5, S6 and S7. The index rests on seedDay() and on the page size of
        // 4, and must follow if either changes.
        const QJsonObject ret = rows.at(3).toObject();
        // The row uses one set of names for both kinds of bill: "BillNo" is filled from "ReturnNo"
        // here, and "BillType" tells a return (2) from a sale (1).
        QCOMPARE(ret.value(QStringLiteral("BillNo")).toString(), QStringLiteral("NO-R1"));
        QCOMPARE(ret.value(QStringLiteral("BillType")).toInt(), 2);
        QCOMPARE(ret.value(QStringLiteral("FAReceAmt")).toDouble(), 3.0);
        QCOMPARE(ret.value(QStringLiteral("CreateTime")).toString(),
                 QStringLiteral("2026-03-14 10:00:00"));
        // The exact time is kept for ordering in the store and must not go out with the row, which
        // shows "CreateTime" to the second.
        QVERIFY(!ret.contains(QStringLiteral("_ms")));
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("BillType")).toInt(), 1);
    }

    // The day's takings: S2 1.10 + S3 2.20 + S5 5.50 + S6 6.60 + S7 7.70 = 23.10; the
    // return R1 3.00 of the day, not R0 of the day before.
    void dayTotals()
    {
        seedDay();
        // No user is given: the totals of the day are asked for by till alone.
        const QJsonObject body{{QStringLiteral("Type"), 1}, {QStringLiteral("DeviceId"), kTill}};
        QCOMPARE(data(QStringLiteral("Sale/QueryTotalSaleAmt"), body)
                     .value(QStringLiteral("FAReceAmt"))
                     .toDouble(),
                 23.1);
        // The detail nets the return: 23.10 - 3.00 = 20.10, while the amount asked for above is
        // the sales alone. QCOMPARE allows doubles a tiny relative difference, so the rounding of
        // sums such as 1.1 + 2.2 does not matter.
        const QJsonObject detail = data(QStringLiteral("Sale/QueryTotalSaleDetail"), body);
        QCOMPARE(detail.value(QStringLiteral("SaleCount")).toInt(), 5);
        QCOMPARE(detail.value(QStringLiteral("ReturnCount")).toInt(), 1);
        QCOMPARE(detail.value(QStringLiteral("ReturnTotalAmt")).toDouble(), 3.0);
        QCOMPARE(detail.value(QStringLiteral("TotalAmt")).toDouble(), 20.1);
    }

    // Half a minute before midnight the day before is the period: S1 (its last ms), S4
    // (dated to its last second) and R0 are in it, and so is every later bill of the till.
    void dayBeforeMidnight()
    {
        seedDay();
        // Midnight less 1 ms less 30 s is 23:59:29.999 on 13 March. S1 and S4 are thus later than
        // the clock itself and still have to be listed.
        m_bo.setServerTime(QDateTime(kDay, QTime(0, 0)).addMSecs(-1).toUTC().addSecs(-30));
        const QJsonObject reply = billPage(1, 1, 50);
        // Seven sales (S1 to S7) and two returns make 9; S8 is still another till's. The first six
        // rows are those of dayPages(), so mid(6) leaves the three that the earlier day adds.
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 9);
        QCOMPARE(
            ids(reply.value(QStringLiteral("SaleList")).toArray(), QStringLiteral("BillId")).mid(6),
            (QStringList{QStringLiteral("S1"), QStringLiteral("S4"), QStringLiteral("R0")}));
    }

    // A shift that began at 03:00:00.500: a bill the till posted at 03:00:00.000 without
    // the shift is before it, one the seed dated "03:00:00" counts from that second; a bill
    // saved in the shift belongs to it whatever its time, one of another shift does not.
    void shiftPage()
    {
        const QString me = m_userId;
        m_bo.withStore([me](Store &s) {
            // The half second tells the two kinds of time apart. B1 has an exact "_ms", 500 ms
            // before the start, and is out. B2 is known only to the second, so it is held against
            // 03:00:00 and is in.
            const qint64 start = msAt(kDay, QTime(3, 0)) + 500;
            s.setList(QStringLiteral("shifts"),
                      QJsonArray{QJsonObject{{QStringLiteral("ShiftId"), kShift},
                                             {QStringLiteral("UserId"), me},
                                             {QStringLiteral("DeviceId"), kTill},
                                             {QStringLiteral("StartDate"), QString()},
                                             {QStringLiteral("EndDate"), QString()},
                                             {QStringLiteral("_ms"), double(start)}}});
            QJsonObject early = sale(QStringLiteral("B3"), msAt(kDay, QTime(2, 0)), 3, me);
            // B3 is an hour older than the shift, so by time alone it would be out. The shift
            // written on the bill is what brings it in.
            early.insert(QStringLiteral("_shift"), kShift);
            // B6 copies B3, with its time and shift, before changing the id. Whatever tells the
            // two apart in the answers is therefore their place in the list.
            QJsonObject sameMs = early;
            sameMs.insert(QStringLiteral("SaleId"), QStringLiteral("B6"));
            QJsonObject otherShift = sale(QStringLiteral("B4"), msAt(kDay, QTime(4, 0)), 4, me);
            // The opposite of B3: at 04:00 the bill lies within the shift by time, but the other
            // shift's id on it keeps it out.
            otherShift.insert(QStringLiteral("_shift"), QStringLiteral("SH0"));
            // B5 has no shift and a time after the start, so the other cashier is what excludes
            // it. B6 must stay behind B3 in this array, because both the page and the last sale
            // depend on that order.
            s.setList(QStringLiteral("sales"),
                      QJsonArray{sale(QStringLiteral("B1"), msAt(kDay, QTime(3, 0)), 1, me),
                                 seededSale(QStringLiteral("B2"),
                                            QStringLiteral("2026-03-14 03:00:00"), 2, me),
                                 early, otherShift,
                                 sale(QStringLiteral("B5"), msAt(kDay, QTime(5, 0)), 5,
                                      QStringLiteral("ANOTHER-CASHIER")),
                                 sameMs});
            s.setList(QStringLiteral("salereturns"), QJsonArray());
        });
        const QJsonObject reply = billPage(2, 1, 10);
        QCOMPARE(ids(reply.value(QStringLiteral("SaleList")).toArray(), QStringLiteral("BillId")),
                 (QStringList{QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B6")}));
        // B2, B3 and B6 count; B1, B4 and B5 do not. The last-sale query below expects B6 although
        // B2 is dated an hour later and heads the page, so its answer cannot be read off the first
        // row of this list.
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 3);
        // The last sale of the shift: of B3 and B6 (the same ms) the one kept last.
        QCOMPARE(data(QStringLiteral("Sale/QueryLastSaleDetail"),
                      QJsonObject{{QStringLiteral("UserId"), m_userId},
                                  {QStringLiteral("DeviceId"), kTill}})
                     .value(QStringLiteral("SaleId"))
                     .toString(),
                 QStringLiteral("B6"));
    }

    // A sale and a return posted after the list was indexed take their place by time, and
    // a bill moved to this till joins it.
    void billsAddedAndChangedAreFound()
    {
        seedDay();
        // Three at 2.0 make the 6.0 of the bill, and one of them is the 2.0 given back further
        // down. P0001 is no fixture product: this case leaves the products as the reset store has
        // them.
        const QJsonObject line{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                               {QStringLiteral("UnitId"), QStringLiteral("U0001")},
                               {QStringLiteral("SalePrice"), 2.0},
                               {QStringLiteral("SaleCount"), 3},
                               {QStringLiteral("SaleAmt"), 6.0},
                               {QStringLiteral("AfterAmt"), 6.0},
                               {QStringLiteral("ProductName"), QStringLiteral("农夫山泉")}};
        // The request gives no time, so the bill is dated by the server's clock, 15:00.
        const QJsonObject posted =
            data(QStringLiteral("Sale/AddSale"),
                 QJsonObject{{QStringLiteral("DeviceId"), kTill},
                             {QStringLiteral("UserId"), m_userId},
                             {QStringLiteral("ClientId"), QString()},
                             {QStringLiteral("ProductList"), QJsonArray{line}},
                             {QStringLiteral("FAReceAmt"), 6.0},
                             {QStringLiteral("ReceAmt"), 6.0},
                             {QStringLiteral("CashAmt"), 6.0},
                             {QStringLiteral("payType"), QStringLiteral("1")}});
        // The server issues the id, so the expected lists below use this variable, not a literal.
        const QString saleId = posted.value(QStringLiteral("SaleId")).toString();
        QVERIFY(!saleId.isEmpty());
        m_bo.withStore([](Store &s) {
            // setField() finds the record by the first key and value, then sets the second. A
            // failed QVERIFY leaves just this lambda: the case is marked failed, but the code
            // after withStore() still runs.
            QVERIFY(s.setField(QStringLiteral("sales"), QStringLiteral("SaleId"),
                               QStringLiteral("S8"), QStringLiteral("DeviceId"), kTill));
            // Changing the very key a bill is looked up by must drop the old id and make the new
            // one work; the two detail queries below check both halves.
            QVERIFY(s.setField(QStringLiteral("sales"), QStringLiteral("SaleId"),
                               QStringLiteral("S1"), QStringLiteral("SaleId"),
                               QStringLiteral("S1B")));
        });
        // This uses post(), not data(), because the query for S1 is meant to be refused and its
        // message is compared.
        const auto detail = [this](const QString &id) {
            return post(QStringLiteral("Sale/QuerySaleDetail"),
                        QJsonObject{{QStringLiteral("SaleId"), id}});
        };
        QCOMPARE(detail(QStringLiteral("S1")).value(QStringLiteral("Message")).toString(),
                 QStringLiteral("销售单不存在"));
        // 100 is the amount S1 was seeded with, so the new id leads to the same record.
        QCOMPARE(detail(QStringLiteral("S1B"))
                     .value(QStringLiteral("Data"))
                     .toObject()
                     .value(QStringLiteral("SaleDetail"))
                     .toObject()
                     .value(QStringLiteral("FAReceAmt"))
                     .toDouble(),
                 100.0);
        // S5 23:59:59, the new sale at 15:00, S8 now of this till at 12:00, then 10:00.
        QJsonObject reply = billPage(1, 1, 4);
        QCOMPARE(ids(reply.value(QStringLiteral("SaleList")).toArray(), QStringLiteral("BillId")),
                 (QStringList{QStringLiteral("S5"), saleId, QStringLiteral("S8"),
                              QStringLiteral("S6")}));
        // The six of seedDay(), the posted sale and S8 make 8. S1B has a new id but its old time,
        // the last ms of the day before, so it adds nothing.
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 8);
        QCOMPARE(data(QStringLiteral("Sale/QuerySaleDetail"),
                      QJsonObject{{QStringLiteral("SaleId"), saleId}})
                     .value(QStringLiteral("SaleDetail"))
                     .toObject()
                     .value(QStringLiteral("FAReceAmt"))
                     .toDouble(),
                 6.0);

        // A return of one of the three, a minute later, comes first of the day's.
        m_bo.setServerTime(kNow.addSecs(60).toUTC());
        const QJsonObject returned =
            data(QStringLiteral("Sale/AddSaleReturn"),
                 QJsonObject{
                     {QStringLiteral("DeviceId"), kTill},
                     {QStringLiteral("UserId"), m_userId},
                     {QStringLiteral("SaleId"), saleId},
                     {QStringLiteral("FAReceAmt"), 2.0},
                     {QStringLiteral("CashAmt"), 2.0},
                     {QStringLiteral("ProductList"),
                      QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0001")},
                                             {QStringLiteral("ReturnCount"), 1},
                                             {QStringLiteral("ReturnAmt"), 2.0}}}}});
        const QString returnId = returned.value(QStringLiteral("ReturnId")).toString();
        QVERIFY(!returnId.isEmpty());
        reply = billPage(1, 1, 3);
        // The return at 15:01 stands above its sale at 15:00 but below S5, whose time is later
        // than the clock.
        QCOMPARE(ids(reply.value(QStringLiteral("SaleList")).toArray(), QStringLiteral("BillId")),
                 (QStringList{QStringLiteral("S5"), returnId, saleId}));
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 9);
    }

    // A shop of many bills: one a minute from midnight two days back to the evening,
    // bill i (from 0) at minute i, on till T1 when i is even and T2 when odd; every tenth
    // a return. Today begins at bill 2880: 1,260 bills to 21:00, 630 of them on T1 (the
    // even ones, 2880 to 4138).
    void manyBills_data()
    {
        // The id's letter follows the bill's number: R when it is a multiple of 10, else S. Such
        // numbers are even, so the returns all fall on T1 and make every fifth bill of that till,
        // 126 of the 630.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("billIds");
        // Latest first: bill 4138, 4136, ...; page p of 6 starts at 4138 - 12 (p - 1).
        QTest::newRow("first page")
            << 1 << QStringList{QStringLiteral("S4138"), QStringLiteral("S4136"),
                                QStringLiteral("S4134"), QStringLiteral("S4132"),
                                QStringLiteral("R4130"), QStringLiteral("S4128")};
        // 4138 - 12 * 49 = 3550, a multiple of 10, so the page opens and closes with a return.
        QTest::newRow("page 50") << 50
                                 << QStringList{QStringLiteral("R3550"), QStringLiteral("S3548"),
                                                QStringLiteral("S3546"), QStringLiteral("S3544"),
                                                QStringLiteral("S3542"), QStringLiteral("R3540")};
        // 630 bills make 105 full pages; the last ends at the day's first bill.
        QTest::newRow("last page")
            << 105 << QStringList{QStringLiteral("R2890"), QStringLiteral("S2888"),
                                  QStringLiteral("S2886"), QStringLiteral("S2884"),
                                  QStringLiteral("S2882"), QStringLiteral("R2880")};
        // The next even bill down would be 2878, at 23:58 of the day before. The page must be
        // empty and not run on into that day.
        QTest::newRow("past the end") << 106 << QStringList{};
    }
    void manyBills()
    {
        QFETCH(int, page);
        QFETCH(QStringList, billIds);
        const QString me = m_userId;
        // The clock stands after all of the bills: the last one, 4139, is at 20:59 on T2, and T1's
        // last, 4138, at 20:58.
        m_bo.setServerTime(QDateTime(kDay, QTime(21, 0)).toUTC());
        m_bo.withStore([me](Store &s) {
            // Two days of 1440 minutes are 2880 bills, so bill 2880 falls on midnight of kDay.
            // This holds as long as the local clock is not put forward or back on the two days
            // before.
            const qint64 first = msAt(kDay.addDays(-2), QTime(0, 0));
            QJsonArray sales;
            QJsonArray returns;
            for (int i = 0; i < 2880 + 1260; ++i) {
                const qint64 ms = first + qint64(i) * 60000;
                const bool isReturn = i % 10 == 0;
                // Sales and returns are kept in separate lists, so a page such as S4132, R4130,
                // S4128 can only come from merging the two by time.
                QJsonObject b = isReturn ? bill(QStringLiteral("ReturnId"),
                                                QStringLiteral("R%1").arg(i), ms, 1, me)
                                         : sale(QStringLiteral("S%1").arg(i), ms, 1, me);
                b.insert(QStringLiteral("DeviceId"), i % 2 == 0 ? kTill : QStringLiteral("T2"));
                (isReturn ? returns : sales).append(b);
            }
            s.setList(QStringLiteral("sales"), sales);
            s.setList(QStringLiteral("salereturns"), returns);
            s.setList(QStringLiteral("shifts"), QJsonArray());
        });
        const QJsonObject reply = billPage(1, page, 6);
        QCOMPARE(ids(reply.value(QStringLiteral("SaleList")).toArray(), QStringLiteral("BillId")),
                 billIds);
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 630);
    }

    // A scan names the units whose barcode or product code it is; only when none is
    // named does it search (barcode or code prefix, name part in any case).
    void productScan_data()
    {
        // The two lists run side by side, one entry for each row of the answer. A product appears
        // twice when both its units match, and the unit name tells them apart.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("productIds");
        QTest::addColumn<QStringList>("units");

        // P1 is hit by its barcode and P3 by its product code. The box, 112, is not hit, and since
        // something was named no prefix search follows.
        QTest::newRow("barcode and the same product code")
            << QStringLiteral("111") << QStringList{QStringLiteral("P1"), QStringLiteral("P3")}
            << QStringList{QStringLiteral("瓶"), QStringLiteral("瓶")};
        QTest::newRow("second unit's barcode")
            << QStringLiteral("112") << QStringList{QStringLiteral("P1")}
            << QStringList{QStringLiteral("箱")};
        QTest::newRow("product code") << QStringLiteral("C2") << QStringList{QStringLiteral("P2")}
                                      << QStringList{QStringLiteral("瓶")};
        // Nothing has 11 as its whole barcode or code, so the search steps in: 111 and 112 of P1
        // and the code 111 of P3 all start with it.
        QTest::newRow("prefix of both units and a code")
            << QStringLiteral("11")
            << QStringList{QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("P3")}
            << QStringList{QStringLiteral("瓶"), QStringLiteral("箱"), QStringLiteral("瓶")};
        // A match by name lists P1 once, with its first unit and not the box. P4 and P5 are colas
        // too but cannot be sold this way.
        QTest::newRow("name part in another case")
            << QStringLiteral("COLA") << QStringList{QStringLiteral("P1"), QStringLiteral("P2")}
            << QStringList{QStringLiteral("瓶"), QStringLiteral("瓶")};
        // An exact barcode does not get round the state: a disabled product is not named, and the
        // search that follows does not bring it back.
        QTest::newRow("disabled product's barcode")
            << QStringLiteral("441") << QStringList{} << QStringList{};
        QTest::newRow("nothing matches") << QStringLiteral("zzz") << QStringList{} << QStringList{};
        QTest::newRow("empty: every sellable product")
            << QString()
            << QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                           QStringLiteral("P6")}
            << QStringList{QStringLiteral("瓶"), QStringLiteral("瓶"), QStringLiteral("瓶"),
                           QStringLiteral("瓶")};
    }
    void productScan()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, productIds);
        QFETCH(QStringList, units);
        // The fixture replaces the products of the reset store, so the answers can be worked out
        // from it alone.
        m_bo.withStore([](Store &s) { s.setList(QStringLiteral("products"), productFixture()); });
        const QJsonObject reply = scan(key);
        const QJsonArray found = reply.value(QStringLiteral("ProductList")).toArray();
        QCOMPARE(ids(found, QStringLiteral("ProductId")), productIds);
        QCOMPARE(ids(found, QStringLiteral("UnitName")), units);
        // The count is of rows, not of products: the key "11" gives 3 for the two products P1 and
        // P3.
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), productIds.size());
    }

    void productScanPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("productIds");
        // Four products at three a page leave P6 for the second.
        QTest::newRow("second page") << 2 << 3 << QStringList{QStringLiteral("P6")};
        QTest::newRow("past the end") << 3 << 3 << QStringList{};
        // A size of 0 turns paging off, and the page number with it: page 2 still begins at P1.
        QTest::newRow("no page size: all")
            << 2 << 0
            << QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                           QStringLiteral("P6")};
    }
    void productScanPages()
    {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(QStringList, productIds);
        m_bo.withStore([](Store &s) { s.setList(QStringLiteral("products"), productFixture()); });
        const QJsonObject reply = scan(QString(), page, size);
        QCOMPARE(
            ids(reply.value(QStringLiteral("ProductList")).toArray(), QStringLiteral("ProductId")),
            productIds);
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), 4);
    }

    // The product browser: a category, the disabled ones on "1", a part of a barcode,
    // name or code, and its pages.
    void productBrowser_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("productIds");
        QTest::addColumn<int>("count");

        // P4 is left out as disabled and P5 as a no-code product, though both are in CL0101; P6 is
        // in the other category.
        QTest::newRow("category") << QString() << QStringLiteral("CL0101") << QStringLiteral("0")
                                  << 1
                                  << QStringList{QStringLiteral("P1"), QStringLiteral("P2"),
                                                 QStringLiteral("P3")}
                                  << 3;
        // State "1" adds P4 as the fourth of the category, which puts it alone on the second page.
        // P5 stays out even here.
        QTest::newRow("category with the disabled, second page")
            << QString() << QStringLiteral("CL0101") << QStringLiteral("1") << 2
            << QStringList{QStringLiteral("P4")} << 4;
        // "12" is the end of the box's barcode 112. The browser finds a key anywhere in the text,
        // where the scan's search wants a barcode to start with it.
        QTest::newRow("second unit's barcode part")
            << QStringLiteral("12") << QString() << QStringLiteral("0") << 1
            << QStringList{QStringLiteral("P1")} << 1;
        QTest::newRow("name part in another case")
            << QStringLiteral("ZERO") << QString() << QStringLiteral("0") << 1
            << QStringList{QStringLiteral("P2")} << 1;
        // The key is in P6's barcode 661 and in its code C6, yet the product is listed and counted
        // once.
        QTest::newRow("barcode and code part")
            << QStringLiteral("6") << QString() << QStringLiteral("0") << 1
            << QStringList{QStringLiteral("P6")} << 1;
        QTest::newRow("second page") << QString() << QString() << QStringLiteral("0") << 2
                                     << QStringList{QStringLiteral("P6")} << 4;
        QTest::newRow("past the end")
            << QString() << QString() << QStringLiteral("0") << 3 << QStringList{} << 4;
        QTest::newRow("nothing matches")
            << QStringLiteral("zzz") << QString() << QStringLiteral("1") << 1 << QStringList{} << 0;
    }
    void productBrowser()
    {
        QFETCH(QString, key);
        QFETCH(QString, classId);
        QFETCH(QString, state);
        QFETCH(int, page);
        QFETCH(QStringList, productIds);
        QFETCH(int, count);
        m_bo.withStore([](Store &s) { s.setList(QStringLiteral("products"), productFixture()); });
        // The page size is 3 for all rows of the data, which is why a fourth product opens a
        // second page.
        const QJsonObject reply = browse(key, classId, state, page, 3);
        QCOMPARE(
            ids(reply.value(QStringLiteral("ProductList")).toArray(), QStringLiteral("productid")),
            productIds);
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), count);
    }

    // Products changed, added or replaced after they were indexed are found by what they
    // are now, and no longer by what they were.
    void productsChangedAfterIndexing()
    {
        m_bo.withStore([](Store &s) {
            s.setList(QStringLiteral("products"), productFixture());
            // This frees the barcode 221, which P7 takes below. An index that kept P2's old
            // barcode would answer 221 with both.
            QVERIFY(s.setField(QStringLiteral("products"), QStringLiteral("ProductId"),
                               QStringLiteral("P2"), QStringLiteral("BarCode"),
                               QStringLiteral("999")));
            // The name has to be set before the id of P6 is changed at the end of this block,
            // because setField() looks the product up by the id it has at that moment.
            QVERIFY(s.setField(QStringLiteral("products"), QStringLiteral("ProductId"),
                               QStringLiteral("P6"), QStringLiteral("ProductName"),
                               QStringLiteral("Cola Juice")));
            QVERIFY(s.setField(QStringLiteral("products"), QStringLiteral("ProductId"),
                               QStringLiteral("P1"), QStringLiteral("ProductState"), 0));
            s.append(QStringLiteral("products"),
                     product(QStringLiteral("P7"), QStringLiteral("Tea"), QStringLiteral("221"),
                             QStringLiteral("C7")));
            QVERIFY(s.setField(QStringLiteral("products"), QStringLiteral("ProductId"),
                               QStringLiteral("P6"), QStringLiteral("ProductId"),
                               QStringLiteral("P6B")));
        });
        // Gives the ids of the first page for a key, in the order of the answer, so a comparison
        // checks both which products are found and how they are ordered.
        const auto scanned = [this](const QString &key) {
            return ids(scan(key).value(QStringLiteral("ProductList")).toArray(),
                       QStringLiteral("ProductId"));
        };
        QCOMPARE(scanned(QStringLiteral("999")), QStringList{QStringLiteral("P2")});
        // P2's old barcode now names the product added after it.
        QCOMPARE(scanned(QStringLiteral("221")), QStringList{QStringLiteral("P7")});
        // P1 disabled: its barcode names only P3 (by code), its box nothing.
        QCOMPARE(scanned(QStringLiteral("111")), QStringList{QStringLiteral("P3")});
        // With P1 disabled neither the exact barcode nor a prefix search may bring up the box: the
        // state belongs to the product and covers both units.
        QCOMPARE(scanned(QStringLiteral("112")), QStringList{});
        // P2 was a cola from the start, P6B became one by its new name, and P1 has dropped out
        // since it was disabled. P6B keeps the place P6 had after P2.
        QCOMPARE(scanned(QStringLiteral("cola")),
                 (QStringList{QStringLiteral("P2"), QStringLiteral("P6B")}));
        // A product is found by its id as it is now.
        const auto discount = [this](const QString &productId) {
            // The whole reply is needed, since the old id is expected to be refused with a message
            // that names it.
            return post(QStringLiteral("Product/QueryProductDiscount"),
                        QJsonObject{{QStringLiteral("ProductId"), productId},
                                    {QStringLiteral("BarCode"), QString()}});
        };
        QCOMPARE(discount(QStringLiteral("P6")).value(QStringLiteral("Message")).toString(),
                 QStringLiteral("商品不存在：P6"));
        QCOMPARE(discount(QStringLiteral("P6B")).value(QStringLiteral("IsSuccess")),
                 QJsonValue(true));
        // P7 was appended after the list was set, so finding it by its id and unit shows that an
        // added product is reachable by id as well as by barcode.
        QCOMPARE(data(QStringLiteral("Product/QueryProductCanPointAndDiscount"),
                      QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P7")},
                                  {QStringLiteral("UnitId"), QStringLiteral("U-P7")}})
                     .value(QStringLiteral("BarCode"))
                     .toString(),
                 QStringLiteral("221"));

        // A list set anew replaces the index whole.
        m_bo.withStore([](Store &s) {
            // 999 was P2's barcode until now and becomes P9's. An entry left over from the earlier
            // list would show as a second product in the answer.
            s.setList(QStringLiteral("products"),
                      QJsonArray{product(QStringLiteral("P9"), QStringLiteral("Soda"),
                                         QStringLiteral("999"), QStringLiteral("C9"))});
        });
        QCOMPARE(scanned(QStringLiteral("999")), QStringList{QStringLiteral("P9")});
        QCOMPARE(scanned(QStringLiteral("221")), QStringList{});
        // The empty key lists all that can be sold, so P9 alone proves that nothing of the old
        // list is left.
        QCOMPARE(scanned(QString()), QStringList{QStringLiteral("P9")});
    }

    // A shop of 3,000 products: product i (from 1) has barcode 69 and i in five digits,
    // and is named "Cola i" when i is a multiple of 10, else "Item i".
    void manyProducts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("productIds");
        QTest::addColumn<int>("count");
        // 69 followed by 01234 is the whole barcode of product 1234, so the exact match answers
        // and no search is made.
        QTest::newRow("a scan") << QStringLiteral("6901234") << 1
                                << QStringList{QStringLiteral("Q1234")} << 1;
        // The colas are 10, 20, ... 3000; page 2 of 30 holds the 31st to the 60th.
        QStringList colas;
        // The n-th cola is product 10 * n, so the 31st is 310 and the 60th is 600.
        for (int i = 310; i <= 600; i += 10)
            colas.append(QStringLiteral("Q%1").arg(i));
        QTest::newRow("a name, second page") << QStringLiteral("cola") << 2 << colas << 300;
        // 69012 is the prefix of 1200 to 1299.
        QStringList prefixed;
        // The barcodes 6901200 to 6901299 start with the key: 100 products, of which the 31st is
        // 1230 and the 60th 1259. No barcode is 69012 itself, so the prefix search is the one
        // tested.
        for (int i = 1230; i < 1260; ++i)
            prefixed.append(QStringLiteral("Q%1").arg(i));
        QTest::newRow("a barcode prefix, second page")
            << QStringLiteral("69012") << 2 << prefixed << 100;
        // 300 colas at 30 a page fill 10 pages exactly, so page 11 is the first empty one; the
        // count stays 300.
        QTest::newRow("past the end") << QStringLiteral("cola") << 11 << QStringList{} << 300;
    }
    void manyProducts()
    {
        QFETCH(QString, key);
        QFETCH(int, page);
        QFETCH(QStringList, productIds);
        QFETCH(int, count);
        m_bo.withStore([](Store &s) {
            QJsonArray rows;
            // Counting from 1 makes the number of a product its place in the list, which the page
            // sums in the data rely on.
            for (int i = 1; i <= 3000; ++i)
                rows.append(product(
                    QStringLiteral("Q%1").arg(i),
                    (i % 10 == 0 ? QStringLiteral("Cola %1") : QStringLiteral("Item %1")).arg(i),
                    QStringLiteral("69%1").arg(i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("K%1").arg(i)));
            s.setList(QStringLiteral("products"), rows);
        });
        const QJsonObject reply = scan(key, page, 30);
        QCOMPARE(
            ids(reply.value(QStringLiteral("ProductList")).toArray(), QStringLiteral("ProductId")),
            productIds);
        // The total is compared as well as the page, so a search that stopped as soon as the page
        // was full would be caught: 30 rows found against the 300 or 100 expected.
        QCOMPARE(reply.value(QStringLiteral("CountObj")).toInt(), count);
    }
};

// Makes a main() with an application object but no GUI, so the tests run without a display. The
// class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included after it,
// or the link fails.
QTEST_GUILESS_MAIN(TstBackofficeQueries)
#include "tst_backoffice_queries.moc"
