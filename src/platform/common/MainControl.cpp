/*
 * Loads the account data unless it is loaded already, updates the scale configuration on every
 * start, and keeps a flag that tells whether the tasks were started.
 */
#include "MainControl.h"

#include "AccountData.h"
#include "Common.h"

MainControl::MainControl(QObject *parent) : QObject(parent) {}

MainControl &MainControl::current()
{
    static MainControl *control = new MainControl();
    return *control;
}

void MainControl::initTask()
{
    m_running = true;
    if (!AccountData::isLoaded())
        AccountData::loadForSession();
    Common::updateScaleConfig();
}

void MainControl::CloseLua() { m_running = false; }
