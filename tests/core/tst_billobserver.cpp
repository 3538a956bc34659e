// What a bill tells its observer (the sale table follows it): every written field, and
// rows inserted or removed, announced before and after; and the busy mark of the pricing.

#include "sale/bill.h"

#include <QStringList>
#include <QtTest>

namespace {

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
};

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
};

void TestBillObserver::writesAreAnnounced_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("rows");

    // Each step starts from two blank rows.
    QTest::newRow("a field written") << 0 << QStringList{QStringLiteral("field 1,8")} << 2;
    QTest::newRow("the same text again: nothing")
        << 1 << QStringList{QStringLiteral("field 1,8")} << 2;
    QTest::newRow("a row past the end: blank rows first")
        << 2
        << QStringList{QStringLiteral("insert 2+2"), QStringLiteral("inserted"),
                       QStringLiteral("field 3,9")}
        << 4;
    QTest::newRow("blank rows inserted")
        << 3 << QStringList{QStringLiteral("insert 1+3"), QStringLiteral("inserted")} << 5;
    QTest::newRow("rows removed, as many as there are")
        << 4 << QStringList{QStringLiteral("remove 1+1"), QStringLiteral("removed")} << 1;
    QTest::newRow("a line over a blank row: one insert")
        << 5
        << QStringList{QStringLiteral("remove 0+1"), QStringLiteral("removed"),
                       QStringLiteral("insert 0+1"), QStringLiteral("inserted")}
        << 2;
    QTest::newRow("a line past the end")
        << 6
        << QStringList{QStringLiteral("insert 2+1"), QStringLiteral("inserted"),
                       QStringLiteral("insert 3+1"), QStringLiteral("inserted")}
        << 4;
}

void TestBillObserver::writesAreAnnounced()
{
    QFETCH(int, step);
    QFETCH(QStringList, events);
    QFETCH(int, rows);

    Bill bill;
    bill.insertBlank(0, 2);
    Recorder recorder;
    bill.setObserver(&recorder);
    switch (step) {
    case 0:
        QVERIFY(bill.set(1, BillField::Amount, QStringLiteral("3.30")));
        break;
    case 1:
        QVERIFY(bill.set(1, BillField::Amount, QStringLiteral("3.30")));
        QVERIFY(!bill.set(1, BillField::Amount, QStringLiteral("3.30")));
        break;
    case 2:
        QVERIFY(bill.set(3, BillField::Remark, QStringLiteral("【赠品】")));
        break;
    case 3:
        bill.insertBlank(1, 3);
        break;
    case 4:
        bill.remove(1, 5);
        break;
    case 5:
        bill.placeLine(0, lineOf(QStringLiteral("A"), QStringLiteral("1.10")));
        break;
    case 6:
        bill.placeLine(3, lineOf(QStringLiteral("A"), QStringLiteral("1.10")));
        break;
    }
    QCOMPARE(recorder.events, events);
    QCOMPARE(bill.rows(), rows);
    bill.setObserver(nullptr);
}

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
        QVERIFY(bill.isBusy());
    }
    QVERIFY(!bill.isBusy());
}

QTEST_MAIN(TestBillObserver)
#include "tst_billobserver.moc"
