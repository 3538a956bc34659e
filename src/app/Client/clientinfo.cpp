/*
 * Shows one member as a card over its opener, with ways to close it, choose another member or edit
 * this one. The labels are built first under fixed object names, and InitUI then queries the
 * member and fills them by those names; the style sheet relies on the same names. m_member keeps
 * the record for the editor, and m_loaded tells whether the query was answered, which decides
 * where the keys go and whether editing is open. Each way out emits its own signal and then
 * deletes the card, so the opener learns from the signal what happened.
 */
#include "Client/clientinfo.h"

#include "Client/clientrules.h"
#include "Client/clientstyle.h"
#include "Client/editclientinfo.h"
#include "Widgets/scanscreen.h"
#include "members/birthday.h"

#include "Common.h"
#include "JsonRead.h"
#include "PopupKit.h"
#include "Session.h"
#include "api/MemberApi.h"
#include "settings/shopsettings.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QtDebug>

namespace {

using formparts::make;

const QString kImages = QStringLiteral(":/images/resource/images/");

// The object name is more than a label for debugging: the style sheet and InitUI both find these
// widgets by it.
QLabel *caption(QWidget *parent, const char *name, const QString &text, const QRect &at)
{
    auto *l = make<QLabel>(parent, name);
    l->setText(text);
    l->setGeometry(at);
    return l;
}

// A value of the card: "-" until the member is loaded.
QLabel *valueLabel(QWidget *parent, const char *name, const QRect &at)
{
    auto *l = make<QLabel>(parent, name);
    l->setText(QStringLiteral("-"));
    l->setGeometry(at);
    return l;
}

// Starts hidden, as a mark shows only when the loaded member calls for it. The picture is scaled
// to the given rectangle whatever its own size.
QLabel *icon(QWidget *parent, const char *name, const QString &picture, const QRect &at)
{
    auto *l = make<QLabel>(parent, name);
    l->setPixmap(Common::picture(kImages + picture));
    l->setScaledContents(true);
    l->setGeometry(at);
    l->hide();
    return l;
}

} // namespace

// InitUI looks its widgets up by name, so the form has to be built before it. The card is given
// its colours even when the query fails, because InitUI then just returns.
ClientInfo::ClientInfo(const QString &clientId, QWidget *parent) : QWidget(parent)
{
    buildForm();
    const QSize area = parent ? parent->size() : QSize(1024, 768);
    resize(area);
    m_mainForm->resize(area);
    // Centres the fixed card: on 1024 x 768 it lands at (211, 183), halves rounded down.
    m_content->move((area.width() - 602) / 2, (area.height() - 401) / 2);
    InitUI(clientId);
    applyEditionColours();
}

// ---- the form

