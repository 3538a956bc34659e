// The return without its window: a seeded sale loaded and returned whole through the
// return controller, products taken back without a sale for a guest and for a member,
// settlements that post nothing, and the save under its save-once id (stored, unsure and
// settled again, refused), the member searched, chosen and let go, and the change of mode.
// The figures are the seed's: a washing-up liquid at 12.80, a water at 2.00, a soap at
// 4.90, cigarettes at 45.00 that take no discount, rice at 39.90 with a member price of
// 35.00; 张伟 (C0001, card 8001) has the rate 95.

#include "BackOfficeFixture.h"
#include "ControllerProbe.h"
#include "ScriptedPrompter.h"

#include "SaleReturn/returncontroller.h"

#include "APPConstants.h"
#include "AccountData.h"
#include "HttpClient.h"
#include "Session.h"
#include "api/returnrecords.h"
#include "checkout/settlement.h"
#include "settings/shopsettings.h"
#include "soldline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

#include <memory>

namespace {

const QString kAddReturn = QStringLiteral("Sale/AddSaleReturn");

// `count` washing-up liquids at 12.80 returned without a sale, refunded in cash.
QJsonObject freeReturn(double count)
{
    const double amount = 12.8 * count;
    const QJsonObject line{{QStringLiteral("ProductId"), QStringLiteral("P0009")},
                           {QStringLiteral("UnitId"), QStringLiteral("U0009")},
                           {QStringLiteral("ProductName"), QStringLiteral("白猫洗洁精1.5kg")},
                           {QStringLiteral("ReturnPrice"), 12.8},
                           {QStringLiteral("ReturnCount"), count},
                           {QStringLiteral("DiscountPrice"), 12.8},
                           {QStringLiteral("DiscountRate"), 100},
                           {QStringLiteral("ReturnAmt"), amount},
                           {QStringLiteral("AfterPrice"), 12.8},
                           {QStringLiteral("AfterAmt"), amount}};
    const UserLoginInfo &user = Session::current().login();
    return QJsonObject{{QStringLiteral("ContactId"), user.getContactId()},
                       {QStringLiteral("SOBId"), user.getSobId()},
                       {QStringLiteral("UserId"), user.getUserId()},
                       {QStringLiteral("DeviceId"), user.getDeviceId()},
                       {QStringLiteral("ClientId"), QString()},
                       {QStringLiteral("DiscountRate"), 100},
                       {QStringLiteral("FAReceAmt"), amount},
                       {QStringLiteral("ReceAmt"), amount},
                       {QStringLiteral("CashAmt"), amount},
                       {QStringLiteral("BankAmt"), 0},
                       {QStringLiteral("PreAmt"), 0},
                       {QStringLiteral("GivechangeAmt"), 0},
                       {QStringLiteral("FractionAmt"), 0},
                       {QStringLiteral("payType"), QStringLiteral("1")},
                       {QStringLiteral("ProductList"), QJsonArray{line}}};
}

// The id of the seeded sale numbered `saleNo`, as the sales query for a return finds it.
QString saleIdOf(const QString &saleNo)
{
    const ReturnController::SalesFound found = ReturnController().findSales(saleNo);
    return found.sales.size() == 1 ? found.sales.first().saleId : QString();
}

// The record of the return's lines as the screen shows them, refunding `refund` with no
// bill reduction, taking `points` back.
ReturnSave::Record recordOf(ReturnController &c, Money refund, double points = 0)
{
    const UserLoginInfo &user = Session::current().login();
    ReturnSave::Screen s;
    s.total = c.order().bill().total();
    s.reduction = BillDiscount::read(0, QStringLiteral("100"));
    s.refundDue = UnitPrice::of(refund);
    s.points = points;
    s.pointRule = c.order().pointRule;
    s.clientId = c.order().clientId;
    s.clientName = c.order().clientId.isEmpty() ? QStringLiteral("来宾") : QStringLiteral("张伟");
    s.contactId = user.getContactId();
    s.sobId = user.getSobId();
    s.userId = user.getUserId();
    s.deviceId = user.getDeviceId();
    return ReturnSave::buildBill(c.order().bill(), s);
}

// A line of a sale as its detail gives it: `left` of `sold` still returnable at 3.00, in
// the sale's full reduction (`favType` 5) or not.
QJsonObject soldLine(const QString &id, double left, double sold, int favType)
{
    QJsonObject line = saleLine(left, sold, 3, 3);
    line.insert(QStringLiteral("Id"), id);
    line.insert(QStringLiteral("ProductId"), QStringLiteral("P-") + id);
    line.insert(QStringLiteral("FavType"), favType);
    return line;
}

// A seeded sale of 张伟 loaded for its return, each line as the server gives it for a
// return now. XS202405200001: 2 waters at 2.00 (4.00) and 3 soaps at 4.90 (14.70);
// XS202406030001: 10 colas at 3.00 and 4 sports drinks at 5.00, both in the sale's full
// reduction of 3.00.
bool loadSale(ReturnController &c, const QString &saleNo = QStringLiteral("XS202405200001"))
{
    const ReturnController::SaleLoad load = c.fetchSale(saleIdOf(saleNo));
    if (!load.ok || load.lines.size() != 2)
        return false;
    Returns::ReturnOrder &o = ControllerProbe::order(c);
    o.isRelate = true;
    o.clientId = load.sale.clientId;
    o.pointsLeft = load.sale.pointsLeft;
    o.linesHoldCharges = load.sale.linesHoldCharges();
    if (!c.fetchMember(nullptr))
        return false;
    for (const Returns::LineRecord &line : load.lines)
        c.addLine(c.withReturnPromotion(line));
    return c.order().bill().size() == 2;
}

const QString kWater = QStringLiteral("6921168509256");      // P0001 2.00
const QString kCigarettes = QStringLiteral("6920273129014"); // P0016 45.00, no discount
const QString kRice = QStringLiteral("6902888005006");       // P0013 39.90, member price 35
const QString kQueryMembers = QStringLiteral("ClientInfo/QueryClientInfo");
const QString kAskPromotion = QStringLiteral("Product/QueryProductListDiscount");

// The product of `code` scanned and taken back without a sale at the rate the member
// gives it.
void takeBack(ReturnController &c, const QString &code)
{
    const ReturnController::ProductScan scan = c.scanProduct(code);
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    QVERIFY(c.addProduct(scan.product, c.memberRate()).added);
}

// The member change carried out as the screen carries it out: each line takes its new
// rate as the cashier's change of a rate, and is priced again; the lines priced.
int applyRates(ReturnController &c, const ReturnController::MemberChange &change)
{
    int priced = 0;
    for (const ReturnController::LineRate &r : change.rates)
        if (c.changeLine(r.row, r.line, ReturnController::Field::Rate).kind ==
            ReturnController::LineChange::Priced)
            ++priced;
    return priced;
}

// The rates and amounts of the return's lines as the table shows them, in a row.
QString ratesOf(const ReturnController &c)
{
    QStringList out;
    for (const Returns::ReturnLine &l : c.order().bill().lines())
        out << l.discountRate.text();
    return out.join(QLatin1Char(' '));
}
QString amountsOf(const ReturnController &c)
{
    QStringList out;
    for (const Returns::ReturnLine &l : c.order().bill().lines())
        out << l.amount.text();
    return out.join(QLatin1Char(' '));
}

// 张伟 as the member picker hands him on.
Returns::ReturnMember zhangWei()
{
    return ReturnRecords::member({{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                                  {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                                  {QStringLiteral("ClientName"), QStringLiteral("张伟")},
                                  {QStringLiteral("DiscountRate"), 95},
                                  {QStringLiteral("PreAmt"), 500},
                                  {QStringLiteral("TotalPoints"), 1280},
                                  {QStringLiteral("IsOpenMicro"), 1}});
}

// `amount` paid back in cash.
Returns::RefundSettlement inCash(Money amount)
{
    Returns::RefundSettlement r;
    r.due = amount;
    r.received = amount;
    r.cash = amount;
    r.tenders = {CheckoutRules::Cash};
    return r;
}

// A verb of the return run on `c`; true when it answered that the return is locked.
using LockedVerb = std::function<bool(ReturnController &)>;

} // namespace

Q_DECLARE_METATYPE(LockedVerb)

class TestReturnController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindsTheMemberOfItsRecord();
    void returnsASaleWhole();
    void takesProductsBackWithoutASale_data();
    void takesProductsBackWithoutASale();
    void aLineKeepsWhatItSaysWhenItsPromotionIsRefused();
    void changesALineOfTheSale_data();
    void changesALineOfTheSale();
    void removesLines();
    void scansProductsForAMember();
    void takesTheLineEditorsAnswer();
    void aBoxCountsWhole_data();
    void aBoxCountsWhole();
    void settlementsThatPostNothing_data();
    void settlementsThatPostNothing();
    void storesAReturnOnce();
    void unsureReturnGoesAgainUnderItsId();
    void otherGoodsAfterARefusalAreAnotherReturn();
    void takesASaleOver_data();
    void takesASaleOver();
    void aSaleNotLoadedKeepsTheReturn();
    void returnsALoadedSaleWholeAndTellsTheMember();
    void aPartOfWhatIsLeftIsNoLastReturn_data();
    void aPartOfWhatIsLeftIsNoLastReturn();
    void findsMembers_data();
    void findsMembers();
    void readsAPickedMember_data();
    void readsAPickedMember();
    void choosesAndLetsGoAMemberWithoutASale();
    void letsTheMemberOfASaleGoWithItsLines();
    void changesMode_data();
    void changesMode();
    void memberAfterTheLinesAreEmptied_data();
    void memberAfterTheLinesAreEmptied();
    void reductionRightIsRefusedOnce();
    void tellsWhatTheSalesFoundComeTo_data();
    void tellsWhatTheSalesFoundComeTo();
    void makesTheLinesOfASaleFound();
    void tellsEachTipOfASaleOnce();
    void aReductionTypedEndsTheAmountTip_data();
    void aReductionTypedEndsTheAmountTip();
    void gatesAChangeOfMode_data();
    void gatesAChangeOfMode();
    void gatesLeaving_data();
    void gatesLeaving();
    void anUnsureSaveLocksModeAndLeaving();
    void locksEveryChangeWhileTheSaveIsUnsure_data();
    void locksEveryChangeWhileTheSaveIsUnsure();
    void locksTheLoadedSaleWhileTheSaveIsUnsure_data();
    void locksTheLoadedSaleWhileTheSaveIsUnsure();
    void checksBeforeSettling_data();
    void checksBeforeSettling();
    void checksTheRefund_data();
    void checksTheRefund();

private:
    QList<QJsonObject> sent()
    {
        QList<QJsonObject> out;
        for (const auto &r : fx->office().requests(kAddReturn))
            out.append(r.json);
        return out;
    }
    int storedReturns()
    {
        int n = 0;
        fx->office().withStore(
            [&n](backoffice::Store &s) { n = s.list(QStringLiteral("salereturns")).size(); });
        return n;
    }

    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
};

void TestReturnController::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    BackOfficeFixture::useDemoSession(false);
    fx->office().clearLog();
}

void TestReturnController::cleanup()
{
    AccountData::clear();
    HttpClient::setTimeoutMs(15000);
    prompter.reset();
    fx.reset();
}

