/*
 * Runs an on-screen keypad that types into its own entry and hands the text to its owner. The
 * constructor builds the form, styles it by object name and routes the typing keys through two
 * signal mappers; a released key's stored code then reaches the entry through
 * KeyBoard::typeVirtualKey(). Confirming emits the text first and only then empties and hides the
 * keypad. The default-open switch is separate: its picture, isDefaultOpen and the till preference
 * move together, and only after the server has accepted the new value.
 */
#include "numberkeyboard.h"
#include "clock.h"
#include "keypadkeys.h"

#include "AccountData.h"
#include "Common.h"
#include "HttpClient.h"
#include "PopupKit.h"
#include "Theme.h"
#include "Widgets/scanscreen.h"
#include "keyboard.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The panel keeps this size whatever the owner measures. Without a parent it is also the size of
// the whole widget.
constexpr int kPanelWidth = 331;
constexpr int kPanelHeight = 471;

// Carries each key's code from buildForm(), which sets it on the button, to buttonReleased(),
// which reads it back.
const char kCodeProperty[] = "keyboardCode";

const QString kSwitchOn = QStringLiteral(
    "border: 0px;background: url(:/images/resource/images/open.png) center no-repeat;");
const QString kSwitchOff = QStringLiteral(
    "border: 0px;background: url(:/images/resource/images/close.png) center no-repeat;");

} // namespace

std::function<void()> NumberKeyboard::endProgram = [] { QCoreApplication::quit(); };

NumberKeyboard::NumberKeyboard(QWidget *parent) : QWidget(parent)
{
    // Has to come first: the sheets below look the widgets up by the object names given there, and
    // mainForm is null until then.
    buildForm();

    const int width = parent ? parent->width() : kPanelWidth;
    const int height = parent ? parent->height() : kPanelHeight;
    setFixedSize(width, height);
    mainForm->setFixedSize(width, height);

    bool keySheetRead = false;
    const QString keySheet =
        Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/keyboard/key.qss"), &keySheetRead);
    // Number_del and Number_confirm are not in this list because buildForm() gives them sheets of
    // their own, which this one would replace.
    for (const char *name : {"Number_1", "Number_2", "Number_3", "Number_4", "Number_5", "Number_6",
                             "Number_7", "Number_8", "Number_9", "Number_0", "Number_point"}) {
        if (auto *key = findChild<QPushButton *>(QLatin1String(name)))
            key->setStyleSheet(keySheet);
    }
    const QString editionSheet = loadEditionStyleSheet(editionStyleSheetPath());
    for (const char *name :
         {"TitleWidget1", "TitleWidget2", "close", "NumberLineEdit", "btn_cancel"}) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setStyleSheet(editionSheet);
    }

    setGeometry(0, 0, width, height);
    mainForm->setGeometry(0, 0, width, height);
    placePanel(width, height, kPanelHeight);

    // Number_confirm is left out: it has its own clicked connection below, so a tap on it confirms
    // and does not pass through buttonReleased().
    keyButtons += bindKeypadKeys(this,
                                 {"Number_1", "Number_2", "Number_3", "Number_4", "Number_5",
                                  "Number_6", "Number_7", "Number_8", "Number_9", "Number_0",
                                  "Number_del", "Number_point"},
                                 pressedMapper, releasedMapper);
    connect(&pressedMapper, &QSignalMapper::mappedWidget, this, &NumberKeyboard::buttonPressed);
    connect(&releasedMapper, &QSignalMapper::mappedWidget, this, &NumberKeyboard::buttonReleased);

    // Matches the "on" picture that buildForm() puts on the switch. setDefaultButton() corrects
    // both together if the stored setting is 0.
    isDefaultOpen = true;
    // The owner copies the shop's setting during its own construction, after this.
    Clock::singleShot(100, this, [this] { setDefaultButton(); });

    // Closed by a button the entry stays for the next opening, yet the keys go back to
    // the scan field beneath as after Esc: hidden with the focus in it, the keypad would
    // hand them to whatever widget comes next, and the next scan would be lost.
    for (QPushButton *leave : {closeButton, btn_cancel})
        connect(leave, &QPushButton::clicked, this, [this] {
            ScanScreen::focusUnder(this);
            close();
        });
    connect(openBoard, &QPushButton::clicked, this, &NumberKeyboard::on_openBoard_clicked);
    connect(Number_confirm, &QPushButton::clicked, this,
            &NumberKeyboard::on_Number_confirm_clicked);

    // An explicit hide keeps Qt from showing this child along with its parent, so the keypad stays
    // away until it is shown itself.
    hide();
}

