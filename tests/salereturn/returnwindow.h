#pragma once

// Helpers of the return-screen suites: the sale window of a logged-in employee over a
// running back office, the return screen opened from it by its "退货" button, and the
// seeded sales the screen is tried on.

#include "../sale/salewindow.h"

#include "Print/print.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/returnrules.h"
#include "os/ScreenInfo.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace returnwindow {

using namespace salewindow;
using RCol = TableModelFactory::ReturnCol;

// Seeded sales of the local back office.
// A guest, bill rate 95, paid cash 18.25, Alipay 10 and WeChat Pay 5, no cash account.
const QString kOnlineGuestSale = QStringLiteral("XS202406010001");
// Member 张敏, 5.00 off by amount, one line partly returned, stored value 10 + WeChat 3.70.
const QString kPartlyReturned = QStringLiteral("XS202406020001");
// Member 张伟, a full reduction of 3 on lines worth 50 (10 x 3.00 and 4 x 5.00).
const QString kFullReduction = QStringLiteral("XS202406030001");
// Two sales of 4 June: one returned in full, one in part.
const QString kTwoOfADay = QStringLiteral("XS20240604");
// Member 张伟, a full reduction of 4, its line partly returned.
const QString kFullReductionPartly = QStringLiteral("XS202406060001");
// A guest, 5.00 off by amount on 2 x 9.90, nothing returned.
const QString kAmountOff = QStringLiteral("XS202406070001");
// Member 张伟 (8001, 1280 points, messages on), 2 x 2.00 and 3 x 4.90 paid 18.70 cash.
const QString kMemberCashSale = QStringLiteral("XS202405200001");

struct ReturnWindow : Window
{
    AddSaleReturnBySale *screen = nullptr;

    // A test's start: the back office, the prompter, a printer and the logged-in employee.
    void start()
    {
        setUp();
        Print::setPrinterPresent(true);
        logIn();
    }
    // A test's end: the window and the server go, the shared settings come back.
    void finish()
    {
        tearDown();
        AppProperty::IsManyStores = QStringLiteral("0");
        AppProperty::CountPlace = 3;
        AppProperty::maxMinValue = 0;
        ScreenInfo::setFake({});
    }

    // The sale screen, then its "退货" button.
    AddSaleReturnBySale *openReturn()
    {
        open();
        QTest::mouseClick(child<QPushButton>(sale.get(), "saleReturn"), Qt::LeftButton);
        screen = sale->findChild<AddSaleReturnBySale *>();
        if (!screen)
            qFatal("the return screen did not open");
        return screen;
    }
    QLineEdit *scan() const { return child<QLineEdit>(screen, "scanBarcodeOrBillNo"); }
    QLineEdit *reduction() const { return child<QLineEdit>(screen, "discountRateOrAmt"); }
    QTableView *table() const { return child<QTableView>(screen, "selectedProduct"); }
    QString text(const char *name) const { return textOf(screen, name); }
    QString cell(int row, int column) const
    {
        return ReturnRules::cellText(screen->lineModel(), row, column);
    }
    // A bill number typed into the scan input and confirmed with Enter.
    void enterBill(const QString &number)
    {
        scan()->setFocus();
        scan()->setText(number);
        QTest::keyClick(scan(), Qt::Key_Return);
    }
    void clickCell(int row, int column)
    {
        QTableView *view = table();
        const QRect r = view->visualRect(screen->lineModel()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(scan(), Qt::Key(k), m);
    }
    int seen(const QString &t) const
    {
        int n = 0;
        for (const auto &r : prompter->records())
            n += r.text == t ? 1 : 0;
        return n;
    }
};

} // namespace returnwindow
