// The goods notices on the sale screen: the badge on the goods-notice button and the tip
// that announce what the duties' poll found (saleduties.h), and the goods-notice window
// the button opens.

#include "Sale/sale.h"
#include "Sale/sale_form.h"
#include "Sale/saletopband.h"

#include "GoodsNotice/goodsnotices.h"
#include "GoodsNotice/goodsnoticetip.h"
#include "LockScreen.h"

#include "settings/tillpreferences.h"

#include <QLabel>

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

void Sale::openGoodsNotices()
{
    if (isLocked())
        return;
    auto *window = new GoodsNotices(this);
    goodsNotices = window;
    connect(window, &GoodsNotices::closed, this, [this] { goodsNotices = nullptr; });
    connect(window, &GoodsNotices::overBuyNotice, ui->topBand, &SaleTopBand::clearNoticeBadge);
    connect(window, &GoodsNotices::closed, this, &Sale::focusScanUnlessCovered);
    connect(this, &Sale::sig_SendGoodsNotice, window, &GoodsNotices::updataNoticeList);
    window->show();
    window->setFocus(Qt::OtherFocusReason);
    ui->topBand->showNoticeBadge(QString());
}
