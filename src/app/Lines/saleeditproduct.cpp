/*
 * Edits one bill line in a panel over the sale or return screen. SaleEditRules holds the five
 * field texts and does the arithmetic and checks; the SaleEditProduct widget mirrors those texts
 * in line edits. An edit runs from textChanged through calAmt() into the rules, which recompute
 * the dependent texts, and showTexts() writes them back with signals blocked. Confirming asks the
 * rules for a verdict: a refusal leaves the panel open with a message, an acceptance emits the
 * edited line and deletes the panel. The on-screen keys type into whichever field has the focus,
 * so the buttons must not take it.
 */
#include "saleeditproduct.h"
#include "sale/lineunits.h"
#include "sale/salepricing.h"

#include "Widgets/keyboard.h"
#include "Widgets/keypadkeys.h"
#include "Widgets/scanscreen.h"

#include "Common.h"
#include "PopupKit.h"
#include "Session.h"
#include "Theme.h"
#include "settings/shopsettings.h"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

#include <cmath>

namespace {

// Links setupUi(), which stores a key's code on its button under this property, with
// buttonReleased(), which reads it back.
const char kCodeProperty[] = "keyboardCode";
constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 450;
constexpr double kMillion = 1000000.0;
// Absorbs floating-point error in the stock arithmetic: without it a count that exactly fills the
// stock could be refused, or 11.9999999999 be cut to 11.
constexpr double kEpsilon = 1e-9;

QString readFile(const QString &path, bool *ok)
{
    return Theme::readStyleSheet(path, ok);
}

} // namespace

// ================================================================ SaleEditRules

SaleEditRules::SaleEditRules(const EditorLine &line) : m_line(line)
{
    // Without a positive ratio the caption shows no unit. A sub-unit keeps its ratio and a main
    // unit counts as 1, so count times m_unitRatio is in main units.
    if (line.unitRatio > 0) {
        m_caption = line.productName + QLatin1Char('(') + line.unit + QLatin1Char(')');
        m_isSubUnit = LineUnits::isSubUnit(line.unitRatio, line.mainUnitName);
        m_unitRatio = m_isSubUnit ? line.unitRatio : 1.0;
    } else {
        m_caption = line.productName;
    }
    m_billType = line.billType;
    m_isRelate = line.againstSale;

    // The texts are stored directly, not through setText(), so opening the editor recalculates
    // nothing: the line's own rate, price and amount stand until a field changes.
    m_listPrice = line.listPrice;
    m_texts[SalePrice] = m_listPrice.text(ShopSettings::current().priceDigits());
    m_texts[Discount] = line.rate.text();
    m_texts[Count] =
        Common::formatNumberByDigit(line.count.toDouble(), ShopSettings::current().countPlaces());
    m_texts[AfterDiscountPrice] = line.afterPrice.text();
    m_texts[TotalAmt] = line.amount.text();
}

QString SaleEditRules::title() const
{
    return m_billType == 2 ? QStringLiteral("退货商品") : QStringLiteral("销售商品");
}

SaleEditRules::Field SaleEditRules::firstField() const
{
    switch (m_line.firstField) {
    case 1:
        return Count;
    case 2:
        return Discount;
    default:
        return AfterDiscountPrice;
    }
}

QString SaleEditRules::text(Field f) const
{
    return f == NoField ? QString() : m_texts[f];
}

// Empty or unreadable text gives 0, so the calculation keeps running while a field is half typed.
// confirm() therefore tests for emptiness on the text itself, not on the number.
double SaleEditRules::number(const QString &text)
{
    return text.trimmed().toDouble();
}

// Stores a text and recalculates what depends on it. An unchanged text returns at once, which is
// what ends the recursion between this method and calAmt(): once the rate and the price agree, the
// writes stop changing anything. The total is a pure result and starts no calculation.
void SaleEditRules::setText(Field f, const QString &text, Field focus)
{
    if (f == NoField || m_texts[f] == text)
        return;
    m_texts[f] = text;
    if (f == TotalAmt)
        return;
    // Writes feed back as the fields' change signals do; the depth only stops a loop
    // that no input can produce.
    if (m_depth > 8)
        return;
    ++m_depth;
    calAmt(focus);
    --m_depth;
}

