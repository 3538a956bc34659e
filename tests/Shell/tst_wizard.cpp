// The beginner wizard over a stand-in for the sale window: the page it opens on for each
// account-book state, the navigation, the guidance pages, the web buttons and closing.

#include "ActionURL.h"
#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "StyleSheetPictures.h"
#include "Shell/aftersaleserviceform.h"
#include "Shell/helpcenterform.h"
#include "Shell/initaccountform.h"
#include "Shell/managewebform.h"
#include "Shell/mobilereportform.h"
#include "Shell/newwizardform.h"
#include "os/BrowserOpener.h"
#include "Shell/quicklearningform.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>


namespace {

// Takes a JSON value, not text, so that a row can hand over a string, a number or null exactly as
// a reply could carry it. Call it before the wizard is built: the constructor already picks the
// opening page, and a state set later would not change it.
void setSobState(const QJsonValue &state)
{
    AppProperty::userLoginInfo.putData(QJsonObject{{QStringLiteral("SOBState"), state}});
}

// Objects let go with deleteLater() die only when a DeferredDelete event is delivered. The tests
// run outside an event loop that would deliver it, so it is sent by hand; the null receiver means
// the pending deletions of all objects.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A plain window standing in for the sale screen, with its barcode input.
struct SaleStandIn
{
    // The default size matters to looks(): at 1024 by 768 the 680 by 500 panel starts at (172,
    // 134), and the pixels checked there are counted from that corner.
    explicit SaleStandIn(const QSize &size = QSize(1024, 768))
    {
        window.setObjectName(QStringLiteral("Sale"));
        window.resize(size);
        // The id selector keeps the white to this window, so the wizard and its children inherit
        // nothing from it. The white is also what looks() expects to find darkened by the shade.
        window.setStyleSheet(QStringLiteral("#Sale{background:#ffffff;}"));
        scanBarcode = new QLineEdit(&window);
        scanBarcode->setObjectName(QStringLiteral("scanBarcode"));
        scanBarcode->setGeometry(20, 20, 300, 30);
    }
    QWidget window;
    QLineEdit *scanBarcode;
};

// The page the wizard shows, once the pages it let go are gone.
QWidget *shownPage(NewWizardForm *wizard)
{
    // Without this a replaced page that waits for its deletion would still be a child of the area
    // and be counted below.
    flushDeletions();
    auto *area = wizard->findChild<QWidget *>(QStringLiteral("wid_main"));
    // Direct children only, because the labels and buttons inside a page are widgets too and would
    // spoil the count.
    const QList<QWidget *> pages =
        area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // No page and two pages are both failures, so either gives null and the caller's check on the
    // pointer stops the test.
    if (pages.size() != 1)
        return nullptr;
    return pages.first();
}

// Takes the button's number from 1 to 6, so 3 looks for pb_nav_03. Another number finds nothing
// and gives null, which the callers do not test for.
QPushButton *nav(NewWizardForm *wizard, int index)
{
    return wizard->findChild<QPushButton *>(QStringLiteral("pb_nav_0%1").arg(index));
}

// The navigation buttons whose own look is the chosen one.
QList<int> chosenButtons(NewWizardForm *wizard)
{
    // The anchor accepts only a sheet that starts with the button's own rule. The path has no
    // chain folder in it, which matters because the chain edition's not-chosen picture,
    // chain/Cnw_dh_left_chose.png, also ends in _chose.png.
    static const QRegularExpression chosen(
        QStringLiteral("^#pb_nav_0\\d\\{background-image:url\\(:/images/resource/images/"
                       "nw_dh_(left|right)_chose\\.png\\)"));
    QList<int> indexes;
    for (int i = 1; i <= 6; ++i)
        if (chosen.match(nav(wizard, i)->styleSheet()).hasMatch())
            indexes << i;
    // In ascending order, so a comparison with a list of one number also proves that no second
    // button looks chosen.
    return indexes;
}

// Shows the window and makes it the active one, also where no window manager would.
bool activate(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // Sets Qt's own notion of the active window, on which keyboard focus depends, instead of
    // waiting for the platform to grant it.
    QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
QString readResource(const QString &path)
{
    QFile f(path);
    return f.open(QFile::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void openingPage_data();
    void openingPage();
    void placement_data();
    void placement();
    void navigation_data();
    void navigation();
    void samePageTwiceIsRebuilt();
    void closing_data();
    void closing();
    void otherKeysDoNothing();
    void webButtons_data();
    void webButtons();
    void supportContacts_data();
    void supportContacts();
    void looks_data();
    void looks();
    void openedOnItsOwn();
};

// Runs once before all rows. Pictures and style files are read from the resources, so these must
// be in place before the first wizard is built. Recording lets webButtons() read back which
// addresses were asked for.
void TestWizard::initTestCase()
{
    initAppResources();
    installFontSubstitutions();
    BrowserOpener::setRecording(true);
}

// Qt Test calls this after every data row, also after a failed one, so a row that stops early
// cannot pass its edition or login data on to the next. By then the test's local windows are gone,
// and the last line clears whatever they left waiting for deletion.
void TestWizard::cleanup()
{
    AppProperty::IsManyStores = QStringLiteral("0");
    AppProperty::userLoginInfo.clear();
    BrowserOpener::clear();
    flushDeletions();
}

// The headline is empty in the rows that expect QuickLearningForm, because openingPage() compares
// it only on the account page.
void TestWizard::openingPage_data()
{
    QTest::addColumn<QJsonValue>("state");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<bool>("webButton");

    const QString notOpen = QStringLiteral("您只有开账后才能进行前台销售哦~");
    const QString open = QStringLiteral("您已完成了期初建账");
    QTest::newRow("book open") << QJsonValue(QStringLiteral("1")) << "QuickLearningForm"
                               << QString() << false;
    // The state may come as the text "1" or as the number 1, and both must count as open.
    QTest::newRow("book open, sent as a number")
        << QJsonValue(1) << "QuickLearningForm" << QString() << false;
    QTest::newRow("book not open")
        << QJsonValue(QStringLiteral("0")) << "InitAccountForm" << notOpen << true;
    // State 3 still leads to the account page, but with the headline for finished book-opening and
    // without the web button.
    QTest::newRow("stock-taking") << QJsonValue(QStringLiteral("3")) << "InitAccountForm" << open
                                  << false;
    // A null state and a text that is no number must both behave like state 0: the wizard falls
    // back to the book that is not open.
    QTest::newRow("no state") << QJsonValue() << "InitAccountForm" << notOpen << true;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("x")) << "InitAccountForm" << notOpen
                                  << true;
}

void TestWizard::openingPage()
{
    QFETCH(QJsonValue, state);
    QFETCH(QString, page);
    QFETCH(QString, headline);
    QFETCH(bool, webButton);
    setSobState(state);
    SaleStandIn sale;
    // Built before the window is shown, so that showing the window shows the wizard with it. A
    // child added to a visible window stays hidden until it is shown itself.
    auto *wizard = new NewWizardForm(&sale.window);
    sale.window.show();

    QWidget *shown = shownPage(wizard);
    QVERIFY(shown);
    // The class name comes from the meta-object, so a page class without Q_OBJECT would report its
    // base class here.
    QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), page);
    QVERIFY(shown->isVisible());
    if (page == QLatin1String("QuickLearningForm")) {
        QCOMPARE(chosenButtons(wizard), QList<int>{2});
    } else {
        // the style file's first look, in which the first button is the chosen one
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(nav(wizard, i)->styleSheet(), readResource(NewWizardForm::styleSheetPath()));
        QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("label_2"))->text(), headline);
        auto *toWeb = shown->findChild<QPushButton *>(QStringLiteral("pb_toweb"));
        // isVisibleTo() asks whether the button would show if the page did, so the answer depends
        // on the page's own hiding and not on the state of the window.
        QCOMPARE(toWeb->isVisibleTo(shown), webButton);
        QCOMPARE(toWeb->text(), QStringLiteral("进入管理后台"));
        QCOMPARE(shown->findChild<QWidget *>(QStringLiteral("widget"))->isVisibleTo(shown),
                 webButton);
        const QString detail = shown->findChild<QLabel *>(QStringLiteral("label_3"))->text();
        // Compares two truth values: the text about viewing the opening figures must be there
        // exactly when the web button is not.
        QCOMPARE(detail.startsWith(QStringLiteral("如果您希望查看期初信息")), !webButton);
    }
}

