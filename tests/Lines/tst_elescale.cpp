// Barcode-scale labels: reading a label under the shop's rule, and the chooser that lets
// the cashier pick between a plain product and a weighed one sharing a code.

#include "../Sale/salewindow.h"

#include "AppProperty.h"
#include "Lines/elescale.h"
#include "ScriptedPrompter.h"
#include "Shell/AppResources.h"
#include "StringUtil.h"
#include "settings/shopsettings.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

using salewindow::child;

// Builds a product as the chooser receives it. The weighed flag sets both the unit and
// isScaleProduct, so the two never disagree in these tests, and the name doubles as the id.
QJsonObject product(const QString &name, const QString &barCode, double price, bool weighed)
{
    return {{QStringLiteral("ProductName"), name},
            {QStringLiteral("BarCode"), barCode},
            {QStringLiteral("ProductSalePrice"), price},
            {QStringLiteral("UnitName"), weighed ? QStringLiteral("千克") : QStringLiteral("盒")},
            {QStringLiteral("isScaleProduct"), weighed},
            {QStringLiteral("ProductId"), name}};
}

// The picture a row's mark shows: "chosen", "not chosen" or "other".
QString markShows(QWidget *cell)
{
    // A cell without a label has no mark to read. The comparison below goes by pixels, so the
    // pictures must be loadable: two missing pictures are both null images, which compare equal
    // and would read as "chosen".
    auto *mark = qobject_cast<QLabel *>(cell);
    if (!mark)
        return QStringLiteral("other");
    const QImage shown = mark->pixmap(Qt::ReturnByValue).toImage();
    if (shown == QPixmap(QStringLiteral(":/images/resource/images/clientrankchoose.png")).toImage())
        return QStringLiteral("chosen");
    if (shown ==
        QPixmap(QStringLiteral(":/images/resource/images/clientranknochoose.png")).toImage())
        return QStringLiteral("not chosen");
    return QStringLiteral("other");
}

} // namespace

// The reader tests set the shop's scale settings and call EleScale::getWEN directly. The chooser
// tests open a real EleScale over an owner window and drive it with mouse and keys, checking the
// table, the two signals and how long the widget lives. init and cleanup run around each row, so
// no row sees another's prompts, windows or settings.
class TestEleScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void getWEN_data();
    void getWEN();
    void chooserLists_data();
    void chooserLists();
    void choosingMovesTheMark();
    void confirmHandsBackTheChoice();
    void closing_data();
    void closing();
    void manyProductsStillShow();
    void screenshots();

private:
    // The pointer returned belongs to screen and is good until the next owner() call or cleanup.
    QWidget *owner();

    // Records the messages shown to the cashier, so a test can read their text and severity.
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<QWidget> screen;
};

void TestEleScale::initTestCase()
{
    initAppResources();
}

// A new prompter per row starts with an empty record, which lets confirmHandsBackTheChoice expect
// exactly one message.
void TestEleScale::init()
{
    prompter = std::make_unique<ScriptedPrompter>();
}

// Runs after a failed row too, so the settings, which are shared by the whole process, are put
// back in any case. The window goes first, taking its chooser with it while the prompter still
// exists.
void TestEleScale::cleanup()
{
    screen.reset();
    prompter.reset();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShopSettings::current().scaleFlags().clear();
    ShopSettings::current().scaleRule().clear();
    ShopSettings::current().setScaleAmountPlaces(2);
    ShopSettings::current().setCountPlaces(3);
}

// Opens the window a chooser is laid over and clicked in. A second call within one test replaces
// the first window and deletes the chooser it owned, which screenshots relies on.
QWidget *TestEleScale::owner()
{
    screen = std::make_unique<QWidget>();
    screen->resize(1024, 768);
    screen->show();
    // Only a warning, because QVERIFY leaves the function with a bare return and cannot be used
    // where a value must be returned.
    if (!QTest::qWaitForWindowExposed(screen.get()))
        qWarning("the owner window was not exposed");
    return screen.get();
}