void TestReturnController::bindsTheMemberOfItsRecord()
{
    // 张伟 (C0001, card 8001): 1280 points, 500.00 paid in, his rate 95, messages on.
    ReturnController c;
    ControllerProbe::order(c).clientId = QStringLiteral("C0001");
    QString why;
    QVERIFY2(c.fetchMember(&why), qPrintable(why));
    QVERIFY(c.memberBound());
    const Returns::ReturnMember &m = c.member();
    QCOMPARE(m.name, QStringLiteral("张伟"));
    QCOMPARE(m.code, QStringLiteral("8001"));
    QCOMPARE(m.totalPoints, 1280.0);
    QCOMPARE(m.rate.percent(), 95.0);
    QCOMPARE(m.openMicro, 1);
    QCOMPARE(c.purse().balance.text(), QStringLiteral("500.00"));

    // Let go: the guest, whose purse holds nothing.
    c.forgetMember(false);
    QVERIFY(!c.memberBound());
    QVERIFY(c.order().clientId.isEmpty());
    QCOMPARE(c.purse().balance.text(), QStringLiteral("0.00"));

    // A member the server has no record of is not bound, and the cashier is told; the id
    // stays the return's, no other record stands in.
    ControllerProbe::order(c).clientId = QStringLiteral("C9999");
    QVERIFY(!c.fetchMember(&why));
    QCOMPARE(why, QStringLiteral("获取会员信息失败"));
    QVERIFY(!c.memberBound());
    QCOMPARE(c.order().clientId, QStringLiteral("C9999"));

    // The member picker's record binds as it is: 王芳 (C0003) owes 50.00.
    c.bindMember(ReturnRecords::member({{QStringLiteral("ClientId"), QStringLiteral("C0003")},
                                        {QStringLiteral("ClientName"), QStringLiteral("王芳")},
                                        {QStringLiteral("PreAmt"), -50},
                                        {QStringLiteral("DiscountRate"), 88}}));
    QCOMPARE(c.order().clientId, QStringLiteral("C0003"));
    QVERIFY(c.memberBound());
    QVERIFY(c.purse().owes());
    QCOMPARE(c.purse().balance.text(), QStringLiteral("-50.00"));
    QCOMPARE(c.member().rate.percent(), 88.0);
}

void TestReturnController::returnsASaleWhole()
{
    // 张伟's sale XS202405200001: 2 waters at 2.00 and 3 soaps at 4.90, 18.70 in cash, a
    // point earned (a point for every 10 yuan).
    ReturnController c;
    const ReturnController::SalesFound found = c.findSales(QStringLiteral("XS202405200001"));
    QVERIFY2(found.ok, qPrintable(found.message));
    QCOMPARE(found.sales.size(), 1);
    QCOMPARE(found.records.size(), 1);
    QCOMPARE(found.sales.first().saleNo, QStringLiteral("XS202405200001"));
    QCOMPARE(found.sales.first().faReceAmt.text(), QStringLiteral("18.70"));
    const QString saleId = found.sales.first().saleId;
    QVERIFY(!saleId.isEmpty());
    const ReturnController::SaleLoad load = c.fetchSale(saleId);
    QVERIFY2(load.ok, qPrintable(load.message));
    QCOMPARE(load.sale.saleNo, QStringLiteral("XS202405200001"));
    QCOMPARE(load.sale.clientId, QStringLiteral("C0001"));
    QCOMPARE(load.lines.size(), 2);
    QCOMPARE(load.lines.at(0).productId, QStringLiteral("P0001"));
    QCOMPARE(load.lines.at(0).noReturnCount, 2.0);
    QCOMPARE(load.lines.at(1).noReturnCount, 3.0);

    Returns::ReturnOrder &o = ControllerProbe::order(c);
    o.isRelate = true;
    o.clientId = load.sale.clientId;
    o.pointsLeft = load.sale.pointsLeft;
    o.linesHoldCharges = load.sale.linesHoldCharges();
    QString why;
    QVERIFY2(c.fetchMember(&why), qPrintable(why));
    fx->office().clearLog();
    for (const Returns::LineRecord &line : load.lines)
        o.bill().add(c.lineOf(c.withReturnPromotion(line), c.memberBound()));
    // Each line's promotion is asked for the sale's member, by the line's ids.
    const auto asked = fx->office().requests(QStringLiteral("Product/QueryProductListDiscount"));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).json.value(QStringLiteral("ProductId")).toString(),
             QStringLiteral("P0001"));
    QCOMPARE(asked.at(1).json.value(QStringLiteral("ProductId")).toString(),
             QStringLiteral("P0012"));
    QCOMPARE(asked.at(1).json.value(QStringLiteral("ClientId")).toString(),
             QStringLiteral("C0001"));
    // Every unit back at what it was charged: 2 x 2.00 = 4.00, 3 x 4.90 = 14.70.
    QCOMPARE(o.bill().line(0).amount.text(), Money::fromFen(400).text());
    QCOMPARE(o.bill().line(1).amount.text(), Money::fromFen(1470).text());
    QCOMPARE(o.bill().total().text(), Money::fromFen(1870).text());
    // The last of the goods takes back the point the sale earned.
    const BillDiscount none = BillDiscount::read(0, QStringLiteral("100"));
    QCOMPARE(c.pointsBack(o.bill().total(), none, true), std::optional<qint64>(1));

    const ReturnController::SaveOutcome out =
        c.settle(recordOf(c, Money::fromFen(1870), 1), inCash(Money::fromFen(1870)),
                 UnitPrice::of(Money::fromFen(1870)), nullptr, saleId);
    QCOMPARE(out.kind, ReturnController::SaveOutcome::Stored);
    QVERIFY(c.saved());
    const QJsonObject posted = sent().last();
    QCOMPARE(posted.value(QStringLiteral("SaleId")).toString(), saleId);
    QCOMPARE(posted.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(posted.value(QStringLiteral("FAReceAmt")).toDouble(), 18.7);
    QCOMPARE(posted.value(QStringLiteral("CashAmt")).toDouble(), 18.7);
    QCOMPARE(posted.value(QStringLiteral("TotalPoints")).toDouble(), 1.0);
    const QJsonArray list = posted.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).toObject().value(QStringLiteral("ReturnCount")).toDouble(), 2.0);
    QCOMPARE(list.at(1).toObject().value(QStringLiteral("ReturnCount")).toDouble(), 3.0);

    // What follows the save is written from the return as it was settled and the server's
    // answer: the receipt is the body that went, with the bill number the server gave it.
    QCOMPARE(out.settled.saleId, saleId);
    QCOMPARE(out.settled.tillBillId, posted.value(QStringLiteral("TillBillId")).toString());
    QVERIFY(!out.saved.returnId.isEmpty());
    QVERIFY(!out.saved.returnNo.isEmpty());
    QCOMPARE(ReturnRecords::request(out.settled), posted);
    // 张伟 had 1280 points and gives the 1 back; 18.70 paid back in cash, 5 units.
    ReturnSave::Member member;
    member.clientId = QStringLiteral("C0001");
    member.clientCode = QStringLiteral("8001");
    member.allPoints = 1280;
    member.points = 1;
    const QJsonObject receipt = ReturnRecords::receipt(out.settled, out.saved, member);
    QCOMPARE(receipt.value(QStringLiteral("ReturnNo")).toString(), out.saved.returnNo);
    QCOMPARE(receipt.value(QStringLiteral("FAReceAmt")).toDouble(), 18.7);
    QCOMPARE(receipt.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8001"));
    QCOMPARE(receipt.value(QStringLiteral("ProductList")).toArray(), list);
    const QJsonObject push =
        ReturnRecords::memberPush(out.settled, out.saved, QStringLiteral("XS202405200001"), member);
    QCOMPARE(push.value(QStringLiteral("BusinessId")).toString(), out.saved.returnId);
    QCOMPARE(push.value(QStringLiteral("BusinessNo")).toString(), QStringLiteral("XS202405200001"));
    QCOMPARE(push.value(QStringLiteral("Amt")).toDouble(), 18.7);
    QCOMPARE(push.value(QStringLiteral("RemainTotalPoints")).toDouble(), 1279.0);
    const QJsonObject sms = ReturnRecords::smsPush(out.settled, out.saved, member);
    QCOMPARE(sms.value(QStringLiteral("ReturnCount")).toDouble(), 5.0);
    QCOMPARE(sms.value(QStringLiteral("UserId")).toString(),
             Session::current().login().getUserId());

    // Nothing of the sale is left to return.
    const ReturnController::SaleLoad after = ReturnController().fetchSale(saleId);
    QVERIFY(after.ok);
    QCOMPARE(after.lines.at(0).noReturnCount, 0.0);
    QCOMPARE(after.lines.at(1).noReturnCount, 0.0);
}

void TestReturnController::takesProductsBackWithoutASale_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("rate"); // the member's
    QTest::addColumn<qint64>("fen");   // what the water refunds
    // A guest takes the list price; 张伟 his rate of 95: 2.00 x 0.95 = 1.90.
    QTest::newRow("guest") << QString() << QStringLiteral("100") << qint64(200);
    QTest::newRow("member at 95") << QStringLiteral("C0001") << QStringLiteral("95") << qint64(190);
}

void TestReturnController::takesProductsBackWithoutASale()
{
    QFETCH(QString, member);
    QFETCH(QString, rate);
    QFETCH(qint64, fen);
    ReturnController c;
    c.changeMode(false);
    ControllerProbe::order(c).clientId = member;
    QString why;
    if (!member.isEmpty())
        QVERIFY2(c.fetchMember(&why), qPrintable(why));
    const ReturnController::ProductScan scan = c.scanProduct(QStringLiteral("6921168509256"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    QCOMPARE(scan.product.productId, QStringLiteral("P0001"));
    const ReturnController::LineChange added = c.addProduct(scan.product, Rate::fromText(rate));
    QVERIFY(added.added);
    QCOMPARE(added.row, 0);
    QCOMPARE(c.order().bill().line(0).count.toDouble(), 1.0);
    // And a price without a product, 3.50 at the member's rate: 3.50 x 0.95 = 3.325, 3.33.
    QCOMPARE(c.addNoCodeAmount(Money::fromFen(350), Rate::fromText(rate), QStringLiteral("P0000")),
             1);
    const qint64 noCode = member.isEmpty() ? 350 : 333;
    QCOMPARE(c.order().bill().line(0).amount.text(), Money::fromFen(fen).text());
    QCOMPARE(c.order().bill().line(1).amount.text(), Money::fromFen(noCode).text());
    QCOMPARE(c.order().bill().line(1).productName, QStringLiteral("无码退货"));
    const Money refund = Money::fromFen(fen + noCode);

    // The figures the screen shows: the line total, the units, and the refund with 0.50
    // off the bill.
    const Returns::ReturnFigures &f = c.sumLines();
    QCOMPARE(f.total.text(), refund.text());
    QCOMPARE(f.count.toDouble(), 2.0);
    const BillDiscount halfOff = BillDiscount::read(1, QStringLiteral("0.50"));
    c.refigureRefund(halfOff);
    QCOMPARE(c.figures().refund().text(), Money::fromFen(fen + noCode - 50).text());
    // A guest takes no points back; a member's are kept in the figures.
    const std::optional<qint64> points = c.refigurePoints(halfOff, false);
    QCOMPARE(points.has_value(), !member.isEmpty());
    QCOMPARE(c.figures().points, points.value_or(0));
    // Without the reduction the refund is the line total again.
    c.refigureRefund(BillDiscount::read(0, QStringLiteral("100")));
    QCOMPARE(c.figures().refund().text(), refund.text());

    const ReturnController::SaveOutcome out =
        c.settle(recordOf(c, refund), inCash(refund), UnitPrice::of(refund), nullptr, QString());
    QVERIFY2(out.stored, qPrintable(out.message));
    const QJsonObject posted = sent().last();
    QCOMPARE(posted.value(QStringLiteral("SaleId")).toString(), QString());
    QCOMPARE(posted.value(QStringLiteral("ClientId")).toString(), member);
    QCOMPARE(posted.value(QStringLiteral("FAReceAmt")).toDouble(), refund.yuan());
    QCOMPARE(posted.value(QStringLiteral("ProductList")).toArray().size(), 2);
}

void TestReturnController::aLineKeepsWhatItSaysWhenItsPromotionIsRefused()
{
    // The server will not give the soap's promotion: the cashier is told, and the line is
    // made of what the sale said of it.
    const QString saleId = saleIdOf(QStringLiteral("XS202405200001"));
    ReturnController c;
    const ReturnController::SaleLoad load = c.fetchSale(saleId);
    QVERIFY(load.ok);
    fx->office().setReply(QStringLiteral("Product/QueryProductListDiscount"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("查询失败")}});
    QStringList told;
    connect(&c, &ReturnController::promotionRefused, this,
            [&told](const QString &m) { told.append(m); });
    const Returns::LineRecord soap = c.withReturnPromotion(load.lines.at(1));
    QCOMPARE(told, QStringList{QStringLiteral("查询失败")});
    QCOMPARE(soap.allowDiscount, load.lines.at(1).allowDiscount);
    QCOMPARE(soap.discountRate, load.lines.at(1).discountRate);
    QCOMPARE(soap.salePrice.text(2), QStringLiteral("4.90"));
}

void TestReturnController::changesALineOfTheSale_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("count"); // the count the cashier gives the line
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("amount"); // of the line after the change, in fen
    QTest::addColumn<qint64>("total");  // of the return, in fen
    QTest::addColumn<bool>("departs");  // the count is no longer the sold one
    using C = ReturnController::LineChange;
    // One water of two: 2.00 of the 4.00 it was charged; 2.00 + 14.70.
    QTest::newRow("one of two") << 0 << QStringLiteral("1") << int(C::Priced) << QString()
                                << qint64(200) << qint64(1670) << true;
    // Two soaps of three: 4.90 x 2 = 9.80; 4.00 + 9.80.
    QTest::newRow("two of three") << 1 << QStringLiteral("2") << int(C::Priced) << QString()
                                  << qint64(980) << qint64(1380) << true;
    // Three waters of the two left: refused, the line keeps its 4.00.
    QTest::newRow("more than is left")
        << 0 << QStringLiteral("3") << int(C::Refused) << QStringLiteral("退货数量大于未退货数量")
        << qint64(400) << qint64(1870) << true;
    QTest::newRow("none") << 1 << QStringLiteral("0") << int(C::Refused)
                          << QStringLiteral("数量必须大于0小于10亿") << qint64(1470) << qint64(1870)
                          << true;
    // The count it already shows changes nothing.
    QTest::newRow("the same") << 1 << QStringLiteral("3") << int(C::Unchanged) << QString()
                              << qint64(1470) << qint64(1870) << false;
}

