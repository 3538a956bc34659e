// Holding a bill and taking it back: directly into an empty screen, directly over a bill
// on screen, and by swapping the two; the coupons that travel with each bill; a failure
// at every step of a swap, which never loses either bill; the held bill found again
// after the program restarts.

#include "salewindow.h"

#include "ScriptedPrompter.h"

#include "Checkout/checkout.h"
#include "Checkout/checkouthandoff.h"
#include "HttpClient.h"
#include "ScanGuard.h"
#include "Session.h"
#include "StringUtil.h"
#include "TamberlyConfirm.h"
#include "api/couponrecords.h"
#include "os/Restart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace salewindow;

namespace {

// Each Line is given here as product id, barcode, name, price and count. The two bills share no
// product, so a product id alone tells which bill a result came from.
const QList<Line> kBillA{{QStringLiteral("P0004"), QStringLiteral("6970902010336"),
                          QStringLiteral("乐事薯片原味70g"), 7.5, 2},
                         {QStringLiteral("P0009"), QStringLiteral("6901273020013"),
                          QStringLiteral("白猫洗洁精1.5kg"), 12.8, 1}};
const QList<Line> kBillB{{QStringLiteral("P0014"), QStringLiteral("6902018070409"),
                          QStringLiteral("康师傅矿物质水"), 5.5, 3}};
// The form in which linesOf reports a bill: product id, "x", count, in row order. They have to be
// kept in step with kBillA and kBillB when a line there changes.
const QStringList kLinesA{QStringLiteral("P0004x2"), QStringLiteral("P0009x1")};
const QStringList kLinesB{QStringLiteral("P0014x3")};

// Builds a coupon record as the back office's JSON has it. Its NO of 7 is a number that no place
// in the short coupon lists of these tests would give. A later "#7" therefore shows that the
// record is still as it was handed in, and "#0" or "#1" that the coupons were numbered again by
// place when their bill was fetched back.
QJsonObject coupon(const QString &id, const QString &name)
{
    return QJsonObject{{QStringLiteral("CouponId"), id},
                       {QStringLiteral("ActivityName"), name},
                       {QStringLiteral("chose"), true},
                       {QStringLiteral("NO"), 7}};
}

// Shortens each record to its id and NO, such as "CP0001#7", so that one comparison checks which
// coupons there are, their order and their numbering. A record without a numeric NO reads as "#0",
// because toInt() falls back to 0.
QStringList couponIds(const QList<QJsonObject> &list)
{
    QStringList ids;
    for (const QJsonObject &c : list)
        ids << c.value(QStringLiteral("CouponId")).toString() + QLatin1Char('#') +
                   QString::number(c.value(QStringLiteral("NO")).toInt());
    return ids;
}

// The screen holds ChosenCoupon values while the database holds JSON. Turning the former into
// records first lets both be compared in the same "id#NO" form.
QStringList couponIds(const QList<ChosenCoupon> &list)
{
    QList<QJsonObject> records;
    for (const ChosenCoupon &c : list)
        records << CouponRecords::record(c);
    return couponIds(records);
}

// Reads the coupons stored on the till for the held bill of the user logged in. There is one row
// for each coupon, and the order by rowid keeps them as they were inserted, so tests can compare
// by position.
QList<QJsonObject> couponRows()
{
    SysDataDBHelper db;
    QList<QJsonObject> out;
    for (const auto &row :
         db.query(QStringLiteral("select content from z_ProductState where ID = ? "
                                 "and name = 'TicketList' order by rowid"),
                  {Session::current().login().UserId}))
        out << StringUtil::QStringToQJson(row.value(QStringLiteral("content")));
    return out;
}

// The id of the held bill as the till's database has it, or a null string if there is no row.
// QString compares null and empty as equal, so a row with empty content looks the same to the
// tests as no row.
QString heldIdRow()
{
    SysDataDBHelper db;
    const auto rows =
        db.query(QStringLiteral("select content from z_ProductState where ID = ? and name = ?"),
                 {Session::current().login().UserId, QStringLiteral("HangUpSaleId")});
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("content"));
}

// The bills the back office holds, as it stored them.
QList<QJsonObject> heldBills(BackOfficeFixture &fx)
{
    QList<QJsonObject> out;
    // The lambda fills out through a reference, and the list is returned straight afterwards, so
    // this relies on withStore having run the lambda by the time it returns.
    fx.office().withStore([&out](backoffice::Store &s) {
        for (const QJsonValue &bill : s.list(QStringLiteral("heldbills")))
            out << bill.toObject();
    });
    return out;
}

