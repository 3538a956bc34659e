#pragma once

// The sale's record as the server takes it ("Sale/AddSale", "Sale/AddSaleHangUp"), written
// from the record the sale rules made (SaleBill::build): every key, its number format and
// which keys are left out. Amounts go as numbers of yuan, the amount off in amount mode
// as its text ("5.00"); the save journal, the receipt and the held bill keep what was
// written.

#include "checkout/settlement.h"
#include "sale/salebill.h"
#include "sale/salepricing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace SaleRecords {

// The whole record, with how it was paid once it was settled.
QJsonObject request(const SaleBill::Record &record);
// The record as a held bill ("Sale/AddSaleHangUp"): request() with, on each line that
// charges its scale labels' amount, that amount as "ScaleAmt", the key a product record
// gives a label's amount by; the bill taken back reads its lines as product records.
QJsonObject heldRequest(const SaleBill::Record &record);
// One of its lines (an element of ProductList).
QJsonObject line(const SaleBill::Line &line);

// A held bill as the server gives it back ("Sale/QuerySaleHangUpDetail"): the member and
// the points it named, its bill discount, and its lines as the product records a scan
// finds, with their count, list price and remark as they were held. Whether a line earns
// points and takes a discount is not part of the held record: the bill that comes back
// asks again (false until then).
struct HeldRecord
{
    QString clientId;
    double totalPoints = 0;
    Money favAmt;      // the amount off in amount mode; 0 in rate mode
    Rate discountRate; // the bill's rate, read when there is no amount off
    QList<SalePricing::Product> lines;
    // The bill as the server gave it: holding it again sends it back as it came.
    QJsonObject given;

    bool isEmpty() const { return given.isEmpty(); }
};
// The held bill of a reply's Data.
HeldRecord heldRecord(const QJsonObject &data);
// The held bill given back to the server ("Sale/AddSaleHangUp") as it came, its lines as
// the ProductList, under this session's keys.
QJsonObject heldAgainRequest(const HeldRecord &held);
// The held bill kept as text on the till (a held bill that could not go back to the
// server), and read back from it; a text that holds no bill reads as an empty one
// (isEmpty).
QString heldText(const HeldRecord &held);
HeldRecord heldFromText(const QString &text);
// The id of a held bill the server answers a hold with (its Data).
QString heldId(const QJsonObject &data);

// What a stored sale's receipt and messages tell beside its record: the server's number
// and date for it, the points, and what the member has left.
struct Stored
{
    QString saleId, saleNo, createDate; // the server's answer (its Data)
    QString clientCode;
    double points = 0;      // the points this sale earned
    double pointsAfter = 0; // the member's points with them
    Money remainingStoredValue;
    Money arrears;       // what the member owes after the sale; never below 0
    Money due;           // the amount due the sale was settled at
    bool wechat = false; // the member follows the shop's WeChat account
};
// The server's answer to a stored sale, read into `stored`.
void readSaved(const QJsonObject &data, Stored *stored);

// The receipt's body: the record with the stored sale's number, date, points and what the
// member has left.
QJsonObject receipt(const SaleBill::Record &record, const Stored &stored);
// The receipt as a print job: the body with the print settings and the shop's stored-value
// switch (`isOpenClientPayVal`).
QJsonObject receiptJob(QJsonObject receipt, const QJsonObject &printSet, int isOpenClientPayVal);
// What a stored sale prints, in order: its receipt (receiptJob) when the cashier asked
// for it and the shop has print settings, then each coupon the sale earned
// (PrintRecords::couponJob), under `printSet` and the stored-value switch. No job: the
// printer only opens the cash drawer.
QJsonArray printJobs(const SaleBill::Record &record, const Stored &stored,
                     const CheckoutRules::Settlement &result, const QJsonObject &printSet,
                     int isOpenClientPayVal);
// The same under the shop's print settings and stored-value switch as they are now.
QJsonArray printJobs(const SaleBill::Record &record, const Stored &stored,
                     const CheckoutRules::Settlement &result);
// The message to the member's WeChat ("Common/PushMessage"); none when the member does
// not follow the shop.
QJsonObject pushMessage(const SaleBill::Record &record, const Stored &stored);
// The text message of the sale ("Common/SmsPushMessage").
QJsonObject smsPushMessage(const SaleBill::Record &record, const Stored &stored);

} // namespace SaleRecords
