// The sale screen's top band on its own: the buttons that need an open account book in
// both editions, the maximise button's two looks, the goods-notice badge, the held-bill
// mark, the shop's name, the drop-down menu and the clicks it tells of. The style sheets
// below are written out by hand from the band's colours: #337cc9 for a single store,
// #3e4852 for a chain.

#include "Sale/saletopband.h"

#include "settings/shopsettings.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Finds a child of the band at any depth by object name and type. A missing child ends the whole
// run through qFatal, so callers use the result without a null check. A child of another type than
// T counts as missing too.
template <class T> T *part(QWidget *band, const char *name)
{
    T *w = band->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Buttons whose enabled state must follow showBookOpen(); bookLooks() checks all four in every
// row, whichever button's sheet the row compares.
const char *const kGated[] = {"saleReturn", "guaDan", "quDan", "userShift"};
// Buttons that must stay enabled with the book open or closed. Every name in both lists must
// belong to a QPushButton, because bookLooks() looks them up as that type.
const char *const kAlwaysOn[] = {"addClient",    "queryProduct",  "querySale", "goodsNotice",
                                 "pb_newwizard", "pbCompanyName", "pbDropDown"};

} // namespace

// Qt Test runs the private slots and feeds each function from its _data partner, calling init()
// and cleanup() around every data row. No row therefore sees a band that another row has changed.
class TestSaleTopBand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bookLooks_data();
    void bookLooks();
    void maximisedLook_data();
    void maximisedLook();
    void noticeBadge();
    void heldBillMark();
    void companyName_data();
    void companyName();
    void clicks_data();
    void clicks();
    void dropDownMenu();

private:
    // Kept out of the private slots, since Qt Test would otherwise take it for a test of its own.
    void makeBand(const QString &edition);
    std::unique_ptr<SaleTopBand> band;
};

// Gives every test a band of edition "0". Tests with an edition column call makeBand() again,
// which replaces this one.
void TestSaleTopBand::init()
{
    makeBand(QStringLiteral("0"));
}

// The edition lives in the shared ShopSettings object and outlasts the band, so it is put back to
// "0" here; a row that ran as "1" would otherwise leave that behind. The band goes first, so none
// is alive while the edition changes.
void TestSaleTopBand::cleanup()
{
    band.reset();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

// Builds a shown band for the given edition, "0" for the single store or "1" for the chain. The
// order matters: the old band is dropped, the edition is set, and only then is the new band
// constructed, so that it starts out under the right edition.
void TestSaleTopBand::makeBand(const QString &edition)
{
    band.reset();
    ShopSettings::current().setEdition(edition);
    band = std::make_unique<SaleTopBand>();
    // As wide as the screen's 1024 px window.
    band->setFixedWidth(1024);
    // The band has to be on screen for the later checks: a child's isVisible() is true only while
    // its parents are shown as well.
    band->show();
    QVERIFY(QTest::qWaitForWindowExposed(band.get()));
}

// Four rows cover both editions, open and closed, each with a different gated button. The sheets
// are compared as whole strings, so the order of properties, the spacing and the final semicolons
// all count.
void TestSaleTopBand::bookLooks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sheet");
    const QString common =
        QStringLiteral("background-repeat:no-repeat;background-position:center top;"
                       "background-origin:border;padding-top:0px;border:none;");
    // Closed, the single store shows the grey picture on its own colour with a pale
    // caption; the chain keeps the picture on a grey ground with the band colour's caption.
    QTest::newRow("single store, closed")
        << "0" << false << "quDan"
        << QStringLiteral("#quDan{background-color:#337cc9;background-image:url(:/images/"
                          "resource/images/quDanGray.png);") +
               common + QStringLiteral("color:#73b1f3;font-size:12px;font-family:'微软雅黑';}");
    // The closed chain row expects the plain returnGoods.png, where the closed single store row
    // expects a picture with Gray in its name. Neither closed sheet has a hover rule.
    QTest::newRow("chain, closed")
        << "1" << false << "saleReturn"
        << QStringLiteral("#saleReturn{background-color:#d7d7d7;background-image:url(:/images/"
                          "resource/images/returnGoods.png);") +
               common + QStringLiteral("color:#3e4852;font-size:12px;font-family:'微软雅黑';}");
    // Open, white captions and a hover of the edition's own.
    QTest::newRow("single store, open")
        << "0" << true << "userShift"
        << QStringLiteral("#userShift{background-color:#337cc9;background-image:url(:/images/"
                          "resource/images/jiaoBan.png);") +
               common +
               QStringLiteral("color:#FFFFFF;font-size:12px;font-family:'微软雅黑';}"
                              "#userShift:hover{background-color:qlineargradient(x1:0,y1:0,x2:0,"
                              "y2:1,stop:0 rgba(10,108,206,255),stop:1 rgba(0,135,239,255));}");
    QTest::newRow("chain, open")
        << "1" << true << "guaDan"
        << QStringLiteral("#guaDan{background-color:#3e4852;background-image:url(:/images/"
                          "resource/images/guaDan.png);") +
               common +
               QStringLiteral("color:#FFFFFF;font-size:12px;font-family:'微软雅黑';}"
                              "#guaDan:hover{background-color:qlineargradient(x1:0,y1:0,x2:0,"
                              "y2:1,stop:0 rgba(120,140,160,255),stop:0.5 #3e4852);}");
}

