// The sale without its window: goods rung up through the sale controller against the back
// office, a bill discount, and the save with its save-once id: stored, refused, unsure
// and settled again. Every figure is worked out by hand from the demo shop's prices.

#include "salewindow.h"

#include "Sale/salecontroller.h"
#include "api/ProductApi.h"
#include "api/productrecords.h"
#include "api/salerecords.h"
#include "sale/billdiscount.h"

#include "HttpClient.h"
#include "JsonRead.h"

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
    const ServerReply held = c.hold(c.record());
    QVERIFY2(held.ok, qPrintable(held.message));
    QVERIFY(c.hasHeldBill());
    QVERIFY(!c.heldSaleId().isEmpty());
    QVERIFY(!c.heldBillKeptHere());

    // Another controller of the same user (a restarted till) knows of it.
    SaleController restarted;
    QVERIFY(restarted.restoreHeldBill());
    QCOMPARE(restarted.heldSaleId(), c.heldSaleId());

    // Given out: the two lines of 24.80 as they were held.
    const QJsonObject reply = c.fetchHeldBill();
    QVERIFY(Json::succeeded(reply));
    const QJsonArray lines = reply.value(QStringLiteral("Data"))
                                 .toObject()
                                 .value(QStringLiteral("SaleDetails"))
                                 .toArray();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).toObject().value(QStringLiteral("SaleCount")).toDouble(), 2.0);
    QCOMPARE(lines.at(1).toObject().value(QStringLiteral("SaleAmt")).toDouble(), 12.8);
    c.heldBillRetrieved();
    QVERIFY(!c.hasHeldBill());
    SaleController later;
    QVERIFY(!later.restoreHeldBill());
}

QTEST_MAIN(TestSaleController)
#include "tst_salecontroller.moc"
