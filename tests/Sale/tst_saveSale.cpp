// Saving a settled sale: a whole cash sale from the sale screen through the checkout to
// the back office, with the body it receives, the push messages, the receipt job and
// the empty bill; a refused save that keeps everything for a second settlement; errors
// after the save that never undo it; coupons used only once the sale is stored; the
// receipt's balance and arrears; which jobs go to the printer.

#include "Rounding.h"
#include "salewindow.h"

#include "Checkout/checkout.h"
#include "Lines/saleeditproduct.h"
#include "Print/print.h"
#include "ScriptedPrompter.h"

#include "APPConstants.h"
#include "HttpClient.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCodec>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace salewindow;

namespace {

// The banner for a save whose outcome is unknown: the sale may already be stored, and settling
// again will not store it twice. Tests compare the whole text, since a plain refusal shows the
// server's own message instead.
const QString kUnsureSave = QStringLiteral("网络异常，销售可能已保存，再次结算不会重复保存");
// The banner that meets an attempt to change the bill between an unsure save and the settlement
// that resolves it.
const QString kBillLocked = QStringLiteral("上一次结算结果未知，请先再次结算确认");

// Two lines, three pieces: 2 x 12.50 + 1 x 10.50. Many expectations below are worked out from
// these figures by hand (35.50 due, 464.50 left of a balance of 500.00, 3 points, a ProductCount
// of 3), so a change of price or quantity here has to be carried into them.
const QList<Line> kBill{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                         QStringLiteral("乐事薯片原味70g"), 12.5, 2},
                        {QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                         QStringLiteral("白猫洗洁精1.5kg"), 10.5, 1}}; // 35.5

// A cash settlement of `due` with `cash` handed over, as the checkout reports it.
CheckoutRules::Settlement cashResult(const char *due, const char *cash,
                                     const QList<CheckoutRules::EarnedCoupon> &coupons = {})
{
    // Both amounts come in as text and stay Money throughout, so no binary fraction gets into the
    // sums. With due 35.5 and cash 50 the result holds cash 35.50, change 14.50 and remaining
    // arrears of -14.50.
    CheckoutRules::Settlement r;
    r.due = Money::fromText(QLatin1String(due));
    const Money handed = Money::fromText(QLatin1String(cash));
    // Negative whenever more is handed over than is due. The save has to cope with that sign: the
    // receipt shows arrears of 0 for it, as receiptBalanceAndArrears checks.
    r.remainingArrears = r.due - handed;
    // The cash of the sale is what the shop keeps, not what the customer handed over; the
    // difference goes into the change.
    r.cash = r.due;
    r.tenders = {CheckoutRules::Cash};
    r.change = handed - r.due;
    r.print = true;
    r.received = r.due;
    r.couponReceipts = coupons;
    return r;
}

} // namespace

// QObject has to stay the first base class, because moc requires it; Window brings the shared
// helpers and the state they work on, such as the sale screen, the back office fixture and the
// prompter. Qt Test runs the private slots by name: init and cleanup go around every test row, and
// a slot ending in _data fills the table for the test it is named after.
class TestSaveSale : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cashSaleFromScreenToBackOffice();
    void memberSaleWithTheMembersTender();
    void memberFiguresComeFromTheBoundMember();
    void checkoutIsHandedTheBoundMember();
    void refusedSaveKeepsBillAndDialog_data();
    void refusedSaveKeepsBillAndDialog();
    void unsureSaveSettledAgainStoresOnce_data();
    void unsureSaveSettledAgainStoresOnce();
    void billLockedAfterAnUnsureSave_data();
    void billLockedAfterAnUnsureSave();
    void reductionPutPastTheKeysWhileUnsure_data();
    void reductionPutPastTheKeysWhileUnsure();
    void answerThatIsNotTheServersIsUnsure_data();
    void answerThatIsNotTheServersIsUnsure();
    void anotherTenderAfterAnUnsureSaveIsTheSameSale();
    void refusalOfTheSessionKeepsTheUnsureLock();
    void errorsAfterTheSaveAreOnlyReported();
    void noPrinterLeavesTheSaleSaved();
    void couponsUsedOnlyOnceStored();
    void receiptBalanceAndArrears_data();
    void receiptBalanceAndArrears();
    void printJobs_data();
    void printJobs();
    void newPointRuleBeforeTheRecord();
    void serverDateInTheTextMessage();
    void emptyBillPostsNothing();
    void emptyRateReadsHundred();
    void noRateIsNoDiscountAtCheckout_data();
    void noRateIsNoDiscountAtCheckout();
    void settlementOfAnotherAmountIsNotSaved();
    void rateAfterAWholeBillReduction();
    void lookOfTheRoad_data();
    void lookOfTheRoad();

private:
    // Looked up afresh on each call and null when the screen has no Print child, so a test that
    // expects no printing has to allow for null before it asks for the runs.
    Print *printer() { return sale->findChild<Print *>(); }
    // The member's locked bill of 35.50 settled again in cash with Space: the sale it was,
    // stored once, her balance of 500.00 charged once (464.50), and the last of the
    // `requests` sent under the first one's id.
    void settleAgainAsTheSameSale(QLineEdit *scan, int seeded, int requests)
    {
        // The caller must have closed the earlier checkout and given a count of sales taken before
        // the first save. A failed check in here leaves only this helper, so a caller with more
        // steps to run has to ask QTest::currentTestFailed() afterwards.
        QTest::keyClick(scan, Qt::Key_Space);
        auto *checkout = sale->findChild<Checkout *>();
        QVERIFY(checkout);
        QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
        // One more than before the first save, not two: the sale was stored when its answer was
        // lost, and this settlement must not add another.
        QCOMPARE(storedSales(*fx), seeded + 1);
        QCOMPARE(storedBalance(*fx, QStringLiteral("C0001")), 464.5);
        const auto sent = fx->office().requests(QStringLiteral("Sale/AddSale"));
        // Counts what was sent, the lost and the refused attempts included, so it is larger than
        // the number of sales stored. Equal ids on the first and last request are what lets the
        // server see one sale.
        QCOMPARE(sent.size(), requests);
        QCOMPARE(sent.last().json.value(QStringLiteral("TillBillId")),
                 sent.first().json.value(QStringLiteral("TillBillId")));
    }
};

void TestSaveSale::initTestCase()
{
    // The handler does nothing, so a restart handed to it while the tests run leaves the test
    // process alone.
    Restart::setHandler([](const QStringList &) {});
}

void TestSaveSale::init()
{
    // The printer flag and the start hook are static and outlive a test, so they are put back
    // before the login and before any screen is opened. A test that wants something else sets it
    // after this.
    setUp();
    Print::setPrinterPresent(true);
    Print::startHook = nullptr;
    logIn();
}

void TestSaveSale::cleanup()
{
    // Runs after a failed test as well, so a throwing start hook or the micro pay switch turned on
    // by one test does not reach the next.
    tearDown();
    Print::startHook = nullptr;
    Print::setPrinterPresent(true);
    ShopSettings::current().setMicroPayOn(false);
}

