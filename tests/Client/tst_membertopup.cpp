// The member top-up over the sale screen, against the local back office: the cashier
// binds a member, presses "充值", types the amounts and settles by cash, bank card or
// mobile payment. What is posted, printed, pushed and reported; the owed member's offset
// question; a refused save; the pay-way chooser and the payment windows; and a paid
// online top-up whose save failed, which is never paid twice.

#include "CustomerDisplayParts.h"
#include "memberwindow.h"

#include "ActionURL.h"
#include "Client/ClientPayForm.h"
#include "OnlinePay/NoBindScanCodePayForm.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/choosepaytypeform.h"
#include "Print/print.h"
#include "SaveJournal.h"
#include "Session.h"
#include "Sqlite.h"
#include "os/BrowserOpener.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace salewindow;

namespace {

const QString kTopUp = QStringLiteral("ClientInfo/AddClientReceive");
const QString kPaidAtOnce = QStringLiteral("134567890123456789");

struct Start
{
    int mode;
    QJsonArray jobs;
};

} // namespace

class TestMemberTopUp : public QObject, public Window
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cashTopUpRoad();
    void owedMemberIsAskedAboutTheOffset();
    void refusedTopUpKeepsTheForm();
    void refusalShowsTheReasonAndTheRetry();
    void unwritableJournalRefusesTheTopUp();
    void unansweredTopUpIsStoredOnce();
    void unsureTopUpIsLocked_data();
    void unsureTopUpIsLocked();
    void refusalOfTheSessionKeepsTheUnsureLock();
    void drawerOnlyWithoutReceipt_data();
    void drawerOnlyWithoutReceipt();
    void inputRefusals_data();
    void inputRefusals();
    void wechatPayChooserThenWindow();
    void rememberedWayAndFixedQr();
    void paidOrderIsNeverPaidTwice();
    void closingAfterARefusedTopUpCancelsThePayment_data();
    void closingAfterARefusedTopUpCancelsThePayment();
    void chainEditionHasNoMobileWays();
    void mobilePayNotSwitchedOn();
    void closingReportsTheBalance();
    void unpaidWindowGivesTheKeysBack_data();
    void unpaidWindowGivesTheKeysBack();

private:
    Sale *openSale();
    ClientPayForm *openTopUp(const QString &card);
    void settle(ClientPayForm *form, const QString &amount, const QString &gift);
    QString remembered() const;
    void remember(int way);
    // Member 8002's top-up of 80 + 8 paid by WeChat Pay with a code paid at once, the save
    // refused ("系统繁忙"); null when the form or the payment window did not come.
    ClientPayForm *paidTopUpRefused();
    QString alertWith(const QString &part) const
    {
        return prompter->textWith(Prompter::Alert, part);
    }
    double storedBalance(const QString &clientId) const;

    QList<Start> starts;
};

// The online orders the till keeps written down for a later start.
int openOrders()
{
    const auto rows = Sqlite::query(SaveJournal::databasePath(),
                                    QStringLiteral("SELECT count(*) AS n FROM till_open_orders"));
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("n")).toInt();
}

void TestMemberTopUp::initTestCase()
{
    Restart::setHandler([](const QStringList &) {});
}

void TestMemberTopUp::init()
{
    setUp();
    logIn();
    Print::setPrinterPresent(true);
    Print::startHook = [this](int mode, const QJsonArray &jobs) { starts.append({mode, jobs}); };
    AppProperty::HomeDir = fx->home();
    QDir(fx->home()).mkpath(QStringLiteral("temp"));
    starts.clear();
}

void TestMemberTopUp::cleanup()
{
    OrderFollower::dropAll(); // nothing of this test follows its server into the next one
    Print::startHook = nullptr;
    HttpClient::setTimeoutMs(15000);
    memberwindow::restoreScreen();
    tearDown();
    ShopSettings::current().setEdition(QStringLiteral("0")); // the demo shop logs in single-store
}

Sale *TestMemberTopUp::openSale()
{
    Sale *w = open();
    memberwindow::waitForStartUp(w);
    return w;
}

ClientPayForm *TestMemberTopUp::openTopUp(const QString &card)
{
    auto *member = child<QLineEdit>(sale.get(), "scanClient");
    member->setText(card);
    SaleProbe::on_scanClient_returnPressed(sale);
    if (sale->saleController().order().clientId.isEmpty())
        return nullptr;
    prompter->clear();
    fx->office().clearLog();
    QTest::mouseClick(child<QPushButton>(sale.get(), "pb_topup"), Qt::LeftButton);
    return sale->findChild<ClientPayForm *>();
}

// The amount typed over the selected "100.00", Tab, the gift, Enter.
void TestMemberTopUp::settle(ClientPayForm *form, const QString &amount, const QString &gift)
{
    auto *field = child<QLineEdit>(form, "tx_balance");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, amount);
    QTest::keyClick(field, Qt::Key_Tab);
    auto *giving = child<QLineEdit>(form, "tx_giving");
    QCOMPARE(QApplication::focusWidget(), giving);
    QCOMPARE(giving->selectedText(), QStringLiteral("0.00"));
    QTest::keyClicks(giving, gift);
    QTest::keyClick(giving, Qt::Key_Return);
}

