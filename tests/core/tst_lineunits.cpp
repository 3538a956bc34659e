// What a line's unit allows of its count and what the count comes to in stock, as both
// the sale and the return ask it: a box of 24 bottles goes whole and counts 24 bottles.

#include "sale/lineunits.h"

#include <QtTest>

class TestLineUnits : public QObject
{
    Q_OBJECT

private slots:
    void wholeCountsOfASecondUnit_data();
    void wholeCountsOfASecondUnit();
    void stockInMainUnits_data();
    void stockInMainUnits();
};

void TestLineUnits::wholeCountsOfASecondUnit_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("mainUnit"); // named: the line counts in a second unit
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("subUnit");
    QTest::addColumn<bool>("allowed");
    const QString bottle = QStringLiteral("瓶");
    QTest::newRow("main unit, 1.5") << 1.0 << QString() << "1.5" << false << true;
    QTest::newRow("no units, 1.5") << 0.0 << QString() << "1.5" << false << true;
    QTest::newRow("no units, a thousandth") << 0.0 << QString() << "0.001" << false << true;
    QTest::newRow("box of 24, 1.5") << 24.0 << bottle << "1.5" << true << false;
    QTest::newRow("box of 24, 2") << 24.0 << bottle << "2" << true << true;
    QTest::newRow("box of 24, 1") << 24.0 << bottle << "1" << true << true;
    QTest::newRow("box of 24, 0.5") << 24.0 << bottle << "0.5" << true << false;
    // A thousandth over a whole count is still a part of a box.
    QTest::newRow("box of 24, 2.001") << 24.0 << bottle << "2.001" << true << false;
    QTest::newRow("box of 24, 2.000") << 24.0 << bottle << "2.000" << true << true;
    // A name of blanks names no main unit; a ratio of 0 is no unit of its own.
    QTest::newRow("blank main unit, 1.5") << 24.0 << QStringLiteral("  ") << "1.5" << false << true;
    QTest::newRow("ratio 0 with a main unit, 1.5") << 0.0 << bottle << "1.5" << false << true;
}

void TestLineUnits::wholeCountsOfASecondUnit()
{
    QFETCH(double, ratio);
    QFETCH(QString, mainUnit);
    QFETCH(QString, count);
    QFETCH(bool, subUnit);
    QFETCH(bool, allowed);
    QCOMPARE(LineUnits::isSubUnit(ratio, mainUnit), subUnit);
    QCOMPARE(LineUnits::countAllowed(Quantity::fromText(count), ratio, mainUnit), allowed);
    QCOMPARE(LineUnits::WholeCountText, QStringLiteral("当为副单位时，数量必须为整数"));
}

void TestLineUnits::stockInMainUnits_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("mainUnit");
    QTest::addColumn<double>("mainUnits");
    const QString bottle = QStringLiteral("瓶");
    QTest::newRow("a box of 24") << 1.0 << 24.0 << bottle << 24.0;
    QTest::newRow("three boxes of 24") << 3.0 << 24.0 << bottle << 72.0;
    QTest::newRow("a bottle of the boxed product") << 1.0 << 1.0 << bottle << 1.0;
    QTest::newRow("no units") << 1.5 << 0.0 << QString() << 1.5;
    // Without a main unit named the ratio moves nothing.
    QTest::newRow("a ratio without a main unit") << 2.0 << 24.0 << QString() << 2.0;
}

void TestLineUnits::stockInMainUnits()
{
    QFETCH(double, count);
    QFETCH(double, ratio);
    QFETCH(QString, mainUnit);
    QFETCH(double, mainUnits);
    QCOMPARE(LineUnits::mainUnits(count, ratio, mainUnit), mainUnits);
}

QTEST_APPLESS_MAIN(TestLineUnits)
#include "tst_lineunits.moc"
