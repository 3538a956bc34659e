// The cashier's road to the end of a shift, on the sale screen against the local back
// office: bills in cash, by bank card and from stored value, a member top-up and a
// return; Esc on the empty bill shows the shift's figures as the back office totals
// them; today's sales and back; the shift button; the hand-over, the slip and the
// restart.

#include "../Sale/salewindow.h"

#include "Checkout/savereplay.h"
#include "HttpClient.h"
#include "Print/print.h"
#include "PrinterSandbox.h"
#include "SaveJournal.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shift/todaysale.h"
#include "Shift/usershift.h"
#include "api/ShiftApi.h"
#include "os/Restart.h"

#include <QApplication>
#include <QTextCodec>
#include <QTimer>
#include <QUuid>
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

// A cash sale of `amount` left written down on the till by the employee logged in.
void leaveSave(double amount)
{
    QVERIFY(SaveJournal::keep(
        QStringLiteral("Sale/AddSale"),
        ServerRequest::make(
            {{QStringLiteral("TillBillId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
             {QStringLiteral("FAReceAmt"), amount},
             {QStringLiteral("CashAmt"), amount}})));
}

// A return refunding `amount` in cash, left the same way.
void leaveReturn(double amount)
{
    QVERIFY(SaveJournal::keep(
        QStringLiteral("Sale/AddSaleReturn"),
        ServerRequest::make(
            {{QStringLiteral("TillBillId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
             {QStringLiteral("FAReceAmt"), amount},
             {QStringLiteral("CashAmt"), amount}})));
}

// A cash top-up of `amount` for the member 张伟, left the same way.
void leaveTopUp(double amount)
{
    QVERIFY(SaveJournal::keep(
        QStringLiteral("ClientInfo/AddClientReceive"),
        ServerRequest::make(
            {{QStringLiteral("TillBillId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
             {QStringLiteral("ClientId"), QStringLiteral("C0001")},
             {QStringLiteral("AmtCurReceive"), amount},
             {QStringLiteral("TopUpType"), 1}})));
}

void employee(const QString &number, const QString &password)
{
    QString why;
    QVERIFY2(BackOfficeFixture::logIn(2, number, password, &why), qPrintable(why));
}

} // namespace

class TestShiftRoad : public QObject
{
    Q_OBJECT

private slots:
    void fromTheSaleScreenToTheLoginWindow();
    void waitingSavesAreNamedOnTheSummaryAndTheSlip_data();
    void waitingSavesAreNamedOnTheSummaryAndTheSlip();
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

void TestShiftRoad::waitingSavesAreNamedOnTheSummaryAndTheSlip_data()
{
    QTest::addColumn<QList<double>>("of0001"); // sales the manager 0001 王店长 left waiting
    QTest::addColumn<QList<double>>("of1001"); // and the employee 1001
    QTest::addColumn<QList<double>>("topUpsOf0001");  // 0001's member top-ups waiting
    QTest::addColumn<QList<double>>("returnsOf0001"); // 0001's returns waiting
    QTest::addColumn<QString>("line");                // the hand-over window's line; "": none
    QTest::addColumn<QStringList>("slip");            // the slip's lines for them
    const QList<double> none;
    QTest::newRow("none waits") << none << none << none << none << QString() << QStringList();
    QTest::newRow("0001's 12.80") << QList<double>{12.8} << none << none << none
                                  << "待保存单据：员工 0001 王店长 1 笔，合计 12.80"
                                  << QStringList{"待保存单据：", "员工 0001 王店长：1笔 12.80"};
    // 12.80 + 5.00 = 17.80 of 0001's, then 6.40 of 1001's.
    QTest::newRow("two employees'")
        << QList<double>{12.8, 5} << QList<double>{6.4} << none << none
        << "待保存单据：员工 0001 王店长 2 笔，合计 17.80；员工 1001 1 笔，合计 6.40"
        << QStringList{"待保存单据：", "员工 0001 王店长：2笔 17.80", "员工 1001：1笔 6.40"};
    // The drawer took 12.80 and paid 4.90 back: 7.90 more than the figures, not 17.70.
    QTest::newRow("a sale and a return")
        << QList<double>{12.8} << none << none << QList<double>{4.9}
        << "待保存单据：员工 0001 王店长 1 笔销售 12.80，1 笔退货 4.90，合计 7.90"
        << QStringList{"待保存单据：", "员工 0001 王店长：合计 7.90", "销售1笔 12.80",
                       "退货1笔 4.90"};
    // 12.80 + 4.90 - 4.90 = 12.80 of 0001's (not 22.60), then 6.40 of 1001's.
    QTest::newRow("a sale, a top-up and a return; 1001's sale")
        << QList<double>{12.8} << QList<double>{6.4} << QList<double>{4.9} << QList<double>{4.9}
        << "待保存单据：员工 0001 王店长 1 笔销售 12.80，1 笔充值 4.90，1 笔退货 4.90，"
           "合计 12.80；员工 1001 1 笔，合计 6.40"
        << QStringList{"待保存单据：",  "员工 0001 王店长：合计 12.80",
                       "销售1笔 12.80", "充值1笔 4.90",
                       "退货1笔 4.90",  "员工 1001：1笔 6.40"};
    // Returns alone: 4.90 + 3.10 = 8.00 paid out, the drawer holds 8.00 less.
    QTest::newRow("returns only") << none << none << none << QList<double>{4.9, 3.1}
                                  << "待保存单据：员工 0001 王店长 2 笔退货 8.00，合计 -8.00"
                                  << QStringList{"待保存单据：", "员工 0001 王店长：合计 -8.00",
                                                 "退货2笔 8.00"};
}

void TestShiftRoad::waitingSavesAreNamedOnTheSummaryAndTheSlip()
{
    // The cashier 0002 hands over while other employees' cash sales, top-ups and returns
    // wait on this till to be sent in their sessions: the back office's figures stay those
    // of 0002's empty shift, and the window, the closing alert and the printed slip say
    // whose saves wait, how many of each kind, and what they leave in the drawer beyond
    // the figures (sales and top-ups less returns).
    QFETCH(QList<double>, of0001);
    QFETCH(QList<double>, of1001);
    QFETCH(QList<double>, topUpsOf0001);
    QFETCH(QList<double>, returnsOf0001);
    QFETCH(QString, line);
    QFETCH(QStringList, slip);
    BackOfficeFixture fx;
    ScriptedPrompter prompter;
    PrinterSandbox printers;
    HttpClient::setForcedConnection(1);
    logIn();
    AccountData::setConfig(QStringLiteral("IsMemberStore"), QStringLiteral("1"));
    employee(QStringLiteral("0001"), QStringLiteral("123456"));
    for (double amount : of0001)
        leaveSave(amount);
    for (double amount : topUpsOf0001)
        leaveTopUp(amount);
    for (double amount : returnsOf0001)
        leaveReturn(amount);
    employee(QStringLiteral("1001"), QStringLiteral("907180"));
    for (double amount : of1001)
        leaveSave(amount);
    employee(QStringLiteral("0002"), QStringLiteral("123456"));
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{QStringLiteral("Sale"), QStringLiteral("QuerySale")};
    QStringList restarts;
    Restart::setHandler([&](const QStringList &args) { restarts << args.join(' '); });
    QList<QJsonObject> jobs;
    Print::startHook = [&](int mode, const QJsonArray &printed) {
        if (mode == 1 && printed.at(0).toObject().value(QStringLiteral("BillType")).toInt() == 5)
            jobs.append(printed.at(0).toObject());
    };

    Sale sale;
    sale.show();
    sale.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sale));
    QTRY_VERIFY(sale.saveReplay->started());
    QCOMPARE(fx->requests(QStringLiteral("Sale/AddSale")).size(), 0);
    QTRY_VERIFY(!child<ClockTimer>(&sale, "showKeyFormTimer")->isActive());

    QTest::mouseClick(child<QPushButton>(&sale, "userShift"), Qt::LeftButton);
    QPointer<UserShift> shift = sale.findChild<UserShift *>();
    QVERIFY(shift);
    QCOMPARE(textOf(shift, "lbl_totalamt"), QStringLiteral("￥0.00"));
    QCOMPARE(textOf(shift, "totalCount"), QStringLiteral("0笔"));
    auto *waiting = child<QLabel>(shift, "waitingSaves");
    QCOMPARE(waiting->isVisible(), !line.isEmpty());
    if (!line.isEmpty())
        QCOMPARE(waiting->text(), line);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fx->requests(QStringLiteral("Sale/UserShift")).size(), 1);
    QCOMPARE(fx->requests(QStringLiteral("Sale/UserShift"))
                 .first()
                 .json.value(QStringLiteral("TotalCashAmt"))
                 .toDouble(),
             0.0);
    QCOMPARE(prompter.texts(Prompter::Alert),
             QStringList{line.isEmpty() ? QStringLiteral("交班成功")
                                        : QStringLiteral("交班成功\n") + line});
    QTRY_VERIFY(!shift->slipPrinter());
    QTRY_COMPARE(restarts, QStringList{QString()});
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("TotalCash")).toString(), QStringLiteral("0.00"));

    // The slip as the printer took it: the lines after 总现金 name the waiting saves.
    const QString printed = QTextCodec::codecForName("GBK")->toUnicode(printers.usbBytes());
    QStringList lines;
    for (const QString &l : printed.split(QLatin1Char('\n')))
        lines.append(l.trimmed());
    const int total = lines.indexOf(QStringLiteral("总现金：0.00"));
    QVERIFY2(total >= 0, qPrintable(printed));
    QCOMPARE(lines.mid(total + 1, slip.size()), slip);
    QCOMPARE(printed.contains(QStringLiteral("待保存单据")), !slip.isEmpty());

    Restart::setHandler(nullptr);
    Print::startHook = nullptr;
}

QTEST_MAIN(TestShiftRoad)
#include "tst_shiftroad.moc"
