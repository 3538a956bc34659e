// The sale table on its own, over a sale controller and without the sale screen: the blank
// rows that fill a table of a given height and go again, the delete button as clicks and
// removals leave it, two clicks on a line opening the line editor and what its change and
// its removal come to, two clicks on a blank row, the guard that refuses, and a count
// typed into a cell. Beside it the controller's line verbs the table uses, without any
// widget. Every figure is worked out by hand: products of price 10.

#include "ControllerProbe.h"
#include "salewindow.h"

#include "Lines/saleeditproduct.h"
#include "Sale/salecontroller.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace salewindow;

class TestSaleLinesPanel : public QObject, private Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // ---- the panel
    void blankRowsFillAHeight_data();
    void blankRowsFillAHeight();
    void blankRowsGoBackOnRestore_data();
    void blankRowsGoBackOnRestore();
    void deleteButtonFollowsTheClicks();
    void twoClicksOnALineOpenTheEditor_data();
    void twoClicksOnALineOpenTheEditor();
    void editorChangeIsPriced();
    void editorRemovalOfTheLastLine();
    void twoClicksOnABlankRowAskForAProduct();
    void guardRefusesEditAndRemoval();
    void countTypedIntoACellIsPriced_data();
    void countTypedIntoACellIsPriced();

    // ---- the controller's line verbs
    void lineToEdit_data();
    void lineToEdit();
    void editLinePricesTheLine_data();
    void editLinePricesTheLine();

private:
    // A controller and its table shown, 1010 x 430 as in the restored window.
    void showPanel();
    void addLines(int count);
    void clickCell(int row, int column);
    QString text(int row, int column) const { return controller->order().bill().text(row, column); }

    std::unique_ptr<SaleController> controller;
    std::unique_ptr<SaleLinesPanel> panel;
};

void TestSaleLinesPanel::init()
{
    setUp();
    ShopSettings::current().setCountPlaces(2);
    logInWith(QStringLiteral("0"),
              shopConfig({{QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("0")}}));
    controller = std::make_unique<SaleController>();
}

void TestSaleLinesPanel::cleanup()
{
    // The model observes the controller's bill: the panel goes first.
    panel.reset();
    controller.reset();
    tearDown();
    ShopSettings::current().setCountPlaces(3);
    Session::current().isAdmin = false;
    Session::current().perms.clear();
}

void TestSaleLinesPanel::showPanel()
{
    panel = std::make_unique<SaleLinesPanel>();
    panel->showBill(controller.get(), 1024);
    panel->priceCellEdits();
    panel->resize(1010, 430);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
}

void TestSaleLinesPanel::addLines(int count)
{
    for (int i = 0; i < count; ++i)
        SalePricing::organizeData(ControllerProbe::order(*controller).bill(),
                                  ControllerProbe::pricingState(*controller),
                                  ProductRecords::lineRecord(product(QString::number(i + 1))));
}

void TestSaleLinesPanel::clickCell(int row, int column)
{
    QTableView *view = panel->table();
    const QModelIndex index = panel->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

// ---- the panel

void TestSaleLinesPanel::blankRowsFillAHeight_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("rows");
    // Rows are 41 px: a table 742 px high (a 1080 screen) holds 18 whole rows and part of
    // a 19th; the table then shows one row more than it can hold, 20. 410 px hold 10
    // exactly: 11 rows. 369 px hold 9: the resting 10 rows stay.
    QTest::newRow("empty bill, 742 px") << 0 << 742.0 << 20;
    QTest::newRow("empty bill, 410 px") << 0 << 410.0 << 11;
    QTest::newRow("empty bill, 369 px") << 0 << 369.0 << 10;
    QTest::newRow("3 lines, 400 px") << 3 << 400.0 << 11;
    // 12 lines are 12 rows: 8 blank rows make the 20.
    QTest::newRow("12 lines, 742 px") << 12 << 742.0 << 20;
    // 300 px hold fewer rows than the 12 lines: nothing is added.
    QTest::newRow("12 lines, 300 px") << 12 << 300.0 << 12;
}

