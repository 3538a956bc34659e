// The product picker: opened by the sale screen for a text that matches several
// products, its list and count, the stock rule of a sale, the record it hands over, the
// search inside it, its keys, and what it does with a missing style sheet or names that
// look like markup.

#include "../Sale/salewindow.h"
#include "CoveredWindowFixture.h"

#include "HttpClient.h"
#include "Product/SelectProduct.h"
#include "ScriptedPrompter.h"
#include "StringUtil.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// Stands for the return screen, whose scan input has a name of its own.
class ReturnScreenStandIn : public QWidget, public ScanScreen
{
public:
    explicit ReturnScreenStandIn(QWidget *parent) : QWidget(parent)
    {
        resize(parent->size());
        scan = new QLineEdit(this);
        // Differs from "scanBarcode", the name of the sale window's field, so a return of focus
        // that looked the field up by that name would miss this one.
        scan->setObjectName(QStringLiteral("scanBarcodeOrBillNo"));
    }
    void focusScanInput() override { scan->setFocus(Qt::OtherFocusReason); }

    QLineEdit *scan = nullptr;
};

using ::child;
using Col = TableModelFactory::ProductCol;

// A match as the product query returns it.
QJsonObject hit(const QString &productId, const QString &unitId, const QString &name, double price,
                double stock, const QJsonObject &extra = QJsonObject())
{
    // The defaults describe a product with a single unit: ratio 1 and a main unit equal to the
    // unit itself. The barcode is "69" followed by the product id, so "P0001" gives "69P0001".
    QJsonObject h{{QStringLiteral("ProductId"), productId},
                  {QStringLiteral("ProductCode"), productId},
                  {QStringLiteral("ProductName"), name},
                  {QStringLiteral("BarCode"), QStringLiteral("69%1").arg(productId)},
                  {QStringLiteral("UnitId"), unitId},
                  {QStringLiteral("UnitName"), QStringLiteral("个")},
                  {QStringLiteral("UnitRatio"), 1},
                  {QStringLiteral("MainUnitId"), unitId},
                  {QStringLiteral("MainUnitName"), QString()},
                  {QStringLiteral("ProductSalePrice"), price},
                  {QStringLiteral("CurStoreCount"), stock},
                  {QStringLiteral("CanPoint"), true},
                  {QStringLiteral("IsAllowDiscount"), true},
                  {QStringLiteral("DiscountObj"), QJsonObject{{QStringLiteral("Type"), "0"}}}};
    // Applied last because insert() replaces the value of a key that is already there. Passing
    // UnitRatio 24 in extra therefore overrides the 1 above, and unknown keys are simply added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        h.insert(it.key(), it.value());
    return h;
}

// Ids follow the row index (row 2 is X2 in unit U2), so a test can tell from the ProductId which
// row was chosen. A stock of 10 keeps the out-of-stock rule out of the way.
QJsonArray hits(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(hit(QStringLiteral("X%1").arg(i), QStringLiteral("U%1").arg(i),
                       QStringLiteral("商品%1").arg(i), 1, 10));
    return out;
}

// Used to compare the whole set of keys at once: a key too many fails a test just as a missing one
// does, and the order of the keys plays no part.
QStringList sortedKeys(const QJsonObject &o)
{
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}

// What a highlighted cell reads once its markup is rendered.
QString shownText(SelectProduct *picker, int row, int column)
{
    // The text is taken from the label laid over the cell, not from the model, because that label
    // is what carries the highlighting.
    auto *table = child<QTableView>(picker, "productTableView");
    auto *label = qobject_cast<QLabel *>(table->indexWidget(table->model()->index(row, column)));
    // A cell without a label gives a marker text, so the comparison in the test fails with a
    // readable value instead of dereferencing null.
    if (!label)
        return QStringLiteral("<no label>");
    // Rendering drops the tags and decodes the entities: "&lt;b&gt;" comes back as "<b>". The
    // result is what a cashier reads, whatever spans the highlighting added.
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

} // namespace

