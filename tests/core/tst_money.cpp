/*
 * Holds the arithmetic of Money, Quantity, Rate and UnitPrice to whole-number results: fen for
 * money, thousandths for a quantity, hundredths of a percent for a rate. Inputs go in as doubles,
 * texts or such whole numbers, and the results are mostly compared as integers, so that a binary
 * fraction cannot blur a half. UnitPrice carries amounts finer than a fen through rates, counts
 * and sums and is rounded at the end, which several cases set against rounding at each step. The
 * tests share no state and need no order.
 */
#include "money.h"

#include <QtTest>

// Money, quantities and rates: the one rounding rule and the shop's fraction modes, with
// figures worked out by hand.
class TstMoney : public QObject
{
    Q_OBJECT

private slots:
    // Qt does not run a slot ending in _data as a test; it calls it to fill the table of the slot
    // with the same name less that ending. The two must be renamed together, or the QFETCH calls
    // find no data.
    void roundsAsTheCashierReads_data();
    void roundsAsTheCashierReads();
    void readsText_data();
    void readsText();
    void formats_data();
    void formats();
    void priceTimesCount_data();
    void priceTimesCount();
    void exactProduct_data();
    void exactProduct();
    void atRate_data();
    void atRate();
    void fractionModes_data();
    void fractionModes();
    void fractionModesBelowTheFen_data();
    void fractionModesBelowTheFen();
    void quantitiesAndRates();
    void decimalText_data();
    void decimalText();
    void unitPriceTimesCount_data();
    void unitPriceTimesCount();
    void unitPriceText_data();
    void unitPriceText();
    void unitPriceSums();
    void unitPriceReadsItsDigits_data();
    void unitPriceReadsItsDigits();
    void countForAnAmount_data();
    void countForAnAmount();
    void foldedRatesAndWholeFen();
};

void TstMoney::roundsAsTheCashierReads_data()
{
    QTest::addColumn<double>("yuan");
    QTest::addColumn<qint64>("fen");
    // The double nearest 1.005 lies a little below it, and times 100 it comes to 100.49999...,
    // which plain rounding turns into 100. The expected 101 holds only if the amount is rounded by
    // its decimal digits.
    QTest::newRow("1.005 is read as written") << 1.005 << qint64(101);
    QTest::newRow("2.675 likewise") << 2.675 << qint64(268);
    QTest::newRow("1.004 down") << 1.004 << qint64(100);
    // Rounding halves upward would give -100 here; away from zero gives -101, so a refund mirrors
    // the sale of the same amount.
    QTest::newRow("negative half away from zero") << -1.005 << qint64(-101);
    QTest::newRow("below half a fen is no money") << -0.004 << qint64(0);
    QTest::newRow("a million keeps every digit") << 1234567.891 << qint64(123456789);
    QTest::newRow("binary noise of 0.1 + 0.2") << 0.1 + 0.2 << qint64(30);
    // Converting a NaN to an integer is undefined in C++, so such an input has to be caught before
    // the conversion; it counts as no money.
    QTest::newRow("not finite") << std::nan("") << qint64(0);
}

void TstMoney::roundsAsTheCashierReads()
{
    QFETCH(double, yuan);
    QFETCH(qint64, fen);
    QCOMPARE(Money::fromYuan(yuan).fen(), fen);
}

void TstMoney::readsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "12.5" << qint64(1250) << true;
    QTest::newRow("blanks") << " 3 " << qint64(300) << true;
    // A third decimal is accepted and rounded, 9.315 to 932 fen, rather than refused as a
    // malformed amount.
    QTest::newRow("three decimals") << "9.315" << qint64(932) << true;
    QTest::newRow("negative") << "-18.43" << qint64(-1843) << true;
    QTest::newRow("empty") << "" << qint64(0) << false;
    QTest::newRow("letters") << "12元" << qint64(0) << false;
    QTest::newRow("infinite") << "inf" << qint64(0) << false;
}