void TestSaleTopBand::bookLooks()
{
    QFETCH(QString, edition);
    QFETCH(bool, open);
    QFETCH(QString, button);
    QFETCH(QString, sheet);
    makeBand(edition);

    // From the other state, so that each look is really set.
    band->showBookOpen(!open);
    band->showBookOpen(open);
    // An exact match also proves that nothing is left over from the opposite state set just
    // before, such as the open look's hover rule.
    QCOMPARE(part<QPushButton>(band.get(), qPrintable(button))->styleSheet(), sheet);
    for (const char *name : kGated)
        QVERIFY2(part<QPushButton>(band.get(), name)->isEnabled() == open, name);
    for (const char *name : kAlwaysOn)
        QVERIFY2(part<QPushButton>(band.get(), name)->isEnabled(), name);
}

// Each edition has its own pair of pictures for each state, one at rest and one under the mouse,
// making eight in all.
void TestSaleTopBand::maximisedLook_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("hoverPicture");
    // Maximised, the button offers to restore.
    QTest::newRow("single store, maximised") << "0" << true << "reductNormal.png"
                                             << "reductTouch.png";
    QTest::newRow("single store, restored") << "0" << false << "maximum.png"
                                            << "maximumTouch.png";
    QTest::newRow("chain, maximised") << "1" << true << "Cnormal1.png"
                                      << "Cnormal2.png";
    QTest::newRow("chain, restored") << "1" << false << "Cmax1.png"
                                     << "Cmax2.png";
}

void TestSaleTopBand::maximisedLook()
{
    QFETCH(QString, edition);
    QFETCH(bool, maximised);
    QFETCH(QString, picture);
    QFETCH(QString, hoverPicture);
    makeBand(edition);

    // Setting the opposite state first means the wanted look can't pass merely because the band
    // started out with it.
    band->showMaximised(!maximised);
    band->showMaximised(maximised);
    const QString sheet = part<QPushButton>(band.get(), "maximun")->styleSheet();
    const QString ground =
        edition == QLatin1String("1") ? QStringLiteral("#3e4852") : QStringLiteral("#337cc9");
    // The resting rule is pinned to its closing brace. For the chain, maximised, the sheet must
    // begin "#maximun{border:none;background:#3e4852 url(:/images/resource/images/Cnormal1.png)
    // no-repeat center;}".
    QVERIFY2(sheet.startsWith(QStringLiteral("#maximun{border:none;background:") + ground +
                              QStringLiteral(" url(:/images/resource/images/") + picture +
                              QStringLiteral(") no-repeat center;}")),
             qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral("#maximun:hover{")), qPrintable(sheet));
    // The resting rule checked above uses the background shorthand, so this background-image text
    // can only be found after it. The rest of the hover rule is left open.
    QVERIFY2(sheet.contains(QStringLiteral("background-image:url(:/images/resource/images/") +
                            hoverPicture + QStringLiteral(");")),
             qPrintable(sheet));
}

