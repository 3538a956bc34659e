// Settling a return on the return screen, against the back office: Space opens the refund
// settlement with the refund rounded and the original tenders chosen, the tender keys
// and the keypad, the settlement posts the return, the sale screen's stock and the sales
// query follow, the member's messages go, the receipt prints (or the drawer opens) and
// the screen closes; the checks of the settle button; a refused or unanswered save keeps
// everything and settling again stores the return once.

#include "ControllerProbe.h"
#include "Rounding.h"
#include "returnwindow.h"

#include "AccountData.h"
#include "Checkout/checkoutpad.h"
#include "Client/selectclientcheckout.h"
#include "Print/receiptengine.h"
#include "Report/salereportform.h"
#include "SaleReturn/salereturncheckout.h"
#include "Session.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace returnwindow;

class TestRefundRoad : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init()
    {
        start();
        recordPrints();
    }
    void cleanup() { finish(); }

    void wholeSaleSettlesWithItsTenders();
    void returnedUnitsRestockTheSaleScreen_data();
    void returnedUnitsRestockTheSaleScreen();
    void twoTendersComeCombined();
    void storedValueNeedsAMember();
    void reductionSharedOverTheLines();
    void partlyReturnedSaleOffersWhatIsLeft();
    void refusedAndUnansweredSaves_data();
    void refusedAndUnansweredSaves();
    void unsureReturnIsLocked_data();
    void unsureReturnIsLocked();
    void reductionPutPastTheKeysWhileUnsure_data();
    void reductionPutPastTheKeysWhileUnsure();
    void settleButtonRefusals_data();
    void settleButtonRefusals();
    void rateOfZeroRefundsTheWhole();
    void keyAgainAfterTheSaveStoresNothingMore();
    void refundOfThreeDecimalsSettles_data();
    void refundOfThreeDecimalsSettles();
    void rateReturnRecordsWhatIsRefunded_data();
    void rateReturnRecordsWhatIsRefunded();
    void fromTheSalesQuery();
    void receiptOffOpensTheDrawer();
    void roundedRefund();
    void changeOnTheShopsReturnReceipt();
    void combinedRefundFillsTheRemainder();
    void refundAtTheBound_data();
    void refundAtTheBound();
    void freeReturnPicksAMemberForStoredValue();
    void missingStyleSheet();
    void refundDialogLooks_data();
    void refundDialogLooks();
    void combinedRefundTicksFollowTheRows_data();
    void combinedRefundTicksFollowTheRows();

private:
    // The sale window as <name>.png in the folder CASHIER_SHOTS names, when it names one;
    // false only when the picture could not be saved.
    bool shot(const QString &name) const
    {
        const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
        if (shots.isEmpty())
            return true;
        QDir().mkpath(shots);
        return sale->grab().save(QStringLiteral("%1/%2.png").arg(shots, name));
    }
    // A tap on a widget of the sale window, where the cashier's finger lands: the pointer
    // moves there and stays, as on a touch screen.
    void tap(QWidget *w)
    {
        const QPoint at = w->mapTo(sale.get(), w->rect().center());
        QTest::mouseMove(sale->windowHandle(), at);
        QTest::mouseClick(sale->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void tap(const char *name) { tap(child<QPushButton>(dialog(), name)); }
    // Whether a tender button shows chosen, as drawn: a chosen one is filled with the
    // edition's accent colour, an unchosen one is white or a light tint of it.
    bool ticked(const char *name) const
    {
        const QImage look = child<QPushButton>(dialog(), name)->grab().toImage();
        return look.pixelColor(look.width() - 8, look.height() / 2).red() < 160;
    }
    // The returns the back office keeps.
    int storedReturns()
    {
        int n = 0;
        fx->office().withStore(
            [&](backoffice::Store &s) { n = s.list(QStringLiteral("salereturns")).size(); });
        return n;
    }
    QJsonObject saleDetail(const QString &saleNo)
    {
        QJsonObject sale;
        fx->office().withStore([&](backoffice::Store &s) {
            sale = s.find(QStringLiteral("sales"), QStringLiteral("SaleNo"), saleNo);
        });
        const ServerReply r = HttpClient::post(
            QStringLiteral("Sale/QuerySaleDetail"),
            ServerRequest::make({{QStringLiteral("SaleId"), sale.value("SaleId").toString()}},
                                ServerRequest::Session));
        return r.dataObject().value(QStringLiteral("SaleDetail")).toObject();
    }
    // The return stored as refunded 14.70: 10.00 in cash and 4.70 by bank card.
    void storedAsCashAndCard()
    {
        const QJsonObject bill =
            fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
        QCOMPARE(bill.value(QStringLiteral("payType")).toString(), QStringLiteral("12"));
        QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 10.0);
        QCOMPARE(bill.value(QStringLiteral("BankAmt")).toDouble(), 4.7);
        QCOMPARE(bill.value(QStringLiteral("PreAmt")).toDouble(), 0.0);
        QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 14.7);
    }
};