void TestReturnController::changesALineOfTheSale()
{
    QFETCH(int, row);
    QFETCH(QString, count);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(qint64, amount);
    QFETCH(qint64, total);
    QFETCH(bool, departs);
    ReturnController c;
    QVERIFY(loadSale(c));
    QCOMPARE(c.departureOf(row), ReturnController::Departure::None);
    QCOMPARE(c.order().bill().total().text(), Money::fromFen(1870).text());
    Returns::ReturnLine l = c.order().bill().line(row);
    l.count = Quantity::fromText(count);
    const ReturnController::LineChange out = c.changeLine(row, l, ReturnController::Field::Count);
    QCOMPARE(int(out.kind), kind);
    QCOMPARE(out.row, row);
    QCOMPARE(out.reason, reason);
    QCOMPARE(c.countProblem(row), reason);
    QCOMPARE(c.order().bill().line(row).amount.text(), Money::fromFen(amount).text());
    QCOMPARE(c.sumLines().total.text(), Money::fromFen(total).text());
    QCOMPARE(c.departureOf(row),
             departs ? ReturnController::Departure::OtherCount : ReturnController::Departure::None);
    // A refused count stays on the line, for the cashier to mend.
    if (kind == int(ReturnController::LineChange::Refused))
        QCOMPARE(c.order().bill().line(row).count, Quantity::fromText(count));
}

void TestReturnController::removesLines()
{
    ReturnController c;
    QVERIFY(loadSale(c));
    // No such line: nothing goes.
    QVERIFY(!c.removeLine(2));
    QVERIFY(!c.removeLine(-1));
    QCOMPARE(c.order().bill().size(), 2);
    // The waters go: the soaps' 14.70 is left.
    QVERIFY(!c.carriesFullReduction(0));
    QVERIFY(c.removeLine(0));
    QCOMPARE(c.order().bill().size(), 1);
    QCOMPARE(c.order().bill().line(0).productId, QStringLiteral("P0012"));
    QCOMPARE(c.sumLines().total.text(), Money::fromFen(1470).text());
    QCOMPARE(c.figures().count.toDouble(), 3.0);
    // The last line going empties the return.
    QVERIFY(c.removeLine(0));
    QVERIFY(c.order().bill().isEmpty());
    QCOMPARE(c.sumLines().total.text(), Money().text());
    QCOMPARE(c.figures().count.toDouble(), 0.0);

    // The ticked lines go, the others stay; none ticked takes nothing out.
    ReturnController ticked;
    QVERIFY(loadSale(ticked));
    ReturnController::TickedRemoval removal = ticked.removeTicked();
    QCOMPARE(removal.removed, 0);
    QCOMPARE(ticked.order().bill().size(), 2);
    ControllerProbe::order(ticked).bill().setTicked(1, true);
    removal = ticked.removeTicked();
    QCOMPARE(removal.removed, 1);
    QVERIFY(!removal.fullReduction);
    QCOMPARE(ticked.order().bill().size(), 1);
    QCOMPARE(ticked.sumLines().total.text(), Money::fromFen(400).text());
    ControllerProbe::order(ticked).bill().setTicked(0, true);
    QCOMPARE(ticked.removeTicked().removed, 1);
    QVERIFY(ticked.order().bill().isEmpty());

    // Lines of the sale's full reduction: taking one out while another stays is told,
    // the last one going alone is not.
    ReturnController reduced;
    QVERIFY(loadSale(reduced, QStringLiteral("XS202406030001")));
    QVERIFY(reduced.carriesFullReduction(0));
    QVERIFY(reduced.carriesFullReduction(1));
    ControllerProbe::order(reduced).bill().setTicked(0, true);
    removal = reduced.removeTicked();
    QCOMPARE(removal.removed, 1);
    QVERIFY(removal.fullReduction);
    ControllerProbe::order(reduced).bill().setTicked(0, true);
    removal = reduced.removeTicked();
    QCOMPARE(removal.removed, 1);
    QVERIFY(!removal.fullReduction);
    QVERIFY(reduced.order().bill().isEmpty());
}