// The shown text may carry fewer decimals than the price itself. A price of 2.345 shown with 2
// digits still calculates as 2.345 as long as the field's text is the one made from it.
UnitPrice SaleEditRules::listPrice() const
{
    // The price field cannot be typed into; a price written to it is taken as shown.
    return m_listPrice.text(ShopSettings::current().priceDigits()) == m_texts[SalePrice].trimmed()
               ? m_listPrice
               : UnitPrice::fromText(m_texts[SalePrice]);
}

// Brings rate, after-discount price and total into line, with the focused field deciding the
// direction. With list price 10, typing 8.5 as the after-discount price gives rate 85; typing 85
// as the rate gives price 8.5. With the focus elsewhere, such as on the count, the after-discount
// price stays and the total follows.
void SaleEditRules::calAmt(Field focus)
{
    const UnitPrice p = listPrice();
    // The rate as typed: it may carry the count's decimals, finer than a Rate keeps.
    const double d = number(m_texts[Discount]);
    const Money a = Money::fromText(m_texts[AfterDiscountPrice]);
    const Quantity n = Quantity::fromText(m_texts[Count]);
    // Against a sale bill a return never pays back more than the line was sold for.
    const bool capped = m_billType == 2 && m_isRelate;
    const Money original = m_line.originalSalePrice;

    if (focus == AfterDiscountPrice) {
        // The changed price text starts a nested calAmt() that sets the rate and the total from
        // the capped price, so this call has nothing left to do. Sold at 8, a typed 9.5 becomes 8.
        if (capped && original < a) {
            setText(AfterDiscountPrice, original.text(), focus);
            return;
        }
        // A zero list price has no rate to derive, so the discount keeps its text and the typed
        // price stands alone.
        if (!p.isZero())
            setText(Discount, p.rateOf(a).text(), focus);
    } else {
        // The price at the typed rate before its rounding to the fen: a return is capped
        // when that is over the price sold for, even by a fraction of a fen.
        const UnitPrice unit = !p.isZero() && focus == Discount ? p.atPercent(d) : UnitPrice::of(a);
        // The rate has to come down together with the price, or the next pass would raise the
        // price again. With list price 10 and 8 paid, a typed 90 means 9, which is over 8: the
        // price becomes 8 and the rate 80, and the nested pass, no longer over, sets the total.
        if (capped && UnitPrice::of(original) < unit) {
            setText(AfterDiscountPrice, original.text(), focus);
            if (!p.isZero())
                setText(Discount, p.rateOf(original).text(), focus);
            return;
        }
        setText(AfterDiscountPrice, unit.rounded().text(), focus);
    }
    // Priced as the line will price itself, from what the fields now show.
    setText(TotalAmt,
            SalePricing::lineAmount(n, p, number(m_texts[Discount]),
                                    Money::fromText(m_texts[AfterDiscountPrice])),
            focus);
}

// Gives the replacement for a count or after-discount price of a million or more, and a null
// string when the text may stay. With 2 decimals the replacement is 999999.99, which is below the
// limit and so is not capped a second time.
QString SaleEditRules::cappedText(Field f, const QString &text)
{
    if (f != Count && f != AfterDiscountPrice)
        return QString();
    if (number(text) < kMillion)
        return QString();
    const int places =
        f == Count ? ShopSettings::current().countPlaces() : ShopSettings::current().priceDigits();
    return QStringLiteral("999999.") + QString(qMax(0, places), QLatin1Char('9'));
}

// The product's quantity on the whole bill if this line had count n: the line's old count is taken
// out of m_line.billed and the new one put in. With 5 billed, an old count of 2 at ratio 0.5 and n
// = 4, it is (4 - 2) * 0.5 + 5 = 6.
double SaleEditRules::billQuantityWith(double n) const
{
    // Main units: a count times a ratio, finer than a Quantity keeps.
    return (n - m_line.count.toDouble()) * m_unitRatio + m_line.billed;
}

