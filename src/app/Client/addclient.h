#pragma once

// The new-member form: card number, name, phone, a solar or lunar birthday, level,
// discount and initial points, over the sale screen. It proposes the shop's default
// level, checks the input, saves the member and sends the new-member text message; in
// the single-store edition of a shop with stored value it offers a first top-up at once
// and relays that top-up's customer-display messages (with the new member's name and
// card) to the sale screen through signal_launch.
//
// It also carries the one sender of member notifications, which the sale screen, the
// return screen and the top-up form call as well.

#include "Client/clientpayrules.h"
#include "Client/clientstyle.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class ChooseClientRank;
class ClientPayForm;
class QLabel;
class QLineEdit;
class QPushButton;

class AddClient : public QWidget
{
    Q_OBJECT

public:
    explicit AddClient(QWidget *parent = nullptr);

    // Senders whose message is still on its way (tests).
    static int pendingSenders();
    // The state tests read.
    QString rankId() const { return m_rankId; }
    int birthType() const { return m_birthType; }

signals:
    void signal_launch(const DisplayEvent::Event &event);

public slots:
    void on_showKeyBoard_clicked();
    void on_save_btn_clicked();
    void on_selectRank_clicked();
    void chooseRankName(QString *rankId, QString *rankName, QString *rate);
    void on_cardNo_textChanged(const QString &text);
    void on_month_textChanged(const QString &text);
    void on_day_textChanged(const QString &text);
    void on_discount_textChanged(const QString &text);
    void on_initCount_textChanged(const QString &text);
    void on_birthType_clicked();
    void on_btnback_clicked();
    // The top-up form's outcome: the form closes only after a saved top-up.
    void slot_PayOver(const ClientPayRules::TopUpOutcome &result);
    void slot_toScreen(DisplayEvent::Event event);
    // Hands a member notification (`action`: ActionURL's push actions) to a sender of its
    // own and returns at once; nothing is reported, whatever becomes of the message. The
    // senders belong to this function: each goes once its message is done, and those
    // still busy when the program ends go with it.
    static void sendMsgToServer(QString action, QJsonObject message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void loadDefaultRank();
    void openTopUp(const QString &clientId);
    void leave();
    // Cuts the last character when `filter` refuses a non-empty `text`.
    static void filterTyping(QLineEdit *edit, const QString &text, bool (*filter)(const QString &));

    QString m_rankId;
    int m_birthType = 0;
    bool m_pickerOpen = false;
    QPointer<ChooseClientRank> m_picker;
    bool m_leaving = false;

    ClientStyle::FormPage m_page;
    QLineEdit *cardNo = nullptr;
    QLineEdit *Name = nullptr;
    QLineEdit *Tel = nullptr;
    QLineEdit *month = nullptr;
    QLineEdit *day = nullptr;
    QLineEdit *initCount = nullptr;
    QLineEdit *discount = nullptr;
    QLabel *rankName = nullptr;
    QPushButton *birthTypeButton = nullptr;
    QPushButton *showKeyBoard = nullptr;
};
