// The step from the sale screen to the checkout: the gates that refuse a bill, the line
// checks, the stock check, the activities met, the bill and discount ceilings, and the
// CheckoutInput built from the sale screen's state.

#include "AccountData.h"
#include "AppProperty.h"
#include "Checkout/checkouthandoff.h"
#include "HttpClient.h"
#include "Sale/saletablemodel.h"
#include "Session.h"
#include "Widgets/tablemodelfactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

using namespace CheckoutHandoff;
using Col = TableModelFactory::SaleCol;

namespace {

struct Line
{
    QString name = QStringLiteral("可乐");
    QString quantity = QStringLiteral("2");
    QString discount = QStringLiteral("100");
    QString afterPrice = QStringLiteral("3.50");
    QString stock = QStringLiteral("10");
    QString productId = QStringLiteral("P-1");
    QString activity;
    QString met = QStringLiteral("0");
};

// Holds a bill and the table model built over it. Lines go in through m_bill and come out through
// the model's bill(), so the checks see what the table holds.
class LinesOnScreen
{
public:
    LinesOnScreen()
        : m_model(new SaleTableModel(TableModelFactory::saleHeaders(), m_bill, 10, nullptr))
    {
    }
    // The model was created with a null last argument and is deleted here by hand; the destructor
    // body runs before members are destroyed, so m_bill still exists while the model goes away.
    ~LinesOnScreen() { delete m_model; }

    void add(const Line &l)
    {
        // Each field as the cashier's typing reads it (BillLine::set), and the line put
        // after the last one, where the table shows it.
        BillLine line;
        auto set = [&line](int col, const QString &v) { line.set(col, v); };
        set(Col::ProductName, l.name);
        set(Col::Quantity, l.quantity);
        set(Col::DiscountRate, l.discount);
        set(Col::AfterDiscountPrice, l.afterPrice);
        set(Col::CurStoreCount, l.stock);
        set(Col::ProductId, l.productId);
        set(Col::RelateActivityId, l.activity);
        set(Col::isMeetActivity, l.met);
        m_bill.insertLine(m_bill.rows(), line);
    }

    // The total is whatever the caller passes and is not added up from the lines, which lets a
    // ceiling test put a huge total over one cheap line. Fields not set here keep their
    // SaleScreenState defaults.
    SaleScreenState state(const QString &total = QStringLiteral("7.00")) const
    {
        SaleScreenState s;
        // This is a pointer into the model, not a copy, so the LinesOnScreen object must outlive
        // the state it returns.
        s.bill = &m_model->bill();
        s.noCodeProductId = QStringLiteral("NC-1");
        s.total = Money::fromText(total);
        s.amountDue = UnitPrice::fromText(total);
        return s;
    }

private:
    Bill m_bill;
    SaleTableModel *m_model;
};

// The setting lives in AccountData, outside any test object, so it stays in force after the
// calling test ends until something sets it again; init() puts it back to "0".
void shopAllowsNegativeStock(const QString &value)
{
    AccountData::setFromSyncData(
        {{QStringLiteral("SysConfig"),
          QJsonObject{{QStringLiteral("IsAllowNegativeInventory"), value}}}});
}

} // namespace

// Qt Test runs the private slots as tests, apart from the reserved names init and cleanupTestCase,
// and pairs a slot with its data by the "_data" suffix, so the two names must be renamed together.
class TestCheckoutHandoff : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void gatesBeforeTheLines();
    void lineChecks_data();
    void lineChecks();
    void stockShortfall();
    void activitiesMetOnce();
    void billCeiling_data();
    void billCeiling();
    void discountLargerThanTotal_data();
    void discountLargerThanTotal();
    void checkoutInput();
};

// Qt calls this before each test function and again before each data row. It restores what the
// tests alter: connection, account state, admin flag, permissions and the stock setting, so no
// test depends on the order they run in.
void TestCheckoutHandoff::init()
{
    HttpClient::setForcedConnection(1);
    Session::current().login().SOBState = QStringLiteral("1");
    Session::current().isAdmin = true;
    Session::current().perms.clear();
    shopAllowsNegativeStock(QStringLiteral("0"));
}

void TestCheckoutHandoff::cleanupTestCase()
{
    HttpClient::setForcedConnection(-1);
    AccountData::clear();
    Session::current().reset();
}