// The largest count this line can have, in the line's own unit. With stock 10, 5 billed and this
// line holding 2 at ratio 0.5, the other lines hold 4, which leaves (10 - 4) / 0.5 = 12. If the
// others already exceed the stock, the answer is 0.
QString SaleEditRules::stockLeftText() const
{
    // The other lines of the product keep what they hold; this line may have the rest.
    const double others = m_line.billed - m_line.count.toDouble() * m_unitRatio;
    double left = (m_line.stock - others) / m_unitRatio;
    if (left < 0)
        left = 0;
    // A sub-unit is cut to a whole number, to fit the whole-count rule confirm() applies.
    if (m_isSubUnit)
        return Common::complexRound(Common::formatNumberByDigit(
            std::floor(left + kEpsilon), ShopSettings::current().countPlaces()));
    // Cut down to the count's decimals: rounding up would offer more than there is.
    const double scale = std::pow(10.0, qMax(0, ShopSettings::current().countPlaces()));
    return Common::formatNumberByDigit(std::floor(left * scale + kEpsilon) / scale,
                                       ShopSettings::current().countPlaces());
}

// Checks the texts in a fixed order and returns at the first failure, so the order decides which
// message the cashier sees. It changes no text itself: a corrected count travels in countText, for
// the panel to write into the field.
SaleEditRules::Verdict SaleEditRules::confirm() const
{
    Verdict v;
    auto refuse = [&v](const QString &message, Field focus) {
        v.message = message;
        v.focus = focus;
        return v;
    };
    const Quantity n = Quantity::fromText(m_texts[Count]);
    // Indexed by Field, so the entries must stay in the order of that enum's values. The total is
    // calculated, not typed, and counts as filled.
    const bool empty[5] = {
        m_texts[SalePrice].trimmed().isEmpty(), m_texts[Discount].trimmed().isEmpty(),
        m_texts[AfterDiscountPrice].trimmed().isEmpty(), m_texts[Count].trimmed().isEmpty(), false};

    if (empty[Count])
        return refuse(QStringLiteral("数量不能为空"), Count);
    if (isSaleMode()) {
        if (empty[Discount])
            return refuse(QStringLiteral("折扣不能为空"), Discount);
        if (empty[AfterDiscountPrice])
            return refuse(QStringLiteral("折后单价不能为空"), AfterDiscountPrice);
        // A rate above 100 (typed, or from an after-discount price above the list price)
        // would raise the price. A line that came with one keeps it while only its count
        // changes.
        const double rate = number(m_texts[Discount]);
        if (!SalePricing::rateAllowed(rate) && Rate::fromPercent(rate) != m_line.rate)
            return refuse(SalePricing::RateFormatText, Discount);
        // A line of nothing is no sale: a held bill would carry it and the line checks
        // of the screen refuse it later anyway.
        if (n <= Quantity())
            return refuse(QStringLiteral("数量必须大于0"), Count);
    } else {
        if (empty[SalePrice])
            return refuse(QStringLiteral("单价不能为空"), SalePrice);
        if (empty[AfterDiscountPrice])
            return refuse(QStringLiteral("金额不能为空"), AfterDiscountPrice);
        if (n <= Quantity())
            return refuse(QStringLiteral("数量必须大于0"), Count);
        // -1: no limit.
        const Quantity notReturned = m_line.notReturned;
        // The no-limit value is tested first because a positive count is greater than -1 and would
        // otherwise be refused.
        if (notReturned != Quantity::units(-1) && n > notReturned)
            return refuse(QStringLiteral("退货数量大于未退货数量"), Count);
    }

    // The corrected count is the whole part, since the division drops the thousandths: 2.5 is 2500
    // thousandths and gives 2. onParent moves the message from the panel to the screen below it.
    if (!LineUnits::countAllowed(n, m_line.unitRatio, m_line.mainUnitName)) {
        v.onParent = true;
        v.countText = QStringLiteral("%1").arg(n.milli() / 1000);
        return refuse(LineUnits::WholeCountText, Count);
    }

    if (isSaleMode()) {
        const double stock = m_line.stock;
        // Stock -1 is not tracked (as for the no-code product).
        if (!m_line.noCodeProduct && stock != -1 && !m_line.negativeStockAllowed &&
            billQuantityWith(n.toDouble()) > stock + kEpsilon) {
            v.countText = stockLeftText();
            return refuse(QStringLiteral("销售数量大于库存量，请重新输入"), NoField);
        }
    }

    // The answer is read from the same texts the fields show, so the amount handed on is the one
    // the cashier saw. A negative row means the editor was opened without a row of the bill, and
    // rowRead tells the receiver so.
    v.accepted = true;
    v.answer.rowRead = m_line.row >= 0;
    v.answer.row = m_line.row;
    v.answer.count = n.roundedTo(ShopSettings::current().countPlaces());
    v.answer.salePrice = listPrice();
    v.answer.rate = Rate::fromPercent(number(m_texts[Discount]));
    v.answer.afterPrice = Money::fromText(m_texts[AfterDiscountPrice]);
    v.answer.amount = Money::fromText(m_texts[TotalAmt]);
    return v;
}