QString TestMemberTopUp::remembered() const
{
    SysDataDBHelper db;
    const auto rows = db.query(
        QStringLiteral("select value from z_ProductState where ID = ? and name = ?"),
        {Session::current().login().getUserId(), QStringLiteral("isrememberonlinepaytype")});
    return rows.isEmpty() ? QStringLiteral("none") : rows.first().value(QStringLiteral("value"));
}

void TestMemberTopUp::remember(int way)
{
    SysDataDBHelper db;
    QVERIFY(db.exeSQL(QStringLiteral("insert into z_ProductState (ID, name, value, content) "
                                     "values (?, ?, ?, ?)"),
                      {Session::current().login().getUserId(),
                       QStringLiteral("isrememberonlinepaytype"), way, QString()}));
}

ClientPayForm *TestMemberTopUp::paidTopUpRefused()
{
    remember(2);
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8002"));
    if (!form)
        return nullptr;
    fx->office().setReply(kTopUp,
                          QJsonObject{{QStringLiteral("IsSuccess"), false},
                                      {QStringLiteral("Message"), QStringLiteral("系统繁忙")}});
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F4);
    settle(form, QStringLiteral("80"), QStringLiteral("8"));
    auto *pay = form->findChild<ScanCodePayForm *>();
    if (!pay)
        return nullptr;
    auto *input = child<QLineEdit>(pay, "le_scanbarcode");
    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    return form;
}

double TestMemberTopUp::storedBalance(const QString &clientId) const
{
    double balance = 0;
    fx->office().withStore([&](backoffice::Store &s) {
        balance = s.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId)
                      .value(QStringLiteral("preamt"))
                      .toDouble();
    });
    return balance;
}

void TestMemberTopUp::cashTopUpRoad()
{
    ShopSettings::current().setMicroPayOn(true); // the shop sends WeChat notices
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001")); // 张伟, 500, WeChat member
    QVERIFY(form);
    QCOMPARE(textOf(form, "lbl_membername"), QStringLiteral("张伟  "));
    QCOMPARE(textOf(form, "lbl_memberno"), QStringLiteral("8001  "));
    QCOMPARE(textOf(form, "lbl_balance"), QStringLiteral("500.00元  "));
    QCOMPARE(textOf(form, "tx_balance"), QStringLiteral("100.00"));
    QVERIFY(memberwindow::shot(sale.get(), QStringLiteral("topup-cash-over-sale")));
    QSignalSpy display(form, &ClientPayForm::signal_send);
    QSignalSpy over(form, &ClientPayForm::SaveOver);
    QPointer<Print> printer = form->printer();
    // F1 with cash chosen already changes nothing.
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F1);
    QCOMPARE(form->currentPayWay(), 1);
    settle(form, QStringLiteral("200"), QStringLiteral("20"));

    QVERIFY(prompter->saw(QStringLiteral("确认为会员 张伟    现金充值200元，赠送20元？")));
    QVERIFY(prompter->saw(QStringLiteral("充值成功!")));
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QCOMPARE(customerdisplay::eventJson(display.first().at(0)),
             (QJsonObject{{QStringLiteral("type"), 5},
                          {QStringLiteral("save"), 200.0},
                          {QStringLiteral("gift"), 20.0}}));

    const QJsonObject posted = fx->office().lastRequest(kTopUp).json;
    QCOMPARE(posted.value(QStringLiteral("AmtCurReceive")).toDouble(), 200.0);
    QCOMPARE(posted.value(QStringLiteral("FavAmt")).toDouble(), 20.0);
    QCOMPARE(posted.value(QStringLiteral("RemainPreAmt")).toDouble(), 720.0);
    QCOMPARE(posted.value(QStringLiteral("TopUpType")).toInt(), 1);
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 720.0);

    // The receipt, with what the member has now.
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.at(0).mode, 1);
    const QJsonObject job = starts.at(0).jobs.at(0).toObject();
    QCOMPARE(job.value(QStringLiteral("BillType")).toInt(), 3);
    QCOMPARE(job.value(QStringLiteral("RemainAmt")).toDouble(), 720.0);
    QCOMPARE(job.value(QStringLiteral("AccountName")).toString(), QStringLiteral("现金"));
    QCOMPARE(job.value(QStringLiteral("ClientName")).toString(), QStringLiteral("张伟  "));
    QVERIFY(job.value(QStringLiteral("ReceiveNo")).toString().startsWith(QLatin1String("CZ")));
    // The print thread outlives the form for its run, then goes.
    QTRY_VERIFY(!printer);

    // The member's WeChat notice and text message.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/PushMessage")).size(), 1);
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    const QJsonObject sms = fx->office().lastRequest(QStringLiteral("Common/SmsPushMessage")).json;
    QCOMPARE(sms.value(QStringLiteral("Balance")).toDouble(), 720.0);
    QCOMPARE(sms.value(QStringLiteral("Amt")).toString(), QStringLiteral("200"));

    // The opener heard the saved top-up, and the sale screen shows the new balance.
    QCOMPARE(over.size(), 1);
    QCOMPARE(ClientPayRules::displayRecord(over.first().at(0).value<ClientPayRules::TopUpOutcome>())
                 .value(QStringLiteral("state")),
             QJsonValue(true));
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("720.00"));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(sale.get(), "scanBarcode"));
    ShopSettings::current().setMicroPayOn(false);
}

