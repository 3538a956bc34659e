#pragma once

// The refund settlement of the return screen: a child widget that covers the screen, with
// the refund due after rounding, two tender rows, the tender buttons (cash, bank card,
// stored value, combined payment), the print switch and a keypad. The state and the rules
// live in RefundTender; this class mirrors them onto its widgets, opens the member picker
// for a free return and emits the RefundResult with `checkoutAmt`. The return screen saves
// the return and deletes the dialog once the save went through; after a failed save the
// dialog stays for another try.

#include "Checkout/checkoutpad.h"

#include "returns/refundtender.h"
#include "returns/returnbill.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace Ui {
class Checkout;
}

class SaleReturnCheckOut : public QWidget
{
    Q_OBJECT

public:
    // What the return screen tells of itself once it has bound a member picked here: the
    // refund it now shows and the member's purse.
    using Party = std::function<Returns::RefundParty()>;
    // `input` is the RefundInput; the parent is the return screen, which must hold the
    // line edit "scanBarcodeOrBillNo".
    SaleReturnCheckOut(QJsonObject input, Party party, QWidget *parent);
    ~SaleReturnCheckOut() override;

    // The state the dialog shows (tests read it).
    const RefundTender &tender() const { return m_tender; }
    bool isPrint = false;
    QJsonObject printSet;

    void checkOut();

signals:
    void checkoutAmt(QJsonObject result);
    void chooseClientSig(QJsonObject *member);

public slots:
    void buttonPressed(QWidget *button);
    void buttonReleased(QWidget *button);
    void on_openPrint_clicked();
    void on_exit_checkout_clicked();
    void calTotalAndChangeAmt(const QString &unused = QString());
    void on_cashShortCut_clicked();
    void on_bankShortCut_clicked();
    void on_openGroupPay_clicked();
    void on_pb_ValueCard_clicked();
    void chooseClientSlot(QJsonObject *member);
    void chooseClientCancelSlot();
    void on_txPayType1_textChanged(const QString &text);
    void on_txPayType2_textChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initPageData(const QJsonObject &input);
    void resizeToParent(QWidget *parent);
    void initButtonStyles();
    void loadStyleSheet();
    void initKeyboard();
    void rebuildChainColumn();
    void keyBoardAmt(int amount);
    void focusScanInput();
    void setPrintLook();
    void showPrompt();
    // Mirrors the tender state onto the widgets and carries out a focus it asked for.
    void syncView();
    void rowTyped(int row, const QString &text);

    Ui::Checkout *ui = nullptr;
    RefundTender m_tender;
    Party m_party;
    bool m_syncing = false;

    // the unchosen and chosen looks of the four tender buttons
    CheckoutPad::TenderLooks looks;
};
