#pragma once

// What this till keeps of its own behaviour while it runs, apart from the shop's
// settings: the numeric keypad switch of the account and the server record it is saved
// in, whether the main window is maximised (the windows over it then take its size), and
// whether the goods-notice tip is up. The process has one, TillPreferences::current().

#include "settings/currentscope.h"

#include <QString>

class TillPreferences
{
public:
    static TillPreferences &current();
    using Scope = CurrentScope<TillPreferences>;

    // The account's "OpenKeyboard" switch as the account data gives it (0 off, 1 on).
    int keypadSwitch() const { return m_keypadSwitch; }
    void setKeypadSwitch(int value) { m_keypadSwitch = value; }
    // The numeric keypad opens when the cashier clicks an input field (the switch is 1).
    bool keypadOpensOnClick() const { return m_keypadSwitch == 1; }
    // The server's record id of the "OpenKeyboard" setting, sent when the switch is saved.
    QString keypadSwitchId() const { return m_keypadSwitchId; }
    void setKeypadSwitchId(const QString &id) { m_keypadSwitchId = id; }

    bool mainWindowMaximised() const { return m_maximised; }
    void setMainWindowMaximised(bool on) { m_maximised = on; }

    bool goodsNoticeTipShown() const { return m_noticeTip; }
    void setGoodsNoticeTipShown(bool on) { m_noticeTip = on; }

private:
    int m_keypadSwitch = 0;
    QString m_keypadSwitchId;
    bool m_maximised = false;
    bool m_noticeTip = false;
};
