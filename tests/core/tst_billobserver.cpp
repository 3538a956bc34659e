// What a bill tells its observer (the sale table follows it): every written field, and
// rows inserted or removed, announced before and after; the busy mark of the pricing; and
// the typed writes with the text each leaves for the table.

#include "sale/bill.h"

#include <QStringList>
#include <QtTest>

#include <memory>

namespace {

// Writes every call from the bill as one short text into a single list, so that one comparison
// checks the kind, the arguments and the order together. "insert 1+1" stands for one row at row 1,
// "field 1,8" for field number 8 in row 1.
class Recorder : public BillObserver
{
public:
    QStringList events;
    void fieldChanged(int row, int field) override
    {
        events.append(QStringLiteral("field %1,%2").arg(row).arg(field));
    }
    void rowsAboutToBeInserted(int row, int count) override
    {
        events.append(QStringLiteral("insert %1+%2").arg(row).arg(count));
    }
    void rowsInserted() override { events.append(QStringLiteral("inserted")); }
    void rowsAboutToBeRemoved(int row, int count) override
    {
        events.append(QStringLiteral("remove %1+%2").arg(row).arg(count));
    }
    void rowsRemoved() override { events.append(QStringLiteral("removed")); }
    void billGone() override { events.append(QStringLiteral("gone")); }
};

// The line is filled before any bill holds it, so these writes reach no observer.
BillLine lineOf(const QString &productId, const QString &amount)
{
    BillLine l;
    l.set(BillField::ProductId, productId);
    l.set(BillField::Amount, amount);
    return l;
}

} // namespace

class TestBillObserver : public QObject
{
    Q_OBJECT

private slots:
    void writesAreAnnounced_data();
    void writesAreAnnounced();
    void busyNests();
    void aBillGoingTellsItsObserver();
    void typedWrites_data();
    void typedWrites();
};

// The step numbers are the case labels of writesAreAnnounced(); a new row needs its case there
// too. The rows column is the count of lines left at the end. In "field 1,8" the 8 is the number
// of BillField::Amount, so renumbering the fields changes the expected text.
void TestBillObserver::writesAreAnnounced_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("rows");

    // Each step starts from two lines.
    QTest::newRow("a field written") << 0 << QStringList{QStringLiteral("field 1,8")} << 2;
    QTest::newRow("the same text again: nothing")
        << 1 << QStringList{QStringLiteral("field 1,8")} << 2;
    QTest::newRow("a row past the lines: refused, nothing told") << 2 << QStringList{} << 2;
    QTest::newRow("a line among the lines")
        << 3 << QStringList{QStringLiteral("insert 1+1"), QStringLiteral("inserted")} << 3;
    QTest::newRow("rows removed, as many as there are")
        << 4 << QStringList{QStringLiteral("remove 1+1"), QStringLiteral("removed")} << 1;
    QTest::newRow("a line after the last")
        << 5 << QStringList{QStringLiteral("insert 2+1"), QStringLiteral("inserted")} << 3;
    QTest::newRow("a line past the end: after the last")
        << 6 << QStringList{QStringLiteral("insert 2+1"), QStringLiteral("inserted")} << 3;
    QTest::newRow("cleared: every line, told as one removal")
        << 7 << QStringList{QStringLiteral("remove 0+2"), QStringLiteral("removed")} << 0;
    QTest::newRow("cleared twice: the second tells nothing")
        << 8 << QStringList{QStringLiteral("remove 0+2"), QStringLiteral("removed")} << 0;
}

// Runs one step on a fresh bill of two lines, X and Y, and compares the whole list of events, so
// an extra announcement fails as surely as a lacking one.
void TestBillObserver::writesAreAnnounced()
{
    QFETCH(int, step);
    QFETCH(QStringList, events);
    QFETCH(int, rows);

    Bill bill;
    bill.insertLine(0, lineOf(QStringLiteral("X"), QStringLiteral("1.00")));
    bill.insertLine(1, lineOf(QStringLiteral("Y"), QStringLiteral("2.00")));
    Recorder recorder;
    // Set after the two lines are in, so their own insertions don't show up in the events.
    bill.setObserver(&recorder);
    switch (step) {
    case 0:
        QVERIFY(bill.set(1, BillField::Amount, QStringLiteral("3.30")));
        break;
    case 1:
        QVERIFY(bill.set(1, BillField::Amount, QStringLiteral("3.30")));
        // set() answers whether the text changed: true for the first write, false for the same
        // text again, which also adds no second event.
        QVERIFY(!bill.set(1, BillField::Amount, QStringLiteral("3.30")));
        break;
    case 2:
        // Two lines make rows 0 and 1, so row 2 is the first one refused. It is tried beside row 3
        // to hold the exact edge.
        QVERIFY(!bill.set(3, BillField::Remark, QStringLiteral("【赠品】")));
        QVERIFY(!bill.set(2, BillField::Remark, QStringLiteral("【赠品】")));
        break;
    case 3:
        bill.insertLine(1, lineOf(QStringLiteral("A"), QStringLiteral("1.10")));
        // X stays in row 0, the new line takes row 1 and Y moves from 1 to 2.
        QCOMPARE(bill.line(1).productId, QStringLiteral("A"));
        QCOMPARE(bill.line(2).productId, QStringLiteral("Y"));
        break;
    case 4:
        // Asks for five rows from row 1, where one is left. The event must carry the count really
        // removed, 1, since a table told 5 would drop rows it doesn't have.
        bill.remove(1, 5);
        break;
    case 5:
        bill.insertLine(2, lineOf(QStringLiteral("A"), QStringLiteral("1.10")));
        break;
    case 6:
        bill.insertLine(3, lineOf(QStringLiteral("A"), QStringLiteral("1.10")));
        // Asked for row 3 of a two-line bill, the line lands in row 2, and the event names row 2
        // as well, not the row that was asked for.
        QCOMPARE(bill.line(2).productId, QStringLiteral("A"));
        break;
    case 7:
        bill.clear();
        // Both questions still pass 2, the number of lines before the clearing, and must get zero
        // from the empty bill.
        QCOMPARE(bill.amountSum(2), Money());
        QCOMPARE(bill.linesOf(QStringLiteral("X"), 2), 0);
        break;
    case 8:
        bill.clear();
        bill.clear();
        break;
    }
    QCOMPARE(recorder.events, events);
    QCOMPARE(bill.rows(), rows);
    // The recorder is declared after the bill and so is destroyed first. Left in place, it would
    // be told of the bill's end when it no longer exists.
    bill.setObserver(nullptr);
}

