// The bill-reduction row and the settle panel of the sale and return screens, with no
// screen around them: the mode a row shows (its picture by edition, what its input takes,
// its unit), the amounts and the full-reduction badge a panel shows, and what their
// buttons say when the cashier presses them.

#include "Shell/AppResources.h"
#include "Widgets/billreductionrow.h"
#include "Widgets/settlepanel.h"
#include "money.h"
#include "settings/shopsettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Needed for the enums to serve as QTest::addColumn types and to be read back with QFETCH.
Q_DECLARE_METATYPE(BillReductionRow::Kind)
Q_DECLARE_METATYPE(BillReductionRow::Mode)
Q_DECLARE_METATYPE(SettlePanel::Kind)

namespace {

// Searches all descendants by object name, so the names in these tests are part of what the
// widgets must keep. A missing name, or one on a widget of another class, aborts the whole test
// program with the name in the message instead of handing back null.
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Reads the text through the property system, so labels, line edits and buttons all work without
// the caller knowing the class. A widget with no such property would give an empty string.
QString textOf(QWidget *w, const char *name)
{
    return child<QWidget>(w, name)->property("text").toString();
}

// A window of the screen's size with the part laid in a row, as the screens lay it.
struct Host
{
    // Owns the part: tests create it with new and never delete it, since it goes with this window
    // at the end of the scope. With the margins at zero, the part has the full window width to
    // itself.
    QWidget window;
    explicit Host(QWidget *part, int width)
    {
        window.resize(width, 200);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        part->setParent(&window);
        row->addWidget(part);
        window.show();
    }
};

} // namespace

// Each test builds a fresh part inside a Host, drives it through its public calls or simulated
// input, and reads the result from named child widgets and signal spies.
class TestSettleParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initAppResources(); }
    // Qt Test calls this after every test and every data row, also when a check failed and
    // returned early. ShopSettings::current() is shared by all tests, so an edition or count left
    // behind would change the rows that follow.
    void cleanup()
    {
        ShopSettings::current().setEdition(QStringLiteral("0"));
        ShopSettings::current().setCountPlaces(3);
    }

    void reductionModeLooks_data();
    void reductionModeLooks();
    void reductionEntryRules_data();
    void reductionEntryRules();
    void reductionButtonsSay();

    void settleAmountText_data();
    void settleAmountText();
    void fullReductionBadge_data();
    void fullReductionBadge();
    void settleKeyAndBook();
    void settleClick_data();
    void settleClick();
};

// Edition "0" is the single store and "1" the chain. Both kinds share the rate pictures but differ
// in the amount ones, and the border differs between sale and return only in the chain edition.
// The unit and the placeholder depend on the mode alone.
void TestSettleParts::reductionModeLooks_data()
{
    using Kind = BillReductionRow::Kind;
    using Mode = BillReductionRow::Mode;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("placeholder");
    const QString typeIt = QStringLiteral("输入整单优惠");
    QTest::newRow("sale, single store, rate")
        << Kind::Sale << "0" << Mode::Rate << "billDiscount.png"
        << "#d7d7d7"
        << ""
        << "100";
    QTest::newRow("sale, single store, amount")
        << Kind::Sale << "0" << Mode::Amount << "billDiscountAmt.png"
        << "#d7d7d7"
        << "元" << typeIt;
    QTest::newRow("sale, chain, rate")
        << Kind::Sale << "1" << Mode::Rate << "chain/CdiscountRATE.png"
        << "#dbdbdb"
        << ""
        << "100";
    QTest::newRow("sale, chain, amount")
        << Kind::Sale << "1" << Mode::Amount << "chain/CdiscountAMT.png"
        << "#dbdbdb"
        << "元" << typeIt;
    QTest::newRow("return, single store, rate")
        << Kind::Return << "0" << Mode::Rate << "billDiscount.png"
        << "#d7d7d7"
        << ""
        << "100";
    QTest::newRow("return, single store, amount")
        << Kind::Return << "0" << Mode::Amount << "zdjt.png"
        << "#d7d7d7"
        << "元" << typeIt;
    QTest::newRow("return, chain, rate")
        << Kind::Return << "1" << Mode::Rate << "chain/CdiscountRATE.png"
        << "#bdbdbd"
        << ""
        << "100";
    QTest::newRow("return, chain, amount")
        << Kind::Return << "1" << Mode::Amount << "chain/c_zdjt.png"
        << "#bdbdbd"
        << "元" << typeIt;
}

