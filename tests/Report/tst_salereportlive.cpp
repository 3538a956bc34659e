// The sales query over what the till itself saved: sales made through the sale screen
// and its checkout (a member in arrears, bank card with cash, a no-code line, walk-in
// customers) and a return of one of them, all kept by the local back office; then F5, the
// list and its pages, the detail, a reprint, the return screen and the list after the
// return, the other period, the statistics and Esc.

#include "../Sale/salewindow.h"

#include "Checkout/checkout.h"
#include "Print/print.h"
#include "Report/salereportform.h"
#include "Report/salereportrules.h"
#include "Report/salestatisticform.h"
#include "SaleReturn/addsalereturnbysale.h"

#include "JsonRead.h"
#include "os/Restart.h"

#include <QJsonArray>
#include <QListWidget>
#include <QtTest>

using namespace salewindow;

namespace {

// How many bills the query of `type` finds now, and their takings.
int billsNow(int type)
{
    // Sends the request the window itself builds for page 1. CountObj counts the bills of the
    // whole period, not just that page, so with seven or more bills it is larger than the six rows
    // a page holds. The test calls this before the first sale to get a baseline.
    const ServerReply reply = HttpClient::post(
        QStringLiteral("Sale/QueryBillList"), SaleApi::billsRequest(SaleReport::billPage(type, 1)));
    return int(Json::number(reply.dataObject(), QStringLiteral("CountObj")));
}

// Returns the whole figures object, so callers pick the field they need: FAReceAmt as the baseline
// of the day's takings, SaleCount and BankAmt to hold against the statistics panel.
QJsonObject totalsNow(int type)
{
    return HttpClient::post(QStringLiteral("Sale/QueryTotalSaleDetail"),
                            SaleApi::totalAmountRequest(type))
        .dataObject();
}

} // namespace

// The Window base supplies the sale window, the prompter that records messages, and the fixture
// with the local back office. There is a single test slot because each step builds on the bills
// saved by the steps before it; splitting it would lose them between set-up and tear-down.
class TestSaleReportLive : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A handler that does nothing stands in for the restart, so nothing that goes through it
        // can end the test process halfway.
        Restart::setHandler([](const QStringList &) {});
    }
    void init() { setUpLoggedInWithPrinter(); }
    // QtTest runs this after a failed check as well, so a test function that stops early still
    // gets its tear-down.
    void cleanup() { tearDown(); }

    void salesOfTheDayFromTheTillToTheQuery();

private:
    void openSale();
    void scan(const char *barcode);
    Checkout *settle();
    void waitSaved(int before);
    QString lastSaleNo();
    QJsonObject stored(const QString &saleNo);
    int savedSales();
    SaleReportForm *pressF5();
    QListWidget *list(SaleReportForm *r) { return child<QListWidget>(r, "listwidSaleList"); }
    // The bill row widget of list row `row`.
    QWidget *rowWidget(SaleReportForm *r, int row)
    {
        // `row` must be a row of the page now shown, such as a non-negative result of rowOf().
        // Paging or reloading fills the list anew, so fetch the widget again afterwards rather
        // than keep the pointer.
        return list(r)->itemWidget(list(r)->item(row));
    }
    int rowOf(SaleReportForm *r, const QString &billNo);
};

void TestSaleReportLive::openSale()
{
    open();
    sale->activateWindow();
    // Key clicks and focus checks need an active window; the last check of the test compares the
    // sale window's focus widget.
    QVERIFY(QTest::qWaitForWindowActive(sale.get()));
    // The start-up check that runs once after a second has found the no-code product.
    QTRY_VERIFY_WITH_TIMEOUT(!sale->saleController().order().noCodeProductId.isEmpty(), 5000);
    // Drops whatever the start-up reported, so that later checks of the prompter see only messages
    // raised by the test's own steps.
    prompter->clear();
}

void TestSaleReportLive::scan(const char *barcode)
{
    // Types the code as a scanner would and ends it with Return, which puts the product on the
    // bill. The text goes through QLatin1String, so pass plain digits or ASCII only.
    auto *input = child<QLineEdit>(sale.get(), "scanBarcode");
    input->setFocus();
    QTest::keyClicks(input, QLatin1String(barcode));
    QTest::keyClick(input, Qt::Key_Return);
}

