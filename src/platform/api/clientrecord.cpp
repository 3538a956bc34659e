/*
 * Turns member records into the typed forms that the member windows, the sale screen and the
 * checkout work with. fromServer() renames the server's lower-case keys; the readers look for the
 * renamed keys and would find none of them in the server's own record. listed() reads a whole
 * list, and picked() writes one of its members back as a smaller record that boundMember(),
 * binding() and checkoutMember() can read in turn. Nothing is kept between calls, and a missing
 * value becomes a default instead of an error, though the default for a missing rate differs from
 * reader to reader.
 */
#include "api/clientrecord.h"

#include "JsonRead.h"

#include <QJsonArray>

namespace ClientRecord {

namespace {

// The server's key and the record's; "preamt" fills two.
const char *const kKeys[][2] = {
    {"birthtype", "BirthType"},
    {"clientaddress", "ClientAddress"},
    {"clientbirth", "ClientBirth"},
    {"clientcode", "ClientCode"},
    {"clientemail", "ClientEmail"},
    {"clientid", "ClientId"},
    {"clientname", "ClientName"},
    {"clientstate", "ClientState"},
    {"clientremark", "ClientRemark"},
    {"clienttel", "ClientTel"},
    {"discountrate", "DiscountRate"},
    {"initpoints", "InitPoints"},
    {"isopenmicro", "IsOpenMicro"},
    {"preamt", "PreAmt"},
    {"preamt", "BalanceAmt"},
    {"rankid", "RankId"},
    {"rankname", "RankName"},
    {"receamt", "ReceAmt"},
    {"receivablesamt", "ReceivablesAmt"},
    {"totalpoints", "TotalPoints"},
};

} // namespace

QJsonObject fromServer(const QJsonObject &server)
{
    QJsonObject record;
    // Keys that are not in the table are dropped. A "preamt" of 12.5 matches two rows and so gives
    // both PreAmt and BalanceAmt 12.5.
    for (const auto &key : kKeys) {
        const QJsonValue value = server.value(QLatin1String(key[0]));
        // Undefined is how Qt reports an absent key. A null is a value of its own and is copied as
        // null.
        if (!value.isUndefined())
            record.insert(QLatin1String(key[1]), value);
    }
    return record;
}

Member member(const QJsonObject &record)
{
    const auto text = [&record](const char *key) { return Json::text(record, QLatin1String(key)); };
    const auto number = [&record](const char *key) {
        return Json::number(record, QLatin1String(key));
    };
    Member m;
    m.id = text("ClientId");
    m.code = text("ClientCode");
    m.name = text("ClientName");
    m.tel = text("ClientTel");
    m.remark = text("ClientRemark");
    m.birth = text("ClientBirth");
    m.birthType = static_cast<int>(number("BirthType"));
    m.rankId = text("RankId");
    m.rankName = text("RankName");
    // A missing rate and a rate of 0 look the same here; Listed keeps them apart.
    m.rate = number("DiscountRate");
    m.totalPoints = number("TotalPoints");
    m.balance = Json::money(record, QStringLiteral("PreAmt"));
    m.openMicro = number("IsOpenMicro");
    return m;
}

bool isStopped(const QJsonObject &record)
{
    const QJsonValue state = record.value(QStringLiteral("ClientState"));
    // The first test has to stay: a missing state would read as 0 and stop the member.
    return Json::isNumber(state) && Json::number(state) == 0;
}

QString rateText(const QJsonValue &rate)
{
    if (!Json::isNumber(rate))
        return QString();
    // The text "92.50" becomes the number 92.5 and then the text "92.5"; using the value's own
    // text would keep the trailing zero.
    return Json::text(QJsonValue(Json::number(rate)));
}

QVector<Listed> listed(const QJsonArray &records)
{
    QVector<Listed> out;
    out.reserve(records.size());
    // An element that is no object still gives a member with empty fields, so positions in the
    // result match positions in `records`.
    for (const QJsonValue &v : records) {
        const QJsonObject record = v.toObject();
        const auto text = [&record](const char *key) {
            return Json::text(record, QLatin1String(key));
        };
        Listed m;
        m.id = text("ClientId");
        m.code = text("ClientCode");
        m.name = text("ClientName");
        m.tel = text("ClientTel");
        m.rankName = text("RankName");
        m.remark = text("ClientRemark");
        m.birth = text("ClientBirth");
        m.state = text("ClientState");
        m.stopped = isStopped(record);
        m.totalPoints = Json::number(record, QStringLiteral("TotalPoints"));
        // For a record made by fromServer() this equals preAmt, as both keys are filled from the
        // same server value.
        m.balance = Json::money(record, QStringLiteral("BalanceAmt"));
        m.receivables = Json::money(record, QStringLiteral("ReceivablesAmt"));
        m.preAmt = Json::money(record, QStringLiteral("PreAmt"));
        const QJsonValue rate = record.value(QStringLiteral("DiscountRate"));
        // The rate stays unset instead of becoming 0, because picked() writes 100 for an unset
        // rate but passes a real 0 on.
        if (Json::isNumber(rate))
            m.rate = Json::number(rate);
        m.rateText = rateText(rate);
        // toInt() accepts only a whole JSON number: the text "1" or the number 1.5 gives 0.
        // member() and binding() read these two keys through Json::number instead.
        m.birthType = record.value(QStringLiteral("BirthType")).toInt();
        m.openMicro = record.value(QStringLiteral("IsOpenMicro")).toInt();
        out.append(m);
    }
    return out;
}

QJsonObject picked(const Listed &m)
{
    // Points of 120.4 go out as 120. BalanceAmt is not among the keys, so checkoutMember() takes
    // the balance of a picked member from PreAmt.
    return QJsonObject{
        {QStringLiteral("ClientCode"), m.code},
        {QStringLiteral("ClientName"), m.name},
        {QStringLiteral("ClientTel"), m.tel},
        {QStringLiteral("TotalPoints"), Decimal::read(Decimal::round(m.totalPoints, 0))},
        {QStringLiteral("RankName"), m.rankName},
        {QStringLiteral("ClientId"), m.id},
        {QStringLiteral("DiscountRate"), m.rate ? *m.rate : 100.0},
        {QStringLiteral("ClientRemark"), m.remark},
        {QStringLiteral("ClientBirth"), m.birth},
        {QStringLiteral("BirthType"), m.birthType},
        {QStringLiteral("PreAmt"), m.preAmt.yuan()},
        {QStringLiteral("IsOpenMicro"), m.openMicro},
    };
}

BoundMember boundMember(const QJsonObject &record)
{
    BoundMember m;
    m.id = Json::text(record, QStringLiteral("ClientId"));
    m.code = Json::text(record, QStringLiteral("ClientCode"));
    m.name = Json::text(record, QStringLiteral("ClientName"));
    // The presence of a rate is tested apart from its value, since a missing one would read as 0
    // per cent. 95 gives a rate of 95 per cent, no number gives the full price.
    const bool rated = Json::isNumber(record.value(QStringLiteral("DiscountRate")));
    m.rate = rated ? Rate::fromPercent(Json::number(record, QStringLiteral("DiscountRate")))
                   : Rate::full();
    m.balance = Json::money(record, QStringLiteral("PreAmt"));
    // Read from the unrounded number, not from m.balance: a PreAmt of -0.004 rounds to a balance
    // of 0.00 and yet counts as owing.
    m.owes = Json::number(record, QStringLiteral("PreAmt")) < 0;
    m.totalPoints =
        Decimal::read(Decimal::round(Json::number(record, QStringLiteral("TotalPoints")), 0));
    return m;
}

DisplayEvent::MemberBound shownMember(const QJsonObject &record)
{
    DisplayEvent::MemberBound m;
    m.name = Json::text(record, QStringLiteral("ClientName"));
    m.code = Json::text(record, QStringLiteral("ClientCode"));
    // There is no fallback here, so a record without a rate shows as 0 on the display while
    // boundMember() gives the same member the full rate.
    m.rate = Rate::fromPercent(Json::number(record, QStringLiteral("DiscountRate")));
    return m;
}

Binding binding(const QJsonObject &record)
{
    Binding b;
    b.member = boundMember(record);
    // Kept with its fraction for the panel: points of 120.4 stay 120.4 here, while
    // b.member.totalPoints is 120.
    b.totalPoints = Json::number(record, QStringLiteral("TotalPoints"));
    b.birth = Json::text(record, QStringLiteral("ClientBirth"));
    b.birthType = static_cast<int>(Json::number(record, QStringLiteral("BirthType")));
    // This is the member's side only; b.member.wechat is left for the caller, who also knows the
    // shop's switch.
    b.microOpen = Json::number(record, QStringLiteral("IsOpenMicro")) == 1;
    return b;
}

Edited edited(const QJsonObject &record)
{
    Edited e;
    e.name = Json::text(record, QStringLiteral("ClientName"));
    e.code = Json::text(record, QStringLiteral("ClientCode"));
    // The key is "Rate", not the "DiscountRate" of the other readers, so a record from
    // fromServer() or picked() leaves the rate unset.
    if (Json::isNumber(record.value(QStringLiteral("Rate"))))
        e.rate = Rate::fromPercent(Json::number(record, QStringLiteral("Rate")));
    return e;
}

CheckoutMember checkoutMember(const QJsonObject &record)
{
    CheckoutMember m;
    m.id = Json::text(record, QStringLiteral("ClientId"));
    m.code = Json::text(record, QStringLiteral("ClientCode"));
    m.name = Json::text(record, QStringLiteral("ClientName"));
    // Only an absent BalanceAmt falls back to PreAmt. One that is present but null is still the
    // one used.
    const QJsonValue balance = record.value(QStringLiteral("BalanceAmt")).isUndefined()
                                   ? record.value(QStringLiteral("PreAmt"))
                                   : record.value(QStringLiteral("BalanceAmt"));
    m.balance = Money::fromText(Json::text(balance));
    return m;
}

} // namespace ClientRecord
