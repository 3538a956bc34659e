// The customer-display settings page on its own: the marks, path and preview of the
// stored kind, the folder and video choices through the file dialogs, the merchant's
// adpath row, the screen check, scrolling, and a row that cannot be written.

#include "CoveredWindowFixture.h"

#include "AuxiliaryScreen/adpic.h"
#include "Setting/auxiliaryscreen.h"

#include "AppProperty.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "SysDataDBHelper.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "settings/displayadvert.h"
#include "systemdatabase.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The tests store and look up rows under this one ID: init logs in with it, putRow inserts with it
// and adpathRow filters by it. If these differ, adpathRow counts 0 rows even after a good write.
const QString kShop = QStringLiteral("shop-7");
// The exact label text, shared by the one-screen data row and by the second check in screenStatus,
// so both change together.
const QString kNoScreen = QStringLiteral("当前未检测到副屏（副屏连接后，系统会自动检测并启用）");

// The merchant's adpath rows: how many, and the first one's value and content.
struct Row
{
    // Stays 0 when the merchant has no row, and value and content then keep their defaults. In the
    // rows checked here, value is 1 for a picture folder and 2 for a video.
    int count = 0;
    int value = 0;
    QString content;
    // QCOMPARE needs this. Because count takes part, a page that inserts a second row instead of
    // changing the first fails, even when the first row's content is right.
    bool operator==(const Row &o) const
    {
        return count == o.count && value == o.value && content == o.content;
    }
};

// QCOMPARE finds this overload through the namespace of Row and prints both rows on a mismatch.
// The returned buffer is on the heap and the test library frees it, so it must come from
// QTest::toString and never be a literal.
char *toString(const Row &r)
{
    return QTest::toString(QStringLiteral("%1 row(s), value %2, content \"%3\"")
                               .arg(r.count)
                               .arg(r.value)
                               .arg(r.content));
}

// The one row a page leaves behind.
Row oneRow(int value, const QString &content)
{
    return Row{1, value, content};
}

// Reads the table directly instead of asking the page, so a test sees what was really written.
// Only the first row's value and content are kept; any extra rows show up in count.
Row adpathRow()
{
    SysDataDBHelper db;
    const auto rows =
        db.query(QStringLiteral("select value, content from z_ProductState where ID = ? and "
                                "name = ?"),
                 {kShop, QStringLiteral("adpath")});
    Row r;
    r.count = rows.size();
    if (!rows.isEmpty()) {
        r.value = rows.first().value(QStringLiteral("value")).toInt();
        r.content = rows.first().value(QStringLiteral("content"));
    }
    return r;
}

// Leaves exactly one adpath row. The delete goes by name alone, so it clears rows of other IDs
// too. QVERIFY returns only from this helper: on failure the test is marked failed, but the caller
// carries on.
void putRow(int value, const QString &content)
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("delete from z_ProductState where name = ?"),
                      {QStringLiteral("adpath")}));
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                     "values (?, ?, ?, ?)"),
                      {kShop, QStringLiteral("adpath"), value, content}));
}

// The mark is no checked state but a picture named in the style sheet, so renaming that image file
// breaks the tests that look for a mark.
bool marked(QWidget *page, const char *radio)
{
    return child<QWidget>(page, radio)->styleSheet().contains(QStringLiteral("gou.png"));
}

} // namespace

class TestAuxiliaryScreen : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after each test function, and again for each data row,
    // so no test may count on what another one left behind. The slots ending in _data only fill
    // the tables for their namesakes.
    void init();
    void cleanup();

    void opensWithPicturesStored();
    void opensWithVideoStored();
    void folderWithoutPicturesTakesThePresets();
    void folderChosenWhileAVideoIsStored();
    void videoChosenWhilePicturesAreStored();
    void cancelledVideoDialogPutsThePicturesBack();
    void cancelledFolderDialogKeepsTheVideo();
    void pathsAreStoredAsTheyAre_data();
    void pathsAreStoredAsTheyAre();
    void rowMissingIsMade();
    void failedWriteIsReported();
    void screenStatus_data();
    void screenStatus();
    void wheelScrollsThePanel();
    void previewAsksForTheDisplay();
    void tipNamesThePlayerOfThisSystem();
    void defaultStoresThePresetsForTheNextStart();