// init() and cleanup() run around each test function and each data row, so a row starts with a
// fresh office, prompter and host window. The sale window is created just by the test that needs
// it.
class TestSelectProduct : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void severalMatchesFromTheSaleScreen();
    void matchCount_data();
    void matchCount();
    void stockTexts_data();
    void stockTexts();
    void outOfStock_data();
    void outOfStock();
    void handedOverRecord_data();
    void handedOverRecord();
    void searchInside();
    void searchFindingOneOrNothingOrFailing();
    void cancel_data();
    void cancel();
    void cancelFromTheReturnScreen();
    void keysMoveTheFocus();
    void doubleClickChooses();
    void missingStyleSheetLeavesItUnstyled();
    void namesAreShownAsText();

private:
    // A null parent stands for the host window. The returned pointer is not owned by the test: the
    // picker goes away after a choice or a cancel, or together with its parent.
    SelectProduct *open(const QJsonArray &products, const QString &text = QString(),
                        const QString &mode = QStringLiteral("sale"), QWidget *parent = nullptr);
    QJsonObject lastSearch() const;

    // Members are destroyed in reverse order of declaration, so the windows go before the prompter
    // and the office. cleanup() keeps to the same order by hand.
    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<CoveredWindow> host;
    std::unique_ptr<Sale> sale;
};

void TestSelectProduct::initTestCase()
{
    // Installed once for the whole run. The empty handler lets the test process carry on if a
    // restart is asked for.
    Restart::setHandler([](const QStringList &) {});
}

void TestSelectProduct::init()
{
    // The office and the prompter are in place before the login and before any window exists, so
    // that whatever these ask for or report lands in the fixtures.
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    salewindow::logIn(QStringLiteral("0"));
    // The base case of the stock rule, set again before each test because outOfStock() changes it
    // to "1" for one of its rows.
    Common::setSysConfigValue(QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("0"));
    host = std::make_unique<CoveredWindow>();
    host->show();
    // A failed check in init() makes Qt Test skip the test function, so no test goes on with a
    // window that did not appear.
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    // hasFocus() is true just for a widget in the active window, so the focus checks below depend
    // on this call.
    QApplication::setActiveWindow(host.get());
}

void TestSelectProduct::cleanup()
{
    // The windows go first and pending deleteLater() calls are carried out next, while the
    // prompter and the office still exist. Resetting those two earlier would leave dying widgets
    // without them.
    sale.reset();
    host.reset();
    deleteLaterNow();
    // This override and the edition below are shared by the whole process and outlive a test. They
    // are reset here rather than in the tests because cleanup() also runs after a failed check.
    SelectProduct::popupSheetOverride.clear();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    prompter.reset();
    fx.reset();
}

SelectProduct *TestSelectProduct::open(const QJsonArray &products, const QString &text,
                                       const QString &mode, QWidget *parent)
{
    // "C0001" is the client the picker works for; searchInside() expects to find it as the
    // ClientId of the request.
    auto *picker = new SelectProduct(products, QStringLiteral("C0001"), text, mode,
                                     parent ? parent : host.get());
    picker->show();
    // Focus is given explicitly, so that a test can send keys to the table straight away without
    // waiting for the picker to do it.
    child<QTableView>(picker, "productTableView")->setFocus(Qt::OtherFocusReason);
    return picker;
}

QJsonObject TestSelectProduct::lastSearch() const
{
    // Covers searches made from inside the picker. The points check goes to another path and does
    // not disturb the result.
    return fx->office().lastRequest(QStringLiteral("Product/QueryProductByBarCode")).json;
}

// ---- the road from the sale screen

