/*
 * Feeds raw configuration text to ShopSettings and compares the answers. Most tests are
 * table-driven: a _data function fills the rows and the test of the same name runs once per row,
 * often asking a static rule first and then a ShopSettings built by Shop::settings(), so the two
 * must agree. Shop answers codes and paper width through callbacks that read its members at call
 * time, while edition and decimals are copied once as kept values. The last test works on the
 * shared ShopSettings::current(), so it sets its own starting values and relies on Scope to undo
 * the rest.
 */
#include "settings/shopsettings.h"

#include <QHash>
#include <QtTest>

// The shop's settings: the one edition rule, the integer codes, the point rule, the
// decimals, the payment switches and the paper, each read from a shop set up here.
class TstShopSettings : public QObject
{
    Q_OBJECT

private slots:
    void editionRule_data();
    void editionRule();
    void integerCodes_data();
    void integerCodes();
    void pointRule_data();
    void pointRule();
    void priceDigits_data();
    void priceDigits();
    void fractionAndStoredValue_data();
    void fractionAndStoredValue();
    void paper_data();
    void paper();
    void paySwitchesAreReadFromTheCodes();
    void keptFormatsAreTheOnesLastSet();
    void aShopWithNothingKept();
    void aScopePutsTheShopBack();
};

namespace {

// A shop of the given configuration codes and edition.
struct Shop
{
    QString edition;
    QHash<QString, QString> codes;
    // These three defaults equal what ShopSettings answers with an empty Source and no Kept, as
    // aShopWithNothingKept checks.
    int paperMm = 58;
    int countPlaces = 3;
    int priceDigits = 2;

    // Both callbacks capture this, so the Shop must outlive the returned settings and must not
    // move. Later changes to codes or paperMm show through them; later changes to edition,
    // countPlaces or priceDigits do not, because those are copied here.
    ShopSettings settings()
    {
        ShopSettings::Source s;
        // A code that was never inserted comes back as a null QString, which is how a missing
        // setting looks to ShopSettings.
        s.config = [this](const QString &code) { return codes.value(code); };
        s.paperWidth = [this] { return paperMm; };
        ShopSettings::Kept k;
        k.edition = edition;
        k.countPlaces = countPlaces;
        k.priceDigits = priceDigits;
        return ShopSettings(s, k);
    }
};

} // namespace

// After trimming, exactly the text 1 means a chain. The text is compared, not its number: 01 would
// parse to 1 yet stays single store.
void TstShopSettings::editionRule_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("chain");
    QTest::newRow("0 single store") << "0" << false;
    QTest::newRow("1 chain") << "1" << true;
    QTest::newRow("a third value is single store") << "2" << false;
    QTest::newRow("empty is single store") << "" << false;
    QTest::newRow("blanks around 1") << " 1\n" << true;
    QTest::newRow("a word is single store") << "true" << false;
    QTest::newRow("01 is not 1") << "01" << false;
}

void TstShopSettings::editionRule()
{
    QFETCH(QString, edition);
    QFETCH(bool, chain);
    QCOMPARE(ShopSettings::chainEdition(edition), chain);
    Shop shop;
    shop.edition = edition;
    QCOMPARE(shop.settings().isChain(), chain);
}

void TstShopSettings::integerCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("present");
    QTest::newRow("one") << "1" << 1 << true;
    QTest::newRow("zero") << "0" << 0 << true;
    QTest::newRow("blanks") << " 4 " << 4 << true;
    QTest::newRow("negative") << "-1" << -1 << true;
    QTest::newRow("missing") << "" << 0 << false;
    // No truncation to 1: text that is not wholly an integer counts as absent, so it gives 0 with
    // present false.
    QTest::newRow("a fraction is no integer") << "1.5" << 0 << false;
    QTest::newRow("a word") << "yes" << 0 << false;
}

void TstShopSettings::integerCodes()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, present);
    // Starts as the opposite of the expected flag, so a call that leaves the flag untouched fails.
    // For the text 1, read begins false and must become true.
    bool read = !present;
    QCOMPARE(ShopSettings::intValue(text, &read), value);
    QCOMPARE(read, present);

    Shop shop;
    shop.codes.insert(QStringLiteral("IsAllowNegativeInventory"), text);
    // The first call has already left read at the expected value, so it is turned round again
    // before the second path is checked.
    read = !present;
    QCOMPARE(shop.settings().configInt(QStringLiteral("IsAllowNegativeInventory"), &read), value);
    QCOMPARE(read, present);
    // Called without the flag: an unknown code simply reads as 0, which the caller then cannot
    // tell from a stored 0.
    QCOMPARE(shop.settings().configInt(QStringLiteral("NoSuchCode")), 0);
}

