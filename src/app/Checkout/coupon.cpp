/*
 * Runs the coupon dialog: it builds the cards, asks for a member's matching coupons, looks up a
 * typed code and tells the checkout which activities to bind or unbind. Opening goes through init
 * to AbsoluteInit or RelativeInit, and replies come back in slot_MATE and slot_QUERY. Clicks,
 * codes and closing all work on the shared list tickets, where a card's index must equal its
 * position. A card carries a live choice and a saved one; slot_close stores the live one only
 * after slot_Mconfirm has set choiceConfirmed, then hands out the list and schedules deletion.
 */
#include "coupon.h"

#include "coupon_form.h"
#include "ticket.h"

#include "Common.h"
#include "CouponOnline.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QString kApplied = QStringLiteral("活动券已生效");
const QString kNotOnBill = QStringLiteral("所购商品未参加该活动或未达到使用条件");

SalePricing::CouponBinding binding(const QString &activityId)
{
    return SalePricing::CouponBinding{activityId, true};
}

SalePricing::CouponBinding unbinding(const QString &activityId)
{
    return SalePricing::CouponBinding{activityId, false};
}

// The message of a looked-up coupon that cannot be used; empty for a usable one.
QString stateMessage(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("该活动券已过期，请检查");
    case 2:
        return QStringLiteral("该活动券已停用，请检查");
    case 3:
        return QStringLiteral("该活动券已被使用，请检查");
    case 4:
        return QStringLiteral("查无此活动券");
    case 5:
        return QStringLiteral("活动尚未开始");
    case 6:
        return QStringLiteral("活动已被删除");
    // State 0 and any number not listed give an empty message, which CheckTicketNo takes as
    // usable, so a further refusal state needs its own case here.
    default:
        return QString();
    }
}

// The code's numeric value: the codes are 11 decimal digits, compared as numbers.
qulonglong codeValue(const QString &code)
{
    // Text that is not a number gives 0 and so sorts last in reload's descending order. Eleven
    // digits fit easily into 64 bits.
    return code.toULongLong();
}

} // namespace

// The call to init has to stay last: it lays out the list, shows a page and may send a match
// request, which needs the widgets, the logic objects and their connections in place. It also
// reads billCoupons to tell a first opening from a repeated one.
coupon::coupon(const QList<QString> &activityIds, const QString &clientId_,
               const QList<ChosenCoupon> &listed, QWidget *parent)
    : QWidget(parent), ui(new Ui::coupon), billCoupons(listed)
{
    // A queued connection can carry the list of bindings only if its type is registered.
    qRegisterMetaType<QList<SalePricing::CouponBinding>>();
    qInfo().noquote() << "活动券界面：活动" << QStringList(activityIds).join(QLatin1Char(','))
                      << "会员" << clientId_;
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, false);
    billActivityIds = activityIds;
    clientId = clientId_;

    // Cover the opener: the overlay takes its whole size, the panel sits in its middle.
    const QSize size = parent ? parent->size() : QSize(1200, 663);
    move(0, 0);
    setFixedSize(size);
    ui->gridLayoutWidget->setGeometry(0, 0, size.width(), size.height());
    ui->BG->setGeometry(0, 0, size.width(), size.height());
    // For an opener of 1200 by 663 and a panel of 380 by 540 this gives x = 820 / 2 = 410 and y =
    // 123 / 2 = 61, rounded down.
    ui->panel->move((size.width() - ui->panel->width()) / 2,
                    (size.height() - ui->panel->height()) / 2);
    // setupUi makes both pages children of the dialog. Here they move to the same spot in the
    // panel's container, so switching pages means showing one and hiding the other.
    ui->TicketUI->setParent(ui->container);
    ui->TicketUI->move(0, 0);
    ui->CodeUI->setParent(ui->container);
    ui->CodeUI->move(0, 0);
    ui->TicketUI->hide();
    ui->CodeUI->hide();

    // Two objects keep the answers apart: a code lookup returns to slot_QUERY, a member match to
    // slot_MATE. They are created without a parent, so the destructor deletes them.
    queryLogic = new CouponOnline;
    mateLogic = new CouponOnline;
    connect(queryLogic, &CouponOnline::lookedUp, this, &coupon::slot_QUERY);
    connect(mateLogic, &CouponOnline::matched, this, &coupon::slot_MATE);
    connect(ui->choseCode, &QPushButton::clicked, this, &coupon::slot_code);
    connect(ui->choseTicket, &QPushButton::clicked, this, &coupon::slot_ticket);
    connect(ui->NumConfirm, &QPushButton::clicked, this, &coupon::slot_Qconfirm);
    connect(ui->couponclose, &QPushButton::clicked, this, &coupon::slot_close);
    connect(ui->CodeLine, &QLineEdit::textChanged, this, &coupon::slot_checkCode);
    connect(ui->ScrollBar, &QScrollBar::valueChanged, this, &coupon::slot_scroll);
    connect(ui->Mconfirm, &QPushButton::clicked, this, &coupon::slot_Mconfirm);
    // slot_KeyPress ignores a sender that is not in this list, so a new key must be added here as
    // well as in the form. NumConfirm stays out because it submits the code instead of typing.
    keys = {ui->Num0, ui->Num1, ui->Num2, ui->Num3, ui->Num4,   ui->Num5,
            ui->Num6, ui->Num7, ui->Num8, ui->Num9, ui->NumDel, ui->Num00};
    for (QPushButton *k : qAsConst(keys))
        connect(k, &QPushButton::released, this, &coupon::slot_KeyPress);

    init();
}

