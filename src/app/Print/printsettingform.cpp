/*
 * Builds the page on which a shop sets printing after settlement, paper width and printer, and
 * prints a test page. The constructor builds the widgets, prepares the style strings and connects
 * the buttons; loading the settings comes last because it needs all of them. The mark, the widths
 * and the printer choice change only the page's members and looks, and on_pbSave_clicked sends
 * them to the server. An account without settings gets defaults, saved when the question for the
 * default queue is answered, unless m_firstSavePending was cleared by a choice or a save
 * meanwhile.
 */
#include "Print/printsettingform.h"

#include "Common.h"
#include "HttpClient.h"
#include "Print/chooseprinterform.h"
#include "Print/print.h"
#include "Print/printsettingrules.h"
#include "Print/printtransports.h"
#include "Session.h"
#include "api/PrintApi.h"
#include "os/PrinterDevices.h"
#include "settings/shopsettings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <tuple>
#include <utility>

namespace {

const QString kChecked = QStringLiteral(":/images/resource/images/gou.png");
const QString kUnchecked = QStringLiteral(":/images/resource/images/radionochoose.png");
const QString kRest = QStringLiteral("rgb(230,230,230)");
const QString kHover = QStringLiteral("#d6e5f4");
// Shared by the caption column and the rows without a caption, which indent by 130 + 20 = 150 to
// line up with the fields.
const int kCaptionWidth = 130;
const int kColumnGap = 20;

QString markStyle(const QString &image)
{
    return QStringLiteral("QPushButton{border:none;background:transparent;image:url(%1);}")
        .arg(image);
}

// The style is tied to an object name, so it reaches only that widget and not the buttons inside
// it; a name that differs from the widget's objectName has no effect.
QString greyBox(const QString &name, const QString &background)
{
    return QStringLiteral("#%1{background:%2;border-radius:4px;}").arg(name, background);
}

QString fieldStyle(const QString &background)
{
    return QStringLiteral("QLineEdit{border:none;background:%1;font-size:14px;"
                          "font-family:'微软雅黑';font-weight:300;color:rgb(100,100,100);"
                          "border-radius:4px;padding-left:8px;}")
        .arg(background);
}

QString penStyle(const QString &background)
{
    return QStringLiteral("QPushButton{border:none;background:%1 "
                          "url(:/images/resource/images/pen.png) center no-repeat;"
                          "border-top-right-radius:6px;border-bottom-right-radius:6px;}")
        .arg(background);
}

// The paper choice's two looks: the mark and its clickable area.
QString paperStyle(const QString &mark, const QString &area, bool checked)
{
    const QString shade = QStringLiteral("rgba(0, 135, 239, 0.3)");
    // One sheet holds rules for both buttons and is set on both; each picks the rule with its own
    // name. The four values go in with a single arg call, so a percent sign in one of them is not
    // taken for a place marker.
    QString style = QStringLiteral("#%1{border:none;background:transparent;image:url(%2);}"
                                   "#%3{border:none;border-radius:4px;background:%4;}")
                        .arg(mark, checked ? kChecked : kUnchecked, area,
                             checked ? shade : QStringLiteral("transparent"));
    if (!checked)
        style += QStringLiteral("#%1:hover{background:%2;}").arg(area, shade);
    return style;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(kCaptionWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("font-size:14px;font-family:'微软雅黑';color:#555555;"));
    return label;
}

QHBoxLayout *row(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kColumnGap);
    return layout;
}

} // namespace

