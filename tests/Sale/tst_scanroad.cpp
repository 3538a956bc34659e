// The cashier's road from a scanned code to a priced sale line, against the local back
// office: plain barcodes in both editions, scale labels and their chooser, several hits,
// no hit, failed requests, stock refusals, every promotion kind with and without a
// member, the cells the cashier edits, the bill discount, points, no-code lines and the
// numeric keypad's openers.

#include "ControllerProbe.h"
#include "ModelRows.h"
#include "salewindow.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Lines/elescale.h"
#include "Lines/elescale_rules.h"
#include "Product/SelectProduct.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "StringUtil.h"
#include "Widgets/numberkeyboard.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QValidator>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

using Col = TableModelFactory::SaleCol;
using salewindow::child;

// Builds one product record in the shape the back office stores. The unit id is derived from the
// product id, so T0001 gets T0001U, and the code equals the id. Defaults make the goods active,
// discountable and point-earning, so a caller passes in extra just what its case needs, such as a
// promotion, a second unit or the weighed flag.
QJsonObject product(const QString &id, const QString &barCode, const QString &name, double price,
                    double stock, const QJsonObject &extra = QJsonObject())
{
    QJsonObject p{{QStringLiteral("ProductId"), id},
                  {QStringLiteral("ProductCode"), id},
                  {QStringLiteral("ProductName"), name},
                  {QStringLiteral("ClassId"), QStringLiteral("CL01")},
                  {QStringLiteral("BarCode"), barCode},
                  {QStringLiteral("UnitId"), id + QStringLiteral("U")},
                  {QStringLiteral("UnitName"), QStringLiteral("个")},
                  {QStringLiteral("ProductSalePrice"), price},
                  {QStringLiteral("CurStoreCount"), stock},
                  {QStringLiteral("ProductState"), 1},
                  {QStringLiteral("IsAllowDiscount"), true},
                  {QStringLiteral("IsAllowPoints"), true}};
    // Merged after the defaults: insert() replaces a key that is already there, so extra can
    // override a default as well as add a field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Goods the seed does not have: a product of 10 at 80 %, one of which a single unit is
// left, one sold by the bottle and by the case of 12, weighed goods with little stock
// and without a price, and a plain product whose barcode looks like a scale label.
void seedProducts(backoffice::BackOffice &office)
{
    // The goods go straight into the local office's store, so a scan finds them through the same
    // query as the seeded ones. Several tests depend on the exact stock and price figures below;
    // change a figure and the expected counts and refusals change with it.
    office.withStore([](backoffice::Store &s) {
        // Type 3 with a rate of 80 gives 10.00 x 80 % = 8.00 a piece; scanTwiceGivesOneLine
        // expects two of them as 16.00. The stock of 5 keeps that second scan clear of the stock
        // check.
        s.append(
            QStringLiteral("products"),
            product(QStringLiteral("T0001"), QStringLiteral("6900000000010"),
                    QStringLiteral("测试薯片"), 10, 5,
                    {{QStringLiteral("Promotion"),
                      QJsonObject{{QStringLiteral("Type"), 3},
                                  {QStringLiteral("DiscountRate"), 80},
                                  {QStringLiteral("ActivityId"), QStringLiteral("HD0301")}}}}));
        // A stock of 1 lets the first scan through and makes the second one the refusal that
        // stockRefusals looks for.
        s.append(QStringLiteral("products"),
                 product(QStringLiteral("T0002"), QStringLiteral("6900000000027"),
                         QStringLiteral("限量饮料"), 4, 1));
        // The stock of 30 is counted in bottles, and a case with its own barcode takes 12 of them.
        // Two cases and six bottles use it up exactly: 2 x 12 + 6 = 30. The case has its own
        // price, 22, which is not 12 x 2.
        s.append(QStringLiteral("products"),
                 product(QStringLiteral("T0003"), QStringLiteral("6900000000034"),
                         QStringLiteral("矿泉水"), 2, 30,
                         {{QStringLiteral("SecondUnit"),
                           QJsonObject{{QStringLiteral("UnitId"), QStringLiteral("T0003C")},
                                       {QStringLiteral("UnitName"), QStringLiteral("箱")},
                                       {QStringLiteral("BarCode"), QStringLiteral("6900000000041")},
                                       {QStringLiteral("UnitRatio"), 12},
                                       {QStringLiteral("ProductSalePrice"), 22}}}}));
        // The barcode is the five-digit code that a scale label carries after its leading 20. In
        // 2010010005000 the parts are 20, 10010, 00500 and a last digit: 5.00 at 10 a unit of
        // weight is 0.500, which fits the 0.8 in stock once but not twice.
        s.append(QStringLiteral("products"),
                 product(QStringLiteral("T0010"), QStringLiteral("10010"),
                         QStringLiteral("散装坚果"), 10, 0.8, {{QStringLiteral("IsWeigh"), true}}));
        // With a price of 0, a weight cannot be worked out from the amount on a label. The label
        // 2010011012343 therefore rings as one piece at 12.34, as scaleLabels expects.
        s.append(QStringLiteral("products"),
                 product(QStringLiteral("T0011"), QStringLiteral("10011"),
                         QStringLiteral("称重杂项"), 0, 100, {{QStringLiteral("IsWeigh"), true}}));
        // Read as a label this barcode would name product 99999, which the expected result does
        // not find, so the scan has to fall back to the plain product at 6.50.
        s.append(QStringLiteral("products"),
                 product(QStringLiteral("T0004"), QStringLiteral("2099999000017"),
                         QStringLiteral("店内码商品"), 6.5, 20));
    });
}

// Shop settings as the back office sends them, with numbers and switches as text. Several
// expectations rest on these defaults: negative stock is off, so scans past the stock are refused;
// a point is earned per 10; member folding is off until a test turns it on; prices show two
// decimals.
QJsonObject shopConfig(const QJsonObject &extra)
{
    QJsonObject config{{QStringLiteral("IsMemberStore"), QStringLiteral("1")},
                       {QStringLiteral("PointRule"), QStringLiteral("10")},
                       {QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")},
                       {QStringLiteral("IsAllowNegativeInventory"), QStringLiteral("0")},
                       {QStringLiteral("IsAllowPointNoCode"), QStringLiteral("1")},
                       {QStringLiteral("IsAllowMemberFold"), QStringLiteral("0")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        config.insert(it.key(), it.value());
    return config;
}

// Puts the process-wide session and shop settings into a known state without the login screen. It
// has to run before the window is shown, as open() does it, so that the sale screen comes up under
// the wanted edition and scale rule.
void logIn(const QString &edition, const QString &rule, const QJsonObject &config)
{
    BackOfficeFixture::useDemoSession(false);
    ShopSettings::current().setEdition(edition);
    Session::current().login().SOBState = QStringLiteral("1");
    // The cashier starts with full rights, so the discount and keypad tests are not stopped by
    // permissions. billDiscountNeedsItsRight takes this away again after opening.
    Session::current().isAdmin = true;
    Session::current().sobVersion = 1;
    // The scale settings decide how a code is split: labels begin with 20, then come five digits
    // of product code, then the value digits laid out by the rule, where E digits are an amount
    // and N digits a weight. With two amount places, 01280 reads as 12.80.
    AccountData::setFromSyncData(
        {{QStringLiteral("SysConfig"), shopConfig(config)},
         {QStringLiteral("ScaleConfig"),
          QJsonObject{{QStringLiteral("ScaleNO"), QStringLiteral("20")},
                      {QStringLiteral("RuleCode"), rule},
                      {QStringLiteral("AmtPlace"), QStringLiteral("2")},
                      {QStringLiteral("IsOpenScale"), QStringLiteral("1")}}},
         {QStringLiteral("NoCodeProduct"),
          QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P0000")}}}});
}

// One line of the table as the cashier sees it.
struct Line
{
    // Texts as formatted for the table, not numbers, so the tests also pin the number of decimals:
    // a count is 2.000 and a price 10.00. TestScanRoad::line() fills the struct by position, so a
    // change in the order of these fields must be made there too.
    QString barCode, count, price, rate, after, amount, remark;
};

} // namespace

// The tests drive the real sale window by its fields, buttons and slots, then compare three
// things: the table's text, the messages the prompter recorded and the requests the local office
// logged. The window, the prompter and the office come from the salewindow::Window base. QObject
// stays the first base class, as moc requires.
class TestScanRoad : public QObject, public salewindow::Window
{
    Q_OBJECT

private slots:
    // Qt Test gives these three names a special role: initTestCase runs once before the tests,
    // while init and cleanup run around each test function, and once per data row where there is a
    // _data function.
    void initTestCase();
    void init();
    void cleanup();

    void scanTwiceGivesOneLine_data();
    void scanTwiceGivesOneLine();
    void stockRefusals_data();
    void stockRefusals();
    void promotions_data();
    void promotions();
    void scaleLabels_data();
    void scaleLabels();
    void chooserClosedWithoutChoice();
    void promotionFetchFails_data();
    void promotionFetchFails();
    void severalHitsOpenThePicker_data();
    void severalHitsOpenThePicker();
    void noHitAndFailedQuery();
    void priceThatIsNoNumberRefused_data();
    void priceThatIsNoNumberRefused();
    void storedPriceThatIsNoNumberRefused_data();
    void storedPriceThatIsNoNumberRefused();
    void memberPaysOnePriceWhateverTheOrder();
    void offlineScanEmptiesTheField();
    void stalledServerOneRequestOneMessage_data();
    void stalledServerOneRequestOneMessage();
    void singleHitCarriesTypedPromotion();
    void preciseSearchKeepsTheFirstMatch();
    void barcodeField();
    void totalsShownInTheirPlace_data();
    void totalsShownInTheirPlace();
    void cellEdits_data();
    void cellEdits();
    void countEditCountsEveryLineOfTheProduct();
    void billDiscount_data();
    void billDiscount();
    void ratesAboveHundredRefused_data();
    void ratesAboveHundredRefused();
    void pointsOfTheBill();
    void noCodeLines_data();
    void noCodeLines();
    void keypadOpeners_data();
    void keypadOpeners();
    void keypadOffline();
    void billDiscountNeedsItsRight_data();
    void billDiscountNeedsItsRight();
    void gridRowsAsTheCashierRings();
    void screenshots();

private:
    // The defaults are the single-store edition, where scale labels are read, with five amount
    // digits on a label. Tests that want one lookup per scan pass edition "1", the chain.
    Sale *open(const QString &edition = QStringLiteral("0"),
               const QString &rule = QStringLiteral("EEEEE"),
               const QJsonObject &config = QJsonObject());
    void scan(const QString &code);
    Line line(int row) const;
    QString cell(int row, int column) const;
    QString text(const char *name) const;
    QStringList banners() const { return prompter->texts(Prompter::Banner); }
};

// A restart asked for during a test is swallowed by an empty handler, so it cannot take the test
// process with it.
void TestScanRoad::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

// setUp() comes first because the goods are written into the office it provides. As this runs for
// each data row, stock or prices changed by one row do not carry over through these goods.
void TestScanRoad::init()
{
    setUp();
    seedProducts(fx->office());
}

// The shop settings are one object for the whole process, so the values that tests or the login
// changed are put back by hand after the window is gone. Without this a chain row would leave its
// edition to the next test.
void TestScanRoad::cleanup()
{
    tearDown();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().setPriceDigits(2);
    ShopSettings::current().setCountPlaces(3);
}

// The common start of a test: log in, show the window, then wipe the traces of opening it. The
// fixture keeps ownership of the window, and the returned pointer is valid until sale is reset or
// torn down. A test that needs special settings on the order makes them after this call, since the
// order belongs to the window.
Sale *TestScanRoad::open(const QString &edition, const QString &rule, const QJsonObject &config)
{
    logIn(edition, rule, config);
    showActive();
    // Set on the order directly, so no-code lines have their product whatever the window loaded;
    // noCodeLines expects this id in the ProductId column.
    ControllerProbe::order(sale->saleController()).noCodeProductId = QStringLiteral("P0000");
    // Requests and messages from opening the window are dropped here, so the tests can compare
    // exact counts and exact lists of banners for what they do themselves.
    fx->office().clearLog();
    prompter->clear();
    return sale.get();
}

// Enters a code as a scanner would and ends it with Return. The events go to the scan field
// itself, whichever widget has the focus. The tests read the bill directly after this call without
// waiting, so they rely on the lookup being finished by the time the Return has been handled.
void TestScanRoad::scan(const QString &code)
{
    auto *field = child<QLineEdit>(sale.get(), "scanBarcode");
    bool ascii = true;
    // One character outside ASCII is enough to switch the whole code to insert(): QTest::keyClicks
    // sends single Latin-1 characters, so a Chinese product name would not arrive through it.
    for (const QChar c : code)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(field, code);
    else
        field->insert(code); // typed through an input method
    // Return is sent as a key and not by calling a slot, so the field's own key handling is part
    // of what is tested.
    QTest::keyClick(field, Qt::Key_Return);
}

// Reads the display text from the table model and not from the bill's numbers, so a fault in
// formatting or in refreshing the model shows up here, even when the bill itself is right.
QString TestScanRoad::cell(int row, int column) const
{
    return SaleProbe::tableModel(sale)->index(row, column).data().toString();
}

// Gathers the columns by position in the order of Line's fields: barcode, count, price, rate,
// price after discount, amount, remark.
Line TestScanRoad::line(int row) const
{
    return {
        cell(row, Col::BarCode),      cell(row, Col::Quantity),           cell(row, Col::Price),
        cell(row, Col::DiscountRate), cell(row, Col::AfterDiscountPrice), cell(row, Col::Amount),
        cell(row, Col::Remark)};
}

// Looks for a label first and falls back to a line edit, because the figures of the sale screen
// are spread over both kinds: totalAmt is a label, discountRateOrAmt an input.
QString TestScanRoad::text(const char *name) const
{
    if (auto *label = sale->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    return child<QLineEdit>(sale.get(), name)->text();
}

// ---- plain barcodes

void TestScanRoad::scanTwiceGivesOneLine_data()
{
    // The single store with scale labels asks for each code twice, once as a plain barcode and
    // once as the label's product code, and then asks whether the product earns points. Two scans
    // thus make 4 lookups and 2 points questions, against 2 and 0 in the chain edition.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("queriesPerScan");
    QTest::addColumn<int>("pointQueriesPerScan");
    QTest::newRow("single store, scale labels on") << "0" << 2 << 1;
    QTest::newRow("chain") << "1" << 1 << 0;
}

// Two scans of the same goods must merge into one line with a count of 2, and each scan must cost
// exactly the expected number of requests. The first half checks what the cashier sees, the second
// what the office was asked.
void TestScanRoad::scanTwiceGivesOneLine()
{
    QFETCH(QString, edition);
    QFETCH(int, queriesPerScan);
    QFETCH(int, pointQueriesPerScan);
    open(edition);
    // The second code follows at once, as a scanner types it.
    scan(QStringLiteral("6900000000010"));
    scan(QStringLiteral("6900000000010"));

    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    // 10.00 at 80 % is 8.00, twice is 16.00. The rate and the price after discount are per piece;
    // the amount covers the count.
    const Line l = line(0);
    QCOMPARE(l.count, QStringLiteral("2.000"));
    QCOMPARE(l.price, QStringLiteral("10.00"));
    QCOMPARE(l.rate, QStringLiteral("80.00"));
    QCOMPARE(l.after, QStringLiteral("8.00"));
    QCOMPARE(l.amount, QStringLiteral("16.00"));
    QCOMPARE(l.remark, QStringLiteral("【限时折扣】"));
    QCOMPARE(cell(0, Col::Ordinal), QStringLiteral("1"));
    QCOMPARE(text("totalAmt"), QStringLiteral("16.00"));
    QCOMPARE(text("totalCount"), QStringLiteral("2.000"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("16.00"));
    QVERIFY(child<QPushButton>(sale.get(), "deleteSelectBtn")->isEnabled());
    // The merged line is also the current row of the table, which is what the delete button beside
    // it works on.
    QCOMPARE(sale->findChild<QTableView *>(QStringLiteral("selectedProduct"))->currentIndex().row(),
             0);
    QVERIFY(banners().isEmpty());

    auto &office = fx->office();
    // Exact counts catch a lookup that was doubled or left out, which the line on the bill would
    // not reveal.
    QCOMPARE(office.requests(QStringLiteral("Product/QueryProductByBarCode")).size(),
             2 * queriesPerScan);
    QCOMPARE(office.requests(QStringLiteral("Product/QueryProductCanPointMain")).size(),
             2 * pointQueriesPerScan);
    // A product found by its barcode brought its promotion along.
    QVERIFY(office.requests(QStringLiteral("Product/QueryProductListDiscount")).isEmpty());
    // The code goes out under both BarCode and SearchKey, so one query serves scanned codes and
    // typed search text. The session's ids are sent along, and a page of 30 hits is asked for.
    const QJsonObject request =
        office.requests(QStringLiteral("Product/QueryProductByBarCode")).first().json;
    QCOMPARE(request.value(QStringLiteral("BarCode")).toString(), QStringLiteral("6900000000010"));
    QCOMPARE(request.value(QStringLiteral("SearchKey")).toString(),
             QStringLiteral("6900000000010"));
    QCOMPARE(request.value(QStringLiteral("Type")).toString(), QStringLiteral("1"));
    QCOMPARE(request.value(QStringLiteral("PageSize")).toInt(), 30);
    QCOMPARE(request.value(QStringLiteral("NowPage")).toInt(), 1);
    QCOMPARE(request.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);
    QCOMPARE(request.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
}

// Each row lists the codes in scanning order, the counts of the lines that remain, and how many
// scans at the end are refused. A refusal has to come last, because the test takes its snapshot of
// the table before the first refused scan.
void TestScanRoad::stockRefusals_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("counts"); // of the lines left
    QTest::addColumn<int>("refused");        // scans refused, all at the end

    QTest::newRow("a second scan past the stock")
        << "1"
        << "EEEEE" << QStringList{"6900000000027", "6900000000027"} << QStringList{"1.000"} << 1;
    // The same goods without stock are rung in both editions, since the scale road and the plain
    // road reach the stock check by different lookups. An empty list of counts means that no line
    // may appear.
    QTest::newRow("out of stock, scale road")
        << "0"
        << "EEEEE" << QStringList{"6903160001013"} << QStringList{} << 1;
    QTest::newRow("out of stock, plain road")
        << "1"
        << "EEEEE" << QStringList{"6903160001013"} << QStringList{} << 1;
    // Cases and bottles draw on the same 30 bottles.
    QTest::newRow("cases and bottles share the stock")
        << "1"
        << "EEEEE" << QStringList{"6900000000041", "6900000000041", "6900000000034",
                                  "6900000000034", "6900000000034", "6900000000034",
                                  "6900000000034", "6900000000034", "6900000000034"}
        << QStringList{"2.000", "6.000"} << 1;
    // Two bottles and two cases take 2 + 24 = 26 of the 30. The four bottles left are fewer than
    // the 12 of a third case, so that scan is refused although the case line itself holds just 24
    // bottles.
    QTest::newRow("a case beyond the bottles left")
        << "1"
        << "EEEEE"
        << QStringList{"6900000000034", "6900000000034", "6900000000041", "6900000000041",
                       "6900000000041"}
        << QStringList{"2.000", "2.000"} << 1;
    // 0.8 in stock: a label of 0.5 fits, a second one does not.
    QTest::newRow("weighed goods count their weight")
        << "0"
        << "EEEEE" << QStringList{"2010010005000", "2010010005000"} << QStringList{"0.500"} << 1;
}

// Scans the codes, checks the lines that are left and the one banner per refused scan, and
// compares the table cell by cell with its state before the refusals. The comparison covers
// columns the other checks do not look at, such as the remark or the activity.
void TestScanRoad::stockRefusals()
{
    QFETCH(QString, edition);
    QFETCH(QString, rule);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, counts);
    QFETCH(int, refused);
    open(edition, rule);

    QList<QStringList> before;
    for (int i = 0; i < codes.size(); ++i) {
        // Taken just before the first refused scan: with two codes and one refusal that is at i =
        // 1. Where the sole scan is the refused one, i = 0 and the snapshot holds the empty grid,
        // so the refusal must leave its rows blank too.
        if (i == codes.size() - refused) {
            for (int row = 0; row < SaleProbe::tableModel(sale)->rowCount(); ++row) {
                QStringList cells;
                for (int c = 0; c < Col::ColumnCount; ++c)
                    cells << cell(row, c);
                before << cells;
            }
        }
        scan(codes.at(i));
    }
    // The number of lines is checked before their counts: when no line is expected, the loop below
    // has nothing to run over and would pass by itself.
    QCOMPARE(sale->saleController().order().bill().rows(), counts.size());
    for (int row = 0; row < counts.size(); ++row)
        QCOMPARE(cell(row, Col::Quantity), counts.at(row));
    QStringList expected;
    for (int i = 0; i < refused; ++i)
        expected << QStringLiteral("库存不足，您可至后台开启负库存销售");
    // The whole list is compared, so an accepted scan that raised a stock warning would fail here
    // as well.
    QCOMPARE(banners(), expected);
    // The refused scans left the table as it was.
    for (int row = 0; row < before.size(); ++row) {
        for (int c = 0; c < Col::ColumnCount; ++c)
            QCOMPARE(cell(row, c), before.at(row).at(c));
    }
    // The refused code must leave the field, otherwise the next scan would be appended to it.
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->text().isEmpty());
}

// ---- promotions

void TestScanRoad::promotions_data()
{
    // Each row is one piece of a product scanned by a guest or a member. Folding decides whether
    // the member's rate is multiplied with a timed discount or gives way to it. favType is the
    // promotion kind kept on the line, which can be set even when the price did not change.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("memberRate"); // 0: a guest
    QTest::addColumn<int>("fold");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<int>("favType");

    const QString special = QStringLiteral("6901939621271");     // 3.00, special price 2.50
    const QString limited = QStringLiteral("6970902010336");     // 7.50 at 80 %
    const QString gift = QStringLiteral("6923452000098");        // 4.50, buy 2 get 1
    const QString offer = QStringLiteral("6901273020013");       // 12.80, 30 off 5
    const QString memberPrice = QStringLiteral("6902888005006"); // 39.90, member 35.00
    const QString memberRate = QStringLiteral("6902018070409");  // 5.50, member 90 %
    const QString noEffect = QStringLiteral("6923020233019");    // 6.00, type 2
    const QString unknown = QStringLiteral("6920000000128");     // 4.00, type 9
    const QString noDiscount = QStringLiteral("6920273129014");  // 45.00, may not be discounted

    QTest::newRow("none") << "0"
                          << "6901939621288" << 0.0 << 0 << "100.00"
                          << "3.00"
                          << "" << 0;
    // The rate is worked back from the prices: 2.50 / 3.00 = 83.33 %.
    QTest::newRow("special price") << "0" << special << 0.0 << 0 << "83.33"
                                   << "2.50"
                                   << "【特价】" << 1;
    // A special price is final: the member's 90 % is not taken off it, folding or not, so 2.50
    // stays and does not become 2.25.
    QTest::newRow("special price, member, folding") << "0" << special << 90.0 << 1 << "83.33"
                                                    << "2.50"
                                                    << "【特价】" << 1;
    QTest::newRow("no effect") << "0" << noEffect << 0.0 << 0 << "100.00"
                               << "6.00"
                               << "" << 2;
    QTest::newRow("limited time") << "0" << limited << 0.0 << 0 << "80.00"
                                  << "6.00"
                                  << "【限时折扣】" << 3;
    // Both rates apply, one on the other: 80 % x 90 % = 72 %, and 7.50 x 0.72 = 5.40. The remark
    // then names both discounts with their rates.
    QTest::newRow("limited time, member 90, folding")
        << "0" << limited << 90.0 << 1 << "72.00"
        << "5.40"
        << "【会员折扣90.00%】【限时折扣80.00%】" << 3;
    // Without folding the timed discount stands alone: 7.50 x 0.80 = 6.00, and the remark carries
    // no rate.
    QTest::newRow("limited time, member 90, no folding") << "0" << limited << 90.0 << 0 << "80.00"
                                                         << "6.00"
                                                         << "【限时折扣】" << 3;
    // A member at 100 % adds nothing to fold in, so the line must look the same as a guest's,
    // without a member remark.
    QTest::newRow("limited time, member 100, folding") << "0" << limited << 100.0 << 1 << "80.00"
                                                       << "6.00"
                                                       << "【限时折扣】" << 3;
    QTest::newRow("limited time, chain") << "1" << limited << 0.0 << 0 << "80.00"
                                         << "6.00"
                                         << "【限时折扣】" << 3;
    // One piece does not reach the two that earn a gift, so the price is untouched, yet kind 4 is
    // kept on the line. gridRowsAsTheCashierRings goes past the threshold.
    QTest::newRow("gift activity") << "0" << gift << 0.0 << 0 << "100.00"
                                   << "4.50"
                                   << "" << 4;
    QTest::newRow("gift activity, member 90, folding") << "0" << gift << 90.0 << 1 << "90.00"
                                                       << "4.05"
                                                       << "【会员折扣】" << 4;
    QTest::newRow("full reduction") << "0" << offer << 0.0 << 0 << "100.00"
                                    << "12.80"
                                    << "" << 5;
    // Short of its threshold, the offer leaves the line to the member's discount.
    QTest::newRow("full reduction, member 90, folding") << "0" << offer << 90.0 << 1 << "90.00"
                                                        << "11.52"
                                                        << "【会员折扣】" << 5;
    QTest::newRow("full reduction, member 90, no folding") << "0" << offer << 90.0 << 0 << "90.00"
                                                           << "11.52"
                                                           << "【会员折扣】" << 5;
    QTest::newRow("member price, guest") << "0" << memberPrice << 0.0 << 0 << "100.00"
                                         << "39.90"
                                         << "" << 6;
    // The member price is a fixed amount and wins over the member's own rate: 35.00, not 39.90 x
    // 0.90 = 35.91. The rate shown is again worked back, 35.00 / 39.90 = 87.72 %.
    QTest::newRow("member price, member") << "0" << memberPrice << 90.0 << 0 << "87.72"
                                          << "35.00"
                                          << "【会员价】" << 6;
    QTest::newRow("member discount") << "0" << memberRate << 100.0 << 0 << "90.00"
                                     << "4.95"
                                     << "【会员折扣】" << 7;
    // For a guest this promotion leaves kind 0 on the line, unlike the member price above, which
    // keeps its kind 6 even though a guest does not get it.
    QTest::newRow("member discount, guest") << "0" << memberRate << 0.0 << 0 << "100.00"
                                            << "5.50"
                                            << "" << 0;
    // The product's own member rate replaces the personal one: 5.50 x 0.90 = 4.95. The member's 80
    // % would give 4.40, and both together 3.96.
    QTest::newRow("member discount, member 80") << "0" << memberRate << 80.0 << 1 << "90.00"
                                                << "4.95"
                                                << "【会员折扣】" << 7;
    QTest::newRow("unknown kind") << "0" << unknown << 0.0 << 0 << "100.00"
                                  << "4.00"
                                  << "" << 0;
    // Goods closed to discounts stay at their list price even with a member and folding on.
    QTest::newRow("no discount allowed, member, folding")
        << "0" << noDiscount << 90.0 << 1 << "100.00"
        << "45.00"
        << "" << 0;
}

// Sets up the member and the folding on the order, scans one piece and reads the priced line. With
// a count of 1 the amount and the bill's total must both equal the price after discount, which
// ties the three figures together.
void TestScanRoad::promotions()
{
    QFETCH(QString, edition);
    QFETCH(QString, code);
    QFETCH(double, memberRate);
    QFETCH(int, fold);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, remark);
    QFETCH(int, favType);
    open(edition);
    // A rate of 0 stands for a guest, so no member id is set. A member without a discount is given
    // as 100 instead, which passes this test and binds the id.
    if (memberRate > 0) {
        // Binding a member is another road; its state is what the pricing reads.
        ControllerProbe::order(sale->saleController()).clientId = QStringLiteral("M-TEST");
        ControllerProbe::order(sale->saleController()).clientDiscountRate =
            Rate::fromPercent(memberRate);
    }
    // Written to the order after open(), over the value the shop settings brought, and before the
    // scan, because the line is priced when it is rung.
    ControllerProbe::order(sale->saleController()).isAllowMemberFold = fold;

    scan(code);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    const Line l = line(0);
    QCOMPARE(l.rate, rate);
    QCOMPARE(l.after, after);
    QCOMPARE(l.remark, remark);
    QCOMPARE(cell(0, Col::FavType), QString::number(favType));
    QCOMPARE(l.amount, after);
    QCOMPARE(text("totalAmt"), after);
    // The chain edition also marks the promotion on the line as in effect; that column is not
    // checked for the single store.
    if (edition == QLatin1String("1"))
        QCOMPARE(cell(0, Col::ActivityIsEffect), QStringLiteral("1"));
}

// ---- scale labels

void TestScanRoad::scaleLabels_data()
{
    // Each row gives the label rule, the scanned code and the product code the second query must
    // ask for. chooserRows is 0 where the hit is unambiguous; choice is then -1 and goes unused.
    // The last column tells whether the promotion has to be fetched separately.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("secondQuery"); // the code the second query asks for
    QTest::addColumn<int>("chooserRows");     // 0: no chooser
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("barCode");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("promotionFetched");

    // 2010003012805 is the barcode of a boxed product and a label of 12.80 of pork at 28.
    QTest::newRow("label and product: the weighed one chosen") << "EEEEE"
                                                               << "2010003012805"
                                                               << "10003" << 2 << 1 << "10003"
                                                               << "0.457"
                                                               << "28.00"
                                                               << "100.00"
                                                               << "12.80" << true;
    // Row 0 of the chooser is the product whose own barcode was scanned. It rings as one piece at
    // its own price of 12.80 under the full barcode, and no separate promotion query is made.
    QTest::newRow("label and product: the boxed one chosen") << "EEEEE"
                                                             << "2010003012805"
                                                             << "10003" << 2 << 0 << "2010003012805"
                                                             << "1.000"
                                                             << "12.80"
                                                             << "100.00"
                                                             << "12.80" << false;
    // Under a weight rule the parts are 20, 10002, 01250 and a last digit, read as 1.250. The
    // amount is 1.250 x 6.98 = 8.725, rounded up to 8.73.
    QTest::newRow("weight label") << "NNNNN"
                                  << "2010002012505"
                                  << "10002" << 0 << -1 << "10002"
                                  << "1.250"
                                  << "6.98"
                                  << "100.00"
                                  << "8.73" << true;
    // The label's 00560 is an amount of 5.60, and the goods carry a discount of 85 %. The line is
    // one piece at 5.60, and the discount comes off the label's amount: 5.60 x 0.85 = 4.76.
    QTest::newRow("amount label of goods at 85 %") << "EEEEE"
                                                   << "2010004005606"
                                                   << "10004" << 0 << -1 << "10004"
                                                   << "1.000"
                                                   << "5.60"
                                                   << "85.00"
                                                   << "4.76" << true;
    // 01234 reads as 12.34. Without a price to divide by, the amount itself becomes the price of a
    // single piece.
    QTest::newRow("amount label, goods without a price") << "EEEEE"
                                                         << "2010011012343"
                                                         << "10011" << 0 << -1 << "10011"
                                                         << "1.000"
                                                         << "12.34"
                                                         << "100.00"
                                                         << "12.34" << true;
    // This rule carries both values in a 16-digit code: 20, 10002, then 0698 for 6.98, 1000 for
    // 1.000, and a last digit. The weight is taken from the label and not worked out from the
    // amount.
    QTest::newRow("amount and weight") << "EEEENNNN"
                                       << "2010002069810005"
                                       << "10002" << 0 << -1 << "10002"
                                       << "1.000"
                                       << "6.98"
                                       << "100.00"
                                       << "6.98" << true;
    QTest::newRow("a label-shaped barcode of a plain product")
        << "EEEEE"
        << "2099999000017"
        << "99999" << 0 << -1 << "2099999000017"
        << "1.000"
        << "6.50"
        << "100.00"
        << "6.50" << false;
    // Where the code is not read as a label, the second query repeats the whole code, and the
    // product must still appear once, with no chooser for its two identical lookups.
    QTest::newRow("no label under this rule") << "EEEE"
                                              << "6901939621288"
                                              << "6901939621288" << 0 << -1 << "6901939621288"
                                              << "1.000"
                                              << "3.00"
                                              << "100.00"
                                              << "3.00" << false;
}

// Follows one code through the scale road: two lookups, a points question for the hits, the
// chooser if both a plain and a weighed product fit, then the promotion query for weighed goods,
// and at last the line.
void TestScanRoad::scaleLabels()
{
    QFETCH(QString, rule);
    QFETCH(QString, code);
    QFETCH(QString, secondQuery);
    QFETCH(int, chooserRows);
    QFETCH(int, choice);
    QFETCH(QString, barCode);
    QFETCH(QString, count);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    QFETCH(bool, promotionFetched);
    open(QStringLiteral("0"), rule);

    scan(code);
    auto &office = fx->office();
    const auto queries = office.requests(QStringLiteral("Product/QueryProductByBarCode"));
    // Two lookups in a fixed order: first the scanned code as it is, then the product code cut out
    // of the label.
    QCOMPARE(queries.size(), 2);
    QCOMPARE(queries.at(0).json.value(QStringLiteral("BarCode")).toString(), code);
    QCOMPARE(queries.at(1).json.value(QStringLiteral("BarCode")).toString(), secondQuery);
    QCOMPARE(queries.at(1).json.value(QStringLiteral("SearchKey")).toString(), secondQuery);
    // The points question is put once per candidate, so two products in the chooser cost two
    // questions, and a single hit costs one.
    QCOMPARE(office.requests(QStringLiteral("Product/QueryProductCanPointMain")).size(),
             qMax(chooserRows, 1));

    auto *chooser = sale->findChild<EleScale *>();
    // Checks both directions: a chooser that is missing where two products fit, and one that opens
    // although the choice is clear.
    QCOMPARE(chooser != nullptr, chooserRows > 0);
    if (chooser) {
        QVERIFY(chooser->isVisible());
        auto *table = child<QTableWidget>(chooser, "tableWidget");
        QCOMPARE(table->rowCount(), chooserRows);
        // the plain hits first, the weighed product last
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("计数"));
        QCOMPARE(table->item(chooserRows - 1, 4)->text(), QStringLiteral("计重"));
        // Nothing may be rung while the choice is open, otherwise closing the chooser would leave
        // a line behind.
        QCOMPARE(sale->saleController().order().bill().rows(), 0);
        // The row is picked and confirmed through the chooser's slots. The row number is what
        // decides between the boxed and the weighed product, so the order checked above matters
        // here.
        chooser->slot_rowClick(choice, 0);
        // The guard is set up before confirming because the chooser goes away through that call,
        // and the plain pointer must not be used afterwards.
        QPointer<EleScale> alive(chooser);
        chooser->slot_confirm();
        // Objects released with deleteLater() are destroyed from the event loop, which does not
        // run here by itself. The pending deletions are sent by hand, so the guard can show that
        // the chooser is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    const Line l = line(0);
    QCOMPARE(l.barCode, barCode);
    QCOMPARE(l.count, count);
    QCOMPARE(l.price, price);
    QCOMPARE(l.rate, rate);
    QCOMPARE(l.amount, amount);
    QCOMPARE(text("totalAmt"), amount);
    // Goods reached through a label need this query once; goods found by their own barcode must
    // not cost it.
    QCOMPARE(office.requests(QStringLiteral("Product/QueryProductListDiscount")).size(),
             promotionFetched ? 1 : 0);
    if (promotionFetched) {
        const QJsonObject ask =
            office.lastRequest(QStringLiteral("Product/QueryProductListDiscount")).json;
        QCOMPARE(ask.value(QStringLiteral("BarCode")).toString(), barCode);
        QCOMPARE(ask.value(QStringLiteral("Type")).toString(), QStringLiteral("1"));
        // This query carries no account id in its body, unlike the barcode lookup, and names
        // exactly the one product that was chosen.
        QVERIFY(!ask.contains(QStringLiteral("SOBId")));
        QCOMPARE(ask.value(QStringLiteral("ProductList")).toArray().size(), 1);
    }
    QVERIFY(banners().isEmpty());
}

// Leaving the chooser with Esc has to drop the scan altogether: no line, an empty field, and the
// focus back in it, so the next code can be scanned without touching the screen.
void TestScanRoad::chooserClosedWithoutChoice()
{
    open();
    scan(QStringLiteral("2010003012805"));
    auto *chooser = sale->findChild<EleScale *>();
    QVERIFY(chooser);
    QTest::keyClick(chooser, Qt::Key_Escape);
    // As in scaleLabels, the deferred deletion is carried out here; before it, findChild could
    // still return the closed chooser.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sale->findChild<EleScale *>());
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->text().isEmpty());
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());
}

void TestScanRoad::promotionFetchFails_data()
{
    // Two ways for the promotion query to go wrong: the office answers with a failure and a
    // message of its own, or the request ends in an HTTP 500 without a usable answer.
    QTest::addColumn<bool>("refused"); // false: no answer at all
    QTest::newRow("refused") << true;
    QTest::newRow("no answer") << false;
}

// If the promotion cannot be fetched, the goods are not sold at the undiscounted price. No line
// appears, and the cashier gets a single message of severity 3.
void TestScanRoad::promotionFetchFails()
{
    QFETCH(bool, refused);
    open();
    if (refused)
        fx->office().setReply(QStringLiteral("Product/QueryProductListDiscount"),
                              backoffice::fail(QStringLiteral("折扣服务暂停")));
    else
        fx->office().setRefusal(QStringLiteral("Product/QueryProductListDiscount"), 500);
    // A label for product 10002 is used because weighed goods need the separate promotion query; a
    // plain barcode would bring its promotion along and not reach the failure.
    scan(QStringLiteral("2010002006985"));

    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    // The total is still the empty text of a fresh window and not 0.00: the failed scan did not
    // even lead to a recalculation.
    QCOMPARE(text("totalAmt"), QString());
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().severity, 3);
    // The office's own words are passed on when it gave some. For the bare HTTP failure the test
    // asks for some text, without fixing which.
    if (refused)
        QCOMPARE(prompter->last().text, QStringLiteral("折扣服务暂停"));
    else
        QVERIFY(!prompter->last().text.isEmpty());
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());
}

// ---- several hits, none, failures

void TestScanRoad::severalHitsOpenThePicker_data()
{
    // A search by name and one by the beginning of a barcode, each matching several seeded
    // products, one per edition.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("hits");
    QTest::newRow("a name, single store") << "0"
                                          << "可乐" << 2;
    QTest::newRow("a barcode prefix, chain") << "1"
                                             << "6902538" << 3;
}

// Several hits must open the list with the keys already in it, so the cashier can choose without
// the mouse, and nothing is rung before the choice.
void TestScanRoad::severalHitsOpenThePicker()
{
    QFETCH(QString, edition);
    QFETCH(QString, search);
    QFETCH(int, hits);
    open(edition);
    scan(search);
    auto *picker = sale->findChild<SelectProduct *>();
    QVERIFY(picker);
    auto *table = child<QTableView>(picker, "productTableView");
    QCOMPARE(table->model()->rowCount(), hits);
    QVERIFY(table->hasFocus());
    QCOMPARE(sale->saleController().order().bill().rows(), 0);

    // The last row is chosen and not the first, which the list could take by default without
    // regard to the selection.
    table->setCurrentIndex(table->model()->index(hits - 1, 0));
    // Read while the list is still open. The list's ProductCode column holds the text that the
    // sale line shows as its barcode.
    const QString chosen = table->model()
                               ->index(hits - 1, TableModelFactory::ProductCol::ProductCode)
                               .data()
                               .toString();
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::BarCode), chosen);
    // A product from a list has its promotion looked up.
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductListDiscount")).size(), 1);
}

