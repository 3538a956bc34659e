#pragma once

// The rules of the print settings page that need no screen: reading the shop's settings
// as the server sends them, the settings the page saves, and the sample sale of the test
// page.

#include "api/PrintApi.h"

#include <QJsonObject>
#include <QString>

class UserLoginInfo;

namespace PrintSettingRules {

// The footer every save writes (two blanks between the phrases).
QString defaultBottomTitle();

// The record of the print settings (PrintApi::settings: SettingData, lower-case keys) under
// the PrintSet keys the till reads; values unchanged, bookkeeping keys left out.
QJsonObject fromServer(const QJsonObject &settingData);

// A switch of the record as a whole number: a number, or a text that reads as one; 0 when
// it is absent, not a number or not whole.
int switchValue(const QJsonObject &printSet, const QString &key);
// NowPrint as the page keeps it: the number in decimal ("2" off, anything else on).
QString nowPrintText(const QJsonObject &printSet);
// WidthType as the page keeps it: "2" for 80 mm paper (2 or "2"), "1" for anything else.
QString widthText(const QJsonObject &printSet);

// What a save of the page posts (PrintApi::saveSettings): its switch ("2" no receipt
// after a sale), printer, address and paper ("1" 58 mm, "2" 80 mm) as the page keeps them,
// under the account's name and the default footer, which every save writes.
PrintApi::SavedSettings pageSettings(const QString &nowPrint, const QString &printName,
                                     const QString &printIp, const QString &widthText,
                                     const UserLoginInfo &session);
// The settings an account without any gets at once: 58 mm, the default queue, the
// account's name on top and the default footer.
PrintApi::SavedSettings firstSettings(const QString &defaultPrinter, const UserLoginInfo &session);

// The page's state as the test page prints it.
struct TestPage
{
    QString topTitle;
    QString bottomTitle;
    QString printName;
    QString widthText; // "1" 58 mm, else 80 mm
};

// The sample sale of the test page: two products paid in cash, printed with the titles,
// queue and paper shown on the page. `isMemberStore` is the shop's "IsMemberStore" code
// as a number, which the chain edition ignores.
QJsonObject testPrintJob(const TestPage &page, const UserLoginInfo &session, bool chainEdition,
                         int isMemberStore);

} // namespace PrintSettingRules