PrintSettingForm::PrintSettingForm(QWidget *parent) : QWidget(parent)
{
    buildForm();
    // Hidden but filled: InitData puts the titles into these fields and testPage reads them back.
    constWidget01->hide();
    constWidget02->hide();
    // Built before InitData, which chooses among these strings when it marks a width.
    style58Checked = paperStyle(QStringLiteral("radio58"), QStringLiteral("chose58"), true);
    style58Unchecked = paperStyle(QStringLiteral("radio58"), QStringLiteral("chose58"), false);
    style80Checked = paperStyle(QStringLiteral("radio80"), QStringLiteral("chose80"), true);
    style80Unchecked = paperStyle(QStringLiteral("radio80"), QStringLiteral("chose80"), false);
    // Both widths start unmarked; if loading fails, neither is shown as chosen.
    for (QPushButton *b : {radio58, chose58})
        b->setStyleSheet(style58Unchecked);
    for (QPushButton *b : {radio80, chose80})
        b->setStyleSheet(style80Unchecked);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    initConnect();
    InitData();
}

void PrintSettingForm::buildForm()
{
    setObjectName(QStringLiteral("PrintSettingForm"));
    resize(675, 350);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#PrintSettingForm{background:#ffffff;}"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Printing after settlement.
    auto *widget_1 = new QWidget(this);
    widget_1->setFixedHeight(60);
    QHBoxLayout *r1 = row(widget_1, QStringLiteral("widget_1"));
    r1->addWidget(caption(QStringLiteral("结算后打印"), widget_1));
    BG1 = new QWidget(widget_1);
    BG1->setObjectName(QStringLiteral("BG1"));
    BG1->setAttribute(Qt::WA_StyledBackground, true);
    BG1->setFixedSize(40, 34);
    BG1->setStyleSheet(greyBox(QStringLiteral("BG1"), kRest));
    pbIsPrint = new QPushButton(BG1);
    pbIsPrint->setObjectName(QStringLiteral("pbIsPrint"));
    // Centres the 24 px mark in the 40 by 34 box: 8 + 24 + 8 across and 5 + 24 + 5 down.
    pbIsPrint->setGeometry(8, 5, 24, 24);
    pbIsPrint->setFocusPolicy(Qt::NoFocus);
    pbIsPrint->setCursor(Qt::PointingHandCursor);
    // The mark starts checked, so InitData only has to clear it for a stored "2".
    pbIsPrint->setStyleSheet(markStyle(kChecked));
    r1->addWidget(BG1);
    r1->addStretch(1);
    column->addWidget(widget_1);

    // Paper width.
    auto *widget_5 = new QWidget(this);
    widget_5->setMinimumHeight(40);
    widget_5->setFixedHeight(50);
    QHBoxLayout *r5 = row(widget_5, QStringLiteral("widget_5"));
    r5->addWidget(caption(QStringLiteral("纸张格式"), widget_5));
    // Builds one choice and hands its two buttons back through the pointers, which point at the
    // form's members. The captures are by reference, so the lambda is good only inside this
    // function.
    auto paperChoice = [&](const QString &suffix, const QString &text, QPushButton **mark,
                           QPushButton **area) {
        auto *choice = new QWidget(widget_5);
        choice->setObjectName(QStringLiteral("choice") + suffix);
        choice->setFixedSize(120, 34);
        *mark = new QPushButton(choice);
        (*mark)->setObjectName(QStringLiteral("radio") + suffix);
        (*mark)->setGeometry(8, 5, 24, 24);
        (*mark)->setFocusPolicy(Qt::NoFocus);
        auto *label = new QLabel(text, choice);
        label->setObjectName(QStringLiteral("label") + suffix);
        label->setGeometry(38, 0, 82, 34);
        label->setStyleSheet(QStringLiteral(
            "font-size:14px;font-family:'微软雅黑';color:#555555;background:transparent;"));
        // Over the mark and its caption: a click anywhere on the choice chooses it.
        *area = new QPushButton(choice);
        (*area)->setObjectName(QStringLiteral("chose") + suffix);
        (*area)->setGeometry(0, 0, 120, 34);
        (*area)->setFocusPolicy(Qt::NoFocus);
        (*area)->setCursor(Qt::PointingHandCursor);
        (*area)->raise();
        r5->addWidget(choice);
    };
    paperChoice(QStringLiteral("58"), QStringLiteral("58MM宽度"), &radio58, &chose58);
    paperChoice(QStringLiteral("80"), QStringLiteral("80MM宽度"), &radio80, &chose80);
    r5->addStretch(1);
    column->addWidget(widget_5);

    // The printer.
    auto *widget_6 = new QWidget(this);
    widget_6->setMinimumHeight(40);
    widget_6->setFixedHeight(50);
    QHBoxLayout *r6 = row(widget_6, QStringLiteral("widget_6"));
    r6->addWidget(caption(QStringLiteral("选择打印机"), widget_6));
    BG4 = new QWidget(widget_6);
    BG4->setObjectName(QStringLiteral("BG4"));
    BG4->setAttribute(Qt::WA_StyledBackground, true);
    BG4->setStyleSheet(greyBox(QStringLiteral("BG4"), kRest));
    BG4->setFixedHeight(36);
    auto *field = new QHBoxLayout(BG4);
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(0);
    txPrintName = new QLineEdit(BG4);
    txPrintName->setObjectName(QStringLiteral("txPrintName"));
    // The field takes no focus, so nobody can type in it; the name changes only through
    // setPrinter.
    txPrintName->setFocusPolicy(Qt::NoFocus);
    txPrintName->setMaximumWidth(465);
    // Minimum and maximum are both 465, which fixes the width; with the 36 px pen the box is 501
    // wide.
    txPrintName->setMinimumSize(465, 30);
    txPrintName->setStyleSheet(fieldStyle(kRest));
    pbshowprinter = new QPushButton(BG4);
    pbshowprinter->setObjectName(QStringLiteral("pbshowprinter"));
    pbshowprinter->setFixedSize(36, 36);
    pbshowprinter->setFocusPolicy(Qt::NoFocus);
    pbshowprinter->setCursor(Qt::PointingHandCursor);
    pbshowprinter->setStyleSheet(penStyle(kRest));
    field->addWidget(txPrintName);
    field->addWidget(pbshowprinter);
    r6->addWidget(BG4);
    r6->addStretch(1);
    column->addWidget(widget_6);

    // Where the receipt templates are changed.
    auto *widget_4 = new QWidget(this);
    widget_4->setFixedHeight(34);
    QHBoxLayout *r4 = row(widget_4, QStringLiteral("widget_4"));
    r4->setContentsMargins(kCaptionWidth + kColumnGap, 0, 0, 0);
    auto *label_4 =
        new QLabel(QStringLiteral("您可至网页端后台打印模版设置中更改模版。"), widget_4);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setStyleSheet(QStringLiteral("font-size:13px;font-family:'微软雅黑';color:#999999;"));
    r4->addWidget(label_4);
    r4->addStretch(1);
    column->addWidget(widget_4);

    // Save and the test page.
    auto *widget_7 = new QWidget(this);
    widget_7->setFixedHeight(40);
    QHBoxLayout *r7 = row(widget_7, QStringLiteral("widget_7"));
    r7->setContentsMargins(kCaptionWidth + kColumnGap, 0, 0, 0);
    const QString buttonStyle = QStringLiteral(
        "QPushButton{color:#2D9AED;background:#ffffff;font-size:14px;font-family:'微软雅黑';"
        "border:1px solid #2D9AED;border-radius:4px;}"
        "QPushButton:hover{background:#d6e5f4;}");
    pbSave = new QPushButton(QStringLiteral("保存"), widget_7);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    printTEST = new QPushButton(QStringLiteral("打印测试页"), widget_7);
    printTEST->setObjectName(QStringLiteral("printTEST"));
    for (QPushButton *b : {pbSave, printTEST}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(110, 34);
        b->setStyleSheet(buttonStyle);
        r7->addWidget(b);
    }
    r7->addStretch(1);
    column->addWidget(widget_7);

    // What the page carries without showing it.
    auto *widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    // Only the rows inside are hidden, so this widget keeps 100 px of blank space: the rows above
    // take 60 + 50 + 50 + 34 + 40 = 234, and 334 of the page's 350 are used.
    widget_2->setMinimumHeight(100);
    auto *hidden = new QVBoxLayout(widget_2);
    hidden->setContentsMargins(0, 0, 0, 0);
    // Returns row and field as a pair because the constructor hides the row while the rest of the
    // code uses the field.
    auto titleRow = [&](const QString &name, const QString &text, const QString &editName) {
        auto *w = new QWidget(widget_2);
        QHBoxLayout *r = row(w, name);
        r->addWidget(caption(text, w));
        auto *edit = new QLineEdit(w);
        edit->setObjectName(editName);
        edit->setMaxLength(100);
        r->addWidget(edit);
        hidden->addWidget(w);
        return std::make_pair(w, edit);
    };
    std::tie(constWidget01, letitle) = titleRow(
        QStringLiteral("constWidget01"), QStringLiteral("小票标题"), QStringLiteral("letitle"));
    std::tie(constWidget02, lewelcomeword) =
        titleRow(QStringLiteral("constWidget02"), QStringLiteral("小票下方欢迎词"),
                 QStringLiteral("lewelcomeword"));
    column->addWidget(widget_2);
    column->addStretch(1);
}

