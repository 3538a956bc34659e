/*
 * Tries each candidate path in turn, returns the first entry point that resolves, and otherwise
 * joins the reasons of all attempts.
 */
#include "LazyModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace LazyModule {

void *entry(const QString &fileName, const QString &builtAt, const char *entry, QString *why)
{
    QStringList files;
    // The program's folder is known only once the application object exists; before that, only
    // `builtAt` is tried.
    if (QCoreApplication::instance())
        files << QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    if (!builtAt.isEmpty())
        files << builtAt;
    files.removeDuplicates();
    QStringList tried;
    for (const QString &file : qAsConst(files)) {
        // Not deleted on success: the module stays loaded, so the returned address remains valid.
        auto *lib = new QLibrary(file);
        if (lib->load()) {
            if (QFunctionPointer f = lib->resolve(entry))
                return reinterpret_cast<void *>(f);
            tried << QStringLiteral("%1 has no %2").arg(file, QLatin1String(entry));
        } else {
            tried << lib->errorString();
        }
        delete lib;
    }
    if (why)
        *why = tried.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace LazyModule
