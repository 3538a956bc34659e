/*
 * Lets a bill be saved again under one id while its goods stay the same, and keeps a failure after
 * the save from looking like a failed save.
 */
#include "Sale/savedbill.h"

#include "Common.h"

#include <QUuid>
#include <QtDebug>

#include <exception>

namespace SavedBill {

// Goods "A" tried twice get one id, then "B" a new one. A cleared `id` forces a new one even for
// equal goods.
QString tillBillIdFor(QString &id, QString &goodsKey, const QString &goods)
{
    if (id.isEmpty() || goods != goodsKey) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        goodsKey = goods;
    }
    return id;
}

void afterSave(const QString &saved, const QString &what, QWidget *bannerParent,
               const std::function<void()> &step)
{
    QString reason;
    try {
        step();
        return;
    } catch (const QString &e) {
        reason = e;
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    qWarning().noquote() << saved + QStringLiteral("，") << what << "失败:" << reason;
    Common::banner(3, QStringLiteral("%1，%2失败：%3").arg(saved, what, reason), bannerParent);
}

QString unsureLockText()
{
    return QStringLiteral("上一次结算结果未知，请先再次结算确认");
}

} // namespace SavedBill
