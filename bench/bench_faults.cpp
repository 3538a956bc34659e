// Runs the faults a till meets in a shop against the real road (the sale window, its
// checkout and top-up form, the till's HTTP client, the local back office over HTTP)
// and prints, for each, what was tried and what held: a save whose answer goes astray
// and is settled again, a top-up sent twice, rates above 100, a price that is no
// number, a scan while offline, a server that takes requests in and never answers, a
// damaged system database and requests the back office must refuse. Exits with 1 when
// something did not hold. Not a test: the waits are those of real time-outs.
//
//   bench_faults

#include "AccountData.h"
#include "AppProperty.h"
#include "Checkout/checkout.h"
#include "Client/ClientPayForm.h"
#include "Common.h"
#include "HttpClient.h"
#include "Print/print.h"
#include "Sale/sale.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Sqlite.h"
#include "Widgets/tablemodelfactory.h"
#include "os/Restart.h"
#include "rawhttp.h"
#include "salewindow.h"
#include "settings/shopsettings.h"
#include "systemdatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One stream over stdout for the whole run, built at the first call and kept until the process
// ends. It buffers its text, so report and heading flush after each block.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Counts the calls of report that did not hold. It is never set back between scenarios, and one
// scenario can add more than one; main turns it into the last line and the exit code.
int g_failed = 0;

// One line of what held (or not), with the figures that show it.
void report(bool held, const QString &what, const QString &figures)
{
    if (!held)
        ++g_failed;
    out() << (held ? "  held    " : "  FAILED  ") << what << "\n            " << figures << '\n';
    // Flushed at once: the next scenario may sit in real time-outs for seconds, and what is known
    // so far should be readable meanwhile, or after a crash.
    out().flush();
}

void heading(const QString &tried)
{
    out() << "\ntried: " << tried << '\n';
    out().flush();
}

// Asks `done` again and again, running the event loop for 10 ms between two questions so that
// timers and network answers get their turn. `done` must bear repeated calls. False means it was
// still not true after `ms` milliseconds.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is asked before the clock, so one that already holds returns without waiting,
    // and one that came true during the last 10 ms still counts.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

QString cents(double x)
{
    return Common::formatNumber(x);
}

// A sale window of the demo shop over a fresh back office, an employee logged in through
// the till's own client.
struct Road
{
    // The fixture is a member initialiser, so the back office exists before the constructor's body
    // logs in to it. Every Road has its own, so stored sales and balances do not carry over from
    // one scenario to the next.
    std::unique_ptr<BackOfficeFixture> fx = std::make_unique<BackOfficeFixture>();
    std::unique_ptr<ScriptedPrompter> prompter = std::make_unique<ScriptedPrompter>();
    std::unique_ptr<Sale> sale;

