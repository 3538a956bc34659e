// The sale's record written as the request body the back office takes, byte for byte:
// every key, its JSON type and its number spelling, from the sale lines through the rules
// that spread the bill discount to the body posted; the keys a held bill leaves out.

#include "Session.h"
#include "api/salerecords.h"
#include "sale/bill.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

namespace Col = BillField;

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// A sale line as the sale screen's cells hold it: list price, count and subtotal as
// shown, at the line's own rate of 100.
void writeLine(Bill &bill, int row, const QString &price, const QString &count,
               const QString &amount)
{
    bill.insertLine(row, BillLine());
    bill.set(row, Col::Ordinal, QString::number(row + 1));
    bill.set(row, Col::BarCode, QStringLiteral("69000000%1").arg(row));
    bill.set(row, Col::ProductName, QStringLiteral("商品%1").arg(row));
    bill.set(row, Col::Quantity, count);
    bill.set(row, Col::Price, price);
    bill.set(row, Col::DiscountRate, QStringLiteral("100.00"));
    bill.set(row, Col::AfterDiscountPrice, price);
    bill.set(row, Col::Amount, amount);
    bill.set(row, Col::ProductId, QStringLiteral("P%1").arg(row));
    bill.set(row, Col::UnitId, QStringLiteral("U%1").arg(row));
    bill.set(row, Col::CanPoint, QStringLiteral("1"));
    bill.set(row, Col::FavType, QStringLiteral("0"));
}

struct Cells
{
    QString price, count, amount;
};

} // namespace

Q_DECLARE_METATYPE(Cells)

class TestSaleRecords : public QObject
{
    Q_OBJECT

private slots:
    void wholeSaleWritten();
    void heldBillLeavesThePaymentOut();
    void heldBillCarriesTheLabelsAmount();
    void heldBillReadBackAndGivenAgain();
    void numbersWrittenAsBefore_data();
    void numbersWrittenAsBefore();
    void settlementWrittenIntoTheRecord();
};