// The expected corner centres the 680 by 500 panel: for 1366 by 768 it is (1366 - 680) / 2 = 343
// and (768 - 500) / 2 = 134. In a smaller window the result goes negative and is not cut off at 0:
// (600 - 680) / 2 = -40 and (400 - 500) / 2 = -50.
void TestWizard::placement_data()
{
    QTest::addColumn<QSize>("saleSize");
    QTest::addColumn<QPoint>("panel");
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QPoint(172, 134);
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QPoint(300, 262);
    QTest::newRow("1366 x 768") << QSize(1366, 768) << QPoint(343, 134);
    QTest::newRow("smaller than the panel") << QSize(600, 400) << QPoint(-40, -50);
}

void TestWizard::placement()
{
    QFETCH(QSize, saleSize);
    QFETCH(QPoint, panel);
    // Starts at a size that no row uses, so every row really resizes. The panel must be centred
    // before the window is first shown: (800 - 680) / 2 = 60 and (600 - 500) / 2 = 50.
    SaleStandIn sale(QSize(800, 600));
    auto *wizard = new NewWizardForm(&sale.window);
    auto *shade = wizard->findChild<QWidget *>(QStringLiteral("mainForm"));
    auto *area = wizard->findChild<QWidget *>(QStringLiteral("content_area"));
    QCOMPARE(area->pos(), QPoint(60, 50));
    sale.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sale.window));

    // The cover follows the sale window, so a maximised sale screen stays covered.
    sale.window.resize(saleSize);
    // Wizard and shade must both fill the window; if only one of them followed the resize, part of
    // the sale screen would lie open.
    QCOMPARE(wizard->geometry(), QRect(QPoint(0, 0), saleSize));
    QCOMPARE(shade->geometry(), QRect(QPoint(0, 0), saleSize));
    QCOMPARE(area->pos(), panel);
    QCOMPARE(area->size(), QSize(680, 500));
    auto *pageArea = wizard->findChild<QWidget *>(QStringLiteral("wid_main"));
    QCOMPARE(pageArea->geometry(), QRect(0, 140, 680, 361));
    QCOMPARE(shownPage(wizard)->parentWidget(), pageArea);
}