// ================================================================ the panel

namespace Ui {

// The panel's widgets, built by hand at fixed positions. The object names matter beyond styling:
// loadStyleSheets() and the keypad binding look the keys up by them.
class SaleEditProduct
{
public:
    QWidget *mainForm = nullptr;
    QWidget *mainWidget = nullptr;
    QWidget *titleWidget = nullptr;
    QLabel *editProductTitle = nullptr;
    QPushButton *close = nullptr;
    QLabel *productName = nullptr;
    QPushButton *priceTitle = nullptr;
    QPushButton *discountTitle = nullptr;
    QPushButton *rebateTitle = nullptr;
    QPushButton *countTitle = nullptr;
    QPushButton *totalTitle = nullptr;
    QLineEdit *salePrice = nullptr;
    QLineEdit *discount = nullptr;
    QLineEdit *afterDiscountPrice = nullptr;
    QLineEdit *count = nullptr;
    QLineEdit *totalAmt = nullptr;
    QWidget *keyArea = nullptr;
    QPushButton *Number_confirm = nullptr;
    QPushButton *removeRow = nullptr;
    QPushButton *btn_cancel = nullptr;

    void setupUi(QWidget *form)
    {
        form->setObjectName(QStringLiteral("SaleEditProduct"));
        auto *outer = new QGridLayout(form);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        mainForm = Popup::layer(form, "mainForm");
        outer->addWidget(mainForm, 0, 0);

        mainWidget = new QWidget(mainForm);
        mainWidget->setObjectName(QStringLiteral("mainWidget"));
        mainWidget->setAttribute(Qt::WA_StyledBackground);
        mainWidget->setFixedSize(kPanelWidth, kPanelHeight);
        // The panel stays readable over the table also without its style sheet.
        mainWidget->setStyleSheet(
            QStringLiteral("#mainWidget{background:#ffffff;border-radius:8px;}"));

        titleWidget = new QWidget(mainWidget);
        titleWidget->setObjectName(QStringLiteral("titleWidget"));
        titleWidget->setAttribute(Qt::WA_StyledBackground);
        titleWidget->setGeometry(0, 0, kPanelWidth, 46);
        editProductTitle = new QLabel(QStringLiteral("销售商品"), titleWidget);
        editProductTitle->setObjectName(QStringLiteral("editProductTitle"));
        editProductTitle->setGeometry(20, 0, 300, 46);
        close = new QPushButton(titleWidget);
        close->setObjectName(QStringLiteral("close"));
        close->setGeometry(kPanelWidth - 43, 8, 31, 31);
        // This button and the others of the panel refuse the focus, so a click leaves it in the
        // field being edited. buttonReleased() types into the focused widget and would otherwise
        // find a button there.
        close->setFocusPolicy(Qt::NoFocus);
        close->setCursor(Qt::PointingHandCursor);

        productName = new QLabel(mainWidget);
        productName->setObjectName(QStringLiteral("productName"));
        productName->setGeometry(20, 58, kPanelWidth - 40, 32);

        struct Row
        {
            QPushButton **title;
            const char *titleName;
            const char *caption;
            QLineEdit **field;
            const char *fieldName;
        };
        // Each entry holds the addresses of two members, and the loop below creates the widgets
        // and stores them there. The members are null until it has run, so nothing may use a field
        // earlier.
        const Row rows[] = {
            {&priceTitle, "priceTitle", "原价(元)", &salePrice, "salePrice"},
            {&discountTitle, "discountTitle", "折扣(%)", &discount, "discount"},
            {&rebateTitle, "rebateTitle", "折后单价", &afterDiscountPrice, "afterDiscountPrice"},
            {&countTitle, "countTitle", "数量", &count, "count"},
            {&totalTitle, "totalTitle", "小计", &totalAmt, "totalAmt"},
        };
        // Rows are 42 high with a step of 54. The fifth starts at 316 and ends at 358, level with
        // the bottom of the key area.
        int y = 100;
        for (const Row &r : rows) {
            auto *title = new QPushButton(QString::fromUtf8(r.caption), mainWidget);
            title->setObjectName(QLatin1String(r.titleName));
            title->setGeometry(20, y, 96, 42);
            title->setFocusPolicy(Qt::NoFocus);
            *r.title = title;
            auto *field = new QLineEdit(mainWidget);
            field->setObjectName(QLatin1String(r.fieldName));
            field->setGeometry(116, y, 190, 42);
            *r.field = field;
            y += 54;
        }
        // The list price still accepts the focus, as the Tab order of a return passes through it;
        // the total does not.
        salePrice->setReadOnly(true);
        totalAmt->setReadOnly(true);
        totalAmt->setFocusPolicy(Qt::NoFocus);

        keyArea = new QWidget(mainWidget);
        keyArea->setObjectName(QStringLiteral("keyArea"));
        keyArea->setAttribute(Qt::WA_StyledBackground);
        keyArea->setGeometry(330, 100, 250, 258);
        auto *grid = new QGridLayout(keyArea);
        grid->setContentsMargins(9, 9, 9, 9);
        grid->setSpacing(8);
        auto key = [this](const QString &name, const QString &caption, int code) {
            auto *b = new QPushButton(caption, keyArea);
            b->setObjectName(name);
            b->setMinimumSize(50, 50);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setFocusPolicy(Qt::NoFocus);
            b->setCursor(Qt::PointingHandCursor);
            b->setProperty(kCodeProperty, code);
            return b;
        };
        // Digit d carries code 96 + d and sits three to a row from the top: 5 has code 101 and
        // goes to row 1, column 1.
        for (int d = 1; d <= 9; ++d)
            grid->addWidget(key(QStringLiteral("Number_%1").arg(d), QString::number(d), 96 + d),
                            (d - 1) / 3, (d - 1) % 3);
        grid->addWidget(key(QStringLiteral("Number_0"), QStringLiteral("0"), 96), 3, 0, 1, 2);
        grid->addWidget(key(QStringLiteral("Number_point"), QStringLiteral("."), 110), 3, 2);
        grid->addWidget(key(QStringLiteral("Number_del"), QString(), 8), 0, 3);
        Number_confirm = key(QStringLiteral("Number_confirm"), QStringLiteral("确\n认"), 13000);
        grid->addWidget(Number_confirm, 1, 3, 3, 1);

        removeRow = new QPushButton(QStringLiteral("移除该商品"), mainWidget);
        removeRow->setObjectName(QStringLiteral("removeRow"));
        removeRow->setGeometry(20, 384, 180, 44);
        removeRow->setFocusPolicy(Qt::NoFocus);
        removeRow->setCursor(Qt::PointingHandCursor);
        btn_cancel = new QPushButton(QStringLiteral("取消"), mainWidget);
        btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
        btn_cancel->setGeometry(kPanelWidth - 200, 384, 180, 44);
        btn_cancel->setFocusPolicy(Qt::NoFocus);
        btn_cancel->setCursor(Qt::PointingHandCursor);
    }
};

} // namespace Ui

