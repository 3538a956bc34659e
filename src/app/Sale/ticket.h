#pragma once

// One coupon card of the coupon dialog's list: the code, the activity's name and the
// last day of validity on a coupon-shaped picture, with one button that chooses or
// unchooses the coupon. It holds the coupon's keys for the dialog and reports every
// change of its chosen state with its position in the list.

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

class Ticket : public QWidget
{
    Q_OBJECT

public:
    // `data` carries the card keys ActivityId, CouponCode, ActivityName, EndDate,
    // ActivityType, CouponId, FromWay, chose and ClientId.
    explicit Ticket(const QJsonObject &data, QWidget *parent = nullptr);
    ~Ticket() override;

    // Sets the look and `chose`; the announcing form emits signal_clicked.
    void setChosen(bool chosen, bool announce);
    // The card's place in the dialog's list; the hidden detail panel follows it.
    void setIndex(int position);
    // Rewrites the hidden detail panel.
    void ReloadDetail();

    bool chose = false;
    bool savedChose = false;
    int index = 0;
    int fromWay = 0;
    QString clientId;
    QString activityType;
    QString activityId;
    QString couponCode;
    QString activityName;
    QString endDate;
    QString couponId;

signals:
    void signal_clicked(int position);

public slots:
    void slot_chose();
    void slot_emitSIGNAL();

private:
    void applyLook();

    QWidget *ticket = nullptr;
    QLabel *constLabel01 = nullptr;
    QLabel *CouponCode = nullptr;
    QLabel *DisName = nullptr;
    QLabel *constLabel02 = nullptr;
    QLabel *EndDate = nullptr;
    QPushButton *choseTicket = nullptr;
    QTextBrowser *TestShow = nullptr;
    QString detailShown; // what TestShow holds, paragraph by paragraph
};