void PrintSettingForm::initConnect()
{
    connect(pbIsPrint, &QPushButton::clicked, this, &PrintSettingForm::saveIsprint);
    connect(chose58, &QPushButton::clicked, this, &PrintSettingForm::savePaperForm1);
    connect(chose80, &QPushButton::clicked, this, &PrintSettingForm::savePaperForm2);
    connect(pbshowprinter, &QPushButton::clicked, this, &PrintSettingForm::showPrinter);
    connect(printTEST, &QPushButton::clicked, this, &PrintSettingForm::TestPrint);
    // The boxes are watched, not the buttons in them: Qt sends the parent no Leave when the
    // pointer moves onto a child, so the hover colour holds over the whole box.
    BG1->installEventFilter(this);
    BG4->installEventFilter(this);
    connect(pbSave, &QPushButton::clicked, this, &PrintSettingForm::on_pbSave_clicked);
}

PrintApi::SettingsReply PrintSettingForm::fetchSettings()
{
    const PrintApi::SettingsReply reply = PrintApi::settings();
    if (reply.hasData)
        Common::setPrintSet(reply.printSet);
    return reply;
}

void PrintSettingForm::InitData()
{
    const UserLoginInfo &session = Session::current().login();
    const PrintApi::SettingsReply reply = fetchSettings();
    if (!reply.ok) {
        // Logged only: the page keeps its first values, and refuses to save them.
        qWarning().noquote() << QStringLiteral("获取打印设置") + reply.message;
        return;
    }
    // Set for an account without settings too: the server has answered, so there are no stored
    // values that a save could overwrite unseen.
    m_loaded = true;
    if (reply.hasData) {
        const PrintApi::Settings &set = reply.settings;
        nowPrint = PrintSettingRules::nowPrintText(set);
        if (nowPrint == QLatin1String("2"))
            setMark(false);
        setPrinter(set.printName);
        printIp = set.printIp;
        // A width of "1" marks 58 mm; every other value marks 80 mm, while widthType keeps the
        // text as it came.
        const QString width = PrintSettingRules::widthText(set);
        widthType = width;
        if (width == QLatin1String("1")) {
            for (QPushButton *b : {radio58, chose58})
                b->setStyleSheet(style58Checked);
        } else {
            for (QPushButton *b : {radio80, chose80})
                b->setStyleSheet(style80Checked);
        }
        letitle->setText(set.topTitle);
        lewelcomeword->setText(set.bottomTitle);
        return;
    }

    // The account has no print settings yet: the defaults, saved once the print server
    // has named its default queue, or has been given up. The page does not wait for it.
    for (QPushButton *b : {radio58, chose58})
        b->setStyleSheet(style58Checked);
    letitle->setText(session.ContactName);
    lewelcomeword->setText(PrintSettingRules::defaultBottomTitle());
    m_firstSavePending = true;
    // Built now from the session with no printer name and copied into the lambda, which fills in
    // the name later; the session reference is not carried along.
    const PrintApi::SavedSettings first = PrintSettingRules::firstSettings(QString(), session);
    PrintQueue::askDefaultPrinter(this, [this, first](const QString &name, const QString &why) {
        if (name.isEmpty())
            qInfo().noquote() << "no default queue for the first print settings:" << why;
        // A printer chosen or settings saved meanwhile are the cashier's own.
        if (!m_firstSavePending)
            return;
        m_firstSavePending = false;
        // An empty name is saved as well: the defaults go to the server even without a default
        // queue.
        setPrinter(name);
        PrintApi::SavedSettings settings = first;
        settings.printName = name;
        SaveData(settings);
    });
}

