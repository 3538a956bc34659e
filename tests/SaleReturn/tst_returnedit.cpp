// Editing and removing return lines, the screen's keys and its keypad, against the back
// office's seeded sales: the line editor's answer and its tips, removal by Delete, the
// editor, the ticks and "批量移除", Ctrl+Delete, the arrows, Space, and the bill reduction
// refused to a cashier without the right.

#include "returnwindow.h"

#include "Lines/saleeditproduct.h"
#include "SaleReturn/returnkeys.h"
#include "SaleReturn/returnlinespanel.h"
#include "Session.h"
#include "Widgets/keypadhost.h"
#include "Widgets/numberkeyboard.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

using namespace returnwindow;

namespace {

// Asked when the list empties while a member is still bound. Answer 1 keeps the member and 0 drops
// it; the tests count how often it appears, and 0 times matters as much as once.
const QString kKeepMember = QStringLiteral("您清空了商品列表，是否退出会员？");
const QString kNoRight = QStringLiteral("对不起，您无权进行该操作");

// Builds one line of a sale detail reply, with its ids derived from the given one: "A" gives unit
// "UA", barcode "69A" and line id "DA". SaleCount equals NoReturnCount, so nothing has been
// returned yet, and a rate of 100 with DiscountPrice equal to SalePrice makes the line's amount
// simply price times count.
QJsonObject saleLine(const QString &id, const QString &name, double price, double count)
{
    return {{QStringLiteral("ProductId"), id},
            {QStringLiteral("UnitId"), QStringLiteral("U") + id},
            {QStringLiteral("BarCode"), QStringLiteral("69") + id},
            {QStringLiteral("ProductName"), name},
            {QStringLiteral("Id"), QStringLiteral("D") + id},
            {QStringLiteral("SaleCount"), count},
            {QStringLiteral("NoReturnCount"), count},
            {QStringLiteral("SalePrice"), price},
            {QStringLiteral("DiscountRate"), 100},
            {QStringLiteral("DiscountPrice"), price},
            {QStringLiteral("FavType"), 0},
            {QStringLiteral("UnitName"), QStringLiteral("个")}};
}

// A guest's sale of three lines: 1 x 2.00, 2 x 3.00, 3 x 4.00.
QJsonObject threeLineSale()
{
    // CashAmt agrees with the lines: 2.00 + 6.00 + 12.00 = 20. The empty ClientId makes it a
    // guest's sale, and FavAmt 0 leaves no reduction, so totals can be checked from the lines
    // alone.
    const QJsonObject detail{
        {QStringLiteral("SaleNo"), QStringLiteral("XS-THREE")},
        {QStringLiteral("ClientId"), QString()},
        {QStringLiteral("FavAmt"), 0},
        {QStringLiteral("DiscountRate"), 100},
        {QStringLiteral("CashAmt"), 20},
        {QStringLiteral("ProductList"),
         QJsonArray{saleLine(QStringLiteral("A"), QStringLiteral("甲"), 2, 1),
                    saleLine(QStringLiteral("B"), QStringLiteral("乙"), 3, 2),
                    saleLine(QStringLiteral("C"), QStringLiteral("丙"), 4, 3)}}};
    // The sale sits under Data and then SaleDetail, next to the success flag and message, because
    // this object replaces the whole reply of the request and not just the sale.
    return {{QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QString()},
            {QStringLiteral("Data"), QJsonObject{{QStringLiteral("SaleDetail"), detail}}}};
}

} // namespace

// QObject has to be the first base, as moc requires of a class with several bases. ReturnWindow
// supplies the helpers the tests share, such as openReturn(), enterBill(), key() and cell().
class TestReturnEdit : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function, and again for each data row, so every row
    // begins with its own start().
    void init() { start(); }
    // Runs after each row too, even when a failed check has returned from the test early, so
    // finish() is not skipped.
    void cleanup() { finish(); }

    void editorAnswerAndItsTips_data();
    void editorAnswerAndItsTips();
    void boxesGoBackWhole_data();
    void boxesGoBackWhole();
    void removingLinesOneByOne();
    void removingTheOnlyFreeLineAsksAboutTheMember_data();
    void removingTheOnlyFreeLineAsksAboutTheMember();
    void batchRemoval();
    void arrowsWrap();
    void deleteKeys();
    void spaceSettlesOnce();
    void keypadTargets();
    void reductionWithoutTheRight();
    void lookOfTheScreen_data();
    void lookOfTheScreen();
};