coupon::~coupon()
{
    // The logic objects go first, so their signals can no longer reach cards that are being
    // deleted. Cards are also children of CouponList, but a deleted child leaves its parent, so Qt
    // does not delete it twice.
    delete queryLogic;
    delete mateLogic;
    qDeleteAll(tickets);
    delete ui;
}

void coupon::init()
{
    listLayout = new QVBoxLayout(ui->CouponList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    choiceConfirmed = false;
    if (billCoupons.isEmpty()) {
        qInfo().noquote() << "活动券界面首次进入，绝对初始化";
        AbsoluteInit();
    } else {
        qInfo().noquote() << "活动券界面二次进入，相对初始化";
        RelativeInit();
    }
}

// ---------------------------------------------------------------- pages

void coupon::setTabLooks()
{
    const QString chosen =
        QStringLiteral("QPushButton{color:#ffffff;border:none;border-bottom:5px solid #429eff;"
                       "background:transparent;font-size:14px;font-family:\"微软雅黑\",\"宋体\";}");
    const QString other =
        QStringLiteral("QPushButton{color:#EEEEEE;border:none;border-bottom:5px solid #337cc9;"
                       "background:transparent;font-size:14px;font-family:\"微软雅黑\",\"宋体\";}"
                       "QPushButton:hover{color:#ffffff;border-bottom:5px solid #429eff;}");
    ui->choseCode->setStyleSheet(pageMode == 1 ? chosen : other);
    ui->choseTicket->setStyleSheet(pageMode == 2 ? chosen : other);
}

void coupon::slot_code()
{
    ui->CodeLine->setCursorPosition(0);
    pageMode = 1;
    ui->CodeLine->setFocus();
    setTabLooks();
    ui->TicketUI->hide();
    ui->CodeUI->show();
}

void coupon::slot_ticket()
{
    // This only hides the bar; showing it is left to reload, which runs once the number of cards
    // is known.
    if (tickets.size() <= 3)
        ui->ScrollBar->hide();
    pageMode = 2;
    ui->TicketUI->setFocus();
    setTabLooks();
    ui->TicketUI->show();
    ui->CodeUI->hide();
}

void coupon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus asked for while the dialog was still hidden.
    if (pageMode == 1)
        ui->CodeLine->setFocus();
    else if (pageMode == 2)
        ui->TicketUI->setFocus();
}

// ---------------------------------------------------------------- code line and keypad

void coupon::slot_checkCode()
{
    const QString text = ui->CodeLine->text();
    QString digits;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    }
    // A scan or paste with separators still works: "123-4567-8901-2" is reduced to 123456789012
    // and cut to 12345678901.
    digits.truncate(11);
    // The hint is a separate label beneath the transparent line, so it must be hidden by hand as
    // soon as a digit is there.
    ui->tips->setVisible(digits.isEmpty());
    if (digits != text)
        ui->CodeLine->setText(digits); // comes back here once with nothing to change
}