// Two editions times six buttons make twelve rows. The array is in button order, so button i leads
// to pages[i - 1]; a new page has to be put in at its button's place.
void TestWizard::navigation_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");
    const char *pages[6] = {"InitAccountForm",      "QuickLearningForm", "HelpCenterForm",
                            "AfterSaleServiceForm", "ManageWebForm",     "MobileReportForm"};
    for (const char *edition : {"0", "1"})
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("%s, button %d", edition[0] == '1' ? "chain" : "single", i)
                << QString::fromLatin1(edition) << i << QString::fromLatin1(pages[i - 1]);
}

void TestWizard::navigation()
{
    QFETCH(QString, edition);
    QFETCH(int, index);
    QFETCH(QString, page);
    AppProperty::IsManyStores = edition;
    setSobState(QStringLiteral("0"));
    SaleStandIn sale;
    auto *wizard = new NewWizardForm(&sale.window);
    sale.window.show();
    QVERIFY(activate(&sale.window));
    // The wizard holds the focus before the clicks, which gives the focus check further down its
    // meaning.
    wizard->setFocus();
    // start from another page than the one asked for
    QTest::mouseClick(nav(wizard, index == 4 ? 3 : 4), Qt::LeftButton);

    // The click before this one went to button 4, or to button 3 when 4 is under test, so this one
    // always has to change the page and the chosen look.
    QTest::mouseClick(nav(wizard, index), Qt::LeftButton);
    QWidget *shown = shownPage(wizard);
    QVERIFY2(shown, "exactly one page is shown");
    QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), page);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->size(), QSize(680, 360));
    QCOMPARE(chosenButtons(wizard), QList<int>{index});
    // Clicking a navigation button must not take the focus from the wizard, or keys such as Escape
    // would go to the button first.
    QCOMPARE(sale.window.focusWidget(), wizard);

    // every other button has the edition's not-chosen look
    const QString notChosen = edition == QLatin1String("1")
                                  ? QStringLiteral("chain/Cnw_dh_%1_chose.png")
                                  : QStringLiteral("nw_dh_%1_nochose.png");
    // Button 1 has the left-hand picture and the other five share the right-hand one. In the chain
    // edition with button 3 chosen, button 1 must therefore show chain/Cnw_dh_left_chose.png and
    // button 2 chain/Cnw_dh_right_chose.png.
    for (int i = 1; i <= 6; ++i) {
        if (i == index)
            continue;
        const QString side = i == 1 ? QStringLiteral("left") : QStringLiteral("right");
        QCOMPARE(picturesOf(nav(wizard, i)->styleSheet()).first(),
                 QStringLiteral(":/images/resource/images/") + notChosen.arg(side));
    }

    // Pictures of the look, for a person to compare with the design.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    // Pictures are written only when the environment variable names a folder, which is created if
    // need be; the chain row for button 3 gives wizard_chain_3.png. Without it the test has no
    // output.
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(sale.window.grab().save(
            QStringLiteral("%1/wizard_%2_%3.png")
                .arg(shots, edition == QLatin1String("1") ? "chain" : "single")
                .arg(index)));
    }
}

