#pragma once

// The shortcut-key page of the settings window: the 22 actions of the sale screen in
// three columns, each with a button that shows its key. Clicking a button waits for a
// key or a Ctrl/Alt combination; clicking elsewhere or on another button stores it in
// the action's row at once, and the sale screen uses it from the next stroke on.
// "还原设置" puts the defaults back. The rules live in KeySettingRules.

#include "Setting/keysettingrules.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

class KeySettingForm : public QWidget
{
    Q_OBJECT

public:
    explicit KeySettingForm(QWidget *parent = nullptr);
    ~KeySettingForm() override;

    KeySettingRules &rules() { return m_rules; }

public slots:
    void slot_press();
    void slot_default();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildForm();
    // The buttons and the trace list as the rules have them now.
    void showState();
    bool storeRow(int action, const QString &content);

    KeySettingRules m_rules;
    QWidget *KeyWidget = nullptr;
    QList<QPushButton *> m_buttons;
    QTextBrowser *textBrowser = nullptr;
    QPushButton *DefaultSet = nullptr;
};
