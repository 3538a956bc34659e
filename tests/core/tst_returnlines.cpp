// The lines of a return and what they add up to: the line total, the count and the base
// of the member's points follow every added, changed and removed line, and a product
// scanned again finds its line by the index.

#include "returns/returnlines.h"

#include <QtTest>

#include <memory>

using namespace Returns;

namespace {

ReturnLine soldLine(const QString &productId, qint64 afterFen, qint64 countMilli, qint64 amountFen,
                    double rule)
{
    ReturnLine l;
    l.ofSale = true;
    l.productId = productId;
    l.afterDiscountPrice = Money::fromFen(afterFen);
    l.count = Quantity::fromMilli(countMilli);
    l.amount = Money::fromFen(amountFen);
    l.pointRule = rule;
    return l;
}

ReturnLine freeLine(const QString &productId, const QString &barCode, qint64 amountFen,
                    bool canPoint)
{
    ReturnLine l;
    l.productId = productId;
    l.barCode = barCode;
    l.count = Quantity::units(1);
    l.amount = Money::fromFen(amountFen);
    l.canPoint = canPoint;
    return l;
}

// Writes down what the bill tells, in order.
class Recorder : public ReturnBillObserver
{
public:
    QStringList events;
    void lineAboutToBeAdded(int row) override { events << QStringLiteral("add %1").arg(row); }
    void lineAdded(int row) override { events << QStringLiteral("added %1").arg(row); }
    void lineReplaced(int row) override { events << QStringLiteral("replaced %1").arg(row); }
    void lineAboutToBeRemoved(int row) override { events << QStringLiteral("remove %1").arg(row); }
    void lineRemoved(int row) override { events << QStringLiteral("removed %1").arg(row); }
    void tickSet(int row) override { events << QStringLiteral("tick %1").arg(row); }
    void aboutToClear() override { events << QStringLiteral("clear"); }
    void cleared() override { events << QStringLiteral("cleared"); }
    void billGone() override { events << QStringLiteral("gone"); }
};

} // namespace

class TestReturnLines : public QObject
{
    Q_OBJECT

private slots:
    void sumsFollowTheLines();
    void pointsBaseIsNotRounded();
    void freeLinesThatEarn();
    void indexFindsTheLine();
    void ticks();
    void aNewLineHasNoLimitUntilItIsSold();
    void changesAreAnnounced_data();
    void changesAreAnnounced();
};

void TestReturnLines::sumsFollowTheLines()
{
    ReturnBill bill;
    QCOMPARE(bill.total(), Money());
    // 2 x 12.50 = 25.00 at rule 10; 1.5 refunding 5.00 without points; 3 x 0.99 = 2.97
    // at rule 5.
    QCOMPARE(bill.add(soldLine(QStringLiteral("A"), 1250, 2000, 2500, 10)), 0);
    QCOMPARE(bill.add(soldLine(QStringLiteral("B"), 333, 1500, 500, 0)), 1);
    QCOMPARE(bill.add(soldLine(QStringLiteral("C"), 99, 3000, 297, 5)), 2);
    QCOMPARE(bill.size(), 3);
    QCOMPARE(bill.total(), Money::fromFen(3297));
    QCOMPARE(bill.count(), Quantity::fromMilli(6500));
    QCOMPARE(bill.salePointsBase(), 27.97); // 25.00 + 2.97
    QCOMPARE(bill.lastPointRule(), 5.0);

    // One of A's two back: 12.50.
    bill.replace(0, soldLine(QStringLiteral("A"), 1250, 1000, 1250, 10));
    QCOMPARE(bill.total(), Money::fromFen(2047));
    QCOMPARE(bill.count(), Quantity::fromMilli(5500));
    QCOMPARE(bill.salePointsBase(), 15.47);

    bill.remove(2);
    QCOMPARE(bill.size(), 2);
    QCOMPARE(bill.total(), Money::fromFen(1750));
    QCOMPARE(bill.count(), Quantity::fromMilli(2500));
    QCOMPARE(bill.salePointsBase(), 12.5);
    QCOMPARE(bill.lastPointRule(), 10.0);
    QCOMPARE(bill.line(1).productId, QStringLiteral("B"));

    // Rows out of the bill change nothing.
    bill.replace(7, soldLine(QStringLiteral("X"), 100, 1000, 100, 1));
    bill.remove(-1);
    QCOMPARE(bill.total(), Money::fromFen(1750));

    bill.clear();
    QVERIFY(bill.isEmpty());
    QCOMPARE(bill.total(), Money());
    QCOMPARE(bill.count(), Quantity());
    QCOMPARE(bill.salePointsBase(), 0.0);
    QCOMPARE(bill.lastPointRule(), 0.0);
}

