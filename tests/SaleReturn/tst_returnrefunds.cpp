// A return refunds what was paid, through the return screen and its refund settlement
// against the back office: a bill rate is taken of what the full reduction left, as the
// sale took it; a line refunds its share of what it was charged, and its last units what
// is left; free lines are priced as the sale screen prices them; the refund starts on a
// tender the cashier can see, filled with the rounded refund; a member who owes may take
// less; an emptied table keeps no reduction; a bill returned in full says so.

#include "Rounding.h"
#include "returnwindow.h"

#include "AccountData.h"
#include "Checkout/checkout.h"
#include "Lines/saleeditproduct.h"
#include "SaleReturn/salereturncheckout.h"
#include "settings/shopsettings.h"

#include <QtTest>

using namespace returnwindow;

class TestReturnRefunds : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init()
    {
        start();
        recordPrints();
    }
    void cleanup() { finish(); }

    void rateIsTakenAfterTheFullReduction();
    void partialReturnsAddUpToWhatTheSaleTook();
    void partialReturnsRoundedOnTheirOwn();
    void lastReturnTakesWhatIsLeftForTheGoods_data();
    void lastReturnTakesWhatIsLeftForTheGoods();
    void memberPartialReturnsAddUpOnTheCard();
    void lineRefundsItsShareOfWhatItWasCharged_data();
    void lineRefundsItsShareOfWhatItWasCharged();
    void freeLinePricedAsTheSaleScreen_data();
    void freeLinePricedAsTheSaleScreen();
    void refundStartsOnATenderThatShows_data();
    void refundStartsOnATenderThatShows();
    void roundedRefundFillsTheRows();
    void memberWhoOwesTakesLess();
    void shortfallRulesOfTheBackOffice_data();
    void shortfallRulesOfTheBackOffice();
    void emptiedTableKeepsNoReduction_data();
    void emptiedTableKeepsNoReduction();
    void billReturnedInFullSaysSo();

private:
    // Space in the settlement: the return is saved and the screen closes.
    void settleAndSave()
    {
        QVERIFY(settleKey());
        QTest::keyClick(row(1)->isHidden() ? row(2) : row(1), Qt::Key_Space);
        QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    }
    // Space on the return screen: the settlement asks `refund`, all on the tender `title`
    // in the first row; Space there saves the return, which it gives.
    QJsonObject settleAllOn(const QString &title, const QString &refund)
    {
        if (!settleKey())
            return QJsonObject();
        if (dlg("FAReceAmt") != refund || dlg("txPayType1Title") != title ||
            row(1)->text() != refund || !row(2)->isHidden())
            return QJsonObject();
        QTest::keyClick(row(1), Qt::Key_Space);
        if (!QTest::qWaitFor([this] { return !sale->findChild<AddSaleReturnBySale *>(); }))
            return QJsonObject();
        return savedReturn();
    }
    QJsonObject savedReturn() const
    {
        return fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    }
    // The count of line `r` typed into the line editor (Ctrl+S), confirmed.
    void typeCount(int r, const QString &count)
    {
        table()->setCurrentIndex(screen->lineModel()->index(r, 0));
        key(Qt::Key_S, Qt::ControlModifier);
        auto *editor = screen->findChild<SaleEditProduct *>();
        QVERIFY(editor);
        auto *field = child<QLineEdit>(editor, "count");
        QCOMPARE(editor->focusWidget(), field);
        QTest::keyClicks(field, count);
        QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
        QTRY_VERIFY(!screen->findChild<SaleEditProduct *>());
    }
    // A guest's sale rung on the sale screen: the barcodes scanned, `off` taken off the
    // bill as an amount (Ctrl+Y), settled in cash with `paid` handed over. Its number.
    // With a `member` card number, the member is bound first; an empty `off` takes
    // nothing off the bill.
    QString ringSale(const QStringList &codes, const QString &off, const QString &paid,
                     const QString &member = QString())
    {
        open();
        auto *input = child<QLineEdit>(sale.get(), "scanBarcode");
        if (!member.isEmpty()) {
            auto *card = child<QLineEdit>(sale.get(), "scanClient");
            card->setFocus();
            QTest::keyClicks(card, member);
            QTest::keyClick(card, Qt::Key_Return);
        }
        for (const QString &code : codes) {
            input->setFocus();
            QTest::keyClicks(input, code);
            QTest::keyClick(input, Qt::Key_Return);
        }
        if (!off.isEmpty()) {
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Y, Qt::ControlModifier);
            auto *discount = child<QLineEdit>(sale.get(), "discountRateOrAmt");
            discount->setFocus();
            QTest::keyClicks(discount, off);
        }
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Space);
        auto *checkout = sale->findChild<Checkout *>();
        if (!checkout)
            return QString();
        auto *tender = child<QLineEdit>(checkout, "txPayType1");
        tender->setText(paid);
        QTest::keyClick(tender, Qt::Key_Return);
        if (!QTest::qWaitFor([this] { return prompter->saw(QStringLiteral("销售成功")); }, 5000))
            return QString();
        return storedSale().value(QStringLiteral("SaleNo")).toString();
    }
    QJsonObject storedSale() const
    {
        QJsonObject last;
        fx->office().withStore([&last](backoffice::Store &s) {
            const QJsonArray all = s.list(QStringLiteral("sales"));
            last = all.isEmpty() ? QJsonObject() : all.last().toObject();
        });
        return last;
    }
    // Only the lines of these products stay on the return screen.
    void keepOnly(const QStringList &productIds)
    {
        for (int r = screen->lineCount() - 1; r >= 0; --r) {
            if (productIds.contains(cell(r, RCol::ProductId)))
                continue;
            table()->setCurrentIndex(screen->lineModel()->index(r, 0));
            key(Qt::Key_Delete);
        }
    }
    double memberPoints(const QString &clientId)
    {
        double points = 0;
        fx->office().withStore([&](backoffice::Store &s) {
            points = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                         .value(QStringLiteral("totalpoints"))
                         .toDouble();
        });
        return points;
    }
    double memberBalance(const QString &clientId)
    {
        double balance = 0;
        fx->office().withStore([&](backoffice::Store &s) {
            balance = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                          .value(QStringLiteral("preamt"))
                          .toDouble();
        });
        return balance;
    }
};

