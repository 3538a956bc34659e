#pragma once

// What the checkout is opened with, and refilled from after a member was picked inside
// it or coupons changed the bill: the sale screen's figures as the screen keeps them,
// never the text of its labels.

#include "money.h"

#include <QString>

struct CheckoutInput
{
    int billType = 1;
    // Before the shop's rounding of the fraction, at the shop's price digits (11.115).
    UnitPrice amountDue;
    QString memberId; // empty for a guest
    QString memberCode;
    QString memberName;
    Money memberBalance;     // as the sale screen shows it: never below 0
    bool memberOwes = false; // the balance shown is an arrears
    QString activityIds;     // the met activities, each followed by ","
    bool weChatOpen = false; // the member follows the shop's WeChat account

    // The balance with its sign: negative for arrears.
    Money signedBalance() const { return memberOwes ? -memberBalance : memberBalance; }
    bool hasMember() const { return !memberId.trimmed().isEmpty(); }
};
