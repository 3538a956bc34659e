#pragma once

// The member actions of the server (ClientInfo/...).

#include "HttpClient.h"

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
// A new member (the body of ClientRules::newMemberBody): Data {ClientId}.
ServerReply add(const QJsonObject &member);
// A member's changed record (the body of ClientRules::editBody).
ServerReply edit(const QJsonObject &member);
// A top-up (the body of ClientPayRules::request).
ServerReply topUp(const QJsonObject &record);

} // namespace MemberApi