void coupon::slot_KeyPress()
{
    // The key that was let go types; the focus stays in the code line, so that a
    // scanner keeps typing into it after a key was touched.
    auto *key = qobject_cast<QPushButton *>(sender());
    if (!key || !keys.contains(key))
        return;
    // The form stores what a key types in its "Num" property. "00" typed after ten digits makes
    // twelve, which slot_checkCode cuts back to eleven.
    const QString typed = key->property("Num").toString();
    if (typed == QLatin1String("backspace"))
        ui->CodeLine->backspace();
    else
        ui->CodeLine->insert(typed);
}

void coupon::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // Escape closes from either page without confirming. Enter is acted on only on the code page,
    // so on the card list it does nothing.
    if (k == Qt::Key_Escape)
        slot_close();
    else if (pageMode == 1 && (k == Qt::Key_Return || k == Qt::Key_Enter))
        slot_Qconfirm();
    // No key reaches the checkout under the dialog (a Space there would settle).
    event->accept();
}

void coupon::mousePressEvent(QMouseEvent *event)
{
    // The click is in the dialog's coordinates and rect() in the panel's own, hence the mapping. A
    // press on the dimmed area closes without confirming.
    if (!ui->panel->rect().contains(ui->panel->mapFrom(this, event->pos())))
        slot_close();
    event->accept();
}

// ---------------------------------------------------------------- the card list

void coupon::reload()
{
    // An empty list shows the picture and stops here, which also keeps the division by
    // tickets.size() below from dividing by zero.
    if (tickets.isEmpty()) {
        slot_ticket();
        ui->Tips->show();
        ui->ScrollBar->hide();
        ui->CouponList->setFixedSize(320, 0);
        return;
    }
    slot_ticket();
    qInfo().noquote() << "载入活动券列表";
    std::stable_sort(tickets.begin(), tickets.end(), [](const Ticket *a, const Ticket *b) {
        return codeValue(a->couponCode) > codeValue(b->couponCode);
    });
    for (int i = 0; i < tickets.size(); ++i) {
        Ticket *t = tickets.at(i);
        // Cards report clicks by index and slot_CheckTicketState looks them up in tickets by it,
        // so the numbers must be renewed after sorting.
        t->setIndex(i);
        // These activities are the baseline from which slot_Mconfirm works out what was added or
        // dropped.
        if (t->chose)
            chosenAtLoad.insert(t->activityId);
    }
    // More cards give a smaller step of the bar: 4 cards give 25 * 0.5 = 12, 10 give 5, and 20
    // would give 2 but are held at 5.
    wheelStep = std::max(5, static_cast<int>((100 / tickets.size()) * 0.5));
    ui->Tips->hide();
    ui->CouponList->setFixedSize(320, 125 * tickets.size());
    // A box layout keeps the order of insertion, so the cards are taken out and added again in
    // sorted order. Removing them neither deletes nor reparents them.
    for (Ticket *t : qAsConst(tickets))
        listLayout->removeWidget(t);
    for (Ticket *t : qAsConst(tickets)) {
        listLayout->addWidget(t);
        t->show();
    }
    ui->ScrollBar->setVisible(tickets.size() > 3);
}

void coupon::slot_scroll(int value)
{
    const int maximum = ui->ScrollBar->maximum();
    const double share = maximum > 0 ? static_cast<double>(value) / maximum : 0.0;
    // The list slides up behind its fixed window. Four cards are 500 high, so the end of the bar
    // moves the list to 350 - 500 = -150, and value 50 of 99 to -75.
    ui->CouponList->move(0, static_cast<int>(share * (350 - ui->CouponList->height())));
}