void TestSaleLinesPanel::blankRowsFillAHeight()
{
    QFETCH(int, lines);
    QFETCH(double, height);
    QFETCH(int, rows);
    showPanel();
    addLines(lines);
    QCOMPARE(panel->model()->rowCount(), qMax(10, lines));
    panel->fillBlankRows(height);
    QCOMPARE(panel->model()->rowCount(), rows);
    QCOMPARE(controller->order().bill().rows(), lines); // blank rows are no lines
}

void TestSaleLinesPanel::blankRowsGoBackOnRestore_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty bill") << 0 << 10;
    QTest::newRow("9 lines") << 9 << 10;
    // A bill of ten lines or more keeps its rows.
    QTest::newRow("10 lines") << 10 << 20;
}

void TestSaleLinesPanel::blankRowsGoBackOnRestore()
{
    QFETCH(int, lines);
    QFETCH(int, rows);
    showPanel();
    addLines(lines);
    panel->fillBlankRows(742);
    QCOMPARE(panel->model()->rowCount(), 20);
    panel->restBlankRows();
    QCOMPARE(panel->model()->rowCount(), rows);
}

void TestSaleLinesPanel::deleteButtonFollowsTheClicks()
{
    showPanel();
    addLines(2);
    QPushButton *button = panel->deleteButton();
    panel->setDeleteButtonEnabled(false);
    QVERIFY(!button->isEnabled());

    clickCell(1, Col::ProductName); // a click on a line
    QVERIFY(button->isEnabled());
    QVERIFY(button->styleSheet().contains(QStringLiteral("#4fa4ea")));

    // The button removes the current line.
    panel->setCurrentLine(1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(controller->order().bill().rows(), 1);
    QCOMPARE(text(0, Col::ProductId), QStringLiteral("1"));
    QVERIFY(button->isEnabled());

    // The last line gone, the button is grey.
    panel->setCurrentLine(0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(controller->order().bill().rows(), 0);
    QVERIFY(!button->isEnabled());

    // A line that comes enables it again, once.
    addLines(1);
    panel->enableDelete();
    QVERIFY(button->isEnabled());
    const QString enabledLook = button->styleSheet();
    panel->enableDelete();
    QCOMPARE(button->styleSheet(), enabledLook);
}

void TestSaleLinesPanel::twoClicksOnALineOpenTheEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::newRow("rate column") << int(Col::DiscountRate) << "discount";
    QTest::newRow("price column") << int(Col::AfterDiscountPrice) << "afterDiscountPrice";
    QTest::newRow("name column") << int(Col::ProductName) << "count";
}

void TestSaleLinesPanel::twoClicksOnALineOpenTheEditor()
{
    QFETCH(int, column);
    QFETCH(QString, field);
    showPanel();
    addLines(2);
    auto editors = [this] { return panel->findChildren<SaleEditProduct *>().size(); };

    clickCell(1, column);
    QCOMPARE(editors(), 0); // the first click never repeats
    clickCell(1, column);
    QCOMPARE(editors(), 1);
    auto *editor = panel->findChild<SaleEditProduct *>();
    QCOMPARE(editor->focusWidget()->objectName(), field);
    QCOMPARE(editor->rules().line().row, 1);
}

void TestSaleLinesPanel::editorChangeIsPriced()
{
    showPanel();
    addLines(2);
    // The display is told before the change is priced: the confirmation comes first.
    QStringList heard;
    SalePricing::Outcome out;
    connect(panel.get(), &SaleLinesPanel::lineEditConfirmed, this, [&heard, this] {
        heard << QStringLiteral("confirmed at ") + text(1, Col::AfterDiscountPrice);
    });
    connect(panel.get(), &SaleLinesPanel::lineEdited, this,
            [&heard, &out](const SalePricing::Outcome &o) {
                heard << QStringLiteral("edited");
                out = o;
            });
    clickCell(1, Col::DiscountRate);
    clickCell(1, Col::DiscountRate);
    auto *editor = panel->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    // Rate 80 on a price of 10: 8.00.
    QTest::keyClicks(child<QLineEdit>(editor, "discount"), QStringLiteral("80"));
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    QCOMPARE(heard, (QStringList{QStringLiteral("confirmed at 10.00"), QStringLiteral("edited")}));
    QVERIFY(out.applied);
    QCOMPARE(out.totals.total.text(), QStringLiteral("18.00")); // 10.00 + 8.00
    QCOMPARE(text(1, Col::AfterDiscountPrice), QStringLiteral("8.00"));
    QCOMPARE(text(0, Col::Amount), QStringLiteral("10.00"));
}

void TestSaleLinesPanel::editorRemovalOfTheLastLine()
{
    showPanel();
    addLines(1);
    QList<int> removed;
    bool emptied = false;
    connect(panel.get(), &SaleLinesPanel::lineRemoved, this,
            [&removed, &emptied](int row, const SalePricing::Outcome &o) {
                removed << row;
                emptied = o.billEmptied;
            });
    panel->setDeleteButtonEnabled(true);
    clickCell(0, Col::ProductName);
    clickCell(0, Col::ProductName);
    auto *editor = panel->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QTest::mouseClick(child<QPushButton>(editor, "removeRow"), Qt::LeftButton);
    QCOMPARE(removed, QList<int>{0});
    QVERIFY(emptied);
    QCOMPARE(controller->order().bill().rows(), 0);
    QCOMPARE(panel->model()->rowCount(), 10); // the table keeps its height
    QVERIFY(!panel->deleteButton()->isEnabled());
}

void TestSaleLinesPanel::twoClicksOnABlankRowAskForAProduct()
{
    showPanel();
    addLines(1);
    QSignalSpy asked(panel.get(), &SaleLinesPanel::blankRowClicked);
    clickCell(4, Col::ProductName);
    QCOMPARE(asked.count(), 0);
    QVERIFY(panel->deleteButton()->isEnabled());
    clickCell(4, Col::ProductName);
    QCOMPARE(asked.count(), 1);
    QVERIFY(!panel->deleteButton()->isEnabled());
    QVERIFY(!panel->findChild<SaleEditProduct *>());
}

void TestSaleLinesPanel::guardRefusesEditAndRemoval()
{
    showPanel();
    addLines(2);
    int asked = 0;
    panel->setGuard([&asked] {
        ++asked;
        return true;
    });
    clickCell(0, Col::ProductName);
    clickCell(0, Col::ProductName);
    QVERIFY(!panel->findChild<SaleEditProduct *>());
    panel->removeLine(QStringLiteral("1"));
    panel->editCurrentLine(SaleLinesPanel::CountField);
    QCOMPARE(asked, 3);
    QCOMPARE(controller->order().bill().rows(), 2);

    panel->setGuard([] { return false; });
    panel->removeLine(QStringLiteral("1"));
    QCOMPARE(controller->order().bill().rows(), 1);
}

void TestSaleLinesPanel::countTypedIntoACellIsPriced_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("priced");
    QTest::addColumn<QString>("amount");
    QTest::newRow("count 3") << int(Col::Quantity) << "3" << true << "30.00";
    QTest::newRow("rate 50") << int(Col::DiscountRate) << "50" << true << "5.00";
    QTest::newRow("remark") << int(Col::Remark) << "x" << false << "10.00";
}

