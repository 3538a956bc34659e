/*
 * Lets a cashier top up a member's card: it takes an amount and a gift, has the money paid, posts
 * the top-up and prints the receipt. Confirming checks the fields and asks once more; cash and
 * bank then go straight to SaveData, while Alipay and WeChat first pass through a payment window
 * whose result comes back in slot_OnlinePayOver. The amounts live in the two text fields and are
 * read anew at each step, so the fields are locked once money was taken or a save has no known
 * outcome. The flags paidOnline, saveUnsure and closed decide what confirming, changing the pay
 * way and closing may still do.
 */
#include "Client/ClientPayForm.h"

#include "Client/addclient.h"
#include "Client/clientstyle.h"
#include "OnlinePay/NoBindScanCodePayForm.h"
#include "OnlinePay/ScanCodePayForm.h"
#include "OnlinePay/choosepaytypeform.h"
#include "OnlinePay/onlinepayrules.h"
#include "Print/print.h"
#include "Widgets/scanscreen.h"
#include "checkout/billid.h"

#include "ActionURL.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "OrderJournal.h"
#include "PopupKit.h"
#include "SaveJournal.h"
#include "Session.h"
#include "StringUtil.h"
#include "SysDataDBHelper.h"
#include "Theme.h"
#include "Validator.h"
#include "api/MemberApi.h"
#include "clock.h"
#include "os/KeyInjector.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QtDebug>

namespace {

using formparts::make;
using namespace ClientPayRules;

constexpr int kConfirmCode = 13000; // no virtual key: the confirm key settles by its click

QLabel *caption(QWidget *parent, const QString &text, const QRect &at)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setStyleSheet(QStringLiteral("color:#7d7d7d;font-size:16px;"));
    return l;
}

} // namespace

// buildForm has to run first, because everything after it works on the widgets it makes. The
// member's data is copied into the form, so later steps no longer need `member`.
ClientPayForm::ClientPayForm(const ClientPayRules::TopUpMember &member, QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    payWay = Cash;
    parentIsClient = false;
    // The print thread gets no parent on purpose of its lifetime: it may outlive the form. It is
    // deleted either by the destructor, when it never ran, or by its own finished signal, which
    // SaveData connects.
    printThread = new Print;

    // The form covers its parent as it is now and does not follow a later resize. On a 1024 by 768
    // parent the 700 by 450 panel lands at (162, 159).
    const QSize area = parent ? parent->size() : QSize(1024, 768);
    setFixedSize(area);
    BG->setFixedSize(area);
    panel->move((area.width() - panel->width()) / 2, (area.height() - panel->height()) / 2);

    // These two looks are what choose() paints from. buildForm runs before they are set, so it
    // writes the same looks out itself; a change of picture has to be made in both places.
    chosenStyle = QStringLiteral(
        "background:url(:/images/resource/images/clientrankchoose.png) no-repeat center; "
        "border:0px;");
    unchosenStyle = QStringLiteral(
        "background:url(:/images/resource/images/clientranknochoose.png) no-repeat center;"
        "border:0px;");
    parentIsClient = member.fromMemberForm;
    // In the chain edition the Alipay and WeChat blocks are hidden whole, mark and caption
    // together, which leaves cash and bank on show.
    if (ClientStyle::isChain()) {
        widget_3->hide();
        widget->hide();
    }

    connect(printThread, &Print::noPrinter, this, &ClientPayForm::slot_noprint);

    const QString keySheet =
        Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/keyboard/numberKeyboard.qss"));
    // The shared key sheet is appended to the look each key already has, so its rules win where
    // both set the same property. Delete and confirm are left out and keep the looks buildKeypad
    // gave them.
    for (QPushButton *key : keypadButtons) {
        const QString name = key->objectName();
        if (name != QLatin1String("Number_del") && name != QLatin1String("Number_confirm"))
            key->setStyleSheet(key->styleSheet() + keySheet);
    }

    // The starting texts are passed through Money once, so that the fields show an amount in the
    // same form as the rest of the till writes it.
    for (QLineEdit *field : {tx_balance, tx_giving}) {
        Common::setLineEditInputNumber(field, 6);
        field->setText(Money::fromText(field->text()).text());
    }

    clientId = member.clientId;
    clientCode = member.clientCode;
    clientName = member.clientName;
    lbl_membername->setText(ClientPayRules::memberLabel(clientName));
    lbl_memberno->setText(ClientPayRules::memberLabel(clientCode));
    balance = member.balance;
    // Only the label turns a negative balance into 0.00. The member `balance` keeps its true
    // value, and that is what the confirmation, the posted top-up and the outcome records use.
    lbl_balance->setText(balance.isNegative() ? QStringLiteral("0.00元  ")
                                              : balance.text() + QStringLiteral("元  "));
    totalPoints = member.totalPoints;
    isOpenWeChat = member.weChatOpen;

    // Both fields send their key presses through eventFilter first, which moves between them and
    // blocks typing while a save is unsure.
    for (QLineEdit *field : {tx_balance, tx_giving})
        field->installEventFilter(this);
    const Qt::Alignment aligned(134);
    for (QLabel *l : {lbl_memberno, lbl_membername, lbl_balance})
        l->setAlignment(aligned);
    for (QLineEdit *field : {tx_balance, tx_giving})
        field->setAlignment(aligned);

    printSettings = Common::getPrintSet();
    // The toggle starts on, as buildForm painted it. Without print settings, or with NowPrint at
    // 2, the click handler is called once shortly afterwards; since that handler flips the state,
    // it turns printing off only because isOpenPrint is true here.
    isOpenPrint = true;
    if (printSettings.isEmpty() || Json::number(printSettings, QStringLiteral("NowPrint")) == 2)
        Clock::singleShot(100, this, [this] { on_openPrint_clicked(); });
    saveAmt = giftAmt = Money();
    dbHelper = new SysDataDBHelper(this);
    connect(chose_cash, &QPushButton::clicked, this, &ClientPayForm::on_chose_cash_clicked);
    connect(chose_bank, &QPushButton::clicked, this, &ClientPayForm::on_chose_bank_clicked);
    connect(chose_alipay, &QPushButton::clicked, this, &ClientPayForm::on_chose_alipay_clicked);
    connect(chose_wechat, &QPushButton::clicked, this, &ClientPayForm::on_chose_wechat_clicked);
    connect(openPrint, &QPushButton::clicked, this, &ClientPayForm::on_openPrint_clicked);
}

