#pragma once

// A sale for the pricing tests: the bill as the sale screen has it (its lines only; the
// empty rows below them are the table's) with the state beside it (the shop's default formats:
// counts of three decimals, amounts due of two, the single-store edition), and typed product
// records as the layer reads the back office's barcode answer.

#include "sale/saleorder.h"
#include "sale/salepricing.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTestData>

namespace pricingtest {

namespace Col = BillField;

struct TestBill
{
    TestBill() { state.noCodeProductId = QStringLiteral("P0000"); }

    QString cell(int row, int column) const { return bill.text(row, column); }
    int lines() const { return bill.rows(); }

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
        for (int r = 0; r < bill.rows(); ++r)
            texts.append(cell(r, c));
        return texts;
    }

    SalePricing::Outcome add(const SalePricing::Product &product)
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

// A promotion as the server's object gives it, built field by field; a field set is a
// key the server sent.
struct Promo : SalePricing::Promotion
{
    explicit Promo(int kind)
    {
        type = kind;
        given |= TypeKey;
    }
    Promo &price(double v) // ProductPrice
    {
        productPrice = UnitPrice::fromYuan(v);
        given |= ProductPriceKey;
        return *this;
    }
    Promo &rate(double v) // DiscountRate
    {
        discountRate = Rate::fromPercent(v);
        given |= DiscountRateKey;
        return *this;
    }
    Promo &activity(const QString &id) // ActivityId
    {
        activityId = id;
        given |= ActivityIdKey;
        return *this;
    }
    Promo &effect(double v) // ActivityIsEffect
    {
        activityIsEffect = v;
        given |= ActivityIsEffectKey;
        return *this;
    }
    Promo &couponBound(bool v) // isBindCoupon
    {
        bindCoupon = v;
        given |= IsBindCouponKey;
        return *this;
    }
    Promo &memberPrice(double v) // isHaveClientPrice 1 and ClientPrice
    {
        haveClientPrice = 1;
        clientPrice = UnitPrice::fromYuan(v);
        given |= IsHaveClientPriceKey | ClientPriceKey;
        return *this;
    }
    Promo &role(int v) // ProductType
    {
        productType = v;
        given |= ProductTypeKey;
        return *this;
    }
    Promo &allow(bool v) // IsAllowDiscount
    {
        allowDiscount = v;
        given |= IsAllowDiscountKey;
        return *this;
    }
    // DisType, FullAmt, DisAmt, IsDouble
    Promo &reduction(int kind, double full, double dis, double repeat)
    {
        disType = kind;
        fullAmt = Money::fromYuan(full);
        disAmt = Money::fromYuan(dis);
        isDouble = repeat;
        given |= DisTypeKey | FullAmtKey | DisAmtKey | IsDoubleKey;
        return *this;
    }
};

inline Promo promo(int type)
{
    return Promo(type);
}

// A data table's column of promotions takes a Promo as the promotion it is.
inline QTestData &operator<<(QTestData &data, const Promo &promotion)
{
    return data << static_cast<const SalePricing::Promotion &>(promotion);
}

// A product as Product/QueryProductByBarCode gives one hit, typed: sold in pieces at
// `price`, discountable, earning points, found by a plain scan. A promotion that does not
// say whether the product may be discounted says it may.
inline SalePricing::Product product(const QString &id, const QString &barCode, double price,
                                    const SalePricing::Promotion &promotion = {},
                                    double stock = 100)
{
    SalePricing::Product p;
    p.line.productId = id;
    p.line.productName = QStringLiteral("商品") + id;
    p.line.barCode = barCode;
    p.line.unitId = QStringLiteral("U") + id;
    p.line.unitName = QStringLiteral("个");
    p.line.unitRatio = 1;
    p.line.salePrice = UnitPrice::fromYuan(price);
    p.line.curStoreCount = stock;
    p.line.allowDiscount = true;
    p.line.canPoint = true;
    p.queryType = 1;
    p.promotion = promotion;
    if (!p.promotion.has(SalePricing::Promotion::IsAllowDiscountKey)) {
        p.promotion.allowDiscount = true;
        p.promotion.given |= SalePricing::Promotion::IsAllowDiscountKey;
    }
    return p;
}

// A full-reduction offer of one activity: `full` off `dis`, repeating or not.
inline Promo offer(const QString &activityId, double full, double dis, int isDouble = 0,
                   int disType = 1)
{
    return promo(5).activity(activityId).effect(1).reduction(disType, full, dis, isDouble);
}

} // namespace pricingtest

Q_DECLARE_METATYPE(SalePricing::Product)
Q_DECLARE_METATYPE(SalePricing::Promotion)
