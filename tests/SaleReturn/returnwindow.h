#pragma once

// Helpers of the return-screen suites: the sale window of a logged-in employee over a
// running back office, the return screen opened from it by its "退货" button, and the
// seeded sales the screen is tried on.

#include "../Sale/salewindow.h"
#include "Rounding.h"

#include "Print/print.h"
#include "SaleReturn/addsalereturnbysale.h"
#include "SaleReturn/returnrules.h"
#include "SaleReturn/salereturncheckout.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QTableView>
#include <QTimer>

namespace returnwindow {

using namespace salewindow;
using RCol = TableModelFactory::ReturnCol;

// Seeded sales of the local back office.
// Member 张伟 (8001, 1280 points, messages on), 2 x 2.00 and 3 x 4.90 paid 18.70 cash.
const QString kMemberCashSale = QStringLiteral("XS202405200001");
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

// A line of a sale posted for a test: at its price unless said otherwise.
struct SoldLine
{
    QString productId;
    double price = 0;
    double count = 0;
    double rate = 100;   // the line's discount rate
    double after = -1;   // its after-discount price as shown; -1: the price
    double amount = -1;  // what the line was charged; -1: price x count
    int favType = 0;     // 5: the line met a full reduction
    double charged = -1; // after its shares of the bill's reductions; -1: the amount
};

struct SoldBill
{
    QString clientId;
    QList<SoldLine> lines;
    double fullReduction = 0;
    double rate = 100;   // the bill rate
    double due = -1;     // what the sale took; -1: the lines' amounts
    double fraction = 0; // what the shop's rounding took off (below 0) or added
    double cash = 0;
    double bank = 0;
    double pre = 0; // onto the member's stored value
};

// A sale of today stored by the back office, paid in cash and by bank card: its number.
inline QString postSale(const SoldBill &b)
{
    QJsonArray list;
    double total = 0;
    double chargedSum = 0;
    for (const SoldLine &l : b.lines) {
        const QString n = l.productId.mid(1);
        const double after = l.after < 0 ? l.price : l.after;
        const double amount = l.amount < 0 ? l.price * l.count : l.amount;
        const double charged = l.charged < 0 ? amount : l.charged;
        list.append(QJsonObject{{QStringLiteral("ProductId"), l.productId},
                                {QStringLiteral("UnitId"), QStringLiteral("U") + n},
                                {QStringLiteral("SalePrice"), l.price},
                                {QStringLiteral("SaleCount"), l.count},
                                {QStringLiteral("DiscountPrice"), after},
                                {QStringLiteral("DiscountRate"), l.rate},
                                {QStringLiteral("SaleAmt"), amount},
                                {QStringLiteral("AfterPrice"), after},
                                {QStringLiteral("AfterAmt"), charged},
                                {QStringLiteral("DiscountAmt"), 0},
                                {QStringLiteral("FavType"), l.favType},
                                {QStringLiteral("PointRule"), 10},
                                {QStringLiteral("ProductName"), QStringLiteral("商品") + n},
                                {QStringLiteral("BarCode"), QStringLiteral("69000") + n},
                                {QStringLiteral("UnitName"), QStringLiteral("个")},
                                {QStringLiteral("UnitRatio"), 1}});
        total += amount;
        chargedSum += charged;
    }
    // What the bill's reductions took off the lines and is not in their charges rides on
    // the last line's charge, so that the lines and the rounding add up to what the sale
    // took.
    const double due = b.due < 0 ? total : b.due;
    if (!list.isEmpty()) {
        QJsonObject last = list.last().toObject();
        last.insert(QStringLiteral("AfterAmt"),
                    testsupport::roundTo(last.value(QStringLiteral("AfterAmt")).toDouble() + due -
                                             b.fraction - chargedSum,
                                         2));
        list.replace(list.size() - 1, last);
    }
    const QString payType = QString(b.pre > 0 ? QStringLiteral("3") : QString()) +
                            QString(b.cash > 0 ? QStringLiteral("1") : QString()) +
                            QString(b.bank > 0 ? QStringLiteral("2") : QString());
    const ServerReply r =
        HttpClient::post(QStringLiteral("Sale/AddSale"),
                         ServerRequest::make({{QStringLiteral("ClientId"), b.clientId},
                                              {QStringLiteral("DiscountRate"), b.rate},
                                              {QStringLiteral("FullReduAmt"), b.fullReduction},
                                              {QStringLiteral("SaleAmt"), total},
                                              {QStringLiteral("FAReceAmt"), due},
                                              {QStringLiteral("FractionAmt"), b.fraction},
                                              {QStringLiteral("ReceAmt"), due},
                                              {QStringLiteral("CashAmt"), b.cash},
                                              {QStringLiteral("BankAmt"), b.bank},
                                              {QStringLiteral("PreAmt"), b.pre},
                                              {QStringLiteral("payType"), payType},
                                              {QStringLiteral("ProductList"), list}}));
    return r.dataObject().value(QStringLiteral("SaleNo")).toString();
}

// A guest's sale at list prices.
inline QString postSale(const QList<SoldLine> &lines, double cash, double bank)
{
    SoldBill b;
    b.lines = lines;
    b.cash = cash;
    b.bank = bank;
    return postSale(b);
}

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
    // The print jobs the screen hands its print thread (mode and jobs), kept instead of
    // printed.
    QList<QPair<int, QJsonArray>> jobs;
    void recordPrints()
    {
        jobs.clear();
        Print::startHook = [this](int mode, const QJsonArray &j) { jobs.append({mode, j}); };
    }
    // A test's end: the window and the server go, the shared settings come back.
    void finish()
    {
        Print::startHook = nullptr;
        tearDown();
        ShopSettings::current().setEdition(QStringLiteral("0"));
        ShopSettings::current().setCountPlaces(3);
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
        return screen->lineModel()->index(row, column).data().toString();
    }
    // The cashier's change of line `row`'s count or rate, as the screen takes it.
    void returnCount(int row, const QString &count)
    {
        Returns::ReturnLine l = screen->lines().line(row);
        l.count = Quantity::fromText(count);
        screen->changeLine(row, RCol::ReturnQuantity, l);
    }
    void lineRate(int row, const QString &rate)
    {
        Returns::ReturnLine l = screen->lines().line(row);
        l.discountRate = Rate::fromText(rate);
        screen->changeLine(row, RCol::DiscountRate, l);
    }
    // A bill number typed into the scan input and confirmed with Enter.
    void enterBill(const QString &number)
    {
        scan()->setFocus();
        scan()->setText(number);
        QTest::keyClick(scan(), Qt::Key_Return);
    }
    // A code typed into the scan input as a scanner types it, then Enter; the input
    // empties a moment after the scan, before the next one.
    void scanKeys(const QString &code)
    {
        scan()->setFocus();
        QTest::keyClicks(scan(), code);
        QTest::keyClick(scan(), Qt::Key_Return);
        QTRY_COMPARE(scan()->text(), QString());
    }
    // The last return the back office stored, read back over HTTP as the till asks for
    // one (Sale/QuerySaleReturnDetail); empty when none is stored.
    QJsonObject lastStoredReturn()
    {
        QString id;
        fx->office().withStore([&id](backoffice::Store &s) {
            const QJsonArray all = s.list(QStringLiteral("salereturns"));
            if (!all.isEmpty())
                id = all.last().toObject().value(QStringLiteral("ReturnId")).toString();
        });
        if (id.isEmpty())
            return QJsonObject();
        const ServerReply r = HttpClient::post(
            QStringLiteral("Sale/QuerySaleReturnDetail"),
            ServerRequest::make({{QStringLiteral("ReturnId"), id}}, ServerRequest::Session));
        return r.dataObject().value(QStringLiteral("SaleReturnDetail")).toObject();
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
    // The refund settlement, its two amount rows and its texts.
    SaleReturnCheckOut *dialog() const { return screen->findChild<SaleReturnCheckOut *>(); }
    QLineEdit *row(int n) const
    {
        return child<QLineEdit>(dialog(), n == 1 ? "txPayType1" : "txPayType2");
    }
    QString dlg(const char *name) const { return textOf(dialog(), name); }
    // Space on the return screen.
    SaleReturnCheckOut *settleKey()
    {
        QTest::keyClick(screen, Qt::Key_Space);
        return dialog();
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