void TestSettleParts::reductionModeLooks()
{
    QFETCH(BillReductionRow::Kind, kind);
    QFETCH(QString, edition);
    QFETCH(BillReductionRow::Mode, mode);
    QFETCH(QString, picture);
    QFETCH(QString, border);
    QFETCH(QString, unit);
    QFETCH(QString, placeholder);
    // Set before the row is built, so both its construction and its showMode calls run under this
    // edition.
    ShopSettings::current().setEdition(edition);
    auto *row = new BillReductionRow(kind);
    Host host(row, 372);
    // A new row starts in rate mode, whatever its kind or edition, before any showMode call.
    QCOMPARE(row->mode(), BillReductionRow::Mode::Rate);

    // Switched into the other mode first and back: the look is the mode's, not the last.
    const auto other = mode == BillReductionRow::Mode::Rate ? BillReductionRow::Mode::Amount
                                                            : BillReductionRow::Mode::Rate;
    row->showMode(other);
    row->input()->setText(QStringLiteral("12"));
    row->showMode(mode);
    QCOMPARE(row->mode(), mode);
    const QString look = child<QPushButton>(row, "billDiscount")->styleSheet();
    // The full path up to the closing bracket is matched, because a bare name could pass wrongly:
    // "zdjt.png" is also the end of "chain/c_zdjt.png".
    QVERIFY2(
        look.contains(QStringLiteral("url(:/images/resource/images/") + picture + QLatin1Char(')')),
        qPrintable(look));
    QVERIFY2(look.contains(QStringLiteral("1px solid ") + border), qPrintable(look));
    QCOMPARE(textOf(row, "discountChar"), unit);
    QCOMPARE(row->input()->placeholderText(), placeholder);
    // What was typed stays: the screen empties it when it wants to.
    QCOMPARE(row->input()->text(), QStringLiteral("12"));
    // The accessor and the object name must lead to the same line edit, not to two.
    QCOMPARE(row->input(), child<QLineEdit>(row, "discountRateOrAmt"));
}

// Refused characters are dropped one by one and typing goes on after them, so the expected text is
// what remains of the keystrokes.
void TestSettleParts::reductionEntryRules_data()
{
    QTest::addColumn<BillReductionRow::Mode>("mode");
    QTest::addColumn<int>("countPlaces");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    using Mode = BillReductionRow::Mode;
    // A rate: four whole digits at most, then the shop's count decimals.
    QTest::newRow("rate, a fifth whole digit") << Mode::Rate << 3 << "12345"
                                               << "1234";
    QTest::newRow("rate, three decimals") << Mode::Rate << 3 << "95.1254"
                                          << "95.125";
    // With no decimals allowed the point is refused but the 5 after it is still taken as a whole
    // digit: 9, 5, 5 gives 955.
    QTest::newRow("rate, whole counts only") << Mode::Rate << 0 << "95.5"
                                             << "955";
    QTest::newRow("rate, no letters") << Mode::Rate << 3 << "9a0"
                                      << "90";
    // An amount: nine whole digits, two decimals.
    QTest::newRow("amount, a tenth whole digit") << Mode::Amount << 3 << "1234567890"
                                                 << "123456789";
    // The shop allows three count decimals in this row, yet the amount stops at two: its limit
    // does not follow that setting.
    QTest::newRow("amount, two decimals") << Mode::Amount << 3 << "8.888"
                                          << "8.88";
}

void TestSettleParts::reductionEntryRules()
{
    QFETCH(BillReductionRow::Mode, mode);
    QFETCH(int, countPlaces);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Comes before the rows are built, so the limit is in force from their creation on.
    ShopSettings::current().setCountPlaces(countPlaces);
    for (auto kind : {BillReductionRow::Kind::Sale, BillReductionRow::Kind::Return}) {
        auto *row = new BillReductionRow(kind);
        Host host(row, 372);
        row->showMode(mode);
        // Sends one key at a time, as a cashier would, so each character is accepted or refused on
        // its own; setText would replace the whole text at once.
        QTest::keyClicks(row->input(), typed);
        QCOMPARE(row->input()->text(), shown);
    }
}