// 2 x 12.50 and 10.50 of a box of 6 without a bar code, 5.00 off the bill for the member
// C0001: 5 * 25 / 35.5 = 3.5211 off the first line, (25 - 3.5211) / 2 = 10.74 a piece,
// 21.48, (12.50 - 10.74) * 2 = 3.52 off; 10.50 - 1.4789 = 9.02, 1.48 off. 30.50 paid with
// 20 of stored value and 11 in cash, 0.50 back; 80 left on the card.
void TestSaleRecords::wholeSaleWritten()
{
    Bill bill;
    writeLine(bill, 0, QStringLiteral("12.50"), QStringLiteral("2"), QStringLiteral("25.00"));
    writeLine(bill, 1, QStringLiteral("10.50"), QStringLiteral("1"), QStringLiteral("10.50"));
    bill.set(0, Col::RelateActivityId, QStringLiteral("HD1"));
    bill.set(0, Col::ActivityIsEffect, QStringLiteral("1"));
    bill.set(1, Col::BarCode, QString());
    bill.set(1, Col::CanPoint, QStringLiteral("0"));
    bill.set(1, Col::UnitRatio, QStringLiteral("6"));
    bill.set(1, Col::UnitName, QStringLiteral("盒"));

    SaleBill::Screen screen;
    screen.total = Money::fromFen(3550);
    screen.points = 2.5;
    screen.receivable = UnitPrice::fromText(QStringLiteral("30.50"));
    screen.billDiscountType = 1;
    screen.discountAmount = Money::fromFen(500);
    screen.pointRule = 10;
    screen.clientId = QStringLiteral("C0001");
    screen.clientName = QStringLiteral("张伟");
    screen.contactId = QStringLiteral("C1");
    screen.sobId = QStringLiteral("S1");
    screen.userId = QStringLiteral("U1");
    screen.deviceId = QStringLiteral("D1");
    SaleBill::Record record = SaleBill::build(&bill, 2, screen);

    CheckoutRules::Settlement paid;
    paid.due = Money::fromFen(3050);
    paid.received = Money::fromFen(3050);
    paid.change = Money::fromFen(50);
    paid.storedValue = Money::fromFen(2000);
    paid.cash = Money::fromFen(1050);
    paid.tenders = {CheckoutRules::StoredValue, CheckoutRules::Cash};
    paid.remainingStoredValue = Money::fromFen(8000);
    SaleBill::settle(&record, paid);
    record.productCount = Quantity::units(3);
    record.fullReduAmt = Money();
    record.tillBillId = QStringLiteral("T1");

    QCOMPARE(compact(SaleRecords::request(record)),
             QStringLiteral(
                 "{\"AlipayAmt\":0,\"BankAmt\":0,\"CashAmt\":10.5,\"ClientId\":\"C0001\","
                 "\"ClientName\":\"张伟\",\"ClientType\":2,\"ContactId\":\"C1\","
                 "\"CreateUserId\":\"U1\",\"DeviceId\":\"D1\",\"DisAmt\":5,\"DiscountAmt\":30.5,"
                 "\"EffectActivityIdList\":\"HD1,\",\"FAReceAmt\":30.5,\"FavAmt\":\"5.00\","
                 "\"FractionAmt\":0,\"FullReduAmt\":0,\"GivechangeAmt\":0.5,\"OtherFee\":0,"
                 "\"PreAmt\":20,\"ProductCount\":3,\"ProductList\":["
                 "{\"AfterAmt\":21.48,\"AfterPrice\":10.74,\"BarCode\":\"690000000\","
                 "\"DiscountAmt\":3.52,\"DiscountPrice\":12.5,\"DiscountRate\":100,"
                 "\"FavType\":\"0\",\"PointRule\":10,\"ProductId\":\"P0\","
                 "\"ProductName\":\"商品0\",\"SaleAmt\":25,\"SaleCount\":2,\"SalePrice\":12.5,"
                 "\"SaleRemark\":\"\",\"UnitId\":\"U0\",\"UnitName1\":\"\"},"
                 "{\"AfterAmt\":9.02,\"AfterPrice\":9.02,\"BarCode\":\"无码收银\","
                 "\"DiscountAmt\":1.48,\"DiscountPrice\":10.5,\"DiscountRate\":100,"
                 "\"FavType\":\"0\",\"PointRule\":0,\"ProductId\":\"P1\","
                 "\"ProductName\":\"商品1\",\"SaleAmt\":10.5,\"SaleCount\":1,\"SalePrice\":10.5,"
                 "\"SaleRemark\":\"\",\"UnitId\":\"U1\",\"UnitName1\":\"盒\"}],"
                 "\"RavAmt\":5,\"ReceAmt\":30.5,\"RemainPreAmt\":80,\"SOBId\":\"S1\","
                 "\"SaleAmt\":35.5,\"SaleRemark\":\"\",\"TillBillId\":\"T1\","
                 "\"TotalPoints\":2.5,\"Type\":2,\"UserId\":\"U1\",\"WeChatAmt\":0,"
                 "\"payType\":\"31\"}"));
}

// A held bill goes before any settlement: no tender, no count, no reduction and no till
// id; a rate of 90 on 100 goes as the rate, 10 off, and no amount off with it.
void TestSaleRecords::heldBillLeavesThePaymentOut()
{
    Bill bill;
    writeLine(bill, 0, QStringLiteral("100.00"), QStringLiteral("1"), QStringLiteral("100.00"));
    SaleBill::Screen screen;
    screen.total = Money::fromFen(10000);
    screen.receivable = UnitPrice::fromText(QStringLiteral("90"));
    screen.discountRate = Rate::fromPercent(90);
    const QJsonObject held = SaleRecords::request(SaleBill::build(&bill, 1, screen));

    for (const char *key : {"FAReceAmt", "ReceAmt", "CashAmt", "BankAmt", "PreAmt", "AlipayAmt",
                            "WeChatAmt", "RemainPreAmt", "GivechangeAmt", "FractionAmt", "payType",
                            "ProductCount", "FullReduAmt", "TillBillId", "FavAmt"})
        QVERIFY2(!held.contains(QLatin1String(key)), key);
    QCOMPARE(compact(QJsonArray{
                 held.value(QStringLiteral("DiscountRate")), held.value(QStringLiteral("RavAmt")),
                 held.value(QStringLiteral("DiscountAmt")), held.value(QStringLiteral("DisAmt"))}),
             QStringLiteral("[90,90,90,10]"));
    QCOMPARE(held.value(QStringLiteral("ProductList")).toArray().size(), 1);
}