void TestRefundRoad::wholeSaleSettlesWithItsTenders()
{
    openReturn();
    QSignalSpy returned(screen, &AddSaleReturnBySale::signal_returnProInfo);
    enterBill(kMemberCashSale);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(text("fareceAmt"), QStringLiteral("18.70"));
    // What the bill says of the member comes from the member's record, whatever the
    // labels happen to show.
    screen->findChild<QWidget *>(QStringLiteral("clientName"))
        ->setProperty("text", QStringLiteral("别人"));
    screen->findChild<QWidget *>(QStringLiteral("allIntegral"))
        ->setProperty("text", QStringLiteral("9"));

    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->size(), screen->size());
    QCOMPARE(dlg("TitleText"), QStringLiteral("退货结算"));
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("18.70"));
    QCOMPARE(dlg("txPayType1Title"), QStringLiteral("现金"));
    QCOMPARE(row(1)->text(), QStringLiteral("18.70"));
    QVERIFY(row(2)->isHidden());
    QTRY_VERIFY(row(1)->hasFocus());
    QCOMPARE(row(1)->selectedText(), QStringLiteral("18.70"));

    // F2 and F1 move the refund between bank card and cash; F4 turns combined payment on
    // and off (the shop keeps stored value: nothing else changes).
    QTest::keyClick(row(1), Qt::Key_F2);
    QVERIFY(row(1)->isHidden());
    QCOMPARE(dlg("txPayType2Title"), QStringLiteral("银联卡"));
    QCOMPARE(row(2)->text(), QStringLiteral("18.70"));
    QTest::keyClick(row(2), Qt::Key_F1);
    QVERIFY(row(2)->isHidden());
    QCOMPARE(row(1)->text(), QStringLiteral("18.70"));
    QTest::keyClick(row(1), Qt::Key_F4);
    QVERIFY(d->tender().group);
    QTest::keyClick(row(1), Qt::Key_F4);
    QVERIFY(!d->tender().group);

    // The keypad types into the focused amount: "1", "00", then ￥50 on 100.00.
    row(1)->setFocus();
    row(1)->selectAll();
    QTest::mouseClick(child<QPushButton>(d, "pushButton_cash_1"), Qt::LeftButton);
    QTRY_COMPARE(row(1)->text(), QStringLiteral("1"));
    QVERIFY2(row(1)->hasFocus(), QApplication::focusWidget()
                                     ? qPrintable(QApplication::focusWidget()->objectName())
                                     : "no focus");
    QTest::mouseClick(child<QPushButton>(d, "pushButton_cash_00"), Qt::LeftButton);
    QTRY_COMPARE(row(1)->text(), QStringLiteral("100"));
    row(1)->setText(QStringLiteral("100.00"));
    QTest::mouseClick(child<QPushButton>(d, "pushButton_cash_50"), Qt::LeftButton);
    QCOMPARE(row(1)->text(), QStringLiteral("150"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("131.30"));
    QTest::mouseClick(child<QPushButton>(d, "pushButton_cash_delete"), Qt::LeftButton);
    QTRY_COMPARE(row(1)->text(), QStringLiteral("15"));
    row(1)->selectAll();
    QTest::keyClicks(row(1), QStringLiteral("18.7"));
    QCOMPARE(dlg("ReceAmt"), QStringLiteral("18.70"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));

    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("Type")).toInt(), 2);
    QVERIFY(!bill.value(QStringLiteral("SaleId")).toString().isEmpty());
    QCOMPARE(bill.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(bill.value(QStringLiteral("ClientName")).toString(), QStringLiteral("张伟"));
    QCOMPARE(bill.value(QStringLiteral("payType")).toString(), QStringLiteral("1"));
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 18.7);
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 18.7);
    QCOMPARE(bill.value(QStringLiteral("ReturnAmt")).toDouble(), 18.7);
    QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
    QCOMPARE(bill.value(QStringLiteral("ClientType")).toString(), QStringLiteral("2"));
    QVERIFY(!QUuid::fromString(bill.value(QStringLiteral("TillBillId")).toString()).isNull());
    QCOMPARE(bill.value(QStringLiteral("ProductList")).toArray().size(), 2);

    // The sale screen learns what came back.
    QCOMPARE(returned.size(), 1);
    // Each line's product and count, as posted.
    const auto back = returned.first().first().value<QVector<Returns::ReturnedStock>>();
    const QJsonArray posted = bill.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(back.size(), 2);
    for (int i = 0; i < back.size(); ++i) {
        const QJsonObject line = posted.at(i).toObject();
        QCOMPARE(back.at(i).productId, line.value(QStringLiteral("ProductId")).toString());
        QCOMPARE(back.at(i).count.toDouble(), line.value(QStringLiteral("ReturnCount")).toDouble());
    }

    // The member's messages.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 1);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    const QJsonObject push = fx->office().lastRequest(QStringLiteral("Common/PushMessage")).json;
    QCOMPARE(push.value(QStringLiteral("Type")).toInt(), 2);
    QCOMPARE(push.value(QStringLiteral("BusinessNo")).toString(), kMemberCashSale);
    QCOMPARE(push.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(push.value(QStringLiteral("Amt")).toDouble(), 18.7);
    QCOMPARE(push.value(QStringLiteral("RemainTotalPoints")).toDouble(),
             1280.0 - bill.value(QStringLiteral("TotalPoints")).toDouble());
    const QJsonObject sms = fx->office().lastRequest(QStringLiteral("Common/SmsPushMessage")).json;
    QCOMPARE(sms.value(QStringLiteral("Type")).toInt(), 5);
    QCOMPARE(sms.value(QStringLiteral("ReturnCount")).toDouble(), 5.0);
    QVERIFY(!sms.value(QStringLiteral("BusiDate")).toString().contains(QLatin1Char('T')));

    // The return receipt.
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().first, 1);
    const QJsonObject job = jobs.first().second.first().toObject();
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 2);
    QVERIFY(job.value(QStringLiteral("ReturnNo")).toString().startsWith(QLatin1String("XT")));
    QCOMPARE(job.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("8001"));
    QCOMPARE(job.value(QStringLiteral("AllIntegral")).toDouble(), 1280.0);

    // The back office took everything back.
    const QJsonObject detail = saleDetail(kMemberCashSale);
    QCOMPARE(detail.value(QStringLiteral("BillState")).toString(), QStringLiteral("2"));
    for (const QJsonValue &l : detail.value(QStringLiteral("ProductList")).toArray())
        QCOMPARE(l[QStringLiteral("NoReturnCount")].toDouble(), 0.0);
}

void TestRefundRoad::twoTendersComeCombined()
{
    const QString no =
        postSale({{QStringLiteral("P0002"), 10, 1}, {QStringLiteral("P0003"), 5, 1}}, 9, 6);
    QVERIFY(!no.isEmpty());
    openReturn();
    enterBill(no);
    QCOMPARE(text("fareceAmt"), QStringLiteral("15.00"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QVERIFY(d->tender().group && d->tender().cash && d->tender().bank);
    QCOMPARE(dlg("txPayType1Title"), QStringLiteral("现金"));
    QCOMPARE(row(1)->text(), QStringLiteral("9.00"));
    QCOMPARE(dlg("txPayType2Title"), QStringLiteral("银联卡"));
    QCOMPARE(row(2)->text(), QStringLiteral("6.00"));
    QTest::keyClick(row(1), Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("payType")).toString(), QStringLiteral("12"));
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 9.0);
    QCOMPARE(bill.value(QStringLiteral("BankAmt")).toDouble(), 6.0);
    // A guest: no member message, the text message with no member.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    QCOMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 0);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Common/SmsPushMessage"))
                 .json.value(QStringLiteral("ClientId"))
                 .toString(),
             QString());
}

void TestRefundRoad::storedValueNeedsAMember()
{
    const QString no = postSale({{QStringLiteral("P0002"), 10, 1}}, 10, 0);
    openReturn();
    enterBill(no);
    QVERIFY(screen->order.clientId.isEmpty());
    // A settlement onto a stored-value card reaching the save of a guest's return.
    Returns::RefundSettlement onCard;
    onCard.tenders = {CheckoutRules::StoredValue};
    onCard.storedValue = Money::fromFen(1000);
    onCard.due = Money::fromFen(1000);
    onCard.received = Money::fromFen(1000);
    screen->saveBill(onCard);
    QCOMPARE(seen(QStringLiteral("退款到储值卡须先选择会员")), 1);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 0);
    QVERIFY(sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(screen->lineCount(), 1);
}

void TestRefundRoad::reductionSharedOverTheLines()
{
    const QString no = postSale({{QStringLiteral("P0002"), 10, 1},
                                 {QStringLiteral("P0003"), 10, 1},
                                 {QStringLiteral("P0004"), 10, 1}},
                                30, 0);
    openReturn();
    enterBill(no);
    QCOMPARE(text("fareceAmt"), QStringLiteral("30.00"));
    QTest::mouseClick(child<QPushButton>(screen, "billDiscount"), Qt::LeftButton);
    QCOMPARE(screen->order.reductionByAmount, 1);
    reduction()->setText(QStringLiteral("10"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("20.00"));

    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    // Less than the sale took: no longer the whole bill, so cash takes the refund.
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("20.00"));
    QCOMPARE(row(1)->text(), QStringLiteral("20.00"));
    QVERIFY(!d->tender().group);
    QTest::mouseClick(child<QPushButton>(d, "pushButton_cash_checkout"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());

    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    const QJsonArray lines = bill.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.at(0)[QStringLiteral("AfterAmt")].toDouble(), 6.66);
    QCOMPARE(lines.at(1)[QStringLiteral("AfterAmt")].toDouble(), 6.67);
    QCOMPARE(lines.at(2)[QStringLiteral("AfterAmt")].toDouble(), 6.67);
    QCOMPARE(lines.at(0)[QStringLiteral("DiscountAmt")].toDouble(), 3.34);
    QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), 20.0);
    QCOMPARE(bill.value(QStringLiteral("DisAmt")).toDouble(), 10.0);
    QCOMPARE(bill.value(QStringLiteral("FavAmt")).toString(), QStringLiteral("10.00"));
    QVERIFY(!bill.contains(QStringLiteral("DiscountRate")));
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 20.0);
}

