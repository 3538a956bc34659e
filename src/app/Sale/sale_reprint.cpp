// The receipt of the cashier's last sale on this till, printed again from the server's
// record of it.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "Print/print.h"
#include "api/lastsalereceipt.h"

#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "StringUtil.h"
#include "api/SaleApi.h"
#include "settings/shopsettings.h"

#include <QLineEdit>
#include <QtDebug>

void Sale::on_printLast_clicked()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    const ServerReply reply = SaleApi::lastDetail();
    qDebug().noquote() << "上一单" << StringUtil::QJsonToQString(reply.raw);
    if (!reply.ok) {
        Common::banner(
            2, reply.message.isEmpty() ? QStringLiteral("获取上一单失败") : reply.message, this);
        ui->scanBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QJsonObject sale = reply.dataObject();
    if (!LastSaleReceipt::hasSale(sale)) {
        Common::banner(2, QStringLiteral("登录后您还没有销售,无法打印"), this);
        return;
    }

    const UserLoginInfo &user = Session::current().login();
    LastSaleReceipt::Session session;
    session.deviceId = user.getDeviceId();
    session.userId = user.getUserId();
    session.printSet = Common::getPrintSet();
    session.isOpenClientPayVal =
        ShopSettings::current().isChain()
            ? 0
            : ShopSettings::current().configInt(QStringLiteral("IsMemberStore"));
    Print *p = printer();
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{LastSaleReceipt::job(sale, session)});
    p->start(QThread::InheritPriority);
    Common::banner(1, QStringLiteral("已提交打印"), this);
    ui->scanBarcode->setFocus(Qt::OtherFocusReason);
}
