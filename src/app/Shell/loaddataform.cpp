#include "loaddataform.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "LogicDataDBHelper.h"
#include "SyncProgress.h"
#include "SynchronousData.h"
#include "SysDataDBHelper.h"
#include "appwindows.h"
#include "clock.h"
#include "mainhandover.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QtDebug>

#include <cmath>

namespace {

const int kFullBarWidth = 692;

const QString kDotActive =
    QStringLiteral("background-image: url(:/images/resource/images/load1.png);");
const QString kDotInactive =
    QStringLiteral("background-image: url(:/images/resource/images/load2.png);");

LoadDataForm::SyncFactory &syncFactory()
{
    static LoadDataForm::SyncFactory factory;
    return factory;
}

QLabel *makeDot(QWidget *parent, const char *name, int y, bool active)
{
    auto *dot = new QLabel(parent);
    dot->setObjectName(QLatin1String(name));
    dot->setGeometry(978, y, 9, 9);
    dot->setStyleSheet(active ? kDotActive : kDotInactive);
    return dot;
}

// The copy reached its end and worked.
bool copyCompleted()
{
    const SyncProgress &progress = SyncProgress::current();
    return progress.percent() >= 100 && progress.succeeded();
}

} // namespace

int LoadDataForm::progressBarWidth(int progress)
{
    if (progress <= 0)
        return 0;
    if (progress >= 100)
        return kFullBarWidth;
    return static_cast<int>(std::trunc(progress * 6.92));
}

void LoadDataForm::setSyncFactory(SyncFactory factory)
{
    syncFactory() = std::move(factory);
}

LoadDataForm::LoadDataForm(QWidget *parent) : QWidget(parent)
{
    m_db = new SysDataDBHelper(this);

    buildForm();
    setWindowTitle(AppProperty::AppTitle);
    setBanner();
    placeOnFirstScreen();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    m_processTimer = new ClockTimer(this);
    m_tipTimer = new ClockTimer(this);
    m_picTimer = new ClockTimer(this);
    m_fadeTimer = new ClockTimer(this);
    connect(m_processTimer, &ClockTimer::timeout, this, &LoadDataForm::timerUpProcess);
    connect(m_tipTimer, &ClockTimer::timeout, this, &LoadDataForm::timeUpTipWord);
    connect(m_picTimer, &ClockTimer::timeout, this, &LoadDataForm::timerUpPic);
    connect(m_fadeTimer, &ClockTimer::timeout, this, &LoadDataForm::timerPicFade);

    if (HttpClient::getNetIsConnection()) {
        // The values may still hold the end of an earlier copy in this process; read
        // before the new thread's first step, a stale 100 would end this load at once.
        SyncProgress &progress = SyncProgress::current();
        progress.setPercent(0);
        progress.setSucceeded(false);
        progress.setStepText(QStringLiteral("数据加载中..."));
        m_lastProgress = 0;
        m_sinceProgress.start();

        // The copy's progress is looked at five times a second.
        m_processTimer->start(Clock::interval(200));
        m_tipTimer->start(200);
        LogicDataDBHelper::hasOffLineData = true;

        QThread *sync = syncFactory() ? syncFactory()() : nullptr;
        if (!sync)
            sync = new SynchronousData();
        // The thread may outlive this window; it goes by itself once it has ended.
        connect(sync, &QThread::finished, sync, &QObject::deleteLater);
        m_sync = sync;
        sync->start(QThread::InheritPriority);
    } else {
        Common::alert(QStringLiteral("网络链接出现问题，系统将切换到离线状态。"));
        openLoginWindow(0);
        m_handedOver = true;
        deleteLater();
    }

    m_picTimer->start(4000);
    qDebug() << "数据加载界面加载成功";
}

LoadDataForm::~LoadDataForm()
{
    // The tray reaches the main window through this pointer.
    Windows::forgetMain(this);
}

void LoadDataForm::buildForm()
{
    setObjectName(QStringLiteral("LoadDataForm"));
    resize(1024, 768);
    setMaximumSize(1024, 768);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    widget_pic = new QWidget(this);
    widget_pic->setObjectName(QStringLiteral("widget_pic"));
    widget_pic->setGeometry(0, 0, 1024, 668);
    widget_pic->setAttribute(Qt::WA_StyledBackground);

    lbl_pic1 = makeDot(widget_pic, "lbl_pic1", 311, true);
    lbl_pic2 = makeDot(widget_pic, "lbl_pic2", 329, false);
    lbl_pic3 = makeDot(widget_pic, "lbl_pic3", 347, false);

    pb_minimize = new QPushButton(widget_pic);
    pb_minimize->setObjectName(QStringLiteral("pb_minimize"));
    pb_minimize->setGeometry(985, 10, 31, 31);
    pb_minimize->setCursor(Qt::PointingHandCursor);
    pb_minimize->setFocusPolicy(Qt::NoFocus);
    pb_minimize->setFlat(false);
    // The banner's own background would otherwise show inside the button as well.
    pb_minimize->setStyleSheet(
        QStringLiteral("QPushButton{background:transparent;border:none;"
                       "border-image:url(:/images/resource/images/loadsmall_nochose.png);}"
                       "QPushButton:hover{"
                       "border-image:url(:/images/resource/images/loadsmall_chose.png);}"));

    widget_process = new QWidget(this);
    widget_process->setObjectName(QStringLiteral("widget_process"));
    widget_process->setGeometry(0, 668, 1024, 100);
    widget_process->setAttribute(Qt::WA_StyledBackground);
    widget_process->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));

    lbl_pro_bg = new QLabel(widget_process);
    lbl_pro_bg->setObjectName(QStringLiteral("lbl_pro_bg"));
    lbl_pro_bg->setGeometry(166, 40, kFullBarWidth, 10);
    lbl_pro_bg->setStyleSheet(
        QStringLiteral("background-color: rgb(216, 216, 216);border-radius:5px;"));

    lbl_pro_jd = new QLabel(widget_process);
    lbl_pro_jd->setObjectName(QStringLiteral("lbl_pro_jd"));
    lbl_pro_jd->setGeometry(166, 40, 1, 10);
    lbl_pro_jd->setStyleSheet(
        QStringLiteral("background-color: rgb(51, 153, 255);border-radius:5px;"));

    lbl_pro_tip = new QLabel(QStringLiteral("数据加载中..."), widget_process);
    lbl_pro_tip->setObjectName(QStringLiteral("lbl_pro_tip"));
    lbl_pro_tip->setGeometry(490, 60, 111, 16);

    connect(pb_minimize, &QPushButton::clicked, this, &LoadDataForm::on_pb_minimize_clicked);
}