void TestRefundRoad::partlyReturnedSaleOffersWhatIsLeft()
{
    const QString no = postSale({{QStringLiteral("P0002"), 3, 3}}, 9, 0);
    openReturn();
    enterBill(no);
    // One of the three goes back.
    returnCount(0, QStringLiteral("1"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("3.00"));
    QVERIFY(settleKey());
    QCOMPARE(row(1)->text(), QStringLiteral("3.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QJsonObject detail = saleDetail(no);
    QCOMPARE(detail.value(QStringLiteral("BillState")).toString(), QStringLiteral("1"));

    // The sale again: two are left to return.
    openReturn();
    enterBill(no);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ReturnQuantity).toDouble(), 2.0);
    QCOMPARE(text("fareceAmt"), QStringLiteral("6.00"));
    QVERIFY(settleKey());
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    detail = saleDetail(no);
    QCOMPARE(detail.value(QStringLiteral("BillState")).toString(), QStringLiteral("2"));
}

void TestRefundRoad::refusedAndUnansweredSaves_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 0 << "服务器忙，请稍后再试";
    QTest::newRow("unanswered") << 1 << "网络异常，退货可能已保存，再次结算不会重复保存";
}

void TestRefundRoad::refusedAndUnansweredSaves()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    if (kind == 0)
        fx->office().setReply(QStringLiteral("Sale/AddSaleReturn"),
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), message}});
    else
        fx->office().setLostReply(QStringLiteral("Sale/AddSaleReturn"));
    openReturn();
    QSignalSpy returned(screen, &AddSaleReturnBySale::signal_returnProInfo);
    enterBill(kMemberCashSale);
    const int before = storedReturns();
    QVERIFY(settleKey());
    QTest::keyClick(row(1), Qt::Key_Space);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    QCOMPARE(seen(message), 1);
    QCOMPARE(prompter->records().last().severity, 3);
    // Dialog, lines and member stay; nothing went to the sale screen or the printer.
    QVERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(text("clientName"), QStringLiteral("张伟"));
    QCOMPARE(returned.size(), 0);
    QVERIFY(jobs.isEmpty());
    QCOMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 0);
    QCOMPARE(storedReturns(), before + kind);

    // Settling again stores the return once.
    fx->office().clearOverrides();
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const auto posts = fx->office().requests(QStringLiteral("Sale/AddSaleReturn"));
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).json.value(QStringLiteral("TillBillId")),
             posts.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(storedReturns(), before + 1);
    QCOMPARE(returned.size(), 1);
    QCOMPARE(jobs.size(), 1);
}

void TestRefundRoad::unsureReturnIsLocked_data()
{
    // How the answer to the stored return goes astray, and what the cashier then tries.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("attempt");
    using backoffice::Override;
    QTest::newRow("lost, count raised") << int(Override::LostReply) << QStringLiteral("count");
    QTest::newRow("error page, member typed") << int(Override::Garbage) << QStringLiteral("member");
    QTest::newRow("HTTP 500, rate typed") << int(Override::Refusal) << QStringLiteral("rate");
    QTest::newRow("lost, line deleted") << int(Override::LostReply) << QStringLiteral("delete");
    QTest::newRow("lost, Esc") << int(Override::LostReply) << QStringLiteral("Esc");
}

void TestRefundRoad::unsureReturnIsLocked()
{
    // Member 张伟's sale of 2 x 2.00 and 3 x 4.90: one unit of the first line and the three
    // of the second go back, 2.00 + 14.70 = 16.70. The return is stored and its answer goes
    // astray: the screen says it may be saved and keeps lines, member and amounts as they
    // were sent; settled again it is the one return, of 1 + 3 units.
    QFETCH(int, kind);
    QFETCH(QString, attempt);
    const QString action = QStringLiteral("Sale/AddSaleReturn");
    const QString locked = QStringLiteral("上一次结算结果未知，请先再次结算确认");
    openReturn();
    enterBill(kMemberCashSale);
    QCOMPARE(screen->lineCount(), 2);
    returnCount(0, QStringLiteral("1"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("16.70"));
    const int before = storedReturns();
    backoffice::Override o;
    o.kind = static_cast<backoffice::Override::Kind>(kind);
    o.afterAction = true;
    fx->office().setOverride(action, o);
    QVERIFY(settleKey());
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(seen(QStringLiteral("网络异常，退货可能已保存，再次结算不会重复保存")) == 1);
    QCOMPARE(storedReturns(), before + 1);
    fx->office().clearOverrides();
    QTest::keyClick(row(1), Qt::Key_Escape);
    QTRY_VERIFY(!dialog() || !dialog()->isVisible());
    prompter->clear();

    if (attempt == QLatin1String("count")) {
        returnCount(0, QStringLiteral("2"));
    } else if (attempt == QLatin1String("member")) {
        auto *member = child<QLineEdit>(screen, "scanClient");
        member->setFocus();
        QTest::keyClicks(member, QStringLiteral("8002"));
    } else if (attempt == QLatin1String("rate")) {
        reduction()->setFocus();
        QTest::keyClicks(reduction(), QStringLiteral("9"));
    } else if (attempt == QLatin1String("delete")) {
        table()->setCurrentIndex(screen->lineModel()->index(0, 0));
        key(Qt::Key_Delete);
    } else {
        key(Qt::Key_Escape);
    }
    QTRY_VERIFY(prompter->saw(locked));
    QVERIFY(sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(cell(0, RCol::ReturnQuantity).toDouble(), 1.0);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("16.70"));

    QVERIFY(settleKey());
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const auto posts = fx->office().requests(action);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).json.value(QStringLiteral("TillBillId")),
             posts.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(storedReturns(), before + 1);
}

void TestRefundRoad::reductionPutPastTheKeysWhileUnsure_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("pasted from the menu") << QStringLiteral("paste");
    QTest::newRow("committed by an input method") << QStringLiteral("input method");
}

