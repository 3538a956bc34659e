/*
 * Lets the user choose what the second display advertises, a folder of pictures or a video file,
 * and shows the choice in a small preview. DisplayAdvert::current() is the shared state: the page
 * reads it on opening, slot_FileDialog changes it and redraws the preview from it, and store saves
 * the choice under the contact id of the login. slot_PIC and slot_MOV set chosenType before they
 * call slot_FileDialog, which branches on it. The preview button emits signal_ADchange. A timer
 * refreshes the line on the connected display, and a scroll bar moves the tall `background` panel
 * within the shorter page.
 */
#include "auxiliaryscreen.h"

#include "AuxiliaryScreen/adpic.h"
#include "AuxiliaryScreen/advert.h"
#include "settingpages.h"

#include "Common.h"
#include "Prompter.h"
#include "Session.h"
#include "Widgets/formparts.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "screenchoices.h"
#include "settings/displayadvert.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtDebug>

namespace {

using formparts::placed;

constexpr int kScreenCheckMs = 5000;
constexpr int kWheelStep = 20;
// Must match the page height given to resize and to the scroll bar in buildForm, because
// slot_ScroolWidget works out the panel's travel from it.
constexpr int kPageHeight = 350;

const char kFont[] = "font-family:\"微软雅黑\",\"宋体\";";

// Returns one sheet with a rule for the mark and a rule for the button, each picked by object
// name. The mark functions set the same sheet on both widgets and each takes only its own rule, so
// the names passed in must equal the object names set in buildForm.
QString markStyle(const QString &radio, const QString &button, bool chosen)
{
    if (chosen)
        return QStringLiteral("#%1{background: url(:/images/resource/images/gou.png) center "
                              "no-repeat;}#%2{background:rgba(0, 135, "
                              "239,0.3);border:none;border-radius:4px;}")
            .arg(radio, button);
    return QStringLiteral(
               "#%1{background: url(:/images/resource/images/checkBoxNormal.png) "
               "center no-repeat;}#%2{background:transparent;border:none;border-radius:4px;}"
               "#%2:hover{background:rgba(0, 135, 239,0.3);}")
        .arg(radio, button);
}

// A long path is cut in its middle on screen, so that both the start and the name of the
// folder or file show; text() keeps the whole path and the tooltip shows it.
class PathLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
    }
};

} // namespace

// The style strings must be filled before showCurrentAD, which applies them through markPictures
// or markVideo, and buildForm must come first because it creates the widgets they are applied to.
auxiliaryscreen::auxiliaryscreen(QWidget *parent) : QWidget(parent)
{
    buildForm();
    picChosenStyle = markStyle(QStringLiteral("picRadio"), QStringLiteral("picchose"), true);
    picNotChosenStyle = markStyle(QStringLiteral("picRadio"), QStringLiteral("picchose"), false);
    movChosenStyle = markStyle(QStringLiteral("movRadio"), QStringLiteral("movchose"), true);
    movNotChosenStyle = markStyle(QStringLiteral("movRadio"), QStringLiteral("movchose"), false);
    showCurrentAD();
    initConnect();
}

auxiliaryscreen::~auxiliaryscreen() = default;

