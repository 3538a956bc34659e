// The checkout dialog driven through its widgets over a stand-in sale window: the form in
// both editions, the keypad and quick amounts, the keys, settling (offline, online with
// the coupon service, the chain edition), leaving, the member picked inside, the top-up
// and the balance-shortfall question.

#include "../Sale/salewindow.h"
#include "CustomerDisplayParts.h"

#include "AccountData.h"
#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "Checkout/billcoupons.h"
#include "Checkout/checkout.h"
#include "Client/ClientPayForm.h"
#include "Client/selectclientcheckout.h"
#include "Common.h"
#include "HttpClient.h"
#include "ScriptedPrompter.h"
#include "Session.h"
#include "Shell/AppResources.h"
#include "TamberlyConfirm.h"
#include "Widgets/scanscreen.h"
#include "api/couponrecords.h"
#include "api/printrecords.h"
#include "settings/shopsettings.h"
#include "settings/shortcuttable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>
#include <QTimeZone>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// The sale window as the checkout sees it: the scan input the focus goes back to, the
// figures it hands the checkout, its coupon list and the five slots its signals reach.
// Binding a member keeps the member's balance, as the sale screen does before the signal
// returns.
class FakeSale : public QWidget, public BillCoupons, public ScanScreen
{
    Q_OBJECT
public:
    // Where the keys go once the checkout is left; leavingLeavesTheBill checks that this input has
    // the focus.
    void focusScanInput() override { scanBarcode->setFocus(Qt::OtherFocusReason); }

    FakeSale()
    {
        // The checkout covers the whole of this window, so its size decides the dialog's layout.
        // Tests that need another width resize the window before they open the dialog.
        resize(1024, 768);
        scanBarcode = named<QLineEdit>("scanBarcode");
    }

    // What the sale screen's figures read now.
    CheckoutInput figures() const
    {
        // The checkout asks for these through the callback passed in openOver, so a test changes
        // the bill by setting amountDue or balance first. The sign is split off: a balance of
        // -15.00 is handed over as 15.00 with memberOwes set.
        CheckoutInput in;
        in.amountDue = amountDue;
        in.memberBalance = balance.isNegative() ? -balance : balance;
        in.memberOwes = balance.isNegative();
        return in;
    }

    QLineEdit *scanBarcode;
    // Stays zero unless a test sets it, since the first amount comes from input(). It matters once
    // something makes the dialog ask for the figures again.
    UnitPrice amountDue;
    Money balance; // below 0 for an arrears
    // One entry for each settlement, so its size shows whether a sale was settled, and how many
    // times.
    QList<CheckoutRules::Settlement> saved;
    QList<QJsonObject> members;
    QList<ClientPayRules::TopUpOutcome> topUps;
    // The message's type number together with its JSON, in the order sent.
    QList<QPair<int, QJsonObject>> display;
    QList<QList<SalePricing::CouponBinding>> coupons;
    QList<ChosenCoupon> listed; // the bill's coupon list

    QList<ChosenCoupon> billCoupons() const override { return listed; }
    void setBillCoupons(const QList<ChosenCoupon> &l) override { listed = l; }

public slots:
    void saveBill(const CheckoutRules::Settlement &result) { saved << result; }
    void fillClientInfo(QJsonObject *member)
    {
        // A copy, because the pointer belongs to the caller. The balance has to be set before the
        // slot returns, as the checkout then reads figures() with the member's new balance.
        members << *member;
        balance = Money::fromYuan(member->value(QStringLiteral("PreAmt")).toDouble());
    }
    void slot_PayOver(const ClientPayRules::TopUpOutcome &result) { topUps << result; }
    void tellDisplay(const DisplayEvent::Event &event)
    {
        // Keeps the type number apart so that tests can check it without reading the JSON, for
        // example 13 on leaving the checkout.
        display << qMakePair(int(DisplayMessage::typeOf(event)), customerdisplay::eventJson(event));
    }
    void slot_bindCoupon(const QList<SalePricing::CouponBinding> &changes) { coupons << changes; }

private:
    template <class T> T *named(const char *name)
    {
        // The window owns the widget. The object name lets it be found in the way it would be
        // found on the sale screen.
        auto *w = new T(this);
        w->setObjectName(QLatin1String(name));
        return w;
    }
};

CheckoutInput input(const QString &due, const QString &clientId = QString(),
                    const QString &balance = QString())
{
    // The figures the dialog opens with. Without a client id it is a guest with no code; a balance
    // of "-50" turns into 50 with memberOwes set, and "30" into 30 without it.
    CheckoutInput in;
    in.amountDue = UnitPrice::fromText(due);
    in.memberId = clientId;
    in.memberCode = clientId.isEmpty() ? QString() : QStringLiteral("8002");
    in.memberName = clientId.isEmpty() ? QStringLiteral("来宾") : QStringLiteral("李娜");
    const Money b = Money::fromText(balance);
    in.memberOwes = b.isNegative();
    in.memberBalance = in.memberOwes ? -b : b;
    return in;
}

using salewindow::child;

// Where a tender button shows something in its middle band: the first and last column
// whose pixels stand out from the button's own ground (taken near its right edge), looking
// from column `from` on; -1 for none.
QPair<int, int> ink(QPushButton *button, int from = 0)
{
    const QImage img = button->grab().toImage();
    const int mid = img.height() / 2;
    // The sample is taken 4 pixels from the right edge at half height, so the name must end before
    // that point or its own colour would pass for the ground.
    const QColor ground = img.pixelColor(img.width() - 4, mid);
    int first = -1;
    int last = -1;
    for (int x = std::max(from, 0); x < img.width(); ++x) {
        // The band is 19 rows high, 9 above and 9 below the middle.
        for (int y = mid - 9; y <= mid + 9; ++y) {
            const QColor c = img.pixelColor(x, y);
            // The three channel differences are added up. A pixel that differs by 30 in each gives
            // exactly 90 and does not count, which leaves out the faint edges of smoothed text.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                90) {
                if (first < 0)
                    first = x;
                last = x;
                // One pixel that stands out is enough for a column, so the rest of it is skipped.
                break;
            }
        }
    }
    // When nothing stood out both values are still -1, which tenderColumnLook takes as a missing
    // name.
    return {first, last};
}

void press(QWidget *dlg, const char *key)
{
    QTest::mouseClick(child<QPushButton>(dlg, key), Qt::LeftButton);
    QCoreApplication::processEvents(); // the keypad posts its keys
}

} // namespace

// Each test opens a real Checkout over a FakeSale, works its buttons and keys, and reads what
// reached the sale window from the lists there. A ScriptedPrompter answers the questions, so an
// answer must be queued before the click or key that raises its question. The dialog refers to the
// FakeSale and has to be gone before it.
class TestCheckout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formInBothEditions_data();
    void formInBothEditions();
    void tenderColumnLook();
    void onlineTenderGlyphs();
    void couponTabBesideTheBlock_data();
    void couponTabBesideTheBlock();
    void keypadAndQuickAmounts();
    void settleKeyFollowsTheShortcutTable();
    void workedExampleSettlesOffline();
    void overpayQuestionOnSpace();
    void onlineSettlementAsksForEarnedCoupons();
    void noCouponAnswerInTimeSettlesWithoutCoupons();
    void chainEditionSettlesAtOnce();
    void functionKeys();
    void leavingLeavesTheBill_data();
    void leavingLeavesTheBill();
    void memberPickedInsideTheDialog();
    void memberInArrearsPickedInside();
    void topUpThenStoredValue();
    void shortfallQuestion_data();
    void shortfallQuestion();
    void shortfallQuestionHoldsTheTenders();
    void shortfallTopUpOverTheCheckout();
    void printToggle();
    void couponChangesRefillTheDialog();
    void couponJobsOfAnAnswer();

