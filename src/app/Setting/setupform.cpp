/*
 * Runs the settings window. buildForm lays out the panel and its tabs, and each show slot records
 * its page in m_page, then hands a fresh widget to placePage, which destroys the previous page and
 * restyles the bar. The constructor, tab clicks and moveTab all reach the pages through these
 * slots, while isEnding blocks them once a clear or a logout has begun. The clear goes from
 * startClear, through a wait if a synchronisation is running, to clearLocalData, which copies the
 * database, empties it and restarts the program.
 */
#include "Setting/setupform.h"

#include "Print/printsettingform.h"
#include "Setting/aboutusform.h"
#include "Setting/cleardataform.h"
#include "Setting/keysettingform.h"
#include "Setting/userinfoform.h"
#include "Widgets/keyboard.h"
#include "Widgets/salescreen.h"
#include "auxiliaryscreen.h"
#include "systemdatabase.h"

#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "LoadingForm.h"
#include "LogicDataDBHelper.h"
#include "MainControl.h"
#include "PopupKit.h"
#include "Session.h"
#include "SyncProgress.h"
#include "Theme.h"
#include "clock.h"
#include "os/Restart.h"
#include "settings/shopsettings.h"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QtDebug>

namespace {

// Asked anew at each call, so the bar's layout, its style sheet and shownTabs all follow the
// current shop settings.
bool isChain()
{
    return ShopSettings::current().isChain();
}

QString styleSheetPath()
{
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_HELPandSET.qss")
                     : QStringLiteral(":/free/resource/freeres/F_HELPandSET.qss");
}

// The selector matches the object name set in buildForm, so renaming the button would drop this
// look. Only the text colour varies.
QString bottomButtonLook(const QString &colour)
{
    return QStringLiteral("#pushButton{border:1px solid #ffffff;"
                          "border-top:1px solid rgba(158,158,158,0.1);"
                          "font-size:20px;font-family:'微软雅黑','宋体';color:%1;"
                          "background:#ffffff;border-bottom-left-radius:7px;"
                          "border-bottom-right-radius:7px;}"
                          "#pushButton:hover{background:#d7d7d7;}")
        .arg(colour);
}

} // namespace

// buildForm comes first because everything after it uses its widgets.
SetUpForm::SetUpForm(int page, QWidget *parent) : QWidget(parent)
{
    buildForm();
    // The focused tab button receives the arrow keys before the window does, so eventFilter has to
    // see them there.
    for (const Tab &tab : qAsConst(m_tabs))
        tab.button->installEventFilter(this);
    showKeyBoard->hide();

    setLayout(Layout);
    // Without a parent the window is 1024 x 768, which puts the panel at (174, 134) and the
    // keyboard button at (50, 668).
    const int w = parent ? parent->width() : 1024;
    const int h = parent ? parent->height() : 768;
    setFixedSize(w, h);
    UI->move((w - 675) / 2, (h - 500) / 2);
    showKeyBoard->move(50, h - 100);

    // Has to be set before the first show slot below, since restyleTabs puts this colour into the
    // chosen tab's underline.
    m_highlight = isChain() ? QStringLiteral("#5bd5f2") : QStringLiteral("#ffffff");

    // The edition's look of the bars, the back button and the tabs; without it the
    // window still works, unstyled.
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(styleSheetPath(), &ok);
    if (ok) {
        btnback->setStyleSheet(sheet);
        TitleWidget1->setStyleSheet(sheet);
        TitleWidget2->setStyleSheet(sheet);
    }

    // Chain shops have no customer display.
    const int step = 80;
    // x advances only for a visible tab, so hiding the display tab leaves no gap: a chain shop's
    // five tabs stand at 20, 100, 180, 260 and 340. These positions replace those given in addTab.
    int x = 20;
    for (const Tab &tab : qAsConst(m_tabs)) {
        if (tab.page == ScreenPage && isChain()) {
            tab.background->hide();
            continue;
        }
        tab.background->setGeometry(x, 0, step, 40);
        x += step;
    }

    if (page == AccountPage)
        showAccountMan();
    else
        showKeySetting();
    // Found by the object names given in addTab. The result is used unchecked on the next line, so
    // the names in both places must stay the same.
    m_firstTab = findChild<QPushButton *>(page == AccountPage ? QStringLiteral("pbAccountMan")
                                                              : QStringLiteral("pbkeysetting"));
    m_firstTab->setFocus(Qt::OtherFocusReason);
}

