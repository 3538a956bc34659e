// The sale without its window: goods scanned and rung up through the sale controller
// against the back office (plain barcodes, scale labels, several hits, a no-code amount),
// a member bound and let go, a bill discount, and the save with its save-once id: stored,
// refused, unsure and settled again; what follows a stored sale (its coupons used, the
// member's messages, its print jobs), the bill emptied whole or line by line; the held bill
// held, taken back and swapped, a failure at each step of a swap included; what the checkout
// is handed and the checks before it, a member's top-up, the drawer and a receipt printed
// again. Every figure is worked out by hand from the demo shop's prices. The demo shop has
// scale labels on (flag "20", an amount of five digits with two decimals) and sells no
// stock it has not got.

#include "ControllerProbe.h"
#include "salewindow.h"

#include "Checkout/checkouthandoff.h"
#include "Lines/elescale_rules.h"
#include "Print/print.h"
#include "Sale/salecontroller.h"
#include "api/ProductApi.h"
#include "api/clientrecord.h"
#include "api/productrecords.h"
#include "api/salerecords.h"
#include "checkout/billid.h"
#include "checkout/checkoutinput.h"
#include "sale/billdiscount.h"
#include "settings/shopsettings.h"

#include "APPConstants.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "LogicDataDBHelper.h"
#include "Logics.h"
#include "os/Restart.h"
#include "sale/saleorder.h"
#include "settings/tillpreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace salewindow;

namespace {

const QString kAddSale = QStringLiteral("Sale/AddSale");

// A cash settlement of `due` paid exactly, as the checkout reports it.
CheckoutRules::Settlement paidInCash(const char *due)
{
    CheckoutRules::Settlement r;
    r.due = Money::fromText(QLatin1String(due));
    r.received = r.due;
    r.cash = r.due;
    r.tenders = {CheckoutRules::Cash};
    return r;
}

} // namespace

class TestSaleController : public QObject, public Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ringsAndStoresASale();
    void settlementOfAnotherAmountIsNotSent();
    void unsureSaveGoesAgainUnderItsId_data();
    void unsureSaveGoesAgainUnderItsId();
    void refusalNamingTheBillEndsTheUnsureSave();
    void locksEveryChangeWhileTheSaveIsUnsure_data();
    void locksEveryChangeWhileTheSaveIsUnsure();
    void refusesABillRateAbove100_data();
    void refusesABillRateAbove100();
    void clearedBillIsAnotherSale();
    void clearsTheBill();
    void removesLinesToAnEmptyBill();
    void usesTheChosenCouponsOnceStored_data();
    void usesTheChosenCouponsOnceStored();
    void tellsTheMemberOfAStoredSale_data();
    void tellsTheMemberOfAStoredSale();
    void writesThePrintJobsOfAStoredSale_data();
    void writesThePrintJobsOfAStoredSale();
    void holdsAndGivesBackTheBill();
    void swapsTheHeldBillForTheBillOnScreen_data();
    void swapsTheHeldBillForTheBillOnScreen();
    void heldLabelLineKeepsItsAmount();
    void heldLinesAskTheProductQuestions();

    void scansACode_data();
    void scansACode();
    void choosesBetweenALabelAndAProduct();
    void failedLookupAddsNothing();
    void ringsANoCodeAmount();
    void bindsAndClearsAMember();
    void handsTheCheckoutTheOrdersFigures_data();
    void handsTheCheckoutTheOrdersFigures();
    void checksTheBillBeforeTheCheckout_data();
    void checksTheBillBeforeTheCheckout();
    void findsTheFirstFaultyLine_data();
    void findsTheFirstFaultyLine();
    void readsThePointRuleAfresh();
    void topUpSetsTheBalance_data();
    void topUpSetsTheBalance();
    void printsAgainAndOpensTheDrawer();
    void findsMembers_data();
    void findsMembers();

    void returnedGoodsAreInStockAgain();
    void aBoxIsSoldWhole_data();
    void aBoxIsSoldWhole();
    void startOfBusiness_data();
    void startOfBusiness();
    void noCodeProductAtTheStart_data();
    void noCodeProductAtTheStart();

private:
    // The product the back office finds under `barcode`, added to the controller's bill.
    void scan(SaleController &c, const QString &barcode)
    {
        const SaleController::ScanOutcome found = c.scan(barcode);
        QVERIFY2(found.kind == SaleController::ScanOutcome::Found, qPrintable(found.message));
        const SalePricing::Outcome out = c.addFound(found.product);
        QVERIFY(out.applied);
    }
    // Two bags of crisps at 7.50 on their promotion of 80 % (6.00 each) and a washing-up
    // liquid at 12.80: 24.80.
    void ringTheBill(SaleController &c)
    {
        scan(c, QStringLiteral("6970902010336"));
        scan(c, QStringLiteral("6970902010336"));
        scan(c, QStringLiteral("6901273020013"));
        QCOMPARE(c.order().bill().rows(), 2);
        QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    }
    // Three yoghurts at 5.50, no promotion: 16.50.
    void ringTheOtherBill(SaleController &c)
    {
        scan(c, QStringLiteral("6902018070409"));
        scan(c, QStringLiteral("6902018070409"));
        scan(c, QStringLiteral("6902018070409"));
        QCOMPARE(c.order().bill().rows(), 1);
        QCOMPARE(c.order().due().text(2), QStringLiteral("16.50"));
    }
    // What the screen does before a held bill comes back: its bill and member go.
    static void emptyTheBill(SaleController &c)
    {
        SaleOrder &order = ControllerProbe::order(c);
        SalePricing::clearLines(order.bill(), order);
        order.clientId.clear();
        order.member = BoundMember();
        order.chosenCoupons.clear();
        SalePricing::calTotalAmt(order.bill(), ControllerProbe::pricingState(c));
    }
    // The lines of the bill, "product x count".
    static QStringList linesOf(const SaleController &c)
    {
        QStringList out;
        for (int row = 0; row < c.order().bill().rows(); ++row) {
            const BillLine &l = c.order().bill().line(row);
            out << l.productId + QLatin1Char('x') + QString::number(l.quantity.toDouble());
        }
        return out;
    }
    // A can of cola at 3.00 (discountable) and a packet of cigarettes at 45.00 (never
    // discounted): 48.00, with the member of `code` bound when one is named.
    void ringTheMembersBill(SaleController &c, const QString &code)
    {
        scan(c, QStringLiteral("6901939621288"));
        scan(c, QStringLiteral("6920273129014"));
        if (code.isEmpty())
            return;
        const SaleController::MemberLookup found = c.findMember(code);
        QCOMPARE(found.kind, SaleController::MemberLookup::One);
        QVERIFY(c.bindMember(ClientRecord::binding(found.records.first().toObject())).applied);
    }
    // The product ids of the bills the back office holds.
    QStringList heldOnServer()
    {
        QStringList out;
        fx->office().withStore([&out](backoffice::Store &s) {
            for (const QJsonValue &bill : s.list(QStringLiteral("heldbills"))) {
                QStringList ids;
                for (const QJsonValue &l :
                     bill.toObject().value(QStringLiteral("ProductList")).toArray())
                    ids << l.toObject().value(QStringLiteral("ProductId")).toString();
                out << ids.join(QLatin1Char('+'));
            }
        });
        return out;
    }
    QList<QJsonObject> sentSales()
    {
        QList<QJsonObject> out;
        for (const auto &r : fx->office().requests(kAddSale))
            out.append(r.json);
        return out;
    }
};

void TestSaleController::init()
{
    setUp();
    logIn();
    fx->office().clearLog();
}

void TestSaleController::cleanup()
{
    HttpClient::setTimeoutMs(15000);
    tearDown();
}

void TestSaleController::ringsAndStoresASale()
{
    SaleController c;
    ringTheBill(c);
    // 5.00 off the bill: 19.80 due.
    c.setBillDiscountType(1);
    const SalePricing::Outcome off = c.setBillDiscount(BillDiscount::read(1, QStringLiteral("5")));
    QVERIFY(off.notices.isEmpty());
    QCOMPARE(c.order().due().text(2), QStringLiteral("19.80"));

    const int before = storedSales(*fx);
    const SaleController::SaveOutcome out = c.save(c.record(), paidInCash("19.80"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Stored);
    QCOMPARE(storedSales(*fx), before + 1);
    QVERIFY(!out.stored.saleNo.isEmpty());
    QCOMPARE(out.stored.due.text(), QStringLiteral("19.80"));

    const QList<QJsonObject> sent = sentSales();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value(QStringLiteral("FAReceAmt")).toDouble(), 19.8);
    QCOMPARE(sent.first().value(QStringLiteral("SaleAmt")).toDouble(), 24.8);
    QCOMPARE(sent.first().value(QStringLiteral("ProductList")).toArray().size(), 2);
    QVERIFY(!sent.first().value(QStringLiteral("TillBillId")).toString().isEmpty());
    // Stored: the next settlement is another sale.
    QVERIFY(c.tillBillId().isEmpty());
    QVERIFY(!c.saveUnsure());

    // The receipt names the stored sale's number beside the record's figures.
    const QJsonObject receipt = SaleRecords::receipt(out.record, out.stored);
    QCOMPARE(receipt.value(QStringLiteral("SaleNo")).toString(), out.stored.saleNo);
    QCOMPARE(receipt.value(QStringLiteral("FAReceAmt")).toDouble(), 19.8);
}

void TestSaleController::settlementOfAnotherAmountIsNotSent()
{
    SaleController c;
    ringTheBill(c);
    const SaleController::SaveOutcome out = c.save(c.record(), paidInCash("24.00"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Mismatch);
    QCOMPARE(out.message, QStringLiteral("结算金额与单据不符，请重新结算"));
    QVERIFY(sentSales().isEmpty());
}

void TestSaleController::unsureSaveGoesAgainUnderItsId_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("answer lost") << 0;
    QTest::newRow("not the server's answer") << 1;
}

