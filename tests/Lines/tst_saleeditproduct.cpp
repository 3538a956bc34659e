// The line editor: what it computes from each typed field, what a confirm lets through
// (empty fields, counts, sub units, stock, returns), the fields a cashier without the
// price right may touch, and the panel's keys, signals and style sheets.

#include "../Sale/salewindow.h"

#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "Lines/saleeditproduct.h"
#include "Widgets/scanscreen.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "settings/shopsettings.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Field = SaleEditRules::Field;

// Stands for the screen the editor opens over, with the sale screen's scan input and the
// return screen's: the sale screen (bill type 1) takes the keys back at the first, the
// return screen (2) at the second.
class ScreenStandIn : public QWidget, public ScanScreen
{
public:
    explicit ScreenStandIn(int billType) : m_billType(billType)
    {
        resize(1024, 768);
        scan = new QLineEdit(this);
        scan->setObjectName(QStringLiteral("scanBarcode"));
        returnScan = new QLineEdit(this);
        returnScan->setObjectName(QStringLiteral("scanBarcodeOrBillNo"));
    }
    void focusScanInput() override
    {
        (m_billType == 2 ? returnScan : scan)->setFocus(Qt::OtherFocusReason);
    }

    QLineEdit *scan = nullptr;
    QLineEdit *returnScan = nullptr;

private:
    int m_billType;
};

// A sale line of price 10, discount 100, count 3, stock 100.
QJsonObject saleLine(const QJsonObject &over = QJsonObject())
{
    QJsonObject r{{QStringLiteral("ProductId"), QStringLiteral("P1")},
                  {QStringLiteral("ProductName"), QStringLiteral("矿泉水")},
                  {QStringLiteral("Unit"), QStringLiteral("瓶")},
                  {QStringLiteral("UnitRatio"), 0},
                  {QStringLiteral("MainUnitName"), QString()},
                  {QStringLiteral("Count"), QStringLiteral("3")},
                  {QStringLiteral("ProductSalePrice"), 10},
                  {QStringLiteral("Discount"), QStringLiteral("100.00")},
                  {QStringLiteral("AfterDiscountAmt"), QStringLiteral("10.00")},
                  {QStringLiteral("TotalAmt"), QStringLiteral("30.00")},
                  {QStringLiteral("CurStoreCount"), 100},
                  {QStringLiteral("UnitCount"), 3},
                  {QStringLiteral("IsAllowNegativeInventory"), 0},
                  {QStringLiteral("IsAllowDiscount"), true},
                  {QStringLiteral("NoCodeProductId"), QStringLiteral("NC-1")},
                  {QStringLiteral("SelectRow"), QStringLiteral("2")},
                  {QStringLiteral("BillType"), 1},
                  {QStringLiteral("DefaultProductEditSelect"), 1}};
    for (auto it = over.begin(); it != over.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

using salewindow::child;

} // namespace

Q_DECLARE_METATYPE(SaleEditRules::Field)

class TestSaleEditProduct : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // the rules
    void recalculation_data();
    void recalculation();
    void scaleLabelKeepsItsUnitPrice();
    void caption_data();
    void caption();
    void confirmRefusals_data();
    void confirmRefusals();
    void confirmAnswer();
    void millionCap_data();
    void millionCap();

    // the panel
    void editedValuesFollowInThePanel();
    void rateAboveHundredRefusedInThePanel();
    void priceFieldsNeedThePriceRight_data();
    void priceFieldsNeedThePriceRight();
    void firstField_data();
    void firstField();
    void tabWalksTheFields();
    void keypadTypesIntoTheFocusedField();
    void subUnitCountIsCutToWhole();
    void removeAndCloseAndEscape_data();
    void removeAndCloseAndEscape();
    void missingStyleSheetLeavesThePanelUsable();

private:
    SaleEditProduct *openEditor(const QJsonObject &record);

    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScreenStandIn> opener;
};

void TestSaleEditProduct::initTestCase()
{
    initAppResources();
}

