/*
 * Fills the placeholders of the coupon slip and the shift hand-over slip from the fields of a
 * print job. Both entry methods keep the same order: list the optional spans, put the values in,
 * then remove empty lines. The removal has to come last, because it is the filling that leaves
 * lines empty.
 */
#include "Print/receiptfillers.h"

#include "StringUtil.h"

#include <QDateTime>

void CouponReceipt::orgCouponData()
{
    listOptionalSpans();
    tempFieldSettingByCoupon();
    removeEmptyLines();
}

void CouponReceipt::tempFieldSettingByCoupon()
{
    set(QStringLiteral("#{商户名称}"), e.session().contactName);
    setTitles();
    setCashierName();
    setCashierNumber();
    set(QStringLiteral("#{促销活动名称}"), text(QStringLiteral("ActivityName")));
    set(QStringLiteral("#{开始时间}"), text(QStringLiteral("BeginDate")));
    set(QStringLiteral("#{结束时间}"), text(QStringLiteral("EndDate")));
    set(QStringLiteral("#{活动券码}"), text(QStringLiteral("CouponCode")));
    set(QStringLiteral("#{活动详情}"), text(QStringLiteral("CouponDesc")));
}

void ShiftReceipt::orgShiftData()
{
    listOptionalSpans();
    tempFieldSettingByShift();
    removeEmptyLines();
}

void ShiftReceipt::tempFieldSettingByShift()
{
    setTitles();
    setCashierNumber();
    setCashierName();
    auto moment = [this](const char *key) {
        // A Begin of 1 May, 08:30 prints as "05-01 08:30", without its year. A missing or
        // unreadable moment gives an empty text, but the joining word between the two is printed
        // regardless.
        const QDateTime at = StringUtil::str2DateTime(text(QLatin1String(key)));
        return at.isValid() ? at.toString(QStringLiteral("MM-dd HH:mm")) : QString();
    };
    set(QStringLiteral("#{交班时间}"), moment("Begin") + QStringLiteral("至") + moment("End"));

    // The figures come formatted by the hand-over window; an empty one drops its line.
    static const char *const figures[][2] = {{"#{收银合计}", "TotalAmt"},
                                             {"#{现金}", "Cash"},
                                             {"#{银联卡}", "Bank"},
                                             {"#{储值卡}", "Value"},
                                             {"#{支付宝}", "Alipay"},
                                             {"#{微信}", "Wechat"},
                                             {"#{储值金额}", "Save"},
                                             {"#{储值赠送}", "Gift"},
                                             {"#{现金(储值金额)}", "CashSave"},
                                             {"#{银联卡(储值金额)}", "BankSave"},
                                             {"#{支付宝(储值金额)}", "AlipaySave"},
                                             {"#{微信(储值金额)}", "WechatSave"},
                                             {"#{总现金}", "TotalCash"}};
    // The placeholders contain Chinese characters and are decoded as UTF-8; the job keys are plain
    // ASCII, for which Latin-1 is enough.
    for (const auto &f : figures)
        set(QString::fromUtf8(f[0]), text(QLatin1String(f[1])));
    // Part of the filling step, so the block is in place before orgShiftData() removes empty
    // lines.
    setWaitingSaves();
}

void ShiftReceipt::setWaitingSaves()
{
    // The saves still waiting on the till, a line for each employee's. A shop's own
    // template without the placeholder gets them at its end: the slip never leaves them
    // out.
    static const QString placeholder = QStringLiteral("#{待保存单据}");
    QStringList lines;
    // A job without this field, or with something other than an array in it, yields an empty array
    // and so no lines. Entries that are not strings become empty text and are skipped.
    for (const QJsonValue &v : e.printJob.value(QStringLiteral("WaitingSaves")).toArray()) {
        const QString line = ReceiptEngine::fieldText(v.toString()).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    QString block;
    if (!lines.isEmpty())
        block = QStringLiteral("待保存单据：\r\n") + lines.join(QStringLiteral("\r\n"));
    // With two saves the block is the heading and two lines. With none it is empty: a placeholder
    // is then replaced by nothing, and a template without one stays unchanged.
    if (e.printContent.contains(placeholder))
        e.printContent.replace(placeholder, block);
    else if (!block.isEmpty())
        e.printContent += QStringLiteral("\r\n") + block + QStringLiteral("\r\n");
}
