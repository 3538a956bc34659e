// The bill record built from the sale lines: the bill discount in both modes, with and
// without a full reduction, spread over the lines so that they add up to what the
// cashier collects; the rounding remainder on the largest line; the fields each line
// takes from its cells; the settlement checked against the lines and the key of one sale.
// How the record and its settlement are written for the server is the layer's
// (tests/platform/tst_salerecords.cpp).

#include "sale/bill.h"
#include "sale/salebill.h"

#include <QtTest>

#include <cmath>

namespace {

namespace Col = BillField;

struct Line
{
    double price;
    double count;
    double reductionShare; // the line's part of the whole-bill full reduction
};

// The sale bill with `lines` written as the sale screen writes them.
class LinesOnScreen
{
public:
    explicit LinesOnScreen(const QList<Line> &lines)
    {
        int row = 0;
        for (const Line &l : lines) {
            // The prices are chosen so that each subtotal is a whole number of cents.
            const double amount = std::round(l.price * l.count * 100) / 100;
            bill.insertLine(row, BillLine());
            set(row, Col::Ordinal, QString::number(row + 1));
            set(row, Col::BarCode, QStringLiteral("69000000%1").arg(row));
            set(row, Col::ProductName, QStringLiteral("商品%1").arg(row));
            set(row, Col::Quantity, QString::number(l.count));
            set(row, Col::Price, Money::fromYuan(l.price).text());
            set(row, Col::DiscountRate, QStringLiteral("100.00"));
            set(row, Col::AfterDiscountPrice, Money::fromYuan(l.price).text());
            set(row, Col::Amount, Money::fromYuan(amount).text());
            set(row, Col::ProductId, QStringLiteral("P%1").arg(row));
            set(row, Col::UnitId, QStringLiteral("U%1").arg(row));
            set(row, Col::CanPoint, QStringLiteral("1"));
            set(row, Col::FavType, QStringLiteral("0"));
            if (l.reductionShare != 0)
                set(row, Col::FullProporAmt, Money::fromYuan(l.reductionShare).text());
            total += amount;
            ++row;
        }
        rows = row;
        screen.total = Money::fromYuan(total);
        screen.pointRule = 10;
        screen.contactId = QStringLiteral("C1");
        screen.userId = QStringLiteral("U1");
    }

    void set(int row, int column, const QString &text) { bill.set(row, column, text); }

    // The bill discount as typed: a rate in percent in mode 0, an amount in mode 1.
    void discount(int mode, double typed)
    {
        screen.billDiscountType = mode;
        if (mode == 0)
            screen.discountRate = Rate::fromPercent(typed);
        else
            screen.discountAmount = Money::fromYuan(typed);
    }

    SaleBill::Record build(SaleBill::Balance *balance = nullptr) const
    {
        return SaleBill::build(&bill, rows, screen, balance);
    }