ClientPayForm::~ClientPayForm()
{
    // A receipt being printed goes on after the form: the thread lets itself go when its
    // run is over (SaveData connected that). One never started goes now.
    if (!printStarted)
        delete printThread;
}

// ---- the form

void ClientPayForm::buildForm()
{
    // Everything is placed by fixed coordinates inside the 700 by 450 panel; only the dimmed layer
    // behind it stretches with the form. The widgets are parented as they are made, so Qt deletes
    // them with the form.
    setObjectName(QStringLiteral("ClientPayForm"));
    resize(1024, 768);
    auto *bglayout = new QGridLayout(this);
    bglayout->setObjectName(QStringLiteral("bglayout"));
    bglayout->setContentsMargins(0, 0, 0, 0);
    BG = Popup::layer(this, "BG", QStringLiteral("rgba(0,0,0,0.5)"));
    bglayout->addWidget(BG, 0, 0);

    panel = make<QWidget>(BG, "panel");
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setFixedSize(700, 450);
    panel->setStyleSheet(QStringLiteral("#panel{background:#ffffff;border-radius:6px;}"));

    auto *titleBar = make<QWidget>(panel, "TitleWidget01");
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setGeometry(0, 0, 700, 40);
    // The top-up keeps the single store's colours in both editions.
    const QString blue = Theme::forEdition(false).primary;
    titleBar->setStyleSheet(QStringLiteral("#TitleWidget01{background:%1;"
                                           "border-top-left-radius:6px;"
                                           "border-top-right-radius:6px;}")
                                .arg(blue));
    auto *title = make<QLabel>(titleBar, "label");
    title->setText(QStringLiteral("会员充值"));
    title->setGeometry(20, 0, 300, 40);
    title->setStyleSheet(QStringLiteral("color:#ffffff;font-size:18px;"));
    auto *close = make<QPushButton>(titleBar, "pb_close");
    close->setGeometry(700 - 35, 5, 30, 30);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &ClientPayForm::on_pb_close_clicked);
    close->setStyleSheet(QStringLiteral(
        "#pb_close{border:0px;background:url(:/images/resource/images/popCloseNormal.png) "
        "no-repeat center;}"
        "#pb_close:hover{background:#2a6db3 url(:/images/resource/images/popCloseTouch.png) "
        "no-repeat center;border-radius:4px;}"));

    // The member.
    const QString valueStyle = QStringLiteral("color:#434350;font-size:16px;");
    // The three member rows are 34 apart: 58, 92 and 126.
    int y = 58;
    caption(panel, QStringLiteral("会员卡号："), QRect(24, y, 100, 28));
    lbl_memberno = make<QLabel>(panel, "lbl_memberno");
    lbl_memberno->setGeometry(124, y, 240, 28);
    caption(panel, QStringLiteral("姓名："), QRect(24, y + 34, 100, 28));
    lbl_membername = make<QLabel>(panel, "lbl_membername");
    lbl_membername->setGeometry(124, y + 34, 240, 28);
    caption(panel, QStringLiteral("余额："), QRect(24, y + 68, 100, 28));
    lbl_balance = make<QLabel>(panel, "lbl_balance");
    lbl_balance->setGeometry(124, y + 68, 240, 28);
    for (QLabel *l : {lbl_memberno, lbl_membername, lbl_balance})
        l->setStyleSheet(valueStyle);

    // The pay ways, each a mark and its caption.
    y = 168;
    auto *ways = make<QWidget>(panel, "payWays");
    ways->setGeometry(24, y, 350, 36);
    // Makes one pay way and returns both its block and its button. The button is needed for clicks
    // and for the look; the block is kept just for the two mobile ways, so that the constructor
    // can hide them.
    const auto choice = [ways, &valueStyle](const char *blockName, const char *buttonName,
                                            const QString &text, int x) {
        auto *block = make<QWidget>(ways, blockName);
        block->setGeometry(x, 0, 84, 36);
        auto *button = make<QPushButton>(block, buttonName);
        button->setGeometry(0, 6, 24, 24);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        auto *label = new QLabel(text, block);
        label->setGeometry(28, 0, 56, 36);
        label->setStyleSheet(valueStyle);
        return std::make_pair(block, button);
    };
    chose_cash = choice("cashWay", "chose_cash", QStringLiteral("现金"), 0).second;
    chose_bank = choice("bankWay", "chose_bank", QStringLiteral("银联"), 86).second;
    auto alipay = choice("widget_3", "chose_alipay", QStringLiteral("支付宝"), 172);
    widget_3 = alipay.first;
    chose_alipay = alipay.second;
    auto wechat = choice("widget", "chose_wechat", QStringLiteral("微信"), 270);
    widget = wechat.first;
    chose_wechat = wechat.second;
    // Cash is painted as chosen here and has to agree with the constructor's `payWay = Cash`,
    // since choose() is not called at the start.
    chose_cash->setStyleSheet(QStringLiteral(
        "background:url(:/images/resource/images/clientrankchoose.png) no-repeat center; "
        "border:0px;"));
    for (QPushButton *b : {chose_bank, chose_alipay, chose_wechat})
        b->setStyleSheet(QStringLiteral(
            "background:url(:/images/resource/images/clientranknochoose.png) no-repeat "
            "center;border:0px;"));

    // The amounts.
    const QString fieldStyle =
        QStringLiteral(
            "QLineEdit{border:1px solid #d7d7d7;border-radius:4px;font-size:22px;color:#434350;"
            "padding-right:10px;selection-background-color:%1;}"
            "QLineEdit:focus{border:1px solid %1;}")
            .arg(blue);
    y = 222;
    caption(panel, QStringLiteral("充值（元）"), QRect(24, y, 100, 44));
    tx_balance = make<QLineEdit>(panel, "tx_balance");
    tx_balance->setGeometry(124, y, 230, 44);
    // The form opens with a top-up of 100.00 and no gift.
    tx_balance->setText(QStringLiteral("100.00"));
    caption(panel, QStringLiteral("赠送（元）"), QRect(24, y + 60, 100, 44));
    tx_giving = make<QLineEdit>(panel, "tx_giving");
    tx_giving->setGeometry(124, y + 60, 230, 44);
    tx_giving->setText(QStringLiteral("0.00"));
    for (QLineEdit *field : {tx_balance, tx_giving})
        field->setStyleSheet(fieldStyle);

    // The print toggle.
    openPrint = make<QPushButton>(panel, "openPrint");
    openPrint->setGeometry(24, 370, 50, 28);
    openPrint->setFocusPolicy(Qt::NoFocus);
    openPrint->setCursor(Qt::PointingHandCursor);
    openPrint->setStyleSheet(QStringLiteral(
        "#openPrint{border: 0px;background: url(:/images/resource/images/open.png) no-repeat "
        "center ;}"));
    auto *printCaption = make<QLabel>(panel, "label_2");
    printCaption->setText(QStringLiteral("充值后打印凭证"));
    printCaption->setGeometry(82, 370, 200, 28);
    printCaption->setStyleSheet(QStringLiteral("color:#7d7d7d;font-size:14px;"));

    buildKeypad(panel);
}