void TestWizard::samePageTwiceIsRebuilt()
{
    setSobState(QStringLiteral("1"));
    SaleStandIn sale;
    auto *wizard = new NewWizardForm(&sale.window);
    // The guarded pointer turns null when the page is destroyed, which later tells a rebuilt page
    // from one that was kept or only hidden.
    QPointer<QWidget> first = shownPage(wizard);
    auto *carousel = qobject_cast<QuickLearningForm *>(first.data());
    QVERIFY(carousel);
    // Moves the carousel off its first page; otherwise a kept page and a fresh one would both
    // report page 1.
    carousel->findChild<QPushButton *>(QStringLiteral("lbl_radio4"))->click();
    QCOMPARE(carousel->currentPage(), 4);

    // Button 2 is already the chosen one, since state 1 opens the wizard on its page.
    nav(wizard, 2)->click();
    QWidget *second = shownPage(wizard);
    QVERIFY(first.isNull());
    auto *fresh = qobject_cast<QuickLearningForm *>(second);
    QVERIFY(fresh);
    QCOMPARE(fresh->currentPage(), 1); // the carousel starts again
    QCOMPARE(chosenButtons(wizard), QList<int>{2});
}

// The four rows are every combination of the two flags.
void TestWizard::closing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("shortcutList");
    QTest::newRow("close button") << false << false;
    QTest::newRow("escape") << true << false;
    QTest::newRow("escape, shortcut list open") << true << true;
    QTest::newRow("close button, shortcut list open") << false << true;
}

void TestWizard::closing()
{
    QFETCH(bool, byEscape);
    QFETCH(bool, shortcutList);
    setSobState(QStringLiteral("1"));
    SaleStandIn sale;
    QWidget *list = nullptr;
    if (shortcutList) {
        // somewhere below the sale window, as the shortcut list is
        auto *panel = new QWidget(&sale.window);
        // A grandchild of the sale window, so a search among direct children only would miss it.
        list = new QWidget(panel);
        list->setObjectName(QStringLiteral("ShortCutsForm"));
    }
    QPointer<NewWizardForm> wizard = new NewWizardForm(&sale.window);
    // The wizard says when it has gone off the screen; the window beneath takes the keys
    // back then, as the sale screen does.
    int closed = 0;
    // The signal must come after the wizard is hidden. A failed QVERIFY in here leaves only the
    // lambda, but it still marks the test as failed, and the call has been counted by then.
    QObject::connect(wizard, &NewWizardForm::closed, &sale.window, [&] {
        ++closed;
        QVERIFY(wizard->isHidden());
        (shortcutList ? list : static_cast<QWidget *>(sale.scanBarcode))->setFocus();
    });
    sale.window.show();
    QVERIFY(activate(&sale.window));
    wizard->setFocus();
    QPointer<QWidget> page = shownPage(wizard);

    if (byEscape)
        QTest::keyClick(wizard, Qt::Key_Escape);
    else
        QTest::mouseClick(wizard->findChild<QPushButton *>(QStringLiteral("pbclose")),
                          Qt::LeftButton);
    flushDeletions();
    // Closing must destroy the wizard, not just hide it, and its page goes with it. The count then
    // shows that the signal came once, not again during destruction.
    QVERIFY(wizard.isNull());
    QVERIFY(page.isNull());
    QCOMPARE(closed, 1);
    // Checked after the deletion, so the focus handed over in the slot must also survive the end
    // of the wizard.
    QCOMPARE(sale.window.focusWidget(), shortcutList ? list : sale.scanBarcode);
}

