// The five receipt fillers on the built-in templates: which lines a receipt prints for
// members and guests, reductions, tenders, gifts, returns, top-ups and shifts.

#include "Shell/AppResources.h"
#include "Print/receiptengine.h"
#include "Print/receiptfillers.h"
#include "receiptsamples.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Change = std::function<void(QJsonObject &)>;

// The receipt's lines without their line ends.
QStringList printedLines(const RenderedReceipt &r)
{
    // A blank line that ends in "\r\n" leaves a part holding "\r", so it is not skipped here and
    // stays in the list as an empty string. Blank lines ended by "\n" alone are dropped.
    QStringList lines = r.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &l : lines)
        l.remove(QLatin1Char('\r'));
    return lines;
}

// Changes one key in the first product line and leaves the others alone. Qt's JSON values are
// copies, so the line goes back into the array and the array back into the job; without both steps
// the change would be lost. ProductList must hold at least one line, since first() may not be
// called on an empty array.
void setLine(QJsonObject &job, const QString &key, const QJsonValue &value)
{
    QJsonArray list = job.value(QStringLiteral("ProductList")).toArray();
    QJsonObject line = list.first().toObject();
    line.insert(key, value);
    list.replace(0, line);
    job.insert(QStringLiteral("ProductList"), list);
}

} // namespace

// Lets a std::function travel through a test data column and QFETCH. The macro has to stand at
// global scope, which is why it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Change)

class TestReceiptFillers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others. Each slot ending in _data fills the table for
    // the slot of the same name, which then runs once per row.
    void initTestCase();
    void fields_data();
    void fields();
    void roundingAtThePricesDigits_data();
    void roundingAtThePricesDigits();
    void shiftRowsFollowTheShopsSwitches();
    void itemLinesOfAShopsTemplate_data();
    void itemLinesOfAShopsTemplate();

private:
    // Directory handed to the session as homeDir in fields() and roundingAtThePricesDigits(). It
    // is removed when the test object is destroyed.
    QTemporaryDir home;
};

// If the check on the directory fails here, Qt Test runs none of the test functions.
void TestReceiptFillers::initTestCase()
{
    initAppResources();
    QVERIFY(home.isValid());
}