// The product ids of the bills the back office holds.
QStringList heldOnServer(BackOfficeFixture &fx)
{
    QStringList out;
    for (const QJsonObject &bill : heldBills(fx)) {
        // One string stands for one bill, with its product ids joined by "+": kBillA reads
        // "P0004+P0009". Counts and prices are left out, so tests that care about amounts read
        // heldBills instead.
        QStringList ids;
        for (const QJsonValue &l : bill.value(QStringLiteral("ProductList")).toArray())
            ids << l.toObject().value(QStringLiteral("ProductId")).toString();
        out << ids.join(QLatin1Char('+'));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared, and runs a test once for each row of the
// _data slot named after it. The init and cleanup slots surround each of those runs. The window,
// the back office fixture and the scripted answers come from Window. No screen is open after init,
// so each test calls openActive itself, some of them after changing settings or shop data first.
class TestHold : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void holdThenTakeBackIntoAnEmptyScreen();
    void discountComesBackInItsMode_data();
    void discountComesBackInItsMode();
    void memberComesBack();
    void heldMembersBalanceGoesToTheCheckout_data();
    void heldMembersBalanceGoesToTheCheckout();
    void holdingAgainAsksFirst();
    void takeBackOverABill_data();
    void takeBackOverABill();
    void swapWhenFetchingFails();
    void swapWhenHoldingFails();
    void swapWhenAZeroLineStopsTheHold();
    void heldBillFoundAfterRestart();
    void refusals_data();
    void refusals();
    void noCodeLineWithoutProductQueries();
    void stalledServerAsksOnceAndKeepsTheBill();
    void couponTextsUnchanged();
    void heldLabelLineKeepsItsAmount_data();
    void heldLabelLineKeepsItsAmount();
    void questionOverABillHoldsIt_data();
    void questionOverABillHoldsIt();

private:
    void press(int key);
    void hold(const QList<Line> &lines, const QList<QJsonObject> &coupons = {});
};

// Puts in a restart handler that does nothing, so that a restart passed to it has no effect on the
// test process. The tests play a restart themselves by destroying the sale screen with
// sale.reset() and opening a new one.
void TestHold::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

// The log-in needs what setUp prepares, so the order matters. This runs before each data row as
// well, so rows of one test do not build on each other's held bills.
void TestHold::init()
{
    setUp();
    logIn();
}

// Qt Test calls this after a failed check too, so a test that returns early from a QVERIFY still
// gets torn down.
void TestHold::cleanup()
{
    tearDown();
}

// Sends a function key from the scan box, where the cashier's input normally goes. It takes the
// focus there first, which makes it unfit for a test about where the focus is;
// questionOverABillHoldsIt sends its keys to the focused widget for that reason. The key is an int
// so that data tables can carry it.
void TestHold::press(int key)
{
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key(key));
}

// Rings the lines up with their coupons and holds them with F8.
void TestHold::hold(const QList<Line> &lines, const QList<QJsonObject> &coupons)
{
    // The answer has to be queued before the key press, because the question about holding is
    // asked and answered while F8 is being handled. The coupons are set after the lines, and an
    // empty list clears the choice. Nothing is checked here: a caller that depends on the hold
    // having worked looks at the server or the screen.
    putLines(sale.get(), lines);
    sale->saleController().setChosenCoupons(CouponRecords::chosen(coupons));
    prompter->answer(1);
    press(Qt::Key_F8);
}

void TestHold::holdThenTakeBackIntoAnEmptyScreen()
{
    openActive();
    hold(kBillA, {coupon(QStringLiteral("CP0001"), QStringLiteral("满10减2")),
                  coupon(QStringLiteral("CP0002"), QStringLiteral("满10减2"))});
    QVERIFY(prompter->saw(QStringLiteral("确定进行挂单操作吗？")));

    // Exactly one request went out, so the single F8 did not store the bill twice. The body names
    // the cashier and the till next to the goods.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")).size(), 1);
    const QJsonObject body = fx->office().lastRequest(QStringLiteral("Sale/AddSaleHangUp")).json;
    QCOMPARE(body.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(body.value(QStringLiteral("DeviceId")).toString(),
             Session::current().login().DeviceId);
    QCOMPARE(body.value(QStringLiteral("ProductList")).toArray().size(), 2);
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0004+P0009")});

    // Once the server has the bill, the screen is empty and has no coupons left, while the till
    // has kept two things for the way back: the coupon rows and the id of the held bill. The id in
    // the database must equal the one the screen remembers.
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    QVERIFY(SaleProbe::hasHeldBill(sale));
    QVERIFY(!child<QWidget>(sale.get(), "quDanRemind")->isHidden());
    QVERIFY(sale->saleController().order().chosenCoupons.isEmpty());
    QCOMPARE(couponRows().size(), 2);
    QVERIFY(!heldIdRow().isEmpty());
    QCOMPARE(heldIdRow(), SaleProbe::heldSaleId(sale));

    press(Qt::Key_F9);
    QCOMPARE(linesOf(sale.get()), kLinesA);
    // Both coupons were handed in with NO 7 and come back as 0 and 1, their places in the list.
    QCOMPARE(couponIds(sale->saleController().order().chosenCoupons),
             (QStringList{QStringLiteral("CP0001#0"), QStringLiteral("CP0002#1")}));
    // Taking the bill back uses up the held state everywhere: coupon rows, id row, reminder and
    // the server's copy. One of them left behind would offer the same bill a second time or give
    // its coupons to another bill.
    QVERIFY(couponRows().isEmpty());
    QVERIFY(!SaleProbe::hasHeldBill(sale));
    QVERIFY(child<QWidget>(sale.get(), "quDanRemind")->isHidden());
    QCOMPARE(heldIdRow(), QString());
    QVERIFY(heldOnServer(*fx).isEmpty());
    // Priced as the same goods scanned afresh: the chips on their 限时八折, 2 x 6.00, and
    // the soap at 12.80 (its 满30减5 not reached): 24.80.
    QCOMPARE(textOf(sale.get(), "totalAmt").toDouble(), 24.8);

    // The picture is saved where the directory already exists; elsewhere the test runs the same
    // without it.
    const QString shots = QStringLiteral("/tmp/shots");
    if (QDir(shots).exists())
        sale->grab().save(shots + QStringLiteral("/sale_taken_back.png"));
}

// Mode 1 is a discount by amount and mode 0 a rate in percent. The row above a million checks that
// the digits survive: Qt's default number format keeps six significant digits and would turn
// 1234567.5 into 1.23457e+06.
void TestHold::discountComesBackInItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("amount 5") << 1 << QStringLiteral("5") << QStringLiteral("5.00");
    QTest::newRow("amount of a million")
        << 1 << QStringLiteral("1234567.5") << QStringLiteral("1234567.50");
    QTest::newRow("rate 90") << 0 << QStringLiteral("90") << QStringLiteral("90.00");
}

