// GoodsNotice area of the local back office: goods-flow notices (purchases, purchase
// returns, transfers in and out) that wait for the shop to confirm them.
//
// A notice of the list "goodsnotices" has busiId, busiNo, busiType ("1" purchase, "2"
// purchase return, "71" transfer in, "72" transfer out), csName, auditDate, State (0
// waiting, 1 confirmed), IsRead and Details [{ProductId, BusiCount}]. Confirming moves
// the stock of the products: receipts add to it, dispatches take from it.
//
// The tip poll counts as new the waiting notices that nobody has dismissed yet
// (IsRead false) and that were audited after the poll's LastDateTime (every one when
// it is empty); dismissing a tip (EditNoticeState) marks all waiting notices read.

#include "backoffice.h"
#include "request.h"

#include <algorithm>

namespace backoffice {

namespace {

// Confirming a notice writes to both lists: the product's stock first, then the notice itself. The
// other actions leave products alone.
const QString kNotices = QStringLiteral("goodsnotices");
const QString kProducts = QStringLiteral("products");

// The one test of openness that the list, the tip poll, the confirmation and the dismissal share.
// Any State other than 0 counts as dealt with.
bool isWaiting(const QJsonObject &n)
{
    return number(n, QStringLiteral("State")) == 0;
}

// Adds the counts without regard to direction, so a dispatch with lines of 3 and 2 gives 5, not
// -5. A notice without a Details array gives 0.
double totalCount(const QJsonObject &n)
{
    double sum = 0;
    for (const QJsonValue &d : n.value(QStringLiteral("Details")).toArray())
        sum += number(d.toObject(), QStringLiteral("BusiCount"));
    return sum;
}

// Waiting notices, the latest audited first.
QList<QJsonObject> waitingNotices(const Store &store)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : store.list(kNotices)) {
        if (isWaiting(v.toObject()))
            out.append(v.toObject());
    }
    // Dates are compared as text, which matches time order only while auditDate is written in one
    // fixed-width form with the year first. The stable sort keeps notices with equal dates in
    // their stored order. The tip poll relies on this order to name the latest notice.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a, QStringLiteral("auditDate")) > text(b, QStringLiteral("auditDate"));
    });
    return out;
}

// Returns an empty object on failure, with the reason in *error, so callers test isEmpty() before
// anything else. On success *busiId holds the id as text, which confirmGoods uses again as the key
// for its update.
QJsonObject findNotice(Context &c, QString *busiId, QString *error)
{
    QString busiType;
    if (!readTextOrNumber(c.body, QStringLiteral("BusiId"), busiId, error) ||
        !readTextOrNumber(c.body, QStringLiteral("BusiType"), &busiType, error))
        return QJsonObject();
    const QJsonObject n = c.store.find(kNotices, QStringLiteral("busiId"), *busiId);
    // The type must match as well as the id: asking for a purchase notice with BusiType "71" gets
    // the same answer as an id that does not exist.
    if (n.isEmpty() || text(n, QStringLiteral("busiType")) != busiType) {
        *error = QStringLiteral("货流通知单不存在");
        return QJsonObject();
    }
    return n;
}

QJsonObject queryList(Context &c)
{
    QString error;
    int pageNo = 1;
    int pageSize = 8;
    if (!readInt(c.body, QStringLiteral("Page"), 1, &pageNo, &error) ||
        !readInt(c.body, QStringLiteral("rp"), 8, &pageSize, &error))
        return fail(error);
    // A size of zero or less is refused here, before pageOf has to cut the rows with it.
    if (pageSize <= 0)
        return fail(QStringLiteral("每页数量必须大于0"));
    const QList<QJsonObject> waiting = waitingNotices(c.store);
    QJsonArray rows;
    for (const QJsonObject &n : waiting) {
        // Kind and count go out as text: the window reads them as text.
        rows.append(QJsonObject{
            {QStringLiteral("auditDate"), text(n, QStringLiteral("auditDate"))},
            {QStringLiteral("busiCount"), numberText(totalCount(n), 2, Decimals::Fixed)},
            {QStringLiteral("busiId"), text(n, QStringLiteral("busiId"))},
            {QStringLiteral("busiNo"), text(n, QStringLiteral("busiNo"))},
            {QStringLiteral("busiType"), text(n, QStringLiteral("busiType"))},
            {QStringLiteral("csName"), text(n, QStringLiteral("csName"))},
        });
    }
    // resultJson is the number of all waiting notices, not of the rows sent: with 20 waiting and a
    // page size of 8 it is 20.
    return ok(QJsonObject{{QStringLiteral("GoodsNoticeList"), pageOf(rows, pageNo, pageSize)},
                          {QStringLiteral("resultJson"), static_cast<int>(waiting.size())}});
}

QJsonObject queryDetail(Context &c)
{
    QString error;
    QString busiId;
    const QJsonObject n = findNotice(c, &busiId, &error);
    if (n.isEmpty())
        return fail(error);
    QJsonArray rows;
    for (const QJsonValue &v : n.value(QStringLiteral("Details")).toArray()) {
        const QJsonObject d = v.toObject();
        const QJsonObject p = c.store.find(kProducts, QStringLiteral("ProductId"),
                                           text(d, QStringLiteral("ProductId")));
        // The notice line's own value wins whenever the key is present, even if it is empty; the
        // product record only fills in keys the line lacks.
        const auto pick = [&](const QString &key) {
            return d.contains(key) ? text(d, key) : text(p, key);
        };
        rows.append(QJsonObject{
            {QStringLiteral("ProductId"), text(d, QStringLiteral("ProductId"))},
            {QStringLiteral("BarCode"), pick(QStringLiteral("BarCode"))},
            {QStringLiteral("ProductName"), pick(QStringLiteral("ProductName"))},
            {QStringLiteral("UnitName"), pick(QStringLiteral("UnitName"))},
            {QStringLiteral("BusiCount"), number(d, QStringLiteral("BusiCount"))},
        });
    }
    return ok(QJsonObject{{QStringLiteral("NoticeList"), rows}});
}