void TestSaleEditProduct::init()
{
    prompter = std::make_unique<ScriptedPrompter>();
    ShopSettings::current().setCountPlaces(2);
    ShopSettings::current().setPriceDigits(2);
    Session::current().isAdmin = true;
    Session::current().perms.clear();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

void TestSaleEditProduct::cleanup()
{
    opener.reset();
    prompter.reset();
    SaleEditProduct::popupSheetOverride.clear();
    ShopSettings::current().setCountPlaces(3);
    Session::current().isAdmin = false;
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

SaleEditProduct *TestSaleEditProduct::openEditor(const QJsonObject &record)
{
    opener = std::make_unique<ScreenStandIn>(
        static_cast<int>(record.value(QStringLiteral("BillType")).toDouble()));
    auto *editor = new SaleEditProduct(record, opener.get());
    opener->show();
    editor->show();
    return editor;
}

// ---------------------------------------------------------------- the rules

void TestSaleEditProduct::recalculation_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("total");

    QTest::newRow("rate 80 on 10, count 3") << saleLine() << SaleEditRules::Discount << "80"
                                            << "80"
                                            << "8.00"
                                            << "24.00";
    QTest::newRow("after-discount 9 gives rate 90")
        << saleLine() << SaleEditRules::AfterDiscountPrice << "9"
        << "90.00"
        << "9"
        << "27.00";
    QTest::newRow("count only drives the subtotal")
        << saleLine({{QStringLiteral("Discount"), QStringLiteral("80")},
                     {QStringLiteral("AfterDiscountAmt"), QStringLiteral("8.00")}})
        << SaleEditRules::Count << "5"
        << "80.00"
        << "8.00"
        << "40.00";
    QTest::newRow("price 0: after-discount leaves the rate")
        << saleLine({{QStringLiteral("ProductSalePrice"), 0},
                     {QStringLiteral("AfterDiscountAmt"), QStringLiteral("0.00")}})
        << SaleEditRules::AfterDiscountPrice << "5"
        << "100.00"
        << "5"
        << "15.00";
    QTest::newRow("price 0: a rate leaves the after-discount price")
        << saleLine({{QStringLiteral("ProductSalePrice"), 0},
                     {QStringLiteral("AfterDiscountAmt"), QStringLiteral("4.00")}})
        << SaleEditRules::Discount << "50"
        << "50"
        << "4.00"
        << "12.00";
    QTest::newRow("return against a bill: price capped at the sold price")
        << saleLine({{QStringLiteral("BillType"), 2},
                     {QStringLiteral("isRelate"), true},
                     {QStringLiteral("ProductSalePrice"), 25},
                     {QStringLiteral("OriginalSalePrice"), 20},
                     {QStringLiteral("Count"), QStringLiteral("1")}})
        << SaleEditRules::AfterDiscountPrice << "25"
        << "80.00"
        << "20.00"
        << "20.00";
    QTest::newRow("return against a bill: a rate above the sold price is capped")
        << saleLine({{QStringLiteral("BillType"), 2},
                     {QStringLiteral("isRelate"), true},
                     {QStringLiteral("ProductSalePrice"), 25},
                     {QStringLiteral("OriginalSalePrice"), 20},
                     {QStringLiteral("Count"), QStringLiteral("1")}})
        << SaleEditRules::Discount << "100"
        << "80.00"
        << "20.00"
        << "20.00";
    // Three price digits: 12.345 shows as 12.35 but is taken as it is. At 50 % a unit is
    // 6.1725, shown 6.17, and two are 12.345, so 12.35 (12.35 would give 6.18).
    QTest::newRow("three digits: 12.345 at 50 %, count 2")
        << saleLine({{QStringLiteral("ProductSalePrice"), 12.345},
                     {QStringLiteral("Count"), QStringLiteral("2")},
                     {QStringLiteral("AfterDiscountAmt"), QStringLiteral("12.35")},
                     {QStringLiteral("TotalAmt"), QStringLiteral("24.69")}})
        << SaleEditRules::Discount << "50"
        << "50"
        << "6.17"
        << "12.35";
    // 11.11 of 12.345 is 89.9959 %, so 90.00 (of 12.35 it would be 89.96); the price typed
    // is charged: two are 22.22.
    QTest::newRow("three digits: 11.11 typed on 12.345")
        << saleLine({{QStringLiteral("ProductSalePrice"), 12.345},
                     {QStringLiteral("Count"), QStringLiteral("2")},
                     {QStringLiteral("AfterDiscountAmt"), QStringLiteral("12.35")},
                     {QStringLiteral("TotalAmt"), QStringLiteral("24.69")}})
        << SaleEditRules::AfterDiscountPrice << "11.11"
        << "90.00"
        << "11.11"
        << "22.22";
    QTest::newRow("return without a bill: no cap")
        << saleLine({{QStringLiteral("BillType"), 2},
                     {QStringLiteral("ProductSalePrice"), 25},
                     {QStringLiteral("OriginalSalePrice"), 20},
                     {QStringLiteral("Count"), QStringLiteral("1")}})
        << SaleEditRules::AfterDiscountPrice << "25"
        << "100.00"
        << "25"
        << "25.00";
}

void TestSaleEditProduct::recalculation()
{
    QFETCH(QJsonObject, record);
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, discount);
    QFETCH(QString, after);
    QFETCH(QString, total);

    SaleEditRules rules(record);
    rules.setText(field, typed, field);
    QCOMPARE(rules.text(SaleEditRules::Discount), discount);
    QCOMPARE(rules.text(SaleEditRules::AfterDiscountPrice), after);
    QCOMPARE(rules.text(SaleEditRules::TotalAmt), total);
}