void TestReturnController::scansProductsForAMember()
{
    // 张伟 at his rate of 95 takes waters back without a sale.
    ReturnController c;
    c.changeMode(false);
    ControllerProbe::order(c).clientId = QStringLiteral("C0001");
    QVERIFY(c.fetchMember(nullptr));
    const Rate rate = c.member().rate;
    fx->office().clearLog();
    ReturnController::ProductScan scan = c.scanProduct(QStringLiteral("6921168509256"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    // The product is asked for the member, by the code as scanned.
    const auto asked = fx->office().requests(QStringLiteral("Product/QueryProductByBarCode"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().json.value(QStringLiteral("ClientId")).toString(),
             QStringLiteral("C0001"));
    QCOMPARE(asked.first().json.value(QStringLiteral("SearchKey")).toString(),
             QStringLiteral("6921168509256"));
    ReturnController::LineChange out = c.addProduct(scan.product, rate);
    QVERIFY(out.added);
    QCOMPARE(out.kind, ReturnController::LineChange::Priced);
    // 2.00 x 0.95 = 1.90.
    QCOMPARE(c.order().bill().line(0).amount.text(), Money::fromFen(190).text());

    // Scanned again, the same line counts two: 2 x 1.90 = 3.80.
    scan = c.scanProduct(QStringLiteral("6921168509256"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    out = c.addProduct(scan.product, rate);
    QVERIFY(!out.added);
    QCOMPARE(out.row, 0);
    QCOMPARE(out.kind, ReturnController::LineChange::Priced);
    QCOMPARE(c.order().bill().size(), 1);
    QCOMPARE(c.order().bill().line(0).count.toDouble(), 2.0);
    QCOMPARE(c.order().bill().line(0).amount.text(), Money::fromFen(380).text());

    // A code no product has, and a server that will not answer: no line.
    QCOMPARE(c.scanProduct(QStringLiteral("0000000000000")).kind,
             ReturnController::ProductScan::NotFound);
    fx->office().setReply(QStringLiteral("Product/QueryProductByBarCode"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("查询失败")}});
    scan = c.scanProduct(QStringLiteral("6921168509256"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::Failed);
    QCOMPARE(scan.message, QStringLiteral("查询失败"));
    QCOMPARE(c.order().bill().size(), 1);
}

void TestReturnController::takesTheLineEditorsAnswer()
{
    // A guest's water, 2.00, without a sale.
    ReturnController c;
    c.changeMode(false);
    const ReturnController::ProductScan scan = c.scanProduct(QStringLiteral("6921168509256"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    c.addProduct(scan.product, Rate::full());
    QCOMPARE(c.order().bill().line(0).amount.text(), Money::fromFen(200).text());

    // The editor opens with the line as the table shows it.
    const std::optional<EditorLine> line = c.lineToEdit(0, 1);
    QVERIFY(line);
    QCOMPARE(line->row, 0);
    QCOMPARE(line->count.text(2), QStringLiteral("1.00"));
    QCOMPARE(line->listPrice, UnitPrice::of(Money::fromFen(200)));
    QCOMPARE(line->amount.text(), QStringLiteral("2.00"));
    QCOMPARE(line->againstSale, false);
    QCOMPARE(line->billType, 2);
    QCOMPARE(line->firstField, 1);
    // No line past the lines.
    QVERIFY(!c.lineToEdit(1, 1));

    // Three at half: 3 x 2.00 = 6.00, then the rate of 50 sets the price 1.00 and the
    // amount 3 x 1.00 = 3.00, which the editor's amount already says.
    Returns::LineEdit edit;
    edit.rowRead = true;
    edit.row = 0;
    edit.count = Quantity::units(3);
    edit.price = UnitPrice::of(Money::fromFen(200));
    edit.rate = Rate::fromBasisPoints(5000);
    edit.afterPrice = Money::fromFen(100);
    edit.amount = Money::fromFen(300);
    using Field = ReturnController::Field;
    using C = ReturnController::LineChange;
    const QVector<C::Kind> expected{C::Priced, C::Unchanged, C::Priced, C::Unchanged};
    QVector<C::Kind> kinds;
    for (const Field f : {Field::Count, Field::Price, Field::Rate, Field::Amount})
        kinds.append(c.applyEdit(edit, f).kind);
    QCOMPARE(kinds, expected);
    const Returns::ReturnLine &l = c.order().bill().line(0);
    QCOMPARE(l.count.toDouble(), 3.0);
    QCOMPARE(l.afterDiscountPrice.text(), Money::fromFen(100).text());
    QCOMPARE(l.amount.text(), Money::fromFen(300).text());
    // The list price stays.
    QCOMPARE(l.price, UnitPrice::of(Money::fromFen(200)));

    // An answer that names no row changes nothing.
    Returns::LineEdit lost;
    lost.count = Quantity::units(9);
    QCOMPARE(c.applyEdit(lost, Field::Count).kind, C::Unchanged);
    QCOMPARE(c.order().bill().line(0).count.toDouble(), 3.0);
}

void TestReturnController::aBoxCountsWhole_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("amount");
    using C = ReturnController::LineChange;
    // Refused: the count is written as typed, the amount stays at one box's 45.00.
    QTest::newRow("1.5 boxes") << "1.5" << int(C::Refused) << "45.00";
    QTest::newRow("2.001 boxes") << "2.001" << int(C::Refused) << "45.00";
    // 3 x 45.00 = 135.00.
    QTest::newRow("3 boxes") << "3" << int(C::Priced) << "135.00";
}

// A box of water (24 bottles, 45.00) taken back without a sale: its count changes by the
// line's column, the editor aside.
void TestReturnController::aBoxCountsWhole()
{
    QFETCH(QString, count);
    QFETCH(int, kind);
    QFETCH(QString, amount);
    ReturnController c;
    c.changeMode(false);
    const ReturnController::ProductScan scan = c.scanProduct(QStringLiteral("6921168509263"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    c.addProduct(scan.product, Rate::full());
    QCOMPARE(c.order().bill().line(0).amount.text(), QStringLiteral("45.00"));
    const std::optional<EditorLine> editorLine = c.lineToEdit(0, 1);
    QVERIFY(editorLine);
    QCOMPARE(editorLine->unitRatio, 24.0);
    QCOMPARE(editorLine->mainUnitName, QStringLiteral("瓶"));

    Returns::ReturnLine l = c.order().bill().line(0);
    l.count = Quantity::fromText(count);
    const ReturnController::LineChange change = c.changeLine(0, l, ReturnController::Field::Count);
    QCOMPARE(int(change.kind), kind);
    QCOMPARE(c.order().bill().line(0).amount.text(), amount);
    const bool refused = kind == int(ReturnController::LineChange::Refused);
    const QString whole = QStringLiteral("当为副单位时，数量必须为整数");
    QCOMPARE(change.reason, refused ? whole : QString());
    // A refused count is not settled.
    const ReturnController::SettleCheck check = c.checkSettling();
    QCOMPARE(check.kind == ReturnController::SettleCheck::BadCount, refused);
    QCOMPARE(check.message, refused ? whole : QString());
}

void TestReturnController::settlementsThatPostNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("paidOut"); // by the settlement, in fen
    QTest::addColumn<bool>("storedValue");
    QTest::addColumn<bool>("refused"); // by the server
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("posts");
    using O = ReturnController::SaveOutcome;
    // The liquid refunds 12.80.
    QTest::newRow("another amount") << int(O::Mismatch) << qint64(1200) << false << false
                                    << QStringLiteral("结算金额与单据不符，请重新结算") << 0;
    QTest::newRow("stored value of a guest") << int(O::NoMember) << qint64(1280) << true << false
                                             << QStringLiteral("退款到储值卡须先选择会员") << 0;
    QTest::newRow("refused by the server")
        << int(O::Refused) << qint64(1280) << false << true << QStringLiteral("拒绝") << 1;
}

void TestReturnController::settlementsThatPostNothing()
{
    QFETCH(int, kind);
    QFETCH(qint64, paidOut);
    QFETCH(bool, storedValue);
    QFETCH(bool, refused);
    QFETCH(QString, told);
    QFETCH(int, posts);
    ReturnController c;
    c.changeMode(false);
    const ReturnController::ProductScan scan = c.scanProduct(QStringLiteral("6901273020013"));
    QCOMPARE(scan.kind, ReturnController::ProductScan::One);
    c.addProduct(scan.product, Rate::full());
    QCOMPARE(c.order().bill().total().text(), Money::fromFen(1280).text());
    Returns::RefundSettlement refund = inCash(Money::fromFen(paidOut));
    if (storedValue) {
        refund.cash = Money();
        refund.storedValue = Money::fromFen(paidOut);
        refund.tenders = {CheckoutRules::StoredValue};
    }
    if (refused)
        fx->office().setReply(kAddReturn,
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), QStringLiteral("拒绝")}});
    const int before = storedReturns();
    const ReturnController::SaveOutcome out =
        c.settle(recordOf(c, Money::fromFen(1280)), refund, UnitPrice::of(Money::fromFen(1280)),
                 nullptr, QString());
    QCOMPARE(int(out.kind), kind);
    QVERIFY(!out.stored);
    QCOMPARE(out.message, told);
    QCOMPARE(sent().size(), posts);
    QCOMPARE(storedReturns(), before);
    QVERIFY(!c.saved());
    QVERIFY(!c.saveUnsure());

    // Nothing to return posts nothing either.
    ReturnController empty;
    QCOMPARE(
        empty.settle(recordOf(empty, Money()), inCash(Money()), UnitPrice(), nullptr, QString())
            .kind,
        ReturnController::SaveOutcome::NoLines);
    QCOMPARE(sent().size(), posts);
}

void TestReturnController::storesAReturnOnce()
{
    ReturnController c;
    const int before = storedReturns();
    const ReturnController::SaveOutcome out = c.save(freeReturn(1));
    QVERIFY2(out.stored, qPrintable(out.message));
    QVERIFY(c.saved());
    QVERIFY(!c.saveUnsure());
    QVERIFY(c.tillBillId().isEmpty());
    QCOMPARE(storedReturns(), before + 1);
    QVERIFY(!out.saved.returnNo.isEmpty());
    QCOMPARE(sent().size(), 1);
    QCOMPARE(sent().first().value(QStringLiteral("FAReceAmt")).toDouble(), 12.8);
    QCOMPARE(sent().first().value(QStringLiteral("TillBillId")).toString(), out.tillBillId);
}

void TestReturnController::unsureReturnGoesAgainUnderItsId()
{
    ReturnController c;
    const int before = storedReturns();
    HttpClient::setTimeoutMs(500);
    fx->office().setLostReply(kAddReturn);
    ReturnController::SaveOutcome out = c.save(freeReturn(2));
    QVERIFY(!out.stored);
    QCOMPARE(out.message, ReturnController::unsureSaveText());
    QVERIFY(c.saveUnsure());
    const QString id = c.tillBillId();
    QVERIFY(!id.isEmpty());

    // Settled again, even with other goods: the return that may be stored, under its id.
    fx->office().clearOverrides();
    HttpClient::setTimeoutMs(15000);
    out = c.save(freeReturn(1));
    QVERIFY2(out.stored, qPrintable(out.message));
    QCOMPARE(storedReturns(), before + 1);
    const QList<QJsonObject> posted = sent();
    QCOMPARE(posted.size(), 2);
    QCOMPARE(posted.at(0).value(QStringLiteral("TillBillId")).toString(), id);
    QCOMPARE(posted.at(1).value(QStringLiteral("TillBillId")).toString(), id);
}

void TestReturnController::otherGoodsAfterARefusalAreAnotherReturn()
{
    ReturnController c;
    fx->office().setReply(kAddReturn,
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("拒绝")}});
    ReturnController::SaveOutcome out = c.save(freeReturn(2));
    QVERIFY(!out.stored);
    QCOMPARE(out.message, QStringLiteral("拒绝"));
    QVERIFY(!c.saveUnsure());
    const QString first = c.tillBillId();

    fx->office().clearOverrides();
    out = c.save(freeReturn(1));
    QVERIFY2(out.stored, qPrintable(out.message));
    const QList<QJsonObject> posted = sent();
    QCOMPARE(posted.size(), 2);
    QVERIFY(posted.at(1).value(QStringLiteral("TillBillId")).toString() != first);
}

void TestReturnController::findsMembers_data()
{
    QTest::addColumn<bool>("relate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused"); // by the server
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sentKey");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("told");
    using L = ReturnController::MemberLookup;
    const auto row = [](const char *name, bool relate, const char *typed, bool refused, int kind,
                        const char *sentKey, int records, const QString &told) {
        QTest::newRow(name) << relate << QString::fromUtf8(typed) << refused << kind
                            << QString::fromUtf8(sentKey) << records << told;
    };
    row("a card number", false, "8001", false, L::One, "8001", 1, QString());
    row("blanks go as typed without a sale", false, " 8001 ", false, L::One, " 8001 ", 1,
        QString());
    row("blanks are trimmed against a sale", true, " 8001 ", false, L::One, "8001", 1, QString());
    // 刘强, 赵敏 and 孙丽 share a phone.
    row("a phone of three members", false, "13700137000", false, L::Several, "13700137000", 3,
        QString());
    // 刘强 is stopped: found, but not to bind.
    row("a stopped member", true, "8004", false, L::Stopped, "8004", 1,
        QStringLiteral("会员8004已停用"));
    row("no such member", false, "7777", false, L::NotFound, "7777", 0, QString());
    row("everyone", true, "", false, L::Several, "", 8, QString());
    row("refused against a sale", true, "8001", true, L::Failed, "8001", 0,
        QStringLiteral("获取会员信息失败"));
    row("refused without a sale", false, "8001", true, L::Failed, "8001", 0,
        QStringLiteral("获取客户信息失败"));
}

void TestReturnController::findsMembers()
{
    QFETCH(bool, relate);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(int, kind);
    QFETCH(QString, sentKey);
    QFETCH(int, records);
    QFETCH(QString, told);
    if (refused)
        fx->office().setReply(kQueryMembers,
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), QStringLiteral("拒绝")}});
    ReturnController c;
    c.changeMode(relate);
    const ReturnController::MemberLookup found = c.findMember(typed);
    QCOMPARE(int(found.kind), kind);
    QCOMPARE(found.records.size(), records);
    QCOMPARE(found.message, told);
    const auto asked = fx->office().requests(kQueryMembers);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().json.value(QStringLiteral("ClientKey")).toString(), sentKey);
    // Looking binds nobody.
    QVERIFY(c.order().clientId.isEmpty());
}