// Each row is a sample job plus one change to it, so a row names just the values it is about. The
// values must follow the column order: job, chain, change, printed, absent.
void TestReceiptFillers::fields_data()
{
    QTest::addColumn<QJsonObject>("job");
    QTest::addColumn<bool>("chain");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("printed"); // whole lines that must be there
    QTest::addColumn<QStringList>("absent");  // texts no line may hold

    // The argument picks the paper: 1 gives the 58 mm sample and 2 the 80 mm one.
    const QJsonObject sale = ReceiptSamples::sale(1);
    const QJsonObject sale80 = ReceiptSamples::sale(2);
    const QJsonObject ret = ReceiptSamples::saleReturn(1);
    const QJsonObject topUp = ReceiptSamples::topUp(1);
    const QJsonObject topUp80 = ReceiptSamples::topUp(2);
    // Stands for no expectation: the loop over an empty list in fields() checks nothing.
    const QStringList none;
    // Leaves the sample as it is. Rows wrap it in Change(...) because a column takes exactly its
    // declared type, and a bare lambda has a type of its own.
    auto keep = [](QJsonObject &) {};

    // Besides the two rows that do not apply, the absent texts catch a placeholder left unfilled
    // ("#{") and a template tag left in the output ("<").
    QTest::newRow("sample member, single store")
        << sale << false << Change(keep)
        << QStringList{"收银员：张三",  "会员卡：VIPCLIENT007", "实时余额：200.00",
                       "本次积分：200", "剩余积分：2000",       "下单时间：2015-06-11 00:00:00"}
        << QStringList{"实时欠款", "#{", "<", "满额减", "零头处理"};
    // An empty ClientCode is what makes a guest: the card line stays with 来宾 in it, while the
    // balance and points lines go altogether.
    QTest::newRow("guest") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("ClientCode"), QString());
    }) << QStringList{"会员卡：来宾"}
                           << QStringList{"实时余额", "实时欠款", "本次积分", "剩余积分"};
    // Same job as the first row, so the missing balance comes from the chain flag alone.
    QTest::newRow("chain member: points only")
        << sale << true << Change(keep) << QStringList{"本次积分：200", "剩余积分：2000"}
        << QStringList{"实时余额", "实时欠款"};
    // Arrears take the place of the balance: the sample would print 200.00 as balance, but with
    // 35.5 owed the arrears line prints instead.
    QTest::newRow("member in arrears")
        << sale << false
        << Change([](QJsonObject &j) { j.insert(QStringLiteral("ClientArrears"), 35.5); })
        << QStringList{"实时欠款：35.50"} << QStringList{"实时余额"};
    // JSON numbers are doubles, and Qt's default formatting with six significant digits would turn
    // 1234567 into 1.23457e+06. Points must print as a whole number.
    QTest::newRow("a million points")
        << sale << false
        << Change([](QJsonObject &j) { j.insert(QStringLiteral("AllIntegral"), 1234567); })
        << QStringList{"剩余积分：1234567"} << QStringList{"e+"};
    // An amount may arrive as a string: "5" prints as 5.00. A reduction also suppresses the
    // discount rate line.
    QTest::newRow("reduction given as text") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("FavAmt"), QStringLiteral("5"));
    }) << QStringList{"整单优惠：5.00"} << QStringList{"整单折扣"};
    // The opposite case: with a reduction of 0 the rate line prints and the reduction line goes.
    QTest::newRow("no reduction, rate 90") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("FavAmt"), 0);
        j.insert(QStringLiteral("DiscountRate"), 90);
    }) << QStringList{"整单折扣：90.00%"} << QStringList{"整单优惠"};
    QTest::newRow("full reduction and fraction") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("FullReduAmt"), 20);
        j.insert(QStringLiteral("IsFraction"), 1);
        j.insert(QStringLiteral("FractionAmt"), 0.3);
    }) << QStringList{"满额减：20.00", "零头处理：0.30"}
                                                 << none;
    // The same 0.3 as in the row above, but IsFraction is 0: the switch decides whether the line
    // prints, not the amount.
    QTest::newRow("fraction not shown") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("IsFraction"), 0);
        j.insert(QStringLiteral("FractionAmt"), 0.3);
    }) << none << QStringList{"零头处理"};
    // Negative change prints as 0.00 and is not added to the cash either, which would give 97.00
    // instead of 100.00.
    QTest::newRow("negative change") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("CashAmt"), 100);
        j.insert(QStringLiteral("GivechangeAmt"), -3);
    }) << QStringList{"找零：0.00", "实收(现金)：100.00"}
                                     << none;
    // The cash line shows what the customer handed over, so the change is added back: 7298 + 2 =
    // 7300.
    QTest::newRow("change on top of cash") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("CashAmt"), 7298);
        j.insert(QStringLiteral("GivechangeAmt"), 2);
    }) << QStringList{"找零：2.00", "实收(现金)：7300.00"}
                                           << none;
    // payType is a set of digits, one for each tender, so "31" prints two lines. The BankAmt of 1
    // stays off the receipt because no digit names the bank card.
    QTest::newRow("payType 31") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("payType"), QStringLiteral("31"));
        j.insert(QStringLiteral("PreAmt"), 7000);
        j.insert(QStringLiteral("CashAmt"), 298);
        j.insert(QStringLiteral("BankAmt"), 1);
    }) << QStringList{"实收(储值卡)：7000.00", "实收(现金)：298.00"}
                                << QStringList{"银联卡", "支付宝", "微信"};
    // An empty payType still prints the cash line, and the 5 in PreAmt brings no stored-value line
    // with it.
    QTest::newRow("payType empty") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("payType"), QString());
        j.insert(QStringLiteral("GivechangeAmt"), 2);
        j.insert(QStringLiteral("PreAmt"), 5);
    }) << QStringList{"实收(现金)：7300.00"}
                                   << QStringList{"储值卡", "银联卡", "支付宝", "微信"};
    QTest::newRow("payType 45") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("payType"), QStringLiteral("45"));
        j.insert(QStringLiteral("AlipayAmt"), 7000);
        j.insert(QStringLiteral("WeChatAmt"), 298);
    }) << QStringList{"实收(支付宝)：7000.00", "实收(微信)：298.00"}
                                << QStringList{"现金"};
    // On a sale the gift mark may stand anywhere in ProductRemark, here after 促销. The expected
    // text ends in a blank, since whole lines are compared.
    QTest::newRow("gift with a unit") << sale << false << Change([](QJsonObject &j) {
        setLine(j, QStringLiteral("ProductName"), QStringLiteral("可乐"));
        setLine(j, QStringLiteral("UnitName1"), QStringLiteral("箱"));
        setLine(j, QStringLiteral("ProductRemark"), QStringLiteral("促销【赠品】"));
    }) << QStringList{"可乐(箱)(赠品) "}
                                      << none;
    // As a double 1.005 lies slightly below its decimal value, so plain two-digit formatting would
    // give 1.00; the price must print as 1.01. The count keeps its 2.5 without padding zeros. The
    // subtotal line fills the 58 mm paper: 8 columns of label, 15 blanks and 8 for the amount make
    // 31.
    QTest::newRow("item values") << sale << false << Change([](QJsonObject &j) {
        setLine(j, QStringLiteral("SalePrice"), 1.005);
        setLine(j, QStringLiteral("DiscountRate"), 85);
        setLine(j, QStringLiteral("SaleCount"), 2.5);
        setLine(j, QStringLiteral("SaleAmt"), 2.14);
    })
                                 << QStringList{QStringLiteral("        1.01    85.00%   2.5 "),
                                                QStringLiteral("小计金额") +
                                                    QString(15, QLatin1Char(' ')) +
                                                    QStringLiteral("2.14    ")}
                                 << none;
    // DiscountPrice is set to a value unlike the others to show that neither the price nor the
    // amount on this line is taken from it.
    QTest::newRow("80 mm item line")
        << sale80 << false
        << Change([](QJsonObject &j) { setLine(j, QStringLiteral("DiscountPrice"), 1899.05); })
        << QStringList{"       1999.00  100.00%  1        1999.00 "} << none;
    // An empty list removes the item block together with its tags, while the heading and the rule
    // of 31 dashes stay.
    QTest::newRow("no product lines")
        << sale << false
        << Change([](QJsonObject &j) { j.insert(QStringLiteral("ProductList"), QJsonArray()); })
        << QStringList{" 商品   单价    折扣    数量", QString(31, QLatin1Char('-'))}
        << QStringList{"小计金额", "<item>"};
    // A date that cannot be read leaves the bare label; the raw text is not printed.
    QTest::newRow("unreadable date") << sale << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("CreateDate"), QStringLiteral("yesterday"));
    }) << QStringList{"下单时间："} << none;

    // On a return the points left are worked out: 120 - 20 = 100. A sale prints AllIntegral
    // unchanged, as in the row with a million points. The two blanks after 350.50 belong to the
    // line compared.
    QTest::newRow("return of 20 of 120 points") << ret << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("TotalPoints"), 20);
        j.insert(QStringLiteral("AllIntegral"), 120);
    }) << QStringList{"扣除积分：20",       "剩余积分：100",
                      "实时余额：350.50  ", "单据号：XTD201506110002",
                      "应退：10.00",        "实退(现金)：10.00"}
                                                << QStringList{"#{", "实收"};
    // Unlike a guest's sale, a guest's return keeps the points label, with nothing after it.
    QTest::newRow("guest return") << ret << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("ClientCode"), QString());
    }) << QStringList{"会员卡：来宾", "扣除积分："}
                                  << QStringList{"剩余积分", "实时余额"};
    QTest::newRow("return by bank card") << ret << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("payType"), QStringLiteral("2"));
        j.insert(QStringLiteral("BankAmt"), 10);
    }) << QStringList{"实退(银联卡)：10.00"}
                                         << QStringList{"现金", "储值卡"};
    // A return looks at SaleRemark, and the remark must be the mark itself: the next row puts one
    // character before it and the line is no longer a gift.
    QTest::newRow("return gift") << ret << false << Change([](QJsonObject &j) {
        setLine(j, QStringLiteral("SaleRemark"), QStringLiteral("【赠品】"));
    }) << QStringList{"矿泉水550ml(瓶)(赠品) "}
                                 << none;
    QTest::newRow("return remark holding the mark") << ret << false << Change([](QJsonObject &j) {
        setLine(j, QStringLiteral("SaleRemark"), QStringLiteral("送【赠品】"));
    }) << QStringList{"矿泉水550ml(瓶) "} << QStringList{"(赠品)"};
    QTest::newRow("return reduction")
        << ret << false << Change([](QJsonObject &j) { j.insert(QStringLiteral("FavAmt"), 1.5); })
        << QStringList{"整单减退：1.50"} << QStringList{"整单折扣"};

    QTest::newRow("top-up") << topUp << false << Change(keep)
                            << QStringList{"收银员：张三",
                                           "单据号：CZD201506110001",
                                           "下单时间：2015-06-01 09:05:07",
                                           "项目类型：会员储值",
                                           "结算账户：现金",
                                           "会员姓名： 李四",
                                           "会员卡号：8001",
                                           "储值金额(元)：500.00",
                                           "赠送(元) ：50.00",
                                           "实时余额(元)：900.50"}
                            << QStringList{"实时欠款", "#{"};
    // With nothing left on the card the arrears line prints even though the arrears are 0 too, so
    // this choice rests on RemainAmt.
    QTest::newRow("top-up left at 0") << topUp << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("RemainAmt"), 0);
        j.insert(QStringLiteral("RemainArrears"), 0);
    }) << QStringList{"实时欠款(元)：0.00"}
                                      << QStringList{"实时余额"};
    QTest::newRow("top-up still in arrears") << topUp << false << Change([](QJsonObject &j) {
        j.insert(QStringLiteral("RemainAmt"), 0);
        j.insert(QStringLiteral("RemainArrears"), 12.5);
    }) << QStringList{"实时欠款(元)：12.50"} << QStringList{"实时余额"};
    // A missing FavAmt counts as 0 and the gift line still prints.
    QTest::newRow("top-up without gift, 80 mm")
        << topUp80 << false << Change([](QJsonObject &j) { j.remove(QStringLiteral("FavAmt")); })
        << QStringList{"赠送(元) ：0.00"} << none;

    QTest::newRow("coupon") << ReceiptSamples::coupon(1) << false << Change(keep)
                            << QStringList{"凭此券到店消费可参与促销活动",
                                           "有效期：2015-06-11至2015-07-11", "单笔满100元可用"}
                            << QStringList{"#{", "<barcode>"};
    // The expected figures agree with each other: 800 + 300 + 120.50 + 200 + 100 = 1520.50 taken,
    // 600 + 200 + 100 + 100 = 1000 topped up, and 800 + 600 = 1400 in cash.
    QTest::newRow("shift 58")
        << ReceiptSamples::shift(1) << false << Change(keep)
        << QStringList{"交班时间：",         "11-21 08:05至11-21 17:30", "收银员工号：0007(张三)",
                       "现金：800.00",       "银联卡：300.00",           "储值卡：120.50",
                       "支付宝：200.00",     "微信支付：100.00",         "收银合计：1520.50",
                       "储值金额：1000.00",  "储值赠送：100.00",         "现金(储)：600.00",
                       "银联卡(储)：200.00", "支付宝(储)：100.00",       "微信(储)：100.00",
                       "总现金：1400.00"}
        << QStringList{"#{"};
    // The 80 mm layout puts two figures on a line with five blanks between them. "nbsp" must not
    // show, which would mean an HTML blank had been printed as text.
    QTest::newRow("shift 80 pairs")
        << ReceiptSamples::shift(2) << false << Change(keep)
        << QStringList{"现金：800.00     银联卡：300.00", "储值卡：120.50     支付宝：200.00",
                       "储值金额：1000.00     储值赠送：100.00",
                       "现金(储)：600.00     银联卡(储)：200.00",
                       "支付宝(储)：100.00     微信(储)：100.00"}
        << QStringList{"#{", "nbsp"};
    // With no readable end the range stops after 至, and the start still prints.
    QTest::newRow("shift with an unreadable end")
        << ReceiptSamples::shift(1) << false
        << Change([](QJsonObject &j) { j.insert(QStringLiteral("End"), QString()); })
        << QStringList{"11-21 08:05至"} << none;
}