void TestSelectProduct::severalMatchesFromTheSaleScreen()
{
    sale = std::make_unique<Sale>();
    sale->show();
    QVERIFY(QTest::qWaitForWindowExposed(sale.get()));
    // The sale window takes over from the host as the active window; otherwise the focus checks on
    // its table and scan field could not succeed.
    QApplication::setActiveWindow(sale.get());
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setText(QStringLiteral("旺仔"));
    QTest::keyClick(scan, Qt::Key_Return);

    // There is no waiting here: by the time the key press returns, the search must have been
    // answered and the picker opened without blocking its opener.
    auto *picker = sale->findChild<SelectProduct *>();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "productTableView");
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(salewindow::textOf(picker, "productNumber"), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(picker, "tx_search")->text(), QStringLiteral("旺仔"));
    QCOMPARE(shownText(picker, 0, Col::Name), QStringLiteral("旺仔牛奶245ml"));
    // Retried, because the focus may arrive after another turn of the event loop.
    QTRY_VERIFY(table->hasFocus());
    QCOMPARE(table->currentIndex().row(), 0);

    // Drops the requests of the search and the opening, so the count below covers what the choice
    // itself sends.
    fx->office().clearLog();
    QTest::keyClick(table, Qt::Key_Return);
    // The picker is removed by a deferred deletion, so its disappearance has to be waited for.
    QTRY_VERIFY(!sale->findChild<SelectProduct *>());
    const auto points = fx->office().requests(QStringLiteral("Product/QueryProductCanPointMain"));
    // The choice asks once whether the product earns points. The question carries the unit as well
    // as the product, since the answer can differ between the units of one product.
    QCOMPARE(points.size(), 1);
    QCOMPARE(sortedKeys(points.first().json),
             (QStringList{QStringLiteral("ContactId"), QStringLiteral("ProductId"),
                          QStringLiteral("SOBId"), QStringLiteral("UnitId")}));
    QCOMPARE(points.first().json.value(QStringLiteral("UnitId")).toString(),
             QStringLiteral("U0030"));

    // One bill line, priced by the product's promotion (a special price of 4.80).
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QAbstractItemModel *m = SaleProbe::tableModel(sale);
    QCOMPARE(m->index(0, salewindow::Col::ProductId).data().toString(), QStringLiteral("P0030"));
    QCOMPARE(m->index(0, salewindow::Col::Price).data().toString(), QStringLiteral("5.50"));
    QCOMPARE(m->index(0, salewindow::Col::AfterDiscountPrice).data().toString(),
             QStringLiteral("4.80"));
    // The amount follows the discounted price: one piece at 4.80, while the price column keeps the
    // original 5.50.
    QCOMPARE(m->index(0, salewindow::Col::Amount).data().toString(), QStringLiteral("4.80"));
    // After the hand-over the cashier can scan the next product without touching the mouse.
    QVERIFY(scan->hasFocus());
}

// ---- the list

void TestSelectProduct::matchCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    // The two rows sit on either side of the limit: 49 is shown as an exact number, while 50
    // becomes "50+" because there may be more matches than were returned.
    QTest::newRow("49") << 49 << "49";
    QTest::newRow("50") << 50 << "50+";
}

void TestSelectProduct::matchCount()
{
    QFETCH(int, count);
    QFETCH(QString, shown);
    SelectProduct *picker = open(hits(count));
    QCOMPARE(salewindow::textOf(picker, "productNumber"), shown);
    // The plus belongs to the label alone; all 50 rows are still in the model.
    QCOMPARE(child<QTableView>(picker, "productTableView")->model()->rowCount(), count);
}

void TestSelectProduct::stockTexts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QJsonObject>("units");
    QTest::addColumn<double>("stock");
    QTest::addColumn<QString>("shown");
    // An empty object changes nothing in hit(), so these rows have ratio 1 and the stock is shown
    // as a plain number without a unit.
    const QJsonObject single;
    const QJsonObject box{{QStringLiteral("UnitName"), QStringLiteral("箱")},
                          {QStringLiteral("UnitRatio"), 24},
                          {QStringLiteral("MainUnitName"), QStringLiteral("瓶")}};
    QTest::newRow("12") << "0" << single << 12.0 << "12";
    QTest::newRow("12.5") << "0" << single << 12.5 << "12.5";
    QTest::newRow("12.05, chain") << "1" << single << 12.05 << "12.05";
    // With 24 bottles to a box, 200 is 8 boxes (192) and 8 bottles left over. The stock is counted
    // in the main unit, not in boxes.
    QTest::newRow("a box of 24") << "0" << box << 200.0 << "8箱8瓶";
    // 5 is less than 24, so the box part is left out altogether instead of reading as zero boxes.
    QTest::newRow("less than a box") << "0" << box << 5.0 << "5瓶";
}

