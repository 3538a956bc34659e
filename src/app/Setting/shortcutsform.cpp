#include "Setting/shortcutsform.h"

#include "Sale/shortcutkeys.h"

#include "AppProperty.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// What each entry of the key table does, in the table's order.
const char *const kFunctions[ShortcutKeys::ActionCount] = {
    "扫描商品",   "扫描会员", "无码收银", "修改数量", "修改折扣", "删除商品",
    "清空商品",   "整单折扣", "整单优惠", "结算",     "快捷键",   "新增会员",
    "商品查询",   "销售查询", "货流通知", "退货",     "挂单",     "取单",
    "打印上一单", "交班",     "锁屏",     "开钱箱"};

} // namespace

ShortCutsForm::ShortCutsForm(QWidget *parent)
    : PendingPopup(QStringLiteral("ShortCutsForm"), QStringLiteral("快捷键"), parent,
                   QSize(560, 520), false,
                   QStringLiteral("QLabel{font-size:15px;color:#42434e;}"
                                  "QLabel[class=\"key\"]{color:%1;}"))
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(32, 16, 32, 8);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    const int half = (ShortcutKeys::ActionCount + 1) / 2;
    for (int n = 0; n < ShortcutKeys::ActionCount; ++n) {
        auto *function = new QLabel(QString::fromUtf8(kFunctions[n]), frame.box);
        auto *key = new QLabel(ShortcutKeys::caption(AppProperty::mykey.value(n)), frame.box);
        key->setObjectName(QStringLiteral("key_%1").arg(n));
        key->setProperty("class", QStringLiteral("key"));
        const int column = n < half ? 0 : 2;
        grid->addWidget(function, n % half, column);
        grid->addWidget(key, n % half, column + 1);
    }
    frame.layout->addLayout(grid, 1);
}

void ShortCutsForm::on_btnback_clicked()
{
    emit formIsClose();
    PendingPopup::on_btnback_clicked();
}
