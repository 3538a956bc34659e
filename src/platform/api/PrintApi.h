#pragma once

// The print actions of the server (Print/...).

#include "HttpClient.h"

#include <QJsonObject>
#include <QString>

namespace PrintApi {

// The print settings of this user: Data {HasData, SettingData}.
ServerReply settings();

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
// The shop's saved template of a receipt kind: Data {HasData, SettingData}.
ServerReply receiptTemplate(const TemplateQuery &q);

} // namespace PrintApi
