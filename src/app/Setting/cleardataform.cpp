/*
 * Builds the page that warns what clearing the local cache costs, and supplies the steps that
 * guard such a clear. The page is fixed text on the shared settings ground and starts nothing
 * itself. The ClearData functions keep no state: one names the unsettled work that forbids a
 * clear, one makes a time-stamped backup path, and one copies the database there and reports
 * through its result and an error text.
 */
#include "Setting/cleardataform.h"

#include "Setting/settingpages.h"

#include "APPConstants.h"
#include "OrderJournal.h"
#include "SaveJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>
#include <QtDebug>

ClearDataForm::ClearDataForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClearDataForm"));
    QWidget *back =
        settingsInfoGround(this, QRect(260, 30, 129, 115),
                           QStringLiteral(":/images/resource/images/cleardataicon.png"),
                           QStringLiteral("清空本地数据缓存"), QRect(90, 180, 491, 40), 22);

    auto *note =
        new QLabel(QStringLiteral("当您同步数据存在问题时，可尝试此操作。清空本地缓存将会导致\n"
                                  "本地尚未上传的数据丢失，在联网状态下操作可降低此风险，"
                                  "请务必谨慎操作！"),
                   back);
    note->setObjectName(QStringLiteral("label_5"));
    note->setGeometry(60, 230, 541, 61);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("font-size:14px;font-family:\"微软雅黑\";font-weight:400;"
                                       "color:rgb(158,158,158);"));
}

namespace ClearData {

// The time runs down to the second, so 5 March 2024, 14:07:09 ends the name in
// "_isclear_20240305140709.db" and later backups get names of their own.
QString backupPath(const QString &homeDir, const QString &sobId, const QDateTime &at)
{
    return homeDir + QStringLiteral("/dbBackup/ALL_DB_") + sobId + APPConstants::DATA_BASE_VER +
           QStringLiteral("_isclear_") + at.toString(QStringLiteral("yyyyMMddhhmmss")) +
           QStringLiteral(".db");
}

bool backUp(const QString &database, const QString &backup, QString *error)
{
    // No database means nothing to lose, so this counts as success and leaves the error text
    // untouched.
    if (!QFileInfo::exists(database)) {
        qDebug() << "copyFlag" << false;
        return true;
    }
    const QString folder = QFileInfo(backup).absolutePath();
    // mkpath also succeeds when the folder already exists; without the folder the copy below could
    // not be created.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QFile source(database);
    // QFile::copy does not overwrite: a file already at the backup path makes it return false, and
    // the older backup stays.
    const bool copied = source.copy(backup);
    qDebug() << "copyFlag" << copied;
    if (!copied)
        *error = QStringLiteral("无法备份本地数据到%1：%2")
                     .arg(QDir::toNativeSeparators(backup), source.errorString());
    return copied;
}

QString unsettledText()
{
    QStringList named;
    for (const SaveJournal::Entry &e : SaveJournal::allWaiting()) {
        QString text = QStringLiteral("%1，金额 %2")
                           .arg(SaveJournal::kindText(e.action), SaveJournal::amountText(e));
        if (!e.rungBy.isEmpty())
            text += QStringLiteral("（员工 %1）").arg(e.rungBy);
        named.append(text);
    }
    for (const OrderJournal::Entry &o : OrderJournal::allFollowed())
        named.append(QStringLiteral("移动支付订单 %1，金额 %2").arg(o.id(), o.amount.text()));
    // An empty result means a clear may go ahead. One waiting save and two followed orders would
    // give three parts joined by "；" inside one sentence.
    if (named.isEmpty())
        return QString();
    return QStringLiteral("本地还有未了结的单据，清空会将其丢失，暂不能清空：%1。"
                          "请联网并由收银的员工登录，待其保存或了结后再清空。")
        .arg(named.join(QStringLiteral("；")));
}

} // namespace ClearData
