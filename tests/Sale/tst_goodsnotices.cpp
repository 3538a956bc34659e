// The goods-notice window as the cashier reaches it from the sale screen's "货流通知"
// button, over the local back office: the pending notices 8 a page with their badges,
// the products of the selected one, the confirmation with its question, the placeholder
// once nothing waits, and the ways back to the sale screen.

#include "salewindow.h"

#include "GoodsNotice/goodsnoticerules.h"
#include "GoodsNotice/goodsnotices.h"
#include "GoodsNotice/goodsnoticestyle.h"
#include "Session.h"
#include "Widgets/nonoticedataform.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QHeaderView>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

using namespace salewindow;

namespace {

// The same three paths serve to read the request log and to replace replies, so a typo would make
// a check on an empty log pass for the wrong reason.
const QString kList = QStringLiteral("GoodsNotice/QueryGoodsNoticeList");
const QString kDetail = QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail");
const QString kConfirm = QStringLiteral("GoodsNotice/ConfirmGoods");

// Type and count are JSON values because the till has to accept both text and numbers. The other
// fields are built from the id: X1 gives the number NO-X1 and the supplier 供应商X1.
QJsonObject notice(const QString &id, const QJsonValue &type, const QJsonValue &count)
{
    return {{QStringLiteral("busiId"), id},
            {QStringLiteral("busiNo"), QStringLiteral("NO-") + id},
            {QStringLiteral("busiType"), type},
            {QStringLiteral("busiCount"), count},
            {QStringLiteral("csName"), QStringLiteral("供应商") + id},
            {QStringLiteral("auditDate"), QStringLiteral("2024-05-01 09:30:00")}};
}

// The total is separate from the rows, as in a paged reply: total 9 with 8 rows is the first of
// two pages. Nothing here checks that the two fit together; the caller sees to it.
QJsonObject listReply(int total, const QJsonArray &rows)
{
    return {{QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QString()},
            {QStringLiteral("Data"), QJsonObject{{QStringLiteral("GoodsNoticeList"), rows},
                                                 {QStringLiteral("resultJson"), total}}}};
}

// Makes n purchase notices with the ids N0, N1 and so on. With n = 0 the array is empty.
QJsonArray rowsOf(int n)
{
    QJsonArray rows;
    for (int i = 0; i < n; ++i)
        rows.append(notice(QStringLiteral("N%1").arg(i), QStringLiteral("1"), QStringLiteral("3")));
    return rows;
}

// Leaves `waiting` of the seeded notices waiting (the latest audited ones) and marks the
// others confirmed.
void keepWaiting(BackOfficeFixture &fx, int waiting)
{
    // The array taken from the store is a copy, so the changes reach the back office only through
    // setList() at the end.
    fx->withStore([waiting](backoffice::Store &s) {
        QJsonArray rows = s.list(QStringLiteral("goodsnotices"));
        // Collects the positions of notices with State 0, not the notices themselves, since each
        // changed object has to be written back to its place. With `waiting` equal to or above the
        // number found, the loop below does not run and nothing is confirmed.
        QList<int> open;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).toObject().value(QStringLiteral("State")).toInt() == 0)
                open.append(i);
        // Seeded in audit order: the first ones are the oldest.
        for (int k = 0; k < open.size() - waiting; ++k) {
            // Ten notices wait in the seed, so keepWaiting(9) runs this once and confirms the
            // oldest. The object is again a copy, hence the replace() after the insert().
            QJsonObject n = rows.at(open.at(k)).toObject();
            n.insert(QStringLiteral("State"), 1);
            rows.replace(open.at(k), n);
        }
        s.setList(QStringLiteral("goodsnotices"), rows);
    });
}

// Each list item carries five strings under Qt::UserRole: id, type, number, audit date and count,
// in that order. The tests find a notice by value(0). The row must exist, because item() returns
// null beyond the end.
QStringList keysOf(QListWidget *list, int row)
{
    return list->item(row)->data(Qt::UserRole).toStringList();
}

// The visible text of a row sits in labels on the widget attached to the item, not in the item, so
// it is looked up there by object name.
QLabel *rowLabel(QListWidget *list, int row, const char *name)
{
    return child<QLabel>(list->itemWidget(list->item(row)), name);
}

} // namespace