// A label of 15.93 for 1.245 kg of goods at 12.80 (12.80 x 1.245 = 15.936) beside 10.50 of
// goods without a label: the held bill names the label's 15.93 on its line alone, as the
// product records do ("ScaleAmt"); the sale's record names it nowhere.
void TestSaleRecords::heldBillCarriesTheLabelsAmount()
{
    Bill bill;
    writeLine(bill, 0, QStringLiteral("12.80"), QStringLiteral("1.245"), QStringLiteral("15.93"));
    bill.keepExactPrice(0, UnitPrice::per(Money::fromFen(1593), Quantity::fromMilli(1245)));
    writeLine(bill, 1, QStringLiteral("10.50"), QStringLiteral("1"), QStringLiteral("10.50"));
    SaleBill::Screen screen;
    screen.total = Money::fromFen(2643);
    screen.receivable = UnitPrice::fromText(QStringLiteral("26.43"));
    const SaleBill::Record record = SaleBill::build(&bill, 2, screen);

    const QJsonArray held =
        SaleRecords::heldRequest(record).value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(held.size(), 2);
    QCOMPARE(held.at(0).toObject().value(QStringLiteral("ScaleAmt")), QJsonValue(15.93));
    QCOMPARE(held.at(0).toObject().value(QStringLiteral("SaleAmt")), QJsonValue(15.93));
    QVERIFY(!held.at(1).toObject().contains(QStringLiteral("ScaleAmt")));
    // Apart from that key the held lines are the sale's.
    const QJsonArray sold =
        SaleRecords::request(record).value(QStringLiteral("ProductList")).toArray();
    QJsonObject first = held.at(0).toObject();
    first.remove(QStringLiteral("ScaleAmt"));
    QCOMPARE(first, sold.at(0).toObject());
    QCOMPARE(held.at(1).toObject(), sold.at(1).toObject());
}

// A held bill as the server gives it back: its lines read as product records with their
// count, price and remark (the label's 15.93 kept), its member and discount; given back
// to the server, it goes as it came with its lines as the ProductList under this
// session's keys, whatever the server's copy named; kept as text, it reads back the same.
void TestSaleRecords::heldBillReadBackAndGivenAgain()
{
    const QJsonObject label{{QStringLiteral("ProductId"), QStringLiteral("P0022")},
                            {QStringLiteral("UnitId"), QStringLiteral("U0022")},
                            {QStringLiteral("BarCode"), QStringLiteral("10001")},
                            {QStringLiteral("ProductName"), QStringLiteral("富士苹果")},
                            {QStringLiteral("SaleCount"), QStringLiteral("1.245")},
                            {QStringLiteral("SalePrice"), 12.8},
                            {QStringLiteral("SaleRemark"), QStringLiteral("称重")},
                            {QStringLiteral("SaleAmt"), 15.93},
                            {QStringLiteral("ScaleAmt"), 15.93}};
    const QJsonObject crisps{{QStringLiteral("ProductId"), QStringLiteral("P0004")},
                             {QStringLiteral("UnitId"), QStringLiteral("U0004")},
                             {QStringLiteral("SaleCount"), 2},
                             {QStringLiteral("SalePrice"), QStringLiteral("7.50")}};
    const QJsonObject data{{QStringLiteral("SaleId"), QStringLiteral("H1")},
                           {QStringLiteral("SaleDetails"), QJsonArray{label, crisps}},
                           {QStringLiteral("FavAmt"), QStringLiteral("5.00")},
                           {QStringLiteral("DiscountRate"), 100},
                           {QStringLiteral("ClientId"), QStringLiteral("C0001")},
                           {QStringLiteral("ClientName"), QStringLiteral("王芳")},
                           {QStringLiteral("TotalPoints"), 3},
                           {QStringLiteral("UserId"), QStringLiteral("someone else")}};

    const SaleRecords::HeldRecord held = SaleRecords::heldRecord(data);
    QCOMPARE(held.clientId, QStringLiteral("C0001"));
    QCOMPARE(held.totalPoints, 3.0);
    QCOMPARE(held.favAmt.text(), QStringLiteral("5.00"));
    QCOMPARE(held.discountRate.text(), QStringLiteral("100.00"));
    QCOMPARE(held.lines.size(), 2);
    const SalePricing::LineRecord &first = held.lines.at(0).line;
    QCOMPARE(first.productId, QStringLiteral("P0022"));
    QCOMPARE(first.count, 1.245);
    QCOMPARE(first.salePrice.text(2), QStringLiteral("12.80"));
    QCOMPARE(first.remark, QStringLiteral("称重"));
    QCOMPARE(first.scaleAmt.text(), QStringLiteral("15.93"));
    QVERIFY(!first.canPoint);
    QVERIFY(!first.allowDiscount);
    QCOMPARE(held.lines.at(1).line.count, 2.0);
    QCOMPARE(held.lines.at(1).line.salePrice.text(2), QStringLiteral("7.50"));

    UserLoginInfo &user = Session::current().login();
    user.ContactId = QStringLiteral("CT1");
    user.SOBId = QStringLiteral("SOB1");
    user.UserId = QStringLiteral("U1");
    user.DeviceId = QStringLiteral("D1");
    const QJsonObject again = SaleRecords::heldAgainRequest(held);
    QCOMPARE(compact(again),
             QStringLiteral("{\"ClientId\":\"C0001\",\"ClientName\":\"王芳\",\"ClientType\":2,"
                            "\"ContactId\":\"CT1\",\"CreateUserId\":\"U1\",\"DeviceId\":\"D1\","
                            "\"DiscountRate\":100,\"FavAmt\":\"5.00\",\"ProductList\":") +
                 compact(QJsonArray{label, crisps}) +
                 QStringLiteral(",\"SOBId\":\"SOB1\",\"TotalPoints\":3,\"Type\":2,"
                                "\"UserId\":\"U1\"}"));

    // Kept as the server's reply, as an earlier version kept it too.
    const SaleRecords::HeldRecord kept = SaleRecords::heldFromText(SaleRecords::heldText(held));
    QCOMPARE(kept.given, data);
    QCOMPARE(kept.lines.size(), 2);
    const QString earlier = compact(QJsonObject{{QStringLiteral("IsSuccess"), true},
                                                {QStringLiteral("Message"), QStringLiteral("成功")},
                                                {QStringLiteral("Data"), data}});
    QCOMPARE(SaleRecords::heldFromText(earlier).given, data);
    QVERIFY(SaleRecords::heldFromText(QStringLiteral("not a bill")).isEmpty());
    QVERIFY(SaleRecords::heldText(SaleRecords::HeldRecord()).isEmpty());
}