// An empty result and a failed request are told apart: the first is an alert and empties the field
// at once, the second is an error that leaves the code standing for a moment. The chain edition is
// used, where a scan makes a single lookup.
void TestScanRoad::noHitAndFailedQuery()
{
    open(QStringLiteral("1"));
    scan(QStringLiteral("不存在的商品"));
    QCOMPARE(prompter->texts(Prompter::Alert), QStringList{QStringLiteral("未找到匹配商品")});
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->text().isEmpty());

    prompter->clear();
    fx->office().setRefusal(QStringLiteral("Product/QueryProductByBarCode"), 500);
    // Replaces waiting in real time. It is created before the scan so that the delay the scan
    // starts is under the test's control.
    Clock::Timers timers;
    scan(QStringLiteral("6901939621288"));
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("获取商品信息失败"));
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    // The code stays a moment for the cashier to see, then goes.
    QCOMPARE(child<QLineEdit>(sale.get(), "scanBarcode")->text(), QStringLiteral("6901939621288"));
    // 500 ms is the time the failed code stays visible; the check before this line shows it was
    // still there.
    timers.advance(500);
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->text().isEmpty());
}

void TestScanRoad::priceThatIsNoNumberRefused_data()
{
    // The price column takes JSON values because the type is the point: text, empty text and a
    // missing key must be told apart. A price sent as the text 5.5 is a valid number and sells at
    // 5.50, so not every text is refused.
    QTest::addColumn<QJsonValue>("price");
    QTest::addColumn<bool>("picker");   // chosen from a list rather than a single hit
    QTest::addColumn<QString>("shown"); // the line's price; empty: refused
    QTest::newRow("text that is no number") << QJsonValue(QStringLiteral("abc")) << false << "";
    QTest::newRow("empty text") << QJsonValue(QString()) << false << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << "";
    QTest::newRow("no number, from the picker") << QJsonValue(QStringLiteral("abc")) << true << "";
    QTest::newRow("a number as text") << QJsonValue(QStringLiteral("5.5")) << false << "5.50";
}

