// Changing and removing lines on the sale screen: the clicks that open the line editor
// and the field it starts on, what the editor sends back written into the line, the
// removal of a line (current row, numbering, the emptied bill) and the delete button.

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Common.h"
#include "ControllerProbe.h"
#include "HttpClient.h"
#include "Lines/saleeditproduct.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Widgets/tablemodelfactory.h"
#include "os/Restart.h"
#include "sale/salepricing.h"
#include "salewindow.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using salewindow::child;
using salewindow::product;
using Col = TableModelFactory::SaleCol;

// Drives a real sale window through mouse clicks, key strokes and probe calls, then compares the
// table's texts, the order's bill, the labels and the recorded prompts with expected values. Most
// tests follow one path: open() builds the window, addLine() puts products in, an editor is opened
// on a row, and its confirm or remove button sends the result back to the line. ShopSettings and
// Session are shared by the whole process, so init() sets what a test needs and cleanup() puts it
// back. Settings and rights that a test varies are set before open().
class TestLineEdit : public QObject, private salewindow::Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs the private slots in the order they are declared. A slot ending in _data fills
    // the table for the slot of the same name, which then runs once per row, with init() and
    // cleanup() around every row.
    void repeatedClickOpensTheEditor();
    void editorStartsOnTheClickedField_data();
    void editorStartsOnTheClickedField();
    void editorRecordOfALine();
    void editorShowsTheLineAsTheTableDoes_data();
    void editorShowsTheLineAsTheTableDoes();
    void editAppliedToTheLine_data();
    void editAppliedToTheLine();
    void removeKeepsANeighbourCurrent_data();
    void removeKeepsANeighbourCurrent();
    void removingTheLastLine_data();
    void removingTheLastLine();
    void removeFromTheEditor();
    void deleteButton();
    void badRowTextRemovesNothing();

private:
    // Declared outside the slots section, otherwise Qt Test would take it for a test of its own.
    void clickCell(int row, int column);
};

void TestLineEdit::initTestCase()
{
    // The handler does nothing, so a restart requested through Restart leaves the test process
    // running.
    Restart::setHandler([](const QStringList &) {});
}

void TestLineEdit::init()
{
    setUp();
    // Expected texts such as "2.00" and "3.00" depend on two count places. A test that needs
    // another number sets it again before open(), as editorShowsTheLineAsTheTableDoes does with 3.
    ShopSettings::current().setCountPlaces(2);
    // Selling below stock is switched off here. editorRecordOfALine relies on it when it expects a
    // count above the stock to be refused.
    salewindow::logInWith(QStringLiteral("0"),
                          salewindow::shopConfig(
                              {{QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("0")}}));
}

void TestLineEdit::cleanup()
{
    tearDown();
    // These objects outlive the window. Without the reset, the rights set by
    // editorStartsOnTheClickedField and the count places from init() would leak into whatever runs
    // next.
    ShopSettings::current().setCountPlaces(3);
    Session::current().isAdmin = false;
    Session::current().perms.clear();
}