void TestSettleParts::reductionButtonsSay()
{
    for (auto kind : {BillReductionRow::Kind::Sale, BillReductionRow::Kind::Return}) {
        auto *row = new BillReductionRow(kind);
        Host host(row, 372);
        // Both signals are watched together, so that a click on one button is also seen not to
        // raise the other's signal.
        QSignalSpy mode(row, &BillReductionRow::modeClicked);
        QSignalSpy keypad(row, &BillReductionRow::keypadClicked);
        QTest::mouseClick(child<QPushButton>(row, "billDiscount"), Qt::LeftButton);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(keypad.count(), 0);
        QTest::mouseClick(row->keypadButton(), Qt::LeftButton);
        QCOMPARE(keypad.count(), 1);
        QCOMPARE(row->keypadButton(), child<QPushButton>(row, "Discount_Key"));
        // The buttons leave the focus where the cashier types.
        QCOMPARE(child<QPushButton>(row, "billDiscount")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(row->keypadButton()->focusPolicy(), Qt::NoFocus);
        // A click on the mode button by itself changes nothing: the screen decides.
        QCOMPARE(row->mode(), BillReductionRow::Mode::Rate);
    }
}

// The digits column is the number of decimals to show; short amounts are padded with zeros and
// long ones rounded.
void TestSettleParts::settleAmountText_data()
{
    QTest::addColumn<SettlePanel::Kind>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("shown");
    using Kind = SettlePanel::Kind;
    QTest::newRow("sale, two decimals") << Kind::Sale << "35.5" << 2 << "35.50";
    // Tells half up from rounding to the even digit, which would give 12; in the next row it would
    // give 7.2 instead of 7.3.
    QTest::newRow("sale, none: half up") << Kind::Sale << "12.5" << 0 << "13";
    QTest::newRow("sale, one decimal: half up") << Kind::Sale << "7.25" << 1 << "7.3";
    QTest::newRow("sale, nothing due") << Kind::Sale << "0" << 2 << "0.00";
    QTest::newRow("return, two decimals") << Kind::Return << "18.7" << 2 << "18.70";
    QTest::newRow("return, three decimals") << Kind::Return << "4.1255" << 3 << "4.126";
}

void TestSettleParts::settleAmountText()
{
    QFETCH(SettlePanel::Kind, kind);
    QFETCH(QString, amount);
    QFETCH(int, digits);
    QFETCH(QString, shown);
    auto *panel = new SettlePanel(kind);
    Host host(panel, 400);
    // Created before the first showAmount, which must count as a change. That holds for the 0.00
    // row too, so a fresh panel must not pass for one already showing that amount.
    QSignalSpy changed(panel, &SettlePanel::amountChanged);
    panel->showAmount(UnitPrice::fromText(amount), digits);
    QCOMPARE(textOf(panel, "fareceAmt"), shown);
    // amountText() has to return the rounded text on display, not the amount that was passed in.
    QCOMPARE(panel->amountText(), shown);
    QCOMPARE(changed.count(), 1);
    // The same amount again is no change.
    panel->showAmount(UnitPrice::fromText(amount), digits);
    QCOMPARE(changed.count(), 1);
    // The amount is shown, never typed into.
    QCOMPARE(child<QWidget>(panel, "fareceAmt")->focusPolicy(), Qt::NoFocus);
}

void TestSettleParts::fullReductionBadge_data()
{
    QTest::addColumn<SettlePanel::Kind>("kind");
    QTest::addColumn<int>("width");
    // Expected place of checkoutButton within its parent. For the sale, the width is 400 - 10 + 2
    // = 392 and the height 146 + 2 = 148.
    QTest::addColumn<QRect>("button");
    // The sale's panel takes the width it is given less 10 on the right, and 146 of its
    // 168 high (12 above, 9 below would leave 147); the button is 2 wider and 2 higher,
    // lifted by 2. The return's is 365 x 146 at any width; its button 2 wider and 1 less
    // high.
    QTest::newRow("sale") << SettlePanel::Kind::Sale << 400 << QRect(0, -2, 392, 148);
    // Here 365 + 2 = 367 and 146 - 1 = 145; the 400 of the window plays no part.
    QTest::newRow("return") << SettlePanel::Kind::Return << 400 << QRect(0, -2, 367, 145);
}

void TestSettleParts::fullReductionBadge()
{
    QFETCH(SettlePanel::Kind, kind);
    QFETCH(int, width);
    QFETCH(QRect, button);
    auto *panel = new SettlePanel(kind);
    Host host(panel, width);
    // The geometry and visibility checks below need a window that is really on screen, with its
    // layout applied.
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    auto *badge = child<QLabel>(panel, "lblfcrshow");
    auto *settle = child<QPushButton>(panel, "checkoutButton");
    const QString plain = QStringLiteral("background-color:transparent;");
    // A new panel starts without a reduction, in the same state that a zero amount or
    // hideFullReduction() must bring back.
    QVERIFY(badge->isHidden());
    QCOMPARE(settle->styleSheet(), plain);

    // Money counts in fen, a hundredth of a yuan, so 300 reads as 3.00.
    panel->showFullReduction(Money::fromFen(300));
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("已减3.00元"));
    QVERIFY(settle->styleSheet().contains(QStringLiteral("fullreduamticon.png")));
    QCOMPARE(settle->geometry(), button);

    // Called again without hiding in between: the new amount replaces the old text.
    panel->showFullReduction(Money::fromFen(1250));
    QCOMPARE(badge->text(), QStringLiteral("已减12.50元"));

    // None left: no badge, no mark.
    panel->showFullReduction(Money());
    QVERIFY(badge->isHidden());
    QCOMPARE(settle->styleSheet(), plain);
    // Shown once more so that hideFullReduction() has something to take away. Five fen also checks
    // the padding, 0.05 and not 0.5.
    panel->showFullReduction(Money::fromFen(5));
    QCOMPARE(badge->text(), QStringLiteral("已减0.05元"));
    panel->hideFullReduction();
    QVERIFY(badge->isHidden());
    QCOMPARE(settle->styleSheet(), plain);
}