// Feeds the screen a prepared answer, so the price reaches it exactly as given and not as the
// office would send it. Goods without a readable price must be named in the banner and left off
// the bill, whether they were the sole hit or picked from a list.
void TestScanRoad::priceThatIsNoNumberRefused()
{
    QFETCH(QJsonValue, price);
    QFETCH(bool, picker);
    QFETCH(QString, shown);
    open(QStringLiteral("1"));
    QJsonObject bad = product(QStringLiteral("T0009"), QStringLiteral("6900000000096"),
                              QStringLiteral("价格错误商品"), 0, 50);
    // The helper takes a number, so its price is removed and put back as the wanted JSON value. An
    // undefined value means that the key stays out.
    bad.remove(QStringLiteral("ProductSalePrice"));
    if (!price.isUndefined())
        bad.insert(QStringLiteral("ProductSalePrice"), price);
    QJsonArray list{bad};
    // A second, sound product in front makes two hits, which opens the list. The faulty product is
    // then in row 1, the row chosen below.
    if (picker)
        list.prepend(product(QStringLiteral("T0008"), QStringLiteral("6900000000089"),
                             QStringLiteral("正常商品"), 2, 50));
    fx->office().setReply(QStringLiteral("Product/QueryProductByBarCode"),
                          backoffice::ok(QJsonObject{{QStringLiteral("ProductList"), list}}));
    // The code itself does not matter, since the prepared answer is returned for the lookup.
    scan(QStringLiteral("69000000000"));
    if (picker) {
        auto *table = child<QTableView>(sale->findChild<SelectProduct *>(), "productTableView");
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Return);
    }
    if (shown.isEmpty()) {
        QCOMPARE(sale->saleController().order().bill().rows(), 0);
        QCOMPARE(banners(),
                 QStringList{QStringLiteral(
                     "商品“价格错误商品”的售价有误，无法销售，请在后台检查该商品的售价")});
        QCOMPARE(prompter->last().severity, 3);
        // The amount due is 0.00 because the bill is empty, not because the goods were rung at
        // that price; the row count above shows it.
        QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
    } else {
        QCOMPARE(sale->saleController().order().bill().rows(), 1);
        QCOMPARE(cell(0, Col::Price), shown);
        QVERIFY(banners().isEmpty());
    }
}