Checkout *TestSaleReportLive::settle()
{
    // Space in the barcode input opens the checkout. The result is looked up at once, without
    // waiting, and is null when no checkout opened; the callers verify it before they use it.
    auto *input = child<QLineEdit>(sale.get(), "scanBarcode");
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Space);
    return sale->findChild<Checkout *>();
}

int TestSaleReportLive::savedSales()
{
    // Reads the store directly instead of asking the query under test, so a sale counts as saved
    // even if the query would not list it. `n` is returned right after the call, so withStore has
    // to run the lambda before it returns.
    int n = 0;
    fx->office().withStore(
        [&n](backoffice::Store &s) { n = s.list(QStringLiteral("sales")).size(); });
    return n;
}

void TestSaleReportLive::waitSaved(int before)
{
    // Waits for exactly one sale more than `before`, which the caller must have read before
    // settling. The checkout must then be gone and the bill empty; otherwise the next scan could
    // land in a closing dialog or on the old bill.
    QTRY_COMPARE_WITH_TIMEOUT(savedSales(), before + 1, 5000);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 0);
}

QString TestSaleReportLive::lastSaleNo()
{
    // Takes the last entry of the stored list, which is the sale just made as long as waitSaved()
    // came first and no other sale followed. The list must not be empty, since last() has no
    // element to give then.
    QString no;
    fx->office().withStore([&no](backoffice::Store &s) {
        no = s.list(QStringLiteral("sales"))
                 .last()
                 .toObject()
                 .value(QStringLiteral("SaleNo"))
                 .toString();
    });
    return no;
}

QJsonObject TestSaleReportLive::stored(const QString &saleNo)
{
    // Looks a sale up by its printed number and returns the record as stored, for comparison with
    // what the windows show. Callers read single fields from it, such as ClientId, CashAmt or
    // SaleId.
    QJsonObject found;
    fx->office().withStore([&](backoffice::Store &s) {
        found = s.find(QStringLiteral("sales"), QStringLiteral("SaleNo"), saleNo);
    });
    return found;
}

SaleReportForm *TestSaleReportLive::pressF5()
{
    // The key goes to the barcode input, where a cashier's focus normally is. The query window is
    // looked up as a child of the sale window and is null when F5 opened nothing.
    auto *input = child<QLineEdit>(sale.get(), "scanBarcode");
    input->setFocus();
    QTest::keyClick(input, Qt::Key_F5);
    return sale->findChild<SaleReportForm *>();
}

int TestSaleReportLive::rowOf(SaleReportForm *r, const QString &billNo)
{
    // Searches only the page now shown, by the string list each item keeps under Qt::UserRole:
    // index 1 is the bill number and index 3 the return state. The result -1 means "not on this
    // page" and is what drives the paging loops below.
    for (int i = 0; i < list(r)->count(); ++i) {
        if (list(r)->item(i)->data(Qt::UserRole).toStringList().value(1) == billNo)
            return i;
    }
    return -1;
}

