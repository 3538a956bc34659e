// One amount due for one bill: what the sale screen shows, what the checkout asks, what
// the customer display shows and what the back office stores agree, at two and at three
// price digits and under each rounding rule of the shop; a held bill taken back prices as
// the same goods scanned afresh; a scale label's line is stored at the label's amount.
// Every figure is worked out by hand in the comment beside it.

#include "CustomerDisplayParts.h"
#include "salewindow.h"
#include "shopformats.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "AuxiliaryScreen/settlement.h"
#include "Checkout/checkout.h"
#include "os/Restart.h"
#include "os/ScreenInfo.h"

#include <QJsonArray>
#include <QtTest>

using namespace salewindow;
using customerdisplay::billView;

namespace {

// The AfterAmt of each stored line, as the record writes them.
QStringList afterAmts(const QJsonObject &sale)
{
    QStringList out;
    for (const QJsonValue &v : sale.value(QStringLiteral("ProductList")).toArray())
        out << Money::fromYuan(v.toObject().value(QStringLiteral("AfterAmt")).toDouble()).text();
    return out;
}

} // namespace

class TestAmountDue : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneFigureFromScreenToRecord_data();
    void oneFigureFromScreenToRecord();
    void heldBillPricesAsScannedAfresh();
    void scaleLinesStoredAtTheLabelsAmount();

private:
    void scan(const QString &code);
    void typeInto(const char *input, const QString &text);
};

void TestAmountDue::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

void TestAmountDue::init()
{
    setUp();
    Print::setPrinterPresent(true);
}

void TestAmountDue::cleanup()
{
    tearDown();
    customerdisplay::resetDisplaySettings();
    pricingtest::defaultFormats();
}

void TestAmountDue::scan(const QString &code)
{
    typeInto("scanBarcode", code);
}

void TestAmountDue::typeInto(const char *input, const QString &text)
{
    auto *box = child<QLineEdit>(sale.get(), input);
    box->setFocus();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void TestAmountDue::oneFigureFromScreenToRecord_data()
{
    QTest::addColumn<int>("digits");   // the shop's price digits
    QTest::addColumn<QString>("rule"); // the shop's "Fraction"
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");    // the bill's rate, typed
    QTest::addColumn<QString>("shown");   // 应收 on the sale screen and the display
    QTest::addColumn<QString>("asked");   // the checkout's amount and the display's overlay
    QTest::addColumn<double>("fraction"); // FractionAmt stored
    QTest::addColumn<QString>("lines");   // what the stored lines come to

    // 12.35 at 90 % is 11.115: taken to the fen it is 11.12, 0.005 more than shown.
    QTest::newRow("three digits, 11.115 to the fen") << 3 << "1"
                                                     << "12.35"
                                                     << "90"
                                                     << "11.115"
                                                     << "11.12" << 0.005 << "11.12";
    // Dropped to the yuan it is 11.00: 0.115 less than shown, not 0.12.
    QTest::newRow("three digits, dropped to the yuan") << 3 << "2"
                                                       << "12.35"
                                                       << "90"
                                                       << "11.115"
                                                       << "11.00" << -0.115 << "11.12";
    // To the jiao, halves away from zero: 11.115 is 11.1, 0.015 less.
    QTest::newRow("three digits, to the jiao") << 3 << "5"
                                               << "12.35"
                                               << "90"
                                               << "11.115"
                                               << "11.10" << -0.015 << "11.12";
    // 2.00 at 99.75 % is 1.995, half a fen: 2.00 asked and stored, 0.005 more.
    QTest::newRow("half a fen, to the fen") << 3 << "1"
                                            << "2.00"
                                            << "99.75"
                                            << "1.995"
                                            << "2.00" << 0.005 << "2.00";
    // The fen dropped: 1.90, 0.095 less.
    QTest::newRow("half a fen, the fen dropped") << 3 << "3"
                                                 << "2.00"
                                                 << "99.75"
                                                 << "1.995"
                                                 << "1.90" << -0.095 << "2.00";
    // Whole yuan, halves up: 2, 0.005 more.
    QTest::newRow("half a fen, whole yuan") << 3 << "4"
                                            << "2.00"
                                            << "99.75"
                                            << "1.995"
                                            << "2.00" << 0.005 << "2.00";
    // At two digits half of 1.01 is 0.505, shown as 0.51 (half away from zero), and the
    // lines come to the 0.51 asked.
    QTest::newRow("two digits, a half fen shown rounded") << 2 << "1"
                                                          << "1.01"
                                                          << "50"
                                                          << "0.51"
                                                          << "0.51" << 0.0 << "0.51";
}

// The cashier rings the bill up and settles it in cash with 50: the screen, the display
// over the open checkout, the checkout and the stored sale all say the same amount.
void TestAmountDue::oneFigureFromScreenToRecord()
{
    QFETCH(int, digits);
    QFETCH(QString, rule);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, shown);
    QFETCH(QString, asked);
    QFETCH(double, fraction);
    QFETCH(QString, lines);

    ScreenInfo::setFake({customerdisplay::kFirstScreen, customerdisplay::kSecondScreen});
    // The shop's settings as the back office keeps them, read by the till at its login.
    fx->office().setShopConfig(QStringLiteral("PriceDecimalDigits"), QString::number(digits));
    fx->office().setShopConfig(QStringLiteral("Fraction"), rule);
    logIn();
    ShopSettings::current().setPriceDigits(digits);
    openActive();

    typeInto("noCodeCash", price);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    auto *discount = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    discount->setFocus();
    QTest::keyClicks(discount, rate);
    QCOMPARE(discount->text(), rate);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), shown);
    SaleInfo *view = billView();
    QVERIFY(view);
    QCOMPARE(textOf(view, "totalLabel"), QStringLiteral("￥") + shown);

    QTest::keyClick(discount, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QCOMPARE(textOf(checkout, "FAReceAmt"), asked);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), shown);
    auto *overlay = billView() ? billView()->findChild<settlement *>() : nullptr;
    QVERIFY(overlay);
    QCOMPARE(textOf(overlay, "totalLabel"), QStringLiteral("￥") + asked);

    const int before = storedSales(*fx);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QVERIFY(!prompter->saw(QStringLiteral("结算金额与单据不符，请重新结算")));
    QCOMPARE(storedSales(*fx), before + 1);

    const QJsonObject stored = lastStoredSale(*fx);
    QCOMPARE(Money::fromYuan(stored.value(QStringLiteral("FAReceAmt")).toDouble()).text(), asked);
    QCOMPARE(Money::fromYuan(stored.value(QStringLiteral("CashAmt")).toDouble()).text(), asked);
    // The rounding row is the exact difference between the amount shown and the money.
    QCOMPARE(stored.value(QStringLiteral("FractionAmt")).toDouble(), fraction);
    QCOMPARE(afterAmts(stored), QStringList{lines});
    QCOMPARE(Money::fromYuan(stored.value(QStringLiteral("DiscountAmt")).toDouble()).text(), lines);
}

