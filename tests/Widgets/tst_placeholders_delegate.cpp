/*
 * Builds the three empty-result panels and a bill table, then checks them by object name, by
 * geometry and by the pixels they paint. The panel tests go through makeForm, while most delegate
 * tests go through BillTable, which fills and shows a table with or without the icon delegate.
 * Pixel checks take an image from grabImage and measure it with inkBox, countNear and isWhite. The
 * main window's maximised flag in TillPreferences is state shared by the panel tests: init and
 * cleanup bracket it with a scope, and a test must set it before it builds a panel, because the
 * size is taken then.
 */
#include "AppProperty.h"
#include "Shell/AppResources.h"
#include "Widgets/billstateicondelegate.h"
#include "Widgets/nonoticedataform.h"
#include "Widgets/noproductdataform.h"
#include "Widgets/nosaledataform.h"
#include "Widgets/tablemodelfactory.h"
#include "settings/tillpreferences.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Data rows cast these to int, so a plain int column can carry them without registering the enum
// as a metatype.
enum Form
{
    NoSale,
    NoNotice,
    NoProduct
};

// Ownership follows the parent: with a null parent the caller must delete the panel, otherwise
// Qt's parent does. Any value other than NoSale and NoNotice yields the product panel.
QWidget *makeForm(int which, QWidget *parent)
{
    switch (which) {
    case NoSale:
        return new nosaledataform(parent);
    case NoNotice:
        return new NoNoticeDataForm(parent);
    default:
        return new noproductdataform(parent);
    }
}

// The limit is strict and applies to each channel: 246,246,246 is white, while 245 in a single
// channel makes the pixel ink.
bool isWhite(QRgb p)
{
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}

