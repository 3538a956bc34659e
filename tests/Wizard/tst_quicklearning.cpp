// The quick-learning carousel: how far each slide step goes, which page each arrow, dot
// and tick leads to, the looks of the arrows and dots, and the help strip of each edition.

#include "ActionURL.h"
#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "StyleSheetPictures.h"
#include "Wizard/qldetialform.h"
#include "Wizard/quicklearningform.h"
#include "clock.h"
#include "os/BrowserOpener.h"
#include "settings/shopsettings.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>


using Carousel::Trigger;
// QFETCH and addColumn carry a Trigger inside a QVariant, which needs the type declared to the
// meta-type system. The macro has to stand at global scope, ahead of the first use in
// pageChanges_data.
Q_DECLARE_METATYPE(Trigger)

namespace {

// Runs the slide timer's steps by hand until the slide ends; the strip's x after each
// step, the first entry being where it started.
QList<int> runSlide(QuickLearningForm *form)
{
    // A slide must already be under way: with the slide timer stopped the loop is skipped and the
    // list holds just the current x. The guard of 100 ends a slide that never settles, so the
    // caller's comparison fails instead of the test hanging.
    QList<int> xs{form->strip()->x()};
    for (int guard = 0; guard < 100 && form->slideTimer()->isActive(); ++guard) {
        form->switchEffect();
        // A step that leaves the strip where it was adds no entry, so the list can be compared
        // directly with the positions expected of Carousel::nextX.
        if (form->strip()->x() != xs.last())
            xs.append(form->strip()->x());
    }
    return xs;
}

// Finds a button by object name at any depth below w. QVERIFY cannot be used here because it
// returns without a value, so a missing name ends the whole test program through qFatal and
// callers may use the result unchecked.
QPushButton *button(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

} // namespace

// Qt Test runs the private slots in the order declared, with each _data slot supplying the rows
// for the slot it is named after. slideSteps and pageChanges check the carousel's arithmetic
// without a widget; the later tests build a new form or strip for each row, so page and timer
// state do not carry over. Edition and recorded URLs are shared by the whole program and are put
// back in cleanup.
class TestQuickLearning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void slideSteps_data();
    void slideSteps();
    void pageChanges_data();
    void pageChanges();

    void startsOnFirstPage_data();
    void startsOnFirstPage();
    void slidesToEachPage();
    void advancesAndWrapsAround();
    void endsChangeNothing_data();
    void endsChangeNothing();
    void clicksRestartTheWait_data();
    void clicksRestartTheWait();
    void slideRetargetsMidway();
    void looks_data();
    void looks();
    void stripOfEachEdition_data();
    void stripOfEachEdition();
    void backOfficeButton();
};

// Runs once before the first test. The resources must be in place before startsOnFirstPage looks
// up pictures by their ":/" paths, and recording must be on before backOfficeButton reads back
// what was opened.
void TestQuickLearning::initTestCase()
{
    initAppResources();
    installFontSubstitutions();
    BrowserOpener::setRecording(true);
}

// Runs after every row, also a failed one. Tests that set no edition, such as slidesToEachPage,
// therefore get "0", and the list of opened URLs starts empty for the next test.
void TestQuickLearning::cleanup()
{
    ShopSettings::current().setEdition(QStringLiteral("0"));
    BrowserOpener::clear();
}

// Each step covers half the distance left, rounded down to whole pixels, until fewer than 20
// pixels remain, which are taken in one step. From -285 to -570, 285 are left, so the step is 142
// and gives -427; then 143 are left, the step is 71 and gives -498. At -552 only 18 remain and the
// strip lands on -570.
void TestQuickLearning::slideSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("page 1 to 2") << 0 << -570 << QList<int>{0, -285, -427, -498, -534, -552, -570};
    QTest::newRow("page 2 back to 1")
        << -570 << 0 << QList<int>{-570, -285, -143, -72, -36, -18, 0};
    QTest::newRow("page 5 back to 1 in one movement")
        << -2280 << 0 << QList<int>{-2280, -1140, -570, -285, -143, -72, -36, -18, 0};
    QTest::newRow("page 1 to 5") << 0 << -2280 << QList<int>{0,     -1140, -1710, -1995, -2137,
                                                             -2208, -2244, -2262, -2280};
    // This row and the next pin both sides of the limit: 19 is covered at once, 20 is still
    // halved.
    QTest::newRow("19 left: all at once") << -19 << 0 << QList<int>{-19, 0};
    QTest::newRow("20 left: two halves of 10") << -20 << 0 << QList<int>{-20, -10, 0};
    QTest::newRow("1 left") << 1 << 0 << QList<int>{1, 0};
    QTest::newRow("already there") << -570 << -570 << QList<int>{-570};
}