void TstMoney::readsText()
{
    QFETCH(QString, text);
    QFETCH(qint64, fen);
    QFETCH(bool, ok);
    // The flag starts as the opposite of what the row expects. If fromText left it untouched, the
    // comparison below would fail, for a good text as well as for a bad one.
    bool good = !ok;
    QCOMPARE(Money::fromText(text, &good).fen(), fen);
    QCOMPARE(good, ok);
}

void TstMoney::formats_data()
{
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<double>("yuan");
    QTest::newRow("zero") << qint64(0) << "0.00" << "0" << 0.0;
    QTest::newRow("one fen") << qint64(1) << "0.01" << "0.01" << 0.01;
    QTest::newRow("half yuan") << qint64(1250) << "12.50" << "12.5" << 12.5;
    // Whole-number division of -5 fen by 100 gives 0 yuan, which has no sign. The minus must
    // therefore come from the amount itself, not from its yuan part.
    QTest::newRow("below zero") << qint64(-5) << "-0.05" << "-0.05" << -0.05;
    QTest::newRow("whole below zero") << qint64(-1200) << "-12.00" << "-12" << -12.0;
    QTest::newRow("millions") << qint64(234567850) << "2345678.50" << "2345678.5" << 2345678.5;
}

void TstMoney::formats()
{
    QFETCH(qint64, fen);
    QFETCH(QString, text);
    QFETCH(QString, shortText);
    QFETCH(double, yuan);
    const Money m = Money::fromFen(fen);
    QCOMPARE(m.text(), text);
    QCOMPARE(m.shortText(), shortText);
    QCOMPARE(m.yuan(), yuan);
    // A comparison takes -0.0 and 0.0 as equal, so only the sign bit shows that a zero amount
    // carries no minus that could reach a printed text.
    QVERIFY(!std::signbit(Money().yuan()));
}

void TstMoney::priceTimesCount_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("count");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("6.98 x 3") << 6.98 << 3.0 << qint64(2094);
    QTest::newRow("weighed 19.98 x 0.466") << 19.98 << 0.466 << qint64(931); // 9.31068
    QTest::newRow("half a fen up") << 0.335 << 3.0 << qint64(101);       // 1.005
    QTest::newRow("a gift") << 0.0 << 2.0 << qint64(0);
    QTest::newRow("a returned count") << 4.5 << -2.0 << qint64(-900);
}

void TstMoney::priceTimesCount()
{
    QFETCH(double, price);
    QFETCH(double, count);
    QFETCH(qint64, fen);
    QCOMPARE(Money::times(price, count).fen(), fen);
    // The overload for a Quantity must agree with the one for a plain double. Counts in this table
    // therefore need at most three decimals: 0.4665 would become 467 thousandths, a different
    // count from the one given.
    QCOMPARE(Money::times(price, Quantity::fromDouble(count)).fen(), fen);
}

void TstMoney::exactProduct_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("0.35 at 90 %: 0.315") << 0.35 << 0.9 << 1.0 << qint64(32);
    // Shows that the three factors are rounded once, at the end: 0.35 x 0.9 x 3 is 0.945, so 95
    // fen. Rounding the discounted price first would give 0.32 x 3, 96 fen.
    QTest::newRow("three of them: 0.945") << 0.35 << 0.9 << 3.0 << qint64(95);
    QTest::newRow("9.99 at 33 % x 2.5: 8.24175") << 9.99 << 0.33 << 2.5 << qint64(824);
    QTest::newRow("6.98 at 88 % x 3: 18.4272") << 6.98 << 0.88 << 3.0 << qint64(1843);
    QTest::newRow("11.00 at 90.91 %: 10.0001") << 11.0 << 0.9091 << 1.0 << qint64(1000);
    QTest::newRow("1.005 as written") << 1.005 << 1.0 << 1.0 << qint64(101);
    QTest::newRow("2.675 as written") << 2.675 << 1.0 << 1.0 << qint64(268);
    QTest::newRow("a returned half: -0.315") << 0.35 << 0.9 << -1.0 << qint64(-32);
    QTest::newRow("below half a fen") << 0.004 << 1.0 << 1.0 << qint64(0);
    QTest::newRow("half a fen") << 0.005 << 1.0 << 1.0 << qint64(1);
    QTest::newRow("a thousandth of a kilo at 0.04") << 0.04 << 0.001 << 1.0 << qint64(0);
    // The result is 12,345,678,900.00 yuan, whose count of fen is far beyond 32 bits.
    QTest::newRow("a big amount") << 12345678.9 << 1000.0 << 1.0 << qint64(1234567890000);
    QTest::newRow("a gift") << 0.0 << 0.9 << 3.0 << qint64(0);
    QTest::newRow("not a number") << qQNaN() << 1.0 << 1.0 << qint64(0);
    // A scale label of 5.00 for 0.716 kg: the unit price to the last digit a double holds,
    // times the count again, is the label's amount.
    QTest::newRow("a label's unit price") << 5.0 / 0.716 << 0.716 << 1.0 << qint64(500);
}

