// Finding and loading the original sale on the return screen, against the back office's
// seeded sales: one found sale loads at once, several open the bill picker, the sale's
// reduction, badge, member and tenders are taken over, its lines come with what is still
// returnable, the check boxes and clicks, the one-time tips, and the refund and points
// following the reduction input.

#include "returnwindow.h"

#include "Lines/saleeditproduct.h"
#include "SaleReturn/returnlinespanel.h"
#include "SaleReturn/selectsalelist.h"
#include "clock.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

using namespace returnwindow;

namespace {

const QString kBillTip = QStringLiteral(
    "原单存在整单优惠 5.00 元，部分退货时系统无法自动分配，请手动修改整单减退金额。");
const QString kFullTip = QStringLiteral(
    "原单销售时触发满额减活动，并减免了 4.00 元，部分退货时，系统无法计入该部分金额，"
    "请退货时注意减退该部分金额。");

QJsonArray manySales(int n)
{
    QJsonArray sales;
    for (int i = 0; i < n; ++i)
        sales.append(
            QJsonObject{{QStringLiteral("SaleId"), QStringLiteral("S%1").arg(i)},
                        {QStringLiteral("SaleNo"), QStringLiteral("XS%1").arg(i)},
                        {QStringLiteral("SaleDate"), QStringLiteral("2024-06-01 10:00:00")},
                        {QStringLiteral("StrProductName"), QStringLiteral("可乐")},
                        {QStringLiteral("FAReceAmt"), 12.5},
                        {QStringLiteral("BillState"), QStringLiteral("0")}});
    return sales;
}

} // namespace

class TestReturnLoad : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void oneSaleLoadsWithoutThePicker_data();
    void oneSaleLoadsWithoutThePicker();
    void aMemberSaleShowsItsMember();
    void aSecondLoadReplacesTheFirst();
    void emptyInputSendsNothing();
    void failedRepliesKeepTheScreen();
    void pickerListsSeveralSales();
    void pickerCancels_data();
    void pickerCancels();
    void pickerWidthsAndMember();
    void countsAreCheckedOnEveryChange();
    void clicksOpenTheLineEditor();
    void tickingAndSelectAll();
    void tipsShowOncePerSale();
    void refundFollowsTheReduction();
};

void TestReturnLoad::oneSaleLoadsWithoutThePicker_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("reductionText");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("cashAccount");
    // 2 x 7.50 + 4 x 5.00 = 35.00 at 95 %: 33.25; the online 15 count as cash, and the
    // empty cash account takes the Alipay one.
    QTest::newRow("rate 95, paid partly online") << kOnlineGuestSale << "95.00" << 0 << "100"
                                                 << ""
                                                 << "35.00"
                                                 << "33.25" << 33.25 << "ACC-ALIPAY-0001";
    // 2 x 9.90 = 19.80 less 5.00: 14.80.
    QTest::newRow("5.00 off") << kAmountOff << "5.00" << 1 << "输入整单优惠"
                              << "元"
                              << "19.80"
                              << "14.80" << 14.8 << "ACC-CASH-0001";
}