void TestHold::discountComesBackInItsMode()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    openActive();
    // A price of 2000000 leaves room for the largest discount in the table: 2000000 - 1234567.5 =
    // 765432.5 remains.
    const QList<Line> big{{QStringLiteral("P0016"), QStringLiteral("6920273129014"),
                           QStringLiteral("大件"), 2000000, 1}};
    putLines(sale.get(), big);
    // The last argument is the bill after the discount: 2000000 - 5 = 1999995 for the amount row,
    // and 2000000 x 90 / 100 = 1800000 for the rate row.
    giveDiscount(sale.get(), mode, typed,
                 mode == 1 ? 2000000 - typed.toDouble() : 2000000 * typed.toDouble() / 100);
    prompter->answer(1);
    press(Qt::Key_F8);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    // The screen comes back in the other mode, so that the mode has to change.
    sale->saleController().setBillDiscountType(1 - mode);

    press(Qt::Key_F9);
    // A discount is only right together with its mode: 90 read as an amount would take off 90.00
    // instead of a tenth. So both the mode and the text shown are checked.
    QCOMPARE(sale->saleController().order().billDiscountType, mode);
    QCOMPARE(textOf(sale.get(), "discountRateOrAmt"), shown);
}

void TestHold::memberComesBack()
{
    openActive();
    putLines(sale.get(), kBillA);
    // The box takes the member's code, 8003, while the order keeps the member's id, C0003. The
    // handler for Return is called directly, so no key event is involved.
    child<QLineEdit>(sale.get(), "scanClient")->setText(QStringLiteral("8003"));
    SaleProbe::on_scanClient_returnPressed(sale);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
    prompter->answer(1);
    press(Qt::Key_F8);
    // Holding a member's bill turns the screen back to the guest, so that the next customer is not
    // priced or credited as this member.
    QCOMPARE(sale->saleController().order().clientId, QString());
    QCOMPARE(textOf(sale.get(), "clientName"), QStringLiteral("来宾"));

    press(Qt::Key_F9);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
    QCOMPARE(textOf(sale.get(), "clientName"), QStringLiteral("王芳"));
    // What comes back is the member as a whole: id, name, code in the box, discount rate, and a
    // balance shown as a debt. Here type 2 goes with the title 欠款 and the 50.00 owed.
    QCOMPARE(textOf(sale.get(), "scanClient"), QStringLiteral("8003"));
    QCOMPARE(sale->saleController().order().clientDiscountRate, Rate::fromPercent(88.0));
    QCOMPARE(SaleProbe::balanceType(sale), 2);
    QCOMPARE(textOf(sale.get(), "lbl_balance_title"), QStringLiteral("欠款"));
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("50.00"));
}

void TestHold::heldMembersBalanceGoesToTheCheckout_data()
{
    QTest::addColumn<QString>("memberStore");
    QTest::newRow("member-store layout") << "1";
    QTest::newRow("plain layout") << "0";
}

// The checkout is handed the balance of the member the bill is for, whichever member the
// panel showed before and in either of its layouts.
void TestHold::heldMembersBalanceGoesToTheCheckout()
{
    QFETCH(QString, memberStore);
    // The layout setting is written before the screen is opened, so that the screen is built with
    // it.
    AccountData::setConfig(QStringLiteral("IsMemberStore"), memberStore);
    openActive();
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    const auto bind = [this, member](const QString &code) {
        member->setText(code);
        SaleProbe::on_scanClient_returnPressed(sale);
    };
    putLines(sale.get(), kBillA);
    bind(QStringLiteral("8003")); // 王芳 owes 50.00
    prompter->answer(1);
    press(Qt::Key_F8);
    // This second member changes the panel in both respects, 500.00 to spend against 50.00 owed. A
    // figure left over from the panel would then differ from the held member's in amount and in
    // direction.
    bind(QStringLiteral("8001")); // 张伟 has 500.00 to spend
    QCOMPARE(sale->saleController().memberBalance(), Money::fromFen(50000));
    QVERIFY(!sale->saleController().memberOwes());
    // The box is emptied with a key, as a cashier would do it. For a QLineEdit that is not the
    // same as setText(), which does not emit textEdited.
    member->selectAll();
    QTest::keyClick(member, Qt::Key_Backspace);
    // The guest has no balance.
    QCOMPARE(sale->saleController().memberBalance(), Money());
    QVERIFY(!sale->saleController().memberOwes());

    press(Qt::Key_F9);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
    // The checkout's figures are read by two ways, the state handed over and the figures for a
    // refill. Both must name 50.00 (5000 fen) as owed.
    const CheckoutHandoff::SaleScreenState handed = sale->saleController().handoffState();
    QCOMPARE(handed.clientId, QStringLiteral("C0003"));
    QCOMPARE(handed.memberBalance, Money::fromFen(5000));
    QVERIFY(handed.memberOwes);
    const CheckoutInput refill = sale->saleController().checkoutFigures();
    QCOMPARE(refill.memberBalance, Money::fromFen(5000));
    QVERIFY(refill.memberOwes);
}

// A till has room for one held bill, so a second hold replaces the first. Answering no must change
// nothing, and answering yes must replace both the bill on the server and the coupon rows.
void TestHold::holdingAgainAsksFirst()
{
    openActive();
    hold(kBillA);
    putLines(sale.get(), kBillB);
    prompter->answer(0);
    press(Qt::Key_F8);
    QVERIFY(prompter->saw(
        QStringLiteral("您现在有一挂单未处理，再次挂单会将上一挂单删除。是否继续挂单？")));
    // The log still has the one request of the first hold, so the refused question sent nothing.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")).size(), 1);
    QCOMPARE(linesOf(sale.get()), kLinesB);

    sale->saleController().setChosenCoupons(CouponRecords::chosen(
        QList<QJsonObject>{coupon(QStringLiteral("CP0009"), QStringLiteral("新券"))}));
    prompter->answer(1);
    press(Qt::Key_F8);
    // The first bill is gone from the server and the second stands alone. The coupon still has its
    // NO of 7, since a hold stores coupons as they are and numbering happens on the way back.
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0014")});
    QCOMPARE(couponIds(couponRows()), QStringList{QStringLiteral("CP0009#7")});
}

