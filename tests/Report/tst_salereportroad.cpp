// The sales query walked from the sale screen: F5 opens it over this till's bills, six a
// page; the first bill's detail shows beside the list; paging, the tabs, Tab, the
// statistics panel, F12 reprint, F7 return and Esc back to the barcode input.

#include "../Sale/salewindow.h"

#include "Widgets/nosaledataform.h"
#include "Print/print.h"
#include "Report/salelistitemcontrol.h"
#include "Report/salereportform.h"
#include "Report/salestatisticform.h"
#include "SaleReturn/addsalereturnbysale.h"

#include "Session.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QtTest>

using namespace salewindow;

namespace {

// Wraps `data` as the server does for a successful call. IsSuccess must be a real boolean: two
// tests below replace it with the text "true" and expect the reply to count as failed.
QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), QString()},
                       {QStringLiteral("Data"), data}};
}

// Builds one list row. The number `i` gives both ids, so bill(7) is BillId "B7" and BillNo "XS7",
// and a check can tell which of the two a window used. Type 1 is a sale and 2 a return; state "1"
// is partly and "2" fully returned. The seconds take i % 10 so that the time keeps its two digits.
QJsonObject bill(int i, int type = 1, const QString &state = QStringLiteral("0"))
{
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

// One page of a list of `count` bills. `from` counts from 0 while the bills count from 1:
// billPage(7, 6, 6) runs i from 6 to below min(7, 12), which gives the single bill XS7. CountObj
// stays 7 whatever the page, since the window derives its page count from it.
QJsonObject billPage(int count, int from, int size)
{
    QJsonArray rows;
    for (int i = from; i < qMin(count, from + size); ++i)
        rows.append(bill(i + 1));
    return envelope({{QStringLiteral("SaleList"), rows}, {QStringLiteral("CountObj"), count}});
}

// The base detail that the tests alter with insert(), which replaces a key already there. The
// member owes 12.50, and 30 was paid as 10 in cash and 20 by bank card. Both account ids are set,
// which is what makes the pay type "21". The single line has no barcode, so it shows as the
// no-code product.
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

// Canned replies stand in for the server's answers: a test sets them, drives the window by keys
// and clicks, then checks the labels and the requests the office recorded. A reply stays in force
// until it is replaced, so it has to be changed before the step that loads it.
class TestSaleReportRoad : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Restart::setHandler([](const QStringList &) {});
    }
    void init() { setUpLoggedInWithPrinter(); }
    void cleanup()
    {
        tearDown();
        // The edition and the fake screen are process-wide, so they are put back after each test
        // and each data row. Without this a chain-edition or maximised row would change the tests
        // that run after it.
        ShopSettings::current().setEdition(QStringLiteral("0"));
        ScreenInfo::setFake({});
    }

    void pagesAndDetail();
    void emptyPeriod();
    void sixBillsOnePage();
    // QtTest pairs a slot ending in _data with the slot of the same name: it fills the table once,
    // then the test runs once for each row, with init() and cleanup() around each run.
    void returnRefusals_data();
    void returnRefusals();
    void statisticsWithoutTakings();
    void returnBillDetail();
    void voidedSaleHasNoReturn();
    void walkInBillAndCashRow();
    void memberBalance_data();
    void memberBalance();
    void discountInTheSmallChangePlace_data();
    void discountInTheSmallChangePlace();
    void noPrinter();
    void activeTabEmptiesTheDetail();
    void stockTakingBeforePermission_data();
    void stockTakingBeforePermission();
    void returnScreenReloadsPageOne();
    void listReplyWithoutTheEnvelopesSuccess();
    void totalAndDetailWithoutTheEnvelopesSuccess();
    void detailStrip_data();
    void detailStrip();
    void statisticsFollowTheTabs();
    void printOutlivesTheWindow();
    void styleSheets_data();
    void styleSheets();
    void lookOfTheWindow_data();
    void lookOfTheWindow();

private:
    // One page of `rows` for the list, `detail` for both detail actions.
    SaleReportForm *openWith(const QJsonArray &rows, const QJsonObject &detail);
    // Opens the sale window and presses F5. Replies must be set beforehand, because opening the
    // query at once loads the list, the total and the first bill's detail.
    SaleReportForm *openReport();
};

SaleReportForm *TestSaleReportRoad::openReport()
{
    // Opens a sale window of its own, so call this once in a test. The result is null when F5
    // opened nothing, which the callers check first.
    open();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F5);
    auto *report = sale->findChild<SaleReportForm *>();
    return report;
}

void TestSaleReportRoad::pagesAndDetail()
{
    // Seven bills are the smallest number that needs a second page: six here, and the seventh in
    // the reply set before paging on.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 0, 6));
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleAmt"),
                          envelope({{QStringLiteral("FAReceAmt"), 12345.67}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), memberSale()}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QVERIFY(r->isVisible());
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("7"));
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("1/2"));
    QVERIFY(!child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(child<QPushButton>(r, "btnnextpage")->isEnabled());
    QCOMPARE(child<QListWidget>(r, "listwidSaleList")->count(), 6);
    // Pins the exact place and width of the takings label for an amount of five digits before the
    // point, so a change of font or layout that moves it shows up here.
    QCOMPARE(child<QWidget>(r, "lblsaleamount")->geometry(), QRect(176, 24, 79, 20));
    const QJsonObject list = fx->office().lastRequest(QStringLiteral("Sale/QueryBillList")).json;
    // The type must travel as a JSON number; toInt() alone would not reveal a text, since it gives
    // 0 for one.
    QVERIFY(list.value(QStringLiteral("Type")).isDouble());
    // The request names the page twice, as Page and NowPage, and the page size twice, as PageSize
    // and rp. The members of each pair must agree.
    QCOMPARE(list.value(QStringLiteral("Page")).toInt(), 1);
    QCOMPARE(list.value(QStringLiteral("NowPage")).toInt(), 1);
    QCOMPARE(list.value(QStringLiteral("PageSize")).toInt(), 6);
    QCOMPARE(list.value(QStringLiteral("rp")).toInt(), 6);
    QVERIFY(fx->office()
                .lastRequest(QStringLiteral("Sale/QueryTotalSaleAmt"))
                .json.value(QStringLiteral("Type"))
                .isDouble());

    // The first bill's detail.
    QCOMPARE(textOf(r, "lblSaleNo"), QStringLiteral("XS1"));
    QCOMPARE(textOf(r, "label_14"), QStringLiteral("实时欠款："));
    // The reply's balance of -12.5 appears without its sign; the title in front of it says that it
    // is owed.
    QCOMPARE(textOf(r, "lbbalance"), QStringLiteral("￥12.50"));
    QCOMPARE(textOf(r, "lblDisCount"), QStringLiteral("95%"));
    QCOMPARE(r->payType, QStringLiteral("21"));
    QVERIFY(child<QWidget>(r, "lblcardamt")->isVisible());
    // memberSale() has no Alipay account id, so that tender's row stays hidden.
    QVERIFY(!child<QWidget>(r, "lblalipayamt")->isVisible());

    // F12 prints it through the window's print thread.
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(prompter->saw(QStringLiteral("已提交打印")));
    QCOMPARE(r->print->runs().size(), 1);
    const QJsonObject job = r->print->runs().first().jobs.first().toObject();
    // The same split as on screen: -12.5 becomes 12.5 of arrears and a balance of 0, so the
    // receipt never carries a negative balance here.
    QCOMPARE(job.value(QStringLiteral("ClientArrears")).toDouble(), 12.5);
    QCOMPARE(job.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    // Sent as 1 even though the loaded sale has a FractionAmt of 0.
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
    // Going back to page 1 works, and selecting its first bill asks for the detail, which now
    // fails. The detail of the bill shown before must not survive that, or F12 would print the
    // wrong bill.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 0, 6));
    QTest::mouseClick(child<QPushButton>(r, "btnprevpage"), Qt::LeftButton);
    QVERIFY(r->saleDetail.isEmpty());
    QTest::keyClick(r, Qt::Key_F12);
    // Still the one run from the first F12: the second press added nothing.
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
    QTRY_VERIFY(!guard);
    QCOMPARE(sale->focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
}

void TestSaleReportRoad::emptyPeriod()
{
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(0, 0, 6));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("0"));
    // Without bills there is no page at all, so both numbers are 0 rather than "1/1" or "1/0".
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("0/0"));
    QVERIFY(!child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(!child<QPushButton>(r, "btnnextpage")->isEnabled());
    QVERIFY(r->noSaleDataForm->isVisible());
    // The placeholder covers everything right of the list and below the header: 1024 - 285 = 739
    // wide and 768 - 90 = 678 high. From y = 98 it reaches 776, eight pixels past the bottom edge
    // of the window.
    QCOMPARE(r->noSaleDataForm->geometry(), QRect(285, 98, 1024 - 285, 768 - 90));
    // Looks for the text in any label of the form, so the check does not depend on the label's
    // object name.
    bool saysSo = false;
    for (QLabel *l : r->noSaleDataForm->findChildren<QLabel *>())
        saysSo = saysSo || l->text() == QStringLiteral("暂无销售记录");
    QVERIFY(saysSo);
    // Nothing loaded: F12 prints nothing.
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(r->print->runs().isEmpty());
}

