#pragma once

// The goods-notice actions of the server (GoodsNotice/...).

#include "api/ApiCall.h"

#include <QJsonObject>
#include <QString>

namespace GoodsNoticeApi {

// The notices since `lastDateTime`, for the tip the sale screen polls.
ApiCall tips(const QString &lastDateTime);
// The notices were seen.
ApiCall markSeen();
// A notice of the list. The kind and the count may come as numbers or as their text.
struct Notice
{
    QString busiId;
    int busiType = 0; // the kind, a whole number held at an int's bounds
    QString busiNo;
    QString auditDate;
    double busiCount = 0; // the goods it counts
    QString csName;       // the supplier
};
// A page of notices, in reply order, and how many are open in all.
struct NoticePage : ServerReply
{
    QList<Notice> notices;
    int total = 0;
};
NoticePage list(int page, int pageSize);
// A product of a notice.
struct NoticeGoods
{
    QString barCode;
    QString productName;
    QString unitName;
    double count = 0;
};
struct NoticeDetail : ServerReply
{
    QList<NoticeGoods> goods;
};
// The goods of one notice.
NoticeDetail detail(const QString &busiId, const QString &busiType);
// The goods of a notice arrived.
ServerReply confirm(const QString &busiId, const QString &busiType);

} // namespace GoodsNoticeApi
