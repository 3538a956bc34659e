// The sales query walked from the sale screen: F5 opens it over this till's bills, six a
// page; the first bill's detail shows beside the list; paging, the tabs, Tab, the
// statistics panel, F12 reprint, F7 return and Esc back to the barcode input.

#include "../sale/salewindow.h"

#include "KeyBoard/nosaledataform.h"
#include "Print/print.h"
#include "Report/salelistitemcontrol.h"
#include "Report/salereportform.h"
#include "Report/salestatisticform.h"
#include "SaleReturn/addsalereturnbysale.h"

#include "os/Restart.h"

#include <QApplication>
#include <QJsonArray>
#include <QListWidget>
#include <QtTest>

using namespace salewindow;

namespace {

// Walks the sales query through the real windows against scripted office replies. The functions
// here build the reply bodies; a case hands them to fx->office() under the request's name,
// openReport() opens the sale window and presses F5, and the case then reads labels, form fields,
// print runs and the last request sent. A reply has to be set before the key or click that asks
// for it, and one set again under the same name replaces the old. Each case starts from a new
// set-up and login in init().
QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), QString()},
                       {QStringLiteral("Data"), data}};
}

QJsonObject bill(int i, int type = 1, const QString &state = QStringLiteral("0"))
{
    // One number gives the id, the bill number and the time; i % 10 keeps the seconds at two
    // digits, so bill 12 gets 10:00:02.
    return QJsonObject{
        {QStringLiteral("BillId"), QStringLiteral("B%1").arg(i)},
        {QStringLiteral("BillNo"), QStringLiteral("XS%1").arg(i)},
        {QStringLiteral("BillType"), type},
        {QStringLiteral("CreateTime"), QStringLiteral("2026-12-14 10:00:0%1").arg(i % 10)},
        {QStringLiteral("ClientName"), QString()},
        {QStringLiteral("FAReceAmt"), 10},
        {QStringLiteral("ReceAmt"), 10},
        {QStringLiteral("WriteBack"), 0},
        {QStringLiteral("BillState"), state}};
}

// The start index counts from 0, and CountObj is the size of the whole period, not of this page.
// billPage(7, 0, 6) gives B1 to B6, billPage(7, 6, 6) gives B7 alone, and a count of 0 gives no
// rows.
QJsonObject billPage(int count, int from, int size)
{
    QJsonArray rows;
    for (int i = from; i < qMin(count, from + size); ++i)
        rows.append(bill(i + 1));
    return envelope({{QStringLiteral("SaleList"), rows}, {QStringLiteral("CountObj"), count}});
}

// The checks below rely on these figures: cash 10 and bank 20 make up the 30, the balance is
// negative, and no Alipay amount is named.
QJsonObject memberSale()
{
    return QJsonObject{
        {QStringLiteral("BillType"), 1},
        {QStringLiteral("SaleNo"), QStringLiteral("XS1")},
        {QStringLiteral("ClientCode"), QStringLiteral("8003")},
        {QStringLiteral("ClientName"), QStringLiteral("王芳")},
        {QStringLiteral("Balance"), -12.5},
        {QStringLiteral("SaleAmt"), 30},
        {QStringLiteral("FAReceAmt"), 30},
        {QStringLiteral("TotalAmt"), 30},
        {QStringLiteral("FavAmt"), 0},
        {QStringLiteral("DiscountRate"), 95},
        {QStringLiteral("FractionAmt"), 0},
        {QStringLiteral("CashAmt"), 10},
        {QStringLiteral("BankAmt"), 20},
        {QStringLiteral("CashAccountId"), QStringLiteral("c")},
        {QStringLiteral("BankAccountId"), QStringLiteral("b")},
        {QStringLiteral("ProductList"),
         QJsonArray{QJsonObject{
             {QStringLiteral("ProductId"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
             {QStringLiteral("ProductName"), QStringLiteral("x")},
             {QStringLiteral("SaleCount"), 1},
             {QStringLiteral("SaleAmt"), 30}}}}};
}

} // namespace

class TestSaleReportRoad : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // An empty handler takes the restart's place, so that a restart asked for during a case
        // does not end the test run.
        Restart::setHandler([](const QStringList &) {});
    }
    void init()
    {
        setUp();
        Print::setPrinterPresent(true);
        logIn();
    }
    void cleanup()
    {
        tearDown();
        // A static that outlives the case, so it is set back for the next one.
        AppProperty::IsManyStores = QStringLiteral("0");
    }

    void pagesAndDetail();
    void emptyPeriod();
    void returnRefusals_data();
    void returnRefusals();
    void statisticsWithoutTakings();