void coupon::wheelEvent(QWheelEvent *event)
{
    // Accepted before the early return, so the wheel does not reach the checkout even when nothing
    // scrolls.
    event->accept();
    if (pageMode == 1 || tickets.size() < 4)
        return;
    QScrollBar *bar = ui->ScrollBar;
    const int step = event->angleDelta().y() < 0 ? wheelStep : -wheelStep;
    bar->setValue(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
}

// ---------------------------------------------------------------- closing

void coupon::slot_close()
{
    // Several paths lead here, and the receivers of the signals below may call back. The flag
    // keeps the list from going out twice and makes slot_MATE and slot_QUERY drop replies that
    // arrive before the deletion.
    if (closing)
        return;
    closing = true;
    QList<ChosenCoupon> list;
    for (const Ticket *t : qAsConst(tickets)) {
        ChosenCoupon c;
        c.activityType = t->activityType;
        c.endDate = t->endDate;
        c.activityId = t->activityId;
        c.activityName = t->activityName;
        c.couponCode = t->couponCode;
        c.couponId = t->couponId;
        c.no = t->index;
        c.clientId = t->clientId;
        c.fromWay = t->fromWay;
        // Ticks made on the cards count only after the confirm button. Any other way out restores
        // the saved choice of each card.
        c.chosen = choiceConfirmed ? t->chose : t->savedChose;
        list << c;
    }
    emit couponsListed(list);
    emit signal_close();
    close();
    // Deletion is deferred because this often runs inside a signal or event of a child widget that
    // is still in use. The dialog must therefore be created with new.
    deleteLater();
}

// ---------------------------------------------------------------- opening

Ticket *coupon::addCard(const ChosenCoupon &data, bool saved)
{
    // Made inside the list: a card is styled once where it is shown, not again when a
    // layout takes it in from the top level.
    auto *card = new Ticket(data, ui->CouponList);
    // The saved choice is what slot_close hands back when nothing was confirmed.
    card->savedChose = saved;
    connect(card, &Ticket::signal_clicked, this, &coupon::slot_CheckTicketState);
    tickets.append(card);
    card->setIndex(tickets.size() - 1);
    return card;
}

void coupon::sendMate(const QList<QString> &activityIds)
{
    mateLogic->match(clientId, activityIds);
}

void coupon::AbsoluteInit()
{
    if (clientId.isEmpty()) {
        slot_code();
        return;
    }
    // The page appears at once; its cards follow when slot_MATE receives the answer and calls
    // reload.
    slot_ticket();
    sendMate(billActivityIds);
}

void coupon::RelativeInit()
{
    QList<ChosenCoupon> list = billCoupons;
    // Only coupons matched for a member (fromWay 2) tell who the last member was. A list holding
    // only typed codes leaves this empty, so a bound member then counts as changed and gets a full
    // match.
    QString previous;
    for (const ChosenCoupon &e : qAsConst(list)) {
        if (e.fromWay == 2)
            previous = e.clientId;
    }
    // 0 is a guest, 1 the same member as before, 2 a different one.
    const int memberCase = clientId.isEmpty() ? 0 : (clientId == previous ? 1 : 2);

    // Coupons of activities that left the bill go.
    QList<QString> listed;
    for (auto it = list.begin(); it != list.end();) {
        const QString id = it->activityId;
        if (!billActivityIds.contains(id)) {
            it = list.erase(it);
        } else {
            listed << id;
            ++it;
        }
    }
    QList<QString> fresh;
    // With A, B, B and C on the bill and only A listed, this yields B and C, each once.
    for (const QString &id : qAsConst(billActivityIds)) {
        if (!listed.contains(id) && !fresh.contains(id))
            fresh << id;
    }
    // Without a member there is nothing to match: no request, and the code page stays.
    if (!fresh.isEmpty() && memberCase == 1) {
        qInfo().noquote() << "活动券界面：有新的活动商品加入" << QStringList(fresh).join(',');
        sendMate(fresh);
    }

    // Coupons matched for an earlier member go unless they were chosen; typed ones stay either
    // way.
    const auto dropUnchosenMemberCoupons = [&list] {
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [](const ChosenCoupon &e) { return e.fromWay == 2 && !e.chosen; }),
            list.end());
    };
    // Mode 1 stamps the current member on the cards, mode 0 clears the member, and mode 2 leaves
    // the recorded one. The saved choice starts equal to the listed one.
    const auto addCards = [this, &list](int clientIdMode) {
        for (int i = 0; i < list.size(); ++i) {
            ChosenCoupon e = list.at(i);
            e.no = i;
            if (clientIdMode == 1)
                e.clientId = clientId;
            else if (clientIdMode == 0)
                e.clientId.clear();
            addCard(e, e.chosen);
        }
    };

    switch (memberCase) {
    case 1:
        addCards(1);
        slot_ticket();
        reload();
        break;
    case 2:
        dropUnchosenMemberCoupons();
        qInfo().noquote() << "活动券界面：二次进入，会员改变，仍旧满足条件的数据："
                          << CouponRecords::logText(list);
        addCards(2);
        // A different member needs a match for the whole bill, not just the new activities. No
        // reload is called here: slot_MATE does it and shows the kept cards along with the new
        // ones.
        sendMate(billActivityIds);
        break;
    default:
        qInfo().noquote() << "再次进入，会员为空";
        dropUnchosenMemberCoupons();
        qInfo().noquote() << CouponRecords::logText(list);
        if (!list.isEmpty()) {
            addCards(0);
            reload();
        }
        // Called after reload, which switches to the card list, so that a guest ends up on the
        // code page.
        slot_code();
        break;
    }
}

