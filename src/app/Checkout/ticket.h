#pragma once

// One coupon card of the coupon dialog's list: the code, the activity's name and the
// last day of validity on a coupon-shaped picture, with one button that chooses or
// unchooses the coupon. It holds the coupon's keys for the dialog and reports every
// change of its chosen state with its position in the list.
//
// A dialog can list hundreds of cards: the card paints its picture and texts itself, so
// that it is two widgets (itself and its button) instead of nine to make, style and lay
// out. Its detail panel is made only when it is first shown.

#include "sale/coupons.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

class Ticket : public QWidget
{
    Q_OBJECT

public:
    // The card of `coupon` (its place in the list is set by setIndex); the member only
    // for a coupon matched for one.
    explicit Ticket(const ChosenCoupon &coupon, QWidget *parent = nullptr);
    ~Ticket() override;

    // Sets the look and `chose`; the announcing form emits signal_clicked.
    void setChosen(bool chosen, bool announce);
    // The card's place in the dialog's list; the detail follows it.
    void setIndex(int position);
    // Rewrites the detail panel when it was made.
    void ReloadDetail();
    // The card's keys as the detail panel shows them, one per line.
    QString detail() const;
    // Shows or hides the detail panel over the picture, making it the first time.
    void showDetail(bool shown);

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLook();

    QPushButton *choseTicket = nullptr;
    // A text that reads as rich text keeps a label of its own, drawn as a label draws it.
    QLabel *richName = nullptr;
    QTextBrowser *TestShow = nullptr;
    QString detailShown; // what TestShow holds
};