// Reports to the log only, so the first save in InitData stays silent; the save button shows its
// own banner from the returned reply.
ServerReply PrintSettingForm::SaveData(const PrintApi::SavedSettings &settings)
{
    const ServerReply reply = PrintApi::saveSettings(settings);
    if (reply.ok)
        qInfo().noquote() << QStringLiteral("打印设置成功");
    else
        qWarning().noquote() << QStringLiteral("设置打印设置失败") + reply.message;
    return reply;
}

void PrintSettingForm::setMark(bool on)
{
    pbIsPrint->setStyleSheet(markStyle(on ? kChecked : kUnchecked));
}

// Nothing is sent here in spite of the name: the new value waits in nowPrint for the save button.
// Anything but "1" counts as off, so a click on an empty value turns printing on.
void PrintSettingForm::saveIsprint()
{
    // Drops the hover colour after a click, though the pointer is still over the box; the next
    // Enter brings it back.
    BG1->setStyleSheet(greyBox(QStringLiteral("BG1"), kRest));
    if (nowPrint != QLatin1String("1")) {
        setMark(true);
        nowPrint = QStringLiteral("1");
    } else {
        setMark(false);
        nowPrint = QStringLiteral("2");
    }
}

// Keeps the marks and the value together: 58 mm is "1" and 80 mm is "2", and one pair is checked
// while the other is cleared.
void PrintSettingForm::setPaper(bool wide)
{
    for (QPushButton *b : {radio58, chose58})
        b->setStyleSheet(wide ? style58Unchecked : style58Checked);
    for (QPushButton *b : {radio80, chose80})
        b->setStyleSheet(wide ? style80Checked : style80Unchecked);
    widthType = wide ? QStringLiteral("2") : QStringLiteral("1");
}

