// The shop's settings as the program reaches them (ShopSettings::current(): the values it
// keeps and the account's codes) and the edition's look: the colours, the close button that
// every pop-up's title bar carries, and the style-sheet reader.

#include "AccountData.h"
#include "AppProperty.h"
#include "Theme.h"
#include "resources.h"
#include "settings/shopsettings.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// Checks what ShopSettings::current() answers after its setters and AccountData have been written,
// and what Theme gives for a single store and for a chain. Around each case init() clears the
// account data, opens a ShopSettings::Scope and sets edition "0", and cleanup() undoes this, so no
// case leans on another. Cases with a _data() partner run once a row. The close button comparison
// draws real widgets and moves the pointer, so it needs a platform where a window can be exposed.
class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shopReadsTheInstalledEdition_data();
    void shopReadsTheInstalledEdition();
    void shopReadsTheAccountDataWhenAsked();
    void shopKeepsFormatsAndReadsTheSwitchesFromTheCodes();
    void startUpKeepsOneEditionRule_data();
    void startUpKeepsOneEditionRule();

    void editionColours_data();
    void editionColours();
    void closeButtonSheet();
    void closeButtonLooksAsTheSheetsItReplaced_data();
    void closeButtonLooksAsTheSheetsItReplaced();

    void readsAStyleSheet();
    void reportsAMissingStyleSheet();

private:
    // Each case's shop settings go back as they were when the case ends.
    std::unique_ptr<ShopSettings::Scope> m_shop;
};

void TestTheme::initTestCase()
{
    initAppResources();
}

void TestTheme::init()
{
    AccountData::clear();
    // The scope is opened before the edition is set, so that edition "0" is undone together with
    // whatever the case changes.
    m_shop = std::make_unique<ShopSettings::Scope>();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

void TestTheme::cleanup()
{
    AccountData::clear();
    m_shop.reset();
    // The environment belongs to the whole process: a value left by startUpKeepsOneEditionRule()
    // would still be there for later cases.
    qunsetenv("CASHIER_EDITION");
}

void TestTheme::shopReadsTheInstalledEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("chain");
    QTest::newRow("1 chain") << "1" << true;
    // Only "1" means chain; "2" must not pass as one merely because it is not "0".
    QTest::newRow("a third value is single store") << "2" << false;
}

void TestTheme::shopReadsTheInstalledEdition()
{
    QFETCH(QString, edition);
    QFETCH(bool, chain);
    ShopSettings::current().setEdition(edition);
    QCOMPARE(ShopSettings::current().isChain(), chain);
    // Theme::current() is asked after setEdition() and must follow it: "1" gives the chain's
    // #3e4852, "2" the single store's #337cc9.
    QCOMPARE(Theme::current().primary,
             chain ? QStringLiteral("#3e4852") : QStringLiteral("#337cc9"));
}

void TestTheme::shopReadsTheAccountDataWhenAsked()
{
    // The reference is taken before any write, so the values read through it below show that the
    // settings look at the account data when asked and hold no early copy.
    const ShopSettings &shop = ShopSettings::current();
    QCOMPARE(shop.pointRule(), 0.0);
    AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("0.5"));
    AccountData::setConfig(QStringLiteral("Fraction"), QStringLiteral("-1"));
    AccountData::setConfig(QStringLiteral("IsMemberStore"), QStringLiteral("1"));
    AccountData::setConfig(QStringLiteral("PriceDecimalDigits"), QStringLiteral("3"));
    QCOMPARE(shop.pointRule(), 0.5);
    // Fraction was stored as "-1", yet the mode comes back as 1: callers do not get the raw code.
    QCOMPARE(shop.fractionMode(), 1);
    QVERIFY(shop.isMemberStore());
    QCOMPARE(shop.configuredPriceDigits(), 3);
    // A setting the till just saved is read at once.
    AccountData::setConfig(QStringLiteral("PointRule"), QStringLiteral("2"));
    QCOMPARE(shop.pointRule(), 2.0);
    // The paper width comes from the print settings, which are written apart from setConfig():
    // WidthType 2 reads as 80.
    AccountData::setPrintSet(QJsonObject{{QStringLiteral("WidthType"), 2}});
    QCOMPARE(shop.paperWidth(), 80);
}

void TestTheme::shopKeepsFormatsAndReadsTheSwitchesFromTheCodes()
{
    const ShopSettings &shop = ShopSettings::current();
    ShopSettings::current().setPriceDigits(4);
    ShopSettings::current().setCountPlaces(0);
    QCOMPARE(shop.priceDigits(), 4);
    QCOMPARE(shop.countPlaces(), 0);

    AccountData::setConfig(QStringLiteral("IsAlipay"), QStringLiteral("1"));
    AccountData::setConfig(QStringLiteral("IsWXpay"), QStringLiteral(" 1 "));
    AccountData::setConfig(QStringLiteral("AlipayType"), QStringLiteral("2"));
    QCOMPARE(ShopSettings::current().alipay(), 1);
    QCOMPARE(ShopSettings::current().weChatPay(), 1);
    QCOMPARE(ShopSettings::current().alipayType(), 2);
    // Switching the code off again shows that the earlier 1 was not remembered; a fresh current()
    // and the reference taken at the top must agree.
    AccountData::setConfig(QStringLiteral("IsWXpay"), QStringLiteral("0"));
    QCOMPARE(ShopSettings::current().weChatPay(), 0);
    QCOMPARE(shop.weChatPay(), 0);
}

