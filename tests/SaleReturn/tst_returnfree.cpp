// Returns without an original sale and the member on the return screen, against the back
// office's seeded products and members: scanned barcodes merged into one line, the product
// picker, scale labels and the chooser, no-code prices, the member's rate and member price
// on every line, the member's sales against a sale, and the member shown always being the
// member bound.

#include "ModelRows.h"
#include "returnwindow.h"

#include "AccountData.h"
#include "Client/clientinfo.h"
#include "Client/selectclient.h"
#include "Lines/elescale.h"
#include "Product/SelectProduct.h"
#include "SaleReturn/returntablemodel.h"
#include "SaleReturn/selectsalelist.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDate>
#include <QtTest>

using namespace returnwindow;

namespace {

const QString kBeer = QStringLiteral("6903160001013");       // P0017 青岛啤酒 4.00
const QString kCigarettes = QStringLiteral("6920273129014"); // P0016 45.00, no discount
const QString kMaidong = QStringLiteral("6902538004045");    // P0019 脉动 5.00
const QString kRice = QStringLiteral("6902888005006");       // P0013 39.90, member price 35
const QString kWater = QStringLiteral("6921168509256");      // P0001 2.00 a bottle
const QString kWaterBox = QStringLiteral("6921168509263");   // P0001 45.00 a box of 24
const QString kTwoSweets = QStringLiteral("6920907800029");  // P0031 and P0032

// One member as the member query answers it; `over` replaces keys.
QJsonObject memberReply(const QJsonObject &over = QJsonObject())
{
    QJsonObject m{{QStringLiteral("clientid"), QStringLiteral("C0090")},
                  {QStringLiteral("clientcode"), QStringLiteral("8090")},
                  {QStringLiteral("clientname"), QStringLiteral("周九")},
                  {QStringLiteral("discountrate"), 90},
                  {QStringLiteral("preamt"), 20},
                  {QStringLiteral("totalpoints"), 150},
                  {QStringLiteral("clientstate"), 1},
                  {QStringLiteral("birthtype"), 0},
                  {QStringLiteral("clientbirth"), QString()},
                  {QStringLiteral("isopenmicro"), 0}};
    for (auto it = over.begin(); it != over.end(); ++it)
        m.insert(it.key(), it.value());
    return {
        {QStringLiteral("IsSuccess"), true},
        {QStringLiteral("Message"), QString()},
        {QStringLiteral("Data"), QJsonObject{{QStringLiteral("ClientInfoList"), QJsonArray{m}}}}};
}

} // namespace

class TestReturnFree : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup()
    {
        ShopSettings::current().setScaleOn(false);
        finish();
    }

    void sameProductMergesIntoOneLine();
    void severalProductsGoToThePicker();
    void noProductAndFailures();
    void noCodeLine_data();
    void noCodeLine();
    void scaleLabels();
    void scaleLabelsAreBarcodesInTheChain();
    void memberRateOnEveryLine();
    void memberPriceGoesWithAMemberOfFullRate();
    void memberLooksAndLookups();
    void memberSalesAgainstASale();
    void shownMemberIsTheBoundMember();
    void gridRowsAsTheCashierRings();
    void listPriceKeepsTheShopsDigits_data();
    void listPriceKeepsTheShopsDigits();

private:
    QLineEdit *member() const { return child<QLineEdit>(screen, "scanClient"); }
    void toFree()
    {
        key(Qt::Key_F1);
        QVERIFY(!screen->order.isRelate);
    }
    void scanCode(const QString &code)
    {
        scan()->setText(code);
        QTest::keyClick(scan(), Qt::Key_Return);
    }
    void memberKey(const QString &key)
    {
        member()->setFocus();
        member()->setText(key);
        QTest::keyClick(member(), Qt::Key_Return);
    }
    void noCode(const QString &price)
    {
        auto *input = child<QLineEdit>(screen, "noCodeCash");
        input->setFocus();
        input->setText(price);
        QTest::keyClick(input, Qt::Key_Return);
    }
};

