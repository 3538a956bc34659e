#include "checkout/billid.h"

#include <QUuid>

namespace SavedBill {

QString tillBillIdFor(QString &id, QString &goodsKey, const QString &goods)
{
    if (id.isEmpty() || goods != goodsKey) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        goodsKey = goods;
    }
    return id;
}

QString unsureLockText()
{
    return QStringLiteral("上一次结算结果未知，请先再次结算确认");
}

} // namespace SavedBill
