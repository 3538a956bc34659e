#include "checkversionform.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "FileDownlader.h"
#include "os/Installer.h"
#include "updateoffer.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

#include <climits>

namespace {

// Downloads by target file, until their thread object is gone. A dialog that closes stops
// its download, but the thread needs a moment to notice; a new dialog for the same
// version must not write the same file meanwhile, so it waits for the old one to go.
QHash<QString, QPointer<FileDownlader>> &running()
{
    static QHash<QString, QPointer<FileDownlader>> map;
    return map;
}

} // namespace

CheckVersionForm::CheckVersionForm(QWidget *parent, const QString &url, const QString &version,
                                   bool forced)
    : QDialog(parent), m_url(url), m_version(version), m_forced(forced)
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
    btnInstall->setEnabled(false);
    connect(btnInstall, &QPushButton::clicked, this, &CheckVersionForm::install);
    connect(btnCancel, &QPushButton::clicked, this, &CheckVersionForm::close);

    QString error;
    m_path = packagePath(AppProperty::HomeDir, url, version, &error);
    if (m_path.isEmpty()) {
        qWarning().noquote() << "update refused:" << error << url << version;
        failLater(error);
        return;
    }
    startDownload();
}

CheckVersionForm::~CheckVersionForm()
{
    stopDownload();
}

QString CheckVersionForm::packagePath(const QString &homeDir, const QString &url,
                                      const QString &version, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    // Whole numbers joined by single dots: nothing that could climb out of the version
    // folder ("..", "/") or name a different one ("1..2", "1.0 ").
    // Anchored as a whole: "$" alone would let a trailing line break through.
    static const QRegularExpression versionForm(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}(\\.[0-9]{1,9}){0,5}")));
    if (!versionForm.match(version).hasMatch())
        return refuse(QStringLiteral("新版本号“%1”无效，无法下载更新。").arg(version));

    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return refuse(QStringLiteral("更新包的下载地址无效，无法下载更新。"));
    // A package fetched in the clear could be swapped on the way: plain http only from
    // the back office's own host.
    if (address.scheme() == QLatin1String("http") &&
        address.host().compare(QUrl(ActionURL::URL_API_HOST).host(), Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("更新包的下载地址不安全（须为 https），无法下载更新。"));
    // The suffix of the file named by the address, not of its query.
    const QString suffix = QFileInfo(address.path()).suffix();
    if (!Installer::isPackage(QStringLiteral("setup.") + suffix))
        return refuse(QStringLiteral("更新包不是本系统可以安装的软件包（.deb），无法更新。"));
    return homeDir + QStringLiteral("/version/") + version + QStringLiteral("/setup.") + suffix;
}

void CheckVersionForm::buildForm()
{
    setObjectName(QStringLiteral("CheckVersionForm"));
    setWindowTitle(QStringLiteral("新版本下载"));
    // The form is laid out in absolute positions: resizing would only show empty space.
    setFixedSize(366, 190);

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("verticalLayoutWidget"));
    box->setGeometry(10, 0, 351, 181);
    auto *column = new QVBoxLayout(box);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);

    label = new QLabel(QStringLiteral("文件下载"), box);
    label->setObjectName(QStringLiteral("label"));
    label->setMaximumHeight(30);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);

    progressBar = new QProgressBar(box);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMaximumWidth(300);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setInvertedAppearance(false);
    // Centred at its full 300 pixels: an aligned widget would shrink to its hint.
    auto *barRow = new QHBoxLayout;
    barRow->addStretch();
    barRow->addWidget(progressBar, 1);
    barRow->addStretch();
    column->addLayout(barRow);

    label_2 = new QLabel(QStringLiteral("　　下载完成后程序将自动关闭，点击安装升级！"), box);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setMaximumHeight(20);
    column->addWidget(label_2);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    btnInstall = new QPushButton(QStringLiteral("安装"), box);
    btnInstall->setObjectName(QStringLiteral("btnInstall"));
    btnInstall->setMaximumSize(60, 28);
    btnCancel = new QPushButton(QStringLiteral("取消"), box);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setMaximumSize(60, 28);
    // Enter must not install by accident, nor cancel a forced update.
    btnInstall->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    row->addWidget(btnInstall);
    row->addWidget(btnCancel);
    column->addLayout(row);
}