void TestMemberTopUp::owedMemberIsAskedAboutTheOffset()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8003")); // 王芳 owes 50
    QVERIFY(form);
    QCOMPARE(textOf(form, "lbl_balance"), QStringLiteral("0.00元  "));
    prompter->answer(0); // not yet
    settle(form, QStringLiteral("30"), QStringLiteral("0"));
    QCOMPARE(prompter->last().text,
             QStringLiteral(
                 "会员 王芳   欠款50元，本次充值将做抵消，抵消后该会员剩余欠款为20元，是否确认？"));
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QVERIFY(fx->office().requests(kTopUp).isEmpty());
    auto *field = child<QLineEdit>(form, "tx_balance");
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), QStringLiteral("30"));

    QTest::keyClick(field, Qt::Key_Enter);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    const QJsonObject posted = fx->office().lastRequest(kTopUp).json;
    QCOMPARE(posted.value(QStringLiteral("Arrears")).toDouble(), 50.0);
    QCOMPARE(posted.value(QStringLiteral("RemainPreAmt")).toDouble(), 30.0);
    QCOMPARE(posted.value(QStringLiteral("arrearsRemainPreAmt")).toDouble(), 0.0);
    QCOMPARE(starts.at(0).jobs.at(0).toObject().value(QStringLiteral("RemainArrears")).toDouble(),
             20.0);
    QCOMPARE(textOf(sale.get(), "lbl_balance_title"), QStringLiteral("欠款"));
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("20.00"));
    QCOMPARE(storedBalance(QStringLiteral("C0003")), -20.0);
}

void TestMemberTopUp::refusedTopUpKeepsTheForm()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001"));
    QVERIFY(form);
    fx->office().setReply(
        kTopUp, QJsonObject{{QStringLiteral("IsSuccess"), false},
                            {QStringLiteral("Message"), QStringLiteral("充值活动已结束")}});
    QSignalSpy over(form, &ClientPayForm::SaveOver);
    // F2: bank card. Arrow keys jump between the two amounts, all text selected.
    auto *amount = child<QLineEdit>(form, "tx_balance");
    auto *giving = child<QLineEdit>(form, "tx_giving");
    QTest::keyClick(amount, Qt::Key_F2);
    QCOMPARE(form->currentPayWay(), 2);
    QTest::keyClick(amount, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), giving);
    QTest::keyClick(giving, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), amount);
    QCOMPARE(amount->selectedText(), QStringLiteral("100.00"));
    settle(form, QStringLiteral("50"), QStringLiteral("0"));
    QVERIFY(prompter->saw(QStringLiteral("确认为会员 张伟    银联卡充值50元，赠送0元？")));
    const auto banners = prompter->texts(Prompter::Banner);
    QCOMPARE(banners.mid(banners.size() - 2),
             (QStringList{QStringLiteral("充值活动已结束"), QStringLiteral("充值失败，请重试")}));
    QCOMPARE(over.size(), 1);
    QCOMPARE(
        ClientPayRules::displayRecord(over.first().at(0).value<ClientPayRules::TopUpOutcome>()),
        (QJsonObject{{QStringLiteral("state"), false}, {QStringLiteral("Balance"), 500.0}}));
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "tx_balance"));
    QVERIFY(starts.isEmpty());
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("500.00"));
    QTest::qWait(50); // no notification is on its way
    QVERIFY(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).isEmpty());

    // Settled again once the server takes it.
    fx->office().clearOverrides();
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0);
    QCOMPARE(fx->office().lastRequest(kTopUp).json.value(QStringLiteral("TopUpType")).toInt(), 2);
    QCOMPARE(starts.at(0).jobs.at(0).toObject().value(QStringLiteral("AccountName")).toString(),
             QStringLiteral("银联卡"));
}

// The member went from the back office since the card was read: the server's reason and
// the request to try again are both on the screen, the reason first.
void TestMemberTopUp::refusalShowsTheReasonAndTheRetry()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001")); // 张伟, 500
    QVERIFY(form);
    fx->office().withStore([](backoffice::Store &s) {
        QJsonArray kept;
        for (const QJsonValue &m : s.list(QStringLiteral("members"))) {
            if (m.toObject().value(QStringLiteral("clientid")).toString() != QLatin1String("C0001"))
                kept.append(m);
        }
        s.setList(QStringLiteral("members"), kept);
    });
    prompter->showBanners(true);
    settle(form, QStringLiteral("50"), QStringLiteral("0"));
    QVERIFY(prompter->saw(QStringLiteral("确认为会员 张伟    现金充值50元，赠送0元？")));
    QCOMPARE(ScriptedPrompter::shownBanners(*sale),
             (QStringList{QStringLiteral("会员不存在"), QStringLiteral("充值失败，请重试")}));
    QVERIFY(memberwindow::shot(sale.get(), QStringLiteral("topup-refused")));
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "tx_balance"));
}