void TestReturnLoad::oneSaleLoadsWithoutThePicker()
{
    QFETCH(QString, number);
    QFETCH(QString, reductionText);
    QFETCH(int, byAmount);
    QFETCH(QString, placeholder);
    QFETCH(QString, unit);
    QFETCH(QString, total);
    QFETCH(QString, refund);
    QFETCH(double, cash);
    QFETCH(QString, cashAccount);
    openReturn();
    fx->office().clearLog();
    enterBill(number);
    QVERIFY(!screen->findChild<SelectSaleList *>());
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/QuerySaleListForMobileReturn")).size(), 1);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QuerySaleListForMobileReturn"))
                 .json.value(QStringLiteral("SearchKey"))
                 .toString(),
             number);
    QCOMPARE(scan()->text(), number);
    QCOMPARE(screen->controller->loaded().saleNo, number);
    QCOMPARE(reduction()->text(), reductionText);
    QCOMPARE(screen->order.reductionByAmount, byAmount);
    QCOMPARE(reduction()->placeholderText(), placeholder);
    QCOMPARE(text("discountChar"), unit);
    QCOMPARE(text("fareceAmt"), refund);
    QCOMPARE(screen->controller->loaded().tenders.cash, Money::fromYuan(cash));
    QCOMPARE(screen->controller->loaded().tenders.cashAccountId, cashAccount);
    QVERIFY(screen->controller->wholeBill());
    // The totals follow the last line in.
    QCOMPARE(text("totalAmt"), total);
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    // A guest's return touches no points.
    QCOMPARE(text("integral"), QString());
    if (byAmount == 1) {
        // Filled without the change handler: the one-time tip is still due.
        QCOMPARE(screen->controller->loaded().saleReduction, Money::fromFen(500));
        QCOMPARE(screen->controller->reduction(), BillDiscount::ofAmount(Money::fromFen(500)));
        QVERIFY(screen->controller->loaded().billDiscountTipDue);
    }
    QVERIFY(prompter->records().isEmpty());
}