void TestSaleController::unsureSaveGoesAgainUnderItsId()
{
    QFETCH(int, fault);
    SaleController c;
    QSignalSpy unsure(&c, &SaleController::saveUnsureChanged);
    ringTheBill(c);
    const int before = storedSales(*fx);

    HttpClient::setTimeoutMs(500);
    if (fault == 0)
        fx->office().setLostReply(kAddSale);
    else
        fx->office().setGarbageAfterWork(kAddSale);
    SaleController::SaveOutcome out = c.save(c.record(), paidInCash("24.80"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Refused);
    QCOMPARE(out.message, SaleController::unsureSaveText());
    QVERIFY(c.saveUnsure());
    QCOMPARE(unsure.size(), 1);
    const QString id = c.tillBillId();
    QVERIFY(!id.isEmpty());

    // A refusal of the session says nothing about the bill: it stays unsure.
    fx->office().setReply(kAddSale,
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("登录已失效")}});
    out = c.save(c.record(), paidInCash("24.80"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Refused);
    QCOMPARE(out.message, QStringLiteral("登录已失效"));
    QVERIFY(c.saveUnsure());
    QCOMPARE(c.tillBillId(), id);

    // Settled again once the server answers: the same sale, stored once.
    fx->office().clearOverrides();
    HttpClient::setTimeoutMs(15000);
    out = c.save(c.record(), paidInCash("24.80"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Stored);
    QVERIFY(!c.saveUnsure());
    QCOMPARE(unsure.size(), 2);
    QCOMPARE(storedSales(*fx), before + 1);
    const QList<QJsonObject> sent = sentSales();
    QCOMPARE(sent.size(), 3);
    for (const QJsonObject &s : sent)
        QCOMPARE(s.value(QStringLiteral("TillBillId")).toString(), id);
}

void TestSaleController::refusalNamingTheBillEndsTheUnsureSave()
{
    SaleController c;
    ringTheBill(c);
    HttpClient::setTimeoutMs(500);
    fx->office().setLostReply(kAddSale);
    c.save(c.record(), paidInCash("24.80"), QString());
    QVERIFY(c.saveUnsure());
    const QString id = c.tillBillId();

    // The action itself refused the record under its id: nothing is stored, the bill is
    // free again and keeps its id while its goods stay the same.
    fx->office().setReply(
        kAddSale,
        QJsonObject{{QStringLiteral("IsSuccess"), false},
                    {QStringLiteral("Message"), QStringLiteral("库存不足")},
                    {QStringLiteral("Data"), QJsonObject{{QStringLiteral("TillBillId"), id},
                                                         {QStringLiteral("Stored"), false}}}});
    const SaleController::SaveOutcome out = c.save(c.record(), paidInCash("24.80"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Refused);
    QCOMPARE(out.message, QStringLiteral("库存不足"));
    QVERIFY(!c.saveUnsure());
}

// What a verb answered the lock: whether it refused, and what the cashier is told.
struct LockAnswer
{
    bool refused = false;
    QString told;
};
// What the verbs are handed: a product, its record as found, and the bound member's.
struct LockCase
{
    ProductRecords::Found found;
    ClientRecord::Binding member;
};
using LockedVerb = std::function<LockAnswer(SaleController &, const LockCase &)>;
Q_DECLARE_METATYPE(LockedVerb)

namespace {

LockAnswer answerOf(const SalePricing::Outcome &out)
{
    return {out.locked && !out.applied,
            out.notices.isEmpty() ? QString() : out.notices.first().text};
}

} // namespace

void TestSaleController::locksEveryChangeWhileTheSaveIsUnsure_data()
{
    QTest::addColumn<LockedVerb>("verb");
    using C = SaleController;
    using K = LockCase;
    QTest::newRow("may change") << LockedVerb(
        [](C &c, const K &) { return answerOf(c.mayChange()); });
    QTest::newRow("scan") << LockedVerb([](C &c, const K &) {
        const C::ScanOutcome out = c.scan(QStringLiteral("6902018070409"));
        return LockAnswer{out.kind == C::ScanOutcome::Locked, out.message};
    });
    QTest::newRow("add found") << LockedVerb(
        [](C &c, const K &k) { return answerOf(c.addFound(k.found)); });
    QTest::newRow("add product") << LockedVerb(
        [](C &c, const K &k) { return answerOf(c.addProduct(k.found.product)); });
    QTest::newRow("add no-code amount") << LockedVerb(
        [](C &c, const K &) { return answerOf(c.addNoCodeAmount(Money::fromText("3"), true)); });
    QTest::newRow("bill discount") << LockedVerb([](C &c, const K &) {
        return answerOf(c.setBillDiscount(BillDiscount::read(1, QStringLiteral("5"))));
    });
    QTest::newRow("bill discount mode")
        << LockedVerb([](C &c, const K &) { return answerOf(c.setBillDiscountType(1)); });
    QTest::newRow("switch bill discount mode")
        << LockedVerb([](C &c, const K &) { return answerOf(c.switchBillDiscountType()); });
    QTest::newRow("bind coupons") << LockedVerb(
        [](C &c, const K &) { return answerOf(c.bindCoupons({})); });
    QTest::newRow("remove line") << LockedVerb(
        [](C &c, const K &) { return answerOf(c.removeLine(0)); });
    QTest::newRow("edit line") << LockedVerb([](C &c, const K &) {
        SalePricing::LineEdit edit;
        edit.row = 0;
        edit.count = Quantity::fromText(QStringLiteral("5"));
        return answerOf(c.editLine(edit));
    });
    QTest::newRow("bind member") << LockedVerb(
        [](C &c, const K &k) { return answerOf(c.bindMember(k.member)); });
    QTest::newRow("clear member") << LockedVerb(
        [](C &c, const K &) { return answerOf(c.clearMember()); });
    QTest::newRow("clear member of a bill with lines")
        << LockedVerb([](C &c, const K &) { return answerOf(c.clearMember(false)); });
    QTest::newRow("member edited") << LockedVerb([](C &c, const K &) {
        ClientRecord::Edited edit;
        edit.name = QStringLiteral("张伟伟");
        edit.code = QStringLiteral("8001");
        edit.rate = Rate::fromPercent(90);
        const std::optional<SalePricing::Outcome> out = c.memberEdited(edit);
        return out ? answerOf(*out) : LockAnswer();
    });
    QTest::newRow("clear bill") << LockedVerb([](C &c, const K &) {
        return c.clearBill() ? LockAnswer() : LockAnswer{true, SavedBill::unsureLockText()};
    });
    QTest::newRow("hold") << LockedVerb([](C &c, const K &) {
        const HeldBill::HoldOutcome out = c.hold(c.record());
        return LockAnswer{!out.held, out.message};
    });
    QTest::newRow("retrieve held") << LockedVerb([](C &c, const K &) {
        const HeldBill::Fetched out = c.retrieveHeldBill();
        return LockAnswer{!out.ok, out.message};
    });
    QTest::newRow("swap held") << LockedVerb([](C &c, const K &) {
        const HeldBill::Swap out = c.swapHeldBill([] { return true; });
        return LockAnswer{out.kind == HeldBill::Swap::FetchFailed, out.message};
    });
    QTest::newRow("rebuild a held bill") << LockedVerb([](C &c, const K &k) {
        SaleRecords::HeldRecord held;
        held.lines = {k.found.product};
        held.given = QJsonObject{{QStringLiteral("SaleId"), QStringLiteral("H-1")}};
        const HeldBill::Rebuilt out = c.rebuildHeldBill(held, true);
        return LockAnswer{out.locked, answerOf(out.pricing).told};
    });
    QTest::newRow("held bill back") << LockedVerb([](C &c, const K &) {
        return c.heldBillBack(nullptr) ? LockAnswer()
                                       : LockAnswer{true, SavedBill::unsureLockText()};
    });
    QTest::newRow("edit a cell") << LockedVerb([](C &c, const K &) {
        return answerOf(c.editCell(0, BillField::Quantity, QStringLiteral("5")));
    });
    QTest::newRow("cell edited") << LockedVerb([](C &c, const K &) {
        const std::optional<SalePricing::Outcome> out = c.cellEdited(0, BillField::Quantity);
        return out ? answerOf(*out) : LockAnswer();
    });
    QTest::newRow("forget the save id") << LockedVerb([](C &c, const K &) {
        return c.forgetSaveId() ? LockAnswer() : LockAnswer{true, SavedBill::unsureLockText()};
    });
    QTest::newRow("end the full reduction") << LockedVerb([](C &c, const K &) {
        return c.endFullReduction() ? LockAnswer() : LockAnswer{true, SavedBill::unsureLockText()};
    });
    QTest::newRow("points earned") << LockedVerb([](C &c, const K &) {
        return c.setPointsEarned(99) ? LockAnswer() : LockAnswer{true, SavedBill::unsureLockText()};
    });
    QTest::newRow("point rule afresh") << LockedVerb([](C &c, const K &) {
        // A sync changed the shop's rule while the bill was locked.
        AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("7"));
        return c.refreshPointRule() ? LockAnswer() : LockAnswer{true, SavedBill::unsureLockText()};
    });
    QTest::newRow("start of business") << LockedVerb([](C &c, const K &) {
        return c.startOfBusiness() ? LockAnswer() : LockAnswer{true, SavedBill::unsureLockText()};
    });
}

void TestSaleController::locksEveryChangeWhileTheSaveIsUnsure()
{
    QFETCH(LockedVerb, verb);
    SaleController c;
    QVERIFY(!c.mayChange().locked);
    // The cola (3.00, the member's 95 %: 2.85) and the cigarettes (45.00, never
    // discounted) for member 8001: 47.85 due.
    ringTheMembersBill(c, QStringLiteral("8001"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("47.85"));
    LockCase k;
    const SaleController::ScanOutcome yoghurt = c.scan(QStringLiteral("6902018070409"));
    QCOMPARE(yoghurt.kind, SaleController::ScanOutcome::Found);
    k.found = yoghurt.product;
    const SaleController::MemberLookup member = c.findMember(QStringLiteral("8001"));
    QCOMPARE(member.kind, SaleController::MemberLookup::One);
    k.member = ClientRecord::binding(member.records.first().toObject());

    HttpClient::setTimeoutMs(500);
    fx->office().setLostReply(kAddSale);
    c.save(c.record(), paidInCash("47.85"), QString());
    QVERIFY(c.locked());
    fx->office().clearOverrides();
    HttpClient::setTimeoutMs(15000);
    const QStringList lines = linesOf(c);
    const QString id = c.tillBillId();
    const double pointRule = c.order().pointRule;
    const double points = c.record().totalPoints;
    const QString shopRule = AccountData::config(QStringLiteral("PointRule"));
    fx->office().clearLog();

    const LockAnswer answer = verb(c, k);
    AccountData::setConfig(QStringLiteral("PointRule"), shopRule);
    QVERIFY(answer.refused);
    QCOMPARE(answer.told, QStringLiteral("上一次结算结果未知，请先再次结算确认"));
    // The bill stays as it was sent, and nobody was asked.
    QCOMPARE(linesOf(c), lines);
    QCOMPARE(c.order().bill().rows(), 2);
    QCOMPARE(c.order().bill().line(0).amount.text(), QStringLiteral("2.85"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("47.85"));
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
    QCOMPARE(c.order().member.name, QStringLiteral("张伟"));
    QCOMPARE(c.order().clientDiscountRate, Rate::fromPercent(95));
    QCOMPARE(c.order().billDiscountType, 0);
    QVERIFY(c.order().billDiscount.isEmpty());
    QVERIFY(c.order().fullReduAmt.isZero());
    QVERIFY(!c.tillBillId().isEmpty());
    QCOMPARE(c.tillBillId(), id);
    QCOMPARE(c.order().pointRule, pointRule);
    QCOMPARE(c.record().totalPoints, points);
    QVERIFY(fx->office().requests().isEmpty());
    QVERIFY(c.locked());
}

void TestSaleController::refusesABillRateAbove100_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("told");
    // The bill of 24.80 (two crisps at 6.00 and a liquid at 12.80) after 50 % is 12.40.
    QTest::newRow("a rate of 100") << 0 << "100"
                                   << "24.80"
                                   << "";
    QTest::newRow("a rate of 100.004, 100 as kept") << 0 << "100.004"
                                                    << "24.80"
                                                    << "";
    QTest::newRow("a rate of 100.01") << 0 << "100.01"
                                      << "12.40"
                                      << "折扣格式不合法";
    QTest::newRow("a rate of 120") << 0 << "120"
                                   << "12.40"
                                   << "折扣格式不合法";
    QTest::newRow("5.00 off by amount") << 1 << "5"
                                        << "19.80"
                                        << "";
}

void TestSaleController::refusesABillRateAbove100()
{
    // Whoever hands the controller a rate above 100, the bill keeps the reduction it had.
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, due);
    QFETCH(QString, told);
    SaleController c;
    ringTheBill(c);
    QVERIFY(c.setBillDiscountType(mode).notices.isEmpty());
    if (mode == 0) {
        c.setBillDiscount(BillDiscount::read(0, QStringLiteral("50")));
        QCOMPARE(c.order().due().text(2), QStringLiteral("12.40"));
    }
    const SalePricing::Outcome out = c.setBillDiscount(BillDiscount::read(mode, typed));
    QCOMPARE(out.notices.isEmpty() ? QString() : out.notices.first().text, told);
    QCOMPARE(c.order().due().text(2), due);
    if (!told.isEmpty())
        QCOMPARE(c.order().billDiscount, BillDiscount::read(0, QStringLiteral("50")));
}

void TestSaleController::clearedBillIsAnotherSale()
{
    SaleController c;
    ringTheBill(c);
    fx->office().setReply(kAddSale,
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("拒绝")}});
    c.save(c.record(), paidInCash("24.80"), QString());
    const QString first = c.tillBillId();
    QVERIFY(!first.isEmpty());
    c.forgetSaveId();
    fx->office().clearOverrides();
    const SaleController::SaveOutcome out = c.save(c.record(), paidInCash("24.80"), QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Stored);
    const QList<QJsonObject> sent = sentSales();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.last().value(QStringLiteral("TillBillId")).toString() != first);
}

