/*
 * Shows the fixed QR picture with the amount due and turns the cashier's click into one payment
 * outcome. The constructor builds the widgets, then the spinner, and leaves the picture search to
 * the event loop. That search downloads the picture or falls back to the PNG on disk, and ends the
 * payment as failed when there is neither. The buttons and the failed search all end in finish(),
 * whose isFinished flag also makes late timer and download callbacks do nothing.
 */
#include "NoBindScanCodePayForm.h"

#include "AppProperty.h"
#include "Common.h"
#include "FileDownlader.h"
#include "HttpClient.h"
#include "Session.h"
#include "onlinepayrules.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel *makeLabel(const QString &text, const QString &css, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(css);
    return l;
}

// Worked out anew on each call from the current login's contact id, so each contact has its own
// picture.
QString storedPicture()
{
    return OnlinePay::fixedPictureStoredPath(AppProperty::HomeDir,
                                             Session::current().login().getContactId());
}

} // namespace

NoBindScanCodePayForm::NoBindScanCodePayForm(Money money, QWidget *parent) : QWidget(parent)
{
    // Registered so that payOver's argument can also travel through queued connections.
    qRegisterMetaType<OnlinePay::PayOutcome>();
    buildForm();
    // The frame must be built before it is fitted, and initForm() needs the lbl_movie that
    // buildForm() creates.
    frame.fitTo(this);
    initForm();
    lblPayAmt->setText(money.text());
}

void NoBindScanCodePayForm::buildForm()
{
    setObjectName(QStringLiteral("NoBindScanCodePayForm"));
    frame.build(this, QSize(633, 461));
    QWidget *panel = frame.content_area;
    const QString font = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";");

    label_712111 = makeLabel(QStringLiteral("支付宝支付"),
                             font + QStringLiteral("color:#ffffff;font-size:18px;"
                                                   "background:transparent;"),
                             frame.top_widget, "label_712111");
    label_712111->setGeometry(20, 0, 300, 45);

    lbl_src = makeLabel(QStringLiteral("正在获取二维码"),
                        QStringLiteral("padding-bottom:30px;background-color:#fff;"
                                       "border:1px solid #d7d7d7;font-size:14px;color:#7d7d7d;"),
                        panel, "lbl_src");
    lbl_src->setGeometry(50, 85, 241, 231);
    lbl_src->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    lbl_movie = makeLabel(QString(), QStringLiteral("background:transparent;"), panel, "lbl_movie");
    // Centres the 64 pixel spinner on lbl_src, then lifts it 10 pixels to clear the text at the
    // bottom: x = 50 + 88 = 138, y = 85 + 83 - 10 = 158.
    lbl_movie->setGeometry(50 + (241 - 64) / 2, 85 + (231 - 64) / 2 - 10, 64, 64);
    lbl_movie->setAlignment(Qt::AlignCenter);

    label_6 = makeLabel(QStringLiteral("扫码支付"),
                        font + QStringLiteral("font-size:28px;color:#42434e;"), panel, "label_6");
    label_6->setGeometry(320, 90, 300, 44);
    label_8 = makeLabel(QStringLiteral("请出示左侧二维码给顾客扫描并填写付款金额"),
                        font + QStringLiteral("font-size:14px;color:#7d7d7d;"), panel, "label_8");
    label_8->setGeometry(320, 140, 300, 24);
    label_9 = makeLabel(QStringLiteral("待支付"),
                        font + QStringLiteral("font-size:18px;color:#22C399;"), panel, "label_9");
    label_9->setGeometry(320, 210, 200, 28);
    lblPayAmt = makeLabel(QString(), font + QStringLiteral("font-size:34px;color:#22C399;"), panel,
                          "lblPayAmt");
    lblPayAmt->setGeometry(320, 242, 300, 50);

    // The %1 stays open for the border and the rounded corner of each button's own side, filled in
    // by arg() below.
    const QString button =
        QStringLiteral("QPushButton{background:#ffffff;color:#7d7d7d;font-size:18px;"
                       "border:none;border-top:1px solid #d7d7d7;%1") +
        font + QStringLiteral("}QPushButton:hover{background:#f5f5f5;}");
    pb_payed = new QPushButton(QStringLiteral("顾客已支付"), panel);
    pb_payed->setObjectName(QStringLiteral("pb_payed"));
    pb_payed->setGeometry(0, 461 - 70, 633 / 2, 70);
    pb_payed->setStyleSheet(button.arg(
        QStringLiteral("border-right:1px solid #d7d7d7;border-bottom-left-radius:6px;")));
    pb_cancel = new QPushButton(QStringLiteral("取消"), panel);
    pb_cancel->setObjectName(QStringLiteral("pb_cancel"));
    // 633 is odd: the left button takes 316 pixels and this one the remaining 317, so no gap is
    // left at the edge.
    pb_cancel->setGeometry(633 / 2, 461 - 70, 633 - 633 / 2, 70);
    pb_cancel->setStyleSheet(button.arg(
        QStringLiteral("border-left:1px solid #d7d7d7;border-bottom-right-radius:6px;")));
    for (QPushButton *b : {pb_payed, pb_cancel}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
    }

    connect(pb_payed, &QPushButton::clicked, this, &NoBindScanCodePayForm::on_pb_payed_clicked);
    connect(pb_cancel, &QPushButton::clicked, this, &NoBindScanCodePayForm::on_pb_cancel_clicked);
    connect(frame.pb_close, &QPushButton::clicked, this,
            &NoBindScanCodePayForm::on_pb_close_clicked);
}