    Bill bill;
    int rows = 0;
    double total = 0;
    SaleBill::Screen screen;
};

double sumOf(const SaleBill::Record &bill, Money SaleBill::Line::*field)
{
    Money sum;
    for (const SaleBill::Line &l : bill.lines)
        sum += l.*field;
    return sum.yuan();
}

bool sameCents(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

} // namespace

Q_DECLARE_METATYPE(Line)

class TestSaleBill : public QObject
{
    Q_OBJECT

private slots:
    void discountSpreadOverTheLines_data();
    void discountSpreadOverTheLines();
    void remainderLandsOnTheLargestLine_data();
    void remainderLandsOnTheLargestLine();
    void lineFieldsFromTheCells();
    void activitiesInForceListedOnce();
    void totalDiscountAgainstListPrices();
    void noDivisionByZero();
    void settlementAgainstTheLines_data();
    void settlementAgainstTheLines();
    void oneSaleOneKey();
};

void TestSaleBill::discountSpreadOverTheLines_data()
{
    QTest::addColumn<QList<Line>>("lineList");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("reduction");
    QTest::addColumn<QString>("favAmt"); // empty: no amount off named
    QTest::addColumn<double>("rate");    // -1: no rate named
    QTest::addColumn<double>("discountAmt");
    QTest::addColumn<double>("collected");            // what the lines add up to
    QTest::addColumn<QList<double>>("afterAmts");     // each line's AfterAmt
    QTest::addColumn<QList<double>>("lineDiscounts"); // each line's DiscountAmt

    // Each line's share of the bill discount is the discount times the line's part of
    // the base (rate mode: the amount after the reduction); its price after it is
    // (amount - share - reduction share) / count, rounded to the cent; the cent that
    // rounding leaves over goes to the largest line.
    const QList<Line> twoLines{{12.5, 2, 0}, {10.5, 1, 0}}; // 25 + 10.5 = 35.5
    // 5 * 25 / 35.5 = 3.5211: (25 - 3.5211) / 2 = 10.74, 21.48, (12.5 - 10.74) * 2 = 3.52;
    // 5 * 10.5 / 35.5 = 1.4789: 10.5 - 1.4789 = 9.02, 10.5 - 9.02 = 1.48. 21.48 + 9.02 = 30.5.
    QTest::newRow("amount 5 on 35.5")
        << twoLines << 1 << 5.0 << 0.0 << "5.00" << -1.0 << 30.5 << 30.5
        << QList<double>{21.48, 9.02} << QList<double>{3.52, 1.48};
    // 5 * 20 / 50 = 2: 18; 5 * 30 / 50 = 3: (30 - 3) / 3 = 9 a piece, 27, (10 - 9) * 3 = 3.
    QTest::newRow("amount 5 on 50")
        << QList<Line>{{20, 1, 0}, {10, 3, 0}} << 1 << 5.0 << 0.0 << "5.00" << -1.0 << 45.0 << 45.0
        << QList<double>{18, 27} << QList<double>{2, 3};
    QTest::newRow("amount 0 is no discount")
        << twoLines << 1 << 0.0 << 0.0 << "" << 100.0 << 35.5 << 35.5 << QList<double>{25, 10.5}
        << QList<double>{0, 0};
    QTest::newRow("empty rate is no discount")
        << twoLines << 0 << 0.0 << 0.0 << "" << 100.0 << 35.5 << 35.5 << QList<double>{25, 10.5}
        << QList<double>{0, 0};
    // 10 percent of 100 is 10: 6 of the 60 line, 4 of the 40 line.
    QTest::newRow("rate 90 on 100")
        << QList<Line>{{60, 1, 0}, {40, 1, 0}} << 0 << 90.0 << 0.0 << "" << 90.0 << 90.0 << 90.0
        << QList<double>{54, 36} << QList<double>{6, 4};
    // The rate is taken of what the reduction leaves: 9 off 90, not 10 off 100.
    // 9 * (60 - 10) / 90 = 5: 60 - 5 - 10 = 45, 15 off; 9 * 40 / 90 = 4: 36, 4 off.
    QTest::newRow("rate 90 after a reduction of 10")
        << QList<Line>{{60, 1, 10}, {40, 1, 0}} << 0 << 90.0 << 10.0 << "" << 90.0 << 91.0 << 81.0
        << QList<double>{45, 36} << QList<double>{15, 4};
    // 5 * 60 / 100 = 3: 60 - 3 - 10 = 47, 13 off; 5 * 40 / 100 = 2: 38, 2 off.
    QTest::newRow("amount 5 after a reduction of 10")
        << QList<Line>{{60, 1, 10}, {40, 1, 0}} << 1 << 5.0 << 10.0 << "5.00" << -1.0 << 95.0
        << 85.0 << QList<double>{47, 38} << QList<double>{13, 2};
    // 9.99 + 7.07 + 0.99 = 18.05; 5 percent is 0.9025, 0.90.
    // 0.9 * 9.99 / 18.05 = 0.4981: (9.99 - 0.4981) / 3 = 3.16, 9.48, (3.33 - 3.16) * 3 = 0.51;
    // 0.9 * 7.07 / 18.05 = 0.3525: (7.07 - 0.3525) / 7 = 0.96, 6.72, (1.01 - 0.96) * 7 = 0.35;
    // 0.9 * 0.99 / 18.05 = 0.0494: 0.94, 0.05 off. 9.48 + 6.72 + 0.94 = 17.14, 0.01 short of
    // 17.15: the first line takes it, 9.49 at 9.49 / 3 = 3.16 a piece, still 0.51 off.
    QTest::newRow("rate 95 on thirds")
        << QList<Line>{{3.33, 3, 0}, {1.01, 7, 0}, {0.99, 1, 0}} << 0 << 95.0 << 0.0 << "" << 95.0
        << 17.15 << 17.15 << QList<double>{9.49, 6.72, 0.94} << QList<double>{0.51, 0.35, 0.05};
    // 18.05 - 3 = 15.05; 12 percent is 1.806, 1.81; due 18.05 - 1.81 = 16.24.
    // 1.81 * (9.99 - 1.5) / 15.05 = 1.0211: (9.99 - 1.0211 - 1.5) / 3 = 2.49, 7.47,
    //   (3.33 - 2.49) * 3 = 2.52;
    // 1.81 * (7.07 - 1.5) / 15.05 = 0.6699: (7.07 - 0.6699 - 1.5) / 7 = 0.70, 4.90,
    //   (1.01 - 0.70) * 7 = 2.17;
    // 1.81 * 0.99 / 15.05 = 0.1191: 0.87, 0.12 off. 7.47 + 4.90 + 0.87 + 3 = 16.24.
    QTest::newRow("rate 88 on thirds after a reduction")
        << QList<Line>{{3.33, 3, 1.5}, {1.01, 7, 1.5}, {0.99, 1, 0}} << 0 << 88.0 << 3.0 << ""
        << 88.0 << 16.24 << 13.24 << QList<double>{7.47, 4.90, 0.87}
        << QList<double>{2.52, 2.17, 0.12};
    // A rate typed to the thousandth of a percent is charged at the hundredth, and the
    // record says the rate charged: 88.888 is 88.89, 11.11 off 100, 88.89 due.
    QTest::newRow("rate 88.888 on 100")
        << QList<Line>{{100, 1, 0}} << 0 << 88.888 << 0.0 << "" << 88.89 << 88.89 << 88.89
        << QList<double>{88.89} << QList<double>{11.11};
    // A third of a cent off each line rounds away: 3 against 2.99 due; the first of the
    // equal lines gives the cent back.
    QTest::newRow("amount 0.01 on three lines")
        << QList<Line>{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}} << 1 << 0.01 << 0.0 << "0.01" << -1.0
        << 2.99 << 2.99 << QList<double>{0.99, 1, 1} << QList<double>{0.01, 0, 0};
}