void TestReceiptFillers::fields()
{
    QFETCH(QJsonObject, job);
    QFETCH(bool, chain);
    QFETCH(Change, change);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);

    // Must come before rendering. QFETCH made a local copy, so the change does not reach other
    // rows that use the same sample.
    change(job);
    ReceiptSession session = ReceiptSamples::session();
    session.chainEdition = chain;
    session.homeDir = home.path();
    const RenderedReceipt r = ReceiptEngine::renderJob(session, job);
    const QStringList lines = printedLines(r);
    // Joined for the absent texts, which are searched for anywhere, whereas a printed text must
    // equal a whole line. It also shows the full receipt when a check fails.
    const QString shown = lines.join(QLatin1Char('\n'));
    for (const QString &line : printed)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + shown));
    for (const QString &text : absent)
        QVERIFY2(!shown.contains(text), qPrintable(text + QStringLiteral(" in:\n") + shown));
    // The sale and return layouts keep every line on the paper.
    const int billType = job.value(QStringLiteral("BillType")).toInt();
    // Widths count columns, not characters: a Chinese character takes two. A job without BillType
    // reads as 0 and is measured too.
    const int width =
        ReceiptEngine::paperWidth(job.value(QStringLiteral("PrintSet")).toObject()) == 80 ? 48 : 31;
    for (const QString &line : lines) {
        if (billType <= 2)
            QVERIFY2(ReceiptEngine::columns(line) <= width, qPrintable(line));
    }
}

