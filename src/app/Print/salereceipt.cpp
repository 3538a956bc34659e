/*
 * Fills the sale receipt: the bill's fields first, while the text still holds a single product
 * block, then one block per product, and last the clean-up of emptied lines.
 */
#include "Print/receiptfillers.h"

#include <QJsonObject>

void SaleReceipt::orgSaleData()
{
    listOptionalSpans();
    tempFieldSettingBySale();
    expandItems([this](const QJsonObject &p) {
        QString name = nameWithUnit(p);
        // The gift mark joins the name before it is measured: "可乐(瓶)" takes 8 columns, 14 with the
        // mark, so it still fits on 80 mm but sends the values to the next line on 58 mm.
        const QString gift = QStringLiteral("【赠品】");
        if (p.value(QStringLiteral("SaleRemark")).toString().contains(gift) ||
            p.value(QStringLiteral("ProductRemark")).toString().contains(gift))
            name += QStringLiteral("(赠品)");
        return itemLine(p, e.wide() ? nameColumn(name, 16, 16, 16) : nameColumn(name, 10, 10, 12),
                        QStringLiteral("SalePrice"), QStringLiteral("SaleCount"),
                        QStringLiteral("SaleAmt"));
    });
    removeEmptyLines();
}

void SaleReceipt::tempFieldSettingBySale()
{
    setTitles();
    setCashierName();
    setCashierNumber();
    set(QStringLiteral("#{单号}"), text(QStringLiteral("SaleNo")));
    setDates(text(QStringLiteral("CreateDate")));
    setMember(QStringLiteral("#{本次积分}"), number(QStringLiteral("TotalPoints")),
              number(QStringLiteral("AllIntegral")));
    setBillTotals(QStringLiteral("SaleAmt"), QStringLiteral("#{整单优惠}"));
    set(QStringLiteral("#{应收}"), e.formatPrice(amount(QStringLiteral("FAReceAmt"))));
    // Change comes back from setTenders() already held at zero or above, so the cash line and the
    // change line agree.
    const Money change = setTenders(QStringLiteral("实收"));
    set(QStringLiteral("#{找零}"), e.formatPrice(change));
}
