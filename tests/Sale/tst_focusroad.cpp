// Where a scanner's keys land after a window over the sale screen goes: the keys are sent
// to whatever holds the focus, as a scanner's are, and the test looks where they landed.
// A window that closes (a saved or left return, the sales query, the goods notices, the
// goods-notice tip dismissed with Escape) hands the keys back to the sale screen's scan
// line, so the next barcode makes a sale line; the refund dialog left open by a refused
// or unanswered save keeps its own keys. A web page that no browser took leaves the till
// on the screen, with word of it.

#include "../SaleReturn/returnwindow.h"

#include "BannerWidget.h"
#include "Checkout/checkout.h"
#include "Client/clientinfo.h"
#include "Client/editclientinfo.h"
#include "GoodsNotice/goodsnotices.h"
#include "GoodsNotice/goodsnoticetip.h"
#include "Lines/saleeditproduct.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/onlinepayrules.h"
#include "Report/salereportform.h"
#include "SaleReturn/salereturncheckout.h"
#include "Session.h"
#include "Setting/setupform.h"
#include "Setting/shortcutsform.h"
#include "TamberlyAlert.h"
#include "TamberlyConfirm.h"
#include "Wizard/newwizardform.h"
#include "clock.h"
#include "os/BrowserOpener.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QtTest>

using namespace returnwindow;

namespace {

// 可口可乐330ml of the demo shop.
const QString kCola = QStringLiteral("6901939621271");
// 旺仔牛奶245ml, 4.80 on its limited-time price: the code that the cashier scans below.
const QString kMilk = QStringLiteral("6920907800012");

} // namespace

class TestFocusRoad : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init()
    {
        start();
        Print::startHook = [](int, const QJsonArray &) {};
    }
    void cleanup()
    {
        Print::startHook = nullptr;
        BrowserOpener::setFailing(false);
        BrowserOpener::setRecording(false);
        BrowserOpener::clear();
        Session::current().isFirstLogin = false;
        finish();
    }

    void closedWindowHandsTheKeysBack_data();
    void closedWindowHandsTheKeysBack();
    void failedSaveKeepsTheRefundKeys_data();
    void failedSaveKeepsTheRefundKeys();
    void failedSaveKeepsTheCheckoutKeys_data();
    void failedSaveKeepsTheCheckoutKeys();
    void wizardGivesTheKeysToTheShortcutList();
    void storedValueAmountTakesTheDigits_data();
    void storedValueAmountTakesTheDigits();
    void returnEditorRemovalGivesTheKeysBack();
    void returnTipsTakeTheKeys();
    void pageThatDidNotOpenKeepsTheTill_data();
    void pageThatDidNotOpenKeepsTheTill();
    void scanAfterTheRoadGoesIntoTheBill_data();
    void scanAfterTheRoadGoesIntoTheBill();
    void refusedReductionKeepsTheBill_data();
    void refusedReductionKeepsTheBill();
    void reductionKeyChangesNothingUntilTaken_data();
    void reductionKeyChangesNothingUntilTaken();