void TestSaleReportRoad::sixBillsOnePage()
{
    // The upper edge of one page: six bills must give "1/1" with both buttons off. A page count of
    // 6 / 6 + 1 would wrongly offer an empty second page.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(6, 0, 6));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("6"));
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("1/1"));
    QCOMPARE(child<QListWidget>(r, "listwidSaleList")->count(), 6);
    QVERIFY(!child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(!child<QPushButton>(r, "btnnextpage")->isEnabled());
    QVERIFY(!r->noSaleDataForm->isVisible());
}

void TestSaleReportRoad::returnRefusals_data()
{
    // sobState is the state kept in the login session, billState that of the list row. Session
    // state "2" means stock-taking is under way.
    QTest::addColumn<QString>("sobState");
    QTest::addColumn<QString>("billState");
    QTest::addColumn<QString>("message"); // "" opens the return screen
    // Both reasons to refuse hold in this row, since the bill is fully returned as well. Only the
    // stock-taking message may appear, which fixes the order of the two checks.
    QTest::newRow("stock-taking") << "2"
                                  << "2"
                                  << "后台正在盘点，暂时无法执行退货操作。";
    QTest::newRow("all returned") << "1"
                                  << "2"
                                  << "该单据已全部退货，不能继续退货。";
    // Partly returned is no obstacle: what is left on the bill can still go back, so the screen
    // opens.
    QTest::newRow("opens") << "1"
                           << "1"
                           << "";
}

