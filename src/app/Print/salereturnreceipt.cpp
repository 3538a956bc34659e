#include "Print/receiptfillers.h"

#include <QJsonObject>

void SaleReturnReceipt::orgSaleReturnData()
{
    listOptionalSpans();
    tempFieldSettingBySaleReturn();
    expandItems([this](const QJsonObject &p) {
        QString name = nameWithUnit(p);
        // Only a line that is a gift as a whole; ProductRemark is not the return's.
        if (p.value(QStringLiteral("SaleRemark")).toString() == QStringLiteral("【赠品】"))
            name += QStringLiteral("(赠品)");
        // The name column is as wide as the return's heading puts the price: 10 columns on
        // 58 mm, 16 on 80 mm, where the values follow on the name's line.
        return itemLine(p, e.wide() ? nameColumn(name, 16, 16, 16) : nameColumn(name, 10, 10, 10),
                        QStringLiteral("ReturnPrice"), QStringLiteral("ReturnCount"),
                        QStringLiteral("ReturnAmt"));
    });
    removeEmptyLines();
}

void SaleReturnReceipt::tempFieldSettingBySaleReturn()
{
    setTitles();
    setCashierName();
    setCashierNumber();
    set(QStringLiteral("#{单号}"), text(QStringLiteral("ReturnNo")));
    setDates(text(QStringLiteral("CreateDate")));
    const double points = number(QStringLiteral("TotalPoints"));
    setMember(QStringLiteral("#{扣除积分}"), points,
              number(QStringLiteral("AllIntegral")) - points);
    setBillTotals(QStringLiteral("ReturnAmt"), QStringLiteral("#{整单减退}"));
    set(QStringLiteral("#{应退}"), e.formatPrice(amount(QStringLiteral("FAReceAmt"))));
    const Money change = setTenders(QStringLiteral("实退"));
    // A return template that borrows the sale's cash line shows the cash refunded.
    if (text(QStringLiteral("payType")).isEmpty())
        set(QStringLiteral("#{实收(现金)}"),
            e.formatPrice(amount(QStringLiteral("CashAmt")) + change));
    set(QStringLiteral("#{找零}"), e.formatPrice(change));
}
