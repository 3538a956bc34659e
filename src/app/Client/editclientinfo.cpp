/*
 * Lets the cashier change one existing member and sends the result through MemberApi. The
 * constructor builds the form, fills it from the member record and then adds the edition's sheet.
 * Whether the member is in use decides during filling if card number and points may change, and
 * again on saving which card number is sent. Saving gathers the fields, has ClientRules check them
 * and builds the record; success hides the editor and emits signal_updateFinished, while a refusal
 * or failure leaves it open with the input intact.
 */
#include "Client/editclientinfo.h"
#include "clock.h"

#include "Client/chooseclientrank.h"
#include "Client/clientstyle.h"

#include "Common.h"
#include "HttpClient.h"
#include "api/MemberApi.h"
#include "settings/shopsettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

using formparts::make;

using ClientStyle::formRow;
using ClientStyle::kInputStyle;

QLineEdit *input(QWidget *parent, const char *name, int width)
{
    return ClientStyle::formInput(parent, name, width);
}

} // namespace

editclientinfo::editclientinfo(QWidget *parent, const ClientRecord::Member &member)
    : QWidget(parent), m_member(member)
{
    // The order matters: buildForm creates the widgets that fit and init work on, and init must
    // have filled the fields before the cashier can use them.
    buildForm();
    m_page.fit(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    // Locked is the starting state: the card number stays disabled unless init learns that the
    // member is not in use.
    m_inUse = true;
    m_id->setEnabled(false);
    init();
    const QString sheet = ClientStyle::read(ClientStyle::Sheet::AddClient);
    // The box too, for the look of the fields that cannot be changed. A sheet that changes
    // on a widget not yet polished would not reach the fields already inside it.
    for (const char *name :
         {"btnback", "title", "widget_2", "widget_3", "save_btn", "selectRank"}) {
        // Each name listed must match a widget made by FormPage or buildForm, since the result is
        // used without a null check. Renaming one there means renaming it here.
        auto *w = findChild<QWidget *>(QLatin1String(name));
        w->ensurePolished();
        // The sheet is appended, so the widget's own rules, such as the white background of the
        // box, are kept in front of it.
        w->setStyleSheet(w->styleSheet() + sheet);
    }
    connect(findChild<QPushButton *>(QStringLiteral("btnback")), &QPushButton::clicked, this,
            &editclientinfo::slot_back);
    connect(m_birthTypeButton, &QPushButton::clicked, this, &editclientinfo::slot_calendar);
    connect(findChild<QPushButton *>(QStringLiteral("selectRank")), &QPushButton::clicked, this,
            &editclientinfo::slot_level);
    connect(findChild<QPushButton *>(QStringLiteral("save_btn")), &QPushButton::clicked, this,
            &editclientinfo::slot_save);
}

// ---- the form

void editclientinfo::buildForm()
{
    setObjectName(QStringLiteral("editclientinfo"));
    m_page = ClientStyle::FormPage::build(this, QStringLiteral("编辑会员"));
    QWidget *box = m_page.box;

    // The inputs are created in the order they are shown, because Qt's default tab order follows
    // creation.
    m_id = input(box, "id", 300);
    m_id->setMaxLength(30);
    m_name = input(box, "name", 300);
    m_name->setMaxLength(50);
    m_wechatLabel = make<QLabel>(box, "wechatLabel");
    m_wechatLabel->setPixmap(
        Common::picture(QStringLiteral(":/images/resource/images/weixinicon.png")));
    m_wechatLabel->setToolTip(QStringLiteral("微信会员"));
    m_tel = input(box, "telephone", 300);
    m_tel->setMaxLength(20);
    const ClientStyle::Birthday birthday = ClientStyle::Birthday::make(box);
    m_month = birthday.month;
    m_day = birthday.day;
    m_birthTypeButton = birthday.type;
    m_level = make<QLabel>(box, "level");
    m_level->setFixedWidth(200);
    m_level->setStyleSheet(QStringLiteral("color:#434350;font-size:18px;"));
    QPushButton *selectRank = ClientStyle::selectRankButton(box);
    m_disRate = input(box, "disRate", 300);
    // Six characters hold the longest sensible rate, "100.00".
    m_disRate->setMaxLength(6);
    m_balanceEdit = input(box, "txbalance", 300);
    // The balance is for reading only: it is never enabled again, and editRecord takes no balance.
    m_balanceEdit->setEnabled(false);
    m_pointEdit = input(box, "txpoint", 300);
    Common::setLineEditInputNumber(m_pointEdit, 9);

    QVBoxLayout *rows = m_page.rows;
    rows->addWidget(formRow(box, "constWidget01", QStringLiteral("会员卡号："), true, {m_id}));
    rows->addWidget(
        formRow(box, "constWidget02", QStringLiteral("姓名"), true, {m_name, m_wechatLabel}));
    rows->addWidget(formRow(box, "constWidget03", QStringLiteral("电话"), false, {m_tel}));
    rows->addWidget(birthday.row(box, "constWidget04"));
    rows->addWidget(
        formRow(box, "constWidget05", QStringLiteral("会员等级"), true, {m_level, selectRank}));
    rows->addWidget(formRow(box, "constWidget06", QStringLiteral("折扣（%）"), true, {m_disRate}));
    // The balance row's caption says "欠款" for a debt.
    m_balanceRow = formRow(box, "constWidget04_07", QStringLiteral("余额"), false, {m_balanceEdit},
                           "constLabel01_7");
    // The name must equal the caption name passed to formRow just above, or the lookup finds
    // nothing and init has no title to change.
    m_balanceTitle = m_balanceRow->findChild<QLabel *>(QStringLiteral("constLabel01_7"));
    rows->addWidget(m_balanceRow);
    rows->addWidget(formRow(box, "constWidget08", QStringLiteral("积分"), false, {m_pointEdit}));
    m_page.finish(QStringLiteral("保存"));
}

void editclientinfo::init()
{
    const ClientRecord::Member &m = m_member;
    m_clientId = m.id;
    m_code = m.code;
    m_rankName = m.rankName;
    m_balance = m.balance;
    m_points = m.totalPoints;
    // The rate passes through Rate, so the field later shows it in that type's own text form.
    m_rate = Rate::fromPercent(m.rate);
    m_birthType = m.birthType;
    m_wechat = static_cast<int>(m.openMicro);
    const QString &birth = m.birth;

    m_id->setText(m_code);
    m_name->setText(m.name);
    m_tel->setText(m.tel);

    // One answer locks or frees both fields: points at once, the card number at the end of this
    // method.
    m_inUse = judgeClientIdIsUse(m_clientId);
    m_pointEdit->setEnabled(!m_inUse);
    // Points that cannot be changed are drawn at half opacity, editable ones in full black.
    m_pointEdit->setStyleSheet(
        kInputStyle.arg(m_inUse ? QStringLiteral("0.5") : QStringLiteral("1")));

    // The id is looked up by the level's name first; the id in the member record is only the
    // fallback.
    m_rankId = findRankId(m_rankName);
    if (m_rankId.isEmpty()) // no level of that name: the member keeps the one it has
        m_rankId = m.rankId;

    showBirthType();
    // "3-15" splits into "3" and "15". Without a dash both fields take the whole text, so an empty
    // birthday leaves both empty.
    const int dash = birth.indexOf(QLatin1Char('-'));
    m_month->setText(dash < 0 ? birth : birth.left(dash));
    m_day->setText(dash < 0 ? birth : birth.mid(dash + 1));

    m_level->setText(m_rankName);
    m_disRate->setText(m_rate.text());
    // A debt is shown as a positive amount under its own caption, the same way
    // ClientRules::balanceText words it for the card.
    if (m_balance.isNegative()) {
        m_balanceTitle->setText(QStringLiteral("欠款"));
        m_balanceEdit->setText((-m_balance).text());
    } else {
        m_balanceEdit->setText(m_balance.text());
    }
    m_pointEdit->setText(Common::formatNumber(m_points));
    m_wechatLabel->setVisible(m_wechat != 0);
    // The row is hidden as a whole, caption and input together, in a shop without stored value.
    if (!ShopSettings::current().isMemberStore())
        m_balanceRow->hide();
    // The card number is unlocked 100 ms later rather than here, so it is still disabled when the
    // constructor goes on to apply the sheets.
    if (!m_inUse)
        Clock::singleShot(100, this, [this] { setDisabledIdText(); });
}

bool editclientinfo::judgeClientIdIsUse(const QString &clientId)
{
    const MemberApi::InUse reply = MemberApi::isInUse(clientId);
    if (!reply.ok) {
        // Unsure means in use: card number and points stay as they are.
        qWarning().noquote() << "判断会员是否被引用失败:" << reply.message;
        return true;
    }
    // slot_save relies on this answer as well, through m_inUse, so it has to be known before
    // anything is saved.
    return reply.inUse;
}

QString editclientinfo::findRankId(const QString &rankName)
{
    const MemberApi::Ranks reply = MemberApi::ranks();
    if (!reply.ok) {
        qWarning().noquote() << "查询会员等级失败:" << reply.message;
        return QString();
    }
    // The name must match exactly, and the first match wins. No match and a failed query both give
    // an empty id, which init answers with the member's own level id.
    for (const MemberApi::Rank &rank : reply.ranks) {
        if (rank.name == rankName)
            return rank.id;
    }
    return QString();
}

void editclientinfo::showBirthType()
{
    m_birthTypeButton->setStyleSheet(ClientStyle::birthTypeLook(m_birthType));
}

void editclientinfo::setDisabledIdText()
{
    // This step enables the card number field, whatever its name says, and replaces the field's
    // sheet with a darker text at 80 % opacity.
    m_id->setStyleSheet(QStringLiteral("#id{font:18px '微软雅黑','宋体';color:rgba(0,0,0,0.8);"
                                       "border:1px solid rgba(0,0,0,0.2);border-radius:6px;"
                                       "padding-left:8px;}"));
    m_id->setEnabled(true);
}

// ---- birthday type and level

void editclientinfo::slot_calendar()
{
    // Any value other than 0 turns into 0, and 0 into 1, so after one press the type is one of the
    // two that birthTypeLook tells apart.
    m_birthType = m_birthType != 0 ? 0 : 1;
    showBirthType();
}

void editclientinfo::slot_level()
{
    // Every press makes a new picker as a child of the editor. Its choice comes back through
    // chooseRank into slot_updatalevel.
    m_rankPicker = new ChooseClientRank(this, QString());
    connect(m_rankPicker, &ChooseClientRank::chooseRank, this, &editclientinfo::slot_updatalevel);
    m_rankPicker->show();
    m_rankPicker->raise();
    // The picker takes the focus so that the keys go to it and not to the editor's inputs.
    m_rankPicker->setFocus(Qt::OtherFocusReason);
}

void editclientinfo::slot_updatalevel(QString *rankId, QString *rankName, QString *rate)
{
    // The three pointers are read at once and their texts copied; they must not be null, and
    // nothing keeps them after the call.
    m_rankId = *rankId;
    m_rankName = *rankName;
    m_level->setText(m_rankName);
    // A level without a readable discount leaves the field empty, which saving refuses.
    if (rate->isEmpty()) {
        // m_rate keeps its former value here. That does not reach the server, because saving reads
        // the field and not m_rate.
        m_disRate->clear();
    } else {
        m_rate = Rate::fromText(*rate);
        m_disRate->setText(m_rate.text());
    }
    // The level has just replaced the discount, so the cashier lands there to accept or overtype
    // it.
    m_disRate->setFocus(Qt::OtherFocusReason);
}

// ---- saving and leaving

void editclientinfo::focusField(ClientRules::EditField field, bool selectAll)
{
    QLineEdit *target = field == ClientRules::EditField::Code       ? m_id
                        : field == ClientRules::EditField::Discount ? m_disRate
                                                                    : nullptr;
    // EditField::None has no input to go to, and the focus stays where it is.
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        target->selectAll();
}

void editclientinfo::slot_save()
{
    // Card number and name are taken as typed, the other texts trimmed. A space around the name is
    // therefore not removed but refused by the check.
    ClientRules::EditInput in;
    in.code = m_id->text();
    in.name = m_name->text();
    in.tel = m_tel->text().trimmed();
    in.month = m_month->text().trimmed();
    in.day = m_day->text().trimmed();
    in.discount = m_disRate->text().trimmed();
    in.rankId = m_rankId;
    in.inUse = m_inUse;
    const ClientRules::Refusal refusal = ClientRules::checkEdit(in);
    // An empty message is the only sign of a passed check; the focus and selection count only with
    // a message.
    if (!refusal.message.isEmpty()) {
        Common::banner(2, refusal.message, this);
        focusField(refusal.focus, refusal.selectAll);
        return;
    }
    // m_code is the number the member was loaded with, so a member in use keeps it even if the
    // field were to differ.
    const MemberApi::MemberEdit edited =
        ClientRules::editRecord(in, m_clientId, m_code, m_birthType, m_pointEdit->text());
    qDebug().noquote() << "即将保存的会员数据:" << in.name << in.tel << edited.birth << m_birthType
                       << m_rankName << m_rankId << in.discount << m_balance.yuan()
                       << m_pointEdit->text();

    const ServerReply reply = MemberApi::edit(edited);
    if (reply.ok) {
        // The editor is about to hide, and a banner placed on it would vanish too. It goes on the
        // card's parent, or on the card if that has none.
        QWidget *card = parentWidget();
        Common::banner(1, QStringLiteral("修改会员信息成功"),
                       card && card->parentWidget() ? card->parentWidget() : card);
        hide();
        // Listeners get the request built from the same record that was sent, so they can update
        // their view without asking again.
        emit signal_updateFinished(MemberApi::editRequest(edited));
        return;
    }
    // Only a refusal in the reply is logged here, not a transport failure. The banner below
    // appears for both.
    if (!reply.transport)
        qWarning().noquote() << "修改会员失败" << reply.message;
    Common::banner(3, reply.message, this);
}

void editclientinfo::slot_back()
{
    // The card takes the keys back before the editor hides: the focus must not pass
    // through the sale screen underneath, which would keep it.
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    // Hiding does not destroy the editor; the signal tells its opener that it was left without
    // saving.
    hide();
    emit signal_back();
}

void editclientinfo::keyPressEvent(QKeyEvent *event)
{
    // A line edit passes Return and Escape on to its parent, so both work while the cashier is
    // typing in a field.
    const int key = event->key();
    if (key == Qt::Key_Escape)
        slot_back();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        slot_save();
    // The card below closes on Return and Escape: it never sees the editor's keys.
    event->accept();
}