// Covers the caption that names the settle key, then the open and closed book, which switch the
// button and the colour of the ground together.
void TestSettleParts::settleKeyAndBook()
{
    auto *panel = new SettlePanel(SettlePanel::Kind::Sale);
    Host host(panel, 400);
    auto *key = child<QLabel>(panel, "checkoutKey");
    // The caption names the space bar until showSettleKey sets another key; the panel adds the
    // brackets itself.
    QCOMPARE(key->text(), QStringLiteral("(空格键)"));
    panel->showSettleKey(QStringLiteral("F10"));
    QCOMPARE(key->text(), QStringLiteral("(F10)"));
    // Centred on x = 50 of the ground, whatever the caption's width.
    QCOMPARE(key->x() + key->width() / 2, 50);
    // A much longer caption must be centred anew. The halves are whole numbers: a width of 41
    // counts as 20, so x would be 30.
    panel->showSettleKey(QStringLiteral("Ctrl+Shift+F12"));
    QCOMPARE(key->x() + key->width() / 2, 50);

    auto *ground = child<QWidget>(panel, "checkOutAmtArea");
    panel->showBookOpen(false);
    QVERIFY(!panel->button()->isEnabled());
    QVERIFY(ground->styleSheet().contains(QStringLiteral("background:#eee")));
    QSignalSpy settle(panel, &SettlePanel::settleClicked);
    // The click is sent to the button all the same; being disabled, it must not emit
    // settleClicked.
    QTest::mouseClick(panel->button(), Qt::LeftButton);
    QCOMPARE(settle.count(), 0);
    panel->showBookOpen(true);
    QVERIFY(panel->button()->isEnabled());
    QVERIFY(ground->styleSheet().contains(QStringLiteral("background:#f1495b")));
    QTest::mouseClick(panel->button(), Qt::LeftButton);
    // The spy has run since the book was closed, so a total of 1 means that only the click after
    // reopening counted.
    QCOMPARE(settle.count(), 1);
}

// The key caption has a different object name in each kind of panel, so the name travels with the
// row.
void TestSettleParts::settleClick_data()
{
    QTest::addColumn<SettlePanel::Kind>("kind");
    QTest::addColumn<QString>("keyName");
    QTest::newRow("sale") << SettlePanel::Kind::Sale << "checkoutKey";
    QTest::newRow("return") << SettlePanel::Kind::Return << "label_23";
}

void TestSettleParts::settleClick()
{
    QFETCH(SettlePanel::Kind, kind);
    QFETCH(QString, keyName);
    auto *panel = new SettlePanel(kind);
    Host host(panel, 400);
    // Positions are mapped to the window below, so the layout has to be settled first.
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QSignalSpy settle(panel, &SettlePanel::settleClicked);
    // A click on "结算", on the key's caption or on the amount: the button lies over them.
    for (const char *over : {"label_21", "fareceAmt"}) {
        QWidget *w = child<QWidget>(panel, over);
        const QPoint at = w->mapTo(&host.window, w->rect().center());
        // Asks the window which widget lies on top at that point, as a real mouse would. Clicking
        // the label directly would bypass the stacking and prove nothing about the button covering
        // it.
        QWidget *hit = host.window.childAt(at);
        QCOMPARE(hit, static_cast<QWidget *>(panel->button()));
        // The same point has to be translated again, since mouseClick expects the coordinates of
        // the widget it is given.
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&host.window, at));
    }
    QWidget *key = child<QWidget>(panel, qPrintable(keyName));
    const QPoint onKey = key->mapTo(&host.window, key->rect().center());
    // Here the button is clicked directly at the caption's centre. A button reacts only to a press
    // inside its own area, so the signal shows that it reaches over the caption.
    QTest::mouseClick(panel->button(), Qt::LeftButton, Qt::NoModifier,
                      panel->button()->mapFrom(&host.window, onKey));
    // Two clicks from the loop and one on the key caption, each settling exactly once.
    QCOMPARE(settle.count(), 3);
    QCOMPARE(panel->button()->focusPolicy(), Qt::NoFocus);
}

// Creates the QApplication that widgets need before any of them can be built.
QTEST_MAIN(TestSettleParts)
#include "tst_settleparts.moc"
