#pragma once

// A sale for the pricing tests: the bill as the sale screen has it (blank rows below the
// lines) with the state beside it (the shop's default formats: counts of three decimals,
// amounts due of two, the single-store edition), and product records shaped like the
// back office's barcode answer.

#include "sale/saleorder.h"
#include "sale/salepricing.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

namespace pricingtest {

namespace Col = BillField;

struct TestBill
{
    explicit TestBill(int blankRows = 12)
    {
        bill.insertBlank(0, blankRows);
        state.noCodeProductId = QStringLiteral("P0000");
    }

    QString cell(int row, int column) const { return bill.text(row, column); }
    int lines() const { return state.saleRowCount; }

    // Every cell of the table, to tell that nothing changed.
    QStringList snapshot() const
    {
        QStringList all;
        for (int r = 0; r < bill.rows(); ++r)
            for (int c = 0; c < BillField::Count; ++c)
                all.append(cell(r, c));
        return all;
    }

    // The texts of one column over the lines.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < state.saleRowCount; ++r)
            texts.append(cell(r, c));
        return texts;
    }

    SalePricing::Outcome add(const QJsonObject &product)
    {
        return SalePricing::addProduct(bill, state, product);
    }
    // Writes a cell as the cashier would and runs the screen's change handler.
    SalePricing::Outcome type(int row, int column, const QString &value)
    {
        bill.set(row, column, value);
        return SalePricing::onCellEdited(bill, state, row, column);
    }
    void bindMember(double rate, int fold = 0)
    {
        state.clientId = QStringLiteral("M001");
        state.clientDiscountRate = Rate::fromPercent(rate);
        state.isAllowMemberFold = fold;
    }

    // The sale as the sale screen holds it; the rules take its bill and its state.
    SaleOrder order;
    Bill &bill = order.bill();
    SalePricing::SaleState &state = order;
};

// A product record as Product/QueryProductByBarCode gives one hit, its promotion object
// already typed.
inline QJsonObject product(const QString &id, const QString &barCode, double price,
                           const QJsonObject &discountObj = QJsonObject(), double stock = 100)
{
    QJsonObject p{
        {QStringLiteral("ProductId"), id},
        {QStringLiteral("ProductName"), QStringLiteral("商品") + id},
        {QStringLiteral("BarCode"), barCode},
        {QStringLiteral("UnitId"), QStringLiteral("U") + id},
        {QStringLiteral("UnitName"), QStringLiteral("个")},
        {QStringLiteral("UnitRatio"), 1},
        {QStringLiteral("MainUnitName"), QString()},
        {QStringLiteral("ProductSalePrice"), price},
        {QStringLiteral("CurStoreCount"), stock},
        {QStringLiteral("IsAllowDiscount"), true},
        {QStringLiteral("CanPoint"), true},
        {QStringLiteral("ProductRemark"), QString()},
        {QStringLiteral("QueryType"), 1},
    };
    QJsonObject d = discountObj;
    if (!d.contains(QStringLiteral("IsAllowDiscount")))
        d.insert(QStringLiteral("IsAllowDiscount"), true);
    p.insert(QStringLiteral("DiscountObj"), d);
    return p;
}

inline QJsonObject promo(int type, const QJsonObject &more = QJsonObject())
{
    QJsonObject d = more;
    d.insert(QStringLiteral("Type"), type);
    return d;
}

// A full-reduction offer of one activity: `full` off `dis`, repeating or not.
inline QJsonObject offer(const QString &activityId, double full, double dis, int isDouble = 0,
                         int disType = 1)
{
    return promo(5, QJsonObject{{QStringLiteral("ActivityId"), activityId},
                                {QStringLiteral("ActivityIsEffect"), 1},
                                {QStringLiteral("DisType"), disType},
                                {QStringLiteral("FullAmt"), full},
                                {QStringLiteral("DisAmt"), dis},
                                {QStringLiteral("IsDouble"), isDouble}});
}

} // namespace pricingtest