void TestSelectProduct::stockTexts()
{
    QFETCH(QString, edition);
    QFETCH(QJsonObject, units);
    QFETCH(double, stock);
    QFETCH(QString, shown);
    // Has to come before open(), so that the picker lays out its columns under this edition.
    ShopSettings::current().setEdition(edition);
    SelectProduct *picker = open(QJsonArray{hit(QStringLiteral("P0001"), QStringLiteral("U0001"),
                                                QStringLiteral("水"), 2, stock, units)});
    auto *table = child<QTableView>(picker, "productTableView");
    QCOMPARE(table->model()->index(0, Col::Stock).data().toString(), shown);
    // Compares both ways: the unit column is hidden in edition "1" and must be visible in edition
    // "0".
    QCOMPARE(table->isColumnHidden(Col::Unit), edition == QLatin1String("1"));
    // The loop relies on these columns being consecutive in the enum. A column inserted between
    // the two ends has to be hidden too, or this fails.
    for (int c = Col::Discount; c <= Col::CurStoreCount; ++c)
        QVERIFY(table->isColumnHidden(c));
}

void TestSelectProduct::outOfStock_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("negative");
    QTest::addColumn<bool>("refused");
    // A refusal needs both conditions: the sale mode and negative stock switched off. Each of the
    // other two rows changes one of them and is let through.
    QTest::newRow("sale") << "sale"
                          << "0" << true;
    QTest::newRow("sale, negative stock allowed") << "sale"
                                                  << "1" << false;
    QTest::newRow("return") << "salereturn"
                            << "0" << false;
}

void TestSelectProduct::outOfStock()
{
    QFETCH(QString, mode);
    QFETCH(QString, negative);
    QFETCH(bool, refused);
    Common::setSysConfigValue(QStringLiteral("IsAllowNegativeInventory"), negative);
    SelectProduct *picker = open(QJsonArray{hit(QStringLiteral("P0032"), QStringLiteral("U0032"),
                                                QStringLiteral("旺仔QQ糖70g葡萄味"), 3.5, 0)},
                                 QStringLiteral("旺仔"), mode);
    // Attached before the key press, since a spy records just the signals sent after its creation.
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    auto *table = child<QTableView>(picker, "productTableView");
    const auto *model = qobject_cast<QStandardItemModel *>(table->model());
    // 178 is b2 in hexadecimal, so this is the same grey as the "#b2b2b2" looked for in the name
    // label below.
    const QColor grey(178, 178, 178);
    // Comparing with refused checks both directions: the cells are grey when the sale would be
    // refused and must not be grey when it is allowed.
    for (int c = Col::BarCode; c <= Col::Price; ++c)
        QCOMPARE(model->item(0, c)->foreground().color() == grey, refused);
    // The name is drawn by a label over its cell, so the item's foreground does not reach it and
    // the grey has to be part of the markup.
    auto *name = qobject_cast<QLabel *>(table->indexWidget(model->index(0, Col::Name)));
    QCOMPARE(name->text().contains(QLatin1String("#b2b2b2")), refused);

    QTest::keyClick(table, Qt::Key_Return);
    if (refused) {
        QCOMPARE(handed.size(), 0);
        QCOMPARE(prompter->last().severity, 2);
        QCOMPARE(prompter->last().text, QStringLiteral("库存不足，您可至后台开启负库存销售"));
        // A refusal keeps the picker open with the focus in the table, so another row can be
        // chosen at once.
        QVERIFY(host->findChild<SelectProduct *>());
        QVERIFY(table->hasFocus());
    } else {
        QCOMPARE(handed.size(), 1);
        // The first first() takes the recorded signal, the second its first argument, which is the
        // record.
        QCOMPARE(
            handed.first().first().toJsonObject().value(QStringLiteral("ProductId")).toString(),
            QStringLiteral("P0032"));
        QVERIFY(prompter->records().isEmpty());
    }
}