// The figures of the record as the server receives them, byte for byte: the number forms
// of sums that doubles do not hold exactly and of counts with three decimals.
void TestSaleRecords::numbersWrittenAsBefore_data()
{
    QTest::addColumn<QList<Cells>>("lineList");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("input");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("receivable");
    // SalePrice, SaleCount, DiscountPrice, SaleAmt, AfterPrice, AfterAmt, DiscountAmt of
    // the first line.
    QTest::addColumn<QString>("firstLine");
    // SaleAmt, DiscountAmt, DisAmt of the bill.
    QTest::addColumn<QString>("billFigures");

    // 0.1 three times is 0.3, not 0.30000000000000004.
    QTest::newRow("0.1 three times") << QList<Cells>{{"0.10", "3", "0.30"}} << 1 << 0.0 << "0.30"
                                     << 0.3 << "[0.1,3,0.1,0.3,0.1,0.3,0]"
                                     << "[0.3,0.3,0]";
    // 12.34 * 1.235 = 15.2399, 15.24; 15.24 / 1.235 = 12.3401, 12.34 each, 15.24 again.
    // The list prices come to 15.2399, 0.0001 under the 15.24 due: no discount, and no
    // sign on it.
    QTest::newRow("a count of three decimals")
        << QList<Cells>{{"12.34", "1.235", "15.24"}} << 1 << 0.0 << "15.24" << 15.24
        << "[12.34,1.235,12.34,15.24,12.34,15.24,0]"
        << "[15.24,15.24,0]";
    // 0.1 + 0.2 = 0.3 at rate 50: 0.15 off, 0.05 of the 0.1 line, 0.1 of the 0.2 line.
    QTest::newRow("rate 50 on 0.1 and 0.2")
        << QList<Cells>{{"0.10", "1", "0.10"}, {"0.20", "1", "0.20"}} << 0 << 50.0 << "0.30" << 0.15
        << "[0.1,1,0.1,0.1,0.05,0.05,0.05]"
        << "[0.3,0.15,0.15]";
    // Half of 1.01 is 0.505, which the screen shows as 0.51 due (half away from zero):
    // the lines come to the 0.51 shown and asked, 0.50 off.
    QTest::newRow("rate 50 on a half cent") << QList<Cells>{{"1.01", "1", "1.01"}} << 0 << 50.0
                                            << "1.01" << 0.51 << "[1.01,1,1.01,1.01,0.51,0.51,0.5]"
                                            << "[1.01,0.51,0.5]";
}