// The whole way with real key presses: scan, take 5.00 off, settle with 50.00. The figures to
// follow are 35.50 on the bill, 30.50 due and 19.50 change, and they are checked in the posted
// body, the stored sale, the text message, the receipt job, the rendered text and the bytes sent
// to the printer.
void TestSaveSale::cashSaleFromScreenToBackOffice()
{
    openActive();
    // Scanned as a cashier would: 2 at 12.8, one at 5 and one at 4.9, none on offer.
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    // The first code comes again as the third scan, with another product in between, so the second
    // piece has to find its line further up. The sum is 2 x 12.80 + 5.00 + 4.90 = 35.50.
    for (const char *code : {"6901273020013", "6902538004045", "6901273020013", "6901353600036"}) {
        scan->setFocus();
        QTest::keyClicks(scan, QLatin1String(code));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    // Four scans give three lines in the order of their first scan; the repeated product raised
    // the quantity of its line.
    QCOMPARE(linesOf(sale.get()), (QStringList{QStringLiteral("P0009x2"), QStringLiteral("P0019x1"),
                                               QStringLiteral("P0012x1")}));
    QCOMPARE(textOf(sale.get(), "totalAmt").toDouble(), 35.5);
    QVERIFY(APPConstants::isOrdering);
    // An amount off the bill.
    scan->setFocus();
    // Ctrl+Y turns the bill discount from a rate to an amount, so the 5 typed next means 5.00 off
    // and not 5 percent: 35.50 - 5.00 = 30.50.
    QTest::keyClick(scan, Qt::Key_Y, Qt::ControlModifier);
    auto *discount = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    discount->setFocus();
    QTest::keyClicks(discount, QStringLiteral("5"));
    // The bill takes the mode with the figure typed in it.
    QCOMPARE(sale->saleController().order().billDiscountType, 1);
    QCOMPARE(textOf(sale.get(), "fareceAmt").toDouble(), 30.5);
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    // setText replaces whatever the tender field holds, where typed keys would go in at the
    // cursor.
    tender->setText(QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    // The macro keeps the event loop running while it waits, which the save and the dialog need in
    // order to finish; it gives up after 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);

    // The body the back office received.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1);
    // The body is checked as it arrived, apart from the stored sale further down, so a wrong
    // figure can be traced to the side that made it.
    const QJsonObject body = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    QCOMPARE(body.value(QStringLiteral("SaleAmt")).toDouble(), 35.5);
    QCOMPARE(body.value(QStringLiteral("FavAmt")), QJsonValue(QStringLiteral("5.00")));
    // A bill carries either FavAmt or DiscountRate, by its discount mode. emptyRateReadsHundred
    // checks the opposite case.
    QVERIFY(!body.contains(QStringLiteral("DiscountRate")));
    QCOMPARE(body.value(QStringLiteral("DiscountAmt")).toDouble(), 30.5);
    // The 5.00 off the bill has to be spread over the lines, so that their amounts after discount
    // add up to the 30.50 collected.
    QCOMPARE(sumOf(body, "AfterAmt"), 30.5);
    // The cash kept, not the 50.00 handed over; 50.00 - 30.50 = 19.50 goes out as change on the
    // next line.
    QCOMPARE(body.value(QStringLiteral("CashAmt")).toDouble(), 30.5);
    QCOMPARE(body.value(QStringLiteral("GivechangeAmt")).toDouble(), 19.5);
    QCOMPARE(body.value(QStringLiteral("payType")), QJsonValue(QStringLiteral("1")));
    QCOMPARE(body.value(QStringLiteral("FAReceAmt")).toDouble(), 30.5);
    QCOMPARE(body.value(QStringLiteral("ReceAmt")).toDouble(), 30.5);
    // Pieces and not lines: 2 + 1 + 1 = 4, while ProductList below has 3 entries.
    QCOMPARE(body.value(QStringLiteral("ProductCount")).toDouble(), 4.0);
    QCOMPARE(body.value(QStringLiteral("ClientId")).toString(), QString());
    // A sale without a member goes out with an empty id and the guest name, not with an empty
    // name.
    QCOMPARE(body.value(QStringLiteral("ClientName")).toString(), QStringLiteral("来宾"));
    QCOMPARE(body.value(QStringLiteral("ProductList")).toArray().size(), 3);

    // Stored as posted.
    const QJsonObject stored = lastStoredSale(*fx);
    for (const char *key :
         {"SaleAmt", "FavAmt", "DiscountAmt", "CashAmt", "GivechangeAmt", "payType", "FAReceAmt"})
        QVERIFY2(stored.contains(QLatin1String(key)), key);
    QCOMPARE(stored.value(QStringLiteral("CashAmt")).toDouble(), 30.5);
    QCOMPARE(stored.value(QStringLiteral("ProductList")).toArray().size(), 3);

    // One text message, no WeChat message without a member.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    // The message is sent apart from the save, so the line above waits for it before its body is
    // read here.
    const QJsonObject sms = fx->office().lastRequest(QStringLiteral("Common/SmsPushMessage")).json;
    QCOMPARE(sms.value(QStringLiteral("Type")).toInt(), 3);
    QCOMPARE(sms.value(QStringLiteral("Amt")).toDouble(), 30.5);
    QCOMPARE(sms.value(QStringLiteral("ClientId")).toString(), QString());
    QCOMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 0);

    // The receipt with the sale number the server gave.
    QVERIFY(printer());
    QCOMPARE(printer()->runs().size(), 1);
    const Print::Run run = printer()->runs().first();
    // Mode 1 is a run with jobs to print; printJobs shows mode 2, the run with no jobs that only
    // opens the drawer.
    QCOMPARE(run.mode, 1);
    QCOMPARE(run.jobs.size(), 1);
    const QJsonObject receipt = run.jobs.first().toObject();
    QCOMPARE(receipt.value(QStringLiteral("BillType")).toInt(), 1);
    // The number exists only once the server has answered, so a match with the stored sale shows
    // that the receipt was built after the save. The next check rules out two empty numbers being
    // equal.
    QCOMPARE(receipt.value(QStringLiteral("SaleNo")).toString(),
             stored.value(QStringLiteral("SaleNo")).toString());
    QVERIFY(!receipt.value(QStringLiteral("SaleNo")).toString().isEmpty());
    // The settlement came with arrears of 30.50 - 50.00 = -19.50; the receipt must not show change
    // as a debt.
    QCOMPARE(receipt.value(QStringLiteral("ClientArrears")).toDouble(), 0.0);
    QVERIFY(!receipt.value(QStringLiteral("PrintSet")).toObject().isEmpty());
    // Rendered to the shop's own 58 mm sale template: the cash tendered, the change.
    QTRY_VERIFY(printer()->runs().first().rendered);
    const QString printed = printer()->runs().first().receipts.value(0).text;
    QVERIFY2(printed.contains(QStringLiteral("购物小票")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("单号：") +
                             stored.value(QStringLiteral("SaleNo")).toString()));
    QVERIFY(printed.contains(QStringLiteral("优惠：5.00\r\n")));
    // The receipt names the cash handed over, 50.00, unlike the body's CashAmt of 30.50, so the
    // customer can follow the change of 19.50.
    QVERIFY(printed.contains(QStringLiteral("现金：50.00\r\n")));
    QVERIFY(printed.contains(QStringLiteral("找零：19.50\r\n")));
    // Out of the USB printer: the receipt, the cut, the drawer.
    const QByteArray usb = fx->printers().usbBytes();
    QVERIFY(usb.startsWith(QByteArray::fromHex("0d1b401b40")));
    // The printer is sent GBK, not UTF-8, so the expected text is encoded the same way before it
    // is looked for among the bytes.
    QVERIFY(usb.contains(QTextCodec::codecForName("GBK")->fromUnicode(
        QStringLiteral("单号：") + stored.value(QStringLiteral("SaleNo")).toString())));
    QVERIFY(usb.endsWith(QByteArray::fromHex("0d1b401b40 1d564100 0d1b401b40 1b70003cff")));

    // An empty bill, ready for the next customer.
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    // The order object and the table on the screen are separate things to empty, so both are
    // checked.
    QCOMPARE(SaleProbe::tableModel(sale)->index(0, Col::ProductId).data().toString(), QString());
    QCOMPARE(textOf(sale.get(), "discountRateOrAmt"), QString());
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    // This flag is global, not part of the screen. The scans set it, and it has to drop once the
    // sale is stored.
    QVERIFY(!APPConstants::isOrdering);
    QVERIFY(!prompter->saw(QStringLiteral("保存销售单失败")));

    // A picture to look at, taken only where the directory already exists; no check depends on it.
    const QString shots = QStringLiteral("/tmp/shots");
    if (QDir(shots).exists())
        sale->grab().save(shots + QStringLiteral("/sale_after_sale_") +
                          ShopSettings::current().edition() + QStringLiteral(".png"));
}

void TestSaveSale::memberSaleWithTheMembersTender()
{
    // Set before the screen is opened; cleanup turns it off again.
    ShopSettings::current().setMicroPayOn(true);
    openActive();
    putLines(sale.get(), kBill);
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8001"));
    // setText emits no returnPressed, so the slot that looks the member up is called by hand.
    // Without it the text would sit in the field and the bill would stay the guest's.
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));

    SaleProbe::on_checkoutButton_clicked(sale);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    // Read from the screen and not written as a number, so the checks below hold whatever the
    // member's terms make of the price. It has to be read before the payment, which empties the
    // bill.
    const double due = textOf(sale.get(), "fareceAmt").toDouble();
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);

    const QJsonObject body = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    QCOMPARE(body.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    // The member pays from stored value by default.
    QCOMPARE(body.value(QStringLiteral("payType")), QJsonValue(QStringLiteral("3")));
    // The stored value covers the whole amount, so what remains is 500 less the amount due. Both
    // sides of that comparison are rounded to 2 places, because the subtraction is done in
    // doubles.
    QCOMPARE(body.value(QStringLiteral("PreAmt")).toDouble(), due);
    QCOMPARE(testsupport::roundTo(body.value(QStringLiteral("RemainPreAmt")).toDouble(), 2),
             testsupport::roundTo(500 - due, 2));

    // A member's sale sends two messages, one to WeChat and one by text; the guest's sale above
    // sends only the text.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 1);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    const QJsonObject wechat = fx->office().lastRequest(QStringLiteral("Common/PushMessage")).json;
    QCOMPARE(wechat.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(wechat.value(QStringLiteral("BusinessNo")).toString(),
             lastStoredSale(*fx).value(QStringLiteral("SaleNo")).toString());
    QCOMPARE(testsupport::roundTo(wechat.value(QStringLiteral("RemainAmt")).toDouble(), 2),
             testsupport::roundTo(500 - due, 2));
    const QJsonObject receipt = printer()->runs().last().jobs.first().toObject();
    QCOMPARE(receipt.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8001"));

    // The next customer is a guest.
    QCOMPARE(sale->saleController().order().clientId, QString());
    QCOMPARE(textOf(sale.get(), "clientName"), QStringLiteral("来宾"));
    QCOMPARE(textOf(sale.get(), "scanClient"), QString());
}

void TestSaveSale::memberFiguresComeFromTheBoundMember()
{
    openActive();
    putLines(sale.get(), kBill);
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8002")); // 李娜: rate 100, 35 points, no WeChat
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0002"));
    // The cashier starts on another member's number and settles without looking it up:
    // the bill is still 李娜's.
    member->setText(QStringLiteral("80"));

    // Hands a settlement straight to the save without the checkout dialog. Its amount has to match
    // the bill, or it is turned away as in settlementOfAnotherAmountIsNotSaved; at this member's
    // rate of 100 the bill stays at 35.50.
    SaleProbe::saveBill(sale, cashResult("35.5", "50"));
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);

    const QJsonObject body = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    QCOMPARE(body.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0002"));
    QCOMPARE(body.value(QStringLiteral("ClientName")).toString(), QStringLiteral("李娜"));
    QCOMPARE(body.value(QStringLiteral("ProductCount")).toDouble(), 3.0);
    // A point for every 10 yuan: 35.50 earns 3, on top of the member's 35.
    QCOMPARE(body.value(QStringLiteral("TotalPoints")).toDouble(), 3.0);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    const QJsonObject sms = fx->office().lastRequest(QStringLiteral("Common/SmsPushMessage")).json;
    QCOMPARE(sms.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0002"));
    QCOMPARE(sms.value(QStringLiteral("Points")).toDouble(), 3.0);
    QCOMPARE(sms.value(QStringLiteral("TotalPoints")).toDouble(), 38.0);
    // Being a member is not enough for a WeChat message; this one has no WeChat, so only the text
    // message goes out.
    QCOMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 0);
    const QJsonObject receipt = printer()->runs().last().jobs.first().toObject();
    QCOMPARE(receipt.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8002"));
    QCOMPARE(receipt.value(QStringLiteral("ClientName")).toString(), QStringLiteral("李娜"));
    QCOMPARE(receipt.value(QStringLiteral("AllIntegral")).toDouble(), 38.0);
}

// The checkout is handed the bill's member and total from the screen's data: a number
// typed over the member input without a look-up does not become the member's card.
void TestSaveSale::checkoutIsHandedTheBoundMember()
{
    openActive();
    putLines(sale.get(), kBill);
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8002")); // 李娜
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0002"));
    member->setText(QStringLiteral("80"));

    // A real click on the button, so the way from the screen to the checkout is tested along with
    // what it hands over.
    QTest::mouseClick(child<QPushButton>(sale.get(), "checkoutButton"), Qt::LeftButton);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QCOMPARE(checkout->tender()->clientId, QStringLiteral("C0002"));
    QCOMPARE(checkout->tender()->clientCode, QStringLiteral("8002"));
    QCOMPARE(checkout->tender()->clientName, QStringLiteral("李娜"));
}

void TestSaveSale::refusedSaveKeepsBillAndDialog_data()
{
    QTest::addColumn<int>("kind");
    // The text the banner must show, which is the server's own message. Empty means that only the
    // severity is checked and the wording is left open.
    QTest::addColumn<QString>("banner");
    QTest::newRow("server refuses") << 0 << QStringLiteral("库存不足");
    QTest::newRow("no answer") << 1 << QString();
}

void TestSaveSale::refusedSaveKeepsBillAndDialog()
{
    QFETCH(int, kind);
    QFETCH(QString, banner);
    openActive();
    // The back office starts with sales of its own, so the tests compare with this count and never
    // with a fixed number.
    const int seeded = storedSales(*fx);
    putLines(sale.get(), kBill);
    // Set by hand so the check after the failed save means something: a save that did not go
    // through must leave the order marked as open.
    APPConstants::isOrdering = true;
    if (kind == 0)
        fx->office().setReply(
            QStringLiteral("Sale/AddSale"),
            QJsonObject{{QStringLiteral("IsSuccess"), false}, {QStringLiteral("Message"), banner}});
    else
        fx->office().setRefusal(QStringLiteral("Sale/AddSale"));

    SaleProbe::on_checkoutButton_clicked(sale);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1,
                              5000);
    // Waits for a banner of any wording, since the row without an answer has no text to look for.
    QTRY_VERIFY(!prompter->texts(Prompter::Banner).isEmpty());
    QCOMPARE(prompter->last().severity, 3);
    if (!banner.isEmpty())
        QCOMPARE(prompter->last().text, banner);

    // Everything stays for a second settlement.
    QCOMPARE(linesOf(sale.get()),
             (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    // The same pointer, so the dialog stayed open rather than being closed and opened again, and
    // the tender typed in it is still there.
    QCOMPARE(sale->findChild<Checkout *>(), checkout);
    QVERIFY(APPConstants::isOrdering);
    // No receipt for a sale that was not stored. The printer may not have been created yet, and
    // that is just as good.
    QVERIFY(printer() == nullptr || printer()->runs().isEmpty());
    QCOMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 0);
    QCOMPARE(storedSales(*fx), seeded);

    // The back office answers normally from here on, so the same key in the same dialog, with the
    // 50 still in the field, goes through.
    fx->office().clearOverrides();
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // Two requests and one sale more than at the start: the refused attempt counts as sent, not as
    // stored.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 2);
    QCOMPARE(storedSales(*fx), seeded + 1);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
}

void TestSaveSale::unsureSaveSettledAgainStoresOnce_data()
{
    // How the answer to the first save goes astray.
    QTest::addColumn<int>("fault");
    // In the first two rows the server has stored the sale before the answer goes missing; in the
    // third it has not acted yet when the till gives up. The till cannot tell these apart, so the
    // banner and the outcome must be the same for all three.
    QTest::newRow("reply lost after the store") << 0;
    QTest::newRow("reply after the time-out") << 1;
    QTest::newRow("no answer before the store") << 2;
}

// A save without an answer may or may not have been stored. Settling again has to work in both
// cases, which it does by sending the same TillBillId, so that whichever request comes second
// finds the sale already there.
void TestSaveSale::unsureSaveSettledAgainStoresOnce()
{
    QFETCH(int, fault);
    const QString action = QStringLiteral("Sale/AddSale");
    // Asks the back office on every call, so the value before and the value after are two separate
    // readings.
    const auto balance = [this] { return storedBalance(*fx, QStringLiteral("C0001")); };
    openActive();
    const int seeded = storedSales(*fx);
    putLines(sale.get(), kBill);
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8001"));
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
    const double before = balance();
    QCOMPARE(before, 500.0);

    // Well below the 1500 ms used for the late and the delayed answer, so the till gives up first
    // in both rows.
    HttpClient::setTimeoutMs(500);
    if (fault == 0)
        fx->office().setLostReply(action);
    else if (fault == 1)
        fx->office().setLateReply(action, 1500);
    else
        fx->office().setDelay(action, 1500);

    SaleProbe::on_checkoutButton_clicked(sale);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    const double due = textOf(sale.get(), "fareceAmt").toDouble();
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    QTest::keyClick(tender, Qt::Key_Return); // the member pays from stored value
    QTRY_VERIFY_WITH_TIMEOUT(!prompter->texts(Prompter::Banner).isEmpty(), 5000);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text,
             QStringLiteral("网络异常，销售可能已保存，再次结算不会重复保存"));
    // The bill, the member and the dialog stay for the second settlement.
    QCOMPARE(linesOf(sale.get()),
             (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(sale->findChild<Checkout *>(), checkout);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));

    // Has to come before the second Return, or that answer would go astray as well.
    fx->office().clearOverrides();
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // Both saves reached the server (the delayed one only once let go), under one id.
    fx->office().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(action).size(), 2, 5000);
    // The ids are compared in the order of arrival. The first one is also parsed as a UUID,
    // because two missing ids would be equal too.
    const auto sent = fx->office().requests(action);
    const QString id = sent.at(0).json.value(QStringLiteral("TillBillId")).toString();
    QVERIFY(!QUuid::fromString(id).isNull());
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TillBillId")).toString(), id);
    // One sale stored, the member charged once.
    QCOMPARE(storedSales(*fx), seeded + 1);
    // One charge, whichever of the two requests was the one that stored the sale. Two charges
    // would leave 500 less twice the amount due.
    QCOMPARE(testsupport::roundTo(balance(), 2), testsupport::roundTo(before - due, 2));
    QCOMPARE(sale->saleController().order().bill().rows(), 0);

    // The next bill is another sale under another id.
    putLines(sale.get(), {kBill.first()});
    // The first line alone is 2 x 12.50 = 25.00. The id must be new here: kept on, it would make
    // the server take this bill for the sale already stored.
    SaleProbe::saveBill(sale, cashResult("25", "25"));
    QTRY_COMPARE(storedSales(*fx), seeded + 2);
    const QString next =
        fx->office().lastRequest(action).json.value(QStringLiteral("TillBillId")).toString();
    QVERIFY(!QUuid::fromString(next).isNull());
    QVERIFY(next != id);
}

void TestSaveSale::billLockedAfterAnUnsureSave_data()
{
    // What the cashier tries on the sale screen after the answer to the save was lost.
    QTest::addColumn<QString>("attempt");
    // The row name doubles as the value the test branches on, so a way added here needs a branch
    // of the same spelling in the test. Without one nothing is tried, and the wait for the lock
    // banner fails.
    for (const char *way :
         {"scan a product", "no-code amount", "delete button", "Delete key", "Ctrl+Delete",
          "edit the line", "another member", "member field emptied", "bill rate typed",
          "reduction mode button", "hold key", "hold button"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

void TestSaveSale::billLockedAfterAnUnsureSave()
{
    // The member pays 35.50 (2 x 12.50 + 10.50) from a balance of 500.00; the save is
    // stored and its answer lost. Whatever would change the bill before the outcome is
    // known is refused: settled again under the same id it is the one sale it was, and
    // the balance is 500.00 - 35.50 = 464.50, charged once.
    QFETCH(QString, attempt);
    // Every row goes the same road: bind the member, lose the answer, leave the checkout, try one
    // change, then check that nothing moved and that the sale can still be settled.
    const QString action = QStringLiteral("Sale/AddSale");
    openActive();
    const int seeded = storedSales(*fx);
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8001"));
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
    putLines(sale.get(), kBill);
    SaleProbe::linesPanel(sale)->setDeleteButtonEnabled(true); // as a scanned line leaves it
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("35.50"));

    fx->office().setLostReply(action);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space); // settle
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    // The tender is left as the checkout opened it, which for this member means payment from
    // stored value.
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(kUnsureSave), 5000);
    // The server has already stored and charged here, although the till only knows that no answer
    // came. That gap is what the lock guards.
    QCOMPARE(storedSales(*fx), seeded + 1);
    QCOMPARE(storedBalance(*fx, QStringLiteral("C0001")), 464.5);
    fx->office().clearOverrides();
    // The cashier leaves the checkout and goes back to the bill.
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    // Forgets the banner of the failed save, so that whatever is found below comes from the
    // attempt itself.
    prompter->clear();

    auto *table = child<QTableView>(sale.get(), "selectedProduct");
    // Deleting and editing need a current line; with none chosen they could stop for that reason
    // and never meet the lock.
    table->setCurrentIndex(SaleProbe::tableModel(sale)->index(0, 0));
    auto *noCode = child<QLineEdit>(sale.get(), "noCodeCash");
    auto *discount = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    if (attempt == QLatin1String("scan a product")) {
        QTest::keyClicks(scan, QStringLiteral("6901273020013"));
        QTest::keyClick(scan, Qt::Key_Return);
    } else if (attempt == QLatin1String("no-code amount")) {
        QTest::keyClicks(noCode, QStringLiteral("5"));
        QTest::keyClick(noCode, Qt::Key_Return);
    } else if (attempt == QLatin1String("delete button")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "deleteSelectBtn"), Qt::LeftButton);
    } else if (attempt == QLatin1String("Delete key")) {
        QTest::keyClick(scan, Qt::Key_Delete);
    } else if (attempt == QLatin1String("Ctrl+Delete")) {
        QTest::keyClick(scan, Qt::Key_Delete, Qt::ControlModifier);
    } else if (attempt == QLatin1String("edit the line")) {
        QTest::keyClick(scan, Qt::Key_S, Qt::ControlModifier);
        // The refusal has to come before the edit window opens, not when its result is taken over.
        QVERIFY(!sale->findChild<SaleEditProduct *>());
    } else if (attempt == QLatin1String("another member")) {
        // Selects the old number first, so the typed digits replace it instead of being added to
        // it.
        QTest::keyClick(member, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(member, QStringLiteral("8002"));
        QTest::keyClick(member, Qt::Key_Return);
    } else if (attempt == QLatin1String("member field emptied")) {
        QTest::keyClick(member, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(member, Qt::Key_Backspace);
    } else if (attempt == QLatin1String("bill rate typed")) {
        QTest::keyClicks(discount, QStringLiteral("90"));
    } else if (attempt == QLatin1String("reduction mode button")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "billDiscount"), Qt::LeftButton);
        // Still the rate mode. A switch to an amount would give the same figure in the field
        // another meaning.
        QCOMPARE(sale->saleController().order().billDiscountType, 0);
    } else if (attempt == QLatin1String("hold key")) {
        QTest::keyClick(scan, Qt::Key_F8);
    } else if (attempt == QLatin1String("hold button")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "guaDan"), Qt::LeftButton);
    }
    // One check serves all the ways in, by key, by button and by typing. The banner proves the
    // attempt was refused; the lines, member and amounts below prove that it left nothing half
    // done.
    QTRY_VERIFY(prompter->saw(kBillLocked));
    // Refused outright: the cashier is not first asked to confirm a change that cannot be made.
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    QCOMPARE(linesOf(sale.get()),
             (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
    // The field must go back to the bound member's number as well, or the screen would show
    // someone other than the one who is charged.
    QCOMPARE(member->text(), QStringLiteral("8001"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("35.50"));
    QCOMPARE(discount->text(), QStringLiteral("100")); // as the checkout left it
    // Holding the bill would empty the screen and take the unresolved sale out of the cashier's
    // sight, so no request for it may go out.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")).size(), 0);

    // Settling again stays open and resolves it: the first result, nothing more stored.
    scan->setFocus();
    // Two requests in all: the one whose answer was lost and this one.
    settleAgainAsTheSameSale(scan, seeded, 2);
    // A failed check in the helper returns from the helper alone, so without this line the test
    // would go on after it.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sale->saleController().order().bill().rows(), 0);

    // The lock has lifted with the outcome: the next bill takes goods again.
    prompter->clear();
    QTest::keyClicks(scan, QStringLiteral("6901273020013"));
    QTest::keyClick(scan, Qt::Key_Return);
    QTRY_COMPARE(linesOf(sale.get()), QStringList{QStringLiteral("P0009x1")});
    QVERIFY(!prompter->saw(kBillLocked));
}

// Two ways to change a field without key presses. A guard that watches only the keyboard would let
// both through.
void TestSaveSale::reductionPutPastTheKeysWhileUnsure_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("pasted from the menu") << QStringLiteral("paste");
    QTest::newRow("committed by an input method") << QStringLiteral("input method");
}

void TestSaveSale::reductionPutPastTheKeysWhileUnsure()
{
    // Two waters at 2.00 at a bill rate of 50: 4.00 x 50 % = 2.00 due. The sale is stored
    // and its answer lost. "100" put into the reduction then would make 4.00 due against
    // the 2.00 the back office keeps under the same id: it changes nothing, and settling
    // again posts and keeps the 2.00.
    QFETCH(QString, way);
    const QString action = QStringLiteral("Sale/AddSale");
    openActive();
    const int seeded = storedSales(*fx);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    // The same bottle twice makes one line of 2 at 2.00 each, 4.00 in all.
    for (int i = 0; i < 2; ++i) {
        scan->setFocus();
        QTest::keyClicks(scan, QStringLiteral("6921168509256"));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    QCOMPARE(linesOf(sale.get()), QStringList{QStringLiteral("P0001x2")});
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("4.00"));
    auto *discount = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    discount->setFocus();
    QTest::keyClicks(discount, QStringLiteral("50"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("2.00"));

    // Only the answer is dropped; the back office keeps the sale at 2.00 and a rate of 50.
    fx->office().setLostReply(action);
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(kUnsureSave), 5000);
    QCOMPARE(storedSales(*fx), seeded + 1);
    fx->office().clearOverrides();
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    prompter->clear();

    // Puts the text into the field by the way named in the row. A rate of 100 would raise the
    // amount due from 2.00 to 4.00.
    putPastTheKeys(discount, QStringLiteral("100"), way);
    QVERIFY(prompter->saw(kBillLocked));
    // The typed rate comes back into the field, so what the cashier sees still matches the amount
    // due. The controller's own figure is checked below along with the label.
    QCOMPARE(discount->text(), QStringLiteral("50"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("2.00"));
    QCOMPARE(sale->saleController().amountDue().text(2), QStringLiteral("2.00"));

    // Settled again: the same sale under the same id, 2.00, stored once.
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    // Looked up again because the first dialog was closed above and the old pointer no longer
    // holds.
    checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    const auto sent = fx->office().requests(action);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last().json.value(QStringLiteral("TillBillId")),
             sent.first().json.value(QStringLiteral("TillBillId")));
    // The second body has to repeat the first amount and rate. Under the same id the server keeps
    // what it has, so a different figure here would leave till and back office apart.
    QCOMPARE(sent.last().json.value(QStringLiteral("FAReceAmt")).toDouble(), 2.0);
    QCOMPARE(sent.last().json.value(QStringLiteral("DiscountRate")).toDouble(), 50.0);
    QCOMPARE(storedSales(*fx), seeded + 1);

    // The sale as the back office gives it back.
    const ServerReply r = HttpClient::post(
        QStringLiteral("Sale/QuerySaleDetail"),
        ServerRequest::make(
            {{QStringLiteral("SaleId"), lastStoredSale(*fx).value(QStringLiteral("SaleId"))}},
            ServerRequest::Session));
    // Read back through the ordinary query, so this is the sale as a till would get it later and
    // not the raw record of the fixture.
    QVERIFY2(r.ok, qPrintable(r.message));
    const QJsonObject stored = r.dataObject().value(QStringLiteral("SaleDetail")).toObject();
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 2.0);
    QCOMPARE(stored.value(QStringLiteral("TotalAmt")).toDouble(), 2.0);
    QCOMPARE(stored.value(QStringLiteral("DiscountRate")).toDouble(), 50.0);
}

