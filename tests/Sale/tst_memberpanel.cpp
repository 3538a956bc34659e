// The sale screen's member panel on its own: its two layouts, what it shows of a bound
// member (name, card number, points, marks, balance or arrears, the top-up button) and
// of the guest, the points a bill earns, and the clicks it tells of. The figures below
// are the panel's texts worked out by hand from the members given.

#include "Sale/memberpanel.h"

#include "sale/member.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

template <class T> T *part(QWidget *panel, const char *name)
{
    T *w = panel->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

QString text(QWidget *panel, const char *name)
{
    return part<QObject>(panel, name)->property("text").toString();
}

BoundMember member(qint64 balanceFen, bool owes, bool wechat)
{
    BoundMember m;
    m.id = QStringLiteral("C0100");
    m.code = QStringLiteral("8100");
    m.name = QStringLiteral("李娜");
    m.balance = Money::fromFen(balanceFen);
    m.owes = owes;
    m.wechat = wechat;
    return m;
}

} // namespace

class TestMemberPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layouts_data();
    void layouts();
    void boundMember_data();
    void boundMember();
    void guestAfterAMember();
    void nameAndCodeAfterAnEdit();
    void pointsEarned_data();
    void pointsEarned();
    void topUpAtRest();
    void clicks();

private:
    std::unique_ptr<MemberPanel> panel;
};

void TestMemberPanel::init()
{
    ShopSettings::current().setEdition(QStringLiteral("0"));
    panel = std::make_unique<MemberPanel>();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
}

void TestMemberPanel::cleanup()
{
    panel.reset();
    ShopSettings::current().setEdition(QStringLiteral("0"));
}

void TestMemberPanel::layouts_data()
{
    QTest::addColumn<bool>("memberStore");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QPoint>("name");
    QTest::addColumn<QPoint>("birthday");
    QTest::addColumn<QPoint>("points");
    QTest::addColumn<QPoint>("earned");
    QTest::addColumn<int>("cardMaxWidth");
    // With the balance column the name stands right of it, 159 px in; without it the
    // panel is at most 200 px wide and the points take the balance's place on the left.
    QTest::newRow("member store") << true << 259 << QWIDGETSIZE_MAX << QPoint(159, 10)
                                  << QPoint(140, 12) << QPoint(85, 67) << QPoint(166, 67) << 210;
    QTest::newRow("plain") << false << 0 << 200 << QPoint(100, 10) << QPoint(81, 12)
                           << QPoint(10, 70) << QPoint(100, 70) << 165;
}

void TestMemberPanel::layouts()
{
    QFETCH(bool, memberStore);
    QFETCH(int, minWidth);
    QFETCH(int, maxWidth);
    QFETCH(QPoint, name);
    QFETCH(QPoint, birthday);
    QFETCH(QPoint, points);
    QFETCH(QPoint, earned);
    QFETCH(int, cardMaxWidth);

    // Built in the member-store layout, at its fixed 259 px.
    QVERIFY(panel->isMemberStoreMode());
    QCOMPARE(panel->objectName(), QStringLiteral("checkOutBG2"));
    QCOMPARE(panel->minimumWidth(), 259);
    QCOMPARE(panel->maximumWidth(), 259);
    QCOMPARE(panel->height(), 168);

    // Into the plain layout and, for the member-store row, back again.
    QVERIFY(panel->setMemberStoreMode(false));
    QVERIFY(!panel->setMemberStoreMode(false)); // no change, nothing to fit
    if (memberStore)
        QVERIFY(panel->setMemberStoreMode(true));
    QCOMPARE(panel->isMemberStoreMode(), memberStore);

    QCOMPARE(panel->minimumWidth(), minWidth);
    QCOMPARE(panel->maximumWidth(), maxWidth);
    QCOMPARE(part<QPushButton>(panel.get(), "clientName")->pos(), name);
    QCOMPARE(part<QLabel>(panel.get(), "clientWarn")->pos(), birthday);
    QCOMPARE(part<QLabel>(panel.get(), "allIntegral")->pos(), points);
    QCOMPARE(part<QLabel>(panel.get(), "integral")->pos(), earned);
    QCOMPARE(part<QLineEdit>(panel.get(), "scanClient")->maximumWidth(), cardMaxWidth);
    for (const char *balancePart : {"pb_topup", "lbl_balance", "lbl_balance_title", "line_3"})
        QVERIFY2(part<QWidget>(panel.get(), balancePart)->isVisible() == memberStore, balancePart);
    // The points, their captions and the name are in both.
    for (const char *always : {"clientName", "allIntegral", "integral", "label_2", "label_27"})
        QVERIFY2(part<QWidget>(panel.get(), always)->isVisible(), always);
}