void TestReturnFree::sameProductMergesIntoOneLine()
{
    openReturn();
    toFree();
    {
        Clock::Timers timers;
        scanCode(kBeer);
        QCOMPARE(screen->lineCount(), 1);
        QCOMPARE(cell(0, RCol::ProductName), QStringLiteral("青岛啤酒500ml"));
        QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("1.000"));
        QCOMPARE(cell(0, RCol::NoReturnCount), QStringLiteral("-1.000"));
        QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("100.00"));
        QCOMPARE(cell(0, RCol::Ordinal), QStringLiteral("1"));
        // The input empties half a second after each scan, whatever was found (the clock
        // moved past it rather than waited for).
        timers.advance(500);
        QCOMPARE(scan()->text(), QString());
    }
    scanCode(kBeer);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("8.00"));
    QCOMPARE(text("totalAmt"), QStringLiteral("8.00"));
    QCOMPARE(text("totalCount"), QStringLiteral("2.000"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("8.00"));

    // The same product by another barcode (a box instead of a bottle) is another line.
    scanCode(kWater);
    scanCode(kWaterBox);
    QCOMPARE(screen->lineCount(), 3);
    QCOMPARE(cell(1, RCol::ProductId), QStringLiteral("P0001"));
    QCOMPARE(cell(2, RCol::ProductId), QStringLiteral("P0001"));
    QCOMPARE(cell(2, RCol::Price), QStringLiteral("45.00"));
    QCOMPARE(cell(2, RCol::UnitRatio), QStringLiteral("24"));
    QCOMPARE(cell(2, RCol::MainUnitName), QStringLiteral("瓶"));
    QCOMPARE(table()->currentIndex().row(), 2);
    QVERIFY(child<QPushButton>(screen, "deleteSelectBtn")->isEnabled());
}

void TestReturnFree::severalProductsGoToThePicker()
{
    openReturn();
    toFree();
    fx->office().clearLog();
    scanCode(kTwoSweets);
    auto *picker = screen->findChild<SelectProduct *>();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(screen->lineCount(), 0);
    // A product from the picker has its discount asked for anew; a refused query still
    // leaves the line.
    fx->office().setRefusal(QStringLiteral("Product/QueryProductListDiscount"));
    auto *view = child<QTableView>(picker, "productTableView");
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::mouseClick(child<QPushButton>(picker, "addProduct"), Qt::LeftButton);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("P0032"));
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(fx->office().requests(QStringLiteral("Product/QueryProductListDiscount")).size(), 1);
    QCOMPARE(QApplication::focusWidget(), scan());
}

void TestReturnFree::noProductAndFailures()
{
    openReturn();
    toFree();
    // The input empties half a second after each scan (the clock moved past it rather than
    // waited for).
    Clock::Timers timers;
    scanCode(QStringLiteral("0000000000000"));
    QCOMPARE(scan()->text(), QStringLiteral("未找到匹配商品;"));
    timers.advance(500);
    QCOMPARE(scan()->text(), QString());
    QCOMPARE(screen->lineCount(), 0);

    fx->office().setRefusal(QStringLiteral("Product/QueryProductByBarCode"));
    scanCode(kBeer);
    QCOMPARE(prompter->last().text, QStringLiteral("获取商品信息失败"));
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(screen->lineCount(), 0);
    timers.advance(500);
    QCOMPARE(scan()->text(), QString());
}

void TestReturnFree::noCodeLine_data()
{
    QTest::addColumn<QString>("allowPoints");
    QTest::addColumn<QString>("canPoint");
    QTest::newRow("no-code earns points") << "1"
                                          << "1";
    QTest::newRow("no-code earns none") << "0"
                                        << "0";
}

void TestReturnFree::noCodeLine()
{
    QFETCH(QString, allowPoints);
    QFETCH(QString, canPoint);
    AccountData::setConfig(QStringLiteral("IsAllowPointNoCode"), allowPoints);
    openReturn();
    toFree();
    noCode(QStringLiteral("12.5"));
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ProductName), QStringLiteral("无码退货"));
    QCOMPARE(cell(0, RCol::BarCode), QString());
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("P0000"));
    QCOMPARE(cell(0, RCol::UnitId), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("1.000"));
    QCOMPARE(cell(0, RCol::Price), QStringLiteral("12.50"));
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(0, RCol::CanPoint), canPoint);
    QCOMPARE(child<QLineEdit>(screen, "noCodeCash")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), scan());
    // An empty price makes nothing and sends the cashier to the scan input.
    noCode(QString());
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(QApplication::focusWidget(), scan());
}