// Bounding box of the pixels of `img` inside `area` that are not white.
QRect inkBox(const QImage &img, const QRect &area)
{
    // The limits start inverted, so the first ink pixel replaces all four. The area must lie
    // inside the image, since pixel() needs valid coordinates; an empty area skips the loops.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!isWhite(img.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    // An untouched left means no ink was found, and the null rectangle returned then fails
    // isValid(). The corners are inclusive, so a single pixel at 5,5 gives a 1 by 1 box.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Counts the pixels whose red, green and blue each lie within the tolerance. A tolerance of 0
// demands the exact colour; with 12, a channel of 125 accepts 113 to 137.
int countNear(const QImage &img, const QRect &area, QColor colour, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += qAbs(p.red() - colour.red()) <= tolerance &&
                 qAbs(p.green() - colour.green()) <= tolerance &&
                 qAbs(p.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

// RGB32 has no alpha, so each pixel reads as opaque and two grabs can be compared directly.
// Callers index the image with widget coordinates, which match its pixels at a device pixel ratio
// of 1.
QImage grabImage(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A bill list as the bill picker fills it: the ordinal, a few texts, the hidden state.
struct BillTable
{
    // The view is a child of this window and goes with it, so the raw view pointer must not be
    // deleted separately.
    QWidget window;
    TableModelFactory factory;
    QTableView *view = nullptr;
    QStandardItemModel *model = nullptr;

    // Each entry of states makes one row. A null delegate leaves the view's standard one in place,
    // which gives a reference table. A view does not take ownership of its delegate, so callers
    // parent it to the window once the table exists.
    BillTable(const QStringList &states, QAbstractItemDelegate *delegate)
    {
        window.resize(640, 320);
        view = new QTableView(&window);
        view->setGeometry(0, 0, 640, 320);
        if (delegate)
            view->setItemDelegate(delegate);
        using Col = TableModelFactory::SaleListCol;
        model = factory.createSaleListModel(9, 7, &window);
        for (int r = 0; r < states.size(); ++r) {
            // Ordinals count from 1, so row 0 shows "1".
            auto *ordinal = new QStandardItem(QString::number(r + 1));
            ordinal->setTextAlignment(Qt::AlignCenter);
            model->setItem(r, Col::Ordinal, ordinal);
            model->setItem(r, Col::SaleNo, new QStandardItem(QStringLiteral("XS2024%1").arg(r)));
            model->setItem(r, Col::FAReceAmt, new QStandardItem(QStringLiteral("12.50")));
            model->setItem(r, Col::BillState, new QStandardItem(states.at(r)));
        }
        view->setModel(model);
        // Hiding and widths act on header sections, which exist only once the view has a model, so
        // these calls must follow setModel. Hiding affects the view alone: the model still holds
        // the state text.
        view->setColumnHidden(Col::SaleId, true);
        view->setColumnHidden(Col::BillState, true);
        view->setColumnWidth(Col::Ordinal, 90);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setAlternatingRowColors(true);
        view->setStyleSheet(
            QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}"));
        // Both groups get the same colours, so a selected cell looks the same whether or not the
        // window is active.
        QPalette pal = view->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::Highlight, QColor(0, 160, 60));
            pal.setColor(group, QPalette::Base, Qt::white);
            pal.setColor(group, QPalette::Text, Qt::black);
        }
        view->setPalette(pal);
        // Showing only requests the window. Tests wait for its exposure before they take a shot.
        window.show();
    }

    // The rectangle is in viewport coordinates, the same origin as the image from shot(), so it
    // can index that image without an offset.
    QRect cell(int row, int column) const { return view->visualRect(model->index(row, column)); }
    QImage shot() { return grabImage(view->viewport()); }
};

// Must equal the Highlight colour BillTable puts in the palette, because selected cells are
// counted with a tolerance of 0.
const QColor highlight(0, 160, 60);

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, and init and cleanup run around every row, so no row inherits the preferences
// of another.
class TestPlaceholdersDelegate : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first test, so this process-wide setup is not repeated for each row.
    void initTestCase()
    {
        initAppResources();
        installFontSubstitutions();
    }
    // The window state a test sets goes back after it.
    void init() { m_preferences.emplace(); }
    // A failed check returns from the test at once, but Qt Test still calls cleanup, so the scope
    // ends here even then.
    void cleanup() { m_preferences.reset(); }

    void placeholderLayout_data();
    void placeholderLayout();
    void placeholderShowsPictureAndMessage_data();
    void placeholderShowsPictureAndMessage();
    void keepsDefaultSizeUnlessMaximised_data();
    void keepsDefaultSizeUnlessMaximised();
    void maximisedTakesGrandparentSize_data();
    void maximisedTakesGrandparentSize();
    void maximisedWithoutGrandparentKeepsDefault();

    void picturesExist_data();
    void picturesExist();
    void iconReplacesOrdinal_data();
    void iconReplacesOrdinal();
    void otherStatesAndColumnsPaintAsUsual();
    void selectedFullReturnCellShowsNoSelection_data();
    void selectedFullReturnCellShowsNoSelection();
    void narrowModelPaintsAsUsual();

private:
    // An optional lets the scope begin in init and end in cleanup; a local in init would be
    // destroyed before the test began.
    std::optional<TillPreferences::Scope> m_preferences;
};

void TestPlaceholdersDelegate::placeholderLayout_data()
{
    // The values streamed into each row must follow this column order and these types, and QFETCH
    // finds them by the same names.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("content");
    QTest::newRow("no sale") << int(NoSale) << "nosaledataform"
                             << "暂无销售记录"
                             << ":/images/resource/images/nosaledata.png" << QSize(747, 675)
                             << QRect(0, 0, 741, 671);
    QTest::newRow("no notice") << int(NoNotice) << "NoNoticeDataForm"
                               << "暂无待处理货流"
                               << ":/images/resource/images/nonoticedata.png" << QSize(747, 675)
                               << QRect(0, 0, 741, 671);
    // Here the content is 776 wide in a panel of 774, so it overhangs by two pixels; in the other
    // two it stops six short, 741 of 747.
    QTest::newRow("no product") << int(NoProduct) << "noproductdataform"
                                << "查询无结果"
                                << ":/images/resource/images/no_product_data.png" << QSize(774, 675)
                                << QRect(0, 0, 776, 671);
}

// The objects and sizes owners and style sheets find by name.
void TestPlaceholdersDelegate::placeholderLayout()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(QRect, content);
    // There is no parent to delete the panel, so the unique_ptr owns it, also when a check returns
    // early.
    std::unique_ptr<QWidget> form(makeForm(which, nullptr));

    QCOMPARE(form->objectName(), name);
    QCOMPARE(QString::fromLatin1(form->metaObject()->className()), name);
    QCOMPARE(form->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(form->styleSheet(), QStringLiteral("background-color: rgb(255, 255, 255);"));
    QCOMPARE(form->size(), size);

    // findChild searches all descendants and returns null when nothing matches, so the result is
    // verified before it is used.
    auto *box = form->findChild<QWidget *>(QStringLiteral("verticalLayoutWidget"));
    QVERIFY(box);
    QCOMPARE(box->geometry(), content);
    QLayout *layout = box->layout();
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(layout->contentsMargins(), QMargins());
    if (which == NoProduct)
        QCOMPARE(layout->spacing(), 0);

    auto *top = form->findChild<QWidget *>(QStringLiteral("widget_2"));
    auto *pictureLabel = form->findChild<QLabel *>(QStringLiteral("label"));
    auto *messageLabel = form->findChild<QLabel *>(QStringLiteral("label_2"));
    auto *rest = form->findChild<QWidget *>(QStringLiteral("widget"));
    QVERIFY(top && pictureLabel && messageLabel && rest);
    // The four indexes fix the order from top to bottom: upper space, picture, message, remaining
    // space.
    QCOMPARE(layout->indexOf(top), 0);
    QCOMPARE(layout->indexOf(pictureLabel), 1);
    QCOMPARE(layout->indexOf(messageLabel), 2);
    QCOMPARE(layout->indexOf(rest), 3);
    QCOMPARE(top->maximumHeight(), 107);
    if (which == NoProduct)
        QCOMPARE(top->minimumWidth(), 774);
    // Equal minimum and maximum pin the band at 230. With at most 107 above and 32 for the
    // message, at least 671 - 369 = 302 pixels, less any spacing, remain for the last widget.
    QCOMPARE(pictureLabel->minimumHeight(), 230);
    QCOMPARE(pictureLabel->maximumHeight(), 230);
    // The picture comes from the label's style sheet, so the label itself must carry no text that
    // would paint over it.
    QVERIFY(pictureLabel->text().isEmpty());
    QVERIFY(pictureLabel->styleSheet().contains(picture));
    QCOMPARE(messageLabel->text(), message);
    QCOMPARE(messageLabel->maximumHeight(), 32);
    QCOMPARE(messageLabel->alignment(), Qt::AlignCenter);
}

void TestPlaceholdersDelegate::placeholderShowsPictureAndMessage_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("maximised");
    QTest::newRow("no sale") << int(NoSale) << 0;
    QTest::newRow("no notice") << int(NoNotice) << 0;
    QTest::newRow("no product") << int(NoProduct) << 0;
    QTest::newRow("no sale, maximised") << int(NoSale) << 1;
    QTest::newRow("no notice, maximised") << int(NoNotice) << 1;
    QTest::newRow("no product, maximised") << int(NoProduct) << 1;
}