// Emptied after a refused save: the lines, the save-once id, the coupons and the
// activities in force go; the next settlement is another sale.
void TestSaleController::clearsTheBill()
{
    SaleController c;
    ringTheBill(c);
    c.setChosenCoupons({ChosenCoupon{}});
    ControllerProbe::order(c).couponEffectIds = QStringLiteral("HD0302,");
    fx->office().setReply(kAddSale, backoffice::fail(QStringLiteral("拒绝")));
    c.save(c.record(), paidInCash("24.80"), QString());
    QVERIFY(!c.tillBillId().isEmpty());
    APPConstants::isOrdering = true;

    c.clearBill();
    QCOMPARE(c.order().bill().rows(), 0);
    QCOMPARE(c.order().bill().rows(), 0);
    QVERIFY(c.tillBillId().isEmpty());
    QVERIFY(c.order().chosenCoupons.isEmpty());
    QVERIFY(c.order().couponEffectIds.isEmpty());
    QVERIFY(c.order().activityPriceMap.isEmpty());
    QVERIFY(!APPConstants::isOrdering);
    QVERIFY(c.record().lines.isEmpty());

    // Three yoghurts at 5.50 afterwards: 16.50, under an id of their own.
    fx->office().clearOverrides();
    ringTheOtherBill(c);
    QCOMPARE(c.save(c.record(), paidInCash("16.50"), QString()).kind,
             SaleController::SaveOutcome::Stored);
    const QList<QJsonObject> sent = sentSales();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.last().value(QStringLiteral("TillBillId")).toString() !=
            sent.first().value(QStringLiteral("TillBillId")).toString());
    QCOMPARE(sent.last().value(QStringLiteral("ProductList")).toArray().size(), 1);
    QCOMPARE(sent.last().value(QStringLiteral("ProductCount")).toDouble(), 3.0);
}

// The liquid (12.80) goes first: the crisps stay at 2 x 6.00 = 12.00 and the bill keeps its
// id; the crisps go next and the bill is empty: its discount and id go with them.
void TestSaleController::removesLinesToAnEmptyBill()
{
    SaleController c;
    ringTheBill(c);
    c.setBillDiscountType(1);
    c.setBillDiscount(BillDiscount::read(1, QStringLiteral("2")));
    QCOMPARE(c.order().due().text(2), QStringLiteral("22.80"));
    fx->office().setReply(kAddSale, backoffice::fail(QStringLiteral("拒绝")));
    c.save(c.record(), paidInCash("22.80"), QString());
    const QString id = c.tillBillId();
    QVERIFY(!id.isEmpty());
    APPConstants::isOrdering = true;

    SalePricing::Outcome out = c.removeLine(1);
    QVERIFY(out.applied);
    QVERIFY(!out.billEmptied);
    QCOMPARE(c.order().bill().rows(), 1);
    // 12.00 less the 2.00 off: 10.00.
    QCOMPARE(out.totals.due.text(2), QStringLiteral("10.00"));
    QCOMPARE(c.tillBillId(), id);
    QVERIFY(APPConstants::isOrdering);

    out = c.removeLine(0);
    QVERIFY(out.billEmptied);
    QCOMPARE(c.order().bill().rows(), 0);
    QCOMPARE(out.totals.due.text(2), QStringLiteral("0.00"));
    QVERIFY(c.order().billDiscount.isEmpty());
    QVERIFY(c.tillBillId().isEmpty());
    QVERIFY(!APPConstants::isOrdering);

    // No line there: nothing happens.
    out = c.removeLine(0);
    QVERIFY(!out.applied);
    QVERIFY(!out.billEmptied);
}

void TestSaleController::usesTheChosenCouponsOnceStored_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("refusal"); // what the server answers, "" when it takes them

    QTest::newRow("two usable coupons")
        << QStringList{QStringLiteral("CP0001"), QStringLiteral("CP0003")} << QString();
    // CP0005 was stopped.
    QTest::newRow("a stopped coupon")
        << QStringList{QStringLiteral("CP0005")} << QStringLiteral("活动券10000000005不可用");
    QTest::newRow("none chosen") << QStringList() << QString();
}

// The coupons chosen at checkout are used once the sale is stored, by their ids; a refusal
// is told, and the sale stays stored.
void TestSaleController::usesTheChosenCouponsOnceStored()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, refusal);
    const QString used = QStringLiteral("Coupon/TicketUsed");
    SaleController c;
    QSignalSpy failed(&c, &SaleController::couponsUseFailed);
    ringTheBill(c);
    const int before = storedSales(*fx);
    QCOMPARE(c.save(c.record(), paidInCash("24.80"), QString()).kind,
             SaleController::SaveOutcome::Stored);
    QVERIFY(fx->office().requests(used).isEmpty());

    c.useChosenCoupons(chosen);
    if (chosen.isEmpty()) {
        QVERIFY(fx->office().requests(used).isEmpty());
        QVERIFY(c.findChildren<CouponOnline *>().isEmpty());
        return;
    }
    QTRY_COMPARE(fx->office().requests(used).size(), 1);
    QStringList asked;
    for (const QJsonValue &v :
         fx->office().lastRequest(used).json.value(QStringLiteral("CouponIdList")).toArray())
        asked << v.toObject().value(QStringLiteral("CouponId")).toString();
    QCOMPARE(asked, chosen);
    // The answer read, its asker goes.
    QTRY_VERIFY(c.findChildren<CouponOnline *>().isEmpty());
    QCOMPARE(storedSales(*fx), before + 1);
    if (!refusal.isEmpty()) {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), refusal);
        return;
    }
    QVERIFY(failed.isEmpty());
    QStringList states;
    fx->office().withStore([&](backoffice::Store &s) {
        for (const QString &id : chosen)
            states << s.find(QStringLiteral("coupons"), QStringLiteral("Id"), id)
                          .value(QStringLiteral("CouponState"))
                          .toVariant()
                          .toString();
    });
    QCOMPARE(states, (QStringList{QStringLiteral("3"), QStringLiteral("3")}));
}

void TestSaleController::tellsTheMemberOfAStoredSale_data()
{
    QTest::addColumn<bool>("microPay"); // the shop's WeChat payments are on
    QTest::newRow("shop on WeChat") << true;
    QTest::newRow("shop not on WeChat") << false;
}

