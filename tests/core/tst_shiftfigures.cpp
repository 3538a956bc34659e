// The shift hand-over's and today's sales' arithmetic without a window: top-up shares and
// their badges, which tender cells show, fonts by length, the hand-over's figures and the
// arrangement of today's grid.

#include "shift/shiftfigures.h"

#include <QtTest>

using namespace ShiftFigures;

namespace {

// Sets only the top-up fields. The total is passed in rather than summed, so that a row can hold
// parts that disagree with it.
Totals topUps(double cash, double bank, double alipay, double weChat, double total)
{
    Totals t;
    t.preCashAmt = Money::fromYuan(cash);
    t.preBankAmt = Money::fromYuan(bank);
    t.preAlipayAmt = Money::fromYuan(alipay);
    t.preWeChatAmt = Money::fromYuan(weChat);
    t.clientTopUpAmt = Money::fromYuan(total);
    return t;
}

} // namespace

// Each pair of slots feeds a table to one of the ShiftFigures functions, and
// handOverCarriesTheShiftsCash, which has no table, works through its sums in place. The functions
// take plain totals, switches or texts and return values, so no window is needed. Top-up shares
// are tested in three layers: topUpShare for one part, shareText for its badge, and topUpShares
// for the four together, where the bank card's share may differ from what topUpShare alone would
// give.
class TestShiftFigures : public QObject
{
    Q_OBJECT

private slots:
    void shares_data()
    {
        QTest::addColumn<QList<double>>("parts"); // cash, bank card, Alipay, WeChat Pay
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("badges"); // empty: hidden
        // Checked apart from the badges because they are cut to a tenth: 33.33 and 33.34 both show
        // as 33.3%.
        QTest::addColumn<double>("bankShare");
        // Each third rounds to 33.33, which adds up to 99.99. The bank card takes what the others
        // leave, 100 - 33.33 - 33.33 = 33.34.
        QTest::newRow("100 each in three tenders")
            << QList<double>{100, 100, 100, 0} << 300.0
            << QStringList{"33.3%", "33.3%", "33.3%", "0%"} << 33.34;
        QTest::newRow("nothing topped up")
            << QList<double>{0, 0, 0, 0} << 0.0 << QStringList{"0%", "0%", "0%", "0%"} << 0.0;
        QTest::newRow("one tender holds all")
            << QList<double>{0, 0, 0, 80} << 80.0 << QStringList{"0%", "0%", "0%", "100%"} << 0.0;
        QTest::newRow("bank card holds all") << QList<double>{0, 45.5, 0, 0} << 45.5
                                             << QStringList{"0%", "100%", "0%", "0%"} << 100.0;
        // A total of 0 with a part would divide by zero.
        QTest::newRow("total 0 with a part")
            << QList<double>{50, 0, 0, 0} << 0.0 << QStringList{"0%", "0%", "0%", "0%"} << 0.0;
        // The parts are not the whole: each share stands for itself.
        QTest::newRow("parts short of the total")
            << QList<double>{100, 50, 0, 0} << 300.0 << QStringList{"33.3%", "16.6%", "0%", "0%"}
            << 16.67;
        // Three thirds leave a hundredth that the bank card, which took nothing, must not
        // show.
        QTest::newRow("bank card took nothing")
            << QList<double>{100, 0, 100, 100} << 300.0
            << QStringList{"33.3%", "0%", "33.3%", "33.3%"} << 0.0;
        // Cash is 66.67 and the bank card 33.33. The badges read 66.6% and 33.3% because shareText
        // cuts the second decimal.
        QTest::newRow("two thirds and a third")
            << QList<double>{20, 10, 0, 0} << 30.0 << QStringList{"66.6%", "33.3%", "0%", "0%"}
            << 33.33;
        // The parts do add up to the total, -10 + 20 = 10, so it is the negative part that hides
        // the badges. The empty list stands for hidden, and the bank share in this row is not
        // compared.
        QTest::newRow("a negative top-up")
            << QList<double>{-10, 20, 0, 0} << 10.0 << QStringList() << 0.0;
    }

    void shares()
    {
        QFETCH(QList<double>, parts);
        QFETCH(double, total);
        QFETCH(QStringList, badges);
        QFETCH(double, bankShare);
        // The parts are read by position: cash, bank card, Alipay, WeChat Pay, the order of the
        // column and of topUps().
        const TopUpShares s = topUpShares(topUps(parts[0], parts[1], parts[2], parts[3], total));
        QCOMPARE(s.shown, !badges.isEmpty());
        // Hidden badges have no texts to compare, and going on would set four texts against an
        // empty list.
        if (!s.shown)
            return;
        // The extra parentheses are needed: braces do not protect commas from the preprocessor,
        // which would split the list into several macro arguments.
        QCOMPARE((QStringList{shareText(s.cash), shareText(s.bank), shareText(s.alipay),
                              shareText(s.weChat)}),
                 badges);
        QCOMPARE(s.bank, bankShare);
    }

