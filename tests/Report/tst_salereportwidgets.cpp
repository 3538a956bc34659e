// The sales query's row widgets and its statistics panel: what a bill row, a product row
// and the panel show for given data. The panel loads from the local back office.

#include "../Sale/salewindow.h"

#include "Report/saledetailitemcontrol.h"
#include "Report/salelistitemcontrol.h"
#include "Report/salestatisticform.h"
#include "Widgets/proportionring.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QtTest>

#include <memory>

using namespace salewindow;

namespace {

QLabel *labelOf(QWidget *w, const char *name)
{
    return child<QLabel>(w, name);
}

// The rows are built but not shown, and isVisible() is false for everything in a window that is
// not on screen. isVisibleTo() asks whether the child would appear if the row did, which is what
// hide() and show() on the child decide.
bool shown(QWidget *row, const char *name)
{
    return child<QWidget>(row, name)->isVisibleTo(row);
}

// The right edge of the text a label draws (its text is left-aligned).
int textRight(QLabel *l)
{
    // Polishing applies the style sheet's font. Without it the metrics could be those of the
    // default font and the measured width would be wrong.
    l->ensurePolished();
    // The result is in the coordinates of the label's parent, so it can only be compared with
    // positions of labels that share this parent.
    return l->x() + l->fontMetrics().horizontalAdvance(l->text());
}

// This is the reply shape the panel accepts. IsSuccess has to be a JSON boolean;
// statisticsFailedLoad shows that the text "true" is not enough.
QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("IsSuccess"), true},
                       {QStringLiteral("Message"), QString()},
                       {QStringLiteral("Data"), data}};
}

} // namespace

// The tests build real widgets under a hidden host and read back their texts, places and style
// sheets. Edition, count places and the login are settings shared by the whole process, so each
// test starts from init() and puts back what it changed through cleanup().
class TestSaleReportWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for tests with data
    // around each row, also when a check has failed.
    void init();
    void cleanup();

    void billRow_data();
    void billRow();
    void voidedBillRow();
    void billRowTimeInTheChainEdition();

    void productRow_data();
    void productRow();
    void productRowInTheChainEdition();

    void statisticsBoxesAndRing_data();
    void statisticsBoxesAndRing();
    void statisticsWithoutTakings();
    void statisticsFailedLoad_data();
    void statisticsFailedLoad();

private:
    // Logs in, sets the reply and builds a statistics panel that has already loaded it. The host
    // owns the panel, so a caller may delete it early or leave it to cleanup().
    SaleStatisticForm *panel(const QJsonObject &data, const QJsonObject &config = QJsonObject());

    // Stays null in the row tests, which need no back office. The statistics tests create it,
    // through panel() or on their own.
    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    // The parent of every widget under test, replaced for each test or data row.
    std::unique_ptr<QWidget> host;
};

void TestSaleReportWidgets::init()
{
    // Edition "0" is the baseline for the expected colours and names. The chain edition tests
    // switch to "1" after this has run.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    TillPreferences::current().setMainWindowMaximised(false);
    // Three places explain the counts expected in productRow, such as "2.000" for "2". cleanup()
    // sets two again.
    ShopSettings::current().setCountPlaces(3);
    host = std::make_unique<QWidget>();
    host->resize(1024, 768);
}

void TestSaleReportWidgets::cleanup()
{
    // The host goes first, because deleting it deletes the panels still under it while the
    // prompter and the back office they worked with exist.
    host.reset();
    prompter.reset();
    fx.reset();
    // The settings outlive the fixture, so the edition is put back here rather than at the end of
    // a chain edition test, where a failed check would skip it.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setCountPlaces(2);
}

// ------------------------------------------------------------------------ bill row

