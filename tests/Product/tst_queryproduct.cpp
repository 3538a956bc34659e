// The product browser against the local back office: opened from the sale screen by its
// button and its key, the categories, twelve products a page, the search and the
// placeholder, disabled products and the remembered switch, a row's second unit, the
// keyboard button, and the ways back to the sale screen.

#include "../Sale/salewindow.h"
#include "CoveredWindowFixture.h"

#include "HttpClient.h"
#include "Product/queryproduct.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "SysDataDBHelper.h"
#include "Widgets/keyboard.h"
#include "Widgets/noproductdataform.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using ::child;

// A product row of the browser's reply, as the server writes it.
QJsonObject listRow(const QString &id, const QJsonObject &extra = QJsonObject())
{
    // The base row is an active product with a single unit: unitid1 and unitname1 are empty and
    // the ratio is 1. For id "0013" it gives product T0013, unit U0013 and the name 商品0013, so a
    // test can tell rows apart by their number.
    QJsonObject r{{QStringLiteral("barcode"), QStringLiteral("6900000") + id},
                  {QStringLiteral("classid"), QStringLiteral("CL01")},
                  {QStringLiteral("stockcount"), 10},
                  {QStringLiteral("isAllowDiscount"), QStringLiteral("√")},
                  {QStringLiteral("isallowpoints"), QStringLiteral("√")},
                  {QStringLiteral("productid"), QStringLiteral("T") + id},
                  {QStringLiteral("productname"), QStringLiteral("商品") + id},
                  {QStringLiteral("productsaleprice"), 3.5},
                  {QStringLiteral("productstate"), 1},
                  {QStringLiteral("unitid"), QStringLiteral("U") + id},
                  {QStringLiteral("unitid1"), QString()},
                  {QStringLiteral("unitname"), QStringLiteral("个")},
                  {QStringLiteral("unitname1"), QString()},
                  {QStringLiteral("unitratio"), 1}};
    // Fields in extra overwrite those of the same name and add the rest, so a case spells out just
    // what differs, such as a second unit and its ratio.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// A cell with no item reads as empty text, the same as an item with an empty string. Callers can
// therefore check a blank row without knowing which of the two it holds.
QString cellText(queryproduct *w, int row, int column)
{
    QTableWidgetItem *item = child<QTableWidget>(w, "twproductList")->item(row, column);
    return item ? item->text() : QString();
}

// A cell with no item gives an invalid colour, which equals neither kGrey nor the green of the
// marks, so a comparison with either of them fails on a missing cell.
QColor cellColour(queryproduct *w, int row, int column)
{
    QTableWidgetItem *item = child<QTableWidget>(w, "twproductList")->item(row, column);
    return item ? item->foreground().color() : QColor();
}

// Null for a row whose unit cell holds no combo box, since qobject_cast passes null through. Tests
// verify the pointer before using it when the row should offer a second unit.
QComboBox *unitSelector(queryproduct *w, int row)
{
    return qobject_cast<QComboBox *>(
        child<QTableWidget>(w, "twproductList")->cellWidget(row, queryproduct::UnitCol));
}

// The text colour expected of a disabled product's cells.
const QColor kGrey(178, 178, 178);

} // namespace

// Drives the product browser through real clicks and keys and checks both the cells on screen and
// the requests logged by the local back office. QtTest runs init and cleanup around each test and
// each data row, so every case opens its own window over a new office. Session, shop settings and
// preferences are reached through current() and outlive a case; whatever a test changes there has
// to be put back by the test, by init or by cleanup.
class TestQueryProduct : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFromTheSaleScreen_data();
    void openFromTheSaleScreen();
    void refusedOfflineOrWithoutTheRight();
    void pages_data();
    void pages();
    void aReplyOfThirteenShowsTwelve();
    void categories();
    void failedCategoryLoadStillLists();
    void noMatchShowsThePlaceholder();
    void disabledProducts();
    void switchIsRememberedPerUser_data();
    void switchIsRememberedPerUser();
    void failedListKeepsThePage();
    void secondUnitOfASeededProduct();
    void unitStockTexts_data();
    void unitStockTexts();
    void failedLookupEmptiesTheUnitCells();
    void keyboardButton();
    void keysStayInTheWindow();
    void maximised();

private:
    // The window returned belongs to the host passed in. Tests either close it through its own
    // keys and buttons, delete it, or leave it to go with the host.
    queryproduct *openOver(QWidget *host);
    void serveList(int count);
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    void search(queryproduct *w, const QString &text);
    QJsonObject lastList() const;

    // These are rebuilt or reset for each case. cleanup releases them in a set order, windows
    // before the office, rather than relying on the order of the members.
    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    // Stands in for the sale screen where a test needs only something underneath the browser; it
    // has an input to receive the focus and a count of the keys that reach it.
    std::unique_ptr<CoveredWindow> host;
    // Set only by the tests that open the browser from the real sale screen.
    std::unique_ptr<Sale> sale;
    // Set only by keyboardButton and owned here, even while the browser has it as a child widget.
    std::unique_ptr<KeyBoard> keyboard;
};

void TestQueryProduct::initTestCase()
{
    // Installed once for the whole run: an empty handler takes the place of a restart, which would
    // otherwise end the test process.
    Restart::setHandler([](const QStringList &) {});
}

