// The return screen's lines panel on its own, over a return controller with lines made by
// hand and no server: select-all and the batch removal it leads to (and the gates before
// them), the tick of one line by its number, the second click on a line that opens the line
// editor at the field clicked, the remove button of a return without a sale, and the blank
// rows a maximised window fills the grid with. The row counts are worked out by hand from
// the heights given.

#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/returntablemodel.h"

#include "Lines/saleeditproduct.h"
#include "ScriptedPrompter.h"

#include "HttpClient.h"
#include "Session.h"
#include "api/returnrecords.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

using Col = TableModelFactory::ReturnCol;

// A line of the sale: `count` sold at `price`, all of it still returnable.
QJsonObject soldLine(const QString &id, double price, double count)
{
    return {{QStringLiteral("ProductId"), id},
            {QStringLiteral("UnitId"), QStringLiteral("U") + id},
            {QStringLiteral("BarCode"), QStringLiteral("69") + id},
            {QStringLiteral("ProductName"), QStringLiteral("商品") + id},
            {QStringLiteral("Id"), QStringLiteral("D") + id},
            {QStringLiteral("SaleCount"), count},
            {QStringLiteral("NoReturnCount"), count},
            {QStringLiteral("SalePrice"), price},
            {QStringLiteral("DiscountRate"), 100},
            {QStringLiteral("DiscountPrice"), price},
            {QStringLiteral("FavType"), 0},
            {QStringLiteral("IsAllowDiscount"), true},
            {QStringLiteral("UnitName"), QStringLiteral("个")}};
}

template <class T> T *part(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

class TestReturnLinesPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectAllAndBatchRemoval_data();
    void selectAllAndBatchRemoval();
    void tickByTheLineNumber();
    void secondClickOpensTheEditor_data();
    void secondClickOpensTheEditor();
    void removeButtonWithoutASale();
    void blankRowsOfAMaximisedWindow_data();
    void blankRowsOfAMaximisedWindow();

private:
    // The three lines of a sale: 1 x 2.00, 2 x 3.00, 3 x 4.00.
    void addSaleLines();
    void clickCell(int row, int column);
    bool ticked(int row) const { return controller->order().bill().line(row).ticked; }

    std::unique_ptr<ScriptedPrompter> prompter;
    // The screen the panel lies in, as the return screen holds it: the panel in a layout
    // of a child, over which the editor opens.
    std::unique_ptr<QWidget> screen;
    QWidget *layoutWidget = nullptr;
    QVBoxLayout *layout = nullptr;
    QLineEdit *scanInput = nullptr;
    ReturnController *controller = nullptr;
    ReturnLinesPanel *panel = nullptr;
    bool refuse = false;
};

