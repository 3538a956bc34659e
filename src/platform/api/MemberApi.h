#pragma once

// The member actions of the server (ClientInfo/...).

#include "HttpClient.h"
#include "api/clientrecord.h"
#include "money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace MemberApi {

// A member query: the members found, each as the member record (clientrecord.h), and
// the same members read for the member card.
struct Members : ServerReply
{
    QJsonArray records;
    QVector<ClientRecord::Member> members;
};

// The members a key finds (card number, name, phone), or the member of `clientId`; an
// empty key and an empty id list every member. A failure is logged.
Members query(const QString &key, const QString &clientId);
// What a member's number came to, as both screens sort it.
struct Lookup
{
    enum Kind
    {
        Failed,   // the query failed: `message` is the server's reason
        NotFound, // no member
        One,      // one active member: `records` holds it
        Several,  // `records` to choose from
        Stopped   // the one member found is stopped: `message` tells the cashier
    };
    Kind kind = NotFound;
    QString message;
    QJsonArray records; // as the member picker lists them
};
// The members `key` finds, sorted into what the cashier is shown.
Lookup lookup(const QString &key);
// The same search without an id (the member picker's).
Members search(const QString &key);
// The one member of `clientId` with the account's state, for the member card.
Members byId(const QString &clientId);

// Whether the member is named by a saved bill (Data {IsUse}).
struct InUse : ServerReply
{
    bool inUse = false;
};
InUse isInUse(const QString &clientId);
// A member level.
struct Rank
{
    QString id;
    QString name;
    QString rate;      // the rate in per cent, its shortest text; empty when none is named
    QString rateShown; // the rate as the server words it for the list ("DiscountRateStr")
};
// The member levels (Data {RankList}).
struct Ranks : ServerReply
{
    QVector<Rank> ranks;
};
Ranks ranks();
// The level a new member gets (Data {RankId, RankName, DiscountRate}); its rate as the
// server gave it.
struct DefaultRank : ServerReply
{
    Rank rank;
};
DefaultRank defaultRank();
// A new member as the form took it: Data {ClientId}. The rate and the opening points go
// as the cashier typed them (text), the creator is the session's user.
struct NewMember
{
    QString code;
    QString name;
    QString tel;
    int birthType = 0;
    QString birth; // "M-D" as typed; empty: the member has no birthday and none is sent
    QString rankId;
    QString discount; // the rate in per cent, as typed
    QString points;   // the opening points, as typed
};
QJsonObject newMemberRequest(const NewMember &m);
struct Added : ServerReply
{
    QString clientId; // the new member's id (Data.ClientId); empty when none came
};
Added add(const NewMember &m);

// A member's changed record. The rate and the points are the numbers the cashier typed,
// to every digit typed (a rate of 92.555 % goes as it stands, finer than a `Rate`).
struct MemberEdit
{
    QString clientId;
    QString name;
    QString code;  // the card number sent: the stored one of a member in use
    QString birth; // "M-D", "" without a birthday; always sent
    int birthType = 0;
    QString tel;
    QString rankId;
    double rate = 0;
    double initPoints = 0;
};
QJsonObject editRequest(const MemberEdit &m);
ServerReply edit(const MemberEdit &m);

// A top-up record: the amounts and what the member owed and keeps after it.
struct TopUp
{
    QString clientId;
    QString clientCode;
    Money amount;              // "AmtCurReceive"
    Money gift;                // "FavAmt"
    Money arrears;             // "Arrears": what was owed before
    Money remainPreAmt;        // "RemainPreAmt"
    Money arrearsRemainPreAmt; // "arrearsRemainPreAmt"
    int payWay = 1;            // "TopUpType": 1 cash, 2 bank card, 3 Alipay, 4 WeChat Pay
    QString tillBillId;        // the record's id for the back office; empty: none is sent
    QString payOrderId;        // the online order that paid it; empty: none is sent
};
// The record as posted; the top-up receipt starts from it.
QJsonObject topUpRequest(const TopUp &t);
// Posted through the save journal (SaveJournal.h); a stored top-up answers its number
// and id (Data {ReceiveNo, ReceiveId}).
struct TopUpReply : ServerReply
{
    QString receiveNo;
    QString receiveId;
};
TopUpReply topUp(const TopUp &t);

// What a stored top-up's receipt and messages tell beside its record.
struct TopUpStored
{
    QString receiveNo;   // the server's answer
    QString receiveId;
    QString createDate;  // "2026-3-5 09:04:01": printed, and the text message's date
    QString clientCode;  // the member's code and name as the receipt prints them
    QString clientName;
    QString accountName; // how it was paid ("现金", "银联卡", ...)
    Money remainAmt;     // stored value left
    Money remainArrears; // debt left
    double totalPoints = 0;
    QString amountShown; // the amount and the gift as the cashier typed them
    QString giftShown;
};
// The receipt job (BillType 3): the record as posted with the receipt's keys over it.
QJsonObject topUpReceiptJob(const TopUp &t, const TopUpStored &s, const QJsonObject &printSet);
// The member's WeChat notice ("Common/PushMessage", Type 4).
QJsonObject topUpPushMessage(const TopUp &t, const TopUpStored &s);
// The member's text message ("Common/SmsPushMessage", Type 4).
QJsonObject topUpSmsMessage(const TopUp &t, const TopUpStored &s);
// The text message of a new member ("Common/SmsPushMessage", Type 2) dated `busiDate`.
QJsonObject newMemberSmsMessage(const QString &clientId, const QString &busiDate);

} // namespace MemberApi
