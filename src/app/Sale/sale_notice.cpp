// The goods-notice tip of the sale screen: the poll and the badge on the goods-notice
// button. The poll's body comes with the goods notices.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include <QLabel>

void Sale::queryGoodsNotice() {}

void Sale::showGoodsNoticeTip(int, const QString &, const QString &, int) {}

void Sale::hidNoticeCountMark()
{
    ui->lblnoticecount->clear();
    ui->lblnoticecount->hide();
}