private:
    Checkout *openOver(FakeSale &sale, const CheckoutInput &in);
    void shop(const QJsonObject &extra = QJsonObject(),
              const QJsonObject &printSet = QJsonObject());
};

void TestCheckout::initTestCase()
{
    // The button glyphs are read from these resources; the tests look them up under :/images.
    initAppResources();
}

void TestCheckout::init()
{
    BackOfficeFixture::useDemoSession(false);
    // "0" is the single store and "1" the chain. Tests for the chain change it after this and
    // before they open the dialog.
    ShopSettings::current().setEdition(QStringLiteral("0"));
    ShortcutTable::current().reset();
    // Online unless a test says otherwise. With 0 the settlement does not wait for the coupon
    // service and is there as soon as the key press returns.
    HttpClient::setForcedConnection(1);
    shop();
}

void TestCheckout::cleanup()
{
    // Passes -1 in place of the 0 or 1 a test has forced, so that the setting does not outlive it.
    HttpClient::setForcedConnection(-1);
}

void TestCheckout::shop(const QJsonObject &extra, const QJsonObject &printSet)
{
    // A member shop with stored value, Alipay on and WeChat Pay off. The tests for the tender
    // buttons depend on this pair of one open and one closed online tender.
    QJsonObject config{{QStringLiteral("IsMemberStore"), QStringLiteral("1")},
                       {QStringLiteral("IsAllowMemberOW"), QStringLiteral("1")},
                       {QStringLiteral("IsAlipay"), QStringLiteral("1")},
                       {QStringLiteral("IsWXpay"), QStringLiteral("0")},
                       {QStringLiteral("AlipayType"), QStringLiteral("1")},
                       {QStringLiteral("Fraction"), QStringLiteral("1")}};
    // insert() replaces a key that is already there, so the test's value wins: functionKeys turns
    // stored value off by passing IsMemberStore "0".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        config.insert(it.key(), it.value());
    AccountData::setFromSyncData(
        {{QStringLiteral("SysConfig"), config}, {QStringLiteral("PrintSet"), printSet}});
}

Checkout *TestCheckout::openOver(FakeSale &sale, const CheckoutInput &in)
{
    // The window must be shown and active, because QApplication::focusWidget() is null while no
    // window of the program is active and many tests compare it.
    sale.show();
    sale.activateWindow();
    // A desktop that does not activate the window gives just a warning here; tests that do not
    // look at the focus can still pass.
    if (!QTest::qWaitForWindowActive(&sale))
        qWarning("the sale window is not active");
    // The callback keeps a reference to the sale window and reads its figures at the time of the
    // call, not those of the opening.
    Checkout *dlg = Checkout::openOver(in, &sale, [&sale] { return sale.figures(); });
    QCoreApplication::processEvents();
    return dlg;
}

void TestCheckout::formInBothEditions_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("single store") << "0";
    QTest::newRow("chain") << "1";
}

void TestCheckout::formInBothEditions()
{
    QFETCH(QString, edition);
    const bool chain = edition == QLatin1String("1");
    // Set before the dialog opens, since the form is built for the edition in force at that time.
    ShopSettings::current().setEdition(edition);
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("12.56")));
    QCOMPARE(dlg->geometry(), sale.rect());
    QCOMPARE(child<QLabel>(dlg, "TitleText")->text(), QStringLiteral("结算"));
    QCOMPARE(child<QLabel>(dlg, "FAReceAmt")->text(), QStringLiteral("12.56"));
    QCOMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("现金"));
    QVERIFY(child<QLineEdit>(dlg, "txPayType2")->isHidden());
    // Just one tender is chosen at first, so the second entry and this label stay hidden until
    // tenders are combined.
    QVERIFY(child<QLabel>(dlg, "ReceAmt")->isHidden());
    QCOMPARE(child<QPushButton>(dlg, "pushButton_cash_checkout")->text(),
             QStringLiteral("结算\n(空格键)"));
    QCOMPARE(child<QPushButton>(dlg, "cashShortCut")->text(),
             QString(13, QLatin1Char(' ')) + QStringLiteral("现金"));
    QCOMPARE(child<QPushButton>(dlg, "openPrint")->text(),
             QString(23, QLatin1Char(' ')) + QStringLiteral("结算后打印"));

    // The first entry has the focus with its text selected.
    auto *entry1 = child<QLineEdit>(dlg, "txPayType1");
    // With the text selected, the first digit typed replaces the amount instead of being added to
    // it. The keypad tests build on this.
    QCOMPARE(QApplication::focusWidget(), entry1);
    QCOMPARE(entry1->selectedText(), QStringLiteral("12.56"));

    auto *coupon = child<QPushButton>(dlg, "coupon");
    QVERIFY(!coupon->isEnabled());
    QCOMPARE(coupon->isHidden(), chain);

    if (chain) {
        // Cash, bank card and their combination only.
        QVERIFY(!dlg->findChild<QPushButton *>(QStringLiteral("pb_alipay")));
        // In the chain edition the two online buttons are not created at all, while the
        // stored-value button exists and is hidden. That is why the first two are searched for and
        // the third can be fetched.
        QVERIFY(!dlg->findChild<QPushButton *>(QStringLiteral("pb_wechatpay")));
        QVERIFY(child<QPushButton>(dlg, "pb_ValueCard")->isHidden());
        QCOMPARE(child<QPushButton>(dlg, "bankShortCut")->text(),
                 QString(15, QLatin1Char(' ')) + QStringLiteral("银联卡"));
        auto *group = child<QPushButton>(dlg, "openGroupPay");
        QCOMPARE(group->text(), QString(18, QLatin1Char(' ')) + QStringLiteral("组合支付"));
        QVERIFY(group->isVisible());
        QVERIFY(child<QPushButton>(dlg, "cashShortCut")->isVisible());
        QVERIFY(child<QPushButton>(dlg, "bankShortCut")->isVisible());
        QCOMPARE(group->parentWidget(), child<QPushButton>(dlg, "bankShortCut")->parentWidget());
    } else {
        QVERIFY(child<QPushButton>(dlg, "pb_alipay")->isVisible());
        QVERIFY(child<QPushButton>(dlg, "pb_ValueCard")->isVisible());
        QCOMPARE(child<QPushButton>(dlg, "bankShortCut")->text(),
                 QString(3, QLatin1Char(' ')) + QStringLiteral("银联卡"));
        QCOMPARE(child<QPushButton>(dlg, "openGroupPay")->text(), QStringLiteral("\n\n组合支付"));
    }
    delete dlg;
}