// Same arrangement as in the other sale screen tests: Window owns the sale screen and the fixture,
// and QObject comes first for moc. Most tests begin with openNotices(), and those that need the
// sale screen prepared beforehand call open() themselves.
class TestGoodsNotices : public QObject, public Window
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromTheButton();
    void refusedWithoutThePermission();
    void pages_data();
    void pages();
    void pagingThroughTheSeed();
    void rowsAndDetail_data();
    void rowsAndDetail();
    void detailOfTheSeed();
    void confirmation_data();
    void confirmation();
    void confirmationRefused_data();
    void confirmationRefused();
    void lastNoticeConfirmed();
    void lastOfItsPageStepsBack();
    void nothingWaiting();
    void keys();
    void missingStyleSheet();

private:
    GoodsNotices *openNotices();
    void shot(QWidget *w, const QString &name);
};

void TestGoodsNotices::init()
{
    setUp();
    logIn();
}

void TestGoodsNotices::cleanup()
{
    tearDown();
    // Two tests end with edition "1". The shop settings are shared by the process, so the edition
    // goes back to "0" for the next test.
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

GoodsNotices *TestGoodsNotices::openNotices()
{
    // The sale screen is opened only if the test has not done so. A test can thus set up the badge
    // first, and one that wants a fresh screen resets sale before calling.
    if (!sale) {
        open();
        sale->activateWindow();
        // Becoming active depends on the platform's window system, so a timeout gives a warning
        // and not a failure. The checks on focus would then be the ones to fail.
        if (!QTest::qWaitForWindowActive(sale.get()))
            qWarning("the sale window did not become active");
    }
    QTest::mouseClick(child<QPushButton>(sale.get(), "goodsNotice"), Qt::LeftButton);
    // The result is null when the sale screen refused to open the window, so callers verify it
    // before use.
    auto *w = SaleProbe::goodsNotices(sale).data();
    if (w && !QTest::qWaitForWindowExposed(w))
        qWarning("the goods-notice window was not exposed");
    return w;
}

void TestGoodsNotices::shot(QWidget *w, const QString &name)
{
    // Pictures are saved only when CASHIER_SHOTS names a folder; a normal run writes nothing.
    // grab() is called on the top-level window, so the picture shows the whole sale screen. A
    // second picture of the same name replaces the first.
    const QString dir = qEnvironmentVariable("CASHIER_SHOTS");
    if (!dir.isEmpty())
        QVERIFY(w->window()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestGoodsNotices::opensFromTheButton()
{
    open();
    // The badge is filled and shown by hand, so that its disappearance can only be due to opening
    // the window.
    auto *badge = child<QLabel>(sale.get(), "lblnoticecount");
    badge->setText(QStringLiteral("10"));
    badge->show();
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), sale.get());
    QCOMPARE(w->size(), sale->size());
    QVERIFY(w->isVisible());
    QVERIFY(!badge->isVisible());
    shot(w, QStringLiteral("goodsnotices_single"));
    auto *list = child<QListWidget>(w, "noticelist");
    // The focus comes with the event loop, hence the wait. The cast gives both sides the same
    // pointer type, which the comparison template needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    // Opening costs one list request, for page 1 with 8 rows. QJsonValue(8) is a number, so the
    // text "8" in the request would not match.
    QCOMPARE(fx->office().requests(kList).size(), 1);
    const QJsonObject body = fx->office().lastRequest(kList).json;
    QCOMPARE(body.value(QStringLiteral("Page")), QJsonValue(1));
    QCOMPARE(body.value(QStringLiteral("rp")), QJsonValue(8));
    QCOMPARE(body.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    QCOMPARE(body.value(QStringLiteral("SOBId")).toString(), Session::current().login().SOBId);
}

void TestGoodsNotices::refusedWithoutThePermission()
{
    // The cashier may sell but has no right to goods notices. The refusal comes before anything is
    // asked of the server, as the empty request log shows.
    Session::current().isAdmin = false;
    Session::current().perms = QStringList{QStringLiteral("Sale")};
    open();
    QTest::mouseClick(child<QPushButton>(sale.get(), "goodsNotice"), Qt::LeftButton);
    QVERIFY(!SaleProbe::goodsNotices(sale));
    QCOMPARE(prompter->last().severity, 2);
    QCOMPARE(prompter->last().text, QStringLiteral("对不起，您无权进行该操作"));
    QVERIFY(fx->office().requests(kList).isEmpty());

    // Offline nothing happens at all.
    Session::current().isAdmin = true;
    // The banner of the first refusal is dropped, so that the empty list below speaks for the
    // offline click alone.
    prompter->clear();
    HttpClient::setForcedConnection(0);
    QTest::mouseClick(child<QPushButton>(sale.get(), "goodsNotice"), Qt::LeftButton);
    QVERIFY(!SaleProbe::goodsNotices(sale));
    QVERIFY(prompter->records().isEmpty());
}

// The rows sit on the edges of two rules. Pages are rounded up: 8 notices make 1 page, 9 make 2,
// and 99 or 100 make 13. The badge shows the number up to 99 and "99+" from 100 on.
void TestGoodsNotices::pages_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("next");
    QTest::newRow("8: one page") << 8 << 8 << "1/1"
                                 << "8" << false;
    QTest::newRow("9: two pages") << 9 << 8 << "1/2"
                                  << "9" << true;
    QTest::newRow("1") << 1 << 1 << "1/1"
                       << "1" << false;
    QTest::newRow("99") << 99 << 8 << "1/13"
                        << "99" << true;
    QTest::newRow("100") << 100 << 8 << "1/13"
                         << "99+" << true;
}

void TestGoodsNotices::pages()
{
    QFETCH(int, total);
    QFETCH(int, rows);
    QFETCH(QString, pageText);
    QFETCH(QString, badge);
    QFETCH(bool, next);
    // The reply is set before the window is opened, because the window fetches its list while
    // opening.
    fx->office().setReply(kList, listReply(total, rowsOf(rows)));
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    // The list holds the rows received, not the total: 8 rows for a total of 100.
    QCOMPARE(child<QListWidget>(w, "noticelist")->count(), rows);
    QCOMPARE(textOf(w, "lblpagenum"), pageText);
    QCOMPARE(textOf(w, "noticecountlbl"), badge);
    // The window starts on page 1, so there is never a way back yet. The way forward depends on
    // the total.
    QVERIFY(!child<QPushButton>(w, "btnprevpage")->isEnabled());
    QCOMPARE(child<QPushButton>(w, "btnnextpage")->isEnabled(), next);
    // A disabled button also changes its picture, through its style sheet, so state and picture
    // are checked separately; one could be updated without the other.
    QVERIFY(child<QPushButton>(w, "btnprevpage")->styleSheet().contains("pageprevlose.png"));
    QCOMPARE(child<QPushButton>(w, "btnnextpage")->styleSheet().contains("pagenextlose.png"),
             !next);
    QVERIFY(!child<NoNoticeDataForm>(w, "NoNoticeDataForm")->isVisible());
}

void TestGoodsNotices::pagingThroughTheSeed()
{
    // Nine waiting notices fill the first page with 8 and leave one for the second.
    keepWaiting(*fx, 9);
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    auto *list = child<QListWidget>(w, "noticelist");
    auto *prev = child<QPushButton>(w, "btnprevpage");
    auto *next = child<QPushButton>(w, "btnnextpage");
    QCOMPARE(list->count(), 8);
    QCOMPARE(textOf(w, "lblpagenum"), QStringLiteral("1/2"));
    QCOMPARE(textOf(w, "noticecountlbl"), QStringLiteral("9"));

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(list->count(), 1);
    QCOMPARE(textOf(w, "lblpagenum"), QStringLiteral("2/2"));
    // The page is fetched from the server on each change and not cut out of a longer list kept in
    // the window.
    QCOMPARE(fx->office().lastRequest(kList).json.value(QStringLiteral("Page")), QJsonValue(2));
    QVERIFY(prev->isEnabled());
    QVERIFY(!next->isEnabled());
    // The one notice of page 2 is the oldest still waiting, selected with its detail.
    QCOMPARE(keysOf(list, 0).value(0), QStringLiteral("GN0002"));
    // A new page selects its first row, and this alone loads the detail. Without it the right side
    // would still show a notice of the page before.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(fx->office().lastRequest(kDetail).json.value(QStringLiteral("BusiId")).toString(),
             QStringLiteral("GN0002"));

    // Back on page 1 the list is full again, so the single row of page 2 did not stay behind.
    QTest::mouseClick(prev, Qt::LeftButton);
    QCOMPARE(textOf(w, "lblpagenum"), QStringLiteral("1/2"));
    QCOMPARE(list->count(), 8);
}