void TestSaleRecords::numbersWrittenAsBefore()
{
    QFETCH(QList<Cells>, lineList);
    QFETCH(int, mode);
    QFETCH(double, input);
    QFETCH(QString, total);
    QFETCH(double, receivable);
    QFETCH(QString, firstLine);
    QFETCH(QString, billFigures);

    Bill bill;
    for (int row = 0; row < lineList.size(); ++row)
        writeLine(bill, row, lineList.at(row).price, lineList.at(row).count,
                  lineList.at(row).amount);
    SaleBill::Screen screen;
    screen.total = Money::fromText(total);
    screen.billDiscountType = mode;
    if (mode == 0)
        screen.discountRate = Rate::fromPercent(input);
    else
        screen.discountAmount = Money::fromYuan(input);
    screen.receivable = UnitPrice::fromYuan(receivable);
    const QJsonObject record =
        SaleRecords::request(SaleBill::build(&bill, lineList.size(), screen));

    auto written = [](const QJsonObject &o, const QStringList &keys) {
        QJsonArray values;
        for (const QString &key : keys)
            values.append(o.value(key));
        return compact(values);
    };
    QCOMPARE(written(record.value(QStringLiteral("ProductList")).toArray().at(0).toObject(),
                     {QStringLiteral("SalePrice"), QStringLiteral("SaleCount"),
                      QStringLiteral("DiscountPrice"), QStringLiteral("SaleAmt"),
                      QStringLiteral("AfterPrice"), QStringLiteral("AfterAmt"),
                      QStringLiteral("DiscountAmt")}),
             firstLine);
    QCOMPARE(written(record, {QStringLiteral("SaleAmt"), QStringLiteral("DiscountAmt"),
                              QStringLiteral("DisAmt")}),
             billFigures);
}

// Stored value 30 and WeChat Pay 20 on 50.005 taken as 50.01, 10 given in cash of which
// 9.99 comes back: the record names each tender its own way, and a tender not used is 0.
void TestSaleRecords::settlementWrittenIntoTheRecord()
{
    CheckoutRules::Settlement s;
    s.due = Money::fromFen(5001);
    s.received = Money::fromFen(5001);
    s.change = Money::fromFen(999);
    s.fraction = UnitPrice::fromText(QStringLiteral("0.005"));
    s.storedValue = Money::fromFen(3000);
    s.weChatPay = Money::fromFen(2000);
    s.cash = Money::fromFen(1);
    s.tenders = {CheckoutRules::StoredValue, CheckoutRules::Cash, CheckoutRules::WeChatPay};
    s.remainingStoredValue = Money::fromFen(1250);
    s.remainingArrears = Money::fromFen(-999);
    s.print = true;
    s.chosenCouponIds = QStringList{QStringLiteral("CP1")};

    SaleBill::Record bill;
    SaleBill::settle(&bill, s);
    const QJsonObject written = SaleRecords::request(bill);
    // The settlement's keys beside the record's type.
    QJsonObject settled{{QStringLiteral("Type"), written.value(QStringLiteral("Type"))}};
    for (const char *key :
         {"AlipayAmt", "BankAmt", "CashAmt", "FAReceAmt", "FractionAmt", "GivechangeAmt", "PreAmt",
          "ReceAmt", "RemainPreAmt", "WeChatAmt", "payType"})
        settled.insert(QLatin1String(key), written.value(QLatin1String(key)));
    QCOMPARE(compact(settled),
             QStringLiteral("{\"AlipayAmt\":0,\"BankAmt\":0,\"CashAmt\":0.01,"
                            "\"FAReceAmt\":50.01,\"FractionAmt\":0.005,\"GivechangeAmt\":9.99,"
                            "\"PreAmt\":30,\"ReceAmt\":50.01,\"RemainPreAmt\":12.5,\"Type\":2,"
                            "\"WeChatAmt\":20,\"payType\":\"315\"}"));
}

QTEST_APPLESS_MAIN(TestSaleRecords)
#include "tst_salerecords.moc"