void TestQueryProduct::init()
{
    // The office and the prompter exist before the login and before a window opens, since opening
    // a browser sends its queries at once.
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    // maximised() turns this preference on and leaves it on, so it is switched off here to give
    // the other tests the normal size.
    TillPreferences::current().setMainWindowMaximised(false);
    salewindow::logIn(QStringLiteral("0"));
    host = std::make_unique<CoveredWindow>();
    host->show();
    // A widget reports hasFocus() only inside the active window, so the host is exposed and
    // activated before a test looks at the focus.
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    QApplication::setActiveWindow(host.get());
}

void TestQueryProduct::cleanup()
{
    // Windows go first, while the office and the prompter they use still exist. deleteLaterNow
    // then runs the deletions still pending from windows closed by a key or button, before the
    // keyboard and the office are released.
    sale.reset();
    host.reset();
    deleteLaterNow();
    keyboard.reset();
    // setShared was given a plain pointer to the keyboard just destroyed; clearing it starts the
    // next test without a shared keyboard.
    KeyBoard::setShared(nullptr);
    // Some cases log in or run as edition "1"; the setting is shared, so it goes back to "0" here.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    prompter.reset();
    fx.reset();
}

// The first list is already in the table when this returns: tests read cells and requests directly
// afterwards. Overrides of the office for the first load must therefore be set before the call.
queryproduct *TestQueryProduct::openOver(QWidget *parent)
{
    auto *w = new queryproduct(parent);
    w->show();
    w->setFocus(Qt::OtherFocusReason);
    return w;
}

// The browser's list answered with `count` made-up products, page by page.
void TestQueryProduct::serveList(int count)
{
    // The count is captured by value because the handler runs long after serveList has returned.
    fx->office().setHandler(QStringLiteral("Product/QueryProductList"), [count](auto &c) {
        const int page = c.body.value(QStringLiteral("NowPage")).toInt();
        const int size = c.body.value(QStringLiteral("PageSize")).toInt();
        QJsonArray rows;
        // Pages count from 1. With 25 products and 12 a page, page 3 starts at index 24 and gives
        // the single row "0025"; a page past the end gives no rows.
        for (int i = (page - 1) * size; i < count && i < page * size; ++i)
            rows.append(listRow(QString::number(i + 1).rightJustified(4, QLatin1Char('0'))));
        // CountObj is the total over all pages, not the rows in this reply; the browser works out
        // its page count from it.
        return backoffice::ok(QJsonObject{{QStringLiteral("ProductList"), rows},
                                          {QStringLiteral("CountObj"), count}});
    });
}

// Sets the text in one go and sends Return, which starts the search. The reply has been handled
// when the key click returns, so callers can check the table at once.
void TestQueryProduct::search(queryproduct *w, const QString &text)
{
    auto *box = child<QLineEdit>(w, "scanBarcode");
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

QJsonObject TestQueryProduct::lastList() const
{
    // The body of the newest list query, whether it came from opening, paging, a category, the
    // switch or a search.
    return fx->office().lastRequest(QStringLiteral("Product/QueryProductList")).json;
}

// ---- opening and closing

void TestQueryProduct::openFromTheSaleScreen_data()
{
    // Two rows pair each edition with one way of opening, so both editions and both ways are
    // covered without running all four combinations.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("button, single store") << "0" << false;
    QTest::newRow("F4, chain") << "1" << true;
}

void TestQueryProduct::openFromTheSaleScreen()
{
    QFETCH(QString, edition);
    QFETCH(bool, byKey);
    // Logs in again over the login made by init, as the edition has to be set before the sale
    // screen is built.
    salewindow::logIn(edition);
    sale = std::make_unique<Sale>();
    sale->show();
    QVERIFY(QTest::qWaitForWindowExposed(sale.get()));
    QApplication::setActiveWindow(sale.get());
    // One line on the bill gives the closing check something to compare: opening and leaving the
    // browser must not touch it.
    salewindow::putLines(sale.get(), {{QStringLiteral("P0002"), QStringLiteral("6901939621271"),
                                       QStringLiteral("可口可乐330ml"), 3, 2}});
    const QStringList bill = salewindow::linesOf(sale.get());
    auto *saleScan = child<QLineEdit>(sale.get(), "scanBarcode");

    // The key goes to the barcode input, where a cashier's focus normally is, not to the window
    // itself.
    if (byKey)
        QTest::keyClick(saleScan, Qt::Key_F4);
    else
        click(child<QPushButton>(sale.get(), "queryProduct"));
    auto *w = sale->findChild<queryproduct *>();
    QVERIFY(w);
    // The browser is a child of the sale screen and covers its whole area.
    QCOMPARE(w->geometry(), sale->rect());
    QCOMPARE(salewindow::textOf(w, "title"), QStringLiteral("商品查询"));

    // The tree: the root open over the shop's categories, three deep.
    auto *tree = child<QTreeWidget>(w, "treeWidget");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("全部分类"));
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 5);
    // MatchRecursive alone means an exact match searched through all levels, so exactly one item
    // carries this name.
    const auto sweets = tree->findItems(QStringLiteral("糖果"), Qt::MatchRecursive);
    QCOMPARE(sweets.size(), 1);
    // Column 1 of a tree item carries the category's id, which is what the list query sends as
    // ClassId.
    QCOMPARE(sweets.first()->text(1), QStringLiteral("CL010201"));
    QCOMPARE(sweets.first()->parent()->parent()->text(0), QStringLiteral("食品"));
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Product/QueryProductClassList"))
                 .json.value(QStringLiteral("APPid"))
                 .toString(),
             AppProperty::APPid);

    // Page 1 of the active products: 30 of them, 12 a page.
    auto *table = child<QTableWidget>(w, "twproductList");
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->columnCount(), 12);
    // The columns from MainStockCol to the end hold working data for a row and are kept out of
    // sight.
    for (int c = queryproduct::MainStockCol; c < queryproduct::ColumnCount; ++c)
        QVERIFY(table->isColumnHidden(c));
    // In edition "1" the unit column is hidden; edition "0" shows it.
    QCOMPARE(table->isColumnHidden(queryproduct::UnitCol), edition == QLatin1String("1"));
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("1"));
    QCOMPARE(cellText(w, 0, queryproduct::BarCodeCol), QStringLiteral("6921168509256"));
    QCOMPARE(cellText(w, 11, queryproduct::SeqCol), QStringLiteral("12"));
    QCOMPARE(salewindow::textOf(w, "page_label"), QStringLiteral("1"));
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/3"));
    // The state travels as the string "0" while the page values are JSON numbers. QJsonValue tells
    // the two types apart, so these checks fix the type as well as the value.
    const QJsonObject asked = lastList();
    QCOMPARE(asked.value(QStringLiteral("ClassId")).toString(), QString());
    QCOMPARE(asked.value(QStringLiteral("SearchKey")).toString(), QString());
    QCOMPARE(asked.value(QStringLiteral("ProductState")), QJsonValue(QStringLiteral("0")));
    // Page number and page size are each sent under two names, and both names must carry the same
    // value.
    for (const char *key : {"Page", "NowPage"})
        QCOMPARE(asked.value(QLatin1String(key)), QJsonValue(1));
    for (const char *key : {"rp", "PageSize"})
        QCOMPARE(asked.value(QLatin1String(key)), QJsonValue(12));

    // Typing goes to the window's search box; Escape there brings the sale screen back,
    // with the focus in its own barcode input and the bill as it was.
    auto *ownSearch = child<QLineEdit>(w, "scanBarcode");
    // The focus may arrive only after events are processed, and the closed window is deleted
    // later; hence the waiting form of both checks.
    QTRY_VERIFY(ownSearch->hasFocus());
    QTest::keyClick(ownSearch, Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<queryproduct *>());
    QVERIFY(saleScan->hasFocus());
    QCOMPARE(salewindow::linesOf(sale.get()), bill);
}

