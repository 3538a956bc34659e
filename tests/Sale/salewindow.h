#pragma once

// Helpers of the sale-window suites: a logged-in employee of the demo shop with the
// shop's data from the local back office or a configuration of the test's own, the
// window over a running back office, lines written into the sale table as the sale
// screen writes them, and the window's widgets by object name.

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Common.h"
#include "ControllerProbe.h"
#include "GoodsNotice/goodsnotices.h"
#include "HttpClient.h"
#include "Print/print.h"
#include "Rounding.h"
#include "Sale/memberpanel.h"
#include "Sale/sale.h"
#include "Sale/salecontroller.h"
#include "Sale/salelinespanel.h"
#include "Sale/saletablemodel.h"
#include "Sale/salewindows.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "SysDataDBHelper.h"
#include "Widgets/tablemodelfactory.h"
#include "api/productrecords.h"
#include "api/salerecords.h"
#include "clock.h"
#include "sale/salepricing.h"
#include "settings/shopsettings.h"
#include "settings/shortcuttable.h"
#include "systemdatabase.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

// ---- SaleProbe ------------------------------------------------------------------
// The sale screen's own state and slots, which no window over it reaches: the suites
// set and read them here (Sale declares SaleProbe its friend) where no user road leads
// to them in a test, such as a timer's tick or the answer of a window that is not open.
// The window as a suite holds it: a pointer or the fixture's owning one.
struct SaleRef
{
    SaleRef(Sale *s) : sale(s) {}
    SaleRef(const std::unique_ptr<Sale> &s) : sale(s.get()) {}
    Sale *operator->() const { return sale; }
    Sale *sale;
};

struct SaleProbe
{
    // The member panel, and what it shows: 1 a balance, 2 an arrears; whether it has its
    // member-store layout.
    static MemberPanel *memberPanel(SaleRef s) { return s->findChild<MemberPanel *>(); }
    static int balanceType(SaleRef s) { return memberPanel(s)->showsArrears() ? 2 : 1; }
    static bool isMemberStoreMode(SaleRef s) { return memberPanel(s)->isMemberStoreMode(); }
    // The sale table with its delete button, and the table's model.
    static SaleLinesPanel *linesPanel(SaleRef s) { return s->findChild<SaleLinesPanel *>(); }
    static QAbstractItemModel *tableModel(SaleRef s) { return s->lineModel(); }

