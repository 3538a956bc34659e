/*
 * Builds the notice panel, places it and sees to its single dismissal. The constructor fills in
 * the texts but leaves the panel unplaced and hidden, so resetPosition() has to follow it. The
 * close button, the view button and Escape all end in dismiss(), which reports to the server from
 * a worker thread, hides the panel and leaves its deletion to the event loop. A file-wide pointer
 * records which tip the shown flag in TillPreferences belongs to.
 */
#include "GoodsNotice/goodsnoticetip.h"

#include "GoodsNotice/goodsnoticerules.h"
#include "GoodsNotice/goodsnoticestyle.h"

#include "HttpClient.h"
#include "PopupKit.h"
#include "Theme.h"
#include "api/GoodsNoticeApi.h"
#include "os/ScreenInfo.h"
#include "settings/tillpreferences.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace {

// The tip that TillPreferences::goodsNoticeTipShown() speaks of; none once it was dismissed or
// replaced.
GoodsNoticeTip *flaggedTip = nullptr;

QLabel *label(QWidget *parent, const char *name, const QRect &place, const QString &style,
              const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setStyleSheet(style);
    return l;
}

} // namespace

GoodsNoticeTip::GoodsNoticeTip(int count, const QString &billNo, const QString &auditTime,
                               int busiType, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GoodsNoticeTip"));
    setFixedSize(270, 160);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_StyledBackground, true);

    const QString edition = Theme::current().bar;
    setStyleSheet(
        QStringLiteral("#GoodsNoticeTip{background:transparent;}"
                       "QLabel{font-family:\"微软雅黑\",\"宋体\";background:transparent;}"));

    QWidget *head = Popup::titleBand(this, "widget", QRect(0, 0, 271, 45), edition, 5,
                                     QStringLiteral("border:1px solid #d7d7d7;"));
    head->setMinimumSize(270, 45);
    head->setMaximumSize(600, 45);
    Popup::title(head, "label", QStringLiteral("货流通知"))->setGeometry(15, 11, 111, 21);
    // The tip keeps the keys itself (Escape dismisses it): its close button may take them.
    QPushButton *pbclose = Popup::closeButton(head, "pbclose", QRect(235, 7, 31, 31), edition,
                                              Popup::CloseFocus::Takes);
    connect(pbclose, &QPushButton::clicked, this, &GoodsNoticeTip::on_pbclose_clicked);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setGeometry(0, 45, 270, 115);
    body->setStyleSheet(
        QStringLiteral("#widget_2{background:#ffffff;border:1px solid #d7d7d7;border-top:none;"
                       "border-bottom-left-radius:5px;border-bottom-right-radius:5px;}"));
    const QString text = QStringLiteral("font-size:14px;color:#434350;");
    label(body, "label_5", QRect(15, 10, 31, 31), text, QStringLiteral("您有"));
    label(body, "tip_count", QRect(50, 10, 21, 31), QStringLiteral("font-size:14px;color:#ff6666;"),
          QString::number(count))
        ->setAlignment(Qt::AlignCenter);
    label(body, "tip_text", QRect(80, 10, 171, 31), text,
          GoodsNoticeRules::tipSentence(count, busiType));
    label(body, "tip_bill_no", QRect(15, 40, 231, 25), text, billNo);
    // Wide enough for a whole "yyyy-MM-dd hh:mm:ss", up to the view button.
    label(body, "tip_time", QRect(15, 80, 155, 18), QStringLiteral("font-size:13px;color:#7d7d7d;"),
          auditTime);
    auto *view = new QPushButton(QStringLiteral("点击查看>"), body);
    view->setObjectName(QStringLiteral("tip_btn"));
    view->setGeometry(175, 78, 75, 25);
    view->setCursor(Qt::PointingHandCursor);
    view->setStyleSheet(QStringLiteral(
        "#tip_btn{background:#ffffff;border:1px solid #0087ef;color:#0087ef;font-size:12px;"
        "border-radius:5px;font-family:\"微软雅黑\",\"宋体\";}"
        "#tip_btn:hover{border-color:#3885D4;color:#3885D4;}"));
    connect(view, &QPushButton::clicked, this, &GoodsNoticeTip::on_tip_btn_clicked);

    // The newest tip takes the flag over. If tip A is still alive when tip B is built, A's
    // destructor finds flaggedTip pointing at B and returns without clearing the flag.
    TillPreferences::current().setGoodsNoticeTipShown(true);
    flaggedTip = this;
}

GoodsNoticeTip::~GoodsNoticeTip()
{
    if (flaggedTip != this)
        return;
    flaggedTip = nullptr;
    TillPreferences::current().setGoodsNoticeTipShown(false);
}

void GoodsNoticeTip::on_pbclose_clicked()
{
    dismiss();
}

void GoodsNoticeTip::on_tip_btn_clicked()
{
    // deleteLater() leaves the object alive for a moment after dismissal, so a late click must not
    // ask for the window again.
    if (dismissed)
        return;
    // Emitted before dismiss(), so directly connected slots get the request ahead of closed().
    emit createGoodsNoticesWig();
    dismiss();
}

void GoodsNoticeTip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    // Accepting the key keeps Qt from passing it on to the parent widget.
    event->accept();
}

void GoodsNoticeTip::dismiss()
{
    // The server report and closed() go out once, even if a second way out is used before the
    // deletion.
    if (dismissed)
        return;
    dismissed = true;
    const ApiCall request = GoodsNoticeApi::markSeen();
    // The lambda holds its own copy of the call and sendNoticeState() is static, so the thread
    // needs nothing of the tip, which may be deleted before the reply comes.
    QtConcurrent::run([request] { sendNoticeState(request); });
    TillPreferences::current().setGoodsNoticeTipShown(false);
    if (flaggedTip == this)
        flaggedTip = nullptr;
    hide();
    emit closed();
    deleteLater();
}

// Runs on a pool thread, so it must touch no widget. A failure is logged, without a retry.
bool GoodsNoticeTip::sendNoticeState(const ApiCall &markSeen)
{
    const ServerReply reply = markSeen();
    if (!reply.ok)
        qDebug().noquote() << "修改货流通知状态失败:" << reply.message;
    return reply.ok;
}

void GoodsNoticeTip::resetPosition()
{
    // For the 270 by 160 tip this gives (744, 598).
    int x = 1014 - width();
    int y = 758 - height();
    if (TillPreferences::current().mainWindowMaximised()) {
        // The sale window fills the first screen; the customer display may add a second
        // one to the desktop, where the tip would be out of sight.
        const QRect screen = ScreenInfo::geometry(0);
        const QSize desk = screen.isValid() ? screen.size() : QSize(1024, 768);
        // On a 1920x1080 screen the tip lands at (1640, 870), 10 pixels off the right edge and 50
        // off the bottom.
        x = desk.width() - width() - 10;
        y = desk.height() - height() - 50;
    }
    move(x, y);
    // Above whatever the main window laid over itself since the tip came.
    raise();
    show();
}