// ---- what is handed over

void TestSelectProduct::handedOverRecord_data()
{
    QTest::addColumn<QString>("unitId");
    QTest::addColumn<bool>("pointsCheckFails");
    QTest::addColumn<bool>("canPoint");
    // The pen earns no points by the piece, and does by the box.
    QTest::newRow("piece") << "U0028" << false << false;
    QTest::newRow("box") << "U0028B" << false << true;
    // The box would earn points, but a refused check counts as no points. The product is still
    // handed over, and no message appears.
    QTest::newRow("check fails") << "U0028B" << true << false;
}

void TestSelectProduct::handedOverRecord()
{
    QFETCH(QString, unitId);
    QFETCH(bool, pointsCheckFails);
    QFETCH(bool, canPoint);
    // Set before the choice, because the points check is made at that moment and not when the list
    // is built.
    if (pointsCheckFails)
        fx->office().setRefusal(QStringLiteral("Product/QueryProductCanPointMain"));
    // Three price decimals and a stock of seven digits reach the opener as they are.
    const QJsonObject match =
        hit(QStringLiteral("P0028"), unitId, QStringLiteral("晨光中性笔0.5mm"), 12.345, 1234567,
            {{QStringLiteral("UnitName"), QStringLiteral("盒")},
             {QStringLiteral("UnitRatio"), 12},
             {QStringLiteral("MainUnitId"), QStringLiteral("U0028")},
             {QStringLiteral("MainUnitName"), QStringLiteral("支")},
             {QStringLiteral("BarCode"), QStringLiteral("6921734900029")}});
    SelectProduct *picker = open(QJsonArray{match});
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    QTest::mouseClick(child<QPushButton>(picker, "addProduct"), Qt::LeftButton);
    QCOMPARE(handed.size(), 1);
    const QJsonObject record = handed.first().first().toJsonObject();
    // The record is not a copy of the match: ProductCode, IsAllowDiscount and DiscountObj are
    // dropped, while Discount, ProductRemark and QueryType are added.
    QCOMPARE(sortedKeys(record),
             (QStringList{QStringLiteral("BarCode"), QStringLiteral("CanPoint"),
                          QStringLiteral("CurStoreCount"), QStringLiteral("Discount"),
                          QStringLiteral("MainUnitId"), QStringLiteral("MainUnitName"),
                          QStringLiteral("ProductId"), QStringLiteral("ProductName"),
                          QStringLiteral("ProductRemark"), QStringLiteral("ProductSalePrice"),
                          QStringLiteral("QueryType"), QStringLiteral("UnitId"),
                          QStringLiteral("UnitName"), QStringLiteral("UnitRatio")}));
    // Comparing JSON values checks the type as well: the number 12.345 passes, but the text
    // "12.345" or a rounded 12.35 would not.
    QCOMPARE(record.value(QStringLiteral("ProductSalePrice")), QJsonValue(12.345));
    // A number of this size written with six significant digits would turn into 1.23457e+06 and
    // lose its last digits, so the value must not pass through such a text.
    QCOMPARE(record.value(QStringLiteral("CurStoreCount")), QJsonValue(1234567.0));
    QCOMPARE(record.value(QStringLiteral("QueryType")), QJsonValue(2));
    // The key must be there with an empty text; a null or a missing value would not be equal.
    QCOMPARE(record.value(QStringLiteral("Discount")), QJsonValue(QString()));
    QCOMPARE(record.value(QStringLiteral("ProductRemark")), QJsonValue(QString()));
    // The match itself says CanPoint is true, so the false expected for the piece can come just
    // from the points check.
    QCOMPARE(record.value(QStringLiteral("CanPoint")), QJsonValue(canPoint));
    QCOMPARE(record.value(QStringLiteral("UnitId")).toString(), unitId);
    QCOMPARE(record.value(QStringLiteral("UnitRatio")), QJsonValue(12.0));
    QCOMPARE(record.value(QStringLiteral("MainUnitName")).toString(), QStringLiteral("支"));
    QCOMPARE(record.value(QStringLiteral("BarCode")).toString(), QStringLiteral("6921734900029"));
    QVERIFY(prompter->records().isEmpty());
    // Carries out the deferred deletion, after which picker points to nothing valid. The checks
    // that follow use the host instead.
    deleteLaterNow();
    QVERIFY(!host->findChild<SelectProduct *>());
}