void TestGoodsNotices::rowsAndDetail_data()
{
    QTest::addColumn<QJsonValue>("type");
    QTest::addColumn<QJsonValue>("count");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typeKey");
    QTest::addColumn<QString>("rowBadge");
    QTest::addColumn<QString>("billCount");
    QTest::addColumn<QString>("detailTitle");
    QTest::addColumn<int>("titleWidth");
    QTest::addColumn<QString>("button");
    // The badge in the row is capped at "99+", while the header of the detail and the stored keys
    // keep the real 120.
    QTest::newRow("purchase, 120 as text")
        << QJsonValue(QStringLiteral("1")) << QJsonValue(QStringLiteral("120")) << "进货单"
        << "1"
        << "99+"
        << "120"
        << "进货单:" << 56 << "确认收货";
    // 99 is the highest count shown as it is. Returns are goods going out, so the button says 发货
    // and not 收货.
    QTest::newRow("purchase return, 99")
        << QJsonValue(QStringLiteral("2")) << QJsonValue(QStringLiteral("99")) << "进货退货单"
        << "2"
        << "99"
        << "99"
        << "进货退货单:" << 84 << "确认发货";
    // Type and count arrive as numbers here and must give the same texts as strings would: 71
    // becomes "71" and 120 becomes "120".
    QTest::newRow("transfer in as a number") << QJsonValue(71) << QJsonValue(120) << "调拨入库单"
                                             << "71"
                                             << "99+"
                                             << "120"
                                             << "调拨入库单:" << 84 << "确认收货";
    // Weighed goods make fractional counts; 30.5 is neither rounded nor cut.
    QTest::newRow("transfer out, a fraction")
        << QJsonValue(QStringLiteral("72")) << QJsonValue(QStringLiteral("30.5")) << "调拨出库单"
        << "72"
        << "30.5"
        << "30.5"
        << "调拨出库单:" << 84 << "确认发货";
    // For an unknown type the row falls back to the general title 货流通知, while the detail and the
    // button use the words of a transfer out.
    QTest::newRow("a kind the till does not know")
        << QJsonValue(QStringLiteral("5")) << QJsonValue(QStringLiteral("7")) << "货流通知"
        << "5"
        << "7"
        << "7"
        << "调拨出库单:" << 84 << "确认发货";
}

