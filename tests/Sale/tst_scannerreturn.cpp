// A scanner types a code and then Return into whatever holds the keys. On the sale screen's
// questions and on the hand-over, which take no text, that Return answers nothing: the
// question or the window stays, says so, and waits for the cashier's own answer. Each road
// is driven by the keys, with the real dialogs where a question is asked, against the
// local back office.

#include "salewindow.h"

#include "Checkout/checkout.h"
#include "Client/ClientPayForm.h"
#include "ScanGuard.h"
#include "Shift/usershift.h"
#include "TamberlyConfirm.h"
#include "os/Restart.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QtTest>

using namespace salewindow;

namespace {

// 旺仔牛奶245ml, 4.80 on its limited-time price.
const QString kMilk = QStringLiteral("6920907800012");

QString focusName()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

QString buttonOf(const QDialog *dialog, const char *name)
{
    auto *b = dialog->findChild<QPushButton *>(QLatin1String(name));
    return b ? b->text() : QString();
}

} // namespace

class TestScannerReturn : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Restart::setHandler([this](const QStringList &args) { restarts << args.join(' '); });
    }
    void init()
    {
        setUpLoggedInWithPrinter();
        Print::startHook = [](int, const QJsonArray &) {};
        restarts.clear();
    }
    void cleanup()
    {
        if (QPointer<UserShift> shift = sale ? sale->findChild<UserShift *>() : nullptr)
            QTRY_VERIFY_WITH_TIMEOUT(!shift->slipPrinter(), 10000);
        Print::startHook = nullptr;
        tearDown();
    }

    void handOverKeepsTheScan_data();
    void handOverKeepsTheScan();
    void largeChangeQuestionKeepsTheScan_data();
    void largeChangeQuestionKeepsTheScan();
    void scanRingsAfterTheWindowCloses_data();
    void scanRingsAfterTheWindowCloses();

private:
    QString due() const { return textOf(sale.get(), "fareceAmt"); }
    void openScreen()
    {
        openActive();
        QTRY_VERIFY(!child<ClockTimer>(sale.get(), "showKeyFormTimer")->isActive());
        QTRY_COMPARE(focusName(), QStringLiteral("scanBarcode"));
    }
    // One milk rung and settled in cash with Space, as the cashier does: a sale of 4.80.
    void ringOneMilk()
    {
        scanWithKeys(kMilk);
        QTRY_COMPARE(due(), QStringLiteral("4.80"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(prompter->saw(QStringLiteral("销售成功")));
        QTRY_VERIFY(!sale->findChild<Checkout *>());
        QTRY_COMPARE(focusName(), QStringLiteral("scanBarcode"));
    }

    QStringList restarts;
};

void TestScannerReturn::handOverKeepsTheScan_data()
{
    QTest::addColumn<QString>("then"); // what the cashier does after the scan was kept
    QTest::newRow("the cashier's own Return hands over") << "Return";
    QTest::newRow("Esc, and the scan rings on the sale screen") << "Esc";
}

// A stray Esc on the empty sale screen opens the hand-over; the next customer's milk is
// scanned into it. The hand-over is neither posted nor is the cashier logged out: the
// window stays and says the scan was ignored. The cashier's own Return then hands the
// shift over with the 4.80 in cash taken before; or Esc goes back and the scan rings.
void TestScannerReturn::handOverKeepsTheScan()
{
    QFETCH(QString, then);
    openScreen();
    ringOneMilk();
    QCOMPARE(due(), QStringLiteral("0.00"));
    prompter->clear();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QPointer<UserShift> shift = sale->findChild<UserShift *>();
    QVERIFY(shift && shift->isVisible());
    QTRY_VERIFY(shift->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == shift);
    QCOMPARE(textOf(shift, "cashAmt"), QStringLiteral("￥4.80"));

    scanWithKeys(kMilk);
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/UserShift")).size(), 0);
    QVERIFY(shift && shift->isVisible() && !shift->isHandedOver());
    QVERIFY(restarts.isEmpty());
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{ScanGuard::ignoredText()});
    QVERIFY(!prompter->saw(QStringLiteral("交班成功")));
    QCOMPARE(due(), QStringLiteral("0.00"));
    QCOMPARE(child<QLineEdit>(sale.get(), "scanBarcode")->text(), QString());

    if (then == QLatin1String("Return")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const auto handOver = fx->office().requests(QStringLiteral("Sale/UserShift"));
        QCOMPARE(handOver.size(), 1);
        QCOMPARE(handOver.first().json.value(QStringLiteral("TotalCashAmt")).toDouble(), 4.8);
        QVERIFY(prompter->saw(QStringLiteral("交班成功")));
        QTRY_COMPARE(restarts, QStringList{QString()});
        return;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!shift);
    QTRY_COMPARE(focusName(), QStringLiteral("scanBarcode"));
    scanWithKeys(kMilk);
    QTRY_COMPARE(due(), QStringLiteral("4.80"));
    QCOMPARE(fx->office().requests(QStringLiteral("Sale/UserShift")).size(), 0);
    QVERIFY(restarts.isEmpty());
}

void TestScannerReturn::largeChangeQuestionKeepsTheScan_data()
{
    QTest::addColumn<QString>("answer"); // the cashier's own, after the scan was kept
    QTest::addColumn<bool>("stored");
    QTest::newRow("the cashier's Return takes 我要检查") << "Return" << false;
    QTest::newRow("the cashier clicks 直接收银") << "confirm_btn" << true;
}

