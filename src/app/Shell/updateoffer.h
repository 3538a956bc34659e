#pragma once

// The offer of a newer version, made on the version reply of the server (the login
// window at start-up, the about page on request), and the end of the program that a
// forced update brings.

#include "Logics.h"

#include <functional>

class QWidget;

// Asks with the answer's description when it offers a version (state 3 forced, 2
// optional) and opens the download dialog over `parent` when the user agrees. A
// declined forced update ends the program; a declined optional one changes nothing.
void offerUpdate(QWidget *parent, const AppVersion &version);

// Ends the program on behalf of the update: QCoreApplication::quit() unless a test
// installed a hook. An empty hook restores the real quit.
void quitForUpdate();
void setUpdateQuitHook(std::function<void()> hook);