void TestQuickLearning::slideSteps()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, positions);

    QList<int> xs{from};
    // Feeds each result back in as the next start. The guard of 50 turns a sequence that never
    // arrives into a failed comparison rather than an endless loop.
    for (int guard = 0; guard < 50 && xs.last() != to; ++guard)
        xs.append(Carousel::nextX(xs.last(), to));
    QCOMPARE(xs, positions);
    // A strip at its target must stay there. The "already there" row never enters the loop, so
    // this line is what exercises nextX for it.
    QCOMPARE(Carousel::nextX(to, to), to);
}

// targetX is -(newPage - 1) * 570, so page 5 gives -4 * 570 = -2280. The dot column counts only
// for Trigger::Dot; the other rows pass 0.
void TestQuickLearning::pageChanges_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("dot");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("newPage");
    QTest::addColumn<int>("targetX");
    QTest::addColumn<bool>("restartAdvance");

    QTest::newRow("dot 5 on page 1") << Trigger::Dot << 1 << 5 << true << 5 << -2280 << true;
    QTest::newRow("dot 1 on page 4") << Trigger::Dot << 4 << 1 << true << 1 << 0 << true;
    // A dot counts as a change even for the page already shown, and restarts the wait; an arrow at
    // its end does neither.
    QTest::newRow("dot of the page shown") << Trigger::Dot << 3 << 3 << true << 3 << -1140 << true;
    QTest::newRow("left on page 3") << Trigger::Left << 3 << 0 << true << 2 << -570 << true;
    QTest::newRow("left on page 1") << Trigger::Left << 1 << 0 << false << 1 << 0 << false;
    QTest::newRow("right on page 1") << Trigger::Right << 1 << 0 << true << 2 << -570 << true;
    QTest::newRow("right on page 5") << Trigger::Right << 5 << 0 << false << 5 << -2280 << false;
    // The automatic advance never asks for a restart of its own timer, unlike a click that turns
    // the page.
    QTest::newRow("tick on page 1") << Trigger::Advance << 1 << 0 << true << 2 << -570 << false;
    QTest::newRow("tick on page 4") << Trigger::Advance << 4 << 0 << true << 5 << -2280 << false;
    QTest::newRow("tick on page 5") << Trigger::Advance << 5 << 0 << true << 1 << 0 << false;
}

void TestQuickLearning::pageChanges()
{
    QFETCH(Trigger, trigger);
    QFETCH(int, page);
    QFETCH(int, dot);

    const Carousel::PageChange change = Carousel::pageChange(trigger, page, dot);
    // QTEST compares the value with the named column of the current row, so the expected values
    // need no QFETCH.
    QTEST(change.changed, "changed");
    QTEST(change.page, "newPage");
    QTEST(change.targetX, "targetX");
    QTEST(change.restartAdvance, "restartAdvance");
}

void TestQuickLearning::startsOnFirstPage_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

