/*
 * Turns the server's replies about past bills into typed records and builds the job that prints a
 * bill again. A query function copies the reply into the base part of its result, then fills the
 * typed fields from the reply's data; bills() and detail() stop early when the reply is not ok.
 * billDetail() reads the bill, passes its products through detailLine() and keeps the raw object
 * beside the typed fields. reprintJob() starts from that raw object, so keys with no typed field
 * still reach the printer.
 */
#include "api/reportrecords.h"

#include "JsonRead.h"

#include <QJsonArray>

#include <cmath>

namespace ReportRecords {

namespace {

// Cuts the fraction off toward zero instead of rounding: 2.9 gives 2 and -1.9 gives -1.
qint64 integer(const QJsonObject &o, const QString &key)
{
    return qint64(std::trunc(Json::number(o, key)));
}

} // namespace

TotalReply totalAmount(int type)
{
    TotalReply r;
    // Assigns only the ServerReply part through a base reference, so the fields the derived record
    // adds keep their defaults until they are read below.
    static_cast<ServerReply &>(r) = SaleApi::totalAmount(type);
    r.faReceAmt = Json::money(r.dataObject(), QStringLiteral("FAReceAmt"));
    return r;
}

BillRow billRow(const QJsonObject &bill)
{
    BillRow b;
    b.billId = Json::text(bill, QStringLiteral("BillId"));
    b.billNo = Json::text(bill, QStringLiteral("BillNo"));
    b.billType = integer(bill, QStringLiteral("BillType"));
    b.createTime = Json::text(bill, QStringLiteral("CreateTime"));
    b.clientName = Json::text(bill, QStringLiteral("ClientName"));
    b.faReceAmt = Json::money(bill, QStringLiteral("FAReceAmt"));
    b.receAmt = Json::money(bill, QStringLiteral("ReceAmt"));
    b.writeBack = integer(bill, QStringLiteral("WriteBack"));
    b.billState = Json::text(bill, QStringLiteral("BillState"));
    return b;
}

BillList bills(const SaleApi::BillPage &q)
{
    BillList r;
    static_cast<ServerReply &>(r) = SaleApi::bills(q);
    // A failed reply goes back with its ok state, an empty list and a count of 0, so callers must
    // look at ok before they take that as a period without bills.
    if (!r.ok)
        return r;
    const QJsonObject data = r.dataObject();
    for (const QJsonValue &v : data.value(QStringLiteral("SaleList")).toArray())
        r.bills.append(billRow(v.toObject()));
    // The total the server states for the period, not the length of the list above, which holds
    // one page.
    r.count = int(Json::number(data, QStringLiteral("CountObj")));
    return r;
}

DetailLine detailLine(const QJsonObject &product, bool isReturn)
{
    // Picks the sale's or the return's name for the same figure: with isReturn true the count
    // comes from "ReturnCount", otherwise from "SaleCount". The result only points at the literal
    // passed in, which is fine as string literals live as long as the program.
    auto key = [isReturn](const char *sale, const char *back) {
        return QLatin1String(isReturn ? back : sale);
    };
    DetailLine l;
    l.productId = Json::text(product, QStringLiteral("ProductId"));
    l.barCode = Json::text(product, QStringLiteral("BarCode"));
    l.productName = Json::text(product, QStringLiteral("ProductName"));
    l.count = Json::number(product, key("SaleCount", "ReturnCount"));
    l.price = Json::money(product, key("SalePrice", "ReturnPrice"));
    l.discountRate = Json::number(product, QStringLiteral("DiscountRate"));
    l.discountPrice = Json::money(product, QStringLiteral("DiscountPrice"));
    l.productRemark = Json::text(product, QStringLiteral("ProductRemark"));
    l.amount = Json::money(product, key("SaleAmt", "ReturnAmt"));
    l.unitName = Json::text(product, QStringLiteral("UnitName1"));
    return l;
}

BillDetail billDetail(const QJsonObject &d, bool isReturn)
{
    BillDetail b;
    // Kept whole and unchanged, since reprintJob() copies it and derives the tenders from it
    // again.
    b.asSent = d;
    b.amount = Json::money(d, isReturn ? QStringLiteral("ReturnAmt") : QStringLiteral("SaleAmt"));
    b.relateBillNo = Json::text(d, QStringLiteral("RelateBillNo"));
    b.fractionAmt = Json::money(d, QStringLiteral("FractionAmt"));
    // Tests the number as sent, not the Money made of it. A rounding may go either way, so a
    // negative one counts too, whereas a full reduction counts only above 0.
    b.hasFraction = Json::number(d, QStringLiteral("FractionAmt")) != 0;
    b.fullReduAmt = Json::money(d, QStringLiteral("FullReduAmt"));
    b.hasFullReduction = Json::number(d, QStringLiteral("FullReduAmt")) > 0;
    b.favAmt = Json::money(d, QStringLiteral("FavAmt"));
    b.discountRate = Json::number(d, QStringLiteral("DiscountRate"));
    b.faReceAmt = Json::money(d, QStringLiteral("FAReceAmt"));
    b.productCount = Json::number(d, QStringLiteral("ProductCount"));
    b.clientCode = Json::text(d, QStringLiteral("ClientCode"));
    b.clientName = Json::text(d, QStringLiteral("ClientName"));
    b.totalPoints = Json::number(d, QStringLiteral("TotalPoints"));
    b.balance = Json::money(d, QStringLiteral("Balance"));
    b.cashAmt = Json::money(d, QStringLiteral("CashAmt"));
    b.bankAmt = Json::money(d, QStringLiteral("BankAmt"));
    b.preAmt = Json::money(d, QStringLiteral("PreAmt"));
    b.alipayAmt = Json::money(d, QStringLiteral("AlipayAmt"));
    b.weChatAmt = Json::money(d, QStringLiteral("WeChatAmt"));
    b.totalAmt = Json::money(d, QStringLiteral("TotalAmt"));
    b.payType = payType(d);
    for (const QJsonValue &v : d.value(QStringLiteral("ProductList")).toArray())
        b.lines.append(detailLine(v.toObject(), isReturn));
    return b;
}

DetailReply detail(const QString &billId, bool isReturn)
{
    DetailReply r;
    // The action and, further down, the key of the detail object both hang on isReturn; the two
    // choices must agree or the detail reads as empty.
    static_cast<ServerReply &>(r) =
        isReturn ? SaleApi::returnDetail(billId) : SaleApi::detail(billId);
    if (!r.ok)
        return r;
    r.detail = billDetail(
        r.dataObject()
            .value(isReturn ? QStringLiteral("SaleReturnDetail") : QStringLiteral("SaleDetail"))
            .toObject(),
        isReturn);
    return r;
}

// Goes by the account ids, not the amounts, so a tender with an account and an amount of 0 is
// still listed. A sale naming a bank and a cash account gives "21", one naming only Alipay gives
// "4", and one naming no account gives "1".
QString payType(const QJsonObject &sale)
{
    QString digits;
    const struct
    {
        const char *account;
        char digit;
    } tenders[] = {{"BankAccountId", '2'},
                   {"PreAccountId", '3'},
                   {"AlipayAccountId", '4'},
                   {"WeChatAccountId", '5'}};
    for (const auto &t : tenders) {
        if (!Json::text(sale, QLatin1String(t.account)).isEmpty())
            digits += QLatin1Char(t.digit);
    }
    // Has to come after the loop, because an empty string here means that none of the other
    // tenders was found and the sale counts as cash.
    if (!Json::text(sale, QStringLiteral("CashAccountId")).isEmpty() || digits.isEmpty())
        digits += QLatin1Char('1');
    return digits;
}

QJsonObject reprintJob(const BillDetail &detail, const QJsonObject &printSet,
                       int isOpenClientPayVal)
{
    // Works on a copy, so the detail on hand stays as sent. An insert below replaces a key of the
    // same name that the server already sent.
    QJsonObject job = detail.asSent;
    job.insert(QStringLiteral("PrintSet"), printSet);
    job.insert(QStringLiteral("payType"), payType(detail.asSent));
    job.insert(QStringLiteral("isOpenClientPayVal"), isOpenClientPayVal);
    job.insert(QStringLiteral("IsFraction"), 1);
    const Money b = detail.balance;
    // Splits one signed balance into two figures that are not negative: 30 gives balance 30 and
    // arrears 0, and -12.5 gives balance 0 and arrears 12.5.
    job.insert(QStringLiteral("ClientBalance"), b.isNegative() ? 0.0 : b.yuan());
    job.insert(QStringLiteral("ClientArrears"), b.isNegative() ? (-b).yuan() : 0.0);
    return job;
}

} // namespace ReportRecords
