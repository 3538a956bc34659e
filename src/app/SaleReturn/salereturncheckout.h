#pragma once

// The refund settlement of the return screen: a child widget that covers the screen, with
// the refund due after rounding, two tender rows, the tender buttons (cash, bank card,
// stored value, combined payment), the print switch and a keypad. The state and the rules
// live in RefundTender; this class mirrors them onto its widgets, opens the member picker
// for a free return and emits the typed settlement with `checkoutAmt`. The return screen saves
// the return and deletes the dialog once the save went through; after a failed save the
// dialog stays for another try.

#include "Checkout/checkoutdialog.h"
#include "Checkout/checkoutpad.h"

#include "returns/refundsettlement.h"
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

class SaleReturnCheckOut : public CheckoutDialog
{
    Q_OBJECT

public:
    // What the return screen tells of itself once it has bound a member picked here: the
    // refund it now shows and the member's purse.
    using Party = std::function<Returns::RefundParty()>;
    // `input` is the RefundInput; the parent is the return screen, which takes the keys
    // back at its scan input when the dialog closes.
    SaleReturnCheckOut(const RefundInput &input, Party party, QWidget *parent);
    ~SaleReturnCheckOut() override;

    // The state the dialog shows (tests read it).
    const RefundTender &tender() const { return m_tender; }

    void checkOut() override;
    // Once shown: the first tender's amount takes the keys, selected.
    void focusFirstTender();

signals:
    void checkoutAmt(const Returns::RefundSettlement &result);

public:
    // Slots of the base, connected by their names to the form.
    void on_exit_checkout_clicked() override;
    void calTotalAndChangeAmt(const QString &unused = QString()) override;
    void chooseClientSlot(QJsonObject *member) override;
    void chooseClientCancelSlot() override;

protected:
    void tenderChosen(Tender tender) override;
    bool settling() const override;
    bool settledByRowKey(const QKeyEvent &key) override;
    void rowEdited(int row, const QString &text) override;

private:
    void initPageData(const RefundInput &input);
    void resizeToParent(QWidget *parent);
    void initButtonStyles();
    void loadStyleSheet();
    void initKeyboard();
    void rebuildChainColumn();
    void focusScanInput();
    void showPrompt();
    // Mirrors the tender state onto the widgets and carries out a focus it asked for.
    void syncView();

    RefundTender m_tender;
    Party m_party;

    // the unchosen and chosen looks of the four tender buttons
    CheckoutPad::TenderLooks looks;
};