void TestLineEdit::clickCell(int row, int column)
{
    // A table view gets its mouse events through the viewport, and visualRect() answers in
    // viewport coordinates, so the click goes there and not to the view. The row has to be on
    // screen, because the click lands at the centre of its visible rectangle.
    auto *view = child<QTableView>(sale.get(), "selectedProduct");
    const QModelIndex index = SaleProbe::tableModel(sale)->index(row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

void TestLineEdit::repeatedClickOpensTheEditor()
{
    Sale *w = open();
    addLine(product(QStringLiteral("A")));
    addLine(product(QStringLiteral("B")));
    // Counts afresh on every call and includes hidden editors and those still waiting for
    // deletion, so a count of 0 means the editor is really gone.
    auto editors = [w] { return w->findChildren<SaleEditProduct *>().size(); };

    clickCell(0, Col::ProductName);
    QCOMPARE(editors(), 0); // the first click after the window opened never repeats
    // A single click on a line already enables the delete button, even though it opens nothing.
    QVERIFY(child<QPushButton>(w, "deleteSelectBtn")->isEnabled());
    clickCell(0, Col::ProductName);
    QCOMPARE(editors(), 1);
    auto *editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor->isVisible());
    // The editor lies over the whole window, so no part of the table can be clicked while it is
    // open.
    QCOMPARE(editor->geometry(), w->rect());
    // The key goes to the widget that holds the focus inside the editor, as a real key stroke
    // would. The count is then polled, because the editor may disappear only after the event loop
    // has run.
    QTest::keyClick(editor->focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(editors(), 0);

    clickCell(0, Col::ProductName); // once more on the same line opens it again
    // One click is enough here: opening and closing the editor does not forget which line was
    // clicked last.
    QCOMPARE(editors(), 1);
    // Deleted directly, so the next count starts from 0 without waiting for the event loop.
    delete w->findChild<SaleEditProduct *>();

    // The clicks go from row 0 to row 1 and back to row 0. A click opens the editor only if the
    // click before it was on the same row, so neither of these two does.
    clickCell(1, Col::ProductName); // another line, then back: nothing
    clickCell(0, Col::ProductName);
    QCOMPARE(editors(), 0);

    // Two clicks on a blank row below the lines: the barcode keypad, the delete button
    // grey.
    clickCell(5, Col::ProductName);
    // The first click on the blank row leaves the button as it was; the second one turns it grey.
    QVERIFY(child<QPushButton>(w, "deleteSelectBtn")->isEnabled());
    clickCell(5, Col::ProductName);
    QCOMPARE(editors(), 0);
    QVERIFY(!child<QPushButton>(w, "deleteSelectBtn")->isEnabled());
}

void TestLineEdit::editorStartsOnTheClickedField_data()
{
    // The clicked column decides the starting field when the user may change prices and the
    // product allows a discount. If either is missing, the rate column falls back to the count,
    // which is also where a click on the name starts.
    QTest::addColumn<bool>("priceRight");
    QTest::addColumn<bool>("allowDiscount");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    // The cast is needed because Qt Test checks the type of every value against its column, and
    // the column is declared as int, not as the enum.
    QTest::newRow("right, rate column") << true << true << int(Col::DiscountRate) << "discount";
    QTest::newRow("right, price column")
        << true << true << int(Col::AfterDiscountPrice) << "afterDiscountPrice";
    QTest::newRow("right, name column") << true << true << int(Col::ProductName) << "count";
    QTest::newRow("no right, rate column") << false << true << int(Col::DiscountRate) << "count";
    QTest::newRow("no discount allowed") << true << false << int(Col::DiscountRate) << "count";
}

void TestLineEdit::editorStartsOnTheClickedField()
{
    QFETCH(bool, priceRight);
    QFETCH(bool, allowDiscount);
    QFETCH(int, column);
    QFETCH(QString, field);
    // The admin flag is cleared so that the list of rights alone makes the difference between the
    // rows. Both lists contain the Sale right, and they differ in ModProductPrice alone.
    Session::current().isAdmin = false;
    Session::current().perms =
        priceRight ? QStringList{Session::Perm::ModProductPrice, Session::Perm::Sale}
                   : QStringList{Session::Perm::Sale};
    Sale *w = open();
    addLine(product(QStringLiteral("A"), {{QStringLiteral("IsAllowDiscount"), allowDiscount}}));
    // Two clicks are needed, since the first one after the window opens does not count as a
    // repeat. Both hit the same column, so the starting field is unambiguous.
    clickCell(0, column);
    clickCell(0, column);
    auto *editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QCOMPARE(editor->focusWidget()->objectName(), field);
    // The click's field is used up by the opening: the next editor opened without a click
    // starts on the editor's own choice, the price after the discount.
    delete editor;
    // The probe calls the double click handler without a mouse click on a cell, so no clicked
    // column is waiting to be used. The expected field is the same for every row of the data, with
    // or without the right.
    SaleProbe::tableDoubleClick(w, SaleProbe::tableModel(w)->index(0, 0));
    editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QCOMPARE(editor->focusWidget()->objectName(), QStringLiteral("afterDiscountPrice"));
}

void TestLineEdit::editorRecordOfALine()
{
    Sale *w = open();
    // Boxes of 12 bottles: 2 boxes here, 5 bottles on another line of the product.
    addLine(product(QStringLiteral("A"), {{QStringLiteral("UnitRatio"), 12},
                                          {QStringLiteral("UnitName"), QStringLiteral("箱")},
                                          {QStringLiteral("MainUnitName"), QStringLiteral("瓶")},
                                          {QStringLiteral("Count"), 2},
                                          {QStringLiteral("CurStoreCount"), 40}}));
    addLine(product(QStringLiteral("A"), {{QStringLiteral("BarCode"), QStringLiteral("69A-1")},
                                          {QStringLiteral("Count"), 5},
                                          {QStringLiteral("CurStoreCount"), 40}}));
    ControllerProbe::order(w->saleController()).noCodeProductId = QStringLiteral("NC-1");
    // Opens the editor through the panel with the starting field named outright, so the test does
    // not depend on click history.
    SaleProbe::editLineOn(w, SaleProbe::tableModel(w)->index(0, 0), SaleLinesPanel::CountField);
    auto *editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    const EditorLine &l = editor->rules().line();
    QCOMPARE(l.productName, QStringLiteral("商品A"));
    // The record holds the count in boxes, the unit of the line, not in bottles.
    QCOMPARE(editor->rules().text(SaleEditRules::Count), QStringLiteral("2.00"));
    QCOMPARE(l.listPrice, UnitPrice::of(Money::fromFen(1000)));
    QCOMPARE(l.unitRatio, 12.0);
    // Counted in bottles over both lines of product A: 2 boxes x 12 + 5 = 29. The bar codes
    // differ, so the sum goes by product and not by code.
    QCOMPARE(l.billed, 29.0); // every line counts
    QCOMPARE(l.row, 0);
    QCOMPARE(l.billType, 1);
    QVERIFY(!l.noCodeProduct); // the shop's no-code product is NC-1
    // The label adds the unit to the name, while the record above keeps the plain name.
    QCOMPARE(child<QLabel>(editor, "productName")->text(), QStringLiteral("商品A(箱)"));

    // 3 boxes would need 41 bottles of 40: what the other line leaves is 2 boxes.
    auto *count = child<QLineEdit>(editor, "count");
    // 3 x 12 + 5 = 41 is over the 40 in stock. The other line leaves 40 - 5 = 35 bottles, and 35 /
    // 12 gives 2 whole boxes, which is what the field falls back to.
    count->setText(QStringLiteral("3"));
    QTest::keyClick(count, Qt::Key_Return);
    QVERIFY(prompter->saw(QStringLiteral("销售数量大于库存量，请重新输入")));
    QCOMPARE(count->text(), QStringLiteral("2"));
    // The table still shows the old count, because a refused entry is not written to the line.
    QCOMPARE(cell(0, Col::Quantity), QStringLiteral("2.00"));

    // An empty row opens nothing.
    delete editor;
    // The earlier editor has to be deleted first, or findChild() would find it and the check would
    // fail. Row 4 lies below the two lines and is blank.
    SaleProbe::tableDoubleClick(w, SaleProbe::tableModel(w)->index(4, 0));
    QVERIFY(!w->findChild<SaleEditProduct *>());
}

void TestLineEdit::editorShowsTheLineAsTheTableDoes_data()
{
    // The first two expected texts are what the editor shows on opening, the last two what it
    // shows once the rate has been changed to 80.
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<int>("countPlaces");
    QTest::addColumn<QString>("price"); // the price field
    QTest::addColumn<QString>("count"); // the count field
    QTest::addColumn<QString>("after"); // at a rate of 80
    QTest::addColumn<QString>("total"); // at a rate of 80

    // 3 at 10.00: 8.00 each at 80 %, 24.00.
    QTest::newRow("a plain line") << product(QStringLiteral("A"), {{QStringLiteral("Count"), 3}})
                                  << 2 << "10.00"
                                  << "3.00"
                                  << "8.00"
                                  << "24.00";
    // A label of 5.63 for 0.456 kg: 12.35 a kilo shown, 5.63 / 0.456 charged. At 80 % the
    // unit shows 9.88 and the line is 5.63 x 0.8 = 4.504, so 4.50.
    QTest::newRow("a scale label finer than a fen")
        << product(QStringLiteral("A"), {{QStringLiteral("ProductSalePrice"), 12.35},
                                         {QStringLiteral("Count"), 0.456},
                                         {QStringLiteral("ScaleAmt"), 5.63}})
        << 3 << "12.35"
        << "0.456"
        << "9.88"
        << "4.50";
}

// The editor opens with the texts the table shows, and prices the line as the line does.
void TestLineEdit::editorShowsTheLineAsTheTableDoes()
{
    QFETCH(QJsonObject, product);
    QFETCH(int, countPlaces);
    QFETCH(QString, price);
    QFETCH(QString, count);
    QFETCH(QString, after);
    QFETCH(QString, total);
    // Replaces the two places set in init(), and does so before the window opens and the line is
    // added, so the table and the editor both format with it. The weight 0.456 needs three places.
    ShopSettings::current().setCountPlaces(countPlaces);
    Sale *w = open();
    addLine(product);
    SaleProbe::editLineOn(w, SaleProbe::tableModel(w)->index(0, 0), SaleLinesPanel::RateField);
    auto *editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QCOMPARE(child<QLineEdit>(editor, "salePrice")->text(), price);
    QCOMPARE(child<QLineEdit>(editor, "count")->text(), count);
    // These three fields are compared with the table's own cells instead of fixed texts, so the
    // two displays have to agree whatever the format is. This has to happen before the rate is
    // typed, while the line is still unchanged.
    QCOMPARE(child<QLineEdit>(editor, "discount")->text(), cell(0, Col::DiscountRate));
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(),
             cell(0, Col::AfterDiscountPrice));
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), cell(0, Col::Amount));

    // The keys arrive one by one, so the editor passes through a rate of 8 before it reaches 80;
    // the checks look at the final state.
    QTest::keyClicks(child<QLineEdit>(editor, "discount"), QStringLiteral("80"));
    QCOMPARE(child<QLineEdit>(editor, "afterDiscountPrice")->text(), after);
    // For the scale label, multiplying the shown unit price would give 9.88 x 0.456 = 4.505, so
    // 4.51. The expected 4.50 therefore proves that the total comes from the label's amount and
    // not from the rounded price.
    QCOMPARE(child<QLineEdit>(editor, "totalAmt")->text(), total);
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);
    // Confirming must charge exactly the total the editor showed, not a newly rounded one.
    QCOMPARE(cell(0, Col::Amount), total);
}