// The single-store tender column: every mark at the left edge, the names of the wide
// buttons in the middle whatever blanks lead them, and the two online tenders named (they
// share one glyph).
void TestCheckout::tenderColumnLook()
{
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("12.56")));
    auto *alipay = child<QPushButton>(dlg, "pb_alipay");
    auto *wechat = child<QPushButton>(dlg, "pb_wechatpay");
    QCOMPARE(alipay->text(), QStringLiteral("支付宝"));
    QCOMPARE(wechat->text(), QStringLiteral("微信"));

    // cash chosen, bank card and stored value not, Alipay open, WeChat Pay closed
    const QList<QPushButton *> buttons{child<QPushButton>(dlg, "cashShortCut"),
                                       child<QPushButton>(dlg, "bankShortCut"),
                                       child<QPushButton>(dlg, "pb_ValueCard"), alipay, wechat};
    QList<int> centres;
    for (QPushButton *b : buttons) {
        // The first column that stands out from the left is the mark, which must start between 8
        // and 14 pixels from the edge.
        const int mark = ink(b).first;
        QVERIFY2(mark >= 8 && mark <= 14, qPrintable(b->objectName() + QString::number(mark)));
        // The search for the name starts two pixels after the mark: 22 + 2 = 24, or 32 + 2 = 34
        // for the online glyphs. Starting any earlier would take the mark's right edge for the
        // name.
        const bool online = b == alipay || b == wechat;
        // the name begins after the mark (22 pixels, the online glyphs 32) and stays inside
        const QPair<int, int> name = ink(b, mark + (online ? 34 : 24));
        // A first column of -1 means that the button shows a mark and no name.
        QVERIFY2(name.first > 0, qPrintable(b->objectName()));
        QVERIFY2(name.second < b->width() - 6, qPrintable(b->objectName()));
        // The online buttons are left out of the comparison, so centres holds cash, bank card and
        // stored value, in this order.
        if (!online)
            centres << (name.first + name.second) / 2;
    }
    QVERIFY2(
        std::abs(centres.at(0) - centres.at(1)) <= 3 &&
            std::abs(centres.at(1) - centres.at(2)) <= 3,
        qPrintable(
            QStringLiteral("%1 %2 %3").arg(centres.at(0)).arg(centres.at(1)).arg(centres.at(2))));
    // The three names lie within 3 pixels of their neighbours, and the first within 6 of its
    // button's middle, so the column as a whole is centred and not just even.
    QVERIFY(std::abs(centres.at(0) - buttons.at(0)->width() / 2) <= 6);
    delete dlg;
}

namespace {

// The button shows the picture of the checkout's folder, at 32 pixels.
bool shows(QPushButton *button, const char *picture)
{
    // Both pictures are brought to one pixel format, so that the comparison is about the pixels
    // and not about how they are stored.
    const QImage shown = button->icon()
                             .pixmap(QSize(32, 32))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage file =
        QImage(QStringLiteral(":/images/resource/images/checkout/") + QLatin1String(picture))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The file must have loaded; a misspelt picture name then fails the check instead of comparing
    // with an empty image.
    return button->iconSize() == QSize(32, 32) && !file.isNull() && shown == file;
}

void hover(QPushButton *button, bool over)
{
    // The events go straight to the button, so the place of the real mouse does not matter.
    // sendEvent returns after they are handled, and the look can be checked at once.
    if (over) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
}

} // namespace

// The online tenders' glyphs in every look and under the mouse; a second dialog shows the
// very icons of the first, so that a day of sales does not load them again each time.
void TestCheckout::onlineTenderGlyphs()
{
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("12.56")));
    // Alipay open, WeChat Pay closed
    auto *alipay = child<QPushButton>(dlg, "pb_alipay");
    QVERIFY(shows(alipay, "openAlipay.png"));
    auto *wechat = child<QPushButton>(dlg, "pb_wechatpay");
    QVERIFY(shows(wechat, "closeWechat.png"));
    hover(alipay, true);
    QVERIFY(shows(alipay, "choseAlipay.png"));
    hover(wechat, true);
    // A closed tender does not react to the mouse: its glyph stays the same before, during and
    // after.
    QVERIFY(shows(wechat, "closeWechat.png"));
    hover(alipay, false);
    hover(wechat, false);
    QVERIFY(shows(alipay, "openAlipay.png"));
    // chosen: the same glyph with the mouse over it or not
    QTest::mouseClick(alipay, Qt::LeftButton);
    QVERIFY(shows(alipay, "choseAlipay.png"));
    hover(alipay, true);
    QVERIFY(shows(alipay, "choseAlipay.png"));
    hover(alipay, false);
    QVERIFY(shows(alipay, "choseAlipay.png"));
    // Copies of an icon share its cache key, while an icon loaded anew gets another. The keys are
    // noted before the dialog is deleted and compared with those of the second one.
    const qint64 chosen = alipay->icon().cacheKey();
    const qint64 closed = wechat->icon().cacheKey();
    delete dlg;

    dlg = openOver(sale, input(QStringLiteral("3")));
    alipay = child<QPushButton>(dlg, "pb_alipay");
    wechat = child<QPushButton>(dlg, "pb_wechatpay");
    QVERIFY(shows(alipay, "openAlipay.png"));
    // The closed glyph is the same icon as in the first dialog, although every button of that
    // dialog is gone.
    QCOMPARE(wechat->icon().cacheKey(), closed);
    QTest::mouseClick(alipay, Qt::LeftButton);
    QCOMPARE(alipay->icon().cacheKey(), chosen);
    delete dlg;
}

void TestCheckout::couponTabBesideTheBlock_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
}

// The coupon tab mirrors the combined-payment tab against the other side of the block.
void TestCheckout::couponTabBesideTheBlock()
{
    QFETCH(QSize, window);
    ScriptedPrompter prompter;
    FakeSale sale;
    // Comes before openOver because the dialog takes its size from the window when it opens.
    sale.resize(window);
    Checkout *dlg = openOver(sale, input(QStringLiteral("12.56")));
    auto *coupon = child<QPushButton>(dlg, "coupon");
    auto *group = child<QPushButton>(dlg, "openGroupPay");
    auto *block = child<QWidget>(dlg, "constWidget01");
    // The buttons and the block can have different parents, so all three rectangles are brought to
    // the dialog's coordinates before they are compared.
    const QRect tab(coupon->mapTo(dlg, QPoint(0, 0)), coupon->size());
    const QRect groupTab(group->mapTo(dlg, QPoint(0, 0)), group->size());
    const QRect blockRect(block->mapTo(dlg, QPoint(0, 0)), block->size());
    QVERIFY(coupon->isVisible());
    QVERIFY(dlg->rect().contains(tab));
    // QRect::right() is the last column inside, so the next free column is one further. Both tabs
    // touch the block with neither gap nor overlap.
    QCOMPARE(tab.right() + 1, blockRect.left());
    QCOMPARE(groupTab.left(), blockRect.right() + 1);
    QCOMPARE(tab.width(), groupTab.width());
    // The free space at both outer sides is equal. In a dialog 1024 wide the last column is 1023,
    // and 1023 less the right tab's last column must give the left tab's first one.
    QCOMPARE(tab.left(), dlg->width() - 1 - groupTab.right());
    QVERIFY(tab.left() > 0);
    QVERIFY(coupon->fontMetrics().horizontalAdvance(coupon->text()) < tab.width());
    delete dlg;
}