void TestRefundRoad::reductionPutPastTheKeysWhileUnsure()
{
    // Two waters at 2.00 taken back without a sale at a rate of 50: 4.00 x 50 % = 2.00
    // refunded. The return is stored and its answer goes astray. "100" put into the
    // reduction then would make the refund 4.00, paid out while the back office keeps the
    // 2.00 it stored under the same id: it changes nothing, and settling again posts and
    // keeps the 2.00.
    QFETCH(QString, way);
    const QString action = QStringLiteral("Sale/AddSaleReturn");
    openReturn();
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    {
        // The code leaves the input a moment after each scan.
        Clock::Timers timers;
        for (int i = 0; i < 2; ++i) {
            scan()->setFocus();
            QTest::keyClicks(scan(), QStringLiteral("6921168509256"));
            QTest::keyClick(scan(), Qt::Key_Return);
            timers.advance(500);
        }
    }
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(cell(0, RCol::ReturnQuantity).toDouble(), 2.0);
    QCOMPARE(text("fareceAmt"), QStringLiteral("4.00"));
    reduction()->setFocus();
    QTest::keyClicks(reduction(), QStringLiteral("50"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("2.00"));

    const int before = storedReturns();
    fx->office().setLostReply(action);
    QVERIFY(settleKey());
    QCOMPARE(row(1)->text(), QStringLiteral("2.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(seen(QStringLiteral("网络异常，退货可能已保存，再次结算不会重复保存")) == 1);
    QCOMPARE(storedReturns(), before + 1);
    fx->office().clearOverrides();
    QTest::keyClick(row(1), Qt::Key_Escape);
    QTRY_VERIFY(!dialog() || !dialog()->isVisible());
    prompter->clear();

    putPastTheKeys(reduction(), QStringLiteral("100"), way);
    QVERIFY(prompter->saw(QStringLiteral("上一次结算结果未知，请先再次结算确认")));
    QCOMPARE(reduction()->text(), QStringLiteral("50"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("2.00"));
    QCOMPARE(screen->figures.refundDue.text(2), QStringLiteral("2.00"));
    QCOMPARE(screen->controller->reduction().figure(), 50.0);

    // Settled again: the same return under the same id, refunding 2.00, stored once.
    QVERIFY(settleKey());
    QCOMPARE(row(1)->text(), QStringLiteral("2.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const auto posts = fx->office().requests(action);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).json.value(QStringLiteral("TillBillId")),
             posts.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(posts.at(1).json.value(QStringLiteral("FAReceAmt")).toDouble(), 2.0);
    QCOMPARE(posts.at(1).json.value(QStringLiteral("CashAmt")).toDouble(), 2.0);
    QCOMPARE(storedReturns(), before + 1);

    // The return as the back office gives it back.
    QString returnId;
    fx->office().withStore([&](backoffice::Store &s) {
        returnId = s.list(QStringLiteral("salereturns"))
                       .last()
                       .toObject()
                       .value(QStringLiteral("ReturnId"))
                       .toString();
    });
    const ServerReply r = HttpClient::post(
        QStringLiteral("Sale/QuerySaleReturnDetail"),
        ServerRequest::make({{QStringLiteral("ReturnId"), returnId}}, ServerRequest::Session));
    QVERIFY2(r.ok, qPrintable(r.message));
    const QJsonObject stored = r.dataObject().value(QStringLiteral("SaleReturnDetail")).toObject();
    QCOMPARE(stored.value(QStringLiteral("FAReceAmt")).toDouble(), 2.0);
    QCOMPARE(stored.value(QStringLiteral("TotalAmt")).toDouble(), 2.0);
    QCOMPARE(stored.value(QStringLiteral("DiscountRate")).toDouble(), 50.0);
}

void TestRefundRoad::settleButtonRefusals_data()
{
    QTest::addColumn<QString>("sobState");
    QTest::addColumn<int>("byAmount");
    QTest::addColumn<QString>("reductionText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("stock-taking") << "3" << 0 << ""
                                  << "当前后台正在盘点，不能开单。"
                                  << "";
    QTest::newRow("book closed") << "2" << 0 << ""
                                 << "当前账套不是开账状态，不能开单"
                                 << "";
    QTest::newRow("rate above 100") << "1" << 0 << "101"
                                    << "折扣格式不合法"
                                    << "discountRateOrAmt";
    QTest::newRow("amount above total") << "1" << 1 << "18.71"
                                        << "折扣金额不能大于总计金额"
                                        << "discountRateOrAmt";
}

void TestRefundRoad::settleButtonRefusals()
{
    QFETCH(QString, sobState);
    QFETCH(int, byAmount);
    QFETCH(QString, reductionText);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    openReturn();
    enterBill(kMemberCashSale);
    if (byAmount)
        QTest::mouseClick(child<QPushButton>(screen, "billDiscount"), Qt::LeftButton);
    reduction()->setText(reductionText);
    Session::current().login().SOBState = sobState;
    const int before = seen(message); // the reduction input may have told already
    QVERIFY(!settleKey());
    QCOMPARE(seen(message), before + 1);
    QCOMPARE(prompter->records().last().severity, 2);
    if (!focus.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                 : QString(),
                     focus);
    Session::current().login().SOBState = QStringLiteral("1");
}

void TestRefundRoad::rateOfZeroRefundsTheWhole()
{
    openReturn();
    enterBill(kMemberCashSale);
    reduction()->setText(QStringLiteral("0"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("0.00"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    // No reduction: the input says 100, and the whole total is refunded.
    QCOMPARE(reduction()->text(), QStringLiteral("100"));
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("18.70"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 100.0);
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 18.7);
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 18.7);
    QVERIFY(!bill.contains(QStringLiteral("FavAmt")));
}

// A second Space that reaches the settlement before it has gone (pressed while the save
// was on its way) posts nothing more: the return is stored once.
void TestRefundRoad::keyAgainAfterTheSaveStoresNothingMore()
{
    openReturn();
    enterBill(kMemberCashSale);
    QVERIFY(settleKey());
    const int before = storedReturns();
    QLineEdit *first = row(1);
    // Both keys are handled before the event loop runs again.
    QTest::keyClick(first, Qt::Key_Space);
    QTest::keyClick(first, Qt::Key_Space);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    QCOMPARE(storedReturns(), before + 1);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
}

void TestRefundRoad::refundOfThreeDecimalsSettles_data()
{
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<double>("rounding");
    // 18.70 at 45 % is 8.415: kept to the fen, 8.42, 0.005 more than shown.
    QTest::newRow("kept, 8.415") << "1"
                                 << "45"
                                 << "8.415"
                                 << "8.42" << 0.005;
    // Cut to the yuan, as shown: 8.00, never the 8.42 the fen would round to first.
    QTest::newRow("yuan cut, 8.415") << "2"
                                     << "45"
                                     << "8.415"
                                     << "8.00" << -0.415;
    // 18.70 at 96.25 % is 17.99875, shown 17.999: cut to the yuan, 17.00 (not 18.00).
    QTest::newRow("yuan cut, 17.999") << "2"
                                      << "96.25"
                                      << "17.999"
                                      << "17.00" << -0.999;
    // 18.70 at 50.51 % is 9.44537, shown 9.445: to the jiao, 9.40 (not 9.50).
    QTest::newRow("jiao, 9.445") << "5"
                                 << "50.51"
                                 << "9.445"
                                 << "9.40" << -0.045;
}

// A shop that shows prices with three decimals: the refund shown is rounded once by the
// shop's rule, and the record's rounding is the whole difference between what was shown
// and what is paid out.
void TestRefundRoad::refundOfThreeDecimalsSettles()
{
    QFETCH(QString, fraction);
    QFETCH(QString, rate);
    QFETCH(QString, shown);
    QFETCH(QString, paid);
    QFETCH(double, rounding);
    openReturn();
    ShopSettings::current().setPriceDigits(3);
    // The back office reads the shop's digits from its own settings when it checks the
    // rounding the return carries.
    const auto setDigits = [this](const QString &digits) {
        fx->office().setShopConfig(QStringLiteral("PriceDecimalDigits"), digits);
    };
    setDigits(QStringLiteral("3"));
    const auto restore = qScopeGuard([&] {
        ShopSettings::current().setPriceDigits(2);
        setDigits(QStringLiteral("2"));
    });
    AccountData::setConfig(QStringLiteral("Fraction"), fraction);
    enterBill(kMemberCashSale);
    reduction()->setText(rate);
    QCOMPARE(text("fareceAmt"), shown);
    QVERIFY(settleKey());
    QCOMPARE(dlg("FAReceAmt"), paid);
    QCOMPARE(row(1)->text(), paid);
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QVERIFY(!prompter->saw(QStringLiteral("结算金额与单据不符，请重新结算")));
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), paid.toDouble());
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), rounding);
    // The member's stored value takes it.
    QCOMPARE(bill.value(QStringLiteral("PreAmt")).toDouble(), paid.toDouble());
}

void TestRefundRoad::rateReturnRecordsWhatIsRefunded_data()
{
    QTest::addColumn<int>("digits");       // the shop's price digits
    QTest::addColumn<QString>("fraction"); // the shop's rounding rule
    QTest::addColumn<double>("price");     // one unit sold and returned
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<double>("rounding");
    QTest::addColumn<double>("off");      // the line's DiscountAmt
    QTest::addColumn<QString>("printed"); // the receipt's rounding line
    // 2.05 at 90 is 1.845: 1.85 shown, paid and recorded, 0.20 off.
    QTest::newRow("2.05 at 90") << 2 << "1" << 2.05 << "1.85"
                                << "1.85" << 0.0 << 0.2 << "抹零：0.00";
    // 0.35 at 90 is 0.315: 0.32, 0.03 off.
    QTest::newRow("0.35 at 90") << 2 << "1" << 0.35 << "0.32"
                                << "0.32" << 0.0 << 0.03 << "抹零：0.00";
    // Three price digits: 1.845 shown, 1.85 paid with a rounding of 0.005, which the
    // receipt prints as stored (not 0.010): 2.05 at 90 % and 0.005 make the 1.85 refunded.
    QTest::newRow("2.05 at 90, three digits") << 3 << "1" << 2.05 << "1.845"
                                              << "1.85" << 0.005 << 0.2 << "抹零：0.005";
    // 0.315 cut to the jiao: 0.30, a rounding of -0.015 (not -0.020).
    QTest::newRow("0.35 at 90, three digits, jiao cut")
        << 3 << "3" << 0.35 << "0.315"
        << "0.30" << -0.015 << 0.03 << "抹零：-0.015";
}

// A rate typed on the return is taken exactly and rounded once: the screen, the money
// paid out, the record and the receipt say the same figure.
void TestRefundRoad::rateReturnRecordsWhatIsRefunded()
{
    QFETCH(int, digits);
    QFETCH(QString, fraction);
    QFETCH(double, price);
    QFETCH(QString, shown);
    QFETCH(QString, paid);
    QFETCH(double, rounding);
    QFETCH(double, off);
    QFETCH(QString, printed);
    const QString no = postSale({{QStringLiteral("P0001"), price, 1}}, price, 0);
    QVERIFY(!no.isEmpty());
    openReturn();
    const QString digitsText = QString::number(digits);
    ShopSettings::current().setPriceDigits(digits);
    fx->office().setShopConfig(QStringLiteral("PriceDecimalDigits"), digitsText);
    fx->office().setShopConfig(QStringLiteral("Fraction"), fraction);
    const auto restore = qScopeGuard([&] {
        ShopSettings::current().setPriceDigits(2);
        fx->office().setShopConfig(QStringLiteral("PriceDecimalDigits"), QStringLiteral("2"));
        fx->office().setShopConfig(QStringLiteral("Fraction"), QStringLiteral("1"));
    });
    AccountData::setConfig(QStringLiteral("Fraction"), fraction);
    enterBill(no);
    QCOMPARE(screen->lineCount(), 1);
    reduction()->clear();
    QTest::keyClicks(reduction(), QStringLiteral("90"));
    QCOMPARE(text("fareceAmt"), shown);
    QVERIFY(settleKey());
    QCOMPARE(dlg("FAReceAmt"), paid);
    QCOMPARE(row(1)->text(), paid);
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(seen(QStringLiteral("退货成功")), 1);

    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), paid.toDouble());
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), paid.toDouble());
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), rounding);
    QCOMPARE(bill.value(QStringLiteral("DiscountRate")).toDouble(), 90.0);
    QCOMPARE(bill.value(QStringLiteral("ReturnAmt")).toDouble(), price);
    // What is refunded before the rounding, to the fen: what the line comes to.
    const double refunded = testsupport::roundTo(price - off, 2);
    QCOMPARE(bill.value(QStringLiteral("DiscountAmt")).toDouble(), refunded);
    const QJsonObject line = bill.value(QStringLiteral("ProductList")).toArray().at(0).toObject();
    QCOMPARE(line.value(QStringLiteral("AfterAmt")).toDouble(), refunded);
    QCOMPARE(line.value(QStringLiteral("AfterPrice")).toDouble(), refunded);
    QCOMPARE(line.value(QStringLiteral("DiscountAmt")).toDouble(), off);

    // The receipt prints the rounding the record holds, at the shop's digits.
    QCOMPARE(jobs.size(), 1);
    const RenderedReceipt r =
        ReceiptEngine::renderJob(ReceiptSession::current(), jobs.first().second.first().toObject());
    QVERIFY2(r.text.contains(printed), qPrintable(r.text));
    QVERIFY2(r.text.contains(QStringLiteral("应退：") + paid), qPrintable(r.text));
}

