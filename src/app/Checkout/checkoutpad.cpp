/*
 * Gives the checkout form its looks, its layout and the working of its keypad, as free functions
 * over the Ui::Checkout they are handed. A keypad key goes from wireKeypad's mappers to the
 * dialog's buttonReleased slot and back into releaseKey, which settles, adds a quick amount or
 * injects a key stroke. Between calls the code itself keeps just sheetOverride and a cache of
 * icons. Order matters in two places: tenderLooks measures captions, so they must be final before
 * it runs, and chainColumn sets several form pointers to null, so code that runs after it must
 * allow for that.
 */
#include "checkoutpad.h"

#include "Client/selectclientcheckout.h"
#include "checkout_form.h"

#include "AppProperty.h"
#include "Theme.h"
#include "os/KeyInjector.h"
#include "settings/shopsettings.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

namespace CheckoutPad {

namespace {

// The right padding that puts a caption's name in the middle of its button, however many
// blanks lead it (they leave room for the mark at the left).
int balancingPadding(const QPushButton *button)
{
    const QString caption = button->text();
    int blanks = 0;
    while (blanks < caption.size() && caption.at(blanks) == QLatin1Char(' '))
        ++blanks;
    // The families and the size repeat those of tenderLook, because the width has to be measured
    // in the font the sheet draws with. Change them together.
    QFont font;
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("宋体")});
    font.setPixelSize(16);
    // The 10 matches the left padding of 10. With blanks 40 pixels wide the result is 50: the name
    // then has 10 + 40 before it and 50 after it.
    return 10 + QFontMetrics(font).horizontalAdvance(QString(blanks, QLatin1Char(' ')));
}

// One icon per picture, for the whole run (GUI thread). Emptied as the application goes,
// while its pixmaps can still be freed.
QIcon sharedIcon(const QString &path)
{
    static QHash<QString, QIcon> icons;
    if (icons.isEmpty())
        qAddPostRoutine([] { icons.clear(); });
    auto it = icons.constFind(path);
    if (it == icons.constEnd())
        it = icons.insert(path, QIcon(path));
    return *it;
}

// A button's two icons: the one under the mouse from the mouse's entry to its leaving.
class HoverIcon : public QObject
{
public:
    explicit HoverIcon(QPushButton *button) : QObject(button), m_button(button)
    {
        // HoverIcon has no Q_OBJECT, so findChild cannot ask for its type; showIcon finds it by
        // this name. The button is its parent and deletes it.
        setObjectName(QStringLiteral("hoverIcon"));
        button->installEventFilter(this);
    }

    void set(const QIcon &normal, const QIcon &hover)
    {
        m_normal = normal;
        m_hover = hover;
        show(m_button->underMouse());
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            show(true);
        else if (event->type() == QEvent::Leave)
            show(false);
        return false;
    }

private:
    void show(bool hovered)
    {
        const QIcon &icon = hovered ? m_hover : m_normal;
        // Copies of one QIcon share a cache key, so icons out of sharedIcon compare equal for the
        // same picture and the button is not repainted for nothing.
        if (m_button->icon().cacheKey() != icon.cacheKey())
            m_button->setIcon(icon);
    }

    QPushButton *m_button;
    QIcon m_normal;
    QIcon m_hover;
};

} // namespace

// A path, not sheet text: when set, styleForm loads it in place of the edition's own form sheet.
QString sheetOverride;

bool isChainEdition()
{
    return ShopSettings::current().isChain();
}

QString accent(bool hover)
{
    if (isChainEdition())
        return hover ? QStringLiteral("rgba(91,213,242,0.8)")
                     : QStringLiteral("rgba(91,213,242,1)");
    return hover ? QStringLiteral("rgba(35,142,224,0.8)") : QStringLiteral("rgba(35,142,224,1)");
}

QString picture(const char *name)
{
    return QStringLiteral(":/images/resource/images/checkout/") + QLatin1String(name);
}

