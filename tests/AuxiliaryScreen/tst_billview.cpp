// The customer display's bill view driven by message sequences as the sale screen sends
// them: the bill, the member, the amount-due overlay, the payment overlays, the top-up
// band, the farewells and their timers, and when the view asks to be closed.

#include "AuxiliaryScreen/code2d.h"
#include "AuxiliaryScreen/goodbye.h"
#include "AuxiliaryScreen/paycode.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "AuxiliaryScreen/settlement.h"
#include "AuxiliaryScreen/topup.h"
#include "AuxiliaryScreen/topupfailed.h"
#include "CustomerDisplayParts.h"
#include "ImageDifference.h"
#include "LogLines.h"

#include "Common.h"
#include "Shell/AppResources.h"
#include "Widgets/laidouttextdelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMovie>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using customerdisplay::tick;

namespace {

struct Line
{
    QString name;
    QString unit;
    double count;
    double price;
    double afterPrice;
};

// One line of a bill as the sale screen sends it.
DisplayMessage::Line lineOf(int row, const Line &l)
{
    DisplayMessage::Line line;
    line.row = row;
    line.productName = l.name;
    line.unitName = l.unit;
    line.count = Quantity::fromDouble(l.count);
    line.price = UnitPrice::of(Money::fromYuan(l.price));
    line.discount = Rate::fromPercent(100);
    line.afterPrice = Money::fromYuan(l.afterPrice);
    line.amount = Money::fromYuan(l.count * l.afterPrice);
    return line;
}

// A bill summary as the sale screen sends it.
DisplayMessage::Message bill(int type, const QString &client, const QList<Line> &lines,
                             const QString &code = QString())
{
    DisplayMessage::Message message;
    message.type = DisplayMessage::Kind(type);
    DisplayMessage::Summary &summary = message.bill.emplace();
    double total = 0;
    double count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines.at(i);
        summary.lines.push_back(lineOf(i, l));
        total += l.count * l.afterPrice;
        count += l.count;
    }
    summary.rows = lines.size();
    summary.clientName = client;
    summary.clientCode = code;
    summary.totalAmt = UnitPrice::fromYuan(total);
    summary.totalCount = Quantity::fromDouble(count);
    return message;
}

DisplayMessage::RowOp op(int at, const char *what, int count)
{
    DisplayMessage::RowOp op;
    op.at = at;
    (qstrcmp(what, "Remove") == 0 ? op.remove : op.insert) = count;
    return op;
}

// A change of the bill as the sale screen tells an open view: the bill's totals, the rows
// removed and inserted, and the lines added or changed.
DisplayMessage::Message changes(int type, int rows, double total, double count,
                                const std::vector<DisplayMessage::RowOp> &ops,
                                const std::vector<DisplayMessage::Line> &lines)
{
    DisplayMessage::Message message;
    message.type = DisplayMessage::Kind(type);
    DisplayMessage::Summary &summary = message.bill.emplace();
    summary.rows = rows;
    summary.clientName = QStringLiteral("来宾");
    summary.totalAmt = UnitPrice::fromYuan(total);
    summary.totalCount = Quantity::fromDouble(count);
    summary.changesOnly = true;
    summary.ops = ops;
    summary.lines = lines;
    return message;
}

// Any other message, as the sale screen's feed makes it from an event.
DisplayMessage::Message msg(const DisplayEvent::Event &event)
{
    return customerdisplay::messageOf(event);
}

// The top-up form closed (`save` still typed in it).
DisplayMessage::Message topUpClosed(double save = 0)
{
    DisplayEvent::TopUp closed = customerdisplay::topUp(save);
    closed.form = DisplayEvent::TopUp::Form::Closed;
    return msg(closed);
}

// The top-up of a member just added, who is named with it.
DisplayMessage::Message newMember(double save, double gift, const QString &name,
                                  const QString &code)
{
    DisplayEvent::TopUp e = customerdisplay::topUp(save, gift);
    e.form = DisplayEvent::TopUp::Form::NewMember;
    e.clientName = name;
    e.clientCode = code;
    return msg(e);
}

DisplayMessage::Message qr(int payway, int paytype, double amt)
{
    return msg(customerdisplay::payStarted(payway, paytype, amt));
}