void TestHold::takeBackOverABill_data()
{
    // The answer is the name of the signal the question sends: "ok_sig" swaps the bills,
    // "cancel_sig" takes the held one directly and drops the bill on screen. The columns coupons
    // and rows are the coupons of the bill on screen afterwards and those stored for the bill held
    // afterwards.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("onScreen");
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QStringList>("coupons");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("swap") << QByteArray("ok_sig") << kLinesA << QStringList{QStringLiteral("P0014")}
                          << QStringList{QStringLiteral("A1#0")}
                          << QStringList{QStringLiteral("B1#0"), QStringLiteral("B2#1")};
    QTest::newRow("direct") << QByteArray("cancel_sig") << kLinesA << QStringList()
                            << QStringList{QStringLiteral("A1#0")} << QStringList();
}

void TestHold::takeBackOverABill()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, onScreen);
    QFETCH(QStringList, held);
    QFETCH(QStringList, coupons);
    QFETCH(QStringList, rows);
    openActive();
    hold(kBillA, {coupon(QStringLiteral("A1"), QStringLiteral("甲"))});
    putLines(sale.get(), kBillB);
    // These two get the numbers 0 and 1, equal to their places, so they read the same before and
    // after being numbered again. The checks below can then use the same strings for the stored
    // rows and for the screen.
    QJsonObject b1 = coupon(QStringLiteral("B1"), QStringLiteral("乙"));
    b1.insert(QStringLiteral("NO"), 0);
    QJsonObject b2 = coupon(QStringLiteral("B2"), QStringLiteral("丙"));
    b2.insert(QStringLiteral("NO"), 1);
    sale->saleController().setChosenCoupons(CouponRecords::chosen(QList<QJsonObject>{b1, b2}));

    // The question is not modal, so F9 returns while it is still open and the answer arrives later
    // from the event loop. That is why the first check of the screen waits with QTRY_COMPARE; the
    // ones after it can compare at once.
    prompter->answerNonModal(answer.constData());
    press(Qt::Key_F9);
    QVERIFY(prompter->saw(QStringLiteral("当前单据还未结算，确定取单吗？")));
    QTRY_COMPARE(linesOf(sale.get()), onScreen);
    QCOMPARE(heldOnServer(*fx), held);
    QCOMPARE(couponIds(sale->saleController().order().chosenCoupons), coupons);
    QCOMPARE(couponIds(couponRows()), rows);
    QCOMPARE(SaleProbe::hasHeldBill(sale), !held.isEmpty());
    QCOMPARE(child<QWidget>(sale.get(), "quDanRemind")->isHidden(), held.isEmpty());
    QCOMPARE(heldIdRow().isEmpty(), held.isEmpty());
    // The mark of a swap under way must be cleared by either answer; otherwise a later plain
    // take-back could be handled as half of a swap.
    QVERIFY(!SaleProbe::isSwapQuDan(sale));

    // After a swap the bill just held comes back with its own coupons.
    if (!held.isEmpty()) {
        // This goes straight to the direct take-back, without a question, although kBillA is on
        // the screen. Afterwards kBillB has replaced it and nothing is held.
        SaleProbe::directQuDan(sale);
        QCOMPARE(linesOf(sale.get()), kLinesB);
        QCOMPARE(couponIds(sale->saleController().order().chosenCoupons),
                 (QStringList{QStringLiteral("B1#0"), QStringLiteral("B2#1")}));
        QVERIFY(!SaleProbe::hasHeldBill(sale));
    }
}

void TestHold::swapWhenFetchingFails()
{
    openActive();
    hold(kBillA, {coupon(QStringLiteral("A1"), QStringLiteral("甲"))});
    putLines(sale.get(), kBillB);
    // The refusal is set after the hold, which has to succeed. Clearing the log makes the count of
    // holds below cover the swap alone.
    fx->office().setRefusal(QStringLiteral("Sale/QuerySaleHangUpDetail"));
    fx->office().clearLog();

    SaleProbe::swapQuDan(sale);
    QVERIFY(prompter->saw(QStringLiteral("取单失败")));
    // A swap fetches the held bill before it sends the one on screen. With the fetch refused no
    // hold is sent, so the server still has the first bill and the screen the second. The coupon
    // row still reads "#7", which shows it was never taken out.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")).size(), 0);
    QCOMPARE(linesOf(sale.get()), kLinesB);
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0004+P0009")});
    QCOMPARE(couponIds(couponRows()), QStringList{QStringLiteral("A1#7")});
    QVERIFY(SaleProbe::hasHeldBill(sale));
    QVERIFY(!SaleProbe::isSwapQuDan(sale));
}