void TestReturnRefunds::rateIsTakenAfterTheFullReduction()
{
    // 29.90 + 12.80 = 42.70; 满30减5 leaves 37.70; the bill rate 90 takes 33.93, paid as
    // 20.00 cash and 13.93 by card. The record holds what each line was charged after
    // its shares of both: 29.90 less 3.50 of the reduction is 26.40, at 90 % 23.76;
    // 12.80 less 1.50 is 11.30, at 90 % 10.17.
    SoldBill b;
    b.lines = {{QStringLiteral("P0002"), 29.90, 1, 100, 29.90, 29.90, 5, 23.76},
               {QStringLiteral("P0003"), 12.80, 1, 100, 12.80, 12.80, 5, 10.17}};
    b.fullReduction = 5;
    b.rate = 90;
    b.due = 33.93;
    b.cash = 20;
    b.bank = 13.93;
    const QString no = postSale(b);
    QVERIFY(!no.isEmpty());

    openReturn();
    enterBill(no);
    QCOMPARE(screen->lineCount(), 2);
    // The lines refund what they were charged: the sale's rate and full reduction are in
    // them, and are not taken off again.
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("23.76"));
    QCOMPARE(cell(1, RCol::Amount), QStringLiteral("10.17"));
    QCOMPARE(text("totalAmt"), QStringLiteral("33.93"));
    QCOMPARE(reduction()->text(), QStringLiteral("100.00"));
    QCOMPARE(screen->order.fullReduAmt, Money());
    QVERIFY(!child<QWidget>(screen, "lblfcrshow")->isVisible());
    QCOMPARE(text("fareceAmt"), QStringLiteral("33.93"));

    // The whole bill: its own two tenders are offered.
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("33.93"));
    QVERIFY(d->tender().group && d->tender().cash && d->tender().bank);
    QCOMPARE(row(1)->text(), QStringLiteral("20.00"));
    QCOMPARE(row(2)->text(), QStringLiteral("13.93"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());

    // The bill adds up: 42.70 at the list prices, 33.93 refunded, 8.77 off in all.
    const QJsonObject bill = savedReturn();
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 33.93);
    QCOMPARE(bill.value(QStringLiteral("ReturnAmt")).toDouble(), 33.93);
    QCOMPARE(bill.value(QStringLiteral("FullReduAmt")).toDouble(), 0.0);
    QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
    QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), 33.93);
    QCOMPARE(bill.value(QStringLiteral("DisAmt")).toDouble(), 8.77);
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 20.0);
    QCOMPARE(bill.value(QStringLiteral("BankAmt")).toDouble(), 13.93);
    double after = 0;
    for (const QJsonValue &l : bill.value(QStringLiteral("ProductList")).toArray())
        after += l[QStringLiteral("AfterAmt")].toDouble();
    QCOMPARE(Common::formatNumber(after), QStringLiteral("33.93"));
    QCOMPARE(jobs.size(), 1);
    const QJsonObject job = jobs.first().second.first().toObject();
    QCOMPARE(job.value(QStringLiteral("FAReceAmt")).toDouble(), 33.93);
}

