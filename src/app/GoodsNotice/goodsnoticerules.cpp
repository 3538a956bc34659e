/*
 * Turns notice data into the texts, badges and page numbers of the goods-notice screens, from the
 * arguments alone. Titles, button texts and tip sentences come from one table reached through
 * textsOf, and each caller has its own way with a kind the table lacks. Keys and texts of a row
 * are ordered lists, so their readers depend on the positions set here.
 */
#include "GoodsNotice/goodsnoticerules.h"

#include "JsonRead.h"

namespace GoodsNoticeRules {

namespace {

// What the till calls a notice of each kind it knows.
struct KindTexts
{
    int kind;
    QString row;     // list row title
    QString detail;  // detail header title
    int detailWidth; // its label's maximum width
    QString button;  // the confirm button
    QString tip;     // the tip's sentence for one such notice
};

// Null for a kind that is not in the table. The result points into a static array, so it stays
// valid after the call.
const KindTexts *textsOf(int kind)
{
    static const KindTexts kinds[] = {
        {Purchase, QStringLiteral("进货单"), QStringLiteral("进货单:"), 56,
         QStringLiteral("确认收货"), QStringLiteral("条货流通知来自进货")},
        {PurchaseReturn, QStringLiteral("进货退货单"), QStringLiteral("进货退货单:"), 84,
         QStringLiteral("确认发货"), QStringLiteral("条货流通知来自进货退货")},
        {TransferIn, QStringLiteral("调拨入库单"), QStringLiteral("调拨入库单:"), 84,
         QStringLiteral("确认收货"), QStringLiteral("条货流通知来自调拨-调入")},
        {TransferOut, QStringLiteral("调拨出库单"), QStringLiteral("调拨出库单:"), 84,
         QStringLiteral("确认发货"), QStringLiteral("条货流通知来自调拨-调出")},
    };
    for (const KindTexts &k : kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

QString rowTitle(int busiType)
{
    const KindTexts *k = textsOf(busiType);
    return k ? k->row : QStringLiteral("货流通知");
}

DetailHead detailHead(const QString &busiType)
{
    const bool named = busiType == QLatin1String("1") || busiType == QLatin1String("2") ||
                       busiType == QLatin1String("71");
    // "72", "5" and an empty text all end at TransferOut. The four kinds that can be asked for
    // here are in the table, so k is not null.
    const KindTexts *k = textsOf(named ? busiType.toInt() : TransferOut);
    return {k->detail, k->detailWidth, k->button};
}

QString confirmQuestion(const QString &buttonText)
{
    // The button's text is the switch, so it must stay equal to the one in the table.
    if (buttonText == QStringLiteral("确认发货"))
        return QStringLiteral("确定现在发货吗？\n发货后货品将会从系统库存里减少。");
    return QStringLiteral("确定现在收货吗？\n收货后货品将会添加到系统库存里。");
}

QString countBadge(double count, const QString &text)
{
    return count > 99 ? QStringLiteral("99+") : text;
}

QString openNoticesBadge(int total)
{
    if (total < 1)
        return QString();
    return countBadge(total, QString::number(total));
}

int pageCount(int total)
{
    // Rounds up: 17 notices give (17 + 7) / 8 = 3 pages, 16 give 2.
    return total < 1 ? 0 : (total + kPageSize - 1) / kPageSize;
}

int pageBefore(int page, int total)
{
    if (page <= 1 || total < 1)
        return 0;
    // From page 5 with 10 notices left this is min(4, 2) = 2.
    return qMin(page - 1, pageCount(total));
}

QString numberText(double value)
{
    return Json::text(QJsonValue(value));
}

QStringList rowKeys(const GoodsNoticeApi::Notice &notice)
{
    // GoodsNotices reads these by position, so a new key belongs at the end.
    return {notice.busiId, numberText(notice.busiType), notice.busiNo, notice.auditDate,
            numberText(notice.busiCount)};
}

QStringList rowTexts(const GoodsNoticeApi::Notice &notice)
{
    return {rowTitle(notice.busiType), notice.csName, notice.auditDate,
            numberText(notice.busiCount)};
}

QString tipSentence(int count, int busiType)
{
    // A kind is named just for a single notice; for any other count the general sentence is used.
    const KindTexts *k = count == 1 ? textsOf(busiType) : nullptr;
    return k ? k->tip : QStringLiteral("条待处理的货流通知");
}

TipPoll readTipPoll(const QJsonObject &data)
{
    TipPoll p;
    p.tipCount = Json::wholeNumber(data.value(QStringLiteral("TipCount")));
    p.totalCount = Json::wholeNumber(data.value(QStringLiteral("TotalNoticeCount")));
    p.lastQueryDateTime = Json::text(data, QStringLiteral("LastQueryDateTime"));
    p.busiType = Json::wholeNumber(data.value(QStringLiteral("BusiType")));
    p.busiNo = Json::text(data, QStringLiteral("BusiNo"));
    p.auditDate = Json::text(data, QStringLiteral("AuditDate"));
    return p;
}

} // namespace GoodsNoticeRules
