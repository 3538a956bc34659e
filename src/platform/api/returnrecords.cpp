/*
 * Converts between the server's JSON and the typed records of a return, in both directions. On the
 * way in it reads the original sale, its lines, scanned products, promotions and the member. On
 * the way out request() joins the record, its settlement and its id into the body to post. Once
 * saved() has read the server's answer, receipt() builds on that same body, and the member
 * messages take their figures from the same settlement, so what is printed and told agrees with
 * what was sent. Print settings and shop options come from shared session and shop state.
 */
#include "api/returnrecords.h"

#include "ActionURL.h"
#include "Common.h"
#include "JsonRead.h"
#include "StringUtil.h"
#include "api/SaleApi.h"
#include "api/productrecords.h"
#include "settings/shopsettings.h"

#include <QJsonDocument>
#include <QtDebug>

#include <cmath>

namespace ReturnRecords {

namespace {

// Uses Qt's plain conversion, which gives "" for anything but a JSON string; a number is not
// turned into text.
QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A value that is not a JSON number reads as 0, so an amount sent as the string "12.5" gives no
// money.
Money amount(const QJsonObject &o, const char *key)
{
    return Money::fromYuan(o.value(QLatin1String(key)).toDouble());
}

} // namespace

Returns::ReturnableSale returnableSale(const QJsonObject &o)
{
    Returns::ReturnableSale s;
    s.saleId = str(o, "SaleId");
    s.saleNo = str(o, "SaleNo");
    s.saleDate = str(o, "SaleDate");
    s.strProductName = str(o, "StrProductName");
    s.faReceAmt = amount(o, "FAReceAmt");
    s.billState = str(o, "BillState");
    return s;
}

QVector<Returns::ReturnableSale> returnableSales(const QJsonObject &data)
{
    QVector<Returns::ReturnableSale> out;
    for (const QJsonValue &v : data.value(QStringLiteral("SaleList")).toArray())
        out.append(returnableSale(v.toObject()));
    return out;
}

Returns::SaleDetail saleDetail(const QJsonObject &o)
{
    Returns::SaleDetail d;
    d.saleNo = str(o, "SaleNo");
    d.clientId = str(o, "ClientId");
    d.fullReduAmt = amount(o, "FullReduAmt");
    d.favAmt = amount(o, "FavAmt");
    // With no rate in the sale this is 0 percent, not the full rate that member() falls back to.
    d.discountRate = Rate::fromPercent(o.value(QStringLiteral("DiscountRate")).toDouble());
    d.cashAmt = amount(o, "CashAmt");
    d.bankAmt = amount(o, "BankAmt");
    d.preAmt = amount(o, "PreAmt");
    d.fractionAmt = amount(o, "FractionAmt");
    d.alipayAmt = amount(o, "AlipayAmt");
    d.weChatAmt = amount(o, "WeChatAmt");
    d.faReceAmt = amount(o, "FAReceAmt");
    // Tells a sale with nothing left to refund from one where the server does not say:
    // "NoReturnAmt" reads as 0 in both cases, but only a number sets this flag.
    d.leftKnown = o.value(QStringLiteral("NoReturnAmt")).isDouble();
    d.left = amount(o, "NoReturnAmt");
    d.cashAccountId = str(o, "CashAccountId");
    d.bankAccountId = str(o, "BankAccountId");
    d.preAccountId = str(o, "PreAccountId");
    d.alipayAccountId = str(o, "AlipayAccountId");
    d.weChatAccountId = str(o, "WeChatAccountId");
    // What the sale's returns have used of it, where the server says: a value of another
    // kind, or one past any amount or count the till keeps, says nothing, and the sale's
    // "NoReturnAmt" alone bounds the refund.
    const QJsonValue fraction = o.value(QStringLiteral("ReturnFractionAmt"));
    if (fraction.isDouble() && std::fabs(fraction.toDouble()) < 1e9)
        d.returnsFraction = UnitPrice::fromYuan(fraction.toDouble());
    const QJsonValue points = o.value(QStringLiteral("NoReturnPoints"));
    // The limit keeps the cast to qint64 in range, and below it a double still holds whole numbers
    // exactly. Part of a point is rounded down: 12.7 leaves 12.
    if (points.isDouble() && std::fabs(points.toDouble()) < 1e15)
        d.pointsLeft = qint64(std::floor(points.toDouble()));
    // Keeps "not stated" apart from 0: a number, 0 included, gives an amount, and anything else
    // gives an empty optional.
    const auto moneyIfNumber = [](const QJsonValue &v) {
        return v.isDouble() ? std::optional<Money>(Money::fromYuan(v.toDouble())) : std::nullopt;
    };
    // Both lists take one entry per line, an empty one where the server gave no number. Skipping
    // an entry would shift the ones after it, and index i would no longer mean the same line as in
    // saleLineRecords(), which walks the same array.
    for (const QJsonValue &v : saleLines(o)) {
        const QJsonObject line = v.toObject();
        d.lineCharges.append(moneyIfNumber(line.value(QStringLiteral("AfterAmt"))));
        d.linesLeft.append(moneyIfNumber(line.value(QStringLiteral("NoReturnAmt"))));
    }
    return d;
}

// The one place that names the key of the lines, shared by saleDetail() and saleLineRecords() so
// that their indexes match. A missing or wrong value gives an empty array.
QJsonArray saleLines(const QJsonObject &o)
{
    return o.value(QStringLiteral("ProductList")).toArray();
}

QVector<Returns::LineRecord> saleLineRecords(const QJsonObject &o)
{
    QVector<Returns::LineRecord> out;
    for (const QJsonValue &v : saleLines(o))
        out.append(lineRecord(v.toObject()));
    return out;
}

// Writes into a bill that already holds the record, replacing keys of the same name, so it must
// run after SaleApi::returnRequest() has made the bill. The amounts go as numbers in yuan.
void addRefund(QJsonObject &bill, const Returns::RefundSettlement &refund, const Money *fullReduAmt,
               const QString &saleId)
{
    // A null pointer leaves the key as the bill had it, while a pointer to a zero amount writes 0.
    if (fullReduAmt)
        bill.insert(QStringLiteral("FullReduAmt"), fullReduAmt->yuan());
    // The purse the stored value goes onto; without that tender none.
    const Money remain = refund.onStoredValue() ? refund.memberPurse : Money();
    bill.insert(QStringLiteral("FAReceAmt"), refund.due.yuan());
    bill.insert(QStringLiteral("ReceAmt"), refund.received.yuan());
    bill.insert(QStringLiteral("CashAmt"), refund.cash.yuan());
    bill.insert(QStringLiteral("BankAmt"), refund.bankCard.yuan());
    bill.insert(QStringLiteral("PreAmt"), refund.storedValue.yuan());
    bill.insert(QStringLiteral("RemainPreAmt"), remain.yuan());
    bill.insert(QStringLiteral("GivechangeAmt"), refund.change.yuan());
    bill.insert(QStringLiteral("FractionAmt"), refund.fraction.yuan());
    bill.insert(QStringLiteral("payType"), CheckoutRules::payTypeDigits(refund.tenders));
    // Goes as a string here, whereas SaleRecords::request() sends its "ClientType" as a number.
    bill.insert(QStringLiteral("ClientType"), QStringLiteral("2"));
    bill.insert(QStringLiteral("SaleId"), saleId);
    // Worked out by ReturnSave from the whole refund, apart from "RemainPreAmt" above, which is
    // the purse as the settlement holds it.
    bill.insert(QStringLiteral("SaleReturnRemainPreAmt"),
                ReturnSave::storedValueAfter(refund).yuan());
}

// Leaves out the settlement, so paying the refund in cash and then by bank card gives the same
// key, while another member, sale, discount or line gives a new one. QJsonObject keeps its keys
// sorted, so equal contents give equal text whatever the order of insertion. The result is meant
// to be compared, not sent.
QString sameReturnKey(const QJsonObject &bill)
{
    QJsonObject key;
    // A key the bill lacks is left out of the text, as inserting an undefined value adds nothing.
    for (const char *k : {"ClientId", "SaleId", "DiscountAmt", "ProductList"})
        key.insert(QLatin1String(k), bill.value(QLatin1String(k)));
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

QJsonObject request(const Settled &settled)
{
    // The record comes first and the settlement is laid over it; in the other order the record
    // would replace the refund's figures wherever the two share a key.
    QJsonObject bill = SaleApi::returnRequest(settled.record);
    // The pointer reaches into the caller's optional and is used only during this call, so nothing
    // outlives what it points to.
    addRefund(bill, settled.refund, settled.fullReduAmt ? &*settled.fullReduAmt : nullptr,
              settled.saleId);
    bill.insert(QStringLiteral("TillBillId"), settled.tillBillId);
    return bill;
}

// Reads the answer without judging it: a key the server left out gives "", and the receipt or
// message would then carry that blank.
Saved saved(const QJsonObject &data)
{
    Saved s;
    s.returnId = Json::text(data, QStringLiteral("ReturnId"));
    s.returnNo = Json::text(data, QStringLiteral("ReturnNo"));
    s.createDate = Json::text(data, QStringLiteral("CreateDate"));
    s.returnDate = Json::text(data, QStringLiteral("ReturnDate"));
    return s;
}

namespace {

// With money left in the purse the member has a balance and no arrears; otherwise the
// arrears. Both go as they always went: a whole 0 where there is nothing.
QJsonValue balanceAfter(const Returns::RefundSettlement &refund)
{
    // Strictly above 0: a purse of exactly 0 goes to the arrears side, where it also comes out as
    // 0.
    const Money after = ReturnSave::purseAfter(refund);
    return after > Money() ? QJsonValue(after.yuan()) : QJsonValue(0);
}

// The mirror of balanceAfter(), with the sign turned so that a debt is told as a positive figure.
// A purse of 20 after the refund gives balance 20 and arrears 0; one of -5 gives balance 0 and
// arrears 5.
QJsonValue arrearsAfter(const Returns::RefundSettlement &refund)
{
    const Money after = ReturnSave::purseAfter(refund);
    return after > Money() ? QJsonValue(0) : QJsonValue((-after).yuan());
}

} // namespace

// Builds the posted body again from the same Settled rather than taking a stored copy, so the
// Settled must not change between the save and the print.
QJsonObject receipt(const Settled &settled, const Saved &saved, const ReturnSave::Member &m)
{
    QJsonObject bill = request(settled);
    // The points are set after the request is built, so they replace whatever "TotalPoints" the
    // record brought.
    bill.insert(QStringLiteral("TotalPoints"), m.points);
    bill.insert(QStringLiteral("AllIntegral"), m.allPoints);
    bill.insert(QStringLiteral("ClientCode"), m.clientCode);
    bill.insert(QStringLiteral("ReturnNo"), saved.returnNo);
    bill.insert(QStringLiteral("CreateDate"), saved.createDate);
    bill.insert(QStringLiteral("ClientBalance"), balanceAfter(settled.refund));
    bill.insert(QStringLiteral("ClientArrears"), arrearsAfter(settled.refund));
    return bill;
}

QJsonObject memberPush(const Settled &settled, const Saved &saved, const QString &originalSaleNo,
                       const ReturnSave::Member &m)
{
    // The points left are worked out here: 500 in all with 30 for this return tells the member
    // 470. The amount is the refund due, not the money received.
    return QJsonObject{{QStringLiteral("Type"), 2},
                       {QStringLiteral("BusinessId"), saved.returnId},
                       {QStringLiteral("BusinessNo"),
                        originalSaleNo.isEmpty() ? QStringLiteral("未关联") : originalSaleNo},
                       {QStringLiteral("ClientId"), m.clientId},
                       {QStringLiteral("TotalPoints"), m.points},
                       {QStringLiteral("Amt"), settled.refund.due.yuan()},
                       {QStringLiteral("GivingAmt"), 0},
                       {QStringLiteral("RemainAmt"), balanceAfter(settled.refund)},
                       {QStringLiteral("RemainArrears"), arrearsAfter(settled.refund)},
                       {QStringLiteral("RemainTotalPoints"), m.allPoints - m.points}};
}

// The login ids come from the record, so a change of session after the save does not alter them,
// while the member's id comes from the member as in memberPush(). Here "TotalPoints" means what is
// left after the return, and "Points" what the return itself moved.
QJsonObject smsPush(const Settled &settled, const Saved &saved, const ReturnSave::Member &m)
{
    const ReturnSave::Record &r = settled.record;
    // replace() changes the string it is called on, so it works on a copy and leaves the date in
    // saved alone.
    return QJsonObject{{QStringLiteral("Type"), 5},
                       {QStringLiteral("BusiDate"),
                        QString(saved.returnDate).replace(QLatin1Char('T'), QLatin1Char(' '))},
                       {QStringLiteral("ContactId"), r.contactId},
                       {QStringLiteral("SOBId"), r.sobId},
                       {QStringLiteral("ClientId"), m.clientId},
                       {QStringLiteral("UserId"), r.userId},
                       {QStringLiteral("Points"), m.points},
                       {QStringLiteral("TotalPoints"), m.allPoints - m.points},
                       {QStringLiteral("Amt"), settled.refund.due.yuan()},
                       {QStringLiteral("GivingAmt"), 0},
                       {QStringLiteral("ReturnCount"), r.count.toDouble()}};
}

// Takes the receipt by value and returns the changed copy, so the caller's object stays as it was.
QJsonObject receiptJob(QJsonObject receipt, const QJsonObject &printSet, bool chainEdition,
                       int memberStore)
{
    // In the chain edition the member store setting has no effect: the switch goes as 0 whatever
    // memberStore holds.
    receipt.insert(QStringLiteral("isOpenClientPayVal"), chainEdition ? 0 : memberStore);
    receipt.insert(QStringLiteral("IsFraction"), 1);
    receipt.insert(QStringLiteral("PrintSet"), printSet);
    receipt.insert(QStringLiteral("BillType"), 2);
    return receipt;
}

QVector<Message> memberMessages(const Settled &settled, const Saved &saved,
                                const QString &originalSaleNo, const ReturnSave::Member &m,
                                bool weChat)
{
    QVector<Message> out;
    // Only the WeChat message depends on the flag; the text message is appended in both cases, so
    // the list holds one or two messages.
    if (weChat)
        out.append({ActionURL::PUSHMESSAGE_ACTION, memberPush(settled, saved, originalSaleNo, m)});
    out.append({ActionURL::SMSPUSHMESSAGE_ACTION, smsPush(settled, saved, m)});
    return out;
}

QJsonArray receiptJobs(const Settled &settled, const Saved &saved, const ReturnSave::Member &m)
{
    // The print settings of the session, which the settlement read its print choice from.
    const QJsonObject printSet = Common::getPrintSet();
    // Checked before the receipt is built, so without settings the print thread gets an empty
    // array and not a job with an empty "PrintSet".
    if (printSet.isEmpty())
        return {};
    const QJsonObject job =
        receiptJob(receipt(settled, saved, m), printSet, ShopSettings::current().isChain(),
                   ShopSettings::current().configInt(QStringLiteral("IsMemberStore")));
    // Writes the whole job to the debug log, including the member's card number and balance.
    qDebug().noquote() << "return print:" << StringUtil::QJsonToQString(job);
    return QJsonArray{job};
}

// Serves both a line of a stored sale and a product record from a scan, which carry different
// keys. What a source does not name reads as empty or 0, apart from the fields guarded below,
// which are then left untouched.
Returns::LineRecord lineRecord(const QJsonObject &product)
{
    auto num = [&product](const char *key) { return product.value(QLatin1String(key)).toDouble(); };
    auto money = [](const QJsonObject &o, const char *key) {
        return Json::money(o, QLatin1String(key));
    };
    Returns::LineRecord r;
    r.noReturnCount = num("NoReturnCount");
    r.saleCount = num("SaleCount");
    r.discountPrice = money(product, "DiscountPrice");
    r.afterAmt = money(product, "AfterAmt");
    // Set only when the key is there, so a line without it keeps the record's default instead of
    // an amount read as 0. The same holds for "NoReturnAmt".
    if (product.contains(QStringLiteral("SaleAmt")))
        r.saleAmt = money(product, "SaleAmt");
    if (product.contains(QStringLiteral("NoReturnAmt")))
        r.noReturnAmt = money(product, "NoReturnAmt");
    // List prices keep the shop's price digits, which may go below the fen.
    const int digits = ShopSettings::current().priceDigits();
    // Rounded to the shop's digits and not to whole fen: with 3 digits a price of 1.2504 becomes
    // 1.250. "ProductSalePrice" gets the same treatment so that the two prices can be compared.
    r.salePrice = Json::unitPrice(product, QStringLiteral("SalePrice")).roundedTo(digits);
    r.discountRate = num("DiscountRate");
    r.pointRule = num("PointRule");
    r.discountAmt = money(product, "DiscountAmt");
    r.favType = product.value(QStringLiteral("FavType")).toInt();
    r.mainName = str(product, "MainName");
    // The product picker names the main unit "MainUnitName".
    r.unitMainName = product.contains(QStringLiteral("UnitMainName"))
                         ? str(product, "UnitMainName")
                         : str(product, "MainUnitName");
    r.productSalePrice =
        Json::unitPrice(product, QStringLiteral("ProductSalePrice")).roundedTo(digits);
    // The key is spelled this way in the data and must stay so. A null counts as no price, but a 0
    // is a price and is kept.
    const QJsonValue fixed = product.value(QStringLiteral("AfterDicountPrice"));
    if (!fixed.isUndefined() && !fixed.isNull())
        r.afterDiscountPrice = money(product, "AfterDicountPrice");
    r.count = num("Count");
    r.canPoint = product.value(QStringLiteral("CanPoint")).toBool();
    // A product without this object yields an empty one, so the discount fields below read as 0
    // and false.
    const QJsonObject d = product.value(QStringLiteral("DiscountObj")).toObject();
    r.discountType = d.value(QStringLiteral("Type")).toInt();
    r.discountObjPrice = money(d, "ProductPrice");
    r.discountObjAllowsDiscount = d.value(QStringLiteral("IsAllowDiscount")).toBool();
    r.discountObjRate = d.value(QStringLiteral("DiscountRate")).toDouble();
    r.unitName = str(product, "UnitName");
    r.unitRatio = num("UnitRatio");
    r.barCode = str(product, "BarCode");
    r.productName = str(product, "ProductName");
    r.productId = str(product, "ProductId");
    r.unitId = str(product, "UnitId");
    r.id = str(product, "Id");
    r.allowDiscount = product.value(QStringLiteral("IsAllowDiscount")).toBool();
    // "Type" and "ProductPrice" are read from the product itself here. The discount object has
    // keys of the same names, which went into discountType and discountObjPrice above, and the two
    // pairs must not be mixed up.
    r.offerType = int(Json::number(product, QStringLiteral("Type")));
    r.offerPrice = Json::money(product, QStringLiteral("ProductPrice"));
    r.scaleProduct = product.value(QStringLiteral("isScaleProduct")).toBool();
    r.weight = Json::number(product, QStringLiteral("ProductWeight"));
    // Only the value 2 asks for the promotion again; scannedProduct() sets it for weighed goods.
    r.asksPromotion = product.value(QStringLiteral("QueryType")).toInt() == 2;
    return r;
}

// Overwrites the line's discount fields instead of merging them, so nothing of an earlier
// promotion remains. The other fields of the line stay as they were.
void addReturnPromotion(Returns::LineRecord &line, const QJsonObject &data)
{
    // Qt gives an undefined value for an index past the end, so an empty list becomes an empty
    // product here and not an invalid access.
    const QJsonObject first = data.value(QStringLiteral("ProductList")).toArray().at(0).toObject();
    const SalePricing::Promotion p = ProductRecords::promotion(first);
    // Only the keys a return line prices by count; one the server left out reads as
    // nothing (the price to the fen, as the line's other prices).
    const auto has = [&p](SalePricing::Promotion::Key key) {
        // Both tests must hold: the server sent the key, and it is in the mask of keys a return
        // uses. A key that was sent but is outside the mask is treated as absent.
        return p.has(key) && (SalePricing::Promotion::ReturnKeys & key) != 0;
    };
    line.discountType = has(SalePricing::Promotion::TypeKey) ? p.type : 0;
    line.discountObjPrice = has(SalePricing::Promotion::ProductPriceKey)
                                ? Money::fromYuan(p.productPrice.yuan())
                                : Money();
    line.discountObjAllowsDiscount =
        has(SalePricing::Promotion::IsAllowDiscountKey) && p.allowDiscount;
    // Kept as a plain percentage, the form lineRecord() reads from the discount object.
    line.discountObjRate =
        has(SalePricing::Promotion::DiscountRateKey) ? p.discountRate.percent() : 0;
    // Replaces the product's own "IsAllowDiscount" that lineRecord() read, so without that
    // permission in the promotion the line takes no discount.
    line.allowDiscount = line.discountObjAllowsDiscount;
}

Returns::LineRecord scannedProduct(const QJsonObject &row)
{
    // Changes a copy of the row. A "QueryType" already in it is replaced, so isScaleProduct alone
    // decides: true gives 2 and asksPromotion becomes true, anything else gives 1 and it becomes
    // false.
    QJsonObject product = row;
    product.insert(QStringLiteral("QueryType"),
                   product.value(QStringLiteral("isScaleProduct")).toBool() ? 2 : 1);
    return lineRecord(product);
}

Returns::ReturnMember member(const QJsonObject &record)
{
    Returns::ReturnMember m;
    // Goes by the record having any key at all, not by the id, so a record without "ClientId"
    // still counts as known and has an empty id.
    m.known = !record.isEmpty();
    m.id = Json::text(record, QStringLiteral("ClientId"));
    m.code = Json::text(record, QStringLiteral("ClientCode"));
    m.name = Json::text(record, QStringLiteral("ClientName"));
    m.totalPoints = Json::number(record, QStringLiteral("TotalPoints"));
    m.preAmt = Json::money(record, QStringLiteral("PreAmt"));
    m.birth = Json::text(record, QStringLiteral("ClientBirth"));
    m.birthType = static_cast<int>(Json::number(record, QStringLiteral("BirthType")));
    const QJsonValue rate = record.value(QStringLiteral("DiscountRate"));
    // Without a numeric rate the member pays the full price. Reading the missing value as 0 would
    // mean a rate of 0 percent instead.
    m.rate = Json::isNumber(rate) ? Rate::fromPercent(Json::number(rate)) : Rate::full();
    m.openMicro = static_cast<int>(Json::number(record, QStringLiteral("IsOpenMicro")));
    return m;
}

// A debt stays negative in the balance; it is split into balance and arrears only when a receipt
// or a message is built.
Returns::MemberPurse memberPurse(const QJsonObject &member)
{
    Returns::MemberPurse p;
    p.balance = Json::money(member, QStringLiteral("PreAmt"));
    return p;
}

} // namespace ReturnRecords
