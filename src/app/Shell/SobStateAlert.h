#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// Covers the sale window while the back office counts the stock of the account book: no
// sale may be made meanwhile. There is no way back to the sale screen; both buttons end
// the program and start it again, which leads to the login window.
class SobStateAlert : public QDialog
{
    Q_OBJECT

public:
    // Builds the alert over `parent` (the sale window).
    explicit SobStateAlert(QWidget *parent);

    // Top left of the message panel over a window of `size`.
    static QPoint panelPosition(const QSize &size);
    // Opens the alert over `saleWindow` the way the sale screen does: window-modal,
    // frameless (which makes it a cover inside the window) and shown.
    static SobStateAlert *open(QWidget *saleWindow);

public slots:
    // The restart road: quits and starts the program again.
    void closeAll();
    // Escape leaves the alert where it is.
    void reject() override;

protected:
    // A close request of the system does not close it either.
    void closeEvent(QCloseEvent *event) override;
    // Keys stop here: none of them reaches the sale window behind.
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Follows the covered window's size, so that maximising it does not uncover it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void applyEditionLook();
    void fitToCovered();

    QWidget *shade = nullptr;
    QWidget *tipArea = nullptr;
    QLabel *alertMsg = nullptr;
    QWidget *widget = nullptr;
    QPushButton *confirm_btn = nullptr;
    QPushButton *close_dialog = nullptr;
    QWidget *widget_2 = nullptr;
    bool m_restarting = false;
};