void TstMoney::exactProduct()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(qint64, fen);
    QCOMPARE(Money::product(a, b, c).fen(), fen);
    // The same factors in another order must give the same fen. Plain double products can differ
    // in the last digit with the order, which is enough to tip an amount lying on a half.
    QCOMPARE(Money::product(c, a, b).fen(), fen);
}

void TstMoney::atRate_data()
{
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<double>("percent");
    QTest::addColumn<qint64>("result");
    QTest::newRow("90 % of 33.70") << qint64(3370) << 90.0 << qint64(3033);
    QTest::newRow("88 % of 6.98 is 6.1424") << qint64(698) << 88.0 << qint64(614);
    // In fen this is 990 x 0.95 = 940.5, an exact half, so it goes to 941. The row for -990 below
    // mirrors it to -941.
    QTest::newRow("95 % of 9.90 is 9.405") << qint64(990) << 95.0 << qint64(941);
    QTest::newRow("90.91 % of 11.00 is 10.0001") << qint64(1100) << 90.91 << qint64(1000);
    QTest::newRow("half away from zero below zero") << qint64(-990) << 95.0 << qint64(-941);
    QTest::newRow("full") << qint64(1234) << 100.0 << qint64(1234);
    QTest::newRow("gift") << qint64(1234) << 0.0 << qint64(0);
}

void TstMoney::atRate()
{
    QFETCH(qint64, fen);
    QFETCH(double, percent);
    QFETCH(qint64, result);
    QCOMPARE(Money::fromFen(fen).atRate(Rate::fromPercent(percent)).fen(), result);
}

// Modes 2 and 4 end on whole yuan, modes 3 and 5 on whole jiao. Modes 2 and 3 cut, modes 4 and 5
// round. Mode 1 and the numbers outside 1 to 5 tried here leave the fen as they are.
void TstMoney::fractionModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("1 keeps") << 1 << qint64(1299) << qint64(1299);
    QTest::newRow("2 drops jiao and fen") << 2 << qint64(1299) << qint64(1200);
    QTest::newRow("2 toward zero below zero") << 2 << qint64(-1299) << qint64(-1200);
    QTest::newRow("3 drops the fen") << 3 << qint64(1299) << qint64(1290);
    QTest::newRow("4 half up") << 4 << qint64(1250) << qint64(1300);
    QTest::newRow("4 below half") << 4 << qint64(1249) << qint64(1200);
    // Mode 4 sends a half upward, so -12.50 becomes -12.00, while mode 5 sends a half away from
    // zero, -12.95 to -13.00. The two cannot share one rounding step for amounts below zero.
    QTest::newRow("4 -12.50 goes up to -12") << 4 << qint64(-1250) << qint64(-1200);
    QTest::newRow("4 -12.51 goes to -13") << 4 << qint64(-1251) << qint64(-1300);
    QTest::newRow("5 half away") << 5 << qint64(1295) << qint64(1300);
    QTest::newRow("5 below half") << 5 << qint64(1294) << qint64(1290);
    QTest::newRow("5 below zero") << 5 << qint64(-1295) << qint64(-1300);
    QTest::newRow("unknown mode keeps") << 7 << qint64(1299) << qint64(1299);
    QTest::newRow("no mode keeps") << 0 << qint64(1299) << qint64(1299);
}

