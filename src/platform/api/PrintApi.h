#pragma once

// The print actions of the server (Print/...).

#include "HttpClient.h"

#include <QJsonObject>
#include <QString>

namespace PrintApi {

// The print settings as the till keeps them (the PrintSet record: the shop's settings
// under the till's keys), read as the windows show and use them.
struct Settings
{
    // "NowPrint" as a whole number, as the settings page shows its switch (2 off, anything
    // else on); 0 when it is absent, not a number or not whole.
    int nowPrint = 0;
    // "NowPrint" read as any number, cut to a whole one, as the hand-over reads its
    // "交班后打印" switch.
    int nowPrintCut = 0;
    int paperWidth = 58; // 58 or 80 mm, as every receipt reads "WidthType"
    QString printName;
    QString printIp;
    QString topTitle;
    QString bottomTitle;
};
Settings settingsOf(const QJsonObject &printSet);
// The settings the session holds now (AccountData::printSet).
Settings current();

// What the server keeps of this user's print settings.
struct SettingsReply : ServerReply
{
    bool hasData = false; // the account has print settings at all ("HasData")
    // The server's record (SettingData, lower-case keys) under the PrintSet keys the till
    // reads; values unchanged, bookkeeping keys left out.
    QJsonObject printSet;
    Settings settings; // the same, typed
};
// The print settings of this user.
SettingsReply settings();
// The PrintSet record of the server's SettingData.
QJsonObject printSetOf(const QJsonObject &settingData);

// The print settings a save posts, with the session's ContactId, SOBId and UserId.
struct SavedSettings
{
    QString printName;
    int widthType = 1; // 1 the 58 mm paper, 2 the 80 mm; sent as text
    QString topTitle;
    QString bottomTitle;
    // The page's switch (1 a receipt after each sale, 2 none; sent as text) and printer
    // address. The settings an account gets at first carry neither.
    bool withSwitch = true;
    int nowPrint = 1;
    QString printIp;
};
// Once the server has stored them, the session reads them at once and the next session
// starts with them (AccountData::savePrintSet).
ServerReply saveSettings(const SavedSettings &s);

// Who asks for a receipt template: the print thread carries its own copy of the session.
struct TemplateQuery
{
    QString apiHost; // "<base>" of the actions
    QString contactId;
    QString userId;
    QString sobId;
    int widthType = 0; // 1 the 80 mm paper, 2 the 58 mm
    int busiType = 0;  // 0: none is named
};
// The shop's saved template of a receipt kind.
struct TemplateReply : ServerReply
{
    bool hasData = false; // "HasData" is the boolean true
    QString content;      // the template's text; empty when it is not a text
    QString topTitle;
    QString bottomTitle;
};
TemplateReply receiptTemplate(const TemplateQuery &q);

} // namespace PrintApi
