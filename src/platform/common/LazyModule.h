#pragma once

// Parts of the till whose libraries not every start needs (the HTTP library, Qt's SQL and
// serial-port libraries) live in modules of their own, lib<name>.so beside the program,
// loaded by the first call that needs one: the program and the libraries it loads before
// the login window shows do not link them. The build also names where it put each module,
// which is how the tests and the benchmarks find them.

#include <QString>

namespace LazyModule {

// Loads `fileName` from beside the program, else from `builtAt` (may be empty), and
// returns the address of its `entry`; null when neither loads or has it, with the reasons
// in `why`. A loaded module stays for the rest of the run.
void *entry(const QString &fileName, const QString &builtAt, const char *entry,
            QString *why = nullptr);

} // namespace LazyModule