// The seven texts fill %1 to %7 in one pass, then each number takes the lowest place left, so the
// left padding must come before the right one. With background-origin:content the mark starts
// inside the padding, so a larger left padding moves the mark inwards too.
QString tenderLook(const QString &bg, const QString &colour, const QString &pic,
                   const QString &hoverBg, const QString &hoverColour, const QString &hoverPic,
                   const QString &position, int paddingLeft, int paddingRight)
{
    return QStringLiteral(
               "QPushButton{background-color:%1;color:%2;font-family:\"微软雅黑\",\"宋体\";"
               "font-size:16px;border:none;border-radius:6px;"
               "border-bottom:2px solid rgb(183,183,183);background-image:url(%3);"
               "background-repeat:no-repeat;background-position:%7;"
               "background-origin:content;padding-left:%8px;padding-right:%9px;}"
               "QPushButton:hover{background-color:%4;color:%5;background-image:url(%6);}")
        .arg(bg, colour, pic, hoverBg, hoverColour, hoverPic, position)
        .arg(paddingLeft)
        .arg(paddingRight);
}

// Builds the chosen and the unchosen look of each tender in one go, so that a caller only picks
// between them. In the single-store edition the right paddings are measured from the captions, so
// a changed caption needs the looks built anew.
TenderLooks tenderLooks(const Ui::Checkout *ui)
{
    const bool chain = isChainEdition();
    const QString chosen = accent();
    const QString chosenHover = accent(true);
    const QString white = QStringLiteral("#ffffff");
    const QString dark = QStringLiteral("#42434e");
    const QString left = QStringLiteral("left center");
    const QString off = picture("nochosecircle.png");
    const QString on = picture("checkgou.png");
    // Under the mouse a tender keeps its own mark: on a touch screen the pointer stays on
    // the button last tapped, and a tender just taken out must not go on looking chosen.
    const QString tint =
        chain ? QStringLiteral("rgba(91,213,242,0.15)") : QStringLiteral("rgba(35,142,224,0.12)");
    auto pair = [&](int padLeft, int padRight, QString *unchosen, QString *chosenLook) {
        *unchosen = tenderLook(white, dark, off, tint, dark, off, left, padLeft, padRight);
        *chosenLook =
            tenderLook(chosen, white, on, chosenHover, white, on, left, padLeft, padRight);
    };

    // In the chain edition's column every caption carries a long run of blanks and the
    // marks stand in a row before the names. In the single-store column every mark stands
    // at the left edge and every name in the middle.
    const int columnPad = chain ? 40 : 10;
    TenderLooks l;
    pair(columnPad, chain ? 10 : balancingPadding(ui->cashShortCut), &l.cash, &l.cashChosen);
    pair(columnPad, chain ? 10 : balancingPadding(ui->bankShortCut), &l.bank, &l.bankChosen);
    pair(10, balancingPadding(ui->pb_ValueCard), &l.valueCard, &l.valueCardChosen);
    if (chain) {
        l.group = l.cash;
        l.groupChosen = l.cashChosen;
    } else {
        const QString tab = QStringLiteral(
            "QPushButton{background-color:#C4DBEC;color:%1;font-family:\"微软雅黑\",\"宋体\";"
            "font-size:14px;border:none;border-top-left-radius:6px;border-bottom-left-radius:6px;"
            "background-image:url(%2);background-repeat:no-repeat;background-position:center top;"
            "background-origin:content;padding-top:22px;padding-bottom:14px;}"
            "QPushButton:hover{background-color:#b3cfe6;background-image:url(%3);}");
        l.group = tab.arg(dark, picture("nochose.png"), picture("nochose.png"));
        l.groupChosen = tab.arg(dark, picture("chose.png"), picture("chose.png"));
    }
    return l;
}

QString closedValueCardLook()
{
    return QStringLiteral("QPushButton{background-color:#d7d7d7;color:#ffffff;font-size:16px;"
                          "font-family:\"微软雅黑\",\"宋体\";border:none;"
                          "border-bottom-left-radius:6px;border-bottom-right-radius:6px;}");
}