void TestSaleBill::discountSpreadOverTheLines()
{
    QFETCH(QList<Line>, lineList);
    QFETCH(int, mode);
    QFETCH(double, input);
    QFETCH(double, reduction);
    QFETCH(QString, favAmt);
    QFETCH(double, rate);
    QFETCH(double, discountAmt);
    QFETCH(double, collected);
    QFETCH(QList<double>, afterAmts);
    QFETCH(QList<double>, lineDiscounts);

    LinesOnScreen b(lineList);
    b.discount(mode, input);
    b.screen.fullReduAmt = Money::fromYuan(reduction);
    // The amount due the screen shows is what the lines come to.
    b.screen.receivable = UnitPrice::fromYuan(collected);
    const SaleBill::Record bill = b.build();

    QCOMPARE(bill.saleAmt, b.screen.total);
    QCOMPARE(bill.favAmt.has_value(), !favAmt.isEmpty());
    if (!favAmt.isEmpty())
        QCOMPARE(bill.favAmt->text(), favAmt);
    QCOMPARE(bill.discountRate.has_value(), rate >= 0);
    if (rate >= 0)
        QCOMPARE(bill.discountRate->percent(), rate);
    QVERIFY2(sameCents(bill.discountAmt.yuan(), discountAmt), qPrintable(bill.discountAmt.text()));

    // The lines always add up, to the cent, to what is collected.
    const double after = sumOf(bill, &SaleBill::Line::afterAmt);
    QVERIFY2(sameCents(after, collected), qPrintable(QString::number(after, 'f', 4)));
    QVERIFY(sameCents(after + reduction, bill.discountAmt.yuan()));
    const QList<SaleBill::Line> &list = bill.lines;
    QCOMPARE(list.size(), afterAmts.size());
    for (int i = 0; i < list.size(); ++i) {
        const double amt = list.at(i).afterAmt.yuan();
        const double off = list.at(i).discountAmt.yuan();
        QVERIFY2(sameCents(amt, afterAmts.at(i)),
                 qPrintable(QStringLiteral("line %1 AfterAmt %2").arg(i).arg(amt)));
        QVERIFY2(sameCents(off, lineDiscounts.at(i)),
                 qPrintable(QStringLiteral("line %1 DiscountAmt %2").arg(i).arg(off)));
    }
}

