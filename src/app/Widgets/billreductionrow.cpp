// The reduction row's widgets, their sizes in the two screens and the mode button's looks.
// The object names are what the screens' style sheets and the suites look for.

#include "Widgets/billreductionrow.h"

#include "Widgets/formparts.h"
#include "Widgets/inputcolours.h"

#include "Common.h"
#include "settings/shopsettings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using formparts::make;

// The mode button's picture, the input's left half of a rounded field.
QString modeButtonLook(const QString &border, const QString &picture)
{
    return QStringLiteral("border: 1px solid %1;border-right:0px;border-top-left-radius: "
                          "5px; border-bottom-left-radius: 5px; background: "
                          "url(:/images/resource/images/%2) center no-repeat #FFF;")
        .arg(border, picture);
}

struct Pictures
{
    const char *chainBorder;
    const char *chainRate;
    const char *chainAmount;
    const char *rate;
    const char *amount;
};

// The single-store edition's border is #d7d7d7 on both screens.
const Pictures kSalePictures{"#dbdbdb", "chain/CdiscountRATE.png", "chain/CdiscountAMT.png",
                             "billDiscount.png", "billDiscountAmt.png"};
const Pictures kReturnPictures{"#bdbdbd", "chain/CdiscountRATE.png", "chain/c_zdjt.png",
                               "billDiscount.png", "zdjt.png"};

} // namespace

BillReductionRow::BillReductionRow(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const bool sale = kind == Kind::Sale;
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("change"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    billDiscount = make<QPushButton>(this, "billDiscount");
    billDiscount->setFocusPolicy(Qt::NoFocus);
    row->addWidget(billDiscount);
    discountRateOrAmt = make<QLineEdit>(this, "discountRateOrAmt");
    discountRateOrAmt->setPlaceholderText(QStringLiteral("100"));
    InputColours::apply(discountRateOrAmt, QColor(0x33, 0x33, 0x33));
    row->addWidget(discountRateOrAmt, 1);
    discountChar = make<QLabel>(this, "discountChar");
    discountChar->setAlignment(Qt::AlignCenter);
    row->addWidget(discountChar);
    Discount_Key = make<QPushButton>(this, "Discount_Key");
    Discount_Key->setFixedSize(35, 41);
    Discount_Key->setCursor(Qt::PointingHandCursor);
    Discount_Key->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Discount_Key);

    if (sale) {
        // Packed to the left: the unit takes no more room than its text, and the input
        // stops at its cap (which the screen moves with its member panel's layout).
        billDiscount->setFixedWidth(107);
        billDiscount->setMinimumHeight(41);
        discountRateOrAmt->setMaximumSize(218, 41);
        discountRateOrAmt->setMinimumHeight(41);
        discountChar->setMaximumSize(35, 41);
        discountChar->setMinimumHeight(41);
        row->addStretch();
    } else {
        billDiscount->setFixedSize(107, 41);
        billDiscount->setCursor(Qt::PointingHandCursor);
        discountRateOrAmt->setFixedHeight(41);
        discountChar->setFixedSize(35, 41);
    }

    connect(billDiscount, &QPushButton::clicked, this, &BillReductionRow::modeClicked);
    connect(Discount_Key, &QPushButton::clicked, this, &BillReductionRow::keypadClicked);
    connect(discountRateOrAmt, &QLineEdit::textChanged, this, &BillReductionRow::read);
    discountRateOrAmt->installEventFilter(this);
}

bool BillReductionRow::hasTheKeys() const
{
    // The input is its window's focus, whether or not that window is the active one.
    return discountRateOrAmt->window()->focusWidget() == discountRateOrAmt;
}

void BillReductionRow::read(const QString &text)
{
    const BillDiscount typed = BillDiscount::read(
        m_mode == Mode::Amount ? BillDiscount::ByAmount : BillDiscount::ByRate, text);
    // The return screen weighs its reduction against the sale when it settles.
    if (m_kind == Kind::Return || typed.allowed()) {
        m_refused = false;
        // The bill takes the input in the mode the field was opened in.
        m_switchOpen = false;
        // Text put in by the screen (a bill taken back, an emptied bill) is the bill's.
        if (!hasTheKeys() && !m_keyDown) {
            m_kept = typed;
            m_keptText = text;
        }
        emit reductionTyped(typed, text);
        return;
    }
    if (!m_refused) {
        m_refused = true;
        emit reductionRefused();
    }
    emit reductionTyped(m_kept, m_keptText);
    // Text that came from elsewhere (the keypad) is not the cashier's to mend here.
    if (!hasTheKeys() && !m_keyDown)
        settle();
}

