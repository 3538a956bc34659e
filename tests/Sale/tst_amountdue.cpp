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
#include "Lines/saleeditproduct.h"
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
    void listPriceKeepsTheShopsDigits_data();
    void listPriceKeepsTheShopsDigits();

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

void TestAmountDue::listPriceKeepsTheShopsDigits_data()
{
    QTest::addColumn<int>("digits");         // the shop's price digits
    QTest::addColumn<double>("price");       // the product's price in the back office
    QTest::addColumn<QString>("rate");       // typed into the line editor; empty: not opened
    QTest::addColumn<QString>("shownPrice"); // the table's price and the editor's
    QTest::addColumn<QString>("after");      // the after-discount price shown
    QTest::addColumn<QString>("amount");     // the line's amount: table, display, record
    QTest::addColumn<QString>("due");        // 应收 on the sale screen
    QTest::addColumn<QString>("asked");      // the checkout's amount
    QTest::addColumn<QString>("saving");     // what the display tells the customer saved
    QTest::addColumn<double>("storedPrice"); // SalePrice of the stored line

    // Two at 12.345 are 24.69, not 2 x 12.35 = 24.70; nothing is taken off.
    QTest::newRow("three digits, two scans") << 3 << 12.345 << QString() << "12.345"
                                             << "12.35"
                                             << "24.69"
                                             << "24.690"
                                             << "24.69"
                                             << "0.00" << 12.345;
    // At 80 % a unit is 9.876, shown 9.88; two are 19.752, so 19.75 (not 2 x 12.35 x 0.8
    // = 19.76). Listed 24.69, so 4.94 saved.
    QTest::newRow("three digits, the line at 80 %") << 3 << 12.345 << "80"
                                                    << "12.345"
                                                    << "9.88"
                                                    << "19.75"
                                                    << "19.750"
                                                    << "19.75"
                                                    << "4.94" << 12.345;
    // At two digits the same roads give what they gave: 2 x 12.35 = 24.70, at 80 % 9.88
    // each and 19.76, 4.94 saved of 24.70.
    QTest::newRow("two digits, two scans") << 2 << 12.35 << QString() << "12.35"
                                           << "12.35"
                                           << "24.70"
                                           << "24.70"
                                           << "24.70"
                                           << "0.00" << 12.35;
    QTest::newRow("two digits, the line at 80 %") << 2 << 12.35 << "80"
                                                  << "12.35"
                                                  << "9.88"
                                                  << "19.76"
                                                  << "19.76"
                                                  << "19.76"
                                                  << "4.94" << 12.35;
    // A price finer than the shop's digits is the shop's price: 12.35 at two digits.
    QTest::newRow("two digits, a finer price in the back office")
        << 2 << 12.345 << QString() << "12.35"
        << "12.35"
        << "24.70"
        << "24.70"
        << "24.70"
        << "0.00" << 12.35;
}

// A product of the back office scanned twice, its line maybe edited to a rate, settled in
// cash: the table, the editor, the customer display, the checkout and the stored record
// hold the list price with the shop's digits, and each amount is rounded once.
void TestAmountDue::listPriceKeepsTheShopsDigits()
{
    QFETCH(int, digits);
    QFETCH(double, price);
    QFETCH(QString, rate);
    QFETCH(QString, shownPrice);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(QString, due);
    QFETCH(QString, asked);
    QFETCH(QString, saving);
    QFETCH(double, storedPrice);

    ScreenInfo::setFake({customerdisplay::kFirstScreen, customerdisplay::kSecondScreen});
    addCoffee(*fx, price);
    fx->office().setShopConfig(QStringLiteral("PriceDecimalDigits"), QString::number(digits));
    fx->office().setShopConfig(QStringLiteral("Fraction"), QStringLiteral("1"));
    logIn();
    ShopSettings::current().setPriceDigits(digits);
    openActive();

    scan(kCoffee);
    scan(kCoffee);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::Quantity).toDouble(), 2.0);
    QCOMPARE(cell(0, Col::Price), shownPrice);

    if (!rate.isEmpty()) {
        SaleProbe::editLineOn(sale.get(), SaleProbe::tableModel(sale.get())->index(0, 0),
                              SaleLinesPanel::RateField);
        auto *editor = sale->findChild<SaleEditProduct *>();
        QVERIFY(editor);
        QCOMPARE(child<QLineEdit>(editor, "salePrice")->text(), shownPrice);
        QTest::keyClicks(child<QLineEdit>(editor, "discount"), rate);
        QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(), after);
        QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), amount);
        QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
        QCOMPARE(cell(0, Col::Price), shownPrice);
    }
    QCOMPARE(cell(0, Col::AfterDiscountPrice), after);
    QCOMPARE(cell(0, Col::Amount), amount);
    QCOMPARE(textOf(sale.get(), "fareceAmt"), due);

    SaleInfo *view = billView();
    QVERIFY(view);
    QTRY_COMPARE(customerdisplay::billRows(view), 1);
    QCOMPARE(customerdisplay::cellText(customerdisplay::billTable(view), 0, 4), amount);

    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QCOMPARE(textOf(checkout, "FAReceAmt"), asked);
    auto *overlay = billView() ? billView()->findChild<settlement *>() : nullptr;
    QVERIFY(overlay);
    QCOMPARE(textOf(overlay, "discountLabel"), QStringLiteral("￥") + saving);

    const int before = storedSales(*fx);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QCOMPARE(storedSales(*fx), before + 1);

    const QJsonObject stored = lastStoredSale(*fx);
    QCOMPARE(Money::fromYuan(stored.value(QStringLiteral("FAReceAmt")).toDouble()).text(), asked);
    const QJsonArray lines = stored.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.size(), 1);
    const QJsonObject line = lines.first().toObject();
    QCOMPARE(line.value(QStringLiteral("SalePrice")).toDouble(), storedPrice);
    QCOMPARE(Money::fromYuan(line.value(QStringLiteral("SaleAmt")).toDouble()).text(), amount);
    QCOMPARE(Money::fromYuan(line.value(QStringLiteral("DiscountPrice")).toDouble()).text(), after);
    QCOMPARE(afterAmts(stored), QStringList{amount});
}

QTEST_MAIN(TestAmountDue)
#include "tst_amountdue.moc"