QString text(const QWidget *in, const char *name)
{
    auto *l = in->findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The view as the customer sees it, saved under `name` when pictures are asked.
void shoot(QWidget *display, const QString &name)
{
    const QString shots = qEnvironmentVariable("CASHIER_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(display->grab().save(shots + QStringLiteral("/billview_%1.png").arg(name)));
}

const Line kChips{QStringLiteral("乐事薯片原味70g"), QStringLiteral("袋"), 2, 7.5, 6.75};
const Line kSoap{QStringLiteral("舒肤佳香皂115g"), QStringLiteral("块"), 1, 4.9, 4.9};

} // namespace

class TestBillView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void billLinesAndLabels();
    void changesOfAnOpenBill();
    void keepsNoMoreThanItsLastMessages();
    void restingGuestBillEndsTheView();
    void savingCountsEveryUnit();
    void savingIsTheBillsSaving_data();
    void savingIsTheBillsSaving();
    void amountDueOverlayStaysOneAndFollowsTheBill();
    void amountDueFooterKeepsItsRoom_data();
    void amountDueFooterKeepsItsRoom();
    void amountDueByRoundingRule_data();
    void amountDueByRoundingRule();
    void qrCodeFromLoadingToPicture();
    void oneCodeInFrontOfTheCustomer();
    void oldCodeNeverShowsForANewPayment();
    void payCodeOverlay();
    void topUpPaymentInsideTheBand();
    void clearing();
    void memberBoundAndHeldBill();
    void logNamesTheMemberAsTheyAre();
    void topUpBandAndResults();
    void bandClosedWithoutResult_data();
    void bandClosedWithoutResult();
    void topUpAloneEndsWithItsFarewell_data();
    void topUpAloneEndsWithItsFarewell();
    void failureKeepsItsFullTime();
    void finishedSale();
    void unknownTypesRefresh();
    void billTableLooksAsTheStyleDrawsIt();
    void changeLeavesTheWelcomeBeneathAlone();
    void lineAddedToALongBillRepaintsTheLinesThatChanged();
    void newFiguresLeaveThePanelBeneathAlone();

private:
    SaleInfo *makeView(const QSize &size = QSize(800, 480));
    std::unique_ptr<QWidget> display;
    QPointer<SaleInfo> view;
    std::unique_ptr<QSignalSpy> returned;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestBillView::init()
{
    Common::setSysConfigValue(QStringLiteral("Fraction"), QStringLiteral("1"));
    dir = std::make_unique<QTemporaryDir>();
    makeView();
}

void TestBillView::cleanup()
{
    returned.reset();
    display.reset();
    dir.reset();
    Common::setSysConfigValue(QStringLiteral("Fraction"), QString());
}

SaleInfo *TestBillView::makeView(const QSize &size)
{
    returned.reset();
    display = std::make_unique<QWidget>();
    display->resize(size);
    view = new SaleInfo(display.get());
    returned = std::make_unique<QSignalSpy>(view.data(), &SaleInfo::signal_return);
    display->show();
    view->show();
    return view;
}

void TestBillView::billLinesAndLabels()
{
    view->loadData(bill(1, QStringLiteral("李娜"), {kChips, kSoap}, QStringLiteral("8002")));
    auto *table = customerdisplay::billTable(view);
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), 2);
    const QStringList first{QStringLiteral("乐事薯片原味70g"), QStringLiteral("袋"),
                            QStringLiteral("2.00"), QStringLiteral("6.75"),
                            QStringLiteral("13.50")};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(customerdisplay::cellText(table, 0, c), first.at(c));
    QCOMPARE(customerdisplay::cellText(table, 1, 4), QStringLiteral("4.90"));
    QCOMPARE(customerdisplay::cellAlignment(table, 1, 2), int(Qt::AlignCenter));
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 商品名称"));
    QCOMPARE(table->rowHeight(1), 50);
    // The last line is the one lit.
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table->selectionModel()->selectedRows().first().row(), 1);
    const QVector<int> widths{293, 97, 97, 146, 146};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(table->columnWidth(c), widths.at(c));
    QCOMPARE(text(view, "nameLabel"), QStringLiteral("***娜"));
    QCOMPARE(text(view, "countLabel"), QStringLiteral("3"));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥18.40"));
    QCOMPARE(returned->count(), 0);
    // The display never takes the keyboard.
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
}

void TestBillView::changesOfAnOpenBill()
{
    auto *table = customerdisplay::billTable(view);
    QVERIFY(table);
    const auto names = [table] {
        QStringList n;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            n << customerdisplay::cellText(table, r, 0);
        return n;
    };
    const auto lit = [table] {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    // 2 × 7.50 + 4.90 = 19.90 listed, 18.40 due: 1.50 saved.
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips, kSoap}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    auto *overlay = view->findChild<settlement *>();
    QVERIFY(overlay);
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥1.50"));

    // A line added: a row at the end, the line lit; 2.00 more listed and due.
    const Line water{QStringLiteral("矿泉水"), QStringLiteral("瓶"), 1, 2, 2};
    view->loadData(changes(1, 3, 20.40, 4, {op(2, "Insert", 1)}, {lineOf(2, water)}));
    QCOMPARE(names(), (QStringList{kChips.name, kSoap.name, water.name}));
    QCOMPARE(customerdisplay::cellText(table, 2, 4), QStringLiteral("2.00"));
    QCOMPARE(customerdisplay::cellAlignment(table, 2, 1), int(Qt::AlignCenter));
    QCOMPARE(table->rowHeight(2), 50);
    QCOMPARE(lit(), 2);
    QCOMPARE(text(view, "countLabel"), QStringLiteral("4"));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥20.40"));
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥1.50"));

    // A line raised: the soap twice, 25.30 due; no row comes or goes.
    Line soap = kSoap;
    soap.count = 2;
    view->loadData(changes(1, 3, 25.30, 5, {}, {lineOf(1, soap)}));
    QCOMPARE(names(), (QStringList{kChips.name, kSoap.name, water.name}));
    QCOMPARE(customerdisplay::cellText(table, 1, 2), QStringLiteral("2.00"));
    QCOMPARE(customerdisplay::cellText(table, 1, 4), QStringLiteral("9.80"));
    QCOMPARE(lit(), 2);
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥25.30"));
    QCOMPARE(text(overlay, "countLabel"), QStringLiteral("5件"));

    // A line changed: the chips at 6.00 each, 12.00; 26.80 listed, 23.80 due.
    Line chips = kChips;
    chips.afterPrice = 6;
    view->loadData(changes(6, 3, 23.80, 5, {}, {lineOf(0, chips)}));
    QCOMPARE(customerdisplay::cellText(table, 0, 3), QStringLiteral("6.00"));
    QCOMPARE(customerdisplay::cellText(table, 0, 4), QStringLiteral("12.00"));
    QCOMPARE(customerdisplay::cellText(table, 1, 4), QStringLiteral("9.80"));
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥3.00"));

    // A line removed: the rows beneath move up, the last is lit; 9.80 + 2.00 listed and
    // due, nothing saved.
    view->loadData(changes(2, 2, 11.80, 3, {op(0, "Remove", 1)}, {}));
    QCOMPARE(names(), (QStringList{kSoap.name, water.name}));
    QCOMPARE(customerdisplay::cellText(table, 0, 4), QStringLiteral("9.80"));
    QCOMPARE(lit(), 1);
    QCOMPARE(text(view, "countLabel"), QStringLiteral("3"));
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥0.00"));

    // Lines removed and added in one message, in order: the soap goes, two come after the
    // water.
    view->loadData(changes(12, 3, 16.80, 3, {op(0, "Remove", 1), op(1, "Insert", 2)},
                           {lineOf(1, kSoap), lineOf(2, chips)}));
    QCOMPARE(names(), (QStringList{water.name, kSoap.name, kChips.name}));
    QCOMPARE(customerdisplay::cellText(table, 2, 4), QStringLiteral("12.00"));
    QCOMPARE(text(overlay, "totalLabel"), QStringLiteral("￥16.80"));

    // The whole bill again takes the place of every row.
    view->loadData(bill(12, QStringLiteral("来宾"), {kSoap}));
    QCOMPARE(names(), QStringList{kSoap.name});
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥0.00"));
    QCOMPARE(returned->count(), 0);
}

