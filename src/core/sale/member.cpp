/*
 * Words a member's balance and caption; the minus comes from the debt flag, not the amount.
 */
#include "sale/member.h"

QString BoundMember::balanceText() const
{
    return owes ? QStringLiteral("-") + (-balance).text() : balance.text();
}

QString BoundMember::caption() const
{
    return isBound() ? name : QStringLiteral("来宾");
}

void BoundMember::setBalance(Money m)
{
    balance = m;
    owes = m < Money();
}
