#pragma once

// The member panel of the return screen: the card-number input with its keypad button,
// the member's name button, the birthday mark, the balance or arrears, the points the
// member has and those the return takes back. It draws what it is told and says when its
// name is clicked; the member itself is the return's (ReturnController::member), and the
// screen decides what the typed card number and the clicks do.

#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Returns {
struct ReturnMember;
}

class ReturnMemberPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ReturnMemberPanel(QWidget *parent = nullptr);

    // The two layouts: the member-store one shows the balance (a shop with stored value),
    // the plain one leaves it out and gives the points its width. True when the layout
    // changed, so that the screen fits its own inputs beside the panel.
    bool setMemberStoreMode(bool memberStore);
    bool isMemberStoreMode() const { return m_memberStore; }

    // The member's name, card number, points and balance (an arrears without its sign).
    // With `birthdayMark` the birthday mark shows when today is the member's birthday;
    // otherwise it stays as it was.
    void showMember(const Returns::ReturnMember &member, bool birthdayMark);
    // The guest: no name, points, balance or birthday mark. The card-number input keeps
    // what is in it.
    void showGuest();
    void hideBirthdayMark();
    // The points the return takes back from the member; none shows nothing.
    void showPointsBack(std::optional<qint64> points);

    // The card-number input and its keypad button: the screen's keys, keypad and focus
    // work on them as on its other inputs.
    QLineEdit *cardInput() const { return scanClient; }
    QPushButton *keypadButton() const { return Client_Key; }

signals:
    void nameClicked();

private:
    void showBalance(bool arrears, const QString &amount);

    bool m_memberStore = true; // built in the member-store layout

    QLineEdit *scanClient = nullptr;
    QPushButton *Client_Key = nullptr;
    QLabel *label = nullptr;
    QLabel *clientWarn = nullptr;
    QPushButton *clientName = nullptr;
    QFrame *line = nullptr;
    QFrame *line_2 = nullptr;
    QFrame *line_3 = nullptr;
    QLabel *lbl_balance_title = nullptr;
    QLabel *lbl_balance = nullptr;
    // Hidden; keeps the kind of balance shown, 1 a balance, 2 an arrears.
    QLabel *lblBalanceType = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *allIntegral = nullptr;
    QLabel *label_27 = nullptr;
    QLabel *integral = nullptr;
};