void TestSaleBill::remainderLandsOnTheLargestLine_data()
{
    QTest::addColumn<QList<Line>>("lineList");
    QTest::addColumn<int>("largest");
    QTest::addColumn<QList<double>>("afterAmts");
    QTest::addColumn<QList<double>>("afterPrices");
    QTest::addColumn<QList<double>>("lineDiscounts");

    // 1 off 6: each line's share is 0.50, (3 - 0.5) / 3 = 0.83 a piece, 2.49; 4.98 against
    // 5 due leaves 0.02 for the first of two equal lines: 2.51, 2.51 / 3 = 0.84 a piece,
    // (1 - 0.84) * 3 = 0.48 off; the other (1 - 0.83) * 3 = 0.51 off.
    QTest::newRow("equal lines: the first")
        << QList<Line>{{1, 3, 0}, {1, 3, 0}} << 0 << QList<double>{2.51, 2.49}
        << QList<double>{0.84, 0.83} << QList<double>{0.48, 0.51};
    // 1 off 9: 1/3 off the 3 line, (3 - 0.3333) / 3 = 0.89, 2.67, 0.33 off; 2/3 off the 6
    // line, (6 - 0.6667) / 3 = 1.78, 5.34; 8.01 against 8, so the larger line gives back a
    // cent: 5.33, 5.33 / 3 = 1.78 a piece, (2 - 1.78) * 3 = 0.66 off.
    QTest::newRow("the larger one")
        << QList<Line>{{1, 3, 0}, {2, 3, 0}} << 1 << QList<double>{2.67, 5.33}
        << QList<double>{0.89, 1.78} << QList<double>{0.33, 0.66};
    // 1 off 3: 2 / 3 = 0.67 a piece, 2.01 against 2: 2.00, 0.67, (1 - 0.67) * 3 = 0.99 off.
    QTest::newRow("a single line") << QList<Line>{{1, 3, 0}} << 0 << QList<double>{2.0}
                                   << QList<double>{0.67} << QList<double>{0.99};
}

void TestSaleBill::remainderLandsOnTheLargestLine()
{
    QFETCH(QList<Line>, lineList);
    QFETCH(int, largest);
    QFETCH(QList<double>, afterAmts);
    QFETCH(QList<double>, afterPrices);
    QFETCH(QList<double>, lineDiscounts);

    LinesOnScreen b(lineList);
    b.discount(1, 1);
    double owed = 0;
    for (double a : afterAmts)
        owed += a;
    b.screen.receivable = UnitPrice::fromYuan(owed);
    SaleBill::Balance balance;
    const SaleBill::Record bill = b.build(&balance);
    QCOMPARE(balance.line, largest);
    const QList<SaleBill::Line> &list = bill.lines;
    QCOMPARE(list.size(), afterAmts.size());
    for (int i = 0; i < list.size(); ++i) {
        const SaleBill::Line &line = list.at(i);
        QVERIFY(sameCents(line.afterAmt.yuan(), afterAmts.at(i)));
        QVERIFY(sameCents(line.afterPrice.yuan(), afterPrices.at(i)));
        QVERIFY(sameCents(line.discountAmt.yuan(), lineDiscounts.at(i)));
    }
    // 1 off the bill, to the cent: 5, 8 and 2 due.
    double due = 0;
    for (double a : afterAmts)
        due += a;
    QVERIFY(sameCents(sumOf(bill, &SaleBill::Line::afterAmt), due));
}