void TestQuickLearning::startsOnFirstPage()
{
    QFETCH(QString, edition);
    // The edition is set before the form is built, so that the form is constructed under it.
    ShopSettings::current().setEdition(edition);
    QWidget host;
    host.resize(680, 361);
    auto *form = new QuickLearningForm(&host);
    host.show();

    QCOMPARE(form->size(), QSize(680, 360));
    QCOMPARE(form->currentPage(), 1);
    QCOMPARE(form->strip()->pos(), QPoint(0, 0));
    // Five pages of 570 make the 2850. The viewport checked below is one page wide and 292 high,
    // so it shows a single page and cuts off the strip's lowest 3 pixels.
    QCOMPARE(form->strip()->size(), QSize(2850, 295));
    auto *viewport = form->findChild<QWidget *>(QStringLiteral("wid_content"));
    QCOMPARE(form->strip()->parentWidget(), viewport);
    QCOMPARE(viewport->size(), QSize(570, 292));
    QVERIFY(form->advanceTimer()->isActive());
    QCOMPARE(form->advanceTimer()->interval(), 15000);
    QVERIFY(!form->slideTimer()->isActive());
    QCOMPARE(button(form, "pb_left")->size(), QSize(23, 56));
    QCOMPARE(button(form, "pb_left")->cursor().shape(), Qt::PointingHandCursor);

    // Every picture the looks name exists, in the strip as in the carousel.
    QStringList sheets;
    for (QWidget *w : form->findChildren<QWidget *>())
        sheets << w->styleSheet();
    // Counting down makes each click a real page change, since the form opens on page 1. The
    // arrows thus pass through their disabled looks at pages 5 and 1, and the form ends on page 1
    // again. No slide has to run, because the style sheets change with the click itself.
    for (int dot = 5; dot >= 1; --dot) { // every look the dots and arrows take
        form->findChild<QPushButton *>(QStringLiteral("lbl_radio%1").arg(dot))->click();
        for (QPushButton *b : form->findChildren<QPushButton *>())
            sheets << b->styleSheet();
    }
    for (const QString &sheet : qAsConst(sheets))
        for (const QString &picture : picturesOf(sheet))
            QVERIFY2(QFile::exists(picture), qPrintable(picture));

    // Pictures of the pages are saved only when CASHIER_SHOTS names a folder, which is created if
    // needed; otherwise the test ends here.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        for (int page = 1; page <= 5; ++page) {
            form->findChild<QPushButton *>(QStringLiteral("lbl_radio%1").arg(page))->click();
            // The slide has to finish before grab, or the picture would show parts of two pages.
            runSlide(form);
            QVERIFY(form->grab().save(
                QStringLiteral("%1/quicklearning_%2_%3.png")
                    .arg(shots, edition == QLatin1String("1") ? "chain" : "single")
                    .arg(page)));
        }
    }
}

// The form is never shown and no event loop runs: click() acts at once and runSlide does the
// timer's work, so the test does not depend on real time.
void TestQuickLearning::slidesToEachPage()
{
    QuickLearningForm form;
    button(&form, "pb_right")->click();
    QCOMPARE(form.currentPage(), 2);
    QCOMPARE(form.targetX(), -570);
    QVERIFY(form.slideTimer()->isActive());
    QCOMPARE(form.slideTimer()->interval(), 50);
    QCOMPARE(runSlide(&form), (QList<int>{0, -285, -427, -498, -534, -552, -570}));
    QVERIFY(!form.slideTimer()->isActive());
    // Sliding may change only x; height and size stay as they were at the start.
    QCOMPARE(form.strip()->y(), 0);
    QCOMPARE(form.strip()->size(), QSize(2850, 295));

    // The first round goes back from page 2 to page 1, the others one page forward each, and each
    // must end exactly on a multiple of 570.
    for (int dot = 1; dot <= 5; ++dot) {
        form.findChild<QPushButton *>(QStringLiteral("lbl_radio%1").arg(dot))->click();
        QCOMPARE(form.currentPage(), dot);
        runSlide(&form);
        QCOMPARE(form.strip()->x(), -(dot - 1) * 570);
    }
}

