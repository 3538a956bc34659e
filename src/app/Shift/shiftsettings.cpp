#include "Shift/shiftsettings.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"

namespace ShiftFigures {

int configInt(const QString &code)
{
    return Common::getSysConfigValueByCode(code).trimmed().toInt();
}

bool isMemberStore()
{
    return configInt(QStringLiteral("IsMemberStore")) == 1;
}

PaySwitches refreshPaySwitches()
{
    AppProperty::isOpenAlipay = configInt(QStringLiteral("IsAlipay"));
    AppProperty::isOpenWeChatPay = configInt(QStringLiteral("IsWXpay"));
    AppProperty::contactAlipayType = configInt(QStringLiteral("AlipayType"));
    return currentPaySwitches();
}

PaySwitches currentPaySwitches()
{
    return PaySwitches{AppProperty::isOpenAlipay == 1, AppProperty::isOpenWeChatPay == 1};
}

QJsonObject totalsRequest(const QString &type)
{
    return ServerRequest::make({{QStringLiteral("Type"), type}},
                               ServerRequest::WithUser | ServerRequest::WithDevice);
}

QJsonObject handOverRequest(const Totals &t)
{
    const UserLoginInfo &u = AppProperty::userLoginInfo;
    return handOverRequest(t, ShiftIds{u.getDeviceId(), u.getUserId(), u.getSobId()});
}

} // namespace ShiftFigures
