#pragma once

// The bill-reduction row of the sale and return screens: the button that switches the
// reduction between a rate and an amount, the input the reduction is typed into, the
// unit after it and the input's keypad button. It shows the mode it is told (the
// button's picture by edition, what the input accepts, the unit and the placeholder) and
// says when its buttons are clicked; the mode itself is the bill's, and the screen
// decides what a click and the typed reduction do.
//
// The input's text is read here, once, into a BillDiscount. On the sale screen a rate
// above 100 is no reduction: the row says so and hands back the reduction the bill had when the
// cashier began typing, so that nothing of a refused entry (a barcode scanned into the input, whose
// digits would otherwise start over as a new rate) ever prices the bill. The refused text stays in
// sight while the input has the keys, for the cashier to mend; Return or leaving the input shows
// the kept reduction again.

#include "sale/billdiscount.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class BillReductionRow : public QWidget
{
    Q_OBJECT

public:
    // The screen the row belongs to. The sale's row lies in a column of inputs, its input
    // capped in width and the row packed to the left; the return's fills the place the
    // screen gives it. Their amount pictures differ, and the chain edition's border.
    enum class Kind
    {
        Sale,
        Return
    };
    enum class Mode
    {
        Rate,  // a rate in percent, "100" being none
        Amount // an amount in yuan taken off the bill
    };

    explicit BillReductionRow(Kind kind, QWidget *parent = nullptr);

    // The row in `mode`: the button's look in the shop's edition, what the input accepts
    // (a rate of up to four whole digits with the shop's count decimals, an amount of up
    // to nine whole digits and two decimals), the unit and the placeholder. What is typed
    // stays: the screen empties it when a switch should.
    void showMode(Mode mode);
    // Writes `reduction` (one a record held: a rate to the hundredth of a percent, an
    // amount to the fen) into the input as the input shows it, two decimals, or empties
    // it; the input reads it back as any change of its text.
    void showReduction(const BillDiscount &reduction);
    // The mode the row shows; a rate until told otherwise.
    Mode mode() const { return m_mode; }
    // The field opened by its key in `mode`, with the keys and its text selected. The
    // opening changes nothing: in another mode than the one shown the field starts empty,
    // but the bill keeps its reduction until the cashier types one it may take; left with
    // nothing taken, or with a refused text, the field shows that reduction again in its
    // own mode.
    void openIn(Mode mode);

    // The screen's answer to a typed reduction. `isTaken`: `text` is what the bill last
    // took (with no reduction left on the bill, which the pricing can empty, only an empty
    // input is). `take`: the bill took `text`. `putBack`: the bill may change nothing, so
    // the input shows what it last took again, quietly.
    bool isTaken(const QString &text, bool billHasReduction) const;
    void take(const QString &text) { m_taken = text; }
    void putBack(bool billHasReduction);

    // The input and its keypad button: the screen's keys, keypad and focus work on them as
    // on its other inputs.
    QLineEdit *input() const { return discountRateOrAmt; }
    QPushButton *keypadButton() const { return Discount_Key; }

signals:
    // The mode button: the screen switches the bill's mode and shows it.
    void modeClicked();
    void keypadClicked();
    // The reduction the bill takes from this change of the input on, with the text it
    // was read from.
    void reductionTyped(const BillDiscount &reduction, const QString &text);
    // The input's text is no reduction; the bill was handed the one it had.
    void reductionRefused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void read(const QString &text);
    bool hasTheKeys() const;
    // The entry is done with: a refused text, or a switch of mode nothing was taken
    // into, gives way to the kept reduction.
    void settle();
    // The button's picture, the input's rule, the unit and the placeholder of `mode`.
    void showLook(Mode mode);

    const Kind m_kind;
    Mode m_mode = Mode::Rate;
    QPushButton *billDiscount = nullptr;
    QLineEdit *discountRateOrAmt = nullptr;
    QLabel *discountChar = nullptr;
    QPushButton *Discount_Key = nullptr;
    // The reduction in force when the cashier began typing, and its text.
    BillDiscount m_kept;
    QString m_keptText;
    // The text the bill took last (take).
    QString m_taken;
    bool m_refused = false;
    // Opened in the other mode by its key, with nothing taken yet.
    bool m_switchOpen = false;
    bool m_keyDown = false; // a key press is being handled by the input
};