// Builds the panel in an order that matters: the widgets exist before the style sheets and texts
// reach them, and the first texts are shown before textChanged is connected, so opening the editor
// starts no calculation.
SaleEditProduct::SaleEditProduct(const EditorLine &line, QWidget *parent)
    : QWidget(parent), ui(new Ui::SaleEditProduct), m_rules(line)
{
    ui->setupUi(this);
    // Over a parent the widget covers it completely and centres the panel; without one it is just
    // as large as the panel.
    if (parent) {
        setGeometry(0, 0, parent->width(), parent->height());
        ui->mainWidget->move((parent->width() - kPanelWidth) / 2,
                             (parent->height() - kPanelHeight) / 2);
    } else {
        resize(kPanelWidth, kPanelHeight);
    }
    loadStyleSheets();

    qRegisterMetaType<EditedLine>();
    ui->productName->setText(m_rules.caption());

    // Kept as text because removeProductRow() hands the row on as a string.
    ui->removeRow->setProperty("rowValue", QString::number(line.row));
    billType = m_rules.billType();
    ui->editProductTitle->setText(m_rules.title());

    showTexts();
    for (QLineEdit *field : {ui->salePrice, ui->discount, ui->afterDiscountPrice, ui->count})
        connect(field, &QLineEdit::textChanged, this, &SaleEditProduct::calAmt);

    Common::setLineEditInputNumber(ui->afterDiscountPrice, 7);
    Common::setLineEditInputNumber2(ui->discount);
    Common::setCountLineEditNumber(ui->discount, 9);
    Common::setCountLineEditNumber(ui->count, 9);

    focusField(m_rules.firstField());

    // Read-only stops typing but not setText(), so the rules can still update these two fields.
    if (!Session::current().can(Session::Perm::ModProductPrice)) {
        // Only the count is the cashier's to change.
        for (QLineEdit *field : {ui->discount, ui->afterDiscountPrice}) {
            field->setReadOnly(true);
            field->setStyleSheet(ui->salePrice->styleSheet());
        }
    }

    for (QLineEdit *field :
         {ui->salePrice, ui->count, ui->discount, ui->afterDiscountPrice, ui->totalAmt})
        field->installEventFilter(this);

    // The names must match those given in setupUi(). The confirm key is bound here too, but takes
    // effect through its own clicked connection below.
    keyButtons += bindKeypadKeys(this,
                                 {"Number_1", "Number_2", "Number_3", "Number_4", "Number_5",
                                  "Number_6", "Number_7", "Number_8", "Number_9", "Number_0",
                                  "Number_point", "Number_del", "Number_confirm"},
                                 pressMapper, releaseMapper);
    connect(&pressMapper, &QSignalMapper::mappedWidget, this, &SaleEditProduct::buttonPressed);
    connect(&releaseMapper, &QSignalMapper::mappedWidget, this, &SaleEditProduct::buttonReleased);
    // 取消 leaves the line as ✕ does, handing the keys back to the screen.
    connect(ui->btn_cancel, &QPushButton::clicked, this, &SaleEditProduct::on_close_clicked);
    connect(ui->close, &QPushButton::clicked, this, &SaleEditProduct::on_close_clicked);
    connect(ui->Number_confirm, &QPushButton::clicked, this,
            &SaleEditProduct::on_Number_confirm_clicked);
    connect(ui->removeRow, &QPushButton::clicked, this, &SaleEditProduct::on_removeRow_clicked);
}