// The back office answers a price it cannot read as it is stored: the screen refuses the
// goods rather than sell them at 0.00.
void TestScanRoad::storedPriceThatIsNoNumberRefused_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("NaN") << "NaN";
    QTest::newRow("abc") << "abc";
}

// Here the bad text is written into the office's store, so its way through the office's own answer
// is covered too, which the prepared answers of the test before skip. The price is changed after
// the window opened, and the scan must still see it.
void TestScanRoad::storedPriceThatIsNoNumberRefused()
{
    QFETCH(QString, stored);
    open();
    fx->office().withStore([&](backoffice::Store &s) {
        s.setField(QStringLiteral("products"), QStringLiteral("ProductId"), QStringLiteral("P0003"),
                   QStringLiteral("ProductSalePrice"), stored);
    });
    scan(QStringLiteral("6901939621288"));
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    QCOMPARE(banners(), QStringList{QStringLiteral(
                            "商品“百事可乐330ml”的售价有误，无法销售，请在后台检查该商品的售价")});
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
}

// Member 8005 takes 95 %: 脉动 (5.00) scanned before the member is bound and 百事可乐 (3.00)
// scanned after both get the member's rate, 4.75 and 2.85.
void TestScanRoad::memberPaysOnePriceWhateverTheOrder()
{
    // The first product is rung as a guest at its full 5.00, which is the starting point for the
    // repricing further down.
    open();
    scan(QStringLiteral("6902538004045"));
    QCOMPARE(line(0).amount, QStringLiteral("5.00"));
    child<QLineEdit>(sale.get(), "scanClient")->setText(QStringLiteral("8005"));
    SaleProbe::on_scanClient_returnPressed(sale);
    // The member is looked up in the office, so the test waits for the id to arrive on the order
    // before it reads the lines.
    QTRY_COMPARE(sale->saleController().order().clientId, QStringLiteral("C0005"));
    // Binding the member prices the line already on the bill again: 5.00 x 0.95 = 4.75. The
    // product scanned afterwards gets 3.00 x 0.95 = 2.85, and together they make 7.60.
    QCOMPARE(line(0).rate, QStringLiteral("95.00"));
    QCOMPARE(line(0).amount, QStringLiteral("4.75"));
    scan(QStringLiteral("6901939621288"));
    QCOMPARE(sale->saleController().order().bill().rows(), 2);
    QCOMPARE(line(1).rate, QStringLiteral("95.00"));
    QCOMPARE(line(1).after, QStringLiteral("2.85"));
    QCOMPARE(line(1).amount, QStringLiteral("2.85"));
    QCOMPARE(line(1).remark, QStringLiteral("【会员折扣】"));
    QCOMPARE(text("totalAmt"), QStringLiteral("7.60"));
}

