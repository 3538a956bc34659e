// The sales query's rules without a window: the page bar, the requests, a bill row's
// texts and keys, the total's button, product rows, the discount, the tenders and the
// reprint job, and the statistics panel's fonts and counts.

#include "AppProperty.h"
#include "Report/salereportrules.h"

#include <QtTest>

using namespace SaleReport;

// Qt Test runs each private slot as a test and feeds a slot X from X_data, once per row, so a new
// case is usually just a new row. The checks use plain values such as texts, rectangles and JSON
// objects, which need no window or font.
class TestSaleReportRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of the page size of six: 6 bills still fit one page, 7 need a
    // second, 12 fill exactly two, and 13 open a third. That catches a page count that is off by
    // one at a full page.
    void pager_data()
    {
        QTest::addColumn<int>("bills");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::newRow("7 bills, page 1") << 7 << 1 << "1/2" << false << true;
        QTest::newRow("7 bills, page 2") << 7 << 2 << "2/2" << true << false;
        QTest::newRow("6 bills") << 6 << 1 << "1/1" << false << false;
        QTest::newRow("1 bill") << 1 << 1 << "1/1" << false << false;
        QTest::newRow("13 bills, page 2") << 13 << 2 << "2/3" << true << true;
        QTest::newRow("12 bills, page 2") << 12 << 2 << "2/2" << true << false;
    }
    void pager()
    {
        QFETCH(int, bills);
        QFETCH(int, page);
        QFETCH(QString, pageText);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        // The page count is bills divided by six, rounded up: 13 bills give two full pages and one
        // bill over, so "2/3". Page 2 of those has neighbours on both sides and enables both
        // buttons.
        const Pager p = Pager::of(bills, page);
        QCOMPARE(p.countText(), QString::number(bills));
        QCOMPARE(p.pageText(), pageText);
        QCOMPARE(p.prevEnabled, prev);
        QCOMPARE(p.nextEnabled, next);
    }

    // With no bills the bar reads "0/0", not "1/1", and both buttons are off.
    void emptyPager()
    {
        const Pager p = Pager::empty();
        QCOMPARE(p.countText(), QStringLiteral("0"));
        QCOMPARE(p.pageText(), QStringLiteral("0/0"));
        QVERIFY(!p.prevEnabled);
        QVERIFY(!p.nextEnabled);
    }

    void requestsCarryNumbers()
    {
        // The page number goes out under both Page and NowPage, and the page size under both rp
        // and PageSize. Each pair has to carry the same value.
        const QJsonObject list = SaleApi::billsRequest(billPage(2, 3));
        // Type must be a JSON number. Sent as the text "2" it would make toInt() return 0, so this
        // check names the cause before the value is compared.
        QVERIFY(list.value(QStringLiteral("Type")).isDouble());
        QCOMPARE(list.value(QStringLiteral("Type")).toInt(), 2);
        QCOMPARE(list.value(QStringLiteral("Page")).toInt(), 3);
        QCOMPARE(list.value(QStringLiteral("NowPage")).toInt(), 3);
        QCOMPARE(list.value(QStringLiteral("rp")).toInt(), 6);
        QCOMPARE(list.value(QStringLiteral("PageSize")).toInt(), 6);
        // Only the presence of these keys is checked, not their values. QVERIFY2 prints the key
        // that is absent.
        for (const char *k : {"ContactId", "SOBId", "UserId", "DeviceId"})
            QVERIFY2(list.contains(QLatin1String(k)), k);
        const QJsonObject total = SaleApi::totalAmountRequest(1);
        QVERIFY(total.value(QStringLiteral("Type")).isDouble());
        QCOMPARE(total.value(QStringLiteral("Type")).toInt(), 1);
        // otherPeriod swaps 1 and 2, so applying it twice leads back to the start.
        QCOMPARE(otherPeriod(1), 2);
        QCOMPARE(otherPeriod(2), 1);
    }

    void rowTextsAndKeys()
    {
        // The record mixes JSON types on purpose: amounts come as a number and as text, WriteBack
        // as 1.0 and BillState as text. All of them have to end up as the same plain texts.
        const QJsonObject record{
            {QStringLiteral("BillId"), QStringLiteral("id-7")},
            {QStringLiteral("BillNo"), QStringLiteral("XS0007")},
            {QStringLiteral("BillType"), 2},
            {QStringLiteral("CreateTime"), QStringLiteral("2026-12-14 09:05:03")},
            {QStringLiteral("ClientName"), QStringLiteral("王五")},
            {QStringLiteral("FAReceAmt"), 12.5},
            {QStringLiteral("ReceAmt"), QStringLiteral("1000000")},
            {QStringLiteral("WriteBack"), 1.0},
            {QStringLiteral("BillState"), QStringLiteral("1")}};
        const ReportRecords::BillRow bill = ReportRecords::billRow(record);
        // The order is a contract, because the bill row widget reads these texts by position.
        // Amounts get two decimals whatever their JSON type: 12.5 becomes "12.50", and the text
        // "1000000" becomes "1000000.00" without an exponent. The mark 1.0 becomes "1".
        QCOMPARE(rowTexts(bill), (QStringList{"XS0007", "2", "2026-12-14 09:05:03", "王五", "12.50",
                                              "1000000.00", "1", "1"}));
        // The keys are positional too: id, number, type, write-back mark, state. RowKeys::from
        // reads them back in this order.
        QCOMPARE(rowKeys(bill), (QStringList{"id-7", "XS0007", "2", "1", "1"}));
        // Bill type "2" survives the trip through the list and is what makes isReturn() true.
        const RowKeys k = RowKeys::from(rowKeys(bill));
        QVERIFY(k.isReturn());
        QCOMPARE(k.billId, QStringLiteral("id-7"));
        // A short key list reads as empty texts rather than failing.
        QCOMPARE(RowKeys::from({QStringLiteral("x")}).billType, QString());
    }

    // The width is 7 pixels per character plus 16, counting the currency sign: six characters give
    // 58 and nine give 79. The left edge is 255 minus the width, so 197 and 176, and the button
    // grows to the left.
    void totalButton_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("short keeps the form") << 0.0 << "￥0.00" << QRect(204, 24, 51, 20);
        QTest::newRow("nine characters") << 12345.67 << "￥12345.67" << QRect(176, 24, 79, 20);
        QTest::newRow("six characters") << 12.0 << "￥12.00" << QRect(197, 24, 58, 20);
    }
    void totalButton()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        QCOMPARE(totalText(Money::fromYuan(amount)), text);
        QCOMPARE(totalGeometry(text), geometry);
        // QRect::right() is left plus width minus one, so one is added to get the outer edge: 176
        // + 79 = 255 for nine characters.
        QCOMPARE(totalGeometry(text).right() + 1, 255);
    }

    void productRows()
    {
        // This line has neither a real product id nor a barcode, so its own name must give way to
        // the fixed caption for goods without a code.
        const QJsonObject noCode{
            {QStringLiteral("ProductId"), QStringLiteral("00000000-0000-0000-0000-000000000000")},
            {QStringLiteral("BarCode"), QString()},
            {QStringLiteral("ProductName"), QStringLiteral("临时商品")},
            {QStringLiteral("SaleCount"), 1.5},
            {QStringLiteral("SalePrice"), 3},
            {QStringLiteral("DiscountRate"), 100},
            {QStringLiteral("DiscountPrice"), 3},
            {QStringLiteral("ProductRemark"), QStringLiteral("备注")},
            {QStringLiteral("SaleAmt"), 4.5},
            {QStringLiteral("UnitName1"), QStringLiteral("个")}};
        // The last argument sets the decimals of the count only: 1.5 with 3 places reads "1.500",
        // while prices, rate and amount keep two. The second argument comes back as the tenth
        // text.
        QCOMPARE(productTexts(ReportRecords::detailLine(noCode, false), QStringLiteral("1"), 3),
                 (QStringList{"", "无码收银", "1.500", "3.00", "100.00", "3.00", "备注", "4.50",
                              "个", "1"}));
        // The same zero id with a barcode keeps its name.
        QJsonObject coded = noCode;
        // insert() replaces the value of a key that is already there, and it does so in the copy,
        // leaving noCode as it was.
        coded.insert(QStringLiteral("BarCode"), QStringLiteral("690"));
        QCOMPARE(
            productTexts(ReportRecords::detailLine(coded, false), QStringLiteral("1"), 0).at(1),
            QStringLiteral("临时商品"));
        // A return reads the return keys.
        const QJsonObject back{{QStringLiteral("ProductName"), QStringLiteral("可乐")},
                               {QStringLiteral("ReturnCount"), 2},
                               {QStringLiteral("ReturnPrice"), 2.5},
                               {QStringLiteral("ReturnAmt"), 5},
                               {QStringLiteral("SaleAmt"), 99}};
        // SaleAmt is 99 here as a decoy: if the return flag were ignored, the amount would read
        // "99.00" instead of the 5.00 from ReturnAmt.
        const QStringList t =
            productTexts(ReportRecords::detailLine(back, true), QStringLiteral("2"), 0);
        // With zero places the count has no decimal point at all.
        QCOMPARE(t.at(2), QStringLiteral("2"));
        QCOMPARE(t.at(3), QStringLiteral("2.50"));
        QCOMPARE(t.at(7), QStringLiteral("5.00"));
        QCOMPARE(t.at(9), QStringLiteral("2"));
    }

    // A discount amount other than zero decides the line, and otherwise the rate is shown, even at
    // 100. Rates drop needless decimals, so 95 reads "95%" but 95.5 keeps its half. For an amount,
    // the return flag picks the title.
    void billDiscount_data()
    {
        QTest::addColumn<double>("fav");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("rate 95") << 0.0 << 95.0 << false << "整单折扣："
                                 << "95%";
        QTest::newRow("rate 100") << 0.0 << 100.0 << false << "整单折扣："
                                  << "100%";
        QTest::newRow("rate 95.5") << 0.0 << 95.5 << false << "整单折扣："
                                   << "95.5%";
        QTest::newRow("sale amount") << 5.0 << 100.0 << false << "整单优惠："
                                     << "￥5.00";
        QTest::newRow("return amount") << 1.2 << 100.0 << true << "整单减退："
                                       << "￥1.20";
    }
    void billDiscount()
    {
        QFETCH(double, fav);
        QFETCH(double, rate);
        QFETCH(bool, isReturn);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The return flag is needed twice, once to read the detail and once to choose the title,
        // and both calls must get the same value.
        const Discount d =
            discount(ReportRecords::billDetail(
                         {{QStringLiteral("FavAmt"), fav}, {QStringLiteral("DiscountRate"), rate}},
                         isReturn),
                     isReturn);
        QCOMPARE(d.title, title);
        QCOMPARE(d.text, text);
    }

    // Ten characters are the limit. An eleventh cuts the number to its first seven plus three
    // dots, which is ten characters again.
    void cardNumbers()
    {
        QCOMPARE(cardNoText(QStringLiteral("1234567890")), QStringLiteral("1234567890"));
        QCOMPARE(cardNoText(QStringLiteral("12345678901")), QStringLiteral("1234567..."));
    }

    // Each account adds one digit: 1 for cash, 2 for the bank card, 3 for stored value. Cash comes
    // last, so bank and cash give "21". With no account at all the result falls back to "1".
    void tenders_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("payType");
        QTest::newRow("bank card and cash")
            << QStringList{"BankAccountId", "CashAccountId"} << "21";
        QTest::newRow("none") << QStringList{} << "1";
        QTest::newRow("stored value only") << QStringList{"PreAccountId"} << "3";
        QTest::newRow("all") << QStringList{"CashAccountId", "WeChatAccountId", "AlipayAccountId",
                                            "PreAccountId", "BankAccountId"}
                             << "23451";
    }
    void tenders()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QString, payType);
        QJsonObject d;
        for (const QString &a : accounts)
            d.insert(a, QStringLiteral("acc"));
        d.insert(QStringLiteral("BankAmt"), 10); // amounts do not decide, accounts do
        QCOMPARE(ReportRecords::payType(d), payType);
        // The parsed bill must carry the same digits as the direct call, since the reprint job is
        // built from the parsed bill.
        QCOMPARE(ReportRecords::billDetail(d, false).payType, payType);
    }

    // One signed balance is split into two fields that are not negative: -12.5 becomes a balance
    // of 0 and arrears of 12.5. Rounding to cents comes first, so -0.004 counts as zero and leaves
    // no arrears.
    void reprint_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("clientBalance");
        QTest::addColumn<double>("arrears");
        QTest::newRow("in arrears") << -12.5 << 0.0 << 12.5;
        QTest::newRow("in credit") << 30.0 << 30.0 << 0.0;
        QTest::newRow("rounds first") << -0.004 << 0.0 << 0.0;
    }
    void reprint()
    {
        QFETCH(double, balance);
        QFETCH(double, clientBalance);
        QFETCH(double, arrears);
        // The product list holds one empty object, just enough to see that the array arrives with
        // its length unchanged.
        const QJsonObject detail{{QStringLiteral("BillType"), 1},
                                 {QStringLiteral("SaleNo"), QStringLiteral("XS1")},
                                 {QStringLiteral("Balance"), balance},
                                 {QStringLiteral("BankAccountId"), QStringLiteral("b")},
                                 {QStringLiteral("ProductList"), QJsonArray{QJsonObject{}}}};
        const QJsonObject set{{QStringLiteral("NowPrint"), 1}};
        const QJsonObject job =
            ReportRecords::reprintJob(ReportRecords::billDetail(detail, false), set, 1);
        // The job adds its own keys to the bill's keys. The print settings go in whole under
        // PrintSet, and the bank account alone yields pay type "2".
        QCOMPARE(job.value(QStringLiteral("ClientBalance")).toDouble(), clientBalance);
        QCOMPARE(job.value(QStringLiteral("ClientArrears")).toDouble(), arrears);
        QCOMPARE(job.value(QStringLiteral("IsFraction")).toInt(), 1);
        QCOMPARE(job.value(QStringLiteral("isOpenClientPayVal")).toInt(), 1);
        QCOMPARE(job.value(QStringLiteral("payType")).toString(), QStringLiteral("2"));
        QCOMPARE(job.value(QStringLiteral("PrintSet")).toObject(), set);
        // The bill's own keys travel unchanged.
        QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 1);
        QCOMPARE(job.value(QStringLiteral("SaleNo")).toString(), QStringLiteral("XS1"));
        QCOMPARE(job.value(QStringLiteral("ProductList")).toArray().size(), 1);
    }

    // The font steps down between nine and ten characters, the currency sign included: "￥12345.67"
    // has nine and keeps the large size. Tenders drop from 26 to 16 pixels, the total only from 30
    // to 26.
    void statisticsFonts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tender");
        QTest::addColumn<int>("total");
        QTest::newRow("nine") << "￥12345.67" << 26 << 30;
        QTest::newRow("ten") << "￥123456.78" << 16 << 26;
    }
    void statisticsFonts()
    {
        QFETCH(QString, text);
        QFETCH(int, tender);
        QFETCH(int, total);
        QCOMPARE(tenderFontPx(text), tender);
        QCOMPARE(totalFontPx(text), total);
    }

    // A million is the telling case, because QString::number() on a double would by default write
    // it as "1e+06".
    void countsAreWhole()
    {
        QCOMPARE(countText(1000000), QStringLiteral("1000000"));
        QCOMPARE(countText(7), QStringLiteral("7"));
        QCOMPARE(countText(0), QStringLiteral("0"));
    }
};

// This main creates only a QCoreApplication, so a test that needs a widget or font metrics cannot
// go here. The moc file is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSaleReportRules)
#include "tst_salereportrules.moc"