void TestSaleEditProduct::scaleLabelKeepsItsUnitPrice()
{
    // A label of 5.63 for 0.456 kg: the line shows 12.35 a kilo but charges 5.63 /
    // 0.456 = 12.3464912... At 80 % the unit is 9.8771..., shown 9.88, and the line
    // 5.63 x 0.8 = 4.504, so 4.50 (12.35 x 0.8 x 0.456 = 4.50528 would give 4.51). A
    // weight has three decimals.
    ShopSettings::current().setCountPlaces(3);
    SaleEditRules rules(saleLine({{QStringLiteral("ProductSalePrice"), 12.35},
                                  {QStringLiteral("Count"), QStringLiteral("0.456")},
                                  {QStringLiteral("AfterDiscountAmt"), QStringLiteral("12.35")},
                                  {QStringLiteral("TotalAmt"), QStringLiteral("5.63")}}));
    rules.keepListPrice(UnitPrice::per(Money::fromFen(563), Quantity::fromMilli(456)));
    QCOMPARE(rules.text(SaleEditRules::SalePrice), QStringLiteral("12.35"));
    rules.setText(SaleEditRules::Discount, QStringLiteral("80"), SaleEditRules::Discount);
    QCOMPARE(rules.text(SaleEditRules::AfterDiscountPrice), QStringLiteral("9.88"));
    QCOMPARE(rules.text(SaleEditRules::TotalAmt), QStringLiteral("4.50"));
    // A price that does not show as the price field does is not taken.
    SaleEditRules other(saleLine());
    other.keepListPrice(UnitPrice::fromYuan(12.345));
    other.setText(SaleEditRules::Discount, QStringLiteral("80"), SaleEditRules::Discount);
    QCOMPARE(other.text(SaleEditRules::TotalAmt), QStringLiteral("24.00"));
}

void TestSaleEditProduct::caption_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("subUnit");
    QTest::addColumn<double>("ratio");

    QTest::newRow("one unit") << saleLine() << "矿泉水" << false << 1.0;
    QTest::newRow("main unit of a product with units")
        << saleLine({{QStringLiteral("UnitRatio"), 1}}) << "矿泉水(瓶)" << false << 1.0;
    QTest::newRow("box of 12") << saleLine({{QStringLiteral("UnitRatio"), 12},
                                            {QStringLiteral("Unit"), QStringLiteral("箱")},
                                            {QStringLiteral("MainUnitName"), QStringLiteral("瓶")}})
                               << "矿泉水(箱)" << true << 12.0;
}