    explicit Road(const QString &edition = QStringLiteral("1"))
    {
        // The forced connection is static state of the client and outlives a Road; offlineScan
        // sets it to 0, so each Road starts by setting it to 1 again.
        HttpClient::setForcedConnection(1);
        Print::setPrinterPresent(true);
        // The login names no edition; the screen then runs as the edition given.
        ShopSettings::current().edition().clear();
        salewindow::logIn(edition);
    }
    ~Road()
    {
        // The window goes first, while the prompter and the back office it works with still exist.
        sale.reset();
        prompter.reset();
        fx.reset();
    }
    // Builds and shows the window, lets its start-up checks pass, then forgets their messages and
    // requests, so a scenario counts only what it caused itself. Road keeps ownership of the
    // returned window. A scenario that wants a fault during start-up cannot use this;
    // stalledChecks builds its window by hand.
    Sale *open()
    {
        sale = std::make_unique<Sale>();
        sale->show();
        sale->activateWindow();
        if (!QTest::qWaitForWindowExposed(sale.get()))
            out() << "  (the sale window was not shown)\n";
        QTest::qWait(1100); // the start-up checks that run once after a second
        prompter->clear();
        fx->office().clearLog();
        return sale.get();
    }
    // Searches all levels below `w` by object name and type. A null `w` gives null just as a
    // missing child does, so a caller can look inside a form that may not have opened and test the
    // result once.
    template <class T> T *child(QObject *w, const char *name)
    {
        return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    // Reads the "text" property instead of casting, so it serves labels and input fields alike.
    // The window must be open and contain an object of that name.
    QString text(const char *name)
    {
        return child<QObject>(sale.get(), name)->property("text").toString();
    }
    // Enters a code as a scanner does: the text, then Return. setText replaces whatever the field
    // still held. The key is delivered directly, so slots connected directly to it have run when
    // this returns; the scenarios that time a scan rely on that.
    void scan(const QString &code)
    {
        auto *field = child<QLineEdit>(sale.get(), "scanBarcode");
        field->setFocus();
        field->setText(code);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void bindMember(const QString &code)
    {
        child<QLineEdit>(sale.get(), "scanClient")->setText(code);
        SaleProbe::on_scanClient_returnPressed(sale);
    }
    // Read from the back office's store, not from the screen, so it shows what was really charged
    // or credited. It is always member C0001, whoever is bound to the bill.
    double balance() { return salewindow::storedBalance(*fx, QStringLiteral("C0001")); }
    // Counts the stored sales inside withStore, the way this program reaches the store. The store
    // need not start empty, so unsureSave compares two counts.
    int sales()
    {
        int n = 0;
        fx->office().withStore(
            [&n](backoffice::Store &s) { n = s.list(QStringLiteral("sales")).size(); });
        return n;
    }
    QString lastBanner() const { return prompter->last().text; }
};

// ---- a save whose answer goes astray

void unsureSave(const QString &how, const std::function<void(backoffice::BackOffice &)> &fault)
{
    heading(QStringLiteral("a member pays a bill from stored value; the save's answer: %1; "
                           "the cashier settles the same bill again")
                .arg(how));
    Road r(QStringLiteral("0"));
    r.open();
    r.scan(QStringLiteral("6970902010336"));
    r.scan(QStringLiteral("6901273020013"));
    r.bindMember(QStringLiteral("8001"));
    // Balance and sale count are taken before the fault is set; the verdict rests on the
    // differences from here.
    const double before = r.balance();
    const int salesBefore = r.sales();
    // Shortened only after the goods and the member are on the bill, so those requests ran under
    // the usual limit. The late and delayed cases from main take 1500 ms, so with 500 ms the
    // client gives up well before the server is done.
    HttpClient::setTimeoutMs(500);
    fault(r.fx->office());

    SaleProbe::on_checkoutButton_clicked(r.sale);
    auto *checkout = r.sale->findChild<Checkout *>();
    const double due = r.text("fareceAmt").toDouble();
    auto *tender = r.child<QLineEdit>(checkout, "txPayType1");
    if (!tender) {
        report(false, QStringLiteral("the checkout opens"), QStringLiteral("no checkout"));
        return;
    }
    // Return in the tender field settles the bill. This first save meets the fault.
    QTest::keyClick(tender, Qt::Key_Return);
    waitFor([&r] { return !r.prompter->texts(Prompter::Banner).isEmpty(); }, 5000);
    const QString first = r.lastBanner();
    // The bill must still have its two scanned lines and the checkout must still be there. The
    // second attempt below presses Return in the same `tender` field, which belongs to that
    // checkout.
    const bool billKept =
        r.sale->saleController().order().bill().rows() == 2 && r.sale->findChild<Checkout *>();
    // The fault is lifted, so the second save gets a normal answer. Whether a second sale appears
    // now depends only on the server recognising the bill.
    r.fx->office().clearOverrides();
    QTest::keyClick(tender, Qt::Key_Return);
    const bool sold = waitFor([&r] { return r.prompter->saw(QStringLiteral("销售成功")); }, 5000);
    // A save that waited out its time-out on the server still arrives there.
    waitFor([&r] { return r.fx->office().requests(QStringLiteral("Sale/AddSale")).size() >= 2; },
            5000);
    // A moment for the server to finish the requests just seen; a double sale should be in the
    // store before it is counted.
    QTest::qWait(100);
    const int stored = r.sales() - salesBefore;
    const double after = r.balance();
    report(first.contains(QStringLiteral("再次结算不会重复保存")) && billKept,
           QStringLiteral("the first failure says the sale may be stored; bill and checkout stay"),
           QStringLiteral("message \"%1\"; lines kept %2").arg(first).arg(billKept ? "yes" : "no"));
    // Money is compared in whole cents because differences of doubles are not exact: 0.3 - 0.1
    // gives 0.19999999999999998, but times 100 and rounded it is 20, the same as for 0.2. One
    // stored sale with a double charge would fail here, as would two sales.
    report(sold && stored == 1 && qRound((before - after) * 100) == qRound(due * 100),
           QStringLiteral("settled again: one sale, one charge, \"销售成功\""),
           QStringLiteral("saves sent %1, sales stored %2, balance %3 -> %4 for %5 due, success %6")
               .arg(r.fx->office().requests(QStringLiteral("Sale/AddSale")).size())
               .arg(stored)
               .arg(cents(before), cents(after), cents(due))
               .arg(sold ? "shown" : "not shown"));
}

void unsureTopUp()
{
    heading(QStringLiteral("a member tops up 100; the answer is lost after the server stored it; "
                           "the cashier confirms again"));
    Road r(QStringLiteral("0"));
    r.open();
    r.bindMember(QStringLiteral("8001"));
    const double before = r.balance();
    // The server credits the member and then drops its answer, so the money is already there when
    // the till reports a failure.
    r.fx->office().setLostReply(QStringLiteral("ClientInfo/AddClientReceive"));
    QTest::mouseClick(r.child<QPushButton>(r.sale.get(), "pb_topup"), Qt::LeftButton);
    auto *form = r.sale->findChild<ClientPayForm *>();
    if (!form) {
        report(false, QStringLiteral("the top-up form opens"), QStringLiteral("no form"));
        return;
    }
    QTest::keyClicks(r.child<QLineEdit>(form, "tx_balance"), QStringLiteral("100"));
    QTest::mouseClick(r.child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    // Read right after the click without a wait, unlike in unsureSave: the message has to be up by
    // the time the click returns.
    const QString first = r.lastBanner();
    r.fx->office().clearOverrides();
    QTest::mouseClick(r.child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    // The form disappearing marks the end of the second attempt; only then is the balance read.
    waitFor([&r] { return !r.sale->findChild<ClientPayForm *>(); }, 5000);
    const double after = r.balance();
    // 10000 is the 100.00 in cents. A second credit would give 20000, a lost one 0.
    report(first.contains(QStringLiteral("不会重复充值")) &&
               qRound((after - before) * 100) == 10000,
           QStringLiteral("the member is credited once"),
           QStringLiteral("message \"%1\"; top-ups sent %2, balance %3 -> %4")
               .arg(first)
               .arg(r.fx->office().requests(QStringLiteral("ClientInfo/AddClientReceive")).size())
               .arg(cents(before), cents(after)));
}

// ---- bad input on the sale screen

void ratesAboveHundred()
{
    heading(QStringLiteral("a bill rate of 1000 and a line rate of 150 on a bill of 5 x 3.00"));
    Road r(QStringLiteral("0"));
    r.open();
    for (int i = 0; i < 5; ++i)
        r.scan(QStringLiteral("6901939621288"));
    // The total before any rate. Both checks below compare the amount due with this text, so any
    // discount or surcharge left behind shows up.
    const QString total = r.text("totalAmt");
    auto *field = r.child<QLineEdit>(r.sale.get(), "discountRateOrAmt");
    field->setFocus();
    // Typed key by key, so the field passes through 1, 10 and 100 before it reads 1000. Whatever
    // the screen did with the shorter rates, the amount due must be back at the total after the
    // last digit.
    QTest::keyClicks(field, QStringLiteral("1000"));
    const QString billDue = r.text("fareceAmt");
    const QString billMsg = r.lastBanner();
    // Both refusals use the same text; without clearing, the bill rate's message could pass for
    // the line rate's.
    r.prompter->clear();
    // Goes through the controller's cell edit on the first line, a different way in from the
    // bill's rate field above.
    r.sale->saleController().editCell(0, TableModelFactory::SaleCol::DiscountRate,
                                      QStringLiteral("150"));
    const QString lineDue = r.text("fareceAmt");
    const QString lineMsg = r.lastBanner();
    report(billDue == total && billMsg == QStringLiteral("折扣格式不合法") &&
               field->text().isEmpty(),
           QStringLiteral("the bill rate is refused and nothing is raised"),
           QStringLiteral("total %1, due %2, message \"%3\"").arg(total, billDue, billMsg));
    report(lineDue == total && lineMsg == QStringLiteral("折扣格式不合法"),
           QStringLiteral("the line rate is refused and nothing is raised"),
           QStringLiteral("total %1, due %2, message \"%3\"").arg(total, lineDue, lineMsg));
}

void priceNoNumber()
{
    heading(QStringLiteral("the server sends a product's price as \"abc\""));
    Road r;
    r.open();
    QJsonObject bad{{QStringLiteral("ProductId"), QStringLiteral("T0009")},
                    {QStringLiteral("BarCode"), QStringLiteral("6900000000096")},
                    {QStringLiteral("ProductName"), QStringLiteral("价格错误商品")},
                    {QStringLiteral("UnitId"), QStringLiteral("T0009U")},
                    {QStringLiteral("UnitName"), QStringLiteral("个")},
                    {QStringLiteral("ProductSalePrice"), QStringLiteral("abc")},
                    {QStringLiteral("CurStoreCount"), 50},
                    {QStringLiteral("ProductState"), 1},
                    {QStringLiteral("IsAllowDiscount"), true}};
    // A fixed reply takes the place of the store's look-up, so the product need not exist in the
    // demo shop.
    r.fx->office().setReply(
        QStringLiteral("Product/QueryProductByBarCode"),
        backoffice::ok(QJsonObject{{QStringLiteral("ProductList"), QJsonArray{bad}}}));
    r.scan(QStringLiteral("6900000000096"));
    report(r.sale->saleController().order().bill().rows() == 0 && r.prompter->last().severity == 3,
           QStringLiteral("the line is refused with a message, not sold at 0.00"),
           QStringLiteral("lines %1, due %2, message \"%3\"")
               .arg(r.sale->saleController().order().bill().rows())
               .arg(r.text("fareceAmt"), r.lastBanner()));
}

void offlineScan()
{
    heading(QStringLiteral("a code is scanned while the till is offline, then again online"));
    Road r;
    r.open();
    // Cut only now: the login and the window's start-up needed the connection.
    HttpClient::setForcedConnection(0);
    r.scan(QStringLiteral("6901939621288"));
    auto *field = r.child<QLineEdit>(r.sale.get(), "scanBarcode");
    // Must be read before the next scan, since scan() overwrites the field and would hide a code
    // left standing. With a real scanner the next code would be typed behind it.
    const QString left = field->text();
    const QString msg = r.lastBanner();
    HttpClient::setForcedConnection(1);
    r.scan(QStringLiteral("6901939621288"));
    report(left.isEmpty() && !msg.isEmpty() && r.sale->saleController().order().bill().rows() == 1,
           QStringLiteral("the field is emptied with a reason; the next scan goes through"),
           QStringLiteral("field after the offline scan \"%1\", message \"%2\", lines after %3")
               .arg(left, msg)
               .arg(r.sale->saleController().order().bill().rows()));
}

// ---- a server that takes requests in and never answers in time

void stalledChecks()
{
    heading(QStringLiteral("the account-book check and the shift start meet a server that "
                           "answers 4 s late (time-out 1.5 s), the check ticking every 100 ms"));
    Road r;
    // Counted as they arrive: a late answer is logged only once it is sent.
    auto checks = std::make_shared<std::atomic<int>>(0);
    // The counter is shared with the handler because the back office lives in `r`, which is
    // declared earlier and so destroyed later than the locals here; a request handled during the
    // clean-up still finds it.
    r.fx->office().setHandler(QStringLiteral("Common/GetSobState"),
                              [checks](backoffice::Context &) {
                                  ++*checks;
                                  return backoffice::ok(QJsonObject{{QStringLiteral("SOBState"), 1},
                                                                    {QStringLiteral("Ext1"), 1}});
                              });
    // Set before the window exists, as the shift start belongs to its start-up. At 4 s the answers
    // come long after the client's 1.5 s limit.
    for (const char *action : {"Common/GetSobState", "Sale/StartUserShiftInfo"})
        r.fx->office().setLateReply(QLatin1String(action), 4000);
    HttpClient::setTimeoutMs(1500);
    Session::current().loginType = 2;
    r.sale = std::make_unique<Sale>();
    r.sale->show();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    // The heartbeat that shows a blocked event loop. With a free loop the gap between two beats is
    // about 50 ms; a request waited out on the screen's thread would leave one of about 1500 ms,
    // far above the 500 ms allowed.
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    beat.start(50);
    // Filled in by the condition below, which doubles as the search: the timer may appear only
    // some time after the window is shown.
    ClockTimer *check = nullptr;
    waitFor(
        [&] { return (check = r.sale->findChild<ClockTimer *>(QStringLiteral("sobStateTimer"))); },
        3000);
    if (!check) {
        report(false, QStringLiteral("the account-book check runs"), QStringLiteral("no timer"));
        return;
    }
    // At 100 ms the timer ticks about 20 times in the 2 s below. A check that waits 1.5 s for its
    // time-out leaves room for a second one at most, hence the 1 to 2 checks expected; without the
    // one-at-a-time rule there would be many more.
    check->start(100);
    QTest::qWait(2000);
    check->stop();
    // Waits until neither the check nor the shift start is under way, so the window is not closed
    // over a request still running.
    waitFor(
        [&r] {
            return !SaleProbe::isCheckingSobState(r.sale) && !SaleProbe::isShiftStarting(r.sale);
        },
        8000);
    beat.stop();
    Session::current().loginType = 1;
    report(longest < 500 && *checks >= 1 && *checks <= 2,
           QStringLiteral("the screen never stands still; one check waits at a time"),
           QStringLiteral("longest pause of the event loop %1 ms over 2 s; checks sent %2")
               .arg(longest)
               .arg(checks->load()));
}

void stalledScan()
{
    heading(QStringLiteral("a scan (scale labels on: two look-ups and a points question) meets "
                           "a server that answers 1.5 s late (time-out 0.4 s)"));
    Road r(QStringLiteral("0"));
    r.open();
    const QString action = QStringLiteral("Product/QueryProductByBarCode");
    r.fx->office().setLateReply(action, 1500);
    HttpClient::setTimeoutMs(400);
    QElapsedTimer t;
    t.start();
    r.scan(QStringLiteral("6901939621288"));
    const qint64 waited = t.elapsed();
    // A late request is logged only when its answer is sent, about 1.5 s after it arrived, so
    // right after the scan the log is still empty.
    waitFor([&r, &action] { return !r.fx->office().requests(action).isEmpty(); }, 3000);
    const int sent = r.fx->office().requests(action).size();
    // The limit of 800 ms is two time-outs of 400 ms: a second look-up or the points question
    // waiting after the first failure would reach it.
    report(sent == 1 && r.prompter->records().size() == 1 && waited < 800,
           QStringLiteral("one request, one message, one time-out of waiting"),
           QStringLiteral("requests %1, messages %2 (\"%3\"), waited %4 ms")
               .arg(sent)
               .arg(r.prompter->records().size())
               .arg(r.lastBanner())
               .arg(waited));
}

void stalledHeldBill()
{
    heading(QStringLiteral("a held bill of two lines and a member is taken back (F9) while the "
                           "server answers the goods' questions 1.5 s late (time-out 0.4 s)"));
    Road r(QStringLiteral("0"));
    r.open();
    r.scan(QStringLiteral("6970902010336"));
    r.scan(QStringLiteral("6901273020013"));
    r.bindMember(QStringLiteral("8003"));
    auto *field = r.child<QLineEdit>(r.sale.get(), "scanBarcode");
    // The answer is laid ready before F8, the key that puts the bill aside.
    r.prompter->answer(1);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F8);
    const QString points = QStringLiteral("Product/QueryProductCanPointMain");
    auto asked = std::make_shared<std::atomic<int>>(0);
    // Set only after the bill was built and put aside, so the counter holds just the questions
    // that F9 causes. They are counted on arrival, so the figure is right although the answers are
    // still pending when it is read.
    r.fx->office().setHandler(points, [asked](backoffice::Context &) {
        ++*asked;
        return backoffice::ok(QJsonObject{{QStringLiteral("IsSupport"), true}});
    });
    r.fx->office().setLateReply(points, 1500);
    HttpClient::setTimeoutMs(400);
    // Drops the messages from scanning and holding; the one expected below is from F9 alone.
    r.prompter->clear();
    QElapsedTimer t;
    t.start();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F9);
    const qint64 waited = t.elapsed();
    // Two lines could mean two questions, and 2 x 400 ms would reach the limit of 800 ms. One
    // question shows that the first time-out stops the rest, while both lines still come back.
    report(r.sale->saleController().order().bill().rows() == 2 && *asked == 1 &&
               r.prompter->records().size() == 1 && waited < 800,
           QStringLiteral("the bill comes back after one time-out, with one message"),
           QStringLiteral("lines %1, questions that reached the server %2, messages %3 (\"%4\"), "
                          "waited %5 ms")
               .arg(r.sale->saleController().order().bill().rows())
               .arg(asked->load())
               .arg(r.prompter->records().size())
               .arg(r.lastBanner())
               .arg(waited));
}

// ---- damaged local files

void damagedSystemDatabase()
{
    heading(QStringLiteral("the system database is replaced by garbage"));
    BackOfficeFixture fx;
    SystemDatabase::ensureFile();
    const QString path = SystemDatabase::path();
    // The connection is closed before the file is overwritten, so that no open handle keeps
    // working on the old contents.
    Sqlite::close(path);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // An SQLite file begins with a fixed header text; 3000 times "x" has none, so this cannot be
    // read as a database.
    f.write(QByteArray(3000, 'x'));
    f.close();
    QString aside;
    // The second call finds the damage, and `aside` receives the path of the file it put away.
    // Were nothing put away, the path would stay empty and the check for its existence below would
    // fail.
    const bool made = SystemDatabase::ensureFile(&aside);
    SystemDatabase::upgradeSchema();
    const bool sound = Sqlite::health(path) == Sqlite::Health::Sound;
    report(made && sound && QFile::exists(aside),
           QStringLiteral("the damaged file is kept aside and a new one built"),
           QStringLiteral("kept as %1; new file sound: %2, schema version %3")
               .arg(QFileInfo(aside).fileName(), sound ? "yes" : "no")
               .arg(SystemDatabase::schemaVersion()));
}

// ---- requests the back office must refuse

void backOfficeRefusals()
{
    heading(QStringLiteral("requests to the back office without a login, with \"nan\" amounts, "
                           "not JSON, oversized, and behind 40 idle connections"));
    BackOfficeFixture fx;
    const quint16 port = fx.office().port();
    // Sends a ready-made request over a plain socket and returns the raw reply. This goes around
    // HttpClient, so the headers can be wrong on purpose and the status line can be read. Each
    // call opens and closes its own connection.
    const auto ask = [port](const std::string &request) {
        std::string body;
        const int fd = rawhttp::connectLoopback(port);
        if (fd < 0)
            return std::string("(no connection)");
        // MSG_NOSIGNAL in the send below matters when the server hangs up while a request is still
        // being sent, as it may with the 8 MB body: without it, SIGPIPE would end the whole run.
        std::string whole;
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char chunk[4096];
        ssize_t n;
        while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
            whole.append(chunk, static_cast<size_t>(n));
            // Stops at the first closing brace after the blank line that ends the headers, so a
            // server that keeps the connection open does not hold the loop. A reply without one is
            // read until the server closes.
            if (whole.find("\r\n\r\n") != std::string::npos &&
                whole.find("}", whole.find("\r\n\r\n")) != std::string::npos)
                break;
        }
        ::close(fd);
        return whole;
    };
    // The first line of the reply. Without a line end, find gives npos and substr returns
    // everything, so "(no connection)" appears in the report as it is.
    const auto status = [](const std::string &reply) {
        return QString::fromStdString(reply.substr(0, reply.find("\r\n")));
    };
    const std::string sale =
        "{\"ClientId\":\"C0001\",\"PreAmt\":-100000,\"FAReceAmt\":-100000,\"ProductList\":[]}";
    const std::string noLogin = ask(rawhttp::post("Sale/AddSale", sale));
    report(noLogin.find("登录已失效") != std::string::npos,
           QStringLiteral("a sale without a login is refused"),
           status(noLogin) + QStringLiteral(", ") +
               QString::fromStdString(noLogin.substr(noLogin.find("\r\n\r\n") + 4)));

    BackOfficeFixture::useDemoSession(false);
    const HttpRequestResult nan = HttpClient::HttpRequest(
        fx.office().apiBase() + QStringLiteral("Sale/AddSale"), QString(),
        QByteArrayLiteral("{\"FAReceAmt\":\"nan\",\"CashAmt\":\"nan\",\"ProductList\":[{"
                          "\"ProductId\":\"P0004\",\"SaleCount\":1,\"SalePrice\":12.5,"
                          "\"SaleAmt\":12.5,\"AfterPrice\":12.5,\"AfterAmt\":12.5}]}"));
    int salesAfter = 0;
    fx.office().withStore([&salesAfter](backoffice::Store &s) {
        salesAfter = s.list(QStringLiteral("sales")).size();
    });
    // `state` is required too, so that a request that got no answer does not pass for a refusal.
    // The number of stored sales is printed for the reader but does not decide the result.
    report(nan.state && nan.message.contains(QStringLiteral("\"IsSuccess\":false")),
           QStringLiteral("an amount of \"nan\" is refused"),
           nan.message.left(160) + QStringLiteral("; sales in the store %1").arg(salesAfter));

    std::string plain = rawhttp::post("Sale/AddSale", sale);
    // 16 is the length of "application/json". Only the header changes; the body and its length
    // stay the same, so the content type alone can cause the refusal.
    plain.replace(plain.find("application/json"), 16, "text/plain");
    // The request is sent twice, once for the verdict and once for the figures.
    report(status(ask(plain)).contains(QStringLiteral("415")),
           QStringLiteral("a body that is not JSON is refused"), status(ask(plain)));

    // 8 x 1024 x 1024 letters plus 8 characters of JSON around them make 8388616 bytes, just over
    // 8 MiB.
    const std::string big =
        rawhttp::post("Sale/AddSale", "{\"x\":\"" + std::string(8 * 1024 * 1024, 'a') + "\"}");
    report(status(ask(big)).contains(QStringLiteral("413")),
           QStringLiteral("an 8 MB body is refused"), status(ask(big)));

    // Connections that are opened and never send a byte. A server that reads one connection after
    // another, or ties a worker from a small pool to each, would keep the real request waiting
    // behind them.
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(rawhttp::connectLoopback(port));
    QElapsedTimer t;
    t.start();
    const HttpRequestResult r =
        HttpClient::HttpRequest(fx.office().apiBase() + QStringLiteral("Common/GetSobState"),
                                QString(), QByteArrayLiteral("{}"));
    const qint64 ms = t.elapsed();
    // Failed connections were kept in the list as negative numbers and are skipped here.
    for (int fd : idle)
        if (fd >= 0)
            ::close(fd);
    report(r.state && ms < 2000, QStringLiteral("a request is answered behind 40 idle connections"),
           QStringLiteral("answered in %1 ms").arg(ms));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to happen before QApplication, which picks its platform while it is being built. A
    // platform set by the caller is kept, so the run can also be watched on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        // The screen's diagnostic lines stay out of the report; a fatal one says why.
        if (type == QtFatalMsg)
            QTextStream(stderr) << msg << '\n';
    });
    // A restart asked for by the till's code does nothing here, so the run goes on with the next
    // scenario.
    Restart::setHandler([](const QStringList &) {});

    out() << "faults against the till's road and the local back office\n";
    unsureSave(QStringLiteral("lost after the store"),
               [](backoffice::BackOffice &o) { o.setLostReply(QStringLiteral("Sale/AddSale")); });
    // Here the sale is stored in time and only the answer comes after the client's 500 ms; in the
    // next case the store itself comes after them, so the second save may reach the server before
    // the first is stored.
    unsureSave(QStringLiteral("arrives after the time-out"), [](backoffice::BackOffice &o) {
        o.setLateReply(QStringLiteral("Sale/AddSale"), 1500);
    });
    unsureSave(QStringLiteral("none before the store"),
               [](backoffice::BackOffice &o) { o.setDelay(QStringLiteral("Sale/AddSale"), 1500); });
    unsureTopUp();
    ratesAboveHundred();
    priceNoNumber();
    offlineScan();
    stalledChecks();
    stalledScan();
    stalledHeldBill();
    damagedSystemDatabase();
    backOfficeRefusals();
    out() << '\n'
          << (g_failed ? QStringLiteral("%1 did not hold").arg(g_failed)
                       : QStringLiteral("everything held"))
          << '\n';
    return g_failed ? 1 : 0;
}