private:
    // The sale screen, active and past its own opening focus step.
    void openActive()
    {
        open();
        sale->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sale.get()));
        QTRY_VERIFY(!child<ClockTimer>(sale.get(), "showKeyFormTimer")->isActive());
    }
    // The digits, then Return, typed into whatever holds the focus.
    static void typeKeys(const QString &digits)
    {
        for (const QChar c : digits)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Opens what `opener` opens (a key as the shortcut list names it, else the object name
    // of a button on the sale screen) and closes it by `closer` (Esc, else its button's
    // object name); a window stays open until it is gone.
    void walkAWindow(const QString &opener, const QString &closer)
    {
        const auto shown = [this] {
            QSet<QWidget *> set;
            for (QWidget *w : sale->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    set.insert(w);
            return set;
        };
        const QSet<QWidget *> before = shown();
        const bool isKey = QRegularExpression(QStringLiteral("^(F\\d+|Ctrl\\+.|Esc|Space)$"))
                               .match(opener)
                               .hasMatch();
        if (isKey) {
            const QKeySequence key(opener == QLatin1String("Esc") ? QStringLiteral("Escape")
                                                                  : opener);
            QTest::keyClick(QApplication::focusWidget(),
                            Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
        } else {
            QPushButton *button = child<QPushButton>(sale.get(), qPrintable(opener));
            if (button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
            else
                button->click(); // in the drop-down menu
        }
        QPointer<QWidget> window;
        for (QWidget *w : shown() - before)
            window = w;
        if (closer == QLatin1String("Esc")) {
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QVERIFY2(window, "no window opened");
            QTest::mouseClick(child<QPushButton>(window, qPrintable(closer)), Qt::LeftButton);
        }
        QTRY_VERIFY(!window || window->isHidden());
    }
    QString due() const { return textOf(sale.get(), "fareceAmt"); }
    QLineEdit *saleReduction() const { return child<QLineEdit>(sale.get(), "discountRateOrAmt"); }
    static QString focusName()
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }
    SaleReturnCheckOut *dialog() const { return screen->findChild<SaleReturnCheckOut *>(); }
};

void TestFocusRoad::closedWindowHandsTheKeysBack_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("saved return") << QStringLiteral("saved return");
    QTest::newRow("return left with Esc") << QStringLiteral("left return");
    QTest::newRow("sales query closed") << QStringLiteral("sales query");
    QTest::newRow("goods notices closed") << QStringLiteral("goods notices");
    QTest::newRow("goods-notice tip dismissed with Esc") << QStringLiteral("tip");
    QTest::newRow("wizard closed with Esc") << QStringLiteral("wizard");
    QTest::newRow("return deleted with the keys, a message shown, told a turn later")
        << QStringLiteral("deleted return");
}

void TestFocusRoad::closedWindowHandsTheKeysBack()
{
    QFETCH(QString, road);
    openActive();
    QPointer<QWidget> gone;
    if (road == QLatin1String("saved return")) {
        openReturn();
        gone = screen;
        enterBill(kMemberCashSale);
        QTest::keyClick(scan(), Qt::Key_Space);
        QVERIFY(dialog());
        QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    } else if (road == QLatin1String("left return")) {
        openReturn();
        gone = screen;
        QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (road == QLatin1String("sales query")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "querySale"), Qt::LeftButton);
        auto *report = sale->findChild<SaleReportForm *>();
        QVERIFY(report);
        gone = report;
        auto *list = child<QListWidget>(report, "listwidSaleList");
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Escape);
    } else if (road == QLatin1String("goods notices")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "goodsNotice"), Qt::LeftButton);
        auto *notices = sale->findChild<GoodsNotices *>();
        QVERIFY(notices);
        gone = notices;
        QTRY_COMPARE(focusName(), QStringLiteral("noticelist"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (road == QLatin1String("deleted return")) {
        // A window gone with the focus inside it, without a word: the screen's one function,
        // called a turn later, still brings the keys back.
        openReturn();
        QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
        delete screen;
        screen = nullptr;
        // The message strip that says so covers nothing.
        BannerWidget::popup(1, QStringLiteral("退货成功"), sale.get());
        bool told = false;
        QMetaObject::invokeMethod(
            sale.get(),
            [this, &told] {
                sale->focusScanUnlessCovered();
                told = true;
            },
            Qt::QueuedConnection);
        QTRY_VERIFY(told);
    } else if (road == QLatin1String("wizard")) {
        QTest::mouseClick(child<QPushButton>(sale.get(), "pb_newwizard"), Qt::LeftButton);
        auto *wizard = sale->findChild<NewWizardForm *>();
        QVERIFY(wizard);
        gone = wizard;
        QTRY_VERIFY(QApplication::focusWidget() == wizard);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        sale->saleWindows().showGoodsNoticeTip(2, QString(), QString(), 1);
        auto *tip = sale->findChild<GoodsNoticeTip *>();
        QVERIFY(tip);
        gone = tip;
        tip->setFocus();
        QTRY_VERIFY(tip->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!gone);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);

    // The next customer's first scan makes a line.
    scanWithKeys(kCola);
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(Window::cell(0, Col::ProductId), QStringLiteral("P0002"));
    QCOMPARE(Window::cell(0, Col::Quantity).toDouble(), 1.0);
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
}

void TestFocusRoad::failedSaveKeepsTheRefundKeys_data()
{
    QTest::addColumn<bool>("unanswered");
    QTest::newRow("refused") << false;
    QTest::newRow("unanswered") << true;
}

void TestFocusRoad::failedSaveKeepsTheRefundKeys()
{
    QFETCH(bool, unanswered);
    if (unanswered)
        fx->office().setLostReply(QStringLiteral("Sale/AddSaleReturn"));
    else
        fx->office().setReply(
            QStringLiteral("Sale/AddSaleReturn"),
            QJsonObject{{QStringLiteral("IsSuccess"), false},
                        {QStringLiteral("Message"), QStringLiteral("单据已关闭")}});
    openActive();
    openReturn();
    enterBill(kMemberCashSale);
    QTest::keyClick(scan(), Qt::Key_Space);
    QPointer<SaleReturnCheckOut> d = dialog();
    QVERIFY(d);
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
    QVERIFY(d && d->isVisible());
    prompter->clear();

    // The keys are the dialog's again: F2 moves the refund of 18.70 onto the bank card, F1
    // back to cash, and typed digits go into the cash amount.
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY(d->tender().bank && !d->tender().cash);
    QCOMPARE(child<QLineEdit>(d, "txPayType2")->text(), QStringLiteral("18.70"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(d->tender().cash && !d->tender().bank);
    QCOMPARE(focusName(), QStringLiteral("txPayType1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
    QCOMPARE(child<QLineEdit>(d, "txPayType1")->text(), QStringLiteral("20"));
    QCOMPARE(textOf(d, "GivechangeAmt"), QStringLiteral("1.30"));
    QCOMPARE(scan()->text(), kMemberCashSale); // the bill number hidden behind, untouched
    QVERIFY(prompter->records().isEmpty());

    // Esc leaves the dialog only: the return, its lines and member stay, nobody is asked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!d);
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(sale->findChild<AddSaleReturnBySale *>(), screen);
    QCOMPARE(screen->lineCount(), 2);
    QCOMPARE(screen->order.clientId, QStringLiteral("C0001"));
}

void TestFocusRoad::failedSaveKeepsTheCheckoutKeys_data()
{
    QTest::addColumn<bool>("unanswered");
    QTest::addColumn<bool>("leave"); // Esc after the failure, else Space settles again
    QTest::newRow("refused, settled again") << false << false;
    QTest::newRow("refused, left with Esc") << false << true;
    QTest::newRow("unanswered, settled again") << true << false;
    QTest::newRow("unanswered, left with Esc") << true << true;
}

// The checkout stays open after a save that was refused or not answered: the keys are its
// own until it goes, never the sale screen's hidden behind it.
void TestFocusRoad::failedSaveKeepsTheCheckoutKeys()
{
    QFETCH(bool, unanswered);
    QFETCH(bool, leave);
    const QString addSale = QStringLiteral("Sale/AddSale");
    if (unanswered)
        fx->office().setLostReply(addSale);
    else
        fx->office().setReply(
            addSale, QJsonObject{{QStringLiteral("IsSuccess"), false},
                                 {QStringLiteral("Message"), QStringLiteral("单据已关闭")}});
    openActive();
    scanWithKeys(kCola);
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QPointer<Checkout> checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    QCOMPARE(textOf(checkout, "FAReceAmt"), QStringLiteral("2.50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(fx->office().requests(addSale).size(), 1);
    QVERIFY(checkout && checkout->isVisible());
    prompter->clear();

    // Digits go into the amount, whose text was selected again: 10 handed over, 7.50 change.
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    QCOMPARE(child<QLineEdit>(checkout, "txPayType1")->text(), QStringLiteral("10"));
    QCOMPARE(textOf(checkout, "GivechangeAmt"), QStringLiteral("7.50"));
    QCOMPARE(child<QLineEdit>(sale.get(), "scanBarcode")->text(), QString());
    QVERIFY(prompter->records().isEmpty());

    fx->office().clearOverrides();
    if (leave) {
        // Esc leaves the checkout only: nobody speaks of the hand-over, the line stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!checkout);
        QVERIFY(!prompter->saw(QStringLiteral("还有商品未结算，不能交班!")));
        QCOMPARE(sale->saleController().order().bill().rows(), 1);
        QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
        return;
    }
    // Space settles again; the sale is stored and the next customer's scan makes a line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(prompter->saw(QStringLiteral("销售成功")));
    QCOMPARE(fx->office().requests(addSale).size(), 2);
    QTRY_VERIFY(!checkout);
    QCOMPARE(sale->saleController().order().bill().rows(), 0);
    scanWithKeys(kCola);
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
}

// On the return screen the line editor's "移除该商品" hands the keys back to the screen:
// Space then starts the refund.
void TestFocusRoad::returnEditorRemovalGivesTheKeysBack()
{
    openActive();
    openReturn();
    enterBill(kMemberCashSale);
    QCOMPARE(screen->lineCount(), 2);
    QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QPointer<SaleEditProduct> editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QTRY_COMPARE(focusName(), QStringLiteral("count"));
    QTest::mouseClick(child<QPushButton>(editor, "removeRow"), Qt::LeftButton);
    QTRY_VERIFY(!editor);
    QCOMPARE(screen->lineCount(), 1);
    QCOMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(dialog());
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
}

// The two tips of a partial return take the keys while they are shown, one after the
// other; the last one closed hands them back to the screen.
void TestFocusRoad::returnTipsTakeTheKeys()
{
    // 张伟's sale with a full reduction of 3 (10 x 3.00 and 4 x 5.00) and 2.00 off the bill.
    fx->office().withStore([](backoffice::Store &s) {
        QJsonArray sales = s.list(QStringLiteral("sales"));
        for (const QJsonValue &v : sales) {
            QJsonObject sale = v.toObject();
            if (sale.value(QStringLiteral("SaleNo")).toString() != kFullReduction)
                continue;
            sale.insert(QStringLiteral("SaleNo"), QStringLiteral("XS202406030009"));
            sale.insert(QStringLiteral("SaleId"),
                        QStringLiteral("5E3A9B20-1C4D-4F6E-8A7B-9C0D1E2F3B09"));
            sale.insert(QStringLiteral("FavAmt"), 2);
            sale.insert(QStringLiteral("FAReceAmt"), 45);
            sale.insert(QStringLiteral("ReceAmt"), 45);
            sale.insert(QStringLiteral("CashAmt"), 45);
            sales.append(sale);
            break;
        }
        s.setList(QStringLiteral("sales"), sales);
    });
    openActive();
    openReturn();
    enterBill(QStringLiteral("XS202406030009"));
    QCOMPARE(screen->lineCount(), 2);
    QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
    prompter->clear();
    // One can of the ten goes back, by the line editor and the keys alone.
    table()->setCurrentIndex(screen->lineModel()->index(0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QPointer<SaleEditProduct> editor = screen->findChild<SaleEditProduct *>();
    QVERIFY(editor);
    QTRY_COMPARE(focusName(), QStringLiteral("count"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!editor);
    QCOMPARE(cell(0, RCol::ReturnQuantity), QStringLiteral("1.000"));
    QCOMPARE(prompter->texts(Prompter::Alert4Class).size(), 2);

    // Each Return closes the tip in front; nothing reaches the screen under them.
    for (int open = 2; open > 0; --open) {
        QTRY_VERIFY(qobject_cast<TamberlyAlert *>(QApplication::activeWindow()));
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "no widget takes the keys");
        QVERIFY(QApplication::activeWindow()->isAncestorOf(target));
        QTest::keyClick(target, Qt::Key_1);
        QTest::keyClick(target, Qt::Key_Return);
        QTRY_COMPARE(screen->findChildren<TamberlyAlert *>().size(), open - 1);
    }
    QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
    QCOMPARE(scan()->text(), QStringLiteral("XS202406030009")); // no "1" typed into it
    QVERIFY(!prompter->saw(QStringLiteral("数量不能为空")));
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(dialog());
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
}

void TestFocusRoad::storedValueAmountTakesTheDigits_data()
{
    QTest::addColumn<bool>("memberFirst");
    QTest::newRow("member, then the goods") << true;
    QTest::newRow("goods, then the member") << false;
}

// Member 8001 and two 舒肤佳 at the member's price, 9.31 from the stored value by default:
// the amount opens selected and digits replace it. Stored value never pays more than the
// bill, so 10 typed there reads 9.31 again.
void TestFocusRoad::storedValueAmountTakesTheDigits()
{
    QFETCH(bool, memberFirst);
    openActive();
    auto member = [this] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(focusName(), QStringLiteral("scanClient"));
        scanWithKeys(QStringLiteral("8001"));
        QTRY_COMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
    };
    if (memberFirst)
        member();
    scanWithKeys(QStringLiteral("6901353600036"));
    scanWithKeys(QStringLiteral("6901353600036"));
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    if (!memberFirst)
        member();
    QTRY_COMPARE(focusName(), QStringLiteral("scanBarcode"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    auto *amount = child<QLineEdit>(checkout, "txPayType1");
    QCOMPARE(textOf(checkout, "txPayType1Title"), QStringLiteral("储值卡"));
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    QCOMPARE(amount->selectedText(), QStringLiteral("9.31"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QCOMPARE(amount->text(), QStringLiteral("5"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QCOMPARE(amount->text(), QStringLiteral("9.31"));
}

// At the first login the wizard opens over the shortcut list: when it goes, the list under
// it takes the keys (its Esc closes it), and then the scan line.
void TestFocusRoad::wizardGivesTheKeysToTheShortcutList()
{
    Session::current().isFirstLogin = true;
    open();
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale.get()));
    QPointer<NewWizardForm> wizard;
    QTRY_VERIFY((wizard = sale->findChild<NewWizardForm *>()));
    QPointer<ShortCutsForm> list = sale->findChild<ShortCutsForm *>();
    QVERIFY(list);
    wizard->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() == wizard);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!wizard);
    QTRY_VERIFY(QApplication::focusWidget() == list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!list || list->isHidden());
    scanWithKeys(kCola);
    QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
    QCOMPARE(Window::cell(0, Col::ProductId), QStringLiteral("P0002"));
}

void TestFocusRoad::pageThatDidNotOpenKeepsTheTill_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    for (const QString &button : {QStringLiteral("支付遇到问题？"), QStringLiteral("网页端后台")}) {
        QTest::newRow(qPrintable(button + QStringLiteral(", no browser"))) << button << false;
        QTest::newRow(qPrintable(button + QStringLiteral(", opened"))) << button << true;
    }
}

void TestFocusRoad::pageThatDidNotOpenKeepsTheTill()
{
    QFETCH(QString, button);
    QFETCH(bool, opens);
    openActive();
    BrowserOpener::setRecording(true);
    BrowserOpener::setFailing(!opens);
    QPointer<QWidget> window;
    QPushButton *link = nullptr;
    if (button == QStringLiteral("支付遇到问题？")) {
        auto *pay = new ScanCodePayForm(OnlinePay::WeChatPay, Money::fromFen(1000),
                                        OnlinePay::PayCode, sale.get());
        pay->show();
        window = pay;
        link = child<QPushButton>(pay, "pb_openwebquest");
    } else {
        child<QPushButton>(sale.get(), "set")->click(); // in the drop-down menu
        auto *settings = sale->findChild<SetUpForm *>();
        QVERIFY(settings);
        window = settings;
        QTest::mouseClick(child<QPushButton>(settings, "pbAboutUs"), Qt::LeftButton);
        link = child<QPushButton>(child<QWidget>(settings, "widget_3"), "pushButton");
    }
    QCOMPARE(link->text(), button);
    prompter->clear();
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(BrowserOpener::opened().size(), 1);
    if (opens) {
        QTRY_VERIFY(sale->isMinimized());
        QVERIFY(!prompter->saw(QStringLiteral("无法打开网页，请检查本机浏览器")));
    } else {
        QVERIFY(prompter->saw(QStringLiteral("无法打开网页，请检查本机浏览器")));
        QVERIFY(!sale->isMinimized());
        QVERIFY(sale->isActiveWindow());
    }
    // The window the button is on stays open either way.
    QVERIFY(window && window->isVisible());
    if (button == QStringLiteral("支付遇到问题？") && !opens) {
        // The customer's pay code, scanned next, still goes out.
        QTRY_COMPARE(focusName(), QStringLiteral("le_scanbarcode"));
        scanWithKeys(QStringLiteral("134567890123456789"));
        QTRY_COMPARE(fx->office().requests(QStringLiteral("OnlinePay/wxpayBarcode")).size(), 1);
        QCOMPARE(fx->office()
                     .lastRequest(QStringLiteral("OnlinePay/wxpayBarcode"))
                     .json.value(QStringLiteral("dynamic_id"))
                     .toString(),
                 QStringLiteral("134567890123456789"));
    }
}

void TestFocusRoad::scanAfterTheRoadGoesIntoTheBill_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("dueBefore");
    QTest::addColumn<QString>("dueAfter");
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        const auto row = [&edition](const char *road, const char *before, const char *after) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, edition %2").arg(QLatin1String(road), edition)))
                << edition << QString::fromLatin1(road) << QString::fromLatin1(before)
                << QString::fromLatin1(after);
        };
        // One milk taken back at 100 %: 4.80; two: 9.60.
        row("held bill taken back by F9, then Return", "4.80", "9.60");
        row("held bill taken back by its button, then Return", "4.80", "9.60");
        row("held bill swapped in by F9, Return on the question", "4.80", "9.60");
        // Two milks stay on the sale screen through the return: 9.60, then three: 14.40.
        row("return without a sale, then Return", "9.60", "14.40");
        row("return without a sale, then F7 and Esc", "9.60", "14.40");
        row("return by F7 left with Esc", "4.80", "9.60");
        // 90 % of 4.80 is 4.32; of 9.60, 8.64.
        row("rate by Ctrl+K and Return", "4.32", "8.64");
        // 4.80 less 3.30 is 1.50; 9.60 less 3.30, 6.30.
        row("amount by Ctrl+Y and Return", "1.50", "6.30");
        row("member edit saved unchanged", "4.80", "9.60");
        row("line editor left with its cancel button", "4.80", "9.60");
        // Each window of a key left with Esc, of a button with its close button; a key or
        // button that opens nothing over the bill (refused, told, or a field) then Esc.
        // The bill keeps its one milk, 4.80; the scan makes two, 9.60.
        for (const char *road : {"F1, Esc",
                                 "F3, Esc",
                                 "F4, Esc",
                                 "F5, Esc",
                                 "F6, Esc",
                                 "F9, Esc",
                                 "F12, Esc",
                                 "Esc, Esc",
                                 "Space, Esc",
                                 "Ctrl+E, Esc",
                                 "Ctrl+H, Esc",
                                 "Ctrl+Q, Esc",
                                 "Ctrl+S, Esc",
                                 "Ctrl+W, Esc",
                                 "Ctrl+K, Esc",
                                 "Ctrl+Y, Esc",
                                 "addClient, btnback",
                                 "queryProduct, btnback",
                                 "querySale, btnback",
                                 "goodsNotice, btnback",
                                 "saleReturn, exit_checkout",
                                 "userShift, Esc",
                                 "pb_newwizard, pbclose",
                                 "set, btnback",
                                 "clientName, Esc",
                                 "ScanProduct_Key, close",
                                 "NoCodeCash_Key, btn_cancel",
                                 "Client_Key, Esc",
                                 "Discount_Key, close",
                                 "printLast, Esc"})
            row(road, "4.80", "9.60");
    }
}

// Each road ends on the sale screen; the barcode typed next is one more milk on the bill,
// at the reduction the bill had.
void TestFocusRoad::scanAfterTheRoadGoesIntoTheBill()
{
    QFETCH(QString, edition);
    QFETCH(QString, road);
    QFETCH(QString, dueBefore);
    QFETCH(QString, dueAfter);
    ShopSettings::current().setEdition(edition);
    openActive();
    const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    };
    if (road.startsWith(QLatin1String("held bill"))) {
        scanWithKeys(kMilk);
        QTRY_COMPARE(due(), QStringLiteral("4.80"));
        prompter->answer(1);
        key(Qt::Key_F8);
        QTRY_COMPARE(sale->saleController().order().bill().rows(), 0);
        const bool swap = road.contains(QLatin1String("question"));
        if (swap) {
            scanWithKeys(kCola);
            QTRY_COMPARE(sale->saleController().order().bill().rows(), 1);
        }
        if (road.contains(QLatin1String("F9")))
            key(Qt::Key_F9);
        else
            QTest::mouseClick(child<QPushButton>(sale.get(), "quDan"), Qt::LeftButton);
        if (swap) {
            QVERIFY(prompter->saw(QStringLiteral("当前单据还未结算，确定取单吗？")));
            QPointer<TamberlyConfirm> question = sale->findChild<TamberlyConfirm *>();
            QVERIFY(question);
            QTRY_VERIFY(QApplication::activeWindow() == question);
            key(Qt::Key_Return); // 调换取单
            QTRY_VERIFY(!question);
            QTRY_VERIFY(QApplication::focusWidget());
        } else {
            key(Qt::Key_Return);
        }
        QTRY_COMPARE(Window::cell(0, Col::ProductId), QStringLiteral("P0030"));
    } else if (road.startsWith(QLatin1String("return without a sale"))) {
        scanWithKeys(kMilk);
        scanWithKeys(kMilk);
        QTRY_COMPARE(due(), QStringLiteral("9.60"));
        // 退货 over the bill on screen.
        QTest::mouseClick(child<QPushButton>(sale.get(), "saleReturn"), Qt::LeftButton);
        screen = sale->findChild<AddSaleReturnBySale *>();
        QVERIFY(screen);
        QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
        key(Qt::Key_F1);
        QVERIFY(!screen->order.isRelate);
        scanWithKeys(kMilk);
        QTRY_COMPARE(screen->lineCount(), 1);
        QPointer<QWidget> gone = screen;
        key(Qt::Key_Space);
        QVERIFY(dialog());
        QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!gone);
        QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSaleReturn")).size(), 1);
        QTRY_VERIFY(QApplication::focusWidget());
        key(Qt::Key_Return);
    } else if (road.startsWith(QLatin1String("return by F7"))) {
        scanWithKeys(kMilk);
        QTRY_COMPARE(due(), QStringLiteral("4.80"));
    } else if (road.contains(QLatin1String(", "))) {
        scanWithKeys(kMilk);
        QTRY_COMPARE(due(), QStringLiteral("4.80"));
        walkAWindow(road.section(QStringLiteral(", "), 0, 0),
                    road.section(QStringLiteral(", "), 1));
    } else {
        scanWithKeys(kMilk);
        QTRY_COMPARE(due(), QStringLiteral("4.80"));
        if (road.startsWith(QLatin1String("rate"))) {
            key(Qt::Key_K, Qt::ControlModifier);
            QCOMPARE(focusName(), QStringLiteral("discountRateOrAmt"));
            typeKeys(QStringLiteral("90"));
        } else if (road.startsWith(QLatin1String("amount"))) {
            key(Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(focusName(), QStringLiteral("discountRateOrAmt"));
            typeKeys(QStringLiteral("3.30"));
        } else if (road.startsWith(QLatin1String("member"))) {
            key(Qt::Key_H, Qt::ControlModifier);
            QTRY_COMPARE(focusName(), QStringLiteral("scanClient"));
            scanWithKeys(QStringLiteral("8002"));
            QTRY_COMPARE(sale->saleController().order().clientId, QStringLiteral("C0002"));
            QTest::mouseClick(child<QPushButton>(sale.get(), "clientName"), Qt::LeftButton);
            QPointer<ClientInfo> card = sale->findChild<ClientInfo *>();
            QVERIFY(card);
            QTest::mouseClick(child<QPushButton>(card, "btn_edit"), Qt::LeftButton);
            auto *editor = card->findChild<editclientinfo *>();
            QVERIFY(editor);
            QTest::mouseClick(child<QPushButton>(editor, "save_btn"), Qt::LeftButton);
            QTRY_VERIFY(prompter->saw(QStringLiteral("修改会员信息成功")));
            QTRY_VERIFY(!card);
        } else {
            key(Qt::Key_S, Qt::ControlModifier);
            QPointer<SaleEditProduct> editor = sale->findChild<SaleEditProduct *>();
            QVERIFY(editor);
            QTRY_VERIFY(editor->isAncestorOf(QApplication::focusWidget()));
            QTest::mouseClick(child<QPushButton>(editor, "btn_cancel"), Qt::LeftButton);
            QTRY_VERIFY(!editor || editor->isHidden());
        }
    }
    if (road.contains(QLatin1String("F7"))) {
        // The return screen opened by its key over the bill and left with Esc, untouched.
        key(Qt::Key_F7);
        QPointer<AddSaleReturnBySale> returns = sale->findChild<AddSaleReturnBySale *>();
        QVERIFY(returns);
        QTRY_COMPARE(focusName(), QStringLiteral("scanBarcodeOrBillNo"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!returns);
    }
    QCOMPARE(due(), dueBefore);
    const QString reductionBefore = saleReduction()->text();

    scanWithKeys(kMilk);
    QTRY_COMPARE(due(), dueAfter);
    QCOMPARE(Window::cell(0, Col::ProductId), QStringLiteral("P0030"));
    QCOMPARE(saleReduction()->text(), reductionBefore);
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
}

void TestFocusRoad::refusedReductionKeepsTheBill_data()
{
    QTest::addColumn<QString>("first"); // a rate entered before, or none
    QTest::addColumn<QString>("typed"); // the keys typed into the field over it
    QTest::addColumn<QString>("shown"); // the field after Return
    QTest::addColumn<QString>("due");   // before and after
    // Two milks: 9.60; at 90 %, 8.64.
    QTest::newRow("120 over none") << ""
                                   << "120"
                                   << ""
                                   << "9.60";
    QTest::newRow("a 0 more over 90") << "90"
                                      << "0"
                                      << "90"
                                      << "8.64";
    QTest::newRow("a barcode over none") << "" << kMilk << ""
                                         << "9.60";
    QTest::newRow("a barcode over 90") << "90" << kMilk << "90"
                                       << "8.64";
    // Two Backspaces ("<") empty the field: the cashier's own rate takes.
    QTest::newRow("7.5 over 90") << "90"
                                 << "<<7.5"
                                 << "7.5"
                                 << "0.72";
}

// The cashier clicks into the reduction field; a rate above 100 typed there (a barcode
// among them) is refused and prices nothing: the bill keeps what it had, and Return shows
// it again.
void TestFocusRoad::refusedReductionKeepsTheBill()
{
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, due);
    openActive();
    scanWithKeys(kMilk);
    scanWithKeys(kMilk);
    QTRY_COMPARE(this->due(), QStringLiteral("9.60"));
    if (!first.isEmpty()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        typeKeys(first);
        QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
    }
    const QString dueBefore = this->due();
    prompter->clear();
    QTest::mouseClick(saleReduction(), Qt::LeftButton);
    QCOMPARE(focusName(), QStringLiteral("discountRateOrAmt"));
    QString keys = typed;
    const bool mends = keys.startsWith(QLatin1Char('<'));
    while (keys.startsWith(QLatin1Char('<'))) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        keys = keys.mid(1);
    }
    for (const QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // While the field has the keys the bill already keeps what it had.
    QCOMPARE(this->due(), due);
    const QString shots = QStringLiteral("/tmp/shots");
    if (QDir(shots).exists())
        sale->grab().save(shots + QStringLiteral("/sale_reduction_") +
                          QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') +
                          QStringLiteral(".png"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(saleReduction()->text(), shown);
    QCOMPARE(this->due(), due);
    if (!mends) {
        QCOMPARE(this->due(), dueBefore);
        QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("折扣格式不合法")});
    }
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
}

void TestFocusRoad::reductionKeyChangesNothingUntilTaken_data()
{
    QTest::addColumn<QString>("first");   // "90" (Ctrl+K) or "3.30" (Ctrl+Y), set before
    QTest::addColumn<QString>("opener");  // the key that opens the field again: K or Y
    QTest::addColumn<QString>("typed");   // the keys typed then, before Return
    QTest::addColumn<QString>("shown");   // the field after Return
    QTest::addColumn<QString>("unit");    // the unit beside it
    QTest::addColumn<QString>("due");     // after Return
    QTest::addColumn<QString>("scanned"); // after a third milk is scanned
    QTest::addColumn<bool>("refused");
    // Two milks: 9.60. At 90 %, 8.64; at 80 %, 7.68; 3.30 off, 6.30. Three milks: 14.40,
    // at 90 % 12.96, at 80 % 11.52, 3.30 off 11.10.
    QTest::newRow("Ctrl+K, 120 over 90") << "90"
                                         << "K"
                                         << "120"
                                         << "90"
                                         << ""
                                         << "8.64"
                                         << "12.96" << true;
    QTest::newRow("Ctrl+K, nothing over 90") << "90"
                                             << "K"
                                             << ""
                                             << "90"
                                             << ""
                                             << "8.64"
                                             << "12.96" << false;
    QTest::newRow("Ctrl+K, 80 over 90") << "90"
                                        << "K"
                                        << "80"
                                        << "80"
                                        << ""
                                        << "7.68"
                                        << "11.52" << false;
    QTest::newRow("Ctrl+Y, nothing over 90") << "90"
                                             << "Y"
                                             << ""
                                             << "90"
                                             << ""
                                             << "8.64"
                                             << "12.96" << false;
    QTest::newRow("Ctrl+Y, 3.30 over 90") << "90"
                                          << "Y"
                                          << "3.30"
                                          << "3.30"
                                          << "元"
                                          << "6.30"
                                          << "11.10" << false;
    QTest::newRow("Ctrl+K, 120 over 3.30 off") << "3.30"
                                               << "K"
                                               << "120"
                                               << "3.30"
                                               << "元"
                                               << "6.30"
                                               << "11.10" << true;
    QTest::newRow("Ctrl+K, nothing over 3.30 off") << "3.30"
                                                   << "K"
                                                   << ""
                                                   << "3.30"
                                                   << "元"
                                                   << "6.30"
                                                   << "11.10" << false;
}

// Ctrl+K and Ctrl+Y open the reduction field in their mode. The opening changes nothing:
// the bill keeps the reduction in force until the cashier types one it may take, and a
// refused rate or an empty entry leaves that reduction, in its own mode.
void TestFocusRoad::reductionKeyChangesNothingUntilTaken()
{
    QFETCH(QString, first);
    QFETCH(QString, opener);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, unit);
    QFETCH(QString, due);
    QFETCH(QString, scanned);
    QFETCH(bool, refused);
    const auto open = [](const QString &letter) {
        QTest::keyClick(QApplication::focusWidget(),
                        letter == QLatin1String("K") ? Qt::Key_K : Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(focusName(), QStringLiteral("discountRateOrAmt"));
    };
    openActive();
    scanWithKeys(kMilk);
    scanWithKeys(kMilk);
    QTRY_COMPARE(this->due(), QStringLiteral("9.60"));
    const bool byAmount = first.contains(QLatin1Char('.'));
    open(byAmount ? QStringLiteral("Y") : QStringLiteral("K"));
    typeKeys(first);
    const QString dueBefore = byAmount ? QStringLiteral("6.30") : QStringLiteral("8.64");
    QCOMPARE(this->due(), dueBefore);
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
    prompter->clear();

    open(opener);
    QCOMPARE(this->due(), dueBefore);
    for (const QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(saleReduction()->text(), shown);
    QCOMPARE(textOf(sale.get(), "discountChar"), unit);
    QCOMPARE(this->due(), due);
    QCOMPARE(prompter->texts(Prompter::Banner),
             refused ? QStringList{QStringLiteral("折扣格式不合法")} : QStringList());
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));

    scanWithKeys(kMilk);
    QTRY_COMPARE(this->due(), scanned);
    QCOMPARE(saleReduction()->text(), shown);
}

QTEST_MAIN(TestFocusRoad)
#include "tst_focusroad.moc"
