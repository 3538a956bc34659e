// What the customer display is told of the bill's lines as the sale table changes: the
// rows removed and inserted and the lines sent, never the empty rows beneath the lines.

#include "display/displayfeed.h"
#include "sale/bill.h"

#include <QtTest>

class TestDisplayFeed : public QObject
{
    Q_OBJECT

private slots:
    void lineFeedTellsWhatChanged();
    void listTotalsFollowTheRows();
};

void TestDisplayFeed::lineFeedTellsWhatChanged()
{
    // The table's rows as its model reports them, and what each take tells the display.
    Bill bill;
    DisplayMessage::LineFeed feed;
    feed.reset(0);
    const auto named = [](const QString &name) {
        BillLine line;
        line.set(BillField::ProductName, name);
        return line;
    };
    const auto insert = [&](int row, const QString &name) {
        bill.insertLine(row, named(name));
        feed.rowsInserted(row, 1);
    };
    const auto remove = [&](int row) {
        bill.remove(row, 1);
        feed.rowsRemoved(row, 1);
    };
    const auto rename = [&](int row, const QString &name) {
        bill.set(row, BillField::ProductName, name);
        feed.rowsChanged(row, row);
    };
    // What a take of `lines` lines tells: "ops" as text, "names@rows" of the lines sent,
    // and "whole" for the whole bill.
    const auto take = [&](int lines) -> QString {
        DisplayMessage::Summary m;
        feed.take(bill, lines, m);
        QStringList sent;
        for (const DisplayMessage::Line &l : m.lines)
            sent << QStringLiteral("%1@%2").arg(l.productName).arg(l.row);
        if (!m.changesOnly)
            return QStringLiteral("whole ") + sent.join(QLatin1Char(' '));
        QStringList ops;
        for (const DisplayMessage::RowOp &o : m.ops) {
            ops << (o.remove ? QStringLiteral("-%1@%2").arg(o.remove)
                             : QStringLiteral("+%1@%2").arg(o.insert))
                       .arg(o.at);
        }
        return (ops + sent).join(QLatin1Char(' '));
    };

    insert(0, QStringLiteral("A"));
    insert(1, QStringLiteral("B"));
    insert(2, QStringLiteral("C"));
    QCOMPARE(take(3), QStringLiteral("whole A@0 B@1 C@2"));
    QCOMPARE(take(3), QString());
    insert(3, QStringLiteral("D"));
    QCOMPARE(take(4), QStringLiteral("+1@3 D@3"));
    // The table's empty rows beneath the lines are never told; a line that comes where
    // one was takes its place (the table removes the empty row and inserts the line).
    feed.rowsInserted(4, 5);
    QCOMPARE(take(4), QString());
    feed.rowsRemoved(4, 1);
    insert(4, QStringLiteral("E"));
    QCOMPARE(take(5), QStringLiteral("+1@4 E@4"));
    // A line goes from the middle and the one that moved up changes.
    remove(1);
    rename(1, QStringLiteral("C2"));
    QCOMPARE(take(4), QStringLiteral("-1@1 C2@1"));
    // The first goes and two come before the last, in one message: in order.
    remove(0);
    insert(2, QStringLiteral("F"));
    insert(3, QStringLiteral("G"));
    QCOMPARE(take(5), QStringLiteral("-1@0 +2@2 F@2 G@3"));
    // A view that knows nothing gets the whole bill again.
    feed.restart();
    QCOMPARE(take(5), QStringLiteral("whole C2@0 D@1 F@2 G@3 E@4"));
    QCOMPARE(take(5), QString());
}

// What the display's saving stands on: each row's list price times its count, the rows
// coming, going and changing as the table does.
void TestDisplayFeed::listTotalsFollowTheRows()
{
    const auto line = [](int row, qint64 priceFen, qint64 milli) {
        DisplayMessage::Line l;
        l.row = row;
        l.price = UnitPrice::of(Money::fromFen(priceFen));
        l.count = Quantity::fromMilli(milli);
        return l;
    };
    DisplayMessage::ListTotals listed;
    listed.resize(3);
    listed.set(line(0, 750, 2000)); // 2 × 7.50 = 15.00
    listed.set(line(1, 490, 1000)); // 4.90
    listed.set(line(2, 1299, 500)); // 0.5 × 12.99 = 6.495, to the fen 6.50
    QCOMPARE(listed.total(), Money::fromFen(2640));
    // 23.76 due: 2.64 saved.
    QCOMPARE(listed.saving(UnitPrice::fromYuan(23.76)), Money::fromFen(264));

    listed.remove(1, 1); // the soap goes: 15.00 + 6.50
    QCOMPARE(listed.total(), Money::fromFen(2150));
    listed.insert(0, 1); // a row comes at the top and lists nothing yet
    QCOMPARE(listed.total(), Money::fromFen(2150));
    listed.set(line(0, 110, 3000)); // 3 × 1.10 = 3.30
    QCOMPARE(listed.total(), Money::fromFen(2480));
    listed.set(line(1, 750, 3000)); // the chips raised to 3: 22.50 for 15.00
    QCOMPARE(listed.total(), Money::fromFen(3230));
    listed.resize(2); // the weighed line goes with the last row
    QCOMPARE(listed.total(), Money::fromFen(2580));
    // A due at three price digits counts to the fen: 25.795 is 25.80, nothing saved.
    QCOMPARE(listed.saving(UnitPrice::fromYuan(25.795)), Money());

    // Rows out of range are left alone.
    listed.remove(5, 1);
    listed.remove(-1, 1);
    listed.insert(3, 1);
    listed.set(line(4, 100, 1000));
    QCOMPARE(listed.total(), Money::fromFen(2580));
    listed.clear();
    QCOMPARE(listed.total(), Money());
    listed.resize(1);
    listed.set(line(0, 100, 1000));
    QCOMPARE(listed.total(), Money::fromFen(100));
}

QTEST_APPLESS_MAIN(TestDisplayFeed)
#include "tst_displayfeed.moc"
