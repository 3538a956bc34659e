/*
 * Builds an on-screen keyboard and turns its keys into keystrokes sent through KeyInjector.
 * makeKey stamps a code on each button and lists it in keyButtons; the constructor routes the
 * buttons' pressed and released signals through two mappers, and buttonReleased acts on the code,
 * either itself or through typeVirtualKey and strokeFor. The Caps Lock state is kept in capsOn, in
 * the captions and in a property of the Caps Lock key, and these must change together; a timer
 * compares capsOn with the system. One shared keyboard is moved from host to host by showOver.
 */
#include "keyboard.h"

#include "keyshadow.h"
#include "os/KeyInjector.h"

#include "Theme.h"
#include "clock.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Codes of the keys that do more than send their own virtual key.
constexpr int kCapsLock = 20;
// The private codes start at 1000, above the virtual keys handled here, so the two cannot collide.
// This one and kHide have no entry in strokeFor; buttonReleased deals with them.
constexpr int kInputMethod = 1000;
constexpr int kHide = 1001;

const char kCodeProperty[] = "keyboardCode";
// Set on the Caps Lock key alone: 1 when the next switch turns the captions to capitals, 0 when it
// turns them back.
const char kCaseProperty[] = "upperOrLower";

// A key has a fixed size, which is all the keyboard's layouts ask of it. A plain button
// would measure its caption for a size hint the layouts then bound to that size anyway:
// sixty captions shaped for nothing on every restyle.
class Key : public QPushButton
{
public:
    Key(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}
    // makeKey fixes the size, which sets the minimum size too, so this is the key's real size.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSizeHint() const override { return minimumSize(); }
};

// What a virtual-key code types under Qt: the key, its text, and whether Shift is held
// (the private codes stand for Shift with another key) or it comes from the numeric pad.
struct Stroke
{
    int key = 0;
    QString text;
    bool shift = false;
    bool keypad = false;
};

// Fills *s and returns true for a code it knows; for an unknown one it returns false and leaves *s
// as it was. `caps` matters to letters only.
bool strokeFor(int code, bool caps, Stroke *s)
{
    // Letters count from 65: code 67 is 2 past it and gives Key_C with the text "c", or "C" under
    // Caps Lock.
    if (code >= 65 && code <= 90) {
        const QChar c(QLatin1Char(char('a' + code - 65)));
        *s = {Qt::Key_A + code - 65, caps ? QString(c.toUpper()) : QString(c), false, false};
        return true;
    }
    if (code >= 48 && code <= 57) {
        *s = {Qt::Key_0 + code - 48, QString(QLatin1Char(char('0' + code - 48))), false, false};
        return true;
    }
    // The numeric pad's digits: code 98 gives Key_2 and "2" like code 50 above, but marked as
    // keypad.
    if (code >= 96 && code <= 105) {
        *s = {Qt::Key_0 + code - 96, QString(QLatin1Char(char('0' + code - 96))), false, true};
        return true;
    }
    struct Entry
    {
        int code;
        int key;
        const char *text;
        bool shift;
        bool keypad;
    };
    // Each code stands here once, so the search order does not matter. Backspace has no text, as
    // it acts by its key alone; the entries from 1002 up already hold the shifted character as
    // both key and text.
    static const Entry table[] = {
        {8, Qt::Key_Backspace, "", false, false},
        {9, Qt::Key_Tab, "\t", false, false},
        {13, Qt::Key_Return, "\r", false, false},
        {32, Qt::Key_Space, " ", false, false},
        {106, Qt::Key_Asterisk, "*", false, true},
        {107, Qt::Key_Plus, "+", false, true},
        {109, Qt::Key_Minus, "-", false, true},
        {110, Qt::Key_Period, ".", false, true},
        {111, Qt::Key_Slash, "/", false, true},
        {186, Qt::Key_Semicolon, ";", false, false},
        {187, Qt::Key_Equal, "=", false, false},
        {188, Qt::Key_Comma, ",", false, false},
        {189, Qt::Key_Minus, "-", false, false},
        {190, Qt::Key_Period, ".", false, false},
        {191, Qt::Key_Slash, "/", false, false},
        {192, Qt::Key_QuoteLeft, "`", false, false},
        {219, Qt::Key_BracketLeft, "[", false, false},
        {220, Qt::Key_Backslash, "\\", false, false},
        {221, Qt::Key_BracketRight, "]", false, false},
        {222, Qt::Key_Apostrophe, "'", false, false},
        // Shift with the slash, quote, semicolon, 0, 9, 8, 5, 4, 3, 2 and 1 keys.
        {1002, Qt::Key_Question, "?", true, false},
        {1003, Qt::Key_QuoteDbl, "\"", true, false},
        {1004, Qt::Key_Colon, ":", true, false},
        {1007, Qt::Key_ParenRight, ")", true, false},
        {1008, Qt::Key_ParenLeft, "(", true, false},
        {1009, Qt::Key_Asterisk, "*", true, false},
        {1010, Qt::Key_Percent, "%", true, false},
        {1011, Qt::Key_Dollar, "$", true, false},
        {1012, Qt::Key_NumberSign, "#", true, false},
        {1013, Qt::Key_At, "@", true, false},
        {1014, Qt::Key_Exclam, "!", true, false},
    };
    for (const Entry &e : table) {
        if (e.code == code) {
            *s = {e.key, QString::fromLatin1(e.text), e.shift, e.keypad};
            return true;
        }
    }
    return false;
}