// The till cannot write the top-up down (a folder stands where its database goes, as a
// full or read-only disk would refuse it): it is not sent, the cashier is told why, and
// the form stays; once the journal can be written, Enter stores it once: 500 + 50.
void TestMemberTopUp::unwritableJournalRefusesTheTopUp()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001")); // 张伟, 500
    QVERIFY(form);
    const QString path = SaveJournal::databasePath();
    Sqlite::close(path);
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    settle(form, QStringLiteral("50"), QStringLiteral("0"));
    QVERIFY(prompter->saw(QStringLiteral("确认为会员 张伟    现金充值50元，赠送0元？")));
    const auto banners = prompter->texts(Prompter::Banner);
    QCOMPARE(banners.mid(banners.size() - 2),
             (QStringList{QStringLiteral("本机无法记下这张单据（磁盘已满或文件夹只读），"
                                         "单据未发送，请处理后重新结算"),
                          QStringLiteral("充值失败，请重试")}));
    QVERIFY(fx->office().requests(kTopUp).isEmpty());
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 500.0);

    QVERIFY(QDir(path).removeRecursively());
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QCOMPARE(fx->office().requests(kTopUp).size(), 1);
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0);
}

// The save went out and no answer came in time: the cashier is told it may have gone
// through; settling again is answered with the first result and stores nothing more.
void TestMemberTopUp::unansweredTopUpIsStoredOnce()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001")); // 张伟, 500
    QVERIFY(form);
    fx->office().setLateReply(kTopUp, 1500);
    HttpClient::setTimeoutMs(400);
    QSignalSpy over(form, &ClientPayForm::SaveOver);
    settle(form, QStringLiteral("50"), QStringLiteral("0"));
    QCOMPARE(prompter->last().text,
             QStringLiteral("网络异常，充值可能已成功，再次充值不会重复充值"));
    QCOMPARE(prompter->last().severity, 3);
    QCOMPARE(over.size(), 1);
    QCOMPARE(ClientPayRules::displayRecord(over.first().at(0).value<ClientPayRules::TopUpOutcome>())
                 .value(QStringLiteral("state")),
             QJsonValue(false));
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QVERIFY(starts.isEmpty());
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0); // it did go through

    fx->office().clearOverrides();
    HttpClient::setTimeoutMs(15000);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    // The late one is logged once its answer is out.
    fx->office().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(kTopUp).size(), 2, 3000);
    const auto sent = fx->office().requests(kTopUp);
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TillBillId")),
             sent.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0);
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("550.00"));
}

void TestMemberTopUp::unsureTopUpIsLocked_data()
{
    // How the answer to a cash top-up of 50 on a balance of 500 goes astray after the
    // store, and what the cashier then tries on the form.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("attempt");
    using backoffice::Override;
    QTest::newRow("lost, bank card key") << int(Override::LostReply) << QStringLiteral("F2");
    QTest::newRow("error page, bank card clicked")
        << int(Override::Garbage) << QStringLiteral("bank");
    QTest::newRow("HTTP 500, amount typed") << int(Override::Refusal) << QStringLiteral("amount");
    QTest::newRow("lost, gift typed") << int(Override::LostReply) << QStringLiteral("gift");
    QTest::newRow("lost, keypad digit") << int(Override::LostReply) << QStringLiteral("keypad");
    // Closed, a form opened anew would send the top-up under a new id: stored twice.
    QTest::newRow("lost, Esc") << int(Override::LostReply) << QStringLiteral("Esc");
    QTest::newRow("error page, close button") << int(Override::Garbage) << QStringLiteral("close");
}

// A top-up that may be stored keeps its pay way and amounts until it is settled again:
// sent again as it was, it is stored once and the balance is 500 + 50 = 550.
void TestMemberTopUp::unsureTopUpIsLocked()
{
    QFETCH(int, kind);
    QFETCH(QString, attempt);
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001")); // 张伟, 500
    QVERIFY(form);
    backoffice::Override o;
    o.kind = static_cast<backoffice::Override::Kind>(kind);
    o.afterAction = true;
    fx->office().setOverride(kTopUp, o);
    settle(form, QStringLiteral("50"), QStringLiteral("0"));
    QVERIFY(prompter->saw(QStringLiteral("确认为会员 张伟    现金充值50元，赠送0元？")));
    QCOMPARE(prompter->last().text,
             QStringLiteral("网络异常，充值可能已成功，再次充值不会重复充值"));
    QVERIFY(!prompter->saw(QStringLiteral("充值失败，请重试")));
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0); // it did go through
    fx->office().clearOverrides();
    prompter->clear();

    auto *amount = child<QLineEdit>(form, "tx_balance");
    auto *giving = child<QLineEdit>(form, "tx_giving");
    if (attempt == QLatin1String("F2")) {
        QTest::keyClick(amount, Qt::Key_F2);
    } else if (attempt == QLatin1String("bank")) {
        QTest::mouseClick(child<QPushButton>(form, "chose_bank"), Qt::LeftButton);
    } else if (attempt == QLatin1String("amount")) {
        QTest::keyClicks(amount, QStringLiteral("100"));
    } else if (attempt == QLatin1String("Esc")) {
        QTest::keyClick(amount, Qt::Key_Escape);
    } else if (attempt == QLatin1String("close")) {
        QTest::mouseClick(child<QPushButton>(form, "pb_close"), Qt::LeftButton);
    } else if (attempt == QLatin1String("gift")) {
        giving->setFocus();
        QTest::keyClicks(giving, QStringLiteral("20"));
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), amount);
        QTest::mouseClick(child<QPushButton>(form, "Number_1"), Qt::LeftButton);
    }
    QTRY_VERIFY(prompter->saw(QStringLiteral("上一次结算结果未知，请先再次结算确认")));
    QVERIFY(form->isVisible());
    QCOMPARE(form->currentPayWay(), 1);
    QCOMPARE(amount->text(), QStringLiteral("50"));
    QCOMPARE(giving->text(), QStringLiteral("0"));

    // Settled again: the first result, nothing more stored.
    QTest::keyClick(amount, Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QVERIFY(prompter->saw(QStringLiteral("充值成功!")));
    const auto sent = fx->office().requests(kTopUp);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TillBillId")),
             sent.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TopUpType")).toInt(), 1);
    QCOMPARE(sent.at(1).json.value(QStringLiteral("AmtCurReceive")).toDouble(), 50.0);
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0);
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("550.00"));
}