// Qt passes a key press that a widget ignores on to its parent. The wizard therefore has to
// swallow keys it has no use for, or they would work the sale screen under the cover.
void TestWizard::otherKeysDoNothing()
{
    SaleStandIn sale;
    bool saleGotKey = false;
    struct KeyWatch : QObject
    {
        bool *seen;
        explicit KeyWatch(bool *s) : seen(s) {}
        // Returning false lets every event through, so the filter observes without changing what
        // the window does.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                *seen = true;
            return false;
        }
    } watch(&saleGotKey);
    sale.window.installEventFilter(&watch);
    QPointer<NewWizardForm> wizard = new NewWizardForm(&sale.window);
    sale.window.show();
    for (int key : {Qt::Key_F1, Qt::Key_Return, Qt::Key_Space, Qt::Key_A})
        QTest::keyClick(wizard, Qt::Key(key));
    flushDeletions();
    QVERIFY(!wizard.isNull());
    QVERIFY2(!saleGotKey, "keys on the wizard reached the sale window");
}

// Object names differ from page to page, even in case: pb_toweb and pb_toWeb are two names to
// findChild(). The help address is the product address with help.html added.
void TestWizard::webButtons_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");

    const QString backOffice = QStringLiteral("https://bo.example.test/");
    QTest::newRow("opening the account book") << 1 << "pb_toweb" << backOffice;
    QTest::newRow("quick learning, common questions") << 2 << "pb_toWeb" << backOffice;
    QTest::newRow("help centre") << 3 << "pb_prouctweb"
                                 << "https://www.example.test/product/help.html";
    QTest::newRow("web back office") << 5 << "pb_toweb" << backOffice;
}

void TestWizard::webButtons()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QString, address);
    const QString savedBs = ActionURL::BS_URL;
    const QString savedProduct = ActionURL::PRODUCT_ACTION;
    ActionURL::BS_URL = QStringLiteral("https://bo.example.test/");
    ActionURL::PRODUCT_ACTION = QStringLiteral("https://www.example.test/product/");
    // The addresses are static. The guard puts them back on every way out, including the early
    // return of a failed check.
    const auto restore = qScopeGuard([&] {
        ActionURL::BS_URL = savedBs;
        ActionURL::PRODUCT_ACTION = savedProduct;
    });
    // State 0 is needed for the first row, as the account page shows its web button only while the
    // book is not open.
    setSobState(QStringLiteral("0"));
    SaleStandIn sale;
    QPointer<NewWizardForm> wizard = new NewWizardForm(&sale.window);
    sale.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sale.window));
    nav(wizard, tab)->click();
    QWidget *page = shownPage(wizard);

    auto *b = page->findChild<QPushButton *>(button);
    QVERIFY(b);
    QVERIFY(b->isVisible());
    if (button == QLatin1String("pb_prouctweb"))
        QCOMPARE(b->text(), address); // the caption is the address it opens
    QTest::mouseClick(b, Qt::LeftButton);

    // The whole list is compared, so a click that opened the address twice would fail too.
    QCOMPARE(BrowserOpener::opened(), QList<QUrl>{QUrl(address)});
    QVERIFY(sale.window.isMinimized());
    // the wizard is still there when the sale window comes back
    sale.window.showNormal();
    flushDeletions();
    QVERIFY(!wizard.isNull());
    QVERIFY(wizard->isVisible());
    // The same page object must still be there: minimising and restoring does not rebuild it.
    QCOMPARE(shownPage(wizard), page);
}

// The captions are listed from top to bottom. The chain edition has a telephone row more, which
// makes the block 121 - 91 = 30 pixels higher.
void TestWizard::supportContacts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("height");
    QTest::newRow("single store") << "0" << QStringList{"邮箱：", "QQ ：", "网站："} << 91;
    QTest::newRow("chain") << "1" << QStringList{"邮箱：", "QQ ：", "电话：", "网站："} << 121;
}

