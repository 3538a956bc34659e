/*
 * Builds the JSON of a return from its lines and the screen's values, in steps that each add to
 * the same bill object. buildBill makes the bill and spreads the reduction over the lines,
 * addRefund adds the tenders and the sale's id, and addSaved adds what the save answered and the
 * member's new balance. sameReturnKey reads fields of the first two steps, and memberPush those of
 * addSaved, so the order matters. Nothing is kept between calls; the functions work on their
 * arguments alone.
 */
#include "SaleReturn/returnsave.h"

#include "JsonRead.h"

#include <QJsonDocument>

namespace ReturnSave {

namespace {

// Rounded to the fen, as the amounts of the record are written.
double rounded(double x)
{
    return Money::fromYuan(x).yuan();
}

// The typed text is wrapped as a JSON string so that it is read by the same Json::number as the
// fields of the refund.
double reductionValue(const QString &text)
{
    return Json::number(QJsonValue(text));
}

} // namespace

// True when each line returns the full count sold at its unchanged price. One differing line is
// enough for false, and a return without lines gives true.
bool linesUnchanged(const Returns::ReturnBill &lines)
{
    for (const Returns::ReturnLine &l : lines.lines()) {
        if (l.count != l.sold || l.afterPrice != l.price)
            return false;
    }
    return true;
}

QJsonObject refundInput(const Returns::RefundParty &party, const QString &clientId, bool wholeBill,
                        bool isRelate, const Returns::OriginalTenders &o)
{
    QJsonObject in{
        {QStringLiteral("BillType"), 2},        {QStringLiteral("FAReceAmt"), party.refundText},
        {QStringLiteral("ClientId"), clientId}, {QStringLiteral("AllBillReturn"), wholeBill},
        {QStringLiteral("isRelate"), isRelate}, {QStringLiteral("Balance"), party.purse.text()}};
    // The original sale's tenders and their accounts go in only when the whole bill is returned;
    // for a partial return these six keys are absent rather than zero.
    if (wholeBill) {
        in.insert(QStringLiteral("BankAmt"), o.bank.yuan());
        in.insert(QStringLiteral("BankAccountId"), o.bankAccountId);
        in.insert(QStringLiteral("CashAmt"), o.cash.yuan());
        in.insert(QStringLiteral("CashAccountId"), o.cashAccountId);
        in.insert(QStringLiteral("PreAmt"), o.pre.yuan());
        in.insert(QStringLiteral("PreAccountId"), o.preAccountId);
    }
    return in;
}

// Works in two passes: the loop gives each line its rounded part of the reduction, then one line
// is corrected so that the lines add up to the bill's DiscountAmt. TotalPoints is written here
// from the screen and again by addSaved.
QJsonObject buildBill(const Returns::ReturnBill &lines, const Screen &s)
{
    QJsonObject bill{{QStringLiteral("Type"), 2},
                     {QStringLiteral("ContactId"), s.contactId},
                     {QStringLiteral("SOBId"), s.sobId},
                     {QStringLiteral("ClientId"), s.clientId},
                     {QStringLiteral("ClientName"), s.clientName},
                     {QStringLiteral("OtherFee"), 0},
                     {QStringLiteral("ReturnRemark"), QString()},
                     {QStringLiteral("CreateUserId"), s.userId},
                     {QStringLiteral("ReturnAmt"), s.total.yuan()},
                     {QStringLiteral("TotalPoints"), s.points},
                     {QStringLiteral("DeviceId"), s.deviceId},
                     {QStringLiteral("UserId"), s.userId}};
    const double value = reductionValue(s.reductionText);
    const double total = s.total.yuan();
    bill.insert(QStringLiteral("RavAmt"), value);
    double favAmt = 0;
    if (s.reductionByAmount == 0) {
        // An empty or zero rate is no reduction. The rate is taken of what the full
        // reduction leaves, as the refund is.
        const double rate = value == 0 ? 100.0 : value;
        bill.insert(QStringLiteral("DiscountRate"), rate);
        // With a total of 100, a full reduction of 10 and a rate of 90, the reduction is 90 * 10 /
        // 100 = 9 and DiscountAmt is 81 + 10 = 91, so the two again make up the total.
        favAmt = rounded((total - s.fullReduAmt) * (100 - rate) / 100);
        bill.insert(QStringLiteral("DiscountAmt"),
                    rounded((total - s.fullReduAmt) * rate / 100 + s.fullReduAmt));
    } else {
        // A reduction by amount is taken off the total directly: 5 off 100 leaves 95. The full
        // reduction plays no part in this branch.
        favAmt = rounded(value);
        bill.insert(QStringLiteral("DiscountAmt"), rounded(total - value));
    }

    QJsonArray list;
    double sold = 0;
    double count = 0;
    double afterSum = 0;
    // Row of the line with the lowest AfterAmt so far; -1 means there are no lines, and the
    // correction after the loop is then skipped.
    int smallest = -1;
    for (int row = 0; row < lines.size(); ++row) {
        const Returns::ReturnLine &l = lines.line(row);
        const double price = l.price.yuan();
        const double n = l.count.toDouble();
        const double amount = l.amount.yuan();
        const QString detailId = l.saleDetailId.trimmed();
        // A blank id, "0" and "false" all mean that the line has no sale line behind it; such a
        // line is sent with a PointRule of 0.
        const bool fromSale = !detailId.isEmpty() && detailId != QLatin1String("0") &&
                              detailId != QLatin1String("false");
        // Each line bears the reduction in proportion to its amount: 30 of a total of 100 bears
        // 2.7 of a reduction of 9. A zero total would divide by zero, so the share is then 0.
        const double share = total == 0 ? 0.0 : amount / total * favAmt;
        const double afterPrice = n == 0 ? 0.0 : rounded((amount - share) / n);
        // Taken from the rounded unit price, not from the line's amount, so that price times count
        // fits the line; this is where the odd fen arise.
        const double afterAmt = rounded(afterPrice * n);
        const QString barCode = l.barCode.trimmed();
        // The objects are appended in row order, so an index in the list is also the row of the
        // line. The trimmed bar code only decides whether the line has one; a code that is there
        // is sent as it stands.
        list.append(QJsonObject{
            {QStringLiteral("ProductId"), l.productId},
            {QStringLiteral("UnitId"), l.unitId},
            {QStringLiteral("ReturnPrice"), price},
            {QStringLiteral("ReturnCount"), n},
            {QStringLiteral("DiscountPrice"), l.afterDiscountPrice.yuan()},
            {QStringLiteral("DiscountRate"), l.discountRate.percent()},
            {QStringLiteral("ReturnAmt"), amount},
            {QStringLiteral("Id"), l.saleDetailId},
            {QStringLiteral("UnitName1"), l.unitRatio > 0 ? l.unitName : QString()},
            {QStringLiteral("PointRule"), fromSale ? QJsonValue(s.pointRule) : QJsonValue(0)},
            {QStringLiteral("AfterPrice"), afterPrice},
            {QStringLiteral("AfterAmt"), afterAmt},
            {QStringLiteral("DiscountAmt"), rounded((price - afterPrice) * n)},
            {QStringLiteral("ProductName"), l.productName},
            {QStringLiteral("BarCode"),
             barCode.isEmpty() ? QStringLiteral("无码收银") : l.barCode}});
        // The strict comparison keeps the first of several equally small lines.
        if (smallest < 0 ||
            afterAmt < list.at(smallest).toObject().value(QStringLiteral("AfterAmt")).toDouble())
            smallest = row;
        sold += price * n;
        count += n;
        afterSum += afterAmt;
    }
    // What the goods cost at their ReturnPrice less the refund shown on the screen, so it covers
    // every kind of reduction at once.
    bill.insert(QStringLiteral("DisAmt"), rounded(sold - Decimal::read(s.refundText)));

    // What the rounding of the shares left over goes to the smallest line.
    if (smallest >= 0) {
        QJsonObject line = list.at(smallest).toObject();
        const double left = bill.value(QStringLiteral("DiscountAmt")).toDouble() - afterSum;
        const double n = line.value(QStringLiteral("ReturnCount")).toDouble();
        const double afterAmt = rounded(line.value(QStringLiteral("AfterAmt")).toDouble() + left);
        const double afterPrice = n == 0 ? 0.0 : rounded(afterAmt / n);
        line.insert(QStringLiteral("AfterAmt"), afterAmt);
        line.insert(QStringLiteral("AfterPrice"), afterPrice);
        line.insert(
            QStringLiteral("DiscountAmt"),
            rounded((line.value(QStringLiteral("ReturnPrice")).toDouble() - afterPrice) * n));
        // The line taken out above is a copy, so the changes count only once it is put back; the
        // list in turn must be complete before it goes into the bill.
        list.replace(smallest, line);
    }
    bill.insert(QStringLiteral("ProductList"), list);

    // A reduction that rounds to nothing is written as a rate of 100, otherwise as the amount in
    // FavAmt. A reduction by rate has its DiscountRate from above.
    if (s.reductionByAmount == 1) {
        if (favAmt == 0)
            bill.insert(QStringLiteral("DiscountRate"), 100);
        else
            bill.insert(QStringLiteral("FavAmt"), Money::fromYuan(favAmt).text());
    }
    bill.insert(QStringLiteral("returnTotalCount"), count);
    bill.insert(QStringLiteral("ProductCount"), count);
    return bill;
}

void addRefund(QJsonObject &bill, const QJsonObject &refund, double fractionAmt, double fullReduAmt,
               const QString &saleId)
{
    // A negative full reduction means there is none to record, and the key is left out; zero is
    // written.
    if (fullReduAmt >= 0)
        bill.insert(QStringLiteral("FullReduAmt"), fullReduAmt);
    for (const char *key :
         {"FAReceAmt", "ReceAmt", "CashAmt", "BankAmt", "PreAmt", "RemainPreAmt", "GivechangeAmt"})
        bill.insert(QLatin1String(key), Json::number(refund, QLatin1String(key)));
    bill.insert(QStringLiteral("FractionAmt"), fractionAmt);
    bill.insert(QStringLiteral("payType"), Json::text(refund, QStringLiteral("payType")));
    bill.insert(QStringLiteral("ClientType"), QStringLiteral("2"));
    bill.insert(QStringLiteral("SaleId"), saleId);
    const double pre = Json::number(refund, QStringLiteral("PreAmt"));
    const double remain = Json::number(refund, QStringLiteral("RemainPreAmt"));
    // Only a positive remainder is added: PreAmt 20 with a remainder of 30 gives 50, with one of
    // -30 it stays 20.
    bill.insert(QStringLiteral("SaleReturnRemainPreAmt"), remain > 0 ? pre + remain : pre);
}

// Two bills with the same member, sale, amount and lines give the same text, since QJsonObject
// keeps its keys sorted and the compact form adds no spacing. SaleId comes from addRefund, so the
// key is taken after it.
QString sameReturnKey(const QJsonObject &bill)
{
    QJsonObject key;
    for (const char *k : {"ClientId", "SaleId", "DiscountAmt", "ProductList"})
        key.insert(QLatin1String(k), bill.value(QLatin1String(k)));
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

void addSaved(QJsonObject &bill, const QJsonObject &refund, const QJsonObject &saved,
              const Member &m)
{
    bill.insert(QStringLiteral("TotalPoints"), m.points);
    bill.insert(QStringLiteral("AllIntegral"), m.allPoints);
    bill.insert(QStringLiteral("ClientCode"), m.clientCode);
    bill.insert(QStringLiteral("ReturnNo"), Json::text(saved, QStringLiteral("ReturnNo")));
    bill.insert(QStringLiteral("CreateDate"), Json::text(saved, QStringLiteral("CreateDate")));
    // What is not paid out of the refund (a negative change) pays off the member's debt.
    const double after = Json::number(refund, QStringLiteral("ClientRemainAmt")) +
                         Json::number(refund, QStringLiteral("PreAmt")) +
                         qMax(0.0, -Json::number(refund, QStringLiteral("GivechangeAmt")));
    // With ClientRemainAmt -50, PreAmt 20 and a change of -10 the sum is -50 + 20 + 10 = -20: a
    // balance of 0 and arrears of 20. One of the two is always 0, and arrears are written without
    // a sign.
    if (after > 0) {
        bill.insert(QStringLiteral("ClientBalance"), rounded(after));
        bill.insert(QStringLiteral("ClientArrears"), 0);
    } else {
        bill.insert(QStringLiteral("ClientBalance"), 0);
        bill.insert(QStringLiteral("ClientArrears"), rounded(-after));
    }
}

// RemainAmt and RemainArrears are copied from the bill, so addSaved must have run on it first. The
// points left are the member's points less those taken back: 500 less 20 gives 480.
QJsonObject memberPush(const QJsonObject &bill, const QJsonObject &refund, const QJsonObject &saved,
                       const QString &originalSaleNo, const Member &m)
{
    return QJsonObject{
        {QStringLiteral("Type"), 2},
        {QStringLiteral("BusinessId"), Json::text(saved, QStringLiteral("ReturnId"))},
        {QStringLiteral("BusinessNo"),
         originalSaleNo.isEmpty() ? QStringLiteral("未关联") : originalSaleNo},
        {QStringLiteral("ClientId"), m.clientId},
        {QStringLiteral("TotalPoints"), m.points},
        {QStringLiteral("Amt"), Json::number(refund, QStringLiteral("FAReceAmt"))},
        {QStringLiteral("GivingAmt"), 0},
        {QStringLiteral("RemainAmt"), bill.value(QStringLiteral("ClientBalance"))},
        {QStringLiteral("RemainArrears"), bill.value(QStringLiteral("ClientArrears"))},
        {QStringLiteral("RemainTotalPoints"), m.allPoints - m.points}};
}

// ReturnCount is the total that buildBill summed over the lines. The save's date has the T between
// day and time replaced by a space.
QJsonObject smsPush(const QJsonObject &bill, const QJsonObject &refund, const QJsonObject &saved,
                    const Member &m, const QString &contactId, const QString &sobId,
                    const QString &userId)
{
    return QJsonObject{
        {QStringLiteral("Type"), 5},
        {QStringLiteral("BusiDate"), Json::text(saved, QStringLiteral("ReturnDate"))
                                         .replace(QLatin1Char('T'), QLatin1Char(' '))},
        {QStringLiteral("ContactId"), contactId},
        {QStringLiteral("SOBId"), sobId},
        {QStringLiteral("ClientId"), m.clientId},
        {QStringLiteral("UserId"), userId},
        {QStringLiteral("Points"), m.points},
        {QStringLiteral("TotalPoints"), m.allPoints - m.points},
        {QStringLiteral("Amt"), Json::number(refund, QStringLiteral("FAReceAmt"))},
        {QStringLiteral("GivingAmt"), 0},
        {QStringLiteral("ReturnCount"), bill.value(QStringLiteral("returnTotalCount"))}};
}

QJsonObject receiptJob(const QJsonObject &bill, const QJsonObject &printSet, bool chainEdition,
                       int memberStore)
{
    // The print settings go into a copy, so the bill itself stays free of them. In the chain
    // edition isOpenClientPayVal is 0 whatever memberStore says.
    QJsonObject job = bill;
    job.insert(QStringLiteral("isOpenClientPayVal"), chainEdition ? 0 : memberStore);
    job.insert(QStringLiteral("IsFraction"), 1);
    job.insert(QStringLiteral("PrintSet"), printSet);
    job.insert(QStringLiteral("BillType"), 2);
    return job;
}

} // namespace ReturnSave