void TestLineEdit::editAppliedToTheLine_data()
{
    // The edited line starts at 10.00 x 3 = 30.00. A changed rate or price leaves one mark in the
    // remark, also when the mark was there before, while a change of the count alone brings the
    // line back without it.
    QTest::addColumn<QString>("remarkBefore");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("remark");
    QTest::newRow("rate 80 on 10, count 3") << QString() << "discount"
                                            << "80"
                                            << "80.00"
                                            << "8.00"
                                            << "24.00"
                                            << "【有改动】";
    // The rate follows from the typed price: 9 / 10 = 90 %, and 9.00 x 3 = 27.00.
    QTest::newRow("after-discount price 9") << QString() << "afterDiscountPrice"
                                            << "9"
                                            << "90.00"
                                            << "9.00"
                                            << "27.00"
                                            << "【有改动】";
    QTest::newRow("a second change keeps one mark") << "【有改动】"
                                                    << "discount"
                                                    << "80"
                                                    << "80.00"
                                                    << "8.00"
                                                    << "24.00"
                                                    << "【有改动】";
    // The line is still at its full price of 10.00, so 5 pieces cost 50.00 and the old mark is
    // gone.
    QTest::newRow("only the count takes the mark away") << "【有改动】"
                                                        << "count"
                                                        << "5"
                                                        << "100.00"
                                                        << "10.00"
                                                        << "50.00" << QString();
}

