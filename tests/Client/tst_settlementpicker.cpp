// The member picker of the settlement dialogs, over a dialog of its own against the
// local back office: the opening list, blank rows, the chosen member's record, signed
// balances, cancelling once, and a missing style sheet that leaves it unstyled.

#include "LogLines.h"
#include "memberwindow.h"

#include "Client/clientstyle.h"
#include "Client/selectclientcheckout.h"
#include "settings/shopsettings.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace salewindow;
using memberwindow::listReply;
using MCol = TableModelFactory::ClientCol;

namespace {

// Puts the member picker over a plain dialog widget and reads it through its table model, its
// fields and its two signals, sendClientInfo for a choice and cancelSelectClient for leaving. Most
// tests set the reply to the member query first and then call openPicker, because the picker asks
// for its list while it opens; the others work with the demo shop's members. The picker deletes
// itself after a choice or a cancel, so tests that wait for this hold it in a QPointer.
const QString kQuery = QStringLiteral("ClientInfo/QueryClientInfo");

// Builds one record whose values follow from n: member 1 has the id C9001, the card 771 and a
// balance of 10. Entries in over replace the fields of the same name, so a test spells out only
// what matters to it.
QJsonObject member(int n, const QJsonObject &over = QJsonObject())
{
    QJsonObject m{{QStringLiteral("clientid"), QStringLiteral("C9%1").arg(n, 3, 10, QChar('0'))},
                  {QStringLiteral("clientcode"), QStringLiteral("77%1").arg(n)},
                  {QStringLiteral("clientname"), QStringLiteral("会员%1").arg(n)},
                  {QStringLiteral("clienttel"), QStringLiteral("1390000%1").arg(n)},
                  {QStringLiteral("clientstate"), 1},
                  {QStringLiteral("preamt"), 10.0 * n},
                  {QStringLiteral("receivablesamt"), 0},
                  {QStringLiteral("discountrate"), 95},
                  {QStringLiteral("totalpoints"), 5},
                  {QStringLiteral("rankname"), QStringLiteral("金卡会员")},
                  {QStringLiteral("birthtype"), 0},
                  {QStringLiteral("clientbirth"), QStringLiteral("3-15")},
                  {QStringLiteral("isopenmicro"), 1}};
    // insert overwrites a key that is there already and adds one that is not.
    for (auto it = over.begin(); it != over.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

QJsonArray members(int count)
{
    QJsonArray list;
    // Counting starts at 1, so table row 0 shows member 1.
    for (int i = 1; i <= count; ++i)
        list.append(member(i));
    return list;
}

} // namespace

class TestSettlementPicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyOpeningList();
    void rowsAndBlankRows_data();
    void rowsAndBlankRows();
    void chosenRecord();
    void cancelOnce_data();
    void cancelOnce();
    void searchAndKeys();
    void missingStyleSheet();

private:
    // The picker is a child of dialog. One that a test does not delete goes away with the dialog
    // in cleanup.
    SelectClientCheckOut *openPicker();
    QStandardItemModel *model(SelectClientCheckOut *p);

    std::unique_ptr<BackOfficeFixture> fx;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<QWidget> dialog;
};

void TestSettlementPicker::init()
{
    // The spies on sendClientInfo keep its pointer.
    qRegisterMetaType<QJsonObject *>("QJsonObject*");
    fx = std::make_unique<BackOfficeFixture>();
    prompter = std::make_unique<ScriptedPrompter>();
    HttpClient::setForcedConnection(1);
    logIn();
    dialog = std::make_unique<QWidget>();
    dialog->resize(900, 600);
    dialog->show();
    dialog->activateWindow();
    // The tests compare the focus widget, and the application has none while its window is
    // inactive. This only warns, so a failed focus check later has its likely cause in the output.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the dialog did not become active");
}

void TestSettlementPicker::cleanup()
{
    // A static value that would otherwise leave the pickers of the following tests without their
    // style sheet.
    ClientStyle::sheetOverride.clear();
    ShopSettings::current().setEdition(QStringLiteral("0"));
    // The dialog goes first and takes a picker still open with it, while the prompter and the back
    // office are still there.
    dialog.reset();
    prompter.reset();
    fx.reset();
}

SelectClientCheckOut *TestSettlementPicker::openPicker()
{
    auto *p = new SelectClientCheckOut(dialog.get());
    // A child made after its parent was shown stays hidden until it is shown itself.
    p->show();
    return p;
}

QStandardItemModel *TestSettlementPicker::model(SelectClientCheckOut *p)
{
    // Gives null for any other kind of model; the callers use the result unchecked.
    return qobject_cast<QStandardItemModel *>(child<QTableView>(p, "clientTableView")->model());
}

void TestSettlementPicker::emptyOpeningList()
{
    // The reply has to be set before the picker opens, because the first query is sent by then.
    fx->office().setReply(kQuery, listReply(QJsonArray()));
    QPointer<SelectClientCheckOut> p = openPicker();
    // The opening list is asked for with no search text. A request without the key would read as
    // empty here too.
    QCOMPARE(fx->office().lastRequest(kQuery).json.value(QStringLiteral("ClientKey")).toString(),
             QString());
    auto *search = child<QLineEdit>(p, "tx_search");
    // The notice is written into the search field itself and goes away by itself, which is waited
    // for at the end of this test.
    QCOMPARE(search->text(), QStringLiteral("未找到匹配会员;"));
    // The eight blank rows show without a scroll bar, and the last title keeps the room
    // for its text.
    QCOMPARE(model(p)->rowCount(), 8);
    // With no members the count stays blank and does not show 0.
    QCOMPARE(textOf(p, "clientNumber"), QString());
    auto *table = child<QTableView>(p, "clientTableView");
    // Column widths and the scroll bar are settled only when the window is on screen and its
    // pending events are done, so the measurements come after this.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCoreApplication::processEvents();
    QVERIFY(memberwindow::shot(dialog.get(), QStringLiteral("settlementpicker-empty")));
    QVERIFY(!table->verticalScrollBar()->isVisible());
    QHeaderView *header = table->horizontalHeader();
    QCOMPARE(model(p)->headerData(MCol::RankName, Qt::Horizontal).toString(),
             QStringLiteral("卡类型"));
    // Left edge plus width is the right edge of the last column; it must not pass the visible
    // width of the table.
    QVERIFY(header->sectionViewportPosition(MCol::RankName) + header->sectionSize(MCol::RankName) <=
            table->viewport()->width());
    QVERIFY(header->sectionSize(MCol::RankName) >
            header->fontMetrics().horizontalAdvance(QStringLiteral("卡类型")) + 12);
    QSignalSpy chosen(p.data(), &SelectClientCheckOut::sendClientInfo);
    // The current row is a blank one, so Return must not send a member.
    QTest::keyClick(child<QTableView>(p, "clientTableView"), Qt::Key_Return);
    QVERIFY(chosen.isEmpty());
    QTRY_COMPARE(search->text(), QString());
    QVERIFY(p);
    delete p;
}

// count is the number of active members, rows the number of table rows. Three members are filled
// up with four blank rows to 7, while ten need no filling.
void TestSettlementPicker::rowsAndBlankRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("edition");
    QTest::newRow("three") << 3 << 7 << "0";
    QTest::newRow("three, chain edition") << 3 << 7 << "1";
    QTest::newRow("ten") << 10 << 10 << "0";
}