void TestBillView::keepsNoMoreThanItsLastMessages()
{
    // A long day's messages: the view keeps the last 32 of them and nothing more.
    view->loadData(bill(1, QStringLiteral("来宾"), {kSoap}));
    for (int i = 0; i < 100; ++i)
        view->loadData(changes(1, 1, 4.9 + i, 1, {}, {lineOf(0, kSoap)}));
    QCOMPARE(view->messages().size(), 32);
    QCOMPARE(view->messages().last().bill->totalAmt.yuan(), 103.9);
    QCOMPARE(view->messages().first().bill->totalAmt.yuan(), 72.9);
}

void TestBillView::restingGuestBillEndsTheView()
{
    view->loadData(bill(2, QStringLiteral("来宾"), {}));
    QCOMPARE(returned->count(), 1);
    // No label was touched.
    QCOMPARE(text(view, "nameLabel"), QStringLiteral("来宾"));
    QCOMPARE(text(view, "countLabel"), QStringLiteral("数量"));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("总计"));

    // The same with the amount-due overlay up: the labels and the overlay follow.
    makeView();
    view->loadData(bill(1, QStringLiteral("来宾"), {kSoap}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(bill(2, QStringLiteral("来宾"), {}));
    QCOMPARE(returned->count(), 0);
    QCOMPARE(text(view, "countLabel"), QStringLiteral("0"));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥0.00"));
    auto *overlay = view->findChild<settlement *>();
    QVERIFY(overlay);
    QCOMPARE(text(overlay, "totalLabel"), QStringLiteral("￥0.00"));
    QCOMPARE(text(overlay, "countLabel"), QStringLiteral("0件"));
}

void TestBillView::savingCountsEveryUnit()
{
    // 3 × (10 - 8) = 6, and 2 × (7.50 - 6.75) = 1.50: 7.50 saved in all.
    view->loadData(bill(1, QStringLiteral("来宾"),
                        {{QStringLiteral("可乐"), QStringLiteral("瓶"), 3, 10, 8}}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    auto *overlay = view->findChild<settlement *>();
    QVERIFY(overlay);
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥6.00"));
    view->loadData(bill(1, QStringLiteral("来宾"),
                        {{QStringLiteral("可乐"), QStringLiteral("瓶"), 3, 10, 8}, kChips}));
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥7.50"));
    QCOMPARE(text(overlay, "countLabel"), QStringLiteral("5件"));
}

void TestBillView::savingIsTheBillsSaving_data()
{
    // One line, and the amount due the sale screen shows after every discount of the bill.
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("afterPrice");
    QTest::addColumn<double>("due");
    QTest::addColumn<QString>("saving");
    // 3 × 10.00 = 30.00 listed, 24.00 due.
    QTest::newRow("line discount only") << 3.0 << 10.0 << 8.0 << 24.0 << "￥6.00";
    // 2 × 50.00 = 100.00 listed; the line takes 2.00 off, the full reduction 10 more: 88.00.
    QTest::newRow("full reduction takes 10 more") << 2.0 << 50.0 << 49.0 << 88.0 << "￥12.00";
    // 12.90 listed; the line takes 0.50 off, 90 % of 12.40 is 11.16 (1.24 more).
    QTest::newRow("bill rate 90 takes 1.24 more") << 1.0 << 12.9 << 12.4 << 11.16 << "￥1.74";
    // 2 × 4.90 = 9.80 listed; 95 % of it is 9.31 due, while the unit price shows 4.66.
    QTest::newRow("member rate kept to the cent") << 2.0 << 4.9 << 4.66 << 9.31 << "￥0.49";
    QTest::newRow("nothing off") << 2.0 << 7.5 << 7.5 << 15.0 << "￥0.00";
}

void TestBillView::savingIsTheBillsSaving()
{
    QFETCH(double, count);
    QFETCH(double, price);
    QFETCH(double, afterPrice);
    QFETCH(double, due);
    QFETCH(QString, saving);
    DisplayMessage::Message summary =
        bill(12, QStringLiteral("来宾"),
             {{QStringLiteral("可乐"), QStringLiteral("瓶"), count, price, afterPrice}});
    summary.bill->totalAmt = UnitPrice::fromYuan(due);
    view->loadData(summary);
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    auto *overlay = view->findChild<settlement *>();
    QVERIFY(overlay);
    QCOMPARE(text(overlay, "discountLabel"), saving);
    // Both payment overlays of the sale show the same figure.
    view->loadData(qr(1, 2, due));
    QCOMPARE(text(view->findChild<Code2D *>(), "dis"), saving);
    view->loadData(qr(2, 2, due));
    QCOMPARE(text(view->findChild<PayCode *>(), "dis"), saving);
}

void TestBillView::amountDueOverlayStaysOneAndFollowsTheBill()
{
    view->loadData(bill(1, QStringLiteral("来宾"), {kSoap}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    QCOMPARE(view->findChildren<settlement *>().size(), 1);
    auto *overlay = view->findChild<settlement *>();
    QCOMPARE(overlay->geometry(), QRect(0, 0, 800, 480));
    QVERIFY(overlay->isVisible());
    QCOMPARE(text(overlay, "totalLabel"), QStringLiteral("￥4.90"));
    QCOMPARE(text(overlay, "countLabel"), QStringLiteral("1件"));
    QCOMPARE(text(overlay, "constLabel02"), QStringLiteral("您好，本次购物共需支付"));

    view->loadData(bill(12, QStringLiteral("来宾"), {kSoap, kChips}));
    QCOMPARE(text(overlay, "totalLabel"), QStringLiteral("￥18.40"));
    QCOMPARE(text(overlay, "countLabel"), QStringLiteral("3件"));
    QCOMPARE(text(overlay, "discountLabel"), QStringLiteral("￥1.50"));

    // The checkout closes: the overlay goes, the bill stays.
    QPointer<settlement> gone = overlay;
    view->loadData(msg(DisplayEvent::CheckoutLeft()));
    QVERIFY(gone.isNull());
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥18.40"));
    QCOMPARE(returned->count(), 0);
}

void TestBillView::amountDueFooterKeepsItsRoom_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("800 × 480") << QSize(800, 480);
    QTest::newRow("1024 × 768") << QSize(1024, 768);
    QTest::newRow("1920 × 1080") << QSize(1920, 1080);
}

void TestBillView::amountDueFooterKeepsItsRoom()
{
    QFETCH(QSize, screen);
    // The room between a footer's bottom edge and its card's bottom edge.
    auto roomUnder = [](QWidget *face, const char *footer, const char *card) {
        auto *f = face->findChild<QLabel *>(QLatin1String(footer));
        auto *c = face->findChild<QWidget *>(QLatin1String(card));
        return f && c ? c->height() - f->mapTo(c, QPoint(0, f->height())).y() : -1;
    };
    makeView(screen);
    view->loadData(bill(1, QStringLiteral("来宾"), {kSoap}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(qr(2, 2, 4.9));
    auto *due = view->findChild<settlement *>();
    auto *pay = view->findChild<PayCode *>();
    QVERIFY(due && pay);
    // The payment card: 420 high, its footer ending at 60 + 240 + 41.
    QTRY_COMPARE(roomUnder(pay, "label", "content"), 79);
    QTRY_COMPARE(roomUnder(due, "constLabel01", "constWidget01"), 79);
}

void TestBillView::amountDueByRoundingRule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("settlementText");
    QTest::newRow("1") << "1"
                       << "￥8.46";
    QTest::newRow("2") << "2"
                       << "￥8.00";
    QTest::newRow("3") << "3"
                       << "￥8.40";
    QTest::newRow("4") << "4"
                       << "￥8.00";
    QTest::newRow("5") << "5"
                       << "￥8.50";
    QTest::newRow("-1 is 1") << "-1"
                             << "￥8.46";
    QTest::newRow("never set") << ""
                               << "￥8.46";
}

void TestBillView::amountDueByRoundingRule()
{
    QFETCH(QString, rule);
    QFETCH(QString, settlementText);
    Common::setSysConfigValue(QStringLiteral("Fraction"), rule);
    view->loadData(bill(1, QStringLiteral("来宾"),
                        {{QStringLiteral("散装花生"), QStringLiteral("斤"), 1, 8.46, 8.46}}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    auto *overlay = view->findChild<settlement *>();
    QCOMPARE(text(overlay, "totalLabel"), settlementText);
    view->loadData(qr(1, 2, 8.46));
    auto *code = view->findChild<Code2D *>();
    QVERIFY(code);
    QCOMPARE(code->parentWidget(), overlay);
    // The code asks for the money the payment charges, which the rule has no more to do
    // with: every fen of it.
    QCOMPARE(text(code, "total"), QStringLiteral("￥8.46"));
    // The count and the saving are the formatter's, whatever the rule.
    QCOMPARE(text(code, "count"), QStringLiteral("1.00件"));
    QCOMPARE(text(code, "dis"), QStringLiteral("￥0.00"));
}

void TestBillView::qrCodeFromLoadingToPicture()
{
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(qr(1, 1, 13.5));
    auto *code = view->findChild<Code2D *>();
    QVERIFY(code);
    QCOMPARE(text(code, "constLabel01"), QStringLiteral("您好，请使用支付宝扫描"));
    auto *picture = code->findChild<QLabel *>(QStringLiteral("code"));
    QVERIFY(picture->movie());
    QCOMPARE(picture->movie()->state(), QMovie::Running);
    QVERIFY(picture->movie()->frameCount() > 1);
    QCOMPARE(picture->alignment(), Qt::AlignCenter);
    QCOMPARE(picture->size(), QSize(150, 150));
    QCOMPARE(code->size(), QSize(800, 480));

    // The picture is there: a wide one is squeezed into the square.
    const QString path = dir->filePath(QStringLiteral("qr.png"));
    QImage wide(300, 200, QImage::Format_RGB32);
    wide.fill(Qt::black);
    QVERIFY(wide.save(path));
    view->loadData(msg(DisplayEvent::PayPicture{path}));
    QVERIFY(!picture->movie());
    QCOMPARE(picture->pixmap(Qt::ReturnByValue).size(), QSize(150, 150));

    // The payment ends: the code goes, the amount-due overlay stays.
    view->loadData(msg(DisplayEvent::PayClosed()));
    QVERIFY(!view->findChild<Code2D *>());
    QVERIFY(view->findChild<settlement *>());
}

void TestBillView::oneCodeInFrontOfTheCustomer()
{
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(qr(1, 2, 13.5));
    QPointer<Code2D> first = view->findChild<Code2D *>();
    view->loadData(qr(1, 1, 13.5));
    QVERIFY(first.isNull());
    QCOMPARE(view->findChildren<Code2D *>().size(), 1);
    // A pay code replaces the QR code, and a QR code the pay code.
    view->loadData(qr(2, 1, 13.5));
    QCOMPARE(view->findChildren<Code2D *>().size(), 0);
    QCOMPARE(view->findChildren<PayCode *>().size(), 1);
    view->loadData(qr(2, 1, 13.5));
    QCOMPARE(view->findChildren<PayCode *>().size(), 1);
    view->loadData(qr(1, 1, 13.5));
    QCOMPARE(view->findChildren<PayCode *>().size(), 0);
    QCOMPARE(view->findChildren<Code2D *>().size(), 1);
    // One close takes every code away.
    view->loadData(msg(DisplayEvent::PayClosed()));
    QCOMPARE(view->findChildren<Code2D *>().size(), 0);
    QCOMPARE(view->findChildren<PayCode *>().size(), 0);
}

void TestBillView::oldCodeNeverShowsForANewPayment()
{
    const QString path = dir->filePath(QStringLiteral("old.png"));
    QImage square(150, 150, QImage::Format_RGB32);
    square.fill(Qt::black);
    QVERIFY(square.save(path));
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));

    // A picture that comes before its payment's overlay shows at once, never the animation.
    view->loadData(msg(DisplayEvent::PayPicture{path}));
    view->loadData(qr(1, 2, 13.5));
    auto *picture = view->findChild<Code2D *>()->findChild<QLabel *>(QStringLiteral("code"));
    QVERIFY(!picture->movie());
    QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());

    // After each end of a payment the next one starts with the animation.
    const QList<DisplayMessage::Message> ends{
        msg(DisplayEvent::PayClosed()), msg(DisplayEvent::CheckoutLeft()),
        msg(DisplayEvent::SaleSaved()), msg(customerdisplay::topUp(0, 0, false))};
    for (const DisplayMessage::Message &end : ends) {
        makeView();
        view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
        view->loadData(msg(DisplayEvent::PayPicture{path}));
        view->loadData(end);
        view->loadData(msg(DisplayEvent::CheckoutOpened()));
        view->loadData(qr(1, 2, 13.5));
        auto *code = view->findChild<Code2D *>();
        QVERIFY2(code, qPrintable(QString::number(int(end.type))));
        QVERIFY2(code->findChild<QLabel *>(QStringLiteral("code"))->movie(),
                 qPrintable(QString::number(int(end.type))));
    }
}

void TestBillView::payCodeOverlay()
{
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    view->loadData(qr(2, 2, 13.5));
    auto *pay = view->findChild<PayCode *>();
    QVERIFY(pay);
    QCOMPARE(pay->parentWidget(), view.data()); // no amount-due overlay: over the bill
    QCOMPARE(text(pay, "constLabel01"), QStringLiteral("您好，请出示付款码"));
    QCOMPARE(text(pay, "total"), QStringLiteral("￥13.50"));
    QCOMPARE(text(pay, "count"), QStringLiteral("2.00件"));
    QCOMPARE(text(pay, "dis"), QStringLiteral("￥1.50"));

    // Made on its own: the amount due comes first, shown to the fen whatever the rule.
    Common::setSysConfigValue(QStringLiteral("Fraction"), QStringLiteral("4"));
    PayCode alone(display.get(), Money::fromFen(3045), 1, Money::fromFen(500));
    QCOMPARE(text(&alone, "total"), QStringLiteral("￥30.45"));
    QCOMPARE(text(&alone, "count"), QStringLiteral("1.00件"));
    QCOMPARE(text(&alone, "dis"), QStringLiteral("￥5.00"));
    QCOMPARE(alone.findChild<QWidget *>(QStringLiteral("BG"))->size(), QSize(800, 480));
}

void TestBillView::topUpPaymentInsideTheBand()
{
    view->loadData(msg(customerdisplay::topUp(100, 10)));
    auto *band = view->findChild<topup *>();
    QVERIFY(band);
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(msg(customerdisplay::payStarted(1, 2, 100, 100, 10)));
    auto *code = view->findChild<Code2D *>();
    QVERIFY(code);
    QCOMPARE(code->parentWidget(), band);
    QCOMPARE(text(code, "total"), QStringLiteral("￥100.00"));
    QCOMPARE(text(code, "count"), QStringLiteral("1.00件"));
    QCOMPARE(text(code, "dis"), QStringLiteral("￥10.00"));
    QCOMPARE(text(code, "constLabel01"), QStringLiteral("您好，请使用微信扫描"));
}

void TestBillView::clearing()
{
    // Ctrl+Delete with a member: the lines and totals go, the member stays.
    view->loadData(bill(3, QStringLiteral("李娜"), {kChips}, QStringLiteral("8002")));
    view->loadData(msg(DisplayEvent::BillCleared{true}));
    auto *table = customerdisplay::billTable(view);
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(text(view, "countLabel"), QStringLiteral("0"));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥0.00"));
    QCOMPARE(text(view, "nameLabel"), QStringLiteral("***娜"));
    QCOMPARE(returned->count(), 0);

    // Cleared without force while a member is bound: nothing changes.
    view->loadData(bill(1, QStringLiteral("李娜"), {kChips}, QStringLiteral("8002")));
    view->loadData(msg(DisplayEvent::BillCleared()));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥13.50"));
    QCOMPARE(returned->count(), 0);

    // A guest's bill, forced or not, ends the view.
    for (const DisplayMessage::Message &m :
         {msg(DisplayEvent::BillCleared{true}), msg(DisplayEvent::BillCleared())}) {
        makeView();
        view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
        view->loadData(m);
        QCOMPARE(returned->count(), 1);
        QCOMPARE(customerdisplay::billRows(view), 0);
    }

    // With the amount-due overlay up a guest's clear waits for the checkout to close.
    makeView();
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(msg(DisplayEvent::BillCleared()));
    QCOMPARE(returned->count(), 0);
}

void TestBillView::memberBoundAndHeldBill()
{
    // Binding a member keeps the bill and shows the member.
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips, kSoap}));
    DisplayMessage::Message bound =
        bill(3, QStringLiteral("王芳"), {kChips, kSoap}, QStringLiteral("8003"));
    bound.discountRate = Rate::fromPercent(88);
    view->loadData(bound);
    QCOMPARE(customerdisplay::billRows(view), 2);
    QCOMPARE(text(view, "nameLabel"), QStringLiteral("***芳"));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥18.40"));
    // A held bill of a member: the same.
    view->loadData(bill(15, QStringLiteral("王芳"), {kSoap}, QStringLiteral("8003")));
    QCOMPARE(customerdisplay::billRows(view), 1);
    QCOMPARE(text(view, "countLabel"), QStringLiteral("1"));
    QCOMPARE(returned->count(), 0);
}

// The log line of a message keeps the member's name as it is, a "%1" in it included, and
// names the bill by its number of lines.
void TestBillView::logNamesTheMemberAsTheyAre()
{
    LogLines log;
    view->loadData(bill(3, QStringLiteral("王%1芳"), {kChips, kSoap}, QStringLiteral("8003")));
    bool seen = false;
    for (const QString &line : log.all()) {
        if (!line.contains(QStringLiteral("Screen Recieve data")))
            continue;
        seen = true;
        QVERIFY2(line.contains(QStringLiteral("王%1芳 8003 lines 2")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("乐事")), qPrintable(line));
    }
    QVERIFY(seen);
}

void TestBillView::topUpBandAndResults()
{
    makeView(QSize(1920, 1080));
    view->loadData(newMember(100, 10, QStringLiteral("张三丰"), QStringLiteral("1234567890")));
    QPointer<topup> band = view->findChild<topup *>();
    QVERIFY(band);
    QVERIFY(band->isVisible());
    QCOMPARE(band->geometry(), QRect(0, 0, 1920, 480));
    QCOMPARE(text(band, "nameLabel"), QStringLiteral("**丰"));
    QCOMPARE(text(band, "noLabel"), QStringLiteral("******7890"));
    QCOMPARE(text(band, "cash"), QStringLiteral("￥100.00"));
    QCOMPARE(text(band, "giftLabel"), QStringLiteral("￥10.00"));
    // A later amount refreshes the same band.
    view->loadData(newMember(200, 20, QStringLiteral("张三丰"), QStringLiteral("1234567890")));
    QCOMPARE(view->findChildren<topup *>().size(), 1);
    QCOMPARE(text(band, "cash"), QStringLiteral("￥200.00"));
    shoot(display.get(), QStringLiteral("band_1920"));
    auto *bandTimer = band->findChild<ClockTimer *>(QStringLiteral("topupTimer"));
    QCOMPARE(bandTimer->interval(), 5000);

    // Topped up: "充值成功" over everything for 3 s.
    view->loadData(msg(customerdisplay::topUp(200, 20, true)));
    QTRY_VERIFY(band.isNull());
    QPointer<goodbye> farewell = view->findChild<goodbye *>();
    QVERIFY(farewell);
    QCOMPARE(farewell->findChild<QWidget *>(QStringLiteral("BG"))->size(), QSize(1920, 1080));
    QCOMPARE(text(farewell, "constLabel01"), QStringLiteral("充值成功"));
    QCOMPARE(text(farewell, "constLabel02"), QStringLiteral("祝您生活愉快！"));
    auto *timer = farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer"));
    QVERIFY(timer && timer->isSingleShot() && timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    tick(timer);
    QTRY_VERIFY(farewell.isNull());
    // No bill behind the top-up: the display goes back to its welcome.
    QCOMPARE(returned->count(), 1);

    // Failed: "未能成功充值" over everything for 3 s.
    view->loadData(msg(customerdisplay::topUp(50)));
    view->loadData(msg(customerdisplay::topUp(50, 0, false)));
    QTRY_VERIFY(!view->findChild<topup *>());
    QPointer<topupfailed> failed = view->findChild<topupfailed *>();
    QVERIFY(failed);
    QCOMPARE(failed->findChild<QWidget *>(QStringLiteral("BG"))->size(), QSize(1920, 1080));
    QCOMPARE(text(failed, "constLabel02"), QStringLiteral("未能成功充值"));
    shoot(display.get(), QStringLiteral("failed_1920"));
    auto *failedTimer = failed->findChild<ClockTimer *>(QStringLiteral("failedTimer"));
    QCOMPARE(failedTimer->interval(), 3000);
    tick(failedTimer);
    QTRY_VERIFY(failed.isNull());
}

void TestBillView::bandClosedWithoutResult_data()
{
    QTest::addColumn<QString>("before"); // what the display showed when the top-up began
    QTest::addColumn<int>("returns");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing: back to the welcome") << "" << 1 << 0;
    QTest::newRow("a guest's lines stay") << "guest" << 0 << 1;
    QTest::newRow("a member's lines stay") << "member" << 0 << 1;
    QTest::newRow("a member without lines stays") << "member, no lines" << 0 << 0;
}

void TestBillView::bandClosedWithoutResult()
{
    QFETCH(QString, before);
    QFETCH(int, returns);
    QFETCH(int, rows);
    if (before == QLatin1String("guest"))
        view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    else if (before == QLatin1String("member"))
        view->loadData(bill(3, QStringLiteral("李娜"), {kChips}, QStringLiteral("8002")));
    else if (before == QLatin1String("member, no lines"))
        view->loadData(bill(3, QStringLiteral("李娜"), {}, QStringLiteral("8002")));
    QCOMPARE(returned->count(), 0);

    view->loadData(msg(customerdisplay::topUp(30)));
    QPointer<topup> band = view->findChild<topup *>();
    QVERIFY(band);
    QCOMPARE(returned->count(), 0);
    view->loadData(topUpClosed(30));
    QTRY_VERIFY(band.isNull());
    QCOMPARE(returned->count(), returns);
    QCOMPARE(customerdisplay::billRows(view), rows);
}

void TestBillView::topUpAloneEndsWithItsFarewell_data()
{
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("topped up") << true;
    QTest::newRow("failed") << false;
}

void TestBillView::topUpAloneEndsWithItsFarewell()
{
    // The top-up form closes (its band with it) while the farewell is still up: the
    // customer reads it to the end, then the display goes back to its welcome.
    QFETCH(bool, succeeded);
    view->loadData(msg(customerdisplay::topUp(30)));
    view->loadData(msg(customerdisplay::topUp(30, 0, succeeded)));
    view->loadData(topUpClosed());
    QCOMPARE(returned->count(), 0);
    ClockTimer *timer = nullptr;
    if (succeeded) {
        auto *farewell = view->findChild<goodbye *>();
        QVERIFY(farewell);
        timer = farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer"));
    } else {
        auto *failed = view->findChild<topupfailed *>();
        QVERIFY(failed);
        timer = failed->findChild<ClockTimer *>(QStringLiteral("failedTimer"));
    }
    tick(timer);
    QCOMPARE(returned->count(), 1);
}

void TestBillView::failureKeepsItsFullTime()
{
    const DisplayMessage::Message done = msg(customerdisplay::topUp(10, 0, true));
    view->loadData(done);
    view->loadData(done);
    view->loadData(msg(customerdisplay::topUp(10, 0, false)));
    QPointer<topupfailed> failed = view->findChild<topupfailed *>();
    QVERIFY(failed);
    const QList<goodbye *> farewells = view->findChildren<goodbye *>();
    QCOMPARE(farewells.size(), 2);
    // The two farewells end; the failure stays until its own 3 s are up.
    for (goodbye *g : farewells)
        tick(g->findChild<ClockTimer *>(QStringLiteral("farewellTimer")));
    QTRY_VERIFY(view->findChildren<goodbye *>().isEmpty());
    QVERIFY(failed);
    QVERIFY(failed->isVisible());
    tick(failed->findChild<ClockTimer *>(QStringLiteral("failedTimer")));
    QTRY_VERIFY(failed.isNull());
}

void TestBillView::finishedSale()
{
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips}));
    view->loadData(msg(DisplayEvent::CheckoutOpened()));
    view->loadData(qr(1, 1, 13.5));
    QPointer<settlement> overlay = view->findChild<settlement *>();
    view->loadData(msg(DisplayEvent::SaleSaved()));
    QVERIFY(overlay.isNull());
    QVERIFY(!view->findChild<Code2D *>());
    QPointer<goodbye> farewell = view->findChild<goodbye *>();
    QVERIFY(farewell && farewell->isVisible());
    QCOMPARE(text(farewell, "constLabel01"), QStringLiteral("支付成功"));
    QCOMPARE(farewell->geometry(), QRect(0, 0, 800, 480));
    auto *timer = farewell->findChild<ClockTimer *>(QStringLiteral("farewellTimer"));
    QVERIFY(timer && timer->isSingleShot());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(returned->count(), 0);
    // A second later: the farewell goes and the view asks to be closed.
    QTRY_COMPARE_WITH_TIMEOUT(returned->count(), 1, 3000);
    QTRY_VERIFY(farewell.isNull());
}