void TestWizard::supportContacts()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, captions);
    QFETCH(int, height);
    AppProperty::IsManyStores = edition;
    // The page is tested without the wizard, in a host of the size it has there, and the edition
    // is set before it is built.
    QWidget host;
    host.resize(680, 360);
    auto *page = new AfterSaleServiceForm(&host);
    host.show();

    auto *rows = page->findChild<QWidget *>(QStringLiteral("widget_2"));
    QCOMPARE(rows->geometry(), QRect(20, 150, 221, height));
    QStringList shown;
    QList<QLabel *> labels = rows->findChildren<QLabel *>();
    // findChildren() follows the object tree, not the layout, so the labels are sorted by row and
    // then from left to right before their captions are compared.
    std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) {
        return a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
    });
    for (QLabel *label : labels) {
        if (!label->isVisible())
            continue;
        QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
        // A label reaching over the edge of the block would be cut off, for example if the height
        // did not grow with the extra row.
        QVERIFY2(rows->rect().contains(label->geometry()), qPrintable(label->objectName()));
        // Labels whose name ends in _name are the captions; the others are checked for text and
        // position only.
        if (label->objectName().endsWith(QStringLiteral("_name")))
            shown << label->text();
    }
    QCOMPARE(shown, captions);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lbl_tel"))->isVisible(),
             edition == QLatin1String("1"));
}

void TestWizard::looks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("titleColour");
    QTest::addColumn<QString>("closePicture");
    QTest::newRow("single store") << "0"
                                  << "#337cc9"
                                  << ":/images/resource/images/popCloseNormal.png";
    QTest::newRow("chain") << "1"
                           << "#23c499"
                           << ":/images/resource/images/chain/CpopCloseNormal.png";
}

void TestWizard::looks()
{
    QFETCH(QString, edition);
    QFETCH(QString, titleColour);
    QFETCH(QString, closePicture);
    AppProperty::IsManyStores = edition;
    setSobState(QStringLiteral("0"));
    SaleStandIn sale;
    auto *wizard = new NewWizardForm(&sale.window);
    sale.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sale.window));

    const QString sheet = readResource(NewWizardForm::styleSheetPath());
    QVERIFY(sheet.contains(titleColour));
    auto *close = wizard->findChild<QPushButton *>(QStringLiteral("pbclose"));
    // The close button carries the complete style file, as the navigation buttons do before the
    // first click.
    QCOMPARE(close->styleSheet(), sheet);
    // value(0) gives an empty string for a sheet without pictures, so the comparison fails cleanly
    // where first() would be invalid.
    QCOMPARE(picturesOf(sheet).value(0), closePicture);

    // Every picture named by the style file and by the looks of every page exists.
    QStringList sheets{sheet};
    // State 0 opens the wizard on page 1, so counting down from 6 makes each click a change of
    // page. shownPage() then removes the old page before the style sheets are collected.
    for (int tab = 6; tab >= 1; --tab) {
        nav(wizard, tab)->click();
        shownPage(wizard);
        for (QWidget *w : wizard->findChildren<QWidget *>())
            sheets << w->styleSheet();
    }
    for (const QString &s : qAsConst(sheets))
        for (const QString &picture : picturesOf(s))
            QVERIFY2(QFile::exists(picture), qPrintable(picture));

    // The shade lets the sale window show through; the panel does not.
    nav(wizard, 4)->click();
    shownPage(wizard);
    const QImage shot = sale.window.grab().toImage();
    // The panel covers x from 172 to 851 and y from 134 to 633, so (5, 700) lies on the shade
    // alone. Over the white window, a red of 72 to 139 means that the shade darkens it without
    // hiding it.
    const QColor shade = shot.pixelColor(5, 700);
    QVERIFY2(shade.red() > 71 && shade.red() < 140, qPrintable(shade.name()));
    QCOMPARE(shot.pixelColor(172 + 5, 134 + 5).name(), titleColour);                   // title bar
    QCOMPARE(shot.pixelColor(172 + 670, 134 + 480).name(), QStringLiteral("#ffffff")); // page
}

// Without a parent the wizard falls back to 1024 by 768, and nothing else owns it, so Escape must
// delete it here as well.
void TestWizard::openedOnItsOwn()
{
    setSobState(QStringLiteral("1"));
    QPointer<NewWizardForm> wizard = new NewWizardForm(nullptr);
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    QCOMPARE(wizard->size(), QSize(1024, 768));
    QVERIFY(shownPage(wizard));
    QTest::keyClick(wizard, Qt::Key_Escape);
    flushDeletions();
    QVERIFY(wizard.isNull());
}

// Widgets need the full QApplication that this main creates. The moc file is included because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