    void shareOfAPart_data()
    {
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("share");
        QTest::newRow("a third") << 100.0 << 300.0 << 33.33;
        QTest::newRow("the whole") << 12.34 << 12.34 << 100.0;
        QTest::newRow("nothing") << 0.0 << 300.0 << 0.0;
        // A total of 0 or below gives a share of 0 instead of a division by zero or a share of
        // -100.
        QTest::newRow("total 0") << 5.0 << 0.0 << 0.0;
        QTest::newRow("total negative") << 5.0 << -5.0 << 0.0;
        QTest::newRow("half a hundredth rounds up") << 1.0 << 8.0 << 12.5;
        // 66.666... is rounded up to 66.67 here, while the badge text made from it is cut to
        // 66.6%. Rounding belongs to the share, cutting to the text.
        QTest::newRow("two thirds") << 2.0 << 3.0 << 66.67;
    }

    void shareOfAPart()
    {
        QFETCH(double, part);
        QFETCH(double, total);
        QFETCH(double, share);
        QCOMPARE(topUpShare(Money::fromYuan(part), Money::fromYuan(total)), share);
    }

    void shareTexts_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("text");
        QTest::newRow("33.33") << 33.33 << "33.3%";
        QTest::newRow("33.34") << 33.34 << "33.3%";
        QTest::newRow("66.67 is cut, not rounded") << 66.67 << "66.6%";
        // Rounding to a tenth would show 100.0% for a tender that does not hold everything.
        QTest::newRow("99.99") << 99.99 << "99.9%";
        QTest::newRow("100") << 100.0 << "100%";
        QTest::newRow("0") << 0.0 << "0%";
        QTest::newRow("12.5") << 12.5 << "12.5%";
        // Only a share of exactly 0 gives "0%". This is what a leftover hundredth would look like,
        // and why the bank card must not receive one when it took nothing.
        QTest::newRow("a hundredth") << 0.01 << "0.0%";
    }

    void shareTexts()
    {
        QFETCH(double, share);
        QFETCH(QString, text);
        QCOMPARE(shareText(share), text);
    }

    void tenderCells_data()
    {
        QTest::addColumn<bool>("alipayOn");
        QTest::addColumn<bool>("weChatOn");
        // The order matters: sales amounts first, then top-ups, matching the indexes 0 to 3 in
        // tenderCells().
        QTest::addColumn<QList<double>>("amounts"); // Alipay, WeChat Pay, their top-ups
        // hide Alipay, hide its top-up, WeChat Pay up, hide WeChat Pay, hide its top-up,
        // WeChat Pay top-up up
        QTest::addColumn<QList<bool>>("plan");
        // With a tender switched on, its cells stay even when all amounts are 0.
        QTest::newRow("both on") << true << true << QList<double>{0, 0, 0, 0}
                                 << QList<bool>{false, false, false, false, false, false};
        // Sales and top-ups are decided separately. Alipay's sales cell is empty and goes, so
        // WeChat Pay moves into its place; the top-up cell holds 100 and stays, so WeChat Pay's
        // top-up does not move.
        QTest::newRow("Alipay off, its top-ups kept")
            << false << true << QList<double>{0, 30, 100, 0}
            << QList<bool>{true, false, true, false, false, false};
        // The reverse of the row above: takings of 12.5 keep the sales cell although Alipay is
        // off, and only the top-up cell goes.
        QTest::newRow("Alipay off with takings of 12.5")
            << false << true << QList<double>{12.5, 0, 0, 0}
            << QList<bool>{false, true, false, false, false, true};
        // With WeChat Pay hidden as well, nothing is left to move up, so both move flags stay
        // false.
        QTest::newRow("both off, nothing taken")
            << false << false << QList<double>{0, 0, 0, 0}
            << QList<bool>{true, true, false, true, true, false};
        // Money taken keeps WeChat Pay's cells in view although it is off, and both move into the
        // places Alipay leaves.
        QTest::newRow("both off, WeChat Pay takings")
            << false << false << QList<double>{0, 5, 0, 7}
            << QList<bool>{true, true, true, false, false, true};
        // Alipay comes first and stays put, so hiding WeChat Pay moves nothing.
        QTest::newRow("WeChat Pay off") << true << false << QList<double>{0, 0, 0, 0}
                                        << QList<bool>{false, false, false, true, true, false};
    }

    void tenderCells()
    {
        QFETCH(bool, alipayOn);
        QFETCH(bool, weChatOn);
        QFETCH(QList<double>, amounts);
        QFETCH(QList<bool>, plan);
        Totals t;
        t.alipayAmt = Money::fromYuan(amounts[0]);
        t.weChatAmt = Money::fromYuan(amounts[1]);
        t.preAlipayAmt = Money::fromYuan(amounts[2]);
        t.preWeChatAmt = Money::fromYuan(amounts[3]);
        const CellPlan p = planTenderCells(t, PaySwitches{alipayOn, weChatOn});
        // The order of these flags must match the plan column; all are bool, so a swap would
        // compile without complaint.
        QCOMPARE((QList<bool>{p.hideAlipay, p.hideAlipayTopUp, p.weChatToAlipayPlace, p.hideWeChat,
                              p.hideWeChatTopUp, p.weChatTopUpUp}),
                 plan);
    }

    void figureFonts_data()
    {
        // The enum travels through the table as an int and is cast back in figureFonts().
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("size");
        // The rows come in pairs around each limit: the last length at the large size and the
        // first at the small one. Band and chart change after 14 characters, a cell after 11.
        QTest::newRow("band, 14") << int(ShiftFigure::Band) << 14 << "font-size:26px";
        QTest::newRow("band, 15") << int(ShiftFigure::Band) << 15 << "font-size:22px";
        QTest::newRow("cell, 11") << int(ShiftFigure::Cell) << 11 << "font-size:20px";
        QTest::newRow("cell, 12") << int(ShiftFigure::Cell) << 12 << "font-size:14px";
        QTest::newRow("chart, 14") << int(ShiftFigure::ChartTotal) << 14 << "font-size:20px";
        QTest::newRow("chart, 15") << int(ShiftFigure::ChartTotal) << 15 << "font-size:14px";
    }

    void figureFonts()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        QFETCH(QString, size);
        // Only the length of the text matters here, so a run of nines stands in for a real amount.
        const QString style =
            shiftFigureStyle(ShiftFigure(kind), QString(length, QLatin1Char('9')));
        QVERIFY2(style.contains(size), qPrintable(style));
        // The quotes around both font names are part of what is checked.
        QVERIFY(style.contains(QStringLiteral("\"微软雅黑\",\"宋体\"")));
    }

    void jobNumbers_data()
    {
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("text");
        // What follows the colon is shown, so the main account's part does not reach the text.
        QTest::newRow("main account and employee") << "13800000000:0001"
                                                   << "收银员：0001(演示员工)";
        QTest::newRow("no colon") << "cashier01"
                                  << "收银员：cashier01(演示员工)";
        // The cut is made at the first colon: b:c stays whole. Cutting at the last one would leave
        // only c.
        QTest::newRow("two colons") << "a:b:c"
                                    << "收银员：b:c(演示员工)";
    }

    void jobNumbers()
    {
        QFETCH(QString, loginName);
        QFETCH(QString, text);
        QCOMPARE(cashierText(loginName, QStringLiteral("演示员工")), text);
    }

    void handOverCarriesTheShiftsCash()
    {
        // The hand-over posts these two figures (ShiftApi::handOver, whose body
        // tst_serveractions pins): the shift's cash, sales and top-ups together, and the
        // top-ups. The sample: sales cash 120, cash top-ups 100, top-ups 300.
        Totals sample;
        sample.cashAmt = Money::fromFen(12000);
        sample.preCashAmt = Money::fromFen(10000);
        sample.clientTopUpAmt = Money::fromFen(30000);
        // 120 + 100 = 220 yuan, or 22000 fen. The full top-ups of 300 are not added, since only
        // 100 of them came in as cash.
        QCOMPARE(sample.totalCash().fen(), 22000);
        QCOMPARE(sample.clientTopUpAmt.fen(), 30000);
        QCOMPARE(sample.totalCash().yuan(), 220.0);

        // Sales cash of 120 and cash top-ups of 30.
        Totals t;
        t.cashAmt = Money::fromFen(12000);
        t.preCashAmt = Money::fromFen(3000);
        t.clientTopUpAmt = Money::fromFen(3000);
        QCOMPARE(t.totalCash().yuan(), 150.0);
        // The slip must show the same 120 + 30 = 150 that is posted. The expected value is wrapped
        // in std::optional because the slip's field is one.
        QCOMPARE(slip(t, PaySwitches{}, true).totalCash,
                 std::optional<Money>(Money::fromFen(15000)));
        // Cents that do not add up in binary still post to the fen.
        t.cashAmt = Money::fromYuan(0.1);
        t.preCashAmt = Money::fromYuan(0.2);
        // As doubles, 0.1 + 0.2 is 0.30000000000000004. Money turns each into fen first, 10 + 20 =
        // 30, and the fen comparison is exact where the one in yuan has a tolerance.
        QCOMPARE(t.totalCash().fen(), 30);
        QCOMPARE(t.totalCash().yuan(), 0.3);
    }

    void todaysGrid_data()
    {
        QTest::addColumn<bool>("alipay");
        QTest::addColumn<bool>("weChat");
        QTest::addColumn<bool>("member");
        // widget_6 cash, widget_8 bank card, widget_7 stored value, widget_9 Alipay,
        // widget_10 WeChat Pay, widget_12 total: "row,column" or "-" for hidden
        QTest::addColumn<QStringList>("places");
        // The eight rows cover every combination of the three switches. Shown boxes fill two
        // columns row by row in the order above, so the n-th shown box, counted from 0, sits at
        // row n / 2, column n % 2.
        QTest::newRow("all shown")
            << true << true << true << QStringList{"0,0", "0,1", "1,0", "1,1", "2,0", "2,1"};
        QTest::newRow("no stored value")
            << true << true << false << QStringList{"0,0", "0,1", "-", "1,0", "1,1", "2,0"};
        QTest::newRow("no WeChat Pay")
            << true << false << true << QStringList{"0,0", "0,1", "1,0", "1,1", "-", "2,0"};
        // Hidden boxes leave no gap: Alipay is the third box shown and takes 1,0, and the total
        // follows at 1,1.
        QTest::newRow("Alipay only")
            << true << false << false << QStringList{"0,0", "0,1", "-", "1,0", "-", "1,1"};
        QTest::newRow("no Alipay")
            << false << true << true << QStringList{"0,0", "0,1", "1,0", "-", "1,1", "2,0"};
        QTest::newRow("WeChat Pay only")
            << false << true << false << QStringList{"0,0", "0,1", "-", "-", "1,0", "1,1"};
        QTest::newRow("stored value only")
            << false << false << true << QStringList{"0,0", "0,1", "1,0", "-", "-", "1,1"};
        QTest::newRow("cash and card only")
            << false << false << false << QStringList{"0,0", "0,1", "-", "-", "-", "1,0"};
    }

    void todaysGrid()
    {
        QFETCH(bool, alipay);
        QFETCH(bool, weChat);
        QFETCH(bool, member);
        QFETCH(QStringList, places);
        // Lists are compared position by position, so this must be the order in which todayGrid()
        // returns its boxes. widget_8 comes before widget_7.
        const QStringList boxes{"widget_6", "widget_8",  "widget_7",
                                "widget_9", "widget_10", "widget_12"};
        QList<GridPlace> expected;
        for (int i = 0; i < boxes.size(); ++i) {
            const QString &p = places.at(i);
            // A hidden box stays in the list with row -1 and column 0, so the result has six
            // entries whatever the switches say.
            expected.append(p == QLatin1String("-")
                                ? GridPlace{boxes.at(i), -1, 0}
                                : GridPlace{boxes.at(i), p.section(QLatin1Char(','), 0, 0).toInt(),
                                            p.section(QLatin1Char(','), 1).toInt()});
        }
        QCOMPARE(todayGrid(alipay, weChat, member), expected);
    }

    void todaysFonts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("total");
        // The two rows sit on either side of the change in size: ￥999.00 has 7 characters and
        // ￥1000.00 has 8, and all three styles shrink between them.
        QTest::newRow("1000") << 1000.0 << "￥1000.00"
                              << "font-size:14px"
                              << "font-size:12px"
                              << "font-size:13px";
        QTest::newRow("999") << 999.0 << "￥999.00"
                             << "font-size:18px"
                             << "font-size:16px"
                             << "font-size:15px";
    }

    void todaysFonts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QFETCH(QString, head);
        QFETCH(QString, cell);
        QFETCH(QString, total);
        // Checked first because the styles below are chosen from this text: a change in how
        // money() writes an amount fails here and not as a puzzling font size.
        QCOMPARE(money(Money::fromYuan(amount)), text);
        QVERIFY(todayFigureStyle(TodayFigure::Head, text).contains(head));
        QVERIFY(todayFigureStyle(TodayFigure::Cell, text).contains(cell));
        QVERIFY(todayFigureStyle(TodayFigure::Total, text).contains(total));
    }
};

// Runs without a GUI application, so the tests need no display. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestShiftFigures)
#include "tst_shiftfigures.moc"