// "total" is the amount the editor sends and "amount" is what the table must show afterwards.
// "tip" also selects the branch of the test: an empty one means the sale's 5.00 reduction must
// survive the edit.
void TestReturnEdit::editorAnswerAndItsTips_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("tip"); // empty: no tip
    QTest::addColumn<QString>("amount");
    const QString head = QStringLiteral("原单存在整单优惠 5.00 元，");
    // The values the line already has: 2 x 9.90 = 19.80. Confirming the editor without a change
    // must not disturb the reduction.
    QTest::newRow("unchanged") << "2"
                               << "100.00"
                               << "9.90"
                               << "19.80" << QString() << "19.80";
    // One of the two pieces goes back, 1 x 9.90, so the 5.00 given on the whole sale no longer
    // fits what is returned.
    QTest::newRow("another count")
        << "1"
        << "100.00"
        << "9.90"
        << "9.90" << head + QStringLiteral("部分退货时系统无法自动分配，请手动修改整单减退金额。")
        << "9.90";
    // A price typed as 9.00 comes with the rate it gives, 9.00 / 9.90 = 90.91 %.
    QTest::newRow("another price")
        << "2"
        << "90.91"
        << "9.00"
        << "18.00"
        << head + QStringLiteral("更改退货价格后系统无法自动分配，请手动修改整单减退金额。")
        << "18.00";
}

// Sends the editor's answer by emitting its signal with a hand-filled line, so the test covers
// what the screen does with an answer and not how the editor reads typing.
void TestReturnEdit::editorAnswerAndItsTips()
{
    QFETCH(QString, count);
    QFETCH(QString, discount);
    QFETCH(QString, after);
    QFETCH(QString, total);
    QFETCH(QString, tip);
    QFETCH(QString, amount);
    openReturn();
    enterBill(kAmountOff); // 2 x 9.90, 5.00 off by amount, nothing returned yet
    QVERIFY(screen->controller->wholeBill());
    key(Qt::Key_S, Qt::ControlModifier);
    auto *editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QCOMPARE(editor->rules().line().firstField, 1);
    QCOMPARE(editor->rules().text(SaleEditRules::Count), QStringLiteral("2.000"));
    // Drops the messages shown while the sale was loaded; otherwise the check for no records below
    // would see them.
    prompter->clear();
    EditedLine edit;
    edit.rowRead = true;
    edit.row = 0;
    edit.count = Quantity::fromText(count);
    // The sale price stays 990 fen, 9.90, in all rows. A changed price travels in afterPrice and
    // rate, as in 9.00 with 90.91.
    edit.salePrice = UnitPrice::of(Money::fromFen(990));
    edit.rate = Rate::fromText(discount);
    edit.afterPrice = Money::fromText(after);
    edit.amount = Money::fromText(total);
    emit editor->sendEditProductInfo(edit);
    // The table shows three decimals, so "2" is expected as "2.000". This works for whole counts
    // only: toInt() gives 0 for a text such as "1.5".
    QCOMPARE(cell(0, RCol::ReturnQuantity), QString::number(count.toInt()) + ".000");
    QCOMPARE(cell(0, RCol::AfterDiscountPrice), after);
    QCOMPARE(cell(0, RCol::Amount), amount);
    QCOMPARE(cell(0, RCol::DiscountRate), discount);
    if (tip.isEmpty()) {
        QVERIFY(prompter->records().isEmpty());
        QCOMPARE(reduction()->text(), QStringLiteral("5.00"));
    } else {
        QCOMPARE(seen(tip), 1);
        // The sale's reduction cannot be shared out: the cashier types it anew.
        QCOMPARE(reduction()->text(), QStringLiteral("0.00"));
    }
    // Whatever the answer, focus must return to the scan field so that the next scan lands there.
    QCOMPARE(QApplication::focusWidget(), scan());
}