void TestCheckout::keypadAndQuickAmounts()
{
    ScriptedPrompter prompter;
    // Offline, so that the settlement at the end reaches the sale window within the click.
    HttpClient::setForcedConnection(0);
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("12.50")));
    auto *entry1 = child<QLineEdit>(dlg, "txPayType1");

    // "￥50" on 12.50 gives 50, on 100 (written 100.00) gives 150.
    press(dlg, "pushButton_cash_50");
    QCOMPARE(entry1->text(), QStringLiteral("50"));
    // 50 less the 12.50 due.
    QCOMPARE(child<QLabel>(dlg, "GivechangeAmt")->text(), QStringLiteral("37.50"));
    entry1->setText(QStringLiteral("100.00"));
    press(dlg, "pushButton_cash_50");
    QCOMPARE(entry1->text(), QStringLiteral("150"));
    press(dlg, "pushButton_cash_300");
    // The sum left by the last quick key is added to again: 150 + 300.
    QCOMPARE(entry1->text(), QStringLiteral("450"));

    // Digits, "00", the point and delete type into the focused entry.
    entry1->selectAll();
    // The 2 replaces the selected 450, and "00", the point and 5 are typed behind it: 2, 200, 200.
    // and 200.5.
    press(dlg, "pushButton_cash_2");
    press(dlg, "pushButton_cash_00");
    press(dlg, "pushButton_cash_point");
    press(dlg, "pushButton_cash_5");
    QCOMPARE(entry1->text(), QStringLiteral("200.5"));
    // The first delete takes the 5 and the second the point, which leaves 200, and 200 - 12.50 =
    // 187.50 as change.
    press(dlg, "pushButton_cash_delete");
    press(dlg, "pushButton_cash_delete");
    QCOMPARE(entry1->text(), QStringLiteral("200"));
    QCOMPARE(child<QLabel>(dlg, "GivechangeAmt")->text(), QStringLiteral("187.50"));

    // The settle key settles; a large change is questioned first.
    prompter.answer(1);
    // The answer 1 queued above lets the settlement go on; overpayQuestionOnSpace answers 0 and
    // stays in the dialog.
    press(dlg, "pushButton_cash_checkout");
    QCOMPARE(prompter.last().text,
             QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银"));
    QCOMPARE(sale.saved.size(), 1);
    // The sale records the 12.50 it was worth, not the 200 handed over. The rest is kept apart as
    // change: 12.50 + 187.50 = 200.
    QCOMPARE(sale.saved.at(0).cash, Money::fromFen(1250));
    QCOMPARE(sale.saved.at(0).change, Money::fromFen(18750));
    delete dlg;
}

void TestCheckout::settleKeyFollowsTheShortcutTable()
{
    ScriptedPrompter prompter;
    HttpClient::setForcedConnection(0);
    ShortcutTable::Scope keys;
    // Entry 9 is the settle key. The button's label and the key that settles both follow it, and
    // it has to be set before the dialog opens.
    ShortcutTable::current().setKey(
        9, Shortcut{Qt::ControlModifier, Qt::Key_J, QStringLiteral("Ctrl+J")});
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("20")));
    QCOMPARE(child<QPushButton>(dlg, "pushButton_cash_checkout")->text(),
             QStringLiteral("结算\n(Ctrl+J)"));
    QTest::keyClick(child<QLineEdit>(dlg, "txPayType1"), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(sale.saved.size(), 1);
    // One press settles once.
    QCoreApplication::processEvents();
    // Pending events are handled once more, so a second settlement posted by the same key press
    // would show up here.
    QCOMPARE(sale.saved.size(), 1);
    delete dlg;
}

void TestCheckout::workedExampleSettlesOffline()
{
    ScriptedPrompter prompter;
    HttpClient::setForcedConnection(0);
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("88.50")));
    auto *entry1 = child<QLineEdit>(dlg, "txPayType1");
    // The entry opens with 88.50 selected, so the 1 replaces it and "00" makes 100.
    press(dlg, "pushButton_cash_1");
    press(dlg, "pushButton_cash_00");
    QCOMPARE(entry1->text(), QStringLiteral("100"));
    QCOMPARE(child<QLabel>(dlg, "GivechangeAmt")->text(), QStringLiteral("11.50"));

    QTest::keyClick(entry1, Qt::Key_Space);
    QCOMPARE(sale.saved.size(), 1);
    const CheckoutRules::Settlement r = sale.saved.at(0);
    QCOMPARE(r.cash, Money::fromFen(8850));
    QCOMPARE(r.change, Money::fromFen(1150));
    QCOMPARE(r.received, Money::fromFen(8850));
    QCOMPARE(r.tenders, QVector<CheckoutRules::Tender>{CheckoutRules::Cash});
    // What is still owed after payment: 88.50 - 100 = -11.50, below zero because more was handed
    // over than was due.
    QCOMPARE(r.remainingArrears, Money::fromFen(-1150));
    QCOMPARE(r.remainingStoredValue, Money());
    QVERIFY(r.couponReceipts.isEmpty());
    QCOMPARE(r.storedValue, Money());
    // A change of 11.50 is not questioned, unlike the 187.50 in keypadAndQuickAmounts.
    QVERIFY(prompter.records().isEmpty());
    // The dialog stays until the sale screen has saved the sale, and keeps the keys
    // meanwhile.
    QVERIFY(dlg->isVisible());
    QCOMPARE(QApplication::focusWidget(), entry1);
    // No request is under way offline, so the dialog must not be left in its waiting state, in
    // which a further press is refused.
    QVERIFY(!dlg->tender()->isChecking);
    delete dlg;
}

void TestCheckout::overpayQuestionOnSpace()
{
    ScriptedPrompter prompter;
    HttpClient::setForcedConnection(0);
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("100")));
    auto *entry1 = child<QLineEdit>(dlg, "txPayType1");
    entry1->setText(QStringLiteral("200"));
    prompter.answer(0); // "我要检查"
    // 200 on a bill of 100 leaves a change of 100.00, which is questioned. The answer 0 means to
    // check again: nothing is saved, and the amount is selected for typing over.
    QTest::keyClick(entry1, Qt::Key_Space);
    QCOMPARE(prompter.texts(Prompter::Confirm),
             QStringList{QStringLiteral("【提醒内容】收款金额超出总金额过多，请检查后继续收银")});
    QVERIFY(sale.saved.isEmpty());
    QCOMPARE(QApplication::focusWidget(), entry1);
    QCOMPARE(entry1->selectedText(), QStringLiteral("200"));

    // One fen less leaves a change of 99.99, which settles without a question on this bill. The
    // count of questions therefore stays at one.
    entry1->setText(QStringLiteral("199.99"));
    // Return settles from the entry just as the space key does.
    QTest::keyClick(entry1, Qt::Key_Return);
    QCOMPARE(prompter.texts(Prompter::Confirm).size(), 1);
    QCOMPARE(sale.saved.size(), 1);
    delete dlg;
}

