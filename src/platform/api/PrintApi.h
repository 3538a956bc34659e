#pragma once

// The print actions of the server (Print/...).

#include "HttpClient.h"

#include <QJsonObject>
#include <QString>

namespace PrintApi {

// The print settings of a user (the body of PrintSettingRules::loadRequest): Data
// {HasData, SettingData}.
ServerReply settings(const QJsonObject &request);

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
