/*
 * Builds a coupon card from JSON and keeps its button, its signal and a hidden detail text in step
 * with the chosen state. The constructor places the widgets with sample texts, reads the data and
 * then overwrites those texts. A click runs slot_chose, which goes through setChosen: flag, button
 * look, signal, detail text. The signal carries `index`, so a list of cards has to call setIndex
 * for its receiver to tell them apart.
 */
#include "ticket.h"

#include "JsonRead.h"
#include "formparts.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

using formparts::make;

namespace {

const QString kFont = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";");

// `look` has to end with a semicolon, since kFont is joined straight onto it.
QLabel *label(QWidget *parent, const char *name, const QRect &place, const QString &text,
              const QString &look)
{
    auto *l = make<QLabel>(parent, name);
    l->setGeometry(place);
    l->setText(text);
    l->setStyleSheet(QStringLiteral("background:transparent;") + look + kFont);
    return l;
}

} // namespace

Ticket::Ticket(const QJsonObject &data, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ticket"));
    setWindowTitle(QStringLiteral("Form"));
    resize(320, 110);
    setMinimumSize(300, 110);
    setStyleSheet(QStringLiteral("background:none;"));

    ticket = formparts::panel(this, "ticket");
    ticket->setGeometry(0, 0, 321, 110);
    ticket->setStyleSheet(
        QStringLiteral("#ticket{border-image:url(:/images/resource/images/checkout/ticket.png);"
                       "background:#eeeeee;}"));
    const QString dark = QStringLiteral("color:#42434e;");
    const QString faint = QStringLiteral("color:rgba(0,0,0,0.5);font-size:12px;");
    constLabel01 = label(this, "constLabel01", QRect(90, 10, 70, 20), QStringLiteral("活动券码："),
                         dark + QStringLiteral("font-size:14px;"));
    CouponCode =
        label(this, "CouponCode", QRect(160, 10, 151, 20), QStringLiteral("8888 8888 8888 8888 "),
              dark + QStringLiteral("font-size:14px;"));
    DisName = label(this, "DisName", QRect(90, 30, 221, 41), QStringLiteral("活动名称"),
                    dark + QStringLiteral("font-size:16px;"));
    DisName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DisName->setWordWrap(true);
    constLabel02 =
        label(this, "constLabel02", QRect(90, 80, 61, 20), QStringLiteral("有效期至："), faint);
    EndDate = label(this, "EndDate", QRect(150, 80, 80, 20), QStringLiteral("2020-12-31"), faint);
    choseTicket = make<QPushButton>(this, "choseTicket");
    choseTicket->setGeometry(240, 80, 60, 25);
    choseTicket->setCursor(Qt::PointingHandCursor);
    TestShow = make<QTextBrowser>(this, "TestShow");
    TestShow->setGeometry(0, 0, 81, 111);
    TestShow->setStyleSheet(QStringLiteral("background:rgba(0,0,0,0);"));
    TestShow->hide();

    connect(choseTicket, &QPushButton::clicked, this, &Ticket::slot_chose);

    activityId = Json::text(data, QStringLiteral("ActivityId"));
    couponCode = Json::text(data, QStringLiteral("CouponCode"));
    activityName = Json::text(data, QStringLiteral("ActivityName"));
    // Keeps the first ten characters, so "2020-12-31 23:59:59" shows as "2020-12-31".
    endDate = Json::text(data, QStringLiteral("EndDate")).left(10);
    activityType = Json::text(data, QStringLiteral("ActivityType"));
    couponId = Json::text(data, QStringLiteral("CouponId"));
    fromWay = static_cast<int>(Json::number(data, QStringLiteral("FromWay")));
    // Nothing is connected yet: the announcing form only sets the look here.
    setChosen(Json::flag(data, QStringLiteral("chose")), true);
    // Only a coupon with FromWay 2 keeps its ClientId. This is set after setChosen has already
    // written the detail text, so the ReloadDetail at the end of the constructor is what brings it
    // in.
    clientId = fromWay == 2 ? Json::text(data, QStringLiteral("ClientId")) : QString();

    CouponCode->setText(couponCode);
    DisName->setText(activityName);
    EndDate->setText(endDate);
    ReloadDetail();
}

Ticket::~Ticket() = default;

void Ticket::applyLook()
{
    choseTicket->setText(chose ? QStringLiteral("已选定") : QStringLiteral("使用"));
    const QString base =
        QStringLiteral("QPushButton{border:none;border-radius:3px;color:#ffffff;font-size:16px;%1"
                       "background:%2;}QPushButton:hover{background:%3;}");
    choseTicket->setStyleSheet(
        chose ? base.arg(kFont, QStringLiteral("#1bb987"), QStringLiteral("#1bb987"))
              : base.arg(kFont, QStringLiteral("#429eff"), QStringLiteral("#0087ef")));
}

// There is no check for an unchanged state: with `announce` the signal goes out even when `chosen`
// equals `chose`. Receivers run after the flag and the button have changed but before the detail
// text is rewritten.
void Ticket::setChosen(bool chosen, bool announce)
{
    chose = chosen;
    applyLook();
    if (announce)
        slot_emitSIGNAL();
    ReloadDetail();
}

void Ticket::setIndex(int position)
{
    // `index` starts at 0, so setIndex(0) on a new card does nothing; the constructor has already
    // written "NO:0".
    if (position == index)
        return;
    index = position;
    ReloadDetail();
}

void Ticket::slot_chose()
{
    setChosen(!chose, true);
}

void Ticket::slot_emitSIGNAL()
{
    emit signal_clicked(index);
}

void Ticket::ReloadDetail()
{
    const QString paragraphs[] = {
        QStringLiteral("NO:%1\n").arg(index),
        QStringLiteral("chose:%1\n").arg(chose ? 1 : 0),
        QStringLiteral("FromWay:%1\n").arg(fromWay),
        QStringLiteral("ActivityId:%1\n").arg(activityId),
        QStringLiteral("ClientId:%1\n").arg(clientId),
        QStringLiteral("CouponCode=%1\n").arg(couponCode),
        QStringLiteral("TEST Detail Show From void Ticket::ReloadDetail()")};
    // A card is made and placed with several calls: the document is laid out again only
    // when what it shows changed.
    QString key;
    // The null character closes each paragraph, so text moving from one paragraph to the next
    // still changes the key. The key is never empty, so the first call always writes.
    for (const QString &p : paragraphs)
        key += p + QChar(0);
    if (key == detailShown)
        return;
    detailShown = key;
    // append() adds below what is there, so the old paragraphs have to go first.
    TestShow->clear();
    for (const QString &p : paragraphs)
        TestShow->append(p);
}