// The keys take no focus, so the amount field being edited keeps it while a key is tapped and
// receives the stroke. Each key carries its code in the property keyboardCode, which
// buttonReleased reads back.
void ClientPayForm::buildKeypad(QWidget *parent)
{
    auto *keyboard = make<QWidget>(parent, "keyboard");
    keyboard->setAttribute(Qt::WA_StyledBackground, true);
    keyboard->setGeometry(392, 70, 288, 335);
    const QString blue = Theme::forEdition(false).primary;
    keyboard->setStyleSheet(
        QStringLiteral("#keyboard{background:%1;border-radius:6px;}").arg(blue));
    const QString keyLook =
        QStringLiteral("QPushButton{background:#ffffff;border:0px;border-radius:4px;color:%1;"
                       "font-size:24px;}QPushButton:pressed{background:#d5e5f4;}")
            .arg(blue);
    // Captures by reference, which is fine because it is called only while buildKeypad runs.
    const auto key = [&](const char *name, const QString &text, int code, const QRect &at) {
        auto *b = make<QPushButton>(keyboard, name);
        b->setText(text);
        b->setGeometry(at);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("keyboardCode", code);
        b->setStyleSheet(keyLook);
        return b;
    };
    const int x[] = {12, 80, 148, 216};
    // Four rows spread over the panel's height.
    const int y[] = {16, 97, 178, 259};
    QList<QPushButton *> digits;
    // Digits fill three columns from the top left, 1 to 3 in the first row. For 8, (8 - 1) % 3 is
    // 1 and (8 - 1) / 3 is 2, so the key sits at x 80, y 178, and its code is 96 + 8 = 104.
    for (int d = 1; d <= 9; ++d) {
        const QByteArray name = "Number_" + QByteArray::number(d);
        digits << key(name.constData(), QString::number(d), 96 + d,
                      QRect(x[(d - 1) % 3], y[(d - 1) / 3], 60, 60));
    }
    // Zero spans two columns: from 12 to the end of the second key at 80 + 60 = 140, hence the
    // width of 128.
    QPushButton *zero = key("Number_0", QStringLiteral("0"), 96, QRect(x[0], y[3], 128, 60));
    QPushButton *del = key("Number_del", QString(), 8, QRect(x[3], y[0], 60, 60));
    del->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;border-radius:4px;background:#ffffff url(:/images/resource/"
        "images/checkout/delete.png) no-repeat "
        "center;}QPushButton:pressed{background-color:#d5e5f4;}"));
    QPushButton *point = key("Number_point", QStringLiteral("."), 110, QRect(x[2], y[3], 60, 60));
    // Confirm fills the last column from the second row to the bottom of the fourth: 259 + 60 - 97
    // = 222 high.
    QPushButton *confirm = key("Number_confirm", QStringLiteral("确\n认"), kConfirmCode,
                               QRect(x[3], y[1], 60, y[3] + 60 - y[1]));
    confirm->setStyleSheet(
        QStringLiteral("QPushButton{background:#ff9c00;border:0px;border-radius:4px;color:#ffffff;"
                       "font-size:22px;}QPushButton:pressed{background:#e58c00;}"));
    connect(confirm, &QPushButton::clicked, this, &ClientPayForm::on_Number_confirm_clicked);
    keypadButtons = digits;
    keypadButtons << zero << del << point << confirm;
    // Press and release are handled alike for every key, confirm included; confirm has its click
    // connected as well. Each key needs a shadow of its own, because a widget takes ownership of
    // the effect it is given.
    for (QPushButton *b : keypadButtons) {
        connect(b, &QPushButton::pressed, this, [this, b] { buttonPressed(b); });
        connect(b, &QPushButton::released, this, [this, b] { buttonReleased(b); });
        b->setGraphicsEffect(StringUtil::createQGDSE(6, QStringLiteral("#264d86"), 6));
    }
}

