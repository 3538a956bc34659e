// The settle panel's widgets, placed by hand on the red ground as in the two screens, and
// the badge of a full reduction. The object names are what the screens' style sheets and
// the suites look for.

#include "Widgets/settlepanel.h"

#include "Widgets/formparts.h"
#include "Widgets/keptbackground.h"

#include "money.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using formparts::make;
using formparts::panel;
using formparts::placed;
using formparts::rule;

// The two marks are also compared with the button's present sheet in showFullReduction and
// hideFullReduction, so the button must be given one of these exact strings and nothing else.
const QString kNoMark = QStringLiteral("background-color:transparent;");
const QString kReductionMark =
    QStringLiteral("background:transparent url(:/images/resource/images/fullreduamticon.png) "
                   "no-repeat right right;");

// Where the pieces lie on the ground, which differs a little between the two screens.
struct Placement
{
    // In the order left, top, right, bottom. On the return screen 11 above and 11 below leave 168
    // - 22 = 146, just the ground's fixed height.
    QMargins margins; // of the ground inside the panel
    const char *keyName;
    QRect key;
    QRect rule;
    QRect amountCaption;
    QRect amount;
    QRect badge;
    QString badgeLook;
    QRect button;
};

// How much taller than the ground the button is once fitted to it.
int buttonGrowth(SettlePanel::Kind kind)
{
    // Added to the ground's height by fitButton: a ground 146 high gives a button of 148 on the
    // sale and of 145 on the return.
    return kind == SettlePanel::Kind::Sale ? 2 : -1;
}

// The values fill Placement in the order its fields are declared, so moving a field there means
// moving it in both lists here. The rectangles are relative to checkOutAmtArea, not to the panel.
Placement placementOf(SettlePanel::Kind kind)
{
    if (kind == SettlePanel::Kind::Sale)
        return {QMargins(0, 12, 10, 9),
                "checkoutKey",
                QRect(23, 83, 71, 21),
                QRect(102, 0, 1, 144),
                QRect(130, 32, 71, 31),
                QRect(130, 70, 251, 41),
                QRect(210, 40, 61, 18),
                QStringLiteral("font-size:13px;color:rgba(0,0,0,0.2);"
                               "background:rgba(0,0,0,0.2);border-radius:3px;"),
                QRect(0, 0, 371, 146)};
    return {QMargins(0, 11, 0, 11),
            "label_23",
            QRect(20, 83, 81, 21),
            QRect(110, 0, 1, 146),
            QRect(135, 32, 71, 31),
            QRect(135, 70, 226, 46),
            QRect(215, 38, 61, 20),
            QStringLiteral("font-size:13px;color:#FFFFFF;background:rgba(0,0,0,0.2);"
                           "border-radius:3px;padding:0 4px;"),
            QRect(0, 0, 365, 146)};
}

} // namespace

SettlePanel::SettlePanel(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const bool sale = kind == Kind::Sale;
    const Placement at = placementOf(kind);
    setObjectName(QStringLiteral("checkOutBG3"));
    // A subclass of QWidget paints no background from a style sheet without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(168);
    if (!sale)
        setFixedWidth(365);
    settleLayout = new QVBoxLayout(this);
    settleLayout->setObjectName(QStringLiteral("settleLayout"));
    settleLayout->setContentsMargins(at.margins);

    checkOutAmtArea = panel(this, "checkOutAmtArea");
    // The sale's ground may widen with its window from 360 up, so the button has to be fitted to
    // it again later; the return's panel is fixed at 365.
    if (sale) {
        checkOutAmtArea->setMinimumWidth(360);
        checkOutAmtArea->setMaximumHeight(146);
    } else {
        checkOutAmtArea->setFixedHeight(146);
    }
    const QString onGround =
        QStringLiteral("color:#FFFFFF;background:transparent;font-family:'微软雅黑';");
    caption = placed(checkOutAmtArea, "label_21", QRect(30, 38, 61, 41), QStringLiteral("结算"));
    caption->setStyleSheet(onGround + QStringLiteral("font-size:16pt;"));
    settleKey = placed(checkOutAmtArea, at.keyName, at.key, QStringLiteral("(空格键)"));
    settleKey->setAlignment(Qt::AlignCenter);
    settleKey->setStyleSheet(onGround + QStringLiteral("font-size:12pt;font-weight:bold;"));
    QFrame *line = rule(checkOutAmtArea, "line_4", at.rule, true);
    line->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.2);border:none;"));
    amountCaption = placed(checkOutAmtArea, "label_24", at.amountCaption, QStringLiteral("总金额"));
    amountCaption->setStyleSheet(onGround + QStringLiteral("font-size:14px;"));
    // Just one of amountField and amountLabel is made and the other stays null; showAmount and
    // amountText choose by that. Both carry the same object name, so a style sheet or a search by
    // name finds either.
    if (sale) {
        amountField = make<QLineEdit>(checkOutAmtArea, "fareceAmt");
        amountField->setGeometry(at.amount);
        amountField->setFocusPolicy(Qt::NoFocus);
        amountField->setStyleSheet(QStringLiteral("color:#FFFFFF;background:transparent;"
                                                  "border:none;font-family:Arial;font-size:36px;"));
    } else {
        amountLabel = placed(checkOutAmtArea, "fareceAmt", at.amount);
        amountLabel->setStyleSheet(QStringLiteral(
            "color:#FFFFFF;background:transparent;font-family:Arial;font-size:36px;"));
    }
    badge = placed(checkOutAmtArea, "lblfcrshow", at.badge);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(at.badgeLook);
    badge->hide();
    checkoutButton = make<QPushButton>(checkOutAmtArea, "checkoutButton");
    checkoutButton->setGeometry(at.button);
    // Keeps a click or the Tab key from taking the focus away from the scan input. An explicit
    // setFocus() on the button still works, which the keys that settle rely on.
    checkoutButton->setFocusPolicy(Qt::NoFocus);
    if (!sale)
        checkoutButton->setCursor(Qt::PointingHandCursor);
    checkoutButton->setFlat(true);
    checkoutButton->setStyleSheet(kNoMark);
    // The button must lie above the labels and the amount to get every click on the ground; being
    // flat and transparent, it lets them show through. A piece added after this would cover it.
    checkoutButton->raise();
    settleLayout->addWidget(checkOutAmtArea);

    // The sale's amount changes at every scan: its ground is drawn from a kept picture.
    if (sale)
        KeptBackground::keep(checkOutAmtArea);
    connect(checkoutButton, &QPushButton::clicked, this, &SettlePanel::settleClicked);
}