// On screen: the picture centred in its band, the grey message centred under it.
void TestPlaceholdersDelegate::placeholderShowsPictureAndMessage()
{
    QFETCH(int, which);
    QFETCH(int, maximised);
    // Must come before makeForm, as the panel looks at the flag while it is being built.
    TillPreferences::current().setMainWindowMaximised(maximised);
    // A dark window behind the panel shows any part of it that is not painted white.
    QWidget mainWindow;
    mainWindow.resize(1200, 800);
    mainWindow.setStyleSheet(QStringLiteral("background-color: #203040;"));
    // The chain is mainWindow, owner, panel, which makes mainWindow the grandparent whose size a
    // maximised panel takes.
    auto *owner = new QWidget(&mainWindow);
    owner->setGeometry(0, 0, 1200, 800);
    QWidget *form = makeForm(which, owner);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    form->show();

    // The whole window is grabbed and cut, because a grab of the panel alone would not include the
    // dark window behind it. The panel's geometry is relative to owner, which sits at 0,0, so it
    // fits the window's image unchanged.
    const QImage img = grabImage(&mainWindow).copy(form->geometry());
    QCOMPARE(img.size(), form->size());
    auto *pictureLabel = form->findChild<QLabel *>(QStringLiteral("label"));
    auto *messageLabel = form->findChild<QLabel *>(QStringLiteral("label_2"));
    // The product panel's content is two pixels wider than the panel itself.
    const QRect band =
        QRect(pictureLabel->mapTo(form, QPoint()), pictureLabel->size()) & img.rect();
    // Clipping to the image keeps inkBox from reading past the right edge of the product panel.
    const QRect line =
        QRect(messageLabel->mapTo(form, QPoint()), messageLabel->size()) & img.rect();
    // bottom() is the last row inside the band, so a strict comparison means the two areas share
    // no row.
    QVERIFY(band.bottom() < line.top());
    const int centreX = form->width() / 2;

    // The placeholder pictures are drawn to 220 by 200; whatever ink they have must sit
    // inside that frame centred in the band.
    const QRect frame(band.center().x() - 110, band.center().y() - 100, 220, 200);
    const QRect ink = inkBox(img, band);
    QVERIFY2(ink.isValid(), "the picture is not painted");
    // Two pixels of slack on each side absorb rounding when the picture is centred.
    QVERIFY2(frame.adjusted(-2, -2, 2, 2).contains(ink),
             qPrintable(QStringLiteral("picture ink %1,%2 %3x%4 outside the centred frame")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())));
    // Containment alone would accept a mere speck, so the ink must also have a real extent.
    QVERIFY(ink.width() > 100 && ink.height() > 100);
    // Content narrower than the panel shifts the centre a little: a label covering 0 to 740 has
    // its centre at 370, while 747 / 2 is 373, which is 3 off and within the limit of 4.
    QVERIFY(qAbs(band.center().x() - centreX) <= 4);

    const QRect text = inkBox(img, line);
    QVERIFY2(text.isValid(), "the message is not painted");
    QVERIFY(qAbs(text.center().x() - centreX) <= 4);
    QVERIFY(qAbs(text.center().y() - line.center().y()) <= 4);
    QVERIFY(text.height() >= 18); // 26 px characters, not a default 9 pt line
    // Grey 0x7d is 125, so channels from 113 to 137 count. Smoothed glyph edges blend towards
    // white and drop out, which is why a modest count is asked for.
    QVERIFY(countNear(img, text, QColor(0x7d, 0x7d, 0x7d), 12) > 40);

    // White ground everywhere else: corners, the right-hand strip and the rows' gaps.
    const int right = img.width() - 3;
    // In an unmaximised panel 747 wide, right is 744, beyond the content's last column 740, so
    // these points test the panel's own background and not that of its labels.
    for (const QPoint p : {QPoint(2, 2), QPoint(right, 2), QPoint(right, img.height() - 3),
                           QPoint(2, img.height() - 3), QPoint(right, band.top() - 2),
                           QPoint(right, line.top() - 2), QPoint(right, line.bottom() + 2)})
        QVERIFY2(isWhite(img.pixel(p)),
                 qPrintable(QStringLiteral("ground at %1,%2").arg(p.x()).arg(p.y())));
}

