#include "api/SaleApi.h"

#include "SaveJournal.h"

namespace SaleApi {

ServerReply add(const QJsonObject &record)
{
    return SaveJournal::post(QStringLiteral("Sale/AddSale"), record);
}

ServerReply addReturn(const QJsonObject &record)
{
    return SaveJournal::post(QStringLiteral("Sale/AddSaleReturn"), record);
}

ServerReply hold(const QJsonObject &bill)
{
    return HttpClient::post(QStringLiteral("Sale/AddSaleHangUp"), bill);
}

ServerReply heldDetail(const QString &saleId)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleHangUpDetail"),
        ServerRequest::make({{QStringLiteral("SaleId"), saleId}}, ServerRequest::Session));
}

ServerReply detail(const QString &saleId)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleDetail"),
        ServerRequest::make({{QStringLiteral("SaleId"), saleId}}, ServerRequest::Session));
}

ServerReply returnDetail(const QString &returnId)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleReturnDetail"),
        ServerRequest::make({{QStringLiteral("ReturnId"), returnId}}, ServerRequest::Session));
}

ServerReply lastDetail()
{
    return HttpClient::post(QStringLiteral("Sale/QueryLastSaleDetail"), ServerRequest::make());
}

ServerReply forReturn(const QString &searchKey)
{
    return HttpClient::post(
        QStringLiteral("Sale/QuerySaleListForMobileReturn"),
        ServerRequest::make({{QStringLiteral("SearchKey"), searchKey}},
                            ServerRequest::WithUser | ServerRequest::WithDevice));
}

QJsonObject totalAmountRequest(int type)
{
    return ServerRequest::make({{QStringLiteral("Type"), type}});
}

ServerReply totalAmount(int type)
{
    return HttpClient::post(QStringLiteral("Sale/QueryTotalSaleAmt"), totalAmountRequest(type));
}

QJsonObject billsRequest(const BillPage &q)
{
    return ServerRequest::make({{QStringLiteral("Type"), q.type},
                                {QStringLiteral("Page"), q.page},
                                {QStringLiteral("NowPage"), q.page},
                                {QStringLiteral("rp"), q.pageSize},
                                {QStringLiteral("PageSize"), q.pageSize}});
}

ServerReply bills(const BillPage &q)
{
    return HttpClient::post(QStringLiteral("Sale/QueryBillList"), billsRequest(q));
}

} // namespace SaleApi