// The label readings themselves are one table in tests/core/tst_scalelabels.cpp; these
// rows check that the chooser's reader takes each of the shop's settings.
void TestEleScale::getWEN_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("amtPlace");
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("isLabel");
    QTest::addColumn<QString>("productCode");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("weight");

    // Flag 20, product 12345, then five amount digits 00123; with two places that is 1.23. The
    // last digit belongs to neither figure.
    QTest::newRow("amount only") << "20"
                                 << "EEEEE" << 2 << 3 << "2012345001234" << true << "12345" << 1.23
                                 << 0.0;
    // After flag 20 and product 54321 the rule takes five weight digits, 07500, and six amount
    // digits, 002990. Three places make the weight 7.5 and two make the amount 29.90.
    QTest::newRow("the rule: weight then amount")
        << "20"
        << "NNNNNEEEEEE" << 2 << 3 << "2054321075000029900" << true << "54321" << 29.9 << 7.5;
    // The same label as in the first row: with no decimal places, 00123 reads as 123.
    QTest::newRow("the amount places: 0")
        << "20"
        << "EEEEE" << 0 << 3 << "2012345001234" << true << "12345" << 123.0 << 0.0;
    // The weight digits are 01250; two places give 12.5, where the usual three would give 1.25.
    QTest::newRow("the count places: 2")
        << "20"
        << "NNNNN" << 2 << 2 << "2012345012505" << true << "12345" << 0.0 << 12.5;
    // The label starts with 20 but the shop uses 21, so it is no scale label and the product code,
    // amount and weight stay empty or zero.
    QTest::newRow("the flag: another one")
        << "21"
        << "EEEEE" << 2 << 3 << "2012345001234" << false << "" << 0.0 << 0.0;
    QTest::newRow("the shop set no flag")
        << ""
        << "EEEEE" << 2 << 3 << "2012345001234" << false << "" << 0.0 << 0.0;
}

void TestEleScale::getWEN()
{
    QFETCH(QString, flag);
    QFETCH(QString, rule);
    QFETCH(int, amtPlace);
    QFETCH(int, countPlace);
    QFETCH(QString, code);
    QFETCH(bool, isLabel);
    QFETCH(QString, productCode);
    QFETCH(double, amount);
    QFETCH(double, weight);
    // getWEN is given the code alone and takes flag, rule and decimal places from the shop
    // settings, so these must be set before the call.
    ShopSettings::current().setScaleFlags(flag);
    ShopSettings::current().setScaleRule(rule);
    ShopSettings::current().setScaleAmountPlaces(amtPlace);
    ShopSettings::current().setCountPlaces(countPlace);

    const ScaleLabel label = EleScale::getWEN(code);
    QCOMPARE(label.isScaleProduct, isLabel);
    QCOMPARE(label.productCode, productCode);
    QCOMPARE(label.productAmt, Money::fromYuan(amount));
    QCOMPARE(label.productWeight, weight);
}

// Both editions run against the same expectations: the chooser's layout must not depend on the
// edition.
void TestEleScale::chooserLists_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

