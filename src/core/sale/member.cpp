#include "sale/member.h"

#include "JsonRead.h"

BoundMember BoundMember::fromRecord(const QJsonObject &record)
{
    BoundMember m;
    m.id = Json::text(record, QStringLiteral("ClientId"));
    m.code = Json::text(record, QStringLiteral("ClientCode"));
    m.name = Json::text(record, QStringLiteral("ClientName"));
    const bool rated = Json::isNumber(record.value(QStringLiteral("DiscountRate")));
    m.rate = rated ? Rate::fromPercent(Json::number(record, QStringLiteral("DiscountRate")))
                   : Rate::full();
    m.readBalance(record, QStringLiteral("PreAmt"));
    m.totalPoints =
        Decimal::read(Decimal::round(Json::number(record, QStringLiteral("TotalPoints")), 0));
    return m;
}

QString BoundMember::balanceText() const
{
    return owes ? QStringLiteral("-") + (-balance).text() : balance.text();
}

QString BoundMember::caption() const
{
    return isBound() ? name : QStringLiteral("来宾");
}

void BoundMember::readBalance(const QJsonObject &reply, const QString &key)
{
    balance = Json::money(reply, key);
    owes = Json::number(reply, key) < 0;
}

void BoundMember::setBalance(Money m)
{
    balance = m;
    owes = m < Money();
}