// Set on a key itself, this wins over the sheet of the area around it.
const QString kDarkKeyStyle =
    QStringLiteral("QPushButton{background-color:#647bae;border:0px;border-radius:6px;color:#EEE;"
                   "font-size:21px;font-family:'微软雅黑','宋体';}"
                   "QPushButton:hover,QPushButton:pressed{background-color:#4fa4ea;}");

// The character keys' look. It names the keys it styles, so that each key area carries it
// once for all its keys instead of every key parsing a sheet of its own. Without it the
// character keys keep the look of their areas.
QString characterKeySheet()
{
    // Read at the first call and kept while the program runs, so restyling the areas does not read
    // the resource again.
    static const QString sheet = [] {
        return Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/keyboard/keyboard.qss"));
    }();
    return sheet;
}

// A key area's sheet: its own look (which, unnamed, reaches its keys as well) and the
// character keys'.
QString areaSheet(const QString &look)
{
    // `look` goes inside the braces of the universal selector, so it must be bare declarations
    // without a selector of its own.
    return QStringLiteral("*{") + look + QStringLiteral("}\n") + characterKeySheet();
}

QString pictureKeyStyle(const QString &picture)
{
    return QStringLiteral("QPushButton{background-color:#647bae;background-image:url(%1);"
                          "background-position:center;background-repeat:no-repeat;"
                          "border:0px;border-radius:6px;}"
                          "QPushButton:hover,QPushButton:pressed{background-color:#4fa4ea;}")
        .arg(picture);
}

} // namespace

KeyBoard::KeyBoard(QWidget *parent) : QWidget(parent)
{
    // Must come first: it fills keyButtons, which the loop below walks.
    buildForm();

    for (QPushButton *key : qAsConst(keyButtons)) {
        // Each key is mapped to itself, so the slots receive the very button that was pressed or
        // released.
        pressedMapper.setMapping(key, key);
        releasedMapper.setMapping(key, key);
        connect(key, &QPushButton::pressed, &pressedMapper, qOverload<>(&QSignalMapper::map));
        connect(key, &QPushButton::released, &releasedMapper, qOverload<>(&QSignalMapper::map));
        // A graphics effect can serve one widget only, so every key gets its own, and the key owns
        // it.
        key->setGraphicsEffect(new KeyShadow(3, QColor(QStringLiteral("#6775a7")), QPoint(8, 8)));
    }
    connect(&pressedMapper, &QSignalMapper::mappedWidget, this, &KeyBoard::buttonPressed);
    connect(&releasedMapper, &QSignalMapper::mappedWidget, this, &KeyBoard::buttonReleased);

    // Agrees with the lower-case captions buildForm gives. If Caps Lock is already on, the first
    // tick of the timer sees the difference and raises them.
    capsOn = false;
    caseTimer = new ClockTimer(this);
    connect(caseTimer, &ClockTimer::timeout, this, &KeyBoard::slot_getCaseState);
    // Caps Lock may be switched by another keyboard: the captions follow it within a second.
    caseTimer->start(1000);
}