private:
    std::unique_ptr<auxiliaryscreen> openPage();
    QString pictureFolder(const QString &name, int pictures);

    // Deleting this object also removes the folder on disk with its pictures.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<ScriptedPrompter> prompter;
    QString oldHome;
    // The advert the page chooses goes back after each test.
    std::optional<DisplayAdvert::Scope> advert;
};

void TestAuxiliaryScreen::init()
{
    home = std::make_unique<QTemporaryDir>();
    oldHome = AppProperty::HomeDir;
    // Must come before a page is opened: the preset folder the tests expect is this path plus
    // "/AD/pic".
    AppProperty::HomeDir = home->path();
    Session::current().login().ContactId = kShop;
    // A failure here keeps QtTest from running the test itself, so no test goes on without its
    // database file.
    QVERIFY(SystemDatabase::ensureFile());
    SystemDatabase::upgradeSchema();
    prompter = std::make_unique<ScriptedPrompter>();
    advert.emplace();
}

void TestAuxiliaryScreen::cleanup()
{
    prompter.reset();
    // Drops the screen list set by screenStatus. Doing it here rather than in the test covers a
    // check that fails halfway and returns early.
    ScreenInfo::setFake({});
    advert.reset();
    // Restored before the folder goes, so that HomeDir never names a deleted directory.
    AppProperty::HomeDir = oldHome;
    home.reset();
}

// Tests set the advert values before calling this, as the marks, path and preview are checked
// straight after opening. The caller owns the page; as a local variable it is destroyed when the
// test returns, before cleanup takes the prompter and the folder away.
std::unique_ptr<auxiliaryscreen> TestAuxiliaryScreen::openPage()
{
    auto page = std::make_unique<auxiliaryscreen>();
    // Needed for the isVisible check on the preview, since a child of a hidden window does not
    // count as visible.
    page->show();
    return page;
}

// Returns the full path, in the same form the page is expected to show and store. With 0 pictures
// it still makes the folder, which the test for the presets uses.
QString TestAuxiliaryScreen::pictureFolder(const QString &name, int pictures)
{
    const QString folder = home->path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    for (int i = 0; i < pictures; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        // Gives each picture its own hue: 0, 60, 120 and so on. fromHsv takes hues up to 359, so
        // this works for at most six pictures, the last with hue 300.
        image.fill(QColor::fromHsv(i * 60, 200, 220));
        image.save(folder + QStringLiteral("/p%1.png").arg(i));
    }
    return folder;
}

// No adpath row is put in first, so the final count of 0 shows that opening the page does not
// insert one.
void TestAuxiliaryScreen::opensWithPicturesStored()
{
    const QString folder = pictureFolder(QStringLiteral("shop"), 3);
    DisplayAdvert::current().kind = DisplayAdvert::Pictures;
    DisplayAdvert::current().pictureFolder = folder;
    auto page = openPage();
    QVERIFY(marked(page.get(), "picRadio"));
    // The chosen kind shows in two places, the mark and the tinted background of its button. The
    // comparison is on exact text, so even a changed space in the style sheet fails it.
    QVERIFY(child<QWidget>(page.get(), "picchose")
                ->styleSheet()
                .contains(QStringLiteral("#picchose{background:rgba(0, 135, 239,0.3);")));
    QVERIFY(!marked(page.get(), "movRadio"));
    QVERIFY(child<QWidget>(page.get(), "movRadio")
                ->styleSheet()
                .contains(QStringLiteral("checkBoxNormal.png")));
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), folder);
    auto *box = child<QWidget>(page.get(), "previewWidget");
    QCOMPARE(box->size(), QSize(200, 120));
    auto *preview = box->findChild<adpic *>();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->size(), QSize(200, 120));
    QCOMPARE(preview->pictures().size(), 3);
    // Three pictures are loaded, so the timer that changes them must already run. The picture
    // label is checked too, because a running timer alone would not prove that anything is drawn.
    QVERIFY(preview->findChild<ClockTimer *>(QStringLiteral("showTimer"))->isActive());
    QVERIFY(!preview->findChild<QLabel *>(QStringLiteral("picLabel"))
                 ->pixmap(Qt::ReturnByValue)
                 .isNull());
    // Opening changes nothing stored.
    QCOMPARE(adpathRow().count, 0);
}

