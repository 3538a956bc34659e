#pragma once

// The member record every member window works with. The member query answers with the
// server's lower-case keys; the windows copy each member once into the record's own
// keys (ClientCode, PreAmt, ...) and read nothing else. The member picker hands on a
// smaller record of the member chosen.

#include "display/displayevent.h"
#include "sale/member.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <optional>

#include <optional>

namespace ClientRecord {

// One member of the member query (MemberApi::query) with the record's keys: every value copied
// as it came (same JSON type), a key the server left out stays out. PreAmt and
// BalanceAmt both come from "preamt".
QJsonObject fromServer(const QJsonObject &server);

// A member as the member card and the member editor show it, each value read by the
// program's readers (JsonRead.h) from the record's keys.
struct Member
{
    QString id;
    QString code;
    QString name;
    QString tel;
    QString remark;
    QString birth;     // "M-D" as stored; empty without a birthday
    int birthType = 0; // 0 solar, 1 lunar
    QString rankId;
    QString rankName;
    double rate = 0;        // DiscountRate in per cent (0 when the record names none)
    double totalPoints = 0; // TotalPoints
    Money balance;          // PreAmt to the fen; below 0 the member owes
    double openMicro = 0;   // IsOpenMicro: 1 follows the shop's WeChat account
};
Member member(const QJsonObject &record);

// A member whose ClientState reads as 0 is stopped ("已停用"); any other value is active.
// The state reads as a number whether it comes as a number or as its text (0, "0",
// "0.00"). A state that is missing, null, empty, a boolean or text that is no number says
// nothing, and saying nothing never stops a member. Every window that binds a member or
// lists members asks this one rule.
bool isStopped(const QJsonObject &record);

// A rate in per cent as the member windows write it: the number's shortest text ("95",
// "92.5", from "92.50" too); "" when the value gives no number.
QString rateText(const QJsonValue &rate);

// A member of a member list, as the member pickers list it and hand it on.
struct Listed
{
    QString id;
    QString code;
    QString name;
    QString tel;
    QString rankName;
    QString remark;
    QString birth;
    QString state;              // ClientState as it came, as text
    bool stopped = false;       // isStopped()
    double totalPoints = 0;
    Money balance;              // BalanceAmt
    Money receivables;          // ReceivablesAmt: what the member owes
    Money preAmt;               // PreAmt
    std::optional<double> rate; // DiscountRate when it gives a number
    QString rateText;           // rateText() of it
    int birthType = 0;          // BirthType and IsOpenMicro as whole JSON numbers (else 0)
    int openMicro = 0;
};
// The members of a member query's records, in their order.
QVector<Listed> listed(const QJsonArray &records);

// The record the member picker hands on for the member `m` of its list: ClientCode,
// ClientName, ClientTel, TotalPoints, RankName, ClientId, DiscountRate, ClientRemark,
// ClientBirth, BirthType, PreAmt, IsOpenMicro, and nothing more. The figures are those
// the list shows: whole points, the balance to the fen, a rate of 100 for a member
// without one; the birthday kind and the WeChat mark as whole numbers.
QJsonObject picked(const Listed &m);

// The member a record binds to the bill (ClientId, ClientCode, ClientName, DiscountRate,
// PreAmt, TotalPoints). A record without a rate gives no discount rather than everything
// for nothing. The debt follows the sign of PreAmt as given, so that under half a fen of
// arrears is still a debt. `wechat` is the caller's: it needs the shop's switch as well.
BoundMember boundMember(const QJsonObject &record);

// The member a record binds, as the customer display names it: the rate as the record
// gives it, 0 where it gives none.
DisplayEvent::MemberBound shownMember(const QJsonObject &record);

// A member record as the sale screen binds it: the member of the bill, what the panel
// shows beside it (the points as the record gives them, the birthday) and whether the
// member follows the shop's WeChat account ("IsOpenMicro" 1).
struct Binding
{
    BoundMember member;
    double totalPoints = 0;
    QString birth;
    int birthType = 0;
    bool microOpen = false;
};
Binding binding(const QJsonObject &record);

// A bound member's record as the member card hands it on after an edit: the name, the
// card number and the rate, when the record names one as a number (an edit that names
// none leaves the rate alone rather than setting it to 0).
struct Edited
{
    QString name;
    QString code;
    std::optional<Rate> rate;
};
Edited edited(const QJsonObject &record);

// The member the checkout's member picker chose, as the checkout's tenders take it: the
// balance is BalanceAmt where the record has that key, PreAmt otherwise, read from its
// exact decimal text.
struct CheckoutMember
{
    QString id;
    QString code;
    QString name;
    Money balance;
};
CheckoutMember checkoutMember(const QJsonObject &record);

} // namespace ClientRecord