void TestEleScale::chooserLists()
{
    QFETCH(QString, edition);
    ShopSettings::current().setEdition(edition);
    QWidget *parent = owner();
    // The chooser is a child of the owner window, which deletes it; nothing in the test has to.
    auto *chooser = new EleScale(
        QJsonArray(
            {product(QStringLiteral("五花肉礼盒"), QStringLiteral("2010003012805"), 12.8, false),
             product(QStringLiteral("五花肉"), QStringLiteral("10003"), 28, true)}),
        parent);
    chooser->show();

    // The chooser and its background cover the whole owner window, and the 600 by 300 panel sits
    // in the middle of it.
    QCOMPARE(chooser->geometry(), parent->rect());
    QCOMPARE(child<QWidget>(chooser, "BG")->size(), parent->size());
    auto *panel = child<QWidget>(chooser, "window");
    QCOMPARE(panel->size(), QSize(600, 300));
    QCOMPARE(panel->geometry().center(), parent->rect().center());
    QCOMPARE(child<QLabel>(chooser, "label")->text(), QStringLiteral("条形码重复，请手动选择商品"));
    QCOMPARE(child<QPushButton>(chooser, "confirm")->text(), QStringLiteral("确认选择"));
    QCOMPARE(child<QPushButton>(chooser, "close")->text(), QString());
    const QList<QPair<const char *, QString>> captions = {
        {"name", QStringLiteral("商品名称")},   {"code", QStringLiteral("条形码")},
        {"price", QStringLiteral("单价")},      {"unit", QStringLiteral("单位")},
        {"method", QStringLiteral("计价方式")}, {"chose", QStringLiteral("选择")}};
    for (const auto &c : captions)
        QCOMPARE(child<QLabel>(chooser, c.first)->text(), c.second);

    auto *table = child<QTableWidget>(chooser, "tableWidget");
    QCOMPARE(table->rowCount(), 2);
    // Two rows of 60 each; manyProductsStillShow checks the same rule with six.
    QCOMPARE(table->height(), 120);
    QVERIFY(!table->showGrid());
    QVERIFY(table->horizontalHeader()->isHidden());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The widths add up to 600, the width of the panel, so widening one column means narrowing
    // another.
    const QList<int> widths{190, 175, 55, 55, 65, 60};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(table->columnWidth(c), widths.at(c));
    QCOMPARE(table->rowHeight(1), 60);
    // The name is indented by two spaces, and prices are shown without padding: 12.8 and 28, not
    // 12.80 and 28.00. The last column follows isScaleProduct: 计数 for a counted product, 计重 for a
    // weighed one.
    const QStringList first{QStringLiteral("  五花肉礼盒"), QStringLiteral("2010003012805"),
                            QStringLiteral("12.8"), QStringLiteral("盒"), QStringLiteral("计数")};
    const QStringList second{QStringLiteral("  五花肉"), QStringLiteral("10003"),
                             QStringLiteral("28"), QStringLiteral("千克"), QStringLiteral("计重")};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(table->item(0, c)->text(), first.at(c));
        QCOMPARE(table->item(1, c)->text(), second.at(c));
    }
    QCOMPARE(table->item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(table->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
    // Column 5 holds a label as a cell widget and not a text item, so it is checked apart from the
    // five text columns.
    for (int row = 0; row < 2; ++row) {
        auto *mark = qobject_cast<QLabel *>(table->cellWidget(row, 5));
        QVERIFY(mark);
        QCOMPARE(mark->size(), QSize(60, 60));
        QCOMPARE(markShows(mark), QStringLiteral("not chosen"));
    }
    // -1 stands for no choice: nothing is preselected, even though the rows are already listed.
    QCOMPARE(chooser->chosenRow(), -1);
}

void TestEleScale::choosingMovesTheMark()
{
    QWidget *parent = owner();
    auto *chooser =
        new EleScale(QJsonArray({product(QStringLiteral("a"), QStringLiteral("1"), 1, false),
                                 product(QStringLiteral("b"), QStringLiteral("2"), 2, true),
                                 product(QStringLiteral("c"), QStringLiteral("3"), 3, true)}),
                     parent);
    chooser->show();
    auto *table = child<QTableWidget>(chooser, "tableWidget");
    // Reads the marks of all rows, so a mark left behind on the earlier row is noticed as well as
    // a missing new one.
    const auto marks = [&] {
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row)
            shown << markShows(table->cellWidget(row, 5));
        return shown;
    };
    // visualRect gives viewport coordinates, so the click must go to the viewport; sent to the
    // table itself it could land beside the intended cell.
    const auto click = [&](int row, int column) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };

    click(1, 0);
    QCOMPARE(chooser->chosenRow(), 1);
    const QString no = QStringLiteral("not chosen");
    const QString yes = QStringLiteral("chosen");
    QCOMPARE(marks(), (QStringList{no, yes, no}));
    click(1, 3); // the same row again keeps it
    QCOMPARE(marks(), (QStringList{no, yes, no}));
    click(2, 5); // a click on the mark itself chooses its row
    QCOMPARE(chooser->chosenRow(), 2);
    QCOMPARE(marks(), (QStringList{no, no, yes}));
}