void TestSaveSale::answerThatIsNotTheServersIsUnsure_data()
{
    // How the first save is answered, whether it was stored, and what the cashier is
    // told: an answer that is not the server's says nothing about the store.
    QTest::addColumn<int>("kind");
    // Whether the back office carries the request out before the answer is spoiled; this decides
    // how many sales are stored after the first try.
    QTest::addColumn<bool>("afterStore");
    QTest::addColumn<bool>("unsure");
    // An unreadable page or an HTTP error may come from anything between till and server, so it
    // counts as unsure even when nothing was stored. Only a proper answer with IsSuccess false is
    // a real refusal.
    QTest::newRow("error page after the store")
        << int(backoffice::Override::Garbage) << true << true;
    QTest::newRow("HTTP 500 after the store") << int(backoffice::Override::Refusal) << true << true;
    QTest::newRow("HTTP 502 before the store")
        << int(backoffice::Override::Refusal) << false << true;
    QTest::newRow("refused by the server")
        << int(backoffice::Override::FixedReply) << false << false;
}

void TestSaveSale::answerThatIsNotTheServersIsUnsure()
{
    QFETCH(int, kind);
    QFETCH(bool, afterStore);
    QFETCH(bool, unsure);
    const QString action = QStringLiteral("Sale/AddSale");
    openActive();
    const int seeded = storedSales(*fx);
    putLines(sale.get(), kBill);
    backoffice::Override o;
    // The kind travels through the table as an int and is turned back into the enum here.
    o.kind = static_cast<backoffice::Override::Kind>(kind);
    o.afterAction = afterStore;
    if (kind == backoffice::Override::Refusal)
        o.status = afterStore ? 500 : 502;
    if (kind == backoffice::Override::FixedReply)
        o.body = QByteArrayLiteral(R"({"IsSuccess":false,"Message":"库存不足"})");
    // Stays in force for every further save until clearOverrides, so it has to be lifted before
    // the second settlement.
    fx->office().setOverride(action, o);

    // Settled by cash, 50.00 given for 35.50.
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    QTest::keyClick(scan, Qt::Key_Space);
    QVERIFY(sale->findChild<Checkout *>());
    auto *tender = child<QLineEdit>(sale->findChild<Checkout *>(), "txPayType1");
    QTest::keyClicks(tender, QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!prompter->texts(Prompter::Banner).isEmpty(), 5000);
    // The cashier sees the server's reason after a real refusal and the unsure text otherwise; the
    // general failure text must not appear in either case.
    QCOMPARE(prompter->last().text, unsure ? kUnsureSave : QStringLiteral("库存不足"));
    QVERIFY(!prompter->saw(QStringLiteral("保存销售单失败")));
    QCOMPARE(storedSales(*fx), seeded + (afterStore ? 1 : 0));

    // Locked only while the outcome is unknown.
    prompter->clear();
    // One digit is enough to probe the lock: it is refused while the outcome is unknown. Otherwise
    // it lands in the scan field, which is why the field is cleared afterwards.
    QTest::keyClick(scan, Qt::Key_1);
    QCOMPARE(prompter->saw(kBillLocked), unsure);
    scan->clear();

    fx->office().clearOverrides();
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // One sale in every row. Where the first try was stored, the second adds nothing; where it was
    // not, the second is the one that stores it.
    QCOMPARE(storedSales(*fx), seeded + 1);
    QCOMPARE(lastStoredSale(*fx).value(QStringLiteral("FAReceAmt")).toDouble(), 35.5);
}