void TestLineEdit::editAppliedToTheLine()
{
    QFETCH(QString, remarkBefore);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(QString, remark);

    Sale *w = open();
    addLine(product(QStringLiteral("A")));
    addLine(product(QStringLiteral("B"), {{QStringLiteral("Count"), 3},
                                          {QStringLiteral("ProductRemark"), remarkBefore}}));
    // The starting field has to match the field typed into below, because the test relies on its
    // text being selected when the editor opens.
    SaleProbe::editLineOn(w, SaleProbe::tableModel(w)->index(1, Col::ProductName),
                          field == QLatin1String("discount") ? SaleLinesPanel::RateField
                          : field == QLatin1String("afterDiscountPrice")
                              ? SaleLinesPanel::PriceField
                              : SaleLinesPanel::CountField);
    auto *editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    auto *edit = child<QLineEdit>(editor, qPrintable(field));
    // If another field had the focus, the typed digits could be added to the old text instead of
    // replacing it.
    QCOMPARE(editor->focusWidget(), edit);
    QTest::keyClicks(edit, typed); // replaces the selected text
    QTest::mouseClick(child<QPushButton>(editor, "Number_confirm"), Qt::LeftButton);

    QCOMPARE(cell(1, Col::DiscountRate), rate);
    QCOMPARE(cell(1, Col::AfterDiscountPrice), after);
    QCOMPARE(cell(1, Col::Amount), amount);
    QCOMPARE(cell(1, Col::Remark), remark);
    // Row 1 was edited, so a change in row 0 would mean the answer was written to the wrong line.
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("10.00")); // the other line stays
    // The untouched line adds 10, so with an amount of 24.00 the total has to read 34.00.
    QCOMPARE(child<QLabel>(w, "totalAmt")->text(),
             Common::formatNumber(10 + amount.toDouble())); // the totals follow
    // QApplication::focusWidget() is null while no window of the application is active, as can
    // happen on a test machine; the window's own focus widget is asked then. Either way the focus
    // has to be back in the bar code field, ready for the next scan.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                         : w->focusWidget()->objectName(),
             QStringLiteral("scanBarcode"));
    // Polled, since the editor may still exist when the click on confirm returns.
    QTRY_VERIFY(!w->findChild<SaleEditProduct *>());
}