void TestPlaceholdersDelegate::keepsDefaultSizeUnlessMaximised_data()
{
    // Not maximised: never, or maximised once and restored since.
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QSize>("size");
    QTest::newRow("no sale") << int(NoSale) << false << QSize(747, 675);
    QTest::newRow("no notice") << int(NoNotice) << false << QSize(747, 675);
    QTest::newRow("no product") << int(NoProduct) << false << QSize(774, 675);
    QTest::newRow("no sale, restored") << int(NoSale) << true << QSize(747, 675);
    QTest::newRow("no product, restored") << int(NoProduct) << true << QSize(774, 675);
}

void TestPlaceholdersDelegate::keepsDefaultSizeUnlessMaximised()
{
    QFETCH(int, which);
    QFETCH(bool, restored);
    QFETCH(QSize, size);
    if (restored)
        TillPreferences::current().setMainWindowMaximised(true);
    // Set explicitly in each row, so the test does not depend on the value the preferences start
    // with. For a restored row this completes the change from true to false.
    TillPreferences::current().setMainWindowMaximised(false);
    QWidget mainWindow;
    // Window and owner both differ in size from the panel, so a panel that copied either one would
    // fail.
    mainWindow.resize(1366, 768);
    auto *owner = new QWidget(&mainWindow);
    owner->resize(1366, 700);
    QWidget *form = makeForm(which, owner);
    QCOMPARE(form->size(), size);
    // The content keeps its fixed place and does not follow the owner either.
    QVERIFY(!form->layout());
    // The owner becomes smaller than the panel, which must neither shrink nor be laid out again.
    owner->resize(400, 300);
    QCOMPARE(form->size(), size);
}