void TestCheckout::onlineSettlementAsksForEarnedCoupons()
{
    BackOfficeFixture office;
    BackOfficeFixture::useDemoSession(false);
    ScriptedPrompter prompter;
    const QJsonObject record{{QStringLiteral("activityname"), QStringLiteral("满额送券")},
                             {QStringLiteral("startdate"), 1483200000000.0},
                             {QStringLiteral("enddate"), 1485878399000.0},
                             {QStringLiteral("couponcode"), QStringLiteral("20000000001")},
                             {QStringLiteral("coupondesc"), QStringLiteral("满50减5")}};
    // Two coupons earned, answered after a while.
    office->setHandler(QStringLiteral("Coupon/TicketPrint"), [record](backoffice::Context &) {
        // Holds the answer back so that the second press below falls into the waiting time.
        QThread::msleep(300);
        return backoffice::ok(
            QJsonObject{{QStringLiteral("cpCouponRecords"), QJsonArray{record, record}}});
    });
    shop({}, {{QStringLiteral("NowPrint"), QStringLiteral("1")}});
    FakeSale sale;
    // One coupon is chosen and one is only listed; the result may carry just the first.
    sale.listed = CouponRecords::chosen(
        QList<QJsonObject>{QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CPN7")},
                                       {QStringLiteral("chose"), true}},
                           QJsonObject{{QStringLiteral("CouponId"), QStringLiteral("CPN8")},
                                       {QStringLiteral("chose"), false}}});
    Checkout *dlg = openOver(sale, input(QStringLiteral("150")));
    press(dlg, "pushButton_cash_checkout");
    QVERIFY(sale.saved.isEmpty()); // waiting for the coupon service
    // A second press meanwhile is refused and asks nothing more of the service.
    press(dlg, "pushButton_cash_checkout");
    // The dialog answers the second press with this message while isChecking is set.
    QCOMPARE(prompter.last().text, QStringLiteral("正在结算..."));
    // Runs the event loop until the service's answer has arrived; without it the reply could not
    // be delivered.
    QTRY_COMPARE(sale.saved.size(), 1);
    QVERIFY(!dlg->tender()->isChecking);

    const CheckoutRules::Settlement r = sale.saved.at(0);
    // The service sent the same record twice and both are kept: equal coupon codes are not merged,
    // because each one stands for a receipt to print.
    QCOMPARE(r.couponReceipts.size(), 2);
    // Read from the service's records: a code, and days from the issue to the end.
    QVERIFY(!r.couponReceipts.at(0).couponCode.isEmpty());
    QVERIFY(r.couponReceipts.at(0).beginDate.isValid());
    QVERIFY(r.couponReceipts.at(0).beginDate < r.couponReceipts.at(0).endDate);
    // Follows NowPrint "1" from the settings given to shop() before the dialog opened.
    QCOMPARE(r.print, true);
    // The chosen coupons ride in the result; nothing reports them used before the save.
    QCOMPARE(r.chosenCouponIds, QStringList{QStringLiteral("CPN7")});
    QCOMPARE(office->requests(QStringLiteral("Coupon/TicketUsed")).size(), 0);
    const QList<backoffice::RecordedRequest> asked =
        office->requests(QStringLiteral("Coupon/TicketPrint"));
    // Two presses, one request. A second one could have the service issue the coupons again.
    QCOMPARE(asked.size(), 1);
    // The service gets the amount in yuan as a number and an empty ClientId, as the bill has no
    // member.
    QCOMPARE(asked.at(0).json.value(QStringLiteral("SaleAmt")).toDouble(), 150.0);
    QCOMPARE(asked.at(0).json.value(QStringLiteral("ClientId")).toString(), QString());
    QCOMPARE(asked.at(0).json.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().ContactId);
    delete dlg;
}

void TestCheckout::noCouponAnswerInTimeSettlesWithoutCoupons()
{
    BackOfficeFixture office;
    BackOfficeFixture::useDemoSession(false);
    ScriptedPrompter prompter;
    // The answer would take 3000 ms and the client gives up after 300, so the request is sure to
    // time out.
    office->setDelay(QStringLiteral("Coupon/TicketPrint"), 3000);
    HttpClient::setTimeoutMs(300);
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("40")));
    press(dlg, "pushButton_cash_checkout");
    // The limit of 2500 ms lies below the service's delay. A dialog that waited for the late
    // answer would fail here and not merely be slow.
    QTRY_COMPARE_WITH_TIMEOUT(sale.saved.size(), 1, 2500);
    // A missing answer costs the customer the earned coupons but does not stop the sale.
    QVERIFY(sale.saved.at(0).couponReceipts.isEmpty());
    QCOMPARE(sale.saved.at(0).cash, Money::fromFen(4000));
    QVERIFY(!dlg->tender()->isChecking);
    delete dlg;
}

void TestCheckout::chainEditionSettlesAtOnce()
{
    ScriptedPrompter prompter;
    ShopSettings::current().setEdition(QStringLiteral("1"));
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("100")));
    auto *entry1 = child<QLineEdit>(dlg, "txPayType1");
    entry1->setText(QStringLiteral("30"));
    QTest::keyClick(entry1, Qt::Key_F4); // cash and bank card combined
    // The second entry takes what the first leaves open: 100 - 30 = 70.00.
    QCOMPARE(child<QLineEdit>(dlg, "txPayType2")->text(), QStringLiteral("70.00"));
    QVERIFY(child<QLabel>(dlg, "ReceAmt")->isVisible());
    QTest::keyClick(entry1, Qt::Key_Space);
    // The connection is still forced online by init, yet the settlement is there as soon as the
    // key press returns: the chain edition does not wait for a coupon service.
    QCOMPARE(sale.saved.size(), 1);
    const CheckoutRules::Settlement r = sale.saved.at(0);
    // The tenders come in the order of the entries, cash first and then bank card.
    QCOMPARE(r.tenders,
             (QVector<CheckoutRules::Tender>{CheckoutRules::Cash, CheckoutRules::BankCard}));
    QCOMPARE(r.cash, Money::fromFen(3000));
    QCOMPARE(r.bankCard, Money::fromFen(7000));
    QVERIFY(r.couponReceipts.isEmpty());
    QCOMPARE(r.remainingStoredValue, Money());
    delete dlg;
}

void TestCheckout::functionKeys()
{
    ScriptedPrompter prompter;
    {
        FakeSale sale;
        Checkout *dlg = openOver(sale, input(QStringLiteral("60")));
        auto *entry1 = child<QLineEdit>(dlg, "txPayType1");
        // A single bank-card tender uses the second entry. The first is hidden and the focus moves
        // over, so the next key has to go to whichever widget has it.
        QTest::keyClick(entry1, Qt::Key_F2);
        QCOMPARE(child<QLabel>(dlg, "txPayType2Title")->text(), QStringLiteral("银联卡"));
        QVERIFY(entry1->isHidden());
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(dlg, "txPayType2"));
        // F1 goes back to cash and shows the first entry again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY(!entry1->isHidden());
        // F3 in a shop with stored value, without a member: the member picker.
        QTest::keyClick(entry1, Qt::Key_F3);
        QVERIFY(dlg->findChild<SelectClientCheckOut *>());
        delete dlg;
    }
    {
        // Without stored value F3 combines tenders.
        shop({{QStringLiteral("IsMemberStore"), QStringLiteral("0")}});
        // The dialog is opened after shop() has switched stored value off, since F3 takes its
        // meaning from that setting.
        FakeSale sale;
        Checkout *dlg = openOver(sale, input(QStringLiteral("60")));
        QTest::keyClick(child<QLineEdit>(dlg, "txPayType1"), Qt::Key_F3);
        QVERIFY(dlg->tender()->isGroupPay);
        QVERIFY(!dlg->findChild<SelectClientCheckOut *>());
        // The stored-value button says where to switch it on.
        QTest::mouseClick(child<QPushButton>(dlg, "pb_ValueCard"), Qt::LeftButton);
        QCOMPARE(prompter.last().text,
                 QStringLiteral("您可至后台系统设置-业务设置菜单下开启会员储值功能"));
        delete dlg;
    }
}