// The other half of the swap fails here: the held bill has been fetched, but the server then
// refuses both bills. The bill on screen must stay where it is, and the fetched one must survive
// on the till alone.
void TestHold::swapWhenHoldingFails()
{
    openActive();
    hold(kBillA, {coupon(QStringLiteral("A1"), QStringLiteral("甲"))});
    putLines(sale.get(), kBillB);
    sale->saleController().setChosenCoupons(CouponRecords::chosen(
        QList<QJsonObject>{coupon(QStringLiteral("B1"), QStringLiteral("乙"))}));
    // The server takes no bill while it is down: neither the one on screen nor the
    // held one it just gave out.
    fx->office().setReply(QStringLiteral("Sale/AddSaleHangUp"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("服务维护中")}});
    SaleProbe::swapQuDan(sale);
    QVERIFY(prompter->saw(QStringLiteral("服务维护中")));
    QCOMPARE(linesOf(sale.get()), kLinesB);
    // The coupon on screen has its original number, as its bill never left. The held bill's coupon
    // has gone from "#7" to "#0": it was taken out with the fetched bill and stored again when the
    // swap was undone.
    QCOMPARE(couponIds(sale->saleController().order().chosenCoupons),
             QStringList{QStringLiteral("B1#7")});
    QCOMPARE(couponIds(couponRows()), QStringList{QStringLiteral("A1#0")});
    QVERIFY(SaleProbe::hasHeldBill(sale));

    // The held bill is kept on the till, across a restart, and comes back by the next
    // swap.
    fx->office().clearOverrides();
    // The old screen is destroyed before the new one opens, so what the new one knows about the
    // held bill comes from what was stored and not from memory.
    sale.reset();
    openActive();
    QVERIFY(SaleProbe::hasHeldBill(sale));
    putLines(sale.get(), kBillB);
    sale->saleController().setChosenCoupons(CouponRecords::chosen(
        QList<QJsonObject>{coupon(QStringLiteral("B1"), QStringLiteral("乙"))}));
    prompter->answerNonModal("ok_sig");
    press(Qt::Key_F9);
    QTRY_COMPARE(linesOf(sale.get()), kLinesA);
    // With the held bill coming from the till's copy there is nothing to ask the server for, and
    // no request for its detail appears. The server only receives the bill that was on the screen.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QuerySaleHangUpDetail")).size(), 0);
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0014")});
    QCOMPARE(couponIds(sale->saleController().order().chosenCoupons),
             QStringList{QStringLiteral("A1#0")});
    QCOMPARE(couponIds(couponRows()), QStringList{QStringLiteral("B1#7")});

    // The copy went with it: the bill held now is B, on the server.
    sale.reset();
    openActive();
    // The screen is empty after the restart, so F9 takes the bill back without asking. Had the
    // till's copy of the first bill been left behind, it could come up here in place of the
    // second.
    press(Qt::Key_F9);
    QCOMPARE(linesOf(sale.get()), kLinesB);
}

// Here the server is working and the till itself refuses the hold, because of the line with count
// 0. By then the held bill has been fetched, so the swap has to hand it back to the server.
void TestHold::swapWhenAZeroLineStopsTheHold()
{
    openActive();
    hold(kBillA);
    const QString firstId = heldIdRow();
    putLines(sale.get(), kBillB);
    sale->saleController().editCell(0, Col::Quantity, QStringLiteral("0"));
    fx->office().clearLog();

    SaleProbe::swapQuDan(sale);
    // The bill with a line of count 0 never reached the server; the held bill went back.
    for (const auto &r : fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")))
        QVERIFY(!r.body.contains("P0014"));
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0004+P0009")});
    QVERIFY(!heldIdRow().isEmpty());
    // Handing the bill back stores it anew under a new id. The till must follow that id, since the
    // first one no longer leads to a held bill.
    QVERIFY(heldIdRow() != firstId);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QVERIFY(SaleProbe::hasHeldBill(sale));

    sale->saleController().editCell(0, Col::Quantity, QStringLiteral("3"));
    // An empty screen lets F9 take the bill back directly. The result also proves that the new id
    // works for fetching.
    sale->clearSaleBill();
    press(Qt::Key_F9);
    QCOMPARE(linesOf(sale.get()), kLinesA);
}

// Walks through three restarts: one with a bill held, one after that bill was replaced by another,
// and one after the last was taken back.
void TestHold::heldBillFoundAfterRestart()
{
    openActive();
    hold(kBillA, {coupon(QStringLiteral("A1"), QStringLiteral("甲"))});
    sale.reset();

    openActive();
    QVERIFY(SaleProbe::hasHeldBill(sale));
    QVERIFY(!child<QWidget>(sale.get(), "quDanRemind")->isHidden());
    putLines(sale.get(), kBillB);
    // The hold after the restart must ask about replacing the earlier bill, just as it does within
    // one run.
    prompter->answer(1);
    press(Qt::Key_F8);
    QVERIFY(prompter->saw(
        QStringLiteral("您现在有一挂单未处理，再次挂单会将上一挂单删除。是否继续挂单？")));

    sale.reset();
    openActive();
    press(Qt::Key_F9);
    QCOMPARE(linesOf(sale.get()), kLinesB);
    QVERIFY(!SaleProbe::hasHeldBill(sale));
    // The final restart shows that taking a bill back also clears what is stored. If only the
    // running screen had forgotten it, the new one would report a held bill again.
    sale.reset();
    openActive();
    QVERIFY(!SaleProbe::hasHeldBill(sale));
}

// In the row about rights the bill has lines, so the refusal cannot come from an empty bill. The
// other two rows leave the cashier's rights alone and have nothing to hold or to fetch.
void TestHold::refusals_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<QString>("banner");
    QTest::newRow("hold an empty bill") << int(Qt::Key_F8) << false << true << "请选择商品";
    QTest::newRow("take back, nothing held") << int(Qt::Key_F9) << false << true << "您还没有挂单";
    QTest::newRow("hold without the right")
        << int(Qt::Key_F8) << true << false << "对不起，您无权进行该操作";
}