void TestSaleReportWidgets::billRow_data()
{
    // The texts stand in the order rowTexts() produces: number, type, time, customer, amount due,
    // amount taken, void mark, state. The other columns say what the row must make of them.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("returnBadge");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("vip");
    QTest::addColumn<QString>("dueCaption");
    QTest::addColumn<QString>("takenCaption");
    QTest::addColumn<QString>("stateBadge"); // "" none
    QTest::addColumn<QString>("stateColour");

    QTest::newRow("member sale") << QStringList{"XS202612140001",
                                                "1",
                                                "2026-12-14 09:05:31",
                                                "王芳",
                                                "30.00",
                                                "30.00",
                                                "0",
                                                "0"}
                                 << false << "王芳" << true << "应收："
                                 << "收银："
                                 << ""
                                 << "";
    // A name of six characters is cut to its first three plus "…", which keeps it short on the
    // customer line. The VIP badge stays.
    QTest::newRow("long member name") << QStringList{"XS202612140009",
                                                     "1",
                                                     "2026-12-14 09:06:00",
                                                     "欧阳娜娜娜娜",
                                                     "30.00",
                                                     "30.00",
                                                     "0",
                                                     "0"}
                                      << false << "欧阳娜…" << true << "应收："
                                      << "收银："
                                      << ""
                                      << "";
    // An empty customer name shows the guest caption and no VIP badge. The amounts differ, 12.80
    // due and 20.00 taken, so mixing up the two labels would be noticed. An empty state counts as
    // no badge, just like "0".
    QTest::newRow("walk-in sale")
        << QStringList{"XS202612140002", "1", "2026-12-14 09:10:00", "", "12.80", "20.00", "0", ""}
        << false << "来宾" << false << "应收："
        << "收银："
        << ""
        << "";
    // Type "2" alone brings the return badge and changes both amount captions to their refund
    // wording.
    QTest::newRow("return")
        << QStringList{"XT202612140001", "2", "2026-12-14 11:00:00", "", "5.00", "5.00", "0", "0"}
        << true << "来宾" << false << "应退："
        << "实退："
        << ""
        << "";
    // State "1" marks a sale of which some goods came back, state "2" one that came back whole.
    // The bill itself is still of type "1", so the return badge and the refund captions stay away.
    QTest::newRow("partly returned")
        << QStringList{"XS202612140003", "1", "2026-12-14 12:00:00", "", "8.00", "8.00", "0", "1"}
        << false << "来宾" << false << "应收："
        << "收银："
        << "部分退货"
        << "#FF9933";
    QTest::newRow("wholly returned") << QStringList{"XS202612140004",
                                                    "1",
                                                    "2026-12-14 12:30:00",
                                                    "张伟",
                                                    "8.00",
                                                    "8.00",
                                                    "0",
                                                    "2"}
                                     << false << "张伟" << true << "应收："
                                     << "收银："
                                     << "全部退货"
                                     << "#ff6368";
}

void TestSaleReportWidgets::billRow()
{
    QFETCH(QStringList, texts);
    // The row is given the address of the list. The list is declared first, so it outlives the
    // row.
    SaleListItemControl row(&texts, host.get());
    QCOMPARE(row.size(), QSize(285, 75));
    QCOMPARE(labelOf(&row, "lblBusiNo")->text(), texts.at(0));
    QTEST(shown(&row, "lblBusiType"), "returnBadge");
    // The badge's text is the same in all rows; only its visibility depends on the bill type.
    QCOMPARE(labelOf(&row, "lblBusiType")->text(), QStringLiteral("退"));
    QTEST(labelOf(&row, "lblCSName")->text(), "customer");
    QTEST(shown(&row, "lblCSType"), "vip");
    QTEST(labelOf(&row, "label_4")->text(), "dueCaption");
    QTEST(labelOf(&row, "label_6")->text(), "takenCaption");
    QCOMPARE(labelOf(&row, "lblyingshou")->text(), texts.at(4) + QStringLiteral("元"));
    QCOMPARE(labelOf(&row, "lblshouyin")->text(), texts.at(5) + QStringLiteral("元"));
    QVERIFY(!shown(&row, "lblWriteback"));

    // The whole time the back office sends fits the label.
    QLabel *time = labelOf(&row, "lblBusiTime");
    time->ensurePolished();
    QCOMPARE(time->text(), texts.at(2));
    // The full time with seconds must fit the label's width, and the label must end inside the
    // row, which is 285 pixels wide. Both are needed, since a wide label could still run off the
    // edge.
    QVERIFY(time->fontMetrics().horizontalAdvance(time->text()) <= time->width());
    QVERIFY(time->geometry().right() < 285);
    // This is the time colour of edition "0" for a bill that is not voided.
    QVERIFY(time->styleSheet().contains(QStringLiteral("#0588e2")));
    // The VIP badge sits on the customer line, clear of the time.
    if (shown(&row, "lblCSType"))
        QVERIFY(!child<QWidget>(&row, "lblCSType")->geometry().intersects(time->geometry()));

    QFETCH(QString, stateBadge);
    // An empty expected text means that the badge must be hidden, and then neither its text nor
    // its colour is looked at.
    QCOMPARE(shown(&row, "lblBillState"), !stateBadge.isEmpty());
    if (!stateBadge.isEmpty()) {
        QCOMPARE(labelOf(&row, "lblBillState")->text(), stateBadge);
        QFETCH(QString, stateColour);
        // The expected colours are written in mixed case, so the comparison ignores case.
        QVERIFY(
            labelOf(&row, "lblBillState")->styleSheet().contains(stateColour, Qt::CaseInsensitive));
        // The badge never lies over the bill number's text.
        QVERIFY(textRight(labelOf(&row, "lblBusiNo")) < labelOf(&row, "lblBillState")->x());
    }
}