// Offline, the code is dropped at once with a message, unlike a failed request, which leaves it
// for half a second. If it stayed, the repeated scan would be appended to it and ask for a code
// twice as long.
void TestScanRoad::offlineScanEmptiesTheField()
{
    open();
    HttpClient::setForcedConnection(0);
    auto *field = child<QLineEdit>(sale.get(), "scanBarcode");
    scan(QStringLiteral("6901939621288"));
    QCOMPARE(field->text(), QString());
    QCOMPARE(banners(), QStringList{QStringLiteral("网络异常，无法查询商品，请联网后重新扫描")});
    QCOMPARE(prompter->last().severity, 3);
    // The next code starts in an empty field and goes through as it is.
    HttpClient::setForcedConnection(1);
    scan(QStringLiteral("6901939621288"));
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(cell(0, Col::BarCode), QStringLiteral("6901939621288"));
    // Only the online scan asked (the scale road asks twice for one code), each time for
    // the code alone.
    const auto asked = fx->office().requests(QStringLiteral("Product/QueryProductByBarCode"));
    // Two requests are those of the one online scan in the scale edition; an offline attempt that
    // was sent or kept for later would raise the number.
    QCOMPARE(asked.size(), 2);
    for (const auto &r : asked)
        QCOMPARE(r.json.value(QStringLiteral("BarCode")).toString(),
                 QStringLiteral("6901939621288"));
}

void TestScanRoad::stalledServerOneRequestOneMessage_data()
{
    // Each row names the request that hangs. In the scale edition this is tried at the lookup and
    // at the points question, as a failure at either must end the scan.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("action"); // the request that stalls
    QTest::addColumn<QString>("code");
    // The single-store edition with scale labels asks twice for every code, then once
    // per product whether it earns points.
    QTest::newRow("scale road, the lookup") << "0"
                                            << "Product/QueryProductByBarCode"
                                            << "6901939621288";
    QTest::newRow("scale road, the points question") << "0"
                                                     << "Product/QueryProductCanPointMain"
                                                     << "6901939621288";
    QTest::newRow("chain edition") << "1"
                                   << "Product/QueryProductByBarCode"
                                   << "6901939621288";
}

// A scan that runs into a timeout must stop there. If the road went on to its next request, the
// cashier would sit through one timeout after another and see several messages for one code.
void TestScanRoad::stalledServerOneRequestOneMessage()
{
    QFETCH(QString, edition);
    QFETCH(QString, action);
    QFETCH(QString, code);
    open(edition);
    // The server takes each request in at once and answers long after the till gave up:
    // the requests are counted as they arrive.
    auto arrived = std::make_shared<std::atomic<int>>(0);
    // The counter is held by a shared pointer that the handler copies, so it lives as long as the
    // handler does, even past the end of this function. It is atomic so that counting in the
    // handler and reading in the test cannot clash.
    fx->office().setHandler(action, [arrived](backoffice::Context &) {
        ++*arrived;
        return backoffice::fail(QStringLiteral("太迟了"));
    });
    fx->office().setLateReply(action, 1500);
    // The till gives up after 400 ms while the answer needs 1500 ms, so the timeout is certain to
    // come first and the test still stays short.
    HttpClient::setTimeoutMs(400);
    scan(code);
    // One arrival shows that the second lookup, or a repeated question, was not sent after the
    // first one timed out.
    QCOMPARE(arrived->load(), 1);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(prompter->last().text, QStringLiteral("获取商品信息失败"));
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    QVERIFY(fx->office().requests(QStringLiteral("Product/QueryProductListDiscount")).isEmpty());
}

