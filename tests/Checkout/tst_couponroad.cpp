// Activity coupons on the whole road: a bill of coupon-bound goods rung up on the sale
// screen, the checkout opened with Space, the coupon dialog opened from the checkout's
// coupon slot, the activity applied to its line and the checkout refilled, then the sale
// settled in cash and the coupons reported used only after the sale was stored.

#include "../Sale/salewindow.h"

#include "Checkout/checkout.h"
#include "Checkout/coupon.h"
#include "Checkout/ticket.h"
#include "Print/print.h"

#include "os/Restart.h"

#include <QJsonArray>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace salewindow;

namespace {

// openSale() seeds the product with this same constant that scan() types, so the stored barcode
// and the scanned one stay equal.
const char kNutsBarcode[] = "6970000340018"; // 每日坚果25g, 10.00, HD0306 with a coupon at 80 %
const char kOreoBarcode[] =
    "6902000011168"; // 奥利奥夹心饼干116g, 9.90, HD0302 with a coupon at 70 %

// Reads the ids in the order the last report carried them, so a test with several coupons sorts
// them before comparing. A missing CouponIdList gives an empty list, as toArray() does for any
// value that is not an array.
QStringList usedCouponIds(BackOfficeFixture &fx)
{
    QStringList ids;
    for (const QJsonValue &v : fx.office()
                                   .lastRequest(QStringLiteral("Coupon/TicketUsed"))
                                   .json.value(QStringLiteral("CouponIdList"))
                                   .toArray())
        ids << v.toObject().value(QStringLiteral("CouponId")).toString();
    return ids;
}

// The state comes out of the callback through a captured reference, so withStore() has to run it
// before returning; -1 is left only when it never ran. A row without CouponState reads as 0,
// toInt()'s default, which is also what an unused coupon holds in these tests.
int couponState(BackOfficeFixture &fx, const QString &id)
{
    int state = -1;
    fx.office().withStore([&](backoffice::Store &s) {
        state = s.find(QStringLiteral("coupons"), QStringLiteral("Id"), id)
                    .value(QStringLiteral("CouponState"))
                    .toInt();
    });
    return state;
}

} // namespace

// The windows nest: the checkout is looked up under the sale screen and the coupon dialog under
// the checkout. A test therefore runs openSale(), bindMember(), scan(), openCheckout(),
// openCoupons() and settleInCash() in that order, and checks the same amounts on the sale table,
// the checkout and the stored sale.
class TestCouponRoad : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneCouponLineAndARefusedSave();
    void twoActivitiesByListAndByCode();

private:
    void openSale();
    void scan(const char *barcode);
    void bindMember(const QString &code);
    Checkout *openCheckout();
    coupon *openCoupons(Checkout *checkout);
    void settleInCash(Checkout *checkout);
    QString cell(int row, int column) const
    {
        return SaleProbe::tableModel(sale)->index(row, column).data().toString();
    }
};

void TestCouponRoad::initTestCase()
{
    // An empty handler takes any restart asked for while the suite runs.
    Restart::setHandler([](const QStringList &) {});
}

// The sale screen is not opened here: openSale() first has to put its product into the store.
void TestCouponRoad::init()
{
    setUp();
    Print::setPrinterPresent(true);
    logIn();
}

void TestCouponRoad::cleanup()
{
    tearDown();
}