void TestSaleBill::lineFieldsFromTheCells()
{
    LinesOnScreen b({{5, 2, 0}, {3, 1, 0}, {4, 1, 0}});
    b.set(0, Col::UnitRatio, QStringLiteral("12"));
    b.set(0, Col::UnitName, QStringLiteral("箱"));
    b.set(1, Col::UnitRatio, QStringLiteral("0"));
    b.set(1, Col::UnitName, QStringLiteral("个"));
    b.set(2, Col::UnitName, QStringLiteral("瓶")); // ratio left empty
    b.set(1, Col::BarCode, QStringLiteral("  "));
    b.set(1, Col::CanPoint, QStringLiteral("0"));
    b.set(2, Col::FavType, QStringLiteral("4"));
    b.set(2, Col::Remark, QStringLiteral("【赠品】"));
    b.screen.clientId = QStringLiteral("C0001");
    b.screen.clientName = QStringLiteral("张伟");
    b.screen.points = 1.3;
    const SaleBill::Record bill = b.build();

    QCOMPARE(bill.clientId, QStringLiteral("C0001"));
    QCOMPARE(bill.clientName, QStringLiteral("张伟"));
    QCOMPARE(bill.totalPoints, 1.3);
    QCOMPARE(bill.userId, QStringLiteral("U1"));
    const QList<SaleBill::Line> &list = bill.lines;
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).unitName1, QStringLiteral("箱"));
    QCOMPARE(list.at(1).unitName1, QString());
    QCOMPARE(list.at(2).unitName1, QString());
    QCOMPARE(list.at(0).barCode, QStringLiteral("690000000"));
    QCOMPARE(list.at(1).barCode, QStringLiteral("无码收银"));
    QCOMPARE(list.at(0).pointRule, 10.0);
    QCOMPARE(list.at(1).pointRule, 0.0);
    QCOMPARE(list.at(2).favType, QStringLiteral("4"));
    QCOMPARE(list.at(2).saleRemark, QStringLiteral("【赠品】"));
    QCOMPARE(list.at(0).saleCount, Quantity::units(2));
    QCOMPARE(list.at(0).saleAmt, Money::fromFen(1000));
    QCOMPARE(list.at(0).productId, QStringLiteral("P0"));
    QCOMPARE(list.at(0).unitId, QStringLiteral("U0"));
}