void TestReturnLoad::aMemberSaleShowsItsMember()
{
    openReturn();
    enterBill(kPartlyReturned);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0005"));
    QCOMPARE(text("clientName"), QStringLiteral("张敏"));
    QCOMPARE(child<QLineEdit>(screen, "scanClient")->text(), QStringLiteral("8005"));
    QCOMPARE(text("allIntegral"), QStringLiteral("210"));
    QCOMPARE(text("lbl_balance_title"), QStringLiteral("余额"));
    QCOMPARE(text("lbl_balance"), QStringLiteral("88.50"));
    // Stored value 10 and WeChat Pay 3.70 go back as stored value; the empty stored-value
    // account takes the WeChat one (there is no Alipay account).
    QCOMPARE(screen->controller->loaded().tenders.pre, Money::fromFen(1370));
    QCOMPARE(screen->controller->loaded().tenders.cash, Money());
    QCOMPARE(screen->controller->loaded().tenders.preAccountId, QStringLiteral("ACC-WECHAT-0001"));
    // Counts still returnable: 3 soaps sold, 1 returned; 2 bottles.
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::NoReturnCount), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::SaleCount), QStringLiteral("3.000"));
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("9.80"));
    QCOMPARE(cell(1, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QCOMPARE(cell(0, RCol::SaleDetailId), QStringLiteral("0B6C1D2E-3F40-4A5B-9C6D-7E8F90A1B303"));
    QVERIFY(!screen->controller->wholeBill());
    // 9.80 + 4.00; the tip took the sale's 5.00 off the reduction.
    QCOMPARE(text("totalAmt"), QStringLiteral("13.80"));
    QCOMPARE(reduction()->text(), QStringLiteral("0.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("13.80"));
    // 13.80 at a point per 10 yuan.
    QCOMPARE(text("integral"), QStringLiteral("1"));
}

void TestReturnLoad::aSecondLoadReplacesTheFirst()
{
    openReturn();
    enterBill(kFullReduction);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QVERIFY(child<QWidget>(screen, "lblfcrshow")->isVisible());
    QCOMPARE(text("lblfcrshow"), QStringLiteral("已减3.00元"));
    QCOMPARE(screen->order.fullReduAmt, Money::fromFen(300));
    reduction()->setText(QStringLiteral("80"));

    enterBill(kOnlineGuestSale);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(cell(0, RCol::ProductId), QStringLiteral("P0004"));
    QCOMPARE(screen->order.clientId, QString());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    QCOMPARE(child<QLineEdit>(screen, "scanClient")->text(), QString());
    QVERIFY(!child<QWidget>(screen, "lblfcrshow")->isVisible());
    QCOMPARE(screen->order.fullReduAmt, Money());
    QCOMPARE(reduction()->text(), QStringLiteral("95.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("33.25"));
}

void TestReturnLoad::emptyInputSendsNothing()
{
    openReturn();
    fx->office().clearLog();
    enterBill(QString());
    QVERIFY(fx->office().requests(QStringLiteral("Sale/QuerySaleListForMobileReturn")).isEmpty());
    QCOMPARE(QApplication::focusWidget(), scan());

    // Blanks are a key like any other: sent as typed, nothing found, then emptied (the
    // clock moved past the moment rather than waited for).
    {
        Clock::Timers timers;
        enterBill(QStringLiteral("  42"));
        QCOMPARE(fx->office()
                     .lastRequest(QStringLiteral("Sale/QuerySaleListForMobileReturn"))
                     .json.value(QStringLiteral("SearchKey"))
                     .toString(),
                 QStringLiteral("  42"));
        QCOMPARE(scan()->text(), QStringLiteral("未找到销售单;"));
        timers.advance(500);
        QCOMPARE(scan()->text(), QString());
    }

    fx->office().setRefusal(QStringLiteral("Sale/QuerySaleListForMobileReturn"));
    enterBill(kAmountOff);
    QCOMPARE(prompter->last().text, QStringLiteral("查询销售单列表失败"));
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(screen->lineCount(), 0);
}

void TestReturnLoad::failedRepliesKeepTheScreen()
{
    openReturn();
    // The member cannot be read: said, and the sale's lines still come.
    fx->office().setRefusal(QStringLiteral("ClientInfo/QueryClientInfo"));
    enterBill(kFullReduction);
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));
    fx->office().clearOverrides();

    // A success that carries no member record is no record either: said, never a blank
    // member with a balance of 0.00.
    for (const QByteArray &reply :
         {QByteArray(R"({"IsSuccess":true,"Message":"","Data":{"ClientInfoList":[]}})"),
          QByteArray(R"({"IsSuccess":true,"Message":"","Data":{}})")}) {
        prompter->clear();
        fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"), reply);
        enterBill(kFullReduction);
        QCOMPARE(prompter->last().text, QStringLiteral("获取会员信息失败"));
        QCOMPARE(prompter->last().severity, 3);
        QCOMPARE(screen->lineCount(), 2);
        QCOMPARE(text("clientName"), QStringLiteral("来宾"));
        QCOMPARE(text("lbl_balance"), QString());
        fx->office().clearOverrides();
    }

    // A detail refused, or a success without a sale: said, the table cleared for it, the
    // requested sale remembered.
    const QByteArray noSale = R"({"IsSuccess":true,"Message":"","Data":{"SaleDetail":"x"}})";
    for (const QByteArray &reply : {QByteArray(), noSale}) {
        prompter->clear();
        enterBill(kFullReduction);
        QCOMPARE(screen->lineCount(), 2);
        if (reply.isEmpty())
            fx->office().setRefusal(QStringLiteral("Sale/QuerySaleDetail"));
        else
            fx->office().setReply(QStringLiteral("Sale/QuerySaleDetail"), reply);
        screen->confirmSelectSaleBill(QStringLiteral("5E3A9B20-1C4D-4F6E-8A7B-9C0D1E2F3B01"));
        QCOMPARE(prompter->last().text, QStringLiteral("查询销售单详情失败"));
        QCOMPARE(prompter->last().severity, 3);
        QCOMPARE(screen->lineCount(), 0);
        QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
        QCOMPARE(screen->controller->loaded().saleId,
                 QStringLiteral("5E3A9B20-1C4D-4F6E-8A7B-9C0D1E2F3B01"));
        fx->office().clearOverrides();
    }
}

void TestReturnLoad::pickerListsSeveralSales()
{
    openReturn();
    enterBill(kTwoOfADay);
    auto *picker = screen->findChild<SelectSaleList *>();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->geometry(), screen->rect());
    // One shade of the dark layer up to the screen's top and left edges.
    const QImage seen = picker->grab().toImage();
    QCOMPARE(seen.pixelColor(2, picker->height() / 2), seen.pixelColor(40, picker->height() / 2));
    QCOMPARE(seen.pixelColor(picker->width() / 2, 2), seen.pixelColor(picker->width() / 2, 40));
    QStandardItemModel *m = picker->saleModel();
    QCOMPARE(m->rowCount(), 9);
    QCOMPARE(textOf(picker, "saleListNumber"), QStringLiteral("2"));
    // Newest first: the sale returned in part, then the one returned in full.
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("XS202406040002"));
    QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("15.00"));
    QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("1"));
    QCOMPARE(m->index(1, 6).data().toString(), QStringLiteral("2"));
    for (int row = 2; row < 9; ++row)
        QCOMPARE(m->index(row, 5).data().toString(), QString());
    // No member: no member panel, the table at the top of the body.
    auto *view = child<QTableView>(picker, "saleListTableView");
    QVERIFY(!child<QWidget>(picker, "widget_3")->isVisible());
    QCOMPARE(view->geometry(), QRect(23, 12, 558, 321));

    // An empty row does nothing; the sale returned in full is refused.
    view->setCurrentIndex(m->index(4, 0));
    QTest::mouseClick(child<QPushButton>(picker, "addSaleBill"), Qt::LeftButton);
    QVERIFY(prompter->records().isEmpty());
    view->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(prompter->last().text, QStringLiteral("该单据已全部退货"));
    QCOMPARE(prompter->last().severity, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(screen->findChild<SelectSaleList *>());

    // The one returned in part can be chosen: it loads and the picker goes.
    view->setCurrentIndex(m->index(0, 1));
    QTest::mouseClick(child<QPushButton>(picker, "addSaleBill"), Qt::LeftButton);
    QTRY_VERIFY(!screen->findChild<SelectSaleList *>());
    QCOMPARE(screen->controller->loaded().saleNo, QStringLiteral("XS202406040002"));
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    QVERIFY(!screen->controller->wholeBill());
}