// The same rules on an amount finer than a fen are taken once, on the amount as it is.
void TstMoney::fractionModesBelowTheFen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("due");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("1 to the nearest fen") << 1 << "11.115" << qint64(1112);
    QTest::newRow("1 below half a fen") << 1 << "11.1149" << qint64(1111);
    // Rounded to the fen first, 17.999 would be 18.00 and mode 2 would keep 18 yuan. Cut as it
    // stands it is 17.
    QTest::newRow("2 17.999 is 17") << 2 << "17.999" << qint64(1700);
    QTest::newRow("2 -17.999 is -17") << 2 << "-17.999" << qint64(-1700);
    QTest::newRow("3 12.599 is 12.5") << 3 << "12.599" << qint64(1250);
    QTest::newRow("4 12.499 is 12") << 4 << "12.499" << qint64(1200);
    QTest::newRow("4 12.5 is 13") << 4 << "12.5" << qint64(1300);
    QTest::newRow("4 -12.5 is -12") << 4 << "-12.5" << qint64(-1200);
    // The step below the half decides: -12.501 lies past it and goes to -13. Rounded to the fen
    // first it would be -12.50, which mode 4 takes up to -12.
    QTest::newRow("4 -12.501 is -13") << 4 << "-12.501" << qint64(-1300);
    // Two roundings would go 9.445 to 9.45 and then to 9.5. Taken once, 9.445 is nearer to 9.4
    // than to 9.5.
    QTest::newRow("5 9.445 is 9.4") << 5 << "9.445" << qint64(940);
    QTest::newRow("5 9.4499 is 9.4") << 5 << "9.4499" << qint64(940);
    QTest::newRow("5 -9.45 is -9.5") << 5 << "-9.45" << qint64(-950);
    QTest::newRow("unknown to the fen") << 9 << "2.345" << qint64(235);
}

void TstMoney::fractionModesBelowTheFen()
{
    QFETCH(int, mode);
    QFETCH(QString, due);
    QFETCH(qint64, rounded);
    // The amount is read from text into a UnitPrice, which keeps the digits below the fen.
    // Money::fromText would have rounded them away before the mode was applied.
    QCOMPARE(UnitPrice::fromText(due).roundedBy(mode).fen(), rounded);
}

void TstMoney::fractionModes()
{
    QFETCH(int, mode);
    QFETCH(qint64, fen);
    QFETCH(qint64, rounded);
    QCOMPARE(Money::fromFen(fen).roundedBy(mode).fen(), rounded);
}

void TstMoney::quantitiesAndRates()
{
    // A quantity keeps thousandths, so 0.4665 is 466.5 of them and the half goes up to 467.
    QCOMPARE(Quantity::fromDouble(0.4665).milli(), qint64(467));
    QCOMPARE(Quantity::fromText(QStringLiteral("2")).milli(), qint64(2000));
    QCOMPARE(Quantity::fromMilli(1500).text(3), QStringLiteral("1.500"));
    // Showing a count with fewer digits rounds it rather than cutting it: 1.500 at no decimals
    // reads 2. The quantity itself keeps its 1500 thousandths.
    QCOMPARE(Quantity::fromMilli(1500).text(0), QStringLiteral("2"));
    // A count as the table shows it, kept as a count: half away from zero.
    QCOMPARE(Quantity::fromMilli(716).roundedTo(2), Quantity::fromMilli(720));
    QCOMPARE(Quantity::fromMilli(1500).roundedTo(0), Quantity::units(2));
    QCOMPARE(Quantity::fromMilli(-1500).roundedTo(0), Quantity::units(-2));
    // One rounding again: 1.449 at one decimal is 1.4, where going through 1.45 would end at 1.5.
    QCOMPARE(Quantity::fromMilli(1449).roundedTo(1), Quantity::fromMilli(1400));
    QCOMPARE(Quantity::fromMilli(1234).roundedTo(3), Quantity::fromMilli(1234));
    // A rate keeps hundredths of a percent, so 90.905 is 9090.5 of them and goes up to 9091.
    QCOMPARE(Rate::fromText(QStringLiteral("90.905")).basisPoints(), qint64(9091));
    QCOMPARE(Rate::fromBasisPoints(8800).text(), QStringLiteral("88.00"));
    QVERIFY(Rate::full().isFull());
    QVERIFY(Quantity::units(2) + Quantity::fromMilli(500) == Quantity::fromMilli(2500));
}