void TestSaleReportRoad::returnRefusals()
{
    QFETCH(QString, sobState);
    QFETCH(QString, billState);
    QFETCH(QString, message);
    QJsonArray rows{bill(1, 1, billState)};
    fx->office().setReply(
        QStringLiteral("Sale/QueryBillList"),
        envelope({{QStringLiteral("SaleList"), rows}, {QStringLiteral("CountObj"), 1}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), memberSale()}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    // Set after the window is open, so the state has to be read when F7 is pressed and not
    // remembered from the opening. That matters because stock-taking can begin while the query is
    // on screen.
    Session::current().login().SOBState = sobState;
    QTest::keyClick(r, Qt::Key_F7);
    auto *screen = r->findChild<AddSaleReturnBySale *>();
    if (message.isEmpty()) {
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
    } else {
        // Comparing the whole list demands exactly one banner: a second refusal after the first
        // would fail here.
        QCOMPARE(prompter->texts(Prompter::Banner), QStringList{message});
        QVERIFY(!screen);
    }
}

void TestSaleReportRoad::statisticsWithoutTakings()
{
    // Takings of 0 leave nothing to divide into shares. The count of a million is there for its
    // format: a JSON number is a double, and a default conversion to six digits would print 1e+06
    // instead of 1000000.
    fx->office().setReply(
        QStringLiteral("Sale/QueryTotalSaleDetail"),
        envelope({{QStringLiteral("TotalAmt"), 0}, {QStringLiteral("SaleCount"), 1000000}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QTest::mouseClick(child<QPushButton>(r, "pbsaletotal1"), Qt::LeftButton);
    QVERIFY(r->isStatisticShown);
    SaleStatisticForm *panel = r->saleStatisticForm;
    QVERIFY(panel && panel->isVisible());
    // Instead of a figure, these two labels together say that the total is zero or negative and
    // that no chart can be drawn.
    QCOMPARE(textOf(panel, "constLabel10"), QStringLiteral("统计值为0或负数"));
    QCOMPARE(textOf(panel, "lbltotalamt"), QStringLiteral("无法绘制图形"));
    QCOMPARE(textOf(panel, "lblsalecount"), QStringLiteral("1000000"));
    // The panel still has a chart object; it is its layout that must be empty.
    QVERIFY(panel->chart()->layout().empty);
    // Cleared so that the check below covers just the way back to the list, which has to pass
    // without a message.
    prompter->clear();
    QTest::mouseClick(child<QPushButton>(r, "pbsalelist"), Qt::LeftButton);
    QVERIFY(!r->isStatisticShown);
    QVERIFY(prompter->records().isEmpty());
}

// The same detail is set for both actions, since the type of the selected row decides which one
// the window calls. It also answers for every row, so a test that needs another detail for its
// second bill replaces the reply before selecting it. CountObj is the number of rows, so up to six
// fit on a single page.
SaleReportForm *TestSaleReportRoad::openWith(const QJsonArray &rows, const QJsonObject &detail)
{
    fx->office().setReply(
        QStringLiteral("Sale/QueryBillList"),
        envelope({{QStringLiteral("SaleList"), rows}, {QStringLiteral("CountObj"), rows.size()}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), detail}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleReturnDetail"),
                          envelope({{QStringLiteral("SaleReturnDetail"), detail}}));
    return openReport();
}

void TestSaleReportRoad::returnBillDetail()
{
    QJsonObject detail = memberSale();
    // Values inserted here replace those of memberSale(); the rest, such as the discount rate of
    // 95, stays and must not show where a return has figures of its own.
    detail.insert(QStringLiteral("BillType"), 2);
    detail.insert(QStringLiteral("ReturnAmt"), 12);
    detail.insert(QStringLiteral("RelateBillNo"), QStringLiteral("XS202612140001"));
    detail.insert(QStringLiteral("FavAmt"), 1.5);
    detail.insert(QStringLiteral("ProductList"),
                  QJsonArray{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P1")},
                                         {QStringLiteral("BarCode"), QStringLiteral("6901")},
                                         {QStringLiteral("ProductName"), QStringLiteral("可乐")},
                                         {QStringLiteral("ReturnCount"), 4},
                                         {QStringLiteral("ReturnPrice"), 3},
                                         {QStringLiteral("SaleCount"), 9},
                                         {QStringLiteral("ReturnAmt"), 12}}});
    SaleReportForm *r = openWith(QJsonArray{bill(1, 2)}, detail);
    QVERIFY(r);
    const QJsonObject request =
        fx->office().lastRequest(QStringLiteral("Sale/QuerySaleReturnDetail")).json;
    // A return is asked for by ReturnId with the list row's BillId, and the sale's key must be
    // absent, so the server cannot take the number for a sale.
    QCOMPARE(request.value(QStringLiteral("ReturnId")).toString(), QStringLiteral("B1"));
    QVERIFY(!request.contains(QStringLiteral("SaleId")));
    QCOMPARE(textOf(r, "lblBusiName"), QStringLiteral("销售退货单："));
    QCOMPARE(textOf(r, "label_13"), QStringLiteral("扣除积分："));
    QCOMPARE(textOf(r, "label_23"), QStringLiteral("实退金额："));
    QCOMPARE(textOf(r, "lblAmount"), QStringLiteral("￥12.00"));
    QVERIFY(child<QWidget>(r, "lblReturnBusiName")->isVisible());
    QCOMPARE(textOf(r, "lblReturnBillNo"), QStringLiteral("XS202612140001"));
    // The strip's own "label_11": the bill rows use the name too.
    QCOMPARE(textOf(child<QWidget>(r, "widget_14"), "label_11"), QStringLiteral("整单减退："));
    // The amount taken off the bill, 1.50, wins over the discount rate of 95 that is still in the
    // detail, and the title above changes with it.
    QCOMPARE(textOf(r, "lblDisCount"), QStringLiteral("￥1.50"));
    // The product row shows the returned count, price and amount.
    auto *details = child<QListWidget>(r, "listwidSaleDetail");
    QWidget *row = details->itemWidget(details->item(0));
    // Compared as a number, so "4" and "4.00" both pass; price and amount are compared as text
    // because their format matters.
    QCOMPARE(textOf(row, "lblsalecount").toDouble(), 4.0);
    QCOMPARE(textOf(row, "lblsaleprice"), QStringLiteral("3.00元"));
    QCOMPARE(textOf(row, "lblSaleAmt"), QStringLiteral("12.00"));
    // The product line has no remark, so the remark label is hidden in its row rather than left
    // blank.
    QVERIFY(!child<QWidget>(row, "lblremark")->isVisibleTo(row));
    // No return of a return.
    QVERIFY(!child<QWidget>(r, "pbSaleReturn")->isVisible());
    // With the button hidden, the key must do nothing either: neither a screen nor a refusal.
    QTest::keyClick(r, Qt::Key_F7);
    QVERIFY(!r->findChild<AddSaleReturnBySale *>());
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
}

void TestSaleReportRoad::voidedSaleHasNoReturn()
{
    QJsonObject voided = bill(1);
    // WriteBack 1 marks the bill as voided. It keeps its type, so the header still reads as a
    // sale, but both ways to a return are closed: the button is hidden and F7 is ignored without a
    // message.
    voided.insert(QStringLiteral("WriteBack"), 1);
    SaleReportForm *r = openWith(QJsonArray{voided}, memberSale());
    QVERIFY(r);
    QCOMPARE(textOf(r, "lblBusiName"), QStringLiteral("销售单："));
    QVERIFY(!child<QWidget>(r, "pbSaleReturn")->isVisible());
    QTest::keyClick(r, Qt::Key_F7);
    QVERIFY(!r->findChild<AddSaleReturnBySale *>());
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
}

void TestSaleReportRoad::walkInBillAndCashRow()
{
    QJsonObject walkIn = memberSale();
    // Removes what only a member's bill has, and both tender account ids too. The amounts stay: 10
    // in cash and 20 by bank card.
    for (const char *k : {"ClientCode", "CashAccountId", "BankAccountId", "Balance"})
        walkIn.remove(QLatin1String(k));
    walkIn.insert(QStringLiteral("ClientName"), QStringLiteral("来宾"));
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, walkIn);
    QVERIFY(r);
    QCOMPARE(textOf(r, "lblcardno"), QStringLiteral("来宾"));
    // Points and balance make no sense for a walk-in customer, so titles and values are hidden
    // together. The label's name is the failure message, because the line number is the same for
    // all of them.
    for (const char *n : {"label_13", "lblintegral", "label_17", "label_14", "lbbalance"})
        QVERIFY2(!child<QWidget>(r, n)->isVisible(), n);
    // No tender account at all: cash, the only row shown.
    QCOMPARE(r->payType, QStringLiteral("1"));
    QVERIFY(child<QWidget>(r, "label_19")->isVisible());
    QCOMPARE(textOf(r, "lblcashamt"), QStringLiteral("￥10.00"));
    for (const char *n : {"lblcardamt", "lblpreamt", "lblalipayamt", "lblwechatamt"})
        QVERIFY2(!child<QWidget>(r, n)->isVisible(), n);
}

void TestSaleReportRoad::memberBalance_data()
{
    // An empty title stands for a hidden row. Its amount and pixel size are then not compared, so
    // the blanks and zeros in those rows are mere fillers.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("title"); // "" the row is hidden
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("px");
    // The single-store edition shows money in credit as well as debts; the chain edition shows the
    // row only for a debt, so 0 and 30 both hide it there.
    QTest::newRow("in credit") << "0" << 30.0 << "实时余额"
                               << "￥30.00" << 14;
    QTest::newRow("in arrears") << "0" << -12.5 << "实时欠款："
                                << "￥12.50" << 14;
    QTest::newRow("chain, in arrears") << "1" << -7.0 << "实时欠款："
                                       << "￥7.00" << 14;
    // Nothing of this bill to show there in the chain edition.
    QTest::newRow("chain, in credit") << "1" << 30.0 << ""
                                      << "" << 0;
    QTest::newRow("chain, nothing owed") << "1" << 0.0 << ""
                                         << "" << 0;
    // A balance long enough drops to 13 px.
    QTest::newRow("large credit") << "0" << 123456.5 << "实时余额"
                                  << "￥123456.50" << 13;
}

void TestSaleReportRoad::memberBalance()
{
    QFETCH(QString, edition);
    QFETCH(double, balance);
    QFETCH(QString, title);
    // The edition must be set before the window opens; cleanup() puts it back.
    ShopSettings::current().setEdition(edition);
    // An earlier bill in arrears, then the bill of the case.
    QJsonObject earlier = memberSale();
    earlier.insert(QStringLiteral("Balance"), -99);
    QJsonObject detail = memberSale();
    detail.insert(QStringLiteral("Balance"), balance);
    SaleReportForm *r = openWith(QJsonArray{bill(1), bill(2)}, earlier);
    QVERIFY(r);
    QCOMPARE(textOf(r, "lbbalance"), QStringLiteral("￥99.00"));
    // The order matters: replace the reply first, then change the row, because the change of row
    // loads the detail.
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), detail}}));
    child<QListWidget>(r, "listwidSaleList")->setCurrentRow(1);
    QCOMPARE(child<QWidget>(r, "lbbalance")->isVisible(), !title.isEmpty());
    QCOMPARE(child<QWidget>(r, "label_14")->isVisible(), !title.isEmpty());
    if (!title.isEmpty()) {
        QCOMPARE(textOf(r, "label_14"), title);
        // QTEST compares with the named column of the current data row, so no QFETCH is needed for
        // it.
        QTEST(textOf(r, "lbbalance"), "amount");
        QFETCH(int, px);
        QVERIFY(child<QWidget>(r, "lbbalance")
                    ->styleSheet()
                    .contains(QStringLiteral("font-size:%1px").arg(px)));
    }
}