void TestSaleReportWidgets::voidedBillRow()
{
    // Void mark and state are both "1", the crowded case: two badges and the bill number share one
    // line.
    const QStringList texts{
        "XS202612140005", "1", "2026-12-14 13:00:00", "王芳", "18.00", "18.00", "1", "1"};
    SaleListItemControl row(&texts, host.get());
    QVERIFY(shown(&row, "lblWriteback"));
    QCOMPARE(labelOf(&row, "lblWriteback")->text(), QStringLiteral("作废"));
    QVERIFY(shown(&row, "lblBillState"));
    QCOMPARE(labelOf(&row, "lblBillState")->text(), QStringLiteral("部分退货"));
    // Every text grey but the badges.
    QVERIFY(labelOf(&row, "lblBusiNo")->styleSheet().contains(QStringLiteral("#b2b2b2")));
    // In edition "0" voiding turns the time from its blue to the same grey as the other texts.
    QVERIFY(labelOf(&row, "lblBusiTime")->styleSheet().contains(QStringLiteral("#b2b2b2")));
    for (const char *n :
         {"label_2", "lblCSName", "label_4", "lblyingshou", "label_6", "lblshouyin"})
        QVERIFY2(labelOf(&row, n)->styleSheet().contains(QStringLiteral("#b2b2b2")), n);
    // The VIP badge keeps its own colour, so greying must not be applied to every label in the
    // row.
    QVERIFY(labelOf(&row, "lblCSType")->styleSheet().contains(QStringLiteral("#52c9a1")));
    // Both badges visible side by side, neither over the other nor over the bill number.
    QLabel *state = labelOf(&row, "lblBillState");
    QLabel *writeBack = labelOf(&row, "lblWriteback");
    QVERIFY(!state->geometry().intersects(writeBack->geometry()));
    QLabel *number = labelOf(&row, "lblBusiNo");
    // The number's label has to end before whichever badge lies further left. The next check keeps
    // the text inside that label, and together they keep the text clear of both badges.
    QVERIFY(number->geometry().right() < qMin(state->x(), writeBack->x()));
    QVERIFY(textRight(number) <= number->geometry().right());
    QVERIFY(writeBack->geometry().right() < 285);

    // A number of seventeen characters still shows whole beside both badges; one longer
    // than the room left ends in "…" instead of reading as another number.
    for (const QString &no :
         {QStringLiteral("XS202612140000122"), QStringLiteral("XS20261214000012345678")}) {
        // The two numbers have 17 and 22 characters. The first must fit beside both badges, the
        // second is too long for the room and must be shortened.
        const QStringList longer{no, "1", "2026-12-14 13:00:00", "", "1.00", "1.00", "1", "1"};
        SaleListItemControl both(&longer, host.get());
        QLabel *n = labelOf(&both, "lblBusiNo");
        QVERIFY(textRight(n) <= n->geometry().right());
        QVERIFY(n->geometry().right() < labelOf(&both, "lblBillState")->x());
        QVERIFY(!labelOf(&both, "lblBillState")
                     ->geometry()
                     .intersects(labelOf(&both, "lblWriteback")->geometry()));
        QVERIFY(labelOf(&both, "lblWriteback")->geometry().right() < 285);
        // The tooltip carries the whole number in both cases, so a shortened one can still be
        // read.
        QCOMPARE(n->toolTip(), no);
        // U+2026 is the single character "…", not three dots. The length decides which of the two
        // outcomes is expected.
        if (no.size() == 17)
            QCOMPARE(n->text(), no);
        else
            QVERIFY(n->text().endsWith(QChar(0x2026)));
    }

    // Voided alone: the void badge at its place, the number clear of it.
    const QStringList alone{
        "XS202612140006", "1", "2026-12-14 13:10:00", "", "1.00", "1.00", "1", "0"};
    SaleListItemControl single(&alone, host.get());
    QVERIFY(shown(&single, "lblWriteback"));
    QVERIFY(!shown(&single, "lblBillState"));
    // With no state badge beside it, the void badge has a fixed place. It starts at 220, and that
    // is the limit for the number's text in the next check.
    QCOMPARE(labelOf(&single, "lblWriteback")->geometry(), QRect(220, 10, 41, 15));
    QVERIFY(textRight(labelOf(&single, "lblBusiNo")) < 220);
}