void auxiliaryscreen::buildForm()
{
    setObjectName(QStringLiteral("auxiliaryscreen"));
    setWindowTitle(QStringLiteral("副屏设置"));
    resize(675, 350);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#auxiliaryscreen{background:#ffffff;}"
                                 "QLabel{%1font-size:14px;color:#333333;}")
                      .arg(QLatin1String(kFont)));

    background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setGeometry(0, 0, 655, 550);
    background->setStyleSheet(QStringLiteral("#background\n{\nbackground:#ffffff;\n}"));

    placed(background, "constLabel01", QRect(40, 30, 101, 30), QStringLiteral("副屏连接状态"));
    connectText =
        placed(background, "connectText", QRect(150, 30, 471, 30), QStringLiteral("副屏连接状态"));
    connectText->setStyleSheet(QStringLiteral("#connectText{background:#f2f2f2;border-radius:4px;"
                                              "padding-left:10px;%1font-size:16px;color:#ff6666;}")
                                   .arg(QLatin1String(kFont)));
    placed(background, "constLabel01_2", QRect(40, 70, 101, 30), QStringLiteral("副屏广告展示"));

    const QString boxStyle = QStringLiteral("#%1{background:#f2f2f2;border-radius:4px;}");
    // Builds one choice box from a mark, a caption and a flat button. The button is created last
    // and is as large as the box, 120 by 30, so it lies on top and takes clicks anywhere in it;
    // its see-through background lets the mark and the caption show.
    auto kindBox = [&](const char *box, const char *radio, const char *text, const char *button,
                       const QString &caption, int x, QWidget **radioOut, QPushButton **buttonOut) {
        auto *bg = new QWidget(background);
        bg->setObjectName(QLatin1String(box));
        bg->setAttribute(Qt::WA_StyledBackground);
        bg->setGeometry(x, 70, 120, 30);
        bg->setStyleSheet(boxStyle.arg(QLatin1String(box)));
        auto *r = new QWidget(bg);
        r->setObjectName(QLatin1String(radio));
        r->setAttribute(Qt::WA_StyledBackground);
        r->setGeometry(0, 0, 30, 30);
        placed(bg, text, QRect(30, 0, 90, 30), caption);
        auto *b = new QPushButton(bg);
        b->setObjectName(QLatin1String(button));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(0, 0, 120, 30);
        *radioOut = r;
        *buttonOut = b;
    };
    kindBox("picBG", "picRadio", "label_2", "picchose", QStringLiteral("展示图片广告"), 150,
            &picRadio, &picchose);
    kindBox("movBG", "movRadio", "label_3", "movchose", QStringLiteral("展示视频广告"), 310,
            &movRadio, &movchose);

    path = new PathLabel(QStringLiteral("广告地址"), background);
    path->setObjectName(QStringLiteral("path"));
    path->setGeometry(150, 110, 281, 30);
    path->setStyleSheet(
        QStringLiteral("#path{%1font-size:14px;color:#7d7d7d;}").arg(QLatin1String(kFont)));
    placed(background, "label", QRect(70, 160, 71, 30), QStringLiteral("效果预览"));

    previewWidget = new QWidget(background);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    previewWidget->setAttribute(Qt::WA_StyledBackground);
    previewWidget->setGeometry(150, 160, 200, 120);
    previewWidget->setStyleSheet(QStringLiteral("border-radius:6px;\nbackground:#eeeeee;"));

    B_preview = new QPushButton(QStringLiteral("在副屏上预览"), background);
    B_preview->setObjectName(QStringLiteral("B_preview"));
    B_preview->setGeometry(150, 290, 91, 25);
    B_preview->setCursor(Qt::PointingHandCursor);
    B_preview->setStyleSheet(
        // The settings window's focus look moves a button's text; this link keeps its place.
        QStringLiteral("#B_preview{background:#ffffff;border:none;padding:0px;%1font-size:14px;"
                       "color:#0087ef;text-align:left;}")
            .arg(QLatin1String(kFont)));

    // Starts at 320 on a page 350 high, so only its top 30 pixels show until the panel is
    // scrolled.
    auto *tipBox = new QWidget(background);
    tipBox->setObjectName(QStringLiteral("constWidget01"));
    tipBox->setAttribute(Qt::WA_StyledBackground);
    tipBox->setGeometry(30, 320, 600, 210);
    tipBox->setStyleSheet(QStringLiteral("#constWidget01{border-top:1px solid #e5e5e5;}"));
    tip = placed(tipBox, "tip", QRect(10, 5, 571, 201));
    tip->setTextFormat(Qt::RichText);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip->setWordWrap(true);
    tip->setStyleSheet(
        QStringLiteral("#tip{%1font-size:13px;color:#7d7d7d;}").arg(QLatin1String(kFont)));
    tip->setText(QStringLiteral(
        "<p style=\"color:#333333;\">友情提示</p>"
        "<p>1 为使广告展示效果良好，建议广告图片或视频与副屏屏幕分辨率一致，且单张图片大小不超过"
        "3M；</p>"
        "<p>2 图片格式支持 jpg、png、bmp，视频格式支持 avi、mp4、rmvb、mkv。使用的文件可能因为格式"
        "问题不支持播放，需要安装解码器。推荐解码器：GStreamer 解码插件；</p>"
        "<p>3 未设置广告时默认展示系统预设广告。</p>"
        "<p>4 若副屏播放广告视频时崩溃，请将视频文件放置在栎舟收银台安装目录根目录下。 </p>"));

    // A child of the page and not of `background`, so it stays in place while the panel moves. No
    // range is set, so Qt's default of 0 to 99 applies, and slot_ScroolWidget scales that to
    // pixels.
    verticalScrollBar = new QScrollBar(Qt::Vertical, this);
    verticalScrollBar->setObjectName(QStringLiteral("verticalScrollBar"));
    verticalScrollBar->setGeometry(655, 0, 20, 350);
}