void TestLineEdit::removeKeepsANeighbourCurrent_data()
{
    // The row counts from 0. Removing row 2 lets D move up into its place; removing row 4 leaves
    // nothing below, so the line above, D again, becomes current.
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("current"); // product of the current line afterwards
    QTest::newRow("the 3rd of 5") << 2 << "D";
    QTest::newRow("the 5th of 5") << 4 << "D";
    QTest::newRow("the 1st of 5") << 0 << "B";
}

void TestLineEdit::removeKeepsANeighbourCurrent()
{
    QFETCH(int, removed);
    QFETCH(QString, current);
    Sale *w = open();
    const QStringList ids{"A", "B", "C", "D", "E"};
    for (const QString &id : ids)
        addLine(product(id));
    // The model's row count includes the blank rows below the lines, so it stays equal while the
    // bill shrinks from 5 to 4.
    const int rows = SaleProbe::tableModel(w)->rowCount();
    auto *view = child<QTableView>(w, "selectedProduct");
    // The current row is set without a click, so the repeated click logic is not involved.
    view->setCurrentIndex(SaleProbe::tableModel(w)->index(removed, 0));

    SaleProbe::removeSelectedRow(w, QString::number(removed));
    QCOMPARE(w->saleController().order().bill().rows(), 4);
    QCOMPARE(SaleProbe::tableModel(w)->rowCount(), rows); // the table keeps its height
    QCOMPARE(cell(view->currentIndex().row(), Col::ProductId), current);
    QStringList left;
    for (int row = 0; row < 4; ++row) {
        // The ordinals must run from 1 to 4 without a gap, so the lines below the removed one are
        // renumbered.
        QCOMPARE(cell(row, Col::Ordinal), QString::number(row + 1));
        left << cell(row, Col::ProductId);
    }
    QStringList expected = ids;
    expected.removeAt(removed);
    QCOMPARE(left, expected);
    // Row 4 held the fifth line before and has to be blank now, or a stale line would remain
    // visible.
    QVERIFY(cell(4, Col::ProductId).isEmpty());
    QCOMPARE(child<QLabel>(w, "totalAmt")->text(), QStringLiteral("40.00"));
    // No question may appear, because the bill still has lines; emptying it is covered by
    // removingTheLastLine.
    QVERIFY(prompter->records().isEmpty());
}

void TestLineEdit::removingTheLastLine_data()
{
    QTest::addColumn<bool>("member");
    QTest::newRow("guest") << false;
    QTest::newRow("member bound") << true;
}

