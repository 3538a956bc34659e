/*
 * Fetches the last sale of this user on this till and builds the print job for its receipt.
 * fetch() asks the server and tells three outcomes apart: a failed request, an answer without a
 * sale, and a sale ready to print. Only for the last does it collect the till's settings with
 * current() and hand them to job() together with the sale.
 */
#include "api/lastsalereceipt.h"

#include "Common.h"
#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/SaleApi.h"
#include "api/printrecords.h"
#include "api/reportrecords.h"

#include <QtDebug>

namespace LastSaleReceipt {

// A sale is recognised by the number of keys alone: two or fewer, as in an empty object, count as
// no sale. Which keys they are is not checked.
bool hasSale(const QJsonObject &data)
{
    return data.size() >= 3;
}

QJsonObject job(const QJsonObject &sale, const Session &session)
{
    QJsonObject job;
    // Copied as they came. A key the sale lacks stays out of the job, because Qt does not insert
    // an undefined value; the amounts below are written as 0 in that case.
    for (const char *key : {"SaleNo", "ClientName", "ClientCode"})
        job.insert(QLatin1String(key), sale.value(QLatin1String(key)));
    // "Points" are this sale's, "TotalPoints" the member's: the receipt names them the
    // other way round.
    job.insert(QStringLiteral("TotalPoints"), Json::number(sale, QStringLiteral("Points")));
    job.insert(QStringLiteral("AllIntegral"), Json::number(sale, QStringLiteral("TotalPoints")));
    job.insert(QStringLiteral("CreateDate"), Json::text(sale, QStringLiteral("CreateDate")));
    for (const char *key :
         {"SaleAmt", "FavAmt", "FullReduAmt", "FAReceAmt", "FractionAmt", "CashAmt", "BankAmt",
          "PreAmt", "AlipayAmt", "WeChatAmt", "GivechangeAmt"})
        job.insert(QLatin1String(key), Json::money(sale, QLatin1String(key)).yuan());
    for (const char *key : {"DiscountRate", "ProductCount"})
        job.insert(QLatin1String(key), Json::number(sale, QLatin1String(key)));
    job.insert(QStringLiteral("payType"), ReportRecords::payType(sale));
    job.insert(QStringLiteral("ProductList"), sale.value(QStringLiteral("ProductList")));
    // From here the values describe the till and user printing now, not the sale.
    job.insert(QStringLiteral("DeviceId"), session.deviceId);
    job.insert(QStringLiteral("UserId"), session.userId);
    job.insert(QStringLiteral("PrintSet"), session.printSet);
    job.insert(QStringLiteral("BillType"), 1);
    job.insert(QStringLiteral("isOpenClientPayVal"), session.isOpenClientPayVal);
    job.insert(QStringLiteral("IsFraction"), 1);
    // A negative balance is the member's debt.
    const Money balance = Json::money(sale, QStringLiteral("Balance"));
    // Both keys are written either way: a balance of -12.50 gives ClientBalance 0 and
    // ClientArrears 12.5, a balance of 8 gives 8 and 0.
    if (balance.isNegative()) {
        job.insert(QStringLiteral("ClientBalance"), 0);
        job.insert(QStringLiteral("ClientArrears"), (-balance).yuan());
    } else {
        job.insert(QStringLiteral("ClientBalance"), balance.yuan());
        job.insert(QStringLiteral("ClientArrears"), 0);
    }
    return job;
}

Session current()
{
    // The leading :: is needed, since Session alone means this namespace's own struct of settings.
    const UserLoginInfo &user = ::Session::current().login();
    Session session;
    session.deviceId = user.getDeviceId();
    session.userId = user.getUserId();
    session.printSet = Common::getPrintSet();
    session.isOpenClientPayVal = PrintRecords::storedValueSwitch();
    return session;
}

Reprint fetch()
{
    Reprint out;
    const ServerReply reply = SaleApi::lastDetail();
    qDebug().noquote() << "上一单" << StringUtil::QJsonToQString(reply.raw);
    // kind keeps its initial value here, and the message says why the request failed. This test
    // comes before hasSale(), or a failed request could pass for a till without sales.
    if (!reply.ok) {
        out.message = reply.message;
        return out;
    }
    const QJsonObject sale = reply.dataObject();
    if (!hasSale(sale)) {
        out.kind = Reprint::NoSale;
        return out;
    }
    out.kind = Reprint::Ready;
    out.job = job(sale, current());
    return out;
}

} // namespace LastSaleReceipt
