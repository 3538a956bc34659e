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
    // Both inputs are children of this widget, so they go with it. Both exist for either bill
    // type, so a test that finds focus on one of them also shows that the other was not picked.
    explicit ScreenStandIn(int billType) : m_billType(billType)
    {
        resize(1024, 768);
        scan = new QLineEdit(this);
        scan->setObjectName(QStringLiteral("scanBarcode"));
        returnScan = new QLineEdit(this);
        returnScan->setObjectName(QStringLiteral("scanBarcodeOrBillNo"));
    }
    // Bill type 2 alone goes to the return input; any other type goes to the sale input.
    void focusScanInput() override
    {
        (m_billType == 2 ? returnScan : scan)->setFocus(Qt::OtherFocusReason);
    }

    // The object names given in the constructor are what the closing tests compare, as the editor
    // leaves focus on one of these two.
    QLineEdit *scan = nullptr;
    QLineEdit *returnScan = nullptr;

private:
    int m_billType;
};

// A sale line of price 10, discount 100, count 3, stock 100, at row 2.
EditorLine saleLine()
{
    // The values agree with each other: 10.00 at the full rate is 10.00 after discount, and three
    // of them are 30.00. Money is counted in fen, 100 to the yuan, so 1000 is 10.00. Many expected
    // texts below are worked out from these numbers.
    EditorLine l;
    l.row = 2;
    l.billType = 1;
    l.firstField = 1;
    l.productName = QStringLiteral("矿泉水");
    l.unit = QStringLiteral("瓶");
    l.count = Quantity::units(3);
    l.listPrice = UnitPrice::of(Money::fromFen(1000));
    l.rate = Rate::full();
    l.afterPrice = Money::fromFen(1000);
    l.amount = Money::fromFen(3000);
    l.stock = 100;
    // The bill's total count of the product, this line's own 3 included, so no other line holds
    // any of it. The stock cases set it apart from the count.
    l.billed = 3;
    return l;
}

// The sale line with `change` made to it.
template <typename Change> EditorLine saleLine(Change change)
{
    // `change` gets a fresh line by reference, so no case can leak its changes into another.
    EditorLine l = saleLine();
    change(l);
    return l;
}

using salewindow::child;

} // namespace

// Both types travel through the test tables as QVariants, which addColumn and QFETCH allow only
// for declared metatypes.
Q_DECLARE_METATYPE(SaleEditRules::Field)
Q_DECLARE_METATYPE(EditorLine)

class TestSaleEditProduct : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs every private slot as a test, apart from these three and the `_data` ones.
    // initTestCase runs once; init and cleanup run around each row of a table, not just around
    // each function.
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
    // Stands outside the slots section so that Qt Test doesn't take it for a test. The editor it
    // returns belongs to `opener` and lives at most until the next call or cleanup.
    SaleEditProduct *openEditor(const EditorLine &line);

    // Held per test rather than per class: init makes a new one, so the records that a test reads
    // hold only its own messages.
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScreenStandIn> opener;
};

void TestSaleEditProduct::initTestCase()
{
    initAppResources();
}