void TestQuickLearning::advancesAndWrapsAround()
{
    QuickLearningForm form;
    QList<int> pages;
    QList<int> ends;
    for (int tick = 0; tick < 5; ++tick) {
        // what the advance timer does every 15 seconds
        QVERIFY(QMetaObject::invokeMethod(form.advanceTimer(), "timeout", Qt::DirectConnection));
        // The page number changes with the tick, before the slide has moved the strip.
        pages << form.currentPage();
        const QList<int> xs = runSlide(&form);
        ends << xs.last();
        if (tick == 4) {
            // from the last page straight back to the first, without stopping between
            for (int i = 1; i < xs.size(); ++i)
                QVERIFY(xs.at(i) > xs.at(i - 1));
        }
    }
    // Five ticks make one full round: four steps forward, then from page 5 back to page 1.
    QCOMPARE(pages, (QList<int>{2, 3, 4, 5, 1}));
    QCOMPARE(ends, (QList<int>{-570, -1140, -1710, -2280, 0}));
    // The advance timer repeats; a tick must not stop it.
    QVERIFY(form.advanceTimer()->isActive());
}

void TestQuickLearning::endsChangeNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("arrow");
    QTest::newRow("left on page 1") << 1 << "pb_left";
    QTest::newRow("right on page 5") << 5 << "pb_right";
}

void TestQuickLearning::endsChangeNothing()
{
    QFETCH(int, page);
    QFETCH(QString, arrow);
    QuickLearningForm form;
    form.findChild<QPushButton *>(QStringLiteral("lbl_radio%1").arg(page))->click();
    // Brings the strip to rest first, so that a slide timer found running further down could only
    // have been started by the arrow. The looks are taken after this for the same reason.
    runSlide(&form);
    const QString leftLook = button(&form, "pb_left")->styleSheet();
    const QString rightLook = button(&form, "pb_right")->styleSheet();

    auto *b = form.findChild<QPushButton *>(arrow);
    // click() does nothing on a disabled button, so without this check the test could pass without
    // reaching the form's own handling of the end pages.
    QVERIFY(b->isEnabled()); // it only looks disabled
    b->click();
    QCOMPARE(form.currentPage(), page);
    QCOMPARE(form.strip()->x(), -(page - 1) * 570);
    QVERIFY(!form.slideTimer()->isActive());
    QVERIFY(form.advanceTimer()->isActive());
    QCOMPARE(button(&form, "pb_left")->styleSheet(), leftLook);
    QCOMPARE(button(&form, "pb_right")->styleSheet(), rightLook);
}

void TestQuickLearning::clicksRestartTheWait_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("right arrow") << "pb_right" << true;
    QTest::newRow("dot 3") << "lbl_radio3" << true;
    // This row names no control, which makes clicksRestartTheWait call timingSwitch directly.
    QTest::newRow("the automatic advance") << QString() << false;
}

void TestQuickLearning::clicksRestartTheWait()
{
    QFETCH(QString, control);
    QFETCH(bool, restarts);
    // Moves the timers' time by hand, so 15 seconds pass without waiting. Declared before the
    // form, it is in place when the form's constructor runs and is destroyed after it.
    Clock::Timers timers;
    QuickLearningForm form;
    // Counts only the timer's own timeouts. The direct call of timingSwitch turns the page without
    // emitting the signal, so it does not count.
    QSignalSpy advanced(form.advanceTimer(), &ClockTimer::timeout);
    // The 300 ms set the two possible deadlines apart: 15000 ms after opening if the wait goes on,
    // 15300 ms if the click started it again.
    timers.advance(300);
    if (control.isEmpty())
        form.timingSwitch();
    else
        form.findChild<QPushButton *>(control)->click();
    QVERIFY(form.advanceTimer()->isActive());
    // 15 s after the form opened the page turns by itself, unless the click started the
    // wait again: then 15 s after the click.
    timers.advance(14699);
    QCOMPARE(advanced.count(), 0);
    timers.advance(1);
    QCOMPARE(advanced.count(), restarts ? 0 : 1);
    // Now 15299 ms after opening, a restarted wait is 1 ms short of its end. The next millisecond
    // completes it, while an unrestarted timer has fired once and is not due again until 30000, so
    // both kinds of row end with a count of 1.
    timers.advance(299);
    QCOMPARE(advanced.count(), restarts ? 0 : 1);
    timers.advance(1);
    QCOMPARE(advanced.count(), 1);
}