void TestReturnLinesPanel::init()
{
    prompter = std::make_unique<ScriptedPrompter>();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    Session::current().isAdmin = true;
    HttpClient::setForcedConnection(1);
    refuse = false;
    screen = std::make_unique<QWidget>();
    screen->resize(1024, 700);
    controller = new ReturnController(screen.get());
    layoutWidget = new QWidget(screen.get());
    layoutWidget->setGeometry(0, 0, 1024, 700);
    layout = new QVBoxLayout(layoutWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scanInput = new QLineEdit(layoutWidget);
    scanInput->setFixedHeight(40);
    layout->addWidget(scanInput);
    panel = new ReturnLinesPanel(screen.get(), layoutWidget);
    layout->addWidget(panel, 1);
    panel->showLinesOf(controller);
    panel->fitColumns(1024);
    panel->setScanInput(scanInput);
    panel->setGuard([this] { return refuse; });
}

void TestReturnLinesPanel::cleanup()
{
    // The table goes before the lines it shows.
    delete panel;
    screen.reset();
    HttpClient::setForcedConnection(-1);
    Session::current().isAdmin = false;
    TillPreferences::current().setMainWindowMaximised(false);
    ScreenInfo::setFake({});
    prompter.reset();
}

void TestReturnLinesPanel::addSaleLines()
{
    const QJsonObject lines[] = {soldLine(QStringLiteral("A"), 2, 1),
                                 soldLine(QStringLiteral("B"), 3, 2),
                                 soldLine(QStringLiteral("C"), 4, 3)};
    for (const QJsonObject &line : lines)
        panel->showNewLine(controller->addLine(ReturnRecords::lineRecord(line)));
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
}

void TestReturnLinesPanel::clickCell(int row, int column)
{
    QTableView *view = panel->view();
    const QRect r = view->visualRect(panel->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void TestReturnLinesPanel::selectAllAndBatchRemoval_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("online");
    QTest::addColumn<bool>("tick");   // the first click ticks every line
    QTest::addColumn<int>("removes"); // batch removals asked of the screen
    QTest::newRow("a cashier's clicks") << false << 1 << true << 1;
    QTest::newRow("the screen refuses") << true << 1 << false << 0;
    QTest::newRow("offline") << false << 0 << false << 0;
}

void TestReturnLinesPanel::selectAllAndBatchRemoval()
{
    QFETCH(bool, refused);
    QFETCH(int, online);
    QFETCH(bool, tick);
    QFETCH(int, removes);
    addSaleLines();
    auto *allSelect = part<QPushButton>(panel, "allSelect");
    auto *batchRemove = part<QPushButton>(panel, "batchRemove");
    // Against a sale a new line lets the cashier tick; nothing is ticked to remove yet.
    QVERIFY(allSelect->isVisible());
    QVERIFY(allSelect->isEnabled());
    QVERIFY(!batchRemove->isEnabled());
    QVERIFY(!part<QPushButton>(panel, "deleteSelectBtn")->isVisible());
    QSignalSpy asked(panel, &ReturnLinesPanel::batchRemoveClicked);

    refuse = refused;
    HttpClient::setForcedConnection(online);
    QTest::mouseClick(allSelect, Qt::LeftButton);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(ticked(row), tick);
    QCOMPARE(batchRemove->isEnabled(), tick);
    QTest::mouseClick(batchRemove, Qt::LeftButton);
    QCOMPARE(asked.count(), removes);

    // Select-all again takes every tick off, and with them the batch removal.
    refuse = false;
    HttpClient::setForcedConnection(1);
    if (tick) {
        QTest::mouseClick(allSelect, Qt::LeftButton);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!ticked(row));
        QVERIFY(!batchRemove->isEnabled());
    }
}

void TestReturnLinesPanel::tickByTheLineNumber()
{
    addSaleLines();
    auto *batchRemove = part<QPushButton>(panel, "batchRemove");
    clickCell(1, Col::Ordinal);
    QVERIFY(!ticked(0));
    QVERIFY(ticked(1));
    QVERIFY(!ticked(2));
    QVERIFY(batchRemove->isEnabled());
    // Its number again takes the tick off; ticking never opens the editor.
    clickCell(1, Col::Ordinal);
    QVERIFY(!ticked(1));
    QVERIFY(!batchRemove->isEnabled());
    QVERIFY(!screen->findChild<SaleEditProduct *>());
}

void TestReturnLinesPanel::secondClickOpensTheEditor_data()
{
    QTest::addColumn<bool>("mayChangePrices");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("field"); // the editor's first field: 1 count, 2 rate, 3 price
    QTest::newRow("name") << true << int(Col::ProductName) << 1;
    QTest::newRow("rate") << true << int(Col::DiscountRate) << 2;
    QTest::newRow("after-discount price") << true << int(Col::AfterDiscountPrice) << 3;
    QTest::newRow("rate without the right") << false << int(Col::DiscountRate) << 1;
}

void TestReturnLinesPanel::secondClickOpensTheEditor()
{
    QFETCH(bool, mayChangePrices);
    QFETCH(int, column);
    QFETCH(int, field);
    Session::current().isAdmin = mayChangePrices;
    Session::current().perms = QStringList{Session::Perm::SaleReturn};
    addSaleLines();
    // The first click only starts the memory of clicks.
    clickCell(2, column);
    QVERIFY(!screen->findChild<SaleEditProduct *>());
    clickCell(2, column);
    auto *editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    // The editor covers the screen, not the panel.
    QCOMPARE(editor->parentWidget(), screen.get());
    QCOMPARE(editor->rules().line().firstField, field);
    QCOMPARE(editor->rules().line().row, 2);
    // The third line: 3 sold at 4.00, all of it returned.
    QCOMPARE(editor->rules().text(SaleEditRules::Count), QStringLiteral("3.000"));

    // The editor's removal is the screen's to carry out.
    QSignalSpy removes(panel, &ReturnLinesPanel::removeAsked);
    emit editor->removeProductRow(QStringLiteral("2"));
    QCOMPARE(removes.count(), 1);
    QCOMPARE(removes.at(0).at(0).toString(), QStringLiteral("2"));
    Session::current().perms.clear();
}

void TestReturnLinesPanel::removeButtonWithoutASale()
{
    controller->changeMode(false);
    panel->setRelate(false);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    auto *remove = part<QPushButton>(panel, "deleteSelectBtn");
    QVERIFY(remove->isVisible());
    QVERIFY(!part<QPushButton>(panel, "allSelect")->isVisible());
    QVERIFY(!part<QPushButton>(panel, "batchRemove")->isVisible());
    QVERIFY(!part<QWidget>(panel, "tipMessage")->isVisible());
    QVERIFY(!remove->isEnabled());

    QSignalSpy priced(panel, &ReturnLinesPanel::linesPriced);
    panel->showNewLine(controller->addNoCodeAmount(Money::fromText(QStringLiteral("5.50")),
                                                   Rate::full(), QStringLiteral("P9")));
    QCOMPARE(priced.count(), 1);
    QVERIFY(remove->isEnabled());
    QCOMPARE(panel->view()->currentIndex().row(), 0);

    QSignalSpy removes(panel, &ReturnLinesPanel::removeAsked);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(removes.count(), 1);
    QCOMPARE(removes.at(0).at(0).toString(), QStringLiteral("0"));

    // A blank row clicked leaves nothing to remove.
    clickCell(4, Col::ProductName);
    QVERIFY(!remove->isEnabled());
}

void TestReturnLinesPanel::blankRowsOfAMaximisedWindow_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<int>("height"); // of the screen the panel lies in
    QTest::addColumn<int>("rows");
    // The panel takes the screen's height less the 40 of the scan input; its table that
    // less the 36 of the bar and 6 between them. 700: the table is 618 high, and
    // (767 + 617 - 766) / 41 = 15 rows.
    QTest::newRow("768 desktop") << true << QSize(1366, 768) << 700 << 15;
    // 1000: the table is 918 high; (999 + 917 - 766) / 41 = 28.
    QTest::newRow("1000 desktop") << true << QSize(1600, 1000) << 1000 << 28;
    // 520: the table is 438 high; (599 + 437 - 766) / 41 = 6, no more than the ten.
    QTest::newRow("short desktop") << true << QSize(1024, 600) << 520 << 10;
    QTest::newRow("not maximised") << false << QSize(1600, 1000) << 1000 << 10;
}

void TestReturnLinesPanel::blankRowsOfAMaximisedWindow()
{
    QFETCH(bool, maximised);
    QFETCH(QSize, desktop);
    QFETCH(int, height);
    QFETCH(int, rows);
    TillPreferences::current().setMainWindowMaximised(maximised);
    ScreenInfo::setFake({QRect(QPoint(0, 0), desktop)});
    screen->resize(1024, height);
    layoutWidget->setGeometry(0, 0, 1024, height);
    panel->fillHeight();
    QCOMPARE(panel->model()->rowCount(), rows);
    // A line still goes to the top row.
    panel->showNewLine(
        controller->addLine(ReturnRecords::lineRecord(soldLine(QStringLiteral("A"), 2, 1))));
    QCOMPARE(panel->model()->rowCount(), rows);
    QCOMPARE(panel->model()->index(0, Col::ProductId).data().toString(), QStringLiteral("A"));
}

QTEST_MAIN(TestReturnLinesPanel)
#include "tst_returnlinespanel.moc"