// Two returns of one sale with a full reduction and an amount off the bill refund what
// each line was charged, so that together they refund what the sale took.
void TestReturnRefunds::partialReturnsAddUpToWhatTheSaleTook()
{
    // 康师傅面 2 x 4.50, 飘柔 29.90 and 白猫 12.80: 51.70. 满30减5 on the two wash goods
    // and 2.00 off the bill: 44.70, paid in cash.
    const QString no = ringSale({QStringLiteral("6923452000098"), QStringLiteral("6923452000098"),
                                 QStringLiteral("6920613151217"), QStringLiteral("6901273020013")},
                                QStringLiteral("2"), QStringLiteral("44.70"));
    QVERIFY(!no.isEmpty());
    QCOMPARE(storedSale().value(QStringLiteral("FAReceAmt")).toDouble(), 44.7);
    // The record holds each line's charge: the 5.00 goes over the wash goods (29.90 and
    // 12.80 of 42.70: 3.50 and 1.50), the 2.00 over all 51.70 (1.1567, 0.4952, 0.3482):
    // 飘柔 29.90 - 3.50 - 1.1567 = 25.2433, so 25.24; 白猫 12.80 - 1.50 - 0.4952 =
    // 10.8048, so 10.80; the noodles (9.00 - 0.3482) / 2 = 4.3259, so 4.33 a packet and
    // 8.66 for the two. 25.24 + 10.80 + 8.66 = 44.70: no fen is left over.
    QMap<QString, double> charged;
    for (const QJsonValue &v : storedSale().value(QStringLiteral("ProductList")).toArray())
        charged[v[QStringLiteral("ProductId")].toString()] +=
            v[QStringLiteral("AfterAmt")].toDouble();
    QCOMPARE(charged.value(QStringLiteral("P0010")), 25.24);
    QCOMPARE(charged.value(QStringLiteral("P0009")), 10.8);
    QCOMPARE(charged.value(QStringLiteral("P0006")), 8.66);

    // 飘柔 comes back alone: its 25.24, not its list price 29.90.
    openReturn();
    enterBill(no);
    QCOMPARE(screen->lineCount(), 3);
    keepOnly({QStringLiteral("P0010")});
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("25.24"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("25.24"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("25.24"));
    QCOMPARE(row(1)->text(), QStringLiteral("25.24"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(savedReturn().value(QStringLiteral("FAReceAmt")).toDouble(), 25.24);
    QCOMPARE(savedReturn().value(QStringLiteral("CashAmt")).toDouble(), 25.24);

    // The rest: 8.66 + 10.80 = 19.46; with the first, 44.70, what the sale took.
    openReturn();
    enterBill(no);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(text("fareceAmt"), QStringLiteral("19.46"));
    QVERIFY(settleKey());
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("19.46"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject rest = savedReturn();
    QCOMPARE(rest.value(QStringLiteral("FAReceAmt")).toDouble(), 19.46);
    QCOMPARE(rest.value(QStringLiteral("ReturnAmt")).toDouble(), 19.46);
    QMap<QString, double> refunded;
    for (const QJsonValue &v : rest.value(QStringLiteral("ProductList")).toArray())
        refunded[v[QStringLiteral("ProductId")].toString()] =
            v[QStringLiteral("ReturnAmt")].toDouble();
    QCOMPARE(refunded.value(QStringLiteral("P0006")), 8.66);
    QCOMPARE(refunded.value(QStringLiteral("P0009")), 10.8);
}

// Under the shop's rounding to the jiao each return is rounded on its own, and the last
// takes what is left: the two never refund more than the sale took.
void TestReturnRefunds::partialReturnsRoundedOnTheirOwn()
{
    // 12.56 + 23.47 + 5.50 = 41.53, paid 41.50 in cash.
    SoldBill b;
    b.lines = {{QStringLiteral("P0009"), 12.56, 1},
               {QStringLiteral("P0010"), 23.47, 1},
               {QStringLiteral("P0014"), 5.50, 1}};
    b.due = 41.50;
    b.fraction = -0.03;
    b.cash = 41.50;
    const QString no = postSale(b);
    QVERIFY(!no.isEmpty());

    openReturn();
    AccountData::setConfig(QStringLiteral("Fraction"), QStringLiteral("5"));
    // The back office bounds a return's own rounding by the shop's rule as it keeps it.
    const auto setRule = [this](const QString &rule) {
        fx->office().setShopConfig(QStringLiteral("Fraction"), rule);
    };
    setRule(QStringLiteral("5"));
    const auto restore = qScopeGuard([&] { setRule(QStringLiteral("1")); });
    enterBill(no);
    keepOnly({QStringLiteral("P0009")});
    QCOMPARE(text("fareceAmt"), QStringLiteral("12.56"));
    QVERIFY(settleKey());
    // 12.56 to the jiao.
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("12.60"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(savedReturn().value(QStringLiteral("FAReceAmt")).toDouble(), 12.6);
    QCOMPARE(savedReturn().value(QStringLiteral("FractionAmt")).toDouble(), 0.04);

    // The rest shows 23.47 + 5.50 = 28.97, which the rule would pay as 29.00: 41.50 -
    // 12.60 = 28.90 is what is left, and the last return takes it.
    openReturn();
    AccountData::setConfig(QStringLiteral("Fraction"), QStringLiteral("5"));
    enterBill(no);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(text("fareceAmt"), QStringLiteral("28.97"));
    QVERIFY(settleKey());
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("28.90"));
    QCOMPARE(row(1)->text(), QStringLiteral("28.90"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject last = savedReturn();
    QCOMPARE(last.value(QStringLiteral("FAReceAmt")).toDouble(), 28.9);
    QCOMPARE(last.value(QStringLiteral("CashAmt")).toDouble(), 28.9);
    QCOMPARE(last.value(QStringLiteral("FractionAmt")).toDouble(), -0.07);
    QCOMPARE(last.value(QStringLiteral("ReturnAmt")).toDouble(), 28.97);
}

// The goods of one sale come back one return after the other, each through the screen and
// its settlement in cash, the last one taking what is left for the goods: what the earlier
// returns' roundings kept comes back with it, a cashier's cut on an earlier return stays
// the shop's. Each return keeps one good of the sale (in the order sold), with an amount
// cut off or none; every figure is worked out by hand.
void TestReturnRefunds::lastReturnTakesWhatIsLeftForTheGoods_data()
{
    QTest::addColumn<QString>("rule");         // the shop's "Fraction"
    QTest::addColumn<QList<double>>("prices"); // one of each good
    QTest::addColumn<double>("took");
    QTest::addColumn<double>("fraction");         // the sale's own rounding
    QTest::addColumn<QStringList>("cuts");        // each return's amount cut off, "" none
    QTest::addColumn<QStringList>("shown");       // the refund on the return screen
    QTest::addColumn<QStringList>("asked");       // the settlement's due
    QTest::addColumn<QList<double>>("roundings"); // the record's FractionAmt
    // Four goods at 10.90: 43.60, taken as 43.00 (rounding 2 drops the jiao). Each of the
    // first three refunds its 10.90 as 10.00, keeping 0.90; the last takes the 13.00 left,
    // 10.90 and a rounding of 2.10 (the 2.70 kept less the sale's own 0.60): the four
    // refund the 43.00 the sale took.
    QTest::newRow("rounded to the yuan")
        << "2" << QList<double>{10.9, 10.9, 10.9, 10.9} << 43.0 << -0.6
        << QStringList{"", "", "", ""} << QStringList{"10.90", "10.90", "10.90", "10.90"}
        << QStringList{"10.00", "10.00", "10.00", "13.00"} << QList<double>{-0.9, -0.9, -0.9, 2.1};
    // Two goods of 10.00, 20.00 in cash. The first comes back with 5.00 cut off; the
    // second refunds its own 10.00, not the 15.00 the sale has not paid back.
    QTest::newRow("a cut of 5.00")
        << "1" << QList<double>{10, 10} << 20.0 << 0.0 << QStringList{"5", ""}
        << QStringList{"5.00", "10.00"} << QStringList{"5.00", "10.00"} << QList<double>{0, 0};
    // A cut below a yuan stays the shop's as well: not 10.50 with a rounding of 0.50.
    QTest::newRow("a cut of 0.50")
        << "1" << QList<double>{10, 10} << 20.0 << 0.0 << QStringList{"0.5", ""}
        << QStringList{"9.50", "10.00"} << QStringList{"9.50", "10.00"} << QList<double>{0, 0};
}

void TestReturnRefunds::lastReturnTakesWhatIsLeftForTheGoods()
{
    QFETCH(QString, rule);
    QFETCH(QList<double>, prices);
    QFETCH(double, took);
    QFETCH(double, fraction);
    QFETCH(QStringList, cuts);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, asked);
    QFETCH(QList<double>, roundings);
    const QStringList goods{QStringLiteral("P0009"), QStringLiteral("P0010"),
                            QStringLiteral("P0014"), QStringLiteral("P0006")};
    SoldBill b;
    for (int i = 0; i < prices.size(); ++i)
        b.lines.append({goods.at(i), prices.at(i), 1});
    b.due = took;
    b.fraction = fraction;
    b.cash = took;
    const QString no = postSale(b);
    QVERIFY(!no.isEmpty());
    fx->office().setShopConfig(QStringLiteral("Fraction"), rule);
    const auto restore = qScopeGuard(
        [&] { fx->office().setShopConfig(QStringLiteral("Fraction"), QStringLiteral("1")); });

    double refunded = 0;
    for (int i = 0; i < prices.size(); ++i) {
        openReturn();
        AccountData::setConfig(QStringLiteral("Fraction"), rule);
        enterBill(no);
        QCOMPARE(screen->lineCount(), prices.size() - i);
        keepOnly({goods.at(i)});
        QCOMPARE(screen->lineCount(), 1);
        if (!cuts.at(i).isEmpty()) {
            // An amount off the refund, as the cashier types it.
            QTest::mouseClick(child<QPushButton>(screen, "billDiscount"), Qt::LeftButton);
            QCOMPARE(screen->order.reductionByAmount, 1);
            QTest::keyClicks(reduction(), cuts.at(i));
        }
        QCOMPARE(text("fareceAmt"), shown.at(i));
        const QJsonObject saved = settleAllOn(QStringLiteral("现金"), asked.at(i));
        QVERIFY2(
            !saved.isEmpty(),
            qPrintable(QStringLiteral("return %1 not settled at %2").arg(i + 1).arg(asked.at(i))));
        // The back office stored it, as the till settled it.
        QCOMPARE(seen(QStringLiteral("退货成功")), i + 1);
        QCOMPARE(saved.value(QStringLiteral("FAReceAmt")).toDouble(), asked.at(i).toDouble());
        QCOMPARE(saved.value(QStringLiteral("CashAmt")).toDouble(), asked.at(i).toDouble());
        QCOMPARE(saved.value(QStringLiteral("FractionAmt")).toDouble(), roundings.at(i));
        // The record says what the screen showed: the line's share after the cut.
        QCOMPARE(saved.value(QStringLiteral("DiscountAmt")).toDouble(), shown.at(i).toDouble());
        const QJsonArray lines = saved.value(QStringLiteral("ProductList")).toArray();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0)[QStringLiteral("ReturnAmt")].toDouble(), prices.at(i));
        QCOMPARE(lines.at(0)[QStringLiteral("AfterAmt")].toDouble(), shown.at(i).toDouble());
        refunded += asked.at(i).toDouble();
    }
    // Never more than the sale took; what the shop keeps is the cashier's cut.
    double cut = 0;
    for (const QString &c : cuts)
        cut += c.toDouble();
    QCOMPARE(testsupport::roundTo(refunded, 2), testsupport::roundTo(took - cut, 2));
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), prices.size());
}

// A member's sale with a full reduction and a gift, paid from the stored value, comes back
// in two returns onto the card: each refunds what its units were charged, and together
// they refund what the sale took and put the card back where it was.
void TestReturnRefunds::memberPartialReturnsAddUpOnTheCard()
{
    const QString vida = QStringLiteral("6901759111006"); // 维达 15.90, 每满50减10
    const QString milk = QStringLiteral("6902044000012"); // 蒙牛 3.00, 买3送1
    const double before = memberBalance(QStringLiteral("C0005"));
    QCOMPARE(before, 88.5);
    const double pointsBefore = memberPoints(QStringLiteral("C0005"));
    // Member 8005 (张敏): 维达 4 x 15.90 = 63.60, 10.00 off once it reaches 50: 53.60; 蒙牛
    // 3 x 3.00 = 9.00 and the fourth free. 53.60 + 9.00 = 62.60, from her stored value.
    const QString no = ringSale({vida, vida, vida, vida, milk, milk, milk, milk}, QString(),
                                QStringLiteral("62.60"), QStringLiteral("8005"));
    QVERIFY(!no.isEmpty());
    const QJsonObject sold = storedSale();
    QCOMPARE(sold.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0005"));
    QCOMPARE(sold.value(QStringLiteral("FAReceAmt")).toDouble(), 62.6);
    QCOMPARE(sold.value(QStringLiteral("PreAmt")).toDouble(), 62.6);
    QCOMPARE(memberBalance(QStringLiteral("C0005")), 25.9); // 88.50 - 62.60
    // A point for every 10 yuan: 62.60 earns 6.
    QCOMPARE(sold.value(QStringLiteral("TotalPoints")).toDouble(), 6.0);
    QCOMPARE(memberPoints(QStringLiteral("C0005")), pointsBefore + 6);
    // The record holds what each line was charged: the 10.00 goes over 维达 alone, 53.60
    // for four is 13.40 a unit, a whole fen, so no fen is left for the largest line; 蒙牛
    // 3.00 a unit, 9.00; the gift 0.00. 53.60 + 9.00 + 0.00 = 62.60.
    const QJsonArray lines = sold.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0)[QStringLiteral("ProductId")].toString(), QStringLiteral("P0011"));
    QCOMPARE(lines.at(0)[QStringLiteral("AfterAmt")].toDouble(), 53.6);
    QCOMPARE(lines.at(0)[QStringLiteral("AfterPrice")].toDouble(), 13.4);
    QCOMPARE(lines.at(1)[QStringLiteral("ProductId")].toString(), QStringLiteral("P0008"));
    QCOMPARE(lines.at(1)[QStringLiteral("AfterAmt")].toDouble(), 9.0);
    QCOMPARE(lines.at(2)[QStringLiteral("AfterAmt")].toDouble(), 0.0);

    // One 维达 and two 蒙牛 come back first: 13.40 + 2 x 3.00 = 19.40 (at list prices
    // 15.90 + 6.00 = 21.90), onto her card.
    openReturn();
    enterBill(no);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0005"));
    QCOMPARE(screen->lineCount(), 3);
    table()->setCurrentIndex(screen->lineModel()->index(2, 0)); // the gift stays
    key(Qt::Key_Delete);
    QCOMPARE(screen->lineCount(), 2);
    typeCount(0, QStringLiteral("1"));
    typeCount(1, QStringLiteral("2"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("13.40"));
    QCOMPARE(cell(1, RCol::Amount), QStringLiteral("6.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("19.40"));
    // 19.40 takes back 1 point of the 6.
    QCOMPARE(text("integral"), QStringLiteral("1"));
    const QJsonObject first = settleAllOn(QStringLiteral("储值卡"), QStringLiteral("19.40"));
    QCOMPARE(first.value(QStringLiteral("TotalPoints")).toDouble(), 1.0);
    QCOMPARE(first.value(QStringLiteral("payType")).toString(), QStringLiteral("3"));
    QCOMPARE(first.value(QStringLiteral("FAReceAmt")).toDouble(), 19.4);
    QCOMPARE(first.value(QStringLiteral("PreAmt")).toDouble(), 19.4);
    QCOMPARE(memberBalance(QStringLiteral("C0005")), 45.3); // 25.90 + 19.40

    // The rest: 3 x 13.40 = 40.20 of 维达 (53.60 - 13.40), 3.00 of 蒙牛 (9.00 - 6.00) and
    // the gift at 0.00: 43.20 (at list prices 50.70). With the first, 62.60: what the sale
    // took, where list prices gave 72.60.
    openReturn();
    enterBill(no);
    QCOMPARE(screen->lineCount(), 3);
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("40.20"));
    QCOMPARE(cell(1, RCol::Amount), QStringLiteral("3.00"));
    QCOMPARE(cell(2, RCol::Amount), QStringLiteral("0.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("43.20"));
    // 43.20 alone would take back 4: the 5 left go back, and the member keeps no point
    // for goods all returned.
    QCOMPARE(text("integral"), QStringLiteral("5"));
    const QJsonObject rest = settleAllOn(QStringLiteral("储值卡"), QStringLiteral("43.20"));
    QCOMPARE(rest.value(QStringLiteral("TotalPoints")).toDouble(), 5.0);
    QCOMPARE(memberPoints(QStringLiteral("C0005")), pointsBefore);
    QCOMPARE(rest.value(QStringLiteral("FAReceAmt")).toDouble(), 43.2);
    QCOMPARE(rest.value(QStringLiteral("PreAmt")).toDouble(), 43.2);
    QMap<QString, double> refunded;
    for (const QJsonValue &v : rest.value(QStringLiteral("ProductList")).toArray())
        refunded[v[QStringLiteral("ProductId")].toString()] +=
            v[QStringLiteral("ReturnAmt")].toDouble();
    QCOMPARE(refunded.value(QStringLiteral("P0011")), 40.2);
    QCOMPARE(refunded.value(QStringLiteral("P0008")), 3.0);
    // 45.30 + 43.20: the card is back at 88.50, as before the sale.
    QCOMPARE(memberBalance(QStringLiteral("C0005")), 88.5);
}

void TestReturnRefunds::lineRefundsItsShareOfWhatItWasCharged_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("sold");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("charged");
    QTest::addColumn<QList<int>>("counts"); // one return after the other
    QTest::addColumn<QStringList>("refunds");
    // A member at 95 %: 2 x 4.90 shows 4.66 each and was charged 2 x 4.655 = 9.31.
    QTest::newRow("whole") << 4.90 << 2.0 << 4.66 << 9.31 << QList<int>{2}
                           << QStringList{QStringLiteral("9.31")};
    // Half of 9.31 is 4.655: 4.66; the last one takes the 4.65 left.
    QTest::newRow("one, then the last")
        << 4.90 << 2.0 << 4.66 << 9.31 << QList<int>{1, 1}
        << QStringList{QStringLiteral("4.66"), QStringLiteral("4.65")};
    // 3 x 3.50 at 95 %: 3 x 3.325 = 9.98 charged, 3.33 shown. A third is 3.3267: 3.33,
    // 3.33, and the last 9.98 − 6.66 = 3.32.
    QTest::newRow("thirds") << 3.50 << 3.0 << 3.33 << 9.98 << QList<int>{1, 1, 1}
                            << QStringList{QStringLiteral("3.33"), QStringLiteral("3.33"),
                                           QStringLiteral("3.32")};
    // Two thirds: 6.6533, 6.65; the last 3.33.
    QTest::newRow("two, then the last")
        << 3.50 << 3.0 << 3.33 << 9.98 << QList<int>{2, 1}
        << QStringList{QStringLiteral("6.65"), QStringLiteral("3.33")};
}

void TestReturnRefunds::lineRefundsItsShareOfWhatItWasCharged()
{
    QFETCH(double, price);
    QFETCH(double, sold);
    QFETCH(double, after);
    QFETCH(double, charged);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, refunds);
    SoldBill b;
    b.clientId = QStringLiteral("C0001");
    b.lines = {{QStringLiteral("P0012"), price, sold, 95, after, charged}};
    b.due = charged;
    b.cash = charged;
    const QString no = postSale(b);
    QVERIFY(!no.isEmpty());

    double left = sold;
    for (int i = 0; i < counts.size(); ++i) {
        openReturn();
        enterBill(no);
        QCOMPARE(screen->lineCount(), 1);
        QCOMPARE(cell(0, RCol::AfterDiscountPrice), Common::formatNumber(after));
        if (counts.at(i) < left)
            typeCount(0, QString::number(counts.at(i)));
        QCOMPARE(cell(0, RCol::Amount), refunds.at(i));
        QCOMPARE(text("fareceAmt"), refunds.at(i));
        if (counts.size() == 1) {
            // The whole bill refunds what it took, back onto the cash it was paid with.
            QVERIFY(settleKey());
            QCOMPARE(dlg("txPayType1Title"), QStringLiteral("现金"));
            QCOMPARE(row(1)->text(), refunds.at(i));
            QTest::keyClick(row(1), Qt::Key_Space);
            QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
        } else {
            settleAndSave();
        }
        const QJsonObject line =
            savedReturn().value(QStringLiteral("ProductList")).toArray().first().toObject();
        QCOMPARE(line.value(QStringLiteral("ReturnAmt")).toDouble(), refunds.at(i).toDouble());
        QCOMPARE(savedReturn().value(QStringLiteral("FAReceAmt")).toDouble(),
                 refunds.at(i).toDouble());
        left -= counts.at(i);
    }
}

void TestReturnRefunds::freeLinePricedAsTheSaleScreen_data()
{
    QTest::addColumn<bool>("memberFirst");
    QTest::newRow("member, then the goods") << true;
    QTest::newRow("goods, then the member") << false;
}

void TestReturnRefunds::freeLinePricedAsTheSaleScreen()
{
    QFETCH(bool, memberFirst);
    openReturn();
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    auto bindMember = [this] {
        auto *member = child<QLineEdit>(screen, "scanClient");
        member->setFocus();
        member->setText(QStringLiteral("8003"));
        QTest::keyClick(member, Qt::Key_Return);
        QCOMPARE(screen->order.clientId, QStringLiteral("C0003"));
    };
    auto scanBanana = [this] {
        scan()->setFocus();
        scan()->setText(QStringLiteral("10002"));
        QTest::keyClick(scan(), Qt::Key_Return);
    };
    if (memberFirst)
        bindMember();
    for (int i = 0; i < 3; ++i)
        scanBanana();
    if (!memberFirst)
        bindMember();
    QCOMPARE(screen->lineCount(), 1);
    // Member 8003 at 88 %: 6.98 x 88 % = 6.1424, shown 6.14; three are 18.4272: 18.43.
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("3.000"));
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("88.00"));
    QCOMPARE(cell(0, RCol::AfterDiscountPrice), QStringLiteral("6.14"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("18.43"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("18.43"));

    // The member's own 88 typed into the line editor changes nothing.
    table()->setCurrentIndex(screen->lineModel()->index(0, 0));
    key(Qt::Key_S, Qt::ControlModifier);
    auto *editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    auto *discount = child<QLineEdit>(editor, "discount");
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("88"));
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), QStringLiteral("18.43"));
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    QTRY_VERIFY(!screen->findChild<SaleEditProduct *>());
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("88.00"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("18.43"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("18.43"));
}