void NumberKeyboard::buildForm()
{
    setObjectName(QStringLiteral("NumberKeyboard"));
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    mainForm = Popup::layer(this, "mainForm");
    outer->addWidget(mainForm, 0, 0);

    // No layout holds the panel inside the layer, which is why placePanel() and resizeToParent()
    // have to position it by hand.
    mainWidget = new QWidget(mainForm);
    mainWidget->setObjectName(QStringLiteral("mainWidget"));
    mainWidget->setFixedSize(kPanelWidth, kPanelHeight);
    mainWidget->setStyleSheet(QStringLiteral(
        "#mainWidget{background:#fff;border-top-left-radius:8px;border-top-right-radius:8px;"
        "border-bottom-left-radius:6px;border-bottom-right-radius:6px;}"));

    auto *title1 = new QWidget(mainWidget);
    title1->setObjectName(QStringLiteral("TitleWidget1"));
    title1->setGeometry(0, 0, kPanelWidth, 46);
    numberKeyBoardTitle = new QLabel(QStringLiteral("商品关键词"), title1);
    numberKeyBoardTitle->setObjectName(QStringLiteral("numberKeyBoardTitle"));
    numberKeyBoardTitle->setGeometry(20, 0, 91, 46);
    numberKeyBoardTitle->setStyleSheet(QStringLiteral(
        "color:#fff;font-size:16px;font-family:'微软雅黑','宋体';background:transparent;"));
    closeButton = new QPushButton(title1);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setGeometry(287, 7, 31, 31);
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setCursor(Qt::PointingHandCursor);

    auto *title2 = new QWidget(mainWidget);
    title2->setObjectName(QStringLiteral("TitleWidget2"));
    title2->setGeometry(0, 46, kPanelWidth, 61);
    NumberLineEdit = new QLineEdit(title2);
    NumberLineEdit->setObjectName(QStringLiteral("NumberLineEdit"));
    NumberLineEdit->setGeometry(20, 8, 289, 45);

    auto *keyArea = new QWidget(mainWidget);
    keyArea->setObjectName(QStringLiteral("widget_2"));
    keyArea->setGeometry(20, 127, 289, 291);
    keyArea->setStyleSheet(QStringLiteral("#widget_2{background:#d7d7d7;border-radius:6px;}"));
    auto *grid = new QGridLayout(keyArea);
    grid->setContentsMargins(11, 13, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Makes one key and stores its code on it. NoFocus matters here: a tap leaves the focus in the
    // entry, so a physical keyboard can go on typing between taps.
    auto key = [&](const QString &name, const QString &caption, int code, int w, int h) {
        auto *b = new QPushButton(caption, keyArea);
        b->setObjectName(name);
        b->setFixedSize(w, h);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty(kCodeProperty, code);
        return b;
    };
    // Digit d gets code 96 + d and the digits fill the grid row by row. For 7 that is code 103 at
    // row (7 - 1) / 3 = 2, column (7 - 1) % 3 = 0.
    for (int d = 1; d <= 9; ++d)
        grid->addWidget(key(QStringLiteral("Number_%1").arg(d), QString::number(d), 96 + d, 60, 60),
                        (d - 1) / 3, (d - 1) % 3);
    // Spans two columns, so its width is two keys and the gap between them: 60 + 8 + 60 = 128.
    grid->addWidget(key(QStringLiteral("Number_0"), QStringLiteral("0"), 96, 128, 60), 3, 0, 1, 2);
    grid->addWidget(key(QStringLiteral("Number_point"), QStringLiteral("."), 110, 60, 60), 3, 2);
    QPushButton *del = key(QStringLiteral("Number_del"), QString(), 8, 60, 60);
    del->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#647bae;background-image:url(:/images/resource/images/"
        "delete.png);background-position:center;background-repeat:no-repeat;border:0px;"
        "border-radius:6px;}QPushButton:hover,QPushButton:pressed{background-color:#4fa4ea;}"));
    grid->addWidget(del, 0, 3);
    // Stands beside the lower three rows, so its height is three keys and two gaps: 3 * 60 + 2 * 8
    // = 196.
    Number_confirm = key(QStringLiteral("Number_confirm"), QStringLiteral("确\n认"), 13, 60, 196);
    Number_confirm->setMinimumHeight(196);
    // setFixedSize() in the lambda capped the height as well. Lifting the cap lets the key grow
    // with its rows, since the key area is slightly taller than the keys, gaps and margins need.
    Number_confirm->setMaximumHeight(QWIDGETSIZE_MAX);
    Number_confirm->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#647bae;border:0px;border-radius:6px;color:#fff;"
        "font-size:24px;font-family:'微软雅黑','宋体';}"
        "QPushButton:hover,QPushButton:pressed{background-color:#4fa4ea;}"));
    grid->addWidget(Number_confirm, 1, 3, 3, 1);

    auto *label = new QLabel(QStringLiteral("默认弹出键盘"), mainWidget);
    label->setObjectName(QStringLiteral("label_2"));
    label->setGeometry(20, 430, 86, 30);
    label->setStyleSheet(
        QStringLiteral("color:#898989;font-size:14px;font-family:'微软雅黑','宋体';"
                       "background:transparent;"));
    openBoard = new QPushButton(mainWidget);
    openBoard->setObjectName(QStringLiteral("openBoard"));
    openBoard->setGeometry(108, 433, 66, 24);
    openBoard->setMaximumSize(66, 24);
    openBoard->setFocusPolicy(Qt::NoFocus);
    openBoard->setCursor(Qt::PointingHandCursor);
    // The picture is all that shows the state; showSwitch() swaps it later.
    openBoard->setStyleSheet(kSwitchOn);
    btn_cancel = new QPushButton(QStringLiteral("取消"), mainWidget);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_cancel->setGeometry(210, 430, 101, 30);
    btn_cancel->setFocusPolicy(Qt::NoFocus);
    btn_cancel->setCursor(Qt::PointingHandCursor);
}