void TestHold::refusals()
{
    QFETCH(int, key);
    QFETCH(bool, withLines);
    QFETCH(bool, permitted);
    QFETCH(QString, banner);
    openActive();
    if (withLines)
        putLines(sale.get(), kBillA);
    if (!permitted) {
        // The administrator flag and the list of rights are both taken away. This is done after
        // the lines are rung up, so the ringing itself still runs with full rights.
        Session::current().isAdmin = false;
        Session::current().perms.clear();
    }
    press(key);
    QCOMPARE(prompter->last().text, banner);
    QCOMPARE(prompter->last().severity, 2);
    // Each refusal happens on the till: neither a hold nor a fetch reaches the server.
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleHangUp")).size(), 0);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QuerySaleHangUpDetail")).size(), 0);
}

// A line rung up without a code belongs to the product P0000 and has no barcode. There is no real
// product to ask about, so on the way back its points setting comes from the shop's configuration
// and the server is not asked.
void TestHold::noCodeLineWithoutProductQueries()
{
    openActive();
    QCOMPARE(sale->saleController().order().noCodeProductId, QStringLiteral("P0000"));
    hold({{QStringLiteral("P0000"), QString(), QStringLiteral("无码收银"), 8, 1},
          {QStringLiteral("P0004"), QStringLiteral("6970902010336"),
           QStringLiteral("乐事薯片原味70g"), 7.5, 1}});
    // Ringing up and holding may ask about products as well; the cleared log leaves just the
    // requests of the take-back.
    fx->office().clearLog();
    press(Qt::Key_F9);
    QCOMPARE(sale->saleController().order().bill().rows(), 2);
    // Each of the two questions is sent once, for the chips, although the bill has two lines.
    for (const char *action :
         {"Product/QueryProductCanPointMain", "Product/QueryProductDiscount"}) {
        const auto asked = fx->office().requests(QLatin1String(action));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().json.value(QStringLiteral("ProductId")).toString(),
                 QStringLiteral("P0004"));
    }
    // "IsAllowPointNoCode" is 1 in the demo shop.
    QCOMPARE(SaleProbe::tableModel(sale)->index(0, Col::CanPoint).data().toString(),
             QStringLiteral("1"));
}

// When the server stops answering in the middle of a take-back, the bill must still reach the
// screen, and the cashier must not wait once more for each further question.
void TestHold::stalledServerAsksOnceAndKeepsTheBill()
{
    openActive();
    putLines(sale.get(), kBillA);
    child<QLineEdit>(sale.get(), "scanClient")->setText(QStringLiteral("8003"));
    SaleProbe::on_scanClient_returnPressed(sale);
    prompter->answer(1);
    press(Qt::Key_F8);
    QCOMPARE(heldOnServer(*fx).size(), 1);

    // The first question about the goods is taken in and answered long after the till
    // gave up; the questions are counted as they arrive.
    const QString points = QStringLiteral("Product/QueryProductCanPointMain");
    // The handler keeps its own share of the counter, because the late answer may still be pending
    // when this function ends. The counter is atomic since the handler may run on another thread
    // than the test.
    auto arrived = std::make_shared<std::atomic<int>>(0);
    fx->office().setHandler(points, [arrived](backoffice::Context &) {
        ++*arrived;
        return backoffice::ok(QJsonObject{{QStringLiteral("IsSupport"), true}});
    });
    // The answer comes after 1500 ms, well past the till's limit of 400 ms. Both are set after the
    // hold, which runs under normal conditions.
    fx->office().setLateReply(points, 1500);
    HttpClient::setTimeoutMs(400);
    fx->office().clearLog();
    prompter->clear();
    QElapsedTimer waited;
    waited.start();
    press(Qt::Key_F9);
    // One time-out, not one for every question of the two lines. The member is asked
    // first (the lines are priced for the member) and is answered.
    QVERIFY2(waited.elapsed() < 1000, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(arrived->load(), 1);
    QVERIFY(fx->office().requests(QStringLiteral("Product/QueryProductDiscount")).isEmpty());
    QCOMPARE(fx->office().requests(QStringLiteral("ClientInfo/QueryClientInfo")).size(), 1);
    // The list is compared as a whole, so the cashier sees a single message for the entire bill
    // and not one for each line.
    QCOMPARE(prompter->texts(Prompter::Banner),
             QStringList{QStringLiteral("网络异常：挂单已取回，部分商品未能查询积分和折扣，"
                                        "暂按不积分、不打折处理")});
    QCOMPARE(prompter->last().severity, 3);

    // The bill is back on the screen, its lines without points or discount.
    QCOMPARE(linesOf(sale.get()), kLinesA);
    QVERIFY(heldOnServer(*fx).isEmpty());
    // As held, at the member's rate of 88: 2 x 6.60 + 11.26 (12.80 x 0.88 = 11.264).
    QCOMPARE(textOf(sale.get(), "totalAmt"), QStringLiteral("24.46"));
    // Both lines get the cautious values: the first because its question timed out, the second
    // because it was never asked after that.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(SaleProbe::tableModel(sale)->index(row, Col::CanPoint).data().toString(),
                 QStringLiteral("0"));
        QCOMPARE(SaleProbe::tableModel(sale)->index(row, Col::IsAllowDiscount).data().toString(),
                 QStringLiteral("0"));
    }
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
}

void TestHold::couponTextsUnchanged()
{
    openActive();
    // The name contains both kinds of quotes and a semicolon, characters with a meaning of their
    // own in JSON and SQL. The coupon is stored as JSON text in a database row, so a name pasted
    // unescaped into either would come back changed or not at all.
    const QJsonObject odd = coupon(QStringLiteral("Q1"), QStringLiteral("满\"100\"减'20'; drop"));
    hold(kBillA, {odd});
    press(Qt::Key_F9);
    QCOMPARE(sale->saleController().order().chosenCoupons.size(), 1);
    QCOMPARE(sale->saleController().order().chosenCoupons.first().activityName,
             odd.value(QStringLiteral("ActivityName")).toString());
}