// 乐事薯片 on its 限时八折 (7.50 at 80 % is 6.00), held and taken back, then member 8003
// (88 %, promotions not stacked) is bound: the line keeps 6.00 and its mark, as on a bill
// where it was scanned afresh for the same member.
void TestAmountDue::heldBillPricesAsScannedAfresh()
{
    logIn();
    openActive();
    auto bindMember = [this] {
        child<QLineEdit>(sale.get(), "scanClient")->setText(QStringLiteral("8003"));
        SaleProbe::on_scanClient_returnPressed(sale);
        QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
    };

    // Afresh: scanned, then the member.
    scan(QStringLiteral("6970902010336"));
    bindMember();
    QCOMPARE(cell(0, Col::AfterDiscountPrice), QStringLiteral("6.00"));
    QCOMPARE(cell(0, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("6.00"));
    SaleProbe::on_scanClient_textEdited(sale, QString());
    child<QLineEdit>(sale.get(), "scanClient")->clear();
    QCOMPARE(sale->saleController().order().clientId, QString());

    // Held (F8) and taken back (F9) as a guest's bill.
    prompter->answer(1);
    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F8);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F9);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::AfterDiscountPrice), QStringLiteral("6.00"));
    QCOMPARE(cell(0, Col::Remark), QStringLiteral("【限时折扣】"));

    bindMember();
    QCOMPARE(cell(0, Col::DiscountRate), QStringLiteral("80.00"));
    QCOMPARE(cell(0, Col::AfterDiscountPrice), QStringLiteral("6.00"));
    QCOMPARE(cell(0, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("6.00"));

    // Held with the member and taken back: the member's bill as it was.
    prompter->answer(1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F8);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F9);
    QCOMPARE(sale->saleController().order().clientId, QStringLiteral("C0003"));
    QCOMPARE(cell(0, Col::AfterDiscountPrice), QStringLiteral("6.00"));
    QCOMPARE(cell(0, Col::Remark), QStringLiteral("【限时折扣】"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("6.00"));
}

// Labels of 15.93 of apples (12.80 a kilo: 1.245 kg) and 8.43 of tomatoes (5.60 a kilo:
// 1.505 kg, on 85 %: 7.1655, 7.17) and a cup of tea at 4.00: 27.10 charged. Each line
// is stored at what it was charged, not at its price after the discount times its weight
// (12.80 x 1.245 = 15.94, 4.76 x 1.505 = 7.16).
void TestAmountDue::scaleLinesStoredAtTheLabelsAmount()
{
    logIn();
    openActive();
    scan(QStringLiteral("2010001015930"));
    scan(QStringLiteral("2010004008430"));
    scan(QStringLiteral("6920000000128")); // 香飘飘 4.00
    QCOMPARE(sale->saleController().order().bill().rows(), 3);
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("15.93"));
    QCOMPARE(cell(1, Col::Amount), QStringLiteral("7.17"));
    QCOMPARE(textOf(sale.get(), "fareceAmt"), QStringLiteral("27.10"));

    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("30"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QCOMPARE(
        afterAmts(lastStoredSale(*fx)),
        (QStringList{QStringLiteral("15.93"), QStringLiteral("7.17"), QStringLiteral("4.00")}));
}

QTEST_MAIN(TestAmountDue)
#include "tst_amountdue.moc"