void SetUpForm::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The opener gives the window the focus: the first page's tab takes it on.
    if (m_firstTab) {
        // Cleared before the focus moves on, so this happens once; later the window keeps a focus
        // it is given.
        QPushButton *tab = m_firstTab;
        m_firstTab = nullptr;
        tab->setFocus(Qt::OtherFocusReason);
    }
}

void SetUpForm::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // An alpha of 153 out of 255 is 60 percent black, so the sale screen stays faintly visible.
    painter.fillRect(rect(), QColor(0, 0, 0, 153));
}

// The object names matter here: the style sheets select by them and the constructor looks up its
// first tab by name.
void SetUpForm::buildForm()
{
    setObjectName(QStringLiteral("SetUpForm"));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QPushButton:focus{padding: -10px;}"));
    // Clicks on the cover stay with the window instead of reaching the sale screen.
    setAttribute(Qt::WA_NoMousePropagation);

    // Made without a parent; setLayout in the constructor hands it to the window.
    Layout = new QGridLayout;
    Layout->setObjectName(QStringLiteral("Layout"));
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    setWidget = Popup::layer(this, "setWidget");
    Layout->addWidget(setWidget, 0, 0);

    UI = new QWidget(setWidget);
    UI->setObjectName(QStringLiteral("UI"));
    UI->setFixedSize(675, 500);
    UI->setStyleSheet(QStringLiteral("#UI{background:#ffffff;border-radius:6px;}"));

    TitleWidget1 = new QWidget(UI);
    TitleWidget1->setObjectName(QStringLiteral("TitleWidget1"));
    TitleWidget1->setGeometry(0, 0, 675, 45);
    TitleLabel = new QLabel(QStringLiteral("设置"), TitleWidget1);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setGeometry(10, 0, 54, 45);
    TitleLabel->setStyleSheet(QStringLiteral(
        "#TitleLabel{font:14px \"微软雅黑\";color:rgba(255,255,255,0.6);background:transparent;}"));
    btnback = new QPushButton(TitleWidget1);
    btnback->setObjectName(QStringLiteral("btnback"));
    btnback->setGeometry(635, 5, 31, 31);
    // A click on the back button must not take the keyboard focus away from the tabs.
    btnback->setFocusPolicy(Qt::NoFocus);
    btnback->setCursor(Qt::PointingHandCursor);
    connect(btnback, &QPushButton::clicked, this, &SetUpForm::on_btnback_clicked);

    TitleWidget2 = new QWidget(UI);
    TitleWidget2->setObjectName(QStringLiteral("TitleWidget2"));
    TitleWidget2->setGeometry(0, 45, 675, 40);
    TitleWidget2->setFixedSize(675, 40);
    // The order of these calls is the order of the bar and of the arrow keys. It is not the order
    // of the Page values: ScreenPage is 5 but stands third.
    addTab(KeyPage, "keyBG", "pbkeysetting", QStringLiteral("快捷键设置"),
           &SetUpForm::showKeySetting);
    addTab(PrintPage, "PrintBG", "pbPrinterSetting", QStringLiteral("打印设置"),
           &SetUpForm::showPrintSetting);
    addTab(ScreenPage, "ScreenBG", "pbScreen", QStringLiteral("副屏设置"), &SetUpForm::showScreen);
    addTab(AccountPage, "AccountBG", "pbAccountMan", QStringLiteral("账号管理"),
           &SetUpForm::showAccountMan);
    addTab(ClearDataPage, "ClearDataBG", "pbClearData", QStringLiteral("清空缓存"),
           &SetUpForm::showClearData);
    addTab(AboutPage, "AboutBG", "pbAboutUs", QStringLiteral("关于我们"), &SetUpForm::showAboutUs);

    wid_main = new QWidget(UI);
    wid_main->setObjectName(QStringLiteral("wid_main"));
    // The strips stack without gaps: 45 for the title and 40 for the tabs put this at 85, and its
    // 350 put the bottom strip at 435, which ends at 500.
    wid_main->setGeometry(0, 85, 675, 350);
    wid_main->setStyleSheet(QStringLiteral("#wid_main{background:#ffffff;}"));

    widget_3 = new QWidget(UI);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    widget_3->setGeometry(0, 435, 675, 65);
    widget_3->setStyleSheet(QStringLiteral("#widget_3{background:#ffffff;"
                                           "border-bottom-left-radius:6px;"
                                           "border-bottom-right-radius:6px;}"));
    pushButton = new QPushButton(QStringLiteral("网页端后台"), widget_3);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    // One pixel wider than the strip on the left, right and bottom, so the strip clips those
    // borders and only the top line shows.
    pushButton->setGeometry(-1, 0, 677, 66);
    pushButton->setCursor(Qt::PointingHandCursor);
    pushButton->setStyleSheet(bottomButtonLook(QStringLiteral("#2d9aed")));
    connect(pushButton, &QPushButton::clicked, this, &SetUpForm::on_pushButton_clicked);

    // A child of setWidget rather than UI, because it stands outside the panel and UI would clip
    // it.
    showKeyBoard = KeyBoard::makeOpener(setWidget);
    connect(showKeyBoard, &QPushButton::clicked, this, &SetUpForm::on_showKeyBoard_clicked);
}