void TestSaleEditProduct::caption()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, caption);
    QFETCH(bool, subUnit);
    QFETCH(double, ratio);
    SaleEditRules rules(record);
    QCOMPARE(rules.caption(), caption);
    QCOMPARE(rules.isSubUnit(), subUnit);
    QCOMPARE(rules.unitRatio(), ratio);
}

void TestSaleEditProduct::confirmRefusals_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Field>("focus");
    QTest::addColumn<QString>("countText"); // null: the count stays
    QTest::addColumn<bool>("onParent");

    const QJsonObject box{{QStringLiteral("UnitRatio"), 12},
                          {QStringLiteral("Unit"), QStringLiteral("箱")},
                          {QStringLiteral("MainUnitName"), QStringLiteral("瓶")},
                          {QStringLiteral("Count"), QStringLiteral("1")}};
    auto boxWith = [&box](const QJsonObject &more) {
        QJsonObject o = box;
        for (auto it = more.begin(); it != more.end(); ++it)
            o.insert(it.key(), it.value());
        return saleLine(o);
    };

    QTest::newRow("empty count") << saleLine() << SaleEditRules::Count << ""
                                 << "数量不能为空" << SaleEditRules::Count << QString() << false;
    QTest::newRow("empty discount")
        << saleLine() << SaleEditRules::Discount << ""
        << "折扣不能为空" << SaleEditRules::Discount << QString() << false;
    QTest::newRow("empty after-discount price")
        << saleLine() << SaleEditRules::AfterDiscountPrice << ""
        << "折后单价不能为空" << SaleEditRules::AfterDiscountPrice << QString() << false;
    // Above 100 the rate would raise the price: typed, or from a price above the list's
    // 10 (12 is 120 %).
    QTest::newRow("rate 1000") << saleLine() << SaleEditRules::Discount << "1000"
                               << "折扣格式不合法" << SaleEditRules::Discount << QString() << false;
    QTest::newRow("rate 100.01") << saleLine() << SaleEditRules::Discount << "100.01"
                                 << "折扣格式不合法" << SaleEditRules::Discount << QString()
                                 << false;
    QTest::newRow("after-discount price above the list price")
        << saleLine() << SaleEditRules::AfterDiscountPrice << "12"
        << "折扣格式不合法" << SaleEditRules::Discount << QString() << false;
    QTest::newRow("count 0 in sale mode")
        << saleLine() << SaleEditRules::Count << "0"
        << "数量必须大于0" << SaleEditRules::Count << QString() << false;
    QTest::newRow("sub unit refuses a fractional count")
        << boxWith({}) << SaleEditRules::Count << "1.5"
        << "当为副单位时，数量必须为整数" << SaleEditRules::Count << QStringLiteral("1") << true;
    // A thousandth of a box is still a part of one: 2.001 is cut to 2.
    QTest::newRow("sub unit refuses a thousandth over a whole count")
        << boxWith({}) << SaleEditRules::Count << "2.001"
        << "当为副单位时，数量必须为整数" << SaleEditRules::Count << QStringLiteral("2") << true;

    // Stock 10, the bill holding 9 (8 on another line, 1 here); raising this line to 4
    // needs 12: the 2 the other line leaves are offered.
    QTest::newRow("stock: what the other lines leave")
        << saleLine({{QStringLiteral("UnitRatio"), 1},
                     {QStringLiteral("Count"), QStringLiteral("1")},
                     {QStringLiteral("CurStoreCount"), 10},
                     {QStringLiteral("UnitCount"), 9}})
        << SaleEditRules::Count << "4"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("2.00")
        << false;
    QTest::newRow("stock: a fraction left is cut down, not rounded up")
        << saleLine({{QStringLiteral("Count"), QStringLiteral("1")},
                     {QStringLiteral("CurStoreCount"), 2.456},
                     {QStringLiteral("UnitCount"), 1}})
        << SaleEditRules::Count << "3"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("2.45")
        << false;
    // Boxes of 12, stock 30 bottles, nothing else on the bill: two whole boxes.
    QTest::newRow("stock: whole boxes for a sub unit")
        << boxWith({{QStringLiteral("CurStoreCount"), 30}, {QStringLiteral("UnitCount"), 12}})
        << SaleEditRules::Count << "3"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("2")
        << false;
    // Other lines already hold more than the stock: nothing is offered, never less.
    QTest::newRow("stock: never below nothing")
        << boxWith({{QStringLiteral("CurStoreCount"), 10}, {QStringLiteral("UnitCount"), 36}})
        << SaleEditRules::Count << "2"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("0")
        << false;

    const QJsonObject ret{{QStringLiteral("BillType"), 2},
                          {QStringLiteral("NoReturnCount"), 3},
                          {QStringLiteral("Count"), QStringLiteral("1")}};
    auto returnWith = [&ret](const QJsonObject &more) {
        QJsonObject o = ret;
        for (auto it = more.begin(); it != more.end(); ++it)
            o.insert(it.key(), it.value());
        return saleLine(o);
    };
    QTest::newRow("return: empty price")
        << returnWith({}) << SaleEditRules::SalePrice << ""
        << "单价不能为空" << SaleEditRules::SalePrice << QString() << false;
    QTest::newRow("return: empty amount")
        << returnWith({}) << SaleEditRules::AfterDiscountPrice << ""
        << "金额不能为空" << SaleEditRules::AfterDiscountPrice << QString() << false;
    QTest::newRow("return: count 0")
        << returnWith({}) << SaleEditRules::Count << "0"
        << "数量必须大于0" << SaleEditRules::Count << QString() << false;
    QTest::newRow("return: more than not yet returned")
        << returnWith({}) << SaleEditRules::Count << "4"
        << "退货数量大于未退货数量" << SaleEditRules::Count << QString() << false;
    // 0.3 not yet returned (as 0.1 + 0.2 reaches the record); a thousandth more is too much.
    QTest::newRow("return: a thousandth more than not yet returned")
        << returnWith({{QStringLiteral("NoReturnCount"), 0.1 + 0.2}}) << SaleEditRules::Count
        << "0.301"
        << "退货数量大于未退货数量" << SaleEditRules::Count << QString() << false;
}

