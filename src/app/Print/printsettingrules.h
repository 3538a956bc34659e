#pragma once

// The rules of the print settings page that need no screen: the settings as the page
// shows them and the settings it saves. The layer reads the shop's settings (PrintApi)
// and writes the test page's sample sale (PrintRecords).

#include "api/PrintApi.h"

#include <QString>

class UserLoginInfo;

namespace PrintSettingRules {

// The footer every save writes (two blanks between the phrases).
QString defaultBottomTitle();

// NowPrint as the page keeps it: the number in decimal ("2" off, anything else on).
QString nowPrintText(const PrintApi::Settings &settings);
// WidthType as the page keeps it: "2" for 80 mm paper, "1" for anything else.
QString widthText(const PrintApi::Settings &settings);

// What a save of the page posts (PrintApi::saveSettings): its switch ("2" no receipt
// after a sale), printer, address and paper ("1" 58 mm, "2" 80 mm) as the page keeps them,
// under the account's name and the default footer, which every save writes.
PrintApi::SavedSettings pageSettings(const QString &nowPrint, const QString &printName,
                                     const QString &printIp, const QString &widthText,
                                     const UserLoginInfo &session);
// The settings an account without any gets at once: 58 mm, the default queue, the
// account's name on top and the default footer.
PrintApi::SavedSettings firstSettings(const QString &defaultPrinter, const UserLoginInfo &session);

} // namespace PrintSettingRules
