#include "Shift/shiftsettings.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "settings/shopsettings.h"

namespace ShiftFigures {

bool isMemberStore()
{
    return ShopSettings::current().isMemberStore();
}

PaySwitches refreshPaySwitches()
{
    return currentPaySwitches();
}

PaySwitches currentPaySwitches()
{
    return PaySwitches{ShopSettings::current().alipay() == 1,
                       ShopSettings::current().weChatPay() == 1};
}

QJsonObject handOverRequest(const Totals &t)
{
    const UserLoginInfo &u = Session::current().login();
    return handOverRequest(t, ShiftIds{u.getDeviceId(), u.getUserId(), u.getSobId()});
}

} // namespace ShiftFigures
