// The member panel's widgets, its two layouts and what it shows of the bound member or
// the guest. The object names are what the sale screen's style sheets and the suites
// look for.

#include "Sale/memberpanel.h"

#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"

#include "Common.h"
#include "sale/member.h"
#include "settings/shopsettings.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using formparts::make;
using formparts::placed;
using formparts::rule;

// The top-up button's own looks over the style sheet's: greyed while no member is
// bound, in the edition's colour while one is.
const QString kTopUpOff = QStringLiteral("border:0px;background-color:#EEEEEE;color:#d7d7d7;");
// setTopUp chooses between this and the next colour by ShopSettings::isChain(), and only when it
// switches the button on.
const QString kTopUpChain = QStringLiteral("border:0px;background-color:#23c499;color:#fff;");
const QString kTopUpSingle = QStringLiteral("border:0px;background-color:#FF9900;color:#fff;");

} // namespace

// Builds every widget once, at the member-store geometry that the initial m_memberStore describes.
// The positions repeat those in the member-store branch of setMemberStoreMode, so a coordinate
// changed here has to change there too, or the panel looks different after switching away and
// back.
MemberPanel::MemberPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("checkOutBG2"));
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    // Built in the member-store layout.
    setFixedHeight(168);
    setMaximumWidth(259);
    setMinimumWidth(259);
    verticalLayout_5 = new QVBoxLayout(this);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setContentsMargins(10, 10, 10, 7);
    verticalLayout_5->setSpacing(8);
    clientRow = new QHBoxLayout();
    clientRow->setObjectName(QStringLiteral("clientRow"));
    clientRow->setSpacing(0);
    scanClient = make<QLineEdit>(this, "scanClient");
    // 204 plus the 35 of the keypad button fills the row exactly: 259 less the two margins of 10
    // is 239. In a wider panel the input grows to 210 and the stretch takes the rest.
    scanClient->setMinimumWidth(204);
    scanClient->setMaximumWidth(210);
    scanClient->setMaximumHeight(41);
    scanClient->setMinimumHeight(41);
    scanClient->setMaxLength(100);
    clientRow->addWidget(scanClient, 1);
    // The keypad button of the input, as the screen's other inputs have it.
    Client_Key = make<QPushButton>(this, "Client_Key");
    Client_Key->setFixedSize(35, 41);
    Client_Key->setCursor(Qt::PointingHandCursor);
    // A click must not take the focus out of the input.
    Client_Key->setFocusPolicy(Qt::NoFocus);
    clientRow->addWidget(Client_Key);
    clientRow->addStretch();
    verticalLayout_5->addLayout(clientRow);

    // The children of this widget have no layout and stand at fixed coordinates, which is why a
    // change of layout has to move them one by one.
    ClientWidget = make<QWidget>(this, "ClientWidget");
    // Of the fixed height of 168, the margins take 17, the input 41 and the spacing 8, which
    // leaves 102 for this block.
    ClientWidget->setMinimumHeight(92);
    Namelabel = placed(ClientWidget, "Namelabel", QRect(5, 10, 71, 21));
    clientName = make<QPushButton>(ClientWidget, "clientName");
    clientName->setGeometry(159, 10, 71, 21);
    clientName->setFocusPolicy(Qt::NoFocus);
    clientName->setCursor(Qt::PointingHandCursor);
    clientWarn = placed(ClientWidget, "clientWarn", QRect(140, 12, 16, 16));
    clientWarn->setStyleSheet(
        QStringLiteral("background:url(:/images/resource/images/birthWarn.png) no-repeat center;"));
    lbl_weixin = placed(ClientWidget, "lbl_weixin", QRect(122, 14, 14, 14));
    lbl_weixin->setStyleSheet(QStringLiteral(
        "background:url(:/images/resource/images/weixinicon.png) no-repeat center;"));
    // The last argument tells a vertical rule from a horizontal one. The verticals at x 80 and 160
    // cut the lower part into three columns: balance, points before the sale, points earned.
    line_2 = rule(ClientWidget, "line_2", QRect(0, 40, 239, 1), false);
    line = rule(ClientWidget, "line", QRect(80, 40, 1, 55), true);
    line_3 = rule(ClientWidget, "line_3", QRect(160, 40, 1, 55), true);
    lbl_balance_title = placed(ClientWidget, "lbl_balance_title", QRect(5, 46, 36, 21));
    pb_topup = make<QPushButton>(ClientWidget, "pb_topup");
    pb_topup->setGeometry(40, 47, 36, 20);
    pb_topup->setFocusPolicy(Qt::NoFocus);
    pb_topup->setCursor(Qt::PointingHandCursor);
    lbl_balance = placed(ClientWidget, "lbl_balance", QRect(5, 67, 71, 21));
    lblBalanceType = placed(ClientWidget, "lblBalanceType", QRect(5, 88, 20, 4));
    label_2 = placed(ClientWidget, "label_2", QRect(85, 46, 71, 21));
    allIntegral = placed(ClientWidget, "allIntegral", QRect(85, 67, 71, 21));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    allIntegral->setFont(arial);
    label_27 = placed(ClientWidget, "label_27", QRect(165, 46, 71, 21));
    // A copy of the label's own font, so that only the size differs.
    QFont small = label_27->font();
    small.setPointSize(9);
    label_27->setFont(small);
    integral = placed(ClientWidget, "integral", QRect(166, 67, 71, 21));
    // The points earned stand out in red over either edition's sheet.
    integral->setStyleSheet(
        QStringLiteral("border:none;qproperty-alignment:AlignCenter;color:#f1495b;"));
    integral->setAlignment(Qt::AlignCenter);
    verticalLayout_5->addWidget(ClientWidget);

    // No member yet: no marks; the kind of balance is for the suites, never shown.
    clientWarn->hide();
    lbl_weixin->hide();
    lblBalanceType->hide();

    // Signal to signal: the panel passes the clicks on and does nothing about them itself.
    connect(clientName, &QPushButton::clicked, this, &MemberPanel::nameClicked);
    connect(pb_topup, &QPushButton::clicked, this, &MemberPanel::topUpClicked);
    retranslate();
}

