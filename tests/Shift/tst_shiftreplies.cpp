// The shift's totals reply as the windows read it, and what the hand-over writes from it:
// the slip's print job, the print switch of the settings and today's cash with its top-ups.

#include "Shift/shiftsettings.h"
#include "api/ShiftApi.h"
#include "api/shiftrecords.h"
#include "shifttotals.h"

#include <QtTest>

using namespace ShiftFigures;
using shifttotals::sampleTotals;

// Checks the way from the back office's JSON to what the hand-over prints and counts, without
// windows or network. ShiftApi turns a reply into figures, ShiftFigures derives the slip, the
// print switch and today's cash from them, and ShiftRecords writes the slip as a print job. The
// tests share only the sample reply, which each call builds anew, so one may change its copy
// freely.
class TestShiftReplies : public QObject
{
    Q_OBJECT

private slots:
    // Amounts are compared in fen, hundredths of a yuan, so 120 reads as 12000 and the text
    // "50.50" as 5050. A missing amount and a null one both read as 0. The total cash is the sales
    // cash and the cash top-ups together: 120 + 100 = 220, or 22000 fen.
    void readsTheReply()
    {
        QJsonObject d = sampleTotals();
        d.insert(QStringLiteral("BankAmt"), QStringLiteral("50.50")); // a number as its text
        d.remove(QStringLiteral("PreAmt"));
        d.insert(QStringLiteral("AlipayAmt"), QJsonValue()); // null
        const Totals t = ShiftApi::totalsOf(d);
        QCOMPARE(t.cashAmt.fen(), 12000);
        QCOMPARE(t.bankAmt.fen(), 5050);
        QCOMPARE(t.preAmt.fen(), 0);
        QCOMPARE(t.alipayAmt.fen(), 0);
        QCOMPARE(t.saleCount, 12);
        QCOMPARE(t.returnCount, 1);
        QCOMPARE(t.startDate, QStringLiteral("2024-05-20 08:00:00"));
        QCOMPARE(t.totalCash().fen(), 22000);
    }