void coupon::slot_MATE(const CouponRecords::Match &reply)
{
    if (closing)
        return;
    qInfo().noquote() << "mate start no=" << tickets.size();
    qInfo().noquote() << "活动券匹配结果：" << reply.text;
    // A failure is reported but does not return: the cards already held still have to be laid out
    // by the reload at the end.
    if (!reply.succeeded) {
        // Without a match the list below would read as "the member has no coupons".
        const QString why = reply.message;
        Common::alert(why.isEmpty() ? QStringLiteral("会员活动券查询失败，请重试")
                                    : QStringLiteral("会员活动券查询失败：") + why,
                      this);
    }
    // The copy holds the cards from before this reply, so coupons of the reply are compared with
    // those and not with each other.
    const QList<Ticket *> before = tickets;
    for (ChosenCoupon c : reply.coupons) {
        const QString code = c.couponCode;
        const bool known = std::any_of(before.begin(), before.end(),
                                       [&code](const Ticket *t) { return t->couponCode == code; });
        if (known)
            continue;
        c.fromWay = 2; // matched for the member
        c.clientId = clientId;
        // A matched coupon is only an offer; it starts unchosen whatever the reply says.
        c.chosen = false;
        addCard(c, false);
    }
    reload();
}

// ---------------------------------------------------------------- a code

void coupon::refuse(const QString &message)
{
    Common::alert(message, this);
    ui->CodeLine->setFocus();
}

void coupon::slot_Qconfirm()
{
    // Kept in a member because the line is cleared before the answer arrives, and slot_QUERY falls
    // back on it when the reply names no code.
    enteredCode = ui->CodeLine->text();
    if (enteredCode.isEmpty()) {
        refuse(QStringLiteral("请输入活动券码"));
        return;
    }
    // Only too short is possible here, as slot_checkCode never leaves more than eleven digits.
    if (enteredCode.size() < 11) {
        Common::alert(QStringLiteral("格式有误，活动券码由11位数字组成"), this);
        ui->CodeLine->clear();
        ui->CodeLine->setFocus();
        return;
    }
    // A code whose card is already chosen needs no lookup; the dialog just closes.
    for (const Ticket *t : qAsConst(tickets)) {
        if (t->couponCode == enteredCode && t->chose) {
            slot_close();
            return;
        }
    }
    qInfo().noquote() << "活动券界面：活动券码:" << enteredCode;
    ui->CodeLine->clear();
    queryLogic->lookUp(enteredCode);
    ui->CodeLine->setFocus();
}

void coupon::slot_QUERY(const CouponRecords::Lookup &reply)
{
    if (closing)
        return;
    qInfo().noquote() << "活动券码查询结果：" << reply.text;
    // A coupon is judged only on an answer that succeeded and says what state it is in.
    if (!reply.judged) {
        refuse(reply.message.isEmpty() ? QStringLiteral("活动券查询失败，请重试") : reply.message);
        return;
    }
    ChosenCoupon ticket = reply.coupon;
    if (ticket.couponCode.isEmpty())
        ticket.couponCode = enteredCode;
    ticket.fromWay = 1; // entered by its code
    CheckTicketNo(reply.state, ticket);
}

// The closing that follows is not a confirmed one, so savedChose decides what is stored. If A was
// saved, B merely ticked and a code chooses C, all of different activities, the list goes out with
// A and C chosen and B not.
void coupon::keepCodeChoice(Ticket *card)
{
    // Only this activity's choice changes; the other cards keep what was saved.
    card->savedChose = true;
    for (Ticket *t : qAsConst(tickets)) {
        if (t != card && t->activityId == card->activityId) {
            if (t->chose)
                t->setChosen(false, false);
            t->savedChose = false;
        }
    }
}