void TestReturnController::readsAPickedMember_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("birthType");
    QTest::addColumn<bool>("follows");
    const QJsonObject zhang{{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                            {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                            {QStringLiteral("ClientName"), QStringLiteral("张伟")},
                            {QStringLiteral("DiscountRate"), 95},
                            {QStringLiteral("PreAmt"), 500},
                            {QStringLiteral("TotalPoints"), 1280},
                            {QStringLiteral("ClientBirth"), QStringLiteral("3-15")},
                            {QStringLiteral("IsOpenMicro"), 1}};
    QTest::newRow("a member with a rate")
        << zhang << true << QStringLiteral("8001") << QStringLiteral("95.00")
        << QStringLiteral("500.00") << 1280.0 << 0 << true;
    QJsonObject noRate = zhang;
    noRate.remove(QStringLiteral("DiscountRate"));
    QTest::newRow("no rate is the full rate")
        << noRate << true << QStringLiteral("8001") << QStringLiteral("100.00")
        << QStringLiteral("500.00") << 1280.0 << 0 << true;
    // 王芳: a rate and a debt as text, a lunar birthday, no WeChat.
    const QJsonObject wang{{QStringLiteral("ClientId"), QStringLiteral("C0003")},
                           {QStringLiteral("ClientCode"), QStringLiteral("8003")},
                           {QStringLiteral("ClientName"), QStringLiteral("王芳")},
                           {QStringLiteral("DiscountRate"), QStringLiteral("88")},
                           {QStringLiteral("PreAmt"), QStringLiteral("-50")},
                           {QStringLiteral("TotalPoints"), 600},
                           {QStringLiteral("ClientBirth"), QStringLiteral("8-15")},
                           {QStringLiteral("BirthType"), 1}};
    QTest::newRow("numbers as text, a debt")
        << wang << true << QStringLiteral("8003") << QStringLiteral("88.00")
        << QStringLiteral("-50.00") << 600.0 << 1 << false;
    QTest::newRow("no record") << QJsonObject() << false << QString() << QStringLiteral("100.00")
                               << QStringLiteral("0.00") << 0.0 << 0 << false;
}

void TestReturnController::readsAPickedMember()
{
    QFETCH(QJsonObject, record);
    QFETCH(bool, known);
    QFETCH(QString, code);
    QFETCH(QString, rate);
    QFETCH(QString, balance);
    QFETCH(double, points);
    QFETCH(int, birthType);
    QFETCH(bool, follows);
    ReturnController c;
    c.changeMode(false);
    const Returns::ReturnMember m = ReturnController::memberOfRecord(record);
    QCOMPARE(m.known, known);
    QCOMPARE(m.code, code);
    QCOMPARE(m.rate.text(), rate);
    QCOMPARE(m.preAmt.text(), balance);
    QCOMPARE(m.totalPoints, points);
    QCOMPARE(m.birthType, birthType);
    // Reading binds nobody and asks nothing.
    QVERIFY(c.order().clientId.isEmpty());
    QVERIFY(fx->office().requests(kQueryMembers).isEmpty());

    // Chosen, the member is the return's: its rate for the lines without a sale, its
    // purse for the refund.
    c.chooseMember(m);
    QCOMPARE(c.memberBound(), known);
    QCOMPARE(c.memberRate().text(), rate);
    QCOMPARE(c.purse().balance.text(), balance);
    QCOMPARE(c.memberFollowsWechat(), follows);
}

void TestReturnController::choosesAndLetsGoAMemberWithoutASale()
{
    ReturnController c;
    c.changeMode(false);
    // A guest's lines at the list prices: water, cigarettes, rice and 3.50 without a product.
    takeBack(c, kWater);
    takeBack(c, kCigarettes);
    takeBack(c, kRice);
    QCOMPARE(c.addNoCodeAmount(Money::fromFen(350), c.memberRate(), QStringLiteral("P0000")), 3);
    QCOMPARE(amountsOf(c), QStringLiteral("2.00 45.00 39.90 3.50"));

    fx->office().clearLog();
    const ReturnController::MemberChange chosen = c.chooseMember(zhangWei());
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
    QVERIFY(c.memberBound());
    QCOMPARE(c.memberRate().text(), QStringLiteral("95.00"));
    QVERIFY(c.memberFollowsWechat());
    QVERIFY(!chosen.dropLines);
    // Each product is asked again; the price without a product takes the rate as it is.
    QCOMPARE(fx->office().requests(kAskPromotion).size(), 3);
    QCOMPARE(chosen.rates.size(), 4);
    // The cigarettes' rate stays as it is: three lines are priced again.
    QCOMPARE(applyRates(c, chosen), 3);
    // Each line on its own: the water and the no-code price at 95, the cigarettes keep
    // 100, the rice at its member price (35.00 of 39.90: 87.72 %).
    QCOMPARE(ratesOf(c), QStringLiteral("95.00 100.00 87.72 95.00"));
    // 2.00 x 0.95 = 1.90; 45.00; 35.00; 3.50 x 0.95 = 3.325, 3.33.
    QCOMPARE(amountsOf(c), QStringLiteral("1.90 45.00 35.00 3.33"));
    QCOMPARE(c.order().bill().total().text(), QStringLiteral("85.23"));

    // Let go: every line back at the guest's price, the member price too.
    fx->office().clearLog();
    const ReturnController::MemberChange gone = c.letMemberGo();
    QVERIFY(fx->office().requests(kAskPromotion).isEmpty());
    QVERIFY(!gone.dropLines);
    QVERIFY(c.order().clientId.isEmpty());
    QVERIFY(!c.memberBound());
    QCOMPARE(c.memberRate(), Rate::full());
    QVERIFY(!c.memberFollowsWechat());
    QCOMPARE(c.purse().balance.text(), QStringLiteral("0.00"));
    QCOMPARE(applyRates(c, gone), 3);
    QCOMPARE(ratesOf(c), QStringLiteral("100.00 100.00 100.00 100.00"));
    QCOMPARE(amountsOf(c), QStringLiteral("2.00 45.00 39.90 3.50"));
    // 2.00 + 45.00 + 39.90 + 3.50
    QCOMPARE(c.order().bill().total().text(), QStringLiteral("90.40"));
    QCOMPARE(c.order().bill().size(), 4);
}

void TestReturnController::letsTheMemberOfASaleGoWithItsLines()
{
    // 张伟's sale, with a full reduction of 1.00.
    ReturnController c;
    QVERIFY(loadSale(c));
    Returns::ReturnOrder &o = ControllerProbe::order(c);
    o.fullReduAmt = Money::fromFen(100);
    // 4.00 + 14.70
    QCOMPARE(o.bill().total().text(), QStringLiteral("18.70"));
    // Against a sale the lines keep the sale's prices: no member's rate for them.
    QCOMPARE(c.member().rate.text(), QStringLiteral("95.00"));
    QCOMPARE(c.memberRate(), Rate::full());
    QVERIFY(c.memberFollowsWechat());
    QVERIFY(c.chooseMember(c.member()).rates.isEmpty());

    const ReturnController::MemberChange gone = c.letMemberGo();
    // The sale was found for the member: its lines go with the member, none is priced.
    QVERIFY(gone.dropLines);
    QVERIFY(gone.rates.isEmpty());
    QVERIFY(o.fullReduAmt.isZero());
    QVERIFY(o.clientId.isEmpty());
    QVERIFY(!c.memberBound());
    QVERIFY(!c.memberFollowsWechat());
}

void TestReturnController::changesMode_data()
{
    QTest::addColumn<bool>("from");
    QTest::newRow("against a sale to without one") << true;
    QTest::newRow("without a sale to against one") << false;
}

void TestReturnController::changesMode()
{
    QFETCH(bool, from);
    {
        // A return starts against a sale, under the shop's point rule.
        ShopSettings::Scope shop;
        ShopSettings::Source everyTenYuan;
        everyTenYuan.config = [](const QString &code) {
            return code == QLatin1String("PointRule") ? QStringLiteral("10") : QString();
        };
        everyTenYuan.paperWidth = [] { return 58; };
        shop->setSource(everyTenYuan);
        ReturnController fresh;
        QVERIFY(fresh.order().isRelate);
        QCOMPARE(fresh.order().pointRule, 10.0);
    }
    ReturnController c;
    c.changeMode(from);
    c.chooseMember(zhangWei());
    ControllerProbe::order(c).fullReduAmt = Money::fromFen(500);
    takeBack(c, kWater);
    QVERIFY(APPConstants::isOrdering);

    c.changeMode(!from);
    QCOMPARE(c.order().isRelate, !from);
    // What was rung in the other mode goes: the member, the sale's full reduction, the
    // goods being rung (the screen empties its table).
    QVERIFY(c.order().clientId.isEmpty());
    QVERIFY(!c.memberBound());
    QVERIFY(c.order().fullReduAmt.isZero());
    QVERIFY(!APPConstants::isOrdering);
    QCOMPARE(c.memberRate(), Rate::full());
    ControllerProbe::order(c).bill().clear();

    // Without a sale after the change, a water is a guest's again: 2.00 back.
    c.changeMode(false);
    takeBack(c, kWater);
    QCOMPARE(amountsOf(c), QStringLiteral("2.00"));
}

void TestReturnController::memberAfterTheLinesAreEmptied_data()
{
    QTest::addColumn<bool>("relate");
    QTest::addColumn<bool>("member");
    QTest::addColumn<int>("after");
    using A = ReturnController::MemberAfterEmptying;
    QTest::newRow("a sale's member") << true << true << int(A::Drop);
    // A member only looked at to find a sale leaves the panel too.
    QTest::newRow("a sale's guest") << true << false << int(A::Drop);
    QTest::newRow("a member without a sale") << false << true << int(A::Ask);
    QTest::newRow("a guest without a sale") << false << false << int(A::None);
}

void TestReturnController::memberAfterTheLinesAreEmptied()
{
    QFETCH(bool, relate);
    QFETCH(bool, member);
    QFETCH(int, after);
    ReturnController c;
    c.changeMode(relate);
    if (member)
        c.bindMember(zhangWei());
    QCOMPARE(int(c.memberAfterEmptying()), after);
}

void TestReturnController::reductionRightIsRefusedOnce()
{
    using Right = ReturnController::ReductionRight;
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{Session::Perm::Sale, Session::Perm::SaleReturn};
    ReturnController refused;
    QCOMPARE(refused.mayChangeReduction(), Right::RefusedNow);
    QCOMPARE(refused.mayChangeReduction(), Right::Refused);
    // Once refused, refused for the life of the return, even with the right given since.
    Session::current().perms.append(Session::Perm::BillDiscount);
    QCOMPARE(refused.mayChangeReduction(), Right::Refused);
    ReturnController allowed;
    QCOMPARE(allowed.mayChangeReduction(), Right::Allowed);
    QCOMPARE(allowed.mayChangeReduction(), Right::Allowed);
}

QTEST_MAIN(TestReturnController)
#include "tst_returncontroller.moc"

void TestReturnController::takesASaleOver_data()
{
    // The sale's detail: its lines, its bill amount off, its full reduction and its rate.
    QTest::addColumn<QJsonArray>("lines");
    QTest::addColumn<double>("favAmt");
    QTest::addColumn<double>("fullReduAmt");
    QTest::addColumn<double>("rate");
    // What comes of it.
    QTest::addColumn<QStringList>("comes"); // the ids of the lines the return gets
    QTest::addColumn<bool>("wholeBill");
    QTest::addColumn<bool>("fullReductionTip");
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<QString>("reduction"); // the text the input shows
    QTest::addColumn<qint64>("saleReduction");  // fen: the sale's bill amount, 0 when none
    QTest::addColumn<QString>("fullReduction"); // what the refund takes off

    QTest::newRow("every unit left, a rate of 95")
        << QJsonArray{soldLine("A", 2, 2, 0), soldLine("B", 3, 3, 0)} << 0.0 << 0.0 << 95.0
        << QStringList{"A", "B"} << true << false << false << "95.00" << qint64(0) << "0.00";
    QTest::newRow("one line in part, one returned, 5.00 off the bill")
        << QJsonArray{soldLine("A", 1, 3, 0), soldLine("B", 0, 1, 0), soldLine("C", 2, 2, 0)} << 5.0
        << 0.0 << 100.0 << QStringList{"A", "C"} << false << false << true << "5.00" << qint64(500)
        << "0.00";
    QTest::newRow("a line of the full reduction returned in part")
        << QJsonArray{soldLine("A", 4, 4, 5), soldLine("B", 2, 4, 5)} << 0.0 << 3.0 << 100.0
        << QStringList{"A", "B"} << false << true << false << "100.00" << qint64(0) << "3.00";
    QTest::newRow("every unit of the full reduction left")
        << QJsonArray{soldLine("A", 4, 4, 5), soldLine("B", 4, 4, 5)} << 0.0 << 3.0 << 100.0
        << QStringList{"A", "B"} << true << false << false << "100.00" << qint64(0) << "3.00";
    QTest::newRow("the last line of the full reduction all returned")
        << QJsonArray{soldLine("A", 4, 4, 0), soldLine("B", 0, 4, 5)} << 0.0 << 3.0 << 100.0
        << QStringList{"A"} << false << true << false << "100.00" << qint64(0) << "3.00";
    QTest::newRow("nothing left") << QJsonArray{soldLine("A", 0, 2, 0), soldLine("B", 0, 1, 0)}
                                  << 0.0 << 0.0 << 100.0 << QStringList{} << false << false << false
                                  << "100.00" << qint64(0) << "0.00";
}

void TestReturnController::takesASaleOver()
{
    QFETCH(QJsonArray, lines);
    QFETCH(double, favAmt);
    QFETCH(double, fullReduAmt);
    QFETCH(double, rate);
    QFETCH(QStringList, comes);
    QFETCH(bool, wholeBill);
    QFETCH(bool, fullReductionTip);
    QFETCH(bool, byAmount);
    QFETCH(QString, reduction);
    QFETCH(qint64, saleReduction);
    QFETCH(QString, fullReduction);

    const QJsonObject detail{{QStringLiteral("SaleNo"), QStringLiteral("XS209901010001")},
                             {QStringLiteral("ClientId"), QStringLiteral("C0001")},
                             {QStringLiteral("FavAmt"), favAmt},
                             {QStringLiteral("FullReduAmt"), fullReduAmt},
                             {QStringLiteral("DiscountRate"), rate},
                             {QStringLiteral("CashAmt"), 12.5},
                             {QStringLiteral("BankAmt"), 2},
                             {QStringLiteral("ProductList"), lines}};
    const QJsonObject reply{
        {QStringLiteral("IsSuccess"), true},
        {QStringLiteral("Message"), QString()},
        {QStringLiteral("Data"), QJsonObject{{QStringLiteral("SaleDetail"), detail}}}};
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          QJsonDocument(reply).toJson(QJsonDocument::Compact));

    ReturnController c;
    c.changeMode(true);
    // A member looked at before is let go; the sale's own is the return's.
    c.bindMember(ReturnRecords::member({{QStringLiteral("ClientId"), QStringLiteral("C0003")},
                                        {QStringLiteral("ClientName"), QStringLiteral("王芳")}}));
    const ReturnController::SaleTaken taken = c.takeSale(QStringLiteral("S-1"));
    QVERIFY2(taken.ok, qPrintable(taken.message));
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QuerySaleDetail"))
                 .json.value(QStringLiteral("SaleId"))
                 .toString(),
             QStringLiteral("S-1"));
    QCOMPARE(taken.saleNo, QStringLiteral("XS209901010001"));
    QStringList ids;
    for (const Returns::LineRecord &line : taken.lines)
        ids << line.id;
    QCOMPARE(ids, comes);
    QCOMPARE(taken.fullReductionLineTaken, fullReductionTip);
    QCOMPARE(taken.reduction.byAmount(), byAmount);
    QVERIFY(!taken.reduction.isEmpty());
    QCOMPARE(taken.reduction.exactFigure().text(2), reduction);

    const ReturnController::LoadedSale &loaded = c.loaded();
    QCOMPARE(loaded.saleId, QStringLiteral("S-1"));
    QCOMPARE(loaded.saleNo, QStringLiteral("XS209901010001"));
    QCOMPARE(loaded.wholeBill, wholeBill);
    QCOMPARE(loaded.linesLeft, comes.size());
    QCOMPARE(loaded.saleReduction, Money::fromFen(saleReduction));
    // 12.50 in cash and 2.00 by card, whatever came back.
    QCOMPARE(loaded.tenders.cash, Money::fromFen(1250));
    QCOMPARE(loaded.tenders.bank, Money::fromFen(200));
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
    QVERIFY(!c.memberBound());
    QCOMPARE(c.order().fullReduAmt.text(), fullReduction);
    // Taking it over asks nothing more of the server: the member and the promotions are
    // asked as the screen shows them.
    QCOMPARE(fx->office().requests(QStringLiteral("ClientInfo/QueryClientInfo")).size(), 0);
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductListDiscount")).size(), 0);
}