void TestSaleEditProduct::confirmRefusals()
{
    QFETCH(QJsonObject, record);
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(Field, focus);
    QFETCH(QString, countText);
    QFETCH(bool, onParent);

    SaleEditRules rules(record);
    rules.setText(field, typed, field);
    const SaleEditRules::Verdict v = rules.confirm();
    QVERIFY(!v.accepted);
    QCOMPARE(v.message, message);
    QCOMPARE(v.focus, focus);
    QCOMPARE(v.countText, countText);
    QCOMPARE(v.countText.isNull(), countText.isNull());
    QCOMPARE(v.onParent, onParent);
    // Nothing is answered.
    QVERIFY(!v.answer.rowRead);
    QCOMPARE(v.answer.row, -1);
}

void TestSaleEditProduct::confirmAnswer()
{
    // Passing cases: within stock, the no-code product, negative stock allowed, stock
    // not tracked, a return with no limit, a whole count of boxes.
    const QList<QJsonObject> passing{
        saleLine(),
        saleLine({{QStringLiteral("ProductId"), QStringLiteral("NC-1")},
                  {QStringLiteral("CurStoreCount"), -1}}),
        saleLine({{QStringLiteral("CurStoreCount"), 0},
                  {QStringLiteral("IsAllowNegativeInventory"), 1}}),
        saleLine({{QStringLiteral("CurStoreCount"), -1}}),
        saleLine({{QStringLiteral("BillType"), 2}, {QStringLiteral("NoReturnCount"), -1}}),
        saleLine({{QStringLiteral("UnitRatio"), 12},
                  {QStringLiteral("MainUnitName"), QStringLiteral("瓶")},
                  {QStringLiteral("Count"), QStringLiteral("1")},
                  {QStringLiteral("UnitCount"), 12},
                  {QStringLiteral("CurStoreCount"), 24}}),
    };
    for (const QJsonObject &record : passing) {
        SaleEditRules rules(record);
        rules.setText(SaleEditRules::Count, QStringLiteral("2"), SaleEditRules::Count);
        const SaleEditRules::Verdict v = rules.confirm();
        QVERIFY2(v.accepted, qPrintable(v.message));
        QCOMPARE(v.answer.count, Quantity::units(2));
        QVERIFY(v.answer.rowRead);
        QCOMPARE(v.answer.row, 2);
    }

    SaleEditRules rules(saleLine());
    rules.setText(SaleEditRules::Discount, QStringLiteral("80"), SaleEditRules::Discount);
    // 3 at 10.00, 80 %: 8.00 each, 24.00.
    const EditedLine answer = rules.confirm().answer;
    QVERIFY(answer.rowRead);
    QCOMPARE(answer.row, 2);
    QCOMPARE(answer.count, Quantity::units(3));
    QCOMPARE(answer.salePrice, Money::fromFen(1000));
    QCOMPARE(answer.rate, Rate::fromBasisPoints(8000));
    QCOMPARE(answer.afterPrice, Money::fromFen(800));
    QCOMPARE(answer.amount, Money::fromFen(2400));
}

