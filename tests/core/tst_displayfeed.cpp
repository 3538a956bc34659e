// What the customer display is told of the bill's lines as the sale table changes: the
// rows removed and inserted and the lines sent, never the blank rows beneath the lines.

#include "display/displayfeed.h"
#include "sale/bill.h"

#include <QtTest>

class TestDisplayFeed : public QObject
{
    Q_OBJECT

private slots:
    void lineFeedTellsWhatChanged();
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
    // Blank rows beneath the lines are never told; one written into becomes a line.
    bill.insertBlank(4, 5);
    feed.rowsInserted(4, 5);
    QCOMPARE(take(4), QString());
    rename(4, QStringLiteral("E"));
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

QTEST_APPLESS_MAIN(TestDisplayFeed)
#include "tst_displayfeed.moc"
