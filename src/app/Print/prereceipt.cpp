/*
 * Fills the placeholders of a top-up receipt from the fields of its job and then removes the lines
 * left without a value. The optional spans are listed before the values go in, and the removal
 * comes last, since setting a placeholder to an empty string is how a line is dropped.
 */
#include "Print/receiptfillers.h"

#include <QtDebug>

void PreReceipt::orgPreData()
{
    qDebug().noquote() << "top-up template:" << e.printContent;
    listOptionalSpans();
    tempFieldSettingByPre();
    removeEmptyLines();
}

void PreReceipt::tempFieldSettingByPre()
{
    set(QStringLiteral("#{商户名称}"), e.session().contactName);
    setTitles();
    setCashierName();
    setCashierNumber();
    set(QStringLiteral("#{单号}"), text(QStringLiteral("ReceiveNo")));
    setDates(text(QStringLiteral("CreateDate")));
    set(QStringLiteral("#{会员卡号}"), text(QStringLiteral("ClientCode")));
    set(QStringLiteral("#{项目类型}"), QStringLiteral("会员储值"));
    set(QStringLiteral("#{会员姓名}"), text(QStringLiteral("ClientName")));
    set(QStringLiteral("#{储值金额}"), e.formatPrice(amount(QStringLiteral("AmtCurReceive"))));
    set(QStringLiteral("#{赠送金额}"), e.formatPrice(amount(QStringLiteral("FavAmt"))));
    // A top-up job carries neither the points nor the balance before it: a shop's own
    // template that asks for them gets no line rather than a wrong figure.
    set(QStringLiteral("#{剩余积分}"), QString());
    set(QStringLiteral("#{结算账户}"), text(QStringLiteral("AccountName")));
    set(QStringLiteral("#{原余额}"), QString());

    // Balance and arrears exclude each other: a RemainAmt of 50 fills the balance and empties the
    // arrears, while zero or less empties the balance and shows RemainArrears, even when that is
    // zero.
    const Money remain = amount(QStringLiteral("RemainAmt"));
    if (remain > Money()) {
        set(QStringLiteral("#{实时余额}"), e.formatPrice(remain));
        set(QStringLiteral("#{实时欠款}"), QString());
    } else {
        set(QStringLiteral("#{实时余额}"), QString());
        set(QStringLiteral("#{实时欠款}"), e.formatPrice(amount(QStringLiteral("RemainArrears"))));
    }
}