void TestSaleEditProduct::millionCap_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("capped");
    QTest::newRow("count, 2 places") << SaleEditRules::Count << 2 << "2500000"
                                     << "999999.99";
    QTest::newRow("count, no places") << SaleEditRules::Count << 0 << "2500000"
                                      << "999999.";
    QTest::newRow("count just below") << SaleEditRules::Count << 2 << "999999.99" << QString();
    QTest::newRow("price") << SaleEditRules::AfterDiscountPrice << 2 << "1000000"
                           << "999999.99";
    QTest::newRow("discount is not capped")
        << SaleEditRules::Discount << 2 << "1000000" << QString();
}

void TestSaleEditProduct::millionCap()
{
    QFETCH(Field, field);
    QFETCH(int, places);
    QFETCH(QString, text);
    QFETCH(QString, capped);
    ShopSettings::current().setCountPlaces(places);
    ShopSettings::current().setPriceDigits(places);
    QCOMPARE(SaleEditRules::cappedText(field, text), capped);
    QCOMPARE(SaleEditRules::cappedText(field, text).isNull(), capped.isNull());
}

// ---------------------------------------------------------------- the panel

void TestSaleEditProduct::editedValuesFollowInThePanel()
{
    SaleEditProduct *editor =
        openEditor(saleLine({{QStringLiteral("DefaultProductEditSelect"), 2}}));
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    auto *discount = child<QLineEdit>(editor, "discount");
    QCOMPARE(editor->focusWidget(), discount);
    QCOMPARE(discount->selectedText(), QStringLiteral("100.00"));

    QTest::keyClicks(discount, QStringLiteral("80"));
    QCOMPARE(discount->text(), QStringLiteral("80"));
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(), QStringLiteral("8.00"));
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), QStringLiteral("24.00"));

    QPointer<SaleEditProduct> alive(editor);
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    const EditedLine answer = sent.first().first().value<EditedLine>();
    QCOMPARE(answer.rate, Rate::fromBasisPoints(8000));
    QCOMPARE(answer.afterPrice, Money::fromFen(800));
    QCOMPARE(answer.amount, Money::fromFen(2400));
    QTRY_VERIFY(alive.isNull());
}

void TestSaleEditProduct::rateAboveHundredRefusedInThePanel()
{
    SaleEditProduct *editor =
        openEditor(saleLine({{QStringLiteral("DefaultProductEditSelect"), 2}}));
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    auto *discount = child<QLineEdit>(editor, "discount");
    QTest::keyClicks(discount, QStringLiteral("1000"));
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(), QStringLiteral("100.00"));
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(prompter->last().text, QStringLiteral("折扣格式不合法"));
    QCOMPARE(editor->focusWidget(), discount);

    // 100 is no discount, and goes through.
    discount->setText(QStringLiteral("100"));
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().value<EditedLine>().amount, Money::fromFen(3000));
}