void TestReturnLoad::pickerCancels_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("取消") << "cancle_btn";
    QTest::newRow("close") << "close";
    QTest::newRow("Enter on 取消") << "enter";
}

void TestReturnLoad::pickerCancels()
{
    QFETCH(QString, how);
    openReturn();
    enterBill(kTwoOfADay);
    auto *picker = screen->findChild<SelectSaleList *>();
    QVERIFY(picker);
    QSignalSpy cancelled(picker, &SelectSaleList::cancelChooseClient);
    if (how == QLatin1String("Esc")) {
        QTest::keyClick(child<QTableView>(picker, "saleListTableView"), Qt::Key_Escape);
    } else if (how == QLatin1String("enter")) {
        auto *cancel = child<QPushButton>(picker, "cancle_btn");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
    } else
        QTest::mouseClick(child<QPushButton>(picker, how.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(QApplication::focusWidget(), scan());
    QTRY_VERIFY(!screen->findChild<SelectSaleList *>());
    QCOMPARE(screen->lineCount(), 0);
}

void TestReturnLoad::pickerWidthsAndMember()
{
    open();
    QJsonObject member{{QStringLiteral("ClientName"), QStringLiteral("张伟")},
                       {QStringLiteral("ClientCode"), QStringLiteral("8001")},
                       {QStringLiteral("ClientTel"), QStringLiteral("13800138001")}};
    auto *two = new SelectSaleList(manySales(2), &member, sale.get());
    auto *view = child<QTableView>(two, "saleListTableView");
    QCOMPARE(view->geometry(), QRect(23, 62, 558, 271));
    QCOMPARE(textOf(two, "lbl_memberanme"), QStringLiteral("张伟"));
    QCOMPARE(textOf(two, "lbl_cardnum"), QStringLiteral("8001"));
    QCOMPARE(textOf(two, "lbl_tel"), QStringLiteral("13800138001"));
    // 0.2 of 558 with nine sales or fewer, 0.16 with ten or more.
    QCOMPARE(view->columnWidth(4), 111);
    QCOMPARE(view->columnWidth(1), 167);
    delete two;

    auto *twelve = new SelectSaleList(manySales(12), nullptr, sale.get());
    view = child<QTableView>(twelve, "saleListTableView");
    QCOMPARE(twelve->saleModel()->rowCount(), 12);
    QCOMPARE(twelve->saleModel()->index(11, 0).data().toString(), QStringLiteral("12"));
    QCOMPARE(textOf(twelve, "saleListNumber"), QStringLiteral("12"));
    QCOMPARE(view->columnWidth(4), 89);
    delete twelve;
}

void TestReturnLoad::countsAreCheckedOnEveryChange()
{
    openReturn();
    enterBill(QStringLiteral("XS202406040002"));
    // 3 sold, 1 returned: 2 left, proposed.
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("2.000"));
    prompter->clear();
    returnCount(0, QStringLiteral("1"));
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("3.00"));
    // 3.00 + 6.00
    QCOMPARE(text("totalAmt"), QStringLiteral("9.00"));
    QCOMPARE(text("totalCount"), QStringLiteral("2.000"));
    returnCount(0, QStringLiteral("2"));
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("6.00"));

    returnCount(0, QStringLiteral("3"));
    QCOMPARE(prompter->last().text, QStringLiteral("退货数量大于未退货数量"));
    QCOMPARE(prompter->last().severity, 2);
    // Nothing recomputed for a count that failed.
    QCOMPARE(cell(0, RCol::Amount), QStringLiteral("6.00"));
    for (const QString &bad : {QStringLiteral("0"), QStringLiteral("1000000000")}) {
        returnCount(1, bad);
        QCOMPARE(prompter->last().text, QStringLiteral("数量必须大于0小于10亿"));
    }
    // A new rate recomputes the after-discount price and the amount.
    returnCount(1, QStringLiteral("1"));
    lineRate(1, QStringLiteral("50"));
    QCOMPARE(cell(1, RCol::AfterDiscountPrice), QStringLiteral("3.00"));
    QCOMPARE(cell(1, RCol::Amount), QStringLiteral("3.00"));
}