QString NumberKeyboard::editionStyleSheetPath()
{
    return ShopSettings::current().isChain()
               ? QStringLiteral(":/chainres/resource/chainres/C_keyboard.qss")
               : QStringLiteral(":/free/resource/freeres/F_keyboard.qss");
}

QString NumberKeyboard::loadEditionStyleSheet(const QString &path)
{
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(path, &ok);
    if (ok)
        return sheet;
    Common::alert(QStringLiteral("打开样式表失败，软件将关闭"));
    // Calling an empty std::function would throw, so a cleared endProgram just skips the ending.
    if (endProgram)
        endProgram();
    // Still reached after endProgram(), because QCoreApplication::quit() returns to its caller.
    // The constructor then carries on with an empty sheet.
    return QString();
}

// In a 1024 x 768 owner the panel lands at x = 346 from (1024 - 331) * 0.5 = 346.5, and at y = 148
// from (768 - 471) * 0.5 = 148.5.
void NumberKeyboard::placePanel(int width, int height, int panelHeight)
{
    // Truncated toward zero, also when the owner is smaller than the panel.
    mainWidget->move(int((width - kPanelWidth) * 0.5), int((height - panelHeight) * 0.5));
}

// The constructor fixed the size, so a layer that should follow its owner needs a new fixed size,
// and the panel a new place. A null owner changes nothing.
void NumberKeyboard::resizeToParent(QWidget *owner)
{
    if (!owner)
        return;
    const int width = owner->width();
    const int height = owner->height();
    setFixedSize(width, height);
    mainForm->setFixedSize(width, height);
    // The height counts as 470 here, so an owner 768 high puts the panel at y = (768 - 470) / 2 =
    // 149, one pixel below where placePanel() puts it.
    mainWidget->move((width - kPanelWidth) / 2, (height - (kPanelHeight - 1)) / 2);
}

void NumberKeyboard::setTitle(const QString &title)
{
    numberKeyBoardTitle->setText(title);
}

// Nothing is typed on the press; the character comes with the release.
void NumberKeyboard::buttonPressed(QWidget *) {}

void NumberKeyboard::buttonReleased(QWidget *key)
{
    if (!key)
        return;
    // A button without a numeric code property is passed on as code 0.
    bool ok = false;
    int code = key->property(kCodeProperty).toInt(&ok);
    if (!ok)
        code = 0;
    // The keys type into the keypad's own entry, wherever the focus went meanwhile.
    KeyBoard::typeVirtualKey(code, NumberLineEdit);
}

