#pragma once

#include "BaseLogic.h"

// Sends the stored usage-statistics rows (DataStatisticsLog of the system database) and
// answers "uploadDataStatisLogResult(bool, QString)": whether the server took them, and
// the IDs it took (its reply's Message), each in single quotes, separated by commas. The
// rows are not removed here.
class UploadDataStatisLog : public BaseLogic
{
    Q_OBJECT
public:
    explicit UploadDataStatisLog(QObject *parent = nullptr);
    void uploadDataStatisLogExc();

signals:
    void uploadDataStatisLogResult(bool ok, const QString &takenIds);
};