void TestPlaceholdersDelegate::maximisedTakesGrandparentSize_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("no sale") << int(NoSale);
    QTest::newRow("no notice") << int(NoNotice);
    QTest::newRow("no product") << int(NoProduct);
}

void TestPlaceholdersDelegate::maximisedTakesGrandparentSize()
{
    QFETCH(int, which);
    TillPreferences::current().setMainWindowMaximised(true);
    QWidget mainWindow;
    mainWindow.setGeometry(10, 20, 1600, 900);
    auto *owner = new QWidget(&mainWindow);
    owner->setGeometry(100, 80, 900, 500); // the owner's own size does not count
    QWidget *form = makeForm(which, owner);
    // Checked before anything is shown: the size is already in place when the constructor returns.
    QCOMPARE(form->size(), QSize(1600, 900));

    // Its content now spans the panel and stays centred when the owner places it.
    QVERIFY(form->layout());
    QCOMPARE(form->layout()->objectName(), QStringLiteral("verticalLayout"));
    auto *messageLabel = form->findChild<QLabel *>(QStringLiteral("label_2"));
    // In the unmaximised panel the layout sits on the inner verticalLayoutWidget. Here it belongs
    // to the panel itself, so the label is a direct child and follows the panel's width.
    QCOMPARE(messageLabel->parentWidget(), form);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    form->show();
    for (const QSize s : {QSize(1600, 900), QSize(1200, 700)}) {
        form->resize(s);
        // Delivers pending layout requests before the geometry is read.
        QApplication::processEvents();
        // The tolerance of 1 covers integer centres: a label covering 0 to 1599 has its centre at
        // 799, while 1600 / 2 is 800.
        QVERIFY(qAbs(messageLabel->geometry().center().x() - s.width() / 2) <= 1);
        QCOMPARE(messageLabel->width(), s.width());
    }
    // Set once: a later change of the main window's state leaves it alone.
    TillPreferences::current().setMainWindowMaximised(false);
    // 1200 by 700 is the last size set in the loop above, not the size taken from the main window.
    QCOMPARE(form->size(), QSize(1200, 700));
}

// Covers both ways to lack a grandparent: a panel with no parent at all, and one whose parent is
// itself a top-level window. Each keeps its default size although the flag is set.
void TestPlaceholdersDelegate::maximisedWithoutGrandparentKeepsDefault()
{
    TillPreferences::current().setMainWindowMaximised(true);
    std::unique_ptr<QWidget> alone(makeForm(NoSale, nullptr));
    QCOMPARE(alone->size(), QSize(747, 675));
    QWidget owner;
    owner.resize(1000, 800);
    QWidget *child = makeForm(NoProduct, &owner);
    QCOMPARE(child->size(), QSize(774, 675));
}