void TestCouponRoad::openSale()
{
    // A product of the nuts coupon activity, stocked for these tests only (the shop's
    // product counts stay as other suites know them).
    fx->office().withStore([](backoffice::Store &s) {
        // The Promotion ties the product to HD0306 at a rate of 80, so one piece goes from 10.00
        // to 8.00 once a coupon of that activity is applied, and two pieces from 20.00 to 16.00.
        s.append(
            QStringLiteral("products"),
            QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0034")},
                        {QStringLiteral("ProductCode"), QStringLiteral("000034")},
                        {QStringLiteral("ProductName"), QStringLiteral("每日坚果25g")},
                        {QStringLiteral("ClassId"), QStringLiteral("CL0102")},
                        {QStringLiteral("BarCode"), QLatin1String(kNutsBarcode)},
                        {QStringLiteral("UnitId"), QStringLiteral("U0034")},
                        {QStringLiteral("UnitName"), QStringLiteral("袋")},
                        {QStringLiteral("ProductSalePrice"), 10.0},
                        {QStringLiteral("CurStoreCount"), 60},
                        {QStringLiteral("ProductState"), 1},
                        {QStringLiteral("IsAllowDiscount"), true},
                        {QStringLiteral("IsAllowPoints"), true},
                        {QStringLiteral("Promotion"),
                         QJsonObject{{QStringLiteral("Type"), 3},
                                     {QStringLiteral("DiscountRate"), 80},
                                     {QStringLiteral("ActivityId"), QStringLiteral("HD0306")}}}});
    });
    openActive();
    // Keyboard focus exists only in the active window, and the scans, the Space key and the
    // focusWidget() check all rely on it. A failed QVERIFY in this helper marks the test as failed
    // but returns from the helper alone.
    QVERIFY(sale->isActiveWindow());
    QVERIFY(!sale->saleController().order().noCodeProductId.isEmpty());
}

// Types the code key by key and ends with Return, as a scanner does, so the line's own key
// handling is part of the test. The focus is set again each time because other steps may have
// moved it.
void TestCouponRoad::scan(const char *barcode)
{
    auto *line = child<QLineEdit>(sale.get(), "scanBarcode");
    line->setFocus();
    QTest::keyClicks(line, QLatin1String(barcode));
    QTest::keyClick(line, Qt::Key_Return);
}

// Sets the text and calls the Return slot directly: unlike scan(), no key events or focus are
// involved.
void TestCouponRoad::bindMember(const QString &code)
{
    child<QLineEdit>(sale.get(), "scanClient")->setText(code);
    SaleProbe::on_scanClient_returnPressed(sale);
}

// Looks for the checkout straight after the key, without waiting, so it must be created while the
// key is handled. When none opened the result is nullptr, which callers check with QVERIFY before
// using it.
Checkout *TestCouponRoad::openCheckout()
{
    auto *line = child<QLineEdit>(sale.get(), "scanBarcode");
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Space);
    return sale->findChild<Checkout *>();
}

// A disabled button ignores mouse clicks, hence the direct call. Were the button enabled, nothing
// would be opened here and the result would be nullptr unless a dialog already stood there.
coupon *TestCouponRoad::openCoupons(Checkout *checkout)
{
    // The button stays disabled in this edition: the slot is the way in.
    if (!child<QPushButton>(checkout, "coupon")->isEnabled())
        checkout->on_coupon_clicked();
    return checkout->findChild<coupon *>();
}

// Picks cash, then confirms the amount already standing in the entry with Return. Nothing here
// waits for the save, so callers poll for its message. It can be called again on the same checkout
// after a refusal.
void TestCouponRoad::settleInCash(Checkout *checkout)
{
    QTest::mouseClick(child<QPushButton>(checkout, "cashShortCut"), Qt::LeftButton);
    auto *entry = child<QLineEdit>(checkout, "txPayType1");
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Return);
}