// A click during a slide must set a new target at once and go on from where the strip is, neither
// finishing the old slide nor jumping. Two steps from 0 towards -570 give -285 and -427.
void TestQuickLearning::slideRetargetsMidway()
{
    QuickLearningForm form;
    button(&form, "pb_right")->click();
    form.switchEffect();
    form.switchEffect();
    QCOMPARE(form.strip()->x(), -427);
    button(&form, "lbl_radio1")->click();
    QCOMPARE(form.targetX(), 0);
    const QList<int> xs = runSlide(&form);
    // Checked before xs.at(1) is read: the list starts at -427, so ending at 0 proves it has a
    // second entry. Half of 427 in whole numbers is 213, and -427 + 213 gives -214.
    QCOMPARE(xs.last(), 0);
    QCOMPARE(xs.at(1), -214); // half of the 427 left, straight back
}

// The edition changes only the picture of the chosen dot; the arrows look the same in both. The
// rows with dot 5 jump from page 1 to the far end, where both arrows must change together.
void TestQuickLearning::looks_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("dot");
    QTest::addColumn<QString>("leftPicture");
    QTest::addColumn<QString>("rightPicture");
    QTest::addColumn<QString>("chosenDot");

    const QString single = QStringLiteral("ql_chose.png");
    const QString chain = QStringLiteral("chain/Cdot.png");
    QTest::newRow("single, page 1") << "0" << 1 << "ql_left_disabled.png"
                                    << "ql_right_active.png" << single;
    QTest::newRow("single, dot 5 from page 1") << "0" << 5 << "ql_left_active.png"
                                               << "ql_right_disabled.png" << single;
    QTest::newRow("single, page 3") << "0" << 3 << "ql_left_active.png"
                                    << "ql_right_active.png" << single;
    QTest::newRow("chain, page 1") << "1" << 1 << "ql_left_disabled.png"
                                   << "ql_right_active.png" << chain;
    QTest::newRow("chain, dot 5 from page 1") << "1" << 5 << "ql_left_active.png"
                                              << "ql_right_disabled.png" << chain;
}

void TestQuickLearning::looks()
{
    QFETCH(QString, edition);
    QFETCH(int, dot);
    QFETCH(QString, leftPicture);
    QFETCH(QString, rightPicture);
    QFETCH(QString, chosenDot);
    ShopSettings::current().setEdition(edition);
    QuickLearningForm form;
    // For page 1 nothing is clicked, so those rows check the looks the constructor sets. In the
    // others the slide is left unfinished, since the looks follow the page number and not the
    // strip's position.
    if (dot != 1)
        form.findChild<QPushButton *>(QStringLiteral("lbl_radio%1").arg(dot))->click();

    const QString images = QStringLiteral(":/images/resource/images/");
    // The order of the pictures matters: the first belongs to the normal state, followed by hover
    // and pressed.
    const QStringList left = picturesOf(button(&form, "pb_left")->styleSheet());
    const QStringList right = picturesOf(button(&form, "pb_right")->styleSheet());
    QCOMPARE(left.first(), images + leftPicture);
    QCOMPARE(right.first(), images + rightPicture);
    // an active arrow changes on hover and when pressed; a disabled one never does
    const auto states = [&](const QStringList &pictures, const QString &side) {
        if (pictures.first().endsWith(QStringLiteral("disabled.png")))
            QCOMPARE(pictures.size(), 1);
        else
            QCOMPARE(pictures, (QStringList{images + QStringLiteral("ql_%1_active.png").arg(side),
                                            images + QStringLiteral("ql_%1_hover.png").arg(side),
                                            images + QStringLiteral("ql_%1_chose.png").arg(side)}));
    };
    // A failing QCOMPARE inside the lambda returns from the lambda alone; the row is marked as
    // failed and the test goes on to the other arrow and the dots.
    states(left, QStringLiteral("left"));
    states(right, QStringLiteral("right"));

    // All five dots are checked, so exactly one carries the chosen picture and the dot left behind
    // must have gone back to the plain one.
    for (int i = 1; i <= 5; ++i) {
        const QString sheet =
            form.findChild<QPushButton *>(QStringLiteral("lbl_radio%1").arg(i))->styleSheet();
        QCOMPARE(picturesOf(sheet),
                 QStringList{images + (i == dot ? chosenDot : QStringLiteral("ql_nochose.png"))});
        QVERIFY(sheet.contains(QStringLiteral("border:none;")));
    }
}

