#pragma once

// The return screen's mode switch under its title: two buttons side by side, "关联单据"
// (a return against an original sale) and "不关联单据" (goods taken back without one). It
// shows which mode is active, in the edition's colours, with the F1 shortcut on the button
// of the other mode, and says which button was pressed; the screen decides whether the
// return may change its mode and what follows.

#include <QWidget>

class QPushButton;

class ReturnModeBar : public QWidget
{
    Q_OBJECT

public:
    // The bar shows the return against a sale, the mode a return starts in.
    explicit ReturnModeBar(QWidget *parent = nullptr);

    // The mode against a sale (`relate`) or the one without a sale shown as the active one.
    void showMode(bool relate);

signals:
    void relateClicked();
    void noRelateClicked();

private:
    QPushButton *m_relate = nullptr;
    QPushButton *m_noRelate = nullptr;
};