void TestCouponRoad::oneCouponLineAndARefusedSave()
{
    openSale();
    bindMember(QStringLiteral("8002")); // a member without discount
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0002"));
    scan(kNutsBarcode);
    scan(kNutsBarcode);
    // The second scan raised the quantity instead of adding a line, so row 0 is the whole bill: 2
    // x 10.00 = 20.00.
    QCOMPARE(linesOf(sale.get()), QStringList{QStringLiteral("P0034x2")});
    // The activity waits for its coupon: plain price.
    QCOMPARE(cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("20.00"));

    Checkout *checkout = openCheckout();
    QVERIFY(checkout);
    QVERIFY(!child<QPushButton>(checkout, "coupon")->isEnabled());
    // The checkout knows the activity although its discount is not in the price yet.
    QCOMPARE(checkout->activityIdList, QStringList{QStringLiteral("HD0306")});
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("20.00"));

    coupon *dlg = openCoupons(checkout);
    QVERIFY(dlg);
    // Page 2 is the list of coupon cards; page 1 is the keypad for a coupon's code, used in the
    // second test.
    QCOMPARE(dlg->page(), 2);
    // The keys go to the dialog, not to the checkout under it (Space would settle there).
    QVERIFY(dlg->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
    // The cards are waited for, since on the first opening they come from a back-office request;
    // the checks on the first card need them.
    QTRY_COMPARE(dlg->cards().size(), 2);
    // Calling the slot again while the dialog is open must not stack a second one on it.
    checkout->on_coupon_clicked();
    QCOMPARE(checkout->findChildren<coupon *>().size(), 1);
    QCOMPARE(dlg->cards().first()->couponCode, QStringLiteral("10000000011"));
    // A click on a card just marks it; the coupon takes effect with Mconfirm.
    QTest::mouseClick(child<QPushButton>(dlg->cards().first(), "choseTicket"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dlg, "Mconfirm"), Qt::LeftButton);
    QVERIFY(prompter->saw(QStringLiteral("活动券已生效")));
    QTRY_VERIFY(!checkout->findChild<coupon *>());

    // 10.00 at 80 % is 8.00, and two pieces make 16.00. The sale screen's total, the checkout's
    // total and the payment entry must all follow, because settleInCash() pays whatever the entry
    // holds.
    QCOMPARE(cell(0, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(0, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("16.00"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("16.00"));
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("16.00"));
    QCOMPARE(textOf(checkout, "txPayType1"), QStringLiteral("16.00"));

    // A refused save reports no coupon used.
    fx->office().setReply(QStringLiteral("Sale/AddSale"),
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("库存不足")}});
    settleInCash(checkout);
    QTRY_VERIFY(prompter->saw(QStringLiteral("库存不足")));
    // An absence cannot be polled for: the pause gives a wrongly sent report time to arrive before
    // the count of 0 is checked.
    QTest::qWait(100);
    QCOMPARE(fx->office().requests(QStringLiteral("Coupon/TicketUsed")).size(), 0);
    QCOMPARE(couponState(*fx, QStringLiteral("CP0011")), 0);

    // With the refusal lifted, the same checkout is settled again, so a failed save must leave the
    // bill, its coupon and the window usable.
    fx->office().clearOverrides();
    settleInCash(checkout);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Coupon/TicketUsed")).size(), 1);
    QCOMPARE(usedCouponIds(*fx), QStringList{QStringLiteral("CP0011")});
    // The report may start only once the save has finished. Equal times pass, as both are whole
    // milliseconds.
    QVERIFY(fx->office().lastRequest(QStringLiteral("Coupon/TicketUsed")).startedMs >=
            fx->office().lastRequest(QStringLiteral("Sale/AddSale")).finishedMs);
    const QJsonObject stored = fx->office().lastRequest(QStringLiteral("Sale/AddSale")).json;
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 16.0);
    // A used coupon goes from 0 to 3 in the store; the change is polled for, not expected at once.
    QTRY_COMPARE(couponState(*fx, QStringLiteral("CP0011")), 3);
}