void TestTheme::startUpKeepsOneEditionRule_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("edition");
    QTest::newRow("0") << QByteArray("0") << "0";
    QTest::newRow("1") << QByteArray("1") << "1";
    QTest::newRow("blanks around 1") << QByteArray(" 1 ") << "1";
    // Start-up turns this unknown value into "0" rather than keeping it, which is why edition()
    // itself is compared and not just isChain().
    QTest::newRow("a third value") << QByteArray("2") << "0";
    // QByteArray() is null, not merely empty, and that is how the test tells this row from a
    // variable that is set.
    QTest::newRow("unset") << QByteArray() << "0";
}

void TestTheme::startUpKeepsOneEditionRule()
{
    QFETCH(QByteArray, setting);
    QFETCH(QString, edition);
    // HomeDir is a static, saved here and put back after loadSettings() so that the call leaves no
    // change in it for later cases.
    const QString home = AppProperty::HomeDir;
    if (setting.isNull())
        qunsetenv("CASHIER_EDITION");
    else
        qputenv("CASHIER_EDITION", setting);
    AppProperty::loadSettings();
    AppProperty::HomeDir = home;
    QCOMPARE(ShopSettings::current().edition(), edition);
    QCOMPARE(ShopSettings::current().isChain(), edition == QLatin1String("1"));
}

void TestTheme::editionColours_data()
{
    QTest::addColumn<bool>("chain");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("head");
    // Across the two rows each pair of fields differs at least once: here primary equals band, in
    // the chain row it equals head. Two swapped colours therefore cannot pass both rows.
    QTest::newRow("single store") << false << "#337cc9"
                                  << "#337cc9"
                                  << "#0087ef"
                                  << "#0087ef";
    QTest::newRow("chain") << true << "#3e4852"
                           << "#23c499"
                           << "#23c499"
                           << "#3e4852";
}

void TestTheme::editionColours()
{
    QFETCH(bool, chain);
    QFETCH(QString, primary);
    QFETCH(QString, band);
    QFETCH(QString, bar);
    QFETCH(QString, head);
    // The flag alone picks the colours: init() left the edition at "0", and the chain row still
    // has to get the chain's set.
    const Theme t = Theme::forEdition(chain);
    QCOMPARE(t.primary, primary);
    QCOMPARE(t.band, band);
    QCOMPARE(t.bar, bar);
    QCOMPARE(t.head, head);
    QCOMPARE(t.primaryColour(), QColor(primary));
}

void TestTheme::closeButtonSheet()
{
    // The whole text is pinned. The hover rule repeats colour, centring and no-repeat because the
    // background shorthand resets whatever it leaves out.
    QCOMPARE(Theme::forEdition(false).closeButtonSheet(QStringLiteral("#0087ef")),
             QStringLiteral("QPushButton{border:none;background:#0087ef "
                            "url(:/images/resource/images/popCloseNormal.png) center no-repeat;}"
                            "QPushButton:hover{background:#0087ef "
                            "url(:/images/resource/images/popCloseTouch.png) center no-repeat;}"));
    // With no ground given the colour is left out and "background:" runs straight into the url.
    // The chain also has its own pair of pictures.
    QCOMPARE(Theme::forEdition(true).closeButtonSheet(),
             QStringLiteral("QPushButton{border:none;background:"
                            "url(:/images/resource/images/Cexit1.png) center no-repeat;}"
                            "QPushButton:hover{background:"
                            "url(:/images/resource/images/Cexit2.png) center no-repeat;}"));
}