// ---- searching inside

void TestSelectProduct::searchInside()
{
    SelectProduct *picker = open(hits(2), QStringLiteral("商品"));
    auto *box = child<QLineEdit>(picker, "tx_search");
    auto *table = child<QTableView>(picker, "productTableView");

    // The blanks around the text are there to be trimmed: the request below must carry the bare
    // word.
    box->setText(QStringLiteral("  脉动 "));
    QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
    const QJsonObject sent = lastSearch();
    QCOMPARE(sortedKeys(sent), (QStringList{QStringLiteral("BarCode"), QStringLiteral("ClientId"),
                                            QStringLiteral("ContactId"), QStringLiteral("SOBId"),
                                            QStringLiteral("SearchKey"), QStringLiteral("Type")}));
    // The same text goes out in both fields, so the office can match it as a barcode or as a name.
    QCOMPARE(sent.value(QStringLiteral("BarCode")).toString(), QStringLiteral("脉动"));
    QCOMPARE(sent.value(QStringLiteral("SearchKey")).toString(), QStringLiteral("脉动"));
    QCOMPARE(sent.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    // Sent as the text "1"; the number 1 would not compare equal.
    QCOMPARE(sent.value(QStringLiteral("Type")), QJsonValue(QStringLiteral("1")));
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(salewindow::textOf(picker, "productNumber"), QStringLiteral("3"));
    QCOMPARE(shownText(picker, 0, Col::Name), QStringLiteral("脉动青柠味600ml"));
    // The highlight follows the new search text. The text given at opening, "商品", does not occur
    // in this name, so it could not have produced the colour.
    QVERIFY(qobject_cast<QLabel *>(table->indexWidget(table->model()->index(0, Col::Name)))
                ->text()
                .contains(QLatin1String("#f39800")));
    // The focus goes back to the list after a successful search, so that the next Enter chooses a
    // row instead of searching again.
    QTRY_VERIFY(table->hasFocus());

    // Enter in the box searches too; an empty text is sent as it is.
    box->clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    // An empty text is a string value, so this also proves that the key is present; a missing key
    // would give an undefined value.
    QCOMPARE(lastSearch().value(QStringLiteral("BarCode")), QJsonValue(QString()));
    QCOMPARE(lastSearch().value(QStringLiteral("SearchKey")), QJsonValue(QString()));
    QCOMPARE(salewindow::textOf(picker, "productNumber"), QStringLiteral("30"));
    // One request for the click and one for Enter, so neither of them sends its search twice.
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductByBarCode")).size(), 2);
}

void TestSelectProduct::searchFindingOneOrNothingOrFailing()
{
    SelectProduct *picker = open(hits(2), QStringLiteral("商品"));
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    auto *box = child<QLineEdit>(picker, "tx_search");
    auto *table = child<QTableView>(picker, "productTableView");

    // Nothing found: a tip in the box for a moment (0.8 s, past which the test moves the
    // clock rather than wait); the list stays.
    {
        // Created before the search so that it is in force when the tip's timer starts. The braces
        // end it before the next search.
        Clock::Timers timers;
        box->setText(QStringLiteral("不存在的商品"));
        QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
        QCOMPARE(box->text(), QStringLiteral("未找到匹配商品;"));
        QCOMPARE(table->model()->rowCount(), 2);
        // After 400 ms the tip must still be there. The second 400 ms reach the 0.8 s, and the box
        // is then emptied; the text typed before is not put back.
        timers.advance(400);
        QCOMPARE(box->text(), QStringLiteral("未找到匹配商品;"));
        timers.advance(400);
        QVERIFY(box->text().isEmpty());
    }

    // A failed search says so; the list stays.
    fx->office().setRefusal(QStringLiteral("Product/QueryProductByBarCode"));
    box->setText(QStringLiteral("脉动"));
    QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("获取商品信息失败"));
    QCOMPARE(table->model()->rowCount(), 2);
    // Without this the refusal would stay in force, and the searches below would fail as well.
    fx->office().clearOverride(QStringLiteral("Product/QueryProductByBarCode"));

    // One match is listed and waits for the cashier; its promotion comes back typed.
    box->setText(QStringLiteral("6970902010336"));
    QTest::mouseClick(child<QPushButton>(picker, "pb_Search"), Qt::LeftButton);
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(handed.size(), 0);
    // Queries directly, because the promotion of a match is not visible in the table. The call
    // returns the converted answer.
    const ProductApi::Products answer = picker->queryProductByObj(
        QJsonObject{{QStringLiteral("BarCode"), QStringLiteral("6970902010336")},
                    {QStringLiteral("SearchKey"), QStringLiteral("6970902010336")}});
    QVERIFY(answer.ok);
    const QJsonObject promotion =
        answer.products.first().toObject().value(QStringLiteral("DiscountObj")).toObject();
    // Type must be a number here, and the rate below a number too; the text "3" would not be
    // equal. A price the promotion does not have is left out rather than sent empty.
    QCOMPARE(promotion.value(QStringLiteral("Type")), QJsonValue(3));
    QCOMPARE(promotion.value(QStringLiteral("DiscountRate")), QJsonValue(80.0));
    QCOMPARE(promotion.value(QStringLiteral("ActivityId")), QJsonValue(QStringLiteral("HD0301")));
    QCOMPARE(promotion.value(QStringLiteral("isBindCoupon")), QJsonValue(false));
    QVERIFY(!promotion.contains(QStringLiteral("ClientPrice")));
}