void TestSaveSale::refusalOfTheSessionKeepsTheUnsureLock()
{
    // 2 x 12.50 + 10.50 = 35.50 paid from member 8001's 500.00; the save is stored and
    // its answer lost. Settled again with the session expired, the refusal says nothing
    // about that sale: the bill stays locked (no goods added), and after a new login the
    // same bill settled again is the one sale, charged once: 500.00 - 35.50 = 464.50.
    const QString action = QStringLiteral("Sale/AddSale");
    openActive();
    const int seeded = storedSales(*fx);
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(QStringLiteral("8001"));
    SaleProbe::on_scanClient_returnPressed(sale);
    putLines(sale.get(), kBill);
    // The first save goes astray after it was stored, which locks the bill before the session is
    // lost.
    fx->office().setLostReply(action);
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(kUnsureSave), 5000);
    fx->office().clearOverrides();

    // The next request is now refused for want of a login, before the server looks at the sale it
    // carries.
    BackOfficeFixture::dropSession();
    prompter->clear();
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("登录已失效，请重新登录")), 5000);
    // The refused request neither added a sale nor told the till anything about the first one, so
    // the count stays where the lost save left it.
    QCOMPARE(storedSales(*fx), seeded + 1);
    QTest::keyClick(tender, Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    prompter->clear();
    scan->setFocus();
    QTest::keyClicks(scan, QStringLiteral("6901273020013"));
    QTest::keyClick(scan, Qt::Key_Return);
    // A refusal normally leaves the bill free to change, but this one concerns the login and not
    // the sale, so the earlier doubt must remain.
    QTRY_VERIFY(prompter->saw(kBillLocked));
    QCOMPARE(linesOf(sale.get()),
             (QStringList{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")}));

    // A new session for the same open screen; the bill, its member and its id are still those of
    // the first save.
    logIn();
    // Removes what the refused scan may have left in the field, so the Space that follows is read
    // as the key to settle.
    scan->clear();
    // Three requests: the lost one, the one refused for the login, and this one. The id must be
    // the same on the first and the last.
    settleAgainAsTheSameSale(scan, seeded, 3);
}

void TestSaveSale::anotherTenderAfterAnUnsureSaveIsTheSameSale()
{
    const QString action = QStringLiteral("Sale/AddSale");
    openActive();
    const int seeded = storedSales(*fx);
    // Paid another way, the same goods stay one sale.
    putLines(sale.get(), {kBill.at(1)});
    fx->office().setLostReply(action);
    SaleProbe::saveBill(sale, cashResult("10.5", "10.5"));
    fx->office().clearOverrides();
    // Starts from the cash result and moves the whole amount to the card: cash goes to zero and
    // 1050 fen is 10.50. The amount due is untouched, so it is still the same bill to the till.
    CheckoutRules::Settlement byCard = cashResult("10.5", "10.5");
    byCard.cash = Money();
    byCard.bankCard = Money::fromFen(1050);
    byCard.tenders = {CheckoutRules::BankCard};
    SaleProbe::saveBill(sale, byCard);
    QVERIFY(prompter->saw(QStringLiteral("销售成功")));
    QCOMPARE(storedSales(*fx), seeded + 1);
    const auto again = fx->office().requests(action);
    // The id belongs to the goods on the bill and not to the way of paying. A new id for the card
    // would have stored a second sale.
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.at(1).json.value(QStringLiteral("TillBillId")).toString(),
             again.at(0).json.value(QStringLiteral("TillBillId")).toString());
}

void TestSaveSale::errorsAfterTheSaveAreOnlyReported()
{
    openActive();
    putLines(sale.get(), kBill);
    // Throws where printing starts, which is after the server has stored the sale. The exception
    // must be caught there and turned into a message that says the sale is saved.
    Print::startHook = [](int, const QJsonArray &) { throw std::runtime_error("打印机故障"); };
    SaleProbe::saveBill(sale, cashResult("35.5", "50"));

    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1);
    QVERIFY(prompter->saw(QStringLiteral("销售已保存，小票打印失败：打印机故障")));
    // Success is reported alongside the printing error, and the bill is emptied. A bill left on
    // the screen would invite the cashier to charge the customer again.
    QVERIFY(prompter->saw(QStringLiteral("销售成功")));
    QVERIFY(!prompter->saw(QStringLiteral("保存销售单失败")));
    QCOMPARE(sale->saleController().order().bill().rows(), 0);

    // Nothing is left to settle a second time.
    SaleProbe::saveBill(sale, cashResult("35.5", "50"));
    // The count is still 1: with the bill empty, the second call has nothing to post.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 1);
}

void TestSaveSale::noPrinterLeavesTheSaleSaved()
{
    openActive();
    const int seeded = storedSales(*fx);
    putLines(sale.get(), kBill);
    // Taken away after the screen is open, so the lack of a printer only shows when the receipt is
    // sent.
    fx->printers().removeAll();
    SaleProbe::saveBill(sale, cashResult("35.5", "50"));
    // Waits for the run to end and the text to be made up; rendering does not depend on a printer
    // being there.
    QTRY_VERIFY(printer()->isFinished() && printer()->runs().last().rendered);
    QTRY_VERIFY(prompter->saw(QStringLiteral("未找到打印机")));
    // Once for the run, not once for the text, the cut and the drawer.
    QTest::qWait(100);
    QCOMPARE(prompter->texts(Prompter::Alert).count(QStringLiteral("未找到打印机")), 1);
    QVERIFY(prompter->saw(QStringLiteral("销售成功")));
    QCOMPARE(storedSales(*fx), seeded + 1);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
}

void TestSaveSale::couponsUsedOnlyOnceStored()
{
    openActive();
    putLines(sale.get(), kBill);
    CheckoutRules::Settlement result = cashResult("35.5", "50");
    // A coupon chosen at the checkout. It must be spent only with a stored sale, or a refused save
    // would cost the customer the coupon.
    result.chosenCouponIds = QStringList{QStringLiteral("CP0001")};

    fx->office().setReply(QStringLiteral("Sale/AddSale"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("拒绝")}});
    SaleProbe::saveBill(sale, result);
    // A wait for something that must not happen: a request sent late would otherwise slip past the
    // check below.
    QTest::qWait(200);
    QCOMPARE(fx->office().requests(QStringLiteral("Coupon/TicketUsed")).size(), 0);

    fx->office().clearOverrides();
    // The same settlement again. The refusal left the bill in place, so it can be saved without
    // putting the goods in once more.
    SaleProbe::saveBill(sale, result);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Coupon/TicketUsed")).size(), 1);
    const QJsonArray ids = fx->office()
                               .lastRequest(QStringLiteral("Coupon/TicketUsed"))
                               .json.value(QStringLiteral("CouponIdList"))
                               .toArray();
    QCOMPARE(ids.size(), 1);
    QCOMPARE(ids.first()[QStringLiteral("CouponId")].toString(), QStringLiteral("CP0001"));
    // The order is shown by the clock of the back office: the save must have finished before the
    // request to use the coupon started.
    const qint64 saved = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).finishedMs;
    QVERIFY(fx->office().lastRequest(QStringLiteral("Coupon/TicketUsed")).startedMs >= saved);
}