void TestSettlementPicker::rowsAndBlankRows()
{
    QFETCH(int, count);
    QFETCH(QString, edition);
    ShopSettings::current().setEdition(edition);
    QJsonArray list = members(count);
    // Two stopped members, the second one's state sent as text.
    list.append(member(99, {{QStringLiteral("clientstate"), 0}}));
    // The reply now holds two members more than count. If either were listed, the number shown and
    // the filled rows checked below would both be too high.
    list.append(member(98, {{QStringLiteral("clientstate"), QStringLiteral("0")}}));
    fx->office().setReply(kQuery, listReply(list));
    SelectClientCheckOut *p = openPicker();
    QStandardItemModel *m = model(p);
    QTEST(m->rowCount(), "rows");
    QCOMPARE(textOf(p, "clientNumber"), QString::number(count));
    for (int r = 0; r < m->rowCount(); ++r) {
        // Each member made here has a discount, so an empty discount cell marks a blank row.
        const bool filled = r < count;
        QCOMPARE(!m->index(r, MCol::Discount).data().toString().isEmpty(), filled);
    }
    QCOMPARE(m->index(0, MCol::Name).data().toString(), QStringLiteral("会员1"));
    auto *table = child<QTableView>(p, "clientTableView");
    // The first member is current and the table has the focus, so the list can be used from the
    // keyboard at once.
    QCOMPARE(QApplication::focusWidget(), table);
    QCOMPARE(table->currentIndex().row(), 0);
    if (count == 3) {
        // One shade of the dark layer up to the window's top and left edges.
        const QImage seen = p->grab().toImage();
        QCOMPARE(seen.pixelColor(2, p->height() / 2), seen.pixelColor(40, p->height() / 2));
        QCOMPARE(seen.pixelColor(p->width() / 2, 2), seen.pixelColor(p->width() / 2, 40));
        QVERIFY(memberwindow::shot(dialog.get(), QStringLiteral("settlementpicker-") + edition));
    }
    delete p;
}