void TestRefundRoad::fromTheSalesQuery()
{
    const QString no = postSale({{QStringLiteral("P0002"), 3, 2}}, 6, 0);
    open();
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClick(scan, Qt::Key_F5);
    auto *report = sale->findChild<SaleReportForm *>();
    QVERIFY(report);
    QTRY_COMPARE(textOf(report, "lblSaleNo"), no);
    QTest::keyClick(report, Qt::Key_F7);
    screen = report->findChild<AddSaleReturnBySale *>();
    QVERIFY(screen);
    QCOMPARE(screen->lineCount(), 1);
    const int lists = fx->office().requests(QStringLiteral("Sale/QueryBillList")).size();
    QVERIFY(settleKey());
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!report->findChild<AddSaleReturnBySale *>());
    // The query's list comes again from page 1.
    QTRY_VERIFY(fx->office().requests(QStringLiteral("Sale/QueryBillList")).size() > lists);
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Sale/QueryBillList"))
                 .json.value(QStringLiteral("Page"))
                 .toInt(),
             1);
}

void TestRefundRoad::receiptOffOpensTheDrawer()
{
    openReturn();
    enterBill(kMemberCashSale);
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d && d->isPrint);
    QTest::mouseClick(child<QPushButton>(d, "openPrint"), Qt::LeftButton);
    QVERIFY(!d->isPrint);
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().first, 2);
    QVERIFY(jobs.first().second.isEmpty());
}