void TestSaleEditProduct::priceFieldsNeedThePriceRight_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("perms");
    QTest::addColumn<bool>("priceEditable");
    QTest::newRow("with ModProductPrice")
        << false << QStringList{Session::Perm::ModProductPrice} << true;
    QTest::newRow("administrator") << true << QStringList() << true;
    QTest::newRow("without") << false << QStringList{Session::Perm::Sale} << false;
}

void TestSaleEditProduct::priceFieldsNeedThePriceRight()
{
    QFETCH(bool, admin);
    QFETCH(QStringList, perms);
    QFETCH(bool, priceEditable);
    Session::current().isAdmin = admin;
    Session::current().perms = perms;

    SaleEditProduct *editor =
        openEditor(saleLine({{QStringLiteral("DefaultProductEditSelect"), 2}}));
    QVERIFY(child<QLineEdit>(editor, "salePrice")->isReadOnly());
    QVERIFY(child<QLineEdit>(editor, "totalAmt")->isReadOnly());
    QCOMPARE(child<QLineEdit>(editor, "discount")->isReadOnly(), !priceEditable);
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->isReadOnly(), !priceEditable);
    QVERIFY(!child<QLineEdit>(editor, "count")->isReadOnly());

    // Typing into a read-only discount changes nothing.
    QTest::keyClicks(child<QLineEdit>(editor, "discount"), QStringLiteral("5"));
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(),
             priceEditable ? QStringLiteral("0.50") : QStringLiteral("10.00"));
}

void TestSaleEditProduct::firstField_data()
{
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("field");
    QTest::newRow("1 count") << 1 << "count";
    QTest::newRow("2 discount") << 2 << "discount";
    QTest::newRow("3 after-discount") << 3 << "afterDiscountPrice";
    QTest::newRow("0 after-discount") << 0 << "afterDiscountPrice";
}

void TestSaleEditProduct::firstField()
{
    QFETCH(int, select);
    QFETCH(QString, field);
    SaleEditProduct *editor =
        openEditor(saleLine({{QStringLiteral("DefaultProductEditSelect"), select}}));
    QCOMPARE(editor->focusWidget()->objectName(), field);
    QCOMPARE(child<QLabel>(editor, "editProductTitle")->text(), QStringLiteral("销售商品"));
}

void TestSaleEditProduct::tabWalksTheFields()
{
    Session::current().isAdmin = false; // Tab also walks read-only fields
    SaleEditProduct *editor = openEditor(saleLine());
    QStringList walk;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
        walk << editor->focusWidget()->objectName();
    }
    QCOMPARE(walk, (QStringList{"discount", "afterDiscountPrice", "count", "discount"}));

    // A return line goes from the after-discount price back to the price.
    SaleEditProduct *ret = openEditor(saleLine(
        {{QStringLiteral("BillType"), 2}, {QStringLiteral("DefaultProductEditSelect"), 3}}));
    QCOMPARE(child<QLabel>(ret, "editProductTitle")->text(), QStringLiteral("退货商品"));
    QTest::keyClick(ret->focusWidget(), Qt::Key_Tab);
    QCOMPARE(ret->focusWidget()->objectName(), QStringLiteral("salePrice"));
    QTest::keyClick(ret->focusWidget(), Qt::Key_Tab);
    QCOMPARE(ret->focusWidget()->objectName(), QStringLiteral("discount"));
}

void TestSaleEditProduct::keypadTypesIntoTheFocusedField()
{
    SaleEditProduct *editor = openEditor(saleLine());
    auto *count = child<QLineEdit>(editor, "count");
    QCOMPARE(editor->focusWidget(), count);
    for (const char *key :
         {"Number_5", "Number_point", "Number_5", "Number_del", "Number_del", "Number_7"})
        QTest::mouseClick(child<QPushButton>(editor, key), Qt::LeftButton);
    QTRY_COMPARE(count->text(), QStringLiteral("57"));
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), QStringLiteral("570.00"));
    for (QPushButton *b : editor->findChildren<QPushButton *>())
        QVERIFY2(b->focusPolicy() == Qt::NoFocus, qPrintable(b->objectName()));
}