void TstMoney::decimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("trailing zero") << "2.50" << "2.5";
    QTest::newRow("whole") << "3.00" << "3";
    // Zeros are dropped only behind a decimal point. Without that condition 300 would shrink to 3.
    QTest::newRow("no point") << "300" << "300";
    // Once the zeros and the point are gone only -0 is left, and the sign has to go as well.
    QTest::newRow("negative zero") << "-0.0" << "0";
}

void TstMoney::decimalText()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(Decimal::trimZeros(text), trimmed);
}

void TstMoney::unitPriceTimesCount_data()
{
    // The price as written, shared over a label's count when one is given (thousandths;
    // 0 for none), at a rate in percent, times a count in thousandths.
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("labelMilli");
    QTest::addColumn<double>("percent");
    QTest::addColumn<qint64>("countMilli");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("12.345 x 0.456 kg: 5.62932")
        << "12.345" << qint64(0) << 100.0 << qint64(456) << qint64(563);
    QTest::newRow("12.345 x 2: 24.69")
        << "12.345" << qint64(0) << 100.0 << qint64(2000) << qint64(2469);
    QTest::newRow("12.345 x 1: 12.345 up")
        << "12.345" << qint64(0) << 100.0 << qint64(1000) << qint64(1235);
    QTest::newRow("0.35 at 90 %: 0.315")
        << "0.35" << qint64(0) << 90.0 << qint64(1000) << qint64(32);
    QTest::newRow("returned: -0.315")
        << "0.35" << qint64(0) << 90.0 << qint64(-1000) << qint64(-32);
    QTest::newRow("9.99 at 33 % x 2.5: 8.24175")
        << "9.99" << qint64(0) << 33.0 << qint64(2500) << qint64(824);
    // 93.5 % folded into 87.5 % is 81.8125 %: 12.345 x 0.818125 = 10.099753125.
    QTest::newRow("at a folded rate")
        << "12.345" << qint64(0) << 81.8125 << qint64(1000) << qint64(1010);
    // The folded percentage is applied to the price unrounded, 10 x 0.818125 = 8.18125, and only
    // the amount is taken to the fen, 818.
    QTest::newRow("10.00 at the folded rate: 8.18125")
        << "10" << qint64(0) << 81.8125 << qint64(1000) << qint64(818);
    // A label of 5.63 for 0.456 kg charges 5.63 again, whatever its unit price's digits.
    QTest::newRow("label 5.63 / 0.456 kg again")
        << "5.63" << qint64(456) << 100.0 << qint64(456) << qint64(563);
    // 5.63 / 0.456 = 12.3464912...
    QTest::newRow("label 5.63 / 0.456 kg, one kg")
        << "5.63" << qint64(456) << 100.0 << qint64(1000) << qint64(1235);
    // 5.63 at 90 % is 5.067.
    QTest::newRow("label 5.63 / 0.456 kg at 90 %")
        << "5.63" << qint64(456) << 90.0 << qint64(456) << qint64(507);
    QTest::newRow("label 10.00 / 3 kg again")
        << "10" << qint64(3000) << 100.0 << qint64(3000) << qint64(1000);
    QTest::newRow("label 10.00 / 3 kg, one kg: 3.333")
        << "10" << qint64(3000) << 100.0 << qint64(1000) << qint64(333);
    // 0.35 for 0.3 kg at 90 %, the label's count: 0.315 exactly, so 0.32.
    QTest::newRow("label 0.35 / 0.3 kg at 90 %")
        << "0.35" << qint64(300) << 90.0 << qint64(300) << qint64(32);
    QTest::newRow("a gift") << "12.345" << qint64(0) << 0.0 << qint64(1000) << qint64(0);
    // A text that cannot be read gives a price of zero, so what is charged for it is zero too, at
    // any rate and count in use here.
    QTest::newRow("not a number") << "abc" << qint64(0) << 100.0 << qint64(1000) << qint64(0);
}