private:
    SaleReportForm *openReport();
};

SaleReportForm *TestSaleReportRoad::openReport()
{
    open();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F5);
    // Null when F5 opened nothing. QVERIFY cannot stand here, since it returns without a value, so
    // each caller checks the pointer.
    auto *report = sale->findChild<SaleReportForm *>();
    return report;
}

void TestSaleReportRoad::pagesAndDetail()
{
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 0, 6));
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleAmt"),
                          envelope({{QStringLiteral("FAReceAmt"), 12345.67}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), memberSale()}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QVERIFY(r->isVisible());
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("7"));
    // Seven bills at six a page need two pages.
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("1/2"));
    QVERIFY(!child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(child<QPushButton>(r, "btnnextpage")->isEnabled());
    QCOMPARE(child<QListWidget>(r, "listwidSaleList")->count(), 6);
    QCOMPARE(child<QWidget>(r, "lblsaleamount")->geometry(), QRect(176, 24, 79, 20));
    const QJsonObject list = fx->office().lastRequest(QStringLiteral("Sale/QueryBillList")).json;
    // isDouble() pins Type as a JSON number: the text "1" would fail here.
    QVERIFY(list.value(QStringLiteral("Type")).isDouble());
    QCOMPARE(list.value(QStringLiteral("Page")).toInt(), 1);
    QCOMPARE(list.value(QStringLiteral("PageSize")).toInt(), 6);

    // The first bill's detail.
    QCOMPARE(textOf(r, "lblSaleNo"), QStringLiteral("XS1"));
    QCOMPARE(textOf(r, "label_14"), QStringLiteral("实时欠款："));
    // The balance of -12.5 is shown without its sign, under a label that calls it a debt.
    QCOMPARE(textOf(r, "lbbalance"), QStringLiteral("￥12.50"));
    QCOMPARE(textOf(r, "lblDisCount"), QStringLiteral("95%"));
    // Comes from cash 10 and bank 20 in memberSale(); for the same reason the card amount is shown
    // and the Alipay one hidden.
    QCOMPARE(r->payType, QStringLiteral("21"));
    QVERIFY(child<QWidget>(r, "lblcardamt")->isVisible());
    QVERIFY(!child<QWidget>(r, "lblalipayamt")->isVisible());

    // F12 prints it through the window's print thread.
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(prompter->saw(QStringLiteral("已提交打印")));
    QCOMPARE(r->print->runs().size(), 1);
    const QJsonObject job = r->print->runs().first().jobs.first().toObject();
    // The signed balance is split into two fields for printing: -12.5 becomes arrears 12.5 and
    // balance 0.
    QCOMPARE(job.value(QStringLiteral("ClientArrears")).toDouble(), 12.5);
    QCOMPARE(job.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    // This is 1 although the sale's FractionAmt is 0.
    QCOMPARE(job.value(QStringLiteral("IsFraction")).toInt(), 1);

    // Page on.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 6, 6));
    QTest::mouseClick(child<QPushButton>(r, "btnnextpage"), Qt::LeftButton);
    QCOMPARE(child<QListWidget>(r, "listwidSaleList")->count(), 1);
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("2/2"));
    QVERIFY(child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(!child<QPushButton>(r, "btnnextpage")->isEnabled());
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QueryBillList"))
                 .json.value(QStringLiteral("NowPage"))
                 .toInt(),
             2);

    // A failed detail load leaves nothing to print.
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("no")}});
    // The list itself still succeeds, so the click below gets as far as the detail load and only
    // that fails.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 0, 6));
    QTest::mouseClick(child<QPushButton>(r, "btnprevpage"), Qt::LeftButton);
    // The earlier bill's detail must go; otherwise F12 would print a bill other than the one now
    // picked.
    QVERIFY(r->saleDetail.isEmpty());
    QTest::keyClick(r, Qt::Key_F12);
    // Still the one run from before, so F12 added none.
    QCOMPARE(r->print->runs().size(), 1);

    // Tab on the list switches the period; the body says which.
    child<QListWidget>(r, "listwidSaleList")->setFocus();
    QTest::keyClick(child<QListWidget>(r, "listwidSaleList"), Qt::Key_Tab);
    QCOMPARE(r->queryType, 2);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QueryBillList"))
                 .json.value(QStringLiteral("Type"))
                 .toInt(),
             2);

    // Esc goes back to the barcode input.
    QPointer<SaleReportForm> guard(r);
    QTest::keyClick(r, Qt::Key_Escape);
    // The form may be destroyed only once the event loop runs, so this waits. The guard turns null
    // at that moment, and r must not be used from here on.
    QTRY_VERIFY(!guard);
    QCOMPARE(sale->focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
}

