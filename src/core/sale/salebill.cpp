#include "sale/salebill.h"

#include "sale/bill.h"

#include "JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace SaleBill {

namespace {

namespace Col = BillField;

// "1", "true" or any other non-zero number.
bool readsTrue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return number(t) != 0;
}

bool isIntegerOne(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v == 1;
}

} // namespace

double number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double rounded(double x)
{
    return number(Decimal::round(x, 2));
}

QJsonObject build(const Bill *saleLines, int rowCount, const Screen &s, QJsonObject *balance)
{
    auto cell = [saleLines](int row, int col) {
        return saleLines ? saleLines->text(row, col) : QString();
    };
    const bool rateMode = s.billDiscountType == 0;
    const double total = s.total;
    // An empty or zero rate is no discount.
    const double rate = rateMode && s.discountInput == 0 ? 100.0 : s.discountInput;

    QJsonObject bill;
    bill.insert(QStringLiteral("Type"), 2);
    bill.insert(QStringLiteral("ClientType"), 2);
    bill.insert(QStringLiteral("ContactId"), s.contactId);
    bill.insert(QStringLiteral("SOBId"), s.sobId);
    bill.insert(QStringLiteral("ClientId"), s.clientId);
    bill.insert(QStringLiteral("ClientName"), s.clientName);

    // The bill discount in yuan. A rate is taken of what the full reduction leaves, as
    // the amount due on the screen is.
    const QString favText =
        rateMode ? Decimal::round((total - s.fullReduAmt.yuan()) * (100.0 - rate) / 100.0, 2)
                 : Decimal::round(s.discountInput, 2);
    const double favAmt = number(favText);
    const double discountAmt = rounded(total - favAmt);
    if (rateMode)
        bill.insert(QStringLiteral("DiscountRate"), rate);
    else if (favAmt != 0)
        bill.insert(QStringLiteral("FavAmt"), favText);
    else
        bill.insert(QStringLiteral("DiscountRate"), 100);
    bill.insert(QStringLiteral("DiscountAmt"), discountAmt);

    bill.insert(QStringLiteral("OtherFee"), 0);
    bill.insert(QStringLiteral("SaleRemark"), QString());
    bill.insert(QStringLiteral("CreateUserId"), s.userId);
    bill.insert(QStringLiteral("RavAmt"), rateMode ? rate : s.discountInput);
    bill.insert(QStringLiteral("SaleAmt"), total);
    bill.insert(QStringLiteral("TotalPoints"), s.points);
    bill.insert(QStringLiteral("DeviceId"), s.deviceId);
    bill.insert(QStringLiteral("UserId"), s.userId);

    // What each line's share of the bill discount is taken in proportion to: in rate
    // mode the line's amount after its share of the full reduction, so that every line
    // is charged exactly the rate of what it costs after the reduction.
    const double shareBase = rateMode ? total - s.fullReduAmt.yuan() : total;

    double listSum = 0;
    double afterSum = 0;
    int largest = 0;
    QStringList activityIds;
    QJsonArray lines;
    for (int row = 0; row < rowCount; ++row) {
        QJsonObject line;
        const QString activity = cell(row, Col::RelateActivityId);
        if (isIntegerOne(cell(row, Col::ActivityIsEffect)) && !activity.isEmpty())
            activityIds.append(activity);

        const double count = number(cell(row, Col::Quantity));
        const double price = number(cell(row, Col::Price));
        const double subtotal = number(cell(row, Col::Amount));
        line.insert(QStringLiteral("UnitName1"),
                    number(cell(row, Col::UnitRatio)) > 0 ? cell(row, Col::UnitName) : QString());
        line.insert(QStringLiteral("ProductId"), cell(row, Col::ProductId));
        line.insert(QStringLiteral("UnitId"), cell(row, Col::UnitId));
        line.insert(QStringLiteral("SalePrice"), price);
        line.insert(QStringLiteral("SaleCount"), count);
        line.insert(QStringLiteral("DiscountPrice"), number(cell(row, Col::AfterDiscountPrice)));
        line.insert(QStringLiteral("DiscountRate"), number(cell(row, Col::DiscountRate)));
        line.insert(QStringLiteral("SaleAmt"), subtotal);
        line.insert(QStringLiteral("SaleRemark"), cell(row, Col::Remark));
        line.insert(QStringLiteral("FavType"), cell(row, Col::FavType));
        listSum += price * count;
        if (readsTrue(cell(row, Col::CanPoint)))
            line.insert(QStringLiteral("PointRule"), s.pointRule);
        else
            line.insert(QStringLiteral("PointRule"), 0);

        const QString reductionCell = cell(row, Col::FullProporAmt);
        const double reductionShare = reductionCell.isEmpty() ? 0 : number(reductionCell);
        double share = 0;
        if (shareBase != 0)
            share = favAmt * (rateMode ? subtotal - reductionShare : subtotal) / shareBase;

        // A line without a count never reaches a record (the line checks refuse it);
        // should one slip through it is charged nothing rather than a division by 0.
        const double afterPrice =
            count != 0 ? rounded((subtotal - share - reductionShare) / count) : 0;
        const double afterAmt = rounded(afterPrice * count);
        line.insert(QStringLiteral("AfterPrice"), afterPrice);
        line.insert(QStringLiteral("AfterAmt"), afterAmt);
        afterSum += afterAmt;
        if (row > 0 &&
            afterAmt > lines.at(largest).toObject().value(QStringLiteral("AfterAmt")).toDouble())
            largest = row;
        line.insert(QStringLiteral("DiscountAmt"), rounded((price - afterPrice) * count));
        line.insert(QStringLiteral("ProductName"), cell(row, Col::ProductName));
        const QString barCode = cell(row, Col::BarCode);
        line.insert(QStringLiteral("BarCode"),
                    barCode.trimmed().isEmpty() ? QStringLiteral("无码收银") : barCode);
        lines.append(line);
    }

    // Each activity once; whole ids are compared, so that "12" is not taken for a part
    // of "123".
    QString effectIds;
    QStringList listed;
    for (const QString &id : activityIds) {
        if (id.trimmed().isEmpty() || listed.contains(id))
            continue;
        listed.append(id);
        effectIds += id + QLatin1Char(',');
    }
    bill.insert(QStringLiteral("EffectActivityIdList"), effectIds);
    bill.insert(QStringLiteral("DisAmt"), rounded(listSum - s.receivable));

    if (!lines.isEmpty()) {
        const double remainder = discountAmt - (afterSum + s.fullReduAmt.yuan());
        QJsonObject line = lines.at(largest).toObject();
        const double count = line.value(QStringLiteral("SaleCount")).toDouble();
        const double afterAmt =
            rounded(line.value(QStringLiteral("AfterAmt")).toDouble() + remainder);
        const double afterPrice = count != 0 ? rounded(afterAmt / count) : 0;
        line.insert(QStringLiteral("AfterAmt"), afterAmt);
        line.insert(QStringLiteral("AfterPrice"), afterPrice);
        line.insert(QStringLiteral("DiscountAmt"),
                    rounded((number(cell(largest, Col::Price)) - afterPrice) * count));
        lines.replace(largest, line);
        if (balance)
            *balance = QJsonObject{{QStringLiteral("line"), line},
                                   {QStringLiteral("remainder"), remainder}};
    }
    bill.insert(QStringLiteral("ProductList"), lines);
    return bill;
}

bool settlementMatches(const QJsonObject &bill, double faReceAmt, double fractionAmt,
                       int priceDigits)
{
    double due = 0;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray())
        due += v.toObject().value(QStringLiteral("AfterAmt")).toDouble();
    const int digits = qMax(0, priceDigits);
    return Decimal::round(due, digits) == Decimal::round(faReceAmt - fractionAmt, digits);
}

QString sameSaleKey(const QJsonObject &bill)
{
    QJsonArray goods;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray()) {
        const QJsonObject line = v.toObject();
        goods.append(QJsonArray{Json::text(line, QStringLiteral("ProductId")),
                                Json::text(line, QStringLiteral("UnitId")),
                                Json::text(line, QStringLiteral("SaleCount")),
                                Json::money(line, QStringLiteral("AfterAmt")).text()});
    }
    goods.prepend(Json::text(bill, QStringLiteral("ClientId")));
    return QString::fromUtf8(QJsonDocument(goods).toJson(QJsonDocument::Compact));
}

} // namespace SaleBill