// The texts are compared character for character, line breaks included. The first line ends in a
// full-width semicolon for the single store and in an ASCII one for the chain, so a tidied-up text
// fails the test.
void TestQuickLearning::stripOfEachEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("helpPictures");
    QTest::addColumn<QString>("checkoutText");

    const QString images = QStringLiteral(":/images/resource/images/");
    QTest::newRow("single store")
        << "0"
        << QStringList{images + "ql_update_pic.png", images + "ql_jiesuan_pic.png",
                       images + "ql_jiaoban.png"}
        << QStringLiteral("首页点击“结算”或按“空格键”即进入结算；\n"
                          "支持现金、银行卡、储值卡、支付宝及微信多\n种组合支付方式。");
    QTest::newRow("chain") << "1"
                           << QStringList{images + "chain/help1.png", images + "chain/help2.png",
                                          images + "chain/help3.png"}
                           << QStringLiteral("首页点击“结算”或按“空格键”即进入结算;\n"
                                             "支持现金、银行卡等支付方式。");
}

void TestQuickLearning::stripOfEachEdition()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, helpPictures);
    QFETCH(QString, checkoutText);
    ShopSettings::current().setEdition(edition);
    // The strip is built without the carousel around it, so its pictures and text have to follow
    // from the edition in ShopSettings alone.
    QLDetialForm strip;
    QCOMPARE(strip.size(), QSize(2850, 295));
    for (int i = 0; i < 3; ++i) {
        auto *help = strip.findChild<QLabel *>(QStringLiteral("help%1").arg(i + 1));
        QVERIFY(help);
        QCOMPARE(picturesOf(help->styleSheet()), QStringList{helpPictures.at(i)});
    }
    QCOMPARE(strip.findChild<QLabel *>(QStringLiteral("label_26"))->text(), checkoutText);

    // the five pages lie side by side, each of them inside the strip
    for (int page = 1; page <= 5; ++page) {
        auto *w = strip.findChild<QWidget *>(QStringLiteral("page_%1").arg(page));
        QVERIFY(w);
        // Page 3, for example, starts at x = 1140, the point the carousel brings to the left edge
        // by moving the strip to -1140. Changing the page width here means changing the carousel's
        // targets too.
        QCOMPARE(w->geometry(), QRect((page - 1) * 570, 0, 570, 295));
        for (QWidget *child : w->findChildren<QWidget *>())
            QVERIFY2(QRect(0, 0, 570, 295).contains(child->geometry()),
                     qPrintable(child->objectName()));
    }
    QCOMPARE(strip.findChild<QPushButton *>(QStringLiteral("pb_toWeb"))->text(),
             QStringLiteral("去后台"));
}

void TestQuickLearning::backOfficeButton()
{
    // BS_URL is shared by the whole program. It is put back right after the click and before the
    // comparisons, because a failing QCOMPARE leaves the function at once.
    const QString saved = ActionURL::BS_URL;
    ActionURL::BS_URL = QStringLiteral("https://bo.example.test/");
    QWidget host;
    host.resize(1024, 768);
    auto *form = new QuickLearningForm(&host);
    host.show();
    // The window must really be on screen before the click, as the test ends by checking that the
    // click minimized it.
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    form->strip()->findChild<QPushButton *>(QStringLiteral("pb_toWeb"))->click();
    ActionURL::BS_URL = saved;
    // Comparing the whole list also proves that one click opens the page just once.
    QCOMPARE(BrowserOpener::opened(),
             QList<QUrl>{QUrl(QStringLiteral("https://bo.example.test/"))});
    // The button sits deep inside the strip, yet it is the top-level window around the form that
    // must be minimized.
    QVERIFY(host.isMinimized());
}

// Supplies main() with a QApplication, which the widgets need. The moc file included after it
// holds the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestQuickLearning)
#include "tst_quicklearning.moc"
