#include "Report/salereportrules.h"

#include "Print/lastsalereceipt.h"

#include "Common.h"
#include "JsonRead.h"

#include <cmath>

namespace SaleReport {

namespace {
const QString kNoCodeProduct = QStringLiteral("00000000-0000-0000-0000-000000000000");
}

Pager Pager::of(int billCount, int page)
{
    Pager p;
    p.billCount = qMax(0, billCount);
    p.pageCount = p.billCount / kPageSize + (p.billCount % kPageSize ? 1 : 0);
    p.nowPage = page;
    p.prevEnabled = p.nowPage > 1;
    p.nextEnabled = p.nowPage < p.pageCount;
    return p;
}

Pager Pager::empty()
{
    return Pager();
}

QString Pager::pageText() const
{
    return QStringLiteral("%1/%2").arg(nowPage).arg(pageCount);
}

SaleApi::BillPage billPage(int type, int page)
{
    return SaleApi::BillPage{type, page, kPageSize};
}

QJsonObject totalRequest(int type)
{
    return SaleApi::totalAmountRequest(type);
}

QJsonObject billListRequest(int type, int page)
{
    return SaleApi::billsRequest(billPage(type, page));
}

int otherPeriod(int type)
{
    return type == 2 ? 1 : 2;
}

static QString integerText(const QJsonObject &o, const QString &key)
{
    return QString::number(qint64(std::trunc(Json::number(o, key))));
}

QStringList rowTexts(const QJsonObject &bill)
{
    return {Json::text(bill, QStringLiteral("BillNo")),
            integerText(bill, QStringLiteral("BillType")),
            Json::text(bill, QStringLiteral("CreateTime")),
            Json::text(bill, QStringLiteral("ClientName")),
            Json::money(bill, QStringLiteral("FAReceAmt")).text(),
            Json::money(bill, QStringLiteral("ReceAmt")).text(),
            integerText(bill, QStringLiteral("WriteBack")),
            Json::text(bill, QStringLiteral("BillState"))};
}

QStringList rowKeys(const QJsonObject &bill)
{
    return {Json::text(bill, QStringLiteral("BillId")), Json::text(bill, QStringLiteral("BillNo")),
            integerText(bill, QStringLiteral("BillType")),
            Json::text(bill, QStringLiteral("BillState")),
            integerText(bill, QStringLiteral("WriteBack"))};
}

RowKeys RowKeys::from(const QStringList &keys)
{
    RowKeys k;
    QString *fields[] = {&k.billId, &k.billNo, &k.billType, &k.billState, &k.writeBack};
    for (int i = 0; i < 5 && i < keys.size(); ++i)
        *fields[i] = keys.at(i);
    return k;
}

QString totalText(Money amount)
{
    return QStringLiteral("￥") + amount.text();
}

QRect totalGeometry(const QString &text)
{
    const int n = text.size();
    if (n <= 5)
        return QRect(204, 24, 51, 20);
    return QRect(239 - 7 * n, 24, 7 * n + 16, 20);
}

QStringList productTexts(const QJsonObject &product, const QString &billType, int countPlace)
{
    const bool ret = billType == QLatin1String("2");
    const QString barcode = Json::text(product, QStringLiteral("BarCode"));
    const bool noCode =
        Json::text(product, QStringLiteral("ProductId")) == kNoCodeProduct && barcode.isEmpty();
    auto num = [&](const char *sale, const char *back) {
        return Json::number(product, QLatin1String(ret ? back : sale));
    };
    auto amount = [&](const char *sale, const char *back) {
        return Json::money(product, QLatin1String(ret ? back : sale)).text();
    };
    return {barcode,
            noCode ? QStringLiteral("无码收银")
                   : Json::text(product, QStringLiteral("ProductName")),
            Common::formatNumberByDigit(num("SaleCount", "ReturnCount"), countPlace),
            amount("SalePrice", "ReturnPrice"),
            Rate::fromPercent(Json::number(product, QStringLiteral("DiscountRate"))).text(),
            Json::money(product, QStringLiteral("DiscountPrice")).text(),
            Json::text(product, QStringLiteral("ProductRemark")),
            amount("SaleAmt", "ReturnAmt"),
            Json::text(product, QStringLiteral("UnitName1")),
            ret ? QStringLiteral("2") : QStringLiteral("1")};
}

Discount discount(const QJsonObject &detail, bool isReturn)
{
    const Money fav = Json::money(detail, QStringLiteral("FavAmt"));
    if (fav > Money())
        return {isReturn ? QStringLiteral("整单减退：") : QStringLiteral("整单优惠："),
                QStringLiteral("￥") + fav.text()};
    // A rate is a percentage, shown without trailing zeros.
    return {QStringLiteral("整单折扣："),
            Common::complexRound(Common::formatNumberByDigit(
                Json::number(detail, QStringLiteral("DiscountRate")), 4)) +
                QStringLiteral("%")};
}

QString cardNoText(const QString &clientCode)
{
    return clientCode.size() > 10 ? clientCode.left(7) + QStringLiteral("...") : clientCode;
}

Money balanceOf(const QJsonObject &detail)
{
    return Json::money(detail, QStringLiteral("Balance"));
}

QString payType(const QJsonObject &detail)
{
    return LastSaleReceipt::payType(detail);
}

QJsonObject reprintJob(const QJsonObject &detail, const QJsonObject &printSet,
                       int isOpenClientPayVal)
{
    QJsonObject job = detail;
    job.insert(QStringLiteral("PrintSet"), printSet);
    job.insert(QStringLiteral("payType"), payType(detail));
    job.insert(QStringLiteral("isOpenClientPayVal"), isOpenClientPayVal);
    job.insert(QStringLiteral("IsFraction"), 1);
    const Money b = balanceOf(detail);
    job.insert(QStringLiteral("ClientBalance"), b.isNegative() ? 0.0 : b.yuan());
    job.insert(QStringLiteral("ClientArrears"), b.isNegative() ? (-b).yuan() : 0.0);
    return job;
}

int tenderFontPx(const QString &text)
{
    return text.size() > 9 ? 16 : 26;
}

int totalFontPx(const QString &text)
{
    return text.size() > 9 ? 26 : 30;
}

QString countText(double count)
{
    return QString::number(qint64(std::llround(count)));
}

} // namespace SaleReport
