#include "SaleReturn/returncontroller.h"

#include "checkout/billid.h"

#include "StringUtil.h"
#include "api/SaleApi.h"
#include "api/returnrecords.h"

#include <QtDebug>

ReturnController::ReturnController(QObject *parent) : QObject(parent) {}

QString ReturnController::unsureSaveText()
{
    return QStringLiteral("网络异常，退货可能已保存，再次结算不会重复保存");
}

ReturnController::SaveOutcome ReturnController::save(QJsonObject record)
{
    SaveOutcome out;
    // Changed goods make another return: under the old id the server would answer with
    // the first one and store nothing. A return that may be stored goes again under its
    // id, whatever the settlement.
    if (!m_saveUnsure)
        SavedBill::tillBillIdFor(m_tillBillId, m_tillBillGoods,
                                 ReturnRecords::sameReturnKey(record));
    record.insert(QStringLiteral("TillBillId"), m_tillBillId);
    qDebug().noquote() << "productInfo" << StringUtil::QJsonToQString(record);
    out.record = record;

    const ServerReply r = SaleApi::addReturn(record);
    if (!r.ok) {
        // Sent without an answer, or answered with an error page or an HTTP 5xx, the
        // return may be stored: the screen stays as it was sent. Only a refusal naming
        // its id proves it unstored; the session's, a right's or the connection's does not.
        m_saveUnsure = r.leavesUnsure(m_saveUnsure, m_tillBillId);
        qWarning().noquote() << "新增销售退货失败" << r.status << r.message;
        out.message = r.outcomeUnknown() ? unsureSaveText() : r.message;
        if (out.message.isEmpty())
            out.message = QStringLiteral("保存退货单失败");
        return out;
    }
    m_saved = true;
    m_saveUnsure = false;
    m_tillBillId.clear();
    out.stored = true;
    out.saved = r.raw.value(QStringLiteral("Data")).toObject();
    return out;
}