void TestReturnRefunds::refundStartsOnATenderThatShows_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("refund");
    // A part of member 张伟's cash sale: 3 x 4.90 of it.
    QTest::newRow("single store, a part: the member's stored value") << "0" << false << "储值卡"
                                                                     << "14.70";
    QTest::newRow("chain, a part: cash") << "1" << false << "现金"
                                         << "14.70";
    // The whole of a sale of 10.00 paid from 张伟's stored value.
    QTest::newRow("single store, the whole: its stored value") << "0" << true << "储值卡"
                                                               << "10.00";
    QTest::newRow("chain, the whole: cash") << "1" << true << "现金"
                                            << "10.00";
}

void TestReturnRefunds::refundStartsOnATenderThatShows()
{
    QFETCH(QString, edition);
    QFETCH(bool, whole);
    QFETCH(QString, title);
    QFETCH(QString, refund);
    QString no = kMemberCashSale;
    if (whole) {
        SoldBill b;
        b.clientId = QStringLiteral("C0001");
        b.lines = {{QStringLiteral("P0002"), 10, 1}};
        b.pre = 10;
        no = postSale(b);
    }
    const double before = memberBalance(QStringLiteral("C0001"));
    ShopSettings::current().setEdition(edition);
    openReturn();
    enterBill(no);
    if (!whole) {
        table()->setCurrentIndex(screen->lineModel()->index(0, 0));
        key(Qt::Key_Delete);
    }
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(text("fareceAmt"), refund);
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(child<QPushButton>(d, "pb_ValueCard")->isHidden(), edition == QLatin1String("1"));
    QCOMPARE(dlg("txPayType1Title"), title);
    QCOMPARE(row(1)->text(), refund);
    QVERIFY(row(2)->isHidden());
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const bool stored = edition == QLatin1String("0");
    QCOMPARE(savedReturn().value(QStringLiteral("payType")).toString(),
             stored ? QStringLiteral("3") : QStringLiteral("1"));
    // The refund goes onto the card only where the card shows.
    QCOMPARE(memberBalance(QStringLiteral("C0001")), before + (stored ? refund.toDouble() : 0.0));
}