void TestQueryProduct::refusedOfflineOrWithoutTheRight()
{
    sale = std::make_unique<Sale>();
    sale->show();
    QVERIFY(QTest::qWaitForWindowExposed(sale.get()));
    QApplication::setActiveWindow(sale.get());
    auto *button = child<QPushButton>(sale.get(), "queryProduct");

    // Without a connection the click does nothing at all: no window and no message, unlike the
    // missing right below.
    HttpClient::setForcedConnection(0);
    click(button);
    QVERIFY(!sale->findChild<queryproduct *>());
    QVERIFY(prompter->records().isEmpty());

    HttpClient::setForcedConnection(1);
    // The admin flag is dropped along with the rights, so that the decision rests on the list of
    // rights, which holds just the sale right.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{Session::Perm::Sale};
    // The focus is put elsewhere first; otherwise the last check of this part could not show that
    // the refusal brings it back to the barcode input.
    child<QLineEdit>(sale.get(), "scanClient")->setFocus();
    click(button);
    QVERIFY(!sale->findChild<queryproduct *>());
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, QStringLiteral("对不起，您无权进行该操作"));
    QTRY_VERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());

    // Adding this one right is enough for the same click to open the browser.
    Session::current().perms.append(Session::Perm::QueryProduct);
    click(button);
    QVERIFY(sale->findChild<queryproduct *>());
    // The session is shared by the whole run, so the admin login is restored for the tests that
    // follow.
    Session::current().isAdmin = true;
    Session::current().perms.clear();
}

// ---- pages

void TestQueryProduct::pages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("onLastPage");
    // 25 products at 12 a page make 3 pages with 25 - 24 = 1 row on the last. 24 divide evenly
    // into 2 full pages, which shows that no empty third page is added.
    QTest::newRow("25") << 25 << 3 << 1;
    QTest::newRow("24") << 24 << 2 << 12;
}