// Writes the guest's name and balance title along with the fixed captions, so it belongs to
// construction, before a member is shown. Called later it would put 来宾 over a bound member's name
// and leave m_arrears as it was.
void MemberPanel::retranslate()
{
    scanClient->setPlaceholderText(QStringLiteral("会员号/手机号"));
    InputColours::apply(scanClient, QColor(0x33, 0x33, 0x33));
    clientName->setText(QStringLiteral("来宾"));
    Namelabel->setText(QStringLiteral("会员姓名"));
    label_2->setText(QStringLiteral("剩余积分"));
    label_27->setText(QStringLiteral("本次积分"));
    lbl_balance_title->setText(QStringLiteral("余额"));
    pb_topup->setText(QStringLiteral("充值"));
    lblBalanceType->setText(QStringLiteral("1"));
    lbl_weixin->setToolTip(QStringLiteral("微信会员"));
}

// Only sizes, positions and visibility change; the texts stay. The top-up button keeps its state
// as well, since showMember and showGuest set it only in the member-store layout: show the member
// or guest again after a switch to that layout.
bool MemberPanel::setMemberStoreMode(bool memberStore)
{
    if (memberStore == m_memberStore)
        return false;
    m_memberStore = memberStore;

    if (memberStore) {
        setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumWidth(259);
        scanClient->setMaximumWidth(210);
        scanClient->setMinimumWidth(204);
        clientName->setGeometry(159, 10, 71, 21);
        // The birthday and WeChat marks stand just before the name in both layouts.
        clientWarn->setGeometry(140, 12, 16, 16);
        lbl_weixin->setGeometry(122, 14, 14, 14);
        line_2->setGeometry(0, 40, 239, 1);
        line->setGeometry(80, 40, 1, 55);
        line_3->setGeometry(160, 40, 1, 55);
        line_3->show();
        lbl_balance_title->show();
        pb_topup->show();
        lbl_balance->show();
        label_2->setGeometry(85, 46, 71, 21);
        allIntegral->setGeometry(85, 67, 71, 21);
        label_27->setGeometry(165, 46, 71, 21);
        integral->setGeometry(166, 67, 71, 21);
        return true;
    }

    // The old minimum of 259 has to go, as it would win over the new maximum of 200.
    setMinimumWidth(0);
    setMaximumWidth(200);
    // With the panel at 200 the row has 180, so beside the button of 35 the input must be free to
    // shrink to 145.
    scanClient->setMinimumWidth(0);
    scanClient->setMaximumWidth(165);
    clientName->setGeometry(100, 10, 71, 21);
    clientWarn->setGeometry(81, 12, 16, 16);
    lbl_weixin->setGeometry(64, 14, 14, 14);
    line_2->setGeometry(0, 40, 181, 1);
    line->setGeometry(90, 40, 1, 55);
    // Without the balance two columns remain, parted by the one rule at x 90.
    line_3->hide();
    lbl_balance_title->hide();
    pb_topup->hide();
    lbl_balance->hide();
    label_2->setGeometry(10, 50, 71, 21);
    allIntegral->setGeometry(10, 70, 71, 21);
    label_27->setGeometry(100, 50, 71, 21);
    integral->setGeometry(100, 70, 71, 21);
    return true;
}

