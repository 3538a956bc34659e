/*
 * Builds a one-page member form over its parent, filters what is typed into it, and turns a save
 * into a server call. The inputs are gathered once into a plain record, which is checked and then
 * sent, so what was checked is what is stored. A refusal or a failed call leaves the form open
 * with its contents. A successful save either ends in leave() or puts a ClientPayForm on top, and
 * then this form stays beneath it until slot_PayOver hears that the top-up was saved. While that
 * form is up, its display messages pass through slot_toScreen, which adds the new member's name
 * and card.
 */
#include "Client/addclient.h"

#include "Client/ClientPayForm.h"
#include "Client/chooseclientrank.h"
#include "Client/clientpayrules.h"
#include "Client/clientrules.h"
#include "Client/clientstyle.h"
#include "Widgets/keyboard.h"
#include "Widgets/scanscreen.h"

#include "ActionURL.h"
#include "Common.h"
#include "CommonSendMsgLogic.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"
#include "api/MemberApi.h"
#include "clock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

using ClientStyle::formInput;
using ClientStyle::formRow;
using formparts::make;

// A rate on its way: digits, then perhaps a point and the digits after it typed so far
// ("92." on the way to "92.5").
bool rateBeingTyped(const QString &text)
{
    // Static, so the pattern is built once and not on each keystroke. "92", "92." and "92.5"
    // match; ".5" and "9.2.1" do not, since a digit must come first and one point is the limit.
    static const QRegularExpression partial(QStringLiteral("^[0-9]+(\\.[0-9]*)?$"));
    return partial.match(text).hasMatch();
}

} // namespace

// The order matters: the widgets must exist before they are placed, filtered, styled or connected,
// and the defaults go in before the typing filters are connected.
AddClient::AddClient(QWidget *parent) : QWidget(parent)
{
    buildForm();
    m_page.fit(this);
    // Placed from the bottom edge, so the page has to be fitted to the form first: height() is
    // read here and is not followed later.
    showKeyBoard->move(40, height() - 100);

    for (QLineEdit *e : {cardNo, Name, Tel, month, day, discount, initCount})
        e->installEventFilter(this);
    loadDefaultRank();
    // The opener focuses the form: the card number takes it.
    setFocusProxy(cardNo);
    cardNo->setFocus(Qt::OtherFocusReason);
    qDebug() << "新增客户界面加载成功";
    const QString sheet = ClientStyle::read(ClientStyle::Sheet::AddClient);
    // The sheet is appended to what each widget already carries, so the look given while building
    // stays unless the sheet overrides it. Names that find no child are skipped.
    for (const char *name : {"btnback", "title", "widget", "widget_2", "widget_3", "widget_4",
                             "save_btn", "selectRank"}) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setStyleSheet(w->styleSheet() + sheet);
    }
    Common::setLineEditInputNumber(initCount, 9);
    // From here on each change of text runs its filter, whether typed, pasted or set by code. A
    // rate set later by chooseRankName therefore goes through on_discount_textChanged, while the
    // default rate set above did not.
    connect(cardNo, &QLineEdit::textChanged, this, &AddClient::on_cardNo_textChanged);
    connect(month, &QLineEdit::textChanged, this, &AddClient::on_month_textChanged);
    connect(day, &QLineEdit::textChanged, this, &AddClient::on_day_textChanged);
    connect(discount, &QLineEdit::textChanged, this, &AddClient::on_discount_textChanged);
    connect(initCount, &QLineEdit::textChanged, this, &AddClient::on_initCount_textChanged);
    connect(birthTypeButton, &QPushButton::clicked, this, &AddClient::on_birthType_clicked);
    connect(showKeyBoard, &QPushButton::clicked, this, &AddClient::on_showKeyBoard_clicked);
    connect(m_page.back, &QPushButton::clicked, this, &AddClient::on_btnback_clicked);
}

// ---- the form