void TestSaveSale::receiptBalanceAndArrears_data()
{
    QTest::addColumn<double>("remainPre");
    QTest::addColumn<double>("remainArrears");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("arrears");
    // The first two columns go into the settlement, the last two are what the receipt must show.
    // Arrears below zero mean change was given, so -19.5 and -5.0 both print as 0, while a balance
    // is passed on as it is.
    QTest::newRow("balance left") << 30.0 << 0.0 << 30.0 << 0.0;
    QTest::newRow("a debt") << 0.0 << 12.0 << 0.0 << 12.0;
    QTest::newRow("change given") << 0.0 << -19.5 << 0.0 << 0.0;
    QTest::newRow("balance and change") << 30.0 << -5.0 << 30.0 << 0.0;
}

void TestSaveSale::receiptBalanceAndArrears()
{
    QFETCH(double, remainPre);
    QFETCH(double, remainArrears);
    QFETCH(double, balance);
    QFETCH(double, arrears);
    openActive();
    putLines(sale.get(), kBill);
    CheckoutRules::Settlement result = cashResult("35.5", "35.5");
    // Written over the cash result, whose own arrears are 0 here because due and cash are equal.
    result.remainingStoredValue = Money::fromYuan(remainPre);
    result.remainingArrears = Money::fromYuan(remainArrears);
    SaleProbe::saveBill(sale, result);
    const QJsonObject receipt = printer()->runs().last().jobs.first().toObject();
    QCOMPARE(receipt.value(QStringLiteral("ClientBalance")).toDouble(), balance);
    QCOMPARE(receipt.value(QStringLiteral("ClientArrears")).toDouble(), arrears);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    // The text message must name the same balance as the receipt.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Common/SmsPushMessage"))
                 .json.value(QStringLiteral("Balance"))
                 .toDouble(),
             balance);
}