QString printLook(bool printing)
{
    // The caption's leading blanks keep its words clear of the mark; set against the
    // right edge, blanks wider than the room left are what the button cuts, not words.
    return QStringLiteral(
               "QPushButton{background-color:#ffffff;color:#42434e;font-family:\"微软雅黑\","
               "\"宋体\";font-size:16px;border:none;border-bottom:2px solid #b4b4b4;"
               "border-radius:6px;background-image:url(%1);background-repeat:no-repeat;"
               "background-position:left center;background-origin:content;padding-left:14px;"
               "padding-right:14px;text-align:right;}"
               "QPushButton:hover{background-image:url(%2);}")
        .arg(picture(printing ? "chose.png" : "nochose.png"), picture("chose.png"));
}

// Centres the form's block below the 100 pixel title. In a parent of 1024 by 768, a block of 900
// by 600 gets x = 62 and y = 34, and the group widget takes the 62 pixels to its right, from 962
// on and 54 down. Without a parent the dialog's own size counts. The returned point is the block's
// place.
QPoint fitToParent(Ui::Checkout *ui, QWidget *dialog, QWidget *parent)
{
    const int W = parent ? parent->width() : dialog->width();
    const int H = parent ? parent->height() : dialog->height();
    dialog->resize(W, H);
    ui->MainWidget->resize(W, H);
    ui->TitleWidget->setFixedSize(W, 100);
    ui->panel->setFixedSize(W, H - 100);
    QWidget *block = ui->constWidget01;
    const int x = (W - block->width()) / 2;
    const int y = std::max((H - 100 - block->height()) / 2, 0);
    block->move(x, y);
    const int groupX = W - x;
    // When the block is wider than the parent, x is negative and W - groupX too; the width is then
    // held at 0.
    ui->groupWidget->setGeometry(groupX, y + 20, std::max(W - groupX, 0),
                                 ui->groupWidget->height());
    return QPoint(x, y);
}