void TestSettlementPicker::chosenRecord()
{
    // The first member owes exactly what the second has to his credit, so a lost minus sign would
    // make the two balances look alike.
    fx->office().setReply(kQuery, listReply({member(1, {{QStringLiteral("preamt"), -12.5},
                                                        {QStringLiteral("receivablesamt"), 12.5},
                                                        {QStringLiteral("totalpoints"), 12.6}}),
                                             member(2, {{QStringLiteral("preamt"), 12.5}})}));
    QPointer<SelectClientCheckOut> p = openPicker();
    QStandardItemModel *m = model(p);
    // A debt shows signed, unlike a balance of the same size.
    QCOMPARE(m->index(0, MCol::Balance).data().toString(), QStringLiteral("-12.50"));
    QCOMPARE(m->index(1, MCol::Balance).data().toString(), QStringLiteral("12.50"));
    QCOMPARE(m->index(0, MCol::Arrears).data().toString(), QStringLiteral("12.50"));

    QJsonObject got;
    int times = 0;
    connect(p.data(), &SelectClientCheckOut::sendClientInfo, this, [&](QJsonObject *c) {
        // The record is copied while the signal is being handled, so the checks below do not
        // depend on how long the pointer stays valid.
        got = *c;
        ++times;
    });
    QSignalSpy cancelled(p.data(), &SelectClientCheckOut::cancelSelectClient);
    // No row is clicked before this: the button takes the current row, which is the first one
    // after opening.
    QTest::mouseClick(child<QPushButton>(p, "addClient"), Qt::LeftButton);
    QCOMPARE(times, 1);
    QVERIFY(cancelled.isEmpty());
    // The exact number of fields is checked, so one added or dropped shows up even if it is not
    // named below.
    QCOMPARE(got.keys().size(), 12);
    QCOMPARE(got.value(QStringLiteral("ClientId")).toString(), QStringLiteral("C9001"));
    QCOMPARE(got.value(QStringLiteral("ClientCode")).toString(), QStringLiteral("771"));
    QCOMPARE(got.value(QStringLiteral("ClientName")).toString(), QStringLiteral("会员1"));
    // 12.6 points are handed over as the whole number 13.
    QCOMPARE(got.value(QStringLiteral("TotalPoints")).toDouble(), 13.0);
    // The balance is passed on as a number with its sign, not as the text "-12.50" from the table.
    QCOMPARE(got.value(QStringLiteral("PreAmt")).toDouble(), -12.5);
    QCOMPARE(got.value(QStringLiteral("DiscountRate")).toDouble(), 95.0);
    QCOMPARE(got.value(QStringLiteral("BirthType")).toInt(), 0);
    QVERIFY(!got.contains(QStringLiteral("BalanceAmt")));
    QTRY_VERIFY(!p);
}