// The tab's place comes from the number of tabs already added: the first lands at 20, the third at
// 20 + 80 * 2 = 180.
void SetUpForm::addTab(Page page, const char *background, const char *button, const QString &label,
                       void (SetUpForm::*show)())
{
    auto *bg = new QWidget(TitleWidget2);
    bg->setObjectName(QLatin1String(background));
    bg->setGeometry(20 + 80 * m_tabs.size(), 0, 80, 40);
    auto *b = new QPushButton(label, bg);
    b->setObjectName(QLatin1String(button));
    b->setGeometry(0, 0, 80, 40);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, show);
    m_tabs.append({page, bg, b});
}

// Serves the chosen tab and the tab under the mouse alike, so `selected` does not imply that the
// tab's page is shown. An empty sheet takes the underline away.
void SetUpForm::setTabLook(const Tab &tab, bool selected)
{
    tab.background->setStyleSheet(
        selected ? QStringLiteral("border-bottom:5px solid %1;").arg(m_highlight) : QString());
    // The label's colour comes with the edition's sheet, by this property.
    tab.button->setProperty("chosen", selected);
    // Qt does not re-evaluate property selectors when a dynamic property changes; taking the style
    // off and putting it on again applies the new colour.
    tab.button->style()->unpolish(tab.button);
    tab.button->style()->polish(tab.button);
}

// Works from m_page alone, so a show slot has to set it before calling placePage. The bottom
// button's text follows the same value that on_pushButton_clicked uses to choose its action.
void SetUpForm::restyleTabs()
{
    for (const Tab &tab : qAsConst(m_tabs))
        setTabLook(tab, tab.page == m_page);
    if (m_page == ClearDataPage) {
        pushButton->setText(QStringLiteral("清空"));
        pushButton->setStyleSheet(bottomButtonLook(QStringLiteral("#FF0000")));
    } else {
        pushButton->setText(QStringLiteral("网页端后台"));
        pushButton->setStyleSheet(bottomButtonLook(QStringLiteral("#2d9aed")));
    }
}

// Takes a widget already created as a child of wid_main. The old page is deleted at once, not
// later, and the QPointer then clears itself.
void SetUpForm::placePage(Page page, QWidget *widget, bool large)
{
    // The page shown so far goes: only one page lives at a time, so no hidden page
    // keeps its timers or its slideshow running.
    if (m_pageWidget && m_pageWidget != widget)
        delete m_pageWidget.data();
    m_pageWidget = widget;
    // Large pages are sized from the window's parent, not from the page area: a parent 1024 wide
    // gives 812 x 768. The page area shows only the 675 x 350 at the top left.
    if (large) {
        const int w = parentWidget() ? parentWidget()->width() : width();
        widget->setGeometry(0, 0, w - 212, 768);
    }
    widget->show();
    // The print page brings up the keyboard button, the clear-data page leaves it as it was, and
    // the other pages hide it together with the keyboard.
    if (page == PrintPage) {
        showKeyBoard->show();
        showKeyBoard->raise();
    } else if (page != ClearDataPage) {
        hideKeyboard();
    }
    restyleTabs();
}

// The keyboard is shared, so it is only hidden here, never deleted; there may be none yet.
void SetUpForm::hideKeyboard()
{
    showKeyBoard->hide();
    if (KeyBoard *kb = KeyBoard::shared())
        kb->hide();
}

// Like the other show slots this refuses while a restart is pending, since placePage would delete
// the account page that is waiting for it.
void SetUpForm::showKeySetting()
{
    if (isEnding())
        return;
    m_page = KeyPage;
    placePage(KeyPage, new KeySettingForm(wid_main), false);
}

void SetUpForm::showPrintSetting()
{
    if (isEnding())
        return;
    m_page = PrintPage;
    placePage(PrintPage, new PrintSettingForm(wid_main), false);
}

void SetUpForm::showAccountMan()
{
    if (isEnding())
        return;
    m_page = AccountPage;
    placePage(AccountPage, new UserInfoForm(wid_main), true);
}

void SetUpForm::showAboutUs()
{
    if (isEnding())
        return;
    m_page = AboutPage;
    placePage(AboutPage, new AboutUsForm(wid_main), true);
}

