#pragma once

// Helpers of the sale-window suites: a logged-in employee of the demo shop with the
// shop's data from the local back office or a configuration of the test's own, the
// window over a running back office, lines written into the sale table as the sale
// screen writes them, and the window's widgets by object name.

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Common.h"
#include "HttpClient.h"
#include "Widgets/tablemodelfactory.h"
#include "Print/print.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "SysDataDBHelper.h"
#include "sale/salepricing.h"
#include "Shell/systemdatabase.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QtTest>

#include <memory>

namespace salewindow {

using Col = TableModelFactory::SaleCol;

template <class T> T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// The object name of the widget with the focus, empty while none has it (a window being
// activated gets its focus a little later): for QTRY_COMPARE.
inline QString focusedName()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

inline QString textOf(QObject *w, const char *name)
{
    return child<QObject>(w, name)->property("text").toString();
}

// An employee with every right, the account book open, the shop's data and a system
// database in the fixture's home.
inline void logIn(const QString &edition = QStringLiteral("0"))
{
    BackOfficeFixture::useDemoSession(false);
    AppProperty::IsManyStores = edition;
    AppProperty::userLoginInfo.SOBState = QStringLiteral("1");
    AppProperty::IsAdmin = true;
    AppProperty::sobVersion = 1;
    AppProperty::isFirstLogin = false;
    AppProperty::mykey = AppProperty::defaultKeys();
    QVERIFY(AccountData::fetchIntoMemory());
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
}

// A shop configuration of the test's own: stored value on, a point for every 10 yuan,
// prices with 2 decimals; `extra` adds or replaces codes.
inline QJsonObject shopConfig(const QJsonObject &extra = QJsonObject())
{
    QJsonObject config{{QStringLiteral("IsMemberStore"), QStringLiteral("1")},
                       {QStringLiteral("PointRule"), QStringLiteral("10")},
                       {QStringLiteral("PriceDecimalDigits"), QStringLiteral("2")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        config.insert(it.key(), it.value());
    return config;
}

// An employee with every right of a shop whose data is `config` (nothing is fetched);
// the no-code product is "NC-1".
inline void logInWith(const QString &edition, const QJsonObject &config = shopConfig(),
                      const QString &sobState = QStringLiteral("1"))
{
    BackOfficeFixture::useDemoSession(false);
    AppProperty::IsManyStores = edition;
    AppProperty::userLoginInfo.SOBState = sobState;
    AppProperty::IsAdmin = true;
    AppProperty::sobVersion = 1;
    AccountData::setFromSyncData(
        {{QStringLiteral("SysConfig"), config},
         {QStringLiteral("NoCodeProduct"),
          QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("NC-1")}}}});
}

// A product record as a scan hands it to the lines: price 10, rate 100, one piece, no
// promotion, stock 100; `over` replaces keys.
inline QJsonObject product(const QString &id, const QJsonObject &over = QJsonObject())
{
    QJsonObject p{{QStringLiteral("ProductId"), id},
                  {QStringLiteral("BarCode"), QStringLiteral("69") + id},
                  {QStringLiteral("ProductName"), QStringLiteral("商品") + id},
                  {QStringLiteral("UnitName"), QStringLiteral("个")},
                  {QStringLiteral("Count"), 1},
                  {QStringLiteral("ProductSalePrice"), 10},
                  {QStringLiteral("DiscountRate"), 100},
                  {QStringLiteral("ActivityDiscountRate"), 100},
                  {QStringLiteral("FavType"), 0},
                  {QStringLiteral("IsAllowDiscount"), true},
                  {QStringLiteral("CanPoint"), true},
                  {QStringLiteral("CurStoreCount"), 100}};
    for (auto it = over.begin(); it != over.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// The sale window of one test over a running back office, with the scripted prompter
// and the till online. A suite derives from it and calls setUp in init and tearDown in
// cleanup.
struct Window
{
    void setUp()
    {
        fx = std::make_unique<BackOfficeFixture>();
        prompter = std::make_unique<ScriptedPrompter>();
        HttpClient::setForcedConnection(1);
    }
    // A fresh back office, the demo account logged in, a printer at hand.
    void setUpLoggedInWithPrinter()
    {
        setUp();
        Print::setPrinterPresent(true);
        logIn();
    }
    void tearDown()
    {
        sale.reset();
        prompter.reset();
        fx.reset();
    }
    Sale *open()
    {
        sale = std::make_unique<Sale>();
        sale->show();
        if (!QTest::qWaitForWindowExposed(sale.get()))
            qWarning("the sale window was not exposed");
        return sale.get();
    }
    // A line written by the pricing from a product record, as a scan leaves it.
    void addLine(const QJsonObject &p)
    {
        SalePricing::organizeData(sale->saleBill(), sale->pricingState(), p);
    }
    QString cell(int row, int column) const { return sale->saleBill().text(row, column); }

    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<Sale> sale;
};

struct Line
{
    QString productId;
    QString barCode;
    QString name;
    double price = 0;
    double count = 1;
};

// Writes the lines at the top of the sale table as a product scan leaves them (every
// value as text) without asking the back office, and brings the totals up to date.
inline void putLines(Sale *sale, const QList<Line> &lines)
{
    QAbstractItemModel *m = sale->saleModel;
    QObject::disconnect(m, &QAbstractItemModel::dataChanged, sale, &Sale::tableDataChanged);
    if (m->rowCount() < lines.size() + 1)
        m->insertRows(m->rowCount(), lines.size() + 1 - m->rowCount());
    double total = 0;
    double count = 0;
    for (int row = 0; row < lines.size(); ++row) {
        const Line &l = lines.at(row);
        auto set = [m, row](int column, const QString &text) {
            m->setData(m->index(row, column), text);
        };
        const double amount = Common::roundTo(l.price * l.count, 2);
        set(Col::Ordinal, QString::number(row + 1));
        set(Col::BarCode, l.barCode);
        set(Col::ProductName, l.name);
        set(Col::Unit, QStringLiteral("个"));
        set(Col::Quantity, Common::formatNumberByDigit(l.count, AppProperty::CountPlace));
        set(Col::Price, Common::formatNumber(l.price));
        set(Col::DiscountRate, QStringLiteral("100.00"));
        set(Col::AfterDiscountPrice, Common::formatNumber(l.price));
        set(Col::Amount, Common::formatNumber(amount));
        set(Col::ProductId, l.productId);
        set(Col::UnitId, l.productId + QStringLiteral("-U"));
        set(Col::CanPoint, QStringLiteral("1"));
        set(Col::CurStoreCount, QStringLiteral("100"));
        set(Col::IsAllowDiscount, QStringLiteral("1"));
        set(Col::FavType, QStringLiteral("0"));
        set(Col::isMeetActivity, QStringLiteral("0"));
        total += amount;
        count += l.count;
    }
    sale->saleRowCount = lines.size();
    QObject::connect(m, &QAbstractItemModel::dataChanged, sale, &Sale::tableDataChanged);
    sale->calTotalAmt();
    QCOMPARE(textOf(sale, "totalAmt").toDouble(), Common::roundTo(total, 2));
    QCOMPARE(textOf(sale, "totalCount").toDouble(), count);
}

// The bill discount typed into its input, in the mode given (0 rate, 1 amount), by way
// of the mode button.
inline void giveDiscount(Sale *sale, int mode, const QString &text, double expectedDue)
{
    if (sale->billDiscountType != mode)
        sale->on_billDiscount_clicked();
    QCOMPARE(sale->billDiscountType, mode);
    child<QLineEdit>(sale, "discountRateOrAmt")->setText(text);
    QCOMPARE(textOf(sale, "fareceAmt").toDouble(), Common::roundTo(expectedDue, 2));
}

inline double sumOf(const QJsonObject &bill, const char *key)
{
    double sum = 0;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray())
        sum += v.toObject().value(QLatin1String(key)).toDouble();
    return Common::roundTo(sum, 2);
}

// A member's stored value as the back office holds it.
inline double storedBalance(BackOfficeFixture &fx, const QString &clientId)
{
    double b = 0;
    fx.office().withStore([&b, &clientId](backoffice::Store &s) {
        b = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                .value(QStringLiteral("preamt"))
                .toDouble();
    });
    return b;
}

// The lines of the sale table as (product id, count) texts.
inline QStringList linesOf(Sale *sale)
{
    QStringList out;
    for (int row = 0; row < sale->saleRowCount; ++row)
        out << sale->saleModel->index(row, Col::ProductId).data().toString() + QLatin1Char('x') +
                   QString::number(sale->saleModel->index(row, Col::Quantity).data().toDouble());
    return out;
}

} // namespace salewindow