// A cash top-up of 50 on 500 whose answer was lost; the retry is refused for an expired
// session, which proves nothing about the first send: the pay way stays locked (the card
// key is refused), and after a new login the same top-up settles once: 550, not 600.
void TestMemberTopUp::refusalOfTheSessionKeepsTheUnsureLock()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001")); // 张伟, 500
    QVERIFY(form);
    fx->office().setLostReply(kTopUp);
    settle(form, QStringLiteral("50"), QStringLiteral("0"));
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0);
    fx->office().clearOverrides();

    auto *amount = child<QLineEdit>(form, "tx_balance");
    BackOfficeFixture::dropSession();
    prompter->clear();
    QTest::keyClick(amount, Qt::Key_Return);
    QTRY_VERIFY(prompter->saw(QStringLiteral("登录已失效，请重新登录")));
    QCOMPARE(prompter->last().text,
             QStringLiteral("网络异常，充值可能已成功，再次充值不会重复充值"));
    prompter->clear();
    QTest::keyClick(amount, Qt::Key_F2); // the bank card instead
    QTRY_VERIFY(prompter->saw(QStringLiteral("上一次结算结果未知，请先再次结算确认")));
    QCOMPARE(form->currentPayWay(), 1);

    logIn();
    QTest::keyClick(amount, Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    const auto sent = fx->office().requests(kTopUp);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(2).json.value(QStringLiteral("TillBillId")),
             sent.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(sent.at(2).json.value(QStringLiteral("TopUpType")).toInt(), 1);
    QCOMPARE(storedBalance(QStringLiteral("C0001")), 550.0);
}

void TestMemberTopUp::drawerOnlyWithoutReceipt_data()
{
    QTest::addColumn<bool>("noSettings");
    QTest::newRow("toggle off") << false;
    QTest::newRow("no print settings") << true;
}

void TestMemberTopUp::drawerOnlyWithoutReceipt()
{
    QFETCH(bool, noSettings);
    openSale();
    Clock::Timers timers;
    if (noSettings)
        Common::setPrintSet(QJsonObject());
    ClientPayForm *form = openTopUp(QStringLiteral("8002")); // 李娜, no WeChat
    QVERIFY(form);
    // Without print settings the receipt switch goes off a tenth of a second after the
    // form opened; with them it stays on until the cashier turns it off.
    timers.advance(99);
    QVERIFY(form->printOn());
    timers.advance(1);
    QCOMPARE(form->printOn(), !noSettings);
    if (!noSettings) {
        timers.advance(1000);
        QVERIFY(form->printOn());
        QTest::mouseClick(child<QPushButton>(form, "openPrint"), Qt::LeftButton);
        QVERIFY(!form->printOn());
    }
    prompter->clear();
    settle(form, QStringLiteral("10"), QStringLiteral("0"));
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.at(0).mode, 2);
    QVERIFY(starts.at(0).jobs.isEmpty());
    // No WeChat member: the text message only.
    QTRY_COMPARE(fx->office().requests(QStringLiteral("Common/SmsPushMessage")).size(), 1);
    QVERIFY(fx->office().requests(QStringLiteral("Common/PushMessage")).isEmpty());
}

void TestMemberTopUp::inputRefusals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("amount 0") << "0"
                              << "0"
                              << "充值金额必须大于0！"
                              << "tx_balance";
    QTest::newRow("amount a million") << "1000000"
                                      << "0"
                                      << "充值金额必须小于1000000！"
                                      << "tx_balance";
    QTest::newRow("gift a million") << "10"
                                    << "1000000"
                                    << "赠送金额必须小于1000000！"
                                    << "tx_giving";
    QTest::newRow("gift empty") << "10"
                                << ""
                                << "赠送金额必须为数字！"
                                << "tx_giving";
}

