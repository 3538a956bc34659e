// The money the back office stores from sales, returns and top-ups: crafted requests of
// an ordinary employee's session must not store what the till would never send, and
// every amount is a finite number of whole fen within its bound.

#include "backoffice.h"
#include "backofficepost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

using backoffice::BackOffice;
using backofficetest::cookieOf;
using backofficetest::post;

namespace {

// Logins, sales, returns and top-ups below all carry this ContactId; the SOBId and DeviceId beside
// it go into sales and returns only.
const QString kContact = QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD");
const QString kSob = QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F");
const QString kDevice = QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095");
// Refusal texts that more than one test expects. Rows are mostly matched with contains(), so a
// text may be just the telling part of the office's message, and a change of its wording there has
// to be followed here.
const QString kNoPriceRight = QStringLiteral("没有修改商品价格的权限");
const QString kOverRefund = QStringLiteral("退货金额超出原单可退金额");

// The request body for post(): one object in compact form. The braces at the call sites build the
// QJsonObject in place.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// One line as the sale screen posts it: `count` at `price`, no discount.
QJsonObject saleLine(const QString &productId, const QString &unitId, double price, double count)
{
    // Rounds to whole fen, because the product of two doubles may carry a tail: 3.14 × 4 has to go
    // out as 12.56, and an amount with more than two decimals is refused.
    const double amount = std::round(price * count * 100) / 100;
    // A line without a discount keeps its three prices equal, its rate at 100 and both of its
    // amounts the same. A test that wants a discount therefore has to patch the dependent keys
    // together, or the line contradicts itself and is refused for that instead of for what the row
    // is about.
    return QJsonObject{
        {QStringLiteral("ProductId"), productId},   {QStringLiteral("UnitId"), unitId},
        {QStringLiteral("ProductName"), productId}, {QStringLiteral("SalePrice"), price},
        {QStringLiteral("SaleCount"), count},       {QStringLiteral("DiscountPrice"), price},
        {QStringLiteral("DiscountRate"), 100},      {QStringLiteral("SaleAmt"), amount},
        {QStringLiteral("AfterPrice"), price},      {QStringLiteral("AfterAmt"), amount}};
}

// A sale of one line paid in cash, as the till posts it.
QJsonObject cashSale(const QJsonObject &line, const QString &clientId = QString())
{
    // The bill's totals come from the line's SaleAmt, not from its AfterAmt. A line patched before
    // this call carries its new SaleAmt into the bill, while a patched AfterAmt leaves the totals
    // as they were and the test must set them itself.
    const double total = line.value(QStringLiteral("SaleAmt")).toDouble();
    // Cash pays the whole total and the other tenders are 0, so what was received and what the
    // tenders pay agree until a test patches one of them.
    return QJsonObject{{QStringLiteral("ContactId"), kContact},
                       {QStringLiteral("SOBId"), kSob},
                       {QStringLiteral("DeviceId"), kDevice},
                       {QStringLiteral("ClientId"), clientId},
                       {QStringLiteral("DiscountRate"), 100},
                       {QStringLiteral("SaleAmt"), total},
                       {QStringLiteral("FAReceAmt"), total},
                       {QStringLiteral("ReceAmt"), total},
                       {QStringLiteral("CashAmt"), total},
                       {QStringLiteral("BankAmt"), 0},
                       {QStringLiteral("PreAmt"), 0},
                       {QStringLiteral("AlipayAmt"), 0},
                       {QStringLiteral("WeChatAmt"), 0},
                       {QStringLiteral("GivechangeAmt"), 0},
                       {QStringLiteral("RemainPreAmt"), 0},
                       {QStringLiteral("FractionAmt"), 0},
                       {QStringLiteral("FullReduAmt"), 0},
                       {QStringLiteral("payType"), QStringLiteral("1")},
                       {QStringLiteral("ProductList"), QJsonArray{line}}};
}

// A return line: `count` of a sale line (`id`) or of the catalog (no id), at `price`.
QJsonObject returnLine(const QString &productId, const QString &id, double price, double count,
                       double amount)
{
    // The amount is a parameter and isn't worked out from price and count, so that a test can
    // claim a false one, such as 5000.00 for one unit at 2.00. An empty `id` ties the line to no
    // sale line.
    return QJsonObject{
        {QStringLiteral("ProductId"), productId},   {QStringLiteral("UnitId"), QString()},
        {QStringLiteral("ProductName"), productId}, {QStringLiteral("Id"), id},
        {QStringLiteral("ReturnPrice"), price},     {QStringLiteral("ReturnCount"), count},
        {QStringLiteral("DiscountPrice"), price},   {QStringLiteral("DiscountRate"), 100},
        {QStringLiteral("ReturnAmt"), amount},      {QStringLiteral("AfterPrice"), price},
        {QStringLiteral("AfterAmt"), amount}};
}

// A return of `lines` refunding `refund` by the tender `tenderKey`.
QJsonObject returnBill(const QString &saleId, const QJsonArray &lines, double refund,
                       const QString &tenderKey = QStringLiteral("CashAmt"),
                       const QString &clientId = QString())
{
    // All the tenders start at 0 and the chosen one is filled in below, so exactly one of them
    // pays the refund. An empty `saleId` makes it a return of no sale.
    QJsonObject r{{QStringLiteral("ContactId"), kContact},
                  {QStringLiteral("SOBId"), kSob},
                  {QStringLiteral("DeviceId"), kDevice},
                  {QStringLiteral("ClientId"), clientId},
                  {QStringLiteral("SaleId"), saleId},
                  {QStringLiteral("DiscountRate"), 100},
                  {QStringLiteral("FAReceAmt"), refund},
                  {QStringLiteral("ReceAmt"), refund},
                  {QStringLiteral("CashAmt"), 0},
                  {QStringLiteral("BankAmt"), 0},
                  {QStringLiteral("PreAmt"), 0},
                  {QStringLiteral("GivechangeAmt"), 0},
                  {QStringLiteral("FractionAmt"), 0},
                  {QStringLiteral("payType"), tenderKey == QLatin1String("PreAmt")
                                                  ? QStringLiteral("3")
                                                  : QStringLiteral("1")},
                  {QStringLiteral("ProductList"), lines}};
    // insert() replaces the 0 already stored under this key. A key that isn't among the tenders
    // above would be added beside them.
    r.insert(tenderKey, refund);
    return r;
}

// `patch` laid over `o`: each of its keys replaces the one of `o`.
QJsonObject patched(QJsonObject o, const QJsonObject &patch)
{
    // The overlay is shallow: a patch with a ProductList replaces the whole array and doesn't
    // merge its lines. A key that `o` lacks is added, which is how FavAmt and TotalPoints get into
    // a bill. `o` is a copy, so the caller's object stays as it was and can serve several rows.
    for (auto it = patch.begin(); it != patch.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// Each test posts requests over a session of its own to a back office started for that one row,
// then looks at the answer and, in most tests, at the store behind it. The `_data` slots supply
// the rows of the test with the same name; the helpers log in, sell, and read balances and list
// sizes.
class TestBackOfficeMoney : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackOffice> m_office;

    // The office is started with 0 in init(), so no port number is known in advance and each
    // request asks for the current one.
    quint16 port() const { return m_office->port(); }

    // The cookie of employee `account`'s session.
    QByteArray sessionOf(const QString &account)
    {
        // Logs in with an empty cookie, since there is no session yet. The password is the same
        // for all accounts used here, so the user that init() adds must carry it as well. Each
        // call opens a login of its own; tests that post several requests keep the cookie.
        const QJsonObject r = post(port(), QByteArray(), QStringLiteral("Common/UserLogin"),
                                   json({{QStringLiteral("Account"), account},
                                         {QStringLiteral("Password"), QStringLiteral("123456")},
                                         {QStringLiteral("LoginType"), 2},
                                         {QStringLiteral("ContactId"), kContact}}));
        return cookieOf(r.value(QStringLiteral("Data")).toObject());
    }

    // Reads the member's balance from the store itself and not through a request, so a test sees
    // what was really kept and not what an answer claims. A record without the field reads as 0.
    double balanceOf(const QString &clientId)
    {
        double balance = 0;
        // The value leaves the callback through a captured local, which relies on withStore()
        // having run the callback by the time it returns.
        m_office->withStore([&](backoffice::Store &s) {
            balance = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                          .value(QStringLiteral("preamt"))
                          .toDouble();
        });
        return balance;
    }

    // The size of one of the store's lists. Tests compare it with a fixed number, since a refusal
    // in the answer alone wouldn't prove that nothing was written.
    int stored(const QString &list)
    {
        int n = 0;
        m_office->withStore([&](backoffice::Store &s) { n = s.list(list).size(); });
        return n;
    }

    // Has to be called before the requests it should govern; both users of it set the rule
    // "Fraction" ahead of their first sale.
    void setConfig(const QString &code, const QString &value)
    {
        m_office->setShopConfig(code, value);
    }

    // A sale stored by the manager; its id and the id of its only line.
    bool sell(const QJsonObject &sale, QString *saleId, QString *lineId)
    {
        // The sale is always made by the manager, whatever account the test is about, so that the
        // setup doesn't fail for want of a right, for example when it sells at a price other than
        // the catalog's.
        const QByteArray manager = sessionOf(QStringLiteral("0001"));
        const QJsonObject r = post(port(), manager, QStringLiteral("Sale/AddSale"), json(sale));
        // Strict comparison: an answer without IsSuccess, or with something other than a boolean
        // there, counts as a failure. The message is logged because the caller only gets a bool
        // and its QVERIFY couldn't tell why the sale failed.
        if (r.value(QStringLiteral("IsSuccess")) != QJsonValue(true)) {
            qWarning("sale refused: %s", qPrintable(r.value(QStringLiteral("Message")).toString()));
            return false;
        }
        *saleId =
            r.value(QStringLiteral("Data")).toObject().value(QStringLiteral("SaleId")).toString();
        // The line's id is asked for in a second request, as returns have to name the line they
        // give back. Only the first line is read, so this helper suits sales of a single line.
        const QJsonObject detail = post(port(), manager, QStringLiteral("Sale/QuerySaleDetail"),
                                        json({{QStringLiteral("SaleId"), *saleId}}))
                                       .value(QStringLiteral("Data"))
                                       .toObject()
                                       .value(QStringLiteral("SaleDetail"))
                                       .toObject();
        *lineId = detail.value(QStringLiteral("ProductList"))
                      .toArray()
                      .first()
                      .toObject()
                      .value(QStringLiteral("Id"))
                      .toString();
        // Any object, array or key absent from the chain above ends in an empty string instead of
        // an error. It is caught here, because a return with an empty line id would quietly test a
        // return of no sale.
        return !lineId->isEmpty();
    }

private slots:
    // Qt Test runs this before every row of a data-driven test and not just once per function.
    // Each row therefore meets the same starting store, on which the fixed counts of 9 and 10
    // sales rest.
    void init()
    {
        m_office = std::make_unique<BackOffice>();
        // If the start fails, Qt Test skips the test body for this row, so no request goes to an
        // office that isn't listening.
        QVERIFY(m_office->start(0));
        // An employee who may sell and take returns, without the rights to change a
        // price or discount a bill.
        m_office->withStore([](backoffice::Store &s) {
            // The rights are just the two names in UserPerm. Tests use this account to show that
            // an operation needs no further right, or that it is refused for want of one. The rows
            // of account 0002 rely on a user the office already has.
            s.append(
                QStringLiteral("users"),
                QJsonObject{{QStringLiteral("UserId"),
                             QStringLiteral("A1B2C3D4-0009-4E5F-8A9B-0C1D2E3F4A59")},
                            {QStringLiteral("LoginName"), QStringLiteral("0009")},
                            {QStringLiteral("UserName"), QStringLiteral("赵收银")},
                            {QStringLiteral("Password"), QStringLiteral("123456")},
                            {QStringLiteral("IsRoot"), QStringLiteral("0")},
                            {QStringLiteral("IsAdmin"), false},
                            {QStringLiteral("UserPerm"),
                             QJsonArray{QStringLiteral("Sale"), QStringLiteral("SaleReturn")}}});
        });
    }
    // Destroys the office after each row, so neither its sales, balances and settings nor its port
    // outlive the row.
    void cleanup() { m_office.reset(); }

    // 100 apples (P0022, 12.80) for 1280.00 in cash, changed one key at a time: what the
    // till sends is stored, what gives money away or is no amount is refused and stores
    // nothing.
    void saleMoneyIsChecked_data()
    {
        // `line` is laid over the sale line and `bill` over the finished bill. A row that changes
        // the money usually has to change both, so that the bill adds up and only the rule under
        // test can refuse it.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QJsonObject>("bill");
        QTest::addColumn<QJsonObject>("line");
        QTest::addColumn<QString>("refusal"); // empty: stored

        const QJsonObject none;
        // Moves the line to another price with all its dependent keys. The factor 100 is the count
        // of the base line, so a price of 0.01 gives amounts of 1.00.
        const auto at = [](double price) {
            return QJsonObject{{QStringLiteral("SalePrice"), price},
                               {QStringLiteral("DiscountPrice"), price},
                               {QStringLiteral("AfterPrice"), price},
                               {QStringLiteral("SaleAmt"), price * 100},
                               {QStringLiteral("AfterAmt"), price * 100}};
        };
        // Sets SaleAmt along with the received amounts. Rows in which the goods stay at 1280.00
        // and only the payment drops have to put SaleAmt back, as the next ones do.
        const auto paid = [](double amount) {
            return QJsonObject{{QStringLiteral("SaleAmt"), amount},
                               {QStringLiteral("FAReceAmt"), amount},
                               {QStringLiteral("ReceAmt"), amount},
                               {QStringLiteral("CashAmt"), amount}};
        };
        QTest::newRow("as the till sends it") << "0002" << none << none << QString();
        // 1280.00 − 0.80 = 1279.20: the rounding accounts for the gap between goods and payment,
        // so the bill adds up and is stored.
        QTest::newRow("rounded down by 0.80")
            << "0002"
            << patched(paid(1279.20),
                       {{QStringLiteral("SaleAmt"), 1280}, {QStringLiteral("FractionAmt"), -0.8}})
            << none << QString();
        // The line still says 1280.00 before discount but is charged 0.01, and no rate, discount
        // or rounding explains the difference.
        QTest::newRow("line charged 0.01")
            << "0002" << paid(0.01) << QJsonObject{{QStringLiteral("AfterAmt"), 0.01}}
            << "商品折后金额0.01与整单金额1280.00不符";
        // The figures add up, 1280.00 − 1279.99 = 0.01, so it takes a lower limit on the rounding
        // itself to refuse this. The expected text stops before the limit's value.
        QTest::newRow("rounding of -1279.99")
            << "0002" << patched(paid(0.01), {{QStringLiteral("FractionAmt"), -1279.99}}) << none
            << "参数FractionAmt不能小于";
        // Posted by the manager, who may change prices, so the refusal can't be about a right: the
        // price is still 12.80 for 100 units, and the amounts of 0.01 contradict it.
        QTest::newRow("line amount not its price times its count")
            << "0001" << paid(0.01)
            << QJsonObject{{QStringLiteral("SaleAmt"), 0.01}, {QStringLiteral("AfterAmt"), 0.01}}
            << "金额0.01与单价、数量、折扣不符";
        // The same bill twice, 100 units at 0.01 for 1.00. It is consistent in itself, so the
        // account alone decides between refusal and storage.
        QTest::newRow("price 0.01, cashier") << "0002" << paid(1) << at(0.01) << kNoPriceRight;
        QTest::newRow("price 0.01, manager") << "0001" << paid(1) << at(0.01) << QString();
        // SalePrice stays at the catalog's 12.80 and only the discounted price drops: 0.01 / 12.80
        // is about 0.08 %, and 100 units make 1.00. Lowering the price by way of the discount
        // needs the same right as lowering it directly.
        QTest::newRow("after price 0.01, cashier")
            << "0002" << paid(1)
            << QJsonObject{{QStringLiteral("DiscountPrice"), 0.01},
                           {QStringLiteral("DiscountRate"), 0.08},
                           {QStringLiteral("SaleAmt"), 1},
                           {QStringLiteral("AfterAmt"), 1}}
            << kNoPriceRight;
        // 1280.00 × 1 % = 12.80, so the amounts are right and the cashier is refused for the bill
        // discount alone. The manager's row after it posts the same bill and has it stored.
        QTest::newRow("bill rate 1 %, cashier")
            << "0002"
            << patched(paid(12.8),
                       {{QStringLiteral("SaleAmt"), 1280}, {QStringLiteral("DiscountRate"), 1}})
            << QJsonObject{{QStringLiteral("AfterAmt"), 12.8}} << "没有整单折扣的权限";
        QTest::newRow("bill rate 1 %, manager")
            << "0001"
            << patched(paid(12.8),
                       {{QStringLiteral("SaleAmt"), 1280}, {QStringLiteral("DiscountRate"), 1}})
            << QJsonObject{{QStringLiteral("AfterAmt"), 12.8}} << QString();
        // 1280.00 − 1000.00 = 280.00. The base bill has no FavAmt; the patch adds it, as a text
        // with two decimals.
        QTest::newRow("bill discount 1000, cashier")
            << "0002"
            << patched(paid(280), {{QStringLiteral("SaleAmt"), 1280},
                                   {QStringLiteral("FavAmt"), QStringLiteral("1000.00")}})
            << QJsonObject{{QStringLiteral("AfterAmt"), 280}} << "没有整单折扣的权限";
        // The shop gives a point for every 10 yuan: 1280.00 earns 128 at most.
        QTest::newRow("points the bill earns")
            << "0002" << QJsonObject{{QStringLiteral("TotalPoints"), 128}} << none << QString();
        // One point past the limit, to pin the boundary exactly: 1280.00 / 10 = 128 is stored in
        // the row before, 129 is not.
        QTest::newRow("a point more than the bill earns")
            << "0002" << QJsonObject{{QStringLiteral("TotalPoints"), 129}} << none
            << "积分129超出本单可得积分128";
        QTest::newRow("a million points")
            << "0002" << QJsonObject{{QStringLiteral("TotalPoints"), 1000000}} << none
            << "积分1000000超出本单可得积分128";
        // Again the manager and again a sum that works out, 1280.00 − 1000.00 = 280.00, so neither
        // a right nor the arithmetic is left as a reason for the refusal.
        QTest::newRow("full reduction beyond the activities")
            << "0001"
            << patched(paid(280),
                       {{QStringLiteral("SaleAmt"), 1280}, {QStringLiteral("FullReduAmt"), 1000}})
            << QJsonObject{{QStringLiteral("AfterAmt"), 280}} << "满减金额1000.00超出活动可减金额";
        // One bad value for one key of an otherwise good bill. `value` is a QJsonValue because
        // some of them travel as numbers and others as texts.
        struct Bad
        {
            const char *key;
            QJsonValue value;
            const char *message;
        };
        // JSON has no number for NaN, so it's sent as a text, as are the numbers with a decimal
        // comma. 1e308 is still a finite double, which makes it a test of the upper bound and not
        // of finiteness. 0.005 and 1280.001 are within bounds but aren't whole fen.
        const Bad bad[] = {
            {"FractionAmt", 1e308, "参数FractionAmt不能大于"},
            {"FractionAmt", QStringLiteral("NaN"), "参数FractionAmt应为数字"},
            {"FractionAmt", QStringLiteral("0,01"), "参数FractionAmt应为数字"},
            {"FractionAmt", 0.005, "参数FractionAmt最多2位小数"},
            {"FullReduAmt", -0.01, "参数FullReduAmt不能为负数"},
            {"FullReduAmt", 1e308, "参数FullReduAmt超出系统支持最大值10亿"},
            {"FullReduAmt", QStringLiteral("NaN"), "参数FullReduAmt应为数字"},
            {"FullReduAmt", QStringLiteral("12,80"), "参数FullReduAmt应为数字"},
            {"RemainPreAmt", -0.01, "参数RemainPreAmt不能为负数"},
            {"RemainPreAmt", 1e308, "参数RemainPreAmt超出系统支持最大值10亿"},
            {"RemainPreAmt", QStringLiteral("NaN"), "参数RemainPreAmt应为数字"},
            {"RemainPreAmt", QStringLiteral("12,80"), "参数RemainPreAmt应为数字"},
            {"DiscountRate", -0.01, "参数DiscountRate应在0到100之间"},
            {"DiscountRate", 1e308, "参数DiscountRate应在0到100之间"},
            {"DiscountRate", QStringLiteral("NaN"), "参数DiscountRate应为数字"},
            {"DiscountRate", QStringLiteral("12,80"), "参数DiscountRate应为数字"},
            {"CashAmt", 1280.001, "参数CashAmt最多2位小数"},
        };
        for (const Bad &b : bad) {
            // The key and the value together name the row, for example "FullReduAmt -0.01", so
            // that rows sharing a key or a value can still be told apart in the log.
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                QLatin1String(b.key),
                b.value.isString() ? b.value.toString() : QString::number(b.value.toDouble()))))
                << "0002" << QJsonObject{{QLatin1String(b.key), b.value}} << none
                << QString::fromUtf8(b.message);
        }
        // Numbers inside a line are checked as the bill's are. The totals stay at 1280.00 here, as
        // they come from the line's untouched SaleAmt.
        QTest::newRow("line price 12,80")
            << "0002" << none << QJsonObject{{QStringLiteral("SalePrice"), QStringLiteral("12,80")}}
            << "参数SalePrice应为数字";
    }
    void saleMoneyIsChecked()
    {
        QFETCH(QString, account);
        QFETCH(QJsonObject, bill);
        QFETCH(QJsonObject, line);
        QFETCH(QString, refusal);
        // The order matters: the line is patched first, so cashSale() takes its totals from the
        // changed line, and the bill's patch comes last, so it has the final say over those
        // totals.
        const QJsonObject sale = patched(
            cashSale(patched(saleLine(QStringLiteral("P0022"), QString(), 12.8, 100), line)), bill);
        const QJsonObject r =
            post(port(), sessionOf(account), QStringLiteral("Sale/AddSale"), json(sale));
        const QString message = r.value(QStringLiteral("Message")).toString();
        if (refusal.isEmpty()) {
            QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(true), qPrintable(message));
            // The office starts with 9 sales, so a stored one makes 10.
            QCOMPARE(stored(QStringLiteral("sales")), 10);
            return;
        }
        // Compared with false and not merely "not true", so an answer that lacks IsSuccess, such
        // as an empty one after a failed request, doesn't pass for a refusal.
        QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(false), qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
        // Still the 9 sales from the start: the refused bill left nothing behind.
        QCOMPARE(stored(QStringLiteral("sales")), 9);
    }

    // A member's sale at the terms the catalog gives: the special price, the member's
    // rate, a gift, the no-code product at any price; each by the cashier without the
    // price right.
    void catalogTermsNeedNoPriceRight_data()
    {
        QTest::addColumn<QJsonObject>("line");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<bool>("stored");
        // The list price is 3.00 and the special price 2.50: 2.50 / 3.00 = 83.33 %, and two units
        // make 5.00. The rate is rounded to two decimals, so it doesn't reproduce the price
        // exactly and still has to be accepted.
        QJsonObject special = saleLine(QStringLiteral("P0002"), QString(), 3, 2);
        special = patched(special, {{QStringLiteral("DiscountPrice"), 2.5},
                                    {QStringLiteral("DiscountRate"), 83.33},
                                    {QStringLiteral("SaleAmt"), 5},
                                    {QStringLiteral("AfterPrice"), 2.5},
                                    {QStringLiteral("AfterAmt"), 5}});
        QTest::newRow("special price") << special << QString() << true;
        // 2.00 × 95 % = 1.90, and three units make 5.70. The same line is posted twice, for member
        // C0001 and for no member: the lower price is only a catalog term when the bill names the
        // member.
        QJsonObject memberRate = saleLine(QStringLiteral("P0001"), QString(), 2, 3);
        memberRate = patched(memberRate, {{QStringLiteral("DiscountPrice"), 1.9},
                                          {QStringLiteral("DiscountRate"), 95},
                                          {QStringLiteral("SaleAmt"), 5.7},
                                          {QStringLiteral("AfterPrice"), 1.9},
                                          {QStringLiteral("AfterAmt"), 5.7}});
        QTest::newRow("the member's rate") << memberRate << QStringLiteral("C0001") << true;
        QTest::newRow("the member's rate, for a guest") << memberRate << QString() << false;
        // The list price stays at 3.50 while everything charged is 0. The bill built from this
        // line then totals 0 and is paid with 0 in cash.
        QJsonObject gift = saleLine(QStringLiteral("P0007"), QString(), 3.5, 1);
        gift = patched(gift, {{QStringLiteral("DiscountPrice"), 0},
                              {QStringLiteral("DiscountRate"), 0},
                              {QStringLiteral("SaleAmt"), 0},
                              {QStringLiteral("AfterPrice"), 0},
                              {QStringLiteral("AfterAmt"), 0}});
        QTest::newRow("a gift") << gift << QString() << true;
        // This product may be sold at whatever price is keyed in, without the price right.
        // Returning it without a sale at such a price is refused in the returns test below.
        QTest::newRow("the no-code product")
            << saleLine(QStringLiteral("P0000"), QString(), 88.8, 1) << QString() << true;
        // The water's list price is 2.00, and no special price or member's rate leads to 1.00, so
        // this is a price change by the cashier.
        QTest::newRow("water at 1.00")
            << saleLine(QStringLiteral("P0001"), QString(), 1, 1) << QString() << false;
    }
    void catalogTermsNeedNoPriceRight()
    {
        QFETCH(QJsonObject, line);
        QFETCH(QString, clientId);
        // This local hides the member function of the same name, so the list sizes can't be read
        // here without `this->`. The answer alone is checked.
        QFETCH(bool, stored);
        const QJsonObject r = post(port(), sessionOf(QStringLiteral("0009")),
                                   QStringLiteral("Sale/AddSale"), json(cashSale(line, clientId)));
        const QString message = r.value(QStringLiteral("Message")).toString();
        QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(stored), qPrintable(message));
        if (!stored)
            QVERIFY2(message.contains(kNoPriceRight), qPrintable(message));
    }

    // 100 kg of apples (1280.00) and a bottle of water (2.00): each line is charged its
    // amount after its share of the bill's terms, as the till shares them, and a charge is
    // not moved from the goods kept onto one that a return would refund.
    void chargesFollowTheirLines_data()
    {
        // In every row `apples` and `water` add up to `due`. The bill's total is therefore always
        // right, and only the split between the two lines can cause a refusal.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QJsonObject>("terms");
        QTest::addColumn<double>("due");
        QTest::addColumn<double>("apples");
        QTest::addColumn<double>("water");
        QTest::addColumn<QString>("refusal"); // empty: stored
        const QJsonObject none;
        const QJsonObject rate90{{QStringLiteral("DiscountRate"), 90}};
        const QJsonObject less100{{QStringLiteral("FavAmt"), QStringLiteral("100.00")}};
        const QString moved = QStringLiteral("商品【P0001】折后金额超出其应分摊的金额");
        QTest::newRow("each its amount") << "0002" << none << 1282.0 << 1280.0 << 2.0 << QString();
        // 0.01 + 1281.99 = 1282.00. Returning just the bottle afterwards would refund nearly the
        // whole bill while 100 kg of apples stay with the customer.
        QTest::newRow("the apples' charge on the water")
            << "0002" << none << 1282.0 << 0.01 << 1281.99 << moved;
        // 1280.00 × 90 % = 1152.00, 2.00 × 90 % = 1.80.
        QTest::newRow("bill rate 90 %") << "0001" << rate90 << 1153.8 << 1152.0 << 1.8 << QString();
        // 1000.00 + 153.80 = 1153.80 is the right sum, but the water's share at 90 % is only 1.80.
        QTest::newRow("bill rate 90 %, the charge on the water")
            << "0001" << rate90 << 1153.8 << 1000.0 << 153.8 << moved;
        // 1182.00 of 1282.00 shared: the water 2.00 × 1182 / 1282 = 1.8440, 1.84; the
        // apples 11.8016 a kg, 1180.00, and the 0.16 the roundings leave.
        QTest::newRow("bill discount 100.00")
            << "0001" << less100 << 1182.0 << 1180.16 << 1.84 << QString();
        // 1100.00 + 82.00 = 1182.00, against a share of 1.84 for the water.
        QTest::newRow("bill discount 100.00, the charge on the water")
            << "0001" << less100 << 1182.0 << 1100.0 << 82.0 << moved;
    }
    void chargesFollowTheirLines()
    {
        QFETCH(QString, account);
        QFETCH(QJsonObject, terms);
        QFETCH(double, due);
        QFETCH(double, apples);
        QFETCH(double, water);
        QFETCH(QString, refusal);
        // Only the charge after the bill's terms is replaced. SaleAmt keeps the full 1280.00, and
        // the water's line below keeps its 2.00, since the terms apply to the bill and not to a
        // line's own price.
        const QJsonObject appleLine =
            patched(saleLine(QStringLiteral("P0022"), QString(), 12.8, 100),
                    {{QStringLiteral("AfterAmt"), apples}});
        const QJsonObject waterLine =
            patched(saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"), 2, 1),
                    {{QStringLiteral("AfterAmt"), water}});
        // cashSale() builds a bill for one line, so the product list and the totals are replaced
        // for two. SaleAmt is the 1282.00 before the terms, the received amounts are what is due
        // after them. `terms` is laid on last, because its DiscountRate has to replace the 100 of
        // the base bill.
        const QJsonObject sale =
            patched(patched(cashSale(appleLine),
                            {{QStringLiteral("ProductList"), QJsonArray{appleLine, waterLine}},
                             {QStringLiteral("SaleAmt"), 1282},
                             {QStringLiteral("FAReceAmt"), due},
                             {QStringLiteral("ReceAmt"), due},
                             {QStringLiteral("CashAmt"), due}}),
                    terms);
        const QJsonObject r =
            post(port(), sessionOf(account), QStringLiteral("Sale/AddSale"), json(sale));
        const QString message = r.value(QStringLiteral("Message")).toString();
        QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(refusal.isEmpty()),
                 qPrintable(message));
        // The whole message has to match here, so the refusal must name the water and not the
        // apples.
        QVERIFY2(refusal.isEmpty() || message == refusal, qPrintable(message));
        QCOMPARE(stored(QStringLiteral("sales")), refusal.isEmpty() ? 10 : 9);
    }

    // Returns of a sale of 10 bottles at 2.00 (20.00 in cash, member C0001 bound) and of
    // no sale: what is left of a line, the tenders paying the refund, the catalog's
    // products at no more than the catalog's price.
    void returnsRefundNoMoreThanIsLeft_data()
    {
        // `amount` is what the line claims and `refund` what the bill pays out. They are separate
        // columns so that a row can make them disagree. With `ofSale` false the return names
        // neither a sale nor a sale line.
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("ofSale");
        QTest::addColumn<QString>("productId");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("refund");
        QTest::addColumn<QString>("tender");
        QTest::addColumn<QString>("refusal"); // empty: stored
        const QString cash = QStringLiteral("CashAmt");
        // A tender key, not the counting helper whose name it shares: the refund goes onto the
        // member's stored value instead of out in cash.
        const QString stored = QStringLiteral("PreAmt");
        const QString cashier = QStringLiteral("0009");
        const QString manager = QStringLiteral("0001");
        QTest::newRow("one unit at its price")
            << cashier << true << "P0001" << 2.0 << 1.0 << 2.0 << 2.0 << cash << QString();
        QTest::newRow("one unit to stored value")
            << cashier << true << "P0001" << 2.0 << 1.0 << 2.0 << 2.0 << stored << QString();
        QTest::newRow("the whole line")
            << cashier << true << "P0001" << 2.0 << 10.0 << 20.0 << 20.0 << cash << QString();
        QTest::newRow("one unit refunded 900 onto stored value")
            << cashier << true << "P0001" << 2.0 << 1.0 << 900.0 << 900.0 << stored << kOverRefund;
        // The line is honest at 2.00 and only the bill's refund is inflated, so checking the lines
        // alone wouldn't catch it.
        QTest::newRow("one unit, 900 beyond its lines")
            << cashier << true << "P0001" << 2.0 << 1.0 << 2.0 << 900.0 << stored << kOverRefund;
        // The line's 20.00 is all left, but one unit of ten refunds its 2.00: the price of
        // a return is the cashier's only with the price right.
        QTest::newRow("one unit refunded the line's 20.00")
            << cashier << true << "P0001" << 2.0 << 1.0 << 20.0 << 20.0 << stored << kOverRefund;
        // Three units at 2.00 make 6.00. Two fen more are refused although the line still has
        // 20.00 left.
        QTest::newRow("three units refunded 6.02")
            << cashier << true << "P0001" << 2.0 << 3.0 << 6.02 << 6.02 << cash << kOverRefund;
        // With the price right a unit may go back above its sale price, as 3.00 is within the
        // 20.00 the line was charged. The next row shows where the right ends: 20.50 is more than
        // the whole line brought in.
        QTest::newRow("one unit at 3.00 with the price right")
            << manager << true << "P0001" << 3.0 << 1.0 << 3.0 << 3.0 << cash << QString();
        QTest::newRow("one unit at 20.50 with the price right")
            << manager << true << "P0001" << 20.5 << 1.0 << 20.5 << 20.5 << cash << kOverRefund;
        QTest::newRow("a catalog product at its price")
            << cashier << false << "P0003" << 3.0 << 1.0 << 3.0 << 3.0 << cash << QString();
        // Without a sale there is no charge to measure against, so the refund is held to the
        // line's amount of 2.00. The row after it inflates the line's amount instead, and that
        // fails against 2.00 × 1.
        QTest::newRow("5000 in cash on a 2.00 line")
            << cashier << false << "P0001" << 2.0 << 1.0 << 2.0 << 5000.0 << cash
            << "退货金额超出商品金额";
        QTest::newRow("5000 as the line's amount")
            << cashier << false << "P0001" << 2.0 << 1.0 << 5000.0 << 5000.0 << cash
            << "与单价、数量、折扣不符";
        // The catalog's price of 2.00 caps a return without a sale; 2.50 would need the price
        // right.
        QTest::newRow("above the catalog's price")
            << cashier << false << "P0001" << 2.5 << 1.0 << 2.5 << 2.5 << cash << kNoPriceRight;
        QTest::newRow("a product not in the catalog")
            << cashier << false << "P9999" << 2.0 << 1.0 << 2.0 << 2.0 << cash << "不在商品资料中";
        QTest::newRow("the no-code product at a price of its own")
            << cashier << false << "P0000" << 50.0 << 1.0 << 50.0 << 50.0 << cash << kNoPriceRight;
    }
    void returnsRefundNoMoreThanIsLeft()
    {
        QFETCH(QString, account);
        QFETCH(bool, ofSale);
        QFETCH(QString, productId);
        QFETCH(double, price);
        QFETCH(double, count);
        QFETCH(double, amount);
        QFETCH(double, refund);
        QFETCH(QString, tender);
        QFETCH(QString, refusal);
        QString saleId;
        QString lineId;
        // The sale is made in every row, also where the return names none, so all the rows start
        // from the same store.
        QVERIFY(sell(cashSale(saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"), 2, 10),
                              QStringLiteral("C0001")),
                     &saleId, &lineId));
        // Read after the sale and before the return, so that the comparisons below show the effect
        // of the return alone.
        const double balance = balanceOf(QStringLiteral("C0001"));
        const QJsonObject ret =
            returnBill(ofSale ? saleId : QString(),
                       {returnLine(productId, ofSale ? lineId : QString(), price, count, amount)},
                       refund, tender, QStringLiteral("C0001"));
        const QJsonObject r =
            post(port(), sessionOf(account), QStringLiteral("Sale/AddSaleReturn"), json(ret));
        const QString message = r.value(QStringLiteral("Message")).toString();
        if (refusal.isEmpty()) {
            QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(true), qPrintable(message));
            // Only a refund to stored value raises the member's balance; one in cash leaves it as
            // it was.
            QCOMPARE(balanceOf(QStringLiteral("C0001")),
                     tender == QLatin1String("PreAmt") ? balance + refund : balance);
            return;
        }
        QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(false), qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
        // A refusal has to leave no trace in either place: the balance is unchanged and the list
        // of returns, empty at the start of the row, is still empty.
        QCOMPARE(balanceOf(QStringLiteral("C0001")), balance);
        QCOMPARE(stored(QStringLiteral("salereturns")), 0);
    }

    // A line's returns together refund no more than it was charged, whatever each one
    // claims (at prices of the cashier's own, with the price right); the tenders of a
    // return pay its amount.
    void earlierReturnsCount()
    {
        QString saleId;
        QString lineId;
        QVERIFY(sell(cashSale(saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"), 2, 10)),
                     &saleId, &lineId));
        const QByteArray cashier = sessionOf(QStringLiteral("0001"));
        // `amount` is the line's claim, `refund` the bill's and `cash` the tender's. returnBill()
        // has already set CashAmt to the refund, so it is overwritten to let the two differ.
        const auto give = [&](double count, double amount, double refund, double cash) {
            QJsonObject ret = returnBill(
                saleId, {returnLine(QStringLiteral("P0001"), lineId, 2, count, amount)}, refund);
            ret.insert(QStringLiteral("CashAmt"), cash);
            return post(port(), cashier, QStringLiteral("Sale/AddSaleReturn"), json(ret));
        };
        // Tenders that pay more than the refund.
        QJsonObject r = give(1, 2, 2, 5);
        QVERIFY(r.value(QStringLiteral("IsSuccess")) == QJsonValue(false));
        QVERIFY2(r.value(QStringLiteral("Message")).toString().contains(QStringLiteral("不符")),
                 qPrintable(r.value(QStringLiteral("Message")).toString()));
        // Five units claim 18.00 of the line's 20.00; the other five find 2.00 left.
        QVERIFY(give(5, 18, 18, 18).value(QStringLiteral("IsSuccess")).toBool());
        // Five units at 2.00 would be 10.00 by their price, but 20.00 − 18.00 leaves 2.00. The
        // same units are accepted for 2.00 further down, so the refused attempt hasn't used them
        // up.
        r = give(5, 10, 10, 10);
        QVERIFY(r.value(QStringLiteral("IsSuccess")) == QJsonValue(false));
        QVERIFY2(r.value(QStringLiteral("Message")).toString().contains(kOverRefund),
                 qPrintable(r.value(QStringLiteral("Message")).toString()));
        QVERIFY(give(5, 2, 2, 2).value(QStringLiteral("IsSuccess")).toBool());
        // Four returns were posted and two were refused.
        QCOMPARE(stored(QStringLiteral("salereturns")), 2);
    }

    // A return may be rounded up by the shop's rule (6.28 refunded as 6.30 under rule 5),
    // and the return that takes the last of a sale's goods takes what is left of what the
    // sale took (13.00 for 12.56 of goods), but no more.
    void returnsRoundByTheShopsRule_data()
    {
        // `count` is how many of the four units go back: 2 are a part, worth 6.28, and 4 are the
        // whole sale, worth 12.56.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("refund");
        QTest::addColumn<bool>("stored");
        QTest::newRow("6.30 under rule 5") << "5" << 2.0 << 6.3 << true;
        QTest::newRow("6.40 under rule 5") << "5" << 2.0 << 6.4 << false;
        // The rule decides how far a refund may be rounded: 6.28 may become 6.50 under rule 4 and
        // 6.30 under rule 5, while under rule 1 it must stay 6.28.
        QTest::newRow("6.50 under rule 4") << "4" << 2.0 << 6.5 << true;
        QTest::newRow("6.80 under rule 4") << "4" << 2.0 << 6.8 << false;
        QTest::newRow("6.30 under rule 1") << "1" << 2.0 << 6.3 << false;
        QTest::newRow("6.28 under rule 1") << "1" << 2.0 << 6.28 << true;
        // Posted under rule 1, which allowed no rounding for a part of the goods. The 0.44 is
        // accepted here because the return takes everything and 13.00 is what the sale took; one
        // fen more is refused.
        QTest::newRow("all of it, what the sale took") << "1" << 4.0 << 13.0 << true;
        QTest::newRow("all of it, beyond what the sale took") << "1" << 4.0 << 13.01 << false;
    }
    void returnsRoundByTheShopsRule()
    {
        QFETCH(QString, rule);
        QFETCH(double, count);
        QFETCH(double, refund);
        QFETCH(bool, stored);
        // Set before the sale, so the sale's own rounding of 0.44 has to be stored under every
        // rule in the rows, or sell() ends the test.
        setConfig(QStringLiteral("Fraction"), rule);
        // 4 × 3.14 = 12.56, taken as 13.00 (rounded up by 0.44).
        QJsonObject sale = cashSale(saleLine(QStringLiteral("P0009"), QString(), 3.14, 4));
        QString saleId;
        QString lineId;
        sale = patched(sale, {{QStringLiteral("FAReceAmt"), 13},
                              {QStringLiteral("ReceAmt"), 13},
                              {QStringLiteral("CashAmt"), 13},
                              {QStringLiteral("FractionAmt"), 0.44}});
        QVERIFY(sell(sale, &saleId, &lineId));
        const QByteArray manager = sessionOf(QStringLiteral("0001"));
        const double amount = std::round(3.14 * count * 100) / 100;
        QJsonObject ret = returnBill(
            saleId, {returnLine(QStringLiteral("P0009"), lineId, 3.14, count, amount)}, refund);
        // The rounding is the gap between refund and goods: 6.30 − 6.28 = 0.02, or 13.00 − 12.56 =
        // 0.44. The difference of two doubles has a tail, so it is brought back to whole fen
        // before it is sent.
        ret.insert(QStringLiteral("FractionAmt"), std::round((refund - amount) * 100) / 100);
        const QJsonObject r =
            post(port(), manager, QStringLiteral("Sale/AddSaleReturn"), json(ret));
        QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(stored),
                 qPrintable(r.value(QStringLiteral("Message")).toString()));
    }

    // The returns of one sale, one unit each, the last taking the last unit: it may take
    // what is left for the goods, with a rounding of up to what the earlier returns'
    // roundings kept, but no cashier's cut of an earlier return. Each earlier return is
    // {refund, rounding, amount cut off}, the last {refund, rounding}.
    void lastReturnTakesWhatIsLeftForTheGoods_data()
    {
        // `took` is what the sale was paid with and `fraction` its rounding, so that price × count
        // + fraction = took: 4 × 10.90 − 0.60 = 43.00.
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("took");
        QTest::addColumn<double>("fraction"); // the sale's
        QTest::addColumn<QList<QList<double>>>("earlier");
        QTest::addColumn<QList<double>>("last");
        QTest::addColumn<QString>("refusal"); // empty: stored
        // Four at 10.90, 43.60 taken as 43.00; three came back as 10.00 each, keeping 2.70.
        const QList<QList<double>> threeCut{{10, -0.9, 0}, {10, -0.9, 0}, {10, -0.9, 0}};
        // 43.00 − 3 × 10.00 = 13.00 is left. The last unit's price is 10.90, so the return has to
        // declare a rounding of 13.00 − 10.90 = 2.10.
        QTest::newRow("the 13.00 left, rounding 2.10")
            << 10.9 << 4 << 43.0 << -0.6 << threeCut << QList<double>{13, 2.1} << QString();
        // Taking less than what is left is fine too: 10.90 − 0.90 = 10.00, and the shop keeps
        // 3.00.
        QTest::newRow("its own 10.00")
            << 10.9 << 4 << 43.0 << -0.6 << threeCut << QList<double>{10, -0.9} << QString();
        QTest::newRow("a fen beyond what is left")
            << 10.9 << 4 << 43.0 << -0.6 << threeCut << QList<double>{13.01, 2.11} << kOverRefund;
        // Only the return that takes the last goods rounds by more than a yuan.
        QTest::newRow("a part rounded by 2.10")
            << 10.9 << 4 << 43.0 << -0.6 << QList<QList<double>>{{10, -0.9, 0}, {10, -0.9, 0}}
            << QList<double>{13, 2.1} << QStringLiteral("参数FractionAmt不能大于0.99");
        // Two at 10.00, 20.00: the first came back with an amount cut off.
        QTest::newRow("a cut of 5.00 given back as rounding")
            << 10.0 << 2 << 20.0 << 0.0 << QList<QList<double>>{{5, 0, 5}} << QList<double>{15, 5}
            << QStringLiteral("参数FractionAmt不能大于0.99");
        // 9.50 + 10.50 = 20.00 is no more than the sale took, and a rounding of 0.50 is below the
        // 0.99 limit. It is still refused, because the 0.50 was a cut and not a rounding that the
        // earlier return kept.
        QTest::newRow("a cut of 0.50 given back as rounding")
            << 10.0 << 2 << 20.0 << 0.0 << QList<QList<double>>{{9.5, 0, 0.5}}
            << QList<double>{10.5, 0.5} << kOverRefund;
        // The cut stays cut: 5.00 + 10.00 = 15.00 of the 20.00 go back.
        QTest::newRow("after a cut, its own 10.00")
            << 10.0 << 2 << 20.0 << 0.0 << QList<QList<double>>{{5, 0, 5}} << QList<double>{10, 0}
            << QString();
    }
    void lastReturnTakesWhatIsLeftForTheGoods()
    {
        QFETCH(double, price);
        QFETCH(int, count);
        QFETCH(double, took);
        QFETCH(double, fraction);
        QFETCH(QList<QList<double>>, earlier);
        QFETCH(QList<double>, last);
        QFETCH(QString, refusal);
        QString saleId;
        QString lineId;
        // The prices in the rows, 10.90 and 10.00, aren't the 12.80 this product has in the
        // catalog. That works because sell() posts as the manager.
        QVERIFY(sell(patched(cashSale(saleLine(QStringLiteral("P0022"), QString(), price, count)),
                             {{QStringLiteral("FAReceAmt"), took},
                              {QStringLiteral("ReceAmt"), took},
                              {QStringLiteral("CashAmt"), took},
                              {QStringLiteral("FractionAmt"), fraction}}),
                     &saleId, &lineId));
        const QByteArray manager = sessionOf(QStringLiteral("0001"));
        // Gives back one unit. The figures have to satisfy refund = price + rounding − cut, as in
        // 10.00 = 10.90 − 0.90 or 5.00 = 10.00 − 5.00. The cut lowers the line's AfterAmt and is
        // named once more as FavAmt on the bill, a key that is only sent when there is one.
        const auto give = [&](double refund, double rounding, double cut) {
            QJsonObject line = returnLine(QStringLiteral("P0022"), lineId, price, 1, price);
            line.insert(QStringLiteral("AfterAmt"), price - cut);
            QJsonObject ret = returnBill(saleId, {line}, refund);
            ret.insert(QStringLiteral("FractionAmt"), rounding);
            if (cut > 0)
                ret.insert(QStringLiteral("FavAmt"), cut);
            return post(port(), manager, QStringLiteral("Sale/AddSaleReturn"), json(ret));
        };
        // Each earlier return has to be stored, or the one after the loop wouldn't be taking the
        // last unit and the row would test something else.
        for (const QList<double> &r : earlier) {
            const QJsonObject answer = give(r.at(0), r.at(1), r.at(2));
            QVERIFY2(answer.value(QStringLiteral("IsSuccess")).toBool(),
                     qPrintable(answer.value(QStringLiteral("Message")).toString()));
        }
        const QJsonObject answer = give(last.at(0), last.at(1), 0);
        const QString message = answer.value(QStringLiteral("Message")).toString();
        QVERIFY2(answer.value(QStringLiteral("IsSuccess")) == QJsonValue(refusal.isEmpty()),
                 qPrintable(message));
        QVERIFY2(refusal.isEmpty() || message.contains(refusal), qPrintable(message));
        // The earlier returns plus the last one if it was accepted: 3 + 1 = 4 in the first row, 3
        // when a fen too much was asked.
        QCOMPARE(stored(QStringLiteral("salereturns")),
                 int(earlier.size()) + (refusal.isEmpty() ? 1 : 0));
    }

    // A sale's returns take back no more points than it earned: 64.00 of a member earned
    // 6, a return of one of five units took back 1, and the rest may take back 5.
    void returnsTakeBackNoMorePointsThanTheSaleEarned_data()
    {
        // `points` is what the second return takes back. The first has taken 1 of the 6, so 5 is
        // the limit and 6 is one too many.
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the 5 left") << 5.0 << QString();
        QTest::newRow("fewer") << 4.0 << QString();
        QTest::newRow("one more") << 6.0 << QStringLiteral("退货积分6超出原单可退积分5");
    }
    void returnsTakeBackNoMorePointsThanTheSaleEarned()
    {
        QFETCH(double, points);
        QFETCH(QString, refusal);
        QString saleId;
        QString lineId;
        // 5 × 12.80 = 64.00 at a point for every 10 yuan makes 6 whole points. The bill names
        // member C0001 and claims those points itself.
        QVERIFY(sell(patched(cashSale(saleLine(QStringLiteral("P0022"), QString(), 12.8, 5),
                                      QStringLiteral("C0001")),
                             {{QStringLiteral("TotalPoints"), 6}}),
                     &saleId, &lineId));
        const QByteArray manager = sessionOf(QStringLiteral("0001"));
        // The line's amount and the refund are the same rounded product, 12.80 for one unit and
        // 51.20 for four, so the money is always right and the points alone decide.
        const auto give = [&](double count, double takenBack) {
            QJsonObject ret = returnBill(saleId,
                                         {returnLine(QStringLiteral("P0022"), lineId, 12.8, count,
                                                     std::round(12.8 * count * 100) / 100)},
                                         std::round(12.8 * count * 100) / 100,
                                         QStringLiteral("CashAmt"), QStringLiteral("C0001"));
            ret.insert(QStringLiteral("TotalPoints"), takenBack);
            return post(port(), manager, QStringLiteral("Sale/AddSaleReturn"), json(ret));
        };
        QVERIFY(give(1, 1).value(QStringLiteral("IsSuccess")).toBool());
        const QJsonObject answer = give(4, points);
        const QString message = answer.value(QStringLiteral("Message")).toString();
        QVERIFY2(answer.value(QStringLiteral("IsSuccess")) == QJsonValue(refusal.isEmpty()),
                 qPrintable(message));
        QVERIFY2(refusal.isEmpty() || message == refusal, qPrintable(message));
        // The sale's detail tells what is left of its points and its returns' roundings.
        const QJsonObject detail = post(port(), manager, QStringLiteral("Sale/QuerySaleDetail"),
                                        json({{QStringLiteral("SaleId"), saleId}}))
                                       .value(QStringLiteral("Data"))
                                       .toObject()
                                       .value(QStringLiteral("SaleDetail"))
                                       .toObject();
        // 6 − 1 = 5 are left after the first return. A stored second return lowers that to 0 or 1;
        // a refused one must leave the 5 untouched.
        QCOMPARE(detail.value(QStringLiteral("NoReturnPoints")).toDouble(),
                 refusal.isEmpty() ? 5 - points : 5.0);
        // Neither return declared a rounding, so their sum is 0.
        QCOMPARE(detail.value(QStringLiteral("ReturnFractionAmt")).toDouble(), 0.0);
    }

    // Every return of one sale together stays within what the sale took.
    void returnsOfOneSaleStayWithinWhatItTook()
    {
        // Each return rounds up by 0.05, which has to be allowed one at a time; otherwise the
        // first would be refused already and the sum would never be tested.
        setConfig(QStringLiteral("Fraction"), QStringLiteral("5"));
        QJsonObject sale =
            cashSale(saleLine(QStringLiteral("P0001"), QStringLiteral("U0001"), 2, 3));
        QString saleId;
        QString lineId;
        QVERIFY(sell(sale, &saleId, &lineId));
        const QByteArray manager = sessionOf(QStringLiteral("0001"));
        // Each unit refunded 2.05 (rounding up by 0.05): the third would bring the
        // refunds to 6.15 of the 6.00 taken.
        for (int i = 0; i < 3; ++i) {
            QJsonObject ret =
                returnBill(saleId, {returnLine(QStringLiteral("P0001"), lineId, 2, 1, 2)}, 2.05);
            // 2.00 for the unit + 0.05 = 2.05, so each return adds up in itself.
            ret.insert(QStringLiteral("FractionAmt"), 0.05);
            const QJsonObject r =
                post(port(), manager, QStringLiteral("Sale/AddSaleReturn"), json(ret));
            // The first two bring the refunds to 4.10, which leaves 1.90 of the 6.00. The third
            // asks for 2.05 and has to be the one refused, although it is no different from the
            // others.
            QVERIFY2(r.value(QStringLiteral("IsSuccess")) == QJsonValue(i < 2),
                     qPrintable(r.value(QStringLiteral("Message")).toString()));
            if (i == 2)
                QVERIFY(r.value(QStringLiteral("Message")).toString().contains(kOverRefund));
        }
    }

    // Top-ups in whole fen, paid at least 0.01, with a gift of no more than the payment.
    void topUpMoneyIsChecked_data()
    {
        // QJsonValue columns let a row send an amount as a number or as a text, since both forms
        // are accepted when they hold a proper number.
        QTest::addColumn<QJsonValue>("amount");
        QTest::addColumn<QJsonValue>("gift");
        QTest::addColumn<double>("balance"); // after; 0 when refused
        QTest::addColumn<QString>("refusal");
        QTest::newRow("100 with 20 given")
            << QJsonValue(100) << QJsonValue(20) << 120.0 << QString();
        QTest::newRow("0.01") << QJsonValue(0.01) << QJsonValue(0) << 0.01 << QString();
        // Texts are read as numbers, and a gift equal to the payment is still within the limit:
        // 50.50 + 50.50 = 101.00.
        QTest::newRow("as texts") << QJsonValue("50.50") << QJsonValue("50.50") << 101.0
                                  << QString();
        // The payment would round to nothing while the gift is huge. The payment's decimals are
        // what the refusal names.
        QTest::newRow("0.000001 with 999999 given")
            << QJsonValue(0.000001) << QJsonValue(999999) << 0.0 << "参数AmtCurReceive最多2位小数";
        QTest::newRow("999999.999")
            << QJsonValue(999999.999) << QJsonValue(0) << 0.0 << "参数AmtCurReceive最多2位小数";
        QTest::newRow("0.004") << QJsonValue(0.004) << QJsonValue(0) << 0.0
                               << "参数AmtCurReceive最多2位小数";
        // One fen beyond the payment, where the row above with equal amounts is accepted.
        QTest::newRow("gift beyond the payment")
            << QJsonValue(100) << QJsonValue(100.01) << 0.0 << "赠送金额不能超过充值金额100.00";
        QTest::newRow("gift of fractions of a fen")
            << QJsonValue(100) << QJsonValue(0.001) << 0.0 << "参数FavAmt最多2位小数";
        QTest::newRow("12,80") << QJsonValue("12,80") << QJsonValue(0) << 0.0
                               << "参数AmtCurReceive应为数字";
    }
    void topUpMoneyIsChecked()
    {
        QFETCH(QJsonValue, amount);
        QFETCH(QJsonValue, gift);
        QFETCH(double, balance);
        QFETCH(QString, refusal);
        // The expected balances are totals and not differences, so they only hold if this member
        // starts with nothing.
        QCOMPARE(balanceOf(QStringLiteral("C0002")), 0.0);
        const QJsonObject r = post(port(), sessionOf(QStringLiteral("0002")),
                                   QStringLiteral("ClientInfo/AddClientReceive"),
                                   json({{QStringLiteral("ContactId"), kContact},
                                         {QStringLiteral("ClientId"), QStringLiteral("C0002")},
                                         {QStringLiteral("AmtCurReceive"), amount},
                                         {QStringLiteral("FavAmt"), gift},
                                         {QStringLiteral("TopUpType"), 1}}));
        const QString message = r.value(QStringLiteral("Message")).toString();
        QCOMPARE(r.value(QStringLiteral("IsSuccess")).toBool(), refusal.isEmpty());
        QVERIFY2(refusal.isEmpty() || message.contains(refusal), qPrintable(message));
        // Checked for refusals as well, where the balance has to be exactly 0: Qt's comparison of
        // doubles is relative, so against 0 not even a stray 0.004 gets by.
        QCOMPARE(balanceOf(QStringLiteral("C0002")), balance);
    }
};

// Supplies a main() with a QCoreApplication, which gives the tests an event loop without needing a
// display. The .moc file is included because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestBackOfficeMoney)
#include "tst_backoffice_money.moc"