void TestLineEdit::removingTheLastLine()
{
    QFETCH(bool, member);
    Sale *w = open();
    addLine(product(QStringLiteral("A")));
    // Enabled on purpose, as is the text put into the discount field next: the later checks for a
    // grey button and an empty field would prove nothing if both started that way.
    SaleProbe::linesPanel(w)->setDeleteButtonEnabled(true);
    child<QLineEdit>(w, "discountRateOrAmt")->setText(QStringLiteral("90"));
    if (member) {
        // The member is written straight into the order, which avoids a member login.
        ControllerProbe::order(w->saleController()).clientId = QStringLiteral("C0001");
        ControllerProbe::order(w->saleController()).clientDiscountRate = Rate::fromPercent(95);
    }
    const int rows = SaleProbe::tableModel(w)->rowCount();
    // The answer has to be queued before the removal, because the question is asked during that
    // call. In the guest row no question comes and the answer stays unused.
    prompter->answer(0); // "继续消费"
    SaleProbe::removeSelectedRow(w, QStringLiteral("0"));
    QCOMPARE(w->saleController().order().bill().rows(), 0);
    QCOMPARE(SaleProbe::tableModel(w)->rowCount(), rows);
    QVERIFY(child<QLineEdit>(w, "discountRateOrAmt")->text().isEmpty());
    QVERIFY(!child<QPushButton>(w, "deleteSelectBtn")->isEnabled());
    QCOMPARE(child<QPushButton>(w, "checkoutButton")->styleSheet(),
             QStringLiteral("background-color:transparent;"));
    QVERIFY(child<QLabel>(w, "lblfcrshow")->isHidden());
    QCOMPARE(w->saleController().order().fullReduDisType, 0);
    // Only a bound member leads to the question; a guest's bill is emptied silently.
    QCOMPARE(prompter->texts(Prompter::Confirm),
             member ? QStringList{QStringLiteral("您清空了商品列表，是否退出会员")}
                    : QStringList());
    // Choosing to go on keeps the member on the order, although the bill is empty.
    QCOMPARE(w->saleController().order().clientId.isEmpty(), !member);
}

void TestLineEdit::removeFromTheEditor()
{
    Sale *w = open();
    addLine(product(QStringLiteral("A")));
    addLine(product(QStringLiteral("B")));
    SaleProbe::tableDoubleClick(w, SaleProbe::tableModel(w)->index(1, 0));
    auto *editor = w->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    // No row is passed here: the editor has to remove the line it was opened on, row 1, so A stays
    // in row 0 and row 1 turns blank.
    QTest::mouseClick(child<QPushButton>(editor, "removeRow"), Qt::LeftButton);
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::ProductId), QStringLiteral("A"));
    QVERIFY(cell(1, Col::ProductId).isEmpty());
}

void TestLineEdit::deleteButton()
{
    Sale *w = open();
    addLine(product(QStringLiteral("A")));
    addLine(product(QStringLiteral("B")));
    auto *view = child<QTableView>(w, "selectedProduct");
    auto *button = child<QPushButton>(w, "deleteSelectBtn");
    // A disabled button ignores clicks, so without this the offline check would pass for the wrong
    // reason.
    SaleProbe::linesPanel(w)->setDeleteButtonEnabled(true);

    // Offline: nothing, also with a line selected.
    HttpClient::setForcedConnection(0);
    view->setCurrentIndex(SaleProbe::tableModel(w)->index(1, 0));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w->saleController().order().bill().rows(), 2);

    // Row 1 is still current from the offline attempt, so the same click now removes B. Going back
    // to a forced connection also keeps the offline state from reaching later tests.
    HttpClient::setForcedConnection(1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::ProductId), QStringLiteral("A"));

    // A blank row selected: nothing to remove.
    view->setCurrentIndex(SaleProbe::tableModel(w)->index(3, 0));
    // One line is left in row 0, so row 3 is blank and the click must leave the bill alone.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w->saleController().order().bill().rows(), 1);
}

void TestLineEdit::badRowTextRemovesNothing()
{
    Sale *w = open();
    addLine(product(QStringLiteral("A")));
    // The first two texts are not numbers, -1 lies before the first row, and 1 and 99 lie past the
    // end. With a single line, 1 is the closest wrong row and would expose a bound that is off by
    // one.
    for (const char *text : {"", "x", "-1", "1", "99"})
        SaleProbe::removeSelectedRow(w, QLatin1String(text));
    QCOMPARE(w->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::ProductId), QStringLiteral("A"));
}

QTEST_MAIN(TestLineEdit)
#include "tst_lineedit.moc"
