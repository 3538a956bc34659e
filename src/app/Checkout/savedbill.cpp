/*
 * Runs a follow-up step of a stored bill and turns a std::exception from it into a log line and a
 * banner.
 */
#include "savedbill.h"

#include "Common.h"

#include <QtDebug>

#include <exception>

namespace SavedBill {

// Whatever is thrown outside std::exception still reaches the caller.
void afterSave(const QString &saved, const QString &what, QWidget *bannerParent,
               const std::function<void()> &step)
{
    QString reason;
    try {
        step();
        return;
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    qWarning().noquote() << saved + QStringLiteral("，") << what << "失败:" << reason;
    Common::banner(3, QStringLiteral("%1，%2失败：%3").arg(saved, what, reason), bannerParent);
}

} // namespace SavedBill