void TestSaleLinesPanel::countTypedIntoACellIsPriced()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, priced);
    QFETCH(QString, amount);
    showPanel();
    addLines(1);
    int pricedTimes = 0;
    connect(panel.get(), &SaleLinesPanel::cellPriced, this,
            [&pricedTimes](const SalePricing::Outcome &) { ++pricedTimes; });
    controller->editCell(0, column, typed);
    QCOMPARE(pricedTimes, priced ? 1 : 0);
    QCOMPARE(text(0, Col::Amount), amount);
}

// ---- the controller's line verbs

void TestSaleLinesPanel::lineToEdit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("negativeStock");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("billed");
    // Boxes of 12 bottles: 2 boxes on the first line, 5 bottles on the second, 29 bottles.
    QTest::newRow("boxes") << 0 << "0" << true << 29.0;
    QTest::newRow("bottles, negative stock allowed") << 1 << "1" << true << 29.0;
    QTest::newRow("blank row") << 2 << "0" << false << 0.0;
    QTest::newRow("no row") << -1 << "0" << false << 0.0;
}

void TestSaleLinesPanel::lineToEdit()
{
    QFETCH(int, row);
    QFETCH(QString, negativeStock);
    QFETCH(bool, found);
    QFETCH(double, billed);
    SaleOrder &order = ControllerProbe::order(*controller);
    auto add = [this](const QJsonObject &p) {
        SalePricing::organizeData(ControllerProbe::order(*controller).bill(),
                                  ControllerProbe::pricingState(*controller),
                                  ProductRecords::lineRecord(p));
    };
    add(product(QStringLiteral("A"), {{QStringLiteral("UnitRatio"), 12},
                                      {QStringLiteral("UnitName"), QStringLiteral("箱")},
                                      {QStringLiteral("MainUnitName"), QStringLiteral("瓶")},
                                      {QStringLiteral("Count"), 2}}));
    add(product(QStringLiteral("A"), {{QStringLiteral("BarCode"), QStringLiteral("69A-1")},
                                      {QStringLiteral("Count"), 5}}));
    QCOMPARE(order.bill().rows(), 2);
    // The shop changed its setting since the bill began: the editor takes the new one.
    logInWith(QStringLiteral("0"),
              shopConfig({{QStringLiteral("IsAllowNegativeInventory"), negativeStock}}));
    order.isAllowNegativeInventory = 7;

    const std::optional<SaleController::LineToEdit> edit = controller->lineToEdit(row);
    QCOMPARE(bool(edit), found);
    if (!found) {
        QCOMPARE(order.isAllowNegativeInventory, 7); // nothing read
        return;
    }
    QCOMPARE(edit->billed, billed);
    QCOMPARE(edit->negativeStock, negativeStock.toInt());
    QCOMPARE(order.isAllowNegativeInventory, negativeStock.toInt());
}