void TestCheckout::leavingLeavesTheBill_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("exit button") << false;
}

void TestCheckout::leavingLeavesTheBill()
{
    QFETCH(bool, byEscape);
    ScriptedPrompter prompter;
    FakeSale sale;
    // The dialog deletes itself on leaving, so a QPointer is kept to see it go, and there is no
    // delete at the end.
    QPointer<Checkout> dlg = openOver(sale, input(QStringLiteral("60")));
    if (byEscape)
        QTest::keyClick(child<QLineEdit>(dlg, "txPayType1"), Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(dlg, "exit_checkout"), Qt::LeftButton);
    // The deletion may need the event loop, which QTRY_VERIFY keeps running while it waits.
    QTRY_VERIFY(!dlg);
    QCOMPARE(sale.display.size(), 1);
    QCOMPARE(sale.display.at(0).first, 13);
    // Leaving sends a single message that carries nothing but its type.
    QCOMPARE(sale.display.at(0).second, (QJsonObject{{QStringLiteral("type"), 13}}));
    QVERIFY(sale.saved.isEmpty());
    QCOMPARE(QApplication::focusWidget(), sale.scanBarcode);
}

void TestCheckout::memberPickedInsideTheDialog()
{
    BackOfficeFixture office;
    BackOfficeFixture::useDemoSession(false);
    ScriptedPrompter prompter;
    FakeSale sale;
    sale.amountDue = UnitPrice::of(Money::fromFen(7200)); // priced again with the member's rate
    Checkout *dlg = openOver(sale, input(QStringLiteral("80")));
    // No member is bound yet, so the stored-value button opens the member picker first.
    QTest::mouseClick(child<QPushButton>(dlg, "pb_ValueCard"), Qt::LeftButton);
    auto *picker = dlg->findChild<SelectClientCheckOut *>();
    QVERIFY(picker);
    // The server's opening list is there at once.
    QVERIFY(!child<QLabel>(picker, "clientNumber")->text().isEmpty());
    // Opening the picker costs one request to the office, and its list is filled before the click
    // returns.
    QCOMPARE(office.office().requests(QStringLiteral("ClientInfo/QueryClientInfo")).size(), 1);
    auto *search = child<QLineEdit>(picker, "tx_search");
    QCOMPARE(QApplication::focusWidget(), search);
    QTest::keyClicks(search, QStringLiteral("8001"));
    QTest::keyClick(search, Qt::Key_Return);
    // Return searches; the one match is current in the table, and Return there takes it.
    auto *table = child<QTableView>(picker, "clientTableView");
    // The first Return searches and moves the focus to the table. No member is bound yet, so the
    // cashier can still look at the match.
    QCOMPARE(QApplication::focusWidget(), table);
    QVERIFY(sale.members.isEmpty());
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(sale.members.size(), 1);
    QCOMPARE(sale.members.at(0).value(QStringLiteral("ClientId")).toString(),
             QStringLiteral("C0001"));
    QVERIFY(prompter.saw(QStringLiteral("选中会员张伟，已按会员折扣调整")));
    // Balance 500 pays the whole of the new amount.
    QCOMPARE(child<QLabel>(dlg, "FAReceAmt")->text(), QStringLiteral("72.00"));
    QCOMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("储值卡"));
    QCOMPARE(child<QLineEdit>(dlg, "txPayType1")->text(), QStringLiteral("72.00"));
    QVERIFY(dlg->tender()->isMember);
    // The picker may close a little after the member is taken, so this check waits for it.
    QTRY_VERIFY(!dlg->findChild<SelectClientCheckOut *>());
    delete dlg;
}

void TestCheckout::memberInArrearsPickedInside()
{
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("30")));
    // chooseClientSlot makes the dialog read the sale window's figures, where the amount would
    // otherwise be zero.
    sale.amountDue = UnitPrice::of(Money::fromFen(3000));
    prompter.answer(0);
    QJsonObject member{{QStringLiteral("ClientId"), QStringLiteral("C0003")},
                       {QStringLiteral("ClientCode"), QStringLiteral("8003")},
                       {QStringLiteral("ClientName"), QStringLiteral("王芳")},
                       {QStringLiteral("PreAmt"), -15.0}};
    // Does what the picker does at the end, without going through its window.
    // FakeSale::fillClientInfo takes over the -15 before the dialog reads the figures.
    dlg->chooseClientSlot(&member);
    // The sale screen shows 15.00 as an arrears: the member comes in with -15.
    QCOMPARE(dlg->tender()->clientBalanceRaw, Money::fromFen(-1500));
    // A debt cannot be spent: the raw balance keeps the -15.00, while the amount open for payment
    // is zero and the tender stays cash.
    QCOMPARE(dlg->tender()->clientBalance, Money());
    QCOMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("现金"));
    // Built already: the empty balance offers a top-up.
    QCOMPARE(prompter.texts(Prompter::Confirm), QStringList{QStringLiteral("当前会员没有余额")});
    delete dlg;
}

void TestCheckout::topUpThenStoredValue()
{
    BackOfficeFixture office;
    BackOfficeFixture::useDemoSession(false);
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg =
        openOver(sale, input(QStringLiteral("80"), QStringLiteral("C0003"), QStringLiteral("-50")));
    // A member who owes 50 has nothing to pay with, so the dialog starts with cash even though a
    // member is bound.
    QCOMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("现金"));
    // Queued for the offer of a top-up that the stored-value button raises for an empty balance.
    prompter.answer(1); // "储值"
    QTest::mouseClick(child<QPushButton>(dlg, "pb_ValueCard"), Qt::LeftButton);
    auto *form = dlg->findChild<ClientPayForm *>();
    QVERIFY(form);
    // A member who owes is shown no balance; the question speaks of the debt.
    QCOMPARE(child<QLabel>(form, "lbl_membername")->text(), QStringLiteral("李娜  "));
    QCOMPARE(child<QLabel>(form, "lbl_balance")->text(), QStringLiteral("0.00元  "));
    auto *amount = child<QLineEdit>(form, "tx_balance");
    QCOMPARE(QApplication::focusWidget(), amount);
    QTest::keyClicks(amount, QStringLiteral("200"));
    QTest::mouseClick(child<QPushButton>(form, "Number_confirm"), Qt::LeftButton);
    QVERIFY(prompter.saw(QStringLiteral(
        "会员 李娜   欠款50元，本次充值将做抵消，抵消后该会员余额为150元，是否确认？")));
    QCOMPARE(sale.topUps.size(), 1);
    // The debt is taken off first: 200 - 50 = 150.00.
    QCOMPARE(sale.topUps.at(0).balance, std::optional<Money>(Money::fromFen(15000)));
    // Opened from the stored-value button, and a debt cleared with money left: nothing
    // for the customer display.
    QVERIFY(sale.display.isEmpty());
    // 100 ms later the new balance pays.
    QTRY_COMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("储值卡"));
    // The new balance of 150 covers the whole 80, so there is no second tender.
    QCOMPARE(child<QLineEdit>(dlg, "txPayType1")->text(), QStringLiteral("80.00"));
    QVERIFY(child<QLineEdit>(dlg, "txPayType2")->isHidden());
    delete dlg;
}