// In the chain edition the time keeps one colour whether the bill is voided or not, unlike edition
// "0", where voiding greys it. The loop therefore runs over both void marks and expects the same
// style.
void TestSaleReportWidgets::billRowTimeInTheChainEdition()
{
    ShopSettings::current().setEdition(QStringLiteral("1"));
    for (const QString &voided : {QStringLiteral("0"), QStringLiteral("1")}) {
        const QStringList texts{"XS1", "1", "2026-12-14 13:00:00", "", "1.00", "1.00", voided, "0"};
        SaleListItemControl row(&texts, host.get());
        QVERIFY(labelOf(&row, "lblBusiTime")->styleSheet().contains(QStringLiteral("#6ed9f4")));
    }
}

// ------------------------------------------------------------------------ product row

void TestSaleReportWidgets::productRow_data()
{
    // The ten texts follow the order of productTexts(): barcode, name, count, price, rate,
    // discounted price, remark, amount, unit, bill type.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("barcodeShown");
    // Only the count is formatted again by the row, with the shop's count places: "1.5" becomes
    // "1.500". Prices and amounts must appear as they were handed in.
    QTest::addColumn<QString>("count");
    // The rate's font depends on the length of its text: "100.00" with six characters takes 12
    // pixels, while "95.00" and "100" keep 14.
    QTest::addColumn<int>("ratePx");
    // From four characters on, the amount starts at x 45 and its width is 8 per character plus 7.
    // The unit sign then stands at 8 per character plus 50.
    QTest::addColumn<QRect>("amountPlace");
    QTest::addColumn<int>("unitX");
    QTest::addColumn<bool>("remarkShown");

    // Amount of 4 characters: width 8 * 4 + 7 = 39, "元" at 8 * 4 + 50 = 82.
    QTest::newRow("sale line with unit")
        << QStringList{"6921168509256", "农夫山泉", "2",    "2.00", "100.00",
                       "2.00",          "买二送一", "4.00", "瓶",   "1"}
        << "农夫山泉 (瓶)" << true << "2.000" << 12 << QRect(45, 32, 39, 16) << 82 << true;
    // Eight characters: width 71, "元" at 114.
    QTest::newRow("eight-character amount")
        << QStringList{"6901",    "茅台", "1.5",      "8230.45", "95.00",
                       "8230.45", "",     "12345.67", "",        "1"}
        << "茅台" << true << "1.500" << 14 << QRect(45, 32, 71, 16) << 114 << true;
    // For three characters the place rule does not apply: it would put the amount at 45 and "元" at
    // 74, but they stay at 60 and 90. The missing barcode also hides the barcode line.
    QTest::newRow("three characters keep the form")
        << QStringList{"", "无码收银", "1", "7.5", "100", "7.5", "", "7.5", "", "1"} << "无码收银"
        << false << "1.000" << 14 << QRect(60, 32, 31, 16) << 90 << true;
    // Bill type "2" hides the remark and its caption. The unit still follows the name in brackets.
    QTest::newRow("return line") << QStringList{"6902", "可乐", "1",    "3.00", "100.00",
                                                "3.00", "",     "3.00", "罐",   "2"}
                                 << "可乐 (罐)" << true << "1.000" << 12 << QRect(45, 32, 39, 16)
                                 << 82 << false;
}