void TestSaveSale::printJobs_data()
{
    QTest::addColumn<bool>("isPrint");
    QTest::addColumn<bool>("printSet");
    QTest::addColumn<int>("coupons");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("billTypes");
    // Bill type 1 is the receipt and 4 is a coupon slip. The receipt needs both the cashier's wish
    // to print and the print settings; coupons are printed without either. With no job left the
    // run is still started, in mode 2, for the drawer.
    QTest::newRow("receipt") << true << true << 0 << 1 << QList<int>{1};
    QTest::newRow("receipt and coupons") << true << true << 2 << 1 << QList<int>{1, 4, 4};
    QTest::newRow("no settings: coupons") << true << false << 2 << 1 << QList<int>{4, 4};
    QTest::newRow("no settings: drawer") << true << false << 0 << 2 << QList<int>{};
    QTest::newRow("not printed: coupons") << false << true << 2 << 1 << QList<int>{4, 4};
    QTest::newRow("not printed: drawer") << false << true << 0 << 2 << QList<int>{};
}

void TestSaveSale::printJobs()
{
    QFETCH(bool, isPrint);
    QFETCH(bool, printSet);
    QFETCH(int, coupons);
    QFETCH(int, mode);
    QFETCH(QList<int>, billTypes);
    // Emptied before the screen opens and the sale is saved, so no print settings are there when
    // the jobs are put together.
    if (!printSet)
        AccountData::setPrintSet(QJsonObject());
    openActive();
    putLines(sale.get(), kBill);
    QList<CheckoutRules::EarnedCoupon> earned;
    for (int i = 0; i < coupons; ++i) {
        CheckoutRules::EarnedCoupon c;
        c.couponCode = QString::number(i);
        earned.append(c);
    }
    CheckoutRules::Settlement result = cashResult("35.5", "35.5", earned);
    result.print = isPrint;
    SaleProbe::saveBill(sale, result);

    // One run in every row, even where nothing is printed: coupons and receipt share a run and do
    // not start one each.
    QCOMPARE(printer()->runs().size(), 1);
    const Print::Run run = printer()->runs().first();
    QCOMPARE(run.mode, mode);
    QList<int> types;
    for (const QJsonValue &job : run.jobs)
        types << job.toObject().value(QStringLiteral("BillType")).toInt();
    // Lists are compared in order, so the receipt has to come before its coupons.
    QCOMPARE(types, billTypes);
}