void TestGoodsNotices::rowsAndDetail()
{
    QFETCH(QJsonValue, type);
    QFETCH(QJsonValue, count);
    QFETCH(QString, title);
    QFETCH(QString, typeKey);
    QFETCH(QString, rowBadge);
    QFETCH(QString, billCount);
    QFETCH(QString, detailTitle);
    QFETCH(int, titleWidth);
    QFETCH(QString, button);
    // A single notice makes the first row the selected one, so its detail is loaded by opening the
    // window alone.
    fx->office().setReply(kList, listReply(1, {notice(QStringLiteral("X1"), type, count)}));
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    auto *list = child<QListWidget>(w, "noticelist");
    QCOMPARE(list->count(), 1);
    QCOMPARE(rowLabel(list, 0, "lblBusiName")->text(), title);
    QCOMPARE(rowLabel(list, 0, "lblcstitle")->text(), QStringLiteral("供应商："));
    QCOMPARE(rowLabel(list, 0, "lblcsname")->text(), QStringLiteral("供应商X1"));
    QCOMPARE(rowLabel(list, 0, "lblbusitime")->text(), QStringLiteral("2024-05-01 09:30:00"));
    QCOMPARE(rowLabel(list, 0, "lblbusicount")->text(), rowBadge);
    // The comparison covers all five stored strings in order. keysOf() and the searches by id in
    // the other tests depend on this layout.
    QCOMPARE(keysOf(list, 0), (QStringList{QStringLiteral("X1"), typeKey, QStringLiteral("NO-X1"),
                                           QStringLiteral("2024-05-01 09:30:00"), billCount}));

    QCOMPARE(textOf(w, "businamelbl"), detailTitle);
    // The title label is fitted to its text at 14 pixels a character: 进货单: has four, giving 56,
    // and 进货退货单: has six, giving 84.
    QCOMPARE(child<QLabel>(w, "businamelbl")->maximumWidth(), titleWidth);
    QCOMPARE(textOf(w, "confirmGoodsBtn"), button);
    QCOMPARE(textOf(w, "businolbl"), QStringLiteral("NO-X1"));
    QCOMPARE(textOf(w, "busidatelbl"), QStringLiteral("2024-05-01 09:30:00"));
    QCOMPARE(textOf(w, "lblbillproductcount"), billCount);
    const QJsonObject detail = fx->office().lastRequest(kDetail).json;
    QCOMPARE(detail.value(QStringLiteral("BusiId")), QJsonValue(QStringLiteral("X1")));
    // The type goes back to the server as text even when it came as a number, so 71 is sent as
    // "71".
    QCOMPARE(detail.value(QStringLiteral("BusiType")), QJsonValue(typeKey));
}