void TestReturnFree::scaleLabels()
{
    openReturn();
    toFree();
    // "20", product 10001 (富士苹果 12.80 a kilo), an amount of 25.60: 2 kilos.
    scanCode(QStringLiteral("2010001025605"));
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("P0022"));
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("25.60"));
    // The points query said yes.
    QCOMPARE(cell(0, RCol::CanPoint), QStringLiteral("1"));
    // The same label again adds its weight.
    scanCode(QStringLiteral("2010001012805"));
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("3.000"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("38.40"));

    // A code that is both a barcode and a label: the chooser decides.
    scanCode(QStringLiteral("2010003012805"));
    auto *chooser = screen->findChild<EleScale *>();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    chooser->slot_rowClick(1, 0);
    chooser->slot_confirm();
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(cell(1, RCol::ProductId), QStringLiteral("P0024"));
    // 12.80 of 五花肉 at 28.00 a kilo.
    QCOMPARE(cell(1, RCol::ReturnQuantity), QStringLiteral("0.457"));
    QTRY_VERIFY(!screen->findChild<EleScale *>());
}

void TestReturnFree::scaleLabelsAreBarcodesInTheChain()
{
    ShopSettings::current().setEdition(QStringLiteral("1"));
    openReturn();
    toFree();
    scanCode(QStringLiteral("2010001025605"));
    QCOMPARE(scan()->text(), QStringLiteral("未找到匹配商品;"));
    QCOMPARE(screen->lineCount(), 0);
}