    // The common part holds the fields that must not depend on the switches. An empty text means
    // that the shop does not use the item, while "0.00" means that it does but took nothing.
    void slip_data()
    {
        QTest::addColumn<bool>("memberStore");
        QTest::addColumn<bool>("alipayOn");
        QTest::addColumn<bool>("weChatOn");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject common{{QStringLiteral("BillType"), 5},
                                 {QStringLiteral("Begin"), QStringLiteral("2024-05-20 08:00:00")},
                                 {QStringLiteral("End"), QStringLiteral("2024-05-20 17:30:00")},
                                 {QStringLiteral("Cash"), QStringLiteral("120.00")},
                                 {QStringLiteral("Bank"), QStringLiteral("50.00")},
                                 {QStringLiteral("TotalAmt"), QStringLiteral("190.00")},
                                 {QStringLiteral("TotalCash"), QStringLiteral("220.00")}};
        // Works on a copy, so no row changes what the next one starts from.
        auto with = [&common](const QJsonObject &more) {
            QJsonObject o = common;
            for (auto it = more.begin(); it != more.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        // With Alipay off, both its sales and its top-ups are blank, although the reply carries
        // 100 of Alipay top-ups.
        QTest::newRow("member store, Alipay off")
            << true << false << true
            << with({{QStringLiteral("Value"), QStringLiteral("0.00")},
                     {QStringLiteral("Alipay"), QString()},
                     {QStringLiteral("Wechat"), QStringLiteral("30.00")},
                     {QStringLiteral("Save"), QStringLiteral("300.00")},
                     {QStringLiteral("Gift"), QStringLiteral("15.00")},
                     {QStringLiteral("CashSave"), QStringLiteral("100.00")},
                     {QStringLiteral("BankSave"), QStringLiteral("100.00")},
                     {QStringLiteral("AlipaySave"), QString()},
                     {QStringLiteral("WechatSave"), QStringLiteral("0.00")}});
        // Without stored value every top-up field is blank, even for payment kinds that are
        // switched on. TotalCash still stays at 220.00.
        QTest::newRow("no stored value")
            << false << true << true
            << with({{QStringLiteral("Value"), QString()},
                     {QStringLiteral("Alipay"), QStringLiteral("0.00")},
                     {QStringLiteral("Wechat"), QStringLiteral("30.00")},
                     {QStringLiteral("Save"), QString()},
                     {QStringLiteral("Gift"), QString()},
                     {QStringLiteral("CashSave"), QString()},
                     {QStringLiteral("BankSave"), QString()},
                     {QStringLiteral("AlipaySave"), QString()},
                     {QStringLiteral("WechatSave"), QString()}});
    }

    // Comparing whole objects means that a missing key, an extra one or a number in place of a
    // text fails as well.
    void slip()
    {
        QFETCH(bool, memberStore);
        QFETCH(bool, alipayOn);
        QFETCH(bool, weChatOn);
        QFETCH(QJsonObject, expected);
        QCOMPARE(
            ShiftRecords::slip(ShiftFigures::slip(ShiftApi::totalsOf(sampleTotals()),
                                                  PaySwitches{alipayOn, weChatOn}, memberStore)),
            expected);
    }

    // Only the value 2, as a number or as text, turns printing off; with no setting the slip is
    // printed.
    void printSwitchFromTheSettings_data()
    {
        QTest::addColumn<QJsonObject>("printSet");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("NowPrint 1") << QJsonObject{{QStringLiteral("NowPrint"), 1}} << true;
        QTest::newRow("NowPrint 2") << QJsonObject{{QStringLiteral("NowPrint"), 2}} << false;
        QTest::newRow("NowPrint \"2\"")
            << QJsonObject{{QStringLiteral("NowPrint"), QStringLiteral("2")}} << false;
        QTest::newRow("no settings") << QJsonObject() << true;
    }

    void printSwitchFromTheSettings()
    {
        QFETCH(QJsonObject, printSet);
        QFETCH(bool, ticked);
        QCOMPARE(printsAfterHandOver(PrintApi::settingsOf(printSet)), ticked);
    }

    // Only top-ups of account type 1 are added to the 100 of sales cash: 100 + 50 + 20 = 170,
    // leaving out the 30 of type 2. The type may come as text, so "1" with 5 gives 105. An empty,
    // missing or malformed list adds nothing.
    void todaysCash_data()
    {
        QTest::addColumn<QJsonValue>("preDetail");
        QTest::addColumn<double>("cash");
        const auto entry = [](const QJsonValue &type, double amount) {
            return QJsonObject{{QStringLiteral("AccountType"), type},
                               {QStringLiteral("AmtCurReceive"), amount}};
        };
        QTest::newRow("cash top-ups of 50 and 20, 30 by card")
            << QJsonValue(QJsonArray{entry(1, 50), entry(1, 20), entry(2, 30)}) << 170.0;
        QTest::newRow("type as text")
            << QJsonValue(QJsonArray{entry(QStringLiteral("1"), 5)}) << 105.0;
        QTest::newRow("empty") << QJsonValue(QJsonArray()) << 100.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 100.0;
        QTest::newRow("not a list") << QJsonValue(QStringLiteral("x")) << 100.0;
    }

    void todaysCash()
    {
        QFETCH(QJsonValue, preDetail);
        QFETCH(double, cash);
        QJsonObject data{{QStringLiteral("CashAmt"), 100}};
        // An undefined value stands for a reply without the key, so nothing is inserted for it.
        if (!preDetail.isUndefined())
            data.insert(QStringLiteral("PreDetail"), preDetail);
        // The sales cash is passed in separately as 10000 fen, which is 100 yuan; the reply is
        // read here for its top-ups.
        QCOMPARE(todayTotalCash(Money::fromFen(10000), ShiftApi::topUpsOf(data)).yuan(), cash);
    }
};

// Nothing here needs a window, so a main without the GUI is enough and the suite runs without a
// display.
QTEST_GUILESS_MAIN(TestShiftReplies)
#include "tst_shiftreplies.moc"