void TestSaveSale::newPointRuleBeforeTheRecord()
{
    openActive();
    putLines(sale.get(), kBill);
    // Changed after the lines were put on the bill, so they were added under the old rule. The
    // save has to read the rule again and write the new one into every line before the body is
    // built.
    AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("5"));
    SaleProbe::saveBill(sale, cashResult("35.5", "35.5"));
    const QJsonObject body = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    for (const QJsonValue &line : body.value(QStringLiteral("ProductList")).toArray())
        QCOMPARE(line.toObject().value(QStringLiteral("PointRule")).toDouble(), 5.0);
    QCOMPARE(sale->saleController().order().pointRule, 5.0);
}

void TestSaveSale::serverDateInTheTextMessage()
{
    openActive();
    putLines(sale.get(), kBill);
    // A fixed answer, so the number and the date are known in advance and can only have come from
    // the server, not from the till's clock.
    fx->office().setReply(
        QStringLiteral("Sale/AddSale"),
        QJsonObject{
            {QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QStringLiteral("销售成功")},
            {QStringLiteral("Data"),
             QJsonObject{{QStringLiteral("SaleId"), QStringLiteral("S-1")},
                         {QStringLiteral("SaleNo"), QStringLiteral("XS202405010001")},
                         {QStringLiteral("CreateDate"), QStringLiteral("2024-05-01T10:00:00")}}}});
    SaleProbe::saveBill(sale, cashResult("35.5", "35.5"));
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    // The T between date and time in the server's form is replaced by a space in the message.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Common/SmsPushMessage"))
                 .json.value(QStringLiteral("BusiDate"))
                 .toString(),
             QStringLiteral("2024-05-01 10:00:00"));
    QCOMPARE(printer()->runs().last().jobs.first()[QStringLiteral("SaleNo")].toString(),
             QStringLiteral("XS202405010001"));
}

void TestSaveSale::emptyBillPostsNothing()
{
    openActive();
    // Ends quietly: no request and no banner, not even the one about an amount that does not fit
    // the bill.
    SaleProbe::saveBill(sale, cashResult("0", "0"));
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
    QVERIFY(prompter->records().isEmpty());
}

void TestSaveSale::emptyRateReadsHundred()
{
    openActive();
    putLines(sale.get(), kBill);
    // Mode 0 reads the field as a rate in percent. An empty field must then count as 100, the full
    // price; read as 0 it would give the goods away.
    sale->saleController().setBillDiscountType(0);
    child<QLineEdit>(sale.get(), "discountRateOrAmt")->clear();
    // Building the bill also writes the 100 back into the field, so the screen shows the rate that
    // is posted.
    const QJsonObject bill = SaleProbe::getNeedSaveData(sale);
    QCOMPARE(textOf(sale.get(), "discountRateOrAmt"), QStringLiteral("100"));
    QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
    QVERIFY(!bill.contains(QStringLiteral("FavAmt")));
    QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), 35.5);
}

