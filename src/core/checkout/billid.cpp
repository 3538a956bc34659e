/*
 * Creates and checks the ids that mark repeated saves of one bill, with the memory of the last
 * attempt held by the caller.
 */
#include "checkout/billid.h"

#include <QRegularExpression>
#include <QUuid>

namespace SavedBill {

QString tillBillIdFor(QString &id, QString &goodsKey, const QString &goods)
{
    // Both references are updated together, so the next call compares against these goods.
    if (id.isEmpty() || goods != goodsKey) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        goodsKey = goods;
    }
    return id;
}

bool isTillBillId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

QString unsureLockText()
{
    return QStringLiteral("上一次结算结果未知，请先再次结算确认");
}

} // namespace SavedBill
