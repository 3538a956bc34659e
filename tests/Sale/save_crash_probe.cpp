// A till of its own process against the back office of the test that starts it, for the
// suite of saves that outlive the till (tst_savejournal). Usage (CASHIER_HOME names the
// home folder, the same for every run of one case):
//   save_crash_probe <api base> <session> <road> <report>
//   session: "employee" (employee 1001, the journal in the account's database) or "demo"
//   road: "sale" (a cash sale of 白猫洗洁精 settled, and the till waits for its answer
//   until the test ends it), "return" (a free return of the same, likewise), "restart" (the
//   sale screen opens as after a login and every text the cashier is told goes to
//   <report>, one a line, once the saves and online orders of the earlier run are
//   settled), "qrorder" (脉动青柠味 settled by Alipay in the QR way; once the order is made,
//   <report>.settling holds its id and the till waits for the customer until the test
//   ends it), "restart-offline" (as "restart", without a connection at first: once the
//   start is over, <report>.offline says how many orders wait, and the connection comes
//   back when the test makes <report>.online), "paidsale" (the same paid at once by the
//   customer's pay code, and the till waits for the sale's save until the test ends it).
// Before the settlement the file <report>.settling is made: the test then waits for the
// save to be written down and in flight, and ends the process.

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Checkout/checkout.h"
#include "Checkout/savereplay.h"
#include "HttpClient.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/onlinepayrules.h"
#include "OnlinePay/orderreplay.h"
#include "Print/print.h"
#include "PrinterSandbox.h"
#include "Sale/sale.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/salereturncheckout.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "SysDataDBHelper.h"
#include "systemdatabase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

const int kWait = 20000;
const QString kProduct = QStringLiteral("6901273020013");

int fail(const char *what)
{
    std::fprintf(stderr, "save_crash_probe: %s\n", what);
    return 4;
}

void touch(const QString &path, const QString &text = QString())
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

