// The return's save without its window: a free return of the demo shop's goods posted
// through the return controller under its save-once id, stored, unsure and settled again,
// refused. The figures are the catalog's: a washing-up liquid at 12.80.

#include "BackOfficeFixture.h"
#include "ScriptedPrompter.h"

#include "SaleReturn/returncontroller.h"

#include "HttpClient.h"
#include "Session.h"

#include <QJsonArray>
#include <QtTest>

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

} // namespace

class TestReturnController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storesAReturnOnce();
    void unsureReturnGoesAgainUnderItsId();
    void otherGoodsAfterARefusalAreAnotherReturn();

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
    HttpClient::setTimeoutMs(15000);
    prompter.reset();
    fx.reset();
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
    QVERIFY(!out.saved.value(QStringLiteral("ReturnNo")).toString().isEmpty());
    QCOMPARE(sent().size(), 1);
    QCOMPARE(sent().first().value(QStringLiteral("FAReceAmt")).toDouble(), 12.8);
    QCOMPARE(sent().first().value(QStringLiteral("TillBillId")).toString(),
             out.record.value(QStringLiteral("TillBillId")).toString());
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

QTEST_MAIN(TestReturnController)
#include "tst_returncontroller.moc"