void TestSaveSale::noRateIsNoDiscountAtCheckout_data()
{
    QTest::addColumn<QString>("typed");
    // Three spellings of no rate. For the last one no key is pressed at all, and the field stays
    // empty.
    QTest::newRow("0") << "0";
    QTest::newRow("0.00") << "0.00";
    QTest::newRow("nothing") << "";
}

// A rate of 0 typed into the bill discount is no discount: the checkout opens at the
// whole 35.50, and the sale stored carries what was collected.
void TestSaveSale::noRateIsNoDiscountAtCheckout()
{
    QFETCH(QString, typed);
    openActive();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    // 2 at 12.80, one at 5.00 and one at 4.90: 35.50.
    for (const char *code : {"6901273020013", "6902538004045", "6901273020013", "6901353600036"}) {
        scan->setFocus();
        QTest::keyClicks(scan, QLatin1String(code));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    QCOMPARE(textOf(sale.get(), "totalAmt"), QStringLiteral("35.50"));
    QCOMPARE(sale->saleController().order().billDiscountType, 0);
    auto *discount = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    discount->setFocus();
    QTest::keyClicks(discount, typed);
    QCOMPARE(discount->text(), typed);
    // Space settles from this field too, so the rate is taken as typed, without the focus leaving
    // first.
    QTest::keyClick(discount, Qt::Key_Space);

    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("35.50"));
    // Put right on the screen too, so the rate shown, the amount due and the stored DiscountRate
    // agree.
    QCOMPARE(discount->text(), QStringLiteral("100"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("35.50"));
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);

    const QJsonObject stored = lastStoredSale(*fx);
    QCOMPARE(stored.value(QStringLiteral("SaleAmt")).toDouble(), 35.5);
    QCOMPARE(stored.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
    // The line amounts are checked as well as the totals: a rate of 0 applied to the lines alone
    // would leave them at 0 beside a collected 35.50. The change is 50.00 - 35.50 = 14.50.
    QCOMPARE(sumOf(stored, "AfterAmt"), 35.5);
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 35.5);
    QCOMPARE(stored.value(QStringLiteral("CashAmt")).toDouble(), 35.5);
    QCOMPARE(stored.value(QStringLiteral("GivechangeAmt")).toDouble(), 14.5);
}

// A settlement whose amount is not the bill's is refused: nothing is stored and the bill
// stays on screen to be settled again.
void TestSaveSale::settlementOfAnotherAmountIsNotSaved()
{
    openActive();
    putLines(sale.get(), kBill);
    const int before = storedSales(*fx);
    // A settlement of 0.00 for a bill of 35.50, as a wrong rate could produce it. It is refused at
    // the till, before any request goes out.
    SaleProbe::saveBill(sale, cashResult("0", "0"));
    QVERIFY(prompter->saw(QStringLiteral("结算金额与单据不符，请重新结算")));
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
    QCOMPARE(storedSales(*fx), before);
    QCOMPARE(sale->saleController().order().bill().rows(), 2);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("35.50"));

    // Rounded away at the checkout (35.50 collected as 35, 0.50 dropped), it is the bill's.
    CheckoutRules::Settlement rounded = cashResult("35", "50");
    // The dropped part is negative, so the comparison works out as 35.00 - (-0.50) = 35.50, the
    // bill's amount. Without the fraction the same 35 would be refused.
    rounded.fraction = UnitPrice::fromText(QStringLiteral("-0.5"));
    SaleProbe::saveBill(sale, rounded);
    QCOMPARE(storedSales(*fx), before + 1);
}

// The shop's "满100减10" on the whole bill and a rate of 90: the lines posted add up to
// what the screen asks the customer for.
void TestSaveSale::rateAfterAWholeBillReduction()
{
    openActive();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    // A soap of the offer at 4.9 and three at 39.9: 124.6 on the bill, 10 off.
    for (const char *code : {"6901353600036", "6902888005006", "6902888005006", "6902888005006"}) {
        // 4.90 + 3 x 39.90 = 124.60, which passes the 100 the offer asks for and takes 10.00 off,
        // the 1000 fen checked below.
        QTest::keyClicks(scan, QLatin1String(code));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    QCOMPARE(textOf(sale.get(), "totalAmt").toDouble(), 124.6);
    QCOMPARE(sale->saleController().order().fullReduAmt, Money::fromFen(1000));
    // 90 percent of 114.6
    giveDiscount(sale.get(), 0, QStringLiteral("90"), 103.14);

    SaleProbe::saveBill(sale, cashResult("103.14", "110"));
    const QJsonObject body = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    // The two reductions are posted apart from each other, so the back office can tell the offer
    // from the cashier's rate.
    QCOMPARE(body.value(QStringLiteral("FullReduAmt")).toDouble(), 10.0);
    QCOMPARE(body.value(QStringLiteral("DiscountRate")).toDouble(), 90.0);
    // 11.46 off 124.6, of which the reduction takes 10 more.
    QCOMPARE(body.value(QStringLiteral("DiscountAmt")).toDouble(), 113.14);
    QCOMPARE(sumOf(body, "AfterAmt"), 103.14);
    QCOMPARE(body.value(QStringLiteral("CashAmt")).toDouble(), 103.14);
}

void TestSaveSale::lookOfTheRoad_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << QStringLiteral("0");
    QTest::newRow("chain") << QStringLiteral("1");
}

// Pictures of the road for a person to look at: a bill with a member and a discount,
// the checkout over it, the empty screen after the sale. Only where /tmp/shots exists.
void TestSaveSale::lookOfTheRoad()
{
    QFETCH(QString, edition);
    const QString shots = QStringLiteral("/tmp/shots");
    if (!QDir(shots).exists())
        QSKIP("no /tmp/shots to put the pictures in");
    // A second login over the one from init, this time with the edition of the row. It has to come
    // before the screen is opened, so the screen is built for that edition.
    logIn(edition);
    openActive();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    for (const char *code : {"6901273020013", "6902538004045", "6901273020013", "6901353600036",
                             "6970902010336", "6902044000012"}) {
        QTest::keyClicks(scan, QLatin1String(code));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    child<QLineEdit>(sale.get(), "scanClient")->setText(QStringLiteral("8001"));
    SaleProbe::on_scanClient_returnPressed(sale);
    // Mode 1 is an amount off. The expected figure is taken from the screen, since the member and
    // the offers have already changed the price.
    giveDiscount(sale.get(), 1, QStringLiteral("5"),
                 textOf(sale.get(), "fareceAmt").toDouble() - 5);
    // Lets pending layout and painting finish before the picture is taken.
    QTest::qWait(100);
    sale->grab().save(shots + QStringLiteral("/road_1_bill_") + edition + QStringLiteral(".png"));

    SaleProbe::on_checkoutButton_clicked(sale);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTest::qWait(100);
    sale->grab().save(shots + QStringLiteral("/road_2_checkout_") + edition +
                      QStringLiteral(".png"));

    // For this edition an amount of 100 is put into the tender; the other settles with what the
    // checkout proposes, so the pictures show both.
    if (edition == QLatin1String("1")) {
        auto *tender = child<QLineEdit>(checkout, "txPayType1");
        tender->setText(QStringLiteral("100"));
    }
    QTest::keyClick(child<QLineEdit>(checkout, "txPayType1"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QTRY_VERIFY(!sale->findChild<Checkout *>());
    QTest::qWait(100);
    // Taken after the dialog has gone, so the picture shows the emptied screen and not the closing
    // checkout.
    sale->grab().save(shots + QStringLiteral("/road_3_done_") + edition + QStringLiteral(".png"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSaveSale)
#include "tst_saveSale.moc"