void BillReductionRow::showReduction(const BillDiscount &reduction)
{
    discountRateOrAmt->setText(reduction.isEmpty() ? QString() : reduction.exactFigure().text(2));
}

bool BillReductionRow::isTaken(const QString &text, bool billHasReduction) const
{
    return text == (billHasReduction ? m_taken : QString());
}

void BillReductionRow::putBack(bool billHasReduction)
{
    const QSignalBlocker quiet(discountRateOrAmt);
    discountRateOrAmt->setText(billHasReduction ? m_taken : QString());
}

void BillReductionRow::settle()
{
    if (!m_refused && !m_switchOpen)
        return;
    // A switch the cashier typed nothing valid into never reached the bill: the field
    // shows the reduction in force again, in its own mode, and the bill hears nothing.
    const bool quiet = !m_refused;
    m_switchOpen = false;
    const Mode keptMode = m_kept.byAmount() ? Mode::Amount : Mode::Rate;
    if (keptMode != m_mode) {
        m_mode = keptMode;
        showLook(keptMode);
    }
    const QSignalBlocker silence(quiet ? discountRateOrAmt : nullptr);
    discountRateOrAmt->setText(m_keptText);
}

void BillReductionRow::openIn(Mode mode)
{
    if (mode != m_mode) {
        // The reduction in force stays the bill's (a refused text already handed it back)
        // until the cashier types one the bill may take in the new mode.
        if (!m_refused) {
            m_kept = BillDiscount::read(m_mode == Mode::Amount ? BillDiscount::ByAmount
                                                               : BillDiscount::ByRate,
                                        discountRateOrAmt->text());
            m_keptText = discountRateOrAmt->text();
        }
        m_refused = false;
        m_switchOpen = true;
        m_mode = mode;
        showLook(mode);
        const QSignalBlocker quiet(discountRateOrAmt);
        discountRateOrAmt->clear();
    }
    discountRateOrAmt->setFocus(Qt::ShortcutFocusReason);
    // What the cashier types starts the reduction over.
    discountRateOrAmt->selectAll();
}

bool BillReductionRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == discountRateOrAmt) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_refused && !m_switchOpen) {
                m_kept = BillDiscount::read(m_mode == Mode::Amount ? BillDiscount::ByAmount
                                                                   : BillDiscount::ByRate,
                                            discountRateOrAmt->text());
                m_keptText = discountRateOrAmt->text();
            }
            break;
        case QEvent::FocusOut: {
            m_keyDown = false;
            // The keypad or a window over the screen has the keys for a while: an open
            // switch waits for the field to get them back.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool away =
                reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            if (!(m_switchOpen && !m_refused && away))
                settle();
            break;
        }
        case QEvent::KeyPress: {
            // What the key types is typed by hand, whether or not the input has the
            // focus (a key sent to it straight).
            m_keyDown = true;
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                settle();
            break;
        }
        case QEvent::KeyRelease:
            m_keyDown = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BillReductionRow::showMode(Mode mode)
{
    // A reduction of the other mode is none in this one.
    if (mode != m_mode) {
        m_kept = BillDiscount::read(
            mode == Mode::Amount ? BillDiscount::ByAmount : BillDiscount::ByRate, QString());
        m_keptText.clear();
    }
    m_mode = mode;
    m_switchOpen = false;
    showLook(mode);
}

void BillReductionRow::showLook(Mode mode)
{
    const Pictures &p = m_kind == Kind::Sale ? kSalePictures : kReturnPictures;
    const bool byAmount = mode == Mode::Amount;
    const QString picture =
        QLatin1String(ShopSettings::current().isChain() ? (byAmount ? p.chainAmount : p.chainRate)
                                                        : (byAmount ? p.amount : p.rate));
    const QString border = ShopSettings::current().isChain() ? QLatin1String(p.chainBorder)
                                                             : QStringLiteral("#d7d7d7");
    billDiscount->setStyleSheet(modeButtonLook(border, picture));
    if (byAmount) {
        Common::setLineEditInputNumber(discountRateOrAmt, 9);
        discountChar->setText(QStringLiteral("元"));
        discountRateOrAmt->setPlaceholderText(QStringLiteral("输入整单优惠"));
    } else {
        Common::setCountLineEditNumber(discountRateOrAmt, 4);
        discountChar->clear();
        discountRateOrAmt->setPlaceholderText(QStringLiteral("100"));
    }
}