void PrintSettingForm::savePaperForm1()
{
    setPaper(false);
}

void PrintSettingForm::savePaperForm2()
{
    setPaper(true);
}

void PrintSettingForm::showPrinter()
{
    qDebug() << "showprinter";
    auto *chooser = new ChoosePrinterForm(printName, this);
    connect(chooser, &ChoosePrinterForm::choosePrinter, this, &PrintSettingForm::choosePrinterName);
    chooser->show();
    chooser->raise();
}

void PrintSettingForm::choosePrinterName(QString *name)
{
    if (!name)
        return;
    qDebug().noquote() << "printer chosen" << *name;
    // The cashier's choice outranks the default queue, so a late answer to InitData's question is
    // dropped, and with it the automatic save; the choice itself is sent only by the save button.
    m_firstSavePending = false;
    setPrinter(*name);
}

void PrintSettingForm::setPrinter(const QString &name)
{
    // Saving and the test page read printName; the field only shows it, so the two change together
    // here.
    printName = name;
    txPrintName->setText(name);
}

PrintSettingForm::Values PrintSettingForm::values() const
{
    return Values{nowPrint, printName, printIp, widthType};
}

QWidget *PrintSettingForm::bannerParent() const
{
    return window();
}

void PrintSettingForm::on_pbSave_clicked()
{
    if (!m_loaded) {
        // The page never saw the shop's settings: saving would put its first values
        // over them.
        Common::banner(3, QStringLiteral("获取打印设置失败"), bannerParent());
        return;
    }
    // Cleared before the save is sent, and even if that save fails: the defaults must not land on
    // top of what the cashier entered.
    m_firstSavePending = false;
    // printIp has no field on the page; it goes back as it was loaded.
    const ServerReply reply = SaveData(PrintSettingRules::pageSettings(
        nowPrint, printName, printIp, widthType, Session::current().login()));
    // The reply's own message reaches the banner only when reply.transport is set and the text is
    // not empty; any other failure shows the fixed text, and its message is found in the log.
    if (reply.ok)
        Common::banner(1, QStringLiteral("打印设置保存成功"), bannerParent());
    else
        Common::banner(3,
                       reply.transport && !reply.message.isEmpty()
                           ? reply.message
                           : QStringLiteral("设置打印设置失败"),
                       bannerParent());
    // Takes the focus away from the save button; a page without a parent is its own window and
    // takes the focus itself.
    QWidget *focus = parentWidget() ? parentWidget() : window();
    focus->setFocus(Qt::OtherFocusReason);
}