void TestAuxiliaryScreen::opensWithVideoStored()
{
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    // No such file is made. The page is expected to show the path and a still picture without the
    // film being there.
    DisplayAdvert::current().videoFile = QStringLiteral("/shop/ad/spring.mp4");
    auto page = openPage();
    QVERIFY(marked(page.get(), "movRadio"));
    QVERIFY(!marked(page.get(), "picRadio"));
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), QStringLiteral("/shop/ad/spring.mp4"));
    auto *box = child<QWidget>(page.get(), "previewWidget");
    QVERIFY(box->styleSheet().contains(QStringLiteral("images/movPreview.png")));
    QVERIFY(!box->findChild<adpic *>());
}

void TestAuxiliaryScreen::folderWithoutPicturesTakesThePresets()
{
    const QString shop = pictureFolder(QStringLiteral("shop"), 2);
    DisplayAdvert::current().pictureFolder = shop;
    putRow(1, shop);
    const QString texts = pictureFolder(QStringLiteral("texts"), 0);
    // The folder is not empty, it only lacks pictures. This makes the page judge by file type and
    // not merely by whether the folder holds something.
    QFile note(texts + QStringLiteral("/price list.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    auto page = openPage();
    // The answer must be waiting before the click, because the click handler opens the dialog and
    // uses its result before mouseClick returns.
    prompter->answerText(texts);
    QTest::mouseClick(child<QPushButton>(page.get(), "picchose"), Qt::LeftButton);
    // Comparing with a one-element list checks the caption and also that the folder dialog was
    // asked for just once.
    QCOMPARE(prompter->texts(Prompter::Directory), QStringList{QStringLiteral("打开")});
    const QString presets = home->path() + QStringLiteral("/AD/pic");
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), presets);
    QCOMPARE(DisplayAdvert::current().pictureFolder, presets);
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Pictures);
    // The path put in beforehand was the old shop folder, so this proves the row was changed in
    // place and that the rejected folder was not stored.
    QCOMPARE(adpathRow(), oneRow(1, presets));
}

void TestAuxiliaryScreen::folderChosenWhileAVideoIsStored()
{
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    DisplayAdvert::current().videoFile = QStringLiteral("/shop/ad/spring.mp4");
    putRow(2, DisplayAdvert::current().videoFile);
    const QString folder = pictureFolder(QStringLiteral("shop"), 2);
    auto page = openPage();
    prompter->answerText(folder);
    QTest::mouseClick(child<QPushButton>(page.get(), "picchose"), Qt::LeftButton);
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Pictures);
    QCOMPARE(DisplayAdvert::current().pictureFolder, folder);
    // Choosing one kind clears the path of the other, so the two never stand side by side. The
    // video test checks the same the other way round.
    QVERIFY(DisplayAdvert::current().videoFile.isEmpty());
    QVERIFY(marked(page.get(), "picRadio"));
    QVERIFY(!marked(page.get(), "movRadio"));
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), folder);
    auto *box = child<QWidget>(page.get(), "previewWidget");
    // The still picture for a film is set through this style sheet. It has to be emptied, or the
    // picture would stay behind the new slideshow.
    QVERIFY(box->styleSheet().isEmpty());
    auto *preview = box->findChild<adpic *>();
    QVERIFY(preview);
    QCOMPARE(preview->pictures().size(), 2);
    QCOMPARE(adpathRow(), oneRow(1, folder));
}

