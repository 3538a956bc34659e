#pragma once

// The rules of the goods-notice window, its tip and the sale screen's badge that need no
// screen: what a notice of each kind is called, the question before a confirmation, the
// badges, the pages, the texts of a notice's row, and the reading of the tip poll. The
// layer reads the notices themselves (GoodsNoticeApi).

#include "api/GoodsNoticeApi.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace GoodsNoticeRules {

// Notices per page of the list.
constexpr int kPageSize = 8;

// The kinds of notice the server knows.
enum Kind
{
    Purchase = 1,
    PurchaseReturn = 2,
    TransferIn = 71,
    TransferOut = 72
};

// The title of a list row: "进货单", "进货退货单", "调拨入库单", "调拨出库单"; a kind the
// till does not know is a plain "货流通知".
QString rowTitle(int busiType);

// The detail header and the button of the selected notice, by the kind's text in the
// row's keys; any kind but "1", "2" and "71" reads as a transfer out.
struct DetailHead
{
    QString title;  // "进货单:" ...
    int titleWidth; // the title label's maximum width
    QString button; // "确认收货" or "确认发货"
};
DetailHead detailHead(const QString &busiType);

// The question asked before confirming, by the button's text: a dispatch for "确认发货",
// a receipt otherwise. Two lines.
QString confirmQuestion(const QString &buttonText);

// A count on a badge: "99+" above 99, otherwise the count as given.
QString countBadge(double count, const QString &text);
// The sale screen's badge for the open notices: empty (the badge hides) below 1.
QString openNoticesBadge(int total);

// Pages for `total` notices; 0 for none.
int pageCount(int total);
// The page to show instead when `page` came back empty though `total` notices are open
// (its last notice was just confirmed): the last page that has notices, before `page`;
// 0 when there is none to step back to.
int pageBefore(int page, int total);

// A count or kind as the window writes it into a row: whole numbers without decimals,
// others in their shortest exact form ("30.5").
QString numberText(double value);

// The keys a list row carries for its notice: BusiId, BusiType, BusiNo, AuditDate,
// BusiCount.
QStringList rowKeys(const GoodsNoticeApi::Notice &notice);
// The texts a row widget shows: title, CSName, AuditDate, count.
QStringList rowTexts(const GoodsNoticeApi::Notice &notice);

// The sentence of the tip after "您有" and the count.
QString tipSentence(int count, int busiType);

// What a tip poll (GoodsNoticeApi::tips) answered, from its Data.
struct TipPoll
{
    int tipCount = 0;   // notices new since the last announcement
    int totalCount = 0; // notices open
    QString lastQueryDateTime;
    int busiType = 0; // kind of the one new notice
    QString busiNo;
    QString auditDate;
};
TipPoll readTipPoll(const QJsonObject &data);

} // namespace GoodsNoticeRules