void TestGoodsNotices::detailOfTheSeed()
{
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        ShopSettings::current().setEdition(edition);
        // The sale screen of the round before is destroyed, so that openNotices() builds a new one
        // under the edition just set. In the first round there is none and this does nothing.
        sale.reset();
        GoodsNotices *w = openNotices();
        QVERIFY(w);
        auto *list = child<QListWidget>(w, "noticelist");
        // The notice is searched by id because its row depends on the order in which the server
        // lists the notices. -1 means not found and stops the test.
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (keysOf(list, i).value(0) == QLatin1String("GN0003"))
                row = i;
        QVERIFY(row >= 0);
        // Selecting the row is what loads the detail, and the products are in the model when the
        // call returns.
        list->setCurrentRow(row);
        auto *table = child<QTableView>(w, "producttable");
        const QAbstractItemModel *m = table->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("单位"));
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("2"));
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("富士苹果"));
        // Quantities are shown without needless zeros: 20.5 and 10. Together they are the 30.5 in
        // the header.
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("20.5"));
        QCOMPARE(m->index(1, 4).data().toString(), QStringLiteral("10"));
        QCOMPARE(textOf(w, "businamelbl"), QStringLiteral("调拨入库单:"));
        QCOMPARE(textOf(w, "lblbillproductcount"), QStringLiteral("30.5"));
        // Edition "1" hides the unit column but keeps it in the model, so the column numbers are
        // the same in both editions.
        QCOMPARE(table->isColumnHidden(3), edition == QLatin1String("1"));
        // Widths of the first four columns. A hidden column reports width 0, so it is left out of
        // the comparison. The fifth takes the remaining space and only has a lower limit.
        const int widths[] = {47, 140, 310, 100};
        for (int c = 0; c < 4; ++c) {
            if (!table->isColumnHidden(c))
                QCOMPARE(table->columnWidth(c), widths[c]);
        }
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QVERIFY(table->columnWidth(4) >= 100);
        shot(w, edition == QLatin1String("1") ? QStringLiteral("goodsnotices_chain")
                                              : QStringLiteral("goodsnotices_detail"));

        // A detail the server refuses leaves the header set and the products empty.
        fx->office().setRefusal(kDetail);
        // Another row has to be chosen, since selecting the current one again would load nothing:
        // row 0, or row 1 if the notice is itself in row 0.
        list->setCurrentRow(row == 0 ? 1 : 0);
        // The products of the notice before must not stay under the new header, where they would
        // look like part of the other bill.
        QCOMPARE(m->rowCount(), 0);
        QVERIFY(!textOf(w, "businolbl").isEmpty());
        // Without this the second round would get no products either.
        fx->office().clearOverride(kDetail);
    }
}

