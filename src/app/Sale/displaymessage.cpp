#include "Sale/displaymessage.h"

#include "JsonRead.h"
#include "sale/bill.h"
#include "sale/billdiscount.h"
#include "sale/member.h"

namespace DisplayMessage {

Message billSummary(const BillScreen &screen, const QString &mark)
{
    Message message;
    message.mark = mark;
    Summary &summary = message.bill.emplace();
    summary.rows = screen.rowCount;
    summary.clientName = screen.clientName;
    summary.clientCode = screen.clientCode;
    summary.totalAmt = screen.amountDue;
    summary.totalCount = screen.itemCount;
    const int rows = screen.bill ? qMin(screen.rowCount, screen.bill->rows()) : 0;
    if (screen.bill && screen.feed) {
        screen.feed->take(*screen.bill, rows, summary);
        return message;
    }
    summary.lines.reserve(size_t(qMax(rows, 0)));
    for (int row = 0; row < rows; ++row)
        summary.lines.push_back(lineOf(*screen.bill, row));
    return message;
}

Message build(int type, const QJsonObject &data, const BillScreen &screen)
{
    Message message;
    auto present = [&data](const char *key) {
        const QJsonValue v = data.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    switch (type) {
    case -1:
        message.mark = Json::text(data, QStringLiteral("Remark"));
        break;
    case 3:
        // The member is bound before the panel shows it: the display gets the bill as it
        // stands with the member's own name and card, not an empty bill.
        message = billSummary(screen, Json::text(data, QStringLiteral("mark")));
        message.bill->clientName = Json::text(data, QStringLiteral("ClientName"));
        message.bill->clientCode = Json::text(data, QStringLiteral("ClientCode"));
        message.discountRate =
            Rate::fromPercent(Json::number(data, QStringLiteral("DiscountRate")));
        break;
    case 4: {
        const QJsonValue force = data.value(QStringLiteral("force"));
        message.force = force.isBool() && force.toBool();
        break;
    }
    case 5:
        message.hasTopUp = true;
        message.save = Json::money(data, QStringLiteral("save"));
        message.gift = Json::money(data, QStringLiteral("gift"));
        if (present("state"))
            message.state = Json::flag(data, QStringLiteral("state"));
        if (present("ps")) {
            message.ps = Json::text(data, QStringLiteral("ps"));
            if (*message.ps == QLatin1String("newclient")) {
                message.clientName = Json::text(data, QStringLiteral("ClientName"));
                message.clientCode = Json::text(data, QStringLiteral("ClientCode"));
            }
        }
        break;
    case 7:
    case 11:
    case 13:
    case 14:
        break;
    case 9:
        message.payway = int(Json::number(data, QStringLiteral("Payway")));
        message.paytype = int(Json::number(data, QStringLiteral("Paytype")));
        message.amt = Json::money(data, QStringLiteral("amt"));
        // A top-up paid online also shows what is saved and given.
        if (Json::number(data, QStringLiteral("save")) > 0) {
            message.hasTopUp = true;
            message.save = Json::money(data, QStringLiteral("save"));
            message.gift = Json::money(data, QStringLiteral("gift"));
        }
        break;
    case 10:
        message.path = Json::text(data, QStringLiteral("Path"));
        break;
    default:
        // 1, 2, 6, 8, 12, a held or retrieved bill (15) and anything else: the bill.
        message = billSummary(screen, Json::text(data, QStringLiteral("mark")));
        break;
    }
    message.type = type;
    return message;
}

bool atRest(const BoundMember &member, const BillDiscount &discount, UnitPrice amountDue)
{
    // The member button reads "来宾" for a guest, and for a member of that name too; the
    // display takes such a member for a guest as well.
    const bool guest = !member.isBound() || member.name == QStringLiteral("来宾");
    return guest && discount.figure() == 0 && amountDue.rounded().isZero();
}

bool opensBillView(int type, const QJsonObject &data)
{
    return type != 12 || Json::number(data, QStringLiteral("num")) != 0;
}

} // namespace DisplayMessage