void ClientInfo::buildForm()
{
    setObjectName(QStringLiteral("ClientInfo"));
    resize(1024, 768);
    m_mainForm = make<QWidget>(this, "mainForm");
    m_mainForm->setAttribute(Qt::WA_StyledBackground, true);
    m_mainForm->setStyleSheet(QStringLiteral("#mainForm{background:rgba(71, 71, 71, 0.8);}"));

    m_content = make<QWidget>(m_mainForm, "content_area");
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setFixedSize(602, 401);

    auto *top = make<QWidget>(m_content, "top_widget");
    top->setAttribute(Qt::WA_StyledBackground, true);
    top->setGeometry(0, 0, 602, 45);
    caption(top, "label_7", QStringLiteral("会员信息"), QRect(15, 0, 200, 45));
    m_close = Popup::closeButton(top, "pushButton", QRect(560, 7, 31, 31));
    connect(m_close, &QPushButton::clicked, this, &ClientInfo::on_pushButton_clicked);

    // The band: card number and name, with the WeChat and birthday marks by the name.
    auto *band = make<QWidget>(m_content, "widget_5");
    band->setAttribute(Qt::WA_StyledBackground, true);
    band->setGeometry(0, 45, 602, 90);
    caption(band, "label", QStringLiteral("会员卡号"), QRect(40, 12, 200, 22));
    valueLabel(band, "clientNo", QRect(40, 38, 220, 36));
    auto *nameRow = make<QWidget>(band, "widget_6");
    nameRow->setGeometry(260, 9, 300, 28);
    caption(nameRow, "label_5", QStringLiteral("姓名"), QRect(60, 3, 44, 22));
    icon(nameRow, "lbl_weixin", QStringLiteral("weixinicon.png"), QRect(111, 6, 14, 14))
        ->setToolTip(QStringLiteral("微信会员"));
    // Both marks are built at the same place, x = 111; InitUI moves this one aside when the two
    // are shown together.
    icon(nameRow, "lbl_shengri", QStringLiteral("shengri.png"), QRect(111, 6, 14, 14));
    valueLabel(band, "ClientName", QRect(320, 38, 260, 36));

    // The details, two columns of three rows.
    auto *details = make<QWidget>(m_content, "widget_2");
    details->setGeometry(0, 135, 602, 266);
    // The tops of the three rows, 42 apart; each row is 26 high.
    const int rows[] = {16, 58, 100};
    caption(details, "label_9", QStringLiteral("生日"), QRect(40, rows[0], 80, 26));
    valueLabel(details, "clientBirthday", QRect(120, rows[0], 84, 26));
    // The 5 centres the 16-pixel mark in the 26-pixel row: (26 - 16) / 2.
    icon(details, "lbl_birthtype", QStringLiteral("gong.png"), QRect(208, rows[0] + 5, 16, 16));
    caption(details, "label_11", QStringLiteral("联系电话"), QRect(320, rows[0], 80, 26));
    valueLabel(details, "clientTel", QRect(400, rows[0], 180, 26));
    caption(details, "label_18", QStringLiteral("折扣"), QRect(40, rows[1], 80, 26));
    valueLabel(details, "clientDiscount", QRect(120, rows[1], 170, 26));
    // Caption and amount share a container so that InitUI can hide the stored value as one.
    auto *store = make<QWidget>(details, "widget_7");
    store->setGeometry(320, rows[1], 262, 26);
    caption(store, "label_20", QStringLiteral("储值余额"), QRect(0, 0, 80, 26));
    valueLabel(store, "preamt", QRect(80, 0, 180, 26));
    caption(details, "label_22", QStringLiteral("积分"), QRect(40, rows[2], 80, 26));
    valueLabel(details, "clientIntegral", QRect(120, rows[2], 170, 26));
    caption(details, "label_24", QStringLiteral("会员等级"), QRect(320, rows[2], 80, 26));
    valueLabel(details, "clientType", QRect(400, rows[2], 180, 26));
    auto *remark = make<QLabel>(details, "clientRemark");
    remark->setText(QStringLiteral("备注"));
    remark->setWordWrap(true);
    remark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    remark->setGeometry(40, 142, 522, 48);

    auto *edit = make<QPushButton>(details, "btn_edit");
    edit->setText(QStringLiteral("编辑"));
    edit->setGeometry(176, 204, 116, 38);
    auto *rechose = make<QPushButton>(details, "btn_rechose");
    rechose->setText(QStringLiteral("重新选择"));
    rechose->setGeometry(310, 204, 116, 38);
    for (QPushButton *b : {edit, rechose}) {
        b->setCursor(Qt::PointingHandCursor);
        // A click on either button does not take the focus from the close button, which holds the
        // keys once the member is loaded.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(edit, &QPushButton::clicked, this, &ClientInfo::on_btn_edit_clicked);
    connect(rechose, &QPushButton::clicked, this, &ClientInfo::on_btn_rechose_clicked);
    // Nothing to edit until a member is loaded.
    edit->setEnabled(false);
}

void ClientInfo::applyEditionColours()
{
    const QString bar = ClientStyle::barColour();
    // One sheet on the panel reaches all widgets inside it. The general QLabel rule comes first
    // and rules with names override it; card number and name carry two names in their rule, so
    // they beat the band's smaller font. The single arg fills each %1 with the bar colour.
    m_content->setStyleSheet(
        QStringLiteral("#content_area{background:#fff;border-radius:5px;}"
                       "QLabel{color:#434350;font-size:16px;}"
                       "#label_9,#label_11,#label_18,#label_20,#label_22,#label_24{color:#7d7d7d;"
                       "font-size:15px;}"
                       "#clientRemark{color:#7d7d7d;font-size:14px;}"
                       "#top_widget QLabel{color:#fff;font-size:16px;}"
                       "#widget_5 QLabel{color:#fff;font-size:14px;}"
                       "#widget_5 #clientNo,#widget_5 #ClientName{font-size:22px;"
                       "font-weight:bold;}"
                       "#top_widget{background:%1;border-top-left-radius:5px;"
                       "border-top-right-radius:5px;}"
                       "#widget_5{background:%1;}"
                       "#btn_edit,#btn_rechose{background:#fff;color:%1;border:1px solid %1;"
                       "border-radius:4px;font-size:16px;}"
                       "#btn_edit:hover,#btn_rechose:hover{background:%1;color:#fff;}"
                       "#btn_edit:disabled{background:#f5f5f5;color:#b8b8b8;"
                       "border-color:#dcdcdc;}")
            .arg(bar));
}

// ---- loading

void ClientInfo::InitUI(const QString &clientId)
{
    // Done before the query, so the stored value is hidden on a card that fails to load as well.
    if (ShopSettings::current().configInt(QStringLiteral("IsMemberStore")) == 0)
        findChild<QWidget *>(QStringLiteral("widget_7"))->hide();

    const MemberApi::Members answer = MemberApi::byId(clientId);
    if (!answer.ok)
        return; // the card stays with its "-" and its buttons; the failure is logged

    // An answer without the member shows an empty card, as the query found nobody.
    m_member = answer.members.value(0);
    const ClientRecord::Member &m = m_member;
    // The result of findChild is used unchecked, so each name passed must be that of a label built
    // in buildForm; rename them together.
    const auto show = [this](const char *name, const QString &shown) {
        findChild<QLabel *>(QLatin1String(name))->setText(shown);
    };
    show("clientNo", ClientRules::shortened(m.code, 13));
    show("ClientName", ClientRules::shortened(m.name, 9));
    show("clientType", m.rankName);
    show("clientDiscount", Json::text(QJsonValue(m.rate)) + QStringLiteral("%"));
    show("clientIntegral", Common::formatNumberByDigit(m.totalPoints, 0));
    show("clientTel", ClientRules::shortened(m.tel, 13));
    show("clientRemark", QStringLiteral("备注:") + m.remark);

    // The caption comes with the amount, so the text set in buildForm lasts only until a member is
    // loaded.
    const ClientRules::BalanceText balance = ClientRules::balanceText(m.balance);
    show("label_20", balance.title);
    show("preamt", balance.amount);

    auto *weixin = findChild<QLabel *>(QStringLiteral("lbl_weixin"));
    auto *cake = findChild<QLabel *>(QStringLiteral("lbl_shengri"));
    // The mark needs both: the shop has the feature switched on and the member's flag is 1.
    const bool wechat = ShopSettings::current().isMicroPayOn() && m.openMicro == 1;
    weixin->setVisible(wechat);
    // Beside the WeChat mark the cake starts at 111 + 14 + 4 = 129; alone it takes the first place
    // at 111.
    cake->setGeometry(wechat ? 129 : 111, 6, 14, 14);
    // The calendar type goes along with the date, since the same month and day fall on different
    // days in the two calendars.
    cake->setVisible(Birthday::isToday(m.birth, m.birthType));
    // Without a birthday the label keeps its "-" and the calendar mark stays hidden.
    if (!m.birth.isEmpty()) {
        auto *calendar = findChild<QLabel *>(QStringLiteral("lbl_birthtype"));
        calendar->setPixmap(Common::picture(
            kImages + (m.birthType == 0 ? QStringLiteral("gong.png") : QStringLiteral("nong.png"))));
        calendar->show();
        show("clientBirthday", ClientRules::birthdayShown(m.birth));
    }

    // Set only after an answered query; on a failed one the early return above leaves editing
    // closed.
    m_loaded = true;
    findChild<QPushButton *>(QStringLiteral("btn_edit"))->setEnabled(true);
    // Installed last, so the filter that holds the focus on the close button works only on a
    // loaded card.
    m_close->installEventFilter(this);
    m_close->setFocus(Qt::OtherFocusReason);
}

// ---- closing, choosing again, editing

void ClientInfo::on_pushButton_clicked()
{
    // The focus is handed on before the signal, so a receiver that moves it again has the last
    // word. Deletion is deferred because the button that was clicked is a child of this card.
    ScanScreen::focusUnder(this);
    emit confirmClientInfo();
    hide();
    deleteLater();
}

void ClientInfo::on_btn_rechose_clicked()
{
    // Receivers connected directly run while the card is still visible; it hides when they return.
    // Unlike closing, this path does not move the focus itself.
    emit signal_rechose();
    hide();
    deleteLater();
}

void ClientInfo::on_btn_edit_clicked()
{
    // A second guard behind the disabled button, for calls that do not come from a click.
    if (!m_loaded)
        return;
    // Editing asks for the same permission as adding a member.
    if (!Session::current().can(Session::Perm::AddClient)) {
        Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), this);
        return;
    }
    // The editor is a child of this card and works from the record loaded here, without another
    // query.
    auto *editor = new editclientinfo(this, m_member);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    connect(editor, &editclientinfo::signal_back, editor, &QObject::deleteLater);
    // Going back removes just the editor; the card then takes the keys again, so Escape closes it.
    connect(editor, &editclientinfo::signal_back, this, [this] { setFocus(); });
    connect(editor, &editclientinfo::signal_updateFinished, editor, &QObject::deleteLater);
    // After an update the card goes together with the editor, as it would show the old data. Both
    // deletions are only scheduled, so slot_deal, connected last, still runs and passes the new
    // record on.
    connect(editor, &editclientinfo::signal_updateFinished, this, &QObject::deleteLater);
    connect(editor, &editclientinfo::signal_updateFinished, this, &ClientInfo::slot_deal);
}

void ClientInfo::slot_deal(QJsonObject member)
{
    // Passed on as received; the labels and m_member are not renewed, since the card is already
    // due for deletion.
    emit signal_updateClientInfo(member);
}

// ---- keys

bool ClientInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_close && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Tab and the arrows would otherwise move the focus to another widget. They are swallowed
        // and the focus is set again; the remaining keys go to the button as usual.
        if (key == Qt::Key_Tab || key == Qt::Key_Left || key == Qt::Key_Right) {
            m_close->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClientInfo::mousePressEvent(QMouseEvent *)
{
    // Clicks on the dark layer stay here.
}

void ClientInfo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys come to the card as soon as it shows: to its cross once the member is
    // loaded, else to the card itself, so that Escape still closes it.
    if (!m_loaded)
        setFocus(Qt::OtherFocusReason);
    else
        m_close->setFocus(Qt::OtherFocusReason);
}

void ClientInfo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // These keys do the same as the cross, signal included. The other keys are accepted without
    // effect, so the window below does not act on them.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        on_pushButton_clicked();
    event->accept();
}