void AddClient::buildForm()
{
    setObjectName(QStringLiteral("AddClient"));
    setFocusPolicy(Qt::StrongFocus);
    m_page = ClientStyle::FormPage::build(this, QStringLiteral("新增会员"));
    QWidget *box = m_page.box;

    cardNo = formInput(box, "cardNo", 300);
    cardNo->setMaxLength(30);
    cardNo->setPlaceholderText(QStringLiteral("请输入会员卡号"));
    Name = formInput(box, "Name", 300);
    Name->setMaxLength(50);
    Name->setPlaceholderText(QStringLiteral("请输入姓名"));
    Tel = formInput(box, "Tel", 300);
    Tel->setMaxLength(20);
    Tel->setPlaceholderText(QStringLiteral("请输入电话"));
    const ClientStyle::Birthday birthday = ClientStyle::Birthday::make(box);
    month = birthday.month;
    day = birthday.day;
    birthTypeButton = birthday.type;
    birthTypeButton->setStyleSheet(ClientStyle::birthTypeLook(0));
    rankName = make<QLabel>(box, "rankName");
    rankName->setText(QStringLiteral("请选择会员等级"));
    rankName->setFixedWidth(200);
    rankName->setStyleSheet(QStringLiteral("color:#434350;font-size:18px;"));
    QPushButton *selectRank = ClientStyle::selectRankButton(box);
    connect(selectRank, &QPushButton::clicked, this, &AddClient::on_selectRank_clicked);
    discount = formInput(box, "discount", 300);
    discount->setMaxLength(5);
    // The starting value when no default level can be loaded; loadDefaultRank and the picker
    // overwrite it with the level's own rate.
    discount->setText(QStringLiteral("100"));
    discount->setPlaceholderText(QStringLiteral("请输入折扣"));
    initCount = formInput(box, "initCount", 300);
    initCount->setMaxLength(12);
    initCount->setText(QStringLiteral("0"));
    initCount->setPlaceholderText(QStringLiteral("请输入初始积分"));

    QVBoxLayout *rows = m_page.rows;
    rows->addWidget(formRow(box, "widget", QStringLiteral("会员卡号"), true, {cardNo}));
    rows->addWidget(formRow(box, "nameRow", QStringLiteral("会员姓名"), true, {Name}));
    rows->addWidget(formRow(box, "telRow", QStringLiteral("联系电话"), false, {Tel}));
    rows->addWidget(birthday.row(box, "birthRow"));
    rows->addWidget(
        formRow(box, "widget_4", QStringLiteral("会员等级"), true, {rankName, selectRank}));
    rows->addWidget(formRow(box, "discountRow", QStringLiteral("折扣（%）"), true, {discount}));
    rows->addWidget(formRow(box, "pointsRow", QStringLiteral("初始积分"), false, {initCount}));
    QPushButton *save = m_page.finish(QStringLiteral("保存会员"));
    connect(save, &QPushButton::clicked, this, &AddClient::on_save_btn_clicked);

    showKeyBoard = KeyBoard::makeOpener(this);
}

// Runs once, from the constructor, and fills the level and the discount together so that they
// belong to the same level.
void AddClient::loadDefaultRank()
{
    m_birthType = 0;
    m_pickerOpen = false;
    const MemberApi::DefaultRank reply = MemberApi::defaultRank();
    // Without a default level the form stays usable: m_rankId is empty, the label still asks for a
    // level and the discount keeps its 100.
    if (!reply.ok) {
        // A transport failure has only its message to log; for an answered refusal the raw answer
        // is logged in front of the message.
        qWarning().noquote() << "查询会员默认等级失败"
                             << (reply.transport
                                     ? reply.message
                                     : StringUtil::QJsonToQString(reply.raw) + reply.message);
        return;
    }
    m_rankId = reply.rank.id;
    rankName->setText(reply.rank.name);
    discount->setText(reply.rank.rate);
}

// ---- typing