void TstMoney::unitPriceTimesCount()
{
    QFETCH(QString, price);
    QFETCH(qint64, labelMilli);
    QFETCH(double, percent);
    QFETCH(qint64, countMilli);
    QFETCH(qint64, fen);
    UnitPrice p = UnitPrice::fromText(price);
    // A label states an amount and a count, and the unit price is the one over the other.
    // UnitPrice::per takes the amount as Money, so the label's price must be in whole fen, as
    // 5.63, 10 and 0.35 are. Zero stands for no label and must not reach the division.
    if (labelMilli != 0)
        p = UnitPrice::per(p.rounded(), Quantity::fromMilli(labelMilli));
    const Quantity count = Quantity::fromMilli(countMilli);
    QCOMPARE(p.atPercent(percent).times(count).fen(), fen);
    // A rate a Rate holds gives the same at atRate.
    const Rate rate = Rate::fromPercent(percent);
    // A Rate holds only hundredths of a percent: 81.8125 does not fit and comes back changed, so
    // such a row is checked through atPercent alone. Rates such as 90 or 33 come back equal and
    // must give the same fen both ways.
    if (rate.percent() == percent)
        QCOMPARE(p.atRate(rate).times(count).fen(), fen);
}

void TstMoney::unitPriceText_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("rounded");
    // The digits shown and the money charged are separate matters: with three digits the text
    // stays 12.345, while rounded() goes to the fen whatever the digits, here 1235.
    QTest::newRow("three digits") << "12.345" << 3 << "12.345" << qint64(1235);
    QTest::newRow("two digits, half up") << "12.345" << 2 << "12.35" << qint64(1235);
    QTest::newRow("below zero, half away") << "-12.345" << 2 << "-12.35" << qint64(-1235);
    QTest::newRow("1.005 as written") << "1.005" << 2 << "1.01" << qint64(101);
    // At three digits nothing of -0.0004 is left, and the text must then drop the minus as well,
    // not read -0.000.
    QTest::newRow("a tiny minus is zero") << "-0.0004" << 3 << "0.000" << qint64(0);
    QTest::newRow("whole") << "7" << 0 << "7" << qint64(700);
    QTest::newRow("a million") << "1000000" << 2 << "1000000.00" << qint64(100000000);
}

void TstMoney::unitPriceText()
{
    QFETCH(QString, price);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QFETCH(qint64, rounded);
    const UnitPrice p = UnitPrice::fromText(price);
    QCOMPARE(p.text(digits), text);
    QCOMPARE(p.rounded().fen(), rounded);
    // Kept at those digits it is exactly the amount shown.
    QCOMPARE(p.roundedTo(digits), UnitPrice::fromText(text));
}