// The settings and the session are process-wide, so each row is put on the same ground first: two
// places for counts and prices, an administrator, no single rights, edition "0". A test that needs
// anything else sets it after this.
void TestSaleEditProduct::init()
{
    prompter = std::make_unique<ScriptedPrompter>();
    // The expected count texts rest on this, such as "2.00" and "2.45" in the stock refusals.
    ShopSettings::current().setCountPlaces(2);
    ShopSettings::current().setPriceDigits(2);
    Session::current().isAdmin = true;
    Session::current().perms.clear();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

// Runs even when a check has failed and left the test early, which is why shared state is put back
// here and not at the end of the tests that change it.
void TestSaleEditProduct::cleanup()
{
    // The screen goes first and takes any editor still open with it, while the prompter is still
    // there.
    opener.reset();
    prompter.reset();
    // A static member: an override left set would reach every editor opened by later tests.
    SaleEditProduct::popupSheetOverride.clear();
    ShopSettings::current().setCountPlaces(3);
    Session::current().isAdmin = false;
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

SaleEditProduct *TestSaleEditProduct::openEditor(const EditorLine &line)
{
    // Replacing the screen destroys the former one and the editors still on it, so pointers from
    // an earlier call must not be used after this one.
    opener = std::make_unique<ScreenStandIn>(line.billType);
    auto *editor = new SaleEditProduct(line, opener.get());
    // The parent has to be shown too: a child widget isn't visible while its parent is hidden.
    opener->show();
    editor->show();
    return editor;
}

// ---------------------------------------------------------------- the rules

void TestSaleEditProduct::recalculation_data()
{
    // Values are streamed into a row in the order of these columns and must have exactly their
    // types. The last three are the texts expected in the fields after the typing.
    QTest::addColumn<EditorLine>("line");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("total");

    // 10.00 x 80 % = 8.00, times 3 = 24.00. The typed field keeps its text as typed, "80" and not
    // "80.00"; the computed ones are written with two places.
    QTest::newRow("rate 80 on 10, count 3") << saleLine() << SaleEditRules::Discount << "80"
                                            << "80"
                                            << "8.00"
                                            << "24.00";
    // The rate is worked backwards, 9 / 10 = 90 %, and the subtotal follows the typed price: 9 x 3
    // = 27.00.
    QTest::newRow("after-discount 9 gives rate 90")
        << saleLine() << SaleEditRules::AfterDiscountPrice << "9"
        << "90.00"
        << "9"
        << "27.00";
    // Starts from a line already discounted, to show that a new count disturbs neither the rate
    // nor the price: 5 x 8.00 = 40.00. The amount is still the 30.00 of the plain line, so a
    // subtotal that wasn't worked out again would show.
    EditorLine at80 = saleLine();
    at80.rate = Rate::fromBasisPoints(8000);
    at80.afterPrice = Money::fromFen(800);
    QTest::newRow("count only drives the subtotal") << at80 << SaleEditRules::Count << "5"
                                                    << "80.00"
                                                    << "8.00"
                                                    << "40.00";
    // With a list price of 0 there is nothing to divide by, so no rate can be derived from a typed
    // price. The old 100.00 stays and the subtotal still follows: 5 x 3 = 15.00.
    EditorLine free = saleLine();
    free.listPrice = UnitPrice();
    free.afterPrice = Money();
    QTest::newRow("price 0: after-discount leaves the rate")
        << free << SaleEditRules::AfterDiscountPrice << "5"
        << "100.00"
        << "5"
        << "15.00";
    // The row above holds its own copy, so `free` can be changed for the next one. Here 50 % of 0
    // would wipe out the 4.00; it is kept instead, and 4.00 x 3 = 12.00.
    free.afterPrice = Money::fromFen(400);
    QTest::newRow("price 0: a rate leaves the after-discount price")
        << free << SaleEditRules::Discount << "50"
        << "50"
        << "4.00"
        << "12.00";
    // One returned, listed at 25.00 and sold at 20.00.
    EditorLine returned = saleLine();
    // The after-discount price and amount of the plain line are left as they are; each row types a
    // rate or a price that replaces them.
    returned.billType = 2;
    returned.listPrice = UnitPrice::of(Money::fromFen(2500));
    returned.originalSalePrice = Money::fromFen(2000);
    returned.count = Quantity::units(1);
    EditorLine againstSale = returned;
    // The flag is the only difference from `returned`. The last row types the same 25 without it
    // and keeps 25.00 at 100 %, so the sold price alone is no cap.
    againstSale.againstSale = true;
    // 25 is above the 20.00 paid, so the typed text itself gives way to "20.00", and the rate
    // follows from the capped price: 20 / 25 = 80 %.
    QTest::newRow("return against a bill: price capped at the sold price")
        << againstSale << SaleEditRules::AfterDiscountPrice << "25"
        << "80.00"
        << "20.00"
        << "20.00";
    // 100 % of 25.00 would be 25.00, so the price is held at 20.00 and the typed rate is rewritten
    // to the 80.00 that matches it.
    QTest::newRow("return against a bill: a rate above the sold price is capped")
        << againstSale << SaleEditRules::Discount << "100"
        << "80.00"
        << "20.00"
        << "20.00";
    // Three price digits: 12.345 shows as 12.35 but is taken as it is. At 50 % a unit is
    // 6.1725, shown 6.17, and two are 12.345, so 12.35 (12.35 would give 6.18).
    EditorLine threeDigits = saleLine();
    // Read from text because a whole number of fen can't hold the third decimal.
    threeDigits.listPrice = UnitPrice::fromText(QStringLiteral("12.345"));
    threeDigits.count = Quantity::units(2);
    // The rounded price sits beside the exact list price on purpose, so that a calculation started
    // from the rounded one gives other results. The amount comes from the exact price: 2 x 12.345
    // = 24.69.
    threeDigits.afterPrice = Money::fromFen(1235);
    threeDigits.amount = Money::fromFen(2469);
    QTest::newRow("three digits: 12.345 at 50 %, count 2")
        << threeDigits << SaleEditRules::Discount << "50"
        << "50"
        << "6.17"
        << "12.35";
    // 11.11 of 12.345 is 89.9959 %, so 90.00 (of 12.35 it would be 89.96); the price typed
    // is charged: two are 22.22.
    QTest::newRow("three digits: 11.11 typed on 12.345")
        << threeDigits << SaleEditRules::AfterDiscountPrice << "11.11"
        << "90.00"
        << "11.11"
        << "22.22";
    QTest::newRow("return without a bill: no cap")
        << returned << SaleEditRules::AfterDiscountPrice << "25"
        << "100.00"
        << "25"
        << "25.00";
}

void TestSaleEditProduct::recalculation()
{
    QFETCH(EditorLine, line);
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, discount);
    QFETCH(QString, after);
    QFETCH(QString, total);

    SaleEditRules rules(line);
    // The typed field is named a second time as the last argument. Apart from the capped returns,
    // the tables expect that field back exactly as typed.
    rules.setText(field, typed, field);
    // All three fields are compared in every row, so a change to a field that should have stayed
    // put fails as well.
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
    SaleEditRules rules(saleLine([](EditorLine &l) {
        // The price is given as an amount over a quantity, since neither 12.35 nor any other whole
        // number of fen gives back 5.63 for this weight.
        l.listPrice = UnitPrice::per(Money::fromFen(563), Quantity::fromMilli(456));
        l.count = Quantity::fromMilli(456);
        l.afterPrice = Money::fromFen(1235);
        l.amount = Money::fromFen(563);
    }));
    QCOMPARE(rules.text(SaleEditRules::SalePrice), QStringLiteral("12.35"));
    rules.setText(SaleEditRules::Discount, QStringLiteral("80"), SaleEditRules::Discount);
    QCOMPARE(rules.text(SaleEditRules::AfterDiscountPrice), QStringLiteral("9.88"));
    QCOMPARE(rules.text(SaleEditRules::TotalAmt), QStringLiteral("4.50"));
}

void TestSaleEditProduct::caption_data()
{
    QTest::addColumn<EditorLine>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("subUnit");
    QTest::addColumn<double>("ratio");

    // A ratio of 1 marks a product that has several units, sold here in its main one. The caption
    // then names the unit, which it doesn't for the plain line, although both report a ratio of 1.
    EditorLine mainUnit = saleLine();
    mainUnit.unitRatio = 1;
    EditorLine box = saleLine();
    box.unitRatio = 12;
    box.unit = QStringLiteral("箱");
    // Differs from the line's own unit, so the row also shows which of the two names goes into the
    // caption: that of the unit sold.
    box.mainUnitName = QStringLiteral("瓶");
    QTest::newRow("one unit") << saleLine() << "矿泉水" << false << 1.0;
    QTest::newRow("main unit of a product with units") << mainUnit << "矿泉水(瓶)" << false << 1.0;
    QTest::newRow("box of 12") << box << "矿泉水(箱)" << true << 12.0;
}

void TestSaleEditProduct::caption()
{
    QFETCH(EditorLine, line);
    QFETCH(QString, caption);
    QFETCH(bool, subUnit);
    QFETCH(double, ratio);
    SaleEditRules rules(line);
    QCOMPARE(rules.caption(), caption);
    // A sub unit takes whole counts only.
    rules.setText(SaleEditRules::Count, QStringLiteral("1.5"), SaleEditRules::Count);
    // Compared with the flag instead of simply expected: 1.5 must bring this message for the box
    // and must not bring it for the two lines in a main unit.
    QCOMPARE(rules.confirm().message == QStringLiteral("当为副单位时，数量必须为整数"), subUnit);
    QCOMPARE(rules.unitRatio(), ratio);
}

void TestSaleEditProduct::confirmRefusals_data()
{
    QTest::addColumn<EditorLine>("line");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The field the cashier is sent back to. It need not be the typed one, and the stock refusals
    // name none.
    QTest::addColumn<Field>("focus");
    QTest::addColumn<QString>("countText"); // null: the count stays
    // True only for the two rows with a broken count of a sub unit.
    QTest::addColumn<bool>("onParent");

    // One box of 12 bottles, against a stock and the bill's bottles of the product.
    auto boxWith = [](double stock, double billed) {
        return saleLine([=](EditorLine &l) {
            l.unitRatio = 12;
            l.unit = QStringLiteral("箱");
            l.mainUnitName = QStringLiteral("瓶");
            l.count = Quantity::units(1);
            l.stock = stock;
            l.billed = billed;
        });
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
    // One hundredth over the limit, the smallest excess that two decimals can show: 100 passes,
    // this doesn't.
    QTest::newRow("rate 100.01") << saleLine() << SaleEditRules::Discount << "100.01"
                                 << "折扣格式不合法" << SaleEditRules::Discount << QString()
                                 << false;
    // The price was typed, but the refusal points to the discount, as it is the derived rate that
    // breaks the rule.
    QTest::newRow("after-discount price above the list price")
        << saleLine() << SaleEditRules::AfterDiscountPrice << "12"
        << "折扣格式不合法" << SaleEditRules::Discount << QString() << false;
    QTest::newRow("count 0 in sale mode")
        << saleLine() << SaleEditRules::Count << "0"
        << "数量必须大于0" << SaleEditRules::Count << QString() << false;
    // The offered count is cut and not rounded: 1.5 becomes 1.
    QTest::newRow("sub unit refuses a fractional count")
        << boxWith(100, 3) << SaleEditRules::Count << "1.5"
        << "当为副单位时，数量必须为整数" << SaleEditRules::Count << QStringLiteral("1") << true;
    // A thousandth of a box is still a part of one: 2.001 is cut to 2.
    QTest::newRow("sub unit refuses a thousandth over a whole count")
        << boxWith(100, 3) << SaleEditRules::Count << "2.001"
        << "当为副单位时，数量必须为整数" << SaleEditRules::Count << QStringLiteral("2") << true;

    // Stock 10, the bill holding 9 (8 on another line, 1 here); raising this line to 4
    // needs 12: the 2 the other line leaves are offered.
    EditorLine oneOfNine = saleLine();
    oneOfNine.unitRatio = 1;
    // What the line held when it was opened. It is taken off the billed 9 to get the other lines'
    // 8, and the typed 4 is then added: 8 + 4 = 12, over the 10 in stock.
    oneOfNine.count = Quantity::units(1);
    oneOfNine.stock = 10;
    oneOfNine.billed = 9;
    QTest::newRow("stock: what the other lines leave")
        << oneOfNine << SaleEditRules::Count << "4"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("2.00")
        << false;
    EditorLine fraction = saleLine();
    fraction.count = Quantity::units(1);
    fraction.stock = 2.456;
    fraction.billed = 1;
    // No other line holds any, so the whole 2.456 is left. With two places that is offered as
    // 2.45; 2.46 would again be more than the stock.
    QTest::newRow("stock: a fraction left is cut down, not rounded up")
        << fraction << SaleEditRules::Count << "3"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("2.45")
        << false;
    // Boxes of 12, stock 30 bottles, nothing else on the bill: two whole boxes.
    QTest::newRow("stock: whole boxes for a sub unit")
        << boxWith(30, 12) << SaleEditRules::Count << "3"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("2")
        << false;
    // Other lines already hold more than the stock: nothing is offered, never less.
    QTest::newRow("stock: never below nothing")
        << boxWith(10, 36) << SaleEditRules::Count << "2"
        << "销售数量大于库存量，请重新输入" << SaleEditRules::NoField << QStringLiteral("0")
        << false;

    // A return of 1 of a line with `notReturned` left to return.
    auto returnWith = [](Quantity notReturned) {
        // Only the type, the limit and the count change; the line is not marked as returned
        // against a bill, so the cap on the sold price plays no part.
        return saleLine([=](EditorLine &l) {
            l.billType = 2;
            l.notReturned = notReturned;
            l.count = Quantity::units(1);
        });
    };
    QTest::newRow("return: empty price")
        << returnWith(Quantity::units(3)) << SaleEditRules::SalePrice << ""
        << "单价不能为空" << SaleEditRules::SalePrice << QString() << false;
    // The same empty field as in the sale row above, but a return words it differently, so the
    // message depends on the bill type.
    QTest::newRow("return: empty amount")
        << returnWith(Quantity::units(3)) << SaleEditRules::AfterDiscountPrice << ""
        << "金额不能为空" << SaleEditRules::AfterDiscountPrice << QString() << false;
    QTest::newRow("return: count 0")
        << returnWith(Quantity::units(3)) << SaleEditRules::Count << "0"
        << "数量必须大于0" << SaleEditRules::Count << QString() << false;
    QTest::newRow("return: more than not yet returned")
        << returnWith(Quantity::units(3)) << SaleEditRules::Count << "4"
        << "退货数量大于未退货数量" << SaleEditRules::Count << QString() << false;
    // 0.3 not yet returned; a thousandth more is too much.
    QTest::newRow("return: a thousandth more than not yet returned")
        << returnWith(Quantity::fromMilli(300)) << SaleEditRules::Count << "0.301"
        << "退货数量大于未退货数量" << SaleEditRules::Count << QString() << false;
}

void TestSaleEditProduct::confirmRefusals()
{
    QFETCH(EditorLine, line);
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(Field, focus);
    QFETCH(QString, countText);
    QFETCH(bool, onParent);

    SaleEditRules rules(line);
    rules.setText(field, typed, field);
    const SaleEditRules::Verdict v = rules.confirm();
    QVERIFY(!v.accepted);
    QCOMPARE(v.message, message);
    QCOMPARE(v.focus, focus);
    QCOMPARE(v.countText, countText);
    // QCOMPARE takes a null and an empty QString as equal, so it can't tell "leave the count"
    // (null) from an empty replacement. This check can.
    QCOMPARE(v.countText.isNull(), countText.isNull());
    QCOMPARE(v.onParent, onParent);
    // Nothing is answered.
    QVERIFY(!v.answer.rowRead);
    // -1 is no row, so the answer of a refused confirm can't be mistaken for an edit of row 2, or
    // of row 0.
    QCOMPARE(v.answer.row, -1);
}

void TestSaleEditProduct::confirmAnswer()
{
    // Passing cases: within stock, the no-code product, negative stock allowed, stock
    // not tracked, a return with no limit, a whole count of boxes.
    const QList<EditorLine> passing{
        saleLine(),
        saleLine([](EditorLine &l) {
            // Each case switches off the stock check or the return limit in its own way, or stays
            // within it. All of them then get a typed count of 2.
            l.noCodeProduct = true;
            l.stock = -1;
        }),
        saleLine([](EditorLine &l) {
            l.stock = 0;
            l.negativeStockAllowed = true;
        }),
        saleLine([](EditorLine &l) { l.stock = -1; }),
        saleLine([](EditorLine &l) {
            l.billType = 2;
            l.notReturned = Quantity::units(-1);
        }),
        saleLine([](EditorLine &l) {
            l.unitRatio = 12;
            l.mainUnitName = QStringLiteral("瓶");
            l.count = Quantity::units(1);
            l.billed = 12;
            // Exactly enough: two boxes are 24 bottles, and the 12 billed are this line's own.
            // Reaching the stock is allowed, only going over it is refused.
            l.stock = 24;
        }),
    };
    for (const EditorLine &line : passing) {
        SaleEditRules rules(line);
        rules.setText(SaleEditRules::Count, QStringLiteral("2"), SaleEditRules::Count);
        const SaleEditRules::Verdict v = rules.confirm();
        // The cases share one loop and have no row names, so the refusal's message is the clue to
        // which one failed.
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
    // The sale price stays the list price; the discount shows only in the rate, the after-discount
    // price and the amount.
    QCOMPARE(answer.salePrice, UnitPrice::of(Money::fromFen(1000)));
    QCOMPARE(answer.rate, Rate::fromBasisPoints(8000));
    QCOMPARE(answer.afterPrice, Money::fromFen(800));
    QCOMPARE(answer.amount, Money::fromFen(2400));
}

void TestSaleEditProduct::millionCap_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    // Null means that the text may stand as it is.
    QTest::addColumn<QString>("capped");
    QTest::newRow("count, 2 places") << SaleEditRules::Count << 2 << "2500000"
                                     << "999999.99";
    QTest::newRow("count, no places") << SaleEditRules::Count << 0 << "2500000"
                                      << "999999.";
    // The cap itself is still allowed and is not rewritten.
    QTest::newRow("count just below") << SaleEditRules::Count << 2 << "999999.99" << QString();
    QTest::newRow("price") << SaleEditRules::AfterDiscountPrice << 2 << "1000000"
                           << "999999.99";
    // Too high a rate is not cut back here; confirm refuses it, as the rows with 1000 and 100.01
    // show.
    QTest::newRow("discount is not capped")
        << SaleEditRules::Discount << 2 << "1000000" << QString();
}

void TestSaleEditProduct::millionCap()
{
    QFETCH(Field, field);
    QFETCH(int, places);
    QFETCH(QString, text);
    QFETCH(QString, capped);
    // Counts and prices take their decimals from separate settings. Both are set, so one column
    // serves either kind of field; init puts them back to two before the next row.
    ShopSettings::current().setCountPlaces(places);
    ShopSettings::current().setPriceDigits(places);
    QCOMPARE(SaleEditRules::cappedText(field, text), capped);
    // As with the refusals, QCOMPARE alone would accept an empty text where null, nothing to
    // replace, is meant.
    QCOMPARE(SaleEditRules::cappedText(field, text).isNull(), capped.isNull());
}

// ---------------------------------------------------------------- the panel

void TestSaleEditProduct::editedValuesFollowInThePanel()
{
    SaleEditProduct *editor = openEditor(saleLine([](EditorLine &l) { l.firstField = 2; }));
    // Created before anything is typed, so a signal sent too early would be counted as well.
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    auto *discount = child<QLineEdit>(editor, "discount");
    QCOMPARE(editor->focusWidget(), discount);
    // The whole text is selected on opening, so the first key replaces it. Without that, "80"
    // would be added to "100.00".
    QCOMPARE(discount->selectedText(), QStringLiteral("100.00"));

    QTest::keyClicks(discount, QStringLiteral("80"));
    QCOMPARE(discount->text(), QStringLiteral("80"));
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(), QStringLiteral("8.00"));
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), QStringLiteral("24.00"));

    // Turns null when the editor is destroyed, which a plain pointer couldn't show.
    QPointer<SaleEditProduct> alive(editor);
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    const EditedLine answer = sent.first().first().value<EditedLine>();
    QCOMPARE(answer.rate, Rate::fromBasisPoints(8000));
    QCOMPARE(answer.afterPrice, Money::fromFen(800));
    QCOMPARE(answer.amount, Money::fromFen(2400));
    // The editor goes away by itself after a confirm, though not necessarily within the click, so
    // the event loop is given time to run.
    QTRY_VERIFY(alive.isNull());
}