template <class T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 5)
        return 2;
    const QString api = app.arguments().at(1);
    const QString session = app.arguments().at(2);
    const QString road = app.arguments().at(3);
    const QString report = app.arguments().at(4);

    initAppResources();
    AppProperty::loadSettings();
    SystemDatabase::ensureFile();
    SystemDatabase::upgradeSchema();
    ActionURL::setApiHost(api);
    HttpClient::setForcedConnection(1);
    ScriptedPrompter prompter;
    PrinterSandbox printers;
    Print::setPrinterPresent(true);
    if (session == QLatin1String("demo")) {
        BackOfficeFixture::useDemoSession(true);
    } else {
        QString why;
        if (!BackOfficeFixture::logIn(2, QStringLiteral("1001"), QStringLiteral("907180"), &why))
            return fail("no login");
        BackOfficeFixture::useDemoSession(false);
    }
    Session::current().isAdmin = true;
    Session::current().isFirstLogin = false;
    if (!AccountData::fetchIntoMemory())
        return fail("no shop data");
    const bool offline = road == QLatin1String("restart-offline");
    if (offline)
        HttpClient::setForcedConnection(0);
    OrderReplay::setRetryInterval(100);
    OrderFollower::setRetryPauses(100, 400);

    Sale sale;
    sale.show();
    if (!QTest::qWaitForWindowExposed(&sale))
        return fail("the sale window was not exposed");

    if (road == QLatin1String("restart") || offline) {
        // The replay runs as the screen's first step; its texts are what the cashier saw.
        if (!QTest::qWaitFor([&sale] { return sale.saveReplay && sale.saveReplay->started(); },
                             kWait))
            return fail("no replay");
        if (!QTest::qWaitFor([&sale] { return sale.orderReplay && sale.orderReplay->started(); },
                             kWait))
            return fail("no order follow-up");
        if (offline) {
            touch(report + QStringLiteral(".offline"),
                  QStringLiteral("orders waiting %1").arg(sale.orderReplay->waiting()));
            if (!QTest::qWaitFor(
                    [&report] { return QFile::exists(report + QStringLiteral(".online")); }, 60000))
                return fail("the test did not bring the connection back");
            HttpClient::setForcedConnection(1);
        }
        if (!QTest::qWaitFor(
                [&sale] {
                    return sale.orderReplay->waiting() == 0 &&
                           OrderFollower::openOrders().isEmpty();
                },
                kWait))
            return fail("the orders of the earlier run were not followed up");
        QFile out(report);
        if (!out.open(QIODevice::WriteOnly))
            return 3;
        QTextStream s(&out);
        for (const auto &r : prompter.records())
            s << r.text << '\n';
        s << "waiting " << sale.saveReplay->waiting() << '\n';
        return 0;
    }

    // The product scanned onto the bill and Space: the checkout, or null.
    auto toCheckout = [&sale](const QString &barcode) -> Checkout * {
        auto *scan = child<QLineEdit>(&sale, "scanBarcode");
        scan->setFocus();
        scan->setText(barcode);
        QTest::keyClick(scan, Qt::Key_Return);
        if (!QTest::qWaitFor([&sale] { return sale.saleController().order().bill().rows() == 1; },
                             kWait))
            return nullptr;
        QTest::keyClick(scan, Qt::Key_Space);
        return sale.findChild<Checkout *>();
    };
    const bool paidSale = road == QLatin1String("paidsale");
    if (road == QLatin1String("qrorder") || paidSale) {
        SysDataDBHelper db;
        OnlinePay::rememberPayWay(db, Session::current().login().getUserId(),
                                  paidSale ? OnlinePay::PayCode : OnlinePay::QrCode);
        auto *checkout = toCheckout(QStringLiteral("6902538004045"));
        if (!checkout)
            return fail("no checkout");
        QTest::mouseClick(child<QPushButton>(checkout, "pb_alipay"), Qt::LeftButton);
        auto *entry = child<QLineEdit>(checkout, "txPayType1");
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_Space);
        ScanCodePayForm *form = checkout->findChild<ScanCodePayForm *>();
        if (!form)
            return fail("no payment window");
        if (paidSale) {
            auto *code = child<QLineEdit>(form, "le_scanbarcode");
            code->setText(QStringLiteral("134567890123456789")); // paid at once
            touch(report + QStringLiteral(".settling"));
            QTest::keyClick(code, Qt::Key_Return);
        } else {
            if (!QTest::qWaitFor([form] { return !form->currentOrderId().isEmpty(); }, kWait))
                return fail("no QR order");
            // The customer has the picture; the till is ended before anybody pays.
            touch(report + QStringLiteral(".settling"), form->currentOrderId());
        }
        QTest::qWait(120000);
        return fail("the till was not ended");
    }
    if (road == QLatin1String("sale")) {
        auto *checkout = toCheckout(kProduct);
        if (!checkout)
            return fail("no checkout");
        auto *tender = child<QLineEdit>(checkout, "txPayType1");
        if (!QTest::qWaitFor([tender] { return QApplication::focusWidget() == tender; }, kWait))
            return fail("the cash tender has no focus");
        touch(report + QStringLiteral(".settling"));
        QTest::keyClick(tender, Qt::Key_Return);
    } else if (road == QLatin1String("return")) {
        QTest::mouseClick(child<QPushButton>(&sale, "saleReturn"), Qt::LeftButton);
        auto *screen = sale.findChild<AddSaleReturnBySale *>();
        if (!screen)
            return fail("no return screen");
        QTest::mouseClick(child<QPushButton>(screen, "noRelateBill"), Qt::LeftButton);
        auto *entry = child<QLineEdit>(screen, "scanBarcodeOrBillNo");
        entry->setFocus();
        entry->setText(kProduct);
        QTest::keyClick(entry, Qt::Key_Return);
        if (!QTest::qWaitFor([screen] { return screen->lineCount() == 1; }, kWait))
            return fail("no return line");
        QTest::keyClick(screen, Qt::Key_Space);
        auto *refund = screen->findChild<SaleReturnCheckOut *>();
        if (!refund)
            return fail("no refund settlement");
        auto *tender = child<QLineEdit>(refund, "txPayType1");
        if (!QTest::qWaitFor([tender] { return QApplication::focusWidget() == tender; }, kWait))
            return fail("the refund tender has no focus");
        touch(report + QStringLiteral(".settling"));
        QTest::keyClick(tender, Qt::Key_Space);
    }
    // The settlement reaches the save from the event loop. The test ends the till before
    // the answer comes; an answer that came all the same is a fault of the test's hold.
    if (!QTest::qWaitFor([&prompter] { return !prompter.records().isEmpty(); }, 120000))
        return fail("no answer in two minutes");
    for (const auto &r : prompter.records())
        std::fprintf(stderr, "save_crash_probe told: %s\n", qPrintable(r.text));
    return fail("the save was answered");
}
