#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;

// Over the login window: the employee number and initial password that a new account's
// default employee starts with, and a way to the web back office where employees are
// managed. It covers the whole login window, so nothing behind can be reached, and
// deletes itself when closed.
class FirstLoginTipForm : public QWidget
{
    Q_OBJECT

public:
    // Builds and places the tip over `parent` (the login window); the caller shows it.
    explicit FirstLoginTipForm(QWidget *parent);
    ~FirstLoginTipForm() override;

    // Top left of the panel over a window of `size`.
    static QPoint panelPosition(const QSize &size);
    // The hint line for the default employee `user` with the initial `password`.
    static QString hintText(const QString &user, const QString &password);

public slots:
    void on_pushButton_clicked();
    void on_pbCancel_clicked();
    void on_pbGoWeb_clicked();

protected:
    // Clicks stop here: the login window behind would take them as the start of a drag.
    void mousePressEvent(QMouseEvent *event) override;
    // So do keys: the login window's inputs cannot be reached while the tip is open.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Follows the login window's size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fitToCovered();
    void finish();
    void giveFocusBack();

    QWidget *mainForm = nullptr;
    QWidget *content_area = nullptr;
    QWidget *top_widget = nullptr;
    QLabel *label_7 = nullptr;
    QPushButton *pushButton = nullptr;
    QWidget *bottom_widget = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *curClientBirth = nullptr;
    QPushButton *pbGoWeb = nullptr;
    QPushButton *pbCancel = nullptr;
    // Where the focus was before the tip took it; it goes back there when the tip closes.
    QPointer<QWidget> m_previousFocus;
    bool m_closing = false;
};