void TestReturnController::aSaleNotLoadedKeepsTheReturn()
{
    ReturnController c;
    c.changeMode(true);
    ControllerProbe::order(c).clientId = QStringLiteral("C0001");
    fx->office().setRefusal(QStringLiteral("Sale/QuerySaleDetail"));
    const ReturnController::SaleTaken taken = c.takeSale(QStringLiteral("S-2"));
    QVERIFY(!taken.ok);
    QVERIFY(taken.lines.isEmpty());
    // The sale asked for is named; nothing else of the return changes.
    QCOMPARE(c.loaded().saleId, QStringLiteral("S-2"));
    QCOMPARE(c.loaded().saleNo, QString());
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
}

void TestReturnController::returnsALoadedSaleWholeAndTellsTheMember()
{
    // 张伟's sale XS202406030001: 10 colas at 3.00 and 4 drinks at 5.00, both in a full
    // reduction of 3.00, 47.00 in cash, 4 points earned. 张伟 holds 1280 points.
    const QString saleId = saleIdOf(QStringLiteral("XS202406030001"));
    QVERIFY(!saleId.isEmpty());
    ReturnController c;
    Returns::ReturnOrder &o = ControllerProbe::order(c);
    o.isRelate = true;
    const ReturnController::SaleTaken taken = c.takeSale(saleId);
    QVERIFY2(taken.ok, qPrintable(taken.message));
    QCOMPARE(taken.lines.size(), 2);
    QVERIFY(c.loaded().wholeBill);
    QVERIFY(!taken.fullReductionLineTaken);
    QString why;
    QVERIFY2(c.fetchMember(&why), qPrintable(why));
    for (const Returns::LineRecord &line : taken.lines)
        o.bill().add(c.lineOf(c.withReturnPromotion(line), c.memberBound()));
    c.keepLoadedReduction(taken.reduction);
    c.saleShown();

    // 30.00 + 20.00 less the full reduction of 3.00: 47.00, all the sale took.
    const BillDiscount none = c.reduction();
    QCOMPARE(none, BillDiscount::read(0, QStringLiteral("100")));
    c.sumLines();
    QCOMPARE(c.refigureRefund(none).text(2), QStringLiteral("47.00"));
    QVERIFY(c.takesAllLeft(none));
    QCOMPARE(c.refigurePoints(none, c.takesAllLeft(none)), std::optional<qint64>(4));
    QVERIFY(c.checkWholeBill());
    const RefundInput input = c.refundInput(Money::fromFen(4700), none);
    QVERIFY(input.wholeBill);
    QVERIFY(input.lastReturn);
    QCOMPARE(c.refundParty().refundDue.text(2), QStringLiteral("47.00"));

    const ReturnController::SaveOutcome out = c.settleShown(none, inCash(Money::fromFen(4700)));
    QCOMPARE(out.kind, ReturnController::SaveOutcome::Stored);
    const QJsonObject posted = sent().last();
    QCOMPARE(posted.value(QStringLiteral("SaleId")).toString(), saleId);
    QCOMPARE(posted.value(QStringLiteral("ClientName")).toString(), QStringLiteral("张伟"));
    QCOMPARE(posted.value(QStringLiteral("FAReceAmt")).toDouble(), 47.0);
    QCOMPARE(posted.value(QStringLiteral("FullReduAmt")).toDouble(), 3.0);
    QCOMPARE(posted.value(QStringLiteral("TotalPoints")).toDouble(), 4.0);

    // 张伟 follows the shop: the WeChat message names the sale, then the text message.
    const QVector<ReturnRecords::Message> told = c.messages(out);
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.at(0).action, QStringLiteral("Common/PushMessage"));
    QCOMPARE(told.at(0).body.value(QStringLiteral("BusinessNo")).toString(),
             QStringLiteral("XS202406030001"));
    QCOMPARE(told.at(0).body.value(QStringLiteral("Amt")).toDouble(), 47.0);
    QCOMPARE(told.at(0).body.value(QStringLiteral("RemainTotalPoints")).toDouble(), 1276.0);
    QCOMPARE(told.at(1).action, QStringLiteral("Common/SmsPushMessage"));
    QCOMPARE(told.at(1).body.value(QStringLiteral("ReturnCount")).toDouble(), 14.0);
    QCOMPARE(told.at(1).body.value(QStringLiteral("Points")).toDouble(), 4.0);

    // The receipt goes only when the cashier asked for one and the shop has print
    // settings: the return as it was sent, with the bill number the server gave it.
    QVERIFY(c.receiptJobs(out, true).isEmpty());
    QVERIFY(AccountData::fetchIntoMemory());
    QVERIFY(c.receiptJobs(out, false).isEmpty());
    const QJsonArray jobs = c.receiptJobs(out, true);
    QCOMPARE(jobs.size(), 1);
    const QJsonObject job = jobs.at(0).toObject();
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 2);
    QCOMPARE(job.value(QStringLiteral("ReturnNo")).toString(), out.saved.returnNo);
    QCOMPARE(job.value(QStringLiteral("FAReceAmt")).toDouble(), 47.0);
    QCOMPARE(job.value(QStringLiteral("PrintSet")).toObject(), AccountData::printSet());
    AccountData::clear();

    // A member who does not follow the shop gets the text message alone.
    c.bindMember(ReturnRecords::member({{QStringLiteral("ClientId"), QStringLiteral("C0003")},
                                        {QStringLiteral("ClientName"), QStringLiteral("王芳")}}));
    const QVector<ReturnRecords::Message> textOnly = c.messages(out);
    QCOMPARE(textOnly.size(), 1);
    QCOMPARE(textOnly.at(0).action, QStringLiteral("Common/SmsPushMessage"));
}

void TestReturnController::aPartOfWhatIsLeftIsNoLastReturn_data()
{
    QTest::addColumn<int>("row");       // the line changed, -1 none
    QTest::addColumn<double>("count");  // its new count
    QTest::addColumn<QString>("typed"); // the rate in the input
    QTest::addColumn<bool>("allLeft");
    QTest::addColumn<bool>("wholeBill"); // after the settle button's check

    QTest::newRow("as loaded") << -1 << 0.0 << "100" << true << true;
    QTest::newRow("an empty rate is the full one") << -1 << 0.0 << "" << true << true;
    QTest::newRow("a rate of 90") << -1 << 0.0 << "90" << false << true;
    QTest::newRow("one cola fewer") << 0 << 9.0 << "100" << false << false;
}

void TestReturnController::aPartOfWhatIsLeftIsNoLastReturn()
{
    QFETCH(int, row);
    QFETCH(double, count);
    QFETCH(QString, typed);
    QFETCH(bool, allLeft);
    QFETCH(bool, wholeBill);

    const QString saleId = saleIdOf(QStringLiteral("XS202406030001"));
    ReturnController c;
    Returns::ReturnOrder &o = ControllerProbe::order(c);
    o.isRelate = true;
    const ReturnController::SaleTaken taken = c.takeSale(saleId);
    QVERIFY2(taken.ok, qPrintable(taken.message));
    for (const Returns::LineRecord &line : taken.lines)
        o.bill().add(c.lineOf(line, false));
    c.keepLoadedReduction(taken.reduction);
    if (row >= 0) {
        Returns::ReturnLine l = o.bill().line(row);
        l.count = Quantity::fromDouble(count);
        o.bill().replace(row, l);
    }
    QCOMPARE(c.takesAllLeft(BillDiscount::read(0, typed)), allLeft);
    QCOMPARE(c.checkWholeBill(), wholeBill);
    // A return without a sale is never the whole of one.
    o.isRelate = false;
    QVERIFY(!c.takesAllLeft(BillDiscount::read(0, typed)));
    QVERIFY(!c.checkWholeBill());
}

void TestReturnController::tellsWhatTheSalesFoundComeTo_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("states"); // the bill state of each sale found
    QTest::addColumn<int>("outcome");
    using O = ReturnController::SalesOutcome;
    QTest::newRow("not answered") << false << QStringList{} << int(O::Failed);
    QTest::newRow("nothing found") << true << QStringList{} << int(O::None);
    QTest::newRow("one returned in full") << true << QStringList{"2"} << int(O::AllReturned);
    QTest::newRow("one returned in part") << true << QStringList{"1"} << int(O::One);
    QTest::newRow("one untouched") << true << QStringList{"0"} << int(O::One);
    // The picker says which of them is returned in full.
    QTest::newRow("two") << true << QStringList{"2", "0"} << int(O::Several);
}

void TestReturnController::tellsWhatTheSalesFoundComeTo()
{
    QFETCH(bool, answered);
    QFETCH(QStringList, states);
    QFETCH(int, outcome);
    ReturnController::SalesFound found;
    found.ok = answered;
    for (const QString &state : states) {
        Returns::ReturnableSale sale;
        sale.saleId = QStringLiteral("S-") + QString::number(found.sales.size());
        sale.billState = state;
        found.sales.append(sale);
    }
    QCOMPARE(int(ReturnController::outcomeOf(found)), outcome);
}