void TestCheckout::shortfallQuestion_data()
{
    // The answer is the name of the signal that the question sends for the button pressed, and
    // payType lists the tenders chosen afterwards as digits.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("title1");
    QTest::addColumn<QString>("entry1");
    QTest::addColumn<bool>("entry2Shown");
    QTest::addColumn<QString>("payType");
    // 30 of the 80 comes from stored value and the rest from cash, so the digits are 3 and then 1.
    QTest::newRow("组合支付") << QByteArray("cancel_sig") << "储值卡"
                              << "30.00" << true << "31";
    QTest::newRow("closed") << QByteArray("close_sig") << "现金"
                            << "80.00" << false << "1";
}

void TestCheckout::shortfallQuestion()
{
    QFETCH(QByteArray, answer);
    ScriptedPrompter prompter;
    // Has to be queued before the dialog opens, as the question appears during the opening. The
    // pointer stays valid because answer lives to the end of the test.
    prompter.answerNonModal(answer.constData());
    FakeSale sale;
    Checkout *dlg =
        openOver(sale, input(QStringLiteral("80"), QStringLiteral("C0002"), QStringLiteral("30")));
    // The balance of 30 is above zero but below the 80 due. A member with nothing at all gets the
    // other question, the one that offers a top-up.
    QCOMPARE(prompter.texts(Prompter::Confirm4Class),
             QStringList{QStringLiteral("当前会员余额不足")});
    QFETCH(QString, payType);
    // The question does not block, so its answer can take effect after openOver has returned;
    // hence the waiting comparison.
    QTRY_COMPARE(CheckoutRules::payTypeDigits(
                     CheckoutRules::chosenTenders(dlg->tender()->settlementState())),
                 payType);
    QTEST(child<QLabel>(dlg, "txPayType1Title")->text(), "title1");
    QTEST(child<QLineEdit>(dlg, "txPayType1")->text(), "entry1");
    QTEST(!child<QLineEdit>(dlg, "txPayType2")->isHidden(), "entry2Shown");
    delete dlg;
}

// While "当前会员余额不足" is up, the checkout beneath takes no click: a tender chosen
// there would change what the answer settles. 组合支付 then settles the tenders as they
// stood when asked: the 30.00 balance by stored value, the rest in cash (31).
void TestCheckout::shortfallQuestionHoldsTheTenders()
{
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg =
        openOver(sale, input(QStringLiteral("80"), QStringLiteral("C0002"), QStringLiteral("30")));
    // The question is a child of the dialog and may be deleted once it is answered, so it is held
    // in a QPointer.
    QPointer<TamberlyConfirm> question = dlg->findChild<TamberlyConfirm *>();
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->message(), QStringLiteral("当前会员余额不足"));
    // The tenders before the click, to compare with those after it.
    const QString asked = CheckoutRules::payTypeDigits(
        CheckoutRules::chosenTenders(dlg->tender()->settlementState()));
    // A click as the window system hands it over, on the 银联卡 button.
    auto *bank = child<QPushButton>(dlg, "bankShortCut");
    // The click goes to the window and not to the button. Sent to the widget it would reach the
    // button directly and pass by whatever holds the checkout back.
    QWindow *under = bank->window()->windowHandle();
    QVERIFY(under);
    // A click on a window needs the position in that window's coordinates.
    const QPoint at = bank->mapTo(bank->window(), bank->rect().center());
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    QCOMPARE(CheckoutRules::payTypeDigits(
                 CheckoutRules::chosenTenders(dlg->tender()->settlementState())),
             asked);
    QVERIFY(question && question->isVisible());

    QTest::mouseClick(child<QPushButton>(question, "cancelBtn"), Qt::LeftButton);
    // Answered, the question may be either deleted or just hidden; both count as gone.
    QTRY_VERIFY(!question || question->isHidden());
    QTRY_COMPARE(CheckoutRules::payTypeDigits(
                     CheckoutRules::chosenTenders(dlg->tender()->settlementState())),
                 QStringLiteral("31"));
    QCOMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("储值卡"));
    // The whole balance is used first, which leaves 50 for the second entry.
    QCOMPARE(child<QLineEdit>(dlg, "txPayType1")->text(), QStringLiteral("30.00"));
    QVERIFY(!child<QLineEdit>(dlg, "txPayType2")->isHidden());
    delete dlg;
}

// "当前会员余额不足", answered "储值": the member's top-up opens over the checkout, and
// once saved the stored value pays the whole bill.
void TestCheckout::shortfallTopUpOverTheCheckout()
{
    BackOfficeFixture office;
    BackOfficeFixture::useDemoSession(false);
    ScriptedPrompter prompter;
    // Stands for the button that opens the top-up, and is queued before the dialog raises its
    // question.
    prompter.answerNonModal("ok_sig");
    FakeSale sale;
    Checkout *dlg =
        openOver(sale, input(QStringLiteral("80"), QStringLiteral("C0002"), QStringLiteral("30")));
    QCOMPARE(prompter.texts(Prompter::Confirm4Class),
             QStringList{QStringLiteral("当前会员余额不足")});
    ClientPayForm *form = nullptr;
    // The form opens some time after the answer, so the search is repeated until it finds one. The
    // assignment keeps the result for the lines below.
    QTRY_VERIFY((form = dlg->findChild<ClientPayForm *>()));
    QCOMPARE(child<QLabel>(form, "lbl_balance")->text(), QStringLiteral("30.00元  "));
    // The question opened it: its display message went ahead of it.
    QCOMPARE(sale.display.size(), 1);
    QCOMPARE(sale.display.at(0).first, 5);
    // The band opens at the form's own amount.
    QCOMPARE(sale.display.at(0).second.value(QStringLiteral("save")).toDouble(), 100.0);
    QCOMPARE(sale.display.at(0).second.value(QStringLiteral("gift")).toDouble(), 0.0);
    auto *amount = child<QLineEdit>(form, "tx_balance");
    QCOMPARE(amount->selectedText(), QStringLiteral("100.00"));
    // The suggested 100.00 is removed first, so that just the 50 typed next is paid in.
    amount->clear();
    QTest::keyClicks(amount, QStringLiteral("50"));
    QTest::keyClick(amount, Qt::Key_Return);
    QVERIFY(prompter.saw(QStringLiteral("确认为会员 李娜    现金充值50元，赠送0.00元？")));
    // The top-up is booked at the office once, and before the sale window hears of it.
    QCOMPARE(office.office().requests(QStringLiteral("ClientInfo/AddClientReceive")).size(), 1);
    QCOMPARE(sale.topUps.size(), 1);
    // 30 + 50 = 80.00, exactly the bill, so stored value alone is enough and the second entry goes
    // away.
    QCOMPARE(sale.topUps.at(0).balance, std::optional<Money>(Money::fromFen(8000)));
    QTRY_COMPARE(child<QLineEdit>(dlg, "txPayType1")->text(), QStringLiteral("80.00"));
    QCOMPARE(child<QLabel>(dlg, "txPayType1Title")->text(), QStringLiteral("储值卡"));
    QVERIFY(child<QLineEdit>(dlg, "txPayType2")->isHidden());
    delete dlg;
}