void TestReturnLines::pointsBaseIsNotRounded()
{
    ReturnBill bill;
    // 3.33 x 0.333 = 1.10889: the fen would make it 1.11.
    bill.add(soldLine(QStringLiteral("A"), 333, 333, 111, 2));
    QCOMPARE(bill.salePointsBase(), 1.10889);
    // 9.99 x 1.001 = 9.99999, one short of a point at rule 10.
    bill.replace(0, soldLine(QStringLiteral("A"), 999, 1001, 1000, 10));
    QCOMPARE(bill.salePointsBase(), 9.99999);
}

void TestReturnLines::freeLinesThatEarn()
{
    ReturnBill bill;
    bill.add(freeLine(QStringLiteral("P1"), QStringLiteral("690"), 990, true));
    bill.add(freeLine(QStringLiteral("P2"), QStringLiteral("691"), 110, false));
    QCOMPARE(bill.total(), Money::fromFen(1100));
    QCOMPARE(bill.count(), Quantity::units(2));
    QCOMPARE(bill.freePointsBase(), Money::fromFen(990));
    // A free line's rule is not a sold line's: the sold base stays 0.
    QCOMPARE(bill.salePointsBase(), 0.0);
    bill.remove(0);
    QCOMPARE(bill.freePointsBase(), Money());
    QCOMPARE(bill.total(), Money::fromFen(110));
}

void TestReturnLines::indexFindsTheLine()
{
    ReturnBill bill;
    bill.add(freeLine(QStringLiteral("P1"), QStringLiteral("690"), 100, false));
    bill.add(freeLine(QStringLiteral("P2"), QStringLiteral("691"), 100, false));
    bill.add(freeLine(QStringLiteral("P1"), QStringLiteral("692"), 100, false));
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("690")), 0);
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("692")), 2);
    // Same product, another barcode; the same barcode of another product.
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("691")), -1);
    QCOMPARE(bill.find(QStringLiteral("P3"), QStringLiteral("690")), -1);

    bill.remove(0);
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("690")), -1);
    QCOMPARE(bill.find(QStringLiteral("P2"), QStringLiteral("691")), 0);
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("692")), 1);

    // A second line of one product: the first is found.
    QCOMPARE(bill.add(freeLine(QStringLiteral("P2"), QStringLiteral("691"), 100, false)), 2);
    QCOMPARE(bill.find(QStringLiteral("P2"), QStringLiteral("691")), 0);
    // The first changes product: the second is found.
    bill.replace(0, freeLine(QStringLiteral("P3"), QStringLiteral("700"), 100, false));
    QCOMPARE(bill.find(QStringLiteral("P2"), QStringLiteral("691")), 2);
    QCOMPARE(bill.find(QStringLiteral("P3"), QStringLiteral("700")), 0);
    // ...and back: row 0 comes first again.
    bill.replace(0, freeLine(QStringLiteral("P2"), QStringLiteral("691"), 100, false));
    QCOMPARE(bill.find(QStringLiteral("P2"), QStringLiteral("691")), 0);
    QCOMPARE(bill.find(QStringLiteral("P3"), QStringLiteral("700")), -1);

    // The last line goes: the others keep their rows.
    bill.remove(2);
    QCOMPARE(bill.find(QStringLiteral("P2"), QStringLiteral("691")), 0);
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("692")), 1);
    // The first of two lines of a product goes: the second is found, a row up.
    QCOMPARE(bill.add(freeLine(QStringLiteral("P2"), QStringLiteral("691"), 100, false)), 2);
    bill.remove(0);
    QCOMPARE(bill.find(QStringLiteral("P2"), QStringLiteral("691")), 1);
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("692")), 0);

    bill.clear();
    QCOMPARE(bill.find(QStringLiteral("P1"), QStringLiteral("692")), -1);
}