void TestReturnController::makesTheLinesOfASaleFound()
{
    // 张敏's sale XS202406020001: 3 soaps at 4.90, one returned since, and 2 bottles at
    // 2.00; 5.00 off the bill. What is left comes: 2 soaps (9.80) and 2 bottles (4.00).
    ReturnController c;
    const ReturnController::SalesFound found = c.findSales(QStringLiteral("XS202406020001"));
    QCOMPARE(ReturnController::outcomeOf(found), ReturnController::SalesOutcome::One);
    fx->office().clearLog();
    const ReturnController::SaleTaken taken = c.takeSale(found.sales.first().saleId);
    QVERIFY2(taken.ok, qPrintable(taken.message));
    QCOMPARE(c.addSaleLines(taken), 1);
    QCOMPARE(c.order().bill().size(), 2);
    QCOMPARE(amountsOf(c), QStringLiteral("9.80 4.00"));
    QCOMPARE(c.order().bill().line(0).count.text(3), QStringLiteral("2.000"));
    // Each line was asked what it gets on a return now, once.
    QCOMPARE(fx->office().requests(kAskPromotion).size(), 2);
    QVERIFY(APPConstants::isOrdering);
    // A soap of the sale was returned before: the return is no longer the whole sale.
    QVERIFY(!c.wholeBill());

    // Two sales of 4 June go to the picker; a sale with nothing left makes no line.
    QCOMPARE(ReturnController::outcomeOf(c.findSales(QStringLiteral("XS20240604"))),
             ReturnController::SalesOutcome::Several);
    QCOMPARE(c.addSaleLines(ReturnController::SaleTaken()), -1);
    QCOMPARE(c.order().bill().size(), 2);
}

void TestReturnController::tellsEachTipOfASaleOnce()
{
    // XS202406060001: 张伟's sale with a full reduction of 4.00, a line of it returned in
    // part before, so the reduction cannot go with this return.
    ReturnController c;
    const ReturnController::SaleTaken full = c.takeSale(saleIdOf(QStringLiteral("XS202406060001")));
    QVERIFY2(full.ok, qPrintable(full.message));
    QVERIFY(full.fullReductionLineTaken);
    QCOMPARE(c.fullReductionTip(1),
             QStringLiteral("原单销售时触发满额减活动，并减免了 4.00 元，部分退货时，系统无法计入该部分金额，请退货时注意减退该部分金额。"));
    QVERIFY(c.order().fullReduAmt.isZero());
    QCOMPARE(c.fullReductionTip(1), QString());

    // XS202406070001: a guest's 2 x 9.90 with 5.00 off by amount, shown by amount.
    const ReturnController::SaleTaken off = c.takeSale(saleIdOf(QStringLiteral("XS202406070001")));
    QVERIFY2(off.ok, qPrintable(off.message));
    QCOMPARE(off.reduction, BillDiscount::ofAmount(Money::fromFen(500)));
    c.setReductionByAmount(1);
    c.saleShown();
    // An emptied input tells nothing and keeps the tip due.
    QCOMPARE(c.billReductionTip(1, false), QString());
    QCOMPARE(c.billReductionTip(2, true),
             QStringLiteral("原单存在整单优惠 5.00 元，更改退货价格后系统无法自动分配，请手动修改整单减退金额。"));
    QCOMPARE(c.billReductionTip(1, true), QString());
    // The next sale shown makes it due again; a reduction by rate never tells it.
    c.saleShown();
    c.setReductionByAmount(0);
    QCOMPARE(c.billReductionTip(1, true), QString());
    c.setReductionByAmount(1);
    QCOMPARE(c.billReductionTip(1, true),
             QStringLiteral("原单存在整单优惠 5.00 元，部分退货时系统无法自动分配，请手动修改整单减退金额。"));

    // Without a sale neither tip is told.
    c.saleShown();
    c.changeMode(false);
    ControllerProbe::order(c).fullReduAmt = Money::fromFen(400);
    QCOMPARE(c.fullReductionTip(1), QString());
    QCOMPARE(c.billReductionTip(1, true), QString());
    QCOMPARE(c.order().fullReduAmt, Money::fromFen(400));
}

void TestReturnController::aReductionTypedEndsTheAmountTip_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tipDue");
    QTest::addColumn<QString>("refund"); // 2 x 9.90 = 19.80 under what was typed

    // The load showed the sale's 5.00 off without handing it over: any amount typed
    // after it is the cashier's own.
    QTest::newRow("the sale's amount typed again") << 1 << "5" << false << "14.80";
    QTest::newRow("another amount") << 1 << "4" << false << "15.80";
    QTest::newRow("emptied") << 1 << "" << false << "19.80";
    // A rate never tells of the sale's amount; its tip stays as it was.
    QTest::newRow("a rate") << 0 << "50" << true << "9.90";
}

void TestReturnController::aReductionTypedEndsTheAmountTip()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(bool, tipDue);
    QFETCH(QString, refund);
    // XS202406070001: a guest's 2 x 9.90 with 5.00 off by amount.
    ReturnController c;
    Returns::ReturnOrder &o = ControllerProbe::order(c);
    o.isRelate = true;
    const ReturnController::SaleTaken taken =
        c.takeSale(saleIdOf(QStringLiteral("XS202406070001")));
    QVERIFY2(taken.ok, qPrintable(taken.message));
    for (const Returns::LineRecord &line : taken.lines)
        o.bill().add(c.lineOf(line, false));
    QVERIFY(c.setReductionByAmount(1));
    c.keepLoadedReduction(taken.reduction);
    c.saleShown();
    c.sumLines();
    QVERIFY(c.setReductionByAmount(mode));
    // The mode changed under what was shown: the same figure, read in it.
    QCOMPARE(c.reduction().mode(), mode);
    QCOMPARE(c.reduction().exactFigure().text(2), QStringLiteral("5.00"));
    QCOMPARE(c.reductionTyped(BillDiscount::read(mode, typed)).text(2), refund);
    QCOMPARE(c.reduction(), BillDiscount::read(mode, typed));
    QCOMPARE(c.loaded().billDiscountTipDue, tipDue);
}

void TestReturnController::gatesAChangeOfMode_data()
{
    QTest::addColumn<bool>("relate"); // the mode now
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("goods");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("step");
    using S = ReturnController::Step;
    QTest::newRow("the mode it is in") << true << true << true << true << int(S::Stay);
    QTest::newRow("offline") << true << false << false << false << int(S::Stay);
    QTest::newRow("nothing rung yet") << true << false << false << true << int(S::Go);
    QTest::newRow("goods against a sale") << true << false << true << true << int(S::Ask);
    QTest::newRow("goods without a sale") << false << true << true << true << int(S::Ask);
    QTest::newRow("back to a sale, nothing rung") << false << true << false << true << int(S::Go);
}

void TestReturnController::gatesAChangeOfMode()
{
    QFETCH(bool, relate);
    QFETCH(bool, wanted);
    QFETCH(bool, goods);
    QFETCH(bool, online);
    QFETCH(int, step);
    ReturnController c;
    c.changeMode(relate);
    if (goods)
        c.addNoCodeAmount(Money::fromFen(500), Rate::full(), QStringLiteral("P-NOCODE"));
    HttpClient::setForcedConnection(online ? 1 : 0);
    QCOMPARE(int(c.modeSwitch(wanted)), step);
    // Asking changes nothing: the change is the cashier's once agreed.
    QCOMPARE(c.order().isRelate, relate);
    QCOMPARE(c.order().bill().size(), goods ? 1 : 0);
    HttpClient::setForcedConnection(1);
}

void TestReturnController::gatesLeaving_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("goods");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("step");
    using S = ReturnController::Step;
    QTest::newRow("offline") << true << true << false << int(S::Stay);
    QTest::newRow("without the right") << false << false << true << int(S::NoRight);
    QTest::newRow("nothing rung") << true << false << true << int(S::Go);
    QTest::newRow("goods rung") << true << true << true << int(S::Ask);
}

void TestReturnController::gatesLeaving()
{
    QFETCH(bool, right);
    QFETCH(bool, goods);
    QFETCH(bool, online);
    QFETCH(int, step);
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{Session::Perm::Sale};
    if (right)
        Session::current().perms.append(Session::Perm::SaleReturn);
    ReturnController c;
    c.changeMode(false);
    if (goods)
        c.addNoCodeAmount(Money::fromFen(500), Rate::full(), QStringLiteral("P-NOCODE"));
    HttpClient::setForcedConnection(online ? 1 : 0);
    QCOMPARE(int(c.leaving()), step);
    HttpClient::setForcedConnection(1);
}

void TestReturnController::anUnsureSaveLocksModeAndLeaving()
{
    ReturnController c;
    c.changeMode(false);
    c.addNoCodeAmount(Money::fromFen(1280), Rate::full(), QStringLiteral("P-NOCODE"));
    HttpClient::setTimeoutMs(500);
    fx->office().setLostReply(kAddReturn);
    QVERIFY(!c.save(freeReturn(1)).stored);
    QVERIFY(c.saveUnsure());
    // The return stays as it was sent, whatever the cashier asks and whether or not the
    // till is online.
    QCOMPARE(c.modeSwitch(true), ReturnController::Step::Locked);
    QCOMPARE(c.leaving(), ReturnController::Step::Locked);
    HttpClient::setForcedConnection(0);
    QCOMPARE(c.modeSwitch(true), ReturnController::Step::Locked);
    QCOMPARE(c.leaving(), ReturnController::Step::Locked);
    HttpClient::setForcedConnection(1);
}

void TestReturnController::locksEveryChangeWhileTheSaveIsUnsure_data()
{
    using C = ReturnController;
    using Change = ReturnController::LineChange;
    QTest::addColumn<LockedVerb>("verb");
    const auto waterOf = [] {
        return C::noCodeLine(Money::fromFen(200), Rate::full(), QStringLiteral("P-NOCODE"));
    };
    QTest::newRow("may change") << LockedVerb(
        [](C &c) { return c.mayChange() == C::Step::Locked; });
    QTest::newRow("add line") << LockedVerb([waterOf](C &c) { return c.addLine(waterOf()) == -1; });
    QTest::newRow("add no-code amount") << LockedVerb([](C &c) {
        return c.addNoCodeAmount(Money::fromFen(200), Rate::full(), QStringLiteral("P-NOCODE")) ==
               -1;
    });
    QTest::newRow("add product") << LockedVerb(
        [waterOf](C &c) { return c.addProduct(waterOf(), Rate::full()).kind == Change::Locked; });
    QTest::newRow("change line") << LockedVerb([](C &c) {
        Returns::ReturnLine l = c.order().bill().line(0);
        l.count = Quantity::fromText(QStringLiteral("2"));
        return c.changeLine(0, l, C::Field::Count).kind == Change::Locked;
    });
    QTest::newRow("line editor") << LockedVerb([](C &c) {
        Returns::LineEdit edit;
        edit.row = 0;
        edit.rowRead = true;
        edit.count = Quantity::fromText(QStringLiteral("2"));
        return c.applyEdit(edit, C::Field::Count).kind == Change::Locked;
    });
    QTest::newRow("remove line") << LockedVerb([](C &c) { return !c.removeLine(0); });
    QTest::newRow("tick a line") << LockedVerb([](C &c) { return !c.setTicked(0, true); });
    QTest::newRow("clear the lines") << LockedVerb([](C &c) { return !c.clearLines(); });
    QTest::newRow("remove ticked") << LockedVerb([](C &c) { return c.removeTicked().locked; });
    QTest::newRow("bind member") << LockedVerb([](C &c) { return !c.bindMember(zhangWei()); });
    QTest::newRow("choose member")
        << LockedVerb([](C &c) { return c.chooseMember(zhangWei()).locked; });
    QTest::newRow("let the member go") << LockedVerb([](C &c) { return c.letMemberGo().locked; });
    QTest::newRow("forget the member") << LockedVerb([](C &c) { return !c.forgetMember(false); });
    QTest::newRow("change mode") << LockedVerb([](C &c) {
        c.changeMode(true);
        return !c.order().isRelate;
    });
    QTest::newRow("take a sale over") << LockedVerb([](C &c) {
        const C::SaleTaken taken = c.takeSale(QStringLiteral("S0001"));
        return !taken.ok && taken.message == QStringLiteral("上一次结算结果未知，请先再次结算确认");
    });
    QTest::newRow("lines of a sale") << LockedVerb([waterOf](C &c) {
        C::SaleTaken taken;
        taken.ok = true;
        taken.lines = {waterOf()};
        return c.addSaleLines(taken) == -1;
    });
    QTest::newRow("reduction by amount")
        << LockedVerb([](C &c) { return !c.setReductionByAmount(1); });
    QTest::newRow("drop the full reduction")
        << LockedVerb([](C &c) { return !c.dropFullReduction(); });
    QTest::newRow("reduction typed") << LockedVerb([](C &c) {
        const UnitPrice before = c.figures().refundDue;
        return c.reductionTyped(BillDiscount::read(0, QStringLiteral("50"))) == before;
    });
    QTest::newRow("refund figured again") << LockedVerb([](C &c) {
        const UnitPrice before = c.figures().refundDue;
        return c.refigureRefund(BillDiscount::read(0, QStringLiteral("50"))) == before;
    });
    QTest::newRow("lines summed again") << LockedVerb([](C &c) {
        const Money before = c.figures().total;
        return c.sumLines().total == before;
    });
    QTest::newRow("points figured again") << LockedVerb([](C &c) {
        const qint64 before = c.figures().points;
        return c.refigurePoints(BillDiscount::read(0, QStringLiteral("50")), false) == before;
    });
    QTest::newRow("the shop's point rule") << LockedVerb([](C &c) {
        // A sync changed the shop's rule while the return was locked.
        AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("7"));
        return !c.takeShopPointRule();
    });
    QTest::newRow("read the member's record") << LockedVerb([](C &c) {
        QString why;
        return !c.fetchMember(&why) &&
               why == QStringLiteral("上一次结算结果未知，请先再次结算确认");
    });
}