void TestSaleReportRoad::discountInTheSmallChangePlace_data()
{
    // The small change and the discount share the strip. With no small change its label goes and
    // the discount moves into its place, from x = 260 to x = 400.
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("fractionShown");
    QTest::addColumn<QRect>("discountTitle");
    QTest::addColumn<QRect>("discount");
    // Title and value stay side by side in both places: 400 + 59 = 459 is where the value starts,
    // while in the other case 260 + 59 = 319 leaves a gap of two pixels before 321.
    QTest::newRow("no small change")
        << 0.0 << false << QRect(400, 28, 59, 21) << QRect(459, 28, 71, 21);
    QTest::newRow("small change") << -0.3 << true << QRect(260, 30, 59, 21)
                                  << QRect(321, 32, 71, 21);
}

void TestSaleReportRoad::discountInTheSmallChangePlace()
{
    QFETCH(double, fraction);
    QJsonObject detail = memberSale();
    detail.insert(QStringLiteral("FractionAmt"), fraction);
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, detail);
    QVERIFY(r);
    QTEST(child<QWidget>(r, "lbllt_2")->isVisible(), "fractionShown");
    // label_11 is looked up inside the strip because the bill rows have a child of that name too.
    // The rectangles are relative to the parent widget, not to the window.
    QTEST(child<QWidget>(child<QWidget>(r, "widget_14"), "label_11")->geometry(), "discountTitle");
    QTEST(child<QWidget>(r, "lblDisCount")->geometry(), "discount");
    QCOMPARE(textOf(r, "lblDisCount"), QStringLiteral("95%"));
    // Small change keeps its sign, unlike a debt: -0.3 is shown as ￥-0.30. When it is 0 the label
    // is hidden and its text does not matter.
    if (fraction != 0)
        QCOMPARE(textOf(r, "lbllt_2"), QStringLiteral("￥-0.30"));
}

void TestSaleReportRoad::noPrinter()
{
    // Set before F12 so that the print run finds no printer.
    Print::setPrinterPresent(false);
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, memberSale());
    QVERIFY(r);
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(prompter->saw(QStringLiteral("已提交打印")));
    // Handing over the job always succeeds; the missing printer is noticed only later by the run
    // itself. The second message therefore needs a wait, while the first is there at once.
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("未找到打印机")), 10000);
    // First and last record are compared, so the order is fixed as well: submitted, then no
    // printer found.
    const QStringList texts{prompter->records().first().text, prompter->records().last().text};
    QCOMPARE(texts, (QStringList{QStringLiteral("已提交打印"), QStringLiteral("未找到打印机")}));
    // The bill stays loaded: a second try prints again.
    QTest::keyClick(r, Qt::Key_F12);
    // The second press counts as a new run even though the first one found no printer.
    QCOMPARE(r->print->runs().size(), 2);
}

void TestSaleReportRoad::activeTabEmptiesTheDetail()
{
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, memberSale());
    QVERIFY(r);
    QVERIFY(!r->saleDetail.isEmpty());
    // The window opens on today's bills, so this click is on the tab already active. No new list
    // is asked for, which the unchanged number of requests proves, but the loaded detail is
    // dropped and F12 has nothing left to print.
    const int lists = fx->office().requests(QStringLiteral("Sale/QueryBillList")).size();
    QTest::mouseClick(child<QPushButton>(r, "pbTodaySale"), Qt::LeftButton);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QueryBillList")).size(), lists);
    QVERIFY(r->saleDetail.isEmpty());
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(r->print->runs().isEmpty());
    QVERIFY(!prompter->saw(QStringLiteral("已提交打印")));
}

void TestSaleReportRoad::stockTakingBeforePermission_data()
{
    QTest::addColumn<QString>("sobState");
    QTest::addColumn<QString>("message");
    // The user lacks the right to make returns in both rows. During stock-taking that message must
    // come and the missing right stay unmentioned, so the state is checked before the permission.
    QTest::newRow("stock-taking") << "2"
                                  << "后台正在盘点，暂时无法执行退货操作。";
    QTest::newRow("no right") << "1"
                              << "对不起，您无权进行该操作";
}

void TestSaleReportRoad::stockTakingBeforePermission()
{
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, memberSale());
    QVERIFY(r);
    // Taken away only after the window is open, so the rights have to be read at the moment of the
    // click. The list holds the rights to sell and to query but none for returns.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{QStringLiteral("Sale"), QStringLiteral("QuerySale")};
    QFETCH(QString, sobState);
    Session::current().login().SOBState = sobState;
    QTest::mouseClick(child<QPushButton>(r, "pbSaleReturn"), Qt::LeftButton);
    QFETCH(QString, message);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{message});
    QVERIFY(!r->findChild<AddSaleReturnBySale *>());
    // The session object is shared by the whole process, so the administrator flag is set back
    // before the next row.
    Session::current().isAdmin = true;
}