void TstShopSettings::pointRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rule");
    QTest::newRow("a point a yuan") << "1" << 1.0;
    QTest::newRow("half a point a yuan") << "0.5" << 0.5;
    QTest::newRow("two decimals") << "0.25" << 0.25;
    QTest::newRow("blanks") << " 2 " << 2.0;
    QTest::newRow("missing earns nothing") << "" << 0.0;
    QTest::newRow("a word earns nothing") << "一" << 0.0;
    // Gives 0, neither 1.5 nor a leading 1: a partly readable number earns nothing.
    QTest::newRow("a comma is no decimal point") << "1,5" << 0.0;
    // Qt's own text-to-double conversion accepts inf as a valid number, so a successful parse
    // alone is not enough to accept a rule.
    QTest::newRow("not finite earns nothing") << "inf" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
}

void TstShopSettings::pointRule()
{
    QFETCH(QString, text);
    QFETCH(double, rule);
    QCOMPARE(ShopSettings::pointRuleValue(text), rule);
    Shop shop;
    shop.codes.insert(QStringLiteral("PointRule"), text);
    QCOMPARE(shop.settings().pointRule(), rule);
}

// The accepted range is 0 to 6 inclusive. Outside it, or when the text is no number, the answer is
// 2, so 7 gives 2 and is not clamped to 6.
void TstShopSettings::priceDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");
    QTest::newRow("never set keeps two") << "" << 2;
    QTest::newRow("an explicit 0 is taken") << "0" << 0;
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("six, the most") << "6" << 6;
    QTest::newRow("seven is out of range") << "7" << 2;
    QTest::newRow("negative is out of range") << "-1" << 2;
    QTest::newRow("a word keeps two") << "two" << 2;
}

void TstShopSettings::priceDigits()
{
    QFETCH(QString, text);
    QFETCH(int, digits);
    Shop shop;
    // An empty text leaves the code out of the hash altogether, so the first row tests a setting
    // that was never saved.
    if (!text.isEmpty())
        shop.codes.insert(QStringLiteral("PriceDecimalDigits"), text);
    QCOMPARE(shop.settings().configuredPriceDigits(), digits);
}

// Two independent settings share the rows. Fraction passes its integer through, except that -1
// becomes 1 and unreadable text becomes 0. IsMemberStore is true for a trimmed 1 alone; 2 counts
// as off.
void TstShopSettings::fractionAndStoredValue_data()
{
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("memberStore");
    QTest::addColumn<bool>("keepsStoredValue");
    QTest::newRow("-1 keeps the amount as 1") << "-1" << 1 << "1" << true;
    QTest::newRow("drop the fraction") << "2" << 2 << "0" << false;
    QTest::newRow("whole yuan") << " 4 " << 4 << "" << false;
    QTest::newRow("missing rounds nothing") << "" << 0 << "2" << false;
    QTest::newRow("a word rounds nothing") << "x" << 0 << " 1 " << true;
}

void TstShopSettings::fractionAndStoredValue()
{
    QFETCH(QString, fraction);
    QFETCH(int, mode);
    QFETCH(QString, memberStore);
    QFETCH(bool, keepsStoredValue);
    Shop shop;
    shop.codes.insert(QStringLiteral("Fraction"), fraction);
    shop.codes.insert(QStringLiteral("IsMemberStore"), memberStore);
    QCOMPARE(shop.settings().fractionMode(), mode);
    QCOMPARE(shop.settings().isMemberStore(), keepsStoredValue);
}

void TstShopSettings::paper_data()
{
    QTest::addColumn<double>("widthType");
    QTest::addColumn<int>("mm");
    QTest::newRow("2 is the wide paper") << 2.0 << 80;
    QTest::newRow("1 is the narrow paper") << 1.0 << 58;
    QTest::newRow("none chosen") << 0.0 << 58;
    // Guards against converting the double to an integer before comparing, which would turn 2.5
    // into 2 and pick the 80 mm paper.
    QTest::newRow("2.5 is no width") << 2.5 << 58;
}

void TstShopSettings::paper()
{
    QFETCH(double, widthType);
    QFETCH(int, mm);
    QCOMPARE(ShopSettings::paperWidthOf(widthType), mm);
    // What the print settings choose, read when it is asked.
    Shop shop;
    shop.paperMm = 58;
    // Built while paperMm is still 58. In the row for 2.0 the width then changes to 80, so
    // settings that stored the width on construction would fail.
    const ShopSettings settings = shop.settings();
    shop.paperMm = ShopSettings::paperWidthOf(widthType);
    QCOMPARE(settings.paperWidth(), mm);
}