bool AddClient::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // The ring follows the rows on the page. From the last input, index 6, (6 + 1) % 7 gives
        // 0, so Tab returns to the card number. A new input has to be added here and to the
        // constructor's list of filtered inputs.
        const QList<QLineEdit *> ring{cardNo, Name, Tel, month, day, discount, initCount};
        const int at = ring.indexOf(qobject_cast<QLineEdit *>(watched));
        if (at >= 0) {
            ring.at((at + 1) % ring.size())->setFocus(Qt::TabFocusReason);
            // Swallowing the key keeps Qt from moving the focus a second time along its own tab
            // chain.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// setText emits textChanged again, so the calling slot runs once more on the shorter text until
// the filter accepts it or nothing is left. A pasted "9.5xy" in the discount becomes "9.5x", then
// "9.5". A bad character at the front empties the field: "x95" shrinks to "x9", "x" and "". The
// test for empty text ends the chain even if a filter refuses "".
void AddClient::filterTyping(QLineEdit *edit, const QString &text, bool (*filter)(const QString &))
{
    if (!text.isEmpty() && !filter(text))
        edit->setText(text.left(text.size() - 1));
}

void AddClient::on_cardNo_textChanged(const QString &text)
{
    filterTyping(cardNo, text, &Common::validatorNumOrLetter);
}

void AddClient::on_month_textChanged(const QString &text)
{
    filterTyping(month, text, &Common::validatorNum);
    // Two characters fill a month, so "08" moves on to the day by itself; after a lone "8" the
    // cashier moves on with Tab.
    if (text.size() == 2)
        day->setFocus(Qt::OtherFocusReason);
}

void AddClient::on_day_textChanged(const QString &text)
{
    filterTyping(day, text, &Common::validatorNum);
}

void AddClient::on_discount_textChanged(const QString &text)
{
    filterTyping(discount, text, &rateBeingTyped);
}

void AddClient::on_initCount_textChanged(const QString &text)
{
    filterTyping(initCount, text, &Common::validatorNum1);
}

void AddClient::on_birthType_clicked()
{
    // The flag has just the values 0 and 1, and it is read again only on saving, when it goes into
    // the new member's record. The button's look has to be renewed with it, as nothing else shows
    // the choice.
    m_birthType = m_birthType == 0 ? 1 : 0;
    birthTypeButton->setStyleSheet(ClientStyle::birthTypeLook(m_birthType));
}

void AddClient::on_showKeyBoard_clicked()
{
    KeyBoard::showOver(this, showKeyBoard);
}

// ---- the level

void AddClient::on_selectRank_clicked()
{
    // A new picker is made for each opening, with the level held now so that it can mark it. It
    // deletes itself after a choice, which is why it is held in a QPointer.
    m_picker = new ChooseClientRank(this, m_rankId);
    connect(m_picker, &ChooseClientRank::chooseRank, this, &AddClient::chooseRankName);
    m_pickerOpen = true;
    m_picker->setFocus(Qt::OtherFocusReason);
    m_picker->show();
    m_picker->raise();
    m_picker->focusList();
}

// The three strings live only while the signal is being delivered, so their values are copied and
// the pointers are not kept. The level's rate replaces a discount typed earlier; the focus then
// goes to that field so the cashier can still change it.
void AddClient::chooseRankName(QString *rankId, QString *name, QString *rate)
{
    m_rankId = *rankId;
    rankName->setText(*name);
    discount->setText(*rate);
    discount->setFocus(Qt::OtherFocusReason);
    m_pickerOpen = false;
}

// ---- saving

void AddClient::on_save_btn_clicked()
{
    // Checked before anything is read from the form, so a save attempted offline changes nothing
    // and can simply be repeated.
    if (!HttpClient::getNetIsConnection()) {
        Common::alert(QStringLiteral("请检查您的网络"));
        return;
    }
    ClientRules::NewMemberInput in;
    in.tel = Tel->text();
    in.code = cardNo->text();
    in.name = Name->text();
    in.month = month->text();
    in.day = day->text();
    in.discount = discount->text();
    in.points = initCount->text();
    in.rankId = m_rankId;
    // An empty message means the input is accepted. Otherwise the message is shown and the field
    // it concerns takes the keys.
    const ClientRules::NewMemberRefusal refusal = ClientRules::checkNewMember(in);
    if (!refusal.message.isEmpty()) {
        Common::banner(2, refusal.message, this);
        using F = ClientRules::NewMemberField;
        // A refusal about a field without an input in this list, such as the level, leaves the
        // focus where it is.
        QLineEdit *target = refusal.focus == F::Code       ? cardNo
                            : refusal.focus == F::Name     ? Name
                            : refusal.focus == F::Month    ? month
                            : refusal.focus == F::Discount ? discount
                            : refusal.focus == F::Points   ? initCount
                                                           : nullptr;
        if (target)
            target->setFocus(Qt::OtherFocusReason);
        return;
    }

    const MemberApi::Added reply = MemberApi::add(ClientRules::newMember(in, m_birthType));
    if (!reply.ok) {
        Common::banner(3, reply.message.isEmpty() ? QStringLiteral("新增会员失败") : reply.message,
                       this);
        qWarning().noquote() << "新增会员失败:" << reply.message;
        return;
    }
    qDebug() << "新增客户保存成功";
    // A reference into reply, which must therefore stay alive to the end of this function.
    const QString &clientId = reply.clientId;
    // The sender does not belong to this form, so the form may close right after this call without
    // waiting for the message.
    sendMsgToServer(
        ActionURL::SMSPUSHMESSAGE_ACTION,
        MemberApi::newMemberSmsMessage(clientId, ClientPayRules::dateTimeText(Clock::now())));
    // Shown over the parent, because this form may be gone a moment later.
    Common::banner(1, QStringLiteral("新增会员成功！"), parentWidget());
    if (clientId.trimmed().isEmpty()) {
        // A top-up names its member by this id: without it the money would go to nobody.
        qWarning().noquote() << "新增会员应答缺少ClientId:"
                             << StringUtil::QJsonToQString(reply.raw);
        Common::banner(2, QStringLiteral("未取得新会员的编号，请稍后在会员中查找后再充值"),
                       parentWidget());
        on_btnback_clicked();
        return;
    }
    if (ClientRules::offersTopUp()) {
        const QString question =
            QStringLiteral("会员 ") + in.name + QStringLiteral(" 保存成功,是否进行充值?");
        // Only the answer 1 opens the top-up; any other answer closes the form as a finished save
        // does. The early return keeps this form alive, as the top-up form is its child.
        if (Common::confirm(question, QStringLiteral("立即充值"), QStringLiteral("取消"), this) ==
            1) {
            openTopUp(clientId);
            return;
        }
    }
    on_btnback_clicked();
}

void AddClient::openTopUp(const QString &clientId)
{
    // Name and card number are read from the inputs again; they still hold what was saved, since
    // nothing between the save and this call changes them.
    ClientPayRules::TopUpMember member;
    member.clientId = clientId;
    member.clientCode = cardNo->text();
    member.clientName = Name->text();
    member.fromMemberForm = true;
    auto *form = new ClientPayForm(member, this);
    connect(form, &ClientPayForm::SaveOver, this, &AddClient::slot_PayOver);
    connect(form, &ClientPayForm::signal_send, this, &AddClient::slot_toScreen);
    // The form was constructed before its signals were connected, so its first amounts are fetched
    // and sent by hand. Later messages arrive through signal_send.
    slot_toScreen(form->displayAmounts());
    form->showOnTop();
}

void AddClient::slot_toScreen(DisplayEvent::Event event)
{
    // The display names the new member beside the top-up's figures, until its form closes.
    auto *topUp = std::get_if<DisplayEvent::TopUp>(&event);
    // get_if gives null for the other kinds of event, and those pass unchanged, as does the
    // message that the top-up form has closed. The event came by value, so the sender's copy is
    // not touched.
    if (topUp && topUp->form != DisplayEvent::TopUp::Form::Closed) {
        topUp->form = DisplayEvent::TopUp::Form::NewMember;
        topUp->clientName = Name->text();
        topUp->clientCode = cardNo->text();
    }
    emit signal_launch(event);
}

void AddClient::slot_PayOver(const ClientPayRules::TopUpOutcome &result)
{
    // A refused top-up leaves the top-up form open for another try, with a paid order
    // still on it: this form stays beneath it.
    if (result.kind != ClientPayRules::TopUpOutcome::Kind::Saved)
        return;
    on_btnback_clicked();
}

// ---- leaving

void AddClient::leave()
{
    // Leaving can be asked for more than once before the deferred deletion happens; only the first
    // call does anything.
    if (m_leaving)
        return;
    m_leaving = true;
    // The keyboard is shared between screens but is a child of the one it was last shown over. Qt
    // destroys children with their parent, so it is detached first; if it sits on another widget
    // by now, it is left alone.
    if (QWidget *kb = KeyBoard::shared()) {
        if (kb->parentWidget() == this) {
            kb->hide();
            kb->setParent(nullptr);
        }
    }
    hide();
    // Deferred, because the call often comes from one of this form's own buttons or key events,
    // which must finish first.
    deleteLater();
}

void AddClient::on_btnback_clicked()
{
    // Called while this form is still in place and visible; leave() hides it only afterwards.
    ScanScreen::focusUnder(this);
    leave();
}

void AddClient::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_save_btn_clicked();
        break;
    case Qt::Key_Escape:
        // Escape closes one layer at a time. The flag alone is not enough: the picker can delete
        // itself on its own Escape without telling this form, and then the null QPointer lets the
        // next Escape leave the form.
        if (m_pickerOpen && m_picker) {
            m_picker->deleteLater();
            m_pickerOpen = false;
        } else {
            on_btnback_clicked();
        }
        break;
    default:
        break;
    }
    // The sale screen below never sees the form's keys.
    event->accept();
}

// ---- member notifications

int AddClient::pendingSenders()
{
    // The count is kept by MemberNotices and covers the whole program, not just messages sent from
    // this form.
    return MemberNotices::pending();
}

void AddClient::sendMsgToServer(QString action, QJsonObject message)
{
    MemberNotices::send(action, message);
}