void TestSaleReportRoad::returnScreenReloadsPageOne()
{
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 0, 6));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), memberSale()}}));
    SaleReportForm *r = openReport();
    QVERIFY(r);
    // Page 2 holds the single bill 7. Starting from there matters: a reload that kept the current
    // page would otherwise look the same as a return to page 1.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 6, 6));
    QTest::mouseClick(child<QPushButton>(r, "btnnextpage"), Qt::LeftButton);
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("2/2"));
    QTest::keyClick(r, Qt::Key_F7);
    auto *screen = r->findChild<AddSaleReturnBySale *>();
    QVERIFY(screen);
    // The screen gets the BillId of the selected row, "B7", and not the bill number "XS7".
    QCOMPARE(screen->openedSaleId, QStringLiteral("B7"));

    // The screen says it is done: page 1 again, and the total.
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), billPage(7, 0, 6));
    const int totals = fx->office().requests(QStringLiteral("Sale/QueryTotalSaleAmt")).size();
    // Emitted directly, without settling a return, so this tests only what the query window does
    // with the signal, not the screen that sends it.
    emit screen->addSaleReturnOver();
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QueryBillList"))
                 .json.value(QStringLiteral("Page"))
                 .toInt(),
             1);
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("1/2"));
    // A return changes the takings too, so the total must be asked for exactly once more, not only
    // the list.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QueryTotalSaleAmt")).size(), totals + 1);
    // The reload selects the first row again, and with it the detail of bill 1 replaces that of
    // bill 7.
    QCOMPARE(child<QListWidget>(r, "listwidSaleList")->currentRow(), 0);
    QCOMPARE(textOf(r, "lblSaleNo"), QStringLiteral("XS1"));
}

void TestSaleReportRoad::listReplyWithoutTheEnvelopesSuccess()
{
    // "IsSuccess" as the text "true" is no success: nothing listed, nothing shown.
    QJsonObject reply = billPage(3, 0, 6);
    // The reply still carries three bills and a count of 3, so a window that ignored the flag or
    // read the text as true would list them.
    reply.insert(QStringLiteral("IsSuccess"), QStringLiteral("true"));
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"), reply);
    SaleReportForm *r = openReport();
    QVERIFY(r);
    QCOMPARE(child<QListWidget>(r, "listwidSaleList")->count(), 0);
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("0"));
    // The failed load is not reported to the cashier: the list is simply empty.
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
}

void TestSaleReportRoad::totalAndDetailWithoutTheEnvelopesSuccess()
{
    // The list answers; the total and the detail say "true" as text, which is no success.
    fx->office().setReply(
        QStringLiteral("Sale/QueryTotalSaleAmt"),
        QJsonObject{{QStringLiteral("IsSuccess"), QStringLiteral("true")},
                    {QStringLiteral("Data"), QJsonObject{{QStringLiteral("FAReceAmt"), 99}}}});
    QJsonObject detail = envelope({{QStringLiteral("SaleDetail"), memberSale()}});
    detail.insert(QStringLiteral("IsSuccess"), QStringLiteral("true"));
    fx->office().setReply(QStringLiteral("Sale/QueryBillList"),
                          envelope({{QStringLiteral("SaleList"), QJsonArray{bill(1)}},
                                    {QStringLiteral("CountObj"), 1}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"), detail);
    SaleReportForm *r = openReport();
    QVERIFY(r);
    // The zero has a space after the currency sign, which an amount from an accepted reply does
    // not have; the exact text therefore also shows that no reply was used.
    QCOMPARE(textOf(r, "lblsaleamount"), QStringLiteral("￥ 0.00"));
    QCOMPARE(textOf(r, "lblSaleCount"), QStringLiteral("1"));
    // The new bill's header, none of its figures, and nothing to print.
    QCOMPARE(textOf(r, "lblSaleNo"), QStringLiteral("XS1"));
    QCOMPARE(textOf(r, "lblAmount"), QStringLiteral("￥0.00"));
    QVERIFY(r->saleDetail.isEmpty());
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(r->print->runs().isEmpty());
    QVERIFY(prompter->records().isEmpty());
}

void TestSaleReportRoad::detailStrip_data()
{
    // Each row names only what differs from memberSale(). The other columns are the texts expected
    // in the strip after moving from a bill with a reduction to the bill of the case.
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("reduction"); // "" hidden
    QTest::addColumn<QString>("discountTitle");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("cardNo");

    // The bill before each case had a full-amount reduction of 3.
    QTest::newRow("no reduction after one") << QJsonObject{} << ""
                                            << "整单折扣："
                                            << "95%"
                                            << "8003";
    QTest::newRow("full-amount reduction") << QJsonObject{{"FullReduAmt", 5}} << "￥5.00"
                                           << "整单折扣："
                                           << "95%"
                                           << "8003";
    // A rate of 100 means no discount, and it is still shown as "100%" rather than hidden.
    QTest::newRow("no discount") << QJsonObject{{"DiscountRate", 100}} << ""
                                 << "整单折扣："
                                 << "100%"
                                 << "8003";
    // The half must survive, while whole rates appear without decimals: 87.5 gives "87.5%" and 95
    // gives "95%".
    QTest::newRow("rate with a half") << QJsonObject{{"DiscountRate", 87.5}} << ""
                                      << "整单折扣："
                                      << "87.5%"
                                      << "8003";
    // A plain number format would turn 0.00001 into 1e-05; the strip has to round it to "0%".
    QTest::newRow("a small rate") << QJsonObject{{"DiscountRate", 0.00001}} << ""
                                  << "整单折扣："
                                  << "0%"
                                  << "8003";
    // An amount off replaces the rate, title included, although the detail still has the rate of
    // 95.
    QTest::newRow("amount off") << QJsonObject{{"FavAmt", 3}} << ""
                                << "整单优惠："
                                << "￥3.00"
                                << "8003";
    // A card number of 14 digits is cut to its first seven and three dots, which keeps it inside
    // its label; "8003" stays whole.
    QTest::newRow("long card number") << QJsonObject{{"ClientCode", "80030000001234"}} << ""
                                      << "整单折扣："
                                      << "95%"
                                      << "8003000...";
}

void TestSaleReportRoad::detailStrip()
{
    QFETCH(QJsonObject, changes);
    QJsonObject earlier = memberSale();
    earlier.insert(QStringLiteral("FullReduAmt"), 3);
    QJsonObject detail = memberSale();
    // insert() overwrites, so a change to a key that memberSale() already has, such as
    // DiscountRate, takes its place.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        detail.insert(it.key(), it.value());
    SaleReportForm *r = openWith(QJsonArray{bill(1), bill(2)}, earlier);
    QVERIFY(r);
    // Makes sure the first bill really showed its reduction; otherwise the hidden label checked
    // below would prove nothing.
    QCOMPARE(textOf(r, "lblmej"), QStringLiteral("￥3.00"));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), detail}}));
    child<QListWidget>(r, "listwidSaleList")->setCurrentRow(1);
    // The detail sent for this bill still says "XS1", so the number in the header must come from
    // the selected list row.
    QCOMPARE(textOf(r, "lblSaleNo"), QStringLiteral("XS2"));
    QFETCH(QString, reduction);
    // Title and amount have to go together: one left visible would show the 3.00 of the bill
    // before.
    QCOMPARE(child<QWidget>(r, "lblmejtitle")->isVisible(), !reduction.isEmpty());
    QCOMPARE(child<QWidget>(r, "lblmej")->isVisible(), !reduction.isEmpty());
    if (!reduction.isEmpty())
        QCOMPARE(textOf(r, "lblmej"), reduction);
    QTEST(textOf(child<QWidget>(r, "widget_14"), "label_11"), "discountTitle");
    QTEST(textOf(r, "lblDisCount"), "discount");
    QTEST(textOf(r, "lblcardno"), "cardNo");
    // The line of zero product id and no barcode is the no-code product.
    auto *details = child<QListWidget>(r, "listwidSaleDetail");
    QCOMPARE(details->count(), 1);
    // The line's own name is "x", which must not appear: the no-code product always gets its fixed
    // caption.
    QCOMPARE(textOf(details->itemWidget(details->item(0)), "lblproductname"),
             QStringLiteral("无码收银"));
}

