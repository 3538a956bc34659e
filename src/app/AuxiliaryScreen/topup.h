#pragma once

// The top-up band of the customer display: what is being topped up, the gift with it,
// and the member's name and card, both partly masked.

#include "money.h"

#include <QWidget>

class QLabel;
class ClockTimer;

class topup : public QWidget
{
    Q_OBJECT

public:
    // A band of `parent`'s width and 480 px at its top (`parent` must be given).
    topup(QWidget *parent, Money amount, Money gift, const QString &name, const QString &card);

    void setInfo(Money amount, Money gift, const QString &name, const QString &card);

signals:
    // Once, 5 s after the band was made.
    void signal_ok();

public slots:
    void slot_timeout();

private:
    ClockTimer *timer = nullptr;
    QLabel *cash = nullptr;
    QLabel *giftLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *noLabel = nullptr;
};