void TestSaleReportWidgets::productRow()
{
    QFETCH(QStringList, texts);
    saleDetailItemControl row(&texts, host.get());
    QTEST(labelOf(&row, "lblproductname")->text(), "name");
    QFETCH(bool, barcodeShown);
    // The barcode and its caption label_2 appear and vanish together, so no caption is left
    // without a value.
    QCOMPARE(shown(&row, "lblbarcode"), barcodeShown);
    QCOMPARE(shown(&row, "label_2"), barcodeShown);
    QCOMPARE(labelOf(&row, "lblbarcode")->text(), texts.at(0));
    QTEST(labelOf(&row, "lblsalecount")->text(), "count");
    QCOMPARE(labelOf(&row, "lblsaleprice")->text(), texts.at(3) + QStringLiteral("元"));
    QCOMPARE(labelOf(&row, "lbldiscountrate")->text(), texts.at(4) + QStringLiteral("%"));
    QFETCH(int, ratePx);
    QVERIFY(labelOf(&row, "lbldiscountrate")
                ->styleSheet()
                .contains(QStringLiteral("font-size:%1px").arg(ratePx)));
    QCOMPARE(labelOf(&row, "lbldiscountamt")->text(), texts.at(5) + QStringLiteral("元"));
    // Unlike the prices, the amount carries no "元" of its own. The sign is the separate label
    // lblSaleAmt_2, which has to move as the amount grows.
    QCOMPARE(labelOf(&row, "lblSaleAmt")->text(), texts.at(7));
    QTEST(labelOf(&row, "lblSaleAmt")->geometry(), "amountPlace");
    QFETCH(int, unitX);
    // Only x follows the amount's length; height, width and line of the sign are fixed.
    QCOMPARE(labelOf(&row, "lblSaleAmt_2")->geometry(), QRect(unitX, 32, 21, 16));
    QVERIFY(labelOf(&row, "lblSaleAmt")->styleSheet().contains(QStringLiteral("rgb(255,0,0)")));
    QFETCH(bool, remarkShown);
    QCOMPARE(shown(&row, "label_12"), remarkShown);
    QCOMPARE(shown(&row, "lblremark"), remarkShown);
    QCOMPARE(labelOf(&row, "lblremark")->text(), texts.at(6));
}

// The texts include a unit, yet the chain edition shows the bare name, and the amount has another
// colour than the red of edition "0".
void TestSaleReportWidgets::productRowInTheChainEdition()
{
    ShopSettings::current().setEdition(QStringLiteral("1"));
    const QStringList texts{"6921168509256", "农夫山泉", "2",    "2.00", "100.00",
                            "2.00",          "",         "4.00", "瓶",   "1"};
    saleDetailItemControl row(&texts, host.get());
    QCOMPARE(labelOf(&row, "lblproductname")->text(), QStringLiteral("农夫山泉"));
    QVERIFY(labelOf(&row, "lblSaleAmt")->styleSheet().contains(QStringLiteral("rgb(104,217,245)")));
}

// ------------------------------------------------------------------------ statistics