void TestReturnFree::memberRateOnEveryLine()
{
    openReturn();
    toFree();
    // Lines first, as a guest: a product that allows no discount, two that do, a member
    // price and a no-code price.
    scanCode(kCigarettes);
    scanCode(kBeer);
    scanCode(kRice);
    noCode(QStringLiteral("10"));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(cell(row, RCol::DiscountRate), QStringLiteral("100.00"));

    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"), memberReply());
    memberKey(QStringLiteral("8090"));
    QCOMPARE(screen->order.clientId, QStringLiteral("C0090"));
    QCOMPARE(screen->controller->memberRate(), Rate::fromBasisPoints(9000));
    QCOMPARE(text("clientName"), QStringLiteral("周九"));
    // Each line on its own: the product without discount keeps 100, the line after it
    // still takes the member's 90.
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(1, RCol::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(cell(1, RCol::AfterDiscountPrice), QStringLiteral("3.60"));
    // 35.00 of 39.90: 87.72 %.
    QCOMPARE(cell(2, RCol::DiscountRate), QStringLiteral("87.72"));
    QCOMPARE(cell(2, RCol::AfterDiscountPrice), QStringLiteral("35.00"));
    QCOMPARE(cell(3, RCol::DiscountRate), QStringLiteral("90.00"));
    // 45.00 + 3.60 + 35.00 + 9.00
    QCOMPARE(text("totalAmt"), QStringLiteral("92.60"));

    // Scans and no-code prices after a product without discount keep the member's rate.
    scanCode(kCigarettes);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    scanCode(kMaidong);
    QCOMPARE(cell(4, RCol::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(cell(4, RCol::AfterDiscountPrice), QStringLiteral("4.50"));
    noCode(QStringLiteral("12.5"));
    QCOMPARE(cell(5, RCol::DiscountRate), QStringLiteral("90.00"));
    QCOMPARE(cell(5, RCol::Amount), QStringLiteral("11.25"));

    // The member goes (Return in an empty member input, no request): guest prices on
    // every line, the member price too.
    fx->office().clearLog();
    member()->clear();
    QTest::keyClick(member(), Qt::Key_Return);
    QVERIFY(fx->office().requests(QStringLiteral("ClientInfo/QueryClientInfo")).isEmpty());
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    QCOMPARE(QApplication::focusWidget(), scan());
    for (int row = 0; row < 6; ++row)
        QCOMPARE(cell(row, RCol::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(2, RCol::AfterDiscountPrice), QStringLiteral("39.90"));
}

void TestReturnFree::memberPriceGoesWithAMemberOfFullRate()
{
    openReturn();
    toFree();
    memberKey(QStringLiteral("8002")); // 李娜, no member discount
    QCOMPARE(screen->controller->memberRate(), Rate::full());
    scanCode(kRice);
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("87.72"));
    QCOMPARE(cell(0, RCol::AfterDiscountPrice), QStringLiteral("35.00"));
    // The member goes by erasing the card number: a guest is not refunded at the member
    // price.
    member()->setFocus();
    member()->selectAll();
    QTest::keyClick(member(), Qt::Key_Backspace);
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("100.00"));
    QCOMPARE(cell(0, RCol::AfterDiscountPrice), QStringLiteral("39.90"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("39.90"));
}

void TestReturnFree::memberLooksAndLookups()
{
    openReturn();
    toFree();
    // A debt shows as "欠款" with the amount owed; the birthday mark for today.
    const QString today = QDate::currentDate().toString(QStringLiteral("M-d"));
    fx->office().setReply(
        QStringLiteral("ClientInfo/QueryClientInfo"),
        memberReply({{QStringLiteral("preamt"), -12.5}, {QStringLiteral("clientbirth"), today}}));
    memberKey(QStringLiteral("8090"));
    QCOMPARE(text("lbl_balance_title"), QStringLiteral("欠款"));
    QCOMPARE(text("lbl_balance"), QStringLiteral("12.50"));
    QCOMPARE(text("lblBalanceType"), QStringLiteral("2"));
    QCOMPARE(text("allIntegral"), QStringLiteral("150"));
    QCOMPARE(member()->text(), QStringLiteral("8090"));
    QVERIFY(child<QWidget>(screen, "clientWarn")->isVisible());
    fx->office().clearOverrides();

    // A single stopped member is refused.
    prompter->clear();
    memberKey(QStringLiteral("8004"));
    QCOMPARE(prompter->last().text, QStringLiteral("会员8004已停用"));
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0090"));

    // Several members: the picker, whose choice binds.
    memberKey(QStringLiteral("13700137000"));
    auto *picker = screen->findChild<SelectClient *>();
    QVERIFY(picker);
    auto *view = child<QTableView>(picker, "clientTableView");
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::mouseClick(child<QPushButton>(picker, "addClient"), Qt::LeftButton);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0007"));
    QCOMPARE(text("clientName"), QStringLiteral("赵敏"));
    QCOMPARE(text("lbl_balance_title"), QStringLiteral("余额"));
    QCOMPARE(text("lblBalanceType"), QStringLiteral("1"));
    QVERIFY(!child<QWidget>(screen, "clientWarn")->isVisible());

    // A key that finds nobody: said in the input, then the member goes.
    memberKey(QStringLiteral("999999"));
    QCOMPARE(member()->text(), QStringLiteral("未找到匹配会员;"));
    QTRY_COMPARE(screen->order.clientId, QString());
    QCOMPARE(member()->text(), QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));

    // The name button of a guest lists every member.
    QTest::mouseClick(child<QPushButton>(screen, "clientName"), Qt::LeftButton);
    QVERIFY(screen->findChild<SelectClient *>());
}

void TestReturnFree::memberSalesAgainstASale()
{
    openReturn();
    // Return in an empty member input lists every member; exactly one goes straight to
    // its sales (张敏 has one, loaded at once).
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          memberReply({{QStringLiteral("clientid"), QStringLiteral("C0005")},
                                       {QStringLiteral("clientcode"), QStringLiteral("8005")},
                                       {QStringLiteral("clientname"), QStringLiteral("张敏")}}));
    memberKey(QString());
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("ClientInfo/QueryClientInfo"))
                 .json.value(QStringLiteral("ClientKey"))
                 .toString(),
             QString());
    QCOMPARE(screen->controller->loaded().saleNo, kPartlyReturned);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0005"));
    fx->office().clearOverrides();

    // Erasing the member number empties the return with the member.
    member()->setFocus();
    member()->selectAll();
    QTest::keyClick(member(), Qt::Key_Backspace);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));

    // 张伟 has three sales: the bill picker, with the member over it; its choice binds.
    memberKey(QStringLiteral("8001"));
    auto *picker = screen->findChild<SelectSaleList *>();
    QVERIFY(picker);
    QCOMPARE(textOf(picker, "lbl_memberanme"), QStringLiteral("张伟"));
    QCOMPARE(screen->order.clientId, QString());
    auto *view = child<QTableView>(picker, "saleListTableView");
    int row = 0;
    while (view->model()->index(row, 1).data().toString() != kFullReduction)
        ++row;
    view->setCurrentIndex(view->model()->index(row, 1));
    QTest::mouseClick(child<QPushButton>(picker, "addSaleBill"), Qt::LeftButton);
    QCOMPARE(screen->controller->loaded().saleNo, kFullReduction);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(text("clientName"), QStringLiteral("张伟"));
    // Lines of a sale keep the sale's prices whatever the member.
    QCOMPARE(cell(0, RCol::DiscountRate), QStringLiteral("100.00"));

    // The bound member's name opens the card over the sale screen; choosing another
    // member from it lists every member.
    QTest::mouseClick(child<QPushButton>(screen, "clientName"), Qt::LeftButton);
    auto *card = sale->findChild<ClientInfo *>();
    QVERIFY(card);
    QVERIFY(card->isVisible());
    QCOMPARE(card->member().code, QStringLiteral("8001"));
    QVERIFY(!screen->findChild<SelectClient *>());
    card->on_btn_rechose_clicked();
    QVERIFY(screen->findChild<SelectClient *>());
}