void auxiliaryscreen::markPictures()
{
    picRadio->setStyleSheet(picChosenStyle);
    picchose->setStyleSheet(picChosenStyle);
    movRadio->setStyleSheet(movNotChosenStyle);
    movchose->setStyleSheet(movNotChosenStyle);
}

void auxiliaryscreen::markVideo()
{
    movRadio->setStyleSheet(movChosenStyle);
    movchose->setStyleSheet(movChosenStyle);
    picRadio->setStyleSheet(picNotChosenStyle);
    picchose->setStyleSheet(picNotChosenStyle);
}

void auxiliaryscreen::showVideoStill()
{
    previewWidget->setStyleSheet(
        QStringLiteral("border-image:url(:/images/resource/images/movPreview.png)"));
}

// Brings the page in line with the setting in force without changing or storing anything. The
// tooltip is taken from the label's text afterwards, so it holds the whole path in both cases.
void auxiliaryscreen::showCurrentAD()
{
    const DisplayAdvert &advert = DisplayAdvert::current();
    if (advert.showsPictures()) {
        markPictures();
        path->setText(advert.pictureFolder);
        previewAD = new adpic(previewWidget, advert.pictureFolder);
        previewAD->show();
    } else {
        markVideo();
        path->setText(advert.videoFile);
        showVideoStill();
    }
    path->setToolTip(path->text());
}

void auxiliaryscreen::initConnect()
{
    connect(picchose, &QPushButton::clicked, this, &auxiliaryscreen::slot_PIC);
    connect(movchose, &QPushButton::clicked, this, &auxiliaryscreen::slot_MOV);
    connect(verticalScrollBar, &QScrollBar::valueChanged, this,
            &auxiliaryscreen::slot_ScroolWidget);
    connect(B_preview, &QPushButton::clicked, this, &auxiliaryscreen::slot_preview);
    screenTimer = new ClockTimer(this);
    screenTimer->setObjectName(QStringLiteral("screenTimer"));
    connect(screenTimer, &ClockTimer::timeout, this, &auxiliaryscreen::slot_checkScreen);
    screenTimer->start(kScreenCheckMs);
}

// A count below two means that there is no second display. The label keeps the text from buildForm
// until the timer first fires.
void auxiliaryscreen::slot_checkScreen()
{
    connectText->setText(
        ScreenInfo::count() < 2
            ? QStringLiteral("当前未检测到副屏（副屏连接后，系统会自动检测并启用）")
            : QStringLiteral("副屏已连接"));
}

void auxiliaryscreen::slot_PIC()
{
    chosenType = 1;
    markPictures();
    slot_FileDialog();
}

void auxiliaryscreen::slot_MOV()
{
    chosenType = 2;
    markVideo();
    slot_FileDialog();
}

