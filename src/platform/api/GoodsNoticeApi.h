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
// A page of notices: Data {GoodsNoticeList, ...}.
ServerReply list(int page, int pageSize);
// The goods of one notice: Data {NoticeList}.
ServerReply detail(const QString &busiId, const QString &busiType);
// The goods of a notice arrived.
ServerReply confirm(const QString &busiId, const QString &busiType);

} // namespace GoodsNoticeApi
