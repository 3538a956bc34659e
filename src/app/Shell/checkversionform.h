#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class FileDownlader;
class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

// Downloads the package of a new version into HomeDir/version/<version>/, shows the
// progress and, on the user's word, hands the package to the system's installer and
// ends the program. A forced update cannot be left: closing the dialog ends the program.
// The dialog deletes itself when closed.
class CheckVersionForm : public QDialog
{
    Q_OBJECT
public:
    CheckVersionForm(QWidget *parent, const QString &url, const QString &version, bool forced);
    ~CheckVersionForm() override;

    // Where the package of `version` downloaded from `url` is kept under `homeDir`
    // ("<homeDir>/version/<version>/setup.<suffix>"). The version becomes a folder name,
    // so only digits and dots are taken; the address must be a web address of a Debian
    // package, over https or from the back office's own host. Empty, with the reason in
    // `error`, when either is refused.
    static QString packagePath(const QString &homeDir, const QString &url, const QString &version,
                               QString *error = nullptr);

    QString localPath() const { return m_path; }
    bool isForced() const { return m_forced; }

public slots:
    void install();
    void changeStatus(ulong received, ulong total);
    void downLoadFinished();
    void downLoadError(const QString &message);
    // Escape closes the dialog exactly as the cancel button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void startDownload();
    void stopDownload();
    // Tells the user what went wrong and closes (which ends a forced update).
    void fail(const QString &message);
    void failLater(const QString &message);
    void quitOnce();
    // Only the program's own package of the offered version is installed; anything else
    // is deleted and reported (a forced update then ends).
    bool checkPackage();
    // The report comes from a download that is no longer this dialog's.
    bool isStale() const;

    QLabel *label = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *btnInstall = nullptr;
    QPushButton *btnCancel = nullptr;

    QString m_url;
    QString m_version;
    QString m_path;
    bool m_forced = false;
    bool m_failed = false;
    bool m_quitting = false;
    QPointer<FileDownlader> m_downloader;
};