// Tests the lookup below the screen. A single hit has its promotion turned from text into typed
// values, ready for pricing; several hits are passed on untouched; a failure gives a message and
// no products.
void TestScanRoad::singleHitCarriesTypedPromotion()
{
    open();
    const QString action = QStringLiteral("Product/QueryProductByBarCode");
    // Prepares the office's answer and runs the lookup at once. The code x and the member id are
    // what the request is checked for further down.
    const auto answer = [&](const QJsonArray &list) {
        fx->office().setReply(action,
                              backoffice::ok(QJsonObject{{QStringLiteral("ProductList"), list}},
                                             QStringLiteral("查询成功")));
        return ProductApi::lookup(QStringLiteral("x"), QStringLiteral("C0001"));
    };
    // Numbers sent as text, one that is no number and one unknown field, to show what the
    // conversion does with each kind.
    const QJsonObject texts{{QStringLiteral("Type"), QStringLiteral("3")},
                            {QStringLiteral("DiscountRate"), QStringLiteral("80")},
                            {QStringLiteral("IsAllowDiscount"), true},
                            {QStringLiteral("ActivityId"), QStringLiteral("HD0301")},
                            {QStringLiteral("IsDouble"), QStringLiteral("abc")},
                            {QStringLiteral("Surplus"), QStringLiteral("dropped")}};

    const ProductApi::Products one = answer({QJsonObject{
        {QStringLiteral("BarCode"), QStringLiteral("1")}, {QStringLiteral("DiscountObj"), texts}}});
    QVERIFY(one.ok);
    QCOMPARE(one.message, QStringLiteral("查询成功"));
    const QJsonObject typed =
        one.products.first().toObject().value(QStringLiteral("DiscountObj")).toObject();
    // QJsonValue compares the type as well as the value, so the text "3" would not equal the
    // number 3. Text that is no number becomes 0, as IsDouble shows.
    QCOMPARE(typed.value(QStringLiteral("Type")), QJsonValue(3));
    QCOMPARE(typed.value(QStringLiteral("DiscountRate")), QJsonValue(80));
    QCOMPARE(typed.value(QStringLiteral("IsDouble")), QJsonValue(0));
    QCOMPARE(typed.value(QStringLiteral("ActivityId")), QJsonValue(QStringLiteral("HD0301")));
    QVERIFY(!typed.contains(QStringLiteral("Surplus")));
    // Six fields went in and the unknown Surplus was dropped, which leaves five.
    QCOMPARE(typed.size(), 5);
    // Takes the converted record one step further, into the structure the pricing works with, so
    // the field names of both sides are checked against each other.
    const SalePricing::Promotion promotion =
        ProductRecords::found(one.products.first().toObject()).product.promotion;
    QCOMPARE(promotion.type, 3);
    QCOMPARE(promotion.discountRate.percent(), 80.0);
    QCOMPARE(promotion.activityId, QStringLiteral("HD0301"));
    // The scan's question, under the session, whoever asks.
    const QJsonObject asked = fx->office().lastRequest(action).json;
    QCOMPARE(asked.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(asked.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);
    QCOMPARE(asked.value(QStringLiteral("BarCode")).toString(), QStringLiteral("x"));
    QCOMPARE(asked.value(QStringLiteral("SearchKey")).toString(), QStringLiteral("x"));
    QCOMPARE(asked.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(asked.value(QStringLiteral("Type")).toString(), QStringLiteral("1"));
    QCOMPARE(asked.value(QStringLiteral("PageSize")).toInt(), 30);
    QCOMPARE(asked.value(QStringLiteral("NowPage")).toInt(), 1);

    // A hit without a promotion still gets an empty object under that key, so later code finds an
    // object in either case.
    const ProductApi::Products bare =
        answer({QJsonObject{{QStringLiteral("BarCode"), QStringLiteral("1")}}});
    QCOMPARE(bare.products.first().toObject().value(QStringLiteral("DiscountObj")),
             QJsonValue(QJsonObject()));

    // With two hits the texts must come back exactly as they were sent: the conversion belongs to
    // the single hit, and a product picked from a list has its promotion fetched anew.
    const ProductApi::Products two = answer({QJsonObject{{QStringLiteral("DiscountObj"), texts}},
                                             QJsonObject{{QStringLiteral("DiscountObj"), texts}}});
    QCOMPARE(two.products.size(), 2);
    for (const QJsonValue &hit : two.products)
        QCOMPARE(hit.toObject().value(QStringLiteral("DiscountObj")).toObject(), texts);

    // On failure the office's message is handed back and the product list is empty. Showing the
    // message is left to the caller, which is why the prompter has nothing on record.
    fx->office().setReply(action, backoffice::fail(QStringLiteral("商品服务维护中")));
    const ProductApi::Products failed = ProductApi::lookup(QString(), QString());
    QVERIFY(!failed.ok);
    QCOMPARE(failed.message, QStringLiteral("商品服务维护中"));
    QVERIFY(failed.products.isEmpty());
    QVERIFY(prompter->records().isEmpty()); // the query itself shows nothing
}

// Works on a prepared answer without a request. From the products found, it keeps the one whose
// barcode equals the label's product code, and marks it as weighed with the label's weight.
void TestScanRoad::preciseSearchKeepsTheFirstMatch()
{
    open();
    ProductApi::Products answer;
    answer.ok = true;
    answer.message = QStringLiteral("ok");
    answer.products =
        QJsonArray{QJsonObject{{QStringLiteral("BarCode"), QStringLiteral("99999")}},
                   QJsonObject{{QStringLiteral("BarCode"), QStringLiteral("10002")},
                               {QStringLiteral("ProductName"), QStringLiteral("first")},
                               {QStringLiteral("ProductSalePrice"), 6.98}},
                   QJsonObject{{QStringLiteral("BarCode"), QStringLiteral("10002")},
                               {QStringLiteral("ProductName"), QStringLiteral("second")}}};
    // Five weight digits, so 2010002012505 names product 10002 and reads 01250 as 1.250. The rule
    // has to be set before the label is parsed in the next line.
    ShopSettings::current().setScaleRule(QStringLiteral("NNNNN"));
    const ScaleLabel label = EleScale::getWEN(QStringLiteral("2010002012505"));

    // Two records carry the barcode 10002 and one does not. One record is left, the earlier of the
    // two, so a label cannot turn into several lines.
    const QJsonArray data = ScaleLabels::narrowToLabel(answer.products, label);
    QCOMPARE(data.size(), 1);
    const QJsonObject p = data.first().toObject();
    QCOMPARE(p.value(QStringLiteral("ProductName")).toString(), QStringLiteral("first"));
    QCOMPARE(p.value(QStringLiteral("isScaleProduct")).toBool(), true);
    QCOMPARE(p.value(QStringLiteral("ProductWeight")).toDouble(), 1.25);

    // nothing matches: nothing is left
    const ScaleLabel other = EleScale::getWEN(QStringLiteral("2077777012505"));
    QCOMPARE(ScaleLabels::narrowToLabel(answer.products, other).size(), 0);
    // a code that is no label names nothing, not even a product without a barcode
    ProductApi::Products noCode;
    // The code 123 is too short to be a label and yields no product code. Compared without care,
    // that nothing would equal the missing barcode of this record and sell a wrong product.
    noCode.ok = true;
    noCode.products = QJsonArray{QJsonObject{{QStringLiteral("BarCode"), QString()}}};
    QCOMPARE(
        ScaleLabels::narrowToLabel(noCode.products, EleScale::getWEN(QStringLiteral("123"))).size(),
        0);
}

void TestScanRoad::totalsShownInTheirPlace_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

// The count and the total of the bill change at every scan: they are shown where they
// stood, and the bar beneath them is not laid out again for it (on a long bill that was a
// tenth of the scan).
void TestScanRoad::totalsShownInTheirPlace()
{
    // Both editions are run, since each can lay out its sale screen in its own way.
    QFETCH(QString, edition);
    open(edition);
    auto *bar = child<QWidget>(sale.get(), "totalBar");
    // The first line gives the delete button beside them its look of a bill with lines.
    scan(QStringLiteral("6900000000010"));
    // The layout work still pending from the first line is done before the counting starts, so it
    // is not charged to the scans below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // Counts the layout requests that reach the bar. It returns false, so the events go on to the
    // bar as usual and the window behaves as it would without the filter. Qt drops the filter by
    // itself when this object is destroyed at the end of the function.
    struct LayoutRequests : QObject
    {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } requests;
    bar->installEventFilter(&requests);
    // The first code raises an existing line to 2, the second adds a new line, so both ways a bill
    // can change are covered; the count then stands at 3.
    for (const QString &code : {QStringLiteral("6900000000010"), QStringLiteral("6900000000027")}) {
        scan(code);
        // Layout requests are posted and not sent at once. They are delivered here, or the count
        // below would be 0 for the wrong reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QCOMPARE(text("totalCount"), QStringLiteral("3.000"));
    QCOMPARE(requests.seen, 0);
    // The bar is 40 high with a margin of 6 above: each figure has the 34 beneath it, in
    // its 170 across.
    for (const char *name : {"totalCount", "totalAmt"}) {
        // Fixed geometry is what makes this possible: a longer number is drawn within the same 170
        // x 34 and does not ask its parent for more room.
        auto *figure = child<QLabel>(sale.get(), name);
        QCOMPARE(figure->parentWidget(), bar);
        QCOMPARE(figure->size(), QSize(170, 34));
        QCOMPARE(figure->y(), 6);
    }
}

// Checks the small habits of the scan field: how blanks are treated, what Return does on an empty
// field, and how the delayed emptying gets along with a code that follows quickly.
void TestScanRoad::barcodeField()
{
    open();
    auto *field = child<QLineEdit>(sale.get(), "scanBarcode");
    // a blank typed at the end goes, one in the middle stays
    QTest::keyClicks(field, QStringLiteral("69019 "));
    QCOMPARE(field->text(), QStringLiteral("69019"));
    field->setText(QStringLiteral("6901939 6"));
    QCOMPARE(field->text(), QStringLiteral("6901939 6"));
    field->clear();

    // Enter on an empty field keeps the keys there, without lines and with them: the next
    // code is for the bill.
    field->setFocus();
    // An empty Return must not start a query or move the focus to another field, since the
    // following scan would then land there. With a line on the bill the result is the same, and
    // the bill keeps its one row.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(field->hasFocus());
    scan(QStringLiteral("6901939621288"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(field->hasFocus());
    QCOMPARE(sale->saleController().order().bill().rows(), 1);

    // The field is emptied after a scan; the next code typed meanwhile is not cut when the
    // moment the scanned code stays is over.
    field->setFocus();
    // The test's own clock has to be in place before the scan that starts the delay.
    Clock::Timers timers;
    scan(QStringLiteral("6901939621288"));
    QTest::keyClicks(field, QStringLiteral("69019"));
    // Makes sure a delay is really pending; without it the next step would pass without testing
    // anything.
    QVERIFY(timers.waiting() > 0);
    // The delayed step must recognise that the field no longer holds the scanned code and leave
    // the newly typed digits alone.
    timers.advance(500);
    QCOMPARE(field->text(), QStringLiteral("69019"));
    QCOMPARE(cell(0, Col::Quantity), QStringLiteral("2.000"));
}

// ---- the cashier's edits

void TestScanRoad::cellEdits_data()
{
    // Edits to a line of one piece at 3.00. The values of a row are written one after the other to
    // the same cell, and the expected texts describe the line after the last one.
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("values"); // written one after the other
    QTest::addColumn<QString>("message");    // the banner shown, if any
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("remark");

    const int count = Col::Quantity;
    const QString refused = QStringLiteral("数量必须大于0小于10亿");
    QTest::newRow("count 3") << count << QStringList{"3"} << ""
                             << "100.00"
                             << "3.00"
                             << "9.00"
                             << "";
    // A refused count leaves the line as it was, at 1 x 3.00. The limits are open at both ends: 0
    // and 1000000000 are refused, 999999999 is accepted.
    QTest::newRow("count 0") << count << QStringList{"0"} << refused << "100.00"
                             << "3.00"
                             << "3.00"
                             << "";
    QTest::newRow("count 10亿") << count << QStringList{"1000000000"} << refused << "100.00"
                                << "3.00"
                                << "3.00"
                                << "";
    // accepted, with the warning that the stock of 80 is exceeded
    QTest::newRow("count below 10亿")
        << count << QStringList{"999999999"} << QStringLiteral("库存不足，您可至后台开启负库存销售")
        << "100.00"
        << "3.00"
        << "2999999997.00"
        << "";
    QTest::newRow("negative count") << count << QStringList{"-2"} << refused << "100.00"
                                    << "3.00"
                                    << "3.00"
                                    << "";
    // An empty entry has its own message, apart from the one for a number out of range.
    QTest::newRow("empty count") << count << QStringList{""} << QStringLiteral("数量不能为空")
                                 << "100.00"
                                 << "3.00"
                                 << "3.00"
                                 << "";
    // The edited cell shows the rate as typed, 50 and not 50.00, while the figures derived from it
    // are formatted: 3.00 x 0.50 = 1.50.
    QTest::newRow("rate 50") << int(Col::DiscountRate) << QStringList{"50"} << ""
                             << "50"
                             << "1.50"
                             << "1.50"
                             << "【有改动】";
    // Editing the price works the other way round: the rate follows from it, 2.70 / 3.00 = 90 %.
    QTest::newRow("after-discount price 2.70")
        << int(Col::AfterDiscountPrice) << QStringList{"2.70"} << ""
        << "90.00"
        << "2.70"
        << "2.70"
        << "【有改动】";
    // The remark marks a difference from the list price and not the act of editing, so it goes
    // away once the price is back at 3, which is again shown as typed.
    QTest::newRow("back to the list price")
        << int(Col::AfterDiscountPrice) << QStringList{"2.70", "3"} << ""
        << "100.00"
        << "3"
        << "3.00"
        << "";
}

// Writes through the controller's editCell, without opening an editor in the table. After the edit
// the line, the total and the amount due must agree, as no bill discount is set.
void TestScanRoad::cellEdits()
{
    QFETCH(int, column);
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(QString, remark);
    open();
    scan(QStringLiteral("6901939621288"));
    prompter->clear();

    for (const QString &value : values)
        sale->saleController().editCell(0, column, value);
    if (message.isEmpty())
        QVERIFY(banners().isEmpty());
    else
        QCOMPARE(banners(), QStringList{message});
    QCOMPARE(cell(0, Col::DiscountRate), rate);
    QCOMPARE(cell(0, Col::AfterDiscountPrice), after);
    QCOMPARE(cell(0, Col::Amount), amount);
    QCOMPARE(cell(0, Col::Remark), remark);
    QCOMPARE(text("totalAmt"), amount);
    QCOMPARE(text("fareceAmt"), amount);
}

void TestScanRoad::countEditCountsEveryLineOfTheProduct()
{
    // The chain edition is enough here, because the stock check is about units and not about
    // labels.
    open(QStringLiteral("1"));
    // two cases (24 bottles) and six bottles: all 30 bottles of the stock
    for (int i = 0; i < 2; ++i)
        scan(QStringLiteral("6900000000041"));
    for (int i = 0; i < 6; ++i)
        scan(QStringLiteral("6900000000034"));
    // Exactly 30 of 30 is still allowed; the limit is passed with the next bottle.
    QVERIFY(banners().isEmpty());
    QCOMPARE(cell(1, Col::BarCode), QStringLiteral("6900000000034"));

    // a seventh bottle is one more than there is, though the line alone holds only 7
    sale->saleController().editCell(1, Col::Quantity, QStringLiteral("7"));
    QCOMPARE(banners(), QStringList{QStringLiteral("库存不足，您可至后台开启负库存销售")});
    // An edit past the stock warns but is kept: 7 x 2.00 = 14.00. A scan past the stock is refused
    // instead, as stockRefusals shows.
    QCOMPARE(cell(1, Col::Amount), QStringLiteral("14.00")); // the count stays, as typed
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());

    // back within the stock: no warning
    prompter->clear();
    // With 24 bottles in the cases and 5 here the product stands at 29, so the same edit goes
    // through without a message.
    sale->saleController().editCell(1, Col::Quantity, QStringLiteral("5"));
    QVERIFY(banners().isEmpty());
}

void TestScanRoad::billDiscount_data()
{
    // The bill is 5 x 3.00 = 15.00. In amount mode the entry is subtracted, 15.00 - 3.50 = 11.50;
    // in rate mode it is the share still to pay, 15.00 x 0.80 = 12.00. A rate of 0 therefore makes
    // nothing due, while an empty field means no discount.
    QTest::addColumn<bool>("amountMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("warned");
    QTest::newRow("amount above the total") << true << "20"
                                            << "-5.00" << true;
    QTest::newRow("amount") << true << "3.5"
                            << "11.50" << false;
    QTest::newRow("rate") << false << "80"
                          << "12.00" << false;
    QTest::newRow("rate 0") << false << "0"
                            << "0.00" << false;
    QTest::newRow("nothing typed") << false << ""
                                   << "15.00" << false;
}

// Types a discount in one of the two modes and watches the amount due; the total above it must
// stay at 15.00 throughout. Pressing the mode button afterwards has to clear the entry, or 80 as a
// rate would turn into 80 as an amount.
void TestScanRoad::billDiscount()
{
    QFETCH(bool, amountMode);
    QFETCH(QString, typed);
    QFETCH(QString, due);
    QFETCH(bool, warned);
    open();
    for (int i = 0; i < 5; ++i)
        scan(QStringLiteral("6901939621288")); // 5 x 3.00
    auto *field = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    if (amountMode) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "billDiscount"), Qt::LeftButton);
        // Type 1 is the amount and 0 the rate. The unit sign, the hint in the field and the
        // button's picture have to change together with it, as they are what tells the cashier how
        // the number will be read.
        QCOMPARE(sale->saleController().order().billDiscountType, 1);
        QCOMPARE(text("discountChar"), QStringLiteral("元"));
        QCOMPARE(field->placeholderText(), QStringLiteral("输入整单优惠"));
        QVERIFY(child<QPushButton>(sale.get(), "billDiscount")
                    ->styleSheet()
                    .contains(QStringLiteral("billDiscountAmt.png")));
    }
    // Messages from ringing the five pieces and switching the mode are dropped, so the warning
    // checked below comes from the typing.
    prompter->clear();
    QTest::keyClicks(field, typed);
    QCOMPARE(text("fareceAmt"), due);
    QCOMPARE(text("totalAmt"), QStringLiteral("15.00"));
    QCOMPARE(banners().contains(QStringLiteral("优惠金额不能大于总计金额")), warned);
    if (warned)
        QVERIFY(field->hasFocus());

    // switching the mode empties the discount: the whole total is due again
    QTest::mouseClick(child<QPushButton>(sale.get(), "billDiscount"), Qt::LeftButton);
    QCOMPARE(sale->saleController().order().billDiscountType, amountMode ? 0 : 1);
    QVERIFY(field->text().isEmpty());
    QCOMPARE(text("fareceAmt"), QStringLiteral("15.00"));
}

void TestScanRoad::ratesAboveHundredRefused_data()
{
    // Four ways to enter a rate: the bill's field, the keypad, the rate of a line, and a line's
    // price, from which a rate follows. 100 is the highest rate accepted, so 101 is already
    // refused.
    QTest::addColumn<QString>("road"); // bill, keypad, rate cell, price cell
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("billField"); // the bill discount afterwards
    QTest::addColumn<QString>("due");
    // Five at 3.00: 15.00. A rate of 1000 would make 150.00 due.
    QTest::newRow("bill rate 1000") << "bill"
                                    << "1000" << true << ""
                                    << "15.00";
    QTest::newRow("bill rate 101") << "bill"
                                   << "101" << true << ""
                                   << "15.00";
    QTest::newRow("bill rate 100") << "bill"
                                   << "100" << false << "100"
                                   << "15.00";
    QTest::newRow("bill rate 1000 by the keypad") << "keypad"
                                                  << "1000" << true << ""
                                                  << "15.00";
    QTest::newRow("line rate 150") << "rate cell"
                                   << "150" << true << ""
                                   << "15.00";
    QTest::newRow("line rate 100") << "rate cell"
                                   << "100" << false << ""
                                   << "15.00";
    // 4.50 against the list price of 3.00 is a rate of 150.
    QTest::newRow("price above the list price") << "price cell"
                                                << "4.50" << true << ""
                                                << "15.00";
}

// Enters the value by the given road and expects the same outcome for each refusal: one banner, no
// bill discount, and the 15.00 unchanged on the screen and in the data to be saved.
void TestScanRoad::ratesAboveHundredRefused()
{
    QFETCH(QString, road);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    QFETCH(QString, billField);
    QFETCH(QString, due);
    open();
    for (int i = 0; i < 5; ++i)
        scan(QStringLiteral("6901939621288"));
    prompter->clear();
    auto *field = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    if (road == QLatin1String("bill")) {
        // Typed and confirmed: a refused rate gives way to the reduction the bill kept.
        field->setFocus();
        QTest::keyClicks(field, value);
        QTest::keyClick(field, Qt::Key_Return);
    } else if (road == QLatin1String("keypad")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "Discount_Key"), Qt::LeftButton);
        auto *keypad = sale->findChild<NumberKeyboard *>();
        // QLineEdit does not run its validator on setText(), so the value reaches the confirm
        // button whatever rule the keypad has set; the limit must be enforced behind it.
        child<QLineEdit>(keypad, "NumberLineEdit")->setText(value);
        QTest::mouseClick(child<QPushButton>(keypad, "Number_confirm"), Qt::LeftButton);
    } else {
        // The price cell is the indirect way: the refused figure is the rate worked out from the
        // price and not the number typed.
        const int column = road == QLatin1String("rate cell") ? int(Col::DiscountRate)
                                                              : int(Col::AfterDiscountPrice);
        sale->saleController().editCell(0, column, value);
    }
    QCOMPARE(banners(), refused ? QStringList{QStringLiteral("折扣格式不合法")} : QStringList());
    QCOMPARE(field->text(), billField);
    QCOMPARE(text("fareceAmt"), due);
    QCOMPARE(text("totalAmt"), QStringLiteral("15.00"));
    // The line keeps its price.
    QCOMPARE(cell(0, Col::AfterDiscountPrice), QStringLiteral("3.00"));
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("15.00"));
    // Only refused edits are compared with 100.00. An accepted 100 is left out because an edited
    // rate is shown as typed, as in cellEdits.
    if (road.endsWith(QLatin1String("cell")) && refused)
        QCOMPARE(cell(0, Col::DiscountRate), QStringLiteral("100.00"));
    // What would be saved is what is due.
    const QJsonObject bill = SaleProbe::getNeedSaveData(sale);
    // The amounts of the saved lines are added up separately, because a refused rate could be
    // right on the screen and still reach the record.
    double afterSum = 0;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray())
        afterSum += v.toObject().value(QStringLiteral("AfterAmt")).toDouble();
    QCOMPARE(afterSum, 15.0);
}