// 张伟 (8001, following the shop on WeChat, 500.00 stored, 1280 points) buys the cola at
// her 95 %, 2.85, and the cigarettes at 45.00: 47.85 from her stored value leaves 452.15.
// The text message, and the WeChat message where the shop is on WeChat, tell the stored
// sale's number, the amount and what she has left.
void TestSaleController::tellsTheMemberOfAStoredSale()
{
    QFETCH(bool, microPay);
    ShopSettings::current().setMicroPayOn(microPay);
    const auto off = qScopeGuard([] { ShopSettings::current().setMicroPayOn(false); });
    SaleController c;
    scan(c, QStringLiteral("6901939621288"));
    scan(c, QStringLiteral("6920273129014"));
    const SaleController::MemberLookup found = c.findMember(QStringLiteral("8001"));
    QCOMPARE(found.kind, SaleController::MemberLookup::One);
    c.bindMember(ClientRecord::binding(found.records.first().toObject()));
    QCOMPARE(c.order().member.wechat, microPay);
    QCOMPARE(c.order().due().text(2), QStringLiteral("47.85"));

    CheckoutRules::Settlement paid;
    paid.due = Money::fromText(QStringLiteral("47.85"));
    paid.received = paid.due;
    paid.storedValue = paid.due;
    paid.remainingStoredValue = Money::fromText(QStringLiteral("452.15"));
    paid.tenders = {CheckoutRules::StoredValue};
    const SaleController::SaveOutcome out = c.save(c.record(), paid, QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Stored);

    c.sendSaleMessages(out);
    QTRY_COMPARE(MemberNotices::pending(), 0);
    QCOMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    QCOMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), microPay ? 1 : 0);
    const QJsonObject sms = fx->office().lastRequest(QStringLiteral("Common/SmsPushMessage")).json;
    QCOMPARE(sms.value(QStringLiteral("Type")).toInt(), 3);
    QCOMPARE(sms.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(sms.value(QStringLiteral("Amt")).toDouble(), 47.85);
    QCOMPARE(sms.value(QStringLiteral("Balance")).toDouble(), 452.15);
    QCOMPARE(sms.value(QStringLiteral("Points")).toDouble(), 0.0);
    QCOMPARE(sms.value(QStringLiteral("TotalPoints")).toDouble(), 1280.0);
    QVERIFY(!sms.value(QStringLiteral("BusiDate")).toString().contains(QLatin1Char('T')));
    if (!microPay)
        return;
    const QJsonObject wechat = fx->office().lastRequest(QStringLiteral("Common/PushMessage")).json;
    QCOMPARE(wechat.value(QStringLiteral("Type")).toInt(), 1);
    QCOMPARE(wechat.value(QStringLiteral("BusinessNo")).toString(), out.stored.saleNo);
    QCOMPARE(wechat.value(QStringLiteral("Amt")).toDouble(), 47.85);
    QCOMPARE(wechat.value(QStringLiteral("RemainAmt")).toDouble(), 452.15);
    QCOMPARE(wechat.value(QStringLiteral("RemainArrears")).toDouble(), 0.0);
    QCOMPARE(wechat.value(QStringLiteral("RemainTotalPoints")).toDouble(), 1280.0);
}

void TestSaleController::writesThePrintJobsOfAStoredSale_data()
{
    QTest::addColumn<bool>("print");       // the cashier asked for the receipt
    QTest::addColumn<bool>("printSet");    // the shop has print settings
    QTest::addColumn<bool>("coupon");      // the sale earned a coupon
    QTest::addColumn<QList<int>>("kinds"); // BillType of each job, in order

    QTest::newRow("receipt and coupon") << true << true << true << QList<int>{1, 4};
    QTest::newRow("receipt") << true << true << false << QList<int>{1};
    QTest::newRow("no receipt asked, coupon") << false << true << true << QList<int>{4};
    // Nothing to print: the printer only opens the drawer.
    QTest::newRow("nothing") << false << true << false << QList<int>();
    QTest::newRow("no print settings") << true << false << true << QList<int>{4};
}

// The jobs of a stored 24.80 sale paid with 30.00 in cash (5.20 change), the coupon it
// earned after its receipt.
void TestSaleController::writesThePrintJobsOfAStoredSale()
{
    QFETCH(bool, print);
    QFETCH(bool, printSet);
    QFETCH(bool, coupon);
    QFETCH(QList<int>, kinds);

    SaleController c;
    ringTheBill(c);
    CheckoutRules::Settlement paid = paidInCash("24.80");
    paid.received = Money::fromText(QStringLiteral("24.80"));
    paid.cash = paid.received;
    paid.change = Money::fromText(QStringLiteral("5.20"));
    paid.print = print;
    if (coupon) {
        CheckoutRules::EarnedCoupon earned;
        earned.activityName = QStringLiteral("满100送10");
        earned.couponCode = QStringLiteral("10000000099");
        earned.beginDate = QDate(2026, 12, 1);
        earned.endDate = QDate(2026, 12, 31);
        paid.couponReceipts = {earned};
    }
    const SaleController::SaveOutcome out = c.save(c.record(), paid, QString());
    QCOMPARE(out.kind, SaleController::SaveOutcome::Stored);

    const QJsonObject settings =
        printSet ? QJsonObject{{QStringLiteral("TopTitle"), QStringLiteral("云杉数码")},
                               {QStringLiteral("WidthType"), 1}}
                 : QJsonObject();
    const QJsonArray jobs = SaleRecords::printJobs(out.record, out.stored, paid, settings, 1);
    QList<int> got;
    for (const QJsonValue &j : jobs) {
        got << j.toObject().value(QStringLiteral("BillType")).toInt();
        QCOMPARE(j.toObject().value(QStringLiteral("PrintSet")).toObject(), settings);
    }
    QCOMPARE(got, kinds);
    if (kinds.contains(1)) {
        const QJsonObject receipt = jobs.first().toObject();
        QCOMPARE(receipt.value(QStringLiteral("SaleNo")).toString(), out.stored.saleNo);
        QVERIFY(!out.stored.saleNo.isEmpty());
        QCOMPARE(receipt.value(QStringLiteral("FAReceAmt")).toDouble(), 24.8);
        QCOMPARE(receipt.value(QStringLiteral("GivechangeAmt")).toDouble(), 5.2);
        QCOMPARE(receipt.value(QStringLiteral("ProductCount")).toDouble(), 3.0);
        QCOMPARE(receipt.value(QStringLiteral("isOpenClientPayVal")).toInt(), 1);
        QCOMPARE(receipt.value(QStringLiteral("IsFraction")).toInt(), 1);
        QCOMPARE(receipt.value(QStringLiteral("ProductList")).toArray().size(), 2);
    }
    if (coupon) {
        const QJsonObject job = jobs.last().toObject();
        QCOMPARE(job.value(QStringLiteral("CouponCode")).toString(), QStringLiteral("10000000099"));
        QCOMPARE(job.value(QStringLiteral("BeginDate")).toString(), QStringLiteral("2026-12-01"));
        QCOMPARE(job.value(QStringLiteral("EndDate")).toString(), QStringLiteral("2026-12-31"));
    }

    // Under the shop's own settings: the demo shop prints and keeps stored value.
    const QJsonArray shops = SaleRecords::printJobs(out.record, out.stored, paid);
    QCOMPARE(shops.size(), kinds.size() + (print && !printSet ? 1 : 0));
    if (print) {
        const QJsonObject receipt = shops.first().toObject();
        QCOMPARE(receipt.value(QStringLiteral("BillType")).toInt(), 1);
        QCOMPARE(receipt.value(QStringLiteral("isOpenClientPayVal")).toInt(), 1);
        QCOMPARE(receipt.value(QStringLiteral("PrintSet")).toObject(), Common::getPrintSet());
    }
}