SaleEditProduct::~SaleEditProduct()
{
    delete ui;
}

QString SaleEditProduct::popupSheetOverride;

QString SaleEditProduct::popupStyleSheetPath()
{
    if (!popupSheetOverride.isEmpty())
        return popupSheetOverride;
    return ShopSettings::current().isChain()
               ? QStringLiteral(":/chainres/resource/chainres/C_popup.qss")
               : QStringLiteral(":/free/resource/freeres/F_popup.qss");
}

// The digit and point keys get their own sheet, the panel the popup sheet of the shop's kind. The
// key lookup is used unchecked, so it must run after setupUi() and the listed names must exist
// there.
void SaleEditProduct::loadStyleSheets()
{
    bool ok = false;
    const QString keySheet = readFile(QStringLiteral(":/qss/resource/qss/keyboard/key.qss"), &ok);
    if (ok) {
        for (const char *name :
             {"Number_0", "Number_1", "Number_2", "Number_3", "Number_4", "Number_5", "Number_6",
              "Number_7", "Number_8", "Number_9", "Number_point"})
            findChild<QPushButton *>(QLatin1String(name))->setStyleSheet(keySheet);
    }
    const QString path = popupStyleSheetPath();
    const QString sheet = readFile(path, &ok);
    // A bill is open underneath: without its sheet the panel works unstyled rather than
    // ending the program with the sale.
    if (ok)
        setStyleSheet(sheet);
}