void TestQueryProduct::pages()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(int, onLastPage);
    // Must come before the window opens, because opening already asks for page 1.
    serveList(count);
    queryproduct *w = openOver(host.get());
    auto *back = child<QPushButton>(w, "back_btn");
    auto *next = child<QPushButton>(w, "next_btn");
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/%1").arg(pages));
    // The state of the paging buttons shows in the picture of their style sheet: the name with
    // "dis" means there is no page that way.
    QVERIFY(back->styleSheet().contains(QLatin1String("left_dis_bg.png")));
    QVERIFY(next->styleSheet().contains(QLatin1String("right_bg.png")));

    // The previous page of page 1 is asked for nothing.
    const int asked = fx->office().requests(QStringLiteral("Product/QueryProductList")).size();
    click(back);
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductList")).size(), asked);

    click(next);
    QCOMPARE(salewindow::textOf(w, "page_label"), QStringLiteral("2"));
    // Row numbers run on across pages: the first row of page 2 is 12 + 1 = 13.
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("13"));
    QCOMPARE(lastList().value(QStringLiteral("NowPage")), QJsonValue(2));
    // With 2 pages the click above has already reached the last one and the loop does not run;
    // with 3 it clicks once more.
    while (w->currentPage() < pages)
        click(next);
    QCOMPARE(salewindow::textOf(w, "page_label"), QString::number(pages));
    QVERIFY(next->styleSheet().contains(QLatin1String("right_dis_bg.png")));
    QVERIFY(back->styleSheet().contains(QLatin1String("left_bg.png")));
    auto *table = child<QTableWidget>(w, "twproductList");
    // The table keeps its 12 rows on a short page. For 25 products only row 0 is filled on page 3,
    // and the other eleven must be blank with nothing left from page 2, yet keep the same height.
    for (int row = 0; row < 12; ++row) {
        const bool filled = row < onLastPage;
        QCOMPARE(cellText(w, row, queryproduct::SeqCol).isEmpty(), !filled);
        QCOMPARE(cellText(w, row, queryproduct::NameCol).isEmpty(), !filled);
        // No row offers a selector here, filled or not, because the served products have no second
        // unit.
        QVERIFY(!table->cellWidget(row, queryproduct::UnitCol));
        QCOMPARE(table->rowHeight(row), 40);
    }

    // Nor the next page of the last.
    const int before = fx->office().requests(QStringLiteral("Product/QueryProductList")).size();
    click(next);
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductList")).size(), before);
    QCOMPARE(w->currentPage(), pages);
}

void TestQueryProduct::aReplyOfThirteenShowsTwelve()
{
    // This handler ignores the page size asked for and sends 13 rows at once. The table must stop
    // at its own limit of 12, while the total of 13 still makes two pages.
    fx->office().setHandler(QStringLiteral("Product/QueryProductList"), [](auto &) {
        QJsonArray rows;
        for (int i = 1; i <= 13; ++i)
            rows.append(listRow(QString::number(i)));
        return backoffice::ok(
            QJsonObject{{QStringLiteral("ProductList"), rows}, {QStringLiteral("CountObj"), 13}});
    });
    queryproduct *w = openOver(host.get());
    QCOMPARE(child<QTableWidget>(w, "twproductList")->rowCount(), 12);
    QCOMPARE(cellText(w, 11, queryproduct::NameCol), QStringLiteral("商品12"));
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/2"));
}

// ---- categories

void TestQueryProduct::categories()
{
    queryproduct *w = openOver(host.get());
    auto *tree = child<QTreeWidget>(w, "treeWidget");
    // A mouse click needs the item's place on screen, and an item inside a closed branch has none.
    // So the branches above it are opened and the item scrolled into view; the click goes to the
    // viewport, which receives the mouse events of an item view.
    const auto clickItem = [tree](QTreeWidgetItem *item) {
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(item).center());
    };

    QTreeWidgetItem *sweets = tree->findItems(QStringLiteral("糖果"), Qt::MatchRecursive).first();
    clickItem(sweets);
    // One click on a category leads to two queries with the same id: one for the path shown in the
    // label, one for the products.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Product/GetClassLocation"))
                 .json.value(QStringLiteral("ClassId"))
                 .toString(),
             QStringLiteral("CL010201"));
    QCOMPARE(salewindow::textOf(w, "class_location"), QStringLiteral("食品 > 休闲零食 > 糖果"));
    QCOMPARE(lastList().value(QStringLiteral("ClassId")).toString(), QStringLiteral("CL010201"));
    QCOMPARE(cellText(w, 0, queryproduct::NameCol), QStringLiteral("旺仔QQ糖70g橘子味"));
    QCOMPARE(cellText(w, 1, queryproduct::NameCol), QStringLiteral("旺仔QQ糖70g葡萄味"));
    // The category has two products, so the third row must be blank after the full page shown
    // before.
    QVERIFY(cellText(w, 2, queryproduct::NameCol).isEmpty());
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/1"));

    // The root asks for no location and lists every category.
    fx->office().clearLog();
    // The log was emptied just before, so finding no location query proves that this click on the
    // root sent none.
    clickItem(tree->topLevelItem(0));
    QVERIFY(fx->office().requests(QStringLiteral("Product/GetClassLocation")).isEmpty());
    QCOMPARE(salewindow::textOf(w, "class_location"), QStringLiteral("全部分类"));
    QCOMPARE(lastList().value(QStringLiteral("ClassId")), QJsonValue(QString()));
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/3"));

    // A location the server cannot give leaves the label; the list follows the category.
    fx->office().setRefusal(QStringLiteral("Product/GetClassLocation"));
    clickItem(tree->findItems(QStringLiteral("文具"), Qt::MatchRecursive).first());
    QCOMPARE(salewindow::textOf(w, "class_location"), QStringLiteral("全部分类"));
    QCOMPARE(lastList().value(QStringLiteral("ClassId")).toString(), QStringLiteral("CL0203"));
    QCOMPARE(cellText(w, 0, queryproduct::NameCol), QStringLiteral("晨光中性笔0.5mm"));
    QVERIFY(prompter->records().isEmpty());
}

void TestQueryProduct::failedCategoryLoadStillLists()
{
    // Refused before opening, since the tree is loaded then. The root is made by the browser
    // itself and stays usable without children, and the list does not depend on the categories.
    fx->office().setRefusal(QStringLiteral("Product/QueryProductClassList"));
    queryproduct *w = openOver(host.get());
    auto *tree = child<QTreeWidget>(w, "treeWidget");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("全部分类"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("1"));
    QVERIFY(prompter->records().isEmpty());
}

// ---- search, placeholder, disabled products