void TestBillView::unknownTypesRefresh()
{
    view->loadData(bill(99, QStringLiteral("来宾"), {kSoap}));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥4.90"));
    // The advert source reaches the view as nothing.
    view->loadData(msg(DisplayEvent::AdvertChanged()));
    QCOMPARE(text(view, "totalLabel"), QStringLiteral("￥4.90"));
    // A type without its own operation and with no keys is a resting guest's bill.
    view->loadData(msg(DisplayEvent::BillHeld()));
    QCOMPARE(text(view, "nameLabel"), QStringLiteral("***"));
    QCOMPARE(customerdisplay::billRows(view), 0);
    QCOMPARE(returned->count(), 0);
}

// The bill's table keeps the laid-out texts of its cells: it must look as the style's own
// item delegate draws it, the lit last line, a name cut short and the kept texts drawn
// again included.
void TestBillView::billTableLooksAsTheStyleDrawsIt()
{
    makeView(QSize(1024, 768));
    const Line longName{QStringLiteral("维达超韧抽纸三层一百三十抽十二包家庭装实惠装"),
                        QStringLiteral("提"), 1, 39.9, 35.9};
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips, longName, kSoap}));
    auto *table = customerdisplay::billTable(view);
    QVERIFY(table);
    auto *kept = qobject_cast<LaidOutTextDelegate *>(table->itemDelegate());
    QVERIFY(kept);
    QTRY_VERIFY(view->isVisible());
    const QImage first = view->grab().toImage();
    QVERIFY(kept->keptTexts() > 0);
    const QImage again = view->grab().toImage();

    QStyledItemDelegate plain;
    table->setItemDelegate(&plain);
    const QImage style = view->grab().toImage();
    table->setItemDelegate(kept);

    QCOMPARE(first.size(), style.size());
    QCOMPARE(firstDifference(first, style), QPoint(-1, -1));
    QCOMPARE(firstDifference(again, style), QPoint(-1, -1));
}