void SetUpForm::showScreen()
{
    if (isEnding())
        return;
    m_page = ScreenPage;
    auto *screen = new auxiliaryscreen(wid_main);
    // Each visit makes a new screen page, and the connection disappears with it, so signals do not
    // double up.
    connect(screen, &auxiliaryscreen::signal_ADchange, this, &SetUpForm::slot_adchange);
    placePage(ScreenPage, screen, true);
}

void SetUpForm::showClearData()
{
    if (isEnding())
        return;
    m_page = ClearDataPage;
    placePage(ClearDataPage, new ClearDataForm(wid_main), true);
}

// Leaves out the tab that the constructor hid; otherwise the arrow keys could click a button
// nobody sees.
QVector<SetUpForm::Tab> SetUpForm::shownTabs() const
{
    QVector<Tab> tabs;
    for (const Tab &tab : m_tabs) {
        if (!(tab.page == ScreenPage && isChain()))
            tabs.append(tab);
    }
    return tabs;
}

// Steps from the page shown, not from the button holding the focus, so the walk goes on even when
// the focus stays on one tab.
void SetUpForm::moveTab(int step)
{
    const QVector<Tab> tabs = shownTabs();
    int at = 0;
    while (at < tabs.size() && tabs.at(at).page != m_page)
        ++at;
    // The extra size keeps the index from going negative, as % keeps the sign in C++. With six
    // tabs, -1 from the first gives -1 + 6 = 5, the last; +1 from the last gives 6 % 6 = 0.
    const Tab &next = tabs.at(((at + step) % tabs.size() + tabs.size()) % tabs.size());
    // A real click, so keys and mouse run the same slot with the same checks.
    next.button->click();
}

// The cast gives null for any page but the account page, and for no page at all, so a logout is
// looked for only while that page is up.
bool SetUpForm::isEnding() const
{
    if (m_clearing)
        return true;
    const auto *account = qobject_cast<const UserInfoForm *>(m_pageWidget.data());
    return account && account->isWaitingToRestart();
}

void SetUpForm::keyPressEvent(QKeyEvent *event)
{
    // Once a clear or a logout is under way there is no way back: it ends in a restart.
    if (isEnding())
        return;
    // The event is not passed to QWidget, which would ignore it and let it travel on to the
    // parent.
    switch (event->key()) {
    case Qt::Key_Up:
        moveTab(-1);
        break;
    case Qt::Key_Down:
        moveTab(1);
        break;
    case Qt::Key_Escape:
        on_btnback_clicked();
        break;
    default:
        // Every other key stays with the window: the sale screen below is not in use.
        break;
    }
}