// Uses the values on the page, saved or not, so a printer or width can be tried before it is
// saved. nowPrint is not passed: the test prints even with printing after settlement turned off.
PrintRecords::TestPage PrintSettingForm::testPage() const
{
    PrintRecords::TestPage page;
    page.topTitle = letitle->text();
    page.bottomTitle = lewelcomeword->text();
    page.printName = printName;
    page.widthText = widthType;
    return page;
}

void PrintSettingForm::TestPrint()
{
    // Each test page prints on a thread of its own, which goes once it has printed.
    auto *print = new Print;
    testPrinter = print;
    // noPrinter is emitted on the worker thread; the connection queues it to the page's thread,
    // where an alert may be shown, and ends with the page.
    connect(print, &Print::noPrinter, this, &PrintSettingForm::slot_noprint);
    connect(print, &QThread::finished, print, &QObject::deleteLater);
    print->setPrintJobs(QJsonArray{PrintRecords::testPageJob(
        testPage(), Session::current().login(), ShopSettings::current().isChain(),
        ShopSettings::current().configInt(QStringLiteral("IsMemberStore")))});
    print->setPrintMode(1);
    print->start(QThread::InheritPriority);
    // Shown at once, without knowing whether anything was printed; a missing printer is reported
    // later through slot_noprint.
    Common::banner(2, QStringLiteral("打印信息已提交，请保证打印机连接状态"), bannerParent());
}

Print *PrintSettingForm::lastTestPrinter() const
{
    return testPrinter.data();
}

void PrintSettingForm::slot_noprint()
{
    Common::alert(QStringLiteral("未找到打印机"), bannerParent());
}

bool PrintSettingForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::Enter;
    const bool leave = event->type() == QEvent::Leave;
    if (!enter && !leave)
        return QWidget::eventFilter(watched, event);
    const QString background = enter ? kHover : kRest;
    if (watched == BG1) {
        BG1->setStyleSheet(greyBox(QStringLiteral("BG1"), background));
        return true;
    }
    if (watched == BG4) {
        // Box, field and pen each paint their own background, so all three change together.
        BG4->setStyleSheet(greyBox(QStringLiteral("BG4"), background));
        pbshowprinter->setStyleSheet(penStyle(background));
        txPrintName->setStyleSheet(fieldStyle(background));
    }
    return QWidget::eventFilter(watched, event);
}
