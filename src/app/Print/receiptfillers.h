#pragma once

// The fillers of the five receipt kinds. Each works in place on the engine's
// printContent: it lists the optional spans, puts the job's values into the
// placeholders, expands the product lines where the kind has them, and drops the empty
// lines. What a filler cannot fill stays as the template wrote it.
//
// Job keys are read strictly: a number key as a JSON number (a text or a missing key
// reads 0), a text key as a JSON string (a number or a missing key reads empty).

#include "Print/receiptengine.h"

#include <QJsonObject>
#include <QString>

#include <functional>

class ReceiptFiller
{
protected:
    explicit ReceiptFiller(ReceiptEngine &engine) : e(engine) {}

    QString text(const QString &key) const;
    double number(const QString &key) const;
    // An amount key, read as number() is, in fen.
    Money amount(const QString &key) const { return Money::fromYuan(number(key)); }

    void set(const QString &placeholder, const QString &value)
    {
        e.replaceField(placeholder, value);
    }

    // ifNotNullList from the template, before any field is set.
    void listOptionalSpans();
    // Every "\r\n\r\n" down to one line end, so that a removed line leaves no gap.
    void removeEmptyLines();

    void setTitles();
    void setCashierName();
    void setCashierNumber();
    // "#{下单时间}", "#{下单日期}", "#{下单日期时间}"; empty when the text does not parse.
    void setDates(const QString &dateText);
    // "#{实时余额}" and "#{欠款}" of a member: none in the chain edition, else the
    // arrears when there are any, else the balance.
    void setBalancePair();
    // The member block of a sale or a return: card, name, the bill's points under
    // `pointsField`, the points left, and the balance pair; a guest prints "来宾".
    void setMember(const QString &pointsField, double points, double remaining);
    // "#{总数}", "#{总额}" (from `amountKey`), "#{满额减}", the reduction pair and
    // "#{零头处理}".
    void setBillTotals(const QString &amountKey, const QString &reductionField);
    // The bill reduction (FavAmt, a number or a numeric text) under `amountPlaceholder`,
    // or else the bill's discount rate under "#{整单折扣}": never both.
    void setReductionPair(const QString &amountPlaceholder);
    // The five tender lines "#{<verb>(现金)}" ... "#{<verb>(微信)}" by payType; cash shows
    // what was tendered (CashAmt is net of change). Returns the change (never negative).
    Money setTenders(const QString &verb);

    // One product line's printed values.
    struct ItemLine
    {
        QString name; // already in its column
        QString barCode;
        QString price;
        QString rate;
        QString count;
        QString amount;
        QString discountPrice;
    };
    // Repeats the first <item> block once per element of ProductList.
    void expandItems(const std::function<ItemLine(const QJsonObject &)> &lineOf);
    // A product name padded to `pad` columns; longer than `limit` columns, it ends its
    // line and the values start after `indent` blanks.
    static QString nameColumn(const QString &name, int pad, int limit, int indent);
    // ProductName, with "(UnitName1)" when the line has a unit.
    static QString nameWithUnit(const QJsonObject &product);
    // The values of one line: its name column and the price, count and amount keys.
    ItemLine itemLine(const QJsonObject &product, const QString &nameColumn,
                      const QString &priceKey, const QString &countKey,
                      const QString &amountKey) const;

    ReceiptEngine &e;
};

// Sale receipt (BillType 1).
class SaleReceipt : private ReceiptFiller
{
public:
    explicit SaleReceipt(ReceiptEngine &engine) : ReceiptFiller(engine) {}
    void orgSaleData();
    void tempFieldSettingBySale();
};

// Sale-return receipt (BillType 2).
class SaleReturnReceipt : private ReceiptFiller
{
public:
    explicit SaleReturnReceipt(ReceiptEngine &engine) : ReceiptFiller(engine) {}
    void orgSaleReturnData();
    void tempFieldSettingBySaleReturn();
};

// Member top-up slip (BillType 3).
class PreReceipt : private ReceiptFiller
{
public:
    explicit PreReceipt(ReceiptEngine &engine) : ReceiptFiller(engine) {}
    void orgPreData();
    void tempFieldSettingByPre();
};

// Activity coupon (BillType 4).
class CouponReceipt : private ReceiptFiller
{
public:
    explicit CouponReceipt(ReceiptEngine &engine) : ReceiptFiller(engine) {}
    void orgCouponData();
    void tempFieldSettingByCoupon();
};

// Shift hand-over sheet (BillType 5).
class ShiftReceipt : private ReceiptFiller
{
public:
    explicit ShiftReceipt(ReceiptEngine &engine) : ReceiptFiller(engine) {}
    void orgShiftData();
    void tempFieldSettingByShift();

private:
    // "#{待保存单据}": the job's "WaitingSaves" lines under a heading.
    void setWaitingSaves();
};
