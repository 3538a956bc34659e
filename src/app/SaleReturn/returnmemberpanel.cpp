// The return screen's member panel: its widgets, placed by hand in its two layouts, and
// what it shows of a member or the guest. The object names are what the screen's style
// sheets and the suites look for.

#include "SaleReturn/returnmemberpanel.h"

#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"

#include "Common.h"
#include "members/birthday.h"
#include "returns/returnmember.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using formparts::button;
using formparts::make;
using formparts::placed;
using formparts::rule;

} // namespace

// Places the member panel's widgets by hand, first in the wider member-store layout;
// setMemberStoreMode later moves the same widgets between that layout and the narrower one.
// showMember and showGuest fill in the name, the points and the balance, and both go through
// showBalance so that title, amount and hidden type label agree. The points taken back are written
// by showPointsBack alone, so a change of member leaves them standing. A click on the name is only
// passed on as nameClicked.
ReturnMemberPanel::ReturnMemberPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("checkOutBG2"));
    setAttribute(Qt::WA_StyledBackground);
    // Built in the member-store layout.
    setFixedHeight(168);
    setMinimumWidth(259);
    scanClient = make<QLineEdit>(this, "scanClient");
    scanClient->setGeometry(10, 10, 204, 41);
    scanClient->setMaxLength(100);
    scanClient->setPlaceholderText(QStringLiteral("会员号/手机号"));
    InputColours::apply(scanClient, QColor(0x33, 0x33, 0x33));
    Client_Key = button(this, "Client_Key");
    Client_Key->setGeometry(214, 10, 35, 41);
    label = placed(this, "label", QRect(15, 62, 71, 21), QStringLiteral("会员姓名"));
    clientWarn = placed(this, "clientWarn", QRect(145, 64, 16, 16));
    clientWarn->setStyleSheet(
        QStringLiteral("background:url(:/images/resource/images/birthWarn.png) no-repeat center;"));
    clientWarn->hide();
    clientName = button(this, "clientName", QStringLiteral("来宾"));
    clientName->setGeometry(164, 62, 85, 21);
    line_2 = rule(this, "line_2", QRect(10, 92, 239, 1), false);
    line = rule(this, "line", QRect(90, 92, 1, 66), true);
    line_3 = rule(this, "line_3", QRect(170, 92, 1, 66), true);
    lbl_balance_title =
        placed(this, "lbl_balance_title", QRect(15, 100, 71, 21), QStringLiteral("余额"));
    lbl_balance = placed(this, "lbl_balance", QRect(15, 124, 71, 21));
    lblBalanceType = placed(this, "lblBalanceType", QRect(15, 150, 20, 4), QStringLiteral("1"));
    lblBalanceType->hide();
    label_2 = placed(this, "label_2", QRect(95, 100, 71, 21), QStringLiteral("剩余积分"));
    allIntegral = placed(this, "allIntegral", QRect(95, 124, 71, 21));
    label_27 = placed(this, "label_27", QRect(175, 100, 71, 21), QStringLiteral("扣除积分"));
    integral = placed(this, "integral", QRect(175, 124, 71, 21));
    integral->setStyleSheet(QStringLiteral("color:#f1495b;"));

    connect(clientName, &QPushButton::clicked, this, &ReturnMemberPanel::nameClicked);
}

bool ReturnMemberPanel::setMemberStoreMode(bool memberStore)
{
    // The constructor has already placed the widgets for m_memberStore = true, so a first call
    // with true returns here and places nothing. The rectangles in the constructor and in the
    // branch below must therefore be changed together.
    if (memberStore == m_memberStore)
        return false;
    m_memberStore = memberStore;
    if (memberStore) {
        setMinimumWidth(259);
        scanClient->setGeometry(10, 10, 204, 41);
        Client_Key->setGeometry(214, 10, 35, 41);
        clientWarn->setGeometry(145, 64, 16, 16);
        clientName->setGeometry(164, 62, 85, 21);
        line_2->setGeometry(10, 92, 239, 1);
        line->setGeometry(90, 92, 1, 66);
        lbl_balance_title->show();
        lbl_balance->show();
        line_3->show();
        label_2->setGeometry(95, 100, 71, 21);
        allIntegral->setGeometry(95, 124, 71, 21);
        label_27->setGeometry(175, 100, 71, 21);
        integral->setGeometry(175, 124, 71, 21);
    } else {
        // Without stored value the balance goes and the points pair takes its width.
        setMinimumWidth(210);
        // The row adds up to the minimum width: the input ends at 10 + 155 = 165, where the keypad
        // button starts, and the button ends at 200, leaving a margin of 10 within 210. The wider
        // layout adds up the same way to 259.
        scanClient->setGeometry(10, 10, 155, 41);
        Client_Key->setGeometry(165, 10, 35, 41);
        clientWarn->setGeometry(96, 64, 16, 16);
        clientName->setGeometry(115, 62, 85, 21);
        line_2->setGeometry(10, 92, 190, 1);
        line->setGeometry(105, 92, 1, 66);
        lbl_balance_title->hide();
        lbl_balance->hide();
        line_3->hide();
        label_2->setGeometry(15, 100, 85, 21);
        allIntegral->setGeometry(15, 124, 85, 21);
        label_27->setGeometry(115, 100, 85, 21);
        integral->setGeometry(115, 124, 85, 21);
    }
    return true;
}

void ReturnMemberPanel::showMember(const Returns::ReturnMember &member, bool birthdayMark)
{
    clientName->setText(member.name);
    allIntegral->setText(Common::formatNumberByDigit(member.totalPoints, 0));
    // Replaces whatever was typed or scanned with the member's own code; showGuest leaves the
    // input alone.
    scanClient->setText(member.code);
    const Money pre = member.preAmt;
    // A negative stored value is a debt: -20 is shown as 20 under the arrears title, while zero
    // counts as a balance.
    if (pre.isNegative())
        showBalance(true, (-pre).text());
    else
        showBalance(false, pre.text());
    // This only ever turns the mark on. Going from one member to another, it goes off through
    // hideBirthdayMark or showGuest.
    if (birthdayMark && Birthday::isToday(member.birth, member.birthType))
        clientWarn->show();
}

void ReturnMemberPanel::showGuest()
{
    clientName->setText(QStringLiteral("来宾"));
    allIntegral->clear();
    showBalance(false, QString());
    clientWarn->hide();
}

void ReturnMemberPanel::hideBirthdayMark()
{
    clientWarn->hide();
}

void ReturnMemberPanel::showPointsBack(std::optional<qint64> points)
{
    // Zero points are written as "0"; only an absent value empties the label.
    integral->setText(points ? QString::number(*points) : QString());
}

// Sets all three labels on each call, so the guest's empty amount also turns an arrears title left
// by the last member back into the balance title.
void ReturnMemberPanel::showBalance(bool arrears, const QString &amount)
{
    lbl_balance_title->setText(arrears ? QStringLiteral("欠款") : QStringLiteral("余额"));
    lbl_balance->setText(amount);
    lblBalanceType->setText(arrears ? QStringLiteral("2") : QStringLiteral("1"));
}