// The rounding prints as the record holds it, at the shop's price digits: the receipt's
// total, reduction and rounding add up to the refund or the amount due it prints.
void TestReceiptFillers::roundingAtThePricesDigits_data()
{
    QTest::addColumn<QJsonObject>("job");
    // Number of decimals for prices, set on the session. With 3 digits -0.3 is padded to -0.300,
    // and with 2 it gives -0.30; the sign is kept on returns and sales alike.
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("printed");
    const QJsonObject ret = ReceiptSamples::saleReturn(1);
    const QJsonObject sale = ReceiptSamples::sale(1);
    QTest::newRow("return, -0.015") << ret << 3 << -0.015 << "零头处理：-0.015";
    QTest::newRow("return, 0.005") << ret << 3 << 0.005 << "零头处理：0.005";
    QTest::newRow("return, -0.3") << ret << 3 << -0.3 << "零头处理：-0.300";
    QTest::newRow("return, two digits") << ret << 2 << -0.3 << "零头处理：-0.30";
    QTest::newRow("sale, -0.015") << sale << 3 << -0.015 << "零头处理：-0.015";
}

void TestReceiptFillers::roundingAtThePricesDigits()
{
    QFETCH(QJsonObject, job);
    QFETCH(int, digits);
    QFETCH(double, fraction);
    QFETCH(QString, printed);
    // Without this switch the rounding line would not print at all, whatever the amount.
    job.insert(QStringLiteral("IsFraction"), 1);
    job.insert(QStringLiteral("FractionAmt"), fraction);
    ReceiptSession session = ReceiptSamples::session();
    session.priceDigits = digits;
    session.homeDir = home.path();
    const QStringList lines = printedLines(ReceiptEngine::renderJob(session, job));
    QVERIFY2(lines.contains(printed), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestReceiptFillers::shiftRowsFollowTheShopsSwitches()
{
    // No member stored value, Alipay off: the hand-over window leaves those figures empty.
    QJsonObject job = ReceiptSamples::shift(2);
    // The values become empty strings, not 0: an empty figure drops its line, while a 0 is still a
    // figure.
    for (const char *key :
         {"Value", "Save", "Gift", "CashSave", "BankSave", "Alipay", "AlipaySave", "WechatSave"})
        job.insert(QLatin1String(key), QString());
    ReceiptSession session = ReceiptSamples::session();
    const QStringList lines = printedLines(ReceiptEngine::renderJob(session, job));
    const QString shown = lines.join(QLatin1Char('\n'));
    // This one character occurs in every stored-value label, from 储值卡 to the (储) suffix, so a
    // single search covers them all.
    QVERIFY2(!shown.contains(QStringLiteral("储")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("支付宝")), qPrintable(shown));
    QVERIFY(lines.contains(QStringLiteral("微信支付：100.00")));
    // The total still includes the 600 of top-up cash although CashSave is now empty, so it is not
    // added up from the lines printed.
    QVERIFY(lines.contains(QStringLiteral("总现金：1400.00")));

    // The first of a pair empty, the second not: the line starts with the five blanks.
    job = ReceiptSamples::shift(2);
    job.insert(QStringLiteral("Value"), QString());
    const QStringList paired = printedLines(ReceiptEngine::renderJob(session, job));
    QVERIFY2(paired.contains(QStringLiteral("     支付宝：200.00")),
             qPrintable(paired.join(QLatin1Char('\n'))));
}

void TestReceiptFillers::itemLinesOfAShopsTemplate_data()
{
    // A shop's own item line (58 mm: the name column is 10 wide, at least one blank after
    // the name) and the names of the lines, whose bar codes are 690001, 690002, ...
    QTest::addColumn<QString>("itemLine");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("printed");
    // The name is padded by columns: 奶 takes 2, so 8 blanks fill the 10. The block has no line end
    // of its own, and none is added.
    QTest::newRow("one line") << QStringLiteral("<item>#{商品名称}|#{条形码}</item>")
                              << QStringList{QStringLiteral("奶")}
                              << QStringLiteral("奶        |690001");
    // The line end stands inside the item block, so it is repeated with each product. 红茶 takes 4
    // columns and gets 6 blanks.
    QTest::newRow("two lines") << QStringLiteral("<item>#{商品名称}|#{条形码}\r\n</item>")
                               << QStringList{QStringLiteral("奶"), QStringLiteral("红茶")}
                               << QStringLiteral("奶        |690001\r\n红茶      |690002\r\n");
    QTest::newRow("a field twice, blanks")
        << QStringLiteral("<item>#{条形码}#{空格}#{条形码}</item>")
        << QStringList{QStringLiteral("奶")} << QStringLiteral("690001        690001");
    // Braces without a '#' before them are plain text and count one column each: 1 + 2 + 1 = 4,
    // then 6 blanks.
    QTest::newRow("braces in a name")
        << QStringLiteral("<item>#{商品名称}|#{条形码}</item>")
        << QStringList{QStringLiteral("{甲}")} << QStringLiteral("{甲}      |690001");
    // The fields are put in one after the other: the '#' before the name and the name
    // "{条形码}" make a bar code placeholder, which the bar code then fills.
    QTest::newRow("a name that completes a placeholder")
        << QStringLiteral("<item>##{商品名称}|#{条形码}</item>")
        << QStringList{QStringLiteral("{条形码}")} << QStringLiteral("690001  |690001");
}

// Calls the sale filler directly instead of going through renderJob(), so the engine state it
// works on has to be set by hand first.
void TestReceiptFillers::itemLinesOfAShopsTemplate()
{
    QFETCH(QString, itemLine);
    QFETCH(QStringList, names);
    QFETCH(QString, printed);
    QJsonArray list;
    for (int i = 0; i < names.size(); ++i) {
        QJsonObject line = ReceiptSamples::product(names.at(i), 2.5);
        // Numbers the codes from 1, so the first product gets 690001 and the second 690002.
        line.insert(QStringLiteral("BarCode"), QStringLiteral("69000%1").arg(i + 1));
        list.append(line);
    }
    ReceiptEngine e(ReceiptSamples::session());
    e.setPrintSet(ReceiptSamples::printSet(1));
    e.billType = 1;
    e.printJob =
        QJsonObject{{QStringLiteral("BillType"), 1}, {QStringLiteral("ProductList"), list}};
    e.printContent = itemLine;
    // Rewrites printContent in place. The name is padded before the bar code goes in: "{条形码}"
    // takes 8 columns and gets 2 blanks, and these 2 remain when the 6-digit code replaces the
    // placeholder.
    SaleReceipt(e).orgSaleData();
    // Compares the whole text, so line ends and blanks count here, unlike in the tests that go
    // through printedLines().
    QCOMPARE(e.printContent, printed);
}

// Provides a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestReceiptFillers)
#include "tst_receiptfillers.moc"