void TestMemberTopUp::inputRefusals()
{
    QFETCH(QString, amount);
    QFETCH(QString, gift);
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001"));
    QVERIFY(form);
    // Past what the fields let a cashier type: set as a scanner or paste would leave them.
    child<QLineEdit>(form, "tx_balance")->setText(amount);
    child<QLineEdit>(form, "tx_giving")->setText(gift);
    QTest::mouseClick(child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    QTEST(prompter->last().text, "message");
    QCOMPARE(prompter->last().severity, 2);
    QFETCH(QString, focus);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(prompter->texts(Prompter::Confirm).isEmpty());
    QVERIFY(fx->office().requests(kTopUp).isEmpty());
}

void TestMemberTopUp::wechatPayChooserThenWindow()
{
    openSale();
    QCOMPARE(remembered(), QStringLiteral("none"));
    ClientPayForm *form = openTopUp(QStringLiteral("8002"));
    QVERIFY(form);
    QSignalSpy display(form, &ClientPayForm::signal_send);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F4);
    QCOMPARE(form->currentPayWay(), 4);
    settle(form, QStringLiteral("200"), QStringLiteral("0"));
    QVERIFY(prompter->saw(QStringLiteral("确认为会员 李娜    微信充值200元，赠送0元？")));
    // No remembered way: the row is made with 0 and the cashier is asked.
    QPointer<ChoosePayTypeForm> chooser = form->findChild<ChoosePayTypeForm *>();
    QVERIFY(chooser);
    QCOMPARE(remembered(), QStringLiteral("0"));
    // Closed without a choice: the form as it was, no payment window.
    QTest::keyClick(chooser, Qt::Key_Escape);
    QTRY_VERIFY(!chooser);
    QVERIFY(!form->findChild<ScanCodePayForm *>());
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QCOMPARE(form->currentPayWay(), 4);
    // Settled again: asked again.
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    chooser = form->findChild<ChoosePayTypeForm *>();
    QVERIFY(chooser);
    QTest::mouseClick(child<QPushButton>(chooser, "pb_barcodepay"), Qt::LeftButton);
    auto *pay = form->findChild<ScanCodePayForm *>();
    QVERIFY(pay);
    auto *input = child<QLineEdit>(pay, "le_scanbarcode");
    QTRY_COMPARE(QApplication::focusWidget(), input);
    // The way reached the display with the amounts.
    bool relayed = false;
    for (const QList<QVariant> &m : display) {
        const QJsonObject o = customerdisplay::eventJson(m.at(0));
        relayed |= o.value(QStringLiteral("type")).toInt() == 9 &&
                   o.value(QStringLiteral("Paytype")).toInt() == 2 &&
                   o.value(QStringLiteral("save")).toDouble() == 200.0;
    }
    QVERIFY(relayed);
    QVERIFY(fx->office().requests(kTopUp).isEmpty()); // nothing saved before the money

    QTest::keyClicks(input, kPaidAtOnce);
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!sale->findChild<ClientPayForm *>(), 5000);
    QCOMPARE(fx->office().requests(kTopUp).size(), 1);
    QCOMPARE(fx->office().lastRequest(kTopUp).json.value(QStringLiteral("TopUpType")).toInt(), 4);
    QCOMPARE(storedBalance(QStringLiteral("C0002")), 200.0);
    QVERIFY(prompter->saw(QStringLiteral("充值成功!")));
    QCOMPARE(starts.at(0).jobs.at(0).toObject().value(QStringLiteral("AccountName")).toString(),
             QStringLiteral("微信"));
}

void TestMemberTopUp::rememberedWayAndFixedQr()
{
    remember(2);
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8002"));
    QVERIFY(form);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F3);
    QCOMPARE(form->currentPayWay(), 3);
    // F3 once more does nothing: the focus stays where the cashier put it.
    auto *giving = child<QLineEdit>(form, "tx_giving");
    giving->setFocus();
    QTest::keyClick(giving, Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), giving);

    // Remembered pay code: the payment window at once, the scan line ready.
    QTest::keyClick(giving, Qt::Key_Return);
    auto *pay = form->findChild<ScanCodePayForm *>();
    QVERIFY(pay);
    QVERIFY(!form->findChild<ChoosePayTypeForm *>());
    QCOMPARE(pay->currentPayWay(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(pay, "le_scanbarcode"));
    // Closed without paying: the form stays as it was.
    QTest::mouseClick(child<QPushButton>(pay, "pb_close"), Qt::LeftButton);
    QTRY_VERIFY(!form->findChild<ScanCodePayForm *>());
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QVERIFY(fx->office().requests(kTopUp).isEmpty());
    // Nothing was taken: nothing is locked.
    QVERIFY(!form->onlinePaid());
    QVERIFY(!child<QLineEdit>(form, "tx_balance")->isReadOnly());

    // The shop's own Alipay picture: the fixed window, whatever was remembered. It is the
    // shop's setting on the server too, which then takes an Alipay top-up without an order.
    Common::setSysConfigValue(QStringLiteral("AlipayType"), QStringLiteral("3"));
    fx->office().withStore([](backoffice::Store &s) {
        s.setField(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"),
                   QStringLiteral("AlipayType"), QStringLiteral("ConfigValue"),
                   QStringLiteral("3"));
    });
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QTest::mouseClick(child<QPushButton>(sale.get(), "pb_topup"), Qt::LeftButton);
    form = sale->findChild<ClientPayForm *>();
    QVERIFY(form);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F3);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    auto *fixed = form->findChild<NoBindScanCodePayForm *>();
    QVERIFY(fixed);
    QVERIFY(!form->findChild<ScanCodePayForm *>());
    QTest::mouseClick(child<QPushButton>(fixed, "pb_payed"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QCOMPARE(fx->office().lastRequest(kTopUp).json.value(QStringLiteral("TopUpType")).toInt(), 3);

    // WeChat Pay never takes the fixed picture: the remembered way still.
    QTest::mouseClick(child<QPushButton>(sale.get(), "pb_topup"), Qt::LeftButton);
    form = sale->findChild<ClientPayForm *>();
    QVERIFY(form);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F4);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    QVERIFY(!form->findChild<NoBindScanCodePayForm *>());
    QVERIFY(form->findChild<ScanCodePayForm *>());
}