void TestReturnEdit::boxesGoBackWhole_data()
{
    QTest::addColumn<QString>("typed"); // a count of boxes the editor refuses
    QTest::addColumn<QString>("cut");   // what the count field is cut to
    QTest::newRow("one and a half boxes") << "1.5"
                                          << "1";
    QTest::newRow("half a box") << "0.5"
                                << "0";
    // The smallest excess that three decimals can show, so a check that rounds or allows a
    // tolerance would let it through.
    QTest::newRow("a thousandth over a box") << "1.001"
                                             << "1";
}

// Without a sale, two boxes of water (24 bottles, 45.00 a box) are scanned: 90.00. A part
// of a box is refused as on the sale screen; one box goes back, stored as 1 at 45.00.
void TestReturnEdit::boxesGoBackWhole()
{
    QFETCH(QString, typed);
    QFETCH(QString, cut);
    const QString whole = QStringLiteral("当为副单位时，数量必须为整数");
    openReturn();
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    scanKeys(QStringLiteral("6921168509263"));
    // The second scan of the same code raises the count of the existing line instead of adding
    // one, hence one line of 2.000 and 2 x 45.00 = 90.00.
    scanKeys(QStringLiteral("6921168509263"));
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::Unit), QStringLiteral("箱"));
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("90.00"));
    prompter->clear();
    // Empties the request log so that the counts of Sale/AddSaleReturn below cover just this
    // return.
    fx->office().clearLog();

    key(Qt::Key_S, Qt::ControlModifier);
    // A QPointer turns null when the editor is destroyed. The test relies on this twice: the
    // editor must survive a refused count and be gone after an accepted one. A plain pointer would
    // dangle.
    QPointer<SaleEditProduct> editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    auto *count = child<QLineEdit>(editor, "count");
    // Waits for focus, which may arrive through the event loop. The old count must then be
    // selected, so that the typed keys replace "2.000" instead of being added to it.
    QTRY_COMPARE(QApplication::focusWidget(), count);
    QCOMPARE(count->selectedText(), QStringLiteral("2.000"));
    QTest::keyClicks(count, typed);
    QTest::keyClick(count, Qt::Key_Return);
    // The refusal is shown once, the editor stays open with the cut count, and the table and
    // refund keep the old values: the cut count is not applied by itself.
    QCOMPARE(seen(whole), 1);
    QVERIFY(editor);
    QCOMPARE(count->text(), cut);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("90.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("90.00"));

    // One box.
    count->setFocus();
    // The field still holds the cut count. Without selecting it, typing 1 could give "11" or "01".
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("1"));
    QTest::keyClick(count, Qt::Key_Return);
    QTRY_VERIFY(!editor);
    // Still one in total, so the whole box was accepted without a second refusal.
    QCOMPARE(seen(whole), 1);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("1.000"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("45.00"));
    // Accepting the edit changes the screen alone; nothing is sent to the office before
    // settlement.
    QVERIFY(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).isEmpty());

    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(row(1)->text(), QStringLiteral("45.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    // The checkout closes through the event loop, so the test waits for it to be gone before it
    // counts requests and reads the stored return.
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    const QJsonObject stored = lastStoredReturn();
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 45.0);
    const QJsonArray lines = stored.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.size(), 1);
    const QJsonObject line = lines.first().toObject();
    // The line is stored in the unit it was sold in: one box at 45.00. Converted to bottles it
    // would have a count of 24 and another price.
    QCOMPARE(line.value(QStringLiteral("UnitId")).toString(), QStringLiteral("U0001B"));
    QCOMPARE(line.value(QStringLiteral("ReturnCount")).toDouble(), 1.0);
    QCOMPARE(line.value(QStringLiteral("ReturnPrice")).toDouble(), 45.0);
    QCOMPARE(line.value(QStringLiteral("ReturnAmt")).toDouble(), 45.0);
}