void TestHold::heldLabelLineKeepsItsAmount_data()
{
    // In the two rules used here, E stands for a digit of the amount and N for a digit of the
    // weight. "EEEEE" gives a label of 13 digits (2 + 5 + 5 + 1), "EEEEENNNNN" one of 18, with the
    // weight after the amount.
    QTest::addColumn<QString>("rule"); // the shop's scale rule
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("amount"); // the line, 应收, the checkout and the record

    // Apples at 12.80 a kilo, a label of 15.93 (flag 20, product 10001, amount 01593,
    // check 0): 15.93 / 12.80 = 1.24453 kg, shown 1.245, where 12.80 x 1.245 = 15.936
    // would charge 15.94.
    QTest::newRow("an amount label") << "EEEEE"
                                     << "2010001015930"
                                     << "1.245"
                                     << "15.93";
    // Dates at 9.99 a kilo, a label of 0.456 kg printed at 4.55 beside its weight (flag 20,
    // product 10099, amount 00455, weight 00456, check 0), where 9.99 x 0.456 = 4.55544
    // would charge 4.56.
    QTest::newRow("an amount beside the weight") << "EEEEENNNNN"
                                                 << "201009900455004560"
                                                 << "0.456"
                                                 << "4.55";
}

// A scale label's line held with F8 and taken back with F9 charges the label's amount,
// not its price times its weight: on screen, at the checkout and in the stored sale.
void TestHold::heldLabelLineKeepsItsAmount()
{
    QFETCH(QString, rule);
    QFETCH(QString, label);
    QFETCH(QString, count);
    QFETCH(QString, amount);
    fx->office().withStore([&rule](backoffice::Store &s) {
        // The objects read from the store are local copies. A change takes effect only when the
        // inner object is put back into the outer one and that is written with setObject, and
        // likewise the product list with setList.
        QJsonObject sync = s.object(QStringLiteral("syncdata"));
        QJsonObject scale = sync.value(QStringLiteral("ScaleConfig")).toObject();
        scale.insert(QStringLiteral("RuleCode"), rule);
        sync.insert(QStringLiteral("ScaleConfig"), scale);
        s.setObject(QStringLiteral("syncdata"), sync);
        QJsonArray products = s.list(QStringLiteral("products"));
        products.append(QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0099")},
                                    {QStringLiteral("ProductCode"), QStringLiteral("10099")},
                                    {QStringLiteral("ProductName"), QStringLiteral("红枣")},
                                    {QStringLiteral("ClassId"), QStringLiteral("CL0301")},
                                    {QStringLiteral("BarCode"), QStringLiteral("10099")},
                                    {QStringLiteral("UnitId"), QStringLiteral("U0099")},
                                    {QStringLiteral("UnitName"), QStringLiteral("kg")},
                                    {QStringLiteral("ProductSalePrice"), 9.99},
                                    {QStringLiteral("CurStoreCount"), 20},
                                    {QStringLiteral("ProductState"), 1},
                                    {QStringLiteral("IsAllowDiscount"), true},
                                    {QStringLiteral("IsAllowPoints"), true},
                                    {QStringLiteral("IsWeigh"), true}});
        s.setList(QStringLiteral("products"), products);
    });
    // The log-in in init took place before the rule and the product were changed. Logging in again
    // brings the new data to the till, which the check of the scale rule confirms before anything
    // is scanned.
    logIn();
    openActive();
    QCOMPARE(ShopSettings::current().scaleRule(), rule);
    Print::setPrinterPresent(true);

    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    // The label is typed digit by digit and closed with Return, the way a keyboard scanner
    // delivers it.
    QTest::keyClicks(box, label);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::Quantity), count);
    QCOMPARE(cell(0, Col::Amount), amount);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), amount);

    prompter->answer(1);
    press(Qt::Key_F8);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    const QJsonObject held = fx->office()
                                 .lastRequest(QStringLiteral("Sale/AddSaleHangUp"))
                                 .json.value(QStringLiteral("ProductList"))
                                 .toArray()
                                 .first()
                                 .toObject();
    // The amount has to travel with the held bill, because the weight is rounded: from 1.245 kg at
    // 12.80 the label's 15.93 cannot be worked out again. The JSON number goes through Money, so
    // the comparison is of two-digit texts and not of doubles.
    QCOMPARE(Money::fromYuan(held.value(QStringLiteral("SaleAmt")).toDouble()).text(), amount);

    press(Qt::Key_F9);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::Quantity), count);
    QCOMPARE(cell(0, Col::Amount), amount);
    QCOMPARE(textOf(sale.get(), "totalAmt"), amount);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), amount);

    box->setFocus();
    // Space in the empty scan box opens the checkout for the bill on screen.
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QCOMPARE(textOf(checkout, "FAReceAmt"), amount);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    // A tender of 20 covers either label, 15.93 or 4.55, so the sale can finish in both rows.
    tender->setText(QStringLiteral("20"));
    QTest::keyClick(tender, Qt::Key_Return);
    // The sale completes after the key press has returned, so the success message is waited for,
    // for up to five seconds. The stored sale is read only after that.
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    const QJsonObject stored = lastStoredSale(*fx);
    QCOMPARE(Money::fromYuan(stored.value(QStringLiteral("FAReceAmt")).toDouble()).text(), amount);
    const QJsonObject line =
        stored.value(QStringLiteral("ProductList")).toArray().first().toObject();
    // The line is checked as well as the total. A line worked out again from price and weight
    // would be a fen off, 15.94 or 4.56, even if the total were carried over correctly.
    QCOMPARE(Money::fromYuan(line.value(QStringLiteral("SaleAmt")).toDouble()).text(), amount);
    QCOMPARE(Money::fromYuan(line.value(QStringLiteral("AfterAmt")).toDouble()).text(), amount);
}