SaleStatisticForm *TestSaleReportWidgets::panel(const QJsonObject &data, const QJsonObject &config)
{
    // Created on the first call and kept, so a test that builds several panels talks to one back
    // office and only swaps its reply.
    if (!fx) {
        fx = std::make_unique<BackOfficeFixture>();
        prompter = std::make_unique<ScriptedPrompter>();
        HttpClient::setForcedConnection(1);
    }
    // Login and reply have to be in place before the form is built, because it loads in its
    // constructor. The callers read its labels straight after this returns.
    logInWith(ShopSettings::current().edition(), shopConfig(config));
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"), envelope(data));
    // The first argument is the type sent in the request, as statisticsFailedLoad checks with 2.
    return new SaleStatisticForm(1, host.get());
}

void TestSaleReportWidgets::statisticsBoxesAndRing_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QJsonObject>("config");
    QTest::addColumn<QStringList>("amounts");     // cash, bank, stored value, Alipay, WeChat
    // Boxes 6 to 10 stand for the tenders in the same order as the amounts: 6 is cash and 10 is
    // WeChat.
    QTest::addColumn<QString>("shownBoxes");      // of 6..10
    QTest::addColumn<QList<double>>("ringSpans"); // in degrees

    // The amount receivable is 220 and the tenders add up to 200, so the sales figure and the
    // total in the ring cannot be mistaken for each other.
    const QJsonObject takings{{"FAReceAmt", 220}, {"SaleCount", 7}, {"CashAmt", 100},
                              {"BankAmt", 50},    {"PreAmt", 30},   {"AlipayAmt", 20},
                              {"WeChatAmt", 0},   {"TotalAmt", 200}};
    // 100 + 50 + 30 + 20 = 200: 180, 90, 54 and 36 degrees.
    QTest::newRow("all tenders on")
        << takings << QJsonObject{{"IsAlipay", "1"}, {"IsWXpay", "1"}}
        << QStringList{"￥100.00", "￥50.00", "￥30.00", "￥20.00", "￥0.00"} << "6 7 8 9 10"
        << QList<double>{180, 90, 54, 36, 0};
    // Alipay switched off but it took money: box and ring both keep it; WeChat Pay off
    // and nothing taken: its box goes.
    QTest::newRow("Alipay off with takings")
        << takings << QJsonObject{{"IsAlipay", "0"}, {"IsWXpay", "0"}}
        << QStringList{"￥100.00", "￥50.00", "￥30.00", "￥20.00", "￥0.00"} << "6 7 8 9"
        << QList<double>{180, 90, 54, 36, 0};
    // No stored value in this shop: its box goes, the ring still counts it.
    QTest::newRow("no stored value")
        << takings << QJsonObject{{"IsAlipay", "1"}, {"IsWXpay", "1"}, {"IsMemberStore", "0"}}
        << QStringList{"￥100.00", "￥50.00", "￥30.00", "￥20.00", "￥0.00"} << "6 7 9 10"
        << QList<double>{180, 90, 54, 36, 0};
}