void TestQueryProduct::noMatchShowsThePlaceholder()
{
    queryproduct *w = openOver(host.get());
    // The placeholder exists from the start and is only shown and hidden.
    auto *placeholder = w->findChild<noproductdataform *>();
    QVERIFY(placeholder);
    QVERIFY(!placeholder->isVisible());

    search(w, QStringLiteral("不存在的商品"));
    QCOMPARE(lastList().value(QStringLiteral("SearchKey")).toString(),
             QStringLiteral("不存在的商品"));
    QVERIFY(placeholder->isVisible());
    // It covers the table from x 250 and y 145 to the bottom right corner, 774 by 623 in a window
    // of 1024 by 768, and leaves the tree and the search box free.
    QCOMPARE(placeholder->geometry(), QRect(250, 145, 1024 - 250, 768 - 145));
    // An empty reply leaves the page labels alone too: /3 still belongs to the list before the
    // search.
    QCOMPARE(salewindow::textOf(w, "page_label"), QStringLiteral("1"));
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/3"));
    // The rows of the last list stay under it.
    QCOMPARE(cellText(w, 0, queryproduct::BarCodeCol), QStringLiteral("6921168509256"));

    search(w, QStringLiteral("可乐"));
    QVERIFY(!placeholder->isVisible());
    QCOMPARE(cellText(w, 0, queryproduct::NameCol), QStringLiteral("可口可乐330ml"));
    QCOMPARE(cellText(w, 1, queryproduct::NameCol), QStringLiteral("百事可乐330ml"));
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/1"));
}

void TestQueryProduct::disabledProducts()
{
    queryproduct *w = openOver(host.get());
    search(w, QStringLiteral("旧款"));
    // Only disabled products match, and they are left out.
    QVERIFY(w->findChild<noproductdataform *>()->isVisible());

    // The switch lists again at once and keeps the search text, so the products just left out now
    // appear.
    click(child<QPushButton>(w, "stop_btn"));
    QCOMPARE(lastList().value(QStringLiteral("ProductState")), QJsonValue(QStringLiteral("1")));
    QCOMPARE(lastList().value(QStringLiteral("SearchKey")).toString(), QStringLiteral("旧款"));
    QCOMPARE(cellText(w, 0, queryproduct::NameCol), QStringLiteral("旧款面巾纸"));
    for (int row : {0, 1}) {
        // A disabled row shows 停用 in place of its number.
        QCOMPARE(cellText(w, row, queryproduct::SeqCol), QStringLiteral("停用"));
        for (int c : {queryproduct::SeqCol, queryproduct::BarCodeCol, queryproduct::NameCol,
                      queryproduct::StockCol, queryproduct::PriceCol, queryproduct::DiscountCol,
                      queryproduct::PointsCol})
            QCOMPARE(cellColour(w, row, c), kGrey);
    }
    // Stock of disabled products is written as short as it goes: 12, 12.5 and 12.05, without the
    // fixed decimals that active products get below.
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), QStringLiteral("12"));
    QCOMPARE(cellText(w, 1, queryproduct::StockCol), QStringLiteral("12.5"));
    // The hidden column keeps the stock in the main unit next to the one shown.
    QCOMPARE(cellText(w, 1, queryproduct::MainStockCol), QStringLiteral("12.5"));
    search(w, QStringLiteral("停产"));
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), QStringLiteral("12.05"));

    // An active product shows its stock with the quantity decimals and green marks.
    search(w, QStringLiteral("6901939621271"));
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("1"));
    QCOMPARE(cellText(w, 0, queryproduct::StockCol),
             Common::formatNumberByDigit(150, ShopSettings::current().countPlaces()));
    QCOMPARE(cellText(w, 0, queryproduct::PriceCol), QStringLiteral("3.00"));
    QCOMPARE(cellColour(w, 0, queryproduct::DiscountCol), QColor(90, 202, 164));
    QVERIFY(cellColour(w, 0, queryproduct::BarCodeCol) != kGrey);
}

void TestQueryProduct::switchIsRememberedPerUser_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("hidden"); // the picture of "0", which reads 不显示
    QTest::addColumn<QString>("shown");  // the picture of "1", which reads 显示
    // The leading slash matters: "dis_show.png" also ends in "show.png", so without it the check
    // for the shown picture would pass on the hidden one.
    QTest::newRow("single store") << "0"
                                  << "dis_show.png"
                                  << "/show.png";
    QTest::newRow("chain") << "1"
                           << "Cdisplay.png"
                           << "Cplay.png";
}