// Points are whole and rounded down: 39.90 / 10 gives 3. With the bill at 50 % the amount due is
// 19.95, which gives 1, so the points follow what is paid and not the total.
void TestScanRoad::pointsOfTheBill()
{
    open();
    scan(QStringLiteral("6902888005006")); // 39.90
    QCOMPARE(text("integral"), QString()); // a guest earns nothing

    ControllerProbe::order(sale->saleController()).clientId = QStringLiteral("M-TEST");
    // The member id was written to the order directly, which does not refresh the screen, so the
    // recalculation is called by hand. Typing the discount below starts it by itself.
    sale->calTotalAmt();
    QCOMPARE(text("integral"), QStringLiteral("3")); // 39.90 at one point per 10
    QTest::keyClicks(child<QLineEdit>(sale.get(), "discountRateOrAmt"), QStringLiteral("50"));
    QCOMPARE(text("integral"), QStringLiteral("1"));
}

void TestScanRoad::noCodeLines_data()
{
    // A no-code line is an amount without a product behind it. The member's rate applies to it,
    // 10.00 x 0.85 = 8.50, unless discounts on no-code goods are switched off.
    QTest::addColumn<double>("memberRate"); // 0: a guest
    QTest::addColumn<bool>("allowDiscount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("remark");
    QTest::newRow("guest") << 0.0 << true << "100.00"
                           << "10.00"
                           << "";
    QTest::newRow("member at 85") << 85.0 << true << "85.00"
                                  << "8.50"
                                  << "【会员折扣】";
    QTest::newRow("member, no discount on no-code goods") << 85.0 << false << "100.00"
                                                          << "10.00"
                                                          << "";
}

void TestScanRoad::noCodeLines()
{
    // Enters 10 twice in the no-code field. Equal amounts can stand for different goods, so each
    // becomes its own line, where two scans of one barcode would merge.
    QFETCH(double, memberRate);
    QFETCH(bool, allowDiscount);
    QFETCH(QString, rate);
    QFETCH(QString, after);
    QFETCH(QString, remark);
    open();
    if (memberRate > 0) {
        ControllerProbe::order(sale->saleController()).clientId = QStringLiteral("M-TEST");
        ControllerProbe::order(sale->saleController()).clientDiscountRate =
            Rate::fromPercent(memberRate);
    }
    // The probe hands back a reference to the window's setting, so this changes the window itself
    // and has to come before the amounts are entered.
    SaleProbe::noCodeAllowDiscount(sale) = allowDiscount;
    auto *field = child<QLineEdit>(sale.get(), "noCodeCash");
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(field, QStringLiteral("10"));
        QTest::keyClick(field, Qt::Key_Return);
    }
    QCOMPARE(sale->saleController().order().bill().rows(), 2); // never merged
    for (int row = 0; row < 2; ++row) {
        const Line l = line(row);
        QCOMPARE(cell(row, Col::ProductName), QStringLiteral("无码收银"));
        QCOMPARE(l.count, QStringLiteral("1.000"));
        QCOMPARE(l.price, QStringLiteral("10.00"));
        QCOMPARE(l.rate, rate);
        QCOMPARE(l.after, after);
        QCOMPARE(l.remark, remark);
        QCOMPARE(cell(row, Col::ProductId), QStringLiteral("P0000"));
        // -1 stands for goods whose stock is not kept. It must not be read as a shortage, which
        // the count of 500 further down makes sure of.
        QCOMPARE(cell(row, Col::CurStoreCount), QStringLiteral("-1"));
        QCOMPARE(cell(row, Col::CanPoint), QStringLiteral("1"));
    }
    QVERIFY(field->text().isEmpty());
    // The no-code product is known from the settings, so no lookup is sent for it.
    QVERIFY(fx->office().requests(QStringLiteral("Product/QueryProductByBarCode")).isEmpty());
    // no stock to watch: a large count raises no warning
    prompter->clear();
    sale->saleController().editCell(0, Col::Quantity, QStringLiteral("500"));
    QVERIFY(banners().isEmpty());
}

// ---- the numeric keypad

void TestScanRoad::keypadOpeners_data()
{
    // The part before the colon says how the keypad is opened, the part after it names the widget.
    // The target is the input that receives the number, which is not always the widget pressed: a
    // press on the sale table leads to the scan field.
    QTest::addColumn<QString>("opener"); // "button:<name>" or "press:<name>"
    QTest::addColumn<int>("mode");       // billDiscountType
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("accepted"); // what the entry takes
    QTest::addColumn<QString>("refused");  // what it does not take; empty: no rule
    QTest::addColumn<QString>("target");

    QTest::newRow("scan button") << "button:ScanProduct_Key" << 0 << "扫描商品"
                                 << "6901939621288"
                                 << ""
                                 << "scanBarcode";
    QTest::newRow("no-code button") << "button:NoCodeCash_Key" << 0 << "无码收银"
                                    << "123456.78"
                                    << "1234567"
                                    << "noCodeCash";
    // The discount entry has a different rule for each mode: 95.5 passes as a rate and 12345 does
    // not, while the amount mode takes up to nine digits before the point.
    QTest::newRow("discount button, rate") << "button:Discount_Key" << 0 << "折扣"
                                           << "95.5"
                                           << "12345"
                                           << "discountRateOrAmt";
    QTest::newRow("discount button, amount") << "button:Discount_Key" << 1 << "折扣"
                                             << "123456789.12"
                                             << "1234567890"
                                             << "discountRateOrAmt";
    QTest::newRow("member button") << "button:Client_Key" << 0 << "扫描会员"
                                   << "13800138000"
                                   << ""
                                   << "scanClient";
    QTest::newRow("press on the scan field") << "press:scanBarcode" << 0 << "扫描商品"
                                             << "6901939621288"
                                             << ""
                                             << "scanBarcode";
    QTest::newRow("press on the member field") << "press:scanClient" << 0 << "扫描会员"
                                               << "13800138000"
                                               << ""
                                               << "scanClient";
    QTest::newRow("press on the no-code field") << "press:noCodeCash" << 0 << "无码收银"
                                                << "123456.78"
                                                << "1234567"
                                                << "noCodeCash";
    QTest::newRow("press on the discount field, rate") << "press:discountRateOrAmt" << 0 << "折扣"
                                                       << "95.5"
                                                       << "12345"
                                                       << "discountRateOrAmt";
    // A press on the field names the amount mode in the title, while the button keeps one title
    // for both modes.
    QTest::newRow("press on the discount field, amount") << "press:discountRateOrAmt" << 1 << "优惠"
                                                         << "123456789.12"
                                                         << "1234567890"
                                                         << "discountRateOrAmt";
    QTest::newRow("press on the sale table") << "press:selectedProduct" << 0 << "扫描商品"
                                             << "6901939621288"
                                             << ""
                                             << "scanBarcode";
}

