// The goods notices on the sale screen: the poll every 10 s with the badge on the
// goods-notice button, the tip that announces new notices, and the goods-notice window
// the button opens.
//
// The poll runs in the background: a stalled server must not freeze the screen while
// the cashier rings up a sale. Its answer is applied here on the GUI thread.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "GoodsNotice/goodsnoticerules.h"
#include "GoodsNotice/goodsnotices.h"
#include "GoodsNotice/goodsnoticetip.h"
#include "LockScreen.h"

#include "Common.h"
#include "HttpClient.h"
#include "api/GoodsNoticeApi.h"
#include "settings/tillpreferences.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

void Sale::queryGoodsNotice()
{
    // The last poll has not come back yet: it answers for this one too.
    if (noticePoll && noticePoll->isRunning())
        return;
    const ApiCall request = GoodsNoticeApi::tips(noticeLastDateTime);
    if (!HttpClient::getNetIsConnection()) {
        Common::banner(3, QStringLiteral("网络异常,请检查您的网络"), this);
        return;
    }
    if (!noticePoll) {
        noticePoll = new QFutureWatcher<ServerReply>(this);
        noticePoll->setObjectName(QStringLiteral("noticePoll"));
        connect(noticePoll, &QFutureWatcherBase::finished, this,
                [this] { applyGoodsNoticePoll(noticePoll->result()); });
    }
    noticePoll->setFuture(QtConcurrent::run(request));
}

void Sale::applyGoodsNoticePoll(const ServerReply &reply)
{
    if (!reply.ok) {
        // Nothing changes: the next poll asks again with the same time.
        qDebug().noquote() << "获取货流通知失败:" << reply.message;
        return;
    }
    const GoodsNoticeRules::TipPoll poll = GoodsNoticeRules::readTipPoll(reply.dataObject());
    if (poll.tipCount > 0)
        noticeLastDateTime = poll.lastQueryDateTime;

    const QString badge = GoodsNoticeRules::openNoticesBadge(poll.totalCount);
    if (badge.isEmpty()) {
        ui->lblnoticecount->hide();
    } else {
        ui->lblnoticecount->setText(badge);
        ui->lblnoticecount->show();
    }

    if (poll.tipCount > 1)
        showGoodsNoticeTip(poll.tipCount, QString(), QString(), poll.busiType);
    else if (poll.tipCount == 1)
        showGoodsNoticeTip(1, poll.busiNo, poll.auditDate, poll.busiType);
    if (poll.tipCount >= 1)
        emit sig_SendGoodsNotice();
}

void Sale::showGoodsNoticeTip(int count, const QString &billNo, const QString &auditDate,
                              int busiType)
{
    // A tip the cashier already dismissed has gone by itself and is not touched.
    if (goodsNoticeTip && TillPreferences::current().goodsNoticeTipShown()) {
        goodsNoticeTip->hide();
        goodsNoticeTip->deleteLater();
        TillPreferences::current().setGoodsNoticeTipShown(false);
    }
    auto *tip = new GoodsNoticeTip(count, billNo, auditDate, busiType, this);
    goodsNoticeTip = tip;
    // The tip opens the window unless it is open already.
    connect(tip, &GoodsNoticeTip::createGoodsNoticesWig, this, [this] {
        if (!goodsNotices)
            on_goodsNotice_clicked();
    });
    connect(tip, &GoodsNoticeTip::closed, this, &Sale::focusScanUnlessCovered);
    tip->show();
    tip->move(width() - tip->width() - 10, height() - tip->height() - 10);
    tip->raise();
    // A locked screen stays covered: the tip waits under the lock, out of reach.
    for (LockScreen *lock : findChildren<LockScreen *>())
        lock->raise();
}

void Sale::hidNoticeCountMark()
{
    ui->lblnoticecount->clear();
    ui->lblnoticecount->hide();
}

void Sale::openGoodsNotices()
{
    if (isLocked())
        return;
    auto *window = new GoodsNotices(this);
    goodsNotices = window;
    connect(window, &GoodsNotices::closed, this, [this] { goodsNotices = nullptr; });
    connect(window, &GoodsNotices::overBuyNotice, this, &Sale::hidNoticeCountMark);
    connect(window, &GoodsNotices::closed, this, &Sale::focusScanUnlessCovered);
    connect(this, &Sale::sig_SendGoodsNotice, window, &GoodsNotices::updataNoticeList);
    window->show();
    window->setFocus(Qt::OtherFocusReason);
    ui->lblnoticecount->hide();
}