void TestMemberTopUp::paidOrderIsNeverPaidTwice()
{
    ClientPayForm *form = paidTopUpRefused();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(fx->office().requests(kTopUp).size(), 1, 5000);
    QTRY_VERIFY(prompter->saw(QStringLiteral("充值失败，请重试")));
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);
    QVERIFY(form->onlinePaid());
    const auto payments = [this] {
        int n = 0;
        for (const auto &r : fx->office().requests())
            n += r.action.startsWith(QLatin1String("OnlinePay/wxpayBarcode")) ? 1 : 0;
        return n;
    };
    const int paid = payments();
    // The paid order stays written down while its top-up is not stored.
    QCOMPARE(openOrders(), 1);

    // Way and amounts are locked.
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F1);
    QCOMPARE(form->currentPayWay(), 4);
    QVERIFY(child<QLineEdit>(form, "tx_balance")->isReadOnly());
    QVERIFY(child<QLineEdit>(form, "tx_giving")->isReadOnly());

    // Closing asks first, naming the money taken; "继续充值" stays.
    prompter->answer(0);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Escape);
    QVERIFY(prompter->saw(
        QStringLiteral("移动支付已收款￥80.00，关闭后本次充值不会保存，确定关闭吗？")));
    QCoreApplication::processEvents();
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);

    // Confirming again saves again: no question, no payment window, no new order.
    fx->office().clearOverrides();
    const int confirms = prompter->texts(Prompter::Confirm).size();
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Return);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QCOMPARE(prompter->texts(Prompter::Confirm).size(), confirms);
    QCOMPARE(payments(), paid);
    const auto sent = fx->office().requests(kTopUp);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).json.value(QStringLiteral("AmtCurReceive")).toDouble(), 80.0);
    QCOMPARE(sent.at(1).json.value(QStringLiteral("TillBillId")),
             sent.at(0).json.value(QStringLiteral("TillBillId")));
    QCOMPARE(storedBalance(QStringLiteral("C0002")), 88.0);
    // Stored with its top-up: nothing is left for a later start.
    QCOMPARE(openOrders(), 0);
}

void TestMemberTopUp::closingAfterARefusedTopUpCancelsThePayment_data()
{
    QTest::addColumn<bool>("cancelFails");
    QTest::addColumn<QString>("told");
    QTest::newRow("refunded") << false << QStringLiteral("支付订单已撤销");
    QTest::newRow("refund refused") << true << QStringLiteral("顾客已支付该订单，请为顾客退款。");
}

// 80.00 paid by WeChat Pay, the top-up refused, the cashier closes: the payment is
// cancelled and the cashier hears how it ended, with the amount and the order number.
void TestMemberTopUp::closingAfterARefusedTopUpCancelsThePayment()
{
    QFETCH(bool, cancelFails);
    QFETCH(QString, told);
    fx->office().withStore([cancelFails](backoffice::Store &s) {
        backoffice::setCancelFailsWhenPaid(s, cancelFails);
    });
    ClientPayForm *form = paidTopUpRefused();
    QVERIFY(form);
    QTRY_VERIFY(prompter->saw(QStringLiteral("充值失败，请重试")));
    QVERIFY(form->onlinePaid());
    QTRY_COMPARE(fx->office().requests(QStringLiteral("OnlinePay/wxpayBarcode")).size(), 1);
    const QString orderId = fx->office()
                                .lastRequest(QStringLiteral("OnlinePay/wxpayBarcode"))
                                .json.value(QStringLiteral("TillOrderId"))
                                .toString();
    QVERIFY(!orderId.isEmpty());

    prompter->answer(1); // "关闭"
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_Escape);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QTRY_VERIFY(!alertWith(told).isEmpty());
    const QString alert = alertWith(told);
    QVERIFY2(alert.contains(QStringLiteral("￥80.00")), qPrintable(alert));
    const QJsonObject cancel =
        fx->office().lastRequest(QStringLiteral("OnlinePay/wxpayCancel")).json;
    QVERIFY(alert.contains(cancel.value(QStringLiteral("orderid")).toString()));
    QString status;
    fx->office().withStore([&](backoffice::Store &s) {
        for (const QJsonValue &v : backoffice::onlinePayOrders(s)) {
            if (v.toObject().value(QStringLiteral("tillorderid")).toString() == orderId)
                status = v.toObject().value(QStringLiteral("paystatus")).toString();
        }
    });
    QCOMPARE(status, cancelFails ? QStringLiteral("1") : QStringLiteral("4"));
    QCOMPARE(storedBalance(QStringLiteral("C0002")), 0.0); // no top-up stored
}

