#pragma once

// What the sales query works out without a window: the page bar, the pages asked, the texts
// and keys of a bill row, the texts of a product row, the detail's figures and the
// statistics panel's figures. The server's records are read by ReportRecords.

#include "api/SaleApi.h"
#include "api/reportrecords.h"
#include "money.h"

#include <QRect>
#include <QString>
#include <QStringList>

namespace SaleReport {

constexpr int kPageSize = 6;

// The page bar of a list of `billCount` bills showing `page`.
struct Pager
{
    int billCount = 0;
    int pageCount = 0;
    int nowPage = 0;
    bool prevEnabled = false;
    bool nextEnabled = false;

    static Pager of(int billCount, int page);
    // An empty period: nothing to page through.
    static Pager empty();
    QString countText() const { return QString::number(billCount); }
    QString pageText() const;
};

// The page of bills the list shows (SaleApi::bills): `type` 1 today, 2 this shift, six
// bills a page.
SaleApi::BillPage billPage(int type, int page);

// The tab that Tab moves to from the period `type`.
int otherPeriod(int type);

// The eight texts of a bill row and the five keys its list item carries.
QStringList rowTexts(const ReportRecords::BillRow &bill);
QStringList rowKeys(const ReportRecords::BillRow &bill);
// The row keys read back; a short list reads as empty texts.
struct RowKeys
{
    QString billId, billNo, billType, billState, writeBack;
    static RowKeys from(const QStringList &keys);
    bool isReturn() const { return billType == QLatin1String("2"); }
};

// The period total's button: "￥" and the amount, widened to the left past five
// characters so that its right edge stays put.
QString totalText(Money amount);
QRect totalGeometry(const QString &text);

// The ten texts of a product row of a bill of `billType`.
QStringList productTexts(const ReportRecords::DetailLine &product, const QString &billType,
                         int countPlace);

// The bill discount: the amount when there is one, else the rate with "%".
struct Discount
{
    QString title;
    QString text;
};
Discount discount(const ReportRecords::BillDetail &detail, bool isReturn);
// A card number of more than ten characters is cut to seven and "...".
QString cardNoText(const QString &clientCode);

// Statistics: a tender amount of more than nine characters drops from 26 to 16 px, the
// total from 30 to 26 px; counts are whole numbers.
int tenderFontPx(const QString &text);
int totalFontPx(const QString &text);
QString countText(double count);

} // namespace SaleReport