void TestReturnRefunds::roundedRefundFillsTheRows()
{
    // 33.25 under rounding to the tenth, cut: the sale took 33.20 by cash and card, and
    // its whole return refunds that; the 0.05 the rounding takes comes off the cash.
    SoldBill b;
    b.lines = {{QStringLiteral("P0002"), 33.25, 1}};
    b.due = 33.20;
    b.fraction = -0.05;
    b.cash = 20.20;
    b.bank = 13;
    const QString no = postSale(b);
    openReturn();
    AccountData::setConfig(QStringLiteral("Fraction"), QStringLiteral("3")); // tenths, cut
    enterBill(no);
    QCOMPARE(text("fareceAmt"), QStringLiteral("33.25"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("33.20"));
    QVERIFY(d->tender().group);
    QCOMPARE(row(1)->text(), QStringLiteral("20.20"));
    QCOMPARE(row(2)->text(), QStringLiteral("13.00"));
    QCOMPARE(dlg("ReceAmt"), QStringLiteral("33.20"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject bill = savedReturn();
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 33.2);
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), -0.05);
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 20.2);
    QCOMPARE(bill.value(QStringLiteral("BankAmt")).toDouble(), 13.0);
    QCOMPARE(bill.value(QStringLiteral("GivechangeAmt")).toDouble(), 0.0);
}