// ---- leaving

void TestSelectProduct::cancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("取消") << "cancel";
    QTest::newRow("close button") << "close";
    QTest::newRow("Enter on 取消") << "enter";
}

void TestSelectProduct::cancel()
{
    QFETCH(QString, how);
    SelectProduct *picker = open(hits(3));
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    // The spelling is the object name the button really has; a corrected one would not be found.
    auto *cancelButton = child<QPushButton>(picker, "cancle_btn");
    if (how == QLatin1String("escape")) {
        QTest::keyClick(child<QTableView>(picker, "productTableView"), Qt::Key_Escape);
    } else if (how == QLatin1String("cancel")) {
        QTest::mouseClick(cancelButton, Qt::LeftButton);
    } else if (how == QLatin1String("close")) {
        QTest::mouseClick(child<QPushButton>(picker, "close"), Qt::LeftButton);
    } else {
        // Enter on this button must cancel. The handed count below shows that it does not choose
        // the current row of the table.
        cancelButton->setFocus();
        QTest::keyClick(cancelButton, Qt::Key_Return);
    }
    // From here on picker is no longer valid. The spy may still be read, since it keeps its own
    // list of signals.
    deleteLaterNow();
    QVERIFY(!host->findChild<SelectProduct *>());
    QCOMPARE(handed.size(), 0);
    QVERIFY(host->input->hasFocus());
    QCOMPARE(host->keys, 0);
}

void TestSelectProduct::cancelFromTheReturnScreen()
{
    auto *screen = new ReturnScreenStandIn(host.get());
    screen->show();
    SelectProduct *picker = open(hits(2), QString(), QStringLiteral("salereturn"), screen);
    QTest::keyClick(child<QTableView>(picker, "productTableView"), Qt::Key_Escape);
    // Checked without carrying out deferred deletions first: the focus must return as part of the
    // cancel itself.
    QVERIFY(screen->scan->hasFocus());
    QVERIFY(!host->input->hasFocus());
}