// Identifies a field by its widget. Anything else, including a null pointer, gives NoField, which
// the callers use to ignore foreign senders and focus widgets.
SaleEditRules::Field SaleEditProduct::fieldOf(const QObject *o) const
{
    if (o == ui->salePrice)
        return SaleEditRules::SalePrice;
    if (o == ui->discount)
        return SaleEditRules::Discount;
    if (o == ui->afterDiscountPrice)
        return SaleEditRules::AfterDiscountPrice;
    if (o == ui->count)
        return SaleEditRules::Count;
    if (o == ui->totalAmt)
        return SaleEditRules::TotalAmt;
    return SaleEditRules::NoField;
}

// The reverse of fieldOf(). NoField gives null, so a caller must exclude it or test the result.
QLineEdit *SaleEditProduct::fieldEdit(SaleEditRules::Field f) const
{
    switch (f) {
    case SaleEditRules::SalePrice:
        return ui->salePrice;
    case SaleEditRules::Discount:
        return ui->discount;
    case SaleEditRules::AfterDiscountPrice:
        return ui->afterDiscountPrice;
    case SaleEditRules::Count:
        return ui->count;
    case SaleEditRules::TotalAmt:
        return ui->totalAmt;
    case SaleEditRules::NoField:
        break;
    }
    return nullptr;
}

SaleEditRules::Field SaleEditProduct::focusedField() const
{
    // The panel's own focus child: valid also while the window is not the active one.
    return fieldOf(focusWidget());
}

// Copies the rules' texts into the fields. Equal texts are skipped because setText() moves the
// cursor to the end, which would disturb typing in the middle of a number. Signals are blocked
// because a write here would otherwise come back through calAmt() as an edit.
void SaleEditProduct::showTexts()
{
    for (int f = SaleEditRules::SalePrice; f <= SaleEditRules::TotalAmt; ++f) {
        QLineEdit *edit = fieldEdit(static_cast<SaleEditRules::Field>(f));
        const QString text = m_rules.text(static_cast<SaleEditRules::Field>(f));
        if (edit->text() == text)
            continue;
        const bool blocked = edit->blockSignals(true);
        edit->setText(text);
        edit->blockSignals(blocked);
    }
}