    // The screen's flags and state.
    static bool &noCodeAllowDiscount(SaleRef s) { return s->noCodeAllowDiscount; }
    static bool isResetPending(SaleRef s) { return s->saleDuties().resetPending(); }
    static bool isOtherScreenShown(SaleRef s) { return s->customerDisplay->isShown(); }
    static bool isDisplayInStep(SaleRef s) { return s->customerDisplay->inStep(); }
    static bool hasHeldBill(SaleRef s) { return s->saleController().hasHeldBill(); }
    static QString heldSaleId(SaleRef s) { return s->saleController().heldSaleId(); }
    static bool isSwapQuDan(SaleRef s) { return s->saleController().isSwapping(); }
    static bool isLockScreen(SaleRef s) { return s->saleWindows().isLockScreen(); }
    static bool isShortCutsFormOpen(SaleRef s) { return s->saleWindows().isShortCutsFormOpen(); }
    static bool isCheckingSobState(SaleRef s) { return s->saleDuties().isCheckingSobState(); }
    static bool isShiftStarting(SaleRef s) { return s->saleDuties().isShiftStarting(); }
    static bool isQueryingNoticeTip(SaleRef s) { return s->saleDuties().isInNoticeTick(); }
    static QString noticeLastDateTime(SaleRef s) { return s->saleDuties().noticeLastDateTime(); }
    // The notices window over the screen; none once it has gone back (hidden, on its way
    // out).
    static QPointer<GoodsNotices> goodsNotices(SaleRef s)
    {
        for (GoodsNotices *w : s->findChildren<GoodsNotices *>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // The slots of the screen's buttons, inputs, timers and of the windows it opens.
    static void on_maximun_clicked(SaleRef s) { s->on_maximun_clicked(); }
    static void on_scanClient_returnPressed(SaleRef s) { s->on_scanClient_returnPressed(); }
    static void on_scanClient_textEdited(SaleRef s, const QString &text)
    {
        s->on_scanClient_textEdited(text);
    }
    static void on_billDiscount_clicked(SaleRef s) { s->on_billDiscount_clicked(); }
    static void on_ScanProduct_Key_clicked(SaleRef s) { s->on_ScanProduct_Key_clicked(); }
    static void on_NoCodeCash_Key_clicked(SaleRef s) { s->on_NoCodeCash_Key_clicked(); }
    static void on_checkoutButton_clicked(SaleRef s) { s->on_checkoutButton_clicked(); }
    static void on_deleteSelectBtn_clicked(SaleRef s) { linesPanel(s)->deleteButton()->click(); }
    static void on_set_clicked(SaleRef s) { s->saleWindows().openSettings(); }
    static void on_lockScreen_clicked(SaleRef s) { s->saleWindows().openLock(); }
    static void on_saleReturn_clicked(SaleRef s) { s->saleWindows().openSaleReturn(); }
    static void saveBill(SaleRef s, const CheckoutRules::Settlement &result)
    {
        s->saveBill(result);
    }
    static QJsonObject getNeedSaveData(SaleRef s)
    {
        return SaleRecords::request(s->getNeedSaveData());
    }
    static void tableDoubleClick(SaleRef s, const QModelIndex &index)
    {
        linesPanel(s)->editLine(index);
    }
    // The line editor opened on the line at `index`, starting on `field`, as the keys open it.
    static void editLineOn(SaleRef s, const QModelIndex &index, SaleLinesPanel::EditField field)
    {
        linesPanel(s)->table()->setCurrentIndex(index);
        linesPanel(s)->editCurrentLine(field);
    }
    static void removeSelectedRow(SaleRef s, const QString &row) { linesPanel(s)->removeLine(row); }
    static void directQuDan(SaleRef s) { s->directQuDan(); }
    static void swapQuDan(SaleRef s) { s->swapQuDan(); }
    static void timerDown(SaleRef s) { s->saleDuties().noticeTick(); }
    static void slot_PayOver(SaleRef s, const ClientPayRules::TopUpOutcome &result)
    {
        s->slot_PayOver(result);
    }
    static void slot_ShiftSuccess(SaleRef s) { s->slot_ShiftSuccess(); }
    static void slot_editClient(SaleRef s, const QJsonObject &member)
    {
        s->slot_editClient(member);
    }
    static void slot_checkSobState(SaleRef s) { s->saleDuties().checkSobState(); }
    static void slot_checkoutKeyChange(SaleRef s) { s->slot_checkoutKeyChange(); }
    static void slot_checkIsReset(SaleRef s) { s->saleDuties().checkReset(); }
    static void slot_FunCheckNocash(SaleRef s) { s->slot_FunCheckNocash(); }
    static void slot_closeTimer(SaleRef s) { s->slot_closeTimer(); }
    // The table's edits are priced through this slot; putLines writes around it.
    static void connectTableEdits(SaleRef s, bool on)
    {
        SaleLinesPanel *lines = linesPanel(s);
        if (on)
            lines->priceCellEdits();
        else
            QObject::disconnect(tableModel(s), &QAbstractItemModel::dataChanged, lines, nullptr);
    }
};
// ---- end of SaleProbe -------------------------------------------------------------

namespace salewindow {

using Col = TableModelFactory::SaleCol;

template <class T> T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Chooses `text` in the sale screen's drop-down menu with a click on it, as the cashier
// does; fails the test when the menu does not open or has no such item.
inline void chooseMenuItem(QWidget *screen, const QString &text)
{
    QTest::mouseClick(child<QPushButton>(screen, "pbDropDown"), Qt::LeftButton);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    for (QAction *a : menu->actions()) {
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(a).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

// `text` put into `input` past its keys, over what it shows: the clipboard takes it and the
// field's own context menu pastes it ("paste"), or an input method commits it ("input
// method"). Neither is a key press a key filter sees.
inline void putPastTheKeys(QLineEdit *input, const QString &text, const QString &way)
{
    input->setFocus();
    if (way == QLatin1String("paste")) {
        QApplication::clipboard()->setText(text);
        input->selectAll();
        const std::unique_ptr<QMenu> menu(input->createStandardContextMenu());
        // The menu's item of the paste shortcut, in whatever language the menu speaks.
        const QString shortcut =
            QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction *paste = nullptr;
        for (QAction *a : menu->actions())
            paste = a->text().endsWith(shortcut) ? a : paste;
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
        return;
    }
    QVERIFY(way == QLatin1String("input method"));
    input->end(false);
    QInputMethodEvent commit;
    commit.setCommitString(text, -input->cursorPosition(), input->text().size());
    QApplication::sendEvent(input, &commit);
}

// The object name of the widget with the focus, empty while none has it (a window being
// activated gets its focus a little later): for QTRY_COMPARE.
inline QString focusedName()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// A code's characters then Return, each to whatever holds the keys at the time, as a
// scanner types them.
inline void scanWithKeys(const QString &code)
{
    for (const QChar c : code) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "no widget takes the keys");
        QTest::keyClick(target, c.toLatin1());
    }
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "no widget takes the keys");
    QTest::keyClick(target, Qt::Key_Return);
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
    ShopSettings::current().setEdition(edition);
    Session::current().login().SOBState = QStringLiteral("1");
    Session::current().isAdmin = true;
    Session::current().sobVersion = 1;
    Session::current().isFirstLogin = false;
    ShortcutTable::current().reset();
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
    ShopSettings::current().setEdition(edition);
    Session::current().login().SOBState = sobState;
    Session::current().isAdmin = true;
    Session::current().sobVersion = 1;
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
    void setUp() { setUp(std::make_unique<ScriptedPrompter>()); }
    // The same with a prompter of the suite's own kind.
    void setUp(std::unique_ptr<ScriptedPrompter> own)
    {
        fx = std::make_unique<BackOfficeFixture>();
        prompter = std::move(own);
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
    // The sale window shown and the active window, as the cashier's keys find it.
    Sale *showActive()
    {
        sale = std::make_unique<Sale>();
        sale->show();
        sale->activateWindow();
        if (!QTest::qWaitForWindowActive(sale.get()))
            qWarning("the sale window did not become active");
        return sale.get();
    }
    // The active sale window once the start-up check that runs a second after it opens
    // has found the no-code product; what the start-up said and asked is forgotten.
    Sale *openActive()
    {
        showActive();
        if (!QTest::qWaitFor(
                [this] { return !sale->saleController().order().noCodeProductId.isEmpty(); }, 5000))
            qWarning("the start-up check found no no-code product");
        prompter->clear();
        fx->office().clearLog();
        return sale.get();
    }
    // A line written by the pricing from a product record, as a scan leaves it.
    void addLine(const QJsonObject &p)
    {
        SalePricing::organizeData(ControllerProbe::order(sale->saleController()).bill(),
                                  ControllerProbe::pricingState(sale->saleController()),
                                  ProductRecords::lineRecord(p));
    }
    QString cell(int row, int column) const
    {
        return sale->saleController().order().bill().text(row, column);
    }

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
    Bill &bill = ControllerProbe::order(sale->saleController()).bill();
    SaleProbe::connectTableEdits(sale, false);
    double total = 0;
    double count = 0;
    for (int row = 0; row < lines.size(); ++row) {
        const Line &l = lines.at(row);
        // Each field as typing reads it; the table hears the finished line come.
        BillLine line;
        auto set = [&line](int column, const QString &text) { line.set(column, text); };
        const double amount = testsupport::roundTo(l.price * l.count, 2);
        set(Col::Ordinal, QString::number(row + 1));
        set(Col::BarCode, l.barCode);
        set(Col::ProductName, l.name);
        set(Col::Unit, QStringLiteral("个"));
        set(Col::Quantity,
            Common::formatNumberByDigit(l.count, ShopSettings::current().countPlaces()));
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
        bill.insertLine(row, line);
        total += amount;
        count += l.count;
    }
    QCOMPARE(bill.rows(), lines.size());
    SaleProbe::connectTableEdits(sale, true);
    sale->calTotalAmt();
    QCOMPARE(textOf(sale, "totalAmt").toDouble(), testsupport::roundTo(total, 2));
    QCOMPARE(textOf(sale, "totalCount").toDouble(), count);
}

// The bill discount typed into its input, in the mode given (0 rate, 1 amount), by way
// of the mode button.
inline void giveDiscount(Sale *sale, int mode, const QString &text, double expectedDue)
{
    if (sale->saleController().order().billDiscountType != mode)
        SaleProbe::on_billDiscount_clicked(sale);
    QCOMPARE(sale->saleController().order().billDiscountType, mode);
    child<QLineEdit>(sale, "discountRateOrAmt")->setText(text);
    QCOMPARE(textOf(sale, "fareceAmt").toDouble(), testsupport::roundTo(expectedDue, 2));
}

inline double sumOf(const QJsonObject &bill, const char *key)
{
    double sum = 0;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray())
        sum += v.toObject().value(QLatin1String(key)).toDouble();
    return testsupport::roundTo(sum, 2);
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

// A product of the test's own in the back office, 挂耳咖啡 at `price` (its record's
// ProductSalePrice as it is, digits and all), found by its barcode kCoffee.
const QString kCoffee = QStringLiteral("6900000123450");
inline void addCoffee(BackOfficeFixture &fx, double price)
{
    fx.office().withStore([price](backoffice::Store &s) {
        s.append(QStringLiteral("products"),
                 QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("T1234")},
                             {QStringLiteral("ProductCode"), QStringLiteral("T1234")},
                             {QStringLiteral("ProductName"), QStringLiteral("挂耳咖啡")},
                             {QStringLiteral("ClassId"), QStringLiteral("CL01")},
                             {QStringLiteral("BarCode"), kCoffee},
                             {QStringLiteral("UnitId"), QStringLiteral("T1234U")},
                             {QStringLiteral("UnitName"), QStringLiteral("包")},
                             {QStringLiteral("ProductSalePrice"), price},
                             {QStringLiteral("CurStoreCount"), 50},
                             {QStringLiteral("ProductState"), 1},
                             {QStringLiteral("IsAllowDiscount"), true},
                             {QStringLiteral("IsAllowPoints"), true}});
    });
}

// How many sales the back office has stored, and the last of them.
inline int storedSales(BackOfficeFixture &fx)
{
    int n = 0;
    fx.office().withStore(
        [&n](backoffice::Store &s) { n = s.list(QStringLiteral("sales")).size(); });
    return n;
}

inline QJsonObject lastStoredSale(BackOfficeFixture &fx)
{
    QJsonObject sale;
    fx.office().withStore([&sale](backoffice::Store &s) {
        const QJsonArray all = s.list(QStringLiteral("sales"));
        sale = all.isEmpty() ? QJsonObject() : all.last().toObject();
    });
    return sale;
}

// The lines of the sale table as (product id, count) texts.
inline QStringList linesOf(Sale *sale)
{
    QStringList out;
    for (int row = 0; row < sale->saleController().order().bill().rows(); ++row)
        out << SaleProbe::tableModel(sale)->index(row, Col::ProductId).data().toString() +
                   QLatin1Char('x') +
                   QString::number(
                       SaleProbe::tableModel(sale)->index(row, Col::Quantity).data().toDouble());
    return out;
}

} // namespace salewindow
