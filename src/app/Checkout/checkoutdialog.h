#pragma once

// The window glue that the sale checkout and the refund settlement of the return screen
// share: both are the same form (two tender rows, the tender buttons, the print switch and
// the keypad) over their opener, keyed the same way. Here live the form, the print switch,
// the keypad's keys, the dialog's keys (Space, Return and Enter settle, Esc leaves, F1 to
// F4 choose a tender) and the amount rows' keys and edits; each dialog says what its
// tenders do, what a typed amount does and when it is busy settling.

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QKeyEvent;

namespace Ui {
class Checkout;
}

class CheckoutDialog : public QWidget
{
    Q_OBJECT

public:
    ~CheckoutDialog() override;

    bool isPrint = false;

    virtual void checkOut() = 0;

signals:
    void chooseClientSig(QJsonObject *member);

public slots:
    void buttonPressed(QWidget *button);
    void buttonReleased(QWidget *button);
    virtual void on_openPrint_clicked();
    virtual void on_exit_checkout_clicked() = 0;
    virtual void calTotalAndChangeAmt(const QString &unused = QString()) = 0;
    void on_cashShortCut_clicked();
    void on_bankShortCut_clicked();
    void on_openGroupPay_clicked();
    void on_pb_ValueCard_clicked();
    virtual void chooseClientSlot(QJsonObject *member) = 0;
    virtual void chooseClientCancelSlot() = 0;
    void on_txPayType1_textChanged(const QString &text);
    void on_txPayType2_textChanged(const QString &text);

protected:
    // Builds the form on the dialog. A click on a keypad key must leave the focus in the
    // amount it types into: the dialog itself takes no click focus.
    explicit CheckoutDialog(QWidget *parent);

    enum class Tender
    {
        Cash,
        BankCard,
        StoredValue,
        Combined, // the combined-payment switch
    };
    // The cashier chose a tender by its button or its function key.
    virtual void tenderChosen(Tender tender) = 0;
    // A settlement is under way: the settle keys wait for it.
    virtual bool settling() const = 0;
    // F3 chooses stored value; otherwise it opens the combined payment.
    virtual bool storedValueKey() const { return true; }
    // A key typed in an amount row that this dialog settles by: true when it was (the key
    // then goes no further).
    virtual bool settledByRowKey(const QKeyEvent &key) = 0;
    // The cashier typed `text` into amount row 1 or 2 (never called while the view is
    // being mirrored).
    virtual void rowEdited(int row, const QString &text) = 0;
    // A quick-amount key (50, 100, 200, 300) of the keypad.
    virtual void keyBoardAmt(int amount);

    // The shop's print settings and whether this bill prints at first, on the switch.
    void readPrintChoice();
    void setPrintLook();
    // The amount rows take numbers only and their keys come to eventFilter.
    void watchAmountRows();
    // Joins the form's buttons and amount rows to the slots above.
    void connectForm();

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Ui::Checkout *ui = nullptr;
    // The view is being mirrored from the state: the rows' edits are not the cashier's.
    bool m_syncing = false;
};
