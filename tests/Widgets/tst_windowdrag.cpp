// Dragging a frameless window by its top band, as the mouse reaches it through the window's
// children: a caption in the band passes the press on, a button keeps it; below the band,
// with another button, or while the window may not move, the window stays.

#include "Widgets/windowdrag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

class TestWindowDrag : public QObject
{
    Q_OBJECT

private slots:
    void dragByTheBand_data();
    void dragByTheBand();
};

void TestWindowDrag::dragByTheBand_data()
{
    QTest::addColumn<QString>("on");   // what the press lands on
    QTest::addColumn<QPoint>("press"); // in the window
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("moves");
    QTest::newRow("caption in the band")
        << "caption" << QPoint(50, 20) << int(Qt::LeftButton) << true << true;
    QTest::newRow("bare window, last row of the band")
        << "window" << QPoint(300, 79) << int(Qt::LeftButton) << true << true;
    QTest::newRow("bare window, first row below it")
        << "window" << QPoint(300, 80) << int(Qt::LeftButton) << true << false;
    QTest::newRow("button in the band")
        << "button" << QPoint(320, 20) << int(Qt::LeftButton) << true << false;
    QTest::newRow("right button") << "caption" << QPoint(50, 20) << int(Qt::RightButton) << true
                                  << false;
    QTest::newRow("not allowed now")
        << "caption" << QPoint(50, 20) << int(Qt::LeftButton) << false << false;
}

void TestWindowDrag::dragByTheBand()
{
    QFETCH(QString, on);
    QFETCH(QPoint, press);
    QFETCH(int, button);
    QFETCH(bool, allowed);
    QFETCH(bool, moves);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 60, 400, 300);
    auto *caption = new QLabel(QStringLiteral("收银台"), &window);
    caption->setGeometry(0, 0, 200, 40);
    auto *close = new QPushButton(QStringLiteral("×"), &window);
    close->setGeometry(300, 0, 40, 40);
    WindowDrag::install(&window, 80, [allowed] { return allowed; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    QWidget *target = on == QLatin1String("caption")  ? static_cast<QWidget *>(caption)
                      : on == QLatin1String("button") ? static_cast<QWidget *>(close)
                                                      : &window;
    const QPoint at = target->mapFrom(&window, press);
    const auto b = Qt::MouseButton(button);
    QTest::mousePress(target, b, Qt::NoModifier, at);
    // The mouse 30 right and 15 down, the button held: the window follows it.
    QMouseEvent drag(QEvent::MouseMove, at + QPoint(30, 15),
                     target->mapToGlobal(at + QPoint(30, 15)), Qt::NoButton, b, Qt::NoModifier);
    QApplication::sendEvent(target, &drag);
    const QPoint dropped = moves ? start + QPoint(30, 15) : start;
    QCOMPARE(window.pos(), dropped);
    QTest::mouseRelease(target, b, Qt::NoModifier, at);
    // Let go, the window stays where it was dropped.
    QMouseEvent after(QEvent::MouseMove, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &after);
    QCOMPARE(window.pos(), dropped);
}

QTEST_MAIN(TestWindowDrag)
#include "tst_windowdrag.moc"
