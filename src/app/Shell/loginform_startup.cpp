// What every new login window starts besides itself: tidying old files, the usage
// statistics and their upload, the version check, and the merchant's logo.

#include "LoginForm.h"

#include "AppProperty.h"
#include "FileDownlader.h"
#include "GetLocalHostInfo.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Logics.h"
#include "Session.h"
#include "UploadDataStatisLog.h"
#include "appwindows.h"
#include "housekeeping.h"
#include "systemdatabase.h"
#include "updateoffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtDebug>

void LoginForm::cleanOldFiles()
{
    Housekeeping::cleanOldFiles(AppProperty::HomeDir);
}

void LoginForm::requestHostInfo()
{
    auto *host = new GetLocalHostInfo(this);
    // Connected before the lookup starts, so a result that comes back at once is not missed.
    connect(host, SIGNAL(ipResult()), this, SLOT(slot_ipResult()));
    host->getIpAdress();
    host->getUserName();
}

void LoginForm::slot_ipResult()
{
    // The row for this start is written before the upload begins, so it is already stored when the
    // upload runs.
    SystemDatabase::insertDataStatisticsLog(1, QString());
    auto *upload = new UploadDataStatisLog(this);
    connect(upload, &UploadDataStatisLog::uploadDataStatisLogResult, this,
            &LoginForm::slot_uploadDataStatisLog);
    upload->uploadDataStatisLogExc();
}

void LoginForm::slot_uploadDataStatisLog(bool ok, const QString &takenIds)
{
    // The upload object is still emitting its signal here, so it is released through the event
    // loop rather than deleted directly. In a direct call sender() is null and nothing is
    // released.
    if (QObject *upload = sender())
        upload->deleteLater();
    // A refused or failed upload keeps the rows for the next start.
    if (!ok)
        return;
    SystemDatabase::removeUploadedRows(takenIds);
}

void LoginForm::loadVersion()
{
    QDir().mkpath(AppProperty::HomeDir + QStringLiteral("/temp"));
    m_versionLogic->getVersion();
}

void LoginForm::checkVersionResult1(const AppVersion &version)
{
    offerUpdate(this, version);
}

// goMainWin calls this only after isSafeFileId has accepted the contact id, which becomes part of
// a file name here. Offline, or with no logo address, it returns and leaves the displayed picture
// as it is.
void LoginForm::downloadContactLogo()
{
    const QString target = AppProperty::HomeDir + QStringLiteral("/assets/") +
                           Session::current().login().getContactId() + QStringLiteral("_logo");
    if (!HttpClient::getNetIsConnection())
        return;
    const QString url = Session::current().login().getContactLogo();
    if (url.isEmpty())
        return;
    QDir().mkpath(AppProperty::HomeDir + QStringLiteral("/assets"));
    // Created without a parent so that closing the login window does not destroy a running
    // download; the two deleteLater connections below release it on completion or on error.
    auto *downloader = new FileDownlader();
    downloader->setUrl(url);
    downloader->setLocalPath(target);
    // The login window usually hands over before the download ends: the picture is
    // still turned into the logo file, and shown by whichever login window is open.
    QPointer<LoginForm> self(this);
    // With the application object as context, the connection outlives this window and the handler
    // runs in the application's thread, where widgets may be touched.
    connect(downloader, &FileDownlader::Completed, QCoreApplication::instance(),
            [self](const QString &path) {
                LoginForm *win = self ? self.data() : qobject_cast<LoginForm *>(Windows::login());
                if (win)
                    win->resetHeadImage(path);
                else
                    Housekeeping::convertLogo(path, AppProperty::HomeDir);
            });
    connect(downloader, &FileDownlader::Completed, downloader, &QObject::deleteLater);
    connect(downloader, &FileDownlader::downLoadError, downloader, &QObject::deleteLater);
    downloader->start(QThread::InheritPriority);
}

// convertLogo falls back to the default logo when the download is empty or unreadable, so a path
// comes back in either case.
void LoginForm::resetHeadImage(QString path)
{
    const QString picture = Housekeeping::convertLogo(path, AppProperty::HomeDir);
    showMerchantLogo(picture);
}

// A picture that cannot be loaded leaves the label unchanged.
void LoginForm::showMerchantLogo(const QString &picture)
{
    const QPixmap source(picture);
    if (source.isNull())
        return;
    const QSize size = lblicon->size();
    QPixmap out(size);
    // A new pixmap starts with undefined content; the corners outside the rounded clip are never
    // painted and must be cleared first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 12, 12);
    p.setClipPath(clip);
    p.drawPixmap(out.rect(),
                 source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    // Painting has to end before the label takes its copy of the pixmap.
    p.end();
    lblicon->setPixmap(out);
}