// After Space opened the checkout on one milk (4.80), a scan lands in the cash field: its
// nine digits fit, 692090780, and its Return asks about the change. The next scan's Return
// on that question answers nothing. The cashier's own Return takes the safe answer, 我要检查,
// and no sale is stored; 直接收银 clicked stores the sale with 692090780 - 4.80 =
// 692090775.20 of change.
void TestScannerReturn::largeChangeQuestionKeepsTheScan()
{
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    openScreen();
    scanWithKeys(kMilk);
    QTRY_COMPARE(due(), QStringLiteral("4.80"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QPointer<Checkout> checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    const int before = storedSales(*fx);
    prompter->clear();

    QString asked;
    QString defaultButton;
    bool keptAfterScan = false;
    QStringList bannersOnQuestion;
    prompter->answerOnScreen([&](QDialog *question) {
        // The keys go where the window system sends them: into the modal question.
        question->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), question);
        asked = qobject_cast<TamberlyDialog *>(question)->message();
        for (QPushButton *b : question->findChildren<QPushButton *>())
            if (b->isDefault())
                defaultButton = b->text();
        scanWithKeys(kMilk);
        keptAfterScan = question->isVisible();
        bannersOnQuestion = prompter->texts(Prompter::Banner);
        QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
        if (answer == QLatin1String("Return")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QCOMPARE(buttonOf(question, "confirm_btn"), QStringLiteral("直接收银"));
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirm_btn")),
                              Qt::LeftButton);
        }
    });
    scanWithKeys(kMilk);
    QCOMPARE(asked, QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"));
    QCOMPARE(defaultButton, QStringLiteral("我要检查"));
    QVERIFY(keptAfterScan);
    QCOMPARE(bannersOnQuestion, QStringList{ScanGuard::ignoredText()});
    QCOMPARE(due(), QStringLiteral("4.80"));

    if (!stored) {
        QCOMPARE(fx->office().requests(QStringLiteral("Sale/AddSale")).size(), 0);
        QCOMPARE(storedSales(*fx), before);
        QVERIFY(checkout && checkout->isVisible());
        QCOMPARE(sale->saleController().order().bill().rows(), 1);
        return;
    }
    QTRY_VERIFY(prompter->saw(QStringLiteral("销售成功")));
    QCOMPARE(storedSales(*fx), before + 1);
    const QJsonObject record = lastStoredSale(*fx);
    QCOMPARE(record.value(QStringLiteral("FAReceAmt")).toDouble(), 4.8);
    QCOMPARE(record.value(QStringLiteral("CashAmt")).toDouble(), 4.8);
    QCOMPARE(record.value(QStringLiteral("GivechangeAmt")).toDouble(), 692090775.2);
    // Only the one milk was rung: the scan typed into the question rang nothing.
    QCOMPARE(record.value(QStringLiteral("ProductList")).toArray().size(), 1);
    QCOMPARE(record.value(QStringLiteral("ProductList"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("SaleCount"))
                 .toDouble(),
             1.0);
}

void TestScannerReturn::scanRingsAfterTheWindowCloses_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("checkout left with Esc") << "checkout, Esc";
    QTest::newRow("checkout left with Esc after an amount") << "checkout, 20, Esc";
    QTest::newRow("checkout left with Esc after the change question") << "checkout, question, Esc";
    QTest::newRow("top-up closed with its cross") << "top-up, pb_close";
    QTest::newRow("top-up closed with Esc") << "top-up, Esc";
    QTest::newRow("top-up closed with Esc after an amount") << "top-up, 50, Esc";
}

// Member 8001 and one milk (4.80 at the member's 100 %) on the bill; a window over the sale
// screen is opened and left. The next scan is one more milk: 9.60.
void TestScannerReturn::scanRingsAfterTheWindowCloses()
{
    QFETCH(QString, road);
    openScreen();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::ControlModifier);
    QTRY_COMPARE(focusName(), QStringLiteral("scanClient"));
    scanWithKeys(QStringLiteral("8001"));
    QTRY_COMPARE(sale->saleController().order().clientId, QStringLiteral("C0001"));
    QTRY_COMPARE(focusName(), QStringLiteral("scanBarcode"));
    scanWithKeys(kMilk);
    QTRY_COMPARE(due(), QStringLiteral("4.80"));
    const int before = storedSales(*fx);
    const QStringList steps = road.split(QStringLiteral(", "));

    QPointer<QWidget> window;
    if (steps.first() == QLatin1String("checkout")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        window = sale->findChild<Checkout *>();
        QVERIFY(window);
        QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
    } else {
        QTest::mouseClick(child<QPushButton>(sale.get(), "pb_topup"), Qt::LeftButton);
        window = sale->findChild<ClientPayForm *>();
        QVERIFY(window);
        QTRY_COMPARE(focusName(), QStringLiteral("tx_balance"));
    }
    for (const QString &step : steps.mid(1)) {
        if (step == QLatin1String("Esc")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (step == QLatin1String("pb_close")) {
            QTest::mouseClick(child<QPushButton>(window, "pb_close"), Qt::LeftButton);
        } else if (step == QLatin1String("question")) {
            // 200 handed over for 4.80: the change question, answered by the cashier's
            // Return on our own dialog (我要检查).
            prompter->answerOnScreen([](QDialog *question) {
                // The keys go where the window system sends them: into the modal question.
                question->activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), question);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("200"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(window && window->isVisible());
            QTRY_COMPARE(focusName(), QStringLiteral("txPayType1"));
        } else {
            QTest::keyClicks(QApplication::focusWidget(), step);
        }
    }
    QTRY_VERIFY(!window || window->isHidden());
    QCOMPARE(due(), QStringLiteral("4.80"));
    QCOMPARE(storedSales(*fx), before);

    scanWithKeys(kMilk);
    QTRY_COMPARE(due(), QStringLiteral("9.60"));
    QCOMPARE(focusName(), QStringLiteral("scanBarcode"));
}

QTEST_MAIN(TestScannerReturn)
#include "tst_scannerreturn.moc"