void TestSaleController::holdsAndGivesBackTheBill()
{
    SaleController c;
    QVERIFY(!c.hasHeldBill());
    ringTheBill(c);
    c.setChosenCoupons({ChosenCoupon{}});
    ControllerProbe::order(c).chosenCoupons.first().couponId = QStringLiteral("CP0001");
    const HeldBill::HoldOutcome held = c.hold(c.record());
    QVERIFY2(held.held, qPrintable(held.message));
    QVERIFY(c.hasHeldBill());
    QVERIFY(!c.heldSaleId().isEmpty());
    QVERIFY(!c.heldBill().keptHere());
    QCOMPARE(heldOnServer(), QStringList{QStringLiteral("P0004+P0009")});

    // Another controller of the same user (a restarted till) knows of it.
    SaleController restarted;
    QVERIFY(restarted.restoreHeldBill());
    QCOMPARE(restarted.heldSaleId(), c.heldSaleId());

    // Given out: the two lines as they were held, two bags of crisps and the washing-up
    // liquid at its list price of 12.80.
    emptyTheBill(c);
    const HeldBill::Fetched back = c.retrieveHeldBill();
    QVERIFY2(back.ok, qPrintable(back.message));
    QVERIFY(heldOnServer().isEmpty());
    QCOMPARE(back.bill.lines.size(), 2);
    QCOMPARE(back.bill.lines.at(0).line.productId, QStringLiteral("P0004"));
    QCOMPARE(back.bill.lines.at(0).line.count, 2.0);
    QCOMPARE(back.bill.lines.at(1).line.salePrice.text(2), QStringLiteral("12.80"));
    QVERIFY(back.bill.clientId.isEmpty());

    // Priced as the same goods scanned afresh: the crisps on their 80 %, 2 x 6.00, and the
    // liquid at 12.80: 24.80, both lines earning points.
    const HeldBill::Rebuilt rebuilt = c.rebuildHeldBill(back.bill, true);
    QVERIFY(!rebuilt.lookupUnanswered);
    QVERIFY(!rebuilt.memberBound);
    QVERIFY(rebuilt.pricing.notices.isEmpty());
    QCOMPARE(rebuilt.pricing.currentRow, 1);
    QCOMPARE(linesOf(c), (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    QVERIFY(c.order().bill().line(0).canPoint);
    QCOMPARE(rebuilt.discount, BillDiscount::ofRate(Rate::full()));

    // Back with its coupon; nothing is held any more, after a restart either.
    c.heldBillBack(nullptr);
    QCOMPARE(c.order().chosenCoupons.size(), 1);
    QCOMPARE(c.order().chosenCoupons.first().couponId, QStringLiteral("CP0001"));
    QVERIFY(!c.hasHeldBill());
    SaleController later;
    QVERIFY(!later.restoreHeldBill());
}

void TestSaleController::swapsTheHeldBillForTheBillOnScreen_data()
{
    QTest::addColumn<QString>("failing"); // the action the back office refuses
    QTest::addColumn<int>("kind");        // HeldBill::Swap::Kind
    QTest::addColumn<bool>("putBackFailed");
    QTest::addColumn<QStringList>("onServer"); // the held bills after the swap

    QTest::newRow("swapped") << QString() << int(HeldBill::Swap::Swapped) << false
                             << QStringList{QStringLiteral("P0014")};
    // Nothing is held: the held bill stays on the server, the bill on screen on screen.
    QTest::newRow("fetch refused")
        << QStringLiteral("Sale/QuerySaleHangUpDetail") << int(HeldBill::Swap::FetchFailed) << false
        << QStringList{QStringLiteral("P0004+P0009")};
    // The server takes no bill: neither the one on screen nor the held one it gave out,
    // which stays on this till.
    QTest::newRow("hold refused") << QStringLiteral("Sale/AddSaleHangUp")
                                  << int(HeldBill::Swap::HoldFailed) << true << QStringList();
}

// The held bill A taken back for the bill B on screen: B is held in its place and A comes
// back priced as before; a failure at either step loses neither.
void TestSaleController::swapsTheHeldBillForTheBillOnScreen()
{
    QFETCH(QString, failing);
    QFETCH(int, kind);
    QFETCH(bool, putBackFailed);
    QFETCH(QStringList, onServer);

    SaleController c;
    ringTheBill(c);
    QVERIFY(c.hold(c.record()).held);
    const QString firstId = c.heldSaleId();
    emptyTheBill(c);
    ringTheOtherBill(c);

    if (!failing.isEmpty())
        fx->office().setReply(
            failing, QJsonObject{{QStringLiteral("IsSuccess"), false},
                                 {QStringLiteral("Message"), QStringLiteral("服务维护中")}});
    int holds = 0;
    const HeldBill::Swap swap = c.swapHeldBill([&c, &holds] {
        ++holds;
        if (!c.hold(c.record()).held)
            return false;
        emptyTheBill(c);
        return true;
    });
    QCOMPARE(int(swap.kind), kind);
    QCOMPARE(swap.putBackFailed, putBackFailed);
    QCOMPARE(heldOnServer(), onServer);
    QVERIFY(c.hasHeldBill());
    fx->office().clearOverrides();

    if (swap.kind == HeldBill::Swap::FetchFailed) {
        QCOMPARE(holds, 0);
        QCOMPARE(swap.message, QStringLiteral("服务维护中"));
        QCOMPARE(c.heldSaleId(), firstId);
        QCOMPARE(linesOf(c), QStringList{QStringLiteral("P0014x3")});
        return;
    }
    if (swap.kind == HeldBill::Swap::HoldFailed) {
        // B stays on screen; A is kept here, across a restart, and the next retrieval
        // takes it without asking the server.
        QCOMPARE(linesOf(c), QStringList{QStringLiteral("P0014x3")});
        QVERIFY(c.heldBill().keptHere());
        SaleController restarted;
        QVERIFY(restarted.restoreHeldBill());
        QVERIFY(restarted.heldBill().keptHere());
        fx->office().clearLog();
        const HeldBill::Fetched kept = restarted.retrieveHeldBill();
        QVERIFY(kept.ok);
        QCOMPARE(fx->office().requests(QStringLiteral("Sale/QuerySaleHangUpDetail")).size(), 0);
        restarted.rebuildHeldBill(kept.bill, true);
        QCOMPARE(linesOf(restarted),
                 (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
        QCOMPARE(restarted.order().due().text(2), QStringLiteral("24.80"));
        restarted.heldBillBack(nullptr);
        QVERIFY(!restarted.hasHeldBill());
        QVERIFY(!restarted.heldBill().keptHere());
        return;
    }

    // Swapped: A comes back at 24.80, and B is the held bill now.
    QVERIFY(c.isSwapping());
    QCOMPARE(swap.bill.lines.size(), 2);
    c.rebuildHeldBill(swap.bill, true);
    c.heldBillBack(&swap.tickets);
    QVERIFY(!c.isSwapping()); // back: the swap is over
    QCOMPARE(linesOf(c), (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    QVERIFY(c.hasHeldBill());
    QVERIFY(c.heldSaleId() != firstId);

    emptyTheBill(c);
    const HeldBill::Fetched other = c.retrieveHeldBill();
    QVERIFY(other.ok);
    c.rebuildHeldBill(other.bill, true);
    c.heldBillBack(nullptr);
    QCOMPARE(linesOf(c), QStringList{QStringLiteral("P0014x3")});
    QCOMPARE(c.order().due().text(2), QStringLiteral("16.50"));
    QVERIFY(!c.hasHeldBill());
}

// Apples at 12.80 a kilo from a label of 15.93 (flag 20, product 10001, amount 01593,
// check 0): 15.93 / 12.80 = 1.24453 kg, shown 1.245, where 12.80 x 1.245 = 15.936 would
// charge 15.94. Held and taken back, the line still charges the label's 15.93.
void TestSaleController::heldLabelLineKeepsItsAmount()
{
    // The scan reads the shop's scale rule afresh, as the screen's does.
    Common::updateScaleConfig();
    const ScaleLabel label = ScaleLabels::parse(QStringLiteral("2010001015930"));
    QVERIFY(label.isScaleProduct);
    const ProductApi::Products found =
        ProductApi::byBarcode(QJsonObject{{QStringLiteral("BarCode"), label.productCode},
                                          {QStringLiteral("SearchKey"), label.productCode},
                                          {QStringLiteral("Type"), QStringLiteral("1")},
                                          {QStringLiteral("PageSize"), 30},
                                          {QStringLiteral("NowPage"), 1}});
    QVERIFY2(found.ok, qPrintable(found.message));
    const QJsonArray narrowed = ScaleLabels::narrowToLabel(found.products, label);
    QCOMPARE(narrowed.size(), 1);
    QJsonObject product = narrowed.first().toObject();
    product.insert(QStringLiteral("ProductRemark"), QString());
    product.insert(QStringLiteral("QueryType"), 2);

    SaleController c;
    QVERIFY(c.addProduct(ProductRecords::product(product)).applied);
    QCOMPARE(c.order().bill().rows(), 1);
    QCOMPARE(c.order().bill().line(0).quantity.toDouble(), 1.245);
    QCOMPARE(c.order().due().text(2), QStringLiteral("15.93"));

    QVERIFY(c.hold(c.record()).held);
    emptyTheBill(c);
    QCOMPARE(c.order().due().text(2), QStringLiteral("0.00"));
    const HeldBill::Fetched back = c.retrieveHeldBill();
    QVERIFY(back.ok);
    QCOMPARE(back.bill.lines.first().line.scaleAmt.text(), QStringLiteral("15.93"));
    c.rebuildHeldBill(back.bill, true);
    QCOMPARE(c.order().bill().line(0).quantity.toDouble(), 1.245);
    QCOMPARE(c.order().due().text(2), QStringLiteral("15.93"));
    QCOMPARE(c.record().saleAmt.text(), QStringLiteral("15.93"));
}

// A held bill's lines are asked again whether they earn points and may be discounted: the
// cola may, the cigarettes may not. A refused discount question is told (the line's
// promotion, asked next, still says what it takes); a refused points question earns no
// points, quietly.
void TestSaleController::heldLinesAskTheProductQuestions()
{
    const QString discount = QStringLiteral("Product/QueryProductDiscount");
    const QString points = QStringLiteral("Product/QueryProductCanPointMain");
    SaleController c;
    scan(c, QStringLiteral("6901939621288"));
    scan(c, QStringLiteral("6920273129014"));
    for (bool refused : {false, true}) {
        QVERIFY(c.hold(c.record()).held);
        emptyTheBill(c);
        const HeldBill::Fetched back = c.retrieveHeldBill();
        QVERIFY2(back.ok, qPrintable(back.message));
        if (refused) {
            fx->office().setRefusal(discount, 500);
            fx->office().setRefusal(points, 500);
        }
        const HeldBill::Rebuilt rebuilt = c.rebuildHeldBill(back.bill, true);
        QVERIFY(!rebuilt.lookupUnanswered);
        QCOMPARE(linesOf(c), (QStringList{QStringLiteral("P0003x1"), QStringLiteral("P0016x1")}));
        const BillLine &cola = c.order().bill().line(0);
        const BillLine &cigarettes = c.order().bill().line(1);
        QCOMPARE(cola.canPoint, !refused);
        QVERIFY(!cigarettes.isAllowDiscount);
        if (!refused) {
            QVERIFY(cola.isAllowDiscount);
            QVERIFY(rebuilt.pricing.notices.isEmpty());
            c.heldBillBack(nullptr);
            continue;
        }
        QCOMPARE(rebuilt.pricing.notices.size(), 2); // one for each line
        for (const SalePricing::Notice &n : rebuilt.pricing.notices)
            QCOMPARE(n, (SalePricing::Notice{3, QStringLiteral("查询商品是否允许打折失败")}));
        QVERIFY(rebuilt.pricing.focusScan);
        const QJsonObject asked = fx->office().lastRequest(discount).json;
        QCOMPARE(asked.value(QStringLiteral("BarCode")).toString(),
                 QStringLiteral("6920273129014"));
        QCOMPARE(asked.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);
    }
}

// ---- scanning

void TestSaleController::scansACode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code"); // what the question names
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names"); // what was found, in order
    QTest::addColumn<QString>("due");       // after adding the one found; "" adds none

    using Scan = SaleController::ScanOutcome;
    QTest::newRow("plain barcode") << "6901939621288"
                                   << "6901939621288" << int(Scan::Found)
                                   << QStringList{QStringLiteral("百事可乐330ml")} << "3.00";
    // 20 10004 00560 6: 5.60 of tomatoes at 5.60 a kilo, one kilo on their 85 %:
    // 5.60 x 0.85 = 4.76.
    // Blanks a scanner leaves around a code are not the code's.
    QTest::newRow("blanks around a barcode")
        << " 6901939621288 "
        << "6901939621288" << int(Scan::Found) << QStringList{QStringLiteral("百事可乐330ml")}
        << "3.00";
    QTest::newRow("amount label") << "2010004005606"
                                  << "2010004005606" << int(Scan::Found)
                                  << QStringList{QStringLiteral("西红柿")} << "4.76";
    QTest::newRow("two products under one barcode")
        << "6920907800029"
        << "6920907800029" << int(Scan::Several)
        << QStringList{QStringLiteral("旺仔QQ糖70g橘子味"), QStringLiteral("旺仔QQ糖70g葡萄味")}
        << "";
    QTest::newRow("unknown code") << "6999999999999"
                                  << "6999999999999" << int(Scan::NotFound) << QStringList() << "";
    // The beer has none left, and the shop sells no stock it has not got.
    QTest::newRow("out of stock") << "6903160001013"
                                  << "6903160001013" << int(Scan::StockShort) << QStringList()
                                  << "";
}

void TestSaleController::scansACode()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    QFETCH(QString, due);
    SaleController c;
    const SaleController::ScanOutcome out = c.scan(typed);
    QCOMPARE(int(out.kind), kind);
    QStringList found;
    if (out.kind == SaleController::ScanOutcome::Found)
        found.append(out.product.product.line.productName);
    for (const QJsonValue &hit : out.products)
        found.append(hit.toObject().value(QStringLiteral("ProductName")).toString());
    QCOMPARE(found, names);
    if (out.kind == SaleController::ScanOutcome::StockShort)
        QCOMPARE(out.message, QStringLiteral("库存不足，您可至后台开启负库存销售"));
    // The question the scan asked names the code, for a guest.
    const QJsonObject asked =
        fx->office().requests(QStringLiteral("Product/QueryProductByBarCode")).first().json;
    QCOMPARE(asked.value(QStringLiteral("BarCode")).toString(), code);
    QCOMPARE(asked.value(QStringLiteral("SearchKey")).toString(), code);
    QCOMPARE(asked.value(QStringLiteral("ClientId")).toString(), QString());
    QCOMPARE(asked.value(QStringLiteral("PageSize")).toInt(), 30);

    if (due.isEmpty()) {
        QCOMPARE(c.order().bill().rows(), 0);
        return;
    }
    const SalePricing::Outcome added = c.addFound(out.product);
    QVERIFY(added.applied);
    QCOMPARE(c.order().bill().rows(), 1);
    QCOMPARE(c.order().bill().line(0).productName, names.first());
    QCOMPARE(c.order().bill().line(0).quantity.text(3), QStringLiteral("1.000"));
    QCOMPARE(c.order().due().text(2), due);
}

// 20 10003 01280 5 is the barcode of a boxed pork product and a label of 12.80 of pork at
// 28.00 a kilo: the cashier chooses; either earns points as its points question answered.
void TestSaleController::choosesBetweenALabelAndAProduct()
{
    SaleController c;
    const SaleController::ScanOutcome out = c.scan(QStringLiteral("2010003012805"));
    QCOMPARE(out.kind, SaleController::ScanOutcome::ChooseWeighed);
    QCOMPARE(out.products.size(), 1);
    const ProductRecords::Found box = ProductRecords::found(out.products.first().toObject());
    QCOMPARE(box.product.line.productName, QStringLiteral("五花肉礼盒(预包装)"));
    QVERIFY(!box.product.scale);
    QCOMPARE(out.weighed.size(), 1);
    // The chooser lists the rows and hands the chosen one back, with what the scan
    // completed on it: the points answer and the label's weight.
    const ProductRecords::Found pork = ProductRecords::found(out.weighed.first().toObject());
    QCOMPARE(pork.product.line.productName, QStringLiteral("五花肉"));
    QVERIFY(pork.product.scale);
    QVERIFY(pork.product.line.canPoint);
    QVERIFY(pork.row.contains(QStringLiteral("CanPoint")));
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductCanPointMain")).size(), 2);

    // The weighed one chosen: 12.80 / 28.00 = 0.457 kg, charged the label's 12.80.
    QVERIFY(c.addFound(ProductRecords::scanned(ProductRecords::found(pork.row))).applied);
    QCOMPARE(c.order().bill().line(0).quantity.text(3), QStringLiteral("0.457"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("12.80"));
}

void TestSaleController::failedLookupAddsNothing()
{
    SaleController c;
    fx->office().setReply(QStringLiteral("Product/QueryProductByBarCode"),
                          backoffice::fail(QStringLiteral("商品服务维护中")));
    const SaleController::ScanOutcome out = c.scan(QStringLiteral("6901939621288"));
    QCOMPARE(out.kind, SaleController::ScanOutcome::Failed);
    QCOMPARE(out.message, QStringLiteral("商品服务维护中"));
    // An answered refusal does not end the scan as a silence would: the label's question
    // is asked too (under this rule the code is no label: the same code again). Nothing
    // found, no points question.
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductByBarCode")).size(), 2);
    QVERIFY(fx->office().requests(QStringLiteral("Product/QueryProductCanPointMain")).isEmpty());
    QCOMPARE(c.order().bill().rows(), 0);

    // A product whose price is no number is refused, with the product named.
    fx->office().clearOverride(QStringLiteral("Product/QueryProductByBarCode"));
    QJsonObject row = c.scan(QStringLiteral("6901939621288")).product.row;
    row.insert(QStringLiteral("ProductSalePrice"), QStringLiteral("三元"));
    const SalePricing::Outcome refused = c.addFound(ProductRecords::found(row));
    QVERIFY(!refused.applied);
    QCOMPARE(refused.notices.size(), 1);
    QCOMPARE(refused.notices.first().severity, 3);
    QCOMPARE(refused.notices.first().text,
             QStringLiteral("商品“百事可乐330ml”的售价有误，无法销售，请在后台检查该商品的售价"));
    QCOMPARE(c.order().bill().rows(), 0);
}

void TestSaleController::ringsANoCodeAmount()
{
    SaleController c;
    // The line as it will be added: the shop's no-code product, earning points.
    const SalePricing::LineRecord line = c.noCodeLine(Money::fromText(QStringLiteral("5.5")), true);
    QCOMPARE(line.productName, QStringLiteral("无码收银"));
    QCOMPARE(line.productId, QStringLiteral("P0000"));
    QVERIFY(line.canPoint);
    QCOMPARE(c.order().bill().rows(), 0);

    QVERIFY(c.addNoCodeAmount(Money::fromText(QStringLiteral("5.5")), true).applied);
    QVERIFY(c.addNoCodeAmount(Money::fromText(QStringLiteral("12.30")), true).applied);
    // 5.50 + 12.30 = 17.80 on two lines.
    QCOMPARE(c.order().bill().rows(), 2);
    QCOMPARE(c.order().bill().line(1).price.text(2), QStringLiteral("12.30"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("17.80"));
}

// ---- the member

void TestSaleController::bindsAndClearsAMember()
{
    SaleController c;
    scan(c, QStringLiteral("6901939621288")); // 3.00, discountable
    scan(c, QStringLiteral("6920273129014")); // 45.00, never discounted
    QCOMPARE(c.order().due().text(2), QStringLiteral("48.00"));

    const SaleController::MemberLookup found = c.findMember(QStringLiteral("8001"));
    QCOMPARE(found.kind, SaleController::MemberLookup::One);
    const SalePricing::Outcome bound =
        c.bindMember(ClientRecord::binding(found.records.first().toObject()));
    QVERIFY(bound.applied);
    QCOMPARE(c.order().clientId, QStringLiteral("C0001"));
    QCOMPARE(c.order().member.name, QStringLiteral("张伟"));
    QCOMPARE(c.order().member.balance.text(), QStringLiteral("500.00"));
    QCOMPARE(c.order().member.totalPoints, 1280.0);
    // The member's 95 % on the cola alone: 2.85 + 45.00 = 47.85.
    QCOMPARE(c.order().bill().line(0).amount.text(), QStringLiteral("2.85"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("47.85"));
    // The next scan asks for the member's prices.
    c.scan(QStringLiteral("6901939621288"));
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Product/QueryProductByBarCode"))
                 .json.value(QStringLiteral("ClientId"))
                 .toString(),
             QStringLiteral("C0001"));

    // The member card edited the member: a rate of 90 % prices the cola again at 2.70,
    // 2.70 + 45.00 = 47.70; an edit naming no rate leaves the rate alone.
    ClientRecord::Edited edit;
    edit.name = QStringLiteral("张伟伟");
    edit.code = QStringLiteral("8001");
    edit.rate = Rate::fromPercent(90);
    const std::optional<SalePricing::Outcome> repriced = c.memberEdited(edit);
    QVERIFY(repriced && repriced->applied);
    QCOMPARE(c.order().member.name, QStringLiteral("张伟伟"));
    QCOMPARE(c.order().bill().line(0).amount.text(), QStringLiteral("2.70"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("47.70"));
    edit.name = QStringLiteral("张伟");
    edit.rate.reset();
    QVERIFY(!c.memberEdited(edit));
    QCOMPARE(c.order().member.name, QStringLiteral("张伟"));
    QCOMPARE(c.order().clientDiscountRate, Rate::fromPercent(90));
    QCOMPARE(c.order().due().text(2), QStringLiteral("47.70"));

    const SalePricing::Outcome cleared = c.clearMember();
    QVERIFY(cleared.applied);
    QVERIFY(c.order().clientId.isEmpty());
    QVERIFY(!c.order().member.isBound());
    QCOMPARE(c.order().clientDiscountRate, Rate::full());
    QCOMPARE(c.order().due().text(2), QStringLiteral("48.00"));
    // Without lines the bill is not priced again unless asked.
    SaleController empty;
    QVERIFY(!empty.clearMember(false).applied);
}

void TestSaleController::findsMembers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("message");

    using Found = SaleController::MemberLookup;
    QTest::newRow("one") << "8003" << int(Found::One) << 1 << "";
    QTest::newRow("stopped") << "8004" << int(Found::Stopped) << 1 << "会员8004已停用";
    QTest::newRow("several by name") << "张" << int(Found::Several) << 2 << "";
    QTest::newRow("none") << "9999" << int(Found::NotFound) << 0 << "";
}

void TestSaleController::findsMembers()
{
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(int, records);
    QFETCH(QString, message);
    SaleController c;
    const SaleController::MemberLookup found = c.findMember(key);
    QCOMPARE(int(found.kind), kind);
    QCOMPARE(found.records.size(), records);
    QCOMPARE(found.message, message);
    // Finding binds nobody.
    QVERIFY(c.order().clientId.isEmpty());

    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          backoffice::fail(QStringLiteral("账套已锁定")));
    const SaleController::MemberLookup failed = c.findMember(key);
    QCOMPARE(failed.kind, SaleController::MemberLookup::Failed);
    QCOMPARE(failed.message, QStringLiteral("账套已锁定"));
}

void TestSaleController::handsTheCheckoutTheOrdersFigures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("dueFiveOff"); // with 5.00 off the bill
    QTest::addColumn<qint64>("balanceFen");
    QTest::addColumn<bool>("owes");

    QTest::newRow("guest") << QString() << QString() << QStringLiteral("来宾")
                           << QStringLiteral("48.00") << QStringLiteral("43.00") << qint64(0)
                           << false;
    // 95 % on the cola: 2.85 + 45.00; 500.00 to spend.
    QTest::newRow("balance") << QStringLiteral("8001") << QStringLiteral("C0001")
                             << QStringLiteral("张伟") << QStringLiteral("47.85")
                             << QStringLiteral("42.85") << qint64(50000) << false;
    // 88 % on the cola: 2.64 + 45.00; 50.00 owed, handed without its sign.
    QTest::newRow("arrears") << QStringLiteral("8003") << QStringLiteral("C0003")
                             << QStringLiteral("王芳") << QStringLiteral("47.64")
                             << QStringLiteral("42.64") << qint64(5000) << true;
}

// What the checkout opens with and refills itself from is the order's: the amount due, the
// member and the member's balance, the met activities as the check found them.
void TestSaleController::handsTheCheckoutTheOrdersFigures()
{
    QFETCH(QString, code);
    QFETCH(QString, clientId);
    QFETCH(QString, name);
    QFETCH(QString, due);
    QFETCH(QString, dueFiveOff);
    QFETCH(qint64, balanceFen);
    QFETCH(bool, owes);

    SaleController c;
    ringTheMembersBill(c, code);
    QCOMPARE(c.amountDue().text(2), due);
    QCOMPARE(c.memberBalance(), Money::fromFen(balanceFen));
    QCOMPARE(c.memberOwes(), owes);

    const CheckoutHandoff::SaleScreenState state = c.handoffState();
    QCOMPARE(state.bill, &c.order().bill());
    QCOMPARE(state.bill->rows(), 2);
    QCOMPARE(state.total.text(), due); // the lines' amounts, no reduction on them
    QCOMPARE(state.clientId, clientId);
    QCOMPARE(state.clientCode, code);
    QCOMPARE(state.clientName, name);

    const CheckoutInput input = c.checkoutInput(state, QStringLiteral("HD0101,"));
    QCOMPARE(input.amountDue.text(2), due);
    QCOMPARE(input.memberId, clientId);
    QCOMPARE(input.memberName, name);
    QCOMPARE(input.memberBalance, Money::fromFen(balanceFen));
    QCOMPARE(input.memberOwes, owes);
    QCOMPARE(input.activityIds, QStringLiteral("HD0101,"));

    // 5.00 off the bill after the check: the checkout opens at what is due now.
    c.setBillDiscountType(1);
    c.setBillDiscount(BillDiscount::read(1, QStringLiteral("5")));
    const CheckoutInput later = c.checkoutInput(state, QString());
    QCOMPARE(later.amountDue.text(2), dueFiveOff);
    QCOMPARE(c.checkoutFigures().amountDue, later.amountDue);
    QCOMPARE(c.checkoutFigures().memberBalance, Money::fromFen(balanceFen));
    QCOMPARE(c.checkoutFigures().memberOwes, owes);
}

void TestSaleController::checksTheBillBeforeTheCheckout_data()
{
    QTest::addColumn<QString>("change"); // what becomes of the rung bill before the check
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("negativeStock"); // the order's afterwards; it starts at 1

    QTest::newRow("rung") << QString() << true << QString() << 1;
    QTest::newRow("empty") << QStringLiteral("empty") << false << QStringLiteral("请选择商品") << 1;
    QTest::newRow("no count") << QStringLiteral("no count") << false
                              << QStringLiteral("数量不能为空") << 1;
    // 81 cans of the 80 in stock: the shop sells no stock it has not got, and the order
    // knows it from now on.
    QTest::newRow("short") << QStringLiteral("short") << false
                           << QStringLiteral("商品【百事可乐330ml】库存不足无法继续销售") << 0;
}

void TestSaleController::checksTheBillBeforeTheCheckout()
{
    QFETCH(QString, change);
    QFETCH(bool, passed);
    QFETCH(QString, message);
    QFETCH(int, negativeStock);

    SaleController c;
    if (change != QLatin1String("empty"))
        ringTheMembersBill(c, QString());
    if (change == QLatin1String("no count"))
        ControllerProbe::order(c).bill().clear(0, BillField::Quantity);
    if (change == QLatin1String("short"))
        ControllerProbe::order(c).bill().set(0, BillField::Quantity, QStringLiteral("81"));
    ControllerProbe::order(c).isAllowNegativeInventory = 1;

    const CheckoutHandoff::Outcome out = c.checkForCheckout(c.handoffState());
    QCOMPARE(out.passed, passed);
    QCOMPARE(out.message, message);
    QCOMPARE(c.order().isAllowNegativeInventory, negativeStock);
}

void TestSaleController::findsTheFirstFaultyLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text"); // written into the field; empty clears it
    QTest::addColumn<QString>("fault");

    QTest::newRow("none") << -1 << 0 << QString() << QString();
    QTest::newRow("no count") << 1 << int(BillField::Quantity) << QString()
                              << QStringLiteral("数量不能为空");
    QTest::newRow("no rate") << 0 << int(BillField::DiscountRate) << QString()
                             << QStringLiteral("折扣不能为空");
    QTest::newRow("no price") << 1 << int(BillField::AfterDiscountPrice) << QString()
                              << QStringLiteral("折后单价不能为空");
    QTest::newRow("zero count") << 0 << int(BillField::Quantity) << QStringLiteral("0")
                                << QStringLiteral("数量必须大于0小于10亿");
}

// The line checks a bill passes before it is held: the first line that fails is told.
void TestSaleController::findsTheFirstFaultyLine()
{
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, fault);

    SaleController c;
    QVERIFY(!c.lineFault()); // no lines, no fault
    ringTheBill(c);
    if (row >= 0) {
        if (text.isEmpty())
            ControllerProbe::order(c).bill().clear(row, field);
        else
            ControllerProbe::order(c).bill().set(row, field, text);
    }
    const std::optional<SalePricing::Notice> found = c.lineFault();
    QCOMPARE(found.has_value(), !fault.isEmpty());
    if (!found)
        return;
    QCOMPARE(found->text, fault);
    QCOMPARE(found->severity, 2);
    // A faulty line before it is the one told.
    if (row == 1) {
        ControllerProbe::order(c).bill().clear(0, BillField::DiscountRate);
        QCOMPARE(c.lineFault()->text, QStringLiteral("折扣不能为空"));
    }
}

void TestSaleController::readsThePointRuleAfresh()
{
    SaleController c;
    AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("10"));
    ControllerProbe::order(c).pointRule = 10;
    QVERIFY(!c.refreshPointRule());
    // A sync changed the rule while the bill was open.
    AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("5"));
    QVERIFY(c.refreshPointRule());
    QCOMPARE(c.order().pointRule, 5.0);
    QVERIFY(!c.refreshPointRule());
}