void TestQueryProduct::switchIsRememberedPerUser()
{
    QFETCH(QString, edition);
    QFETCH(QString, hidden);
    QFETCH(QString, shown);
    ShopSettings::current().setEdition(edition);
    SysDataDBHelper db;
    // Reads the table directly, past the browser, and returns "none" when the user has no row,
    // which keeps a missing row apart from a stored "0".
    const auto stored = [&db](const QString &user) {
        const auto rows =
            db.query(QStringLiteral("select value, content from z_ProductState "
                                    "where ID = ? and name = 'isrememberproductstate'"),
                     {user});
        return rows.isEmpty() ? QStringLiteral("none")
                              : rows.first().value(QStringLiteral("value"));
    };
    // A copy is kept because the login's UserId is changed further down and put back at the end.
    const QString user = Session::current().login().UserId;
    QCOMPARE(stored(user), QStringLiteral("none"));

    queryproduct *w = openOver(host.get());
    auto *stop = child<QPushButton>(w, "stop_btn");
    // Opening the browser is enough to create the user's row with "0"; no click is needed.
    QCOMPARE(stored(user), QStringLiteral("0"));
    QCOMPARE(w->productState(), QStringLiteral("0"));
    QVERIFY(stop->styleSheet().contains(hidden));
    click(stop);
    QCOMPARE(stored(user), QStringLiteral("1"));
    QVERIFY(stop->styleSheet().contains(shown));
    QCOMPARE(lastList().value(QStringLiteral("ProductState")), QJsonValue(QStringLiteral("1")));
    // Turning the switch starts again at page 1, as the other state gives a list of different
    // length.
    QCOMPARE(lastList().value(QStringLiteral("NowPage")), QJsonValue(1));
    QTest::keyClick(child<QLineEdit>(w, "scanBarcode"), Qt::Key_Escape);
    // Gets rid of the closed window before the next opens, so that only one browser sits on the
    // host.
    deleteLaterNow();

    // The next opening by the same user lists with what was left.
    w = openOver(host.get());
    QCOMPARE(lastList().value(QStringLiteral("ProductState")), QJsonValue(QStringLiteral("1")));
    QVERIFY(child<QPushButton>(w, "stop_btn")->styleSheet().contains(shown));
    delete w;

    // Another user starts from "0" in a row of his own.
    Session::current().login().UserId = user + QStringLiteral("-2");
    w = openOver(host.get());
    QCOMPARE(stored(Session::current().login().UserId), QStringLiteral("0"));
    QCOMPARE(lastList().value(QStringLiteral("ProductState")), QJsonValue(QStringLiteral("0")));
    delete w;

    // Anything but "1" is off; a click turns it on.
    QVERIFY(db.exeSQL(QStringLiteral("update z_ProductState set value = 2 where ID = ?"),
                      {Session::current().login().UserId}));
    w = openOver(host.get());
    // The stored value is taken over as it stands, "2", and only its meaning is off. The click
    // then writes "1" rather than counting on from the old value.
    QCOMPARE(w->productState(), QStringLiteral("2"));
    QVERIFY(child<QPushButton>(w, "stop_btn")->styleSheet().contains(hidden));
    click(child<QPushButton>(w, "stop_btn"));
    QCOMPARE(w->productState(), QStringLiteral("1"));
    QCOMPARE(stored(Session::current().login().UserId), QStringLiteral("1"));
    // The first user's row still holds his own "1": the writes for the second user touched only
    // the second row.
    QCOMPARE(stored(user), QStringLiteral("1"));
    // The login is shared state, so the original user comes back before the test ends.
    Session::current().login().UserId = user;
}

void TestQueryProduct::failedListKeepsThePage()
{
    serveList(25);
    queryproduct *w = openOver(host.get());
    auto *next = child<QPushButton>(w, "next_btn");
    click(next);
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("13"));

    // The refusal is set once page 2 is on screen, so only the step to page 3 fails. Label, page
    // count and rows must still agree with one another afterwards.
    fx->office().setRefusal(QStringLiteral("Product/QueryProductList"));
    click(next);
    QCOMPARE(salewindow::textOf(w, "page_label"), QStringLiteral("2"));
    QCOMPARE(salewindow::textOf(w, "total_page_label"), QStringLiteral("/3"));
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("13"));
    QVERIFY(prompter->records().isEmpty());

    // Paging goes on from the page on screen, not from the one that failed.
    fx->office().clearOverride(QStringLiteral("Product/QueryProductList"));
    click(next);
    QCOMPARE(lastList().value(QStringLiteral("NowPage")), QJsonValue(3));
    QCOMPARE(salewindow::textOf(w, "page_label"), QStringLiteral("3"));
    // Page 3 starts at 2 x 12 + 1 = 25.
    QCOMPARE(cellText(w, 0, queryproduct::SeqCol), QStringLiteral("25"));
}

// ---- a row's second unit