void TstShopSettings::paySwitchesAreReadFromTheCodes()
{
    Shop shop;
    shop.codes.insert(QStringLiteral("IsAlipay"), QStringLiteral("1"));
    shop.codes.insert(QStringLiteral("AlipayType"), QStringLiteral("2"));
    const ShopSettings settings = shop.settings();
    QCOMPARE(settings.alipay(), 1);
    QCOMPARE(settings.weChatPay(), 0); // missing: off
    QCOMPARE(settings.alipayType(), 2);
    // A code the till saved since is what is read.
    shop.codes.insert(QStringLiteral("IsWXpay"), QStringLiteral("1"));
    // The same getter answered 0 a moment ago on the same const object, so a value cached at the
    // first read would fail here.
    QCOMPARE(settings.weChatPay(), 1);
}

void TstShopSettings::keptFormatsAreTheOnesLastSet()
{
    Shop shop;
    ShopSettings settings = shop.settings();
    QCOMPARE(settings.priceDigits(), 2);
    QCOMPARE(settings.countPlaces(), 3);
    settings.setPriceDigits(4);
    // Zero places is a real choice and must not be taken for unset, which would bring back 3.
    settings.setCountPlaces(0);
    settings.setEdition(QStringLiteral("1"));
    QCOMPARE(settings.priceDigits(), 4);
    QCOMPARE(settings.countPlaces(), 0);
    QVERIFY(settings.isChain());
}

void TstShopSettings::aShopWithNothingKept()
{
    // Braces are needed: with parentheses this line would declare a function taking a function,
    // not an object.
    const ShopSettings settings{ShopSettings::Source()};
    QVERIFY(!settings.isChain());
    QCOMPARE(settings.config(QStringLiteral("PointRule")), QString());
    QCOMPARE(settings.pointRule(), 0.0);
    QCOMPARE(settings.priceDigits(), 2);
    QCOMPARE(settings.countPlaces(), 3);
    QCOMPARE(settings.paperWidth(), 58);
    QCOMPARE(settings.alipay(), 0);
    QCOMPARE(settings.scaleAmountPlaces(), 2);
    QVERIFY(!settings.isScaleOn());
    QVERIFY(!settings.isMicroPayOn());
}

void TstShopSettings::aScopePutsTheShopBack()
{
    ShopSettings &shop = ShopSettings::current();
    // The shared object's starting values are fixed here, so the checks after the block know what
    // to expect.
    shop.setCountPlaces(3);
    shop.setEdition(QStringLiteral("0"));
    {
        // The inner block decides when the Scope is destroyed, and with it when the old settings
        // return. The scope writes through to the object that shop refers to, which is why shop
        // shows each change at once.
        ShopSettings::Scope scope;
        scope->setCountPlaces(1);
        scope->setEdition(QStringLiteral("1"));
        scope->setScaleFlags(QStringLiteral("28"));
        ShopSettings::Source codes;
        codes.config = [](const QString &code) {
            return code == QLatin1String("Fraction") ? QStringLiteral("2") : QString();
        };
        scope->setSource(codes);
        QCOMPARE(shop.countPlaces(), 1);
        QVERIFY(shop.isChain());
        QCOMPARE(shop.fractionMode(), 2);
        {
            // Scopes nest: the inner one puts back what the outer one set.
            ShopSettings::Scope inner;
            inner->setCountPlaces(0);
            // Replaces the outer source with an empty one, so Fraction is missing and the mode
            // falls from 2 to 0 until inner ends.
            inner->setSource(ShopSettings::Source());
            QCOMPARE(shop.countPlaces(), 0);
            QCOMPARE(shop.fractionMode(), 0);
        }
        QCOMPARE(shop.countPlaces(), 1);
        QCOMPARE(shop.fractionMode(), 2);
    }
    QCOMPARE(shop.countPlaces(), 3);
    QVERIFY(!shop.isChain());
    // Scale flags and source were not set before the scope, so they must return to the empty state
    // in which the shared object started. This holds because the tests before this one do not
    // touch current().
    QCOMPARE(shop.scaleFlags(), QString());
    QCOMPARE(shop.config(QStringLiteral("Fraction")), QString());
}

// Runs the tests without creating an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TstShopSettings)
#include "tst_shopsettings.moc"