void NoBindScanCodePayForm::initForm()
{
    loadingMovie = payLoadingMovie(this);
    lbl_movie->setMovie(loadingMovie);
    // The picture is looked for once the opener has connected payOver: a failure found at
    // once must still reach it.
    QTimer::singleShot(0, this, &NoBindScanCodePayForm::loadQrCode);
}

void NoBindScanCodePayForm::loadQrCode()
{
    // The cashier may already have ended the payment before the zero timer fired.
    if (isFinished)
        return;
    lbl_movie->show();
    loadingMovie->start();
    const QString url = Session::current().login().getQRCodeUrl();
    if (HttpClient::getNetIsConnection() && !url.isEmpty()) {
        // Has no parent, so a running thread is not destroyed along with the form. It deletes
        // itself once finished, and a form that has gone simply no longer receives Completed.
        auto *downloader = new FileDownlader;
        downloader->setUrl(url);
        downloader->setLocalPath(OnlinePay::fixedPictureDownloadPath(
            AppProperty::HomeDir, Session::current().login().getContactId()));
        connect(downloader, &FileDownlader::Completed, this,
                &NoBindScanCodePayForm::slot_showQrCode);
        connect(downloader, &QThread::finished, downloader, &QObject::deleteLater);
        downloader->start(QThread::InheritPriority);
        return;
    }
    if (QFile::exists(storedPicture())) {
        showPicture(storedPicture());
        return;
    }
    Common::alert(QStringLiteral("未找到二维码图片,无法完成支付"), this);
    // Takes the cancel button's path, so the opener gets a failed outcome.
    on_pb_cancel_clicked();
}

// Converts the download to PNG beside it, "x" becoming "x.png", and removes the raw file only
// after the PNG was saved. An unreadable download leaves an earlier PNG untouched, and that one is
// shown; with no PNG there, the stored path is used.
void NoBindScanCodePayForm::slot_showQrCode(QString path)
{
    if (isFinished)
        return;
    const QString png = path + QStringLiteral(".png");
    QImage picture;
    if (picture.load(path)) {
        if (picture.save(png, "PNG"))
            QFile::remove(path);
        else
            qWarning().noquote() << "图片保存为png格式时异常";
    }
    const QString shown = QFile::exists(png) ? png : storedPicture();
    qInfo().noquote() << "fixed pay picture shown:" << shown;
    showPicture(shown);
}

void NoBindScanCodePayForm::showPicture(const QString &path)
{
    lbl_movie->hide();
    loadingMovie->stop();
    showPayPicture(lbl_src, path);
}

void NoBindScanCodePayForm::finish(bool success)
{
    if (isFinished)
        return;
    // Set before the signal goes out, so a receiver that leads back here cannot report twice.
    isFinished = true;
    const OnlinePay::PayOutcome result = OnlinePay::payOverResult(success);
    if (!success)
        qInfo().noquote() << "fixed pay outcome:" << OnlinePay::logText(result);
    // Deletion waits for the event loop, so the form is still valid while the receivers of payOver
    // run.
    deleteLater();
    emit payOver(result);
}

// The cashier's word alone makes the payment a success; nothing is queried here.
void NoBindScanCodePayForm::on_pb_payed_clicked()
{
    finish(true);
}

void NoBindScanCodePayForm::on_pb_cancel_clicked()
{
    finish(false);
}

// Closing counts as not paid, the same as cancelling.
void NoBindScanCodePayForm::on_pb_close_clicked()
{
    finish(false);
}
