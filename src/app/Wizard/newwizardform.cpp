/*
 * Covers the parent window with a translucent shade and a 680 by 500 panel that shows one help
 * page at a time under six navigation buttons. A button click runs selectPage, which drops the old
 * page, builds the new one in wid_main and has setNavIndex restyle the buttons through navLook.
 * The six page pointers are shared state, and deleteLaterForm must clear them before a new page is
 * stored. An event filter keeps the cover at the parent's size, and closing the wizard also
 * deletes it.
 */
#include "newwizardform.h"

#include "Session.h"
#include "Theme.h"
#include "aftersaleserviceform.h"
#include "helpcenterform.h"
#include "initaccountform.h"
#include "managewebform.h"
#include "mobilereportform.h"
#include "quicklearningform.h"
#include "settings/shopsettings.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

namespace {

bool isChain()
{
    return ShopSettings::current().isChain();
}

// One rule of a navigation look: the step picture and the text colour. The first button
// centres its text; the others set it to the right, 10 pixels in from their point.
QString navRule(const QString &selector, const QString &picture, const QString &colour, bool first)
{
    // The four values go in with a single arg call, so a percent sign inside one of them is not
    // taken for a placeholder.
    return QStringLiteral("%1{background-image:url(:/images/resource/images/%2);"
                          "background-repeat:no-repeat;background-position:left top;"
                          "border:none;font-size:14px;color:%3;%4}")
        .arg(selector, picture, colour,
             first ? QString() : QStringLiteral("text-align:right;padding-right:10px;"));
}

// Joins two rules for the same selector, the plain one and its :hover twin: "#pb_nav_02" gives
// "#pb_nav_02{...}#pb_nav_02:hover{...}". Both get the same `first`, so the text does not jump
// sideways under the mouse.
QString navLookText(const QString &selector, const QString &picture, const QString &colour,
                    const QString &hoverPicture, const QString &hoverColour, bool first)
{
    return navRule(selector, picture, colour, first) +
           navRule(selector + QStringLiteral(":hover"), hoverPicture, hoverColour, first);
}

const QString white = QStringLiteral("#FFFFFF");
const QString dimWhite = QStringLiteral("rgba(255,255,255,0.5)");

} // namespace

NewWizardForm::NewWizardForm(QWidget *parent) : QWidget(parent)
{
    // In the chain look, plain and hover share a picture and only the text brightens. The selector
    // is the button type and not a name, so one ready text serves any right-hand button it is set
    // on.
    m_chainLeftLook =
        navLookText(QStringLiteral("QPushButton"), QStringLiteral("chain/Cnw_dh_left_chose.png"),
                    dimWhite, QStringLiteral("chain/Cnw_dh_left_chose.png"), white, true);
    m_chainRightLook =
        navLookText(QStringLiteral("QPushButton"), QStringLiteral("chain/Cnw_dh_right_chose.png"),
                    dimWhite, QStringLiteral("chain/Cnw_dh_right_chose.png"), white, false);

    // The widgets must exist before the style sheet, fitToParent and the first page can use them.
    buildForm();

    // A missing file only leaves the default look: the wizard is help, never in the way.
    bool ok = false;
    const QString sheet = Theme::readStyleSheet(styleSheetPath(), &ok);
    if (ok) {
        pbclose->setStyleSheet(sheet);
        TitleWidget1->setStyleSheet(sheet);
        TitleWidget2->setStyleSheet(sheet);
        // Each navigation button starts with the whole sheet as its own style, which the first
        // setNavIndex replaces with a navLook text.
        for (QPushButton *nav : {pb_nav_01, pb_nav_02, pb_nav_03, pb_nav_04, pb_nav_05, pb_nav_06})
            nav->setStyleSheet(sheet);
    }

    fitToParent();
    // The cover follows the sale window when it changes size, so that nothing of the
    // sale screen is left uncovered beside it.
    if (parentWidget())
        parentWidget()->installEventFilter(this);

    // State 1 starts on quick learning. Any other state, 0 and 3 included, starts on the account
    // page, which picks its own wording from the same state. That page is made directly and not
    // through selectPage, so the buttons keep the sheet's look until the first click.
    if (Session::current().login().getSobState().toInt() == 1) {
        on_pb_nav_02_clicked();
    } else {
        m_initAccountForm = new InitAccountForm(wid_main);
        m_initAccountForm->show();
    }
}

QString NewWizardForm::styleSheetPath()
{
    return isChain() ? QStringLiteral(":/chainres/resource/chainres/C_HELPandSET.qss")
                     : QStringLiteral(":/free/resource/freeres/F_HELPandSET.qss");
}