void TestSaleEditProduct::subUnitCountIsCutToWhole()
{
    SaleEditProduct *editor =
        openEditor(saleLine({{QStringLiteral("UnitRatio"), 12},
                             {QStringLiteral("Unit"), QStringLiteral("箱")},
                             {QStringLiteral("MainUnitName"), QStringLiteral("瓶")},
                             {QStringLiteral("Count"), QStringLiteral("1")},
                             {QStringLiteral("UnitCount"), 12}}));
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    auto *count = child<QLineEdit>(editor, "count");
    count->setText(QStringLiteral("1.5"));
    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(sent.count(), 0);
    QVERIFY(prompter->saw(QStringLiteral("当为副单位时，数量必须为整数")));
    QCOMPARE(count->text(), QStringLiteral("1"));
    QCOMPARE(child<QLabel>(editor, "productName")->text(), QStringLiteral("矿泉水(箱)"));

    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(sent.count(), 1);
}

void TestSaleEditProduct::removeAndCloseAndEscape_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<QString>("scanField");
    QTest::newRow("sale") << 1 << "scanBarcode";
    QTest::newRow("return") << 2 << "scanBarcodeOrBillNo";
}

void TestSaleEditProduct::removeAndCloseAndEscape()
{
    QFETCH(int, billType);
    QFETCH(QString, scanField);

    SaleEditProduct *editor = openEditor(saleLine({{QStringLiteral("BillType"), billType}}));
    QSignalSpy removed(editor, &SaleEditProduct::removeProductRow);
    QPointer<SaleEditProduct> alive(editor);
    QTest::mouseClick(child<QPushButton>(editor, "removeRow"), Qt::LeftButton);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toString(), QStringLiteral("2"));
    QVERIFY(prompter->records().isEmpty()); // no question asked
    QTRY_VERIFY(alive.isNull());

    editor = openEditor(saleLine({{QStringLiteral("BillType"), billType}}));
    alive = editor;
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    QTest::keyClick(editor->focusWidget(), Qt::Key_Escape);
    QCOMPARE(opener->focusWidget()->objectName(), scanField);
    QCOMPARE(sent.count(), 0);
    QTRY_VERIFY(alive.isNull());

    // Cancel leaves as Escape does: nothing sent, the keys back on the scan field.
    editor = openEditor(saleLine({{QStringLiteral("BillType"), billType}}));
    alive = editor;
    QSignalSpy cancelled(editor, &SaleEditProduct::sendEditProductInfo);
    QTest::mouseClick(child<QPushButton>(editor, "btn_cancel"), Qt::LeftButton);
    QCOMPARE(opener->focusWidget()->objectName(), scanField);
    QCOMPARE(cancelled.count(), 0);
    QTRY_VERIFY(alive.isNull());
}

void TestSaleEditProduct::missingStyleSheetLeavesThePanelUsable()
{
    SaleEditProduct::popupSheetOverride = QStringLiteral(":/nowhere/F_popup.qss");
    SaleEditProduct *editor =
        openEditor(saleLine({{QStringLiteral("DefaultProductEditSelect"), 2}}));
    QVERIFY(prompter->records().isEmpty());
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    QTest::keyClicks(child<QLineEdit>(editor, "discount"), QStringLiteral("50"));
    QTest::keyClick(editor->focusWidget(), Qt::Key_Enter);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().value<EditedLine>().amount, Money::fromFen(1500));

    // Both editions' sheets are there and applied.
    for (const char *edition : {"0", "1"}) {
        SaleEditProduct::popupSheetOverride.clear();
        ShopSettings::current().setEdition(QLatin1String(edition));
        QFile sheet(SaleEditProduct::popupStyleSheetPath());
        QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(sheet.fileName()));
        SaleEditProduct *styled = openEditor(saleLine());
        QCOMPARE(styled->styleSheet(), QString::fromUtf8(sheet.readAll()));
    }
}

QTEST_MAIN(TestSaleEditProduct)
#include "tst_saleeditproduct.moc"
