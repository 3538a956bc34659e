// A rounded panel whose background is drawn from the picture it keeps looks as the style
// sheet draws it: on the screen after a field over it changed, in a fresh drawing, and
// beside the same panel left to the style. A repaint inside the rounded edge is copied
// from the picture; one that reaches a corner is the style's.

#include "Widgets/keptbackground.h"

#include "ImageDifference.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// A window with a panel of rounded corners, red unless `ground` says otherwise, a field
// well inside the panel and a label over its top left corner; with the panel's background
// kept or not.
struct Form
{
    Form(bool kept, const QString &ground)
    {
        window.setObjectName(QStringLiteral("window"));
        window.setAttribute(Qt::WA_StyledBackground);
        window.setStyleSheet(
            QStringLiteral(
                "#window{background:#eef1f5;}"
                "#panel{background:%1;border-radius:5px;}"
                "#panel:disabled{background:#eeeeee;border-radius:5px;}"
                "QLineEdit{background:transparent;border:none;color:#ffffff;font-size:20px;}"
                "QLabel{color:#ffffff;font-size:14px;}")
                .arg(ground));
        window.resize(300, 200);
        panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setGeometry(20, 20, 260, 160);
        field = new QLineEdit(QStringLiteral("0.00"), panel);
        field->setGeometry(60, 60, 150, 40);
        field->setFocusPolicy(Qt::NoFocus);
        corner = new QLabel(QStringLiteral("结算"), panel);
        corner->setGeometry(0, 0, 80, 24);
        if (kept)
            background = KeptBackground::keep(panel);
        window.show();
    }
    QWidget window;
    QWidget *panel = nullptr;
    QLineEdit *field = nullptr;
    QLabel *corner = nullptr;
    KeptBackground *background = nullptr;
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QImage shown(QWidget &window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage drawn(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestKeptBackground : public QObject
{
    Q_OBJECT

private slots:
    void looksAsTheStyleDrawsIt_data();
    void looksAsTheStyleDrawsIt();
};

void TestKeptBackground::looksAsTheStyleDrawsIt_data()
{
    QTest::addColumn<QString>("ground");   // the panel's background
    QTest::addColumn<bool>("cornerLabel"); // the label over the corner changes, not the field
    QTest::addColumn<bool>("disabled");    // the panel is disabled first
    QTest::addColumn<bool>("copied");      // the field's repaint is copied from the picture
    // The panel's colour at the middle of its bottom edge, 3 pixels up: inside the rounded
    // edge, beneath nothing.
    QTest::addColumn<QString>("colour");

    QTest::newRow("a field inside the rounded edge")
        << "#f1495b" << false << false << true << "#f1495b";
    QTest::newRow("a label over a corner") << "#f1495b" << true << false << false << "#f1495b";
    QTest::newRow("a disabled panel") << "#f1495b" << false << true << true << "#eeeeee";
    // Seen through, no pixel of the panel is the same on every ground: all is the style's.
    // #f1495b at 128 of 255 over #eef1f5: premultiplied (121, 37, 46) plus 127/255 of
    // (238, 241, 245), that is (240, 157, 168).
    QTest::newRow("a panel seen through")
        << "rgba(241,73,91,128)" << false << false << false << "#f09da8";
}

void TestKeptBackground::looksAsTheStyleDrawsIt()
{
    QFETCH(QString, ground);
    QFETCH(bool, cornerLabel);
    QFETCH(bool, disabled);
    QFETCH(bool, copied);
    QFETCH(QString, colour);

    Form kept(true, ground);
    Form plain(false, ground);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.window));
    QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
    settle();
    for (Form *f : {&kept, &plain}) {
        if (disabled)
            f->panel->setEnabled(false);
    }
    settle();
    const int copiedBefore = kept.background->copied();
    const int styleBefore = kept.background->drawnByStyle();
    for (Form *f : {&kept, &plain}) {
        if (cornerLabel)
            f->corner->setText(QStringLiteral("结算(空格)"));
        else
            f->field->setText(QStringLiteral("1234.50"));
    }
    settle();

    QCOMPARE(kept.background->copied() > copiedBefore, copied);
    QCOMPARE(kept.background->drawnByStyle() > styleBefore, !copied);
    const QImage screen = shown(kept.window);
    const QImage fresh = drawn(kept.window);
    const QImage byStyle = drawn(plain.window);
    QCOMPARE(screen.size(), byStyle.size());
    QCOMPARE(firstDifference(screen, fresh), QPoint(-1, -1));
    QCOMPARE(firstDifference(fresh, byStyle), QPoint(-1, -1));
    QCOMPARE(firstDifference(screen, shown(plain.window)), QPoint(-1, -1));
    QCOMPARE(screen.pixelColor(20 + 130, 20 + 156).name(), colour);
}

QTEST_MAIN(TestKeptBackground)
#include "tst_keptbackground.moc"