void TestSelectProduct::keysMoveTheFocus()
{
    SelectProduct *picker = open(hits(3));
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    auto *table = child<QTableView>(picker, "productTableView");
    auto *add = child<QPushButton>(picker, "addProduct");
    auto *cancelButton = child<QPushButton>(picker, "cancle_btn");
    QTRY_VERIFY(table->hasFocus());

    // Tab leaves the table for the button instead of stepping to the next cell, and the current
    // row stays the same.
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(add->hasFocus());
    QCOMPARE(table->currentIndex().row(), 0);
    // Down on a button does two things at once: it gives the focus back to the table and moves the
    // row from 0 to 1.
    QTest::keyClick(add, Qt::Key_Down);
    QVERIFY(table->hasFocus());
    QCOMPARE(table->currentIndex().row(), 1);
    cancelButton->setFocus();
    QTest::keyClick(cancelButton, Qt::Key_Tab);
    QVERIFY(table->hasFocus());
    cancelButton->setFocus();
    QTest::keyClick(cancelButton, Qt::Key_Up);
    QVERIFY(table->hasFocus());
    cancelButton->setFocus();
    QTest::keyClick(cancelButton, Qt::Key_Down);
    // Row 2 is one step past the row 1 reached above. The Tab and Up in between bring the focus
    // back and, taken together, leave the row where it was.
    QCOMPARE(table->currentIndex().row(), 2);
    QVERIFY(host->findChild<SelectProduct *>());

    // Enter on 加入 takes the current row.
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.first().first().toJsonObject().value(QStringLiteral("ProductId")).toString(),
             QStringLiteral("X2"));
}

void TestSelectProduct::doubleClickChooses()
{
    SelectProduct *picker = open(hits(3));
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    auto *table = child<QTableView>(picker, "productTableView");
    // visualRect() is in viewport coordinates, so the mouse events below go to the viewport and
    // not to the table. The name column would be a poor target, as labels cover its cells.
    const QPoint at = table->visualRect(table->model()->index(1, Col::Stock)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.first().first().toJsonObject().value(QStringLiteral("ProductId")).toString(),
             QStringLiteral("X1"));
    // Handed over once: a second choice before the picker is gone does nothing.
    picker->on_addProduct_clicked();
    QCOMPARE(handed.size(), 1);
}

// ---- robustness

void TestSelectProduct::missingStyleSheetLeavesItUnstyled()
{
    // Must be set before the picker is built; cleanup() clears it again so that later tests get
    // the normal sheet.
    SelectProduct::popupSheetOverride = QStringLiteral(":/no/such/popup.qss");
    SelectProduct *picker = open(hits(2));
    QVERIFY(picker->isVisible());
    QVERIFY(picker->styleSheet().isEmpty());
    QVERIFY(prompter->records().isEmpty());
    QSignalSpy handed(picker, &SelectProduct::sendProductInfo);
    // Being unstyled must not cost any function: choosing with Enter still hands over the record.
    QTest::keyClick(child<QTableView>(picker, "productTableView"), Qt::Key_Return);
    QCOMPARE(handed.size(), 1);
}

void TestSelectProduct::namesAreShownAsText()
{
    // Taken as markup, this name would read "Ax & C". The unclosed tag would also affect whatever
    // follows it.
    const QString name = QStringLiteral("A<b>x</b> & <i>C");
    SelectProduct *picker =
        open(QJsonArray{hit(QStringLiteral("P0001"), QStringLiteral("U0001"), name, 2, 5)},
             QStringLiteral("&"));
    QCOMPARE(shownText(picker, 0, Col::Name), name);
    auto *table = child<QTableView>(picker, "productTableView");
    auto *label = qobject_cast<QLabel *>(table->indexWidget(table->model()->index(0, Col::Name)));
    // The format is fixed as rich text, so the label does not have to guess from the content
    // whether it holds markup.
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->text().contains(QLatin1String("&lt;b&gt;")));
    // The search text is highlighted as text as well.
    QVERIFY(label->text().contains(QLatin1String("#f39800;\">&amp;</span>")));
}

// Creates the application object that widgets need. The class is declared in a source file, so its
// generated meta-object code has to be included after it.
QTEST_MAIN(TestSelectProduct)
#include "tst_selectproduct.moc"
