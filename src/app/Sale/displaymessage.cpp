#include "Sale/displaymessage.h"

#include "JsonRead.h"
#include "sale/bill.h"

#include <QJsonArray>

namespace DisplayMessage {

namespace {

double numberIn(const QString &text)
{
    return Json::number(QJsonValue(text));
}

int integer(const QJsonObject &data, const QString &key)
{
    return int(Json::number(data, key));
}

} // namespace

QJsonObject billSummary(const BillScreen &screen, const QString &mark)
{
    QJsonArray lines;
    const int rows = screen.bill ? qMin(screen.rowCount, screen.bill->rows()) : 0;
    for (int row = 0; row < rows; ++row) {
        const BillLine &line = screen.bill->line(row);
        lines.append(QJsonObject{
            {QStringLiteral("Row"), row},
            {QStringLiteral("ProductName"), line.productName},
            {QStringLiteral("UnitName"), line.unit},
            {QStringLiteral("Count"), line.quantity.toDouble()},
            {QStringLiteral("Price"), line.price.yuan()},
            {QStringLiteral("Discount"), line.discountRate.percent()},
            {QStringLiteral("AfterPrice"), line.afterDiscountPrice.yuan()},
            {QStringLiteral("Amt"), line.amount.yuan()},
        });
    }
    return QJsonObject{
        {QStringLiteral("Row"), screen.rowCount},
        {QStringLiteral("ClientName"), screen.clientName},
        {QStringLiteral("ClientCode"), screen.clientCode},
        {QStringLiteral("TotalAmt"), numberIn(screen.amountDue)},
        {QStringLiteral("TotalCount"), numberIn(screen.itemCount)},
        {QStringLiteral("sale"), lines},
        {QStringLiteral("mark"), mark},
    };
}

QJsonObject build(int type, const QJsonObject &data, const BillScreen &screen)
{
    QJsonObject message;
    auto present = [&data](const char *key) {
        const QJsonValue v = data.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    switch (type) {
    case -1:
        message.insert(QStringLiteral("mark"), Json::text(data, QStringLiteral("Remark")));
        break;
    case 3:
        // The member is bound before the panel shows it: the display gets the bill as it
        // stands with the member's own name and card, not an empty bill.
        message = billSummary(screen, Json::text(data, QStringLiteral("mark")));
        message.insert(QStringLiteral("ClientName"),
                       Json::text(data, QStringLiteral("ClientName")));
        message.insert(QStringLiteral("ClientCode"),
                       Json::text(data, QStringLiteral("ClientCode")));
        message.insert(QStringLiteral("DiscountRate"),
                       Json::number(data, QStringLiteral("DiscountRate")));
        break;
    case 4:
        if (data.value(QStringLiteral("force")).isBool())
            message.insert(QStringLiteral("force"), data.value(QStringLiteral("force")).toBool());
        break;
    case 5: {
        message.insert(QStringLiteral("save"), Json::number(data, QStringLiteral("save")));
        message.insert(QStringLiteral("gift"), Json::number(data, QStringLiteral("gift")));
        if (present("state"))
            message.insert(QStringLiteral("state"), Json::flag(data, QStringLiteral("state")));
        if (present("ps")) {
            const QString ps = Json::text(data, QStringLiteral("ps"));
            message.insert(QStringLiteral("ps"), ps);
            if (ps == QLatin1String("newclient")) {
                message.insert(QStringLiteral("ClientName"),
                               Json::text(data, QStringLiteral("ClientName")));
                message.insert(QStringLiteral("ClientCode"),
                               Json::text(data, QStringLiteral("ClientCode")));
            }
        }
        break;
    }
    case 7:
    case 11:
    case 13:
    case 14:
        break;
    case 9:
        message.insert(QStringLiteral("Payway"), integer(data, QStringLiteral("Payway")));
        message.insert(QStringLiteral("Paytype"), integer(data, QStringLiteral("Paytype")));
        message.insert(QStringLiteral("amt"), Json::number(data, QStringLiteral("amt")));
        // A top-up paid online also shows what is saved and given.
        if (Json::number(data, QStringLiteral("save")) > 0) {
            message.insert(QStringLiteral("save"), Json::number(data, QStringLiteral("save")));
            message.insert(QStringLiteral("gift"), Json::number(data, QStringLiteral("gift")));
        }
        break;
    case 10:
        message.insert(QStringLiteral("Path"), Json::text(data, QStringLiteral("Path")));
        break;
    default:
        // 1, 2, 6, 8, 12, a held or retrieved bill (15) and anything else: the bill.
        message = billSummary(screen, Json::text(data, QStringLiteral("mark")));
        break;
    }
    message.insert(QStringLiteral("type"), type);
    return message;
}

bool atRest(const QString &clientName, const QString &discountText, const QString &amountDueText)
{
    return clientName == QStringLiteral("来宾") && numberIn(discountText) == 0 &&
           numberIn(amountDueText) == 0;
}

bool opensBillView(int type, const QJsonObject &data)
{
    return type != 12 || Json::number(data, QStringLiteral("num")) != 0;
}

} // namespace DisplayMessage