void TestAuxiliaryScreen::videoChosenWhilePicturesAreStored()
{
    const QString folder = pictureFolder(QStringLiteral("shop"), 2);
    DisplayAdvert::current().pictureFolder = folder;
    putRow(1, folder);
    auto page = openPage();
    // A QPointer turns null when its object is destroyed. That lets the test tell a deleted
    // slideshow from one that is merely hidden.
    QPointer<adpic> preview = page->findChild<adpic *>();
    QVERIFY(preview);
    const QString film = home->path() + QStringLiteral("/spring sale.mp4");
    prompter->answerText(film);
    QTest::mouseClick(child<QPushButton>(page.get(), "movchose"), Qt::LeftButton);
    QCOMPARE(prompter->texts(Prompter::OpenFile), QStringList{QStringLiteral("打开")});
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Video);
    QCOMPARE(DisplayAdvert::current().videoFile, film);
    QVERIFY(DisplayAdvert::current().pictureFolder.isEmpty());
    QVERIFY(marked(page.get(), "movRadio"));
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), film);
    // The slideshow stops; the still picture stands for the film.
    QVERIFY(preview.isNull());
    QVERIFY(child<QWidget>(page.get(), "previewWidget")
                ->styleSheet()
                .contains(QStringLiteral("images/movPreview.png")));
    QCOMPARE(adpathRow(), oneRow(2, film));
}

void TestAuxiliaryScreen::cancelledVideoDialogPutsThePicturesBack()
{
    const QString folder = pictureFolder(QStringLiteral("shop"), 2);
    DisplayAdvert::current().pictureFolder = folder;
    // A row out of step with the running values: the page writes what runs.
    putRow(2, QStringLiteral("/old/film.mp4"));
    auto page = openPage();
    // A null string is what Qt's own file dialogs return on cancel, and it stands for that here.
    prompter->answerText(QString());
    QTest::mouseClick(child<QPushButton>(page.get(), "movchose"), Qt::LeftButton);
    QVERIFY(marked(page.get(), "picRadio"));
    QVERIFY(!marked(page.get(), "movRadio"));
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Pictures);
    QCOMPARE(DisplayAdvert::current().pictureFolder, folder);
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), folder);
    QVERIFY(page->findChild<adpic *>());
    // The row began as value 2 with the old film, so reaching value 1 with the folder shows that
    // cancelling also writes to the table.
    QCOMPARE(adpathRow(), oneRow(1, folder));
}

void TestAuxiliaryScreen::cancelledFolderDialogKeepsTheVideo()
{
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    DisplayAdvert::current().videoFile = QStringLiteral("/shop/ad/spring.mp4");
    putRow(2, DisplayAdvert::current().videoFile);
    auto page = openPage();
    prompter->answerText(QString());
    QTest::mouseClick(child<QPushButton>(page.get(), "picchose"), Qt::LeftButton);
    QVERIFY(marked(page.get(), "movRadio"));
    QVERIFY(!marked(page.get(), "picRadio"));
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Video);
    QCOMPARE(DisplayAdvert::current().videoFile, QStringLiteral("/shop/ad/spring.mp4"));
    QVERIFY(!page->findChild<adpic *>());
    // The row held these same values before the click, so this shows that it is unharmed, not
    // whether the page wrote it again.
    QCOMPARE(adpathRow(), oneRow(2, QStringLiteral("/shop/ad/spring.mp4")));
}

void TestAuxiliaryScreen::pathsAreStoredAsTheyAre_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder with an apostrophe") << "picchose"
                                               << "Tom's shop";
    // Put straight into the SQL text, this name would end the string at its first apostrophe and
    // the rest would be read as commands. It comes back unchanged only if it is passed as a bound
    // value. The film is never created, so the name need not be valid on disk.
    QTest::newRow("film with an apostrophe and quotes")
        << "movchose"
        << "it's \"new\"'); drop table z_ProductState; --.mp4";
    QTest::newRow("folder with Chinese") << "picchose"
                                         << "店铺 广告";
}