void TestSaleReportLive::salesOfTheDayFromTheTillToTheQuery()
{
    openSale();
    // Baselines, read before the first sale. The back office may already hold bills, so the later
    // checks expect these figures plus what the test adds, not fixed totals.
    const int today = billsNow(1);
    const int shift = billsNow(2);
    const QJsonObject totalsBefore = totalsNow(1);

    // 1. 王芳 (card 8003, 50 owed) takes two bottles of water; she pays cash.
    int before = savedSales();
    // The same code scanned twice makes one line of two bottles: the return screen opened for this
    // sale later counts one line.
    scan("6921168509256");
    scan("6921168509256");
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setFocus();
    QTest::keyClicks(member, QStringLiteral("8003"));
    QTest::keyClick(member, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
    // Read only after the member is on the bill, so a member price is already in it. The payment
    // and the expected takings both use this figure, which keeps the test independent of the
    // member's discount.
    const double memberDue = textOf(sale.get(), "fareceAmt").toDouble();
    Checkout *checkout = settle();
    QVERIFY(checkout);
    // F1 comes before the amount, unlike the walk-in sales below, where Return alone settles. The
    // sale has to end up as cash in full, because the checks further down expect the debt to stay
    // at 50 and the pay type to be "1".
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_F1);
    auto *cash = child<QLineEdit>(checkout, "txPayType1");
    cash->setText(Common::formatNumber(memberDue));
    QTest::keyClick(cash, Qt::Key_Return);
    waitSaved(before);
    const QString memberSaleNo = lastSaleNo();
    QCOMPARE(stored(memberSaleNo).value(QStringLiteral("ClientId")).toString(),
             QStringLiteral("C0003"));

    // 2. Two bottles of 脉动 at 5.00: 4.00 in cash, the other 6.00 by bank card.
    before = savedSales();
    scan("6902538004045");
    scan("6902538004045");
    QCOMPARE(textOf(sale.get(), "fareceAmt").toDouble(), 10.0);
    checkout = settle();
    QVERIFY(checkout);
    cash = child<QLineEdit>(checkout, "txPayType1");
    // Combined: cash, then the bank card beside it.
    QTest::keyClick(cash, Qt::Key_F4);
    QTest::keyClick(cash, Qt::Key_F2);
    QVERIFY(!child<QLineEdit>(checkout, "txPayType2")->isHidden());
    // The field already holds an amount, so it is selected first; otherwise the typed 4 would join
    // the old digits. The second field then takes the rest by itself: 10.00 - 4.00 = 6.00.
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("4"));
    QCOMPARE(textOf(checkout, "txPayType2Title"), QStringLiteral("银联卡"));
    QCOMPARE(textOf(checkout, "txPayType2"), QStringLiteral("6.00"));
    QTest::keyClick(cash, Qt::Key_Return);
    waitSaved(before);
    const QString bankSaleNo = lastSaleNo();
    // The split must also reach the store, each part in its own field, because the query's detail
    // later shows the two amounts separately.
    QCOMPARE(stored(bankSaleNo).value(QStringLiteral("CashAmt")).toDouble(), 4.0);
    QCOMPARE(stored(bankSaleNo).value(QStringLiteral("BankAmt")).toDouble(), 6.0);

    // 3. A no-code line of 8.50, paid in cash.
    before = savedSales();
    auto *noCode = child<QLineEdit>(sale.get(), "noCodeCash");
    noCode->setFocus();
    QTest::keyClicks(noCode, QStringLiteral("8.5"));
    QTest::keyClick(noCode, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    checkout = settle();
    QVERIFY(checkout);
    // Return without typing accepts the amount the checkout offers, which settles the 8.50 in
    // cash.
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
    waitSaved(before);
    const QString noCodeSaleNo = lastSaleNo();

    // 4. Four walk-in customers take a bottle of water at 2.00 each.
    for (int i = 0; i < 4; ++i) {
        before = savedSales();
        scan("6921168509256");
        checkout = settle();
        QVERIFY(checkout);
        QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
        waitSaved(before);
    }
    const QString lastNo = lastSaleNo();

    // F5: seven more bills of this till today, the newest first, six a page.
    SaleReportForm *r = pressF5();
    QVERIFY(r);
    QVERIFY(r->isVisible());
    // Adding 5 before dividing by 6 rounds the page count up: 7 bills give 12 / 6 = 2 pages, 12
    // give 17 / 6 = 2, and 13 give 18 / 6 = 3.
    const int count = today + 7;
    QCOMPARE(textOf(r, "lblSaleCount"), QString::number(count));
    const int pages = (count + 5) / 6;
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("1/%1").arg(pages));
    QVERIFY(!child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(child<QPushButton>(r, "btnnextpage")->isEnabled());
    QCOMPARE(list(r)->count(), 6);
    // The period's takings: what was there plus 2 × member water, 10, 8.50 and 4 × 2.
    const double takings =
        Json::number(totalsBefore, QStringLiteral("FAReceAmt")) + memberDue + 10 + 8.5 + 8;
    QCOMPARE(textOf(r, "lblsaleamount"), QStringLiteral("￥") + Common::formatNumber(takings));

    // The first row is the last walk-in sale: "来宾" without the VIP badge, its detail beside.
    QCOMPARE(list(r)->currentRow(), 0);
    QCOMPARE(textOf(rowWidget(r, 0), "lblBusiNo"), lastNo);
    QCOMPARE(textOf(rowWidget(r, 0), "lblCSName"), QStringLiteral("来宾"));
    // isVisibleTo(row) asks whether the badge itself is hidden within its row, whatever the state
    // of the widgets around it.
    QVERIFY(!child<QWidget>(rowWidget(r, 0), "lblCSType")->isVisibleTo(rowWidget(r, 0)));
    QCOMPARE(textOf(rowWidget(r, 0), "lblyingshou"), QStringLiteral("2.00元"));
    QCOMPARE(textOf(r, "lblSaleNo"), lastNo);
    QCOMPARE(textOf(r, "lblBusiName"), QStringLiteral("销售单："));
    QCOMPARE(textOf(r, "lblcardno"), QStringLiteral("来宾"));
    QCOMPARE(textOf(r, "lblAmount"), QStringLiteral("￥2.00"));
    QCOMPARE(textOf(r, "lbltotalamt"), QStringLiteral("2.00"));
    // The pay type is a string with one digit per tender: "1" for cash alone here, "21" for bank
    // card with cash further down.
    QCOMPARE(r->payType, QStringLiteral("1"));
    QCOMPARE(child<QListWidget>(r, "listwidSaleDetail")->count(), 1);

    // The no-code sale, bank card with cash.
    int row = rowOf(r, noCodeSaleNo);
    QVERIFY(row >= 0);
    list(r)->setCurrentRow(row);
    QCOMPARE(textOf(r, "lblSaleNo"), noCodeSaleNo);
    auto *details = child<QListWidget>(r, "listwidSaleDetail");
    QCOMPARE(details->count(), 1);
    QWidget *line = details->itemWidget(details->item(0));
    // Only the first four characters are compared, so anything the row adds after the product name
    // does not matter.
    QCOMPARE(textOf(line, "lblproductname").left(4), QStringLiteral("无码收银"));
    QCOMPARE(textOf(line, "lblSaleAmt"), QStringLiteral("8.50"));
    row = rowOf(r, bankSaleNo);
    QVERIFY(row >= 0);
    list(r)->setCurrentRow(row);
    QCOMPARE(r->payType, QStringLiteral("21"));
    QVERIFY(child<QWidget>(r, "lblcardamt")->isVisible());
    QVERIFY(child<QWidget>(r, "lblcashamt")->isVisible());
    QCOMPARE(textOf(r, "lblcardamt"), QStringLiteral("￥6.00"));
    QCOMPARE(textOf(r, "lblcashamt"), QStringLiteral("￥4.00"));
    QCOMPARE(textOf(r, "lbltotalamt"), QStringLiteral("10.00"));

    // Page on to the oldest: the member's sale.
    while (rowOf(r, memberSaleNo) < 0 && child<QPushButton>(r, "btnnextpage")->isEnabled())
        QTest::mouseClick(child<QPushButton>(r, "btnnextpage"), Qt::LeftButton);
    row = rowOf(r, memberSaleNo);
    QVERIFY(row >= 0);
    // arg() fills both places with the same number, so this expects the last page. The member's
    // sale is the seventh newest and therefore on page 2, which is the last page as long as the
    // day began with at most five bills.
    QCOMPARE(textOf(r, "lblpagenum"), QStringLiteral("%1/%1").arg(pages));
    QVERIFY(child<QPushButton>(r, "btnprevpage")->isEnabled());
    QVERIFY(!child<QPushButton>(r, "btnnextpage")->isEnabled());
    list(r)->setCurrentRow(row);
    QCOMPARE(textOf(rowWidget(r, row), "lblCSName"), QStringLiteral("王芳"));
    QVERIFY(child<QWidget>(rowWidget(r, row), "lblCSType")->isVisibleTo(rowWidget(r, row)));
    QCOMPARE(textOf(r, "lblcardno"), QStringLiteral("8003"));
    QCOMPARE(textOf(r, "lblmembername"), QStringLiteral("王芳"));
    // Paid in cash: still 50 owed.
    QCOMPARE(textOf(r, "label_14"), QStringLiteral("实时欠款："));
    QCOMPARE(textOf(r, "lbbalance"), QStringLiteral("￥50.00"));
    QVERIFY(child<QWidget>(r, "pbSaleReturn")->isVisible());

    // F12 prints it again through the window's own print thread.
    QTest::keyClick(r, Qt::Key_F12);
    QVERIFY(prompter->saw(QStringLiteral("已提交打印")));
    QCOMPARE(r->print->runs().size(), 1);
    // The run is recorded as soon as F12 is handled, but rendering finishes later on the print
    // thread, so the job and its receipts are read only after the flag is set.
    QTRY_VERIFY_WITH_TIMEOUT(r->print->runs().first().rendered, 10000);
    const QJsonObject job = r->print->runs().first().jobs.first().toObject();
    QCOMPARE(job.value(QStringLiteral("SaleNo")).toString(), memberSaleNo);
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 1);
    // A debt goes to the receipt as a positive figure in ClientArrears while ClientBalance stays
    // 0; the two are never both filled here.
    QCOMPARE(job.value(QStringLiteral("ClientArrears")).toDouble(), 50.0);
    QCOMPARE(job.value(QStringLiteral("ClientBalance")).toDouble(), 0.0);
    QCOMPARE(job.value(QStringLiteral("payType")).toString(), QStringLiteral("1"));
    QCOMPARE(r->print->runs().first().receipts.size(), 1);
    QVERIFY(!prompter->saw(QStringLiteral("未找到打印机")));

    // F7: the return screen for this sale, over the query.
    QTest::keyClick(r, Qt::Key_F7);
    auto *screen = r->findChild<AddSaleReturnBySale *>();
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    // The screen is opened with the internal SaleId, not the SaleNo shown to the cashier, so the
    // expected value comes from the store.
    QCOMPARE(screen->openedSaleId, stored(memberSaleNo).value(QStringLiteral("SaleId")).toString());
    QCOMPARE(screen->lineCount(), 1);

    // One bottle goes back, as the return screen's settlement posts it.
    const QJsonObject soldLine =
        r->saleDetail.asSent.value(QStringLiteral("ProductList")).toArray().first().toObject();
    const double price = Json::number(soldLine, QStringLiteral("DiscountPrice"));
    const ServerReply saved = HttpClient::post(
        QStringLiteral("Sale/AddSaleReturn"),
        ServerRequest::make(QJsonObject{
            {QStringLiteral("Type"), 2},
            {QStringLiteral("SaleId"), screen->openedSaleId},
            {QStringLiteral("ClientId"), QStringLiteral("C0003")},
            {QStringLiteral("ClientName"), QStringLiteral("王芳")},
            {QStringLiteral("ReturnAmt"), price},
            {QStringLiteral("FAReceAmt"), price},
            {QStringLiteral("ReceAmt"), price},
            {QStringLiteral("CashAmt"), price},
            {QStringLiteral("payType"), QStringLiteral("1")},
            {QStringLiteral("DiscountRate"), 100},
            {QStringLiteral("ProductCount"), 1},
            {QStringLiteral("ProductList"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("Id"), soldLine.value(QStringLiteral("Id"))},
                 {QStringLiteral("ProductId"), soldLine.value(QStringLiteral("ProductId"))},
                 {QStringLiteral("UnitId"), soldLine.value(QStringLiteral("UnitId"))},
                 {QStringLiteral("ProductName"), soldLine.value(QStringLiteral("ProductName"))},
                 {QStringLiteral("BarCode"), soldLine.value(QStringLiteral("BarCode"))},
                 {QStringLiteral("ReturnCount"), 1},
                 {QStringLiteral("ReturnPrice"), soldLine.value(QStringLiteral("SalePrice"))},
                 {QStringLiteral("DiscountPrice"), price},
                 {QStringLiteral("DiscountRate"), soldLine.value(QStringLiteral("DiscountRate"))},
                 {QStringLiteral("ReturnAmt"), price}}}}}));
    // On failure the server's own message is printed, which says more than a false flag.
    QVERIFY2(saved.ok, qPrintable(saved.message));
    const QString returnNo = Json::text(saved.dataObject(), QStringLiteral("ReturnNo"));

    // Leaving the return screen reloads page 1: the return first, its sale partly returned.
    QPointer<AddSaleReturnBySale> gone(screen);
    prompter->answer(1);
    QTest::mouseClick(child<QPushButton>(screen, "exit_checkout"), Qt::LeftButton);
    QTRY_VERIFY(!gone);
    // A return is a bill of its own, so the list grows by one although no sale was made.
    QCOMPARE(textOf(r, "lblSaleCount"), QString::number(count + 1));
    // Only the page number is compared: the extra bill may add a page, for example when 12 bills
    // become 13.
    QCOMPARE(textOf(r, "lblpagenum").left(2), QStringLiteral("1/"));
    QCOMPARE(list(r)->currentRow(), 0);
    QWidget *first = rowWidget(r, 0);
    QCOMPARE(textOf(first, "lblBusiNo"), returnNo);
    QVERIFY(child<QWidget>(first, "lblBusiType")->isVisibleTo(first));
    QCOMPARE(textOf(first, "label_4"), QStringLiteral("应退："));
    QCOMPARE(textOf(first, "label_6"), QStringLiteral("实退："));
    QCOMPARE(textOf(first, "lblCSName"), QStringLiteral("王芳"));
    // The return's detail.
    QCOMPARE(textOf(r, "lblBusiName"), QStringLiteral("销售退货单："));
    QCOMPARE(textOf(r, "lblSaleNo"), returnNo);
    QVERIFY(child<QWidget>(r, "lblReturnBillNo")->isVisible());
    QCOMPARE(textOf(r, "lblReturnBillNo"), memberSaleNo);
    QCOMPARE(textOf(r, "label_13"), QStringLiteral("扣除积分："));
    QCOMPARE(textOf(r, "label_23"), QStringLiteral("实退金额："));
    QCOMPARE(textOf(r, "lblAmount"), QStringLiteral("￥") + Common::formatNumber(price));
    QVERIFY(!child<QWidget>(r, "pbSaleReturn")->isVisible());
    // Emptied first, so the check after F7 proves that the key is ignored silently on a return: no
    // screen and no message.
    prompter->clear();
    QTest::keyClick(r, Qt::Key_F7);
    QVERIFY(!r->findChild<AddSaleReturnBySale *>());
    QVERIFY(prompter->records().isEmpty());

    // The sale itself now reads "部分退货" on its row, on the last page.
    while (rowOf(r, memberSaleNo) < 0 && child<QPushButton>(r, "btnnextpage")->isEnabled())
        QTest::mouseClick(child<QPushButton>(r, "btnnextpage"), Qt::LeftButton);
    row = rowOf(r, memberSaleNo);
    QVERIFY(row >= 0);
    QWidget *returned = rowWidget(r, row);
    QVERIFY(child<QWidget>(returned, "lblBillState")->isVisibleTo(returned));
    QCOMPARE(textOf(returned, "lblBillState"), QStringLiteral("部分退货"));
    QCOMPARE(list(r)->item(row)->data(Qt::UserRole).toStringList().value(3), QStringLiteral("1"));

    // Tab: this shift's bills, the same till and cashier.
    list(r)->setFocus();
    QTest::keyClick(list(r), Qt::Key_Tab);
    QCOMPARE(r->queryType, 2);
    // The shift gained eight bills: seven sales and one return.
    QCOMPARE(textOf(r, "lblSaleCount"), QString::number(shift + 8));

    // The statistics of the shift: the counts and takings of what was sold and returned.
    const QJsonObject shiftBefore = totalsNow(2);
    QTest::mouseClick(child<QPushButton>(r, "pbsaletotal1"), Qt::LeftButton);
    SaleStatisticForm *panel = r->saleStatisticForm;
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(textOf(panel, "lblsalecount"),
             QString::number(qRound(Json::number(shiftBefore, QStringLiteral("SaleCount")))));
    QCOMPARE(textOf(panel, "lblcardamt"),
             QStringLiteral("￥") +
                 Common::formatNumber(Json::number(shiftBefore, QStringLiteral("BankAmt"))));
    // Just one sale of the test used a bank card, for 6.00, and the return was paid in cash. This
    // fixed amount therefore also needs a shift that began without bank takings.
    QCOMPARE(textOf(panel, "lblcardamt"), QStringLiteral("￥6.00"));
    QVERIFY(panel->chart());
    QVERIFY(!panel->chart()->layout().empty);

    // Esc: back to the barcode input.
    QPointer<SaleReportForm> guard(r);
    QTest::keyClick(r, Qt::Key_Escape);
    QTRY_VERIFY(!guard);
    QCOMPARE(sale->focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
}

// Supplies main(). The include below is needed because the Q_OBJECT class is declared in a .cpp,
// so its generated code has to be compiled into this same unit.
QTEST_MAIN(TestSaleReportLive)
#include "tst_salereportlive.moc"
