/*
 * Builds and sends the till's shift requests and reads the sales totals out of the answer. start()
 * only builds a call for its caller to post, while totals() and handOver() post at once and return
 * the reply. totals() passes the reply's Data to totalsOf() and topUpsOf(), which work on the JSON
 * alone and can be used without a request. The user and till are asked for by flags in the first
 * two requests; handOver() writes them itself from the login session.
 */
#include "api/ShiftApi.h"

#include "JsonRead.h"
#include "Session.h"

#include <QJsonArray>

#include <cmath>

namespace ShiftApi {

ApiCall start()
{
    return {QStringLiteral("Sale/StartUserShiftInfo"),
            ServerRequest::make({{QStringLiteral("Type"), 2}, {QStringLiteral("ClientType"), 2}},
                                ServerRequest::WithUser | ServerRequest::WithDevice)};
}

TotalsReply totals(const QJsonValue &type)
{
    TotalsReply r;
    // Only the ServerReply part is assigned here; the fields that TotalsReply adds are filled from
    // it below.
    static_cast<ServerReply &>(r) =
        HttpClient::post(QStringLiteral("Sale/QueryTotalSaleDetail"),
                         ServerRequest::make({{QStringLiteral("Type"), type}},
                                             ServerRequest::WithUser | ServerRequest::WithDevice));
    // The figures below are filled whether or not this holds, so a caller needs readable to tell a
    // total of 0 from an answer that held no record.
    r.readable = r.ok && r.data.isObject();
    const QJsonObject data = r.dataObject();
    r.figures = totalsOf(data);
    r.topUps = topUpsOf(data);
    // A count of 2.5 stays 2.5 here, while figures.saleCount holds 2.
    r.saleCount = Json::number(data, QStringLiteral("SaleCount"));
    return r;
}

ShiftFigures::Totals totalsOf(const QJsonObject &d)
{
    ShiftFigures::Totals t;
    t.cashAmt = Json::money(d, QStringLiteral("CashAmt"));
    t.bankAmt = Json::money(d, QStringLiteral("BankAmt"));
    t.preAmt = Json::money(d, QStringLiteral("PreAmt"));
    t.alipayAmt = Json::money(d, QStringLiteral("AlipayAmt"));
    t.weChatAmt = Json::money(d, QStringLiteral("WeChatAmt"));
    t.totalAmt = Json::money(d, QStringLiteral("TotalAmt"));
    t.faReceAmt = Json::money(d, QStringLiteral("FAReceAmt"));
    t.saleCount = static_cast<int>(std::trunc(Json::number(d, QStringLiteral("SaleCount"))));
    t.returnCount = static_cast<int>(std::trunc(Json::number(d, QStringLiteral("ReturnCount"))));
    t.returnTotalAmt = Json::money(d, QStringLiteral("ReturnTotalAmt"));
    t.clientTopUpAmt = Json::money(d, QStringLiteral("ClientTopUpAmt"));
    t.clientGivingAmt = Json::money(d, QStringLiteral("ClientGivingAmt"));
    t.preCashAmt = Json::money(d, QStringLiteral("PreCashAmt"));
    t.preBankAmt = Json::money(d, QStringLiteral("PreBankAmt"));
    t.preAlipayAmt = Json::money(d, QStringLiteral("PreAlipayAmt"));
    t.preWeChatAmt = Json::money(d, QStringLiteral("PreWeChatAmt"));
    // Only a JSON string is taken as a date; a number or null leaves the text empty.
    t.startDate = d.value(QStringLiteral("StartDate")).toString();
    t.endDate = d.value(QStringLiteral("EndDate")).toString();
    return t;
}

QList<ShiftFigures::TopUp> topUpsOf(const QJsonObject &data)
{
    QList<ShiftFigures::TopUp> out;
    // An element that is no object still adds an entry, with account type 0 and amount 0, so the
    // list is as long as PreDetail.
    for (const QJsonValue &v : data.value(QStringLiteral("PreDetail")).toArray()) {
        const QJsonObject entry = v.toObject();
        out.append({static_cast<int>(Json::number(entry, QStringLiteral("AccountType"))),
                    Json::money(entry, QStringLiteral("AmtCurReceive"))});
    }
    return out;
}

ServerReply handOver(const HandOver &h)
{
    // The account is the SOBId alone: the hand-over carries no ContactId.
    const UserLoginInfo &u = Session::current().login();
    // Type and ClientType go out as the text "2" here, where start() sends the number 2. The two
    // amounts are sent as numbers in yuan.
    return HttpClient::post(QStringLiteral("Sale/UserShift"),
                            QJsonObject{{QStringLiteral("DeviceId"), u.getDeviceId()},
                                        {QStringLiteral("Type"), QStringLiteral("2")},
                                        {QStringLiteral("ClientType"), QStringLiteral("2")},
                                        {QStringLiteral("UserId"), u.getUserId()},
                                        {QStringLiteral("TotalCashAmt"), h.totalCash.yuan()},
                                        {QStringLiteral("RechargeAmt"), h.recharge.yuan()},
                                        {QStringLiteral("SOBId"), u.getSobId()}});
}

} // namespace ShiftApi