// One seeded notice for each of the four types. Types 1 and 71 bring goods in and ask the question
// about receiving; 2 and 72 send goods out and ask the other one.
void TestGoodsNotices::confirmation_data()
{
    QTest::addColumn<QString>("busiId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    const QString receive = QStringLiteral("确定现在收货吗？\n收货后货品将会添加到系统库存里。");
    const QString send = QStringLiteral("确定现在发货吗？\n发货后货品将会从系统库存里减少。");
    QTest::newRow("purchase") << "GN0009"
                              << "1"
                              << "确认收货" << receive;
    QTest::newRow("purchase return") << "GN0010"
                                     << "2"
                                     << "确认发货" << send;
    QTest::newRow("transfer in") << "GN0008"
                                 << "71"
                                 << "确认收货" << receive;
    QTest::newRow("transfer out") << "GN0004"
                                  << "72"
                                  << "确认发货" << send;
}

void TestGoodsNotices::confirmation()
{
    QFETCH(QString, busiId);
    QFETCH(QString, type);
    QFETCH(QString, button);
    QFETCH(QString, question);
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    auto *list = child<QListWidget>(w, "noticelist");
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (keysOf(list, i).value(0) == busiId)
            row = i;
    QVERIFY(row >= 0);
    list->setCurrentRow(row);
    auto *confirm = child<QPushButton>(w, "confirmGoodsBtn");
    QCOMPARE(confirm->text(), button);

    // Declined: nothing is sent, the list keeps the focus.
    prompter->answer(0);
    // The answer is queued before the click, because the question is put and answered while the
    // click is being handled.
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(prompter->last().text, question);
    // The question comes before the request, so declining leaves no trace on the server.
    QVERIFY(fx->office().requests(kConfirm).isEmpty());

    // Counted only now, so that requests made by opening and selecting are not mixed with the
    // reload expected after the confirmation.
    const int lists = fx->office().requests(kList).size();
    prompter->answer(1);
    QTest::mouseClick(confirm, Qt::LeftButton);
    const auto sent = fx->office().requests(kConfirm);
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = sent.first().json;
    // keys() of a JSON object is sorted, so the order here is alphabetical. Comparing the whole
    // list also fails on a field too many.
    QCOMPARE(body.keys(), (QStringList{QStringLiteral("BusiId"), QStringLiteral("BusiType"),
                                       QStringLiteral("ContactId")}));
    QCOMPARE(body.value(QStringLiteral("BusiId")).toString(), busiId);
    QCOMPARE(body.value(QStringLiteral("BusiType")).toString(), type);
    QCOMPARE(body.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    // A confirmation reloads the list once. The number in the badge therefore comes from the
    // server: ten in the seed, nine now.
    QCOMPARE(fx->office().requests(kList).size(), lists + 1);
    QCOMPARE(textOf(w, "noticecountlbl"), QStringLiteral("9"));
    // The confirmed notice must be gone from every row of the page, not just from the place where
    // it was.
    for (int i = 0; i < list->count(); ++i)
        QVERIFY(keysOf(list, i).value(0) != busiId);
    // The reload puts the selection on the first row, whichever row was confirmed, and gives the
    // list the focus for the next Return.
    QCOMPARE(list->currentRow(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
}

void TestGoodsNotices::confirmationRefused_data()
{
    QTest::addColumn<bool>("transport");
    QTest::newRow("refused by the server") << false;
    QTest::newRow("no reply") << true;
}

void TestGoodsNotices::confirmationRefused()
{
    QFETCH(bool, transport);
    // The two ways to fail must look the same to the cashier: either the request itself fails, or
    // the server answers with IsSuccess false and a message of its own.
    if (transport)
        fx->office().setRefusal(kConfirm);
    else
        fx->office().setReply(kConfirm, QJsonObject{{QStringLiteral("IsSuccess"), false},
                                                    {QStringLiteral("Message"),
                                                     QStringLiteral("该货流通知单已确认")}});
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    const int lists = fx->office().requests(kList).size();
    prompter->answer(1);
    // The confirmation is started with Return in the list this time, which takes the same path as
    // the button.
    QTest::keyClick(child<QListWidget>(w, "noticelist"), Qt::Key_Return);
    QCOMPARE(fx->office().requests(kConfirm).size(), 1);
    QCOMPARE(prompter->last().severity, 3);
    // The fixed text is shown in both cases; the server's own message 该货流通知单已确认 does not reach the
    // cashier.
    QCOMPARE(prompter->last().text, QStringLiteral("确认货流通知单失败"));
    // After a failure the list is not fetched again and keeps its eight rows, so the cashier can
    // try once more.
    QCOMPARE(fx->office().requests(kList).size(), lists);
    QCOMPARE(child<QListWidget>(w, "noticelist")->count(), 8);
}

void TestGoodsNotices::lastNoticeConfirmed()
{
    keepWaiting(*fx, 1);
    // The sale screen is opened here and not by openNotices(), because its badge is needed before
    // the window exists.
    open();
    auto *badge = child<QLabel>(sale.get(), "lblnoticecount");
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    // A poll showed the badge again while the window was open.
    badge->setText(QStringLiteral("1"));
    badge->show();
    // The spy has to be connected before the confirmation, since the signal is sent while the
    // click is being handled.
    QSignalSpy over(w, &GoodsNotices::overBuyNotice);
    auto *placeholder = child<NoNoticeDataForm>(w, "NoNoticeDataForm");
    QVERIFY(!placeholder->isVisible());

    prompter->answer(1);
    QTest::mouseClick(child<QPushButton>(w, "confirmGoodsBtn"), Qt::LeftButton);
    QCOMPARE(fx->office().requests(kConfirm).size(), 1);
    QVERIFY(placeholder->isVisible());
    // The placeholder leaves the list on the left and the header uncovered. On a screen of 1024 by
    // 768 it starts at 285,98 and is 739 wide and 678 high.
    QCOMPARE(placeholder->geometry(), QRect(285, 98, 1024 - 285, 768 - 90));
    // Sent exactly once for the last notice. The badge on the sale screen is hidden and emptied as
    // well, so no old number comes back when it is next shown.
    QCOMPARE(over.count(), 1);
    QCOMPARE(textOf(w, "noticecountlbl"), QStringLiteral("0"));
    QVERIFY(!badge->isVisible());
    QVERIFY(badge->text().isEmpty());
    shot(w, QStringLiteral("goodsnotices_empty"));

    // Return with nothing left asks nothing.
    prompter->clear();
    // With an empty list there is no notice to ask about, so Return must stop before the question;
    // the count of confirmations stays at the one from above.
    QTest::keyClick(child<QListWidget>(w, "noticelist"), Qt::Key_Return);
    QVERIFY(prompter->records().isEmpty());
    QCOMPARE(fx->office().requests(kConfirm).size(), 1);
}

void TestGoodsNotices::lastOfItsPageStepsBack()
{
    // Page 2 holds a single notice. Confirming it leaves eight, which fit on one page, so page 2
    // no longer exists.
    keepWaiting(*fx, 9);
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    QTest::mouseClick(child<QPushButton>(w, "btnnextpage"), Qt::LeftButton);
    QCOMPARE(textOf(w, "lblpagenum"), QStringLiteral("2/2"));
    prompter->answer(1);
    QTest::mouseClick(child<QPushButton>(w, "confirmGoodsBtn"), Qt::LeftButton);
    // The window goes back to the page before instead of showing an empty page 2 of 1. The
    // placeholder stays hidden, because notices are still waiting.
    QCOMPARE(textOf(w, "lblpagenum"), QStringLiteral("1/1"));
    QCOMPARE(child<QListWidget>(w, "noticelist")->count(), 8);
    QCOMPARE(textOf(w, "noticecountlbl"), QStringLiteral("8"));
    QVERIFY(!child<NoNoticeDataForm>(w, "NoNoticeDataForm")->isVisible());
    QVERIFY(!child<QPushButton>(w, "btnnextpage")->isEnabled());
}

void TestGoodsNotices::nothingWaiting()
{
    // Run in both window modes, since the placeholder is sized from the sale screen. With the
    // preference on, the screen is fixed at 1366 by 768 and the placeholder is 1081 wide and 678
    // high.
    for (int maximised : {0, 1}) {
        sale.reset();
        // Preference and reply are set before open(), so that the screen and the window start with
        // them.
        TillPreferences::current().setMainWindowMaximised(maximised);
        fx->office().setReply(kList, listReply(0, QJsonArray()));
        open();
        if (maximised)
            sale->setFixedSize(1366, 768);
        GoodsNotices *w = openNotices();
        QVERIFY(w);
        QCOMPARE(w->size(), sale->size());
        auto *placeholder = child<NoNoticeDataForm>(w, "NoNoticeDataForm");
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->geometry(), QRect(285, 98, sale->width() - 285, sale->height() - 90));
        QCOMPARE(textOf(w, "noticecountlbl"), QStringLiteral("0"));
        // No notices means no pages: 0 of 0, and not 1 of 1.
        QCOMPARE(textOf(w, "lblpagenum"), QStringLiteral("0/0"));
        shot(w, maximised ? QStringLiteral("goodsnotices_empty_max")
                          : QStringLiteral("goodsnotices_empty_first"));

        // Nothing to page through: no page is asked for, none below 1.
        const int lists = fx->office().requests(kList).size();
        for (const char *name : {"btnprevpage", "btnnextpage"}) {
            auto *b = child<QPushButton>(w, name);
            QVERIFY(!b->isEnabled());
            // Qt drops a click on a disabled button, so this shows only that the buttons are off.
            // The two slots are called directly afterwards to test their own limits.
            QTest::mouseClick(b, Qt::LeftButton);
        }
        w->getNoticePrevPage();
        w->getNoticeNextPage();
        // Neither slot sent a request, so page 0 and a page beyond the last are never asked for.
        QCOMPARE(fx->office().requests(kList).size(), lists);

        // A failed fetch leaves the list empty and says nothing.
        fx->office().setRefusal(kList);
        // The fetch is triggered directly, as it would be by a later refresh. A failure here is
        // silent, unlike a failed confirmation.
        w->updataNoticeList();
        QCOMPARE(child<QListWidget>(w, "noticelist")->count(), 0);
        QVERIFY(prompter->texts(Prompter::Banner).isEmpty());
        fx->office().clearOverride(kList);
    }
}

void TestGoodsNotices::keys()
{
    GoodsNotices *w = openNotices();
    QVERIFY(w);
    auto *list = child<QListWidget>(w, "noticelist");

    // Return in the list and in the window both ask before confirming.
    prompter->answer(0);
    // Each Return takes one queued answer. Counting the records shows that each key press asks
    // exactly once.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(prompter->records().size(), 1);
    prompter->answer(0);
    // Enter on the keypad is a different key from Return and is sent to the window itself, not to
    // the list, so both the key and the place are covered.
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(prompter->records().size(), 2);
    QVERIFY(fx->office().requests(kConfirm).isEmpty());

    // Escape closes the window in two steps. The sale screen forgets it at once and it is hidden,
    // but it is deleted only when the event loop runs. That is why w can still be asked for its
    // visibility below, while the end is watched through this guarded pointer.
    QPointer<GoodsNotices> gone(w);
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!SaleProbe::goodsNotices(sale));
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(!gone);
    // The sale goes on where it was: the barcode input has the focus without a click.
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(child<QLineEdit>(sale.get(), "scanBarcode")));

    // The window can be opened again, and its back button closes it the same way.
    w = openNotices();
    QVERIFY(w);
    QTest::mouseClick(child<QPushButton>(w, "btnback"), Qt::LeftButton);
    QVERIFY(!SaleProbe::goodsNotices(sale));
    // Looks for leftovers of the class under the sale screen, so the window must be deleted and
    // not merely hidden.
    QTRY_VERIFY(sale->findChildren<GoodsNotices *>().isEmpty());
}

void TestGoodsNotices::missingStyleSheet()
{
    // The window goes on unstyled: no alert, the program does not end mid-sale.
    QVERIFY(GoodsNoticeStyle::read(QStringLiteral(":/free/resource/freeres/none.qss")).isEmpty());
    // A style sheet that cannot be read gives an empty text and no prompt.
    QVERIFY(prompter->records().isEmpty());
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        ShopSettings::current().setEdition(edition);
        // The built-in sheets for the window and for the rows must have content in both editions,
        // so that the empty text above stays the exception.
        for (auto sheet : {GoodsNoticeStyle::Window, GoodsNoticeStyle::Row})
            QVERIFY(!GoodsNoticeStyle::sheet(sheet).isEmpty());
    }
}

// The main function sets up a QApplication before the tests run, as widgets cannot be created
// without one. The moc output follows because Q_OBJECT is used inside this source file.
QTEST_MAIN(TestGoodsNotices)
#include "tst_goodsnotices.moc"