// The bill is busy as long as at least one scope stands, however deep they nest.
void TestBillObserver::busyNests()
{
    Bill bill;
    QVERIFY(!bill.isBusy());
    {
        Bill::BusyScope outer(bill);
        QVERIFY(bill.isBusy());
        {
            Bill::BusyScope inner(bill);
            QVERIFY(bill.isBusy());
        }
        // The inner scope has ended but the outer one still stands. A plain flag cleared by the
        // first scope to end would fail here.
        QVERIFY(bill.isBusy());
    }
    QVERIFY(!bill.isBusy());
}

// The kind picks the typed write: 0 setMoney, 1 setRate, 2 setQuantity, 3 setFlag. The unit of the
// value follows it: fen, hundredths of a percent, thousandths, or 0 and 1. Places counts for
// quantities alone.
void TestBillObserver::typedWrites_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");

    QTest::newRow("an amount in fen")
        << 0 << int(BillField::Amount) << qint64(1250) << 0 << "12.50";
    // Less than one yuan below zero: the sign and the leading zero must both stay.
    QTest::newRow("a negative price") << 0 << int(BillField::Price) << qint64(-5) << 0 << "-0.05";
    QTest::newRow("a million, every digit")
        << 0 << int(BillField::AfterDiscountPrice) << qint64(100000000) << 0 << "1000000.00";
    QTest::newRow("a rate in hundredths of a percent")
        << 1 << int(BillField::DiscountRate) << qint64(9091) << 0 << "90.91";
    QTest::newRow("the full rate")
        << 1 << int(BillField::HideDiscountRate) << qint64(10000) << 0 << "100.00";
    QTest::newRow("a count, three places")
        << 2 << int(BillField::Quantity) << qint64(2500) << 3 << "2.500";
    // 1235 thousandths are 1.235, which at two places goes up to 1.24.
    QTest::newRow("a count, two places, half up")
        << 2 << int(BillField::Quantity) << qint64(1235) << 2 << "1.24";
    QTest::newRow("a count, no places")
        << 2 << int(BillField::Quantity) << qint64(3000) << 0 << "3";
    QTest::newRow("a flag on") << 3 << int(BillField::CanPoint) << qint64(1) << 0 << "1";
    QTest::newRow("a flag off") << 3 << int(BillField::IsMeetActivity) << qint64(0) << 0 << "0";
}

// Writes one value into an empty line and reads it back as text. An unknown kind leaves changed at
// false and fails the check after the switch.
void TestBillObserver::typedWrites()
{
    QFETCH(int, kind);
    QFETCH(int, field);
    QFETCH(qint64, value);
    QFETCH(int, places);
    QFETCH(QString, text);

    Bill bill;
    // The row has to exist first, because a write past the lines is refused.
    bill.insertLine(0, BillLine());
    bool changed = false;
    switch (kind) {
    case 0:
        changed = bill.setMoney(0, field, Money::fromFen(value));
        // The same amount leaves the same text, so the second write reports no change.
        QCOMPARE(bill.setMoney(0, field, Money::fromFen(value)), false);
        break;
    case 1:
        changed = bill.setRate(0, field, Rate::fromBasisPoints(value));
        break;
    case 2:
        // setQuantity() takes no field; the data names Quantity all the same, because the text is
        // read back through it.
        changed = bill.setQuantity(0, Quantity::fromMilli(value), places);
        break;
    case 3:
        changed = bill.setFlag(0, field, value != 0);
        break;
    }
    QVERIFY(changed);
    QCOMPARE(bill.text(0, field), text);
}

// A view may outlive the bill it shows (a closing window deletes the sale first): the
// bill tells it that it went, so that the view no longer reaches it.
void TestBillObserver::aBillGoingTellsItsObserver()
{
    // Declared before the bill, so it is still there when the bill is destroyed.
    Recorder recorder;
    auto bill = std::make_unique<Bill>();
    bill->insertLine(0, lineOf(QStringLiteral("X"), QStringLiteral("1.00")));
    bill->setObserver(&recorder);
    // The bill goes with a line still in it, and the expected list holds "gone" alone: the line
    // isn't told as removed.
    bill.reset();
    QCOMPARE(recorder.events, QStringList{QStringLiteral("gone")});

    // A bill whose observer left tells nobody.
    Recorder left;
    bill = std::make_unique<Bill>();
    bill->setObserver(&left);
    bill->setObserver(nullptr);
    bill.reset();
    QCOMPARE(left.events, QStringList());
}

QTEST_MAIN(TestBillObserver)
#include "tst_billobserver.moc"