// ---- the keypad

void ClientPayForm::buttonPressed(QWidget *key)
{
    // Switching the shadow off while the key is held makes it look pushed in; buttonReleased
    // switches it on again.
    if (key && key->graphicsEffect())
        key->graphicsEffect()->setEnabled(false);
}

// A key types when it is let go. The character goes out as a keyboard stroke instead of being
// written into a field, so the same filter and input limits apply as for a real keyboard.
void ClientPayForm::buttonReleased(QWidget *key)
{
    if (!key)
        return;
    if (key->graphicsEffect())
        key->graphicsEffect()->setEnabled(true);
    const int code = key->property("keyboardCode").toInt();
    if (code != kConfirmCode)
        KeyInjector::strokeVirtualKey(code);
}

// ---- pay ways

void ClientPayForm::choose(int way)
{
    // Sets the way without asking anything; the guards are in choosePayWay. All four buttons are
    // repainted, so the one chosen before loses its mark without being remembered.
    payWay = way;
    const QList<QPair<QPushButton *, int>> buttons{
        {chose_cash, Cash}, {chose_bank, Bank}, {chose_alipay, Alipay}, {chose_wechat, WeChatPay}};
    for (const auto &b : buttons)
        b.first->setStyleSheet(b.second == way ? chosenStyle : unchosenStyle);
}

void ClientPayForm::showOnTop()
{
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    focusAmount();
}

// The amounts as they stand in the fields now, unchecked, in the shape the customer display takes.
DisplayEvent::TopUp ClientPayForm::displayAmounts() const
{
    DisplayEvent::TopUp e;
    e.save = enteredAmount();
    e.gift = enteredGift();
    return e;
}

// The field's text is the one source of the amount; nothing is cached between the steps. Locking
// the field is therefore what keeps a paid or unsure amount from changing.
Money ClientPayForm::enteredAmount() const
{
    return Money::fromText(tx_balance->text());
}

