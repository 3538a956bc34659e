#pragma once

// The settle area of the sale and return screens: the red panel with "结算" and the key
// that settles on its left and the amount (due on a sale, to refund on a return) on its
// right, the full-reduction badge over the amount, and a flat button over all of it, so
// that a click anywhere on the panel settles. It shows the figures it is given and says
// when it is clicked; the screen decides whether and how the bill is settled.

#include <QWidget>

class Money;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class UnitPrice;

class SettlePanel : public QWidget
{
    Q_OBJECT

public:
    // The screen the panel belongs to: the two are laid out a little differently (the
    // sale's stretches with its window and its amount is a field; the return's is of one
    // size), and only the sale's turns grey while the account book is closed.
    enum class Kind
    {
        Sale,
        Return
    };

    explicit SettlePanel(Kind kind, QWidget *parent = nullptr);

    // The amount with `digits` decimals; amountChanged() when its text changed.
    void showAmount(UnitPrice amount, int digits);
    QString amountText() const;
    // The full reduction in force: its mark on the panel and "已减<amount>元" on the badge
    // over the amount. Nothing (zero) takes both away.
    void showFullReduction(Money amount);
    void hideFullReduction();
    // The key that settles, in brackets under "结算", centred under it.
    void showSettleKey(const QString &caption);
    // Pressable and red while the account book is open, greyed and off while it is closed.
    void showBookOpen(bool open);
    // The button over the whole panel again, after the panel changed size.
    void fitButton();

    // The button, where the keys put the focus before they settle.
    QPushButton *button() const { return checkoutButton; }

signals:
    void settleClicked();
    // The amount shown changed (the customer display follows it).
    void amountChanged();

private:
    const Kind m_kind;
    QVBoxLayout *settleLayout = nullptr;
    QWidget *checkOutAmtArea = nullptr;
    QLabel *caption = nullptr;
    QLabel *settleKey = nullptr;
    QLabel *amountCaption = nullptr;
    // The amount: a field without focus on the sale, a caption on the return.
    QLineEdit *amountField = nullptr;
    QLabel *amountLabel = nullptr;
    QLabel *badge = nullptr;
    QPushButton *checkoutButton = nullptr;
};
