#pragma once

#include "BaseLogic.h"

// Sends the stored usage-statistics rows (DataStatisticsLog of the system database) and
// answers "uploadDataStatisLogResult(QJsonObject)"; the reply's Message lists the IDs the
// server took, each in single quotes, separated by commas. The rows are not removed here.
class UploadDataStatisLog : public BaseLogic
{
    Q_OBJECT
public:
    explicit UploadDataStatisLog(QObject *parent = nullptr);
    void uploadDataStatisLogExc();

signals:
    void uploadDataStatisLogResult(QJsonObject reply);
};
