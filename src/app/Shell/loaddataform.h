#pragma once

// The window shown while a merchant's account data is copied from the server into the
// per-account database: a banner with three position dots, a progress bar and the step
// the copy is at. When the copy ends it opens the login window again (for the employee
// login, or for the merchant login with the failure message) and goes.

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class ClockTimer;
class SysDataDBHelper;

class LoadDataForm : public QWidget
{
    Q_OBJECT
public:
    // Makes the synchronisation a window runs; an empty factory means SynchronousData.
    using SyncFactory = std::function<QThread *()>;

    explicit LoadDataForm(QWidget *parent = nullptr);
    ~LoadDataForm() override;

    // Width in pixels of the progress bar at `progress` per cent: the full bar is 692.
    static int progressBarWidth(int progress);

    // Tests script the synchronisation. The factory's thread must publish its progress in
    // SyncProgress::current() as SynchronousData does; it is started by the window and deletes
    // itself once it has finished.
    static void setSyncFactory(SyncFactory factory);

    // How long the progress may stand still before the copy counts as failed.
    int stallTimeout() const { return m_stallTimeoutMs; }
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }

    int activeDot() const { return m_dotIndex; }

public slots:
    void timerUpProcess();
    void timeUpTipWord();
    void timerUpPic();
    void timerPicFade();
    void on_pb_minimize_clicked();

private:
    void buildForm();
    void placeOnFirstScreen();
    void setBanner();
    void stopTimers();
    // Ends the load: `ok` opens the employee login, otherwise the merchant login with the
    // failure message after the last-login marks were cleared.
    void handOver(bool ok);
    // The copy stood still too long: stop it, and fail once its thread has ended.
    void abandonSync();

    QWidget *widget_pic = nullptr;
    QLabel *lbl_pic1 = nullptr;
    QLabel *lbl_pic2 = nullptr;
    QLabel *lbl_pic3 = nullptr;
    QPushButton *pb_minimize = nullptr;
    QWidget *widget_process = nullptr;
    QLabel *lbl_pro_bg = nullptr;
    QLabel *lbl_pro_jd = nullptr;
    QLabel *lbl_pro_tip = nullptr;

    ClockTimer *m_processTimer = nullptr;
    ClockTimer *m_tipTimer = nullptr;
    ClockTimer *m_picTimer = nullptr;
    ClockTimer *m_fadeTimer = nullptr;
    QPointer<QThread> m_sync;
    QGraphicsOpacityEffect *m_effect = nullptr;
    SysDataDBHelper *m_db = nullptr;

    int m_dotIndex = 1;
    float m_opacity = 1.0f;
    int m_stallTimeoutMs = 60000;
    int m_lastProgress = -1;
    QElapsedTimer m_sinceProgress;
    bool m_abandoning = false;
    bool m_handedOver = false;
};