void TestSaleController::topUpSetsTheBalance_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("told");         // the form told a balance
    QTest::addColumn<qint64>("toldFen");    // with its sign: below 0 a debt
    QTest::addColumn<qint64>("balanceFen"); // the balance afterwards, as handed on
    QTest::addColumn<bool>("owes");

    // 500.00 and a top-up of 100.00 with 20.00 given: 620.00.
    QTest::newRow("topped up") << QStringLiteral("8001") << true << qint64(62000) << qint64(62000)
                               << false;
    // 50.00 owed, 80.00 paid in: 30.00 to spend.
    QTest::newRow("arrears paid") << QStringLiteral("8003") << true << qint64(3000) << qint64(3000)
                                  << false;
    // 50.00 owed, 30.00 paid in: 20.00 still owed.
    QTest::newRow("arrears left") << QStringLiteral("8003") << true << qint64(-2000) << qint64(2000)
                                  << true;
    // Closed without a top-up: the balance stays as it was.
    QTest::newRow("closed") << QStringLiteral("8001") << false << qint64(0) << qint64(50000)
                            << false;
}

void TestSaleController::topUpSetsTheBalance()
{
    QFETCH(QString, code);
    QFETCH(bool, told);
    QFETCH(qint64, toldFen);
    QFETCH(qint64, balanceFen);
    QFETCH(bool, owes);

    SaleController c;
    ringTheMembersBill(c, code);
    const ClientPayRules::TopUpMember member = c.topUpMember();
    QCOMPARE(member.clientCode, code);
    QCOMPARE(member.clientId, c.order().clientId);
    QCOMPARE(member.clientName, c.order().member.name);
    QCOMPARE(member.balance, c.order().member.balance);

    ClientPayRules::TopUpOutcome result;
    result.kind = told ? ClientPayRules::TopUpOutcome::Kind::Saved
                       : ClientPayRules::TopUpOutcome::Kind::Closed;
    result.clientId = member.clientId;
    if (told)
        result.balance = Money::fromFen(toldFen);
    QCOMPARE(c.toppedUp(result), told);
    QCOMPARE(c.memberBalance(), Money::fromFen(balanceFen));
    QCOMPARE(c.memberOwes(), owes);
    // The bill is the member's still.
    QCOMPARE(c.order().member.code, code);
    QCOMPARE(c.order().bill().rows(), 2);
}