void TestQueryProduct::secondUnitOfASeededProduct()
{
    queryproduct *w = openOver(host.get());
    search(w, QStringLiteral("晨光"));
    QComboBox *units = unitSelector(w, 0);
    QVERIFY(units);
    QCOMPARE(units->count(), 2);
    QCOMPARE(units->itemText(0), QStringLiteral("支"));
    QCOMPARE(units->itemText(1), QStringLiteral("盒"));
    // The item data of a unit is its ratio to the first: one box holds 12 pieces.
    QCOMPARE(units->itemData(1).toDouble(), 12.0);
    QCOMPARE(units->currentIndex(), 0);
    QCOMPARE(cellText(w, 0, queryproduct::PointsCol), QString()); // the piece earns no points

    // Emptied so that the count below covers this one change of unit, which must send exactly one
    // lookup.
    fx->office().clearLog();
    units->setCurrentIndex(1);
    const auto lookups =
        fx->office().requests(QStringLiteral("Product/QueryProductCanPointAndDiscount"));
    QCOMPARE(lookups.size(), 1);
    // Comparing the sorted key list fails on an extra field as well as on a missing one.
    QStringList keys = lookups.first().json.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("ContactId"), QStringLiteral("ProductId"),
                                QStringLiteral("SOBId"), QStringLiteral("UnitId")}));
    QCOMPARE(lookups.first().json.value(QStringLiteral("ProductId")).toString(),
             QStringLiteral("P0028"));
    QCOMPARE(lookups.first().json.value(QStringLiteral("UnitId")).toString(),
             QStringLiteral("U0028B"));
    // The stock is split by the ratio: 27 pieces are 2 boxes of 12 and 3 pieces over. Barcode,
    // price and marks, by contrast, come from the lookup's answer.
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), QStringLiteral("2盒3支"));
    QCOMPARE(cellText(w, 0, queryproduct::BarCodeCol), QStringLiteral("6921734900029"));
    QCOMPARE(cellText(w, 0, queryproduct::PriceCol), QStringLiteral("22.00"));
    QCOMPARE(cellText(w, 0, queryproduct::DiscountCol), QStringLiteral("√"));
    QCOMPARE(cellText(w, 0, queryproduct::PointsCol), QStringLiteral("√"));
    QCOMPARE(cellColour(w, 0, queryproduct::PointsCol), QColor(90, 202, 164));

    // Going back to the piece asks the server again, now with the first unit's id, and the stock
    // returns to the plain 27.
    units->setCurrentIndex(0);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Product/QueryProductCanPointAndDiscount"))
                 .json.value(QStringLiteral("UnitId"))
                 .toString(),
             QStringLiteral("U0028"));
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), QStringLiteral("27"));
    QCOMPARE(cellText(w, 0, queryproduct::BarCodeCol), QStringLiteral("6921734900012"));
    QCOMPARE(cellText(w, 0, queryproduct::PriceCol), QStringLiteral("2.00"));
    QCOMPARE(cellText(w, 0, queryproduct::PointsCol), QString());

    // A disabled product's unit: barcode and price grey again, the stock plain.
    click(child<QPushButton>(w, "stop_btn"));
    search(w, QStringLiteral("笔记本"));
    // The selector is fetched again because the new list has refilled the row; the old pointer
    // must not be used after a search.
    units = unitSelector(w, 0);
    QVERIFY(units);
    QCOMPARE(units->itemData(1).toDouble(), 10.0);
    units->setCurrentIndex(1);
    // The smaller unit may keep a fraction: 12.5 with 10 to the pack is 1 pack and 2.5 over.
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), QStringLiteral("1包2.5本"));
    QCOMPARE(cellText(w, 0, queryproduct::BarCodeCol), QStringLiteral("6921734900043"));
    QCOMPARE(cellColour(w, 0, queryproduct::BarCodeCol), kGrey);
    QCOMPARE(cellColour(w, 0, queryproduct::PriceCol), kGrey);
    QCOMPARE(cellColour(w, 0, queryproduct::DiscountCol), kGrey);
    QVERIFY(cellColour(w, 0, queryproduct::StockCol) != kGrey);
}

void TestQueryProduct::unitStockTexts_data()
{
    // Each case gives stock in the small unit and the ratio, then the text after choosing item 1,
    // the box, or item 0, the piece.
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("unit"); // the item chosen
    QTest::addColumn<QString>("expected");
    QTest::newRow("27 in boxes") << 27.0 << 12.0 << 1 << "2箱3个";
    QTest::newRow("24 in boxes") << 24.0 << 12.0 << 1 << "2箱";
    // A part that is zero is left out: 5 of 12 shows no boxes, and 24, exactly two boxes, shows no
    // pieces.
    QTest::newRow("5 in boxes") << 5.0 << 12.0 << 1 << "5个";
    QTest::newRow("27.5 in boxes") << 27.5 << 12.0 << 1 << "2箱3.5个";
    // The division cuts toward zero, so both parts carry the sign: -27 is -2 x 12 and -3.
    QTest::newRow("-27 in boxes") << -27.0 << 12.0 << 1 << "-2箱-3个";
    QTest::newRow("27.5 back in pieces") << 27.5 << 12.0 << 0 << "27.5";
    // With a ratio of 1 both units are the same size and the plain number is shown without a unit
    // name. A ratio of 2.5 is still split: 7 is 2 x 2.5 and 2 over.
    QTest::newRow("ratio 1") << 27.0 << 1.0 << 1 << "27";
    // A second unit whose ratio is no whole number is still that unit.
    QTest::newRow("ratio 2.5") << 7.0 << 2.5 << 1 << "2箱2个";
}

void TestQueryProduct::unitStockTexts()
{
    QFETCH(double, stock);
    QFETCH(double, ratio);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    // The values are captured by copy, and the one product served differs from the plain row in
    // its stock, second unit and ratio.
    fx->office().setHandler(QStringLiteral("Product/QueryProductList"), [=](auto &) {
        const QJsonObject row =
            listRow(QStringLiteral("1"), {{QStringLiteral("stockcount"), stock},
                                          {QStringLiteral("unitid1"), QStringLiteral("U1-BOX")},
                                          {QStringLiteral("unitname1"), QStringLiteral("箱")},
                                          {QStringLiteral("unitratio"), ratio}});
        return backoffice::ok(QJsonObject{{QStringLiteral("ProductList"), QJsonArray{row}},
                                          {QStringLiteral("CountObj"), 1}});
    });
    queryproduct *w = openOver(host.get());
    QComboBox *units = unitSelector(w, 0);
    QVERIFY(units);
    // Item 0 is already current after loading, and choosing the current item again emits no
    // signal. So the box is chosen first in every case, and the way back to pieces is then a real
    // change with its own lookup.
    units->setCurrentIndex(1);
    if (unit == 0)
        units->setCurrentIndex(0);
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), expected);
    // The last lookup must be for the unit that ended up chosen, not for one passed on the way.
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Product/QueryProductCanPointAndDiscount"))
                 .json.value(QStringLiteral("UnitId"))
                 .toString(),
             unit == 1 ? QStringLiteral("U1-BOX") : QStringLiteral("U1"));
}