void TestSaleBill::activitiesInForceListedOnce()
{
    LinesOnScreen b({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
    const QStringList ids{QStringLiteral("123"), QStringLiteral("123"), QStringLiteral("12"),
                          QStringLiteral("77"), QStringLiteral("123")};
    for (int row = 0; row < ids.size(); ++row) {
        b.set(row, Col::RelateActivityId, ids.at(row));
        b.set(row, Col::ActivityIsEffect, row == 3 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    // "12" is an activity of its own, not a part of "123"; "77" is not in force.
    QCOMPARE(b.build().effectActivityIds, QStringLiteral("123,12,"));
}

void TestSaleBill::totalDiscountAgainstListPrices()
{
    LinesOnScreen b({{10, 2, 0}, {5, 1, 0}});
    b.set(0, Col::Amount, QStringLiteral("18.00")); // a line at 90 percent
    b.screen.total = Money::fromFen(2300);
    b.screen.receivable = UnitPrice::of(Money::fromFen(2000));
    QCOMPARE(b.build().disAmt, Money::fromFen(500));
}

void TestSaleBill::noDivisionByZero()
{
    LinesOnScreen b({{0, 2, 0}, {0, 0, 0}});
    b.discount(1, 0);
    const SaleBill::Record bill = b.build();
    QCOMPARE(bill.lines.size(), 2);
    for (const SaleBill::Line &l : bill.lines) {
        QCOMPARE(l.afterPrice, Money());
        QCOMPARE(l.afterAmt, Money());
        QCOMPARE(l.discountAmt, Money());
    }
}

// The amount due less the exact rounding, to the fen, against the lines' sum: 10.5 and
// 9.02 come to 19.52.
void TestSaleBill::settlementAgainstTheLines_data()
{
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<bool>("matches");
    QTest::newRow("as due") << "19.52"
                            << "0" << true;
    // 19.515 at three price digits, taken as 19.52: 19.52 - 0.005 = 19.515, 19.52.
    QTest::newRow("three price digits rounded up") << "19.52"
                                                   << "0.005" << true;
    // Dropped to the jiao: 19.50 taken, -0.02 of rounding.
    QTest::newRow("dropped to the jiao") << "19.50"
                                         << "-0.02" << true;
    QTest::newRow("a fen short") << "19.51"
                                 << "0" << false;
    QTest::newRow("rounding not told") << "19.50"
                                       << "0" << false;
}

void TestSaleBill::settlementAgainstTheLines()
{
    QFETCH(QString, due);
    QFETCH(QString, fraction);
    QFETCH(bool, matches);
    SaleBill::Record bill;
    bill.lines.append(SaleBill::Line());
    bill.lines.append(SaleBill::Line());
    bill.lines[0].afterAmt = Money::fromFen(1050);
    bill.lines[1].afterAmt = Money::fromFen(902);
    CheckoutRules::Settlement s;
    s.due = Money::fromText(due);
    s.fraction = UnitPrice::fromText(fraction);
    QCOMPARE(SaleBill::settlementMatches(bill, s), matches);
}

// One sale is the same goods for the same member, however it is paid; anything else
// about the goods makes another.
void TestSaleBill::oneSaleOneKey()
{
    LinesOnScreen b({{12.5, 2, 0}, {10.5, 1, 0}});
    b.screen.clientId = QStringLiteral("C1");
    b.screen.receivable = UnitPrice::fromYuan(35.5);
    const SaleBill::Record sale = b.build();
    const QString key = SaleBill::sameSaleKey(sale);

    SaleBill::Record paid = sale;
    CheckoutRules::Settlement cash;
    cash.due = Money::fromFen(3550);
    cash.cash = Money::fromFen(3550);
    cash.tenders = {CheckoutRules::Cash};
    SaleBill::settle(&paid, cash);
    paid.tillBillId = QStringLiteral("T1");
    QCOMPARE(SaleBill::sameSaleKey(paid), key);

    QList<SaleBill::Record> others;
    others << sale;
    others.last().clientId = QString(); // a guest
    others << sale;
    others.last().lines[0].productId = QStringLiteral("P9");
    others << sale;
    others.last().lines[1].unitId = QStringLiteral("U9");
    others << sale;
    others.last().lines[0].saleCount = Quantity::units(3);
    others << sale;
    others.last().lines[1].afterAmt = Money::fromFen(1049);
    others << sale;
    others.last().lines.removeLast();
    // Ids that run into each other: "P0" "U0" against "P0U" "0".
    others << sale;
    others.last().lines[0].productId = QStringLiteral("P0U");
    others.last().lines[0].unitId = QStringLiteral("0");
    for (int i = 0; i < others.size(); ++i)
        QVERIFY2(SaleBill::sameSaleKey(others.at(i)) != key, qPrintable(QString::number(i)));
}

QTEST_MAIN(TestSaleBill)
#include "tst_salebill.moc"
