/*
 * Translates member data between the server's lower-case keys, the record's keys and the cells of
 * a picker table. A query reply goes through queryAnswer(), which renames each member by
 * fromServer() and the key table, while fromPickerRow() builds a shorter record from a table row.
 * The two are not interchangeable: the one from a row lacks BalanceAmt and RankId, among others.
 */
#include "Client/clientrecord.h"

#include "KeyBoard/tablemodelfactory.h"
#include "solartolunar.h"

#include "HttpClient.h"
#include "JsonRead.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QtDebug>

namespace ClientRecord {

namespace {

using Col = TableModelFactory::ClientCol;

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

// Keys not in the table are dropped. A "preamt" of 12.5 comes out as both PreAmt and BalanceAmt. A
// key the server left out stays out, while a null is copied as null.
QJsonObject fromServer(const QJsonObject &server)
{
    QJsonObject record;
    for (const auto &key : kKeys) {
        const QJsonValue value = server.value(QLatin1String(key[0]));
        if (!value.isUndefined())
            record.insert(QLatin1String(key[1]), value);
    }
    return record;
}

QJsonObject queryAnswer(const ServerReply &reply)
{
    if (!reply.ok) {
        qWarning().noquote() << "会员查询失败:" << reply.message;
        return Json::answer(false, reply.message);
    }
    QJsonArray members;
    // A missing list reads as an empty array, so the answer is then a success with empty Data.
    for (const QJsonValue &v : reply.dataObject().value(QStringLiteral("ClientInfoList")).toArray())
        members.append(fromServer(v.toObject()));
    QJsonObject answer = Json::answer(true, reply.message);
    answer.insert(QStringLiteral("Data"), members);
    return answer;
}

bool isStopped(const QJsonObject &record)
{
    // A missing or null state falls to 0 and counts as stopped. Records from fromPickerRow() carry
    // no ClientState, so this test cannot be used on them.
    return record.value(QStringLiteral("ClientState")).toInt(0) == 0;
}

QJsonObject fromPickerRow(const QAbstractItemModel *model, int row, bool checkOut)
{
    const auto cell = [model, row](int column) {
        // A cell without data gives an empty text, which the number conversions below turn into 0.
        return model->index(row, column).data().toString();
    };
    return QJsonObject{
        {QStringLiteral("ClientCode"), cell(checkOut ? Col::CardNumber : Col::ClientCode)},
        {QStringLiteral("ClientName"), cell(checkOut ? Col::Name : Col::hideClientName)},
        {QStringLiteral("ClientTel"), cell(checkOut ? Col::Tel : Col::hideClientTel)},
        {QStringLiteral("TotalPoints"), cell(Col::Points).toDouble()},
        {QStringLiteral("RankName"), cell(Col::RankName)},
        {QStringLiteral("ClientId"), cell(Col::ClientId)},
        {QStringLiteral("DiscountRate"), cell(Col::Discount).toDouble()},
        {QStringLiteral("ClientRemark"), cell(Col::ClientRemak)},
        {QStringLiteral("ClientBirth"), cell(Col::ClientBirth)},
        {QStringLiteral("BirthType"), cell(Col::BirthType).toInt()},
        {QStringLiteral("PreAmt"), cell(Col::PreAmt).toDouble()},
        {QStringLiteral("IsOpenMicro"), cell(Col::IsOpenMicro).toDouble()},
    };
}

QString todayBirthText(int birthType)
{
    // Every type but 0 is taken as lunar. The solar text has no leading zeros: 5 March gives
    // "3-5".
    if (birthType == 0)
        return QDate::currentDate().toString(QStringLiteral("M-d"));
    SolarToLunar lunar;
    return lunar.todayLunarText();
}

} // namespace ClientRecord