void TestEleScale::confirmHandsBackTheChoice()
{
    QWidget *parent = owner();
    const QJsonObject boxed =
        product(QStringLiteral("五花肉礼盒"), QStringLiteral("2010003012805"), 12.8, false);
    const QJsonObject weighed =
        product(QStringLiteral("五花肉"), QStringLiteral("10003"), 28, true);
    auto *chooser = new EleScale(QJsonArray({boxed, weighed}), parent);
    chooser->show();
    // The spy must exist before the first click, since it records only signals sent after it was
    // attached.
    QSignalSpy chosen(chooser, &EleScale::signal_fromEleScale);

    // Confirming without a choice sends no signal: the cashier gets one message, and the chooser
    // stays open for another try.
    QTest::mouseClick(child<QPushButton>(chooser, "confirm"), Qt::LeftButton);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(prompter->records().size(), 1);
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, QStringLiteral("请选择商品"));
    QVERIFY(chooser->isVisible());

    chooser->slot_rowClick(1, 2);
    QTest::mouseClick(child<QPushButton>(chooser, "confirm"), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    // The signal hands back the product object whole, as it was passed in, not just its row or
    // code.
    QCOMPARE(chosen.first().first().toJsonObject(), weighed);
    // the opener deletes the chooser; it does not go by itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Any deletion the chooser had asked for would have been carried out by the flush above, so
    // finding it here shows it asked for none.
    QVERIFY(parent->findChild<EleScale *>());
}

void TestEleScale::closing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void TestEleScale::closing()
{
    QFETCH(bool, byEscape);
    QWidget *parent = owner();
    // A QPointer turns null when its object is deleted, which makes the check at the end possible;
    // a plain pointer would be left dangling.
    QPointer<EleScale> chooser = new EleScale(
        QJsonArray({product(QStringLiteral("a"), QStringLiteral("1"), 1, false)}), parent);
    chooser->show();
    QSignalSpy closed(chooser.data(), &EleScale::signal_close);
    QSignalSpy chosen(chooser.data(), &EleScale::signal_fromEleScale);
    QTest::keyClick(chooser.data(), Qt::Key_A); // other keys do nothing
    QCOMPARE(closed.count(), 0);
    if (byEscape)
        QTest::keyClick(chooser.data(), Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(chooser.data(), "close"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(chosen.count(), 0);
    // A deferred deletion normally waits for the event loop, which this test does not return to.
    // Sending it by hand shows that closing, unlike confirming, makes the chooser delete itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!chooser);
}

// Six rows of 60 need 360, more than the usual panel height of 300, so a panel of fixed size would
// cut off rows and the confirm button. It must still fit the 768 high owner window.
void TestEleScale::manyProductsStillShow()
{
    QWidget *parent = owner();
    QJsonArray products;
    for (int i = 0; i < 6; ++i)
        products.append(
            product(QStringLiteral("商品%1").arg(i), QString::number(10000 + i), 1, i == 5));
    auto *chooser = new EleScale(products, parent);
    chooser->show();
    auto *panel = child<QWidget>(chooser, "window");
    auto *table = child<QTableWidget>(chooser, "tableWidget");
    auto *confirm = child<QPushButton>(chooser, "confirm");
    // the panel grows to show every row, the button below the last one
    QCOMPARE(table->height(), 360);
    QVERIFY(panel->height() > 300);
    QVERIFY(panel->rect().contains(confirm->geometry()));
    QVERIFY(table->geometry().bottom() < confirm->geometry().top());
    QVERIFY(parent->rect().contains(panel->geometry()));
}

void TestEleScale::screenshots()
{
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    // Without the variable the test is skipped and not failed, so ordinary runs write no pictures.
    if (shots.isEmpty())
        QSKIP("set CASHIER_SHOTS to a folder to get pictures of the chooser");
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        ShopSettings::current().setEdition(edition);
        QWidget *parent = owner();
        auto *chooser = new EleScale(
            QJsonArray({product(QStringLiteral("五花肉礼盒(预包装)"),
                                QStringLiteral("2010003012805"), 12.8, false),
                        product(QStringLiteral("五花肉"), QStringLiteral("10003"), 28, true)}),
            parent);
        chooser->show();
        chooser->slot_rowClick(1, 0);
        // Gives the widgets a moment to paint the new choice before the picture is taken.
        QTest::qWait(50);
        // save() returns false when the file cannot be written, so a folder that does not exist
        // fails the test.
        QVERIFY(parent->grab().save(shots + QStringLiteral("/elescale_%1.png").arg(edition)));
    }
}

QTEST_MAIN(TestEleScale)
#include "tst_elescale.moc"