// A box may be hidden by the shop's settings, but its label is still filled and its tender still
// counts in the ring. That is why amounts, boxes and spans are checked separately.
void TestSaleReportWidgets::statisticsBoxesAndRing()
{
    QFETCH(QJsonObject, data);
    QFETCH(QJsonObject, config);
    // The codes held from before say the opposite of the shop's codes: the panel reads the
    // shop's codes as they are when it decides on the boxes and the ring.
    AccountData::setConfig(QStringLiteral("IsAlipay"),
                           config.value(QStringLiteral("IsAlipay")) == "1" ? "0" : "1");
    AccountData::setConfig(QStringLiteral("IsWXpay"),
                           config.value(QStringLiteral("IsWXpay")) == "1" ? "0" : "1");
    // The opposite codes must be set before this call, since it logs in and builds the panel.
    SaleStatisticForm *p = panel(data, config);
    // Confirms that the login really replaced the opposite code. Otherwise the box checks further
    // down would say nothing about which codes the panel read.
    QCOMPARE(ShopSettings::current().alipay(),
             config.value(QStringLiteral("IsAlipay")) == "1" ? 1 : 0);
    QCOMPARE(textOf(p, "lblsaleamt"), QStringLiteral("￥220.00"));
    QCOMPARE(textOf(p, "lblsalecount"), QStringLiteral("7"));
    QCOMPARE(textOf(p, "lbltotalamt"), QStringLiteral("￥200.00"));
    QCOMPARE(textOf(p, "constLabel10"), QStringLiteral("收银合计"));
    QFETCH(QStringList, amounts);
    // Names, colours and the amounts column run in parallel, so index i must mean the same tender
    // in all three.
    const char *names[] = {"lblcaseamt", "lblcardamt", "lblvalueamt", "lblalipayamt",
                           "lblwechatamt"};
    const char *colours[] = {"#50a4ec", "#f5e0a7", "#ff6666", "#ec9950", "#5acaa4"};
    for (int i = 0; i < 5; ++i) {
        QLabel *l = labelOf(p, names[i]);
        QCOMPARE(l->text(), amounts.at(i));
        QVERIFY2(l->styleSheet().contains(QLatin1String(colours[i])), names[i]);
        // The amounts here have seven characters at most, below the ten at which the font drops to
        // 16 pixels.
        QVERIFY2(l->styleSheet().contains(QStringLiteral("font-size:26px")), names[i]);
    }
    QStringList boxes;
    for (int i = 6; i <= 10; ++i) {
        // The number is padded to two digits, giving constWidget06 up to constWidget10.
        const QString box = QStringLiteral("constWidget%1").arg(i, 2, 10, QLatin1Char('0'));
        // The pointer from constData() stays valid only to the end of this expression, so the byte
        // array must not be taken apart into an earlier statement.
        if (child<QWidget>(p, box.toLatin1().constData())->isVisibleTo(p))
            boxes.append(QString::number(i));
    }
    QTEST(boxes.join(QLatin1Char(' ')), "shownBoxes");

    ProportionRing *ring = p->chart();
    QVERIFY(ring);
    QVERIFY(!ring->layout().empty);
    QCOMPARE(ring->layout().total, 200.0);
    QFETCH(QList<double>, ringSpans);
    // Spans are in sixteenths of a degree, the unit QPainter uses for arcs: cash takes 100 of 200,
    // so 180 degrees or 2880 units. Both sides are rounded to whole degrees to allow for uneven
    // shares.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(qRound(ring->layout().spans[size_t(i)] / 16), qRound(ringSpans.at(i)));
    // The total sits in the middle of the ring.
    auto *total = child<QWidget>(p, "totalWidget");
    // The total is a child of the ring, which puts its geometry in the ring's own coordinates and
    // makes the next comparison valid. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(total->parentWidget(), static_cast<QWidget *>(ring));
    // Dividing by ten leaves room for a few pixels: centres at 104 and 107 both give 10.
    QCOMPARE(total->geometry().center().x() / 10, ring->rect().center().x() / 10);
    // A load that succeeds must not put any message before the user.
    QVERIFY(prompter->records().isEmpty());
}