// Makes a key, owned by `area`, and lists it in keyButtons, which is how it gets its signals and
// shadow. Placing it in a layout is left to the caller.
QPushButton *KeyBoard::makeKey(QWidget *area, const QString &name, const QString &caption, int code,
                               int width, int height)
{
    auto *key = new Key(caption, area);
    key->setObjectName(name);
    key->setFixedSize(width, height);
    // Pressing a key must not take the focus from the field being typed into.
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setProperty(kCodeProperty, code);
    keyButtons.append(key);
    return key;
}

// Runs once, from the constructor. Keys get their area as parent when made, so the layouts only
// place them.
void KeyBoard::buildForm()
{
    setObjectName(QStringLiteral("KeyBoard"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1058, 315);
    // A plain QWidget subclass paints its style-sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground, true);
    // With no selector this reaches the child widgets too, which is why the areas' own sheets set
    // the border back to 0.
    setStyleSheet(QStringLiteral("background-color:rgba(255,255,255,.3);\nborder-radius:6px;\n"
                                 "border:1px solid #405b8d;\ncolor:#000;"));

    charArea = new QWidget(this);
    charArea->setObjectName(QStringLiteral("charArea"));
    charArea->setMinimumSize(777, 288);
    charArea->setStyleSheet(areaSheet(QStringLiteral(
        "border:0px;\nbackground-color:rgba(255,255,255,.3);\nborder-radius:6px;\n")));
    numberArea = new QWidget(this);
    numberArea->setObjectName(QStringLiteral("numberArea"));
    numberArea->setFixedWidth(212);
    numberArea->setStyleSheet(areaSheet(QStringLiteral(
        "border : 0px;\nbackground-color:rgba(255,255,255,.3);\nborder-radius:6px;\n")));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(9, 9, 9, 9);
    outer->setSpacing(9);
    // This area takes the spare width: 1058 less two margins of 9, a gap of 9 and the 212 of the
    // number area leaves 819, above its minimum of 777.
    outer->addWidget(charArea, 1);
    outer->addWidget(numberArea);

    constexpr int gap = 7;
    constexpr int rowGap = 12;
    // Marks the keys that have no sheet of their own. Tab, Caps Lock, delete, hide, the input
    // method key and confirm set one and go unmarked.
    auto character = [](QPushButton *key) {
        key->setProperty("characterKey", true);
        return key;
    };
    // The code follows from the letter: 'q' is 16 past 'a', so it gets 81, which strokeFor turns
    // back into Key_Q.
    auto letter = [&](QWidget *area, char c) {
        return character(makeKey(area, QStringLiteral("pushButton_") + QLatin1Char(c),
                                 QString(QLatin1Char(c)), 65 + (c - 'a'), 60));
    };
    // The new row has no owner until addLayout hands it to the layout around it.
    auto row = [&](QBoxLayout *into) {
        auto *r = new QHBoxLayout;
        r->setSpacing(gap);
        into->addLayout(r);
        return r;
    };

    // ---- character keys
    auto *chars = new QVBoxLayout(charArea);
    chars->setContentsMargins(0, 4, 0, 4);
    chars->setSpacing(rowGap);

    auto *symbols = row(chars);
    // A stretch at both ends keeps the row centred when the area is wider than its keys.
    symbols->addStretch();
    struct Symbol
    {
        const char *name;
        const char *caption;
        int code;
    };
    // The code decides how a character is sent, not just which one: minus and plus go out as
    // keypad keys (109 and 107), while the asterisk (1009) goes out with Shift.
    static const Symbol symbolRow[] = {
        {"pushButton_backslash", "\\", 220}, {"pushButton_exclamate", "!", 1014},
        {"pushButton_at", "@", 1013},        {"pushButton_wellno", "#", 1012},
        {"pushButton_dollar", "$", 1011},    {"pushButton_percent", "%", 1010},
        {"pushButton_asterisk", "*", 1009},  {"pushButton_left_k", "(", 1008},
        {"pushButton_right_k", ")", 1007},   {"pushButton_minus", "-", 109},
        {"pushButton_plus", "+", 107},       {"pushButton_stop", ":", 1004},
        {"pushButton_semicolon", ";", 186},
    };
    for (const Symbol &s : symbolRow)
        symbols->addWidget(character(makeKey(charArea, QString::fromLatin1(s.name),
                                             QString::fromLatin1(s.caption), s.code, 44)));
    // Despite its name this key sends code 8, Backspace.
    QPushButton *del = makeKey(charArea, QStringLiteral("pushButton_delete"), QString(), 8, 106);
    del->setStyleSheet(pictureKeyStyle(QStringLiteral(":/images/resource/images/delete.png")));
    symbols->addWidget(del);
    symbols->addStretch();

    // Tab above Caps Lock, beside the two letter rows.
    auto *middle = row(chars);
    middle->addStretch();
    auto *leftColumn = new QVBoxLayout;
    // The same gap as between the letter rows, so that Tab and Caps Lock line up with them.
    leftColumn->setSpacing(rowGap);
    QPushButton *tab =
        makeKey(charArea, QStringLiteral("pushButton_tab"), QStringLiteral("Tab"), 9, 90);
    tab->setStyleSheet(kDarkKeyStyle);
    QPushButton *upper = makeKey(charArea, QStringLiteral("pushButton_upper"),
                                 QStringLiteral("大写"), kCapsLock, 90);
    // Must match the lower-case captions and capsOn being false at the start. switchCaptionCase
    // goes by this value alone, so a wrong one would keep the captions opposite to Caps Lock.
    upper->setProperty(kCaseProperty, 1);
    upper->setStyleSheet(kDarkKeyStyle);
    leftColumn->addWidget(tab);
    leftColumn->addWidget(upper);
    middle->addLayout(leftColumn);
    auto *letterRows = new QVBoxLayout;
    letterRows->setSpacing(rowGap);
    auto *qRow = row(letterRows);
    for (char c : {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p'})
        qRow->addWidget(letter(charArea, c));
    auto *aRow = row(letterRows);
    for (char c : {'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l'})
        aRow->addWidget(letter(charArea, c));
    aRow->addWidget(character(
        makeKey(charArea, QStringLiteral("pushButton_quotation"), QStringLiteral("\""), 1003, 44)));
    // Stretched at the end only, so the row starts flush with the one above: its keys and gaps
    // take 647 against 663 there.
    aRow->addStretch();
    middle->addLayout(letterRows);
    middle->addStretch();

    auto *bottom = row(chars);
    bottom->addStretch();
    QPushButton *hide = makeKey(charArea, QStringLiteral("pushButton_hide"), QString(), kHide, 47);
    hide->setStyleSheet(
        pictureKeyStyle(QStringLiteral(":/images/resource/images/minumKeyboard.png")));
    bottom->addWidget(hide);
    for (char c : {'z', 'x', 'c', 'v', 'b', 'n', 'm'})
        bottom->addWidget(letter(charArea, c));
    bottom->addWidget(character(
        makeKey(charArea, QStringLiteral("pushButton_comma"), QStringLiteral(","), 188, 44)));
    bottom->addWidget(character(
        makeKey(charArea, QStringLiteral("pushButton_slash"), QStringLiteral("/"), 191, 44)));
    bottom->addWidget(character(
        makeKey(charArea, QStringLiteral("pushButton_question"), QStringLiteral("?"), 1002, 44)));
    QPushButton *zh = makeKey(charArea, QStringLiteral("pushButton_zh_cn"),
                              QStringLiteral("切换输入法"), kInputMethod, 93);
    zh->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#fff;border:0px;border-radius:6px;color:#434350;"
        "font-size:16px;font-family:'微软雅黑','宋体';}"
        "QPushButton:hover,QPushButton:pressed{background-color:#4fa4ea;color:#EEE;}"));
    bottom->addWidget(zh);
    bottom->addStretch();

    // ---- numeric area
    auto *numbers = new QVBoxLayout(numberArea);
    numbers->setContentsMargins(8, 4, 8, 4);
    numbers->setSpacing(rowGap);
    // The rows run 1 to 3, 4 to 6 and 7 to 9 from the top. Key 5 gets code 101, the numeric pad's
    // 5.
    for (int first : {1, 4, 7}) {
        auto *r = row(numbers);
        for (int d = first; d < first + 3; ++d)
            r->addWidget(character(makeKey(numberArea, QStringLiteral("pushButton_%1").arg(d),
                                           QString::number(d), 96 + d, 60)));
    }
    // Widths of 60, 44 and 76 with two gaps of 7 make 194, the same as three digit keys of 60, so
    // the right edges meet.
    auto *last = row(numbers);
    last->addWidget(character(
        makeKey(numberArea, QStringLiteral("pushButton_0"), QStringLiteral("0"), 96, 60)));
    last->addWidget(character(
        makeKey(numberArea, QStringLiteral("pushButton_point"), QStringLiteral("."), 110, 44)));
    QPushButton *confirm =
        makeKey(numberArea, QStringLiteral("pushButton_confirm"), QStringLiteral("确认"), 13, 76);
    // Takes back the pointing hand makeKey gave it.
    confirm->unsetCursor();
    confirm->setStyleSheet(kDarkKeyStyle);
    last->addWidget(confirm);
}

// A new sheet replaces the old one whole, so areaSheet adds the character keys' part again. Keys
// with their own sheet keep it.
void KeyBoard::setAreaStyle()
{
    charArea->setStyleSheet(areaSheet(QStringLiteral("background:#bed8ed;border:0px;")));
    numberArea->setStyleSheet(areaSheet(QStringLiteral("background:#bed8ed;border:0px;")));
}

// The shadow is switched off, not removed, so that buttonReleased can switch it on again.
void KeyBoard::buttonPressed(QWidget *key)
{
    // The key looks pushed in while held; it types on release.
    if (key && key->graphicsEffect())
        key->graphicsEffect()->setEnabled(false);
}

void KeyBoard::buttonReleased(QWidget *key)
{
    if (!key)
        return;
    if (key->graphicsEffect())
        key->graphicsEffect()->setEnabled(true);

    // A button without a code gets 0, which strokeFor does not know, so nothing is typed.
    bool ok = false;
    int code = key->property(kCodeProperty).toInt(&ok);
    if (!ok)
        code = 0;

    switch (code) {
    case kCapsLock:
        // Captions, capsOn and the system's lock change together. Were capsOn left behind, the
        // next tick would find it differing from the lock and switch the captions back.
        switchCaptionCase();
        capsOn = !capsOn;
        KeyInjector::toggleCapsLock();
        break;
    case kInputMethod:
        // Switching the input method is a Windows affair; X input methods switch with
        // their own keys, which an injected stroke cannot reach.
        break;
    case kHide:
        hideKeyBoard();
        break;
    default:
        typeVirtualKey(code);
        break;
    }
}

// Returns false when the code types nothing or the injector reports failure. A shifted code such
// as 1013 goes out as four events joined by &&, so the first that fails skips those after it.
bool KeyBoard::typeVirtualKey(int code, QWidget *target)
{
    Stroke s;
    // Asks the system rather than capsOn, which may lag by up to a second when another keyboard
    // switches Caps Lock.
    if (!strokeFor(code, KeyInjector::capsLockOn(), &s))
        return false;
    Qt::KeyboardModifiers mods = s.keypad ? Qt::KeypadModifier : Qt::NoModifier;
    if (!s.shift)
        return KeyInjector::stroke(s.key, mods, s.text, target);
    // The order a physical keyboard gives: Shift down, the key down, Shift up, the key up.
    return KeyInjector::press(Qt::Key_Shift, Qt::ShiftModifier, QString(), target) &&
           KeyInjector::press(s.key, mods | Qt::ShiftModifier, s.text, target) &&
           KeyInjector::release(Qt::Key_Shift, Qt::NoModifier, QString(), target) &&
           KeyInjector::release(s.key, mods, s.text, target);
}

// The opener comes back only if it lies inside the keyboard's present parent, as showOver may have
// moved the keyboard since. The signal goes out last, whether or not an opener was shown.
void KeyBoard::hideKeyBoard()
{
    hide();
    QWidget *owner = parentWidget();
    if (m_opener && owner && owner->isAncestorOf(m_opener))
        m_opener->show();
    emit packUpKeyBoard();
}

// Flips the captions from whatever they are now, without looking at capsOn or the system's lock,
// so a caller must call it once for each change and keep capsOn in step.
void KeyBoard::switchCaptionCase()
{
    QPushButton *upper = findChild<QPushButton *>(QStringLiteral("pushButton_upper"));
    if (!upper)
        return;
    // The Caps Lock key shows the case its next press gives.
    const bool toUpper = upper->property(kCaseProperty).toInt() != 0;
    // With the property at 1 the letters become capitals, the key offers lower case and the
    // property drops to 0; the next call undoes all three.
    upper->setText(toUpper ? QStringLiteral("小写") : QStringLiteral("大写"));
    upper->setProperty(kCaseProperty, toUpper ? 0 : 1);
    for (QPushButton *key : qAsConst(keyButtons)) {
        const int code = key->property(kCodeProperty).toInt();
        // Chosen by code, not by caption, so that "Tab" keeps its spelling.
        if (code >= 65 && code <= 90)
            key->setText(toUpper ? key->text().toUpper() : key->text().toLower());
    }
}

// Flips capsOn and the captions but not the system's lock. If the lock does not agree, the next
// tick of slot_getCaseState turns both back.
void KeyBoard::CaseSensitiveSwitch()
{
    qDebug() << "daxia";
    capsOn = !capsOn;
    switchCaptionCase();
}

// Acts only on a difference, because switchCaptionCase flips: calling it at every tick would make
// the captions alternate each second.
void KeyBoard::slot_getCaseState()
{
    const bool on = KeyInjector::capsLockOn();
    if (on && !capsOn) {
        capsOn = true;
        switchCaptionCase();
    } else if (!on && capsOn) {
        capsOn = false;
        switchCaptionCase();
    }
}

namespace {
// Does not own the keyboard. It turns null when the keyboard is destroyed, so shared() cannot
// return a dangling pointer.
QPointer<KeyBoard> sharedKeyboard;
} // namespace

KeyBoard *KeyBoard::shared()
{
    return sharedKeyboard;
}

void KeyBoard::setShared(KeyBoard *keyboard)
{
    sharedKeyboard = keyboard;
}

// Returns null, with the opener left visible, when no keyboard is shared. `opener` must not be
// null, and should lie inside `host`, or hideKeyBoard will not show it again.
KeyBoard *KeyBoard::showOver(QWidget *host, QWidget *opener)
{
    KeyBoard *kb = shared();
    if (!kb)
        return nullptr;
    // The host becomes the owner, so destroying it destroys the keyboard as well. Changing the
    // parent also hides a widget, so show() has to follow.
    kb->setParent(host);
    kb->setOpener(opener);
    kb->show();
    // Puts the keyboard above the host's other children, which might otherwise cover it.
    kb->raise();
    opener->hide();
    return kb;
}

// Only builds the button: placing it and connecting its click to showOver are the caller's part.
QPushButton *KeyBoard::makeOpener(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // The style sheet below finds the button by this name, so the two must change together.
    button->setObjectName(QStringLiteral("showKeyBoard"));
    button->setFixedSize(65, 65);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "#showKeyBoard{border:none;border-image:url(:/images/resource/images/retractNormal.png);}"
        "#showKeyBoard:hover{border-image:url(:/images/resource/images/retractTouch.png);}"));
    return button;
}
