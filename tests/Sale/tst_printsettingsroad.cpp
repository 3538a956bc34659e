// The cashier's road to the print settings: from the sale screen into the settings
// window, the print tab, printing after settlement switched off and saved; the next sale
// then prints no receipt and only opens the cash drawer.

#include "salewindow.h"

#include "Checkout/checkout.h"
#include "Print/print.h"
#include "Print/printsettingform.h"
#include "Setting/keysettingform.h"
#include "Setting/setupform.h"
#include "os/Restart.h"

#include <QtTest>

using namespace salewindow;

class TestPrintSettingsRoad : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Restart::setHandler([](const QStringList &) {});
    }
    void init()
    {
        setUp();
        Print::startHook = nullptr;
        logIn();
    }
    void cleanup()
    {
        Print::startHook = nullptr;
        tearDown();
    }

    void switchedOffFromTheSaleScreen();
};

void TestPrintSettingsRoad::switchedOffFromTheSaleScreen()
{
    open();
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale.get()));
    // The start-up check that runs once after a second has found the no-code product.
    QTRY_VERIFY_WITH_TIMEOUT(!sale->saleController().order().noCodeProductId.isEmpty(), 5000);
    prompter->clear();
    fx->office().clearLog();

    QTest::mouseClick(child<QPushButton>(sale.get(), "pbCompanyName"), Qt::LeftButton);
    auto *settings = sale->findChild<SetUpForm *>();
    QVERIFY(settings);
    QTest::mouseClick(child<QPushButton>(settings, "pbPrinterSetting"), Qt::LeftButton);
    auto *page = settings->findChild<PrintSettingForm *>();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(page->parentWidget()->objectName(), QStringLiteral("wid_main"));
    QCOMPARE(page->geometry(), QRect(0, 0, 675, 350));
    QVERIFY(!settings->findChild<KeySettingForm *>());
    QCOMPARE(fx->office().requests(QStringLiteral("Print/GetSettingByUserIdAndType")).size(), 1);
    QCOMPARE(page->values().nowPrint, QStringLiteral("1"));

    QTest::mouseClick(child<QPushButton>(page, "pbIsPrint"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(page, "pbSave"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::Banner), QStringList{QStringLiteral("打印设置保存成功")});
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(settings, "wid_main"));
    QCOMPARE(fx->office()
                 .lastRequest(QStringLiteral("Print/SavePrintSetting"))
                 .json.value(QStringLiteral("NowPrint")),
             QJsonValue(QStringLiteral("2")));

    // Choosing the tab again loads a new page in place of the first.
    QPointer<PrintSettingForm> first = page;
    QTest::mouseClick(child<QPushButton>(settings, "pbPrinterSetting"), Qt::LeftButton);
    QVERIFY(first.isNull());
    QCOMPARE(settings->findChildren<PrintSettingForm *>().size(), 1);
    QCOMPARE(settings->findChild<PrintSettingForm *>()->values().nowPrint, QStringLiteral("2"));
    // Another tab replaces it.
    QTest::mouseClick(child<QPushButton>(settings, "pbkeysetting"), Qt::LeftButton);
    QVERIFY(settings->findChild<KeySettingForm *>()->isVisible());
    QVERIFY(!settings->findChild<PrintSettingForm *>());

    QTest::mouseClick(child<QPushButton>(settings, "btnback"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<SetUpForm *>());

    // The next sale: no receipt, only the drawer.
    QList<QPair<int, int>> starts;
    Print::startHook = [&starts](int mode, const QJsonArray &jobs) {
        starts.append({mode, int(jobs.size())});
    };
    auto *scan = child<QLineEdit>(sale.get(), "scanBarcode");
    scan->setFocus();
    QTest::keyClicks(scan, QStringLiteral("6901273020013"));
    QTest::keyClick(scan, Qt::Key_Return);
    QTest::keyClick(scan, Qt::Key_Space);
    auto *checkout = sale->findChild<Checkout *>();
    QVERIFY(checkout);
    QVERIFY(!checkout->isPrint);
    auto *tender = child<QLineEdit>(checkout, "txPayType1");
    tender->setText(QStringLiteral("50"));
    QTest::keyClick(tender, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompter->saw(QStringLiteral("销售成功")), 5000);
    QTRY_COMPARE(starts.size(), 1);
    QCOMPARE(starts.first(), qMakePair(2, 0));
}

QTEST_MAIN(TestPrintSettingsRoad)
#include "tst_printsettingsroad.moc"