// The bill view lies over the display's welcome, which stays beneath it: a change of the
// bill repaints the view, never the welcome it covers.
void TestBillView::changeLeavesTheWelcomeBeneathAlone()
{
    returned.reset();
    display = std::make_unique<QWidget>();
    display->resize(800, 480);
    auto *welcome = new QLabel(QStringLiteral("欢迎光临"), display.get());
    welcome->setGeometry(100, 100, 600, 280);
    view = new SaleInfo(display.get());
    display->show();
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips, kSoap}));
    auto *table = customerdisplay::billTable(view);
    QVERIFY(table);

    // Paints of the welcome and of the table, from here on.
    struct Paints : QObject
    {
        QObject *welcome = nullptr;
        int welcomePaints = 0;
        int tablePaints = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++(watched == welcome ? welcomePaints : tablePaints);
            return false;
        }
    } paints;
    paints.welcome = welcome;
    QTRY_VERIFY(table->viewport()->isVisible());
    QCoreApplication::processEvents();
    welcome->installEventFilter(&paints);
    table->viewport()->installEventFilter(&paints);

    const Line water{QStringLiteral("矿泉水"), QStringLiteral("瓶"), 1, 2, 2};
    view->loadData(changes(1, 3, 20.40, 4, {op(2, "Insert", 1)}, {lineOf(2, water)}));
    QTRY_VERIFY(paints.tablePaints > 0);
    QCoreApplication::processEvents();
    QCOMPARE(paints.welcomePaints, 0);
}