QJsonObject confirmGoods(Context &c)
{
    QString error;
    QString busiId;
    QJsonObject n = findNotice(c, &busiId, &error);
    if (n.isEmpty())
        return fail(error);
    // This check must come before the stock loop, since confirming the same notice twice would
    // move its stock twice.
    if (!isWaiting(n))
        return fail(QStringLiteral("该货流通知单已确认，不能重复确认"));
    const QString kind = text(n, QStringLiteral("busiType"));
    // Types "2" and "72" take stock out and every other type adds to it. With 10 in stock and a
    // BusiCount of 3, type "72" leaves 7 and type "71" leaves 13.
    const double sign = (kind == QStringLiteral("2") || kind == QStringLiteral("72")) ? -1 : 1;
    for (const QJsonValue &v : n.value(QStringLiteral("Details")).toArray()) {
        const QJsonObject d = v.toObject();
        const QString productId = text(d, QStringLiteral("ProductId"));
        // The product is read afresh for each line, so two lines of one product add up: receipts
        // of 3 and 2 take 10 to 13 and then to 15.
        QJsonObject p = c.store.find(kProducts, QStringLiteral("ProductId"), productId);
        // A line whose product is not in the store moves nothing, but does not stop the rest of
        // the notice from being confirmed.
        if (p.isEmpty())
            continue;
        p.insert(QStringLiteral("CurStoreCount"),
                 number(p, QStringLiteral("CurStoreCount")) +
                     sign * number(d, QStringLiteral("BusiCount")));
        c.store.update(kProducts, QStringLiteral("ProductId"), productId, p);
    }
    // n is a copy, so these changes count only once the update below stores them. State 1 then
    // takes the notice out of the waiting list.
    n.insert(QStringLiteral("State"), 1);
    n.insert(QStringLiteral("IsRead"), true);
    n.insert(QStringLiteral("ConfirmDate"), localStamp(c.now));
    c.store.update(kNotices, QStringLiteral("busiId"), busiId, n);
    return ok(QJsonValue(),
              sign > 0 ? QStringLiteral("确认收货成功") : QStringLiteral("确认发货成功"));
}

QJsonObject tipPoll(Context &c)
{
    QString since;
    QString error;
    if (!readText(c.body, QStringLiteral("LastDateTime"), false, &since, &error))
        return fail(error);
    since = since.trimmed();
    const QList<QJsonObject> waiting = waitingNotices(c.store);
    QList<QJsonObject> fresh;
    for (const QJsonObject &n : waiting) {
        if (n.value(QStringLiteral("IsRead")).toBool())
            continue;
        // The comparison is strict and made on text: a notice audited exactly at LastDateTime is
        // not new, and the caller's stamp has to be in the same form as auditDate.
        if (since.isEmpty() || text(n, QStringLiteral("auditDate")) > since)
            fresh.append(n);
    }
    // TotalNoticeCount includes dismissed notices and TipCount does not. The type, number and date
    // keep these blank values when nothing is new.
    QJsonObject data{
        {QStringLiteral("TipCount"), static_cast<int>(fresh.size())},
        {QStringLiteral("TotalNoticeCount"), static_cast<int>(waiting.size())},
        {QStringLiteral("LastQueryDateTime"), localStamp(c.now)},
        {QStringLiteral("BusiType"), 0},
        {QStringLiteral("BusiNo"), QString()},
        {QStringLiteral("AuditDate"), QString()},
    };
    if (!fresh.isEmpty()) {
        // fresh keeps the order of waiting, so its first entry is the latest audited. Its type
        // goes out as a number here (71), whereas the list sends text ("71").
        const QJsonObject &n = fresh.first();
        data.insert(QStringLiteral("BusiType"),
                    static_cast<int>(number(n, QStringLiteral("busiType"))));
        data.insert(QStringLiteral("BusiNo"), text(n, QStringLiteral("busiNo")));
        data.insert(QStringLiteral("AuditDate"), text(n, QStringLiteral("auditDate")));
    }
    return ok(data);
}

QJsonObject editNoticeState(Context &c)
{
    QJsonArray rows = c.store.list(kNotices);
    int marked = 0;
    for (int i = 0; i < rows.size(); ++i) {
        QJsonObject n = rows.at(i).toObject();
        // Notices already read are skipped, so Count covers only those changed by this call; an
        // immediate second call answers 0.
        if (isWaiting(n) && !n.value(QStringLiteral("IsRead")).toBool()) {
            n.insert(QStringLiteral("IsRead"), true);
            // toObject() gave a copy, so the changed notice has to be put back at its own index,
            // which keeps the list order.
            rows.replace(i, n);
            ++marked;
        }
    }
    c.store.setList(kNotices, rows);
    return ok(QJsonObject{{QStringLiteral("Count"), marked}});
}

} // namespace

void registerGoodsNoticeActions(QHash<QString, Handler> &h)
{
    h[QStringLiteral("GoodsNotice/QueryGoodsNoticeList")] = queryList;
    h[QStringLiteral("GoodsNotice/QueryGoodsNoticeDetail")] = queryDetail;
    h[QStringLiteral("GoodsNotice/ConfirmGoods")] = confirmGoods;
    h[QStringLiteral("GoodsNotice/GetGoodsNoticeForTip")] = tipPoll;
    h[QStringLiteral("GoodsNotice/EditNoticeState")] = editNoticeState;
}

} // namespace backoffice
