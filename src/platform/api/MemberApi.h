#pragma once

// The member actions of the server (ClientInfo/...).

#include "HttpClient.h"
#include "money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace MemberApi {

// A member query: the members found, each as the member record (clientrecord.h).
struct Members : ServerReply
{
    QJsonArray records;
};

// The members a key finds (card number, name, phone), or the member of `clientId`; an
// empty key and an empty id list every member. A failure is logged.
Members query(const QString &key, const QString &clientId);
// The same search without an id (the member picker's).
Members search(const QString &key);
// The one member of `clientId` with the account's state, for the member card.
Members byId(const QString &clientId);

// Whether the member is named by a saved bill: Data {IsUse}.
ServerReply isInUse(const QString &clientId);
// The member levels: Data {RankList}.
ServerReply ranks();
// The level a new member gets: Data {RankId, RankName, DiscountRate}.
ServerReply defaultRank();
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
ServerReply add(const NewMember &m);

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
// Posted through the save journal (SaveJournal.h).
ServerReply topUp(const TopUp &t);

} // namespace MemberApi