void TestMemberPanel::boundMember_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("memberStore");
    QTest::addColumn<qint64>("balanceFen");
    QTest::addColumn<bool>("owes");
    QTest::addColumn<double>("totalPoints");
    QTest::addColumn<bool>("birthday");
    QTest::addColumn<bool>("wechat");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("pointsText");
    QTest::addColumn<QString>("topUpColour");

    QTest::newRow("balance, birthday")
        << "0" << true << qint64(50000) << false << 1280.0 << true << false << "余额"
        << "500.00"
        << "1"
        << "1280"
        << "#FF9900";
    // An arrears shows without its sign; 41.5 points show as 42, half away from zero.
    QTest::newRow("arrears, WeChat")
        << "0" << true << qint64(-3550) << true << 41.5 << false << true << "欠款"
        << "35.50"
        << "2"
        << "42"
        << "#FF9900";
    // A debt that rounds to nothing is still a debt.
    QTest::newRow("arrears of 0.00")
        << "0" << true << qint64(0) << true << 0.0 << false << false << "欠款"
        << "0.00"
        << "2"
        << "0"
        << "#FF9900";
    QTest::newRow("chain colour") << "1" << true << qint64(100) << false << 7.0 << false << false
                                  << "余额"
                                  << "1.00"
                                  << "1"
                                  << "7"
                                  << "#23c499";
    QTest::newRow("plain layout") << "0" << false << qint64(-5000) << true << 600.0 << false << true
                                  << "欠款"
                                  << "50.00"
                                  << "2"
                                  << "600" << QString();
}

void TestMemberPanel::boundMember()
{
    QFETCH(QString, edition);
    QFETCH(bool, memberStore);
    QFETCH(qint64, balanceFen);
    QFETCH(bool, owes);
    QFETCH(double, totalPoints);
    QFETCH(bool, birthday);
    QFETCH(bool, wechat);
    QFETCH(QString, title);
    QFETCH(QString, balance);
    QFETCH(QString, kind);
    QFETCH(QString, pointsText);
    QFETCH(QString, topUpColour);

    ShopSettings::current().setEdition(edition);
    panel->setMemberStoreMode(memberStore);
    panel->restTopUp();
    panel->showMember(member(balanceFen, owes, wechat), totalPoints, birthday);

    QCOMPARE(text(panel.get(), "clientName"), QStringLiteral("李娜"));
    QCOMPARE(text(panel.get(), "scanClient"), QStringLiteral("8100"));
    QCOMPARE(text(panel.get(), "allIntegral"), pointsText);
    QCOMPARE(part<QLabel>(panel.get(), "clientWarn")->isVisible(), birthday);
    QCOMPARE(part<QLabel>(panel.get(), "lbl_weixin")->isVisible(), wechat);
    QCOMPARE(text(panel.get(), "lbl_balance_title"), title);
    QCOMPARE(text(panel.get(), "lbl_balance"), balance);
    QCOMPARE(text(panel.get(), "lblBalanceType"), kind);
    QVERIFY(part<QLabel>(panel.get(), "lblBalanceType")->isHidden());
    QCOMPARE(panel->showsArrears(), owes);
    auto *topUp = part<QPushButton>(panel.get(), "pb_topup");
    QCOMPARE(topUp->isVisible(), memberStore);
    if (memberStore) {
        QVERIFY(topUp->isEnabled());
        QVERIFY2(topUp->styleSheet().contains(topUpColour), qPrintable(topUp->styleSheet()));
    }
}