// A scan on a bill longer than the table: the rows move up by one and the display
// repaints the new line and the one lit before it, nothing else of the table and nothing
// beneath it; what the screen then shows is the bill as drawn afresh.
void TestBillView::lineAddedToALongBillRepaintsTheLinesThatChanged()
{
    makeView(QSize(1024, 768));
    QList<Line> lines;
    for (int i = 0; i < 30; ++i)
        lines << Line{QStringLiteral("商品%1").arg(i), QStringLiteral("个"), 1, 2, 2};
    view->loadData(bill(1, QStringLiteral("来宾"), lines));
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QTableView *table = customerdisplay::billTable(view);
    QVERIFY(table);
    QWidget *viewport = table->viewport();
    QTRY_VERIFY(viewport->isVisible());
    // A scan before, as on a bill that grows by a line at each.
    const Line water{QStringLiteral("矿泉水"), QStringLiteral("瓶"), 1, 2, 2};
    view->loadData(changes(1, 31, 62, 31, {op(30, "Insert", 1)}, {lineOf(30, water)}));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    // What is painted from here on: the viewport's region, and any paint of the table's
    // frame or of the widgets beneath it where the table stands.
    struct Paints : QObject
    {
        QWidget *viewport = nullptr;
        QWidget *table = nullptr;
        QRegion inViewport;
        QStringList beneath;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            auto *w = qobject_cast<QWidget *>(watched);
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            if (w == viewport) {
                inViewport += region;
            } else if (w && (w == table || w->isAncestorOf(table))) {
                const QRect where(table->mapTo(w, QPoint(0, 0)), table->size());
                if (region.intersects(where))
                    beneath << w->objectName();
            }
            return false;
        }
    } paints;
    paints.viewport = viewport;
    paints.table = table;
    qApp->installEventFilter(&paints);

    view->loadData(changes(1, 32, 64, 32, {op(31, "Insert", 1)}, {lineOf(31, water)}));
    QTRY_VERIFY(!paints.inViewport.isEmpty());
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&paints);

    const QModelIndex added = table->model()->index(31, 0);
    const QRect addedRow(0, table->visualRect(added).top(), viewport->width(), 50);
    const QRect litBefore = addedRow.translated(0, -50);
    // The new line at the bottom of the view, and the rows moved up by one.
    QCOMPARE(addedRow.bottom(), viewport->height() - 1);
    QCOMPARE(table->selectionModel()->selectedRows().first().row(), 31);
    QCOMPARE(paints.inViewport.subtracted(addedRow.united(litBefore)), QRegion());
    QCOMPARE(QRegion(addedRow).subtracted(paints.inViewport), QRegion());
    QCOMPARE(paints.beneath, QStringList());
    QCOMPARE(shownAgainstDrawn(display.get()), QPoint(-1, -1));
}