void TestRefundRoad::roundedRefund()
{
    // 4.00 + 3 x 4.90 = 18.70 of 张伟's, the rounding cutting it to 18.00 in cash.
    SoldBill b;
    b.clientId = QStringLiteral("C0001");
    b.lines = {{QStringLiteral("P0001"), 4, 1}, {QStringLiteral("P0012"), 4.90, 3}};
    b.due = 18;
    b.fraction = -0.7;
    b.cash = 18;
    const QString no = postSale(b);
    openReturn();
    AccountData::setConfig(QStringLiteral("Fraction"), QStringLiteral("2")); // whole yuan, cut
    enterBill(no);
    QCOMPARE(text("fareceAmt"), QStringLiteral("18.70"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    // The sale's own cash comes back, less what the rounding cuts off: no change on a
    // refund.
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("18.00"));
    QCOMPARE(row(1)->text(), QStringLiteral("18.00"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 18.0);
    QCOMPARE(bill.value(QStringLiteral("FractionAmt")).toDouble(), -0.7);
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 18.0);
    QCOMPARE(bill.value(QStringLiteral("ReceAmt")).toDouble(), 18.0);
    QCOMPARE(bill.value(QStringLiteral("GivechangeAmt")).toDouble(), 0.0);
    QCOMPARE(bill.value(QStringLiteral("ReturnAmt")).toDouble(), 18.7);
}

// A refund of 9.00 typed as "￥50": the shop's own return receipts (58 and 80 mm) show
// the cash handed over, 59.00, and the change, 50.00.
void TestRefundRoad::changeOnTheShopsReturnReceipt()
{
    const QString no = postSale({{QStringLiteral("P0003"), 3.0, 3}}, 9.0, 0);
    QVERIFY(!no.isEmpty());
    openReturn();
    enterBill(no);
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(row(1)->text(), QStringLiteral("9.00"));
    row(1)->setFocus();
    QTest::mouseClick(child<QPushButton>(d, "pushButton_cash_50"), Qt::LeftButton);
    QCOMPARE(row(1)->text(), QStringLiteral("59"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("50.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(jobs.size(), 1);
    for (const int width : {1, 2}) {
        QJsonObject job = jobs.first().second.first().toObject();
        QJsonObject printSet = job.value(QStringLiteral("PrintSet")).toObject();
        printSet.insert(QStringLiteral("WidthType"), width);
        job.insert(QStringLiteral("PrintSet"), printSet);
        const RenderedReceipt r = ReceiptEngine::renderJob(ReceiptSession::current(), job);
        QVERIFY2(r.text.contains(QStringLiteral("退货小票")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("现金：59.00")), qPrintable(r.text));
        QVERIFY2(r.text.contains(QStringLiteral("找零：50.00")), qPrintable(r.text));
    }
}

// In a combined refund a tender taken out gives its row and its look back, and a bank
// card added beside the cash takes what the cash leaves of the refund, as at the checkout.
void TestRefundRoad::combinedRefundFillsTheRemainder()
{
    openReturn();
    enterBill(kMemberCashSale);
    // 3 x 4.90 of 张伟's: 14.70 onto his stored value.
    table()->setCurrentIndex(screen->lineModel()->index(0, 0));
    key(Qt::Key_Delete);
    QCOMPARE(text("fareceAmt"), QStringLiteral("14.70"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    auto *valueCard = child<QPushButton>(d, "pb_ValueCard");
    QVERIFY(d->tender().stored);
    const QString chosenLook = valueCard->styleSheet();
    QCOMPARE(dlg("txPayType1Title"), QStringLiteral("储值卡"));

    // Combined, cash beside the stored value; 10.00 onto the card leaves 4.70 in cash.
    QTest::keyClick(row(1), Qt::Key_F4);
    QTest::keyClick(row(1), Qt::Key_F1);
    QVERIFY(d->tender().group && d->tender().stored && d->tender().cash);
    QCOMPARE(dlg("txPayType2Title"), QStringLiteral("现金"));
    row(1)->setFocus();
    row(1)->selectAll();
    QTest::keyClicks(row(1), QStringLiteral("10"));
    QCOMPARE(row(2)->text(), QStringLiteral("4.70"));

    // The stored value taken out: its row goes, its button is no longer chosen, and the
    // cash takes the whole refund.
    QTest::keyClick(row(1), Qt::Key_F3);
    QVERIFY(!d->tender().stored && d->tender().cash);
    QVERIFY(valueCard->styleSheet() != chosenLook);
    QCOMPARE(dlg("txPayType1Title"), QStringLiteral("现金"));
    QCOMPARE(row(1)->text(), QStringLiteral("14.70"));
    QVERIFY(row(2)->isHidden());

    // 10.00 in cash, then the bank card: it takes the 4.70 left, nothing short.
    row(1)->setFocus();
    row(1)->selectAll();
    QTest::keyClicks(row(1), QStringLiteral("10"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("-4.70"));
    QTest::keyClick(row(1), Qt::Key_F2);
    QVERIFY(d->tender().cash && d->tender().bank);
    QVERIFY(!row(2)->isHidden());
    QCOMPARE(dlg("txPayType2Title"), QStringLiteral("银联卡"));
    QCOMPARE(row(2)->text(), QStringLiteral("4.70"));
    QCOMPARE(dlg("ReceAmt"), QStringLiteral("14.70"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    storedAsCashAndCard();
}

void TestRefundRoad::combinedRefundTicksFollowTheRows_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

// Tapped, a tender's button shows chosen exactly while its row shows, also under the
// finger that took it out; a tender joining a combined refund takes what is still to
// refund, beside the cash the cashier typed, as at the checkout.
void TestRefundRoad::combinedRefundTicksFollowTheRows()
{
    QFETCH(QString, edition);
    const bool chain = edition == QLatin1String("1");
    ShopSettings::current().setEdition(edition);
    openReturn();
    enterBill(kMemberCashSale);
    // 3 x 4.90 of 张伟's: 14.70, onto his stored value where its button shows, else cash.
    table()->setCurrentIndex(screen->lineModel()->index(0, 0));
    key(Qt::Key_Delete);
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("14.70"));
    auto rows = [this] {
        QStringList shown;
        for (int n : {1, 2})
            if (!row(n)->isHidden())
                shown << dlg(n == 1 ? "txPayType1Title" : "txPayType2Title") + QLatin1Char(' ') +
                             row(n)->text();
        return shown.join(QStringLiteral(" | "));
    };
    auto ticks = [&] {
        QStringList on;
        for (const char *b : {"cashShortCut", "bankShortCut", "pb_ValueCard"})
            if (!child<QPushButton>(d, b)->isHidden() && ticked(b))
                on << QString::fromLatin1(b);
        return on.join(QLatin1Char(' '));
    };
    auto typeInto = [&](int n, const QString &amount) {
        tap(row(n));
        row(n)->selectAll();
        QTest::keyClicks(row(n), amount);
    };

    tap("openGroupPay");
    QVERIFY(d->tender().group);
    if (!chain) {
        QCOMPARE(rows(), QStringLiteral("储值卡 14.70"));
        // Cash joins the stored value: the card keeps the refund, the cash takes none.
        tap("cashShortCut");
        QCOMPARE(rows(), QStringLiteral("储值卡 14.70 | 现金 0.00"));
        QCOMPARE(ticks(), QStringLiteral("cashShortCut pb_ValueCard"));
        // 10.00 typed as cash leaves 4.70 on the card.
        typeInto(2, QStringLiteral("10"));
        QCOMPARE(rows(), QStringLiteral("储值卡 4.70 | 现金 10"));
        // The bank card joins: the stored value makes way, the cash keeps its 10.00 and
        // the card takes the 4.70 left. (The rows used to keep their amounts under the
        // new titles: 4.70 in cash, 10.00 by card.)
        tap("bankShortCut");
        QCOMPARE(rows(), QStringLiteral("现金 10.00 | 银联卡 4.70"));
        QCOMPARE(ticks(), QStringLiteral("cashShortCut bankShortCut"));
        QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
        // The stored value again, alone; then cash beside it keeps the 10.00 typed.
        tap("pb_ValueCard");
        QCOMPARE(rows(), QStringLiteral("储值卡 14.70"));
        QCOMPARE(ticks(), QStringLiteral("pb_ValueCard"));
        tap("cashShortCut");
        QCOMPARE(rows(), QStringLiteral("储值卡 4.70 | 现金 10.00"));
        QCOMPARE(ticks(), QStringLiteral("cashShortCut pb_ValueCard"));
        // The stored value tapped out: its row goes and, under the finger, its button
        // shows unchosen; the cash takes the whole refund.
        tap("pb_ValueCard");
        QVERIFY(!d->tender().stored);
        QVERIFY(child<QPushButton>(d, "pb_ValueCard")->underMouse());
        QCOMPARE(rows(), QStringLiteral("现金 14.70"));
        QCOMPARE(ticks(), QStringLiteral("cashShortCut"));
        QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    } else {
        QCOMPARE(rows(), QStringLiteral("现金 14.70"));
        // The bank card joins the cash: the cash keeps the refund, the card takes none.
        tap("bankShortCut");
        QCOMPARE(rows(), QStringLiteral("现金 14.70 | 银联卡 0.00"));
        QCOMPARE(ticks(), QStringLiteral("cashShortCut bankShortCut"));
        typeInto(1, QStringLiteral("10"));
        QCOMPARE(rows(), QStringLiteral("现金 10 | 银联卡 4.70"));
        // Cash tapped out: its row goes and, under the finger, its button shows
        // unchosen; the card takes the whole refund.
        tap("cashShortCut");
        QVERIFY(child<QPushButton>(d, "cashShortCut")->underMouse());
        QCOMPARE(rows(), QStringLiteral("银联卡 14.70"));
        QCOMPARE(ticks(), QStringLiteral("bankShortCut"));
    }
    // The bank card (again) beside the cash: the cash keeps the 10.00 typed, the card
    // takes the 4.70 left, nothing short.
    tap(chain ? "cashShortCut" : "bankShortCut");
    QCOMPARE(rows(), QStringLiteral("现金 10.00 | 银联卡 4.70"));
    QCOMPARE(ticks(), QStringLiteral("cashShortCut bankShortCut"));
    QCOMPARE(dlg("ReceAmt"), QStringLiteral("14.70"));
    QCOMPARE(dlg("GivechangeAmt"), QStringLiteral("0.00"));
    QVERIFY(shot(QStringLiteral("refund_combined_%1")
                     .arg(chain ? QStringLiteral("chain") : QStringLiteral("single"))));
    tap("pushButton_cash_checkout");
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    storedAsCashAndCard();
}

void TestRefundRoad::refundAtTheBound_data()
{
    QTest::addColumn<QString>("refund");
    QTest::addColumn<bool>("opens");
    QTest::newRow("1000000000") << "1000000000.00" << true;
    QTest::newRow("above") << "1000000000.01" << false;
}

void TestRefundRoad::refundAtTheBound()
{
    QFETCH(QString, refund);
    QFETCH(bool, opens);
    // A return without a sale, whose refund nothing caps but the bound.
    openReturn();
    key(Qt::Key_F1);
    scan()->setFocus();
    scan()->setText(QStringLiteral("6901939621271"));
    QTest::keyClick(scan(), Qt::Key_Return);
    QCOMPARE(screen->lineCount(), 1);
    reduction()->setText(QStringLiteral("100"));
    // The return's refund at that size.
    ControllerProbe::figures(*screen->controller).refundDue = UnitPrice::fromText(refund);
    SaleReturnCheckOut *d = settleKey();
    QCOMPARE(d != nullptr, opens);
    if (opens) {
        QCOMPARE(dlg("FAReceAmt"), refund);
        QTest::keyClick(row(1), Qt::Key_Escape);
        QTRY_VERIFY(!dialog());
        QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 0);
        return;
    }
    QCOMPARE(seen(QStringLiteral("金额超出系统支持最大值10亿")), 1);
    QCOMPARE(prompter->records().last().severity, 2);
    QTRY_COMPARE(QApplication::focusWidget(), scan());
}

void TestRefundRoad::returnedUnitsRestockTheSaleScreen_data()
{
    const QString bottle = QStringLiteral("6921168509256"); // P0001, 2.00, 200 in stock
    const QString box = QStringLiteral("6921168509263");    // the same water, 24 for 45.00
    QTest::addColumn<QString>("code");                      // scanned on the return
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("stock"); // of the bottle line on the sale screen after
    QTest::newRow("a box of 24") << box << 1 << "45.00"
                                 << "224";
    QTest::newRow("two boxes") << box << 2 << "90.00"
                               << "248";
    QTest::newRow("a bottle") << bottle << 1 << "2.00"
                              << "201";
}

// A bottle of water rung up on the sale screen (200 in stock); a return without a sale
// stored meanwhile brings the stock on the bottle's line to what the back office holds.
void TestRefundRoad::returnedUnitsRestockTheSaleScreen()
{
    QFETCH(QString, code);
    QFETCH(int, times);
    QFETCH(QString, refund);
    QFETCH(QString, stock);
    open();
    auto *saleScan = child<QLineEdit>(sale.get(), "scanBarcode");
    saleScan->setFocus();
    QTest::keyClicks(saleScan, QStringLiteral("6921168509256"));
    QTest::keyClick(saleScan, Qt::Key_Return);
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(Window::cell(0, Col::ProductId), QStringLiteral("P0001"));
    QCOMPARE(Window::cell(0, Col::CurStoreCount), QStringLiteral("200"));

    QTest::mouseClick(child<QPushButton>(sale.get(), "saleReturn"), Qt::LeftButton);
    screen = sale->findChild<AddSaleReturnBySale *>();
    QVERIFY(screen);
    key(Qt::Key_F1);
    QVERIFY(!screen->order.isRelate);
    for (int i = 0; i < times; ++i)
        scanKeys(code);
    QCOMPARE(text("fareceAmt"), refund);
    QVERIFY(settleKey());
    QCOMPARE(row(1)->text(), refund);
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());

    const QJsonObject stored = lastStoredReturn();
    const QJsonArray lines = stored.value(QStringLiteral("ProductList")).toArray();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().toObject().value(QStringLiteral("ReturnCount")).toDouble(),
             double(times));
    double officeStock = 0;
    fx->office().withStore([&officeStock](backoffice::Store &s) {
        officeStock =
            s.find(QStringLiteral("products"), QStringLiteral("ProductId"), QStringLiteral("P0001"))
                .value(QStringLiteral("CurStoreCount"))
                .toDouble();
    });
    QCOMPARE(officeStock, stock.toDouble());
    // The sale itself is as it was: one bottle at 2.00.
    QCOMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(Window::cell(0, Col::CurStoreCount), stock);
    QCOMPARE(Window::cell(0, Col::Amount), QStringLiteral("2.00"));
}

void TestRefundRoad::freeReturnPicksAMemberForStoredValue()
{
    openReturn();
    key(Qt::Key_F1); // a return without a sale
    QVERIFY(!screen->order.isRelate);
    {
        // The code leaves the field a moment after the scan (the clock moved past it).
        Clock::Timers timers;
        scan()->setText(QStringLiteral("6903160001013")); // 青岛啤酒 4.00
        QTest::keyClick(scan(), Qt::Key_Return);
        QCOMPARE(screen->lineCount(), 1);
        QCOMPARE(text("fareceAmt"), QStringLiteral("4.00"));
        timers.advance(500);
        QCOMPARE(scan()->text(), QString());
    }

    // Space in the scan input: a guest's refund is offered in cash.
    QTest::keyClick(scan(), Qt::Key_Space);
    QPointer<SaleReturnCheckOut> d = dialog();
    QVERIFY(d && d->isVisible());
    QCOMPARE(dlg("txPayType1Title"), QStringLiteral("现金"));
    QCOMPARE(row(1)->text(), QStringLiteral("4.00"));
    QVERIFY(d->tender().cash && !d->tender().hasMember);

    // Stored value without a member: the picker, and giving up leaves cash and no member.
    QTest::mouseClick(child<QPushButton>(d, "pb_ValueCard"), Qt::LeftButton);
    QPointer<SelectClientCheckOut> picker = d->findChild<SelectClientCheckOut *>();
    QVERIFY(picker && picker->isVisible());
    QVERIFY(!d->tender().stored);
    QTest::mouseClick(child<QPushButton>(picker, "cancle_btn"), Qt::LeftButton);
    QTRY_VERIFY(!picker);
    QVERIFY(d->tender().cash && !d->tender().stored);
    QVERIFY(screen->order.clientId.isEmpty());
    QCOMPARE(text("clientName"), QStringLiteral("来宾"));

    // Again, by F3: the card number, then the member found.
    QTest::keyClick(row(1), Qt::Key_F3);
    picker = d->findChild<SelectClientCheckOut *>();
    QVERIFY(picker);
    auto *search = child<QLineEdit>(picker, "tx_search");
    QTRY_COMPARE(QApplication::focusWidget(), search);
    QTest::keyClicks(search, QStringLiteral("8001"));
    QTest::keyClick(search, Qt::Key_Return);
    auto *table = child<QTableView>(picker, "clientTableView");
    QTRY_COMPARE(QApplication::focusWidget(), table);
    QVERIFY(shot(QStringLiteral("refund_memberpicker")));
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(!picker);

    // The member is bound on the return screen at once, its rate (95) on the line, and
    // the stored value takes the whole due.
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
    QCOMPARE(text("clientName"), QStringLiteral("张伟"));
    QCOMPARE(text("scanClient"), QStringLiteral("8001"));
    QCOMPARE(text("lbl_balance"), QStringLiteral("500.00"));
    QCOMPARE(text("fareceAmt"), QStringLiteral("3.80"));
    QVERIFY(d);
    QCOMPARE(d->tender().memberId, QStringLiteral("C0001"));
    QVERIFY(d->tender().hasMember && d->tender().stored && !d->tender().cash);
    QCOMPARE(dlg("FAReceAmt"), QStringLiteral("3.80"));
    QCOMPARE(dlg("txPayType1Title"), QStringLiteral("储值卡"));
    QCOMPARE(row(1)->text(), QStringLiteral("3.80"));
    QVERIFY(row(2)->isHidden());
    QTRY_VERIFY(row(1)->hasFocus());
    QVERIFY(shot(QStringLiteral("refund_storedvalue")));

    // Settled: one return posted with the member and the stored value, which the back
    // office adds to the member's card.
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(seen(QStringLiteral("退款到储值卡须先选择会员")), 0);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    const QJsonObject bill = fx->office().lastRequest(QStringLiteral("Sale/AddSaleReturn")).json;
    QCOMPARE(bill.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(bill.value(QStringLiteral("ClientName")).toString(), QStringLiteral("张伟"));
    QCOMPARE(bill.value(QStringLiteral("SaleId")).toString(), QString());
    QCOMPARE(bill.value(QStringLiteral("payType")).toString(), QStringLiteral("3"));
    QCOMPARE(bill.value(QStringLiteral("PreAmt")).toDouble(), 3.8);
    QCOMPARE(bill.value(QStringLiteral("CashAmt")).toDouble(), 0.0);
    QCOMPARE(bill.value(QStringLiteral("BankAmt")).toDouble(), 0.0);
    QCOMPARE(bill.value(QStringLiteral("FAReceAmt")).toDouble(), 3.8);
    QCOMPARE(bill.value(QStringLiteral("RemainPreAmt")).toDouble(), 500.0);
    QCOMPARE(bill.value(QStringLiteral("SaleReturnRemainPreAmt")).toDouble(), 503.8);
    QCOMPARE(storedBalance(*fx, QStringLiteral("C0001")), 503.8);
    // The member's message names no original sale.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 1);
    const QJsonObject push = fx->office().lastRequest(QStringLiteral("Common/PushMessage")).json;
    QCOMPARE(push.value(QStringLiteral("BusinessNo")).toString(), QStringLiteral("未关联"));
    QCOMPARE(push.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C0001"));
    QCOMPARE(push.value(QStringLiteral("Amt")).toDouble(), 3.8);
}

void TestRefundRoad::missingStyleSheet()
{
    openReturn();
    enterBill(kMemberCashSale);
    CheckoutPad::sheetOverride = QStringLiteral("/nonexistent/F_Checkout.qss");
    QTest::ignoreMessage(QtWarningMsg, "style sheet missing: /nonexistent/F_Checkout.qss");
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    SaleReturnCheckOut *d = settleKey();
    CheckoutPad::sheetOverride.clear();
    // A return is open behind it: the refund settles unstyled, the program goes on.
    QVERIFY(d && d->isVisible());
    QTest::keyClick(row(1), Qt::Key_Space);
    QTRY_VERIFY(!sale->findChild<AddSaleReturnBySale *>());
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    QVERIFY(quitting.isEmpty());
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
}

void TestRefundRoad::refundDialogLooks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("kind");
    for (const char *edition : {"0", "1"})
        for (const char *kind : {"cash", "cashandbank", "storedvalue"})
            QTest::newRow(QStringLiteral("%1 %2")
                              .arg(QLatin1String(edition), QLatin1String(kind))
                              .toUtf8()
                              .constData())
                << QString::fromLatin1(edition) << QString::fromLatin1(kind);
}

void TestRefundRoad::refundDialogLooks()
{
    QFETCH(QString, edition);
    QFETCH(QString, kind);
    ShopSettings::current().setEdition(edition);
    const QString twoTenders =
        kind == QLatin1String("cashandbank")
            ? postSale({{QStringLiteral("P0002"), 10, 1}, {QStringLiteral("P0003"), 5, 1}}, 9, 6)
            : QString();
    openReturn();
    enterBill(twoTenders.isEmpty() ? kMemberCashSale : twoTenders);
    if (kind == QLatin1String("storedvalue")) // a part of the member's sale
        returnCount(0, QStringLiteral("1"));
    SaleReturnCheckOut *d = settleKey();
    QVERIFY(d);
    QCOMPARE(d->geometry(), screen->rect());
    const bool two = kind == QLatin1String("cashandbank");
    QCOMPARE(row(2)->isVisible(), two);
    QVERIFY(row(1)->isVisible());
    // A member's part return starts on stored value only where its button shows.
    QCOMPARE(dlg("txPayType1Title"),
             kind == QLatin1String("storedvalue") && edition == QLatin1String("0")
                 ? QStringLiteral("储值卡")
                 : QStringLiteral("现金"));
    // The chain edition stacks its tenders in one column and shows no stored-value button.
    auto *column = d->findChild<QWidget *>(QStringLiteral("chainPayColumn"));
    QCOMPARE(column != nullptr, edition == QLatin1String("1"));
    QCOMPARE(child<QPushButton>(d, "pb_ValueCard")->isVisible(), edition == QLatin1String("0"));
    QVERIFY(child<QPushButton>(d, "cashShortCut")->isVisible());
    QVERIFY(child<QPushButton>(d, "openGroupPay")->isVisible());
    QVERIFY(shot(
        QStringLiteral("refund_%1_%2")
            .arg(edition == QLatin1String("1") ? QStringLiteral("chain") : QStringLiteral("single"),
                 kind)));
}

QTEST_MAIN(TestRefundRoad)
#include "tst_refundroad.moc"
