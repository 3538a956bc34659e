/*
 * Turns bill records into the strings, page numbers and rectangles that the sales query displays,
 * without touching a widget or keeping state between calls. Results depend on the arguments alone,
 * so the functions need no particular call order. The one coupling is between rowKeys, which packs
 * five keys into a list, and RowKeys::from, which unpacks them by position.
 */
#include "Report/salereportrules.h"

#include "Common.h"

#include <cmath>

namespace SaleReport {

namespace {
const QString kNoCodeProduct = QStringLiteral("00000000-0000-0000-0000-000000000000");
}

// Rounds the page count up: 13 bills give 13 / 6 = 2 full pages plus one for the remainder, so 3.
// A negative count is taken as 0, but the page is stored as passed, without clamping.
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

int otherPeriod(int type)
{
    return type == 2 ? 1 : 2;
}

QStringList rowTexts(const ReportRecords::BillRow &bill)
{
    return {bill.billNo,
            QString::number(bill.billType),
            bill.createTime,
            bill.clientName,
            bill.faReceAmt.text(),
            bill.receAmt.text(),
            QString::number(bill.writeBack),
            bill.billState};
}

// The order is a contract with RowKeys::from; a key moved here must move there too.
QStringList rowKeys(const ReportRecords::BillRow &bill)
{
    return {bill.billId, bill.billNo, QString::number(bill.billType), bill.billState,
            QString::number(bill.writeBack)};
}

RowKeys RowKeys::from(const QStringList &keys)
{
    RowKeys k;
    QString *fields[] = {&k.billId, &k.billNo, &k.billType, &k.billState, &k.writeBack};
    // Stops at the shorter of the two lengths, so missing keys stay empty and extra ones are
    // ignored.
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
    // Left edge plus width is 255 for every length: eight characters give x 183 and width 72,
    // matching 204 + 51 of the short case.
    return QRect(239 - 7 * n, 24, 7 * n + 16, 20);
}

QStringList productTexts(const ReportRecords::DetailLine &product, const QString &billType,
                         int countPlace)
{
    const bool ret = billType == QLatin1String("2");
    // Both conditions must hold; a product with a bar code keeps its own name.
    const bool noCode = product.productId == kNoCodeProduct && product.barCode.isEmpty();
    return {product.barCode,
            noCode ? QStringLiteral("无码收银") : product.productName,
            Common::formatNumberByDigit(product.count, countPlace),
            product.price.text(),
            Rate::fromPercent(product.discountRate).text(),
            product.discountPrice.text(),
            product.productRemark,
            product.amount.text(),
            product.unitName,
            ret ? QStringLiteral("2") : QStringLiteral("1")};
}

Discount discount(const ReportRecords::BillDetail &detail, bool isReturn)
{
    const Money fav = detail.favAmt;
    // A zero or negative amount falls through to the rate, whose title is the same for sales and
    // returns.
    if (fav > Money())
        return {isReturn ? QStringLiteral("整单减退：") : QStringLiteral("整单优惠："),
                QStringLiteral("￥") + fav.text()};
    // A rate is a percentage, shown without trailing zeros.
    return {QStringLiteral("整单折扣："),
            Common::complexRound(Common::formatNumberByDigit(detail.discountRate, 4)) +
                QStringLiteral("%")};
}

QString cardNoText(const QString &clientCode)
{
    return clientCode.size() > 10 ? clientCode.left(7) + QStringLiteral("...") : clientCode;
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
    // Halves round away from zero, so 2.5 reads as 3.
    return QString::number(qint64(std::llround(count)));
}

} // namespace SaleReport