void coupon::CheckTicketNo(int state, const ChosenCoupon &ticket)
{
    qInfo().noquote() << "CheckTicketNo param data: state" << state << "activity"
                      << ticket.activityId << "code" << ticket.couponCode << "id"
                      << ticket.couponId;
    const QString message = stateMessage(state);
    if (!message.isEmpty()) {
        refuse(message);
        return;
    }
    ui->CodeLine->setFocus();
    const QString activityId = ticket.activityId;
    const QString code = ticket.couponCode;
    // A usable coupon is still refused when its activity is not among those of the bill.
    if (activityId.isEmpty() || !billActivityIds.contains(activityId)) {
        refuse(kNotOnBill);
        return;
    }
    for (Ticket *t : qAsConst(tickets)) {
        if (t->activityId != activityId)
            continue;
        // The code belongs to a card already listed for the member: that card is switched on and
        // marked as typed, so no second card for the same coupon appears.
        if (t->couponCode == code && !t->chose) {
            qInfo().noquote() << "会员存在，手动输入活动券码";
            t->setChosen(true, true);
            t->fromWay = 1;
            t->ReloadDetail();
            keepCodeChoice(t);
            Common::banner(1, kApplied, parentWidget());
            emit signal_coupon2checkout({binding(activityId)});
            slot_close();
            return;
        }
        if (t->chose) {
            refuse(QStringLiteral("您已录入相同活动的活动券，同一活动活动券只可使用一张"));
            return;
        }
    }
    ChosenCoupon chosen = ticket;
    chosen.chosen = true;
    Ticket *card = addCard(chosen, true);
    keepCodeChoice(card);
    // The new card is the last one and counts as typed, so this call sends its binding to the
    // checkout.
    slot_CheckTicketState(card->index);
    reload();
    Common::banner(1, kApplied, parentWidget());
    slot_close();
}

// ---------------------------------------------------------------- choosing

void coupon::slot_CheckTicketState(int position)
{
    if (position < 0 || position >= tickets.size())
        return;
    Ticket *card = tickets.at(position);
    // Unticking sends nothing now; slot_Mconfirm finds the dropped activity later.
    if (!card->chose)
        return;
    Ticket *sibling = nullptr;
    for (Ticket *t : qAsConst(tickets)) {
        if (t != card && t->activityId == card->activityId && t->chose)
            sibling = t;
    }
    if (sibling) {
        // One coupon per activity: the new choice takes it from the other card.
        sibling->setChosen(false, false);
        card->setChosen(true, false);
        return;
    }
    // A typed coupon is bound at once, whereas one matched for the member waits for slot_Mconfirm.
    if (card->fromWay == 1)
        emit signal_coupon2checkout({binding(card->activityId)});
}

void coupon::slot_Mconfirm()
{
    chosenNow.clear();
    for (const Ticket *t : qAsConst(tickets)) {
        if (t->chose)
            chosenNow.insert(t->activityId);
    }
    // intersect and subtract change the set they are called on, hence the copies. With A and B at
    // loading and B and C now, B is kept, A is dropped and C is added.
    const QSet<QString> kept = QSet<QString>(chosenAtLoad).intersect(chosenNow);
    QStringList dropped = QSet<QString>(chosenAtLoad).subtract(kept).values();
    // A QSet has no fixed order, so both lists are sorted to send the changes in a repeatable one,
    // unbindings first.
    QStringList added = QSet<QString>(chosenNow).subtract(kept).values();
    dropped.sort();
    added.sort();
    QList<SalePricing::CouponBinding> changes;
    for (const QString &id : qAsConst(dropped))
        changes.append(unbinding(id));
    for (const QString &id : qAsConst(added))
        changes.append(binding(id));
    emit signal_coupon2checkout(changes);
    // Must be set before slot_close, which otherwise stores the saved choices instead of the
    // ticks.
    choiceConfirmed = true;
    // The banner stands on the parent because the dialog itself is about to go.
    if (!added.isEmpty())
        Common::banner(1, kApplied, parentWidget());
    slot_close();
}