void TestReturnLoad::clicksOpenTheLineEditor()
{
    openReturn();
    enterBill(kFullReduction);
    auto editors = [this] { return screen->findChildren<SaleEditProduct *>().size(); };
    auto line = [this] { return screen->findChild<SaleEditProduct *>()->rules().line(); };

    // Line 1, then line 2: no editor; a third click on line 2 opens it.
    clickCell(0, 2);
    QCOMPARE(editors(), 0);
    clickCell(1, 2);
    QCOMPARE(editors(), 0);
    clickCell(1, 2);
    QCOMPARE(editors(), 1);
    QCOMPARE(line().row, 1);
    QCOMPARE(line().billType, 2);
    QCOMPARE(line().notReturned, Quantity::units(4));
    QCOMPARE(line().againstSale, true);
    QCOMPARE(line().firstField, 1);
    delete screen->findChild<SaleEditProduct *>();

    // The same line twice.
    clickCell(0, 2);
    QCOMPARE(editors(), 0);
    clickCell(0, 2);
    QCOMPARE(editors(), 1);
    QCOMPARE(line().row, 0);
    delete screen->findChild<SaleEditProduct *>();

    // With the right to change prices on a discountable line, the check box never opens
    // it, and the discount column selects the discount first.
    clickCell(1, 0);
    clickCell(1, 0);
    QCOMPARE(editors(), 0);
    clickCell(1, 6);
    QCOMPARE(editors(), 1);
    QCOMPARE(line().firstField, 2);
    delete screen->findChild<SaleEditProduct *>();

    // A blank row opens nothing.
    clickCell(5, 2);
    clickCell(5, 2);
    QCOMPARE(editors(), 0);
}