Money ClientPayForm::enteredGift() const
{
    return Money::fromText(tx_giving->text());
}

// The whole text is selected, so the next digit replaces the amount: with 100.00 in the field,
// typing 5 leaves 5.
void ClientPayForm::focusAmount()
{
    tx_balance->setFocus(Qt::OtherFocusReason);
    tx_balance->selectAll();
}

// Every change of pay way by mark or function key comes through here. Whatever the outcome, the
// focus ends in the amount field, so that typing can go on at once.
void ClientPayForm::choosePayWay(int way)
{
    if (refuseWhileSaveUnsure()) {
        focusAmount();
        return;
    }
    // After the money was taken online the way stays the one that took it.
    if (paidOnline) {
        focusAmount();
        return;
    }
    // A mobile way is taken only when the shop's setting for it is 1; otherwise the offer is shown
    // and the old way stays. For cash and bank `open` holds the WeChat setting, but it is not
    // looked at, since `mobile` is false.
    const bool mobile = way == Alipay || way == WeChatPay;
    const int open =
        way == Alipay ? ShopSettings::current().alipay() : ShopSettings::current().weChatPay();
    if (mobile && open != 1)
        askForMobilePay();
    else
        choose(way);
    focusAmount();
}

// Only the first button, answered with 1, opens the page. The pay way is not touched either way.
void ClientPayForm::askForMobilePay()
{
    if (Common::confirm(
            QStringLiteral(
                "移动支付包括支付宝支付和微信支付，为您的顾客带来更快捷、新潮的支付体验。"),
            QStringLiteral("了解更多"), QStringLiteral("取消"), this) != 1)
        return;
    Common::OpenWebAside(QUrl(ActionURL::BS_URL), this);
}

void ClientPayForm::on_chose_cash_clicked()
{
    choosePayWay(Cash);
}

void ClientPayForm::on_chose_bank_clicked()
{
    choosePayWay(Bank);
}

void ClientPayForm::on_chose_alipay_clicked()
{
    choosePayWay(Alipay);
}

void ClientPayForm::on_chose_wechat_clicked()
{
    choosePayWay(WeChatPay);
}

// ---- print toggle

void ClientPayForm::on_openPrint_clicked()
{
    // Flips the state each time it is called, so it must not be used to set a given state.
    // SaveData reads isOpenPrint at the moment of saving, which means the toggle still counts
    // after a failed save.
    if (isOpenPrint) {
        openPrint->setStyleSheet(QStringLiteral("#openPrint{border:0px;background:url(:/images/"
                                                "resource/images/close.png) no-repeat center;}"));
        isOpenPrint = false;
    } else {
        openPrint->setStyleSheet(QStringLiteral("#openPrint{border: 0px;background: url(:/images/"
                                                "resource/images/open.png) no-repeat center ;}"));
        isOpenPrint = true;
    }
}

// Serves only until a save succeeds; SaveData then replaces it with a handler that does not depend
// on the form.
void ClientPayForm::slot_noprint()
{
    Common::alert(QStringLiteral("未找到打印机"));
}

// ---- settling

