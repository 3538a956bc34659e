#pragma once

#include <QString>
#include <QThread>

// Downloads one address to a local file in its own thread, reporting progress and the
// outcome by queued signals. The file appears only once complete: it is written under a
// temporary name and renamed at the end, so a broken download never leaves half a file.
class FileDownlader : public QThread
{
    Q_OBJECT
public:
    explicit FileDownlader(QObject *parent = nullptr);
    ~FileDownlader() override;

    void setUrl(const QString &url) { m_url = url; }
    void setLocalPath(const QString &path) { m_path = path; }
    QString url() const { return m_url; }
    QString localPath() const { return m_path; }

signals:
    void Completed(QString localPath);
    void downloadProgressing(ulong received, ulong total);
    void downLoadError(QString message);

protected:
    void run() override;

private:
    QString m_url;
    QString m_path;
};