// A scan changes the count and the amount under the table: their sections are drawn in
// their own colour over all of them, and nothing beneath them (the panel, the view, the
// window) is drawn again there; the screen then shows what a fresh drawing shows.
void TestBillView::newFiguresLeaveThePanelBeneathAlone()
{
    view->loadData(bill(1, QStringLiteral("来宾"), {kChips, kSoap}));
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QWidget *count = view->findChild<QWidget *>(QStringLiteral("countWidget"));
    QWidget *total = view->findChild<QWidget *>(QStringLiteral("totalWidget"));
    QVERIFY(count && total);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    // Paints of the sections' figures, and of any widget beneath a section where it
    // stands.
    struct Paints : QObject
    {
        QList<QWidget *> sections;
        int figures = 0;
        QStringList beneath;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *w = qobject_cast<QWidget *>(watched);
            if (event->type() != QEvent::Paint || !w)
                return false;
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            for (QWidget *section : qAsConst(sections)) {
                if (w->parentWidget() == section && qobject_cast<QLabel *>(w))
                    ++figures;
                if (w != section && w->isAncestorOf(section) &&
                    region.intersects(QRect(section->mapTo(w, QPoint(0, 0)), section->size())))
                    beneath << w->objectName();
            }
            return false;
        }
    } paints;
    paints.sections = {count, total};
    qApp->installEventFilter(&paints);

    const Line water{QStringLiteral("矿泉水"), QStringLiteral("瓶"), 1, 2, 2};
    view->loadData(changes(1, 3, 20.40, 4, {op(2, "Insert", 1)}, {lineOf(2, water)}));
    QTRY_VERIFY(paints.figures >= 2);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&paints);
    QCOMPARE(paints.beneath, QStringList());
    QCOMPARE(shownAgainstDrawn(display.get()), QPoint(-1, -1));
}

void TestBillView::initTestCase()
{
    initAppResources();
    installFontSubstitutions();
}

QTEST_MAIN(TestBillView)
#include "tst_billview.moc"