void TestPlaceholdersDelegate::picturesExist_data()
{
    QTest::addColumn<QString>("path");
    // The path doubles as the row's name, so a failure names the picture concerned.
    for (const char *p :
         {":/images/resource/images/nosaledata.png", ":/images/resource/images/nonoticedata.png",
          ":/images/resource/images/no_product_data.png",
          ":/images/resource/images/returnPartIcon.png",
          ":/images/resource/images/returnAllIcon.png"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestPlaceholdersDelegate::picturesExist()
{
    QFETCH(QString, path);
    // A QPixmap that cannot be loaded is null and raises no error, so this catches a wrong path
    // that would otherwise show up only as an unpainted area.
    QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
}

void TestPlaceholdersDelegate::iconReplacesOrdinal_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("picture");
    QTest::newRow("returned in full") << "2"
                                      << ":/images/resource/images/returnAllIcon.png";
    QTest::newRow("returned in part") << "1"
                                      << ":/images/resource/images/returnPartIcon.png";
}

// Column 0 of a returned bill holds the picture, centred, and nothing else.
void TestPlaceholdersDelegate::iconReplacesOrdinal()
{
    QFETCH(QString, state);
    QFETCH(QString, picture);
    auto *delegate = new BillStateIconDelegate;
    // The row under test sits between two ordinary rows, at index 1.
    BillTable table({QStringLiteral("0"), state, QStringLiteral("0")}, delegate);
    delegate->setParent(&table.window);
    QVERIFY(QTest::qWaitForWindowExposed(&table.window));
    // The pixels below are compared exactly, so neither a selection nor a current-cell frame may
    // colour the cell.
    table.view->clearSelection();
    table.view->setCurrentIndex(QModelIndex());

    const QImage img = table.shot();
    // ARGB32 keeps the alpha unpremultiplied, so the loop can tell opaque pixels from blended
    // ones.
    const QImage icon = QImage(picture).convertToFormat(QImage::Format_ARGB32);
    const QRect cell = table.cell(1, 0);
    // The halves are truncated separately and must match the drawn position to the pixel. A cell
    // 90 wide with a picture 21 wide gives 45 - 10 = 35, where (90 - 21) / 2 would give 34.
    const QPoint at(cell.left() + cell.width() / 2 - icon.width() / 2,
                    cell.top() + cell.height() / 2 - icon.height() / 2);
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb want = icon.pixel(x, y);
            // Partly transparent pixels are mixed with the row's ground, so their colour on screen
            // differs from the one in the file.
            if (qAlpha(want) != 255)
                continue;
            ++opaque;
            // The mask drops the alpha byte and leaves red, green and blue to compare.
            QCOMPARE(img.pixel(at + QPoint(x, y)) & 0xffffff, want & 0xffffff);
        }
    // Without this, a picture that failed to load would pass, as the loops would compare nothing.
    QVERIFY(opaque > 50);

    // Outside the picture the cell is bare ground: no ordinal.
    const QRgb ground = img.pixel(cell.topLeft() + QPoint(1, 1));
    const QRect iconRect(at, icon.size());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (!iconRect.contains(x, y))
                QCOMPARE(img.pixel(x, y), ground);
}

// Rows whose state is anything else, and every other column, look as without the delegate.
void TestPlaceholdersDelegate::otherStatesAndColumnsPaintAsUsual()
{
    // "12" and " 2" are near misses: the state must match as a whole, with no trimming and no
    // match on part of the text. The empty and "x" rows cover missing and foreign values.
    const QStringList states = {QStringLiteral("2"), QStringLiteral("0"),  QString(),
                                QStringLiteral("x"), QStringLiteral("12"), QStringLiteral(" 2"),
                                QStringLiteral("1")};
    auto *delegate = new BillStateIconDelegate;
    BillTable withIcons(states, delegate);
    delegate->setParent(&withIcons.window);
    // The same rows without the delegate serve as the reference image.
    BillTable plain(states, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&withIcons.window));
    QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
    for (BillTable *t : {&withIcons, &plain}) {
        t->view->clearSelection();
        t->view->setCurrentIndex(QModelIndex());
    }
    const QImage a = withIcons.shot();
    const QImage b = plain.shot();
    // Cells are compared at the same coordinates in both images, which makes sense only when the
    // sizes agree.
    QCOMPARE(a.size(), b.size());

    using Col = TableModelFactory::SaleListCol;
    for (int row = 0; row < states.size(); ++row) {
        for (int column = Col::Ordinal; column <= Col::FAReceAmt; ++column) {
            const QRect cell = plain.cell(row, column);
            QCOMPARE(withIcons.cell(row, column), cell);
            const bool icon = column == Col::Ordinal && (states.at(row) == QLatin1String("1") ||
                                                         states.at(row) == QLatin1String("2"));
            const bool same = a.copy(cell) == b.copy(cell);
            // Checks both directions at once: a cell due an icon must differ from the plain table,
            // and any other must be identical. For state "12" in the ordinal column, icon is
            // false, so same has to be true.
            QVERIFY2(same != icon, qPrintable(QStringLiteral("row %1 (state \"%2\") column %3")
                                                  .arg(row)
                                                  .arg(states.at(row))
                                                  .arg(column)));
        }
    }
    // The ordinal of an ordinary row is really there.
    QVERIFY(inkBox(b, plain.cell(1, Col::Ordinal)).isValid());
}