bool SetUpForm::eventFilter(QObject *watched, QEvent *event)
{
    for (const Tab &tab : qAsConst(m_tabs)) {
        if (watched != tab.button)
            continue;
        if (event->type() == QEvent::Enter) {
            // Hovering borrows the chosen look without touching m_page; leaving restores what
            // m_page says.
            setTabLook(tab, true);
        } else if (event->type() == QEvent::Leave) {
            setTabLook(tab, tab.page == m_page);
        } else if (event->type() == QEvent::KeyPress) {
            // Swallows every key, including the Space that would press the focused button.
            if (isEnding())
                return true;
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Caught here because a focused QPushButton uses the arrow keys itself to move the
            // focus among buttons.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                moveTab(key == Qt::Key_Up ? -1 : 1);
                return true;
            }
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SetUpForm::on_pushButton_clicked()
{
    if (isEnding())
        return;
    if (m_page == ClearDataPage) {
        startClear();
        return;
    }
    Common::OpenWebAside(QUrl(ActionURL::BS_URL), this);
}

void SetUpForm::on_btnback_clicked()
{
    if (isEnding())
        return;
    // A child widget is destroyed with its parent, so the shared keyboard is detached before this
    // window goes.
    if (QWidget *kb = KeyBoard::shared()) {
        if (kb->parentWidget()) {
            kb->hide();
            kb->setParent(nullptr);
        }
    }
    // Off the screen first, so that the window beneath takes the keys back when told.
    hide();
    emit signal_close();
    // Deferred because this slot runs inside a click on a child button or a key event of this
    // window, which must finish first.
    deleteLater();
}

void SetUpForm::on_showKeyBoard_clicked()
{
    KeyBoard *kb = KeyBoard::showOver(parentWidget() ? parentWidget() : this, showKeyBoard);
    if (!kb)
        return;
    // The keyboard can be opened many times; the unique connection keeps one closing from being
    // reported several times.
    connect(kb, &KeyBoard::packUpKeyBoard, this, &SetUpForm::packUpKeyBoardEvent,
            Qt::UniqueConnection);
    emit keyBoardIsShow();
}

void SetUpForm::packUpKeyBoardEvent()
{
    emit keyBoardIsHide();
}

void SetUpForm::slot_adchange()
{
    emit signal_adchange2sale(DisplayEvent::AdvertChanged());
}

// All refusals come before the question, and nothing changes until it is answered with yes.
void SetUpForm::startClear()
{
    if (Session::current().isDemoUser) {
        Common::banner(2, QStringLiteral("当前为演示帐号，不能做此操作。"), parentWidget());
        return;
    }
    // The clear ends in a restart, which would lose a bill with lines.
    if (SaleScreen::refuseWhileBillOpenBelow(this))
        return;
    // A save still to be sent and an online order still followed live in the database the
    // clear deletes: the sale or the customer's money would be lost with it.
    const QString unsettled = ClearData::unsettledText();
    // The text is both the verdict and the message: empty means that nothing stands in the way.
    if (!unsettled.isEmpty()) {
        qWarning().noquote() << "拒绝清空本地数据：" << unsettled;
        Common::alert(unsettled, this);
        return;
    }
    if (Common::confirm(QStringLiteral("清空缓存耗时可能较长，请勿在处理过程中关闭软件。"
                                       "清空缓存后，系统会要求您在联网状态下重新登录以初始化数据。"
                                       "确认清空缓存么？"),
                        QStringLiteral("确定清空"), QStringLiteral("返回"), this) != 1)
        return;
    // Set before either branch, so that isEnding already holds during the synchronisation wait and
    // the half-second delay. Only a failed copy resets it.
    m_clearing = true;
    if (SyncProgress::current().isRunning()) {
        showLoading(QStringLiteral("正在同步数据"));
        m_syncPoll = new ClockTimer(this);
        m_syncPoll->setObjectName(QStringLiteral("syncPoll"));
        connect(m_syncPoll, &ClockTimer::timeout, this, &SetUpForm::slot_dataSynchronousOver);
        // Looks every 500 ms whether the synchronisation is over; the clear starts from
        // slot_dataSynchronousOver then.
        m_syncPoll->start(500);
        return;
    }
    showLoading(QStringLiteral("正在清空缓存"));
    // The delay returns to the event loop, so the wait box can be painted before clearLocalData
    // occupies the thread.
    Clock::singleShot(500, this, [this] { clearLocalData(); });
}

// Any earlier box goes first, so the change from the synchronising text to the clearing text never
// leaves two.
void SetUpForm::showLoading(const QString &text)
{
    dropLoading();
    m_loading = Common::loadding(text, this);
    m_loading->show();
    m_loading->raise();
}

void SetUpForm::dropLoading()
{
    if (m_loading) {
        m_loading->hide();
        m_loading->deleteLater();
    }
    // The box is deleted later, but loadingBox() reports none from here on.
    m_loading = nullptr;
}

void SetUpForm::slot_dataSynchronousOver()
{
    if (SyncProgress::current().isRunning())
        return;
    // Stopped before the clear is scheduled, or the next tick would schedule a second one.
    m_syncPoll->stop();
    showLoading(QStringLiteral("正在清空缓存"));
    Clock::singleShot(500, this, [this] { clearLocalData(); });
}

void SetUpForm::clearLocalData()
{
    const UserLoginInfo &user = Session::current().login();
    // Fetched once, so the copy, and the later mark for deletion, refer to the same file.
    const QString database = LogicDataDBHelper::databasePath();
    // The copy is taken before anything is emptied, so it holds the data as it was; a
    // database that cannot be copied is left alone.
    QString error;
    if (!ClearData::backUp(database,
                           ClearData::backupPath(AppProperty::HomeDir, user.SOBId, Clock::now()),
                           &error)) {
        dropLoading();
        // Nothing has been touched yet, so the window becomes usable again and the clear can be
        // tried anew.
        m_clearing = false;
        Common::alert(error + QStringLiteral("\n本地数据未清空。"), this);
        return;
    }

    // From here there is no turning back: m_clearing stays true until the restart, even after the
    // wait box is gone.
    SystemDatabase::clearLastLogin();
    emit signal_closeSaleTimer();
    MainControl::current().CloseLua();
    LogicDataDBHelper::cleanDB();
    SystemDatabase::markForDeletion(user.ContactId, database);
    dropLoading();
    m_sysDb.cleanDB();
    Common::alert(QStringLiteral("数据已清空，请重新登录以同步数据。"), this);
    Restart::restart();
}
