#pragma once

// The member bound to the bill on the sale screen, as the member query answered for it
// (the layer reads it: ClientRecord::boundMember):
// what the bill's record, the messages after a sale, the top-up, the receipt and the
// customer display say about the member. The screen's member panel shows it; nothing
// reads it back from there.

#include "money.h"

#include <QString>

struct BoundMember
{
    QString id;   // ClientId; empty for a guest
    QString code; // ClientCode, the card number
    QString name; // ClientName
    Rate rate = Rate::full();
    // PreAmt: what the member has paid in, negative for arrears.
    Money balance;
    // The balance is a debt ("欠款"): PreAmt was below zero, also where it rounds to 0.00.
    bool owes = false;
    // TotalPoints before this sale, in whole points as the panel shows them.
    double totalPoints = 0;
    // The member follows the shop's WeChat account: a sale is pushed to it.
    bool wechat = false;

    bool isBound() const { return !id.isEmpty(); }

    // The balance as the panel writes it, arrears with a minus: "12.50", "-3.00".
    QString balanceText() const;
    // The name the member button shows: the member's, "来宾" for a guest.
    QString caption() const;
    // A balance told typed (a top-up's): below 0 the member owes.
    void setBalance(Money m);
};