void TstMoney::unitPriceSums()
{
    // 10.00 for 3 kg is 3.3333...: 3.33 of it is 99.90 %, and it shows as 3.333.
    const UnitPrice third = UnitPrice::per(Money::fromFen(1000), Quantity::units(3));
    // The text is cut to three digits for display only. The price behind it stays 10/3, on which
    // the sums further down depend: three times 3.333 would be 9.999.
    QCOMPARE(third.text(3), QStringLiteral("3.333"));
    QCOMPARE(third.rateOf(Money::fromFen(333)).basisPoints(), qint64(9990));
    // 3.30 of 9.99 is 33.033 %.
    QCOMPARE(UnitPrice::fromText(QStringLiteral("9.99")).rateOf(Money::fromFen(330)).basisPoints(),
             qint64(3303));
    // A price of zero has no share to work out, as that would divide by zero. The answer is the
    // full rate, whatever the amount.
    QCOMPARE(UnitPrice().rateOf(Money::fromFen(330)), Rate::full());
    // Three thirds make the label's 10.00 exactly, not 9.9999...
    QCOMPARE(third + third + third, UnitPrice::of(Money::fromFen(1000)));
    QCOMPARE((third + third + third).text(8), QStringLiteral("10.00000000"));
    // With the next line this pins the unrounded value strictly between 3.3333 and 3.3334, so the
    // order looks at the digits past those displayed.
    QVERIFY(third < UnitPrice::fromText(QStringLiteral("3.3334")));
    QVERIFY(UnitPrice::fromText(QStringLiteral("3.3333")) < third);
    QCOMPARE(UnitPrice::of(Money::fromFen(1000)) - third, third + third);
    // 0.315 and 0.315 unrounded make 0.63; rounded each they would make 0.64.
    const UnitPrice half =
        UnitPrice::fromText(QStringLiteral("0.35")).atRate(Rate::fromBasisPoints(9000));
    QCOMPARE((half + half).rounded().fen(), qint64(63));
    // scaledBy returns another UnitPrice and rounds nothing, unlike times, which ends in Money.
    // Twice 0.315 is therefore 0.63 exactly, the same as the sum.
    QCOMPARE(half.scaledBy(Quantity::units(2)), half + half);
    // Many labels' unit prices summed outgrow an exact fraction: each 1.00 over its own
    // count, then each one's rest to a yuan, make 400.00 within far less than a fen.
    UnitPrice sum;
    // The counts run over the odd thousandths from 97 to 895, so the fractions have many different
    // denominators and no small common one.
    for (int i = 0; i < 400; ++i)
        sum += UnitPrice::per(Money::fromFen(100), Quantity::fromMilli(97 + 2 * i));
    // Uses the same counts as the loop above, so each pair adds up to 1.00: for 0.097 the price is
    // 10.309... and the rest -9.309.... Changing one loop without the other breaks the total of
    // 400.
    for (int i = 0; i < 400; ++i)
        sum += UnitPrice::of(Money::fromFen(100)) -
               UnitPrice::per(Money::fromFen(100), Quantity::fromMilli(97 + 2 * i));
    QCOMPARE(sum.rounded(), Money::fromFen(40000));
    // Six decimals are far stricter than the fen: the sum may stray from 400 by no more than half
    // a millionth of a yuan.
    QCOMPARE(sum.text(6), QStringLiteral("400.000000"));
}

void TstMoney::unitPriceReadsItsDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("num"); // the price in 10^-8 yuan
    QTest::addColumn<bool>("ok");
    QTest::newRow("three price digits") << "12.345" << qint64(1234500000) << true;
    QTest::newRow("blanks and a sign") << " -3 " << qint64(-300000000) << true;
    QTest::newRow("no digit before the point") << ".5" << qint64(50000000) << true;
    QTest::newRow("a point at the end") << "+7." << qint64(700000000) << true;
    // Eight decimals and ten digits before them: past what a double keeps exactly
    // (1234567890.12345678 reads back from a double as 1234567890.1234568).
    QTest::newRow("every digit kept")
        << "1234567890.12345678" << qint64(123456789012345678) << true;
    // An exponent is read as part of the number: 1e2 is 100 yuan, which is 10^10 in units of 10^-8
    // yuan.
    QTest::newRow("an exponent") << "1e2" << qint64(10000000000) << true;
    // A comma is neither a decimal point nor a separator to skip. The whole text is refused, with
    // a price of zero, instead of being read as 12 or 1280.
    QTest::newRow("a comma") << "12,80" << qint64(0) << false;
    QTest::newRow("two points") << "1.2.3" << qint64(0) << false;
    QTest::newRow("a point alone") << "." << qint64(0) << false;
    QTest::newRow("empty") << "" << qint64(0) << false;
}

