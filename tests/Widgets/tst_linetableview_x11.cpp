// The line table on an X server, as a till with a second screen shows its tables: the X
// server moves the pixels of a table that scrolls. A scan that brings a line into view
// moves the rows that stay and paints the ones that come; that paint is not to wait for
// the X server, and what the server shows is the table as drawn afresh.
//
// The suite runs under Xvfb (CTest starts it there); without an X server it is skipped,
// and fails in CI.
// Qt waits for the X server by asking it for the input focus and waiting for the answer;
// this program's own xcb_get_input_focus_reply stands before libxcb's (the suite exports
// its symbols) and counts those waits.

#include "Widgets/linetableview.h"

#include "ImageDifference.h"
#include "NumberedRows.h"
#include "os/IdleSync.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {
int waitsForServer = 0;
}

extern "C" xcb_get_input_focus_reply_t *
xcb_get_input_focus_reply(xcb_connection_t *connection, xcb_get_input_focus_cookie_t cookie,
                          xcb_generic_error_t **error)
{
    using Reply = xcb_get_input_focus_reply_t *(*)(xcb_connection_t *, xcb_get_input_focus_cookie_t,
                                                   xcb_generic_error_t **);
    static const auto libxcbs =
        reinterpret_cast<Reply>(dlsym(RTLD_NEXT, "xcb_get_input_focus_reply"));
    ++waitsForServer;
    return libxcbs(connection, cookie, error);
}

namespace {

// Until the event loop has nothing left to do, the idle wait's own pass included, and the
// X server has done all it was asked.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QGuiApplication::sync();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The waits for the X server from now to the end of the window's next paint.
class WaitsToPaint : public QObject
{
public:
    explicit WaitsToPaint(QWidget *window) : m_window(window)
    {
        waitsForServer = 0;
        window->installEventFilter(this);
    }
    int waits = -1; // -1: not painted yet

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || m_painting ||
            waits >= 0)
            return false;
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        waits = waitsForServer;
        return true;
    }

private:
    QWidget *m_window;
    bool m_painting = false;
};

} // namespace

class TestLineTableViewX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aScrollAfterIdleMovesWithoutWaitingForTheServer_data();
    void aScrollAfterIdleMovesWithoutWaitingForTheServer();

private:
    QWidget *window = nullptr;
    LineTableView *view = nullptr;
    QStandardItemModel *model = nullptr;
};

void TestLineTableViewX11::initTestCase()
{
    // As the suites that need a print server: skipped without it, failed in CI.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            QFAIL("needs an X server: xvfb-run was not found when the build was configured");
        QSKIP("needs an X server: xvfb-run was not found when the build was configured");
    }
    QVERIFY(dlsym(RTLD_NEXT, "xcb_get_input_focus_reply"));
}

void TestLineTableViewX11::init()
{
    // As the till's bill tables: lines selected whole, no row numbers, a window the X
    // server is kept in step with while idle.
    window = new QWidget;
    window->resize(400, 300);
    view = new LineTableView(window);
    view->setGeometry(0, 0, 400, 300);
    view->setAutoFillBackground(true);
    model = new QStandardItemModel(0, 4, view);
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(30);
    view->verticalHeader()->setHidden(true);
    view->horizontalHeader()->setDefaultSectionSize(100);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setFocusPolicy(Qt::NoFocus);
    IdleSync::keep(window);
}

void TestLineTableViewX11::cleanup()
{
    delete window;
    window = nullptr;
}

void TestLineTableViewX11::aScrollAfterIdleMovesWithoutWaitingForTheServer_data()
{
    QTest::addColumn<int>("rowsUp"); // from the last line, the line made current; -1: a new
                                     // line at the end is

    // A scan of a new product: the rows move up by one, the new line comes at the bottom
    // and the line that was current is painted again, now not current.
    QTest::newRow("a new line at the end") << -1;
    // A scan of a product a few lines up: the rows move down by three, and none of them
    // was painted since the wait once idle; that wait still took all the paint before it
    // sent.
    QTest::newRow("a line a little up the bill") << 12;
}

void TestLineTableViewX11::aScrollAfterIdleMovesWithoutWaitingForTheServer()
{
    QFETCH(int, rowsUp);
    for (int i = 0; i < 60; ++i)
        appendNumberedRow(model);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    view->setCurrentIndex(model->index(59, 0));
    settle();

    // Scan after scan, each a while after the one before.
    for (int scan = 0; scan < 3; ++scan) {
        const int before = view->verticalScrollBar()->value();
        WaitsToPaint untilPainted(window);
        if (rowsUp < 0) {
            appendNumberedRow(model);
            view->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        } else {
            view->setCurrentIndex(model->index(model->rowCount() - 1 - rowsUp, 0));
        }
        QTRY_VERIFY(untilPainted.waits >= 0);
        QVERIFY(view->verticalScrollBar()->value() != before);
        QCOMPARE(untilPainted.waits, 0);
        settle();

        // What the X server shows is the window drawn afresh.
        QCOMPARE(shownAgainstDrawn(window), QPoint(-1, -1));
        if (rowsUp >= 0)
            view->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        settle();
    }
}

QTEST_MAIN(TestLineTableViewX11)
#include "tst_linetableview_x11.moc"
