#pragma once

// The member record every member window works with. The member query answers with the
// server's lower-case keys; the windows copy each member once into the record's own
// keys (ClientCode, PreAmt, ...) and read nothing else. The member picker hands on a
// smaller record that it reads back from its table.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QAbstractItemModel;
struct ServerReply;

namespace ClientRecord {

// One member of "ClientInfo/QueryClientInfo" with the record's keys: every value copied
// as it came (same JSON type), a key the server left out stays out. PreAmt and
// BalanceAmt both come from "preamt".
QJsonObject fromServer(const QJsonObject &server);

// The reply of a member query as the windows hand it on: {IsSuccess: "true", Message,
// Data: the members as records} or {IsSuccess: "false", Message}; a failure is logged.
QJsonObject queryAnswer(const ServerReply &reply);

// A member whose state reads as 0 is stopped. The state counts only as a whole JSON
// number: a state sent as text, or none at all, reads as 0.
bool isStopped(const QJsonObject &record);

// The record the member picker hands on, read back from row `row` of its table (the
// member columns of TableModelFactory): ClientCode, ClientName, ClientTel, TotalPoints,
// RankName, ClientId, DiscountRate, ClientRemark, ClientBirth, BirthType, PreAmt,
// IsOpenMicro, and nothing more.
// `checkOut`: the settlement picker's table, whose card number, name and phone stand as
// plain text in the shown columns.
QJsonObject fromPickerRow(const QAbstractItemModel *model, int row, bool checkOut = false);

} // namespace ClientRecord