void TestReturnRefunds::memberWhoOwesTakesLess()
{
    // Member 8003 owes 50.00; of a 10.00 refund 5.00 is paid out, 5.00 pays off debt.
    SoldBill b;
    b.clientId = QStringLiteral("C0003");
    b.lines = {{QStringLiteral("P0002"), 10, 1}};
    b.cash = 10;
    const QString no = postSale(b);
    QCOMPARE(memberBalance(QStringLiteral("C0003")), -50.0);
    openReturn();
    enterBill(no);
    QCOMPARE(text("fareceAmt"), QStringLiteral("10.00"));
    QVERIFY(settleKey());
    row(1)->selectAll();
    QTest::keyClicks(row(1), QStringLiteral("5"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("-5.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject bill = savedReturn();
    QCOMPARE(bill.value(QStringLiteral("GivechangeAmt")).toDouble(), -5.0);
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 5.0);
    QCOMPARE(memberBalance(QStringLiteral("C0003")), -45.0);
    // The receipt and the member's message say what is still owed.
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().second.first()[QStringLiteral("ClientArrears")].toDouble(), 45.0);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 1);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Common/PushMessage"))
                 .json.value(QStringLiteral("RemainArrears"))
                 .toDouble(),
             45.0);
}

void TestReturnRefunds::shortfallRulesOfTheBackOffice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<double>("change");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("balance"); // of C0003 afterwards; it owes 50
    const QString ret = QStringLiteral("Sale/AddSaleReturn");
    const QString sale = QStringLiteral("Sale/AddSale");
    QTest::newRow("return, all of the debt") << ret << "C0003" << -50.0 << true << 0.0;
    QTest::newRow("return, more than the debt") << ret << "C0003" << -50.01 << false << -50.0;
    QTest::newRow("return, a guest") << ret << "" << -1.0 << false << -50.0;
    QTest::newRow("return, a member who owes nothing") << ret << "C0001" << -1.0 << false << -50.0;
    QTest::newRow("sale, on account") << sale << "C0003" << -5.0 << true << -55.0;
    QTest::newRow("sale, a guest") << sale << "" << -5.0 << false << -50.0;
}