// One gate is closed at a time and reopened before the next, so each message can only come from
// the gate under test. The first check proves the starting state passes.
void TestCheckoutHandoff::gatesBeforeTheLines()
{
    LinesOnScreen bill;
    bill.add(Line());
    QVERIFY(check(bill.state()).passed);

    HttpClient::setForcedConnection(0);
    Outcome o = check(bill.state());
    QVERIFY(!o.passed);
    QVERIFY(o.message.isEmpty()); // offline: nothing happens, nothing is shown
    QVERIFY(o.focus.isEmpty());
    HttpClient::setForcedConnection(1);

    Session::current().login().SOBState = QStringLiteral("0");
    o = check(bill.state());
    QCOMPARE(o.message, QStringLiteral("当前账套不是开账状态，不能开单"));
    QCOMPARE(o.focus, QStringLiteral("scanBarcode"));
    Session::current().login().SOBState = QStringLiteral("1");

    // With the admin flag off, the permission list that init() emptied decides. Adding the Sale
    // permission alone is then enough, and it stays set so the empty bill below gets past this
    // gate.
    Session::current().isAdmin = false;
    o = check(bill.state());
    QCOMPARE(o.message, QStringLiteral("对不起，您无权进行该操作"));
    Session::current().perms = QStringList{Session::Perm::Sale};
    QVERIFY(check(bill.state()).passed);

    // The state still carries a total of 7.00, so the refusal comes from the missing lines and not
    // from the amount.
    LinesOnScreen empty;
    o = check(empty.state());
    QVERIFY(!o.passed);
    QCOMPARE(o.message, QStringLiteral("请选择商品"));
    QCOMPARE(o.focus, QStringLiteral("scanBarcode"));
}

void TestCheckoutHandoff::lineChecks_data()
{
    // An empty message column marks a row that must pass; lineChecks() derives the expected result
    // from it.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("afterPrice");
    QTest::addColumn<QString>("message");
    QTest::newRow("passes") << "1"
                            << "100"
                            << "3.50"
                            << "";
    QTest::newRow("no quantity") << ""
                                 << "100"
                                 << "3.50"
                                 << "数量不能为空";
    QTest::newRow("no discount") << "1"
                                 << ""
                                 << "3.50"
                                 << "折扣不能为空";
    QTest::newRow("no price") << "1"
                              << "100"
                              << ""
                              << "折后单价不能为空";
    // Both ends of the quantity range are excluded: 0 and 1000000000 are refused, while
    // 999999999.99 passes. Text that is not a number gets this range message, not the one for an
    // empty field.
    QTest::newRow("count 0") << "0"
                             << "100"
                             << "3.50"
                             << "数量必须大于0小于10亿";
    QTest::newRow("negative") << "-1"
                              << "100"
                              << "3.50"
                              << "数量必须大于0小于10亿";
    QTest::newRow("10亿") << "1000000000"
                          << "100"
                          << "3.50"
                          << "数量必须大于0小于10亿";
    QTest::newRow("not a number") << "abc"
                                  << "100"
                                  << "3.50"
                                  << "数量必须大于0小于10亿";
    QTest::newRow("just below 10亿") << "999999999.99"
                                     << "100"
                                     << "3.50"
                                     << "";
}

void TestCheckoutHandoff::lineChecks()
{
    QFETCH(QString, quantity);
    QFETCH(QString, discount);
    QFETCH(QString, afterPrice);
    QFETCH(QString, message);
    // Without this, the row with 999999999.99 pieces against a stock of 10 would meet the stock
    // check, and the quantity limit could not be seen on its own.
    shopAllowsNegativeStock(QStringLiteral("1"));
    LinesOnScreen bill;
    // A good line comes first, so the check has to go past it to find the fault in the second.
    bill.add(Line());
    Line l;
    l.quantity = quantity;
    l.discount = discount;
    l.afterPrice = afterPrice;
    bill.add(l);
    const Outcome o = check(bill.state());
    QCOMPARE(o.passed, message.isEmpty());
    QCOMPARE(o.message, message);
    if (!message.isEmpty())
        QCOMPARE(o.focus, QStringLiteral("scanBarcode"));
}

// isAllowNegativeInventory has three outcomes here: 0 when a shortfall is refused, 1 when the shop
// setting lets it through, and -1 when the no-code product skips the matter although the setting
// is still "0".
void TestCheckoutHandoff::stockShortfall()
{
    Line shortLine;
    shortLine.name = QStringLiteral("矿泉水");
    shortLine.quantity = QStringLiteral("5");
    // Quantity 5 against stock 2 is short, while the default line, 2 against 10, is not; the
    // message must therefore name this product.
    shortLine.stock = QStringLiteral("2");
    {
        LinesOnScreen bill;
        bill.add(Line());
        bill.add(shortLine);
        const Outcome o = check(bill.state());
        QVERIFY(!o.passed);
        QCOMPARE(o.message, QStringLiteral("商品【矿泉水】库存不足无法继续销售"));
        QCOMPARE(o.isAllowNegativeInventory, 0);
    }
    {
        // The same shortfall on the no-code product passes.
        Line noCode = shortLine;
        noCode.productId = QStringLiteral("NC-1");
        LinesOnScreen bill;
        bill.add(noCode);
        const Outcome o = check(bill.state());
        QVERIFY(o.passed);
        QCOMPARE(o.isAllowNegativeInventory, -1);
    }
    {
        shopAllowsNegativeStock(QStringLiteral("1"));
        LinesOnScreen bill;
        bill.add(shortLine);
        const Outcome o = check(bill.state());
        QVERIFY(o.passed);
        QCOMPARE(o.isAllowNegativeInventory, 1);
    }
}

