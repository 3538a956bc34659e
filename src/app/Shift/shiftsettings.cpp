#include "Shift/shiftsettings.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"

namespace ShiftFigures {

int configInt(const QString &code)
{
    return AppProperty::shop().configInt(code);
}

bool isMemberStore()
{
    return AppProperty::shop().isMemberStore();
}

PaySwitches refreshPaySwitches()
{
    AppProperty::shop().readPaySwitches();
    return currentPaySwitches();
}

PaySwitches currentPaySwitches()
{
    return PaySwitches{AppProperty::isOpenAlipay == 1, AppProperty::isOpenWeChatPay == 1};
}

QJsonObject handOverRequest(const Totals &t)
{
    const UserLoginInfo &u = AppProperty::userLoginInfo;
    return handOverRequest(t, ShiftIds{u.getDeviceId(), u.getUserId(), u.getSobId()});
}

} // namespace ShiftFigures