void TestSaleEditProduct::rateAboveHundredRefusedInThePanel()
{
    SaleEditProduct *editor = openEditor(saleLine([](EditorLine &l) { l.firstField = 2; }));
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    auto *discount = child<QLineEdit>(editor, "discount");
    QTest::keyClicks(discount, QStringLiteral("1000"));
    // The panel calculates with a rate it won't accept: 1000 % of 10.00 is 100.00. Only the
    // confirm refuses, so half-typed values are not fought over.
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
    // Holds another right, so the row shows that it takes this particular one and not just any.
    QTest::newRow("without") << false << QStringList{Session::Perm::Sale} << false;
}

void TestSaleEditProduct::priceFieldsNeedThePriceRight()
{
    QFETCH(bool, admin);
    QFETCH(QStringList, perms);
    QFETCH(bool, priceEditable);
    // Replaces the administrator set by init, and does so before the editor is opened, so that it
    // opens with the rights of the row.
    Session::current().isAdmin = admin;
    Session::current().perms = perms;

    SaleEditProduct *editor = openEditor(saleLine([](EditorLine &l) { l.firstField = 2; }));
    // On a sale line the list price and the subtotal are closed to everyone, the administrator
    // included. Only the discount and the after-discount price depend on the right, and the count
    // is open to all.
    QVERIFY(child<QLineEdit>(editor, "salePrice")->isReadOnly());
    QVERIFY(child<QLineEdit>(editor, "totalAmt")->isReadOnly());
    QCOMPARE(child<QLineEdit>(editor, "discount")->isReadOnly(), !priceEditable);
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->isReadOnly(), !priceEditable);
    QVERIFY(!child<QLineEdit>(editor, "count")->isReadOnly());

    // Typing into a read-only discount changes nothing.
    QTest::keyClicks(child<QLineEdit>(editor, "discount"), QStringLiteral("5"));
    // With the right, "5" replaces the selected text and 5 % of 10.00 is 0.50. Without it the
    // price is still the 10.00 it opened with.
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
    // A value outside 1 to 3 still has to land on a field; 0 goes where 3 does.
    QTest::newRow("0 after-discount") << 0 << "afterDiscountPrice";
}

