/*
 * Shows the shortcut page and passes clicks and key strokes to the rules object, which decides
 * what they mean. The page holds no capture state of its own: after an event is handed on,
 * showState() copies texts, looks and trace from the rules back into the widgets. A changed key
 * travels the other way, from the rules through the store callback into the logged-in employee's
 * stored row. The page itself must hold the keyboard focus, or no stroke arrives here.
 */
#include "Setting/keysettingform.h"

#include "shortcutkeys.h"

#include "Session.h"
#include "screenchoices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// One action's caption and the object names of its row widget and its label. The position in kRows
// is the action number used by the buttons, the rules and the shortcut table, so reordering the
// rows would attach captions to the wrong actions.
struct ActionRow
{
    const char *label;
    const char *item;
    const char *labelName;
};

// In the order of the sale screen's table; the widget names are the form's own.
const ActionRow kRows[ShortcutKeys::ActionCount] = {
    {"条码扫描", "item", "label"},          {"会员卡", "item_2", "label_4"},
    {"无码收银", "item_3", "label_6"},      {"更改数量", "item_4", "label_8"},
    {"单行折扣", "item_5", "label_10"},     {"删除单行商品", "item_6", "label_12"},
    {"删除所有商品", "item_7", "label_14"}, {"整单折扣", "item_8", "label_16"},
    {"整单优惠", "item_9", "label_18"},     {"结算", "item_10", "label_20"},
    {"快捷键帮助", "item_12", "label_24"},  {"新增会员", "item_14", "label_280"},
    {"商品查询", "item_15", "label_300"},   {"销售查询", "item_19", "label_38"},
    {"货流通知", "item_11", "label_22"},    {"退货", "item_17", "label_34"},
    {"挂单", "item_13", "label_26"},        {"取单", "item_20", "label_40"},
    {"打印上一单", "item_18", "label_36"},  {"交班", "item_16", "label_320"},
    {"锁屏", "item_21", "label_42"},        {"开钱箱", "item_22", "label_44"}};

const QString kMarkedLook =
    QStringLiteral("border:1px solid #000000;background:#FFFFFF;color:rgb(0,0,0);");
const QString kPlainLook = QStringLiteral("border:0px;background:none;color:rgb(158,158,158)");

// Banners stand over the whole settings window, not over the page area that clips.
QWidget *bannerHost(QWidget *parent)
{
    // Climbs from the given parent to the window named SetUpForm. Without such an ancestor the
    // top-level window serves, and without a parent the result is null.
    for (QWidget *w = parent; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("SetUpForm"))
            return w;
    }
    return parent ? parent->window() : nullptr;
}

} // namespace

// The rules work on the live shortcut table, not on a copy. The callback captures this page, which
// is sound because the rules are a member and go away with it; their constructor stores nothing,
// so the callback does not run before the page is built.
KeySettingForm::KeySettingForm(QWidget *parent)
    : QWidget(parent),
      m_rules(
          ShortcutTable::current(),
          [this](int action, const QString &content) { return storeRow(action, content); },
          bannerHost(parent))
{
    buildForm();
    showState();
}

KeySettingForm::~KeySettingForm() = default;