void TestReturnFree::shownMemberIsTheBoundMember()
{
    openReturn();
    enterBill(kPartlyReturned); // member 张敏, 8005
    QCOMPARE(text("clientName"), QStringLiteral("张敏"));
    // Another member's sales cannot be listed: the bound member shows again.
    fx->office().setRefusal(QStringLiteral("Sale/QuerySaleListForMobileReturn"));
    memberKey(QStringLiteral("8001"));
    QCOMPARE(prompter->last().text, QStringLiteral("查询销售单列表失败"));
    QCOMPARE(screen->order.clientId, QStringLiteral("C0005"));
    QCOMPARE(text("clientName"), QStringLiteral("张敏"));
    QCOMPARE(member()->text(), QStringLiteral("8005"));
    QCOMPARE(text("allIntegral"), QStringLiteral("210"));
    QCOMPARE(text("lbl_balance"), QStringLiteral("88.50"));
    QCOMPARE(screen->lineCount(), 2);
    fx->office().clearOverrides();

    // Looking at 张伟 over an emptied table, then loading a guest's sale by its number:
    // the guest shows, not the member looked at.
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(screen->lineCount(), 0);
    memberKey(QStringLiteral("8001"));
    QVERIFY(screen->findChild<SelectSaleList *>());
    delete screen->findChild<SelectSaleList *>();
    enterBill(kAmountOff);
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    QCOMPARE(member()->text(), QString());

    // Offline, a member input emptied after a miss shows the member still bound.
    toFree();
    memberKey(QStringLiteral("8002"));
    QCOMPARE(screen->order.clientId, QStringLiteral("C0002"));
    HttpClient::setForcedConnection(0);
    screen->noClientTip();
    QCOMPARE(screen->order.clientId, QStringLiteral("C0002"));
    QCOMPARE(member()->text(), QStringLiteral("8002"));
    QCOMPARE(text("clientName"), QStringLiteral("李娜"));
}

// The table's rows as the cashier rings, removes and clears lines, under a model tester:
// the grid keeps its empty rows below a short return and grows with a long one.
void TestReturnFree::gridRowsAsTheCashierRings()
{
    openReturn();
    toFree();
    ReturnTableModel *model = screen->lineModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int grid = model->rowCount();
    QVERIFY(grid >= 10);
    const auto emptyBelow = [&](int lines) { return rowsEmptyFrom(*model, lines); };

    // No-code lines of 1 .. grid + 1 yuan: the grid fills, then grows by one.
    for (int yuan = 1; yuan <= grid + 1; ++yuan) {
        noCode(QString::number(yuan));
        QCOMPARE(screen->lineCount(), yuan);
        QCOMPARE(model->rowCount(), qMax(grid, yuan));
        QVERIFY(emptyBelow(yuan));
    }
    QCOMPARE(cell(grid, RCol::Amount), QStringLiteral("%1.00").arg(grid + 1));

    // The first two lines removed with the Delete key: the grid as high as it was.
    for (int removed = 1; removed <= 2; ++removed) {
        clickCell(0, RCol::ProductName);
        key(Qt::Key_Delete);
        QCOMPARE(screen->lineCount(), grid + 1 - removed);
        QCOMPARE(model->rowCount(), grid);
        QVERIFY(emptyBelow(grid + 1 - removed));
    }
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("3.00"));
    QCOMPARE(cell(0, RCol::Ordinal), QStringLiteral("1"));

    // The return cleared: the empty grid.
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(screen->lineCount(), 0);
    QCOMPARE(model->rowCount(), grid);
    QVERIFY(emptyBelow(0));
}