// The expected price is built without decimals or doubles, as num fen shared over a million units,
// which is num x 10^-8 yuan. For 12.345 that is 1234500000 fen, or 12345000 yuan, over 1000000.
// The flag again starts opposite to the expected one.
void TstMoney::unitPriceReadsItsDigits()
{
    QFETCH(QString, text);
    QFETCH(qint64, num);
    QFETCH(bool, ok);
    bool good = !ok;
    const UnitPrice price = UnitPrice::fromText(text, &good);
    QCOMPARE(good, ok);
    // Compared by exact arithmetic: the price less num x 10^-8 is nothing at all.
    const UnitPrice expected = UnitPrice::per(Money::fromFen(num), Quantity::units(1000000));
    // The difference is tested for zero instead of comparing two texts or doubles, either of which
    // could hide a deviation in the last decimals.
    QVERIFY((price - expected).isZero());
}

void TstMoney::countForAnAmount_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<int>("digits");
    QTest::addColumn<qint64>("milli");
    // 15.93 / 12.80 = 1.2445312...: 1.245.
    QTest::newRow("apples") << "12.80" << qint64(1593) << 3 << qint64(1245);
    // 4.55 / 9.99 = 0.4554554...: 0.455.
    QTest::newRow("dates") << "9.99" << qint64(455) << 3 << qint64(455);
    // 5.00 / 6.98 = 0.7163323...: 0.72 at two decimals.
    QTest::newRow("two decimals") << "6.98" << qint64(500) << 2 << qint64(720);
    // 0.04 / 8.00 = 0.005 exactly: a half goes up, 0.01.
    QTest::newRow("a half") << "8.00" << qint64(4) << 2 << qint64(10);
    // 0.01 / 12.345 = 0.00081: 0.001 at three decimals.
    QTest::newRow("three price digits") << "12.345" << qint64(1) << 3 << qint64(1);
    // Dividing by a price of zero has no answer, so the count is 0 and the amount buys nothing.
    QTest::newRow("no price buys nothing") << "0" << qint64(500) << 3 << qint64(0);
}

void TstMoney::countForAnAmount()
{
    QFETCH(QString, price);
    QFETCH(qint64, fen);
    QFETCH(int, digits);
    QFETCH(qint64, milli);
    // countFor turns an amount back into a count, rounded to the digits asked for, but the result
    // is a Quantity in thousandths all the same: 0.72 at two digits is 720, not 72.
    QCOMPARE(UnitPrice::fromText(price).countFor(Money::fromFen(fen), digits).milli(), milli);
}

void TstMoney::foldedRatesAndWholeFen()
{
    // 88 % of 85 % is 74.8 %; 93.5 % of 87.5 % is 81.8125 %, finer than a Rate keeps.
    QCOMPARE(Rate::fromBasisPoints(8800).percentOf(Rate::fromBasisPoints(8500)), 74.8);
    // percentOf answers with a plain percentage, not a Rate, since a Rate would keep 81.81 and
    // lose the rest. Such a result belongs in UnitPrice::atPercent, as in the folded rows further
    // up.
    QCOMPARE(Rate::fromBasisPoints(9350).percentOf(Rate::fromBasisPoints(8750)), 81.8125);
    QCOMPARE(Rate::full().percentOf(Rate::full()), 100.0);
    // A label's 15.93 over 1.245 kg is a price finer than a fen; 1.245 kg of it is 15.93
    // again, a whole number of fen.
    const UnitPrice label = UnitPrice::per(Money::fromFen(1593), Quantity::fromMilli(1245));
    // 15.93 / 1.245 is 12.79518..., so the price does not end on a fen. Scaled by its own count it
    // must give exactly 15.93, with no trace left below the fen, or the next check would fail.
    QVERIFY(!label.isWholeFen());
    QVERIFY(label.scaledBy(Quantity::fromMilli(1245)).isWholeFen());
    QCOMPARE(label.scaledBy(Quantity::fromMilli(1245)).rounded(), Money::fromFen(1593));
    QVERIFY(!UnitPrice::fromText(QStringLiteral("12.345")).isWholeFen());
    QVERIFY(UnitPrice::fromText(QStringLiteral("24.69")).isWholeFen());
    // A price never set is zero and counts as a whole number of fen, so a caller needs no case of
    // its own for it.
    QVERIFY(UnitPrice().isWholeFen());
}

// Starts the tests with a QCoreApplication, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
