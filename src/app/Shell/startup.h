#pragma once

#include "os/CrashHandler.h"

#include <QString>

// Start-up steps of the program that need no event loop of their own.
namespace Startup {

// After a crash the fresh process records the crash (behaviour type 3, the dump's file
// name, the crashed session's ids) and asks "程序运行出现问题，确认后马上重启!". True when
// the user wants the till back (start-up goes on to the login window), false to end.
bool recordCrashAndAsk(const CrashHandler::AfterCrash &crash);

// Installs the crash handler for this process: dumps under HomeDir/Dump, the program
// itself started again after a crash.
void installCrashHandler();

// The folder of local files as the settings will name it, known before the application
// object exists: CASHIER_HOME, else the program's folder.
QString homeBeforeApplication();

// Whether a shop on this till chose a video for its customer display: an "adpath" row of
// the system database (under AppProperty::HomeDir) that is not the pictures' value 1.
// False without a system database (a first start) or when it cannot be read.
bool videoAdvertChosen();

// Called before the application object is built: turns X11's OpenGL integration off for
// this run (QT_XCB_GL_INTEGRATION=none), as loading it is a good part of the start and
// only a video advert might draw through it. Left alone when the user set the variable or
// a shop chose a video. True when it turned it off. A till started from this one decides
// afresh: the variable it inherits carries a mark (CASHIER_GL_INTEGRATION_OFF=1).
bool turnOffGlIntegration();

// Whether the application object about to be built may run on X11: the platform named by
// a -platform argument, else by QT_QPA_PLATFORM (a list tried in turn), else Qt's default,
// X11. Elsewhere (offscreen, Wayland) the OpenGL integration above is never loaded, and
// deciding it would cost the start a read of the system database for nothing.
bool platformMayBeX11(int argc, const char *const *argv);

} // namespace Startup