void TestReturnLines::ticks()
{
    ReturnBill bill;
    // No line: none ticked, and every one of none.
    QVERIFY(!bill.anyTicked());
    QVERIFY(bill.allTicked());
    bill.add(freeLine(QStringLiteral("P1"), QStringLiteral("690"), 100, false));
    bill.add(freeLine(QStringLiteral("P2"), QStringLiteral("691"), 100, false));
    QVERIFY(!bill.anyTicked());
    QVERIFY(!bill.allTicked());
    bill.setTicked(1, true);
    bill.setTicked(1, true); // twice is once
    QVERIFY(bill.anyTicked());
    QVERIFY(!bill.allTicked());
    bill.setTicked(0, true);
    QVERIFY(bill.allTicked());
    bill.remove(1);
    QVERIFY(bill.allTicked());
    bill.setTicked(0, false);
    QVERIFY(!bill.anyTicked());
    // A ticked line put in place keeps its tick.
    ReturnLine ticked = bill.line(0);
    ticked.ticked = true;
    bill.replace(0, ticked);
    QVERIFY(bill.allTicked());
}

void TestReturnLines::aNewLineHasNoLimitUntilItIsSold()
{
    ReturnLine l;
    QVERIFY(!l.hasLimit());
    l.left = Quantity::fromMilli(1235);
    QVERIFY(l.hasLimit());
    l.left = Quantity();
    QVERIFY(l.hasLimit());
}

// A view of the lines follows every write: each change is told around it, a write that
// finds no line tells nothing, and a copy of the bill is nobody's view.
void TestReturnLines::changesAreAnnounced_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("lines");
    // Each step starts from two lines.
    QTest::newRow("a line added") << 0 << QStringList{"add 2", "added 2"} << 3;
    QTest::newRow("a line replaced") << 1 << QStringList{"replaced 1"} << 2;
    QTest::newRow("a row past the lines: nothing") << 2 << QStringList{} << 2;
    QTest::newRow("a line removed") << 3 << QStringList{"remove 0", "removed 0"} << 1;
    QTest::newRow("a tick, set twice: told twice") << 4 << QStringList{"tick 1", "tick 1"} << 2;
    QTest::newRow("cleared: the bill keeps its view")
        << 5 << QStringList{"clear", "cleared", "add 0", "added 0"} << 1;
    QTest::newRow("a copy written and gone: nothing") << 6 << QStringList{} << 2;
    QTest::newRow("the bill going") << 7 << QStringList{"gone"} << 0;
}

void TestReturnLines::changesAreAnnounced()
{
    QFETCH(int, step);
    QFETCH(QStringList, events);
    QFETCH(int, lines);
    ReturnBill bill;
    bill.add(freeLine(QStringLiteral("P1"), QStringLiteral("691"), 100, false));
    bill.add(freeLine(QStringLiteral("P2"), QStringLiteral("692"), 200, false));
    Recorder recorder;
    bill.setObserver(&recorder);
    const ReturnLine other = freeLine(QStringLiteral("P3"), QStringLiteral("693"), 300, false);
    switch (step) {
    case 0:
        QCOMPARE(bill.add(other), 2);
        break;
    case 1:
        bill.replace(1, other);
        break;
    case 2:
        bill.replace(2, other);
        bill.remove(2);
        bill.setTicked(2, true);
        break;
    case 3:
        bill.remove(0);
        break;
    case 4:
        bill.setTicked(1, true);
        bill.setTicked(1, true);
        break;
    case 5:
        bill.clear();
        bill.add(other);
        break;
    case 6: {
        ReturnBill copy = bill;
        copy.add(other);
        copy.remove(0);
        copy.clear();
        break;
    }
    case 7: {
        // A bill of its own, which goes while observed; the one above stays unobserved.
        bill.setObserver(nullptr);
        auto going = std::make_unique<ReturnBill>();
        going->setObserver(&recorder);
        going.reset();
        QCOMPARE(recorder.events, events);
        return;
    }
    }
    QCOMPARE(recorder.events, events);
    QCOMPARE(bill.size(), lines);
    bill.setObserver(nullptr);
}

QTEST_GUILESS_MAIN(TestReturnLines)
#include "tst_returnlines.moc"
