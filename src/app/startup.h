#pragma once

#include "os/CrashHandler.h"

// Start-up steps of the program that need no event loop of their own.
namespace Startup {

// After a crash the fresh process records the crash (behaviour type 3, the dump's file
// name, the crashed session's ids) and asks "程序运行出现问题，确认后马上重启!". True when
// the user wants the till back (start-up goes on to the login window), false to end.
bool recordCrashAndAsk(const CrashHandler::AfterCrash &crash);

// Installs the crash handler for this process: dumps under HomeDir/Dump, the program
// itself started again after a crash.
void installCrashHandler();

} // namespace Startup
