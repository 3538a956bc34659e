/*
 * Turns what the cashier clicks, types and keys into calls of a few virtual functions that a
 * derived dialog implements. The constructor only builds the form; connectForm, watchAmountRows
 * and readPrintChoice are protected steps left for the derived class to run. Tender buttons and
 * function keys meet in tenderChosen, edits of the two rows in rowEdited, and the settle keys of
 * keyboard and keypad in checkOut. While m_syncing is set, row edits are dropped, so figures
 * written by the program do not come back as typing.
 */
#include "Checkout/checkoutdialog.h"

#include "Checkout/checkout_form.h"
#include "Checkout/checkoutpad.h"

#include "Common.h"
#include "JsonRead.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

CheckoutDialog::CheckoutDialog(QWidget *parent) : QWidget(parent), ui(new Ui::Checkout)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::NoFocus);
}

CheckoutDialog::~CheckoutDialog()
{
    // This frees only the struct of pointers; the widgets belong to the dialog and go with
    // QWidget's destructor.
    delete ui;
}

// Run it once: a second call would deliver each click twice, and the print switch would flip
// straight back. The print and exit slots are virtual, so a click reaches the derived dialog's
// override.
void CheckoutDialog::connectForm()
{
    connect(ui->openPrint, &QPushButton::clicked, this, &CheckoutDialog::on_openPrint_clicked);
    connect(ui->exit_checkout, &QPushButton::clicked, this,
            &CheckoutDialog::on_exit_checkout_clicked);
    connect(ui->cashShortCut, &QPushButton::clicked, this,
            &CheckoutDialog::on_cashShortCut_clicked);
    connect(ui->bankShortCut, &QPushButton::clicked, this,
            &CheckoutDialog::on_bankShortCut_clicked);
    connect(ui->openGroupPay, &QPushButton::clicked, this,
            &CheckoutDialog::on_openGroupPay_clicked);
    connect(ui->pb_ValueCard, &QPushButton::clicked, this,
            &CheckoutDialog::on_pb_ValueCard_clicked);
    connect(ui->txPayType1, &QLineEdit::textChanged, this,
            &CheckoutDialog::on_txPayType1_textChanged);
    connect(ui->txPayType2, &QLineEdit::textChanged, this,
            &CheckoutDialog::on_txPayType2_textChanged);
}

void CheckoutDialog::readPrintChoice()
{
    const QJsonObject printSet = Common::getPrintSet();
    isPrint = CheckoutRules::initialPrintChoice(
        !printSet.isEmpty(), Json::text(printSet.value(QStringLiteral("NowPrint"))));
    setPrintLook();
}

void CheckoutDialog::setPrintLook()
{
    ui->openPrint->setStyleSheet(CheckoutPad::printLook(isPrint));
}

void CheckoutDialog::on_openPrint_clicked()
{
    isPrint = !isPrint;
    setPrintLook();
}

void CheckoutDialog::watchAmountRows()
{
    Common::setLineEditInputNumber(ui->txPayType1, 9);
    Common::setLineEditInputNumber(ui->txPayType2, 9);
    ui->txPayType1->installEventFilter(this);
    ui->txPayType2->installEventFilter(this);
}

void CheckoutDialog::on_cashShortCut_clicked()
{
    tenderChosen(Tender::Cash);
}

void CheckoutDialog::on_bankShortCut_clicked()
{
    tenderChosen(Tender::BankCard);
}

void CheckoutDialog::on_openGroupPay_clicked()
{
    tenderChosen(Tender::Combined);
}

void CheckoutDialog::on_pb_ValueCard_clicked()
{
    tenderChosen(Tender::StoredValue);
}

void CheckoutDialog::on_txPayType1_textChanged(const QString &text)
{
    if (!m_syncing)
        rowEdited(1, text);
}

void CheckoutDialog::on_txPayType2_textChanged(const QString &text)
{
    if (!m_syncing)
        rowEdited(2, text);
}

void CheckoutDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key repeats, so without this test it would call checkOut again during a
        // settlement.
        if (!settling())
            checkOut();
        break;
    case Qt::Key_Escape:
        on_exit_checkout_clicked();
        break;
    case Qt::Key_F1:
        on_cashShortCut_clicked();
        break;
    case Qt::Key_F2:
        on_bankShortCut_clicked();
        break;
    case Qt::Key_F3:
        if (storedValueKey())
            on_pb_ValueCard_clicked();
        else
            on_openGroupPay_clicked();
        break;
    case Qt::Key_F4:
        on_openGroupPay_clicked();
        break;
    default:
        break;
    }
    // Keys never reach the screen behind the dialog.
    event->accept();
}

bool CheckoutDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool taken = CheckoutPad::amountRowKey(
        ui, watched, event, [this](const QKeyEvent &key) { return settledByRowKey(key); });
    return taken || QWidget::eventFilter(watched, event);
}

// Empty because the keys act on release, but wireKeypad connects to this slot by its name, so it
// has to exist.
void CheckoutDialog::buttonPressed(QWidget *) {}

void CheckoutDialog::buttonReleased(QWidget *button)
{
    CheckoutPad::releaseKey(
        button, [this] { checkOut(); }, [this](int amount) { keyBoardAmt(amount); });
}

// The text is set from code with m_syncing untouched, so for an amount row it reaches rowEdited
// just as typed text does.
void CheckoutDialog::keyBoardAmt(int amount)
{
    CheckoutPad::addQuickAmount(amount);
}