void LoadDataForm::setBanner()
{
    const bool chain = ShopSettings::current().isChain();
    widget_pic->setStyleSheet(
        chain ? QStringLiteral(
                    "background-image: url(:/images/resource/images/banner/chain_loadbg3.png);")
              : QStringLiteral(
                    "background-image: url(:/images/resource/images/banner/loadbg1.jpg);"));
}

void LoadDataForm::placeOnFirstScreen()
{
    // Measured from the desktop's origin, so that with a customer display attached the
    // window still opens in the middle of the first screen.
    if (ScreenInfo::count() < 1)
        return;
    const QRect screen = ScreenInfo::geometry(0);
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void LoadDataForm::stopTimers()
{
    m_processTimer->stop();
    m_tipTimer->stop();
    m_picTimer->stop();
    m_fadeTimer->stop();
}

void LoadDataForm::timerUpProcess()
{
    if (m_handedOver || m_abandoning)
        return;
    // Whether the thread has ended is read before the progress: it publishes its last
    // step before it ends, so a value below 100 after its end is really its last word.
    const bool ended = !m_sync || m_sync->isFinished();
    const int p = SyncProgress::current().percent();
    qDebug() << p;
    lbl_pro_jd->resize(progressBarWidth(p), lbl_pro_jd->height());

    if (p < 100) {
        if (ended) {
            qWarning() << "account data synchronisation ended at" << p << "per cent";
            stopTimers();
            handOver(false);
        } else if (p != m_lastProgress) {
            m_lastProgress = p;
            m_sinceProgress.restart();
        } else if (m_sinceProgress.hasExpired(m_stallTimeoutMs)) {
            abandonSync();
        }
        return;
    }

    stopTimers();
    handOver(SyncProgress::current().succeeded());
}

void LoadDataForm::abandonSync()
{
    qWarning() << "account data synchronisation made no progress for" << m_stallTimeoutMs
               << "ms; stopping it";
    m_abandoning = true;
    stopTimers();
    QThread *sync = m_sync;
    if (!sync || sync->isFinished()) {
        handOver(copyCompleted());
        return;
    }
    // The next login would start a second copy into the same file while this one still
    // writes: the hand-over waits for the thread to end. It notices the request between
    // its steps, and a hanging request ends by the HTTP time-out.
    sync->requestInterruption();
    connect(sync, &QThread::finished, this, [this] { handOver(copyCompleted()); });
    if (sync->isFinished())
        handOver(copyCompleted());
}

void LoadDataForm::handOver(bool ok)
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    if (!ok) {
        // No stored user counts as logged in last: the next login is a merchant login.
        m_db->exeSQL(QStringLiteral("update sys_local_user set is_last_login = 0"));
    }
    openLoginWindow(ok ? 0 : 1);
    Windows::forgetMain(this);
    deleteLater();
}

void LoadDataForm::timeUpTipWord()
{
    lbl_pro_tip->setText(SyncProgress::current().stepText());
}

void LoadDataForm::timerUpPic()
{
    m_opacity = 0.5f;
    if (!m_effect)
        m_effect = new QGraphicsOpacityEffect();
    m_effect->setOpacity(m_opacity);

    switch (m_dotIndex) {
    case 1:
        lbl_pic1->setStyleSheet(kDotInactive);
        lbl_pic2->setStyleSheet(kDotActive);
        m_dotIndex = 2;
        break;
    case 2:
        lbl_pic2->setStyleSheet(kDotInactive);
        lbl_pic3->setStyleSheet(kDotActive);
        m_dotIndex = 3;
        break;
    default:
        lbl_pic3->setStyleSheet(kDotInactive);
        lbl_pic1->setStyleSheet(kDotActive);
        m_dotIndex = 1;
        break;
    }
    setBanner();

    widget_pic->setGraphicsEffect(m_effect);
    m_fadeTimer->start(200);
}

void LoadDataForm::timerPicFade()
{
    if (!m_effect)
        return;
    m_opacity += 0.1f;
    // Five steps of a tenth from one half: the float sum lands a hair off 1.0.
    if (m_opacity >= 0.99f) {
        m_opacity = 1.0f;
        m_fadeTimer->stop();
    }
    m_effect->setOpacity(m_opacity);
}

void LoadDataForm::on_pb_minimize_clicked()
{
    showMinimized();
}