// The text goes out before the entry is emptied, so receivers get what was typed. The validator is
// removed along with the text, so an owner that wants a rule for the next entry has to call
// setEntryRule() again.
void NumberKeyboard::on_Number_confirm_clicked()
{
    QPointer<NumberKeyboard> alive(this);
    emit inputMessage(NumberLineEdit->text());
    // The owner may have torn its window down in answer.
    if (!alive)
        return;
    NumberLineEdit->clear();
    Common::clearLineEditValidator(NumberLineEdit);
    hide();
}

void NumberKeyboard::clearEntry()
{
    NumberLineEdit->clear();
}

// The rule is applied to the entry at once and not kept. An empty function takes the current
// validator off instead.
void NumberKeyboard::setEntryRule(const std::function<void(QLineEdit *)> &rule)
{
    if (rule)
        rule(NumberLineEdit);
    else
        Common::clearLineEditValidator(NumberLineEdit);
}

void NumberKeyboard::focusEntry()
{
    NumberLineEdit->setFocus(Qt::OtherFocusReason);
}

// The way out for Escape. Unlike the close and cancel buttons, which leave the entry as it is, it
// drops both the text and the validator.
void NumberKeyboard::on_pushButton_clicked()
{
    ScanScreen::focusUnder(this);
    NumberLineEdit->clear();
    Common::clearLineEditValidator(NumberLineEdit);
    close();
}

void NumberKeyboard::setDefaultButton()
{
    qDebug() << "defaultOpenNumberKeyBpard:" << TillPreferences::current().keypadSwitch();
    // Only 0 changes anything. Any other value leaves the switch as it stands, which after
    // construction is on.
    if (TillPreferences::current().keypadSwitch() == 0) {
        showSwitch(false);
        isDefaultOpen = false;
    }
}

void NumberKeyboard::showSwitch(bool on)
{
    openBoard->setStyleSheet(on ? kSwitchOn : kSwitchOff);
}

void NumberKeyboard::on_openBoard_clicked()
{
    // The request asks for the opposite of the current state. With the switch on, value is 0; once
    // saved, isDefaultOpen becomes false and the "off" picture appears.
    const int value = isDefaultOpen ? 0 : 1;
    const QJsonObject request = ServerRequest::make(
        QJsonObject{{QStringLiteral("ConfigValue"), value},
                    {QStringLiteral("ConfigCode"), QStringLiteral("OpenKeyboard")},
                    {QStringLiteral("Id"), TillPreferences::current().keypadSwitchId()}},
        ServerRequest::WithAppId | ServerRequest::WithSobState);
    const ServerReply reply = AccountData::saveConfig(request);

    // Only a save the server confirmed moves the switch: showing a state that was not
    // kept would mislead the cashier about what the screens do next time.
    if (reply.ok) {
        isDefaultOpen = value == 1;
        showSwitch(isDefaultOpen);
        // Keeps the till's own copy in step with the server, since setDefaultButton() takes the
        // switch's first look from there.
        TillPreferences::current().setKeypadSwitch(value);
    } else {
        qWarning().noquote() << "设置系统配置失败:" << reply.message;
        Common::banner(3, QStringLiteral("设置系统配置失败"), this);
    }
    // Done after success and failure alike, so the cashier can go on typing.
    NumberLineEdit->setFocus();
}

// The empty body is what stops the press: QWidget's own handler would ignore the event, and Qt
// would then offer it to the parent.
void NumberKeyboard::mousePressEvent(QMouseEvent *)
{
    // The dimmed layer swallows presses: they neither close the keypad nor reach the
    // window underneath.
}

// The line edit does not consume Escape and Return, so they climb through the parents to this
// handler even while the entry has the focus.
void NumberKeyboard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        on_pushButton_clicked();
        NumberLineEdit->clear();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_Number_confirm_clicked();
        break;
    default:
        break;
    }
    // Accepts unhandled keys too, so none travels on to the owner window. Confirming may have
    // destroyed the keypad by now, so no member may be used after the switch.
    event->accept();
}

void NumberKeyboard::showEvent(QShowEvent *event)
{
    // An overlay: it covers whatever the owner made after it.
    raise();
    QWidget::showEvent(event);
}