void TestSaleReportRoad::emptyPeriod()
{
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(0, 0, 6));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("0"));
    // With no bills both numbers are 0, not page 1 of 0, and neither paging button has anywhere to
    // go.
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("0/0"));
    QVERIFY(!child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(!child<QPushButton>(r, "btnnextpage")->isEnabled());
    QVERIFY(r->noSaleDataForm->isVisible());
    // Nothing loaded: F12 prints nothing.
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(r->print->runs().isEmpty());
}

void TestSaleReportRoad::returnRefusals_data()
{
    QTest::addColumn<QString>("sobState");
    QTest::addColumn<QString>("billState");
    QTest::addColumn<QString>("message"); // "" opens the return screen
    // Both states call for a refusal here and only the stock-taking message is expected, so that
    // state wins over the bill's. The next row has the same bill state with the other set to "1"
    // and gets the bill's own message.
    QTest::newRow("stock-taking") << "2"
                                  << "2"
                                  << "后台正在盘点，暂时无法执行退货操作。";
    QTest::newRow("all returned") << "1"
                                  << "2"
                                  << "该单据已全部退货，不能继续退货。";
    QTest::newRow("opens") << "1"
                           << "1"
                           << "";
}

void TestSaleReportRoad::returnRefusals()
{
    QFETCH(QString, sobState);
    QFETCH(QString, billState);
    QFETCH(QString, message);
    // The bill's state travels in the list row; memberSale() carries no BillState, so the refusal
    // cannot come from the detail.
    QJsonArray rows{bill(1, 1, billState)};
    fx->office().setReply(
        QStringLiteral("Sale/QueryBillList"),
        envelope({{QStringLiteral("SaleList"), rows}, {QStringLiteral("CountObj"), 1}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), memberSale()}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    // Set after the form is open, so F7 has to look at the state when it is pressed, not when the
    // form was built.
    AppProperty::userLoginInfo.SOBState = sobState;
    QTest::keyClick(r, Qt::Key_F7);
    auto *screen = r->findChild<AddSaleReturnBySale *>();
    if (message.isEmpty()) {
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
    } else {
        // The list must hold exactly this one banner; a second one would fail the case.
        QCOMPARE(prompter->texts(Prompter::Banner), QStringList{message});
        QVERIFY(!screen);
    }
}

void TestSaleReportRoad::statisticsWithoutTakings()
{
    // Zero takings with a million sales: the panel has to go by the amount, not the count, when it
    // decides that there is nothing to draw.
    fx->office().setReply(
        QStringLiteral("Sale/QueryTotalSaleDetail"),
        envelope({{QStringLiteral("TotalAmt"), 0}, {QStringLiteral("SaleCount"), 1000000}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QTest::mouseClick(child<QPushButton>(r, "pbsaletotal1"), Qt::LeftButton);
    QVERIFY(r->isStatisticShown);
    SaleStatisticForm *panel = r->saleStatisticForm;
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(textOf(panel, "constLabel10"), QStringLiteral("统计值为0或负数"));
    QCOMPARE(textOf(panel, "lbltotalamt"), QStringLiteral("无法绘制图形"));
    // The count stays in plain digits; Qt's default format for a double would turn it into
    // "1e+06".
    QCOMPARE(textOf(panel, "lblsalecount"), QStringLiteral("1000000"));
    QVERIFY(panel->chart()->layout().empty);
    // Cleared here so that the last check sees only what going back to the list brings up.
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(r, "pbsalelist"), Qt::LeftButton);
    QVERIFY(!r->isStatisticShown);
    QVERIFY(prompter->records().isEmpty());
}

QTEST_MAIN(TestSaleReportRoad)
#include "tst_salereportroad.moc"