void TestSettlementPicker::cancelOnce_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Escape") << 0;
    QTest::newRow("取消") << 1;
    QTest::newRow("Return on 取消") << 2;
}

void TestSettlementPicker::cancelOnce()
{
    QFETCH(int, how);
    fx->office().setReply(kQuery, listReply(members(2)));
    // Listens from before the picker is made, so warnings from opening and from closing are both
    // caught.
    LogLines log;
    QPointer<SelectClientCheckOut> p = openPicker();
    QSignalSpy cancelled(p.data(), &SelectClientCheckOut::cancelSelectClient);
    QSignalSpy chosen(p.data(), &SelectClientCheckOut::sendClientInfo);
    auto *table = child<QTableView>(p, "clientTableView");
    auto *cancel = child<QPushButton>(p, "cancle_btn");
    if (how == 0) {
        QTest::keyClick(table, Qt::Key_Escape);
        // The picker still exists at this point, as its deletion waits for the event loop. The
        // second key reaches it and must not send the signal again.
        QTest::keyClick(table, Qt::Key_Escape); // a second Escape before it is gone
    } else if (how == 1) {
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else {
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
    }
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(chosen.isEmpty());
    // The focus is back on the dialog at once, before the picker has been deleted.
    QCOMPARE(QApplication::focusWidget(), dialog.get());
    QTRY_VERIFY(!p);
    // Opened and closed without a word in the log.
    QVERIFY2(log.warnings().isEmpty(), qPrintable(log.warnings().join(QLatin1Char('\n'))));
}

void TestSettlementPicker::searchAndKeys()
{
    // No reply is set here, so the back office runs the search itself on its own data.
    SelectClientCheckOut *p = openPicker(); // the demo shop's members
    auto *search = child<QLineEdit>(p, "tx_search");
    auto *table = child<QTableView>(p, "clientTableView");
    auto *add = child<QPushButton>(p, "addClient");
    search->setFocus();
    search->setText(QStringLiteral("王芳"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(fx->office().lastRequest(kQuery).json.value(QStringLiteral("ClientKey")).toString(),
             QStringLiteral("王芳"));
    QCOMPARE(textOf(p, "clientNumber"), QStringLiteral("1"));
    // The one member found is in debt, and the minus sign shows.
    QCOMPARE(model(p)->index(0, MCol::Balance).data().toString(), QStringLiteral("-50.00"));
    QCOMPARE(QApplication::focusWidget(), table);
    // Tab to "加入", Down goes back into the table one row further.
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), add);
    QTest::keyClick(add, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), table);
    // The search left one member in row 0, so one step down lands on a filler row, where Return
    // must choose nothing.
    QCOMPARE(table->currentIndex().row(), 1); // a blank row
    QSignalSpy chosen(p, &SelectClientCheckOut::sendClientInfo);
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(chosen.isEmpty());
    // Back on the member's row, Return on the button sends the record. The single signal counted
    // also shows that the blank row sent none.
    table->setCurrentIndex(model(p)->index(0, 0));
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
}

void TestSettlementPicker::missingStyleSheet()
{
    // Set before the picker is built, because the sheet is looked for by then; cleanup takes it
    // back.
    ClientStyle::sheetOverride = QStringLiteral("/nonexistent/popup.qss");
    QPointer<SelectClientCheckOut> p = openPicker();
    QVERIFY(p);
    QVERIFY(p->isVisible());
    // A missing sheet costs only the looks: the cashier gets no alert, and the list is still
    // loaded and counted.
    QVERIFY(prompter->texts(Prompter::Alert).isEmpty());
    QCOMPARE(textOf(p, "clientNumber"), QString::number(8 - 1)); // the shop's active members
    delete p;
}

QTEST_MAIN(TestSettlementPicker)
#include "tst_settlementpicker.moc"