// The drawer alone, then the last sale's receipt again, on one print thread: without a
// printer each run says so and nothing more.
void TestSaleController::printsAgainAndOpensTheDrawer()
{
    const bool present = Print::printerPresent();
    const auto restore = qScopeGuard([present] { Print::setPrinterPresent(present); });
    Print::setPrinterPresent(false);
    SaleController c;
    QSignalSpy none(&c, &SaleController::noPrinter);
    c.openCashDrawer();
    QVERIFY(none.wait());
    const QJsonObject job{{QStringLiteral("BillType"), 1},
                          {QStringLiteral("SaleNo"), QStringLiteral("XS0001")}};
    c.printAgain(job);
    QTRY_COMPARE(none.count(), 2);

    const QList<Print *> threads = c.findChildren<Print *>();
    QCOMPARE(threads.size(), 1);
    QTRY_VERIFY(threads.first()->isFinished());
    const QList<Print::Run> runs = threads.first()->runs();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs.at(0).mode, 2);
    QVERIFY(runs.at(0).jobs.isEmpty());
    QCOMPARE(runs.at(1).mode, 1);
    QCOMPARE(runs.at(1).jobs, QJsonArray{job});

    c.releasePrinter();
    QVERIFY(c.findChildren<Print *>().isEmpty());
}