// Asks for a folder or a file, as chosenType says, and applies the answer. The caller has already
// marked the new kind, so a cancelled dialog has to undo that: if pictures were asked for while a
// video is in force, chosenType goes back to 2 and the video is marked again. If the kind asked
// for is already in force, cancelling leaves the marks alone. The preview is rebuilt from the
// setting in either case.
void auxiliaryscreen::slot_FileDialog()
{
    picDir.clear();
    movFile.clear();
    DisplayAdvert &advert = DisplayAdvert::current();
    Prompter *prompter = Prompter::instance();
    if (chosenType == 1) {
        picDir = prompter->existingDirectory(QStringLiteral("打开"), QStringLiteral("."), this);
        if (!picDir.isEmpty()) {
            const QFileInfoList pictures = advertPictures(picDir);
            for (const QFileInfo &f : pictures)
                qDebug().noquote() << "图片广告遍历" << f.absoluteFilePath();
            // A folder in which advertPictures finds nothing is replaced by the preset folder, and
            // the label then shows that one instead of the folder picked.
            const QString folder = pictures.isEmpty() ? Advert::presetFolder() : picDir;
            path->setText(folder);
            advert.choosePictures(folder);
        } else if (!advert.showsPictures()) {
            chosenType = 2;
            markVideo();
        }
    } else {
        movFile =
            prompter->openFileName(QStringLiteral("打开"), QStringLiteral("."),
                                   QStringLiteral("Video Files (*.mp4 *.avi *.rmvb *.mkv)"), this);
        if (!movFile.isEmpty()) {
            path->setText(movFile);
            advert.chooseVideo(movFile);
        } else if (advert.showsPictures()) {
            chosenType = 1;
            markPictures();
        }
    }
    path->setToolTip(path->text());
    qDebug().noquote() << "广告设置后配置列表" << chosenType << advert.kind << advert.pictureFolder
                       << advert.videoFile;

    // The old picture preview goes before the new state is drawn, otherwise it would stay on top
    // of the video still or under a second adpic. If there is none, deleting null does nothing.
    delete previewAD.data();
    if (advert.showsPictures()) {
        // Removes the video still. Its sheet has no selector and so would apply to the new child
        // widget as well.
        previewWidget->setStyleSheet(QString());
        previewAD = new adpic(previewWidget, advert.pictureFolder);
        previewAD->show();
    } else {
        showVideoStill();
    }

    // Runs after a cancelled dialog too and then writes the values already in force once more.
    if (chosenType == 1)
        store(1, advert.pictureFolder);
    else
        store(2, advert.videoFile);
}

// Returns quietly when the choice was saved. A failure does not undo the choice in DisplayAdvert;
// it only tells the user.
void auxiliaryscreen::store(int type, const QString &value)
{
    if (ScreenChoices::storeAdvert(Session::current().login().getContactId(), type, value))
        return;
    // The display still shows the new choice until the till starts again. The banner
    // stands on the settings window's backdrop: the page area would clip it.
    Common::banner(3, QStringLiteral("广告设置保存失败，重新启动收银台后将恢复原来的广告"),
                   settingsAncestor(this, 3));
}

void auxiliaryscreen::slot_preview()
{
    emit signal_ADchange();
    const DisplayAdvert &advert = DisplayAdvert::current();
    qDebug().noquote() << "广告改变" << advert.kind << advert.pictureFolder << advert.videoFile;
}

void auxiliaryscreen::slot_ADdefault()
{
    chosenType = 1;
    markPictures();
    store(1, Advert::presetFolder());
}

// Maps the bar's value to the panel's position. The panel is 550 high and the page 350, so it
// travels from 0 to -200: with a maximum of 99, a value of 20 gives -40 and 99 gives -200. A
// maximum of 0 has to return early, as it would be the divisor.
void auxiliaryscreen::slot_ScroolWidget(int value)
{
    const int maximum = verticalScrollBar->maximum();
    if (maximum <= 0)
        return;
    value = qBound(0, value, maximum);
    const int y = int(double(value) / maximum * (kPageHeight - background->height()));
    background->move(0, y);
}

// Moves the bar by 20 per event, however far the wheel turned; turning down raises the value. From
// 0 this gives 20, 40, 60, 80 and then 99, the end of the range. The panel itself is moved by
// slot_ScroolWidget through valueChanged. An event without a vertical turn is left to the base
// class.
void auxiliaryscreen::wheelEvent(QWheelEvent *event)
{
    const int turn = event->angleDelta().y();
    if (turn == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    const int step = turn < 0 ? kWheelStep : -kWheelStep;
    // Kept within the bar's range: past its end the panel would leave a gap below.
    const int value = qBound(verticalScrollBar->minimum(), verticalScrollBar->value() + step,
                             verticalScrollBar->maximum());
    verticalScrollBar->setValue(value);
    // Accepted at either end of the range too, so the wheel does not go on to scroll something
    // around this page.
    event->accept();
}
