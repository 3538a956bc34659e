/*
 * Shows one coupon as a card that can be chosen or released with its button. The constructor
 * copies the coupon's fields, and the paint event draws the picture and the texts straight from a
 * table; a label is built just for a name that reads as rich text. A click flips the choice
 * through setChosen, which restyles the button, emits the card's index and refreshes the detail
 * panel. That panel is optional and exists once showDetail has asked for it.
 */
#include "ticket.h"

#include "Widgets/formparts.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <qdrawutil.h>

using formparts::make;

namespace {

const QString kFont = QStringLiteral("font-family:\"微软雅黑\",\"宋体\";");
const QRect kPicture(0, 0, 321, 110);

// One text of the card: where it stands and how it looks, as a label with a style sheet
// of that colour and pixel size would show it.
struct Text
{
    const char *name;
    QRect place;
    int pixelSize;
    bool faint;
    int flags; // alignment and wrapping, as QPainter::drawText takes them
};

// The order counts: paintEvent pairs row i with its own texts[i], and the constructor takes row 2
// for the rich name.
const Text kTexts[] = {
    {"constLabel01", QRect(90, 10, 70, 20), 14, false, Qt::AlignLeft | Qt::AlignVCenter},
    {"CouponCode", QRect(160, 10, 151, 20), 14, false, Qt::AlignLeft | Qt::AlignVCenter},
    {"DisName", QRect(90, 30, 221, 41), 16, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
    {"constLabel02", QRect(90, 80, 61, 20), 12, true, Qt::AlignLeft | Qt::AlignVCenter},
    {"EndDate", QRect(150, 80, 80, 20), 12, true, Qt::AlignLeft | Qt::AlignVCenter},
};

QColor textColour(bool faint)
{
    return faint ? QColor(0, 0, 0, 127) : QColor(0x42, 0x43, 0x4e);
}

// The font comes in by value, so the widget's other attributes, such as weight, carry over.
QFont textFont(QFont font, int pixelSize)
{
    const QStringList families{QStringLiteral("微软雅黑"), QStringLiteral("宋体")};
    font.setFamily(families.first());
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

// The label a text that reads as rich text keeps: the painted card draws plain text only.
QLabel *label(QWidget *parent, const Text &t, const QString &text)
{
    auto *l = make<QLabel>(parent, t.name);
    l->setGeometry(t.place);
    l->setText(text);
    // The flags mix alignment with wrapping; the masks keep the alignment bits, as QLabel takes
    // wrapping separately.
    l->setAlignment(Qt::Alignment(t.flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
    l->setWordWrap(t.flags & Qt::TextWordWrap);
    const QString look =
        t.faint ? QStringLiteral("color:rgba(0,0,0,0.5);") : QStringLiteral("color:#42434e;");
    l->setStyleSheet(QStringLiteral("background:transparent;") + look +
                     QStringLiteral("font-size:%1px;").arg(t.pixelSize) + kFont);
    return l;
}

// Loaded at the first call, not at program start, because a QPixmap needs the application object;
// all cards then share it.
const QPixmap &picture()
{
    static const QPixmap p(QStringLiteral(":/images/resource/images/checkout/ticket.png"));
    return p;
}

} // namespace

Ticket::Ticket(const ChosenCoupon &coupon, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ticket"));
    setWindowTitle(QStringLiteral("Form"));
    resize(320, 110);
    setMinimumSize(300, 110);
    setStyleSheet(QStringLiteral("background:none;"));

    activityId = coupon.activityId;
    couponCode = coupon.couponCode;
    activityName = coupon.activityName;
    // Keeps the date and drops a time: "2030-01-31 23:59:59" becomes "2030-01-31", while a shorter
    // text stays whole.
    endDate = coupon.endDate.left(10);
    activityType = coupon.activityType;
    couponId = coupon.couponId;
    fromWay = coupon.fromWay;
    clientId = fromWay == 2 ? coupon.clientId : QString();

    if (Qt::mightBeRichText(activityName))
        richName = label(this, kTexts[2], activityName);
    choseTicket = make<QPushButton>(this, "choseTicket");
    choseTicket->setGeometry(240, 80, 60, 25);
    choseTicket->setCursor(Qt::PointingHandCursor);
    connect(choseTicket, &QPushButton::clicked, this, &Ticket::slot_chose);

    // Nothing is connected yet: the announcing form only sets the look here.
    setChosen(coupon.chosen, true);
}

Ticket::~Ticket() = default;

void Ticket::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The coupon picture stretched over the card's background colour.
    p.fillRect(kPicture, QColor(0xee, 0xee, 0xee));
    if (!picture().isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Empty margins leave no border, so the whole picture is stretched as the centre piece.
        qDrawBorderPixmap(&p, kPicture, QMargins(), picture());
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    // A rich name goes in as an empty text, which the loop skips, so it isn't painted a second
    // time under its label.
    const QString texts[] = {QStringLiteral("活动券码："), couponCode,
                             richName ? QString() : activityName, QStringLiteral("有效期至："),
                             endDate};
    const QFont base = font();
    for (int i = 0; i < 5; ++i) {
        if (texts[i].isEmpty())
            continue;
        const Text &t = kTexts[i];
        p.setFont(textFont(base, t.pixelSize));
        p.setPen(textColour(t.faint));
        // Replaces the clip of the row before, so the rows don't narrow each other.
        p.setClipRect(t.place);
        p.drawText(t.place, t.flags, texts[i]);
    }
}

void Ticket::applyLook()
{
    choseTicket->setText(chose ? QStringLiteral("已选定") : QStringLiteral("使用"));
    const QString base =
        QStringLiteral("QPushButton{border:none;border-radius:3px;color:#ffffff;font-size:16px;%1"
                       "background:%2;}QPushButton:hover{background:%3;}");
    // The chosen look repeats its colour for hover, so the button changes under the mouse just
    // while it offers the coupon.
    choseTicket->setStyleSheet(
        chose ? base.arg(kFont, QStringLiteral("#1bb987"), QStringLiteral("#1bb987"))
              : base.arg(kFont, QStringLiteral("#429eff"), QStringLiteral("#0087ef")));
}

// State and look are set before the signal, so a receiver that calls back meets the new choice;
// the detail follows, picking up what the receiver changed.
void Ticket::setChosen(bool chosen, bool announce)
{
    chose = chosen;
    applyLook();
    if (announce)
        slot_emitSIGNAL();
    ReloadDetail();
}

// This number goes out with signal_clicked; changing it emits nothing itself.
void Ticket::setIndex(int position)
{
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

QString Ticket::detail() const
{
    // The last three texts are filled in by one call, so an id holding "%6" is shown as it is and
    // not replaced.
    return QStringLiteral("NO:%1\nchose:%2\nFromWay:%3\nActivityId:%4\nClientId:%5\n"
                          "CouponCode=%6\nTEST Detail Show From void Ticket::ReloadDetail()")
        .arg(index)
        .arg(chose ? 1 : 0)
        .arg(fromWay)
        .arg(activityId, clientId, couponCode);
}

void Ticket::ReloadDetail()
{
    if (!TestShow)
        return;
    // The panel is laid out again only when what it shows changed.
    const QString shown = detail();
    if (shown == detailShown)
        return;
    detailShown = shown;
    TestShow->clear();
    // A paragraph per key, each ending in a line break.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        TestShow->append(i + 1 < lines.size() ? lines.at(i) + QLatin1Char('\n') : lines.at(i));
}

void Ticket::showDetail(bool shown)
{
    if (!TestShow) {
        if (!shown)
            return;
        TestShow = make<QTextBrowser>(this, "TestShow");
        TestShow->setGeometry(0, 0, 81, 111);
        TestShow->setStyleSheet(QStringLiteral("background:rgba(0,0,0,0);"));
        // ReloadDetail did nothing while there was no panel, so the new one is filled here.
        ReloadDetail();
    }
    TestShow->setVisible(shown);
}