void TestCheckout::printToggle()
{
    ScriptedPrompter prompter;
    HttpClient::setForcedConnection(0);
    shop({}, {{QStringLiteral("NowPrint"), QStringLiteral("1")}});
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("10")));
    // NowPrint "1" opens the dialog with printing on and "2" with it off. The button changes it
    // for this sale.
    QVERIFY(dlg->isPrint);
    QTest::mouseClick(child<QPushButton>(dlg, "openPrint"), Qt::LeftButton);
    QVERIFY(!dlg->isPrint);
    press(dlg, "pushButton_cash_checkout");
    QCOMPARE(sale.saved.size(), 1);
    // The result follows the button and not the setting, which still asks for printing.
    QCOMPARE(sale.saved.at(0).print, false);
    delete dlg;

    shop({}, {{QStringLiteral("NowPrint"), QStringLiteral("2")}});
    FakeSale other;
    Checkout *quiet = openOver(other, input(QStringLiteral("10")));
    QVERIFY(!quiet->isPrint);
    delete quiet;
}

void TestCheckout::couponChangesRefillTheDialog()
{
    ScriptedPrompter prompter;
    FakeSale sale;
    Checkout *dlg = openOver(sale, input(QStringLiteral("60")));
    auto *entry1 = child<QLineEdit>(dlg, "txPayType1");
    entry1->setText(QStringLiteral("100"));
    // 100 - 60.
    QCOMPARE(child<QLabel>(dlg, "GivechangeAmt")->text(), QStringLiteral("40.00"));
    // The sale screen prices the bill again while the signal runs.
    sale.amountDue = UnitPrice::of(Money::fromFen(5000));
    // The dialog passes the binding on to the sale window first and then reads its figures, so the
    // new price must be known by the time the slot there returns.
    dlg->slot_coupon2checkout({SalePricing::CouponBinding{QStringLiteral("A1"), true}});
    QCOMPARE(sale.coupons.size(), 1);
    QCOMPARE(sale.coupons.first().size(), 1);
    QCOMPARE(sale.coupons.first().first().activityId, QStringLiteral("A1"));
    QVERIFY(sale.coupons.first().first().bind);
    QCOMPARE(child<QLabel>(dlg, "FAReceAmt")->text(), QStringLiteral("50.00"));
    // The 100 typed before is replaced by the new amount due, as it belonged to the old price. The
    // change drops to 0.00 with it.
    QCOMPARE(entry1->text(), QStringLiteral("50.00"));
    QCOMPARE(child<QLabel>(dlg, "GivechangeAmt")->text(), QStringLiteral("0.00"));
    QVERIFY(!dlg->tender()->isInitialised);
    delete dlg;
}

void TestCheckout::couponJobsOfAnAnswer()
{
    // A till in UTC+8 for the coupon dates, as long as this case runs.
    const QByteArray zone = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is needed to restore the right state.
    const bool zoned = qEnvironmentVariableIsSet("TZ");
    // POSIX counts zones westwards, so -8 means eight hours ahead of UTC.
    qputenv("TZ", "CST-8");
    // The C library reads TZ again only when told to; without this call local times could stay in
    // the old zone.
    tzset();
    // A failing QCOMPARE returns from the function early. The guard still puts the old zone back,
    // so the change cannot reach other tests.
    const auto restore = qScopeGuard([&] {
        if (zoned)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    });
    const qint64 start =
        QDateTime(QDate(2017, 1, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    const qint64 end =
        QDateTime(QDate(2017, 1, 31), QTime(23, 59, 59), Qt::LocalTime).toMSecsSinceEpoch();
    // Makes sure that the zone really took effect. If it did not, the date checks below would fail
    // for a reason that has nothing to do with coupons.
    QCOMPARE(start,
             QDateTime(QDate(2017, 1, 1), QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    // The times go in as doubles, as JSON numbers do. Coupon 202 starts 0.75 ms later, and this
    // fraction must not spoil its date.
    auto record = [&](const char *code, double from) {
        return QJsonObject{{QStringLiteral("activityname"), QStringLiteral("满100送券")},
                           {QStringLiteral("startdate"), from},
                           {QStringLiteral("enddate"), double(end)},
                           {QStringLiteral("couponcode"), QLatin1String(code)},
                           {QStringLiteral("coupondesc"), QStringLiteral("满50减5")}};
    };
    const QJsonObject printSet{{QStringLiteral("NowPrint"), 1}};
    const QJsonObject answer{
        {QStringLiteral("IsSuccess"), true},
        {QStringLiteral("Data"),
         QJsonObject{{QStringLiteral("cpCouponRecords"),
                      QJsonArray{record("201", double(start)), record("202", double(start) + 0.75),
                                 record("203", double(start))}}}}};
    // What the service answered, read by the layer and printed as jobs under the settings.
    const QList<CheckoutRules::EarnedCoupon> coupons = CouponRecords::earned(answer);
    QCOMPARE(coupons.size(), 3);
    QStringList codes;
    for (const CheckoutRules::EarnedCoupon &c : coupons) {
        const QJsonObject j = PrintRecords::couponJob(c, printSet);
        QCOMPARE(j.value(QStringLiteral("BillType")).toInt(), 4);
        // The start is midnight in UTC+8, which is 16:00 of 2016-12-31 in UTC. A conversion that
        // forgot the local zone would print the day before.
        QCOMPARE(j.value(QStringLiteral("BeginDate")).toString(), QStringLiteral("2017-01-01"));
        QCOMPARE(j.value(QStringLiteral("EndDate")).toString(), QStringLiteral("2017-01-31"));
        // The print settings travel unchanged inside each job.
        QCOMPARE(j.value(QStringLiteral("PrintSet")).toObject(), printSet);
        QCOMPARE(j.value(QStringLiteral("ActivityName")).toString(), QStringLiteral("满100送券"));
        codes << j.value(QStringLiteral("CouponCode")).toString();
    }
    // The jobs keep the order of the service's answer.
    QCOMPARE(codes, (QStringList{"201", "202", "203"}));

    // An answer that reports failure gives no coupons, and neither does one that carries IsSuccess
    // as the text "true" instead of a boolean.
    QVERIFY(CouponRecords::earned({{QStringLiteral("IsSuccess"), false}}).isEmpty());
    QVERIFY(
        CouponRecords::earned({{QStringLiteral("IsSuccess"), QStringLiteral("true")}}).isEmpty());
}

QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