// The close buttons' sheets before there was one, on their buttons' sizes and grounds:
// the one sheet draws the same button at rest and under the pointer.
void TestTheme::closeButtonLooksAsTheSheetsItReplaced_data()
{
    QTest::addColumn<QString>("oldSheet");
    // Some old sheets select by object name, as "#pbclose" does, and would not match a button
    // without it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("ground");
    QTest::addColumn<bool>("chain");
    const QString img = QStringLiteral(":/images/resource/images/");
    QTest::newRow("picture drawn as an image, password change")
        << QStringLiteral(
               "#pbclose{border:none;background:#0087ef;image:url(%1popCloseNormal.png);}"
               "#pbclose:hover{image:url(%1popCloseTouch.png);}")
               .arg(img)
        << "pbclose" << QSize(31, 31) << "#0087ef" << false;
    QTest::newRow("picture drawn as an image on a wider button, coupon list")
        << QStringLiteral("QPushButton{border:none;background:transparent;"
                          "image:url(%1popCloseNormal.png);}"
                          "QPushButton:hover{image:url(%1popCloseTouch.png);}")
               .arg(img)
        << "couponclose" << QSize(40, 40) << "transparent" << false;
    // Here the hover rule replaces only background-image, so centring and no-repeat carry over
    // from the resting rule.
    QTest::newRow("lit picture alone, printer chooser")
        << QStringLiteral(
               "QPushButton{border:none;background:transparent url(%1popCloseNormal.png) "
               "center no-repeat;}QPushButton:hover{background-image:url(%1popCloseTouch.png);}")
               .arg(img)
        << "pbclose" << QSize(31, 31) << "transparent" << false;
    QTest::newRow("no ground, member card, chain")
        << QStringLiteral("#pushButton{border:0px;background:url(%1Cexit1.png) center no-repeat;}"
                          "#pushButton:hover{background:url(%1Cexit2.png) center no-repeat;}")
               .arg(img)
        << "pushButton" << QSize(31, 31) << "" << true;
    QTest::newRow("a pixel narrower than the cross, today's sales")
        << QStringLiteral("QPushButton{background:#337cc9 url(%1popCloseNormal.png) center "
                          "no-repeat;border:none;}QPushButton:hover{background:#337cc9 "
                          "url(%1popCloseTouch.png) center no-repeat;}")
               .arg(img)
        << "pbclose" << QSize(30, 30) << "#337cc9" << false;
    // The old sheet named the CpopClose pictures while the chain's sheet names Cexit1.png and
    // Cexit2.png, so this row also needs both pairs to draw alike.
    QTest::newRow("chain's own picture, weighing scale")
        << QStringLiteral("QPushButton{border:none;background:url(%1chain/CpopCloseNormal.png) "
                          "center no-repeat;}QPushButton:hover{background:url("
                          "%1chain/CpopCloseTouch.png) center no-repeat;}")
               .arg(img)
        << "close" << QSize(32, 32) << "" << true;
}

void TestTheme::closeButtonLooksAsTheSheetsItReplaced()
{
    QFETCH(QString, oldSheet);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, ground);
    QFETCH(bool, chain);
    QWidget bar;
    // A rule without a selector reaches the child buttons too, so both start from the same strong
    // colour and differ only by their own sheets.
    bar.setStyleSheet(QStringLiteral("background:#123456;"));
    bar.resize(100, 50);
    QPushButton before(&bar);
    QPushButton after(&bar);
    for (QPushButton *b : {&before, &after})
        b->setObjectName(name);
    // The largest size is 40 x 40: this button then spans x 5 to 44 and the other 50 to 89, both
    // inside the 100 x 50 bar, so neither covers the other.
    before.setGeometry(QRect(QPoint(5, 5), size));
    after.setGeometry(QRect(QPoint(50, 5), size));
    before.setStyleSheet(oldSheet);
    after.setStyleSheet(Theme::forEdition(chain).closeButtonSheet(ground));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QImage restBefore = before.grab().toImage();
    QCOMPARE(after.grab().toImage(), restBefore);
    // Under the pointer.
    QTest::mouseMove(&before, QPoint(size.width() / 2, size.height() / 2));
    // The move arrives through the event loop, so the check is repeated until the button reports
    // the pointer or the time runs out.
    QTRY_VERIFY(before.underMouse());
    // Taken while the pointer is still here: moving on to the second button puts this one back at
    // rest.
    const QImage litBefore = before.grab().toImage();
    QTest::mouseMove(&after, QPoint(size.width() / 2, size.height() / 2));
    QTRY_VERIFY(after.underMouse());
    QCOMPARE(after.grab().toImage(), litBefore);
    // The lit cross is another picture: the pointer did change the button.
    QVERIFY(litBefore != restBefore);
}

void TestTheme::readsAStyleSheet()
{
    bool ok = false;
    const QString sheet =
        Theme::readStyleSheet(QStringLiteral(":/free/resource/freeres/F_popup.qss"), &ok);
    QVERIFY(ok);
    QVERIFY(sheet.contains(QLatin1Char('{')));
}

void TestTheme::reportsAMissingStyleSheet()
{
    // Has to be announced before the call. QtTest also fails the case if this warning never comes,
    // so the message text is part of what is checked.
    QTest::ignoreMessage(QtWarningMsg, "style sheet missing: :/no/such/sheet.qss");
    // Starts true, the opposite of the result wanted, so the reader has to clear it.
    bool ok = true;
    QCOMPARE(Theme::readStyleSheet(QStringLiteral(":/no/such/sheet.qss"), &ok), QString());
    QVERIFY(!ok);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
