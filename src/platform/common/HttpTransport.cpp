#include "HttpTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace HttpTransport {

Transport *instance(std::string *why)
{
    static std::string error;
    // Loaded once and kept for the rest of the run: any thread may send a request.
    static Transport *const transport = [] {
        const QString name = QStringLiteral("libcashier_http.so");
        QStringList files;
        if (QCoreApplication::instance())
            files << QDir(QCoreApplication::applicationDirPath()).filePath(name);
#ifdef CASHIER_HTTP_MODULE
        files << QStringLiteral(CASHIER_HTTP_MODULE);
#endif
        files.removeDuplicates();
        QStringList tried;
        for (const QString &file : qAsConst(files)) {
            auto *lib = new QLibrary(file);
            if (lib->load()) {
                if (auto entry = reinterpret_cast<Entry>(lib->resolve(CASHIER_HTTP_ENTRY)))
                    return entry();
            }
            tried << lib->errorString();
            delete lib;
        }
        error = tried.join(QStringLiteral("; ")).toStdString();
        return static_cast<Transport *>(nullptr);
    }();
    if (why)
        *why = error;
    return transport;
}

} // namespace HttpTransport