// Removes both lines of a sale, the first by the Delete key and the last by the editor's request,
// and checks that the sale's reduction, badge and member last as long as there is a line and go
// with the last one.
void TestReturnEdit::removingLinesOneByOne()
{
    openReturn();
    enterBill(kFullReduction); // member 张伟, 10 x 3.00 and 4 x 5.00, full reduction 3
    QCOMPARE(screen->lineCount(), 2);
    QVERIFY(child<QWidget>(screen, "lblfcrshow")->isVisible());
    // The last of two lines goes: the one above it is the current line.
    table()->setCurrentIndex(screen->lineModel()->index(1, 0));
    key(Qt::Key_Delete);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(table()->currentIndex().row(), 0);
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("P0002"));
    // The table is padded with blank rows to ten, so rowCount() does not tell how many lines there
    // are; lineCount() does.
    QCOMPARE(screen->lineModel()->rowCount(), 10);
    // With a line of the sale missing, the return is no longer the whole bill. What remains is 10
    // x 3.00 = 30.00.
    QVERIFY(!screen->controller->wholeBill());
    QCOMPARE(text("totalAmt"), QStringLiteral("30.00"));

    // The only line goes by the editor's own request: the reduction returns to a rate,
    // the badge and the member go without a question.
    prompter->clear();
    key(Qt::Key_S, Qt::ControlModifier);
    auto *editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    // The signal carries the row number as text, so "0" is the first and now only line.
    emit editor->removeProductRow(QStringLiteral("0"));
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(cell(0, RCol::ProductId), QString());
    QCOMPARE(screen->lineModel()->rowCount(), 10);
    QVERIFY(!child<QWidget>(screen, "lblfcrshow")->isVisible());
    QCOMPARE(screen->order.fullReduAmt, Money());
    QCOMPARE(screen->order.reductionByAmount, 0);
    // The field falls back to a rate: its text is empty and the placeholder shows 100, meaning no
    // discount.
    QCOMPARE(reduction()->placeholderText(), QStringLiteral("100"));
    QCOMPARE(reduction()->text(), QString());
    QCOMPARE(scan()->text(), QString());
    // With no lines left there is nothing to tick or remove, so the three buttons must be
    // disabled.
    for (const char *name : {"deleteSelectBtn", "allSelect", "batchRemove"})
        QVERIFY(!child<QPushButton>(screen, name)->isEnabled());
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    // A member who came with the sale leaves with its lines and without being asked about; compare
    // the return without a sale, where the question does appear.
    QCOMPARE(seen(kKeepMember), 0);
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
}

// The row names are the two choices of the question, and "name" is whom the screen must show
// afterwards: 张伟 if kept, 来宾 if dropped.
void TestReturnEdit::removingTheOnlyFreeLineAsksAboutTheMember_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::newRow("继续退货") << 1 << "张伟";
    QTest::newRow("退出会员") << 0 << "来宾";
}

void TestReturnEdit::removingTheOnlyFreeLineAsksAboutTheMember()
{
    QFETCH(int, answer);
    QFETCH(QString, name);
    openReturn();
    // F1 switches to a return without a sale. There the member is entered by the cashier and not
    // by a sale, which is the case in which the screen asks.
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    auto *member = child<QLineEdit>(screen, "scanClient");
    member->setText(QStringLiteral("8001"));
    QTest::keyClick(member, Qt::Key_Return);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    scan()->setText(QStringLiteral("6903160001013"));
    QTest::keyClick(scan(), Qt::Key_Return);
    QCOMPARE(screen->lineCount(), 1);
    // The answer has to be in place before the click, because the question is put and answered
    // while the click is being handled.
    prompter->answer(answer);
    QTest::mouseClick(child<QPushButton>(screen, "deleteSelectBtn"), Qt::LeftButton);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(seen(kKeepMember), 1);
    QCOMPARE(text("clientName"), name);
    // The bound member must agree with the shown name: the id is empty exactly when the answer was
    // 0.
    QCOMPARE(screen->order.clientId.isEmpty(), answer == 0);
    QCOMPARE(QApplication::focusWidget(), scan());
}