void TestSaleLinesPanel::editLinePricesTheLine_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    // The second line of two at 10: 3 at rate 80 is 3 x 8.00; the first stays 10.00.
    QTest::newRow("3 at rate 80") << "3"
                                  << "80"
                                  << "8.00"
                                  << "24.00"
                                  << "34.00";
    QTest::newRow("1 at rate 55") << "1"
                                  << "55"
                                  << "5.50"
                                  << "5.50"
                                  << "15.50";
    QTest::newRow("4 at rate 100") << "4"
                                   << "100"
                                   << "10.00"
                                   << "40.00"
                                   << "50.00";
}

void TestSaleLinesPanel::editLinePricesTheLine()
{
    QFETCH(QString, count);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(QString, total);
    addLines(2);
    SalePricing::LineEdit edit;
    edit.row = 1;
    edit.count = Quantity::fromText(count);
    edit.discount = Rate::fromText(rate);
    edit.afterPrice = Money::fromText(after);
    edit.amount = Money::fromText(amount);
    const SalePricing::Outcome out = controller->editLine(edit);
    QVERIFY(out.applied);
    QCOMPARE(text(1, Col::AfterDiscountPrice), after);
    QCOMPARE(text(1, Col::Amount), amount);
    QCOMPARE(text(0, Col::Amount), QStringLiteral("10.00"));
    QCOMPARE(out.totals.total.text(), total);
}

QTEST_MAIN(TestSaleLinesPanel)
#include "tst_salelinespanel.moc"