void SaleEditProduct::focusField(SaleEditRules::Field f)
{
    if (QLineEdit *edit = fieldEdit(f)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

// Works only as a slot: the changed field is found through sender(), and a direct call would do
// nothing. The focus is passed separately because a field can also change without having it, as
// when a refused confirm corrects the count.
void SaleEditProduct::calAmt(const QString &text)
{
    const SaleEditRules::Field changed = fieldOf(sender());
    if (changed == SaleEditRules::NoField)
        return;
    m_rules.setText(changed, text, focusedField());
    showTexts();
}

void SaleEditProduct::on_Number_confirm_clicked()
{
    const SaleEditRules::Verdict v = m_rules.confirm();
    if (!v.accepted) {
        // The signals are left on here, so the corrected count goes through calAmt() and the total
        // follows; the next confirm then checks the corrected count. A null text means there is no
        // correction.
        if (!v.countText.isNull())
            ui->count->setText(v.countText);
        Common::banner(2, v.message, v.onParent && parentWidget() ? parentWidget() : this);
        if (v.focus != SaleEditRules::NoField)
            fieldEdit(v.focus)->setFocus(Qt::OtherFocusReason);
        return;
    }
    emit sendEditProductInfo(v.answer);
    // Deletion waits for the event loop, because this still runs inside a signal of the panel's
    // own button or its key event.
    deleteLater();
}

void SaleEditProduct::on_removeRow_clicked()
{
    // The focus is in the editor that goes: the screen takes the keys back first, and the
    // removal may still move them (a question about the member).
    ScanScreen::focusUnder(this);
    emit removeProductRow(ui->removeRow->property("rowValue").toString());
    deleteLater();
}

// Serves ✕, 取消 and Escape. It emits nothing, so the bill line stays as it was.
void SaleEditProduct::on_close_clicked()
{
    ScanScreen::focusUnder(this);
    deleteLater();
}

// Deliberately does nothing: a key types when it is released.
void SaleEditProduct::buttonPressed(QWidget *) {}

void SaleEditProduct::buttonReleased(QWidget *key)
{
    if (!key)
        return;
    // Only the low byte travels with a key stroke: confirm's code types nothing and
    // acts through its click alone.
    const int code = key->property(kCodeProperty).toInt() & 0xFF;
    QWidget *target = focusWidget();
    if (fieldOf(target) == SaleEditRules::NoField)
        return;
    KeyBoard::typeVirtualKey(code, target);
}

// Sees the fields' events before the fields do. It replaces Qt's Tab order with its own and keeps
// oversized numbers out.
bool SaleEditProduct::eventFilter(QObject *watched, QEvent *event)
{
    const SaleEditRules::Field f = fieldOf(watched);
    if (f == SaleEditRules::NoField)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        SaleEditRules::Field next = SaleEditRules::NoField;
        // A sale cycles discount, after-discount price, count; a return goes from the
        // after-discount price to the list price and back to the discount. The key is consumed
        // even where no next field is set, so Qt does not move the focus itself.
        switch (f) {
        case SaleEditRules::SalePrice:
            next = SaleEditRules::Discount;
            break;
        case SaleEditRules::Discount:
            next = SaleEditRules::AfterDiscountPrice;
            break;
        case SaleEditRules::AfterDiscountPrice:
            next = billType == 1 ? SaleEditRules::Count : SaleEditRules::SalePrice;
            break;
        case SaleEditRules::Count:
            next = SaleEditRules::Discount;
            break;
        default:
            break;
        }
        focusField(next);
        return true;
    }

    // The check runs on whatever event comes next, so a number that has grown too large is cut at
    // the first event after it. setText() can send events back into this filter, and isCapping
    // stops those from capping again. Its textChanged still reaches calAmt(), which gives the
    // rules the capped value.
    if (!isCapping && event->type() != QEvent::Paint) {
        auto *edit = static_cast<QLineEdit *>(watched);
        const QString capped = SaleEditRules::cappedText(f, edit->text());
        if (!capped.isNull()) {
            isCapping = true;
            edit->setText(capped);
            isCapping = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys the focused field leaves unhandled. Other keys end here, since the event stays
// accepted and does not travel on to the screen underneath.
void SaleEditProduct::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        on_close_clicked();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_Number_confirm_clicked();
        break;
    default:
        break;
    }
}