void TestSaleTopBand::noticeBadge()
{
    auto *badge = part<QLabel>(band.get(), "lblnoticecount");
    band->showNoticeBadge(QStringLiteral("12"));
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("12"));
    // Geometry is relative to the badge's parent widget, not to the screen or necessarily to the
    // band.
    QCOMPARE(badge->geometry(), QRect(40, 10, 22, 22));

    // Nothing to tell hides the badge; what it last said stays on it.
    band->showNoticeBadge(QString());
    // isHidden() is asked rather than !isVisible(), because it is true only when the badge itself
    // is hidden and not when a parent is.
    QVERIFY(badge->isHidden());
    QCOMPARE(badge->text(), QStringLiteral("12"));

    band->showNoticeBadge(QStringLiteral("99+"));
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("99+"));
    // Read: emptied and hidden.
    band->clearNoticeBadge();
    QVERIFY(badge->isHidden());
    QVERIFY(badge->text().isEmpty());
}

// Goes from hidden to shown and back, so both directions of the switch are checked on one band.
void TestSaleTopBand::heldBillMark()
{
    auto *mark = part<QLabel>(band.get(), "quDanRemind");
    band->showHeldBillMark(false);
    QVERIFY(mark->isHidden());
    band->showHeldBillMark(true);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->geometry(), QRect(33, 10, 22, 22));
    band->showHeldBillMark(false);
    QVERIFY(mark->isHidden());
}

// The last two rows sit on either side of the limit: 20 characters stay whole, while 21 become 14,
// a line break and the remaining 7.
void TestSaleTopBand::companyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "演示店铺"
                           << "演示店铺";
    QTest::newRow("20 characters, one line") << "ABCDEFGHIJKLMNOPQRST"
                                             << "ABCDEFGHIJKLMNOPQRST";
    // Past 20 characters the name breaks after its 14th.
    QTest::newRow("21 characters, two lines") << "ABCDEFGHIJKLMNOPQRSTU"
                                              << "ABCDEFGHIJKLMN\nOPQRSTU";
}

void TestSaleTopBand::companyName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    band->showCompanyName(name);
    auto *button = part<QPushButton>(band.get(), "pbCompanyName");
    // The text is checked before the size, since sizeHint() is worked out from the text the button
    // holds at that moment.
    QCOMPARE(button->text(), shown);
    // Sized to the name it now shows.
    QCOMPARE(button->size(), button->sizeHint());
}

// SIGNAL() yields the signature with a leading "2", for example "2holdClicked()". clicks() hands
// that form to QSignalSpy and compares it with the names it builds itself.
void TestSaleTopBand::clicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("new member") << "addClient" << QByteArray(SIGNAL(addClientClicked()));
    QTest::newRow("product query") << "queryProduct" << QByteArray(SIGNAL(queryProductClicked()));
    QTest::newRow("sale query") << "querySale" << QByteArray(SIGNAL(querySaleClicked()));
    QTest::newRow("goods notices") << "goodsNotice" << QByteArray(SIGNAL(goodsNoticeClicked()));
    QTest::newRow("return") << "saleReturn" << QByteArray(SIGNAL(saleReturnClicked()));
    QTest::newRow("hold") << "guaDan" << QByteArray(SIGNAL(holdClicked()));
    QTest::newRow("retrieve") << "quDan" << QByteArray(SIGNAL(retrieveClicked()));
    QTest::newRow("shift") << "userShift" << QByteArray(SIGNAL(shiftClicked()));
    QTest::newRow("help") << "pb_newwizard" << QByteArray(SIGNAL(helpClicked()));
    QTest::newRow("shop name") << "pbCompanyName" << QByteArray(SIGNAL(companyNameClicked()));
    QTest::newRow("drop-down") << "pbDropDown" << QByteArray(SIGNAL(dropDownClicked()));
    QTest::newRow("minimise") << "minimum" << QByteArray(SIGNAL(minimiseClicked()));
    QTest::newRow("maximise") << "maximun" << QByteArray(SIGNAL(maximiseClicked()));
    QTest::newRow("close") << "close" << QByteArray(SIGNAL(closeClicked()));
}

