// The cashier's road to the end of a shift, on the sale screen against the local back
// office: bills in cash, by bank card and from stored value, a member top-up and a
// return; Esc on the empty bill shows the shift's figures as the back office totals
// them; today's sales and back; the shift button; the hand-over, the slip and the
// restart.

#include "../Sale/salewindow.h"

#include "HttpClient.h"
#include "Print/print.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shift/todaysale.h"
#include "Shift/usershift.h"
#include "api/ShiftApi.h"
#include "os/Restart.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace salewindow;

namespace {

QJsonObject bill(const QString &tender, double amount, const QString &clientId = QString())
{
    QJsonObject own{
        {QStringLiteral("ProductList"),
         QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0004")},
                                {QStringLiteral("ProductName"), QStringLiteral("乐事薯片原味70g")},
                                {QStringLiteral("SaleCount"), 1},
                                {QStringLiteral("ReturnCount"), 1},
                                {QStringLiteral("SalePrice"), amount},
                                {QStringLiteral("SaleAmt"), amount}}}},
        {QStringLiteral("FAReceAmt"), amount},
        {QStringLiteral("ReceAmt"), amount},
        {QStringLiteral("ClientId"), clientId},
        {QStringLiteral("CreateUserId"), Session::current().login().UserId},
        {tender, amount}};
    return ServerRequest::make(own);
}

bool posted(const QString &action, const QJsonObject &request, QString *saleId = nullptr)
{
    const ServerReply r = HttpClient::post(action, request);
    if (!r.ok)
        qWarning().noquote() << action << r.message;
    if (saleId)
        *saleId = r.dataObject().value(QStringLiteral("SaleId")).toString();
    return r.ok;
}

} // namespace

class TestShiftRoad : public QObject
{
    Q_OBJECT

private slots:
    void fromTheSaleScreenToTheLoginWindow();
};