void TestAuxiliaryScreen::pathsAreStoredAsTheyAre()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    putRow(1, QStringLiteral("/before"));
    QString chosen = home->path() + QLatin1Char('/') + name;
    // The path is the same either way; the call matters for what it puts on disk. A folder without
    // a picture would be swapped for the presets, and the test would compare the wrong path.
    if (button == QLatin1String("picchose"))
        chosen = pictureFolder(name, 1);
    auto page = openPage();
    prompter->answerText(chosen);
    QTest::mouseClick(child<QPushButton>(page.get(), qPrintable(button)), Qt::LeftButton);
    QCOMPARE(adpathRow(), oneRow(button == QLatin1String("picchose") ? 1 : 2, chosen));
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), chosen);
}

// Nothing is put in beforehand. An update alone would touch no row and leave the count at 0, so
// the page has to insert one.
void TestAuxiliaryScreen::rowMissingIsMade()
{
    const QString folder = pictureFolder(QStringLiteral("shop"), 1);
    auto page = openPage();
    prompter->answerText(folder);
    QTest::mouseClick(child<QPushButton>(page.get(), "picchose"), Qt::LeftButton);
    QCOMPARE(adpathRow(), oneRow(1, folder));
}

void TestAuxiliaryScreen::failedWriteIsReported()
{
    const QString folder = pictureFolder(QStringLiteral("shop"), 1);
    auto page = openPage();
    SysDataDBHelper db;
    // Dropped only after the page has opened, so that the write is what fails, not the opening.
    // The stored row cannot be read after this, which is why the test looks at the banner and the
    // running values instead.
    QVERIFY(db.exeSQL(QStringLiteral("drop table z_ProductState")));
    prompter->answerText(folder);
    QTest::mouseClick(child<QPushButton>(page.get(), "picchose"), Qt::LeftButton);
    const ScriptedPrompter::Record last = prompter->last();
    QCOMPARE(last.kind, Prompter::Banner);
    QCOMPARE(last.severity, 3);
    QCOMPARE(last.text, QStringLiteral("广告设置保存失败，重新启动收银台后将恢复原来的广告"));
    // The display still takes the choice for now.
    QCOMPARE(DisplayAdvert::current().pictureFolder, folder);
}

void TestAuxiliaryScreen::screenStatus_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<QString>("status");
    QTest::newRow("two screens") << 2 << QStringLiteral("副屏已连接");
    QTest::newRow("one screen") << 1 << kNoScreen;
}