void TestReturnEdit::batchRemoval()
{
    openReturn();
    // Replaces the reply for sale details before the bill is entered, so entering kAmountOff
    // brings the three-line sale instead of the seeded one.
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"), threeLineSale());
    enterBill(kAmountOff);
    QCOMPARE(screen->lineCount(), 3);
    auto *batch = child<QPushButton>(screen, "batchRemove");
    // Nothing ticked: said, nothing removed.
    batch->setEnabled(true);
    // The button was enabled by hand because a disabled one ignores clicks, and the check for an
    // empty selection would then not be reached.
    QTest::mouseClick(batch, Qt::LeftButton);
    QCOMPARE(prompter->last().text, QStringLiteral("请至少选择一个商品"));
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(screen->lineCount(), 3);

    // A click in column 0 ticks the row. Ticking two neighbours shows that removing the first does
    // not shift the second out of reach.
    clickCell(0, 0);
    clickCell(1, 0);
    QTest::mouseClick(batch, Qt::LeftButton);
    QCOMPARE(screen->lineCount(), 1);
    // The remaining line moves up to row 0 and row 1 turns blank. Its 3 x 4.00 gives the total of
    // 12.00.
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("C"));
    QCOMPARE(cell(1, RCol::ProductId), QString());
    QCOMPARE(screen->lineModel()->rowCount(), 10);
    QCOMPARE(text("totalAmt"), QStringLiteral("12.00"));
    QVERIFY(!screen->controller->wholeBill());

    // All of them: the member and the reduction go with the lines.
    clickCell(0, 0);
    QTest::mouseClick(batch, Qt::LeftButton);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(screen->lineModel()->rowCount(), 10);
    QCOMPARE(reduction()->placeholderText(), QStringLiteral("100"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
}

// Three lines stand in a table padded with blank rows, so the wrap must go by lines and not by
// rows: Up from row 0 gives row 2, not the last blank row.
void TestReturnEdit::arrowsWrap()
{
    openReturn();
    fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"), threeLineSale());
    enterBill(kAmountOff);
    QTableView *view = table();
    view->setCurrentIndex(screen->lineModel()->index(0, 0));
    key(Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 2);
    key(Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 0);
    key(Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 1);
    key(Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 0);
    // No current line: Up takes the last, Down the first.
    view->setCurrentIndex(QModelIndex());
    key(Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 2);
    view->setCurrentIndex(QModelIndex());
    key(Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 0);
}

void TestReturnEdit::deleteKeys()
{
    openReturn();
    enterBill(kFullReduction);
    // Delete on a blank row removes nothing.
    table()->setCurrentIndex(screen->lineModel()->index(5, 0));
    key(Qt::Key_Delete);
    QCOMPARE(screen->lineCount(), 2);
    // Ctrl+Delete against a sale: the lines and the member go without a question.
    prompter->clear();
    // The modifier makes the same key clear the whole list, whichever row is current; here that is
    // a blank one.
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    QVERIFY(prompter->records().isEmpty());

    // Without a sale it asks only when a member is bound.
    key(Qt::Key_F1);
    scan()->setText(QStringLiteral("6903160001013"));
    QTest::keyClick(scan(), Qt::Key_Return);
    QCOMPARE(screen->lineCount(), 1);
    // The member left with the sale above and no other was entered, so the list can empty without
    // the question.
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(seen(kKeepMember), 0);
}

void TestReturnEdit::spaceSettlesOnce()
{
    openReturn();
    const QString nothing = QStringLiteral("请选择商品");
    // Space settles instead of being typed: with no lines it gives one message, and the field
    // stays empty. A count of 2 would mean that both the field and the window had handled the key.
    QTest::keyClick(scan(), Qt::Key_Space);
    QCOMPARE(seen(nothing), 1);
    QCOMPARE(scan()->text(), QString());
    // Typed or pasted trailing blanks all go.
    scan()->setText(QStringLiteral("XS1  "));
    QCOMPARE(scan()->text(), QStringLiteral("XS1"));

    key(Qt::Key_F1);
    auto *noCode = child<QLineEdit>(screen, "noCodeCash");
    noCode->setFocus();
    QTest::keyClick(noCode, Qt::Key_Space);
    // The prompter was not cleared, so 2 means one more message for the second field.
    QCOMPARE(seen(nothing), 2);
}

// The keypad is shared: the button or field that opens it decides its title and where its result
// goes. The test emits the result itself in place of pressing the digits.
void TestReturnEdit::keypadTargets()
{
    openReturn();
    auto *keypad = screen->findChild<NumberKeyboard *>();
    // A lambda, so that the title is read anew at each check, after another button has changed the
    // target.
    auto title = [keypad] { return textOf(keypad, "numberKeyBoardTitle"); };
    key(Qt::Key_F1);

    // The no-code button: the keypad's amount becomes a no-code line.
    QTest::mouseClick(child<QPushButton>(screen, "NoCodeCash_Key"), Qt::LeftButton);
    QVERIFY(keypad->isVisible());
    QCOMPARE(title(), QStringLiteral("无码退货"));
    emit keypad->inputMessage(QStringLiteral("12.5"));
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ProductName), QStringLiteral("无码退货"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("12.50"));

    QTest::mouseClick(child<QPushButton>(screen, "ScanProductOrBill_Key"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("扫描商品"));
    emit keypad->inputMessage(QStringLiteral("6903160001013"));
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(cell(1, RCol::ProductId), QStringLiteral("P0017"));

    QTest::mouseClick(child<QPushButton>(screen, "Client_Key"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("扫描会员"));
    emit keypad->inputMessage(QStringLiteral("8002"));
    QCOMPARE(screen->order.clientId, QStringLiteral("C0002"));

    // With the keypad switch on, a press on an input opens it for that input; a press on
    // the table opens it for nothing, and its result is dropped.
    TillPreferences::current().setKeypadSwitch(1);
    // Hidden first, so that being visible afterwards proves the press opened it. The same is done
    // before the press on the table.
    keypad->hide();
    QTest::mouseClick(reduction(), Qt::LeftButton);
    QVERIFY(keypad->isVisible());
    QCOMPARE(title(), QStringLiteral("折扣"));
    emit keypad->inputMessage(QStringLiteral("50"));
    QCOMPARE(reduction()->text(), QStringLiteral("50"));
    keypad->hide();
    // The press goes to the viewport, which is the widget that receives an item view's mouse
    // events. Row 6 is blank, as there are only two lines.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table()->visualRect(screen->lineModel()->index(6, 2)).center());
    QVERIFY(keypad->isVisible());
    QVERIFY(!screen->keys->keypadHost()->target());
    // The refund is remembered before the keypad answers, so that a dropped 7 can be shown to
    // change neither lines, reduction nor refund.
    const QString refund = text("fareceAmt");
    emit keypad->inputMessage(QStringLiteral("7"));
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(reduction()->text(), QStringLiteral("50"));
    QCOMPARE(text("fareceAmt"), refund);

    // Offline the buttons do nothing.
    keypad->hide();
    HttpClient::setForcedConnection(0);
    QTest::mouseClick(child<QPushButton>(screen, "Client_Key"), Qt::LeftButton);
    QVERIFY(!keypad->isVisible());
}

// One press on the reduction field by a cashier without the right gives one message, then locks
// the field, disables its button and sends focus back to the scan field.
void TestReturnEdit::reductionWithoutTheRight()
{
    Session::current().isAdmin = false;
    Session::current().perms =
        QStringList{Session::Perm::Sale, Session::Perm::SaleReturn, Session::Perm::ModProductPrice};
    // With this switch on, a press on the field would otherwise open the keypad, so the hidden
    // keypad below is due to the refusal.
    TillPreferences::current().setKeypadSwitch(1);
    openReturn();
    auto *keypad = screen->findChild<NumberKeyboard *>();
    QTest::mouseClick(reduction(), Qt::LeftButton);
    QCOMPARE(seen(kNoRight), 1);
    QCOMPARE(prompter->last().severity, 2);
    QVERIFY(!keypad->isVisible());
    QVERIFY(reduction()->isReadOnly());
    QVERIFY(!child<QPushButton>(screen, "Discount_Key")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), scan());
    // Once refused, always refused, without another word.
    QTest::mouseClick(reduction(), Qt::LeftButton);
    // The way the button would take, called directly because the button is now disabled and a
    // click would not reach it. It must stay just as silent as the press on the field.
    screen->keys->openReductionKeypad();
    QCOMPARE(seen(kNoRight), 1);
    QVERIFY(!keypad->isVisible());
    QCOMPARE(reduction()->text(), QString());
}

void TestReturnEdit::lookOfTheScreen_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

// The screen as the cashier sees it (saved into the folder SHOTS_DIR names): a return
// without a sale for a member, then the line editor and the keypad over it, and a return
// against a sale.
void TestReturnEdit::lookOfTheScreen()
{
    QFETCH(QString, edition);
    // Set before the screen is opened, so that the screen is built for this edition. The value
    // also ends up in the picture's file name.
    ShopSettings::current().setEdition(edition);
    openReturn();
    const QString shots = qEnvironmentVariable("SHOTS_DIR");
    // Saves nothing if the variable is unset or the folder does not exist, so the checks run the
    // same without pictures. For "free_member" and edition "0" the file is
    // return_free_member_0.png.
    auto shoot = [&](const QString &name) {
        if (!shots.isEmpty() && QDir(shots).exists())
            screen->grab().save(shots + QStringLiteral("/return_") + name + QStringLiteral("_") +
                                edition + QStringLiteral(".png"));
    };
    key(Qt::Key_F1);
    auto *member = child<QLineEdit>(screen, "scanClient");
    member->setText(QStringLiteral("8001"));
    QTest::keyClick(member, Qt::Key_Return);
    // The first code comes again as the third, which raises its line to 2. Three scans and the
    // no-code amount therefore make three lines, not four.
    for (const char *code : {"6903160001013", "6920273129014", "6903160001013"}) {
        scan()->setText(QLatin1String(code));
        QTest::keyClick(scan(), Qt::Key_Return);
    }
    auto *noCode = child<QLineEdit>(screen, "noCodeCash");
    noCode->setText(QStringLiteral("12"));
    QTest::keyClick(noCode, Qt::Key_Return);
    QTRY_COMPARE(scan()->text(), QString());
    QCOMPARE(screen->lineCount(), 3);
    QVERIFY(child<QWidget>(screen, "noCodeArea")->isVisible());
    QVERIFY(child<QWidget>(screen, "deleteSelectBtn")->isVisible());
    QVERIFY(!child<QWidget>(screen, "batchRemove")->isVisible());
    QCOMPARE(text("clientName"), QStringLiteral("张伟"));
    // 2 x 4.00 at 95 % (7.60), 45.00 without discount, 12.00 at 95 % (11.40).
    QCOMPARE(text("totalAmt"), QStringLiteral("64.00"));
    shoot(QStringLiteral("free_member"));

    table()->setCurrentIndex(screen->lineModel()->index(0, 0));
    key(Qt::Key_S, Qt::ControlModifier);
    auto *editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor && editor->isVisible());
    shoot(QStringLiteral("editor"));
    // Deleted at once, so that it neither covers the next picture nor stays as a child that a
    // later search could find.
    delete editor;

    QTest::mouseClick(child<QPushButton>(screen, "NoCodeCash_Key"), Qt::LeftButton);
    QVERIFY(screen->findChild<NumberKeyboard *>()->isVisible());
    shoot(QStringLiteral("keypad"));
    screen->findChild<NumberKeyboard *>()->hide();

    // The screen still holds lines and a member when F1 switches back, so an answer is prepared
    // for a question the switch may put.
    prompter->answer(1);
    key(Qt::Key_F1);
    QVERIFY(screen->order.isRelate);
    enterBill(kFullReduction);
    // The reverse of the free return above: ticking and batch removal belong to a return against a
    // sale, the no-code area to one without.
    QVERIFY(child<QWidget>(screen, "batchRemove")->isVisible());
    QVERIFY(!child<QWidget>(screen, "noCodeArea")->isVisible());
    shoot(QStringLiteral("sale"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestReturnEdit)
#include "tst_returnedit.moc"
