/*
 * Fetches m_url into m_path on the worker thread. An inline data address is decoded and written
 * directly; an http or https address is streamed through the transport into a .part file, which is
 * then renamed to m_path. run ends by emitting either Completed or downLoadError, one of them per
 * start. It reads the address and the path without a lock, so both must be set before start() and
 * left alone until the thread has finished.
 */
#include "FileDownlader.h"

#include "HttpClient.h"
#include "HttpTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtDebug>

FileDownlader::FileDownlader(QObject *parent) : QThread(parent) {}

FileDownlader::~FileDownlader()
{
    // A QThread must not be destroyed while it runs. The transfer callbacks in run check the
    // interruption flag, and wait blocks the destroying thread until run has returned.
    requestInterruption();
    wait();
}

// A "data:" address carries its file inline (the QR pictures of online payment may come
// that way); only base64 content is accepted.
static bool decodeDataUrl(const QString &url, QByteArray *out)
{
    const int comma = url.indexOf(QLatin1Char(','));
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0)
        return false;
    // For an address that begins data:image/png;base64, the comma is at 21, so meta is the 16
    // characters after the colon, image/png;base64.
    const QString meta = url.mid(5, comma - 5);
    if (!meta.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return false;
    // Without the abort option Qt skips characters that are not base64, and a damaged address
    // would yield wrong bytes instead of an error.
    auto decoded = QByteArray::fromBase64Encoding(url.mid(comma + 1).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    *out = *decoded;
    return true;
}

void FileDownlader::run()
{
    if (m_url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        QByteArray bytes;
        if (!decodeDataUrl(m_url, &bytes)) {
            emit downLoadError(QStringLiteral("无效的下载地址"));
            return;
        }
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QFile out(m_path);
        if (m_path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size()) {
            emit downLoadError(QStringLiteral("无法保存文件: ") + m_path);
            return;
        }
        // Closed before Completed is emitted, so that a receiver opening the file finds the
        // buffered bytes written out.
        out.close();
        emit downloadProgressing(static_cast<ulong>(bytes.size()), static_cast<ulong>(bytes.size()));
        emit Completed(m_path);
        return;
    }
    QString origin;
    QString path;
    if (!HttpClient::splitUrl(m_url, &origin, &path)) {
        emit downLoadError(QStringLiteral("无效的下载地址: ") + m_url);
        return;
    }
    if (m_path.isEmpty()) {
        emit downLoadError(QStringLiteral("未指定保存位置"));
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The temporary file lies in the target's own directory, so the final rename does not have to
    // cross file systems.
    const QString partial = m_path + QStringLiteral(".part");
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit downLoadError(QStringLiteral("无法写入文件: ") + partial);
        return;
    }

    std::string missing;
    HttpTransport::Transport *transport = HttpTransport::instance(&missing);
    if (!transport) {
        out.close();
        QFile::remove(partial);
        emit downLoadError(QStringLiteral("下载失败: 网络模块无法载入: ") +
                           QString::fromStdString(missing));
        return;
    }
    bool writeFailed = false;
    int status = 0;
    const HttpTransport::Reply res = transport->get(
        origin.toStdString(), path.toStdString(), HttpClient::timeoutMs(),
        [&](int replyStatus) {
            // Kept outside the callback for the checks after the call, where 0 means that no reply
            // status came at all.
            status = replyStatus;
            return replyStatus == 200;
        },
        [&](const char *data, size_t len) {
            if (out.write(data, static_cast<qint64>(len)) != static_cast<qint64>(len)) {
                // A false return stops the transfer for a cancellation too; the flag lets the
                // error text name the full or failing disk instead.
                writeFailed = true;
                return false;
            }
            return !isInterruptionRequested();
        },
        [&](uint64_t current, uint64_t total) {
            emit downloadProgressing(static_cast<ulong>(current), static_cast<ulong>(total));
            return !isInterruptionRequested();
        });
    out.close();

    QString error;
    if (writeFailed)
        error = QStringLiteral("写入文件失败: ") + partial;
    else if (isInterruptionRequested())
        error = QStringLiteral("下载已取消");
    else if (res.failure != HttpTransport::Failure::None && status == 0)
        error = QStringLiteral("下载失败: ") + QString::fromStdString(res.failureText);
    else if (status != 200)
        error = QStringLiteral("下载失败 (HTTP %1)").arg(status);
    if (!error.isEmpty()) {
        QFile::remove(partial);
        qWarning().noquote() << error << m_url;
        emit downLoadError(error);
        return;
    }
    // QFile::rename does not overwrite an existing file, so an earlier download at this path has
    // to go first.
    QFile::remove(m_path);
    if (!QFile::rename(partial, m_path)) {
        QFile::remove(partial);
        emit downLoadError(QStringLiteral("无法保存文件: ") + m_path);
        return;
    }
    emit Completed(m_path);
}