void TestAuxiliaryScreen::screenStatus()
{
    QFETCH(int, screens);
    QFETCH(QString, status);
    // Two screens side by side, the second starting where the first ends, at x = 1024. Taking the
    // first one or two of them gives both cases.
    const QList<QRect> all{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
    ScreenInfo::setFake(all.mid(0, screens));
    auto page = openPage();
    auto *text = child<QLabel>(page.get(), "connectText");
    // The label keeps this neutral text until the timer first fires, so the status must not be
    // expected straight after opening.
    QCOMPARE(text->text(), QStringLiteral("副屏连接状态"));
    auto *check = child<ClockTimer>(page.get(), "screenTimer");
    QCOMPARE(check->interval(), 5000);
    QVERIFY(check->isActive());
    // Fires the check by hand instead of waiting five seconds. The page lives in the same thread,
    // so its handler has run by the time the label is read.
    QVERIFY(QMetaObject::invokeMethod(check, "timeout"));
    QCOMPARE(text->text(), status);
    // The screen goes or comes: the next check says so.
    ScreenInfo::setFake(all.mid(0, 3 - screens));
    QVERIFY(QMetaObject::invokeMethod(check, "timeout"));
    // 3 - screens turns 2 into 1 and 1 into 2, so the expected text is the opposite of the first
    // one.
    QCOMPARE(text->text(), screens == 2 ? kNoScreen : QStringLiteral("副屏已连接"));
}

void TestAuxiliaryScreen::wheelScrollsThePanel()
{
    auto page = openPage();
    auto *panel = child<QWidget>(page.get(), "background");
    auto *bar = child<QScrollBar>(page.get(), "verticalScrollBar");
    QCOMPARE(bar->maximum(), 99);
    // Sends one wheel event straight to the page. A delta of 120 is one notch of a common wheel,
    // and a negative one turns towards the user.
    auto turn = [&](int delta) {
        const QPointF at(300, 100);
        QWheelEvent event(at, page->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page.get(), &event);
    };
    // Towards the user: down by 20 of 99, the panel up by that share of its 200 px.
    const QList<int> values{20, 40, 60, 80, 99, 99, 99};
    // The panel's y is -(value * 200 / 99) with the fraction cut off: 60 gives 121.2, so -121, and
    // 80 gives 161.6, so -161, not -162. The repeated -200 checks that turning past the end moves
    // nothing.
    const QList<int> tops{-40, -80, -121, -161, -200, -200, -200};
    for (int i = 0; i < values.size(); ++i) {
        turn(-120);
        QCOMPARE(bar->value(), values.at(i));
        QCOMPARE(panel->y(), tops.at(i));
    }
    // Saves a picture of the page scrolled to its end, but only when the variable names a folder.
    // Otherwise the step is skipped and the test is unaffected.
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(page->grab().save(shots + QStringLiteral("/settings_display_scrolled.png")));
    turn(120);
    // One notch back from 99 is 79, not 80, because the last step down was cut short at the
    // maximum. The panel follows to 159.6, cut to -159.
    QCOMPARE(bar->value(), 79);
    QCOMPARE(panel->y(), -159);
    // Four notches are enough to get from 79 to 0; the other two check that the bar and panel stop
    // at the top.
    for (int i = 0; i < 6; ++i)
        turn(120);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(panel->y(), 0);
}

void TestAuxiliaryScreen::previewAsksForTheDisplay()
{
    auto page = openPage();
    // The spy must be connected before the click. The page itself only emits the signal, and
    // whoever listens has to show the display.
    QSignalSpy asked(page.get(), &auxiliaryscreen::signal_ADchange);
    QTest::mouseClick(child<QPushButton>(page.get(), "B_preview"), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
}

void TestAuxiliaryScreen::tipNamesThePlayerOfThisSystem()
{
    auto page = openPage();
    auto *tip = child<QLabel>(page.get(), "tip");
    // The height check at the end relies on this: without wrapping, the label would be measured
    // with its long lines unbroken and the result would say nothing about text cut off at the
    // side.
    QVERIFY(tip->wordWrap());
    const QString text = tip->text();
    QVERIFY(text.contains(QStringLiteral("友情提示")));
    QVERIFY(text.contains(QStringLiteral("推荐解码器：GStreamer 解码插件；")));
    QVERIFY(!text.contains(QStringLiteral("K-Lite")));
    // All of it can be scrolled into the page's 350 px.
    QVERIFY(tip->heightForWidth(tip->width()) <= tip->height());
}

void TestAuxiliaryScreen::defaultStoresThePresetsForTheNextStart()
{
    DisplayAdvert::current().kind = DisplayAdvert::Video;
    DisplayAdvert::current().videoFile = QStringLiteral("/shop/ad/spring.mp4");
    putRow(2, DisplayAdvert::current().videoFile);
    auto page = openPage();
    // Unlike choosing a folder, this changes the row and the mark but neither the running advert
    // nor the path label. The mark can therefore say pictures while the path still names the film.
    page->slot_ADdefault();
    QVERIFY(marked(page.get(), "picRadio"));
    QCOMPARE(adpathRow(), oneRow(1, home->path() + QStringLiteral("/AD/pic")));
    // What runs now stays until the next start.
    QCOMPARE(DisplayAdvert::current().kind, DisplayAdvert::Video);
    QCOMPARE(child<QLabel>(page.get(), "path")->text(), QStringLiteral("/shop/ad/spring.mp4"));
}

// Builds a main with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAuxiliaryScreen)
#include "tst_auxiliaryscreen.moc"