void TestSaleEditProduct::firstField()
{
    QFETCH(int, select);
    QFETCH(QString, field);
    SaleEditProduct *editor = openEditor(saleLine([=](EditorLine &l) { l.firstField = select; }));
    QCOMPARE(editor->focusWidget()->objectName(), field);
    QCOMPARE(child<QLabel>(editor, "editProductTitle")->text(), QStringLiteral("销售商品"));
}

void TestSaleEditProduct::tabWalksTheFields()
{
    Session::current().isAdmin = false; // Tab also walks read-only fields
    SaleEditProduct *editor = openEditor(saleLine());
    QStringList walk;
    // The line opens on the count. Three Tabs make the full round and the fourth shows that it
    // starts over; the price and the subtotal are not stops on a sale line.
    for (int i = 0; i < 4; ++i) {
        // The key goes to whichever field has focus at that moment, since each Tab moves it.
        QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
        walk << editor->focusWidget()->objectName();
    }
    QCOMPARE(walk, (QStringList{"discount", "afterDiscountPrice", "count", "discount"}));

    // A return line goes from the after-discount price back to the price.
    SaleEditProduct *ret = openEditor(saleLine([](EditorLine &l) {
        l.billType = 2;
        l.firstField = 3;
    }));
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
    // The first 5 replaces the selected count. Then the text runs 5. and 5.5, back to 5. and 5
    // with the two deletes, and ends as 57; at 10.00 each that is 570.00.
    for (const char *key :
         {"Number_5", "Number_point", "Number_5", "Number_del", "Number_del", "Number_7"})
        QTest::mouseClick(child<QPushButton>(editor, key), Qt::LeftButton);
    QTRY_COMPARE(count->text(), QStringLiteral("57"));
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), QStringLiteral("570.00"));
    // A button that took focus when clicked would take it from the field being typed into, and the
    // keypad would lose its target. So this holds for every button in the panel, not just the
    // digits.
    for (QPushButton *b : editor->findChildren<QPushButton *>())
        QVERIFY2(b->focusPolicy() == Qt::NoFocus, qPrintable(b->objectName()));
}