void styleForm(Ui::Checkout *ui)
{
    const QString keyStyle =
        Theme::readStyleSheet(QStringLiteral(":/qss/resource/qss/keyboard/key.qss"));
    for (QPushButton *b :
         {ui->pushButton_cash_0, ui->pushButton_cash_1, ui->pushButton_cash_2,
          ui->pushButton_cash_3, ui->pushButton_cash_4, ui->pushButton_cash_5,
          ui->pushButton_cash_6, ui->pushButton_cash_7, ui->pushButton_cash_8,
          ui->pushButton_cash_9, ui->pushButton_cash_00, ui->pushButton_cash_point})
        b->setStyleSheet(keyStyle);

    const QString path = !sheetOverride.isEmpty() ? sheetOverride
                         : isChainEdition()
                             ? QStringLiteral(":/chainres/resource/chainres/C_Checkout.qss")
                             : QStringLiteral(":/free/resource/freeres/F_Checkout.qss");
    // A bill is open behind the dialog: without its sheet it stays usable, only unstyled.
    const QString form = Theme::readStyleSheet(path);
    // The sheet goes to these widgets one by one and not to the dialog, from where its rules would
    // also cascade to the buttons that have looks of their own.
    for (QWidget *w :
         {static_cast<QWidget *>(ui->exit_checkout), static_cast<QWidget *>(ui->TitleWidget),
          static_cast<QWidget *>(ui->TitleText), static_cast<QWidget *>(ui->FAReceAmt),
          static_cast<QWidget *>(ui->txPayType1), static_cast<QWidget *>(ui->txPayType2),
          static_cast<QWidget *>(ui->ReceAmt), static_cast<QWidget *>(ui->GivechangeAmt)})
        w->setStyleSheet(form);

    // The page, the amount box and the row titles, the keys beside the digits.
    ui->panel->setStyleSheet(QStringLiteral("#panel{background-color:#eef1f5;}"));
    ui->MainWidget->setStyleSheet(QStringLiteral("#MainWidget{background-color:#eef1f5;}"));
    // AmountWidget has no member in Ui::Checkout, so it is found by its object name; a form
    // without it just goes without the white box.
    if (auto *box = ui->NumShowWidget->findChild<QWidget *>(QStringLiteral("AmountWidget")))
        box->setStyleSheet(QStringLiteral("#AmountWidget{background-color:#ffffff;"
                                          "border:1px solid #dde1e6;border-radius:6px;}"));
    for (QLabel *l : {ui->FAReceAmtTitle, ui->txPayType1Title, ui->txPayType2Title,
                      ui->ReceAmtTitle, ui->GivechangeAmtTitle})
        l->setStyleSheet(QStringLiteral("font-family:\"微软雅黑\",\"宋体\";font-size:18px;"
                                        "color:#42434e;background:transparent;"));
    const QString quick = QStringLiteral(
        "QPushButton{background-color:#ffffff;border:none;border-bottom:2px solid #b4b4b4;"
        "border-radius:6px;color:#f08300;font-size:24px;font-family:\"微软雅黑\",\"宋体\";}"
        "QPushButton:hover{background-color:#fff5e8;}"
        "QPushButton:pressed{background-color:#ffe6c7;border-bottom:2px solid #ffe6c7;}");
    for (QPushButton *b : {ui->pushButton_cash_50, ui->pushButton_cash_100, ui->pushButton_cash_200,
                           ui->pushButton_cash_300})
        b->setStyleSheet(quick);
    ui->pushButton_cash_delete->setStyleSheet(
        QStringLiteral(
            "QPushButton{background:#ffffff url(%1) no-repeat center;border:none;"
            "border-bottom:2px solid #b4b4b4;border-radius:6px;}"
            "QPushButton:hover{background-color:#eeeeee;}"
            "QPushButton:pressed{background-color:#dddddd;border-bottom:2px solid #dddddd;}")
            .arg(picture("delete.png")));
    ui->pushButton_cash_checkout->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#ff6666;color:#ffffff;border:none;border-radius:6px;"
        "border-bottom:2px solid #d94c4c;font-size:30px;font-family:\"微软雅黑\",\"宋体\";}"
        "QPushButton:hover{background-color:#ff7b7b;}"
        "QPushButton:pressed{background-color:#e85555;border-bottom:2px solid #e85555;}"));
}

// Each key is mapped to itself, so that one slot of the dialog learns which key it was. Run it
// once per dialog: a second call adds two more mappers, and each release would be handled twice.
QList<QWidget *> wireKeypad(Ui::Checkout *ui, QWidget *dialog)
{
    auto *pressed = new QSignalMapper(dialog);
    auto *released = new QSignalMapper(dialog);
    const QList<QWidget *> keys = {
        ui->pushButton_cash_0,   ui->pushButton_cash_1,      ui->pushButton_cash_2,
        ui->pushButton_cash_3,   ui->pushButton_cash_4,      ui->pushButton_cash_5,
        ui->pushButton_cash_6,   ui->pushButton_cash_7,      ui->pushButton_cash_8,
        ui->pushButton_cash_9,   ui->pushButton_cash_point,  ui->pushButton_cash_00,
        ui->pushButton_cash_50,  ui->pushButton_cash_100,    ui->pushButton_cash_200,
        ui->pushButton_cash_300, ui->pushButton_cash_delete, ui->pushButton_cash_checkout};
    for (QWidget *w : keys) {
        auto *b = static_cast<QPushButton *>(w);
        pressed->setMapping(b, w);
        released->setMapping(b, w);
        QObject::connect(b, &QPushButton::pressed, pressed, qOverload<>(&QSignalMapper::map));
        QObject::connect(b, &QPushButton::released, released, qOverload<>(&QSignalMapper::map));
    }
    // The dialog is known here as a plain QWidget, so its slots are named as text and looked up at
    // run time. Renaming buttonReleased would still compile but leave the keypad dead.
    QObject::connect(pressed, SIGNAL(mappedWidget(QWidget *)), dialog,
                     SLOT(buttonPressed(QWidget *)));
    QObject::connect(released, SIGNAL(mappedWidget(QWidget *)), dialog,
                     SLOT(buttonReleased(QWidget *)));
    return keys;
}