// The caption follows TotalAmt, while the ring follows the tenders, so a total of 0 can show the
// message and still leave a ring with shares. Several panels are built in turn, each deleted
// before the next.
void TestSaleReportWidgets::statisticsWithoutTakings()
{
    // A sales count of a million is a whole number; ten-character amounts drop to 16 px.
    SaleStatisticForm *p = panel(QJsonObject{{"FAReceAmt", 123456.78},
                                             {"SaleCount", 1000000},
                                             {"CashAmt", 123456.78},
                                             {"BankAmt", 12345.67},
                                             {"TotalAmt", 0}});
    QCOMPARE(textOf(p, "lblsalecount"), QStringLiteral("1000000"));
    QCOMPARE(textOf(p, "lblcaseamt"), QStringLiteral("￥123456.78"));
    // Each tender is sized by its own text: the ten characters of the cash amount drop to 16
    // pixels, while the nine of the bank amount beside it keep 26.
    QVERIFY(labelOf(p, "lblcaseamt")->styleSheet().contains(QStringLiteral("font-size:16px")));
    QVERIFY(labelOf(p, "lblcardamt")->styleSheet().contains(QStringLiteral("font-size:26px")));
    // With a total of 0 the two labels in the ring change their role: the caption gives the reason
    // and the amount's label says that no chart can be drawn, in a font of 20 pixels.
    QCOMPARE(textOf(p, "constLabel10"), QStringLiteral("统计值为0或负数"));
    QCOMPARE(textOf(p, "lbltotalamt"), QStringLiteral("无法绘制图形"));
    QVERIFY(labelOf(p, "lbltotalamt")->styleSheet().contains(QStringLiteral("font-size:20px")));
    // The tenders took money, so the ring shares it out; with nothing at all it is dashed.
    QVERIFY(!p->chart()->layout().empty);
    // Deleting a child takes it out of its parent, so the host will not delete it again in
    // cleanup().
    delete p;

    // The tender keys are absent from this reply and count as nothing taken, which leaves the ring
    // empty.
    p = panel(QJsonObject{{"TotalAmt", 0}});
    QVERIFY(p->chart()->layout().empty);
    QCOMPARE(textOf(p, "lbltotalamt"), QStringLiteral("无法绘制图形"));
    delete p;

    // A total of ten characters drops to 26 px, nine keep 30.
    p = panel(QJsonObject{{"CashAmt", 123456.78}, {"TotalAmt", 123456.78}});
    QCOMPARE(textOf(p, "lbltotalamt"), QStringLiteral("￥123456.78"));
    QVERIFY(labelOf(p, "lbltotalamt")->styleSheet().contains(QStringLiteral("font-size:26px")));
    delete p;
    // The same amount gives two sizes because total and tender have their own scales: nine
    // characters mean 30 pixels for the total and 26 for cash.
    p = panel(QJsonObject{{"CashAmt", 12345.67}, {"TotalAmt", 12345.67}});
    QVERIFY(labelOf(p, "lbltotalamt")->styleSheet().contains(QStringLiteral("font-size:30px")));
    QVERIFY(labelOf(p, "lblcaseamt")->styleSheet().contains(QStringLiteral("font-size:26px")));
    // A negative tender: the dashed ring.
    delete p;
    // The sum is positive, 30 - 5 = 25, but one negative share cannot be drawn, so the sign of
    // each tender matters and not just that of the total. This last panel is left to the host.
    p = panel(QJsonObject{{"CashAmt", 30}, {"BankAmt", -5}, {"TotalAmt", 25}});
    QVERIFY(p->chart()->layout().empty);
}

void TestSaleReportWidgets::statisticsFailedLoad_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("refused") << QJsonObject{{"IsSuccess", false}, {"Message", "数据异常"}};
    // The total of 9 is there to tell the cases apart: if the text "true" passed as success, the
    // panel would show ￥9.00 instead of ￥0.00.
    QTest::newRow("success as text")
        << QJsonObject{{"IsSuccess", "true"}, {"Data", QJsonObject{{"TotalAmt", 9}}}};
}

// The reply goes out as it stands, without the envelope that panel() would put around it, so the
// set-up is done here step by step.
void TestSaleReportWidgets::statisticsFailedLoad()
{
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    logInWith(QStringLiteral("0"), shopConfig());
    QFETCH(QJsonObject, reply);
    fx->office().setReply(QStringLiteral("Sale/QueryTotalSaleDetail"), reply);
    auto *p = new SaleStatisticForm(2, host.get());
    // The type must reach the back office as the number given to the constructor. QJsonValue(2)
    // does not equal the text "2".
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QueryTotalSaleDetail"))
                 .json.value(QStringLiteral("Type")),
             QJsonValue(2));
    // The ring is created only after a successful load, so chart() is null here and callers have
    // to expect that. Both labels read as zero takings, not as the message for a total of 0.
    QVERIFY(!p->chart());
    QCOMPARE(textOf(p, "lbltotalamt"), QStringLiteral("￥0.00"));
    QCOMPARE(textOf(p, "constLabel10"), QStringLiteral("收银合计"));
    // A failed load is silent: the panel stays at zero and prompts nothing, not even the message
    // in the refusal.
    QVERIFY(prompter->records().isEmpty());
}

// Widgets, style sheets and font metrics need the QApplication this main creates when widgets are
// linked in. The moc include below serves the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestSaleReportWidgets)
#include "tst_salereportwidgets.moc"