void TestSaleEditProduct::subUnitCountIsCutToWhole()
{
    SaleEditProduct *editor = openEditor(saleLine([](EditorLine &l) {
        l.unitRatio = 12;
        l.unit = QStringLiteral("箱");
        l.mainUnitName = QStringLiteral("瓶");
        l.count = Quantity::units(1);
        // The one box already on the line, in bottles, so nothing else counts against the stock of
        // 100.
        l.billed = 12;
    }));
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    auto *count = child<QLineEdit>(editor, "count");
    count->setText(QStringLiteral("1.5"));
    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(sent.count(), 0);
    QVERIFY(prompter->saw(QStringLiteral("当为副单位时，数量必须为整数")));
    // The panel writes the cut count into the field itself, so the same key pressed again goes
    // through: one box is 12 bottles.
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

    SaleEditProduct *editor = openEditor(saleLine([=](EditorLine &l) { l.billType = billType; }));
    QSignalSpy removed(editor, &SaleEditProduct::removeProductRow);
    QPointer<SaleEditProduct> alive(editor);
    QTest::mouseClick(child<QPushButton>(editor, "removeRow"), Qt::LeftButton);
    QCOMPARE(removed.count(), 1);
    // The signal carries the row the line was opened with, compared as text here.
    QCOMPARE(removed.first().first().toString(), QStringLiteral("2"));
    QVERIFY(prompter->records().isEmpty()); // no question asked
    QTRY_VERIFY(alive.isNull());

    editor = openEditor(saleLine([=](EditorLine &l) { l.billType = billType; }));
    alive = editor;
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    QTest::keyClick(editor->focusWidget(), Qt::Key_Escape);
    // Checked at once and not waited for: the keys are back on the scan field before the editor is
    // gone.
    QCOMPARE(opener->focusWidget()->objectName(), scanField);
    QCOMPARE(sent.count(), 0);
    QTRY_VERIFY(alive.isNull());

    // Cancel leaves as Escape does: nothing sent, the keys back on the scan field.
    editor = openEditor(saleLine([=](EditorLine &l) { l.billType = billType; }));
    alive = editor;
    // A new spy is needed, because the earlier one watched an editor that no longer exists.
    QSignalSpy cancelled(editor, &SaleEditProduct::sendEditProductInfo);
    QTest::mouseClick(child<QPushButton>(editor, "btn_cancel"), Qt::LeftButton);
    QCOMPARE(opener->focusWidget()->objectName(), scanField);
    QCOMPARE(cancelled.count(), 0);
    QTRY_VERIFY(alive.isNull());
}