void TestCheckoutHandoff::activitiesMetOnce()
{
    LinesOnScreen bill;
    Line a;
    a.activity = QStringLiteral("11");
    a.met = QStringLiteral("1");
    bill.add(a);
    bill.add(a);
    Line notMet;
    // The met flag keeps its default "0", so activity 22 must not appear in the result.
    notMet.activity = QStringLiteral("22");
    bill.add(notMet);
    Line blank;
    blank.activity = QStringLiteral("  ");
    blank.met = QStringLiteral("1");
    bill.add(blank);
    // An id that is part of one already listed is an activity of its own.
    Line b;
    b.activity = QStringLiteral("1");
    b.met = QStringLiteral("1");
    bill.add(b);
    const Outcome o = check(bill.state());
    QVERIFY(o.passed);
    // The two lines with 11 give one entry, the blank id gives none, and 1 is kept although "11"
    // contains it. Ids stand in the order first met, each followed by a comma.
    QCOMPARE(o.activityIds, QStringLiteral("11,1,"));
}

void TestCheckoutHandoff::billCeiling_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("passes");
    // The bill ceiling includes its limit, unlike the line quantity, where 10亿 itself is refused.
    QTest::newRow("exactly 10亿") << "1000000000.00" << true;
    QTest::newRow("one cent more") << "1000000000.01" << false;
}

void TestCheckoutHandoff::billCeiling()
{
    QFETCH(QString, total);
    QFETCH(bool, passes);
    LinesOnScreen bill;
    bill.add(Line());
    const Outcome o = check(bill.state(total));
    QCOMPARE(o.passed, passes);
    if (!passes) {
        QCOMPARE(o.message, QStringLiteral("金额超出系统支持最大值10亿"));
        QCOMPARE(o.focus, QStringLiteral("scanBarcode"));
    }
}

void TestCheckoutHandoff::discountLargerThanTotal_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("passes");
    // total 100.00, full reduction 10.10
    QTest::newRow("amount equal to the rest") << 1 << "89.90" << true;
    QTest::newRow("one cent more") << 1 << "89.91" << false;
    // Read as an amount, 95 would exceed the 89.90 left after the full reduction and be refused,
    // so passing shows that mode 0 is kept out of this comparison.
    QTest::newRow("rate mode is not an amount") << 0 << "95" << true;
}

void TestCheckoutHandoff::discountLargerThanTotal()
{
    QFETCH(int, mode);
    QFETCH(QString, discount);
    QFETCH(bool, passes);
    LinesOnScreen bill;
    bill.add(Line());
    SaleScreenState s = bill.state(QStringLiteral("100.00"));
    // 1010 fen is 10.10, so the discount may take at most 100.00 - 10.10 = 89.90.
    s.fullReduAmt = Money::fromFen(1010);
    s.discount = BillDiscount::read(mode, discount);
    const Outcome o = check(s);
    QCOMPARE(o.passed, passes);
    if (!passes) {
        QCOMPARE(o.message, QStringLiteral("优惠金额不能大于总计金额"));
        QCOMPARE(o.focus, QStringLiteral("discountRateOrAmt"));
    }
}

// buildInput() is called directly, without check() and with no bill set, so the values come only
// from the fields filled in here and the activity text passed in.
void TestCheckoutHandoff::checkoutInput()
{
    SaleScreenState s;
    s.amountDue = UnitPrice::fromText(QStringLiteral("88.50"));
    s.clientId = QStringLiteral("M-7");
    s.clientCode = QStringLiteral("13800000000");
    s.clientName = QStringLiteral("王五");
    // The balance is stored without a sign; memberOwes supplies it, so 1500 fen reads as -15.00
    // when owed and 15.00 once the flag is cleared below.
    s.memberBalance = Money::fromFen(1500);
    s.memberOwes = true;
    s.weChatMarkShown = true;
    const CheckoutInput in = buildInput(s, QStringLiteral("A1,"));
    QCOMPARE(in.billType, 1);
    QCOMPARE(in.amountDue.text(2), QStringLiteral("88.50"));
    QCOMPARE(in.memberId, QStringLiteral("M-7"));
    QCOMPARE(in.memberCode, QStringLiteral("13800000000"));
    QCOMPARE(in.memberName, QStringLiteral("王五"));
    QCOMPARE(in.activityIds, QStringLiteral("A1,"));
    QCOMPARE(in.signedBalance().text(), QStringLiteral("-15.00"));
    QVERIFY(in.weChatOpen);

    s.memberOwes = false;
    s.weChatMarkShown = false;
    const CheckoutInput plain = buildInput(s, QString());
    QCOMPARE(plain.signedBalance().text(), QStringLiteral("15.00"));
    QVERIFY(!plain.weChatOpen);
    QCOMPARE(plain.activityIds, QString());
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the class
// definition, for the Q_OBJECT code to be compiled in.
QTEST_MAIN(TestCheckoutHandoff)
#include "tst_checkouthandoff.moc"
