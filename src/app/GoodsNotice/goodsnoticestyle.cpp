/*
 * Picks one of four bundled style sheets from the shop's edition and the part asked for, and reads
 * its text through Theme; nothing is cached here, so each call asks the settings afresh.
 */
#include "GoodsNotice/goodsnoticestyle.h"

#include "Theme.h"
#include "settings/shopsettings.h"

#include <QFile>
#include <QtDebug>

namespace GoodsNoticeStyle {

bool isChain()
{
    return ShopSettings::current().isChain();
}

QString path(Sheet which)
{
    if (which == Window)
        return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_goodsnoticesStyle.qss")
                         : QStringLiteral(":/free/resource/freeres/F_goodsnoticesStyle.qss");
    // Any value but Window lands here.
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_Details.qss")
                     : QStringLiteral(":/free/resource/freeres/F_Details.qss");
}

QString read(const QString &path)
{
    return Theme::readStyleSheet(path);
}

QString sheet(Sheet which)
{
    return read(path(which));
}

} // namespace GoodsNoticeStyle