void TestHold::questionOverABillHoldsIt_data()
{
    QTest::addColumn<QString>("road");   // how the scan reaches the screen under the question
    QTest::addColumn<QString>("answer"); // the cashier's own: a button clicked, or Return
    QTest::addColumn<QStringList>("held");
    // Swapping leaves the cola's bill on the server, hence P0002; the direct answer leaves an
    // empty list. The answer column is also the object name of the button to click, except for
    // "Return", which is sent as a key.
    const QStringList swapped{QStringLiteral("P0002")};
    QTest::newRow("scanned at once, 调换取单 clicked")
        << QStringLiteral("at once") << QStringLiteral("confirm_btn") << swapped;
    QTest::newRow("scanned at once, 直接取单 clicked")
        << QStringLiteral("at once") << QStringLiteral("cancelBtn") << QStringList();
    QTest::newRow("scanned after the sale screen came forward, Return takes 调换取单")
        << QStringLiteral("screen forward") << QStringLiteral("Return") << swapped;
    QTest::newRow("scanned after the sale screen came forward, 直接取单 clicked")
        << QStringLiteral("screen forward") << QStringLiteral("cancelBtn") << QStringList();
}

// The chips (7.50 on their 限时八折: 6.00) are held with F8; a cola (2.50 on its
// promotion) is scanned into the new bill, and F9 asks whether to take the chips back over
// it. A milk scanned while the question is up, at once or after the sale screen was
// brought in front of the question, rings nothing: the due stays 2.50, the question stays
// and says the scan was ignored. The answer acts on the cola's bill of 2.50: swapped, the
// back office holds that bill; taken back directly, it is gone; either way the chips are
// on screen at 6.00, and the next milk (4.80) rings: 10.80.
void TestHold::questionOverABillHoldsIt()
{
    QFETCH(QString, road);
    QFETCH(QString, answer);
    QFETCH(QStringList, held);
    openActive();
    // Keys in this test go to whichever widget has the focus, so it waits until the timer has
    // stopped and the focus has settled in the scan box. A key sent earlier could land elsewhere.
    QTRY_VERIFY(!child<ClockTimer>(sale.get(), "showKeyFormTimer")->isActive());
    QTRY_COMPARE(focusedName(), QStringLiteral("scanBarcode"));
    const auto due = [this] { return textOf(sale.get(), "fareceAmt"); };

    scanWithKeys(QStringLiteral("6970902010336"));
    QTRY_COMPARE(due(), QStringLiteral("6.00"));
    prompter->answer(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0004")});
    QTRY_COMPARE(focusedName(), QStringLiteral("scanBarcode"));
    scanWithKeys(QStringLiteral("6901939621271"));
    QTRY_COMPARE(due(), QStringLiteral("2.50"));
    // With the earlier prompts forgotten, the list of banners below can be compared whole.
    prompter->clear();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    // The QPointer turns null when the dialog is deleted. That makes it possible to wait below for
    // the question to be gone without touching a dead object.
    QPointer<TamberlyConfirm> question = sale->findChild<TamberlyConfirm *>();
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->message(), QStringLiteral("当前单据还未结算，确定取单吗？"));
    if (road == QLatin1String("screen forward")) {
        // A click on the screen, and the window system hands it the keys again.
        QTRY_COMPARE(QApplication::activeWindow(), question.data());
        sale->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), sale.get());
    }
    scanWithKeys(QStringLiteral("6920907800012"));
    QCOMPARE(due(), QStringLiteral("2.50"));
    QCOMPARE(linesOf(sale.get()), QStringList{QStringLiteral("P0002x1")});
    QVERIFY(question && question->isVisible());
    // The banner list has exactly one entry, so the whole scan, many key presses long, is reported
    // once and not key by key.
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{ScanGuard::ignoredText()});
    QCOMPARE(heldOnServer(*fx), QStringList{QStringLiteral("P0004")});

    // The cashier answers once the window system has done its part: the question has the
    // keys, or the screen brought forward keeps them.
    if (road == QLatin1String("at once"))
        QTRY_COMPARE(QApplication::activeWindow(), question.data());
    if (answer == QLatin1String("Return"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
        QTest::mouseClick(child<QPushButton>(question, qPrintable(answer)), Qt::LeftButton);
    QTRY_VERIFY(!question);
    QCOMPARE(heldOnServer(*fx), held);
    if (!held.isEmpty()) {
        const QJsonObject bill = heldBills(*fx).first();
        // The server's copy has the cola at its promotion price of 2.50 and one line only, so
        // nothing of the ignored milk got into the held bill.
        QCOMPARE(sumOf(bill, "SaleAmt"), 2.5);
        QCOMPARE(bill.value(QStringLiteral("ProductList")).toArray().size(), 1);
    }
    QCOMPARE(linesOf(sale.get()), QStringList{QStringLiteral("P0004x1")});
    QCOMPARE(due(), QStringLiteral("6.00"));
    QCOMPARE(SaleProbe::hasHeldBill(sale), !held.isEmpty());

    QTRY_COMPARE(focusedName(), QStringLiteral("scanBarcode"));
    // The same milk that was ignored before now rings up, which shows that the block on scanning
    // ends together with the question.
    scanWithKeys(QStringLiteral("6920907800012"));
    QTRY_COMPARE(due(), QStringLiteral("10.80"));
}

// Creates the application object that widgets need and runs the slots above. The class is declared
// in a .cpp file, so the moc output has to be included here for its Q_OBJECT parts to be built.
QTEST_MAIN(TestHold)
#include "tst_hold.moc"
