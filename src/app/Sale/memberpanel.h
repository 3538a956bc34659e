#pragma once

// The member panel of the sale screen: the card-number input with its keypad button, the
// member's name button, the birthday and WeChat marks, the points before the sale and
// those it earns, and, in the member-store layout, the balance or arrears with the
// top-up button. It draws what it is told and says when its buttons are clicked; the
// member itself is the sale's (SaleOrder::member), and the screen decides what the
// clicks and the typed card number do.

#include <QWidget>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct BoundMember;

class MemberPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MemberPanel(QWidget *parent = nullptr);

    // The two layouts: the member-store one shows the balance and the top-up button (a
    // single store with stored value), the plain one leaves them out. True when the
    // layout changed, so that the screen fits its own inputs around the panel.
    bool setMemberStoreMode(bool memberStore);
    bool isMemberStoreMode() const { return m_memberStore; }

    // A member bound to the bill: the name, the card number, `totalPoints` before the sale
    // as whole points, the WeChat mark, the birthday mark when `birthdayToday`, the
    // balance and (in the member-store layout) a top-up button to press.
    void showMember(const BoundMember &member, double totalPoints, bool birthdayToday);
    // The member's name and card number again, after the member card edited them.
    void showNameAndCode(const BoundMember &member);
    // The guest: no name, points or marks, no balance, the top-up button off. The card
    // number input keeps what is typed in it.
    void showGuest();
    // The member's balance, or the arrears without a sign.
    void showBalance(const BoundMember &member);
    // Whether the panel shows an arrears ("欠款") rather than a balance.
    bool showsArrears() const { return m_arrears; }
    // The points the bill earns, as whole points; none shows nothing.
    void showPointsEarned(std::optional<double> points);
    // The top-up button in the screen's resting state: disabled (in the member-store
    // layout) until the next member shown enables it.
    void restTopUp();

    // The card-number input and its keypad button: the screen's keys, keypad and focus
    // work on them as on its other inputs.
    QLineEdit *cardInput() const { return scanClient; }
    QPushButton *keypadButton() const { return Client_Key; }

signals:
    void nameClicked();
    void topUpClicked();

private:
    enum class TopUp
    {
        Off,
        On
    };
    void setTopUp(TopUp state);
    void retranslate();

    bool m_memberStore = true; // built in the member-store layout
    bool m_arrears = false;

    QVBoxLayout *verticalLayout_5 = nullptr;
    QHBoxLayout *clientRow = nullptr;
    QLineEdit *scanClient = nullptr;
    QPushButton *Client_Key = nullptr;
    QWidget *ClientWidget = nullptr;
    QLabel *Namelabel = nullptr;
    QPushButton *clientName = nullptr;
    QLabel *clientWarn = nullptr;
    QLabel *lbl_weixin = nullptr;
    QFrame *line = nullptr;
    QFrame *line_2 = nullptr;
    QFrame *line_3 = nullptr;
    QLabel *lbl_balance_title = nullptr;
    QPushButton *pb_topup = nullptr;
    QLabel *lbl_balance = nullptr;
    // Hidden; keeps the kind of balance shown, 1 a balance, 2 an arrears.
    QLabel *lblBalanceType = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *allIntegral = nullptr;
    QLabel *label_27 = nullptr;
    QLabel *integral = nullptr;
};