void CheckVersionForm::startDownload()
{
    if (m_failed || m_downloader)
        return;
    // The earlier thread deletes itself once it has ended; its destruction, unlike its
    // finished signal, cannot have passed unseen while we were looking.
    const QPointer<FileDownlader> earlier = running().value(m_path);
    if (earlier) {
        connect(earlier.data(), &QObject::destroyed, this, &CheckVersionForm::startDownload,
                Qt::UniqueConnection);
        return;
    }

    // A package from an earlier attempt may be incomplete or of another build.
    if (QFileInfo::exists(m_path) && !QFile::remove(m_path)) {
        failLater(QStringLiteral("无法删除旧的更新包：%1").arg(QDir::toNativeSeparators(m_path)));
        return;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        failLater(QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder)));
        return;
    }

    // Not a child of the dialog: the thread may outlive it by the moment it takes to see
    // the stop, and ends by deleting itself.
    auto *downloader = new FileDownlader;
    downloader->setUrl(m_url);
    downloader->setLocalPath(m_path);
    connect(downloader, &FileDownlader::downloadProgressing, this, &CheckVersionForm::changeStatus);
    connect(downloader, &FileDownlader::Completed, this, &CheckVersionForm::downLoadFinished);
    connect(downloader, &FileDownlader::downLoadError, this, &CheckVersionForm::downLoadError);
    connect(downloader, &QThread::finished, downloader, &QObject::deleteLater);
    m_downloader = downloader;
    running().insert(m_path, downloader);
    downloader->start(QThread::InheritPriority);
}

void CheckVersionForm::stopDownload()
{
    if (!m_downloader)
        return;
    m_downloader->disconnect(this);
    m_downloader->requestInterruption();
    m_downloader.clear();
}

bool CheckVersionForm::isStale() const
{
    // A download that was stopped may still have a report queued: it no longer speaks
    // for this dialog (a closed dialog must not install or complain afterwards).
    return !m_downloader || sender() != m_downloader.data();
}

void CheckVersionForm::changeStatus(ulong received, ulong total)
{
    if (isStale())
        return;
    // The bar counts in int: scale packages beyond its range.
    qulonglong max = total;
    qulonglong value = received;
    while (max > static_cast<qulonglong>(INT_MAX)) {
        max >>= 10;
        value >>= 10;
    }
    progressBar->setMaximum(static_cast<int>(max));
    progressBar->setValue(static_cast<int>(qMin(value, max)));
}

bool CheckVersionForm::checkPackage()
{
    QString name;
    QString version;
    QString error;
    if (Installer::inspect(m_path, &name, &version, &error)) {
        if (name != Installer::packageName())
            error = QStringLiteral("更新包不是本系统的软件包（%1）").arg(name);
        else if (version != m_version)
            error =
                QStringLiteral("更新包的版本（%1）与新版本号（%2）不符").arg(version, m_version);
        else
            return true;
    }
    qWarning().noquote() << "update package refused:" << error << m_path;
    QFile::remove(m_path);
    fail(error + QStringLiteral("，已删除，未安装。"));
    return false;
}

void CheckVersionForm::downLoadFinished()
{
    if (isStale())
        return;
    m_downloader.clear();
    if (!checkPackage())
        return;
    progressBar->setMaximum(100);
    progressBar->setValue(100);
    btnInstall->setEnabled(true);
}

void CheckVersionForm::downLoadError(const QString &message)
{
    if (isStale())
        return;
    m_downloader.clear();
    fail(QStringLiteral("更新包下载失败：%1").arg(message));
}

void CheckVersionForm::install()
{
    if (!QFileInfo::exists(m_path)) {
        fail(QStringLiteral("更新包不存在：%1").arg(QDir::toNativeSeparators(m_path)));
        return;
    }
    // Checked again: the file may have been replaced since the download.
    if (!checkPackage())
        return;
    if (!Installer::start(m_path)) {
        fail(QStringLiteral("无法启动安装程序，请手动安装更新包：%1")
                 .arg(QDir::toNativeSeparators(m_path)));
        return;
    }
    // The installer replaces the program's files: it must not find the program running.
    quitOnce();
}

void CheckVersionForm::fail(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    stopDownload();
    QString text = message;
    if (m_forced)
        text += QStringLiteral("程序将退出。");
    Common::alert(text, this);
    close();
}

void CheckVersionForm::failLater(const QString &message)
{
    // After the opener's show(), so the message stands over the dialog it belongs to and
    // the close that follows is not undone by that show().
    QTimer::singleShot(0, this, [this, message] { fail(message); });
}

void CheckVersionForm::reject()
{
    close();
}

void CheckVersionForm::closeEvent(QCloseEvent *event)
{
    stopDownload();
    if (m_forced)
        quitOnce();
    event->accept();
}

void CheckVersionForm::quitOnce()
{
    if (m_quitting)
        return;
    m_quitting = true;
    quitForUpdate();
}
