#pragma once

// The offer of a newer version, made on the version reply of the server (the login
// window at start-up, the about page on request), and the end of the program that a
// forced update brings.

#include <QJsonObject>

#include <functional>

class QWidget;

// Asks with the reply's description when the reply offers a version (AppState 3 forced,
// 2 optional) and opens the download dialog over `parent` when the user agrees. A
// declined forced update ends the program; a declined optional one changes nothing.
void offerUpdate(QWidget *parent, const QJsonObject &versionReply);

// Ends the program on behalf of the update: QCoreApplication::quit() unless a test
// installed a hook. An empty hook restores the real quit.
void quitForUpdate();
void setUpdateQuitHook(std::function<void()> hook);