void TestMemberTopUp::chainEditionHasNoMobileWays()
{
    logIn(QStringLiteral("1"));
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8001"));
    QVERIFY(form);
    QVERIFY(child<QWidget>(form, "widget_3")->isHidden());
    QVERIFY(child<QWidget>(form, "widget")->isHidden());
    QVERIFY(child<QWidget>(form, "chose_bank")->isVisible());
    QVERIFY(memberwindow::shot(form, QStringLiteral("topup-chain")));
}

// A shop without WeChat Pay: the choice tells about mobile payment and stays cash;
// "了解更多" opens the back office and puts the sale screen out of the way.
void TestMemberTopUp::mobilePayNotSwitchedOn()
{
    openSale();
    Common::setSysConfigValue(QStringLiteral("IsWXpay"), QStringLiteral("0"));
    ClientPayForm *form = openTopUp(QStringLiteral("8001"));
    QVERIFY(form);
    const QString pitch =
        QStringLiteral("移动支付包括支付宝支付和微信支付，为您的顾客带来更快捷、新潮的支付体验。");
    prompter->answer(0);
    QTest::mouseClick(child<QPushButton>(form, "chose_wechat"), Qt::LeftButton);
    QCOMPARE(prompter->last().text, pitch);
    QCOMPARE(form->currentPayWay(), 1);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "tx_balance"));

    BrowserOpener::setRecording(true);
    BrowserOpener::clear();
    prompter->answer(1);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F4);
    QCOMPARE(BrowserOpener::opened(), QList<QUrl>{QUrl(ActionURL::BS_URL)});
    QTRY_VERIFY(sale->isMinimized());
    QCOMPARE(form->currentPayWay(), 1);
    BrowserOpener::setRecording(false);
}

void TestMemberTopUp::closingReportsTheBalance()
{
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8003"));
    QVERIFY(form);
    QVERIFY(memberwindow::shot(form, QStringLiteral("topup-owed")));
    QSignalSpy over(form, &ClientPayForm::SaveOver);
    QSignalSpy display(form, &ClientPayForm::signal_send);
    QPointer<Print> printer = form->printer();
    QVERIFY(printer);
    QTest::mouseClick(child<QPushButton>(form, "pb_close"), Qt::LeftButton);
    QTRY_VERIFY(!sale->findChild<ClientPayForm *>());
    QVERIFY(!printer); // never started: gone with the form
    QVERIFY(starts.isEmpty());
    QCOMPARE(over.size(), 1);
    QCOMPARE(
        ClientPayRules::displayRecord(over.first().at(0).value<ClientPayRules::TopUpOutcome>()),
        (QJsonObject{{QStringLiteral("Balance"), -50.0}, {QStringLiteral("ps"), "close"}}));
    QVERIFY(display.isEmpty());
    QCOMPARE(textOf(sale.get(), "lbl_balance"), QStringLiteral("50.00"));
}

QTEST_MAIN(TestMemberTopUp)
#include "tst_membertopup.moc"

void TestMemberTopUp::unpaidWindowGivesTheKeysBack_data()
{
    QTest::addColumn<int>("remembered"); // the pay way remembered: 0 asks with the chooser
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("chooser closed with Esc") << 0 << true;
    QTest::newRow("chooser closed by its button") << 0 << false;
    QTest::newRow("payment window closed with Esc") << 2 << true;
    QTest::newRow("payment window closed by its button") << 2 << false;
}

// The pay-way chooser or the payment window goes without a payment: the form takes the
// keys back, so the amount a scanner or the keyboard types next lands in it and Return
// settles again.
void TestMemberTopUp::unpaidWindowGivesTheKeysBack()
{
    QFETCH(int, remembered);
    QFETCH(bool, byEscape);
    if (remembered)
        remember(remembered);
    openSale();
    ClientPayForm *form = openTopUp(QStringLiteral("8002")); // 李娜
    QVERIFY(form);
    QTest::keyClick(child<QLineEdit>(form, "tx_balance"), Qt::Key_F4);
    settle(form, QStringLiteral("200"), QStringLiteral("0"));
    QPointer<QWidget> window;
    if (remembered)
        window = form->findChild<ScanCodePayForm *>();
    else
        window = form->findChild<ChoosePayTypeForm *>();
    QVERIFY(window);
    QTRY_VERIFY(window->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == window);
    if (byEscape)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(window, "pb_close"), Qt::LeftButton);
    QTRY_VERIFY(!window);
    QCOMPARE(sale->findChild<ClientPayForm *>(), form);

    prompter->clear();
    prompter->answer(0);
    for (const QChar c : QStringLiteral("150")) {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(child<QLineEdit>(form, "tx_balance")->text(), QStringLiteral("150"));
    QVERIFY(prompter->saw(QStringLiteral("确认为会员 李娜    微信充值150元，赠送0元？")));
    QVERIFY(fx->office().requests(kTopUp).isEmpty());
}