void TestSaleReportRoad::statisticsFollowTheTabs()
{
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, memberSale());
    QVERIFY(r);
    // Reads the type from the latest statistics request. The value is compared as a QJsonValue, so
    // a type sent as text would not equal the number.
    auto statisticsType = [this] {
        return fx->office()
            .lastRequest(QStringLiteral("Sale/QueryTotalSaleDetail"))
            .json.value(QStringLiteral("Type"));
    };
    // The takings figure is a button as well and opens the same panel as the statistics buttons.
    QTest::mouseClick(child<QPushButton>(r, "lblsaleamount"), Qt::LeftButton);
    // Kept as a QPointer because the panel is replaced when the period changes: the test can then
    // see that there is a new one and that the old one is deleted.
    QPointer<SaleStatisticForm> today = r->saleStatisticForm;
    QVERIFY(today && today->isVisible());
    QCOMPARE(statisticsType(), QJsonValue(1));
    QVERIFY(child<QWidget>(r, "pbsalestatistic")->styleSheet().contains(QStringLiteral("#bed8ed")));

    // Open while the period changes: a new panel for this shift.
    QTest::mouseClick(child<QPushButton>(r, "pbThisWorkSale"), Qt::LeftButton);
    QVERIFY(r->isStatisticShown);
    QVERIFY(r->saleStatisticForm && r->saleStatisticForm != today);
    QVERIFY(r->saleStatisticForm->isVisible());
    QCOMPARE(statisticsType(), QJsonValue(2));
    // The old panel goes later, through the event loop, so its end is awaited and not expected at
    // once.
    QTRY_VERIFY(!today);

    // Closed while the period changes: it stays closed and loads nothing.
    QTest::mouseClick(child<QPushButton>(r, "pbsalelist"), Qt::LeftButton);
    QVERIFY(!r->saleStatisticForm->isVisible());
    // Closing only hides the panel, so the pointer stays usable. The number of requests is noted
    // to show that changing the period with the panel closed costs no statistics query.
    const int loads = fx->office().requests(QStringLiteral("Sale/QueryTotalSaleDetail")).size();
    auto *todayTab = child<QPushButton>(r, "pbTodaySale");
    todayTab->setFocus();
    auto *shiftTab = child<QPushButton>(r, "pbThisWorkSale");
    shiftTab->setFocus();
    // Tab on a tab button switches the period rather than moving on.
    QTest::keyClick(shiftTab, Qt::Key_Tab);
    // The shift tab was active, so Tab leads back to type 1. The focus stays on the button that
    // received the key, which is why a further Tab would switch again.
    QCOMPARE(r->queryType, 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(shiftTab));
    QVERIFY(!r->isStatisticShown);
    QVERIFY(!r->saleStatisticForm->isVisible());
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QueryTotalSaleDetail")).size(), loads);

    // A click on a bill closes an open panel.
    QTest::mouseClick(child<QPushButton>(r, "pbsalestatistic"), Qt::LeftButton);
    QVERIFY(r->saleStatisticForm->isVisible());
    auto *list = child<QListWidget>(r, "listwidSaleList");
    // Item views take mouse events on their viewport, and visualItemRect() uses the same
    // coordinates. The only bill is already the current one, so the click itself has to close the
    // panel, not a change of row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    QVERIFY(!r->isStatisticShown);
    QVERIFY(!r->saleStatisticForm->isVisible());
    QVERIFY(prompter->records().isEmpty());
}

void TestSaleReportRoad::printOutlivesTheWindow()
{
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, memberSale());
    QVERIFY(r);
    // Both objects are watched separately, because the print object must live longer than the
    // window that started it.
    QPointer<Print> print(r->print);
    bool printed = false;
    // Connected before F12 so the signal cannot be missed. The print object itself is the context,
    // so the connection does not depend on the window and ends only with the print object.
    connect(print.data(), &Print::rendered, print.data(), [&printed](int) { printed = true; });
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(prompter->saw(QStringLiteral("已提交打印")));
    QPointer<SaleReportForm> window(r);
    QTest::keyClick(r, Qt::Key_Escape);
    QTRY_VERIFY(!window);
    // The reprint under way goes to the printer, then the thread object goes too.
    QTRY_VERIFY_WITH_TIMEOUT(!print, 10000);
    // Checked after the print object is gone: it must have rendered before it was deleted, not
    // been dropped with the window.
    QVERIFY(printed);
}

void TestSaleReportRoad::styleSheets_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("barColour");
    // The header's colour tells the editions apart, and it appears both in the sheet and on
    // screen.
    QTest::newRow("single store") << "0"
                                  << "#0087ef";
    QTest::newRow("chain") << "1"
                           << "#3e4852";
}

void TestSaleReportRoad::styleSheets()
{
    QFETCH(QString, edition);
    QFETCH(QString, barColour);
    ShopSettings::current().setEdition(edition);
    SaleReportForm *r = openWith(QJsonArray{bill(1)}, memberSale());
    QVERIFY(r);
    // Read after the edition is set, since the sheet has to match it; the check for the bar colour
    // proves that the right one was chosen.
    QFile file(SaleReportForm::styleSheetPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(file.readAll());
    QVERIFY(sheet.contains(barColour));
    // The sheet is set on the widgets themselves, so each of them must contain its full text. The
    // name in the message tells which one was left out.
    for (const char *n : {"btnback", "titlelbl", "widget_15", "widget_16", "pbTodaySale",
                          "pbThisWorkSale", "lblSaleCount", "pbSaleReturn", "pbPrint"})
        QVERIFY2(child<QWidget>(r, n)->styleSheet().contains(sheet), n);
    // A point in the header bar right of the middle, at x = 1024 / 2 + 150 = 662 on a window 1024
    // wide. It checks the colour as painted, which the text of the sheet alone cannot show.
    QCOMPARE(r->grab().toImage().pixelColor(r->width() / 2 + 150, 10), QColor(barColour));

    // Without its sheet the window says so in the log only, and goes on working.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("style sheet missing: :/nowhere")));
    QVERIFY(!r->loadStyleSheet(QStringLiteral(":/nowhere/F_salereportform.qss")));
    QVERIFY(r->isVisible());
    QVERIFY(prompter->records().isEmpty());
    // The failed load must leave the earlier style in place: the bar keeps its colour and no
    // message reaches the cashier.
    QCOMPARE(r->grab().toImage().pixelColor(r->width() / 2 + 150, 10), QColor(barColour));
    QTest::keyClick(r, Qt::Key_F12);
    QCOMPARE(r->print->runs().size(), 1);
}

void TestSaleReportRoad::lookOfTheWindow_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("maximised");
    // Both editions at both sizes, because the edition changes the sheet and the balance row while
    // the size changes the geometry.
    QTest::newRow("single store") << "0" << false;
    QTest::newRow("single store, maximised") << "0" << true;
    QTest::newRow("chain") << "1" << false;
    QTest::newRow("chain, maximised") << "1" << true;
}