void TestReturnController::locksEveryChangeWhileTheSaveIsUnsure()
{
    QFETCH(LockedVerb, verb);
    // 张伟's return without a sale of a price of 12.80 (no-code goods at the full rate).
    ReturnController c;
    c.changeMode(false);
    c.chooseMember(zhangWei());
    c.addNoCodeAmount(Money::fromFen(1280), Rate::full(), QStringLiteral("P-NOCODE"));
    c.sumLines();
    QCOMPARE(c.refigureRefund(c.reduction()).text(2), QStringLiteral("12.80"));
    QVERIFY(c.mayChange() == ReturnController::Step::Go);
    HttpClient::setTimeoutMs(500);
    fx->office().setLostReply(kAddReturn);
    QVERIFY(!c.save(freeReturn(1)).stored);
    QVERIFY(c.locked());
    fx->office().clearOverrides();
    HttpClient::setTimeoutMs(15000);
    fx->office().clearLog();
    const qint64 points = c.figures().points;
    const double pointRule = c.order().pointRule;
    const QString shopRule = AccountData::config(QStringLiteral("PointRule"));

    const bool refused = verb(c);
    AccountData::setConfig(QStringLiteral("PointRule"), shopRule);
    QVERIFY(refused);
    // The return stays as it was sent, and nobody was asked.
    QCOMPARE(c.order().bill().size(), 1);
    QCOMPARE(amountsOf(c), QStringLiteral("12.80"));
    QCOMPARE(c.order().bill().line(0).count.text(3), QStringLiteral("1.000"));
    QVERIFY(!c.order().bill().line(0).ticked);
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
    QCOMPARE(c.member().name, QStringLiteral("张伟"));
    QVERIFY(!c.order().isRelate);
    QCOMPARE(c.order().reductionByAmount, 0);
    QVERIFY(c.reduction().isEmpty());
    QCOMPARE(c.figures().total.text(), QStringLiteral("12.80"));
    QCOMPARE(c.figures().refundDue.text(2), QStringLiteral("12.80"));
    QCOMPARE(c.figures().points, points);
    QCOMPARE(c.order().pointRule, pointRule);
    QVERIFY(fx->office().requests().isEmpty());
    QVERIFY(c.locked());
}

void TestReturnController::locksTheLoadedSaleWhileTheSaveIsUnsure_data()
{
    using C = ReturnController;
    QTest::addColumn<LockedVerb>("verb");
    const QString told = QStringLiteral("上一次结算结果未知，请先再次结算确认");
    QTest::newRow("full reduction tip")
        << LockedVerb([](C &c) { return c.fullReductionTip(1).isEmpty(); });
    QTest::newRow("bill reduction tip")
        << LockedVerb([](C &c) { return c.billReductionTip(1, true).isEmpty(); });
    QTest::newRow("no longer the whole bill") << LockedVerb([](C &c) { return !c.notWholeBill(); });
    QTest::newRow("whole bill checked") << LockedVerb([](C &c) { return c.checkWholeBill(); });
    QTest::newRow("keep the loaded reduction") << LockedVerb(
        [](C &c) { return !c.keepLoadedReduction(BillDiscount::read(0, QStringLiteral("80"))); });
    QTest::newRow("sale shown") << LockedVerb([](C &c) { return !c.saleShown(); });
    QTest::newRow("reduction typed") << LockedVerb([](C &c) {
        const UnitPrice before = c.figures().refundDue;
        return c.reductionTyped(BillDiscount::read(0, QStringLiteral("100"))) == before;
    });
    QTest::newRow("refund figured again") << LockedVerb([](C &c) {
        const UnitPrice before = c.figures().refundDue;
        return c.refigureRefund(BillDiscount::read(0, QStringLiteral("100"))) == before;
    });
    QTest::newRow("read the member's record") << LockedVerb([told](C &c) {
        QString why;
        return !c.fetchMember(&why) && why == told;
    });
}

void TestReturnController::locksTheLoadedSaleWhileTheSaveIsUnsure()
{
    QFETCH(LockedVerb, verb);
    // 张伟's sale XS202406030001 taken whole: 10 colas at 3.00 and 4 drinks at 5.00 less
    // its full reduction of 3.00, at a rate of 50: (30.00 + 20.00 - 3.00) x 50 % = 23.50.
    ReturnController c;
    ControllerProbe::order(c).isRelate = true;
    const ReturnController::SaleTaken taken =
        c.takeSale(saleIdOf(QStringLiteral("XS202406030001")));
    QVERIFY2(taken.ok, qPrintable(taken.message));
    QString why;
    QVERIFY2(c.fetchMember(&why), qPrintable(why));
    QCOMPARE(c.addSaleLines(taken), 1);
    QVERIFY(c.keepLoadedReduction(taken.reduction));
    QVERIFY(c.saleShown());
    c.sumLines();
    QCOMPARE(c.reductionTyped(BillDiscount::read(0, QStringLiteral("50"))).text(2),
             QStringLiteral("23.50"));
    HttpClient::setTimeoutMs(500);
    fx->office().setLostReply(kAddReturn);
    QVERIFY(!c.save(freeReturn(1)).stored);
    QVERIFY(c.locked());
    fx->office().clearOverrides();
    HttpClient::setTimeoutMs(15000);
    fx->office().clearLog();

    QVERIFY(verb(c));
    // The return stays as it was sent, and nobody was asked.
    QCOMPARE(amountsOf(c), QStringLiteral("30.00 20.00"));
    QCOMPARE(c.order().fullReduAmt.text(), QStringLiteral("3.00"));
    QCOMPARE(c.reduction(), BillDiscount::read(0, QStringLiteral("50")));
    QCOMPARE(c.figures().total.text(), QStringLiteral("50.00"));
    QCOMPARE(c.figures().refundDue.text(2), QStringLiteral("23.50"));
    QVERIFY(c.wholeBill());
    QVERIFY(c.loaded().fullReductionTipDue);
    QCOMPARE(c.loaded().reduction, BillDiscount::ofRate(Rate::full()));
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
    QCOMPARE(c.member().name, QStringLiteral("张伟"));
    QVERIFY(fx->office().requests().isEmpty());
    QVERIFY(c.locked());
}

void TestReturnController::checksBeforeSettling_data()
{
    QTest::addColumn<QString>("book");         // the account book's state
    QTest::addColumn<QList<double>>("counts"); // the lines' counts
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using K = ReturnController::SettleCheck;
    QTest::newRow("ready") << "1" << QList<double>{1, 2} << true << int(K::Ready) << "";
    QTest::newRow("offline") << "1" << QList<double>{1} << false << int(K::Quiet) << "";
    QTest::newRow("book closed") << "0" << QList<double>{1} << true << int(K::BookClosed)
                                 << "当前账套不是开账状态，不能开单";
    QTest::newRow("stock being counted")
        << "3" << QList<double>{1} << true << int(K::BookClosed) << "当前后台正在盘点，不能开单。";
    QTest::newRow("no lines") << "1" << QList<double>{} << true << int(K::NoLines) << "请选择商品";
    QTest::newRow("a second line of none")
        << "1" << QList<double>{1, 0} << true << int(K::BadCount) << "数量必须大于0小于10亿";
}

void TestReturnController::checksBeforeSettling()
{
    QFETCH(QString, book);
    QFETCH(QList<double>, counts);
    QFETCH(bool, online);
    QFETCH(int, kind);
    QFETCH(QString, message);
    ReturnController c;
    c.changeMode(false);
    for (double count : counts) {
        const int row =
            c.addNoCodeAmount(Money::fromFen(500), Rate::full(), QStringLiteral("P-NOCODE"));
        Returns::ReturnLine l = c.order().bill().line(row);
        l.count = Quantity::fromDouble(count);
        ControllerProbe::order(c).bill().replace(row, l);
    }
    Session::current().login().SOBState = book;
    HttpClient::setForcedConnection(online ? 1 : 0);
    const ReturnController::SettleCheck check = c.checkSettling();
    HttpClient::setForcedConnection(1);
    Session::current().login().SOBState = QStringLiteral("1");
    QCOMPARE(int(check.kind), kind);
    QCOMPARE(check.message, message);
}

void TestReturnController::checksTheRefund_data()
{
    QTest::addColumn<qint64>("totalFen");
    QTest::addColumn<qint64>("refundFen");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using K = ReturnController::SettleCheck;
    QTest::newRow("a rate of 90") << qint64(2000) << qint64(1800) << 0 << "90" << int(K::Ready)
                                  << "";
    // A thousand million yuan is the most the till refunds.
    QTest::newRow("the most") << qint64(100000000000) << qint64(100000000000) << 0 << "100"
                              << int(K::Ready) << "";
    QTest::newRow("a fen more") << qint64(100000000001) << qint64(100000000001) << 0 << "100"
                                << int(K::TooLarge) << "金额超出系统支持最大值10亿";
    QTest::newRow("a rate of 120")
        << qint64(2000) << qint64(2400) << 0 << "120" << int(K::BadReduction) << "折扣格式不合法";
    QTest::newRow("25.00 off 20.00") << qint64(2000) << qint64(-500) << 1 << "25"
                                     << int(K::BadReduction) << "折扣金额不能大于总计金额";
    // A full reduction of 3.00 and 18.00 off leave less than nothing.
    QTest::newRow("below nothing") << qint64(2000) << qint64(-100) << 1 << "18"
                                   << int(K::BadReduction) << "折扣金额不能大于总计金额";
}

void TestReturnController::checksTheRefund()
{
    QFETCH(qint64, totalFen);
    QFETCH(qint64, refundFen);
    QFETCH(int, byAmount);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, message);
    ReturnController c;
    ControllerProbe::figures(c).total = Money::fromFen(totalFen);
    ControllerProbe::figures(c).refundDue = UnitPrice::of(Money::fromFen(refundFen));
    const ReturnController::SettleCheck check = c.checkRefund(BillDiscount::read(byAmount, typed));
    QCOMPARE(int(check.kind), kind);
    QCOMPARE(check.message, message);
}