// The total falls in two steps, one for each coupon: 20.00 + 9.90 = 29.90, then 16.00 + 9.90 =
// 25.90, then 16.00 + 6.93 = 22.93.
void TestCouponRoad::twoActivitiesByListAndByCode()
{
    openSale();
    bindMember(QStringLiteral("8002"));
    scan(kNutsBarcode);
    scan(kNutsBarcode);
    scan(kOreoBarcode);
    QCOMPARE(linesOf(sale.get()),
             (QStringList{QStringLiteral("P0034x2"), QStringLiteral("P0005x1")}));
    Checkout *checkout = openCheckout();
    QVERIFY(checkout);
    // The activities come in the order of the bill's lines, nuts before Oreo.
    QCOMPARE(checkout->activityIdList,
             (QStringList{QStringLiteral("HD0306"), QStringLiteral("HD0302")}));
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("29.90"));

    // First opening: the member's coupons of both activities, greatest code first.
    coupon *dlg = openCoupons(checkout);
    QTRY_COMPARE(dlg->cards().size(), 3);
    QStringList codes;
    for (const Ticket *t : dlg->cards())
        codes << t->couponCode;
    QCOMPARE(codes, (QStringList{QStringLiteral("10000000012"), QStringLiteral("10000000011"),
                                 QStringLiteral("10000000010")}));
    // A picture is saved only when SHOTS_DIR names a folder, and its failure does not fail the
    // test.
    const QString shots = qEnvironmentVariable("SHOTS_DIR");
    if (!shots.isEmpty())
        sale->grab().save(shots + QStringLiteral("/coupon_over_checkout.png"));
    // Index 1 is 10000000011, a nuts coupon, so the Oreo line must keep its 9.90 after this.
    QTest::mouseClick(child<QPushButton>(dlg->cards().at(1), "choseTicket"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dlg, "Mconfirm"), Qt::LeftButton);
    // The whole list of banners is compared, since saw() could not tell the second, identical
    // banner from the first.
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("活动券已生效")});
    QTRY_VERIFY(!checkout->findChild<coupon *>());
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("16.00"));
    QCOMPARE(cell(1, Col::Amount), QStringLiteral("9.90"));
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("25.90"));

    // Opened again: the list comes from the bill's stored coupons, nothing is matched.
    dlg = openCoupons(checkout);
    QVERIFY(dlg);
    QCOMPARE(dlg->page(), 2);
    // No waiting this time: the cards must be there at once, and the TicketMate count below stays
    // at 1 from the first opening.
    QCOMPARE(dlg->cards().size(), 3);
    QVERIFY(dlg->cards().at(1)->chose);
    QCOMPARE(fx->office().requests(QStringLiteral("Coupon/TicketMate")).size(), 1);
    // The other nuts coupon clicked, never confirmed: it must not be stored or used.
    QTest::mouseClick(child<QPushButton>(dlg->cards().at(2), "choseTicket"), Qt::LeftButton);
    QVERIFY(dlg->cards().at(2)->chose);
    // Both coupons belong to the nuts activity, so choosing one takes the mark off the other.
    QVERIFY(!dlg->cards().at(1)->chose);

    // The Oreo coupon's code on the keypad.
    QTest::mouseClick(child<QPushButton>(dlg, "choseCode"), Qt::LeftButton);
    QCOMPARE(dlg->page(), 1);
    // 3, then four times 00 and one 0 for nine zeros, then 1: the eleven digits 30000000001. This
    // code is not among the three cards, so the keypad is its way onto the bill.
    for (const char *key : {"Num3", "Num00", "Num00", "Num00", "Num00", "Num0", "Num1"})
        QTest::mouseClick(child<QPushButton>(dlg, key), Qt::LeftButton);
    QCOMPARE(textOf(dlg, "CodeLine"), QStringLiteral("30000000001"));
    QTest::mouseClick(child<QPushButton>(dlg, "NumConfirm"), Qt::LeftButton);
    QTRY_VERIFY(!checkout->findChild<coupon *>());
    QCOMPARE(prompter->texts(Prompter::Banner),
             (QStringList{QStringLiteral("活动券已生效"), QStringLiteral("活动券已生效")}));
    // 9.90 at 70 %.
    QCOMPARE(cell(1, Col::DiscountRate), QStringLiteral("70.00"));
    QCOMPARE(cell(1, Col::Amount), QStringLiteral("6.93"));
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("22.93"));
    QCOMPARE(textOf(checkout, "txPayType1"), QStringLiteral("22.93"));

    QCOMPARE(fx->office().requests(QStringLiteral("Coupon/TicketUsed")).size(), 0);
    settleInCash(checkout);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    // Both coupons go out in one report.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Coupon/TicketUsed")).size(), 1);
    QStringList used = usedCouponIds(*fx);
    // Sorted because the order of the ids inside the report is not part of the check.
    used.sort();
    QCOMPARE(used, (QStringList{QStringLiteral("CP0011"), QStringLiteral("CP0013")}));
    QVERIFY(fx->office().lastRequest(QStringLiteral("Coupon/TicketUsed")).startedMs >=
            fx->office().lastRequest(QStringLiteral("Sale/AddSale")).finishedMs);
    // QCOMPARE compares doubles with a small tolerance, so 22.93 need not match to the last bit.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/AddSale"))
                 .json.value(QStringLiteral("FAReceAmt"))
                 .toDouble(),
             22.93);
    QTRY_COMPARE(couponState(*fx, QStringLiteral("CP0013")), 3);
    // CP0010 is the coupon that was marked but never confirmed.
    QCOMPARE(couponState(*fx, QStringLiteral("CP0010")), 0);
}

QTEST_MAIN(TestCouponRoad)
#include "tst_couponroad.moc"