void TestMemberPanel::guestAfterAMember()
{
    panel->showMember(member(-3550, true, true), 42, true);
    auto *card = part<QLineEdit>(panel.get(), "scanClient");
    card->setText(QStringLiteral("80")); // the cashier types the next member's number
    panel->showGuest();

    QCOMPARE(text(panel.get(), "clientName"), QStringLiteral("来宾"));
    QCOMPARE(card->text(), QStringLiteral("80"));
    QCOMPARE(text(panel.get(), "allIntegral"), QString());
    QVERIFY(!part<QLabel>(panel.get(), "clientWarn")->isVisible());
    QVERIFY(!part<QLabel>(panel.get(), "lbl_weixin")->isVisible());
    QCOMPARE(text(panel.get(), "lbl_balance_title"), QStringLiteral("余额"));
    QCOMPARE(text(panel.get(), "lbl_balance"), QString());
    QCOMPARE(text(panel.get(), "lblBalanceType"), QStringLiteral("1"));
    QVERIFY(!panel->showsArrears());
    auto *topUp = part<QPushButton>(panel.get(), "pb_topup");
    QVERIFY(topUp->isVisible());
    QVERIFY(!topUp->isEnabled());
    QVERIFY(topUp->styleSheet().contains(QStringLiteral("#EEEEEE")));

    // A top-up that turned the arrears into a balance: 20.00 to spend.
    BoundMember topped = member(-3550, true, false);
    topped.setBalance(Money::fromFen(2000));
    panel->showBalance(topped);
    QCOMPARE(text(panel.get(), "lbl_balance_title"), QStringLiteral("余额"));
    QCOMPARE(text(panel.get(), "lbl_balance"), QStringLiteral("20.00"));
    QCOMPARE(text(panel.get(), "lblBalanceType"), QStringLiteral("1"));
}

void TestMemberPanel::nameAndCodeAfterAnEdit()
{
    panel->showMember(member(50000, false, true), 1280, true);
    BoundMember edited = member(50000, false, true);
    edited.name = QStringLiteral("李娜娜");
    edited.code = QStringLiteral("8101");
    panel->showNameAndCode(edited);
    QCOMPARE(text(panel.get(), "clientName"), QStringLiteral("李娜娜"));
    QCOMPARE(text(panel.get(), "scanClient"), QStringLiteral("8101"));
    // The rest stays as it was shown.
    QCOMPARE(text(panel.get(), "allIntegral"), QStringLiteral("1280"));
    QCOMPARE(text(panel.get(), "lbl_balance"), QStringLiteral("500.00"));
    QVERIFY(part<QLabel>(panel.get(), "clientWarn")->isVisible());
}

void TestMemberPanel::pointsEarned_data()
{
    QTest::addColumn<bool>("some");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << false << 0.0 << QString();
    QTest::newRow("zero") << true << 0.0 << "0";
    QTest::newRow("3.99") << true << 3.99 << "4";
    QTest::newRow("half") << true << 2.5 << "3";
    QTest::newRow("every digit") << true << 1234567.0 << "1234567";
}

void TestMemberPanel::pointsEarned()
{
    QFETCH(bool, some);
    QFETCH(double, points);
    QFETCH(QString, shown);
    panel->showPointsEarned(99.0); // what an earlier bill earned goes either way
    panel->showPointsEarned(some ? std::optional<double>(points) : std::nullopt);
    QCOMPARE(text(panel.get(), "integral"), shown);
    QVERIFY(
        part<QLabel>(panel.get(), "integral")->styleSheet().contains(QStringLiteral("#f1495b")));
}

void TestMemberPanel::topUpAtRest()
{
    auto *topUp = part<QPushButton>(panel.get(), "pb_topup");
    panel->showMember(member(100, false, false), 0, false);
    QVERIFY(topUp->isEnabled());
    // The screen's resting state takes the button away until a member is bound again.
    panel->restTopUp();
    QVERIFY(!topUp->isEnabled());

    // In the plain layout the hidden button is left alone.
    panel->setMemberStoreMode(false);
    topUp->setEnabled(true);
    panel->restTopUp();
    QVERIFY(topUp->isEnabled());
    QVERIFY(!topUp->isVisible());
}

void TestMemberPanel::clicks()
{
    QSignalSpy name(panel.get(), &MemberPanel::nameClicked);
    QSignalSpy topUp(panel.get(), &MemberPanel::topUpClicked);
    auto *topUpButton = part<QPushButton>(panel.get(), "pb_topup");

    // The guest's greyed top-up says nothing.
    panel->showGuest();
    QTest::mouseClick(topUpButton, Qt::LeftButton);
    QCOMPARE(topUp.count(), 0);

    panel->showMember(member(100, false, false), 0, false);
    QTest::mouseClick(part<QPushButton>(panel.get(), "clientName"), Qt::LeftButton);
    QTest::mouseClick(topUpButton, Qt::LeftButton);
    QCOMPARE(name.count(), 1);
    QCOMPARE(topUp.count(), 1);
    // Neither button takes the focus from where the cashier types.
    QCOMPARE(part<QPushButton>(panel.get(), "clientName")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(topUpButton->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestMemberPanel)
#include "tst_memberpanel.moc"