// One keypad serves several inputs, so its title, its rule and its target must be set anew at each
// opening. The test leaves an old rule on it first, then opens it the way under test and follows
// the number into the target.
void TestScanRoad::keypadOpeners()
{
    QFETCH(QString, opener);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, accepted);
    QFETCH(QString, refused);
    QFETCH(QString, target);
    open();
    // Switches on opening the keypad by a press on the fields; the rows beginning with "press"
    // depend on it.
    TillPreferences::current().setKeypadSwitch(1);
    // Switches the bill discount from rate to amount before the keypad opens, since its rule
    // depends on the mode.
    if (mode == 1)
        SaleProbe::on_billDiscount_clicked(sale);
    auto *keypad = sale->findChild<NumberKeyboard *>();
    auto *entry = child<QLineEdit>(keypad, "NumberLineEdit");
    // The no-code keypad leaves a narrow rule behind on the shared entry.
    SaleProbe::on_NoCodeCash_Key_clicked(sale);
    QVERIFY(keypad->isVisible());
    keypad->hide();

    const QString name = opener.section(QLatin1Char(':'), 1);
    // The buttons are given a full click, the fields just the press, since the keypad is expected
    // to open as soon as a field is touched.
    if (opener.startsWith(QLatin1String("button")))
        QTest::mouseClick(child<QPushButton>(sale.get(), name.toLatin1().constData()),
                          Qt::LeftButton);
    else
        QTest::mousePress(child<QWidget>(sale.get(), name.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(keypad->isVisible());
    QCOMPARE(child<QLabel>(keypad, "numberKeyBoardTitle")->text(), title);
    QVERIFY(entry->hasFocus());
    QVERIFY(entry->text().isEmpty());
    // Inputs without a rule must have no validator left at all: the no-code rule from before would
    // refuse the thirteen digits of a barcode.
    const QValidator *rule = entry->validator();
    if (refused.isEmpty()) {
        QVERIFY(!rule);
    } else {
        QVERIFY(rule);
        // validate() takes its text and position by reference and may change them, so it gets a
        // copy. The refused text must come out as Invalid and not as Intermediate, which a line
        // edit would still let the cashier type.
        QString probe = accepted;
        int pos = 0;
        QCOMPARE(rule->validate(probe, pos), QValidator::Acceptable);
        probe = refused;
        QCOMPARE(rule->validate(probe, pos), QValidator::Invalid);
    }

    // Confirming fills the input the keypad was opened for and runs its Enter.
    fx->office().clearLog();
    entry->setText(accepted);
    QTest::mouseClick(child<QPushButton>(keypad, "Number_confirm"), Qt::LeftButton);
    QVERIFY(!keypad->isVisible());
    // Each target has its own effect to check: a scanned line, a no-code line at the typed price,
    // one member query with the typed number, or a bill discount that adds no line.
    if (target == QLatin1String("scanBarcode")) {
        QCOMPARE(sale->saleController().order().bill().rows(), 1);
        QCOMPARE(cell(0, Col::BarCode), accepted);
    } else if (target == QLatin1String("noCodeCash")) {
        QCOMPARE(sale->saleController().order().bill().rows(), 1);
        QCOMPARE(cell(0, Col::Price), QStringLiteral("123456.78"));
    } else if (target == QLatin1String("scanClient")) {
        const auto asked = fx->office().requests(QStringLiteral("ClientInfo/QueryClientInfo"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().json.value(QStringLiteral("ClientKey")).toString(), accepted);
    } else {
        QCOMPARE(text("discountRateOrAmt"), accepted);
        QCOMPARE(sale->saleController().order().bill().rows(), 0);
    }
}

// Without a connection none of the four keypad buttons may open the keypad, and a scan sends no
// request. The button's name is passed to QVERIFY2, so a failure tells which one it was.
void TestScanRoad::keypadOffline()
{
    open();
    HttpClient::setForcedConnection(0);
    for (const char *button : {"ScanProduct_Key", "NoCodeCash_Key", "Discount_Key", "Client_Key"}) {
        QTest::mouseClick(child<QPushButton>(sale.get(), button), Qt::LeftButton);
        QVERIFY2(!sale->findChild<NumberKeyboard *>()->isVisible(), button);
    }
    // and no scan either
    scan(QStringLiteral("6901939621288"));
    QVERIFY(fx->office().requests(QStringLiteral("Product/QueryProductByBarCode")).isEmpty());
}

void TestScanRoad::billDiscountNeedsItsRight_data()
{
    // Both ways to the discount entry are tried, as each has to ask for the right by itself.
    QTest::addColumn<bool>("byButton");
    QTest::newRow("press on the field") << false;
    QTest::newRow("keypad button") << true;
}

// A cashier with the right to sell but not to discount is turned away with one message. The field
// becomes read-only, the button is disabled, the keypad stays shut, and the focus returns to the
// scan field.
void TestScanRoad::billDiscountNeedsItsRight()
{
    QFETCH(bool, byButton);
    open();
    // The rights are cut down after the window has opened, so they must be looked up when the
    // cashier acts and not just when the window is built.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{Session::Perm::Sale};
    TillPreferences::current().setKeypadSwitch(1);
    auto *field = child<QLineEdit>(sale.get(), "discountRateOrAmt");
    if (byButton)
        QTest::mouseClick(child<QPushButton>(sale.get(), "Discount_Key"), Qt::LeftButton);
    else
        QTest::mousePress(field, Qt::LeftButton);
    QCOMPARE(banners(), QStringList{QStringLiteral("对不起，您无权进行该操作")});
    QVERIFY(field->isReadOnly());
    QVERIFY(!child<QPushButton>(sale.get(), "Discount_Key")->isEnabled());
    QVERIFY(!sale->findChild<NumberKeyboard *>()->isVisible());
    QVERIFY(child<QLineEdit>(sale.get(), "scanBarcode")->hasFocus());
}

// ---- the table's rows

// The table's rows as the cashier rings, merges, splits, removes and clears lines, under a
// model tester: the grid keeps its rows below a short bill, grows with a long one, and
// never shrinks while the window is open.
void TestScanRoad::gridRowsAsTheCashierRings()
{
    open();
    QAbstractItemModel *model = SaleProbe::tableModel(sale);
    // Watches the model from here on and fails the test if a change of rows or data is announced
    // wrongly. It is a local object created after the window, so it is gone before cleanup() takes
    // the window down.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *view = sale->findChild<QTableView *>(QStringLiteral("selectedProduct"));
    const int grid = model->rowCount();
    // The grid starts with ten empty rows, so the model's row count and the number of lines on the
    // bill are different things; the checks below compare both.
    QCOMPARE(grid, 10);
    const auto emptyBelow = [&](int lines) { return rowsEmptyFrom(*model, lines); };

    // Nine no-code lines of 1 .. 9 yuan: a row of the grid stays empty.
    auto *noCode = child<QLineEdit>(sale.get(), "noCodeCash");
    // Nine different amounts make the rows recognisable: when the first is deleted later, the 2.00
    // must have moved up to the top.
    for (int yuan = 1; yuan <= 9; ++yuan) {
        QTest::keyClicks(noCode, QString::number(yuan));
        QTest::keyClick(noCode, Qt::Key_Return);
    }
    QCOMPARE(sale->saleController().order().bill().rows(), 9);
    QCOMPARE(model->rowCount(), 10);
    QCOMPARE(cell(8, Col::Amount), QStringLiteral("9.00"));
    QVERIFY(emptyBelow(9));

    // "买2袋红烧牛肉面送1瓶冰红茶": two noodles (one line) fill the grid, two teas go past
    // it, and the second makes the first a gift: its paid part comes in above it.
    scan(QStringLiteral("6923452000098"));
    scan(QStringLiteral("6923452000098"));
    QCOMPARE(sale->saleController().order().bill().rows(), 10);
    QCOMPARE(model->rowCount(), 10);
    scan(QStringLiteral("6901817000426"));
    scan(QStringLiteral("6901817000426"));
    // Nine no-code lines, one line with two noodles and two lines of tea make 12. The teas share a
    // barcode but stay apart, because one is paid and the other is a gift.
    QCOMPARE(sale->saleController().order().bill().rows(), 12);
    QCOMPARE(model->rowCount(), 12);
    // The noodles keep their single line: earning the gift splits the tea and not the goods that
    // were bought for it.
    QCOMPARE(cell(9, Col::Quantity), QStringLiteral("2.000"));
    QCOMPARE(cell(10, Col::BarCode), QStringLiteral("6901817000426"));
    QCOMPARE(cell(10, Col::Remark), QString());
    QCOMPARE(cell(11, Col::BarCode), QStringLiteral("6901817000426"));
    QCOMPARE(cell(11, Col::Remark), QStringLiteral("【赠品】"));
    QCOMPARE(cell(11, Col::Ordinal), QStringLiteral("12"));

    // The first line removed: the lines move up, the table keeps its twelve rows.
    view->setCurrentIndex(model->index(0, 0));
    QTest::mouseClick(child<QPushButton>(sale.get(), "deleteSelectBtn"), Qt::LeftButton);
    QCOMPARE(sale->saleController().order().bill().rows(), 11);
    QCOMPARE(model->rowCount(), 12);
    // The ordinals are counted again after the removal: the line that was second now carries
    // number 1.
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("2.00"));
    QCOMPARE(cell(0, Col::Ordinal), QStringLiteral("1"));
    QVERIFY(emptyBelow(11));

    // The bill cleared: every row empty, as many as before.
    auto *box = child<QLineEdit>(sale.get(), "scanBarcode");
    box->setFocus();
    // Ctrl+Delete in the scan field clears the whole bill. The focus is put there first, as the
    // no-code field and the delete button were used before.
    QTest::keyClick(box, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    QCOMPARE(model->rowCount(), 12);
    QVERIFY(emptyBelow(0));
    QCOMPARE(text("totalAmt"), QStringLiteral("0.00"));

    // The next line takes the first row.
    QTest::keyClicks(noCode, QStringLiteral("5"));
    // After clearing, a new line must fill row 0 of the existing grid and not be added below the
    // twelve empty rows.
    QTest::keyClick(noCode, Qt::Key_Return);
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(model->rowCount(), 12);
    QCOMPARE(cell(0, Col::Amount), QStringLiteral("5.00"));
    QCOMPARE(text("totalAmt"), QStringLiteral("5.00"));
    QVERIFY(emptyBelow(1));
}

// ---- how it looks

void TestScanRoad::screenshots()
{
    // Makes pictures for a person to look at and checks nothing about their content. Unless the
    // folder is named in the environment, the test is skipped, so a normal run neither waits for
    // it nor writes files.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (shots.isEmpty())
        QSKIP("set CASHIER_SHOTS to a folder to get pictures of the sale lines and the chooser");
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        open(edition);
        // A member at 90 % with folding on gives the lines their widest variety of remarks, among
        // them the one that names two discounts.
        ControllerProbe::order(sale->saleController()).clientId = QStringLiteral("M-TEST");
        ControllerProbe::order(sale->saleController()).clientDiscountRate = Rate::fromPercent(90);
        ControllerProbe::order(sale->saleController()).isAllowMemberFold = 1;
        for (const char *code : {"6970902010336", "6970902010336", "6901939621271", "6902888005006",
                                 "6901273020013", "6901939621288"})
            scan(QString::fromLatin1(code));
        // The member id is taken off again before the no-code amount is entered, so the picture
        // also shows a line rung without a member.
        ControllerProbe::order(sale->saleController()).clientId.clear();
        QTest::keyClicks(child<QLineEdit>(sale.get(), "noCodeCash"), QStringLiteral("12.5"));
        QTest::keyClick(child<QLineEdit>(sale.get(), "noCodeCash"), Qt::Key_Return);
        // Runs the event loop so the window can paint, and lasts longer than the 500 ms a scanned
        // code may stay in its field.
        QTest::qWait(600);
        QVERIFY(sale->grab().save(shots + QStringLiteral("/sale_lines_%1.png").arg(edition)));
        if (edition == QLatin1String("0")) {
            scan(QStringLiteral("2010003012805"));
            auto *chooser = sale->findChild<EleScale *>();
            QVERIFY(chooser);
            // Row 1 is the weighed product in the chooser; selecting it without confirming shows
            // the highlighted row in the picture.
            chooser->slot_rowClick(1, 0);
            QTest::qWait(100);
            QVERIFY(
                sale->grab().save(shots + QStringLiteral("/sale_elescale_%1.png").arg(edition)));
        }
        SaleProbe::on_ScanProduct_Key_clicked(sale);
        QTest::qWait(100);
        QVERIFY(sale->grab().save(shots + QStringLiteral("/sale_keypad_%1.png").arg(edition)));
        // Closes this edition's window, with the chooser and the keypad that belong to it, before
        // open() brings up the next one under the other edition.
        sale.reset();
    }
}

QTEST_MAIN(TestScanRoad)
#include "tst_scanroad.moc"