// Turns the button's keyboardCode property into an action. Settling and quick amounts go through
// the callbacks, so that the dialog's own overrides run; other codes are sent as key strokes and
// rely on the amount row having kept the focus.
void releaseKey(QWidget *button, const std::function<void()> &settle,
                const std::function<void(int)> &quickAmount)
{
    const int code = button ? button->property("keyboardCode").toInt() : 0;
    switch (code) {
    case 32:
        settle(); // a press during a settlement meets its refusal
        break;
    case 1001:
        KeyInjector::strokeVirtualKey(96);
        KeyInjector::strokeVirtualKey(96);
        break;
    case 1002:
        quickAmount(50);
        break;
    case 1003:
        quickAmount(100);
        break;
    case 1004:
        quickAmount(200);
        break;
    case 1005:
        quickAmount(300);
        break;
    default:
        KeyInjector::strokeVirtualKey(code);
        break;
    }
}

QLineEdit *addQuickAmount(int amount)
{
    // Whatever line edit has the focus takes the amount, not only the two rows. With the focus on
    // another kind of widget or on none, the cast gives null, nothing changes and null is
    // returned.
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (edit)
        edit->setText(CheckoutRules::quickAmount(edit->text(), amount));
    return edit;
}

// Moves four tender buttons out of the form into a new column owned by PayWayWidget and drops the
// online tenders. The order matters: a button still inside constWidget07 when that is deleted
// would be deleted with it.
QWidget *chainColumn(Ui::Checkout *ui, const QSize &size, int margin)
{
    auto *column = new QWidget(ui->PayWayWidget);
    column->setObjectName(QStringLiteral("chainPayColumn"));
    column->setGeometry(0, 15, size.width(), size.height());
    column->setAttribute(Qt::WA_StyledBackground, true);
    column->setStyleSheet(QStringLiteral("#chainPayColumn{border-radius:6px;background:#C4DBEC;}"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(margin, 12, margin, 12);
    layout->setSpacing(12);
    for (QPushButton *b :
         {ui->cashShortCut, ui->bankShortCut, ui->openGroupPay, ui->pb_ValueCard}) {
        b->setParent(column);
        b->setMinimumHeight(60);
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout->addWidget(b);
    }
    // An explicit hide outlasts column->show() below, so the stored value button stays out of
    // sight.
    ui->pb_ValueCard->hide();
    ui->openGroupPay->show();
    // The online tenders stay in the form's block and go with it; this edition has none.
    delete ui->constWidget07;
    // The deleted block took its children with it; null pointers let applyLook and showIcon pass
    // over these buttons.
    ui->constWidget07 = nullptr;
    ui->PayLayout = nullptr;
    ui->pb_alipay = nullptr;
    ui->pb_wechatpay = nullptr;
    ui->bankShortCut->setText(QString(15, QLatin1Char(' ')) + QStringLiteral("银联卡"));
    ui->openGroupPay->setText(QString(18, QLatin1Char(' ')) + QStringLiteral("组合支付"));
    column->show();
    return column;
}

// While there is typed text it wins over the amount: a half-typed "12." must not be rewritten
// under the cashier's cursor.
QString entryText(const CheckoutRules::TenderRow &row)
{
    return row.typed ? *row.typed : row.amount.text();
}

// Mirrors the state on the form. A changed row text emits textChanged, so the dialog has to hold
// m_syncing true during the call, or its slots take the figures for the cashier's edits.
void showRows(Ui::Checkout *ui, const CheckoutRules::TenderRow &row1,
              const CheckoutRules::TenderRow &row2, Money due, Money received, Money change)
{
    ui->txPayType1Title->setText(CheckoutRules::tenderName(row1.tender));
    ui->txPayType2Title->setText(CheckoutRules::tenderName(row2.tender));
    const QString text1 = entryText(row1);
    // setText moves the cursor to the end and drops the selection, so equal text is left alone.
    if (ui->txPayType1->text() != text1)
        ui->txPayType1->setText(text1);
    const QString text2 = entryText(row2);
    if (ui->txPayType2->text() != text2)
        ui->txPayType2->setText(text2);
    ui->txPayType1Title->setHidden(!row1.shown);
    ui->txPayType1->setHidden(!row1.shown);
    ui->txPayType2Title->setHidden(!row2.shown);
    ui->txPayType2->setHidden(!row2.shown);
    ui->FAReceAmt->setText(due.text());
    ui->ReceAmt->setText(received.text());
    ui->GivechangeAmt->setText(change.text());
}

// Setting a style sheet costs a new parse and polish, hence the comparison first. A null button is
// passed over, as pb_alipay is after chainColumn.
void applyLook(QPushButton *button, const QString &style)
{
    if (button && button->styleSheet() != style)
        button->setStyleSheet(style);
}

void showIcon(QPushButton *button, const QString &normal, const QString &hover, const QSize &size)
{
    if (!button)
        return;
    // The cast holds as long as no other direct child of a button is called hoverIcon. Reusing the
    // one found keeps a single event filter per button; a second would fight with it over the
    // icon.
    auto *icons = static_cast<HoverIcon *>(
        button->findChild<QObject *>(QStringLiteral("hoverIcon"), Qt::FindDirectChildrenOnly));
    if (!icons)
        icons = new HoverIcon(button);
    if (button->iconSize() != size)
        button->setIconSize(size);
    icons->set(sharedIcon(normal), sharedIcon(hover));
}

// With the whole amount selected, the first digit typed replaces it instead of being added to it.
void focusAmount(QLineEdit *edit)
{
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key has been dealt with and must not reach the line edit. The callback is
// asked first, so it may claim Tab as well; keys that neither it nor the Tab step takes give false
// and are typed as usual.
bool amountRowKey(Ui::Checkout *ui, QObject *watched, QEvent *event,
                  const std::function<bool(const QKeyEvent &)> &settles)
{
    if (event->type() != QEvent::KeyPress ||
        (watched != ui->txPayType1 && watched != ui->txPayType2))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (settles(key))
        return true;
    if (key.key() != Qt::Key_Tab)
        return false;
    QLineEdit *other = watched == ui->txPayType1 ? ui->txPayType2 : ui->txPayType1;
    // With the other row hidden the focus stays where it is, but Tab is still swallowed, so Qt
    // does not move it on to a button.
    if (!other->isHidden()) {
        other->setFocus(Qt::TabFocusReason);
        other->selectAll();
    }
    return true;
}

// Gives 0 when the focus is in neither row.
int focusedRow(const Ui::Checkout *ui)
{
    return ui->txPayType1->hasFocus() ? 1 : ui->txPayType2->hasFocus() ? 2 : 0;
}

// Each call makes a new picker with the dialog as its parent. Its answer comes back through the
// dialog's chooseClientSlot or chooseClientCancelSlot, joined by name before the picker is shown,
// so that no answer is lost.
SelectClientCheckOut *openMemberPicker(QWidget *dialog)
{
    auto *picker = new SelectClientCheckOut(dialog);
    QObject::connect(picker, SIGNAL(sendClientInfo(QJsonObject *)), dialog,
                     SLOT(chooseClientSlot(QJsonObject *)));
    QObject::connect(picker, SIGNAL(cancelSelectClient()), dialog, SLOT(chooseClientCancelSlot()));
    picker->setFocus();
    picker->show();
    picker->focusSearch();
    return picker;
}

} // namespace CheckoutPad