bool ClientPayForm::checkData()
{
    // An empty message means the input is accepted. Otherwise the reason is shown and the focus
    // goes to the field it concerns, the amount unless the refusal names the gift.
    const InputRefusal refusal = checkInput(tx_balance->text(), tx_giving->text());
    if (refusal.message.isEmpty())
        return true;
    Common::banner(2, refusal.message, this);
    QLineEdit *field = refusal.focus == Field::Gift ? tx_giving : tx_balance;
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

// Reached by the confirm key and by Enter. The order of the checks matters: the connection is
// needed for a repeated save too, and a repeated save must skip the input check and the question,
// because its amounts are already fixed.
void ClientPayForm::on_Number_confirm_clicked()
{
    // After a save or a close the form lives on until the event loop deletes it, and a second
    // Enter in that time must not send another top-up.
    if (closed)
        return;
    if (!HttpClient::getNetIsConnection()) {
        Common::banner(
            2, QStringLiteral("为保证储值卡内余额的准确性，使用储值卡结算必须在联网环境下操作。"),
            this);
        return;
    }
    // The money is taken already, or the top-up may be stored: only the save is still
    // owed, sent again as it was.
    if (paidOnline || saveUnsure) {
        SaveData();
        return;
    }
    if (!checkData())
        return;
    const Money amount = enteredAmount();
    const Money gift = enteredGift();
    const Confirmation question = confirmation(clientName, payWay, tx_balance->text(),
                                               tx_giving->text(), amount, gift, balance);
    // The customer display gets the amounts before the cashier is asked, so the customer can see
    // them while the question is open.
    if (question.showAmounts) {
        DisplayEvent::TopUp shown;
        shown.save = amount;
        shown.gift = gift;
        emit signal_send(shown);
    }
    if (Common::confirmSafe(question.text, QString(), QString(), this) != 1) {
        focusAmount();
        return;
    }
    // Cash and bank money counts as received with the confirmation. For the mobile ways SaveData
    // runs only after the payment window reports the money as paid.
    if (payWay == Alipay || payWay == WeChatPay)
        startOnlinePay();
    else
        SaveData();
}

// Maps everything but WeChat to Alipay, so it is meaningful only while a mobile way is chosen. It
// still holds after payment, because choosePayWay refuses a change once paidOnline is set.
int ClientPayForm::onlinePayType() const
{
    return payWay == WeChatPay ? OnlinePay::WeChatPay : OnlinePay::Alipay;
}

// Takes one of three routes: the window for Alipay type 3, the chooser when no way is remembered
// for this user, or the scan window at once with the remembered way. The first and last report to
// slot_OnlinePayOver; the chooser leads there through slot_ChooseOnlinePayOver.
void ClientPayForm::startOnlinePay()
{
    const Money amount = enteredAmount();
    const int payType = onlinePayType();
    if (payWay == Alipay && ShopSettings::current().alipayType() == 3) {
        auto *form = new NoBindScanCodePayForm(amount, this);
        connect(form, &NoBindScanCodePayForm::payOver, this, &ClientPayForm::slot_OnlinePayOver);
        form->show();
        form->raise();
        form->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int way = OnlinePay::rememberedPayWay(*dbHelper, Session::current().login().getUserId());
    if (way == 0) {
        auto *chooser = new ChoosePayTypeForm(payType, amount, this);
        connect(chooser, &ChoosePayTypeForm::choosePayOver, this,
                &ClientPayForm::slot_ChooseOnlinePayOver);
        connect(chooser, &ChoosePayTypeForm::signal_send, this, &ClientPayForm::slot_recieve);
        chooser->show();
        chooser->raise();
        chooser->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With a remembered way no chooser runs, so the start of the payment is announced here. It
    // goes through slot_recieve so that the amount saved and the gift are filled in before the
    // display gets it.
    slot_recieve(OnlinePay::payStarted(payType, way, amount));
    openScanCodePayForm(way);
}

// Shared by the remembered way and the chooser. The code input is focused last, since focusing the
// window itself before would otherwise leave the keys there.
void ClientPayForm::openScanCodePayForm(int way)
{
    auto *form = new ScanCodePayForm(onlinePayType(), enteredAmount(), way, this);
    connect(form, &ScanCodePayForm::payOver, this, &ClientPayForm::slot_OnlinePayOver);
    connect(form, &ScanCodePayForm::signal_send, this, &ClientPayForm::slot_recieve);
    form->show();
    form->raise();
    form->setFocus(Qt::OtherFocusReason);
    form->focusCodeInput();
}

void ClientPayForm::slot_ChooseOnlinePayOver(int way)
{
    // The chooser that goes had the keys: without a way chosen they come back to the amount.
    if (way == 0) {
        focusAmount();
        return;
    }
    openScanCodePayForm(way);
}

void ClientPayForm::slot_OnlinePayOver(const OnlinePay::PayOutcome &result)
{
    // An unpaid end changes nothing in the form: way and amounts stay editable and the cashier can
    // confirm again. The banner is left out when the window gave no reason.
    if (!result.paid) {
        const QString message = result.message;
        if (!message.isEmpty())
            Common::banner(3, message, this);
        // The payment window that goes had the keys: the form takes them back.
        focusAmount();
        return;
    }
    // From here on the money is the customer's top-up: way and amounts stay as paid.
    paidOnline = true;
    // The record names the order that paid it; the shop's fixed picture makes none.
    paidOrderId = result.orderId;
    // Locked before SaveData runs, because SaveData reads the amounts from these fields again. If
    // that save fails, paidOnline stays set and confirming repeats the save without a second
    // payment.
    tx_balance->setReadOnly(true);
    tx_giving->setReadOnly(true);
    qInfo().noquote() << "会员充值移动支付已收款" << tx_balance->text() << "支付方式" << payWay;
    SaveData();
}

// Passes payment events on to the customer display and drops all others. The event is taken by
// value, so filling in the amounts changes only this copy.
void ClientPayForm::slot_recieve(DisplayEvent::Event event)
{
    // Paid online, the display also shows what is saved and given.
    if (auto *pay = std::get_if<DisplayEvent::PayStarted>(&event)) {
        pay->save = enteredAmount();
        pay->gift = enteredGift();
    } else if (!std::holds_alternative<DisplayEvent::PayPicture>(event) &&
               !std::holds_alternative<DisplayEvent::PayClosed>(event)) {
        return;
    }
    qDebug().noquote() << "会员充值客显消息" << int(DisplayMessage::typeOf(event));
    emit signal_send(event);
}

// Reads saveAmt and giftAmt, so SaveData sets them before calling it. It is not a plain getter: it
// may make a new id and note which amounts and way that id stands for.
TopUp ClientPayForm::topUp()
{
    TopUp t;
    t.clientId = clientId;
    t.clientCode = clientCode;
    t.amount = saveAmt;
    t.gift = giftAmt;
    t.balance = balance;
    t.payWay = payWay;
    t.payOrderId = paidOrderId;
    // The same top-up sent again keeps its id, so that the server stores it once; one
    // that may be stored always does.
    if (tillBillId.isEmpty() ||
        (!saveUnsure && (saveAmt != sentAmount || giftAmt != sentGift || payWay != sentPayWay))) {
        // After a definite refusal of 100.00, confirming 100.00 again reuses the id, while
        // changing it to 200.00 or choosing another way makes a new one. While saveUnsure is set
        // the id stays whatever else differs.
        tillBillId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sentAmount = saveAmt;
        sentGift = giftAmt;
        sentPayWay = payWay;
    }
    t.tillBillId = tillBillId;
    return t;
}

// Posts the top-up and handles both outcomes. On failure the form stays open with its state kept
// for another try; on success it starts the printing, sends the messages, reports the record and
// goes.
void ClientPayForm::SaveData()
{
    saveAmt = enteredAmount();
    giftAmt = enteredGift();
    const TopUp t = topUp();
    // Taken before the request, so the stored record carries the time of sending and not that of
    // the answer.
    const QString when = dateTimeText(Clock::now());
    // The online order that paid it is kept until this save's outcome is known.
    OrderJournal::useFor(t.payOrderId, t.tillBillId);
    const MemberApi::TopUp posted = ClientPayRules::record(t);
    const MemberApi::TopUpReply reply = MemberApi::topUp(posted);
    QWidget *opener = parentWidget();
    if (!reply.ok) {
        qDebug().noquote() << "会员充值失敗:" << reply.status << reply.message;
        // Sent without an answer, or answered with something that is not the server's,
        // the top-up may be stored: it stays as it was sent until it is settled again
        // (the same one sent again is not stored twice). Only a refusal that names its
        // id proves it unstored; the session's, a right's or the connection's does not.
        const bool unknown = reply.outcomeUnknown();
        // The previous value is passed in because an unsure save can stay unsure after a further
        // failed try.
        saveUnsure = reply.leavesUnsure(saveUnsure, t.tillBillId);
        // The server's reason, or why the till did not send it (no room to write it down).
        if ((reply.transport && !unknown) || SaveJournal::notKept(reply))
            Common::banner(3, reply.message, opener);
        Common::banner(3,
                       saveUnsure ? QStringLiteral("网络异常，充值可能已成功，再次充值不会重复充值")
                                  : QStringLiteral("充值失败，请重试"),
                       opener);
        // Set on each failure, which also unlocks: when a cash top-up turns out to be definitely
        // unstored, the amounts can be edited again. Those paid online stay locked in any case.
        tx_balance->setReadOnly(paidOnline || saveUnsure);
        tx_giving->setReadOnly(paidOnline || saveUnsure);
        // Listeners hear of a failure too, with the balance unchanged, and may hear SaveOver
        // several times before the form closes.
        emit SaveOver(failedRecord(balance));
        focusAmount();
        return;
    }

    const MemberApi::TopUpStored saved = ClientPayRules::stored(
        t, clientName, reply, when, totalPoints, tx_balance->text(), tx_giving->text());

    // The receipt, or the drawer alone; the form does not wait for either. A printer
    // missing is told over the opener, since the form is gone by then.
    disconnect(printThread, &Print::noPrinter, this, &ClientPayForm::slot_noprint);
    // The opener, or the application when there is none, is the context of the connection. It
    // makes the alert run in that object's thread, as widgets require, and drops the connection if
    // the opener is destroyed first.
    connect(printThread, &Print::noPrinter, opener ? static_cast<QObject *>(opener) : qApp,
            [] { Common::alert(QStringLiteral("未找到打印机")); });
    // Connected before start, so that even a very short run cannot finish unnoticed and leave the
    // thread object behind.
    connect(printThread, &QThread::finished, printThread, &QObject::deleteLater);
    if (printSettings.isEmpty() || !isOpenPrint) {
        printThread->setPrintMode(2);
    } else {
        printThread->setPrintMode(1);
        printThread->setPrintJobs(
            QJsonArray{MemberApi::topUpReceiptJob(posted, saved, printSettings)});
    }
    // From here the thread looks after itself. The flag keeps the destructor from deleting it, as
    // destroying a QThread that is still running ends the program.
    printStarted = true;
    printThread->start(QThread::InheritPriority);

    // The WeChat message depends on the member's weChatOpen; the SMS message is handed over after
    // every stored top-up.
    if (isOpenWeChat)
        AddClient::sendMsgToServer(ActionURL::PUSHMESSAGE_ACTION,
                                   MemberApi::topUpPushMessage(posted, saved));
    AddClient::sendMsgToServer(ActionURL::SMSPUSHMESSAGE_ACTION,
                               MemberApi::topUpSmsMessage(posted, saved));

    // The banner never goes over this form, which is about to hide. Opened from a member form, it
    // goes one level further up, to the opener's own parent when there is one.
    QWidget *bannerOver =
        parentIsClient && opener && opener->parentWidget() ? opener->parentWidget() : opener;
    Common::banner(1, QStringLiteral("充值成功!"), bannerOver);

    const TopUpOutcome record = savedRecord(t);
    // Set before hiding and before the signals, so that a key or click arriving meanwhile finds
    // the form closed in both confirm and close.
    closed = true;
    ScanScreen::focusUnder(this);
    hide();
    // After a save the AddClient window gets the display event in addition to SaveOver; on closing
    // unsaved it gets the display event instead of it.
    if (opener && opener->objectName() == QLatin1String("AddClient"))
        emit signal_send(displayEvent(record));
    emit SaveOver(record);
    // Deferred, because this runs inside a signal of a child, the confirm button or a payment
    // window, which must still exist when the call returns.
    deleteLater();
}

// Returns true when the caller has to stop, and has then already told the cashier why. Used for
// changing the way, closing and typing.
bool ClientPayForm::refuseWhileSaveUnsure()
{
    if (!saveUnsure)
        return false;
    Common::banner(2, SavedBill::unsureLockText(), this);
    return true;
}

// ---- closing and keys

void ClientPayForm::on_pb_close_clicked()
{
    if (closed)
        return;
    // A form opened anew would send the top-up under another id and store it twice; the
    // paid order, if any, belongs to a top-up that may be stored.
    if (refuseWhileSaveUnsure()) {
        focusAmount();
        return;
    }
    // Reached only when the money was taken but the save is known not to be stored, since the
    // unsure case was turned away above. Closing then needs a clear yes; any other answer goes
    // back to the form.
    if (paidOnline) {
        const Money paid = enteredAmount();
        const QString question = QStringLiteral("移动支付已收款￥") + paid.text() +
                                 QStringLiteral("，关闭后本次充值不会保存，确定关闭吗？");
        if (Common::confirmSafe(question, QStringLiteral("关闭"), QStringLiteral("继续充值"),
                                this) != 1) {
            focusAmount();
            return;
        }
        qWarning().noquote() << "会员充值在移动支付收款" << tx_balance->text()
                             << "后未保存即关闭, 会员" << clientCode << "订单" << paidOrderId;
        // The money goes back: the order is cancelled and followed until the outcome is
        // known.
        OrderFollower::follow(onlinePayType(), paidOrderId, paid, parentWidget(),
                              OrderFollower::Tell::Outcome);
    }
    // The same order as after a save: mark as closed, build the record, give the focus away, hide,
    // report, delete later.
    closed = true;
    const TopUpOutcome record = closedRecord(balance);
    ScanScreen::focusUnder(this);
    hide();
    if (parentWidget() && parentWidget()->objectName() == QLatin1String("AddClient"))
        emit signal_send(displayEvent(record));
    else
        emit SaveOver(record);
    deleteLater();
}

// Returning true swallows the key before the field sees it. Anything not handled here goes to the
// field, and what the field ignores, such as Escape or Enter, climbs up to keyPressEvent.
bool ClientPayForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The amounts of a top-up that may be stored take no typing.
        if (Validator::editsText(key) && refuseWhileSaveUnsure())
            return true;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            // With just two fields, forward and back are the same move, so Tab and all four arrows
            // switch to the other one. Left and Right therefore do not move the cursor within an
            // amount.
            QLineEdit *other = watched == tx_balance ? tx_giving : tx_balance;
            other->setFocus(Qt::TabFocusReason);
            other->selectAll();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gives the keyboard the same paths as the buttons, so the guards for closed, paid and unsure
// states are not repeated here.
void ClientPayForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        on_pb_close_clicked();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_Number_confirm_clicked();
        break;
    case Qt::Key_F1:
        // The key of the way already chosen does nothing: the amount is not selected again, and no
        // refusal is shown while a save is unsure.
        if (payWay != Cash)
            on_chose_cash_clicked();
        break;
    case Qt::Key_F2:
        if (payWay != Bank)
            on_chose_bank_clicked();
        break;
    case Qt::Key_F3:
        if (payWay != Alipay)
            on_chose_alipay_clicked();
        break;
    case Qt::Key_F4:
        if (payWay != WeChatPay)
            on_chose_wechat_clicked();
        break;
    default:
        break;
    }
    // The window behind never sees the form's keys.
    event->accept();
}