void TestReturnRefunds::shortfallRulesOfTheBackOffice()
{
    QFETCH(QString, action);
    QFETCH(QString, clientId);
    QFETCH(double, change);
    QFETCH(bool, stored);
    QFETCH(double, balance);
    const QJsonArray lines{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0002")},
                                       {QStringLiteral("UnitId"), QStringLiteral("U0002")},
                                       {QStringLiteral("SalePrice"), 60},
                                       {QStringLiteral("SaleCount"), 1},
                                       {QStringLiteral("ReturnPrice"), 60},
                                       {QStringLiteral("ReturnCount"), 1},
                                       {QStringLiteral("ReturnAmt"), 60}}};
    const ServerReply r = HttpClient::post(
        action, ServerRequest::make({{QStringLiteral("ClientId"), clientId},
                                     {QStringLiteral("FAReceAmt"), 60},
                                     {QStringLiteral("ReceAmt"), 60 + change},
                                     {QStringLiteral("CashAmt"), 60 + change},
                                     {QStringLiteral("GivechangeAmt"), change},
                                     {QStringLiteral("payType"), QStringLiteral("1")},
                                     {QStringLiteral("ProductList"), lines}}));
    QCOMPARE(r.ok, stored);
    if (!stored)
        QCOMPARE(r.message, QStringLiteral("参数GivechangeAmt不能为负数"));
    QCOMPARE(memberBalance(QStringLiteral("C0003")), balance);
}