void TestReturnLoad::tickingAndSelectAll()
{
    openReturn();
    enterBill(kFullReduction);
    auto *all = child<QPushButton>(screen, "allSelect");
    auto *batch = child<QPushButton>(screen, "batchRemove");
    QVERIFY(all->isEnabled());
    QVERIFY(!batch->isEnabled());
    clickCell(0, 0);
    QCOMPARE(cell(0, RCol::IsSelect), QStringLiteral("1"));
    QVERIFY(batch->isEnabled());
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(cell(0, RCol::IsSelect), QStringLiteral("1"));
    QCOMPARE(cell(1, RCol::IsSelect), QStringLiteral("1"));
    QVERIFY(batch->isEnabled());
    // All ticked: "全选" unticks them all.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(cell(0, RCol::IsSelect), QStringLiteral("0"));
    QCOMPARE(cell(1, RCol::IsSelect), QStringLiteral("0"));
    QVERIFY(!batch->isEnabled());
    // Offline it does nothing.
    HttpClient::setForcedConnection(0);
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(cell(0, RCol::IsSelect), QStringLiteral("0"));
}

void TestReturnLoad::tipsShowOncePerSale()
{
    openReturn();
    enterBill(kPartlyReturned);
    QCOMPARE(seen(kBillTip), 1);
    QCOMPARE(reduction()->text(), QStringLiteral("0.00"));
    QVERIFY(!screen->controller->loaded().billDiscountTipDue);
    // The same sale loaded again arms the tip again.
    enterBill(kPartlyReturned);
    QCOMPARE(seen(kBillTip), 2);

    enterBill(kFullReductionPartly);
    QCOMPARE(seen(kFullTip), 1);
    QVERIFY(!child<QWidget>(screen, "lblfcrshow")->isVisible());
    QCOMPARE(screen->order.fullReduAmt, Money());
    // 2 x 3.00 + 2 x 5.50, the full reduction no longer taken off.
    QCOMPARE(text("fareceAmt"), QStringLiteral("17.00"));
}

void TestReturnLoad::refundFollowsTheReduction()
{
    openReturn();
    enterBill(kFullReduction);
    // Lines worth 50.00, less the sale's full reduction of 3.00.
    QCOMPARE(text("totalAmt"), QStringLiteral("50.00"));
    QCOMPARE(text("totalCount"), QStringLiteral("14.000"));
    QCOMPARE(reduction()->text(), QStringLiteral("100.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("47.00"));
    // A point per 10 yuan of 47.00.
    QCOMPARE(text("integral"), QStringLiteral("4"));

    reduction()->setText(QStringLiteral("80"));
    // (50 - 3) x 80 % = 37.60, refunded as the sale took it; the points alike.
    QCOMPARE(text("fareceAmt"), QStringLiteral("37.60"));
    QCOMPARE(text("integral"), QStringLiteral("3"));

    QTest::mouseClick(child<QPushButton>(screen, "billDiscount"), Qt::LeftButton);
    QCOMPARE(screen->order.reductionByAmount, 1);
    QCOMPARE(reduction()->text(), QString());
    QCOMPARE(text("fareceAmt"), QStringLiteral("47.00"));
    reduction()->setText(QStringLiteral("5"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("42.00"));
    // 47 less its share of 5.00 over 50.00: 42.30
    QCOMPARE(text("integral"), QStringLiteral("4"));
    prompter->clear();
    reduction()->setText(QStringLiteral("50"));
    QVERIFY(prompter->records().isEmpty());
    reduction()->setText(QStringLiteral("51"));
    QCOMPARE(prompter->last().text, QStringLiteral("折扣金额不能大于总计金额"));
    QCOMPARE(prompter->last().severity, 2);

    QTest::mouseClick(child<QPushButton>(screen, "billDiscount"), Qt::LeftButton);
    QCOMPARE(screen->order.reductionByAmount, 0);
    QCOMPARE(reduction()->text(), QString());
    QCOMPARE(reduction()->placeholderText(), QStringLiteral("100"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("47.00"));
}

QTEST_MAIN(TestReturnLoad)
#include "tst_returnload.moc"