// Spies on every signal the band declares, clicks one button, and expects one emission of the
// row's signal and none of the rest. The spies must exist before the click, as they count only
// what is emitted after their creation.
void TestSaleTopBand::clicks()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    // A disabled button ignores the mouse, so the rows for saleReturn, guaDan, quDan and userShift
    // need the book open.
    band->showBookOpen(true);
    QSignalSpy spy(band.get(), signal.constData());
    // One click tells one signal, and no other.
    QList<std::shared_ptr<QSignalSpy>> others;
    const QMetaObject *meta = band->metaObject();
    // Starting at methodOffset() leaves out the signals inherited from QWidget and QObject, which
    // may fire for reasons of their own.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Signal)
            continue;
        // Adds the "2" that SIGNAL() puts in front, so the two spellings can be compared and the
        // result can be passed to a spy.
        const QByteArray sig = QByteArray("2") + m.methodSignature();
        if (sig != signal)
            others << std::make_shared<QSignalSpy>(band.get(), sig.constData());
    }
    QTest::mouseClick(part<QPushButton>(band.get(), qPrintable(button)), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    for (const auto &other : others)
        QCOMPARE(other->count(), 0);
}

void TestSaleTopBand::dropDownMenu()
{
    // These three spies live through the whole test and their counts add up, so the later checks
    // include whatever the earlier steps emitted.
    QSignalSpy lock(band.get(), &SaleTopBand::lockClicked);
    QSignalSpy drawer(band.get(), &SaleTopBand::cashDrawerClicked);
    QSignalSpy settings(band.get(), &SaleTopBand::settingsClicked);

    band->popUpMenu(QKeySequence(QStringLiteral("Ctrl+L")), QKeySequence());
    QMenu *menu = nullptr;
    // Polls until the active popup is a QMenu and keeps the pointer. The inner brackets mark the
    // assignment as intended.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(menu->objectName(), QStringLiteral("saleDropDownMenu"));
    QCOMPARE(menu->width(), 170);
    // Under the drop-down button: the band's right part is 245 px wide at the right end of
    // the 1024 px band, the menu 68 px into it and 36 px down.
    // A screen too narrow for it there (the offscreen one is 800 px) moves it left to fit.
    const QPoint at = menu->pos() - band->mapToGlobal(QPoint(0, 0));
    QCOMPARE(at.y(), 36);
    const QRect screen = menu->screen()->availableGeometry();
    // The menu's left edge is due at 1024 - 245 + 68 = 847 and its right end at 847 + 170 = 1017,
    // counted from the band's left edge. QRect::right() is the last pixel inside, hence the + 1.
    // With the band at x = 0 on an 800 px screen, 1017 exceeds 800 and the other branch applies,
    // where the menu can start no further right than 630.
    if (band->mapToGlobal(QPoint(0, 0)).x() + 1024 - 245 + 68 + 170 <= screen.right() + 1) {
        QCOMPARE(at.x(), 1024 - 245 + 68);
    } else {
        QVERIFY(at.x() < 1024 - 245 + 68);
        QVERIFY(menu->geometry().right() <= screen.right());
    }
    const QList<QAction *> actions = menu->actions();
    // The separator counts as an action, so three entries make four and the settings entry is at
    // index 3.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("锁屏"));
    QCOMPARE(actions.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("开钱箱"));
    QVERIFY(actions.at(1)->shortcut().isEmpty()); // a cleared key shows none
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3)->text(), QStringLiteral("设置"));

    // Triggers the action directly, without mouse or shortcut. Only the drawer spy may move, which
    // leaves the other two at zero for the popup checks below.
    actions.at(1)->trigger();
    QCOMPARE(drawer.count(), 1);
    QCOMPARE(lock.count(), 0);
    QCOMPARE(settings.count(), 0);
    menu->close();

    // The hidden popup's items tell the same, and hide it.
    auto *popup = part<QWidget>(band.get(), "dropDownMenu");
    // click() works on a button that isn't on screen, so the popup needn't be shown first.
    part<QPushButton>(band.get(), "set")->click();
    part<QPushButton>(band.get(), "lockScreen")->click();
    QCOMPARE(settings.count(), 1);
    QCOMPARE(lock.count(), 1);
    QVERIFY(popup->isHidden());
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because a Q_OBJECT class is declared in this .cpp rather than in a header.
QTEST_MAIN(TestSaleTopBand)
#include "tst_saletopband.moc"
