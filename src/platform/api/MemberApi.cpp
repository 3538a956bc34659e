/*
 * Covers member look-up, levels, new and changed members, and stored-value top-ups. The queries
 * share one helper that posts and turns the server's entries into member records. For a top-up,
 * topUp() posts the record first; its reply supplies the number and id that the caller puts into
 * TopUpStored, from which the receipt job and the messages are then built. The request and message
 * builders send nothing themselves, but several read the current session, so they belong to the
 * login under which the action took place.
 */
#include "api/MemberApi.h"

#include "api/clientrecord.h"

#include "JsonRead.h"
#include "SaveJournal.h"
#include "Session.h"

#include <QtDebug>

namespace MemberApi {

namespace {

// Shared by query(), search() and byId(), which differ only in the request they pass. Each entry
// is appended to both lists in the same turn, so records[i] and members[i] are the same member. On
// failure both lists stay empty and the reply's message is kept.
Members members(const QJsonObject &request)
{
    Members found;
    static_cast<ServerReply &>(found) =
        HttpClient::post(QStringLiteral("ClientInfo/QueryClientInfo"), request);
    if (!found.ok) {
        qWarning().noquote() << "会员查询失败:" << found.message;
        return found;
    }
    for (const QJsonValue &v : found.dataObject().value(QStringLiteral("ClientInfoList")).toArray()) {
        const QJsonObject record = ClientRecord::fromServer(v.toObject());
        found.records.append(record);
        found.members.append(ClientRecord::member(record));
    }
    return found;
}

} // namespace

// Both keys are sent even when empty, unlike in search() and byId(), which send just the one they
// use.
Members query(const QString &key, const QString &clientId)
{
    return members(ServerRequest::make(
        {{QStringLiteral("ClientKey"), key}, {QStringLiteral("ClientId"), clientId}},
        ServerRequest::WithAppId));
}

// Sorts the answer in steps that depend on their order: failure first, because a failed query also
// has no records and would otherwise pass for "not found"; then the number of records; and the
// stopped test last, for a single match.
Lookup lookup(const QString &key)
{
    Lookup out;
    const Members answer = query(key, QString());
    if (!answer.ok) {
        out.kind = Lookup::Failed;
        out.message = answer.message;
        return out;
    }
    out.records = answer.records;
    // kind is still NotFound from its default here.
    if (answer.records.isEmpty())
        return out;
    // Stopped members are not sorted out of a list of several; whoever picks one from it has to
    // test that separately.
    if (answer.records.size() > 1) {
        out.kind = Lookup::Several;
        return out;
    }
    const QJsonObject member = answer.records.first().toObject();
    // records was filled above, so a stopped member is still in it beside the message; callers
    // must go by kind, not by whether records is empty.
    if (ClientRecord::isStopped(member)) {
        out.kind = Lookup::Stopped;
        out.message = QStringLiteral("会员") + Json::text(member, QStringLiteral("ClientCode")) +
                      QStringLiteral("已停用");
        return out;
    }
    out.kind = Lookup::One;
    return out;
}

Members search(const QString &key)
{
    return members(
        ServerRequest::make({{QStringLiteral("ClientKey"), key}}, ServerRequest::WithAppId));
}

// The only member query here that adds WithSobState to the request flags.
Members byId(const QString &clientId)
{
    return members(ServerRequest::make({{QStringLiteral("ClientId"), clientId}},
                                       ServerRequest::WithAppId | ServerRequest::WithSobState));
}

InUse isInUse(const QString &clientId)
{
    InUse used;
    static_cast<ServerReply &>(used) = HttpClient::post(
        QStringLiteral("ClientInfo/IsUseOfClientId"),
        ServerRequest::make({{QStringLiteral("ClientId"), clientId}}, ServerRequest::Session));
    // This is read whether or not the call succeeded, so check ok before taking false to mean that
    // the member is unused.
    used.inUse = Json::flag(used.dataObject(), QStringLiteral("IsUse"));
    return used;
}

Ranks ranks()
{
    Ranks found;
    static_cast<ServerReply &>(found) =
        HttpClient::post(QStringLiteral("ClientInfo/GetRankList"),
                         ServerRequest::make(QJsonObject(), ServerRequest::WithAppId));
    if (!found.ok)
        return found;
    for (const QJsonValue &v : found.dataObject().value(QStringLiteral("RankList")).toArray()) {
        const QJsonObject level = v.toObject();
        Rank r;
        r.id = Json::text(level, QStringLiteral("RankId"));
        r.name = Json::text(level, QStringLiteral("RankName"));
        // The rate is normalised by rateText() here, while defaultRank() keeps the server's
        // wording. The same level can thus carry two different texts, so match levels by id and
        // not by rate.
        r.rate = ClientRecord::rateText(level.value(QStringLiteral("DiscountRate")));
        r.rateShown = Json::text(level, QStringLiteral("DiscountRateStr"));
        found.ranks.append(r);
    }
    return found;
}

// Fills id, name and rate only; rateShown stays empty. The fields are read without testing ok,
// which is left to the caller.
DefaultRank defaultRank()
{
    DefaultRank found;
    static_cast<ServerReply &>(found) =
        HttpClient::post(QStringLiteral("ClientInfo/QueryDefaultRank"),
                         ServerRequest::make(QJsonObject(), ServerRequest::WithAppId));
    const QJsonObject data = found.dataObject();
    found.rank.id = Json::text(data, QStringLiteral("RankId"));
    found.rank.name = Json::text(data, QStringLiteral("RankName"));
    found.rank.rate = Json::text(data, QStringLiteral("DiscountRate"));
    return found;
}

// The rate goes out as text under "DiscountRate", whereas editRequest() sends a number under
// "Rate"; the two requests are not interchangeable.
QJsonObject newMemberRequest(const NewMember &m)
{
    QJsonObject request = ServerRequest::make(
        {
            {QStringLiteral("Type"), QStringLiteral("2")},
            {QStringLiteral("ClientType"), QStringLiteral("2")},
            {QStringLiteral("ClientCode"), m.code},
            {QStringLiteral("ClientName"), m.name},
            {QStringLiteral("ClientTel"), m.tel},
            {QStringLiteral("BirthType"), m.birthType},
            {QStringLiteral("RankId"), m.rankId},
            {QStringLiteral("DiscountRate"), m.discount},
            {QStringLiteral("InitPoints"), m.points},
            {QStringLiteral("CreateUserId"), Session::current().login().getUserId()},
        },
        ServerRequest::WithAppId);
    // The key is left out altogether for a member without a birthday. editRequest() differs: it
    // sends an empty "ClientBirth".
    if (!m.birth.isEmpty())
        request.insert(QStringLiteral("ClientBirth"), m.birth);
    return request;
}

Added add(const NewMember &m)
{
    Added added;
    static_cast<ServerReply &>(added) =
        HttpClient::post(QStringLiteral("ClientInfo/AddClientInfo"), newMemberRequest(m));
    added.clientId = Json::text(added.dataObject(), QStringLiteral("ClientId"));
    return added;
}

// Carries the whole record and not just the changes, so the caller fills every field of
// MemberEdit, including those the cashier left alone; an unset one goes out as its default, such
// as 0 for the rate.
QJsonObject editRequest(const MemberEdit &m)
{
    return ServerRequest::make(
        {
            {QStringLiteral("ClientId"), m.clientId},
            {QStringLiteral("ClientName"), m.name},
            {QStringLiteral("ClientType"), QStringLiteral("2")},
            {QStringLiteral("ClientCode"), m.code},
            {QStringLiteral("ClientBirth"), m.birth},
            {QStringLiteral("BirthType"), m.birthType},
            {QStringLiteral("ClientTel"), m.tel},
            {QStringLiteral("RankId"), m.rankId},
            {QStringLiteral("Rate"), m.rate},
            {QStringLiteral("InitPoints"), m.initPoints},
        },
        ServerRequest::WithAppId);
}

ServerReply edit(const MemberEdit &m)
{
    return HttpClient::post(QStringLiteral("ClientInfo/EditClientInfo"), editRequest(m));
}

// Also the base of topUpReceiptJob(), so a key added here turns up in the receipt job as well.
// Amounts are converted from Money to yuan only at this point.
QJsonObject topUpRequest(const TopUp &t)
{
    const UserLoginInfo &u = Session::current().login();
    QJsonObject r = ServerRequest::make(
        {
            {QStringLiteral("Type"), QStringLiteral("2")},
            {QStringLiteral("ClientType"), QStringLiteral("2")},
            {QStringLiteral("ClientId"), t.clientId},
            {QStringLiteral("AmtCurReceive"), t.amount.yuan()},
            {QStringLiteral("FavAmt"), t.gift.yuan()},
            {QStringLiteral("Arrears"), t.arrears.yuan()},
            {QStringLiteral("RemainPreAmt"), t.remainPreAmt.yuan()},
            {QStringLiteral("arrearsRemainPreAmt"), t.arrearsRemainPreAmt.yuan()},
            {QStringLiteral("CreateUserId"), u.getUserId()},
            {QStringLiteral("TopUpType"), t.payWay},
            {QStringLiteral("DeviceId"), u.DeviceId},
            {QStringLiteral("ClientCode"), t.clientCode},
        },
        ServerRequest::Session);
    // The two ids are added only when set, so the server gets no empty "TillBillId" or
    // "PayOrderId".
    if (!t.tillBillId.isEmpty())
        r.insert(QStringLiteral("TillBillId"), t.tillBillId);
    if (!t.payOrderId.isEmpty())
        r.insert(QStringLiteral("PayOrderId"), t.payOrderId);
    return r;
}

TopUpReply topUp(const TopUp &t)
{
    TopUpReply reply;
    // Goes through the save journal rather than HttpClient::post(), unlike the other actions here.
    // Calling HttpClient directly would bypass the journal for a record that moves money.
    static_cast<ServerReply &>(reply) =
        SaveJournal::post(QStringLiteral("ClientInfo/AddClientReceive"), topUpRequest(t));
    const QJsonObject data = reply.dataObject();
    reply.receiveNo = Json::text(data, QStringLiteral("ReceiveNo"));
    reply.receiveId = Json::text(data, QStringLiteral("ReceiveId"));
    return reply;
}

// Rebuilds the request from t instead of taking the posted object, so t must be unchanged since
// topUp() and the same user still logged in; otherwise the slip names another creator or device
// than the stored record.
QJsonObject topUpReceiptJob(const TopUp &t, const TopUpStored &s, const QJsonObject &printSet)
{
    QJsonObject job = topUpRequest(t);
    // insert() replaces a key that is already there, so the stored member code wins over the one
    // in the request.
    job.insert(QStringLiteral("ClientCode"), s.clientCode);
    job.insert(QStringLiteral("ClientName"), s.clientName);
    job.insert(QStringLiteral("ReceiveNo"), s.receiveNo);
    job.insert(QStringLiteral("CreateDate"), s.createDate);
    job.insert(QStringLiteral("AccountName"), s.accountName);
    job.insert(QStringLiteral("PrintSet"), printSet);
    job.insert(QStringLiteral("BillType"), 3);
    job.insert(QStringLiteral("RemainAmt"), s.remainAmt.yuan());
    job.insert(QStringLiteral("RemainArrears"), s.remainArrears.yuan());
    return job;
}

// Amt and GivingAmt are the texts as typed, while the remaining balance and debt are numbers. Both
// points keys carry the same total, as the message has no separate figure for points before the
// top-up.
QJsonObject topUpPushMessage(const TopUp &t, const TopUpStored &s)
{
    return QJsonObject{
        {QStringLiteral("Type"), 4},
        {QStringLiteral("BusinessId"), s.receiveId},
        {QStringLiteral("BusinessNo"), s.receiveNo},
        {QStringLiteral("ClientId"), t.clientId},
        {QStringLiteral("TotalPoints"), s.totalPoints},
        {QStringLiteral("Amt"), s.amountShown},
        {QStringLiteral("GivingAmt"), s.giftShown},
        {QStringLiteral("RemainAmt"), s.remainAmt.yuan()},
        {QStringLiteral("RemainArrears"), s.remainArrears.yuan()},
        {QStringLiteral("RemainTotalPoints"), s.totalPoints},
    };
}

// Differs from the push message in its keys: the stored value left goes under "Balance", the date
// and the account ids are included, and the points are a fixed 0.
QJsonObject topUpSmsMessage(const TopUp &t, const TopUpStored &s)
{
    const UserLoginInfo &u = Session::current().login();
    return QJsonObject{
        {QStringLiteral("Type"), 4},
        {QStringLiteral("BusiDate"), s.createDate},
        {QStringLiteral("ContactId"), u.ContactId},
        {QStringLiteral("SOBId"), u.SOBId},
        {QStringLiteral("ClientId"), t.clientId},
        {QStringLiteral("UserId"), u.UserId},
        {QStringLiteral("Points"), 0},
        {QStringLiteral("Amt"), s.amountShown},
        {QStringLiteral("GivingAmt"), s.giftShown},
        {QStringLiteral("Balance"), s.remainAmt.yuan()},
        {QStringLiteral("ReturnCount"), 0},
    };
}

// Has the shape of the top-up text message without "Balance". The amounts and points are fixed at
// 0, so opening points given to the new member do not appear in it. clientId is the id that add()
// returned, so this can be built only after the member is stored.
QJsonObject newMemberSmsMessage(const QString &clientId, const QString &busiDate)
{
    const UserLoginInfo &u = Session::current().login();
    return QJsonObject{
        {QStringLiteral("Type"), 2},
        {QStringLiteral("BusiDate"), busiDate},
        {QStringLiteral("ContactId"), u.ContactId},
        {QStringLiteral("SOBId"), u.SOBId},
        {QStringLiteral("ClientId"), clientId},
        {QStringLiteral("UserId"), u.getUserId()},
        {QStringLiteral("Points"), 0},
        {QStringLiteral("Amt"), 0},
        {QStringLiteral("GivingAmt"), 0},
        {QStringLiteral("ReturnCount"), 0},
    };
}

} // namespace MemberApi