// The total comes from the caller and is not read from `member`. The points earned are left alone;
// showPointsEarned sets those.
void MemberPanel::showMember(const BoundMember &member, double totalPoints, bool birthdayToday)
{
    showNameAndCode(member);
    allIntegral->setText(Common::formatNumberByDigit(totalPoints, 0));
    clientWarn->setVisible(birthdayToday);
    lbl_weixin->setVisible(member.wechat);
    if (m_memberStore)
        setTopUp(TopUp::On);
    showBalance(member);
}

void MemberPanel::showNameAndCode(const BoundMember &member)
{
    clientName->setText(member.name);
    // Setting the text from code emits textChanged but not textEdited, so a slot on textEdited
    // hears only the cashier's typing.
    scanClient->setText(member.code);
}

void MemberPanel::showGuest()
{
    clientName->setText(QStringLiteral("来宾"));
    allIntegral->clear();
    clientWarn->hide();
    lbl_weixin->hide();
    if (m_memberStore)
        setTopUp(TopUp::Off);
    // The flag, the title and the hidden type label state the same thing and are reset together,
    // as showBalance sets them together.
    m_arrears = false;
    lbl_balance->clear();
    lbl_balance_title->setText(QStringLiteral("余额"));
    lblBalanceType->setText(QStringLiteral("1"));
}

void MemberPanel::showBalance(const BoundMember &member)
{
    m_arrears = member.owes;
    lbl_balance_title->setText(member.owes ? QStringLiteral("欠款") : QStringLiteral("余额"));
    lbl_balance->setText((member.owes ? -member.balance : member.balance).text());
    lblBalanceType->setText(member.owes ? QStringLiteral("2") : QStringLiteral("1"));
}

// Zero points are still a figure and are shown; only an absent value empties the label.
void MemberPanel::showPointsEarned(std::optional<double> points)
{
    integral->setText(points ? Common::formatNumberByDigit(*points, 0) : QString());
}

// Only disables the button; its colours stay as setTopUp last left them.
void MemberPanel::restTopUp()
{
    if (m_memberStore)
        pb_topup->setEnabled(false);
}

// Sets the enabled state and the look together. The edition is read at each call, so the colour
// follows the settings as they are when a member is shown.
void MemberPanel::setTopUp(TopUp state)
{
    pb_topup->setEnabled(state == TopUp::On);
    if (state == TopUp::Off)
        pb_topup->setStyleSheet(kTopUpOff);
    else
        pb_topup->setStyleSheet(ShopSettings::current().isChain() ? kTopUpChain : kTopUpSingle);
}