void TestPlaceholdersDelegate::selectedFullReturnCellShowsNoSelection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("ground");
    // The two grounds are the background colours from BillTable's style sheet, where #eee is 0xee
    // in each channel; row 1 is the alternate one.
    QTest::newRow("plain row") << 0 << QColor(Qt::white);
    QTest::newRow("alternate row") << 1 << QColor(0xee, 0xee, 0xee);
}

void TestPlaceholdersDelegate::selectedFullReturnCellShowsNoSelection()
{
    QFETCH(int, row);
    QFETCH(QColor, ground);
    using Col = TableModelFactory::SaleListCol;
    auto *delegate = new BillStateIconDelegate;
    BillTable table({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0")}, delegate);
    delegate->setParent(&table.window);
    QVERIFY(QTest::qWaitForWindowExposed(&table.window));
    table.view->setFocus();
    table.view->selectRow(row);
    // Makes the ordinal cell the current one as well, so it is both selected and current. The next
    // check confirms that the row is still selected.
    table.view->setCurrentIndex(table.model->index(row, Col::Ordinal));
    QVERIFY(table.view->selectionModel()->isRowSelected(row, QModelIndex()));

    const QImage img = table.shot();
    const QRect first = table.cell(row, Col::Ordinal);
    // Not one pixel of the exact highlight colour may appear in the cell, although its row is
    // selected.
    QCOMPARE(countNear(img, first, highlight, 0), 0);
    // The row's own ground around the picture, the picture in the middle.
    QCOMPARE(img.pixelColor(first.topLeft() + QPoint(2, 2)), ground);
    QCOMPARE(img.pixelColor(first.bottomRight() - QPoint(2, 2)), ground);
    const QImage icon = QImage(QStringLiteral(":/images/resource/images/returnAllIcon.png"));
    const QPoint at(first.left() + first.width() / 2 - icon.width() / 2,
                    first.top() + first.height() / 2 - icon.height() / 2);
    // One probe, halfway across the picture and two rows down, is enough to show that it is drawn
    // at the centred position.
    const QPoint inside(icon.width() / 2, 2);
    QCOMPARE(img.pixel(at + inside) & 0xffffff, icon.pixel(inside) & 0xffffff);
    for (int column = Col::SaleNo; column <= Col::FAReceAmt; ++column) {
        const QRect cell = table.cell(row, column);
        // Text covers part of a selected cell, so more than half its area in the exact highlight
        // colour is taken as selected.
        QVERIFY2(countNear(img, cell, highlight, 0) > cell.width() * cell.height() / 2,
                 qPrintable(QStringLiteral("column %1 not drawn selected").arg(column)));
    }
}

// A table without the state column still paints its cells.
void TestPlaceholdersDelegate::narrowModelPaintsAsUsual()
{
    QWidget window;
    window.resize(300, 200);
    auto *view = new QTableView(&window);
    view->resize(300, 200);
    // The window already exists here, so the delegate can be given its parent at construction.
    auto *delegate = new BillStateIconDelegate(&window);
    view->setItemDelegate(delegate);
    auto *model = new QStandardItemModel(2, 3, &window);
    // These texts equal the state codes but are ordinals in column 0, so they must be painted as
    // text.
    model->setItem(0, 0, new QStandardItem(QStringLiteral("1")));
    model->setItem(1, 0, new QStandardItem(QStringLiteral("2")));
    view->setModel(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage img = grabImage(view->viewport());
    QVERIFY(inkBox(img, view->visualRect(model->index(1, 0))).isValid());
}

// Creates the application object that widgets and pixmaps need before any test runs. The moc file
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestPlaceholdersDelegate)
#include "tst_placeholders_delegate.moc"