QTEST_MAIN(TestReturnFree)
void TestReturnFree::listPriceKeepsTheShopsDigits_data()
{
    QTest::addColumn<int>("digits");   // the shop's price digits
    QTest::addColumn<double>("price"); // the product's price in the back office
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<QString>("after");  // at 80 %
    QTest::addColumn<QString>("amount"); // two at 80 %
    QTest::addColumn<QString>("due");    // 应退 on the screen
    QTest::addColumn<QString>("paid");   // the settlement's amount
    QTest::addColumn<double>("storedPrice");

    // 12.345 at 80 % is 9.876, shown 9.88; two are 19.752, so 19.75 refunded (2 x 9.88
    // would be 19.76).
    QTest::newRow("three digits") << 3 << 12.345 << "12.345"
                                  << "9.88"
                                  << "19.75"
                                  << "19.750"
                                  << "19.75" << 12.345;
    // Two digits as before: 12.35 at 80 % is 9.88 exactly, 19.76 for two.
    QTest::newRow("two digits") << 2 << 12.35 << "12.35"
                                << "9.88"
                                << "19.76"
                                << "19.76"
                                << "19.76" << 12.35;
}

// Two of a product taken back without a sale, at 80 %, refunded in cash: the line keeps
// the list price with the shop's digits, and the refund is the count times the price at
// the rate, rounded once; the stored return says so.
void TestReturnFree::listPriceKeepsTheShopsDigits()
{
    QFETCH(int, digits);
    QFETCH(double, price);
    QFETCH(QString, shownPrice);
    QFETCH(QString, after);
    QFETCH(QString, amount);
    QFETCH(QString, due);
    QFETCH(QString, paid);
    QFETCH(double, storedPrice);

    addCoffee(*fx, price);
    ShopSettings::current().setPriceDigits(digits);
    fx->office().setShopConfig(QStringLiteral("PriceDecimalDigits"), QString::number(digits));
    fx->office().setShopConfig(QStringLiteral("Fraction"), QStringLiteral("1"));
    // The till's copy of the shop's settings, as its login would have read them.
    AccountData::setConfig(QStringLiteral("PriceDecimalDigits"), QString::number(digits));
    AccountData::setConfig(QStringLiteral("Fraction"), QStringLiteral("1"));
    const auto restore = qScopeGuard([] { ShopSettings::current().setPriceDigits(2); });
    openReturn();
    toFree();
    scanCode(kCoffee);
    scanCode(kCoffee);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::Price), shownPrice);
    lineRate(0, QStringLiteral("80"));
    QCOMPARE(cell(0, RCol::Price), shownPrice);
    QCOMPARE(cell(0, RCol::AfterDiscountPrice), after);
    QCOMPARE(cell(0, RCol::Amount), amount);
    QCOMPARE(text("fareceAmt"), due);

    QVERIFY(settleKey());
    QCOMPARE(dlg("FAReceAmt"), paid);
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(seen(QStringLiteral("退货成功")), 1);

    QJsonObject stored;
    fx->office().withStore([&stored](backoffice::Store &s) {
        const QJsonArray all = s.list(QStringLiteral("salereturns"));
        stored = all.isEmpty() ? QJsonObject() : all.last().toObject();
    });
    QCOMPARE(Money::fromYuan(stored.value(QStringLiteral("FAReceAmt")).toDouble()).text(), paid);
    const QJsonArray lines = stored.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.size(), 1);
    const QJsonObject line = lines.first().toObject();
    QCOMPARE(line.value(QStringLiteral("ReturnPrice")).toDouble(), storedPrice);
    QCOMPARE(Money::fromYuan(line.value(QStringLiteral("ReturnAmt")).toDouble()).text(), amount);
    QCOMPARE(Money::fromYuan(line.value(QStringLiteral("AfterAmt")).toDouble()).text(), amount);
}

#include "tst_returnfree.moc"