// The crisps (stock 60) and the washing-up liquid (stock 30) on the bill; a return stored
// meanwhile brings back 2 and 1 bags and a litre and a half of the liquid, and goods that
// are not on the bill.
void TestSaleController::returnedGoodsAreInStockAgain()
{
    SaleController c;
    c.restock({{QStringLiteral("P0004"), Quantity::units(1)}}); // no lines: nothing to do
    QCOMPARE(c.order().bill().rows(), 0);
    ringTheBill(c);
    const Bill &bill = c.order().bill();
    QCOMPARE(bill.text(0, BillField::CurStoreCount), QStringLiteral("60"));
    QCOMPARE(bill.text(1, BillField::CurStoreCount), QStringLiteral("30"));

    c.restock({{QStringLiteral("P0004"), Quantity::units(2)},
               {QStringLiteral("P0009"), Quantity::fromMilli(1500)},
               {QStringLiteral("P0099"), Quantity::units(5)},
               {QStringLiteral("P0004"), Quantity::units(1)}});
    // 60 + 2 + 1 and 30 + 1.5.
    QCOMPARE(bill.text(0, BillField::CurStoreCount), QStringLiteral("63"));
    QCOMPARE(bill.text(1, BillField::CurStoreCount), QStringLiteral("31.5"));
    // The sale itself is as it was: 2 x 6.00 + 12.80.
    QCOMPARE(linesOf(c), (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    QVERIFY(fx->office().requests(kAddSale).isEmpty());
}

void TestSaleController::aBoxIsSoldWhole_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("due");
    QTest::newRow("1.5 boxes") << "1.5" << true << "45.00";
    QTest::newRow("2.001 boxes") << "2.001" << true << "45.00";
    // 2 x 45.00.
    QTest::newRow("2 boxes") << "2" << false << "90.00";
}

// A box of water (24 bottles, 45.00) on the bill: the editor's answer for its count goes
// through the controller, which refuses part of a box whoever sends it.
void TestSaleController::aBoxIsSoldWhole()
{
    QFETCH(QString, count);
    QFETCH(bool, refused);
    QFETCH(QString, due);
    SaleController c;
    scan(c, QStringLiteral("6921168509263"));
    QCOMPARE(c.order().due().text(2), QStringLiteral("45.00"));
    SalePricing::LineEdit edit;
    edit.row = 0;
    edit.count = Quantity::fromText(count);
    const SalePricing::Outcome out = c.editLine(edit);
    QCOMPARE(out.applied, !refused);
    QCOMPARE(out.notices.contains(
                 SalePricing::Notice{2, QStringLiteral("当为副单位时，数量必须为整数")}),
             refused);
    QCOMPARE(c.order().bill().text(0, BillField::Quantity),
             refused ? QStringLiteral("1.000") : QStringLiteral("2.000"));
    QCOMPARE(c.order().due().text(2), due);
}

void TestSaleController::startOfBusiness_data()
{
    QTest::addColumn<QJsonObject>("codes"); // the shop's configuration besides the defaults
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("keypad"); // -1: left as it was (1)
    QTest::newRow("every code set")
        << QJsonObject{{QStringLiteral("PriceDecimalDigits"), QStringLiteral("3")},
                       {QStringLiteral("IsAllowMemberFold"), QStringLiteral("1")},
                       {QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("1")},
                       {QStringLiteral("OpenKeyboard"), QStringLiteral("0")}}
        << 3 << 0;
    QTest::newRow("price decimals 0, keypad missing")
        << QJsonObject{{QStringLiteral("PriceDecimalDigits"), QStringLiteral("0")}} << 0 << -1;
    QTest::newRow("price decimals missing")
        << QJsonObject{{QStringLiteral("PriceDecimalDigits"), QJsonValue()}} << 2 << -1;
}

// A day's business starts on an order of nothing, with what the shop set.
void TestSaleController::startOfBusiness()
{
    QFETCH(QJsonObject, codes);
    QFETCH(int, digits);
    QFETCH(int, keypad);
    QJsonObject config = shopConfig(codes);
    if (codes.value(QStringLiteral("PriceDecimalDigits")).isNull())
        config.remove(QStringLiteral("PriceDecimalDigits"));
    logInWith(QStringLiteral("0"), config);
    TillPreferences::current().setKeypadSwitch(1);
    ShopSettings::current().setPriceDigits(5);

    SaleController c;
    SaleOrder &o = ControllerProbe::order(c);
    o.clientId = QStringLiteral("C0001");
    o.clientDiscountRate = Rate::fromText(QStringLiteral("90"));
    o.billDiscountType = 1;
    o.fullReduDisType = 2;
    o.fullReduFullAmt = Money::fromText(QStringLiteral("100"));
    o.fullReduDisAmt = Money::fromText(QStringLiteral("10"));
    o.fullReduIsDouble = 1;
    o.fullReduAmt = Money::fromText(QStringLiteral("10"));
    c.startOfBusiness();

    QCOMPARE(o.bill().rows(), 0);
    QVERIFY(o.clientId.isEmpty());
    QCOMPARE(o.clientDiscountRate, Rate::full());
    QCOMPARE(o.billDiscountType, 0);
    QCOMPARE(o.fullReduDisType, 0);
    QCOMPARE(o.fullReduFullAmt, Money());
    QCOMPARE(o.fullReduDisAmt, Money());
    QCOMPARE(o.fullReduIsDouble, 0);
    QCOMPARE(o.fullReduAmt, Money());
    // A point for every 10 yuan; folds and negative stock only where the shop allows them.
    QCOMPARE(o.pointRule, 10.0);
    const bool allowed = codes.contains(QStringLiteral("IsAllowMemberFold"));
    QCOMPARE(int(o.isAllowMemberFold), allowed ? 1 : 0);
    QCOMPARE(int(o.isAllowNegativeInventory), allowed ? 1 : 0);
    QCOMPARE(ShopSettings::current().priceDigits(), digits);
    QCOMPARE(TillPreferences::current().keypadSwitch(), keypad < 0 ? 1 : keypad);
    ShopSettings::current().setPriceDigits(2);
}

void TestSaleController::noCodeProductAtTheStart_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("found");
    using N = SaleController::NoCodeProduct;
    QTest::newRow("there") << true << true << int(N::Found);
    QTest::newRow("missing") << true << false << int(N::Missing);
    QTest::newRow("data not read") << false << false << int(N::DataUnreadable);
}

// The shop's no-code product: found, the order sells under its id; missing from data that
// were read, the account's data are given up and the till starts again.
void TestSaleController::noCodeProductAtTheStart()
{
    QFETCH(bool, loaded);
    QFETCH(bool, product);
    QFETCH(int, found);
    logInWith(QStringLiteral("0"));
    if (!product)
        AccountData::setFromSyncData({{QStringLiteral("SysConfig"), shopConfig()}});
    if (!loaded)
        AccountData::clear();
    SaleController c;
    QCOMPARE(int(c.findNoCodeProduct()), found);
    QCOMPARE(c.order().noCodeProductId, product ? QStringLiteral("NC-1") : QString());
    if (found != int(SaleController::NoCodeProduct::Missing))
        return;

    // Someone stays logged in, and the account's database is there.
    QVERIFY(SystemDatabase::ensureFile());
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into sys_local_user (contactid, login_name, isroot, "
                                     "is_last_login) values (?, 'demo@shop.local', 1, 1)"),
                      {Session::current().login().ContactId}));
    const QString account = LogicDataDBHelper::databasePath();
    QVERIFY(QDir().mkpath(QFileInfo(account).absolutePath()));
    QFile file(account);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList restarts;
    Restart::setHandler(
        [&restarts](const QStringList &) { restarts << QStringLiteral("restart"); });

    c.dropAccountDataAndRestart();
    QCOMPARE(restarts, QStringList{QStringLiteral("restart")});
    QVERIFY(
        db.query(QStringLiteral("select * from sys_local_user where is_last_login=1")).isEmpty());
    const auto tags = db.query(QStringLiteral("select value, remark from kzr_CacheTag where "
                                              "contactid = ? and name = 'ISCLEARLOCALDATA'"),
                               {Session::current().login().ContactId});
    QCOMPARE(tags.size(), 1);
    QCOMPARE(tags.first().value(QStringLiteral("value")), QStringLiteral("1"));
    QCOMPARE(tags.first().value(QStringLiteral("remark")), account);
    Restart::setHandler(nullptr);
}

QTEST_MAIN(TestSaleController)
#include "tst_salecontroller.moc"