void TestQueryProduct::failedLookupEmptiesTheUnitCells()
{
    queryproduct *w = openOver(host.get());
    search(w, QStringLiteral("晨光"));
    // Refused only after the search, so the row and its selector are there and just the lookup for
    // the box fails.
    fx->office().setRefusal(QStringLiteral("Product/QueryProductCanPointAndDiscount"));
    unitSelector(w, 0)->setCurrentIndex(1);
    // The stock needs no answer, as it is worked out from the listed amount and the ratio.
    QCOMPARE(cellText(w, 0, queryproduct::StockCol), QStringLiteral("2盒3支"));
    // These cells are emptied rather than left with the piece's values, which would read as those
    // of a box.
    for (int c : {queryproduct::BarCodeCol, queryproduct::PriceCol, queryproduct::DiscountCol,
                  queryproduct::PointsCol})
        QCOMPARE(cellText(w, 0, c), QString());
    QCOMPARE(cellText(w, 0, queryproduct::NameCol), QStringLiteral("晨光中性笔0.5mm"));
    QVERIFY(prompter->records().isEmpty());
}

// ---- keyboard, keys, size

void TestQueryProduct::keyboardButton()
{
    // Created without a parent and shared by its plain pointer, so it stays owned by the test
    // while windows borrow it.
    keyboard = std::make_unique<KeyBoard>();
    keyboard->setObjectName(QStringLiteral("KeyBoard"));
    keyboard->resize(1024, 315);
    KeyBoard::setShared(keyboard.get());
    // A QPointer turns null when its object is deleted, which would reveal a keyboard destroyed
    // together with the window that borrowed it.
    const QPointer<QWidget> alive = keyboard.get();
    queryproduct *w = openOver(host.get());
    auto *box = child<QLineEdit>(w, "scanBarcode");

    click(child<QPushButton>(w, "ScanProduct_Key"));
    QCOMPARE(keyboard->parentWidget(), w);
    QVERIFY(keyboard->isVisible());
    QTRY_VERIFY(box->hasFocus());
    // Return in the search box starts the search and puts the keyboard away as well.
    search(w, QStringLiteral("可乐"));
    QVERIFY(!keyboard->isVisible());

    click(child<QPushButton>(w, "ScanProduct_Key"));
    // The browser is closed while the keyboard is its child. Qt deletes children with their
    // parent, so the window has to let go of the keyboard first.
    click(child<QPushButton>(w, "btnback"));
    deleteLaterNow();
    QVERIFY(!host->findChild<queryproduct *>());
    QVERIFY(alive); // outlives the window
    QCOMPARE(keyboard->parentWidget(), nullptr);
    QVERIFY(host->input->hasFocus());

    // Nor does it go when the sale screen takes the window with it.
    w = openOver(host.get());
    click(child<QPushButton>(w, "ScanProduct_Key"));
    QCOMPARE(keyboard->parentWidget(), w);
    // Here the browser is destroyed as a child of the host, without its own way of closing. The
    // keyboard must be released on this path too, or cleanup would delete it a second time.
    host.reset();
    QVERIFY(alive);
    QCOMPARE(keyboard->parentWidget(), nullptr);
}

void TestQueryProduct::keysStayInTheWindow()
{
    queryproduct *w = openOver(host.get());
    auto *box = child<QLineEdit>(w, "scanBarcode");
    QTRY_VERIFY(box->hasFocus());
    // Tab would normally move the focus to the next widget; it has to stay in the search box,
    // where the scanner types.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    // Qt passes a key that a widget ignores on to its parent. The count on the host must stay 0,
    // so that typing in the browser does not work the screen beneath.
    QTest::keyClick(child<QTableWidget>(w, "twproductList"), Qt::Key_A);
    QCOMPARE(host->keys, 0);

    // Escape closes the browser from the tree just as it does from the search box.
    QTest::keyClick(child<QTreeWidget>(w, "treeWidget"), Qt::Key_Escape);
    QTRY_VERIFY(!host->findChild<queryproduct *>());
    // The opener's own input, not the window's box of the same name.
    QVERIFY(host->input->hasFocus());
}

void TestQueryProduct::maximised()
{
    // Both the preference and the host's size are set before opening, which is when the browser
    // lays itself out.
    TillPreferences::current().setMainWindowMaximised(true);
    host->resize(1366, 768);
    queryproduct *w = openOver(host.get());
    QCOMPARE(w->size(), QSize(1366, 768));
    // The switch area keeps its distance of 460 from the right edge: x is 1366 - 460 = 906.
    QCOMPARE(child<QWidget>(w, "productStateArea")->geometry(), QRect(1366 - 460, 0, 201, 41));
    search(w, QStringLiteral("不存在的商品"));
    // The placeholder grows with the window to 1116 wide; its corner at 250, 145 and its height of
    // 623 stay the same.
    QCOMPARE(w->findChild<noproductdataform *>()->geometry(),
             QRect(250, 145, 1366 - 250, 768 - 145));
}

// The moc file is included below because the class with Q_OBJECT is declared in this .cpp, not in
// a header.
QTEST_MAIN(TestQueryProduct)
#include "tst_queryproduct.moc"