// The window as the cashier sees it, a member's sale, a return and the statistics, at
// 1024 x 768 and maximised on a wide screen (pictures into the folder SHOTS_DIR names).
void TestSaleReportRoad::lookOfTheWindow()
{
    QFETCH(QString, edition);
    QFETCH(bool, maximised);
    // Everything up to F5 is preparation: the edition, four list rows, a detail for sales and one
    // for returns, and the statistics. The values are deliberately long, to show where a caption
    // or an amount would no longer fit.
    ShopSettings::current().setEdition(edition);
    // With the variable unset the pictures are skipped and only the checks run.
    const QString shots = qEnvironmentVariable("SHOTS_DIR");
    const QString suffix =
        QStringLiteral("_%1%2").arg(edition, maximised ? QStringLiteral("_max") : QString());
    // Lets pending layout and paint events run first, so the picture and the checks after it see
    // the settled window. The folder must already exist, as it is not created here. A file name
    // looks like salereport_member_0_max.png.
    auto shoot = [&](QWidget *w, const QString &name) {
        QCoreApplication::processEvents();
        if (!shots.isEmpty() && QDir(shots).exists())
            w->grab().save(shots + QStringLiteral("/salereport_") + name + suffix +
                           QStringLiteral(".png"));
    };

    // The four rows cover the marks a row can carry: a member's sale partly returned, a return, a
    // voided sale that is also partly returned, and a walk-in sale fully returned.
    QJsonObject member = bill(1, 1, QStringLiteral("1"));
    member.insert(QStringLiteral("BillNo"), QStringLiteral("XS202612140000123"));
    member.insert(QStringLiteral("ClientName"), QStringLiteral("王芳"));
    member.insert(QStringLiteral("FAReceAmt"), 12345.67);
    member.insert(QStringLiteral("ReceAmt"), 12345.67);
    QJsonObject ret = bill(2, 2);
    ret.insert(QStringLiteral("BillNo"), QStringLiteral("XT202612140000045"));
    ret.insert(QStringLiteral("ClientName"), QStringLiteral("王芳"));
    QJsonObject voided = bill(3, 1, QStringLiteral("1"));
    voided.insert(QStringLiteral("BillNo"), QStringLiteral("XS202612140000122"));
    voided.insert(QStringLiteral("WriteBack"), 1);
    QJsonObject walkIn = bill(4, 1, QStringLiteral("2"));
    walkIn.insert(QStringLiteral("BillNo"), QStringLiteral("XS202612140000121"));
    const QJsonArray rows{member, ret, voided, walkIn};

    // A sale with three tenders that add up to the amount due: 345.67 + 11000 + 1000 = 12345.67.
    // The reduction and the small change are set as well, so the strip is as full as it gets in
    // these tests.
    QJsonObject sold = memberSale();
    sold.insert(QStringLiteral("ClientCode"), QStringLiteral("80030000001234"));
    sold.insert(QStringLiteral("Balance"), 88.5);
    sold.insert(QStringLiteral("TotalPoints"), 1234);
    sold.insert(QStringLiteral("ProductCount"), 4);
    sold.insert(QStringLiteral("SaleAmt"), 12351.67);
    sold.insert(QStringLiteral("FullReduAmt"), 5);
    sold.insert(QStringLiteral("FractionAmt"), -0.3);
    sold.insert(QStringLiteral("FAReceAmt"), 12345.67);
    sold.insert(QStringLiteral("TotalAmt"), 12345.67);
    sold.insert(QStringLiteral("CashAmt"), 345.67);
    sold.insert(QStringLiteral("BankAmt"), 11000);
    sold.insert(QStringLiteral("AlipayAmt"), 1000);
    sold.insert(QStringLiteral("AlipayAccountId"), QStringLiteral("a"));
    // Three kinds of line: one with a remark, one with a discount (95% of 12999 is 12349.05) and a
    // no-code line. Their counts, 2 + 1 + 1, make the 4 given as ProductCount.
    sold.insert(QStringLiteral("ProductList"),
                QJsonArray{QJsonObject{{"ProductId", "P1"},
                                       {"BarCode", "6921168509256"},
                                       {"ProductName", "农夫山泉饮用天然水"},
                                       {"UnitName1", "瓶"},
                                       {"SaleCount", 2},
                                       {"SalePrice", 2},
                                       {"DiscountRate", 100},
                                       {"DiscountPrice", 2},
                                       {"ProductRemark", "买二送一"},
                                       {"SaleAmt", 4}},
                           QJsonObject{{"ProductId", "P2"},
                                       {"BarCode", "6901"},
                                       {"ProductName", "飞天茅台"},
                                       {"UnitName1", "瓶"},
                                       {"SaleCount", 1},
                                       {"SalePrice", 12999},
                                       {"DiscountRate", 95},
                                       {"DiscountPrice", 12349.05},
                                       {"SaleAmt", 12349.05}},
                           QJsonObject{{"ProductId", "00000000-0000-0000-0000-000000000000"},
                                       {"ProductName", "x"},
                                       {"SaleCount", 1},
                                       {"SalePrice", 3.62},
                                       {"DiscountRate", 100},
                                       {"DiscountPrice", 3.62},
                                       {"SaleAmt", 3.62}}});
    // The return belongs to the first row's sale: RelateBillNo repeats that bill's number, which
    // the header must show in full.
    QJsonObject back = memberSale();
    back.insert(QStringLiteral("BillType"), 2);
    back.insert(QStringLiteral("ReturnAmt"), 4);
    back.insert(QStringLiteral("FAReceAmt"), 4);
    back.insert(QStringLiteral("TotalAmt"), 4);
    back.insert(QStringLiteral("CashAmt"), 4);
    back.insert(QStringLiteral("BankAccountId"), QString());
    back.insert(QStringLiteral("RelateBillNo"), QStringLiteral("XS202612140000123"));
    back.insert(QStringLiteral("TotalPoints"), 4);
    back.insert(QStringLiteral("ProductCount"), 2);
    back.insert(QStringLiteral("ProductList"),
                QJsonArray{QJsonObject{{"ProductId", "P1"},
                                       {"BarCode", "6921168509256"},
                                       {"ProductName", "农夫山泉饮用天然水"},
                                       {"UnitName1", "瓶"},
                                       {"ReturnCount", 2},
                                       {"ReturnPrice", 2},
                                       {"DiscountRate", 100},
                                       {"DiscountPrice", 2},
                                       {"ReturnAmt", 4}}});
    // CountObj is 9 although only four rows are sent, so the window has a second page to offer.
    fx->office().setReply(
        QStringLiteral("Sale/QueryBillList"),
        envelope({{QStringLiteral("SaleList"), rows}, {QStringLiteral("CountObj"), 9}}));
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleAmt"),
                          envelope({{QStringLiteral("FAReceAmt"), 123456.78}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"),
                          envelope({{QStringLiteral("SaleDetail"), sold}}));
    fx->office().setReply(QStringLiteral("Sale/QuerySaleReturnDetail"),
                          envelope({{QStringLiteral("SaleReturnDetail"), back}}));
    // The five tenders add up to the total, 100000 + 12345.67 + 6000 + 3000 + 2111.11 = 123456.78,
    // so the chart has five shares to draw.
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"),
                          envelope({{"FAReceAmt", 123456.78},
                                    {"SaleCount", 1000000},
                                    {"CashAmt", 100000},
                                    {"BankAmt", 12345.67},
                                    {"PreAmt", 6000},
                                    {"AlipayAmt", 3000},
                                    {"WeChatAmt", 2111.11},
                                    {"TotalAmt", 123456.78}}));

    // The fake screen must be in place before the window is opened and maximised, because the
    // maximised size is taken from it.
    if (maximised)
        ScreenInfo::setFake({QRect(0, 0, 1600, 900)});
    open();
    if (maximised) {
        SaleProbe::on_maximun_clicked(sale);
        // The choice is also saved as a preference of the till, not only applied to the window.
        QVERIFY(TillPreferences::current().mainWindowMaximised());
        QCOMPARE(sale->size(), QSize(1600, 900));
    }
    // F5 is pressed here by hand because openReport() would open the sale window itself, leaving
    // no moment to maximise it in between.
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F5);
    auto *r = sale->findChild<SaleReportForm *>();
    QVERIFY(r);
    // The query covers the sale window exactly, so at 1600 x 900 it has to stretch with it.
    QCOMPARE(r->size(), sale->size());
    QCoreApplication::processEvents();

    // Whatever the size, the buttons and captions lie whole inside the window.
    auto whole = [r](const char *name) {
        auto *w = child<QWidget>(r, name);
        w->ensurePolished();
        const QRect inWindow(w->mapTo(r, QPoint(0, 0)), w->size());
        if (!r->rect().contains(inWindow))
            return false;
        const QString text = w->property("text").toString();
        return w->fontMetrics().horizontalAdvance(text) <= w->width();
    };
    auto lookAtTheDetail = [&]() {
        // The header's layout takes the new texts at the next turn of the event loop.
        QCoreApplication::processEvents();
        // The labels whose content grows with the bill: numbers, amounts, discount, reduction,
        // balance and the tenders. The name is the failure message, since one line checks them
        // all.
        for (const char *n : {"pbPrint", "lblBusiName", "lblSaleNo", "lblAmount", "lblSaleAmt",
                              "lblDisCount", "lbllt_2", "lblmej", "lbltotalamt", "lblcardno",
                              "lbbalance", "lblcashamt", "lblcardamt", "lblalipayamt"})
            QVERIFY2(whole(n), n);
        // The return button is hidden on a return and the related bill number on a sale, so each
        // is measured only when it is shown.
        if (child<QWidget>(r, "pbSaleReturn")->isVisible())
            QVERIFY(whole("pbSaleReturn"));
        if (child<QWidget>(r, "lblReturnBillNo")->isVisible()) {
            QVERIFY(whole("lblReturnBusiName"));
            QVERIFY(whole("lblReturnBillNo"));
        }
        // Product rows as wide as their list.
        auto *details = child<QListWidget>(r, "listwidSaleDetail");
        // Item widgets do not have to follow a wider list by themselves, which would show when
        // maximised. One pixel of difference is allowed.
        for (int i = 0; i < details->count(); ++i)
            QVERIFY(details->itemWidget(details->item(i))->width() >=
                    details->viewport()->width() - 1);
    };

    // The member's sale.
    QCOMPARE(textOf(r, "lblcardno"), QStringLiteral("8003000..."));
    // In credit: the balance row in the single-store edition, none in the chain edition.
    if (edition == QLatin1String("1"))
        QVERIFY(!child<QWidget>(r, "lbbalance")->isVisible());
    else
        QCOMPARE(textOf(r, "lbbalance"), QStringLiteral("￥88.50"));
    lookAtTheDetail();
    shoot(r, QStringLiteral("member"));

    // The return.
    child<QListWidget>(r, "listwidSaleList")->setCurrentRow(1);
    QCOMPARE(textOf(r, "lblBusiName"), QStringLiteral("销售退货单："));
    QCOMPARE(textOf(r, "lblReturnBillNo"), QStringLiteral("XS202612140000123"));
    lookAtTheDetail();
    shoot(r, QStringLiteral("return"));

    // The statistics over the right part.
    QTest::mouseClick(child<QPushButton>(r, "pbsaletotal1"), Qt::LeftButton);
    SaleStatisticForm *panel = r->saleStatisticForm;
    QVERIFY(panel && panel->isVisible());
    // At 1024 x 768 this is 739 x 678, when maximised 1315 x 810. As y starts at 98 and only 90 is
    // taken off the height, the panel always ends eight pixels below the window.
    QCOMPARE(panel->geometry(), QRect(285, 98, sale->width() - 285, sale->height() - 90));
    QCOMPARE(textOf(panel, "lblsalecount"), QStringLiteral("1000000"));
    QVERIFY(panel->chart());
    const QRect ring(panel->chart()->mapTo(panel, QPoint(0, 0)), panel->chart()->size());
    // Those eight pixels are taken off again here: the chart has to lie within the part of the
    // panel that can be seen.
    QVERIFY(QRect(QPoint(0, 0), panel->size() - QSize(0, 8)).contains(ring));
    shoot(r, QStringLiteral("statistics"));

    // A shift without sales: the placeholder over the right part.
    QTest::mouseClick(child<QPushButton>(r, "pbsalelist"), Qt::LeftButton);
    fx->office().setReply(
        QStringLiteral("Sale/QueryBillList"),
        envelope({{QStringLiteral("SaleList"), QJsonArray{}}, {QStringLiteral("CountObj"), 0}}));
    QTest::mouseClick(child<QPushButton>(r, "pbThisWorkSale"), Qt::LeftButton);
    QVERIFY(r->noSaleDataForm->isVisible());
    QCOMPARE(r->noSaleDataForm->geometry(),
             QRect(285, 98, sale->width() - 285, sale->height() - 90));
    shoot(r, QStringLiteral("empty"));
    // None of the steps since opening may have raised a message, including the switch to an empty
    // period.
    QVERIFY(prompter->records().isEmpty());
}

// Supplies main() for this test program; the generated code included below belongs to the Q_OBJECT
// class declared in this .cpp.
QTEST_MAIN(TestSaleReportRoad)
#include "tst_salereportroad.moc"