void TestSaleEditProduct::missingStyleSheetLeavesThePanelUsable()
{
    // Must be set before the editor is opened; cleanup clears it again, even if this test fails
    // halfway.
    SaleEditProduct::popupSheetOverride = QStringLiteral(":/nowhere/F_popup.qss");
    SaleEditProduct *editor = openEditor(saleLine([](EditorLine &l) { l.firstField = 2; }));
    QVERIFY(prompter->records().isEmpty());
    QSignalSpy sent(editor, &SaleEditProduct::sendEditProductInfo);
    QTest::keyClicks(child<QLineEdit>(editor, "discount"), QStringLiteral("50"));
    // Enter on the number pad is a different key code from Return, which the sub unit test uses;
    // both confirm. 50 % of 10.00 is 5.00, times 3 = 15.00.
    QTest::keyClick(editor->focusWidget(), Qt::Key_Enter);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().value<EditedLine>().amount, Money::fromFen(1500));

    // Both editions' sheets are there and applied.
    for (const char *edition : {"0", "1"}) {
        // The override has to go before the path is asked for, or the path would not follow the
        // edition.
        SaleEditProduct::popupSheetOverride.clear();
        ShopSettings::current().setEdition(QLatin1String(edition));
        QFile sheet(SaleEditProduct::popupStyleSheetPath());
        QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(sheet.fileName()));
        // Opened after the edition is set, so its sheet can be compared with the file just read.
        // Reading the file directly also fails the test if a sheet is missing, which the panel
        // itself passes over in silence.
        SaleEditProduct *styled = openEditor(saleLine());
        QCOMPARE(styled->styleSheet(), QString::fromUtf8(sheet.readAll()));
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSaleEditProduct)
#include "tst_saleeditproduct.moc"
