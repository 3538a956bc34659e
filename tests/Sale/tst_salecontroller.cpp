// The sale without its window: goods rung up through the sale controller against the back
// office, a bill discount, and the save with its save-once id: stored, refused, unsure
// and settled again; the held bill held, taken back and swapped, a failure at each step
// of a swap included. Every figure is worked out by hand from the demo shop's prices.

#include "salewindow.h"

#include "Lines/elescale_rules.h"
#include "Sale/salecontroller.h"
#include "api/ProductApi.h"
#include "api/productrecords.h"
#include "api/salerecords.h"
#include "sale/billdiscount.h"

#include "HttpClient.h"
#include "JsonRead.h"
#include "sale/saleorder.h"

#include <QSignalSpy>
#include <QtTest>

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
    void clearedBillIsAnotherSale();
    void holdsAndGivesBackTheBill();
    void swapsTheHeldBillForTheBillOnScreen_data();
    void swapsTheHeldBillForTheBillOnScreen();
    void heldLabelLineKeepsItsAmount();

private:
    // The product the back office finds under `barcode`, added to the controller's bill.
    void scan(SaleController &c, const QString &barcode)
    {
        const ProductApi::Products found =
            ProductApi::byBarcode(QJsonObject{{QStringLiteral("BarCode"), barcode},
                                              {QStringLiteral("SearchKey"), barcode},
                                              {QStringLiteral("Type"), QStringLiteral("1")},
                                              {QStringLiteral("PageSize"), 30},
                                              {QStringLiteral("NowPage"), 1}});
        QVERIFY2(found.ok && found.products.size() == 1, qPrintable(found.message));
        const SalePricing::Outcome out =
            c.addProduct(ProductRecords::product(found.products.first().toObject()));
        QVERIFY(out.applied);
    }
    // Two bags of crisps at 7.50 on their promotion of 80 % (6.00 each) and a washing-up
    // liquid at 12.80: 24.80.
    void ringTheBill(SaleController &c)
    {
        scan(c, QStringLiteral("6970902010336"));
        scan(c, QStringLiteral("6970902010336"));
        scan(c, QStringLiteral("6901273020013"));
        QCOMPARE(c.order().saleRowCount, 2);
        QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    }
    // Three yoghurts at 5.50, no promotion: 16.50.
    void ringTheOtherBill(SaleController &c)
    {
        scan(c, QStringLiteral("6902018070409"));
        scan(c, QStringLiteral("6902018070409"));
        scan(c, QStringLiteral("6902018070409"));
        QCOMPARE(c.order().saleRowCount, 1);
        QCOMPARE(c.order().due().text(2), QStringLiteral("16.50"));
    }
    // What the screen does before a held bill comes back: its bill and member go.
    static void emptyTheBill(SaleController &c)
    {
        SalePricing::clearLines(c.order().bill(), c.order());
        c.order().clientId.clear();
        c.order().member = BoundMember();
        c.order().chosenCoupons.clear();
        SalePricing::calTotalAmt(c.order().bill(), c.pricingState());
    }
    // The lines of the bill, "product x count".
    static QStringList linesOf(const SaleController &c)
    {
        QStringList out;
        for (int row = 0; row < c.order().saleRowCount; ++row) {
            const BillLine &l = c.order().bill().line(row);
            out << l.productId + QLatin1Char('x') + QString::number(l.quantity.toDouble());
        }
        return out;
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
    c.order().billDiscountType = 1;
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

void TestSaleController::holdsAndGivesBackTheBill()
{
    SaleController c;
    QVERIFY(!c.hasHeldBill());
    ringTheBill(c);
    c.order().chosenCoupons = {ChosenCoupon{}};
    c.order().chosenCoupons.first().couponId = QStringLiteral("CP0001");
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
    const HeldBill::Rebuilt rebuilt = c.heldBill().rebuild(back.bill, true);
    QVERIFY(!rebuilt.lookupUnanswered);
    QVERIFY(!rebuilt.memberBound);
    QVERIFY(rebuilt.pricing.notices.isEmpty());
    QCOMPARE(rebuilt.pricing.currentRow, 1);
    QCOMPARE(linesOf(c), (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    QVERIFY(c.order().bill().line(0).canPoint);
    QVERIFY(!rebuilt.discountByAmount);
    QCOMPARE(rebuilt.discountText, QStringLiteral("100.00"));

    // Back with its coupon; nothing is held any more, after a restart either.
    c.heldBill().cameBack(nullptr);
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
    QTest::newRow("fetch refused") << QStringLiteral("Sale/QuerySaleHangUpDetail")
                                   << int(HeldBill::Swap::FetchFailed) << false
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
        fx->office().setReply(failing,
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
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
        restarted.heldBill().rebuild(kept.bill, true);
        QCOMPARE(linesOf(restarted),
                 (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
        QCOMPARE(restarted.order().due().text(2), QStringLiteral("24.80"));
        restarted.heldBill().cameBack(nullptr);
        QVERIFY(!restarted.hasHeldBill());
        QVERIFY(!restarted.heldBill().keptHere());
        return;
    }

    // Swapped: A comes back at 24.80, and B is the held bill now.
    QVERIFY(c.isSwapping());
    QCOMPARE(swap.bill.lines.size(), 2);
    c.heldBill().rebuild(swap.bill, true);
    c.heldBill().cameBack(&swap.tickets);
    c.heldBill().setSwapping(false);
    QCOMPARE(linesOf(c), (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(c.order().due().text(2), QStringLiteral("24.80"));
    QVERIFY(c.hasHeldBill());
    QVERIFY(c.heldSaleId() != firstId);

    emptyTheBill(c);
    const HeldBill::Fetched other = c.retrieveHeldBill();
    QVERIFY(other.ok);
    c.heldBill().rebuild(other.bill, true);
    c.heldBill().cameBack(nullptr);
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
    QCOMPARE(c.order().saleRowCount, 1);
    QCOMPARE(c.order().bill().line(0).quantity.toDouble(), 1.245);
    QCOMPARE(c.order().due().text(2), QStringLiteral("15.93"));

    QVERIFY(c.hold(c.record()).held);
    emptyTheBill(c);
    QCOMPARE(c.order().due().text(2), QStringLiteral("0.00"));
    const HeldBill::Fetched back = c.retrieveHeldBill();
    QVERIFY(back.ok);
    QCOMPARE(back.bill.lines.first().line.scaleAmt.text(), QStringLiteral("15.93"));
    c.heldBill().rebuild(back.bill, true);
    QCOMPARE(c.order().bill().line(0).quantity.toDouble(), 1.245);
    QCOMPARE(c.order().due().text(2), QStringLiteral("15.93"));
    QCOMPARE(c.record().saleAmt.text(), QStringLiteral("15.93"));
}

QTEST_MAIN(TestSaleController)
#include "tst_salecontroller.moc"