// The texts are compared, not the values: a change too small to show at `digits` decimals emits
// nothing, and a repeated call costs no repaint. The signal comes after the new text is set, so a
// slot may read amountText().
void SettlePanel::showAmount(UnitPrice amount, int digits)
{
    const QString text = amount.text(digits);
    if (text == amountText())
        return;
    if (amountField)
        amountField->setText(text);
    else
        amountLabel->setText(text);
    emit amountChanged();
}

QString SettlePanel::amountText() const
{
    return amountField ? amountField->text() : amountLabel->text();
}

// A negative amount counts as none, like zero. The button is fitted to the ground's present width
// first, because the mark is drawn at the button's right edge. The badge then takes the size of
// its text and keeps its top left corner.
void SettlePanel::showFullReduction(Money amount)
{
    if (amount <= Money()) {
        hideFullReduction();
        return;
    }
    fitButton();
    // A style sheet is set only when it changes: setting one lays the button out again,
    // on every scan of a long bill.
    if (checkoutButton->styleSheet() != kReductionMark)
        checkoutButton->setStyleSheet(kReductionMark);
    badge->setText(QStringLiteral("已减") + amount.text() + QStringLiteral("元"));
    badge->adjustSize();
    badge->show();
}

// Leaves the badge's text and the button's size alone; the next positive reduction sets both
// again. Calling it with nothing shown does no harm.
void SettlePanel::hideFullReduction()
{
    if (checkoutButton->styleSheet() != kNoMark)
        checkoutButton->setStyleSheet(kNoMark);
    badge->hide();
}

// The label must take its new text's size before its width is read for the move. Its middle is
// kept at x = 50: a caption 60 pixels wide goes to 50 - 30 = 20. Its height on the ground stays as
// placed.
void SettlePanel::showSettleKey(const QString &key)
{
    settleKey->setText(QStringLiteral("(%1)").arg(key));
    settleKey->adjustSize();
    settleKey->setAlignment(Qt::AlignCenter);
    settleKey->move(50 - settleKey->width() / 2, settleKey->y());
}

void SettlePanel::showBookOpen(bool open)
{
    // The button is switched on its own as well as through its parent: once disabled explicitly,
    // it would stay off if only the ground were enabled again.
    checkoutButton->setEnabled(open);
    checkOutAmtArea->setEnabled(open);
    checkOutAmtArea->setStyleSheet(
        open ? QStringLiteral("#checkOutAmtArea{background:#f1495b;border-radius:5px;}")
             : QStringLiteral("#checkOutAmtArea{background:#eee;border-radius:5px;}"));
}

// Works from the ground's size at the moment of the call, so it must run after the layout has
// settled. A sale ground of 400 by 146 gets a button 402 wide and 148 high, starting 2 pixels
// above it and ending at its lower edge.
void SettlePanel::fitButton()
{
    checkoutButton->setGeometry(0, -2, checkOutAmtArea->width() + 2,
                                checkOutAmtArea->height() + buttonGrowth(m_kind));
}