void TestReturnRefunds::emptiedTableKeepsNoReduction_data()
{
    QTest::addColumn<QString>("saleNo");
    QTest::newRow("a full reduction of 3") << kFullReduction;
    QTest::newRow("5.00 off by amount") << kAmountOff;
}

void TestReturnRefunds::emptiedTableKeepsNoReduction()
{
    QFETCH(QString, saleNo);
    openReturn();
    enterBill(saleNo);
    QVERIFY(screen->lineCount() > 0);
    prompter->clear();
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(text("totalAmt"), QStringLiteral("0.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
    QCOMPARE(screen->order.fullReduAmt, Money());
    QVERIFY(child<QWidget>(screen, "lblfcrshow")->isHidden());
    QCOMPARE(screen->order.reductionByAmount, 0);
    QCOMPARE(reduction()->text(), QString());
    QCOMPARE(reduction()->placeholderText(), QStringLiteral("100"));
    QVERIFY(prompter->records().isEmpty());
}

void TestReturnRefunds::billReturnedInFullSaysSo()
{
    openReturn();
    // XS202406040001 has nothing left to return.
    enterBill(QStringLiteral("XS202406040001"));
    QCOMPARE(seen(QStringLiteral("该单据已全部退货")), 1);
    QCOMPARE(prompter->records().last().severity, 2);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QuerySaleDetail")).size(), 0);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(screen->controller->loaded().saleNo, QString());
    QTRY_COMPARE(QApplication::focusWidget(), scan());
}

QTEST_MAIN(TestReturnRefunds)
#include "tst_returnrefunds.moc"