void KeySettingForm::buildForm()
{
    setObjectName(QStringLiteral("KeySettingForm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(675, 350);
    setFocusPolicy(Qt::ClickFocus);

    KeyWidget = new QWidget(this);
    KeyWidget->setObjectName(QStringLiteral("KeyWidget"));
    KeyWidget->setGeometry(0, 0, 675, 350);
    KeyWidget->setFocusPolicy(Qt::NoFocus);
    KeyWidget->setStyleSheet(
        QStringLiteral("#KeyWidget{background:#ffffff;}"
                       "QWidget{font:14px \"微软雅黑\",\"宋体\";font-weight:400;"
                       "color:rgb(158,158,158);}"
                       "QLabel{border:none;}"));

    // Ten actions go into a column. Action 21 gets column 2 and position 1, so its row stands at x
    // 460 and y 20 + 30 * 1 = 50. More than 30 actions would run past the three column positions.
    const int columnX[3] = {20, 240, 460};
    for (int n = 0; n < ShortcutKeys::ActionCount; ++n) {
        const int column = n / 10;
        const int position = n % 10;
        auto *item = new QWidget(KeyWidget);
        item->setObjectName(QLatin1String(kRows[n].item));
        item->setGeometry(columnX[column], 20 + 30 * position, 200, 30);
        item->setStyleSheet(QStringLiteral("#%1{border-bottom:1px solid rgba(158,158,158,0.3);}")
                                .arg(item->objectName()));
        item->setAttribute(Qt::WA_StyledBackground);
        auto *label = new QLabel(QString::fromUtf8(kRows[n].label), item);
        label->setObjectName(QLatin1String(kRows[n].labelName));
        label->setGeometry(0, 0, 100, 30);
        auto *button = new QPushButton(QStringLiteral("快捷键"), item);
        button->setObjectName(QStringLiteral("pushButton_%1").arg(n + 1));
        // The first button carries no number in its name; the others count from 2, so action 1 is
        // pushButton_2.
        if (n == 0)
            button->setObjectName(QStringLiteral("pushButton"));
        button->setGeometry(109, 0, 91, 28);
        // The page keeps the focus so that every stroke reaches it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, &KeySettingForm::slot_press);
        // Buttons are appended in action order, so the index in this list is the action number
        // that slot_press() and showState() rely on.
        m_buttons.append(button);
    }

    textBrowser = new QTextBrowser(KeyWidget);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    // The trace list uses the space under the third column, whose two rows end at y 80, and stays
    // hidden until the rules ask for it.
    textBrowser->setGeometry(460, 90, 201, 181);
    textBrowser->setStyleSheet(QStringLiteral("border:1px solid #000000;"));
    textBrowser->setFocusPolicy(Qt::NoFocus);
    textBrowser->hide();

    DefaultSet = new QPushButton(QStringLiteral("还原设置"), KeyWidget);
    DefaultSet->setObjectName(QStringLiteral("DefaultSet"));
    DefaultSet->setGeometry(460, 290, 91, 30);
    DefaultSet->setFocusPolicy(Qt::NoFocus);
    DefaultSet->setCursor(Qt::PointingHandCursor);
    DefaultSet->setStyleSheet(
        QStringLiteral("#DefaultSet{border-radius:4px;background:rgb(230,230,230);"
                       "color:rgba(0,0,0,0.7);border:none;}"
                       "#DefaultSet:hover{background:rgba(0, 135, 239,0.3);}"));
    connect(DefaultSet, &QPushButton::clicked, this, &KeySettingForm::slot_default);
}

void KeySettingForm::showState()
{
    for (int n = 0; n < m_buttons.size(); ++n) {
        QPushButton *b = m_buttons.at(n);
        b->setText(m_rules.shown(n));
        const QString look = m_rules.look(n) == KeySettingRules::Marked ? kMarkedLook : kPlainLook;
        // Setting a style sheet makes Qt work the style out again, so buttons whose look has not
        // changed are left alone.
        if (b->styleSheet() != look)
            b->setStyleSheet(look);
    }
    // Once shown, the trace list stays open and is refilled after each event; nothing on the page
    // hides it again.
    if (m_rules.traceShown()) {
        textBrowser->setPlainText(m_rules.trace().join(QLatin1Char('\n')));
        textBrowser->show();
        textBrowser->raise();
    }
}

// The row belongs to the employee logged in at the time of the write, as the contact id is read
// afresh on each call.
bool KeySettingForm::storeRow(int action, const QString &content)
{
    return ScreenChoices::storeShortcut(Session::current().login().getContactId(), action, content);
}

void KeySettingForm::slot_press()
{
    // The clicked button is found through sender(). Called other than by a button's signal, the
    // cast gives null, the index is -1 and nothing happens.
    const int action = m_buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (action < 0)
        return;
    m_rules.clickKey(action);
    showState();
    // The buttons refuse the focus, so the page has to take it here for the next stroke to reach
    // keyPressEvent(). This comes after clickKey(), which may have opened a dialog that took the
    // focus away.
    if (m_rules.capturing())
        setFocus(Qt::OtherFocusReason);
}

void KeySettingForm::slot_default()
{
    m_rules.restoreDefaults();
    showState();
}

void KeySettingForm::keyPressEvent(QKeyEvent *event)
{
    // A held key repeats: only its first stroke counts.
    if (!event->isAutoRepeat()) {
        m_rules.keyPress(event->key(), event->modifiers());
        showState();
    }
    event->accept();
}

// Repeated releases are skipped as well, since some platforms send them while a key is held, and
// one for Ctrl or Alt would give up the combination too early.
void KeySettingForm::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat()) {
        m_rules.keyRelease(event->key());
        showState();
    }
    event->accept();
}

// Clicks on the labels and the white ground end up here because those widgets do not handle them;
// a click on a key button is taken by the button and goes to slot_press() instead.
void KeySettingForm::mousePressEvent(QMouseEvent *event)
{
    m_rules.clickElsewhere();
    showState();
    event->accept();
}