void NewWizardForm::buildForm()
{
    setObjectName(QStringLiteral("NewWizardForm"));
    resize(1024, 768);
    // The wizard itself must be able to hold the keyboard focus, or keyPressEvent would not see
    // Escape. The close and navigation buttons refuse focus so that a click on them does not take
    // it away.
    setFocusPolicy(Qt::StrongFocus);
    // Clicks on the shade stay with the wizard instead of reaching the sale window.
    setAttribute(Qt::WA_NoMousePropagation);
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    setFont(f);

    mainForm = new QWidget(this);
    mainForm->setObjectName(QStringLiteral("mainForm"));
    mainForm->setGeometry(0, 0, 1024, 768);
    // The #mainForm selector keeps the shade's colour from spreading to the widgets inside it.
    mainForm->setStyleSheet(QStringLiteral("#mainForm{\nbackground:rgba(71, 71, 71, 0.8);\n}"));

    content_area = new QWidget(mainForm);
    content_area->setObjectName(QStringLiteral("content_area"));
    content_area->setGeometry(170, 170, 680, 500);

    TitleWidget1 = new QWidget(content_area);
    TitleWidget1->setObjectName(QStringLiteral("TitleWidget1"));
    TitleWidget1->setGeometry(0, 0, 680, 45);
    TitleWidget1->setFixedSize(680, 45);

    TitleLabel = new QLabel(QStringLiteral("新手帮助"), TitleWidget1);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setGeometry(15, 13, 91, 16);
    TitleLabel->setStyleSheet(QStringLiteral(
        "#TitleLabel\n{\nfont:16px \"微软雅黑\",\"宋体\";\ncolor:rgb(255,255,255);\n}"));

    pbclose = new QPushButton(TitleWidget1);
    pbclose->setObjectName(QStringLiteral("pbclose"));
    pbclose->setGeometry(640, 10, 31, 31);
    pbclose->setFocusPolicy(Qt::NoFocus);

    TitleWidget2 = new QWidget(content_area);
    TitleWidget2->setObjectName(QStringLiteral("TitleWidget2"));
    TitleWidget2->setGeometry(0, 45, 680, 95);

    horizontalLayoutWidget = new QWidget(TitleWidget2);
    horizontalLayoutWidget->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    horizontalLayoutWidget->setGeometry(50, 10, 591, 80);
    auto *row = new QHBoxLayout(horizontalLayoutWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    const QString captions[6] = {QStringLiteral("期初建账"), QStringLiteral("快速入门"),
                                 QStringLiteral("帮助中心"), QStringLiteral("售后服务"),
                                 QStringLiteral("管理后台"), QStringLiteral("移动随心")};
    // Pointers to the members let the loop below fill pb_nav_01 to pb_nav_06 in the order of the
    // captions.
    QPushButton **navs[6] = {&pb_nav_01, &pb_nav_02, &pb_nav_03,
                             &pb_nav_04, &pb_nav_05, &pb_nav_06};
    for (int i = 0; i < 6; ++i) {
        auto *nav = new QPushButton(captions[i], horizontalLayoutWidget);
        // The name is a key: navLook tells the first button by it, and setNavIndex finds the
        // chosen one by it.
        nav->setObjectName(QStringLiteral("pb_nav_0%1").arg(i + 1));
        // One button of 75, five of 102 and five gaps of 1 make 590 pixels, which just fits the
        // row's 591.
        nav->setFixedSize(i == 0 ? 75 : 102, 71);
        nav->setFocusPolicy(Qt::NoFocus);
        row->addWidget(nav);
        *navs[i] = nav;
    }
    row->addStretch(1);

    wid_main = new QWidget(content_area);
    wid_main->setObjectName(QStringLiteral("wid_main"));
    wid_main->setGeometry(0, 140, 680, 361);

    connect(pbclose, &QPushButton::clicked, this, &NewWizardForm::on_pbclose_clicked);
    connect(pb_nav_01, &QPushButton::clicked, this, &NewWizardForm::on_pb_nav_01_clicked);
    connect(pb_nav_02, &QPushButton::clicked, this, &NewWizardForm::on_pb_nav_02_clicked);
    connect(pb_nav_03, &QPushButton::clicked, this, &NewWizardForm::on_pb_nav_03_clicked);
    connect(pb_nav_04, &QPushButton::clicked, this, &NewWizardForm::on_pb_nav_04_clicked);
    connect(pb_nav_05, &QPushButton::clicked, this, &NewWizardForm::on_pb_nav_05_clicked);
    connect(pb_nav_06, &QPushButton::clicked, this, &NewWizardForm::on_pb_nav_06_clicked);
}

// Only the wizard and its shade take the parent's size; the panel keeps 680 by 500 and is centred.
// A parent of 1024 by 768 puts it at (172, 134). Without a parent the wizard's own size is used.
void NewWizardForm::fitToParent()
{
    const QWidget *host = parentWidget();
    const int w = host ? host->width() : width();
    const int h = host ? host->height() : height();
    resize(w, h);
    mainForm->resize(w, h);
    content_area->move((w - 680) / 2, (h - 500) / 2);
}

bool NewWizardForm::eventFilter(QObject *watched, QEvent *event)
{
    // The parent already has its new size when the resize event arrives, so fitToParent can read
    // it here.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToParent();
    // The event is passed on, not swallowed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Returns the style text for one button. The chosen look comes first and is the same in both
// editions; only an unchosen button depends on isChain. For example, an unchosen pb_nav_03 outside
// a chain gets "nw_dh_right_nochose.png" in dim white.
QString NewWizardForm::navLook(const QString &buttonName, bool chosen) const
{
    const bool first = buttonName == QLatin1String("pb_nav_01");
    const QString selector = QLatin1Char('#') + buttonName;
    const QString side = first ? QStringLiteral("left") : QStringLiteral("right");
    // The two hover pictures do not follow the left/right naming pattern, so their names are
    // written out.
    if (chosen)
        return navLookText(selector, QStringLiteral("nw_dh_%1_chose.png").arg(side), white,
                           first ? QStringLiteral("nw_dh_left__hover.png")
                                 : QStringLiteral("nw_dh_riht_hover.png"),
                           white, first);
    if (isChain())
        return first ? m_chainLeftLook : m_chainRightLook;
    return navLookText(selector, QStringLiteral("nw_dh_%1_nochose.png").arg(side), dimWhite,
                       QStringLiteral("nw_dh_%1_nochose_hover.png").arg(side),
                       QStringLiteral("#0B61BB"), first);
}

// `index` must be 1 to 6, because the old page is already dropped when the switch looks at it.
// Choosing the page that is already open builds it afresh, so quick learning starts again at its
// first page.
void NewWizardForm::selectPage(int index)
{
    deleteLaterForm();
    QWidget *page = nullptr;
    switch (index) {
    case 1:
        page = m_initAccountForm = new InitAccountForm(wid_main);
        break;
    case 2:
        page = m_quickLearningForm = new QuickLearningForm(wid_main);
        break;
    case 3:
        page = m_helpCenterForm = new HelpCenterForm(wid_main);
        break;
    case 4:
        page = m_afterSaleServiceForm = new AfterSaleServiceForm(wid_main);
        break;
    case 5:
        page = m_manageWebForm = new ManageWebForm(wid_main);
        break;
    case 6:
        page = m_mobileReportForm = new MobileReportForm(wid_main);
        break;
    default:
        return;
    }
    // A child added to a window that is already visible stays hidden until it is shown.
    page->show();
    setNavIndex(index);
    // Takes the focus back from the old page, so that Escape still reaches the wizard.
    setFocus();
}

void NewWizardForm::on_pb_nav_01_clicked()
{
    selectPage(1);
}
void NewWizardForm::on_pb_nav_02_clicked()
{
    selectPage(2);
}
void NewWizardForm::on_pb_nav_03_clicked()
{
    selectPage(3);
}
void NewWizardForm::on_pb_nav_04_clicked()
{
    selectPage(4);
}
void NewWizardForm::on_pb_nav_05_clicked()
{
    selectPage(5);
}
void NewWizardForm::on_pb_nav_06_clicked()
{
    selectPage(6);
}

void NewWizardForm::deleteLaterForm()
{
    const QList<QWidget *> pages = {m_initAccountForm, m_quickLearningForm,
                                    m_helpCenterForm,  m_afterSaleServiceForm,
                                    m_manageWebForm,   m_mobileReportForm};
    for (QWidget *page : pages) {
        if (page) {
            // Hidden at once: until it is deleted it must not show under the new page.
            page->hide();
            // Deletion waits for the event loop, so a page is not destroyed while one of its own
            // handlers may still be running.
            page->deleteLater();
        }
    }
    // Cleared at once, or the next call would hide and delete a page that is already gone.
    m_initAccountForm = nullptr;
    m_quickLearningForm = nullptr;
    m_helpCenterForm = nullptr;
    m_afterSaleServiceForm = nullptr;
    m_manageWebForm = nullptr;
    m_mobileReportForm = nullptr;
}

void NewWizardForm::setNavIndex(int index)
{
    // The search covers TitleWidget2 only; the close button sits in TitleWidget1 and keeps its
    // style.
    const QList<QPushButton *> buttons = TitleWidget2->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        button->setStyleSheet(navLook(button->objectName(), false));
    // Page 3 gives "pb_nav_03". Every button has been reset above, so the previous choice need not
    // be remembered.
    const QString chosenName = QStringLiteral("pb_nav_0%1").arg(index);
    for (QPushButton *button : buttons) {
        if (button->objectName() == chosenName)
            button->setStyleSheet(navLook(chosenName, true));
    }
}

// Serves both the close button and Escape. The wizard is still alive while closed is emitted, but
// is deleted once control returns to the event loop, so a listener must drop its pointer and make
// a new wizard next time.
void NewWizardForm::on_pbclose_clicked()
{
    hide();
    emit closed();
    deleteLater();
}

// The base handler is left out on purpose: it would ignore the key, and Qt would then offer it to
// the parent.
void NewWizardForm::keyPressEvent(QKeyEvent *event)
{
    // Keys stay with the wizard; only Escape does something.
    if (event->key() == Qt::Key_Escape)
        on_pbclose_clicked();
}