void TestShiftRoad::fromTheSaleScreenToTheLoginWindow()
{
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    HttpClient::setForcedConnection(1);
    logIn();
    AccountData::setConfig(QStringLiteral("IsMemberStore"), QStringLiteral("1"));
    Session::current().login().UserLoginName = QStringLiteral("13800000000:0001");
    QStringList restarts;
    Restart::setHandler([&](const QStringList &args) { restarts << args.join(' '); });
    QList<QJsonArray> slips;
    Print::startHook = [&](int mode, const QJsonArray &jobs) {
        if (mode == 1 && jobs.at(0).toObject().value(QStringLiteral("BillType")).toInt() == 5)
            slips.append(jobs);
    };

    Sale sale;
    sale.show();
    sale.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sale));
    // The shift begins with the sale screen.
    QTRY_COMPARE(fx->requests(QStringLiteral("Sale/StartUserShiftInfo")).size(), 1);
    // The opening's own focus step is over before the cashier starts.
    QTRY_VERIFY(!child<ClockTimer>(&sale, "showKeyFormTimer")->isActive());

    // The shift's bills, as the till posts them.
    QString cashSale;
    QVERIFY(posted(QStringLiteral("Sale/AddSale"), bill(QStringLiteral("CashAmt"), 30), &cashSale));
    QVERIFY(posted(QStringLiteral("Sale/AddSale"), bill(QStringLiteral("BankAmt"), 20)));
    QVERIFY(posted(QStringLiteral("Sale/AddSale"),
                   bill(QStringLiteral("PreAmt"), 15, QStringLiteral("C0001"))));
    QVERIFY(posted(QStringLiteral("ClientInfo/AddClientReceive"),
                   ServerRequest::make(
                       {{QStringLiteral("ClientId"), QStringLiteral("C0001")},
                        {QStringLiteral("AmtCurReceive"), 100},
                        {QStringLiteral("FavAmt"), 10},
                        {QStringLiteral("TopUpType"), 1},
                        {QStringLiteral("CreateUserId"), Session::current().login().UserId}})));
    QJsonObject ret = bill(QStringLiteral("CashAmt"), 5);
    ret.insert(QStringLiteral("SaleId"), cashSale);
    QVERIFY(posted(QStringLiteral("Sale/AddSaleReturn"), ret));

    // Esc on the empty bill.
    auto *scan = child<QLineEdit>(&sale, "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Escape);
    QPointer<UserShift> shift = sale.findChild<UserShift *>();
    QVERIFY(shift);
    QVERIFY(shift->isVisible());
    QCOMPARE(shift->geometry(), sale.rect());
    QCOMPARE(textOf(shift, "lbl_totalamt"), QStringLiteral("￥125.00")); // 30 - 5 + 100
    QCOMPARE(textOf(shift, "lbl_saleamt"), QStringLiteral("￥65.00"));
    QCOMPARE(textOf(shift, "totalCount"), QStringLiteral("3笔"));
    QCOMPARE(textOf(shift, "cashAmt"), QStringLiteral("￥25.00"));
    QCOMPARE(textOf(shift, "bankAmt"), QStringLiteral("￥20.00"));
    QCOMPARE(textOf(shift, "valuecardamt"), QStringLiteral("￥15.00"));
    QCOMPARE(textOf(shift, "totalSaleAmt"), QStringLiteral("￥60.00"));
    QCOMPARE(textOf(shift, "return_count"), QStringLiteral("退货笔数：1笔"));
    QCOMPARE(textOf(shift, "return_money"), QStringLiteral("退货金额：￥5.00"));
    QCOMPARE(textOf(shift, "card_cash"), QStringLiteral("￥100.00"));
    QCOMPARE(textOf(shift, "cashVIP_proportion"), QStringLiteral("100%"));
    QCOMPARE(textOf(shift, "lbl_membertopupamt"), QStringLiteral("￥100.00"));
    QCOMPARE(textOf(shift, "lbl_membergivingamt"), QStringLiteral("会员储值赠送：￥10.00"));

    // F8: today's sales over the hand-over; Esc closes it, a second Esc goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QPointer<TodaySale> today = shift->findChild<TodaySale *>();
    QVERIFY(today);
    QCOMPARE(textOf(today, "alltotalamt"), QStringLiteral("￥125.00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!today);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!shift);
    QCOMPARE(QApplication::focusWidget(), scan);

    // The shift button opens it again; Enter hands the shift over.
    QTest::mouseClick(child<QPushButton>(&sale, "userShift"), Qt::LeftButton);
    shift = sale.findChild<UserShift *>();
    QVERIFY(shift);
    QVERIFY(child<ClockTimer>(&sale, "updateDateTimer")->isActive());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const auto handOver = fx->requests(QStringLiteral("Sale/UserShift"));
    QCOMPARE(handOver.size(), 1);
    QCOMPARE(handOver.first().json.value(QStringLiteral("TotalCashAmt")).toDouble(), 125.0);
    QCOMPARE(handOver.first().json.value(QStringLiteral("RechargeAmt")).toDouble(), 100.0);
    QVERIFY(prompter.saw(QStringLiteral("交班成功")));
    QVERIFY(!child<ClockTimer>(&sale, "updateDateTimer")->isActive());
    QCOMPARE(slips.size(), 1);
    QCOMPARE(slips.first().at(0).toObject().value(QStringLiteral("TotalCash")).toString(),
             QStringLiteral("125.00"));
    QTRY_COMPARE(restarts, QStringList{QString()});
    QTRY_VERIFY(!shift->slipPrinter());

    // The back office has closed the shift: the next one starts empty.
    const ServerReply next = ShiftApi::totals(QStringLiteral("2"));
    QCOMPARE(next.dataObject().value(QStringLiteral("SaleCount")).toInt(), 0);

    Restart::setHandler(nullptr);
    Print::startHook = nullptr;
}

QTEST_MAIN(TestShiftRoad)
#include "tst_shiftroad.moc"
